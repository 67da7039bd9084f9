/*
 * Defines what sets the supplier supply window apart from the other purchase forms, and builds its
 * one instance. Three constants describe the differences: kTraits and kRows go to the base class,
 * kDesign decides the controls created. The constructor builds the controls first, then binds and
 * connects them. The load and unload hooks keep the form's own exit flag and the program-wide open
 * flag in step.
 */
#include "quorvik/ui/documents/frmForniture.h"

#include "quorvik/ui/documents/PurchaseFormDesign.h"

#include "quorvik/services/ProgramState.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"


#include "ui/data/DataGrid.h"
#include "ui/data/UpDown.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"


#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace quorvik {

namespace {

const ui::FormDesign kForm = documentform::PurchaseWindow("Operazione Fornitore / Acquisto");

const DocumentFormTraits kTraits = {
    .settingsSection = QStringLiteral("Forniture"),
    .gridSettingsSection = QStringLiteral("FornituraArticoli"),
    .destinationGroup = QStringLiteral("Dest./Prov."),
    .requiredTables = {{QStringLiteral("TipiDocumento"),
                        QStringLiteral("E' necessario impostare almeno un tipo documento valido"), ui::vbCritical}},
    .followsPanelDataState = true,
    .freeRowsTable = QStringLiteral("DettagliFornitureLib"),
    .quantityColumn = QStringLiteral("QuantitàCarico"),
    .freePriceEmptyWhenZero = true,
    .homeEmptiesCode = true,
    .rowsGridPassesKeys = true,
};

// The constructor looks up cmdImport among the controls made from this design, so `importButton`
// has to stay in agreement with it.
const documentform::PurchaseDesign kDesign = {
    .findAggiuntivo = "Codice aggiuntivo [Shift+F8]",
    .loadFromCaption = "da Trasp./ Ordine [F9]",
    .loadFromTip = "Importa da un documento di trasporto oppure da un Ordine",
    .completeDataCaption = "-  &STRUMENTI  -",
    .deleteBeforeEdit = false,
    .importButton = true,
    .returnLabel = true,
    .stockLabel = true,
};

// The pieces of `quantityFields` join into one comma-separated list. The comma closing each piece
// matters: without it "ImportoListino" and "Importo" would run together into one unknown column
// name.
const PurchaseFormTraits kRows = {
    .rowFields = QStringLiteral("*,Importo,QuantitàCarico,Descrizione"),
    .hiddenDateField = QStringLiteral("DataCarico"),
    .quantityFields = QStringLiteral("QuantitàCarico,PrezzoListino,PercentualeSconto,PrezzoUnitario,ImportoListino,"
                                     "Importo,ImportoIVA,ImportoFinale,Riferimento,Quantità,QuantitàInOrdineClienti,"
                                     "QuantitàInOrdineFornitori,QuantitàFinale"),
    .returnPromptTitle = QStringLiteral("Fornitura"),
    .addErrorText = QStringLiteral("Impossibile aggiungere l'articolo"),
    .rowsCacheOff = true,
};

// A QPointer turns null when the form is destroyed, so instance() then makes a new form instead of
// returning a dangling one.
QPointer<frmForniture> g_form;

} // namespace

frmForniture &frmForniture::instance()
{
    if (!g_form) g_form = new frmForniture;
    return *g_form;
}

// Unlike instance(), this never creates the form, so the result may be null and callers have to
// test it.
frmForniture *frmForniture::existing() { return g_form; }

PurchaseFormSetup frmForniture::setup() { return {kTraits, kRows, kDesign}; }

// The order counts: buildForm creates the controls that the lookups and binds need, and
// connectControls comes last because it needs the button pointers already set.
frmForniture::frmForniture(QWidget *owner) : PurchaseDocumentForm(kTraits, kRows, owner)
{
    setObjectName(QStringLiteral("frmForniture"));
    ui::buildForm(this, kForm, documentform::PurchaseControls(kDesign));
    bindFrame();
    bindPurchase();
    cmdImport = ui::control<vy::ctlVyCommand>(this, "cmdImport");
    bindImportMenu();
    bindToolsMenu();
    connectControls();
}

frmForniture::~frmForniture() = default;

void frmForniture::connectControls()
{
    // The import by data layout is hidden by every header refresh; pressed,
    // it only shows the rows again.
    connect(cmdImport, &vy::ctlVyCommand::Click, this, [this] {
        Refresh_Articoli();
        Set_FocusArticolo();
    });
    connect(cmdCompleteData, &vy::ctlVyCommand::Click, this, &frmForniture::cmdCompleteData_Click);
}

// ---- the frame's hooks ----------------------------------------------------------------

bool frmForniture::newDocument()
{
    // A null source stands for "no list to work on": the new supply then gets a header source of
    // its own. The operation kind passed is 0.
    std::shared_ptr<clsDataSource> none;
    return addFornitura(none, nullptr, 0);
}

void frmForniture::documentFormLoaded()
{
    // Both flags change together here and in documentFormUnloaded, with opposite values;
    // `m_blnExited` starts true because the form is made before it is loaded.
    m_blnExited = false;
    program().DocumentFormOpen = true;
}

void frmForniture::documentFormUnloaded()
{
    m_blnExited = true;
    program().DocumentFormOpen = false;
}

} // namespace quorvik
