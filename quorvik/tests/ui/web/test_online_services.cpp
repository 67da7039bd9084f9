// On-line services run on pages served on loopback, in the viewer's real
// browser: a service per customer that fills a form, sends it and writes the
// answer into the row; the choice of the rows (all, a grid's selected
// bookmarks, a list of OIDs); the ends of a run (the script's, a page that
// stays in progress, nothing left to wait for) and the script's failures.

#include "OnLineServiceFixture.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "vy_command/ctlVyCommand.h"

#include "com/Dispatchable.h"
#include "ui/data/DataGrid.h"

#include <QElapsedTimer>

#include <ctime>

namespace {

using namespace Qt::StringLiterals;
using qvtest::OnLineServices;

// The processor time the calling thread has used.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A form asking for a code, and the answer the site gives for it.
void serveLookup(qvtest::PageServer &pages)
{
    pages.page(u"/form"_s, u"<html><body><form action='/answer' method='get'>"
                           u"<input name='q'><input type='submit' value='Cerca'></form></body></html>"_s);
    pages.page(u"/answer"_s, [](const QUrlQuery &query) {
        return u"<html><body><p id='answer'>RISPOSTA-"_s + query.queryItemValue(u"q"_s) + u"</p></body></html>"_s;
    });
}

// Per customer: the form filled with its code and sent, the answer read
// into its notes, then the next customer.
const char16_t kLookupScript[] = uR"VB(
Function ProcessPage(objControl, objWebPage, objDS)
    ProcessPage = True
    If objControl.InitService Then
        objWebPage.Navigate "{site}/form"
        Exit Function
    End If
    If objControl.Strs("step") = "sent" Then
        objDS.ColValue("Note") = objWebPage.Document.all("answer").innerText
        objDS.UpdateRow
        objControl.Nums("done") = objControl.Nums("done") + 1
        objControl.Vars("step") = "read"
        objControl.NextElement = True
        objWebPage.Navigate "{site}/form"
    Else
        objWebPage.Document.all("q").value = objDS.ColValue("Codice")
        objWebPage.Document.forms(0).submit
        objControl.Vars("step") = "sent"
    End If
End Function
)VB";

TEST_P(OnLineServices, APerCustomerServiceSendsAFormForEachRowAndWritesTheAnswer)
{
    addCustomers(20);
    serveLookup(pages);
    addService(u"Clienti"_s, u"Verifica codici"_s, onSite(QString::fromUtf16(kLookupScript)), true);
    auto customers = rows(u"Clienti"_s, u"Codice LIKE 'C%'"_s, u"Codice"_s);

    QString service;
    EXPECT_TRUE(run(*customers, service));

    EXPECT_EQ(service, u"Verifica codici"_s);
    EXPECT_EQ(boxes.prompts, QStringList());
    QStringList expected;
    for (int i = 1; i <= 20; ++i) expected << u"RISPOSTA-C%1"_s.arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(texts(u"Clienti"_s, u"Note"_s, u"Codice"_s, u"Codice LIKE 'C%'"_s), expected);
    EXPECT_EQ(pages.asked().filter(u"/answer"_s).size(), 20);
    EXPECT_FALSE(quorvik::frmOnLineServiceViewer::Default().isLoaded()) << "the run closes the viewer it loaded";
}

// The services of the table come first; a table without any takes its
// parent's (customers are subjects); none anywhere is said so.
TEST_P(OnLineServices, ServicesAreLookedUpOnTheTableThenUpItsParents)
{
    addCustomers(1);
    auto customers = rows(u"Clienti"_s);
    EXPECT_EQ(quorvik::modServiziInLinea::FindOnLineServices(*customers), nullptr);

    QString service;
    EXPECT_FALSE(run(*customers, service));
    EXPECT_EQ(boxes.prompts,
              QStringList{u"Servizio non trovato/i\r\rConfigurare almeno un Servizio per i dati <"_s
                          + table(u"Clienti"_s)->Description() + u">..."_s});

    addService(u"Soggetti"_s, u"Dei soggetti"_s, u"Function ProcessPage(a, b, c)\r\nEnd Function"_s, false);
    auto found = quorvik::modServiziInLinea::FindOnLineServices(*customers);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ColValueStr(u"NomeServizio"_s), u"Dei soggetti"_s);

    addService(u"Clienti"_s, u"Dei clienti"_s, u"Function ProcessPage(a, b, c)\r\nEnd Function"_s, false);
    found = quorvik::modServiziInLinea::FindOnLineServices(*customers);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ColValueStr(u"NomeServizio"_s), u"Dei clienti"_s);
    EXPECT_EQ(found->RowCount(true), 1);
}

// Visits each element once, keeping the codes it saw, and asks for the
// next one; no page is needed.
const char16_t kVisitScript[] = uR"VB(
Function ProcessPage(objControl, objWebPage, objDS)
    ProcessPage = True
    If objControl.InitService Then
        objControl.Repeat = True
        Exit Function
    End If
    objControl.Vars("seen") = objControl.Strs("seen") & objDS.ColValue("Codice") & ";"
    objDS.ColValue("Note") = objControl.Strs("seen")
    objDS.UpdateRow
    objControl.Repeat = True
    objControl.NextElement = True
End Function
)VB";

// A grid's selected rows: their bookmarks, from 0.
class SelBookmarks final : public com::Dispatchable<SelBookmarks> {
public:
    static const com::DispatchTable<SelBookmarks> &dispatchTable()
    {
        static const auto t = com::DispatchTable<SelBookmarks>(u"SelBookmarks"_s)
                                  .property(u"Count"_s, &SelBookmarks::count)
                                  .method(u"Item"_s, &SelBookmarks::item);
        return t;
    }
    int32_t count() { return int32_t(marks.size()); }
    com::Variant item(int32_t index) { return marks.at(index); }
    std::vector<com::Variant> marks;
};

// A collection of OIDs, counted from 1.
class OidCollection final : public com::Dispatchable<OidCollection> {
public:
    static const com::DispatchTable<OidCollection> &dispatchTable()
    {
        static const auto t = com::DispatchTable<OidCollection>(u"Collection"_s)
                                  .property(u"Count"_s, &OidCollection::count)
                                  .method(u"Item"_s, &OidCollection::item);
        return t;
    }
    int32_t count() { return int32_t(oids.size()); }
    com::Variant item(int32_t index) { return oids.at(index - 1); }
    std::vector<com::Variant> oids;
};

TEST_P(OnLineServices, ASelectionVisitsOnlyItsRowsInItsOrder)
{
    addCustomers(5);
    addService(u"Clienti"_s, u"Visita"_s, QString::fromUtf16(kVisitScript), true);
    const auto seen = [&] {
        QStringList notes = texts(u"Clienti"_s, u"Note"_s, u"Codice"_s, u"Codice LIKE 'C%'"_s);
        QString last;
        for (const QString &n : notes) last = n.size() > last.size() ? n : last;
        return last;
    };

    {
        auto customers = rows(u"Clienti"_s, u"Codice LIKE 'C%'"_s, u"Codice"_s);
        QString service;
        EXPECT_TRUE(run(*customers, service));
        EXPECT_EQ(seen(), u"C01;C02;C03;C04;C05;"_s);
    }
    // The fourth row, then the second: bookmarks of the data's recordset.
    {
        auto customers = rows(u"Clienti"_s, u"Codice LIKE 'C%'"_s, u"Codice"_s);
        auto selected = std::make_shared<SelBookmarks>();
        customers->RowFirst();
        customers->RowNext();
        const com::Variant second = customers->Bookmark();
        customers->RowNext();
        customers->RowNext();
        selected->marks = {customers->Bookmark(), second};
        QString service;
        EXPECT_TRUE(run(*customers, service, com::Variant(com::DispatchPtr(selected))));
        EXPECT_EQ(customers->ColValueStr(u"Codice"_s), u"C02"_s);
        EXPECT_EQ(customers->ColValueStr(u"Note"_s), u"C04;C02;"_s);
    }
    // OIDs: the fifth and the first.
    {
        auto customers = rows(u"Clienti"_s, u"Codice LIKE 'C%'"_s, u"Codice"_s);
        auto selected = std::make_shared<OidCollection>();
        customers->RowLast();
        const com::Variant fifth = customers->RowOID();
        customers->RowFirst();
        selected->oids = {fifth, customers->RowOID()};
        QString service;
        EXPECT_TRUE(run(*customers, service, com::Variant(com::DispatchPtr(selected))));
        EXPECT_EQ(customers->ColValueStr(u"Codice"_s), u"C01"_s);
        EXPECT_EQ(customers->ColValueStr(u"Note"_s), u"C05;C01;"_s);
    }
    EXPECT_EQ(boxes.prompts, QStringList());
}

// How runs end: each script and what the user is told.
TEST_P(OnLineServices, ARunEndsAsItsScriptAndItsPagesDecide)
{
    addCustomers(2);
    pages.page(u"/idle"_s, u"<html><body>pronto</body></html>"_s);
    // A page whose picture never arrives and that gives up its loading: it
    // stays in progress without the browser being busy.
    pages.page(u"/slow"_s, u"<html><body>attesa <img src='/never.gif'><script>document.addEventListener("
                           u"'DOMContentLoaded', function () { setTimeout(function () { window.stop(); }, 20); });"
                           u"</script></body></html>"_s);
    pages.stall(u"/never.gif"_s);
    const struct {
        const char *name;
        const char16_t *script;
        bool result;
        QStringList told;
        bool waitsIdle = false;
    } cases[] = {
        {"no value from ProcessPage stops after the initial call",
         u"Function ProcessPage(objControl, objWebPage, objDS)\r\nEnd Function", false, {}},
        {"the end asked during the initial call, with nothing navigated",
         u"Function ProcessPage(objControl, objWebPage, objDS)\r\n"
         u"  objControl.EndService = True\r\n  ProcessPage = True\r\nEnd Function",
         false, {}},
        {"a page read and then nothing asked",
         u"Function ProcessPage(objControl, objWebPage, objDS)\r\n  ProcessPage = True\r\n"
         u"  If objControl.InitService Then objWebPage.Navigate \"{site}/idle\" Else objControl.PageCompleted = False\r\n"
         u"End Function",
         false, {u"Il servizio non esegue ulteriori operazioni"_s}},
        {"the end asked on a page",
         u"Function ProcessPage(objControl, objWebPage, objDS)\r\n  ProcessPage = True\r\n"
         u"  If objControl.InitService Then objWebPage.Navigate \"{site}/idle\" Else objControl.EndService = True\r\n"
         u"End Function",
         true, {}},
        {"a page that stays in progress",
         u"Function ProcessPage(objControl, objWebPage, objDS)\r\n  ProcessPage = True\r\n"
         u"  If objControl.InitService Then objWebPage.Navigate \"{site}/slow\"\r\nEnd Function",
         false, {u"Il servizio non risponde (timeout dopo 4 tentativi di 1 sec.)"_s}, true},
        {"a script that does not compile",
         u"Function ProcessPage(objControl, objWebPage, objDS)\r\n  ProcessPage = (\r\nEnd Function", false,
         {u"Errore di inizializzazione del codice di elaborazione: \r\rPrevista espressione\r\rLinea VB: 2"_s}},
        {"a script that fails on a page",
         u"Function ProcessPage(objControl, objWebPage, objDS)\r\n  ProcessPage = True\r\n"
         u"  If objControl.InitService Then\r\n    objWebPage.Navigate \"{site}/idle\"\r\n  Else\r\n"
         u"    objWebPage.Document.all(\"missing\").value = 1\r\n  End If\r\nEnd Function",
         false,
         {u"Errore nel codice di elaborazione della pagina: \r\rNecessario oggetto: 'value'\r\rLinea VB: 6"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.prompts.clear();
        auto customers = rows(u"Clienti"_s, u"Codice LIKE 'C%'"_s, u"Codice"_s);
        QString service = u"prova"_s;
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = threadCpuSeconds();
        const bool result = quorvik::modServiziInLinea::RunOnLineService(
            nullptr, *customers, nullptr, service, onSite(QString::fromUtf16(c.script)), com::Variant(false), false,
            nullptr, com::Variant::missing(), nullptr, 1, 5);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(boxes.prompts, c.told);
        // Five seconds of waiting for the page: the run's thread sleeps
        // through most of them rather than asking the browser back to back.
        if (c.waitsIdle) EXPECT_LT(threadCpuSeconds() - cpuBefore, 0.5 * double(wall.elapsed()) / 1000);
    }
    // The page that stayed in progress was asked once and reloaded four times.
    EXPECT_EQ(pages.asked().filter(u"/slow"_s).size(), 5);
}

// Several services for the data: the user picks one from their list (the one
// chosen runs), or closes the list and the run ends with no message.
TEST_P(OnLineServices, SeveralServicesAreOfferedAndTheChosenOneRuns)
{
    addCustomers(1);
    pages.page(u"/idle"_s, u"<html><body>pronto</body></html>"_s);
    // On its page, the service writes its own word into the row and ends.
    const auto noting = [this](const char *text) {
        return onSite(u"Function ProcessPage(objControl, objWebPage, objDS)\r\n  ProcessPage = True\r\n"
                      u"  If objControl.InitService Then\r\n    objWebPage.Navigate \"{site}/idle\"\r\n  Else\r\n"
                      u"    objDS.ColValue(\"Note\") = \""_s
                      + QString::fromUtf8(text)
                      + u"\"\r\n    objDS.UpdateRow\r\n    objControl.EndService = True\r\n  End If\r\nEnd Function"_s);
    };
    addService(u"Clienti"_s, u"Primo"_s, noting("primo"), false);
    addService(u"Clienti"_s, u"Secondo"_s, noting("secondo"), false);
    const struct {
        const char *name;
        QString chosen;
        bool result;
        QString service, note;
    } cases[] = {
        {"the second chosen", u"Secondo"_s, true, u"Secondo"_s, u"secondo"_s},
        {"the list closed", QString(), false, QString(), u"secondo"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.prompts.clear();
        QStringList offered;
        kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &list) {
            ui::testing::settle();
            auto services = list.DataSource();
            com::Variant mark;
            for (bool more = services->RowFirst(); more; more = services->RowNext()) {
                offered << services->ColValueStr(u"NomeServizio"_s);
                if (services->ColValueStr(u"NomeServizio"_s) == c.chosen) mark = services->Recordset()->Bookmark();
            }
            if (mark.isEmpty()) {
                list.Unload();
                return;
            }
            list.findChild<ui::DataGrid *>(u"dgView"_s)->setBookmark(mark);
            list.findChild<vy::ctlVyCommand *>(u"cmdSelect"_s)->Click();
        });
        auto customers = rows(u"Clienti"_s, u"Codice LIKE 'C%'"_s, u"Codice"_s);
        QString service;
        EXPECT_EQ(run(*customers, service), c.result);
        EXPECT_EQ(offered, (QStringList{u"Primo"_s, u"Secondo"_s}));
        EXPECT_EQ(service, c.service);
        EXPECT_EQ(boxes.prompts, QStringList());
        EXPECT_EQ(texts(u"Clienti"_s, u"Note"_s, u"Codice"_s, u"Codice LIKE 'C%'"_s), QStringList{c.note});
    }
}

// A script may show the page to the user: with the end asked together the
// viewer is shown modal, with the page the script stands on, and the run
// then ends.
TEST_P(OnLineServices, AScriptShowsTheViewerWithItsPage)
{
    addCustomers(1);
    pages.page(u"/idle"_s, u"<html><body><p id='t'>pagina per l'utente</p></body></html>"_s);
    const QString script =
        onSite(u"Function ProcessPage(objControl, objWebPage, objDS)\r\n  ProcessPage = True\r\n"
               u"  If objControl.InitService Then\r\n    objWebPage.Navigate \"{site}/idle\"\r\n  Else\r\n"
               u"    objControl.EnableShowPage = True\r\n    objControl.EndService = True\r\n  End If\r\nEnd Function"_s);
    QString shownText;
    bool modal = false;
    kftest::whenShown<quorvik::frmOnLineServiceViewer>([&](quorvik::frmOnLineServiceViewer &viewer) {
        ui::testing::settle();
        modal = viewer.isModal() || viewer.windowModality() != Qt::NonModal;
        shownText = viewer.WebBrowser->evaluate(u"document.getElementById('t').innerText"_s).toString();
        viewer.Unload();
    });
    auto customers = rows(u"Clienti"_s, u"Codice LIKE 'C%'"_s, u"Codice"_s);
    QString service = u"prova"_s;
    EXPECT_TRUE(quorvik::modServiziInLinea::RunOnLineService(nullptr, *customers, nullptr, service, script,
                                                             com::Variant(false), false, nullptr,
                                                             com::Variant::missing(), nullptr, 5, 2));
    EXPECT_EQ(shownText, u"pagina per l'utente"_s);
    EXPECT_TRUE(modal);
    EXPECT_EQ(boxes.prompts, QStringList());
    EXPECT_FALSE(quorvik::frmOnLineServiceViewer::Default().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, OnLineServices, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

