// The search bar's rules that need no widget: the comparisons offered, the
// value editor and the characters accepted per data type, the typing pause,
// the pick by a typed character, the date typing aid, the settings' read
// rules and context name, the row-limit answer and the order toggles.

#include "vy_short_search/search_bar/searchBarRules.h"

#include <gtest/gtest.h>

namespace {

using namespace vy::searchbar;

TEST(SearchBarRules, OffersEightComparisonsInTheirOrderAndFallsBackToTheFirst)
{
    const auto entries = compareEntries();
    const struct {
        const char *text;
        Kestrel_MatchCriteria criteria;
    } expected[] = {{"", omcStrMatchInternal}, {"~>", omcStrMatchInitial}, {"==", omcMatchEqual},
                    {">=", omcMatchGreaterOrEqual}, {"<=", omcMatchLessOrEqual}, {"!=", omcMatchNotEqual},
                    {"!~>", omcStrNotMatchInitial}, {"!~", omcStrNotMatchInternal}};
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_STREQ(entries[i].text, expected[i].text);
        EXPECT_EQ(entries[i].criteria, expected[i].criteria);
        EXPECT_EQ(compareIndexOf(expected[i].criteria), int(i));
    }
    EXPECT_EQ(entries[6].toolTip, nullptr) << "\"!~>\" leaves the tool tip as it was";
    for (const int notOffered : {int(omcMatchGreater), int(omcMatchLess), int(omcMatchFromTo), 999})
        EXPECT_EQ(compareIndexOf(notOffered), 0);
}

TEST(SearchBarRules, ChoosesTheValueEditorByDataType)
{
    for (int t = krxdText; t <= krxdUserDefined; ++t) {
        const auto type = Kestrel_DataType(t);
        EXPECT_EQ(valueEditorFor(type, true), veConstList) << t;
        EXPECT_EQ(valueEditorFor(type, false), type == krxdBoolean ? veYesNoList : veTextBox) << t;
    }
}

TEST(SearchBarRules, ConstantEntriesReadBackTheirValue)
{
    EXPECT_EQ(constEntryText("A", "Attivo"), "[A]  Attivo");
    EXPECT_EQ(selectionItemValue("[A]  Attivo"), "A");
    EXPECT_EQ(selectionItemValue("[10] Dieci"), "10");
    EXPECT_EQ(selectionItemValue(" SI "), " SI ") << "without \"] \" the whole text";
}

TEST(SearchBarRules, NumericAndDateFieldsAcceptOnlyTheirCharacters)
{
    struct Case {
        char typed;
        Kestrel_DataType type;
        bool numeric;
        char result;  ///< 0: refused with a beep
    };
    const Case cases[] = {
        {'7', krxdDate, false, '7'},      {'/', krxdDate, false, '/'},    {'-', krxdDateTime, false, '-'},
        {'.', krxdTime, false, '.'},      {' ', krxdDateTime, false, ' '}, {'a', krxdDate, false, 0},
        {':', krxdTime, false, 0},        {'5', krxdCurrency, true, '5'}, {',', krxdDouble, true, ','},
        {'.', krxdInteger, true, '.'},    {'-', krxdInteger, true, 0},    {'e', krxdDouble, true, 0},
        {'a', krxdUCaseText, false, 'A'}, {'a', krxdText, false, 'a'},    {'-', krxdText, false, '-'},
        {char(8), krxdDate, false, 8},    {char(22), krxdInteger, true, 22},
    };
    for (const Case &c : cases)
        EXPECT_EQ(acceptedTypedChar(c.typed, c.type, c.numeric), c.result) << c.typed << " in type " << c.type;
}

TEST(SearchBarRules, OneCharacterWithTheFirstComparisonWaitsLonger)
{
    EXPECT_EQ(typingPause(0, true), 1000);
    EXPECT_EQ(typingPause(1, true), 1000);
    EXPECT_EQ(typingPause(2, true), 200);
    EXPECT_EQ(typingPause(1, false), 200);
}

TEST(SearchBarRules, ATypedCharacterPicksTheEarliestPlacePreferringEntriesAfterTheCurrent)
{
    QStringList compare;
    for (const CompareEntry &e : compareEntries()) compare << QString::fromLatin1(e.text);

    EXPECT_EQ(entryForTypedChar(compare, 0, QLatin1Char('!')), 7) << "the last of the entries after the first";
    EXPECT_EQ(entryForTypedChar(compare, 7, QLatin1Char('!')), 5) << "none after it: the first of them";
    EXPECT_EQ(entryForTypedChar(compare, 0, QLatin1Char('=')), 2);
    EXPECT_EQ(entryForTypedChar(compare, 0, QLatin1Char('x')), -1);
    EXPECT_EQ(entryForTypedChar({"CODICE", "DESCRIZIONE", "DATA"}, -1, QLatin1Char('d')), 2);
    EXPECT_EQ(entryForTypedChar({"CODICE"}, 0, QLatin1Char('c')), -1) << "the current one changes nothing";
    EXPECT_EQ(entryForTypedChar({"CODICE"}, -1, QChar(13)), -1) << "no printable character";
}

TEST(SearchBarRules, TheDateTypingAidAddsAndTakesBackSeparators)
{
    struct Case {
        const char *text, *previous;
        bool caretAtEnd;
        Kestrel_DataType type;
        const char *result;
    };
    const Case cases[] = {
        {"31", "3", true, krxdDate, "31/"},
        {"31/12", "31/1", true, krxdDate, "31/12/"},
        {"31//", "31/", true, krxdDate, "31/"},
        {"31/12/-", "31/12/", true, krxdDateTime, "31/12/"},
        {"31/12/2024 10", "31/12/2024 1", true, krxdDateTime, "31/12/2024 10."},
        {"10", "1", true, krxdTime, "10."},
        {"10..", "10.", true, krxdTime, "10."},
        {"10.30.:", "10.30.", true, krxdTime, "10.30."},
        {"31", "3", false, krxdDate, "31"},
        {"3", "31/", true, krxdDate, "3"},
        {"31/12/2024", "31/12/202", true, krxdDate, "31/12/2024"},
    };
    for (const Case &c : cases) {
        const DateTyping typed = dateTimeTyping(c.text, c.previous, c.caretAtEnd, c.type);
        EXPECT_EQ(typed.text, QString::fromLatin1(c.result)) << c.text;
        EXPECT_EQ(typed.changed, typed.text != QString::fromLatin1(c.text)) << c.text;
    }
}

TEST(SearchBarRules, TheContextNameDropsEveryLowerCaseFrm)
{
    EXPECT_EQ(contextNameOf("frmMain"), "Main_");
    EXPECT_EQ(contextNameOf("frmDataGrid"), "DataGrid_");
    EXPECT_EQ(contextNameOf("Anagrafiche"), "Anagrafiche_");
    EXPECT_EQ(contextNameOf("frmListafrm"), "Lista_");
    EXPECT_EQ(contextNameOf("FrmMain"), "FrmMain_");
    EXPECT_EQ(contextNameOf(""), "_");
}

TEST(SearchBarRules, StoredNumbersReadToTheirNearestWholeValue)
{
    EXPECT_EQ(storedCompareType("0"), 0);
    EXPECT_EQ(storedCompareType("256"), 256);
    EXPECT_EQ(storedCompareType("2,5"), 2) << "halves go to the even neighbour, in the user's number format";
    EXPECT_EQ(storedCompareType("abc"), 257);
    EXPECT_EQ(storedCompareType(""), 257);
    EXPECT_EQ(storedWholeNumber("1"), 1);
    EXPECT_EQ(storedWholeNumber("abc"), std::nullopt);
    EXPECT_EQ(storedWholeNumber("99999999999"), std::nullopt);
}

TEST(SearchBarRules, TheRowLimitAnswerIsTheAbsoluteWholeNumber)
{
    struct Case {
        const char *answer;
        std::optional<int32_t> limit;
        bool invalid;
    };
    const Case cases[] = {{"500", 500, false},   {"-50", 50, false}, {"0", 0, false},
                          {"12,5", 12, false},   {"13,5", 14, false}, {"abc", std::nullopt, true},
                          {"99999999999", std::nullopt, false}};
    for (const Case &c : cases) {
        bool invalid = false;
        EXPECT_EQ(rowLimitAnswer(c.answer, invalid), c.limit) << c.answer;
        EXPECT_EQ(invalid, c.invalid) << c.answer;
    }
}

TEST(SearchBarRules, AFieldClickedAgainReversesItsOrder)
{
    struct Case {
        const char *field, *sortOrder, *result;
    };
    const Case toggles[] = {{"Codice", "", "Codice"},
                            {"Codice", "Codice", "Codice DESC"},
                            {"Codice", "Codice DESC", "Codice ASC"},
                            {"Codice", "Codice ASC", "Codice DESC"},
                            {"Codice", "Descrizione", "Codice"},
                            {"", "Codice", ""}};
    for (const Case &c : toggles) EXPECT_EQ(toggledOrder(c.field, c.sortOrder), c.result) << c.field << c.sortOrder;

    const Case custom[] = {{"Codice", "Codice DESC", "Codice ASC"},
                           {"Prezzo DESC,Codice", "Codice", "Prezzo DESC,Codice"},
                           {"Codice DESC", "Codice", "Codice DESC"},
                           {"", "Codice", ""},
                           {"Prezzo", "Codice", "Prezzo"}};
    for (const Case &c : custom) EXPECT_EQ(customOrder(c.field, c.sortOrder), c.result) << c.field << c.sortOrder;
}

TEST(SearchBarRules, TheOrderStatusTellsNoneSimpleDescendingOrComposed)
{
    struct Case {
        const char *order, *image, *caption;
        bool enabled, pressed;
    };
    const Case cases[] = {
        {"", "Order", "ORDINAMENTO: [non impostato]", false, false},
        {"Codice", "Order", "ORDINAMENTO: Codice", true, true},
        {"Codice desc", "OrderDesc", "ORDINAMENTO: Codice desc", true, true},
        {"Prezzo DESC,Codice", "OrderComplex", "ORDINAMENTO: [complesso]", false, true},
    };
    for (const Case &c : cases) {
        const OrderStatus status = orderStatusOf(c.order);
        EXPECT_EQ(status.image, c.image) << c.order;
        EXPECT_EQ(status.caption, c.caption) << c.order;
        EXPECT_EQ(status.enabled, c.enabled) << c.order;
        EXPECT_EQ(status.pressed, c.pressed) << c.order;
    }
    EXPECT_EQ(markedCaption("Esito sempre attivo", true), "Esito sempre attivo  (*)");
    EXPECT_EQ(markedCaption("Esito sempre attivo", false), "Esito sempre attivo");
}

TEST(SearchBarRules, TheDefaultFieldCandidateIsTheLaterTextUnlessAnIndexedOneHoldsIt)
{
    const CandidateColumn notes80{true, 80}, description50{true, 50}, code10{true, 10, true, true},
        code20{true, 20, true, true}, long200{true, 200, true, false}, uniqueLong200{true, 200, true, true},
        number{false, 4};
    struct Case {
        const char *what;
        CandidateColumn candidate, column;
        bool replaces;
    };
    const Case cases[] = {
        {"unindexed notes, then a description: the later", notes80, description50, true},
        {"a short indexed code gives way to a longer text", code10, description50, true},
        {"an indexed code of 16 or more stays", code20, description50, false},
        {"an indexed code stays over a shorter text", code10, CandidateColumn{true, 8}, false},
    };
    for (const Case &c : cases) EXPECT_EQ(replacesCandidate(c.candidate, c.column), c.replaces) << c.what;
    EXPECT_TRUE(mayBeCandidate(notes80));
    EXPECT_FALSE(mayBeCandidate(long200)) << "over 128, not unique";
    EXPECT_TRUE(mayBeCandidate(uniqueLong200)) << "over 128 but unique";
    EXPECT_FALSE(mayBeCandidate(number));
}

} // namespace
