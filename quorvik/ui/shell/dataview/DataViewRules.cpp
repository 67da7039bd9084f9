/*
 * Turns section keys, table names and a period selection into the names, field lists and query
 * conditions behind a data view. The functions work on their arguments and constant tables alone,
 * so they share no changing state and can be called in any order. Their results can be chained: a
 * section key gives a table, the table gives a date column, and the column with the period gives a
 * condition to join to an existing one. An empty string stands for "no date column" or "no
 * restriction" and passes harmlessly along that chain.
 */
#include "quorvik/ui/shell/dataview/DataViewRules.h"

#include <algorithm>
#include <initializer_list>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

// One row maps several keys to one result. Both lookup tables use it, so in kDateColumns the
// member called table holds a column name.
struct KeyRow {
    // The list only points at its elements. They stay alive because the rows are constants at
    // namespace scope.
    std::initializer_list<const char16_t *> keys;
    const char16_t *table;
};

// No key stands in two rows, so the order of the rows never decides.
const KeyRow kSectionTables[] = {
    {{u"Lista Fatture / Vendite", u"Vendite Per Tipo Cliente", u"Vendite Per Tipo Documento", u"Vendite Per Causale",
      u"Lista Corrispettivi Vendite"},
     u"Vendite"},
    {{u"D.T.T Clienti Per Causale", u"D.T.T Clienti Per Tipo"}, u"TrasportiClienti"},
    {{u"Lista Clienti"}, u"Clienti"},
    {{u"Lista Pagamenti Prima Nota", u"Lista Prima Nota", u"Lista Mastrino (Cliente/Fornitore)"}, u"PrimaNota"},
    {{u"Lista Ri.Ba. (Data Scadenza)", u"Lista Ri.Ba. (Data Documento)"}, u"DettagliPagamentiCliente"},
    {{u"Lista Ordini (Clienti)", u"Lista Ordini/Preventivi/Proforma Non Evasi (clienti)", u"Lista Preventivi (Clienti)",
      u"Lista Proforma (Clienti)"},
     u"OrdiniClienti"},
    {{u"Dettagli Corrispettivi Vendite", u"Dati Dettagli Vendite"}, u"DettagliVendite"},
    {{u"Dettagli Corrispettivi Liberi Vendite", u"Dati Dettagli Liberi Vendite"}, u"DettagliVenditeLib"},
    {{u"Dati Dettagli Forniture"}, u"DettagliForniture"},
    {{u"Dati Dettagli Liberi Forniture"}, u"DettagliFornitureLib"},
    {{u"Dati Dettagli DDT Clienti"}, u"DettagliDDTClienti"},
    {{u"Dati Dettagli Liberi DDT Clienti"}, u"DettagliDDTClientiLib"},
    {{u"Dati Dettagli DDT Fornitori"}, u"DettagliDDTFornitori"},
    {{u"Dati Dettagli Liberi DDT Fornitori"}, u"DettagliDDTFornitoriLib"},
    {{u"Dati Dettagli Ordini Clienti"}, u"DettagliOrdiniClienti"},
    {{u"Dati Dettagli Liberi Ordini Clienti"}, u"DettagliOrdiniClientiLib"},
    {{u"Dati Dettagli Ordini Fornitori"}, u"DettagliOrdiniFornitori"},
    {{u"Dati Dettagli Liberi Ordini Fornitori"}, u"DettagliOrdiniFornitoriLib"},
};

// Detail tables reach the date through their parent, as in "Vendite.Data". A table without a row,
// such as Clienti, has no period column and is not limited by the period.
const KeyRow kDateColumns[] = {
    {{u"Vendite", u"VenditeAccompagnatorie", u"TrasportiClienti", u"TrasportiFornitori", u"TrasportiBase", u"Forniture",
      u"OrdiniClienti", u"OrdiniFornitori"},
     u"Data"},
    {{u"DettagliVendite", u"DettagliVenditeLib"}, u"Vendite.Data"},
    {{u"DettagliForniture", u"DettagliFornitureLib"}, u"Forniture.Data"},
    {{u"DettagliDDTClienti", u"DettagliDDTClientiLib"}, u"TrasportiClienti.Data"},
    {{u"DettagliDDTFornitori", u"DettagliDDTFornitoriLib"}, u"TrasportiFornitori.Data"},
    {{u"DettagliOrdiniClienti", u"DettagliOrdiniClientiLib"}, u"OrdiniClienti.Data"},
    {{u"DettagliOrdiniFornitori", u"DettagliOrdiniFornitoriLib"}, u"OrdiniFornitori.Data"},
    {{u"PrimaNota"}, u"DataMovimento"},
    {{u"PagamentiCliente", u"AcquistoFornitori"}, u"DataDocumento"},
    {{u"DettagliPagamentiCliente", u"DettagliAcquistoFornitori"}, u"DataScadenza"},
};

// Compares whole keys, case included. The auto parameter keeps the array's size, so the same loop
// serves tables of different length.
const KeyRow *findRow(const auto &rows, const QString &key)
{
    for (const KeyRow &row : rows)
        for (const char16_t *k : row.keys)
            if (key == QStringView(k)) return &row;
    // The callers choose their own fallback for null: the key itself for a section, an empty
    // string for a date column.
    return nullptr;
}

// A row counts only when both table and group match, so asking for a table under the other group
// finds nothing.
struct FieldListRow {
    const char16_t *table;
    FieldListGroup group;
    const char16_t *fields;
};

const FieldListRow kFieldLists[] = {
    {u"Clienti", FieldListGroup::First,
     u"*,Codice,RagioneSociale,Indirizzo,Città,Città.CAP AS CAP,Città.Provincia AS Provincia"},
    {u"PagamentiCliente", FieldListGroup::First, u"*,Cliente"},
    {u"AcquistoFornitori", FieldListGroup::First, u"*,Fornitore"},
    {u"DettagliAcquistoFornitori", FieldListGroup::First,
     u"*,AcquistoFornitori.Fornitore,AcquistoFornitori.Documento,AcquistoFornitori.DataDocumento"},
    {u"DettagliPagamentiCliente", FieldListGroup::First,
     u"*,PagamentiCliente.Cliente,PagamentiCliente.Documento,PagamentiCliente.DataDocumento"},
    {u"Vendite", FieldListGroup::Second, u"*,Numero,Cliente,Data,Causale,TipoDocumento,ImportoTotale,ImportoTotaleIVA"},
    {u"TrasportiClienti", FieldListGroup::Second,
     u"*,Numero,Cliente,Data,Causale,TipoTrasporto,ImportoTotale,ImportoTotaleIVA"},
    {u"TrasportiFornitori", FieldListGroup::Second,
     u"*,Numero,Fornitore,Data,Causale,TipoTrasporto,ImportoTotale,ImportoTotaleIVA"},
};

/// "mm/dd/yyyy": the date literal of the query-expression language.
QString jetDate(const QDate &d) { return d.toString(u"MM/dd/yyyy"_s); }

// The upper limit is the day after the last one, with "<" and not "<=". For 1 to 31 March the test
// is below 1 April, so a row stamped 15:30 on the 31st is still included.
QString range(const QString &column, const QDate &from, const QDate &lastDay)
{
    return column + u" >= #"_s + jetDate(from) + u"# AND "_s + column + u" < #"_s + jetDate(lastDay.addDays(1))
        + u"#"_s;
}

} // namespace

QString GetSectionTableName(const QString &sectionKey)
{
    const KeyRow *row = findRow(kSectionTables, sectionKey);
    // An unknown key comes back unchanged, so a section whose key already is its table's name
    // needs no row.
    return row ? QString::fromUtf16(row->table) : sectionKey;
}

QString GetPeriodDateColumn(const QString &tableName)
{
    const KeyRow *row = findRow(kDateColumns, tableName);
    return row ? QString::fromUtf16(row->table) : QString();
}

QString DefaultSectionFields(const QString &tableName, FieldListGroup group)
{
    // No match gives an empty string, not "*".
    for (const FieldListRow &row : kFieldLists)
        if (row.group == group && tableName == QStringView(row.table)) return QString::fromUtf16(row.fields);
    return {};
}

// Builds the condition for the first mode that is on and has valid dates. A mode whose date is
// invalid is passed over, and if nothing is left the result is empty, meaning no restriction.
QString PeriodCriterion(const PeriodState &period, const QString &column)
{
    if (column.isEmpty()) return {};
    const QDate &d = period.SelectionDate;
    if (period.UseMonthSelection && d.isValid())
        return u"Month("_s + column + u") = "_s + QString::number(d.month()) + u" AND Year("_s + column + u") = "_s
            + QString::number(d.year());
    // A single day is a range from that day to itself, so times within the day are covered.
    if (period.UseDateSelection && d.isValid()) return range(column, d, d);
    if (period.UseYearSelection && d.isValid()) return u"Year("_s + column + u") = "_s + QString::number(d.year());
    if (period.UsePeriodSelection && period.PeriodFromDate.isValid() && period.PeriodToDate.isValid())
        return range(column, period.PeriodFromDate, period.PeriodToDate);
    return {};
}

QString AddPeriodCriterion(const QString &where, const PeriodState &period, const QString &column)
{
    const QString criterion = PeriodCriterion(period, column);
    if (criterion.isEmpty()) return where;
    if (where.isEmpty()) return criterion;
    // The brackets keep an OR in the old condition together: without them "A OR B AND C" would be
    // read as A OR (B AND C). The criterion needs none, as it holds only ANDs.
    return u"("_s + where + u") AND "_s + criterion;
}

bool SelectionMentionsDate(const QString &where)
{
    // A plain substring test: DataScadenza counts as well as Data, while a lower-case "data" does
    // not.
    return where.contains(u"Data"_s, Qt::CaseSensitive) || where.contains(u"Date"_s, Qt::CaseSensitive);
}

bool InCommaList(const QString &list, const QString &tableName)
{
    // The commas added on both sides make only whole names match, at the ends of the list too:
    // Vendite is not found inside VenditeAccompagnatorie. The list must have no blanks after its
    // commas.
    return (u","_s + list + u","_s).contains(u","_s + tableName + u","_s, Qt::CaseSensitive);
}

bool IsDocumentPrintTable(const QString &tableName)
{
    return InCommaList(u"Vendite,Forniture,OrdiniClienti,OrdiniFornitori,TrasportiClienti,TrasportiFornitori"_s,
                       tableName);
}

// Unlike IsDocumentPrintTable this looks for part of a name, so DettagliVendite and
// VenditeAccompagnatorie qualify too.
bool IsFiscalReprintTable(const QString &tableName) { return tableName.contains(u"Vendite"_s, Qt::CaseSensitive); }

QString EnabledLabelTables(const QStringList &tableNames)
{
    QString list = u"Clienti,Fornitori,Articoli,ArticoliLiberi,Agenti,Vettori,Reparti,Settori"_s;
    // Only names starting with exactly "My_" are added, in the order given. The result has the
    // form InCommaList expects.
    for (const QString &name : tableNames)
        if (name.startsWith(u"My_"_s, Qt::CaseSensitive)) list += u","_s + name;
    return list;
}

QString GridContextName(const QString &sectionKey, const QString &tableName)
{
    // Key and table both Vendite give "Main_"; the key "Lista Clienti" on table Clienti gives
    // "Lista Clienti_".
    return sectionKey == tableName ? u"Main_"_s : sectionKey + u"_"_s;
}

double GridPanelSplit(int32_t storedDimY, const QString &sectionKey, const QString &tableName, double windowHeight)
{
    // A stored height above 0 wins. Otherwise a window 900 high gives 450 when key and table are
    // equal, and 0 when they differ.
    if (storedDimY > 0) return storedDimY;
    return sectionKey == tableName ? windowHeight / 2 : 0;
}

QString CombinedFixedSelection(const QString &existing, const QString &added)
{
    // The copy serves only to treat a selection of blanks as empty; the text that is joined keeps
    // its trailing blanks.
    QString trimmed = existing;
    while (trimmed.endsWith(u' ')) trimmed.chop(1);
    if (trimmed.isEmpty()) return added;
    return u"("_s + existing + u") AND ("_s + added + u")"_s;
}

QString RowCountText(int32_t rows, int32_t maxRows)
{
    // Reaching the limit means there may be more rows, so the count is shown as a minimum: with
    // maxRows 1001, 1001 rows read ">> 1000 Elementi" and 1000 rows read "1000 Elementi". A limit
    // of 0 or less turns this off.
    if (maxRows > 0 && rows == maxRows) return u">> "_s + QString::number(maxRows - 1) + u" Elementi"_s;
    return QString::number(rows) + u" Elementi"_s;
}

} // namespace quorvik
