// The search window on the shop's sales, opened as the program opens it
// (the forms library's EditSearchEx) and driven from the keyboard as a new
// user would, on both engines: the table title and one row per searchable
// field, a date range typed with the typing aid, a total of at least 100,
// the customer taken from the help list after typing "ROS", the archived
// flag set to its yes entry; Enter writes exactly those criteria, and the
// rows they select are those a direct count finds. Pictures of the plain
// and the aggregate view are saved for a person to look at.

#include "../tables/sales/SalesFixture.h"

#include "vy_short_search/search_window/searchWindow_p.h"
#include "vy_short_search/tests/SearchWindowDriver.h"

#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsSearch.h"

#include "ado/Recordset.h"
#include "os/UserSettings.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/ListControls.h"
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

// Each test creates the criteria in search, lets editSales run the window on them, and then checks
// what the window left there. The helpers send keys to whatever has the focus, so a row must be
// focused before typing.
class SalesSearch : public qvtest::SalesShop {
protected:
    void SetUp() override
    {
        // A fatal failure in the base returns only from the base's own SetUp. This wrapper stops
        // here as well, before the connection and articles it prepares are used.
        ASSERT_NO_FATAL_FAILURE(SalesShop::SetUp());
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        // The base's customer C1 also matches "ROS", so this second match makes the help list
        // offer a real choice. The third customer must not be offered.
        add("Clienti", {{"RagioneSociale", "Rossi Luca"}, {"Codice", "C2"}, {"PEC", "luca@pec.it"}});
        add("Clienti", {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C3"}, {"PEC", "anna@pec.it"}});
        // 10.00 an article, VAT excluded: totals 120, 50, 150 and 200.
        for (const auto &[customer, article, quantity] :
             {std::tuple{"C1", 0, 12.0}, {"C1", 0, 5.0}, {"C2", 1, 15.0}, {"C3", 2, 20.0}}) {
            // Of these totals 120, 150 and 200 reach 100, and of those only 120 belongs to C1. The
            // sale of 50 is there to prove the amount criterion, the other two to prove the
            // customer criterion.
            auto s = sale(customer, "SCONTRINO FISCALE");
            s->add({articles[size_t(article)], quantity});
            s->pay(u"CONTANTI"_s);
            s->confirm();
        }
        // Stored before the window opens, so both tests start from the same view settings whatever
        // was saved earlier.
        vb::SaveSetting(u"KestrelForm"_s, u"Vendite"_s, u"AggregrateSearch"_s, u"0"_s);
        vb::SaveSetting(u"KestrelForm"_s, u"Vendite"_s, u"EssentialSearch"_s, u"0"_s);
    }
    void TearDown() override
    {
        ui::setPrompts(nullptr);
        SalesShop::TearDown();
    }

    // Returns what EditSearchEx returns: true after a confirmation, false after Escape. The test
    // must have set search beforehand.
    bool editSales(const std::function<void(SearchWindow &)> &drive)
    {
        return vytest::driveSearchWindow(drive, [&] {
            // EditSearchEx takes the address of a shared pointer of exactly this type, so a local
            // one is made that lives through the call.
            std::shared_ptr<clsConnection> connection = cn;
            return kforms::clsKestrelForm::Implicit()->EditSearchEx(search, nullptr, false, {}, false, {}, {}, false,
                                                                    &connection);
        });
    }
    static QWidget *focusRow(SearchWindow &w, const QString &key)
    {
        QWidget *editor = w.GetFieldCtrl(key);
        if (!editor) {
            // The failure is recorded without stopping the test, and keys sent afterwards go to
            // whatever still has the focus.
            ADD_FAILURE() << "no row " << key.toStdString();
            return nullptr;
        }
        editor->setFocus(Qt::MouseFocusReason);
        ui::testing::settle();
        return editor;
    }
    static void keys(Qt::Key k, int times = 1)
    {
        // The focused widget is looked up again for each press, since a key may move the focus.
        for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), k);
        ui::testing::settle();
    }
    static void typed(const QString &text)
    {
        // Characters go one at a time to the widget focused at that moment, as real typing would,
        // so the typing aid can react between them.
        for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
        ui::testing::settle();
    }
    // Reads the first column of the first row, so the query has to return a single number.
    int64_t count(const QString &sql) const
    {
        return cn->ExecuteQueryDirect(sql)->Fields()->Item(com::Variant(int32_t(0)))->Value().toInteger();
    }

    std::shared_ptr<clsSearch> search = nullptr;
    std::shared_ptr<ui::RecordingPrompts> prompts;
};

TEST_P(SalesSearch, AUserSelectsTheCustomersBigArchivedSalesOfAMonthFromTheKeyboard)
{
    search = table(u"Vendite"_s)->NewSearch();
    // Filled while the window is open and checked after it has closed, when its controls may be
    // gone.
    QString title, offered, typedDate, typedUpper;
    int rows = 0, rightAligned = 0;

    const bool confirmed = editSales([&](SearchWindow &w) {
        for (const auto &c : w.rowControls()) {
            if (ui::Tag(c).startsWith(u"Header:"_s)) title = static_cast<QLabel *>(c.data())->text();
            // Leaves one control per visible row: headers and other non-fields, companion controls
            // and hidden rows would make the count too high.
            if (!w.IsFieldControl(c, false) || w.IsCompanionControl(c) || !c->isVisibleTo(&w)) continue;
            ++rows;
            // Each label's place and width are rounded to pixels on their own.
            const QLabel *label = w.rowLabel(c);
            // The Data row's label is the reference column. Right edges at 200 and 201 count as
            // aligned, 200 and 202 do not.
            if (std::abs(label->geometry().right() - w.rowLabel(w.GetFieldCtrl(u"Data"_s))->geometry().right()) <= 1)
                ++rightAligned;
            else
                ADD_FAILURE() << label->text().toStdString() << " ends at " << label->geometry().right();
        }
        ui::testing::saveWindowArtifact(&w, u"search-window-vendite.png"_s);

        // The date range: the range entry, then both days typed as digits.
        QWidget *date = w.GetFieldCtrl(u"Data"_s);
        w.GetMatchList(date)->setFocus();
        // One step down from the list's initial entry reaches the range. It must be chosen before
        // the upper date is typed, because that second editor belongs to the range.
        keys(Qt::Key_Down);
        focusRow(w, u"Data"_s);
        typed(u"01032026"_s);
        typedDate = static_cast<QLineEdit *>(date)->text();
        w.GetUpperEditor(date)->setFocus();
        typed(u"31032026"_s);
        typedUpper = static_cast<QLineEdit *>(w.GetUpperEditor(date))->text();

        // At least 100 on the total.
        QWidget *total = w.GetFieldCtrl(u"ImportoTotale"_s);
        w.GetMatchList(total)->setFocus();
        // Five steps reach the greater-or-equal entry, which the criteria check below confirms. A
        // reordered list would break this count.
        keys(Qt::Key_Down, 5);
        focusRow(w, u"ImportoTotale"_s);
        typed(u"100"_s);

        // The customer from the help list after "ROS"; the test raises the
        // pause's tick itself.
        w.tmFieldHelp->setInterval(60000);
        focusRow(w, u"Cliente"_s);
        typed(u"ROS"_s);
        // Queued before the tick is raised, because the list waits for an answer inside that call.
        // The lambda runs from the event loop once the list is up.
        QTimer::singleShot(0, [&] {
            if (!w.helpListShown()) return ADD_FAILURE() << "no help list";
            ui::ListBox *list = w.helpWindow()->lstFieldHelp;
            for (int i = 0; i < list->ListCount(); ++i) {
                // The entries are joined with a bar so that the later checks can look for both a
                // wanted and an unwanted customer in one string.
                offered += (offered.isEmpty() ? u""_s : u"|"_s) + list->List(i);
                if (list->List(i).contains(u"MARIO"_s, Qt::CaseInsensitive)) list->setListIndex(i);
            }
            QTest::keyClick(list, Qt::Key_Return);
        });
        w.tmFieldHelp->Timer();

        // Archived: its yes entry, typed.
        focusRow(w, u"Archiviato"_s);
        typed(u"s"_s);

        // The aggregate view is switched on for the picture and the layout check, then off again,
        // so the confirmation happens in the plain view.
        w.mnuAggregate->Click();
        ui::testing::saveWindowArtifact(&w, u"search-window-vendite-aggregata.png"_s);
        EXPECT_TRUE(ui::testing::layoutFaults(&w).isEmpty()) << ui::testing::layoutFaults(&w).join(u"\n"_s).toStdString();
        w.mnuAggregate->Click();

        focusRow(w, u"ImportoTotale"_s);
        keys(Qt::Key_Return);
        // Raises the tick by hand instead of waiting for the timer, so the Return just sent is
        // carried out before the drive ends.
        w.tmFunc->Timer();
        ui::testing::settle();
    });

    ASSERT_TRUE(confirmed);
    EXPECT_EQ(title, u"Documenti Clienti  -  SELEZIONI"_s);
    EXPECT_GT(rows, 20) << "a row per searchable field of the sales";
    EXPECT_EQ(rightAligned, rows) << "labels end in one column";
    EXPECT_EQ(typedDate, u"01/03/2026"_s);
    EXPECT_EQ(typedUpper, u"31/03/2026"_s);
    EXPECT_TRUE(offered.contains(u"Rossi Luca"_s, Qt::CaseInsensitive)) << offered.toStdString();
    EXPECT_FALSE(offered.contains(u"Bianchi"_s, Qt::CaseInsensitive)) << offered.toStdString();

    // Four criteria for four filled rows: the rows left alone must add none.
    ASSERT_EQ(search->Count(), 4);
    const auto item = [&](const char *name) { return search->Item(com::Variant(QString::fromLatin1(name))); };
    // Presence is asserted first, so the lookups by name below do not run on a missing criterion.
    ASSERT_TRUE(search->Exist(u"Cliente"_s) && search->Exist(u"ImportoTotale"_s) && search->Exist(u"Data"_s)
                && search->Exist(u"Archiviato"_s));
    EXPECT_EQ(item("Cliente")->MatchCriteria(), omcStrMatchInternal);
    // Compared in upper case, so the check does not depend on how the customer's name is
    // capitalised.
    EXPECT_EQ(item("Cliente")->Value().toString().toUpper(), u"ROSSI MARIO"_s);
    EXPECT_EQ(item("ImportoTotale")->MatchCriteria(), omcMatchGreaterOrEqual);
    EXPECT_EQ(item("ImportoTotale")->Value().toDouble(), 100.0);
    EXPECT_EQ(item("Data")->MatchCriteria(), omcMatchFromTo);
    EXPECT_EQ(item("Data")->Value().toString(), u"01/03/2026"_s);
    EXPECT_EQ(item("Data")->ValueTo().toString(), u"31/03/2026"_s);
    EXPECT_EQ(item("Archiviato")->MatchCriteria(), omcMatchEqual);
    EXPECT_TRUE(item("Archiviato")->Value().toBool());

    const auto sales = table(u"Vendite"_s);
    const auto chosen = sales->GetDataSource(cn, search->QueryString(true, true), u"Data"_s);
    const QString customer = sales->ReferenceOIDColumnName(u"Cliente"_s);
    // The dates are left out of this SQL, so the two counts agree only while the sale of 120 is
    // dated within March 2026. Comparing the flag with <> 0 accepts a yes stored as 1 or as -1.
    const qint64 direct = count(u"SELECT COUNT(*) FROM Vendite WHERE ImportoTotale >= 100 AND Archiviato <> 0 AND "_s
                                + customer + u" IN (SELECT OID FROM Clienti WHERE Codice = 'C1')"_s);
    EXPECT_EQ(direct, 1) << "the sale of 120 of Rossi Mario";
    EXPECT_EQ(chosen->RowCount(true), direct);
}

TEST_P(SalesSearch, EscapeReturnsFalseAndLeavesTheCriteriaAsTheyWere)
{
    search = table(u"Vendite"_s)->NewSearch();
    // A criterion that differs from the later typing in value, 50 against 999, so an edit that
    // slipped through would be visible.
    search->Add(u"ImportoTotale"_s, com::Variant(50.0), omcMatchGreater);

    const bool confirmed = editSales([&](SearchWindow &w) {
        // Typed into whatever has the focus on opening, so an edit outside the total's row is
        // discarded as well.
        typed(u"9"_s);
        focusRow(w, u"ImportoTotale"_s);
        typed(u"999"_s);
        keys(Qt::Key_Escape);
    });

    EXPECT_FALSE(confirmed);
    ASSERT_EQ(search->Count(), 1);
    // Items can also be fetched by position, counted from 1.
    EXPECT_EQ(search->Item(com::Variant(1))->Value().toDouble(), 50.0);
    EXPECT_EQ(search->Item(com::Variant(1))->MatchCriteria(), omcMatchGreater);
}

// Runs both tests once for each engine in the list, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, SalesSearch, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
