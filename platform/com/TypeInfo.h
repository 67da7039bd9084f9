#pragma once

// Type information of the program's objects, in the shape of the old
// type-library information component: an object's interface with its
// members and their result and parameter types, a library of classes with
// their interfaces, and a call of a member by name or id.
//
//     com::tli::TLIApplication tli;
//     auto itf = tli.InterfaceInfoFromObject(com::Variant(obj));   // from obj->members()
//     for (const auto &m : itf->Members) list(m.Name);
//
// The objects describe themselves (IDispatchable::members); type libraries
// stored in files do not exist on this system, so TypeLibInfoFromFile
// raises 48 with a text that says so, except for a module of the program
// that describes its classes (registerModuleLibrary). A library is made of objects
// (TypeLibInfo::fromObjects). Identifiers (GUIDs) are derived from the class
// and interface names, so they stay the same from run to run.
//
// Errors: 91 for Nothing where an object is wanted, 13 for a value that is
// no object, 5 for an unknown call kind, and the called member's own.

#include "com/Dispatch.h"
#include "com/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace com::tli {

/// How a member is reached; the values of DispKind.
enum InvokeKinds : int16_t {
    INVOKE_UNKNOWN = 0,
    INVOKE_FUNC = 1,
    INVOKE_PROPERTYGET = 2,
    INVOKE_PROPERTYPUT = 4,
    INVOKE_PROPERTYPUTREF = 8,
};

/// A parameter's flags; the low four bits are its direction.
enum ParamFlags : int16_t {
    PARAMFLAG_NONE = 0,
    PARAMFLAG_FIN = 1,
    PARAMFLAG_FOUT = 2,
    PARAMFLAG_FLCID = 4,
    PARAMFLAG_FRETVAL = 8,
    PARAMFLAG_FOPT = 16,
    PARAMFLAG_FHASDEFAULT = 32,
};

struct ParameterInfo {
    QString Name;
    /// The type number (VbVarType, vbArray added for arrays).
    uint16_t VarType = vbVariant;
    int16_t Flags = PARAMFLAG_FIN;
    bool Optional = false;
    /// The default value, when Flags has PARAMFLAG_FHASDEFAULT.
    Variant Default;
};

struct MemberInfo {
    QString Name;
    DispId MemberId = kDispIdUnknown;
    /// The InvokeKinds bits the member answers.
    int16_t InvokeKinds = INVOKE_UNKNOWN;
    /// The result's type number; kVarTypeVoid for none.
    uint16_t ReturnType = vbVariant;
    std::vector<ParameterInfo> Parameters;
    /// The member's description; empty for none.
    QString HelpString;
};

class InterfaceInfo;
using InterfaceInfoPtr = std::shared_ptr<InterfaceInfo>;

class InterfaceInfo {
public:
    QString Name;
    /// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
    QString Guid;
    std::vector<MemberInfo> Members;
    /// The interfaces this one inherits.
    std::vector<InterfaceInfoPtr> ImpliedInterfaces;
};

struct CoClassInfo {
    QString Name;
    QString Guid;
    /// The default interface first.
    std::vector<InterfaceInfoPtr> Interfaces;
};

class TypeLibInfo;
using TypeLibInfoPtr = std::shared_ptr<TypeLibInfo>;

class TypeLibInfo {
public:
    QString Name;
    QString Guid;
    std::vector<CoClassInfo> CoClasses;

    /// A library of the classes of `objects`: each object's class with its
    /// interface (as InterfaceInfoFromObject gives it) as the default one.
    static TypeLibInfoPtr fromObjects(const QString &name, const std::vector<DispatchPtr> &objects);

    /// The entries a list shows for the library: the names of its classes
    /// that start with `prefix` (ignoring case; every class for an empty
    /// one), each followed, when `withMembers`, by its default interface's
    /// members as "Class.Member".
    QStringList Entries(const QString &prefix, bool withMembers) const;
};

/// The component's application object.
class TLIApplication {
public:
    /// The type library of a module that describes its classes; any other
    /// file has none on this system: raises 48 (a missing file 53).
    TypeLibInfoPtr TypeLibInfoFromFile(const QString &path);
    /// The interface of a live object ("_" and its class name), from the
    /// members it declares.
    InterfaceInfoPtr InterfaceInfoFromObject(const Variant &object);
    /// Calls the member named (a text) or numbered (a DispId) of `object`
    /// with `args` in source order, as `invokeKind` says.
    Variant InvokeHook(const Variant &object, const Variant &nameOrId, int16_t invokeKind, std::span<Variant> args);
};

/// The library of a module of the program: TypeLibInfoFromFile of that
/// module's path (or of the bare name it was registered under) gives what
/// `make` makes.
void registerModuleLibrary(const QString &modulePath, std::function<TypeLibInfoPtr()> make);

/// The identifier derived from a name: the same name gives the same GUID.
QString guidOfName(const QString &kind, const QString &name);

} // namespace com::tli
