#pragma once

// The main window's side of electronic invoicing: the menu commands "Invia
// Fattura Elettronica..." and "Importa Fattura Elettronica...", the toolbar's
// "Fatture" alert (which runs the cycle), the deferred functions
// "eEnvoiceSendCurrent" (the invoices of the view one a tick) and
// "eEnvoiceRefresh" (the alert brought up to date), and the scheduler's
// tick of 5000 ms that runs the automatic cycle at the interval of
// SYS_AutoEnvoiceMinutes.

#include "quorvik/ui/shell/einvoice/EnvoiceCommands.h"

#include <QObject>

class QTimer;

namespace quorvik {

class DataView;
class MainFrame;

class MainEnvoice final : public QObject {
public:
    MainEnvoice(QWidget *window, MainFrame &frame, DataView &view);
    ~MainEnvoice() override;

    /// The scheduler's tick (tmProcessControl): what it does for e-invoices.
    void processControlTick();
    /// "eEnvoiceSendCurrent": one invoice of the current view.
    void sendCurrent();
    envoice::MainWindowHost &host() { return m_host; }
    QTimer *processControl() const { return m_timer; }

private:
    envoice::MainWindowHost m_host;
    DataView &m_view;
    QTimer *m_timer = nullptr;
    envoice::AutomaticCycle m_auto;
};

} // namespace quorvik
