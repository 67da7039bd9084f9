// The entry points of a database's life: defining one from the program's
// definition object.

#include "database/clsKestrel.h"

#include "database/clsDatabaseInternal_p.h"

std::shared_ptr<clsDatabase> clsKestrel::DefineDatabase(const std::shared_ptr<itfDefDatabase> &p_ObjDefDatabase,
                                                        const QString &p_strAppName,
                                                        const std::shared_ptr<itfNotifyEvent> &p_objNotify,
                                                        const std::shared_ptr<itfDefCurrency> &p_Currency,
                                                        Kestrel_LocaleLanguage p_LocaleLanguage)
{
    // A failing pass raises: the half-defined database is dropped with it.
    auto db = clsDatabaseInternal::Create();
    db->setEventNotificationObject(p_objNotify);
    clsDatabaseInternal::DefineSchema(*db, p_ObjDefDatabase, p_strAppName, krulUserDefault, p_Currency,
                                      p_LocaleLanguage);
    return db;
}
