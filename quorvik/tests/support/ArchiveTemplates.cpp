#include "ArchiveTemplates.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/itfDefDatabase.h"
#include "database/itfNotifyEvent.h"

#include "ado/engine/Engine.h"
#include "testing/MariaDbTestServer.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace qvtest {
namespace {

/// Stands for a value of any type in an aggregate's initialisation.
struct AnyValue {
    template <class T>
    operator T() const;
};

/// The number of members of an aggregate.
template <class T, class... Values>
constexpr std::size_t memberCount()
{
    if constexpr (requires { T{Values{}..., AnyValue{}}; }) return memberCount<T, Values..., AnyValue>();
    else return sizeof...(Values);
}

/// Every option, as text; empty when the options have members this list
/// does not know (then an archive under options other than the defaults
/// is made by its test, as it was before the list).
QString optionsKey(const quorvik::ConfigurationValues &o)
{
    if constexpr (memberCount<quorvik::ConfigurationValues>() != 43) return {};
    const auto b = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    const auto n = [](double value) { return QString::number(value, 'g', 17); };
    const QStringList parts = {
        o.DocDir, o.PasswordDB, n(o.AccessMode), b(o.UseTransaction), n(o.TicketCopiesNum),
        n(o.ProgrLen_ClientiForn), n(o.ProgrLen_Articoli), o.Default_UnitaMisura, o.Default_CodiceIVA,
        b(o.Enable_WebFunctions), b(o.Use_SaveFunction), b(o.UseDateSelection), b(o.UseMonthSelection),
        b(o.UseYearSelection), b(o.UsePeriodSelection), b(o.CurrencyConversion), b(o.EnableGenericLabel),
        n(o.ImportoMaxArticolo), b(o.Request_Causale), b(o.Notify_AssociazioneDocs), b(o.Notify_ListinoRicarico),
        n(o.VariaPrezzoVendita), b(o.FiscalPrinterEnabled), b(o.VisualizzaMessaggioScontrino), b(o.EnablePDF),
        b(o.Use_Zone), b(o.Use_Agenti), b(o.Use_Ordini), b(o.Use_NoMagazzino), b(o.Use_AdvancedMigrationExport),
        b(o.Use_Valuta), b(o.AcquireNEXTSHOP), b(o.AcquireSolvane), b(o.AcquirePendrix), o.WebServiceURL,
        b(o.WebPublishFiles), n(o.ValoreArrotondamento), b(o.ArrotondaInEccesso), o.BackupDir,
        b(o.BackupFuncSaveEnabled), b(o.BackupFuncRestoreEnabled), n(o.BkpSaveNotify), b(o.BkpCopyRowAuto),
    };
    // Texts are quoted: one holding the separator cannot pass for two.
    QString key;
    for (const QString &part : parts) key += QLatin1Char('"') + QString(part).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QStringLiteral("\";");
    return key;
}

/// Whether the check asked or told the program anything.
class Listener final : public itfNotifyEvent {
public:
    bool heard = false;
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &, bool &) override { heard = true; }
    void OnInternalMessage(const KestrelObject &, const QString &) override { heard = true; }
};

QString hashOf(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
}

QFileInfo testProgram() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()); }

/// The names of a definition's templates: the test program, then its
/// build, then the engine, the definition and the day (a seed may write the
/// date). A new build leaves the older builds' templates to be removed; the
/// day before's stay beside today's until then.
struct TemplateName {
    QString program;
    QString build;
    QString definition;
    QString full() const { return program + QLatin1Char('_') + build + QLatin1Char('_') + definition; }
};

TemplateName templateName(Kestrel_DatabaseType kind, const QString &definitionKey)
{
    const QFileInfo exe = testProgram();
    // The day belongs to the definition's part, not the build's: a template
    // of another build is dropped as stale, and a run that crosses midnight
    // must not drop the templates its other test processes still copy from.
    return {hashOf(exe.filePath()),
            hashOf(QString::number(exe.size()) + QLatin1Char('|')
                   + QString::number(exe.lastModified().toMSecsSinceEpoch())),
            hashOf(QString::number(int(kind)) + QLatin1Char('|') + definitionKey + QLatin1Char('|')
                   + QDate::currentDate().toString(Qt::ISODate))};
}

/// Checks the definition on the new archive as a test would, alone; True
/// when the check said nothing to the program.
bool checkNewArchive(Kestrel_DatabaseType kind, const QString &connectionString,
                     const std::shared_ptr<itfDefDatabase> &definition)
{
    auto listener = std::make_shared<Listener>();
    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(connectionString, {}, {}, {}, kind);
    auto database = clsKestrel::DefineDatabase(definition, QStringLiteral("Quorvik"));
    database->setEventNotificationObject(listener);
    database->DB_CheckUpdate(*cn);
    cn->Disconnect(true);
    return !listener->heard;
}

int64_t count(ado::engine::Connection &cn, const QString &sql)
{
    auto rows = cn.query(sql);
    return rows->next() ? rows->value(0).toLong() : 0;
}

// ---- SQLite: a file beside the test program -----------------------------

bool fillSqlite(const QString &file, const std::shared_ptr<itfDefDatabase> &definition, const TemplateName &name)
{
    {
        ado::engine::OpenParams archive;
        archive.database = file;
        if (count(*ado::engine::openSqlite(archive), QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) != 0)
            return false;
    }
    const QDir folder(testProgram().absolutePath() + QStringLiteral("/archive-templates"));
    if (!folder.mkpath(QStringLiteral("."))) throw std::runtime_error("no folder for the archive templates");
    const QString made = folder.filePath(name.full() + QStringLiteral(".sqlite"));
    const QString talks = folder.filePath(name.full() + QStringLiteral(".talks"));
    {
        // Another test of the same definition waits for the one making it.
        QLockFile lock(folder.filePath(name.full() + QStringLiteral(".lock")));
        lock.setStaleLockTime(0);
        if (!lock.lock()) throw std::runtime_error("the archive template's lock file cannot be made");
        if (!QFile::exists(made) && !QFile::exists(talks)) {
            const QString older = name.program + QLatin1Char('_');
            const QString current = older + name.build + QLatin1Char('_');
            for (const QString &entry : folder.entryList(QDir::Files))
                if (entry.startsWith(older) && !entry.startsWith(current)) QFile::remove(folder.filePath(entry));
            const QString building = folder.filePath(name.full() + QStringLiteral(".building"));
            QFile::remove(building);
            ado::engine::OpenParams create;
            create.database = building;
            create.create = true;
            ado::engine::openSqlite(create);
            const bool silent =
                checkNewArchive(krxtSQLite, QStringLiteral("Provider=SQLite;Data Source=") + building, definition);
            if (QFile::exists(building + QStringLiteral("-wal")))
                throw std::runtime_error("the archive template was left with a write-ahead log");
            if (silent) QFile::rename(building, made);
            else QFile(talks).open(QIODevice::WriteOnly);
            QFile::remove(building);
        }
    }
    if (!QFile::exists(made)) return false;
    QFile::remove(file);
    if (!QFile::copy(made, file)) throw std::runtime_error("the archive template cannot be copied");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// ---- MariaDB: a database of the test server -------------------------------

/// The server's named lock, held while the connection lasts at most.
class ServerLock {
public:
    ServerLock(ado::engine::Connection &cn, QString name) : m_cn(cn), m_name(std::move(name))
    {
        if (count(cn, QStringLiteral("SELECT GET_LOCK('%1', 3600)").arg(m_name)) != 1)
            throw std::runtime_error("the archive template's lock was not given");
    }
    ~ServerLock()
    {
        try {
            m_cn.query(QStringLiteral("SELECT RELEASE_LOCK('%1')").arg(m_name))->next();
        } catch (...) {
            // The lock goes with the connection anyway.
        }
    }
    ServerLock(const ServerLock &) = delete;
    ServerLock &operator=(const ServerLock &) = delete;

private:
    ado::engine::Connection &m_cn;
    QString m_name;
};

const QString kMade = QStringLiteral("qv_template_made");
const QString kTalks = QStringLiteral("qv_template_talks");

QStringList texts(ado::engine::Connection &cn, const QString &sql)
{
    QStringList out;
    for (auto rows = cn.query(sql); rows->next();) out << rows->value(0).toString();
    return out;
}

int64_t foreignKeys(ado::engine::Connection &cn, const QString &database)
{
    return count(cn, QStringLiteral("SELECT COUNT(*) FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE "
                                    "CONSTRAINT_SCHEMA='%1'")
                         .arg(database));
}

/// Makes the template of `source` and records in its mark, once, what each
/// copy needs: every table's declaration (foreign keys and the next
/// automatic number included), whether it holds rows, and the number of
/// foreign keys. Every test of the server copies it, so each copy runs as
/// few statements as it can: no declaration read again, no empty table's
/// rows copied.
void makeMariaDbTemplate(ado::engine::Connection &cn, const QString &source, const QString &program,
                         const QString &build, const std::shared_ptr<itfDefDatabase> &definition)
{
    const QString older = QStringLiteral("qtest\\_tpl\\_") + program + QStringLiteral("\\_");
    for (const QString &stale :
         texts(cn, QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE "
                                  "'%1%' AND SCHEMA_NAME NOT LIKE '%1%2\\_%'")
                       .arg(older, build)))
        cn.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(stale));
    cn.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(source));
    cn.execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(source));
    if (!checkNewArchive(krxtODBC, quorvik::testing::mariaDbAdoConnectionString(source), definition)) {
        cn.execute(QStringLiteral("CREATE TABLE `%1`.`%2` (made INT)").arg(source, kTalks));
        return;
    }
    if (count(cn, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='%1' AND "
                                 "TABLE_TYPE<>'BASE TABLE'")
                      .arg(source))
        > 0)
        throw std::runtime_error("the archive template holds views, which its copy does not make");
    const QStringList tables = texts(
        cn, QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA='%1' ORDER BY TABLE_NAME")
                .arg(source));
    // The mark is made last: a template without it is made again.
    const QString building = kMade + QStringLiteral("_building");
    cn.execute(QStringLiteral("CREATE TABLE `%1`.`%2` (position INT PRIMARY KEY, name VARCHAR(64) NOT NULL, "
                              "declaration LONGTEXT NOT NULL, with_rows INT NOT NULL, foreign_keys INT NOT NULL)")
                   .arg(source, building));
    const int64_t keys = foreignKeys(cn, source);
    int position = 0;
    for (const QString &table : tables) {
        auto declaration = cn.query(QStringLiteral("SHOW CREATE TABLE `%1`.`%2`").arg(source, table));
        if (!declaration->next()) throw std::runtime_error("the archive template's table cannot be read");
        const com::Variant values[] = {
            com::Variant(++position), com::Variant(table), com::Variant(declaration->value(1).toString()),
            com::Variant(count(cn, QStringLiteral("SELECT EXISTS (SELECT 1 FROM `%1`.`%2`)").arg(source, table)) != 0
                             ? 1
                             : 0),
            com::Variant(int32_t(keys))};
        cn.execute(QStringLiteral("INSERT INTO `%1`.`%2` VALUES (?, ?, ?, ?, ?)").arg(source, building), values);
    }
    cn.execute(QStringLiteral("RENAME TABLE `%1`.`%2` TO `%1`.`%3`").arg(source, building, kMade));
}

bool fillMariaDb(const quorvik::testing::ScopedMariaDbDatabase &archive,
                 const std::shared_ptr<itfDefDatabase> &definition, const TemplateName &name)
{
    // The archive's own database is the session's: the copied foreign keys
    // name their tables without a database.
    auto cn = ado::engine::openOdbc(quorvik::testing::mariaDbOpenParams(archive.name()));
    if (count(*cn, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='%1'")
                       .arg(archive.name()))
        != 0)
        return false;

    const QString source = QStringLiteral("qtest_tpl_") + name.full();
    const auto marks = [&] {
        return texts(*cn, QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA='%1' "
                                         "AND TABLE_NAME IN ('%2', '%3')")
                              .arg(source, kMade, kTalks));
    };
    QStringList made = marks();
    if (made.isEmpty()) {
        ServerLock lock(*cn, source);
        made = marks();
        if (made.isEmpty()) {
            makeMariaDbTemplate(*cn, source, name.program, name.build, definition);
            made = marks();
        }
    }
    if (!made.contains(kMade)) return false;

    struct Table {
        QString name, declaration;
        bool withRows;
    };
    std::vector<Table> tables;
    int64_t keys = -1;
    for (auto rows = cn->query(QStringLiteral("SELECT name, declaration, with_rows, foreign_keys FROM `%1`.`%2` "
                                              "ORDER BY position")
                                   .arg(source, kMade));
         rows->next();) {
        tables.push_back({rows->value(0).toString(), rows->value(1).toString(), rows->value(2).toLong() != 0});
        keys = rows->value(3).toLong();
    }
    cn->execute(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const Table &table : tables) {
        cn->execute(table.declaration);
        if (table.withRows) cn->execute(QStringLiteral("INSERT INTO `%1` SELECT * FROM `%2`.`%1`").arg(table.name, source));
    }
    if (keys < 0 || foreignKeys(*cn, archive.name()) != keys)
        throw std::runtime_error("the archive's copy lacks foreign keys of its template");
    return true;
}

} // namespace

bool fillFromTemplate(Kestrel_DatabaseType kind, const QString &sqliteFile,
                      const quorvik::testing::ScopedMariaDbDatabase *server,
                      const std::shared_ptr<itfDefDatabase> &definition, const QString &definitionKey)
{
    if (definitionKey.isEmpty()) return false;
    // The options choose tables, columns and seed rows.
    const QString options = optionsKey(quorvik::program().options);
    if (options.isEmpty() && !(quorvik::program().options == quorvik::ConfigurationValues{})) return false;
    const TemplateName name = templateName(kind, definitionKey + QLatin1Char('|') + options);
    if (kind == krxtSQLite) return fillSqlite(sqliteFile, definition, name);
    return server && fillMariaDb(*server, definition, name);
}

} // namespace qvtest
