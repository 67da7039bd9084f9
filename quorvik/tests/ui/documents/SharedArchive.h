#pragma once

// Two workstations of one shared archive for the document forms' tests: a
// workstation's connection as a till of a shared archive has it (several
// users, the rows it edits locked for the others), logged in as the user
// named on the computer named. The program's own connection becomes one of
// them, a second one holds rows of its own:
//
//     cn = qvtest::workstation(connectionString, GetParam().kind, database, u"CASSA1"_s, u"anna"_s);
//     quorvik::program().connection = cn;
//     auto other = qvtest::workstation(connectionString, GetParam().kind, database, u"CASSA2"_s, u"mario"_s);
//     held->LockRow(true);   // a data source of `other`
//
// The computer's name is the process's: the last connection made names
// the locks taken from then on. Reset it with OverrideLocalComputerName({}).

#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"

#include "util/modOSWinUtil.h"

#include <memory>
#include <utility>

namespace qvtest {

inline std::shared_ptr<clsConnection> workstation(const QString &connectionString, Kestrel_DatabaseType kind,
                                                  std::shared_ptr<clsDatabase> database,
                                                  const QString &computer, const QString &user)
{
    modOSWinUtil::OverrideLocalComputerName(computer);
    auto ws = std::make_shared<clsConnection>();
    ws->ConnectEx(connectionString, {}, {}, {}, kind, nullptr, 0, kratMultiUser, vybDefault, oloLockEditRow,
                  mlmInfrastructure, {}, vybFalse);
    ws->UserLogin(user, database);
    // A row held elsewhere is reported at once, not after the seconds a
    // workstation waits for it to be let go.
    ws->setLockTimeout(0);
    return ws;
}

/// The statements run and committed by another workstation, CASSA2 as
/// "mario", on a shared archive; on a local file, where no other
/// workstation writes, by the connection given.
inline void committedElsewhere(const std::shared_ptr<clsConnection> &own, const QString &connectionString,
                               Kestrel_DatabaseType kind, std::shared_ptr<clsDatabase> database,
                               const QStringList &statements)
{
    const bool shared = kind != krxtSQLite;
    auto other = shared ? workstation(connectionString, kind, std::move(database), QStringLiteral("CASSA2"),
                                      QStringLiteral("mario"))
                        : own;
    modOSWinUtil::OverrideLocalComputerName({});
    for (const QString &statement : statements) other->ExecuteQueryDirect(statement);
    if (shared) other->Disconnect(true);
}

/// A form's fixture `Window` on two workstations: connectWorkstations()
/// makes the program's connection a workstation's, CASSA1 logged in as
/// anna; CASSA2, mario, is the other one. Torn down, the form is unloaded
/// (unloadForm) on the connection it worked on before both go.
template <class Window>
class TwoWorkstations : public Window {
protected:
    void SetUp() override
    {
        Window::SetUp();
        if (this->HasFatalFailure()) return;
        single = this->cn;
    }
    void TearDown() override
    {
        unloadForm();
        for (const auto &ws : {other, mine})
            if (ws) ws->Disconnect(true);
        this->cn = single;
        quorvik::program().connection = single;
        modOSWinUtil::OverrideLocalComputerName({});
        Window::TearDown();
    }
    virtual void unloadForm() = 0;
    void connectWorkstations()
    {
        const auto kind = this->GetParam().kind;
        mine = workstation(this->connectionString, kind, this->database, QStringLiteral("CASSA1"), QStringLiteral("anna"));
        this->cn = mine;
        quorvik::program().connection = mine;
        other = workstation(this->connectionString, kind, this->database, QStringLiteral("CASSA2"), QStringLiteral("mario"));
    }

    std::shared_ptr<clsConnection> single, mine, other;
};

/// A third workstation (CASSA3, "bruno") reading the server's archive in a
/// snapshot it keeps open while it lives: meanwhile the server keeps what
/// deletions leave in its indexes, as a busy server does for moments.
class HeldSnapshot {
public:
    HeldSnapshot(const QString &connectionString, Kestrel_DatabaseType kind, std::shared_ptr<clsDatabase> database,
                 const QString &table)
        : m_cn(workstation(connectionString, kind, std::move(database), QStringLiteral("CASSA3"), QStringLiteral("bruno")))
    {
        m_cn->ExecuteQueryDirect(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        m_cn->ExecuteQueryDirect(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT"));
        m_cn->ExecuteQueryDirect(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    }
    /// The snapshot goes with the connection.
    ~HeldSnapshot() { m_cn->Disconnect(true); }
    HeldSnapshot(const HeldSnapshot &) = delete;
    HeldSnapshot &operator=(const HeldSnapshot &) = delete;

private:
    std::shared_ptr<clsConnection> m_cn;
};

} // namespace qvtest
