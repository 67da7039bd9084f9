/*
 * Asks for the issue date, an optional customer, the kind of output and whether to show the
 * documents of an automatic print run. ShowSelections copies the caller's values into a dialog,
 * shows it modally and copies them back after OK. In between, the m_ members hold the state: the
 * handlers change them and RefreshControls brings the controls in line. Since setting the customer
 * check box from code also runs its click handler, m_refreshing tells that handler to keep out.
 * The customer list, the date dialog and the date check on leaving the box feed the same members.
 */
#include "quorvik/ui/printing/frmParam_AutomaticPrint.h"

#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/SendKeys.h"

#include <QEvent>
#include <QFocusEvent>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace quorvik {

// Named: the dialogs of this folder are built together.
namespace automaticprint {

using namespace ui::kind;
using namespace Qt::StringLiterals;
using vy::kind::ctlVyCommand;

const ui::FormDesign kAutomaticPrintForm = {
    .Caption = "Stampa automatica Fatture /  Ricevute",
    .Width = 7110,
    .Height = 4230,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = ui::vbStartUpScreen,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

constexpr int64_t kGrey = 0xE0E0E0;
constexpr int64_t kDarkBlue = 0x800000;

// chkSel_Cliente has no caption: its text is the separate label lblSel_Cliente, and eventFilter
// makes a click on the label toggle the box.
const ui::ControlDesign kAutomaticPrintControls[] = {
    {"fraParam", Frame, {120, 60, 6855, 2955}, {.Caption = "", .TabIndex = 0, .BackColor = kGrey}},
    {"lblData", Label, {240, 360, 1500, 255}, {.Caption = "Data Emissione:", .Container = "fraParam", .BackColor = kGrey}},
    {"txtData", TextBox, {1800, 300, 1455, 315}, {.TabIndex = 1, .Container = "fraParam", .ForeColor = kDarkBlue}},
    {"cmdSel_Data", CommandButton, {3300, 300, 375, 315},
     {.Caption = "...", .ToolTipText = "Imposta la Data di emissione", .TabIndex = 2, .Container = "fraParam"}},
    {"chkSel_Cliente", CheckBox, {240, 840, 255, 255}, {.Caption = "", .TabIndex = 3, .Container = "fraParam", .BackColor = kGrey}},
    {"lblSel_Cliente", Label, {540, 840, 1215, 255}, {.Caption = "Solo &Cliente:", .Container = "fraParam", .BackColor = kGrey}},
    {"txtCliente", TextBox, {1800, 780, 4335, 315}, {.TabIndex = 4, .Container = "fraParam"}},
    {"cmdSel_Cliente", CommandButton, {6180, 780, 495, 315},
     {.Caption = "F6", .ToolTipText = "Seleziona il Cliente", .TabIndex = 5, .Container = "fraParam"}},
    {"cboType", ComboBox, {240, 1440, 6435, 315},
     {.ToolTipText = "Definisce il tipo di stampa e/o invio e-mail automatica ai Clienti abilitati (vedi anche "
                     "abilitazione [Invia Documenti] e indirizzo [EMail] in anagrafica Clienti)",
      .TabIndex = 6, .Container = "fraParam", .Style = 2}},
    {"chkShowDocument", CheckBox, {240, 2040, 6435, 315},
     {.Caption = "Attiva la visualizzazione di ogni documento stampato",
      .ToolTipText = "Attiva l'apertura dei documenti PDF mediante il visualizzatore predefinito", .TabIndex = 7,
      .Container = "fraParam", .BackColor = kGrey}},
    {"cmdOpenPDFFolder", ctlVyCommand, {120, 3180, 1815, 495},
     {.Caption = "Cartella PDF", .ToolTipText = "Apre la cartella di destinazione dei documenti PDF", .TabIndex = 8,
      .Look = vy::ictBigBase}},
    {"cmdOK", ctlVyCommand, {3660, 3180, 1575, 495}, {.Caption = "&Ok", .TabIndex = 9, .Look = vy::ictBigBase}},
    {"cmdCancel", ctlVyCommand, {5400, 3180, 1575, 495}, {.Caption = "&Esci", .TabIndex = 10, .Look = vy::ictBigBase}},
};

constexpr int16_t kDateType = 17;

// Gives empty text for a value that is not a date, such as an unset variant.
QString dateText(const com::Variant &date)
{
    return date.kind() == com::Variant::Kind::Date ? com::toQDateTime(date.toDate()).toString(u"dd/MM/yyyy"_s)
                                                   : QString();
}

} // namespace automaticprint

using namespace automaticprint;

frmParam_AutomaticPrint::frmParam_AutomaticPrint(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmParam_AutomaticPrint"_s);
    ui::buildForm(this, kAutomaticPrintForm, kAutomaticPrintControls);
    txtData = ui::control<QLineEdit>(this, "txtData");
    txtData->setAlignment(Qt::AlignCenter);
    txtCliente = ui::control<QLineEdit>(this, "txtCliente");
    txtCliente->setReadOnly(true);
    lblSel_Cliente = ui::control<QLabel>(this, "lblSel_Cliente");
    chkSel_Cliente = ui::control<ui::CheckBox>(this, "chkSel_Cliente");
    chkShowDocument = ui::control<ui::CheckBox>(this, "chkShowDocument");
    cboType = ui::control<ui::ComboBox>(this, "cboType");
    cmdOpenPDFFolder = ui::controlNamed(this, "cmdOpenPDFFolder");
    // The list position is the kind handed to the caller, so the texts must be added in the order
    // of KindTexts.
    for (const QString &text : KindTexts()) cboType->AddItem(text);
    lblSel_Cliente->installEventFilter(this);
    txtCliente->installEventFilter(this);
    txtData->installEventFilter(this);

    connect(txtData, &QLineEdit::textEdited, this, [this] { modZentoFormUtility::AutoFormatDateText(txtData, kDateType); });
    connect(chkSel_Cliente, &ui::CheckBox::Click, this, &frmParam_AutomaticPrint::chkSel_Cliente_Click);
    connect(ui::control<ui::CommandButton>(this, "cmdSel_Cliente"), &ui::CommandButton::Click, this,
            &frmParam_AutomaticPrint::cmdSel_Cliente_Click);
    connect(ui::control<ui::CommandButton>(this, "cmdSel_Data"), &ui::CommandButton::Click, this,
            &frmParam_AutomaticPrint::cmdSel_Data_Click);
    connect(cboType, &ui::ComboBox::Click, this, &frmParam_AutomaticPrint::cboType_Click);
    connect(chkShowDocument, &ui::CheckBox::Click, this,
            [this] { m_showDocument = chkShowDocument->Value() == ui::vbChecked; });
    connect(ui::control<vy::ctlVyCommand>(this, "cmdOpenPDFFolder"), &vy::ctlVyCommand::Click, this,
            &frmParam_AutomaticPrint::cmdOpenPDFFolder_Click);
    // The flag is set before Unload because ShowSelections reads it once the modal Show returns.
    connect(ui::control<vy::ctlVyCommand>(this, "cmdOK"), &vy::ctlVyCommand::Click, this, [this] {
        m_confirmed = true;
        Unload();
    });
    connect(ui::control<vy::ctlVyCommand>(this, "cmdCancel"), &vy::ctlVyCommand::Click, this, [this] {
        m_confirmed = false;
        Unload();
    });
}

frmParam_AutomaticPrint::~frmParam_AutomaticPrint() = default;

// The position of a text is its kind: 0 and 2 send by mail, 1 and 3 print. cboType_Click relies on
// these numbers, so an entry added or moved here must be matched there.
QStringList frmParam_AutomaticPrint::KindTexts()
{
    return {u"- Invio automatico dei Documenti (pdf) per e-mail ai soli Clienti abilitati"_s,
            u"- Stampa automatica dei Documenti per i soli Clienti non abilitati all'Invio"_s,
            u"- Invio automatico dei Documenti (pdf) per e-mail a tutti i Clienti"_s,
            u"- Stampa automatica dei Documenti per tutti i Clienti"_s};
}

// Returns false and leaves the four references untouched unless OK was pressed. The members are
// set before Show because Form_Load takes the date, the kind and the display flag from them.
bool frmParam_AutomaticPrint::ShowSelections(QWidget *parent, com::Variant &issueDate, com::Variant &customer,
                                             int16_t &kind, bool &showDocument)
{
    frmParam_AutomaticPrint dialog(parent);
    dialog.m_issueDate = issueDate;
    dialog.m_customer = customer;
    dialog.m_kind = kind;
    dialog.m_showDocument = showDocument;
    dialog.Show(ui::vbModal, parent);
    if (!dialog.m_confirmed) return false;
    issueDate = dialog.m_issueDate;
    customer = dialog.m_customer;
    kind = dialog.m_kind;
    showDocument = dialog.m_showDocument;
    return true;
}

void frmParam_AutomaticPrint::Form_Load()
{
    try {
        modZentoFormUtility::ApplyProgramFormFont(this);
        // Cleared at load, so closing the window without either button counts as cancelled.
        m_confirmed = false;
        // Without a date from the caller, the last day of the current month is proposed: the 30th
        // in a month of 30 days.
        if (m_issueDate.isNullish())
            m_issueDate = com::Variant(modOSWinUtil::LastDayOfMonth(com::Variant(clock::today())));
        RefreshControls();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        // Unloading is put off to the event loop, when Form_Load has returned.
        QTimer::singleShot(0, this, [this] { Unload(); });
    }
}

// Writes the members to the controls, but the customer goes the other way: while the box is
// checked, the name in txtCliente is looked up and m_customer set from the row found; while it is
// unchecked, m_customer is emptied.
void frmParam_AutomaticPrint::RefreshControls()
{
    m_refreshing = true;
    txtData->setText(dateText(m_issueDate));
    if (chkSel_Cliente->Value() == ui::vbChecked) {
        const auto customers = modZentoFormUtility::GetTable(com::Variant(u"Clienti"_s))
                                   ->GetDataSource(program().connection, oqoComplete, false,
                                                   u"RagioneSociale = "_s
                                                       + clsDatabase::FormatStringForQuery(txtCliente->text()));
        // When the name matches no customer, the guard is lowered so that unchecking runs
        // chkSel_Cliente_Click, which empties txtCliente and calls RefreshControls again. That
        // inner call finds the box unchecked and takes the other branch, so the nesting ends
        // there.
        if (customers->DataEmpty() || !customers->RowFirst()) {
            m_customer = com::Variant();
            // Its click empties the customer's box.
            m_refreshing = false;
            chkSel_Cliente->setValue(ui::vbUnchecked);
            m_refreshing = true;
        } else {
            m_customer = customers->RowOID();
        }
    } else {
        m_customer = com::Variant();
    }
    m_refreshing = false;
    cboType->setListIndex(m_kind);
    // Called directly so that the controls depending on the kind are set whether or not
    // setListIndex reports a click; a second run changes nothing.
    cboType_Click();
    if (m_showDocument) chkShowDocument->setValue(ui::vbChecked);
}

void frmParam_AutomaticPrint::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode != Qt::Key_F6) return;
    keyCode = 0;
    cmdSel_Cliente_Click();
}

bool frmParam_AutomaticPrint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblSel_Cliente && event->type() == QEvent::MouseButtonRelease) {
        chkSel_Cliente->setValue(chkSel_Cliente->Value() == ui::vbChecked ? ui::vbUnchecked : ui::vbChecked);
        return true;
    }
    if (watched == txtCliente && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // txtCliente is read-only, so a printable key opens the customer list instead. The timer
        // is queued before the call because cmdSel_Cliente_Click returns after the list has
        // closed; the character is thus sent while the list is waiting for input.
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            // The character goes on to the list that opens now, as if typed there.
            QTimer::singleShot(0, this, [typed] {
                try {
                    // These characters have a meaning of their own in send-keys text and go in
                    // braces to be taken literally: "+" becomes "{+}", "a" stays "a".
                    ui::SendKeys(typed.contains(QRegularExpression(u"[+^%~(){}\\[\\]]"_s)) ? u"{"_s + typed + u"}"_s
                                                                                          : typed);
                } catch (const com::ComError &) {
                }
            });
            cmdSel_Cliente_Click();
            return true;
        }
    }
    // Leaving the box for another control of the dialog, not the dialog itself.
    if (watched == txtData && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && isVisible()) txtData_LostFocus();
    }
    return ui::Form::eventFilter(watched, event);
}

// Unchecking drops the customer; checking with none chosen opens the list, whose handler does the
// refresh itself, hence the early return. Clicks caused from code while m_refreshing is set are
// ignored.
void frmParam_AutomaticPrint::chkSel_Cliente_Click()
{
    if (m_refreshing) return;
    if (chkSel_Cliente->Value() != ui::vbChecked) {
        txtCliente->clear();
        m_customer = com::Variant();
    } else if (m_customer.isNullish()) {
        cmdSel_Cliente_Click();
        return;
    }
    RefreshControls();
}

// Lets the user pick a customer and checks the box for it. The name must be in txtCliente before
// RefreshControls runs, as the customer is found by that text. The refresh also follows a
// cancelled choice: if the box was checked with no customer named, the lookup finds none and
// unchecks it.
void frmParam_AutomaticPrint::cmdSel_Cliente_Click()
{
    std::shared_ptr<clsDataSource> customers;
    try {
        customers = modZentoFormUtility::GetTable(com::Variant(u"Clienti"_s))
                        ->GetDataSource(program().connection, oqoComplete, false, u"1=1"_s);
        if (!m_customer.isNullish()) customers->FindRowOID(m_customer);
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(customers, this)->ShowRows(
            -1, -1, true, u"RagioneSociale"_s, u"Codice"_s, false, false, false);
        if (!chosen.isNullish() && customers->FindRowOID(chosen)) {
            txtCliente->setText(customers->ColValueStr(u"RagioneSociale"_s));
            m_customer = customers->RowOID();
            if (chkSel_Cliente->Value() != ui::vbChecked) {
                // The guard keeps this click from starting a refresh of its own ahead of the one
                // at the end.
                m_refreshing = true;
                chkSel_Cliente->setValue(ui::vbChecked);
                m_refreshing = false;
            }
            txtCliente->setFocus();
        }
    } catch (const com::ComError &) {
        // The dialog keeps the customer it had.
    }
    // The list's data source is let go before RefreshControls opens its own query on the same
    // table.
    customers.reset();
    try {
        RefreshControls();
    } catch (const com::ComError &) {
    }
}

void frmParam_AutomaticPrint::cmdSel_Data_Click()
{
    try {
        if (kforms::clsKestrelForm::Implicit()->ShowTimeSet(m_issueDate, u"Data emissione"_s,
                                                          Kestrel_DataType(kDateType), this, -1, -1, false)) {
            RefreshControls();
            txtData->setFocus();
        }
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

// Takes the typed date into m_issueDate; when the text is no date, the member keeps the value it
// had.
void frmParam_AutomaticPrint::txtData_LostFocus()
{
    const com::Variant text(txtData->text());
    if (!vb::IsDate(text)) {
        ui::MsgBox(u"Data non valida"_s, ui::vbOKOnly);
        // The focus is still moving while this runs, so it is set back from the event loop. With
        // txtData as the timer's context, the call is dropped if the box is gone by then.
        QTimer::singleShot(0, txtData, [box = txtData] { box->setFocus(); });
        return;
    }
    m_issueDate = vb::CDate(text);
}

void frmParam_AutomaticPrint::cboType_Click()
{
    // ListIndex is -1 with nothing chosen, which counts as kind 0. For kind 1, mail is false: the
    // display box is disabled and the folder button hidden, while m_showDocument keeps its value.
    m_kind = int16_t(std::max(0, cboType->ListIndex()));
    const bool mail = m_kind == 0 || m_kind == 2;
    chkShowDocument->setEnabled(mail);
    cmdOpenPDFFolder->setVisible(mail);
}

void frmParam_AutomaticPrint::cmdOpenPDFFolder_Click()
{
    const QString folder = modPDFPrint::DocumentFolder();
    // The folder is made first so that there is one to open. Both calls run in any case, and a
    // failure of either gives the same message.
    const bool made = modOSWinUtil::CreateFileFolders(folder + u"/"_s, true, false);
    const bool opened = modOSWinUtil::ShellExecuteFile(folder);
    if (!made || !opened) ui::MsgBox(u"Impossibile aprire la cartella ["_s + folder + u"]"_s, ui::vbOKOnly);
}

} // namespace quorvik
