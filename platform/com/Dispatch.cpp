/*
 * Calls object members by name and creates objects from registered factories. The named helpers
 * all pass through invoke, which resolves the name to an id before running the member. The factory
 * registry is shared by all threads under one mutex, with identifiers lowercased on every access.
 */
#include "Dispatch.h"

#include <QHash>
#include <QMutex>

namespace com {

IDispatchable::~IDispatchable() = default;

std::unique_ptr<IEnumVariant> IDispatchable::newEnum() { raiseError(vbErrNoSuchMember); }

bool IDispatchable::invokeItem(DispKind, const Variant &, Variant *, Variant &) { return false; }

Variant invoke(const DispatchPtr &obj, const QString &name, DispKind kind, std::span<Variant> args)
{
    if (!obj) raiseError(vbErrObjectNotSet);
    // An empty name addresses the default member without a lookup.
    const DispId id = name.isEmpty() ? kDispIdDefault : obj->idOfName(name);
    if (id == kDispIdUnknown) raiseError(vbErrNoSuchMember);
    return obj->invoke(id, kind, args);
}

// The arguments are a copy, so by-reference results written into them do not reach the caller;
// invoke with the caller's own span does that.
Variant callMethod(const DispatchPtr &obj, const QString &name, std::vector<Variant> args)
{
    return invoke(obj, name, DispKind::Method, args);
}

Variant getProperty(const DispatchPtr &obj, const QString &name, std::vector<Variant> args)
{
    return invoke(obj, name, DispKind::Get, args);
}

void letProperty(const DispatchPtr &obj, const QString &name, const Variant &value, std::vector<Variant> args)
{
    args.push_back(value);
    invoke(obj, name, DispKind::Let, args);
}

void setProperty(const DispatchPtr &obj, const QString &name, const Variant &value, std::vector<Variant> args)
{
    args.push_back(value);
    invoke(obj, name, DispKind::Set, args);
}

Variant defaultValue(const Variant &v)
{
    Variant cur = v;
    // A default member may itself return an object (Fields -> Field -> Value).
    for (int depth = 0; cur.isObject(); ++depth) {
        if (!cur.rawObject()) raiseError(vbErrObjectNotSet);
        // Stops objects whose default members lead back to each other: 17 reads are allowed, and a
        // value that is still an object after them raises 13.
        if (depth > 16) raiseError(vbErrTypeMismatch);
        cur = cur.rawObject()->invoke(kDispIdDefault, DispKind::Get, {});
    }
    return cur;
}

namespace {
QMutex g_registryMutex;
QHash<QString, ObjectFactory> &registry()
{
    static QHash<QString, ObjectFactory> r;
    return r;
}
} // namespace

void registerFactory(const QString &progId, ObjectFactory factory)
{
    QMutexLocker lock(&g_registryMutex);
    registry().insert(progId.toLower(), std::move(factory));
}

void unregisterFactory(const QString &progId)
{
    QMutexLocker lock(&g_registryMutex);
    registry().remove(progId.toLower());
}

bool hasFactory(const QString &progId)
{
    QMutexLocker lock(&g_registryMutex);
    return registry().contains(progId.toLower());
}

DispatchPtr CreateObject(const QString &progId)
{
    ObjectFactory f;
    {
        QMutexLocker lock(&g_registryMutex);
        // An unknown identifier yields an empty function, caught below. The factory is copied so
        // that it runs after the lock is released: the mutex is not recursive, and a factory that
        // used the registry would otherwise deadlock.
        f = registry().value(progId.toLower());
    }
    if (!f) raiseError(vbErrCantCreateObject);
    DispatchPtr obj = f();
    if (!obj) raiseError(vbErrCantCreateObject);
    return obj;
}

} // namespace com
