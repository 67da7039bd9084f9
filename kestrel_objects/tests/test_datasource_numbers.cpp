// Progressive numbers and codes between workstations: a number taken for a
// row in edit is held until the row is written or cancelled, so two
// workstations never write the same number and a cancelled row gives its
// number back to the next one.

#include "multiuser_fixture.h"

#include "connection/connection_p.h"

#include "ado/Connection.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

using com::Variant;

namespace {

/// The shop's articles seen by a narrower object of their own, as a till's
/// list of goods on sale: the same physical table, another object name.
class tblArticoliInVendita final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setObjectName(QStringLiteral("ArticoliInVendita"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        col.Add(QStringLiteral("Prezzo"), krxdDouble, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
    }
};

/// The articles' prices seen through fields that only name the price
/// column: a data path, a bracketed one, a renamed column.
class tblPrezziArticoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setObjectName(QStringLiteral("PrezziArticoli"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        col.Add(QStringLiteral("Prezzo"), krxdDouble, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        col.Add(QStringLiteral("PrezzoPercorso"), krxdDouble, 0, QStringLiteral("PrezziArticoli.Prezzo"), {},
                krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        col.Add(QStringLiteral("PrezzoQuadre"), krxdDouble, 0, QStringLiteral("[PrezziArticoli].[Prezzo]"), {},
                krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        col.Add(QStringLiteral("Listino"), krxdDouble, 0, QStringLiteral("Prezzo"), {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, false);
    }
};

/// The services, a child of the articles, with a data path to the price
/// they inherit.
class tblPrezziServizi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Servizi"));
        identity.setObjectName(QStringLiteral("PrezziServizi"));
        identity.setParentTableName(QStringLiteral("Articoli"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Ore"), krxdDouble, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        col.Add(QStringLiteral("PrezzoServizio"), krxdDouble, 0, QStringLiteral("PrezziServizi.Prezzo"), {},
                krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    }
};

class DataSourceNumbers : public kotest::ShopInUse {
protected:
    std::unique_ptr<kotest::PeerWorkstation> loggedPeer(const QString &computer, const QString &user)
    {
        auto p = peer(computer, user);
        EXPECT_EQ(p->send(QStringLiteral("login")), QStringLiteral("ok"));
        return p;
    }

    /// The numbers of an answer "ok n1 n2 ...".
    static std::vector<int> numbersOf(const QString &answer)
    {
        std::vector<int> numbers;
        const QStringList words = answer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < words.size(); ++i) numbers.push_back(words[i].toInt());
        return numbers;
    }

    static std::vector<int> oneTo(int last)
    {
        std::vector<int> numbers;
        for (int i = 1; i <= last; ++i) numbers.push_back(i);
        return numbers;
    }

    /// Whether, within 30 s, another session of the archive is seen waiting
    /// for a number's lock; the server's process list shows it (a local file
    /// shows no waiting session: there the answer after the holder's end
    /// decides alone).
    bool anotherWaitsForANumber()
    {
        if (kind() == krxtSQLite) return true;
        const QString waiting = QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE() AND STATE = 'User lock'"
            " AND INFO LIKE '%GET_LOCK%'");
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(5)) {
            if (count(waiting) > 0) return true;
        }
        return false;
    }

    std::vector<int> stored(const QString &column)
    {
        std::vector<int> numbers;
        for (const QString &v : this->column(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Articoli")))
            numbers.push_back(int(v.toDouble()));
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
};

} // namespace

TEST_P(DataSourceNumbers, TwoWorkstationsTakingNumbersAtOnceNeitherShareNorSkipOne)
{
    auto luigi = loggedPeer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    auto anna = loggedPeer(QStringLiteral("CASSA2"), QStringLiteral("anna"));

    // 25 rows each, every fifth cancelled after its number was taken.
    luigi->post(QStringLiteral("numbers 25 5"));
    anna->post(QStringLiteral("numbers 25 5"));
    const QString byLuigi = luigi->answer(120000);
    const QString byAnna = anna->answer(120000);

    ASSERT_TRUE(byLuigi.startsWith(QStringLiteral("ok"))) << byLuigi.toStdString();
    ASSERT_TRUE(byAnna.startsWith(QStringLiteral("ok"))) << byAnna.toStdString();
    std::vector<int> written = numbersOf(byLuigi);
    const std::vector<int> annas = numbersOf(byAnna);
    EXPECT_EQ(written.size(), 20u);
    EXPECT_EQ(annas.size(), 20u);
    written.insert(written.end(), annas.begin(), annas.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, oneTo(40)) << "each number written once, none skipped by the cancels";
    EXPECT_EQ(stored(QStringLiteral("Prezzo")), oneTo(40));
    EXPECT_EQ(stored(QStringLiteral("Descrizione")), oneTo(40)) << "the codes too";
    luigi->send(QStringLiteral("exit"));
    anna->send(QStringLiteral("exit"));
}

TEST_P(DataSourceNumbers, ANumberIsHeldUntilItsRowIsWrittenAndACancelGivesItBack)
{
    auto luigi = loggedPeer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    auto ds = articoli->GetDataSource(mario, QStringLiteral("1 = 0"));
    EXPECT_EQ(ds->CalculateColNextProgressive(QStringLiteral("Prezzo"), 0, {}).toDouble(), 1);
    EXPECT_FALSE(mario->TransStarted()) << "outside an edit the number is only read";

    ds->NewRow();
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("M1")));
    ds->setColValue(QStringLiteral("Prezzo"), ds->CalculateColNextProgressive(QStringLiteral("Prezzo"), 0, {}));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Prezzo")).toDouble(), 1);
    EXPECT_TRUE(ds->RowTransStarted());
    luigi->post(QStringLiteral("numbers 1 0"));
    EXPECT_TRUE(anotherWaitsForANumber()) << "luigi waits for mario's row";
    ds->UpdateRow();
    EXPECT_EQ(luigi->answer(), QStringLiteral("ok 2"));
    EXPECT_FALSE(mario->TransStarted());

    ds->NewRow();
    EXPECT_EQ(ds->CalculateColNextProgressive(QStringLiteral("Prezzo"), 0, {}).toDouble(), 3);
    luigi->post(QStringLiteral("numbers 1 0"));
    EXPECT_TRUE(anotherWaitsForANumber());
    EXPECT_TRUE(ds->CancelRow());
    EXPECT_EQ(luigi->answer(), QStringLiteral("ok 3")) << "the cancelled row's number is the next one's";
    EXPECT_FALSE(mario->TransStarted());
    EXPECT_EQ(stored(QStringLiteral("Prezzo")), oneTo(3));
    luigi->send(QStringLiteral("exit"));
}

// A number held waits only for the next number's taker: the rows it was
// read over stay free. luigi edits a row counted in mario's highest number
// while mario holds the next one, and mario takes a number while luigi holds
// an edit of a counted row; neither waits for the other's transaction.
TEST_P(DataSourceNumbers, ANumberHeldLeavesTheRowsItWasReadOverFreeToWrite)
{
    if (kind() == krxtSQLite) GTEST_SKIP() << "a transaction on the local file holds the whole archive";
    auto luigi = loggedPeer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    EXPECT_EQ(luigi->send(QStringLiteral("numbers 1 0")), QStringLiteral("ok 1"));

    auto ds = articoli->GetDataSource(mario, QStringLiteral("1 = 0"));
    ds->NewRow();
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("M1")));
    ds->setColValue(QStringLiteral("Prezzo"), ds->CalculateColNextProgressive(QStringLiteral("Prezzo"), 0, {}));
    ASSERT_TRUE(ds->RowTransStarted());
    EXPECT_EQ(luigi->send(QStringLiteral("set BANCO-1 Descrizione 7")), QStringLiteral("ok"))
        << "the row counted is written while mario's number is held";
    luigi->post(QStringLiteral("numbers 1 0"));
    EXPECT_TRUE(anotherWaitsForANumber());
    ds->UpdateRow();
    EXPECT_EQ(luigi->answer(), QStringLiteral("ok 3")) << "the next number waited for mario's";

    // luigi's edit of a counted row held open in his transaction.
    EXPECT_EQ(luigi->send(QStringLiteral("begin")), QStringLiteral("ok"));
    EXPECT_EQ(luigi->send(QStringLiteral("set M1 Descrizione 8")), QStringLiteral("ok"));
    ds->NewRow();
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("M2")));
    EXPECT_EQ(ds->CalculateColNextProgressive(QStringLiteral("Prezzo"), 0, {}).toDouble(), 4)
        << "taken while luigi's edit is open";
    ds->CancelRow();
    EXPECT_EQ(luigi->send(QStringLiteral("commit")), QStringLiteral("ok"));
    EXPECT_EQ(stored(QStringLiteral("Prezzo")), oneTo(3));
    luigi->send(QStringLiteral("exit"));
}

// A document kept in the program's transaction, as the document forms keep
// it: its number is held while its row is in edit, and let go once the row
// is written; another workstation then takes the next at once, reading the
// row written though not committed. On a local file the transaction holds
// the whole file, so the other waits for its end all the same.
TEST_P(DataSourceNumbers, ANumberTakenInTheProgramsTransactionIsLetGoOnceItsRowIsWritten)
{
    auto luigi = loggedPeer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    mario->BeginTrans(true);
    auto ds = articoli->GetDataSource(mario, QStringLiteral("1 = 0"));
    ds->NewRow();
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("M1")));
    ds->setColValue(QStringLiteral("Prezzo"), ds->CalculateColNextProgressive(QStringLiteral("Prezzo"), 0, {}));
    luigi->post(QStringLiteral("numbers 1 0"));
    EXPECT_TRUE(anotherWaitsForANumber()) << "luigi waits while mario's row holds its number";

    ds->UpdateRow();
    ASSERT_TRUE(mario->TransStarted());
    if (kind() != krxtSQLite)
        EXPECT_EQ(luigi->answer(), QStringLiteral("ok 2")) << "taken while mario's transaction is still open";
    mario->CommitTrans();
    if (kind() == krxtSQLite) EXPECT_EQ(luigi->answer(), QStringLiteral("ok 2"));

    EXPECT_EQ(stored(QStringLiteral("Prezzo")), oneTo(2));
    luigi->send(QStringLiteral("exit"));
}

// A wait for a number another workstation holds that runs out is refused
// in the program's words, not ended by the server's statement timeout;
// once the other's row is written, the next number is taken.
TEST_P(DataSourceNumbers, AWaitForAHeldNumberThatRunsOutIsRefusedInTheProgramsWords)
{
    if (kind() == krxtSQLite) GTEST_SKIP() << "the local file's write lock waits its busy time, not the number's lock";
    auto luigi = loggedPeer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    EXPECT_EQ(luigi->send(QStringLiteral("take")), QStringLiteral("ok 1")) << "held till luigi's row is written";
    mario->setCommandTimeout(1);
    auto ds = articoli->GetDataSource(mario, QStringLiteral("1 = 0"));
    ds->NewRow();

    QString refusal;
    try {
        ds->CalculateColNextProgressive(QStringLiteral("Prezzo"), 0, {});
    } catch (const com::ComError &e) {
        refusal = e.description();
    }

    EXPECT_TRUE(refusal.contains(QStringLiteral("Un'altra postazione sta assegnando i progressivi di [Articoli.Prezzo]: riprovare")))
        << refusal.toStdString();
    EXPECT_EQ(mario->ADOConnection()->CommandTimeout(), 1) << "the longer wait was for the lock's statement only";
    EXPECT_EQ(luigi->send(QStringLiteral("write")), QStringLiteral("ok"));
    EXPECT_EQ(ds->CalculateColNextProgressive(QStringLiteral("Prezzo"), 0, {}).toDouble(), 2);
    ds->CancelRow();
    EXPECT_FALSE(mario->TransStarted());
    EXPECT_EQ(luigi->send(QStringLiteral("numbers 1 0")), QStringLiteral("ok 2"))
        << "a cancelled row lets its number go at once, unused";
    EXPECT_EQ(stored(QStringLiteral("Prezzo")), oneTo(2));
    luigi->send(QStringLiteral("exit"));
}

// A number is unique over its physical column, whichever definition it is
// taken through: mario takes one through a narrower object over the
// articles' table, luigi through the articles themselves; luigi waits for
// mario's transaction and gets the next one.
TEST_P(DataSourceNumbers, TwoObjectsOverOneTableTakeTheirNumbersInTurn)
{
    auto luigi = loggedPeer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    clsDatabaseInternal::AddTable(*db, std::make_shared<tblArticoliInVendita>());
    auto ds = table(QStringLiteral("ArticoliInVendita"))->GetDataSource(mario, QStringLiteral("1 = 0"));
    ds->NewRow();
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("M1")));
    ds->setColValue(QStringLiteral("Prezzo"), ds->CalculateColNextProgressive(QStringLiteral("Prezzo"), 0, {}));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Prezzo")).toDouble(), 1);
    ASSERT_TRUE(ds->RowTransStarted());
    luigi->post(QStringLiteral("numbers 1 0"));
    EXPECT_TRUE(anotherWaitsForANumber()) << "luigi waits for the number mario holds";
    ds->UpdateRow();
    EXPECT_EQ(luigi->answer(), QStringLiteral("ok 2"));
    EXPECT_FALSE(mario->TransStarted());
    EXPECT_EQ(stored(QStringLiteral("Prezzo")), oneTo(2));
    luigi->send(QStringLiteral("exit"));
}

// Every road to one physical column holds the same lock: while mario holds
// a number through each, the server names mario's session as the holder of
// the lock of the articles' price column named the plain way, and the
// lock is given back with the row.
TEST_P(DataSourceNumbers, EveryRoadToOneColumnHoldsItsNumbersUnderOneLock)
{
    if (kind() == krxtSQLite) GTEST_SKIP() << "the local file's write lock holds every number";
    clsDatabaseInternal::AddTable(*db, std::make_shared<tblArticoliInVendita>());
    clsDatabaseInternal::AddTable(*db, std::make_shared<tblPrezziArticoli>());
    clsDatabaseInternal::AddTable(*db, std::make_shared<tblPrezziServizi>());
    const QString database = scalar(QStringLiteral("SELECT DATABASE()")).toString();
    const QString holder = QStringLiteral("SELECT IS_USED_LOCK(")
        + clsConnectionLibrary::NumberLockKey(kind(), {}, QStringLiteral("Articoli.Prezzo")) + QLatin1Char(')');
    const auto session = mario->ExecuteQueryDirect(QStringLiteral("SELECT CONNECTION_ID()"));
    const qint64 marios = session->Fields()->Item(0)->Value().toLong();
    session->Close();

    struct Road {
        const char *what, *object, *field;
        bool schemaGiven;
    };
    const Road roads[] = {
        {"plain", "Articoli", "Prezzo", false},
        {"narrower object", "ArticoliInVendita", "Prezzo", false},
        {"inherited column", "Servizi", "Prezzo", false},
        {"data path", "PrezziArticoli", "PrezzoPercorso", false},
        {"bracketed data path", "PrezziArticoli", "PrezzoQuadre", false},
        {"renamed column", "PrezziArticoli", "Listino", false},
        {"data path to an inherited column", "PrezziServizi", "PrezzoServizio", false},
        {"schema given, the connection's database", "Articoli", "Prezzo", true},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        auto ds = table(QString::fromLatin1(road.object))->GetDataSource(mario, QStringLiteral("1 = 0"));
        if (road.schemaGiven) ds->setUserSchema(database);
        ds->NewRow();
        EXPECT_EQ(ds->CalculateColNextProgressive(QString::fromLatin1(road.field), 0, {}).toDouble(), 1);
        ASSERT_TRUE(ds->RowTransStarted());
        const Variant held = scalar(holder);
        EXPECT_EQ(held.isNull() ? -1 : held.toLong(), marios) << "the plain road's lock is mario's";
        ds->CancelRow();
        EXPECT_TRUE(scalar(holder).isNull()) << "given back with the row";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceNumbers, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
