// Calculable fields (what grids and exports total), the database's
// parameters seen through a data source's connection, and the check that the
// selected fields carry the OID.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;

namespace {

/// Numbers that add up: not yes/no values, dates or times, not composed.
bool calculableType(const clsDefColumn &column)
{
    // A custom field is refused even when its type is numeric. The switch below is still needed
    // because a column can pass NumericFieldType and yet be declared as a yes/no value or a date.
    if (!column.NumericFieldType(false) || column.CustomField()) return false;
    switch (column.dataType()) {
    case krxdBoolean:
    case krxdDate:
    case krxdTime:
    case krxdDateTime:
        return false;
    default:
        return true;
    }
}

// Matches parts of words, ignoring case. An empty word is contained in every text, so a list
// holding one matches everything, while an empty list matches nothing; the caller relies on both.
bool containsAny(const QString &text, const QStringList &words)
{
    for (const QString &word : words)
        if (text.contains(word, Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

// Returns the names comma-separated in column order, or an empty text when no column qualifies.
// Apart from krxcSum, the calculation asked for has no influence on the choice.
QString datasource::DataSourceRows::GetCalculableFields(const QString &identifyWordList, Kestrel_QueryCalcFunction forSpecificCalc,
                                                        bool ignoreTableDefinition)
{
    // For a sum, the fields declared with the table win and are returned as they stand: neither
    // the word list nor the current selection filters them. An empty declaration falls through to
    // the search by column.
    if (forSpecificCalc == krxcSum && !ignoreTableDefinition) {
        const QString declared = d->binding.table()->Indexes()->SummaryFieldNames();
        if (!declared.isEmpty()) return declared;
    }
    // The list reads "include|exclude", each side separated by commas: "Amount,Total|Percent"
    // gives AMOUNT and TOTAL to include, PERCENT to exclude. Splitting an empty text still yields
    // one empty part, so at(0) exists; parts after a second bar are ignored.
    const QStringList sides = identifyWordList.toUpper().split(QLatin1Char('|'));
    // With nothing to include, the single empty word lets every name through, so "|Percent" means
    // all but the percentages.
    const QStringList include = sides.at(0).isEmpty() ? QStringList{QString()} : sides.at(0).split(QLatin1Char(','));
    const QStringList exclude = sides.size() > 1 && !sides.at(1).isEmpty() ? sides.at(1).split(QLatin1Char(','))
                                                                            : QStringList{};
    const Kestrel_LocaleLanguage language = Database()->LocaleLanguage();
    QStringList names;
    const int16_t count = ColCount();
    // Column positions count from 1, so the last one is count itself.
    for (int16_t position = 1; position <= count; ++position) {
        const auto column = ColField(com::Variant(int32_t(position)));
        if (!calculableType(*column)) continue;
        if (!identifyWordList.isEmpty()) {
            const QString presentation = column->PresentationNameByLanguage(language, false);
            // The words are sought in the name shown in the database's language, and an excluded
            // word outweighs an included one.
            if (!containsAny(presentation, include) || containsAny(presentation, exclude)) continue;
        }
        // The result carries the column's own name, not the presentation name that was matched.
        names << column->Name(false);
    }
    return names.join(QLatin1Char(','));
}

QString datasource::DataSourceRows::GetCalculableDataFileds(const QString &identifyWordList,
                                                            Kestrel_QueryCalcFunction forSpecificCalc, bool ignoreTableDefinition)
{
    return GetCalculableFields(identifyWordList, forSpecificCalc, ignoreTableDefinition);
}

QString datasource::DataSourceRows::GetCalculableSumFields()
{
    // The words are stems in two languages: "Quantit" finds both "Quantity" and "Quantità". "Total
    // Percent" matches Total but is dropped by Percent.
    return GetCalculableFields(QStringLiteral("Importo,Amount,Quantit,Giacenza,Stock,Total|Percent"), krxcSum, false);
}

// ------------------------------------------------------------------ the database's parameters

QString datasource::DataSourceRows::GetSysParam(const QString &name, const QString &defaultValue, bool enableCache)
{
    return Database()->DB_GetParam(*Connection(), name, defaultValue, enableCache);
}

QString datasource::DataSourceRows::GetSysParamDetails(const QString &name, const QString &defaultValue)
{
    const com::Variant details = Database()->DB_GetParamDetails(*Connection(), name, com::Variant(defaultValue));
    // Details that are Null or Empty give the default here, whatever the lookup made of it.
    return details.isNullish() ? defaultValue : details.toString();
}

double datasource::DataSourceRows::GetSysParamNum(const QString &name, double defaultValue)
{
    const QString text = Database()->DB_GetParam(*Connection(), name, QString::number(defaultValue), true);
    // A text that is not numeric gives 0, not defaultValue.
    if (!modOSWinUtil::IsNumericValue(com::Variant(text))) return 0;
    return modGlobal::GetTypeValueFromStr(text, krxdDouble).toDouble();
}

void datasource::DataSourceRows::SetSysParam(const QString &name, const QString &value, const QString &details)
{
    Database()->DB_SetParam(*Connection(), name, value, com::Variant(details));
}

void datasource::DataSourceRows::DelSysParam(const QString &name) { Database()->DB_DelParam(*Connection(), name); }

// ------------------------------------------------------------------ the OID in the selection

void DSI::CheckOIDInSelection(const DS &ds)
{
    // Checked first, so the messages are built only on failure.
    if (ds.ColExistOID()) return;
    const auto &table = *ds.d->binding.table();
    const bool english = !datasource::italian(ds);
    QString detail;
    // A custom OID column is named in the message, so the user knows which field to select;
    // otherwise the general term is enough.
    if (table.OIDColumn()->CustomField()) {
        detail = english ? QStringLiteral("The operation requires at least of the Object ID (") + table.OIDColumnName()
                               + QStringLiteral(") that could not be identified in the fields of selection")
                         : QStringLiteral("L'operazione necessita almeno dell'Object ID (") + table.OIDColumnName()
                               + QStringLiteral(") che non può essere identificato nei campi di selezione");
    } else {
        detail = english ? QStringLiteral("The operation requires at least of the Object ID (OID) in the fields of selection")
                         : QStringLiteral("L'operazione necessita almeno dell'Object ID (OID) nei campi di selezione");
    }
    modGlobal::RaiseLibraryError(&ds, krxrInsufficientData, detail);
}
