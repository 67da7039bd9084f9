// Data grids bound to a data source: the column rules as a table of
// columns, and the binding itself on each engine (sequence, hidden fields,
// widths from the settings, a closed selection, a grid of another kind, a
// second binding), and the Shift+click range selection.

#include "BrowserArchive.h"

#include "forms_common/modForm_grid.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "ui/controls/Tag.h"
#include "ui/data/DataGrid.h"
#include "ui/runtime/KeyCodes.h"

#include "os/modOSWinUtil_ini.h"
#include "testing/ErrorNumber.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QLineEdit>

namespace {

using modForm::GridColumnFacts;
using modForm::GridColumnPlan;

TEST(GridColumnRules, WhichColumnsShowAndHow)
{
    struct Case {
        const char *what;
        GridColumnFacts column;
        QStringList hide;
        // No value means that no width was saved. The rules treat a negative one the same way, as
        // the -40 row shows.
        std::optional<int32_t> saved;
        double captionWidth;
        Kestrel_LocaleLanguage language;
        GridColumnPlan expected;
        // Comes last and defaults to 0, so rows that leave it out describe a column without a
        // measured text width.
        double fullTextWidth = 0;
    };
    // Leaves the type at its default and varies only the size, which is what separates the 1500
    // and 3000 columns.
    const auto text = [](int32_t size) {
        GridColumnFacts f;
        f.name = QStringLiteral("Descrizione");
        f.dataSize = size;
        return f;
    };
    // Sets both types alike, so a row does not depend on which of the two a rule reads.
    const auto typed = [](Kestrel_DataType type) {
        GridColumnFacts f;
        f.name = QStringLiteral("Campo");
        f.dataType = f.dataTypeDB = type;
        return f;
    };
    GridColumnFacts password = typed(krxdPassword);
    // The same text of 20 shows at 1500 in a later row, so the permission alone hides this one.
    GridColumnFacts hiddenFromUser = text(20);
    hiddenFromUser.canUserView = false;
    GridColumnFacts system = typed(krxdInteger);
    system.hiddenSystemField = true;
    GridColumnFacts currency = typed(krxdCurrency);
    currency.alignRightDefault = true;
    // The two formats differ so that the result tells them apart: the plan has to carry the
    // database one, "#,##0.00", not "Valuta".
    currency.dataFormat = QStringLiteral("Valuta");
    currency.dataFormatDB = QStringLiteral("#,##0.00");
    GridColumnFacts plainCurrency = typed(krxdCurrency);
    const GridColumnPlan hidden{};
    // A saved width of 0 or more wins outright: 2222 stands against a caption of 5000. Otherwise
    // the type or size gives a standard width, 1500 for a text of 63 and 3000 for one of 64. A
    // short text may grow to its measured width within 1500 and 3000, so 300 gives 1500 and 4100
    // gives 3000. The caption is a lower limit: 2400 beats a measured 2100. Fractions are dropped
    // in the whole-number result: 812.4 gives 812.
    const Case cases[] = {
        {"a password never shows", password, {}, 500, 0, ollItalian, hidden},
        {"nor a column the user may not see", hiddenFromUser, {}, {}, 0, ollItalian, hidden},
        {"nor a system field", system, {}, {}, 0, ollItalian, hidden},
        {"nor a name of the hide list, in any case", text(20), {"DESCRIZIONE"}, {}, 0, ollItalian, hidden},
        {"a long text: 3000", text(64), {}, {}, 0, ollItalian, {.shown = true, .width = 3000}},
        {"a short text: 1500", text(63), {}, {}, 0, ollItalian, {.shown = true, .width = 1500}},
        {"a whole number: 450", typed(krxdInteger), {}, {}, 0, ollItalian, {.shown = true, .width = 450}},
        {"its caption wider than that", typed(krxdInteger), {}, {}, 812.4, ollItalian,
         {.shown = true, .width = 812}},
        {"a double: 750", typed(krxdDouble), {}, {}, 0, ollItalian, {.shown = true, .width = 750}},
        {"currency right-aligned when it asks, with its format", currency, {}, {}, 0, ollItalian,
         {.shown = true, .width = 1050, .alignment = ui::dbgRight, .numberFormat = "#,##0.00"}},
        {"currency left-aligned otherwise", plainCurrency, {}, {}, 0, ollItalian, {.shown = true, .width = 1050}},
        {"a saved width wins", text(20), {}, 2222, 5000, ollItalian, {.shown = true, .width = 2222}},
        {"a saved width below 0 is none", text(20), {}, -40, 0, ollItalian, {.shown = true, .width = 1500}},
        // The screen font's room for a short text's whole value.
        {"a short text as wide as its whole value", text(20), {}, {}, 900, ollItalian,
         {.shown = true, .width = 2100}, 2100.4},
        {"up to a long text's width", text(40), {}, {}, 0, ollItalian, {.shown = true, .width = 3000}, 4100},
        {"never narrower than the standard", text(2), {}, {}, 0, ollItalian, {.shown = true, .width = 1500}, 300},
        {"nor than its caption", text(20), {}, {}, 2400, ollItalian, {.shown = true, .width = 2400}, 2100},
        {"a saved width still wins", text(20), {}, 1200, 0, ollItalian, {.shown = true, .width = 1200}, 2100},
        {"numbers keep their widths", typed(krxdInteger), {}, {}, 0, ollItalian, {.shown = true, .width = 450}, 2100},
        {"Booleans centred, Si on an Italian database", typed(krxdBoolean), {}, {}, 0, ollItalian,
         {.shown = true, .width = 1500, .alignment = ui::dbgCenter, .boolean = true, .trueText = "Si"}},
        {"Yes on an English one", typed(krxdBoolean), {}, {}, 0, ollEnglish,
         {.shown = true, .width = 1500, .alignment = ui::dbgCenter, .boolean = true, .trueText = "Yes"}},
        {"long texts wrap", text(128), {}, {}, 0, ollItalian, {.shown = true, .width = 3000, .wrap = true}},
        {"large texts wrap", typed(krxdLargeText), {}, {}, 0, ollItalian, {.shown = true, .width = 1500, .wrap = true}},
    };
    for (const Case &c : cases) {
        const GridColumnPlan plan = modForm::PlanGridColumn(c.column, c.hide, c.saved, c.captionWidth, c.language,
                                                            c.fullTextWidth);

        EXPECT_EQ(plan.shown, c.expected.shown) << c.what;
        // A hidden column has no further rules to meet, so the password row's saved 500 is never
        // compared.
        if (!plan.shown) continue;
        EXPECT_EQ(plan.width, c.expected.width) << c.what;
        EXPECT_EQ(plan.alignment, c.expected.alignment) << c.what;
        EXPECT_EQ(plan.wrap, c.expected.wrap) << c.what;
        EXPECT_EQ(plan.boolean, c.expected.boolean) << c.what;
        EXPECT_EQ(plan.trueText, c.expected.trueText) << c.what;
        EXPECT_EQ(plan.numberFormat, c.expected.numberFormat) << c.what;
    }
}

class GridBinding : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function. The macro makes this
        // one stop too, before it fills an archive that was not set up.
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(12);
    }
    // Lists the field names in the grid's own order, so one comparison checks both which columns
    // are there and their sequence.
    static QStringList columns(const ui::DataGrid &g)
    {
        QStringList list;
        for (int i = 0; i < g.columns().Count(); ++i) list << g.columns().Item(i).DataField();
        return list;
    }
    std::shared_ptr<kforms::clsGridSetting> settingOf(const QByteArray &section) const
    {
        const QString file = folder.filePath(QStringLiteral("griglie.INI"));
        QFile f(file);
        // An EXPECT, because googletest's fatal assertions can only be used in functions that
        // return void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The section name has to match the one passed to Define below, or the settings would not
        // be found.
        f.write("[Articoli]\r\n" + section);
        // Closed before Define is given the path, so that the buffered text is in the file by
        // then.
        f.close();
        auto gs = std::make_shared<kforms::clsGridSetting>();
        gs->Define(file, QStringLiteral("Articoli"));
        return gs;
    }
    ui::DataGrid grid;
};

TEST_P(GridBinding, TheSequenceOrdersTheColumnsAndTheSettingsSizeThem)
{
    // The sequence Prezzo, Note, Codice loses Note to the hide list, given in lower case, and
    // leaves Prezzo and Codice. The width 2345 belongs to Prezzo through the shared prefix 1_.
    auto gs = settingOf("1_FieldName=Prezzo\r\n1_GridWidth=2345\r\nCustomSequence=Prezzo,Note,Codice\r\n");
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());

    df->BindDataGridEx(&grid, gs, {QStringLiteral("note")});

    EXPECT_EQ(columns(grid), (QStringList{"Prezzo", "Codice"})) << "fields out of the sequence are left out";
    EXPECT_EQ(grid.columns().Item(0).Width(), 2345);
    EXPECT_EQ(grid.columns().Item(0).Caption(), "Prezzo");
    // The grid has to hold the data form's own recordset, not a copy, so that both move through
    // the same rows.
    EXPECT_EQ(grid.DataSource(), df->DataSource()->Recordset());
    EXPECT_TRUE(df->DataSource()->ReleaseRecordsetWithoutClose());
    EXPECT_EQ(ui::Tag(&grid), QString()) << "the binding mark goes once the binding is over";
}

TEST_P(GridBinding, WithoutASequenceEveryFieldShowsButTheSystemOnesOfWhichTheOIDStays)
{
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());

    df->BindDataGrid(&grid);

    const QStringList shown = columns(grid);
    // Checks presence only, in any order, and names the missing field when one fails.
    for (const char *name : {"OID", "Codice", "Descrizione", "Quantita", "Prezzo", "Data", "Attivo", "Peso", "Scaffale", "Note"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(shown.contains(QStringLiteral("OID_Categoria"))) << shown.join(QLatin1Char(',')).toStdString();
    const auto &active = grid.columns().Item(QStringLiteral("Attivo"));
    // Must hold before the next line, which reads through the optional.
    ASSERT_TRUE(active.DataFormat().has_value());
    EXPECT_EQ(active.DataFormat()->TrueValue.toString(), "Si");
    EXPECT_EQ(active.Alignment(), ui::dbgCenter);
    // A lower limit and not an exact width, because a caption wider than 450 in the screen font
    // widens the column.
    EXPECT_EQ(grid.columns().Item(QStringLiteral("Quantita")).Width() >= 450, true);
}

TEST_P(GridBinding, ABadSectionBindsWithTheDefaults)
{
    // Two faults in one section: Sparito is no field of the table, and Codice has a negative
    // width. The first is skipped, and the second falls back to the standard 1500 of a short text.
    auto gs = settingOf("1_FieldName=Sparito\r\n1_GridWidth=900\r\n2_FieldName=Codice\r\n2_GridWidth=-800\r\n"
                        "CustomSequence=Sparito,Codice,Descrizione\r\n");
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());

    df->BindDataGridEx(&grid, gs);

    EXPECT_EQ(columns(grid), (QStringList{"Codice", "Descrizione"})) << "a field the table lacks adds nothing";
    EXPECT_EQ(grid.columns().Item(0).Width(), 1500) << "a negative width is none";
}

TEST_P(GridBinding, ClosedDataLeaveOneBlankColumnAndNoRows)
{
    std::shared_ptr<kforms::clsGridSetting> none;
    // Uses articles() where the other tests use openArticles(), so the data are still closed when
    // the grid is bound.
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(articles());

    df->BindDataGridEx(&grid, none);

    // Fatal, because the next line reads the first column.
    ASSERT_EQ(grid.columns().Count(), 1);
    EXPECT_EQ(grid.columns().Item(0).Caption(), " ... ");
    EXPECT_EQ(grid.DataSource(), nullptr);
    EXPECT_TRUE(df->DataSource()->DataClosed()) << "the Ex binding does not open the data";
}

TEST_P(GridBinding, ASecondBindingOfTheSameRowsChangesNothing)
{
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());
    df->BindDataGrid(&grid);
    // The odd width is the witness: a second binding that rebuilt the columns would replace 4321
    // with a planned width.
    grid.columns().Item(1).setWidth(4321);

    df->BindDataGrid(&grid);

    EXPECT_EQ(grid.columns().Item(1).Width(), 4321);
}

TEST_P(GridBinding, OnlyAGridIsBound)
{
    QLineEdit box;
    box.setObjectName(QStringLiteral("txtCodice"));
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());
    // Stays empty if no error is raised, and the check at the end then fails.
    QString message;

    try {
        df->BindDataGrid(&box);
    } catch (const com::ComError &e) {
        message = e.description();
    }

    // The message names the class of the object it was given and parts its two sentences with a
    // bare carriage return, which is matched as it stands.
    EXPECT_TRUE(message.contains(QStringLiteral("L'oggetto specificato è di tipo: QLineEdit\rDevi specificare un oggetto "
                                                "griglia dati di tipo <DataGrid> o <MSHFlexGrid>")))
        << message.toStdString();
}

TEST_P(GridBinding, ShiftClickSelectsTheRowsFromTheAnchor)
{
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());
    df->BindDataGrid(&grid);
    const auto rs = df->DataSource()->Recordset();
    rs->MoveFirst();
    // From the first row, 2 steps lead to row 3. The Move(3) further down leads from there to row
    // 6.
    rs->Move(2);
    // Does what a plain click does to the selection: the current row becomes the only one selected
    // before the routine is called.
    grid.selBookmarks().assign({grid.Bookmark()});
    modForm::ExtendGridSelection(&grid);   // the anchor: row 3
    rs->Move(3);
    grid.selBookmarks().assign({grid.Bookmark()});

    // Shift has to be down during the call, since the routine takes no argument for it and the
    // same call without the key sets a new anchor.
    keyboard->press(ui::vbKeyShift);
    modForm::ExtendGridSelection(&grid);
    // Counted at once, because the selection is replaced below. Anchor 3 and current row 6 give
    // rows 3, 4, 5 and 6.
    const int range = grid.selBookmarks().Count();
    keyboard->release(ui::vbKeyShift);
    grid.selBookmarks().assign({grid.Bookmark()});
    modForm::ExtendGridSelection(&grid);

    EXPECT_EQ(range, 4) << "rows 3 to 6";
    // The anchor is kept as a row number in the grid's tag, which binding leaves empty. Other code
    // that writes this tag would move the start of the next range.
    EXPECT_EQ(ui::Tag(&grid), "6") << "without Shift the current row is the new anchor";
}

// Runs the binding tests once for each engine. The column rules above are a plain TEST and need no
// database, so they run once.
INSTANTIATE_TEST_SUITE_P(Engines, GridBinding, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
