// The search window on each engine, opened through its one entry on the
// articles of a shop and driven from the keyboard as a person would: the
// rows it builds, the editors by data type, the criteria it writes back on
// Enter (and leaves alone on Esc), the date typing aid, the checks of bad
// input, the help list of a reference, profiles, views and search kinds.

#include "kestrel_forms/tests/BrowserArchive.h"

#include "vy_short_search/frmSearchForm.h"
#include "vy_short_search/search_window/searchWindow_p.h"

#include "datasource/clsSearch.h"

#include "ado/Recordset.h"

#include "os/UserSettings.h"
#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace Qt::StringLiterals;
using vy::search::SearchWindow;

class SearchWindowTest : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(30);
        search = table("Articoli")->NewSearch();
    }

    /// Opens the window on `search` and runs `drive` once it is active; the
    /// window must be closed by then.
    bool edit(const std::function<void(SearchWindow &)> &drive, const QString &fixed = {}, bool simple = false,
              bool disableSave = false, const QString &focus = {})
    {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<SearchWindow *>(QApplication::activeModalWidget());
            if (!w) {
                ADD_FAILURE() << "the search window is not shown";
                return;
            }
            if (!QTest::qWaitForWindowActive(w)) ADD_FAILURE() << "the search window did not become active";
            driven = true;
            drive(*w);
            if (w->isVisible()) {
                ADD_FAILURE() << "the search window is still open";
                w->Unload();
            }
        });
        vy::frmSearchForm form(u"VyShortSearchTests"_s);
        const bool confirmed = form.Edit(search, false, focus, disableSave, {}, fixed, simple, nullptr, cn);
        EXPECT_TRUE(driven);
        return confirmed;
    }
    static void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, k, mods);
        ui::testing::settle();
    }
    static void type(const QString &text)
    {
        for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
        ui::testing::settle();
    }
    /// Lets the deferred confirmation run.
    static void tick(SearchWindow &w)
    {
        for (int i = 0; i < 20 && w.isVisible(); ++i) QTest::qWait(5);
    }
    static QLabel *labelOf(SearchWindow &w, const QString &key) { return w.rowLabel(w.GetFieldCtrl(key)); }

    std::shared_ptr<clsSearch> search;
};

TEST_P(SearchWindowTest, ShowsARowPerSearchableFieldWithEditorsByType)
{
    QStringList keys, kinds;
    QString title;
    const bool confirmed = edit([&](SearchWindow &w) {
        for (const auto &c : w.rowControls()) {
            if (ui::Tag(c).startsWith(u"Header:"_s)) title = static_cast<QLabel *>(c.data())->text();
            else if (w.IsFieldControl(c, false) && !w.IsCompanionControl(c)) {
                keys << w.GetFieldName(c);
                kinds << c->objectName();
            }
        }
        ui::testing::saveWindowArtifact(&w, u"search-window-articoli.png"_s);
        EXPECT_TRUE(ui::testing::layoutFaults(&w).isEmpty()) << ui::testing::layoutFaults(&w).join(u"\n"_s).toStdString();
        key(&w, Qt::Key_Escape);
    });

    EXPECT_FALSE(confirmed);
    EXPECT_EQ(title, u"Articoli di magazzino  -  SELEZIONI"_s);
    EXPECT_EQ(keys, (QStringList{u"Codice"_s, u"Descrizione"_s, u"Quantita"_s, u"Prezzo"_s, u"Data"_s, u"Attivo"_s,
                                 u"Peso"_s, u"Scaffale"_s, u"Note"_s, u"Categoria"_s, u"Cod_Categoria"_s}));
    EXPECT_EQ(kinds, (QStringList{u"atxtString"_s, u"atxtString"_s, u"amskCustom"_s, u"amskCustom"_s,
                                  u"atxtDateTime"_s, u"acboSelection"_s, u"amskCustom"_s, u"amskCustom"_s,
                                  u"atxtMultiLine"_s, u"atxtString"_s, u"atxtString"_s}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchWindowTest, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace

namespace {

// The rows' editors as a person reaches them: the focus put on a row's value
// editor as a click would, then keys.
QWidget *focusRow(SearchWindow &w, const QString &key)
{
    QWidget *editor = w.GetFieldCtrl(key);
    if (!editor) return nullptr;
    editor->setFocus(Qt::MouseFocusReason);
    ui::testing::settle();
    return editor;
}

void keysTo(QWidget *target, Qt::Key k, int times = 1)
{
    for (int i = 0; i < times; ++i) QTest::keyClick(target, k);
    ui::testing::settle();
}

void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : target;
        QTest::keyClicks(focused, QString(c));
    }
    ui::testing::settle();
}

} // namespace

TEST_P(SearchWindowTest, EnterWritesWhatTheRowsHoldIntoTheSearchAndTheRowsFollowIt)
{
    QString dateShown, upperShown;
    const bool confirmed = edit([&](SearchWindow &w) {
        typeInto(focusRow(w, u"Codice"_s), u"ART00001"_s);
        focusRow(w, u"Quantita"_s);
        typeInto(w.GetFieldCtrl(u"Quantita"_s), u"5"_s);
        QWidget *match = w.GetMatchList(w.GetFieldCtrl(u"Quantita"_s));
        match->setFocus();
        keysTo(match, Qt::Key_Down, 5); // "( >= )  Magg. o Uguale"
        typeInto(focusRow(w, u"Data"_s), u"01052024"_s);
        dateShown = static_cast<QLineEdit *>(w.GetFieldCtrl(u"Data"_s))->text();
        typeInto(focusRow(w, u"Attivo"_s), u"s"_s);
        upperShown = static_cast<QLineEdit *>(w.GetUpperEditor(w.GetFieldCtrl(u"Data"_s)))->text();
        focusRow(w, u"Descrizione"_s);
        keysTo(QApplication::focusWidget(), Qt::Key_Return);
        w.tmFunc->Timer();
        ui::testing::settle();
    });

    ASSERT_TRUE(confirmed);
    EXPECT_EQ(dateShown, u"01/05/2024"_s) << "the separators come while typing";
    EXPECT_EQ(upperShown, u"01/05/2024 23:59:59"_s) << "a day alone becomes the whole day on leaving";
    ASSERT_EQ(search->Count(), 4);
    struct Expected {
        const char *field;
        Kestrel_MatchCriteria match;
        QString value;
        QString valueTo;
    };
    const Expected expected[] = {
        {"Codice", omcStrMatchInternal, u"ART00001"_s, {}},
        {"Quantita", omcMatchGreaterOrEqual, u"5"_s, {}},
        {"Data", omcMatchFromTo, u"01/05/2024"_s, u"01/05/2024 23:59:59"_s},
        {"Attivo", omcMatchEqual, u"True"_s, {}},
    };
    for (int i = 0; i < 4; ++i) {
        const auto item = search->Item(com::Variant(i + 1));
        SCOPED_TRACE(expected[i].field);
        EXPECT_EQ(item->FieldName(), QString::fromLatin1(expected[i].field));
        EXPECT_EQ(item->MatchCriteria(), expected[i].match);
        EXPECT_EQ(item->Value().toString(), expected[i].value);
        EXPECT_EQ(item->ValueTo().isNullish() ? QString() : item->ValueTo().toString(), expected[i].valueTo);
    }
    const auto rows = table("Articoli")->GetDataSource(cn, search->QueryString(), QStringLiteral("Codice"));
    const auto counted = cn->ExecuteQueryDirect(
        u"SELECT COUNT(*) FROM Articoli WHERE Codice LIKE '%ART00001%' AND Quantita >= 5 AND Attivo <> 0"_s);
    EXPECT_EQ(rows->RowCount(true), counted->Fields()->Item(com::Variant(int32_t(0)))->Value().toInteger());
    EXPECT_EQ(rows->RowCount(true), 3) << "ART000012, ART000015, ART000018";
}

TEST_P(SearchWindowTest, EscapeLeavesTheCriteriaAsTheyWere)
{
    search->Add(u"Codice"_s, com::Variant(u"ART"_s), omcStrMatchInitial);

    const bool confirmed = edit([&](SearchWindow &w) {
        EXPECT_EQ(static_cast<QLineEdit *>(w.GetFieldCtrl(u"Codice"_s))->text(), u"ART"_s);
        typeInto(focusRow(w, u"Descrizione"_s), u"vite"_s);
        keysTo(QApplication::focusWidget(), Qt::Key_Escape);
    });

    EXPECT_FALSE(confirmed);
    ASSERT_EQ(search->Count(), 1);
    EXPECT_EQ(search->Item(com::Variant(1))->MatchCriteria(), omcStrMatchInitial);
    EXPECT_EQ(search->Item(com::Variant(1))->Value().toString(), u"ART"_s);
}
