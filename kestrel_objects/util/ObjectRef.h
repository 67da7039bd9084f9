#pragma once

// How the library names an object in its error descriptions and trace lines:
// by its run-time class name, as applications see the library's classes.

#include "com/Dispatch.h"
#include "com/Variant.h"

#include <QString>

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace kestrel {

/// The class name of a C++ type without namespaces or template arguments.
QString classNameOfType(const std::type_info &type);

/// The run-time class name of an object: the scriptable name of a
/// dispatchable object, else the name of its dynamic C++ type.
template <class T>
QString classNameOf(const T &obj)
{
    if constexpr (std::is_base_of_v<com::IDispatchable, T>) return obj.typeName();
    else return classNameOfType(typeid(obj));
}

/// An object reference or Nothing, with the object's class name and identity.
class ObjectRef {
public:
    ObjectRef(std::nullptr_t) noexcept {}
    template <class T>
        requires std::is_class_v<T>
    ObjectRef(const T *obj)
    {
        if (!obj) return;
        m_className = classNameOf(*obj);
        m_identity = reinterpret_cast<quintptr>(dynamicAddress(obj));
    }
    template <class T>
    ObjectRef(const std::shared_ptr<T> &obj) : ObjectRef(obj.get()) {}
    /// An object held by a Variant; any other value counts as Nothing.
    explicit ObjectRef(const com::Variant &v);

    bool isNothing() const noexcept { return m_identity == 0; }
    /// The run-time class name; empty for Nothing.
    const QString &className() const noexcept { return m_className; }
    /// The object's address, which identifies it for as long as it lives; 0 for Nothing.
    quintptr identity() const noexcept { return m_identity; }

private:
    template <class T>
    static const void *dynamicAddress(const T *obj)
    {
        // The same object reached through different bases keeps one identity.
        if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void *>(obj);
        else return obj;
    }

    QString m_className;
    quintptr m_identity = 0;
};

/// The source of an error as the library writes it between brackets: an
/// object's class name, "Nothing" for a null reference, or a text naming the
/// raising operation.
class ErrorSource {
public:
    ErrorSource(std::nullptr_t) : m_name(QStringLiteral("Nothing")) {}
    ErrorSource(const QString &text) : m_name(text) {}
    ErrorSource(const char *text) : m_name(QString::fromUtf8(text)) {}
    template <class T>
        requires std::is_class_v<T>
    ErrorSource(const T *obj) : ErrorSource(ObjectRef(obj)) {}
    template <class T>
    ErrorSource(const std::shared_ptr<T> &obj) : ErrorSource(ObjectRef(obj.get())) {}
    ErrorSource(const ObjectRef &obj)
        : m_name(obj.isNothing() ? QStringLiteral("Nothing") : obj.className()) {}
    /// An object's class name, "Nothing", or the value as text (empty when it
    /// has none).
    ErrorSource(const com::Variant &v);

    const QString &name() const noexcept { return m_name; }

private:
    QString m_name;
};

} // namespace kestrel
