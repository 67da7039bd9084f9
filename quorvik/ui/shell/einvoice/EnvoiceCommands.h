#pragma once

// The main window's e-invoice commands: "Invia Fattura Elettronica..."
// (the invoice of the grid sent), "Importa Fattura Elettronica..." (the
// supplier invoices of the mailbox, or a file), the electronic-invoice cycle
// (receipts read, invoices sent, what came in offered), the count of the
// invoices pending and the toolbar's alert button that shows it; and the
// event-running flag that they and the scheduler share.
//
//     envoice::MainWindowHost host{...};            // the main window's side
//     if (envoice::CheckEventsIdle()) envoice::RunElectronicEnvoiceCycle(host, true);

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class clsDataSource;
namespace ui {
class Toolbar;
}

namespace quorvik::envoice {

/// What the commands need of the main window.
struct MainWindowHost {
    QWidget *window = nullptr;
    ui::Toolbar *toolbar = nullptr;
    /// The view's current data source (may be empty).
    std::function<std::shared_ptr<clsDataSource> &()> current;
    /// Selects a section of the tree by its key; false when it was already
    /// selected or is not there.
    std::function<bool(const QString &key)> selectSection;
    /// The key of the selected section; empty when none.
    std::function<QString()> selectedSection;
    std::function<void()> refreshView;
    /// Opens the view's current invoice in the data form with its send
    /// state brought to attention (the view's EditCurrent_FatturaElettronica).
    std::function<void()> editCurrentInvoice;
    std::function<void(const QString &name)> queueDeferred;
    /// The path of the import command in the menus, as their captions read
    /// now ("NUOVA OPERAZIONE -> FORNITORI -> Importa Fattura Elettronica...").
    std::function<QString()> importMenuPath;
};

/// The flag of a scheduled event or an e-invoice command running.
bool &EventRunning();
/// True when none runs; else "Attendere prima il completamento dell'evento".
bool CheckEventsIdle();

bool IsAutoEnvoiceEnabled();
/// The pending invoices counted, the text empty when there are none.
QString GetPendingEnvoiceSummary(int32_t &waiting, int32_t &errors, int32_t &toSend, bool shortForm);
/// The toolbar's "EnvoiceAlert" shown with the short summary as its
/// tooltip (true), or hidden (hide, or nothing pending).
bool RefreshEnvoiceAlert(MainWindowHost &host, bool hide);
void RunElectronicEnvoiceCycle(MainWindowHost &host, bool interactive);

/// The automatic cycle's state between ticks of the scheduler.
struct AutomaticCycle {
    int32_t intervalSeconds = 0; ///< 0: not read yet, or no automatic run
    double lastRun = -1;         ///< seconds since midnight; < 0: none yet
};
/// The program's clock as seconds since midnight.
double SecondsSinceMidnight();
/// The e-invoice part of a scheduler tick: with the automatic management
/// on and no event running, the automatic cycle once the interval of
/// SYS_AutoEnvoiceMinutes has gone by (read again after each run). True
/// when the cycle ran.
bool AutomaticTick(MainWindowHost &host, AutomaticCycle &state);
/// "eEnvoiceSendCurrent": the current invoice of the view sent (or its
/// outcome read, or opened), the next one queued on the user's answer.
void SendCurrentDeferred(MainWindowHost &host);

void mnuExportFatturaElettronicaPA_Click(MainWindowHost &host);
/// "Esporta Fattura Elettronica...": the current invoice's FatturaPA file
/// written (not sent), its path told and its folder shown.
void mnuSave_FatturaElettronica_Click(MainWindowHost &host);
void mnuImportFatturaElettronicaPA_Click(MainWindowHost &host);

} // namespace quorvik::envoice
