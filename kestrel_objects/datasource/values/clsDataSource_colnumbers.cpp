// The current row's values as numbers and the trace line of a value read:
// small readers over the resolver of clsDataSource_colread.cpp.

#include "datasource/dataSource_p.h"
#include "datasource/values/valuesRoad_p.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

#include <cmath>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceValuesRoad;

namespace {

// The bracket left open here is closed by TraceColumn after the elapsed time: a value 12 read in
// 0.05 gives "=12  (0.05)".
QString columnTraceText(const com::Variant &value)
{
    if (modOSWinUtil::IsNullOrEmpty(value)) return QStringLiteral("={Null}  (");
    if (value.isString()) return QLatin1Char('=') + value.toString() + QStringLiteral("  (");
    try {
        return QLatin1Char('=') + value.toString() + QStringLiteral("  (");
    } catch (const com::ComError &) {
        // A value that has no text form is still traced, with a placeholder.
        return QStringLiteral("=[...]  (");
    }
}

} // namespace

void Road::TraceColumn(const DS &ds, const QString &verb, const com::Variant &item, const com::Variant &value,
                      float started)
{
    // A ComError raised while building or writing the line is dropped, so that tracing does not
    // make a read fail.
    try {
        const double elapsed = std::round(double(modOSWinUtil::GetTimer() - started) * 100.0) / 100.0;
        modLibTools::TraceClass(&ds, verb + QLatin1Char(' ') + ds.ObjectName() + QLatin1Char('.') + item.toString()
                                         + columnTraceText(value) + QString::number(elapsed) + QLatin1Char(')'));
    } catch (const com::ComError &) {
    }
}

com::Variant datasource::DataSourceValues::ColValueOriginalNum(const com::Variant &item) const
{
    return Road::ToNumericValue(ColValueOriginal(item));
}

// Null and non-numeric values count as 0 on either side: 5 now and Null before gives 5, Null now
// and 5 before gives -5.
com::Variant datasource::DataSourceValues::ColValueDifferentialNum(const com::Variant &item) const
{
    return com::Variant(Road::ToNumericValue(ColValue(item)).toDouble()
                        - Road::ToNumericValue(ColValueOriginal(item)).toDouble());
}

com::Variant Road::ToNumericValue(const com::Variant &value)
{
    // True is -1, so a field going from False to True has a differential of -1.
    if (value.kind() == com::Variant::Kind::Boolean) return com::Variant(int16_t(value.rawBool() ? -1 : 0));
    // A numeric text stays a text: it is read in the user's locale when used.
    if (modOSWinUtil::IsNullOrEmpty(value) || !modOSWinUtil::IsNumericValue(value)) return com::Variant(int16_t(0));
    return value;
}

