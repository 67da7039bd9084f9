// Two tills of the program, each a process of its own, on a MariaDB
// archive whose server goes away and comes back: a sale open in the sales
// form on one, the other idle. Each till tells its person once that the
// archive cannot be reached and once that it is back, and nothing more
// meanwhile, whatever its timers or its person try; once the server is back
// its connections work again by themselves, the open sale is confirmed, and
// the program ends within seconds on its close button and on SIGTERM, its
// operator logged out.

#include "../../support/ProgramProcess.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "testing/PrivateServerTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using qvtest::ProgramProcess;

const QString kUnreachable = u"msgbox Impossibile raggiungere l'archivio"_s;
const QString kBack = u"msgbox L'archivio è di nuovo raggiungibile"_s;

class ArchiveOutage : public quorvik::testing::PrivateServerTest {
protected:
    /// A till of its own computer and user folders on the server's archive.
    std::unique_ptr<ProgramProcess> till(const QString &computer)
    {
        const QString folder = folders.filePath(computer);
        auto process = std::make_unique<ProgramProcess>(qvtest::otherComputersUser(folder),
                                                        QStringList{computer, u"Amministratore"_s, server->adoConnectionString()});
        const QStringList started = process->untilReady();
        EXPECT_FALSE(started.isEmpty());
        if (!started.isEmpty())
            EXPECT_EQ(started.back(), u"ready Quorvik  (Amministratore su "_s + computer + u")"_s)
                << started.join(u'\n').toStdString();
        return process;
    }
    /// The lines a till writes up to the one that begins with `until`
    /// (included), or to "ended" or "no answer".
    static QStringList linesUntil(ProgramProcess &p, const QString &until)
    {
        QStringList lines;
        for (;;) {
            lines << p.line();
            if (lines.last().startsWith(until) || lines.last() == u"ended"_s || lines.last() == u"no answer"_s)
                return lines;
        }
    }
    /// The first value of a query on the archive, from a connection of the test's own.
    int scalar(const QString &sql)
    {
        auto cn = ado::Connection::create();
        cn->Open(server->adoConnectionString());
        return cn->Execute(sql)->Fields()->Item(0)->Value().toLong();
    }
    int loggedIn(const QString &computer)
    {
        return scalar(u"SELECT COUNT(*) FROM vy_LoggedUsers WHERE ComputerName='"_s + computer + u"' AND Logged<>0"_s);
    }

    QTemporaryDir folders;
};

TEST_F(ArchiveOutage, BothTillsAreToldOnceWorkAgainOnceTheServerIsBackAndEndLoggingOut)
{
    auto selling = till(u"PC1"_s);
    auto idle = till(u"PC2"_s);
    selling->send(u"article MART 12.5"_s);
    ASSERT_EQ(linesUntil(*selling, u"article"_s).last(), u"article MART"_s);
    selling->send(u"open MART"_s);
    ASSERT_EQ(linesUntil(*selling, u"open "_s).last(), u"open 1 1"_s);

    server->stop();
    // Each till hears of it at its first try: a person's Conferma on one,
    // the timers on the other.
    selling->send(u"confirm"_s);
    idle->send(u"tick"_s);
    const QStringList sellingTold = linesUntil(*selling, u"confirm "_s);
    const QStringList idleTold = linesUntil(*idle, u"tick"_s);
    // Then nothing more, whatever tries again: a code scanned the archive
    // cannot answer for, the confirmation.
    idle->send(u"tick"_s);
    idle->send(u"tick"_s);
    selling->send(u"scan MART"_s);
    const QStringList scannedAway = linesUntil(*selling, u"scan "_s);
    selling->send(u"confirm"_s);
    const QStringList sellingAfter = scannedAway + linesUntil(*selling, u"confirm "_s);
    const QStringList idleAfter = linesUntil(*idle, u"tick"_s) + linesUntil(*idle, u"tick"_s);

    server->start();
    const QStringList sellingBack = linesUntil(*selling, kBack);
    const QStringList idleBack = linesUntil(*idle, kBack);

    const auto boxes = [](const QStringList &lines) { return lines.filter(QRegularExpression(u"^msgbox "_s)); };
    ASSERT_EQ(boxes(sellingTold).size(), 1) << sellingTold.join(u'\n').toStdString();
    EXPECT_TRUE(boxes(sellingTold)[0].startsWith(kUnreachable)) << sellingTold.join(u'\n').toStdString();
    EXPECT_FALSE(boxes(sellingTold)[0].contains(u"Connection"_s)) << "the driver's text only in the details";
    EXPECT_EQ(sellingTold.last(), u"confirm none"_s);
    ASSERT_EQ(boxes(idleTold).size(), 1) << idleTold.join(u'\n').toStdString();
    EXPECT_TRUE(boxes(idleTold)[0].startsWith(kUnreachable)) << idleTold.join(u'\n').toStdString();
    EXPECT_TRUE(boxes(sellingAfter + idleAfter).isEmpty()) << (sellingAfter + idleAfter).join(u'\n').toStdString();
    EXPECT_EQ(sellingAfter.last(), u"confirm none"_s);
    EXPECT_EQ(idleAfter.count(u"tick"_s), 2) << "the till goes on answering meanwhile";
    EXPECT_EQ(boxes(sellingBack), QStringList{sellingBack.last()}) << sellingBack.join(u'\n').toStdString();
    EXPECT_EQ(boxes(idleBack), QStringList{idleBack.last()}) << idleBack.join(u'\n').toStdString();

    // The sale open during the outage goes on and is confirmed (one sale of
    // two pieces): the code scanned next is read alone, the one the archive
    // could not answer for gone from the code field. The idle till sells on
    // its own connection.
    selling->send(u"scan MART"_s);
    const QStringList scannedBack = linesUntil(*selling, u"scan "_s);
    EXPECT_EQ(scannedBack.last(), u"scan 1 2"_s) << "the sale as it was, one more piece: "
                                                 << scannedBack.join(u'\n').toStdString();
    selling->send(u"confirm"_s);
    const QStringList confirmed = linesUntil(*selling, u"confirm "_s);
    EXPECT_EQ(confirmed.last(), u"confirm 1"_s) << confirmed.join(u'\n').toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Vendite WHERE Numero='1' AND Archiviato<>0"_s), 1);
    EXPECT_EQ(scalar(u"SELECT SUM(ABS(QuantitàScarico)) FROM DettagliVendite"_s), 2);
    // The form goes on with the next sale (number 2), as its settings ask.
    idle->send(u"sale MART 1"_s);
    EXPECT_EQ(linesUntil(*idle, u"sale "_s).last(), u"sale 3"_s);

    // A sale open on one, nothing on the other: SIGTERM ends one, the close
    // button the other, each within seconds and logged out.
    selling->send(u"scan MART"_s);
    EXPECT_EQ(linesUntil(*selling, u"scan "_s).last(), u"scan 1 1"_s);
    EXPECT_EQ(loggedIn(u"PC1"_s), 1);
    EXPECT_EQ(loggedIn(u"PC2"_s), 1);
    selling->terminate();
    idle->send(u"close"_s);
    EXPECT_TRUE(selling->ended(10000)) << "SIGTERM with a sale open";
    EXPECT_TRUE(idle->ended(10000)) << "the close button";
    EXPECT_TRUE(selling->exitedNormally());
    EXPECT_TRUE(idle->exitedNormally());
    EXPECT_EQ(loggedIn(u"PC1"_s), 0);
    EXPECT_EQ(loggedIn(u"PC2"_s), 0);
}

} // namespace
