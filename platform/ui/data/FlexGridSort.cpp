// The row order of the flex grid's Sort, apart from the grid so that it is
// tested on texts alone.

#include "ui/data/FlexGrid.h"

#include "com/Runtime.h"

#include <algorithm>
#include <numeric>

namespace ui {

namespace {

// Leaves value untouched when it returns false. In a numeric sort compareKey ignores the result,
// so blank or non-numeric text keeps the starting 0 and ranks between "-1" and "1".
bool isNumber(const QString &text, double &value)
{
    if (text.trimmed().isEmpty() || !vb::IsNumeric(com::Variant(text))) return false;
    value = vb::CDbl(com::Variant(text)).toDouble();
    return true;
}

// -1, 0 or 1 for one key column.
int compareKey(const QString &a, const QString &b, int sort)
{
    double x = 0, y = 0;
    switch (sort) {
    case flexSortNumericAscending:
    case flexSortNumericDescending: {
        isNumber(a, x);
        isNumber(b, y);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case flexSortStringAscending:
    case flexSortStringDescending:
        // QString::compare promises only the sign of its result, so the clamp brings it to -1, 0
        // or 1.
        return std::clamp(a.compare(b, Qt::CaseSensitive), -1, 1);
    case flexSortStringNoCaseAscending:
    case flexSortStringNoCaseDescending:
        return std::clamp(a.compare(b, Qt::CaseInsensitive), -1, 1);
    default:
        if (isNumber(a, x) && isNumber(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
        return std::clamp(a.compare(b, Qt::CaseInsensitive), -1, 1);
    }
}

} // namespace

// Returns row indices and leaves the keys where they are: the single-column keys "b", "a", "b"
// give 1, 0, 2 in an ascending string sort.
std::vector<int> flexSortOrder(const std::vector<QStringList> &keys, int sort)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    if (sort == flexSortNone) return order;
    // Direction comes from parity: an even sort value runs backwards, so the enumerators must keep
    // to that.
    const bool descending = sort % 2 == 0;
    std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
        const QStringList &a = keys[size_t(i)], &b = keys[size_t(j)];
        for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k) {
            const int c = compareKey(a[k], b[k], sort);
            // Descending flips the test instead of reversing the finished order, so equal rows
            // stay in their original order both ways: "b", "a", "b" gives 0, 2, 1.
            if (c != 0) return descending ? c > 0 : c < 0;
        }
        return false;
    });
    return order;
}

} // namespace ui
