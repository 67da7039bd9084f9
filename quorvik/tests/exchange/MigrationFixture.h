#pragma once

// A shop's old database on the MariaDB test server, to be carried into the
// program's archive of each engine: towns, customers that live in them,
// sectors and articles of a sector, each table with the few columns an old
// program kept.

#include "ExchangeFixture.h"

#include "quorvik/exchange/migration/MigrationRun.h"

namespace qvtest {

class MigrationArchive : public ExchangeArchive {
protected:
    void SetUp() override
    {
        ExchangeArchive::SetUp();
        origin.execute(QStringLiteral("CREATE TABLE comuni (nome VARCHAR(64), cap VARCHAR(8), prov VARCHAR(4))"));
        origin.execute(QStringLiteral("INSERT INTO comuni VALUES ('milano', '20100', 'mi'), ('torino', '10100', 'to'), "
                                      "('bari', '70100', 'ba')"));
        origin.execute(QStringLiteral("CREATE TABLE clienti (codice VARCHAR(16), nome VARCHAR(100), citta VARCHAR(64), "
                                      "attivo INT, aggiornato DATE)"));
        origin.execute(QStringLiteral(
            "INSERT INTO clienti VALUES ('C10', ' Bianchi Srl ', 'milano', 1, '2026-01-10'), "
            "('C11', 'Verdi Spa', 'torino', 1, '2026-02-20'), ('C12', 'Neri Luca', 'bari', 0, '2026-03-01'), "
            "('C13', 'Gialli Snc', 'bari', 1, '2026-03-02')"));
        setOrigin(origin);
    }

    /// The towns: name and province in capitals, the nation Italy (by its code).
    com::Variant townsStep(Values values = {})
    {
        return addStep("Comuni", "comuni",
                       {{"Descrizione", "nome", "vntRetValue = UCase(vntValue)"},
                        {"CAP", "cap"},
                        {"Provincia", "prov", "vntRetValue = UCase(vntValue)"},
                        {"Nazione", "", "vntRetValue = \"IT\""}},
                       values);
    }
    /// The customers, each in its town (found by name), with a certified
    /// mail address made of the code.
    com::Variant customersStep(Values values = {})
    {
        return addStep("Clienti", "SELECT codice, nome, citta, attivo FROM clienti ORDER BY codice",
                       {{"Codice", "codice", "vntRetValue = vntValue"},
                        {"RagioneSociale", "nome", "vntRetValue = Trim(vntValue)"},
                        {"Città", "citta", "vntRetValue = UCase(vntValue)"},
                        {"PEC", "", "vntRetValue = LCase(rstOrigin(\"codice\")) & \"@pec.it\""}},
                       values);
    }
    /// "ImportRow = True" with the inactive customers ignored.
    static constexpr const char *kActiveOnly =
        "If rstOrigin(\"attivo\") = 0 Then bIgnore = True\r\nImportRow = True";

    bool migrate(int32_t limit = 0, int16_t profile = 99, const QString &table = {}, bool diagnostic = true)
    {
        quorvik::migration::MigrationRequest r;
        r.restartDate = com::Variant(com::Date{46053});  // 31 January 2026
        r.recordLimit = limit;
        r.profileSelector = profile;
        r.destinationTable = table;
        r.diagnostic1 = r.diagnostic2 = diagnostic;
        return quorvik::migration::RunMigration(host, r);
    }
    QStringList customers() { return texts(QStringLiteral("Clienti"), QStringLiteral("RagioneSociale"), QStringLiteral("Codice")); }

    OriginDatabase origin;
};

} // namespace qvtest
