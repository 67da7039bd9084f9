#pragma once

// The main window's cash register: activating and deactivating its driver,
// the receipt of a sale (which the sales form, the reprint and the network
// service ask for), the reprint of the current sale, the settings dialog
// and the print timer that serves other workstations' requests. The window
// keeps one while it lives; the sales form reaches it through the window.
//
//     m_fiscal = std::make_unique<MainFiscalPrinter>(this, *m_frame, *m_view);
//     m_fiscal->RefreshFiscalPrinterState();          // at the session's start
//     bool printed = m_fiscal->Send_Scontrino(sale, true);

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class clsDataSource;

namespace ui {
class Form;
}

namespace quorvik {

class DataView;
class MainFrame;
struct ReceiptWindow;

class MainFiscalPrinter {
public:
    MainFiscalPrinter(ui::Form *window, MainFrame &frame, DataView &view);
    ~MainFiscalPrinter();
    MainFiscalPrinter(const MainFiscalPrinter &) = delete;
    MainFiscalPrinter &operator=(const MainFiscalPrinter &) = delete;

    /// The main window's register while the window lives, else null: the
    /// sales form sends its receipts through it.
    static MainFiscalPrinter *mainWindowPrinter();

    /// The fiscal receipt of the sale `sale` stands on; true when printed
    /// (or taken by another workstation). With `showMessage` the message
    /// window accompanies it.
    bool Send_Scontrino(const std::shared_ptr<clsDataSource> &sale, bool showMessage);
    /// Activates or deactivates the register; the state is stored.
    void SetFiscalPrinter(bool bActive);
    /// Applies the stored activation again.
    void RefreshFiscalPrinterState();
    /// Serves the next request of another workstation; true when printed.
    bool TestNetwork_Scontrino();

    void mnuFiscalPrint_Click();
    void mnuFiscalPrinter_Click();
    void mnuFiscalSetting_Click();
    /// One tick of the print timer (every 200 ms).
    void tmPrint_Timer();
    QTimer &tmPrint() { return m_tmPrint; }
    /// The print timer's Tag: "PRINTING" while a tick runs.
    QString tmPrintTag;
    /// Told when the settings dialog opens (true) and closes (false).
    std::function<void(bool visible)> optionFormVisible;

private:
    ReceiptWindow messageWindow(bool showMessage);

    ui::Form *m_window;
    MainFrame &m_frame;
    DataView &m_view;
    QTimer m_tmPrint;
    int m_ticks = 0;
};

/// Routes the cash register's questions and error boxes to the program's
/// message boxes and common error box.
void InstallFiscalPrompts();

} // namespace quorvik
