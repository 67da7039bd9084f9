#pragma once

// The sales document form ("Operazione Cliente / Vendita"): one sale,
// receipt, invoice or accompanying invoice of a customer at a time, kept
// inside the connection's transaction from its creation or opening until it
// is confirmed or cancelled. One instance serves the whole program; the
// main window reaches it through the three static entry points:
//
//     std::shared_ptr<clsDataSource> sales = ...;       // the main grid's, or null
//     quorvik::frmVendite::Add_Vendita(sales, mainWindow, 0);   // a new sale
//     quorvik::frmVendite::Edit_Vendita(mainWindow, sales);     // the sale it stands on
//
// The first document form, and the template of the others (delivery notes,
// supplies, orders). To write the next one, copy this header and split its
// code by the same topics, each file holding one road of the form:
//   frmVendite.cpp          the design table, the controls, the connections
//   frmVendite_open.cpp     loading, a new document, a document opened, the
//                           self-start on the first activation
//   frmVendite_header.cpp   the header bound to the panel, the document type
//   frmVendite_events.cpp   the data sources' events, totals, timers, layout
//   frmVendite_rows.cpp     rows by code, the rows data sources rebuilt
//   frmVendite_editing.cpp  quantity, discount, note and delete of a row; keys
//   frmVendite_confirm.cpp  confirmation, the cash register's amounts
//   frmVendite_payment.cpp  the payment row brought in line with the document
//   frmVendite_cancel.cpp   cancellation and closing
// and keep the layout arithmetic a pure function (SalesFormLayout.h) tested
// without widgets. The document's state is a handful of members named as the
// form's design names them; each road reads and writes only those.
//
// Errors of a user action reach the common error box
// (modZentoFormUtility::ShowError); nothing is thrown out of a handler.

#include "quorvik/ui/documents/NewDocumentTransaction.h"
#include "quorvik/ui/documents/DocumentAsBefore.h"

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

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
class CommandButton;
template <class T>
class ControlArray;
class DataCombo;
class DataGrid;
class Frame;
class Line;
class ListBox;
class MaskEdBox;
class MultiLineTextBox;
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

namespace modGlobal {
class OpenQuantitiesTaken;
}

namespace documentform {
class ConfirmationStart;
struct ArticleRowOutcome;
struct FreeArticleControls;
}

class frmVendite final : public ui::Form {
    Q_OBJECT
public:
    // ---- the entry points of the one instance (loaded on first use)
    /// A new document in the form (kinds: the TipoOperazione values 0-3);
    /// True when one is open. `p_objVendite` may be null: the form makes its
    /// own header data source.
    static bool Add_Vendita(std::shared_ptr<clsDataSource> &p_objVendite, QWidget *p_frmParent,
                            int16_t p_nTipoOperazione);
    /// A new document of kind 2, an accompanying invoice when asked.
    static void ActivateAdd(std::shared_ptr<clsDataSource> &p_objVendite, QWidget *p_frmParent,
                            bool p_blnAccompagnatoria);
    /// The document `p_objVendite` stands on, opened for editing.
    static void Edit_Vendita(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objVendite);
    /// The one instance, made (not loaded) on first use.
    static frmVendite &instance();
    /// The instance when one was made, else null (for tests and the shell).
    static frmVendite *existing();

    ~frmVendite() override;

    /// Rebuilds the rows data sources, rebinds the grids and selects the
    /// row `vntSelectOID` (the last row when it is missing or Empty).
    void Refresh_Articoli(const com::Variant &vntSelectOID = com::Variant::missing());

    /// Free-article mode: free rows are entered instead of warehouse rows.
    bool m_blnLiberoNoMagazzino() const { return m_liberoNoMagazzino; }
    void setm_blnLiberoNoMagazzino(bool value) { m_liberoNoMagazzino = value; }

    /// The header, the active rows and the other rows (null without a document).
    std::shared_ptr<clsDataSource> header() const { return m_objVendite; }
    std::shared_ptr<clsDataSource> activeRows() const { return m_objDettagliVendite; }
    std::shared_ptr<clsDataSource> otherRows() const { return m_objDettagliVenditeAltri; }
    bool isAccompanying() const { return m_blnAccompagnatoria; }

    // ---- the commands a person reaches by buttons and keys
    void cmdAutoAdd_Click();
    void cmdConfirm_Click();
    void cmdCancel_Click();
    void cmdEdit_Quantita_Click();
    void cmdEdit_Click();
    void cmdDeleteItem_Click();
    void cmdScontoFormula_Click();
    void cmdAddRiferimento_Click();
    void cmdEdit_Note_Click();
    void chkEnable_Accompagnatoria_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    void Form_Resize() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_KeyPress(int16_t &keyAscii) override;

private:
    explicit frmVendite(QWidget *owner = nullptr);
    /// Loads the form for an entry point; false when loading was refused.
    bool loadForUse();
    void findControls();
    void connectControls();

    // opening (frmVendite_open.cpp)
    bool addVendita(std::shared_ptr<clsDataSource> p_objVendite, QWidget *p_frmParent, int16_t p_nTipoOperazione);
    /// The sale after the one just confirmed or cancelled, in the same
    /// window: its type list stands on `previousType`, the type a till
    /// selling one kind of document after another takes again with Enter.
    bool addNextVendita(std::shared_ptr<clsDataSource> kept, const com::Variant &previousType);
    void editVendita(QWidget *p_frmParent, const std::shared_ptr<clsDataSource> &p_objVendite);
    void Load_Impostazioni();
    bool requiredTablesPresent();
    // header (frmVendite_header.cpp)
    void Refresh_Form();
    void Refresh_TipoDocumento();
    void prepareFreeArticleControls();
    void DataPanel_LostFocus();
    void DataPanel_OnChangeFieldsGroup(const QString &group);
    void DataPanel_OnDataStateChange();
    // destination and print flags (frmVendite_destination.cpp)
    void Refresh_OpzioniDestinazione();
    void Refresh_Destinazione();
    void optDest_Click();
    void chkPrint_Ricevute_Click();
    void cmdCompleteData_Click();
    void mnuToolsEnvoiceSubjFromQRCode_Click();
    // the tools menu and the on-line service (frmVendite_tools.cpp)
    void buildToolsMenu();
    void mnuToolsEdit_Click();
    void mnuToolsRecalcTotals_Click();
    void mnuToolsEnvoiceXMLPreview_Click();
    void mnuToolsEnvoiceXMLFolder_Click();
    void mnuOnLIneService_Click();
    // events, totals, timers, layout (frmVendite_events.cpp)
    void listenToHeader(const std::shared_ptr<clsDataSource> &ds);
    void listenToRows(const std::shared_ptr<clsDataSource> &ds);
    void m_objEvents_Vendite_OnMove(clsDataSource &ds);
    void m_objEvents_Vendite_OnUpdateField(clsDataSource &ds, const QString &column);
    void m_objEvents_Vendite_OnUpdateReferenceComplete(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                                       const QString &reference);
    void m_objEvents_DettagliVendite_OnExAfterUpdateRow(clsDataSource &ds);
    void m_objEvents_DettagliVendite_OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                                       const QString &reference);
    void m_objEvents_DettagliVendite_OnRefreshRecordset(clsDataSource &ds);
    void Refresh_Totali(clsDataSource &header);
    void setReso(clsDataSource &reason);
    void Arrange_Form();
    void queueFunction(const QString &name);
    void tmFunc_Timer();
    void tmRefresh_Timer();
    void tmSignals_Timer();
    void imgStatus_Click();
    // grids (frmVendite_grids.cpp)
    void dgDettagli_RowColChange();
    void dgDettagli_ColResize(int column);
    void dgDettagli_HeadClick(int column);
    void dgDettagli_KeyDown(int &keyCode, int shift);
    void dgSettori_Articles();
    void dgSettori_KeyDown(int &keyCode, int shift);
    void mnuGridFldAll_Click();
    void mnuGridFldSequence_Click();
    void mnuGridCancel_Click();
    // rows by code (frmVendite_rows.cpp)
    void addArticle();
    std::shared_ptr<clsDataSource> &articles();
    void txtCode_Articolo_Change();
    void txtCode_Articolo_GotFocus();
    void txtCode_Articolo_LostFocus();
    void chkRequest_Quantita_Click();
    void Set_FocusArticolo();
    /// Holds the paint of the rows' views back when they were painted less
    /// than a tenth of a second ago; lets pending window events run.
    void holdRowsPaint();
    /// Holds (or lets go) the paint of what each row changes: the rows
    /// grids, the row's panel and the totals; holds nest.
    void holdRowViewsPaint(bool hold);
    void letPendingEventsRun();
    /// Refresh_Articoli; with `freeRowsAsRead` the other rows (the free
    /// ones, empty and hidden) are kept as they were read.
    void refreshRows(const com::Variant &vntSelectOID, bool freeRowsAsRead);
    /// After a code's add: reads again only the rows the add touched when
    /// the rows stand as last read; false when they must all be read again.
    bool readTouchedRows(const documentform::ArticleRowOutcome &added, int rowsBefore);
    /// The end of every reading of the rows: the current row, the grid on
    /// it, the touch panel, pending events, the focus.
    void showRowsAt(const com::Variant &vntSelectOID);
    /// The rows are as read (by the last full read and the partial reads
    /// since) while nothing else was written, here or by another connection.
    bool rowsStandAsRead() const;
    /// After a code's add: the warnings told before it, but those of
    /// `touchedRows`, stand for the rows as they are now.
    void carryRowWarnings(const std::vector<QString> &touchedRows);
    void noteRowsRead();
    // touch panel (frmVendite_touch.cpp)
    void buildTouchPanel();
    /// The keys of the current level; `fromAbove` and `fromBelow` tell the
    /// automatic level skips how the level was reached.
    void Refresh_Touch(bool &fromAbove, bool &fromBelow);
    void refreshTouch();
    void Arrange_Touch();
    /// The rows of the current level (the chosen row of the level above found first).
    std::shared_ptr<clsDataSource> touchRows();
    void cmdTouchKeys_Click(int index);
    void cmdTouchReturn_Click();
    void cmdTouchPrev_Click();
    void cmdTouchNext_Click();
    void cmdTouchLarge_Click();
    void mnuEnableTouchFunctions_Click();
    // free articles (frmVendite_free.cpp)
    void cboClassType_Click();
    void Toggle_ClassType();
    void KeyEnter_ArticoloLib(int16_t &keyAscii);
    void cmdAdd_ArticoloLib_Click();
    void tmtHelp_ArticoliLib_Timer();
    void lstHelp_ArticoliLib_Click();
    void Refresh_ArticoloLib(const QString &description);
    void Search_ArticoloLib();
    // imports (frmVendite_imports.cpp, frmVendite_importNotes.cpp, frmVendite_importWeb.cpp)
    struct DocumentImport;
    void LoadFrom_Ordine();
    void LoadFrom_Vendita();
    void importDocument(const DocumentImport &how);
    bool takeDocument(clsDataSource &list, const com::Variant &chosen, const DocumentImport &how);
    void LoadFrom_Trasporto(bool p_blnAll);
    void LoadTo_Trasporto();
    void LoadFromWeb_Ordine();
    void takeDeliveryNote(clsDataSource &notes, bool all, bool &ownFailurePath);
    void Add_RigaTrasporto(clsDataSource &p_objRiga, clsDataSource &p_objDettagli, const QString &p_strRiferimento,
                           bool p_blnLibero);
    /// Runs `pass` on the row kind shown, then (with free rows in use) on
    /// the other, ending on the kind it started on; false when a pass was
    /// abandoned (the form then stays on that pass's kind).
    bool runRowKindPasses(const std::function<bool()> &pass);
    void takeDefaultVat(clsDataSource &source);
    /// The source's charges (and, but for a sale, its advance) offered;
    /// `taken` runs when one is accepted.
    void takeChargesAndAdvance(clsDataSource &source, bool fromSale, const std::function<void()> &taken = {});
    /// Keeps the source for the confirmation to link, the first import of
    /// it with what it took from an order's rows (`taken`, none for a note).
    void recordSourceDocument(clsDataSource &source, const modGlobal::OpenQuantitiesTaken *taken = nullptr);
    int32_t pickSourceRows(std::shared_ptr<clsDataSource> &rows, const QString &title, std::vector<com::Variant> &chosen);
    /// Takes the rows the row picker's answer names, with the progress and
    /// its stop; false when the answer abandoned the import.
    bool walkSourceRows(clsDataSource &rows, int32_t answer, const std::vector<com::Variant> &chosen,
                        const std::function<void()> &take);
    documentform::FreeArticleControls freePanel();
    // defaults and options (frmVendite_options.cpp)
    void buildOptionsMenu(const std::function<QAction *(const char *, const QString &, bool)> &item);
    void cmdOptions_Click();
    void setDefault(int which);
    void resetDefault(int which);
    void toggleOption(QAction *entry);
    // editing (frmVendite_editing.cpp)
    bool selectGridRow();
    void stepQuantity(bool up);
    void txtSconto_LostFocus();
    bool keyTable1(int16_t &keyCode, int16_t shift);
    void keyTable2(int16_t &keyCode, int16_t shift);
    // confirmation (frmVendite_confirm.cpp, frmVendite_payment.cpp)
    bool checkRegisterAmounts();
    /// Whether the sale's other destination becomes the customer's shipping address (asked).
    bool askShippingAddress();
    void writeShippingAddress();
    bool Update_Pagamento();
    void Update_DocumentiOrigine();
    void Associa_DocumentiInevasi(const QString &tableName);
    /// A confirmation failed, the error told: the buttons usable again and
    /// the sale as the archive holds it (`start` as the confirmation began;
    /// none once the archive took it): read again where the engine undid
    /// its transaction, or let go and the form unloaded where the archive
    /// no longer holds it.
    void confirmationFailed(const com::ComError &e, const documentform::ConfirmationStart *start);
    // cancellation (frmVendite_cancel.cpp)
    bool Cancel_Vendita();
    /// The controls bound to the header (its panel, the note) let it go, so
    /// that nothing later writes into a document the form no longer holds.
    void releaseHeaderControls();

    // ---- controls (named as in the design)
    vy::ctlVyDataPanel *DataPanel = nullptr;
    ui::PictureBox *picSel_Destinazione = nullptr;
    ui::OptionButton *optDest_Sede = nullptr, *optDest_Sped = nullptr, *optDest_Altro = nullptr;
    ui::CheckBox *chkEnable_Accompagnatoria = nullptr;
    ui::PictureBox *imgStatus = nullptr;
    ui::MultiLineTextBox *txtNote = nullptr;
    vy::ctlVyCommand *cmdEdit_Note = nullptr, *cmdAddRiferimento = nullptr;
    QLineEdit *txtCode_Articolo = nullptr;
    vy::ctlVyCommand *cmdAutoAdd = nullptr;
    ui::CheckBox *chkRequest_Quantita = nullptr;
    ui::MaskEdBox *txtSconto = nullptr;
    vy::ctlVyCommand *cmdScontoFormula = nullptr, *cmdEdit_Quantita = nullptr, *cmdEdit = nullptr,
                     *cmdDeleteItem = nullptr, *cmdOptions = nullptr, *cmdLoadFrom = nullptr;
    ui::UpDown *spinQuantita = nullptr;
    ui::ComboBox *cboClassType = nullptr;
    ui::PictureBox *picControls_Lib = nullptr;
    QLineEdit *txtDescrizioneLib = nullptr;
    ui::ListBox *lstHelp_ArticoliLib = nullptr;
    ui::ComboBox *cmbTipo = nullptr;
    ui::MaskEdBox *mskPrezzoLib = nullptr, *mskQuantitaLib = nullptr;
    ui::CheckBox *chkPrzLibFinale = nullptr;
    ui::DataCombo *cmbIVALib = nullptr, *cmbUMLib = nullptr;
    vy::ctlVyCommand *cmdAdd_ArticoloLib = nullptr;
    ui::DataGrid *dgDettagli = nullptr, *dgDettagli1 = nullptr, *dgSettori = nullptr;
    QLabel *lblArticoli1 = nullptr;
    vy::ctlVyCommand *cmdGridSetting = nullptr;
    ui::Line *lnGrid = nullptr, *lnGridDiv = nullptr, *lnBottom = nullptr, *lnButtons = nullptr;
    ui::PictureBox *pnlTouch = nullptr, *pnlBottom = nullptr;
    vy::ctlVyCommand *cmdConfirm = nullptr, *cmdCancel = nullptr, *cmdCompleteData = nullptr;
    ui::CheckBox *chkPrint_Ricevute = nullptr, *chkFiscalRecord = nullptr;
    QLabel *lblImponibile = nullptr, *lblIva = nullptr, *lblTotale = nullptr, *lblTotQnt = nullptr;
    QLabel *lblScontoElevato = nullptr, *lblReso = nullptr, *lblSottoScorta = nullptr, *lblPrinterMsg = nullptr;
    ui::TimerControl *tmFunc = nullptr, *tmRefresh = nullptr, *tmSignals = nullptr, *tmtHelp_ArticoliLib = nullptr;
    QMenu *mnuOptions = nullptr, *mnuLoadFrom = nullptr, *mnuGridSetting = nullptr, *mnuTools = nullptr;
    QAction *mnuSetDefault_ScontrinoManuale = nullptr, *mnuShowMessage_Scontrino = nullptr,
            *mnuSetDefault_NuovaVendita = nullptr, *mnuEnableTouchFunctions = nullptr, *mnuGridFldSequence = nullptr, *mnuGridFldAll = nullptr, *mnuGridCancel = nullptr,
            *mnuLoadFrom_Trasporto = nullptr, *mnuLoadFrom_Ordine = nullptr, *mnuLoadFromWeb_Ordine = nullptr,
            *mnuLoadFrom_Vendita = nullptr, *mnuLoadFromAll_Trasporto = nullptr, *mnuLoadTo_Trasporto = nullptr,
            *mnuOnLIneService = nullptr;
    /// The options menu's set and reset entries of the four defaults.
    QAction *mnuSetDefault[4] = {}, *mnuResetDefault[4] = {};

    // ---- the form's state
    bool m_liberoNoMagazzino = false;
    std::shared_ptr<clsDataSource> m_objVendite;
    std::shared_ptr<clsDataSource> m_objDettagliVendite;
    std::shared_ptr<clsDataSource> m_objDettagliVenditeAltri;
    std::shared_ptr<clsDataSource> m_objPagamentiCliente;
    std::shared_ptr<clsDataSource> m_objArticoli;
    std::shared_ptr<clsDataSource> m_objSettori;
    std::shared_ptr<kforms::clsGridSetting> m_objGridSetting;
    com::Variant m_vntDataDocumento;
    /// The type the next sale's list stands on; Empty: the usual type.
    com::Variant m_vntTipoSuccessivo;
    bool m_blnAccompagnatoria = false;
    bool m_blnReso = false;
    /// Source documents imported: key the table's name and the row's OID.
    using SourceDocuments = std::map<QString, std::shared_ptr<clsDataSource>>;
    std::unique_ptr<SourceDocuments> m_colDocumentiOrigine;
    /// A confirmed sale's rows, payment and header as it was opened, to put back when the edit is given up.
    documentform::DocumentAsBefore m_before;
    double m_sngDataPanelWidth = 0;
    bool m_blnFirstActivate = false;
    com::Variant m_vntCodeBackColor;
    int16_t m_intTouchLevel = 0;
    QString m_strTouchKey;
    bool m_blnTouchLarge = false;
    int32_t m_lngTouchFirst = 0;
    int16_t m_intTouchPageSize = 0;
    std::shared_ptr<clsDataSource> m_objReparti;
    ui::ControlArray<ui::CommandButton> *cmdTouchKeys = nullptr;
    ui::CommandButton *cmdTouchPrev = nullptr, *cmdTouchLarge = nullptr, *cmdTouchReturn = nullptr,
                      *cmdTouchNext = nullptr;
    // The events objects the form listens to; the tokens own the handlers,
    // so letting a token go disconnects them.
    std::shared_ptr<clsDataSourceEvents> m_objEvents_Vendite;
    std::shared_ptr<clsDataSourceEvents> m_objEvents_DettagliVendite;
    std::shared_ptr<int> m_headerListener;
    std::shared_ptr<int> m_rowsListener;
    /// When the rows grids were last let paint.
    std::chrono::steady_clock::time_point m_rowsPaintedAt{};
    bool m_rowsPaintHeld = false;
    /// The connection's write generation and the mark of the others'
    /// commits when the rows were last read (0: they must be read whole).
    uint64_t m_rowsReadAtWrite = 0;
    std::optional<uint64_t> m_rowsReadAtOthers;
    int m_rowViewsPaintHolds = 0;
    /// The warnings a row of the grid lit (return, high discount, low
    /// stock), each row's as its values and its article's stood when the
    /// connection had written `at` and the others' commits stood at their
    /// mark: only a write moves them, so each row's stand while none comes.
    struct RowWarnings {
        bool reso = false, highDiscount = false, lowStock = false;
        QString highDiscountTip;
    };
    struct RowWarningsMemo {
        const clsDataSource *rows = nullptr;
        uint64_t at = 0, others = 0;
        bool free = false;
        std::map<QString, RowWarnings> byRow;
        bool standsFor(const RowWarningsMemo &other) const
        {
            return rows == other.rows && at == other.at && others == other.others && free == other.free;
        }
    };
    /// The memo as it stands for the rows now: no memo for rows a write of
    /// another connection may have changed unseen, or for a row being edited.
    std::optional<RowWarningsMemo> rowWarningsStamp() const;
    RowWarningsMemo m_rowWarnings;
    /// The memo kept across a code's add, for the rows it does not touch.
    std::optional<RowWarningsMemo> m_rowWarningsBeforeAdd;
    /// The deferred-function timer's re-entry guard.
    bool m_blnInTimer = false;
    /// Loading found a table without the rows a document needs.
    bool m_loadRefused = false;
    /// The destination options are being set from the header.
    bool m_settingDestination = false;
    /// A new sale's first values are being set: its rows are read once it
    /// is stored.
    bool m_newSaleValues = false;
    /// The transaction a new sale is taken in.
    documentform::NewDocumentTransaction m_transaction;
};

} // namespace quorvik
