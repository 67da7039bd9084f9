#pragma once

// Private to kestrel_objects/database: the state of a clsDatabase, shared by
// the files that implement its passes and services.

#include "database/clsDatabase.h"

#include <functional>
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
    /// The connection whose check lets a new table's key to a table not
    /// made yet wait for it; null otherwise.
    const clsConnection *keysWaitOn = nullptr;
    /// Those keys in the order they came, each under the physical name of
    /// the table it waits for; each answers False when rows of its table
    /// link nowhere (the key is then not made).
    std::vector<std::pair<QString, std::function<bool()>>> waitingKeys;
};

namespace kestrel::database {

/// The structure version of the library's system tables and of every
/// database it defines.
constexpr double kStructVersion = 3.1;

} // namespace kestrel::database
