/*
 * Builds the supplier's delivery note window on PurchaseDocumentForm, which is driven by the
 * constant trait sets defined here. A single window is kept and made again on demand once the
 * former one is gone. Refresh_Form takes the header to the screen, working out from the causale
 * whether the note is a return, and header changes come back through headerFieldChanged and
 * headerReferenceChanged. The address options work in both directions: a click copies an address
 * into the header, and a changed header selects the matching option without triggering that copy.
 */
#include "quorvik/ui/documents/frmTrasportiFornitori.h"

#include "quorvik/ui/documents/AddressOptions.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/PurchaseFormDesign.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "datasource/clsDataSource.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLabel>
#include <QPointer>

namespace quorvik {

namespace {

const ui::FormDesign kForm = documentform::PurchaseWindow("Documento di Trasporto Fornitore");

// Tables, columns and settings sections handed to the shared form code. The two section names
// differ by one letter, and making them alike would look up settings under another name. Each
// required table carries the message for the case where it has no usable entry.
const DocumentFormTraits kTraits = {
    .settingsSection = QStringLiteral("TrasportiFornitori"),
    .gridSettingsSection = QStringLiteral("TrasportoFornitori"),
    .destinationGroup = QStringLiteral("Dest./Prov."),
    .requiredTables = {{QStringLiteral("TipiTrasporto"),
                        QStringLiteral("E' necessario impostare almeno un tipo documento valido"), ui::vbExclamation},
                       {QStringLiteral("Causali"), QStringLiteral("E' necessario impostare almeno un tipo di causale"),
                        ui::vbExclamation},
                       {QStringLiteral("TipiPorto"), QStringLiteral("E' necessario impostare almeno un tipo porto"),
                        ui::vbExclamation}},
    .freeRowsTable = QStringLiteral("DettagliDDTFornitoriLib"),
    .quantityColumn = QStringLiteral("QuantitàTrasporto"),
    .deletesOutsidePanelOnly = true,
};

// Row behaviour for the shared purchase code. QuantitàTrasporto is named here twice and again as
// quantityColumn in kTraits, so a renamed column has to change in all three places.
const PurchaseFormTraits kRows = {
    .rowFields = QStringLiteral("*,Importo,QuantitàTrasporto,Descrizione"),
    .hiddenDateField = QStringLiteral("Data"),
    .quantityFields = QStringLiteral("QuantitàTrasporto,PrezzoListino,PercentualeSconto,PrezzoUnitario,ImportoListino,"
                                     "Importo,ImportoIVA,ImportoFinale,Riferimento,Quantità,QuantitàInOrdineClienti,"
                                     "QuantitàInOrdineFornitori,QuantitàFinale"),
    .returnPromptTitle = QStringLiteral("Trasporto"),
    .codeChangeGuarded = true,
    .importedRowsApart = true,
    .keysStepQuantity = true,
};

// The caption and tip are the starting texts for an ordinary note; Refresh_Form replaces them when
// the note is a return.
const documentform::PurchaseDesign kDesign = {
    .loadFromCaption = "da Altro Doc.[F9]",
    .loadFromTip = "Importa le righe da un altro documento",
    .stateLabel = true,
    .returnLabel = true,
    .stockLabel = true,
    .printerLabel = true,
};

// QPointer turns null when the window is destroyed, so a closed and deleted form is not reached
// through a dangling pointer.
QPointer<frmTrasportiFornitori> g_form;

} // namespace

frmTrasportiFornitori &frmTrasportiFornitori::instance()
{
    // Creates the window on first use, and again after the previous one was destroyed.
    if (!g_form) g_form = new frmTrasportiFornitori;
    return *g_form;
}

// Gives null when there is no window, for callers that must not create one just by asking.
frmTrasportiFornitori *frmTrasportiFornitori::existing() { return g_form; }

// Hands out the same three sets that the constructor uses, without needing a window.
PurchaseFormSetup frmTrasportiFornitori::setup() { return {kTraits, kRows, kDesign}; }

frmTrasportiFornitori::frmTrasportiFornitori(QWidget *owner) : PurchaseDocumentForm(kTraits, kRows, owner)
{
    setObjectName(QStringLiteral("frmTrasportiFornitori"));
    // Has to come first: the bindings and lookups below find controls by name, and those controls
    // exist only once the form is built.
    ui::buildForm(this, kForm, documentform::PurchaseControls(kDesign));
    bindFrame();
    bindPurchase();
    optDest_Sede = ui::control<ui::OptionButton>(this, "optDest_Sede");
    optDest_Sped = ui::control<ui::OptionButton>(this, "optDest_Sped");
    optDest_Altro = ui::control<ui::OptionButton>(this, "optDest_Altro");
    lblStato = ui::control<QLabel>(this, "lblStato");
    lblPrinterMsg = ui::control<QLabel>(this, "lblPrinterMsg");
    // All three options share one handler, which reads their values to learn which address was
    // picked.
    for (ui::OptionButton *option : {optDest_Sede, optDest_Sped, optDest_Altro})
        connect(option, &ui::OptionButton::Click, this, &frmTrasportiFornitori::Refresh_Destinazione);
    connect(cmdCompleteData, &vy::ctlVyCommand::Click, this, &frmTrasportiFornitori::editWholeHeader);
    bindImportMenu();
}

frmTrasportiFornitori::~frmTrasportiFornitori() = default;

bool frmTrasportiFornitori::newDocument()
{
    std::shared_ptr<clsDataSource> none;
    return addTrasporto(none, nullptr, 0);
}


// ---- the header ------------------------------------------------------------------------

void frmTrasportiFornitori::Refresh_Form()
{
    if (!m_objTrasporti) return;
    // Pending input is committed before the panel is bound again further down, as that would
    // replace it.
    modZentoFormUtility::CommitBoundControls(this);
    Refresh_OpzioniDestinazione();
    // Matched on the supplier side. The result decides the import button's texts and the starting
    // quantity, -1 for a return and 1 otherwise.
    m_blnReso = modGlobal::MatchTipoOperazione(*m_objTrasporti->GetReference(QStringLiteral("Causale")),
                                               modGlobal::kSupplierSide);
    cmdLoadFrom->setCaption(m_blnReso ? QStringLiteral("Reso da Doc.[F9]") : QStringLiteral("da Altro Doc.[F9]"));
    cmdLoadFrom->setToolTip(m_blnReso ? QStringLiteral("Importa le righe di reso da altro documento del fornitore")
                                      : QStringLiteral("Importa le righe da un altro documento"));
    DataPanel->setDataSource(m_objTrasporti);
    // A failed preparation ends the refresh before the rows and totals are touched.
    if (m_liberoNoMagazzino && !prepareFreeArticles()) return;
    showEntryMode();
    mskQuantitaLib->setText(m_blnReso ? QStringLiteral("-1") : QStringLiteral("1"));
    for (QLabel *warning : {lblSottoScorta, lblReso}) warning->setEnabled(false);
    const bool fulfilled = m_objTrasporti->ColValueBool(QStringLiteral("Evaso"));
    lblStato->setText(fulfilled ? QStringLiteral("EVASO") : QString());
    lblStato->setStyleSheet(QStringLiteral("color: #008000;"));
    Refresh_Articoli();
    // The note is tested again because refreshing the rows may have released it.
    if (m_objTrasporti) Refresh_Totali(*m_objTrasporti);
}

void frmTrasportiFornitori::headerFieldChanged(clsDataSource &ds, const QString &column)
{
    // The shared handling runs for every column; the address options are then followed only for
    // the two origin columns.
    PurchaseDocumentForm::headerFieldChanged(ds, column);
    // A header being added takes its supplier's address from the table's
    // rules before it knows its supplier: the options follow once it is written.
    if (m_objTrasporti && !ds.RowAdding()
        && (column == QStringLiteral("OID_CittàProvenienza") || column == QStringLiteral("IndirizzoProvenienza")))
        Refresh_OpzioniDestinazione();
}

void frmTrasportiFornitori::headerReferenceChanged(std::shared_ptr<clsDataSource> &referenced, const QString &reference)
{
    if (!m_objTrasporti) return;
    // A new document type recalculates the totals before the shared handling runs.
    if (reference == QStringLiteral("TipoTrasporto")) Refresh_Totali(*m_objTrasporti);
    PurchaseDocumentForm::headerReferenceChanged(referenced, reference);
    // Another supplier brings other addresses and data, so the whole form is redrawn, after the
    // shared code has dealt with the change.
    if (reference == QStringLiteral("Fornitore")) Refresh_Form();
}

// ---- where the goods come from ------------------------------------------------------------

void frmTrasportiFornitori::Refresh_Destinazione()
{
    if (!m_objTrasporti) return;
    // Only two of the options are passed: when both are false, the third one, optDest_Altro, is
    // the chosen one. The address written is the origin, since on a supplier's note the goods come
    // from there.
    documentform::CopyAddress(*m_objTrasporti, documentform::kOrigin, optDest_Sede->Value(), optDest_Sped->Value(),
                              documentform::TownCopy::WhenBothSetAndDifferent);
    DataPanel->setFocus();
}

void frmTrasportiFornitori::Refresh_OpzioniDestinazione()
{
    // Needs a note to be held, which both callers test beforehand. The option comes from comparing
    // the header's origin address with the known ones.
    ui::OptionButton *chosen =
        documentform::MatchingAddress(*m_objTrasporti, documentform::kOrigin, optDest_Sede, optDest_Sped, optDest_Altro);
    // Selected by the program, an option copies nothing.
    const QSignalBlocker quiet(chosen);
    // The signal blocker lasts until the method returns; without it this change would run
    // Refresh_Destinazione, which would write the address back and move the focus to the panel.
    chosen->setValue(true);
}

} // namespace quorvik
