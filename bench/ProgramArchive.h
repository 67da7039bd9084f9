// A new SQLite archive of the program (or one in a server's empty
// database), defined by its database definition, created and seeded by the
// library's structure check and made the program's open one; the questions
// the rules ask keep their proposed answers.
#pragma once

#include "quorvik/schema/db.h"
#include "quorvik/services/ProgramState.h"

#include "ArticlesArchive.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"

#include <vector>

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
        makeProgramsOwn();
    }
    /// The same archive in an empty database of a server.
    explicit ProgramArchive(const OnServer &server)
        : CheckedArchive(server, defined())
    {
        makeProgramsOwn();
        quorvik::program().DatabaseType = krxtODBC;
    }
    void makeProgramsOwn()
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
    /// The archive holds `confirmed` confirmed documents of `documents`, and
    /// `rows` rows in `rowTable`.
    bool holdsConfirmed(const char *documents, const char *rowTable, int rows, int confirmed = 1) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(rowTable)).toInteger() == rows
               && scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(documents)
                         + QStringLiteral(" WHERE Archiviato <> 0"))
                          .toInteger()
                      == confirmed;
    }
    /// The administrator is the operator at work.
    void logIn() const
    {
        quorvik::program().CurrentOperatorOID =
            scalar(QStringLiteral("SELECT OID FROM Operatori WHERE Nome = 'Amministratore'"));
    }
    /// The customer C1, Rossi Mario: its OID.
    com::Variant addCustomer() const
    {
        return table(QStringLiteral("Clienti"))
            ->GetDataSource(connection, QStringLiteral("1 = 0"))
            ->AddRow({{QStringLiteral("RagioneSociale"), QStringLiteral("Rossi Mario")},
                      {QStringLiteral("Codice"), QStringLiteral("C1")},
                      {QStringLiteral("PEC"), QStringLiteral("rossi@pec.it")}});
    }
    /// The supplier F1, Oleificio Sud: its OID.
    com::Variant addSupplier() const
    {
        return table(QStringLiteral("Fornitori"))
            ->GetDataSource(connection, QStringLiteral("1 = 0"))
            ->AddRow({{QStringLiteral("RagioneSociale"), QStringLiteral("Oleificio Sud")},
                      {QStringLiteral("Codice"), QStringLiteral("F1")},
                      {QStringLiteral("PEC"), QStringLiteral("o@pec.it")},
                      {QStringLiteral("Indirizzo"), QStringLiteral("Via Roma 1")}});
    }
    /// `n` articles A00, A01... (another prefix and number of figures when
    /// given) of the first sector, priced 10.00 with a markup of 30% and
    /// 1,000 in stock: their OIDs.
    std::vector<com::Variant> addArticles(int n, QChar prefix = QLatin1Char('A'), int digits = 2) const
    {
        std::vector<com::Variant> oids;
        const QString sector = QStringLiteral("OID:") + scalar(QStringLiteral("SELECT OID FROM Settori")).toString();
        auto ds = articles->GetDataSource(connection, QStringLiteral("1 = 0"));
        for (int i = 0; i < n; ++i)
            oids.push_back(ds->AddRow({{QStringLiteral("Codice"), QString(prefix) + QStringLiteral("%1").arg(i, digits, 10,
                                                                                                       QLatin1Char('0'))},
                                       {QStringLiteral("Descrizione"), QStringLiteral("Articolo %1").arg(i)},
                                       {QStringLiteral("Settore"), sector},
                                       {QStringLiteral("PercentualeRicarico"), 30.0},
                                       {QStringLiteral("PrezzoVendita"), 10.0},
                                       {QStringLiteral("Quantità"), 1000.0}}));
        return oids;
    }
    std::shared_ptr<Unattended> notices = std::make_shared<Unattended>();
    std::shared_ptr<clsTable> articles;
};

} // namespace benchdata
