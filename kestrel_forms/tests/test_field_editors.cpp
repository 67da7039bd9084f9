// Field editors of the data forms: the characters a column needs, an
// editor's limits, width and binding to the current row, typed characters,
// chained percentages, reference texts and selection lists.

#include "BrowserArchive.h"

#include "forms_common/modForm_fields.h"

#include "database/clsTables.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"

#include "ui/data/DataBinding.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Twips.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>

#include <cmath>

namespace {

TEST(FieldEditorKeys, PrintableCharactersAreBackspaceAndTheAsciiRange)
{
    // Both ends of the range are tried from each side: 31 and 127 are refused, 32 and 126
    // accepted. Backspace is the one control code let through, so that typed text can still be
    // corrected.
    for (int16_t code : {8, 32, 65, 126}) EXPECT_TRUE(modForm::IsPrintableKeyAscii(code)) << code;
    for (int16_t code : {0, 9, 13, 27, 31, 127, 200}) EXPECT_FALSE(modForm::IsPrintableKeyAscii(code)) << code;
}

TEST(FieldEditorKeys, AChainOfPercentagesFoldsIntoOne)
{
    struct Case {
        const char *formula;
        double expected;
    };
    // Each step is a discount on what the previous ones left, and a minus sign makes it an
    // increase: 10+5-2 leaves 0.90 * 0.95 * 1.02 = 0.8721, which is a single discount of 12.79. A
    // zero step changes nothing.
    const Case cases[] = {{"", 0}, {"0+10", 10}, {"-10", -10}, {"20.5", 20.5}, {"10+5-2", 12.79}, {"10+0+5", 14.5}};
    for (const Case &c : cases) EXPECT_NEAR(modForm::EvalPercFormula(QString::fromLatin1(c.formula)), c.expected, 1e-9) << c.formula;
    // A step that is not a number raises an error; the valid 10 before it is not returned.
    EXPECT_EQ(quorviktest::errorNumberOf([] { modForm::EvalPercFormula(QStringLiteral("10+x")); }),
              com::vbErrTypeMismatch);
}

// Gives each test an open data source on the first of three articles and a visible form to hold
// the editors. The tests run once per database engine.
class FieldEditors : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base's SetUp only leaves that function; without this check
        // the lines below would go on without an archive.
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(3);
        ds = openArticles();
        ds->RowFirst();
        form.show();
        ui::testing::settle();
    }
    std::shared_ptr<clsDefColumn> column(const char *name) const
    {
        return ds->ColField(com::Variant(QString::fromLatin1(name)));
    }
    // Editor widths are reckoned in # signs of the widget's own font, so the expected width is
    // measured the same way instead of being a fixed number.
    double hashWidth(const QWidget *w) const
    {
        return ui::pixelsToTwipsX(QFontMetricsF(w->font()).horizontalAdvance(QLatin1Char('#')));
    }

    // Declared before form and so destroyed after it: the editors bound to the data source go
    // first.
    std::shared_ptr<clsDataSource> ds;
    ui::Form form;
};

TEST_P(FieldEditors, EachColumnNeedsTheCharactersOfItsType)
{
    struct Case {
        const char *column;
        int32_t length;
        bool multiLine;
    };
    const Case cases[] = {
        {"Codice", 20, false}, {"Note", 127, true}, {"Quantita", 7, false}, {"Prezzo", 11, false},
        {"Peso", 11, false},   {"Data", 20, false}, {"Scaffale", 4, false}, {"OID", 15, false},
    };
    for (const Case &c : cases) {
        // An output argument, set anew for each column so that the answer for Note cannot carry
        // over to the next row.
        bool multiLine = false;

        const int32_t length = modForm::GetColumnDisplayLength(*column(c.column), multiLine);

        EXPECT_EQ(length, c.length) << c.column;
        EXPECT_EQ(multiLine, c.multiLine) << c.column;
    }
}

TEST_P(FieldEditors, AnEditorTakesItsLimitAndWidthAndFollowsTheRow)
{
    auto *note = new QLineEdit(&form);
    auto *code = new QLineEdit(&form);
    auto *masked = new ui::MaskEdBox(&form);

    modForm::SetupFieldControl(note, *ds, *column("Note"), &form, {}, 2, false);
    modForm::SetupFieldControl(code, *ds, *column("Codice"), &form, {}, 2, false);
    modForm::SetupFieldControl(masked, *ds, *column("Note"), &form, {}, 2, false);
    // Read before the row moves, to prove that the text changes with it.
    const QString first = code->text();
    ds->RowNext();
    // Lets pending events run, so the editors have taken the new row before they are read.
    ui::testing::settle();

    EXPECT_EQ(note->maxLength(), 127) << "a text of 200 is shown in 127 characters";
    // The tolerance of 15 twips is one pixel at 96 dots per inch, which allows for rounding in the
    // conversion.
    EXPECT_NEAR(ui::twipsGeometry(code).width, (2 + 20) * hashWidth(code), 15) << "its characters and two more";
    EXPECT_EQ(masked->MaxLength(), 64) << "a masked box takes at most 64";
    EXPECT_EQ(first, "ART000001");
    EXPECT_EQ(code->text(), "ART000002") << "bound: it follows the row";
}

TEST_P(FieldEditors, AnEditorThatCannotBeBoundShowsTheValueWithoutAnEdit)
{
    auto *active = new QCheckBox(&form);
    ds->RowLast();   // the third article is active

    modForm::BindFieldControl(active, ds.get(), QStringLiteral("Attivo"), false);
    // find may give null for a control without a binding, so it is tested before the field name is
    // read.
    const bool bound = ui::DataBinding::find(active) && !ui::DataBinding::find(active)->DataField().isEmpty();

    EXPECT_TRUE(bound);
    EXPECT_TRUE(active->isChecked());
    auto *price = new QLineEdit(&form);
    price->setText(QStringLiteral("vecchio"));
    // A null data source is accepted and leaves the control alone, so the old text must survive.
    modForm::BindFieldControl(price, nullptr, QStringLiteral("Prezzo"), false);
    EXPECT_EQ(price->text(), "vecchio") << "without a data source nothing happens";
}

TEST_P(FieldEditors, AReferenceShowsItsCodeAndDescriptionAndNeedsTheirRoom)
{
    const auto reference = table("Articoli")->References()->Item(QStringLiteral("Categoria"));
    auto categories = table("Categorie")->GetDataSource(cn, QStringLiteral("Codice = 'GEN'"));

    const QString both = modForm::GetReferenceText(*categories, *reference, false, false);
    // The last argument leaves out the code and its separator; the padding after the description
    // stays.
    const QString description = modForm::GetReferenceText(*categories, *reference, false, true);
    const int32_t room = modForm::GetReferenceTextLength(*reference);

    EXPECT_EQ(both, " GEN | Generici      ");
    EXPECT_EQ(description, " Generici      ");
    EXPECT_EQ(room, 10 + 11 + 40 + 2);
}

TEST_P(FieldEditors, ASelectionListShowsCodeAndDescriptionAndWidensToItsLongestEntry)
{
    auto *combo = new QComboBox(&form);
    // Starts narrower than its entries need, so the widening can be measured.
    ui::setTwipsGeometry(combo, {0, 0, 900, 300});
    const QString longText(200, QLatin1Char('x'));

    modForm::FillSelectionCombo(combo, {QStringLiteral("1"), QStringLiteral("2")},
                                {QStringLiteral("Si"), QStringLiteral("No")}, &form, true);
    const double shortWidth = ui::twipsGeometry(combo).width;
    // Filling again adds to the list instead of replacing it, which is why three entries are
    // expected.
    modForm::FillSelectionCombo(combo, {QStringLiteral("3")}, {longText}, &form, true);

    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "[1]  Si");
    EXPECT_EQ(combo->itemData(1).toInt(), 2);
    // "[1]  Si" has 7 characters, and a short list gets 350 twips on top of them.
    EXPECT_NEAR(shortWidth, 7 * hashWidth(combo) + 350, 15);
    // The entry has 5 + 200 characters, but the width stops at 127.
    EXPECT_NEAR(ui::twipsGeometry(combo).width, 127 * hashWidth(combo), 15) << "no allowance for a long entry";
    auto *kept = new QComboBox(&form);
    ui::setTwipsGeometry(kept, {0, 0, 900, 300});
    modForm::FillSelectionCombo(kept, {QStringLiteral("1")}, {QStringLiteral("Si")}, nullptr, false);
    EXPECT_EQ(ui::twipsGeometry(kept).width, 900) << "without a measuring form the width stays";
}

// Repeats each FieldEditors case for every engine in kEngines, with the engine's name in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, FieldEditors, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
