#pragma once

// A database as the library knows it: the table collection its definition
// pass (or its loading pass) fills, system tables first; the structure check
// that brings the physical tables of a connection to those definitions; the
// database parameters; the currencies of its amounts; and the services the
// rest of the library asks of it (the program's notification object,
// confirmations, progressive numbers, value literals and display texts).
//
//     auto db = clsKestrel::DefineDatabase(std::make_shared<Negozio>(), QStringLiteral("Negozio"));
//     db->DB_CheckUpdate(*cn);                  // creates or upgrades what the archive lacks
//     db->DB_SetParam(*cn, QStringLiteral("UltimoNumero"), QStringLiteral("42"));

#include "definitions/itfDefTable.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsConnection;
class clsDataSource;
class clsDefColumn;
class clsTable;
class clsTables;
class itfDataConflict;
class itfDefCurrency;
class itfDefDatabase;
class itfNotifyEvent;
class itfProgress;
enum Kestrel_QueryMessageType : int32_t;

/// Where a database is in its life.
enum Kestrel_DatabaseState : int32_t {
    krxsEmpty = 0,
    krxsDefining = 1,
    krxsCheckUpdating = 2,
    krxsLoading = 3,
    krxsDeleting = 4,
    krxsReady = 5,
};

/// Receives the events of a database; every member has an empty default.
class DatabaseEventsListener {
public:
    virtual ~DatabaseEventsListener();
    /// A SELECT of the table is being composed (phase 1: the maximum-rows
    /// criterion, whose default holds the number of rows). The handler may
    /// rewrite the field list, the WHERE part and the suffix; the other
    /// texts arrive empty. The connection is a copy: replacing it changes
    /// nothing.
    virtual void OnBuildSQLCommand(std::shared_ptr<clsTable> &p_objTable, Kestrel_DatabaseType p_DBType,
                                   int16_t p_nBuildPhase, QString &p_strSelFields, QString &p_strSelWhere,
                                   QString &p_strSelFrom, QString &p_strSelOrderBy, QString &p_strSelGroupBy,
                                   QString &p_strSelHaving, QString &p_strSQLSuffix, com::Variant &p_vntDefault,
                                   std::shared_ptr<clsConnection> &p_objConnection, bool &p_blnDefaultChanged);
};

class clsDatabase final : public std::enable_shared_from_this<clsDatabase> {
public:
    ~clsDatabase();
    clsDatabase(const clsDatabase &) = delete;
    clsDatabase &operator=(const clsDatabase &) = delete;

    // ---- definition and system tables (clsDatabase_define.cpp) -------------

    /// Checks the system tables (not the virtual or cross-reference ones) on
    /// the connection, in collection order; a failure ends the walk.
    void DB_CheckUpdateSysTables(clsConnection &p_objConn, bool p_blnCompleteCheck = false,
                                 bool p_blnDeleteInvalidRecords = false, bool p_blnIgnoreMultiUserLogged = false);

    // ---- structure check (clsDatabase_check.cpp) -----------------------------

    /// DB_CheckUpdateEx of every table.
    void DB_CheckUpdate(clsConnection &p_objConn, bool p_blnSetDefaultData = true, bool p_blnCompleteCheck = false,
                        bool p_blnDeleteInvalidRecords = false, bool p_blnIgnoreMultiUserLogged = false,
                        const std::shared_ptr<itfProgress> &p_objProgress = nullptr);
    /// Brings the physical tables to their definitions. Without a complete
    /// check nothing happens when the stored structure marks match; the
    /// marks are rewritten at the end. The table lists are comma-separated
    /// object or physical names. A failure puts the database's and the
    /// connection's states back and is raised again; a progress object that
    /// answers anything but True raises krxrInternalCancelException.
    void DB_CheckUpdateEx(clsConnection &p_objConn, bool p_blnSetDefaultData = true, bool p_blnCompleteCheck = false,
                          bool p_blnOnlySystem = false, const QString &p_strOnlyTables = {},
                          const QString &p_strExcludeTables = {}, bool p_blnDeleteInvalidRecords = false,
                          bool p_blnIgnoreMultiUserLogged = false,
                          const std::shared_ptr<itfProgress> &p_objProgress = nullptr);
    /// Drops every physical table of the collection that exists, the last
    /// first; the collection stays as it is.
    void DB_Delete(clsConnection &p_objConn);
    /// The stored structure version ("DBStructVersion", 1 when missing).
    double DB_GetStructVersion(clsConnection &p_objConn);
    /// The stored versions of the current tables, each followed by "|";
    /// empty when a table is not listed.
    QString DB_GetTablesStructID(clsConnection &p_objConn);
    /// Asks before going on with a newer stored structure (No raises
    /// krxrWrongKestrelStruct) and gives the cross-reference tables missing
    /// under their compressed names their older plain names.
    void DB_ValidateStructCompatibility(clsConnection &p_objConn,
                                        const std::shared_ptr<itfProgress> &p_objProgress = nullptr);
    /// Each table's version followed by "|", in collection order.
    QString GetTablesStructID() const;
    bool DB_CheckStructChanged(clsConnection &p_objConn);
    /// Whether the stored marks differ from the definitions: the system
    /// tables' version (p_blnSysTables) or the tables' versions
    /// (p_blnAppTables); the flags and the message are only ever set.
    bool DB_CheckStructChangedEx(clsConnection &p_objConn, bool &p_blnSysTables, bool &p_blnAppTables,
                                 QString &p_strAccessMessage);
    /// Writes both structure marks without checking anything.
    void DB_SetStructUpdated(clsConnection &p_objConn);

    /// The structure version of the database: 3.1 once defined; what the
    /// archive holds once loaded.
    double Version() const;
    /// The structure version the library manages: 3.1.
    static double GetStructVersion();

    // ---- notification and services (clsDatabase.cpp) -------------------------

    std::shared_ptr<itfNotifyEvent> EventNotificationObject() const;
    void setEventNotificationObject(const std::shared_ptr<itfNotifyEvent> &value);
    Kestrel_DatabaseState State() const;
    std::shared_ptr<clsTables> Tables() const;
    /// Asks the program's notification object, with cancel preset to the
    /// default. A refusal with exceptions allowed shows the library's Yes/No
    /// box and, on No, raises krxrInternalCancelException. True when accepted.
    bool RaiseConfirmation(Kestrel_QueryMessageType p_MessageType, const QString &p_strQueryMessage,
                           bool p_blnCancelDefault, bool p_blnWithoutException = false);
    /// Hands the message to the notification object, if any.
    void RaiseMessage(const QString &p_strMessage);
    /// Always raises krxrCustomError with the text as its whole description.
    [[noreturn]] void RaiseException(const QString &p_strDescription);
    /// Copies the rows of the database's tables from one connection to
    /// another, in collection order, each table through the data sources'
    /// copy (references between copied rows point at the copies). The
    /// destination's structure is checked first unless told otherwise. The
    /// table lists are comma-separated physical or object names; system
    /// tables other than vy_Parameters are copied only by a basic copy.
    /// Overwrite True rewrites existing rows, False keeps them, Default
    /// rewrites those whose row signatures differ. A table progress object
    /// answering other than True raises krxrInternalCancelException; a row
    /// progress object stops the table's copy only. Rows copied before a
    /// failure stay.
    void DB_CopyTables(clsConnection &p_objSource, clsConnection &p_objDestination,
                       Kestrel_OptionBoolean p_blnOverwriteRecord = vybDefault, const QString &p_strOnlyTables = {},
                       const QString &p_strExcludeTables = {},
                       const com::Variant &p_vntOverwriteRelated = com::Variant::missing(), bool p_blnBasicCopy = false,
                       const std::shared_ptr<itfProgress> &p_objProgressTables = nullptr,
                       const std::shared_ptr<itfProgress> &p_objProgressRows = nullptr,
                       bool p_blnDisableAllEvents = true,
                       const std::shared_ptr<itfDataConflict> &p_ConflictManager = nullptr,
                       const QString &p_strCopyFileFieldNames = {}, bool p_blnChekUpdateTables = true);
    /// A Variant holding the application name.
    com::Variant AppName() const;
    /// Stores the value's text; a value without one raises the conversion error.
    void setAppName(const com::Variant &value);
    /// The configuration file's folder, "\\", the application name and ".INI".
    QString GetDefaultINIFile() const;
    /// The base folder of relative file paths of the application (with the
    /// connection string: of that connection, else of the application).
    QString RelativeBaseFilePath(const QString &p_strConnectionString) const;
    void setRelativeBaseFilePath(const QString &p_strConnectionString, const QString &value);
    bool CompressLongNames() const;
    /// The table collection's defaults (the rules of clsTables).
    QString DefaultTextFillerChar() const;
    void setDefaultTextFillerChar(const QString &value);
    com::Variant DefaultTextFieldsValue() const;
    void setDefaultTextFieldsValue(const com::Variant &value);
    com::Variant DefaultNumericFieldsValue() const;
    void setDefaultNumericFieldsValue(const com::Variant &value);
    /// Writes the source of the table classes of the whole database.
    com::Variant ObjectSerialize(const com::Variant &p_vntDestination, bool p_blnNetCompatibility = false) const;
    static int16_t GetBuildSQLPhases();
    static QString GetBuildSQLPhaseDescription(int16_t p_nPhase, QString &p_strRetDetails);
    /// The join or selection criterion of a custom column (the join-criteria builder).
    QString GetFieldJoinCriteria(const clsDefColumn &p_colCont, const clsDefColumn *p_colRef = nullptr,
                                 const com::Variant &p_strRefValue = com::Variant::missing(),
                                 const QString &p_strContPrefix = {}, const QString &p_strRefPrefix = {},
                                 QString *p_strJoinFrom = nullptr, QString *p_strJoinWhere = nullptr,
                                 Kestrel_DatabaseType p_DBType = krxtMSJet, const QString &p_strUserSchema = {},
                                 bool p_blnCompleteName = true, bool p_blnEnableMatchInitial = false,
                                 const com::Variant &p_arrOriginalSelCriteriaForFunctions = com::Variant::missing()) const;
    /// A data source on the table of a position or object name: the table's
    /// GetDataSource with these arguments in the table's order.
    std::shared_ptr<clsDataSource>
    GetDataSource(const com::Variant &p_vntItem, const std::shared_ptr<clsConnection> &p_objConn,
                  const QString &p_strSelFields = {}, const QString &p_strSQLWhere = {},
                  const QString &p_strSQLOrderBy = {}, const QString &p_strSQLGroupBy = {},
                  const QString &p_strSQLHaving = {}, int32_t p_intMaxRows = 0, bool p_blnReadOnly = false,
                  Kestrel_QueryOptions p_CompleteInfo = oqoComplete,
                  Kestrel_OptionBoolean p_blnExcludeAllSysFields = vybDefault,
                  bool p_blnExcludeMultipleReferenceCountFields = true,
                  const QString &p_strIncludeContainerTableFields = {},
                  bool p_blnIncludeCurrencyConversionFields = false, bool p_blnJoinChildTableSupport = false,
                  const QString &p_strShapeTableList = {}, bool p_blnShapeHierarchy = false,
                  Kestrel_OptionBoolean p_UseCache = vybDefault, bool p_blnDisableOnSelectEvent = false);
    /// Listeners of OnBuildSQLCommand, held weakly.
    void addEventListener(const std::shared_ptr<DatabaseEventsListener> &listener);

    // ---- parameters (clsDatabase_params.cpp) --------------------------------

    /// The parameter's value, or the default; with the cache, the value this
    /// connection last read or wrote. Every read refreshes the cache.
    QString DB_GetParam(clsConnection &p_objConn, const QString &p_strName, const QString &p_strDefault = {},
                        bool p_blnEnableCache = false);
    /// Inserts or updates the parameter; Details is written only when given.
    void DB_SetParam(clsConnection &p_objConn, const QString &p_strName, const QString &p_strValue,
                     const com::Variant &p_vntDetails = com::Variant::missing());
    void DB_DelParam(clsConnection &p_objConn, const QString &p_strName);
    /// The parameter's Details, or the default (Null when none is given).
    com::Variant DB_GetParamDetails(clsConnection &p_objConn, const QString &p_strName,
                                    const com::Variant &p_vntDefaultIfNull = com::Variant::missing());

    // ---- currencies (clsDatabase_currency.cpp) -------------------------------

    std::shared_ptr<itfDefCurrency> CurrencyDefault() const;
    void setCurrencyDefault(const std::shared_ptr<itfDefCurrency> &value);
    /// Null when amounts are not converted.
    std::shared_ptr<itfDefCurrency> CurrencyConversion() const;
    void setCurrencyConversion(const std::shared_ptr<itfDefCurrency> &value);
    /// From the default currency into the conversion one (back with the
    /// invert flag), rounded to the target's decimals unless told otherwise.
    com::Currency ConvertCurrency(com::Currency p_nValue, bool p_blnInvertConversion = false,
                                  bool p_blnRoundConversion = true) const;
    /// Rounds half up to a multiple of the step at the decimals of the
    /// default (or, for a converted value, the conversion) currency.
    com::Currency RoundCurrencyValue(com::Currency p_curValue, bool p_blnConvertedValue = false,
                                     float p_sngRoundPosition = 1.0f) const;
    /// The same rounding at the decimals given, for callers that keep a
    /// currency's decimals without its database.
    static com::Currency RoundCurrencyToDecimals(com::Currency p_curValue, int16_t p_intDecimals,
                                                 float p_sngRoundPosition = 1.0f);
    /// ConvertCurrency of a Currency value; any other type unchanged.
    com::Variant ConvertValueByType(Kestrel_DataType p_Type, const com::Variant &p_vntValue,
                                    bool p_blnInvertConversion = false, bool p_blnRoundConversion = true) const;

    // ---- value formatting (clsDatabase_format.cpp) ---------------------------

    static QString FormatStringForQuery(const QString &p_strValue);
    static QString FormatNumberForQuery(double p_dblValue);
    static QString FormatDateTimeForQuery(const com::Variant &p_dtValue, bool p_blnIncludeTime = false,
                                          bool p_blnIncludeDate = true);
    static QString FormatDateTimeForQueryEx(const com::Variant &p_dtValue, bool p_blnIncludeTime = false,
                                            bool p_blnIncludeDate = true, Kestrel_DatabaseType p_DBType = krxtMSJet);
    static QString FormatBooleanForQuery(bool p_blnValue);
    static QString FormatBooleanForQueryEx(bool p_blnValue, Kestrel_DatabaseType p_DBType = krxtMSJet);
    /// The current user's access level.
    Kestrel_UserAccessLevel UALevel() const;
    void setUALevel(Kestrel_UserAccessLevel value);
    /// ollItalian selects the Italian texts of the database's messages, any
    /// other value the English ones.
    Kestrel_LocaleLanguage LocaleLanguage() const;
    void setLocaleLanguage(Kestrel_LocaleLanguage value);
    /// The value as display text with the format of its data type.
    QString FormatValue(const com::Variant &p_vntValue, Kestrel_DataType p_dteType,
                        bool p_blnConvertFormat = false) const;
    static QString FormatValueForQuery(const com::Variant &p_vntValue, Kestrel_DataType p_dteType,
                                       Kestrel_DatabaseType p_DBType = krxtMSJet);
    /// The display format of a data type: "Yes/No", "Short Date",
    /// "hh:mm:ss", "General Date", the currency's format; empty for the others.
    QString DataFormat(Kestrel_DataType p_dteType, bool p_blnConvertFormat = false) const;
    /// The same without a database, for columns outside one.
    static QString DefaultDataFormat(Kestrel_DataType p_dteType);

    static QString GetSysTableName_Tables();
    static QString GetSysTableName_Parameters();
    static QString GetSysTableName_References();
    static QString GetSysTableName_Inheritances();
    static QString GetSysTableName_LoggedUsers();
    static QString GetSysTableName_LockedRows();
    static QString GetSysTableName_LockedCustomRows();
    static QString GetSysTableName_DataChanges();

private:
    // What the library's other folders may call is in clsDatabaseLibrary (database_p.h),
    // what only this folder's files call in clsDatabaseInternal (clsDatabaseInternal_p.h).
    friend class clsDatabaseInternal;
    friend class clsDatabaseLibrary;
    clsDatabase();
    /// Sends OnEvent to the notification object, if any.
    void notifyEvent(Kestrel_ActionEvents action, const QString &detail);

    class Impl;
    std::unique_ptr<Impl> d;
};
