// Values turned into something else by their column's rules: converted into
// the conversion currency, shown as text, or written as an SQL literal of the
// connection's DBMS. The data source picks the value and the column; the
// column definition owns the rules.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"

using DSI = clsDataSourceInternal;

com::Variant datasource::DataSourceValues::ConvertedColValue(const com::Variant &item, bool roundConversion,
                                                             const com::Variant &customValue) const
{
    const QString name = DSI::ItemName(const_cast<clsDataSource &>(self()), item);
    const auto column = datasource::requireColumn(self(), name);
    const com::Variant value = customValue.isMissing() ? ColValue(name) : customValue;
    return column->ConvertValue(value, false, roundConversion);
}

QString datasource::DataSourceValues::FormattedColValue(const com::Variant &item, bool convertValue, bool forQuery,
                                                        const com::Variant &customValue, bool ignoreConstSelections,
                                                        bool includeSymbol) const
{
    auto &self = const_cast<clsDataSource &>(this->self());
    // A position names the field there; from here on its name is used.
    const QString name = DSI::ItemName(self, item);
    const auto column = datasource::requireColumn(self, name);
    com::Variant value = customValue;
    if (value.isMissing()) {
        const Kestrel_DataType type = column->dataType();
        if (type == krxdTextFileEmbedded || type == krxdImageFileEmbedded) {
            // No file stays Null, so that its literal is NULL like any other empty value.
            const QString path = ColValueFileNameRelative(com::Variant(name));
            value = path.isEmpty() ? com::Variant::null() : com::Variant(path);
        } else {
            com::Variant stored = com::Variant::missing();
            bool empty = false;
            ado::RecordsetPtr record;
            std::shared_ptr<clsDefColumn> found;
            value = DSI::GetColValueInternal(self, com::Variant(name), false, forQuery, stored, empty, record, found);
            const bool numeric = forQuery ? column->NumericFieldTypeDB(false) : column->NumericFieldType(false);
            if (column->CustomField() && numeric && value.isString())
                value = modGlobal::GetTypeValueFromStr(value.rawString(), column->dataType());
        }
    }
    const QString text = column->FormatValueEx(value, convertValue, forQuery, ignoreConstSelections, includeSymbol,
                                               Connection()->ProviderType());
    return datasource::rightTrimmed(text);
}

QString datasource::DataSourceValues::FormattedColValueDB(const com::Variant &item, bool forQuery, bool includeSymbol) const
{
    return FormattedColValue(item, false, forQuery, ColValueDB(item), false, includeSymbol);
}

QString datasource::DataSourceValues::ColValueForQueryDB(const com::Variant &item) const { return FormattedColValueDB(item, true); }

QString datasource::DataSourceValues::ColValueForQuery(const com::Variant &item, bool convertValue,
                                                       const com::Variant &customValue) const
{
    return FormattedColValue(item, convertValue, true, customValue, false, false);
}
