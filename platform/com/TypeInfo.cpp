/*
 * Builds type descriptions from live objects instead of library files, and calls members on
 * request. What an object says of itself goes through interfaceOf, memberOf and parameterOf into
 * plain structs, which fromObjects gathers into a library and Entries flattens into list texts.
 * Module libraries come from a process-wide map of factories, so a module must register before
 * TypeLibInfoFromFile can find it. InvokeHook uses none of these descriptions and goes straight to
 * the object.
 */
#include "com/TypeInfo.h"

#include "com/ComError.h"

#include <QFileInfo>

#include <functional>
#include <map>
#include <QUuid>

namespace com::tli {

namespace {

// The namespace of the identifiers derived from names: a fixed value of our
// own, so that a name gives the same GUID in every run.
const QUuid kNameSpace(QStringLiteral("{5f0c3a6e-2b1d-4c8e-9a47-7d3e61b2c9f0}"));

ParameterInfo parameterOf(const ParamInfo &p)
{
    ParameterInfo out;
    out.Name = p.name;
    out.VarType = p.varType;
    out.Optional = p.optional;
    // A by-reference parameter counts as in and out, so an optional one gets 1 + 2 + 16 = 19 and a
    // required by-value one just 1.
    out.Flags = int16_t((p.byRef ? PARAMFLAG_FIN | PARAMFLAG_FOUT : PARAMFLAG_FIN) | (p.optional ? PARAMFLAG_FOPT : 0));
    return out;
}

MemberInfo memberOf(const com::MemberInfo &m)
{
    MemberInfo out;
    out.Name = m.name;
    out.MemberId = m.id;
    // The bits pass unchanged, which is right only while InvokeKinds and DispKind keep equal
    // values; a property with Get and Let shows as 2 + 4 = 6.
    out.InvokeKinds = int16_t(m.kinds);
    out.ReturnType = m.returnType;
    for (const ParamInfo &p : m.params) out.Parameters.push_back(parameterOf(p));
    out.HelpString = m.helpString;
    return out;
}

// An object's interface: its class's, named as the old classes named their
// default interfaces ("_" and the class name).
InterfaceInfoPtr interfaceOf(const DispatchPtr &object)
{
    const QString name = QLatin1Char('_') + object->typeName();
    auto itf = std::make_shared<InterfaceInfo>();
    itf->Name = name;
    itf->Guid = guidOfName(QStringLiteral("interface"), name);
    for (const com::MemberInfo &m : object->members()) itf->Members.push_back(memberOf(m));
    return itf;
}

DispatchPtr objectOf(const Variant &object)
{
    if (!object.isObject()) raiseError(vbErrTypeMismatch);
    if (!object.rawObject()) raiseError(vbErrObjectNotSet);
    return object.rawObject();
}

} // namespace

QString guidOfName(const QString &kind, const QString &name)
{
    // A version 5 UUID is a hash of the namespace and the text, so a change to the kind words, the
    // blank or kNameSpace changes the GUIDs. The kind keeps a class and a library of the same name
    // apart.
    return QUuid::createUuidV5(kNameSpace, kind + QLatin1Char(' ') + name).toString(QUuid::WithBraces).toUpper();
}

TypeLibInfoPtr TypeLibInfo::fromObjects(const QString &name, const std::vector<DispatchPtr> &objects)
{
    auto lib = std::make_shared<TypeLibInfo>();
    lib->Name = name;
    lib->Guid = guidOfName(QStringLiteral("library"), name);
    // Objects are not merged by class: two of the same class give two entries with the same GUID.
    for (const DispatchPtr &object : objects) {
        if (!object) raiseError(vbErrObjectNotSet);
        CoClassInfo cls;
        cls.Name = object->typeName();
        cls.Guid = guidOfName(QStringLiteral("class"), cls.Name);
        cls.Interfaces.push_back(interfaceOf(object));
        lib->CoClasses.push_back(std::move(cls));
    }
    return lib;
}

QStringList TypeLibInfo::Entries(const QString &prefix, bool withMembers) const
{
    QStringList out;
    for (const CoClassInfo &cls : CoClasses) {
        if (!cls.Name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        out << cls.Name;
        // The prefix is tested on the class name alone, so a matching class lists its members
        // whatever they start with.
        if (!withMembers || cls.Interfaces.empty() || !cls.Interfaces.front()) continue;
        for (const MemberInfo &m : cls.Interfaces.front()->Members) out << cls.Name + QLatin1Char('.') + m.Name;
    }
    return out;
}

namespace {
// Built on first use, so a module may register from a static initialiser, whatever order those run
// in.
std::map<QString, std::function<TypeLibInfoPtr()>> &moduleLibraries()
{
    static std::map<QString, std::function<TypeLibInfoPtr()>> libraries;
    return libraries;
}
QString moduleKey(const QString &path)
{
    // canonicalFilePath resolves links and relative parts but is empty for a file that does not
    // exist; a bare name then serves as its own key.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}
} // namespace

void registerModuleLibrary(const QString &modulePath, std::function<TypeLibInfoPtr()> make)
{
    moduleLibraries()[moduleKey(modulePath)] = std::move(make);
}

TypeLibInfoPtr TLIApplication::TypeLibInfoFromFile(const QString &path)
{
    // A library named by its bare file name (a control library the pages
    // name) is no file of this system's disk: the name alone finds it.
    const auto described = moduleLibraries().find(moduleKey(path));
    // The factory runs at each lookup; its result is not kept here.
    if (described != moduleLibraries().end()) return described->second();
    if (!QFileInfo::exists(path)) raiseError(vbErrFileNotFound);
    throw ComError(48, QStringLiteral("TLI"),
                   QStringLiteral("Su questo sistema i file di libreria non contengono informazioni sui tipi: "
                                  "le descrivono gli oggetti stessi"));
}

InterfaceInfoPtr TLIApplication::InterfaceInfoFromObject(const Variant &object)
{
    return interfaceOf(objectOf(object));
}

Variant TLIApplication::InvokeHook(const Variant &object, const Variant &nameOrId, int16_t invokeKind,
                                   std::span<Variant> args)
{
    const DispatchPtr o = objectOf(object);
    DispKind kind;
    // One kind is expected, not a mix of bits: 2 + 4 = 6 raises the invalid call.
    switch (invokeKind) {
    case INVOKE_FUNC: kind = DispKind::Method; break;
    case INVOKE_PROPERTYGET: kind = DispKind::Get; break;
    case INVOKE_PROPERTYPUT: kind = DispKind::Let; break;
    case INVOKE_PROPERTYPUTREF: kind = DispKind::Set; break;
    default: raiseError(vbErrInvalidCall);
    }
    // A text is taken as a name even if it holds digits, so "3" is not member number 3.
    if (nameOrId.isString()) return invoke(o, nameOrId.rawString(), kind, args);
    return o->invoke(DispId(nameOrId.toLong()), kind, args);
}

} // namespace com::tli
