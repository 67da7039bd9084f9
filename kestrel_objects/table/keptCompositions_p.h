#pragma once

// Compositions kept for the next request alike (field lists, the command
// that reads a row again by key): the small store of the last ones met.
// Whether one may be kept at all is the table's to say
// (clsTableLibrary::CompositionsUnheard).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel {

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
