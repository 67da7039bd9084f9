// The selected articles copied to the web shop over its server pages: their
// codes matched on the web, their sectors and departments made there once
// when missing, prices, stock and pictures as the shop keeps them, the
// operator registered; a run without a selection, without an address, or
// whose server goes away.

#include "WebShopFixture.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;

class WebPublishing : public qvtest::WebShopTest {
protected:
    void SetUp() override
    {
        WebShopTest::SetUp();
        if (HasFatalFailure()) return;
        pentole = localSector("Casa", "S1", "Pentole");
        piatti = add("Settori", {{"Descrizione", "Piatti"}, {"Codice", "S2"},
                                 {"Reparto", row(u"Reparti"_s, u"Descrizione"_s, u"Casa"_s)->RowOID()}});
        vasi = localSector("Giardino", "S3", "Vasi");
    }
    /// The bytes of every file the shop's pages keep, by their path there.
    QMap<QString, QByteArray> webFiles() const
    {
        QMap<QString, QByteArray> out;
        const QDir root(server->folder() + u"/files"_s);
        for (QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly)) out.insert(root.relativeFilePath(f.fileName()), f.readAll());
        }
        return out;
    }
    /// The bytes of the file a web article's picture column names (its
    /// group's only file), as the pages keep it.
    QByteArray webPicture(clsDataSource &article, const char *column) const
    {
        const QString folder = u"Articoli/"_s + QString::fromUtf8(column) + u'/';
        const QRegularExpression group(QRegularExpression::wildcardToRegularExpression(
            folder + article.ColValueStr(QString::fromUtf8(column)), QRegularExpression::UnanchoredWildcardConversion));
        QByteArray found;
        int matches = 0;
        const QMap<QString, QByteArray> files = webFiles();
        for (auto it = files.begin(); it != files.end(); ++it)
            if (QRegularExpression(u"^"_s + group.pattern() + u"$"_s).match(it.key()).hasMatch()) {
                found = it.value();
                ++matches;
            }
        return matches == 1 ? found : QByteArray();
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    /// A web article of its own sector, disabled on the web.
    void disabledOnTheWeb(const char *code)
    {
        const com::Variant dept = webRows("Reparti", u"1=0"_s)->AddRow({{u"Descrizione"_s, u"Vecchio"_s}});
        const com::Variant sector =
            webRows("Settori", u"1=0"_s)->AddRow({{u"Codice"_s, u"S0"_s}, {u"Descrizione"_s, u"Vecchi"_s}, {u"Reparto"_s, dept}});
        webRows("Articoli", u"1=0"_s)
            ->AddRow({{u"Codice"_s, QString::fromUtf8(code)}, {u"Descrizione"_s, u"Di prima"_s}, {u"Settore"_s, sector},
                      {u"TipoAttivazione"_s, int32_t(9)}, {u"Promozione"_s, false}});
    }

    com::Variant pentole, piatti, vasi;
};

// Fifty articles, in three sectors of two departments, one of them already
// on the web and disabled there. Prices are VAT excluded at 22 %: the web
// takes the final price (n x 1.00 + 22 %).
TEST_P(WebPublishing, FiftySelectedArticlesArePublishedWithTheirSectorsPricesAndPictures)
{
    QStringList codes;
    for (int n = 1; n <= 50; ++n) {
        const QString code = u"A%1"_s.arg(n, 2, 10, QLatin1Char('0'));
        codes << code;
        localArticle(code, n <= 17 ? pentole : n <= 34 ? piatti : vasi, n, n % 7, n == 3 ? u"Acciaio inox"_s : QString());
    }
    const QString main = picture("A01", "File", Qt::red), preview = picture("A01", "FileAnteprima", Qt::blue);
    disabledOnTheWeb("A02");
    showArticles(codes);

    commands().mnuWebPub_Articoli_Click();

    EXPECT_EQ(said(), (QStringList{
                          u"< INFORMAZIONI >\r\rVerranno pubblicati i dati dei 50 "_s
                              + table(u"Articoli"_s)->PresentationName(false)
                              + u" selezionati...\r\rNOTA: Durante questa operazione è necessaria una connessione ad "
                                u"Internet.\r\rCONTINUARE ?"_s,
                          u"< ATTENZIONE >\r\rE' stato inserito il nuovo operatore [ Amministratore ] che sul sito Internet deve "
                          u"essere configurato con i relativi dati e password di sicurezza, vuoi farlo adesso ?"_s,
                          u"Vuoi pubblicare solo le immagini di anteprima ?\r\r(premere [No] per pubblicare anche le "
                          u"immagini principali)"_s,
                          u"OPERAZIONE COMPLETATA."_s}));
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());

    QStringList published = webTexts("Articoli", "Codice");
    ASSERT_EQ(published.size(), 50);
    EXPECT_EQ(published.first(), u"A02"_s) << "the article already there is updated, not added again";
    published.sort();
    EXPECT_EQ(published, codes);
    EXPECT_EQ(webTexts("Settori", "Codice"), (QStringList{u"S0"_s, u"S1"_s, u"S2"_s, u"S3"_s}));
    EXPECT_EQ(webTexts("Settori", "Reparto"), (QStringList{u"Vecchio"_s, u"Casa"_s, u"Casa"_s, u"Giardino"_s}));
    EXPECT_EQ(webTexts("Reparti", "Descrizione"), (QStringList{u"Vecchio"_s, u"Casa"_s, u"Giardino"_s}));
    EXPECT_EQ(webTexts("Operatori", "Nome"), QStringList{u"Amministratore"_s});
    EXPECT_EQ(webTexts("Operatori", "LivelloAccesso"), QStringList{QString::number(int(database->UALevel()))});
    EXPECT_EQ(webTexts("Operatori", "Password"), QStringList{QString()});

    const struct {
        const char *code, *price, *stock, *sector, *details;
    } rows[] = {
        {"A01", "1,22", "1", "Pentole", ""},
        {"A02", "2,44", "2", "Pentole", ""},
        {"A03", "3,66", "3", "Pentole", "Acciaio inox"},
        {"A07", "8,54", "0", "Pentole", ""},
        {"A18", "21,96", "4", "Piatti", ""},
        {"A50", "61,00", "1", "Vasi", ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.code);
        auto article = webRows("Articoli", u"Codice='"_s + QString::fromUtf8(r.code) + u"'"_s);
        ASSERT_FALSE(article->DataEmpty());
        EXPECT_EQ(article->FormattedColValue(u"PrezzoVendita"_s), QString::fromUtf8(r.price));
        EXPECT_EQ(article->ColValueStr(u"Disponibilità"_s), QString::fromUtf8(r.stock));
        EXPECT_EQ(article->ColValueStr(u"Settore.Descrizione"_s), QString::fromUtf8(r.sector));
        EXPECT_EQ(article->ColValueStr(u"Dettagli"_s), QString::fromUtf8(r.details));
        EXPECT_EQ(article->ColValueStr(u"Operatore"_s), u"Amministratore"_s);
        EXPECT_EQ(article->ColValueStr(u"Promozione"_s), u"True"_s);
        EXPECT_EQ(article->ColValueStr(u"Descrizione"_s), u"Articolo "_s + QString::fromUtf8(r.code));
    }
    EXPECT_EQ(webTexts("Articoli", "TipoAttivazione", u"Codice='A02'"_s), QStringList{u"0"_s})
        << "published again, a disabled article is active";

    auto first = webRows("Articoli", u"Codice='A01'"_s);
    EXPECT_EQ(webPicture(*first, "Immagine"), bytesOf(main));
    EXPECT_EQ(webPicture(*first, "ImmagineAnteprima"), bytesOf(preview));
    EXPECT_EQ(webTexts("Articoli", "Immagine", u"Codice='A02'"_s), QStringList{QString()});
    EXPECT_EQ(webTexts("Articoli", "ImmagineAnteprima", u"Codice='A02'"_s), QStringList{QString()});

    // A second run connects again and registers the operator no more.
    prompts->clear();
    server->clearReceived();
    commands().mnuWebPub_Articoli_Click();
    EXPECT_EQ(said().size(), 3) << said().join(u'|').toStdString();
    EXPECT_EQ(webTexts("Operatori", "Nome"), QStringList{u"Amministratore"_s});
    EXPECT_EQ(webTexts("Articoli", "Codice").size(), 50);
    EXPECT_GT(requestsOf(u"GetRecordset"_s), 0) << "a new link reads the shop again";
}

// Previews only: the preview goes into both pictures and the main file is
// left alone.
TEST_P(WebPublishing, PreviewsOnlyPutThePreviewInBothPictures)
{
    localArticle(u"B1"_s, vasi, 5, 1);
    const QString main = picture("B1", "File", Qt::red), preview = picture("B1", "FileAnteprima", Qt::green);
    showArticles({u"B1"_s});
    prompts->answerMsgBox(ui::vbYes);   // continue
    prompts->answerMsgBox(ui::vbNo);    // the new operator: not now
    prompts->answerMsgBox(ui::vbYes);   // previews only

    commands().mnuWebPub_Articoli_Click();

    EXPECT_EQ(said().last(), u"OPERAZIONE COMPLETATA."_s);
    auto web = webRows("Articoli", u"Codice='B1'"_s);
    ASSERT_FALSE(web->DataEmpty());
    EXPECT_EQ(webPicture(*web, "Immagine"), bytesOf(preview));
    EXPECT_EQ(webPicture(*web, "ImmagineAnteprima"), bytesOf(preview));
    for (const QByteArray &bytes : webFiles()) EXPECT_NE(bytes, bytesOf(main)) << "the main picture is not sent";
}

// Off the articles' section nothing counts as selected: the user is told,
// the view turns to the articles, and the shop is not asked anything.
TEST_P(WebPublishing, WithoutSelectedArticlesTheViewTurnsToThemAndNothingIsSent)
{
    window->key = u"Clienti"_s;
    window->showRows(rows(u"Clienti"_s));
    server->clearReceived();

    commands().mnuWebPub_Articoli_Click();

    EXPECT_EQ(said(), QStringList{u"Devi selezionare gli articoli da pubblicare...\r\rN.B.: per effettuare selezioni "
                                  u"multiple cliccare sul bordo tenendo premuti i tasti CTRL (per elementi sparsi) "
                                  u"oppure SHIFT (da elemento a elemento)"_s});
    EXPECT_EQ(window->selections, QStringList{u"Articoli"_s});
    EXPECT_EQ(window->rebuilds, QStringList{u"|refresh"_s});
    EXPECT_TRUE(server->received().isEmpty());
}

// The address: none set sends nothing; one that does not answer offers the
// retry and then is the error box; the shop's component missing is its own
// box. The message window never stays open, nothing is written.
TEST_P(WebPublishing, NoAddressAnAddressThatDoesNotAnswerAndNoComponentEndTheCommand)
{
    localArticle(u"B1"_s, vasi, 5, 1);
    const struct {
        const char *name;
        QString address;
        bool component;
        QStringList told;   // after the question that starts the command, each box's beginning or end
    } cases[] = {
        {"no address", u"  "_s, true,
         {u"Indirizzo del servizio di pubblicazione dati su Web non impostato.\r\rIndicarlo in \"Pubblicazione Dati "
          u"(Web)...\" del menu Configura."_s}},
        {"an address nobody answers", u"http://127.0.0.1:1/dati"_s, true,
         {u"Errore di lettura dati, Riprovare ?"_s, u"Visualizzare dettagli ?"_s}},
        {"the component not installed", server->url(), false,
         {u"Errore di accesso agli oggetti Business Class per l'applicazione Rundell\r\r("_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showArticles({u"B1"_s});
        options().WebServiceURL = c.address;
        if (!c.component) com::unregisterFactory(QString::fromLatin1(quorvik::web::kWebShopProgID));
        prompts->clear();
        server->clearReceived();
        commands().mnuWebPub_Articoli_Click();
        quorvik::web::registerWebShopDatabase();
        ASSERT_EQ(said().size(), c.told.size() + 1) << said().join(u'|').toStdString();
        for (qsizetype i = 0; i < c.told.size(); ++i) {
            const QString box = said()[i + 1];
            EXPECT_TRUE(box.startsWith(c.told[i]) || box.endsWith(c.told[i])) << box.toStdString();
        }
        EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
        EXPECT_TRUE(server->received().isEmpty());
    }
    EXPECT_TRUE(webTexts("Articoli", "Codice").isEmpty());
}

// In the middle of a run of 30 articles, once three went: the user stops it
// (Esc on the message window, confirmed), or the server ends as a crash
// would. The run ends before the next article, reported as interrupted or
// by the error box, the message window closed, and what was written before
// stays on the web.
TEST_P(WebPublishing, AStopOrAServerThatGoesAwayEndsTheRunKeepingWhatWasWritten)
{
    QStringList codes;
    for (int n = 1; n <= 30; ++n) {
        codes << u"C%1"_s.arg(n, 2, 10, QLatin1Char('0'));
        localArticle(codes.last(), pentole, 1, 1);
    }
    const struct {
        const char *name;
        std::function<void()> act;
        QString lastBox;
        bool exact;
    } cases[] = {
        {"stopped", [] { QTest::keyClick(&kforms::frmMessage::Default(), Qt::Key_Escape); }, u"OPERAZIONE INTERROTTA."_s,
         true},
        {"the server gone", [this] { server->kill(); }, u"Visualizzare dettagli ?"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        webRows("Articoli")->DeleteSelectedRows();
        prompts->clear();
        server->clearReceived();
        showArticles(codes);
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            int written = 0;
            for (const auto &r : server->received())
                if (r.page.compare(u"SetRecordset"_s, Qt::CaseInsensitive) == 0 && r.body.contains(u"Articoli"_s))
                    ++written;
            if (written >= 3) {
                watch.stop();
                c.act();
            }
        });
        watch.start();

        commands().mnuWebPub_Articoli_Click();

        watch.stop();
        ASSERT_GE(said().size(), 3);
        if (c.exact) {
            EXPECT_EQ(said().last(), c.lastBox);
            EXPECT_TRUE(said().contains(u"Confermi l'interruzione ?"_s));
        } else {
            EXPECT_TRUE(said().last().endsWith(c.lastBox)) << said().last().toStdString();
        }
        EXPECT_FALSE(said().contains(u"OPERAZIONE COMPLETATA."_s));
        EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
        const QStringList kept = webTexts("Articoli", "Codice");
        EXPECT_GE(kept.size(), 2);
        EXPECT_LT(kept.size(), 30);
        EXPECT_EQ(kept, codes.mid(0, kept.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WebPublishing, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
