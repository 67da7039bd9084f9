#pragma once

// The bank preset of new customers, suppliers, payments and documents, the
// notice of several own banks competing for the payments by transfer, and
// the decimals of the amounts sent to the cash register.

#include <QString>

#include <cstdint>
#include <memory>

class clsDataSource;

namespace quorvik::modGlobal {

/// Points the bank reference at the bank for "no bank" (empty name and
/// agency; of several, the first by account number, ABI, CAB, IBAN and
/// SWIFT); clears it when there is none. True when a bank was set.
bool SetFirstBankReference(clsDataSource &ds, const QString &bankReference);
/// Tells, through the banks' data source (standing on the first), that
/// several own banks were found and which one is preset.
void NotifyMultipleOwnBanks(clsDataSource &ownBanks);
/// The shop's own banks (`BancaPropria`), standing on the first; null when
/// there is none. Several are told once per data source `ds` (its memo
/// "Info_BancaPropria"), never during batch work.
std::shared_ptr<clsDataSource> OwnBanksToldOnce(clsDataSource &ds);
/// The decimals of the conversion currency when the cash register works in
/// it, else of the default currency (0 without one).
int16_t GetCurrencyDecimals();

} // namespace quorvik::modGlobal
