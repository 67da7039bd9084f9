#pragma once

// Private to kestrel_objects/connection: the state behind a clsConnection.

#include "connection/clsConnection.h"

#include "ado/AdoEnums.h"
#include "com/Variant.h"

#include <QString>

class clsConnection::Impl {
public:
    // Data-layer connections: the system one is the main object itself unless
    // it was opened separately.
    ado::ConnectionPtr adoMain;
    ado::ConnectionPtr adoSys;
    std::shared_ptr<clsConnectionEvents> events;

    // Options.
    int32_t cursorType = ado::adOpenStatic;
    int32_t lockType = ado::adLockOptimistic;
    int32_t cursorLocation = ado::adUseClient;
    bool enableShape = false;
    QString connectionString;
    int32_t commandTimeout = 60;
    QString dbUserID;
    QString password;   // of DBUserID; without a login, the database password
    Kestrel_AccessType accessType = kratSingleUser;
    Kestrel_LockMode multiUserDataLock = oloLockNone;
    Kestrel_MultiuserDataLockMethod multiUserDataLockMethod = mlmInfrastructure;
    bool multiUserDataAutoResync = true;
    bool multiUserPessimisticAccess = false;
    float multiUserPessimisticTime = 0;
    int16_t lockTimeout = 3;
    QString userName;
    bool temporaryUser = false;
    Kestrel_ConnectionState state = krcsClosed;
    QString userSchema;
    bool useDirectSqlForDDL = false;
    bool autoIncFieldSupported = false;
    bool useTransaction = true;
    Kestrel_DatabaseType providerType = krxtUnknown;
    int16_t tableCacheSize = 0;
    int32_t cacheReleaseTime = 0;
    std::shared_ptr<itfCustomConnection> customConnection;
    bool reduceRelationsIndexing = false;

    // Queries.
    bool queryModeAsync = false;
    float queryNotificationTime = 0.2f;
    bool progressStop = false;
    bool queryingForSelect = false;
    bool queryingForUpdate = false;
    bool queryingForDelete = false;
    QString queryingTableName;
    QString queryingCommand;
    ado::RecordsetPtr queryingRecordset;
    std::shared_ptr<itfProgress> defaultProgress;
    bool missingStructTableInfo = false;
    int32_t maxRecordsForCachedRecordset = 0;
    bool useSimpleInfoDataSource = false;

    // Transactions.
    int16_t transCount = 0;
    com::Date transStartedDate;
    int32_t transUpdates = 0;
    double transID = 0;
};

namespace kestrel::connection {

/// The message of a busy connection: an earlier operation still runs while
/// an event handler starts another one.
QString busyText();

/// The connection string with the values of its password entries left out,
/// for error messages.
QString withoutPasswords(const QString &connectionString);

} // namespace kestrel::connection
