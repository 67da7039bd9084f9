#pragma once

// The library's application object: the entry through which a program reaches
// the library's texts, value helpers and library-wide switches. Every instance
// reads and writes the same settings.

#include "util/KestrelTypes.h"
#include "util/ObjectRef.h"

#include "com/Variant.h"

#include <QString>

class clsConnection;
class clsDatabase;

class clsKestrel {
public:
    /// Marks the library as started on this thread and traces the creation
    /// when tracing is on.
    clsKestrel();
    /// Traces the termination when tracing is on; never throws.
    ~clsKestrel();
    clsKestrel(const clsKestrel &) = delete;
    clsKestrel &operator=(const clsKestrel &) = delete;

    // Texts and errors.
    QString GetActionEventDescription(Kestrel_ActionEvents p_Action, Kestrel_LocaleLanguage p_Language = ollDefault);
    QString GetErrorDescription(Kestrel_ErrorCode p_Error, Kestrel_LocaleLanguage p_Language = ollDefault);
    /// Empties the saved error and the pending error; returns Empty.
    com::Variant ClearError();
    QString ExtractPlainMessage(const QString &sMsg);

    // Values.
    bool IsSameValue(const com::Variant &vntValue1, const com::Variant &vntValue2);
    bool IsSameOID(const com::Variant &vntValue1, const com::Variant &vntValue2);
    bool IsNullOrEmpty(const com::Variant &p_vntValue);
    com::Variant GetTypeValueFromStr(const QString &p_strValue, Kestrel_DataType p_Type);
    /// The literal of a query parameter in the Jet dialect.
    QString FormatQueryParameter(const com::Variant &p_vntParam, Kestrel_DataType p_DataType = krxdUserDefined,
                                 bool p_blnUseSQLANSI = false);
    QString FormatValueForQuery(const com::Variant &p_vntValue, Kestrel_DataType p_dteType,
                                Kestrel_DatabaseType p_DBType = krxtMSJet);
    QString FormatParameter(const com::Variant &p_vntParam, Kestrel_DataType p_DataType = krxdUserDefined);

    // Connection strings.
    QString GetADOProviderName(Kestrel_DatabaseType p_DBType);
    QString ExtractFileFromConnectionString(const QString &p_strConnString);
    /// Splits a connection string of the library's form; the user, password,
    /// schema and database password keep their values when their key is absent.
    void ConnectionStringSplit(const QString &p_strCustomConnectionString, QString &p_strBaseConnectionString,
                               QString &p_strUserID, QString &p_strPassword, QString &p_strUserSchema,
                               Kestrel_DatabaseType &p_DatabaseType, QString &p_strDatabasePassword);

    // Configuration file, base folders of relative file paths, application log.
    /// The library's configuration file; the default is computed on first read.
    QString ConfigINIFilePath() const;
    /// Nothing is checked or created; the empty text brings back the default.
    void setConfigINIFilePath(const QString &value);
    /// Appends "hh.nn.ss # message" to the day's log of the application (the
    /// library's own log for an empty name); file errors are raised unless ignored.
    void WriteApplicationLog(const QString &p_strMessage, const QString &p_strAppName = {},
                             bool p_blnIgnoreErrors = true);
    /// The base folder kept for an application identifier; when none is kept
    /// for the whole identifier, its "|"-separated parts are tried, last first.
    QString RelativeBaseFilePath(const QString &p_strAppID) const;
    /// Keeps the base folder of an identifier in the configuration file and
    /// creates the folder; a failed write raises the message error.
    void setRelativeBaseFilePath(const QString &p_strAppID, const QString &value);
    /// RelativeBaseFilePath of the identifier GetConnectionAppID gives.
    QString RelativeBaseFilePathRead(const clsDatabase &p_objDatabase, const clsConnection *p_objConnection = nullptr) const;
    void RelativeBaseFilePathWrite(const QString &p_strFilePath, const clsDatabase &p_objDatabase,
                                   const clsConnection *p_objConnection = nullptr);
    /// GetRelativeFilePathBase and GetAbsoluteFilePathBase under the base
    /// folder of an identifier.
    QString GetRelativeFilePath(const QString &p_strAppID, const QString &p_strAbsoluteFilePath,
                                const QString &p_strSubDir = {}) const;
    QString GetAbsoluteFilePath(const QString &p_strAppID, const QString &p_strRelativeFilePath,
                                const QString &p_strSubDir = {}) const;
    /// The absolute path without the base folder (a plain prefix, any case)
    /// and the separators after it, then without the subfolder.
    QString GetRelativeFilePathBase(const QString &p_strBaseFilePath, const QString &p_strAbsoluteFilePath,
                                    const QString &p_strSubDir = {}) const;
    /// The relative path under the base folder and the subfolder; a rooted
    /// path ("/", "\" or one holding ":") comes back unchanged.
    QString GetAbsoluteFilePathBase(const QString &p_strBaseFilePath, const QString &p_strRelativeFilePath,
                                    const QString &p_strSubDir = {}) const;
    /// The database's application name without a connection, else the
    /// connection's identifier of that name.
    QString GetConnectionAppID(const clsDatabase &p_objDatabase, const clsConnection *p_objConnection = nullptr) const;

    // Computer, user and module.
    QString GetWindowsUserName();
    QString GetWindowsComputerName();
    QString GetModuleFileName();

    // Library-wide switches.
    bool EnableDebug() const;
    /// Also empties DebugInfo.
    void setEnableDebug(bool value);
    QString DebugInfo() const;
    QString LibraryTraceFile() const;
    /// Starts tracing into `value` (deleting an old file of that name), or
    /// stops it with an empty path; never raises.
    void setLibraryTraceFile(const QString &value);
    bool LibraryTraceEnabled() const;
    /// Test mode: the library clock counts 0.1 s per reading and the date is 2008-01-01.
    bool LibraryDisableTimers() const;
    void setLibraryDisableTimers(bool value);
    /// Writes a trace line whatever the trace switch says; a failing write raises.
    void TraceClass(const kestrel::ObjectRef &objClass, const QString &p_strDetails = {}, bool p_blnTerminate = false);
};
