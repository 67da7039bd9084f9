#include "util/ObjectRef.h"

#include "com/ComError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace kestrel {

namespace {

QString demangledClassName(const std::type_info &type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // Identifiers are UTF-8 in the compiler's names (a class may be named "Attività").
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
    // "ns::Outer<int>::clsTable" names the class clsTable.
    qsizetype depth = 0;
    QString plain;
    for (QChar c : name) {
        if (c == QLatin1Char('<')) ++depth;
        else if (c == QLatin1Char('>')) --depth;
        else if (depth == 0) plain += c;
    }
    const qsizetype sep = plain.lastIndexOf(QLatin1String("::"));
    return sep < 0 ? plain : plain.mid(sep + 2);
}

} // namespace

QString classNameOfType(const std::type_info &type)
{
    // Asked for every class a definition declares, at every start: each
    // type's name is taken apart once.
    static std::mutex guard;
    static std::unordered_map<std::type_index, QString> names;
    const std::lock_guard<std::mutex> lock(guard);
    auto found = names.find(type);
    if (found == names.end()) found = names.emplace(type, demangledClassName(type)).first;
    return found->second;
}

ObjectRef::ObjectRef(const com::Variant &v)
{
    if (!v.isObject() || v.isNothing()) return;
    const com::DispatchPtr &obj = v.rawObject();
    m_className = obj->typeName();
    m_identity = reinterpret_cast<quintptr>(dynamic_cast<const void *>(obj.get()));
}

ErrorSource::ErrorSource(const com::Variant &v)
{
    if (v.isObject()) {
        m_name = v.isNothing() ? QStringLiteral("Nothing") : v.rawObject()->typeName();
        return;
    }
    try {
        m_name = v.toString();
    } catch (const com::ComError &) {
        // A value without a text form (an array) leaves the brackets empty.
        m_name.clear();
    }
}

} // namespace kestrel
