// The main window's command that runs an on-line service on the rows it
// shows: nothing shown is said, and a run's end is reported with the
// service's name, completed or cancelled; with no service for the data,
// only the runner's own message.

#include "OnLineServiceFixture.h"

#include "quorvik/app/frmMain.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/common/frmMessage.h"

#include <QAction>

namespace {

using namespace Qt::StringLiterals;

// Drives the real main window through its menu action and replaces only the choice of data:
// `section` stands for the selected node, so a test picks a table by setting one string.
class OnLineServiceCommand : public qvtest::OnLineServices {
protected:
    void SetUp() override
    {
        OnLineServices::SetUp();
        window = std::make_unique<quorvik::frmMain>();
        window->Show();
        // Asked at the time of use, so a later change of `section` takes effect without installing
        // it again. While `section` is empty it returns false and leaves `node` untouched, which
        // the command treats as nothing shown.
        window->dataView().selectedNode = [this](quorvik::SectionNode &node) {
            if (section.isEmpty()) return false;
            node = quorvik::SectionNode{section, section};
            return true;
        };
        pages.page(u"/idle"_s, u"<html><body>pronto</body></html>"_s);
    }
    void TearDown() override
    {
        // The window goes first: its callback holds `this`, and the base teardown then takes away
        // the prompts.
        window.reset();
        kforms::frmMessage::Default().Unload();
        OnLineServices::TearDown();
    }
    // Both records are emptied before the trigger, so what a test reads afterwards belongs to this
    // run alone.
    void start()
    {
        boxes.prompts.clear();
        prompts->clear();
        window->frame().menus().item(u"mnuOnLineServiceStart"_s)->trigger();
    }
    /// What the command said itself (the runner's boxes are `boxes`).
    QStringList said() const
    {
        QStringList out;
        for (const auto &box : prompts->msgBoxes()) out << box.prompt;
        return out;
    }

    QString section;
    std::unique_ptr<quorvik::frmMain> window;
};

TEST_P(OnLineServiceCommand, TheRunsEndIsReportedWithTheServicesName)
{
    addCustomers(2);
    start();
    EXPECT_EQ(said(), QStringList{u"Selezionare prima i dati da elaborare con il Servizio in Line..."_s});

    section = u"Clienti"_s;
    // Setting `section` notifies nobody; the refresh makes the window take up the new node.
    window->RefreshDetailView();
    start();
    ASSERT_EQ(boxes.prompts.size(), 1);
    EXPECT_TRUE(boxes.prompts[0].startsWith(u"Servizio non trovato/i"_s));
    EXPECT_EQ(said(), QStringList()) << "no service ran: nothing after the runner's message";

    // The script navigates when InitService is true and sets EndService otherwise, so the idle
    // page is loaded once and the following call ends the run.
    addService(u"Clienti"_s, u"Visita"_s,
               onSite(u"Function ProcessPage(objControl, objWebPage, objDS)\r\n  ProcessPage = True\r\n"
                      u"  If objControl.InitService Then objWebPage.Navigate \"{site}/idle\" Else objControl.EndService = True\r\n"
                      u"End Function"_s),
               false);
    start();
    EXPECT_EQ(boxes.prompts, QStringList());
    EXPECT_EQ(said(), QStringList{u"OPERAZIONE COMPLETATA.\r\rServizio: Visita"_s});

    auto services = rows(u"TabServiziInLinea"_s);
    services->RowFirst();
    // The open parenthesis stands after the first \r\n, on the script's second line, hence "Linea
    // VB: 2" below. The runner's box gives the error, and the command still reports the cancelled
    // run.
    services->setColValue(u"IstruzioniServizio"_s, u"Function ProcessPage(objControl, objWebPage, objDS)\r\n"
                                                   u"  ProcessPage = (\r\nEnd Function"_s);
    services->UpdateRow();
    start();
    ASSERT_EQ(boxes.prompts.size(), 1);
    EXPECT_TRUE(boxes.prompts[0].contains(u"Linea VB: 2"_s)) << boxes.prompts[0].toStdString();
    ASSERT_EQ(said().size(), 1);
    EXPECT_EQ(said()[0], u"OPERAZIONE ANNULLATA.\r\rServizio: Visita\r\rNOTA: in caso di problemi verificare "
                                u"che il servizio o la connessione siano disponibili..."_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, OnLineServiceCommand, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
