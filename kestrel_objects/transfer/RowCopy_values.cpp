// Writing a copied row: the announcement, the signature test that spares a
// row copied already, the column values (files of file columns brought from
// the source's file store into the destination's), the initial values of a
// new row, and the save, where duplicate data is settled by the one existing
// row that holds the same keys or by the caller's conflict manager.

#include "transfer/rowCopy_p.h"

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsDatabase.h"
#include "database/itfDataConflict.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/lib/sqlDialect.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <algorithm>
#include <optional>

using com::Variant;
using DSL = clsDataSourceLibrary;

namespace transfer::copy {

namespace {

bool absent(const Variant &v) { return v.isMissing() || v.isNullish(); }

/// The fields of a data source's recordset, looked up once per pass over
/// the columns; none while the data are not open.
class FieldsOf {
public:
    explicit FieldsOf(const clsDataSource &ds)
    {
        if (const auto rs = DSL::GetRecordsetNoRefresh(ds)) m_fields = rs->Fields();
    }
    bool has(const QString &name) const { return m_fields && m_fields->find(name) != nullptr; }

private:
    ado::FieldsPtr m_fields;
};

/// Calls `visit` with each column the table declares, in declaration order.
template <class Visit>
void forEachColumn(const clsTable &table, Visit &&visit)
{
    const auto &collection = clsDefColumnsLibrary::GetCollection(*table.Columns());
    for (int i = 1, count = collection.Count(); i <= count; ++i) visit(collection.Item(i));
}

/// The save met a row with the same unique data.
bool duplicateData(const com::ComError &e)
{
    const int32_t number = e.number();
    if (number == int32_t(modGlobal::kErrorBase + krxrUpdateDuplicateError)) return true;
    const bool update = number == int32_t(modGlobal::kErrorBase + krxrUpdateDataError) || number == int32_t(0x80004005);
    return update && e.description().toLower().contains(QLatin1String("duplicat"));
}

} // namespace

void RowCopy::announce() { datasource::tellProgram(m_source, krxeCopyTableRow, m_source.Table()->Description()); }

void RowCopy::signatureTest()
{
    clsTable &sourceTable = *m_source.Table();
    clsTable &destinationTable = *m_destination.Table();
    // A copy under an object not its table's own tells the copy map whether
    // the row it found was copied already: a copy under the table's own
    // object completing it decides as its own test would have.
    const bool narrower = destinationTable.ObjectName().compare(destinationTable.Name(), Qt::CaseInsensitive) != 0;
    if (!m_options.speedBySignature && !narrower) return;
    if (sourceTable.Columns()->DisableSignatureColumn() || destinationTable.Columns()->DisableSignatureColumn()) return;
    if (m_destination.RowAdding() || m_destination.RowEditing()) return;
    const auto sourceDb = m_source.Database();
    const auto destinationDb = m_destination.Database();
    if (!sourceDb || !destinationDb || sourceDb->Version() <= 1.5 || destinationDb->Version() <= 1.5) return;
    const QString signature = clsDefColumns::SignatureColumnName();
    if (!FieldsOf(m_source).has(signature) || !FieldsOf(m_destination).has(signature)) return;
    const Variant a = m_source.ColValue(signature);
    const Variant b = m_destination.ColValue(signature);
    // A stamp one write after the other's agrees with it to six decimals
    // whenever one of them happens to end there: only the same stamp is
    // the row copied already.
    if (absent(a) || absent(b) || !datasource::sameStamp(a, b)) return;
    m_signaturesEqual = true;
    if (!m_options.speedBySignature) return;
    // The row is copied already: nothing of it is written. Into another
    // archive its files may not be there yet: the same physical row copied
    // first through another object of its table looked for them in that
    // object's folder.
    m_signatureMatch = true;
    m_write = false;
    if (m_source.Connection() == m_destination.Connection() || m_source.IgnoreEmbeddedFilesCopy()
        || m_destination.IgnoreEmbeddedFilesCopy())
        return;
    forEachColumn(destinationTable, [&](const std::shared_ptr<clsDefColumn> &column) {
        if (column->dataType() != krxdTextFileEmbedded && column->dataType() != krxdImageFileEmbedded) return;
        if (column->CustomField() || column->QueryField() || !FieldsOf(m_source).has(column->Name())) return;
        const Variant value = m_source.ColValue(column->Name());
        if (!absent(value)) DSL::CopyEmbeddedFiles(m_destination, column, m_source, value, false);
    });
}

void RowCopy::copyFile(const std::shared_ptr<clsDefColumn> &column)
{
    const QString name = column->Name();
    if (!m_destination.RowChanging()) m_destination.EditRow();
    if (m_source.Connection() == m_destination.Connection()) {
        // Within one archive the copy takes files of its own beside the source's.
        const Variant stored = DSL::ManageEmbeddedFile(m_destination, column, m_destination.ColValue(name),
                                                       Variant(m_source.ColValueFileName(name)), &m_source);
        m_destination.setColValue(name, stored);
        return;
    }
    // Into another archive the row keeps its value, and the files it names come along to the same
    // place of the destination's folder: a value naming a subfolder or a
    // group none of whose files exists yet is no file from elsewhere.
    const Variant stored = DSL::CopyEmbeddedFiles(m_destination, column, m_source, m_source.ColValue(name));
    const bool ignoring = m_destination.IgnoreEmbeddedFilesCopy();
    m_destination.setIgnoreEmbeddedFilesCopy(true);
    try {
        m_destination.setColValue(name, stored);
    } catch (...) {
        m_destination.setIgnoreEmbeddedFilesCopy(ignoring);
        throw;
    }
    m_destination.setIgnoreEmbeddedFilesCopy(ignoring);
}

void RowCopy::writeColumns()
{
    clsConnection &cn = *m_destination.Connection();
    clsTable &table = *m_destination.Table();
    const QString signature = clsDefColumns::SignatureColumnName();
    const auto oidIndex = table.Indexes()->GetOIDIndex();
    const bool byOIDIndex =
        oidIndex && m_options.useIndexName.compare(oidIndex->Name(), Qt::CaseInsensitive) == 0;
    const kestrel::NameList forced(m_source.ForceCopyFileFieldNames());
    const FieldsOf sourceFields(m_source), destinationFields(m_destination);
    m_valued.clear();
    forEachColumn(table, [&](const std::shared_ptr<clsDefColumn> &column) {
        const QString name = column->Name();
        if (column->SystemField()) {
            if (column->Autoincrement()) {
                if (m_options.useCurrentDestinationRow || m_addingAtEntry) return;
                if (cn.AutoIncFieldSupported()) {
                    if (!byOIDIndex || oidIndex->ColItem(1) != column) return;
                    if (!kestrel::sqlDialect(cn.ProviderType()).autoincKeyWritableByCopy)
                        m_destination.RaiseException(QStringLiteral(
                            "La sovrascrittura dell'OID autoincrementante attraverso il relativo indice (OID) "
                            "univoco è supportata solo per Microsoft Jet (MDB)"));
                }
            } else if (name.compare(signature, Qt::CaseInsensitive) == 0) {
                if (!sourceFields.has(name) || !destinationFields.has(name)) return;
                const Variant value = m_source.ColValue(name);
                const Variant current = m_destination.ColValue(name);
                // A row being added may hold a new stamp of the copy's own by
                // now, moments from the source's.
                if (!absent(value) && (absent(current) || !datasource::sameStamp(value, current)))
                    m_destination.setColValue(name, value);
                return;
            } else {
                return;
            }
        }
        if (excluded(name)) return;
        if (column->CustomField() || column->QueryField()) return;
        if (!sourceFields.has(name) || !destinationFields.has(name)) return;
        Variant value = m_source.ColValue(name);
        if (absent(value) && !column->Required()) return;
        const Variant current = m_destination.ColValue(name);
        // Into another archive a file column's value may be there already
        // (the destination's rules give it), its files not yet.
        const bool embedded = column->dataType() == krxdTextFileEmbedded || column->dataType() == krxdImageFileEmbedded;
        const bool filesElsewhere = embedded && !m_source.IgnoreEmbeddedFilesCopy()
                                    && !m_destination.IgnoreEmbeddedFilesCopy()
                                    && m_source.Connection() != m_destination.Connection();
        if (!absent(current) && modGlobal::IsSameValue(current, value) && !(filesElsewhere && !absent(value))) {
            m_valued.push_back(column.get());
            return;
        }
        const bool wasAbsent = absent(value);
        if (wasAbsent) {
            value = column->StringFieldType() ? Variant(QString())
                : column->dataType() == krxdBoolean ? Variant(false)
                                                    : Variant(int32_t(0));
        }
        if (!column->FilePathFieldType() || m_source.IgnoreEmbeddedFilesCopy()) {
            m_destination.setColValue(name, value);
            m_valued.push_back(column.get());
        } else if (forced.names(name)) {
            copyFile(column);
        } else if (wasAbsent || m_destination.IgnoreEmbeddedFilesCopy()
                   || (column->dataType() != krxdTextFileEmbedded && column->dataType() != krxdImageFileEmbedded)) {
            // Path columns keep pointing at the same relative path.
            m_destination.setColValue(name, wasAbsent ? value : Variant(m_source.ColValueFileNameRelative(name)));
        } else {
            copyFile(column);
        }
    });
}

void RowCopy::initialValues()
{
    clsTable &table = *m_destination.Table();
    if (!m_destination.RowAdding() || (table.SystemTable() && !table.VirtualTable())) return;
    if (absent(table.InitialNumericFieldsValue()) && absent(table.InitialTextFieldsValue())) return;
    m_destination.InitializeEmptyColValues();
}

void RowCopy::requiredDefaults()
{
    const FieldsOf fields(m_destination);
    forEachColumn(*m_destination.Table(), [&](const std::shared_ptr<clsDefColumn> &column) {
        if (column->CustomField() || !column->Required()) return;
        if (column->SystemField() && !column->SystemFieldCustom()) return;
        // With the events off no rule can have emptied a column the copy gave.
        if (m_destination.Events()->DisableEvents()
            && std::find(m_valued.begin(), m_valued.end(), column.get()) != m_valued.end())
            return;
        if (!fields.has(column->Name()) || !m_destination.ColValueIsNull(column->Name())) return;
        if (column->NumericFieldType()) m_destination.setColValue(column->Name(), Variant(int32_t(0)));
        else if (column->TextFieldType()) m_destination.setColValue(column->Name(), Variant(QString()));
    });
}

bool RowCopy::fullCopy() const
{
    return m_options.excludeFields.trimmed().isEmpty() && m_options.onlyFields.trimmed().isEmpty()
        && !m_options.ignoreParent && !m_options.useCurrentDestinationRow;
}

void RowCopy::save()
{
    if (!m_destination.RowChanging()) return;
    requiredDefaults();
    // With the events on, the table's rules may write rows of their own.
    clsConnection &cn = *m_destination.Connection();
    const uint64_t claimsStanding =
        m_destination.Events()->DisableEvents() ? clsConnectionLibrary::MultipleOperationCacheWriting(cn) : 0;
    if (!m_options.conflicts) {
        m_destination.UpdateRow(false);
        m_claimsStood = claimsStanding;
        return;
    }
    std::optional<com::ComError> firstFailure;
    {
        // Closed before anything else runs: the next write must not find
        // this failure saved.
        kestrel::SavedErrorScope first;
        if (first.run([&] { m_destination.UpdateRow(false); })) {
            m_claimsStood = claimsStanding;
            return;
        }
        firstFailure = *first.error();
    }
    const com::ComError failure = *firstFailure;

    // The one destination row with the same keys takes the copy.
    bool moved = false;
    kestrel::SavedErrorScope().run([&] {
        const auto same = m_destination.GetSameIndexDataSource({}, 0, false);
        if (!same || same->RowCount(false) != 1) return;
        const Variant oid = same->RowOID();
        m_destination.CancelRow();
        moved = m_destination.FindRowOID(oid, true);
    });
    if (moved) return;
    if (!duplicateData(failure)) throw failure;

    datasource::tellProgram(m_source, krxeCopyConflict, m_source.Table()->Description());
    const bool resolved = m_options.conflicts->OnConflict(m_source, m_destination, octDuplicate);
    if (!resolved || m_destination.RowInvalid()) throw failure;
    if (m_destination.RowChanging()) m_destination.UpdateRow(false);
}

} // namespace transfer::copy
