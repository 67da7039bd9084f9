#include "kestrel_forms/dataform/DataFormLayout.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace kforms::dataform {

LayoutNames::~LayoutNames() = default;

namespace {

constexpr double kMargin = 200;     // before the label column; twice it around the content
constexpr double kFirstLine = 75;   // top of the first line
constexpr double kLineGap = 75;     // between an editor's bottom and the next line
constexpr double kLabelGap = 100;   // label to editor; find-button room to the next label
constexpr double kHeadLeft = 50;
constexpr double kStateLeft = 100;

double floorOf(double v) { return std::floor(v); }

// Whole twips, halves to the even neighbour, as the form's numbers round.
double whole(double v)
{
    const double r = std::nearbyint(v); // the default rounding mode rounds halves to even
    return r;
}

// The layout of one call: the items' places and the working state that the
// passes share.
class Arrangement {
public:
    Arrangement(const std::vector<LayoutItem> &items, const LayoutNames &names, const LayoutMetrics &m,
                const LayoutOptions &o)
        : m_items(items), m_names(names), m_m(m), m_o(o)
    {
        r.items.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) r.items[i].width = items[i].width;
    }

    LayoutResult run()
    {
        W = maxContentWidth(m_m);
        H = maxAreaHeight(m_m);
        labelCol = m_m.labelColumnStart;
        while (verticalPass()) ++r.restarts;
        y += kLineGap;
        contentWidth += m_m.findButtonWidth;
        W += m_m.findButtonWidth;
        horizontalPass();
        band();
        frames();
        return r;
    }

private:
    bool isField(size_t i) const { return m_items[i].kind == ItemKind::Field; }

    QSizeF label(size_t i, const QString &caption) const { return m_names.labelSize(int(i), caption); }

    void setCaption(size_t i, const QString &caption)
    {
        r.items[i].caption = caption;
        r.items[i].labelSize = label(i, caption);
    }

    // Algorithm 2: true when the label column widened beyond the room the
    // lines already placed leave, so that the pass must start again.
    bool verticalPass()
    {
        int previousEditor = -1;
        double rowWidth = 0;
        double room = W;
        y = kFirstLine;
        for (size_t i = 0; i < m_items.size(); ++i) {
            const LayoutItem &item = m_items[i];
            Placed &p = r.items[i];
            if (!isField(i)) {
                if (item.width > contentWidth) contentWidth = std::min(item.width, W);
                y += kLineGap;
                p.top = y;
                y += item.height;
                p.top += 75;
                y += 150;
                p.stateTop = p.top;
                y += 75;
                rowWidth = 0;
                continue;
            }
            if (item.hidden) continue;

            bool join = m_o.aggregate;
            const QString longName = m_names.caption(int(i), {}, {});
            setCaption(i, join ? m_names.caption(int(i), mergePrevious, mergeBaseLine) : longName);

            if (i + 1 < m_items.size() && rowWidth > 0 && join) {
                // A field whose name is the stem of the next field's name
                // opens a line, so that the fields sharing the stem gather on it.
                size_t n = i + 1;
                while (n < m_items.size() && !isField(n)) ++n;
                if (n < m_items.size() && m_names.isColumn(int(n))
                    && m_names.caption(int(n), longName, {}) != m_names.caption(int(n), {}, {})
                    && p.caption == longName) {
                    join = false;
                    mergeBaseLine.clear();
                    mergePrevious.clear();
                }
            }

            double newWidth = 0;
            double rowBottom = 0;
            const double joinedWidth =
                rowWidth + kLabelGap + m_m.findButtonWidth + p.width + p.labelSize.width() + kLabelGap;
            if (rowWidth > 0 && join && joinedWidth < W) {
                mergePrevious = longName;
                rowBottom = y;
                y = r.items[size_t(previousEditor)].top;
                newWidth = joinedWidth;
                if (W - newWidth < room) room = W - newWidth;
            } else {
                setCaption(i, longName);
                mergeBaseLine = longName;
                mergePrevious.clear();
                if (p.labelSize.width() > labelCol) {
                    const double old = labelCol;
                    labelCol = whole(p.labelSize.width());
                    const double limit = floorOf(W * 3 / 5);
                    if (labelCol > limit) labelCol = limit;
                    const double widening = labelCol - old;
                    if (widening > 0 && widening > room) return true;
                    room -= widening;
                }
                newWidth = p.width + kMargin + labelCol + kLabelGap;
            }

            const QString info = m_names.info(int(i));
            p.toolTip = info.isEmpty() ? longName : (info == longName ? info : longName + QStringLiteral(" - ") + info);

            p.labelTop = item.tall ? y : y + floorOf((item.height - p.labelSize.height()) / 2);
            p.top = y;
            y += item.height + kLineGap;
            if (y < rowBottom) y = rowBottom;
            if (item.tabStop) p.tabIndex = tabIndex++;
            if (contentWidth < newWidth) contentWidth = std::min(newWidth, W);
            rowWidth = newWidth;
            previousEditor = int(i);
        }
        lastRowWidth = rowWidth;
        return false;
    }

    // Algorithm 3.
    void horizontalPass()
    {
        const double find = m_m.findButtonWidth;
        int previousEditor = -1;
        bool haveReference = false, haveCurrent = false;
        std::vector<size_t> reference, current;
        for (size_t i = 0; i < m_items.size(); ++i) {
            Placed &p = r.items[i];
            if (!isField(i)) {
                p.left = kHeadLeft;
                p.width = contentWidth - find + 100;
                p.visible = true;
                if (m_items[i].kind == ItemKind::ParentHead) {
                    p.width -= labelCol;
                    p.left += labelCol;
                    p.stateLeft = kStateLeft;
                }
                continue;
            }
            if (m_items[i].hidden) {
                p.visible = false;
                continue;
            }
            if (previousEditor >= 0 && p.top == r.items[size_t(previousEditor)].top) {
                const Placed &prev = r.items[size_t(previousEditor)];
                p.labelLeft = prev.left + prev.width + find + kLabelGap;
                p.left = p.labelLeft + p.labelSize.width() + kLabelGap;
            } else {
                if (p.width + labelCol + kLabelGap + find > contentWidth)
                    p.width = contentWidth - (find + kMargin + labelCol + kLabelGap);
                const bool aligned = alignRows(haveReference ? &reference : nullptr,
                                               haveCurrent ? &current : nullptr, contentWidth);
                if (haveCurrent && !current.empty() && lastRowWidth > 0) {
                    if (!haveReference) {
                        reference = current;
                        haveReference = true;
                    } else if (!(reference.size() > current.size() && (current.size() <= 1 || aligned))) {
                        reference = current;
                    }
                }
                haveCurrent = false;
                p.labelLeft = kMargin + labelCol - p.labelSize.width();
                p.left = kMargin + labelCol + kLabelGap;
            }
            p.visible = true;
            previousEditor = int(i);
            if (!haveCurrent) {
                current.clear();
                haveCurrent = true;
            }
            p.columnLocked = false;
            current.push_back(i);
        }
        alignRows(haveReference ? &reference : nullptr, haveCurrent ? &current : nullptr, contentWidth);
        contentWidth += 400;
    }

    // Algorithm 4: the current line's fields matched from the right with
    // those of the reference line, so that a shorter line puts its last
    // fields under the last fields of the longer one.
    bool alignRows(const std::vector<size_t> *reference, const std::vector<size_t> *current, double limit)
    {
        if (!reference || !current) return false;
        const double find = m_m.findButtonWidth;
        bool moved = false;
        const size_t nRef = reference->size(), nCur = current->size();
        for (size_t i = 1; i <= nRef && i <= nCur; ++i) {
            Placed &B = r.items[(*reference)[nRef - i]];
            Placed &E = r.items[(*current)[nCur - i]];
            const bool sameTable = m_items[(*reference)[nRef - i]].table == m_items[(*current)[nCur - i]].table;
            const double dLeft = B.left - E.left;
            const double dRight = (B.left + B.width) - (E.left + E.width);
            const double d = (std::abs(dLeft) >= std::abs(dRight) && dLeft <= 0) ? dRight : dLeft;
            if (i < nCur && E.left + E.width + d + find <= limit && d >= 0) {
                if (!E.columnLocked) {
                    E.left += d;
                    E.labelLeft += d;
                }
                if (sameTable) B.columnLocked = E.columnLocked = true;
                moved = true;
            } else if (i < nRef && B.left + B.width - d + find <= limit && d < 0) {
                if (!B.columnLocked) {
                    B.left -= d;
                    B.labelLeft -= d;
                }
                if (sameTable) B.columnLocked = E.columnLocked = true;
                moved = true;
            }
            limit = std::min({limit, B.labelLeft, E.labelLeft});
        }
        return moved;
    }

    // Algorithm 5.
    void band()
    {
        if (!m_o.showButtons) return;
        r.bandHeight = m_m.okHeight + 300;
        H -= r.bandHeight;
        const double bandWidth = m_m.okWidth + m_m.cancelWidth + m_m.associationWidth + m_m.toolsWidth
                                 + m_m.applyWidth + m_m.upDownWidth + 700;
        if (contentWidth < bandWidth) contentWidth = bandWidth;
        r.ok.tabIndex = tabIndex + 1;
        r.cancel.tabIndex = tabIndex + 2;
        r.apply.tabIndex = tabIndex + 3;
        r.upDown.tabIndex = tabIndex + 4;
        r.association.tabIndex = tabIndex + 5;
        r.tools.tabIndex = tabIndex + 6;
    }

    // Algorithm 6.
    void frames()
    {
        if (H < y) {
            r.clipWidth = contentWidth + m_m.scrollBarWidth;
            r.clipHeight = H;
            r.scrollVisible = true;
            r.scrollLeft = contentWidth;
            r.scrollMax = y - H;
        } else {
            r.clipWidth = contentWidth;
            r.clipHeight = y;
        }
        r.cancelHeight = m_m.cancelHeight;
        if (m_o.showButtons) {
            const double top = r.clipHeight + 150;
            r.lineVisible = true;
            r.lineY = r.clipHeight + 1;
            r.lineX2 = contentWidth - 2;
            r.ok = {true, 100, top, r.ok.tabIndex};
            r.cancel = {true, r.ok.left + m_m.okWidth + 100, top, r.cancel.tabIndex};
            r.apply = {true, r.cancel.left + m_m.cancelWidth + 200, top, r.apply.tabIndex};
            r.upDown = {true, r.apply.left + m_m.applyWidth, top, r.upDown.tabIndex};
            r.tools = {true, contentWidth - m_m.toolsWidth - 100, top, r.tools.tabIndex};
            r.association = {true, r.tools.left - m_m.associationWidth - 100, top, r.association.tabIndex};
        }
        // The assisted-entry box stands right-aligned under the exit button,
        // which the design makes lower than the confirm button for it.
        if (m_o.addMode) {
            r.autoCheck = {true, r.cancel.left + m_m.cancelWidth - m_m.autoWidth, r.cancel.top + m_m.cancelHeight + 1,
                           -1};
        } else {
            r.cancelHeight = m_m.okHeight;
        }
        if (m_o.readOnly) {
            r.ok.visible = false;
            r.cancel.left = r.ok.left;
        }
        r.windowHeight = m_m.statusBarHeight + r.clipHeight + r.bandHeight + m_m.frameHeight;
        r.windowWidth = m_m.frameWidth + r.clipWidth;
        r.maxWidth = W;
        r.maxHeight = H;
        r.labelColumn = labelCol;
        r.contentWidth = contentWidth;
        r.contentHeight = y;
    }

    const std::vector<LayoutItem> &m_items;
    const LayoutNames &m_names;
    const LayoutMetrics &m_m;
    const LayoutOptions &m_o;
    LayoutResult r;

    double W = 0, H = 0, labelCol = 0, contentWidth = 0, y = 0, lastRowWidth = 0;
    int tabIndex = 0;
    QString mergePrevious, mergeBaseLine;
};

} // namespace

double maxContentWidth(const LayoutMetrics &m) { return floorOf(m.screenWidth / 6) * 5 - 2 * kMargin; }

double maxAreaHeight(const LayoutMetrics &m) { return floorOf(m.screenHeight / 7) * 6 - m.statusBarHeight; }

LayoutResult arrangeItems(const std::vector<LayoutItem> &items, const LayoutNames &names,
                          const LayoutMetrics &metrics, const LayoutOptions &options)
{
    return Arrangement(items, names, metrics, options).run();
}

} // namespace kforms::dataform
