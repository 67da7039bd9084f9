/*
 * Builds an archive that tests can fill: PendrixDefinition lists the tables, and PendrixArchive
 * connects to a new SQLite file or a scoped MariaDB database, applies the list with DB_CheckUpdate
 * and then saves in the settings where the archive is. Rows go in through add(), whose answer is
 * the OID that later rows can refer to. Both constructors leave the same pair behind, the
 * connection `cn` and the database `db`, and close() drops them, so adding has to come before
 * closing.
 */
#pragma once

// Pendrix's archive as the sibling program keeps it: an SQLite file of the
// library's format in Pendrix's root folder, with the definitions of the
// tables and columns Quorvik reads stored in it, and Pendrix's default
// archive profile pointing at that folder.
//
//     qvtest::PendrixArchive pendrix{folder.filePath(u"pendrix"_s)};
//     auto mario = pendrix.add("Clienti", {{"Codice", "C1"}, {"Descrizione", "Rossi Mario"}});


#include "kestrel_objects/tests/declared_table.h"

#include "quorvik/exchange/siblings/PendrixArchive.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "database/itfDefDatabase.h"
#include "database/clsDefTables.h"
#include "table/clsTable.h"
#include "database/clsTables.h"

#include "ado/engine/Engine.h"
#include "os/UserSettings.h"
#include "quorvik/services/ArchiveProfiles.h"
#include "testing/MariaDbTestServer.h"

#include <QDir>
#include <QFile>

#include <initializer_list>
#include <vector>
#include <utility>

namespace qvtest {

class PendrixDefinition final : public itfDefDatabase {
    static QString S(const char *text) { return QString::fromUtf8(text); }
    /// Pendrix's columns may stay empty: the tests fill what they read.
    static void optional(clsDefColumns &col, const QString &name, Kestrel_DataType type, int16_t size)
    {
        // The middle arguments are filled only to reach the last one, whose false lets a row be
        // added without this column. Types other than text come in with size 0.
        col.Add(name, type, size, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    }

    /// A sale and its receipt name each other, either written first.
    static void optionalRef(clsDefReferences &ref, const QString &name, const QString &table)
    {
        // Two false flags make this a link to one row, as for Cliente, and not a list like
        // Articoli. Vendite points to Ricevute and Ricevute back to Vendite, so whichever row is
        // written first has no OID to give for the other.
        ref.Add(name, table, false, false, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {},
                vybDefault, 0);
    }

public:
    // References name their table as plain text, so a table may be named before its turn: Vendite
    // names Ricevute and RigheVendite, both added later. A table renamed here must be renamed in
    // its references too.
    void Define(clsDefTables &list) override
    {
        const auto table = [&](const char *name, kotest::DeclaredTable::Structure structure) {
            // The inner lambda copies only the pointer `name`, so it relies on the names being
            // string literals, which live as long as the program does.
            list.Add(kotest::declaredTable([name](clsDefTableIdentity &i) { i.setTableName(QString::fromUtf8(name)); },
                                           std::move(structure)));
        };
        // One structure serves both Clienti and Fornitori, so a column added here appears in both:
        // 13 each now, with Codice, Descrizione, the ten of the loop and Note.
        const auto party = [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            optional(col, S("Codice"), krxdText, 16);
            optional(col, S("Descrizione"), krxdText, 80);
            for (const char *text : {"Intestazione", "Indirizzo", "Città", "CAP", "Provincia", "Telefono", "Cellulare",
                                     "EMail", "Fax", "SitoInternet"})
                optional(col, S(text), krxdText, 80);
            optional(col, S("Note"), krxdText, 255);
        };
        table("Clienti", party);
        table("Fornitori", party);
        table("TipiDocumento", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            optional(col, S("Descrizione"), krxdText, 60);
        });
        table("Vendite", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            optional(col, S("Documento"), krxdText, 20);
            optional(col, S("DataVendita"), krxdDateTime, 0);
            optional(col, S("ImportoVendita"), krxdCurrency, 0);
            optional(col, S("QuantitàTotale"), krxdDouble, 0);
            optional(col, S("Completato"), krxdBoolean, 0);
            optional(col, S("Numero"), krxdInteger, 0);
            ref.Add(S("Cliente"), S("Clienti"), false, false, S("Codice"), S("Descrizione"));
            // The receipt issued for the sale, when one was.
            optionalRef(ref, S("Ricevute"), S("Ricevute"));
            ref.Add(S("Articoli"), S("RigheVendite"), true, true);
        });
        table("Ricevute", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            optional(col, S("Numero"), krxdInteger, 0);
            optional(col, S("Data"), krxdDateTime, 0);
            optionalRef(ref, S("Vendita"), S("Vendite"));
        });
        table("Forniture", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            optional(col, S("Documento"), krxdText, 40);
            optional(col, S("DataFornitura"), krxdDateTime, 0);
            optional(col, S("ImportoTotale"), krxdCurrency, 0);
            optional(col, S("QuantitàTotale"), krxdDouble, 0);
            optional(col, S("Completato"), krxdBoolean, 0);
            optional(col, S("ImportoAcquisto"), krxdCurrency, 0);
            optional(col, S("PercentualeSconto"), krxdDouble, 0);
            ref.Add(S("Fornitore"), S("Fornitori"), false, false, S("Codice"), S("Descrizione"));
            ref.Add(S("TipoDocumento"), S("TipiDocumento"), false, false, {}, S("Descrizione"));
            ref.Add(S("Articoli"), S("RigheForniture"), true, true);
        });
        table("Reparti", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            optional(col, S("Descrizione"), krxdText, 40);
            optional(col, S("CodiceCassa"), krxdInteger, 0);
        });
        table("Settori", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            optional(col, S("Descrizione"), krxdText, 40);
            optional(col, S("Codice"), krxdText, 10);
        });
        table("CodiciIva", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            optional(col, S("Codice"), krxdText, 10);
            optional(col, S("Descrizione"), krxdText, 40);
            optional(col, S("Percentuale"), krxdDouble, 0);
        });
        // A document's rows, each with its article's data as Pendrix keeps them.
        const auto rows = [](std::vector<const char *> numbers, std::vector<const char *> amounts) {
            // Captured by value because `numbers` and `amounts` are parameters of `rows`, gone
            // once it returns, while the structure it returns is called later.
            return [numbers, amounts](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                optional(col, S("Codice"), krxdText, 20);
                optional(col, S("Descrizione"), krxdText, 80);
                optional(col, S("CodiceAggiuntivo"), krxdText, 20);
                for (const char *number : {"ScortaMinima", "Quantità"}) optional(col, S(number), krxdDouble, 0);
                for (const char *number : numbers) optional(col, S(number), krxdDouble, 0);
                for (const char *money : {"PrezzoAcquisto", "PrezzoVendita"}) optional(col, S(money), krxdCurrency, 0);
                for (const char *money : amounts) optional(col, S(money), krxdCurrency, 0);
                optional(col, S("Progressivo"), krxdInteger, 0);
                ref.Add(S("Settore"), S("Settori"), false, false, S("Codice"), S("Descrizione"));
                // Reparti is declared without a Codice, hence the empty text where Settore and IVA
                // give theirs. TipoDocumento in Forniture is empty there for the same reason.
                ref.Add(S("Reparto"), S("Reparti"), false, false, {}, S("Descrizione"));
                ref.Add(S("IVA"), S("CodiciIva"), false, false, S("Codice"), S("Descrizione"));
            };
        };
        // One extra number and two extra amounts give a supply row 11 columns: three texts, three
        // doubles, four of currency and Progressivo. A sale row has one double more, so 12.
        table("RigheForniture", rows({"QuantitàCarico"}, {"ImportoCarico", "ImportoIva"}));
        table("RigheVendite", rows({"QuantitàScarico", "PercentualeSconto"}, {"ImportoScarico", "ImportoScaricoListino"}));
    }
};

using PendrixValues = std::initializer_list<std::pair<const char *, com::Variant>>;

class PendrixArchive {
public:
    /// Pendrix's archive in `rootDir`, made there, and the default profile on it.
    explicit PendrixArchive(const QString &rootDir) : root(rootDir)
    {
        QDir().mkpath(root);
        file = QDir(root).filePath(QStringLiteral("Pendrix.sqlite"));
        ado::engine::OpenParams params;
        params.database = file;
        params.create = true;
        // This first open, with `create` set, is there to make the file; its result is not kept.
        // The connection string below then names a database that exists.
        ado::engine::openSqlite(params);
        cn = clsKestrel::DefineConnection(QStringLiteral("Provider=SQLite;Data Source=") + file, {}, {}, {}, krxtSQLite);
        db = clsKestrel::DefineDatabase(std::make_shared<PendrixDefinition>(), QStringLiteral("Pendrix"));
        db->DB_CheckUpdate(*cn);
        // Saved last, once the tables are in place. close() leaves the setting as it is, so a run
        // can still find the folder after the file has been let go.
        vb::SaveSetting(quorvik::siblings::kPendrixApplication, QStringLiteral("Configuration"),
                        QStringLiteral("RootDir"), root);
    }
    /// Pendrix's archive in a database of its own on the MariaDB test
    /// server, reached by the connection string of Pendrix's profile `profile`.
    struct OnServer {
        QString profile;
    };
    // `root` and `file` stay empty in this form and no RootDir is saved: the profile written at
    // the end is what leads to this database.
    explicit PendrixArchive(const OnServer &where) : m_server(std::make_unique<quorvik::testing::ScopedMariaDbDatabase>())
    {
        const QString connection = m_server->adoConnectionString();
        cn = clsKestrel::DefineConnection(connection);
        db = clsKestrel::DefineDatabase(std::make_shared<PendrixDefinition>(), QStringLiteral("Pendrix"));
        db->DB_CheckUpdate(*cn);
        QString profile = where.profile;
        quorvik::SaveArchiveProfile(profile, connection, {}, where.profile, quorvik::siblings::kPendrixApplication, {});
    }
    ~PendrixArchive() { close(); }

    // The condition 1=0 matches no row, so the data source opens empty and AddRow has only the new
    // row to deal with. Two pairs, such as Codice with C1 and Descrizione with Rossi Mario, become
    // two entries of `fields` in the same order. Not to be called after close(), when `db` is
    // null.
    com::Variant add(const char *name, PendrixValues values)
    {
        clsDataSource::FieldValues fields;
        for (const auto &[column, value] : values) fields.emplace_back(QString::fromUtf8(column), value);
        return db->Tables()->Item(com::Variant(QString::fromUtf8(name)))->GetDataSource(cn, QStringLiteral("1=0"))->AddRow(fields);
    }
    static com::Variant refTo(const com::Variant &oid) { return com::Variant(QStringLiteral("OID:") + oid.toString()); }
    /// Lets Pendrix's file go, as the sibling program does when it closes.
    void close()
    {
        // An explicit disconnect does not wait for the last holder of the shared connection, as
        // dropping `cn` alone would. The null check lets the destructor call close() again after a
        // test has done so.
        if (cn) cn->Disconnect(true);
        cn.reset();
        db.reset();
    }

    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declared first so that it is destroyed last, after the `db` and `cn` built on it. Null when
    // the archive is an SQLite file.
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> m_server;
    QString root, file;
    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<clsDatabase> db;
};

} // namespace qvtest
