/*
 * Turns dated rows of the program's tables into reminders, following rules stored in the database.
 * CheckReminderTables comes first, since the other functions use the two tables without testing
 * for them. RaiseReminders then computes a time window for a rule, lets DateCondition express it
 * as a query and adds a reminder for a matching row whose key is not yet recorded. ListReminders
 * reads back those still open. All of them work on the database and connection held by program().
 */
#include "quorvik/services/modReminders.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace quorvik::modReminders {

using namespace Qt::StringLiterals;

namespace {

const QString kRules = u"ImpostazioniPromemoria"_s;
const QString kReminders = u"Promemoria"_s;

QDateTime qt(const com::Variant &v) { return com::toQDateTime(v.toDate()); }
com::Variant variant(const QDateTime &t) { return com::Variant(com::fromQDateTime(t)); }

Kestrel_DatabaseType dbms() { return program().connection->ProviderType(); }

// The text of a date depends on the database in use, so dates in criteria go through here.
QString literal(const com::Variant &when) { return clsDatabase::FormatDateTimeForQueryEx(when, true, true, dbms()); }

// The result is used without a null test, so the table's existence must be established beforehand.
std::shared_ptr<clsTable> tableOf(const QString &name)
{
    return program().database->Tables()->Item(com::Variant(name));
}

QString n(int v) { return QString::number(v); }

/// The row's key among the reminders: its unique index's criterion, with
/// the year or the month of a recurring rule.
QString reminderKey(clsDataSource &source, int recurrence)
{
    QString key = source.GetFirstUniqueIndexQueryCriteria(true);
    const QDate today = qt(com::Variant(clock::now())).date();
    // The suffix lets a recurring rule raise the same row again: with "|2024" at the end of last
    // year's key, this year's "|2025" is not found among the recorded ones.
    if (recurrence == 1) key += u"|"_s + n(today.year());
    else if (recurrence == 2) key += u"|"_s + n(today.month());
    return key;
}

/// The keys of the reminders a rule raised already (of its table and date
/// column), compared as the database compares texts: without regard to case.
QSet<QString> raisedKeys(clsDataSource &reminders, const QString &table, const QString &field)
{
    const QString criterion = reminders.ColQueryString(u"NomeTabellaOrigine"_s, true, com::Variant(table)) + u" AND "_s
                              + reminders.ColQueryString(u"NomeCampoDataOrigine"_s, true, com::Variant(field));
    auto raised = tableOf(kReminders)->GetDataSource(program().connection, criterion);
    QSet<QString> keys;
    for (bool more = !raised->DataEmpty() && raised->RowFirst(); more && !raised->EOF_(); more = raised->RowNext())
        keys.insert(raised->ColValueStr(u"IDElementoOrigine"_s).toCaseFolded());
    return keys;
}

/// The reminder of the rule for one source row, unless one exists.
bool raiseOne(clsDataSource &source, clsDataSource &reminders, QSet<QString> &raised, const QString &table,
              const QString &field, const QString &message, int recurrence)
{
    const QString key = reminderKey(source, recurrence);
    if (raised.contains(key.toCaseFolded())) return false;
    QString text = ReplaceMessageFields(source, message);
    const com::Variant date = source.ColValue(field);
    text += u" ("_s + vb::CStr(date).toString() + u")"_s;
    // The key stored in IDElementoOrigine is what raisedKeys reads in later passes. The next
    // notification is set to now, so the reminder is due at once.
    reminders.AddRow({{u"TestoPromemoria"_s, com::Variant(text.left(255))},
                      {u"NomeTabellaOrigine"_s, com::Variant(table)},
                      {u"NomeCampoDataOrigine"_s, com::Variant(field)},
                      {u"IDElementoOrigine"_s, com::Variant(key)},
                      {u"DataProssimaNotifica"_s, com::Variant(clock::now())},
                      {u"DataRiferimento"_s, date}});
    // Recorded at once, so a second row with the same key in this pass raises nothing.
    raised.insert(key.toCaseFolded());
    return true;
}

} // namespace

// Builds the criterion for dates between from and to, both ends included. Recurrence 1 compares
// day and month and ignores the year, 2 compares the day alone, and other values compare the full
// date.
QString DateCondition(int recurrence, const QString &field, const com::Variant &from, const com::Variant &to)
{
    const QDate d0 = qt(from).date(), d1 = qt(to).date();
    const QString F = field;
    const QString day = u"DAY("_s + F + u")"_s, month = u"MONTH("_s + F + u")"_s;
    if (recurrence == 1) {
        if (d1.month() == d0.month())
            return day + u" <= "_s + n(d1.day()) + u" AND "_s + day + u" >= "_s + n(d0.day()) + u" AND "_s + month
                   + u" = "_s + n(d0.month());
        // From 30 January to 2 March this accepts March up to day 2, the whole of February, and
        // January from day 30.
        if (d1.month() > d0.month())
            return u"("_s + day + u" <= "_s + n(d1.day()) + u" AND "_s + month + u" = "_s + n(d1.month()) + u")"_s
                   + u" OR ("_s + month + u" < "_s + n(d1.month()) + u" AND "_s + month + u" > "_s + n(d0.month())
                   + u")"_s + u" OR ("_s + day + u" >= "_s + n(d0.day()) + u" AND "_s + month + u" = "_s
                   + n(d0.month()) + u")"_s;
        // The window passes the end of the year. From 20 December to 5 January it accepts January
        // up to day 5 and December from day 20; the bare month tests add the full months between,
        // here none.
        return u"("_s + day + u" <= "_s + n(d1.day()) + u" AND "_s + month + u" = "_s + n(d1.month()) + u")"_s
               + u" OR "_s + month + u" < "_s + n(d1.month()) + u" OR ("_s + day + u" >= "_s + n(d0.day())
               + u" AND "_s + month + u" = "_s + n(d0.month()) + u")"_s + u" OR "_s + month + u" > "_s
               + n(d0.month());
    }
    if (recurrence == 2) {
        // A window across more than one change of month has no condition of
        // its own: no row matches it.
        if (d1.month() - 1 > d0.month()) return {};
        // From the 28th to the 3rd the window wraps round the month's end, so a day qualifies on
        // either side: up to 3 or from 28. Without a wrap, both bounds must hold.
        if (d1.day() < d0.day()) return n(d1.day()) + u" >= "_s + day + u" OR "_s + day + u" >= "_s + n(d0.day());
        return n(d1.day()) + u" >= "_s + day + u" AND "_s + day + u" >= "_s + n(d0.day());
    }
    return literal(to) + u" >= "_s + F + u" AND "_s + F + u" >= "_s + literal(from);
}

// Replaces each <%column%> with the row's value. In "Fattura <%Num%>" the marks are at 8 and 13,
// so the name is the 3 characters from 10. An unknown column leaves a visible note in the text.
QString ReplaceMessageFields(clsDataSource &source, const QString &text)
{
    QString result = text;
    for (;;) {
        const qsizetype open = result.indexOf(u"<%"_s);
        if (open < 0) return result;
        const qsizetype close = result.indexOf(u"%>"_s);
        // The closing mark must start after the opening one ends; "<%>" has it at 1, below 2, and
        // counts as malformed.
        if (close < 0 || close < open + 2) {
            source.RaiseConfirmation(oqmtDataDelete,
                                     u"Messaggio non corretto.\rImpossibile determinare il nome del campo della tabella"_s,
                                     true);
            return {};
        }
        const QString name = result.mid(open + 2, close - open - 2);
        const QString value = source.ColExist(name) ? source.ColValueStr(com::Variant(name))
                                                    : u"# Non identificato: "_s + name + u"#"_s;
        // Replaces every occurrence of this tag together, so a repeated column is looked up once.
        result.replace(u"<%"_s + name + u"%>"_s, value);
    }
}

bool CheckReminderTables(bool &checked, const std::function<void(const QString &)> &showError,
                         const std::function<void()> &purged)
{
    const ProgramState &p = program();
    // Without an open database, checked stays false and the test is made at a later call.
    if (!p.database || !p.connection || checked) return true;
    bool usable = true;
    for (const QString &name : {kRules, kReminders}) {
        if (p.database->Tables()->Exist(name)) continue;
        showError(u"Timer Attivazione promemoria: \rTabella "_s + name
                  + u" inesistente.\r\rPer attivare la gestione dei messaggi di notifica è necessario abilitare sia la "
                    u"tabella 'ImpostazioniPrmemoria' che la tabella 'Promemoria'"_s);
        usable = false;
    }
    if (usable) {
        auto rules = tableOf(kRules)->GetDataSource(p.connection, u"1=1"_s);
        // The longest notice in days plus 15 sets the age for deletion: with 10 days, closed
        // reminders last due 25 or more days ago go. Deleted rows no longer count in raisedKeys,
        // so shortening this span can let a reminder be raised again.
        const double days = rules->CalculateColValueNum(u"GiorniDiPreavviso"_s, krxcMax) + 15;
        const QDateTime limit = qt(com::Variant(clock::now())).addSecs(qint64(-days * 86400));
        auto old = tableOf(kReminders)->GetDataSource(p.connection,
                                                      u"Chiuso AND DataProssimaNotifica <= "_s + literal(variant(limit)));
        if (!old->DataEmpty()) {
            old->DeleteSelectedRows(true, nullptr, true, false, false, false, false);
            if (purged) purged();
        }
    }
    // Set even when a table is absent, so the message is not repeated. Later calls return true
    // without looking, so the caller has to keep this first result.
    checked = true;
    return usable;
}

int RaiseReminders()
{
    const ProgramState &p = program();
    auto rules = tableOf(kRules)->GetDataSource(p.connection, u"1=1"_s);
    // Selects no rows: this source serves to add reminders and to build criteria on their columns.
    auto reminders = tableOf(kReminders)->GetDataSource(p.connection, u"1=0"_s);
    int raised = 0;
    for (bool more = rules->RowFirst(); more && !rules->EOF_(); more = rules->RowNext()) {
        const QString table = rules->ColValueStr(u"NomeTabella"_s);
        if (!p.database->Tables()->Exist(table) || rules->LockedRowByConnection()) continue;
        try {
            rules->EditRow();
            const QString field = rules->ColValueStr(u"NomeCampoData"_s);
            // The notice in minutes: 1 day, 2 hours and 30 minutes give 1440 + 120 + 30 = 1590.
            const int64_t lead = int64_t(rules->ColValueNum(u"GiorniDiPreavviso"_s).toLong()) * 1440
                                 + rules->ColValueNum(u"OreDiPreavviso"_s).toLong() * 60
                                 + rules->ColValueNum(u"MinutiDiPreavviso"_s).toLong();
            const QString message = rules->ColValueStr(u"MessaggioDiNotifica"_s);
            QString filter = rules->ColValueStr(u"FiltroDati"_s);
            while (filter.endsWith(u' ')) filter.chop(1);
            const QDateTime now = qt(com::Variant(clock::now()));
            const QDateTime to = now.addSecs(lead * 60);
            QDateTime from = now.addSecs(-lead * 60);
            if (!rules->ColValueIsNull(u"DataUltimoControllo"_s)) {
                // Looks back at least a day. With 2 hours' notice and a stored date three days
                // old, the window starts 24 hours ago; a stored date one hour old is used as it
                // is.
                const int64_t back = lead >= 1440 ? lead : 1440;
                from = std::max(qt(rules->ColValue(u"DataUltimoControllo"_s)), now.addSecs(-back * 60));
            }
            const int recurrence = int(rules->ColValueNum(u"Ricorrenza"_s).toLong());
            QString where = DateCondition(recurrence, field, variant(from), variant(to));
            if (where.isEmpty()) where = u"1=0"_s;
            // The parentheses are needed because the date condition may contain OR, which binds
            // less tightly than the AND joining the filter.
            if (!filter.isEmpty()) where = u"("_s + where + u") AND ("_s + filter + u")"_s;
            auto source = tableOf(table)->GetDataSource(p.connection, where, field);
            // What the rule raised before, read once, and only when the
            // window holds rows: a pass that finds nothing new asks nothing
            // per row and writes nothing.
            QSet<QString> known = source->DataEmpty() ? QSet<QString>() : raisedKeys(*reminders, table, field);
            com::Variant last = variant(from);
            for (bool row = source->RowFirst(); row && !source->EOF_(); row = source->RowNext()) {
                if (raiseOne(*source, *reminders, known, table, field, message, recurrence)) ++raised;
                // Advances for rows already known too. What is stored is therefore the date of the
                // last row read, not the time of the pass; the next window may include that row
                // again, and its key keeps it from being raised twice.
                last = source->ColValue(field);
            }
            const com::Variant stored = rules->ColValue(u"DataUltimoControllo"_s);
            // If nothing matched and the window began at the stored date, last equals it and the
            // edit is dropped without a write.
            if (stored.isNullish() || qt(stored) != qt(last)) {
                rules->setColValue(u"DataUltimoControllo"_s, last);
                rules->UpdateRow();
            } else {
                rules->CancelRow();
            }
        } catch (const com::ComError &) {
            // Ends the edit before the error leaves, so the rule's row is not left half changed.
            // The remaining rules are not visited in this pass.
            if (rules->RowChanging()) rules->CancelRow();
            throw;
        }
    }
    return raised;
}

// Without all, reminders whose next notification is still to come are left out.
std::shared_ptr<clsDataSource> ListReminders(bool all)
{
    QString where = u"Chiuso = False"_s;
    if (!all) where += u" AND DataProssimaNotifica <= "_s + literal(com::Variant(clock::now()));
    return tableOf(kReminders)->GetDataSource(program().connection, where);
}

} // namespace quorvik::modReminders
