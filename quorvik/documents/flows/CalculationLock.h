#pragma once

// Calculation locks: named guards on a data source's events hub that stop
// the cascade of field events a rule's own writes set off. A rule takes its
// lock for the length of one call and stands aside while certain others run.
//
//     if (anyHeld(row, {locks::VerifyRound_ImportoFinale})) return;
//     CalculationLock lock(row, locks::Calculate_ImportoVendita);
//     if (!lock) return;                 // the rule is running already
//     row.setColValue(...);              // re-enters the handlers; the lock
//                                        // goes however this ends

#include <QString>

#include <initializer_list>

class clsDataSource;

namespace quorvik::modGlobal {

/// The lock identifiers the document rules and the row classes share.
namespace locks {
inline const QString Calculate_ImportoVendita = QStringLiteral("Calculate_ImportoVendita");
inline const QString Calculate_ImportoAcquisto = QStringLiteral("Calculate_ImportoAcquisto");
inline const QString Calculate_IVA = QStringLiteral("Calculate_IVA");
inline const QString Round_ImportoFinale = QStringLiteral("Round_ImportoFinale");
inline const QString VerifyRound_ImportoFinale = QStringLiteral("VerifyRound_ImportoFinale");
inline const QString VerifyRound_PrezzoFinale = QStringLiteral("VerifyRound_PrezzoFinale");
inline const QString Refresh_PercSc_PrzUnit_DettVendita = QStringLiteral("Refresh_PercSc_PrzUnit_DettVendita");
inline const QString Calc_DettPagamento = QStringLiteral("Calc_DettPagamento");
inline const QString Updating_PrezzoAcquisto = QStringLiteral("Updating_PrezzoAcquisto");
inline const QString Update_DatiFornitore = QStringLiteral("Update_DatiFornitore");
inline const QString CalcOneriParziali = QStringLiteral("CalcOneriParziali");
/// A rule writes a selling row's PrezzoUnitario and says whether the row is
/// priced with VAT: the write is no net price typed.
inline const QString Set_PrezzoUnitario = QStringLiteral("Set_PrezzoUnitario");
} // namespace locks

/// Takes the lock when it is free and releases it when it goes out of
/// scope; holds nothing when the lock was held already.
class CalculationLock final {
public:
    CalculationLock(clsDataSource &ds, const QString &id);
    ~CalculationLock();
    CalculationLock(const CalculationLock &) = delete;
    CalculationLock &operator=(const CalculationLock &) = delete;

    /// The lock was free and is now this one's.
    explicit operator bool() const { return m_taken; }

private:
    clsDataSource &m_ds;
    const QString m_id;
    bool m_taken;
};

/// One of the locks is held on the data source (or on a hub it is linked to).
bool anyHeld(const clsDataSource &ds, std::initializer_list<QString> ids);

} // namespace quorvik::modGlobal
