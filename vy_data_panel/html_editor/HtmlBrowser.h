#pragma once

// The view the HTML editor edits a page in: a QTextEdit over the page model
// (HtmlPage) with the face of a browser in design mode that the editing
// engine talks to: Navigate and LocationURL, the design mode switch, and the
// document's command interface (queryCommandSupported, queryCommandEnabled,
// queryCommandState, queryCommandIndeterm, queryCommandValue, execCommand)
// by command name, without regard to letter case. Text ranges are cursors:
// the selection's, the body's, findText and select.
//
// Commands a text document cannot represent (absolute positions, element
// locks, the grid, marquees, inline frames) are not supported; the form
// inputs are opaque elements of the page drawn where they stand.

#include "vy_data_panel/html_editor/HtmlPage.h"

#include <QPointer>
#include <QTextCursor>
#include <QTextTable>
#include <QTextEdit>
#include <QVariant>

#include <map>

namespace vy::html {

class HtmlBrowser : public QTextEdit {
    Q_OBJECT
public:
    explicit HtmlBrowser(QWidget *parent = nullptr);
    ~HtmlBrowser() override;

    HtmlPage &page() { return m_page; }
    const HtmlPage &page() const { return m_page; }

    // ------------------------------------------------ the browser
    /// "about:blank", a local path or a "file:" address: the page is read
    /// and shown. Any other address, or a file that cannot be read, leaves
    /// the page as it was and answers false.
    bool Navigate(const QString &address);
    QString LocationURL() const { return m_location; }
    /// Pages are read whole before Navigate returns: never busy.
    bool Busy() const { return false; }
    /// The browser's own save (3) and save as (4): the file dialog, then the
    /// page's text written to the file chosen. False when cancelled.
    bool ExecWB(int command, int option);

    // ------------------------------------------------ the document
    /// Clear and Write of the document: the page replaced by `html`.
    void writePage(const QString &html);
    /// The whole page's HTML text.
    QString outerHtml() const { return m_page.write(document()); }
    QString designMode() const { return m_design ? QStringLiteral("On") : QStringLiteral("Off"); }
    void setDesignMode(const QString &mode);

    bool queryCommandSupported(const QString &name) const;
    bool queryCommandEnabled(const QString &name) const;
    bool queryCommandState(const QString &name) const;
    bool queryCommandIndeterm(const QString &name) const;
    /// The four queries at once, as the editor's status flags: 0 not
    /// supported, 1 disabled, 11 mixed, 7 on, 3 off.
    int queryCommandStatus(const QString &name) const;
    /// A null value when the selection mixes values.
    QVariant queryCommandValue(const QString &name) const;
    /// False when the command did nothing (not supported, disabled, a value
    /// it cannot use).
    bool execCommand(const QString &name, bool showUI, const QVariant &value = {});

    // ------------------------------------------------ ranges
    /// "None" (a caret), "Text" or "Control" (one object selected).
    QString selectionType() const;
    QTextCursor selectionRange() const { return textCursor(); }
    QTextCursor bodyRange() const;
    /// Moves the range onto the first occurrence of `text` inside it,
    /// ignoring letter case.
    bool findText(QTextCursor &range, const QString &text) const;
    void select(const QTextCursor &range);
    /// The fragment pasted over the range.
    void pasteHtml(QTextCursor &range, const QString &html);

    /// Moves on whenever the page, the caret's format, the design mode or
    /// the clipboard may have changed what a command's status reads: with
    /// the selection's ends it tells a status read before from a stale one.
    quint64 stateGeneration() const { return m_generation; }
    /// The table at the caret (currentTable walks every table of the page).
    QTextTable *caretTable() const;

    // ------------------------------------------------ live controls
    /// Lays `control` over kept element `index` (a placeholder), inside its
    /// 2-pixel border, moving with the page; the view owns it. Null takes
    /// away (and deletes) the one there. A new page takes them all away.
    void setLiveControl(int index, QWidget *control);
    QWidget *liveControl(int index) const;
    /// Where kept element `index` stands in the viewport; empty when the
    /// page no longer holds it.
    QRect objectRect(int index) const;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Command;
    static const Command *command(const QString &name);
    bool runCommand(int id, bool showUI, const QVariant &value);

    void placeLiveControls();
    /// objectRect of kept element `index` standing at `position` of the text.
    QRect objectRectAt(int index, int position) const;
    void schedulePlacing();
    void dropLiveControls();

    HtmlPage m_page;
    std::map<int, QPointer<QWidget>> m_live;
    bool m_placingScheduled = false;
    QString m_location = QStringLiteral("about:blank");
    bool m_design = false;
    quint64 m_generation = 0;
    struct TableMemo {
        quint64 generation = ~quint64(0);
        int position = -1;
        int anchor = -1;
        QTextTable *table = nullptr;
    };
    mutable TableMemo m_tableMemo;
};

} // namespace vy::html
