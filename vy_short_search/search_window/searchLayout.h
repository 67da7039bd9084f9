#pragma once

// The search window's geometry in twips, without widgets: how the field rows
// share lines, how wide the label column is, how consecutive lines line up
// their columns, where the command band goes, when the rows scroll and how
// the focused row glides into view. The window reads its controls into this
// model, runs arrange() and puts the results back as absolute geometry.
//
//     search::Layout layout;                       // controls in load order
//     layout.controls.push_back({.kind = search::LayoutControl::Value, .row = 1,
//                                .box = {0, 0, 2955, 360}});
//     layout.labels[1].box = {0, 0, 900, 225};
//     const search::LayoutResult r = search::arrange(layout, hooks, input);
//
// Whole-number results go to the nearest twip, halves to the even one, unless
// the rule takes the whole part (Int).

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace vy::search {

struct Box {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    double right() const { return Left + Width; }
    double bottom() const { return Top + Height; }
};

/// One row control or the table title, in the window's load order.
struct LayoutControl {
    enum Kind : uint8_t { Title, Value, Match, Upper };
    Kind kind = Value;
    /// The row label's index (0 for the title).
    int row = 0;
    /// A long-text value editor: its label sits at its top, not centred.
    bool multiLine = false;
    bool tabStop = true;
    /// A companion that is shown when the layout reaches it: its row's match
    /// list has a choice and is enabled, or the choice is the range.
    bool companionShowable = false;
    Box box;
    bool visible = false;
    /// The position in the tab order the layout gives (-1 when none).
    int tabIndex = -1;
    bool moved = false;
};

struct LayoutLabel {
    Box box;
    QString caption;
    bool visible = false;
};

/// What the layout asks of the window about a row.
class LayoutHooks {
public:
    virtual ~LayoutHooks() = default;
    /// The row is hidden by the field list, the search kinds or the essential view.
    virtual bool hidden(int row) const = 0;
    /// The plain presentation name of the row's field.
    virtual QString plainName(int row) const = 0;
    /// The label's caption: the name merged with the previous name and the
    /// base line when `aggregate`, else the plain name; " di " and the table
    /// when the field's table is foreign to the searched one.
    virtual QString caption(int row, bool aggregate, const QString &previousName, const QString &baseLine) const = 0;
    /// The next row's field is a column of this row's table whose name,
    /// merged with this row's plain name, differs from its own plain name.
    virtual bool startsGroup(int row, int nextRow) const = 0;
    /// The width of the row's auto-sized label showing `caption`.
    virtual double labelWidth(int row, const QString &caption) const = 0;
};

/// The buttons of the command band as the design sizes them.
struct BandSizes {
    double okWidth = 1395, okHeight = 495;
    double cancelWidth = 1395;
    double clearWidth = 1155;
    double saveWidth = 1065, saveHeight = 330;
    double deleteWidth = 1065;
    double fieldsWidth = 1680;
    double toolsWidth = 705;
    double comboHeight = 315;
};

struct LayoutInput {
    double screenWidth = 15360;
    double screenHeight = 11520;
    double statusBarHeight = 0;
    /// The active-field marker's width; it counts in the line widths.
    double markerWidth = 0;
    double scrollBarWidth = 255;
    bool aggregate = false;
    bool placeCommands = true;
    bool saveFunctions = true;
    BandSizes band;
};

/// The controls and labels of one layout, changed in place by arrange().
struct Layout {
    std::vector<LayoutControl> controls;
    std::map<int, LayoutLabel> labels;
};

struct BandPlaces {
    Box ok, cancel, clear, tools, combo, save, remove, fields, fieldSel;
    double lineY = 0, lineX1 = 0, lineX2 = 0;
    /// Tab positions after the rows': ok, cancel, clear, combo, save, delete, fields, tools.
    int firstTabIndex = 0;
};

struct LayoutResult {
    double maximumWidth = 0;
    double maximumHeight = 0;
    double labelColumn = 0;
    double contentWidth = 0;
    double contentHeight = 0;
    int restarts = 0;
    Box clip;
    Box scroll;
    bool scrollBarShown = false;
    Box scrollBar;
    double scrollMax = 0;
    float scrollScale = 1.0f;
    double bandHeight = 0;
    BandPlaces band;
    /// The inside of the window: the viewport, the band and the status bar.
    double clientWidth = 0;
    double clientHeight = 0;
};

/// Narrows a row's editors to the available width (the value and the upper
/// editor to equal halves when the row has both) and returns the width the
/// row's match list and editors take. `match` and `upper` may be null.
double fitRowWidth(Box &value, Box *match, Box *upper, double available);

/// Lines up `row` with `reference` from the right, moving each control at
/// most once; true when anything moved.
bool alignRows(Layout &layout, const std::vector<int> &reference, const std::vector<int> &row, double limit);

/// The whole layout of the rows, the title, the viewport and the band.
LayoutResult arrange(Layout &layout, const LayoutHooks &hooks, const LayoutInput &input);

// ---- scrolling ---------------------------------------------------------------

/// A whole twip, halves to the even neighbour.
double roundTwips(double value);

/// The scroll bar's range for rows `overflow` twips taller than the
/// viewport: at most 32000 values, each worth `scale` twips.
struct ScrollRange {
    double max = 0;
    float scale = 1.0f;
};
ScrollRange scrollRange(double overflow);

/// The rows' offset for a scroll value.
double scrollOffset(double value, float scale);

/// The offset that brings a control (top and height inside the rows) into
/// the viewport, moving by thirds of the viewport from the current value.
double focusTarget(double value, float scale, double minimum, double maximum, double top, double height,
                   double clipHeight);

/// The scroll values a glide from `value` to the offset `target` passes
/// through, the last one within 2 twips of it (empty when already there).
std::vector<double> glideValues(double value, float scale, double target);

// ---- tab moves -----------------------------------------------------------------

/// Page Up / Page Down: among the active field controls' tab indexes (in load
/// order), the position that receives the focus from tab index `current`
/// moving 10 stops; -1 when none.
int pageMoveTarget(const std::vector<int> &tabIndexes, int current, bool down);

} // namespace vy::search
