// The definition seen through the table chain: columns and references
// counted and picked by position or name over the table and its ancestors,
// name tests, field groups over the chain, the criterion of required
// fields, and the user's rights with the message that refuses them.

#include "table/clsTable.h"

#include "database/clsDatabase.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTableInternal_p.h"
#include "util/modGlobal_errors.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QStringList>

namespace {

// Lets a loop start at this table and go on with its parents through the same pointer type. The
// table must already be owned by a shared_ptr, or shared_from_this throws.
std::shared_ptr<clsTable> self(const clsTable &table) { return std::const_pointer_cast<clsTable>(table.shared_from_this()); }

/// A position: any number or numeric text.
bool isPosition(const com::Variant &item) { return item.isNumericType() || (item.isString() && vb::IsNumeric(item)); }

} // namespace

// Adds up this table and all its ancestors, which is the range of positions, from 1, that col
// accepts.
int16_t clsTable::ColCount() const
{
    int count = 0;
    for (auto t = self(*this); t; t = t->ParentTable()) count += t->Columns()->Count();
    return int16_t(count);
}

// The range of positions, from 1, that ref accepts: the table's own references and those of its
// ancestors.
int16_t clsTable::RefCount() const
{
    int count = 0;
    for (auto t = self(*this); t; t = t->ParentTable()) count += t->References()->Count();
    return int16_t(count);
}

// Picks a column by position or by name over the chain. Numeric text counts as a position, so "2"
// means the second column and not a column named "2".
std::shared_ptr<clsDefColumn> clsTable::col(const com::Variant &p_vntItem) const
{
    if (isPosition(p_vntItem)) {
        int n = int(p_vntItem.toLong());
        auto t = self(*this);
        // This table's columns come first, then those of each parent. With 3 own columns and 5 in
        // the parent, position 5 becomes 5 - 3 = 2, the parent's second column.
        while (t && n > t->Columns()->Count()) {
            n -= t->Columns()->Count();
            t = t->ParentTable();
        }
        // The position lies beyond the last ancestor. The error has to leave the method, since t
        // is null here.
        if (!t) com::raiseError(com::vbErrSubscript);
        return t->Columns()->Item(n);
    }
    const QString name = p_vntItem.toString();
    const auto holder = SearchColInTableChain(name, false);
    // With no holder, this table's own collection is asked, so an unknown name is answered in that
    // collection's way.
    if (!holder) return Columns()->Item(name);
    return holder->Columns()->Item(name);
}

// Counts and searches as col does, but over references: with 2 own references, position 3 is the
// first one of the parent.
std::shared_ptr<clsDefReference> clsTable::ref(const com::Variant &p_vntItem) const
{
    if (isPosition(p_vntItem)) {
        int n = int(p_vntItem.toLong());
        auto t = self(*this);
        while (t && n > t->References()->Count()) {
            n -= t->References()->Count();
            t = t->ParentTable();
        }
        if (!t) com::raiseError(com::vbErrSubscript);
        return t->References()->Item(n);
    }
    const QString name = p_vntItem.toString();
    const auto holder = SearchRefInTableChain(name);
    if (!holder) return References()->Item(name);
    return holder->References()->Item(name);
}

// Looks at this table's own references alone; a reference of a parent table is reached through ref
// instead.
std::shared_ptr<clsTable> clsTable::RefTable(const com::Variant &p_vntItem) const
{
    const auto references = References();
    return (isPosition(p_vntItem) ? references->Item(int(p_vntItem.toLong())) : references->Item(p_vntItem.toString()))
        ->ReferencedTable();
}

std::shared_ptr<clsDefIndex> clsTable::inx(const com::Variant &p_vntItem) const
{
    // A position counts within this table's own indexes, whereas a name is searched up the chain.
    if (isPosition(p_vntItem)) return Indexes()->Item(int(p_vntItem.toLong()));
    const QString name = p_vntItem.toString();
    const auto holder = SearchInxInTableChain(name);
    return (holder ? holder : self(*this))->Indexes()->Item(name);
}

// Passes the name as it is to each table's collection, nearest first, without the path walk and
// the cache of SearchRefInTableChain. p_objRef is of use when the result is true.
bool clsTable::RefExist(const QString &p_strReferenceName, std::shared_ptr<clsDefReference> &p_objRef) const
{
    for (auto t = self(*this); t; t = t->ParentTable()) {
        if (t->References()->ExistEx(p_strReferenceName, p_objRef)) return true;
    }
    return false;
}

bool clsTable::IsReferenceNameEx(const QString &p_strName, std::shared_ptr<clsDefReference> &p_objRef) const
{
    return RefExist(p_strName, p_objRef);
}

bool clsTable::IsReferenceName(const QString &p_strName) const
{
    std::shared_ptr<clsDefReference> ignored;
    return RefExist(p_strName, ignored);
}

// Asks each table of the chain directly, without name conversion and without walking a data path
// as SearchColInTableChainEx does.
bool clsTable::IsColumnNameEx(const QString &p_strName, std::shared_ptr<clsDefColumn> &p_objCol) const
{
    for (auto t = self(*this); t; t = t->ParentTable()) {
        if (t->Columns()->ExistEx(p_strName, false, p_objCol)) return true;
    }
    return false;
}

bool clsTable::IsColumnName(const QString &p_strName) const
{
    std::shared_ptr<clsDefColumn> ignored;
    return IsColumnNameEx(p_strName, ignored);
}

bool clsTable::HaveEmbeddedFileInTableChain() const
{
    for (auto t = self(*this); t; t = t->ParentTable()) {
        if (t->Columns()->HaveEmbeddedFileCols()) return true;
    }
    return false;
}

QString clsTable::ColPresentationSequence() const { return Indexes()->PresentationSequence(); }

// True as soon as one name in the list is a column or a reference of this very table; parents are
// not asked. With onlyIndexed the match must be indexed as well.
bool clsTableLibrary::TestFieldsInTable(const clsTable &table, const com::Variant &pairs, bool onlyIndexed)
{
    const com::Variant list = kestrel::criteria::normalizePairs(pairs);
    // Input that does not come out as a list of pairs names no field, so the answer is false.
    if (!list.isArray()) return false;
    const com::SafeArray &array = list.array();
    // Names and values alternate, hence the step of 2: with bounds 0 to 3 the names are at 0 and
    // 2, and the values at 1 and 3 are not read.
    for (int32_t i = array.lbound(); i <= array.ubound(); i += 2) {
        const QString name = array.get(i).toString();
        std::shared_ptr<clsDefColumn> column;
        if (table.Columns()->ExistEx(name, false, column) && (!onlyIndexed || column->IndexedField(true))) return true;
    }
    for (int32_t i = array.lbound(); i <= array.ubound(); i += 2) {
        const QString name = array.get(i).toString();
        std::shared_ptr<clsDefReference> reference;
        if (table.References()->ExistEx(name, reference) && (!onlyIndexed || reference->IndexReference(true)))
            return true;
    }
    return false;
}

// ------------------------------------------------------------------ field groups

int16_t clsTable::GroupIndexByName(const QString &p_strName) const
{
    // Groups count from 1, which leaves 0 free for "not found". The comparison is case-sensitive,
    // unlike the one in GroupExist.
    for (int i = 1; i <= GroupNamesCount(); ++i) {
        if (GroupNameByIndex(i) == p_strName) return int16_t(i);
    }
    return 0;
}

// Lists the table's own groups first, then those the parents add. With own groups "A,B" and "b,C"
// from the parent the result is "A,B,C".
QString clsTable::GetGroupNames(bool p_blnIncludeParent) const
{
    QStringList names;
    for (int i = 1; i <= GroupNamesCount(); ++i) names << GroupNameByIndex(i);
    if (p_blnIncludeParent) {
        if (const auto parent = ParentTable()) {
            // The parent's call already covers its own ancestors. Its text is cut at commas again,
            // so a group name must not contain one.
            for (const QString &name : parent->GetGroupNames(true).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (!names.contains(name, Qt::CaseInsensitive)) names << name;
            }
        }
    }
    return names.join(QLatin1Char(','));
}

bool clsTable::GroupExist(const com::Variant &p_vntItem, bool p_blnIncludeParent) const
{
    if (isPosition(p_vntItem)) {
        const int position = int(p_vntItem.toLong());
        // A position is tested against each table's own count and is not reduced on the way up,
        // unlike in col. With 2 groups here and 4 in the parent, position 3 exists because the
        // parent has a third group.
        if (position >= 1 && position <= GroupNamesCount()) return true;
    } else {
        for (int i = 1; i <= GroupNamesCount(); ++i) {
            if (GroupNameByIndex(i).compare(p_vntItem.toString(), Qt::CaseInsensitive) == 0) return true;
        }
    }
    const auto parent = p_blnIncludeParent ? ParentTable() : nullptr;
    return parent && parent->GroupExist(p_vntItem, true);
}

// Lists the columns and references of a group. An unknown group raises an error when given by
// position or when parents are left out; given by name with parents included, it yields an empty
// string.
QString clsTable::GetGroupFieldNames(const com::Variant &p_vntItem, bool p_blnIncludeParent) const
{
    QString group;
    if (isPosition(p_vntItem) || !p_blnIncludeParent) {
        if (isPosition(p_vntItem)) {
            // A position is resolved among this table's groups even if parents are included; the
            // name found is then what the parents are searched for.
            const int position = int(p_vntItem.toLong());
            if (position < 1 || position > GroupNamesCount()) com::raiseError(com::vbErrSubscript);
            group = GroupNameByIndex(position);
        } else {
            if (!GroupExist(p_vntItem, false)) com::raiseError(com::vbErrInvalidCall);
            group = p_vntItem.toString();
        }
    } else {
        if (!GroupExist(p_vntItem, true)) return {};
        group = p_vntItem.toString();
    }
    QStringList names;
    // Without parents the step yields null and the loop runs once. Within each table, columns come
    // before references.
    for (auto t = self(*this); t; t = p_blnIncludeParent ? t->ParentTable() : nullptr) {
        for (const auto &column : clsDefColumnsLibrary::GetCollection(*t->Columns()).items()) {
            if (column->GroupName().compare(group, Qt::CaseInsensitive) == 0) names << column->Name();
        }
        const auto references = t->References();
        for (int i = 1; i <= references->Count(); ++i) {
            if (references->Item(i)->GroupName().compare(group, Qt::CaseInsensitive) == 0)
                names << references->Item(i)->Name();
        }
    }
    return names.join(QLatin1Char(','));
}

// Builds a condition that holds for rows whose required fields are all filled, such as "NOT A IS
// NULL AND NOT B IS NULL". It covers this table's own columns and references, not those of its
// parents.
QString clsTable::GetValidElementsSearchCriteria(bool p_blnOnlyReference, bool p_blnCompleteName) const
{
    QStringList parts;
    if (!p_blnOnlyReference) {
        for (const auto &column : clsDefColumnsLibrary::GetCollection(*Columns()).items()) {
            if (column->Required())
                parts << QStringLiteral("NOT ") + (p_blnCompleteName ? column->CompleteObjectName() : column->Name())
                        + QStringLiteral(" IS NULL");
        }
    }
    const auto references = References();
    for (int i = 1; i <= references->Count(); ++i) {
        // A reference contributes its link column if it is single, has a minimum other than 0 and
        // keeps its referential integrity in the database.
        const auto reference = references->Item(i);
        if (reference->MultipleElements() || reference->MinRequired() == 0 || reference->DisableDBReferentialIntegrity())
            continue;
        parts << QStringLiteral("NOT ") + reference->UniqueContainerRefOIDColName(p_blnCompleteName)
                + QStringLiteral(" IS NULL");
    }
    // With nothing required the text is empty, so a caller must test it before joining it to
    // another condition with AND.
    return parts.join(QStringLiteral(" AND "));
}

// The same criterion under a second spelling of the name; changes belong in
// GetValidElementsSearchCriteria.
QString clsTable::GetValidElementsSerachCriteria(bool p_blnOnlyReference, bool p_blnCompleteName) const
{
    return GetValidElementsSearchCriteria(p_blnOnlyReference, p_blnCompleteName);
}

// ------------------------------------------------------------------ access levels

namespace {

/// Whether the user's level reaches the required one; the refusal goes to
/// the caller's text and, when asked, to the program.
bool validateLevel(const clsTable &table, Kestrel_UserAccessLevel required, bool upperCase, bool raiseMessage,
                   QString *message)
{
    // Levels are ordered, and one equal to the required level is enough. On success the caller's
    // text is left as it was.
    if (table.UALevel() >= required) return true;
    QString text = modGlobal::GetErrorDescription(krxrInhibitedOperation, ollItalian);
    if (upperCase) text = text.toUpper();
    if (message) *message = text;
    if (raiseMessage) {
        // A table may have no database; the refusal is then still returned and written to the
        // caller's text, but not raised.
        if (const auto database = table.Database()) database->RaiseMessage(text);
    }
    return false;
}

} // namespace

// A refusal comes in capitals here and in ValidateUALevelForEdit, while the checks for adding and
// deleting keep the text as it is.
bool clsTable::ValidateUALevelForView(bool p_blnRaiseMessage, QString *p_strRetMessage) const
{
    return validateLevel(*this, UALevelForView(), true, p_blnRaiseMessage, p_strRetMessage);
}

bool clsTable::ValidateUALevelForEdit(bool p_blnRaiseMessage, QString *p_strRetMessage) const
{
    return validateLevel(*this, UALevelForEdit(), true, p_blnRaiseMessage, p_strRetMessage);
}

// p_strRetMessage may be null when the caller wants just the yes or no.
bool clsTable::ValidateUALevelForAdd(bool p_blnRaiseMessage, QString *p_strRetMessage) const
{
    return validateLevel(*this, UALevelForAdd(), false, p_blnRaiseMessage, p_strRetMessage);
}

bool clsTable::ValidateUALevelForDelete(bool p_blnRaiseMessage, QString *p_strRetMessage) const
{
    return validateLevel(*this, UALevelForDelete(), false, p_blnRaiseMessage, p_strRetMessage);
}
