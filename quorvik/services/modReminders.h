#pragma once

// Reminders raised from rules: a rule (ImpostazioniPromemoria) names a
// table, one of its date columns, a filter, a lead time, a recurrence (once,
// every year, every month) and a message; each source row whose date falls
// within the lead time gets one reminder (Promemoria), never two for the
// same row (and year or month).
//
//     QString failure;
//     const int raised = modReminders::RaiseReminders();       // raises on a failing rule
//     auto due = modReminders::ListReminders(false);          // not closed and due now

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>

class clsDataSource;

namespace quorvik::modReminders {

/// The condition of a rule's window [from, to] on the date column `field`
/// for the recurrence (0 once, 1 yearly, 2 monthly); empty for a monthly
/// window that crosses more than one change of month.
QString DateCondition(int recurrence, const QString &field, const com::Variant &from, const com::Variant &to);
/// The template with each "<%column%>" replaced by the row's value ("#
/// Non identificato: name#" for a column the row lacks). A marker left open
/// asks through the data source: a confirmation gives the empty text, a
/// refusal raises the cancellation.
QString ReplaceMessageFields(clsDataSource &source, const QString &text);
/// The tables' check, once per caller's flag: False (with the message
/// shown by `showError`) when a reminder table is missing; otherwise the
/// closed reminders older than the longest notice plus 15 days are deleted
/// and `purged` (when given) runs.
bool CheckReminderTables(bool &checked, const std::function<void(const QString &)> &showError,
                         const std::function<void()> &purged = {});
/// One pass over the rules; the number of reminders raised. A failing rule
/// has its edit cancelled and the error raised.
int RaiseReminders();
/// The reminders not closed and, unless `all`, due by now.
std::shared_ptr<clsDataSource> ListReminders(bool all);

} // namespace quorvik::modReminders
