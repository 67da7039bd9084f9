/*
 * Runs the electronic invoice commands: the cycle that reads send results, sends pending invoices
 * and reports, plus saving, sending and importing single invoices. AutomaticTick starts the cycle
 * on a timer, and SendCurrentDeferred works through the view row by row, queuing itself again for
 * the next one. The menu commands and the timer share the EventRunning flag, so that one does not
 * start while another is under way. They reach the window through MainWindowHost, whose current
 * data source can change whenever a section is selected or refreshed. COM errors are shown at the
 * command's edge, except in the alert, which swallows them.
 */
#include "quorvik/ui/exchange/FloatMessage.h"
#include "quorvik/ui/shell/einvoice/EnvoiceCommands.h"
#include "quorvik/ui/shell/einvoice/EnvoiceMailbox.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentForms.h"
#include "quorvik/ui/einvoice/EnvoiceTools.h"
#include "quorvik/ui/exchange/FloatMessage.h"
#include "quorvik/ui/rules/modGlobal_eEnvoiceSend.h"
#include "quorvik/ui/shell/sections/SectionCases.h"

#include "quorvik/einvoice/modImportExport.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "vy_data_panel_manager/frmDateSetting.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/controls/Toolbar.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QApplication>

#include <cmath>

namespace quorvik::envoice {

namespace {

using com::Variant;

const QString kCommandsTitle = QStringLiteral("FATTURAZIONE ELETTRONICA");

/// Holds the event-running flag for a command; clears it however it ends.
class EventScope {
public:
    // The flag is a plain bool, not a counter: a scope opened inside another would clear it too
    // early. Take one only after the flag was found false.
    EventScope() { EventRunning() = true; }
    ~EventScope() { EventRunning() = false; }
};

// ShowError is not given the error, so it is first placed in the global Err object.
void showError(const com::ComError &e)
{
    com::Err().set(e);
    modZentoFormUtility::ShowError(QString(), kCommandsTitle);
}

// Opens a new source for each count, so a condition set for one count does not narrow the next. An
// empty `where` counts all pending invoices.
int32_t countWhere(const QString &where, bool quiet)
{
    auto ds = OpenPendingEnvoices(false, quiet);
    if (!where.isEmpty()) ds->setSelWhere(where);
    ds->Refresh();
    return ds->RowCount();
}

} // namespace

// Returned by reference because EventScope writes it and the checks read it; this one static
// serves the whole program.
bool &EventRunning()
{
    static bool running = false;
    return running;
}

// The check for commands started by the user: it says why nothing happens. The timer tests the
// flag itself and stays silent.
bool CheckEventsIdle()
{
    if (!EventRunning()) return true;
    modMigrateExport::ShowFloatMessage(QStringLiteral("Controllo esecuzione eventi"),
                                       QStringLiteral("Attendere prima il completamento dell'evento"));
    return false;
}

// Reads the setting from the database at each call, so a change takes effect without a restart. No
// database, no connection or a closed one counts as off, and so does a parameter never stored.
bool IsAutoEnvoiceEnabled()
{
    const ProgramState &p = program();
    if (!p.database || !p.connection || p.connection->State() == krcsClosed) return false;
    return SettingToBoolean(
        p.database->DB_GetParamDetails(*p.connection, QStringLiteral("SYS_AutoEnvoice"), Variant(QStringLiteral("False"))).toString());
}

// Counts the pending invoices by state and puts the counts above zero into text, each on a line of
// its own. When nothing is pending it returns an empty text before touching the three counts, so
// callers must set them to 0 first.
QString GetPendingEnvoiceSummary(int32_t &waiting, int32_t &errors, int32_t &toSend, bool shortForm)
{
    // The short form is the alert's, refreshed in the background.
    const bool quiet = shortForm;
    const int32_t total = countWhere({}, quiet);
    if (total <= 0) return {};
    errors = countWhere(QStringLiteral("StatoInvio=3"), quiet);
    waiting = countWhere(QStringLiteral("StatoInvio=1"), quiet);
    // What is neither in error nor waiting counts as still to send: of 10 pending with 2 errors
    // and 3 waiting, 5 are left.
    toSend = total - errors - waiting;
    QString text = shortForm ? QString() : QStringLiteral("Identificato [") + QString::number(total) + QStringLiteral("] fatture rimanenti di cui:");
    auto line = [&](int32_t n, const char *longText, const char *shortText) {
        if (n <= 0) return;
        // With those numbers the short form reads "[2] errori", "[3] attesa", "[5] inviare", each
        // after a carriage return.
        text += u'\r' + (shortForm ? u'[' + QString::number(n) + QStringLiteral("] ") + QString::fromUtf8(shortText)
                                   : QStringLiteral("n. [") + QString::number(n) + QStringLiteral("] ") + QString::fromUtf8(longText));
    };
    line(errors, "inviate con errori", "errori");
    line(waiting, "in attesa di esito (da controllare)", "attesa");
    line(toSend, "da inviare", "inviare");
    return text;
}

// Shows the toolbar's alert with the summary as its tooltip, or hides it when nothing is pending
// or `hide` is set. It returns true only when there was something to report; a COM error gives
// false.
bool RefreshEnvoiceAlert(MainWindowHost &host, bool hide)
{
    // The alert never stops its caller.
    try {
        int32_t waiting = 0, errors = 0, toSend = 0;
        // With `hide` the database is not queried at all.
        const QString summary = hide ? QString() : GetPendingEnvoiceSummary(waiting, errors, toSend, true);
        ui::ButtonPtr button = host.toolbar ? host.toolbar->Buttons().Item(Variant(QStringLiteral("EnvoiceAlert"))) : nullptr;
        if (!summary.isEmpty()) {
            if (button) {
                button->setVisible(true);
                button->setToolTipText(summary);
            }
            // The beep and the true result do not depend on the button: a window without a toolbar
            // still gets them.
            QApplication::beep();
            return true;
        }
        if (button) button->setVisible(false);
    } catch (const com::ComError &) {
    }
    return false;
}

// One full pass: read the results, offer to send what is pending, report, then remind of what is
// left. `interactive` adds the progress form, the change of section and the offer to import.
// Without it the closing report is a floating message, but the question before sending still
// appears.
void RunElectronicEnvoiceCycle(MainWindowHost &host, bool interactive)
{
    kforms::frmMessage *progress = nullptr;
    try {
        if (interactive) {
            progress = &kforms::frmMessage::Default();
            progress->ShowMsg(QStringLiteral("Analisi/Validazione Fatturazione Elettronica..."), host.window);
        }
        int16_t delivered = 0, rejected = 0, toImport = 0, sent = 0;
        int32_t stillToSend = 0;
        // Stays true when the automatic setting is off. When it is on, the reminder follows only
        // an interactive run whose results were not read.
        bool remind = true;
        if (IsAutoEnvoiceEnabled()) {
            const bool read = ReadEnvoiceSendResults(progress, nullptr, rejected, delivered, toImport);
            remind = !read && interactive;
            if (read) {
                auto pending = OpenPendingEnvoices(true);
                // The list to send is narrowed by a condition on Archiviato, so its count can be
                // lower than the total in the alert's summary.
                pending->SelWhereAnd(pending->ColQueryString(QStringLiteral("Archiviato"), true, Variant(true)));
                pending->Refresh();
                if (pending->RowCount() > 0) {
                    // Set before the question, so that a No still reports these invoices as to be
                    // sent. With 5 pending and 3 sent, the report shows 3 sent and 2 to send.
                    stillToSend = pending->RowCount();
                    if (ui::MsgBox(QStringLiteral("Sono presenti ") + QString::number(stillToSend)
                                       + QStringLiteral(" fatture da inviare...\r\rProseguire con l'invio automatico via PEC ?"),
                                   ui::vbQuestion | ui::vbYesNo, kCommandsTitle)
                        == ui::vbYes) {
                        if (progress) {
                            progress->ShowMsg(QStringLiteral("Invio delle fatture rimanenti..."), host.window);
                            progress->StartProgress(stillToSend, true);
                        }
                        // One invoice at a time: a success moves one from stillToSend to sent, and
                        // a failure asks whether to go on, with No preselected. Invoices not
                        // reached after a break stay in stillToSend.
                        for (bool more = pending->RowFirst(); more && !pending->EOF_(); more = pending->RowNext()) {
                            if (progress && !progress->Progress()) pending->RaiseCancel();
                            if (modGlobal::SendElectronicEnvoice(pending, !interactive)) {
                                ++sent;
                                --stillToSend;
                            } else if (ui::MsgBox(QStringLiteral("Proseguire con l'invio successivo ?"),
                                                  ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
                                       != ui::vbYes) {
                                break;
                            }
                        }
                    }
                }
            }
            // When all five counts are zero the run ends without a report, even an interactive
            // one.
            if (delivered > 0 || rejected > 0 || sent > 0 || stillToSend > 0 || toImport > 0) {
                if (interactive) {
                    QApplication::beep();
                    // Only an interactive run changes the section; an automatic one leaves the
                    // person where they are.
                    host.selectSection(QStringLiteral("Fatture Rimanenti"));
                    host.refreshView();
                } else if (IsElectronicEnvoiceSection(host.selectedSection())) {
                    QApplication::beep();
                    host.refreshView();
                }
                QString summary = QStringLiteral("Riepilogo attività mediante PEC:\r");
                auto line = [&](int32_t n, const char *text) {
                    // Counts of zero get no line, so the report names only what happened.
                    if (n > 0) summary += QStringLiteral("\r- ") + QString::number(n) + u' ' + QString::fromUtf8(text);
                };
                line(delivered, "CONSEGNATE CORRETTAMENTE");
                line(rejected, "CON ERRORE/I");
                line(sent, "INVIATE");
                line(stillToSend, "DA INVIARE");
                line(toImport, "DA IMPORTARE");
                if (toImport > 0)
                    summary += QStringLiteral("\r\rPer importarle selezionare il menù: \r")
                               + (host.importMenuPath ? host.importMenuPath()
                                                      : QStringLiteral("NUOVA OPERAZIONE -> FORNITORI -> Importa Fattura Elettronica..."));
                if (interactive && toImport > 0) {
                    // No is preselected: the import starts only on a deliberate Yes.
                    if (ui::MsgBox(summary + QStringLiteral("\r\rVuoi caricare le fatture dei fornitori ?"),
                                   ui::vbInformation | ui::vbYesNo | ui::vbDefaultButton2, kCommandsTitle)
                        == ui::vbYes) {
                        if (progress) progress->ShowMsg(QStringLiteral("Caricamento fatture in corso..."), host.window);
                        auto &current = host.current();
                        // The search starts from the day of the last import; the time of day is
                        // dropped, so that whole day is looked at again.
                        QDate since = GetLastPECImportDate(*OpenPendingEnvoices(false)).date();
                        int16_t imported = 0;
                        ImportReceivedEnvoices(since, progress, imported, current, host.window);
                    }
                } else if (interactive) {
                    ui::MsgBox(summary, ui::vbInformation, kCommandsTitle);
                } else {
                    modMigrateExport::ShowFloatMessage(kCommandsTitle, summary);
                }
                // The counts have changed by now, so the alert is worked out again from the
                // database.
                RefreshEnvoiceAlert(host, false);
                host.refreshView();
            }
        }
        if (remind) {
            int32_t waiting = 0, errors = 0, toSend = 0;
            const QString summary = GetPendingEnvoiceSummary(waiting, errors, toSend, false);
            if (!summary.isEmpty()) {
                auto &current = host.current();
                const QString section = host.selectedSection();
                // True when the person already has an electronic invoice section open with a valid
                // row. The warning and the change of section are then skipped, and their place in
                // the list is kept.
                const bool looking = !section.isEmpty() && current && !current->RowInvalid() && current->RowCount() > 0
                                     && IsElectronicEnvoiceSection(section);
                if (!looking) {
                    ui::MsgBox(QStringLiteral("<ATTENZIONE>\rSono presenti fatture da inviare all'Agenzia delle Entrate oppure "
                                              "con esito da verificare.\r\r")
                                   + summary,
                               ui::vbInformation);
                    // Errors come first, then those waiting. A Yes to the first question fills
                    // `chosen` and so suppresses the second; two refusals, or no such invoices,
                    // fall through to the choice below.
                    QString chosen;
                    if (errors > 0 && ui::MsgBox(QStringLiteral("Verificare prima quelle in errore ?"), ui::vbQuestion | ui::vbYesNo)
                                          == ui::vbYes)
                        chosen = QStringLiteral("Fatture Inviate con Errori");
                    if (chosen.isEmpty() && waiting > 0
                        && ui::MsgBox(QStringLiteral("Aggiornare prima lo stato di quelle in attesa / da controllare ?"),
                                      ui::vbQuestion | ui::vbYesNo)
                               == ui::vbYes)
                        chosen = QStringLiteral("Fatture Inviate in Attesa");
                    if (chosen.isEmpty()) chosen = toSend > 0 ? QStringLiteral("Fatture Inviate") : QStringLiteral("Fatture Rimanenti");
                    host.selectSection(chosen);
                    host.refreshView();
                }
                // Asked for again because the change of section above may have put another source
                // in its place.
                auto &now = host.current();
                if (modXMLSDIUtility::ShowSendInstructions(QStringLiteral("Nuova Operazione->Clienti->Invia Fattura..."),
                                                           now && now->RowCount() > 0)
                    == ui::vbYes)
                    host.queueDeferred(QStringLiteral("eEnvoiceSendCurrent"));
            } else if (!RefreshEnvoiceAlert(host, true) && interactive) {
                ui::MsgBox(QStringLiteral("Non ci sono fatture da inviare"), ui::vbInformation);
            }
        }
    } catch (const com::ComError &e) {
        showError(e);
    }
    // Placed after the catch so that the progress form closes on success and on error alike. It is
    // null in an automatic run.
    if (progress) progress->Unload();
}

// Falls back to 0 at midnight, which callers that compare two readings must allow for. Ten minutes
// and half a second past midnight gives 600.5.
double SecondsSinceMidnight() { return com::toQDateTime(clock::now()).time().msecsSinceStartOfDay() / 1000.0; }

namespace {

/// A person at work in another window of the program (a dialog, a list, a
/// row form, a document window): a box of the cycle would come over what
/// they are typing.
bool workingElsewhere(const QWidget *mainWindow)
{
    // An open menu counts as work too, not only a dialog.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return true;
    const QWidget *active = QApplication::activeWindow();
    // A notice of the program's own takes no keys.
    if (!active || active->testAttribute(Qt::WA_ShowWithoutActivating)
        || active->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    // Compared with the top-level window, since the host's widget may lie inside it. Without a
    // main window nobody counts as working elsewhere.
    return mainWindow && active != mainWindow->window();
}

} // namespace

// Called by the timer at each tick; returns true when the cycle ran. The first tick only sets the
// starting time and reads the interval, so no cycle runs at startup. `state` must be the same
// object from tick to tick.
bool AutomaticTick(MainWindowHost &host, AutomaticCycle &state)
{
    // A backup or restore under way lets the window's timers run while it copies.
    if (EventRunning() || program().BackupRestoreRunning || !IsAutoEnvoiceEnabled()) return false;
    // Taken before the cycle, so the next wait is counted from this run's start and not from its
    // end.
    const double now = SecondsSinceMidnight();
    if (state.lastRun < 0) state.lastRun = now;
    bool ran = false;
    // The absolute difference covers midnight: from 86000 to 100 it is 85900, which ends the wait
    // instead of holding it back for a day.
    if (state.intervalSeconds > 0 && std::fabs(now - state.lastRun) > state.intervalSeconds) {
        // The cycle asks in boxes of its own: it waits for a tick when the
        // person is back at the main window, or away from the program.
        if (workingElsewhere(host.window)) return false;
        // Opened only once the run is certain; it keeps the menu commands out while the cycle's
        // boxes are open.
        EventScope running;
        try {
            RunElectronicEnvoiceCycle(host, false);
        } catch (...) {
            // The automatic run never stops the scheduler.
        }
        ran = true;
    }
    // The setting is read while no interval is known and again after each run, so a changed value
    // takes effect after the next cycle. Ticks in between do not ask for it.
    if (state.intervalSeconds == 0 || ran) {
        const ProgramState &p = program();
        const QString minutes =
            p.database->DB_GetParamDetails(*p.connection, QStringLiteral("SYS_AutoEnvoiceMinutes"), Variant(QString())).toString();
        // At most 32767 seconds, as the interval of a 16-bit count of seconds.
        if (vb::IsNumeric(Variant(minutes)))
            state.intervalSeconds = int32_t(std::min(32767.0, std::round(vb::Val(Variant(minutes)) * 60)));
        state.lastRun = now;
    }
    return ran;
}

// Handles the current invoice and, if the person agrees, queues itself for the next. Queuing
// instead of looping lets each step end before the next begins.
void SendCurrentDeferred(MainWindowHost &host)
{
    auto askNext = [](const QString &text) { return ui::MsgBox(text, ui::vbQuestion | ui::vbYesNo) == ui::vbYes; };
    try {
        std::shared_ptr<clsDataSource> &current = host.current();
        // With no invoice to stand on, the full interactive cycle takes over.
        if (!current || current->RowInvalid()) {
            RunElectronicEnvoiceCycle(host, true);
            return;
        }
        if (modXMLSDIUtility::CanSendEnvoice(*current)) {
            // The question is asked only after a successful send that left rows in the view; a
            // failed send ends the chain here.
            if (modGlobal::SendElectronicEnvoice(current, true) && current->RowCount() > 0
                && askNext(QStringLiteral("Procedere con la successiva ?\r\rFattura ") + modGlobal::GetDocumentNumberText(*current)))
                host.queueDeferred(QStringLiteral("eEnvoiceSendCurrent"));
            RefreshEnvoiceAlert(host, false);
            host.refreshView();
            return;
        }
        // An invoice that cannot be sent is checked instead: its result is read when the automatic
        // setting is on, otherwise it is opened for editing. Reading a result successfully moves
        // on without asking.
        bool goOn;
        if (IsAutoEnvoiceEnabled()) {
            int16_t rejected = 0, delivered = 0, toImport = 0;
            goOn = ReadEnvoiceSendResults(nullptr, current, rejected, delivered, toImport)
                   || askNext(QStringLiteral("Procedere con la successiva ?"));
        } else {
            host.editCurrentInvoice();
            goOn = askNext(QStringLiteral("Procedere con la successiva ?"));
        }
        if (!goOn) return;
        // Past the last row the chain closes with a non-interactive cycle, which reports on the
        // whole.
        if (!current->RowNext() || current->EOF_()) RunElectronicEnvoiceCycle(host, false);
        else host.queueDeferred(QStringLiteral("eEnvoiceSendCurrent"));
    } catch (const com::ComError &e) {
        showError(e);
    }
}

namespace {

// Outside the invoices: the "Fatture Rimanenti" section is offered with
// `choose`, or a receipt is named as unfit.
void offerInvoices(MainWindowHost &host, const QString &choose)
{
    auto &current = host.current();
    // A successful selection comes first and shows `choose`. Otherwise a receipt gets its own
    // message, and for other rows nothing is said.
    if (host.selectSection(QStringLiteral("Fatture Rimanenti"))) {
        host.refreshView();
        ui::MsgBox(choose, ui::vbInformation);
    } else if (current && !current->RowInvalid() && current->ColReferenceExist(QStringLiteral("TipoDocumento"))
               && current->ColValueNum(QStringLiteral("TipoDocumento.Ambito")).toLong() == 3) {
        // Only a document has a type: the rows of another table
        // (customers, articles) are simply not an invoice.
        ui::MsgBox(QStringLiteral("Il documento selezionato (scontrino) non risulta idoneo per la Fatturazione "
                                  "Elettronica.\r\rSelezionarne una fattura valida e riprovare..."),
                   ui::vbInformation);
    }
}

} // namespace

// Writes the current invoice to an XML file and shows where it is. A row that is missing, from
// another table or a receipt leads to offerInvoices instead.
void mnuSave_FatturaElettronica_Click(MainWindowHost &host)
{
    if (!CheckEventsIdle()) return;
    EventScope running;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        auto &current = host.current();
        // The order matters: the null test protects the rest, and the document type is read only
        // from a valid row of "Vendite".
        if (!current || current->ObjectName() != u"Vendite" || current->RowInvalid()
            || current->ColValueNum(QStringLiteral("TipoDocumento.Ambito")).toLong() == 3) {
            offerInvoices(host, QStringLiteral("Seleziona prima la fattura da esportare"));
            return;
        }
        QString path;
        const bool written = modGlobal::WriteElectronicEnvoiceXML(current, &message, path);
        // Closed before the result is tested, so it disappears after a failed write too.
        message.Unload();
        if (!written) return;
        host.refreshView();
        ui::MsgBox(QStringLiteral("La fattura elettronica è stata generata.\r\rFILE XML:\r") + path, ui::vbInformation,
                   QStringLiteral("FATTURAZIONE ELETTRONICA"));
        // The refreshed view stands on its first row, not the invoice written.
        ShowEnvoiceXMLFolder(path);
    } catch (const com::ComError &e) {
        showError(e);
        message.Unload();
    }
}

// Sends the current invoice. Only the table is tested here; whether the row can be sent is left to
// CanSendEnvoice, and when it refuses, this command adds no message.
void mnuExportFatturaElettronicaPA_Click(MainWindowHost &host)
{
    if (!CheckEventsIdle()) return;
    EventScope running;
    try {
        auto &current = host.current();
        if (!current || current->ObjectName() != u"Vendite") {
            offerInvoices(host, QStringLiteral("Seleziona prima la fattura da inviare"));
            return;
        }
        if (modXMLSDIUtility::CanSendEnvoice(*current)) {
            modGlobal::SendElectronicEnvoice(current, false);
            // The result of the send is not looked at: the alert and the view are refreshed either
            // way.
            RefreshEnvoiceAlert(host, false);
            host.refreshView();
        }
    } catch (const com::ComError &e) {
        showError(e);
        kforms::frmMessage::Default().Unload();
    }
}

// Imports supplier invoices from the mailbox or from a chosen file, with "Forniture" locked
// against other workstations meanwhile. The mailbox is offered first when the automatic setting is
// on; a No leads to the file.
void mnuImportFatturaElettronicaPA_Click(MainWindowHost &host)
{
    std::shared_ptr<clsTable> supplies;
    try {
        supplies = modZentoFormUtility::GetTable(Variant(QStringLiteral("Forniture")));
    } catch (const com::ComError &e) {
        showError(e);
        return;
    }
    if (!CheckEventsIdle()) return;
    clsConnection &cn = *program().connection;
    QString computer, user;
    com::Date since{};
    // Asked before locking, so the person can be told which computer and user hold the table and
    // since when.
    if (cn.LockedTable(supplies, computer, user, since, true)) {
        ui::MsgBox(QStringLiteral("Operazione in corso da altro terminale...\r\rComputer: ") + computer + QStringLiteral("\rUtente: ")
                       + user + QStringLiteral("\rInizio: ") + com::toQDateTime(since).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                       + QStringLiteral("\r\rAttenderne il completamento e riprovare..."),
                   ui::vbInformation, kCommandsTitle);
        return;
    }
    kforms::frmMessage *progress = nullptr;
    bool locked = false;
    EventScope running;
    try {
        cn.LockTable(supplies, true, false, 5);
        // Set only once LockTable has returned, so that a lock that failed is not released at the
        // end.
        locked = true;
        bool fromFile = true;
        if (IsAutoEnvoiceEnabled()) {
            auto anySource = OpenPendingEnvoices(false);
            // Before the first check, or after one that left no date, there
            // is no last one to name.
            const std::optional<QDateTime> stored = StoredPECImportDate(*anySource);
            const bool checkedBefore = stored.has_value();
            const QDateTime last = stored.value_or(FirstPECImportDate());
            // A date as the language writes one: no time at midnight.
            const QString since = Variant(com::fromQDateTime(last)).toString();
            if (ui::MsgBox(QStringLiteral("Importare le nuove fatture ricevute tramite PEC ?\r\r")
                               + (checkedBefore ? QStringLiteral("Ultimo controllo/email del ") + since
                                                : QStringLiteral("Nessun controllo/email effettuato finora: verranno "
                                                                 "cercate le fatture ricevute dal ")
                                                      + since)
                               + QStringLiteral("\r\r([No] Per importare un file specifico)"),
                           ui::vbQuestion | ui::vbYesNo, kCommandsTitle)
                == ui::vbYes) {
                // Set before the date is asked for: leaving the date empty ends the command and
                // does not fall through to the file dialog.
                fromFile = false;
                const Variant day = vy::frmDateSetting::SetDate(Variant(com::fromQDateTime(last)));
                if (!day.isEmpty()) {
                    progress = &kforms::frmMessage::Default();
                    progress->ShowMsg(QStringLiteral("Analisi fatture ricevute via PEC..."), host.window);
                    QDate from = com::toQDateTime(day.toDate()).date();
                    int16_t imported = 0;
                    if (ImportReceivedEnvoices(from, progress, imported, host.current(), host.window)) {
                        // Stored only when the import reports success, so after a failure the next
                        // check starts again from the earlier date. It is saved as the start of
                        // the day.
                        program().database->DB_SetParam(cn, QStringLiteral("SYS_PEC_LAST_IMPORT"),
                                                        from.startOfDay().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                        ui::MsgBox(imported > 0 ? QString::number(imported) + QStringLiteral(" Fatture importate")
                                                : QStringLiteral("Nessuna fattura da importate"),
                                   ui::vbInformation, kCommandsTitle);
                    }
                }
            }
        }
        if (fromFile) {
            // The section is opened first so that the host's current source is the one the file's
            // invoices are imported into.
            host.selectSection(QStringLiteral("Forniture"));
            host.refreshView();
            ui::FileDialogRequest request;
            request.title = QStringLiteral("Importazione Fattura Elettronica fornitore");
            request.defaultExt = QStringLiteral("xml");
            request.filter = QStringLiteral("Formato XML (xml)|*.xml");
            request.fileMustExist = true;
            const ui::FileDialogResult chosen = ui::prompts().fileDialog(request);
            if (chosen.accepted && !chosen.fileNames.isEmpty() && !chosen.fileNames.first().isEmpty()) {
                progress = &kforms::frmMessage::Default();
                progress->ShowMsg(QStringLiteral("Importazione fattura..."), host.window);
                const QString file = chosen.fileNames.first();
                auto &current = host.current();
                // One file can hold several invoices: a count of 3 runs b from 0 to 2. A count of
                // 0 still makes one attempt.
                const int bodies = std::max(1, modImportExport::CountInvoiceBodies(file));
                for (int b = 0; b < bodies; ++b) {
                    // Each imported invoice opens in its form before the next is read; a failed
                    // one has its unfinished row cancelled, so that the next starts from a free
                    // row.
                    if (modImportExport::ImportElectronicInvoiceXML(current, file, nullptr, false, b))
                        frmForniture::Edit_Fornitura(host.window, current, true, false);
                    else if (current)
                        current->CancelRowIfNeeded();
                }
            }
        }
    } catch (const com::ComError &e) {
        showError(e);
    }
    if (progress) progress->Unload();
    // Reached after success and error alike, so the table does not stay locked for the other
    // workstations. The release has its own try, since an error here must not leave the command.
    if (locked) {
        try {
            cn.LockTable(supplies, false);
        } catch (const com::ComError &) {
            // The lock goes with the session anyway.
        }
    }
}

} // namespace quorvik::envoice
