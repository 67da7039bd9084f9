#include "quorvik/documents/flows/modGlobal_vatByRate.h"

#include "quorvik/documents/arith/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/rowValues_p.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>

namespace quorvik::modGlobal {

namespace {

using rows::amount;

const QString kIVAEsente = QStringLiteral("IVAEsente");
const QString kIVA = QStringLiteral("IVA");
const QString kTotale = QStringLiteral("ImportoTotale");
const QString kTotaleIVA = QStringLiteral("ImportoTotaleIVA");

class Groups {
public:
    void add(double rate, const QString &nature, Currency net, Currency vat, bool pricedWithVat)
    {
        auto group = std::find_if(m_groups.begin(), m_groups.end(), [&](const VatRateGroup &g) {
            return g.rate == rate && g.nature.compare(nature, Qt::CaseInsensitive) == 0;
        });
        if (group == m_groups.end()) group = m_groups.insert(m_groups.end(), {rate, nature, {}, {}});
        RateRows &rows = group->rows;
        rows.net = rows.net + net;
        rows.vat = rows.vat + vat;
        if (!pricedWithVat) return;
        rows.pricedNet = rows.pricedNet + net;
        rows.pricedVat = rows.pricedVat + vat;
    }
    std::vector<VatRateGroup> settled()
    {
        for (VatRateGroup &group : m_groups) group.figures = rateFigures(group.rows, group.rate);
        return std::move(m_groups);
    }

private:
    std::vector<VatRateGroup> m_groups;
};

/// The VAT codes of the rows, read once a count: a selling row's code is
/// its article's, and the rows are counted again at every row written into
/// the document; asked row by row, each row would read its article and its
/// code, a long document as many reads at each row as it has rows. The
/// rows' articles are read at once, each code once.
class Codes {
public:
    struct Code {
        std::optional<double> rate;
        std::optional<QString> nature;
    };
    /// The codes of the articles `rows` stand on, read together.
    void readArticlesOf(clsDataSource &rows)
    {
        const QString articleTable = rows.Table()->ParentTableName();
        if (articleTable.isEmpty()) return;
        QStringList oids;
        for (bool more = rows.RowFirst(); more; more = rows.RowNext())
            if (!rows.ParentRowOIDIsNull()) oids << rows.ParentRowOID().toString();
        oids.removeDuplicates();
        if (oids.isEmpty()) return;
        auto articles = rows.GetDataSource(articleTable, oqoSimple);
        if (!articles || !articles->ColReferenceExist(kIVA)) return;
        articles->setSelWhere(QStringLiteral("OID IN (") + oids.join(u',') + QLatin1Char(')'));
        if (articles->DataEmptyEx(true)) return;
        for (bool more = articles->RowFirst(); more; more = articles->RowNext()) {
            Code &code = of(*articles);
            if (code.rate == 0.0 && !code.nature) code.nature = natureOf(*articles);
            m_ofArticle.emplace(articles->RowOID().toString(), &code);
        }
    }
    /// The row's VAT code: its article's as read, else read at the first
    /// row naming it.
    Code &ofRow(clsDataSource &row)
    {
        if (!row.ParentRowOIDIsNull()) {
            const auto known = m_ofArticle.find(row.ParentRowOID().toString());
            if (known != m_ofArticle.end()) return *known->second;
        }
        return of(row);
    }
    static QString natureOf(clsDataSource &row) { return row.ColValueStr(kIVA + QStringLiteral(".NaturaSDI")).trimmed(); }

private:
    Code &of(clsDataSource &ds)
    {
        const QString key = ds.ColReferenceExist(kIVA) && !ds.ReferenceEmpty(kIVA) ? ds.ColReferenceOID(kIVA).toString()
                                                                                   : QString();
        const auto [code, first] = m_codes.try_emplace(key);
        if (first) code->second.rate = rows::referencedRate(ds, kIVA);
        return code->second;
    }

    std::map<QString, Code> m_codes;
    std::map<QString, Code *> m_ofArticle;
};

/// What the rows of one reference bring, each at the rate its VAT was
/// worked at: the document's code over the row's own rate over its code.
void addRows(clsDataSource &document, const QString &reference, std::optional<double> documentRate, Codes &codes,
             Groups &groups)
{
    if (!document.ColReferenceExist(reference)) return;
    // A data source of its own, read only: the rows' own data source may be
    // the one whose write raised this count.
    auto rows = document.GetReference(reference, QStringLiteral("Posizione"), com::Variant::missing(), vybFalse, {},
                                       oqoMissingParam, 0, true);
    if (!rows) return;
    FilterMovimentaTotali(*rows, true);
    rows->Refresh(false, true);
    if (rows->DataEmpty()) return;
    codes.readArticlesOf(*rows);
    const bool documentExempt = document.ColValueBool(kIVAEsente);
    for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
        clsDataSource &row = *rows;
        Codes::Code &code = codes.ofRow(row);
        VatRateSources sources;
        if (row.ColExist(QStringLiteral("AliquotaIVA"))) sources.rowRate = rows::number(row, QStringLiteral("AliquotaIVA"));
        sources.codeRate = code.rate;
        sources.documentRate = documentRate;
        sources.exempt = documentExempt || row.ColValueBool(kIVAEsente);
        const double rate = rowVatRate(sources);
        // A row at a code of 0 % of its own goes under that code's nature;
        // the others at 0 % under the document's exemption.
        QString nature;
        if (rate == 0 && !documentRate && !sources.exempt && sources.codeRate) {
            if (!code.nature) code.nature = Codes::natureOf(row);
            nature = *code.nature;
        }
        groups.add(rate, nature, amount(row, QStringLiteral("Importo")), amount(row, QStringLiteral("ImportoIVA")),
                   pricedWithVat(row) && sellsAtPriceWithVat(sources));
    }
}

} // namespace

std::vector<VatRateGroup> VatByRate(clsDataSource &document)
{
    Groups groups;
    Codes codes;
    const auto documentRate = rows::referencedRate(document, QStringLiteral("IVAPredefinita"));
    addRows(document, QStringLiteral("Dettagli"), documentRate, codes, groups);
    addRows(document, QStringLiteral("DettagliLiberi"), documentRate, codes, groups);
    const Currency charges = amount(document, QStringLiteral("ImportoTotaleOneri"));
    if (charges != Currency{}) {
        // The charges go at the rate of their VAT: that of a hundred of them.
        const bool exempt = document.ColValueBool(kIVAEsente);
        const double rate = exempt ? 0 : CalcImportoIVA(100, document);
        groups.add(rate, QString(), charges, exempt ? Currency{} : asCurrency(CalcImportoIVA(charges.toDouble(), document)),
                   false);
    }
    return groups.settled();
}

void SettleTotalsByRate(clsDataSource &document)
{
    Currency taxable = amount(document, QStringLiteral("ImportoContributi"));
    Currency vat{};
    if (taxable != Currency{} && !document.ColValueBool(kIVAEsente))
        vat = asCurrency(CalcImportoIVA(taxable.toDouble(), document));
    for (const VatRateGroup &group : VatByRate(document)) {
        taxable = taxable + group.figures.taxable;
        vat = vat + group.figures.vat;
    }
    if (amount(document, kTotale) != taxable) document.setColValue(kTotale, taxable);
    if (amount(document, kTotaleIVA) != vat) document.setColValue(kTotaleIVA, vat);
}

void TellReportTheDefaultVatRate(clsDataSource &document)
{
    const auto standard = GetDefaultCodiceIVA();
    if (!standard || standard->RowInvalid()) return;
    document.setMemoVars(com::Variant(QStringLiteral("AliquotaIVAPredefinita")),
                         com::Variant(rows::number(*standard, QStringLiteral("Percentuale"))));
}

} // namespace quorvik::modGlobal
