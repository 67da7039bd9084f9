#pragma once

// The data grid: rows of a recordset in a table, with the members, events
// and values of the old data-bound grid.
//
//     auto *dg = new ui::DataGrid(form);
//     dg->setDataSource(rs);            // columns built from the fields
//     connect(dg, &ui::DataGrid::HeadClick, form, [=](int col) { ... });
//
// The grid and its recordset share one position: moving the current row in
// the grid moves the recordset, and moving the recordset (by code, or by a
// form bound to it) moves the grid's current row. Rows are read when they
// are shown, so a recordset of any size binds at once. Bookmarks are the
// recordset's bookmarks; Bookmark is Null while there is no current row.
//
// Events with by-reference arguments (KeyCode, Cancel) are signals whose
// handlers, connected directly, may change them: KeyCode 0 consumes the key,
// a non-zero Cancel in ColResize or SelChange undoes the change.
//
// With AllowUpdate the cell editor writes what is typed into the current
// row's edit buffer (a locked column excepted); the row is written when the
// grid leaves it, or by whoever calls the recordset's Update, and
// BeforeUpdate may refuse it. With AllowAddNew a new-row line follows the
// last row: typing in it adds a row to the recordset.

#include "ui/data/DataGridColumns.h"

#include "ado/Recordset.h"

#include <QFrame>

#include <memory>

namespace ui {

/// DataGrid.BorderStyle.
enum BorderStyleConstants : int { dbgNoBorder = 0, dbgFixedSingle = 1 };

class DataGrid : public QFrame {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // ---- binding
    ado::RecordsetPtr DataSource() const;
    /// Binds the recordset (null unbinds). Unless HoldFields was called, the
    /// columns become one per field, captioned with the field's name.
    void setDataSource(const ado::RecordsetPtr &rs);
    /// Keeps the present columns when a recordset is bound.
    void HoldFields();
    /// Back to the layout of a new grid, two empty columns; the next binding
    /// builds the columns from the fields.
    void ClearFields();
    /// Many columns added or removed at once: the view takes them when the
    /// last batch ends, not once per column. Batches nest.
    void beginColumnBatch();
    void endColumnBatch();
    /// A batch for the scope it lives in.
    class ColumnBatch {
    public:
        explicit ColumnBatch(DataGrid &grid) : m_grid(grid) { m_grid.beginColumnBatch(); }
        ~ColumnBatch() { m_grid.endColumnBatch(); }
        ColumnBatch(const ColumnBatch &) = delete;
        ColumnBatch &operator=(const ColumnBatch &) = delete;

    private:
        DataGrid &m_grid;
    };
    /// Reads the recordset's rows again and repaints.
    void Refresh();
    /// Whether the rows shown are no longer the recordset's: it was closed
    /// and opened again, or sorted or filtered, since they were read.
    bool RowsStale() const;
    Columns &columns() const;

    // ---- position
    /// The current row's bookmark, Null without a current row. Setting it
    /// moves the recordset to that row.
    com::Variant Bookmark() const;
    void setBookmark(const com::Variant &bookmark);
    /// The current row among the shown rows (0 is the top one), -1 when the
    /// current row is not shown or there is none.
    int Row() const;
    void setRow(int row);
    /// The current column, -1 without one.
    int Col() const;
    void setCol(int col);
    /// The bookmark of the top shown row (Null without rows); setting it
    /// scrolls that row to the top.
    com::Variant FirstRow() const;
    void setFirstRow(const com::Variant &bookmark);
    /// The leftmost shown column.
    int LeftCol() const;
    void setLeftCol(int col);
    /// Rows and columns in view, the partly shown ones included.
    int VisibleRows() const;
    int VisibleCols() const;
    /// The bookmark of shown row `row` (0 is the top one), Null beyond.
    com::Variant RowBookmark(int row) const;
    /// The bookmark of the row `offset` rows from the current one, Null
    /// beyond the rows or without a current row.
    com::Variant GetBookmark(int offset) const;
    /// Rows of the recordset as the grid counts them.
    int ApproxCount() const;
    /// The rows of a query still being read are shown as they are read and
    /// counted after the grid's first paint, or when a key, the scroll bar
    /// or ApproxCount goes by all of them: this counts them now.
    void CountPendingRows();

    // ---- selection
    SelBookmarks &selBookmarks() const;
    /// The selected columns, -1 without a column selection.
    int SelStartCol() const;
    void setSelStartCol(int col);
    int SelEndCol() const;
    void setSelEndCol(int col);
    void ClearSelCols();

    // ---- look
    /// Height of a row (the heading included) in twips.
    double RowHeight() const;
    void setRowHeight(double twips);
    QFont HeadFont() const;
    void setHeadFont(const QFont &f);
    int BorderStyle() const;
    void setBorderStyle(int style);
    /// A title bar above the headings; none while empty.
    QString Caption() const;
    void setCaption(const QString &caption);

    // ---- the current cell
    /// The text of the current cell (the cell editor's while it is open).
    QString Text() const;
    /// Non-zero while the cell editor is open on the current cell. The
    /// editor opens on a click on the current cell or with F2 and only
    /// shows the text: the grid does not write to the recordset.
    qintptr hWndEditor() const;

    // ---- editing (off unless asked for)
    bool AllowUpdate() const;
    void setAllowUpdate(bool v);
    bool AllowAddNew() const;
    void setAllowAddNew(bool v);
    /// Whether the cell editor is open; False ends the edit keeping what was
    /// typed, True opens it on the current cell with the caret at the end.
    bool EditActive() const;
    void setEditActive(bool v);
    /// The caret and the selection in the cell editor; 0 while it is closed.
    int SelStart() const;
    void setSelStart(int v);
    int SelLength() const;
    void setSelLength(int v);
    /// The top of shown row `row` (0 is the top one) from the grid's top, in twips.
    double RowTop(int row) const;
    /// Whether the current row is the new-row line.
    bool onNewRowLine() const;

    class Impl;

signals:
    void Click();
    void DblClick();
    void HeadClick(int ColIndex);
    void ColResize(int ColIndex, int &Cancel);
    void RowColChange(const com::Variant &LastRow, int LastCol);
    void SelChange(int &Cancel);
    void KeyDown(int &KeyCode, int Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int Shift);
    /// Coordinates in twips from the grid's top left corner.
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void GotFocus();
    void LostFocus();
    /// The current row is about to be written; a non-zero Cancel keeps it unwritten.
    void BeforeUpdate(int &Cancel);
    /// The rows or the columns in view moved.
    void Scroll(int &Cancel);
    /// Rows of its recordset came or went (added, deleted, read again).
    void RowsChanged();

private:
    friend class Column;
    friend class Columns;
    friend class SelBookmarks;
    void columnsChanged(bool layout);
    void selectionChanged();
    com::Variant cellValue(const Column &c, const com::Variant &bookmark) const;
    QString currentText(const Column &c) const;
    void writeCurrent(const Column &c, const com::Variant &v);
    double columnLeft(const Column &c) const;

    std::unique_ptr<Impl> d;
};

} // namespace ui
