#pragma once

// The layout of the sales form's grids as arithmetic in twips, with no
// widgets: the form gives the places it has, the function answers the
// places the grids and lines take (or the size the form must grow to
// first). Tested on its own.
//
//     SalesFormPlaces places = arrangeSalesForm(measuresOf(form));
//     if (places.formHeight) form.setHeight(*places.formHeight);

#include <optional>

namespace quorvik {

/// What the form has, in twips.
struct SalesFormMeasures {
    bool minimized = false;
    bool maximized = false;
    double innerWidth = 0, innerHeight = 0;
    /// The frame: outer size minus inner size.
    double frameWidth = 0, frameHeight = 0;
    double bottomHeight = 0;  ///< of the bottom panel
    double rowsLeft = 0, rowsTop = 0;  ///< of the rows grid
    double sectorsLeft = 0, sectorsTop = 0;
    double cancelLeft = 0, cancelWidth = 0;  ///< of "Annulla", inside the bottom panel
    bool otherRowsVisible = false;
    double otherRowsLabelWidth = 0;
    double gridLineY1 = 0;  ///< the vertical line beside the grids starts here
    double dividerX1 = 0, bottomLineX1 = 0, buttonsLineX1 = 0;
};

/// The rows grid's part of the grids' height when the other rows show.
inline constexpr double kRowsShare = 0.6;

/// Where things go. Unset members keep what they are.
struct SalesFormPlaces {
    /// The form is too low or too narrow: its new outer size; the next
    /// resize arranges it again.
    std::optional<double> formHeight, formWidth;
    std::optional<double> rowsHeight, rowsWidth;
    std::optional<double> otherRowsTop, otherRowsHeight, otherRowsWidth;
    std::optional<double> dividerY;  ///< both ends of the horizontal divider
    std::optional<double> dividerX2;
    std::optional<double> gridLineY2;
    std::optional<double> sectorsHeight;
    std::optional<double> bottomLineX2, buttonsLineX2;
    /// The touch panel follows the new height.
    bool heightChanged = false;
    /// The widths were not set (the form was narrow or is maximised).
    bool widthSkipped = false;
};

SalesFormPlaces arrangeSalesForm(const SalesFormMeasures &m);

} // namespace quorvik
