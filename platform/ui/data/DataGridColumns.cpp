/*
 * Column setters store a property and report it to the owning grid through columnsChanged, passing
 * true when the caption, width or visibility changed and false for the other display settings.
 * Reading or writing the current cell is handed to the grid, while textOf alone decides how a
 * value becomes text. Columns owns the Column objects, and adding, removing or replacing them is
 * reported as a layout change. SelBookmarks keeps an ordered list and a set of numeric keys that
 * must change together before selectionChanged is called.
 */
#include "ui/data/DataGridColumns.h"

#include "ui/data/DataGrid.h"
#include "recordsetmodel_p.h"

#include "com/ComError.h"
#include "com/Runtime.h"

namespace ui {

using com::Variant;

[[noreturn]] static void subscriptOutOfRange()
{
    throw com::ComError::runtime(com::vbErrSubscript, QStringLiteral("DataGrid"));
}

// ------------------------------------------------------------------ Column

int Column::ColIndex() const { return m_grid->columns().indexOf(this); }

void Column::changed(bool layout) { m_grid->columnsChanged(layout); }

void Column::setCaption(const QString &v)
{
    m_caption = v;
    changed(true);
}

void Column::setDataField(const QString &v)
{
    m_dataField = v;
    changed();
}

void Column::setWidth(double twips)
{
    // A negative width is stored as 0 and raises no error.
    m_width = twips < 0 ? 0 : twips;
    changed(true);
}

void Column::setVisible(bool v)
{
    m_visible = v;
    changed(true);
}

void Column::setAlignment(int v)
{
    m_alignment = v;
    changed();
}

void Column::setWrapText(bool v)
{
    m_wrapText = v;
    changed();
}

void Column::setDividerStyle(int v)
{
    m_dividerStyle = v;
    changed();
}

void Column::setNumberFormat(const QString &v)
{
    m_numberFormat = v;
    changed();
}

void Column::setDataFormat(std::optional<StdDataFormat> v)
{
    m_dataFormat = std::move(v);
    changed();
}

// A format that raises a ComError for this value falls back to the unformatted text, so the error
// does not reach the caller.
static QString formatText(const Variant &v, const QString &format)
{
    try {
        return detail::RecordsetModel::plainText(vb::Format(v, format));
    } catch (const com::ComError &) {
        return detail::RecordsetModel::plainText(v);
    }
}

// A DataFormat decides alone once set, even one of type fmtGeneral: with NumberFormat "0.00"
// beside it, 2.5 still goes through plainText without the two decimals.
QString Column::textOf(const Variant &v) const
{
    if (m_dataFormat) {
        const StdDataFormat &f = *m_dataFormat;
        if (f.Type == fmtBoolean || f.Type == fmtCheckbox) {
            // Null is tested before the conversion so that it gets its own text instead of
            // counting as true or false.
            if (v.isNullish()) return detail::RecordsetModel::plainText(f.NullValue);
            bool b = false;
            try {
                b = v.toBool();
            } catch (const com::ComError &) {
                return detail::RecordsetModel::plainText(v);
            }
            return detail::RecordsetModel::plainText(b ? f.TrueValue : f.FalseValue);
        }
        if (v.isNullish()) return detail::RecordsetModel::plainText(f.NullValue);
        // A custom type with an empty Format falls through to the plain text.
        if (f.Type == fmtCustom && !f.Format.isEmpty()) return formatText(v, f.Format);
        return detail::RecordsetModel::plainText(v);
    }
    if (!m_numberFormat.isEmpty() && !v.isNullish()) return formatText(v, m_numberFormat);
    return detail::RecordsetModel::plainText(v);
}

void Column::setLocked(bool v) { m_locked = v; }
double Column::Left() const { return m_grid->columnLeft(*this); }

Variant Column::Value() const { return m_grid->cellValue(*this, m_grid->Bookmark()); }
// The grid is asked instead of textOf because an open editor may hold text that differs from the
// stored value.
QString Column::Text() const { return m_grid->currentText(*this); }
void Column::setValue(const Variant &v) { m_grid->writeCurrent(*this, v); }
void Column::setText(const QString &v) { m_grid->writeCurrent(*this, Variant(v)); }
Variant Column::CellValue(const Variant &bookmark) const { return m_grid->cellValue(*this, bookmark); }
QString Column::CellText(const Variant &bookmark) const { return textOf(CellValue(bookmark)); }

// ------------------------------------------------------------------ Columns

Column &Columns::Item(int index) const
{
    if (index < 0 || index >= Count()) subscriptOutOfRange();
    return *m_items[size_t(index)];
}

Column &Columns::Item(const QString &dataField) const
{
    for (const auto &c : m_items)
        if (c->DataField().compare(dataField, Qt::CaseInsensitive) == 0) return *c;
    // No return is needed here, since the call is [[noreturn]] and throws.
    subscriptOutOfRange();
}

Column &Columns::Add(int index)
{
    // Count() itself is accepted and appends: with three columns, 0 to 3 are valid here but only 0
    // to 2 in Remove.
    if (index < 0 || index > Count()) subscriptOutOfRange();
    auto c = std::make_unique<Column>(m_grid);
    // Set on the member, as setVisible would notify the grid before the column is in the
    // collection.
    c->m_visible = false;
    // The reference outlives the move because only the pointer moves; it ends when Remove or reset
    // destroys the column.
    Column &ref = *c;
    m_items.insert(m_items.begin() + index, std::move(c));
    m_grid->columnsChanged(true);
    return ref;
}

void Columns::Remove(int index)
{
    if (index < 0 || index >= Count()) subscriptOutOfRange();
    m_items.erase(m_items.begin() + index);
    m_grid->columnsChanged(true);
}

int Columns::indexOf(const Column *c) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == c) return int(i);
    return -1;
}

void Columns::reset(std::vector<std::unique_ptr<Column>> items)
{
    m_items = std::move(items);
    m_grid->columnsChanged(true);
}

// ------------------------------------------------------------------ SelBookmarks

// Bookmarks of the data layer are whole numbers kept as Doubles; the key of
// one that is no number never matches a row.
static std::optional<double> keyOf(const Variant &bm)
{
    // Strings are refused even when they read as numbers, so the text "12" has no key.
    if (bm.isNullish() || bm.isObject() || bm.isArray() || bm.isString()) return std::nullopt;
    try {
        return bm.toDouble();
    } catch (const com::ComError &) {
        return std::nullopt;
    }
}

Variant SelBookmarks::Item(int index) const
{
    if (index < 0 || index >= Count()) subscriptOutOfRange();
    return m_items[size_t(index)];
}

void SelBookmarks::Add(const Variant &bookmark)
{
    const auto key = keyOf(bookmark);
    if (!key) throw com::ComError::runtime(com::vbErrInvalidCall, QStringLiteral("DataGrid"));
    // Selecting a row again changes nothing and sends no notification.
    if (m_keys.contains(*key)) return;
    m_keys.insert(*key);
    m_items.push_back(bookmark);
    m_grid->selectionChanged();
}

void SelBookmarks::Remove(int index)
{
    if (index < 0 || index >= Count()) subscriptOutOfRange();
    // The key is taken from the entry, so this must come before the erase.
    if (const auto key = keyOf(m_items[size_t(index)])) m_keys.remove(*key);
    m_items.erase(m_items.begin() + index);
    m_grid->selectionChanged();
}

bool SelBookmarks::contains(const Variant &bookmark) const
{
    const auto key = keyOf(bookmark);
    return key && m_keys.contains(*key);
}

// Unlike Add, entries without a key are skipped silently: 3, Null, 3, 7 leaves 3, 7. The argument
// must not be this object's own items(), which is emptied before the loop reads it.
void SelBookmarks::assign(const std::vector<Variant> &items)
{
    m_items.clear();
    m_keys.clear();
    for (const Variant &bm : items) {
        const auto key = keyOf(bm);
        if (!key || m_keys.contains(*key)) continue;
        m_keys.insert(*key);
        m_items.push_back(bm);
    }
    m_grid->selectionChanged();
}

void SelBookmarks::clear()
{
    if (m_items.empty()) return;
    m_items.clear();
    m_keys.clear();
    m_grid->selectionChanged();
}

} // namespace ui
