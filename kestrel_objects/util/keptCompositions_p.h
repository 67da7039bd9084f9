#pragma once

// Compositions kept for the next request alike (field lists, the command
// that reads a row again by key): whether one may be kept at all, and the
// small store of the last ones met.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class clsTable;

namespace kestrel {

/// Nobody hears the table's compositions: neither the trace, nor the debug
/// questions, nor the OnBuildSQLCommand handlers of its database.
bool compositionsUnheard(const clsTable &table);

/// The last `Capacity` entries met; a new one takes the place of the one
/// met longest ago.
template <class Entry, std::size_t Capacity> class KeptStore {
public:
    /// The first entry `match` accepts, now the one met last; null if none.
    template <class Match> Entry *find(Match &&match)
    {
        for (Slot &slot : m_slots) {
            if (!match(slot.entry)) continue;
            slot.used = ++m_clock;
            return &slot.entry;
        }
        return nullptr;
    }

    void keep(Entry entry)
    {
        Slot made{std::move(entry), ++m_clock};
        if (m_slots.size() < Capacity) {
            m_slots.push_back(std::move(made));
            return;
        }
        *std::min_element(m_slots.begin(), m_slots.end(),
                          [](const Slot &a, const Slot &b) { return a.used < b.used; }) = std::move(made);
    }

private:
    struct Slot {
        Entry entry;
        uint64_t used = 0;
    };
    std::vector<Slot> m_slots;
    uint64_t m_clock = 0;
};

} // namespace kestrel
