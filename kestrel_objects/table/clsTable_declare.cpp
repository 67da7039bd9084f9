// The declaration side of a table: the values its identity gave, its access
// levels, the field groups and default levels its columns and references are
// declared with, and the lookups of columns and references through its
// parent chain.

#include "definitions/definitions_p.h"
#include "table/clsTable.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefRelations.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/clsItemPresentation.h"
#include "table/clsTableInternal_p.h"
#include "util/modGlobal_sql.h"
#include "util/lib/hearing.h"

#include <QStringList>

#include <optional>

// Keeps what a table declares about itself and answers from it who may do what, which group a
// field belongs to and how the table links to its ancestors. The state sits in one object that
// decl() makes on first use. SetIdentityValues() fills it from the identity, then
// ResetStructureDefaults() clears the current group and default levels before the class declares
// its columns. Group numbers are positions in one name list, so dropping a name renumbers columns
// and references alike. The parent link's names are worked out when asked for and kept until the
// declarations or the parent change.
struct clsTable::Declarations {
    QString nameSpace;
    QString parentObjectName;
    Kestrel_InheritanceTypes inheritanceType = oitLinkToParent;
    QString inheritanceDescription;
    bool temporaryData = false;
    bool maintainIndirect = false;
    std::shared_ptr<clsItemPresentations> languages;
    // A table not defined yet lets guests view and edit; adding and deleting
    // are decided by the definition pass.
    Kestrel_UserAccessLevel levelForView = krulUserGuest;
    Kestrel_UserAccessLevel levelForEdit = krulUserGuest;
    Kestrel_UserAccessLevel levelForAdd = krulUserMissingParam;
    Kestrel_UserAccessLevel levelForDelete = krulUserMissingParam;
    QString currentGroupName;
    Kestrel_UserAccessLevel defaultLevelForEdit = krulUserMissingParam;
    Kestrel_UserAccessLevel defaultLevelForView = krulUserMissingParam;
    Kestrel_UserAccessLevel defaultLevelForAddDelete = krulUserMissingParam;
    // Group n is the entry at n - 1, and a GroupIndex of 0 means no group.
    QStringList groupNames;
    std::shared_ptr<clsDefRelations> relations;
    /// The parent link's reference name and its column name, plain and
    /// complete, as worked out under one generation of the declarations and
    /// one parent table.
    struct ParentLink {
        uint64_t generation = 0;
        std::weak_ptr<clsTable> parent;
        // Plain name at 0, complete name at 1. An unset entry has not been worked out yet; an
        // empty string is a result and means there is no such column.
        std::optional<QString> names[2];
        std::optional<QString> reference;
    } parentLink;
};

clsTable::Declarations &clsTable::decl() const
{
    if (!m_decl) m_decl = std::make_shared<Declarations>();
    return *m_decl;
}

QString clsTable::Namespace() const { return decl().nameSpace; }
QString clsTable::ParentObjectName() const { return decl().parentObjectName; }
void clsTable::SetParentObjectName(const QString &objectName)
{
    kestrel::setDeclared(decl().parentObjectName, objectName);
}
Kestrel_InheritanceTypes clsTable::InheritanceType() const { return decl().inheritanceType; }
// The check runs after the type is stored, because it acts on it: with a linked parent,
// oitExtendParent makes the table take the parent's physical name, and oitLinkToParent can be
// turned back into oitExtendParent by the column names.
void clsTable::SetInheritanceType(Kestrel_InheritanceTypes type)
{
    clsTableInternal::StoreInheritanceType(*this, type);
    clsTableLibrary::ValidateInheritanceDefinition(*this);
}
// Stores the type without the check. ValidateInheritanceDefinition() relies on that: through
// SetInheritanceType() it would run itself again with the new type and rename the table as well.
void clsTableInternal::StoreInheritanceType(clsTable &table, Kestrel_InheritanceTypes type)
{
    kestrel::setDeclared(table.decl().inheritanceType, type);
}
QString clsTable::InheritanceDescription() const { return decl().inheritanceDescription; }
void clsTableInternal::SetInheritanceDescription(clsTable &table, const QString &description)
{
    kestrel::setDeclared(table.decl().inheritanceDescription, description);
}
bool clsTable::TemporaryData() const { return decl().temporaryData; }
bool clsTable::MantainIndirectChangesNotification() const { return decl().maintainIndirect; }
std::shared_ptr<clsItemPresentations> clsTableInternal::Languages(const clsTable &table)
{
    return table.decl().languages;
}

void clsTableInternal::SetIdentityValues(clsTable &table, const clsDefTableIdentity &identity)
{
    kestrel::noteDefinitionsChanged();
    clsTable::Declarations &d = table.decl();
    d.nameSpace = identity.Namespace();
    d.parentObjectName = identity.ParentObjectName();
    d.inheritanceType = identity.InheritanceType();
    d.inheritanceDescription = identity.ChildDescription();
    d.temporaryData = identity.TemporaryData();
    d.maintainIndirect = identity.MantainIndirectChangesNotification();
    d.languages = clsDefTableIdentityLibrary::GetLanguages(identity);
    d.levelForView = identity.UALevelForView();
    d.levelForEdit = identity.UALevelForEdit();
    d.levelForAdd = identity.UALevelForAdd();
    d.levelForDelete = identity.UALevelForDelete();
    table.SetTextFillerChar(identity.TextFillerChar());
    table.SetInitialTextFieldsValue(identity.InitialTextFieldsValue());
    table.SetInitialNumericFieldsValue(identity.InitialNumericFieldsValue());
    // The identity may leave levels at krulUserMissingParam, so they are completed only after all
    // four have been copied.
    CompleteUALevels(table);
}

// ------------------------------------------------------------------ access levels

Kestrel_UserAccessLevel clsTable::UALevelForView() const { return decl().levelForView; }
void clsTable::setUALevelForView(Kestrel_UserAccessLevel level) { kestrel::setDeclared(decl().levelForView, level); }
Kestrel_UserAccessLevel clsTable::UALevelForEdit() const { return decl().levelForEdit; }
void clsTable::setUALevelForEdit(Kestrel_UserAccessLevel level) { kestrel::setDeclared(decl().levelForEdit, level); }
Kestrel_UserAccessLevel clsTable::UALevelForAdd() const { return decl().levelForAdd; }
void clsTable::setUALevelForAdd(Kestrel_UserAccessLevel level) { kestrel::setDeclared(decl().levelForAdd, level); }
Kestrel_UserAccessLevel clsTable::UALevelForDelete() const { return decl().levelForDelete; }
void clsTable::setUALevelForDelete(Kestrel_UserAccessLevel level)
{
    kestrel::setDeclared(decl().levelForDelete, level);
}

// Fills only missing levels, and the order counts: add copies the edit level, so edit comes first,
// and delete reads add. All four missing give guest, default, default, default. For a missing
// delete level, taking levels as plain numbers: view 5, edit 3, add 2 gives 2, since add is below
// view; view 1, edit 3, add 2 gives 3, the edit level.
void clsTableLibrary::CompleteUALevels(clsTable &table)
{
    kestrel::noteDefinitionsChanged();
    clsTable::Declarations &d = table.decl();
    if (d.levelForView == krulUserMissingParam) d.levelForView = krulUserGuest;
    if (d.levelForEdit == krulUserMissingParam) d.levelForEdit = krulUserDefault;
    if (d.levelForAdd == krulUserMissingParam) d.levelForAdd = d.levelForEdit;
    if (d.levelForDelete == krulUserMissingParam)
        d.levelForDelete = d.levelForAdd < d.levelForView ? d.levelForAdd : d.levelForEdit;
}

Kestrel_UserAccessLevel clsTable::UALevel() const
{
    const auto database = Database();
    return database ? database->UALevel() : krulUserDefault;
}

// A higher level includes the rights of the lower ones, and meeting the required level exactly is
// enough. A table outside a database is judged with krulUserDefault as the user's level.
bool clsTable::CanUserView() const { return UALevel() >= UALevelForView(); }
bool clsTable::CanUserEdit() const { return UALevel() >= UALevelForEdit(); }
bool clsTable::CanUserAdd() const { return UALevel() >= UALevelForAdd(); }
bool clsTable::CanUserDelete() const { return UALevel() >= UALevelForDelete(); }

// ------------------------------------------------------------------ declaring

QString clsTableLibrary::CurrentGroupName(const clsTable &table) { return table.decl().currentGroupName; }
void clsTableLibrary::SetCurrentGroupName(clsTable &table, const QString &name)
{
    kestrel::setDeclared(table.decl().currentGroupName, name);
}
Kestrel_UserAccessLevel clsTable::DefaultFieldsUALevelForEdit() const { return decl().defaultLevelForEdit; }
void clsTable::setDefaultFieldsUALevelForEdit(Kestrel_UserAccessLevel level)
{
    kestrel::setDeclared(decl().defaultLevelForEdit, level);
}
Kestrel_UserAccessLevel clsTable::DefaultFieldsUALevelForView() const { return decl().defaultLevelForView; }
void clsTable::setDefaultFieldsUALevelForView(Kestrel_UserAccessLevel level)
{
    kestrel::setDeclared(decl().defaultLevelForView, level);
}
Kestrel_UserAccessLevel clsTable::DefaultFieldsUALevelForAddDelete() const { return decl().defaultLevelForAddDelete; }
void clsTable::setDefaultFieldsUALevelForAddDelete(Kestrel_UserAccessLevel level)
{
    kestrel::setDeclared(decl().defaultLevelForAddDelete, level);
}

// Run before a class declares its structure, so the group and levels left current by an earlier
// declaration do not reach the new columns. The group names stay: GetGroupIndex() drops the unused
// ones.
void clsTableLibrary::ResetStructureDefaults(clsTable &table)
{
    kestrel::noteDefinitionsChanged();
    clsTable::Declarations &d = table.decl();
    d.currentGroupName.clear();
    d.defaultLevelForEdit = d.defaultLevelForView = d.defaultLevelForAddDelete = krulUserMissingParam;
}

// Gives the group's number, adding the name at the end if it is new; an empty name gives 0. On the
// way it drops groups without fields. With groups A, B, C, where B is unused, asking for C removes
// B, moves C's fields from 3 to 2 and returns 2. A number from an earlier call may therefore no
// longer hold after this one.
int16_t clsTableLibrary::GetGroupIndex(clsTable &table, const QString &name)
{
    clsTable::Declarations &d = table.decl();
    const auto columns = table.Columns();
    const auto references = table.References();
    // Asked for every field declared: the fields are walked in place, without
    // a counted copy of each.
    const auto &columnItems = clsDefColumnsLibrary::GetCollection(*columns);
    const auto &referenceItems = clsDefReferencesLibrary::GetCollection(*references);
    const auto used = [&](int index) {
        for (int i = 1; i <= columnItems.Count(); ++i) {
            if (columnItems.Item(i)->GroupIndex() == index) return true;
        }
        for (int i = 1; i <= referenceItems.Count(); ++i) {
            if (referenceItems.Item(i)->GroupIndex() == index) return true;
        }
        return false;
    };
    int found = 0;
    // The position moves on only when an entry stays; after a removal the next entry has slid into
    // the same place.
    for (int position = 1; position <= d.groupNames.size();) {
        // The group asked for is kept even without fields, since the field that will use it may
        // not have its number yet.
        if (d.groupNames[position - 1] == name) {
            found = position++;
            continue;
        }
        if (used(position)) {
            ++position;
            continue;
        }
        // A group no field uses any more is dropped; the fields of the groups
        // after it move up with their groups, so that each keeps its name.
        d.groupNames.removeAt(position - 1);
        for (int i = 1; i <= columns->Count(); ++i) {
            const auto column = columns->Item(i);
            // No field has this very position, as the group was unused, so only the higher numbers
            // go down by one: 4 becomes 3.
            if (column->GroupIndex() > position)
                clsDefColumnLibrary::SetGroupIndex(*column, int16_t(column->GroupIndex() - 1));
        }
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (reference->GroupIndex() > position)
                clsDefReferenceLibrary::SetGroupIndex(*reference, int16_t(reference->GroupIndex() - 1));
        }
        if (found > position) --found;
    }
    if (name.isEmpty() || found) return int16_t(found);
    for (const QString &group : d.groupNames) {
        // The names are keys without regard to case: a second spelling is the same group.
        if (group.compare(name, Qt::CaseInsensitive) == 0) com::raiseError(com::vbErrKeyExists);
    }
    d.groupNames.append(name);
    return int16_t(d.groupNames.size());
}

// Index 0, for a field without a group, and numbers past the end give an empty name.
QString clsTable::GroupNameByIndex(int index) const
{
    const QStringList &groups = decl().groupNames;
    return index >= 1 && index <= groups.size() ? groups[index - 1] : QString();
}

int16_t clsTable::GroupNamesCount() const { return int16_t(decl().groupNames.size()); }

// ------------------------------------------------------------------ links

namespace {

/// The very link held: the same parent table, alive.
bool sameLink(const std::weak_ptr<clsTable> &a, const std::weak_ptr<clsTable> &b)
{
    // Two weak pointers share an owner when neither orders before the other. A kept link holds on
    // to its owner record even after the parent is destroyed, so a new parent at the same address
    // is not mistaken for the old one. An expired current link matches nothing.
    return !a.owner_before(b) && !b.owner_before(a) && !b.expired();
}

/// What is kept of the table's own link to its parent: renewed when the
/// declarations or the parent table changed. The parent is compared as it
/// is held, without a share of it: the names are asked at nearly every step
/// of a row of an heir.
template <class Kept> Kept &keptLink(Kept &kept, const std::weak_ptr<clsTable> &parent)
{
    const uint64_t generation = kestrel::definitionsGeneration();
    if (kept.generation != generation || !sameLink(kept.parent, parent)) kept = {generation, parent, {}, {}};
    return kept;
}

} // namespace

// Another ancestor's name is passed up the chain. In a chain A, B, C, with C the last heir, asking
// C for "A" lets B answer with the name of its own reference to A. With no such ancestor, or no
// linked parent, the result is empty.
QString clsTable::ParentReferenceName(const QString &objectName) const
{
    if (!objectName.isEmpty() && objectName != ParentObjectName()) {
        const auto parent = ParentTable();
        if (!HaveParent(objectName) || !parent) return {};
        return parent->ParentReferenceName(objectName);
    }
    const auto &link = clsTableLibrary::ParentLink(*this);
    if (link.expired()) return {};
    // Asked at every reference notification, to tell the parent link apart.
    auto &name = keptLink(decl().parentLink, link).reference;
    if (!name) {
        const auto parent = link.lock();
        if (!parent) return {};
        // An extending table uses the parent's object name, a linked one its physical name: for a
        // parent "Clienti" stored as "tblClienti" they give "vyParent_Clienti" and
        // "vyParent_tblClienti".
        name = QStringLiteral("vyParent_") + (InheritanceType() == oitExtendParent ? ParentObjectName() : parent->Name());
    }
    return *name;
}

QString clsTable::ParentOIDColumnName(const QString &objectName, bool complete) const
{
    const auto &link = clsTableLibrary::ParentLink(*this);
    if (link.expired()) return {};
    if (!objectName.isEmpty() && objectName != ParentObjectName()) {
        const auto parent = link.lock();
        return parent ? parent->ParentOIDColumnName(objectName, complete) : QString();
    }
    auto &name = keptLink(decl().parentLink, link).names[complete ? 1 : 0];
    if (!name) {
        std::shared_ptr<clsDefReference> reference;
        // An absent reference is kept as an empty name, so it is not searched for again until the
        // generation or the parent changes.
        name = References()->ExistEx(ParentReferenceName(), reference) ? reference->UniqueContainerRefOIDColName(complete)
                                                                       : QString();
    }
    return *name;
}

std::shared_ptr<clsDefReference> clsTable::ContainerTableReference() const
{
    return References()->Item(QStringLiteral("ContainerTable"));
}

std::shared_ptr<clsDefReference> clsTable::ReferencedTableReference() const
{
    return References()->Item(QStringLiteral("ReferencedTable"));
}

QString clsTable::GetSchemaQualifiedName(const QString &schema) const
{
    // Only trailing blanks are cut, so a schema of nothing but blanks counts as none and
    // UserSchema() takes its place. With "app" there and the name "Ordini" the result is
    // "app.Ordini"; with no schema at all, "Ordini".
    QString owner = schema;
    while (owner.endsWith(QLatin1Char(' '))) owner.chop(1);
    if (owner.isEmpty()) owner = UserSchema();
    return owner.isEmpty() ? Name() : owner + QLatin1Char('.') + Name();
}

// Made on first use; the table must be held by a shared_ptr by then, as shared_from_this() is
// called.
std::shared_ptr<clsDefRelations> clsTable::Relations() const
{
    Declarations &d = decl();
    if (!d.relations) {
        d.relations = std::make_shared<clsDefRelations>();
        clsDefRelationsLibrary::SetTable(*d.relations, std::const_pointer_cast<clsTable>(shared_from_this()));
    }
    return d.relations;
}
