#pragma once

// A page as the HTML editor holds it: the head it keeps as written, the body
// as a QTextDocument the user edits, and the elements a text document cannot
// edit (scripts, inline frames, objects, form inputs, the data-control
// placeholders, comments) as opaque objects: each one is a single character
// in the text, drawn as a picture, and written back exactly as it was read.
// QTextDocument's own HTML writer restyles a page and drops what it does not
// know, so the page is written by a writer of our own (HtmlPage::write).
//
// Reading runs no script and fetches nothing from the network: libxml2 parses
// the text with network access off, and QTextDocument loads images only from
// local files.

#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace vy::html {

/// One element kept as it was read.
struct OpaqueElement {
    QString tag;            ///< upper case: "SCRIPT", "DIV", "INPUT", "#COMMENT"
    QString id;
    QString className;
    QString outerHtml;      ///< written back unchanged
    int width = 0, height = 0;
};

/// The name of the picture that stands for opaque element `index`.
QString opaqueImageName(int index);
/// The element index an image name stands for, or -1.
int opaqueIndexOf(const QString &imageName);
/// The block format property that holds a block's own tag ("ADDRESS", "DT").
int blockTagProperty();

class HtmlPage {
public:
    /// Replaces the page with `html`: the head's parts are kept, the body goes
    /// into `doc`, its opaque elements registered.
    void load(const QString &html, QTextDocument *doc);
    /// Inserts an HTML fragment at the cursor, its opaque elements registered.
    void insertFragment(QTextCursor &cursor, const QString &html);
    /// Registers an element given as HTML and inserts its picture at the cursor.
    int insertOpaque(QTextCursor &cursor, const QString &outerHtml);

    /// The whole page: doctype, head as kept (title, meta, links, styles,
    /// scripts), and the body serialised from `doc`.
    QString write(const QTextDocument *doc) const;
    /// The body's content alone.
    QString writeBody(const QTextDocument *doc) const;

    bool hasHtmlElement() const { return m_hasHtml; }
    QString title() const { return m_title; }

    /// The address of the first style sheet link of the head, or empty.
    bool hasStyleSheet() const;
    QString styleSheetHref() const;
    /// Changes the first style sheet link, or adds one when there is none.
    void setStyleSheetHref(const QString &href);

    const std::vector<OpaqueElement> &objects() const { return m_objects; }
    /// Elements still in the document, in text order: their indexes.
    std::vector<int> objectsInDocument(const QTextDocument *doc) const;
    /// Replaces the kept HTML of an element (its picture is redrawn).
    void setObjectHtml(QTextDocument *doc, int index, const QString &outerHtml);
    /// The size the element's picture takes in the page: its own, unless
    /// something shown over it needs more room.
    QSize shownSize(int index) const;
    /// Draws the picture at `size` (empty: the element's own size again).
    void setShownSize(QTextDocument *doc, int index, const QSize &size);

private:
    QString convertBody(const QString &bodyHtml, QTextDocument *doc);
    void addPicture(QTextDocument *doc, int index) const;

    bool m_hasHtml = false;
    QString m_doctype;
    QString m_htmlAttributes;
    QString m_bodyAttributes;
    QString m_title;
    bool m_hasTitle = false;
    QStringList m_headItems;          ///< outer HTML of each head child but the title
    std::vector<OpaqueElement> m_objects;
    std::map<int, QSize> m_shownSizes;
};

} // namespace vy::html
