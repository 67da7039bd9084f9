#include "quorvik/ui/shell/fiscal/MainFiscalPrinter.h"

#include "quorvik/fiscal/FiscalNetwork.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/FiscalReceipt.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/frmFiscalOptions.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/common/frmMessage.h"
#include "datasource/clsDataSource.h"

#include "com/ComError.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include <QAction>

#include <cmath>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPrintTimerMs = 200;
constexpr int kTicksPerNetworkCheck = 10;
const QString kPrinting = u"PRINTING"_s;

void setMenuEnabled(MainFrame &frame, const QString &name, bool enabled)
{
    if (QAction *item = frame.menus().item(name)) item->setEnabled(enabled);
}

} // namespace

void InstallFiscalPrompts()
{
    FiscalPrompts &hooks = fiscalPromptsHooks();
    hooks.msgBox = [](const QString &prompt, int32_t style, const QString &title) {
        return int32_t(ui::MsgBox(prompt, style, title));
    };
    hooks.showError = [](const com::ComError &error, const QString &message) {
        com::Err().set(error);
        modZentoFormUtility::ShowError(message, QString());
    };
    hooks.beep = [] { ui::Beep(); };
}

namespace {
// One main window per program: the one whose register the sales form uses.
MainFiscalPrinter *g_mainWindowPrinter = nullptr;
} // namespace

MainFiscalPrinter::MainFiscalPrinter(ui::Form *window, MainFrame &frame, DataView &view)
    : m_window(window), m_frame(frame), m_view(view)
{
    InstallFiscalPrompts();
    g_mainWindowPrinter = this;
    frame.setCommand(u"mnuFiscalPrint"_s, [this] { mnuFiscalPrint_Click(); });
    frame.setCommand(u"mnuFiscalPrinter"_s, [this] { mnuFiscalPrinter_Click(); });
    frame.setCommand(u"mnuFiscalSetting"_s, [this] { mnuFiscalSetting_Click(); });
    m_tmPrint.setInterval(kPrintTimerMs);
    QObject::connect(&m_tmPrint, &QTimer::timeout, [this] { tmPrint_Timer(); });
    m_tmPrint.start();
}

MainFiscalPrinter::~MainFiscalPrinter()
{
    if (g_mainWindowPrinter == this) g_mainWindowPrinter = nullptr;
}

MainFiscalPrinter *MainFiscalPrinter::mainWindowPrinter() { return g_mainWindowPrinter; }

ReceiptWindow MainFiscalPrinter::messageWindow(bool showMessage)
{
    ReceiptWindow w;
    w.status = [this](const QString &text) { m_view.SetStatusMsg(text); };
    if (!showMessage) return w;
    w.show = [](const QString &text) {
        ui::Form *active = ui::Screen::ActiveForm();
        kforms::frmMessage::Default().ShowMsg(text, active);
    };
    w.startProgress = [](int32_t maximum) { kforms::frmMessage::Default().StartProgress(maximum, true); };
    w.progress = [] { return kforms::frmMessage::Default().Progress(); };
    w.close = [] { kforms::frmMessage::Default().Unload(); };
    return w;
}

bool MainFiscalPrinter::Send_Scontrino(const std::shared_ptr<clsDataSource> &sale, bool showMessage)
{
    return SendSaleReceipt(sale, showMessage, messageWindow(showMessage));
}

void MainFiscalPrinter::SetFiscalPrinter(bool bActive)
{
    try {
        setMenuEnabled(m_frame, u"mnuFiscalPrint"_s, true);
        CreateFiscalPrinter(true);
        bool active = false;
        if (fiscalPrinterParam().Type == -1) {
            setMenuEnabled(m_frame, u"mnuFiscalPrint"_s, false);
        } else if (bActive) {
            active = true;
            if (CreateFiscalPrinter(false)) {
                m_view.SetStatusMsg(fiscalPrinterParam().Type == 99
                                        ? u"Registratore di cassa in rete attivato"_s
                                        : u"Registratore di cassa <"_s + CurrentFiscalPrinter()->FiscalPrinterDescription()
                                              + u"> attivato"_s);
            }
        } else {
            m_view.SetStatusMsg(u"Registratore di cassa disattivato"_s);
        }
        FiscalPrinterActive() = active;
        m_frame.menus().setChecked(u"mnuFiscalPrinter"_s, active);
        SaveConfiguration();
    } catch (const com::ComError &e) {
        ui::MsgBox(u"Attivazione registratore di cassa fallita o dispositivo non installato: \r\r("_s + e.description()
                       + u")"_s,
                   ui::vbCritical);
        FiscalPrinterActive() = false;
        m_frame.menus().setChecked(u"mnuFiscalPrinter"_s, false);
    }
}

void MainFiscalPrinter::RefreshFiscalPrinterState()
{
    const FiscalPrinterParam &settings = fiscalPrinterParam();
    if (settings.Type == -1 || settings.COMPortNumber <= 0) {
        SetFiscalPrinter(false);
        return;
    }
    // Right after the login windows have gone no form is active yet: the
    // main window is the one in front then.
    const ui::Form *active = ui::Screen::ActiveForm();
    if (active == m_window || active == nullptr) SetFiscalPrinter(FiscalPrinterActive());
}

bool MainFiscalPrinter::TestNetwork_Scontrino()
{
    const bool show = program().options.VisualizzaMessaggioScontrino;
    return ServeNetworkReceiptRequest(program().profile.RootDir, show, messageWindow(show));
}

void MainFiscalPrinter::mnuFiscalPrinter_Click()
{
    SetFiscalPrinter(!m_frame.menus().isChecked(u"mnuFiscalPrinter"_s));
    RefreshFiscalPrinterState();
}

void MainFiscalPrinter::mnuFiscalSetting_Click()
{
    {
        frmFiscalOptions dialog(m_window);
        dialog.onClosed = [this] {
            if (optionFormVisible) optionFormVisible(false);
        };
        if (optionFormVisible) optionFormVisible(true);
        dialog.Show(ui::vbModal, m_window);
    }
    if (fiscalPrinterParam().Type == -1) {
        SetFiscalPrinter(false);
    } else if (FiscalPrinterActive()) {
        SetFiscalPrinter(true);
    } else {
        const auto answer = ui::MsgBox(u"<INFORMAZIONI>\r\rE' possibile Attivare / Disattivare il registratore di cassa "
                                       u"mediante l'apposita voce da menù <Strumenti>\r\rVuoi attivarlo adesso ?"_s,
                                       ui::vbQuestion | ui::vbYesNo);
        SetFiscalPrinter(answer == ui::vbYes);
    }
}

void MainFiscalPrinter::mnuFiscalPrint_Click()
{
    const std::shared_ptr<clsDataSource> sale = m_view.m_objCurDataSource;
    if (!sale || sale->DataEmpty()) return;
    if (!FiscalPrinterActive()) {
        ui::MsgBox(u"Registratore di cassa non attivato...\r\rPer attivarlo usare l'apposita opzione dal menù Strumenti"_s,
                   ui::vbExclamation);
        return;
    }
    if (sale->ColValueNum(u"Pagamento.TipoPagamento.Saldo"_s).toDouble() != 1) {
        ui::MsgBox(u"La modalità di pagamento di questa vendita non è compatibile con il saldo immediato "
                   u"(scontrino)...\r\rVerificare la tipologia del pagamento ed effettuare eventuali modifiche per "
                   u"la ristampa dello scontrino."_s,
                   ui::vbExclamation);
        return;
    }
    ui::Beep();
    if (ui::MsgBox(u"Confermi la ristampa dello scontrino ?"_s, ui::vbQuestion | ui::vbOKCancel) == ui::vbCancel)
        return;
    m_window->setEnabled(false);
    try {
        bool printed = false;
        {
            ui::BusyCursor busy;
            printed = Send_Scontrino(sale, true);
            if (printed) {
                const auto payment = sale->GetReference(u"Pagamento"_s);
                const com::Variant paid = payment->ColValueDate(u"DataDecorrenzaPagamento"_s);
                const double today = clock::today().serial;
                if (!paid.isNull() && today - std::floor(paid.toDate().serial) > 0
                    && ui::MsgBox(u"Vuoi aggiornare anche la data del pagamento ?\r\r(se non confermato si "
                                  u"potrebbero verificare incongruenze contabili)"_s,
                                  ui::vbQuestion | ui::vbYesNo)
                           == ui::vbYes) {
                    payment->setConfirmAllHierarchyModify(true);
                    payment->setColValue(u"DataDecorrenzaPagamento"_s, clock::today());
                    payment->UpdateRow(false);
                }
            }
        }
        m_window->setEnabled(true);
        if (printed) ui::MsgBox(u"Lo scontrino e' stato ristampato..."_s, ui::vbInformation);
    } catch (const com::ComError &e) {
        m_window->setEnabled(true);
        com::Err().set(e);
        modZentoFormUtility::ShowError(u"Errore in stampa scontrino: \r\r"_s + e.description(), QString());
    }
}

void MainFiscalPrinter::tmPrint_Timer()
{
    if (tmPrintTag == kPrinting) return;
    tmPrintTag = kPrinting;
    try {
        if (++m_ticks >= kTicksPerNetworkCheck) {
            const int32_t type = fiscalPrinterParam().Type;
            if (type != -1 && type != 99 && !ReceiptInProgress() && CurrentFiscalPrinter()) TestNetwork_Scontrino();
            m_ticks = 0;
        }
        modPDFPrint::AnswerPDFSaveAsDialog();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
    }
    tmPrintTag.clear();
}

} // namespace quorvik
