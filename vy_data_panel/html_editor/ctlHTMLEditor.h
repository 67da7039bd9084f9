#pragma once

// The HTML page editor control: the page in its view, the command groups on
// a toolbar (with the paragraph, font-name and font-size selectors), the
// property panel of the element at the caret with the list of the elements
// around it, and a splitter between page and panel. A host window may load
// the File, Edit, Format, HTML, Help and View menus into its own menu arrays
// and send their clicks back through ExecuteMenu.
//
//     auto *editor = new vy::ctlHTMLEditor(form);
//     editor->setToolBarFile(true);      // ... the groups wanted
//     editor->LoadMenuFile(mnuFileItems);
//     connect(mnuFileItems, &ui::MenuArray::Click, form,
//             [=](int i) { editor->ExecuteMenu(mnuFileItems->Item(i)); });
//     editor->setEditURL(u"/home/shop/help/Articoli.htm"_s);
//
// Every 500 ms a tick brings menus, buttons, selectors, the element list and
// the panel in step with the caret; it keeps away while a command runs (the
// engine's busy flag), while a mouse button is held and while the page is
// not focused, and does its work only when the caret's element changed. The
// panel shows only in edit mode.
//
// The seven toolbar switches persist as "ToolBarFile" ... "ToolBarObjects"
// (1 or 0; read back from any truth text, True when missing). The control
// raises no events.

#include "ui/design/FormDesign.h"
#include "ui/runtime/UserControl.h"

#include <QString>
#include <QVariant>

#include <memory>

class QComboBox;
class QLabel;

namespace kforms {
class itfKestrelForms;
}
namespace ui {
class ImageList;
class MenuArray;
class MenuItem;
class TimerControl;
class Toolbar;
}

namespace vy {

class clsHTMLEditor;
class ctlHTMLProperties;
namespace html {
class HtmlBrowser;
}

class ctlHTMLEditor final : public ui::UserControl {
    Q_OBJECT
public:
    explicit ctlHTMLEditor(QWidget *parent = nullptr);
    ~ctlHTMLEditor() override;

    /// The menus into a host's menu array, kept for the refresh tick when
    /// their builder added an item. The first one starts the editor.
    void LoadMenuEdit(ui::MenuArray *menuBar);
    void LoadMenuFile(ui::MenuArray *menuBar);
    void LoadMenuFormat(ui::MenuArray *menuBar);
    void LoadMenuHelp(ui::MenuArray *menuBar);
    void LoadMenuHTML(ui::MenuArray *menuBar);
    /// Only "Visible Borders" and "Show Details".
    void LoadMenuView(ui::MenuArray *menuBar);
    /// Runs the command an element of a loaded menu carries; errors reach
    /// the caller.
    QVariant ExecuteMenu(const ui::MenuItem *item, bool bUserInterface = false, const QVariant &vValueParam = {});

    /// The command groups; changing one on a started editor builds the
    /// toolbar again.
    bool ToolBarFile() const;
    void setToolBarFile(bool on);
    bool ToolBarObjects() const;
    void setToolBarObjects(bool on);
    bool ToolBarTable() const;
    void setToolBarTable(bool on);
    bool ToolBarPositioning() const;
    void setToolBarPositioning(bool on);
    bool ToolBarStandard() const;
    void setToolBarStandard(bool on);
    bool ToolBarFormat() const;
    void setToolBarFormat(bool on);
    bool ToolBarFont() const;
    void setToolBarFont(bool on);

    /// The page to edit: opened at once on a started editor (a page that
    /// cannot be opened is a message).
    QString EditURL() const;
    void setEditURL(const QString &url);

    std::shared_ptr<kforms::itfKestrelForms> KestrelForms() const;
    void setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value);

    void ReadProperties(const ui::PropertyBag &bag) override;
    void WriteProperties(ui::PropertyBag &bag) const override;

    // The parts, for hosts and tests.
    bool started() const;
    clsHTMLEditor *engine() const;
    html::HtmlBrowser *browser() const;
    ui::Toolbar *toolBar() const;
    ui::ImageList *imageList() const;
    QComboBox *cboParagraphFormat() const;
    QComboBox *cboFontName() const;
    QComboBox *cboFontSize() const;
    QComboBox *cboSelectElement() const;
    ctlHTMLProperties *htmlProperties() const;
    QLabel *imgSplitter() const;
    QWidget *picSplitter() const;
    ui::TimerControl *tmRefresh() const;
    /// What one timer tick does.
    void refreshTick();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    void InitializeEditor();
    bool CreateBrowser(bool create);
    void LoadToolBars();
    void ArrangeControls();
    void ResetSelectionCache();
    void ReturnFocusOnArrows();
    void setSwitch(int which, bool on);
    void loadMenu(int slot, ui::MenuArray *menuBar);
    void toolBarClick(int id);
    void selectorClick(QComboBox *box);
    void selectElementClick();
};

namespace kind {
extern const ui::ControlKind ctlHTMLEditor;
}

} // namespace vy
