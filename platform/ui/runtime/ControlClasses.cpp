/*
 * Keeps one process-wide table of control classes, keyed by normalised identifier, which
 * registration fills and creation, object assignment and type information read. Creation stamps
 * the table key on the new widget as a dynamic property, and setControlObject reads it back to
 * find the class's setter. A class must therefore be registered before a host can create it.
 */
#include "ui/runtime/ControlClasses.h"

#include "com/ComError.h"
#include "com/TypeInfo.h"

#include <QWidget>

#include <map>
#include <vector>

namespace ui {

namespace {

struct ControlClass {
    QString library;
    QString name;
    QString id;
    ControlMaker make = nullptr;
    ControlObjectSetter setObject = nullptr;
};

/// Keyed by the identifier in upper case without braces.
std::map<QString, ControlClass> &classes()
{
    // Built on first use, so a library that registers from its own static initialiser finds the
    // table ready.
    static std::map<QString, ControlClass> registry;
    return registry;
}

QString keyOf(QString id)
{
    id = id.trimmed().toUpper();
    // Braces go only as a pair: "{ab-1}" and " ab-1 " both become "AB-1".
    if (id.startsWith(QLatin1Char('{')) && id.endsWith(QLatin1Char('}'))) id = id.mid(1, id.size() - 2);
    return id;
}

const char *const kClassProperty = "qvk_control_class";

com::tli::TypeLibInfoPtr libraryOf(const QString &libraryFile)
{
    auto lib = std::make_shared<com::tli::TypeLibInfo>();
    lib->Name = libraryFile.section(QLatin1Char('.'), 0, 0);
    lib->Guid = com::tli::guidOfName(QStringLiteral("library"), libraryFile.toLower());
    for (const auto &[key, cls] : classes()) {
        if (cls.library.compare(libraryFile, Qt::CaseInsensitive) != 0) continue;
        com::tli::CoClassInfo info;
        info.Name = cls.name;
        info.Guid = cls.id;
        lib->CoClasses.push_back(std::move(info));
    }
    return lib;
}

} // namespace

QString controlClassId(const QString &libraryFile, const QString &className)
{
    return com::tli::guidOfName(QStringLiteral("control"), libraryFile.toLower() + QLatin1Char('/') + className.toLower());
}

QString registerControlClass(const QString &libraryFile, const QString &className, ControlMaker make,
                             ControlObjectSetter setObject)
{
    const QString id = controlClassId(libraryFile, className);
    // The identifier ignores letter case in both names, so registering the same pair again
    // replaces the entry.
    classes()[keyOf(id)] = ControlClass{libraryFile, className, id, make, setObject};
    // The callback reads the table when it runs, so classes registered later are listed too.
    com::tli::registerModuleLibrary(libraryFile, [libraryFile] { return libraryOf(libraryFile); });
    return id;
}

bool isControlClass(const QString &classId) { return classes().count(keyOf(classId)) > 0; }

QWidget *createControl(const QString &classId, QWidget *parent)
{
    const auto found = classes().find(keyOf(classId));
    if (found == classes().end() || !found->second.make) com::raiseError(com::vbErrCantCreateObject);
    QWidget *control = found->second.make(parent);
    control->setProperty(kClassProperty, found->first);
    return control;
}

void setControlObject(QWidget *control, const std::shared_ptr<void> &object)
{
    if (!control) com::raiseError(com::vbErrObjectNotSet);
    // A widget without the stamp matches no entry and ends in the same error as a class without a
    // setter.
    const auto found = classes().find(control->property(kClassProperty).toString());
    if (found == classes().end() || !found->second.setObject) com::raiseError(com::vbErrNoSuchMember);
    found->second.setObject(control, object);
}

} // namespace ui
