#pragma once

// The frame the purchasing document forms (supply, supplier order, supplier
// delivery note) are built on: the header panel, the rows grid and the grid
// of rows of the other kind, entry by code, the sectors grid, the totals,
// the two buttons and the deferred-command timer. A form derives from it,
// builds its own design table with the frame's control names, gives its
// differences as a DocumentFormTraits and fills in the hooks:
//
//     class frmOrdiniFornitori final : public DocumentFormBase {
//         frmOrdiniFornitori() : DocumentFormBase(kTraits)
//         {
//             ui::buildForm(this, kForm, kControls);   // the frame's names
//             bindFrame();                             // finds and connects them
//             addFunction(QStringLiteral("Carica_Ordini"), [this] { ... });
//         }
//         bool newDocument() override;                 // the first activation's self-start
//         bool cancelDocument() override;              // Cancel_Ordine
//         void Refresh_Form() override;  void Refresh_Articoli(const com::Variant &) override;
//         void cmdConfirm_Click() override;  void cmdCancel_Click() override;
//     };
//
// The entry points call loadForUse(), then open the document in
// m_objDocumento (the form's header data source under its own name) and
// show the form. What the frame does itself: Form_Load (the switches, the
// required tables, placement, sectors, grid settings), the first
// activation, the close box refused on a half-done document, Form_Unload
// (the form's cancellation, placement, grid settings), the layout at each
// resize, the header panel's events, the totals and the focus back to the
// article entry.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class clsDataSource;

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

namespace documentform {
class ConfirmationStart;
struct ArticleRowEntry;
struct ArticleRowOutcome;
struct FreeArticleControls;
struct FreeArticleEntry;
}
namespace deliverynote {
enum class QuickCommand;
struct KeyState;
} // namespace deliverynote

/// What one form of the frame does differently from the others.
struct DocumentFormTraits {
    /// A table the form cannot work without, and the message when it is empty.
    struct RequiredTable {
        QString table;
        QString message;
        int icon;   // ui::vbCritical or ui::vbExclamation
    };
    /// The per-user settings section ("ChiediQuantità" and the defaults).
    QString settingsSection;
    /// The section of the grid-settings file holding the rows grids' columns.
    QString gridSettingsSection;
    /// The header panel's group beside which the destination options show.
    QString destinationGroup;
    /// Tested in this order when the form loads.
    std::vector<RequiredTable> requiredTables;
    /// The panel's data state change brings the focus back to the article
    /// entry, and the busy notification's focus return lets pending window
    /// messages through (the supply form).
    bool followsPanelDataState = false;
    /// The free rows' table and the rows' quantity column.
    QString freeRowsTable;
    QString quantityColumn;
    /// A free article's purchase price of 0 leaves the price box empty.
    bool freePriceEmptyWhenZero = false;
    // ---- the keys (F9 opens the import menu; F10 deletes only outside the
    // header panel; Home empties the code field) and the rows grid (keys it
    // does not use go to the form's key handler)
    bool answersF9 = true;
    bool deletesOutsidePanelOnly = false;
    bool homeEmptiesCode = false;
    bool rowsGridPassesKeys = false;
    // ---- what a sales-side form (the customer delivery note) does otherwise
    /// The free rows' price column (a free article's and a free row's).
    QString freePriceColumn = QStringLiteral("PrezzoAcquisto");
    /// Enter in the free-article panel first takes the description chosen
    /// in the help list, when it shows.
    bool enterTakesHelpChoice = true;
    /// The form's own key table: when set, it names the command of each key
    /// instead of the purchasing forms' keys above.
    std::optional<deliverynote::QuickCommand> (*keyTable)(int16_t keyCode, int16_t shift,
                                                          const deliverynote::KeyState &state) = nullptr;
};

class DocumentFormBase : public ui::Form {
    Q_OBJECT
public:
    ~DocumentFormBase() override;

    /// Free-article mode: free rows are entered instead of warehouse rows.
    bool m_blnLiberoNoMagazzino() const { return m_liberoNoMagazzino; }

    /// The header, the active rows and the other rows (null without a document).
    std::shared_ptr<clsDataSource> header() const { return m_objDocumento; }
    std::shared_ptr<clsDataSource> activeRows() const { return m_objDettagli; }
    std::shared_ptr<clsDataSource> otherRows() const { return m_objDettagli1; }

    /// Rebuilds the rows data sources, rebinds the grids and selects the
    /// row `vntSelectOID` (the last row when it is missing or Empty).
    virtual void Refresh_Articoli(const com::Variant &vntSelectOID = com::Variant::missing()) = 0;
    virtual void cmdConfirm_Click() = 0;
    virtual void cmdCancel_Click() = 0;
    virtual void cmdAutoAdd_Click() = 0;
    virtual void cmdEdit_Quantita_Click() = 0;
    virtual void cmdEdit_Click() = 0;
    virtual void cmdDeleteItem_Click() = 0;

    // ---- free rows (the free-article panel and its description help)
    /// Flips between warehouse and free rows (while the selector is shown).
    void Toggle_ClassType();
    /// Adds the free row the panel describes.
    void cmdAdd_ArticoloLib_Click();
    /// Fills the panel from the free article of `description`.
    void Refresh_ArticoloLib(const QString &description);
    /// The full search list of the free articles.
    void Search_ArticoloLib();

protected:
    DocumentFormBase(const DocumentFormTraits &traits, QWidget *owner = nullptr);

    /// Finds the frame's controls by their design names and connects the
    /// frame's events; a form calls it once its design is built.
    void bindFrame();
    /// Loads the form for an entry point; false when loading was refused.
    bool loadForUse();
    /// The document printed through its report profile, `busyLabel` shown
    /// meanwhile, when the print box is ticked; a print that did not run
    /// says how to print it again.
    void printDocument(QLabel *busyLabel = nullptr);

    // ---- what each form does in its own way
    /// The new document of a form shown without an entry point.
    virtual bool newDocument() = 0;
    /// Ends a document still open (the form is unloading); false keeps the form.
    virtual bool cancelDocument() = 0;
    /// Prepares the header-dependent controls for the document in the form.
    virtual void Refresh_Form() = 0;
    /// After the frame has loaded, and after it has unloaded.
    virtual void documentFormLoaded() {}
    virtual void documentFormUnloaded() {}

    // ---- the frame's events
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    void Form_Resize() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_KeyPress(int16_t &keyAscii) override;

    // ---- what the keys and grids reach in each form's own way
    virtual void cmdLoadFrom_Click() = 0;
    /// The on-line service on the rows (Alt+W).
    virtual void mnuOnLIneService_Click();
    /// "+" and "-" on the selected row; true when the character is used.
    virtual bool stepQuantity(bool up) = 0;
    /// The selected grid row made the rows' current row; false when there
    /// is none (nothing is said) or it is not valid.
    bool selectGridRow();
    /// Whether the grid has a selected row.
    bool gridRowSelected() const;
    /// The panel's preparation for free rows; false when the form unloaded.
    bool prepareFreeArticles();
    /// Shows the controls of the mode in force.
    void showEntryMode();
    void Enter_ArticoloLib(int16_t &keyAscii);
    /// The values of the new free row the panel describes, in the order set.
    virtual std::vector<std::pair<QString, com::Variant>> freeRowValues(const documentform::FreeArticleEntry &entry);
    /// The price the panel proposes for the free article `article`.
    virtual QString freeArticlePrice(clsDataSource &article);

    /// The code box's article added to the active rows the way `entry`
    /// says (DocumentRowEntry.h); an add that writes no row empties the box
    /// and brings the focus back as it ends, one that does is the form's to
    /// show.
    documentform::ArticleRowOutcome addArticleByCode(const documentform::ArticleRowEntry &entry);

    void Refresh_Totali(clsDataSource &header);
    /// The focus to the article entry of the mode (code, or free description).
    void Set_FocusArticolo();

    // ---- deferred commands on tmFunc
    /// Queues `name` for the timer's next tick; a later queueing before the
    /// tick replaces it.
    void queueFunction(const QString &name);
    /// The procedure a queued `name` runs (compared exactly).
    void addFunction(const QString &name, std::function<void()> procedure);

    const DocumentFormTraits &traits() const { return m_traits; }

    // ---- the frame's controls (named as in the designs)
    vy::ctlVyDataPanel *DataPanel = nullptr;
    vy::ctlVyDataPnlManager *ctlVyDataPnlManager1 = nullptr;
    ui::PictureBox *picSel_Destinazione = nullptr;
    vy::ctlVyCommand *cmdLoadFrom = nullptr;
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
    ui::TimerControl *tmFunc = nullptr;
    // the free-article panel and its help
    ui::PictureBox *picControls_Lib = nullptr;
    ui::ComboBox *cmbTipo = nullptr;
    QLineEdit *txtDescrizioneLib = nullptr;
    ui::MaskEdBox *mskPrezzoLib = nullptr, *mskQuantitaLib = nullptr;
    ui::DataCombo *cmbIVALib = nullptr, *cmbUMLib = nullptr;
    vy::ctlVyCommand *cmdAdd_ArticoloLib = nullptr;
    ui::TimerControl *tmtHelp_ArticoliLib = nullptr;
    ui::ListBox *lstHelp_ArticoliLib = nullptr;
    // the rows grid's settings menu; the status labels where the form has them
    QMenu *mnuGridSetting = nullptr;
    QAction *mnuGridFldAll = nullptr, *mnuGridFldSequence = nullptr, *mnuGridCancel = nullptr;
    QLabel *lblReso = nullptr, *lblSottoScorta = nullptr;

    // ---- the document's state
    bool m_liberoNoMagazzino = false;
    /// The header data source; each form knows it by its own name too.
    std::shared_ptr<clsDataSource> m_objDocumento;
    std::shared_ptr<clsDataSource> m_objDettagli;
    std::shared_ptr<clsDataSource> m_objDettagli1;
    std::shared_ptr<clsDataSource> m_objSettori;
    std::shared_ptr<kforms::clsGridSetting> m_objGridSetting;
    /// Source documents imported: key the table's name and the row's OID.
    using SourceDocuments = std::map<QString, std::shared_ptr<clsDataSource>>;
    std::unique_ptr<SourceDocuments> m_colDocumentiImportati;
    /// The header's causale gives goods back: new quantities default to -1.
    bool m_blnReso = false;
    bool m_blnFirstActivate = false;
    double m_sngDataPanelWidth = 0;
    /// Loading found a table without the rows a document needs.
    bool m_loadRefused = false;

    /// The header panel lets its document go: at once, or while a
    /// HeaderShownMeanwhile lives, when that ends.
    void releaseHeaderPanel();
    /// After a failed confirmation, the document as the archive holds it
    /// (ConfirmationStart::settle), read again where the engine undid its
    /// transaction. True when the archive no longer holds it: the form
    /// then lets it go.
    bool settleFailedConfirmation(const documentform::ConfirmationStart &start);
    /// While it lives, the header panel goes on showing the document the
    /// form let go (the one just confirmed, behind the question of another
    /// one); it lets it go when it ends.
    class HeaderShownMeanwhile {
    public:
        explicit HeaderShownMeanwhile(DocumentFormBase &form);
        ~HeaderShownMeanwhile();
        HeaderShownMeanwhile(const HeaderShownMeanwhile &) = delete;
        HeaderShownMeanwhile &operator=(const HeaderShownMeanwhile &) = delete;

    private:
        DocumentFormBase &m_form;
    };

private:
    documentform::FreeArticleControls freePanel();
    void bindFreeArticlePanel();
    void bindGrids();
    void cboClassType_Click();
    void dgDettagli_RowColChange();
    void dgDettagli_KeyDown(int &keyCode, int shift);
    void dgSettori_Choose();
    void mnuGridFldAll_Click();
    void mnuGridFldSequence_Click();
    void mnuGridCancel_Click();
    void tmFunc_Timer();
    void arrangeForm();
    void runQuickCommand(deliverynote::QuickCommand command);
    bool requiredTablesPresent();
    bool panelActive() const;
    void DataPanel_LostFocus();
    void DataPanel_OnChangeFieldsGroup(const QString &group);
    void DataPanel_OnBusyNotification(bool busy);
    void DataPanel_OnDataStateChange(const std::shared_ptr<clsDataSource> &ds);

    const DocumentFormTraits &m_traits;
    std::map<QString, std::function<void()>> m_functions;
    int m_headerShownHolds = 0;
    bool m_headerReleaseDue = false;
    /// A command runs: ticks meanwhile wait.
    bool m_blnInTimer = false;
    bool m_arranging = false;
};

} // namespace quorvik
