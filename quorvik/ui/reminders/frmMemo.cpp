/*
 * Shows the reminders that are due and lets the user postpone, close, edit or add them. A
 * one-minute timer, started on load, drives tmrMemo_Timer, which checks the tables, raises new
 * reminders and refills the list. Each list item carries its row's OID, and the buttons that
 * change reminders find the row again by it, write to the table and run the same pass to show the
 * result. Closing the window only hides it, so the passes go on in the background and can call the
 * user back.
 */
#include "quorvik/ui/reminders/frmMemo.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modReminders.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

const ui::FormDesign kMemoForm = {
    .Caption = "Promemoria",
    .Width = 9675,
    .Height = 6270,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizable,
    .StartUpPosition = 2,
};

// The buttons, the combo and the check box sit in pnlBottom and are placed relative to it, so
// Form_Resize moves them all by moving the panel. The names are the keys the constructor looks
// them up by. The list is not here: the constructor creates it by hand.
const ui::ControlDesign kMemoControls[] = {
    {"lblHeader", ui::kind::Label, {150, 60, 9405, 240}, {.Caption = "        Data          -          Dettagli", .Font = {"Times New Roman", 9, true}}},
    {"pnlBottom", ui::kind::PictureBox, {0, 5205, 9675, 1065}, {.BorderStyle = 0}},
    {"cmbTimeReminder", ui::kind::ComboBox, {90, 135, 1815, 345}, {.Font = {"Arial", 9}, .TabIndex = 1, .Container = "pnlBottom", .Style = 2}},
    {"chkAll", ui::kind::CheckBox, {120, 615, 1665, 225}, {.Caption = "Visualizza Scaduti", .ToolTipText = "Visualizza tutti i promemoria attivi (anche quelli non scaduti)", .TabIndex = 2, .Container = "pnlBottom"}},
    {"cmdPosponi", vy::kind::ctlVyCommand, {1905, 105, 1545, 435}, {.Caption = "&Posponi", .Font = {"Arial", 9, true}, .ToolTipText = "Rimanda la notifica dei promemoria selezionati", .TabIndex = 3, .Container = "pnlBottom", .Look = 11}},
    {"cmdRefresh", vy::kind::ctlVyCommand, {1890, 555, 1560, 390}, {.Caption = "&Aggiorna", .Font = {"Arial", 9}, .ToolTipText = "Aggiorna la visualizzazione dei promemoria", .TabIndex = 4, .Container = "pnlBottom", .Look = 4}},
    {"cmdClose", vy::kind::ctlVyCommand, {4020, 90, 1560, 465}, {.Caption = "Es&ci", .Font = {"Arial", 9, true}, .TabIndex = 5, .Container = "pnlBottom", .Look = 3}},
    {"cmdList", vy::kind::ctlVyCommand, {4020, 555, 1560, 390}, {.Caption = "Lista / &Report", .Font = {"Arial", 9}, .ToolTipText = "Visualizza la lista dei Promemoria attivi per eventuale Report", .TabIndex = 6, .Container = "pnlBottom", .Look = 4}},
    {"cmdEdit", vy::kind::ctlVyCommand, {6060, 105, 1755, 435}, {.Caption = "&Modifica", .Font = {"Arial", 9, true}, .TabIndex = 7, .Container = "pnlBottom", .Look = 10}},
    {"cmdNew", vy::kind::ctlVyCommand, {6060, 525, 1305, 405}, {.Caption = "Crea &Memo", .Font = {"Arial", 9}, .ToolTipText = "Aggiunge un Promemoria Personalizzato", .TabIndex = 8, .Container = "pnlBottom", .Look = 3}},
    {"cmdHistory", vy::kind::ctlVyCommand, {7380, 525, 885, 405}, {.Caption = "Storico", .Font = {"Arial", 9}, .ToolTipText = "Visualizza tutti i Promemoria anche già eliminati", .TabIndex = 9, .Container = "pnlBottom", .Look = 3}},
    {"cmdDelete", vy::kind::ctlVyCommand, {7830, 105, 1755, 435}, {.Caption = "&Elimina Sel.", .Font = {"Arial", 9, true}, .ToolTipText = "Elimina i promemoria selezionati", .TabIndex = 10, .Container = "pnlBottom", .Look = 11}},
    {"cmdRules", vy::kind::ctlVyCommand, {8280, 525, 1305, 405}, {.Caption = "Regole", .Font = {"Arial", 9}, .ToolTipText = "Regole di notifica Promemoria", .TabIndex = 11, .Container = "pnlBottom", .Look = 3}},
};

// The text is what the user picks, the minutes are kept as the combo item's data and read by
// cmdPosponi_Click. A week is 7 * 24 * 60 = 10080.
const struct {
    const char16_t *text;
    int minutes;
} kIntervals[] = {{u"15 minuti", 15}, {u"30 minuti", 30}, {u"1 ora", 60},        {u"2 ore", 120},     {u"4 ore", 240},
                  {u"8 ore", 480},    {u"1 giorno", 1440}, {u"2 giorni", 2880}, {u"4 giorni", 5760}, {u"1 settimana", 10080}};

// Opens the reminders table on the program's current connection. The default condition takes
// closed reminders too; callers narrow it or, to add a row, ask for none.
std::shared_ptr<clsDataSource> reminders(const QString &where = u"1=1"_s, const QString &order = {})
{
    return modZentoFormUtility::GetTable(com::Variant(u"Promemoria"_s))->GetDataSource(program().connection, where, order);
}

void showError(const com::ComError &e, const QString &prefix = {})
{
    // The error goes into Err before the message is shown. Without a prefix ShowError gets an
    // empty text, so Err is then the only place that holds the details.
    com::Err().set(e);
    modZentoFormUtility::ShowError(prefix.isEmpty() ? QString() : prefix + e.description(), QString());
}

} // namespace

// Builds the controls, finds them by name and connects them. The timer is created here but not
// started; that is left to Form_Load.
frmMemo::frmMemo(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmMemo"_s);
    ui::buildForm(this, kMemoForm, kMemoControls);
    lblHeader = ui::control<QLabel>(this, "lblHeader");
    lblHeader->setStyleSheet(u"color: #0000c0; background: #e0e0e0;"_s);
    lblHeader->setAutoFillBackground(true);
    lstMemo = new QListWidget(this);
    lstMemo->setObjectName(u"lstMemo"_s);
    lstMemo->setFont(QFont(u"Times New Roman"_s, 9));
    lstMemo->setStyleSheet(u"QListWidget { background: #ffffe1; color: black; }"_s);
    lstMemo->setGeometry(8, 24, 629, 319);
    // Without mouse tracking Qt sends itemEntered only while a button is held, and moving over the
    // list would not restart the timer.
    lstMemo->setMouseTracking(true);
    pnlBottom = ui::control<QWidget>(this, "pnlBottom");
    cmbTimeReminder = ui::control<QComboBox>(this, "cmbTimeReminder");
    for (const auto &i : kIntervals) cmbTimeReminder->addItem(QString::fromUtf16(i.text), i.minutes);
    // Qt selects the first entry when one is added to an empty combo. Clearing it makes the user
    // choose an interval, which cmdPosponi_Click insists on.
    cmbTimeReminder->setCurrentIndex(-1);
    chkAll = ui::control<QCheckBox>(this, "chkAll");
    auto button = [this](const char *name) { return ui::control<vy::ctlVyCommand>(this, name); };
    cmdPosponi = button("cmdPosponi");
    cmdRefresh = button("cmdRefresh");
    cmdClose = button("cmdClose");
    cmdList = button("cmdList");
    cmdEdit = button("cmdEdit");
    cmdNew = button("cmdNew");
    cmdHistory = button("cmdHistory");
    cmdDelete = button("cmdDelete");
    cmdRules = button("cmdRules");
    tmrMemo = new QTimer(this);
    tmrMemo->setObjectName(u"tmrMemo"_s);
    tmrMemo->setInterval(60000);
    connect(tmrMemo, &QTimer::timeout, this, &frmMemo::tmrMemo_Timer);
    connect(chkAll, &QCheckBox::clicked, this, &frmMemo::tmrMemo_Timer);
    connect(cmdRefresh, &vy::ctlVyCommand::Click, this, &frmMemo::tmrMemo_Timer);
    // The window stays loaded and the timer running; only the window and the status panel go away.
    connect(cmdClose, &vy::ctlVyCommand::Click, this, [this] {
        if (showStatusPanel) showStatusPanel(false);
        Hide();
    });
    connect(cmdPosponi, &vy::ctlVyCommand::Click, this, &frmMemo::cmdPosponi_Click);
    connect(cmdDelete, &vy::ctlVyCommand::Click, this, &frmMemo::cmdDelete_Click);
    connect(cmdEdit, &vy::ctlVyCommand::Click, this, &frmMemo::cmdEdit_Click);
    connect(cmdNew, &vy::ctlVyCommand::Click, this, &frmMemo::cmdNew_Click);
    connect(cmdHistory, &vy::ctlVyCommand::Click, this, &frmMemo::cmdHistory_Click);
    connect(cmdList, &vy::ctlVyCommand::Click, this, &frmMemo::cmdList_Click);
    connect(cmdRules, &vy::ctlVyCommand::Click, this, &frmMemo::cmdRules_Click);
    // Connected after the combo is filled and the timer exists, so filling it does not reach
    // restartTimer.
    connect(cmbTimeReminder, &QComboBox::currentIndexChanged, this, &frmMemo::restartTimer);
    connect(lstMemo, &QListWidget::itemEntered, this, &frmMemo::restartTimer);
    // The item is null when the list loses its current row, as when it is cleared; the tooltip is
    // then emptied.
    connect(lstMemo, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        lstMemo->setToolTip(item ? item->text() : QString());
    });
}

frmMemo::~frmMemo() = default;

// The first timed pass comes a minute after loading; a pass before that comes from Form_Activate
// or a button.
void frmMemo::Form_Load()
{
    modZentoFormUtility::LoadFormPosition(this, false, false, -1, -1);
    tmrMemo->start();
}

void frmMemo::Form_Activate() { tmrMemo_Timer(); }

void frmMemo::Form_QueryUnload(bool &cancel, int16_t unloadMode)
{
    // The window's own close box acts like the close button: cancelling the unload keeps the timer
    // alive. For other reasons the unload goes ahead and the position is saved.
    if (unloadMode == ui::vbFormControlMenu) {
        if (showStatusPanel) showStatusPanel(false);
        Hide();
        cancel = true;
        return;
    }
    modZentoFormUtility::SaveFormPosition(this, true, false);
}

// The passes run while the window is loaded: an unloaded one that is kept
// would otherwise go on reading whatever archive the program has open.
void frmMemo::Form_Unload(bool &) { tmrMemo->stop(); }

void frmMemo::Form_Resize()
{
    // A minimised window has no useful size to lay out, and the code below would try to enlarge
    // it.
    if (isMinimized()) return;
    const int panel = pnlBottom->height();
    pnlBottom->setGeometry(0, height() - panel, width(), panel);
    const int top = lstMemo->y(), margin = lstMemo->x();
    // The list must keep at least the panel's height. With a panel of 70 and the list's top at 24,
    // the least height is 24 + 140 = 164; at 400 the list gets 400 - 70 - 24 = 306. A window that
    // is too low is made higher, unless it is maximised.
    if (top + 2 * panel <= height()) lstMemo->resize(lstMemo->width(), height() - panel - top);
    else if (!isMaximized()) resize(width(), 2 * panel + top);
    // The rightmost button sets the least width. Its position is relative to the panel, but the
    // panel starts at 0, so it can be compared with the window's width.
    const int right = cmdRules->x() + cmdRules->width();
    if (right + margin <= width()) {
        lstMemo->resize(width() - 2 * margin, lstMemo->height());
        lblHeader->resize(lstMemo->width(), lblHeader->height());
    } else if (!isMaximized()) {
        resize(right + margin, height());
    }
}

// Starts the minute afresh while the user is at work on the list or the combo, because a pass
// clears the list and with it the ticks.
void frmMemo::restartTimer()
{
    // A timer stopped by a failed table check or by unloading must not be started again by a mouse
    // movement.
    if (!tmrMemo->isActive()) return;
    tmrMemo->stop();
    tmrMemo->start();
}

void frmMemo::tmrMemo_Timer()
{
    const ProgramState &p = program();
    // A message box shown during a pass lets events through, so the timer or an activation can
    // call in again; the flag turns such a call away. Without a usable database and connection the
    // pass ends silently and the timer tries again later.
    if (m_inPass || !p.database || p.database->State() == 2 || !p.connection || p.connection->State() == 1
        || !p.connection->Connected())
        return;
    m_inPass = true;
    // Clears the flag on every way out, early return and exception included. It is declared
    // outside the try block, so the flag still holds while the catch shows its message.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_inPass};
    // An archive that stops answering fails the pass like any other error:
    // nothing of a timer's may leave the event loop.
    try {
        if (!modReminders::CheckReminderTables(
                m_tablesChecked, [](const QString &text) { modZentoFormUtility::ShowError(text, QString()); },
                [this] {
                    if (refreshMainView) refreshMainView();
                })) {
            // Stops the timed passes, which would meet the same failure each minute, until
            // Form_Load starts them again. The refresh button and activating the window still run
            // a pass.
            tmrMemo->stop();
            return;
        }
        bool fresh = modReminders::RaiseReminders() > 0;
        auto due = modReminders::ListReminders(chkAll->isChecked());
        // The old count is taken before clearing, to tell below whether the list has grown.
        const int before = lstMemo->count();
        lstMemo->clear();
        for (bool more = due->RowFirst(); more && !due->EOF_(); more = due->RowNext()) {
            auto *item = new QListWidgetItem(vb::CStr(due->ColValue(u"DataProssimaNotifica"_s)).toString() + u" - "_s
                                                 + due->ColValueStr(u"TestoPromemoria"_s),
                                             lstMemo);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            // The OID is the item's only link to its row; the buttons look the row up by it, not
            // by the position in the list.
            item->setData(Qt::UserRole, due->RowOID().toLong());
        }
        // A longer list counts as news even if nothing was raised: from 3 items to 4 it beeps. On
        // the first pass the list was empty, so one due reminder is enough.
        if (lstMemo->count() > before) fresh = true;
        if (fresh) {
            ui::Beep();
            if (showStatusPanel) showStatusPanel(true);
            // Asks only if the window is hidden, since otherwise the list is already in view. The
            // second button, No, is the default, so a stray Enter does not open the window.
            if (!isVisible()
                && ui::MsgBox(u"NUOVO/I  PROMEMORIA...\r\rVuoi visualizzare i promemoria ?"_s,
                              ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                       == ui::vbYes) {
                // Showing can be refused in the program's current state. The inner catch turns
                // that into advice to the user; the outer one would report the whole pass as
                // failed.
                try {
                    Show(ui::vbModeless);
                } catch (const com::ComError &) {
                    ui::MsgBox(u"Lo stato corrente non permette la visualizzazione dei promemoria.\r\rUscire dalle "
                               u"finestre e riprovare..."_s,
                               ui::vbInformation);
                }
            }
        }
        lstMemo->setToolTip(lstMemo->currentItem() ? lstMemo->currentItem()->text() : QString());
    } catch (const com::ComError &e) {
        showError(e, u"PROMEMORIA FALLITO, ERRORE: \r"_s);
    }
}

// Gives the positions of the ticked items in ascending order, empty if there are none. They refer
// to the list as it is now, so callers read the OIDs through them before running a new pass.
QList<int> frmMemo::checkedRows() const
{
    QList<int> rows;
    for (int i = 0; i < lstMemo->count(); ++i)
        if (lstMemo->item(i)->checkState() == Qt::Checked) rows << i;
    return rows;
}

// Deleting means setting Chiuso: the row stays in the table and can still be seen through
// cmdHistory_Click. A row that is no longer found is skipped without a message, as there is
// nothing left to close.
void frmMemo::cmdDelete_Click()
{
    try {
        const QList<int> rows = checkedRows();
        if (rows.isEmpty()) {
            ui::MsgBox(u"Devi selezionare almeno un elemento da eliminare..."_s, ui::vbInformation);
            return;
        }
        if (ui::MsgBox(u"Eliminare gli elementi selezionati ?"_s, ui::vbYesNo | ui::vbQuestion) == ui::vbNo) return;
        auto ds = reminders();
        for (int i : rows) {
            if (!ds->FindRowOID(lstMemo->item(i)->data(Qt::UserRole).toInt())) continue;
            ds->EditRow();
            ds->setColValue(u"Chiuso"_s, true);
            ds->UpdateRow();
        }
        tmrMemo_Timer();
    } catch (const com::ComError &e) {
        showError(e);
    }
}

// Moves the ticked reminders to the present time plus the chosen interval, not to their old date
// plus it. With "1 ora" at 10:00, 60 * 60 = 3600 seconds are added and the next notice is at
// 11:00, however long ago the reminder fell due.
void frmMemo::cmdPosponi_Click()
{
    try {
        const QList<int> rows = checkedRows();
        if (rows.isEmpty()) {
            ui::MsgBox(u"Devi selezionare almeno un elemento da posporre..."_s, ui::vbInformation);
            return;
        }
        if (cmbTimeReminder->currentIndex() < 0) {
            ui::MsgBox(u"Impostare un intervallo di tempo valido"_s, ui::vbInformation);
            cmbTimeReminder->setFocus();
            return;
        }
        const int minutes = cmbTimeReminder->currentData().toInt();
        auto ds = reminders();
        for (int i : rows) {
            QListWidgetItem *item = lstMemo->item(i);
            // The row may have gone since the list was filled. The user is told which one, and the
            // others are still postponed.
            if (!ds->FindRowOID(item->data(Qt::UserRole).toInt())) {
                ui::MsgBox(u"Il messaggio:\r"_s + item->text()
                               + u"\r\rNon è stato identificato nella tabella dei Promemoria; è possibile che sia già "
                                 u"stato cancellato.\r\rIl messaggio non può pertanto essere posposto"_s,
                           ui::vbOKOnly);
                continue;
            }
            ds->EditRow();
            ds->setColValue(u"DataProssimaNotifica"_s,
                            com::Variant(com::fromQDateTime(com::toQDateTime(clock::now()).addSecs(qint64(minutes) * 60))));
            ds->UpdateRow();
        }
        tmrMemo_Timer();
    } catch (const com::ComError &e) {
        showError(e);
    }
}

void frmMemo::cmdEdit_Click()
{
    try {
        if (lstMemo->count() == 0) return;
        auto ds = reminders();
        for (int i = 0; i < lstMemo->count(); ++i) {
            QListWidgetItem *item = lstMemo->item(i);
            // Ticked rows are edited one after another, and the current row as well even if it is
            // not ticked, so a single reminder can be edited just by selecting it.
            if (item->checkState() != Qt::Checked && item != lstMemo->currentItem()) continue;
            if (!ds->FindRowOID(item->data(Qt::UserRole).toInt())) continue;
            const com::Variant edited = kforms::clsKestrelForm::Default()->GetDataForm(ds)->EditRow(true, QString(), true);
            // An empty result is taken as no change. Otherwise the source is read again before the
            // next row is looked up.
            if (!edited.isEmpty()) ds->Refresh(true);
        }
        tmrMemo_Timer();
    } catch (const com::ComError &e) {
        showError(e);
    }
}

void frmMemo::cmdNew_Click()
{
    try {
        // The condition is never true, so the source opens without rows and serves only to add
        // one.
        auto ds = reminders(u"1=0"_s);
        kforms::clsKestrelForm::Default()->GetDataForm(ds, this)->AddRow();
        tmrMemo_Timer();
    } catch (const com::ComError &e) {
        showError(e);
    }
}

void frmMemo::cmdHistory_Click()
{
    try {
        // Takes closed reminders too, latest notice first. Nothing is refreshed afterwards.
        auto ds = reminders(u"1=1"_s, u"DataProssimaNotifica DESC"_s);
        kforms::clsKestrelForm::Default()->GetDataForm(ds)->ShowRows(-1, -1, false, u"TestoPromemoria"_s, {}, false,
                                                                     false, true);
    } catch (const com::ComError &e) {
        showError(e);
    }
}

// Shows the open reminders in a list form, soonest first, following the check box as the window
// does: unticked, only those whose time has come; ticked, the future ones too.
void frmMemo::cmdList_Click()
{
    try {
        QString where = u"NOT Chiuso"_s;
        // The source is opened first because it is needed to write the current time in the form
        // its query expects; the real condition is then set and takes effect with Refresh.
        auto ds = reminders(u"1=1"_s, u"DataProssimaNotifica"_s);
        if (!chkAll->isChecked())
            where += u" AND DataProssimaNotifica <= "_s
                     + ds->ColValueForQuery(u"DataProssimaNotifica"_s, false, com::Variant(clock::now()));
        ds->setSelWhere(where);
        ds->Refresh();
        kforms::clsKestrelForm::Default()->GetDataForm(ds, this)->ShowRows(-1, -1, false, u"TestoPromemoria"_s, {},
                                                                           false, false, true);
    } catch (const com::ComError &e) {
        showError(e);
    }
}

// Opens the notification rules, which live in a table of their own, so the reminders helper is not
// used here.
void frmMemo::cmdRules_Click()
{
    try {
        auto ds = modZentoFormUtility::GetTable(com::Variant(u"ImpostazioniPromemoria"_s))
                      ->GetDataSource(program().connection, u"1=1"_s);
        kforms::clsKestrelForm::Default()->GetDataForm(ds)->ShowRows(-1, -1, false, u"NomeTabella"_s, {}, false, false,
                                                                     false);
    } catch (const com::ComError &e) {
        showError(e);
    }
}

} // namespace quorvik
