/*
 * Keeps one connection to an SQLite file or a MariaDB database and does the pages' reading, table
 * making, writing and deleting on it. The kind chosen in the constructor decides the quoting,
 * column types and SQL dialect everywhere else. Only query() translates Jet SQL; the other methods
 * build their statements directly in the archive's own dialect. Writing and deleting both look for
 * their rows through findRows, whose null result means that a key value is missing. Column names
 * are compared in lower case, so the row values passed in must have lower-case keys.
 */
#include "archive.h"

#include "connection/clsConnection.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QFileInfo>

namespace webdata {

namespace {

QString columnType(ArchiveKind kind, int adoType, int size, bool autoincrement)
{
    const bool maria = kind == ArchiveKind::MariaDb;
    // Decided before the type is looked at: the column is an integer primary key whatever type was
    // sent. SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY.
    if (autoincrement) return maria ? QStringLiteral("INT AUTO_INCREMENT PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    // A text column sent with size 0 or less becomes VARCHAR(255); one sent with 50 becomes
    // VARCHAR(50).
    const QString sized = QString::number(size > 0 ? size : 255);
    switch (adoType) {
    case ado::adVarWChar:
    case ado::adWChar:
    case ado::adVarChar:
    case ado::adChar:
    case ado::adBSTR:
        // NOCASE makes SQLite compare ASCII letters without regard to case, as Jet does; on
        // MariaDB this is left to the collation of the database.
        return maria ? QStringLiteral("VARCHAR(%1)").arg(sized) : QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(sized);
    case ado::adLongVarWChar:
    case ado::adLongVarChar: return maria ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT COLLATE NOCASE");
    case ado::adInteger: return maria ? QStringLiteral("INT") : QStringLiteral("INTEGER");
    case ado::adBigInt: return QStringLiteral("BIGINT");
    case ado::adSmallInt: return QStringLiteral("SMALLINT");
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt: return QStringLiteral("TINYINT");
    case ado::adBoolean: return maria ? QStringLiteral("SMALLINT") : QStringLiteral("BIT");
    case ado::adSingle: return QStringLiteral("REAL");
    case ado::adDouble: return QStringLiteral("DOUBLE");
    case ado::adCurrency: return maria ? QStringLiteral("DECIMAL(19,4)") : QStringLiteral("CURRENCY");
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTimeStamp: return QStringLiteral("DATETIME");
    case ado::adGUID: return QStringLiteral("CHAR(38)");
    // Binary types and any type not listed above are kept as a blob.
    default: return maria ? QStringLiteral("LONGBLOB") : QStringLiteral("BLOB");
    }
}

QString quoted(ArchiveKind kind, const QString &name)
{
    return kind == ArchiveKind::MariaDb ? QLatin1Char('`') + name + QLatin1Char('`') : QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

Archive::Archive(const QString &spec) : m_cn(std::make_shared<clsConnection>())
{
    if (spec.startsWith(QLatin1String("sqlite:"))) {
        m_kind = ArchiveKind::Sqlite;
        const QString file = spec.mid(7);
        // An existing file is opened as it is, so the rows a test has already put there are kept.
        if (!QFileInfo::exists(file)) m_cn->CreateDatabase(krxtSQLite, file);
        m_cn->ConnectEx(QStringLiteral("Provider=SQLite;Data Source=") + file, {}, {}, {}, krxtSQLite);
    } else {
        // Whatever does not start with "sqlite:" is taken as "odbc:", and its first five
        // characters are cut off without a check.
        m_kind = ArchiveKind::MariaDb;
        m_cn->ConnectEx(spec.mid(5), {}, {}, {}, krxtODBC);
        // Jet's "&" becomes "||", which MariaDB joins as text only so.
        m_cn->ADOConnection()->Execute(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',PIPES_AS_CONCAT')"));
    }
}

Archive::~Archive() = default;

ado::RecordsetPtr Archive::query(const QString &jetSql)
{
    auto rs = ado::Recordset::create();
    rs->setCursorLocation(ado::adUseClient);
    rs->Open(com::Variant(jetToArchiveSql(jetSql, m_kind)), com::Variant(com::DispatchPtr(m_cn->ADOConnection())),
             ado::adOpenStatic, ado::adLockReadOnly);
    return rs;
}

// The condition is never true, so the query brings the column descriptions and no rows. The names
// are lowered here, and checkTable lowers its own before looking them up.
QMap<QString, int> Archive::columnTypes(const QString &table)
{
    QMap<QString, int> types;
    auto rs = ado::Recordset::create();
    rs->Open(com::Variant(QStringLiteral("SELECT * FROM ") + quoted(m_kind, table) + QStringLiteral(" WHERE 1 = 0")),
             com::Variant(com::DispatchPtr(m_cn->ADOConnection())), ado::adOpenStatic, ado::adLockReadOnly);
    for (int i = 0; i < rs->Fields()->Count(); ++i) types.insert(rs->Fields()->Item(i)->Name().toLower(), rs->Fields()->Item(i)->Type());
    rs->Close();
    return types;
}

// Fields are separated by "|" and their parts by ",": name, ADO type, size, "True" for an
// autoincrement column, and at least one part more, which is not used here. All entries are read
// before the first statement runs, so a malformed one raises error 5 with the table untouched.
void Archive::checkTable(const QString &table, const QString &fields, const QString &indexes)
{
    struct Column {
        QString name, definition;
    };
    QList<Column> columns;
    for (const QString &entry : fields.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList part = entry.split(QLatin1Char(','));
        if (part.size() < 5) throw com::ComError(5, QStringLiteral("TableCheckUpdate"), QStringLiteral("Campo non valido: ") + entry);
        columns.push_back({part[0], quoted(m_kind, part[0]) + QLatin1Char(' ')
                                        + columnType(m_kind, part[1].toInt(), part[2].toInt(),
                                                     part[3].compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)});
    }
    const auto adoConnection = m_cn->ADOConnection();
    if (!m_cn->ExistTable(table)) {
        QStringList definitions;
        for (const Column &c : columns) definitions << c.definition;
        adoConnection->Execute(QStringLiteral("CREATE TABLE ") + quoted(m_kind, table) + QStringLiteral(" (")
                               + definitions.join(QStringLiteral(", ")) + QLatin1Char(')'));
    } else {
        const QMap<QString, int> existing = columnTypes(table);
        for (const Column &c : columns) {
            // Only missing columns are added; one that exists keeps its type and size even if the
            // text now asks for others.
            if (existing.contains(c.name.toLower())) continue;
            adoConnection->Execute(QStringLiteral("ALTER TABLE ") + quoted(m_kind, table) + QStringLiteral(" ADD ") + c.definition);
        }
    }
    for (const QString &entry : indexes.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        QStringList part = entry.split(QLatin1Char(','));
        const QString name = part.takeFirst();
        // Only entries with "#Unique" right after the name make an index. For a table Articoli,
        // "Codice,#Unique,Codice" gives the unique index Articoli_Codice on Codice; the table's
        // name in front keeps apart indexes of the same name on different tables, as SQLite needs.
        if (part.isEmpty() || part.first() != QLatin1String("#Unique")) continue;
        part.removeFirst();
        QStringList names;
        for (const QString &f : part) names << quoted(m_kind, f);
        const QString index = quoted(m_kind, table + QLatin1Char('_') + name);
        try {
            adoConnection->Execute(QStringLiteral("CREATE UNIQUE INDEX ") + (m_kind == ArchiveKind::Sqlite ? QStringLiteral("IF NOT EXISTS ") : QString())
                                   + index + QStringLiteral(" ON ") + quoted(m_kind, table) + QStringLiteral(" (")
                                   + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
        } catch (const com::ComError &) {
            // MariaDB has no IF NOT EXISTS for indexes: one made before is kept.
        }
    }
}

// Returns null when a key value is missing or null, otherwise an open recordset that shows just
// the matching rows and may show none. The caller closes it.
ado::RecordsetPtr Archive::findRows(const QString &table, const QStringList &keyFields, const RowValues &row)
{
    auto rs = ado::Recordset::create();
    rs->setCursorLocation(ado::adUseClient);
    QString sql = QStringLiteral("SELECT * FROM ") + quoted(m_kind, table);
    QStringList criteria;
    // The WHERE clause is used only for a single numeric key. With several keys, or a text one,
    // the whole table is opened and the filter narrows it, so such a search costs a full read.
    bool numericKey = keyFields.size() == 1;
    for (const QString &key : keyFields) {
        const com::Variant v = row.value(key.toLower());
        if (v.isNullish()) return nullptr;
        numericKey &= v.isNumericType();
        if (v.isNumericType()) criteria << quoted(m_kind, key) + QStringLiteral(" = ") + QString::number(v.toDouble(), 'f', 0);
        else criteria << key + QStringLiteral(" = '") + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
    // A number goes into the SQL as a number; a text only into the
    // recordset's own filter, never into the statement.
    if (numericKey) sql += QStringLiteral(" WHERE ") + criteria.first();
    rs->Open(com::Variant(sql), com::Variant(com::DispatchPtr(m_cn->ADOConnection())), ado::adOpenStatic, ado::adLockOptimistic);
    if (!numericKey) rs->setFilter(com::Variant(criteria.join(QStringLiteral(" AND "))));
    return rs;
}

// Updates the current row of what findRows gives, or adds a row when nothing matches or a key is
// null.
qint64 Archive::write(const QString &table, const QStringList &keyFields, const RowValues &row)
{
    ado::RecordsetPtr rs = findRows(table, keyFields, row);
    const bool adding = !rs || rs->RecordCount() == 0;
    if (!rs) {
        rs = ado::Recordset::create();
        rs->setCursorLocation(ado::adUseClient);
        // With a null key there is nothing to search for, so an empty recordset on the same table
        // is opened just to take the new row.
        rs->Open(com::Variant(QStringLiteral("SELECT * FROM ") + quoted(m_kind, table) + QStringLiteral(" WHERE 1 = 0")),
                 com::Variant(com::DispatchPtr(m_cn->ADOConnection())), ado::adOpenStatic, ado::adLockOptimistic);
    }
    if (adding) rs->AddNew();
    for (int i = 0; i < rs->Fields()->Count(); ++i) {
        const ado::FieldPtr &f = rs->Fields()->Item(i);
        const QString name = f->Name().toLower();
        // The loop goes over the table's columns: a value for a column the table lacks is ignored,
        // and a column with no value in the row is left alone.
        if (!row.contains(name)) continue;
        // The archive gives the new row its identifier.
        if (name == QLatin1String("oid") && (adding || row.value(name).isNullish())) continue;
        f->setValue(row.value(name));
    }
    rs->Update();
    // Read after Update, when the archive has assigned the identifier, and before Close. A table
    // without an OID column gives 0, the same as an update.
    const qint64 oid = adding && rs->Fields()->find(QStringLiteral("OID")) ? qint64(rs->Fields()->Item(QStringLiteral("OID"))->Value().toDouble()) : 0;
    rs->Close();
    return oid;
}

int Archive::remove(const QString &table, const QStringList &keyFields, const RowValues &row)
{
    ado::RecordsetPtr rs = findRows(table, keyFields, row);
    // A missing key value deletes nothing, rather than being taken as matching every row.
    if (!rs) return 0;
    int deleted = 0;
    if (rs->RecordCount() > 0) {
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
            // The deleted row stays current until MoveNext, so the loop steps on without skipping
            // the row after it.
            rs->Delete();
            ++deleted;
        }
    }
    rs->Close();
    return deleted;
}

} // namespace webdata
