/*
 * Asks for the parameters of a sales import: which kinds of document to take, the destination type
 * and reason of each, and an optional single customer or document. The tables at the top describe
 * the controls and destinations to PendrixParamDialog, which this class extends with the rules
 * between the three kinds. ShowSelections copies the caller's values into members, shows the
 * dialog and copies them back only on confirmation. In between, the click handlers keep boxes,
 * combo boxes and members in step, and m_refreshing silences them while values are set from code.
 */
#include "quorvik/ui/exchange/frmParamImportPendrixCli.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/VyCommandLooks.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "database/clsTables.h"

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

const ui::FormDesign kSalesForm = PendrixParamDialog::dialogForm("Importazione Vendite da Pendrix", 6555, 6180);

constexpr const char *kSalesFrame = "fraParam";

// Names are the only link between this table, the design below and the constructor's lookups. Both
// option buttons start disabled; chkSoloFatture_Click enables them by the state of its box.
const ui::ControlDesign kSalesControlsOwn[] = {
    {kSalesFrame, Frame, {120, 60, 6315, 5220}},
    {"chkSoloDDT", CheckBox, {120, 1125, 225, 255},
     {.ToolTipText = "I documenti vengono importati come DDT", .TabIndex = 5, .Container = kSalesFrame}},
    {"lblSoloDDT", Label, {375, 1125, 2265, 255}, {.Caption = "Tipo Doc. D.D.T.:", .Container = kSalesFrame}},
    {"cmbTipoDDTDest", DataCombo, {2700, 1080, 3375, 315}, {.TabIndex = 6, .Container = kSalesFrame}},
    {"chkSoloFatture", CheckBox, {120, 1545, 225, 255},
     {.ToolTipText = "I documenti vengono importati come Fatture/Ricevute", .TabIndex = 7, .Container = kSalesFrame}},
    {"lblSoloFatture", Label, {375, 1545, 2265, 255}, {.Caption = "Vendite / Ricevute / Fatture:", .Container = kSalesFrame}},
    {"optVendite", OptionButton, {2700, 1515, 900, 315}, {.Caption = "Tutte", .TabIndex = 8, .Enabled = false, .Container = kSalesFrame}},
    {"optFatture", OptionButton, {3660, 1515, 2040, 315},
     {.Caption = "Solo Ric. / Fatt.", .TabIndex = 9, .Enabled = false, .Container = kSalesFrame}},
    {"lblTipoFatDest", Label, {375, 1965, 2265, 255}, {.Caption = "Ric./Fat.:", .Container = kSalesFrame}},
    {"cmbTipoFatDest", DataCombo, {2700, 1920, 3375, 315}, {.TabIndex = 10, .Container = kSalesFrame}},
    {"chkSoloResi", CheckBox, {120, 2385, 225, 255},
     {.ToolTipText = "I documenti vengono importati come Resi", .TabIndex = 11, .Container = kSalesFrame}},
    {"lblSoloResi", Label, {375, 2385, 2265, 255}, {.Caption = "Tipo Doc. Reso:", .Container = kSalesFrame}},
    {"cmbTipoResoDest", DataCombo, {2700, 2340, 3375, 315}, {.TabIndex = 12, .Container = kSalesFrame}},
    {"lblCausale", Label, {375, 2805, 2265, 255}, {.Caption = "Causale di Scarico:", .Container = kSalesFrame}},
    {"cmbCausale", DataCombo, {2700, 2760, 3375, 315}, {.TabIndex = 13, .Container = kSalesFrame}},
    {"lblCausaleReso", Label, {375, 3225, 2265, 255}, {.Caption = "Reso:", .Container = kSalesFrame}},
    {"cmbCausaleReso", DataCombo, {2700, 3180, 3375, 315}, {.TabIndex = 14, .Container = kSalesFrame}},
    {"chkSel_Vendita", CheckBox, {120, 3645, 225, 255}, {.TabIndex = 15, .Container = kSalesFrame}},
    {"lblSel_Vendita", Label, {375, 3645, 2265, 255}, {.Caption = "Solo Documento:", .Container = kSalesFrame}},
    {"txtVendita", TextBox, {2700, 3600, 2880, 315}, {.TabIndex = 16, .Container = kSalesFrame}},
    {"cmdSel_Vendita", CommandButton, {5640, 3600, 435, 315},
     {.Caption = "F4", .ToolTipText = "Seleziona la Vendita", .TabIndex = 17, .Container = kSalesFrame}},
    {"chkSel_Cliente", CheckBox, {120, 4065, 225, 255}, {.TabIndex = 18, .Container = kSalesFrame}},
    {"lblSel_Cliente", Label, {375, 4065, 2265, 255}, {.Caption = "Solo &Cliente:", .Container = kSalesFrame}},
    {"txtCliente", TextBox, {2700, 4020, 2880, 315}, {.TabIndex = 19, .Container = kSalesFrame}},
    {"cmdSel_Cliente", CommandButton, {5640, 4020, 435, 315},
     {.Caption = "F6", .ToolTipText = "Seleziona il Cliente", .TabIndex = 20, .Container = kSalesFrame}},
    {"chkNotifyNews", CheckBox, {120, 4485, 5955, 255},
     {.Caption = "Notifica nuove Anagrafiche e Pagamenti per eventuali modifiche", .TabIndex = 21, .Container = kSalesFrame}},
    {"chkUpdate", CheckBox, {120, 4845, 5955, 255},
     {.Caption = "Aggiorna Anagrafica Clienti", .TabIndex = 22, .Container = kSalesFrame}},
    {"cmdOK", ctlVyCommand, {3180, 5400, 0, 0}, {.Caption = "&Ok", .TabIndex = 23, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {4920, 5400, 0, 0},
     {.Caption = "&Esci", .TabIndex = 24, .Cancel = true, .Look = vy::ictBigCancel}},
};

// Built when the program starts, from the array above, and read in turn by kSalesDesign. Objects
// of one file are initialised from top to bottom, so this order of definitions must be kept.
const std::vector<ui::ControlDesign> kSalesControls =
    PendrixParamDialog::withProfileAndPeriodRows(kSalesControlsOwn, kSalesFrame, 2160, 2700, 6075);

// Customers' types and reasons that neither return nor load; for returns
// those that do not only unload.
constexpr const char *kSaleWhere = "TipoOperazione<>3 And TipoOperazione<>1 And Abilitato And Ambito<>2";
// Only operation 2 is left out here, while the sale filter leaves out 1 and 3. A row with 1 or 3
// is thus offered for returns alone, one with 2 for sales alone, and one with 0 in both lists.
constexpr const char *kReturnWhere = "TipoOperazione<>2 And Abilitato And Ambito<>2";
using F = PendrixParamDialog::Fallback;

constexpr const char *kSalesSelections[] = {"chkSoloDDT", "chkSoloFatture", "chkSoloResi", "chkSel_Vendita", "chkSel_Cliente",
                                       "txtVendita", "txtCliente", "cmdSel_Vendita", "cmdSel_Cliente"};

// The five destinations stand in the order in which ShowSelections fills m_destination: delivery
// note, invoice, return, reason, return reason. DdtType to ReturnReason index that order, so a row
// moved here alone would pair a combo box with another one's value. The last column holds the text
// to look for, and is null where the fallback is simply the first row.
const PendrixParamDialog::Design kSalesDesign = {
    .form = kSalesForm,
    .controls = kSalesControls,
    .destinations = {{
        {"cmbTipoDDTDest", "TipiTrasporto", kSaleWhere, "Destination_TipoDocDDTVendite", F::FirstRow, nullptr},
        {"cmbTipoFatDest", "TipiDocumento", kSaleWhere, "Destination_TipoDocFattVendite", F::FirstRow, nullptr},
        {"cmbTipoResoDest", "TipiTrasporto", kReturnWhere, "Destination_TipoDocResiVendite", F::ContainingElseFirst, "Res"},
        {"cmbCausale", "Causali", kSaleWhere, "Destination_CausaleVendite", F::OnlyElseContaining, "Vendit"},
        {"cmbCausaleReso", "Causali", kReturnWhere, "Destination_CausaleResiVendite", F::OnlyElseContaining, "Res"},
    }},
    .loadedTables = "Vendite,Ricevute",
    .partyTable = "Clienti",
    .chkParty = "chkSel_Cliente",
    .txtParty = "txtCliente",
    .cmdParty = "cmdSel_Cliente",
    .lblParty = "lblSel_Cliente",
    .chkDocument = "chkSel_Vendita",
    .txtDocument = "txtVendita",
    .cmdDocument = "cmdSel_Vendita",
    .selections = kSalesSelections,
};

// A kind that is off becomes an empty Variant and not False, so the caller receives either True or
// nothing.
com::Variant kindFlag(bool on) { return on ? com::Variant(true) : com::Variant(); }

QString saleDate(const com::Variant &date)
{
    return vb::FormatDateTime(date, com::Variant(int32_t(vb::vbShortDate))).toString();
}

} // namespace

bool frmParamImportPendrixCli::ShowSelections(QWidget *parent, QString &profile, com::Variant &date, com::Variant &from,
                                              com::Variant &to, com::Variant &asNotes, com::Variant &asInvoices,
                                              com::Variant &asReturns, com::Variant &noteType,
                                              com::Variant &invoiceType, com::Variant &returnType,
                                              com::Variant &reason, com::Variant &returnReason, com::Variant &customer,
                                              com::Variant &sale, bool &passThrough, bool &notifyNews, bool &update,
                                              bool &receiptsOnly)
{
    frmParamImportPendrixCli d(parent);
    // An empty profile falls back on the one in the settings. It reaches the caller's variable
    // only if the dialog is confirmed.
    d.m_profile = profile.isEmpty() ? SettingsSection(kProductName, u"Configuration"_s).text(u"PendrixProfile"_s) : profile;
    d.m_documentDate = date;
    d.m_from = from;
    d.m_to = to;
    d.m_asNotes = asNotes;
    d.m_asInvoices = asInvoices;
    d.m_asReturns = asReturns;
    // Filled by position but read back by name after the dialog, so this order must agree with the
    // values of DdtType, InvoiceType, ReturnType, Reason and ReturnReason.
    d.m_destination = {noteType, invoiceType, returnType, reason, returnReason};
    d.m_partyText = customer.toString();
    d.m_document = sale;
    d.m_passThrough = passThrough;
    d.m_notify = notifyNews;
    d.m_update = update;
    d.m_receiptsOnly = receiptsOnly;
    d.Show(ui::vbModal, parent);
    // Without confirmation none of the reference parameters has been written, so the caller keeps
    // exactly what it passed.
    if (!d.m_result) return false;
    profile = d.m_profile;
    date = d.m_documentDate;
    from = d.m_from;
    to = d.m_to;
    asNotes = d.m_asNotes;
    asInvoices = d.m_asInvoices;
    asReturns = d.m_asReturns;
    noteType = d.m_destination[DdtType];
    invoiceType = d.m_destination[InvoiceType];
    returnType = d.m_destination[ReturnType];
    reason = d.m_destination[Reason];
    returnReason = d.m_destination[ReturnReason];
    // The customer goes through the dialog as text: a code passed as the number 42 comes back as
    // the string "42".
    customer = com::Variant(d.m_partyText);
    sale = d.m_document;
    passThrough = d.m_passThrough;
    notifyNews = d.m_notify;
    update = d.m_update;
    receiptsOnly = d.m_receiptsOnly;
    return true;
}

frmParamImportPendrixCli::frmParamImportPendrixCli(QWidget *owner) : PendrixParamDialog(kSalesDesign, owner)
{
    setObjectName(u"frmParamImportPendrixCli"_s);
    chkSoloDDT = ui::control<ui::CheckBox>(this, "chkSoloDDT");
    chkSoloFatture = ui::control<ui::CheckBox>(this, "chkSoloFatture");
    chkSoloResi = ui::control<ui::CheckBox>(this, "chkSoloResi");
    optVendite = ui::control<ui::OptionButton>(this, "optVendite");
    optFatture = ui::control<ui::OptionButton>(this, "optFatture");
    // As the dialog is drawn: sales documents, all of them, both flags on.
    for (ui::CheckBox *on : {chkSoloFatture, chkNotifyNews, chkUpdate}) setQuietly(on, true);
    // The click handlers return at once while this flag is up, so choosing the option here cannot
    // start a refresh from inside the constructor.
    m_refreshing = true;
    optVendite->setValue(true);
    m_refreshing = false;
    // Connected after the starting values are set, so setting them runs none of these handlers.
    connect(chkSoloDDT, &ui::CheckBox::Click, this, &frmParamImportPendrixCli::chkSoloDDT_Click);
    connect(chkSoloFatture, &ui::CheckBox::Click, this, &frmParamImportPendrixCli::chkSoloFatture_Click);
    connect(chkSoloResi, &ui::CheckBox::Click, this, &frmParamImportPendrixCli::chkSoloResi_Click);
    connect(optVendite, &ui::OptionButton::Click, this, [this] { option_Click(false); });
    connect(optFatture, &ui::OptionButton::Click, this, [this] { option_Click(true); });
}

// Runs the handler by hand because the box was ticked quietly: the two options, the invoice type's
// combo box and m_asInvoices would otherwise not follow the tick. It also unticks the single
// document.
void frmParamImportPendrixCli::activateOwn() { chkSoloFatture_Click(); }

// Carries m_receiptsOnly back to the buttons. Should that raise a click, option_Click would ask
// for another refresh, which its test of m_refreshing prevents while the flag is up.
void frmParamImportPendrixCli::refreshBefore() { (m_receiptsOnly ? optFatture : optVendite)->setValue(true); }

// A person's click on delivery notes or sales documents leaves exactly one
// of the two ticked; the rules set from code leave the other boxes alone.
void frmParamImportPendrixCli::chkSoloDDT_Click()
{
    if (m_refreshing) return;
    const bool on = ticked(chkSoloDDT);
    // ActiveControl tells a person's click from a change made by another handler. Ticking this box
    // unticks chkSoloFatture, whose own handler finds the focus still here and so does not write
    // back; without the test the two boxes would keep setting each other.
    if (ActiveControl() == chkSoloDDT) chkSoloFatture->setValue(on ? ui::vbUnchecked : ui::vbChecked);
    if (on) chkSoloResi->setValue(ui::vbUnchecked);
    // Done whoever changed the box, so the flag and the combo box follow the tick even when
    // another handler set it.
    m_asNotes = kindFlag(on);
    m_combos[DdtType]->setEnabled(on);
    // A document already picked came from the list of the earlier choice, which may be another
    // table, so the restriction to it is dropped.
    chkDocument->setValue(ui::vbUnchecked);
}

void frmParamImportPendrixCli::chkSoloFatture_Click()
{
    if (m_refreshing) return;
    const bool on = ticked(chkSoloFatture);
    // All sales or receipts only is a choice within this kind, so the options are open only while
    // it is ticked. m_receiptsOnly keeps its value meanwhile.
    optVendite->setEnabled(on);
    optFatture->setEnabled(on);
    if (ActiveControl() == chkSoloFatture) {
        chkSoloDDT->setValue(on ? ui::vbUnchecked : ui::vbChecked);
        if (on) chkSoloResi->setValue(ui::vbUnchecked);
    }
    m_asInvoices = kindFlag(on);
    m_combos[InvoiceType]->setEnabled(on);
    chkDocument->setValue(ui::vbUnchecked);
}

void frmParamImportPendrixCli::chkSoloResi_Click()
{
    if (m_refreshing) return;
    const bool on = ticked(chkSoloResi);
    // Ticking returns clears delivery notes and leaves chkSoloFatture as it was, so returns can
    // stand beside sales documents. Unticking them ticks delivery notes and clears chkSoloFatture,
    // so one kind is still chosen.
    if (ActiveControl() == chkSoloResi) {
        chkSoloDDT->setValue(on ? ui::vbUnchecked : ui::vbChecked);
        if (!on) chkSoloFatture->setValue(ui::vbUnchecked);
    }
    m_asReturns = kindFlag(on);
    // Returns are the one kind with two destinations of their own, a document type and a reason;
    // both open and close with the box.
    m_combos[ReturnType]->setEnabled(on);
    m_combos[ReturnReason]->setEnabled(on);
    chkDocument->setValue(ui::vbUnchecked);
}

void frmParamImportPendrixCli::option_Click(bool receiptsOnly)
{
    if (m_refreshing) return;
    // Stored before the refresh, because refreshBefore sets the buttons from this member and would
    // otherwise bring back the old choice.
    m_receiptsOnly = receiptsOnly;
    RefreshControls();
    chkDocument->setValue(ui::vbUnchecked);
}

// Both conditions are needed: m_receiptsOnly can still be true from before while chkSoloFatture is
// unticked, and then the list is that of Vendite.
bool frmParamImportPendrixCli::listsReceipts() const { return ticked(chkSoloFatture) && m_receiptsOnly; }

// Both lists put the newest document first, but their columns differ: a receipt has its own date
// and number and reaches customer, amount and quantity through its Vendita, while a sale holds
// them directly. documentText reads the chosen row by the same two sets of paths, so a change here
// must be matched there.
PendrixParamDialog::DocumentList frmParamImportPendrixCli::documentList()
{
    const bool receipts = listsReceipts();
    const auto table = PendrixDatabase()->Tables()->Item(com::Variant(receipts ? u"Ricevute"_s : u"Vendite"_s));
    if (receipts)
        return {table->GetDataSource(PendrixConnection(), oqoComplete, false, {}, u"Data DESC"_s, {}, 0,
                                     u"*,Vendita.Cliente AS Cliente,Data,Numero,Vendita.ImportoVendita,"
                                     u"Vendita.QuantitàTotale"_s),
                {}, u"Numero"_s};
    return {table->GetDataSource(PendrixConnection(), oqoComplete, false, {}, u"DataVendita DESC"_s, {}, 0,
                                 u"*,Cliente,DataVendita,ImportoVendita,QuantitàTotale"_s),
            u"Cliente"_s, u"Documento"_s};
}

// Asks listsReceipts again rather than looking at the row, so the choice must still be the one
// under which the list was made. A receipt numbered 12 gives a text starting "Vendita N. 12 del";
// a sale starts with "Vendita del" and has no number.
QString frmParamImportPendrixCli::documentText(clsDataSource &chosen)
{
    if (listsReceipts())
        return u"Vendita N. "_s + chosen.ColValueStr(u"Numero"_s) + u" del "_s
               + saleDate(chosen.ColValue(u"Data"_s)) + u" di "_s + chosen.ColValueStr(u"Vendita.Cliente.Descrizione"_s);
    return u"Vendita del "_s + saleDate(chosen.ColValue(u"DataVendita"_s)) + u" di "_s
           + chosen.ColValueStr(u"Cliente.Descrizione"_s);
}

} // namespace quorvik
