#include "quorvik/services/CardTotals.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "quorvik/documents/flows/modGlobal_codes.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "com/ComError.h"

namespace quorvik::batch {

namespace {

/// The batch loop over every row of `table`: each row's step, then its write.
void eachRow(BatchHost &host, const QString &text, const QString &table, bool eventsOff,
             const std::function<void(clsDataSource &)> &step)
{
    host.showText(text);
    auto rows = modZentoFormUtility::GetTable(table)->GetDataSource(program().connection, oqoSimple, false);
    host.startProgress(int32_t(rows->RowCount(true)));
    rows->setConfirmAllHierarchyModify(true);
    if (eventsOff) rows->Events()->setDisableEvents(true);
    for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
        if (!host.advance()) rows->RaiseCancel();
        step(*rows);
        rows->UpdateRow(false);
    }
}

/// The card's total: the sum of Importo of the payments whose party it is.
void cardTotal(clsDataSource &card, const char *payments, const char *total)
{
    auto rows = card.GetContainer(QString::fromUtf8(payments), vybDefault, oqoMissingParam, vylDefault, 0, true);
    card.setColValue(QString::fromUtf8(total),
                     com::Variant(com::Currency::fromDouble(rows->CalculateColValueNum(QStringLiteral("Importo"), krxcSum))));
}

bool failed(const com::ComError &e, BatchHost &host)
{
    com::Err().set(e);
    host.closeProgress();
    host.showError({});
    return false;
}

} // namespace

bool RecalcCardTotals(BatchHost &host)
{
    if (!host.ask(QStringLiteral("< ATTENZIONE >") + CR + CR
                      + QStringLiteral(" Questa operazione corregge le incongruenze nei totali delle schede "
                                       "Clienti/Fornitori in relazione alle movimentazioni effettuate...")
                      + CR + CR + QStringLiteral("Continuare ?") + CR + CR,
                  BatchHost::Exclamation, true))
        return false;
    try {
        RebuildCardTotals(host);
    } catch (const com::ComError &e) {
        return failed(e, host);
    }
    host.closeProgress();
    host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
    return true;
}

void RebuildCardTotals(BatchHost &host)
{
    eachRow(host, QStringLiteral("FASE 1 di 2: Ricalcolo dei totali schede Clienti..."), QStringLiteral("Clienti"), true,
            [](clsDataSource &card) { cardTotal(card, "PagamentiCliente.Cliente", "TotaleVenduto"); });
    eachRow(host, QStringLiteral("FASE 2 di 2: Ricalcolo dei totali schede Fornitori..."), QStringLiteral("Fornitori"),
            true, [](clsDataSource &card) { cardTotal(card, "AcquistoFornitori.Fornitore", "TotaleAcquistato"); });
}

bool ApplyBaseMarkup(BatchHost &host, const std::function<void(clsDataSource &baseList)> &editBaseList)
{
    if (!host.ask(QStringLiteral("< INFORMAZIONI >") + CR + CR
                      + QStringLiteral("Questa funzione aggiorna i Prezzi di Vendita predefiniti di tutti gli articoli "
                                       "aggiornando ")
                      + QStringLiteral("il ricarico predefinito configurato nel Listino di BASE...") + CR + CR
                      + QStringLiteral("Continuare ?"),
                  BatchHost::Information, false))
        return false;
    try {
        auto articles = modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                            ->GetDataSource(program().connection, oqoSimple, false, QStringLiteral("1=0"));
        auto base = modGlobal::GetListinoBase(*articles);
        if (!base || base->DataEmpty()) return false;
        editBaseList(*base);
        base->Refresh(true, false, false);
        const QString column = QStringLiteral("PercentualeRicaricoPredefinito");
        if (!host.ask(QStringLiteral("Impostare il Ricarico di base < ") + base->FormattedColValue(column)
                          + QStringLiteral(" > in tutti gli articoli ?"),
                      BatchHost::Question, false))
            return false;
        const double markup = base->ColValueNum(column).toDouble();
        eachRow(host, QStringLiteral("Impostazione Ricarico di Base e Ricalcolo Prezzi di Vendita predefiniti..."),
                QStringLiteral("Articoli"), false,
                [markup](clsDataSource &article) { article.setColValue(QStringLiteral("PercentualeRicarico"), markup); });
    } catch (const com::ComError &e) {
        return failed(e, host);
    }
    host.closeProgress();
    host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
    return true;
}

} // namespace quorvik::batch
