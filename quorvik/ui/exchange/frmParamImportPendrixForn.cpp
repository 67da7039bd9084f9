/*
 * Builds and runs the supplies' dialog on top of PendrixParamDialog, which is driven by the static
 * tables here: the controls, the five destination lists and the three origin lists. ShowSelections
 * copies the caller's values into the dialog, shows it modally and copies them back only after a
 * confirmed result. The overrides fill in what is particular to supplies: archiveOpened loads the
 * Pendrix document types into the origin combos, and originChanged turns the chosen text into an
 * OID and switches the matching destination combos. An origin without an OID means that kind is
 * not wanted, so m_origin drives both the check and the enabling. Notes, invoices and returns keep
 * the indexes 0, 1 and 2 in every array.
 */
#include "quorvik/ui/exchange/frmParamImportPendrixForn.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/VyCommandLooks.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/DataCombo.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"

#include "com/Runtime.h"

namespace quorvik {

namespace {

using namespace Qt::StringLiterals;
using namespace ui::kind;
using vy::kind::ctlVyCommand;

// The last two arguments are the form's width and height; the frame (7335 wide from 120) and the
// buttons at 5640 are laid out to fit inside them.
const ui::FormDesign kSupplyForm = PendrixParamDialog::dialogForm("Importazione Forniture da Pendrix", 7575, 6300);

// Named once because each control inside the frame gives it as its Container, and the row builder
// below needs the same name.
constexpr const char *kSupplyFrame = "fraParam";

// Two columns: the Pendrix type that tells a kind, the Quorvik type it becomes.
const ui::ControlDesign kSupplyControlsOwn[] = {
    {kSupplyFrame, Frame, {120, 60, 7335, 5460}},
    {"lblPendrix", Label, {1800, 1080, 2580, 255}, {.Caption = "Pendrix", .Container = kSupplyFrame}},
    {"lblQuorvik", Label, {4440, 1080, 2715, 255}, {.Caption = "Quorvik", .Container = kSupplyFrame}},
    {"lblTipoDDT", Label, {120, 1425, 1620, 255}, {.Caption = "Tipo Doc. D.D.T.:", .Container = kSupplyFrame}},
    {"cmbTipoDDT", DataCombo, {1800, 1380, 2580, 315}, {.TabIndex = 5, .Container = kSupplyFrame}},
    {"cmbTipoDDTDest", DataCombo, {4440, 1380, 2715, 315}, {.TabIndex = 6, .Container = kSupplyFrame}},
    {"lblTipoFat", Label, {120, 1845, 1620, 255}, {.Caption = "Fatture:", .Container = kSupplyFrame}},
    {"cmbTipoFat", DataCombo, {1800, 1800, 2580, 315}, {.TabIndex = 7, .Container = kSupplyFrame}},
    {"cmbTipoFatDest", DataCombo, {4440, 1800, 2715, 315}, {.TabIndex = 8, .Container = kSupplyFrame}},
    {"lblTipoReso", Label, {120, 2265, 1620, 255}, {.Caption = "Tipo Doc. Reso:", .Container = kSupplyFrame}},
    {"cmbTipoReso", DataCombo, {1800, 2220, 2580, 315}, {.TabIndex = 9, .Container = kSupplyFrame}},
    {"cmbTipoResoDest", DataCombo, {4440, 2220, 2715, 315}, {.TabIndex = 10, .Container = kSupplyFrame}},
    {"lblCausale", Label, {1800, 2685, 2580, 255}, {.Caption = "Causale di Carico:", .Container = kSupplyFrame}},
    {"cmbCausale", DataCombo, {4440, 2640, 2715, 315}, {.TabIndex = 11, .Container = kSupplyFrame}},
    {"lblCausaleReso", Label, {1800, 3105, 2580, 255}, {.Caption = "Reso:", .Container = kSupplyFrame}},
    {"cmbCausaleReso", DataCombo, {4440, 3060, 2715, 315}, {.TabIndex = 12, .Container = kSupplyFrame}},
    {"chkWithoutDetails", CheckBox, {120, 3525, 7035, 255},
     {.Caption = "Senza Dettagli (solo totali e pag.)",
      .ToolTipText = "Effettua l'importazione del documento senza i dettagli / articoli (solo totali / pagamenti ecc.)",
      .TabIndex = 13, .Container = kSupplyFrame}},
    {"chkSel_Fornitura", CheckBox, {120, 3945, 225, 255}, {.TabIndex = 14, .Container = kSupplyFrame}},
    {"lblSel_Fornitura", Label, {375, 3945, 1365, 255}, {.Caption = "Solo Documento:", .Container = kSupplyFrame}},
    {"txtFornitura", TextBox, {1800, 3900, 4860, 315}, {.TabIndex = 15, .Container = kSupplyFrame}},
    {"cmdSel_Fornitura", CommandButton, {6720, 3900, 435, 315},
     {.Caption = "F4", .ToolTipText = "Seleziona la Fornitura", .TabIndex = 16, .Container = kSupplyFrame}},
    {"chkSel_Fornitore", CheckBox, {120, 4365, 225, 255}, {.TabIndex = 17, .Container = kSupplyFrame}},
    {"lblSel_Fornitore", Label, {375, 4365, 1365, 255}, {.Caption = "Solo &Fornitore:", .Container = kSupplyFrame}},
    {"txtFornitore", TextBox, {1800, 4320, 4860, 315}, {.TabIndex = 18, .Container = kSupplyFrame}},
    {"cmdSel_Fornitore", CommandButton, {6720, 4320, 435, 315},
     {.Caption = "F6", .ToolTipText = "Seleziona il Fornitore", .TabIndex = 19, .Container = kSupplyFrame}},
    {"chkNotifyNews", CheckBox, {120, 4785, 7035, 255},
     {.Caption = "Notifica nuove Anagrafiche e Pagamenti per eventuali modifiche", .TabIndex = 20,
      .Container = kSupplyFrame}},
    {"chkUpdate", CheckBox, {120, 5145, 7035, 255},
     {.Caption = "Aggiorna Anagrafica Fornitori", .TabIndex = 21, .Container = kSupplyFrame}},
    {"cmdOK", ctlVyCommand, {4200, 5640, 0, 0}, {.Caption = "&Ok", .TabIndex = 22, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {5940, 5640, 0, 0},
     {.Caption = "&Esci", .TabIndex = 23, .Cancel = true, .Look = vy::ictBigCancel}},
};

// The own controls start at height 1080 and TabIndex 5, which leaves the space and the tab
// positions above them to the rows added here. A row inserted at the top of the own table has to
// keep that gap.
const std::vector<ui::ControlDesign> kSupplyControls =
    PendrixParamDialog::withProfileAndPeriodRows(kSupplyControlsOwn, kSupplyFrame, 1620, 1800, 7155);

// Suppliers' types and reasons that neither return nor unload; for returns
// those that do not only load.
constexpr const char *kSupplyWhere = "TipoOperazione<>3 And TipoOperazione<>2 And Abilitato And Ambito<>1";
// The two filters overlap. An enabled row with Ambito 0 and TipoOperazione 0 passes both,
// TipoOperazione 1 passes only the supply filter, and 2 or 3 passes only the return filter.
constexpr const char *kSupplyReturnWhere = "TipoOperazione<>1 And Abilitato And Ambito<>1";
using F = PendrixParamDialog::Fallback;

// These names have to match the control table above letter for letter, as nothing ties them
// together at compile time.
constexpr const char *kSupplySelections[] = {"cmbTipoDDT",       "cmbTipoFat",   "cmbTipoReso",
                                             "chkSel_Fornitura", "chkSel_Fornitore", "txtFornitura",
                                             "txtFornitore",     "cmdSel_Fornitura", "cmdSel_Fornitore"};

// The destinations stand in the order delivery note type, invoice type, return type, reason,
// return reason. ShowSelections fills m_destination by position in that same order and reads it
// back through the Destination constants, so moving a row here means moving it there too. The last
// field is the word for the Containing fallbacks, and is null where the first row is taken.
const PendrixParamDialog::Design kSupplyDesign = {
    .form = kSupplyForm,
    .controls = kSupplyControls,
    .destinations = {{
        {"cmbTipoDDTDest", "TipiTrasporto", kSupplyWhere, "Destination_TipoDocDDT", F::FirstRow, nullptr},
        {"cmbTipoFatDest", "TipiDocumento", kSupplyWhere, "Destination_TipoDocFatture", F::FirstRow, nullptr},
        {"cmbTipoResoDest", "TipiTrasporto", kSupplyReturnWhere, "Destination_TipoDocResi", F::ContainingElseFirst, "Res"},
        {"cmbCausale", "Causali", kSupplyWhere, "Destination_Causale", F::OnlyElseContaining, "Acquist"},
        {"cmbCausaleReso", "Causali", kSupplyReturnWhere, "Destination_CausaleResi", F::OnlyElseContaining, "Res"},
    }},
    .loadedTables = "Forniture",
    .partyTable = "Fornitori",
    .chkParty = "chkSel_Fornitore",
    .txtParty = "txtFornitore",
    .cmdParty = "cmdSel_Fornitore",
    .lblParty = "lblSel_Fornitore",
    .chkDocument = "chkSel_Fornitura",
    .txtDocument = "txtFornitura",
    .cmdDocument = "cmdSel_Fornitura",
    .selections = kSupplySelections,
};

/// Each origin combo: its setting, the words tried after the saved text,
/// and the destination lists it enables.
struct OriginList {
    // `combo` is the control's name in the table above; `key` is the setting that archiveOpened
    // reads and saveOrigins writes.
    const char *combo, *key;
    // The lists' backing arrays live as long as the object they initialise, which is enough for
    // the static kOrigins. An OriginList copied out of a temporary would be left pointing at dead
    // storage.
    std::initializer_list<const char *> words;
    // Indexes into m_combos, enabled or disabled together by originChanged.
    std::initializer_list<PendrixParamDialog::Destination> follows;
};
// The row number is the index into m_origins and m_origin, and wantsNotes, wantsInvoices and
// wantsReturns read 0, 1 and 2 directly. The rows can't be reordered alone.
const OriginList kOrigins[] = {
    {"cmbTipoDDT", "Pendrix_TipoDocDDT", {"Bolla", "DDT", "D.D.T"}, {PendrixParamDialog::DdtType}},
    {"cmbTipoFat", "Pendrix_TipoDocFatture", {"Fatt", "Ric", "Forn"}, {PendrixParamDialog::InvoiceType}},
    {"cmbTipoReso", "Pendrix_TipoDocResi", {"Res"}, {PendrixParamDialog::ReturnType, PendrixParamDialog::ReturnReason}},
};

// One place for the section, so that what saveOrigins and saveAfter write is what the next opening
// reads.
SettingsSection supplySettings() { return {kProductName, u"Configuration"_s}; }

} // namespace

bool frmParamImportPendrixForn::ShowSelections(QWidget *parent, QString &profile, com::Variant &date, com::Variant &from,
                                               com::Variant &to, com::Variant &noteOrigin, com::Variant &invoiceOrigin,
                                               com::Variant &returnOrigin, com::Variant &noteType,
                                               com::Variant &invoiceType, com::Variant &returnType,
                                               com::Variant &reason, com::Variant &returnReason,
                                               com::Variant &supplier, com::Variant &supply, bool &passThrough,
                                               bool &notifyNews, bool &update, bool &withoutDetails)
{
    // The dialog lives on the stack: its fields stay readable after the modal Show returns and go
    // away with this call.
    frmParamImportPendrixForn d(parent);
    d.m_profile = profile.isEmpty() ? supplySettings().text(u"PendrixProfile"_s) : profile;
    d.m_documentDate = date;
    d.m_from = from;
    d.m_to = to;
    // Positional, in the order of kOrigins. When the Pendrix types have rows, archiveOpened
    // replaces these values with the OIDs of the rows it selects.
    d.m_origin = {noteOrigin, invoiceOrigin, returnOrigin};
    // Positional as well, in the order of the Destination constants used for reading back below.
    d.m_destination = {noteType, invoiceType, returnType, reason, returnReason};
    // The supplier travels as text in both directions, whatever kind of Variant came in.
    d.m_partyText = supplier.toString();
    d.m_document = supply;
    d.m_passThrough = passThrough;
    d.m_notify = notifyNews;
    d.m_update = update;
    d.m_withoutDetails = withoutDetails;
    d.Show(ui::vbModal, parent);
    // Leaving before the first assignment is what keeps the caller's variables unchanged after a
    // cancel.
    if (!d.m_result) return false;
    profile = d.m_profile;
    date = d.m_documentDate;
    from = d.m_from;
    to = d.m_to;
    noteOrigin = d.m_origin[0];
    invoiceOrigin = d.m_origin[1];
    returnOrigin = d.m_origin[2];
    noteType = d.m_destination[DdtType];
    invoiceType = d.m_destination[InvoiceType];
    returnType = d.m_destination[ReturnType];
    reason = d.m_destination[Reason];
    returnReason = d.m_destination[ReturnReason];
    supplier = com::Variant(d.m_partyText);
    supply = d.m_document;
    passThrough = d.m_passThrough;
    notifyNews = d.m_notify;
    update = d.m_update;
    withoutDetails = d.m_withoutDetails;
    return true;
}

frmParamImportPendrixForn::frmParamImportPendrixForn(QWidget *owner) : PendrixParamDialog(kSupplyDesign, owner)
{
    // The base constructor has already built the controls from kSupplyDesign, so they can be
    // looked up by name from here on.
    setObjectName(u"frmParamImportPendrixForn"_s);
    chkWithoutDetails = ui::control<ui::CheckBox>(this, "chkWithoutDetails");
    // As the dialog is drawn; the settings decide at activation.
    for (ui::CheckBox *on : {chkWithoutDetails, chkNotifyNews, chkUpdate}) setQuietly(on, true);
    // `i` is captured by value: each combo keeps its own index after the loop has ended.
    for (int i = 0; i < 3; ++i) {
        m_origins[size_t(i)] = ui::control<ui::DataCombo>(this, kOrigins[i].combo);
        connect(m_origins[size_t(i)], &ui::DataCombo::Change, this, [this, i] { originChanged(i); });
    }
    // The guard keeps a refresh, which sets the box from the field, from being taken for a click
    // by the user.
    connect(chkWithoutDetails, &ui::CheckBox::Click, this, [this] {
        if (!m_refreshing) m_withoutDetails = ticked(chkWithoutDetails);
    });
}

// The saved setting replaces the value ShowSelections put into the field, and counts as False if
// it was never written.
void frmParamImportPendrixForn::activateOwn()
{
    m_withoutDetails = SettingToBoolean(supplySettings().text(u"Destination_SenzaDettagli"_s, u"False"_s));
}

// Brings the box into line with the field. Should Click be raised by it, the handler would store
// the same value again.
void frmParamImportPendrixForn::refreshAfter()
{
    chkWithoutDetails->setValue(m_withoutDetails ? ui::vbChecked : ui::vbUnchecked);
}

void frmParamImportPendrixForn::archiveOpened()
{
    m_pendrixTypes = PendrixDatabase()
                         ->Tables()
                         ->Item(com::Variant(u"TipiDocumento"_s))
                         ->GetDataSource(PendrixConnection(), oqoComplete, false, {}, u"Descrizione"_s);
    // The data has to be open before its Recordset is handed to the combos.
    m_pendrixTypes->OpenData();
    for (ui::DataCombo *combo : m_origins) {
        combo->setRowSource(m_pendrixTypes->Recordset());
        combo->setListField(u"Descrizione"_s);
        // The user sees the description while boundOID yields the OID, which is what m_origin
        // holds.
        combo->setBoundColumn(u"OID"_s);
    }
    // One list for the three: each search moves its one current row, and
    // each combo takes the row its own search left.
    const SettingsSection saved = supplySettings();
    for (size_t i = 0; i < 3; ++i) {
        // With no document types there is no row to select: the combo stays without text and
        // m_origin keeps what it had.
        if (m_pendrixTypes->RowCount(true) <= 0) continue;
        const std::vector<const char *> words(kOrigins[i].words);
        // Tries the saved text first and the words after it, and falls back to the first row. With
        // nothing saved for cmbTipoDDT, "Bolla", "DDT" and "D.D.T" are the candidates.
        if (!findDescription(*m_pendrixTypes, saved.text(QString::fromUtf8(kOrigins[i].key)), words))
            m_pendrixTypes->RowFirst();
        m_origins[i]->setText(m_pendrixTypes->ColValueStr(u"Descrizione"_s));
        // Called directly so that the OID and the destination combos are settled here, without
        // depending on setText raising Change.
        originChanged(int(i));
    }
}

// The combos let go of the recordset first, and only then is the data source behind it released.
// The other way round they would still refer to a list whose owner is gone.
void frmParamImportPendrixForn::archiveClosing()
{
    for (ui::DataCombo *combo : m_origins) combo->setRowSource(nullptr);
    m_pendrixTypes.reset();
}

// Takes over one origin's OID and enables the destinations that depend on it. For `which` 2 these
// are the return type and the return reason. The Reason combo is in no `follows` list, so its
// state is not touched here.
void frmParamImportPendrixForn::originChanged(int which)
{
    m_origin[size_t(which)] = boundOID(m_origins[size_t(which)]);
    for (const Destination follows : kOrigins[which].follows)
        m_combos[follows]->setEnabled(!m_origin[size_t(which)].isEmpty());
}

// One origin is enough. The wants methods read m_origin, so an origin whose combo has no bound row
// counts as not chosen.
bool frmParamImportPendrixForn::checkOwn()
{
    if (!wantsNotes() && !wantsInvoices() && !wantsReturns()) {
        warn(u"Devi selezionare almeno un tipo di documento che identifica i DDT, le Fatture e/o i Resi in Pendrix."_s,
             m_origins[0]);
        return false;
    }
    return true;
}

// Saves the descriptions and not the OIDs, because archiveOpened searches the list by description.
// A cleared combo is saved as empty text.
void frmParamImportPendrixForn::saveOrigins()
{
    const SettingsSection saved = supplySettings();
    for (size_t i = 0; i < 3; ++i) saved.write(QString::fromUtf8(kOrigins[i].key), m_origins[i]->Text());
}

void frmParamImportPendrixForn::saveAfter()
{
    // Written as the fixed words that activateOwn passes to SettingToBoolean, with "False" also
    // its default.
    supplySettings().write(u"Destination_SenzaDettagli"_s, ticked(chkWithoutDetails) ? u"True"_s : u"False"_s);
}

PendrixParamDialog::DocumentList frmParamImportPendrixForn::documentList()
{
    // Newest supplies first. The two names after the data source are columns of this list, so
    // Fornitore and Documento have to remain in the column string.
    return {PendrixDatabase()
                ->Tables()
                ->Item(com::Variant(u"Forniture"_s))
                ->GetDataSource(PendrixConnection(), oqoComplete, false, {}, u"DataFornitura DESC"_s, {}, 0,
                                u"*,Fornitore,Documento,DataFornitura,ImportoTotale,QuantitàTotale"_s),
            u"Fornitore"_s, u"Documento"_s};
}

// Builds the text for the chosen supply from its current row, for example "[DDT] 12 del 05/03/2024
// di Alfa". The date follows the short date format, and the dotted names read the description of
// the linked row instead of its key.
QString frmParamImportPendrixForn::documentText(clsDataSource &chosen)
{
    return u"["_s + chosen.ColValueStr(u"TipoDocumento.Descrizione"_s) + u"] "_s + chosen.ColValueStr(u"Documento"_s)
           + u" del "_s
           + vb::FormatDateTime(chosen.ColValue(u"DataFornitura"_s), com::Variant(int32_t(vb::vbShortDate))).toString()
           + u" di "_s + chosen.ColValueStr(u"Fornitore.Descrizione"_s);
}

} // namespace quorvik
