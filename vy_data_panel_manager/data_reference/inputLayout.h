#pragma once

// The rules of the input box with a drop-down button that the reference box
// and the selection combo share, without widgets: where the text box and
// the button go and the size the control corrects itself to, in twips.

namespace vy::inputlayout {

struct ArrangeIn {
    double scaleWidth = 0;
    double buttonWidth = 255;
    bool showButton = true;
};

struct ArrangeOut {
    bool placed = false;      ///< false: too narrow, nothing moves
    double textWidth = 0;     ///< the text box from the left edge, top 0
    double buttonLeft = 0;    ///< the button right after it, top 0
};

/// The text box fills the width less the shown button, which follows it;
/// nothing moves when twice the button is not narrower than what is left.
ArrangeOut ArrangeControls(const ArrangeIn &in);

struct SizeIn {
    double width = 0, height = 0;            ///< the control's outer size
    double scaleWidth = 0, scaleHeight = 0;  ///< its inside
    double textHeight = 0, buttonWidth = 255;
    double px = 15, py = 15;                 ///< one pixel
};

struct SizeOut {
    double width = 0, height = 0;
    bool operator==(const SizeOut &) const = default;
};

/// The text box's height and two pixels high; at least four buttons and
/// two pixels wide.
SizeOut CorrectedSize(const SizeIn &in);

} // namespace vy::inputlayout
