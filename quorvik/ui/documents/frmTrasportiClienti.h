#pragma once

// The customer delivery note form ("Documento di Trasporto Cliente"): one
// delivery note to a customer (goods delivered, or brought back on a
// return), kept inside the connection's transaction from its creation or
// opening until it is confirmed or cancelled; while a transaction is already
// open (a sale being converted into a note) the form joins it. One instance
// serves the program; the main window reaches it through the entry points
// of DocumentForms.h:
//
//     std::shared_ptr<clsDataSource> notes = ...;   // the main grid's, or null
//     quorvik::frmTrasportiClienti::Add_Trasporto(notes, mainWindow, 2);       // a new note
//     quorvik::frmTrasportiClienti::Edit_Trasporto(mainWindow, notes, false);  // the note `notes` stands on
//
// Split by road as the supply and sales forms are:
//   frmTrasportiClienti.cpp          the design table, the controls, the frame's events and keys
//   frmTrasportiClienti_open.cpp     loading, a new note, a note opened, cancellation, the header's events
//   frmTrasportiClienti_rows.cpp     rows by code, row editing, the discount, the grids
//   frmTrasportiClienti_confirm.cpp  confirmation and the association of open documents
//   frmTrasportiClienti_import.cpp   rows imported from orders, earlier notes and web orders
//   frmTrasportiClienti_free.cpp     free-article rows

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
class DataCombo;
class DataGrid;
class Line;
class ListBox;
class MaskEdBox;
class OptionButton;
class PictureBox;
class TimerControl;
class UpDown;
} // namespace ui
namespace vy {
class ctlVyCommand;
class ctlVyDataPanel;
} // namespace vy

namespace quorvik {

namespace documentform {
struct FreeArticleControls;
}

class frmTrasportiClienti final : public ui::Form {
    Q_OBJECT
public:
    // ---- the entry points of the one instance (loaded on first use)
    /// A new note in the form (operation kinds 0-3 narrow the document types
    /// and causali offered, any other offers all); True when one is open.
    /// `p_objTrasporti` may be null: the form makes its own header data source.
    static bool Add_Trasporto(std::shared_ptr<clsDataSource> &p_objTrasporti, QWidget *p_frmParent,
                              int16_t p_nTipoOperazione);
    /// The note `p_objTrasporti` stands on, opened for editing; with
    /// `p_blnSkipInUseCheck` (a note just made from a sale) without asking
    /// whether it is in use elsewhere.
    static void Edit_Trasporto(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objTrasporti,
                               bool p_blnSkipInUseCheck);
    /// The one instance, made (not loaded) on first use.
    static frmTrasportiClienti &instance();
    /// The instance when one was made, else null (for tests and the shell).
    static frmTrasportiClienti *existing();

    ~frmTrasportiClienti() override;

    /// Rebuilds the rows data sources, rebinds the grids and selects the
    /// row `vntSelectOID` (the last row when it is missing or Empty).
    void Refresh_Articoli(const com::Variant &vntSelectOID = com::Variant::missing());
    /// Brings the form, when it is shown, to the front.
    static void SetFocus();

    /// The header, the rows being entered and the other rows (null without a note).
    std::shared_ptr<clsDataSource> header() const { return m_objTrasporti; }
    std::shared_ptr<clsDataSource> activeRows() const { return m_objDettagli; }
    std::shared_ptr<clsDataSource> otherRows() const { return m_objDettagliAltri; }
    /// Free-rows entry mode.
    bool m_blnLiberoNoMagazzino = false;

    // ---- the commands a person reaches by buttons, menus and keys
    void cmdAutoAdd_Click();
    void cmdConfirm_Click();
    void cmdCancel_Click();
    void cmdEdit_Click();
    void cmdEdit_Quantita_Click();
    void cmdDeleteItem_Click();
    void cmdScontoFormula_Click();
    void cmdCompleteData_Click();
    void cmdAdd_ArticoloLib_Click();
    void Switch_ClassType();
    /// Queues a deferred function on `tmFunc` (a menu entry's import).
    void queueFunction(const QString &name);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    void Form_Resize() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_KeyPress(int16_t &keyAscii) override;

private:
    explicit frmTrasportiClienti(QWidget *owner = nullptr);
    bool loadForUse();
    void findControls();
    void makeMenus();
    void connectControls();
    void connectFreeRows();

    // opening, cancellation and the header (frmTrasportiClienti_open.cpp)
    bool addTrasporto(std::shared_ptr<clsDataSource> p_objTrasporti, QWidget *p_frmParent, int16_t p_nTipoOperazione);
    void editTrasporto(QWidget *p_frmParent, const std::shared_ptr<clsDataSource> &p_objTrasporti,
                       bool p_blnSkipInUseCheck);
    bool requiredTablesPresent();
    bool Cancel_Trasporto();
    void Refresh_Form();
    bool prepareFreeRowControls();
    void Refresh_Destinazione();
    void Refresh_OpzioniDestinazione();
    void listenToHeader(const std::shared_ptr<clsDataSource> &ds);
    void listenToRows(const std::shared_ptr<clsDataSource> &ds);
    void m_objEvents_Trasporti_OnMove(clsDataSource &ds);
    void m_objEvents_Trasporti_OnUpdateField(clsDataSource &ds, const QString &column);
    void m_objEvents_Trasporti_OnUpdateReferenceComplete(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                                          const QString &reference);
    void releaseDocument();
    // the frame (frmTrasportiClienti.cpp)
    void Refresh_Totali(clsDataSource &header);
    void Set_FocusArticolo();
    void Arrange_Form();
    void tmFunc_Timer();
    void tmSignals_Timer();
    void DataPanel_LostFocus();
    void DataPanel_OnChangeFieldsGroup(const QString &group);
    void DataPanel_OnBusyNotification(bool busy);
    bool panelActive() const;
    // rows (frmTrasportiClienti_rows.cpp)
    void addArticle();
    bool selectGridRow();
    void stepQuantity(bool up);
    void txtCode_Articolo_Change();
    void chkRequest_Quantita_Click();
    void txtSconto_LostFocus();
    void dgDettagli_RowColChange();
    void dgDettagli_KeyDown(int &keyCode, int shift);
    void dgSettori_Articles();
    void dgSettori_KeyDown(int &keyCode, int shift);
    /// The rows grid bound again to the rows as they are, without reading them again.
    void bindRowsGrid();
    void mnuGridFldAll_Click();
    void mnuGridFldSequence_Click();
    void mnuGridCancel_Click();
    // confirmation (frmTrasportiClienti_confirm.cpp)
    void askShippingAddress();
    void linkSources(const std::map<QString, std::shared_ptr<clsDataSource>> *sources, const QString &text,
                     const QString &reference);
    void associateOpen(bool returns);
    // imports (frmTrasportiClienti_import.cpp)
    void LoadFrom_Ordine();
    void LoadFrom_Trasporto(bool restitution);
    void LoadFromWeb_Ordine();
    void mnuOnLIneService_Click();
    // free rows (frmTrasportiClienti_free.cpp)
    void cboClassType_Click();
    void Enter_ArticoloLib(int16_t &keyAscii);
    void tmtHelp_ArticoliLib_Timer();
    void lstHelp_ArticoliLib_Click();
    void Refresh_ArticoloLib(const QString &description);
    void Search_ArticoloLib();
    void chkPrzLibFinale_Click();
    documentform::FreeArticleControls freePanel();

    // ---- controls (named as in the design)
    vy::ctlVyDataPanel *DataPanel = nullptr;
    ui::PictureBox *picSel_Destinazione = nullptr;
    ui::OptionButton *optDest_Sede = nullptr, *optDest_Sped = nullptr, *optDest_Altro = nullptr;
    ui::PictureBox *imgStatus = nullptr;
    QLabel *lblStato = nullptr;
    ui::MaskEdBox *txtSconto = nullptr;
    vy::ctlVyCommand *cmdScontoFormula = nullptr, *cmdLoad_Ordine = nullptr;
    ui::CheckBox *chkRequest_Quantita = nullptr;
    vy::ctlVyCommand *cmdEdit_Quantita = nullptr, *cmdEdit = nullptr, *cmdDeleteItem = nullptr;
    ui::UpDown *spinQuantita = nullptr;
    ui::ComboBox *cboClassType = nullptr;
    QLineEdit *txtCode_Articolo = nullptr;
    vy::ctlVyCommand *cmdAutoAdd = nullptr, *cmdGridSetting = nullptr;
    ui::PictureBox *picControls_Lib = nullptr;
    QLineEdit *txtDescrizioneLib = nullptr;
    ui::ComboBox *cmbTipo = nullptr;
    ui::MaskEdBox *mskPrezzoLib = nullptr, *mskQuantitaLib = nullptr;
    ui::CheckBox *chkPrzLibFinale = nullptr;
    ui::DataCombo *cmbIVALib = nullptr, *cmbUMLib = nullptr;
    vy::ctlVyCommand *cmdAdd_ArticoloLib = nullptr;
    ui::ListBox *lstHelp_ArticoliLib = nullptr;
    ui::DataGrid *dgDettagli = nullptr, *dgDettagli1 = nullptr, *dgSettori = nullptr;
    QLabel *lblArticoli1 = nullptr;
    ui::Line *lnGrid = nullptr, *lnGridDiv = nullptr, *lnBottom = nullptr, *lnButtons = nullptr;
    ui::PictureBox *pnlBottom = nullptr;
    vy::ctlVyCommand *cmdConfirm = nullptr, *cmdCancel = nullptr, *cmdCompleteData = nullptr;
    ui::CheckBox *chkPrintDocument = nullptr;
    QLabel *lblImponibile = nullptr, *lblIva = nullptr, *lblTotale = nullptr, *lblTotQnt = nullptr;
    QLabel *lblReso = nullptr, *lblSottoScorta = nullptr, *lblPrinterMsg = nullptr;
    ui::TimerControl *tmFunc = nullptr, *tmSignals = nullptr, *tmtHelp_ArticoliLib = nullptr;
    QMenu *mnuLoadFrom = nullptr, *mnuGridSetting = nullptr;
    QAction *mnuLoadFrom_Ordine = nullptr, *mnuLoadFrom_TrasportoReso = nullptr,
            *mnuLoadFrom_TrasportoRestituzione = nullptr, *mnuLoadFromWeb_Ordine = nullptr,
            *mnuOnLIneService = nullptr;
    QAction *mnuGridFldAll = nullptr, *mnuGridFldSequence = nullptr, *mnuGridCancel = nullptr;

    // ---- the form's state
    std::shared_ptr<clsDataSource> m_objTrasporti;
    std::shared_ptr<clsDataSource> m_objDettagli;
    std::shared_ptr<clsDataSource> m_objDettagliAltri;
    std::shared_ptr<clsDataSource> m_objSettori;
    std::shared_ptr<kforms::clsGridSetting> m_objGridSetting;
    com::Variant m_vntData;
    bool m_blnReso = false;
    /// Source documents imported: key the table's name and the row's OID.
    using SourceDocuments = std::map<QString, std::shared_ptr<clsDataSource>>;
    std::unique_ptr<SourceDocuments> m_colDettagliOrdini;
    std::unique_ptr<SourceDocuments> m_colDettagliResi;
    double m_sngLarghezzaPannello = 0;
    bool m_blnPrimaAttivazione = false;
    com::Variant m_vntCodeBackColor;
    // The events objects the form listens to; the tokens own the handlers,
    // so letting a token go disconnects them.
    std::shared_ptr<clsDataSourceEvents> m_objEvents_Trasporti;
    std::shared_ptr<clsDataSourceEvents> m_objEvents_Dettagli;
    std::shared_ptr<int> m_headerListener;
    std::shared_ptr<int> m_rowsListener;
    bool m_blnInTimer = false;
    bool m_blnArranging = false;
    bool m_loadRefused = false;
    bool m_settingDestination = false;
};

} // namespace quorvik
