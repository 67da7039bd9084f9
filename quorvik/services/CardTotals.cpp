/*
 * Rewrites columns derived from other data over whole tables. eachRow drives the progress display,
 * the stop request and the write of each row, while the step passed to it sets the new value:
 * RebuildCardTotals passes cardTotal, and ApplyBaseMarkup passes the assignment of one percentage.
 * RecalcCardTotals wraps the rebuild in a question, a closing message and the display of errors.
 * When archives are merged, CardPaymentSums takes the sums of the source archive, and
 * RebuildCardTotals receives them as `before` once the rows are in; cardKey links the two.
 */
#include "quorvik/services/CardTotals.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "quorvik/documents/flows/modGlobal_codes.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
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
    // The card totals are written with events off. The articles are written with them on, where
    // the table class recomputes the sale price after the mark-up changes.
    if (eventsOff) rows->Events()->setDisableEvents(true);
    for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
        // Tested before the step, so a stop leaves the current row as it was; the rows before it
        // have already gone through UpdateRow.
        if (!host.advance()) rows->RaiseCancel();
        step(*rows);
        rows->UpdateRow(false);
    }
}

/// The sum of Importo of the payments whose party the card is.
double paymentsOf(clsDataSource &card, const char *payments)
{
    auto rows = card.GetContainer(QString::fromUtf8(payments), vybDefault, oqoMissingParam, vylDefault, 0, true);
    return rows->CalculateColValueNum(QStringLiteral("Importo"), krxcSum);
}

// Object name and row id together keep customer 3 ("Clienti|3") apart from supplier 3
// ("Fornitori|3") in one hash. A card is found again only if its id is the same in both archives.
QString cardKey(clsDataSource &card) { return card.ObjectName() + QLatin1Char('|') + card.RowOID().toString(); }

/// The card's total: its payments; with `before` (the payments of the
/// archive the card came from) moved by what the payments changed, a card
/// it does not know left as it is.
void cardTotal(clsDataSource &card, const char *payments, const char *total, const CardPayments *before = nullptr)
{
    const QString column = QString::fromUtf8(total);
    const double paid = paymentsOf(card, payments);
    double value = paid;
    if (before) {
        const auto found = before->find(cardKey(card));
        // An unknown card and an unchanged sum both return before the column is assigned.
        if (found == before->end() || *found == paid) return;
        // With a stored total of 500, payments of 300 before and 380 now, the result is 500 + (380
        // - 300) = 580: the 200 held beyond the payments survive.
        value = card.ColValueNum(column).toDouble() + (paid - *found);
    }
    card.setColValue(column, com::Variant(com::Currency::fromDouble(value)));
}

/// The cards and the columns of their totals.
struct Card {
    const char *table, *payments, *total;
};
// RebuildCardTotals picks these by position, 0 for customers and 1 for suppliers, and repeats the
// table names itself, so the order must not change.
constexpr Card kCards[] = {{"Clienti", "PagamentiCliente.Cliente", "TotaleVenduto"},
                           {"Fornitori", "AcquistoFornitori.Fornitore", "TotaleAcquistato"}};

bool failed(const com::ComError &e, BatchHost &host)
{
    // The error goes into Err() first, because showError is handed no details. The false result
    // lets a caller return this call directly.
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
        // Without `before` each total is replaced by the plain sum of its payments; anything it
        // held beyond them is not kept.
        RebuildCardTotals(host);
    } catch (const com::ComError &e) {
        return failed(e, host);
    }
    host.closeProgress();
    host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
    return true;
}

CardPayments CardPaymentSums(clsDatabase &database, const std::shared_ptr<clsConnection> &cn)
{
    CardPayments sums;
    for (const Card &c : kCards) {
        const auto table = database.Tables()->Item(com::Variant(QString::fromUtf8(c.table)));
        // An archive may lack one of the tables. Its cards are then absent from the sums, and
        // cardTotal leaves them alone.
        if (!cn->ExistTable(table->Name())) continue;
        auto cards = table->GetDataSource(cn, oqoSimple, false);
        for (bool more = cards->RowFirst(); more; more = cards->RowNext())
            sums[cardKey(*cards)] = paymentsOf(*cards, c.payments);
        cards->CloseData();
    }
    return sums;
}

void RebuildCardTotals(BatchHost &host, const CardPayments *before)
{
    eachRow(host, QStringLiteral("FASE 1 di 2: Ricalcolo dei totali schede Clienti..."), QStringLiteral("Clienti"), true,
            [before](clsDataSource &card) { cardTotal(card, kCards[0].payments, kCards[0].total, before); });
    eachRow(host, QStringLiteral("FASE 2 di 2: Ricalcolo dei totali schede Fornitori..."), QStringLiteral("Fornitori"),
            true, [before](clsDataSource &card) { cardTotal(card, kCards[1].payments, kCards[1].total, before); });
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
        // The condition 1=0 is never true, so this source holds no article; it only serves as the
        // argument of GetListinoBase.
        auto articles = modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                            ->GetDataSource(program().connection, oqoSimple, false, QStringLiteral("1=0"));
        auto base = modGlobal::GetListinoBase(*articles);
        if (!base || base->DataEmpty()) return false;
        editBaseList(*base);
        // The list is read again because editBaseList may have changed it: the question below and
        // `markup` must both use the edited value.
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
