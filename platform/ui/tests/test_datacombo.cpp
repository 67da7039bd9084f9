/*
 * Checks a DataCombo listing five articles, where the user sees one field (Descrizione) and the
 * program reads another (OID). A text, a key, a key press or a bound recordset goes in on one
 * side, and the tests read what comes out on the others: text, key, bookmark and event counts. The
 * fixture shows the combo and then zeroes its counter, so a test counts the Change events of its
 * own actions alone.
 */
#include "DataTestSupport.h"

#include "ui/data/DataBinding.h"
#include "ui/data/DataCombo.h"
#include "ui/runtime/UiErrors.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using com::Variant;
using ui::DataCombo;

class DataComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        articles = db.open();
        combo.setListField(QStringLiteral("Descrizione"));
        combo.setBoundColumn(QStringLiteral("OID"));
        combo.setRowSource(articles);
        QObject::connect(&combo, &DataCombo::Change, [this] { ++changes; });
        combo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
        changes = 0;
    }
    QComboBox *box() { return combo.findChild<QComboBox *>(); }

    // Members are destroyed in reverse order: the combo goes before the recordset it lists, and
    // that before its database.
    uitest::ArticleDb db{5};
    ado::RecordsetPtr articles;
    DataCombo combo;
    int changes = 0;
};

TEST_F(DataComboTest, TheListShowsTheRowSourceAndBoundTextFollowsTheChoice)
{
    ASSERT_EQ(box()->count(), 5);
    EXPECT_EQ(box()->itemText(2), QStringLiteral("Articolo 3"));
    EXPECT_TRUE(combo.BoundText().isNull());

    combo.setBoundText(Variant(int32_t(4)));
    EXPECT_EQ(combo.Text(), QStringLiteral("Articolo 4"));
    EXPECT_TRUE(combo.MatchedWithList());
    EXPECT_EQ(changes, 1);
    // A clone has a position of its own, so stepping 3 rows from the first, to the row with OID 4,
    // leaves articles where it was.
    auto c = articles->Clone();
    c->Move(3, Variant(int32_t(ado::adBookmarkFirst)));
    EXPECT_EQ(combo.SelectedItem(), c->Bookmark());

    combo.setText(QStringLiteral("articolo 2"));
    EXPECT_EQ(combo.BoundText().toLong(), 2) << "list texts match without regard to case";
    EXPECT_EQ(articles->AbsolutePosition(), 1) << "the list never moves its row source";

    combo.setBoundColumn(QString());
    EXPECT_EQ(combo.BoundText().toString(), QStringLiteral("Articolo 2")) << "without bound column, the list text";
}

TEST_F(DataComboTest, ADropDownListTakesOnlyItsTextsWhereADropDownComboTakesAny)
{
    combo.setText(QStringLiteral("Vite"));
    EXPECT_EQ(combo.Text(), QStringLiteral("Vite"));
    EXPECT_FALSE(combo.MatchedWithList());
    EXPECT_TRUE(combo.BoundText().isNull());
    EXPECT_TRUE(combo.SelectedItem().isNull());

    combo.setStyle(ui::dbcDropdownList);
    // ADD_FAILURE is reached if setText returns; a refusal jumps past it to the check of the error
    // number.
    try {
        combo.setText(QStringLiteral("Vite"));
        ADD_FAILURE() << "a text of no row was taken";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), ui::uiErrInvalidPropertyValue);
    }
    combo.setText(QStringLiteral("Articolo 5"));
    EXPECT_EQ(combo.BoundText().toLong(), 5);
}

TEST_F(DataComboTest, ChoosingFromTheListAndTypingRaiseTheEventsOnce)
{
    std::vector<int> clicks, presses;
    QObject::connect(&combo, &DataCombo::Click, [&](int area) { clicks.push_back(area); });
    QObject::connect(&combo, &DataCombo::KeyPress, [&](int &ascii) {
        presses.push_back(ascii);
        // The code arrives by reference and 0 swallows the character: of V, x, i the box keeps Vi,
        // so three presses give two changes.
        if (ascii == 'x') ascii = 0;
    });
    combo.setFocus();

    QTest::keyClick(box(), Qt::Key_Down);
    EXPECT_EQ(combo.BoundText().toLong(), 1);
    EXPECT_EQ(clicks, std::vector<int>{ui::dbcAreaList});

    // Undoes the choice made with the Down key; the counter is zeroed afterwards so that clearing
    // the box is not counted.
    box()->setCurrentIndex(-1);
    box()->setEditText(QString());
    changes = 0;
    QTest::keyClicks(box(), QStringLiteral("Vxi"));
    EXPECT_EQ(combo.Text(), QStringLiteral("Vi"));
    EXPECT_EQ(presses, (std::vector<int>{'V', 'x', 'i'}));
    EXPECT_EQ(changes, 2);
}

TEST_F(DataComboTest, BoundTextBindsToAFieldOfAnotherRecordset)
{
    db.cn->Execute(QStringLiteral("CREATE TABLE Righe (OID INTEGER PRIMARY KEY AUTOINCREMENT, Articolo INTEGER)"));
    db.cn->Execute(QStringLiteral("INSERT INTO Righe (Articolo) VALUES (3)"));
    db.cn->Execute(QStringLiteral("INSERT INTO Righe (Articolo) VALUES (5)"));
    auto rows = db.open(QStringLiteral("SELECT * FROM Righe ORDER BY OID"));
    ui::DataBinding *b = ui::DataBinding::of(&combo);
    b->setDataField(QStringLiteral("Articolo"));
    b->setDataSource(rows);

    EXPECT_EQ(combo.Text(), QStringLiteral("Articolo 3"));
    rows->MoveNext();
    EXPECT_EQ(combo.Text(), QStringLiteral("Articolo 5"));
    EXPECT_FALSE(b->DataChanged());

    // The text stands for key 1, which the binding holds as a change. Commit hands it to the field
    // and Update writes the row, so both come before the query that reads the table.
    combo.setText(QStringLiteral("Articolo 1"));
    EXPECT_TRUE(b->DataChanged());
    b->Commit();
    rows->Update();

    auto check = db.cn->Execute(QStringLiteral("SELECT Articolo FROM Righe WHERE OID = 2"));
    EXPECT_EQ(check->Fields()->Item(0)->Value().toLong(), 1);
}

} // namespace
