// The web shop's availability brought up to date: for the selected
// articles (one missing on the web copied there on request), or for every
// article of the shop (one gone locally disabled there on request); the
// articles left alone are counted in the closing note.

#include "WebShopFixture.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

using namespace Qt::StringLiterals;

class WebStock : public qvtest::WebShopTest {
protected:
    void SetUp() override
    {
        WebShopTest::SetUp();
        if (HasFatalFailure()) return;
        sector = localSector("Casa", "S1", "Pentole");
        webDepartment = webRows("Reparti", u"1=0"_s)->AddRow({{u"Descrizione"_s, u"Casa"_s}});
        webSector = webRows("Settori", u"1=0"_s)
                        ->AddRow({{u"Codice"_s, u"S1"_s}, {u"Descrizione"_s, u"Pentole"_s}, {u"Reparto"_s, webDepartment}});
        webRows("Operatori", u"1=0"_s)->AddRow({{u"Nome"_s, u"Amministratore"_s}});
    }
    /// Web articles "Web " + code of the sector, by code and stock, in order.
    void onTheWeb(std::initializer_list<std::pair<const char *, const char *>> articles)
    {
        for (const auto &[code, stock] : articles)
            webRows("Articoli", u"1=0"_s)
                ->AddRow({{u"Codice"_s, QString::fromUtf8(code)}, {u"Descrizione"_s, u"Web "_s + QString::fromUtf8(code)},
                          {u"Settore"_s, webSector}, {u"Disponibilità"_s, QString::fromUtf8(stock)},
                          {u"TipoAttivazione"_s, int32_t(0)}});
    }
    /// The articles' section showing none, so that nothing is selected;
    /// updating every article of the shop is then confirmed.
    void showNoArticles()
    {
        window->key = u"Articoli"_s;
        window->showRows(table(u"Articoli"_s)->GetDataSource(cn, oqoComplete, false, u"1=0"_s));
        prompts->answerMsgBox(ui::vbYes);   // update them all
        prompts->answerMsgBox(ui::vbYes);   // continue
    }
    static QString scope(const QString &line)
    {
        return u"< INFORMAZIONI >\r\r"_s + line
               + u"\r\rNOTA: Durante questa operazione è necessaria una connessione ad Internet.\r\rCONTINUARE ?"_s;
    }
    QString missing(const char *where, const char *code, const QString &description, const char *offer) const
    {
        return u"L'articolo non è presente nell'archivio "_s + QString::fromUtf8(where) + u": \r\r["_s
               + QString::fromUtf8(code) + u"]\r"_s + description + u"\r\r"_s + QString::fromUtf8(offer)
               + u"\r\r(No per ignorare, Annulla per interrompere)"_s;
    }

    com::Variant sector, webDepartment, webSector;
};

// D1 is on the web, D2 is not and is copied, D3 is not and is left out.
TEST_P(WebStock, SelectedArticlesUpdateTheWebAndOneMissingThereIsCopiedOnRequest)
{
    onTheWeb({{"D1", "1"}});
    localArticle(u"D1"_s, sector, 10, 7);
    localArticle(u"D2"_s, sector, 20, 12);
    localArticle(u"D3"_s, sector, 30, 3);
    picture("D2", "File", Qt::red);
    picture("D2", "FileAnteprima", Qt::blue);
    showArticles({u"D1"_s, u"D2"_s, u"D3"_s});
    prompts->answerMsgBox(ui::vbYes);   // continue
    prompts->answerMsgBox(ui::vbYes);   // D2: copy it
    prompts->answerMsgBox(ui::vbNo);    // D3: leave it

    commands().mnuWebPub_Giacenze_Click();

    EXPECT_EQ(said(), (QStringList{scope(u"Verranno aggiornate le giacenze dei 3 "_s
                                         + table(u"Articoli"_s)->PresentationName(false) + u" selezionati..."_s),
                                   missing("remoto", "D2", u"Articolo D2"_s, "Vuoi copiarlo su Web ?"),
                                   missing("remoto", "D3", u"Articolo D3"_s, "Vuoi copiarlo su Web ?"),
                                   u"OPERAZIONE COMPLETATA.\r\rNOTA: 1 Articoli non sono stati aggiornati..."_s}));
    EXPECT_EQ(webTexts("Articoli", "Codice"), (QStringList{u"D1"_s, u"D2"_s}));
    EXPECT_EQ(webTexts("Articoli", "Disponibilità"), (QStringList{u"7"_s, u"12"_s}));
    EXPECT_EQ(webTexts("Articoli", "Descrizione"), (QStringList{u"Web D1"_s, u"Articolo D2"_s}))
        << "an article found keeps its web values but the stock";
    // D2 at 20.00 + 22 %, with both its pictures.
    auto copied = webRows("Articoli", u"Codice='D2'"_s);
    EXPECT_EQ(copied->FormattedColValue(u"PrezzoVendita"_s), u"24,40"_s);
    EXPECT_EQ(copied->ColValueStr(u"Settore"_s), u"Pentole"_s);
    EXPECT_FALSE(copied->ColValueStr(u"Immagine"_s).isEmpty());
    EXPECT_FALSE(copied->ColValueStr(u"ImmagineAnteprima"_s).isEmpty());
    EXPECT_EQ(webTexts("Settori", "Codice"), QStringList{u"S1"_s}) << "the sector on the web is reused";
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
}

// Every article of the shop, in the shop's order: W2 and W3 are not known
// locally, W1 is; W2 is disabled on the web, W3 left alone.
TEST_P(WebStock, EveryWebArticleIsUpdatedAndOneGoneLocallyIsDisabledOnRequest)
{
    onTheWeb({{"W2", "5"}, {"W3", "6"}, {"W1", "1"}});
    localArticle(u"W1"_s, sector, 10, 9);
    showNoArticles();
    prompts->answerMsgBox(ui::vbYes);   // W2: disable it
    prompts->answerMsgBox(ui::vbNo);    // W3: leave it

    commands().mnuWebPub_Giacenze_Click();

    const QString name = table(u"Articoli"_s)->PresentationName(false);
    EXPECT_EQ(said(), (QStringList{u"Non sono stati selezionati articoli, vuoi aggiornarli tutti ?\r\rN.B.: per "
                                   u"effettuare selezioni multiple cliccare sul bordo tenendo premuti i tasti CTRL (per "
                                   u"elementi sparsi) oppure SHIFT (da elemento a elemento)"_s,
                                   scope(u"Verranno aggiornate le giacenze di tutti gli "_s + name + u"..."_s),
                                   missing("locale", "W2", u"Web W2"_s, "Vuoi disabilitarlo su Web ?"),
                                   missing("locale", "W3", u"Web W3"_s, "Vuoi disabilitarlo su Web ?"),
                                   u"OPERAZIONE COMPLETATA.\r\rNOTA: 2 Articoli non sono stati aggiornati..."_s}));
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"AGGIORNAMENTO GIACENZE SU WEB"_s);
    EXPECT_EQ(prompts->msgBoxes()[2].title, u"ATTENZIONE"_s);
    EXPECT_EQ(webTexts("Articoli", "Disponibilità"), (QStringList{u"5"_s, u"6"_s, u"9"_s}));
    EXPECT_EQ(webTexts("Articoli", "TipoAttivazione"), (QStringList{u"9"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(window->ds->ColValueStr(u"Codice"_s), u"W1"_s) << "the view holds the last article looked up";
}

// Cancel in a question ends the run, still completed with the count so far;
// declining to update every article connects nothing.
TEST_P(WebStock, CancelEndsTheRunAndDecliningAllSendsNothing)
{
    onTheWeb({{"W1", "1"}, {"W2", "5"}, {"W3", "6"}});
    localArticle(u"W3"_s, sector, 10, 4);
    showNoArticles();
    prompts->answerMsgBox(ui::vbNo);       // W1: leave it
    prompts->answerMsgBox(ui::vbCancel);   // W2: stop here

    commands().mnuWebPub_Giacenze_Click();

    EXPECT_EQ(said().size(), 5);
    EXPECT_EQ(said().last(), u"OPERAZIONE COMPLETATA.\r\rNOTA: 1 Articoli non sono stati aggiornati..."_s);
    EXPECT_EQ(webTexts("Articoli", "Disponibilità"), (QStringList{u"1"_s, u"5"_s, u"6"_s})) << "W3 was not reached";

    prompts->clear();
    server->clearReceived();
    prompts->answerMsgBox(ui::vbNo);   // not all of them
    commands().mnuWebPub_Giacenze_Click();
    EXPECT_EQ(said().size(), 1);
    EXPECT_TRUE(server->received().isEmpty());
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
}

// The program's boxes, recorded, with something done before the first is
// answered: what a person does to the window behind while the box waits.
class BeforeTheFirstBox final : public ui::Prompts {
public:
    BeforeTheFirstBox(std::shared_ptr<ui::RecordingPrompts> recorded, std::function<void()> act)
        : m_recorded(std::move(recorded)), m_act(std::move(act))
    {
    }
    ui::VbMsgBoxResult msgBox(const QString &prompt, int32_t style, const QString &title) override
    {
        if (auto act = std::exchange(m_act, nullptr)) act();
        return m_recorded->msgBox(prompt, style, title);
    }
    QString inputBox(const QString &prompt, const QString &title, const QString &text, double x, double y) override
    {
        return m_recorded->inputBox(prompt, title, text, x, y);
    }
    ui::FileDialogResult fileDialog(const ui::FileDialogRequest &request) override
    {
        return m_recorded->fileDialog(request);
    }

private:
    std::shared_ptr<ui::RecordingPrompts> m_recorded;
    std::function<void()> m_act;
};

// The selection made smaller after it was counted (a row clicked off while
// the question waited): the articles still selected are updated, the one
// counted in its place is an error in the common box, and the run ends
// there with its message window closed.
TEST_P(WebStock, ASelectionThatShrankAfterItsCountEndsInTheErrorBox)
{
    onTheWeb({{"D1", "1"}, {"D2", "2"}});
    localArticle(u"D1"_s, sector, 10, 7);
    localArticle(u"D2"_s, sector, 20, 12);
    showArticles({u"D1"_s, u"D2"_s});
    prompts->answerMsgBox(ui::vbYes);   // continue
    ui::setPrompts(std::make_shared<BeforeTheFirstBox>(prompts, [this] {
        auto &selection = window->grid->selBookmarks();
        selection.assign({selection.items().front()});
    }));

    commands().mnuWebPub_Giacenze_Click();
    ui::setPrompts(prompts);

    ASSERT_EQ(said().size(), 2) << said().join(u'|').toStdString();
    EXPECT_TRUE(said()[1].contains(u"Indice non incluso nell'intervallo"_s)) << said()[1].toStdString();
    EXPECT_EQ(webTexts("Articoli", "Disponibilità"), (QStringList{u"7"_s, u"2"_s}));
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
}

// A failure that is not one of the program's errors (the standard
// library's, a link's) ends in the same box, the message window closed.
TEST_P(WebStock, AFailureOutsideTheProgramsErrorsEndsInTheErrorBox)
{
    commands().runWebCommand(u"Accesso ai dati remoti..."_s, [](std::shared_ptr<clsDataLink> &) {
        throw std::out_of_range("indice del vettore fuori intervallo");
    });

    ASSERT_EQ(said().size(), 1) << said().join(u'|').toStdString();
    // The runtime's own text names nothing the user knows: it goes to the log.
    EXPECT_TRUE(said()[0].contains(u"Errore interno"_s)) << said()[0].toStdString();
    EXPECT_FALSE(said()[0].contains(u"indice del vettore fuori intervallo"_s)) << said()[0].toStdString();
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, WebStock, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
