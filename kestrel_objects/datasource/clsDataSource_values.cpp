// Column values of the current row as text and as SQL literals, and the
// initial values a new row's empty columns receive.

#include "datasource/clsDataSource.h"

#include "connection/clsConnection.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/modOSWinUtil.h"

QString clsDataSource::ColValueStr(const QString &name) const
{
    const com::Variant value = ColValue(name);
    // Null and an empty text both come back as an empty string, so a caller that must tell them
    // apart has to read ColValue itself.
    return value.isNullish() ? QString() : value.toString();
}

QString clsDataSource::ColValueForQuery(const QString &name, bool convert, const com::Variant &customValue) const
{
    const auto column = Table()->Columns()->SearchInTableChain(name);
    // Called only for the error it raises; the lines below use column unchecked and rely on it not
    // returning here.
    if (!column) Table()->Columns()->Item(name);  // raises the column lookup's error
    // Only an omitted argument reads the current row; a Null passed in is itself the value to
    // format.
    com::Variant value = customValue.isMissing() ? ColValue(name) : customValue;
    if (convert) value = column->ConvertValue(value);
    return column->FormatValueForQueryEx(value, Connection()->ProviderType());
}

void clsDataSource::InitializeEmptyColValues(const com::Variant &numericValue, const com::Variant &textValue)
{
    const auto table = Table();
    if (table->SystemTable() && !table->VirtualTable()) return;
    // An omitted argument takes the table's own initial value, while an explicit Null switches off
    // filling for that kind of column.
    const com::Variant numeric = numericValue.isMissing() ? table->InitialNumericFieldsValue() : numericValue;
    const com::Variant text = textValue.isMissing() ? table->InitialTextFieldsValue() : textValue;
    const auto columns = table->Columns();
    for (int i = 1; i <= columns->Count(); ++i) {
        const auto column = columns->Item(i);
        if (column->ReadOnly() || (column->SystemField() && !column->SystemFieldCustom())) continue;
        // An optional column is left empty unless it is a custom field or has its own database
        // format.
        if (!column->Required() && !column->CustomField() && column->CustomDataFormatDB().isEmpty()) continue;
        // Values already present are kept, so only the gaps are filled.
        if (!ColValueIsNull(column->Name())) continue;
        if (column->NumericFieldType(false)) {
            if (!modOSWinUtil::IsNullOrEmpty(numeric)) setColValue(column->Name(), numeric);
        } else if (column->TextFieldType(false)) {
            if (!modOSWinUtil::IsNullOrEmpty(text)) setColValue(column->Name(), text);
        }
    }
}
