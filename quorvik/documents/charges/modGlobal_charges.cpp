/*
 * Moves a document's charges and their VAT in and out of its stored totals, and asks the user
 * about stamp duty on exempt sales. The totals are adjusted by differences, not summed afresh, so
 * a charge must be taken out under the same amount, rate and exemption it was put in with.
 * CheckSpeseBolli changes just the duty column and leaves the totals to others.
 */
#include "quorvik/documents/charges/modGlobal_charges.h"

#include "quorvik/documents/arith/modGlobal_money.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"

#include "database/itfNotifyEvent.h"

#include "datasource/clsDataSource.h"

namespace quorvik::modGlobal {

namespace {

const QString kIVAEsente = QStringLiteral("IVAEsente");
const QString kTotale = QStringLiteral("ImportoTotale");
const QString kBolli = QStringLiteral("ImportoSpeseBolli");
const QString kMinimo = QStringLiteral("ImportoMinimoBolli");

const char *const kCharges[] = {"ImportoSpeseTrasporto", "ImportoSpeseImballaggio", "ImportoSpeseBancarie",
                                "ImportoSpeseAssicurative", "ImportoSpeseBolli"};

} // namespace

void ApplyChargeToTotals(clsDataSource &document, Currency charge, bool remove)
{
    AddToTotal(document, kTotale, remove ? -charge : charge);
    // The flag is read at the moment of the call: a caller that switches the exemption has to
    // remove the charges before the switch and put them back after it.
    if (document.ColValueBool(kIVAEsente)) return;
    // The VAT is worked out for the single charge and rounded to currency before the sign is
    // applied, so removing takes out exactly what adding put in.
    const Currency chargeVat = asCurrency(CalcImportoIVA(charge.toDouble(), document));
    AddToTotal(document, QStringLiteral("ImportoTotaleIVA"), remove ? -chargeVat : chargeVat);
}

void ApplyChargesToTotals(clsDataSource &document, bool remove)
{
    for (const char *name : kCharges)
        ApplyChargeToTotals(document, document.ColValueNum(QString::fromUtf8(name)).toCurrency(), remove);
}

void CheckSpeseBolli(clsDataSource &sale)
{
    if (!sale.ColValueBool(kIVAEsente)) return;
    if (!sale.ColValueChanging(kTotale) || sale.ReferenceEmpty(QStringLiteral("Cliente"))) return;
    auto customer = sale.GetReference(QStringLiteral("Cliente"));
    if (customer->DataEmpty() || customer->ReferenceEmpty(QStringLiteral("EsenzioneIVA"))) return;
    auto exemption = customer->GetReference(QStringLiteral("EsenzioneIVA"));
    if (exemption->DataEmpty()) return;
    const com::Currency duty = exemption->ColValueNum(kBolli).toCurrency();
    const com::Currency threshold = exemption->ColValueNum(kMinimo).toCurrency();
    // Both figures must be above 0; an exemption lacking either one raises no question.
    if (duty.scaled <= 0 || threshold.scaled <= 0) return;
    const QString dutyText = exemption->FormattedColValue(kBolli);
    const QString thresholdText = exemption->FormattedColValue(kMinimo);
    const com::Currency total = sale.ColValueNum(kTotale).toCurrency();
    const com::Currency charged = sale.ColValueNum(kBolli).toCurrency();
    // Reaching the threshold is enough: with a duty of 2 and a threshold of 70, a total of 70
    // brings the offer and 69.99 does not. A sale that already carries some duty is not asked
    // again.
    if (total >= threshold) {
        if (charged.scaled == 0
            && sale.RaiseConfirmation(oqmtGeneric,
                                      QStringLiteral("Aggiungere le spese bolli [") + dutyText
                                          + QStringLiteral("] per il raggiungimento dell'importo mimino [")
                                          + thresholdText + QStringLiteral("] di esenzione ?"),
                                      false, true))
            sale.setColValue(kBolli, duty);
    } else if (charged == duty
               && sale.RaiseConfirmation(oqmtGeneric,
                                         QStringLiteral("Annullare le spese bolli [") + dutyText
                                             + QStringLiteral("] per importo inferiore al minimo [") + thresholdText
                                             + QStringLiteral("] di esenzione ?"),
                                         false, true)) {
        // Cancelling is offered when the charged amount equals the exemption's duty, so a
        // different amount, such as one typed by hand, is left alone.
        sale.setColValue(kBolli, com::Currency{});
    }
}

} // namespace quorvik::modGlobal
