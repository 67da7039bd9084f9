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
//     article <code> <price>
//             ->  "article <code>": a new article of that code and sale price
//     open <article code>
//             ->  "open <rows> <pieces>": a new sale in the sales form (the settings' customer and
//                 type), the code typed into its code field as a person types it, the form
//                 left open with its rows
//     scan <article code>
//             ->  "scan <rows> <pieces>": the code typed into the open sale's code field
//     confirm ->  "confirm <number>": the open sale confirmed with its Conferma button (its
//                 questions of the receipt answered Yes; the form may go on with the next
//                 sale), or "confirm none" when it is not stored confirmed
//     tick    ->  "tick": every timer of the program run once at once, as when its time comes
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
#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/documents/frmVendite.h"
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
#include <QKeyEvent>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <cmath>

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
        const auto buttons = ui::msgBoxButtons(ui::splitMsgBoxStyle(style).buttons);
        // The confirmation of a sale asked for ("Confermi la vendita ...") is given.
        if (confirming && text.contains(u"Confermi la vendita"_s)) {
            for (const ui::VbMsgBoxResult yes : {ui::vbYes, ui::vbOK})
                if (std::find(buttons.begin(), buttons.end(), yes) != buttons.end()) return yes;
        }
        // A question of the start (activity data, default rate) is
        // declined: a workstation of the tests changes no settings.
        if (std::find(buttons.begin(), buttons.end(), ui::vbNo) != buttons.end()) return ui::vbNo;
        return ui::msgBoxDefaultAnswer(style);
    }
    QString inputBox(const QString &, const QString &, const QString &defaultText, double, double) override
    {
        return defaultText;
    }
    ui::FileDialogResult fileDialog(const ui::FileDialogRequest &) override { return {}; }
    void beep() override {}
    bool confirming = false;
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

/// A new article of that code and sale price, on the program's own connection.
QString addArticle(const QString &code, double price)
{
    const quorvik::ProgramState &state = quorvik::program();
    auto article = state.database->Tables()->Item(com::Variant(u"Articoli"_s))->GetDataSource(state.connection,
                                                                                             oqoComplete, false, u"1=0"_s);
    article->NewRow();
    article->SetReference(u"Settore"_s, com::Variant(QString()));
    article->setColValue(u"Codice"_s, code);
    article->setColValue(u"Descrizione"_s, u"ARTICOLO "_s + code);
    article->setColValue(u"PrezzoVendita"_s, price);
    article->UpdateRow();
    return u"article "_s + code;
}

/// The text and a Return typed into a field as a person types them.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    // Into what the field holds, as a scanner types: a code the form could
    // not read stays in the way of the next unless the form let it go.
    const auto key = [field](int code, const QString &character) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, character);
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, character);
        QCoreApplication::sendEvent(field, &release);
    };
    for (const QChar c : text) key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : 0, QString(c));
    key(Qt::Key_Return, u"\r"_s);
    QCoreApplication::processEvents();
}

/// The generic customer, the receipt and the sale's reason the sales form
/// starts a new sale on, as the settings keep them.
void saleDefaults()
{
    const quorvik::ProgramState &state = quorvik::program();
    const quorvik::SettingsSection sales(quorvik::kProductName, u"Vendite"_s);
    const auto oid = [&](const char *table, const char *column, const QString &value) {
        auto ds = state.database->Tables()->Item(com::Variant(QString::fromUtf8(table)))
                      ->GetDataSource(state.connection, QString::fromUtf8(column) + u"='"_s + value + u"'"_s);
        return ds->DataEmpty() ? QString() : ds->RowOID().toString();
    };
    sales.write(u"ClienteDefault"_s, oid("Clienti", "RagioneSociale", u"CLIENTE GENERICO"_s));
    sales.write(u"TipoDocDefault"_s, oid("TipiDocumento", "Descrizione", u"SCONTRINO FISCALE"_s));
    sales.write(u"CausaleDefault"_s, oid("Causali", "Descrizione", u"VENDITA"_s));
}

QString rowsOfSale()
{
    quorvik::frmVendite *form = quorvik::frmVendite::existing();
    if (!form || !form->isVisible() || !form->header() || !form->activeRows())
        return u"none"_s;
    // The rows, and the pieces they take: a code typed again adds one to its row.
    // "unknown" while the archive cannot tell.
    try {
        double pieces = 0;
        clsDataSource &rows = *form->activeRows();
        for (bool more = rows.RowFirst(); more; more = rows.RowNext())
            pieces += std::abs(rows.ColValueNum(u"QuantitàScarico"_s).toDouble());
        return QString::number(rows.RowCount(false)) + u' ' + QString::number(pieces);
    } catch (const com::ComError &) {
        return u"unknown"_s;
    }
}

/// Every active timer of the program fired once now, then kept on its own
/// interval.
void fireTimers()
{
    QList<QTimer *> timers;
    for (QWidget *w : QApplication::topLevelWidgets()) timers << w->findChildren<QTimer *>();
    timers << QCoreApplication::instance()->findChildren<QTimer *>();
    for (QTimer *t : timers) {
        // Those of an interval run on their own already (deferred calls).
        if (!t->isActive() || t->interval() == 0) continue;
        const int interval = t->interval();
        QObject::connect(t, &QTimer::timeout, t, [t, interval] { t->start(interval); }, Qt::SingleShotConnection);
        t->start(0);
    }
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::cerr << "usage: quorvik_program_workstation <computer> <operator> [<connection string>]\n";
        return 2;
    }
    // The input keeps its own buffer, so that lines read ahead are seen.
    std::ios::sync_with_stdio(false);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ui::startUp();
    const auto prompts = std::make_shared<WrittenPrompts>();
    ui::setPrompts(prompts);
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
    std::function<void(const std::string &)> obey;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        // Lines sent together arrive together: each is obeyed in turn, the
        // next once the one before is done (not from a loop of its own).
        input.setEnabled(false);
        do {
            std::string line;
            if (!std::getline(std::cin, line) || line == "quit") {
                main->mnuClose_Click();
                return;
            }
            obey(line);
        } while (std::cin.rdbuf()->in_avail() > 0);
        input.setEnabled(true);
    });
    obey = [&](const std::string &line) {
        if (line == "users") say(u"users "_s + quorviktest::ShownUsers(*main).join(u','));
        else if (line == "close") main->close();
        else if (line == "tick") {
            fireTimers();
            say(u"tick"_s);
        } else if (line.rfind("article ", 0) == 0) {
            const QStringList words = QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts);
            try {
                say(words.size() == 3 ? addArticle(words[1], words[2].toDouble()) : u"error usage"_s);
            } catch (const com::ComError &e) {
                say(u"error "_s + e.description().simplified());
            }
        } else if (line.rfind("open ", 0) == 0) {
            const QStringList words = QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts);
            std::shared_ptr<clsDataSource> none;
            try {
                saleDefaults();
            } catch (const com::ComError &e) {
                say(u"error "_s + e.description().simplified());
            }
            quorvik::frmVendite::Add_Vendita(none, main, 2);
            QCoreApplication::processEvents();
            if (quorvik::frmVendite *form = quorvik::frmVendite::existing(); form && words.size() == 2)
                typeInto(ui::control<QLineEdit>(form, "txtCode_Articolo"), words[1]);
            say(u"open "_s + rowsOfSale());
        } else if (line.rfind("scan ", 0) == 0) {
            if (quorvik::frmVendite *form = quorvik::frmVendite::existing())
                typeInto(ui::control<QLineEdit>(form, "txtCode_Articolo"), QString::fromStdString(line.substr(5)));
            say(u"scan "_s + rowsOfSale());
        } else if (line == "confirm") {
            quorvik::frmVendite *form = quorvik::frmVendite::existing();
            const auto sale = form ? form->header() : nullptr;
            const QString oid = sale ? sale->RowOID().toString() : QString();
            const QString number = sale ? sale->ColValueStr(u"Numero"_s) : QString();
            prompts->confirming = true;
            if (form) ui::control<vy::ctlVyCommand>(form, "cmdConfirm")->Click();
            prompts->confirming = false;
            for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
            // Read anew: the form may have gone on to the next sale.
            bool archived = false;
            try {
                const quorvik::ProgramState &state = quorvik::program();
                auto stored = state.database->Tables()->Item(com::Variant(u"Vendite"_s))
                                  ->GetDataSource(state.connection, u"OID="_s + oid);
                archived = !oid.isEmpty() && !stored->DataEmpty() && stored->ColValueBool(u"Archiviato"_s);
            } catch (const com::ComError &) {
            }
            say(u"confirm "_s + (archived ? number : u"none"_s));
        }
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
    };
    const int code = app.exec();
    quorvik::ReleaseInstanceLock();
    return code;
}
