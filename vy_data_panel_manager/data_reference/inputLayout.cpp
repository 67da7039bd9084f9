#include "vy_data_panel_manager/data_reference/inputLayout.h"

namespace vy::inputlayout {

ArrangeOut ArrangeControls(const ArrangeIn &in)
{
    ArrangeOut out;
    const double w = in.scaleWidth - (in.showButton ? in.buttonWidth : 0);
    if (2 * in.buttonWidth >= w) return out;
    out.placed = true;
    out.textWidth = w;
    out.buttonLeft = w;
    return out;
}

SizeOut CorrectedSize(const SizeIn &in)
{
    SizeOut out{in.width, in.height};
    if (in.scaleHeight != in.textHeight + 2 * in.py) out.height = (in.height - in.scaleHeight) + in.textHeight + 2 * in.py;
    if (4 * in.buttonWidth + 2 * in.px > in.scaleWidth)
        out.width = 4 * in.buttonWidth + (in.width - in.scaleWidth) + 2 * in.px;
    return out;
}

} // namespace vy::inputlayout
