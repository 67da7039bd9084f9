#pragma once

// A connection to one database through an engine: "SQLite" for an archive
// file, "MSDASQL" for a server reached through ODBC. The library parses its
// own connection-string keys itself and hands the rest here.
//
//     auto cn = ado::Connection::create();
//     cn->Open("Provider=SQLite;Data Source=/home/u/archivio.sqlite");
//     cn->Open("Provider=MSDASQL;Driver={MariaDB};Server=127.0.0.1;Database=shop", "user", "pwd");
//
// Calls are made on the caller's thread; an asynchronous recordset opening
// runs on the connection's own worker thread and holds the database handle
// meanwhile, so other calls on the connection wait for it.

#include "Recordset.h"

#include <optional>

namespace ado {

namespace detail {
class Access;
class ConnectionCore;
}

/// One error of the provider, as the Errors collection lists it.
class Error final : public com::IDispatchable {
public:
    explicit Error(const com::ComError &e);
    int Number() const { return m_number; }
    QString Source() const { return m_source; }
    QString Description() const { return m_description; }
    int NativeError() const { return m_native; }
    QString SQLState() const { return QString(); }

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

private:
    int m_number;
    QString m_source;
    QString m_description;
    int m_native;
};
using ErrorPtr = std::shared_ptr<Error>;

class Errors final : public com::IDispatchable {
public:
    int Count() const { return int(m_items.size()); }
    ErrorPtr Item(const com::Variant &index) const;
    void Clear() { m_items.clear(); }
    void Refresh() {}

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;
    std::unique_ptr<com::IEnumVariant> newEnum() override;

private:
    friend class detail::Access;
    /// Lists the error of the last failed operation.
    void add(const com::ComError &e);
    std::vector<ErrorPtr> m_items;
};
using ErrorsPtr = std::shared_ptr<Errors>;

class Connection final : public com::IDispatchable {
public:
    Connection();
    ~Connection() override;
    static ConnectionPtr create();

    /// "SQLite", "MSDASQL"; other providers (Jet, SQL Server, Oracle) are
    /// accepted here and refused by Open with 0x800A0E7A.
    QString Provider() const;
    void setProvider(const QString &v);
    QString ConnectionString() const;
    void setConnectionString(const QString &v);
    int Mode() const;
    void setMode(int v);
    int CommandTimeout() const;
    void setCommandTimeout(int seconds);
    int ConnectionTimeout() const;
    void setConnectionTimeout(int seconds);
    int CursorLocation() const;
    void setCursorLocation(int v);
    int IsolationLevel() const;
    void setIsolationLevel(int v);
    QString DefaultDatabase() const;
    QString Version() const;
    int State() const;

    /// Provider=SQLite: "Data Source" is the database file, which must
    /// exist (a missing one is refused, not made empty: archives are made
    /// through the catalog). Provider=MSDASQL: the other
    /// entries go to the ODBC driver, User ID and Password as UID and PWD.
    /// A Provider=MSDataShape wrapper is taken off ("Data Provider" names
    /// the real one).
    void Open(const QString &connectionString = QString(), const QString &userID = QString(),
              const QString &password = QString(), int options = adOptionUnspecified);
    /// Closes the recordsets still open on the connection (an edit in
    /// progress is dropped) and rolls back a transaction left open.
    /// Recordsets set apart with ActiveConnection Nothing stay open.
    void Close();
    /// Runs a statement. Rows affected go to `recordsAffected`; a query
    /// returns its rows, any other statement a closed recordset, and one run
    /// with adExecuteNoRecords none (null).
    RecordsetPtr Execute(const QString &commandText, int *recordsAffected = nullptr, int options = adCmdText);
    /// One engine transaction; the level is always 1.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    /// Whether the engine has a transaction open now. A failed CommitTrans
    /// may have ended it (a disk that filled up, a server that went away).
    bool InTransaction() const;
    /// A number that changes before every statement that may write runs on
    /// the connection (anything but a SELECT, DDL included), at each begin
    /// and end of a transaction and at each opening. No two connections of
    /// the process ever show the same number.
    uint64_t WriteGeneration() const;
    /// Whether nothing run on the connection since WriteGeneration() gave
    /// `generation` may have changed the rows of the table `table` (a
    /// table's own name, not a view's). Only a single INSERT, UPDATE or
    /// DELETE whose engine named every table it changed, its triggers' and
    /// key actions' included, leaves the tables it did not name alone;
    /// anything else (DDL, a text of several statements, a failed statement,
    /// a begin or end of a transaction, an opening) may have changed every
    /// table. Tells nothing of other connections.
    bool TableUnchangedSince(const QString &table, uint64_t generation) const;
    /// A mark that moves whenever another connection commits a change to
    /// the database, SQLite's data version; none where the engine cannot
    /// tell (a server) or the connection is closed.
    std::optional<uint64_t> OthersCommitMark() const;
    /// Makes the open transaction hold the database's write lock from now
    /// to its end (SQLite: the file's lock, waiting as long as the busy
    /// time-out); engines that lock row by row take nothing. Nothing happens
    /// outside a transaction.
    void TakeWriteLock();
    void Cancel();
    /// adSchemaTables, adSchemaColumns, adSchemaIndexes, adSchemaForeignKeys,
    /// with an array of restrictions in the original's column order.
    RecordsetPtr OpenSchema(int schema, const com::Variant &restrictions = com::Variant::missing(),
                            const com::Variant &schemaID = com::Variant::missing());
    /// The tables holding an index named `index` (in `schema` when given),
    /// each once, as adSchemaIndexes would list them under that name, in
    /// the order it would: the ask a new index's name makes, without a
    /// rowset built for it.
    std::vector<QString> IndexNameTables(const QString &index, const QString &schema = {});
    /// "Transaction DDL", "User Name", "DBMS Name", "DBMS Version", "Provider Name".
    const PropertiesPtr &Properties() const;
    const ErrorsPtr &Errors() const;

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

private:
    friend class detail::Access;
    std::unique_ptr<detail::ConnectionCore> d;
};

} // namespace ado
