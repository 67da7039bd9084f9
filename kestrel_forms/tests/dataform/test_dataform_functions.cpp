// The field functions of the classic data form, reached with F2 as a user
// does: the menu each kind of field gets, the progressive codes, the
// percentage formula and the program's calculator read into a field.

#include "DataFormArchive.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "ui/controls/Calculator.h"
#include "ui/controls/Menus.h"

namespace {

using namespace dftest;

// Opens a field's function menu with F2, lets a preset choice run and reads the result from the
// editor before the form closes. Tests that only look at the menu or the proposed code leave with
// {ESC}; those for the formula and the calculator confirm, then compare the stored number as well.
// functionOf sets the choice before the key, and input and message boxes take queued answers in
// order. recode changes the stored codes beforehand, since the progressive codes are worked out
// from them.
class DataFormFunctions : public DataFormArchive {
protected:
    // Changes a code through the row itself: EditRow opens it for change and UpdateRow writes it.
    // An article with the code `from` must exist.
    void recode(const char *from, const char *to) const
    {
        auto ds = rows("Articoli", QStringLiteral("Codice = '") + QString::fromUtf8(from) + QLatin1Char('\''));
        ds->EditRow();
        ds->setColValue(com::Variant(QStringLiteral("Codice")), com::Variant(QString::fromUtf8(to)));
        ds->UpdateRow();
    }
    /// F2 in the field's editor, choosing `item` in the menu that pops up.
    void functionOf(kforms::frmDataForm &form, const char *field, const char *item = "")
    {
        popups->choose(QString::fromUtf8(item));
        clickLabel(form, field);
        type(QStringLiteral("{F2}"));
    }
};

TEST_P(DataFormFunctions, F2OffersTheMenuOfTheFieldsKind)
{
    struct Case {
        const char *field;
        const char *menu;
        QStringList items;
    };
    const Case cases[] = {
        {"Codice", "mnuIndexCodeFunc", {"&Nuovo progressivo", "Progressivo maggiore", "Progressivo minore"}},
        {"Prezzo", "mnuCurrencyFunc",
         {"&Calcolatrice...", "&Leggi calcolatrice", "Percentuale da &Formula...", "Converti in", "Imposta da"}},
        {"Costo", "mnuCurrencyFunc", {"&Calcolatrice...", "&Leggi calcolatrice", "Percentuale da &Formula...", "Converti in"}},
    };
    std::vector<ui::RecordingPopups::Call> calls;
    std::vector<bool> convertEnabled;
    editArticle([&](kforms::frmDataForm &form) {
        for (const Case &c : cases) {
            // Remembering the count shows whether this F2 opened exactly one menu. Otherwise an
            // empty call is stored, which keeps calls in step with cases.
            const size_t before = popups->calls().size();
            functionOf(form, c.field);
            if (popups->calls().size() == before + 1) calls.push_back(popups->calls().back());
            else calls.push_back({});
            // The menu item is a child of the form, so its state has to be read while the form is
            // open, right after the menu was offered for this field.
            convertEnabled.push_back(form.findChild<ui::MenuItem *>(QStringLiteral("mnuCurrencyConvert"))->isEnabled());
        }
        type(QStringLiteral("{ESC}"));
    });

    // Stops before the indexing below if the drive did not run through all the cases;
    // convertEnabled grows in the same loop, so its index 2 is covered too.
    ASSERT_EQ(calls.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].field);
        EXPECT_EQ(calls[i].menu, QString::fromUtf8(cases[i].menu));
        EXPECT_EQ(calls[i].items, cases[i].items);
    }
    // Index 2 is Costo: it gets the same menu as Prezzo but without "Imposta da", and its
    // conversion is disabled.
    EXPECT_FALSE(convertEnabled[2]) << "only a currency converts, and only with a conversion currency";
}

TEST_P(DataFormFunctions, ProgressiveCodesFollowTheStoredCodes)
{
    struct Case {
        const char *codes[2];
        const char *item;
        const char *shown;
        const char *message;
    };
    // The next code keeps its leading zeros, 0042 giving 0043, and grows when the digits run out,
    // 9999 giving 10000. AB12 has no successor: the field shows that highest code and a message
    // says so.
    const Case cases[] = {
        {{"0041", "0042"}, "mnuIndexCodeNew", "0043", nullptr},
        {{"0041", "0042"}, "mnuIndexCodeMax", "0042", nullptr},
        {{"0041", "0042"}, "mnuIndexCodeMin", "0041", nullptr},
        {{"9998", "9999"}, "mnuIndexCodeNew", "10000", nullptr},
        {{"A001", "AB12"}, "mnuIndexCodeNew", "AB12", "Impossibile determinare il progressivo successivo di < AB12 >"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.codes[1]) + " " + c.item);
        // Both articles first move to X1 and X2, so a code from the table cannot meet one the
        // other article still holds.
        recode("A001", "X1");
        recode("A002", "X2");
        recode("X1", c.codes[0]);
        recode("X2", c.codes[1]);
        QString shownCode;
        // Messages pile up over the cases; this count marks where the present case begins, and
        // mid() cuts off the earlier ones.
        const size_t before = prompts->msgBoxes().size();
        editArticle([&](kforms::frmDataForm &form) {
            functionOf(form, "Codice", c.item);
            shownCode = shown(form, "Codice");
            prompts->answerMsgBox(ui::vbYes);
            type(QStringLiteral("{ESC}"));
        });
        // Going straight back works because no pair in the table has A002 first or A001 second.
        recode(c.codes[0], "A001");
        recode(c.codes[1], "A002");

        EXPECT_EQ(shownCode, QString::fromUtf8(c.shown));
        QStringList shownMessages = messages(*prompts).mid(qsizetype(before));
        // Works with or without the question on leaving: in the third case the code shown, 0041,
        // is the one the article already has.
        shownMessages.removeAll(QStringLiteral("Annullare le modifiche ?"));
        EXPECT_EQ(shownMessages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
}

TEST_P(DataFormFunctions, AnEmptyTableLeavesATextCodeToTheUser)
{
    // The rows are fetched again after each deletion, so the loop ends on what the table really
    // holds.
    auto ds = rows("Articoli");
    while (!ds->DataEmpty()) {
        ds->RowFirst();
        ds->DeleteRow();
        ds = rows("Articoli");
    }
    // Starts as a dash, so the empty code expected below can only have been read from the form.
    QString shownCode = QStringLiteral("-");
    // With no article left to edit, the drive is registered directly and the form is opened by the
    // AddRow below.
    whenFormShown([&](kforms::frmDataForm &form) {
        functionOf(form, "Codice", "mnuIndexCodeNew");
        shownCode = shown(form, "Codice");
        prompts->answerMsgBox(ui::vbYes);
        type(QStringLiteral("{ESC}"));
    });
    forms()->GetDataForm(table("Articoli")->GetDataSource(cn, QStringLiteral("1=0")))->AddRow({});

    EXPECT_EQ(shownCode, QString());
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_TRUE(prompts->msgBoxes().front().prompt.startsWith(QStringLiteral("PROGRESSIVO NON INIZIALIZZATO...\r\r")));
    EXPECT_EQ(prompts->msgBoxes().front().style, ui::vbInformation);
}

TEST_P(DataFormFunctions, APercentageFormulaAsksAgainUntilValidAndWritesTheRoundedResult)
{
    // "0" and "dieci" are refused, each with a message and a new input box; the third answer is
    // valid. That makes three boxes and two messages.
    prompts->answerInputBox(QStringLiteral("0"));
    prompts->answerInputBox(QStringLiteral("dieci"));
    prompts->answerInputBox(QStringLiteral("10+5-2"));
    QString costShown;
    const com::Variant oid = editArticle([&](kforms::frmDataForm &form) {
        functionOf(form, "Costo", "mnuCalcPercFormula");
        costShown = shown(form, "Costo");
        type(QStringLiteral("~"));
    });

    ASSERT_EQ(prompts->inputBoxes().size(), 3u);
    EXPECT_EQ(prompts->inputBoxes().front().prompt,
              QStringLiteral("< CALCOLO PERCENTUALE DA FORMULA >\r\rsono supportati i segni '+' e '-'"));
    EXPECT_EQ(prompts->inputBoxes().front().title, QStringLiteral("PERCENTUALE FORMULA"));
    EXPECT_EQ(messages(*prompts), (QStringList{"Formula non valida", "Formula non valida"}));
    // Fits terms applied one after another to what remains of 100: 10 off leaves 90, 5% off leaves
    // 85.5, 2% back on gives 87.21. The difference is 12.79, rounded to 12.8; a plain sum would
    // give 13.
    EXPECT_EQ(costShown, QStringLiteral("12,8"));
    EXPECT_FALSE(oid.isEmpty());
    // The stored number is the rounded one, not 12.79.
    EXPECT_DOUBLE_EQ(rows("Articoli", QStringLiteral("Codice = 'A001'"))->ColValue(com::Variant(QStringLiteral("Costo"))).toDouble(),
                     12.8);
}

TEST_P(DataFormFunctions, TheCalculatorOpensWithF11AndF12TypesItsDisplayIntoTheField)
{
    QString title, priceShown;
    editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Prezzo");
        type(QStringLiteral("{F11}"));
        ui::Calculator *calculator = ui::Calculator::current();
        // Protects the uses of the pointer below. It leaves only the lambda, so the checks after
        // editArticle still run.
        ASSERT_NE(calculator, nullptr);
        title = calculator->windowTitle();
        // C clears the display, then 3 times 4,5 leaves 13,5 for F12 to read.
        calculator->Press(QStringLiteral("C3*4,5="));
        // The calculator is a window of its own, so the form must be made active again before keys
        // can reach its fields.
        form.activateWindow();
        clickLabel(form, "Prezzo");
        // The old price is cleared first because F12 types the display into the field as it
        // stands.
        type(QStringLiteral("^a{DEL}{F12}"));
        priceShown = shown(form, "Prezzo");
        // Closed here because the calculator is reached through a static current() and would
        // otherwise stay open after the form; the form then needs activating once more to receive
        // the confirm.
        calculator->close();
        form.activateWindow();
        type(QStringLiteral("~"));
    });

    EXPECT_EQ(title, QStringLiteral("Calcolatrice"));
    EXPECT_EQ(priceShown, QStringLiteral("13,5"));
    EXPECT_DOUBLE_EQ(rows("Articoli", QStringLiteral("Codice = 'A001'"))->ColValue(com::Variant(QStringLiteral("Prezzo"))).toDouble(),
                     13.5);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFormFunctions, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
