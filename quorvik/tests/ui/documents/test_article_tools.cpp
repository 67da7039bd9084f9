// The main window's article tools on the shop's archive, on each engine:
// the search window (F4) typed into as a cashier types, narrowing the
// article section from whatever section is shown and selecting the found
// article in the main grid; the quick add window (Ctrl+F4) reporting a
// known code and opening the new-article form for a new one.

#include "../shell/ViewWindow.h"
#include "../../support/SharedChecks.h"
#include "../shell/dataview/DataViewFixture.h"

#include "quorvik/app/frmMain.h"
#include "quorvik/ui/documents/frmArticoli.h"
#include "quorvik/ui/documents/frmSearch_Articoli.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"

#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "ado/Recordset.h"
#include "datasource/clsDataSource.h"

#include "ui/data/DataGridColumns.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/testing/UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class ArticleTools : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewWindow::SetUp();
        if (HasFatalFailure()) return;
        // The view follows the tree, as in the program.
        window->SetTreeViewNodes();
        view().selectedNode = [this](quorvik::SectionNode &node) {
            node.Key = window->frame().selectedKey();
            node.Text = node.Key;
            return !node.Key.isEmpty();
        };
        auto a2 = article(1);
        a2->setColValue(u"CodiceAggiuntivo"_s, u"AGG2"_s);
        a2->setColValue(u"Descrizione"_s, u"Penna blu"_s);
        ASSERT_EQ(qvtest::saveAsAForm(*a2).toStdString(), "");
        article(2)->AddReferenceRow(u"CodiciCorrelati"_s, {{u"Codice"_s, u"X99"_s}});
        window->frame().SelectTreeNode(u"Clienti"_s);
        view().RefreshDetailView();
    }
    void TearDown() override
    {
        if (auto *search = quorvik::frmSearch_Articoli::existing()) {
            search->Unload();
            delete search;
        }
        DataViewWindow::TearDown();
    }
    quorvik::frmSearch_Articoli &searchWindow()
    {
        window->frame().runCommand(u"mnuFind_Articolo"_s);
        ui::testing::settle();
        quorvik::frmSearch_Articoli *w = quorvik::frmSearch_Articoli::existing();
        // The keys go to the window the user now works in.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return *w;
    }
    template <class T>
    T *in(QWidget &w, const char *name)
    {
        return ui::control<T>(&w, name);
    }
    /// Types the text and Enter into the search text.
    void search(quorvik::frmSearch_Articoli &w, const QString &text)
    {
        QLineEdit *box = in<QLineEdit>(w, "txtFind_Articolo");
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        ui::testing::settle();
    }
    /// The code of the main grid's one selected row; empty with none or several.
    QString selectedCode()
    {
        ui::SelBookmarks &selected = view().dgView->SelBookmarks();
        if (selected.Count() != 1) return {};
        auto ds = view().m_objCurDataSource;
        ds->Recordset()->setBookmark(selected.Item(0));
        return ds->ColValueStr(u"Codice"_s);
    }
};

// Each search kind with what it finds (or not): the selected row and the
// codes the article section is narrowed to. Every search starts from the
// customers' section, the article section chosen by the window.
TEST_P(ArticleTools, EachSearchKindFindsByItsColumnsAndSelectsTheFirstMatch)
{
    struct Case {
        const char *kind, *text, *selected;
        QStringList listed;
    };
    const Case cases[] = {
        {"optFind_Codice", "A2", "A2", {u"A2"_s}},
        {"optFind_Codice", "a", "A1", {u"A1"_s, u"A2"_s, u"A3"_s}},
        {"optFind_Codice", "AGG", "A2", {u"A2"_s}},
        {"optFind_Codice", "X9", "A3", {u"A3"_s}},
        {"optFind_CodiceAggiuntivo", "A1", nullptr, {}},
        {"optFind_CodiceAggiuntivo", "AGG2", "A2", {u"A2"_s}},
        {"optFind_Descrizione", "blu", "A2", {u"A2"_s}},
        {"optFind_Descrizione", "Z", nullptr, {}},
    };
    quorvik::frmSearch_Articoli &w = searchWindow();
    EXPECT_EQ(w.Caption(), u"Cerca articolo..."_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.text);
        window->frame().SelectTreeNode(u"Clienti"_s);
        view().RefreshDetailView();
        in<ui::OptionButton>(w, c.kind)->setValue(true);
        search(w, QString::fromUtf8(c.text));
        EXPECT_EQ(window->frame().selectedKey(), u"Articoli"_s);
        EXPECT_EQ(shown("Codice"), c.listed);
        QLineEdit *box = in<QLineEdit>(w, "txtFind_Articolo");
        if (c.selected) {
            EXPECT_EQ(selectedCode(), QString::fromUtf8(c.selected));
            EXPECT_TRUE(box->text().isEmpty());
            EXPECT_FALSE(in<QLabel>(w, "lblNotFound")->isVisible());
        } else {
            EXPECT_TRUE(in<QLabel>(w, "lblNotFound")->isVisible());
            EXPECT_EQ(box->selectedText(), QString::fromUtf8(c.text)) << "the text kept, selected";
            // The label goes as soon as the text changes.
            QTest::keyClick(box, Qt::Key_Backspace);
            EXPECT_FALSE(in<QLabel>(w, "lblNotFound")->isVisible());
        }
    }
    EXPECT_EQ(ui::testing::layoutFaults(&w), QStringList{});
    ui::testing::saveWindowArtifact(&w, u"frmSearch_Articoli.png"_s);
}

// F4 cycles the kinds, emptying the text each time; F8 prints the labels
// without Shift and Ctrl; a scanned code that brings its carriage return
// searches by itself; Esc closes the window.
TEST_P(ArticleTools, TheWindowsKeysCycleTheKindsPrintAndClose)
{
    quorvik::frmSearch_Articoli &w = searchWindow();
    QLineEdit *box = in<QLineEdit>(w, "txtFind_Articolo");
    const char *cycle[] = {"optFind_Descrizione", "optFind_CodiceAggiuntivo", "optFind_Codice"};
    for (const char *next : cycle) {
        SCOPED_TRACE(next);
        box->setText(u"qualcosa"_s);
        QTest::keyClick(box, Qt::Key_F4);
        EXPECT_TRUE(in<ui::OptionButton>(w, next)->Value());
        EXPECT_TRUE(box->text().isEmpty());
    }
    box->setText(u"A3\r"_s);
    ui::testing::settle();
    EXPECT_EQ(selectedCode(), u"A3"_s) << "the scanned code searched at its carriage return";

    // The labels of the article found, as the main window prints them
    // (when its label printing is on for the section, its own matter).
    QAction *labels = window->frame().menus().item(u"mnuLabelPrint"_s);
    labels->setVisible(true);
    labels->setEnabled(true);
    QStringList printed;
    window->frame().setCommand(u"mnuLabelPrint"_s, [&] { printed << selectedCode(); });
    QTest::keyClick(box, Qt::Key_F8);
    EXPECT_EQ(printed, QStringList{u"A3"_s});

    QTest::keyClick(box, Qt::Key_Escape);
    ui::testing::settle();
    EXPECT_FALSE(w.isVisible());
}

// The quick add: an empty code is refused, a known code reported and
// emptied, a new code opens the new-article form with it, and cancelling
// that form keeps the code; a code ended by "|" adds without Enter.
TEST_P(ArticleTools, TheQuickAddReportsAKnownCodeAndOpensTheFormForANewOne)
{
    QString formCode;
    QStringList said;
    kftest::whenShown<quorvik::frmArticoli>([&](quorvik::frmArticoli &w) {
        QLineEdit *box = in<QLineEdit>(w, "txtCode_Articolo");
        EXPECT_EQ(w.Caption(), u"Aggiunta Articoli"_s);
        EXPECT_EQ(ui::testing::layoutFaults(&w), QStringList{});
        ui::testing::saveWindowArtifact(&w, u"frmArticoli.png"_s);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, u"A1"_s);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(box->text().isEmpty()) << "a known code is emptied";
        qvtest::whenDataFormShown([&](kforms::frmDataForm &form) {
            formCode = form.DataSource()->ColValueStr(u"Codice"_s);
            prompts->answerMsgBox(ui::vbYes);  // Annullare l'inserimento ?
            form.impl().cmdCancel_Click();
        });
        QTest::keyClicks(box, u"NUOVO1|"_s);
        ui::testing::settle();
        EXPECT_EQ(box->text(), u"NUOVO1"_s) << "the code stays when the form is cancelled";
        said = qvtest::promptTexts(*prompts);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    prompts->clear();
    window->frame().runCommand(u"mnuNewArticolo"_s);
    ui::testing::settle();

    // What the new-article form says of itself is its own.
    ASSERT_GE(said.size(), 2);
    EXPECT_EQ(said.mid(0, 2), (QStringList{u"Devi inserire il codice dell'articolo da aggiungere"_s,
                                           u"L'articolo esiste in archivio"_s}));
    EXPECT_EQ(formCode, u"NUOVO1"_s);
    EXPECT_TRUE(rows(u"Articoli"_s, u"Codice='NUOVO1'"_s)->DataEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ArticleTools, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
