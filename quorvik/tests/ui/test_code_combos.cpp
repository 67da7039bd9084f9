/*
 * Checks the helpers that fill a combo box from a flat "code|text|code|text" string and later find
 * an item, or read the current code, through the bar kept in the item's text. The filling and the
 * lookups thus depend on each other: the codes can be found again only when they were left in the
 * texts. No archive is needed, just a bare QComboBox.
 */
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "com/ComError.h"

#include <QComboBox>

#include "ui/testing/UiTestSupport.h"

#include <gtest/gtest.h>

using ui::testing::errorNumberOf;

TEST(CodeCombos, FilledFromPairsWithOrWithoutTheirCodes)
{
    QComboBox combo;
    // An item from before, which the count of 2 below shows to be replaced.
    combo.addItem(QStringLiteral("old"));

    modZentoFormUtility::FillCodeCombo(&combo, QStringLiteral("0|Ordine|1|Preventivo"), false);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("0 | Ordine"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("1 | Preventivo"));

    modZentoFormUtility::FillCodeCombo(&combo, QStringLiteral("0|Ordine|1|Preventivo"), true);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Ordine"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Preventivo"));

    modZentoFormUtility::FillCodeCombo(&combo, QString(), false);
    EXPECT_EQ(combo.count(), 0);
    // Three parts leave the code 1 without its text, which raises an error instead of a
    // half-filled pair.
    EXPECT_EQ(errorNumberOf([&] { modZentoFormUtility::FillCodeCombo(&combo, QStringLiteral("0|Ordine|1"), false); }),
              com::vbErrSubscript);
}

TEST(CodeCombos, CodeOfTheTextAndSelectionByCode)
{
    QComboBox combo;
    // Without an edit line, setEditText() below would have no effect.
    combo.setEditable(true);
    modZentoFormUtility::FillCodeCombo(&combo, QStringLiteral("RF01|Ordinario|RF02  |Minimi|RF01|Ancora"), false);
    combo.addItem(QStringLiteral("RF03 senza barra"));

    EXPECT_EQ(modZentoFormUtility::SelectComboCode(&combo, QStringLiteral("RF01")), 2) << "the last match wins";
    EXPECT_EQ(modZentoFormUtility::GetComboCode(&combo), QStringLiteral("RF01"));
    EXPECT_EQ(modZentoFormUtility::SelectComboCode(&combo, QStringLiteral("RF02")), 1) << "right-trimmed";
    EXPECT_EQ(modZentoFormUtility::SelectComboCode(&combo, QStringLiteral("rf01")), -1) << "case counts";
    // The failed search also cleared the selection, which stood on 1.
    EXPECT_EQ(combo.currentIndex(), -1);
    // The whole text matches, but an item without a bar has no code to match.
    EXPECT_EQ(modZentoFormUtility::SelectComboCode(&combo, QStringLiteral("RF03 senza barra")), -1);

    combo.setEditText(QStringLiteral("no bar here"));
    EXPECT_EQ(modZentoFormUtility::GetComboCode(&combo), QString());
}
