#pragma once

// A database of one engine for the connection tests: an SQLite file in a
// temporary folder, or a MariaDB database of its own on the test server,
// with a small table of articles and the library connection string that
// names it.

#include "connection/clsConnection.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
#include "com/ComError.h"
#include "testing/MariaDbTestServer.h"

#include "Engines.h"
#include "TestSupport.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace kotest {

/// Collects the trace lines written while it lives.
class TraceFile {
public:
    explicit TraceFile(const QString &path) : m_path(path) { modLibTools::SetTraceFile(path); }
    ~TraceFile() { modLibTools::SetTraceFile({}); }
    QStringList lines() const
    {
        return QString::fromLatin1(readFileBytes(m_path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    bool contains(const QString &text) const
    {
        for (const QString &l : lines()) {
            if (l.contains(text)) return true;
        }
        return false;
    }

private:
    QString m_path;
};

/// An empty database of one engine for a test: an SQLite file in a temporary
/// folder, or a MariaDB database of its own on the test server. `admin`
/// reaches it outside the library.
class ScratchArchive {
protected:
    /// Creates the database; `fileName` names the SQLite file.
    void createEmpty(Kestrel_DatabaseType kind, const QString &fileName)
    {
        m_kind = kind;
        if (kind == krxtSQLite) {
            ASSERT_TRUE(folder.isValid());
            m_file = folder.filePath(fileName);
            ado::engine::OpenParams params;
            params.database = m_file;
            params.create = true;
            admin = ado::engine::openSqlite(params);
            m_connectionString = QStringLiteral("Provider=SQLite;Data Source=") + m_file;
        } else {
            ASSERT_EQ(kind, krxtODBC);
            server = std::make_unique<quorvik::testing::ScopedMariaDbDatabase>();
            admin = server->connect();
            m_connectionString = server->adoConnectionString();
        }
    }

    /// On MariaDB, has "||" join texts as the MySQL dialect writes it, where
    /// MariaDB would read OR.
    void joinTextsWithPipes()
    {
        if (m_kind == krxtODBC)
            admin->execute(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',PIPES_AS_CONCAT')"));
    }

    Kestrel_DatabaseType kind() const { return m_kind; }
    /// The library's connection string of the database (credentials included on MariaDB).
    const QString &connectionString() const { return m_connectionString; }
    const QString &file() const { return m_file; }

    /// A new connection to the database.
    std::shared_ptr<clsConnection> connect(Kestrel_AccessType access = kratSingleUser,
                                           Kestrel_OptionBoolean useTransaction = vybDefault)
    {
        auto cn = std::make_shared<clsConnection>();
        cn->ConnectEx(m_connectionString, {}, {}, {}, m_kind, nullptr, 0, access, useTransaction);
        return cn;
    }

    /// The value of a one-row, one-column query, read outside the library;
    /// Null without rows.
    com::Variant scalar(const QString &sql) const
    {
        auto rs = admin->query(sql);
        return rs->next() ? rs->value(0) : com::Variant::null();
    }
    /// The first column of every row the query returns, as texts ("<null>" for Null).
    QStringList column(const QString &sql) const
    {
        auto rs = admin->query(sql);
        QStringList values;
        while (rs->next()) values << shown(rs->value(0));
        return values;
    }
    /// Every row the query returns, its columns joined by "|".
    QStringList rows(const QString &sql) const
    {
        auto rs = admin->query(sql);
        QStringList values;
        while (rs->next()) {
            QStringList row;
            for (int i = 0; i < int(rs->columns().size()); ++i) row << shown(rs->value(i));
            values << row.join(QLatin1Char('|'));
        }
        return values;
    }

    QTemporaryDir folder;
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> server;
    std::unique_ptr<ado::engine::Connection> admin;

private:
    static QString shown(const com::Variant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

    Kestrel_DatabaseType m_kind = krxtUnknown;
    QString m_connectionString;
    QString m_file;
};

class DatabaseFixture : public ::testing::Test, public ScratchArchive {
protected:
    /// Creates the database and the table Articoli with three rows.
    void createDatabase(Kestrel_DatabaseType kind)
    {
        ASSERT_NO_FATAL_FAILURE(createEmpty(kind, QStringLiteral("negozio.sqlite")));
        admin->execute(QStringLiteral("CREATE TABLE Articoli (OID %1, Codice %2, Descrizione %3, Prezzo %4)")
                           .arg(modGlobal::GetAutoincFieldTypeForSQL(kind),
                                modGlobal::GetADODataTypeNameForSQL(krxdText, 20, kind, modGlobal::kNotNull, false),
                                modGlobal::GetADODataTypeNameForSQL(krxdText, 50, kind, modGlobal::kNullable, false),
                                modGlobal::GetADODataTypeNameForSQL(krxdDouble, 0, kind, modGlobal::kNullable, false)));
        const char *rows[][3] = {{"A1", "Vite", "0.5"}, {"B2", "Bullone", "1.25"}, {"C3", "Dado", "0.1"}};
        for (const auto &r : rows) {
            admin->execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Prezzo) VALUES (%1, %2, %3)")
                               .arg(modGlobal::QuoteSQLString(QString::fromLatin1(r[0])),
                                    modGlobal::QuoteSQLString(QString::fromLatin1(r[1])), QString::fromLatin1(r[2])));
        }
    }

    int count(const QString &where = {}) const
    {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM Articoli") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
        return scalar(sql).toLong();
    }
};

/// The fixture on each engine in turn.
class OnEngine : public DatabaseFixture, public ::testing::WithParamInterface<EngineCase> {
protected:
    void SetUp() override { createDatabase(GetParam().kind); }
};

} // namespace kotest
