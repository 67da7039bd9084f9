// Whether rows are stored, asked of the database by one statement with the
// value bound before a data source is composed and opened for them:
// - the child rows of the current row in a table, before a deletion opens a
//   data source of them. A child data source selects the rows that carry the
//   link to the row, narrowed by whatever its table, its program or the
//   caller adds: where no row carries the link, it would be empty;
// - a row of a table by its key, before a link is set to it.
// The statement's text is the same for every row of a table, so the engines
// keep it prepared; it runs on the connection the data sources use, inside
// the running transaction.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "datasource/dataSource_p.h"
#include "datasource/datasource_p.h"
#include "datasource/rows/dataSourceDelete_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/lib/queryText.h"
#include "util/modGlobal_sql.h"

#include "ado/Command.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"

#include <optional>
#include <vector>

using DSI = clsDataSourceInternal;

namespace {

/// The column a probe asks by: a child table's parent link, or a table's key.
enum class ProbeBy { ParentLink, Key };

/// A statement kept for a table.
struct KeptStatement {
    std::weak_ptr<clsTable> table;
    datasource::TableStatement kind = datasource::TableStatement::ParentLinkProbe;
    Kestrel_DatabaseType type = krxtUnknown;
    QString schema;
    QString sql;
};

/// Whether a kept pointer is of the object: by owner, as one made where a
/// dropped one was is another.
template <class T> bool sameOwner(const std::weak_ptr<T> &kept, const std::shared_ptr<T> &object)
{
    return !kept.owner_before(object) && !object.owner_before(kept);
}

/// The column a table is asked by; empty when it is not asked so.
QString probeColumn(const clsTable &table, ProbeBy by)
{
    if (by == ProbeBy::Key) {
        const auto key = table.OIDColumn();
        return key && !key->CustomField() ? key->Name() : QString();
    }
    const auto link = table.ParentReference();
    if (!link || !link->CustomReferencedOIDName().isEmpty()) return {};
    return table.ParentOIDColumnName();
}

QString composeProbe(const clsTable &child, ProbeBy by, Kestrel_DatabaseType type, const QString &schema)
{
    // Tables whose rows another store keeps take the general road.
    if (child.SystemTable() || child.VirtualTable() || child.TemporaryData()) return {};
    const QString column = probeColumn(child, by);
    if (column.isEmpty()) return {};
    return datasource::oneRowStatement(child, column, column + QStringLiteral(" = ?"), type, schema);
}

const QString &probeText(const std::shared_ptr<clsTable> &child, ProbeBy by, Kestrel_DatabaseType type,
                         const QString &schema)
{
    const auto kind = by == ProbeBy::Key ? datasource::TableStatement::KeyProbe
                                         : datasource::TableStatement::ParentLinkProbe;
    return datasource::keptTableStatement(child, kind, type, schema,
                                          [&] { return composeProbe(*child, by, type, schema); });
}

} // namespace

const QString &datasource::keptTableStatement(const std::shared_ptr<clsTable> &table, TableStatement kind,
                                              Kestrel_DatabaseType type, const QString &schema,
                                              const std::function<QString()> &compose)
{
    // A deletion probes its child tables, an edit reads signatures: the
    // statements of one operation stay together.
    constexpr size_t kept = 16;
    thread_local std::vector<KeptStatement> known;
    for (const KeptStatement &k : known) {
        if (sameOwner(k.table, table) && k.kind == kind && k.type == type
            && k.schema == schema)
            return k.sql;
    }
    if (known.size() >= kept) known.erase(known.begin());
    known.push_back(KeptStatement{table, kind, type, schema, compose()});
    return known.back().sql;
}

QString datasource::oneRowStatement(const clsTable &table, const QString &selected, const QString &where,
                                    Kestrel_DatabaseType type, const QString &schema)
{
    QString prefix, condition, suffix;
    kestrel::query::addRowLimit(1, type, prefix, condition, suffix, false);
    QString sql = QStringLiteral("SELECT ");
    if (!prefix.isEmpty()) sql += prefix + QLatin1Char(' ');
    sql += selected + QStringLiteral(" FROM ") + table.GetSchemaQualifiedName(schema) + QStringLiteral(" WHERE ") + where;
    if (!condition.isEmpty()) sql += QStringLiteral(" AND ") + condition;
    if (!suffix.isEmpty()) sql += QLatin1Char(' ') + suffix;
    return sql;
}

bool datasource::anyRow(clsConnection &cn, const clsTable &table, const QString &sql,
                        const std::vector<com::Variant> &values, std::shared_ptr<ado::Command> *kept)
{
    const ado::ConnectionPtr connection = cn.ADOConnectionEx(table);
    std::shared_ptr<ado::Command> made;
    std::shared_ptr<ado::Command> &cmd = kept ? *kept : made;
    if (cmd && cmd->ActiveConnection() == connection && cmd->CommandText() == sql
        && cmd->Parameters()->Count() == int(values.size())) {
        const auto &parameters = cmd->Parameters()->items();
        for (std::size_t i = 0; i < values.size(); ++i) parameters[i]->setValue(values[i]);
        return cmd->AnyRow();
    }
    cmd = ado::Command::create();
    cmd->setActiveConnection(com::Variant(connection));
    cmd->setCommandText(sql);
    for (const com::Variant &value : values)
        cmd->Parameters()->Append(cmd->CreateParameter({}, ado::adVariant, ado::adParamInput, 0, value));
    return cmd->AnyRow();
}

bool datasource::mayHaveChildRows(clsDataSource &ds, const std::shared_ptr<clsTable> &child)
{
    const auto cn = ds.Connection();
    // Rows a program supplies take the general road.
    if (cn->IsCustom() || ds.DataClosed() || ds.RowInvalid()) return true;
    const QString &sql = probeText(child, ProbeBy::ParentLink, cn->ProviderType(), ds.UserSchema());
    if (sql.isEmpty()) return true;
    const com::Variant oid = DSI::GetCurrentRowOID(ds);
    if (modGlobal::IsBlankValue(oid)) return true;
    return anyRow(*cn, *child, sql, {oid});
}

namespace {

/// Whether the data source stands on the table's row with this key as a
/// query read it in the open snapshot, with nothing but the library's own
/// writes of other rows of the table since: the row is there.
bool heldAsRead(clsDataSource &ds, const clsTable &table, const com::Variant &key)
{
    if (ds.Table().get() != &table || ds.RowAdding() || ds.RowInvalid()) return false;
    const auto record = ds.Record();
    if (!record || record->BOF() || record->EOF_() || !modGlobal::IsSameOID(DSI::GetCurrentRowOID(ds), key))
        return false;
    return clsConnectionLibrary::RowStandsSince(*ds.Connection(), table, key, record->ReadGeneration());
}

/// A key a probe found stored, with the connection's write mark taken just
/// before the probe. Kept only as the rows are numbered, a whole number
/// compared exactly: a text or fraction equal to it by the library's loose
/// compare (trailing blanks, 15 digits) may name no row the database finds.
struct FoundKey {
    std::weak_ptr<clsConnection> connection;
    std::weak_ptr<clsTable> table;
    QString sql;
    qint64 key = 0;
    uint64_t generation = 0;
};

/// The last keys found: an operation links many new rows to the same few
/// rows (a document's party, a type), each link asking for the row again.
std::vector<FoundKey> &foundKeys()
{
    static thread_local std::vector<FoundKey> found;
    return found;
}

/// Whether the entry is of the same probe: connection, table, statement and key.
bool sameProbe(const FoundKey &f, const std::shared_ptr<clsConnection> &cn, const std::shared_ptr<clsTable> &table,
               const QString &sql, qint64 key)
{
    return f.key == key && sameOwner(f.connection, cn) && sameOwner(f.table, table) && f.sql == sql;
}

/// Whether a probe of the same statement found the key in the open snapshot,
/// with nothing but the library's own writes of other rows of the table
/// since: the row is still there, and asking again could tell nothing else.
bool foundBefore(const std::shared_ptr<clsConnection> &cn, const std::shared_ptr<clsTable> &table, const QString &sql,
                 const com::Variant &key)
{
    const auto whole = clsConnectionLibrary::WholeKey(key);
    if (!whole) return false;
    for (const FoundKey &f : foundKeys())
        if (sameProbe(f, cn, table, sql, *whole))
            return clsConnectionLibrary::RowStandsSince(*cn, *table, key, f.generation);
    return false;
}

void noteFound(const std::shared_ptr<clsConnection> &cn, const std::shared_ptr<clsTable> &table, const QString &sql,
               const com::Variant &key, uint64_t generation)
{
    constexpr size_t kept = 8;
    const auto whole = clsConnectionLibrary::WholeKey(key);
    if (!whole) return;
    auto &found = foundKeys();
    std::erase_if(found, [&](const FoundKey &f) { return sameProbe(f, cn, table, sql, *whole); });
    if (found.size() >= kept) found.erase(found.begin());
    found.push_back(FoundKey{cn, table, sql, *whole, generation});
}

} // namespace

std::optional<bool> datasource::keyStored(clsDataSource &ds, const std::shared_ptr<clsTable> &table,
                                          const com::Variant &key)
{
    const auto cn = ds.Connection();
    if (cn->IsCustom() || modGlobal::IsBlankValue(key)) return std::nullopt;
    const QString &sql = probeText(table, ProbeBy::Key, cn->ProviderType(), ds.UserSchema());
    if (sql.isEmpty()) return std::nullopt;
    // A row this transaction wrote itself, with nothing else written to its
    // table since, is there: a document's rows written a moment before its
    // links to them are not asked for one by one.
    if (clsConnectionLibrary::RowWrittenHere(*cn, *table, key)) return true;
    if (heldAsRead(ds, *table, key)) return true;
    if (foundBefore(cn, table, sql, key)) return true;
    // Taken before the probe: a mark that moves meanwhile only asks again.
    const uint64_t generation = cn->WriteGeneration();
    const bool stored = anyRow(*cn, *table, sql, {key});
    if (stored && generation != 0) noteFound(cn, table, sql, key, generation);
    return stored;
}
