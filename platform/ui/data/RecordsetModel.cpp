#include "recordsetmodel_p.h"

#include "com/ComError.h"
#include "ui/runtime/DeferredCall.h"

#include <QApplication>
#include <QPalette>

namespace ui::detail {

using com::Variant;

RecordsetModel::RecordsetModel(QObject *parent) : QAbstractTableModel(parent) {}

int RecordsetModel::rowsNow()
{
    m_countOwed = m_reader.pending();
    return withoutRowAdded(m_countOwed ? m_reader.held() : m_reader.count());
}

// A list shows the rows that are: a row a form is adding joins it once the
// form has written it, and a row given up never shows. A grid with a
// new-row line shows the row typed on that line.
bool RecordsetModel::addingLastOf(int n) const
{
    const ado::RecordsetPtr &source = m_reader.source();
    if (m_newRowLine || n <= 0 || !source || !m_reader.isOpen()) return false;
    try {
        if (!source->AtRow() || source->RowEditMode() != ado::adEditAdd) return false;
        // An added row comes after every row of the query.
        return m_reader.sourceRow() == n - 1;
    } catch (const com::ComError &) {
        return false;
    }
}

int RecordsetModel::withoutRowAdded(int n)
{
    m_heldBack = addingLastOf(n);
    return m_heldBack ? n - 1 : n;
}

bool RecordsetModel::holdBackRowAdded()
{
    if (m_countOwed || !addingLastOf(m_reader.count())) return false;
    m_heldBack = true;
    return true;
}

void RecordsetModel::postCount()
{
    if (!m_countOwed || m_countPosted) return;
    m_countPosted = true;
    // Posted once the view has asked for its paint.
    ui::callAfterPaints(this, [this] {
        m_countPosted = false;
        takeCount();
    });
}

void RecordsetModel::setRecordset(const ado::RecordsetPtr &rs)
{
    beginResetModel();
    if (rs) m_reader.attach(rs);
    else m_reader.detach();
    forgetFields();
    m_rows = rowsNow();
    m_currentRow = -1;
    endResetModel();
    postCount();
}

void RecordsetModel::reload()
{
    beginResetModel();
    if (m_reader.stale()) m_reader.attach(m_reader.source());
    else m_reader.invalidate();
    forgetFields();
    m_rows = rowsNow();
    endResetModel();
    postCount();
}

void RecordsetModel::showRows(int n, bool owed)
{
    // The new-row line comes after the last row, so only once they are
    // counted.
    const int before = rowCount();
    const int after = n + (m_newRowLine && m_reader.isOpen() && !owed ? 1 : 0);
    if (n >= m_rows && after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        m_rows = n;
        m_countOwed = owed;
        endInsertRows();
    } else if (n != m_rows || after != before) {
        // Fewer than shown: rows went away meanwhile without a reload.
        beginResetModel();
        m_rows = n;
        m_countOwed = owed;
        endResetModel();
    } else {
        m_countOwed = owed;
    }
}

void RecordsetModel::takeCount()
{
    if (!m_countOwed) return;
    int n = 0;
    try {
        n = withoutRowAdded(m_reader.count());
    } catch (const com::ComError &) {
        // The rows held stay shown; the next fetch asks again.
        return;
    }
    showRows(n, false);
}

void RecordsetModel::showRowsHeld()
{
    if (!m_countOwed) return;
    if (!m_reader.pending()) {
        takeCount();
        return;
    }
    const int held = m_reader.held();
    if (held > m_rows) showRows(held, true);
}

bool RecordsetModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && m_countOwed; }

void RecordsetModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid()) takeCount();
}

void RecordsetModel::valuesChanged()
{
    if (m_rows > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1), {Qt::DisplayRole});
}

void RecordsetModel::rowAppended()
{
    if (m_countOwed) {
        reload();
        return;
    }
    const int at = rowCount();
    beginInsertRows(QModelIndex(), at, at);
    m_reader.invalidate();
    m_rows = rowsNow();
    endInsertRows();
}

void RecordsetModel::setNewRowLine(bool on)
{
    if (on == m_newRowLine) return;
    beginResetModel();
    m_newRowLine = on;
    endResetModel();
}

void RecordsetModel::setColumns(std::vector<ModelColumn> columns)
{
    const bool sameCount = columns.size() == m_columns.size();
    if (!sameCount) beginResetModel();
    m_columns = std::move(columns);
    forgetFields();
    if (!sameCount) endResetModel();
    else valuesChanged();
}

void RecordsetModel::setSelectedColumns(int first, int last)
{
    m_selFirstCol = first;
    m_selLastCol = last;
}

static bool isNumericType(int type)
{
    switch (type) {
    case ado::adTinyInt: case ado::adSmallInt: case ado::adInteger: case ado::adBigInt:
    case ado::adUnsignedTinyInt: case ado::adUnsignedSmallInt: case ado::adUnsignedInt: case ado::adUnsignedBigInt:
    case ado::adSingle: case ado::adDouble: case ado::adCurrency: case ado::adDecimal: case ado::adNumeric:
    case ado::adVarNumeric:
        return true;
    default:
        return false;
    }
}

const RecordsetModel::ColumnField &RecordsetModel::fieldOf(int column)
{
    ColumnField &f = m_fields[size_t(column)];
    if (!f.looked) {
        f.looked = true;
        if (m_reader.isOpen() && !m_columns[size_t(column)].field.isEmpty()) {
            f.field = m_reader.fields()->find(m_columns[size_t(column)].field);
            f.numeric = f.field && isNumericType(f.field->Type());
        }
    }
    return f;
}

Variant RecordsetModel::value(int row, int column)
{
    if (column < 0 || column >= int(m_columns.size()) || row < 0 || row >= m_rows) return Variant();
    const ado::FieldPtr &f = fieldOf(column).field;
    if (!f) return Variant();
    try {
        // The edit buffer is the row held back's while one is.
        if (row == m_currentRow && !m_heldBack) {
            const ado::RecordsetPtr &src = m_reader.source();
            if (src->EditMode() != ado::adEditNone) return src->Fields()->Item(f->index())->Value();
        }
        // The reader's field reads the row the reader stands on.
        return m_reader.seek(row) ? f->Value() : Variant();
    } catch (const com::ComError &) {
        // A row deleted or gone since it was counted shows nothing.
        return Variant();
    }
}

QString RecordsetModel::plainText(const Variant &v)
{
    if (v.isNullish() || v.isObject() || v.isArray()) return QString();
    try {
        return v.toString();
    } catch (const com::ComError &) {
        return QString();
    }
}

QString RecordsetModel::text(int row, int column)
{
    const Variant v = value(row, column);
    const ModelColumn &c = m_columns[size_t(column)];
    return c.text ? c.text(v) : plainText(v);
}

bool RecordsetModel::rowSelected(int row)
{
    if (!m_selectedRows || m_selectedRows->isEmpty()) return false;
    try {
        if (!m_reader.seek(row)) return false;
        return m_selectedRows->contains(m_reader.bookmark().toDouble());
    } catch (const com::ComError &) {
        return false;
    }
}

QModelIndex RecordsetModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= int(m_columns.size())) return {};
    return createIndex(row, column);
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid()) return 0;
    return m_rows + (m_newRowLine && m_reader.isOpen() && !m_countOwed ? 1 : 0);
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    auto *self = const_cast<RecordsetModel *>(this);   // reading moves the reader, not the data
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return self->text(index.row(), col);
    case Qt::TextAlignmentRole: {
        const ModelColumn &c = m_columns[size_t(col)];
        Qt::Alignment a = c.alignment;
        // General: numbers to the right, by the type of the field.
        if (c.general) a = self->fieldOf(col).numeric ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(a | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        const bool selected = (col >= m_selFirstCol && col <= m_selLastCol && m_selFirstCol >= 0)
                              || self->rowSelected(index.row());
        if (!selected) return {};
        const QPalette pal = QApplication::palette();
        return role == Qt::BackgroundRole ? pal.brush(QPalette::Highlight) : pal.brush(QPalette::HighlightedText);
    }
    default:
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows have no heading text: their heading is the record selector.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size())) return {};
    switch (role) {
    case Qt::DisplayRole: return m_columns[size_t(section)].caption;
    case Qt::FontRole: return m_headFont;
    default: return {};
    }
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    // Editable only so that the view opens the read-only cell editor.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace ui::detail
