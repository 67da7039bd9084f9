#include "vy_data_panel/panel/panelLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vy::panellayout {

namespace {

double roundTwips(double v) { return std::nearbyint(v); }

// The lines of the placement pass: the shown editors of a line in order.
using Line = std::vector<int>;

class Placement {
public:
    Placement(const std::vector<Item> &items, Result &r, const Options &o, const Sizes &s, const LayoutLists &lists,
              double w)
        : m_items(items), m_r(r), m_o(o), m_s(s), m_lists(lists), m_w(w)
    {
    }

    // Centres listed fields in their columns, then lines the finished line
    // up with the reference line from the right; fields only move right.
    bool align(const Line *reference, const Line *finished, double right, double &rightMost)
    {
        rightMost = right;
        if (!finished) return false;
        bool moved = false;
        const double b = m_s.buttonAllowance;
        if (!m_lists.empty() && !finished->empty()) {
            const Placed &f = m_r.placed[size_t(finished->front())];
            const double d = f.left + f.width + b + 100 - f.labelLeft;
            int look = 0;
            for (int index : *finished) {
                Placed &e = m_r.placed[size_t(index)];
                int column = -1;
                if (!FindLayoutPosition(m_lists, m_items[size_t(index)].key, look, column) || column < 1) continue;
                const double span = e.width + e.labelWidth + 100 + b + 100;
                const double n = double(m_lists[size_t(look)].size());
                double cw = 0;
                if (finished->size() == 1 || m_o.forceLayout) {
                    cw = roundTwips(m_w / n);
                } else {
                    cw = roundTwips((m_w - d) / (n - 1));
                    if (cw > d) cw = roundTwips(m_w / n);
                }
                if (cw >= span - 100) {
                    const double x = roundTwips((cw - span) / 2 + d + cw * (column - 1));
                    if (x > e.labelLeft) {
                        e.labelLeft = x;
                        e.left = e.labelLeft + e.labelWidth + 100;
                    }
                }
                rightMost = std::max(rightMost, e.labelLeft + span);
            }
        }
        if (!reference) return moved;
        double m = std::max(right, m_w);
        int a = -1, c = -1;
        int qIndex = -1, eIndex = -1;
        int lookQ = 0, lookE = 0;
        const int qn = int(reference->size()), en = int(finished->size());
        for (int i = 1; i <= std::max(qn, en); ++i) {
            if (qn >= i) {
                qIndex = (*reference)[size_t(qn - i)];
                if (!m_lists.empty()) a = columnOf(qIndex, lookQ);
            }
            if (en >= i) {
                eIndex = (*finished)[size_t(en - i)];
                if (!m_lists.empty()) c = columnOf(eIndex, lookE);
            }
            if (qIndex < 0 || eIndex < 0) continue;
            Placed &q = m_r.placed[size_t(qIndex)];
            Placed &e = m_r.placed[size_t(eIndex)];
            const bool sameTable = m_items[size_t(qIndex)].table == m_items[size_t(eIndex)].table;
            // How far e must move right to line its left (dl) or right (dr)
            // edge up with q's; negative: q must move right instead.
            const double dl = q.left - e.left;
            const double dr = (q.left + q.width) - (e.left + e.width);
            double g = dr;
            if (std::abs(dl) < std::abs(dr) || dl > 0) g = (e.left + e.width + dl + b <= m || dr == 0) ? dl : dr;
            if (g >= 0 && a == c && (c > 0 || i < en) && e.left + e.width + g + b <= m - 100) {
                if (!e.aligned) shift(e, g);
                if (sameTable) e.aligned = q.aligned = true;
                rightMost = std::max(rightMost, e.left + e.width + b + 100);
                moved = true;
            } else if (g < 0 && a == c && (a > 0 || i < qn) && q.left + q.width - g + b <= m - 100) {
                if (!q.aligned) shift(q, -g);
                if (sameTable) e.aligned = q.aligned = true;
                moved = true;
            }
            // Fields further left must end before the fields already aligned.
            if (q.labelLeft < m && a >= c) m = roundTwips(q.labelLeft);
            if (e.labelLeft < m && a == c) m = roundTwips(e.labelLeft);
        }
        return moved;
    }

private:
    int columnOf(int index, int &look) const
    {
        int column = -1;
        return FindLayoutPosition(m_lists, m_items[size_t(index)].key, look, column) ? column : -1;
    }
    static void shift(Placed &p, double by)
    {
        p.left += by;
        p.labelLeft += by;
    }

    const std::vector<Item> &m_items;
    Result &m_r;
    const Options &m_o;
    const Sizes &m_s;
    const LayoutLists &m_lists;
    double m_w;
};

} // namespace

LayoutLists ParseLayoutLists(const QString &text)
{
    LayoutLists lists;
    if (text.isEmpty()) return lists;
    for (QString line : text.split(QStringLiteral(",|"))) {
        if (line.startsWith(QLatin1Char(','))) line.remove(0, 1);
        lists.push_back(line.split(QLatin1Char(',')));
    }
    return lists;
}

bool FindLayoutPosition(const LayoutLists &lists, const QString &key, int &line, int &column)
{
    if (lists.empty()) return false;
    const int count = int(lists.size());
    int s = std::clamp(line, 0, count - 1);
    for (int visited = 0; visited < count; ++visited) {
        const QStringList &entries = lists[size_t(s)];
        for (int j = 0; j < entries.size(); ++j) {
            if (entries[j] == key) {
                line = s;
                column = j;
                return true;
            }
        }
        s = (s + 1) % count;
    }
    return false;
}

double LeftMargin(const Options &o, const Sizes &s)
{
    double m = std::max(s.markerWidth, s.vbarWidth);
    if (o.panelBorder) m += 100;
    if (o.fontSizeSpin >= 0 && !o.hideDataHeaders) m += 200;
    return roundTwips(m);
}

Result Arrange(const std::vector<Item> &items, const Options &o, const Sizes &s, Captions &captions)
{
    Result r;
    r.placed.resize(items.size());
    const double b = s.buttonAllowance;
    const double m = LeftMargin(o, s);
    const double w = roundTwips(o.scaleWidth - m);
    const LayoutLists lists = ParseLayoutLists(o.layoutFieldNames);
    double l = o.mainGroup && !o.hideDataHeaders ? s.statusWidth : 0;
    double right = 0;
    double y = 0;
    double e = 0;
    int tab = 0;
    int look = 0;   // the lookup position: each lookup starts where the last one succeeded
    r.leftMargin = m;

    // Fixed columns: a listed field of a line of n columns fits (W - M) / n.
    const auto fixColumn = [&](const Item &it, int line, int column, double &labelWidth, double &editorWidth) {
        const double n = double(lists[size_t(line)].size());
        const double cw = roundTwips((w - m) / n);
        const double need = editorWidth + labelWidth + 100 + b + 100;
        if (need > cw) {
            double cut = need - cw;
            if (it.plain) {
                if (labelWidth - cut > 0) labelWidth -= cut;
            } else {
                // An editor that would drop below ten characters shares the cut with its label.
                if (editorWidth - cut < 10 * it.charWidth) {
                    cut /= 2;
                    if (labelWidth - cut > 0) labelWidth -= cut;
                }
                if (editorWidth - cut > 0) editorWidth -= cut;
            }
        } else if (column == 0 && need < cw) {
            labelWidth += cw - need;
        }
    };

    bool restart = true;
    while (restart && o.composed) {
        restart = false;
        int previous = -1;
        bool previousListed = false;
        int layoutLine = 0;
        e = 0;
        double f = w;
        y = o.panelBorder ? roundTwips(o.borderFontHeight) : 0;
        if (!o.mainGroup || o.hideDataHeaders) y += 150;
        QString previousOnLine, lineBase;
        bool stop = false;
        for (size_t i = 0; i < items.size() && !stop && !restart; ++i) {
            const Item &it = items[i];
            Placed &p = r.placed[i];
            if (it.kind == Item::Header) {
                if (!it.hasCaption || o.hideDataHeaders) continue;
                if (it.width > right) right = std::min(it.width, w);
                p.top = y + 75;
                y = roundTwips(p.top + it.height + 75);
                if (it.parentHead && it.statusItem >= 0) r.placed[size_t(it.statusItem)].top = p.top;
                y += 75;
                e = 0;
                continue;
            }
            if (it.kind != Item::Field) continue;
            int column = -1;
            const bool listed = FindLayoutPosition(lists, it.key, look, column);
            // Layout lines of which no field has an editor leave blank lines.
            if (listed) {
                while (layoutLine >= 0 && layoutLine < look - 1) {
                    y = roundTwips(s.funcHeight + y + 75);
                    ++layoutLine;
                }
            }
            const auto nextLayoutLine = [&] { layoutLine = listed || !lists.empty() ? look : -1; };
            if (it.hidden) {
                nextLayoutLine();
                continue;
            }
            const int idx = int(i);
            bool join = false;
            if (listed) {
                join = column >= 1;
                if (column >= 1 && e >= 1) {
                    join = false;
                    for (int j = column - 1; j >= 0 && !join; --j) join = !lists[size_t(look)][j].isEmpty();
                }
            } else {
                join = o.aggregate && !previousListed;
            }
            double labelWidth = it.custom ? it.width : 0;
            double editorWidth = it.editorWidth;
            if (!it.custom) {
                labelWidth = !join || o.originalLabels ? captions.full(idx)
                                                       : captions.merged(idx, previousOnLine, lineBase);
            }
            const bool fixed = listed && o.forceLayout && look >= 0 && column >= 0;
            if (fixed) fixColumn(it, look, column, labelWidth, editorWidth);
            if (e >= 1 && !listed && join && i + 1 < items.size() && !o.originalLabels && !it.custom
                && captions.nextShortens(idx)
                && QString(captions.caption(idx)).remove(QLatin1Char('&')) == captions.fullName(idx)) {
                join = false;
                previousOnLine.clear();
                lineBase.clear();
            }
            const double need = e + editorWidth + labelWidth + 100 + b + 100;
            double lineRight = 0;
            double nextTop = 0;
            if (join && e >= 1 && need <= w) {
                previousOnLine = it.custom ? QString() : captions.fullName(idx);
                nextTop = y;
                y = r.placed[size_t(previous)].top;
                lineRight = need;
                f = std::min(f, w - need);
            } else {
                if (!it.custom) {
                    labelWidth = captions.full(idx);
                    editorWidth = it.editorWidth;
                    if (fixed) fixColumn(it, look, column, labelWidth, editorWidth);
                }
                lineBase = it.custom ? QString() : captions.caption(idx);
                previousOnLine.clear();
                if (labelWidth > l) {
                    const double old = l;
                    l = roundTwips(labelWidth);
                    if (right >= 1 && old >= 1) right = std::min(right + l - old, w);
                    const double cap = std::floor(3 * w / 5);
                    if (cap < l) l = cap;
                    if (f < l - old) {
                        if (l < 1) {
                            r.beeped = true;
                            stop = true;
                        } else {
                            restart = true;
                        }
                        break;
                    }
                    f -= l - old;
                }
                lineRight = roundTwips((listed ? labelWidth : l) + m + 100 + b + editorWidth);
            }
            p.labelWidth = labelWidth;
            p.width = editorWidth;
            p.labelTop = it.tall ? y : y + std::floor((it.editorHeight - it.labelHeight) / 2);
            p.top = y;
            y = roundTwips(it.editorHeight + y) + 75;
            if (y < nextTop) y = nextTop;
            if (it.tabStop) {
                p.labelTab = tab;
                p.tab = tab + 1;
                tab += 2;
            }
            if (right < lineRight) right = std::min(lineRight, w);
            e = lineRight;
            previous = idx;
            previousListed = listed;
            nextLayoutLine();
        }
        if (stop) break;
    }
    y += 75;

    if (o.composed && right > 4 * b) {
        Placement placement(items, r, o, s, lists, w);
        std::optional<Line> reference, current;
        const auto closeLine = [&](bool last) {
            double edge = 0;
            const bool moved =
                placement.align(reference ? &*reference : nullptr, current ? &*current : nullptr, right, edge);
            if (moved && edge > right) right = edge;
            if (last) return;
            if (e >= 1 && current && !current->empty()) {
                if (!reference) {
                    reference = current;
                } else {
                    // A long line stays the reference of the shorter lines below it.
                    const size_t rn = reference->size(), cn = current->size();
                    const bool keep = (cn == 1 || moved) && rn > cn && !(rn == cn + 1 && cn >= 4);
                    if (!keep) reference = current;
                }
            }
            current.emplace();
        };
        const bool keepFixedLabels = !o.layoutFieldNames.isEmpty() && o.forceLayout && lists.size() >= 3;
        int previous = -1;
        look = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const Item &it = items[i];
            Placed &p = r.placed[i];
            if (it.kind == Item::Header) {
                if (!it.hasCaption || o.hideDataHeaders) continue;
                p.left = 100;
                p.width = right - b + 100;
                p.visible = true;
                if (it.parentHead) {
                    p.width -= l;
                    p.left += l;
                    if (it.statusItem >= 0) {
                        Placed &st = r.placed[size_t(it.statusItem)];
                        st.left = 100;
                        st.visible = true;
                    }
                }
                continue;
            }
            if (it.kind != Item::Field) continue;
            if (it.hidden) {
                p.visible = false;
                continue;
            }
            if (previous >= 0 && r.placed[size_t(previous)].top == p.top) {
                const Placed &pp = r.placed[size_t(previous)];
                p.labelLeft = pp.left + pp.width + b + 100;
                p.left = p.labelLeft + p.labelWidth + 100;
            } else {
                const double cap = right - (b + l + m + 100 + 100);
                if (cap > 100 && p.width > cap) p.width = cap;
                if (o.rightLabelAlign) {
                    p.labelLeft = l + m - p.labelWidth;
                    p.left = l + m + 100;
                } else {
                    int column = -1;
                    p.labelLeft = m;
                    if (!(keepFixedLabels && FindLayoutPosition(lists, it.key, look, column))) p.labelWidth = l;
                    p.left = p.labelWidth + m + 100;
                }
                closeLine(false);
            }
            p.visible = true;
            p.aligned = false;
            if (!current) current.emplace();
            current->push_back(int(i));
            previous = int(i);
        }
        closeLine(true);
    }
    r.right = right + m;
    r.height = y;
    r.labelColumn = l;
    return r;
}

} // namespace vy::panellayout
