// The service control object as scripts use it, on a real browser: the
// flags the page's events set, the run's variables, the element found by
// its text, the search criteria kept between calls and handed back, the
// transfer control, and downloads with and without it.

#include "OnLineServiceFixture.h"

#include "quorvik/services/web/clsServiceControl.h"

#include "datasource/clsSearch.h"

#include "com/ComError.h"
#include "net/InetControl.h"
#include "script/ScriptControl.h"
#include "testing/HttpTestServer.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using quorvik::web::clsServiceControl;

// Every test gets a real browser and a control listening to it. Tests call the control directly
// from C++ or through script statements, and compare what both sides see. The control is held by
// shared pointer because the script engines take it as one of their objects.
class ServiceControl : public qvtest::OnLineServices {
protected:
    void SetUp() override
    {
        OnLineServices::SetUp();
        view = std::make_unique<quorvik::WebPageBrowser>();
        control = std::make_shared<clsServiceControl>();
        // This link brings the browser's events to the control's flags, and the control's status
        // text to the browser's Tag.
        control->setMonitorWebBrowser(view->control());
    }
    void TearDown() override
    {
        // The control goes first, while the browser it was given to monitor still exists.
        control.reset();
        view.reset();
        // The editor belongs to the class, not to one control, and the tests install lambdas that
        // capture their own locals by reference. Left in place, it would outlast those locals and
        // reach the next test.
        clsServiceControl::setSearchEditor({});
        OnLineServices::TearDown();
    }
    void load(const QString &path)
    {
        view->control()->navigate(pages.url(path));
        // Loading goes on in the event loop, so the wait has to keep it running, for ten seconds
        // at most. The ASSERT leaves only this helper: after a timeout the test is marked failed,
        // but the caller still goes on to its next line.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->loading(); }, 10000));
    }
    /// A script's statements run with objControl and objWebPage.
    com::Variant eval(const QString &expression)
    {
        // The engine is new at each call, so script variables do not pass from one eval to the
        // next; only what the control and the page hold does. Tests that need a script variable
        // later keep an engine of their own.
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
    // The event is handed over by name and no page is really left. Downloaded is already False by
    // now, so only the two flags still True can show the clearing.
    control->onBrowserEvent(u"BeforeNavigate2"_s);
    EXPECT_FALSE(control->PageCompleted());
    EXPECT_FALSE(control->PageError());
    control->setPageError(true);
    // PageCompleted is False since the event before, so this one must leave the error just set.
    control->onBrowserEvent(u"DownloadBegin"_s);
    EXPECT_TRUE(control->PageError());

    // A real load brings PageCompleted back from False, which the events given by hand had left
    // behind.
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

// Vars, Nums and Strs read the same entries as they are, as a number and as text, and names
// differing only in case are one entry.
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
        // Both sides are compared as text, so one loop serves a Boolean, a number and a string;
        // the exact numeric type is not checked.
        EXPECT_EQ(eval(QString::fromLatin1(c.expression)).toString(), c.expected.toString());
    }
    script::ScriptControl engine;
    engine.addObject(u"objControl"_s, control);
    // Three assignments make two entries, since "k" and "K" are the same name. The "x" written
    // through Nums is kept as text, not turned into a number, and Strs gives it back below.
    engine.executeStatement(u"objControl.Vars(\"k\") = 5 : objControl.Strs(\"K\") = 5 : objControl.Nums(\"j\") = \"x\""_s);
    EXPECT_EQ(engine.eval(u"objControl.Vars(\"k\")"_s).toLong(), 5);
    EXPECT_EQ(engine.eval(u"objControl.Nums(\"k\") + 1"_s).toLong(), 6);
    EXPECT_EQ(engine.eval(u"objControl.Strs(\"k\")"_s).toString(), u"5"_s);
    EXPECT_EQ(engine.eval(u"objControl.Strs(\"j\")"_s).toString(), u"x"_s);
    EXPECT_EQ(control->VarsCount(), 2);
    engine.executeStatement(u"objControl.ResetVars"_s);
    EXPECT_EQ(control->VarsCount(), 0);
    // The control answers True to the same two-argument Progress call that a script's own progress
    // object receives during a download.
    EXPECT_TRUE(engine.eval(u"objControl.Progress(1, 2)"_s).toBool());
}

// The text is in two tables: the element found lies in the first, the
// innermost that holds it.
TEST_P(ServiceControl, AnElementIsFoundByItsTextInTheFirstPlaceThatHoldsIt)
{
    pages.page(u"/t"_s, u"<html><body><table id='uno'><tr><td id='a'>Prezzo: <b id='p1'>12,50</b></td></tr></table>"
                        u"<table id='due'><tr><td id='b'>Prezzo: <b id='p2'>9,00</b></td></tr></table></body></html>"_s);
    load(u"/t"_s);
    // The word is in both tables, and also in the row, table and body around each cell. The first
    // cell wins because its bold child holds only the price; asked for "12,50", the search goes
    // one level deeper, to that child.
    const com::DispatchPtr found = control->FindElementByText(u"Prezzo"_s);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(com::getProperty(found, u"id"_s).toString(), u"a"_s);
    EXPECT_EQ(eval(u"objControl.FindElementByText(\"12,50\").ID"_s).toString(), u"p1"_s);
    EXPECT_EQ(eval(u"objControl.FindElementByText(\"9,00\").id"_s).toString(), u"p2"_s);
    EXPECT_TRUE(eval(u"objControl.FindElementByText(\"assente\") Is Nothing"_s).toBool());
    // The element reached by its position in the document, as the viewer writes it.
    const int32_t position = eval(u"objControl.FindElementByText(\"9,00\").sourceIndex"_s).toLong();
    // The index was read by another engine, but it still holds because the page is not loaded
    // again in between.
    EXPECT_EQ(eval(u"objWebPage.Document.all("_s + QString::number(position) + u").innerText"_s).toString(), u"9,00"_s);
}

TEST_P(ServiceControl, SearchCriteriaAreKeptForTheSameTable)
{
    std::vector<std::shared_ptr<clsSearch>> edited;
    QStringList fields;
    // This stands in for the search window: it receives the criteria to edit and returns whether
    // they were confirmed. It adds a criterion only to an empty search, so a count of 1 after two
    // calls goes with the same object coming back. The size is read after the push, so the third
    // call is the one cancelled.
    clsServiceControl::setSearchEditor([&](std::shared_ptr<clsSearch> &search, const QString &only) {
        edited.push_back(search);
        fields << only;
        if (search->Count() == 0) search->Add(u"Codice"_s, com::Variant(u"C01"_s));
        return edited.size() != 3;
    });
    auto first = control->GetSearchParams(u"Clienti"_s, u"Codice"_s);
    ASSERT_NE(first, nullptr);
    // The table's name is matched without regard to case, so this call reopens the first criteria.
    auto second = control->GetSearchParams(u"CLIENTI"_s, u"Codice"_s);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->Count(), 1);
    // Another table starts anew; cancelled, nothing comes back but it is kept.
    EXPECT_EQ(control->GetSearchParams(u"Articoli"_s, QString()), nullptr);
    // The checks below index the third entry, so the test must stop here if the editor was not
    // called three times.
    ASSERT_EQ(edited.size(), 3u);
    EXPECT_NE(edited[2], first);
    EXPECT_EQ(control->search(), edited[2]);
    EXPECT_EQ(fields, (QStringList{u"Codice"_s, u"Codice"_s, QString()}));
}

// The criteria a script was given go back to the control by name, and so
// does the transfer control, which the script may read, set and take away.
TEST_P(ServiceControl, AScriptHandsBackTheSearchAndTheTransferControlByName)
{
    std::vector<std::shared_ptr<clsSearch>> edited;
    clsServiceControl::setSearchEditor([&](std::shared_ptr<clsSearch> &search, const QString &) {
        edited.push_back(search);
        if (search->Count() == 0) search->Add(u"Codice"_s, com::Variant(u"C01"_s));
        return true;
    });
    net::InetControl inet;
    inet.setRequestTimeout(60);
    control->setInet(&inet);

    script::ScriptControl engine;
    engine.addObject(u"objControl"_s, control);
    // Setting Nothing empties the control's place for the criteria, while the script's variable s
    // still refers to them.
    engine.executeStatement(u"Set s = objControl.GetSearchParams(\"Clienti\", \"\") : objControl.SetSearchParam Nothing"_s);
    EXPECT_EQ(control->search(), nullptr);
    engine.executeStatement(u"objControl.SetSearchParam s : Set again = objControl.GetSearchParams(\"Clienti\", \"\")"_s);
    ASSERT_EQ(edited.size(), 2u);
    // Identity is what counts here: a new search would also end with one criterion, as the editor
    // fills any empty one.
    EXPECT_EQ(edited[1], edited[0]) << "the criteria handed back are the ones asked again";
    EXPECT_EQ(engine.eval(u"again.Count"_s).toLong(), 1);

    EXPECT_EQ(engine.eval(u"objControl.Inet.RequestTimeout"_s).toLong(), 60);
    // The new timeout must land on the C++ object itself. The script's kept variable holds the
    // reference while the control lets go of it, so that it can be set again below.
    engine.executeStatement(u"objControl.Inet.RequestTimeout = 7 : Set kept = objControl.Inet : Set objControl.Inet = Nothing"_s);
    EXPECT_EQ(inet.RequestTimeout(), 7);
    EXPECT_EQ(control->Inet(), nullptr);
    EXPECT_TRUE(engine.eval(u"objControl.Inet Is Nothing"_s).toBool());
    engine.executeStatement(u"Set objControl.Inet = kept"_s);
    EXPECT_EQ(control->Inet(), &inet);
    // Both statements pass a real object of the wrong kind, which must raise an error, unlike
    // Nothing, which is accepted.
    for (const char *wrong : {"objControl.SetSearchParam objControl", "Set objControl.Inet = objControl"}) {
        SCOPED_TRACE(wrong);
        EXPECT_THROW(engine.executeStatement(QString::fromLatin1(wrong)), com::ComError);
    }
}

// A file of 40000 bytes comes in pieces of 16384: the script's progress
// object hears each with the whole size, and its False stops the download,
// which the script reads as the text FileDownload gives back.
TEST_P(ServiceControl, ADownloadTellsTheScriptsProgressObjectWhichMayStopIt)
{
    const QByteArray file(40000, 'x');
    quorvik::testing::HttpTestServer server([&](const quorvik::testing::HttpTestServer::Request &) {
        return quorvik::testing::HttpTestServer::Reply::text(file, "application/octet-stream");
    });
    QTemporaryDir dir;
    net::InetControl inet;
    control->setInet(&inet);
    script::ScriptControl engine;
    engine.addObject(u"objControl"_s, control);
    // Progress returns True to go on. With FermaA at 0 it never stops; otherwise it stops once the
    // bytes received reach FermaA. Scarica joins the outcome, the number of calls, the last bytes
    // and the last total with bars, so one string carries them all back to C++.
    engine.addCode(u"Class Avanzamento\n"
                   u"  Public Volte, Ricevuti, Totale, FermaA\n"
                   u"  Public Function Progress(n, t)\n"
                   u"    Volte = Volte + 1 : Ricevuti = n : Totale = t\n"
                   u"    Progress = (FermaA = 0 Or n < FermaA)\n"
                   u"  End Function\n"
                   u"End Class\n"
                   u"Function Scarica(fermaA, destinazione)\n"
                   u"  Set a = New Avanzamento : a.Volte = 0 : a.FermaA = fermaA\n"
                   u"  esito = objControl.FileDownload(\""_s + server.url() + u"\", \"file.bin\", destinazione, a)\n"
                   u"  Scarica = esito & \"|\" & a.Volte & \"|\" & a.Ricevuti & \"|\" & a.Totale\n"
                   u"End Function\n"_s);
    const auto download = [&](int stopAt, const QString &name) {
        std::vector<com::Variant> args{com::Variant(int32_t(stopAt)), com::Variant(dir.filePath(name))};
        // The split keeps empty parts, so a download that succeeds with an empty outcome still
        // gives four fields.
        return engine.run(u"Scarica"_s, args).toString().split(u'|');
    };

    const QStringList whole = download(0, u"intero.bin"_s);
    ASSERT_EQ(whole.size(), 4);
    EXPECT_EQ(whole[0], QString()) << whole[0].toStdString();
    // Two full pieces make 32768 bytes and the last 7232 complete the 40000, hence at least three
    // calls.
    EXPECT_GE(whole[1].toInt(), 3) << "16384, 32768 and 40000 bytes";
    EXPECT_EQ(whole[2], u"40000"_s);
    EXPECT_EQ(whole[3], u"40000"_s);
    QFile written(dir.filePath(u"intero.bin"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), file);

    // The first call has n = 16384, and 16384 < 16384 is False, so the download ends there. The
    // stop comes back as text in the first field and raises no error in the script.
    const QStringList stopped = download(16384, u"fermato.bin"_s);
    ASSERT_EQ(stopped.size(), 4);
    EXPECT_TRUE(stopped[0].contains(u"Operazione annullata"_s)) << stopped[0].toStdString();
    EXPECT_EQ(stopped[1], u"1"_s) << "nothing more is read once the object said stop";
    EXPECT_EQ(stopped[2], u"16384"_s);
}

// No transfer control is set here, so the call raises an error instead of returning a text. It
// also leaves out the progress object, which is optional.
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
