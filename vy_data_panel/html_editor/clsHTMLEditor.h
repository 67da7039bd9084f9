#pragma once

// The HTML editing engine of the page editor control: it knows the command
// catalogue (identifiers 1 to 97 with their names), answers each command's
// status for the toolbars and menus (0 not supported, 1 disabled, 3 enabled,
// 7 latched, 11 indeterminate), runs the commands (its own for find, links,
// tables, save, save as, the data-control placeholders, the edit mode and the
// style sheet; the view's command interface for the rest) and reads, writes
// and pastes the page's HTML.
//
//     vy::clsHTMLEditor engine;
//     engine.Define(view, imagesFolder, nullptr);     // view: a vy::html::HtmlBrowser
//     engine.ExecuteCommand(1, false);               // Bold
//     if (engine.QueryStatus(84) == 3) engine.ExecuteCommand(84, false);
//
// Its prompts and messages are English: the Italian ones exist behind a
// language switch that nothing turns on.
//
// The busy flag is on while a status query or a command runs, so that the
// control's refresh tick, which may fire inside a command's modal prompt,
// keeps away. ExecuteCommand passes every error on with its number, source
// and description; an identifier outside 1-97 fails with 80040002 hex from
// "clsHTMLEditor", "Comando (n) non implementato".

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QTextCursor;
class QWidget;
class clsDataSource;

namespace vy {

namespace html {
class HtmlBrowser;
}

class clsHTMLEditor {
public:
    clsHTMLEditor();
    ~clsHTMLEditor();
    clsHTMLEditor(const clsHTMLEditor &) = delete;
    clsHTMLEditor &operator=(const clsHTMLEditor &) = delete;

    // ------------------------------------------------ binding and pages
    void Define(html::HtmlBrowser *browser, const QString &defaultImagesPath, clsDataSource *dataSource);
    QString DefaultImagesPath() const;
    void setDefaultImagesPath(const QString &path);
    void NewPage(const QString &title);
    /// Loads a page from a path or a "file:" address; one that cannot be
    /// read leaves the page as it was, with a message.
    void OpenPage(const QString &path, const QString &defaultImagesPath);
    html::HtmlBrowser *Document() const;
    QString HTML() const;
    bool EditMode() const;
    void setEditMode(bool on);
    bool Busy() const;
    /// The file save (84) writes; empty when the page has none.
    QString CurrentFilePath() const;

    // ------------------------------------------------ commands
    static QString GetCommandName(int id);
    bool GetCommandState(int id, bool &supported, bool &enabled, QVariant &value);
    int QueryStatus(int id);
    QString QueryCommandValue(int id);
    QVariant ExecuteCommand(int id, bool showUI, const QVariant &value = {});

    void ChangeBackColor(const QString &color);
    void ChangeForeColor(const QString &color);
    void ChangeFontName(const QString &name);
    void ChangeFontSize(const QString &size);
    void ChangeFormat(const QString &format);
    void PasteHTML(const QString &html);
    void ShowEditorError(const QString &operation, const QString &text, bool silent);

    // ------------------------------------------------ paragraph status and selection
    /// The three selectors follow the caret: the paragraph format, the font
    /// name and the font size, each enabled when its command is and showing
    /// the value at the caret (no entry when the value is none of them).
    /// Nothing changes while the engine is busy.
    void RefreshParagraphStatus(QWidget *toolbar, QWidget *paragraph, QWidget *fontName, QWidget *fontSize);
    QStringList BlockFormatList() const;
    static QStringList BlockFormatListEN();
    static QStringList BlockFormatListIT();
    /// The display name of the block format at the selection.
    QString GetBlockFormat() const;
    void SaveRangeSelection();
    std::optional<QTextCursor> GetRangeSelection() const;
    void RestoreRangeSelection();

    // ------------------------------------------------ placeholders and style sheet
    /// Pastes a placeholder of that kind; an empty identifier gets the next
    /// free number of the kind and is handed back.
    void InsertDataControl(const QString &kind, QString &identifier, int height);
    void SwitchObjectsActivation();
    bool ObjectsActive() const;
    QString DefaultCSSFile() const;
    void setDefaultCSSFile(const QString &file);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QVariant runOwn(int id, bool showUI, bool &handled);
    void save();
    void saveAs();
    void styleSheet();
    void find();
};

} // namespace vy
