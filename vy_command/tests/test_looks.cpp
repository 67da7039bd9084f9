/*
 * Checks the preset button looks along two roads: by type number, against a table of expected
 * bitmap names and pixel sizes, and by bitmap resource name. The table drives the first test row
 * by row, and the second test tries a few names in mixed case. Both lookups answer with a pointer
 * that is null when nothing matches.
 */
#include "vy_command/VyCommandLooks.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using namespace vy;

struct LookCase { DefaultCommandType type; const char *off; const char *on; int w, h; };
const LookCase kLooks[] = {
    {ictBigConfirm, "Big_Combo_Left_Off", "Big_Combo_Left_On", 104, 33},
    {ictBigCancel, "Big_Combo_Right_Off", "Big_Combo_Right_On", 104, 33},
    {ictBigBase, "Big_Base_Off", "Big_Base_On", 104, 33},
    {ictBigBaseLong, "Big_Base_Long_Off", "Big_Base_Long_On", 140, 32},
    {ictBigComboLeft, "Big_Combo_Left_Off", "Big_Combo_Left_On", 104, 33},
    {ictBigComboRight, "Big_Combo_Right_Off", "Big_Combo_Right_On", 104, 33},
    {ictSmallBase, "Small_Base_Off", "Small_Base_On", 56, 24},
    {ictSmallBaseShort, "Small_Base_Short_Off", "Small_Base_Short_On", 36, 26},
    {ictSmallBaseLong, "Small_Base_Long_Off", "Small_Base_Long_On", 90, 25},
    {ictSmallComboLeft, "Small_Combo_Left_Off", "Small_Combo_Left_On", 90, 25},
    {ictSmallComboRight, "Small_Combo_Right_Off", "Small_Combo_Right_On", 90, 25},
};
// The table has 11 rows, so this holds for 12 types; a type added without a row here stops the
// build.
static_assert(std::size(kLooks) == kDefaultCommandTypeCount - 1); // every preset look

TEST(VyCommandLooks, EachPresetLookNamesItsBitmapsAndSize)
{
    for (const auto &c : kLooks) {
        const PresetBitmaps *p = presetBitmaps(c.type);
        // Ends the test on null, because the lines below dereference p.
        ASSERT_NE(p, nullptr) << c.type;
        EXPECT_STREQ(p->offName, c.off);
        EXPECT_STREQ(p->onName, c.on);
        EXPECT_EQ(p->size, QSize(c.w, c.h)) << c.off;
    }
    for (int outside : {int(ictCustom), -1, 12, 1000}) EXPECT_EQ(presetBitmaps(outside), nullptr) << outside;
}

TEST(VyCommandLooks, ResourceNamesAreFoundWithoutRegardToCase)
{
    bool on = false;
    const PresetBitmaps *p = presetByResourceName(QStringLiteral("small_base_short_ON"), &on);

    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(on);
    EXPECT_EQ(p->size, QSize(36, 26));
    EXPECT_EQ(presetByResourceName(QStringLiteral("BIG_COMBO_RIGHT_off"), &on)->shape, BarShape::ComboRight);
    // The flag was still true from the first lookup, so this shows that an "off" name writes
    // false.
    EXPECT_FALSE(on);
    EXPECT_EQ(presetByResourceName(QStringLiteral("Big_Base")), nullptr);
}

} // namespace
