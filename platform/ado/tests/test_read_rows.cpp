// The values of rows read into the client cursor, on each engine: each
// kind of value (Null, empty and long texts, text beyond ASCII, bytes,
// dates, currency, Booleans, numbers) reads back as it was written, in
// whatever order and through whatever road the rows are reached.

#include "AdoTestSupport.h"

#include "ado/Recordset.h"
#include "com/TextValues.h"

#include <malloc.h>

#include <algorithm>
#include <map>

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

const char *const kColumns[] = {"t", "m", "c", "d", "b", "q", "r", "x"};
constexpr size_t kColumnCount = std::size(kColumns);

struct Written {
    int id;
    Variant values[kColumnCount];
};

Variant bytes(const QByteArray &b) { return Variant(com::SafeArray::fromBytes(b)); }

/// Rows that try each kind of value and where a text lies in its row: a
/// row of Nulls, empty texts, texts beyond ASCII and outside the BMP, texts
/// longer than a few hundred units after and before other texts (a row's
/// texts outgrowing the room the rows before needed), currency to its last
/// digit, dates with and without a time, bytes with a zero and 0xFF.
std::vector<Written> writtenRows()
{
    const Variant null = Variant::null();
    const QString longAccents = QString(700, QChar(0xE8)) + QStringLiteral("fine");
    const QString longAscii = QString(3000, QLatin1Char('a')) + QStringLiteral("z");
    return {
        {1, {Variant(QStringLiteral("solo testo")), null, null, null, null, null, null, null}},
        {2, {Variant(QString("")), Variant(QString("")), Variant(com::Currency::fromScaled(0)), null, Variant(false),
             Variant(int32_t(0)), Variant(0.0), null}},
        {3, {Variant(QStringLiteral("città più è")), Variant(QStringLiteral("\U0001F600 emoji \u212A")),
             Variant(com::Currency::fromScaled(12345678)), Variant(com::makeDate(2024, 2, 29, 23, 59, 58)), Variant(true),
             Variant(int32_t(-2147483647)), Variant(0.1), bytes(QByteArray("\x00\x01\xFFzz", 5))}},
        {4, {Variant(QStringLiteral("breve")), Variant(longAccents), Variant(com::Currency::fromScaled(-1)),
             Variant(com::makeDate(1899, 12, 30)), Variant(false), Variant(int32_t(2147483647)), Variant(-1e300),
             bytes(QByteArray(600, '\x7F'))}},
        {5, {Variant(QString(250, QChar(0xF2))), Variant(longAscii), Variant(com::Currency::fromScaled(9999999999)),
             Variant(com::makeDate(2099, 12, 31, 0, 0, 1)), null, Variant(int32_t(7)), Variant(2.5), null}},
        {6, {Variant(QStringLiteral("Articolo \u00e0 di prova")), Variant(QStringLiteral("nota")), null,
             Variant(com::makeDate(2020, 1, 1, 12, 0, 0)), Variant(true), Variant(int32_t(-3)), null,
             bytes(QByteArray("\xEF\xBB\xBF" "A", 4))}},
    };
}

/// Two values alike in kind and value (a Null is no empty text, an empty
/// text no Null).
testing::AssertionResult alike(const Variant &read, const Variant &written)
{
    if (read.kind() == written.kind() && read == written) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "read kind " << int(read.kind()) << " \"" << read.toString().left(40).toStdString()
                                       << "\", written kind " << int(written.kind()) << " \""
                                       << written.toString().left(40).toStdString() << '"';
}

class ReadRows : public SharedTablesTest {
protected:
    void SetUp() override
    {
        SharedTablesTest::SetUp();
        if (HasFatalFailure()) return;
        const bool sqlite = GetParam() == EngineKind::SQLite;
        cn->Execute(QStringLiteral("CREATE TABLE Letti (id INTEGER PRIMARY KEY, t VARCHAR(300), m %1, c %2, d DATETIME, "
                                   "b %3, q INTEGER, r DOUBLE, x %4)")
                        .arg(db->memoType(), db->currencyType(), db->booleanType(),
                             sqlite ? QStringLiteral("BLOB") : QStringLiteral("LONGBLOB")));
        auto rs = open(QStringLiteral("SELECT * FROM Letti"));
        for (const Written &w : rows) {
            rs->AddNew();
            rs->Fields()->Item(QStringLiteral("id"))->setValue(Variant(int32_t(w.id)));
            for (size_t k = 0; k < kColumnCount; ++k)
                rs->Fields()->Item(QString::fromLatin1(kColumns[k]))->setValue(w.values[k]);
            rs->Update();
        }
        rs->Close();
        for (const Written &w : rows) byId[w.id] = &w;
    }
    RecordsetPtr open(const QString &sql, int lock = adLockOptimistic)
    {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->Open(sql, Variant(cn), adOpenStatic, lock);
        return rs;
    }
    /// The current row's values against those written with its id; the id.
    int expectCurrentRowAsWritten(Recordset &rs, const std::string &road)
    {
        const int id = rs.Fields()->Item(QStringLiteral("id"))->Value().toLong();
        const auto found = byId.find(id);
        if (found == byId.end()) {
            ADD_FAILURE() << road << ": a row of id " << id;
            return id;
        }
        for (size_t k = 0; k < kColumnCount; ++k) {
            const QString name = QString::fromLatin1(kColumns[k]);
            EXPECT_TRUE(alike(rs.Fields()->Item(name)->Value(), found->second->values[k]))
                << road << ", row " << id << ", column " << kColumns[k];
        }
        return id;
    }
    /// Every row the cursor shows from where it stands, checked; their ids.
    std::vector<int> expectRowsAsWritten(Recordset &rs, const std::string &road)
    {
        std::vector<int> ids;
        for (; !rs.EOF_(); rs.MoveNext()) ids.push_back(expectCurrentRowAsWritten(rs, road));
        return ids;
    }

    std::vector<Written> rows = writtenRows();
    std::map<int, const Written *> byId;
};

TEST_P(ReadRows, EveryKindOfValueReadsBackAsWrittenWhateverRoadReachesItsRow)
{
    const QString sql = QStringLiteral("SELECT id, t, m, c, d, b, q, r, x FROM Letti ORDER BY id");
    auto rs = open(sql);
    EXPECT_EQ(expectRowsAsWritten(*rs, "read in order"), std::vector<int>({1, 2, 3, 4, 5, 6}));

    // The client sort over texts, a filter over numbers.
    rs->setSort(QStringLiteral("t DESC, id"));
    rs->MoveFirst();
    EXPECT_EQ(expectRowsAsWritten(*rs, "sorted"), std::vector<int>({1, 5, 3, 4, 6, 2}));
    rs->setSort(QString());
    rs->setFilter(Variant(QStringLiteral("q > 0")));
    EXPECT_EQ(expectRowsAsWritten(*rs, "filtered"), std::vector<int>({4, 5}));
    rs->setFilter(Variant(int32_t(adFilterNone)));

    // Bookmarks taken in order and visited backwards.
    std::vector<std::pair<int, Variant>> marks;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
        marks.emplace_back(rs->Fields()->Item(QStringLiteral("id"))->Value().toLong(), rs->Bookmark());
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        rs->setBookmark(it->second);
        EXPECT_EQ(expectCurrentRowAsWritten(*rs, "by bookmark"), it->first);
    }

    // A row edited with longer texts, then read again with its neighbours
    // by a clone and by the requery.
    rs->MoveFirst();
    rs->Move(2);
    const QString edited = QString(280, QChar(0x20AC));
    rs->Fields()->Item(QStringLiteral("t"))->setValue(Variant(edited));
    rs->Fields()->Item(QStringLiteral("x"))->setValue(bytes(QByteArray(3, '\0')));
    rs->Update();
    rows[2].values[0] = Variant(edited);
    rows[2].values[7] = bytes(QByteArray(3, '\0'));
    auto clone = rs->Clone();
    clone->MoveFirst();
    EXPECT_EQ(expectRowsAsWritten(*clone, "clone after the edit"), std::vector<int>({1, 2, 3, 4, 5, 6}));
    rs->Requery();
    EXPECT_EQ(expectRowsAsWritten(*rs, "requeried"), std::vector<int>({1, 2, 3, 4, 5, 6}));
    rs->Close();
    // The clone keeps its rows past the recordset that read them.
    clone->MoveLast();
    EXPECT_EQ(expectCurrentRowAsWritten(*clone, "clone after the close"), 6);
    clone->Close();

    // Opened again, with the columns in another order, one of them twice.
    auto again = open(QStringLiteral("SELECT x, r, q, b, d, c, m, t, id, t AS t2 FROM Letti ORDER BY id DESC"), adLockReadOnly);
    EXPECT_EQ(expectRowsAsWritten(*again, "opened again"), std::vector<int>({6, 5, 4, 3, 2, 1}));
}

/// Rows enough for their values to fill many blocks of memory, texts of
/// lengths that change from row to row; their ids from 1000.
std::vector<Written> manyRows(int count)
{
    std::vector<Written> out;
    out.reserve(size_t(count));
    const Variant null = Variant::null();
    for (int i = 0; i < count; ++i) {
        const QString t = QStringLiteral("riga %1 ").arg(i) + QString(i % 37, QChar(0xE0 + i % 5));
        const Variant m = i % 4 == 0 ? null : Variant(QString(i % 200, QLatin1Char('m')) + QString::number(i));
        out.push_back({1000 + i, {Variant(t), m, null, null, null, Variant(int32_t(i)), Variant(i * 0.5), null}});
    }
    return out;
}

TEST_P(ReadRows, ManyRowsAndARowLongerThanABlockKeepTheirValuesThroughEditsDeletesResyncAndTheCloseOfTheirReader)
{
    // Written through SQL a hundred at a time; through a recordset, a row
    // read first whose texts outgrow a first block of rows and one whose
    // memo is longer than any block.
    const std::vector<Written> many = manyRows(1500);
    for (size_t from = 0; from < many.size(); from += 100) {
        QString sql = QStringLiteral("INSERT INTO Letti (id, t, m, q, r) VALUES ");
        for (size_t k = from; k < std::min(many.size(), from + 100); ++k) {
            const Written &w = many[k];
            const QString m = w.values[1].isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + w.values[1].toString() + QLatin1Char('\'');
            sql += QStringLiteral("%1(%2, '%3', %4, %5, %6)")
                       .arg(k == from ? QString() : QStringLiteral(", "))
                       .arg(w.id)
                       .arg(w.values[0].toString(), m)
                       .arg(w.values[5].toLong())
                       .arg(w.values[6].toDouble());
        }
        cn->Execute(sql);
    }
    const QString medium = QString(6000, QLatin1Char('o'));
    const QString huge = QString(40000, QChar(0xE9)) + QStringLiteral("fine");
    const Variant null = Variant::null();
    rows = {{998, {Variant(QStringLiteral("media")), Variant(medium), null, null, null, null, null, null}},
            {999, {Variant(QStringLiteral("lunga")), Variant(huge), null, null, null, null, null, null}}};
    {
        auto rs = open(QStringLiteral("SELECT * FROM Letti WHERE id = 0"));
        for (const Written &w : rows) {
            rs->AddNew();
            rs->Fields()->Item(QStringLiteral("id"))->setValue(Variant(int32_t(w.id)));
            rs->Fields()->Item(QStringLiteral("t"))->setValue(w.values[0]);
            rs->Fields()->Item(QStringLiteral("m"))->setValue(w.values[1]);
            rs->Update();
        }
        rs->Close();
    }
    rows.insert(rows.end(), many.begin(), many.end());
    const auto reindex = [this] {
        byId.clear();
        for (const Written &w : rows) byId[w.id] = &w;
    };
    reindex();
    std::vector<int> ids;
    for (const Written &w : rows) ids.push_back(w.id);
    std::sort(ids.begin(), ids.end());

    const QString sql = QStringLiteral("SELECT id, t, m, c, d, b, q, r, x FROM Letti WHERE id >= 998 ORDER BY id");
    auto rs = open(sql);
    EXPECT_EQ(expectRowsAsWritten(*rs, "read"), ids);
    auto clone = rs->Clone();

    const auto moveTo = [](Recordset &r, int id) {
        for (r.MoveFirst(); !r.EOF_(); r.MoveNext())
            if (r.Fields()->Item(QStringLiteral("id"))->Value().toLong() == id) return true;
        ADD_FAILURE() << "no row " << id;
        return false;
    };
    const auto written = [this](int id) -> Written & {
        return *std::find_if(rows.begin(), rows.end(), [id](const Written &w) { return w.id == id; });
    };
    // Deleted: gone for the clone too.
    if (moveTo(*rs, 1200)) rs->Delete();
    std::erase(ids, 1200);
    // Edited with longer texts, the long row's memo with a short one.
    const QString longer = QString(290, QChar(0x20AC));
    if (moveTo(*rs, 1001)) {
        rs->Fields()->Item(QStringLiteral("t"))->setValue(Variant(longer));
        rs->Fields()->Item(QStringLiteral("m"))->setValue(Variant(QString(5000, QLatin1Char('n'))));
        rs->Update();
    }
    written(1001).values[0] = Variant(longer);
    written(1001).values[1] = Variant(QString(5000, QLatin1Char('n')));
    if (moveTo(*rs, 999)) {
        rs->Fields()->Item(QStringLiteral("m"))->setValue(Variant(QStringLiteral("corta")));
        rs->Update();
    }
    written(999).values[1] = Variant(QStringLiteral("corta"));
    // Changed by another writer, then resynced.
    cn->Execute(QStringLiteral("UPDATE Letti SET t = 'cambiata altrove', q = -5 WHERE id = 1400"));
    if (moveTo(*rs, 1400)) rs->Resync(adAffectCurrent);
    written(1400).values[0] = Variant(QStringLiteral("cambiata altrove"));
    written(1400).values[5] = Variant(int32_t(-5));
    // Added beside the rows read.
    rs->AddNew();
    rs->Fields()->Item(QStringLiteral("id"))->setValue(Variant(int32_t(5000)));
    rs->Fields()->Item(QStringLiteral("t"))->setValue(Variant(QStringLiteral("aggiunta è")));
    rs->Fields()->Item(QStringLiteral("q"))->setValue(Variant(int32_t(42)));
    rs->Update();
    rows.push_back({5000, {Variant(QStringLiteral("aggiunta è")), null, null, null, null, Variant(int32_t(42)), null, null}});
    reindex();
    ids.push_back(5000);

    // The clone sees every change, also once the recordset that read the
    // rows has closed.
    clone->MoveFirst();
    EXPECT_EQ(expectRowsAsWritten(*clone, "clone"), ids);
    rs->Close();
    clone->MoveFirst();
    EXPECT_EQ(expectRowsAsWritten(*clone, "clone after the close"), ids);
    clone->Close();

    // The recordset opened again after a failed opening reads the rows as
    // they stand.
    EXPECT_ANY_THROW(rs->Open(QStringLiteral("SELECT nessuna FROM Letti"), Variant(cn), adOpenStatic, adLockOptimistic));
    rs->Open(sql, Variant(cn), adOpenStatic, adLockOptimistic);
    EXPECT_EQ(expectRowsAsWritten(*rs, "opened again"), ids);
    rs->Requery();
    EXPECT_EQ(expectRowsAsWritten(*rs, "requeried"), ids);
}

/// The process's heap in use, in bytes.
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

TEST_P(ReadRows, AClosedOrRequeriedRecordsetKeepsNoneOfTheRowsItReadAlsoAfterAnAdd)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its heap out of malloc's figures";
#endif
    // About 16 MB of read values: what a closed recordset still held would
    // stand far above the heap's own noise.
    constexpr int kRows = 4000;
    const QString memo = QString(2000, QLatin1Char('m'));
    for (int from = 0; from < kRows; from += 100) {
        QString sql = QStringLiteral("INSERT INTO Letti (id, t, m) VALUES ");
        for (int k = from; k < from + 100; ++k)
            sql += QStringLiteral("%1(%2, 'riga %2', '%3')").arg(k == from ? QString() : QStringLiteral(", ")).arg(10000 + k).arg(memo);
        cn->Execute(sql);
    }
    const QString sql = QStringLiteral("SELECT id, t, m FROM Letti WHERE id >= 10000 ORDER BY id");
    const auto addOne = [](Recordset &rs, int id) {
        rs.MoveFirst();
        rs.AddNew();
        rs.Fields()->Item(QStringLiteral("id"))->setValue(Variant(int32_t(id)));
        rs.Fields()->Item(QStringLiteral("t"))->setValue(Variant(QStringLiteral("aggiunta")));
        rs.Update();
    };
    constexpr size_t kSlack = 4u << 20;

    auto rs = Recordset::create();
    rs->setCursorLocation(adUseClient);
    const size_t before = heapInUse();
    rs->Open(sql, Variant(cn), adOpenStatic, adLockOptimistic);
    ASSERT_GT(heapInUse(), before + 2 * kSlack) << "the rows read take room of their own";
    addOne(*rs, 20000);
    rs->Close();
    EXPECT_LT(heapInUse(), before + kSlack) << "closed after an add";

    rs->Open(sql, Variant(cn), adOpenStatic, adLockOptimistic);
    const size_t open = heapInUse();
    addOne(*rs, 20001);
    rs->Requery();
    EXPECT_LT(heapInUse(), open + kSlack) << "requeried after an add";
    EXPECT_EQ(rs->RecordCount(), kRows + 2);
    rs->Close();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReadRows, ::testing::ValuesIn(allEngines()));

} // namespace
