// The steps that complete a table's definition after its class declared it:
// progressive number, system columns and key indexes, the parent link, the
// completion of its references and the indexes of its references.

#include "table/clsTable.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsItemPresentation.h"
#include "util/modGlobal_captions.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_types.h"

#include <QStringList>

int16_t clsTable::AssignProgressiveID()
{
    const auto database = Database();
    const int16_t id = database ? database->NextTableProgressiveID() : int16_t(0);
    SetProgressiveID(id);
    return id;
}

void clsTable::AddSystemColumns()
{
    const auto columns = Columns();
    if (columns->CustomOIDColumnName().isEmpty() && !columns->Exist(QStringLiteral("OID"))) {
        columns
            ->AddInternal(QStringLiteral("OID"), modGlobal::GetOIDDataType(), 0, {}, {}, krulUserMissingParam,
                          krulUserMissingParam, krulUserMissingParam, true, {}, {}, {})
            ->SetAutoincrement(true);
    }
    if (!columns->DisableSignatureColumn()) {
        columns->AddInternal(clsDefColumns::SignatureColumnName(), modGlobal::GetSignatureDataType(), 0, {}, {},
                             krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false, {}, {}, {});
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
    index->SetPrimary(primary);
    index->SetSystemIndex(true);
    for (qsizetype i = 1; i < entries.size(); ++i) index->AddCol(entries[i]);
}

} // namespace

void clsTable::AddOIDIndexes()
{
    addSystemColumnIndex(*this, *OIDColumn(), true, true);
    if (!ParentTable()) return;
    const QString parentColumn = ParentOIDColumnName();
    if (parentColumn.isEmpty()) return;
    if (const auto column = ColField(parentColumn, false)) addSystemColumnIndex(*this, *column, false, false);
}

void clsTable::ApplyCompleteDefinitions(bool applyAuto)
{
    if (applyAuto) Columns()->setAutoApplyDefinitions(true);
    else Columns()->ApplyDefinitions();
    AddOIDIndexes();
}

void clsTable::CompleteReferences()
{
    const QString parentName = ParentObjectName();
    if (!parentName.isEmpty()) {
        const auto tables = Tables();
        if (!tables->Exist(parentName)) {
            modGlobal::RaiseLibraryError(this, krxrMissingTable,
                                         QStringLiteral("Definire la Tabella Parent [") + parentName
                                             + QStringLiteral("] prima della Tabella [") + ObjectName()
                                             + QLatin1Char(']'));
        }
        const auto parent = tables->Item(com::Variant(parentName));
        SetParentTable(parent);
        // The child's link to its parent is a system reference like the
        // ones the table declares.
        const auto references = References();
        const QString linkName = ParentReferenceName();
        if (!references->Exist(linkName)) {
            const auto link = references->Add(linkName, parent->ObjectName(), false, false, {}, {}, krulUserSystem,
                                              krulUserMissingParam, krulUserMissingParam,
                                              QStringLiteral("Collegamento alla Parent (")
                                                  + parent->PresentationNameByLanguage(ollDefault, false)
                                                  + QStringLiteral(") <Ref>"),
                                              vybDefault, -1, {});
            link->SetSystemReference(true);
            link->SetInheritanceReference(true);
            const QString customParent = Columns()->CustomParentOIDColumnName();
            if (!customParent.isEmpty()) link->SetCustomDefinition(customParent, {}, {}, vybDefault);
        }
    }
    const auto references = References();
    const int count = references->Count();
    for (int i = 1; i <= count; ++i) references->Item(i)->CompleteDefinition();
}

void clsTable::AddReferenceIndexes()
{
    const auto tables = Tables();
    if (!tables->ImproveReferencesIndexing()) return;
    const auto references = References();
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (reference->MultipleElements()) continue;
        const QString linkName = reference->UniqueContainerRefOIDColName(false);
        if (linkName.compare(OIDColumnName(), Qt::CaseInsensitive) == 0) continue;
        const QString name = modGlobal::GetIndexName(Name(), reference->Name());
        if (Indexes()->Exist(name)) continue;
        const auto segments = [](const std::shared_ptr<clsDefColumn> &column) {
            return column->CustomField() ? column->CustomSegmNames() : column->Name();
        };
        Indexes()
            ->Add(segments(reference->UniqueContainerRefOIDColumn()) + QLatin1Char(',') + segments(OIDColumn()), false,
                  name)
            ->SetSystemIndex(true);
    }
}

void clsTable::CompleteReferencesAndIndexes()
{
    CompleteReferences();
    AddReferenceIndexes();
}

void clsTable::ValidateInheritanceDefinition()
{
    const auto parent = ParentTable();
    if (!parent) return;
    if (InheritanceType() == oitExtendParent) {
        SetName(parent->Name());
        Columns()->setCustomParentOIDColumnName(parent->OIDColumnName());
        return;
    }
    if (parent->Name() != Name() && Columns()->CustomParentOIDColumnName() == parent->OIDColumnName())
        SetInheritanceType(oitExtendParent);
}

QString clsTable::PresentationNameByLanguage(Kestrel_LocaleLanguage language, bool shortName) const
{
    if (const auto languages = Languages()) {
        if (const auto presentation = languages->Find(kestrel::languageKey(language));
            presentation && !presentation->PresentationName().isEmpty()) {
            QString caption = presentation->PresentationName();
            if (shortName) modGlobal::AbbreviateCaption(caption, language);
            return caption;
        }
    }
    QString name = ObjectName();
    if (name.startsWith(QLatin1String("vy_xr_"))) name = QStringLiteral("CrossRef") + name.mid(6);
    else if (name.startsWith(QLatin1String("vy_"))) name = QStringLiteral("Sys") + name.mid(3);
    return modGlobal::ConvertNameToCaption(name, shortName, language);
}
