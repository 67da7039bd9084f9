#pragma once

// The rules of the main window's data view that need no window: the table
// behind a section key, the period column of a table, the default field
// lists, the period criterion, and the small decisions of a view rebuild
// (menus by table, grid context, split, fixed selection, the row count's
// text). Pure functions: the view engine applies them, the tests read them.
//
//     GetSectionTableName(u"Lista Clienti"_s)              // "Clienti"
//     PeriodCriterion(period, u"Data"_s)                   // "Year(Data) = 2024"
//     AddPeriodCriterion(u"Not Annullato"_s, period, u"Data"_s)
//         // "(Not Annullato) AND Year(Data) = 2024"
//
// Keys and table names are compared exactly and case-sensitively.

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace quorvik {

/// The table behind a section key; a key that names no query section is
/// returned unchanged (a plain table section is named after its table).
QString GetSectionTableName(const QString &sectionKey);
/// The column (or data path) the period applies to in the table; empty for
/// a table without one.
QString GetPeriodDateColumn(const QString &tableName);

/// Which of the two moments of the rebuild sets a table's default field list:
/// before the date column and the menus, or after them.
enum class FieldListGroup { First, Second };
/// The default field list of the table for that moment; empty when the
/// table has none then.
QString DefaultSectionFields(const QString &tableName, FieldListGroup group);

/// The period state: at most one mode on ("all" when none); the bounds of
/// the period mode both inclusive, null when not set.
struct PeriodState {
    bool UseDateSelection = false;
    bool UseMonthSelection = false;
    bool UseYearSelection = false;
    bool UsePeriodSelection = false;
    QDate SelectionDate;
    QDate PeriodFromDate;
    QDate PeriodToDate;

    bool anyMode() const { return UseDateSelection || UseMonthSelection || UseYearSelection || UsePeriodSelection; }
};

/// The criterion the period adds on `column`, in the query-expression
/// language: the first mode on in the order month, date, year, period;
/// ranges with an exclusive upper bound. Empty when no mode applies.
QString PeriodCriterion(const PeriodState &period, const QString &column);
/// `where` with the period's criterion added ("(" where ") AND " criterion
/// when both exist); `where` unchanged when the column is empty or no mode
/// applies.
QString AddPeriodCriterion(const QString &where, const PeriodState &period, const QString &column);

/// Whether a selection names a date, so that the table's period column is
/// not applied: it contains "Data" or "Date" (case-sensitive).
bool SelectionMentionsDate(const QString &where);

/// The six document tables whose rows print as documents.
bool IsDocumentPrintTable(const QString &tableName);
/// Whether `tableName` is in the comma-separated list (no blanks).
bool InCommaList(const QString &list, const QString &tableName);
/// Receipts can be printed again on the cash register for tables whose name
/// contains "Vendite".
bool IsFiscalReprintTable(const QString &tableName);

/// The label tables: the fixed list followed by each user table ("My_"...)
/// of `tableNames`, in their order.
QString EnabledLabelTables(const QStringList &tableNames);

/// The grid's context: "Main_" for a plain table section (the key is the
/// table's name), else the key followed by "_".
QString GridContextName(const QString &sectionKey, const QString &tableName);
/// The top of the grid/panel splitter: the stored height when positive,
/// else half the window's height for a plain table section and 0 (panel
/// closed) for a query section.
double GridPanelSplit(int32_t storedDimY, const QString &sectionKey, const QString &tableName, double windowHeight);
/// The data source's fixed selection with the section's added.
QString CombinedFixedSelection(const QString &existing, const QString &added);

/// The row count's text: n " Elementi", or ">> " (cap - 1) " Elementi"
/// when the query stopped at a positive row limit.
QString RowCountText(int32_t rows, int32_t maxRows);

} // namespace quorvik
