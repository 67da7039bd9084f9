#pragma once

// Private to the data source's files: what the data source knows of its
// columns' values while it reads and writes them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace datasource {

/// The state of the column values of a data source: a status word per
/// column of the table (bits 1 and 2: a change of the value under way, by
/// the data source's own write and as the recordset tells of it; 4: the
/// value changed since the row was read or last written), and the hearing generations
/// (util/lib/hearing.h) at which nobody heard of a column's change, alone or
/// together with whatever else stops a quiet write (0 while not found so).
class ColumnValues {
public:
    // ---- the status words
    /// One word per column, all clear.
    void resetStatus(size_t columns) { m_status.assign(columns, 0); }
    /// The word of a column number; 0 outside 1 .. the table's count.
    int16_t status(int number) const { return within(number) ? m_status[size_t(number - 1)] : int16_t(0); }
    /// Sets (or clears) bits of a column's word: the new word, 0 outside the
    /// table's columns. Ending a write marks the column changed, whether the
    /// write succeeded or not.
    int16_t applyStatus(int number, int32_t bits, bool clear)
    {
        if (!within(number)) return 0;
        int16_t &word = m_status[size_t(number - 1)];
        if (clear) {
            if ((word & 3) && (bits & 3)) word = int16_t(word | 4);
            word = int16_t(word & ~bits);
        } else {
            word = int16_t(word | bits);
        }
        return word;
    }
    void assignStatus(int number, int16_t word)
    {
        if (within(number)) m_status[size_t(number - 1)] = word;
    }
    /// A write without the whole road: changing while written, then
    /// changed; a write made ends the change notification too.
    void noteQuietWrite(int number, bool made)
    {
        if (!within(number)) return;
        int16_t &word = m_status[size_t(number - 1)];
        word = int16_t((word | 4) & ~(made ? 3 : 1));
    }
    /// No value counts as changed any longer.
    void forgetChanges()
    {
        for (int16_t &word : m_status) word = int16_t(word & ~int16_t(4));
    }

    // ---- what hears of a change
    /// The generation at which nobody heard of a column's change and the
    /// data source could take one, as far as its events, the trace, its
    /// connection and a resync tell (the table class's columns are asked
    /// of it at each change).
    uint64_t quietWritesAt() const { return m_quietWritesAt; }
    void setQuietWritesAt(uint64_t generation) { m_quietWritesAt = generation; }
    /// The same for whether nobody hears of a column's change alone.
    uint64_t unheardAt() const { return m_unheardAt; }
    void setUnheardAt(uint64_t generation) { m_unheardAt = generation; }

    // What the other roads make of the column values.

    /// The hearing generations at which nobody heard of a column's change,
    /// alone or together with what else stops a quiet write, but perhaps
    /// the table class: whether one may hear some columns is kept with them.
    void noteUnheardAt(uint64_t generation, bool classMayHear)
    {
        setUnheardAt(generation);
        m_classMayHear = classMayHear;
    }
    void noteQuietWritesAt(uint64_t generation, bool classMayHear)
    {
        setQuietWritesAt(generation);
        m_classMayHear = classMayHear;
    }
    /// Whether, at the generation kept, a table class heard some columns'
    /// changes (asked of it for each column).
    bool classMayHear() const { return m_classMayHear; }

private:
    bool within(int number) const { return number >= 1 && size_t(number) <= m_status.size(); }

    std::vector<int16_t> m_status;
    uint64_t m_quietWritesAt = 0, m_unheardAt = 0;
    bool m_classMayHear = false;
};

} // namespace datasource
