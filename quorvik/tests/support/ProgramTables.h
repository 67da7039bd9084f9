#pragma once

// The program's own archive for the tests of its table classes, on each
// engine: an SQLite file in a temporary folder or a MariaDB database of its
// own, defined by the program's database definition (db) under the options
// the test sets, checked by the library (so the tables are created and
// seeded as in a new archive) and set as the program's open database and
// connection. A new archive of the program's definition (with or without
// tables of the test's, or with a table at an older version) starts as a
// copy of the archive such a check made once for the test program under
// the same options (ArchiveTemplates.h). The questions the rules ask are
// recorded and answered from a queue; the notices are recorded.
//
// A test of an upgrade first opens the archive with a definition of its own
// (the table as an older version declared it), fills it, and then opens it
// again with the program's definition.

#include "quorvik/schema/db.h"
#include "quorvik/services/ProgramState.h"

#include "ArchiveTemplates.h"
#include "Engines.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"

#include "ado/engine/Engine.h"
#include "com/ComError.h"
#include "testing/MariaDbTestServer.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace qvtest {

/// The program's side of the library's questions and notices.
class AnsweringProgram final : public itfNotifyEvent {
public:
    QStringList questions;
    QStringList notices;
    /// The next answers, True for yes; with none queued the proposed answer stands.
    std::deque<bool> answers;

    /// Told of each question as it is asked, before it is answered.
    std::function<void(const QString &)> onQuestion;
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &text, bool &cancel) override
    {
        questions << text;
        if (onQuestion) onQuestion(text);
        if (!answers.empty()) {
            cancel = !answers.front();
            answers.pop_front();
        }
    }
    /// Told of each notice as it is given, while the change that gives it is under way.
    std::function<void(const QString &)> onNotice;
    void OnInternalMessage(const KestrelObject &, const QString &detail) override
    {
        notices << detail;
        if (onNotice) onNotice(detail);
    }
};

/// The names of the tables a definition has declared so far.
inline QStringList declaredTableNames(clsDefTables &list)
{
    QStringList names;
    for (int16_t i = 1; i <= list.Count(); ++i) {
        clsDefTableIdentity identity;
        list.Item(com::Variant(int32_t(i)))->DefineIdentity(identity);
        names << identity.TableName();
    }
    return names;
}

/// A definition made of table classes the test lists, in order.
class ListedTables final : public itfDefDatabase {
public:
    std::vector<std::function<std::shared_ptr<itfDefTable>()>> tables;
    void Define(clsDefTables &list) override
    {
        for (const auto &make : tables) list.Add(make());
    }
};

/// The program's definition followed by tables a test adds.
class ProgramDefinitionAnd final : public itfDefDatabase, public KeyedDefinition {
public:
    explicit ProgramDefinitionAnd(std::vector<std::function<std::shared_ptr<itfDefTable>()>> more)
        : m_more(std::move(more))
    {
    }
    void Define(clsDefTables &list) override
    {
        quorvik::db().Define(list);
        for (const auto &make : m_more) list.Add(make());
    }
    /// What tells this definition's archive apart: each added table's class,
    /// name and version (a class whose tables differ otherwise, by what it
    /// is made with, needs a definition of its own).
    QString templateKey() const override
    {
        QString key = QStringLiteral("db");
        for (const auto &make : m_more) {
            const auto table = make();
            clsDefTableIdentity identity;
            table->DefineIdentity(identity);
            key += QStringLiteral("+%1|%2|%3")
                       .arg(QString::fromLatin1(typeid(*table).name()), identity.TableName())
                       .arg(identity.Version());
        }
        return key;
    }

private:
    std::vector<std::function<std::shared_ptr<itfDefTable>()>> m_more;
};

/// The description of the error a call raises; empty when it raises none.
template <class Call>
QString refusalOf(Call &&call)
{
    try {
        call();
    } catch (const com::ComError &e) {
        return e.description();
    }
    return {};
}

/// Saves the current row as a data form does: the validation pass (the
/// rules' questions and checks, then the required values and references),
/// then the write. The refusal, empty when the row is written.
inline QString saveAsAForm(clsDataSource &ds)
{
    QString column, message;
    Kestrel_ErrorCode code = krxrNone;
    const QString refusal = refusalOf([&] { code = ds.ValidateRowValues(column, &message, {}, true); });
    if (!refusal.isEmpty()) return refusal;
    if (code != krxrNone) return message.isEmpty() ? column : message;
    return refusalOf([&] { ds.UpdateRow(); });
}

/// A change of one column of a row, or the row's deletion, and the refusal
/// expected (empty: it is allowed).
struct Attempt {
    const char *table;
    /// The row: the one whose column holds the text.
    const char *findColumn;
    const char *findValue;
    /// Null: the row is deleted.
    const char *column;
    const char *value;
    QString refusal;
};

class ProgramTables : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override
    {
        // The library keeps its configuration file's path once asked (the
        // search bars' choices and the documents folder are read there):
        // asked again in this test, it lies in the user folders the test
        // has, not in those of an earlier test.
        clsKestrel::setConfigINIFilePath(QString());
        ASSERT_TRUE(folder.isValid());
        quorvik::program() = quorvik::ProgramState();
        m_sqliteFile = folder.filePath(QStringLiteral("Quorvik.sqlite"));
        connectionString = newArchive(GetParam().kind, m_sqliteFile, server);
        m_newArchive = true;
    }
    void TearDown() override
    {
        if (cn) cn->Disconnect(true);
        quorvik::program() = quorvik::ProgramState();
        clsKestrel::setConfigINIFilePath(QString());
    }

    /// Leaves the archive for a new empty one; the options stay.
    void startEmptyArchive()
    {
        if (cn) cn->Disconnect(true);
        cn.reset();
        database.reset();
        quorvik::program().database.reset();
        quorvik::program().connection.reset();
        server.reset();
        m_sqliteFile = folder.filePath(QStringLiteral("Quorvik%1.sqlite").arg(++m_archives));
        connectionString = newArchive(GetParam().kind, m_sqliteFile, server);
        m_newArchive = true;
    }

    /// Tries the change or deletion and checks its refusal, and that the row
    /// kept its values (or lost them, or went) accordingly.
    void expectAttempt(const Attempt &c)
    {
        const QString table = QString::fromUtf8(c.table);
        SCOPED_TRACE(std::string(c.table) + " [" + c.findValue + "] " + (c.column ? c.column : "deleted"));
        auto ds = row(table, QString::fromUtf8(c.findColumn), QString::fromUtf8(c.findValue));
        const com::Variant oid = ds->RowOID();
        const QString column = c.column ? QString::fromUtf8(c.column) : QStringLiteral("OID");
        const QString before = ds->ColValueStr(column);

        const QString refusal = refusalOf([&] {
            if (!c.column) {
                ds->DeleteRow();
                return;
            }
            ds->setColValue(column, QString::fromUtf8(c.value));
            ds->UpdateRow();
        });

        if (!c.refusal.isEmpty()) EXPECT_TRUE(refusal.endsWith(c.refusal)) << refusal.toStdString();
        else EXPECT_EQ(refusal.toStdString(), "");
        ds->CancelRowIfNeeded();
        const QStringList stored = texts(table, column, QStringLiteral("OID"), QStringLiteral("OID=") + oid.toString());
        const bool refused = !c.refusal.isEmpty();
        if (!c.column) EXPECT_EQ(stored.size(), refused ? 1 : 0);
        else EXPECT_EQ(stored, QStringList{refused ? before : ds->ColValueStr(column)});
    }

    quorvik::ConfigurationValues &options() { return quorvik::program().options; }

    /// The SQLite file of the archive (the test's MariaDB database aside).
    QString archiveFile() const { return m_sqliteFile; }
    /// Once the archive was released and its SQLite file set aside: a new
    /// empty archive in a file of the same name, as the program's opening
    /// makes of a missing file; the next open() gives it the structure.
    void recreateArchiveFile()
    {
        connectionString = newArchive(GetParam().kind, m_sqliteFile, server);
        m_newArchive = true;
    }

    /// Defines the archive (the program's definition unless another is
    /// given), checks its structure and makes it the program's.
    /// Opens the archive again as the program's first start after an
    /// upgrade does, its table marked as stored by an older version: the
    /// table's upgrade steps from that version on run.
    void reopenWithStoredVersion(const QString &tableName, double version)
    {
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE vy_MainProperties SET Version = %1 WHERE Name = '%2'")
                                   .arg(version)
                                   .arg(tableName));
        // Without the tables' stamp the opening compares every table's version.
        cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM vy_Parameters WHERE Name = 'DBTablesStructID'"));
        cn->Disconnect(true);
        cn.reset();
        open();
    }
    void open(std::shared_ptr<itfDefDatabase> definition = std::make_shared<quorvik::db>())
    {
        if (!cn) {
            if (m_newArchive)
                fillFromTemplate(GetParam().kind, m_sqliteFile, server.get(), definition, templateKey(*definition));
            cn = std::make_shared<clsConnection>();
            cn->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
        }
        database = clsKestrel::DefineDatabase(definition, QStringLiteral("Quorvik"));
        database->setEventNotificationObject(answers);
        database->DB_CheckUpdate(*cn);
        m_newArchive = false;
        quorvik::program().database = database;
        quorvik::program().connection = cn;
    }

    /// A second archive of the same engine, defined as given, for rows that
    /// come from elsewhere.
    struct OtherArchive {
        std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> server;
        std::shared_ptr<clsConnection> cn;
        std::shared_ptr<clsDatabase> database;
        std::shared_ptr<clsDataSource> rows(const QString &name, const QString &where = QStringLiteral("1=1")) const
        {
            return database->Tables()->Item(com::Variant(name))->GetDataSource(cn, where);
        }
    };
    OtherArchive openOther(const std::shared_ptr<itfDefDatabase> &definition)
    {
        OtherArchive other;
        const QString where = newArchive(GetParam().kind, folder.filePath(QStringLiteral("Altro.sqlite")), other.server);
        other.cn = std::make_shared<clsConnection>();
        other.cn->ConnectEx(where, {}, {}, {}, GetParam().kind);
        other.database = clsKestrel::DefineDatabase(definition, QStringLiteral("Altro"));
        other.database->DB_CheckUpdate(*other.cn);
        return other;
    }

    std::shared_ptr<clsTable> table(const QString &name) const
    {
        return database->Tables()->Item(com::Variant(name));
    }
    /// The rows of a table that meet the criteria, in the order given.
    std::shared_ptr<clsDataSource> rows(const QString &name, const QString &where = QStringLiteral("1=1"),
                                        const QString &orderBy = {}) const
    {
        return table(name)->GetDataSource(cn, where, orderBy);
    }
    /// The row of a table whose column holds the text; a failed test without one.
    std::shared_ptr<clsDataSource> row(const QString &name, const QString &column, const QString &text) const
    {
        auto ds = rows(name);
        EXPECT_TRUE(ds->FindRowColValue(column, text)) << name.toStdString() << "." << column.toStdString() << " = "
                                               << text.toStdString();
        return ds;
    }
    /// Every value of a column, in the order given.
    QStringList texts(const QString &name, const QString &column, const QString &orderBy = QStringLiteral("OID"),
                      const QString &where = QStringLiteral("1=1")) const
    {
        QStringList out;
        auto ds = rows(name, where, orderBy);
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) out << ds->ColValueStr(column);
        return out;
    }

    /// The table's rows given `set` (an UPDATE's SET clause), then upgraded
    /// from the stored version `from`: the columns' values "a/b/..." (each
    /// column's rows joined by ",").
    std::string afterUpgrade(const QString &tableName, const QString &set, double from,
                             std::initializer_list<const char *> columns)
    {
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE ") + tableName + QStringLiteral(" SET ") + set);
        reopenWithStoredVersion(tableName, from);
        QStringList after;
        for (const char *column : columns) after << texts(tableName, QString::fromUtf8(column)).join(QLatin1Char(','));
        return after.join(QLatin1Char('/')).toStdString();
    }

    QTemporaryDir folder;
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> server;
    QString connectionString;
    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<clsDatabase> database;
    std::shared_ptr<AnsweringProgram> answers = std::make_shared<AnsweringProgram>();

private:
    /// The program's definitions whose new archives a template gives; an
    /// empty key for any other.
    static QString templateKey(const itfDefDatabase &definition)
    {
        if (typeid(definition) == typeid(quorvik::db)) return QStringLiteral("db");
        if (const auto *keyed = dynamic_cast<const KeyedDefinition *>(&definition)) return keyed->templateKey();
        return {};
    }

    int m_archives = 0;
    QString m_sqliteFile;
    /// Nothing has been opened on the archive yet.
    bool m_newArchive = false;
};

} // namespace qvtest
