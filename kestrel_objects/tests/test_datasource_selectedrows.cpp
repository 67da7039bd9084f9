// Copying and deleting a whole selection: articles of an SQLite archive
// copied into an archive of each engine, with the categories they point at
// brought once each, and deleted there with their variants. Each runs in one
// transaction, tells a progress object of every row and can be stopped or
// cancelled midway; a stop keeps whole rows only, a cancellation or a
// failure leaves both archives exactly as they were.

#include "database_fixture.h"

#include "connection/clsConnectionInternal_p.h"
#include "connection/itfProgress.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include <functional>
#include <new>
#include <stdexcept>

using com::Variant;

namespace {

class Categorie final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Categorie")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("CategoriaCodice"));
    }
};

/// Refuses to write an article priced 999; at 998 it runs out of memory,
/// at 997 it fails as any other C++ code may.
class ArticoliRules final : public itfSetData {
public:
    void OnUpdateRow(clsDataSource &ds) override
    {
        const double price = ds.ColValue(QStringLiteral("Prezzo")).toDouble();
        if (price == 999)
            throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), QStringLiteral("Prezzo rifiutato"));
        if (price == 998) throw std::bad_alloc();
        if (price == 997) throw std::runtime_error("listino illeggibile");
    }
};

class Articoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setDescription(QStringLiteral("Articoli di magazzino"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Descrizione"), krxdText, 40);
        col.Add(QStringLiteral("Prezzo"), krxdDouble);
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("ArticoloCodice"));
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = std::make_shared<ArticoliRules>(); }
};

/// The variants of an article: its child rows.
class Varianti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Varianti"));
        identity.setParentTableName(QStringLiteral("Articoli"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
    }
};

/// Notes with nothing unique but their key: rows are matched by their columns.
class Appunti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Appunti")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Testo"), krxdText, 40);
    }
};

class Magazzino final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        list.Add(std::make_shared<Categorie>());
        list.Add(std::make_shared<Articoli>());
        list.Add(std::make_shared<Varianti>());
        list.Add(std::make_shared<Appunti>());
    }
};

/// Records what a multi-row operation tells it; `onProgress` decides
/// whether the walk goes on (and may raise).
class Progress final : public itfProgress {
public:
    std::function<bool(int32_t count)> onProgress = [](int32_t) { return true; };
    QStringList starts, ends;
    int32_t calls = 0;
    bool inOrder = true;
    std::shared_ptr<clsDataSource> source, destination;

    void OnStart(Kestrel_ActionEvents action, int32_t total) override
    {
        starts << QStringLiteral("%1 %2").arg(action).arg(total);
    }
    bool OnProgress(Kestrel_ActionEvents, int32_t, int32_t count, const std::shared_ptr<clsDataSource> &from,
                    const std::shared_ptr<clsDataSource> &to) override
    {
        inOrder = inOrder && count == ++calls;
        source = from;
        destination = to;
        return onProgress(count);
    }
    void OnEnd(Kestrel_ActionEvents action, int32_t total) override
    {
        ends << QStringLiteral("%1 %2").arg(action).arg(total);
    }
};

/// Answers OnStopped as told: the connection's default progress object.
class StopButton final : public itfProgress {
public:
    bool pressed = false;
    int asked = 0;
    bool OnStopped() override
    {
        ++asked;
        return pressed;
    }
};

const int32_t kCancelled = modGlobal::kErrorBase + krxrInternalCancelException;

/// The error a cancelled progress window raises.
[[noreturn]] void cancel()
{
    throw com::ComError(kCancelled, QStringLiteral("Avanzamento"), QStringLiteral("Operazione annullata dall'utente"));
}

/// An SQLite archive of articles A00001... in ten categories, every tenth
/// article with a variant, and an archive of each engine with the same
/// tables, empty; both connections use transactions.
class SelectedRows : public kotest::EmptyArchive {
protected:
    void SetUp() override
    {
        EmptyArchive::SetUp();
        origin = std::make_shared<clsConnection>();
        origin->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("origine.sqlite"))), {}, {}, {},
                          krxtSQLite, nullptr, 0, kratSingleUser, vybTrue);
        db = clsKestrel::DefineDatabase(std::make_shared<Magazzino>(), QStringLiteral("Magazzino"));
        db->DB_CheckUpdate(*origin);
        target = connect(kratSingleUser, vybTrue);
        db->DB_CheckUpdate(*target);
    }

    std::shared_ptr<clsTable> table(const char *name) const
    {
        return db->Tables()->Item(Variant(QString::fromLatin1(name)));
    }

    /// Fills the origin with `count` articles, written outside the data
    /// sources; `refused` is priced `refusedPrice`.
    void fill(int count, int refused = 0, int refusedPrice = 999)
    {
        const auto articoli = table("Articoli");
        const QString category = articoli->ReferenceOIDColumnName(QStringLiteral("Categoria"));
        const QString parent = table("Varianti")->ParentOIDColumnName();
        origin->BeginTrans();
        for (int c = 1; c <= 10; ++c)
            origin->ExecuteQueryDirectSys(
                QStringLiteral("INSERT INTO Categorie (OID, Codice, Nome) VALUES (%1, 'C%1', 'Categoria %1')").arg(c));
        for (int first = 1; first <= count; first += 500) {
            QStringList articles, variants;
            for (int i = first; i < first + 500 && i <= count; ++i) {
                articles << QStringLiteral("(%1, 'A%2', 'Articolo %1', %3, %4)")
                                .arg(i)
                                .arg(i, 5, 10, QLatin1Char('0'))
                                .arg(i == refused ? refusedPrice : i % 100)
                                .arg(i % 10 + 1);
                if (i % 10 == 0) variants << QStringLiteral("(%1, 'Variante %1')").arg(i);
            }
            origin->ExecuteQueryDirectSys(
                QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo, %1) VALUES ").arg(category)
                + articles.join(QLatin1Char(',')));
            if (!variants.isEmpty())
                origin->ExecuteQueryDirectSys(QStringLiteral("INSERT INTO Varianti (%1, Nome) VALUES ").arg(parent)
                                              + variants.join(QLatin1Char(',')));
        }
        origin->CommitTrans();
    }

    /// What an archive holds: every article with its category's code, every
    /// category and every variant with its article's code, ordered.
    QStringList contents(clsConnection &cn) const
    {
        const auto articoli = table("Articoli");
        const auto texts = [&](const QString &sql) {
            QStringList list;
            const auto rs = cn.ExecuteQueryDirectSys(sql);
            while (rs && !rs->EOF_()) {
                QStringList row;
                for (int i = 0; i < rs->Fields()->Count(); ++i) row << rs->Fields()->Item(i)->Value().toString();
                list << row.join(QLatin1Char('|'));
                rs->MoveNext();
            }
            return list;
        };
        return texts(QStringLiteral("SELECT a.Codice, a.Descrizione, a.Prezzo, c.Codice FROM Articoli a LEFT JOIN "
                                    "Categorie c ON c.OID = a.%1 ORDER BY a.Codice")
                         .arg(articoli->ReferenceOIDColumnName(QStringLiteral("Categoria"))))
            + texts(QStringLiteral("SELECT Codice, Nome FROM Categorie ORDER BY Codice"))
            + texts(QStringLiteral("SELECT a.Codice, v.Nome FROM Varianti v JOIN Articoli a ON a.OID = v.%1 ORDER BY "
                                   "a.Codice")
                        .arg(table("Varianti")->ParentOIDColumnName()));
    }

    int32_t count(clsConnection &cn, const QString &tableName) const
    {
        const auto rs = cn.ExecuteQueryDirectSys(QStringLiteral("SELECT COUNT(*) FROM ") + tableName);
        return rs->Fields()->Item(0)->Value().toLong();
    }

    std::shared_ptr<clsDataSource> articles(const std::shared_ptr<clsConnection> &cn, const QString &where = {})
    {
        return table("Articoli")->GetDataSource(cn, DataSourceQuery{.where = where, .orderBy = QStringLiteral("Codice")});
    }

    std::shared_ptr<clsConnection> origin, target;
    std::shared_ptr<clsDatabase> db;
};

} // namespace

TEST_P(SelectedRows, ASelectionIsCopiedAndDeletedInOneTransactionAndACancellationUndoesIt)
{
    // Ten thousand rows on SQLite; a thousand show the same on the server.
    const int n = GetParam().kind == krxtSQLite ? 10000 : 1000;
    fill(n);
    const QStringList originBefore = contents(*origin);
    const auto from = articles(origin);
    const auto to = articles(target, QStringLiteral("1 = 0"));

    // Cancelled halfway: nothing of the copy is left anywhere.
    auto progress = std::make_shared<Progress>();
    progress->onProgress = [&](int32_t row) {
        if (row == n / 2) cancel();
        return true;
    };
    const com::ComError cancelled = raisedError([&] { from->CopySelectedRows(*to, true, Variant::missing(), nullptr, false, progress); });
    EXPECT_EQ(cancelled.number(), kCancelled) << cancelled.description().toStdString();
    EXPECT_TRUE(cancelled.description().endsWith(QStringLiteral("\r\rDESTINAZIONE: [Articoli]")))
        << cancelled.description().toStdString();
    EXPECT_TRUE(contents(*target).isEmpty());
    EXPECT_EQ(contents(*origin), originBefore);
    EXPECT_FALSE(target->TransStarted());
    EXPECT_FALSE(to->MultipleOperation());
    EXPECT_FALSE(from->MultipleOperation());

    // The whole selection: one transaction, nothing visible outside it
    // before the end, every row told once and in order.
    progress = std::make_shared<Progress>();
    int32_t seenOutside = -1, levels = -1;
    progress->onProgress = [&](int32_t row) {
        if (row == n / 2) {
            seenOutside = scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli")).toLong();
            levels = target->TransStartedCount();
        }
        return true;
    };
    QString index;
    EXPECT_TRUE(from->CopySelectedRows(*to, true, Variant::missing(), &index, false, progress));
    EXPECT_EQ(seenOutside, 0) << "no row is committed before the end";
    EXPECT_EQ(levels, 1);
    EXPECT_EQ(progress->starts, QStringList{QStringLiteral("1017 %1").arg(n)});
    EXPECT_EQ(progress->ends, QStringList{QStringLiteral("1017 %1").arg(n)});
    EXPECT_EQ(progress->calls, n);
    EXPECT_TRUE(progress->inOrder);
    EXPECT_EQ(progress->source, from);
    EXPECT_EQ(progress->destination, to);
    EXPECT_EQ(index, QStringLiteral("ArticoloCodice")) << "the only unique index matches the rows";
    EXPECT_FALSE(target->TransStarted());
    EXPECT_EQ(contents(*target), originBefore.mid(0, n + 10)) << "every article with its category, each category once";
    EXPECT_EQ(to->DataCopied(), n);

    // Every tenth copy gets a variant, which goes with it.
    admin->execute(QStringLiteral("INSERT INTO Varianti (%1, Nome) SELECT OID, Codice FROM Articoli")
                       .arg(table("Varianti")->ParentOIDColumnName())
                   + QStringLiteral(" WHERE Codice LIKE '%0'"));
    ASSERT_EQ(count(*target, QStringLiteral("Varianti")), n / 10);

    // Deleting them all, cancelled halfway: every article and variant is back.
    const auto copies = articles(target);
    const QStringList beforeDelete = contents(*target);
    progress = std::make_shared<Progress>();
    progress->onProgress = [&](int32_t row) {
        if (row == n / 2) cancel();
        return true;
    };
    const com::ComError failure = raisedError([&] { copies->DeleteSelectedRows(true, progress); });
    EXPECT_EQ(failure.number(), kCancelled) << failure.description().toStdString();
    EXPECT_EQ(contents(*target), beforeDelete);
    EXPECT_FALSE(target->TransStarted());
    EXPECT_FALSE(copies->MultipleOperation());

    // And whole: one transaction, the articles with their variants.
    progress = std::make_shared<Progress>();
    seenOutside = -1;
    progress->onProgress = [&](int32_t row) {
        if (row == n / 2) seenOutside = scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli")).toLong();
        return true;
    };
    const auto remaining = articles(target);
    EXPECT_TRUE(remaining->DeleteSelectedRows(true, progress));
    EXPECT_EQ(seenOutside, n);
    EXPECT_EQ(progress->starts, QStringList{QStringLiteral("1014 %1").arg(n)});
    EXPECT_EQ(progress->calls, n);
    EXPECT_TRUE(progress->inOrder);
    EXPECT_EQ(progress->ends.size(), 1);
    EXPECT_EQ(count(*target, QStringLiteral("Articoli")), 0);
    EXPECT_EQ(count(*target, QStringLiteral("Varianti")), 0);
    EXPECT_EQ(count(*target, QStringLiteral("Categorie")), 10) << "the categories are only pointed at";
    EXPECT_FALSE(target->TransStarted());
    EXPECT_EQ(contents(*origin), originBefore);
}

TEST_P(SelectedRows, AStopKeepsTheWholeRowsCopiedOrDeletedBeforeIt)
{
    fill(30);
    const auto from = articles(origin);
    const auto to = articles(target, QStringLiteral("1 = 0"));
    auto progress = std::make_shared<Progress>();
    progress->onProgress = [](int32_t row) { return row != 11; };
    EXPECT_FALSE(from->CopySelectedRows(*to, true, Variant::missing(), nullptr, false, progress));
    EXPECT_TRUE(progress->ends.isEmpty());
    EXPECT_EQ(contents(*target).mid(0, 10), contents(*origin).mid(0, 10)) << "ten whole articles, committed";
    EXPECT_EQ(count(*target, QStringLiteral("Articoli")), 10);
    EXPECT_FALSE(target->TransStarted());
    EXPECT_EQ(to->DataCopied(), 11) << "the count includes the row the stop was asked at";
    EXPECT_EQ(from->ColValueStr(QStringLiteral("Codice")), QStringLiteral("A00011")) << "the source stays where it stopped";

    // Without a progress object the connection's stop button is asked.
    const auto button = std::make_shared<StopButton>();
    button->pressed = true;
    origin->setDefaultProgress(button);
    EXPECT_FALSE(articles(origin)->CopySelectedRows(*articles(target)));
    EXPECT_EQ(button->asked, 1);
    EXPECT_EQ(count(*target, QStringLiteral("Articoli")), 10) << "stopped before the first row";
    origin->setDefaultProgress(nullptr);

    // A deletion stopped at the fourth row keeps three deleted.
    progress = std::make_shared<Progress>();
    progress->onProgress = [](int32_t row) { return row != 4; };
    EXPECT_FALSE(articles(target)->DeleteSelectedRows(true, progress));
    EXPECT_EQ(count(*target, QStringLiteral("Articoli")), 7);
    EXPECT_TRUE(progress->ends.isEmpty());
    EXPECT_FALSE(target->TransStarted());
}

TEST_P(SelectedRows, AFailingRowUndoesTheCopyAndPutsTheDestinationBackAsItWas)
{
    fill(5, 3);
    const auto from = articles(origin);
    const auto to = articles(target, QStringLiteral("Prezzo > 0"));
    to->SelWhereFixedAnd(QStringLiteral("Codice <> ''"));
    to->setForceCopyFileFieldNames(QStringLiteral("Scheda"));
    to->setMultiUserPessimisticAccess(true);
    to->setCompleteInfo(oqoComplete);
    const auto settings = [](clsDataSource &ds) {
        const auto ev = ds.Events();
        return QStringList{ds.SelWhere(), ds.SelWhereFixed(), ds.ForceCopyFileFieldNames(),
                           QString::number(ds.MultiUserPessimisticAccess()), QString::number(ds.CompleteInfo()),
                           QString::number(ds.DisableAutoReferesh()), QString::number(ev->DisableEvents()),
                           QString::number(ev->DisableContainerEvents()), QString::number(ev->DisableNewRowEvent())};
    };
    const QStringList before = settings(*to);

    // Meanwhile the destination works in bulk: simple queries, no
    // refresh, no pessimistic locks, no events.
    auto progress = std::make_shared<Progress>();
    QStringList during;
    progress->onProgress = [&](int32_t) {
        if (during.isEmpty()) during = settings(*to).mid(3);
        return true;
    };
    // The table class hears of the rows: the copy's events are asked on.
    const com::ComError e = raisedError(
        [&] { from->CopySelectedRows(*to, true, Variant::missing(), nullptr, false, progress, false); });
    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrCopyDataError);
    EXPECT_TRUE(e.description().contains(QStringLiteral("Prezzo rifiutato"))) << e.description().toStdString();
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("\r\rDESTINAZIONE: [Articoli]")));
    EXPECT_EQ(progress->calls, 3) << "no row is tried after the failing one";
    EXPECT_TRUE(contents(*target).isEmpty()) << "the first two articles and their categories are gone again";
    EXPECT_EQ(during, (QStringList{"0", "0", "1", "0", "0", "0"}));
    EXPECT_EQ(settings(*to), before);
    EXPECT_FALSE(target->TransStarted());
    EXPECT_FALSE(clsConnectionInternal::MultipleOperationCacheActive(*target));
    EXPECT_EQ(to->DataCopied(), 0);
    EXPECT_FALSE(to->RowChanging()) << "the row the failing copy had begun is cancelled";

    // Events asked off (the table class hears nothing, so refuses nothing):
    // the three switches are off meanwhile, back after.
    during.clear();
    EXPECT_TRUE(from->CopySelectedRows(*to, true, Variant::missing(), nullptr, false, progress));
    EXPECT_EQ(during.mid(3), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(settings(*to), before);
    EXPECT_EQ(count(*target, QStringLiteral("Articoli")), 5);
}

// A failure that is no component error (memory run out in a table class's
// rule, any other exception) undoes a copy, a deletion and a single write as
// a refusal does: no transaction is left open for the next work to join, and
// the caller hears the library's error with the failure's reason (a C++
// failure's own text goes to the log: it names nothing the user knows).
TEST_P(SelectedRows, AFailureOfAnyKindUndoesTheCopyTheDeleteAndTheWriteAsARefusalDoes)
{
    struct Case {
        int price;
        const char *reason;
    };
    const Case cases[] = {{999, "Prezzo rifiutato"}, {998, "Memoria esaurita"}, {997, "Errore interno"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        origin->ExecuteQueryDirectSys(QStringLiteral("DELETE FROM Varianti"));
        origin->ExecuteQueryDirectSys(QStringLiteral("DELETE FROM Articoli"));
        origin->ExecuteQueryDirectSys(QStringLiteral("DELETE FROM Categorie"));
        fill(5, 3, c.price);
        const QStringList before = contents(*target);
        const auto to = articles(target, QStringLiteral("1 = 0"));

        const com::ComError copy = raisedError(
            [&] { articles(origin)->CopySelectedRows(*to, true, Variant::missing(), nullptr, false, nullptr, false); });

        EXPECT_EQ(copy.number(), modGlobal::kErrorBase + krxrCopyDataError) << copy.description().toStdString();
        EXPECT_TRUE(copy.description().contains(QString::fromUtf8(c.reason))) << copy.description().toStdString();
        EXPECT_FALSE(target->TransStarted());
        EXPECT_EQ(contents(*target), before);
        EXPECT_FALSE(to->MultipleOperation());
        EXPECT_FALSE(to->RowChanging());

        // The whole selection written, then deleted with a failure at its
        // second row: every row is back.
        ASSERT_TRUE(articles(origin, QStringLiteral("Codice <> 'A00003'"))->CopySelectedRows(*to));
        const QStringList copied = contents(*target);
        auto progress = std::make_shared<Progress>();
        progress->onProgress = [&](int32_t row) {
            if (row == 2 && c.price == 998) throw std::bad_alloc();
            if (row == 2 && c.price == 997) throw std::runtime_error("listino illeggibile");
            if (row == 2) cancel();
            return true;
        };
        const auto stored = articles(target);
        const com::ComError deletion = raisedError([&] { stored->DeleteSelectedRows(true, progress); });
        if (c.price != 999) {
            EXPECT_TRUE(deletion.description().contains(QString::fromUtf8(c.reason))) << deletion.description().toStdString();
        }
        EXPECT_FALSE(target->TransStarted());
        EXPECT_EQ(contents(*target), copied);
        EXPECT_FALSE(stored->MultipleOperation());

        // One row written on its own.
        stored->RowFirst();
        stored->setColValue(QStringLiteral("Prezzo"), double(c.price));
        const com::ComError write = raisedError([&] { stored->UpdateRow(); });
        EXPECT_EQ(write.number(), modGlobal::kErrorBase + krxrUpdateDataError) << write.description().toStdString();
        EXPECT_TRUE(write.description().contains(QString::fromUtf8(c.reason))) << write.description().toStdString();
        EXPECT_FALSE(target->TransStarted());
        EXPECT_TRUE(stored->RowChanging()) << "the row stays for the user to mend";
        stored->CancelRow();
        EXPECT_EQ(contents(*target), copied);
        ASSERT_TRUE(articles(target)->DeleteSelectedRows(true));
    }
}

TEST_P(SelectedRows, TheTablesOwnUniqueIndexBesideTheKeyMatchesTheWholeSelection)
{
    // Articoli has two unique indexes, its key's and its code's: the code
    // identifies an article in another archive, where the same key may
    // stand for another article. Matched by both indexes together, A00001
    // would overwrite B00001, which holds its key there.
    fill(3);
    admin->execute(QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo) VALUES "
                                  "(1, 'B00001', 'Altro articolo', 5), (7, 'A00002', 'Vecchio', 1)"));
    ASSERT_EQ(table("Articoli")->Indexes()->UniqueIndexCount(), 2);

    // With two unique indexes the selection names none of its own: its first
    // row copy chooses, for the rows after it too.
    auto progress = std::make_shared<Progress>();
    progress->onProgress = [](int32_t) { return false; };
    QString index;
    EXPECT_FALSE(articles(origin)->CopySelectedRows(*articles(target), true, Variant::missing(), &index, false,
                                                    progress));
    EXPECT_EQ(index, QString()) << "stopped before the first row";
    EXPECT_EQ(count(*target, QStringLiteral("Articoli")), 2) << "stopped before the first row";

    index.clear();
    EXPECT_TRUE(articles(origin)->CopySelectedRows(*articles(target), true, Variant::missing(), &index));
    EXPECT_EQ(index, QStringLiteral("ArticoloCodice"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Codice, Descrizione FROM Articoli ORDER BY Codice")),
              (QStringList{"A00001|Articolo 1", "A00002|Articolo 2", "A00003|Articolo 3", "B00001|Altro articolo"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID FROM Articoli WHERE Codice = 'A00002'")).toLong(), 7)
        << "the article with the same code is overwritten in place";
}

TEST_P(SelectedRows, TheCopyMapIsOpenedUnlessAnEmptyBasicCopyNeedsNone)
{
    fill(3);
    struct Case {
        const char *name;
        Variant related;
        bool basic;
        bool openBefore;
        bool openDuring;
    };
    const Case cases[] = {
        {"omitted", Variant::missing(), false, false, true},
        {"omitted, basic", Variant::missing(), true, false, true},
        {"Empty", Variant(), false, false, true},
        {"Empty, basic", Variant(), true, false, false},
        {"already open", Variant::missing(), false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.openBefore) clsConnectionInternal::SetMultipleOperationCache(*target, false, nullptr);
        auto progress = std::make_shared<Progress>();
        bool during = false;
        progress->onProgress = [&](int32_t) {
            during = clsConnectionInternal::MultipleOperationCacheActive(*target);
            return true;
        };
        EXPECT_TRUE(articles(origin)->CopySelectedRows(*articles(target), true, c.related, nullptr, c.basic, progress));
        EXPECT_EQ(during, c.openDuring);
        EXPECT_EQ(clsConnectionInternal::MultipleOperationCacheActive(*target), c.openBefore)
            << "a map opened by the caller stays open";
        clsConnectionInternal::SetMultipleOperationCache(*target, true, nullptr);
    }
}

TEST_P(SelectedRows, AnEmptySelectionTouchesNothingAndAFullCopyOnlyAddsAfterwards)
{
    fill(3);
    const auto to = articles(target);
    auto progress = std::make_shared<Progress>();
    EXPECT_TRUE(articles(origin, QStringLiteral("1 = 0"))->CopySelectedRows(*to, true, Variant::missing(), nullptr,
                                                                          false, progress));
    EXPECT_TRUE(articles(target, QStringLiteral("1 = 0"))->DeleteSelectedRows(true, progress));
    EXPECT_TRUE(progress->starts.isEmpty());
    EXPECT_EQ(progress->calls, 0);
    EXPECT_FALSE(to->OnlyForAddingRecords());
    EXPECT_FALSE(target->TransStarted());

    EXPECT_TRUE(articles(origin)->CopySelectedRows(*to));
    EXPECT_TRUE(to->OnlyForAddingRecords()) << "a later refresh of the destination must not load the whole table";
    EXPECT_EQ(count(*target, QStringLiteral("Articoli")), 3);
}

TEST_P(SelectedRows, RowsTheDestinationHoldsAreMatchedByCodeAndWrittenOverOnlyWhenAsked)
{
    // Twelve articles in ten categories: C2 and C3 are pointed at twice.
    // The destination holds C3 already (another key, another name), A00002
    // under it, A00011 and L'ultimo, met after runs of new rows; every other
    // row is new there.
    fill(12);
    const QString category = table("Articoli")->ReferenceOIDColumnName(QStringLiteral("Categoria"));
    origin->ExecuteQueryDirectSys(QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo, %1) VALUES "
                                                 "(13, 'L''ultimo', 'Ultimo', 7, 1)")
                                      .arg(category));
    struct Case {
        const char *name;
        bool overwriteRecord;
        Variant related;
        const char *a2;  ///< A00002 afterwards: code, description, price, category
        const char *a11;
        const char *last;
        const char *c3;  ///< C3's name afterwards
    };
    const Case cases[] = {
        // A row written over keeps its links to shared rows unless those are written over too.
        {"rows written over", true, Variant::missing(), "A00002|Articolo 2|2|C3", "A00011|Articolo 11|11|<null>",
         "L'ultimo|Ultimo|7|<null>", "Terza nostra"},
        {"rows kept", false, Variant::missing(), "A00002|Vecchio|1|C3", "A00011|Vecchio 11|5|<null>",
         "L'ultimo|Vecchio ultimo|3|<null>", "Terza nostra"},
        {"rows and what they point at written over", true, Variant(QString()), "A00002|Articolo 2|2|C3",
         "A00011|Articolo 11|11|C2", "L'ultimo|Ultimo|7|C1", "Categoria 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        admin->execute(QStringLiteral("DELETE FROM Articoli"));
        admin->execute(QStringLiteral("DELETE FROM Categorie"));
        admin->execute(QStringLiteral("INSERT INTO Categorie (OID, Codice, Nome) VALUES (70, 'C3', 'Terza nostra')"));
        admin->execute(QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo, %1) VALUES "
                                      "(40, 'A00002', 'Vecchio', 1, 70), (41, 'A00011', 'Vecchio 11', 5, NULL), "
                                      "(42, 'L''ultimo', 'Vecchio ultimo', 3, NULL)")
                           .arg(category));
        EXPECT_TRUE(articles(origin)->CopySelectedRows(*articles(target, QStringLiteral("1 = 0")), c.overwriteRecord,
                                                        c.related));

        EXPECT_EQ(rows(QStringLiteral("SELECT a.Codice, a.Descrizione, a.Prezzo, c.Codice FROM Articoli a LEFT JOIN "
                                      "Categorie c ON c.OID = a.%1 WHERE a.OID IN (40, 41, 42) ORDER BY "
                                      "a.Codice")
                           .arg(category)),
                  (QStringList{QString::fromLatin1(c.a2), QString::fromLatin1(c.a11), QString::fromLatin1(c.last)}))
            << "the articles the destination holds are the ones written";
        EXPECT_EQ(rows(QStringLiteral("SELECT Nome FROM Categorie WHERE Codice = 'C3'")),
                  QStringList{QString::fromLatin1(c.c3)});
        EXPECT_EQ(rows(QStringLiteral("SELECT a.Codice FROM Articoli a WHERE a.%1 = 70 ORDER BY a.Codice").arg(category)),
                  (QStringList{"A00002", "A00012"}))
            << "a new article points at the category the destination held";
        EXPECT_EQ(count(*target, QStringLiteral("Categorie")), 10) << "each category once";
        EXPECT_EQ(count(*target, QStringLiteral("Articoli")), 13);
        // Every other article points at the destination's copy of its own category.
        EXPECT_EQ(rows(QStringLiteral("SELECT a.Codice, c.Codice FROM Articoli a JOIN Categorie c ON c.OID = a.%1 "
                                      "WHERE a.OID NOT IN (40, 41, 42) ORDER BY a.Codice")
                           .arg(category)),
                  (QStringList{"A00001|C2", "A00003|C4", "A00004|C5", "A00005|C6", "A00006|C7", "A00007|C8",
                               "A00008|C9", "A00009|C10", "A00010|C1", "A00012|C3"}));
        EXPECT_FALSE(target->TransStarted());
    }
}

// Rows alike in every column are as many rows as the selection holds: the
// destination's row alike them is the copy of one of them only, and a
// second copy finds each of them its own row.
TEST_P(SelectedRows, RowsAlikeInEveryColumnAreCopiedAsManyAsTheSelectionHolds)
{
    origin->ExecuteQueryDirectSys(QStringLiteral("INSERT INTO Appunti (Testo) VALUES ('uguale'), ('altro'), ('uguale')"));
    admin->execute(QStringLiteral("INSERT INTO Appunti (Testo) VALUES ('uguale')"));
    const auto appunti = table("Appunti");
    for (const char *round : {"first copy", "second copy"}) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(appunti->GetDataSource(origin, DataSourceQuery{})
                        ->CopySelectedRows(*appunti->GetDataSource(target, DataSourceQuery{.where = QStringLiteral("1 = 0")}),
                                           true));
        EXPECT_EQ(rows(QStringLiteral("SELECT Testo FROM Appunti ORDER BY Testo")),
                  (QStringList{"altro", "uguale", "uguale"}));
    }
}

TEST_P(SelectedRows, ARowWithABlankCodeBetweenNewRowsLeavesTheNextOnesMatchedByCode)
{
    // Walked by key, the article with a blank code comes after a run of new
    // rows: a blank code identifies nothing, so it is added as it is. The
    // article after it is held by the destination and is still found by its
    // code and written over in place.
    fill(5);
    origin->ExecuteQueryDirectSys(QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo) VALUES "
                                                 "(6, '', 'Senza codice', 8), (7, 'A00007', 'Dopo', 9)"));
    admin->execute(QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo) VALUES "
                                  "(41, 'A00007', 'Vecchio 7', 2)"));
    const auto from = table("Articoli")->GetDataSource(origin, DataSourceQuery{.orderBy = QStringLiteral("OID")});
    EXPECT_TRUE(from->CopySelectedRows(*articles(target, QStringLiteral("1 = 0"))));
    EXPECT_EQ(rows(QStringLiteral("SELECT Codice, Descrizione, Prezzo FROM Articoli ORDER BY Codice")),
              (QStringList{"|Senza codice|8", "A00001|Articolo 1|1", "A00002|Articolo 2|2", "A00003|Articolo 3|3",
                           "A00004|Articolo 4|4", "A00005|Articolo 5|5", "A00007|Dopo|9"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID FROM Articoli WHERE Codice = 'A00007'")).toLong(), 41);
}

TEST_P(SelectedRows, AListenerOfTheDestinationHearsEachCopiedRowWhenEventsStayOn)
{
    fill(4);
    admin->execute(QStringLiteral("INSERT INTO Categorie (OID, Codice, Nome) VALUES (70, 'C3', 'Terza nostra')"));
    const auto watcher = std::make_shared<int>();
    QStringList heard;
    const auto to = articles(target, QStringLiteral("1 = 0"));
    auto &ev = *to->Events();
    const auto code = [](clsDataSource &ds) { return ds.RowInvalid() ? QString() : ds.ColValue(QStringLiteral("Codice")).toString(); };
    ev.OnNewRow.connect(watcher, [&](clsDataSource &) { heard << QStringLiteral("new"); });
    ev.OnUpdateRow.connect(watcher, [&](clsDataSource &ds) { heard << QStringLiteral("written ") + code(ds); });
    const auto reference = [&](const char *what) {
        return [&, what](clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
            heard << QString::fromLatin1(what) + QLatin1Char(' ') + name + QLatin1Char(' ')
                         + (referenced ? code(*referenced) : QString());
        };
    };
    ev.OnBeforeUpdateReference.connect(watcher, reference("before"));
    ev.OnUpdateReference.connect(watcher, reference("update"));

    EXPECT_TRUE(articles(origin)->CopySelectedRows(*to, true, Variant::missing(), nullptr, false, nullptr, false));
    EXPECT_EQ(heard, (QStringList{"new", "update Categoria C2", "written A00001", "new", "update Categoria C3",
                                  "written A00002", "new", "update Categoria C4", "written A00003", "new",
                                  "update Categoria C5", "written A00004"}))
        << heard.join(u',').toStdString();

    // With events off (the default) it hears nothing, the rows copied alike.
    heard.clear();
    admin->execute(QStringLiteral("DELETE FROM Articoli"));
    EXPECT_TRUE(articles(origin)->CopySelectedRows(*to));
    EXPECT_EQ(heard, QStringList()) << heard.join(u',').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT a.Codice, c.Codice FROM Articoli a JOIN Categorie c ON c.OID = a.%1 ORDER BY "
                                  "a.Codice")
                       .arg(table("Articoli")->ReferenceOIDColumnName(QStringLiteral("Categoria")))),
              (QStringList{"A00001|C2", "A00002|C3", "A00003|C4", "A00004|C5"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorie WHERE Codice = 'C3'")).toLong(), 1);
}

TEST_P(SelectedRows, ASelectionJustCopiedDeletesItsOwnRowsAfterOthersWentElsewhere)
{
    // Three articles with a variant each, in the archive of the engine.
    fill(30);
    ASSERT_TRUE(articles(origin)->CopySelectedRows(*articles(target, QStringLiteral("1 = 0")), true, Variant::missing()));
    admin->execute(QStringLiteral("INSERT INTO Varianti (%1, Nome) SELECT OID, Codice FROM Articoli")
                       .arg(table("Varianti")->ParentOIDColumnName())
                   + QStringLiteral(" WHERE Codice LIKE '%0'"));
    const auto rows = articles(target, QStringLiteral("Codice IN ('A00010', 'A00020', 'A00030')"));
    // Copied back over the origin's own: the copy leaves the rows read and
    // the data source past its last row.
    ASSERT_TRUE(rows->CopySelectedRows(*articles(origin), true, Variant::missing()));
    // The first and the last go by another data source meanwhile.
    ASSERT_TRUE(articles(target, QStringLiteral("Codice IN ('A00010', 'A00030')"))->DeleteSelectedRows(true));
    ASSERT_EQ(count(*target, QStringLiteral("Varianti")), 1);

    // The walk over what is left reads the rows again: the one left goes,
    // with its own variant, and no other row is taken for it.
    const auto progress = std::make_shared<Progress>();
    EXPECT_NO_THROW(rows->DeleteSelectedRows(true, progress, false, false, false, true, false));
    EXPECT_EQ(count(*target, QStringLiteral("Articoli")), 27);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice = 'A00020'")).toLong(), 0);
    EXPECT_EQ(count(*target, QStringLiteral("Varianti")), 0) << "the variant goes with its own article";
    EXPECT_EQ(count(*origin, QStringLiteral("Articoli")), 30);
}

TEST_P(SelectedRows, ACopyMapKeptOpenLooksRowsUpAgainOnceTheTableIsWrittenOtherwise)
{
    // Selections copied with the events off into a table found empty add
    // their rows without looking for them while the open copy map knows the
    // table holds its copies alone. A row written into it any other way on
    // the same connection, between two selections or during one, ends that:
    // A00004 is then found by its code and written over, not added twice.
    fill(6);
    const auto direct = [&] {
        target->ExecuteQueryDirect(QStringLiteral(
            "INSERT INTO Articoli (Codice, Descrizione, Prezzo) VALUES ('A00004', 'Scritto a parte', 1)"));
    };
    const auto newRow = [&] {
        const auto ds = articles(target, QStringLiteral("1 = 0"));
        ds->NewRow();
        ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("A00004")));
        ds->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Scritto a parte")));
        ds->setColValue(QStringLiteral("Prezzo"), Variant(1.0));
        ds->UpdateRow();
    };
    struct Case {
        const char *name;
        std::function<void()> write;
        bool duringSecond;  // from the second selection's progress, before its first row
    };
    const Case cases[] = {
        {"a direct statement between", direct, false},
        {"a data source's new row between", newRow, false},
        {"a direct statement during", direct, true},
    };
    const QStringList copied{"A00001|Articolo 1", "A00002|Articolo 2", "A00003|Articolo 3",
                             "A00004|Articolo 4", "A00005|Articolo 5", "A00006|Articolo 6"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        admin->execute(QStringLiteral("DELETE FROM Articoli"));
        admin->execute(QStringLiteral("DELETE FROM Categorie"));
        target->MultipleOperationCacheStart();
        ASSERT_TRUE(articles(origin, QStringLiteral("Codice <= 'A00003'"))
                        ->CopySelectedRows(*articles(target, QStringLiteral("1 = 0"))));
        // The copy's commit leaves the table as the copies made it.
        const auto onlyCopies = [&] {
            return clsConnectionInternal::MultipleOperationOnlyCopies(*target, *table("Articoli"), {});
        };
        EXPECT_TRUE(onlyCopies());
        auto progress = std::make_shared<Progress>();
        if (c.duringSecond) {
            progress->onProgress = [&](int32_t count) {
                if (count == 1) c.write();
                return true;
            };
        } else {
            c.write();
            EXPECT_FALSE(onlyCopies());
        }
        EXPECT_NO_THROW(articles(origin, QStringLiteral("Codice > 'A00003'"))
                            ->CopySelectedRows(*articles(target, QStringLiteral("1 = 0")), true, Variant::missing(),
                                               nullptr, false, progress));
        target->MultipleOperationCacheStop();
        EXPECT_EQ(rows(QStringLiteral("SELECT Codice, Descrizione FROM Articoli ORDER BY Codice")), copied);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SelectedRows, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
