#pragma once

// A collection as the export script reaches it: items by key (any letter
// case) or by 1-based position, their count, and For Each over them.
//
//     auto files = std::make_shared<KeyedItems>(u"objOutFile"_s);
//     files->add(u"righe"_s, com::Variant(stream));
//     engine.addObject(u"objOutFile"_s, files);   // objOutFile("righe").WriteLine "..."

#include "com/Dispatchable.h"
#include "com/Variant.h"

#include <QString>

#include <vector>

namespace quorvik::migration {

class KeyedItems final : public com::Dispatchable<KeyedItems> {
public:
    static const com::DispatchTable<KeyedItems> &dispatchTable();

    /// False, nothing added, when the key is there already: the first
    /// item of a key stays the one reached by it.
    bool add(const QString &key, com::Variant item);
    int32_t Count() const { return int32_t(m_items.size()); }
    /// By key or by position; neither raises 5 (Invalid procedure call).
    com::Variant Item(const com::Variant &keyOrIndex) const;
    /// The first item; Nothing for none.
    com::Variant first() const;
    const std::vector<com::Variant> &items() const { return m_items; }

private:
    std::vector<QString> m_keys;
    std::vector<com::Variant> m_items;
};

} // namespace quorvik::migration
