// The service control object as scripts use it, on a real browser: the
// flags the page's events set, the run's variables, the element found by
// its text, the search criteria kept between calls, and a download without
// a transfer control.

#include "OnLineServiceFixture.h"

#include "quorvik/services/web/clsServiceControl.h"

#include "datasource/clsSearch.h"

#include "com/ComError.h"
#include "script/ScriptControl.h"

namespace {

using namespace Qt::StringLiterals;
using quorvik::web::clsServiceControl;

class ServiceControl : public qvtest::OnLineServices {
protected:
    void SetUp() override
    {
        OnLineServices::SetUp();
        view = std::make_unique<quorvik::WebPageBrowser>();
        control = std::make_shared<clsServiceControl>();
        control->setMonitorWebBrowser(view->control());
    }
    void TearDown() override
    {
        control.reset();
        view.reset();
        clsServiceControl::setSearchEditor({});
        OnLineServices::TearDown();
    }
    void load(const QString &path)
    {
        view->control()->navigate(pages.url(path));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->loading(); }, 10000));
    }
    /// A script's statements run with objControl and objWebPage.
    com::Variant eval(const QString &expression)
    {
        script::ScriptControl engine;
        engine.addObject(u"objControl"_s, control);
        engine.addObject(u"objWebPage"_s, view->control());
        return engine.eval(expression);
    }

    std::unique_ptr<quorvik::WebPageBrowser> view;
    std::shared_ptr<clsServiceControl> control;
};

TEST_P(ServiceControl, ThePageEventsSetAndClearThePageFlags)
{
    pages.page(u"/a"_s, u"<html><body>a</body></html>"_s);
    pages.page(u"/b"_s, u"<html><body>b</body></html>"_s);
    load(u"/a"_s);
    EXPECT_TRUE(control->PageCompleted());
    EXPECT_TRUE(control->Downloaded());
    EXPECT_FALSE(control->PageInProgress());

    // Cleared by hand, Downloaded goes too; set again, it stays as it is.
    control->setPageCompleted(false);
    EXPECT_FALSE(control->Downloaded());
    control->setPageCompleted(true);
    EXPECT_FALSE(control->Downloaded());

    // A navigation while the page is complete clears the three; one while it
    // is not changes nothing.
    control->setPageError(true);
    control->onBrowserEvent(u"BeforeNavigate2"_s);
    EXPECT_FALSE(control->PageCompleted());
    EXPECT_FALSE(control->PageError());
    control->setPageError(true);
    control->onBrowserEvent(u"DownloadBegin"_s);
    EXPECT_TRUE(control->PageError());

    load(u"/b"_s);
    EXPECT_TRUE(control->PageCompleted());
    EXPECT_EQ(eval(u"objWebPage.LocationURL"_s).toString(), pages.url(u"/b"_s));
    EXPECT_EQ(eval(u"objWebPage.ReadyState"_s).toLong(), 4);
    EXPECT_FALSE(eval(u"objWebPage.Busy"_s).toBool());

    // The status text is the browser's Tag.
    control->setRepeatInfo(u"riga 3"_s);
    EXPECT_EQ(view->tag(), u"riga 3"_s);
    EXPECT_EQ(eval(u"objWebPage.Tag"_s).toString(), u"riga 3"_s);
}

TEST_P(ServiceControl, VariablesAreOneCollectionReadThreeWays)
{
    const struct {
        const char *expression;
        com::Variant expected;
    } before[] = {
        {"IsEmpty(objControl.Vars(\"k\"))", com::Variant(true)},
        {"objControl.Nums(\"k\")", com::Variant(int16_t(0))},
        {"objControl.Strs(\"k\")", com::Variant(QString())},
    };
    for (const auto &c : before) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(QString::fromLatin1(c.expression)).toString(), c.expected.toString());
    }
    script::ScriptControl engine;
    engine.addObject(u"objControl"_s, control);
    engine.executeStatement(u"objControl.Vars(\"k\") = 5 : objControl.Strs(\"K\") = 5 : objControl.Nums(\"j\") = \"x\""_s);
    EXPECT_EQ(engine.eval(u"objControl.Vars(\"k\")"_s).toLong(), 5);
    EXPECT_EQ(engine.eval(u"objControl.Nums(\"k\") + 1"_s).toLong(), 6);
    EXPECT_EQ(engine.eval(u"objControl.Strs(\"k\")"_s).toString(), u"5"_s);
    EXPECT_EQ(engine.eval(u"objControl.Strs(\"j\")"_s).toString(), u"x"_s);
    EXPECT_EQ(control->VarsCount(), 2);
    engine.executeStatement(u"objControl.ResetVars"_s);
    EXPECT_EQ(control->VarsCount(), 0);
    EXPECT_TRUE(engine.eval(u"objControl.Progress(1, 2)"_s).toBool());
}

// The text is in two tables: the element found lies in the first, the
// innermost that holds it.
TEST_P(ServiceControl, AnElementIsFoundByItsTextInTheFirstPlaceThatHoldsIt)
{
    pages.page(u"/t"_s, u"<html><body><table id='uno'><tr><td id='a'>Prezzo: <b id='p1'>12,50</b></td></tr></table>"
                        u"<table id='due'><tr><td id='b'>Prezzo: <b id='p2'>9,00</b></td></tr></table></body></html>"_s);
    load(u"/t"_s);
    const com::DispatchPtr found = control->FindElementByText(u"Prezzo"_s);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(com::getProperty(found, u"id"_s).toString(), u"a"_s);
    EXPECT_EQ(eval(u"objControl.FindElementByText(\"12,50\").ID"_s).toString(), u"p1"_s);
    EXPECT_EQ(eval(u"objControl.FindElementByText(\"9,00\").id"_s).toString(), u"p2"_s);
    EXPECT_TRUE(eval(u"objControl.FindElementByText(\"assente\") Is Nothing"_s).toBool());
    // The element reached by its position in the document, as the viewer writes it.
    const int32_t position = eval(u"objControl.FindElementByText(\"9,00\").sourceIndex"_s).toLong();
    EXPECT_EQ(eval(u"objWebPage.Document.all("_s + QString::number(position) + u").innerText"_s).toString(), u"9,00"_s);
}

TEST_P(ServiceControl, SearchCriteriaAreKeptForTheSameTable)
{
    std::vector<std::shared_ptr<clsSearch>> edited;
    QStringList fields;
    clsServiceControl::setSearchEditor([&](std::shared_ptr<clsSearch> &search, const QString &only) {
        edited.push_back(search);
        fields << only;
        if (search->Count() == 0) search->Add(u"Codice"_s, com::Variant(u"C01"_s));
        return edited.size() != 3;
    });
    auto first = control->GetSearchParams(u"Clienti"_s, u"Codice"_s);
    ASSERT_NE(first, nullptr);
    auto second = control->GetSearchParams(u"CLIENTI"_s, u"Codice"_s);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->Count(), 1);
    // Another table starts anew; cancelled, nothing comes back but it is kept.
    EXPECT_EQ(control->GetSearchParams(u"Articoli"_s, QString()), nullptr);
    ASSERT_EQ(edited.size(), 3u);
    EXPECT_NE(edited[2], first);
    EXPECT_EQ(control->search(), edited[2]);
    EXPECT_EQ(fields, (QStringList{u"Codice"_s, u"Codice"_s, QString()}));
}

TEST_P(ServiceControl, ADownloadWithoutATransferControlIsNotSupported)
{
    try {
        eval(u"objControl.FileDownload(\"http://127.0.0.1/\", \"a.txt\", \"a.txt\")"_s);
        ADD_FAILURE() << "no error";
    } catch (const com::ComError &e) {
        EXPECT_TRUE(e.description().contains(u"Funzione non supportata: oggetto Inet non configurato"_s))
            << e.description().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceControl, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
