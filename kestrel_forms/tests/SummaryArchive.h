#pragma once

// The summary window's archive, on each engine: five customers and 5,000
// sales written in one statement. Sale n (1 to 5000) is of the month
// m = (n - 1) mod 12 + 1 (its date in 2024, day (n - 1) mod 28 + 1, and the
// column Mese), of the customer c = (n - 1) mod 5 + 1 (the reference Cliente,
// and the zone "Z" + c), for a total of 0,35 x ((n - 1) mod 7 + 1).
//
// The sums, worked out from that rule (a cell gathers the n of one class
// modulo 60: 83 or 84 sales whose totals walk round the seven amounts):
//   month 1 of Anna 117,60, of Bruno 115,85, of Carla 117,60, of Dario 116,55, of Elena 115,15
//   month 12 of Anna 116,20 ... of Elena 115,15; month 2 of Anna 117,25
//   the customers' years: Anna 1.400,35, Bruno 1.400,00, Carla 1.399,65, Dario 1.399,30, Elena 1.398,95
//   the months: 1 582,75, 2 584,15, 3 583,10, ... 10 581,70, 11 582,75, 12 581,35; all 6.998,25

#include "BrowserArchive.h"

#include "kestrel_forms/analysis/frmBiDimGridAndGraph.h"

#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "ui/data/FlexGrid.h"

namespace kftest {

class tblClienti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Clienti")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        tblCategorie::optional(col, "Codice", krxdText, 10);
        tblCategorie::optional(col, "RagioneSociale", krxdText, 60);
        inx.Add(QStringLiteral("Codice"), true);
        inx.setPresentationSequence(QStringLiteral("RagioneSociale"));
    }
};

class tblVendite final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Vendite")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        tblCategorie::optional(col, "Data", krxdDateTime);
        tblCategorie::optional(col, "Mese", krxdInteger);
        tblCategorie::optional(col, "Zona", krxdText, 10);
        tblCategorie::optional(col, "Totale", krxdCurrency);
        tblCategorie::optional(col, "Note", krxdText, 40);
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("Clienti"), false, false, QStringLiteral("Codice"),
                QStringLiteral("RagioneSociale"), krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {},
                vybDefault, 0);
    }
};

class SummaryDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblClienti>());
        tables.Add(std::make_shared<tblVendite>());
    }
};

class SummaryArchive : public FormsArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<SummaryDefinition>()));
        auto customers = table("Clienti")->GetDataSource(cn, QStringLiteral("1=0"));
        QStringList oids;
        int code = 0;
        for (const char *name : {"Anna", "Bruno", "Carla", "Dario", "Elena"})
            oids << customers
                        ->AddRow({{QStringLiteral("Codice"), com::Variant(QStringLiteral("C%1").arg(++code))},
                                  {QStringLiteral("RagioneSociale"), com::Variant(QString::fromLatin1(name))}})
                        .toString();
        const QString digits = QStringLiteral("(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 "
                                              "UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL "
                                              "SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9)");
        const QString numbers =
            QStringLiteral("SELECT a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 1 AS n FROM %1 a, %1 b, %1 c, %1 e").arg(digits);
        const QString month = QStringLiteral("((n - 1) % 12 + 1)");
        const QString day = QStringLiteral("((n - 1) % 28 + 1)");
        const QString date = sqlite() ? QStringLiteral("printf('2024-%02d-%02d 10:00:00', ") + month + QStringLiteral(", ")
                                            + day + QLatin1Char(')')
                                      : QStringLiteral("CONCAT('2024-', LPAD(") + month + QStringLiteral(", 2, '0'), '-', LPAD(")
                                            + day + QStringLiteral(", 2, '0'), ' 10:00:00')");
        const QString zone = sqlite() ? QStringLiteral("'Z' || ((n - 1) % 5 + 1)") : QStringLiteral("CONCAT('Z', (n - 1) % 5 + 1)");
        QString customer = QStringLiteral("CASE (n - 1) % 5");
        for (int i = 0; i < oids.size(); ++i) customer += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(oids[i]);
        customer += QStringLiteral(" END");
        // Put together without arg(): the dates' format holds "%02d".
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO Vendite (Data, Mese, Zona, Totale, OID_Cliente) SELECT ") + date
                               + QStringLiteral(", ") + month + QStringLiteral(", ") + zone
                               + QStringLiteral(", 0.35 * ((n - 1) % 7 + 1), ") + customer + QStringLiteral(" FROM (")
                               + numbers + QStringLiteral(") numeri WHERE n <= 5000"));
    }

    /// Every sale, read.
    std::shared_ptr<clsDataSource> sales() const { return table("Vendite")->GetDataSource(cn, QStringLiteral("1=1")); }

    /// The grid's texts, a row a line, cells separated by "|".
    static QString gridTexts(const ui::MSFlexGrid &g)
    {
        QStringList lines;
        for (int r = 0; r < g.Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g.Cols(); ++c) cells << g.TextMatrix(r, c);
            lines << cells.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n'));
    }
};

} // namespace kftest
