// The small services of a connection: named values that travel with it,
// table existence and the rename of a column, the base folder of embedded
// files, and the text messages that the workstations of one database leave
// for each other in a shared folder.

#include "connection/clsConnection.h"

#include "connection/connectionState_p.h"
#include "connection/connection_p.h"
#include "connection/itfCustomConnection.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_recordset.h"
#include "util/modGlobal_config.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/lib/sqlDialect.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QDir>

// ------------------------------------------------------------------ named values

com::Variant clsConnection::Vars(const QString &p_vntItem) const
{
    // The store is created by the first write, so a read has to allow for there being none. A
    // missing store and a missing name give the same Empty value, and reading never creates
    // either.
    const com::Variant *value = d->namedValues ? d->namedValues->find(p_vntItem) : nullptr;
    return value ? *value : com::Variant();
}

// Numbers, strings and objects all end up here and share one set of names: setNums("x", 5)
// followed by setStrs("x", "a") leaves a single entry, "a".
void clsConnection::setVars(const QString &p_vntItem, const com::Variant &value)
{
    if (!d->namedValues) d->namedValues.emplace();
    // Removing first makes a second write to a name replace the first one. It also lets an Empty
    // value act as a deletion, because nothing is added back below and VarsCount drops by one.
    d->namedValues->remove(p_vntItem);
    if (!value.isEmpty()) d->namedValues->add(p_vntItem, value);
}

// Differs from Vars only in what an absent name gives: an Integer 0, so that callers can calculate
// with it. A value that is present comes back as stored, with no conversion to a number.
com::Variant clsConnection::Nums(const QString &p_vntItem) const
{
    const com::Variant *value = d->namedValues ? d->namedValues->find(p_vntItem) : nullptr;
    return value ? *value : com::Variant(int16_t(0));
}

void clsConnection::setNums(const QString &p_vntItem, const com::Variant &value) { setVars(p_vntItem, value); }

// An absent name gives an empty string here instead of Empty. As with Nums, a stored value keeps
// its own type: after setNums("x", 5), Strs("x") still holds the number 5.
com::Variant clsConnection::Strs(const QString &p_vntItem) const
{
    const com::Variant *value = d->namedValues ? d->namedValues->find(p_vntItem) : nullptr;
    return value ? *value : com::Variant(QString());
}

void clsConnection::setStrs(const QString &p_vntItem, const com::Variant &value) { setVars(p_vntItem, value); }

com::DispatchPtr clsConnection::Objs(const QString &p_vntItem) const
{
    const com::Variant *value = d->namedValues ? d->namedValues->find(p_vntItem) : nullptr;
    // The type is tested before the object is taken out, so a name that holds a number or text
    // gives a null pointer. Null therefore has three causes: no such name, a value of another
    // kind, or a name stored with no object.
    return value && value->isObject() ? value->rawObject() : com::DispatchPtr();
}

void clsConnection::setObjs(const QString &p_vntItem, const com::DispatchPtr &value)
{
    // Nothing is a value here: the name stays, with no object.
    setVars(p_vntItem, com::Variant(value));
}

int16_t clsConnection::VarsCount() const { return d->namedValues ? int16_t(d->namedValues->size()) : int16_t(0); }
// Drops the store itself, not just its entries; the next setVars creates a new one.
void clsConnection::ResetVars() { d->namedValues.reset(); }

// ------------------------------------------------------------------ tables

bool clsConnection::ExistTableEx(const QString &p_strTableName, const QString &m_strUserSchema) const
{
    // A schema set on the connection is enough to take this path, even when the caller passes
    // none. Whether the match was a synonym is not reported to the caller.
    if (!d->userSchema.isEmpty() || !m_strUserSchema.isEmpty()) {
        bool synonym = false;
        return modGlobal::ExistSchemaTable(*this, p_strTableName, synonym, m_strUserSchema);
    }
    // Asked at every start; the one row asked for is read instead of the
    // whole catalogue where the engine finds it whatever its case.
    if (kestrel::sqlDialect(d->providerType).tableSchemaByName) return modGlobal::ExistTableRow(*this, p_strTableName);
    return modGlobal::GetCatalogTable(modGlobal::CatalogSource(*this), p_strTableName) != nullptr;
}

bool clsConnection::ExistTable(const QString &p_strTableName) const { return ExistTableEx(p_strTableName, {}); }

void clsConnection::RenameField(const QString &p_strTableName, const QString &p_strFieldName,
                                const QString &p_strNewName)
{
    modGlobal::RenameCatalogColumn(modGlobal::CatalogSource(*this), p_strTableName, p_strFieldName, p_strNewName);
}

// ------------------------------------------------------------------ base folder and embedded files

QString clsConnection::GetConnectionAppID(const QString &p_strAppName) const
{
    // The key joins application and connection, so one program can keep a different base folder
    // for each database: "App" with the service path "S:\srv" gives "App|S:\srv". Setting another
    // service path changes the key, and a folder saved under the earlier key is then no longer the
    // one looked up.
    return p_strAppName + QLatin1Char('|') + (d->servicesWorkPath.isEmpty() ? d->connectionString : d->servicesWorkPath);
}

QString clsConnection::RelativeBaseFilePath(const QString &p_strAppName) const
{
    // The sources are tried from the most specific to the most general, and the first that is not
    // empty wins: forced folder, folder saved for this connection, its work path, folder of the
    // application alone, and the temporary folder for custom connections. Other connections can
    // still get an empty result.
    if (!d->forcedBaseFolder.isEmpty()) return d->forcedBaseFolder;
    QString folder = modGlobal::GetRelativeBaseFilePath(GetConnectionAppID(p_strAppName), false);
    // A connection to server pages has an address, not a folder: its files
    // are named under a local base, which the pages' paths then follow.
    if (folder.isEmpty() && !GetConnectionWorkPath().contains(QLatin1String("://"))) folder = GetConnectionWorkPath();
    if (folder.isEmpty()) folder = modGlobal::GetRelativeBaseFilePath(p_strAppName, true);
    if (folder.isEmpty() && IsCustom()) folder = modOSWinUtil::GetTempFolder();
    return folder;
}

void clsConnection::setRelativeBaseFilePath(const QString &p_strAppName, const QString &value)
{
    // While a folder is forced, the value is dropped without an error and nothing is saved.
    if (!d->forcedBaseFolder.isEmpty()) return;
    modGlobal::SetRelativeBaseFilePath(GetConnectionAppID(p_strAppName), value);
}

// An empty value lifts the forcing, and the saved folders count again.
void clsConnection::setForceRelativeBaseFilePath(const QString &value) { d->forcedBaseFolder = value; }
QString clsConnection::DorceRelativeBaseFilePath() const { return d->forcedBaseFolder; }
bool clsConnection::IgnoreEmbeddedFilesCopy() const { return d->ignoreEmbeddedFilesCopy; }
void clsConnection::setIgnoreEmbeddedFilesCopy(bool value) { d->ignoreEmbeddedFilesCopy = value; }

// ------------------------------------------------------------------ shared messages

QString clsConnection::AppServicesWorkPath() const
{
    // Without a service path of its own, the connection uses its work path, so workstations
    // exchange messages only if this resolves to the same folder for them all.
    return d->servicesWorkPath.isEmpty() ? GetConnectionWorkPath() : d->servicesWorkPath;
}

void clsConnection::setAppServicesWorkPath(const QString &value) { d->servicesWorkPath = value; }

namespace {

/// The message file of an application and identifier in the work folder.
/// The name must stay a file of that folder: a separator or a parent step
/// in it would write elsewhere.
QString messageFile(const clsConnection &cn, const QString &folder, const QString &appName, const QString &id)
{
    // The check runs on the joined name, so a separator in either part is caught. "App" and "Msg1"
    // give the file "App_Msg1".
    const QString name = appName + QLatin1Char('_') + id;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".."))
        modOSWinUtil::RaiseErrorMsg(&cn, QStringLiteral("Nome del messaggio condiviso non valido: ") + name);
    return QDir(folder).filePath(name);
}

} // namespace

void clsConnection::SetAppMessage(const QString &p_strAppName, const QString &p_strID, const QString &p_strMessage,
                                  bool p_blnAppend)
{
    // A custom connection handles its messages entirely by itself: no folder is required and no
    // lock file is written.
    if (d->customConnection) {
        d->customConnection->OnSetAppMessage(p_strAppName + QLatin1Char('_') + p_strID, p_strMessage, p_blnAppend);
        return;
    }
    const QString folder = AppServicesWorkPath();
    if (folder.isEmpty())
        modOSWinUtil::RaiseErrorMsg(this, QStringLiteral("L'indirizzario di servizio non è stato impostato per la "
                                                         "connessione, l'archiviazione dei relativi messaggi condivisi "
                                                         "non può essere completata."));
    const QString file = messageFile(*this, folder, p_strAppName, p_strID);
    const QString lock = file + QStringLiteral(".lck");
    // The marker goes in before the message is touched and is blanked after it. The released state
    // is an empty lock file, not a missing one.
    modOSWinUtil::WriteTextFile(lock, com::Variant(QStringLiteral("[WRITE LOCKED]")), false);
    modOSWinUtil::WriteTextFile(file, com::Variant(p_strMessage), p_blnAppend);
    modOSWinUtil::WriteTextFile(lock, com::Variant(QString()), false);
}

QString clsConnection::GetAppMessage(const QString &p_strAppName, const QString &p_strID, bool p_blnClearAfterRead)
{
    if (d->customConnection) {
        QString message;
        d->customConnection->OnGetAppMessage(p_strAppName + QLatin1Char('_') + p_strID, message, p_blnClearAfterRead);
        return message;
    }
    const QString folder = AppServicesWorkPath();
    if (folder.isEmpty())
        modOSWinUtil::RaiseErrorMsg(this, QStringLiteral("L'indirizzario di servizio non è stato impostato per la "
                                                         "connessione, la lettura dei relativi messaggi condivisi non "
                                                         "può essere completata."));
    // The path is built by the same helper as in SetAppMessage, so both sides agree on the file
    // name.
    return modOSWinUtil::ReadFileText(messageFile(*this, folder, p_strAppName, p_strID));
}

// ------------------------------------------------------------------ other

QString clsConnection::FormatValueForQuery(const com::Variant &p_vntValue, Kestrel_DataType p_dteType) const
{
    // The text follows the dialect of this connection's provider, so it belongs in statements run
    // on this connection.
    return modGlobal::FormatValueForQuery(p_vntValue, p_dteType, d->providerType, false, false, QStringLiteral("%"),
                                          false);
}
