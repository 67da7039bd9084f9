#pragma once

// Private to platform/ui/data: the parts of a DataGrid. The grid is a frame
// around a table view over a RecordsetModel; the view's row headings are
// the record selectors, its column headings the captions.

#include "ui/data/DataGrid.h"
#include "recordsetmodel_p.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class QLabel;
class QKeyEvent;
class QLineEdit;

namespace ui {

namespace detail {

class GridView;

/// A heading row or column of a fixed thickness: its size hint is that
/// thickness, so laying the view out measures no caption (the stock hint
/// shapes the text of up to 200 sections at each layout, which a grid of
/// many columns pays on every row added).
class FixedHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;
    QSize sizeHint() const override;
};

/// The record selectors: the current row's marker and the selected rows.
class RecordSelectors final : public FixedHeader {
public:
    RecordSelectors(DataGrid::Impl *grid, QWidget *parent);
    /// Repaints one row's selector when it is in view.
    void refreshRow(int row)
    {
        if (row < 0 || row >= count()) return;
        const int y = sectionViewportPosition(row);
        if (y + sectionSize(row) > 0 && y < viewport()->height()) updateSection(row);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    DataGrid::Impl *m_grid;
};

/// Cells are drawn by the model's texts; the cell editor only shows the
/// text and raises the grid's key events.
class CellDelegate final : public QStyledItemDelegate {
public:
    CellDelegate(DataGrid::Impl *grid, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DataGrid::Impl *m_grid;
    QKeyEvent *m_replaying = nullptr;
};

class GridView final : public QTableView {
public:
    GridView(DataGrid::Impl *grid, QWidget *parent);
    /// The key event the cell editor already ran through the handlers.
    QKeyEvent *dispatched = nullptr;
    /// The key the view acts on now, which may open the cell editor.
    QKeyEvent *forwarding = nullptr;
    bool editing() const { return state() == EditingState; }
    RecordSelectors *selectors() const { return static_cast<RecordSelectors *>(verticalHeader()); }
    void closeCellEditor();
    /// Ends the cell edit keeping what was typed.
    void commitCellEditor();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void keyboardSearch(const QString &search) override;
    void focusInEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    DataGrid::Impl *m_grid;
    QPersistentModelIndex m_pressedOnCurrent;
};

} // namespace detail

class DataGrid::Impl : public QObject {
public:
    explicit Impl(DataGrid *q);

    DataGrid *q;
    detail::RecordsetModel *model;
    detail::GridView *view;
    Columns columns;
    SelBookmarks sel;
    ado::RecordsetPtr source;
    std::shared_ptr<detail::RecordsetListener> listener;
    bool holdFields = false;

    int row = -1;                        // the current row, -1 without one
    int col = -1;                        // the current column
    com::Variant bookmark = com::Variant::null();
    int selStartCol = -1;
    int selEndCol = -1;

    bool syncing = false;                // the view follows the recordset
    bool movingSource = false;           // the grid moves the recordset
    bool applyingLayout = false;         // widths set by the grid itself
    bool building = false;               // columns made from the fields
    int columnBatches = 0;               // open beginColumnBatch calls
    bool columnsPending = false;         // changed during a batch
    bool headerPressed = false;          // a mouse button is down on the headings
    int resizingSection = -1;            // the column a mouse drag resizes
    int resizeFrom = 0;                  // its width in pixels before the drag
    double rowHeightTwips = 0;
    bool rowHeightSet = false;
    QFont headFont;
    QPointer<QWidget> editor;
    QLabel *captionBar = nullptr;

    bool allowUpdate = false;
    bool allowAddNew = false;
    bool addingRow = false;              // the grid itself adds a row to the recordset

    // ---- binding and layout
    void bind(const ado::RecordsetPtr &rs);
    void buildColumnsFromFields();
    /// The two empty columns of a new grid.
    void blankColumns();
    void applyColumns(bool layout);
    void applyRowHeight();
    int defaultWidthPixels(const ado::Field &f, const QString &caption) const;

    // ---- position
    void syncFromSource();
    void setViewCurrent(int r, int c);
    void noteCurrent(int r, int c);
    void viewMoved(const QModelIndex &current);
    void reload();

    // ---- user actions
    void selectorPressed(int r, Qt::KeyboardModifiers m);
    void headClicked(int c);
    void cellClicked();
    void askSelChange(const std::vector<com::Variant> &before, int startBefore, int endBefore);
    void setColumnSelection(int first, int last);
    void emitMouse(QEvent::Type type, QWidget *from, QMouseEvent *e);
    QKeyEvent *runKeys(QKeyEvent *e, std::unique_ptr<QKeyEvent> &replacement);

    // ---- editing (DataGridEdit.cpp)
    /// Whether typing may change this cell.
    bool cellEditable(const QModelIndex &index) const;
    /// Writes a value into the current row's column; on the new-row line a
    /// row is added first. False when the recordset refused it.
    bool writeCell(int column, const com::Variant &v);
    /// True, with the field's message told, when the cell's field cannot
    /// hold the text typed into it whole (com::typedTextFits).
    bool refusesTyped(int column, const QString &text);
    /// A "," or "." typed into the cell editor of a number with decimals,
    /// typed as every number's editor types it; true when taken.
    bool decimalKeyTyped(QKeyEvent *key);
    /// Since a click on the current cell opened the cell's editor.
    QElapsedTimer editorOpenedByClick;
    /// Adds a row for the new-row line the grid stands on.
    bool addRowAtNewRowLine();
    /// The recordset is about to write its current row: what the cell editor
    /// holds goes in first, then BeforeUpdate may refuse the write.
    void beforeRowWrite(ado::EventReasonEnum reason, ado::EventStatusEnum &status);
    /// Writes the current row before the grid leaves it; false when refused.
    bool completeRowEdit();
    void applyEditTriggers();

    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ui
