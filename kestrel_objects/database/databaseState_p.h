#pragma once

// Private to kestrel_objects/database: the state of a clsDatabase, shared by
// the files that implement its passes and services.

#include "database/clsDatabase.h"

#include "com/Variant.h"

#include <QSet>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ado {
class Recordset;
}

namespace kestrel::database {

/// A key waiting for the table it refers to: the schema and
/// physical name of that table, the name of its own table, and what makes
/// it, answering False when rows of its table link nowhere (the key is then
/// not made).
struct WaitingKey {
    QString schema;
    QString name;
    QString table;
    std::function<bool()> make;
};

} // namespace kestrel::database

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
    /// The reference and inheritance registries were missing too as that
    /// check began.
    bool registriesNew = false;
    /// What that check keeps of the registries while it writes them; all of
    /// it goes as the check ends.
    struct BatchRows {
        /// The recordsets of new tables' reference and inheritance rows.
        std::shared_ptr<ado::Recordset> references;
        std::shared_ptr<ado::Recordset> inheritances;
        /// The recordset of the registry rows it inserted, and the names of
        /// the rows it inserted (case folded).
        std::shared_ptr<ado::Recordset> registry;
        QSet<QString> registryNames;
        /// A registry row was renamed in that check: its rows are read by name.
        bool registryRenamed = false;
    };
    BatchRows batchKept;
    /// The connection whose check lets a key to a table not made yet wait
    /// for it; null otherwise.
    const clsConnection *keysWaitOn = nullptr;
    /// Those keys in the order they came.
    std::vector<kestrel::database::WaitingKey> waitingKeys;
    /// The registry keys of the tables whose registry rows that check wrote.
    std::unordered_map<const clsTable *, com::Variant> checkedRegistryKeys;
    /// The registry rows that check inserted, each with the write
    /// generation after the check's last own write of the registry.
    struct InsertedRegistryRow {
        com::Variant key;
        uint64_t since = 0;
    };
    std::unordered_map<const clsTable *, InsertedRegistryRow> insertedRegistryRows;
};

namespace kestrel::database {

/// The structure version of the library's system tables and of every
/// database it defines.
constexpr double kStructVersion = 3.1;

} // namespace kestrel::database
