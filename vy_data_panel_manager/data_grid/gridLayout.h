#pragma once

// The data grid control's rules that need no widget: the places of its
// inner controls in twips, its border lines, the headings of its totals,
// the width of a column by its type and the sort order a heading click
// gives. The control applies them with absolute geometry.

#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>

namespace vy::gridlayout {

struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect &) const = default;
};

/// What the layout looks at (twips; one pixel is `px` wide and `py` high).
struct LayoutIn {
    double scaleWidth = 0, scaleHeight = 0;
    double px = 15, py = 15;
    double buttonWidth = 315, buttonHeight = 315;
    bool totalsShown = false;        ///< bound, open, totals on and something to total
    double totalsRowHeight = 0;      ///< the height of the totals grid's row 1
};

struct LayoutOut {
    bool placed = false;             ///< false: too small, nothing moves
    Rect grid, button, totals;       ///< totals only when totalsVisible
    bool totalsVisible = false;
};

/// The grid, the settings button over its top-left corner and the totals
/// strip along the bottom (twice its row's height) inside a one-pixel margin.
LayoutOut ArrangeControls(const LayoutIn &in);

struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Line &) const = default;
};
struct BorderLines {
    Line left, top, right, bottom;
};
/// The four lines one pixel inside the control's edges.
BorderLines ShowBorderLines(double scaleWidth, double scaleHeight, double px, double py);

/// A totals heading: the column's short name without the first label word
/// it holds ("Totale ", "Totali ", "Totals ", "Total ", "Tot.", any case),
/// unless what is left begins with "(" or is blank.
QString TotalsHeading(const QString &shortName);
/// The width of a totals column: 1.2 times the label column's, rounded to
/// a whole number, halves to even.
double TotalsColumnWidth(double labelColumnWidth);
/// The width of a grid column by its type and size, in twips.
int32_t ColumnWidthByType(Kestrel_DataType type, int32_t size);
/// The one-field sort order a click on the field's heading gives: descending
/// when the order does not name the field, else the opposite of the order's.
QString SortOrderAfterHeadClick(const QString &sortOrder, const QString &field);

} // namespace vy::gridlayout
