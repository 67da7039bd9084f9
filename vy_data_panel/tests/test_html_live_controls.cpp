// The data-control placeholders of a page turned into the program's live
// controls and back: the OBJECT written into each DIV, the control laid over
// the placeholder and moving with the page, pages saved live, and the data
// source handed to the controls.

#include "vy_data_panel/tests/HtmlEngineFixture.h"

#include "kestrel_forms/tests/BrowserArchive.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel/html_editor/HtmlDataControls.h"
#include "vy_data_panel/support/libraryInfo.h"
#include "vy_data_panel_manager/ctlVyBidimData.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"
#include "vy_data_panel_manager/ctlVyDataSelection.h"
#include "vy_db_data_tree/VyDBTree.h"
#include "vy_short_search/VyShortSearch.h"

#include "com/ComError.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

using namespace Qt::StringLiterals;

struct Kind {
    int command;
    const char *id;
    const char *library;
    const char *className;
    const QMetaObject *live;
    int height;
    /// The control keeps a least size of its own (its height, its
    /// buttons' width) as it does on any window.
    bool keepsItsOwnSize;
};

const Kind kKinds[] = {
    {88, "VyDataPanel1", "VyDataPanel.ocx", "ctlVyDataPanel", &vy::ctlVyDataPanel::staticMetaObject, 150, false},
    {89, "VyDataGrid1", "VyDataPanelManager.ocx", "ctlVyDataGrid", &vy::ctlVyDataGrid::staticMetaObject, 150, false},
    {90, "VyBidimData1", "VyDataPanelManager.ocx", "ctlVyBidimData", &vy::ctlVyBidimData::staticMetaObject, 150, false},
    {91, "VyDataSelection1", "VyDataPanelManager.ocx", "ctlVyDataSelection",
     &vy::ctlVyDataSelection::staticMetaObject, 30, true},
    {92, "VyDataReference1", "VyDataPanelManager.ocx", "ctlVyDataReference",
     &vy::ctlVyDataReference::staticMetaObject, 30, true},
    {93, "VyShortSearch1", "VyShortSearch.ocx", "VyShortSearch", &vy::VyShortSearch::staticMetaObject, 30, true},
    {94, "VyDBDataTree1", "VyDBDataTree.ocx", "VyDBTree", &vy::VyDBTree::staticMetaObject, 100, true},
};

/// Where a placeholder's picture stands in the view, as the text's own
/// caret rectangle before it tells.
QRect placeAt(vy::html::HtmlBrowser *view, const QString &id)
{
    QTextCursor c(view->document());
    c.setPosition(vy::html::keptPosition(view->document(), vy::html::placeholderIndex(*view, id)));
    return view->cursorRect(c);
}

QWidget *liveOf(vy::html::HtmlBrowser *view, const QString &id)
{
    return view->liveControl(vy::html::placeholderIndex(*view, id));
}

/// The OBJECT element a live placeholder holds, as the page writes it.
QRegularExpression objectOf(const QString &id, const QString &classId)
{
    return QRegularExpression(u"<object id=\"%1_Object\" classid=\"clsid:%2\" width=\"100%\" height=\"100%\"></object>"_s
                                  .arg(id, classId),
                              QRegularExpression::CaseInsensitiveOption);
}

class HtmlLiveControls : public vytest::HtmlEngineFixture {
protected:
    /// Every kind's placeholder on a line of its own, in the table's order.
    void placeAllKinds()
    {
        for (const Kind &k : kKinds) {
            engine.ExecuteCommand(k.command, false);
            press(Qt::Key_Return);
        }
    }
};

TEST_F(HtmlLiveControls, EveryKindBecomesItsControlOverThePlaceholderAndComesBackAsItWas)
{
    placeAllKinds();
    const QString placeholders = engine.HTML();
    engine.ExecuteCommand(95, false);
    ui::testing::settle();
    EXPECT_EQ(engine.QueryStatus(95), 7);
    EXPECT_TRUE(prompts->msgBoxes().empty());
    const QString live = engine.HTML();
    QSet<QString> classIds;
    for (const Kind &k : kKinds) {
        SCOPED_TRACE(k.id);
        const QString id = QString::fromLatin1(k.id);
        // The class identifier is the one the control's library lists.
        const QString classId = vy::classIdFromFile(QString::fromLatin1(k.library), QString::fromLatin1(k.className));
        ASSERT_EQ(classId.size(), 36);
        classIds.insert(classId);
        EXPECT_TRUE(objectOf(id, classId).match(live).hasMatch()) << live.toStdString();
        EXPECT_TRUE(QRegularExpression(u"<img[^>]*id=\"%1_Image\"[^>]*style=\"display:none\"|"
                                       u"<img[^>]*style=\"display:none\"[^>]*id=\"%1_Image\""_s.arg(id))
                        .match(live)
                        .hasMatch())
            << live.toStdString();
        // The control of its class covers the placeholder inside its border.
        QWidget *control = liveOf(view, id);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->inherits(k.live->className())) << control->metaObject()->className();
        EXPECT_EQ(control->parentWidget(), view->viewport());
        EXPECT_TRUE(control->isVisible());
        const QRect place = placeAt(view, id);
        EXPECT_EQ(control->geometry().topLeft(), place.topLeft() + QPoint(2, 2));
        if (!k.keepsItsOwnSize) EXPECT_EQ(control->size(), QSize(196, k.height - 4));
        // One that keeps a larger size of its own takes that room in the
        // page: the placeholder grows under it, the next line moves down.
        const QRect shown = view->objectRect(vy::html::placeholderIndex(*view, id));
        EXPECT_EQ(shown.size(), (control->size() + QSize(4, 4)).expandedTo(QSize(200, k.height)));
        EXPECT_GE(place.height(), control->height() + 4);
    }
    EXPECT_EQ(classIds.size(), 7);

    engine.ExecuteCommand(95, false);
    ui::testing::settle();
    EXPECT_EQ(engine.QueryStatus(95), 3);
    for (const Kind &k : kKinds) EXPECT_EQ(liveOf(view, QString::fromLatin1(k.id)), nullptr) << k.id;
    EXPECT_EQ(engine.HTML(), placeholders);
    EXPECT_TRUE(wellFormedHtml(live));
}

TEST_F(HtmlLiveControls, ALiveControlMovesWithTheTextAndTheScrollBarsAndHidesWithItsPlaceholder)
{
    engine.ExecuteCommand(94, false);
    for (int i = 0; i < 40; ++i) {
        press(Qt::Key_Return);
        type(u"riga"_s);
    }
    engine.ExecuteCommand(95, false);
    ui::testing::settle();
    QWidget *tree = liveOf(view, u"VyDBDataTree1"_s);
    ASSERT_NE(tree, nullptr);
    const QPoint first = tree->pos();

    // Two lines typed above push it down by their height.
    press(Qt::Key_Home, Qt::ControlModifier);
    type(u"sopra"_s);
    press(Qt::Key_Return);
    ui::testing::settle();
    EXPECT_GT(tree->y(), first.y());
    EXPECT_EQ(tree->pos(), placeAt(view, u"VyDBDataTree1"_s).topLeft() + QPoint(2, 2));

    const QPoint before = tree->pos();
    ASSERT_GT(view->verticalScrollBar()->maximum(), 30);
    view->verticalScrollBar()->setValue(30);
    ui::testing::settle();
    EXPECT_LT(tree->y(), before.y() - 20);
    EXPECT_EQ(tree->pos(), placeAt(view, u"VyDBDataTree1"_s).topLeft() + QPoint(2, 2));
    view->verticalScrollBar()->setValue(0);

    // The placeholder cut away hides the control; undo brings both back.
    QTextCursor c(view->document());
    c.setPosition(vy::html::keptPosition(view->document(), vy::html::placeholderIndex(*view, u"VyDBDataTree1"_s)));
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    view->setTextCursor(c);
    press(Qt::Key_Delete);
    EXPECT_FALSE(tree->isVisible());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(tree->pos(), placeAt(view, u"VyDBDataTree1"_s).topLeft() + QPoint(2, 2));
}

TEST_F(HtmlLiveControls, AMissingDivIsNamedAndAnUnknownKindOrAPlaceholderAlreadyLiveGetsNoNewObject)
{
    engine.ActivateCOMObject(u"VyDataGrid9"_s, true);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"- ActivateCOMObject -\r\rVyDataGrid9 non identificato"_s);

    // A parameters element beside the picture hides and shows with it; a
    // "Vy" class of no kind is walked but stays a placeholder.
    write(path(u"parametri.htm"_s),
          "<html><body><div id=\"VyAltro1\" class=\"VyAltro\"><img id=\"VyAltro1_Image\"></div>"
          "<div id=\"VyDataGrid2\" class=\"VyDataGrid\" style=\"width:200;height:150\">"
          "<img id=\"VyDataGrid2_Image\" style=\"border:0\"><span id=\"VyDataGrid2_Parameters\">righe=5</span>"
          "</div></body></html>");
    engine.OpenPage(path(u"parametri.htm"_s), {});
    const QString before = engine.HTML();
    prompts->clear();
    engine.ExecuteCommand(95, false);
    EXPECT_TRUE(prompts->msgBoxes().empty());
    const QString live = engine.HTML();
    EXPECT_FALSE(live.contains(u"VyAltro1_Object"_s)) << live.toStdString();
    EXPECT_EQ(liveOf(view, u"VyAltro1"_s), nullptr);
    EXPECT_TRUE(live.contains(u"<img id=\"VyDataGrid2_Image\" style=\"border:0;display:none\">"_s)) << live.toStdString();
    EXPECT_TRUE(live.contains(u"<span id=\"VyDataGrid2_Parameters\" style=\"display:none\">righe=5</span>"_s))
        << live.toStdString();
    ASSERT_NE(liveOf(view, u"VyDataGrid2"_s), nullptr);

    // Activated again: the OBJECT is there, nothing is added.
    engine.ActivateCOMObject(u"VyDataGrid2"_s, true);
    EXPECT_EQ(engine.HTML(), live);
    EXPECT_EQ(engine.HTML().count(u"_Object"_s), 1);

    engine.ExecuteCommand(95, false);
    EXPECT_EQ(engine.HTML(), before);
    EXPECT_EQ(liveOf(view, u"VyDataGrid2"_s), nullptr);
}

TEST_F(HtmlLiveControls, APageSavedLiveOpensWithItsObjectsAndTheFirstSwitchShowsTheirControls)
{
    engine.ExecuteCommand(94, false);
    engine.ExecuteCommand(95, false);
    const QString saved = engine.HTML();
    write(path(u"viva.htm"_s), saved.toUtf8());
    engine.OpenPage(path(u"viva.htm"_s), {});
    // A new page takes the old one's controls away.
    EXPECT_EQ(view->viewport()->findChildren<vy::VyDBTree *>().size(), 0);
    EXPECT_EQ(engine.HTML(), saved);

    // The switch stays on across pages: the first 95 turns it off and so
    // takes the saved OBJECT away; the next one brings it back, live.
    engine.ExecuteCommand(95, false);
    EXPECT_FALSE(engine.HTML().contains(u"_Object"_s));
    engine.ExecuteCommand(95, false);
    EXPECT_EQ(engine.HTML().count(u"VyDBDataTree1_Object"_s), 1);
    EXPECT_NE(qobject_cast<vy::VyDBTree *>(liveOf(view, u"VyDBDataTree1"_s)), nullptr);

    // A page saved live opened while the switch is off shows its controls
    // at the first 95 without a second OBJECT.
    engine.ExecuteCommand(95, false);
    engine.OpenPage(path(u"viva.htm"_s), {});
    ASSERT_EQ(engine.QueryStatus(95), 3);
    engine.ExecuteCommand(95, false);
    EXPECT_EQ(engine.HTML(), saved);
    EXPECT_NE(qobject_cast<vy::VyDBTree *>(liveOf(view, u"VyDBDataTree1"_s)), nullptr);
}

/// An engine given a data source at Define, over the articles archive.
class HtmlLiveDataSource : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        fillArticles(3);
        window.resize(700, 600);
        view = new vy::html::HtmlBrowser(&window);
        view->resize(680, 580);
        window.show();
        ds = openArticles();
        engine.Define(view, folder.path(), ds);
    }
    void TearDown() override { ui::setPrompts(nullptr); }

    std::shared_ptr<ui::RecordingPrompts> prompts;
    QWidget window;
    vy::html::HtmlBrowser *view = nullptr;
    vy::clsHTMLEditor engine;
    QTemporaryDir folder;
    std::shared_ptr<clsDataSource> ds;
};

TEST_P(HtmlLiveDataSource, TheControlsThatTakeADataSourceGetItAndOneThatTakesNoneEndsTheWalk)
{
    engine.ExecuteCommand(88, false);
    engine.ExecuteCommand(89, false);
    engine.ExecuteCommand(91, false);
    engine.ExecuteCommand(89, false);
    engine.ExecuteCommand(95, false);
    ui::testing::settle();

    auto *panel = qobject_cast<vy::ctlVyDataPanel *>(liveOf(view, u"VyDataPanel1"_s));
    ASSERT_NE(panel, nullptr);
    auto *codice = qobject_cast<QLineEdit *>(panel->GetFieldControl(u"Codice"_s));
    ASSERT_NE(codice, nullptr);
    EXPECT_EQ(codice->text(), u"ART000001"_s);
    auto *grid = qobject_cast<vy::ctlVyDataGrid *>(liveOf(view, u"VyDataGrid1"_s));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->DataSource(), ds);

    // The selection binds with its fields, not with a data source alone:
    // the walk ends there with the message, the grid after it untouched.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"- SwitchObjectsActivation -\r\r"_s + com::ComError::runtime(com::vbErrNoSuchMember).description());
    EXPECT_NE(liveOf(view, u"VyDataSelection1"_s), nullptr);
    EXPECT_FALSE(engine.HTML().contains(u"VyDataGrid2_Object"_s));
    EXPECT_EQ(liveOf(view, u"VyDataGrid2"_s), nullptr);
    EXPECT_EQ(engine.QueryStatus(95), 7);
}

INSTANTIATE_TEST_SUITE_P(Engines, HtmlLiveDataSource, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
