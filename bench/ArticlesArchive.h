// The archives of the data source benchmarks: a fresh SQLite file made by
// the library's structure check; the articles' one holds a table of ten
// columns of the common types. And what their raw sqlite3 baselines share:
// the check of the result codes, the engine's opening and the statement that
// adds an article.
#pragma once

#include "RawSqlite.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

#include "ado/engine/Engine.h"
#include "com/Variant.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <utility>

namespace benchdata {

using benchraw::check;
using benchraw::openRaw;

/// The articles' columns, in the order of the table and of the parameters
/// of prepareInsert's statement.
inline const com::Variant kArticleColumns[10] = {
    QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Quantita"), QStringLiteral("Prezzo"),
    QStringLiteral("Data"),   QStringLiteral("Attivo"),      QStringLiteral("Peso"),     QStringLiteral("Scaffale"),
    QStringLiteral("Note"),   QStringLiteral("Fornitore")};

/// The statement that adds one article, its ten columns bound by position.
inline sqlite3_stmt *prepareInsert(sqlite3 *h)
{
    return benchraw::prepared(h, "INSERT INTO Articoli (Codice, Descrizione, Quantita, Prezzo, Data, Attivo, Peso, "
                                 "Scaffale, Note, Fornitore) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

/// The same with the row's signature as the eleventh parameter, as the data
/// source writes a row.
inline sqlite3_stmt *prepareSignedInsert(sqlite3 *h)
{
    return benchraw::prepared(h, "INSERT INTO Articoli (Codice, Descrizione, Quantita, Prezzo, Data, Attivo, Peso, "
                                 "Scaffale, Note, Fornitore, vy_Signature) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

/// Codice, Descrizione, Quantita, Prezzo, Data, Attivo, Peso, Scaffale, Note,
/// Fornitore; the price's type is the benchmark's to choose.
class ArticlesTable final : public itfDefTable {
public:
    explicit ArticlesTable(Kestrel_DataType priceType) : m_priceType(priceType) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setDescription(QStringLiteral("Articoli"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        const auto optional = [&](const QString &name, Kestrel_DataType type, int16_t size = 0) {
            col.Add(name, type, size, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        };
        optional(QStringLiteral("Codice"), krxdText, 20);
        optional(QStringLiteral("Descrizione"), krxdText, 60);
        optional(QStringLiteral("Quantita"), krxdInteger);
        optional(QStringLiteral("Prezzo"), m_priceType);
        optional(QStringLiteral("Data"), krxdDateTime);
        optional(QStringLiteral("Attivo"), krxdBoolean);
        optional(QStringLiteral("Peso"), krxdDouble);
        optional(QStringLiteral("Scaffale"), krxdSmallInt);
        optional(QStringLiteral("Note"), krxdText, 100);
        optional(QStringLiteral("Fornitore"), krxdInteger);
    }

private:
    Kestrel_DataType m_priceType;
};

class ArticlesDefinition final : public itfDefDatabase {
public:
    explicit ArticlesDefinition(Kestrel_DataType priceType) : m_priceType(priceType) {}
    void Define(clsDefTables &list) override { list.Add(std::make_shared<ArticlesTable>(m_priceType)); }

private:
    Kestrel_DataType m_priceType;
};

/// An empty database of a server, by the library's connection string to it.
struct OnServer {
    QString connectionString;
};

/// A fresh SQLite file in a temporary folder, or an empty database of a
/// server, connected (single user, with the transaction choice given) and
/// checked against the database's tables.
struct CheckedArchive {
    CheckedArchive(const QString &fileName, std::shared_ptr<clsDatabase> checkedDatabase,
                   Kestrel_OptionBoolean useTransaction = vybDefault)
        : database(std::move(checkedDatabase))
    {
        path = dir.filePath(fileName);
        ado::engine::OpenParams p;
        p.database = path;
        p.create = true;
        ado::engine::openSqlite(p);
        connectAndCheck(QStringLiteral("Provider=SQLite;Data Source=") + path, krxtSQLite, useTransaction);
    }
    CheckedArchive(const OnServer &server, std::shared_ptr<clsDatabase> checkedDatabase,
                   Kestrel_OptionBoolean useTransaction = vybDefault)
        : database(std::move(checkedDatabase))
    {
        connectAndCheck(server.connectionString, krxtODBC, useTransaction);
    }
    void connectAndCheck(const QString &connectionString, Kestrel_DatabaseType type, Kestrel_OptionBoolean useTransaction)
    {
        connection = std::make_shared<clsConnection>();
        connection->ConnectEx(connectionString, {}, {}, {}, type, nullptr, 0, kratSingleUser, useTransaction);
        database->DB_CheckUpdate(*connection);
    }
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<clsConnection> connection;
    std::shared_ptr<clsDatabase> database;
};

/// The articles' archive.
struct ArticlesArchive : CheckedArchive {
    ArticlesArchive(const QString &fileName, const QString &databaseName, Kestrel_DataType priceType)
        : CheckedArchive(fileName,
                         clsKestrel::DefineDatabase(std::make_shared<ArticlesDefinition>(priceType), databaseName))
    {
        table = database->Tables()->Item(com::Variant(QStringLiteral("Articoli")));
    }
    std::shared_ptr<clsTable> table;
};

/// `rows` articles ART000001 ... "Articolo n di prova", price n / 4,
/// written by raw sqlite3 in one transaction.
inline void writeNumberedArticles(const QString &path, int rows)
{
    sqlite3 *h = openRaw(path);
    sqlite3_stmt *s = prepareInsert(h);
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
    for (int i = 1; i <= rows; ++i) {
        const QByteArray code = QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
        const QByteArray text = QStringLiteral("Articolo %1 di prova").arg(i).toUtf8();
        sqlite3_bind_text(s, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, i % 500);
        sqlite3_bind_double(s, 4, double(i) / 4);
        sqlite3_bind_text(s, 5, "2024-05-01 10:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 6, 0);
        sqlite3_bind_double(s, 7, i * 0.25);
        sqlite3_bind_int(s, 8, i % 100);
        sqlite3_bind_text(s, 9, "nota", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 10, i % 97);
        check(sqlite3_step(s), h);
        sqlite3_reset(s);
    }
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    sqlite3_finalize(s);
    sqlite3_close_v2(h);
}

/// An articles' archive of `rows` articles (codes ART000001 on, prices in
/// currency) written by raw sqlite3 in one transaction.
inline ArticlesArchive *filledArticlesArchive(const QString &fileName, int rows)
{
    auto *made = new ArticlesArchive(fileName, QStringLiteral("Negozio"), krxdCurrency);
    sqlite3 *h = openRaw(made->path);
    sqlite3_stmt *s = prepareInsert(h);
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
    for (int i = 1; i <= rows; ++i) {
        const QByteArray code = QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
        const QByteArray text = QStringLiteral("Articolo %1 di prova").arg((i * 7919) % rows).toUtf8();
        sqlite3_bind_text(s, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, i % 500);
        sqlite3_bind_double(s, 4, double(i % 100000) / 100);
        sqlite3_bind_text(s, 5, "2024-05-01 10:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 6, i % 3 == 0 ? -1 : 0);
        sqlite3_bind_double(s, 7, i * 0.25);
        sqlite3_bind_int(s, 8, i % 100);
        sqlite3_bind_text(s, 9, "nota", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 10, i % 97);
        check(sqlite3_step(s), h);
        sqlite3_reset(s);
    }
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    sqlite3_finalize(s);
    sqlite3_close_v2(h);
    return made;
}

} // namespace benchdata
