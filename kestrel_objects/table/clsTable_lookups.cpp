// Lookups through the table chain: which table of the chain holds a column,
// an index or a reference, which reference a query field name stands for,
// which reference is stored in a link column, and the reference behind a
// field of a query with its text in the query.

#include "table/clsTable.h"

#include "database/clsTables.h"
#include "database/database_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTableInternal_p.h"
#include "table/tableQuerySide_p.h"
#include "util/lib/hearing.h"
#include "util/modGlobal_sql.h"

namespace {

// Gives the table as a shared, non-const pointer, so that one loop variable can start at this
// table and go on to its parents. shared_from_this needs the table to be owned by a shared_ptr
// already; on any other object it throws std::bad_weak_ptr.
std::shared_ptr<clsTable> self(const clsTable &table) { return std::const_pointer_cast<clsTable>(table.shared_from_this()); }

void appendStep(QString &path, const QString &name)
{
    // The dot goes in front of a step that follows another one: an empty path plus "A" gives "A",
    // and adding "B" then gives "A.B".
    if (!path.isEmpty()) path += QLatin1Char('.');
    path += name;
}

/// The single reference of the table whose link column has the name.
QString referenceOfLink(const clsTable &table, const QString &fieldName)
{
    // The table's own references are searched, by position from 1; parent tables are not visited.
    // The name test is case-sensitive, and an empty result means that no reference matched.
    const auto references = table.References();
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (reference->MultipleElements()) continue;
        // A reference may come back without a link column, so the pointer is tested before its
        // name is read.
        const auto link = reference->LinkedContainerOID();
        if (link && link->Name() == fieldName) return reference->Name();
    }
    return {};
}

} // namespace

bool clsTableInternal::FindTable(const clsTable &table, const QString &name, std::shared_ptr<clsTable> &found)
{
    // The collection's own lookup: an object name, or a text ending in a
    // table's alias.
    const auto tables = table.Tables();
    // A table without a collection answers false and leaves found as it was.
    return tables && tables->ExistEx(name, &found);
}

// Returns the table that answers for the column and puts the column itself in p_objCol. A plain
// name is looked for up the parent chain, a name with a dot is walked as a path from this table.
// Null means that nothing was found, and p_blnConvertName has an effect on plain names alone.
std::shared_ptr<clsTable> clsTable::SearchColInTableChainEx(const QString &p_strColumnName, bool p_blnConvertName,
                                                            std::shared_ptr<clsDefColumn> &p_objCol) const
{
    if (!p_strColumnName.contains(QLatin1Char('.'))) {
        // The nearest table is asked first, so a column of this table hides one of the same name
        // in a parent.
        for (auto table = self(*this); table; table = table->ParentTable()) {
            if (table->Columns()->ExistEx(p_strColumnName, p_blnConvertName, p_objCol)) return table;
        }
        return nullptr;
    }
    // A data path: walked to its column (a path ending on a reference goes
    // on with the reference's column).
    auto table = self(*this);
    QString remaining = p_strColumnName;
    bool start = true;
    // Each turn takes one step off the path and asks the table reached so far. With "A.B.C", if A
    // is a reference, the next turn looks for "B.C" in the table A points to. The walk also stops
    // when a step leads to no table.
    while (table && !remaining.isEmpty()) {
        DataPathObject object;
        QString next, real, base, inQuery, rename, extension, criteria;
        const auto type = table->GetNextDataPathItem(remaining, object, next, start, {}, real, base, inQuery, rename,
                                                     extension, criteria, krxtMSJet, true);
        switch (type) {
        // The table the path reached answers, also for a column it has
        // from a parent table.
        case dpntColumn:
            // A column has to be the last step: text left over after it makes the path
            // unanswerable.
            if (!next.isEmpty()) return nullptr;
            p_objCol = object.column;
            return table;
        case dpntRedefined:
            p_objCol = object.column;
            return table;
        // A reference leads forward to the table it points to, while a container step leads to the
        // table that holds the reference.
        case dpntReference: table = object.reference->ReferencedTable(); break;
        case dpntContainer: table = object.reference->ContainerTable(); break;
        case dpntChild:
        case dpntSwitchTable: table = object.table; break;
        case dpntUnknown: return nullptr;
        }
        remaining = next;
    }
    // Reached when the path ran out on a table instead of a column, or when a step gave no table.
    return nullptr;
}

std::shared_ptr<clsTable> clsTable::SearchColInTableChain(const QString &p_strColumnName, bool p_blnConvertName) const
{
    std::shared_ptr<clsDefColumn> ignored;
    return SearchColInTableChainEx(p_strColumnName, p_blnConvertName, ignored);
}

std::shared_ptr<clsTable> clsTable::SearchInxInTableChain(const QString &p_strIndexName) const
{
    for (auto table = self(*this); table; table = table->ParentTable()) {
        if (table->Indexes()->Exist(p_strIndexName)) return table;
    }
    return nullptr;
}

// Finds a reference by plain name, by query field name or by path. p_strReturnPath gets the steps
// passed before the reference and stays empty for a name without a dot. After a failed walk it can
// still hold the steps made so far, so test the returned pointer before using it.
std::shared_ptr<clsDefReference> clsTable::ColReferenceEx(const QString &p_strReferenceName,
                                                          QString &p_strReturnPath) const
{
    p_strReturnPath.clear();
    std::shared_ptr<clsDefReference> reference;
    if (!p_strReferenceName.contains(QLatin1Char('.'))) {
        // A query field name is turned into its reference name first, so "N_Orders" finds the
        // reference "Orders" unless this table has a column "N_Orders". The path branch below
        // makes no such conversion.
        const QString name = clsTableLibrary::QueryFieldToReferenceName(*this, p_strReferenceName);
        for (auto table = self(*this); table; table = table->ParentTable()) {
            if (table->References()->ExistEx(name, reference)) return reference;
        }
        return nullptr;
    }
    auto table = self(*this);
    QString remaining = p_strReferenceName;
    while (table && !remaining.isEmpty()) {
        DataPathObject object;
        QString next;
        switch (table->GetNextDataPathNode(remaining, object, next)) {
        case dpntReference:
            // The last reference is the result and is not added to the path. For "Order.Customer",
            // with both steps references, the result is Customer and the return path is "Order".
            if (next.isEmpty()) return object.reference;
            table = object.reference->ReferencedTable();
            appendStep(p_strReturnPath, object.reference->Name());
            break;
        case dpntContainer:
            table = object.reference->ContainerTable();
            // A step back to a container is written with the complete object name of the
            // reference, where a forward step has its plain name.
            appendStep(p_strReturnPath, object.reference->CompleteObjectName());
            break;
        case dpntChild:
        case dpntSwitchTable:
            table = object.table;
            appendStep(p_strReturnPath, object.table->ObjectName());
            break;
        // Any other kind of step, a column included, cannot lead to a reference and ends the
        // search.
        default: return nullptr;
        }
        remaining = next;
    }
    return nullptr;
}

std::shared_ptr<clsDefReference> clsTable::ColReference(const QString &p_strReferenceName) const
{
    QString ignored;
    return ColReferenceEx(p_strReferenceName, ignored);
}

// Returns the table that declares the reference and sets p_objRef to the reference. Plain names go
// through a cache and leave p_strReturnPath untouched; names with a dot are resolved by
// ColReferenceEx on each call. A plain name is searched as given, so a query field name has to
// pass through QueryFieldToReferenceName beforehand.
std::shared_ptr<clsTable> clsTable::SearchRefInTableChainEx1(const QString &p_strReferenceName,
                                                             std::shared_ptr<clsDefReference> &p_objRef,
                                                             QString &p_strReturnPath) const
{
    if (!p_strReferenceName.contains(QLatin1Char('.'))) {
        // Asked at nearly every reference a row's events and reads name:
        // the walk up the chain is done once per name while the
        // declarations stay as they are.
        auto &side = query();
        side.keepDeclarationsOf(*this);
        if (const auto kept = side.chainReferences.constFind(p_strReferenceName); kept != side.chainReferences.constEnd()) {
            // Misses are kept too: a name known to be no reference is answered without another
            // walk, and p_objRef stays as it was.
            if (!kept->found) return nullptr;
            // The cache holds weak pointers and keeps neither table nor reference alive. If one of
            // them is gone, the code falls through to the walk, which replaces the entry.
            auto table = kept->declaring.lock();
            auto reference = kept->reference.lock();
            if (table && reference) {
                p_objRef = std::move(reference);
                return table;
            }
        }
        // Bounds the cache by emptying it whole. At 1024 entries a new name still goes in and
        // makes 1025; the next name not yet kept clears them all and starts again with one.
        if (side.chainReferences.size() > 1024) side.chainReferences.clear();
        for (auto table = self(*this); table; table = table->ParentTable()) {
            if (table->References()->ExistEx(p_strReferenceName, p_objRef)) {
                side.chainReferences.insert(p_strReferenceName, {true, table, p_objRef});
                return table;
            }
        }
        // The empty entry records the miss that the test of found above reads back.
        side.chainReferences.insert(p_strReferenceName, {});
        return nullptr;
    }
    const auto reference = ColReferenceEx(p_strReferenceName, p_strReturnPath);
    if (!reference) return nullptr;
    p_objRef = reference;
    // For a path this is the table holding the last reference, which can be quite another table
    // than the one the search began at.
    return reference->ContainerTable();
}

std::shared_ptr<clsTable> clsTable::SearchRefInTableChainEx(const QString &p_strReferenceName,
                                                            std::shared_ptr<clsDefReference> &p_objRef) const
{
    QString ignored;
    return SearchRefInTableChainEx1(p_strReferenceName, p_objRef, ignored);
}

std::shared_ptr<clsTable> clsTable::SearchRefInTableChain(const QString &p_strReferenceName) const
{
    std::shared_ptr<clsDefReference> ignored;
    return SearchRefInTableChainEx(p_strReferenceName, ignored);
}

// Turns a query field name into the reference name it stands for, keeping any path in front:
// "Cod_Customer" gives "Customer" and "A.B.N_Orders" gives "A.B.Orders". It works on the text and
// does not check that an "N_" or "Cod_" name leads to an existing reference; callers look the
// result up themselves.
QString clsTableLibrary::QueryFieldToReferenceName(const clsTable &table, const QString &field)
{
    QString prefix;
    QString name = field;
    const qsizetype dot = field.lastIndexOf(QLatin1Char('.'));
    // With "A.B.Cod_X" the last dot is at 3, so the prefix is "A.B." with its dot and the name is
    // "Cod_X". Name delimiters are taken off in this branch; a name without a dot is used as it
    // comes.
    if (dot >= 0) {
        prefix = field.left(dot + 1);
        name = modGlobal::RemoveNameDelimiters(field.mid(dot + 1));
    }
    for (const QLatin1String head : {QLatin1String("N_"), QLatin1String("Cod_")}) {
        if (!name.startsWith(head, Qt::CaseInsensitive)) continue;
        // A real column of that name is no query field.
        if (table.Columns()->Exist(name)) return prefix;
        return prefix + name.mid(head.size());
    }
    if (name.startsWith(QLatin1String("vy_"), Qt::CaseInsensitive)) {
        // What follows "vy_" begins with the reference name and may go on with more text:
        // "vy_CustomerCity" gives "Customer" if there is such a reference. Tables are tried from
        // this one upwards and references by position, and the first match decides. The result has
        // the spelling of the declaration, not that of the field.
        const QString after = name.mid(3);
        for (auto t = self(table); t; t = t->ParentTable()) {
            const auto references = t->References();
            for (int i = 1; i <= references->Count(); ++i) {
                const QString referenceName = references->Item(i)->Name();
                if (after.left(referenceName.size()).compare(referenceName, Qt::CaseInsensitive) == 0)
                    return prefix + referenceName;
            }
        }
    }
    // Names without a known head end here, as does a "vy_" name that no reference matches.
    return prefix + name;
}

// Returns the converted name if the chain really has such a reference, otherwise an empty string.
// A name with a dot is followed as a path.
QString clsTable::SearchRefNameFromQueryField(const QString &p_strFieldName) const
{
    const QString name = clsTableLibrary::QueryFieldToReferenceName(*this, p_strFieldName);
    return SearchRefInTableChain(name) ? name : QString();
}

QString clsTable::SearchRefNameFromOIDField(const QString &p_strFieldName) const
{
    // Asked for nearly every column a row writes, and each answer walks the
    // references and resolves their links: it is worked out once per name
    // while the declarations stay as they are.
    auto &side = query();
    const uint64_t generation = kestrel::definitionsGeneration();
    // The generation counter is not tied to one table, so a change of definitions elsewhere may
    // matter as well. When it differs, all kept names go before any is read; without this an
    // answer from old declarations could be returned.
    if (side.linkNamesGeneration != generation) {
        side.linkNames.clear();
        side.linkNamesGeneration = generation;
    }
    // An empty string is a valid kept answer, meaning that no reference uses this link column. The
    // test is therefore whether the entry exists, not whether its text is empty.
    if (const auto kept = side.linkNames.constFind(p_strFieldName); kept != side.linkNames.constEnd()) return *kept;
    if (side.linkNames.size() > 1024) side.linkNames.clear();
    const QString name = referenceOfLink(*this, p_strFieldName);
    side.linkNames.insert(p_strFieldName, name);
    return name;
}

// Walks the path to the first reference that passes both filters, which may come before the end of
// the path. returnPath then holds the steps before that reference, without the reference itself.
std::shared_ptr<clsDefReference> clsTableInternal::FindReferenceInPath(const clsTable &table, const QString &path,
                                                                       Kestrel_OptionBoolean multiple,
                                                                       Kestrel_OptionBoolean owner, QString &returnPath)
{
    returnPath.clear();
    const auto passes = [](Kestrel_OptionBoolean filter, bool value) {
        // vybDefault lets both values pass. Otherwise the value must agree with the filter:
        // vybTrue with true gives true == true and passes, vybTrue with false gives true == false
        // and is refused.
        return filter == vybDefault || (filter == vybTrue) == value;
    };
    auto current = self(table);
    QString remaining = path;
    while (current && !remaining.isEmpty()) {
        DataPathObject object;
        QString next;
        switch (current->GetNextDataPathNode(remaining, object, next)) {
        case dpntReference:
            if (passes(multiple, object.reference->MultipleElements())
                && passes(owner, object.reference->ReferencedOwner()))
                return object.reference;
            // A reference refused by the filters is an ordinary step if more path follows, and the
            // end of the search if it was the last one.
            if (next.isEmpty()) return nullptr;
            current = object.reference->ReferencedTable();
            appendStep(returnPath, object.reference->Name());
            break;
        case dpntContainer:
            current = object.reference->ContainerTable();
            appendStep(returnPath, object.reference->CompleteObjectName());
            break;
        case dpntChild:
        case dpntSwitchTable:
            current = object.table;
            appendStep(returnPath, object.table->ObjectName());
            break;
        default: return nullptr;
        }
        remaining = next;
    }
    return nullptr;
}

// ------------------------------------------------------------------ references behind query fields

std::shared_ptr<clsDefReference> clsTable::SearchReferenceDefinition(const QString &p_strFieldName,
                                                                     QString &p_strReturnColumnName,
                                                                     QString &p_sRefColumnInQuery,
                                                                     bool p_blnDisableAsRenameForQuery) const
{
    // The short form: names are composed for krxtMSJet and the return path is dropped.
    QString path;
    return SearchReferenceDefinitionEx1(p_strFieldName, p_strReturnColumnName, p_sRefColumnInQuery,
                                        p_blnDisableAsRenameForQuery, krxtMSJet, path);
}

std::shared_ptr<clsDefReference> clsTable::SearchReferenceDefinitionEx(const QString &p_strFieldName,
                                                                       QString &p_strReturnColumnName,
                                                                       QString &p_sRefColumnInQuery,
                                                                       bool p_blnDisableAsRenameForQuery,
                                                                       Kestrel_DatabaseType p_DBType) const
{
    QString path;
    return SearchReferenceDefinitionEx1(p_strFieldName, p_strReturnColumnName, p_sRefColumnInQuery,
                                        p_blnDisableAsRenameForQuery, p_DBType, path);
}

// Searches with p_blnRootReference false; a caller that needs it true has to call
// SearchReferenceDefinitionEx2 directly.
std::shared_ptr<clsDefReference> clsTable::SearchReferenceDefinitionEx1(const QString &p_strFieldName,
                                                                        QString &p_strReturnColumnName,
                                                                        QString &p_sRefColumnInQuery,
                                                                        bool p_blnDisableAsRenameForQuery,
                                                                        Kestrel_DatabaseType p_DBType,
                                                                        QString &p_strReturnPath,
                                                                        bool p_blnOriginalName) const
{
    return SearchReferenceDefinitionEx2(p_strFieldName, p_strReturnColumnName, p_sRefColumnInQuery,
                                        p_blnDisableAsRenameForQuery, p_DBType, p_strReturnPath, p_blnOriginalName,
                                        false);
}

// Works in three stages: split the field name, find the reference and its column, then compose the
// text for the query. The column name and the query text are written after a reference was found;
// on a null result they keep what the caller had in them.
std::shared_ptr<clsDefReference> clsTable::SearchReferenceDefinitionEx2(const QString &p_strFieldName,
                                                                        QString &p_strReturnColumnName,
                                                                        QString &p_sRefColumnInQuery,
                                                                        bool p_blnDisableAsRenameForQuery,
                                                                        Kestrel_DatabaseType p_DBType,
                                                                        QString &p_strReturnPath, bool,
                                                                        bool p_blnRootReference) const
{
    QString qualifier, alias, rest;
    const QString field = SplitFieldNameEx(p_strFieldName, qualifier, alias, rest);
    // A field without qualifier counts as a field of this table and takes the second branch below.
    if (qualifier.isEmpty()) qualifier = ObjectName();

    std::shared_ptr<clsDefReference> reference;
    QString returnColumn;
    const auto references = References();
    if (qualifier != ObjectName()) {
        // A foreign qualifier is tried as a reference name first and as a referenced table second.
        // The field is then taken directly as the column of the referenced table.
        reference = references->SearchInTableChain(qualifier);
        if (!reference) reference = references->SearchByReferencedTableEx(qualifier, p_blnRootReference, p_DBType, p_strReturnPath);
        if (reference) returnColumn = field;
    } else {
        QString name = clsTableLibrary::QueryFieldToReferenceName(*this, field);
        if (name.isEmpty()) name = field;
        if (const auto holder = SearchRefInTableChain(name)) reference = holder->References()->Item(name);
        else reference = references->SearchByReferencedTableEx(name, p_blnRootReference, p_DBType, p_strReturnPath);
        if (reference) {
            std::shared_ptr<clsDefColumn> relate;
            // The order decides: an explicit rest wins, then the code, count and extended relate
            // fields. A name that is no column of the referenced table, such as the reference's
            // own name, falls back to the default column, and a real column stands for itself.
            if (!rest.isEmpty()) returnColumn = rest;
            else if (reference->IsCodeQueryField(field)) returnColumn = reference->CodeColumnName();
            else if (reference->IsCountQueryField(field)) returnColumn = reference->CountColumn()->Name();
            else if (reference->IsExtendRelateField(field, relate, p_strReturnPath, false)) returnColumn = relate->Name();
            else if (!reference->ReferencedTable()->Columns()->Exist(field)) returnColumn = reference->DefaultName();
            else returnColumn = field;
        }
    }
    if (!reference) return nullptr;
    p_strReturnColumnName = returnColumn;

    const QString keyword = modGlobal::GetAliasKeyword(p_DBType);
    // Empty when there is no alias or the caller wants no renaming, so it can be appended below
    // without a further test.
    const QString aliasClause = alias.isEmpty() || p_blnDisableAsRenameForQuery ? QString() : keyword + alias;
    if (rest.isEmpty() && reference->ReferencedTable()->ColExist(field)) {
        // The column gets the alias if there is one, otherwise the field name. Field "City" with
        // alias "Town" is named "Town", without alias "City", and with renaming disabled the name
        // is empty.
        const QString asName = p_blnDisableAsRenameForQuery ? QString() : (alias.isEmpty() ? field : alias);
        p_sRefColumnInQuery = reference->ComposeReferencedFieldForQueryEx1(returnColumn, asName, {}, p_DBType);
    } else if (rest.isEmpty()) {
        p_sRefColumnInQuery = field + aliasClause;
    } else {
        // Field "Customer" with rest "City" and no alias gives "Customer.City".
        p_sRefColumnInQuery = field + QLatin1Char('.') + rest + aliasClause;
    }
    return reference;
}
