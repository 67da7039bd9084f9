/*
 * Runs a modal dialog that collects a date, a document type, a causale and optional filters on
 * note type and customer, and hands them back only when confirmed. ShowSelections seeds the
 * dialog, shows it and copies its members out. The combos, the two filter boxes and both pick
 * buttons end in Refresh_Selezioni, which derives the OIDs again from the texts on screen, so
 * those texts decide and the OID members follow. While m_refreshing is set the code itself is
 * writing controls, and the handlers of the combos and boxes return at once.
 */
#include "quorvik/ui/documents/frmParam_Fatturazione.h"

#include "quorvik/ui/common/EventHook.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/common/RunReported.h"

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
#include "ui/runtime/KeyCodes.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Emissione automatica Fatture /  Ricevute da D.d.T. / Bolle",
    .Width = 5655,
    .Height = 4020,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = ui::vbStartUpScreen,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

constexpr const char *kFrame = "fraParam";
constexpr const char *kTypeTip = "Tipo di emissione Ricevute / Fature";

// The constructor fetches controls by these names and kLists repeats the three combo names, so a
// name changed here has to change there as well. TabIndex runs from 0 to 11 in the order in which
// the fields are filled in.
const ui::ControlDesign kControls[] = {
    {kFrame, Frame, {120, 60, 5415, 3180}},
    {"lblData", Label, {120, 330, 1500, 255}, {.Caption = "Data Emissione:", .Container = kFrame}},
    {"txtData", TextBox, {1680, 285, 1335, 315}, {.TabIndex = 0, .Container = kFrame}},
    {"cmdSel_Data", CommandButton, {3060, 285, 375, 315},
     {.Caption = "...", .ToolTipText = "Imposta la Data di emissione", .TabIndex = 1, .Container = kFrame}},
    {"lblTipiRicevuta", Label, {120, 750, 1500, 255}, {.Caption = "Tipo Documento:", .Container = kFrame}},
    {"cmbTipiRicevuta", DataCombo, {1680, 705, 3555, 315}, {.ToolTipText = kTypeTip, .TabIndex = 2, .Container = kFrame}},
    {"lblCausale", Label, {120, 1170, 1500, 255}, {.Caption = "Causale:", .Container = kFrame}},
    {"cmbCausale", DataCombo, {1680, 1125, 3555, 315}, {.ToolTipText = kTypeTip, .TabIndex = 3, .Container = kFrame}},
    {"chkSel_DDT", CheckBox, {120, 1590, 225, 255}, {.TabIndex = 4, .Container = kFrame}},
    {"lblSel_DDT", Label, {375, 1590, 1260, 255}, {.Caption = "&Solo da D.d.T.:", .Container = kFrame}},
    {"cmbTipiDDT", DataCombo, {1680, 1545, 3555, 315},
     {.ToolTipText = "Tipo di documento da elaborare", .TabIndex = 5, .Container = kFrame}},
    {"chkSel_Cliente", CheckBox, {120, 2010, 225, 255}, {.TabIndex = 6, .Container = kFrame}},
    {"lblSel_Cliente", Label, {375, 2010, 1260, 255}, {.Caption = "Solo &Cliente:", .Container = kFrame}},
    {"txtCliente", TextBox, {1680, 1965, 3075, 315}, {.TabIndex = 7, .Container = kFrame}},
    {"cmdSel_Cliente", CommandButton, {4800, 1965, 435, 315},
     {.Caption = "F6", .ToolTipText = "Seleziona il Cliente", .TabIndex = 8, .Container = kFrame}},
    {"chkIgnore_VenditeEsistenti", CheckBox, {120, 2580, 5115, 315},
     {.Caption = "Ignora le Fatture / Vendite esistenti",
      .ToolTipText = "Genera eventuali nuove Fatture / Ricevute senza eliminare o modificare quelle esistenti",
      .TabIndex = 9, .Container = kFrame}},
    {"cmdOK", ctlVyCommand, {2340, 3360, 0, 0}, {.Caption = "&Ok", .TabIndex = 10, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {3960, 3360, 0, 0},
     {.Caption = "&Esci", .TabIndex = 11, .Cancel = true, .Look = vy::ictBigCancel}},
};

/// What each combo lists: enabled document types of customers, causali
/// that neither return, load nor belong to suppliers, enabled note types.
struct ComboList {
    // The criteria filter the rows offered in the combo. The table names are spelled out again in
    // Refresh_Selezioni, which turns the chosen text into an OID, so both places must name the
    // same table.
    const char *combo, *table, *criteria;
};
constexpr ComboList kLists[] = {
    {"cmbTipiRicevuta", "TipiDocumento", "(Ambito=1 OR Ambito=0) AND Abilitato"},
    {"cmbCausale", "Causali", "TipoOperazione<>3 And TipoOperazione<>1 And Abilitato AND Ambito<>2"},
    {"cmbTipiDDT", "TipiTrasporto", "Abilitato"},
};

// Only vbChecked counts; a box in any other state reads as not ticked.
bool ticked(const ui::CheckBox *box) { return box->Value() == ui::vbChecked; }

} // namespace

// The dialog lives on the stack for one showing. The early return stands before the first
// assignment, so leaving the dialog in any way other than through a successful cmdOK_Click changes
// none of the caller's variables.
bool frmParam_Fatturazione::ShowSelections(QWidget *parent, com::Date &date, com::Variant &documentType,
                                           com::Variant &causale, com::Variant &noteType, com::Variant &customer,
                                           bool &ignoreExisting)
{
    frmParam_Fatturazione dialog(parent);
    // Both are set before Show because Form_Load tests m_date for a proposal, and its refresh
    // writes the date and the ignore flag into their controls.
    dialog.m_date = date;
    dialog.m_ignore = ignoreExisting;
    dialog.Show(ui::vbModal, parent);
    if (!dialog.m_confirmed) return false;
    date = dialog.m_date;
    documentType = dialog.m_documentType;
    causale = dialog.m_causale;
    noteType = dialog.m_noteType;
    customer = dialog.m_customer;
    ignoreExisting = dialog.m_ignore;
    return true;
}

// Returns the earlier of today and the month's last day by comparing their serials. On 10 March
// the last day, 31 March, lies ahead, so 10 March is returned; on 31 March the two are equal and
// that day is returned.
com::Date frmParam_Fatturazione::ProposedDate()
{
    const com::Date today = clock::today();
    const com::Date last = modOSWinUtil::LastDayOfMonth(com::Variant(today));
    return last.serial > today.serial ? today : last;
}

frmParam_Fatturazione::frmParam_Fatturazione(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmParam_Fatturazione"));
    ui::buildForm(this, kForm, kControls);
    txtData = ui::control<QLineEdit>(this, "txtData");
    txtCliente = ui::control<QLineEdit>(this, "txtCliente");
    // The name is set from the customer list, never typed in: the key handler below turns typing
    // into a search instead.
    txtCliente->setReadOnly(true);
    cmbTipiRicevuta = ui::control<ui::DataCombo>(this, "cmbTipiRicevuta");
    cmbCausale = ui::control<ui::DataCombo>(this, "cmbCausale");
    cmbTipiDDT = ui::control<ui::DataCombo>(this, "cmbTipiDDT");
    chkSel_DDT = ui::control<ui::CheckBox>(this, "chkSel_DDT");
    chkSel_Cliente = ui::control<ui::CheckBox>(this, "chkSel_Cliente");
    chkIgnore_VenditeEsistenti = ui::control<ui::CheckBox>(this, "chkIgnore_VenditeEsistenti");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");

    // The lookups behind the controls report a failing archive in the common box.
    const auto reported = [this](void (frmParam_Fatturazione::*handler)()) {
        // The member pointer is captured by value because the returned lambda stays connected long
        // after this scope has ended.
        return [this, handler] { modZentoFormUtility::RunReported([this, handler] { (this->*handler)(); }); };
    };
    // One handler serves the three combos, so each connection carries its own combo, again by
    // value since the loop variable does not last.
    for (ui::DataCombo *combo : {cmbTipiRicevuta, cmbCausale, cmbTipiDDT})
        connect(combo, &ui::DataCombo::Change, this,
                [this, combo] { modZentoFormUtility::RunReported([this, combo] { combo_Change(combo); }); });
    connect(chkSel_DDT, &ui::CheckBox::Click, this, reported(&frmParam_Fatturazione::chkSel_DDT_Click));
    connect(chkSel_Cliente, &ui::CheckBox::Click, this, reported(&frmParam_Fatturazione::chkSel_Cliente_Click));
    // Connected without the wrapper, as this handler sets a flag and shows a message but looks
    // nothing up.
    connect(chkIgnore_VenditeEsistenti, &ui::CheckBox::Click, this, &frmParam_Fatturazione::chkIgnore_Click);
    // The labels stand for their check boxes.
    for (const auto &[label, box] : {std::pair{"lblSel_DDT", chkSel_DDT}, std::pair{"lblSel_Cliente", chkSel_Cliente}})
        new EventHook(ui::control<QLabel>(this, label), [box](QEvent *e) {
            // Reacts to the release alone, so that one click, which brings a press and a release,
            // toggles the box once.
            if (e->type() == QEvent::MouseButtonRelease) box->setValue(ticked(box) ? ui::vbUnchecked : ui::vbChecked);
        });
    // Needs no wrapper: selectCustomer catches the archive's errors itself.
    connect(ui::control<ui::CommandButton>(this, "cmdSel_Cliente"), &ui::CommandButton::Click, this,
            &frmParam_Fatturazione::cmdSel_Cliente_Click);
    connect(ui::control<ui::CommandButton>(this, "cmdSel_Data"), &ui::CommandButton::Click, this,
            reported(&frmParam_Fatturazione::cmdSel_Data_Click));
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmParam_Fatturazione::cmdOK_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmParam_Fatturazione::cmdCancel_Click);
    // Any character typed into the customer's box opens the list on it.
    ui::setKeyPressHandler(txtCliente, [this](int16_t &key) {
        // Codes below 32 are control characters such as Backspace (8), Tab (9) and Enter (13) and
        // keep their usual effect. A letter such as B (66) goes on to the list as its search text.
        if (key < 32) return;
        const QString typed{QChar(char16_t(key))};
        // Zeroed before the list opens, so the character is used up as search text.
        key = 0;
        selectCustomer(typed);
    });
    connect(txtData, &QLineEdit::textChanged, this, [this] {
        // Formats what the user types. The date written by Refresh_Selezioni is already a complete
        // short date and is left as it is.
        if (!m_refreshing) modZentoFormUtility::AutoFormatDateText(txtData, krxdDate);
    });
    ui::setValidateHandler(txtData, [this](bool &cancel) { txtData_Validate(cancel); });
    // Leaving the dialog is always possible, also from a wrong date.
    ui::setCausesValidation(cmdCancel, false);
}

frmParam_Fatturazione::~frmParam_Fatturazione() = default;

// Fixes the date first, then fills the combos, then runs the first refresh, which brings the
// controls and the members into step.
void frmParam_Fatturazione::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    m_confirmed = false;
    try {
        // Serial 0 stands for "no date given"; a date passed by the caller is kept.
        if (m_date.serial == 0) m_date = ProposedDate();
        for (const ComboList &list : kLists) {
            auto rows = modZentoFormUtility::GetTable(com::Variant(QString::fromLatin1(list.table)))
                            ->GetDataSource(program().connection, oqoComplete, false, QString::fromLatin1(list.criteria),
                                            QStringLiteral("Descrizione"));
            rows->OpenData();
            // The data source keeps the combo's rows open while it lives.
            m_lists.push_back(rows);
            auto *combo = ui::control<ui::DataCombo>(this, list.combo);
            combo->setRowSource(rows->Recordset());
            combo->setListField(QStringLiteral("Descrizione"));
        }
        Refresh_Selezioni();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        // Queued, so that Unload runs from the event loop once Form_Load has returned, not in the
        // middle of loading.
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }
}

// KeyPreview in kForm brings keys to the form first, so F6 opens the customer list whichever field
// has the focus.
void frmParam_Fatturazione::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode != ui::vbKeyF1 + 5) return;  // F6
    keyCode = 0;
    selectCustomer(QString());
}

// Builds a criterion from the column name, an equals sign and the text as formatted by
// FormatStringForQuery, which must not be bypassed: descriptions and names can hold apostrophes.
com::Variant frmParam_Fatturazione::lookUp(const QString &table, const QString &column, const QString &text)
{
    // The first row by OID wins when several share the text.
    auto rows = modZentoFormUtility::GetTable(com::Variant(table))
                    ->GetDataSource(program().connection, column + u'=' + clsDatabase::FormatStringForQuery(text),
                                    QStringLiteral("OID"));
    // Without a row there is no OID to read; the Empty returned here is what the callers test with
    // isEmpty.
    if (rows->RowCount(false) < 1) return {};
    rows->RowFirst();
    return rows->RowOID();
}

// Recomputes every OID member from the controls and corrects the boxes to match. It has to run
// after each change of a text or filter, because cmdOK_Click judges the members and does not look
// at the combos' texts.
void frmParam_Fatturazione::Refresh_Selezioni()
{
    m_refreshing = true;
    try {
        txtData->setText(vb::FormatDateTime(com::Variant(m_date), com::Variant(int32_t(vb::vbShortDate))).toString());
        m_documentType = lookUp(QStringLiteral("TipiDocumento"), QStringLiteral("Descrizione"), cmbTipiRicevuta->Text());
        m_causale = lookUp(QStringLiteral("Causali"), QStringLiteral("Descrizione"), cmbCausale->Text());
        // Emptied before the test, so an unticked box leaves no note type from an earlier choice
        // behind.
        m_noteType = {};
        if (ticked(chkSel_DDT)) {
            m_noteType = lookUp(QStringLiteral("TipiTrasporto"), QStringLiteral("Descrizione"), cmbTipiDDT->Text());
            // A tick without a matching type would announce a filter that m_noteType does not
            // hold. The flag set above keeps this change from starting another refresh.
            if (m_noteType.isEmpty()) chkSel_DDT->setValue(ui::vbUnchecked);
        }
        // A customer chosen from the list is found again by its name.
        m_customer = {};
        if (ticked(chkSel_Cliente)) {
            m_customer = lookUp(QStringLiteral("Clienti"), QStringLiteral("RagioneSociale"), txtCliente->text());
            if (m_customer.isEmpty()) chkSel_Cliente->setValue(ui::vbUnchecked);
        }
        chkIgnore_VenditeEsistenti->setValue(m_ignore ? ui::vbChecked : ui::vbUnchecked);
    } catch (...) {
        // The flag has to fall on failure too; left set, it would make the combos and boxes ignore
        // the user from then on. The error itself travels on to the caller.
        m_refreshing = false;
        throw;
    }
    m_refreshing = false;
}

void frmParam_Fatturazione::combo_Change(ui::DataCombo *combo)
{
    if (m_refreshing) return;
    // Choosing a note type is choosing to work on that type only. The box is
    // ticked before the one lookup of the refresh, which unticks it again
    // when the text names no type.
    if (combo == cmbTipiDDT && !ticked(chkSel_DDT)) {
        // Guarded so that chkSel_DDT_Click does not run a refresh of its own before the one below.
        m_refreshing = true;
        chkSel_DDT->setValue(ui::vbChecked);
        m_refreshing = false;
    }
    Refresh_Selezioni();
}

// Unticking empties the combo as well. Ticking keeps the combo's text, and the refresh lets the
// tick stand only if that text names a note type.
void frmParam_Fatturazione::chkSel_DDT_Click()
{
    if (m_refreshing) return;
    if (!ticked(chkSel_DDT)) {
        m_refreshing = true;
        cmbTipiDDT->setText(QString());
        m_refreshing = false;
    }
    Refresh_Selezioni();
}

// Unticking forgets the customer, while ticking with none chosen opens the list. That branch
// returns early because selectCustomer ends with a refresh of its own.
void frmParam_Fatturazione::chkSel_Cliente_Click()
{
    if (m_refreshing) return;
    if (!ticked(chkSel_Cliente)) {
        txtCliente->clear();
        m_customer = {};
    } else if (m_customer.isEmpty()) {
        selectCustomer(QString());
        return;
    }
    Refresh_Selezioni();
}

void frmParam_Fatturazione::chkIgnore_Click()
{
    if (m_refreshing) return;
    // No refresh is needed, since no lookup depends on this option. The warning appears when it is
    // switched on, not when it is switched off.
    m_ignore = ticked(chkIgnore_VenditeEsistenti);
    if (m_ignore)
        ui::MsgBox(QStringLiteral("< ATTENZIONE >\r\rQuesta opzione disabilita il controllo delle Fatture / Vendite"
                                  " emesse nello stesso mese per lo stesso cliente in modo da permettere"
                                  " l'aggiunta di nuovi documenti."),
                   ui::vbInformation);
}

void frmParam_Fatturazione::cmdSel_Cliente_Click() { selectCustomer(QString()); }

// Opens the customer list, searching for `typed` when it holds text, and takes over the chosen
// row: its name goes into the box, its OID into m_customer, and the filter is ticked.
void frmParam_Fatturazione::selectCustomer(const QString &typed)
{
    // Every step on its own: a list that fails leaves the dialog as it was.
    std::shared_ptr<clsDataSource> customers;
    com::Variant chosen;
    try {
        customers = modZentoFormUtility::GetTable(com::Variant(QStringLiteral("Clienti")))
                        ->GetDataSource(program().connection);
        customers->OpenData();
        // Puts the list on the customer already chosen, if there is one.
        if (!m_customer.isEmpty()) customers->FindRowOID(m_customer);
    } catch (const com::ComError &) {
    }
    try {
        if (customers) {
            QString keys = typed;
            chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(customers, nullptr, keys)->ShowRows(
                -1, -1, true, QStringLiteral("RagioneSociale"), QStringLiteral("Codice"), false, false, false);
        }
    } catch (const com::ComError &) {
    }
    try {
        // A choice can only come from an opened list, so a chosen OID also means that `customers`
        // is not null here.
        if (!chosen.isEmpty() && customers->FindRowOID(chosen)) {
            txtCliente->setText(customers->ColValueStr(QStringLiteral("RagioneSociale")));
            m_customer = chosen;
            // The name and the OID are in place before the tick, and the guard keeps
            // chkSel_Cliente_Click from reacting to it.
            m_refreshing = true;
            chkSel_Cliente->setValue(ui::vbChecked);
            m_refreshing = false;
            txtCliente->setFocus();
        }
    } catch (const com::ComError &) {
        // An error between setting and clearing the flag would otherwise leave it set.
        m_refreshing = false;
    }
    try {
        // Runs even when nothing was chosen, since it settles whether a box the user has just
        // ticked may stay ticked.
        Refresh_Selezioni();
    } catch (const com::ComError &) {
    }
}

void frmParam_Fatturazione::cmdSel_Data_Click()
{
    // The picker works on a copy, so a cancelled pick leaves m_date alone.
    com::Variant date(m_date);
    if (!kforms::clsKestrelForm::Implicit()->ShowTimeSet(date, QStringLiteral("Data emissione"), krxdDate, this))
        return;
    m_date = date.toDate();
    Refresh_Selezioni();
    txtData->setFocus();
}

// Typed text reaches m_date only here, when the field is validated. Text that is no date raises a
// message and sets `cancel`, and m_date keeps its last valid value.
void frmParam_Fatturazione::txtData_Validate(bool &cancel)
{
    const com::Variant text(txtData->text());
    if (vb::IsDate(text)) {
        m_date = vb::CDate(text).toDate();
        return;
    }
    ui::MsgBox(QStringLiteral("Data non valida"), ui::vbOKOnly);
    cancel = true;
}

// Tests the choices in a fixed order and stops at the first one missing. With neither a document
// type nor a causale, the user is told of the document type and is taken to its combo; the causale
// comes up at the next Ok.
void frmParam_Fatturazione::cmdOK_Click()
{
    const struct {
        bool missing;
        const char *message;
        ui::DataCombo *combo;
    } checks[] = {
        {m_documentType.isEmpty(), "Devi selezionare il tipo di documento da generare.", cmbTipiRicevuta},
        {m_causale.isEmpty(), "Devi selezionare la causale da usare per la generazione.", cmbCausale},
        {ticked(chkSel_DDT) && m_noteType.isEmpty(), "Devi selezionare il tipo di D.d.T. da elaborare.", cmbTipiDDT},
    };
    for (const auto &check : checks) {
        if (!check.missing) continue;
        ui::MsgBox(QString::fromUtf8(check.message), ui::vbOKOnly);
        check.combo->setFocus();
        return;
    }
    // Set before Unload, because ShowSelections reads it as soon as the modal Show returns.
    m_confirmed = true;
    Unload();
}

void frmParam_Fatturazione::cmdCancel_Click()
{
    m_confirmed = false;
    Unload();
}

} // namespace quorvik
