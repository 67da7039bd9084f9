// The export of a data source's selection as delimited text: an optional
// heading, a line per row and an optional totals line, every field followed
// by the delimiter. Texts are quoted with their quotes doubled, dates quoted
// as shown, numbers unquoted with their decimal separator turned away from
// the delimiter so that a number never splits.

#include "transfer/transfer_p.h"
#include "transfer/export_p.h"

#include "connection/connection_p.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "util/modLocale.h"

namespace {

using namespace transfer::exporting;

const QString kQuote = QStringLiteral("\"");

QString withoutDelimiter(QString text, const QString &delimiter)
{
    return delimiter.isEmpty() ? text : text.replace(delimiter, QStringLiteral(" "));
}

/// "," becomes "." unless the delimiter is ".", where "." becomes ",".
QString decimalAwayFrom(QString number, const QString &delimiter)
{
    if (delimiter == QStringLiteral(".")) return number.replace(QLatin1Char('.'), QLatin1Char(','));
    return number.replace(QLatin1Char(','), QLatin1Char('.'));
}

QString fieldText(clsDataSource &ds, const Column &column, const QString &delimiter)
{
    const Kestrel_DataType type = column.def->dataType();
    if (type == krxdDate || type == krxdTime || type == krxdDateTime)
        return kQuote + ds.PresentationValue(column.item) + kQuote;
    if (!column.def->NumericFieldType(false))
        return kQuote + ds.ColValueStr(column.item).replace(kQuote, kQuote + kQuote) + kQuote;
    return decimalAwayFrom(ds.ColValueStr(column.item), delimiter);
}

/// A summable column's total as the column shows it, without its digit
/// grouping ("1.234,75" turned away from the delimiter would read as
/// "1.234.75", no number at all), its decimal separator turned away from
/// the delimiter before any delimiter left in it becomes a blank (so that
/// "1234,75" under "," reads 1234.75, not "1234 75").
QString totalField(clsDataSource &ds, const Column &column, const QString &delimiter)
{
    QString shown = totalText(ds, *column.def);
    const QString grouping = modLocale::GetLocaleText(modLocale::LOCALE_STHOUSAND);
    if (!grouping.isEmpty() && grouping != modLocale::GetLocaleText(modLocale::LOCALE_SDECIMAL))
        shown.remove(grouping);
    return withoutDelimiter(decimalAwayFrom(shown, delimiter), delimiter);
}

} // namespace

void transfer::DataExport::exportCsv(const QString &fileName, const QString &csvDelimiter, bool fieldsHeader,
                                     const std::shared_ptr<itfProgress> &progress, const QString &fieldsSequence,
                                     bool addTotals)
{
    checkTargetPath(m_source, fileName);
    kestrel::DefaultProgressLoan progressLoan;
    if (const auto cn = m_source.Connection()) progressLoan.lend(*cn, progress);
    // The file is always replaced, but only by a complete one: it is
    // written beside and renamed over the old one at the end.
    const std::vector<Column> columns = exportedColumns(m_source, fieldsSequence);
    TextFile out(fileName);
    if (fieldsHeader) {
        for (const Column &column : columns)
            out.piece(withoutDelimiter(column.def->PresentationName(), csvDelimiter) + csvDelimiter);
        out.line();
    }
    if (!m_source.DataEmpty()) {
        const int32_t total = walkRows(m_source, progress, [&](int32_t) {
            for (const Column &column : columns) out.piece(fieldText(m_source, column, csvDelimiter) + csvDelimiter);
            out.line();
        });
        const QStringList summable = addTotals ? summableColumns(m_source) : QStringList();
        if (!summable.isEmpty()) {
            for (const Column &column : columns) {
                const bool sums = summable.contains(column.def->Name().toUpper());
                out.piece((sums ? totalField(m_source, column, csvDelimiter) : QString()) + csvDelimiter);
            }
            out.line();
        }
        endWalk(progress, total);
    }
    out.commit();
}
