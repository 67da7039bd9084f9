// The real program offscreen on its local archive: in the section
// "Clienti" a double click on a row opens the classic data form and the
// saved change shows in the grid, "&Nuovo..." adds a customer, "&Elimina"
// deletes the selected customer once the question is answered OK and keeps
// it on Annulla. The commands come through the window's menus and keys.

#include "../../support/SharedChecks.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "../../support/SessionFixture.h"
#include "ViewWindow.h"

#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/dataform/dataForm_p.h"
#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/dataform/dataForm_support.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_short_search/VyShortSearch.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"

#include "ui/controls/TreeView.h"
#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/SendKeys.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>
#include <QTest>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;

class MainRows : public quorviktest::Session {
protected:
    void showSection(quorvik::frmMain &main, const QString &key)
    {
        quorvik::MainFrame &frame = main.frame();
        frame.NodeClick(frame.tvTreeView()->Nodes().Item(key));
        ui::testing::settle();
    }
    /// The program started, the person's first click into its tree made:
    /// under a window manager the window is active, and the session open,
    /// once the person has clicked into it. Null when it did not open.
    quorvik::frmMain *startClickedInto()
    {
        quorvik::frmMain *main = startOn(u"Amministratore"_s);
        if (!main || !QTest::qWaitForWindowExposed(main)) return nullptr;
        QWidget *tree = main->frame().tvTreeView()->viewport();
        ui::testing::personClicks(tree, QPoint(5, tree->height() - 5));
        return QTest::qWaitFor([] { return bool(program().connection); }, 3000) ? main : nullptr;
    }
    ui::DataGrid &grid(quorvik::frmMain &main) { return *main.dataView().dgView->grid(); }
    QStringList names(quorvik::frmMain &main)
    {
        QStringList out;
        ui::DataGrid &g = grid(main);
        for (int row = 0; row < g.ApproxCount(); ++row)
            out << g.columns().Item(u"RagioneSociale"_s).CellText(g.RowBookmark(row));
        return out;
    }
};

TEST_F(MainRows, InClientiADoubleClickEditsNuovoAddsAndEliminaDeletesAfterTheQuestion)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().connection);
    const size_t startBoxes = prompts->msgBoxes().size();
    showSection(*main, u"Clienti"_s);
    ASSERT_TRUE(main->dataView().m_objCurDataSource);
    ASSERT_EQ(grid(*main).ApproxCount(), 1) << "the generic customer";

    // A double click on the row: the classic data form, the change saved and shown.
    qvtest::whenDataFormShown([](kforms::frmDataForm &form) {
        qvtest::retype(form, "RagioneSociale", u"Cliente al banco"_s);
        qvtest::retype(form, "PEC", u"banco@pec.it"_s);
        form.impl().cmdOK_Click();
    });
    grid(*main).setRow(0);
    emit main->dataView().dgView->DblClick();
    EXPECT_EQ(names(*main), QStringList{u"Cliente al banco"_s});
    EXPECT_EQ(prompts->msgBoxes().size(), startBoxes) << "the form saved without a word";

    // "&Nuovo...": a new customer, shown by the view.
    qvtest::whenDataFormShown([](kforms::frmDataForm &form) {
        ui::testing::saveWindowArtifact(&form, u"frmDataForm-Clienti.png"_s);
        qvtest::retype(form, "RagioneSociale", u"Verdi Anna"_s);
        qvtest::retype(form, "PEC", u"verdi@pec.it"_s);
        form.impl().cmdOK_Click();
    });
    ASSERT_TRUE(main->frame().runCommand(u"mnuFileNew"_s));
    EXPECT_EQ(names(*main).size(), 2);
    EXPECT_TRUE(names(*main).contains(u"Verdi Anna"_s));
    ui::testing::saveWindowArtifact(main, u"frmMain-Clienti.png"_s);

    // "&Elimina" on the new customer: Annulla keeps it, OK deletes it.
    ui::DataGrid &g = grid(*main);
    for (int row = 0; row < g.ApproxCount(); ++row)
        if (g.columns().Item(u"RagioneSociale"_s).CellText(g.RowBookmark(row)) == u"Verdi Anna"_s) g.setRow(row);
    prompts->answerMsgBox(ui::vbCancel);
    ASSERT_TRUE(main->frame().runCommand(u"mnuFileDelete"_s));
    EXPECT_EQ(names(*main).size(), 2);
    prompts->answerMsgBox(ui::vbOK);
    ASSERT_TRUE(main->frame().runCommand(u"mnuFileDelete"_s));
    EXPECT_EQ(names(*main), QStringList{u"Cliente al banco"_s});
    EXPECT_TRUE(main->isLoaded());
}

// The user's Annulla to a question of the archive's rules ends the deletion
// without a word: it is no failure.
TEST_F(MainRows, AnAnsweredQuestionEndsADeletionQuietly)
{
    program().eventReceiver = nullptr;   // the archive's questions come to the main window, as in the program
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().connection);
    const auto lists = program().database->Tables()->Item(com::Variant(u"Listini"_s))
                           ->GetDataSource(program().connection, u"1=0"_s);
    lists->AddRow({{u"Descrizione"_s, com::Variant(u"Ingrosso"_s)}});
    const auto deleteInGrid = [&](const QString &section, const QString &column, const QString &text) {
        showSection(*main, section);
        ui::DataGrid &g = grid(*main);
        for (int row = 0; row < g.ApproxCount(); ++row)
            if (g.columns().Item(column).CellText(g.RowBookmark(row)) == text) g.setRow(row);
        g.setFocus();
        ui::testing::settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        ui::testing::settle();
    };

    prompts->clear();
    prompts->answerMsgBox(ui::vbOK);       // Confermi l'eliminazione ...
    prompts->answerMsgBox(ui::vbCancel);   // Sei sicuro di eliminare definitivamente il listino ...
    deleteInGrid(u"Listini"_s, u"Descrizione"_s, u"Ingrosso"_s);

    const QStringList asked = qvtest::promptTexts(*prompts);
    ASSERT_EQ(asked.size(), 2) << asked.join(u'|').toStdString();
    EXPECT_TRUE(asked[1].startsWith(u"Sei sicuro di eliminare definitivamente il listino"_s));
    EXPECT_EQ(program().database->Tables()->Item(com::Variant(u"Listini"_s))
                  ->GetDataSource(program().connection, u"Descrizione='Ingrosso'"_s)->RowCount(), 1);
    EXPECT_TRUE(main->isLoaded());
}

// A new-document item acts once its menu has closed: on the timer's next
// tick the document's section is shown and its form is asked for.
TEST_F(MainRows, ANewDocumentItemShowsItsSectionOnTheNextTickAndAsksForItsForm)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().connection);
    showSection(*main, u"Clienti"_s);
    const size_t startBoxes = prompts->msgBoxes().size();

    QString listed;
    kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &list) {
        listed = list.Caption();
        list.Unload();
    });
    ASSERT_TRUE(main->frame().runCommand(u"mnuNewVendita"_s));
    EXPECT_EQ(main->frame().selectedKey(), u"Clienti"_s) << "nothing before the tick";
    for (int i = 0; i < 200 && listed.isEmpty(); ++i) QTest::qWait(5);

    EXPECT_EQ(main->frame().selectedKey(), u"Vendite"_s);
    EXPECT_EQ(listed, u"SELEZIONE CLIENTE PER NUOVA VENDITA"_s) << "the sales form asks for the customer";
    EXPECT_EQ(prompts->msgBoxes().size(), startBoxes);
    EXPECT_TRUE(main->isLoaded());
}

// Opening a section shows a notice over the short load; where a window
// manager hands out the keyboard, a person who then clicks the search box
// and types finds every letter in it, in each section opened.
TEST_F(MainRows, WhatIsTypedInTheSearchBoxAfterASectionOpensReachesIt)
{
    quorvik::frmMain *main = startClickedInto();
    ASSERT_NE(main, nullptr);
    ui::TreeView &tree = *main->frame().tvTreeView();
    const struct {
        const char *section;
        const char *typed;
    } cases[] = {{"Clienti", "ros"}, {"Articoli", "22a"}, {"Clienti", "bia"}};

    for (const auto &c : cases) {
        SCOPED_TRACE(c.section);
        const ui::NodePtr node = tree.Nodes().Item(QString::fromUtf8(c.section));
        if (node->Parent()) node->Parent()->setExpanded(true);
        ui::testing::settle();
        ui::testing::personClicks(tree.viewport(), tree.nodeRect(node).center());
        ASSERT_EQ(main->frame().selectedKey(), QString::fromUtf8(c.section));
        // A window manager's late answer to a window's activation comes now.
        if (ui::testing::personIsOnX()) QTest::qWait(300);
        QLineEdit *search = main->dataView().ShortSearch->searchEditor();
        ASSERT_TRUE(search->isVisible());
        ui::testing::personClicks(search, search->rect().center());
        ui::testing::personTypes(QString::fromUtf8(c.typed));

        EXPECT_EQ(QApplication::activeWindow(), main);
        EXPECT_EQ(search->text(), QString::fromUtf8(c.typed));
    }
}

// A click on a section's node shows its rows, also when a command showed
// another section since that node was clicked last: the node clicked
// before is no longer the one shown.
TEST_F(MainRows, AClickOnANodeShowsItsSectionAfterACommandShowedAnother)
{
    quorvik::frmMain *main = startClickedInto();
    ASSERT_NE(main, nullptr);
    ui::TreeView &tree = *main->frame().tvTreeView();
    const auto shownTable = [main] {
        const auto ds = main->dataView().m_objCurDataSource;
        return ds ? ds->Table()->Name() : QString();
    };
    const auto click = [&](const char *key) {
        const ui::NodePtr node = tree.Nodes().Item(QString::fromUtf8(key));
        if (node->Parent()) node->Parent()->setExpanded(true);
        node->EnsureVisible();
        ui::testing::settle();
        ui::testing::personClicks(tree.viewport(), tree.nodeRect(node).center());
    };

    click("Articoli");
    ASSERT_EQ(shownTable(), u"Articoli"_s);
    prompts->answerMsgBox(ui::vbNo);   // La percentuale IVA predefinita ... Vuoi cambiarla adesso ?
    ASSERT_TRUE(main->frame().runCommand(u"mnuDataIVA"_s));
    ui::testing::settle();
    ASSERT_EQ(shownTable(), u"CodiciIva"_s);

    click("Articoli");
    EXPECT_EQ(main->frame().selectedKey(), u"Articoli"_s);
    EXPECT_EQ(shownTable(), u"Articoli"_s) << "the list follows the node clicked";
    click("Articoli");
    EXPECT_EQ(shownTable(), u"Articoli"_s);
}

// A column widened with the mouse in one section's grid comes back so wide
// after a restart; the same column of another table keeps its own width.
TEST_F(MainRows, AColumnWidenedWithTheMouseComesBackAfterARestartForItsTableOnly)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().connection);
    const auto header = [this](quorvik::frmMain &m) { return grid(m).findChild<QHeaderView *>(); };
    const auto widthOf = [&](quorvik::frmMain &m, const QString &field) {
        return header(m)->sectionSize(grid(m).columns().Item(field).ColIndex());
    };
    showSection(*main, u"Clienti"_s);
    const int customersWidth = widthOf(*main, u"Note"_s);
    showSection(*main, u"Articoli"_s);
    QHeaderView *h = header(*main);
    ASSERT_NE(h, nullptr);
    const int column = grid(*main).columns().Item(u"Descrizione"_s).ColIndex();
    const int before = h->sectionSize(column);
    // The divider at the column's right edge, dragged 80 pixels to the right.
    const QPoint edge(h->sectionViewportPosition(column) + before - 1, h->height() / 2);
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(h->viewport(), edge + QPoint(40, 0));
    QTest::mouseMove(h->viewport(), edge + QPoint(80, 0));
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, edge + QPoint(80, 0));
    ui::testing::settle();
    const int widened = h->sectionSize(column);
    ASSERT_GT(widened, before + 60);

    main->mnuClose_Click();
    // The program ends with the unload: its windows are never destroyed.
    const std::unique_ptr<quorvik::frmMain> ended(main);
    main = restartOn(u"Amministratore"_s);
    ASSERT_NE(main, nullptr);
    showSection(*main, u"Articoli"_s);

    EXPECT_EQ(widthOf(*main, u"Descrizione"_s), widened);
    showSection(*main, u"Clienti"_s);
    EXPECT_EQ(widthOf(*main, u"Note"_s), customersWidth);
}

// On a new archive the sectors hold only their blank starter row. The
// keypad's plus on a new article's required sector opens the list that
// offers it, with "Nuovo (+)" beside it, and nothing more; the plus there
// starts the new sector that the article then takes.
TEST_F(MainRows, ANewArticlesSectorIsMadeThroughItsListsNuovoWhenOnlyTheBlankOneExists)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().connection);
    clsKestrel::setRelativeBaseFilePath(program().database->AppName().toString(), folders.path());
    showSection(*main, u"Articoli"_s);
    QStringList listed, formsOverTheList;
    QString addCaption, sectorShown;
    bool addEnabled = false;
    qvtest::whenDataFormShown([&](kforms::frmDataForm &article) {
        kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &list) {
            ui::testing::waitUntilActive(&list);
            for (int i = 0; i < 200 && (!list.DataSource() || list.DataSource()->DataClosed()); ++i)
                ui::testing::settle();
            QTest::qWait(50);
            ui::testing::settle();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<kforms::frmDataForm *>(w);
                if (form && form != &article && form->isVisible()) {
                    formsOverTheList << form->windowTitle();
                    form->impl().cmdCancel_Click();
                }
            }
            const auto rows = list.DataSource();
            for (bool more = rows->RowFirst(); more; more = rows->RowNext())
                listed << rows->ColValueStr(u"Descrizione"_s);
            auto *add = list.findChild<ui::CommandButton *>(u"cmdAdd"_s);
            addCaption = add->Caption();
            addEnabled = add->isVisible() && add->isEnabled();
            // The new sector's form, over the article's.
            QTimer *poll = new QTimer(&list);
            QObject::connect(poll, &QTimer::timeout, poll, [poll, &article] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    auto *sector = qobject_cast<kforms::frmDataForm *>(w);
                    if (!sector || sector == &article || !sector->isVisible()) continue;
                    poll->stop();
                    ui::testing::waitUntilActive(sector);
                    QWidget *description = sector->impl().editorOf(u"Descrizione"_s);
                    QTest::mouseClick(description, Qt::LeftButton, {}, description->rect().center());
                    QTest::keyClicks(description, u"Ferramenta"_s);
                    QTest::keyClick(description, Qt::Key_Tab);
                    ui::testing::settle();
                    sector->impl().cmdOK_Click();
                    return;
                }
            });
            poll->start(10);
            list.findChild<QWidget *>(u"dgView"_s)->setFocus();
            ui::testing::settle();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
            for (int i = 0; i < 100 && list.isVisible(); ++i) QTest::qWait(5);
        });
        QWidget *sector = article.impl().editorOf(u"Settore"_s);
        QTest::mouseClick(sector, Qt::LeftButton, {}, sector->rect().center());
        QTest::keyClick(sector, Qt::Key_Plus, Qt::KeypadModifier);
        for (int i = 0; i < 200 && listed.isEmpty(); ++i) QTest::qWait(5);
        ui::testing::settle();
        sectorShown = kforms::dataform::textOf(sector);
        prompts->answerMsgBox(ui::vbYes);   // Annullare l'inserimento ?
        article.impl().cmdCancel_Click();
    });
    ASSERT_TRUE(main->frame().runCommand(u"mnuFileNew"_s));

    EXPECT_EQ(listed, QStringList{QString()}) << "the blank starter sector, the table's own";
    EXPECT_EQ(formsOverTheList, QStringList{}) << "the plus that opened the list pressed nothing in it";
    EXPECT_EQ(addCaption, u"Nuovo (+)"_s);
    EXPECT_TRUE(addEnabled);
    EXPECT_TRUE(sectorShown.contains(u"Ferramenta"_s)) << sectorShown.toStdString();
    EXPECT_EQ(program().database->Tables()->Item(com::Variant(u"Settori"_s))
                  ->GetDataSource(program().connection, u"Descrizione='Ferramenta'"_s)->RowCount(), 1);
}

} // namespace
