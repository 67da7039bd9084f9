// The mark of other connections' commits: what a connection that keeps
// rows it read asks to know whether anyone else may have changed them.

#include "AdoTestSupport.h"

#include "ado/Connection.h"

#include <functional>

using namespace ado;
using namespace adotest;

namespace {

class OthersCommits : public SharedTablesTest {};

// SQLite tells another connection's commits by the file's data version,
// never its own writes; the server's other sessions are not told of, so
// there is no mark to keep there.
TEST_P(OthersCommits, OnlyAnotherConnectionsCommitsMoveTheMark)
{
    if (GetParam() == EngineKind::MariaDB) {
        EXPECT_FALSE(cn->OthersCommitMark().has_value());
        return;
    }
    ConnectionPtr other = db->connect();
    const auto insert = [](Connection &c, const char *code) {
        c.Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('%1')").arg(QString::fromLatin1(code)));
    };
    const auto inTransaction = [&insert](Connection &c, const char *code, bool commit) {
        return [&insert, &c, code, commit] {
            c.BeginTrans();
            insert(c, code);
            if (commit) c.CommitTrans();
            else c.RollbackTrans();
        };
    };
    struct Step {
        const char *what;
        std::function<void()> act;
        bool moves;
    };
    const Step steps[] = {
        {"a read here", [&] { cn->Execute(QStringLiteral("SELECT COUNT(*) FROM Articoli")); }, false},
        {"a row written here", [&] { insert(*cn, "A1"); }, false},
        {"a transaction of ours committed", inTransaction(*cn, "A2", true), false},
        {"a read by the other", [&] { other->Execute(QStringLiteral("SELECT COUNT(*) FROM Articoli")); }, false},
        {"a row written by the other", [&] { insert(*other, "B1"); }, true},
        {"a transaction of the other rolled back", inTransaction(*other, "B2", false), false},
        {"a transaction of the other committed", inTransaction(*other, "B3", true), true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        const auto before = cn->OthersCommitMark();
        ASSERT_TRUE(before.has_value());
        s.act();
        const auto after = cn->OthersCommitMark();
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(*after != *before, s.moves);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OthersCommits, ::testing::ValuesIn(allEngines()));

} // namespace
