// The warehouse sections: article lists, sold articles, the stock
// situation, the taxable-value and inventory valuations at the current
// stock or recalculated at the end of a chosen day. The catalogue articles
// (Articoli, sold on DettagliVendite) and the free ones (ArticoliLiberi,
// DettagliVenditeLib) each have their sections.

#include "quorvik/ui/shell/sections/SectionCases_p.h"

#include "quorvik/ui/shell/sections/StockExpressions.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "com/Runtime.h"
#include "com/TextValues.h"

namespace quorvik::sections {

namespace {

const QString kArticoli = QStringLiteral("Articoli");
const QString kArticoliLiberi = QStringLiteral("ArticoliLiberi");

// A section that needs only a table and a fixed condition. The key must equal the section node's
// key in full, accents included, which is why the texts are converted from UTF-8. The table refers
// to one of the two constants above.
struct PlainList {
    const char *key;
    const QString &table;
    const char *where;
};

// The reorder condition compares the final quantity with the customers' orders plus the minimum
// stock: with 10 on order and a minimum of 5, an article with a QuantitàFinale of 12 is listed (12
// < 15) and one with 15 is not. The movement lists keep an article whose stock is back at 0 as
// long as one of its totals is not 0.
const PlainList kPlainLists[] = {
    {"Articoli In Giacenza", kArticoli, "Quantità>0"},
    {"Articoli In Giacenza Liberi", kArticoliLiberi, "Quantità>0"},
    {"Articoli Movimentati", kArticoli, "Quantità<>0 Or QuantitàTotaleScarichi<>0 Or QuantitàTotaleCarichi<>0"},
    {"Articoli Movimentati Liberi", kArticoliLiberi,
     "Quantità<>0 Or QuantitàTotaleScarichi<>0 Or QuantitàTotaleCarichi<>0"},
    {"Articoli Necessità Riordino / Clienti", kArticoli,
     "QuantitàInOrdineClienti>0 AND QuantitàFinale < QuantitàInOrdineClienti+ScortaMinima"},
    {"Articoli Senza Prezzo Vendita", kArticoli, "PrezzoVendita = 0"},
};

// Lists the articles whose average purchase price differs from the last one by at least the
// percentage typed in. The sign of the answer gives the direction: with -30, a last price of 10
// and an average of 6 give -40 and the article is listed, while an average of 8 gives -20 and it
// is not.
void averagePurchaseCheck(SectionQuery &q, SectionCaseHost &host)
{
    q.TableName = kArticoli;
    const QString answer = host.inputBox(
        QStringLiteral("Inserire la percentuale di variazione massima del Prezzo di Acquisto Medio rispetto a "
                       "all'ultimo Acquisto effettuato (per controllare la flessione impostare una percentuale "
                       "negativa)"),
        QStringLiteral("CONTROLLO VARIAZIONE PREZZO DI ACQUISTO MEDIO"), QStringLiteral("-30"));
    if (vb::IsNumeric(com::Variant(answer))) {
        // The query text needs a point as decimal separator, so 12,5 goes in as 12.5. The sign
        // test below reads the answer as it was typed.
        const QString limit = QString(answer).replace(QLatin1Char(','), QLatin1Char('.'));
        const bool rise = vb::CDbl(com::Variant(answer)).toDouble() > 0;
        // Articles without a last purchase price have no ratio: the IIF gives them 0 instead of a
        // division by zero, and the first condition lists them whenever they have an average
        // price. An answer of 0 counts as a fall and selects with <= 0.
        q.SelWhere = QStringLiteral("(PrezzoAcquisto=0 AND PrezzoAcquistoMedio<>0) OR "
                                    "IIF(PrezzoAcquisto<>0,-(PrezzoAcquisto-PrezzoAcquistoMedio)/PrezzoAcquisto*100,0) ")
            + (rise ? QStringLiteral(">= ") : QStringLiteral("<= ")) + limit;
    } else {
        // Without a numeric answer there is no threshold, and all articles whose two prices differ
        // are listed.
        q.SelWhere = QStringLiteral("PrezzoAcquisto<>PrezzoAcquistoMedio");
    }
    // A ratio of two amounts, rounded as the server's exact division keeps
    // it: to nine decimals, then to the cent.
    const QString change = ::modGlobal::GetRoundedForQuery(
        QStringLiteral("(PrezzoAcquisto-PrezzoAcquistoMedio)/PrezzoAcquisto*100"), 2, host.connection()->ProviderType(), 9);
    // The minus sign turns the ratio round, so that a positive percentage means an average above
    // the last price, as in the condition. The condition compares the unrounded ratio: -29.996 is
    // displayed as -30 but does not meet a limit of -30.
    q.SelFields = QStringLiteral("*,PrezzoAcquisto,PrezzoAcquistoMedio,IIF(PrezzoAcquisto<>0,-") + change
        + QStringLiteral(",0) AS PercentualeVariazione");
}

void articlesOfSector(SectionQuery &q, SectionCaseHost &host)
{
    q.TableName = kArticoli;
    const PickedRow sector = pickRow(host, {.table = "Settori"});
    // With no sector picked, only the table name has been set: no condition and no caption are
    // added here.
    if (!sector.chosen()) return;
    q.SelWhere = containerSelection(host, "Articoli", "Settore", sector.oid);
    q.ViewCaption = QStringLiteral("Settore: ") + sector.text("Descrizione");
}

void articlesOfSupplier(SectionQuery &q, SectionCaseHost &host)
{
    // Unlike the sector list, this one goes on when nothing is picked: it then adds no supplier
    // condition, and the caption says that all suppliers are meant.
    q.TableName = kArticoli;
    const PickedRow supplier = pickRow(host, {.table = "Fornitori", .descriptionColumn = "RagioneSociale",
                                              .codeColumn = "Codice"});
    if (supplier.chosen()) {
        // The condition is built by the supplier price table, since the supplier belongs to those
        // rows and not to the article itself.
        q.SelWhere = host.table(QStringLiteral("DettagliPrezziFornitori"))
                         ->GetReferenceQueryCriteria(QStringLiteral("Fornitore"), true, supplier.oid, omcMatchEqual);
        q.ViewCaption = QStringLiteral("Fornitore: ") + supplier.text("RagioneSociale");
    } else {
        q.ViewCaption = QStringLiteral("[ TUTTI I FORNITORI ]");
    }
    q.SelFields = QStringLiteral(
        "*,Codice,Descrizione,DatiFornitori.Fornitore,DatiFornitori.QuantitàTotaleCarichi As QuantitàCarichi, "
        "DatiFornitori.PrezzoAcquisto As PrezzoAcqForn,DatiFornitori.PrezzoAcquistoMedio As "
        "PrezzoAcqMedioForn,DatiFornitori.ImportoTotale As ImportoAcqForn");
    // The supplier comes last in the order, so that the rows of one article under several
    // suppliers stay together.
    q.SelOrderBy = QStringLiteral("Codice,Descrizione,DatiFornitori.Fornitore");
}

// Builds cost, profit and share of each sale row as nested texts. The sale price is taken as
// including VAT, so the tax is drawn out of it with p/(100+p): a sale of 122 at 22% contains 22.
// With a purchase cost of 80 the cost is 102, and an Importo of 122 leaves a profit of 20.
void soldArticles(SectionQuery &q, bool free)
{
    q.TableName = free ? QStringLiteral("DettagliVenditeLib") : QStringLiteral("DettagliVendite");
    // Free articles are costed at PrezzoAcquisto, catalogue articles at PrezzoAcquistoMedio. The
    // text ends in a plus sign because the sale value with its tax factor is appended to it.
    const QString b = free ? QStringLiteral("(PrezzoAcquisto*QuantitàScarico) + ")
                           : QStringLiteral("(PrezzoAcquistoMedio*QuantitàScarico) + ");
    const QString v = QStringLiteral("(PrezzoVendita * QuantitàScarico)");
    const QString c = b + v + QStringLiteral(" *(CodiciIva.Percentuale/(100+CodiciIva.Percentuale))");
    const QString h = QStringLiteral("Importo-(") + c + QLatin1Char(')');
    // The share sets the row's sale value, price times quantity, against the sum of those values,
    // not against Importo: 30 out of 120 gives 25.
    q.SelFields = QStringLiteral("*, QuantitàScarico, Importo, CodiciIva.Percentuale AS PercentualeIVA, ImportoIVA, "
                                 "ImportoFinale, (")
        + c + QStringLiteral(") AS Costo, (") + h + QStringLiteral(") AS Guadagno") + QStringLiteral(",(((") + v
        + QStringLiteral(")/_QueryValue(SUM(") + v + QStringLiteral(")))*100) AS PercentualeImporto");
}

// ---- the inventory group

struct TaxableValue {
    const char *key;
    const char *table;
    // The value before tax. It carries its own parentheses because it is placed inside sums,
    // quotients and products.
    const char *value;   // X
    // Here the tax is added on top of the value, not drawn out of it as for sold articles: 200 at
    // 22% gives 44.
    const char *tax;     // T
    /// The stock sections ask about negative stock and keep priced articles only.
    const char *priced;
    /// The share divides by 1 where the values sum to 0.
    bool guardedShare;
};

// A null price condition marks the sections on sale rows, which have no stock to ask about. Where
// there is one, it starts with AND because it is appended to the condition on the quantity.
const TaxableValue kTaxableValues[] = {
    {"Imponibile Vendite", "DettagliVendite", "(PrezzoAcquistoMedio*QuantitàScarico)",
     "(((PrezzoAcquistoMedio*QuantitàScarico)*CodiciIva.Percentuale)/100)", nullptr, false},
    {"Imponibile Vendite Liberi", "DettagliVenditeLib", "(PrezzoAcquisto*QuantitàScarico)",
     "(((PrezzoAcquisto*QuantitàScarico)*CodiciIva.Percentuale)/100)", nullptr, true},
    {"Imponibile Magazzino", "Articoli", "(PrezzoAcquistoMedio*Quantità)",
     "(((PrezzoAcquistoMedio*Quantità)*CodiciIva.Percentuale)/100)", " AND PrezzoAcquistoMedio >0", false},
    {"Imponibile Articoli Liberi", "ArticoliLiberi", "(PrezzoAcquisto*Quantità)",
     "(((PrezzoAcquisto*Quantità)*CodiciIva.Percentuale)/100)", " AND PrezzoAcquisto >0", false},
};

void taxableValue(SectionQuery &q, SectionCaseHost &host, const TaxableValue &t)
{
    q.TableName = QString::fromUtf8(t.table);
    const QString x = QString::fromUtf8(t.value);
    // The guarded form replaces a sum of 0 by 1, so a list whose values are all 0 shows shares of
    // 0 instead of dividing by zero.
    const QString share = t.guardedShare
        ? QStringLiteral(",(((") + x + QStringLiteral(")/_QueryValue(IIF(SUM(") + x + QStringLiteral(")<>0,SUM(") + x
            + QStringLiteral("),1)))*100) AS PercentualeImponibile")
        : QStringLiteral(",(((") + x + QStringLiteral(")/_QueryValue(SUM(") + x
            + QStringLiteral(")))*100) AS PercentualeImponibile");
    // The price condition also decides whether the question is asked. Articles with a stock of 0
    // are left out on either answer; Yes only adds the negative ones.
    if (t.priced) {
        const bool negatives = QueryMsg_GiacenzeNegative(QStringLiteral("<CALCOLO IMPONIBILE>"));
        q.SelWhere = (negatives ? QStringLiteral("Quantità <> 0") : QStringLiteral("Quantità > 0"))
            + QString::fromUtf8(t.priced);
    }
    q.SelFields = QStringLiteral("*, (") + x + QStringLiteral(") AS Imponibile, (") + QString::fromUtf8(t.tax)
        + QStringLiteral(") AS ImportoIVA") + share;
}

// Sets the stored stock beside what the movements add up to. No condition is set, so articles
// without a discrepancy are listed too.
void stockSituation(SectionQuery &q, bool free)
{
    q.TableName = free ? kArticoliLiberi : kArticoli;
    const QString p = free ? QStringLiteral("PrezzoAcquisto*Quantità") : QStringLiteral("PrezzoAcquistoMedio*Quantità");
    // The null start date makes the sums cover all movements, so the net movement is the stock the
    // documents account for. With a stored quantity of 12, 20 in and 10 out, DiscordanzaQuantità
    // is 2.
    const StockMovementExpressions e = GetStockMovementExpressions(free, com::Variant::null());
    q.SelFields = QStringLiteral("*,(") + p + QStringLiteral(") AS ValoreAcquisto,") + QStringLiteral("(")
        + QStringLiteral("PrezzoVendita*Quantità") + QStringLiteral(") AS ValoreVendita,") + QStringLiteral("(")
        + e.QuantityIn + QStringLiteral(") AS QuantitàCarichi,(") + e.QuantityOut
        + QStringLiteral(") AS QuantitàScarichi,") + QStringLiteral("(Quantità - ") + e.NetMovement
        + QStringLiteral(") AS DiscordanzaQuantità,") + QStringLiteral("(") + e.ValueIn
        + QStringLiteral(") AS ImportoCarichi,(") + e.ValueOut + QStringLiteral(") AS ImportoScarichi");
}

// Values the current stock for articles with a quantity above 0. The expressions are put together
// from pieces that differ between catalogue and free articles, so a change to one piece reaches
// each column that contains it.
void inventory(SectionQuery &q, bool free)
{
    q.TableName = free ? kArticoliLiberi : kArticoli;
    const QString u = free ? QStringLiteral("PrezzoVendita*Quantità") : QStringLiteral("PrezzoAcquistoMedio*Quantità");
    const QString j = free ? QStringLiteral("(PrezzoAcquisto*Quantità) +") : QStringLiteral("(PrezzoAcquistoMedio*Quantità) +");
    const QString w = free ? QStringLiteral(" *(CodiciIva.Percentuale/(100+CodiciIva.Percentuale)) ")
                           : QStringLiteral(" *(Iva.Percentuale/(100+Iva.Percentuale)) ");
    const QString head = free ? QStringLiteral("*,PrezzoAcquisto As CostoUnitario,(")
                              : QStringLiteral("*,PrezzoAcquistoMedio As CostoUnitario,(");
    // The tax factor begins with a multiplication sign and so applies to the value alone, not to
    // the purchase cost before it. For free articles with a sale value of 122 at 22% and a
    // purchase value of 80, Costo is 80 + 22 = 102 and Guadagno 20.
    const QString k = j + u + w;
    const QString y = QLatin1Char('(') + u + QStringLiteral(")-(") + k + QStringLiteral(") ");
    q.SelWhere = QStringLiteral("Quantità > 0");
    q.SelFields = head + u + QStringLiteral(") AS Valore,(") + k + QStringLiteral(") AS Costo,(") + y
        + QStringLiteral(") AS Guadagno");
}

/// The recalculations at the end of a chosen day.
enum class Recalculation { TaxableValue, Inventory };

// Works backwards from the present stock: the movements after the chosen day are taken off the
// stored quantity. With 10 in stock now and a net movement of +3 since that day, the stock at its
// end was 7.
void recalculation(SectionQuery &q, SectionCaseHost &host, Recalculation kind, bool free)
{
    q.TableName = free ? kArticoliLiberi : kArticoli;
    const QDate preset = host.selectionDate();
    const com::Variant chosen = host.askDay(com::Variant(com::fromQDateTime(preset.startOfDay())));
    // An empty or null answer falls back on the preset day, so the recalculation goes ahead either
    // way. A time of day in the answer is dropped.
    const QDate day = chosen.isEmpty() || chosen.isNull() ? preset : com::toQDateTime(chosen.toDate()).date();
    // The sums include movements dated on the start date itself, so they must start on the
    // following day. For 31 March they start on 1 April, and the documents of 31 March still count
    // in the stock.
    const QDate d = day.addDays(1);
    const StockMovementExpressions e = GetStockMovementExpressions(free, com::Variant(com::fromQDateTime(d.startOfDay())));
    // This text is placed straight after multiplication signs and before comparisons, so it has to
    // be one closed term; otherwise the price would multiply only its first part.
    const QString &s = e.StockAtStart;
    const QString &n = e.NetMovement;

    if (kind == Recalculation::TaxableValue) {
        const QString r = free ? QStringLiteral("Liberi") : QString();
        const QString price = free ? QStringLiteral("PrezzoAcquisto") : QStringLiteral("PrezzoAcquistoMedio");
        const QString value = price + QLatin1Char('*') + s;
        const QString tax = QStringLiteral("((") + value + QStringLiteral(")*Iva.Percentuale)/100");
        const QString head = free ? QStringLiteral("*,Articoli") + r + QStringLiteral(".Descrizione,")
                                  : QStringLiteral("*,Articoli") + QStringLiteral(".Descrizione,Articoli")
                                        + QStringLiteral(".Codice,");
        // The recalculated stock takes the name Quantità, so the stored one is read with its table
        // name and shown as GiacenzaAttuale. QuantitàDifferenza is the distance between them: 10
        // now and 7 then give 3.
        q.SelFields = head + s + QStringLiteral(" AS Quantità,(") + value + QStringLiteral(") AS Imponibile,")
            + QStringLiteral("(") + tax + QStringLiteral(") AS ImportoIVA,") + e.LoadedBySupplies
            + QStringLiteral(" AS QuantitàCarico,") + e.UnloadedBySales + QStringLiteral(" AS QuantitàScarico,")
            + e.LoadedBySupplierNotes + QStringLiteral(" AS QuantitàCaricoDDT,") + e.UnloadedByCustomerNotes
            + QStringLiteral(" AS QuantitàScaricoDDT") + QStringLiteral(",(Articoli") + r
            + QStringLiteral(".Quantità+0) AS GiacenzaAttuale,") + n + QStringLiteral(" AS QuantitàDifferenza")
            + QStringLiteral(",(((") + value + QStringLiteral(")/_QueryValue(SUM(") + value
            + QStringLiteral(")))*100) AS PercentualeImponibile");
        const bool negatives =
            QueryMsg_GiacenzeNegative(QStringLiteral("<CALCOLO IMPONIBILE AL ") + shortDate(d) + QLatin1Char('>'));
        // The condition repeats the whole expression, because the plain name Quantità in a
        // condition would mean the stored column and filter on today's stock.
        q.SelWhere = s + (negatives ? QStringLiteral(" <> 0") : QStringLiteral(" > 0"))
            + (free ? QStringLiteral(" AND PrezzoAcquisto>0") : QStringLiteral(" AND PrezzoAcquistoMedio>0"));
    } else if (!free) {
        // Catalogue articles are valued at the average purchase price times the recalculated
        // stock, with the same pieces as the inventory at the current stock.
        const QString u = QStringLiteral("PrezzoAcquistoMedio*") + s;
        const QString k = QStringLiteral("(PrezzoAcquistoMedio*") + s + QStringLiteral(")+") + u
            + QStringLiteral(" *(Iva.Percentuale/(100+Iva.Percentuale))");
        const QString y = QLatin1Char('(') + u + QStringLiteral(")-(") + k + QStringLiteral(") ");
        q.SelWhere = s + QStringLiteral("> 0");
        q.SelFields = QStringLiteral("*,PrezzoAcquistoMedio As CostoUnitario,") + s + QStringLiteral(" AS Quantità,(")
            + u + QStringLiteral(") AS Valore,(") + k + QStringLiteral(") AS Costo,(") + y
            + QStringLiteral(") AS Guadagno") + QStringLiteral(",(Articoli.Quantità+0) AS GiacenzaAttuale,") + n
            + QStringLiteral(" AS QuantitàDifferenza");
    } else {
        // Free articles are valued at the sale price, while their cost starts from the purchase
        // price; the tax part is drawn out of the sale value.
        const QString u = QStringLiteral("PrezzoVendita*") + s;
        const QString k = QStringLiteral("(PrezzoAcquisto*") + s + QStringLiteral(") +") + u
            + QStringLiteral(" *(Iva.Percentuale/(100+Iva.Percentuale)) ");
        const QString y = QLatin1Char('(') + u + QStringLiteral(")-(") + k + QStringLiteral(") ");
        q.SelWhere = s + QStringLiteral("> 0");
        q.SelFields = QStringLiteral("*,") + s + QStringLiteral(" AS Quantità,PrezzoAcquisto As CostoUnitario,(") + u
            + QStringLiteral(") AS Valore,(") + k + QStringLiteral(") AS Costo,(") + y + QStringLiteral(") AS Guadagno")
            + QStringLiteral(",(ArticoliLiberi.Quantità+0) AS GiacenzaAttuale,") + n
            + QStringLiteral(" AS QuantitàDifferenza");
    }
    q.ViewCaption = QStringLiteral("Alla data: ") + shortDate(d);
}

} // namespace

// Returns false, with the query untouched, when the key is not one of its own, so that the caller
// can try elsewhere. True means that the key was recognised, even if a selection was left without
// a choice.
bool FillArticleSections(const SectionNode &node, SectionQuery &q, SectionCaseHost &host)
{
    const QString &key = node.Key;
    for (const PlainList &list : kPlainLists) {
        if (key != QString::fromUtf8(list.key)) continue;
        q.TableName = list.table;
        q.SelWhere = QString::fromUtf8(list.where);
        return true;
    }
    if (key == u"Articoli Sottoscorta") {
        q.TableName = kArticoli;
        // The column depends on whether orders are in use, so this section cannot stand in the
        // fixed table. With a minimum of 5, a stock of 8 and a QuantitàFinale of 3, the article is
        // listed only when orders count.
        q.SelWhere = host.useOrders() ? QStringLiteral("ScortaMinima > 0 AND ScortaMinima > QuantitàFinale")
                                      : QStringLiteral("ScortaMinima > 0 AND ScortaMinima > Quantità");
    } else if (key == u"Articoli Verifica Acquisto Medio") {
        averagePurchaseCheck(q, host);
    } else if (key == u"Articoli Per Settore") {
        articlesOfSector(q, host);
    } else if (key == u"Articoli Fornitore") {
        articlesOfSupplier(q, host);
    } else if (key == u"Articoli Venduti" || key == u"Articoli Venduti Liberi") {
        // The ending tells the two variants apart; it is enough because both full keys were
        // compared just before.
        soldArticles(q, key.endsWith(u"Liberi"));
    } else {
        return false;
    }
    return true;
}

// Follows the same contract as FillArticleSections for the valuation sections. Some branches ask
// the user for a day or about negative stock while the query is being filled.
bool FillInventorySections(const SectionNode &node, SectionQuery &q, SectionCaseHost &host)
{
    const QString &key = node.Key;
    for (const TaxableValue &t : kTaxableValues) {
        if (key != QString::fromUtf8(t.key)) continue;
        taxableValue(q, host, t);
        return true;
    }
    if (key == u"Situazione Magazzino" || key == u"Situazione Magazzino Liberi") {
        stockSituation(q, key.endsWith(u"Liberi"));
    } else if (key == u"Inventario Magazzino" || key == u"Inventario Articoli Liberi") {
        // The catalogue key ends in Magazzino and the free one in Articoli Liberi, so the ending
        // still separates them. A new key for free articles must keep that ending.
        inventory(q, key.endsWith(u"Liberi"));
    } else if (key == u"Ricalcolo Imponibile Magazzino" || key == u"Ricalcolo Imponibile Articoli Liberi") {
        recalculation(q, host, Recalculation::TaxableValue, key.endsWith(u"Liberi"));
    } else if (key == u"Ricalcolo Inventario Magazzino" || key == u"Ricalcolo Inventario Articoli Liberi") {
        recalculation(q, host, Recalculation::Inventory, key.endsWith(u"Liberi"));
    } else {
        return false;
    }
    return true;
}

} // namespace quorvik::sections
