/*
 * Computes where a search window's rows, titles, command band and scroll bar go, working on plain
 * boxes in twips. arrange passes twice over the controls in load order: first it sets line tops,
 * captions and the label column's width, starting over if a wider label breaks a shared line; then
 * it sets left edges and visibility and lines up successive lines through alignWith. The viewport
 * and band come last, since they need the final content size. Controls are referred to by index,
 * so the vector must keep its order during a run.
 */
#include "vy_short_search/search_window/searchLayout.h"

#include <algorithm>
#include <cmath>

namespace vy::search {

namespace {

constexpr double kMargin = 200;
constexpr double kFirstTop = 100;
constexpr double kGap = 100;
constexpr double kTitleSpace = 200;
constexpr double kScrollLimit = 32000;

struct RowParts {
    int value = -1;
    int match = -1;
    int upper = -1;
};

std::map<int, RowParts> rowParts(const Layout &layout)
{
    std::map<int, RowParts> parts;
    for (int i = 0; i < int(layout.controls.size()); ++i) {
        const LayoutControl &c = layout.controls[size_t(i)];
        if (c.kind == LayoutControl::Value) parts[c.row].value = i;
        else if (c.kind == LayoutControl::Match) parts[c.row].match = i;
        else if (c.kind == LayoutControl::Upper) parts[c.row].upper = i;
    }
    return parts;
}

// The row must have a Value control, whose index is used without a test; a missing match list or
// upper editor becomes a null box.
double fitRow(Layout &layout, const RowParts &parts, double available)
{
    auto box = [&](int i) { return i < 0 ? nullptr : &layout.controls[size_t(i)].box; };
    return fitRowWidth(layout.controls[size_t(parts.value)].box, box(parts.match), box(parts.upper), available);
}

// Moves a control right by d, with what travels with it: the label of a
// value editor, half of it for the match list of an upper-bound editor.
void shift(Layout &layout, const std::map<int, RowParts> &parts, int index, double d)
{
    LayoutControl &c = layout.controls[size_t(index)];
    c.box.Left += d;
    if (c.kind == LayoutControl::Upper) {
        const auto it = parts.find(c.row);
        // Half the distance keeps the list centred between the two editors: with gaps of 100 on
        // each side and d = 60, both become 130.
        if (it != parts.end() && it->second.match >= 0) layout.controls[size_t(it->second.match)].box.Left += d / 2;
    } else if (c.kind == LayoutControl::Value) {
        layout.labels[c.row].box.Left += d;
    }
}

double leftEdge(Layout &layout, int index)
{
    const LayoutControl &c = layout.controls[size_t(index)];
    if (c.kind == LayoutControl::Value) return roundTwips(layout.labels[c.row].box.Left);
    return c.box.Left;
}

// Pairs the controls from the right end, last with last, and shifts one of a pair so that an edge
// coincides. Positive d moves the row's control, negative d the reference's, so movement is always
// to the right. The leftmost control of either line is not shifted, which keeps the first editors
// at the label column.
bool alignWith(Layout &layout, const std::map<int, RowParts> &parts, const std::vector<int> &reference,
               const std::vector<int> &row, double limit)
{
    if (reference.empty() || row.empty()) return false;
    bool movedAny = false;
    const size_t nRef = reference.size(), nRow = row.size();
    for (size_t i = 1; i <= nRef && i <= nRow; ++i) {
        const int qi = reference[nRef - i], pi = row[nRow - i];
        LayoutControl &q = layout.controls[size_t(qi)];
        LayoutControl &p = layout.controls[size_t(pi)];
        const double dL = q.box.Left - p.box.Left;
        const double dR = q.box.right() - p.box.right();
        // The nearer edge decides, except that a reference starting further right aligns by left
        // edges. Reference 500 to 800 and row 600 to 850 give dL = -100 and dR = -50, so the
        // reference moves right by 50 and both end at 850.
        const double d = (std::abs(dL) < std::abs(dR) || dL > 0) ? dL : dR;
        if (d > 0 && p.box.right() + d <= limit && i < nRow && !p.moved) {
            shift(layout, parts, pi, d);
            // Both are marked, so a pair once lined up isn't pulled apart when its line is
            // compared with the next one.
            p.moved = q.moved = true;
            movedAny = true;
        } else if (d < 0 && q.box.right() - d <= limit && i < nRef && !q.moved) {
            shift(layout, parts, qi, -d);
            p.moved = q.moved = true;
            movedAny = true;
        }
        // The next pair to the left may not reach past the left edge of either control just
        // handled.
        limit = std::min({limit, leftEdge(layout, qi), leftEdge(layout, pi)});
    }
    return movedAny;
}

} // namespace

double roundTwips(double value) { return std::nearbyint(value); }

// The upper editor takes the value's width even when nothing has to shrink. With 5000 available, a
// match list of 600 and editors of 2955, 4300 remain; both editors shrink to 2100, and the result
// is 700 + 4200 + 100 = 5000.
double fitRowWidth(Box &value, Box *match, Box *upper, double available)
{
    double w = value.Width;
    double used = 0;
    if (match) {
        available = roundTwips(available - (match->Width + kGap));
        used = roundTwips(match->Width + kGap);
    }
    if (upper) {
        if (2 * w + kGap > available) w = roundTwips((available - kGap) / 2);
        value.Width = w;
        upper->Width = w;
        return used + 2 * w + kGap;
    }
    if (w > available) {
        value.Width = available;
        return used + available;
    }
    return used + w;
}

bool alignRows(Layout &layout, const std::vector<int> &reference, const std::vector<int> &row, double limit)
{
    return alignWith(layout, rowParts(layout), reference, row, limit);
}

LayoutResult arrange(Layout &layout, const LayoutHooks &hooks, const LayoutInput &input)
{
    LayoutResult r;
    const auto parts = rowParts(layout);
    auto &controls = layout.controls;
    const int n = int(controls.size());

    // A screen of 15360 by 11520 without a status bar gives 12400 by 9870, and a label column of
    // at most 7440.
    r.maximumWidth = std::floor(input.screenWidth / 6) * 5 - 400;
    r.maximumHeight = std::floor(input.screenHeight / 7) * 6 - input.statusBarHeight;
    const double maxW = r.maximumWidth;
    const double labelCap = std::floor(maxW * 3 / 5);
    double labelColumn = 100;
    // Not reset on a restart, so the final indexes may start above 0, yet they rise in load order.
    int tabCounter = 0;

    // First pass: lines, grouping and the label column, again from the top
    // whenever a wider label no longer leaves room on a shared line.
    double x = 0, y = kFirstTop;
    // Each restart begins with a wider labelColumn, and labelCap bounds it, so the loop ends.
    for (bool restart = true; restart;) {
        restart = false;
        int previousValue = -1;
        x = 0;
        // The least room left on a shared line so far. A wider label column moves the lines right,
        // so growth beyond this amount means one of them no longer fits.
        double slack = maxW;
        y = kFirstTop;
        QString previousName, baseLine;
        for (int i = 0; i < n && !restart; ++i) {
            LayoutControl &c = controls[size_t(i)];
            if (c.kind == LayoutControl::Value && !hooks.hidden(c.row)) {
                LayoutLabel &label = layout.labels[c.row];
                bool agg = input.aggregate;
                if (agg && x != 0 && i + 1 < n) {
                    int next = -1;
                    for (int j = i + 1; j < n && next < 0; ++j)
                        if (controls[size_t(j)].kind == LayoutControl::Value) next = j;
                    // A row that begins a group with the next one isn't merged into the current
                    // line, so the group opens a line of its own. The caption compared is the one
                    // from before this step.
                    if (next >= 0 && hooks.startsGroup(c.row, controls[size_t(next)].row)
                        && label.caption == hooks.plainName(c.row)) {
                        agg = false;
                        previousName.clear();
                        baseLine.clear();
                    }
                }
                label.caption = hooks.caption(c.row, agg, previousName, baseLine);
                label.box.Width = hooks.labelWidth(c.row, label.caption);
                const double w = fitRow(layout, parts.at(c.row), maxW - (label.box.Width + kGap));
                double end = 0;
                double lineBottom = 0;
                // With x = 4000, no marker, a label of 900 and an editor of 2955, the row would
                // end at 8055; below a maximum of 12400 it joins the line and leaves a slack of
                // 4345. x > 0 also guarantees that previousValue is set.
                bool continues = agg && x > 0
                                 && x + input.markerWidth + label.box.Width + kGap + w + kGap < maxW;
                if (continues) {
                    previousName = hooks.plainName(c.row);
                    // y goes back to the line's top, so the bottom reached so far is kept: after
                    // an editor 1000 high at 100, y is 1200, and a neighbour 360 high would
                    // otherwise pull it up to 560.
                    lineBottom = y;
                    y = controls[size_t(previousValue)].box.Top;
                    end = input.markerWidth + label.box.Width + kGap + w + kGap + x;
                    slack = std::min(slack, maxW - end);
                } else {
                    if (agg) {
                        label.caption = hooks.caption(c.row, false, {}, {});
                        label.box.Width = hooks.labelWidth(c.row, label.caption);
                    }
                    baseLine = label.caption;
                    previousName.clear();
                    if (label.box.Width > labelColumn) {
                        const double grown = std::min(label.box.Width, labelCap);
                        const double growth = grown - labelColumn;
                        labelColumn = grown;
                        if (growth > slack) {
                            restart = true;
                            ++r.restarts;
                            break;
                        }
                        slack -= growth;
                    }
                    end = kMargin + labelColumn + kGap + w;
                }
                label.box.Top = c.multiLine ? y : y + std::floor((c.box.Height - label.box.Height) / 2);
                c.box.Top = y;
                const RowParts &row = parts.at(c.row);
                if (row.match >= 0) controls[size_t(row.match)].box.Top = y;
                if (row.upper >= 0) controls[size_t(row.upper)].box.Top = y;
                y = c.box.Top + c.box.Height + kGap;
                if (lineBottom > y) y = lineBottom;
                x = end;
                previousValue = i;
            }
            if (c.kind != LayoutControl::Title && c.tabStop) c.tabIndex = tabCounter++;
            if (c.kind == LayoutControl::Title) {
                c.box.Top = y + kTitleSpace;
                y = y + kTitleSpace + c.box.Height + kTitleSpace;
                x = 0;
            }
        }
    }
    r.labelColumn = labelColumn;
    r.contentHeight = y + kGap;
    double contentWidth = maxW;
    // x is 0 here if no row was placed or a title came last; reference then stays empty and
    // alignWith moves nothing.
    const bool keepReference = x > 0;

    // Second pass: columns and visibility.
    int previous = -1;
    std::vector<int> reference, current;
    // Lines up the finished line, then picks the reference for the next. A longer reference
    // survives a line of one control or one where something moved; otherwise the finished line
    // takes over.
    auto closeRow = [&] {
        const bool moved = alignWith(layout, parts, reference, current, contentWidth);
        if (keepReference && !current.empty()) {
            if (reference.empty()) reference = current;
            else if (!(reference.size() > current.size() && (current.size() <= 1 || moved))) reference = current;
        }
        current.clear();
    };
    for (int i = 0; i < n; ++i) {
        LayoutControl &c = controls[size_t(i)];
        if (c.kind == LayoutControl::Title) {
            c.box.Left = 50;
            c.box.Width = contentWidth - 100;
            c.visible = true;
            continue;
        }
        LayoutLabel &label = layout.labels[c.row];
        if (hooks.hidden(c.row)) {
            c.visible = false;
            label.visible = false;
            continue;
        }
        const LayoutControl *prev = previous >= 0 ? &controls[size_t(previous)] : nullptr;
        // Tops can be compared exactly because the first pass gave the controls of a shared line
        // the same value.
        const bool sameLine = prev && prev->box.Top == c.box.Top;
        if (c.kind != LayoutControl::Value) {
            if (prev) c.box.Left = prev->box.right() + kGap;
            if (!c.visible && c.companionShowable) c.visible = true;
        } else if (sameLine) {
            label.box.Left = prev->box.right() + input.markerWidth + kGap;
            c.box.Left = label.box.right() + kGap;
        } else {
            closeRow();
            // Fitted again, as the first pass reckoned with the row's own label width and the
            // column may be wider.
            fitRow(layout, parts.at(c.row), contentWidth - labelColumn - kGap);
            label.box.Left = kMargin + labelColumn - label.box.Width;
            c.box.Left = kMargin + labelColumn + kGap;
        }
        if (c.kind == LayoutControl::Value) {
            label.visible = true;
            c.visible = true;
        }
        previous = i;
        c.moved = false;
        current.push_back(i);
    }
    alignWith(layout, parts, reference, current, contentWidth);
    contentWidth += 2 * kMargin;

    // The command band.
    const BandSizes &b = input.band;
    double maxH = r.maximumHeight;
    if (input.placeCommands) {
        r.band.firstTabIndex = tabCounter + 1;
        r.bandHeight = b.okHeight + 400;
        maxH -= r.bandHeight;
        const double bandWidth = b.okWidth + 200 + b.cancelWidth + 200 + b.clearWidth + 200 + b.saveWidth + 100
                                 + b.deleteWidth + 100 + b.fieldsWidth + 200 + b.toolsWidth + 100;
        contentWidth = std::max(contentWidth, bandWidth);
    }
    r.maximumHeight = maxH;
    r.contentWidth = contentWidth;

    // The viewport and the scroll bar.
    r.scrollScale = 1.0f;
    if (r.contentHeight > maxH) {
        // The scroll bar stands to the right of the content, so it covers no row; scroll has the
        // full height, clip the visible part.
        r.scroll = {0, 0, contentWidth, r.contentHeight};
        r.clip = {0, 0, contentWidth + input.scrollBarWidth, maxH};
        r.scrollBarShown = true;
        r.scrollBar = {contentWidth, 0, input.scrollBarWidth, maxH};
        const ScrollRange range = scrollRange(r.contentHeight - maxH);
        r.scrollMax = range.max;
        r.scrollScale = range.scale;
    } else {
        r.scroll = r.clip = {0, 0, contentWidth, r.contentHeight};
    }

    if (input.placeCommands) {
        BandPlaces &p = r.band;
        const double clipH = r.clip.Height;
        p.lineX1 = 2;
        p.lineX2 = contentWidth - 2;
        p.lineY = clipH + 1;
        p.ok = {100, clipH + 200, b.okWidth, b.okHeight};
        p.cancel = {p.ok.right() + 50, p.ok.Top, b.cancelWidth, b.okHeight};
        p.clear = {p.cancel.right() + 200, p.ok.Top, b.clearWidth, b.okHeight};
        p.tools = {contentWidth - b.toolsWidth - 100, p.ok.Top, b.toolsWidth, b.okHeight};
        // The combo fills what is left between clear and tools. With the default sizes and a
        // content width of 12800 it starts at 4495 and is 7300 wide.
        p.combo = {p.clear.right() + 200, p.clear.Top, 0, b.comboHeight};
        p.combo.Width = p.tools.Left - p.combo.Left - 200;
        p.save = {p.combo.Left, p.combo.bottom(), b.saveWidth, b.saveHeight};
        p.remove = {p.save.right(), p.save.Top, b.deleteWidth, b.saveHeight};
        p.fields = {p.combo.right() - b.fieldsWidth, 0, b.fieldsWidth, 0};
        if (input.saveFunctions) {
            p.fields.Height = b.saveHeight;
            p.fields.Top = p.combo.bottom();
        } else {
            p.fields.Height = b.okHeight;
            p.fields.Top = p.ok.Top;
        }
        p.fieldSel = {p.fields.Left - input.markerWidth, p.fields.Top, input.markerWidth, 0};
    }
    r.clientWidth = r.clip.Width;
    r.clientHeight = r.clip.Height + r.bandHeight + input.statusBarHeight;
    return r;
}

// ---- scrolling -------------------------------------------------------------------

ScrollRange scrollRange(double overflow)
{
    if (overflow <= kScrollLimit) return {overflow, 1.0f};
    return {kScrollLimit, float(overflow / kScrollLimit)};
}

double scrollOffset(double value, float scale) { return roundTwips(value * double(scale)); }

// The upward loop runs second, so a control taller than the viewport ends with its top in view.
// From offset 0 with a viewport of 900, a control at 1000 that is 300 high gives 300, then 600,
// where its bottom is at 700.
double focusTarget(double value, float scale, double minimum, double maximum, double top, double height,
                   double clipHeight)
{
    double t = value * double(scale);
    const double top_ = maximum * double(scale);
    const double third = clipHeight / 3;
    while (top + height - t >= clipHeight && t < top_) t = std::min(t + third, top_);
    while (top - t < 0 && t > minimum) t = std::max(t - third, minimum);
    return t;
}

std::vector<double> glideValues(double value, float scale, double target)
{
    std::vector<double> values;
    double c = roundTwips(value * double(scale));
    while (std::abs(c - target) > 2) {
        // A tenth of the remaining distance makes the glide slow down: from 0 to 100 it passes 10,
        // 19 and 27. From a distance of 5 the tenth rounds to 0, so the step of 1 keeps the loop
        // moving.
        double step = roundTwips(std::abs(target - c) / 10);
        if (step == 0) step = 1;
        c += target > c ? step : -step;
        values.push_back(roundTwips(c / double(scale)));
    }
    return values;
}

// ---- tab moves ---------------------------------------------------------------------

int pageMoveTarget(const std::vector<int> &tabIndexes, int current, bool down)
{
    // The breaks rely on ascending indexes. Down takes the first stop at or past the target, or
    // the last one if none gets there: with 1, 3, 8, 12, 15 and current 3, the target is 13 and 15
    // is taken. Up from 15 the target is 5, and 8 is taken, the first stop above it.
    const int target = down ? current + 10 : current - 10;
    int candidate = -1;
    for (int k = 0; k < int(tabIndexes.size()); ++k) {
        const int i = tabIndexes[size_t(k)];
        if (i == target) return k;
        if (!down) {
            if (i < current) candidate = k;
            if (i > target) break;
        } else if (i > current) {
            candidate = k;
            if (i > target) break;
        }
    }
    return candidate;
}

} // namespace vy::search
