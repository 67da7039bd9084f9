/*
 * Reads type information through one shared TLIApplication and turns it into identifiers, box
 * entries and readable text. DefineFromFile stores the library that CompileBoxControl lists, so it
 * must have succeeded before a box can be filled; the other queries take their library, interface
 * or object as an argument. Descriptions are built from the top down: classes, their interfaces
 * with the inherited ones, then members with their parameters, with a name filter for classes,
 * interfaces and members. A file or object that cannot be read ends in raiseUnreadable.
 */
#include "kestrel_forms/common/clsLibraryInfo.h"

#include "kestrel_forms/common/modForm.h"

#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QWidget>

#include <optional>

namespace kforms {

namespace {

using namespace com::tli;

const QString kLineBreak = QStringLiteral("\r\n");

// The type texts of the descriptions, by type number; each ends with a blank.
QString typeText(int varType)
{
    // The number is compared whole, with no flag bits split off: 8 gives BSTR, but 8200 (8192 + 8,
    // an array of strings) gives UNKNOWN, as do 0 and 13.
    switch (varType) {
    case 1: return QStringLiteral("NULL ");
    case 2: return QStringLiteral("INT2b ");
    case 3: return QStringLiteral("LONG ");
    case 4: return QStringLiteral("REAL ");
    case 5: return QStringLiteral("DOUBLE ");
    case 7: return QStringLiteral("DATE ");
    case 8: return QStringLiteral("BSTR ");
    case 9: return QStringLiteral("DISPATCH ");
    case 10: return QStringLiteral("ERROR ");
    case 11: return QStringLiteral("BOOL ");
    case 12: return QStringLiteral("VARIANT ");
    case 14: return QStringLiteral("DECIMAL ");
    case 16: return QStringLiteral("INT1b ");
    case 17: return QStringLiteral("UBYTE ");
    case 18: return QStringLiteral("UINT2b ");
    case 19: return QStringLiteral("ULONG ");
    case 20: return QStringLiteral("INT8b ");
    case 21: return QStringLiteral("UINT8b ");
    case 22: return QStringLiteral("int ");
    case 23: return QStringLiteral("UINT ");
    case 24: return QStringLiteral("void ");
    case 25: return QStringLiteral("HRESULT ");
    case 26: return QStringLiteral("PTR ");
    case 27: return QStringLiteral("SAFEARRAY ");
    case 28: return QStringLiteral("CARRAY ");
    case 29: return QStringLiteral("USERDEFINED ");
    case 36: return QStringLiteral("RECORD ");
    case 64: return QStringLiteral("FILETIME ");
    case 65: return QStringLiteral("BLOB ");
    case 66:
    case 68: return QStringLiteral("STREAM ");
    case 67: return QStringLiteral("STORAGE ");
    case 69: return QStringLiteral("STORED_OBJ ");
    case 70: return QStringLiteral("OBJECT ");
    case 4096: return QStringLiteral("VECTOR ");
    case 8192: return QStringLiteral("ARRAY ");
    case 16384: return QStringLiteral("BYREF ");
    default: return QStringLiteral("UNKNOWN ");
    }
}

// The mask keeps the four low bits, so the optional (16) and default (32) flags do not disturb the
// match: 17 becomes 1 and reads [in]. Whatever is not plain in, out or both reads [retval], for
// instance out with retval, 2 + 8 = 10, and also flags without a direction.
QString directionText(int16_t flags)
{
    switch (flags & 0xF) {
    case PARAMFLAG_FIN: return QStringLiteral("[in] ");
    case PARAMFLAG_FOUT: return QStringLiteral("[out] ");
    case PARAMFLAG_FIN | PARAMFLAG_FOUT: return QStringLiteral("[in/out] ");
    default: return QStringLiteral("[retval] ");
    }
}

// An optional input string called Name with the default abc reads "[opt][in] BSTR Name =[abc]".
// The default value is looked at only when its flag is set.
QString parameterText(const ParameterInfo &p)
{
    QString text = p.Optional ? QStringLiteral("[opt]") : QString();
    text += directionText(p.Flags) + typeText(p.VarType) + p.Name;
    if (p.Flags & PARAMFLAG_FHASDEFAULT) text += QStringLiteral(" =[") + p.Default.toString() + QLatin1Char(']');
    return text;
}

// Filter and name are both wrapped in commas so that only whole names match: "Open,Close" lets
// "close" through but not "Clos". Blanks count as part of a name, so "Open, Close" does not let
// "Close" through.
bool passes(const QString &filter, const QString &name)
{
    if (filter.isEmpty()) return true;
    return (QLatin1Char(',') + filter + QLatin1Char(','))
        .contains(QLatin1Char(',') + name + QLatin1Char(','), Qt::CaseInsensitive);
}

// Each end is tested on its own, so an identifier without braces, or an empty one, comes back
// unchanged.
QString withoutBraces(QString guid)
{
    if (guid.startsWith(QLatin1Char('{'))) guid.remove(0, 1);
    if (guid.endsWith(QLatin1Char('}'))) guid.chop(1);
    return guid;
}

// The call kinds of the callers, as the component numbers them: the two
// assignments trade places.
int16_t componentCallKind(int32_t callType)
{
    switch (callType) {
    case 1: return INVOKE_FUNC;
    case 2: return INVOKE_PROPERTYGET;
    case 4: return INVOKE_PROPERTYPUTREF;
    case 8: return INVOKE_PROPERTYPUT;
    default: return INVOKE_UNKNOWN;
    }
}

// Shared end of the failed reads. The component's own description is added in parentheses when
// there is one; callers pass nullopt when the component returned nothing without raising an error.
[[noreturn]] void raiseUnreadable(const QString &what, const std::optional<com::ComError> &componentError)
{
    QString message = QStringLiteral("Impossibile accedere alle informazioni ") + what
                      + QStringLiteral(" mediante il modulo TlbInf32.dll");
    if (componentError && !componentError->description().isEmpty())
        message += QStringLiteral("\r(") + componentError->description() + QLatin1Char(')');
    modOSWinUtil::RaiseComponentError(QString::fromLatin1(modForm::kProductName), QStringLiteral("clsLibraryInfo"), 3,
                                      message);
}

} // namespace

clsLibraryInfo::clsLibraryInfo() = default;
clsLibraryInfo::~clsLibraryInfo() = default;

// Created on first use and then kept for the life of this object, so later reads and calls go
// through the same instance.
TLIApplication &clsLibraryInfo::application()
{
    if (!m_application) m_application = std::make_unique<TLIApplication>();
    return *m_application;
}

TypeLibInfoPtr clsLibraryInfo::DefineFromFile(const QString &libraryFile)
{
    TypeLibInfoPtr library;
    try {
        library = application().TypeLibInfoFromFile(libraryFile);
    } catch (const com::ComError &e) {
        // The component's failure leaves the current library as it was.
        raiseUnreadable(QStringLiteral("della libreria [") + libraryFile + QLatin1Char(']'), e);
    }
    // Stored before the null test: an answer of null without an error replaces the current
    // library, and CompileBoxControl then raises error 91. The file name is recorded only after
    // success.
    m_library = library;
    if (!library) raiseUnreadable(QStringLiteral("della libreria [") + libraryFile + QLatin1Char(']'), std::nullopt);
    m_libraryFile = libraryFile;
    return library;
}

InterfaceInfoPtr clsLibraryInfo::GetObjectTypeInfo(const com::Variant &object)
{
    InterfaceInfoPtr itf;
    // Built ahead of the call because both failure paths below need it: the component's error and
    // a null answer.
    const QString what = QStringLiteral("dell'oggetto [") + vb::TypeName(object) + QLatin1Char(']');
    try {
        itf = application().InterfaceInfoFromObject(object);
    } catch (const com::ComError &e) {
        raiseUnreadable(what, e);
    }
    if (!itf) raiseUnreadable(what, std::nullopt);
    return itf;
}

com::Variant clsLibraryInfo::CallObjectMember(const com::Variant &object, const com::Variant &member,
                                              int32_t callType, const com::Variant &args)
{
    const com::SafeArray &given = args.array();
    const int32_t upper = given.ubound(1);
    // The upper bound is one less than the number of values: 0 is one argument, 5 is six. An array
    // without elements has the bound -1 and takes the message path, so a member without arguments
    // is not called from here.
    if (upper < 0 || upper > 5) {
        ui::MsgBox(QStringLiteral("Da implementare questo numero di argomenti"), ui::vbOKOnly);
        return com::Variant();
    }
    // The elements are taken from index 0: an array that starts later fails
    // at its first missing index.
    std::vector<com::Variant> copy;
    for (int32_t i = 0; i <= upper; ++i) copy.push_back(given.get(i));
    return application().InvokeHook(object, member, componentCallKind(callType), copy);
}

// A null box raises error 91, and a widget that is neither a list nor a combo box raises the
// no-such-member error; in both cases nothing has been changed yet.
int16_t clsLibraryInfo::CompileBoxControl(QWidget *box, const QString &text, bool withMembers)
{
    if (!box) com::raiseError(com::vbErrObjectNotSet);
    auto *list = qobject_cast<ui::ListBox *>(box);
    auto *combo = qobject_cast<ui::ComboBox *>(box);
    if (!list && !combo) com::raiseError(com::vbErrNoSuchMember);
    // Emptied before the library is checked, so a call without a current library still leaves the
    // box empty when it raises its error.
    if (list) list->Clear();
    else combo->Clear();
    if (!m_library) com::raiseError(com::vbErrObjectNotSet);
    const QStringList entries = m_library->Entries(text, withMembers);
    for (const QString &entry : entries) {
        if (list) list->AddItem(entry);
        else combo->AddItem(entry);
    }
    // The count includes the "Class.Member" entries as well as the classes, and is narrowed to 16
    // bits for the caller.
    return int16_t(entries.size());
}

// A null library gives an empty text here, whereas GetLibraryDescription raises error 91 for it.
QString clsLibraryInfo::GetCLSID(const TypeLibInfoPtr &library, const QString &className) const
{
    if (!library) return {};
    QString guid;
    // The loop has no early exit, which is what makes the last of several equal names win.
    for (const CoClassInfo &cls : library->CoClasses) {
        if (cls.Name.compare(className, Qt::CaseInsensitive) == 0) guid = cls.Guid;
    }
    return withoutBraces(guid);
}

QString clsLibraryInfo::GetCLSID(const InterfaceInfoPtr &itf, const QString &) const
{
    return itf ? withoutBraces(itf->Guid) : QString();
}

// Also makes this file's library the current one, so a later CompileBoxControl lists its classes.
// Read errors of DefineFromFile pass through to the caller.
QString clsLibraryInfo::GetCLSIDFromFile(const QString &libraryFile, const QString &className)
{
    return GetCLSID(DefineFromFile(libraryFile), className);
}

// GetObjectTypeInfo returns an interface, which selects the overload that ignores the class name:
// the result identifies the object's interface, not a class.
QString clsLibraryInfo::GetCLSIDFromObject(const com::Variant &object, const QString &className)
{
    return GetCLSID(GetObjectTypeInfo(object), className);
}

// Visits the classes in library order; a class that fails the filter is left out together with its
// interfaces.
QString clsLibraryInfo::GetLibraryDescription(const TypeLibInfoPtr &library, const QString &classFilter,
                                              const QString &interfaceFilter, const QString &memberFilter) const
{
    if (!library) com::raiseError(com::vbErrObjectNotSet);
    QString text;
    for (const CoClassInfo &cls : library->CoClasses) {
        if (!passes(classFilter, cls.Name)) continue;
        text += cls.Name + kLineBreak;
        // Assigned, not appended: the call returns the text it was given with the interfaces
        // added, so appending would double everything written so far. As the class name is already
        // in the text, a blank line separates it from the first interface.
        text = GetInterfacesDescription(cls.Interfaces, interfaceFilter, memberFilter, text);
    }
    return text;
}

// Walks depth first: each interface is followed at once by those it inherits, before its next
// sibling. A null entry raises error 91.
QString clsLibraryInfo::GetInterfacesDescription(const std::vector<InterfaceInfoPtr> &interfaces,
                                                 const QString &interfaceFilter, const QString &memberFilter,
                                                 const QString &textSoFar) const
{
    QString text = textSoFar;
    for (const InterfaceInfoPtr &itf : interfaces) {
        if (!itf) com::raiseError(com::vbErrObjectNotSet);
        // Skipping happens before the descent, so an interface that fails the filter also hides
        // the ones it inherits, even those whose names would pass.
        if (!passes(interfaceFilter, itf->Name)) continue;
        if (!text.isEmpty()) text += kLineBreak;
        text += GetInterfaceDescription(itf, memberFilter);
        text = GetInterfacesDescription(itf->ImpliedInterfaces, interfaceFilter, memberFilter, text);
    }
    return text;
}

// The member filter drops single lines only; when no member passes, the heading and the empty pair
// of braces remain.
QString clsLibraryInfo::GetInterfaceDescription(const InterfaceInfoPtr &itf, const QString &memberFilter) const
{
    if (!itf) com::raiseError(com::vbErrObjectNotSet);
    QString text = itf->Name + QStringLiteral("  //") + itf->Guid + kLineBreak + QLatin1Char('{') + kLineBreak;
    for (const MemberInfo &m : itf->Members) {
        if (!passes(memberFilter, m.Name)) continue;
        QStringList params;
        for (const ParameterInfo &p : m.Parameters) params << parameterText(p);
        // The type text brings its own blank before the name. A member Close of type 24 without
        // parameters becomes a tab followed by "void Close()".
        text += QLatin1Char('\t') + typeText(m.ReturnType) + m.Name + QLatin1Char('(') + params.join(QStringLiteral(", "))
                + QLatin1Char(')') + kLineBreak;
    }
    return text + QLatin1Char('}') + kLineBreak;
}

} // namespace kforms
