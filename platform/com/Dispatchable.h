#pragma once

// Declaring an object's scriptable members once, in one table:
//
//     class Counter : public com::Dispatchable<Counter> {
//     public:
//         static const com::DispatchTable<Counter> &dispatchTable()
//         {
//             static const auto t = com::DispatchTable<Counter>("Counter")
//                 .property("Value", &Counter::value, &Counter::setValue)
//                 .method("Add", &Counter::add)
//                 .defaultMember("Value");
//             return t;
//         }
//         int32_t value() const;
//         void setValue(int32_t v);
//         int32_t add(int32_t n, std::optional<int32_t> times);
//     };
//
// Arguments are converted to the parameter types with the language's rules
// and errors. A `Variant &` parameter is passed by reference; `std::optional`
// parameters may be omitted; a trailing `std::span<Variant>` takes the rest.

#include "Dispatch.h"

#include <QHash>

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace com {

namespace detail {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class P> struct Arg {
    using Plain = std::remove_cvref_t<P>;
    static constexpr bool isRest = std::is_same_v<Plain, std::span<Variant>>;
    static constexpr bool omittable = IsOptional<Plain>::value || std::is_same_v<Plain, Variant> || isRest;
};

template <class T> T convertArg(Variant &v);

template <class T>
T convertValue(Variant &v)
{
    if constexpr (std::is_same_v<T, Variant>) return v;
    else if constexpr (std::is_same_v<T, QString>) return v.toString();
    else if constexpr (std::is_same_v<T, bool>) return v.toBool();
    else if constexpr (std::is_same_v<T, uint8_t>) return v.toByte();
    else if constexpr (std::is_same_v<T, int16_t>) return v.toInteger();
    else if constexpr (std::is_same_v<T, int32_t>) return v.toLong();
    else if constexpr (std::is_same_v<T, float>) return v.toSingle();
    else if constexpr (std::is_same_v<T, double>) return v.toDouble();
    else if constexpr (std::is_same_v<T, Currency>) return v.toCurrency();
    else if constexpr (std::is_same_v<T, Date>) return v.toDate();
    else if constexpr (std::is_same_v<T, DispatchPtr>) return v.toObject();
    else if constexpr (IsSharedPtr<T>::value) {
        DispatchPtr o = v.toObject();
        if (!o) return T();
        auto p = std::dynamic_pointer_cast<typename T::element_type>(o);
        if (!p) raiseError(vbErrTypeMismatch);
        return p;
    } else if constexpr (IsOptional<T>::value) {
        if (v.isMissing()) return std::nullopt;
        return convertValue<typename T::value_type>(v);
    } else {
        static_assert(sizeof(T) == 0, "unsupported parameter type");
    }
}

template <class R>
Variant toResult(R &&r)
{
    using Plain = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<Plain, Variant>) return std::forward<R>(r);
    else if constexpr (std::is_same_v<Plain, int>) return Variant(int32_t(r));
    else if constexpr (IsSharedPtr<Plain>::value) return Variant(DispatchPtr(r));
    else return Variant(std::forward<R>(r));
}

// The type number that type information gives a parameter or result of C++
// type T.
template <class T>
constexpr uint16_t varTypeOf()
{
    using Plain = std::remove_cvref_t<T>;
    if constexpr (std::is_void_v<Plain>) return kVarTypeVoid;
    else if constexpr (IsOptional<Plain>::value) return varTypeOf<typename Plain::value_type>();
    else if constexpr (std::is_same_v<Plain, std::span<Variant>>) return uint16_t(vbArray | vbVariant);
    else if constexpr (std::is_same_v<Plain, QString>) return vbString;
    else if constexpr (std::is_same_v<Plain, bool>) return vbBoolean;
    else if constexpr (std::is_same_v<Plain, uint8_t>) return vbByte;
    else if constexpr (std::is_same_v<Plain, int16_t>) return vbInteger;
    else if constexpr (std::is_same_v<Plain, int32_t> || std::is_same_v<Plain, int>) return vbLong;
    else if constexpr (std::is_same_v<Plain, float>) return vbSingle;
    else if constexpr (std::is_same_v<Plain, double>) return vbDouble;
    else if constexpr (std::is_same_v<Plain, Currency>) return vbCurrency;
    else if constexpr (std::is_same_v<Plain, Date>) return vbDate;
    else if constexpr (std::is_same_v<Plain, DispatchPtr> || IsSharedPtr<Plain>::value) return vbObject;
    else return vbVariant;
}

// A Variant parameter may be omitted (it arrives Missing); a `Variant &` one
// is the caller's variable.
template <class P>
ParamInfo paramInfoOf()
{
    return ParamInfo{QString(), varTypeOf<P>(), Arg<P>::omittable, std::is_same_v<P, Variant &>};
}

template <class... A>
constexpr bool lastIsRest()
{
    if constexpr (sizeof...(A) == 0) return false;
    else return Arg<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>::isRest;
}

// Calls `fn` on `self` with the arguments converted; by-reference parameters
// bind to the caller's slots.
template <class Self, class R, class... A, class Fn>
Variant callWith(Self &self, Fn fn, std::span<Variant> args)
{
    constexpr size_t n = sizeof...(A);
    constexpr bool hasRest = lastIsRest<A...>();
    if (!hasRest && args.size() > n) raiseError(vbErrWrongArgs);
    Variant missing[n > 0 ? n : 1];
    for (auto &m : missing) m = Variant::missing();
    auto slot = [&](size_t i) -> Variant & { return i < args.size() ? args[i] : missing[i]; };
    auto one = [&]<size_t I>(std::integral_constant<size_t, I>) -> decltype(auto) {
        using P = std::tuple_element_t<I, std::tuple<A...>>;
        using Plain = std::remove_cvref_t<P>;
        if constexpr (Arg<P>::isRest) {
            return args.size() > I ? args.subspan(I) : std::span<Variant>();
        } else if constexpr (std::is_same_v<P, Variant &>) {
            return static_cast<Variant &>(slot(I));
        } else {
            Variant &v = slot(I);
            if (v.isMissing() && !Arg<P>::omittable) raiseError(vbErrArgNotOptional);
            return convertValue<Plain>(v);
        }
    };
    return [&]<size_t... I>(std::index_sequence<I...>) -> Variant {
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(one(std::integral_constant<size_t, I>{})...);
            return Variant();
        } else {
            return toResult((self.*fn)(one(std::integral_constant<size_t, I>{})...));
        }
    }(std::make_index_sequence<n>{});
}

} // namespace detail

/// The member table of class T: names, ids and the code behind each kind.
template <class T>
class DispatchTable {
public:
    using Handler = std::function<Variant(T &, std::span<Variant>)>;
    using RawHandler = std::function<Variant(T &, DispKind, std::span<Variant>)>;

    explicit DispatchTable(QString typeName) : m_typeName(std::move(typeName)) {}

    const QString &typeName() const { return m_typeName; }

    /// A method: a member function of T, const or not.
    template <class F>
    DispatchTable &&method(const QString &name, F fn) &&
    {
        Call call = callOf(fn);
        Entry &e = entry(name);
        e.take(DispKind::Method, std::move(call.handler));
        e.info.maxArgs = call.maxArgs;
        e.info.returnType = call.returnType;
        e.info.params = std::move(call.params);
        return std::move(*this);
    }
    /// A read-only property (getter may take index arguments).
    template <class G>
    DispatchTable &&property(const QString &name, G getter) &&
    {
        Call call = callOf(getter);
        Entry &e = entry(name);
        e.take(DispKind::Get, std::move(call.handler));
        if (!e.answers(DispKind::Method)) {
            e.info.returnType = call.returnType;
            e.info.params = std::move(call.params);
        }
        return std::move(*this);
    }
    /// A read/write property; the setter receives the index arguments, then the value.
    template <class G, class S>
    DispatchTable &&property(const QString &name, G getter, S setter) &&
    {
        auto &&self = std::move(*this).property(name, getter);
        self.entry(name).take(DispKind::Let, callOf(setter).handler);
        return std::move(self);
    }
    /// An object property assigned with Set.
    template <class G, class S>
    DispatchTable &&objectProperty(const QString &name, G getter, S setter) &&
    {
        auto &&self = std::move(*this).property(name, getter);
        self.entry(name).take(DispKind::Set, callOf(setter).handler);
        return std::move(self);
    }
    /// A member with full control over its kinds and arguments; it takes
    /// the kinds it names over what the table said of them before.
    DispatchTable &&raw(const QString &name, uint8_t kinds, RawHandler fn) &&
    {
        auto &e = entry(name);
        for (DispKind k : {DispKind::Method, DispKind::Get, DispKind::Let, DispKind::Set}) {
            if (kinds & uint8_t(k)) {
                e.handler(k) = nullptr;
            } else if (e.rawKinds & uint8_t(k)) {
                // A kind an earlier raw handler of the name serves keeps it.
                e.handler(k) = [old = e.raw, k](T &o, std::span<Variant> a) { return old(o, k, a); };
            }
        }
        e.raw = std::move(fn);
        e.rawKinds = kinds;
        return std::move(*this);
    }
    /// The description type information gives a member declared before.
    DispatchTable &&helpString(const QString &name, const QString &text) &&
    {
        entry(name).info.helpString = text;
        return std::move(*this);
    }
    /// The member reached by id 0 (obj(...) and a value wanted from an object).
    DispatchTable &&defaultMember(const QString &name) &&
    {
        m_defaultIndex = indexOf(name);
        return std::move(*this);
    }
    /// For Each support.
    DispatchTable &&enumerator(std::function<std::unique_ptr<IEnumVariant>(T &)> fn) &&
    {
        m_enum = std::move(fn);
        return std::move(*this);
    }

    DispId idOfName(const QString &name) const
    {
        auto it = m_byName.constFind(name.toLower());
        return it == m_byName.constEnd() ? kDispIdUnknown : DispId(*it + 1);
    }

    Variant invoke(T &self, DispId id, DispKind kind, std::span<Variant> args) const
    {
        int index = id == kDispIdDefault ? m_defaultIndex : int(id) - 1;
        if (index < 0 || index >= int(m_entries.size())) raiseError(vbErrNoSuchMember);
        const Entry &e = m_entries[size_t(index)];
        // A kind the member lacks is served by its neighbour: a call by the
        // property read and the reverse, Let by Set and the reverse.
        DispKind other = DispKind::Get;
        switch (kind) {
        case DispKind::Method: other = DispKind::Get; break;
        case DispKind::Get: other = DispKind::Method; break;
        case DispKind::Let: other = DispKind::Set; break;
        case DispKind::Set: other = DispKind::Let; break;
        }
        const DispKind served = e.answers(kind) ? kind : other;
        if (!e.answers(served)) {
            // Reading a member that only takes assignments, or the reverse.
            raiseError(kind == DispKind::Let || kind == DispKind::Set ? vbErrWrongArgs : vbErrNoSuchMember);
        }
        if (e.rawKinds & uint8_t(served)) return e.raw(self, served, args);
        return e.handler(served)(self, args);
    }

    std::vector<MemberInfo> members() const
    {
        std::vector<MemberInfo> out;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            MemberInfo info = m_entries[i].info;
            info.id = DispId(i + 1);
            const Entry &e = m_entries[i];
            info.kinds = 0;
            for (DispKind k : {DispKind::Method, DispKind::Get, DispKind::Let, DispKind::Set}) {
                if (e.answers(k)) info.kinds |= uint8_t(k);
            }
            out.push_back(info);
        }
        return out;
    }

    std::unique_ptr<IEnumVariant> newEnum(T &self) const
    {
        if (!m_enum) raiseError(vbErrNoSuchMember);
        return m_enum(self);
    }

private:
    // Each kind is answered by its own handler or by the raw one, called
    // straight with the kind it serves.
    struct Entry {
        MemberInfo info;
        Handler method, get, let, set;
        RawHandler raw;
        uint8_t rawKinds = 0;

        Handler &handler(DispKind k)
        {
            switch (k) {
            case DispKind::Method: return method;
            case DispKind::Get: return get;
            case DispKind::Let: return let;
            case DispKind::Set: break;
            }
            return set;
        }
        const Handler &handler(DispKind k) const { return const_cast<Entry *>(this)->handler(k); }
        bool answers(DispKind k) const { return (rawKinds & uint8_t(k)) || handler(k); }
        void take(DispKind k, Handler h)
        {
            handler(k) = std::move(h);
            rawKinds &= uint8_t(~uint8_t(k));
        }
    };

    template <class... A>
    static constexpr int maxArgs()
    {
        if constexpr (detail::lastIsRest<A...>()) return -1;
        else return int(sizeof...(A));
    }

    /// A member function of T as a call takes it: the handler that calls it
    /// with the call's arguments, and the most arguments it takes (-1: any).
    /// Its result's and parameters' types as type information tells them.
    struct Call {
        Handler handler;
        int maxArgs;
        uint16_t returnType;
        std::vector<ParamInfo> params;
    };
    template <class R, class... A>
    static Call callOf(R (T::*fn)(A...))
    {
        return {[fn](T &self, std::span<Variant> args) { return detail::callWith<T, R, A...>(self, fn, args); },
                maxArgs<A...>(), detail::varTypeOf<R>(), {detail::paramInfoOf<A>()...}};
    }
    template <class R, class... A>
    static Call callOf(R (T::*fn)(A...) const)
    {
        return {[fn](T &self, std::span<Variant> args) { return detail::callWith<const T, R, A...>(self, fn, args); },
                maxArgs<A...>(), detail::varTypeOf<R>(), {detail::paramInfoOf<A>()...}};
    }

    int indexOf(const QString &name)
    {
        auto key = name.toLower();
        auto it = m_byName.constFind(key);
        if (it != m_byName.constEnd()) return *it;
        Entry added;
        added.info.name = name;
        m_entries.push_back(std::move(added));
        m_byName.insert(key, int(m_entries.size() - 1));
        return int(m_entries.size() - 1);
    }
    Entry &entry(const QString &name) { return m_entries[size_t(indexOf(name))]; }

    QString m_typeName;
    std::vector<Entry> m_entries;
    QHash<QString, int> m_byName;
    int m_defaultIndex = -1;
    std::function<std::unique_ptr<IEnumVariant>(T &)> m_enum;
};

/// Base of a class whose members are declared by a static dispatchTable().
template <class T>
class Dispatchable : public IDispatchable {
public:
    QString typeName() const override { return T::dispatchTable().typeName(); }
    DispId idOfName(const QString &name) const override { return T::dispatchTable().idOfName(name); }
    Variant invoke(DispId id, DispKind kind, std::span<Variant> args) override
    {
        return T::dispatchTable().invoke(static_cast<T &>(*this), id, kind, args);
    }
    std::vector<MemberInfo> members() const override { return T::dispatchTable().members(); }
    std::unique_ptr<IEnumVariant> newEnum() override
    {
        return T::dispatchTable().newEnum(static_cast<T &>(*this));
    }
};

/// For Each over a snapshot of values.
class VectorEnum final : public IEnumVariant {
public:
    explicit VectorEnum(std::vector<Variant> values) : m_values(std::move(values)) {}
    bool next(Variant &out) override
    {
        if (m_pos >= m_values.size()) return false;
        out = m_values[m_pos++];
        return true;
    }

private:
    std::vector<Variant> m_values;
    size_t m_pos = 0;
};

} // namespace com
