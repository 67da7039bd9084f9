#pragma once

// The columns of a DataGrid and the collection of its selected rows, with
// the members and values of the old grid's Column, Columns, StdDataFormat
// and SelBookmarks objects.

#include "com/Variant.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class DataGrid;

/// Column.Alignment.
enum AlignmentConstants : int { dbgLeft = 0, dbgRight = 1, dbgCenter = 2, dbgGeneral = 3 };
/// Column.DividerStyle.
enum DividerStyleConstants : int {
    dbgNoDividers = 0, dbgBlackLine = 1, dbgDarkGrayLine = 2, dbgRaised = 3, dbgInset = 4, dbgUseForeColor = 5,
    dbgLightGrayLine = 6,
};
/// StdDataFormat.Type.
enum FormatTypeConstants : int {
    fmtGeneral = 0, fmtCustom = 1, fmtPicture = 2, fmtObject = 3, fmtCheckbox = 4, fmtBoolean = 5, fmtBytes = 6,
};

/// How a column turns values into text. A Boolean format shows TrueValue,
/// FalseValue or NullValue; a custom one applies Format as the runtime's
/// Format function does.
struct StdDataFormat {
    int Type = fmtGeneral;
    QString Format;
    com::Variant TrueValue;
    com::Variant FalseValue;
    com::Variant NullValue;
};

class Column {
public:
    /// Position in the grid's Columns, from 0.
    int ColIndex() const;
    QString Caption() const { return m_caption; }
    void setCaption(const QString &v);
    /// The recordset field the column shows; empty shows nothing.
    QString DataField() const { return m_dataField; }
    void setDataField(const QString &v);
    /// Width in twips.
    double Width() const { return m_width; }
    void setWidth(double twips);
    bool Visible() const { return m_visible; }
    void setVisible(bool v);
    int Alignment() const { return m_alignment; }
    void setAlignment(int v);
    bool WrapText() const { return m_wrapText; }
    void setWrapText(bool v);
    int DividerStyle() const { return m_dividerStyle; }
    void setDividerStyle(int v);
    /// A format text applied to the values; ignored when DataFormat is set.
    QString NumberFormat() const { return m_numberFormat; }
    void setNumberFormat(const QString &v);
    const std::optional<StdDataFormat> &DataFormat() const { return m_dataFormat; }
    void setDataFormat(std::optional<StdDataFormat> v);

    /// Typing in the column's cells is refused.
    bool Locked() const { return m_locked; }
    void setLocked(bool v);
    /// The left edge of the column from the grid's left, in twips.
    double Left() const;

    /// The value and text of the column in the grid's current row (Empty
    /// and empty without one); the text is the cell editor's while it is
    /// open on this column.
    com::Variant Value() const;
    QString Text() const;
    /// Writes the current row's value (the edit buffer); on the new-row line
    /// a row is added first.
    void setValue(const com::Variant &v);
    void setText(const QString &v);
    /// The value and text in the row of a bookmark.
    com::Variant CellValue(const com::Variant &bookmark) const;
    QString CellText(const com::Variant &bookmark) const;

    /// The text this column shows for a value.
    QString textOf(const com::Variant &v) const;

    explicit Column(DataGrid *grid) : m_grid(grid) {}
    /// The width of a new column, in twips.
    static constexpr double kDefaultWidth = 1500;

private:
    friend class Columns;
    void changed(bool layout = false);

    DataGrid *m_grid;
    QString m_caption;
    QString m_dataField;
    double m_width = kDefaultWidth;
    bool m_visible = true;
    bool m_locked = false;
    int m_alignment = dbgGeneral;
    bool m_wrapText = false;
    int m_dividerStyle = dbgDarkGrayLine;
    QString m_numberFormat;
    std::optional<StdDataFormat> m_dataFormat;
};

class Columns {
public:
    int Count() const { return int(m_items.size()); }
    /// By position from 0; out of range raises 9.
    Column &Item(int index) const;
    /// By data field, without regard to case; none raises 9.
    Column &Item(const QString &dataField) const;
    /// A new column at `index` (0 to Count), hidden until made visible, as
    /// the old grid adds them, 1500 twips wide.
    Column &Add(int index);
    void Remove(int index);

    explicit Columns(DataGrid *grid) : m_grid(grid) {}
    int indexOf(const Column *c) const;
    /// Replaces every column (the grid's own layout of a new recordset).
    void reset(std::vector<std::unique_ptr<Column>> items);

private:
    DataGrid *m_grid;
    std::vector<std::unique_ptr<Column>> m_items;
};

/// The bookmarks of the selected rows, in the order they were selected.
class SelBookmarks {
public:
    int Count() const { return int(m_items.size()); }
    /// By position from 0; out of range raises 9.
    com::Variant Item(int index) const;
    /// Selects the row of a bookmark; a row already selected stays once.
    void Add(const com::Variant &bookmark);
    /// Deselects the entry at `index`; out of range raises 9.
    void Remove(int index);
    bool contains(const com::Variant &bookmark) const;

    explicit SelBookmarks(DataGrid *grid) : m_grid(grid) {}
    void clear();
    const QSet<double> &keys() const { return m_keys; }
    const std::vector<com::Variant> &items() const { return m_items; }
    /// Replaces the entries at once (one repaint).
    void assign(const std::vector<com::Variant> &items);

private:
    DataGrid *m_grid;
    std::vector<com::Variant> m_items;
    QSet<double> m_keys;
};

} // namespace ui
