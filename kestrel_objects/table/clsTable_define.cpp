// The steps that complete a table's definition after its class declared it:
// progressive number, system columns and key indexes, the parent link, the
// completion of its references and the indexes of its references.

#include "database/database_p.h"
#include "table/clsTable.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/definitions_p.h"
#include "definitions/clsItemPresentation.h"
#include "table/clsTableInternal_p.h"
#include "util/modGlobal_captions.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_types.h"
#include "util/lib/hearing.h"

#include <QStringList>

// Completes a table once its class has declared it, in two rounds. DefineTable() uses the steps
// for the number, the system columns and the inheritance check, and adds the key indexes at once
// or leaves them to ApplyCompleteDefinitions(). CompleteReferencesAndIndexes() links child and
// parent, finishes the references and indexes them. An index whose name is already there is
// skipped, so repeating an index step does not add it twice. The captions at the end come from the
// language presentations or, failing these, from the object name.
int16_t clsTableLibrary::AssignProgressiveID(clsTable &table)
{
    kestrel::noteDefinitionsChanged();
    const auto database = table.Database();
    // A table without a database gets the number 0.
    const int16_t id = database ? clsDatabaseLibrary::NextTableProgressiveID(*database) : int16_t(0);
    clsTableInternal::SetProgressiveID(table, id);
    return id;
}

void clsTableLibrary::AddSystemColumns(clsTable &table)
{
    kestrel::noteDefinitionsChanged();
    const auto columns = table.Columns();
    // The class can bring its own key in two ways, by naming a custom OID column or by declaring
    // one called "OID"; either one stops the automatic column.
    if (columns->CustomOIDColumnName().isEmpty() && !columns->Exist(QStringLiteral("OID"))) {
        const auto key = clsDefColumnsLibrary::AddInternal(
            *columns, QStringLiteral("OID"), modGlobal::GetOIDDataType(), 0, {}, {}, krulUserMissingParam,
            krulUserMissingParam, krulUserMissingParam, true, {}, {}, {});
        clsDefColumnLibrary::SetAutoincrement(*key, true);
    }
    const auto database = table.Database();
    // Needs a database version above 1.5; 1.5 itself, or no database, gives no signature column.
    if (!columns->DisableSignatureColumn() && database && database->Version() > 1.5) {
        clsDefColumnsLibrary::AddInternal(*columns, clsDefColumns::SignatureColumnName(),
                                          modGlobal::GetSignatureDataType(), 0, {}, {}, krulUserMissingParam,
                                          krulUserMissingParam, krulUserMissingParam, false, {}, {}, {});
    }
}

namespace {

/// One system index on a column, on its segments for a segmented custom column.
void addSystemColumnIndex(clsTable &table, const clsDefColumn &column, bool primary, bool unique)
{
    const QString name = modGlobal::GetIndexName(table.Name(), column.Name());
    const auto indexes = table.Indexes();
    if (indexes->Exist(name)) return;
    QStringList entries{column.Name()};
    // A custom column is indexed through its segments, in their listed order: "Anno,Numero" opens
    // the index on Anno and AddCol() adds Numero. Without segments there is nothing to index, so
    // an error is raised.
    if (column.CustomField()) {
        if (column.CustomSegmNames().isEmpty()) {
            modGlobal::RaiseLibraryError(table.ObjectName(), krxrInvalidArgument,
                                         QStringLiteral("Campo personalizzato non valido per [") + column.Name()
                                             + QStringLiteral("], i campi effettivi non che compongono l'OID univoco "
                                                              "non sono stati identificati"));
        }
        entries = column.CustomSegmNames().split(QLatin1Char(','));
    }
    const auto index = indexes->Add(entries.first(), unique, name);
    clsDefIndexLibrary::SetPrimary(*index, primary);
    clsDefIndexLibrary::SetSystemIndex(*index, true);
    for (qsizetype i = 1; i < entries.size(); ++i) index->AddCol(entries[i]);
}

} // namespace

// The table's own key gets a primary, unique index. The link to a parent gets a plain one, and
// only if a parent is linked and the link column is found; otherwise the method ends after the
// key.
void clsTableLibrary::AddOIDIndexes(clsTable &table)
{
    kestrel::noteDefinitionsChanged();
    addSystemColumnIndex(table, *table.OIDColumn(), true, true);
    if (!table.ParentTable()) return;
    const QString parentColumn = table.ParentOIDColumnName();
    if (parentColumn.isEmpty()) return;
    if (const auto column = table.ColField(parentColumn, false)) addSystemColumnIndex(table, *column, false, false);
}

// Column definitions go first because the key index reads the OID column and, if it is custom, its
// segment names.
void clsTable::ApplyCompleteDefinitions(bool applyAuto)
{
    kestrel::noteDefinitionsChanged();
    if (applyAuto)
        Columns()->setAutoApplyDefinitions(true);
    else
        clsDefColumnsLibrary::ApplyDefinitions(*Columns());
    clsTableLibrary::AddOIDIndexes(*this);
}

void clsTableLibrary::CompleteReferences(clsTable &table)
{
    kestrel::noteDefinitionsChanged();
    const QString parentName = table.ParentObjectName();
    if (!parentName.isEmpty()) {
        const auto tables = table.Tables();
        if (!tables->Exist(parentName)) {
            modGlobal::RaiseLibraryError(&table, krxrMissingTable,
                                         QStringLiteral("Definire la Tabella Parent [") + parentName
                                             + QStringLiteral("] prima della Tabella [") + table.ObjectName()
                                             + QLatin1Char(']'));
        }
        const auto parent = tables->Item(com::Variant(parentName));
        clsTableInternal::SetParentTable(table, parent);
        // Both directions are needed: the heir holds its parent, and the parent is told of the
        // heir. DefineTable() did only the first.
        clsTableInternal::AddChild(*parent, table.shared_from_this());
    }
    const auto references = table.References();
    // Read once, so references added during completion are not visited by this loop.
    const int count = references->Count();
    for (int i = 1; i <= count; ++i) clsDefReferenceLibrary::CompleteDefinition(*references->Item(i));
}

void clsTableLibrary::AddReferenceIndexes(clsTable &table)
{
    kestrel::noteDefinitionsChanged();
    const auto tables = table.Tables();
    if (!tables->ImproveReferencesIndexing()) return;
    const auto references = table.References();
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (reference->MultipleElements()) continue;
        const QString linkName = reference->UniqueContainerRefOIDColName(false);
        // The link is the table's own key here, which AddOIDIndexes() already covers.
        if (linkName.compare(table.OIDColumnName(), Qt::CaseInsensitive) == 0) continue;
        const QString name = modGlobal::GetIndexName(table.Name(), reference->Name());
        if (table.Indexes()->Exist(name)) continue;
        const auto segments = [](const std::shared_ptr<clsDefColumn> &column) {
            return column->CustomField() ? column->CustomSegmNames() : column->Name();
        };
        // The link column comes first and the key last: link "ClienteOID" and key "OID" give
        // "ClienteOID,OID"; a custom key with segments "Anno,Numero" gives
        // "ClienteOID,Anno,Numero".
        clsDefIndexLibrary::SetSystemIndex(*table.Indexes()->Add(segments(reference->UniqueContainerRefOIDColumn())
                                                                      + QLatin1Char(',') + segments(table.OIDColumn()),
                                                                 false, name),
                                           true);
    }
}

void clsTableLibrary::CompleteReferencesAndIndexes(clsTable &table)
{
    kestrel::noteDefinitionsChanged();
    // Completed first, because the indexes are built from the link columns of the references.
    CompleteReferences(table);
    AddReferenceIndexes(table);
}

// An extending table takes the parent's physical name and uses the parent's key column as its
// link. A linking table that has its own name but names the parent's key column as its link
// becomes an extending one: parent "Persone" with key "OID", heir "Clienti" with parent column
// "OID". A later run then finds oitExtendParent and gives it the name "Persone".
void clsTableLibrary::ValidateInheritanceDefinition(clsTable &table)
{
    const auto parent = table.ParentTable();
    if (!parent) return;
    if (table.InheritanceType() == oitExtendParent) {
        table.SetName(parent->Name());
        table.Columns()->setCustomParentOIDColumnName(parent->OIDColumnName());
        return;
    }
    // Only the type changes in this run: the table keeps its own name.
    if (parent->Name() != table.Name() && table.Columns()->CustomParentOIDColumnName() == parent->OIDColumnName())
        clsTableInternal::StoreInheritanceType(table, oitExtendParent);
}

QString clsTable::PresentationName(bool shortName) const
{
    const auto database = Database();
    return PresentationNameByLanguage(database ? database->LocaleLanguage() : ollDefault, shortName);
}

QString clsTable::SignatureColumnName(bool complete) const
{
    const QString name = clsDefColumns::SignatureColumnName();
    return complete ? Name() + QLatin1Char('.') + name : name;
}

std::shared_ptr<clsDefColumn> clsTable::SignatureColumn() const { return Columns()->SignatureColumn(); }

// A presentation in the language asked for wins if it has a name; otherwise the caption is made
// from the object name.
QString clsTable::PresentationNameByLanguage(Kestrel_LocaleLanguage language, bool shortName) const
{
    if (const auto languages = clsTableInternal::Languages(*this)) {
        if (const auto presentation = languages->Find(kestrel::languageKey(language));
            presentation && !presentation->PresentationName().isEmpty()) {
            QString caption = presentation->PresentationName();
            if (shortName) modGlobal::AbbreviateCaption(caption, language);
            return caption;
        }
    }
    // The longer prefix is tested first, as it also begins with "vy_": "vy_xr_A_B" becomes
    // "CrossRefA_B" and "vy_Utenti" becomes "SysUtenti" before the caption is made.
    QString name = ObjectName();
    if (name.startsWith(QLatin1String("vy_xr_")))
        name = QStringLiteral("CrossRef") + name.mid(6);
    else if (name.startsWith(QLatin1String("vy_")))
        name = QStringLiteral("Sys") + name.mid(3);
    return modGlobal::ConvertNameToCaption(name, shortName, language);
}
