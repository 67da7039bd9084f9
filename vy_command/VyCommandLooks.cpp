#include "vy_command/VyCommandLooks.h"

#include <iterator>

namespace vy {

namespace {

// The nine bar shapes the library carries, each as an Off and an On bitmap.
const PresetBitmaps kBigBase{"Big_Base_Off", "Big_Base_On", {104, 33}, BarShape::Base};
const PresetBitmaps kBigBaseLong{"Big_Base_Long_Off", "Big_Base_Long_On", {140, 32}, BarShape::Base};
const PresetBitmaps kBigComboLeft{"Big_Combo_Left_Off", "Big_Combo_Left_On", {104, 33}, BarShape::ComboLeft};
const PresetBitmaps kBigComboRight{"Big_Combo_Right_Off", "Big_Combo_Right_On", {104, 33}, BarShape::ComboRight};
const PresetBitmaps kSmallBase{"Small_Base_Off", "Small_Base_On", {56, 24}, BarShape::Base};
const PresetBitmaps kSmallBaseShort{"Small_Base_Short_Off", "Small_Base_Short_On", {36, 26}, BarShape::Base};
const PresetBitmaps kSmallBaseLong{"Small_Base_Long_Off", "Small_Base_Long_On", {90, 25}, BarShape::Base};
const PresetBitmaps kSmallComboLeft{"Small_Combo_Left_Off", "Small_Combo_Left_On", {90, 25}, BarShape::ComboLeft};
const PresetBitmaps kSmallComboRight{"Small_Combo_Right_Off", "Small_Combo_Right_On", {90, 25}, BarShape::ComboRight};

const PresetBitmaps *const kAll[] = {&kBigBase, &kBigBaseLong, &kBigComboLeft, &kBigComboRight, &kSmallBase,
                                     &kSmallBaseShort, &kSmallBaseLong, &kSmallComboLeft, &kSmallComboRight};

// Indexed by DefaultCommandType; the confirm and cancel looks reuse the
// combo bars so that the pair placed side by side reads as one bar.
const PresetBitmaps *const kByType[] = {
    nullptr,           // ictCustom
    &kBigComboLeft,    // ictBigConfirm
    &kBigComboRight,   // ictBigCancel
    &kBigBase,         // ictBigBase
    &kBigBaseLong,     // ictBigBaseLong
    &kBigComboLeft,    // ictBigComboLeft
    &kBigComboRight,   // ictBigComboRight
    &kSmallBase,       // ictSmallBase
    &kSmallBaseShort,  // ictSmallBaseShort
    &kSmallBaseLong,   // ictSmallBaseLong
    &kSmallComboLeft,  // ictSmallComboLeft
    &kSmallComboRight, // ictSmallComboRight
};
static_assert(std::size(kByType) == kDefaultCommandTypeCount);

} // namespace

const PresetBitmaps *presetBitmaps(int32_t commandType)
{
    if (commandType < 0 || commandType >= kDefaultCommandTypeCount) return nullptr;
    return kByType[commandType];
}

const PresetBitmaps *presetByResourceName(const QString &resourceName, bool *isOn)
{
    for (const PresetBitmaps *p : kAll) {
        for (bool on : {false, true}) {
            if (resourceName.compare(QLatin1String(on ? p->onName : p->offName), Qt::CaseInsensitive) == 0) {
                if (isOn) *isOn = on;
                return p;
            }
        }
    }
    return nullptr;
}

} // namespace vy
