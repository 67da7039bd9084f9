#pragma once

#include <QSize>
#include <QString>

#include <cstdint>

namespace vy {

/// The preset looks of the command button.
enum DefaultCommandType : int32_t {
    ictCustom = 0,
    ictBigConfirm = 1,
    ictBigCancel = 2,
    ictBigBase = 3,
    ictBigBaseLong = 4,
    ictBigComboLeft = 5,
    ictBigComboRight = 6,
    ictSmallBase = 7,
    ictSmallBaseShort = 8,
    ictSmallBaseLong = 9,
    ictSmallComboLeft = 10,
    ictSmallComboRight = 11,
};
constexpr int kDefaultCommandTypeCount = 12;

/// Which of the three pictures is shown through PictureView.
enum ViewPictureType : int32_t {
    vptPicture = 0,
    vptPictureDown = 1,
    vptPictureFocus = 2,
};

/// The shape of a preset bar: which ends are rounded.
enum class BarShape { Base, ComboLeft, ComboRight };

/// One preset bitmap pair: resource names of the Off and On bitmaps, their
/// size in pixels and shape.
struct PresetBitmaps {
    const char *offName;
    const char *onName;
    QSize size;
    BarShape shape;
};

/// The bitmaps of a preset look (1 to 11); nullptr for ictCustom and for
/// values outside the enumeration.
const PresetBitmaps *presetBitmaps(int32_t commandType);

/// The bitmap pair that carries `resourceName` (compared without regard to
/// case); nullptr when no bitmap has that name. `isOn` tells which of the two.
const PresetBitmaps *presetByResourceName(const QString &resourceName, bool *isOn = nullptr);

} // namespace vy
