// What the SQLite engine and the client cursor must keep exactly, however
// they are made faster: the order and the matching of text without regard
// to case beyond ASCII, currency and dates to the last digit, and the
// columns of a query after its table changed.

#include "AdoTestSupport.h"

#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
#include "com/TextValues.h"

#include <QTemporaryDir>

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

// Texts whose case-insensitive order and equality go beyond ASCII: accents,
// sharp s, title-case digraphs, the Kelvin sign and the long s (which fold to
// ASCII letters), Turkish dotted and dotless i, Greek final sigma, full-width
// letters, letters outside the BMP and a surrogate pair against U+FFFD.
const QString kTexts[] = {
    QStringLiteral("città"),     QStringLiteral("CITTÀ"),      QStringLiteral("Città"),     QStringLiteral("citta"),
    QStringLiteral("Über"),      QStringLiteral("über"),       QStringLiteral("uber"),      QStringLiteral("Ufer"),
    QStringLiteral("straße"),    QStringLiteral("STRASSE"),    QStringLiteral("Strasse"),   QStringLiteral("STRAẞE"),
    QStringLiteral("ǅemal"),     QStringLiteral("ǆemal"),      QStringLiteral("Ǆemal"),     QStringLiteral("dzemal"),
    QStringLiteral("Kelvin"),    QStringLiteral("\u212Aelvin"), QStringLiteral("ſtar"),      QStringLiteral("STAR"),
    QStringLiteral("İstanbul"),  QStringLiteral("istanbul"),   QStringLiteral("ISTANBUL"),  QStringLiteral("ıstanbul"),
    QStringLiteral("ΣΊΣΥΦΟΣ"),   QStringLiteral("σίσυφος"),    QStringLiteral("Ärger"),     QStringLiteral("arger"),
    QStringLiteral("\uFF21"),    QStringLiteral("\uFF41"),     QStringLiteral("A"),         QStringLiteral("a\u0301"),
    QStringLiteral("\U00010400"), QStringLiteral("\U00010428"), QStringLiteral("\uFFFD"),   QStringLiteral("\U0001F600"),
    QStringLiteral("abcé"),      QStringLiteral("ABCÉ"),       QStringLiteral("abd"),       QString(""),
};

QStringList sorted(const QStringList &texts, const std::vector<int> &order)
{
    QStringList out;
    for (int i : order) out << texts[i];
    return out;
}

QStringList allTexts()
{
    QStringList out;
    for (const QString &t : kTexts) out << t;
    return out;
}

class ValueFidelity : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine::OpenParams p;
        p.database = dir.filePath(QStringLiteral("fedelta.sqlite"));
        p.create = true;
        cn = engine::openSqlite(p);
    }
    Variant scalar(const QString &sql, std::span<const Variant> params = {})
    {
        auto rs = cn->query(sql, params);
        return rs->next() ? rs->value(0) : Variant();
    }
    /// The rows of `sql` read into a client cursor over the same file.
    RecordsetPtr readIntoClientCursor(const QString &sql)
    {
        reader = Connection::create();
        reader->Open(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("fedelta.sqlite")));
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->Open(sql, Variant(reader), adOpenStatic, adLockReadOnly);
        return rs;
    }

    QTemporaryDir dir;
    std::unique_ptr<engine::Connection> cn;
    ConnectionPtr reader;
};


// The order of the engine's collation and the equal groups of both the
// engine and the client cursor, as they were before either was made faster
// (indexes into kTexts). The collation keeps its order: the indexes of
// existing archive files were built with it.
const std::vector<int> kOrder = {39, 30, 36, 37, 38, 27, 31, 3,  0,  1,  2,  15, 21, 22, 16, 17, 18, 19, 9,  10,
                                 8,  11, 6,  7,  26, 4,  5,  20, 23, 12, 13, 14, 24, 25, 32, 33, 35, 28, 29, 34};
// The client cursor sorts by the language's text order instead: a letter's
// accented forms with the letter (Ärger after arger, Über after uber,
// İstanbul after istanbul, the decomposed á after A), the accent deciding
// only between texts otherwise equal.
const std::vector<int> kClientOrder = {39, 30, 31, 36, 37, 38, 27, 26, 3,  0,  1,  2,  15, 21, 22, 20, 16, 17, 18, 19,
                                       9,  10, 8,  11, 6,  4,  5,  7,  23, 12, 13, 14, 24, 25, 32, 33, 35, 28, 29, 34};
const std::vector<std::vector<int>> kEqual = {
    {0, 1, 2},   {0, 1, 2},   {0, 1, 2},   {3},      {4, 5},   {4, 5},       {6},          {7},      {8, 11},
    {9, 10},     {9, 10},     {8, 11},     {12, 13, 14}, {12, 13, 14}, {12, 13, 14}, {15},   {16, 17}, {16, 17},
    {18, 19},    {18, 19},    {20},        {21, 22}, {21, 22}, {23},         {24, 25},     {24, 25}, {26},
    {27},        {28, 29},    {28, 29},    {30},     {31},     {32, 33},     {32, 33},     {34},     {35},
    {36, 37},    {36, 37},    {38},        {39},
};

} // namespace

TEST_F(ValueFidelity, TheEngineOrdersAndMatchesTextBeyondAsciiAsBefore)
{
    cn->execute(QStringLiteral("CREATE TABLE t (n VARCHAR(40) COLLATE NOCASE)"));
    for (const QString &s : kTexts) cn->execute(QStringLiteral("INSERT INTO t VALUES (?)"), std::vector<Variant>{Variant(s)});

    std::vector<int> order;
    auto rs = cn->query(QStringLiteral("SELECT rowid - 1 FROM t ORDER BY n, rowid"));
    while (rs->next()) order.push_back(rs->value(0).toLong());

    EXPECT_EQ(sorted(allTexts(), order), sorted(allTexts(), kOrder));
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        std::vector<int> equal;
        auto m = cn->query(QStringLiteral("SELECT rowid - 1 FROM t WHERE n = ? ORDER BY rowid"),
                           std::vector<Variant>{Variant(kTexts[i])});
        while (m->next()) equal.push_back(m->value(0).toLong());
        EXPECT_EQ(equal, kEqual[i]) << kTexts[i].toStdString();
    }
}

TEST_F(ValueFidelity, TheClientCursorSortsByTextOrderAndFiltersTextBeyondAsciiAsBefore)
{
    std::vector<std::tuple<int, QString, double>> rows;
    for (int i = 0; i < int(std::size(kTexts)); ++i) rows.emplace_back(i, kTexts[i], 0.0);
    auto rs = fabricated(rows);
    auto idsOf = [&] {
        std::vector<int> out;
        for (const QString &id : names(*rs, QStringLiteral("Id"))) out.push_back(id.toInt());
        return out;
    };
    struct Like {
        const char *pattern;
        std::vector<int> ids;
    };
    const Like likes[] = {
        {"*À*", {0, 1, 2}},          {"stra*", {8, 9, 10, 11}},  {"*SS*", {9, 10}},     {"*ß*", {8, 11}},
        {"*ẞ*", {8, 11}},            {"ǅ*", {12, 13, 14}},       {"*K*", {16, 17}}, {"*k*", {16, 17}},
        {"*ſ*", {8, 9, 10, 11, 18, 19, 20, 21, 22, 23}},         {"*S*", {8, 9, 10, 11, 18, 19, 20, 21, 22, 23}},
        {"i*", {21, 22}},            {"İ*", {20}},               {"*σ", {24, 25}},      {"*Σ", {24, 25}},
        {"ａ", {28, 29}},        {"*𐐨", {32, 33}},  {"*é", {36, 37}},      {"Ä*", {26}},
    };

    rs->setSort(QStringLiteral("Name"));
    EXPECT_EQ(sorted(allTexts(), idsOf()), sorted(allTexts(), kClientOrder));
    rs->setSort(QString());
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        rs->setFilter(QStringLiteral("Name = '") + QString(kTexts[i]).replace(QLatin1String("'"), QLatin1String("''")) +
                      QStringLiteral("'"));
        EXPECT_EQ(idsOf(), kEqual[i]) << kTexts[i].toStdString();
    }
    for (const Like &l : likes) {
        rs->setFilter(QStringLiteral("Name LIKE '") + QString::fromUtf8(l.pattern) + QStringLiteral("'"));
        EXPECT_EQ(idsOf(), l.ids) << l.pattern;
    }
}

TEST_F(ValueFidelity, CurrencyAndDatesComeBackToTheLastDigit)
{
    const com::Currency amounts[] = {
        com::Currency::fromScaled(0),
        com::Currency::fromScaled(1),
        com::Currency::fromScaled(-1),
        com::Currency::fromScaled(123456),
        com::Currency::fromScaled(-99999),
        com::Currency::fromScaled(3),          // 0.0003
        com::Currency::fromScaled(123456789012345),   // 12345678901.2345, fifteen digits
        com::Currency::fromScaled(-123456789012345),
        com::Currency::fromScaled(999999999999999),   // 99999999999.9999
        com::Currency::fromScaled(1000000000000000),  // 100000000000
        com::Currency::fromScaled(700000000000001),   // 70000000000.0001
    };
    const com::Date dates[] = {
        com::makeDate(100, 1, 1),       com::makeDate(1899, 12, 30),          com::makeDate(1899, 12, 29, 23, 59, 59),
        com::makeDate(1900, 3, 1, 0, 0, 1), com::makeDate(2024, 2, 29, 12, 34, 56), com::makeDate(9999, 12, 31, 23, 59, 59),
        com::makeDate(1970, 1, 1, 0, 0, 1),  com::makeDate(2000, 1, 1, 23, 0, 0),
    };
    cn->execute(QStringLiteral("CREATE TABLE t (p CURRENCY, d DATETIME)"));
    for (const auto &a : amounts)
        cn->execute(QStringLiteral("INSERT INTO t (p) VALUES (?)"), std::vector<Variant>{Variant(a)});
    for (const auto &d : dates) cn->execute(QStringLiteral("INSERT INTO t (d) VALUES (?)"), std::vector<Variant>{Variant(d)});

    auto rs = cn->query(QStringLiteral("SELECT p, d FROM t ORDER BY rowid"));
    for (const auto &a : amounts) {
        ASSERT_TRUE(rs->next());
        EXPECT_EQ(rs->value(0), Variant(a)) << a.scaled;
    }
    for (const auto &d : dates) {
        ASSERT_TRUE(rs->next());
        EXPECT_EQ(rs->value(1), Variant(d)) << com::formatIsoDate(d).toStdString();
    }
    // Text that is almost an ISO date stays text, as before.
    cn->execute(QStringLiteral("INSERT INTO t (d) VALUES ('2024-02-30 10:00:00'), ('2024-1-05'), ('2024-01-05T10:11'), (' 2024-01-05')"));
    auto odd = cn->query(QStringLiteral("SELECT d FROM t WHERE p IS NULL ORDER BY rowid DESC LIMIT 4"));
    std::vector<Variant> got;
    while (odd->next()) got.push_back(odd->value(0));
    EXPECT_EQ(got, (std::vector<Variant>{Variant(com::makeDate(2024, 1, 5)), Variant(com::makeDate(2024, 1, 5, 10, 11, 0)),
                                         Variant(QStringLiteral("2024-1-05")), Variant(QStringLiteral("2024-02-30 10:00:00"))}));
}

TEST_F(ValueFidelity, AQueryDescribesItsTableAsItIsNow)
{
    cn->execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    cn->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    const QString sql = QStringLiteral("SELECT * FROM t");
    auto namesAndTypes = [&](engine::Connection &on) {
        QStringList out;
        auto rs = on.query(sql);
        for (const auto &c : rs->columns()) out << c.name + QLatin1Char(':') + QString::number(c.type);
        return out;
    };
    engine::OpenParams p;
    p.database = dir.filePath(QStringLiteral("fedelta.sqlite"));
    auto other = engine::openSqlite(p);
    EXPECT_EQ(namesAndTypes(*cn), QStringList({"a:3"}));

    cn->execute(QStringLiteral("ALTER TABLE t ADD COLUMN b VARCHAR(10)"));
    EXPECT_EQ(namesAndTypes(*cn), QStringList({"a:3", "b:202"})) << "changed on this connection";
    other->execute(QStringLiteral("ALTER TABLE t ADD COLUMN c DATETIME"));
    EXPECT_EQ(namesAndTypes(*cn), QStringList({"a:3", "b:202", "c:7"})) << "changed on another one";
    other->execute(QStringLiteral("DROP TABLE t"));
    other->execute(QStringLiteral("CREATE TABLE t (a VARCHAR(5), z CURRENCY)"));
    EXPECT_EQ(namesAndTypes(*cn), QStringList({"a:202", "z:6"})) << "made again with other types";

    // The fields a client recordset makes of the columns follow them too.
    auto ado = Connection::create();
    ado->Open(QStringLiteral("Provider=SQLite;Data Source=") + p.database);
    auto fieldsOf = [&] {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->Open(sql, Variant(ado), adOpenStatic, adLockReadOnly);
        QStringList out;
        for (int i = 0; i < rs->Fields()->Count(); ++i)
            out << rs->Fields()->Item(i)->Name() + QLatin1Char(':') + QString::number(rs->Fields()->Item(i)->Type());
        return out;
    };
    EXPECT_EQ(fieldsOf(), QStringList({"a:202", "z:6"}));
    ado->Execute(QStringLiteral("ALTER TABLE t ADD COLUMN q INTEGER"));
    EXPECT_EQ(fieldsOf(), QStringList({"a:202", "z:6", "q:3"}));
    other->execute(QStringLiteral("ALTER TABLE t RENAME COLUMN a TO b"));
    EXPECT_EQ(fieldsOf(), QStringList({"b:202", "z:6", "q:3"}));
}

TEST_F(ValueFidelity, TextReadIntoTheClientCursorIsTheEnginesText)
{
    // Bytes as other programs may leave them: a byte order mark in front
    // and further on, bytes that are no UTF-8, a NUL, a character outside
    // the BMP, an empty text.
    const QByteArray samples[] = {QByteArray("\xEF\xBB\xBF" "A"), QByteArray("A\xFF" "B"), QByteArray("a\0b", 3),
                                  QByteArray("\xF0\x9F\x98\x80!"), QByteArray(""), QByteArray("citt\xC3\xA0"),
                                  QByteArray("\xC3"), QByteArray("Articolo \xEF\xBB\xBF" "di prova"),
                                  QByteArray("\xC3\xA0\xEF\xBB\xBF")};
    cn->execute(QStringLiteral("CREATE TABLE t (n VARCHAR(40), x)"));
    for (const QByteArray &b : samples) {
        const Variant bytes(com::SafeArray::fromBytes(b));
        cn->execute(QStringLiteral("INSERT INTO t VALUES (CAST(? AS TEXT), CAST(? AS TEXT))"), std::vector<Variant>{bytes, bytes});
    }
    auto ado = Connection::create();
    ado->Open(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("fedelta.sqlite")));
    auto rs = Recordset::create();
    rs->setCursorLocation(adUseClient);
    rs->Open(QStringLiteral("SELECT n, x FROM t ORDER BY rowid"), Variant(ado), adOpenStatic, adLockReadOnly);

    for (const QByteArray &b : samples) {
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->Fields()->Item(0)->Value(), Variant(QString::fromUtf8(b))) << b.toHex().toStdString();
        EXPECT_EQ(rs->Fields()->Item(1)->Value(), Variant(QString::fromUtf8(b))) << b.toHex().toStdString();
        rs->MoveNext();
    }
}

TEST_F(ValueFidelity, BinaryValuesOutliveTheEditsAndClonesOfTheirRows)
{
    // A row holding bytes keeps a value of its own apart from the rest of
    // its row: edited, kept as written and as first read, cloned, let go.
    cn->execute(QStringLiteral("CREATE TABLE b (id INTEGER PRIMARY KEY, n VARCHAR(10), x BLOB)"));
    const QByteArray bytes("\x00\x01\xFFzz", 5);
    cn->execute(QStringLiteral("INSERT INTO b VALUES (1, 'uno', ?), (2, 'due', NULL)"),
                std::vector<Variant>{Variant(com::SafeArray::fromBytes(bytes))});
    auto ado = Connection::create();
    ado->Open(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("fedelta.sqlite")));
    const Variant expected(com::SafeArray::fromBytes(bytes));
    RecordsetPtr clone;
    {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->Open(QStringLiteral("SELECT id, n, x FROM b ORDER BY id"), Variant(ado), adOpenStatic, adLockBatchOptimistic);
        rs->Fields()->Item(1)->setValue(Variant(QStringLiteral("primo")));
        rs->Update();
        EXPECT_EQ(rs->Fields()->Item(2)->Value(), expected);
        EXPECT_EQ(rs->Fields()->Item(2)->OriginalValue(), expected);
        clone = rs->Clone();
        rs->UpdateBatch();
        rs->Close();
    }
    clone->MoveFirst();
    EXPECT_EQ(clone->Fields()->Item(1)->Value(), Variant(QStringLiteral("primo")));
    EXPECT_EQ(clone->Fields()->Item(2)->Value(), expected);
    clone->MoveNext();
    EXPECT_TRUE(clone->Fields()->Item(2)->Value().isNull());
    clone->Close();
    EXPECT_EQ(scalar(QStringLiteral("SELECT hex(x) || n FROM b WHERE id = 1")), Variant(QStringLiteral("0001FF7A7Aprimo")));
}

TEST_F(ValueFidelity, TheRowsOfALongResultKeepTheirValuesWhileAnyOfThemIsHeld)
{
    // The rows of a long result each keep their values through edits,
    // clones and the end of the recordset that read them, and a value read
    // from them is as stored.
    cn->execute(QStringLiteral("CREATE TABLE r (id INTEGER PRIMARY KEY, n VARCHAR(20), x BLOB, v DOUBLE)"));
    const int count = 50;
    for (int i = 1; i <= count; ++i) {
        cn->execute(QStringLiteral("INSERT INTO r VALUES (?, ?, ?, ?)"),
                    std::vector<Variant>{Variant(int32_t(i)), Variant(QStringLiteral("riga %1 è").arg(i)),
                                         Variant(com::SafeArray::fromBytes(QByteArray(i % 7, char(i)))),
                                         Variant(i * 0.5)});
    }
    auto ado = Connection::create();
    ado->Open(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("fedelta.sqlite")));
    const auto expectRow = [](Recordset &rs, int i, const QString &text) {
        EXPECT_EQ(rs.Fields()->Item(0)->Value().toLong(), i);
        EXPECT_EQ(rs.Fields()->Item(1)->Value(), Variant(text)) << i;
        EXPECT_EQ(rs.Fields()->Item(2)->Value(), Variant(com::SafeArray::fromBytes(QByteArray(i % 7, char(i))))) << i;
        EXPECT_EQ(rs.Fields()->Item(3)->Value(), Variant(i * 0.5)) << i;
    };
    RecordsetPtr clone;
    {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->Open(QStringLiteral("SELECT id, n, x, v FROM r ORDER BY id"), Variant(ado), adOpenStatic, adLockOptimistic);
        rs->Move(39);
        rs->Fields()->Item(1)->setValue(Variant(QStringLiteral("quaranta")));
        rs->Update();
        clone = rs->Clone();
        rs->Close();
    }
    // Another long result, read meanwhile, takes memory of its own.
    auto other = Recordset::create();
    other->setCursorLocation(adUseClient);
    other->Open(QStringLiteral("SELECT id, 'un altro testo, più lungo: ' || n, x, -v FROM r ORDER BY id DESC"), Variant(ado),
                adOpenStatic, adLockReadOnly);
    EXPECT_EQ(other->Fields()->Item(1)->Value(), Variant(QStringLiteral("un altro testo, più lungo: riga 50 è")));
    clone->MoveFirst();
    for (int i = 1; i <= count; ++i, clone->MoveNext()) {
        ASSERT_FALSE(clone->EOF_());
        expectRow(*clone, i, i == 40 ? QStringLiteral("quaranta") : QStringLiteral("riga %1 è").arg(i));
    }
    EXPECT_TRUE(clone->EOF_());
    clone->Close();
    EXPECT_EQ(scalar(QStringLiteral("SELECT n FROM r WHERE id = 40")), Variant(QStringLiteral("quaranta")));
}

TEST_F(ValueFidelity, TextsOfEveryLengthReadBackWhereverTheirFirstByteBeyondAsciiStands)
{
    // ASCII is widened eight bytes at a time and a text's last bytes with
    // the eight that end it: every length around those blocks, with a
    // character beyond ASCII (or a byte order mark, or a byte that is no
    // UTF-8) at the start, inside, or in the last bytes, reads back as
    // QString::fromUtf8 reads its bytes.
    std::vector<QByteArray> samples;
    for (int length = 0; length <= 25; ++length) {
        QByteArray ascii;
        for (int k = 0; k < length; ++k) ascii.append(char('a' + k % 26));
        samples.push_back(ascii);
        for (int at : {0, 1, length / 2, length - 8, length - 2, length - 1}) {
            if (at < 0 || at >= length) continue;
            for (const QByteArray &other : {QByteArray("\xC3\xA0"), QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF")}) {
                QByteArray b = ascii;
                b.replace(at, 1, other);
                samples.push_back(b);
            }
        }
    }
    cn->execute(QStringLiteral("CREATE TABLE t (n VARCHAR(40))"));
    for (const QByteArray &b : samples)
        cn->execute(QStringLiteral("INSERT INTO t VALUES (CAST(? AS TEXT))"), std::vector<Variant>{Variant(com::SafeArray::fromBytes(b))});
    const auto rs = readIntoClientCursor(QStringLiteral("SELECT n FROM t ORDER BY rowid"));
    for (const QByteArray &b : samples) {
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->Fields()->Item(0)->Value(), Variant(QString::fromUtf8(b))) << b.toHex().toStdString();
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->EOF_());
}

TEST_F(ValueFidelity, ATextColumnHoldingNumbersReadsThemAsTextBesideTheOtherTextsOfItsRow)
{
    // A text column whose declared type gives it numeric affinity (STRING,
    // MEMO) keeps a text that looks like a number as a number; it reads back
    // as text all the same, whatever texts of the row stand before and
    // after it, and however long.
    cn->execute(QStringLiteral("CREATE TABLE u (id INTEGER PRIMARY KEY, t VARCHAR(20), s STRING, m MEMO, z VARCHAR(20))"));
    const QString longText = QString(400, QChar(0xE0)) + QStringLiteral("fine");
    const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("123"), QStringLiteral("4.5")},
        {QStringLiteral("testo è"), QStringLiteral("3.25")},
        {longText, QStringLiteral("-7")},
        {QStringLiteral("0"), longText},
    };
    for (size_t i = 0; i < rows.size(); ++i)
        cn->execute(QStringLiteral("INSERT INTO u VALUES (?, ?, ?, ?, ?)"),
                    std::vector<Variant>{Variant(int32_t(i)), Variant(QStringLiteral("prima %1 ò").arg(i)),
                                         Variant(rows[i].first), Variant(rows[i].second),
                                         Variant(QStringLiteral("dopo %1").arg(i))});
    ASSERT_EQ(scalar(QStringLiteral("SELECT typeof(s) || typeof(m) FROM u WHERE id = 0")), Variant(QStringLiteral("integerreal")));
    const auto rs = readIntoClientCursor(QStringLiteral("SELECT t, s, m, z FROM u ORDER BY id"));
    for (size_t i = 0; i < rows.size(); ++i, rs->MoveNext()) {
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->Fields()->Item(0)->Value(), Variant(QStringLiteral("prima %1 ò").arg(i))) << i;
        EXPECT_EQ(rs->Fields()->Item(1)->Value().toString(), rows[i].first) << i;
        EXPECT_EQ(rs->Fields()->Item(2)->Value().toString(), rows[i].second) << i;
        // Text, not the number SQLite stored: its printing alone would not tell.
        EXPECT_EQ(rs->Fields()->Item(1)->Value().kind(), Variant::Kind::String) << i;
        EXPECT_EQ(rs->Fields()->Item(2)->Value().kind(), Variant::Kind::String) << i;
        EXPECT_EQ(rs->Fields()->Item(3)->Value(), Variant(QStringLiteral("dopo %1").arg(i))) << i;
    }
    EXPECT_TRUE(rs->EOF_());
}
