#include "vy_data_panel/panel/panelLayout.h"

#include <algorithm>
#include <cmath>

namespace vy::panellayout {

namespace {

double roundTwips(double v) { return std::nearbyint(v); }

} // namespace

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
    double l = o.mainGroup && !o.hideDataHeaders ? s.statusWidth : 0;
    double right = 0;
    double y = 0;
    int tab = 0;
    r.leftMargin = m;

    bool restart = true;
    while (restart && o.composed) {
        restart = false;
        int previous = -1;
        double e = 0;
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
            if (it.kind != Item::Field || it.hidden) continue;
            const int idx = int(i);
            bool join = o.aggregate;
            double labelWidth = it.custom ? it.width : 0;
            if (!it.custom) {
                labelWidth = !join || o.originalLabels ? captions.full(idx)
                                                       : captions.merged(idx, previousOnLine, lineBase);
            }
            if (e >= 1 && join && i + 1 < items.size() && !o.originalLabels && !it.custom
                && captions.nextShortens(idx)
                && QString(captions.caption(idx)).remove(QLatin1Char('&')) == captions.fullName(idx)) {
                join = false;
                previousOnLine.clear();
                lineBase.clear();
            }
            const double need = e + it.editorWidth + labelWidth + 100 + b + 100;
            double lineRight = 0;
            double nextTop = 0;
            if (join && e >= 1 && need <= w) {
                previousOnLine = it.custom ? QString() : captions.fullName(idx);
                nextTop = y;
                y = r.placed[size_t(previous)].top;
                lineRight = need;
                f = std::min(f, w - need);
            } else {
                if (!it.custom) labelWidth = captions.full(idx);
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
                lineRight = roundTwips(l + m + 100 + b + it.editorWidth);
            }
            p.labelWidth = labelWidth;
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
        }
        if (stop) break;
    }
    y += 75;

    if (o.composed && right > 4 * b) {
        int previous = -1;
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
            p.width = it.editorWidth;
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
                    p.labelLeft = m;
                    p.labelWidth = l;
                    p.left = p.labelWidth + m + 100;
                }
            }
            p.visible = true;
            previous = int(i);
        }
    }
    r.right = right + m;
    r.height = y;
    r.labelColumn = l;
    return r;
}

} // namespace vy::panellayout
