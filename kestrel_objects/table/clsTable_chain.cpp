// The table chain seen from both ends: the children a parent registers,
// the ancestors counted and named, and the container references, the
// references of other tables that point to this one, found by position,
// key, name or alias.

#include "table/clsTable.h"

#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/definitions_p.h"
#include "table/clsTableInternal_p.h"
#include "table/tableQuerySide_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "util/lib/hearing.h"

#include <QStringList>

// The side object is made on the first request, so a table that is never asked about children,
// containers or virtual columns carries none. It is the state that the methods here share:
// AddChild and AddContainerReference write its lists, and the lookups read them. Going through
// this accessor rather than m_query spares each caller the null test.
clsTable::QuerySide &clsTable::query() const
{
    if (!m_query) m_query = std::make_shared<QuerySide>();
    return *m_query;
}

namespace {

// Lookups are const but hand out non-const tables, hence the cast. The table must already be owned
// by a shared_ptr, or shared_from_this throws.
std::shared_ptr<clsTable> self(const clsTable &table) { return std::const_pointer_cast<clsTable>(table.shared_from_this()); }

// Names are joined by a bare comma with no space after it, and an empty list gives an empty
// string.
QString joinNames(const std::vector<std::shared_ptr<clsTable>> &tables, bool objectNames)
{
    QStringList names;
    for (const auto &t : tables) names << (objectNames ? t->ObjectName() : t->Name());
    return names.join(QLatin1Char(','));
}

// The nearest parent comes first and the root last. The table itself is left out, so a root table
// gives an empty list.
std::vector<std::shared_ptr<clsTable>> ancestors(const clsTable &table)
{
    std::vector<std::shared_ptr<clsTable>> chain;
    for (auto t = table.ParentTable(); t; t = t->ParentTable()) chain.push_back(t);
    return chain;
}

} // namespace

// ------------------------------------------------------------------ children

void clsTableInternal::AddChild(clsTable &parent, const std::shared_ptr<clsTable> &child)
{
    // Moving the generation makes keepDeclarationsOf drop the ancestor names worked out under the
    // former parent chain. Without it a row could go on reading a name through an outdated link.
    kestrel::noteDefinitionsChanged();
    // The child's link to its parent: a system reference that no user edits.
    const QString info = QStringLiteral("Collegamento alla Parent (") + parent.PresentationNameByLanguage(ollDefault)
        + QStringLiteral(") <Ref>");
    const auto references = child->References();
    const QString name = child->ParentReferenceName();
    std::shared_ptr<clsDefReference> link;
    // A link the child already has under this name is reused, so registering the same child twice
    // does not add a second reference.
    if (!references->ExistEx(name, link)) {
        link = references->Add(name, parent.ObjectName(), false, false, {}, {}, krulUserSystem, krulUserMissingParam,
                               krulUserMissingParam, info, vybDefault, -1, {});
    }
    // Both marks are set on a reused link as well as on a new one, so a reference declared earlier
    // under that name becomes the inheritance link too.
    clsDefReferenceLibrary::SetSystemReference(*link, true);
    clsDefReferenceLibrary::SetInheritanceReference(*link, true);
    const QString customParentOID = child->Columns()->CustomParentOIDColumnName();
    if (!customParentOID.isEmpty()) link->SetCustomDefinition(customParentOID, {}, {}, vybDefault);

    // Registering a child again replaces it.
    auto &children = clsTableInternal::QuerySide(parent).children;
    // The list is rebuilt without dead entries and without an earlier child of the same object
    // name, whatever its case. The new child goes last, so positions can shift: with A, B, C
    // registered, registering A again gives B, C, A. Children are held weakly, and this list does
    // not keep them alive.
    std::vector<std::weak_ptr<clsTable>> kept;
    for (const auto &c : children) {
        const auto t = c.lock();
        if (t && t->ObjectName().compare(child->ObjectName(), Qt::CaseInsensitive) != 0) kept.push_back(t);
    }
    kept.push_back(child);
    children = std::move(kept);
}

// An empty name asks whether there is any child at all. Names are compared with their case here,
// while SearchChild ignores it. With all levels wanted, one child's whole branch is searched
// before its next sibling.
bool clsTable::HaveChild(const QString &p_strObjectName, bool p_blnFindAllLevels) const
{
    const auto children = query().childTables();
    if (p_strObjectName.isEmpty()) return !children.empty();
    for (const auto &c : children) {
        if (c->ObjectName() == p_strObjectName) return true;
        if (p_blnFindAllLevels && c->HaveChild(p_strObjectName, true)) return true;
    }
    return false;
}

// Two passes keep the nearest match: all direct children are compared before any of them is
// searched deeper. A grandchild under the first child therefore can't hide a direct child of the
// same name further down the list. Nothing found gives null.
std::shared_ptr<clsTable> clsTable::SearchChild(const QString &p_strObjectName, bool p_blnFindAllLevels) const
{
    const auto children = query().childTables();
    for (const auto &c : children) {
        if (c->ObjectName().compare(p_strObjectName, Qt::CaseInsensitive) == 0) return c;
    }
    if (!p_blnFindAllLevels) return nullptr;
    for (const auto &c : children) {
        if (auto found = c->SearchChild(p_strObjectName, true)) return found;
    }
    return nullptr;
}

int16_t clsTable::ChildCount() const { return int16_t(query().liveChildCount()); }

// A number, or text that reads as one, is a position counted from 1; anything else is an object
// name. The text "2" thus means the second child, even if a child bears that name. A miss raises
// an error instead of returning null: a subscript error for a position, an invalid call for a
// name.
std::shared_ptr<clsTable> clsTable::Child(const com::Variant &p_vntItem) const
{
    const QuerySide &side = query();
    if (p_vntItem.isNumericType() || (p_vntItem.isString() && vb::IsNumeric(p_vntItem))) {
        const int position = int(p_vntItem.toLong());
        auto child = position < 1 ? nullptr : side.liveChildAt(size_t(position));
        if (!child) com::raiseError(com::vbErrSubscript);
        return child;
    }
    // The name is read once a child is there to compare it with, as before.
    std::optional<QString> name;
    // Dead entries are passed over without being removed; the next AddChild clears them out.
    for (const auto &c : side.children) {
        auto t = c.lock();
        if (!t) continue;
        if (!name) name = p_vntItem.toString();
        if (t->ObjectName().compare(*name, Qt::CaseInsensitive) == 0) return t;
    }
    com::raiseError(com::vbErrInvalidCall);
}

QString clsTable::GetChildTableNames() const { return joinNames(query().childTables(), false); }
QString clsTable::GetChildObjectNames() const { return joinNames(query().childTables(), true); }

// ------------------------------------------------------------------ ancestors

std::shared_ptr<clsTable> clsTable::GetParentTable(int16_t p_nParentIndex) const
{
    // The index counts steps upward and stops at the root. For C, heir of B, heir of A: 0 gives C
    // itself, 1 gives B, 2 gives A, and 5 also gives A. The result is therefore never null.
    auto table = self(*this);
    for (int16_t n = 0; n < p_nParentIndex; ++n) {
        const auto parent = table->ParentTable();
        if (!parent) break;
        table = parent;
    }
    return table;
}

QString clsTable::GetParentTableNames() const { return joinNames(ancestors(*this), false); }
QString clsTable::GetParentObjectNames() const { return joinNames(ancestors(*this), true); }

QString clsTable::ParentTableName() const
{
    const auto parent = ParentTable();
    return parent ? parent->Name() : QString();
}

// An empty name means the direct parent, and a table without a parent gives null for any name.
// Otherwise the walk goes from the nearest ancestor upward, comparing object names with their
// case.
std::shared_ptr<clsTable> clsTable::ParentObject(const QString &p_strObjectName) const
{
    const auto parent = ParentTable();
    if (!parent || p_strObjectName.isEmpty()) return parent;
    for (auto t = parent; t; t = t->ParentTable()) {
        if (t->ObjectName() == p_strObjectName) return t;
        // An ancestor's alias is accepted, but the collection keys tables by object name.
        if (t->AliasName({}, true) == p_strObjectName) return Tables()->Item(com::Variant(p_strObjectName));
    }
    return nullptr;
}

// The name asked for is the one under which AddChild made or found the link, so both must keep
// taking it from ParentReferenceName.
std::shared_ptr<clsDefReference> clsTable::ParentReference() const { return References()->Item(ParentReferenceName()); }

// An empty object name stands for the direct parent. When no link column name results, null is
// returned without a lookup.
std::shared_ptr<clsDefColumn> clsTable::ParentOIDColumn(const QString &p_strObjectName) const
{
    const QString name = ParentOIDColumnName(p_strObjectName.isEmpty() ? ParentObjectName() : p_strObjectName);
    return name.isEmpty() ? nullptr : ColField(name);
}

// ------------------------------------------------------------------ containers

void clsTableLibrary::AddContainerReference(clsTable &table, const std::shared_ptr<clsDefReference> &reference)
{
    // The generation moves before the system test, so it changes even for a reference that is then
    // not listed.
    kestrel::noteDefinitionsChanged();
    if (reference->SystemReference()) return;
    auto &containers = table.query().containers;
    // The key pairs the declaring object with the reference, as in "Orders.Customer". Two
    // references from one table to this one stay apart that way, and FindContainerReference can
    // match the full text directly.
    const QString key = reference->ContainerObjectName() + QLatin1Char('.') + reference->Name();
    std::vector<clsTable::QuerySide::Container> kept;
    for (auto &entry : containers) {
        // The key is compared before the entry is moved from. An earlier entry of the same key and
        // any dead reference fall out here, and the new one is put last, which may renumber the
        // others.
        if (entry.key.compare(key, Qt::CaseInsensitive) != 0 && !entry.reference.expired()) kept.push_back(std::move(entry));
    }
    kept.push_back({key, reference});
    containers = std::move(kept);
}

int16_t clsTable::ContainerCount() const { return int16_t(query().liveContainerCount()); }

// A container answers to four spellings: its table name alone, object name and reference, alias
// with the reference in brackets, or the reference's complete name. All are compared with their
// case, and only this table's own list is read, without asking the parent.
bool clsTable::HaveContainer(const QString &p_strItemName) const
{
    for (const auto &[key, r] : query().containerReferences()) {
        const auto container = r->ContainerTable();
        if (!container) continue;
        if (container->Name() == p_strItemName) return true;
        if (container->ObjectName() + QLatin1Char('.') + r->Name() == p_strItemName) return true;
        if (container->AliasName({}, true) + QStringLiteral(".[") + r->Name() + QLatin1Char(']') == p_strItemName)
            return true;
        if (r->CompleteName() == p_strItemName) return true;
    }
    return false;
}

std::shared_ptr<clsDefReference> clsTable::ContainerReferenced(const com::Variant &p_vntItem,
                                                               bool p_blnIgnoreParent) const
{
    QString ignored;
    return ContainerReferencedEx(p_vntItem, p_blnIgnoreParent, ignored);
}

// The default mode tries every kind of match. The path is not cleared here and some matches leave
// it untouched, so a caller should pass it in empty, as ContainerReferenced does.
std::shared_ptr<clsDefReference> clsTable::ContainerReferencedEx(const com::Variant &p_vntItem, bool p_blnIgnoreParent,
                                                                 QString &p_strRetNextPath) const
{
    return clsTableInternal::FindContainerReference(*this, p_vntItem, p_blnIgnoreParent, p_strRetNextPath, vybDefault);
}

// The attempts run from the most exact to the loosest: position or full key, the spellings of each
// container, a reference reached through a named table, then the parent table. Mode vybTrue skips
// position and key; vybFalse refuses names without a dot. Null means that no attempt matched.
std::shared_ptr<clsDefReference> clsTableInternal::FindContainerReference(const clsTable &table,
                                                                          const com::Variant &item, bool ignoreParent,
                                                                          QString &returnPath,
                                                                          Kestrel_OptionBoolean searchMode)
{
    const auto &side = clsTableInternal::QuerySide(table);
    std::shared_ptr<clsDefReference> found;
    const bool text = item.isString();
    const bool numeric = item.isNumericType();
    // Only a real number counts as a position here; the text "3" is looked up as a name, unlike in
    // Child. A position missing here is later asked of the parent, unless parents are ignored, and
    // there it counts in the parent's own list.
    if (searchMode != vybTrue && numeric) {
        const long position = item.toLong();
        if (position >= 1) found = side.liveContainerAt(size_t(position));
    }
    // A position is found among the live references alone: only a name is
    // looked for among their keys and their containers' names.
    const auto containers = numeric ? decltype(side.containerReferences()){} : side.containerReferences();
    if (searchMode != vybTrue && !numeric) {
        for (const auto &[key, r] : containers) {
            if (key.compare(item.toString(), Qt::CaseInsensitive) == 0) {
                found = r;
                break;
            }
        }
    }
    const QString name = text ? item.toString() : QString();
    const qsizetype dot = text ? name.indexOf(QLatin1Char('.')) : -1;
    if (!found && text && (dot >= 0 || searchMode != vybFalse)) {
        // Only the first dot splits: "Orders.Customer" gives Orders and Customer, while "A.B.C"
        // gives A and B.C. Without a dot the whole text is the object part and the rest is empty.
        const QString objectPart = dot >= 0 ? name.left(dot) : name;
        const QString rest = dot >= 0 ? modGlobal::RemoveNameDelimiters(name.mid(dot + 1)) : QString();
        for (const auto &[key, r] : containers) {
            const auto container = r->ContainerTable();
            if (!container) continue;
            // A bare name may be the container's object name, its table name or a parent of the
            // container. The table name is refused when it is this table's own, so a table
            // referring to itself is not matched by that test.
            if (dot < 0) {
                if (container->ObjectName().compare(objectPart, Qt::CaseInsensitive) == 0
                    || (container->Name().compare(objectPart, Qt::CaseInsensitive) == 0
                        && table.Name().compare(objectPart, Qt::CaseInsensitive) != 0)
                    || (!ignoreParent && container->HaveParent(objectPart))) {
                    found = r;
                    break;
                }
            }
            // When the name belongs to a child of the container, the reference is taken from the
            // container's own declarations by the rest of the name. The result may thus be another
            // reference than the one being examined.
            if (!ignoreParent && container->HaveChild(objectPart)) {
                std::shared_ptr<clsDefReference> own;
                if (container->References()->ExistEx(rest, own)) {
                    found = own;
                    break;
                }
            }
            // "C" and the reference's number, then the container's alias.
            const QString id = r->ProgressiveContainerID();
            // The digit test keeps "C1" from claiming "C12Orders", which belongs to C12. With id
            // C1, "C1Orders" leaves "Orders": if that is the container's alias the path comes back
            // empty, otherwise "Orders" is handed back as the path. The id alone does not match,
            // since something must follow it.
            if (objectPart.size() > id.size() && objectPart.startsWith(id, Qt::CaseInsensitive)
                && !objectPart.at(id.size()).isDigit()) {
                const QString remainder = objectPart.mid(id.size());
                returnPath = remainder.compare(container->AliasName({}, true), Qt::CaseInsensitive) == 0 ? QString()
                                                                                                          : remainder;
                found = r;
                break;
            }
        }
        // The last local attempt starts from the other end: the named table is taken from the
        // collection and the rest is sought along its chain, so a reference declared by its
        // ancestor can be found too.
        if (!found && dot >= 0) {
            const auto tables = table.Tables();
            if (tables->Exist(objectPart)) {
                std::shared_ptr<clsDefReference> reference;
                tables->Item(com::Variant(objectPart))->SearchRefInTableChainEx1(rest, reference, returnPath);
                // A reference found this way counts only if it points to this table and links
                // through a column this table has. The null test on the linked column must come
                // before its name is read.
                if (reference && reference->ReferencedTableName().compare(table.Name(), Qt::CaseInsensitive) == 0
                    && reference->LinkedReferenceOID() && table.ColExist(reference->LinkedReferenceOID()->Name()))
                    found = reference;
            }
        }
    }
    // References to an ancestor also serve its heirs, so the parent is asked next, in default mode
    // whatever the mode here. The recursion ends at the root.
    if (!found && !ignoreParent) {
        if (const auto parent = table.ParentTable())
            return FindContainerReference(*parent, item, false, returnPath, vybDefault);
    }
    return found;
}
