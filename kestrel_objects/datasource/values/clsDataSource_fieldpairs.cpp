// Rows filled from field/value pairs: the columns and references of the
// current row first, then the pairs that name a field of a container row
// ("Table.Reference.Field"), grouped by container: the container row they
// identify by its unique indexes is found or made, written, and this row
// becomes its element or is bound to it.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/dataSourceParentIdentify_p.h"
#include "datasource/links/dataSourceRefs_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/Dispatch.h"

using DSI = clsDataSourceInternal;
using datasource::withoutOIDPrefix;

namespace {

/// A data source handed as a pair's value. Like the data source a script
/// holds, it names no value of its own: any member asked of it is unknown.
class PairRows final : public com::IDispatchable {
public:
    explicit PairRows(std::shared_ptr<clsDataSource> rows) : rows(std::move(rows)) {}
    QString typeName() const override { return QStringLiteral("clsDataSource"); }
    com::DispId idOfName(const QString &) const override { return com::kDispIdUnknown; }
    com::Variant invoke(com::DispId, com::DispKind, std::span<com::Variant>) override
    {
        com::raiseError(com::vbErrNoSuchMember);
    }

    const std::shared_ptr<clsDataSource> rows;
};

/// The reference set from the rows of a data source. Rows of another
/// connection, or elements the reference owns, are copied into this
/// archive rather than linked; on one connection that is done only when the
/// database gives the copies their own OIDs (else the pair is passed over:
/// false).
bool referenceFromRows(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference,
                       const std::shared_ptr<clsDataSource> &rows)
{
    const bool sameConnection = rows->Connection() == ds.Connection();
    if (!reference->ReferencedOwner() && sameConnection) {
        ds.SetReference(reference->Name(), rows, false, false, false, false, false);
        return true;
    }
    const auto oid = reference->ReferencedTable()->OIDColumn();
    if (sameConnection && !(oid && oid->Autoincrement())) return false;
    if (rows->DataEmpty()) return true;
    const auto container = rows->GetContainer(com::Variant(reference->CompleteObjectName()), vybDefault, oqoSimple,
                                              vylDefault, 0, false);
    if (container->RowInvalid()) {
        rows->CopySelectedRows(*ds.GetReference(reference->Name()), true, com::Variant::missing(), nullptr, false,
                               nullptr, true, nullptr, {}, true);
    } else {
        container->CopyReference(com::Variant(reference->Name()), ds, com::Variant::missing(), false, true, nullptr);
    }
    return true;
}

/// What a pair's value stands for: a recordset field its value; an object
/// that names no value is no value (false).
bool plainValue(const com::Variant &given, com::Variant &value)
{
    if (given.isEmpty() || given.isMissing()) return false;
    if (!given.isObject()) {
        value = given;
        return true;
    }
    if (const auto field = std::dynamic_pointer_cast<ado::Field>(given.rawObject())) {
        value = field->Value();
        return true;
    }
    return false;
}

/// This row added to the container row's reference, or taken out of it.
void elementOfContainer(clsDataSource &container, const std::shared_ptr<clsDefReference> &reference,
                        clsDataSource &row, bool remove)
{
    DSI::ReferenceElementOptions options;
    options.remove = remove;
    options.disableOwner = remove;
    options.handleErrors = true;
    DSI::LevelPtr level;
    DSI::CancelReferenceInternal(container, reference->Name(), com::Variant(), row.shared_from_this(), options, level);
}

/// A new container row with the pairs, validated and written; null when it
/// is not complete and the reference can do without it.
DSI::DSPtr newContainerRow(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference,
                           const DSI::DSPtr &container, const clsDataSource::FieldValues &pairs,
                           const QString &criteria)
{
    const auto containerTable = reference->ContainerTable();
    const QString table = ds.Table()->ObjectName();
    if (container->DataClosed()) container->OpenData();
    container->NewRow(pairs);
    QString failed, custom;
    const Kestrel_ErrorCode code = container->ValidateRowValues(failed, &custom, {}, true);
    if (code != krxrNone) {
        QString text = QStringLiteral("Impossibile aggiungere l'elemento mancante [") + containerTable->ObjectName()
                       + QStringLiteral("] necessario per l'aggiornamento di [") + table
                       + QStringLiteral("], i dati sono insufficienti oppure non adeguati per completare ")
                       + QStringLiteral("l'operazione (l'errore di validazione riscontrato sul campo [")
                       + containerTable->ObjectName() + QLatin1Char('.') + failed + QStringLiteral("] è il seguente: ")
                       + container->GetErrorDescription(code)
                       + (custom.isEmpty() ? QString() : QStringLiteral(" (") + custom + QLatin1Char(')'))
                       + QStringLiteral("). ") + QStringLiteral(" N.B.: dati minimi richiesti per l'indice primario di [")
                       + containerTable->ObjectName() + QStringLiteral("] sono [");
        if (const auto first = containerTable->Indexes()->GetFirstUniqueIndex()) text += first->GetFields();
        text += QLatin1Char(']');
        container->CancelRow();
        if (reference->ReferencedOwner()) modGlobal::RaiseLibraryError(table, krxrInsufficientData, text);
        return nullptr;
    }
    try {
        container->UpdateRow(true);
    } catch (const com::ComError &e) {
        const auto failure = datasource::takeFailure(e);
        kestrel::SavedErrorScope quiet;
        quiet.run([&] { container->CancelRow(); });
        modGlobal::RaiseLibraryError(table, krxrInvalidArgument,
                                     QStringLiteral("L'elemento della tabella ") + reference->ContainerTableName()
                                         + QStringLiteral(" (Container) con chiave '") + criteria
                                         + QStringLiteral("' non è stato identificato, il tentativo di inserimento "
                                                          "non è riusito per mancanza di uno o più dati.")
                                         + QStringLiteral(" L'errore in memorizzazione dati è il seguente: ")
                                         + failure.Description);
    }
    return container;
}

/// The pairs of one container, its reference and the values they give.
void processContainer(clsDataSource &ds, const QString &containerName, const clsDataSource::FieldValues &pairs)
{
    const auto table = ds.Table();
    const auto reference = table->ContainerReferenced(com::Variant(containerName), false);
    if (!reference) return;
    const auto cn = ds.Connection();
    const QString criteria = reference->ContainerTable()->GetUniqueIndexesQueryCriteriaEx1(
        true, nullptr, false, true, omcMatchEqual, false, false, cn->ProviderType(), datasource::pairArray(pairs));
    auto container = ds.GetDataSource(reference->ContainerObjectName(), oqoSimple, false, criteria);
    // The container's events follow this data source's container events.
    const bool containerDisabled = ds.Events()->DisableContainerEvents();
    DSI::CopyEventSwitches(ds, *container, containerDisabled, containerDisabled);

    if (criteria.isEmpty() || container->DataEmpty()) {
        const auto ownIndexes = table->Indexes();
        const auto firstUnique = ownIndexes->GetFirstUniqueIndex();
        const bool make = reference->MinRequired() > 0 || reference->ReferencedOwner() || !criteria.isEmpty()
                          || !ds.RowAdding()
                          || (firstUnique && firstUnique->Name().compare(ownIndexes->GetOIDIndexName(),
                                                                         Qt::CaseInsensitive) != 0);
        if (!make) return;
        if (!newContainerRow(ds, reference, container, pairs, criteria)) return;
        if (DSI::IsRecordChanging(ds, false)) ds.SetContainerReference(reference, container, false);
        else elementOfContainer(*container, reference, ds, false);
        return;
    }

    container->RowFirst();
    const com::Variant oid = DSI::GetCurrentRowOID(ds);
    if (container->TestReferenceSelected(com::Variant(reference->Name()), oid)) {
        // The container row that holds this row takes the values.
        container->SetValues(pairs);
        if (container->RowChanging()) {
            try {
                container->UpdateRow(false);
            } catch (const com::ComError &e) {
                const auto failure = datasource::takeFailure(e);
                modGlobal::RaiseLibraryError(table->ObjectName(), krxrInvalidArgument,
                                             QStringLiteral(" L'errore in memorizzazione dati è il seguente: ")
                                                 + failure.Description);
            }
        }
        return;
    }
    if (reference->ReferencedOwner() && !ds.RowAdding()) {
        // An owned row has one container: it leaves the one it has.
        const auto present = ds.GetContainer(containerName);
        if (!present->DataEmpty()) {
            present->RowFirst();
            elementOfContainer(*present, reference, ds, true);
        }
    }
    if (DSI::IsRecordChanging(ds, false)) {
        const auto bound = ds.ContainerReference();
        if (!bound || bound == reference || !ds.RowAdding()) {
            ds.SetContainerReference(reference, container, false);
        } else {
            ds.UpdateRow(false);
            elementOfContainer(*container, reference, ds, false);
        }
    } else {
        elementOfContainer(*container, reference, ds, false);
    }
}

/// The value a container pair passes for a field that is a reference back
/// to this row's table: this row (written first) when the value is its
/// code or description.
com::Variant containerValue(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference,
                            const QString &pairName, const com::Variant &value)
{
    if (reference->ReferencedObjectName() != ds.Table()->ObjectName() || value.isNullish()) return value;
    for (const QString &column : {reference->CodeColumnName(), reference->DescriptionColumnName()}) {
        if (column.isEmpty()) continue;
        if (modGlobal::IsSameValue(value, ds.ColValue(com::Variant(column)))) {
            ds.UpdateRow(false);
            return DSI::GetCurrentRowOID(ds);
        }
    }
    const auto search = reference->SearchColumn();
    if (search && search->IndexedField(true)) return value;
    ds.RaiseException(QStringLiteral("Il campo [") + pairName
                      + QStringLiteral("] non identifica univocamente un elemento della tabella [")
                      + reference->ReferencedTable()->ObjectName() + QLatin1Char(']'));
    return value;
}

void containerPhase(clsDataSource &ds, const clsDataSource::FieldValues &values, int remaining)
{
    const auto table = ds.Table();
    QStringList processed;
    while (remaining >= 1) {
        QString containerName;
        clsDataSource::FieldValues pairs;
        std::shared_ptr<clsDefReference> reference;
        for (const auto &[name, given] : values) {
            com::Variant value;
            if (name.isEmpty() || !plainValue(given, value)) continue;
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            if (dot < 0) continue;
            const QString candidate = name.left(dot);
            if (processed.contains(candidate, Qt::CaseInsensitive) || !table->HaveContainer(candidate)) continue;
            if (containerName.isEmpty()) {
                containerName = candidate;
                reference = table->ContainerReferenced(com::Variant(containerName), false);
            } else if (candidate != containerName) {
                continue;
            }
            const QString field = name.mid(dot + 1);
            if (reference && reference->ContainerTable()->SearchRefInTableChain(field))
                value = containerValue(ds, reference, name, value);
            pairs.emplace_back(field, value);
            --remaining;
        }
        // Names with more dots than one container step take no cycle.
        if (containerName.isEmpty()) break;
        processContainer(ds, containerName, pairs);
        processed << containerName;
    }
}

} // namespace

std::shared_ptr<clsDataSource> datasource::pairDataSource(const com::Variant &value)
{
    if (!value.isObject()) return nullptr;
    const auto carried = std::dynamic_pointer_cast<PairRows>(value.rawObject());
    return carried ? carried->rows : nullptr;
}

com::Variant datasource::DataSourceReferences::PairValue(const std::shared_ptr<clsDataSource> &rows)
{
    if (!rows) return com::Variant::nothing();
    return com::Variant(std::static_pointer_cast<com::IDispatchable>(std::make_shared<PairRows>(rows)));
}

bool datasource::DataSourceReferences::SetMatchFieldsRow(const FieldValues &values) { return DSI::SetMatchFieldsRow(self(), values); }

bool DSI::SetMatchFieldsRow(DS &ds, const DS::FieldValues &values)
{
    const auto table = ds.d->binding.table();
    bool changed = false;
    int containerPairs = 0;
    for (const auto &[name, given] : values) {
        if (const auto rows = datasource::pairDataSource(given)) {
            std::shared_ptr<clsDefReference> reference;
            if (table->SearchRefInTableChainEx(name, reference) && reference && referenceFromRows(ds, reference, rows))
                changed = true;
            continue;
        }
        com::Variant value;
        if (!plainValue(given, value)) continue;
        std::shared_ptr<clsDefReference> reference;
        std::shared_ptr<clsDefColumn> column;
        if (table->SearchRefInTableChainEx(name, reference) && reference) {
            if (reference->MultipleElements()) {
                ds.SetReference(reference->Name(), value, false, false, true);
                continue;
            }
            const com::Variant current =
                reference->ContainerObjectName() == table->ObjectName()
                    ? ds.ColValue(com::Variant(reference->UniqueContainerRefOIDColName(false)))
                    : ds.ColReferenceOID(reference->Name());
            if (modGlobal::IsSameValue(current, withoutOIDPrefix(value))) continue;
            ds.SetReference(reference->Name(), value, false, false, true);
            changed = true;
        } else if (table->Columns()->ExistEx(name, false, column)) {
            if (column->ReadOnly()) continue;
            bool empty = false;
            const com::Variant current = GetColValueNullState(ds, com::Variant(name), com::Variant::missing(), empty);
            const com::Variant written = withoutOIDPrefix(value);
            if (!empty && modGlobal::IsSameValue(current, written)) continue;
            ds.setColValue(com::Variant(name), written);
            changed = true;
        } else if (name.contains(QLatin1Char('.'))) {
            if (table->HaveContainer(name.section(QLatin1Char('.'), 0, 0))) ++containerPairs;
        }
        // A column of a parent table is not this row's: NewRow and SetValues
        // hand the whole list to the ancestor row before the row's own pairs.
    }
    // Elements of a list given as plain values: the engine adds what is missing.
    for (const auto &[name, given] : values) {
        com::Variant value;
        if (!plainValue(given, value)) continue;
        std::shared_ptr<clsDefReference> reference;
        if (!table->SearchRefInTableChainEx(name, reference) || !reference || !reference->MultipleElements()) continue;
        ds.SetReference(reference->Name(), value);
        changed = true;
    }
    if (containerPairs > 0) containerPhase(ds, values, containerPairs);
    return changed;
}
