#pragma once

// The row browser: the rows of any data source in a grid under a search
// bar, with a command panel (confirm, exit, new, view/edit, delete,
// functions, print, the count of rows) and a menu of related data, tools,
// default searches, grid settings, prints and exports. It lists a table's
// rows (list mode) or lets a caller choose one (selection mode).
//
//     kforms::frmDataGrid browser;                 // one browser per showing
//     browser.ShowRecordset(ds, -1, -1, true, u"Descrizione"_s, u"Codice"_s, false, parent, false, false,
//                           com::Variant::missing(), true, {}, vybDefault);
//     if (browser.Confirmed()) use(browser.SelectedOID());
//
// ShowRecordset returns once the window has closed, modal or modeless (a
// modeless browser keeps the message loop running meanwhile). The layout of
// the grid and the window's place are the table's grid settings, kept in
// the database's default INI file and stored again when the user changes
// them. Commands that open other windows run from a 1 ms timer after the
// menu closed, one at a time; long operations run with a Stop button, the
// window serving them as progress receiver.

#include "ui/runtime/Form.h"
#include "ui/runtime/Layout.h"

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QPointer>
#include <QString>

#include <memory>

class QFrame;
class QLabel;
class clsDataSource;
class clsDataSourceEvents;
class itfProgress;

namespace ui {
class CommandButton;
class DataGrid;
class Frame;
class Line;
class MenuArray;
class MenuItem;
class PictureBox;
class TimerControl;
class Toolbar;
}
namespace vy {
class VyShortSearch;
class ctlVyCommand;
}

namespace kforms {

class ArchiveFollow;
class clsGridSetting;

class frmDataGrid final : public ui::Form {
    Q_OBJECT
public:
    explicit frmDataGrid(QWidget *owner = nullptr);
    ~frmDataGrid() override;

    /// Opens the browser and returns when its window has closed. A user who
    /// may not view the rows is told so and nothing is shown.
    void ShowRecordset(std::shared_ptr<clsDataSource> &p_objDS, int32_t p_nYPos, int32_t p_nXPos,
                       bool p_bSelectionEnabled, const QString &p_strDescriptionColumnName,
                       const QString &p_strCodeColumnName, bool p_blnProposeAddNew, QWidget *&p_objParentForm,
                       bool p_blnModeless, bool p_blnReadOnly, const com::Variant &p_vntProposeSelectedOID,
                       bool p_blnEnableToolMenu, const QString &p_strShowRowsTitle,
                       Kestrel_OptionBoolean p_blnOpenOnEntry);
    /// The window closed with a chosen row.
    bool Confirmed() const { return m_blnConfirmed; }
    /// The chosen row's key (also the result of the last add or edit form).
    com::Variant SelectedOID() const { return m_vntSelectedOID; }

    /// Whether the key (a virtual key code) is down at this moment.
    static bool IsKeyPressed(int32_t keyCode);

    // ---- the window as progress receiver of long operations
    void OnStart(Kestrel_ActionEvents p_evtAction, int32_t p_nTotal);
    /// Lets pending events run (the Stop button among them); False once
    /// Stop was pressed.
    bool OnProgress(Kestrel_ActionEvents p_evtAction, int32_t p_nTotal, int32_t p_nCount,
                    const std::shared_ptr<clsDataSource> &p_objSource,
                    const std::shared_ptr<clsDataSource> &p_objDestination);
    bool OnStopped();
    void OnEnd(Kestrel_ActionEvents p_evtAction, int32_t p_nTotal);
    /// The window as the object library's progress interface.
    std::shared_ptr<itfProgress> ProgressReceiver();

    /// The grid settings of the table shown (for the tests and the tools).
    std::shared_ptr<clsGridSetting> GridSetting() const { return m_objGridSetting; }
    /// The data source shown; null once the window was unloaded.
    std::shared_ptr<clsDataSource> DataSource() const { return m_objDS; }

    /// Reveals the hidden command panel step by step.
    void ShowCommandPanel();
    /// Puts the search bar (True) or the layout toolbar (False) in the top strip.
    void ShowSearchBar(bool p_blnShow);
    /// Long-operation mode: commands and grid off, Stop shown (False); back (True).
    void EnableCommands(bool p_blnEnable);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_KeyPress(int16_t &keyAscii) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Progress;
    friend class Progress;

    // ---- opening, layout and state
    void buildMenus();
    void PlaceWindow(int32_t y, int32_t x);
    void connectEvents();
    void firstActivation(bool &searchValueSet);
    void fitRows();
    void applyOpeningRules(bool &searchValueSet);
    void bindGrid();
    void followEvents();
    void followParent(QWidget *parent);
    void layoutSplitter(ui::TwipsRect &grid, double pixel);
    void placeSettingsButton();
    void checkDeactivation();
    bool IsNavigationKeyDown() const;

    // ---- commands and keys
    void cmdSelect_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdStop_Click();
    void cmdFunc_Click();
    void cmdMenu_Click();
    void cmdGridSetting_Click();
    void cmdPrint_Click();
    void popStartMenu(QWidget *button);
    void dgView_Click();
    void dgView_ColResize(int colIndex, int &cancel);
    void dgView_DblClick();
    void dgView_HeadClick(int colIndex);
    void dgView_KeyDown(int &keyCode, int shift);
    void dgView_MouseMove(int button, int shift, double x, double y);
    void dgView_MouseDown(int button, int shift, double x, double y);
    void dgView_RowColChange();
    void dgView_GotFocus();
    void buttonFocus(QWidget *button, bool in);
    void rebuildReferences();
    void keyDown(int16_t &keyCode, int16_t shift);
    void typeIntoSearchBar(int16_t &keyCode, const QString &keys);
    void focusGrid();
    bool gridHasCurrentRow() const;
    bool searchBarHasFocus() const;
    void startLimitBlinking();

    // ---- search, related data and deferred functions
    void BuildRelatedDataMenus();
    void queueCommand(const QString &command);
    void armTimer();
    void tmFunc_Timer();
    void runCommand(const QString &command);
    void ViewReferencedTable(int16_t n);
    void ViewContainerRefTable(int16_t n);
    void ViewChildTable(int16_t n);
    std::shared_ptr<clsDataSource> levelOf(int16_t &n, int (*countAt)(const clsDataSource &));
    void mnuAnlyzeAndGraph_Click();
    void mnuQueryAnalyzer_Click();
    void FocusSearchField(const QString &fieldName);
    void searchBar_OnQuery();
    void searchBar_OnFound(std::shared_ptr<clsDataSource> &ds);
    void searchBar_OnRequestedNotFound(bool &managed);
    void searchBar_OnEndQuery();
    void tmHourglass_Timer();
    void hideWaiting();

    // ---- totals, grid columns and exports
    void RefreshElementCount();
    void lblNumElements_Click();
    void tmToMuchSignal_Timer();
    void mnuTotalCount_Click();
    void aggregate(const QString &columnName, bool average);
    void mnuGridFldAll_Click();
    void mnuGridFldSequence_Click();
    void mnuGridCancel_Click();
    void mnuDimPosSetting_Click();
    void tbCustomGrid_ButtonClick(const QString &key);
    void StoreWindowPlacement();
    void ClearGrid();
    void dsEvents_OnClose();
    void dsEvents_OnRefreshRecordset(std::shared_ptr<clsDataSource> &ds);
    void mnuFileExport_Click();
    void exportSpreadsheet(bool calc);
    void mnuBrowserExport_Click();

    // ---- the controls of the design that the code uses
    ui::CommandButton *cmdGridSetting, *cmdMenu, *cmdAdd, *cmdEdit, *cmdDelete, *cmdFunc, *cmdPrint;
    ui::DataGrid *dgView;
    vy::VyShortSearch *ctlShortSearch;
    ui::Toolbar *tbCustomGrid;
    vy::ctlVyCommand *cmdStop, *cmdSelect, *cmdCancel;
    ui::PictureBox *imgSplitterV, *pnlBottom;
    ui::Frame *fmNumElements, *frmWaiting;
    QLabel *lblNumElements, *imgHourglass;
    ui::Line *lnTop, *lnButtons;
    ui::TimerControl *tmFunc, *tmHourglass, *tmToMuchSignal;

    // ---- the menus
    ui::MenuItem *mnuStart = nullptr, *mnuAssociation = nullptr, *mnuTools = nullptr, *mnuSearch = nullptr;
    ui::MenuItem *mnuGrid = nullptr, *mnuPrint = nullptr, *mnuExport = nullptr;
    ui::MenuItem *mnuSearchCode = nullptr, *mnuSearchDescription = nullptr, *mnuGridFldSequence = nullptr;
    ui::MenuItem *mnuQueryAnalyzer = nullptr;
    std::unique_ptr<ui::MenuArray> mnuReferencedItem, mnuRefItem, mnuContItem, mnuTotalItems, mnuAverageItems;

    // ---- state
    std::shared_ptr<clsDataSource> m_objDS;
    bool m_blnConfirmed = false;
    com::Variant m_vntSelectedOID;
    bool m_blnSelectionEnabled = false;
    QString m_strDescriptionColumnName;
    QString m_strCodeColumnName;
    bool m_blnProposeAddNew = false;
    com::Variant m_vntProposeSelectedOID;
    QString m_strNewRowValue;
    bool m_blnUnloaded = false;
    std::shared_ptr<clsGridSetting> m_objGridSetting;
    bool m_blnModeless = false;
    bool m_blnReadOnly = false;
    bool m_blnStopRequested = false;
    bool m_blnFunctionRunning = false;
    bool m_blnEnableToolMenu = false;
    bool m_blnMouseTracking = false;
    int16_t m_intHourglassFrame = 0;
    Kestrel_OptionBoolean m_blnOpenOnEntry = vybDefault;
    std::shared_ptr<clsDataSourceEvents> m_objDSEvents;
    std::shared_ptr<void> m_dsEventLinks;   // keeps the event connections
    QPointer<QWidget> m_objParentForm;
    bool m_panelRevealing = false;
    bool m_blnTimerBusy = false;
    float m_blinkStart = 0;
    bool m_keyRanCommand = false;   // the key of the last KeyDown ran a command
    std::shared_ptr<Progress> m_progress;
    /// The rows follow the other workstations' writes (the timer "tmFollowArchive").
    std::unique_ptr<ArchiveFollow> m_follow;
};

} // namespace kforms
