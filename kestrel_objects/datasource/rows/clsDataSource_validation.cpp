// Row validation: before asking for the update, a form, an import or a tool
// checks that every visible column of the row (its parent tables' first)
// holds a value when it is required and one of its constant selections, and
// that every visible reference has its minimum of elements. The table
// classes may fill the row first through OnUpdateRow, as on an update. The
// first failure comes back as a code with the name of the column or
// reference and a message; nothing is written by the checks themselves.
// Also here: the owned elements an edit recorded, settled once the edit
// ends, and the selection narrowed to the rows referring to an element.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/dataSource_p.h"
#include "datasource/rows/rowsRoad_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"

#include <QSet>

#include <optional>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceRowsRoad;
using datasource::Access;

namespace {

/// The linked parent data source `level` steps up the chain (0: the data
/// source itself); null where the chain is not linked that far.
std::shared_ptr<clsDataSource> linkedParentAt(clsDataSource &ds, int level)
{
    auto current = ds.shared_from_this();
    for (int n = 0; n < level && current; ++n) current = DSI::GetLinkedParent(*current);
    return current;
}

/// The elements a multiple reference of the current row holds: those
/// stored in its cross-reference table and those the edit recorded in the
/// reference's cache, each counted once.
int multipleElementCount(clsDataSource &ds, const clsDefReference &reference)
{
    QSet<QString> elements;
    const com::Variant container = ds.RowInvalid() ? com::Variant() : DSI::GetCurrentRowOID(ds);
    if (!modGlobal::IsBlankValue(container)) {
        const auto cn = ds.Connection();
        const QString where =
            reference.GetReferencedQuerySelectionEx(container, {}, {}, cn->ProviderType(), true);
        const auto referenced = reference.ReferencedTable()->GetDataSource(cn, where);
        for (bool more = referenced->RowFirst(); more; more = referenced->RowNext())
            elements.insert(datasource::OIDList::keyOf(referenced->RowOID()));
    }
    if (const auto cache = DSI::GetSharedCache(ds, reference.Name(), false))
        for (const auto &element : cache->items())
            if (element && !modGlobal::IsBlankValue(*element)) elements.insert(datasource::OIDList::keyOf(*element));
    return int(elements.size());
}

/// The user may change the item in the row's present state.
template <class Definition>
bool userMayChange(const clsDataSource &ds, const Definition &item)
{
    return (item.CanUserEdit() || !ds.RowEditing(true, false)) && (item.CanUserAdd() || !ds.RowAdding());
}

} // namespace

// ------------------------------------------------------------------ one item

Kestrel_ErrorCode Road::ValidateRequiredValue(DS &ds, const QString &item, QString &message)
{
    std::shared_ptr<clsDefReference> reference;
    ds.d->binding.table()->SearchRefInTableChainEx(item, reference);
    if (!reference) {
        if (ds.ColValueIsNull(item)) return krxrValidateNullValue;
        const auto column = ds.ColField(item);
        if (column && !column->ValidateConstSelectionValue(ds.ColValue(item), message))
            return krxrInvalidSelectionValue;
        return krxrNone;
    }
    if (reference->MinRequired() == 0) return krxrNone;
    const bool italian = datasource::italian(ds);
    if (reference->MultipleElements()) {
        if (multipleElementCount(ds, *reference) >= reference->MinRequired()) return krxrNone;
        message = (italian ? QStringLiteral("Devi impostare almeno ") : QStringLiteral("You must set at least "))
                  + QString::number(reference->MinRequired()) + QLatin1Char(' ') + reference->Name();
        return krxrInsufficientData;
    }
    // An empty reference, like an empty column, is told by the code's own
    // text alone: every form and log shows that text and then the message,
    // which would only say it again.
    if (ds.ReferenceEmpty(reference->Name())) return krxrValidateNullValue;
    return krxrNone;
}

// ------------------------------------------------------------------ the row

namespace {

/// The walk of the checks over the levels of the table chain.
class RowCheck {
public:
    RowCheck(clsDataSource &ds, QString &colName, QString &message, const QString &sequence)
        : m_ds(ds), m_colName(colName), m_message(message), m_sequence(sequence)
    {
    }

    Kestrel_ErrorCode run()
    {
        const auto table = m_ds.Table();
        for (int level = table->GetParentTableCount(); level >= 0 && m_result == krxrNone; --level) {
            const auto levelTable = table->GetParentTable(int16_t(level));
            checkSequence(*levelTable);
            if (m_result == krxrNone) checkColumns(*levelTable);
            if (m_result == krxrNone) checkReferences(*levelTable);
        }
        // A failure the user cannot mend in this state does not hide behind
        // the items checked after it: it is reported once nothing else failed.
        if (m_result == krxrNone && m_deferred) {
            m_result = m_deferred->code;
            m_message = m_deferred->message;
        }
        return m_result;
    }

private:
    struct Deferred {
        Kestrel_ErrorCode code;
        QString message;
    };

    Kestrel_ErrorCode check(const QString &name, bool nullAllowed)
    {
        const Kestrel_ErrorCode code = Road::ValidateRequiredValue(m_ds, name, m_message);
        return code == krxrValidateNullValue && nullAllowed ? krxrNone : code;
    }

    static bool checkedColumn(const clsDefColumn &column)
    {
        return !column.SystemField() && column.CanUserView() && !column.CustomField();
    }
    static bool checkedReference(const clsDefReference &reference)
    {
        return reference.CanUserView() && !reference.SystemReference();
    }

    bool inSequence(const QString &name) const
    {
        return (QLatin1Char(',') + m_sequence + QLatin1Char(',')).contains(QLatin1Char(',') + name + QLatin1Char(','));
    }

    void checkSequence(const clsTable &table)
    {
        if (m_sequence.isEmpty()) return;
        // Entries are taken as written: a blank after a comma is part of the name.
        for (const QString &entry : m_sequence.split(QLatin1Char(','))) {
            std::shared_ptr<clsDefColumn> column;
            std::shared_ptr<clsDefReference> reference;
            if (table.Columns()->ExistEx(entry, false, column) && checkedColumn(*column)) {
                const Kestrel_ErrorCode code = check(column->Name(), !column->Required());
                if (code != krxrNone) return fail(code, column->Name());
            } else if (table.References()->ExistEx(entry, reference) && checkedReference(*reference)) {
                const Kestrel_ErrorCode code = check(reference->Name(), false);
                if (code != krxrNone) return fail(code, reference->Name());
            }
        }
    }

    void checkColumns(const clsTable &table)
    {
        const auto columns = table.Columns();
        for (int i = 1; i <= columns->Count() && m_result == krxrNone; ++i) {
            const auto column = columns->Item(i);
            if (!checkedColumn(*column) || inSequence(column->Name())) continue;
            const Kestrel_ErrorCode code = check(column->Name(), !column->Required());
            if (code != krxrNone) settle(code, column->Name(), userMayChange(m_ds, *column));
        }
    }

    void checkReferences(const clsTable &table)
    {
        const auto references = table.References();
        for (int i = 1; i <= references->Count() && m_result == krxrNone; ++i) {
            const auto reference = references->Item(i);
            if (!checkedReference(*reference) || inSequence(reference->Name())) continue;
            const Kestrel_ErrorCode code = check(reference->Name(), false);
            if (code != krxrNone) settle(code, reference->Name(), userMayChange(m_ds, *reference));
        }
    }

    void fail(Kestrel_ErrorCode code, const QString &name)
    {
        m_result = code;
        m_colName = name;
    }

    void settle(Kestrel_ErrorCode code, const QString &name, bool userMayChange)
    {
        if (userMayChange) return fail(code, name);
        if (m_colName.isEmpty()) m_colName = name;
        if (!m_deferred) m_deferred = Deferred{code, m_message};
    }

    clsDataSource &m_ds;
    QString &m_colName;
    QString &m_message;
    const QString &m_sequence;
    Kestrel_ErrorCode m_result = krxrNone;
    std::optional<Deferred> m_deferred;
};

/// OnUpdateRow to the table classes of the changing rows, the farthest
/// parent first, so that their handlers fill and check the row as on update.
void raiseValidatingUpdate(clsDataSource &ds)
{
    Road::setRowValidating(ds, true);
    if (ds.Table()->HaveParent()) {
        for (int level = ds.Table()->GetParentTableCount(); level >= 1; --level) {
            const auto parent = linkedParentAt(ds, level);
            if (!parent || !DSI::IsRecordChanging(*parent, true)) continue;
            Road::setRowValidating(*parent, true);
            std::optional<com::ComError> failure;
            try {
                DSI::RaiseOnUpdateRow(*parent);
            } catch (const com::ComError &e) {
                failure = e;
            }
            Road::setRowValidating(*parent, false);
            if (failure) throw *failure;
        }
    }
    DSI::RaiseOnUpdateRow(ds);
    Road::setRowValidating(ds, false);
}

} // namespace

Kestrel_ErrorCode datasource::DataSourceRows::ValidateRowValues(QString &colName, QString *customMessage,
                                                                const QString &customSequence, bool processOnUpdateEvent)
{
    QString unused;
    QString &message = customMessage ? *customMessage : unused;
    message.clear();
    try {
        if (processOnUpdateEvent && DSI::IsRecordChanging(self(), false)) raiseValidatingUpdate(self());
        return RowCheck(self(), colName, message, customSequence).run();
    } catch (...) {
        Road::setRowValidating(self(), false);
        throw;
    }
}

QString datasource::DataSourceRows::GetErrorDescription(Kestrel_ErrorCode code) const
{
    const auto database = Database();
    return modGlobal::GetErrorDescription(code, database ? database->LocaleLanguage() : ollItalian);
}

// ------------------------------------------------------------------ owned elements recorded during an edit

void datasource::DataSourceRows::DeleteSelectedOwnerReference()
{
    // The owned elements are kept in the shared caches: with none made, there are none.
    if (!clsDataSourceEventsInternal::HoldsSharedCaches(*d->listeners.events())) return;
    const auto references = d->binding.table()->References();
    for (int i = 1; i <= references->Count(); ++i) DSI::CancelOwnedReferenceElements(self(), references->Item(i));
}

void DSI::CancelOwnedReferenceElements(DS &ds, const std::shared_ptr<clsDefReference> &reference)
{
    const auto cache = GetSharedCache(ds, reference->Name(), false);
    if (!cache) return;
    // Elements of a multiple reference are cancelled one by one (an owned one's row goes).
    if (reference->MultipleElements()) {
        CancelCachedElements(ds, reference);
        return;
    }
    const QString column = reference->UniqueContainerRefOIDColName(false);
    const auto referenced = reference->ReferencedTable();
    const auto cn = ds.Connection();
    for (const auto &element : cache->items()) {
        if (!element) continue;
        // An element the row still names is kept; any other one was
        // made for this row during the edit and is left over.
        if (!ds.RowInvalid()) {
            const com::Variant named = ds.ColValue(column);
            if (!modGlobal::IsBlankValue(named) && modGlobal::IsSameOID(named, *element)) continue;
        }
        DataSourceQuery query;
        query.where = referenced->OIDColumn()->QueryStringEx(*element, true, omcMatchEqual, com::Variant::missing(),
                                                            QStringLiteral("%"), false, cn->ProviderType());
        const auto owned = ds.GetDataSource(reference->ReferencedObjectName(), query);
        owned->setExcludeExternalPathFields(true);
        // Made for this row alone, the element goes without the integrity
        // checks; a copy leaves one that other rows name where it is.
        if (!owned->DataEmpty())
            owned->DeleteRow(com::Variant::missing(), true, nullptr, false, false,
                             ds.d->listeners.events()->DisableEvents(), ds.RowCopying(), false);
    }
    cache->Clear();
}

// ------------------------------------------------------------------ rows referring to an element

QString datasource::DataSourceRows::AddQueryReferenceSelection(const QString &referenceName, const com::Variant &referencedOID)
{
    return AddQueryReferenceSelectionEx(referenceName, referencedOID, Connection()->ProviderType());
}

QString datasource::DataSourceRows::AddQueryReferenceSelectionEx(const QString &referenceName, const com::Variant &referencedOID,
                                                                 Kestrel_DatabaseType dbType)
{
    std::shared_ptr<clsDefReference> reference;
    d->binding.table()->SearchRefInTableChainEx(referenceName, reference);
    if (!reference)
        modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                     QStringLiteral("Reference [") + referenceName
                                         + QStringLiteral("] non trovata nella tabella o nelle Parent"));
    const QString criterion = reference->GetContainerQuerySelectionEx(referencedOID, true, dbType, {}, {});
    // Straight into the selection: the next RefreshIfNeeded reads it.
    d->selection.narrowTo(criterion);
    return {};
}
