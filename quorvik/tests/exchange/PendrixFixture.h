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

#include <QDir>
#include <QFile>

#include <initializer_list>
#include <utility>

namespace qvtest {

class PendrixDefinition final : public itfDefDatabase {
    static QString S(const char *text) { return QString::fromUtf8(text); }

public:
    void Define(clsDefTables &list) override
    {
        const auto table = [&](const char *name, kotest::DeclaredTable::Structure structure) {
            list.Add(kotest::declaredTable([name](clsDefTableIdentity &i) { i.setTableName(QString::fromUtf8(name)); },
                                           std::move(structure)));
        };
        const auto party = [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            col.Add(S("Codice"), krxdText, 16);
            col.Add(S("Descrizione"), krxdText, 80);
        };
        table("Clienti", party);
        table("Fornitori", party);
        table("TipiDocumento", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            col.Add(S("Descrizione"), krxdText, 60);
        });
        table("Vendite", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(S("Documento"), krxdText, 20);
            col.Add(S("DataVendita"), krxdDateTime);
            col.Add(S("ImportoVendita"), krxdCurrency);
            col.Add(S("QuantitàTotale"), krxdDouble);
            col.Add(S("Completato"), krxdBoolean);
            ref.Add(S("Cliente"), S("Clienti"), false, false, S("Codice"), S("Descrizione"));
        });
        table("Ricevute", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(S("Numero"), krxdInteger);
            col.Add(S("Data"), krxdDateTime);
            ref.Add(S("Vendita"), S("Vendite"));
        });
        table("Forniture", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(S("Documento"), krxdText, 20);
            col.Add(S("DataFornitura"), krxdDateTime);
            col.Add(S("ImportoTotale"), krxdCurrency);
            col.Add(S("QuantitàTotale"), krxdDouble);
            ref.Add(S("Fornitore"), S("Fornitori"), false, false, S("Codice"), S("Descrizione"));
            ref.Add(S("TipoDocumento"), S("TipiDocumento"), false, false, {}, S("Descrizione"));
        });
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
        ado::engine::openSqlite(params);
        cn = clsKestrel::DefineConnection(QStringLiteral("Provider=SQLite;Data Source=") + file, {}, {}, {}, krxtSQLite);
        db = clsKestrel::DefineDatabase(std::make_shared<PendrixDefinition>(), QStringLiteral("Pendrix"));
        db->DB_CheckUpdate(*cn);
        vb::SaveSetting(quorvik::siblings::kPendrixApplication, QStringLiteral("Configuration"),
                        QStringLiteral("RootDir"), root);
    }
    ~PendrixArchive() { close(); }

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
        if (cn) cn->Disconnect(true);
        cn.reset();
        db.reset();
    }

    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString root, file;
    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<clsDatabase> db;
};

} // namespace qvtest
