#pragma once

// The layout of the classic data form as twip arithmetic, without widgets:
// which fields share a line, how wide the right-aligned label column grows,
// where every field, label and head goes, how lines of fields line up under
// each other, the command band, the scrolling area and the window's size.
//
//     std::vector<dataform::LayoutItem> items = ...;   // heads and fields in creation order
//     dataform::LayoutResult r = dataform::arrangeItems(items, names, metrics, options);
//     // r.items[i] says where item i goes; r.clipHeight, r.windowHeight ...
//
// The form hands its heads and field editors in the order it created them
// (design-time controls are not items), each with its current size; the
// names object answers the captions (long, or shortened against the field
// before and the first field of the line) and measures a label for a
// caption. Everything is in twips; "Int" below is the floor of a number.
//
// With a 1024 x 768 screen (15360 x 11520 twips) the widest content is
// W = Int(15360 / 6) * 5 - 400 = 12400 twips, the label column grows at most
// to Int(12400 * 3 / 5) = 7440, and the field area is at most
// H = Int(11520 / 7) * 6 - status bar - command band high.

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <vector>

namespace kforms::dataform {

/// The sizes of the form's fixed parts, in twips.
struct LayoutMetrics {
    double screenWidth = 15360;
    double screenHeight = 11520;
    double statusBarHeight = 405;    ///< sbMsg
    double labelColumnStart = 1605;  ///< the designed width of the parent state label
    double findButtonWidth = 435;    ///< cmdFind: the room kept after every editor for the side buttons
    double scrollBarWidth = 255;     ///< vsScroll
    double okWidth = 1200, okHeight = 645;
    double cancelWidth = 1200, cancelHeight = 405;
    double applyWidth = 1200;
    double upDownWidth = 255;
    double associationWidth = 495;
    double toolsWidth = 495;
    double autoWidth = 1005;         ///< chkAuto
    /// What the window's frame and caption add to the inner size.
    double frameWidth = 0, frameHeight = 0;
};

/// The four switches of a layout and the form's state it reads.
struct LayoutOptions {
    bool showButtons = true;  ///< the command band and its line
    bool addMode = false;     ///< the assisted-entry check box under the exit button
    bool aggregate = true;    ///< consecutive fields may share a line
    bool readOnly = false;    ///< the confirm button is hidden, the exit button takes its place
};

enum class ItemKind : uint8_t {
    Field,       ///< a field editor with its label
    Title,       ///< the title of a level whose table is the form's own
    ParentHead,  ///< the head of a parent level, with its state label
};

struct LayoutItem {
    ItemKind kind = ItemKind::Field;
    /// The editor's (or head's) size as it stands, stored sizes applied.
    double width = 0, height = 0;
    /// A tall editor (multi-line, long text, grid): its label stands level
    /// with its top instead of centred on it.
    bool tall = false;
    bool tabStop = true;
    /// Hidden by the essential-data representation: no place, no gap.
    bool hidden = false;
    /// The table of the field's level: fields aligned under a field of the
    /// same table keep their column.
    QString table;
};

/// What the layout asks of the form about its fields.
class LayoutNames {
public:
    virtual ~LayoutNames();
    /// The caption of field `item`: its long name, or with `previous` or
    /// `baseLine` given, the long name without the words it shares with them.
    virtual QString caption(int item, const QString &previous, const QString &baseLine) const = 0;
    /// The field's description (shown in the label's tool tip).
    virtual QString info(int item) const = 0;
    /// Whether field `item` is a column (not a reference).
    virtual bool isColumn(int item) const = 0;
    /// The size of field `item`'s label showing `caption` (labels size
    /// themselves to their caption in their own font).
    virtual QSizeF labelSize(int item, const QString &caption) const = 0;
};

struct Placed {
    bool visible = false;
    /// The editor's or head's place; its width only changes when the first
    /// field of a line is wider than the content.
    double left = 0, top = 0, width = 0;
    // Fields: the label.
    QString caption, toolTip;
    double labelLeft = 0, labelTop = 0;
    QSizeF labelSize;
    int tabIndex = -1;  ///< -1: the editor takes no tab stop
    bool columnLocked = false;
    // Parent heads: the state label.
    double stateLeft = 0, stateTop = 0;
};

struct ButtonPlace {
    bool visible = false;
    double left = 0, top = 0;
    int tabIndex = -1;
};

struct LayoutResult {
    std::vector<Placed> items;
    double maxWidth = 0;       ///< W, the find button's room included
    double maxHeight = 0;      ///< H, the command band taken off
    double labelColumn = 0;
    double contentWidth = 0;
    double contentHeight = 0;  ///< the fields' frame height (y at the end)
    // The frames: the clip frame shows the field frame, scrolled by the bar.
    double clipWidth = 0, clipHeight = 0;
    bool scrollVisible = false;
    double scrollLeft = 0, scrollMax = 0;
    // The command band.
    double bandHeight = 0;
    bool lineVisible = false;
    double lineY = 0, lineX1 = 2, lineX2 = 0;
    ButtonPlace ok, cancel, apply, upDown, association, tools, autoCheck;
    double cancelHeight = 0;
    double windowWidth = 0, windowHeight = 0;
    /// How many times the placement pass restarted with a wider label column.
    int restarts = 0;
};

/// Lays the items out (the four switches and the sizes above).
LayoutResult arrangeItems(const std::vector<LayoutItem> &items, const LayoutNames &names,
                          const LayoutMetrics &metrics, const LayoutOptions &options);

/// The widest content W and the highest field area H before the command
/// band is taken off, for a screen.
double maxContentWidth(const LayoutMetrics &metrics);
double maxAreaHeight(const LayoutMetrics &metrics);

} // namespace kforms::dataform
