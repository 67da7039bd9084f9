/*
 * Sets up the supplier order window on top of a shared purchase form, mostly through constant
 * tables of texts, column lists and switches. The constructor hands these tables to the base
 * class, builds the controls from them and only then binds the members to the controls. One
 * instance is shared and is made again when needed after it has been destroyed. Refresh_Form
 * carries the current order into the panel, the state label, the rows and the totals, in that
 * order.
 */
#include "quorvik/ui/documents/frmOrdiniFornitori.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/PurchaseFormDesign.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "datasource/clsDataSource.h"

#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLabel>
#include <QPointer>

namespace quorvik {

namespace {

const ui::FormDesign kForm = documentform::PurchaseWindow("Ordine Fornitore");

// The two settings sections differ by one letter, so the grid keeps its settings apart from the
// form's. Making the names alike would send the grid to a different section from the one it uses
// now.
const DocumentFormTraits kTraits = {
    .settingsSection = QStringLiteral("OrdiniFornitori"),
    .gridSettingsSection = QStringLiteral("OrdineFornitori"),
    .destinationGroup = QStringLiteral("Destinazione"),
    .requiredTables = {{QStringLiteral("Causali"), QStringLiteral("E' necessario impostare almeno un tipo di causale"),
                        ui::vbExclamation},
                       {QStringLiteral("TipiPorto"), QStringLiteral("E' necessario impostare almeno un tipo porto"),
                        ui::vbExclamation}},
    .freeRowsTable = QStringLiteral("DettagliOrdiniFornitoriLib"),
    .quantityColumn = QStringLiteral("QuantitàOrdine"),
    // The import button's caption shows [F9], but the key is left to the control.
    .answersF9 = false,
};

// The field lists name columns of the order rows, so a column renamed in the table has to be
// renamed here too.
const PurchaseFormTraits kRows = {
    .rowFields = QStringLiteral("*,Importo,QuantitàOrdine,Descrizione"),
    .hiddenDateField = QStringLiteral("Data"),
    // The order rows have no reference text.
    .quantityFields = QStringLiteral("QuantitàOrdine,PrezzoListino,PercentualeSconto,PrezzoUnitario,ImportoListino,"
                                     "Importo,ImportoIVA,ImportoFinale,Quantità,QuantitàInOrdineClienti,"
                                     "QuantitàInOrdineFornitori,QuantitàFinale"),
    .articleListFromRows = true,
    .focusBackAfterCommands = false,
    .codeChangeGuarded = true,
    .keysStepQuantity = true,
    .minusStopsAtOne = true,
};

// An ampersand marks the access key of a caption, so "a&ggiuntivo" answers to Alt+G. Both label
// switches must stay on, because the constructor looks up lblStato and lblPrinterMsg by name.
const documentform::PurchaseDesign kDesign = {
    .label10 = "SELEZIONE  ARTICOLO",
    .findAggiuntivo = "Codice a&ggiuntivo [Shift+F8]",
    .loadFromCaption = "da Ord. / Scorta [F9]",
    .loadFromTip = "Carica le righe da un altro ordine, dagli ordini dei clienti o dagli articoli sotto scorta",
    .stateLabel = true,
    .printerLabel = true,
};

// The pointer turns null by itself when the form is destroyed, so instance() never returns a form
// that is gone.
QPointer<frmOrdiniFornitori> g_form;

} // namespace

frmOrdiniFornitori &frmOrdiniFornitori::instance()
{
    if (!g_form) g_form = new frmOrdiniFornitori;
    return *g_form;
}

// Null when no form is alive. Unlike instance() it doesn't create one.
frmOrdiniFornitori *frmOrdiniFornitori::existing() { return g_form; }

PurchaseFormSetup frmOrdiniFornitori::setup() { return {kTraits, kRows, kDesign}; }

frmOrdiniFornitori::frmOrdiniFornitori(QWidget *owner) : PurchaseDocumentForm(kTraits, kRows, owner)
{
    setObjectName(QStringLiteral("frmOrdiniFornitori"));
    // The controls must exist before the bind calls and the lookups below, which find them on the
    // built form.
    ui::buildForm(this, kForm, documentform::PurchaseControls(kDesign));
    bindFrame();
    bindPurchase();
    lblStato = ui::control<QLabel>(this, "lblStato");
    lblPrinterMsg = ui::control<QLabel>(this, "lblPrinterMsg");
    connect(cmdCompleteData, &vy::ctlVyCommand::Click, this, &frmOrdiniFornitori::editWholeHeader);
    bindImportMenu();
}

frmOrdiniFornitori::~frmOrdiniFornitori() = default;

bool frmOrdiniFornitori::newDocument()
{
    // addOrdine is given an empty source and no parent window, so the new order starts without
    // either.
    std::shared_ptr<clsDataSource> none;
    return addOrdine(none, nullptr);
}

void frmOrdiniFornitori::Refresh_Form()
{
    if (!m_objOrdini) return;
    modZentoFormUtility::CommitBoundControls(this);
    DataPanel->setDataSource(m_objOrdini);
    // The panel is already bound at this point. If free rows can't be prepared the header shows,
    // while the state, rows and totals keep what they had.
    if (m_liberoNoMagazzino && !prepareFreeArticles()) return;
    showEntryMode();
    // Only two states are shown here; no end date is looked at.
    const bool fulfilled = m_objOrdini->ColValueBool(QStringLiteral("Evaso"));
    lblStato->setText(fulfilled ? QStringLiteral("EVASO") : QStringLiteral("DA EVADERE"));
    lblStato->setStyleSheet(fulfilled ? QStringLiteral("color: #008000;") : QStringLiteral("color: #FF00FF;"));
    Refresh_Articoli();
    // Reloading the rows may let go of the order, so it is tested again before the totals read it.
    if (m_objOrdini) Refresh_Totali(*m_objOrdini);
}

} // namespace quorvik
