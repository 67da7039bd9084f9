/*
 * Both functions take the same path: test the source for something above 0, show the target's
 * current figure and what would be added, ask, and only then change the target's columns. A False
 * return therefore means the target was left as it was. Nothing records that a source has been
 * taken, so a second call with consent moves the same amounts again.
 */
#include "quorvik/documents/flows/modGlobal_charges.h"

#include "quorvik/documents/flows/rowValues_p.h"

#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"

namespace quorvik::modGlobal {

namespace {

using com::Currency;
using rows::amount;

// Pairs a column with its caption in the question. A new charge needs an entry in both tables
// below: kListed decides whether and what to ask, kAdded what is moved.
struct Charge {
    const char *column;
    const char *label;
};
// The order of the question's list.
constexpr Charge kListed[] = {
    {"ImportoSpeseTrasporto", "Trasporto: "},   {"ImportoSpeseImballaggio", "Imballaggio: "},
    {"ImportoSpeseAssicurative", "Assicurative: "}, {"ImportoSpeseBolli", "Bolli: "},
    {"ImportoSpeseBancarie", "Bancarie: "},
};
// The order the amounts are added in.
constexpr const char *kAdded[] = {"ImportoSpeseTrasporto", "ImportoSpeseImballaggio", "ImportoSpeseBancarie",
                                  "ImportoSpeseAssicurative", "ImportoSpeseBolli"};

QString name(const char *column) { return QString::fromUtf8(column); }

bool consents(clsDataSource &target, const QString &question)
{
    return target.RaiseConfirmation(oqmtGeneric, question, false, true);
}

} // namespace

bool AcquireDocumentCharges(clsDataSource &source, clsDataSource &target, bool subtract)
{
    QString list;
    for (const Charge &c : kListed)
        if (amount(source, name(c.column)) > Currency{})
            list += QLatin1Char('\r') + QString::fromUtf8(c.label) + source.FormattedColValue(name(c.column));
    // The list doubles as the test: it is empty exactly when none of the listed charges is above
    // 0.
    if (list.isEmpty()) return false;
    const QString question = QStringLiteral("Acquisire gli importi relativi alle spese ?\r\rTOTALE ONERI CORRENTE:\r")
                             + target.FormattedColValue(QStringLiteral("ImportoTotaleOneri"))
                             + QStringLiteral("\r\rSPESE DA AGGIUNGERE:") + list;
    if (!consents(target, question)) return false;
    for (const char *column : kAdded) {
        const Currency moved = amount(source, name(column));
        // With 12.00 in the target and 5.00 in the source the column becomes 17.00, or 7.00 with
        // subtract. The result has no lower limit, so 3.00 less 5.00 gives -2.00.
        target.setColValue(name(column), subtract ? amount(target, name(column)) - moved : amount(target, name(column)) + moved);
    }
    return true;
}

bool AcquireDocumentAdvance(clsDataSource &source, clsDataSource &target)
{
    const QString column = QStringLiteral("ImportoAcconto");
    if (amount(source, column) <= Currency{}) return false;
    const QString question = QStringLiteral("Acquisire gli importi relativi agli acconti ?\r\rTOTALE ACCONTI CORRENTE:\r")
                             + target.FormattedColValue(column) + QStringLiteral("\r\rACCONTO DA AGGIUNGERE:  ")
                             + source.FormattedColValue(column);
    if (!consents(target, question)) return false;
    // Advances accumulate: 100.00 already held and 50.00 brought along give 150.00.
    target.setColValue(column, amount(target, column) + amount(source, column));
    return true;
}

} // namespace quorvik::modGlobal
