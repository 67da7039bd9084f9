// The totals of a sale's header worked out by hand to the cent: rows at
// 22, 10, 4 and 0 %, a service, the document's own VAT code, the rounding
// of the rows, charges with the stamp duty, the exemption switched on and
// off, the withholding of a professional, and a rebuild of the rows; the
// amount the document shows (ImportoTotale + ImportoTotaleIVA) and how it
// reads rounded to the cent; what was stored when it is confirmed.

#include "SalesFixture.h"

#include "quorvik/documents/charges/modGlobal_activity.h"

#include "database/clsDatabase.h"

#include <vector>

namespace {

class SaleTotals : public qvtest::SalesShop {
protected:
    void TearDown() override
    {
        quorvik::modGlobal::ClearActivityParameters();
        SalesShop::TearDown();
    }
    void setParameter(const char *name, const char *value)
    {
        database->DB_SetParam(*cn, QString::fromUtf8(name), QString::fromUtf8(value), com::Variant(value));
        quorvik::modGlobal::ClearActivityParameters();
    }
    /// An article of the VAT code given; a service when `service`.
    com::Variant articleAt(const char *code, const char *vat, bool service = false)
    {
        auto article = newArticle();
        article->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        type(*article, {{"Codice", code}, {"Descrizione", code}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0},
                        {"Tipologia", int32_t(service ? 1 : 0)}});
        article->SetReference(QStringLiteral("IVA"), QString::fromUtf8(vat));
        EXPECT_EQ(qvtest::saveAsAForm(*article).toStdString(), "") << code;
        return article->RowOID();
    }
    static std::vector<com::Currency> totals(const clsDataSource &d)
    {
        return {amountOf(d, "ImportoTotale"), amountOf(d, "ImportoTotaleIVA"), amountOf(d, "ImportoRitenute"),
                amountOf(d, "ImportoTotale") + amountOf(d, "ImportoTotaleIVA")};
    }
    /// The document's amount as the sales window shows it.
    QString shown(const clsDataSource &d) const
    {
        return database->FormatValue(com::Variant(totals(d)[3]), krxdCurrency, false);
    }
};

} // namespace

// The rows: 3 x 12.34 = 37.02 at 22 %, 7.36 at 10 %, 2 x 4.99 = 9.98 at 4 %,
// 5.00 at 0 % and a service of 50.00 at 22 %: 109.36 before VAT. A row's
// VAT keeps four decimals: 8.1444, 0.736, 0.3992, 0 and 11.00; the document
// books each rate's VAT on the rate's taxable total to the cent: 22 % of
// 87.02 = 19.1444 -> 19.14, 10 % of 7.36 -> 0.74, 4 % of 9.98 -> 0.40, in
// all 20.28 (the rows' own sum, 20.2796, reads the same to the cent).
// Rounded to the cent row by row (IMPONIBILE/IVA DA VALUTA): 8.14, 0.74,
// 0.40, 0 and 11.00, 20.28. Under the document's VAT code of 10 % every row
// is taxed at 10 %: 10 % of 109.36 = 10.936 -> 10.94.
// Charges of 10.00 transport and 2.00 stamp duty add 12.00 to the rate of
// the document's code, 22 % by default (22 % of 99.02 = 21.7844 -> 21.78,
// with 0.74 and 0.40: 22.92) or 10 % (10 % of 121.36 = 12.136 -> 12.14);
// exempt, no VAT at all. A professional withholds 20 % of the service: 10.00.
TEST_P(SaleTotals, TheHeaderTotalsFollowRowsChargesExemptionAndRebuildToTheCent)
{
    const com::Variant g22 = articleAt("G22", "IVA PREDEFINITA");
    const com::Variant g10 = articleAt("G10", "IVA10");
    const com::Variant g04 = articleAt("G04", "IVA04");
    const com::Variant e00 = articleAt("E00", "00");
    const com::Variant s22 = articleAt("S22", "IVA PREDEFINITA", true);
    enum Then { Nothing, ExemptOn, ExemptOnAndOff, Rebuild, ExemptRebuild };
    struct Case {
        const char *name;
        int rounding;
        const char *documentVat;
        double transport, stamp;
        bool professional;
        Then then;
        double total, vat, withheld, final;
        const char *shown;
    };
    const Case cases[] = {
        {"rows only", 1, nullptr, 0, 0, false, Nothing, 109.36, 20.28, 0, 129.64, "129,64"},
        {"rows rounded to the cent", 2, nullptr, 0, 0, false, Nothing, 109.36, 20.28, 0, 129.64, "129,64"},
        {"the document's VAT code", 1, "IVA10", 0, 0, false, Nothing, 109.36, 10.94, 0, 120.30, "120,30"},
        {"charges", 1, nullptr, 10, 2, false, Nothing, 121.36, 22.92, 0, 144.28, "144,28"},
        {"charges at the document's code", 1, "IVA10", 10, 2, false, Nothing, 121.36, 12.14, 0, 133.50, "133,50"},
        {"exempt", 1, nullptr, 10, 2, false, ExemptOn, 121.36, 0, 0, 121.36, "121,36"},
        {"exempt and back", 1, nullptr, 10, 2, false, ExemptOnAndOff, 121.36, 22.92, 0, 144.28, "144,28"},
        {"rebuilt", 1, nullptr, 10, 2, false, Rebuild, 121.36, 22.92, 0, 144.28, "144,28"},
        {"exempt, rebuilt", 1, nullptr, 10, 2, false, ExemptRebuild, 121.36, 0, 0, 121.36, "121,36"},
        {"a professional", 1, nullptr, 0, 0, true, Nothing, 109.36, 20.28, 10, 129.64, "129,64"},
        {"a professional, rebuilt", 2, nullptr, 10, 2, true, Rebuild, 121.36, 22.92, 10, 144.28, "144,28"},
    };
    setParameter("SYS_Taxes", "20");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setParameter("SYS_Category", c.professional ? "1" : "0");
        auto s = sale("C1", "FATTURA");
        clsDataSource &d = s->document();
        d.setColValue(QStringLiteral("TipoArrotondamento"), int32_t(c.rounding));
        if (c.documentVat) d.SetReference(QStringLiteral("IVAPredefinita"), QString::fromUtf8(c.documentVat));
        s->add({g22, 3, 12.34});
        s->add({g10, 1, 7.36});
        s->add({g04, 2, 4.99});
        s->add({e00, 1, 5});
        s->add({s22, 1, 50});
        d.setColValue(QStringLiteral("ImportoSpeseTrasporto"), c.transport);
        d.setColValue(QStringLiteral("ImportoSpeseBolli"), c.stamp);
        if (c.then == ExemptOn || c.then == ExemptOnAndOff || c.then == ExemptRebuild)
            d.setColValue(QStringLiteral("IVAEsente"), true);
        if (c.then == ExemptOnAndOff) d.setColValue(QStringLiteral("IVAEsente"), false);
        if (c.then == Rebuild || c.then == ExemptRebuild) d.RebuildReferenceEvents();

        const std::vector<com::Currency> expected = {qvtest::money(c.total), qvtest::money(c.vat),
                                                     qvtest::money(c.withheld), qvtest::money(c.final)};
        EXPECT_EQ(totals(d), expected);
        EXPECT_EQ(shown(d), QString::fromUtf8(c.shown));
        answers->answers = {false};
        const com::Variant oid = s->confirm();
        EXPECT_EQ(totals(*stored("Vendite", oid)), expected) << "stored";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleTotals, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
