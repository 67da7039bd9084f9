// The small routines of the program's windows over a data source, on both
// engines: the sort toggle of a header click, the search of a text in one
// column with its next match, a menu array's new element, and the rows
// written as an HTML page for the desktop's viewer.

#include "ViewWindow.h"

#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"

#include "forms_common/frmFieldSelection.h"
#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/common/frmSearchText.h"
#include "kestrel_forms/tests/DesktopOpens.h"

#include "vy_command/ctlVyCommand.h"

#include "definitions/clsDefColumn.h"

#include "ui/controls/Menus.h"
#include "ui/design/FormDesign.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace {

using namespace Qt::StringLiterals;
using qvtest::ViewCommandsTest;

class ViewUtilities : public ViewCommandsTest {
protected:
    void SetUp() override
    {
        ViewCommandsTest::SetUp();
        addCustomer("C1", "Rossi");
        addCustomer("C2", "Bianchi");
        addCustomer("C3", "Rossini");
        ds = view(u"Clienti"_s, u"Codice LIKE 'C%'"_s, u"Codice"_s);
        ds->OpenData();
    }
    std::shared_ptr<clsDataSource> ds;
};

// A first click orders by the column, further clicks on a column named in
// the order switch its direction, a list of columns is the order itself; an
// order the rows refuse is told and the old one stays.
TEST_P(ViewUtilities, AHeaderClickTogglesTheOrderOfItsColumn)
{
    struct Case {
        const char *current;
        const char *clicked;
        const char *order;
        bool refused = false;
    };
    const Case cases[] = {
        {"Codice", "DataNascita", "DataNascita"},
        {"DataNascita", "DataNascita", "DataNascita DESC"},
        {"DataNascita DESC", "DataNascita", "DataNascita ASC"},
        {"DataNascita ASC", "DataNascita", "DataNascita DESC"},
        {"CodiceFiscale", "Codice", "Codice DESC"},   // a plain substring of the order counts
        {"Codice", "Inesistente", "Codice", true},
        {"Codice", "Codice,DataNascita", "Codice,DataNascita"},
        {"Codice", "Codice DESC", "Codice DESC"},
        {"Codice", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.current) + " + " + c.clicked);
        ds->setSortOrder(QString::fromUtf8(c.current));
        prompts->clear();

        modZentoFormUtility::ToggleSortOrder(QString::fromUtf8(c.clicked), ds);

        EXPECT_EQ(ds->SortOrder(), QString::fromUtf8(c.order));
        EXPECT_EQ(prompts->msgBoxes().size(), c.refused ? 1u : 0u);
    }
    prompts->clear();
    ds->setSortOrder(u"Codice"_s);
    modZentoFormUtility::ToggleSortOrder(u"Codice"_s, ds);
    ASSERT_TRUE(ds->RowFirst());
    EXPECT_EQ(ds->ColValueStr(u"Codice"_s), u"C3"_s) << "the rows read follow the new order";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

// The next match skips the dialog only for the column the dialog showed at
// its last confirmation, named as it showed it.
TEST_P(ViewUtilities, AColumnSearchFindsTheTextThenItsNextMatchesThenSaysThereIsNoMore)
{
    QString column = u"Codice"_s;
    ASSERT_EQ(ds->ColField(com::Variant(column))->PresentationName(), column);
    int dialogs = 0;
    kftest::whenShown<kforms::frmSearchText>([&](kforms::frmSearchText &dialog) {
        ++dialogs;
        QTest::qWaitForWindowActive(&dialog);
        ui::control<QLineEdit>(&dialog, "txtSearch")->setFocus();
        QTest::keyClicks(ui::control<QLineEdit>(&dialog, "txtSearch"), u"C"_s);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
    });

    QStringList found;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(modZentoFormUtility::FindColumnText(window.get(), ds, column, true)) << i;
        found << ds->ColValueStr(u"Codice"_s);
    }
    const bool fourth = modZentoFormUtility::FindColumnText(window.get(), ds, column, true);

    EXPECT_EQ(dialogs, 1) << "the dialog opens once: at first nothing had been searched";
    EXPECT_EQ(found, (QStringList{u"C1"_s, u"C2"_s, u"C3"_s}));
    EXPECT_FALSE(fourth);
    EXPECT_EQ(ds->ColValueStr(u"Codice"_s), u"C3"_s) << "no match leaves the current row";
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u" 'C' non trovato"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"Ricerca in Codice"_s);
}

TEST_P(ViewUtilities, AMenuArrayElementIsVisibleAndEnabledOnlyWithATag)
{
    ui::MenuItem parent(u"mnuTotals"_s, u"&Totalizza"_s, nullptr);
    ui::MenuArray items(parent.addItem(u"mnuTotalItems"_s, u"Totalizza in..."_s));
    items.Item(0)->setVisible(false);

    modZentoFormUtility::AddMenuArrayItem(items, u"Importo"_s, u"ImportoTotale"_s);
    modZentoFormUtility::AddMenuArrayItem(items, u"Nessuno"_s, QString());

    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Item(1)->Caption(), u"Importo"_s);
    EXPECT_EQ(items.Item(1)->Tag(), u"ImportoTotale"_s);
    EXPECT_TRUE(items.Item(1)->Enabled());
    EXPECT_TRUE(items.Item(2)->Visible());
    EXPECT_FALSE(items.Item(2)->Enabled());
}

// The page replaces an older one, holds the rows with their texts escaped,
// and goes to the desktop's viewer; cancelling the field choice writes none.
TEST_P(ViewUtilities, TheBrowserViewWritesTheRowsEscapedAndOpensThePage)
{
    kftest::DesktopOpens desktop;
    addCustomer("C4", "Neri <b>& Figli</b>");
    ds = view(u"Clienti"_s, u"Codice LIKE 'C%'"_s, u"Codice"_s);
    const QString page = modZentoFormUtility::BrowserDataFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(page).path()));
    {
        QFile old(page);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("<p>pagina precedente</p>");
    }

    prompts->answerMsgBox(ui::vbNo);
    modZentoFormUtility::ShowDataInBrowser(ds, window.get(), QString());

    QFile written(page);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());
    EXPECT_FALSE(html.contains(u"pagina precedente"_s)) << "the page is replaced";
    EXPECT_TRUE(html.contains(u"Rossini"_s));
    EXPECT_TRUE(html.contains(u"Neri &lt;b&gt;&amp; Figli&lt;/b&gt;"_s)) << html.toStdString();
    EXPECT_FALSE(html.contains(u"<b>&"_s));
    EXPECT_EQ(desktop.opened, QStringList{page});
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Vuoi modificare la sequenza dei campi per il browser ?"_s);
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());

    QFile::remove(page);
    prompts->answerMsgBox(ui::vbYes);
    kftest::whenShown<kforms::frmFieldSelection>([](kforms::frmFieldSelection &dialog) {
        ui::control<vy::ctlVyCommand>(&dialog, "cmdCancel")->Click();
    });
    modZentoFormUtility::ShowDataInBrowser(ds, window.get(), QString());
    EXPECT_FALSE(QFile::exists(page)) << "cancelling the field choice writes nothing";
    EXPECT_EQ(desktop.opened.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ViewUtilities, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
