#pragma once

// Private to platform/ado: what the late-binding tables of the data access
// objects have in common.

#include "com/Dispatchable.h"

#include <memory>
#include <span>
#include <vector>

namespace ado::detail {

constexpr uint8_t kGet = uint8_t(com::DispKind::Get);
constexpr uint8_t kMethod = uint8_t(com::DispKind::Method);
constexpr uint8_t kLet = uint8_t(com::DispKind::Let);
constexpr uint8_t kSet = uint8_t(com::DispKind::Set);

/// The i-th argument, or `fallback` when omitted.
inline com::Variant arg(std::span<com::Variant> a, size_t i, const com::Variant &fallback = com::Variant::missing())
{
    return i < a.size() && !a[i].isMissing() ? a[i] : fallback;
}

/// A collection's Count, Item (its default member, by name or ordinal),
/// Delete and Refresh.
template <class Coll>
com::DispatchTable<Coll> collectionTable(const QString &name)
{
    return com::DispatchTable<Coll>(name)
        .property(QStringLiteral("Count"), &Coll::Count)
        .raw(QStringLiteral("Item"), kGet | kMethod,
             [](Coll &c, com::DispKind, std::span<com::Variant> a) {
                 if (a.empty()) com::raiseError(com::vbErrArgNotOptional);
                 return com::Variant(c.Item(a[0]));
             })
        .method(QStringLiteral("Delete"), &Coll::Delete)
        .method(QStringLiteral("Refresh"), &Coll::Refresh)
        .defaultMember(QStringLiteral("Item"));
}

/// For Each over a collection of objects.
template <class Ptr>
std::unique_ptr<com::IEnumVariant> enumOf(const std::vector<Ptr> &items)
{
    return std::make_unique<com::VectorEnum>(std::vector<com::Variant>(items.begin(), items.end()));
}

} // namespace ado::detail

/// The IDispatchable members of `Class`, answered by the table `table()` returns.
#define ADO_LATE_BOUND(Class, table)                                                                                   \
    QString Class::typeName() const { return table().typeName(); }                                                    \
    com::DispId Class::idOfName(const QString &name) const { return table().idOfName(name); }                         \
    com::Variant Class::invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args)                      \
    {                                                                                                                  \
        return table().invoke(*this, id, kind, args);                                                                  \
    }
