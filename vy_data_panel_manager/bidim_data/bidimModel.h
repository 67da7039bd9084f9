#pragma once

// The cross table's arithmetic, without widgets: the forms of the binding
// texts, the ordered key lists of the two axes, the grid's shape (header
// rows and columns, custom fixed columns, totals) and the totals' rules.
//
//     auto x = vy::bidim::parseXAxis(QStringLiteral("[2]Reparto:Vendite|Acquisti/V|A"));
//     // x.form == ElementList, x.fieldName == "Reparto", x.codes == {"V", "A"}
//
//     vy::bidim::GridShape g{.fixedRows = 1, .fixedCols = 2, .customFixedCols = 1, .rows = 5, .cols = 6};
//     g.gridRow(1);          // 1: the first data row
//     g.customColumn(1);     // 1: grid column 1 is custom column 1

#include "com/Variant.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace vy::bidim {

/// The captions of the column-names form: "[2]:", "[COLUMNS]:", "[COLNAMES]:".
extern const QStringList kXNamesPrefixes;
/// The captions of the row-names form: "[2]:", "[ROWNAMES]:".
extern const QStringList kYNamesPrefixes;

/// How an axis text names its elements.
enum class AxisForm { Field, Names, ElementList };

/// What an axis text says.
struct AxisText {
    AxisForm form = AxisForm::Field;
    /// The base field (field and element-list forms); empty in the names form.
    QString fieldName;
    /// The column or row captions (names form), the element descriptions (element list).
    QStringList names;
    /// The element codes (element list).
    QStringList codes;
    /// An element list without ":" after its field (nothing can be stored)
    /// or without "/" (its field can).
    enum class Fault { None, NoColon, NoSlash } fault = Fault::None;
};

/// The X axis text: column names, element list, or a field.
AxisText parseXAxis(const QString &text);
/// The Y axis text: row names or a field.
AxisText parseYAxis(const QString &text);

/// An empty X text, or one equal to the value fields, turns the value fields
/// into column captions: both become the value text with "[2]:" before it
/// unless it begins with "[".
void valuesAsColumns(QString &values, QString &x);

/// The value fields of a binding: the parts of the text (without a leading
/// "[2]:") split at "|" in the names and element-list forms, at "," in the
/// field form; `shown` is the first name of the first part. An empty text
/// in the field form leaves `missing` set.
struct ValueFields {
    QStringList parts;
    QString shown;
    bool missing = false;
};
ValueFields parseValueFields(const QString &text, AxisForm xForm);

/// The text a binding shows when the row names and the value groups do not
/// pair up.
QString valueGroupsWarning(const QString &className);

/// The settings context of a binding: the form's name without "frm", then
/// "_", X field, "_", Y field, "_", base field, "_".
QString gridSettingContext(const QString &formName, const QString &xField, const QString &yField,
                           const QString &baseField);

/// The key under which an element is filed: the caption without trailing
/// blanks, then "|".
QString elementKey(const QString &caption);

/// The keys of an axis' elements in the order they were added, each with its
/// item (an OID, a code or a caption); keys compare without regard to case.
class KeyList {
public:
    void clear();
    /// False when the key is already there (the item first filed stays).
    bool add(const QString &key, const com::Variant &item);
    /// The item filed under the key; nullptr when none is.
    const com::Variant *find(const QString &key) const;
    bool remove(const QString &key);
    int size() const { return int(m_items.size()); }
    /// The item at a position from 0.
    const com::Variant &itemAt(int index) const { return m_items[size_t(index)].item; }

private:
    struct Entry {
        QString key;
        com::Variant item;
    };
    void reindex() const;
    std::vector<Entry> m_items;
    mutable QHash<QString, int> m_index;
    mutable bool m_indexStale = false;
};

/// The grid's shape as the cross table reads it: header rows, the Y caption
/// columns followed by the host's custom columns, data cells after them, a
/// totals row and column at the end when shown.
struct GridShape {
    int fixedRows = 1;
    int fixedCols = 1;
    int customFixedCols = 0;
    int rows = 2;   ///< the grid's own count, fixed rows and a totals row included
    int cols = 2;
    bool showRowTotals = false;   ///< a totals column at the right
    bool showColTotals = false;   ///< a totals row at the bottom

    /// The last row is the totals row: column totals shown and at least
    /// two rows beyond the fixed ones (the totals row among them).
    bool hasTotalsRow() const { return showColTotals && rows - fixedRows >= 2; }
    bool hasTotalsCol() const { return showRowTotals && cols - fixedCols >= 2; }
    /// The control's Rows and Cols: the grid's counts without totals.
    int rowsProperty() const { return rows - (hasTotalsRow() ? 1 : 0); }
    int colsProperty() const { return cols - (hasTotalsCol() ? 1 : 0); }
    /// Data row k (from 1) is grid row fixedRows + k - 1, and back.
    int gridRow(int dataRow) const { return fixedRows + dataRow - 1; }
    int dataRow(int gridRow) const { return gridRow - fixedRows + 1; }
    int gridCol(int dataCol) const { return fixedCols + dataCol - 1; }
    int dataCol(int gridCol) const { return gridCol - fixedCols + 1; }
    /// The columns of the Y captions: 0 up to this count less one.
    int captionCols() const { return fixedCols - customFixedCols; }
    /// Custom column c (from 1) is this grid column.
    int customGridCol(int customCol) const { return captionCols() + customCol - 1; }
    /// The custom column (from 1) of a grid column; 0 for any other column.
    int customColumn(int gridCol) const
    {
        return customFixedCols > 0 && gridCol >= captionCols() && gridCol < fixedCols ? gridCol - captionCols() + 1
                                                                                       : 0;
    }
};

/// Whether the grand total is written: the two sums agree to 5 decimal
/// places, each rounded half to even (always with the totals column kept).
bool grandTotalAgrees(double rowTotalsSum, double colTotalsSum);
/// The sum of two of the grid's numbers as decimal amounts add up: binary
/// fractions leave noise in the last digits (0,1 + 0,2, or a column of
/// amounts of cents), which rounding to ten decimal places takes away.
double addAmounts(double a, double b);

/// The running totals of the data rows or columns: element k (from 1) is
/// data row or column k; element 0 is never read.
class Totals {
public:
    /// Elements 0 to n, all 0.
    void reset(int n) { m_values.assign(size_t(n + 1), 0.0); }
    /// Keeps the values, new elements 0.
    void resize(int n) { m_values.resize(size_t(n + 1), 0.0); }
    int upperBound() const { return int(m_values.size()) - 1; }
    bool reaches(int k) const { return k >= 0 && k <= upperBound(); }
    double at(int k) const { return reaches(k) ? m_values[size_t(k)] : 0.0; }
    void add(int k, double v)
    {
        if (reaches(k)) m_values[size_t(k)] = addAmounts(m_values[size_t(k)], v);
    }
    void set(int k, double v)
    {
        if (reaches(k)) m_values[size_t(k)] = v;
    }
    /// Removes `count` elements from k on; the later ones move down.
    void removeRun(int k, int count);

private:
    std::vector<double> m_values = std::vector<double>(1, 0.0);
};

} // namespace vy::bidim
