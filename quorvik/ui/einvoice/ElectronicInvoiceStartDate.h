#pragma once

// The first day of the documents that take part in electronic invoicing,
// kept in the archive's parameter eEnvoiceStartDate.

#include <QDate>

namespace quorvik {

/// The stored day; when the parameter is missing, blank or no date, stores
/// 1 January 2019 (in the short date form), says so in an information box
/// and answers that day. Without an open archive, Object variable not set (91).
QDate GetElectronicEnvoiceStartDate();
/// The stored start date, else 2019-01-01, neither stored nor told: for
/// the background refresh of the alert, which asks nothing.
QDate StoredElectronicEnvoiceStartDate();

} // namespace quorvik
