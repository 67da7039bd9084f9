// KestrelObjects over the ASP stub on a 1,000-article archive behind the
// test web data engine: the same table of operations on SQLite and MariaDB
// behind ASP and ASPX pages, compressed and not; each checked in the archive
// itself. Then the tables with pages of their own, the structure texts, and
// the pages' refusals of a write and of a delete.

#include "web_fixture.h"

#include "kestrel_web/webErrors_p.h"

using namespace kwtest;

namespace {

constexpr int kArticles = 1000;

class AspData : public ::testing::TestWithParam<WebCase>, public WebArchiveBase {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startArchive(GetParam(), kArticles)); }

    std::shared_ptr<clsDataSource> articles(const std::shared_ptr<clsConnection> &cn) const
    {
        return webDb->Tables()->Item(com::Variant("Articoli"))->GetDataSource(cn);
    }
    QString text(const QString &sql) const { return stored(sql).toString(); }
};

const WebCase kArchives[] = {
    {"SQLiteAsp", krxtSQLite, true, true},          {"SQLiteAspx", krxtSQLite, false, true},
    {"SQLiteAspPlain", krxtSQLite, true, false},    {"SQLiteAspxPlain", krxtSQLite, false, false},
    {"MariaDBAsp", krxtODBC, true, true},           {"MariaDBAspx", krxtODBC, false, true},
    {"MariaDBAspPlain", krxtODBC, true, false},     {"MariaDBAspxPlain", krxtODBC, false, false},
};

} // namespace

TEST_P(AspData, TheArchiveIsReadAndWrittenThroughThePages)
{
    const auto cn = connect();
    const auto ds = articles(cn);

    // A selection with a criterion and an order: stock 16 is n = 16 + 17k, k = 0..57.
    ds->setSelWhere(QStringLiteral("Giacenza = 16"));
    ds->setSelOrderBy(QStringLiteral("Codice DESC"));
    ASSERT_TRUE(ds->RowFirst());
    EXPECT_EQ(ds->RowCount(), 58);
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A0985"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Prezzo")).toCurrency(), com::Currency::fromScaled(352500)) << "985 mod 50 = 35, + 0.25";
    EXPECT_EQ(ds->ColValue(QStringLiteral("Categoria")).toString(), QStringLiteral("Categoria 1")) << "985 mod 5 = 0: the first category";

    // An edit.
    ds->EditRow();
    ds->setColValue(QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Vite a testa piana, acciaio inox è")));
    ds->setColValue(QStringLiteral("Prezzo"), com::Variant(com::Currency::fromScaled(123400)));
    ds->UpdateRow();
    EXPECT_EQ(text(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A0985'")),
              QStringLiteral("Vite a testa piana, acciaio inox è"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Prezzo FROM Articoli WHERE Codice = 'A0985'")).toCurrency(),
              com::Currency::fromScaled(123400));

    // An add: the pages' answer is the new row's identifier.
    server->clearReceived();
    ds->NewRow();
    ds->setColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("N0001")));
    ds->setColValue(QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Nuovo articolo & co.")));
    ds->setColValue(QStringLiteral("Prezzo"), com::Variant(com::Currency::fromScaled(19900)));
    // The reference takes the category's identifier (C2, the second made).
    ds->setColValue(QStringLiteral("Categoria"), com::Variant(int32_t(2)));
    const com::Variant oid = ds->UpdateRow();
    EXPECT_EQ(oid.toLong(), kArticles + 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT OID FROM Articoli WHERE Codice = 'N0001'")).toLong(), kArticles + 1);
    EXPECT_EQ(text(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'N0001'")), QStringLiteral("Nuovo articolo & co."));
    EXPECT_EQ(text(QStringLiteral("SELECT c.Codice FROM Articoli a INNER JOIN Categorie c ON a.OID_Categoria = c.OID WHERE a.Codice = 'N0001'")),
              QStringLiteral("C2")) << "the reference set";
    const auto writes = requestsOf(QStringLiteral("SetRecordset"));
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(writes.first().reply, QString::number(kArticles + 1));
    EXPECT_EQ(writes.first().compressed, compression);

    // Several rows in one request: the pages answer with a text holding ",".
    server->clearReceived();
    ds->UpdateData(false, false);
    const auto all = requestsOf(QStringLiteral("SetRecordset"));
    ASSERT_EQ(all.size(), 1);
    EXPECT_TRUE(all[0].reply.contains(QLatin1Char(','))) << all[0].reply.toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A0985'")),
              QStringLiteral("Vite a testa piana, acciaio inox è"));

    // A delete.
    ASSERT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("N0001"))));
    ds->DeleteRow();
    EXPECT_TRUE(stored(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice = 'N0001'")).toLong() == 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Articoli")).toLong(), kArticles);
    EXPECT_TRUE(prompts().msgBoxes().empty());
}

TEST_P(AspData, AStructureCheckAddsTheColumnADeclarationGained)
{
    connect();
    webDb = shopDatabase(2);
    server->clearReceived();
    const auto cn = connect();
    webDb->DB_CheckUpdate(*cn);

    const auto checks = requestsOf(QStringLiteral("TableCheckUpdate"));
    QString articoli;
    for (const auto &r : checks)
        if (r.body.contains(QLatin1String("&#Table=Articoli&#"))) articoli = r.body;
    EXPECT_EQ(articoli,
              QStringLiteral("AppName=Negozio&#Table=Articoli&#Fields=Codice,202,20,False,True|Descrizione,202,60,False,False|"
                             "Prezzo,6,0,False,False|Giacenza,5,0,False,False|DataCarico,7,0,False,False|Attivo,11,0,False,False|"
                             "Note,203,0,False,False|Scaffale,202,10,False,False|OID,3,0,True,True|vy_Signature,5,0,False,False|"
                             "OID_Categoria,3,0,False,True&#Indexes=ix_ArticoliCodice,#Unique,Codice|ix_Articoli,#Primary,OID&#Relations="
                             "OID_Categoria,Categorie,Categoria"));
    const auto ds = articles(cn);
    ASSERT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("A0007"))));
    ds->EditRow();
    ds->setColValue(QStringLiteral("Scaffale"), com::Variant(QStringLiteral("B-12")));
    ds->UpdateRow();
    EXPECT_EQ(text(QStringLiteral("SELECT Scaffale FROM Articoli WHERE Codice = 'A0007'")), QStringLiteral("B-12"));
}

INSTANTIATE_TEST_SUITE_P(Archives, AspData, ::testing::ValuesIn(kArchives),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- one archive: pages of its own, refusals

class AspWrites : public ::testing::Test, public WebArchiveBase {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startArchive({"Writes", krxtSQLite, false, true}, 30)); }

    std::shared_ptr<clsDataSource> article(const std::shared_ptr<clsConnection> &cn, int n) const
    {
        auto ds = webDb->Tables()->Item(com::Variant("Articoli"))->GetDataSource(cn);
        EXPECT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), com::Variant(articleCode(n))));
        return ds;
    }
};

TEST_F(AspWrites, TablesWithPagesOfTheirOwnAreWrittenThroughThem)
{
    const auto cn = connect();
    const auto stub = stubOf(cn);
    struct Case {
        QString list, setPage, delPage;
    };
    const Case cases[] = {
        {QStringLiteral("Clienti,articoli"), QStringLiteral("Set_Articoli"), QStringLiteral("Del_Articoli")},
        {QStringLiteral("Clienti, Articoli"), QStringLiteral("SetRecordset"), QStringLiteral("DelRecordset")},
        {QString(), QStringLiteral("SetRecordset"), QStringLiteral("DelRecordset")},
    };
    int n = 1;
    for (const Case &c : cases) {
        stub->setCustomPageTables(c.list);
        EXPECT_EQ(stub->CustomPageTables(), c.list);
        server->clearReceived();
        const auto ds = article(cn, n++);
        ds->EditRow();
        ds->setColValue(QStringLiteral("Giacenza"), com::Variant(99.0));
        ds->UpdateRow();
        ds->DeleteRow();
        QStringList pages;
        for (const auto &r : server->received())
            if (r.page.startsWith(QLatin1String("Set")) || r.page.startsWith(QLatin1String("Del"))) pages << r.page;
        EXPECT_EQ(pages.value(0), c.setPage) << c.list.toStdString();
        EXPECT_EQ(pages.last(), c.delPage) << c.list.toStdString();
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Articoli")).toLong(), 27);
}

TEST_F(AspWrites, ARefusedWriteAsksAndLeavesTheRowInEditingWithTheUsersValues)
{
    const auto cn = connect();
    const auto ds = article(cn, 5);
    ds->EditRow();
    ds->setColValue(QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Descrizione rifiutata")));
    server->clearReceived();
    server->fault(QStringLiteral("reject"), QStringLiteral("SetRecordset"), 3);
    prompts().answerMsgBox(ui::vbNo);

    const com::ComError e = raisedBy([&] { ds->UpdateRow(); });

    EXPECT_EQ(requestsOf(QStringLiteral("SetRecordset")).size(), 3) << "two silent repetitions";
    ASSERT_EQ(prompts().msgBoxes().size(), 1u);
    EXPECT_EQ(prompts().msgBoxes()[0].prompt,
              QStringLiteral("Errore di impostazione dati, Riprovare ?\r\rERR:Scrittura rifiutata dal server..."));
    EXPECT_EQ(prompts().msgBoxes()[0].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    EXPECT_TRUE(e.description().contains(QStringLiteral("ERR:Scrittura rifiutata dal server"))) << e.description().toStdString();
    EXPECT_TRUE(ds->RowChanging()) << "the row waits in editing";
    EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("Descrizione rifiutata"));
    EXPECT_EQ(stored(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A0005'")).toString(), QStringLiteral("Articolo 5"));

    // Yes sends it again; the pages take it now.
    prompts().clear();
    server->fault(QStringLiteral("reject"), QStringLiteral("SetRecordset"), 3);
    prompts().answerMsgBox(ui::vbYes);
    ds->UpdateRow();
    EXPECT_EQ(prompts().msgBoxes().size(), 1u);
    EXPECT_EQ(stored(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A0005'")).toString(),
              QStringLiteral("Descrizione rifiutata"));
}

TEST_F(AspWrites, ARefusedDeleteAsksAndWithoutQuestionsRaisesAtOnce)
{
    const auto cn = connect();
    const auto ds = article(cn, 9);
    server->fault(QStringLiteral("reject"), QStringLiteral("DelRecordset"), 3);
    prompts().answerMsgBox(ui::vbNo);
    raisedBy([&] { ds->DeleteRow(); });
    ASSERT_EQ(prompts().msgBoxes().size(), 1u);
    EXPECT_EQ(prompts().msgBoxes()[0].prompt,
              QStringLiteral("Errore di eliminazione dati, Riprovare ?\r\rERR:Scrittura rifiutata dal server..."));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice = 'A0009'")).toLong(), 1);

    prompts().clear();
    stubOf(cn)->setDisableUserRetry(true);
    server->fault(QStringLiteral("reject"), QStringLiteral("DelRecordset"), 3);
    const auto again = article(cn, 9);
    const com::ComError e = raisedBy([&] { again->DeleteRow(); });
    EXPECT_TRUE(prompts().msgBoxes().empty());
    EXPECT_TRUE(e.description().contains(QStringLiteral("ERR:Scrittura rifiutata dal server")));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice = 'A0009'")).toLong(), 1) << "nothing lost";
    again->DeleteRow();
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice = 'A0009'")).toLong(), 0);
}
