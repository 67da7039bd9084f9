// The main window's toolbar as a person meets it on a new archive, the
// articles listed: "Cerca" goes on to the next article matching what was
// typed into the search bar and, past the last one, says there are no
// more; "Stampa" pops up the print menu, where the labels of the articles
// are offered only when label printing was switched on, and are then
// printed from there; labels printed to a file from the system's print
// window leave every row form working; in a window narrower than the
// toolbar, the buttons that do not fit are chosen from the menu of the
// bar's end. Each click goes through the window system.

#include "../../support/SessionFixture.h"
#include "../printing/PdfOutputFixture.h"
#include "../../support/LabelLayouts.h"

#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/analysis/frmBiDimGridAndGraph.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_short_search/VyShortSearch.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "os/UserSettings.h"
#include "ui/controls/Toolbar.h"
#include "ui/controls/TreeView.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;

class MainToolbar : public quorviktest::Session {
protected:
    /// The program started on a new archive, the person's first click into
    /// its tree made (under a window manager that click opens the session),
    /// three articles in the archive and the articles' section clicked.
    quorvik::frmMain *startOnArticles()
    {
        quorvik::frmMain *main = startOn(u"Amministratore"_s);
        if (!main || !QTest::qWaitForWindowExposed(main)) return nullptr;
        ui::TreeView &tree = *main->frame().tvTreeView();
        ui::testing::personClicks(tree.viewport(), QPoint(5, tree.viewport()->height() - 5));
        if (!QTest::qWaitFor([] { return bool(program().connection); }, 3000)) return nullptr;

        auto articles = program().database->Tables()->Item(com::Variant(u"Articoli"_s))->GetDataSource(
            program().connection, u"1=0"_s);
        auto sectors =
            program().database->Tables()->Item(com::Variant(u"Settori"_s))->GetDataSource(program().connection);
        if (!sectors->RowFirst()) return nullptr;
        for (const auto &[code, description] : {std::pair{"VT06", "Vite M6x20"}, std::pair{"DD10", "Dado M10"},
                                                std::pair{"VT08", "Vite M8x30"}}) {
            articles->NewRow();
            articles->SetReference(u"Settore"_s, sectors->RowOID());
            articles->setColValue(u"Codice"_s, com::Variant(code));
            articles->setColValue(u"Descrizione"_s, com::Variant(description));
            articles->setColValue(u"PrezzoVendita"_s, com::Variant(0.50));
            articles->UpdateRow();
        }

        return clickSection(*main, u"Articoli"_s) ? main : nullptr;
    }
    static bool clickSection(quorvik::frmMain &main, const QString &key)
    {
        ui::TreeView &tree = *main.frame().tvTreeView();
        const ui::NodePtr node = tree.Nodes().Item(key);
        if (node->Parent()) node->Parent()->setExpanded(true);
        node->EnsureVisible();
        ui::testing::settle();
        ui::testing::personClicks(tree.viewport(), tree.nodeRect(node).center());
        ui::testing::settle();
        // A window manager's late answer to the window's activation comes now.
        if (ui::testing::personIsOnX()) QTest::qWait(300);
        return main.frame().selectedKey() == key;
    }
    static void clickButton(quorvik::frmMain &main, const char *key)
    {
        ui::Toolbar &bar = *main.frame().tbToolBar();
        QWidget *button = bar.buttonWidget(bar.Buttons().Item(QString::fromUtf8(key)));
        ASSERT_NE(button, nullptr) << key;
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << key;
        ui::testing::personClicks(button, button->rect().center());
        ui::testing::settle();
    }
    static QString current(quorvik::frmMain &main)
    {
        const auto &rows = main.dataView().m_objCurDataSource;
        return rows && !rows->DataClosed() && !rows->EOF_() ? rows->ColValueStr(u"Codice"_s) : QString();
    }
    void checkPrintMenu(bool labelsOn);
    bool rowFormOpens(quorvik::frmMain &main, const char *key);
    QStringList messages() const
    {
        QStringList out;
        for (const auto &box : prompts->msgBoxes()) out << box.title + u": "_s + box.prompt;
        return out;
    }
};

TEST_F(MainToolbar, CercaGoesOnToTheNextArticleMatchingTheSearchAndSaysWhenThereIsNoMore)
{
    quorvik::frmMain *main = startOnArticles();
    ASSERT_NE(main, nullptr);
    vy::VyShortSearch &bar = *main->dataView().ShortSearch;
    bar.setSearchFieldName(u"Codice"_s);
    QLineEdit *search = bar.searchEditor();
    ASSERT_TRUE(search->isVisible());
    ui::testing::personClicks(search, search->rect().center());
    ui::testing::personTypes(u"VT"_s);
    // Typing filters the articles once the person pauses.
    const auto &rows = main->dataView().m_objCurDataSource;
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->RowCount(true) == 2; }, 5000)) << rows->RowCount(true);
    ui::testing::settle();
    const QString first = current(*main);
    ASSERT_TRUE(first == u"VT06"_s || first == u"VT08"_s) << first.toStdString();
    const size_t before = prompts->msgBoxes().size();

    clickButton(*main, "Find");
    EXPECT_EQ(current(*main), first == u"VT06"_s ? u"VT08"_s : u"VT06"_s) << "the next screw";
    EXPECT_EQ(prompts->msgBoxes().size(), before) << messages().join(u" | "_s).toStdString();
    ui::testing::saveWindowArtifact(main, u"frmMain-Articoli-Cerca.png"_s);

    clickButton(*main, "Find");
    ASSERT_EQ(prompts->msgBoxes().size(), before + 1) << "past the last one the person is told";
    EXPECT_EQ(prompts->msgBoxes().back().prompt, u"Ulteriori dati non trovati..."_s);
    EXPECT_EQ(prompts->msgBoxes().back().title, u"Ricerca in Codice"_s);
    EXPECT_EQ(current(*main), first) << "and the first one is shown again";
}

// What the print menu offers for the articles, popped up from "Stampa":
// the labels and their designer follow the label option; with labels on,
// a click on the labels prints the current article's, which on a new
// archive first asks for a label layout.
void MainToolbar::checkPrintMenu(bool labelsOn)
{
    if (labelsOn) vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, u"EnableGenericLabel"_s, u"True"_s);
    quorvik::frmMain *main = startOnArticles();
    ASSERT_NE(main, nullptr);
    QAction *labels = main->frame().menus().item(u"mnuLabelPrint"_s);
    QAction *designer = main->frame().menus().item(u"mnuLabelSetting"_s);
    QMenu *print = main->frame().menus().menu(u"mnuPrintFunc"_s);
    ASSERT_TRUE(labels && designer && print);

    clickButton(*main, "Print");
    ASSERT_TRUE(QTest::qWaitFor([print] { return print->isVisible(); }, 3000));
    ui::testing::saveWindowArtifact(print, labelsOn ? u"frmMain-Stampa-labels-on.png"_s
                                                    : u"frmMain-Stampa-labels-off.png"_s);
    EXPECT_EQ(labels->isVisible(), labelsOn);
    EXPECT_EQ(designer->isEnabled(), labelsOn);
    if (!labelsOn) {
        print->close();
        return;
    }
    EXPECT_TRUE(labels->isEnabled()) << "the articles take labels";
    const size_t before = prompts->msgBoxes().size();
    prompts->answerInputBox(u"1"_s);
    ui::testing::personClicks(print, print->actionGeometry(labels).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompts->msgBoxes().size() > before; }, 5000))
        << "the command said nothing";
    const QString articles =
        program().database->Tables()->Item(com::Variant(u"Articoli"_s))->PresentationName(false);
    EXPECT_TRUE(prompts->msgBoxes().back().prompt.startsWith(u"Nessuna Stampa Etichette"_s))
        << messages().join(u" | "_s).toStdString();
    EXPECT_TRUE(prompts->msgBoxes().back().prompt.contains(u"["_s + articles + u"]"_s))
        << messages().join(u" | "_s).toStdString();
}

// A first start's window is narrower than the toolbar: the buttons that do
// not fit are on the menu of the bar's "»" button, and "Analisi" chosen
// there opens the analysis of the articles as the button would.
TEST_F(MainToolbar, InANarrowWindowTheButtonsPastTheEndAreOnTheMenuOfTheBarsEnd)
{
    quorvik::frmMain *main = startOnArticles();
    ASSERT_NE(main, nullptr);
    ui::Toolbar &bar = *main->frame().tbToolBar();
    QWidget *graph = bar.buttonWidget(bar.Buttons().Item(u"Graph"_s));
    ASSERT_FALSE(graph->isVisible()) << "the window is wide enough for every button: " << main->width();
    QToolButton *extension = nullptr;
    for (QToolButton *b : bar.findChildren<QToolButton *>()) {
        bool isButton = false;
        for (int i = 1; i <= bar.Buttons().Count(); ++i) isButton |= bar.buttonWidget(bar.Buttons().Item(i)) == b;
        if (!isButton && b->isVisible()) extension = b;
    }
    ASSERT_NE(extension, nullptr);
    ASSERT_TRUE(extension->isEnabled());

    QStringList entries;
    bool analysed = false;
    kftest::whenShown<kforms::frmBiDimGridAndGraph>([&](kforms::frmBiDimGridAndGraph &analysis) {
        analysed = true;
        ui::testing::saveWindowArtifact(&analysis, u"frmMain-Analisi-from-the-bars-end.png"_s);
        analysis.close();
    });
    kftest::whenShown<QMenu>([&](QMenu &menu) {
        QAction *analisi = nullptr;
        for (QAction *a : menu.actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            entries << a->text();
            if (a->text() == u"Analisi"_s) analisi = a;
        }
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            ui::testing::saveArtifact(main->screen()->grabWindow(0).toImage(), u"frmMain-bars-end-screen.png"_s);
        ui::testing::saveWindowArtifact(&menu, u"frmMain-bars-end-menu.png"_s);
        if (!analisi) {
            menu.hide();
            return;
        }
        // The release of the click that opened the menu comes first.
        ui::testing::settle();
        ui::testing::personClicks(&menu, menu.actionGeometry(analisi).center());
    });
    // The menu runs modally: what it offers is read and chosen from inside.
    ui::testing::personClicks(extension, extension->rect().center());
    ui::testing::settle();

    EXPECT_EQ(entries, (QStringList{u"Analisi"_s, u"Fornitori"_s, u"Clienti"_s, u"Esci"_s})) << main->width();
    EXPECT_TRUE(analysed) << "the analysis did not open";
    EXPECT_EQ(ends, 0) << "the program goes on";
}

// Whether a click on the toolbar's `key` ("Properties", "New") opens the
// section's row form without an error; the form is closed again.
bool MainToolbar::rowFormOpens(quorvik::frmMain &main, const char *key)
{
    prompts->clear();
    const auto shownForm = []() -> ui::Form * {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (auto *ex = qobject_cast<kforms::frmDataFormEx *>(w)) return ex;
            if (auto *classic = qobject_cast<kforms::frmDataForm *>(w)) return classic;
        }
        return nullptr;
    };
    bool opened = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ui::Form *form = shownForm();
        if (!form) return;
        opened = true;
        watch.stop();
        ui::testing::saveWindowArtifact(form, u"LabelsThenRowForm-"_s + main.frame().selectedKey() + u'-'
                                                  + QString::fromUtf8(key) + u".png"_s);
        prompts->answerMsgBox(ui::vbYes); // Annullare ... ?
        if (auto *ex = qobject_cast<kforms::frmDataFormEx *>(form)) ex->impl().cmdCancel_Click();
        else form->Unload();
    });
    watch.start();
    clickButton(main, key);
    QTest::qWaitFor([&] { return opened && !shownForm(); }, 5000);
    watch.stop();
    for (const auto &box : prompts->msgBoxes())
        if (box.prompt.startsWith(u"Errore"_s)) ADD_FAILURE() << key << ": " << box.prompt.toStdString();
    return opened;
}

// The articles' labels printed as a person prints them on a new archive
// where two layouts ask for the printer: "Stampa", "Stampa Etichette...",
// a layout double-clicked in their list, "Stampa su file (PDF)" in the
// system's print window, the proposed count confirmed. The labels are
// written without a word about a missing printer window, and the row forms
// of the articles and of the customers, opened before, open again to show
// a row and to add one.
TEST_F(MainToolbar, AfterTheLabelsArePrintedToAFileEveryRowFormStillOpens)
{
    vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, u"EnableGenericLabel"_s, u"True"_s);
    quorvik::frmMain *main = startOnArticles();
    ASSERT_NE(main, nullptr);
    auto table = [](const char *name) {
        return program().database->Tables()->Item(com::Variant(QString::fromUtf8(name)));
    };
    auto customers = table("Clienti")->GetDataSource(program().connection, u"1=0"_s);
    customers->NewRow();
    customers->setColValue(u"RagioneSociale"_s, com::Variant(u"Rossi Mario"_s));
    customers->UpdateRow();
    auto layouts = table("TabStampaEtichette")->GetDataSource(program().connection, u"1=0"_s);
    for (const QString &name : {u"Scaffale"_s, u"Vetrina"_s}) layouts->AddRow(qvtest::articleLabelLayout(name, {}, true));
    EXPECT_TRUE(rowFormOpens(*main, "Properties")) << "before the labels";
    EXPECT_TRUE(rowFormOpens(*main, "New")) << "before the labels";

    // The run's windows are the program's own, answered as a person does.
    ui::setPrompts(std::make_shared<ui::WidgetPrompts>());
    const auto back = qScopeGuard([this] { ui::setPrompts(prompts); });
    const QString file = folders.path() + u"/etichette.pdf"_s;
    QStringList said;
    bool acting = false;
    QTimer person;
    person.setInterval(20);
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (acting) return;  // a click lets the timer run again inside it
        acting = true;
        const auto done = qScopeGuard([&acting] { acting = false; });
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->isActiveWindow()) continue;
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                said << box->text();
                QAbstractButton *ok = box->buttons().value(0);
                if (ok) ui::testing::personClicks(ok, ok->rect().center());
            } else if (auto *list = qobject_cast<kforms::frmDataGrid *>(w)) {
                auto *rows = list->findChild<QTableView *>();
                if (!rows || !rows->model() || rows->model()->rowCount() == 0) continue;
                ui::testing::saveWindowArtifact(list, u"LabelLayouts.png"_s);
                ui::testing::personDoubleClicks(rows->viewport(),
                                                rows->visualRect(rows->model()->index(0, 1)).center());
            } else if (auto *dialog = qobject_cast<QPrintDialog *>(w)) {
                auto *printers = dialog->findChild<QComboBox *>(u"printers"_s);
                auto *name = dialog->findChild<QLineEdit *>(u"filename"_s);
                auto *buttons = dialog->findChild<QDialogButtonBox *>();
                if (!printers || !name || !buttons) continue;
                ui::testing::saveWindowArtifact(dialog, u"LabelPrintDialog.png"_s);
                printers->setFocus(Qt::OtherFocusReason);
                ui::testing::personPresses(Qt::Key_End);  // print to a file, the last entry
                ui::testing::personClicks(name, QPoint(4, name->height() / 2));
                ui::testing::personPresses(Qt::Key_A, Qt::ControlModifier);
                ui::testing::personTypes(file);
                QPushButton *print = buttons->button(QDialogButtonBox::Ok);
                ui::testing::personClicks(print, print->rect().center());
            } else if (qobject_cast<QInputDialog *>(w)) {
                ui::testing::personPresses(Qt::Key_Return);  // the count proposed
            }
        }
    });
    person.start();
    const QString shelved = current(*main);
    QMenu *print = main->frame().menus().menu(u"mnuPrintFunc"_s);
    QAction *labels = main->frame().menus().item(u"mnuLabelPrint"_s);
    clickButton(*main, "Print");
    ASSERT_TRUE(QTest::qWaitFor([print] { return print->isVisible(); }, 3000));
    ui::testing::personClicks(print, print->actionGeometry(labels).center());
    const bool written = QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 10000);
    ui::testing::settle();
    person.stop();
    ui::setPrompts(prompts);

    ASSERT_TRUE(written) << said.join(u'|').toStdString();
    EXPECT_TRUE(qvtest::pdfText(file).contains(u"ETICHETTA "_s + shelved)) << qvtest::pdfText(file).toStdString();
    EXPECT_EQ(said, QStringList()) << "nothing said about the printer window";
    for (const QString &section : {u"Articoli"_s, u"Clienti"_s}) {
        ASSERT_TRUE(clickSection(*main, section));
        EXPECT_TRUE(rowFormOpens(*main, "Properties")) << section.toStdString();
        EXPECT_TRUE(rowFormOpens(*main, "New")) << section.toStdString();
    }
}

TEST_F(MainToolbar, OnANewArchiveStampaOffersNoLabelsAndGreysTheirDesigner) { checkPrintMenu(false); }

TEST_F(MainToolbar, WithLabelsSwitchedOnStampaPrintsTheArticlesLabels) { checkPrintMenu(true); }

} // namespace
