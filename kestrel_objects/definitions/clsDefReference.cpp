// A reference's declaration, its completion (referenced table, code and
// description columns, progressive number) and the column names and
// columns it answers for forms, grids and queries.

#include "database/database_p.h"
#include "definitions/clsDefColumnInternal_p.h"
#include "definitions/clsDefReference.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference_p.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_types.h"
#include "util/lib/nameList.h"
#include "util/lib/numberedName.h"
#include "util/lib/hearing.h"

#include <QStringList>

clsDefReference::clsDefReference() : d(std::make_unique<Impl>()) {}
clsDefReference::~clsDefReference() = default;

std::shared_ptr<clsDefReferences> clsDefReference::References() const { return d->references.lock(); }

std::shared_ptr<clsTable> clsDefReference::container() const
{
    const auto references = d->references.lock();
    return references ? references->Table() : nullptr;
}

void clsDefReference::Define(const std::shared_ptr<clsDefReferences> &references, const QString &name,
                             const QString &referencedObjectName, bool multipleElements, bool referencedOwner,
                             const QString &codeColumnName, const QString &descriptionColumnName,
                             Kestrel_UserAccessLevel levelForEdit, Kestrel_UserAccessLevel levelForView,
                             Kestrel_UserAccessLevel levelForAddDelete, const QString &info,
                             Kestrel_OptionBoolean maintainIndirectChangesNotification, int16_t minRequired,
                             const QString &groupName, bool completeNow)
{
    kestrel::noteDefinitionsChanged();
    d->references = references;
    const auto table = container();
    if (name.contains(QLatin1Char(' '))) {
        modGlobal::RaiseLibraryError(
            this, krxrInvalidArgument,
            QStringLiteral("Il nome della Reference [") + name + QStringLiteral("] della Tabella [")
                + (table ? table->ObjectName() : QString()) + QStringLiteral("] non può contenere spazi"));
    }
    d->name = name;
    d->referencedObjectName = referencedObjectName;
    d->multipleElements = multipleElements;
    d->referencedOwner = referencedOwner;
    d->codeColumnName = codeColumnName;
    d->descriptionColumnName = descriptionColumnName;

    d->levelForEdit = levelForEdit;
    d->levelForView = levelForView;
    d->levelForAdd = levelForAddDelete;
    d->levelForDelete = levelForAddDelete;
    if (table) {
        if (d->levelForEdit == krulUserMissingParam) d->levelForEdit = table->UALevelForEdit();
        if (d->levelForView == krulUserMissingParam) d->levelForView = table->UALevelForView();
        if (d->levelForAdd == krulUserMissingParam)
            d->levelForAdd =
                table->UALevelForEdit() == table->UALevelForAdd() ? d->levelForEdit : table->UALevelForAdd();
        if (d->levelForDelete == krulUserMissingParam)
            d->levelForDelete =
                table->UALevelForEdit() == table->UALevelForDelete() ? d->levelForEdit : table->UALevelForDelete();
    }
    d->info = info;
    if (maintainIndirectChangesNotification == vybDefault)
        d->maintainIndirect = referencedOwner;
    else
        d->maintainIndirect = maintainIndirectChangesNotification == vybTrue;
    d->minRequired = minRequired == -1 ? int16_t(multipleElements ? 0 : 1) : minRequired;
    d->groupIndex = table ? clsTableLibrary::GetGroupIndex(*table, groupName) : int16_t(0);
    if (completeNow) ApplyDefinition();
}

void clsDefReference::ApplyDefinition()
{
    kestrel::noteDefinitionsChanged();
    if (d->progressiveID > 0) return;
    const auto table = container();
    const auto tables = table->Tables();
    const QString containerName = table->ObjectName();

    std::shared_ptr<clsTable> referenced;
    if (tables->Exist(d->referencedObjectName)) {
        referenced = tables->Item(com::Variant(d->referencedObjectName));
    } else if (d->referencedObjectName != containerName) {
        modGlobal::RaiseLibraryError(this, krxrMissingTable,
                                     QStringLiteral("Reference [") + d->name
                                         + QStringLiteral("], aggiungere la Tabella [") + d->referencedObjectName
                                         + QStringLiteral("] prima della Tabella [") + containerName
                                         + QStringLiteral("] nella definizione del database"));
    } else {
        // A reference of a table to itself, before the table is in the collection.
        referenced = table;
    }

    // "*" among the description columns stands for every eligible field of
    // the referenced table but the ones listed after it.
    QString description = d->descriptionColumnName;
    QStringList entries = description.isEmpty() ? QStringList() : description.split(QLatin1Char(','));
    const qsizetype star = entries.indexOf(QStringLiteral("*"));
    if (star == 0) {
        modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                     QStringLiteral("Reference [") + containerName + QLatin1Char('.') + d->name
                                         + QStringLiteral("], l'inclusione di tutti i campi della tabella referenziata "
                                                          "mediante '*'")
                                         + QStringLiteral(" nella definizione della Descrizione può essere impostato "
                                                          "solo dopo il primo campo (Es. 'Nome,*' oppure ',*')"));
    }
    if (star > 0) {
        const QStringList excluded = entries.mid(star + 1);
        const QString first = entries.first();
        // The entries before "*" stay as they are, an empty first one too
        // (",*" describes by the expanded fields alone).
        QStringList expanded = entries.mid(0, star);
        const auto eligible = [&](const QString &name) {
            if (kestrel::listNames(expanded.join(QLatin1Char(',')), name)) return false;
            if (name.compare(d->codeColumnName, Qt::CaseInsensitive) == 0) return false;
            if (name.compare(first, Qt::CaseInsensitive) == 0) return false;
            return !excluded.contains(name, Qt::CaseInsensitive);
        };
        const auto append = [&](const QString &name) {
            if (eligible(name)) expanded.append(name);
        };
        const auto references = referenced->References();
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (!reference->SystemReference() && !reference->MultipleElements()) append(reference->Name());
        }
        const auto columns = referenced->Columns();
        for (int i = 1; i <= columns->Count(); ++i) {
            const auto column = columns->Item(i);
            if (!column->SystemField()) append(column->Name(false));
        }
        entries = expanded;
    }

    const auto known = [&referenced](const QString &name) {
        return referenced->SearchColInTableChain(name, false) || referenced->SearchRefInTableChain(name);
    };
    if (!d->codeColumnName.isEmpty() || !entries.isEmpty()) {
        if (!d->codeColumnName.isEmpty() && !known(d->codeColumnName)) {
            modGlobal::RaiseLibraryError(
                this, krxrMissingColumnSpec,
                QStringLiteral("La definizione del Codice per la Reference [") + d->name
                    + QStringLiteral("] impostata nella Tabella [") + containerName + QStringLiteral("] ")
                    + QStringLiteral("fa riferimento alla Colonna (o Reference) [") + d->codeColumnName
                    + QStringLiteral("] che non esiste nella tabella [") + d->referencedObjectName + QLatin1Char(']'),
                0, true);
            d->codeColumnName.clear();
        }
        const auto database = table->Database();
        const bool loading = database && database->State() == krxsLoading;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            entries[i] = entries[i].trimmed();
            if (i == 0 && entries[i].isEmpty()) continue;
            if (known(entries[i])) continue;
            modGlobal::RaiseLibraryError(
                this, krxrMissingColumnSpec,
                QStringLiteral("La definizione della Descrizione per la Reference [") + d->name
                    + QStringLiteral("] impostata nella Tabella [") + containerName + QStringLiteral("] ")
                    + QStringLiteral("fa riferimento alla Colonna (o Reference) [") + entries[i]
                    + QStringLiteral("] che non esiste nella tabella [") + d->referencedObjectName + QLatin1Char(']'),
                0, loading);
        }
        if (entries.size() >= 2) {
            QString all = entries.join(QLatin1Char(','));
            if (all.startsWith(QLatin1Char(','))) all = all.mid(1);
            d->descriptionMultipleColumnNames = all;
        }
        if (!entries.isEmpty()) d->descriptionColumnName = entries.first();
    } else {
        // Neither declared: the readable keys of the referenced table's indexes.
        const auto indexes = referenced->Indexes();
        for (int i = 1; i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            if (index->SystemIndex()) continue;
            for (int e = 1; e <= index->ColCount(); ++e) {
                if (index->IsReference(e)) continue;
                const auto column = index->ColItem(e);
                if (!column || column->SystemField()) continue;
                if (column->NumericFieldType(true)) {
                    if (d->codeColumnName.isEmpty()) d->codeColumnName = column->Name();
                } else if (column->StringFieldType(true)) {
                    if (column->DataSize() <= 32)
                        d->codeColumnName = column->Name();
                    else if (d->descriptionColumnName.isEmpty())
                        d->descriptionColumnName = column->Name();
                }
            }
        }
        if (d->codeColumnName.isEmpty() && d->descriptionColumnName.isEmpty())
            d->codeColumnName = referenced->OIDColumnName();
    }

    d->progressiveID = clsDatabaseLibrary::NextReferenceProgressiveID(*table->Database());
    clsTableLibrary::AddContainerReference(*referenced, shared_from_this());
}

// ------------------------------------------------------------------ names and columns

QString clsDefReference::Name() const { return d->name; }
QString clsDefReference::ReferencedObjectName() const { return d->referencedObjectName; }
bool clsDefReference::MultipleReferences() const { return d->multipleElements; }
bool clsDefReference::MultipleElements() const { return d->multipleElements; }
QString clsDefReference::CodeColumnName() const { return d->codeColumnName; }

QString clsDefReference::DescriptionColumnName() const
{
    if (d->progressiveID > 0) return d->descriptionColumnName;
    return d->descriptionColumnName.section(QLatin1Char(','), 0, 0);
}

QString clsDefReference::DescriptionMultipleColumnNames() const { return d->descriptionMultipleColumnNames; }

QString clsDefReference::ContainerCodeColumnName() const
{
    if (d->codeColumnName.isEmpty()) return {};
    return DescriptionColumnName().isEmpty() ? d->name : QStringLiteral("Cod_") + d->name;
}

QString clsDefReference::ContainerDescriptionColumnName() const
{
    return DescriptionColumnName().isEmpty() ? QString() : d->name;
}

std::shared_ptr<clsDefColumn> clsDefReference::CodeColumn() const
{
    if (d->codeColumnName.isEmpty()) return nullptr;
    QString path;
    return ReferencedTable()->ColFieldEx(d->codeColumnName, path, true);
}

std::shared_ptr<clsDefColumn> clsDefReference::DescriptionColumn() const
{
    const QString name = DescriptionColumnName();
    if (name.isEmpty()) return nullptr;
    QString path;
    return ReferencedTable()->ColFieldEx(name, path, false);
}

std::shared_ptr<clsDefColumn> clsDefReference::ContainerCodeColumn() const
{
    if (d->codeColumnName.isEmpty()) return nullptr;
    return container()->ColField(ContainerCodeColumnName(), false);
}

std::shared_ptr<clsDefColumn> clsDefReference::ContainerDescriptionColumn() const
{
    if (DescriptionColumnName().isEmpty()) return nullptr;
    return container()->ColField(ContainerDescriptionColumnName(), false);
}

QString clsDefReference::DefaultColumnName() const
{
    const QString description = DescriptionColumnName();
    if (!description.isEmpty()) return description;
    if (!d->codeColumnName.isEmpty()) return d->codeColumnName;
    return ReferencedTable()->OIDColumnName();
}

QString clsDefReference::DefaultName() const { return DefaultColumnName(); }

std::shared_ptr<clsDefColumn> clsDefReference::DefaultColumn() const
{
    const auto referenced = ReferencedTable();
    QString path;
    const QString description = DescriptionColumnName();
    if (!description.isEmpty()) return referenced->ColFieldEx(description, path, false);
    if (!d->codeColumnName.isEmpty()) return referenced->ColFieldEx(d->codeColumnName, path, false);
    return referenced->Columns()->Item(referenced->OIDColumnName());
}

QString clsDefReference::SearchColumnName() const
{
    if (!d->codeColumnName.isEmpty()) return d->codeColumnName;
    const QString description = DescriptionColumnName();
    if (!description.isEmpty()) return description;
    return ReferencedTable()->OIDColumnName();
}

std::shared_ptr<clsDefColumn> clsDefReference::SearchColumn() const
{
    const auto referenced = ReferencedTable();
    QString name = d->codeColumnName;
    if (name.isEmpty()) name = DescriptionColumnName();
    if (name.isEmpty()) return referenced->OIDColumn();
    if (auto column = referenced->Columns()->SearchInTableChain(name)) return column;
    std::shared_ptr<clsDefReference> reference;
    if (referenced->SearchRefInTableChainEx(name, reference) && reference.get() != this)
        return reference->SearchColumn();
    return nullptr;
}

std::shared_ptr<clsDefColumn> clsDefReference::CountColumn() const
{
    if (!d->multipleElements) return nullptr;
    const auto table = container();
    const auto columns = table->Columns();
    // The column takes the table's levels where it declares none.
    const std::array<Kestrel_UserAccessLevel, 3> levels{table->UALevelForEdit(), table->UALevelForView(),
                                                        table->UALevelForAdd()};
    auto &made = d->countColumn;
    if (made.column && made.name == d->name && made.tableLevels == levels && made.column->Columns() == columns)
        return made.column;
    auto column = std::make_shared<clsDefColumn>();
    const QString name = QStringLiteral("N_") + d->name;
    clsDefColumnLibrary::Define(*column, columns, name, krxdInteger, 0, name, {}, krulUserMissingParam,
                                krulUserMissingParam, krulUserMissingParam, true, {}, {}, {}, true, true);
    made = {column, d->name, levels};
    return column;
}

QString clsDefReference::CompleteName() const
{
    const auto table = container();
    const auto holder = table->SearchRefInTableChain(d->name);
    return (holder ? holder->Name() : table->Name()) + QLatin1Char('.') + d->name;
}

QString clsDefReference::CompleteObjectName() const { return container()->ObjectName() + QLatin1Char('.') + d->name; }

QString clsDefReference::ReferencedTableName() const
{
    if (d->referencedObjectName.isEmpty()) return {};
    return container()->Tables()->Item(com::Variant(d->referencedObjectName))->Name();
}

std::shared_ptr<clsTable> clsDefReference::ReferencedTable() const
{
    const auto table = container();
    if (d->referencedObjectName.compare(table->ObjectName(), Qt::CaseInsensitive) == 0) return table;
    return table->Tables()->Item(com::Variant(d->referencedObjectName));
}

int16_t clsDefReference::ProgressiveID() const { return d->progressiveID; }
QString clsDefReference::ProgressiveContainerID() const
{
    return kestrel::numberedName(QLatin1String("C"), d->progressiveID);
}
QString clsDefReference::ProgressiveReferencedID() const
{
    return kestrel::numberedName(QLatin1String("R"), d->progressiveID);
}
bool clsDefReference::SystemReference() const { return d->systemReference; }
bool clsDefReference::InheritanceReference() const { return d->inheritanceReference; }
bool clsDefReference::ReferencedOwner() const { return d->referencedOwner; }
void clsDefReference::SetSystemReference(bool on) { kestrel::setDeclared(d->systemReference, on); }
void clsDefReference::SetInheritanceReference(bool on) { kestrel::setDeclared(d->inheritanceReference, on); }
std::shared_ptr<clsTable> clsDefReference::ContainerTable() const { return container(); }
QString clsDefReference::ContainerTableName() const { return container()->Name(); }
QString clsDefReference::ContainerObjectName() const { return container()->ObjectName(); }
