#pragma once

#include "ComError.h"
#include "Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace com {

/// Identifies a member of a dispatchable object; 0 is the default member.
using DispId = int32_t;
constexpr DispId kDispIdDefault = 0;
constexpr DispId kDispIdUnknown = -1;

/// How a member is reached: a call, a property read, or an assignment by
/// value (Let) or by reference (Set).
enum class DispKind : uint8_t { Method = 1, Get = 2, Let = 4, Set = 8 };

/// The type number of "no result" (a member that is a Sub), beside the
/// VbVarType values, as type information writes it.
constexpr uint16_t kVarTypeVoid = 24;

/// One parameter of a member, as type information describes it.
struct ParamInfo {
    QString name;                 // empty: the declaration names none
    uint16_t varType = vbVariant; // VbVarType; a trailing list of any length is vbArray + vbVariant
    bool optional = false;
    bool byRef = false;           // written back to the caller's variable
};

/// Type information of one member, for code that lists an object's members.
struct MemberInfo {
    QString name;
    DispId id = kDispIdUnknown;
    uint8_t kinds = 0;  // DispKind bits the member answers
    int minArgs = 0;
    int maxArgs = 0;    // -1: any number
    /// The result's VbVarType (of the method, else of the property read);
    /// kVarTypeVoid when there is none.
    uint16_t returnType = vbVariant;
    /// The parameters of the method or property read; empty when the
    /// declaration does not tell them.
    std::vector<ParamInfo> params;
    /// The member's description in the type information; empty for none.
    QString helpString;
};

/// The iterator behind For Each.
class IEnumVariant {
public:
    virtual ~IEnumVariant() = default;
    /// The next element in `out`; false at the end.
    virtual bool next(Variant &out) = 0;
};

/// An object reachable by name at run time (scripts, calls by name,
/// objects created by programmatic identifier).
///
/// Arguments arrive in source order. An argument that the caller passed by
/// reference is written back from the span after the call. Omitted optional
/// arguments arrive as Missing. For Let and Set the assigned value is the
/// last argument.
class IDispatchable : public std::enable_shared_from_this<IDispatchable> {
public:
    virtual ~IDispatchable();

    /// The class name TypeName() reports.
    virtual QString typeName() const = 0;
    /// The member's id, case-insensitive; kDispIdUnknown when there is none.
    virtual DispId idOfName(const QString &name) const = 0;
    /// Runs a member; unknown members raise 438, wrong arguments 450.
    virtual Variant invoke(DispId id, DispKind kind, std::span<Variant> args) = 0;
    /// The members, for callers that list them.
    virtual std::vector<MemberInfo> members() const { return {}; }
    /// For Each over the object; objects that are no collection raise 438.
    virtual std::unique_ptr<IEnumVariant> newEnum();
    /// A lean road to the default member with one argument, for
    /// collections whose default member is an item by index or key:
    /// obj(index) read (Get, Method) into `result`, or assigned `*value`
    /// (Let, Set), doing what invoke(kDispIdDefault, kind, {index[, value]})
    /// does, errors included. False, having done nothing, where the object
    /// has no such road: the caller then calls invoke(). `index` is only
    /// read; `*value` may be taken. It runs no code of the caller's: an item
    /// an assignment replaces comes back in `result`, for the caller to let
    /// go of once the call is over (its release may run a script that
    /// releases this object).
    virtual bool invokeItem(DispKind kind, const Variant &index, Variant *value, Variant &result);
};

// Late-bound helpers over IDispatchable: by name, raising 438 for unknown
// names and 91 for Nothing.
Variant invoke(const DispatchPtr &obj, const QString &name, DispKind kind, std::span<Variant> args);
Variant callMethod(const DispatchPtr &obj, const QString &name, std::vector<Variant> args = {});
Variant getProperty(const DispatchPtr &obj, const QString &name, std::vector<Variant> args = {});
void letProperty(const DispatchPtr &obj, const QString &name, const Variant &value, std::vector<Variant> args = {});
void setProperty(const DispatchPtr &obj, const QString &name, const Variant &value, std::vector<Variant> args = {});
/// Resolves an object's default member (Get) until the value is no object;
/// what the language does when an object is used where a value is wanted.
Variant defaultValue(const Variant &v);

/// Registry of factories by programmatic identifier ("Scripting.Dictionary").
using ObjectFactory = std::function<DispatchPtr()>;
void registerFactory(const QString &progId, ObjectFactory factory);
bool hasFactory(const QString &progId);
/// Takes a factory out of the registry: CreateObject then raises 429, as for
/// a component that is not installed. Nothing when there is none.
void unregisterFactory(const QString &progId);
/// A new object for `progId` (case-insensitive); unknown identifiers raise 429.
DispatchPtr CreateObject(const QString &progId);

} // namespace com
