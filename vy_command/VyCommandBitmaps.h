#pragma once

#include "vy_command/VyCommandLooks.h"

#include "ui/runtime/Picture.h"

#include <QImage>

namespace vy {

/// Draws one preset bitmap: a blue glossy bar with a soft shadow at its
/// lower right on a white ground that is also see-through (alpha 0), so that
/// its softened edges fade into any background; the Off bitmap lighter with
/// the shine along the top edge, the On bitmap darker with the shine along
/// the bottom edge. A Base bar has both ends rounded; a ComboLeft bar only
/// its left end, a ComboRight bar only its right end, and their square ends,
/// shine and shadow reach the bitmap's edge so that a left and a right bar
/// side by side read as one.
QImage drawPresetBitmap(QSize size, BarShape shape, bool on);

/// VyCommand's named bitmap resources ("Big_Base_Off" ...), found without
/// regard to case and drawn the first time they are asked for.
const ui::PictureResources &commandResources();

/// The 16 x 15 picture of the control in a designer's toolbox.
QImage toolboxPicture();

} // namespace vy
