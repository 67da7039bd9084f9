#pragma once

// The commands on the rows of the main window's view, put on the window's
// menus, toolbar buttons and keys (through the frame's command names) and on
// the grid's double click; the grid's and the data panel's events (typing in
// a cell, right clicks, heading clicks, totals, leaving the panel); and the
// grid's field commands of the menu "&Griglia". The window keeps the object
// while it lives.
//
//     m_commands = std::make_unique<quorvik::MainViewCommands>(this, *m_frame, *m_view);
//     m_commands->windowKeyDown = [this](int16_t &code, int16_t shift) { MainWindowKeys(code, shift); };

#include "quorvik/ui/shell/commands/ViewCommandsHost.h"
#include "quorvik/ui/shell/commands/ViewRowCommands.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {
class Form;
}

class clsDataSource;

namespace com {
class Variant;
}

namespace quorvik {

class DataView;
class MainFrame;

class MainViewCommands final : public ViewCommandsHost {
public:
    MainViewCommands(ui::Form *window, MainFrame &frame, DataView &view);
    ~MainViewCommands() override;

    ViewRowCommands rows() { return ViewRowCommands(*this); }

    /// The window's own keys, to which the grid passes the keys it does not
    /// take while a cell is being edited.
    std::function<void(int16_t &keyCode, int16_t shift)> windowKeyDown;
    /// The window's copy conflict handler (frmMain::DataConflictHandler).
    std::function<std::shared_ptr<itfDataConflict>()> conflictHandler;

    // ---- the grid's and the panel's events (MainViewEvents.cpp)
    /// Typing in a cell being edited asks whether to edit the row.
    void dgView_KeyDown(int &KeyCode, int Shift);
    /// A right click: the field functions in a cell being edited, the
    /// related data on a row, the order menu on the heading.
    void dgView_MouseDown(int Button, int Shift, double x, double y);
    /// A heading click orders by its column.
    void dgView_OnHeadClick(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strFieldName,
                            bool &p_blnManaged);
    /// The cash-book amounts total with the opening balance.
    void dgView_OnTotalizeField(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strFieldName,
                                com::Variant &p_nTotalValue);
    /// Leaving the panel while its row is being edited asks to keep the changes.
    void DataPanel_LostFocus();
    void DataPanel_OnBuildPanel(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strGroupName,
                                QString &p_strExcludeFields, bool &p_blnIgnoreDefault);

    // ---- the documents' output (ViewPrintCommands.cpp)
    void mnuPrintDocument_Click();
    void mnuPrintDocPreview_Click();
    /// "Stampa / Anteprima..." and, with `eMail`, "Invia e-mail..." of "Formato PDF".
    void printToPdf(bool eMail);
    void mnuPDFFolder_Click();

    // ---- the view as a list, labels and export (ViewListCommands.cpp)
    /// "&Stampa / Lista", "- &Anteprima...", "&Esporta stampa" (the modes of
    /// modGlobal::PrintDataView).
    void printList(int16_t mode);
    /// "Stampa" and "Anteprima..." of "Stampe Personalizzate".
    void customPrint(bool preview);
    void mnuLabelPrint_Click();
    void mnuSave_Click();

    // ---- the grid's fields (MainGridCommands.cpp)
    void mnuGridCancel_Click();
    void mnuGridFldAll_Click();
    void mnuGridFldSequence_Click();
    /// Pops up "&Griglia" at the mouse.
    void cmdGridSetting_Click();

    // ViewCommandsHost
    QWidget *viewWindow() override;
    std::shared_ptr<clsDataSource> &viewDataSource() override;
    ui::DataGrid *viewGrid() override;
    QString selectedSectionKey() override;
    bool selectSectionNode(const QString &key) override;
    void rebuildView(const QString &sortOrder, bool noRefresh) override;
    void queueDeferredFunction(const QString &name) override;
    std::shared_ptr<itfDataConflict> viewConflictHandler() override;

private:
    void connectPrintCommands();
    void connectListCommands();
    void connectEvents();
    void connectGridCommands();
    /// The settings menu's document entries and management windows, the
    /// analysis and images commands (MainSettingsCommands.cpp).
    void connectSettingsCommands();
    /// The web menu's commands and the on-line services (MainWebCommands.cpp).
    void connectWebCommands();
    void mnuConfigPersonalTables_Click();
    /// The data panel follows the grid while it is shown.
    void rebindPanel();

    ui::Form *m_window;
    MainFrame &m_frame;
    DataView &m_view;
};

} // namespace quorvik
