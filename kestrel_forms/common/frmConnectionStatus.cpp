/*
 * Shows what a database connection is doing and lets the user begin or commit its transaction,
 * reconnect it or break off the running operation. RefreshStatus does all the painting and reads
 * the connection afresh each time; activation, the five-second timer, the refresh button and the
 * transaction and reconnect handlers lead to it. ShowStatus has to store the connection before it
 * shows the window, since activation already paints from it. The handlers that touch the
 * connection catch its errors and show them.
 */
#include "kestrel_forms/common/frmConnectionStatus.h"

#include "kestrel_forms/common/DoubleClicks.h"

#include "kestrel_forms/common/frmTextEdit.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/common/modGlobal_connect.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"

#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"

#include "ado/AdoEnums.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QLabel>
#include <QTimer>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Stato della Connessione",
    .Width = 7230,
    .Height = 4905,
    .Font = {"Times New Roman", 9.75},
    .BorderStyle = ui::vbFixedToolWindow,
    .StartUpPosition = ui::vbStartUpWindowsDefault,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// The values: bordered, centred, dark blue.
constexpr int64_t kValueColour = 0x800000;
// The colour is in the blue, green, red order of OLE colours, so 0x800000 means blue 128 with no
// green and no red.
constexpr ui::ControlProps value(const char *toolTip = nullptr)
{
    return {.ToolTipText = toolTip, .BorderStyle = 1, .ForeColor = kValueColour};
}
// The buttons on the right of the rows.
constexpr ui::ControlProps rowButton(const char *caption, int tabIndex)
{
    return {.Caption = caption, .TabIndex = tabIndex, .Look = vy::ictSmallBaseLong};
}
// The cancel argument marks the button that the Escape key presses, so one button of the window at
// most should pass true.
constexpr ui::ControlProps bottomButton(const char *caption, const char *toolTip, int tabIndex, bool cancel)
{
    return {.Caption = caption, .Font = {"Times New Roman", 11.25, true}, .ToolTipText = toolTip,
            .TabIndex = tabIndex, .Cancel = cancel, .Look = vy::ictBigBase};
}

// The rows are 450 twips apart: captions at 255, 705, 1155 and so on, with each value box 45
// higher so that its text lines up with the caption. The names are looked up as strings in the
// constructor, so "cmdTansaction" has to be spelled the same way in both places.
const ui::ControlDesign kControls[] = {
    {"lblAccessCaption", Label, {270, 255, 1500, 255}, {.Caption = "ACCESSO:"}},
    {"lblUser", Label, {1860, 210, 2760, 315}, value("Accesso Utente")},
    {"lblSchema", Label, {4800, 210, 2160, 315}, value("Schema Utente")},
    {"lblTransactionCaption", Label, {270, 705, 1500, 255}, {.Caption = "TRANSAZIONE:"}},
    {"lblTransaction", Label, {1860, 660, 2760, 315}, value()},
    {"cmdTansaction", ctlVyCommand, {4800, 630, 0, 0}, rowButton("AVVIA", 0)},
    {"lblStatusCaption", Label, {270, 1155, 1500, 255}, {.Caption = "STATO:"}},
    {"lblStatus", Label, {1860, 1110, 2760, 315}, value()},
    {"cmdReconnect", ctlVyCommand, {4800, 1080, 0, 0}, rowButton("RICONNETTI", 1)},
    {"lblOperationCaption", Label, {270, 1605, 1500, 255}, {.Caption = "OPERAZIONE:"}},
    {"lblOperation", Label, {1860, 1560, 2760, 315}, value()},
    {"cmdCancelOperation", ctlVyCommand, {4800, 1530, 0, 0}, rowButton("INTERROMPI", 2)},
    {"lblSourceCaption", Label, {270, 2055, 1500, 255}, {.Caption = "SORGENTE:"}},
    {"lblSource", Label, {1860, 2010, 5205, 315}, value()},
    {"lblCommandCaption", Label, {270, 2505, 1500, 255}, {.Caption = "COMANDO:"}},
    {"lblCommand", Label, {1860, 2460, 5205, 1695}, value("Doppio click per espandere")},
    {"cmdRefresh", ctlVyCommand, {270, 4260, 1635, 555}, bottomButton("&Aggiorna", nullptr, 3, false)},
    {"cmdCancel", ctlVyCommand, {5430, 4260, 1635, 555}, bottomButton("&Esci", "Uscita ([Esc])", 4, true)},
};

const QString kCR = QStringLiteral("\r");


// The rows of a recordset as the persisted XML text. A copy of the
// recordset is saved: saving moves to the first row, and the recordset
// itself is being written row by row meanwhile. A failure is the text.
QString rowsAsXml(const ado::RecordsetPtr &rows)
{
    try {
        // ADO's Save can write into an object instead of a file. The rows go straight into a DOM
        // document, whose xml property gives them back as text, and no temporary file is needed.
        const com::DispatchPtr document = modGlobal::NewDOMDocument();
        // A clone shares the rows but has a current position of its own, so the writer's position
        // is not disturbed.
        rows->Clone()->Save(com::Variant(document), ado::adPersistXML);
        return com::getProperty(document, QStringLiteral("xml")).toString();
    } catch (const com::ComError &e) {
        // Returned as the text instead of raised, so that RefreshStatus still paints the remaining
        // fields when the rows cannot be saved.
        return e.description();
    }
}

} // namespace

frmConnectionStatus::frmConnectionStatus(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmConnectionStatus"));
    ui::buildForm(this, kForm, kControls);

    // The controls the code speaks to.
    lblUser = ui::control<QLabel>(this, "lblUser");
    lblSchema = ui::control<QLabel>(this, "lblSchema");
    lblTransaction = ui::control<QLabel>(this, "lblTransaction");
    lblStatus = ui::control<QLabel>(this, "lblStatus");
    lblOperation = ui::control<QLabel>(this, "lblOperation");
    lblSource = ui::control<QLabel>(this, "lblSource");
    lblCommand = ui::control<QLabel>(this, "lblCommand");
    cmdTansaction = ui::control<vy::ctlVyCommand>(this, "cmdTansaction");
    cmdReconnect = ui::control<vy::ctlVyCommand>(this, "cmdReconnect");
    cmdCancelOperation = ui::control<vy::ctlVyCommand>(this, "cmdCancelOperation");
    cmdRefresh = ui::control<vy::ctlVyCommand>(this, "cmdRefresh");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    for (QLabel *label : {lblUser, lblSchema, lblTransaction, lblStatus, lblOperation, lblSource})
        label->setAlignment(Qt::AlignCenter);
    lblCommand->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The label may show XML. Left to detect the format itself, QLabel could take the tags for
    // rich text and hide them.
    lblCommand->setTextFormat(Qt::PlainText);
    tmRefresh = new QTimer(this);
    tmRefresh->setObjectName(QStringLiteral("tmRefresh"));
    // In milliseconds. The timer is started by Form_Load, so nothing ticks for a window that was
    // built but not yet loaded.
    tmRefresh->setInterval(5000);

    // Each event to its handler.
    connect(cmdTansaction, &vy::ctlVyCommand::Click, this, &frmConnectionStatus::cmdTansaction_Click);
    connect(cmdReconnect, &vy::ctlVyCommand::Click, this, &frmConnectionStatus::cmdReconnect_Click);
    connect(cmdCancelOperation, &vy::ctlVyCommand::Click, this, &frmConnectionStatus::cmdCancelOperation_Click);
    connect(cmdRefresh, &vy::ctlVyCommand::Click, this, &frmConnectionStatus::cmdRefresh_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmConnectionStatus::cmdCancel_Click);
    connect(tmRefresh, &QTimer::timeout, this, &frmConnectionStatus::tmRefresh_Timer);
    // QLabel has no double-click signal to connect to, so the label goes through this helper
    // instead.
    onDoubleClick(lblCommand, [this] { lblCommand_DblClick(); });
}

frmConnectionStatus::~frmConnectionStatus() = default;

// --- the entry point -------------------------------------------------------------

bool frmConnectionStatus::ShowStatus(QWidget *parentForm, const std::shared_ptr<clsConnection> &connection)
{
    // The window shares ownership of the connection and keeps it after closing, until it is
    // destroyed or shown with another one.
    m_connection = connection;
    modForm::ShowFormSafe(this, parentForm, false);
    // The answer is the same whatever the user did in the window.
    return false;
}

void frmConnectionStatus::RefreshStatus()
{
    if (!m_connection) {
        for (QLabel *label : {lblUser, lblSchema, lblTransaction, lblStatus, lblOperation, lblSource, lblCommand})
            label->clear();
        // The handlers of these three buttons use m_connection without testing it, so the buttons
        // must stay disabled while there is none.
        for (vy::ctlVyCommand *button : {cmdReconnect, cmdCancelOperation, cmdTansaction}) button->setEnabled(false);
        return;
    }
    const clsConnection &cn = *m_connection;
    switch (cn.State()) {
    case krcsClosed: lblStatus->setText(QStringLiteral("Non Connesso")); break;
    case krcsCheckUpdating: lblStatus->setText(QStringLiteral("Aggiornamento Struttura")); break;
    case krcsDeleting: lblStatus->setText(QStringLiteral("Cancellazione")); break;
    case krcsReady: lblStatus->setText(QStringLiteral("Connesso")); break;
    // A state outside the four above leaves the label with the text of the previous refresh.
    default: break;
    }

    ado::RecordsetPtr written;
    bool writing = false;
    // The first test that holds decides what is shown. A read shows its command text, an update or
    // a deletion the rows being written, and an idle connection clears the field.
    if (cn.QueryingForSelect()) {
        lblOperation->setText(QStringLiteral("Lettura Dati"));
        lblCommand->setText(cn.QueryingCommand());
    } else if (cn.QueryingForUpdate()) {
        lblOperation->setText(QStringLiteral("Scrittura Dati"));
        written = cn.QueryingRecordset();
        writing = true;
    } else if (cn.QueryingForDelete()) {
        lblOperation->setText(QStringLiteral("Eliminazione Dati"));
        written = cn.QueryingRecordset();
        writing = true;
    } else {
        lblOperation->setText(QStringLiteral("Nessuna Operazione in Corso"));
        lblCommand->clear();
    }
    // Done after the branches because updating and deleting share it. When a write has no
    // recordset to show, the label keeps its earlier text.
    if (writing && written) lblCommand->setText(rowsAsXml(written));

    // The table name is asked for only while an operation is running; otherwise the field is
    // emptied, so the last table does not linger.
    lblSource->setText(cn.Querying() ? cn.QueryingTableName() : QString());
    if (cn.UseTransaction()) {
        // Read once, so that the label and the caption agree. The label tells the present state
        // and the caption the next step: a started transaction shows "Avviata" beside a button
        // reading "COMMETTI".
        const bool started = cn.TransStarted();
        lblTransaction->setText(started ? QStringLiteral("Avviata") : QStringLiteral("Non Avviata"));
        cmdTansaction->setCaption(started ? QStringLiteral("COMMETTI") : QStringLiteral("AVVIA"));
        cmdTansaction->setEnabled(true);
    } else {
        lblTransaction->setText(QStringLiteral("Non Supportata"));
        cmdTansaction->setEnabled(false);
    }
    lblUser->setText(cn.UserName());
    lblSchema->setText(cn.UserSchema());
    // The two buttons are opposites: while an operation runs it can be interrupted but the
    // connection cannot be renewed, and when idle it is the other way round.
    cmdReconnect->setEnabled(!cn.Querying());
    cmdCancelOperation->setEnabled(cn.Querying());
}

// RefreshStatus with its failures shown.
void frmConnectionStatus::refreshShown()
{
    // Activation, the timer and the refresh button call this one because an exception must not
    // pass out of a slot into Qt's event loop. The handlers with a try block of their own call
    // RefreshStatus directly.
    try {
        RefreshStatus();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// Puts the warning above the sentence and the question below it after an empty line. No is the
// default button, so a hasty Enter declines, and anything but Yes counts as a refusal.
bool frmConnectionStatus::confirmed(const QString &sentence) const
{
    return ui::MsgBox(QStringLiteral("<ATTENZIONE>") + kCR + sentence + kCR + kCR + QStringLiteral("Continuare ?"),
                      ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
        == ui::vbYes;
}

// --- events ------------------------------------------------------------------------

void frmConnectionStatus::Form_Load()
{
    modForm::ApplyDialogFont(this);
    tmRefresh->start();
}

// Paints at once; with the timer alone the fields would stay blank for the first five seconds
// after loading.
void frmConnectionStatus::Form_Activate() { refreshShown(); }

// The form object can outlive its window, since the caller owns it. Without the stop, the timer
// would go on querying the connection for a window that is closed.
void frmConnectionStatus::Form_Unload(bool &) { tmRefresh->stop(); }

void frmConnectionStatus::tmRefresh_Timer() { refreshShown(); }

void frmConnectionStatus::cmdRefresh_Click() { refreshShown(); }

void frmConnectionStatus::cmdTansaction_Click()
{
    try {
        if (confirmed(QStringLiteral("Questa funzione modifica lo stato della transazione corrente, se usata "
                                     "impropriamente può causare incongruenze nei dati."))) {
            // The state is asked for again after the question instead of being taken from the
            // caption, which may be seconds old. If the transaction was committed elsewhere in the
            // meantime, this click begins a new one although the button read "COMMETTI".
            if (m_connection->TransStarted()) m_connection->CommitTrans(false);
            else m_connection->BeginTrans(false);
        }
        // Runs after a refusal too, so the fields are brought up to date either way.
        RefreshStatus();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmConnectionStatus::cmdReconnect_Click()
{
    try {
        if (confirmed(QStringLiteral("Questa funzione interrompe qualsiasi operazione non ancora completata per "
                                     "ripristinare la connessione al database, eventuali dati non archiviati verranno "
                                     "perduti.")))
            m_connection->Reconnect({});
        // Skipped when Reconnect raises an error; the timer's next tick then shows the state the
        // connection was left in.
        RefreshStatus();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmConnectionStatus::cmdCancelOperation_Click()
{
    try {
        // This handler does not repaint after the break. The timer's next tick shows the outcome,
        // normally within five seconds.
        if (confirmed(QStringLiteral("Operazione ancora in esecuzione, eventuali dati non archiviati verranno perduti.")))
            m_connection->QueryingBreak();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmConnectionStatus::lblCommand_DblClick()
{
    try {
        // A copy of what the label shows at this moment, so later refreshes do not change the text
        // being read. Edit's answer is ignored and the copy is dropped, so nothing typed there
        // could reach the connection.
        QString text = lblCommand->text();
        frmTextEdit editor;
        editor.Edit(text, QStringLiteral("Comando Dati"), krxdLargeText, this, -1, -1, true);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmConnectionStatus::cmdCancel_Click() { Unload(); }

} // namespace kforms
