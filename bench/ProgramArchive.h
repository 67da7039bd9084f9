// A new SQLite archive of the program, defined by its database definition,
// created and seeded by the library's structure check and made the
// program's open one; the questions the rules ask keep their proposed
// answers.
#pragma once

#include "quorvik/schema/db.h"
#include "quorvik/services/ProgramState.h"

#include "ArticlesArchive.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"

namespace benchdata {

/// Answers nothing: every question keeps its proposed answer.
class Unattended final : public itfNotifyEvent {
public:
    int questions = 0;
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &, bool &) override { ++questions; }
    void OnInternalMessage(const KestrelObject &, const QString &) override {}
};

struct ProgramArchive : CheckedArchive {
    explicit ProgramArchive(const QString &fileName)
        : CheckedArchive(fileName, defined())
    {
        database->setEventNotificationObject(notices);
        quorvik::program().database = database;
        quorvik::program().connection = connection;
        articles = table(QStringLiteral("Articoli"));
    }
    ~ProgramArchive()
    {
        connection->Disconnect(true);
        quorvik::program() = quorvik::ProgramState();
    }
    static std::shared_ptr<clsDatabase> defined()
    {
        quorvik::program() = quorvik::ProgramState();
        return clsKestrel::DefineDatabase(std::make_shared<quorvik::db>(), QStringLiteral("Quorvik"));
    }
    std::shared_ptr<clsTable> table(const QString &name) const
    {
        return database->Tables()->Item(com::Variant(name));
    }
    /// The first value the query gives.
    com::Variant scalar(const QString &sql) const
    {
        return connection->ExecuteQueryDirect(sql)->Fields()->Item(0)->Value();
    }
    int count() const { return scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli")).toInteger(); }
    std::shared_ptr<Unattended> notices = std::make_shared<Unattended>();
    std::shared_ptr<clsTable> articles;
};

} // namespace benchdata
