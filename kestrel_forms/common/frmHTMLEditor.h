#pragma once

// The HTML page editor window ("HTML Editor"): the data panel library's page
// editor over the whole window, with the File, Edit, Format, HTML and "?"
// menus the editor fills on the window's first activation and runs on click.
//
//     QString page = u"/home/shop/help/Articoli.htm"_s, title = u"Application Help - Articoli"_s;
//     kforms::frmHTMLEditor().Edit(page, title, false, this);     // modal; returns once closed
//
// Read-only: the page is shown without toolbar and menus and out of edit
// mode, so no command can change it. Errors of the editor while it builds
// its menus or runs a command are plain message boxes; the window stays.

#include "ui/runtime/Form.h"

#include <QString>

#include <memory>

class QMenuBar;

namespace ui {
class MenuArray;
class MenuItem;
}
namespace vy {
class ctlHTMLEditor;
}

namespace kforms {

class frmHTMLEditor final : public ui::Form {
    Q_OBJECT
public:
    explicit frmHTMLEditor(QWidget *owner = nullptr);
    ~frmHTMLEditor() override;

    /// Shows the page at the address modally over the parent; the window has
    /// no confirmation, so the result is always False and the caller's
    /// address and description stay as they were.
    bool Edit(QString &p_strURL, QString &p_strDescription, bool p_blnReadOnly, QWidget *p_objParentForm);

    // The parts, for tests.
    vy::ctlHTMLEditor *HTMLEditor() const { return m_editor; }
    QMenuBar *menuBar() const { return m_menuBar; }
    ui::MenuArray *itemArray(int menu) const;

protected:
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(bool &cancel) override;

private:
    void itemClick(ui::MenuArray *array, int index);

    vy::ctlHTMLEditor *m_editor = nullptr;
    QMenuBar *m_menuBar = nullptr;
    ui::MenuItem *m_menus[5] = {};
    std::unique_ptr<ui::MenuArray> m_items[5];
    QString m_url;
    QString m_description;
    bool m_readOnly = false;
    bool m_menusLoaded = false;
};

} // namespace kforms
