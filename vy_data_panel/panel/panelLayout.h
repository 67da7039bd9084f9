#pragma once

// The panel's layout engine as twip arithmetic: the flow pass decides each
// field's caption, line and top, the tab order and the common label
// column; the placement pass gives left positions and widths and shows or
// hides. Sizes come in measured; captions are asked of the caller, which
// knows the fields' presentation names and measures the label it sets.
//
//     panellayout::Options o{.scaleWidth = 6000, .mainGroup = true};
//     auto r = panellayout::Arrange(items, o, {}, captions);
//     // r.placed[i].editorLeft ..., r.right, r.height

#include <QString>
#include <QStringList>

#include <vector>

namespace vy::panellayout {

/// Sizes the panel's form gives its fixed controls, in twips.
struct Sizes {
    double buttonAllowance = 375;   ///< cmdFind, the widest side button
    double statusWidth = 1605;      ///< lblStatusHead(0)
    double markerWidth = 240;       ///< lblFieldSign
    double vbarWidth = 225;         ///< vsScroll
    double funcHeight = 345;        ///< cmdFunc: a blank layout line is this plus 75
};

/// Layout lists: lines separated by ",|", entries by ","; a line's
/// leading comma is dropped; an empty entry takes a column.
using LayoutLists = std::vector<QStringList>;
LayoutLists ParseLayoutLists(const QString &text);
/// Looks the key up (exactly) from `line` (0 when negative) to the last
/// line, then from the first; sets line and column when found.
bool FindLayoutPosition(const LayoutLists &lists, const QString &key, int &line, int &column);

struct Options {
    double scaleWidth = 0;          ///< the panel's inner width
    bool mainGroup = true;          ///< the current group is "GENERALE"
    bool aggregate = true;
    bool originalLabels = false;
    bool rightLabelAlign = false;
    bool hideDataHeaders = false;
    bool panelBorder = true;
    float fontSizeSpin = 0;
    double borderFontHeight = 0;    ///< height of "#" in the scroll frame's font
    bool composed = true;           ///< the field index exists
    QString layoutFieldNames;       ///< lines of fields sharing a line, in order
    bool forceLayout = false;       ///< listed lines in equal columns
};

/// One of the panel's controls in their order.
struct Item {
    enum Kind { Field, Header, Other } kind = Other;
    // a header
    bool parentHead = false;
    bool hasCaption = true;
    int statusItem = -1;            ///< the state label sharing a parent header's line
    double width = 0, height = 0;   ///< a header, or the label of a custom field
    // a field editor and its label
    bool hidden = false;
    bool custom = false;
    bool tall = false;
    bool tabStop = true;
    bool plain = false;             ///< a column without constant selections
    QString key;                    ///< the field key the layout lists name
    QString table;                  ///< the level's table, for the alignment marks
    double editorWidth = 0, editorHeight = 0, labelHeight = 0;
    double charWidth = 0;           ///< width of "#" in the editor's font
};

/// What the flow pass asks about a field's caption. Each call that sets a
/// caption returns the label's width once it is set.
class Captions {
public:
    virtual ~Captions() = default;
    /// Sets the full presentation name (with its access key).
    virtual double full(int item) = 0;
    /// Sets the name shortened against the line's previous and base ones.
    virtual double merged(int item, const QString &previousOnLine, const QString &lineBase) = 0;
    virtual QString fullName(int item) = 0;
    /// The caption now set, with its access key.
    virtual QString caption(int item) = 0;
    /// True when the next field would be shortened against this one.
    virtual bool nextShortens(int item) = 0;
};

struct Placed {
    bool visible = false;
    double labelLeft = 0, labelTop = 0, labelWidth = 0;
    double left = 0, top = 0, width = 0;   ///< the editor, or the header
    int labelTab = -1, tab = -1;
    bool aligned = false;                  ///< moved into line with a field of another line
};

struct Result {
    std::vector<Placed> placed;
    double right = 0;                ///< the content's width, margin included
    double height = 0;               ///< the content's height
    double labelColumn = 0;
    double leftMargin = 0;
    bool beeped = false;
};

/// The left margin: marker or bar, whichever is wider, plus 100 with a
/// border, plus 200 for the font size step while headers are shown.
double LeftMargin(const Options &o, const Sizes &s = {});

Result Arrange(const std::vector<Item> &items, const Options &o, const Sizes &s, Captions &captions);

} // namespace vy::panellayout
