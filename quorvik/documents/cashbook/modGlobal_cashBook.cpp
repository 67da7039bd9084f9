/*
 * Keeps the cash-book movement of a payment row in step with that row, and builds the texts that
 * name documents and instalments. UpdateMovimentoPrimaNota either unlinks the movement or reaches
 * it through the row's reference, creates or adjusts it, sets scope and notes, and writes it last.
 * A clash on the unique key is settled for a new movement before that write. Nothing is kept
 * between calls: the data sources carry all the state.
 */
#include "quorvik/documents/cashbook/modGlobal_cashBook.h"

#include "datasource/clsDataSource.h"

namespace quorvik::modGlobal {

namespace {

const QString kAmbito = QStringLiteral("Ambito");
const QString kNote = QStringLiteral("Note");
const QString kDescrizione = QStringLiteral("Descrizione");
const QString kImportoMovimento = QStringLiteral("ImportoMovimento");

constexpr int16_t kUnpaidScope = 3;

QString rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.left(end);
}

// Lets go of the movement; the payment row being added is written by its
// own caller.
void unlinkMovement(clsDataSource &ds, const QString &reference)
{
    // Without a link there is nothing to clear, so the payment row is not written needlessly.
    if (ds.ReferenceEmpty(reference)) return;
    ds.SetReference(reference, com::Variant::null());
    if (!ds.RowAdding()) ds.UpdateRow();
}

// A new movement that clashes with a stored one on the cash book's unique
// key: an orphan movement goes, one another payment owns keeps its
// description and the new one takes the next suffix (once: a second clash
// is the write's failure).
void settleClash(clsDataSource &payment, clsDataSource &movement)
{
    const auto same = movement.GetSameIndexDataSource();
    if (!same || same->DataEmpty()) return;
    // The owner is looked up under the current payment's own object name.
    const auto owner = same->GetContainer(payment.ObjectName(), vybDefault, oqoComplete);
    if (!owner || owner->DataEmpty()) {
        // Deleting the orphan frees the key, so the new movement keeps its description unchanged.
        same->DeleteRow(com::Variant::missing(), true, nullptr, true);
        return;
    }
    movement.setColValue(kDescrizione, NextMovementDescription(movement.ColValueStr(kDescrizione)));
}

} // namespace

int16_t GetAmbitoPrimaNota(const QString &objectName)
{
    // This test comes first, so a name holding both "Acquisto" and "Dettagli" gives 2, not 1.
    if (objectName.isEmpty() || objectName.contains(QLatin1String("Dettagli"), Qt::CaseInsensitive)) return 2;
    if (objectName.contains(QLatin1String("Acquisto"), Qt::CaseInsensitive)
        || objectName.contains(QLatin1String("Pagamenti"), Qt::CaseInsensitive))
        return 1;
    return 0;
}

QString NextMovementDescription(const QString &description)
{
    const QString trimmed = rightTrimmed(description);
    // Trimming cuts at the right end alone, so a position found in the full text is also valid in
    // the trimmed one.
    const qsizetype bar = description.lastIndexOf(QLatin1Char('|'));
    // A bar in first position does not count as a suffix: "|3" becomes "|3|1".
    if (bar > 0) {
        bool numeric = false;
        const double number = trimmed.mid(bar + 1).toDouble(&numeric);
        // "Incasso|2" becomes "Incasso|3", while "Incasso|a" has no number after the bar and
        // becomes "Incasso|a|1".
        if (numeric) return description.left(bar + 1) + QString::number(number + 1);
    }
    return trimmed + QStringLiteral("|1");
}

void UpdateMovimentoPrimaNota(clsDataSource &ds, const QString &reference, const QString &bookColumn,
                              const QString &amountColumn, bool wanted)
{
    if (!ds.ColValueBool(bookColumn) || !wanted) {
        unlinkMovement(ds, reference);
        return;
    }
    auto movement = ds.GetReference(reference);
    if (movement->DataEmpty()) {
        // The payment's table class fills the new movement from the row.
        movement->NewRow();
        settleClash(ds, *movement);
    } else {
        const com::Currency amount = ds.ColValue(amountColumn).toCurrency();
        const com::Currency absolute = amount.scaled < 0 ? -amount : amount;
        // The column is set just when the amount differs, so an unchanged amount causes no column
        // change.
        if (movement->ColValue(kImportoMovimento).toCurrency() != absolute)
            movement->setColValue(kImportoMovimento, absolute);
    }
    // The reference name is tested before the object name, so an "Insoluto" reference gets scope 3
    // whatever object holds it.
    const int16_t scope = reference.contains(QLatin1String("Insoluto"), Qt::CaseInsensitive)
                              ? kUnpaidScope
                              : GetAmbitoPrimaNota(ds.ObjectName());
    movement->setColValue(kAmbito, scope);
    const QString note = rightTrimmed(ds.ColValueStr(kNote));
    // An unpaid movement does not take the payment's note, and a blank note does not erase the one
    // the movement has.
    if (scope != kUnpaidScope && !note.isEmpty()) movement->setColValue(kNote, note);
    movement->UpdateRow();
}

QString GetRataInsolutaDescription(clsDataSource &instalment)
{
    // The blanks at both ends belong to the mark, so changing them or the wording would keep marks
    // already stored from being found.
    return QStringLiteral(" [INSOLUTO] RATA N.") + instalment.FormattedColValue(QStringLiteral("NumeroRata"))
           + QStringLiteral(", ") + instalment.FormattedColValue(QStringLiteral("DataScadenza"))
           + QLatin1Char(' ');
}

QString GetDocumentDescription(clsDataSource &payment, bool withoutType)
{
    QString head;
    if (!withoutType) {
        QString reason;
        const auto sale = payment.GetContainer(QStringLiteral("Vendite"));
        if (sale && !sale->DataEmpty())
            reason = QStringLiteral(" (") + sale->GetReference(QStringLiteral("Causale"))->ColValueStr(kDescrizione)
                     + QLatin1Char(')');
        // Both blanks are added even without a reason, so two of them then stand between type and
        // document.
        head = payment.GetReference(QStringLiteral("TipoDocumento"))->ColValueStr(kDescrizione) + QLatin1Char(' ')
               + reason + QLatin1Char(' ');
    }
    return head + payment.ColValueStr(QStringLiteral("Documento")) + QStringLiteral(" DEL ")
           + payment.FormattedColValue(QStringLiteral("DataDocumento"));
}

} // namespace quorvik::modGlobal
