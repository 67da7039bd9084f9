#include "vy_data_panel_manager/data_grid/gridLayout.h"

#include "forms_common/modForm_grid.h"

#include <cmath>

namespace vy::gridlayout {

LayoutOut ArrangeControls(const LayoutIn &in)
{
    LayoutOut out;
    const double w = in.scaleWidth - 2 * in.px;
    const double h = in.scaleHeight;
    if (w <= in.buttonWidth || h - 2 * in.py <= in.buttonHeight) return out;
    out.placed = true;
    double totalsHeight = 0;
    if (in.totalsShown) {
        totalsHeight = 2 * in.totalsRowHeight;
        out.totals = {in.px, (h - 2 * in.py) - totalsHeight, w, totalsHeight};
        out.totalsVisible = true;
    }
    out.button = {in.px, in.py, in.buttonWidth, in.buttonHeight};
    out.grid = {in.px, in.py, w, (h - 2 * in.py) - totalsHeight};
    return out;
}

BorderLines ShowBorderLines(double w, double h, double px, double py)
{
    BorderLines lines;
    lines.left = {0, 0, 0, h - py};
    lines.right = {w - px, 0, w - px, h - py};
    lines.top = {0, 0, w - px, 0};
    lines.bottom = {0, h - py, w - px, h - py};
    return lines;
}

QString TotalsHeading(const QString &shortName)
{
    static const QStringList words = QStringLiteral("Totale ,Totali ,Totals ,Total ,Tot.").split(QLatin1Char(','));
    QString heading = shortName;
    for (const QString &word : words) {
        if (!heading.contains(word, Qt::CaseInsensitive)) continue;
        QString candidate = heading;
        candidate.remove(word, Qt::CaseInsensitive);
        int first = 0;
        while (first < candidate.size() && candidate.at(first) == QLatin1Char(' ')) ++first;
        if (candidate.mid(first).startsWith(QLatin1Char('('))) continue;
        if (candidate.trimmed().isEmpty()) continue;
        heading = candidate;
    }
    return heading;
}

double TotalsColumnWidth(double labelColumnWidth) { return std::nearbyint(1.2 * labelColumnWidth); }

int32_t ColumnWidthByType(Kestrel_DataType type, int32_t size) { return modForm::DefaultGridColumnWidth(type, size); }

QString SortOrderAfterHeadClick(const QString &sortOrder, const QString &field)
{
    if (!sortOrder.contains(field)) return field + QStringLiteral(" DESC");
    return field + (sortOrder.contains(QStringLiteral(" DESC")) ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

} // namespace vy::gridlayout
