// Sort of a client cursor's rows. Each key's values are read out of the rows
// once, into a column of the form its values compare in (whole numbers,
// numbers, currency, texts where they lie), and the positions of the rows
// are sorted over those columns; the rows move once, at the end. Every
// comparison gives what compareForSort gives for the same two values: a
// column whose values mix kinds beyond those forms compares them that way.

#include "Criteria.h"

#include "com/TextCompare.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace ado::detail {

namespace {

using Kind = com::Variant::Kind;

int threeWay(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

bool isNullish(Kind k) { return k <= Kind::Missing; }
bool isWhole(Kind k) { return k == Kind::Boolean || k == Kind::Byte || k == Kind::Integer || k == Kind::Long; }
bool isReal(Kind k) { return k == Kind::Single || k == Kind::Double || k == Kind::Date; }

int64_t wholeOf(const com::Variant &v)
{
    switch (v.kind()) {
    case Kind::Boolean: return v.rawBool() ? -1 : 0;
    case Kind::Byte: return v.rawByte();
    case Kind::Integer: return v.rawInteger();
    default: return v.rawLong();
    }
}

// The values of one key over all rows.
class Column {
public:
    Column(const std::vector<RowPtr> &rows, const SortKey &key)
        : m_rows(rows), m_field(size_t(key.field)), m_desc(key.descending), m_cells(rows.size())
    {
        bool whole = false, real = false, currency = false, text = false;
        // The beginning every text shares, found while the rows are at hand.
        QStringView first;
        qsizetype shared = -1;
        for (size_t i = 0; i < rows.size(); ++i) {
            const RowValues &v = rows[i]->values;
            Cell &c = m_cells[i];
            c.kind = v.kind(m_field);
            if (isNullish(c.kind)) continue;
            if (c.kind == Kind::String) {
                c.text = v.text(m_field);
                if (!text) {
                    first = c.text;
                    shared = first.size();
                    text = true;
                } else {
                    const qsizetype limit = std::min(shared, c.text.size());
                    qsizetype k = 0;
                    while (k < limit && c.text[k] == first[k]) ++k;
                    shared = k;
                }
            } else if (isWhole(c.kind)) {
                c.value = uint64_t(wholeOf(v[m_field]));
                whole = true;
            } else if (isReal(c.kind)) {
                c.value = std::bit_cast<uint64_t>(v[m_field].toDouble());
                real = true;
            } else if (c.kind == Kind::Currency) {
                c.value = uint64_t(v[m_field].rawCurrency().scaled);
                currency = true;
            } else {
                m_form = Form::Mixed;
                break;
            }
        }
        if (m_form == Form::Mixed) return;
        if (text) m_form = whole || real || currency ? Form::Mixed : Form::Text;
        else if (currency) m_form = whole || real ? Form::Mixed : Form::Currency;
        else if (real) m_form = Form::Real;
        else m_form = Form::Whole;
        if (m_form == Form::Real) {
            for (Cell &c : m_cells) {
                if (isWhole(c.kind)) c.value = std::bit_cast<uint64_t>(double(int64_t(c.value)));
            }
        }
        if (m_form == Form::Text) makeHeads(shared);
    }

    /// Rows a and b as the key orders them: -1, 0 or 1.
    int compare(uint32_t a, uint32_t b) const
    {
        const int c = ascending(a, b);
        return m_desc ? -c : c;
    }

private:
    // Whole numbers (Boolean, Byte, Integer, Long) compare as whole numbers;
    // add a Single, Double or Date and they all compare as doubles; Currency
    // alone compares by its ten-thousandths; texts alone as texts.
    enum class Form : uint8_t { Whole, Currency, Real, Text, Mixed };

    struct Cell {
        QStringView text;      // where the row holds it; the rows do not change while sorting
        uint64_t value = 0;    // the whole number, the double's bits, the ten-thousandths, or a text's head
        Kind kind = Kind::Empty;
        bool exactHead = false;
    };

    // The head of a text: the first units past the `shared` beginning every
    // text of the column has, when they are plain (below U+00C0, where text order
    // is the order of the case-folded units), packed ten bits each so that
    // comparing two heads as numbers orders them as the texts; an end of
    // text packs as 0, below any unit. Two texts whose heads differ are
    // ordered by them, without reading the texts, which lie all over the
    // rows' memory.
    static constexpr int kHeadUnits = 6;
    static constexpr int kUnitBits = 10;

    void makeHeads(qsizetype shared)
    {
        for (Cell &c : m_cells) {
            if (c.kind != Kind::String) continue;
            uint64_t head = 0;
            bool exact = true;
            for (qsizetype k = shared; k < shared + kHeadUnits; ++k) {
                uint64_t unit = 0;
                if (k < c.text.size()) {
                    const char16_t u = c.text[k].unicode();
                    const char16_t f = u < 0x80 ? (u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : com::foldedUnit(u);
                    // What folds past the ten bits does not fit; no unit
                    // below U+00C0 does.
                    if (u >= 0xC0 || f >= (1u << kUnitBits) - 1) {
                        exact = false;
                        break;
                    }
                    unit = uint64_t(f) + 1;
                }
                head = (head << kUnitBits) | unit;
            }
            c.value = head;
            c.exactHead = exact;
        }
    }

    int ascending(uint32_t a, uint32_t b) const
    {
        if (m_form == Form::Mixed) return compareForSort(m_rows[a]->values, m_rows[b]->values, int(m_field));
        const Cell &x = m_cells[a], &y = m_cells[b];
        const bool nx = isNullish(x.kind), ny = isNullish(y.kind);
        if (nx || ny) return nx == ny ? 0 : (nx ? -1 : 1);
        switch (m_form) {
        case Form::Whole: case Form::Currency: return threeWay(int64_t(x.value), int64_t(y.value));
        case Form::Real: return threeWay(std::bit_cast<double>(x.value), std::bit_cast<double>(y.value));
        case Form::Text:
            if (x.exactHead && y.exactHead && x.value != y.value) return x.value < y.value ? -1 : 1;
            return com::compareText(x.text, y.text, com::CompareMethod::Text);
        case Form::Mixed: break;
        }
        return 0;
    }

    const std::vector<RowPtr> &m_rows;
    size_t m_field;
    bool m_desc;
    Form m_form = Form::Whole;
    std::vector<Cell> m_cells;
};

} // namespace

void sortRows(std::vector<RowPtr> &rows, const std::vector<SortKey> &keys)
{
    if (keys.empty() || rows.size() < 2) return;
    std::vector<Column> columns;
    columns.reserve(keys.size());
    for (const SortKey &k : keys) columns.emplace_back(rows, k);
    std::vector<uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        for (const Column &c : columns) {
            if (const int r = c.compare(a, b)) return r < 0;
        }
        return false;
    });
    std::vector<RowPtr> sorted;
    sorted.reserve(rows.size());
    for (uint32_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace ado::detail
