#include "vy_data_panel/support/libraryInfo.h"

#include "com/ComError.h"

namespace vy {

namespace {

[[noreturn]] void raiseUnreadable(const QString &path, const QString &cause)
{
    QString text = QStringLiteral("[clsLibraryInfo] , Err.: 3 \rImpossibile accedere alle informazioni della libreria [") +
                   path + QStringLiteral("] mediante il modulo TlbInf32.dll di VB");
    if (!cause.isEmpty()) text += QStringLiteral("\r(") + cause + QLatin1Char(')');
    throw com::ComError(int32_t(0x80040003u), QStringLiteral("Quorvik"), text);
}

} // namespace

com::tli::TypeLibInfoPtr readLibraryInfo(const QString &file)
{
    com::tli::TypeLibInfoPtr library;
    try {
        library = com::tli::TLIApplication().TypeLibInfoFromFile(file);
    } catch (const com::ComError &e) {
        raiseUnreadable(file, e.description());
    }
    if (!library) raiseUnreadable(file, {});
    return library;
}

QString classIdFromFile(const QString &file, const QString &className)
{
    const com::tli::TypeLibInfoPtr library = readLibraryInfo(file);
    QString id;
    for (const com::tli::CoClassInfo &cls : library->CoClasses)
        if (cls.Name.compare(className, Qt::CaseInsensitive) == 0) id = cls.Guid;
    if (id.startsWith(QLatin1Char('{')) && id.endsWith(QLatin1Char('}'))) id = id.mid(1, id.size() - 2);
    return id;
}

} // namespace vy
