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

#include <QList>
#include <QPair>

#include <cstdint>
#include <memory>
#include <optional>

class QObject;
class QTextCursor;
class QWidget;
class clsDataSource;

namespace ui {
class Button;
class ButtonMenu;
class MenuItem;
}

namespace vy {

namespace html {
class HtmlBrowser;
class HtmlElement;
}

class clsHTMLEditor {
public:
    clsHTMLEditor();
    ~clsHTMLEditor();
    clsHTMLEditor(const clsHTMLEditor &) = delete;
    clsHTMLEditor &operator=(const clsHTMLEditor &) = delete;

    // ------------------------------------------------ binding and pages
    /// The data source (may be none) is handed to every live control.
    void Define(html::HtmlBrowser *browser, const QString &defaultImagesPath,
                std::shared_ptr<clsDataSource> dataSource);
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

    // ------------------------------------------------ menus and toolbars
    // Each builder adds its group after what the host (a ui::Toolbar with its
    // image list, or a ui::MenuArray whose element 0 is the template) already
    // holds, apart from it by a separator, and answers whether it added a
    // command. Items carry the command identifier in their Tag; toolbar
    // buttons are keyed by the command's name. Errors of the host (a repeated
    // key, a picture that cannot be read) reach the caller; a toolbar without
    // an image list fails before anything is added.
    bool LoadMenuBarFile(QObject *menuBar, const QString &imagesPath);
    bool LoadMenuBarEdit(QObject *menuBar, const QString &imagesPath);
    bool LoadMenuBarView(QObject *menuBar, const QString &imagesPath, bool includeToolBarsToggles);
    bool LoadMenuBarFormat(QObject *menuBar, const QString &imagesPath);
    bool LoadMenuBarHTML(QObject *menuBar, const QString &imagesPath);
    bool LoadMenuBarHelp(QObject *menuBar, const QString &imagesPath);
    bool LoadToolBarFile(QObject *toolBar, const QString &imagesPath);
    /// The paragraph, font-name and font-size selectors: combo boxes are
    /// filled (and placed on a toolbar), otherwise a toolbar gets drop-down
    /// buttons and a menu array entries tagged "FontSize:3"; then Bold,
    /// Italic and Underline.
    bool LoadToolBarFont(QObject *toolBar, QWidget *paragraph, QWidget *fontName, QWidget *fontSize,
                         const QString &imagesPath);
    bool LoadToolBarFormat(QObject *toolBar, const QString &imagesPath);
    bool LoadToolBarStandard(QObject *toolBar, const QString &imagesPath);
    bool LoadToolBarPositioning(QObject *toolBar, const QString &imagesPath);
    bool LoadToolBarTable(QObject *toolBar, const QString &imagesPath);
    bool LoadToolBarObjects(QObject *toolBar, const QString &imagesPath);
    /// Enabled and pressed (checked) state of every item from its command's
    /// status; nothing while the engine is busy.
    void RefreshToolBar(QObject *toolBar);
    void RefreshToolMenu(QObject *menuBar);
    /// The command identifier an item carries; a tag that is no number
    /// (a separator, an entry "FormatBlock:P") raises type mismatch.
    static int32_t GetItemCommandID(const std::shared_ptr<ui::Button> &button);
    static int32_t GetItemCommandID(const std::shared_ptr<ui::ButtonMenu> &entry);
    static int32_t GetItemCommandID(const ui::MenuItem *element);
    static int32_t GetItemCommandID(const QString &item);
    /// The status shown on one item; 0 for an item without a numeric tag.
    int RefreshItem(const std::shared_ptr<ui::Button> &button);
    int RefreshItem(ui::MenuItem *element);
    int RefreshItem(const QString &item);
    void RefreshItems(QObject *host);
    /// The folder of the pictures (or its "file:///" address); the first
    /// folder given becomes the default.
    QString GetImagesPath(const QString &path, bool asAddress);
    /// The language switch of the captions and messages; off.
    bool Italian() const;

    struct Item {
        std::shared_ptr<ui::Button> button;
        ui::MenuItem *menuItem = nullptr;
    };
    Item AddCommandItem(QObject *host, int id, const QString &caption, const QString &imageFile);
    Item AddSeparator(QObject *host, bool onlyAfterItems);
    void CheckImageList(QObject *host);

    // ------------------------------------------------ paragraph status and selection
    /// The three selectors follow the caret: the paragraph format, the font
    /// name and the font size, each enabled when its command is and showing
    /// the value at the caret (no entry when the value is none of them).
    /// Nothing changes while the engine is busy.
    /// A selector that is no combo box is found on `toolbar` instead: its
    /// drop-down button there, or on a menu array every element tagged with
    /// the command's name; the entry of the value is marked "(*) " (checked).
    void RefreshParagraphStatus(QObject *toolbar, QWidget *paragraph, QWidget *fontName, QWidget *fontSize);
    /// The element at the selection (the caret's run or paragraph, or the
    /// selected picture); null on any error.
    std::shared_ptr<html::HtmlElement> GetElementSelection() const;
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
    /// Turns the placeholder DIV of that identifier into its live control
    /// (the OBJECT inserted first in the DIV, the control laid over it and
    /// given the data source) or back. A DIV that is not in the page says
    /// so; a class name that is none of the seven kinds stays a placeholder.
    void ActivateCOMObject(const QString &identifier, bool activate);
    /// Turns the switch over, then every placeholder ("Vy" class names) to
    /// its new value; an error ends the walk with a message.
    void SwitchObjectsActivation();
    bool ObjectsActive() const;
    QString DefaultCSSFile() const;
    void setDefaultCSSFile(const QString &file);

private:
    enum Group {
        kMenuFileGroup, kMenuEditGroup, kMenuViewGroup, kMenuViewTogglesGroup, kMenuFormatGroup, kMenuHTMLGroup,
        kMenuHelpGroup, kToolFileGroup, kToolFormatGroup, kToolStandardGroup, kToolPositioningGroup, kToolTableGroup,
        kToolObjectsGroup,
    };
    bool buildGroup(QObject *host, const QString &imagesPath, int group);
    void addSelector(QObject *host, QWidget *selector, int id, const QString &folder,
                     const QList<QPair<QString, QString>> &entries);
    struct Impl;
    std::unique_ptr<Impl> d;
    QVariant runOwn(int id, bool showUI, bool &handled);
    void save();
    void saveAs();
    void styleSheet();
    void find();
};

} // namespace vy
