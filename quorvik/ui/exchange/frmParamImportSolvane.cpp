/*
 * Lets the user set the options for turning Solvane's closed job orders into delivery notes or
 * invoices, and hands them back to the caller. ShowSelections loads the fields, shows the form
 * modally and copies the fields out only if cmdOK_Click confirmed them. Between those points the
 * handlers change a field or a control and call RefreshSelections, which rewrites the controls
 * from the fields and looks up the OIDs behind the texts. m_refreshing is set while code changes
 * controls, so that the handlers ignore those changes. Form_Load must bind the two combo lists
 * before the first refresh, since the type and reason are found through the combos' text.
 */
#include "quorvik/ui/exchange/frmParamImportSolvane.h"

#include "quorvik/exchange/siblings/SolvaneArchive.h"
#include "quorvik/ui/common/EventHook.h"
#include "quorvik/ui/common/RunReported.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/exchange/frmParamExportSolvane.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/DataCombo.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// KeyPreview lets the form see keys before the focused control does; without it Form_KeyDown would
// miss F6 while the cursor is in a box.
const ui::FormDesign kSolvaneImportForm = {
    .Caption = "Importazione D.D.T. / Fatture da Commesse Clienti (Solvane)",
    .Width = 6615,
    .Height = 5685,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = ui::vbStartUpScreen,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// Shared by the frame and by each control that names it as Container.
constexpr const char *kSolvaneImportFrame = "fraParam";

// The constructor finds these controls by name, so a name changed here must change there too. The
// boxes without a caption, such as chkSel_Cliente, have a separate label beside them.
const ui::ControlDesign kSolvaneImportControls[] = {
    {kSolvaneImportFrame, Frame, {120, 60, 6375, 4560}},
    {"lblWorkDir", Label, {120, 240, 1620, 255}, {.Caption = "Indirizzario archivio:", .Container = kSolvaneImportFrame}},
    {"txtWorkDir", TextBox, {1800, 195, 3975, 315}, {.TabIndex = 0, .Container = kSolvaneImportFrame}},
    {"cmdSelWorkDir", CommandButton, {5820, 195, 375, 315}, {.Caption = "...", .TabIndex = 1, .Container = kSolvaneImportFrame}},
    {"lblDataDaCommessa", Label, {120, 660, 1620, 255}, {.Caption = "Commesse chiuse:", .Container = kSolvaneImportFrame}},
    {"txtDataDaCommessa", TextBox, {1800, 615, 1335, 315}, {.TabIndex = 2, .Container = kSolvaneImportFrame}},
    {"cmdSel_DataDaCommessa", CommandButton, {3180, 615, 375, 315}, {.Caption = "...", .TabIndex = 3, .Container = kSolvaneImportFrame}},
    {"lblDataACommessa", Label, {3660, 660, 375, 255}, {.Caption = "Al:", .Container = kSolvaneImportFrame}},
    {"txtDataACommessa", TextBox, {4080, 615, 1335, 315}, {.TabIndex = 4, .Container = kSolvaneImportFrame}},
    {"cmdSel_DataACommessa", CommandButton, {5460, 615, 375, 315}, {.Caption = "...", .TabIndex = 5, .Container = kSolvaneImportFrame}},
    {"lblData", Label, {120, 1080, 1620, 255}, {.Caption = "Data Emissione:", .Container = kSolvaneImportFrame}},
    {"txtData", TextBox, {1800, 1035, 1335, 315}, {.TabIndex = 6, .Container = kSolvaneImportFrame}},
    {"cmdSel_Data", CommandButton, {3180, 1035, 375, 315},
     {.Caption = "...", .ToolTipText = "Imposta la Data di emissione", .TabIndex = 7, .Container = kSolvaneImportFrame}},
    {"optDDT", OptionButton, {1800, 1470, 1500, 315},
     {.Caption = "D.D.T.", .ToolTipText = "Genera D.D.T. / Bolle", .TabIndex = 8, .Container = kSolvaneImportFrame}},
    {"optFatture", OptionButton, {3480, 1470, 1500, 315},
     {.Caption = "Fatture", .ToolTipText = "Genera Fatture / Ricevute", .TabIndex = 9, .Container = kSolvaneImportFrame}},
    {"lblTipo", Label, {120, 1920, 1620, 255}, {.Caption = "Tipo documento:", .Container = kSolvaneImportFrame}},
    {"cmbTipo", DataCombo, {1800, 1875, 4395, 315},
     {.ToolTipText = "Tipo di documenti da generare", .TabIndex = 10, .Container = kSolvaneImportFrame}},
    {"lblCausale", Label, {120, 2340, 1620, 255}, {.Caption = "Causale:", .Container = kSolvaneImportFrame}},
    {"cmbCausale", DataCombo, {1800, 2295, 4395, 315},
     {.ToolTipText = "Tipo di emissione Ricevute / Fature", .TabIndex = 11, .Container = kSolvaneImportFrame}},
    {"lblSettoreAttrezzature", Label, {120, 2760, 1620, 255}, {.Caption = "Settore Attrezzature:", .Container = kSolvaneImportFrame}},
    {"txtSettoreAttrezzature", TextBox, {1800, 2715, 3975, 315}, {.TabIndex = 12, .Container = kSolvaneImportFrame}},
    {"cmdSel_SettoreAttrezzature", CommandButton, {5820, 2715, 375, 315},
     {.Caption = "...", .TabIndex = 13, .Container = kSolvaneImportFrame}},
    {"lblSettoreMacchine", Label, {120, 3180, 1620, 255}, {.Caption = "Settore Macchine:", .Container = kSolvaneImportFrame}},
    {"txtSettoreMacchine", TextBox, {1800, 3135, 3975, 315}, {.TabIndex = 14, .Container = kSolvaneImportFrame}},
    {"cmdSel_SettoreMacchine", CommandButton, {5820, 3135, 375, 315},
     {.Caption = "...", .TabIndex = 15, .Container = kSolvaneImportFrame}},
    {"chkSel_Cliente", CheckBox, {120, 3600, 225, 255}, {.TabIndex = 16, .Container = kSolvaneImportFrame}},
    {"lblSel_Cliente", Label, {375, 3600, 1365, 255}, {.Caption = "Solo &Cliente:", .Container = kSolvaneImportFrame}},
    {"txtCliente", TextBox, {1800, 3555, 3915, 315}, {.TabIndex = 17, .Container = kSolvaneImportFrame}},
    {"cmdSel_Cliente", CommandButton, {5760, 3555, 435, 315},
     {.Caption = "F6", .ToolTipText = "Seleziona il Cliente", .TabIndex = 18, .Container = kSolvaneImportFrame}},
    {"chkIgnore_DocEsistenti", CheckBox, {120, 4020, 6075, 315},
     {.Caption = "Ignora eventuali documenti già presenti",
      .ToolTipText = "Genera eventuali nuovi documenti senza eliminare o modificare quelli esistenti",
      .TabIndex = 19, .Container = kSolvaneImportFrame}},
    {"cmdOK", ctlVyCommand, {3300, 4740, 0, 0}, {.Caption = "&Ok", .TabIndex = 20, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {4920, 4740, 0, 0},
     {.Caption = "&Esci", .TabIndex = 21, .Cancel = true, .Look = vy::ictBigCancel}},
};

// Only the fully checked state counts; any other value of the box reads as not ticked.
bool isTicked(const ui::CheckBox *box) { return box->Value() == ui::vbChecked; }

// Empty passes through unchanged, because Form_Load recognises a missing date by it and supplies
// the default. Other values become a Variant holding a date.
com::Variant dateOf(const com::Variant &v) { return v.isEmpty() ? v : com::Variant(vb::CDate(v).toDate()); }

/// The row list of a table over the dialog: the OID chosen, Empty for none.
com::Variant chooseRow(const QString &table, const QString &findColumn, const com::Variant &current,
                       const QString &descriptionColumn)
{
    // Declared outside the try so that a source obtained before a failure can still be shown. If
    // only the search for the current row fails, the list opens without that row selected.
    std::shared_ptr<clsDataSource> rows;
    try {
        rows = modZentoFormUtility::GetTable(table)->GetDataSource(program().connection);
        rows->OpenData();
        if (!current.isEmpty()) {
            // Without a column `current` is taken as an OID, as for the sectors. With one it is a
            // value of that column, as for customers, which the dialog knows by name.
            if (findColumn.isEmpty()) rows->FindRowOID(current);
            else rows->FindRow(rows->ColQueryString(findColumn, true, current));
        }
    } catch (const com::ComError &) {
    }
    // Still null only if the data source could not be obtained at all; the caller then sees the
    // same Empty as for no choice.
    if (!rows) return {};
    try {
        QString keys;
        return kforms::clsKestrelForm::Implicit()->GetDataForm(rows, nullptr, keys)->ShowRows(
            -1, -1, true, descriptionColumn, u"Codice"_s, false, false, false);
    } catch (const com::ComError &) {
        // A failure while showing the list counts as nothing chosen, so callers have a single case
        // to handle.
        return {};
    }
}

} // namespace

bool frmParamImportSolvane::ShowSelections(QWidget *parent, QString &workDir, com::Variant &issueDate,
                                           com::Variant &closedFrom, com::Variant &closedTo, com::Variant &typeOID,
                                           com::Variant &reasonOID, com::Variant &equipmentSectorOID,
                                           com::Variant &machineSectorOID, com::Variant &customer,
                                           bool &ignoreExisting, bool &invoices)
{
    // `customer` is not copied in, unlike the other arguments: the form opens with no customer
    // selected, and the argument is only written after Ok.
    frmParamImportSolvane dialog(parent);
    dialog.m_workDir = workDir;
    dialog.m_issueDate = dateOf(issueDate);
    dialog.m_closedFrom = dateOf(closedFrom);
    dialog.m_closedTo = dateOf(closedTo);
    dialog.m_type = typeOID;
    dialog.m_reason = reasonOID;
    dialog.m_equipment = equipmentSectorOID;
    dialog.m_machines = machineSectorOID;
    dialog.m_ignore = ignoreExisting;
    dialog.m_invoices = invoices;
    // One missing sector is enough for both to be passed on by reference. This runs before Show,
    // so that the first refresh displays whatever they hold by then.
    if (dialog.m_equipment.isEmpty() || dialog.m_machines.isEmpty())
        siblings::PrepareJobOrderSectors(dialog.m_equipment, dialog.m_machines);
    dialog.Show(ui::vbModal, parent);
    // m_confirmed is set only by cmdOK_Click. Any other way of closing ends here, with the
    // caller's variables untouched.
    if (!dialog.m_confirmed) return false;
    workDir = dialog.m_workDir;
    issueDate = dialog.m_issueDate;
    closedFrom = dialog.m_closedFrom;
    closedTo = dialog.m_closedTo;
    typeOID = dialog.m_type;
    reasonOID = dialog.m_reason;
    equipmentSectorOID = dialog.m_equipment;
    machineSectorOID = dialog.m_machines;
    customer = dialog.m_customer;
    ignoreExisting = dialog.m_ignore;
    invoices = dialog.m_invoices;
    return true;
}

frmParamImportSolvane::frmParamImportSolvane(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmParamImportSolvane"_s);
    // Must come first: the lookups below find the controls that this call creates.
    ui::buildForm(this, kSolvaneImportForm, kSolvaneImportControls);
    txtWorkDir = ui::control<QLineEdit>(this, "txtWorkDir");
    txtData = ui::control<QLineEdit>(this, "txtData");
    txtDataDaCommessa = ui::control<QLineEdit>(this, "txtDataDaCommessa");
    txtDataACommessa = ui::control<QLineEdit>(this, "txtDataACommessa");
    txtSettoreAttrezzature = ui::control<QLineEdit>(this, "txtSettoreAttrezzature");
    txtSettoreMacchine = ui::control<QLineEdit>(this, "txtSettoreMacchine");
    txtCliente = ui::control<QLineEdit>(this, "txtCliente");
    // These four are filled through their buttons and not by typing, so their text comes from a
    // chosen folder or row.
    for (QLineEdit *box : {txtWorkDir, txtSettoreAttrezzature, txtSettoreMacchine, txtCliente}) box->setReadOnly(true);
    cmbTipo = ui::control<ui::DataCombo>(this, "cmbTipo");
    cmbCausale = ui::control<ui::DataCombo>(this, "cmbCausale");
    optDDT = ui::control<ui::OptionButton>(this, "optDDT");
    optFatture = ui::control<ui::OptionButton>(this, "optFatture");
    // Nothing enables it again, so the user can't switch to invoices here; that mode is in force
    // only if the caller passed `invoices` as true.
    optFatture->setEnabled(false);
    chkSel_Cliente = ui::control<ui::CheckBox>(this, "chkSel_Cliente");
    chkIgnore_DocEsistenti = ui::control<ui::CheckBox>(this, "chkIgnore_DocEsistenti");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");

    // Wires a push button by name; these buttons need no member because nothing else refers to
    // them.
    const auto button = [this](const char *name, auto handler) {
        connect(ui::control<ui::CommandButton>(this, name), &ui::CommandButton::Click, this, handler);
    };
    button("cmdSelWorkDir", [this] { cmdSelWorkDir_Click(); });
    // The flag picks the end of the period: false is the start date, true the end date.
    button("cmdSel_DataDaCommessa", [this] { cmdSel_Period_Click(false); });
    button("cmdSel_DataACommessa", [this] { cmdSel_Period_Click(true); });
    button("cmdSel_Data", [this] { cmdSel_Data_Click(); });
    // Here false stands for the equipment sector and true for the machine sector.
    button("cmdSel_SettoreAttrezzature", [this] { cmdSel_Settore_Click(false); });
    button("cmdSel_SettoreMacchine", [this] { cmdSel_Settore_Click(true); });
    button("cmdSel_Cliente", [this] { cmdSel_Cliente_Click(); });
    for (ui::DataCombo *combo : {cmbTipo, cmbCausale})
        connect(combo, &ui::DataCombo::Change, this, [this] {
            // A changed text means another OID, which RefreshSelections looks up. The guard also
            // covers bindList, which sets the combos while it fills them.
            if (!m_refreshing) modZentoFormUtility::RunReported([this] { RefreshSelections(); });
        });
    // Both option handlers derive m_invoices from their own button, and the refresh then sets the
    // pair from that one field, so the two can't disagree.
    connect(optDDT, &ui::OptionButton::Click, this, [this] {
        if (m_refreshing) return;
        m_invoices = !optDDT->Value();
        RefreshSelections();
    });
    connect(optFatture, &ui::OptionButton::Click, this, [this] {
        if (m_refreshing) return;
        m_invoices = optFatture->Value();
        RefreshSelections();
    });
    connect(chkSel_Cliente, &ui::CheckBox::Click, this, [this] { chkSel_Cliente_Click(); });
    connect(chkIgnore_DocEsistenti, &ui::CheckBox::Click, this, [this] { chkIgnore_Click(); });
    // The tick box has no caption of its own, so its label is made to toggle it as a captioned box
    // would.
    new EventHook(ui::control<QLabel>(this, "lblSel_Cliente"), [this](QEvent *e) {
        if (e->type() == QEvent::MouseButtonRelease)
            chkSel_Cliente->setValue(isTicked(chkSel_Cliente) ? ui::vbUnchecked : ui::vbChecked);
    });
    // Leaving the box makes the refresh read its text again and drop the tick if the text is
    // blank.
    new EventHook(txtCliente, [this](QEvent *e) {
        if (e->type() == QEvent::FocusOut && !m_refreshing) RefreshSelections();
    });
    // Ties each date box to the field behind it. The lambdas below copy the two pointers, so they
    // don't depend on this local array after the constructor ends.
    const std::pair<QLineEdit *, com::Variant *> dates[] = {
        {txtData, &m_issueDate}, {txtDataDaCommessa, &m_closedFrom}, {txtDataACommessa, &m_closedTo}};
    for (const auto &[box, date] : dates) {
        // Formats while the user types. Dates written by RefreshSelections are already formatted
        // and are kept out by the guard.
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            if (!m_refreshing) modZentoFormUtility::AutoFormatDateText(box, krxdDate);
        });
        new EventHook(box, [box](QEvent *e) {
            // Queued, because a mouse press that gives the focus goes on to place the cursor and
            // would undo a selection made right away.
            if (e->type() == QEvent::FocusIn) QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        });
        ui::setValidateHandler(box, [this, box, date](bool &cancel) { dateValidate(box, *date, cancel); });
    }
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmParamImportSolvane::cmdOK_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmParamImportSolvane::cmdCancel_Click);
    // Leaving a box for this button skips its validation. Otherwise an unfinished date would hold
    // the focus and the user could not get out of the form.
    ui::setCausesValidation(cmdCancel, false);
}

frmParamImportSolvane::~frmParamImportSolvane() = default;

// Completes missing values, fills the lists and does the first refresh. Opened on 12 March with no
// dates given, it proposes 1 to 12 March as the closing period and 31 March as the issue date,
// which satisfies both date checks in cmdOK_Click.
void frmParamImportSolvane::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    m_confirmed = false;
    try {
        const com::Date today = clock::today();
        if (m_issueDate.isEmpty()) m_issueDate = com::Variant(modOSWinUtil::LastDayOfMonth(com::Variant(today)));
        if (m_closedFrom.isEmpty())
            m_closedFrom = vb::DateSerial(vb::Year(com::Variant(today)), vb::Month(com::Variant(today)), 1);
        if (m_closedTo.isEmpty()) m_closedTo = com::Variant(today);
        optDDT->setValue(!m_invoices);
        // The mode decides the table as well as the filter; lookUpType makes the same choice when
        // it turns the text into an OID.
        if (m_invoices) bindList(cmbTipo, u"TipiDocumento"_s, u"(Ambito=1 OR Ambito=0) AND Abilitato"_s);
        else bindList(cmbTipo, u"TipiTrasporto"_s, u"Abilitato"_s);
        // Keeps the enabled reasons and leaves out those with TipoOperazione 1 or 3 or with Ambito
        // 2.
        bindList(cmbCausale, u"Causali"_s, u"Abilitato AND TipoOperazione<>3 AND TipoOperazione<>1 AND Ambito<>2"_s);
        // Has to follow both bindList calls, as the type and reason are looked up from the text
        // the combos hold now.
        RefreshSelections();
    } catch (const com::ComError &e) {
        // ShowError gets no details of its own here, so the error is put into Err first.
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        // Queued so that the form closes after its loading has finished and not in the middle of
        // it. m_confirmed is still false, so ShowSelections returns false.
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }
}

// Fills a combo with the rows of `table` that meet `criteria`, sorted by description. A
// preselected text raises no refresh from here; Form_Load does one once both lists are ready.
void frmParamImportSolvane::bindList(ui::DataCombo *combo, const QString &table, const QString &criteria)
{
    auto rows = modZentoFormUtility::GetTable(table)->GetDataSource(program().connection, oqoComplete, false, criteria,
                                                                    u"Descrizione"_s);
    rows->OpenData();
    // `rows` is local while the combo works on its Recordset, so the source is kept in m_lists to
    // outlive this method.
    m_lists.push_back(rows);
    // Without the flag a Change raised by the next lines would start a refresh while the other
    // list is still unbound.
    m_refreshing = true;
    combo->setRowSource(rows->Recordset());
    combo->setListField(u"Descrizione"_s);
    // A list of one row has nothing to choose.
    if (rows->RowCount(true) == 1 && rows->RowFirst()) combo->setText(rows->ColValueStr(u"Descrizione"_s));
    m_refreshing = false;
}

void frmParamImportSolvane::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode != ui::vbKeyF1 + 5) return;  // F6
    // Marks the key as used, so that the focused control does not handle F6 as well.
    keyCode = 0;
    cmdSel_Cliente_Click();
}

// The short date format is used because the boxes' text is read back with IsDate and CDate, in
// dateValidate and cmdSel_Period_Click.
QString frmParamImportSolvane::dateText(const com::Variant &date) const
{
    return vb::FormatDateTime(date, com::Variant(int32_t(vb::vbShortDate))).toString();
}

// Finds the OID of the row whose description equals `text`, quoted for the query by
// FormatStringForQuery. No match gives Empty, which cmdOK_Click refuses; if several rows share the
// description, the first one counts.
com::Variant frmParamImportSolvane::lookUp(const QString &table, const QString &text)
{
    auto rows = modZentoFormUtility::GetTable(table)->GetDataSource(
        program().connection, u"Descrizione="_s + clsDatabase::FormatStringForQuery(text), u"OID"_s);
    if (rows->DataEmpty()) return {};
    rows->RowFirst();
    return rows->RowOID();
}

// The table must be the one cmbTipo was filled from, otherwise its text would be searched among
// the wrong rows.
com::Variant frmParamImportSolvane::lookUpType() const
{
    return lookUp(m_invoices ? u"TipiDocumento"_s : u"TipiTrasporto"_s, cmbTipo->Text());
}

// Shows a sector as code and description, for example "A1 - Utensili". `oid` is also corrected: if
// its row no longer exists it becomes Empty along with the box, so that cmdOK_Click asks for a
// sector instead of passing on a dead key.
void frmParamImportSolvane::showSector(QLineEdit *box, com::Variant &oid)
{
    auto sectors = modZentoFormUtility::GetTable(u"Settori"_s)->GetDataSource(program().connection, QString());
    if (oid.isEmpty() || !sectors->FindRowOID(oid, true)) {
        box->clear();
        oid = com::Variant();
        return;
    }
    box->setText(sectors->ColValueStr(u"Codice"_s) + u" - "_s + sectors->ColValueStr(u"Descrizione"_s));
}

// Rewrites the controls from the fields, with the combos and the customer going the other way:
// their text decides m_type, m_reason and m_customer. It can be called at any time after Form_Load
// has bound the lists.
void frmParamImportSolvane::RefreshSelections()
{
    m_refreshing = true;
    // Clears the flag on every way out. The lookups can throw, and a flag left set would silence
    // the handlers for good.
    const auto done = qScopeGuard([this] { m_refreshing = false; });
    optFatture->setChecked(m_invoices);
    optDDT->setChecked(!m_invoices);
    txtData->setText(dateText(m_issueDate));
    txtDataDaCommessa->setText(dateText(m_closedFrom));
    txtDataACommessa->setText(dateText(m_closedTo));
    // The saved folder is only displayed and m_workDir stays empty; cmdOK_Click takes the folder
    // from the box for that reason.
    txtWorkDir->setText(m_workDir.isEmpty() ? siblings::SavedSolvaneDir() : m_workDir);
    m_type = lookUpType();
    m_reason = lookUp(u"Causali"_s, cmbCausale->Text());
    showSector(txtSettoreAttrezzature, m_equipment);
    showSector(txtSettoreMacchine, m_machines);
    // A tick needs a name. Trailing spaces are cut first, so a box holding only spaces yields an
    // empty m_customer and the tick is taken away again.
    if (isTicked(chkSel_Cliente)) {
        m_customer = vb::RTrim(com::Variant(txtCliente->text())).toString();
        if (m_customer.isEmpty()) chkSel_Cliente->setValue(ui::vbUnchecked);
    } else {
        m_customer.clear();
    }
    // Ignoring existing documents is offered only when a single customer is selected.
    chkIgnore_DocEsistenti->setEnabled(!m_customer.isEmpty());
    chkIgnore_DocEsistenti->setValue(m_ignore ? ui::vbChecked : ui::vbUnchecked);
}

void frmParamImportSolvane::cmdSelWorkDir_Click()
{
    QString folder = txtWorkDir->text();
    if (!ChooseSolvaneFolder(this, folder)) return;
    // Setting the field keeps the next refresh from showing the saved folder again. This method
    // does not save the choice; cmdOK_Click does so after its checks.
    m_workDir = folder;
    txtWorkDir->setText(m_workDir);
}

void frmParamImportSolvane::cmdSel_Period_Click(bool end)
{
    QLineEdit *box = end ? txtDataACommessa : txtDataDaCommessa;
    // A reference, so the date picker writes straight into the field and the refresh then shows
    // it.
    com::Variant &date = end ? m_closedTo : m_closedFrom;
    try {
        // Takes what is in the box as the starting date for the picker. Text that is no date is
        // passed over and the field's earlier value is used.
        if (vb::IsDate(com::Variant(box->text()))) date = com::Variant(vb::CDate(com::Variant(box->text())).toDate());
        if (!kforms::clsKestrelForm::Implicit()->ShowTimeSet(date, end ? u"A Data Commessa"_s : u"Da Data Commessa"_s,
                                                              krxdDate, this))
            return;
        RefreshSelections();
        box->setFocus();
    } catch (const com::ComError &) {
    }
}

void frmParamImportSolvane::cmdSel_Data_Click()
{
    try {
        // Starts from the field and not from the box's text, that is from the last date accepted
        // by dateValidate or set by the picker.
        if (!kforms::clsKestrelForm::Implicit()->ShowTimeSet(m_issueDate, u"Data emissione"_s, krxdDate, this)) return;
        RefreshSelections();
        txtData->setFocus();
    } catch (const com::ComError &) {
    }
}

// Stores a readable date through the reference to the box's own field. Anything else, an empty box
// included, is refused and the field keeps its last good value.
void frmParamImportSolvane::dateValidate(QLineEdit *box, com::Variant &date, bool &cancel)
{
    const com::Variant text(box->text());
    if (vb::IsDate(text)) {
        date = com::Variant(vb::CDate(text).toDate());
        return;
    }
    ui::MsgBox(u"Data non valida"_s, ui::vbOKOnly);
    // Tells the validation to keep the focus in the box until the date can be read or the form is
    // cancelled.
    cancel = true;
}

void frmParamImportSolvane::cmdSel_Settore_Click(bool machines)
{
    com::Variant &sector = machines ? m_machines : m_equipment;
    const com::Variant chosen = chooseRow(u"Settori"_s, QString(), sector, u"Descrizione"_s);
    // Closing the list without a choice leaves the sector as it was; no row can be picked that
    // clears it.
    if (!chosen.isEmpty()) {
        sector = chosen;
        (machines ? txtSettoreMacchine : txtSettoreAttrezzature)->setFocus();
    }
    // Goes through RunReported because the refresh queries the database and is called here outside
    // any try.
    modZentoFormUtility::RunReported([this] { RefreshSelections(); });
}

// Picks a customer from the list and ticks the box. After a cancelled list the refresh at the end
// still matters: it removes a tick that has no name behind it.
void frmParamImportSolvane::cmdSel_Cliente_Click()
{
    const com::Variant chosen =
        chooseRow(u"Clienti"_s, u"RagioneSociale"_s, m_customer.isEmpty() ? com::Variant() : com::Variant(m_customer),
                  u"RagioneSociale"_s);
    if (!chosen.isEmpty()) {
        auto customers = modZentoFormUtility::GetTable(u"Clienti"_s)->GetDataSource(program().connection, QString());
        // The chosen OID is turned into the company name, because the dialog keeps the customer as
        // a name and ShowSelections returns it that way.
        if (customers->FindRowOID(chosen, true)) {
            m_customer = customers->ColValueStr(u"RagioneSociale"_s);
            // Text and tick belong together. The flag keeps chkSel_Cliente_Click from reacting
            // before both are in place; the refresh below then reads the name back from the box.
            m_refreshing = true;
            txtCliente->setText(m_customer);
            chkSel_Cliente->setValue(ui::vbChecked);
            m_refreshing = false;
            txtCliente->setFocus();
        }
    }
    modZentoFormUtility::RunReported([this] { RefreshSelections(); });
}

void frmParamImportSolvane::chkSel_Cliente_Click()
{
    if (m_refreshing) return;
    if (isTicked(chkSel_Cliente)) {
        // Ticking by hand with no customer opens the list at once. The focus test tells this from
        // a tick set by code or through the label.
        if (m_customer.isEmpty() && chkSel_Cliente->hasFocus()) {
            cmdSel_Cliente_Click();
            // cmdSel_Cliente_Click has already refreshed, including the case where the list was
            // cancelled.
            return;
        }
    } else {
        // The refresh clears only m_customer when the box is not ticked, so the visible name has
        // to be removed here.
        txtCliente->clear();
        m_customer.clear();
        chkIgnore_DocEsistenti->setEnabled(false);
    }
    modZentoFormUtility::RunReported([this] { RefreshSelections(); });
}

void frmParamImportSolvane::chkIgnore_Click()
{
    // RefreshSelections sets this box as well; without the guard the warning would appear on
    // refreshes and not only on a click.
    if (m_refreshing) return;
    if (isTicked(chkIgnore_DocEsistenti))
        ui::MsgBox(u"< ATTENZIONE >\r\rQuesta opzione disabilita il controllo dei documenti"_s
                       + u" emessi nello stesso mese per lo stesso cliente, quindi è necessario verificare"_s
                       + u" che non siano presenti duplicati."_s,
                   ui::vbInformation);
    m_ignore = isTicked(chkIgnore_DocEsistenti);
}

// Checks everything, then saves the folder and closes. If something throws, the error is shown
// through Err and the handler ends.
void frmParamImportSolvane::cmdOK_Click()
{
    try {
        // Read from the box because m_workDir may be empty while the box shows the saved folder.
        m_workDir = txtWorkDir->text();
        const QString folderRefusal = siblings::SolvaneFolderRefusal(m_workDir);
        // All conditions are worked out up front, and their order decides which message appears
        // first. The dates are compared by serial and equal days pass: closing up to 31 March with
        // issue on 31 March is accepted, issue on 30 March is not. An empty folderRefusal means
        // the folder was accepted.
        const struct {
            bool fails;
            QString message;
            QWidget *focus;
        } checks[] = {
            {vb::CDate(m_closedFrom).toDate().serial > vb::CDate(m_closedTo).toDate().serial,
             u"Il periodo di chiusura delle Commesse non è valido."_s, txtDataDaCommessa},
            {vb::CDate(m_closedTo).toDate().serial > vb::CDate(m_issueDate).toDate().serial,
             u"La data di emissione non può essere inferiore al periodo di chiusura delle Commesse."_s, txtData},
            {!folderRefusal.isEmpty(), folderRefusal, txtWorkDir},
            {m_type.isEmpty(), u"Devi selezionare il tipo di documento da generare."_s, cmbTipo},
            {m_reason.isEmpty(), u"Devi selezionare la causale da usare per la generazione."_s, cmbCausale},
            {m_equipment.isEmpty(), u"Devi selezionare il settore da associare agli articoli delle attrezzature."_s,
             txtSettoreAttrezzature},
            {m_machines.isEmpty(), u"Devi selezionare il settore da associare agli articoli delle macchine."_s,
             txtSettoreMacchine},
        };
        // Stops at the first failure and moves the focus to the control to correct, so the user
        // deals with one message at a time.
        for (const auto &check : checks) {
            if (!check.fails) continue;
            ui::MsgBox(check.message, ui::vbExclamation);
            check.focus->setFocus();
            return;
        }
        // Reached only when no check failed, so a refused folder never replaces the saved one.
        siblings::SaveSolvaneDir(m_workDir);
        // Set before Unload, since ShowSelections reads it as soon as the modal Show returns.
        m_confirmed = true;
        Unload();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

// Whatever was changed in the fields is dropped with the dialog, because ShowSelections returns
// before copying anything.
void frmParamImportSolvane::cmdCancel_Click()
{
    m_confirmed = false;
    Unload();
}

} // namespace quorvik
