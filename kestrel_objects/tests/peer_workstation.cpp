// A second workstation for the multi-user tests: a process of its own that
// connects to the shared archive as another computer and obeys one command
// per line of its standard input, answering one line on its standard output.
//
//     kestrel_objects_peer <DBMS kind> <connection string> <computer> <user>
//
// Answers are "ok ..." or "error <number> <description>"; the library's
// questions are answered with their preset answer and counted.

#include "multiuser_schema.h"

#include "connection/clsConnection.h"
#include "connection/clsConnectionInternal_p.h"
#include "connection/itfProgress.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

class PresetAnswers final : public itfNotifyEvent {
public:
    int questions = 0;
    QString last;
    /// Every question refused from now on ("refuse"), or answered yes ("accept").
    bool refuseAll = false, acceptAll = false;
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &text, bool &cancel) override
    {
        ++questions;
        last = text;
        if (refuseAll) cancel = true;
        if (acceptAll) cancel = false;
    }
};

/// Lets a bulk operation run to its row `haltAt` (never with 0), says so
/// ("halted <row>") and waits there for the test to kill the process.
class HaltingProgress final : public itfProgress {
public:
    explicit HaltingProgress(int haltAt) : m_haltAt(haltAt) {}
    bool OnProgress(Kestrel_ActionEvents, int32_t, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        if (count != m_haltAt) return true;
        std::cout << "halted " << count << std::endl;
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }

private:
    int m_haltAt;
};

/// The articles a bulk operation works on.
const QString kBulkArticles = QStringLiteral("Codice LIKE 'K%'");

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('|')).replace(QLatin1Char('\n'), QLatin1Char('|'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::cerr << "usage: kestrel_objects_peer <kind> <connection string> <computer> <user>\n";
        return 2;
    }
    const auto kind = Kestrel_DatabaseType(args[1].toInt());
    const QString computer = args[3];
    const QString user = args[4];
    modOSWinUtil::SetTimersDisabled(true);
    modOSWinUtil::OverrideLocalComputerName(computer);

    auto db = kotest::shopDatabase();
    auto answers = std::make_shared<PresetAnswers>();
    db->setEventNotificationObject(answers);
    auto articoli = db->Tables()->Item(com::Variant(QStringLiteral("Articoli")));
    auto cn = std::make_shared<clsConnection>();

    int articlesMade = 0;
    // The new article "take" leaves in edit with its number, until "write".
    std::shared_ptr<clsDataSource> taken;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        const QString command = words[0];
        const QString arg = words.size() > 1 ? words[1] : QString();
        QString reply = QStringLiteral("ok");
        try {
            if (command == QLatin1String("connect")) {
                // "connect 0" connects without row locks.
                const auto lockMode = arg.isEmpty() ? oloLockEditRow : Kestrel_LockMode(arg.toInt());
                cn->ConnectEx(args[2], {}, {}, {}, kind, nullptr, 0, kratMultiUser, vybDefault, lockMode,
                              mlmInfrastructure, user, vybFalse);
            } else if (command == QLatin1String("login")) {
                cn->UserLogin(user, db);
            } else if (command == QLatin1String("lock") || command == QLatin1String("unlock")) {
                // A word that is no number is locked as the text it is.
                bool number = false;
                const int oid = arg.toInt(&number);
                cn->LockOID(articoli, number ? com::Variant(int32_t(oid)) : com::Variant(arg),
                            command == QLatin1String("lock"), false, 0);
            } else if (command == QLatin1String("locktable") || command == QLatin1String("unlocktable")) {
                cn->LockTable(articoli, command == QLatin1String("locktable"), false, 0);
            } else if (command == QLatin1String("add")) {
                const auto ds = articoli->GetDataSource(cn, QStringLiteral("1=0"));
                reply += QLatin1Char(' ') + ds->AddRow({{QStringLiteral("Codice"), com::Variant(arg)}}).toString();
            } else if (command == QLatin1String("set") && words.size() >= 4) {
                // "set <code> <column> <value>": the article's column written and the row updated.
                const auto ds = articoli->GetDataSource(cn, QStringLiteral("Codice = '") + arg + QLatin1Char('\''));
                if (!ds->RowFirst()) throw com::ComError(0, QStringLiteral("peer"), QStringLiteral("no such article"));
                ds->setColValue(words[2], com::Variant(words[3]));
                ds->UpdateRow();
            } else if (command == QLatin1String("begin")) {
                cn->BeginTrans(true);
            } else if (command == QLatin1String("commit")) {
                cn->CommitTrans(false);
            } else if (command == QLatin1String("increment") && words.size() >= 3) {
                // "increment <code> <attempts>": each attempt reads the article's
                // price and writes it one higher, as a till selling it does; a
                // refused attempt is cancelled. Answers the increments written.
                int written = 0;
                for (int i = 0, attempts = words[2].toInt(); i < attempts; ++i) {
                    const auto ds = articoli->GetDataSource(cn, QStringLiteral("Codice = '") + arg + QLatin1Char('\''));
                    try {
                        if (!ds->RowFirst()) continue;
                        const double price = ds->ColValue(QStringLiteral("Prezzo")).toDouble();
                        ds->setColValue(QStringLiteral("Prezzo"), com::Variant(price + 1));
                        ds->UpdateRow();
                        ++written;
                    } catch (const com::ComError &) {
                        try {
                            if (ds->RowChanging()) ds->CancelRow();
                        } catch (const com::ComError &) {
                        }
                    }
                }
                reply += QLatin1Char(' ') + QString::number(written);
            } else if (command == QLatin1String("deletebulk")) {
                // "deletebulk <halt at>": the bulk articles deleted in one call.
                HaltingProgress halt(arg.toInt());
                const auto ds = articoli->GetDataSource(cn, kBulkArticles);
                ds->DeleteSelectedRows(true, std::shared_ptr<itfProgress>(&halt, [](itfProgress *) {}), true);
            } else if (command == QLatin1String("copybulk") && words.size() >= 3) {
                // "copybulk <halt at> <connection string>": the bulk articles
                // copied in one call into the archive the string names.
                const QString target = QString::fromStdString(line).section(QLatin1Char(' '), 2);
                auto other = std::make_shared<clsConnection>();
                other->ConnectEx(target, {}, {}, {}, kind, nullptr, 0, kratMultiUser, vybDefault,
                                 Kestrel_LockMode(oloLockEditRow), mlmInfrastructure, user, vybFalse);
                HaltingProgress halt(arg.toInt());
                const auto source = articoli->GetDataSource(cn, kBulkArticles);
                const auto destination = articoli->GetDataSource(other, QStringLiteral("1=0"));
                source->CopySelectedRows(*destination, true, com::Variant::missing(), nullptr, false,
                                         std::shared_ptr<itfProgress>(&halt, [](itfProgress *) {}));
                other->Disconnect(true);
            } else if (command == QLatin1String("numbers") && words.size() >= 3) {
                // "numbers <rows> <cancel every>": new articles, each with the next
                // progressive number in Prezzo and the next code in Descrizione,
                // taken while the row is new; every n-th row is cancelled instead
                // of written. Answers the numbers written.
                const int rows = arg.toInt();
                const int cancelEvery = words[2].toInt();
                const auto ds = articoli->GetDataSource(cn, QStringLiteral("1=0"));
                QStringList written;
                for (int i = 1; i <= rows; ++i) {
                    ds->NewRow();
                    const com::Variant number = ds->CalculateColNextProgressive(QStringLiteral("Prezzo"), 0, {});
                    const QString code = ds->CalculateColNextCode(QStringLiteral("Descrizione"), {});
                    ds->setColValue(QStringLiteral("Codice"), com::Variant(computer + QLatin1Char('-') + QString::number(++articlesMade)));
                    ds->setColValue(QStringLiteral("Prezzo"), number);
                    ds->setColValue(QStringLiteral("Descrizione"), com::Variant(code.isEmpty() ? QStringLiteral("1") : code));
                    if (cancelEvery > 0 && i % cancelEvery == 0) {
                        ds->CancelRow();
                    } else {
                        ds->UpdateRow();
                        written << number.toString();
                    }
                }
                reply += QLatin1Char(' ') + written.join(QLatin1Char(' '));
            } else if (command == QLatin1String("take")) {
                // A new article given the next number in Prezzo and left in
                // edit, holding it; "write" writes it.
                taken = articoli->GetDataSource(cn, QStringLiteral("1=0"));
                taken->NewRow();
                const com::Variant number = taken->CalculateColNextProgressive(QStringLiteral("Prezzo"), 0, {});
                taken->setColValue(QStringLiteral("Codice"),
                                   com::Variant(computer + QLatin1Char('-') + QString::number(++articlesMade)));
                taken->setColValue(QStringLiteral("Prezzo"), number);
                reply += QLatin1Char(' ') + number.toString();
            } else if (command == QLatin1String("write") && taken) {
                taken->UpdateRow();
                taken.reset();
            } else if (command == QLatin1String("changed")) {
                std::shared_ptr<clsDataSource> changeUser;
                double signature = 0;
                com::Variant date;
                const bool changed = clsConnectionInternal::CheckTableDataChanges(*cn, *articoli, changeUser, false,
                                                                                  false, signature, date);
                reply += changed ? QStringLiteral(" 1 ") + changeUser->ColValue(QStringLiteral("UserName")).toString()
                                 : QStringLiteral(" 0");
            } else if (command == QLatin1String("users")) {
                const auto ds = cn->GetUsersDS(db, false);
                for (bool more = ds->RowFirst(); more; more = ds->RowNext())
                    reply += QLatin1Char(' ') + ds->ColValue(QStringLiteral("UserName")).toString() + QLatin1Char('@')
                        + ds->ColValue(QStringLiteral("ComputerName")).toString();
            } else if (command == QLatin1String("logout")) {
                cn->UserLogout(false);
            } else if (command == QLatin1String("refuse")) {
                answers->refuseAll = true;
            } else if (command == QLatin1String("accept")) {
                answers->acceptAll = true;
            } else if (command == QLatin1String("questions")) {
                reply += QLatin1Char(' ') + QString::number(answers->questions) + QLatin1Char(' ') + oneLine(answers->last);
            } else if (command == QLatin1String("crash")) {
                // A workstation that stops without logging out.
                std::_Exit(0);
            } else if (command == QLatin1String("exit")) {
                cn->Disconnect(true);
                std::cout << "ok" << std::endl;
                return 0;
            } else {
                reply = QStringLiteral("error 0 unknown command ") + command;
            }
        } catch (const com::ComError &e) {
            reply = QStringLiteral("error ") + QString::number(uint32_t(e.number()), 16).toUpper() + QLatin1Char(' ')
                + oneLine(e.description());
        }
        std::cout << reply.toStdString() << std::endl;
    }
    return 0;
}
