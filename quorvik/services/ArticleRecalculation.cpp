#include "quorvik/services/ArticleRecalculation.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <functional>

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
    const bool orders = program().options.Use_Ordini;
    const auto money = [](double v) { return com::Variant(com::Currency::fromDouble(v)); };
    if (orders) {
        // Quotes are left out; orders and pro-formas count.
        const QString notQuotes = modZentoFormUtility::GetTable(QStringLiteral("OrdiniClienti"))
                                      ->GetFieldQueryCriteria(QStringLiteral("Tipologia"), com::Variant(int32_t(1)), true,
                                                              omcMatchNotEqual);
        article.setColValue(QStringLiteral("QuantitàInOrdineClienti"),
                            ChildRows(article, kind->customerOrders, notQuotes)
                                .sum(pending("QuantitàOrdine", "QuantitàScaricata")));
        article.setColValue(QStringLiteral("QuantitàInOrdineFornitori"),
                            ChildRows(article, kind->supplierOrders).sum(pending("QuantitàOrdine", "QuantitàCaricata")));
    }
    ChildRows supplies(article, kind->supplies);
    ChildRows sales(article, kind->sales);
    const double loaded = supplies.sum(QStringLiteral("QuantitàCarico"))
                          + ChildRows(article, kind->supplierNotes).sum(pending("QuantitàTrasporto", "QuantitàCaricata"));
    article.setColValue(QStringLiteral("QuantitàTotaleCarichi"), loaded);
    article.setColValue(QStringLiteral("ImportoTotaleForniture"), money(supplies.sum(QStringLiteral("Importo"))));
    if (kind->warehouse)
        article.setColValue(QStringLiteral("ImportoTotaleOneri"), money(supplies.sum(QStringLiteral("ImportoParzialeOneri"))));
    const double unloaded = sales.sum(QStringLiteral("QuantitàScarico"))
                            + ChildRows(article, kind->customerNotes).sum(pending("QuantitàTrasporto", "QuantitàScaricata"));
    article.setColValue(QStringLiteral("QuantitàTotaleScarichi"), unloaded);
    article.setColValue(QStringLiteral("ImportoTotaleVendite"), money(sales.sum(QStringLiteral("Importo"))));
    if (kind->warehouse) recalcSuppliers(article);
    // In single precision, as the stock has always been figured.
    const float stock = float(loaded) - float(unloaded);
    article.setColValue(QStringLiteral("Quantità"), double(stock));
    if (orders)
        article.setColValue(QStringLiteral("QuantitàFinale"),
                            double(stock) - article.ColValueNum(QStringLiteral("QuantitàInOrdineClienti")).toDouble()
                                + article.ColValueNum(QStringLiteral("QuantitàInOrdineFornitori")).toDouble());
    article.UpdateRow();
}

namespace {

/// One phase: every row of `table`, with its events off, through `step`.
void phase(BatchHost &host, const QString &text, const QString &table, const std::function<void(clsDataSource &)> &step)
{
    host.showText(text);
    auto rows = modZentoFormUtility::GetTable(table)->GetDataSource(program().connection, oqoSimple, false);
    host.startProgress(int32_t(rows->RowCount(true)));
    rows->setConfirmAllHierarchyModify(true);
    rows->Events()->setDisableEvents(true);
    for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
        if (!host.advance()) rows->RaiseCancel();
        step(*rows);
    }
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
        const auto articles = [&host](clsDataSource &article) { RecalcArticleQuantities(article, host, false); };
        phase(host, QStringLiteral("FASE 5 di 5: Ricalcolo delle quantità negli Articoli Magazzino..."),
              QStringLiteral("Articoli"), articles);
        if (program().options.Use_NoMagazzino)
            phase(host, QStringLiteral("FASE 5 di 5: Ricalcolo delle quantità negli Articoli Liberi..."),
                  QStringLiteral("ArticoliLiberi"), articles);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        host.closeProgress();
        host.showError({});
        return false;
    }
    host.closeProgress();
    host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
    return true;
}

} // namespace quorvik::batch
