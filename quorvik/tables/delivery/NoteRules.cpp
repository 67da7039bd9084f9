/*
 * Keeps a delivery note's Evaso flag in step with its rows and asks before a number is saved out
 * of date order. Linked returned notes go through the common link routine with a callback for each
 * kind of row, while a single changed row is compared with the flag directly. The name of the
 * fulfilled quantity comes from the caller, so the same code serves both sides.
 */
#include "quorvik/tables/delivery/NoteRules_p.h"
#include "quorvik/documents/flows/modGlobal_automaticProcessing.h"

#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/DocumentHeader.h"

#include "datasource/clsDataSource.h"

#include <cmath>

namespace quorvik::tables {

namespace {

const QString kNumero = QStringLiteral("Numero");
const QString kData = QStringLiteral("Data");
const QString kAnno = QStringLiteral("AnnoRiferimento");
const QString kTipoTrasporto = QStringLiteral("TipoTrasporto");
const QString kEvaso = QStringLiteral("Evaso");
const QString kQuantita = QStringLiteral("QuantitàTrasporto");
const QString kTrasportiResi = QStringLiteral("TrasportiResi");

// The transported quantity does not balance the fulfilled one (the test a
// note's rows pass once they are fulfilled).
bool unbalanced(const clsDataSource &row, const QString &taken)
{
    const double quantity = row.ColValueNum(kQuantita).toDouble();
    const double done = row.ColValueNum(taken).toDouble();
    // Compares magnitudes: when the signs differ, one side is negated first. So -5 transported
    // balances 5 fulfilled, 0 balances 0, while 10 against 4 or against 12 does not balance.
    return (quantity > 0) != (done > 0) ? quantity != -done : quantity != done;
}

// The free rows are searched whether or not they are in use.
bool anyUnbalanced(clsDataSource &ds, const QString &taken)
{
    for (const char *reference : {"Dettagli", "DettagliLiberi"}) {
        auto rows = ds.GetReference(QString::fromUtf8(reference));
        // RowFirst is called only on a set that has rows, so a note without any counts as
        // balanced.
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            if (unbalanced(*rows, taken)) return true;
    }
    return false;
}

// This and the next function fix the last argument, false for warehouse rows and true for free
// ones, to give fulfilmentByLink the two callbacks of equal shape it takes.
bool returnedWarehouseRows(clsDataSource &note, clsDataSource &returned, bool remove)
{
    return modGlobal::Update_EvasioneDDT_DDT(note, returned, remove, false);
}

bool returnedFreeRows(clsDataSource &note, clsDataSource &returned, bool remove)
{
    return modGlobal::Update_EvasioneDDT_DDT(note, returned, remove, true);
}

} // namespace

void fulfilmentByReturnedNote(clsDataSource &ds, clsDataSource &returned, bool remove)
{
    fulfilmentByLink(ds, returned, kTrasportiResi, returnedWarehouseRows, returnedFreeRows, remove);
}

void fulfilmentAfterRow(clsDataSource &ds, clsDataSource &row, const QString &taken)
{
    // Absolute values let rows with negative quantities count too: -5 transported with -5 taken is
    // fulfilled.
    const bool fulfilled = std::abs(row.ColValueNum(kQuantita).toDouble()) <= std::abs(row.ColValueNum(taken).toDouble());
    // When the row already says the same as the flag, the other rows need no reading.
    if (fulfilled == ds.ColValueBool(kEvaso)) return;
    // One open row is enough to clear the flag, but setting it needs every row. With rows 10 of 10
    // and 4 of 0, a change in the first leaves Evaso false, as the scan meets the second; once
    // that reaches 4 of 4 the flag is set.
    if (ds.ColValueBool(kEvaso)) ds.setColValue(kEvaso, false);
    else if (!anyUnbalanced(ds, taken)) ds.setColValue(kEvaso, true);
}

void checkNoteNumberingOnSave(clsDataSource &ds, int16_t side)
{
    // A save that touches neither number nor date cannot put the note out of step, so the searches
    // below are spared.
    if (!ds.ColValueChanging(kNumero) && !ds.ColValueChanging(kData)) return;
    if (program().BatchOperationInProgress || program().AcquisitionInProgress || modGlobal::g_blnAutomaticProcessing)
        return;
    const QString reason = QStringLiteral("Causale");
    // Without a reason it cannot be told who numbers the note, so no question is asked.
    if (ds.ReferenceEmpty(reason) || !modGlobal::IsOwnNumberedDocument(*ds.GetReference(reason), side)) return;
    // Numbers are compared only within the same transport type and reference year.
    const QString same = ds.ColRefQueryString(kTipoTrasporto, true) + QStringLiteral(" AND ") + ds.ColQueryString(kAnno, true);
    struct Probe {
        Kestrel_MatchCriteria number;
        Kestrel_MatchCriteria date;
        const char *head;
        const char *dateText;
        const char *numberText;
    };
    // The two ways of being out of step. For note 7 dated the 10th, the first probe finds a note 6
    // dated the 12th, the second a note 8 dated the 9th. Equal numbers or equal dates match
    // neither.
    const Probe probes[] = {
        {omcMatchLess, omcMatchGreater, "Il progressivo [", "con data successiva [", "] che ha un progressivo inferiore ["},
        {omcMatchGreater, omcMatchLess, "Il progressivo corrente [", "con data precedente [",
         "] che ha un progressivo maggiore ["}};
    for (const Probe &p : probes) {
        // A data source of its own, so the search does not move the note being saved.
        auto others = ds.GetDataSource(QString(), oqoSimple, false, QString(), kNumero);
        const QString criteria = same + QStringLiteral(" AND ")
                                 + ds.ColQueryString(kNumero, true, ds.ColValue(kNumero), p.number) + QStringLiteral(" AND ")
                                 + ds.ColQueryString(kData, true, ds.ColValue(kData), p.date);
        if (!others->FindRow(criteria, true)) continue;
        others->setConfirmAllRequestMessage(false);
        others->RaiseConfirmation(oqmtDataUpdate,
                                  QStringLiteral("<ATTENZIONE>\r") + QString::fromUtf8(p.head)
                                      + ds.FormattedColValue(kNumero)
                                      + QStringLiteral("] non è coerente perchè esiste un altro documento (")
                                      + ds.FormattedColValue(kTipoTrasporto) + QStringLiteral(") ")
                                      + QString::fromUtf8(p.dateText) + others->FormattedColValue(kData)
                                      + QString::fromUtf8(p.numberText) + others->FormattedColValue(kNumero)
                                      + QStringLiteral("], verificare le operazioni precedenti oppure variare la "
                                                       "data...\r\rContinuare ?"),
                                  true);
        // One question per save: after the first mismatch the second probe is not run.
        return;
    }
}

} // namespace quorvik::tables
