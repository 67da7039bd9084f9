/*
 * Copies one period's movements from a source archive to a destination archive and, when asked,
 * deletes them from the source. A fixed list of movement tables drives both steps: its own order
 * rules the copies, a separate position rules the deletions. The same list also yields, without
 * copying anything, the conditions that tell which rows of a physical table a copy takes. Both
 * ways build the period's condition with the same helper, so a change to the selection reaches the
 * copy, the deletion and the announced rows together.
 */
#include "quorvik/services/BackupRestore.h"

#include "quorvik/services/ProgramState.h"

#include "connection/ScopedTransaction.h"
#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "com/Runtime.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace backupbox;

/// One movement table of the pass, in the order of the copies.
struct Movement {
    const char16_t *table;
    const char16_t *label;
    const char16_t *dateColumn;
    // Adds the Archiviato condition to the period's. The payments, purchases and cash movements
    // are taken by date alone.
    bool archivedOnly;
    // With the option Use_Ordini off, these entries are neither copied, announced nor deleted.
    bool orders;
    /// Position in the deletions (0: deleted with the sales they belong to).
    int deletionOrder;
    // Null only where deletionOrder is 0: the deletion loop leaves such an entry before it reads
    // the label.
    const char16_t *deletionLabel;
    bool skipReferenced;
};

// The two orders differ on purpose of the fields: Vendite is copied second but deleted sixth,
// after the orders, the transports and Forniture. A new entry needs a place in both.
const Movement kMovements[] = {
    {u"Forniture", u" <Forniture> ", u"Data", true, false, 5, u"Eliminazione dati <Forniture> ", true},
    {u"Vendite", u" <Vendite> ", u"Data", true, false, 6, u"Eliminazione dati <Vendite> ", true},
    {u"VenditeAccompagnatorie", u" <Vendite Accompagnatorie> ", u"Data", true, false, 0, nullptr, false},
    {u"TrasportiClienti", u" <Trasporti / DDT Clienti> ", u"Data", true, false, 3,
     u"Eliminazione dati <Trasporti/DDT Clienti> ", true},
    {u"TrasportiFornitori", u" <Trasporti / DDT Fornitori> ", u"Data", true, false, 4,
     u"Eliminazione dati <Trasporti/DDT Fornitori> ", true},
    {u"OrdiniClienti", u" <Ordini/Preventivi/Proforma Clienti> ", u"Data", true, true, 1,
     u"Eliminazione dati <Ordini/Preventivi/Proforma Clienti> ", false},
    {u"OrdiniFornitori", u" <Ordini Fornitori> ", u"Data", true, true, 2, u"Eliminazione dati <Ordini Fornitori> ",
     false},
    {u"PagamentiCliente", u" <Pagamenti Clienti> ", u"DataDocumento", false, false, 7,
     u"Eliminazione dati <Pagamenti Clienti> ", true},
    {u"AcquistoFornitori", u" <Acquisto Fornitori> ", u"DataDocumento", false, false, 8,
     u"Eliminazione dati <Acquisti Fornitori> ", true},
    {u"PrimaNota", u" <Prima Nota> ", u"DataMovimento", false, false, 9, u"Eliminazione dati <Prima Nota> ", true},
};

QString text(const char16_t *t) { return QString::fromUtf16(t); }

QString shortDate(const com::Variant &day) { return vb::Format(day, com::Variant(u"Short Date"_s)).toString(); }

/// The selection of a table's movements of the period. The dates are
/// written in the archive's own dialect: a Jet literal would not run on
/// SQLite or MariaDB.
QString periodWhere(const Movement &m, const com::Variant &from, const com::Variant &to, Kestrel_DatabaseType kind)
{
    const QString column = text(m.dateColumn);
    const auto literal = [kind](const com::Variant &day) {
        return clsKestrel::FormatValueForQuery(day, krxdDate, kind);
    };
    // The end is the day after, excluded, so that a movement with a time of day on the last day
    // still counts: a `to` of 31 March gives "before 1 April", which takes in 31 March at 18:30.
    const com::Variant dayAfter = vb::DateAdd(com::Variant(u"d"_s), com::Variant(int32_t(1)), to);
    // An empty or Null start leaves the period open on that side, with the end as its sole bound.
    QString where = from.isEmpty() || from.isNull()
                        ? column + u" < "_s + literal(dayAfter)
                        : column + u" >= "_s + literal(from) + u" AND "_s + column + u" < "_s + literal(dayAfter);
    if (m.archivedOnly) where += u" AND Archiviato"_s;
    return where;
}

std::shared_ptr<clsDataSource> rows(clsDatabase &database, const QString &table,
                                    const std::shared_ptr<clsConnection> &cn, const QString &where)
{
    return database.Tables()->Item(com::Variant(table))->GetDataSource(cn, oqoSimple, false, where);
}

/// The keys of the rows of `table` that `where` selects, on the table of
/// its chain that holds `column` (a delivery note's day is its base's).
QString keysOf(const clsTable &table, const QString &column, const QString &where)
{
    const QString head = u"SELECT "_s + table.Columns()->OIDColumnName() + u" FROM "_s + table.Name() + u" WHERE "_s;
    // A table that lacks the column asks its parent, level by level; the top of the chain ends the
    // search in any case. For a child without the date this gives: child keys whose parent key is
    // in (parent keys whose date is in the period).
    if (table.Columns()->Exist(column) || !table.HaveParent()) return head + where;
    return head + table.ParentOIDColumnName() + u" IN ("_s + keysOf(*table.ParentTable(), column, where) + u')';
}

/// The rows a copy takes of each physical table, as conditions on its key.
class CopiedRows {
public:
    // An empty condition stands for the whole table; of() lets it win over the others.
    void all(const clsTable &table) { m_conditions[table.Name().toCaseFolded()] << QString(); }
    /// The rows `keys` selects of `table`, with the rows they extend and
    /// those they own (a document's payment and its instalments), which the
    /// copy brings along.
    void add(const clsTable &table, const QString &keys, int depth = 4)
    {
        const QString key = table.Columns()->OIDColumnName();
        const QString within = key + u" IN ("_s + keys + u')';
        // Conditions pile up under the physical name, since a table can be reached along several
        // paths, as a movement of its own and as a row owned by another.
        m_conditions[table.Name().toCaseFolded()] << within;
        // Ends the walk where references lead back to a table already visited. From the default of
        // 4, rows up to four links away are noted; the last ones are noted but not followed
        // further.
        if (depth == 0) return;
        const QString ofThese = u" FROM "_s + table.Name() + u" WHERE "_s + within;
        if (table.HaveParent())
            add(*table.ParentTable(), u"SELECT "_s + table.ParentOIDColumnName() + ofThese, depth - 1);
        const auto references = table.References();
        for (int32_t i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            // A reference that does not own its row is not followed, so it adds no condition for
            // the table it points at.
            if (!reference->ReferencedOwner()) continue;
            const auto owned = reference->ReferencedTable();
            if (!owned || owned->SystemTable()) continue;
            // A single owned row has its key in a column of this very table. Several owned rows
            // are found through the cross-reference table, which pairs the container's key with
            // theirs.
            if (!reference->MultipleElements()) {
                add(*owned, u"SELECT "_s + reference->UniqueContainerRefOIDColName() + ofThese, depth - 1);
            } else if (!reference->CrossReferenceTableIsVirtual()) {
                add(*owned,
                    u"SELECT "_s + reference->CrossReferencedOID()->Name() + u" FROM "_s
                        + reference->CrossReferenceTableName() + u" WHERE "_s + reference->CrossContainerOID()->Name()
                        + u" IN ("_s + keys + u')',
                    depth - 1);
            }
        }
    }
    // Three answers: nullopt when the copy takes nothing of the table, an empty text when it takes
    // it whole, otherwise a condition. Two conditions A and B come out as "(A) OR (B)", with no
    // brackets around the whole, so a caller that adds an AND must bracket it first.
    std::optional<QString> of(const clsTable &table) const
    {
        const auto found = m_conditions.constFind(table.Name().toCaseFolded());
        if (found == m_conditions.cend()) return std::nullopt;
        if (found->contains(QString())) return QString();
        QStringList conditions = *found;
        conditions.removeDuplicates();
        return u"("_s + conditions.join(u") OR ("_s) + u')';
    }

private:
    QHash<QString, QStringList> m_conditions;
};

} // namespace

std::function<std::optional<QString>(const clsTable &)>
PeriodMovementRows(const BackupRestoreChoices &c, clsDatabase &source, clsConnection &on)
{
    // Shared with the function returned, which therefore outlives this call. The conditions are
    // fixed here: later changes to the choices do not reach them.
    auto rows = std::make_shared<CopiedRows>();
    const auto tables = source.Tables();
    if (c.Copy_Articoli)
        for (const char16_t *name : {u"Articoli", u"ArticoliLiberi"}) rows->all(*tables->Item(com::Variant(text(name))));
    const bool orders = program().options.Use_Ordini;
    for (const Movement &m : kMovements) {
        if (m.orders && !orders) continue;
        const auto table = tables->Item(com::Variant(text(m.table)));
        // The dates are written for the kind of database behind `on`, so the conditions are meant
        // for queries on that kind of archive.
        rows->add(*table, keysOf(*table, text(m.dateColumn),
                                 periodWhere(m, c.FromDateSel, c.ToDateSel, on.ProviderType())));
    }
    return [rows](const clsTable &table) { return rows->of(table); };
}

// The period as messages show it, "dal ... al ..." or, without a start, "fino al ...". The end
// must be a date in both cases.
QString PeriodText(const com::Variant &from, const com::Variant &to)
{
    if (from.isEmpty() || from.isNull()) return u"fino al "_s + shortDate(to);
    return u"dal "_s + shortDate(from) + u" al "_s + shortDate(to);
}

// False means that a copy or a deletion did not complete. True also covers a transfer with no
// deletion asked and one where the user declined it.
bool TransferPeriodMovements(const BackupRestoreChoices &c, const QString &title,
                             const std::shared_ptr<clsConnection> &sourceConnection, clsDatabase &sourceDatabase,
                             const std::shared_ptr<clsConnection> &destinationConnection,
                             clsDatabase *destinationDatabase, BackupHost &host, const std::function<void()> &copied)
{
    // When nothing is copied the loop below still runs, because it prepares the selections the
    // deletion needs.
    const bool copying = !c.RemoveOnly && destinationDatabase;
    const auto copy = [&](clsDataSource &from, clsDataSource &to) {
        return from.CopySelectedRows(to, true, com::Variant(c.CopyRelated), nullptr, false, host.progress(), true,
                                     host.conflicts(), {}, true);
    };
    if (copying && c.Copy_Articoli) {
        for (const QString &table : {u"Articoli"_s, u"ArticoliLiberi"_s}) {
            host.showProgress(title + (table == u"Articoli"_s ? u" <Articoli> ..."_s : u" <Articoli Liberi> ..."_s));
            const auto from = rows(sourceDatabase, table, sourceConnection, {});
            const auto to = rows(*destinationDatabase, table, destinationConnection, {});
            if (!copy(*from, *to)) return false;
        }
    }

    const bool orders = program().options.Use_Ordini;
    const QString period = PeriodText(c.FromDateSel, c.ToDateSel);
    const Kestrel_DatabaseType kind = sourceConnection->ProviderType();
    // The data sources the copies read are kept for the deletion, which thus works from the same
    // selections instead of building new ones. The pointers stay valid because kMovements is
    // static.
    std::vector<std::pair<const Movement *, std::shared_ptr<clsDataSource>>> selections;
    for (const Movement &m : kMovements) {
        if (m.orders && !orders) continue;
        host.showProgress(title + text(m.label) + period + u"..."_s);
        const QString where = periodWhere(m, c.FromDateSel, c.ToDateSel, kind);
        const auto from = rows(sourceDatabase, text(m.table), sourceConnection, where);
        selections.emplace_back(&m, from);
        if (!copying) continue;
        // The destination gets the same period in its own dialect, as the two archives may be of
        // different kinds.
        const auto to = rows(*destinationDatabase, text(m.table), destinationConnection,
                             periodWhere(m, c.FromDateSel, c.ToDateSel, destinationConnection->ProviderType()));
        if (!copy(*from, *to)) return false;
    }
    // Called once, after the last copy and before the question, and also when there was nothing to
    // copy.
    if (copied) copied();

    if (!c.DelData) return true;
    const QString question =
        c.RemoveOnly
            ? u"< ATTENZIONE >"_s + CR
                  + u"Se i dati che verranno elminati non sono stati già salvati non potranno essere più recuperati..."_s
                  + CR + CR + u"Confermi l'eliminazione dall'archivio origine dei movimenti <"_s + period + u"> ?"_s
            : title + u" effettuato."_s + CR + CR
                  + u"Confermi l'eliminazione dall'archivio origine dei movimenti salvati <"_s + period + u"> ?"_s;
    // Where no copy was made, the second button is the default, so that a hasty Enter does not
    // delete. An answer other than yes keeps the data and still counts as success.
    if (host.msgBox(question, vbYesNo | vbQuestion | (c.RemoveOnly ? vbDefaultButton2 : 0), title) != vbYes)
        return true;

    std::stable_sort(selections.begin(), selections.end(),
                     [](const auto &a, const auto &b) { return a.first->deletionOrder < b.first->deletionOrder; });
    // The period leaves its archive whole or not at all, in one transaction
    // forced where the archive keeps its transactions off: stopped, failed
    // or ended midway (the program killed), it never leaves the month's
    // payments and cash movements without the sales they belong to.
    ScopedTransaction deleting(*sourceConnection, true);
    for (const auto &[m, from] : selections) {
        // These rows go with the sales, so a deletion of their own is not run.
        if (m->deletionOrder == 0) continue;
        host.showProgress(text(m->deletionLabel) + period + u" ..."_s);
        if (!from->DeleteSelectedRows(true, host.progress(), false, false, true, m->skipReferenced, false))
            return false;
    }
    // Reached after the last deletion has succeeded; the early return above leaves without it, and
    // the period stays in the source.
    deleting.commit();
    return true;
}

} // namespace quorvik
