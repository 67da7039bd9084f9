#include "quorvik/services/ArticleRecalculation.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"
#include "os/modOSWinUtil.h"

#include "com/CaughtError.h"
#include "com/ComError.h"
#include "com/Runtime.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QHash>

namespace quorvik::batch {

namespace {

/// The child tables of an article of either kind.
struct ArticleKind {
    const char *customerOrders, *supplierOrders, *supplies, *supplierNotes, *sales, *customerNotes;
    bool warehouse;
};
constexpr ArticleKind kWarehouse = {"DettagliOrdiniClienti", "DettagliOrdiniFornitori", "DettagliForniture",
                                    "DettagliDDTFornitori", "DettagliVendite", "DettagliDDTClienti", true};
constexpr ArticleKind kFree = {"DettagliOrdiniClientiLib", "DettagliOrdiniFornitoriLib", "DettagliFornitureLib",
                               "DettagliDDTFornitoriLib", "DettagliVenditeLib", "DettagliDDTClientiLib", false};

/// The article's rows of `child` (narrowed by `where`), on which the
/// database computes each sum asked.
class ChildRows {
public:
    ChildRows(clsDataSource &article, const char *child, const QString &where = {})
        : m_rows(article.GetChild(QString::fromUtf8(child), vybDefault, oqoMissingParam, vybDefault, where))
    {
    }
    double sum(const QString &expression) { return m_rows->CalculateColValueNum(expression, krxcSum); }
    clsDataSource &rows() { return *m_rows; }

private:
    std::shared_ptr<clsDataSource> m_rows;
};

QString pending(const char *quantity, const char *taken)
{
    return modGlobal::BuildResidualQtyExpr(QString::fromUtf8(quantity), QString::fromUtf8(taken), false);
}

/// The sums of the whole warehouse's child rows, one grouped query per
/// child table and criterion, read once before the articles are written:
/// the figures are those the per-article queries give.
class GroupedSums {
public:
    /// The sums of `expressions` over the rows of `child` (with `where`),
    /// by the article they belong to; of the working archive unless
    /// another archive's database and connection are given.
    explicit GroupedSums(const QString &articles, clsDatabase *database = nullptr,
                         std::shared_ptr<clsConnection> cn = {})
        : m_articles(articles), m_database(database), m_cn(cn ? std::move(cn) : program().connection)
    {
    }
    void add(const char *child, const QString &where, const QStringList &expressions)
    {
        const QString key = QString::fromUtf8(child) + QLatin1Char('|') + where;
        if (m_sums.contains(key)) return;
        m_expressions[key] = expressions;
        auto &byArticle = m_sums[key];
        const auto table = m_database ? m_database->Tables()->Item(com::Variant(QString::fromUtf8(child)))
                                      : modZentoFormUtility::GetTable(QString::fromUtf8(child));
        // An older backup may lack the table: no rows there.
        if (!m_cn->ExistTable(table->Name())) return;
        const QString parent = table->ParentOIDColumnName(m_articles, true);
        QString fields = parent;
        for (int i = 0; i < expressions.size(); ++i)
            fields += QStringLiteral(", SUM(") + expressions[i] + QStringLiteral(") AS S") + QString::number(i);
        auto rows = table->GetDataSource(m_cn, oqoComplete, false, where, {}, parent, 0, fields);
        auto rs = rows->Recordset();
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
            std::vector<double> values;
            for (int i = 0; i < expressions.size(); ++i) {
                const com::Variant v = rs->Fields()->Item(i + 1)->Value();
                values.push_back(modOSWinUtil::IsNullOrEmpty(v) ? 0.0 : v.toDouble());
            }
            byArticle[rs->Fields()->Item(0)->Value().toString()] = std::move(values);
        }
        rows->CloseData();
    }
    /// Whether the sums of `expression` over `child` with `where` were read.
    bool has(const char *child, const QString &where, const QString &expression) const
    {
        const QString key = QString::fromUtf8(child) + QLatin1Char('|') + where;
        return m_sums.contains(key) && m_expressions.value(key).contains(expression);
    }
    /// The sum of `expression` for the article `oid`; 0 when it has no rows.
    double get(const char *child, const QString &where, const QString &oid, const QString &expression) const
    {
        const QString key = QString::fromUtf8(child) + QLatin1Char('|') + where;
        const auto table = m_sums.find(key);
        if (table == m_sums.end()) return 0;
        const auto found = table->find(oid);
        if (found == table->end()) return 0;
        return found->at(size_t(m_expressions.value(key).indexOf(expression)));
    }

private:
    QString m_articles;
    clsDatabase *m_database;
    std::shared_ptr<clsConnection> m_cn;
    QHash<QString, QHash<QString, std::vector<double>>> m_sums;
    QHash<QString, QStringList> m_expressions;
};

/// An article's sums: from the grouped sums when they were read, else
/// asked of the database for this article.
class ArticleSums {
public:
    ArticleSums(clsDataSource &article, const GroupedSums *grouped)
        : m_article(article), m_grouped(grouped), m_oid(article.RowOID().toString())
    {
    }
    double operator()(const char *child, const QString &where, const QString &expression)
    {
        // A sum the grouped queries did not read is asked for this article.
        if (m_grouped && m_grouped->has(child, where, expression))
            return m_grouped->get(child, where, m_oid, expression);
        const QString key = QString::fromUtf8(child) + QLatin1Char('|') + where;
        auto found = m_rows.find(key);
        if (found == m_rows.end()) found = m_rows.emplace(key, std::make_unique<ChildRows>(m_article, child, where)).first;
        return found->second->sum(expression);
    }

private:
    clsDataSource &m_article;
    const GroupedSums *m_grouped;
    QString m_oid;
    std::map<QString, std::unique_ptr<ChildRows>> m_rows;
};

const ArticleKind *kindOf(clsDataSource &ds)
{
    const QString name = ds.ObjectName();
    const std::shared_ptr<clsTable> table = ds.Table();
    for (const auto &[base, kind] : {std::pair{QStringLiteral("Articoli"), &kWarehouse},
                                     std::pair{QStringLiteral("ArticoliLiberi"), &kFree}})
        if (name == base || table->Name() == base || table->HaveParent(base)) return kind;
    return nullptr;
}

/// The supplier rows of an article: loads, amounts and the average price.
void recalcSuppliers(clsDataSource &article)
{
    auto suppliers = article.GetReference(QStringLiteral("DatiFornitori"));
    for (bool more = suppliers->RowFirst(); more; more = suppliers->RowNext()) {
        const QString supplier = suppliers->ColReferenceOID(QStringLiteral("Fornitore")).toString();
        const QString bySupply = QStringLiteral("Forniture.OID_Fornitore=") + supplier;
        const QString byNote = QStringLiteral("TrasportiFornitori.OID_Fornitore=") + supplier;
        ChildRows supplies(article, "DettagliForniture", bySupply);
        const double loaded = supplies.sum(QStringLiteral("QuantitàCarico"))
                              + ChildRows(article, "DettagliDDTFornitori", byNote)
                                    .sum(pending("QuantitàTrasporto", "QuantitàCaricata"));
        const double amount = supplies.sum(QStringLiteral("Importo"));
        suppliers->setColValue(QStringLiteral("QuantitàTotaleCarichi"), loaded);
        suppliers->setColValue(QStringLiteral("ImportoTotale"), com::Variant(com::Currency::fromDouble(amount)));
        suppliers->setColValue(QStringLiteral("ImportoTotaleOneri"), com::Variant(com::Currency::fromDouble(
                                                                         supplies.sum(QStringLiteral("ImportoParzialeOneri")))));
        // A whole amount of 0 (as 0.40 rounds, halves to even) leaves the average as it was.
        if (loaded > 0 && vb::Round(com::Variant(amount)).toDouble() != 0) {
            const com::Currency average = com::Currency::fromDouble(amount / loaded);
            suppliers->setColValue(QStringLiteral("PrezzoAcquistoMedio"),
                                   com::Variant(suppliers->Database()->RoundCurrencyValue(average, false,
                                                                                                      0.001f)));
        }
        suppliers->UpdateRow();
    }
}

} // namespace

namespace {

QString notQuotes()
{
    // Quotes are left out; orders and pro-formas count.
    return modZentoFormUtility::GetTable(QStringLiteral("OrdiniClienti"))
        ->GetFieldQueryCriteria(QStringLiteral("Tipologia"), com::Variant(int32_t(1)), true, omcMatchNotEqual);
}

/// One warehouse column as the article's documents give it.
struct Figure {
    const char *column;
    double value;
    bool money;
};

/// The warehouse columns the article's documents give, in the order they
/// are written; the stock and the final quantity last. `quotesLeftOut` is the criterion of
/// notQuotes(), composed once per run.
std::vector<Figure> figuresOf(ArticleSums &sum, const ArticleKind &kind, const QString &quotesLeftOut)
{
    std::vector<Figure> figures;
    if (program().options.Use_Ordini) {
        figures.push_back({"QuantitàInOrdineClienti",
                           sum(kind.customerOrders, quotesLeftOut, pending("QuantitàOrdine", "QuantitàScaricata")), false});
        figures.push_back(
            {"QuantitàInOrdineFornitori", sum(kind.supplierOrders, {}, pending("QuantitàOrdine", "QuantitàCaricata")), false});
    }
    const double loaded = sum(kind.supplies, {}, QStringLiteral("QuantitàCarico"))
                          + sum(kind.supplierNotes, {}, pending("QuantitàTrasporto", "QuantitàCaricata"));
    figures.push_back({"QuantitàTotaleCarichi", loaded, false});
    figures.push_back({"ImportoTotaleForniture", sum(kind.supplies, {}, QStringLiteral("Importo")), true});
    if (kind.warehouse)
        figures.push_back({"ImportoTotaleOneri", sum(kind.supplies, {}, QStringLiteral("ImportoParzialeOneri")), true});
    const double unloaded = sum(kind.sales, {}, QStringLiteral("QuantitàScarico"))
                            + sum(kind.customerNotes, {}, pending("QuantitàTrasporto", "QuantitàScaricata"));
    figures.push_back({"QuantitàTotaleScarichi", unloaded, false});
    figures.push_back({"ImportoTotaleVendite", sum(kind.sales, {}, QStringLiteral("Importo")), true});
    // In single precision, as the stock has always been figured.
    const double stock = double(float(loaded) - float(unloaded));
    figures.push_back({"Quantità", stock, false});
    if (program().options.Use_Ordini)
        figures.push_back({"QuantitàFinale", stock - figures[0].value + figures[1].value, false});
    return figures;
}

QString tableOf(const ArticleKind &kind) { return kind.warehouse ? QStringLiteral("Articoli") : QStringLiteral("ArticoliLiberi"); }

QString offsetKey(const ArticleKind &kind, const com::Variant &oid) { return tableOf(kind) + QLatin1Char('|') + oid.toString(); }

/// The article's columns from its sums, and the article written. With
/// `before` (the figures of the archive the row came from) each column
/// moves by what the documents changed instead, so that it keeps what it
/// held beyond them; the supplier rows are then left as they are, and an
/// article `before` does not know is left too.
void recalcArticle(clsDataSource &article, const ArticleKind &kind, const GroupedSums *grouped,
                   const QString &quotesLeftOut, const WarehouseFigures *before = nullptr)
{
    const QString key = offsetKey(kind, article.RowOID());
    if (before && !before->contains(key)) return;
    const QHash<QString, double> basis = before ? before->value(key) : QHash<QString, double>();
    ArticleSums sum(article, grouped);
    for (const Figure &f : figuresOf(sum, kind, quotesLeftOut)) {
        const QString column = QString::fromUtf8(f.column);
        // The supplier rows come before the stock.
        if (column == QStringLiteral("Quantità") && kind.warehouse && !before) recalcSuppliers(article);
        double value = f.value;
        if (before) {
            // Unchanged documents leave the column exactly as it is.
            if (f.value == basis.value(column)) continue;
            value = article.ColValueNum(column).toDouble() + (f.value - basis.value(column));
        }
        article.setColValue(column, f.money ? com::Variant(com::Currency::fromDouble(value)) : com::Variant(value));
    }
    article.UpdateRow();
}

/// Every sum the articles of `kind` take, read by grouped queries.
GroupedSums groupedSums(const ArticleKind &kind, const QString &quotesLeftOut, clsDatabase *database = nullptr,
                        const std::shared_ptr<clsConnection> &cn = {})
{
    GroupedSums g(tableOf(kind), database, cn);
    if (program().options.Use_Ordini) {
        g.add(kind.customerOrders, quotesLeftOut, {pending("QuantitàOrdine", "QuantitàScaricata")});
        g.add(kind.supplierOrders, {}, {pending("QuantitàOrdine", "QuantitàCaricata")});
    }
    QStringList supplies{QStringLiteral("QuantitàCarico"), QStringLiteral("Importo")};
    if (kind.warehouse) supplies << QStringLiteral("ImportoParzialeOneri");
    g.add(kind.supplies, {}, supplies);
    g.add(kind.supplierNotes, {}, {pending("QuantitàTrasporto", "QuantitàCaricata")});
    g.add(kind.sales, {}, {QStringLiteral("QuantitàScarico"), QStringLiteral("Importo")});
    g.add(kind.customerNotes, {}, {pending("QuantitàTrasporto", "QuantitàScaricata")});
    return g;
}

} // namespace

void RecalcArticleQuantities(clsDataSource &article, BatchHost &host, bool ask)
{
    if (ask
        && !host.ask(QStringLiteral("< ATTENZIONE >") + CR + CR
                         + QStringLiteral(" Questa operazione corregge le quantità dell'articolo in relazione alle "
                                          "movimentazioni effettuate...")
                         + CR + CR + QStringLiteral("Continuare ?") + CR
                         + QStringLiteral("(eventuali Vendite, Forniture, Trasporti o Ordini mancanti causeranno un "
                                          "errato calcolo delle quantità)"),
                     BatchHost::Exclamation, true))
        return;
    const ArticleKind *kind = kindOf(article);
    if (!kind) {
        host.tell(QStringLiteral("L'elemento [") + article.Table()->PresentationName(false)
                      + QStringLiteral("] non fa riferimento ad un articolo..."),
                  BatchHost::Information);
        return;
    }
    recalcArticle(article, *kind, nullptr, program().options.Use_Ordini ? notQuotes() : QString());
}

namespace {

/// One phase: every row of `table`, with its events off, through `step`.
// `prepare` runs once the phase's text shows, so that its reads are seen as
// the phase's own work.
void phase(BatchHost &host, const QString &text, const QString &table, const std::function<void(clsDataSource &)> &step,
           const std::function<void()> &prepare = {})
{
    host.showText(text);
    if (prepare) prepare();
    auto rows = modZentoFormUtility::GetTable(table)->GetDataSource(program().connection, oqoSimple, false);
    host.startProgress(int32_t(rows->RowCount(true)));
    rows->setConfirmAllHierarchyModify(true);
    rows->Events()->setDisableEvents(true);
    for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
        if (!host.advance()) rows->RaiseCancel();
        step(*rows);
    }
}

/// The five phases over the archive; errors (a Stop among them) reach the caller.
void rebuildWarehouse(BatchHost &host, const WarehouseFigures *before)
{
    if (program().options.Use_Ordini) {
        phase(host, QStringLiteral("FASE 1 di 5: Ricalcolo delle quantità evase negli Ordini Clienti..."),
              QStringLiteral("OrdiniClienti"), [](clsDataSource &order) {
                  modGlobal::Update_EvasoOrdiniClienti_DDTClienti(order);
                  modGlobal::Update_EvasoOrdiniClienti_Vendite(order);
                  order.UpdateRow();
              });
        phase(host, QStringLiteral("FASE 2 di 5: Ricalcolo delle quantità evase negli Ordini Fornitori..."),
              QStringLiteral("OrdiniFornitori"), [](clsDataSource &order) {
                  modGlobal::Update_EvasoOrdiniFornitori_DDTFornitori(order);
                  modGlobal::Update_EvasoOrdiniFornitori_Forniture(order);
                  order.UpdateRow();
              });
    }
    phase(host, QStringLiteral("FASE 3 di 5: Ricalcolo delle quantità evase nei Trasporti Fornitori..."),
          QStringLiteral("TrasportiFornitori"), [](clsDataSource &note) {
              modGlobal::Update_EvasoDDTFornitori_Forniture(note);
              note.UpdateRow();
          });
    phase(host, QStringLiteral("FASE 4 di 5: Ricalcolo delle quantità evase nei Trasporti Clienti..."),
          QStringLiteral("TrasportiClienti"), [](clsDataSource &note) {
              modGlobal::Update_EvasoDDTClienti_Vendite(note);
              note.UpdateRow();
          });
    // The articles' sums are read by one grouped query per child table
    // first; the articles are then written one by one.
    const QString quotesLeftOut = program().options.Use_Ordini ? notQuotes() : QString();
    const auto articles = [&](const QString &text, const ArticleKind &kind) {
        std::optional<GroupedSums> sums;
        phase(
            host, text, tableOf(kind),
            [&](clsDataSource &article) { recalcArticle(article, kind, &*sums, quotesLeftOut, before); },
            [&] { sums = groupedSums(kind, quotesLeftOut); });
    };
    articles(QStringLiteral("FASE 5 di 5: Ricalcolo delle quantità negli Articoli Magazzino..."), kWarehouse);
    if (program().options.Use_NoMagazzino)
        articles(QStringLiteral("FASE 5 di 5: Ricalcolo delle quantità negli Articoli Liberi..."), kFree);
}

} // namespace

bool RecalcAllArticleQuantities(BatchHost &host)
{
    if (!host.ask(QStringLiteral("< ATTENZIONE >") + CR + CR
                      + QStringLiteral(" Questa operazione corregge le incongruenze nelle quantità degli articoli in "
                                       "relazione alle movimentazioni effettuate...")
                      + CR + CR + QStringLiteral("Continuare ?") + CR
                      + QStringLiteral("(eventuali Vendite, Forniture, Trasporti o Ordini mancanti causeranno un errato "
                                       "calcolo delle quantità)"),
                  BatchHost::Exclamation, true))
        return false;
    try {
        rebuildWarehouse(host, nullptr);
    } catch (...) {
        com::Err().set(com::caughtError(QStringLiteral("ArticleRecalculation")));
        host.closeProgress();
        host.showError({});
        return false;
    }
    host.closeProgress();
    host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
    return true;
}

WarehouseFigures WarehouseDocumentFigures(clsDatabase &database, const std::shared_ptr<clsConnection> &cn,
                                          const QString &articlesWhere)
{
    WarehouseFigures figures;
    const QString quotesLeftOut = program().options.Use_Ordini ? notQuotes() : QString();
    for (const ArticleKind *kind : {&kWarehouse, &kFree}) {
        if (!kind->warehouse && !program().options.Use_NoMagazzino) continue;
        const auto table = database.Tables()->Item(com::Variant(tableOf(*kind)));
        if (!cn->ExistTable(table->Name())) continue;
        const GroupedSums grouped = groupedSums(*kind, quotesLeftOut, &database, cn);
        auto rows = table->GetDataSource(cn, oqoSimple, false, kind->warehouse ? articlesWhere : QString());
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
            ArticleSums sum(*rows, &grouped);
            auto &own = figures[offsetKey(*kind, rows->RowOID())];
            for (const Figure &f : figuresOf(sum, *kind, quotesLeftOut)) own[QString::fromUtf8(f.column)] = f.value;
        }
        rows->CloseData();
    }
    return figures;
}

void RebuildWarehouseAfterMerge(BatchHost &host, const WarehouseFigures &before) { rebuildWarehouse(host, &before); }

} // namespace quorvik::batch
