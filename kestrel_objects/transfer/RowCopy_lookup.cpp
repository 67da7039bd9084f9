// The destination row a copied row matches, asked of the database first by
// one statement with the values of the matching index bound: where no
// stored row has them, the data source's search (its whole query, the
// criteria AND-ed with whatever its table, program or caller adds) would
// find none either, and the new row goes after the rows the destination
// holds without composing and opening that search. The statement's text is
// the same for every row, so the engines keep it prepared.
//
// Only criteria that say exactly "column = value" for each column of the
// index take this road: the criteria are composed as before and compared
// with that form, so that any other comparison (a filler character, a
// custom column, a related value) keeps the search. In a selection copy,
// once one row's criteria showed that form, the rows after it skip
// composing theirs: their values are checked to give the same literals.

#include "transfer/rowCopy_p.h"

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/modLibTools.h"

#include "ado/Command.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <vector>

using com::Variant;
using DSL = clsDataSourceLibrary;

namespace transfer::copy {

namespace {

/// Rows held past which the search runs again, so that a long copy does
/// not keep every row it added.
constexpr int32_t kAppendedRowsHeld = 256;

/// The statement that asks for a row by the columns of a unique index, and
/// the columns' compared forms; empty when the index is not asked so. Kept
/// for the last few indexes a thread asked about.
struct LookupText {
    std::weak_ptr<clsTable> table;
    QString index;
    Kestrel_DatabaseType type = krxtUnknown;
    QString schema;
    QString sql;
    std::vector<std::shared_ptr<clsDefColumn>> columns;
    QStringList compared;
    /// The index's extended fields are its own columns, in order: whether
    /// a row's criteria come from those or (a blank value) from the
    /// columns, they name the same ones, so one row's criteria show the
    /// form of every row's with values.
    bool fixedForm = false;
};

bool plainColumn(const clsTable &table, const clsDefColumn &column)
{
    if (column.CustomField() || !column.CustomDataFormatDB().isEmpty()) return false;
    const Kestrel_DataType type = column.DataTypeDB();
    if (type == krxdText) return table.TextFillerChar().isEmpty();
    return modGlobal::IsNumericFieldType(type, true);
}

/// The value as the statement binds it, and the literal the criteria must
/// hold for it to compare the same; false when the value is not one bound
/// so (a number with a fraction or past 32 bits, a text the literal would
/// change).
bool boundForm(const Variant &value, Kestrel_DataType type, Variant &bound, QString &literal)
{
    if (type == krxdText) {
        const QString text = value.toString();
        bound = Variant(text);
        literal = QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        return true;
    }
    bool whole = false;
    const int32_t number = value.toString().toInt(&whole);
    if (!whole) return false;
    bound = Variant(number);
    literal = QString::number(number);
    return true;
}

void compose(LookupText &text, const clsTable &table, const QString &indexName)
{
    if (table.SystemTable() || table.VirtualTable() || table.TemporaryData() || table.HaveParent()) return;
    const auto indexes = table.Indexes();
    if (!indexes->Exist(indexName)) return;
    const auto index = indexes->Item(indexName);
    // The criteria may come from the index's extended fields: compared
    // whole below, they take this road only when they name these columns.
    if (!index->Unique()) return;
    QString where;
    for (int c = 1; c <= index->ColCount(); ++c) {
        const auto column = index->ColItem(c);
        if (!column || index->IsReference(c) || !plainColumn(table, *column)) return;
        QString path;
        if (table.ColFieldEx(column->Name(), path) != column || !path.isEmpty()) return;
        const QString compared = column->CompleteObjectName();
        if (!where.isEmpty()) where += QStringLiteral(" AND ");
        where += compared + QStringLiteral(" = ?");
        text.columns.push_back(column);
        text.compared << compared;
    }
    if (text.columns.empty()) return;
    text.fixedForm = index->GetFieldsExtendRelateEx1(false, {}, krxtMSJet, true) == index->GetFields(false);
    text.sql = datasource::oneRowStatement(table, text.compared.front(), where, text.type, text.schema);
}

const LookupText &lookupText(const std::shared_ptr<clsTable> &table, const QString &index, Kestrel_DatabaseType type,
                             const QString &schema)
{
    thread_local std::vector<LookupText> known;
    for (const LookupText &t : known) {
        // By owner, not by address: a table made where a dropped one was is another table.
        if (!t.table.owner_before(table) && !table.owner_before(t.table) && t.index == index && t.type == type
            && t.schema == schema)
            return t;
    }
    if (known.size() >= 8) known.erase(known.begin());
    LookupText text{table, index, type, schema, {}, {}, {}, false};
    compose(text, *table, index);
    known.push_back(std::move(text));
    return known.back();
}

/// Whether the criteria's literal of a text compares as the bound text:
/// without the characters the dialect escapes (or NUL, which no literal
/// holds) the literal is the text quoted, its quotes doubled.
bool plainText(const Variant &value, Kestrel_DataType type, Kestrel_DatabaseType provider)
{
    if (type != krxdText || !value.isString()) return false;
    const QString &text = value.rawString();
    for (const QChar c : text)
        if (c.isNull()) return false;
    for (const kestrel::TextEscape &escape : kestrel::sqlDialect(provider).textEscapes)
        if (text.contains(QLatin1String(escape.from))) return false;
    return true;
}

} // namespace

RowCopy::Lookup RowCopy::lookupStored(const QString *criteria)
{
    if (criteria && criteria->isEmpty()) return Lookup::NotAsked;
    // The proof holds for the selection's own rows, not for the rows a
    // row brings along (its parents, what it points at).
    LookupShape *const shape = m_options.lookupShape && m_options.lookupShape->source == &m_source
            && m_options.lookupShape->destination == &m_destination
            && m_source.Table()->ObjectName().compare(m_destination.Table()->ObjectName(), Qt::CaseInsensitive) == 0
        ? m_options.lookupShape
        : nullptr;
    // Rows matched by all their values too: two alike rows of the source
    // are two rows, not one the second overwrites.
    // Anything but a copy that wrote into the table since (a rule, a
    // program's progress or conflict handler) ends that.
    if (!criteria && shape && shape->destinationEmpty
        && !clsConnectionLibrary::MultipleOperationOnlyCopies(*m_destination.Connection(), *m_destination.Table(), {}))
        shape->destinationEmpty = false;
    const bool emptyAtStart = !criteria && shape && shape->destinationEmpty;
    if (!emptyAtStart && (m_options.basic || m_matchByFields || m_options.useIndexName.isEmpty()))
        return Lookup::NotAsked;
    if (!criteria && !emptyAtStart && !(shape && shape->proven && shape->index == m_options.useIndexName))
        return Lookup::NotAsked;
    if (modLibTools::IsTraceEnabled() || !m_destination.Events()->DisableEvents()) return Lookup::NotAsked;
    const auto cn = m_destination.Connection();
    // A new row goes in from wherever the destination stands; only the
    // statement below needs it at rest on a stored row.
    if (cn->IsCustom() || (!emptyAtStart && !DSL::ReadyToAppend(m_destination))) return Lookup::NotAsked;
    // Past the rows held the search runs, which lets them go.
    const auto held = DSL::GetRecordsetNoRefresh(m_destination);
    if (!held || held->RecordCount() >= kAppendedRowsHeld) return Lookup::NotAsked;
    if (emptyAtStart) return Lookup::Absent;

    const auto table = m_destination.Table();
    const LookupText &text = lookupText(table, m_options.useIndexName, cn->ProviderType(), m_destination.UserSchema());
    if (text.sql.isEmpty()) return Lookup::NotAsked;
    // The values the criteria compare, as the criteria are composed: each
    // column "= value", nothing else.
    std::vector<Variant> values;
    QString expected;
    for (std::size_t i = 0; i < text.columns.size(); ++i) {
        const auto &column = text.columns[i];
        if (hasPair(column->Name()) || !m_source.ColExist(column->Name())) return Lookup::NotAsked;
        const Variant value = m_source.ColValue(column->Name());
        if (modGlobal::IsBlankValue(value)) return Lookup::NotAsked;
        Variant bound;
        QString literal;
        const Kestrel_DataType type = column->DataTypeDB();
        if (!boundForm(value, type, bound, literal)
            || (!plainText(value, type, cn->ProviderType())
                && modGlobal::FormatQueryParameter(value, type, cn->ProviderType(), false) != literal))
            return Lookup::NotAsked;
        if (criteria) {
            if (!expected.isEmpty()) expected += QStringLiteral(" AND ");
            expected += text.compared[i] + QLatin1Char('=') + literal;
        }
        values.push_back(bound);
    }
    if (criteria) {
        if (expected != *criteria) return Lookup::NotAsked;
        if (shape && text.fixedForm) {
            shape->index = m_options.useIndexName;
            shape->proven = true;
        }
    }

    try {
        const bool found = datasource::anyRow(*cn, *table, text.sql, values, shape ? &shape->command : nullptr);
        return found ? Lookup::Present : Lookup::Absent;
    } catch (const com::ComError &) {
        // A statement the engine does not take leaves the search to answer.
        return Lookup::NotAsked;
    }
}

} // namespace transfer::copy
