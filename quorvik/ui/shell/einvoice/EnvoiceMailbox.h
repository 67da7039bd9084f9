#pragma once

// The main window's reading of the activity's certified mailbox: the
// exchange system's answers to the invoices sent (a rejection notice sets
// the state 3 with its error, a delivered copy of an invoice the state 2)
// and the supplier invoices that arrived, each imported into a new supply
// document with the user's consent. Also the invoices still pending and the
// last import date the readers start from.
//
//     int16_t rejected, delivered, toImport;
//     if (quorvik::envoice::ReadEnvoiceSendResults(progress, nullptr, rejected, delivered, toImport)) ...
//
// Errors end a reader through the common error box; rows already updated
// stay updated.

#include <QDate>
#include <QDateTime>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;
class clsDataSource;
class itfProgress;

namespace quorvik::envoice {

/// The setting (section "Configuration") of the exchange system's sending
/// address, used when the activity's SYS_PEC_PA_Result_From is empty.
inline constexpr const char *kResultSenderSetting = "EnvoiceResultFrom";

/// Vendite rows with a number, from the e-invoicing start date, confirmed,
/// of an accounted document type that is not a receipt, in state 0 or empty
/// (`onlyToSend`) or else not 2 nor 9.
/// `quietStartDate`: the start date as stored, never asked or told (the
/// alert's background count).
std::shared_ptr<clsDataSource> OpenPendingEnvoices(bool onlyToSend, bool quietStartDate = false);
/// SYS_PEC_LAST_IMPORT when it is a date; none while it is empty or no date.
std::optional<QDateTime> StoredPECImportDate(clsDataSource &source);
/// Where a mailbox never checked starts: a month before today.
QDateTime FirstPECImportDate();
/// SYS_PEC_LAST_IMPORT when it is a date, else a month before today.
QDateTime GetLastPECImportDate(clsDataSource &source);
/// True unless an error or a stop ended it; the counts also then.
/// `invoices` given: only those, and the reading stops at the first it updates.
bool ReadEnvoiceSendResults(itfProgress *progress, std::shared_ptr<clsDataSource> invoices, int16_t &rejected,
                            int16_t &delivered, int16_t &toImport);
/// True unless the user chose Cancel or an error ended it; `since` becomes
/// the date of the last message read (today when none was found).
/// `current` is the main window's data source: the supply form opens on
/// it when it is one of supplies.
bool ImportReceivedEnvoices(QDate &since, itfProgress *progress, int16_t &imported,
                            std::shared_ptr<clsDataSource> &current, QWidget *parent);

} // namespace quorvik::envoice
