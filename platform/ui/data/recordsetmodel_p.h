#pragma once

// Private to platform/ui/data: a table model over what a recordset shows,
// one model row per visible row, cells read through a RowReader when the
// view asks for them.

#include "rowreader_p.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QSet>

#include <functional>
#include <vector>

namespace ui::detail {

/// One column of the model: the field it shows and how its values read.
struct ModelColumn {
    QString caption;
    QString field;
    std::function<QString(const com::Variant &)> text;   // empty: the value as text
    Qt::Alignment alignment = Qt::AlignLeft;
    bool general = false;   // numbers to the right, anything else to the left
    bool wrap = false;
};

class RecordsetModel final : public QAbstractTableModel {
public:
    explicit RecordsetModel(QObject *parent = nullptr);

    RowReader &reader() { return m_reader; }
    /// Reads `rs` from now on (none: no rows); the view is reset.
    void setRecordset(const ado::RecordsetPtr &rs);
    /// The recordset's rows changed in number or order: read them again.
    void reload();

    /// While the recordset's query is still being read, the model shows the
    /// rows held and counts the rest after the view's first paint (or when
    /// a view fetches more): counting them is a question to the database
    /// that would hold that paint.
    bool countOwed() const { return m_countOwed; }
    /// The rows still to read counted now: the view gets them as inserted.
    void takeCount();
    /// Rows read on since (the recordset moved beyond those shown) are shown
    /// too, while the count is still owed.
    void showRowsHeld();
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    /// Values changed in place: repaint what is shown.
    void valuesChanged();
    /// A row was added at the end of the recordset: the view gets it
    /// without a reset, so that an editor open on the new-row line stays.
    void rowAppended();
    /// An empty line after the last row, where rows are added.
    void setNewRowLine(bool on);
    bool isNewRowLine(int row) const { return m_newRowLine && m_reader.isOpen() && !m_countOwed && row == m_rows; }
    /// The recordset's rows, the new-row line left out.
    int rows() const { return m_rows; }
    /// A model without a new-row line holds back the row its recordset is
    /// adding (a row form's, typed elsewhere) until it is written: whether
    /// it does now, the row just added.
    bool holdBackRowAdded();
    /// Whether the rows shown leave out a row being added.
    bool heldBack() const { return m_heldBack; }
    void setColumns(std::vector<ModelColumn> columns);
    const std::vector<ModelColumn> &columns() const { return m_columns; }

    /// The row the recordset stands on; while it is being edited its values
    /// come from the edit buffer, not from the stored row.
    void setCurrentRow(int row) { m_currentRow = row; }
    /// Rows shown as selected, by bookmark; columns shown as selected.
    void setSelectedRows(const QSet<double> *rows) { m_selectedRows = rows; }
    void setSelectedColumns(int first, int last);
    void setHeadFont(const QFont &f) { m_headFont = f; }

    /// The value of a cell; Empty when the row or the field does not exist.
    com::Variant value(int row, int column);
    /// The text of a cell as the view shows it.
    QString text(int row, int column);
    /// The bookmark of a row, Null when there is none.
    com::Variant bookmark(int row) { return m_reader.bookmarkAt(row); }

    /// Without the base class's two virtual calls per cell: a view asks for
    /// an index of every cell it shows.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    /// The text of a value the way a column without a format shows it.
    static QString plainText(const com::Variant &v);

private:
    /// The reader's field of a column, looked up once.
    struct ColumnField {
        bool looked = false;
        ado::FieldPtr field;
        bool numeric = false;
    };
    const ColumnField &fieldOf(int column);
    void forgetFields() { m_fields.assign(m_columns.size(), ColumnField()); }
    bool rowSelected(int row);
    /// The rows to show now: those held while more are to be read, the
    /// count then owed.
    int rowsNow();
    /// `n` rows of the reader less the row being added, held back.
    int withoutRowAdded(int n);
    /// Whether the recordset stands on a row it is adding, the last of `n`.
    bool addingLastOf(int n) const;
    /// The owed count asked for after the view's paint.
    void postCount();
    /// The model's rows set to `n`, the count still `owed` or not, the view
    /// told of the rows added.
    void showRows(int n, bool owed);

    mutable RowReader m_reader;
    std::vector<ModelColumn> m_columns;
    std::vector<ColumnField> m_fields;
    int m_rows = 0;
    bool m_countOwed = false;
    /// The owed count's event is posted and not handled yet.
    bool m_countPosted = false;
    bool m_newRowLine = false;
    bool m_heldBack = false;
    int m_currentRow = -1;
    const QSet<double> *m_selectedRows = nullptr;
    int m_selFirstCol = -1;
    int m_selLastCol = -1;
    QFont m_headFont;
};

} // namespace ui::detail
