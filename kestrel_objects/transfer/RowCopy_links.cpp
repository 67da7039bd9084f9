// The links of a selection's rows read a range at a time. A row copy
// rebuilds each multiple reference of the row from the link rows its
// source holds; asked row by row, that is one statement per row and
// reference on the source's server. A selection copy into another
// connection asks instead for the links of a range of container keys in one
// statement, ordered as the links of one row are read, and answers the rows
// of the range from it. The source is only read meanwhile (the copy writes
// into the other connection), so what the range read stays true while the
// selection is copied.

#include "transfer/rowCopy_p.h"

#include "connection/clsConnection.h"
#include "database/tblCrossReference.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/lib/plainNumber.h"
#include "util/modLibTools.h"

#include "ado/Command.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QHash>

#include <cstdint>

using com::Variant;
using DSL = clsDataSourceLibrary;

namespace transfer::copy {

namespace {

/// Container keys one statement reads the links of.
constexpr qint64 kRangeSpan = 2048;
/// Ranges in a row serving only the row they were read for before the
/// links are read row by row.
constexpr int kIdleReads = 3;

thread_local SelectionLinks *t_current = nullptr;

/// The statement that reads the links of a range of containers; empty when
/// the reference's links are not read so.
QString rangeStatement(const clsDefReference &reference, const QString &schema)
{
    if (reference.CrossReferenceTableIsVirtual()) return {};
    const auto cross = reference.CrossReferenceTable();
    const auto container = reference.CrossContainerOID();
    const auto element = reference.CrossReferencedOID();
    if (!cross || !container || !element || cross->VirtualTable() || cross->TemporaryData()) return {};
    if (container->CustomField() || element->CustomField()) return {};
    // The library's own class of link tables selects nothing apart; another may.
    const auto notified = clsTableLibrary::DataNotificationObject(*cross);
    if (notified && !dynamic_cast<const tblCrossReference *>(notified.get())) return {};
    const auto key = cross->OIDColumn();
    if (!key || key->CustomField()) return {};
    const QString c = container->Name();
    return QStringLiteral("SELECT ") + c + QStringLiteral(", ") + element->Name() + QStringLiteral(" FROM ")
        + cross->GetSchemaQualifiedName(schema) + QStringLiteral(" WHERE ") + c + QStringLiteral(" >= ? AND ") + c
        + QStringLiteral(" < ? ORDER BY ") + c + QStringLiteral(", ") + key->Name();
}

} // namespace

struct SelectionLinks::Range {
    const clsDefReference *reference = nullptr;
    QString sql;
    qint64 low = 0, high = 0;  ///< the containers read: low <= key < high
    bool read = false;
    int served = 0;     ///< rows the range read last answered
    int idleReads = 0;  ///< ranges in a row that answered only the row they were read for
    QHash<qint64, QList<Variant>> keys;
};

SelectionLinks::SelectionLinks(clsDataSource &source, bool otherConnection)
    : m_source(source), m_active(otherConnection && !source.Connection()->IsCustom()), m_outer(t_current)
{
    t_current = this;
}

SelectionLinks::~SelectionLinks() { t_current = m_outer; }

std::optional<QList<Variant>> SelectionLinks::keysOf(clsDataSource &ds, const clsDefReference &reference)
{
    SelectionLinks *const self = t_current;
    if (!self || !self->m_active || &ds != &self->m_source || modLibTools::IsTraceEnabled()) return std::nullopt;
    const auto key = kestrel::plainNumber(DSL::GetCurrentRowOID(ds));
    if (!key) return std::nullopt;
    const qint64 container = *key;

    Range *range = nullptr;
    for (const auto &r : self->m_ranges)
        if (r->reference == &reference) range = r.get();
    if (!range) {
        auto made = std::make_unique<Range>();
        made->reference = &reference;
        made->sql = rangeStatement(reference, ds.UserSchema());
        range = made.get();
        self->m_ranges.push_back(std::move(made));
    }
    if (range->sql.isEmpty()) return std::nullopt;
    if (!range->read || container < range->low || container >= range->high) {
        // A selection in an order of its own (by code, descending) finds
        // few of its next rows in any range: then row by row is cheaper.
        range->idleReads = range->read && range->served <= 1 ? range->idleReads + 1 : 0;
        if (range->idleReads >= kIdleReads) {
            range->sql.clear();
            range->keys.clear();
            return std::nullopt;
        }
        // A walk going down reads the range below the row.
        const qint64 low = range->read && container < range->low ? container - kRangeSpan + 1 : container;
        range->keys.clear();
        range->read = false;
        range->served = 0;
        const auto cross = reference.CrossReferenceTable();
        const auto cmd = ado::Command::create();
        cmd->setActiveConnection(Variant(ds.Connection()->ADOConnectionEx(*cross)));
        cmd->setCommandText(range->sql);
        const auto bind = [&](qint64 value) {
            // A Variant holds no 64-bit integer: past 32 bits the key goes as a Double, exact to 2^53.
            const Variant bound = value >= INT32_MIN && value <= INT32_MAX ? Variant(int32_t(value))
                                                                           : Variant(double(value));
            cmd->Parameters()->Append(cmd->CreateParameter({}, ado::adVariant, ado::adParamInput, 0, bound));
        };
        bind(low);
        bind(low + kRangeSpan);
        try {
            const auto rs = cmd->Execute();
            const auto fields = rs->Fields();
            for (; !rs->EOF_(); rs->MoveNext()) {
                const auto owner = kestrel::plainNumber(fields->Item(0)->Value());
                if (!owner) continue;
                range->keys[*owner] << fields->Item(1)->Value();
            }
        } catch (const com::ComError &) {
            // A statement the engine does not take leaves the rows to be read one by one.
            range->sql.clear();
            range->keys.clear();
            return std::nullopt;
        }
        range->low = low;
        range->high = low + kRangeSpan;
        range->read = true;
    }
    ++range->served;
    return range->keys.value(container);
}

} // namespace transfer::copy
