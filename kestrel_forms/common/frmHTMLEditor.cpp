/*
 * Builds a window that hosts an HTML editor control under a menu bar whose commands the editor
 * itself supplies. Edit stores the request, loads the form, passes the address to the editor and
 * shows the window. The first activation then either turns edit mode off or has the editor fill
 * five menu arrays. A click on an entry comes back through itemClick, which hands the chosen item
 * to the editor to run.
 */
#include "kestrel_forms/common/frmHTMLEditor.h"

#include "kestrel_forms/common/modForm.h"

#include "vy_data_panel/html_editor/clsHTMLEditor.h"
#include "vy_data_panel/html_editor/ctlHTMLEditor.h"

#include "ui/controls/ImageList.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Toolbar.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"

#include "com/CaughtError.h"

#include <QMenuBar>
#include <QTimer>

namespace kforms {

namespace {

const ui::FormDesign kForm = {
    .Caption = "HTML Editor",
    .Width = 11985,
    .Height = 6915,
    .StartUpPosition = ui::vbStartUpWindowsDefault,
};

const ui::ControlDesign kControls[] = {
    {"HTMLEditor", vy::kind::ctlHTMLEditor, {0, 0, 11985, 6915}, {.TabIndex = 0}},
};

struct MenuDesign {
    const char *name, *caption, *items, *placeholder;
};
// Row order is a contract: the same index selects the entry in m_menus and m_items, and
// Form_Activate pairs indexes 0 to 4 with the File, Edit, Format, HTML and Help loaders.
const MenuDesign kMenus[5] = {
    {"mnuFile", "File", "mnuFileItems", "FileItems"},
    {"mnuEdit", "Edit", "mnuEditItems", "EditItems"},
    {"mnuFormat", "Format", "mnuFormatItems", "FormatItems"},
    {"mnuHTML", "HTML", "mnuHTMLItems", "HTMLItems"},
    {"mnuHelp", "?", "mnuHelpItems", "HelpItems"},
};

// Called only inside catch blocks, since it describes the exception being handled.
void showError()
{
    ui::MsgBox(com::caughtError(QStringLiteral("frmHTMLEditor")).description(), ui::vbOKOnly);
}

} // namespace

frmHTMLEditor::frmHTMLEditor(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmHTMLEditor"));
    ui::buildForm(this, kForm, kControls);
    m_editor = ui::control<vy::ctlHTMLEditor>(this, "HTMLEditor");
    // The window's stored design: every command group on.
    m_editor->setToolBarFile(true);
    m_editor->setToolBarFont(true);
    m_editor->setToolBarFormat(true);
    m_editor->setToolBarStandard(true);
    m_editor->setToolBarPositioning(true);
    m_editor->setToolBarTable(true);
    m_editor->setToolBarObjects(true);
    if (const auto picture = m_editor->imageList()->ListImages().find(QStringLiteral("newproj")))
        setWindowIcon(picture->ExtractIcon());

    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    for (int i = 0; i < 5; ++i) {
        const MenuDesign &m = kMenus[i];
        m_menus[i] = ui::MenuItem::addTo(m_menuBar, QString::fromLatin1(m.name), QString::fromLatin1(m.caption));
        ui::MenuItem *placeholder = m_menus[i]->addItem(QString::fromLatin1(m.items), QString::fromLatin1(m.placeholder));
        // The array grows from this one placeholder entry, so a count of 1 after loading means the
        // editor added nothing.
        m_items[i] = std::make_unique<ui::MenuArray>(placeholder);
        ui::MenuArray *array = m_items[i].get();
        connect(array, &ui::MenuArray::Click, this, [this, array](int index) {
            // The command may open a dialog: it runs once the menu has closed.
            QTimer::singleShot(0, this, [this, array, index] { itemClick(array, index); });
        });
    }
}

// Defined here because the header only forward-declares ui::MenuArray, and the unique_ptr members
// need the complete type to delete it.
frmHTMLEditor::~frmHTMLEditor() = default;

// Returns null for an index outside 0 to 4; the window keeps ownership of the array.
ui::MenuArray *frmHTMLEditor::itemArray(int menu) const
{
    return menu >= 0 && menu < 5 ? m_items[menu].get() : nullptr;
}

bool frmHTMLEditor::Edit(QString &p_strURL, QString &p_strDescription, bool p_blnReadOnly, QWidget *p_objParentForm)
{
    m_url = p_strURL;
    m_description = p_strDescription;
    m_readOnly = p_blnReadOnly;
    Load();
    // With the description "Articoli" the title becomes "HTML Editor - Articoli"; an empty one
    // leaves the caption untouched.
    if (!m_description.isEmpty()) setCaption(QStringLiteral("HTML Editor - ") + m_description);
    if (m_readOnly) {
        m_editor->toolBar()->hide();
        m_menuBar->hide();
    }
    m_editor->setEditURL(m_url);
    modForm::ShowFormSafe(this, p_objParentForm, false);
    return false;
}

void frmHTMLEditor::Form_Activate()
{
    if (m_menusLoaded) return;
    // Set before loading, so a failure is reported once and not repeated at each activation. An
    // exception also skips the menus after the failing one.
    m_menusLoaded = true;
    if (m_readOnly) {
        // Shown only: the page out of edit mode, no command within reach.
        m_editor->engine()->setEditMode(false);
        return;
    }
    try {
        m_editor->LoadMenuFile(m_items[0].get());
        if (m_items[0]->Count() == 1) m_menus[0]->setVisible(false);
        m_editor->LoadMenuEdit(m_items[1].get());
        if (m_items[1]->Count() == 1) m_menus[1]->setVisible(false);
        m_editor->LoadMenuFormat(m_items[2].get());
        if (m_items[2]->Count() == 1) m_menus[2]->setVisible(false);
        m_editor->LoadMenuHTML(m_items[3].get());
        if (m_items[3]->Count() == 1) m_menus[3]->setVisible(false);
        m_editor->LoadMenuHelp(m_items[4].get());
        if (m_items[4]->Count() == 1) m_menus[4]->setVisible(false);
    } catch (...) {
        showError();
    }
}

void frmHTMLEditor::itemClick(ui::MenuArray *array, int index)
{
    try {
        m_editor->ExecuteMenu(array->Item(index));
    } catch (...) {
        showError();
    }
}

void frmHTMLEditor::Form_Resize()
{
    try {
        // isVisibleTo ignores whether the window itself is shown yet. A hidden bar gives top 0 and
        // the editor the full height; a 22-pixel bar in a 460-pixel window leaves it 438.
        const int top = m_menuBar->isVisibleTo(this) ? m_menuBar->sizeHint().height() : 0;
        m_menuBar->setGeometry(0, 0, width(), top);
        m_editor->setGeometry(0, top, width(), qMax(0, height() - top));
    } catch (...) {
    }
}

void frmHTMLEditor::Form_Unload(bool &)
{
    // Lets the next activation after an unload set up the menus or read-only mode again.
    m_menusLoaded = false;
}

} // namespace kforms
