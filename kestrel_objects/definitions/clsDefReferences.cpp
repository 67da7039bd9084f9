/*
 * Keeps the references declared by one table and finds them by position, by name or by the table
 * they lead to. Add checks a name against the table's chain, fills in missing settings from the
 * table and has the new reference defined before storing it. The group name and default access
 * levels live in the table, which is held weakly, so their setters change nothing when it is gone.
 * Declaration changes are announced through noteDefinitionsChanged. The search by table tries
 * direct matches, then alias prefixes and description chains, and finally the parent table.
 */
#include "definitions/clsDefReferences.h"

#include "database/clsTables.h"
#include "definitions/clsDefReferencesInternal_p.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/lib/hearing.h"
#include "util/modGlobal_errors.h"

#include <set>

std::shared_ptr<clsTable> clsDefReferences::Table() const { return m_table.lock(); }
void clsDefReferences::SetTable(const std::shared_ptr<clsTable> &table) { kestrel::setDeclared(m_table, table); }
const kestrel::KeyedCollection<clsDefReference> &clsDefReferences::GetCollection() const { return m_items; }
// The result is narrowed to 16 bits, so it holds for up to 32767 references; the loops below use
// the collection's own count.
int16_t clsDefReferences::Count() const { return int16_t(m_items.Count()); }

// Without a table the checks along the chain and the defaults are skipped, and only the duplicate
// test on this collection remains.
std::shared_ptr<clsDefReference> clsDefReferences::Add(
    const QString &name, const QString &referencedObjectName, bool multipleElements, bool referencedOwner,
    const QString &codeColumnName, const QString &descriptionColumnName, Kestrel_UserAccessLevel levelForEdit,
    Kestrel_UserAccessLevel levelForView, Kestrel_UserAccessLevel levelForAddDelete, const QString &info,
    Kestrel_OptionBoolean maintainIndirectChangesNotification, int16_t minRequired, const QString &groupName)
{
    const auto table = Table();
    const QString tableName = table ? table->ObjectName() : QString();
    QString declared = name;
    if (table) {
        // A column of the same name anywhere in the chain is refused outright, unlike a reference
        // of the same name, for which the user is asked.
        if (const auto holder = table->SearchColInTableChain(name, false)) {
            modGlobal::RaiseLibraryError(tableName, krxrInvalidArgument,
                                         QStringLiteral("Reference [") + name + QStringLiteral("] gia' definita come")
                                             + QStringLiteral(" campo nella tabella ") + holder->ObjectName());
        }
        if (const auto holder = table->SearchRefInTableChain(name)) {
            // The user may declare it under another name: Yes goes on with it.
            modGlobal::RaiseLibraryError(tableName, krxrInvalidArgument,
                                         QStringLiteral("Reference [") + name + QStringLiteral("] gia' definita ")
                                             + QStringLiteral("nella tabella ") + holder->ObjectName()
                                             + QStringLiteral(", aggiungere con nome [") + name
                                             + QStringLiteral("_1] ?"),
                                         0, true);
            declared = name + QStringLiteral("_1");
        }
        // krulUserMissingParam means that the caller gave no level, and only then does the table's
        // default apply.
        if (levelForEdit == krulUserMissingParam) levelForEdit = table->DefaultFieldsUALevelForEdit();
        if (levelForView == krulUserMissingParam) levelForView = table->DefaultFieldsUALevelForView();
        if (levelForAddDelete == krulUserMissingParam) levelForAddDelete = table->DefaultFieldsUALevelForAddDelete();
    }
    // A duplicate key is refused before the reference is made and completed.
    if (m_items.Exists(declared)) com::raiseError(com::vbErrKeyExists);
    // A group given by the caller wins over the one last set with SetGroupName.
    const QString group = groupName.isEmpty() && table ? clsTableLibrary::CurrentGroupName(*table) : groupName;
    auto reference = std::make_shared<clsDefReference>();
    // The reference is defined before it enters the collection, so a definition that raises leaves
    // the collection as it was. shared_from_this requires this collection to be owned by a
    // shared_ptr.
    clsDefReferenceInternal::Define(*reference, shared_from_this(), declared, referencedObjectName, multipleElements,
                                    referencedOwner, codeColumnName, descriptionColumnName, levelForEdit, levelForView,
                                    levelForAddDelete, info, maintainIndirectChangesNotification, minRequired, group,
                                    m_autoCompleteDefinitions);
    m_items.Add(declared, reference);
    kestrel::noteDefinitionsChanged();
    return reference;
}

std::shared_ptr<clsDefReference> clsDefReferences::Item(int position) const { return m_items.Item(position); }
std::shared_ptr<clsDefReference> clsDefReferences::Item(const QString &name) const { return m_items.Item(name); }
bool clsDefReferences::Exist(const QString &name) const { return m_items.Exists(name); }

bool clsDefReferences::ExistEx(const QString &name, std::shared_ptr<clsDefReference> &reference) const
{
    // On a miss the caller's reference is left untouched.
    auto found = m_items.Find(name);
    if (!found) return false;
    reference = std::move(found);
    return true;
}

std::shared_ptr<clsDefReference> clsDefReferences::SearchInTableChain(const QString &name) const
{
    const auto table = Table();
    std::shared_ptr<clsDefReference> reference;
    return table && table->SearchRefInTableChainEx(name, reference) ? reference : nullptr;
}

clsDefReferences &clsDefReferences::SetGroupName(const QString &name)
{
    kestrel::noteDefinitionsChanged();
    // The name is kept with the table and is used by later calls of Add that give no group.
    if (const auto table = Table()) clsTableLibrary::SetCurrentGroupName(*table, name);
    return *this;
}

clsDefReferences &clsDefReferences::ResetGroupName() { return SetGroupName({}); }

clsDefReferences &clsDefReferences::SetUALevelForEdit(Kestrel_UserAccessLevel level)
{
    kestrel::noteDefinitionsChanged();
    // Sets the default that Add reads for a reference declared without an edit level. The two
    // setters below do the same for the view level and for the shared add and delete level.
    if (const auto table = Table()) table->setDefaultFieldsUALevelForEdit(level);
    return *this;
}

clsDefReferences &clsDefReferences::SetUALevelForView(Kestrel_UserAccessLevel level)
{
    kestrel::noteDefinitionsChanged();
    if (const auto table = Table()) table->setDefaultFieldsUALevelForView(level);
    return *this;
}

clsDefReferences &clsDefReferences::SetUALevelForAddDelete(Kestrel_UserAccessLevel level)
{
    kestrel::noteDefinitionsChanged();
    if (const auto table = Table()) table->setDefaultFieldsUALevelForAddDelete(level);
    return *this;
}

bool clsDefReferences::AutoCompleteDefinitions() const { return m_autoCompleteDefinitions; }

void clsDefReferences::setAutoCompleteDefinitions(bool on)
{
    kestrel::noteDefinitionsChanged();
    // Switching on first completes the references already declared. The flag is set only
    // afterwards, so if a completion raises it stays off, and switching on twice does not complete
    // them again.
    if (on && !m_autoCompleteDefinitions) ApplyCompleteDefinitions();
    m_autoCompleteDefinitions = on;
}

void clsDefReferences::ApplyCompleteDefinitions()
{
    kestrel::noteDefinitionsChanged();
    const auto table = Table();
    // The count is taken once, so a reference added while others are being completed is not
    // visited by this loop.
    const int count = m_items.Count();
    for (int i = 1; i <= count; ++i) {
        const auto reference = m_items.Item(i);
        // A reference the database does not enforce may lead to a table that
        // is never declared: it stays uncompleted.
        if (!reference->DisableDBReferentialIntegrity() || table->Tables()->Exist(reference->ReferencedObjectName()))
            clsDefReferenceInternal::ApplyDefinition(*reference);
    }
}

std::shared_ptr<clsDefReference> clsDefReferences::SearchByReferencedTable(const QString &objectName,
                                                                           bool rootReference) const
{
    QString path;
    return SearchByReferencedTableEx(objectName, rootReference, krxtMSJet, path);
}

std::shared_ptr<clsDefReference> clsDefReferences::SearchByReferencedTableEx(const QString &objectName,
                                                                             bool rootReference,
                                                                             Kestrel_DatabaseType dbType,
                                                                             QString &returnPath) const
{
    return searchByReferencedTable(objectName, rootReference, dbType, returnPath, 0);
}

// Works on one level of the search and calls itself for the parent table or for the rest of an
// alias path, with depth counting both kinds of step.
std::shared_ptr<clsDefReference> clsDefReferences::searchByReferencedTable(const QString &name, bool rootReference,
                                                                           Kestrel_DatabaseType dbType,
                                                                           QString &returnPath, int depth) const
{
    // A path through references can only be so deep; a name that keeps
    // leading back into the same tables is no match.
    if (depth > 32) return nullptr;
    std::shared_ptr<clsDefReference> result;
    QString rest;
    // The first pass accepts a reference whose table has the name or descends from a table that
    // has it. It runs over all references before any alias is tried, so a direct match further
    // down wins over an alias match higher up.
    for (int i = 1; i <= m_items.Count() && !result; ++i) {
        const auto &x = m_items.Item(i);
        if (x->SystemReference()) continue;
        const auto t = x->ReferencedTable();
        if (t->ObjectName().compare(name, Qt::CaseInsensitive) == 0 || t->HaveParent(name)) result = x;
    }
    for (int i = 1; i <= m_items.Count() && !result; ++i) {
        const auto &x = m_items.Item(i);
        if (x->SystemReference()) continue;
        const auto t = x->ReferencedTable();
        // The second pass reads the name as an alias made of the reference's progressive ID and a
        // table name.
        const QString alias = x->ProgressiveReferencedID();
        // The character after the ID must not be a digit, so that a shorter ID is not taken for
        // the start of a longer one: with the ID "R1", "R1Client" leaves "Client", but "R12Client"
        // is passed over.
        if (name.size() > alias.size() && name.left(alias.size()).compare(alias, Qt::CaseInsensitive) == 0
            && !name.at(alias.size()).isDigit()) {
            rest = name.mid(alias.size());
            // If the remainder names the referenced table or one of its parents, the path ends
            // here and rest is emptied. Otherwise rest keeps the part still to be resolved, and
            // the reference is accepted as its first step.
            for (auto u = t; u; u = u->ParentTable()) {
                if (rest.compare(u->AliasNameEx({}, true, dbType), Qt::CaseInsensitive) == 0
                    || rest.compare(u->ObjectName(), Qt::CaseInsensitive) == 0
                    || rest.compare(u->Name(), Qt::CaseInsensitive) == 0) {
                    rest.clear();
                    break;
                }
            }
            result = x;
            break;
        }
        // The chain of description (or code) references inside the referenced table.
        std::set<const clsDefReference *> met;
        // A description or code column may itself be a reference, so its name is looked up among
        // the table's references and followed. The set of references already met ends a chain that
        // runs in a circle.
        auto c = x;
        const auto tReferences = t->References();
        while (met.insert(c.get()).second) {
            std::shared_ptr<clsDefReference> n;
            if (tReferences->ExistEx(c->DescriptionColumnName(), n) || tReferences->ExistEx(c->CodeColumnName(), n)) {
                if (n == c) break;
            } else {
                // The chain ends here, so the last reference counts only if it leads to the wanted
                // table.
                n = c;
                if (name != c->ReferencedObjectName()) break;
            }
            if (name == n->ReferencedObjectName() || t->HaveParent(name)) {
                result = n;
                break;
            }
            c = n;
        }
    }
    // Nothing matched here, so the parent table's references are searched. The path found there is
    // dropped, and returnPath keeps what the caller passed in.
    if (!result) {
        const auto table = Table();
        const auto parent = table ? table->ParentTable() : nullptr;
        if (!parent) return nullptr;
        QString ignored;
        return parent->References()->searchByReferencedTable(name, false, krxtMSJet, ignored, depth + 1);
    }
    // The caller wants the first step only: it gets that reference, with the unresolved remainder
    // in returnPath.
    if (rootReference) {
        returnPath = rest;
        return result;
    }
    if (rest.isEmpty()) return result;
    // The remainder is searched among the references of the table just reached, one level deeper.
    const auto u = result->ReferencedTable();
    const auto further = u->References()->searchByReferencedTable(rest + QLatin1Char('.') + u->ObjectName(), false,
                                                                  dbType, returnPath, depth + 1);
    // When the deeper search fails, the first step is still returned, and a returnPath that is not
    // empty then holds the unresolved text.
    if (!further) {
        returnPath = rest;
        return result;
    }
    // Each level puts its own reference in front while the calls return. If Client leads to a
    // table where Country matches directly, Country is returned with the path "Client"; the
    // returned reference is not part of the path.
    returnPath = returnPath.isEmpty() ? result->Name() : result->Name() + QLatin1Char('.') + returnPath;
    return further;
}
