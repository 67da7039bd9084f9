// The export of a data source's selection as delimited text: an optional
// heading, a line per row and an optional totals line, every field followed
// by the delimiter. Texts are quoted with their quotes doubled, dates quoted
// as shown, numbers unquoted with their decimal separator turned away from
// the delimiter so that a number never splits.

#include "datasource/clsDataSource.h"

#include "connection/defaultProgressLoan_p.h"
#include "datasource/export_p.h"
#include "definitions/clsDefColumn.h"
#include "util/modOSWinUtil.h"

namespace {

using namespace datasource::exporting;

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

} // namespace

void clsDataSource::ExportDataCSV(const QString &fileName, const QString &csvDelimiter, bool fieldsHeader,
                                  const std::shared_ptr<itfProgress> &progress, const QString &fieldsSequence,
                                  bool addTotals)
{
    kestrel::DefaultProgressLoan progressLoan;
    if (const auto cn = Connection()) progressLoan.lend(*cn, progress);
    removeExisting(fileName);
    const std::vector<Column> columns = exportedColumns(*this, fieldsSequence);
    TextFile out(fileName);
    if (fieldsHeader) {
        for (const Column &column : columns)
            out.piece(withoutDelimiter(column.def->PresentationName(), csvDelimiter) + csvDelimiter);
        out.line();
    }
    if (!DataEmpty()) {
        const int32_t total = walkRows(*this, progress, [&](int32_t) {
            for (const Column &column : columns) out.piece(fieldText(*this, column, csvDelimiter) + csvDelimiter);
            out.line();
        });
        // A total is written as its plain number, like the rows' numbers: its
        // displayed form groups thousands, and "1.234,75" turned away from
        // the delimiter would read as another number or none.
        const QStringList summable = addTotals ? summableColumns(*this) : QStringList();
        if (!summable.isEmpty()) {
            for (const Column &column : columns) {
                QString total;
                if (summable.contains(column.def->Name().toUpper())) {
                    const com::Variant sum = CalculateColValue(column.def->Name(), krxcSum, false, false);
                    if (!modOSWinUtil::IsNullOrEmpty(sum)) total = decimalAwayFrom(sum.toString(), csvDelimiter);
                }
                out.piece(total + csvDelimiter);
            }
            out.line();
        }
        endWalk(progress, total);
    }
    out.commit();
}
