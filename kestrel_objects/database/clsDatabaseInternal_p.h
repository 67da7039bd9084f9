#pragma once

// Private to the files of database/: the members of clsDatabase that only
// they call. What the library's other folders call is in database/database_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).

#include "database/clsDatabase.h"
#include "database/database_p.h"

class clsDatabaseInternal final : public clsDatabaseLibrary {
public:
    clsDatabaseInternal() = delete;

    /// An empty database (state krxsEmpty) with its table collection;
    /// programs define or load one through clsKestrel.
    static std::shared_ptr<clsDatabase> Create();
    /// A database of the application holding the library's system tables
    /// only, ready for use.
    static std::shared_ptr<clsDatabase> Create(const QString &appName, Kestrel_LocaleLanguage language = ollItalian);
    /// The definition pass: system tables, then the program's table classes,
    /// then the completion of every reference. Failures are raised; the
    /// state then stays krxsDefining.
    static void DefineSchema(clsDatabase &db, const std::shared_ptr<itfDefDatabase> &definition,
                             const QString &appName, Kestrel_UserAccessLevel level,
                             const std::shared_ptr<itfDefCurrency> &currency, Kestrel_LocaleLanguage language);
    /// The loading pass: the tables of an existing archive rebuilt from its
    /// registry or, when it has none or native loading is asked, from the
    /// DBMS's table list (only the listed object names when a comma list is
    /// given). Switches: see clsKestrel::LoadDatabaseEx. Failures are
    /// raised; the state then stays krxsLoading.
    static void LoadSchema(clsDatabase &db, clsConnection &connection, const QString &tableList,
                           Kestrel_OptionBoolean loadSystemTables, Kestrel_OptionBoolean useNativeStructure,
                           const QString &alternativeSchema);
    /// Registers the system tables, completing each at once when asked.
    static void AddSystemTables(clsDatabase &db, bool completeNow);
    /// Registers a table class and completes it at once (the tests' and the
    /// tools' shortcut to a one-table definition).
    static std::shared_ptr<clsTable> AddTable(clsDatabase &db, const std::shared_ptr<itfDefTable> &definition);
    static void SetState(clsDatabase &db, Kestrel_DatabaseState state);
    static void SetCompressLongNames(clsDatabase &db, bool value);
};
