#pragma once

// The elements of the page as the editor control walks them: the body, its
// tables with their rows and cells, lists, paragraphs (headings, list items),
// formatted runs of text (links, bold, italic...), pictures and the kept
// elements (scripts, inputs, placeholders). A text document has no element
// objects, so each one is a place in the document: two elements are the same
// when they stand for the same place and tag (sameAs), and an element made
// before an edit may no longer name anything.
//
//     auto e = vy::html::HtmlElement::atSelection(view);   // the caret's element
//     for (auto up = e; up; up = up->parentElement()) qDebug() << up->tagName();
//
// As an object it lists its editable properties for the property panel:
// align (paragraphs), href (links), src, width and height (pictures) and
// border (tables); a property the element has not is empty and refuses a
// value.

#include "com/Dispatchable.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTextImageFormat;
class QTextTable;
class QTextList;

namespace vy::html {

class HtmlBrowser;

class HtmlElement final : public com::Dispatchable<HtmlElement> {
public:
    enum Kind { Body, Table, Row, Cell, List, Block, Run, Image };
    using Ptr = std::shared_ptr<HtmlElement>;

    static const com::DispatchTable<HtmlElement> &dispatchTable();

    /// The element at the start of the view's selection: the run or
    /// paragraph around the caret, or the selected picture; null without a
    /// view.
    static Ptr atSelection(HtmlBrowser *view);
    /// Every element in document order, the body first; an element's
    /// sourceIndex is its place here.
    static std::vector<Ptr> all(HtmlBrowser *view);

    Kind kind() const { return m_kind; }
    QString tagName() const;
    QString id() const;
    int32_t sourceIndex() const;
    Ptr parentElement() const;
    std::vector<Ptr> childNodes() const;
    bool hasChildNodes() const { return !childNodes().empty(); }
    bool sameAs(const HtmlElement &other) const;
    /// The element's text as HTML, enough to tell a changed element.
    QString outerHTML() const;
    /// The first position of the element in the document.
    int position() const { return m_start; }

    QString align() const;
    void setAlign(const QString &align);
    QString href() const;
    void setHref(const QString &href);
    QString src() const;
    void setSrc(const QString &src);
    int32_t width() const;
    void setWidth(int32_t width);
    int32_t height() const;
    void setHeight(int32_t height);
    int32_t border() const;
    void setBorder(int32_t border);

private:
    static Ptr make(HtmlBrowser *view, Kind kind, int start, int end = -1);
    static Ptr container(HtmlBrowser *view, int position);
    void childrenOfFrame(int first, int last, std::vector<Ptr> &out) const;
    void changeImage(const std::function<void(QTextImageFormat &)> &change);
    /// -1 for a picture that is no kept element.
    int opaqueIndex() const;

    QPointer<HtmlBrowser> m_view;
    Kind m_kind = Body;
    int m_start = 0;
    int m_end = 0;
    // The page's own objects: an element may outlive them (a panel holds it
    // while the text changes), and then finds them gone.
    QPointer<QTextTable> m_table;
    QPointer<QTextList> m_list;
    int m_row = 0;
    int m_column = 0;
    QString m_runTag;
};

} // namespace vy::html
