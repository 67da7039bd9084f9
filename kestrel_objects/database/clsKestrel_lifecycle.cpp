// The entry points of a database's life: defining one from the program's
// definition object, or loading one from an existing archive.

#include "database/clsKestrel.h"

#include "database/clsDatabaseInternal_p.h"

#include "connection/clsConnection.h"
#include "database/clsDataLink.h"
#include "database/clsDatabase.h"

#include <algorithm>

// Builds a fresh database object, then lets the schema pass fill it from the definition object.
// The caller gets it only once that pass has gone through.
std::shared_ptr<clsDatabase> clsKestrel::DefineDatabase(const std::shared_ptr<itfDefDatabase> &p_ObjDefDatabase,
                                                        const QString &p_strAppName,
                                                        const std::shared_ptr<itfNotifyEvent> &p_objNotify,
                                                        const std::shared_ptr<itfDefCurrency> &p_Currency,
                                                        Kestrel_LocaleLanguage p_LocaleLanguage)
{
    // A failing pass raises: the half-defined database is dropped with it.
    auto db = clsDatabaseInternal::Create();
    // Attached before the schema pass, because the table collection asks its database for the
    // object to notify each time it adds a table.
    db->setEventNotificationObject(p_objNotify);
    clsDatabaseInternal::DefineSchema(*db, p_ObjDefDatabase, p_strAppName, krulUserDefault, p_Currency,
                                      p_LocaleLanguage);
    return db;
}

// The short form of LoadDatabaseEx: both options are passed as vybDefault, so the caller states no
// choice on system tables or native structure.
std::shared_ptr<clsDatabase> clsKestrel::LoadDatabase(clsConnection &p_objConn,
                                                      const std::shared_ptr<itfNotifyEvent> &p_objNotify,
                                                      const QString &p_strTableList)
{
    return LoadDatabaseEx(p_objConn, p_objNotify, p_strTableList, vybDefault, vybDefault);
}

std::shared_ptr<clsDatabase> clsKestrel::LoadDatabaseEx(clsConnection &p_objConn,
                                                        const std::shared_ptr<itfNotifyEvent> &p_objNotify,
                                                        const QString &p_strTableList,
                                                        Kestrel_OptionBoolean p_blnLoadSysTables,
                                                        Kestrel_OptionBoolean p_blnUseNativeStruct)
{
    auto db = clsDatabaseInternal::Create();
    db->setEventNotificationObject(p_objNotify);
    clsDatabaseInternal::LoadSchema(*db, p_objConn, p_strTableList, p_blnLoadSysTables, p_blnUseNativeStruct, {});
    // Only an archive that left the application name empty gets one derived here.
    // "C:\data\shop.v2.mdb" becomes "shop.v2".
    if (db->AppName().toString().isEmpty()) {
        // The archive's file name without folder and last extension; else
        // the whole connection string.
        QString name = p_objConn.GetConnectionFile();
        if (name.isEmpty()) {
            name = p_objConn.ConnectionString();
        } else {
            // lastIndexOf gives -1 for a separator that is absent, so a bare file name is cut at
            // -1 + 1 = 0 and stays whole.
            name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
            // The folder has to go first, or a dot in a folder name could be taken for the start
            // of the extension.
            if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0) name.truncate(dot);
        }
        db->setAppName(com::Variant(name));
    }
    return db;
}

std::shared_ptr<clsDataLink> clsKestrel::DefineDataLink(const std::shared_ptr<clsDatabase> &p_objDatabase,
                                                        const std::shared_ptr<clsConnection> &p_objConnection)
{
    auto link = std::make_shared<clsDataLink>();
    // If Define raises, the new link is released and the caller receives nothing.
    link->Define(p_objDatabase, p_objConnection);
    return link;
}
