#include "quorvik/documents/payments/modGlobal_instalments.h"

#include "quorvik/documents/arith/modGlobal_money.h"
#include "quorvik/documents/flows/CalculationLock.h"

#include "datasource/clsDataSource.h"

#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QDateTime>

#include <vector>

namespace quorvik::modGlobal {

namespace {

const QString kImporto = QStringLiteral("Importo");
const QString kTipo = QStringLiteral("Tipo");
const QString kModalita = QStringLiteral("Modalità");
const QString kPagato = QStringLiteral("Pagato");
const QString kDaVerificare = QStringLiteral("DaVerificare");
const QString kInsoluto = QStringLiteral("Insoluto");
const QString kAnnullato = QStringLiteral("Annullato");
const QString kDataScadenza = QStringLiteral("DataScadenza");
const QString kDecorrenza = QStringLiteral("DataDecorrenzaPagamento");
const QString kNumeroRate = QStringLiteral("NumeroRate");

constexpr int32_t kCash = 1;

bool flag(const clsDataSource &ds, const QString &column)
{
    return ds.ColExist(column) && ds.ColValueBool(column);
}

Currency amountOf(const clsDataSource &ds, const QString &column) { return ds.ColValueNum(column).toCurrency(); }

int32_t kindOf(const clsDataSource &row) { return int32_t(row.ColValueNum(kTipo).toLong()); }

bool rowHere(clsDataSource &rows) { return !rows.DataEmpty() && !rows.EOF_() && !rows.RowInvalid(); }

com::Date lastDayOfMonth(com::Date d) { return modOSWinUtil::LastDayOfMonth(com::Variant(d)); }

// Whole months keep the day of the month (the month's last day where the
// month is shorter); other intervals are days.
com::Date advance(com::Date d, int32_t days)
{
    const QDateTime at = com::toQDateTime(d);
    return com::fromQDateTime(days % 30 == 0 ? at.addMonths(days / 30) : at.addDays(days));
}

// Deletes, from the current row to the last, the rows that may be rewritten.
void deleteReplaceableFromHere(clsDataSource &rows)
{
    std::vector<com::Variant> doomed;
    for (bool more = rowHere(rows); more; more = rows.RowNext())
        if (CanDeleteDettPagamento(rows)) doomed.push_back(rows.RowOID());
    for (const com::Variant &oid : doomed) rows.DeleteRow(oid, true, nullptr, true);
}

// The advance or withholding row follows its amount on the payment: kept
// and rewritten, deleted when the amount is 0, or to be added. Leaves the
// row found current.
bool keepSpecialRow(clsDataSource &rows, int32_t kind, Currency amount, bool &found)
{
    found = !rows.DataEmpty() && rows.FindRow(QStringLiteral("Tipo=") + QString::number(kind));
    if (!found) return amount.scaled != 0;
    if (amount.scaled == 0) {
        rows.DeleteRow(com::Variant::missing(), true, nullptr, true);
        found = false;
    } else if (amountOf(rows, kImporto) != amount) {
        rows.setColValue(kImporto, amount);
        rows.UpdateRow();
    }
    return false;
}

struct Totals {
    Currency total;   // T: what the instalments must reach
    Currency counted; // S
    Currency paid;    // P
};

void count(const clsDataSource &row, Totals &t)
{
    const Currency amount = amountOf(row, kImporto);
    if (flag(row, kAnnullato)) t.total = t.total - amount;
    else if (!row.ColExist(kInsoluto) || !row.ColValueBool(kInsoluto)) t.counted = t.counted + amount;
    if (flag(row, kPagato)) t.paid = t.paid + amount;
}

void rebuild(clsDataSource &payment, clsDataSource &type)
{
    const CurrencyRounding rounding = CurrencyRounding::of(payment);
    Totals t{amountOf(payment, kImporto), {}, {}};
    int32_t n = int32_t(payment.ColValueNum(kNumeroRate).toLong());
    if (n == 0) n = 1;
    com::Date d = payment.ColValue(QStringLiteral("DataDocumento")).toDate();
    const bool toVerify = flag(type, QStringLiteral("ImpostaDaVerificare"));
    const bool monthEnd = flag(type, QStringLiteral("FineMese"));
    const int32_t firstInterval = int32_t(type.ColValueNum(QStringLiteral("GiorniIntervalloIniziale")).toLong());
    const int32_t laterInterval = int32_t(type.ColValueNum(QStringLiteral("GiorniIntervalloRate")).toLong());
    const com::Variant method = type.ColValue(kModalita);

    auto rows = payment.GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
    bool advanceFound = false;
    bool withholdingFound = false;
    const bool addAdvance = keepSpecialRow(*rows, kAdvance, amountOf(payment, QStringLiteral("ImportoAcconto")),
                                           advanceFound);
    const com::Variant advanceOID = advanceFound ? rows->RowOID() : com::Variant();
    const bool addWithholding = keepSpecialRow(
        *rows, kWithholding, amountOf(payment, QStringLiteral("ImportoRitenute")), withholdingFound);
    if (addAdvance || addWithholding) {
        if (!withholdingFound && !(advanceFound && rows->FindRowOID(advanceOID))) rows->RowFirst();
        deleteReplaceableFromHere(*rows);
    }
    if (addAdvance)
        rows->AddRow({{kImporto, amountOf(payment, QStringLiteral("ImportoAcconto"))},
                      {kModalita, kCash},
                      {kTipo, int32_t(kAdvance)},
                      {kDataScadenza, d},
                      {kPagato, true}});
    if (addWithholding) {
        // Paid along with an advance just added; otherwise the position is
        // past the last row, where nothing reads as paid.
        rows->AddRow({{kImporto, amountOf(payment, QStringLiteral("ImportoRitenute"))},
                      {kModalita, method},
                      {kTipo, int32_t(kWithholding)},
                      {kDataScadenza, d},
                      {kPagato, addAdvance},
                      {kDaVerificare, true}});
    }

    int32_t g = firstInterval;
    if (!rows->DataEmpty()) rows->RowFirst();
    Currency a{};
    int32_t i = 0;
    while ((t.total - t.counted).scaled != 0 && i < n) {
        while (rowHere(*rows) && (kindOf(*rows) == kAdvance || kindOf(*rows) == kWithholding)) {
            const Currency amount = amountOf(*rows, kImporto);
            t.counted = t.counted + amount;
            a = Currency{};
            if (flag(*rows, kPagato)) t.paid = t.paid + amount;
            rows->RowNext();
        }
        ++i;
        if (i < n) {
            if (a.scaled == 0) a = rounding.toCurrency(asCurrency((t.total - t.counted).toDouble() / (n - i + 1)));
        } else {
            a = rounding.toCurrency(t.total - t.counted);
        }
        if (g == 0 && i > 1) g = 30;
        if (i == 1) {
            if (payment.ColValueIsNull(kDecorrenza)) {
                if (monthEnd) d = lastDayOfMonth(d);
                payment.setColValue(kDecorrenza, d);
            } else {
                d = payment.ColValue(kDecorrenza).toDate();
            }
        }
        if (firstInterval != 0 || i > 1) {
            d = advance(d, g);
            if ((g % 30 == 0 || i == 1) && monthEnd) d = lastDayOfMonth(d);
        }
        const int32_t kind = i < n ? kInstalment : kBalance;
        if (!rowHere(*rows)) {
            rows->AddRow({{kImporto, a}, {kModalita, method}, {kTipo, kind}, {kDataScadenza, d}, {kDaVerificare, toVerify}});
        } else if (!flag(*rows, kPagato) || flag(*rows, kDaVerificare)) {
            rows->setColValue(kImporto, a);
            rows->setColValue(kModalita, method);
            rows->setColValue(kTipo, kind);
            // Asked here: the start date written for the first instalment
            // is a change of this edit too.
            if (payment.ColValueChanging(kDecorrenza) || payment.ColValueChanging(kNumeroRate))
                rows->setColValue(kDataScadenza, d);
            rows->UpdateRow();
        }
        count(*rows, t);
        if (!rows->ColValueIsNull(kDataScadenza)) d = rows->ColValue(kDataScadenza).toDate();
        rows->RowNext();
        if (laterInterval != 0) g = laterInterval;
    }
    deleteReplaceableFromHere(*rows);
    payment.setColValue(QStringLiteral("ImportoDaPagare"), rounding.toCurrency(t.total - t.paid));
    const Currency rest = rounding.toCurrency(t.total - t.counted);
    if (rest.scaled != 0)
        rows->AddRow({{kImporto, rest}, {kModalita, kCash}, {kTipo, int32_t(kAdjustment)}, {kDataScadenza, d}});
}

} // namespace

bool CanDeleteDettPagamento(const clsDataSource &instalment)
{
    const int32_t kind = kindOf(instalment);
    if (kind == kAdvance || kind == kWithholding) return false;
    if (flag(instalment, kPagato) && instalment.ColExist(kDaVerificare) && !instalment.ColValueBool(kDaVerificare))
        return false;
    if (flag(instalment, kAnnullato)) return false;
    if (instalment.ColExist(kInsoluto)
        && (instalment.ColValueBool(kInsoluto)
            || instalment.ColValueStr(QStringLiteral("Note")).contains(QLatin1String("[INSOLUTO]"), Qt::CaseInsensitive)))
        return false;
    return true;
}

void Calc_DettPagamento(clsDataSource &payment, clsDataSource &type)
{
    if (payment.ColValueIsNull(QStringLiteral("DataDocumento"))) return;
    CalculationLock lock(payment, locks::Calc_DettPagamento);
    if (!lock) return;
    rebuild(payment, type);
}

} // namespace quorvik::modGlobal
