#pragma once

// The library's application object: the entry through which a program
// defines and loads databases, opens connections and reaches the library's
// texts, value helpers and library-wide switches. Nothing in it is per
// instance: every member can be called without one, and every instance reads
// and writes the same settings.
//
//     auto db = clsKestrel::DefineDatabase(std::make_shared<Negozio>(), QStringLiteral("Negozio"));
//     auto cn = clsKestrel::DefineConnection(QStringLiteral("Provider=SQLite;Data Source=negozio.sqlite"));
//     db->DB_CheckUpdate(*cn);

#include "connection/KestrelConnectionTypes.h"
#include "util/KestrelTypes.h"
#include "util/ObjectRef.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

namespace ado {
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
class clsConnection;
class clsDataLink;
class clsDatabase;
class itfCustomConnection;
class itfDefCurrency;
class itfDefDatabase;
class itfNotifyEvent;
class itfProgress;

class clsKestrel {
public:
    /// Marks the library as started on this thread, sets the five
    /// UseQueryValid* switches back to True and traces the creation when
    /// tracing is on.
    clsKestrel();
    /// Traces the termination when tracing is on; never throws.
    ~clsKestrel();
    clsKestrel(const clsKestrel &) = delete;
    clsKestrel &operator=(const clsKestrel &) = delete;

    // Databases and connections.
    /// A new database defined from the program's definition object (user
    /// level 0). Without a currency the locale's chooses the default one. A
    /// failing definition raises and returns no database.
    static std::shared_ptr<clsDatabase> DefineDatabase(const std::shared_ptr<itfDefDatabase> &p_ObjDefDatabase,
                                                       const QString &p_strAppName,
                                                       const std::shared_ptr<itfNotifyEvent> &p_objNotify = nullptr,
                                                       const std::shared_ptr<itfDefCurrency> &p_Currency = nullptr,
                                                       Kestrel_LocaleLanguage p_LocaleLanguage = ollDefault);
    /// A data link binding the database to the connection.
    static std::shared_ptr<clsDataLink> DefineDataLink(const std::shared_ptr<clsDatabase> &p_objDatabase,
                                                       const std::shared_ptr<clsConnection> &p_objConnection);
    /// A database rebuilt from the archive of an open connection: from the
    /// library's table registry when the archive has one, else from the
    /// DBMS's table list. A comma list of object names loads only those
    /// (and the tables they lead to). Without a stored application name the
    /// database is named after the archive file (its last extension
    /// dropped), or after the connection string. Failures are raised.
    static std::shared_ptr<clsDatabase> LoadDatabase(clsConnection &p_objConn,
                                                     const std::shared_ptr<itfNotifyEvent> &p_objNotify = nullptr,
                                                     const QString &p_strTableList = {});
    /// LoadDatabase with the two switches: use-native-structure True reads
    /// the DBMS's table list and foreign keys (registering the system tables
    /// only when load-system-tables is True too, which then requires the
    /// registry); False requires the registry; Default uses the registry
    /// when present. Load-system-tables True also keeps the DBMS's own
    /// system tables in a native load.
    static std::shared_ptr<clsDatabase> LoadDatabaseEx(clsConnection &p_objConn,
                                                       const std::shared_ptr<itfNotifyEvent> &p_objNotify = nullptr,
                                                       const QString &p_strTableList = {},
                                                       Kestrel_OptionBoolean p_blnLoadSysTables = vybDefault,
                                                       Kestrel_OptionBoolean p_blnUseNativeStruct = vybDefault);
    /// A new connection, connected (table cache 5); failures of the
    /// connection are raised.
    static std::shared_ptr<clsConnection>
    DefineConnection(const QString &p_sConnectionString, const QString &p_sDBUserID = {},
                     const QString &p_sDBPassword = {}, const QString &p_sUserSchema = {},
                     Kestrel_DatabaseType p_DBType = krxtUnknown, Kestrel_AccessType p_AccessType = kratSingleUser,
                     Kestrel_OptionBoolean p_blnUseTransaction = vybDefault,
                     Kestrel_LockMode p_MultiUserDataLockType = oloLockDefault,
                     Kestrel_MultiuserDataLockMethod p_MultiUserDataLockMethod = mlmInfrastructure,
                     const std::shared_ptr<itfCustomConnection> &p_objCustomConnection = nullptr);

    // Texts and errors.
    static QString GetActionEventDescription(Kestrel_ActionEvents p_Action, Kestrel_LocaleLanguage p_Language = ollDefault);
    static QString GetErrorDescription(Kestrel_ErrorCode p_Error, Kestrel_LocaleLanguage p_Language = ollDefault);
    /// Empties the saved error and the pending error; returns Empty.
    static com::Variant ClearError();
    static QString ExtractPlainMessage(const QString &sMsg);
    /// The structure version the library manages, 3.1, in the locale's number format.
    static QString GetStructVersion();
    /// The number of phases of the SQL build event: 1.
    static int16_t GetBuildSQLPhases();
    /// The title of a phase of the SQL build event; phase 1 also writes its
    /// help text into `p_strRetDetails`, any other gives "<UNDEFINED>".
    static QString GetBuildSQLPhaseDescription(int16_t p_nPhase, QString &p_strRetDetails);
    static QString GetBuildSQLPhaseDescription(int16_t p_nPhase);

    // Values.
    static bool IsSameValue(const com::Variant &vntValue1, const com::Variant &vntValue2);
    static bool IsSameOID(const com::Variant &vntValue1, const com::Variant &vntValue2);
    static bool IsNullOrEmpty(const com::Variant &p_vntValue);
    static com::Variant GetTypeValueFromStr(const QString &p_strValue, Kestrel_DataType p_Type);
    /// The literal of a query parameter in the Jet dialect.
    static QString FormatQueryParameter(const com::Variant &p_vntParam, Kestrel_DataType p_DataType = krxdUserDefined,
                                        bool p_blnUseSQLANSI = false);
    static QString FormatValueForQuery(const com::Variant &p_vntValue, Kestrel_DataType p_dteType,
                                       Kestrel_DatabaseType p_DBType = krxtMSJet);
    static QString FormatParameter(const com::Variant &p_vntParam, Kestrel_DataType p_DataType = krxdUserDefined);

    // Connection strings.
    static QString GetADOProviderName(Kestrel_DatabaseType p_DBType);
    static QString ExtractFileFromConnectionString(const QString &p_strConnString);
    /// Splits a connection string of the library's form; the user, password,
    /// schema and database password keep their values when their key is absent.
    static void ConnectionStringSplit(const QString &p_strCustomConnectionString, QString &p_strBaseConnectionString,
                                      QString &p_strUserID, QString &p_strPassword, QString &p_strUserSchema,
                                      Kestrel_DatabaseType &p_DatabaseType, QString &p_strDatabasePassword);

    // Configuration file, base folders of relative file paths, application log.
    /// The library's configuration file; the default is computed on first read.
    static QString ConfigINIFilePath();
    /// Nothing is checked or created; the empty text brings back the default.
    static void setConfigINIFilePath(const QString &value);
    /// Appends "hh.nn.ss # message" to the day's log of the application (the
    /// library's own log for an empty name); file errors are raised unless ignored.
    static void WriteApplicationLog(const QString &p_strMessage, const QString &p_strAppName = {},
                                    bool p_blnIgnoreErrors = true);
    /// The base folder kept for an application identifier; when none is kept
    /// for the whole identifier, its "|"-separated parts are tried, last first.
    static QString RelativeBaseFilePath(const QString &p_strAppID);
    /// Keeps the base folder of an identifier in the configuration file and
    /// creates the folder; a failed write raises the message error.
    static void setRelativeBaseFilePath(const QString &p_strAppID, const QString &value);
    /// RelativeBaseFilePath of the identifier GetConnectionAppID gives.
    static QString RelativeBaseFilePathRead(const clsDatabase &p_objDatabase,
                                            const clsConnection *p_objConnection = nullptr);
    static void RelativeBaseFilePathWrite(const QString &p_strFilePath, const clsDatabase &p_objDatabase,
                                          const clsConnection *p_objConnection = nullptr);
    /// GetRelativeFilePathBase and GetAbsoluteFilePathBase under the base
    /// folder of an identifier.
    static QString GetRelativeFilePath(const QString &p_strAppID, const QString &p_strAbsoluteFilePath,
                                       const QString &p_strSubDir = {});
    static QString GetAbsoluteFilePath(const QString &p_strAppID, const QString &p_strRelativeFilePath,
                                       const QString &p_strSubDir = {});
    /// The absolute path without the base folder (a plain prefix, any case)
    /// and the separators after it, then without the subfolder.
    static QString GetRelativeFilePathBase(const QString &p_strBaseFilePath, const QString &p_strAbsoluteFilePath,
                                           const QString &p_strSubDir = {});
    /// The relative path under the base folder and the subfolder; a rooted
    /// path ("/", "\" or one holding ":") comes back unchanged.
    static QString GetAbsoluteFilePathBase(const QString &p_strBaseFilePath, const QString &p_strRelativeFilePath,
                                           const QString &p_strSubDir = {});
    /// The database's application name without a connection, else the
    /// connection's identifier of that name.
    static QString GetConnectionAppID(const clsDatabase &p_objDatabase, const clsConnection *p_objConnection = nullptr);

    // Computer, user and module.
    static QString GetWindowsUserName();
    static QString GetWindowsComputerName();
    static QString GetModuleFileName();

    // Library-wide switches.
    static bool EnableDebug();
    /// Also empties DebugInfo.
    static void setEnableDebug(bool value);
    static QString DebugInfo();
    static QString LibraryTraceFile();
    /// Starts tracing into `value` (deleting an old file of that name), or
    /// stops it with an empty path; never raises.
    static void setLibraryTraceFile(const QString &value);
    static bool LibraryTraceEnabled();
    /// Test mode: the library clock counts 0.1 s per reading and the date is 2008-01-01.
    static bool LibraryDisableTimers();
    static void setLibraryDisableTimers(bool value);
    /// Writes a trace line whatever the trace switch says; a failing write raises.
    static void TraceClass(const kestrel::ObjectRef &objClass, const QString &p_strDetails = {},
                           bool p_blnTerminate = false);
    /// Joins between linked tables are written without a join keyword.
    static bool UseDirectJoinQueryMode();
    static void setUseDirectJoinQueryMode(bool value);
    /// Inner joins (True) or left outer joins (False) to referenced, parent,
    /// child, container and other linked tables.
    static bool UseQueryValidReferences();
    static void setUseQueryValidReferences(bool value);
    static bool UseQueryValidParents();
    static void setUseQueryValidParents(bool value);
    static bool UseQueryValidChilds();
    static void setUseQueryValidChilds(bool value);
    static bool UseQueryValidContainers();
    static void setUseQueryValidContainers(bool value);
    static bool UseQueryValidLinkOthers();
    static void setUseQueryValidLinkOthers(bool value);

    // Export.
    /// Writes the recordset as a separated-values file in the ANSI code page,
    /// each line ending with the separator and CR LF; the fields named in
    /// `p_strFieldsSequence` (comma-separated) or all of them; the header
    /// line of the field names on request. A progress object that answers
    /// anything but True stops after the current line and still gets OnEnd.
    /// On failure the lines written so far stay and the error is raised.
    static void ExportRecordsetCSV(const ado::RecordsetPtr &p_objRecordset, const QString &p_strFileName,
                                   const QString &p_strCSVDelimiter = {}, bool p_strFieldsHeader = false,
                                   const std::shared_ptr<itfProgress> &p_objProgress = nullptr,
                                   const QString &p_strFieldsSequence = {});
};
