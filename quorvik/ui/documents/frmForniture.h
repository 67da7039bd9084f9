#pragma once

// The supply form ("Operazione Fornitore / Acquisto"): one supply (a stock
// load from a supplier, or a return to it) with its supplier payment, kept
// inside the connection's transaction from its creation or opening until it
// is confirmed or cancelled. One instance serves the program; the main
// window reaches it through the two static entry points:
//
//     std::shared_ptr<clsDataSource> supplies = ...;   // the main grid's, or null
//     quorvik::frmForniture::Add_Fornitura(supplies, mainWindow, 0);          // a new supply
//     quorvik::frmForniture::Edit_Fornitura(mainWindow, supplies, false, false);
//
// The first of the purchasing forms (supply, supplier order, supplier
// delivery note), which share one frame: the header panel, the rows grid and
// the grid of rows of the other kind, entry by code, the sectors grid, the
// totals and the two buttons. It copies the sales form's split by road:
//   frmForniture.cpp          the design table, the controls, the frame's events
//   frmForniture_open.cpp     a new supply, a supply opened, the header bound
//   frmForniture_rows.cpp     rows by code, the rows data sources rebuilt
//   frmForniture_confirm.cpp  confirmation, the payment, cancellation
// The grids' layout is the sales form's pure function (SalesFormLayout.h):
// the frames lay their grids out alike.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class clsDataSource;
class clsDataSourceEvents;

namespace kforms {
class clsGridSetting;
}
namespace ui {
class CheckBox;
class ComboBox;
class DataGrid;
class Line;
class OptionButton;
class PictureBox;
class TimerControl;
class UpDown;
} // namespace ui
namespace vy {
class ctlVyCommand;
class ctlVyDataPanel;
class ctlVyDataPnlManager;
} // namespace vy

namespace quorvik {

class frmForniture final : public ui::Form {
    Q_OBJECT
public:
    // ---- the entry points of the one instance (loaded on first use)
    /// A new supply in the form (operation kinds 0-3 narrow the document
    /// types and causali offered); True when one is open. `p_objForniture`
    /// may be null: the form makes its own header data source.
    static bool Add_Fornitura(std::shared_ptr<clsDataSource> &p_objForniture, QWidget *p_frmParent,
                              int16_t p_nTipoOperazione);
    /// The supply `p_objFornitura` stands on, opened for editing; with
    /// `p_blnWaitExit` the call returns once the form has unloaded.
    static void Edit_Fornitura(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objFornitura,
                               bool p_blnForAdding, bool p_blnWaitExit);
    /// The one instance, made (not loaded) on first use.
    static frmForniture &instance();
    /// The instance when one was made, else null (for tests and the shell).
    static frmForniture *existing();

    ~frmForniture() override;

    /// Rebuilds the rows data sources, rebinds the grids and selects the
    /// row `vntSelectOID` (the last row when it is missing or Empty).
    void Refresh_Articoli(const com::Variant &vntSelectOID = com::Variant::missing());

    /// The header, the active rows and the other rows (null without a supply).
    std::shared_ptr<clsDataSource> header() const { return m_objForniture; }
    std::shared_ptr<clsDataSource> activeRows() const { return m_objDettagli; }
    std::shared_ptr<clsDataSource> otherRows() const { return m_objDettagli1; }

    // ---- the commands a person reaches by buttons and keys
    void cmdAutoAdd_Click();
    void cmdConfirm_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    void Form_Resize() override;

private:
    explicit frmForniture(QWidget *owner = nullptr);
    bool loadForUse();
    void findControls();
    void connectControls();

    // opening and the header (frmForniture_open.cpp)
    bool addFornitura(std::shared_ptr<clsDataSource> p_objForniture, QWidget *p_frmParent, int16_t p_nTipoOperazione);
    void editFornitura(QWidget *p_frmParent, const std::shared_ptr<clsDataSource> &p_objFornitura, bool p_blnForAdding,
                       bool p_blnWaitExit);
    bool requiredTablesPresent();
    void Refresh_Form();
    void listenToHeader(const std::shared_ptr<clsDataSource> &ds);
    void listenToRows(const std::shared_ptr<clsDataSource> &ds);
    void m_objEvents_Forniture_OnMove(clsDataSource &ds);
    void m_objEvents_Forniture_OnUpdateReference(std::shared_ptr<clsDataSource> &referenced, const QString &reference);
    void m_objEvents_Forniture_OnUpdateField(clsDataSource &ds, const QString &column);
    // the frame (frmForniture.cpp)
    void Refresh_Totali(clsDataSource &header);
    void Set_FocusArticolo();
    void Arrange_Form();
    void queueFunction(const QString &name);
    void tmFunc_Timer();
    void DataPanel_LostFocus();
    void DataPanel_OnChangeFieldsGroup(const QString &group);
    void DataPanel_OnBusyNotification(bool busy);
    void DataPanel_OnDataStateChange(const std::shared_ptr<clsDataSource> &ds);
    bool panelActive() const;
    void cmdCompleteData_Click();
    void mnuToolsEnvoiceSubjFromQRCode_Click();
    // rows by code (frmForniture_rows.cpp)
    void addArticle();
    void txtCode_Articolo_Change();
    void chkRequest_Quantita_Click();
    // confirmation and cancellation (frmForniture_confirm.cpp)
    bool Update_Pagamento();
    void associateSources();
    void associateFurther(const QString &table);
    bool Cancel_Fornitura();

    // ---- controls (named as in the design)
    vy::ctlVyDataPanel *DataPanel = nullptr;
    vy::ctlVyDataPnlManager *ctlVyDataPnlManager1 = nullptr;
    ui::PictureBox *picSel_Destinazione = nullptr;
    vy::ctlVyCommand *cmdImport = nullptr, *cmdLoadFrom = nullptr;
    ui::CheckBox *chkSoloArticoliFornitore = nullptr, *chkFind_Aggiuntivo = nullptr, *chkRequest_Quantita = nullptr;
    vy::ctlVyCommand *cmdEdit_Quantita = nullptr, *cmdEdit = nullptr, *cmdDeleteItem = nullptr;
    ui::UpDown *spinQuantita = nullptr;
    ui::ComboBox *cboClassType = nullptr;
    QLabel *Label10 = nullptr;
    QLineEdit *txtCode_Articolo = nullptr;
    vy::ctlVyCommand *cmdAutoAdd = nullptr, *cmdGridSetting = nullptr;
    ui::DataGrid *dgDettagli = nullptr, *dgDettagli1 = nullptr, *dgSettori = nullptr;
    QLabel *lblArticoli1 = nullptr;
    ui::Line *lnGrid = nullptr, *lnGridDiv = nullptr, *lnBottom = nullptr, *lnButtons = nullptr;
    ui::PictureBox *pnlBottom = nullptr;
    vy::ctlVyCommand *cmdConfirm = nullptr, *cmdCancel = nullptr, *cmdCompleteData = nullptr;
    ui::CheckBox *chkPrintDocument = nullptr;
    QLabel *lblImponibile = nullptr, *lblIva = nullptr, *lblTotale = nullptr, *lblTotQnt = nullptr;
    QLabel *lblReso = nullptr, *lblSottoScorta = nullptr;
    ui::TimerControl *tmFunc = nullptr;
    QMenu *mnuTools = nullptr, *mnuToolsEEnvoice = nullptr;
    QAction *mnuToolsEnvoiceSubjFromQRCode = nullptr;

    // ---- the form's state
    bool m_blnLiberoNoMagazzino = false;
    std::shared_ptr<clsDataSource> m_objForniture;
    std::shared_ptr<clsDataSource> m_objDettagli;
    std::shared_ptr<clsDataSource> m_objDettagli1;
    std::shared_ptr<clsDataSource> m_objSettori;
    std::shared_ptr<kforms::clsGridSetting> m_objGridSetting;
    /// Source documents imported: key the table's name and the row's OID.
    using SourceDocuments = std::map<QString, std::shared_ptr<clsDataSource>>;
    std::unique_ptr<SourceDocuments> m_colDocumentiImportati;
    bool m_blnReso = false;
    bool m_blnExited = true;
    bool m_blnWaitExit = false;
    bool m_blnFirstActivate = false;
    double m_sngDataPanelWidth = 0;
    com::Variant m_vntCodeBackColor;
    // The events objects the form listens to; the tokens own the handlers,
    // so letting a token go disconnects them.
    std::shared_ptr<clsDataSourceEvents> m_objEvents_Forniture;
    std::shared_ptr<clsDataSourceEvents> m_objEvents_Dettagli;
    std::shared_ptr<int> m_headerListener;
    std::shared_ptr<int> m_rowsListener;
    bool m_blnInTimer = false;
    bool m_loadRefused = false;
};

} // namespace quorvik
