/*
 * Holds named settings that callers can read, and in part write, by name or index. A setting
 * either stores its value itself or passes each read and write to functions given when it was
 * added, so a computed one is never out of date. The collection shares ownership of its entries
 * with whoever asked for one. Two dispatch tables at the end offer the same members to late-bound
 * callers.
 */
#include "Recordset.h"

#include "connection_p.h"
#include "dispatch_p.h"

#include "com/ComError.h"

namespace ado {

using com::Variant;

// Works in one of two ways. With a getter, `stored` and `readOnly` are not used for the value, and
// an empty setter makes it read-only; without one, `stored` is the value and `readOnly` guards it.
class Property::Impl {
public:
    QString name;
    Variant stored;
    bool readOnly = false;
    std::function<Variant()> getter;
    std::function<void(const Variant &)> setter;
};

Property::Property(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Property::~Property() = default;

QString Property::Name() const { return d->name; }

Variant Property::Value() const { return d->getter ? d->getter() : d->stored; }

void Property::setValue(const Variant &v)
{
    // The getter decides the path: a write to a computed property must reach its setter, because a
    // value put into `stored` would never be read back.
    if (d->getter) {
        if (!d->setter)
            detail::raiseAdo(AdoErrors::kFeatureNotAvailable, QStringLiteral("ADODB.Property"),
                             QStringLiteral("the property \"%1\" is read-only").arg(d->name));
        d->setter(v);
        return;
    }
    if (d->readOnly)
        detail::raiseAdo(AdoErrors::kFeatureNotAvailable, QStringLiteral("ADODB.Property"),
                         QStringLiteral("the property \"%1\" is read-only").arg(d->name));
    d->stored = v;
}

// The type follows the current value, so asking for it runs the getter of a computed property.
int Property::Type() const { return Value().varType(); }
// Uses the same two read-only conditions as setValue, so the flags agree with whether a write is
// refused.
int Property::Attributes() const { return (d->readOnly || (d->getter && !d->setter)) ? 512 : 1536; }

Properties::Properties() = default;
Properties::~Properties() = default;

int Properties::Count() const { return int(m_items.size()); }

PropertyPtr Properties::find(const QString &name) const { return detail::findByName(m_items, name); }

PropertyPtr Properties::Item(const Variant &index) const
{
    return detail::itemByIndex(m_items, index, QStringLiteral("ADODB.Properties"));
}

// Appends without looking for an entry of the same name.
PropertyPtr Properties::add(const QString &name, const Variant &value, bool readOnly)
{
    auto impl = std::make_unique<Property::Impl>();
    impl->name = name;
    impl->stored = value;
    impl->readOnly = readOnly;
    m_items.push_back(std::make_shared<Property>(std::move(impl)));
    return m_items.back();
}

// An empty setter is allowed and makes the property read-only.
PropertyPtr Properties::add(const QString &name, std::function<Variant()> getter, std::function<void(const Variant &)> setter)
{
    auto impl = std::make_unique<Property::Impl>();
    impl->name = name;
    impl->getter = std::move(getter);
    impl->setter = std::move(setter);
    m_items.push_back(std::make_shared<Property>(std::move(impl)));
    return m_items.back();
}

// ------------------------------------------------------------------ late binding

namespace {

const com::DispatchTable<Property> &propertyTable()
{
    // Built on the first call and shared by all objects afterwards.
    static const auto t = com::DispatchTable<Property>(QStringLiteral("Property"))
                              .property(QStringLiteral("Value"), &Property::Value, &Property::setValue)
                              .property(QStringLiteral("Name"), &Property::Name)
                              .property(QStringLiteral("Type"), &Property::Type)
                              .property(QStringLiteral("Attributes"), &Property::Attributes)
                              .defaultMember(QStringLiteral("Value"));
    return t;
}

const com::DispatchTable<Properties> &propertiesTable()
{
    static const auto t = com::DispatchTable<Properties>(QStringLiteral("Properties"))
                              .property(QStringLiteral("Count"), &Properties::Count)
                              .raw(QStringLiteral("Item"), detail::kGet | detail::kMethod,
                                   [](Properties &self, com::DispKind, std::span<Variant> args) {
                                       // Item needs its index; the check comes before args[0] is
                                       // touched.
                                       if (args.empty()) com::raiseError(com::vbErrArgNotOptional);
                                       return Variant(self.Item(args[0]));
                                   })
                              .method(QStringLiteral("Refresh"), &Properties::Refresh)
                              .defaultMember(QStringLiteral("Item"));
    return t;
}

} // namespace

ADO_LATE_BOUND(Property, propertyTable)
ADO_LATE_BOUND(Properties, propertiesTable)

std::unique_ptr<com::IEnumVariant> Properties::newEnum() { return detail::enumOf(m_items); }

} // namespace ado
