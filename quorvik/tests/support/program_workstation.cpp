// The program itself in a process of its own, for the tests of two
// workstations and of the single instance: the real start (lock, splash,
// profile, login, main window) in the user folders of its environment,
// with the message boxes written to its standard output and answered as
// proposed (a question declined), the operator named chosen in the login window, and then one
// command per line of its standard input:
//
//     quorvik_program_workstation <computer> <operator> [<connection string> [<root folder>]]
//     users   ->  "users <logged-in operators, sorted, joined by ','>" (the "Connessioni" view;
//                 empty below the administrator's level)
//     status <beginning>
//             ->  "status <the status bar's message>" once the message begins so, or as it
//                 is after two minutes (the window's own work, its timers, goes on meanwhile)
//     sale <article code> <quantity>
//             ->  "sale <number>": a receipt of the generic customer for that article,
//                 confirmed as the sales form confirms it (SaleSequence.h), or
//                 "error <description>"
//     quit    ->  the window closed as its menu closes it, and the process ends
//     close   ->  the window closed with its title bar's close button
//
// A connection string makes it the default profile before the start, with
// the root folder given (the archive's shared folder) or the default. Lines
// written: "msgbox <text>" for each message box (line breaks as "|"),
// "ready <window caption>" once the main window is up, "ended" when the
// start ended without a window.

#include "SaleSequence.h"
#include "ShownUsers.h"

#include "quorvik/app/Main.h"
#include "quorvik/app/frmMain.h"
#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/startup/frmPassword.h"
#include "quorvik/ui/startup/frmSelectOper.h"
#include "quorvik/ui/startup/frmSplash.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"

#include "com/ComError.h"
#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"
#include "ui/controls/TreeView.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Appearance.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

#include <iostream>
#include <string>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

void say(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

/// Every box written out and answered with its proposed answer.
class WrittenPrompts final : public ui::Prompts {
public:
    ui::VbMsgBoxResult msgBox(const QString &prompt, int32_t style, const QString &) override
    {
        QString text = prompt;
        text.replace(u"\r\n"_s, u"|"_s).replace(u'\r', u'|').replace(u'\n', u'|');
        say(u"msgbox "_s + text);
        // A question of the start (activity data, default rate) is
        // declined: a workstation of the tests changes no settings.
        const auto buttons = ui::msgBoxButtons(ui::splitMsgBoxStyle(style).buttons);
        if (std::find(buttons.begin(), buttons.end(), ui::vbNo) != buttons.end()) return ui::vbNo;
        return ui::msgBoxDefaultAnswer(style);
    }
    QString inputBox(const QString &, const QString &, const QString &defaultText, double, double) override
    {
        return defaultText;
    }
    ui::FileDialogResult fileDialog(const ui::FileDialogRequest &) override { return {}; }
    void beep() override {}
};

class Unattended final : public itfNotifyEvent {
public:
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &, bool &) override {}
};

/// Runs `act` on the window of that class once it shows.
template <class T>
void whenShown(std::function<void(T &)> act, int attemptsLeft = 500)
{
    QTimer::singleShot(10, [act = std::move(act), attemptsLeft]() mutable {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<T *>(w); window && window->isVisible()) return act(*window);
        if (attemptsLeft > 0) whenShown<T>(std::move(act), attemptsLeft - 1);
    });
}

/// Writes the status bar's message once it begins with `beginning`, or
/// when the attempts are spent.
void sayStatusWhen(quorvik::frmMain *main, const QString &beginning, int attemptsLeft)
{
    const QString text = main->dataView().GetStatusMsg();
    if (text.startsWith(beginning) || attemptsLeft <= 0) return say(u"status "_s + text);
    QTimer::singleShot(50, main, [=] { sayStatusWhen(main, beginning, attemptsLeft - 1); });
}

/// A receipt of the generic customer for `quantity` of the article of
/// `code`, on the program's own connection: its number.
QString sell(const QString &code, double quantity)
{
    const quorvik::ProgramState &state = quorvik::program();
    const auto table = [&](const char *name) { return state.database->Tables()->Item(com::Variant(QString::fromUtf8(name))); };
    auto articles = table("Articoli")->GetDataSource(state.connection, u"Codice='"_s + code + u"'"_s);
    if (articles->DataEmpty()) return u"error no article "_s + code;
    qvtest::SaleSequence sale(state.connection, table("Vendite"));
    sale.header(u"CLIENTE GENERICO"_s, u"SCONTRINO FISCALE"_s);
    sale.add({articles->RowOID(), quantity});
    sale.pay(u"CONTANTI"_s);
    sale.confirm();
    return u"sale "_s + sale.document().ColValueStr(u"Numero"_s);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::cerr << "usage: quorvik_program_workstation <computer> <operator> [<connection string>]\n";
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ui::startUp();
    ui::setPrompts(std::make_shared<WrittenPrompts>());
    modOSWinUtil::OverrideLocalComputerName(QString::fromLocal8Bit(argv[1]));
    const QString operatorName = QString::fromLocal8Bit(argv[2]);
    quorvik::program().eventReceiver = std::make_shared<Unattended>();
    vb::SaveSetting(u"Quorvik"_s, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey, u"False"_s);
    if (argc > 3) {
        QString profile, images;
        const QString rootDir = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
        quorvik::SaveArchiveProfile(profile, QString::fromLocal8Bit(argv[3]), rootDir, {}, {}, images);
    }

    whenShown<quorvik::frmSelectOper>([operatorName](quorvik::frmSelectOper &choice) {
        auto *combo = ui::control<QComboBox>(&choice, "CmbOperatore");
        combo->setCurrentIndex(combo->findText(operatorName));
        whenShown<quorvik::frmPassword>([](quorvik::frmPassword &password) {
            ui::control<vy::ctlVyCommand>(&password, "cmdConfirm")->Click();
        });
        ui::control<vy::ctlVyCommand>(&choice, "cmdConfirm")->Click();
    });
    quorvik::frmMain *main = quorvik::Main();
    if (!main) {
        say(u"ended"_s);
        return 0;
    }
    QObject::connect(main, &ui::Form::unloaded, &app, &QCoreApplication::quit);
    quorvik::CloseOnTerminationRequest(main);
    // Where a window manager activates the window, the session opens (and
    // the operator logs in) a moment after the window shows.
    const auto loggedIn = [&operatorName] {
        const auto &cn = quorvik::program().connection;
        return quorvik::program().database && cn && cn->UserName() == operatorName;
    };
    for (QDeadlineTimer limit(60000); !loggedIn() && main->isLoaded() && !limit.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    say(u"ready "_s + main->Caption());

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            input.setEnabled(false);
            main->mnuClose_Click();
            return;
        }
        if (line == "users") say(u"users "_s + quorviktest::ShownUsers(*main).join(u','));
        else if (line == "close") main->close();
        else if (line.rfind("status ", 0) == 0) sayStatusWhen(main, QString::fromStdString(line.substr(7)), 2400);
        else if (line.rfind("sale ", 0) == 0) {
            const QStringList words = QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts);
            try {
                say(words.size() == 3 ? sell(words[1], words[2].toDouble()) : u"error usage"_s);
            } catch (const com::ComError &e) {
                say(u"error "_s + e.description().simplified());
            }
        }
        else say(u"unknown "_s + QString::fromStdString(line));
    });
    const int code = app.exec();
    quorvik::ReleaseInstanceLock();
    return code;
}
