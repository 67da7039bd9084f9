// The PHP stub against PHP's own built-in server running the four pages of
// the tests (php_pages/) over an SQLite archive: reads, one request per row
// written or deleted, the structure check, and values that only a real PHP
// decodes as the stub encoded them.

#include "web_fixture.h"

#include "kestrel_web/phpQuery_p.h"
#include "kestrel_web/webErrors_p.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <stdexcept>

using namespace kwtest;

namespace {

// PHP's built-in server on a free loopback port, stopped with the object.
class PhpPages {
public:
    // Returns only once the server has printed its address, so url() is usable as soon as the
    // object exists. A php that will not start or stays silent ends in a runtime_error here, not
    // in a test waiting for requests.
    PhpPages(const QString &archive, const QString &folder)
        : m_log(QDir(folder).filePath(QStringLiteral("php.log"))), m_faults(QDir(folder).filePath(QStringLiteral("faults.txt")))
    {
        // The pages run in another process and learn their three paths from its environment. The
        // parent's variables are copied first because setProcessEnvironment replaces the whole
        // inherited set.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WEBDATA_PHP_ARCHIVE"), archive);
        env.insert(QStringLiteral("WEBDATA_PHP_LOG"), m_log);
        env.insert(QStringLiteral("WEBDATA_PHP_FAULTS"), m_faults);
        m_process.setProcessEnvironment(env);
        // With both channels merged, the address is found whether php prints it on standard output
        // or on standard error.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        const QString pages = QStringLiteral(PHP_PAGES_DIR);
        // Port 0 lets the system choose a free port, so parallel runs do not collide; the number
        // chosen is known only from the server's output.
        m_process.start(QStringLiteral("php"), {QStringLiteral("-S"), QStringLiteral("127.0.0.1:0"), QStringLiteral("-t"), pages,
                                                pages + QStringLiteral("/router.php")});
        if (!m_process.waitForStarted(10000)) throw std::runtime_error("php did not start: install php-cli and php-sqlite3");
        static const QRegularExpression started(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)"));
        QByteArray out;
        QRegularExpressionMatch m;
        // Output comes in arbitrary pieces, so it is gathered and searched again after each one.
        // The 20 seconds are a limit on each wait for more output, not on the whole start.
        while (!(m = started.match(QString::fromLatin1(out))).hasMatch()) {
            if (!m_process.waitForReadyRead(20000)) throw std::runtime_error("php -S gave no address: " + out.toStdString());
            out += m_process.readAll();
        }
        m_url = QStringLiteral("http://127.0.0.1:%1/negozio/").arg(m.captured(1));
    }
    ~PhpPages()
    {
        // The built-in server does not end by itself. The wait lets the process be gone before its
        // QProcess member is destroyed, and is bounded so that a stuck one cannot hang the tests.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    /// The folder of the pages, with a trailing "/".
    const QString &url() const { return m_url; }
    /// The pages' log: one object each (page, query as sent, parameters as PHP decoded them).
    QList<QJsonObject> received() const
    {
        QList<QJsonObject> out;
        QFile f(m_log);
        // No log file means no request since the last clearReceived(), which deletes the file, so
        // an empty list is the right answer and not an error.
        if (!f.open(QIODevice::ReadOnly)) return out;
        // One JSON object per line. The line end after the last object leaves an empty piece in
        // the split, which is skipped: two requests give three pieces and two objects.
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty()) out << QJsonDocument::fromJson(line).object();
        return out;
    }
    void clearReceived() const { QFile(m_log).remove(); }
    /// The next `count` requests of `page` are answered with `text` alone.
    void answer(const QString &page, int count, const QString &text) const
    {
        // Appending lets several calls add up, one line each, such as "update.php 2 12 righe
        // bloccate". The text comes last and may hold blanks, but a line break in it would start
        // another entry. The file is closed on return, so the line is there before the next
        // request.
        QFile f(m_faults);
        if (!f.open(QIODevice::Append)) throw std::runtime_error("faults file");
        f.write((page + QLatin1Char(' ') + QString::number(count) + QLatin1Char(' ') + text + QLatin1Char('\n')).toUtf8());
    }

private:
    QProcess m_process;
    QString m_url, m_log, m_faults;
};

// Two connections reach the same SQLite file: local opens it directly, cn goes through the PHP
// pages. Tests write through cn and look through local, so an encoding mistake that reading back
// would undo still shows.
class PhpStub : public ::testing::Test {
protected:
    // The order matters: the archive must exist and be filled before the pages serve it, and the
    // server must run before its address is handed to the connection. The log is cleared last so
    // that requests made while connecting are not counted by a test.
    void SetUp() override
    {
        const QString file = folder.filePath(QStringLiteral("negozio.sqlite"));
        local = openShopArchive(krxtSQLite, file, shopDatabase());
        fillShop(*local, 40);
        pages = std::make_unique<PhpPages>(file, folder.path());
        db = shopDatabase();
        cn = kweb::clsKestrelWeb::Default().GetWebConnectionEx(QStringLiteral("Negozio"), db, pages->url(), &inet, {}, {},
                                                               nullptr, krwcPHP);
        pages->clearReceived();
    }
    std::shared_ptr<clsDataSource> articles() const { return db->Tables()->Item(com::Variant("Articoli"))->GetDataSource(cn); }
    // Keeps the order in which the requests arrived, so last() on the result is the latest one for
    // that page.
    QList<QJsonObject> requestsOf(const QString &page) const
    {
        QList<QJsonObject> out;
        for (const auto &r : pages->received())
            if (r.value(QStringLiteral("page")).toString() == page) out << r;
        return out;
    }
    // First column of the first row, read straight from the archive without the pages. No row
    // gives null, the same as a stored NULL, so a test that must tell them apart has to count rows
    // instead.
    com::Variant stored(const QString &sql) const
    {
        auto rs = local->GetRecordset(sql);
        return rs->EOF_() ? com::Variant::null() : rs->Fields()->Item(0)->Value();
    }

    // Members are destroyed in reverse order, and that order is needed: the web connection goes
    // before the transfer control it was given a pointer to, then the server stops, then the
    // direct connection goes, and the folder holding their files is removed last.
    QTemporaryDir folder;
    std::shared_ptr<clsConnection> local;
    std::unique_ptr<PhpPages> pages;
    std::shared_ptr<clsDatabase> db;
    net::InetControl inet;
    std::shared_ptr<clsConnection> cn;
};

// Null and empty text compare as equal through this, so the round trip of an empty value does not
// depend on which of the two the archive holds.
QString textOf(const com::Variant &v) { return v.isNullish() ? QString() : v.toString(); }

} // namespace

TEST_F(PhpStub, RowsAreReadThroughTheQueryPageWithTheirNamesInLowerCase)
{
    const auto ds = articles();
    ds->setSelWhere(QStringLiteral("Giacenza = 3"));
    ds->setSelOrderBy(QStringLiteral("Codice"));
    ASSERT_TRUE(ds->RowFirst());
    EXPECT_EQ(ds->RowCount(), 3) << "3, 20 and 37";
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A0003"));
    // A Currency counts ten-thousandths, so 32500 is 3.25, compared as an integer without
    // rounding.
    EXPECT_EQ(ds->ColValue(QStringLiteral("Prezzo")).toCurrency(), com::Currency::fromScaled(32500));

    const auto reads = requestsOf(QStringLiteral("query.php"));
    ASSERT_FALSE(reads.isEmpty());
    // Taken from the parameters as PHP decoded them, so the text compared below is the SQL the
    // page works with, free of URL escapes.
    const QString query = reads.last().value(QStringLiteral("params")).toObject().value(QStringLiteral("query")).toString();
    // Lower-cased up to the first " WHERE " (a subquery's here); after it the
    // qualifiers that spell a table in another case.
    EXPECT_TRUE(query.startsWith(QStringLiteral("Select articoli.[codice],articoli.[descrizione],"))) << query.toStdString();
    EXPECT_TRUE(query.contains(QStringLiteral("(select r11tbl_9.[descrizione] from categorie as [r11tbl_9] WHERE articoli.[OID_Categoria]")))
        << query.toStdString();
    // The outer FROM follows the subquery's WHERE, where the lower-casing has already ended, so
    // "FROM Articoli AS [Articoli]" keeps its capitals while the qualifiers articoli.[Giacenza]
    // and articoli.[Codice] are lowered.
    EXPECT_TRUE(query.endsWith(QStringLiteral("FROM Articoli AS [Articoli] WHERE (articoli.[Giacenza] = 3) ORDER BY articoli.[Codice]")))
        << query.toStdString();
}

TEST_F(PhpStub, EachRowWrittenOrDeletedIsOneRequestAndTheNewKeyComesBack)
{
    const auto ds = articles();
    ds->NewRow();
    ds->setColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("P0001")));
    ds->setColValue(QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Nuovo da PHP")));
    ds->setColValue(QStringLiteral("Categoria"), com::Variant(int32_t(3)));
    const com::Variant oid = ds->UpdateRow();
    // SetUp stored 40 articles, so the archive's next key is 41, and UpdateRow can know it only
    // from the page's reply.
    EXPECT_EQ(oid.toLong(), 41);
    EXPECT_EQ(stored(QStringLiteral("SELECT Descrizione FROM Articoli WHERE OID = 41")).toString(), QStringLiteral("Nuovo da PHP"));
    const auto inserts = requestsOf(QStringLiteral("update.php"));
    ASSERT_EQ(inserts.size(), 1);
    // This is the query string as sent, escapes included: %27 is the apostrophe around the SQL
    // text. A row not yet stored goes out with an empty OID.
    const QString sent = inserts[0].value(QStringLiteral("query")).toString();
    EXPECT_TRUE(sent.startsWith(QStringLiteral("Table=articoli&OID=&Codice=%27P0001%27&"))) << sent.toStdString();

    // Drops the insert from the log, so that the count below is that of UpdateData alone. The
    // filter leaves three rows, and each is sent although none was edited.
    pages->clearReceived();
    ds->setSelWhere(QStringLiteral("Giacenza = 3"));
    ASSERT_TRUE(ds->RowFirst());
    ds->UpdateData(false, false);
    EXPECT_EQ(requestsOf(QStringLiteral("update.php")).size(), 3) << "one request per row";

    pages->clearReceived();
    // A0020 is among the three rows just read. Its key is 20, and the request carries nothing but
    // the table and that key.
    ASSERT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("A0020"))));
    ds->DeleteRow();
    const auto deletes = requestsOf(QStringLiteral("delete.php"));
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes[0].value(QStringLiteral("query")).toString(), QStringLiteral("Table=articoli&OID=20"));
    EXPECT_TRUE(stored(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice = 'A0020'")).toLong() == 0);
}

TEST_F(PhpStub, ValuesComeBackAsTheyWereWritten)
{
    // Most of these hold a character with a meaning on the way: "&" parts parameters, "+" decodes
    // to a blank, "%" opens an escape, "#" ends a query, an apostrophe ends an SQL text, and "€"
    // lies outside Latin-1. The last is the empty value.
    const QString values[] = {
        QStringLiteral("perché sì, è là"), QStringLiteral("pane & vino"), QStringLiteral("1+1=2"), QStringLiteral("sconto 10%"),
        QStringLiteral("scaffale #4"), QStringLiteral("l'articolo \"buono\""), QStringLiteral("€ 12,50"), QString(),
    };
    const auto ds = articles();
    int n = 1;
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        // Each value goes to an article of its own, A0001 to A0008, so one left from an earlier
        // round cannot pass for the current one.
        ASSERT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), com::Variant(articleCode(n))));
        ds->EditRow();
        ds->setColValue(QStringLiteral("Descrizione"), com::Variant(value));
        ds->UpdateRow();
        EXPECT_EQ(textOf(stored(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = '%1'").arg(articleCode(n)))), value)
            << "in the archive";
        // The source that wrote still holds the value it was given, so a second one does the
        // reading. Having checked the archive first, a failure here points to the read, not the
        // write.
        const auto again = articles();
        again->setSelWhere(QStringLiteral("Codice = '%1'").arg(articleCode(n)));
        ASSERT_TRUE(again->RowFirst());
        EXPECT_EQ(textOf(again->ColValue(QStringLiteral("Descrizione"))), value) << "read back through the pages";
        ++n;
    }
}

TEST_F(PhpStub, TheStructureCheckGoesToItsPageAndAddsTheColumn)
{
    // A second definition of the same shop, over the same server and archive. Its Articoli has a
    // Scaffale column that the archive made in SetUp lacks.
    auto v2 = shopDatabase(2);
    const auto cn2 = kweb::clsKestrelWeb::Default().GetWebConnectionEx(QStringLiteral("Negozio"), v2, pages->url(), &inet, {},
                                                                     {}, nullptr, krwcPHP);
    v2->DB_CheckUpdate(*cn2);
    QString articoli;
    // The decoded parameters pick the request and the raw query is kept for comparison. If no
    // request names the table, the text stays empty and both expectations below fail. The page is
    // asked for under its .asp name even on a PHP connection.
    for (const auto &r : requestsOf(QStringLiteral("TableCheckUpdate.asp")))
        if (r.value(QStringLiteral("params")).toObject().value(QStringLiteral("Table")).toString() == QLatin1String("articoli"))
            articoli = r.value(QStringLiteral("query")).toString();
    // Decoded, the first field reads "Codice,202,20,False,True" and is closed by a bar: %2C is the
    // comma, %7C the bar.
    EXPECT_TRUE(articoli.startsWith(QStringLiteral("AppName=Negozio&Table=articoli&Fields=Codice%2C202%2C20%2CFalse%2CTrue%7C")))
        << articoli.toStdString();
    EXPECT_TRUE(articoli.endsWith(QStringLiteral("&Relations=OID_Categoria%2Ccategorie"))) << articoli.toStdString();
    // The condition selects no row, yet SQLite must resolve the column name to prepare the
    // statement, so an open recordset shows that Scaffale exists.
    EXPECT_TRUE(local->GetRecordset(QStringLiteral("SELECT Scaffale FROM Articoli WHERE 1 = 0"))->State() == ado::adStateOpen);
}

TEST_F(PhpStub, ARefusedRowAsksAndEndsWithThePagesText)
{
    const auto ds = articles();
    ASSERT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("A0005"))));
    ds->EditRow();
    ds->setColValue(QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Rifiutata")));
    // Two refusals cover the first try and the one retry that the Yes below allows. A text
    // beginning with digits checks that the reply is judged whole: read only up to the blank, it
    // would pass for key 12.
    pages->answer(QStringLiteral("update.php"), 2, QStringLiteral("12 righe bloccate"));
    // The answers are used in the order given: Yes sends the row again, No gives up and turns the
    // second refusal into the error.
    prompts().answerMsgBox(ui::vbYes);
    prompts().answerMsgBox(ui::vbNo);

    const com::ComError e = raisedBy([&] { ds->UpdateRow(); });

    ASSERT_EQ(prompts().msgBoxes().size(), 2u) << "a number with a blank is no key";
    EXPECT_EQ(prompts().msgBoxes()[0].prompt, QStringLiteral("Errore di scrittura dati, Riprovare ?\r\r12 righe bloccate"));
    EXPECT_EQ(e.number(), kweb::kCancelledNumber);
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("12 righe bloccate")));
    EXPECT_EQ(stored(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A0005'")).toString(), QStringLiteral("Articolo 5"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("Rifiutata")) << "the user's value stays";
}

TEST_F(PhpStub, AReadThatFailsTwiceAsksNothingAndAThirdFailureAsks)
{
    // Two failures are retried silently; the third request finds the count used up and gets the
    // five categories. With three failures, as below, the user is asked once, and No ends the read
    // with the page's text in the error.
    pages->answer(QStringLiteral("query.php"), 2, QStringLiteral("<response><error>archivio occupato</error></response>"));
    auto rs = cn->GetRecordset(QStringLiteral("SELECT * FROM Categorie"), db, QStringLiteral("Categorie"));
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_TRUE(prompts().msgBoxes().empty());

    pages->answer(QStringLiteral("query.php"), 3, QStringLiteral("<response><error>archivio occupato</error></response>"));
    prompts().answerMsgBox(ui::vbNo);
    const com::ComError e = raisedBy([&] { cn->GetRecordset(QStringLiteral("SELECT * FROM Categorie"), db, QStringLiteral("Categorie")); });
    ASSERT_EQ(prompts().msgBoxes().size(), 1u);
    EXPECT_EQ(prompts().msgBoxes()[0].prompt, QStringLiteral("Errore di lettura dati, Riprovare ?"));
    EXPECT_EQ(e.description(), QStringLiteral("[XML to Recordset Conversion] - Errore nei dati XML:\rarchivio occupato"));
}

// The S of SELECT keeps its case: the lower-casing begins after it.
TEST(PhpQueries, TheSelectListAndFromPartGoInLowerCaseAndTheRestKeepsItsCaseButForQualifiers)
{
    // The rewriting needs the database's tables to recognise qualifiers after the lower-cased
    // part.
    const auto db = shopDatabase();
    struct Case {
        QString query, sent;
    };
    // A statement that is not a SELECT passes unchanged. In the second case ARTICOLI is lowered
    // after WHERE, but Articoli, spelt as the table is, stays. In the third there is no WHERE, so
    // the lower-casing runs on through GROUP BY and ends at ORDER BY. In the last, only the
    // qualifier before the dot changes: CategoriaCategorie.Codice becomes
    // categoriacategorie.Codice.
    const Case cases[] = {
        {QStringLiteral("UPDATE Articoli SET X = 1"), QStringLiteral("UPDATE Articoli SET X = 1")},
        {QStringLiteral("SELECT Articoli.Codice, Articoli.Descrizione FROM Articoli WHERE ARTICOLI.Codice = 'A1' AND Articoli.Nota = 'X'"),
         QStringLiteral("Select articoli.codice, articoli.descrizione from articoli WHERE articoli.Codice = 'A1' AND Articoli.Nota = 'X'")},
        {QStringLiteral("SELECT Categorie.* FROM Categorie GROUP BY Codice ORDER BY Codice"),
         QStringLiteral("Select categorie.* from categorie group by codice ORDER BY Codice")},
        {QStringLiteral("SELECT * FROM Articoli ORDER BY CategoriaCategorie.Codice, categoriacategorie.Descrizione"),
         QStringLiteral("Select * from articoli ORDER BY categoriacategorie.Codice, categoriacategorie.Descrizione")},
    };
    for (const Case &c : cases) EXPECT_EQ(kweb::lowerCaseQueryNames(c.query, db), c.sent) << c.query.toStdString();
}
