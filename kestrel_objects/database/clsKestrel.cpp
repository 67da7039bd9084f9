#include "database/clsKestrel.h"

#include "connection/clsConnection.h"
#include "database/modGlobal_connectionAppID.h"
#include "util/lib/libraryState.h"
#include "util/lib/messageTable.h"
#include "util/modGlobal_captions.h"
#include "util/modGlobal_config.h"
#include "util/modGlobal_connstring.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

namespace {

/// The structure version of the library's system tables and of every
/// database it defines.
constexpr double kStructVersion = 3.1;

} // namespace

clsKestrel::clsKestrel()
{
    modGlobal::MarkLibraryStarted();
    kestrel::LibraryState &state = kestrel::libraryState();
    state.useQueryValidReferences = true;
    state.useQueryValidParents = true;
    state.useQueryValidChilds = true;
    state.useQueryValidContainers = true;
    state.useQueryValidLinkOthers = true;
    if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(this);
}

clsKestrel::~clsKestrel()
{
    try {
        if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(this, {}, true);
    } catch (...) {
        // A destructor must not throw; a lost trace line is not worth a crash.
    }
}

QString clsKestrel::GetActionEventDescription(Kestrel_ActionEvents p_Action, Kestrel_LocaleLanguage p_Language)
{
    return modGlobal::GetLanguageText(kestrel::messageTableEntry(p_Action), p_Language);
}

QString clsKestrel::GetErrorDescription(Kestrel_ErrorCode p_Error, Kestrel_LocaleLanguage p_Language)
{
    return modGlobal::GetErrorDescription(p_Error, p_Language);
}

com::Variant clsKestrel::ClearError()
{
    modGlobal::ClearError();
    com::Err().clear();
    return {};
}

QString clsKestrel::ExtractPlainMessage(const QString &sMsg) { return modGlobal::ExtractPlainMessage(sMsg); }

bool clsKestrel::IsSameValue(const com::Variant &vntValue1, const com::Variant &vntValue2)
{
    return modGlobal::IsSameValue(vntValue1, vntValue2);
}

bool clsKestrel::IsSameOID(const com::Variant &vntValue1, const com::Variant &vntValue2)
{
    return modGlobal::IsSameOID(vntValue1, vntValue2);
}

com::Variant clsKestrel::GetTypeValueFromStr(const QString &p_strValue, Kestrel_DataType p_Type)
{
    return modGlobal::GetTypeValueFromStr(p_strValue, p_Type);
}

QString clsKestrel::FormatQueryParameter(const com::Variant &p_vntParam, Kestrel_DataType p_DataType,
                                         bool p_blnUseSQLANSI)
{
    return modGlobal::FormatQueryParameter(p_vntParam, p_DataType, krxtMSJet, p_blnUseSQLANSI);
}

QString clsKestrel::FormatValueForQuery(const com::Variant &p_vntValue, Kestrel_DataType p_dteType,
                                        Kestrel_DatabaseType p_DBType)
{
    return modGlobal::FormatValueForQuery(p_vntValue, p_dteType, p_DBType);
}

QString clsKestrel::FormatParameter(const com::Variant &p_vntParam, Kestrel_DataType p_DataType)
{
    return modGlobal::FormatParameter(p_vntParam, p_DataType);
}

bool clsKestrel::IsNullOrEmpty(const com::Variant &p_vntValue) { return modOSWinUtil::IsNullOrEmpty(p_vntValue); }

QString clsKestrel::GetADOProviderName(Kestrel_DatabaseType p_DBType) { return modGlobal::GetADOProviderName(p_DBType); }

QString clsKestrel::ExtractFileFromConnectionString(const QString &p_strConnString)
{
    return modGlobal::ExtractFileFromConnectionString(p_strConnString);
}

void clsKestrel::ConnectionStringSplit(const QString &p_strCustomConnectionString, QString &p_strBaseConnectionString,
                                       QString &p_strUserID, QString &p_strPassword, QString &p_strUserSchema,
                                       Kestrel_DatabaseType &p_DatabaseType, QString &p_strDatabasePassword)
{
    int16_t scrambledCount = 0;
    QString fileName;
    modGlobal::ParseConnectionString(p_strCustomConnectionString, p_strBaseConnectionString, p_strUserID,
                                     p_strPassword, p_strUserSchema, p_DatabaseType, p_strDatabasePassword,
                                     scrambledCount, fileName);
}

QString clsKestrel::ConfigINIFilePath() { return modGlobal::GetConfigINIFilePath(); }

void clsKestrel::setConfigINIFilePath(const QString &value) { modGlobal::SetConfigINIFilePath(value); }

void clsKestrel::WriteApplicationLog(const QString &p_strMessage, const QString &p_strAppName, bool p_blnIgnoreErrors)
{
    modGlobal::WriteApplicationLog(p_strMessage, p_strAppName, p_blnIgnoreErrors);
}

QString clsKestrel::RelativeBaseFilePath(const QString &p_strAppID)
{
    return modGlobal::GetRelativeBaseFilePath(p_strAppID, true);
}

void clsKestrel::setRelativeBaseFilePath(const QString &p_strAppID, const QString &value)
{
    modGlobal::SetRelativeBaseFilePath(p_strAppID, value);
}

QString clsKestrel::RelativeBaseFilePathRead(const clsDatabase &p_objDatabase,
                                             const clsConnection *p_objConnection)
{
    return RelativeBaseFilePath(GetConnectionAppID(p_objDatabase, p_objConnection));
}

void clsKestrel::RelativeBaseFilePathWrite(const QString &p_strFilePath, const clsDatabase &p_objDatabase,
                                           const clsConnection *p_objConnection)
{
    setRelativeBaseFilePath(GetConnectionAppID(p_objDatabase, p_objConnection), p_strFilePath);
}

QString clsKestrel::GetRelativeFilePath(const QString &p_strAppID, const QString &p_strAbsoluteFilePath,
                                        const QString &p_strSubDir)
{
    return modGlobal::GetRelativeFilePathBase(RelativeBaseFilePath(p_strAppID), p_strAbsoluteFilePath, p_strSubDir);
}

QString clsKestrel::GetAbsoluteFilePath(const QString &p_strAppID, const QString &p_strRelativeFilePath,
                                        const QString &p_strSubDir)
{
    return modGlobal::GetAbsoluteFilePathBase(RelativeBaseFilePath(p_strAppID), p_strRelativeFilePath, p_strSubDir);
}

QString clsKestrel::GetRelativeFilePathBase(const QString &p_strBaseFilePath, const QString &p_strAbsoluteFilePath,
                                            const QString &p_strSubDir)
{
    return modGlobal::GetRelativeFilePathBase(p_strBaseFilePath, p_strAbsoluteFilePath, p_strSubDir);
}

QString clsKestrel::GetAbsoluteFilePathBase(const QString &p_strBaseFilePath, const QString &p_strRelativeFilePath,
                                            const QString &p_strSubDir)
{
    return modGlobal::GetAbsoluteFilePathBase(p_strBaseFilePath, p_strRelativeFilePath, p_strSubDir);
}

QString clsKestrel::GetConnectionAppID(const clsDatabase &p_objDatabase, const clsConnection *p_objConnection)
{
    return modGlobal::GetConnectionAppID(p_objDatabase, p_objConnection);
}

QString clsKestrel::GetWindowsUserName() { return modOSWinUtil::GetLocalUserName(); }

QString clsKestrel::GetWindowsComputerName() { return modOSWinUtil::GetLocalComputerName(); }

QString clsKestrel::GetModuleFileName() { return modOSWinUtil::GetModuleFilePath(); }

bool clsKestrel::EnableDebug() { return modOSWinUtil::IsDebugMode(); }

void clsKestrel::setEnableDebug(bool value) { modOSWinUtil::SetDebugMode(value); }

QString clsKestrel::DebugInfo() { return modOSWinUtil::GetDebugInfo(); }

QString clsKestrel::LibraryTraceFile() { return modLibTools::GetTraceFile(); }

void clsKestrel::setLibraryTraceFile(const QString &value) { modLibTools::SetTraceFile(value); }

bool clsKestrel::LibraryTraceEnabled() { return modLibTools::IsTraceEnabled(); }

bool clsKestrel::LibraryDisableTimers() { return modOSWinUtil::AreTimersDisabled(); }

void clsKestrel::setLibraryDisableTimers(bool value) { modOSWinUtil::SetTimersDisabled(value); }

void clsKestrel::TraceClass(const kestrel::ObjectRef &objClass, const QString &p_strDetails, bool p_blnTerminate)
{
    modLibTools::TraceClass(objClass, p_strDetails, p_blnTerminate);
}

std::shared_ptr<clsConnection> clsKestrel::DefineConnection(const QString &p_sConnectionString,
                                                            const QString &p_sDBUserID, const QString &p_sDBPassword,
                                                            const QString &p_sUserSchema, Kestrel_DatabaseType p_DBType,
                                                            Kestrel_AccessType p_AccessType,
                                                            Kestrel_OptionBoolean p_blnUseTransaction,
                                                            Kestrel_LockMode p_MultiUserDataLockType,
                                                            Kestrel_MultiuserDataLockMethod p_MultiUserDataLockMethod,
                                                            const std::shared_ptr<itfCustomConnection> &p_objCustomConnection)
{
    auto connection = std::make_shared<clsConnection>();
    connection->ConnectEx(p_sConnectionString, p_sDBUserID, p_sDBPassword, p_sUserSchema, p_DBType,
                          p_objCustomConnection, 5, p_AccessType, p_blnUseTransaction, p_MultiUserDataLockType,
                          p_MultiUserDataLockMethod, {}, vybDefault);
    return connection;
}

QString clsKestrel::GetStructVersion() { return com::Variant(kStructVersion).toString(); }

int16_t clsKestrel::GetBuildSQLPhases() { return modGlobal::GetBuildSQLPhases(); }

QString clsKestrel::GetBuildSQLPhaseDescription(int16_t p_nPhase, QString &p_strRetDetails)
{
    return modGlobal::GetBuildSQLPhaseDescription(p_nPhase, p_strRetDetails);
}

QString clsKestrel::GetBuildSQLPhaseDescription(int16_t p_nPhase)
{
    QString ignored;
    return GetBuildSQLPhaseDescription(p_nPhase, ignored);
}

bool clsKestrel::UseDirectJoinQueryMode() { return kestrel::libraryState().useDirectJoinQueryMode; }
void clsKestrel::setUseDirectJoinQueryMode(bool value) { kestrel::libraryState().useDirectJoinQueryMode = value; }
bool clsKestrel::UseQueryValidReferences() { return kestrel::libraryState().useQueryValidReferences; }
void clsKestrel::setUseQueryValidReferences(bool value) { kestrel::libraryState().useQueryValidReferences = value; }
bool clsKestrel::UseQueryValidParents() { return kestrel::libraryState().useQueryValidParents; }
void clsKestrel::setUseQueryValidParents(bool value) { kestrel::libraryState().useQueryValidParents = value; }
bool clsKestrel::UseQueryValidChilds() { return kestrel::libraryState().useQueryValidChilds; }
void clsKestrel::setUseQueryValidChilds(bool value) { kestrel::libraryState().useQueryValidChilds = value; }
bool clsKestrel::UseQueryValidContainers() { return kestrel::libraryState().useQueryValidContainers; }
void clsKestrel::setUseQueryValidContainers(bool value) { kestrel::libraryState().useQueryValidContainers = value; }
bool clsKestrel::UseQueryValidLinkOthers() { return kestrel::libraryState().useQueryValidLinkOthers; }
void clsKestrel::setUseQueryValidLinkOthers(bool value) { kestrel::libraryState().useQueryValidLinkOthers = value; }
