#include "kestrel_web/columnLists_p.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"

namespace kweb::modWeb {

namespace {

const QString kSeparator = QStringLiteral("|,|");

QString yesNo(bool yes) { return yes ? QStringLiteral("S") : QStringLiteral("N"); }

} // namespace

void GetTableColumnLists(const clsTable &table, QString &names, QString &dataTypes, QString &nullable,
                         QString &lengths, QString &indexed, QString &system)
{
    for (std::shared_ptr<const clsTable> level(std::shared_ptr<const clsTable>(), &table); level;
         level = level->ParentTable()) {
        const auto columns = level->Columns();
        for (int i = 1; i <= columns->Count(); ++i) {
            const auto column = columns->Item(i);
            names += column->CompleteName() + kSeparator;
            dataTypes += QString::number(int(column->dataType())) + kSeparator;
            nullable += (column->Required() ? QStringLiteral("N") : QStringLiteral("S")) + kSeparator;
            lengths += QString::number(GetColumnDataLength(*column)) + kSeparator;
            indexed += yesNo(column->IndexedField()) + kSeparator;
            system += yesNo(column->SystemField()) + kSeparator;
        }
    }
}

int16_t GetColumnDataLength(const clsDefColumn &column)
{
    if (column.DataSize() > 0) return column.DataSize();
    const auto columns = column.Columns();
    const auto table = columns ? columns->Table() : nullptr;
    if (table && column.Name() == table->OIDColumnName()) return 15;
    switch (column.dataType()) {
    case krxdBigInt: return 9;
    case krxdInteger: return 7;
    case krxdSmallInt:
    case krxdTinyInt: return 4;
    case krxdSingle:
    case krxdDate:
    case krxdTime: return 12;
    case krxdDouble:
    case krxdCurrency: return 11;
    case krxdDateTime: return 20;
    default: return 0;
    }
}

} // namespace kweb::modWeb
