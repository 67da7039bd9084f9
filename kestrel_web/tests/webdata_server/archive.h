#pragma once

// The archive behind the test server's pages: an SQLite file or a MariaDB
// database, reached through KestrelObjects' connection. Queries arrive in
// Jet SQL; tables are made and widened from the structure texts the client
// sends; rows are written and deleted by their key fields, values always
// bound by the data access objects, never written into SQL text.

#include "jetSql.h"

#include "com/Variant.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace ado {
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
class clsConnection;

namespace webdata {

/// One row to write or delete: its values by column name.
using RowValues = QMap<QString, com::Variant>;

class Archive {
public:
    /// "sqlite:<file>" or "odbc:<ADO connection string>".
    explicit Archive(const QString &spec);
    ~Archive();

    ArchiveKind kind() const { return m_kind; }
    /// The rows of a Jet query.
    ado::RecordsetPtr query(const QString &jetSql);
    /// Creates the table, or adds the columns it lacks, and its unique indexes.
    void checkTable(const QString &table, const QString &fields, const QString &indexes);
    /// Updates the row whose key fields match, or inserts it: the new row's
    /// identifier, 0 for an update.
    qint64 write(const QString &table, const QStringList &keyFields, const RowValues &row);
    /// Deletes the rows whose key fields match; the number deleted.
    int remove(const QString &table, const QStringList &keyFields, const RowValues &row);
    /// The ADO type of each column of a table, by name.
    QMap<QString, int> columnTypes(const QString &table);

private:
    ado::RecordsetPtr findRows(const QString &table, const QStringList &keyFields, const RowValues &row);

    ArchiveKind m_kind;
    std::shared_ptr<clsConnection> m_cn;
};

} // namespace webdata
