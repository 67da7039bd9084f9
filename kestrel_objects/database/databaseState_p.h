#pragma once

// Private to kestrel_objects/database: the state of a clsDatabase, shared by
// the files that implement its passes and services.

#include "database/clsDatabase.h"

#include <vector>

class clsDatabase::Impl {
public:
    Kestrel_DatabaseState state = krxsEmpty;
    double version = 0;
    Kestrel_UserAccessLevel uaLevel = krulUserDefault;
    QString appName;
    Kestrel_LocaleLanguage language = ollDefault;
    std::shared_ptr<itfDefCurrency> currencyDefault;
    std::shared_ptr<itfDefCurrency> currencyConversion;
    bool compressLongNames = true;
    std::shared_ptr<clsTables> tables;
    std::shared_ptr<itfNotifyEvent> notify;
    int16_t referenceCounter = 0;
    int16_t tableCounter = 0;
    std::shared_ptr<clsConnection> queryConnection;
    std::vector<std::weak_ptr<DatabaseEventsListener>> listeners;
    /// The connection whose check is making a new archive in one
    /// transaction with the keys between tables off; null otherwise.
    const clsConnection *keysOffBatch = nullptr;
};

namespace kestrel::database {

/// The structure version of the library's system tables and of every
/// database it defines.
constexpr double kStructVersion = 3.1;

} // namespace kestrel::database
