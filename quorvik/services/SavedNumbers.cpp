/*
 * Finds documents of a saved archive that hold the same unique values, such as a number, as a
 * different document of the working archive. One function gives rows without an archive identity a
 * new one; the other compares the two archives index by index and returns messages for the user,
 * changing nothing. Two rows with equal values are told apart by identity, or by day where the
 * saved row has no identity. Links are compared by what they point at, because the keys of one
 * archive mean nothing in the other.
 */
#include "quorvik/services/SavedNumbers.h"

#include "quorvik/tables/common/DocumentColumns.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
#include "com/TextValues.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace quorvik {

namespace {

const QString &identityColumn()
{
    static const QString name = QString::fromUtf8(tables::kArchiveIdentityName);
    return name;
}

/// A value as both engines give it: a number read from a file archive may
/// come as a double where the server gives an integer.
QString comparable(const com::Variant &v)
{
    // Keeps a Null apart from an empty text.
    if (v.isNullish()) return u"<null>"_s;
    // Seventeen digits tell any two different doubles apart, while an integer 12 and a double 12.0
    // both give "12".
    if (v.isNumericType()) return QString::number(v.toDouble(), 'g', 17);
    return v.toString();
}

com::Variant field(const ado::RecordsetPtr &rs, int i) { return rs->Fields()->Item(com::Variant(int32_t(i)))->Value(); }

/// A unique index's column; `linked` is the table a link column points at.
struct Entry {
    QString column;
    std::shared_ptr<clsTable> linked;
};

// A value that is Null or not selected is left empty, and named() then omits it from the message.
struct Document {
    QString number, day, identity;
};

/// One archive's rows as the check compares them.
class Archive {
public:
    // Keeps a reference: the connection must outlive this object.
    explicit Archive(clsConnection &on) : m_on(on) {}

    /// The rows of `table` (those `where` selects, when given) by their
    /// values in `entries`, with their number, day (from `dayColumn`) and
    /// identity.
    QHash<QString, Document> documentsBy(const clsTable &table, const QList<Entry> &entries, const QString &dayColumn,
                                         bool numbered, bool identified, const QString &where = {})
    {
        // A column the table lacks is selected as NULL, so the three fixed fields keep their
        // places and the index's values start at field 3 whatever the table.
        QStringList selected{numbered ? u"Numero"_s : u"NULL"_s, dayColumn.isEmpty() ? u"NULL"_s : dayColumn,
                             identified ? identityColumn() : u"NULL"_s};
        for (const Entry &e : entries) selected << e.column;
        QHash<QString, Document> out;
        const auto rs = m_on.ExecuteQueryDirect(u"SELECT "_s + selected.join(u", "_s) + u" FROM "_s + table.Name()
                                                + (where.isEmpty() ? QString() : u" WHERE "_s + where));
        const int first = 3;
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < entries.size(); ++i) {
                QString value = comparable(field(rs, first + i));
                // The link's key gives way to the values of the row it points at, which can be
                // compared across archives.
                if (entries[i].linked) value = nameOf(*entries[i].linked, value);
                values << value;
            }
            Document d;
            if (!field(rs, 0).isNullish()) d.number = field(rs, 0).toString();
            if (!field(rs, 1).isNullish())
                d.day = com::toQDateTime(field(rs, 1).toDate()).date().toString(u"dd/MM/yyyy"_s);
            if (!field(rs, 2).isNullish()) d.identity = field(rs, 2).toString();
            // The separator keeps the values apart: "1" and "23" do not read like "12" and "3". A
            // later row with the same values replaces the earlier one.
            out.insert(values.join(u'\x1f'), d);
        }
        return out;
    }

private:
    /// What a link to `table` holding `key` stands for: the row it points
    /// at, by the values of the table's first unique index of plain columns
    /// (a document type by its description), for each archive numbers its
    /// rows itself. The key itself when the table has no such index.
    QString nameOf(const clsTable &table, const QString &key)
    {
        auto names = m_names.find(table.Name());
        // A linked table is read whole on its first use and kept, instead of being queried again
        // for each row.
        if (names == m_names.end()) names = m_names.insert(table.Name(), namesOf(table));
        const auto name = names->constFind(key);
        // The sign marks a key that was not resolved: 7 becomes "#7", and a Null link becomes
        // "#<null>" in both archives, so two Null links still match.
        return name == names->cend() ? u"#"_s + key : name.value();
    }
    QHash<QString, QString> namesOf(const clsTable &table)
    {
        QHash<QString, QString> out;
        const auto indexes = table.Indexes();
        const QString keyIndex = indexes->GetOIDIndexName();
        for (int16_t i = 1; i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            // The key's own index and those holding references are passed over, since their values
            // are keys that each archive numbers itself.
            if (!index->Unique() || index->SystemIndex() || index->Name() == keyIndex || index->HaveReference())
                continue;
            QStringList columns;
            for (int c = 1; c <= index->ColCount(); ++c)
                if (const auto column = index->ColItem(c)) columns << column->Name();
            if (columns.isEmpty()) continue;
            const auto rs = m_on.ExecuteQueryDirect(u"SELECT "_s + table.Columns()->OIDColumnName() + u", "_s
                                                    + columns.join(u", "_s) + u" FROM "_s + table.Name());
            for (; !rs->EOF_(); rs->MoveNext()) {
                QStringList values;
                for (int c = 0; c < columns.size(); ++c) values << comparable(field(rs, c + 1));
                // The row's key takes the same text form as the link's value in documentsBy, or
                // the lookup would miss where one comes as a double.
                out.insert(comparable(field(rs, 0)), values.join(u'\x1f'));
            }
            // The first suitable index is enough; mixing two would give a row two names.
            break;
        }
        return out;
    }

    clsConnection &m_on;
    QHash<QString, QHash<QString, QString>> m_names;
};

QString named(const QString &what, const Document &d)
{
    return what + (d.number.isEmpty() ? QString() : u" N. "_s + d.number)
        + (d.day.isEmpty() ? QString() : u" del "_s + d.day);
}

/// The entries of a unique index the check can compare; empty when it
/// holds the parent link (whose key each archive gives itself).
QList<Entry> entriesOf(const clsDefIndex &index)
{
    QList<Entry> entries;
    for (int c = 1; c <= index.ColCount(); ++c) {
        // One parent link rules out the whole index: comparing the remaining columns alone would
        // match rows of different parents.
        if (index.IsParentReference(c)) return {};
        const auto column = index.ColItem(c);
        if (!column) continue;
        Entry e{column->Name(), nullptr};
        if (index.IsReference(c))
            if (const auto reference = index.RefItem(c)) e.linked = reference->ReferencedTable();
        entries << e;
    }
    return entries;
}

} // namespace

// Returns whether at least one row was stamped. Each table has a transaction of its own, so a
// failure leaves the tables done before it stamped; a new call takes up just the rows still
// without an identity.
bool StampArchiveIdentities(clsDatabase &working, clsConnection &workingLink)
{
    bool stamped = false;
    const QString &identity = identityColumn();
    const auto tables = working.Tables();
    for (int32_t t = 1; t <= tables->Count(); ++t) {
        const auto table = tables->Item(com::Variant(t));
        if (table->SystemTable() || !table->Columns()->Exist(identity)) continue;
        const QString key = table->Columns()->OIDColumnName();
        // The keys are gathered before the transaction starts, so the updates do not change the
        // table while the selection is being read.
        QStringList unstamped;
        const auto rs = workingLink.ExecuteQueryDirect(u"SELECT "_s + key + u" FROM "_s + table->Name() + u" WHERE "_s
                                                       + identity + u" IS NULL"_s);
        for (; !rs->EOF_(); rs->MoveNext()) unstamped << QString::number(field(rs, 0).toLong());
        if (unstamped.isEmpty()) continue;
        workingLink.BeginTrans();
        try {
            for (const QString &oid : unstamped)
                workingLink.ExecuteQueryDirect(u"UPDATE "_s + table->Name() + u" SET "_s + identity + u"='"_s
                                               + QUuid::createUuid().toString(QUuid::WithoutBraces) + u"' WHERE "_s
                                               + key + u'=' + oid);
            workingLink.CommitTrans();
        } catch (...) {
            // Undoes this table's stamps, then hands the error to the caller.
            workingLink.RollbackTrans();
            throw;
        }
        stamped = true;
    }
    return stamped;
}

QStringList DocumentsHoldingSavedNumbers(clsDatabase &saved, clsConnection &savedLink, clsDatabase &working,
                                         clsConnection &workingLink, const SavedRows &copied)
{
    QStringList found;
    // Several table objects can share one physical table; an index with the same columns in the
    // same order is compared once.
    QSet<QString> seen;
    Archive kept(savedLink), here(workingLink);
    const auto tables = working.Tables();
    const auto savedTables = saved.Tables();
    for (int32_t t = 1; t <= tables->Count(); ++t) {
        const auto table = tables->Item(com::Variant(t));
        const QString physical = table->Name();
        if (table->SystemTable() || table->TemporaryData() || !savedTables->Exist(table->ObjectName())) continue;
        const auto savedTable = savedTables->Item(com::Variant(table->ObjectName()));
        // Asked of the saved archive's table, as the condition selects rows there; no value means
        // that the copy leaves this table alone.
        const std::optional<QString> savedRows = copied(*savedTable);
        if (!savedRows) continue;
        const auto columns = table->Columns();
        // Both archives must have the column, since one select list serves the two of them.
        const bool identified = columns->Exist(identityColumn()) && savedTable->Columns()->Exist(identityColumn());
        const bool numbered = columns->Exist(u"Numero"_s);
        const bool dated = numbered && columns->Exist(u"Data"_s);
        // With neither an identity nor a numbered day there is nothing to tell two documents apart
        // by.
        if (!identified && !dated) continue;
        // DataInserimento serves the message alone: the comparison by day requires a Data column.
        const QString day = columns->Exist(u"Data"_s) ? u"Data"_s
            : columns->Exist(u"DataInserimento"_s)      ? u"DataInserimento"_s
                                                        : QString();
        const auto indexes = table->Indexes();
        const QString keyIndex = indexes->GetOIDIndexName();
        for (int16_t i = 1; i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            if (!index->Unique() || index->SystemIndex() || index->Name() == keyIndex) continue;
            const bool byNumber = index->ExistCol(u"Numero"_s);
            // Without identities the day is the remaining test, and it makes sense just for an
            // index that holds the number.
            if (!identified && !byNumber) continue;
            const QList<Entry> entries = entriesOf(*index);
            if (entries.isEmpty()) continue;
            QStringList names;
            for (const Entry &e : entries) names << e.column;
            const QString signature = physical.toCaseFolded() + u'|' + names.join(u',');
            if (seen.contains(signature)) continue;
            seen.insert(signature);
            // The working table is read whole, the saved one for the rows to be copied. Both use
            // the working archive's definitions, so that the same columns and the same naming
            // index apply on either side.
            const auto ours = here.documentsBy(*table, entries, day, numbered, identified);
            const auto theirs = kept.documentsBy(*table, entries, day, numbered, identified, *savedRows);
            for (auto s = theirs.cbegin(); s != theirs.cend(); ++s) {
                const auto w = ours.constFind(s.key());
                if (w == ours.cend()) continue;
                // A row saved with an identity is the working row with the
                // same one and no other; one saved without (by an earlier
                // backup) is another document when it has another day.
                if (identified && !s->identity.isEmpty()) {
                    // The same identity means the same document, which the copy may meet again. A
                    // different one, or none on the working row, is a clash.
                    if (w->identity == s->identity) continue;
                } else if (!dated || !byNumber || w->day == s->day) {
                    // Number 12 of 5 March in both archives passes as one document; number 12
                    // saved on 5 March against 8 March in the working archive is reported.
                    continue;
                }
                const QString what = table->Description().isEmpty() ? physical : table->Description();
                found << named(what, *s) + u" salvato, "_s + named(dated ? u"il documento"_s : u"l'elemento"_s, *w)
                             + u" dell'archivio"_s;
            }
        }
    }
    // Two indexes of a table can report the same pair in the same words. Sorting gives a steady
    // order, which the hash's iteration does not.
    found.removeDuplicates();
    found.sort();
    return found;
}

} // namespace quorvik
