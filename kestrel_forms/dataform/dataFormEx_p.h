#pragma once

// The extended data form's inner state, shared by its files: opening rows
// and the window's life (frmDataFormEx.cpp, dataFormEx_window.cpp), the
// per-table options (dataFormEx_options.cpp), confirming, applying, leaving
// and moving (dataFormEx_rows.cpp), and its layout and keys
// (dataFormEx_layout.cpp).

#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "connection/clsConnectionEvents.h"

#include "com/Variant.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QLabel;
class clsConnection;
class clsDataSourceEvents;
class clsTable;

namespace ui {
class CheckBox;
class ComboBox;
class CommandButton;
class Frame;
class Line;
class MenuArray;
class MenuItem;
class PictureBox;
class StatusBar;
class TimerControl;
} // namespace ui

namespace vy {
class ctlVyCommand;
class ctlVyDataPanel;
} // namespace vy

namespace kforms {

class clsCustomizePanel;
class clsGridSetting;

class frmDataFormEx::Impl : public QObject {
public:
    explicit Impl(frmDataFormEx *form);
    ~Impl() override;

    frmDataFormEx *q;

    // ---- controls
    vy::ctlVyDataPanel *cdpControls = nullptr;
    vy::ctlVyDataPanel *cdpIndexedFields = nullptr;
    ui::PictureBox *pnlButtons = nullptr;
    vy::ctlVyCommand *cmdOk = nullptr, *cmdCancel = nullptr, *cmdApply = nullptr;
    vy::ctlVyCommand *cmdSeekUp = nullptr, *cmdSeekDown = nullptr, *cmdExecuteFunction = nullptr;
    ui::CommandButton *cmdAssociation = nullptr, *cmdTools = nullptr;
    ui::CheckBox *chkAuto = nullptr;
    QLabel *lblFunctions = nullptr;
    ui::ComboBox *cboFunctions = nullptr;
    ui::Line *lnButtons = nullptr, *lnLeft = nullptr, *lnRight = nullptr;
    ui::StatusBar *sbMsg = nullptr;
    ui::Frame *frmWaiting = nullptr;
    QLabel *imgHourglass = nullptr;
    ui::TimerControl *tmFunc = nullptr, *tmHourglass = nullptr;
    // ---- the tools menu's presentation options
    ui::MenuItem *mnuTools = nullptr, *mnuAdvanced = nullptr;
    ui::MenuItem *mnuAutoInsOnEntry = nullptr, *mnuAutoProposeRefSelection = nullptr;
    ui::MenuItem *mnuRefSearchHelpWith = nullptr, *mnuRefSearchHelpAuto = nullptr, *mnuRefSearchHelpGrid = nullptr,
                 *mnuRefSearchHelpList = nullptr;
    ui::MenuItem *mnuAggregate = nullptr, *mnuRightLabelAlign = nullptr, *mnuSeparateEssential = nullptr;
    ui::MenuItem *mnuAllFieldsInMainGroup = nullptr, *mnuEssential = nullptr, *mnuRelativeBaseFilePath = nullptr;
    ui::MenuItem *mnuCancelFormRedim = nullptr, *mnuCancelControlsRedim = nullptr;
    // ---- the related-data menu and the advanced tools
    ui::MenuItem *mnuAssociation = nullptr, *mnuHelpEditMode = nullptr;
    std::unique_ptr<ui::MenuArray> mnuRefItem, mnuContItem;
    bool m_blnAssociations = true;   ///< the related-data menu lists something
    bool m_blnFunctionRunning = false;

    // ---- the row's state
    std::shared_ptr<clsDataSource> m_objDS;
    com::Variant m_vntFields;
    bool m_blnNewRow = false;
    bool m_blnShowOnly = false;
    bool m_blnInvertParent = false;
    bool m_blnScrollRows = false;
    bool m_blnLockedByOther = false;
    bool m_blnTransStarted = false;
    /// The connection opened the transaction the form began: its rollback
    /// takes back what was written since. Off where the connection keeps
    /// no transactions and every write is final at once.
    bool m_blnTransHeld = false;
    bool m_blnConfirmed = false;
    com::Variant m_vntRowOID;
    bool m_blnPanelComposed = false;
    bool m_blnShowButtons = false;
    bool m_blnBusy = false;
    bool m_blnUnloaded = false;
    bool m_blnModeless = false;
    QString m_strContextName;
    std::shared_ptr<clsGridSetting> m_objGridSetting;
    double m_sngMinWidth = 0;
    double m_sngBorderWidth = 0;
    std::shared_ptr<clsConnectionEvents> m_objCnnEvents;
    std::shared_ptr<clsDataSourceEvents> m_objDSEvents;
    std::shared_ptr<void> m_dsListenToken;
    std::shared_ptr<clsCustomizePanel> m_objCustPanel;
    bool m_blnAskingBasePath = false;
    int16_t m_intHourglassFrame = 0;
    QPointer<QWidget> m_objLastFocused;

    // ---- opening rows and the window (frmDataFormEx.cpp, dataFormEx_window.cpp)
    void load();
    void activate();
    void queryUnload(bool &cancel);
    void unload();
    QString longName() const;
    void listenToConnection(const std::shared_ptr<clsDataSource> &ds);
    void beginOwnTransaction();
    void rollbackOwnTransaction();
    void ComposePanel();
    void ConfigureForm(bool showButtons, bool newRow);
    void PlaceForm(double top, double left, double panelHeight);
    void StorePlacement();
    void SetDefaultWidth();
    bool ConfirmAbandon(const QString &text);
    bool AbandonRow(bool &error);
    void ShowAndWait(QWidget *parent, bool modeless, bool wait);
    void CancelPendingRow();
    int groupCount() const;

    // ---- per-table options (dataFormEx_options.cpp)
    void buildMenus();
    void LoadTableOptions(const std::shared_ptr<clsDataSource> &ds);
    void SetReferenceSearchHelpType(const QString &value, bool save);
    void saveOption(const char *key, bool on) const;

    // ---- rows (dataFormEx_rows.cpp)
    void wireRows();
    void cmdOk_Click();
    void cmdApply_Click();
    void cmdCancel_Click();
    void seek(bool down);
    void OnMoveRow(std::shared_ptr<clsDataSource> &ds);
    void OnDataInvalid(std::shared_ptr<clsDataSource> &ds);
    void OnStateChange(bool end);
    void commitOwnTransaction();
    /// The form closed while its confirmation ran: its own transaction ends
    /// as the writing came out (committed when written, else rolled back).
    void endOwnTransactionAfterClosing(const std::shared_ptr<clsConnection> &connection, bool written);
    void SetBusy(bool busy);
    void RefreshFormState();
    void RequestConfirm();
    void RequestCancel();
    void listenToDataSource();
    void stopListening();
    // the connection's query events: the waiting frame
    std::shared_ptr<ConnectionEventsListener> m_queryWatch;
    void OnQuerying(bool &p_blnCancel);
    void OnQueryEnd(bool p_blnCompleted);
    void hourglassTick();

    // ---- the panel's requests and the form functions (dataFormEx_panel.cpp)
    void wirePanelEvents();
    /// The panel's cross-table events forwarded to the form functions.
    void wireBiDimEvents();
    void requestDataForm(std::shared_ptr<clsDataSource> &ds, int32_t action, const QString &keys, com::Variant &oid,
                         bool &managed);
    void requestFieldManager(std::shared_ptr<clsDataSource> &ds, const com::Variant &item, const com::Variant &value,
                             int32_t y, int32_t x, bool readOnly, bool &managed);
    void listenForFunctions();
    void FillFunctionList();
    void cmdExecuteFunction_Click();

    // ---- layout, highlight and keys (dataFormEx_layout.cpp)
    void resize();
    void ArrangeButtonBar(double width);
    void HighlightActiveControl();
    void keyDown(int16_t &keyCode, int16_t shift);
    void helpPage();
    void mnuCancelFormRedim_Click();
    void mnuCancelControlsRedim_Click();
    QString uniqueIndexFields() const;

    // ---- rows inserted over the form (dataFormEx_inserted.cpp)
    /// A row that a form opened over this one inserted and wrote at once,
    /// no transaction being open to take it back.
    struct InsertedRow {
        std::shared_ptr<clsTable> table;
        com::Variant oid;
    };
    /// The form whose panel opened this one for a new row, when it is one.
    QPointer<frmDataFormEx> m_opener;
    std::vector<InsertedRow> m_rowsInsertedOver;
    void noteOpener(QWidget *parent);
    /// After the form's row is written: a new row written at once goes,
    /// with those inserted over it, with the row of the form that opened
    /// this one; the row written names those inserted over it.
    void handOnInsertedRows();
    /// The form's row given up: the rows inserted over it for it are taken
    /// back, as "Tutte le variazioni ... verranno annullate" promises also
    /// where no transaction holds them. One used meanwhile stays.
    void takeBackInsertedRows();

    // ---- related data, tools and the deferred command (dataFormEx_tools.cpp)
    void buildRowTools();
    void buildAdvancedTools();
    void PopupMenuAtButton(ui::MenuItem *menu, QWidget *button);
    void BuildAssociationMenus();
    bool formReadOnly() const;
    void listRelatedRows(const std::shared_ptr<clsDataSource> &rows);
    void queueFunction(const QString &name);
    void RunDeferredFunction();
    void CopyDataFromElement();
    void analyzeQuery();
    void switchTrace();
    void viewTrace();
    void switchHelpEditMode();
    /// The base folder of relative file paths shown and, where allowed, changed.
    void mnuRelativeBaseFilePath_Click();
};

} // namespace kforms
