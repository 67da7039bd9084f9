// The field list of a composed query: the caller's items split, the
// shortcut to "alias.*", the columns of the table and of the parents asked
// for, the code, description and count fields of the references, the
// system columns, the caller's items in front, and the fields of the first
// unique index.

#include "table/clsTable.h"

#include "database/clsDatabase.h"
#include "definitions/clsDefColumn.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefRelations.h"
#include "table/clsTableInternal_p.h"
#include "util/lib/queryText.h"
#include "table/tableCompose_p.h"
#include "util/modGlobal_sql.h"
#include "util/lib/sqlDialect.h"

namespace kestrel::query {

namespace {

// Surrounds and separates the entries of Composition::lookup: the items Code and Name become CR
// CODE CR NAME CR. parseFieldList strips every CR from the caller's list first, so an item cannot
// contain the separator.
const QChar kCR(QLatin1Char('\r'));

/// An explicit item equals the text (trimmed, any case).
bool itemEquals(const Composition &c, const QString &text)
{
    // The blanks are trimmed from the item but not from the text, and the whole item must match:
    // "Code AS X" does not equal "Code".
    for (const QString &item : c.items) {
        if (item.trimmed().compare(text, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

/// ASCII but the CR that separates the lookup's items.
bool plainAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || c == kCR) return false;
    }
    return true;
}

/// The item equals the ASCII text upper-cased.
bool equalsUpperAscii(QStringView item, QStringView text)
{
    if (item.size() != text.size()) return false;
    // Only the text is folded here, so the item must already be upper case, as the entries of
    // lookupItems are. The size test above holds because folding ASCII keeps the length; other
    // scripts can grow, as "ß" becomes "SS".
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        if (item[i].unicode() != c) return false;
    }
    return true;
}

/// The column's table belongs to this table's chain.
bool inChain(const Composition &c, const clsDefColumn &column)
{
    // The same object answers at once; otherwise the owner is looked up by object name among the
    // parents.
    const auto owner = column.Columns()->Table();
    return owner.get() == &c.table || c.table.HaveParent(owner->ObjectName());
}

/// Lists an entry (a name, or a converted field's text) in `names`.
void noteListed(Composition &c, const QString &entry)
{
    // `names` and `listedNames` must change together, since listed() searches one or the other. An
    // entry with commas, such as "F(a,b) AS c", is stored as the pieces "F(a" and "b) AS c", which
    // is also how it reads between the commas of `names`.
    c.names += entry + QLatin1Char(',');
    if (entry.contains(QLatin1Char(','))) c.listedNames += entry.split(QLatin1Char(','));
    else c.listedNames += entry;
}

/// The name stands between two commas of ",names": one of the listed pieces,
/// without regard to case.
bool listed(const Composition &c, const QString &name)
{
    // An empty name, or one holding a comma, can match across the border of two entries, so it is
    // searched in the joined text and not piece by piece.
    if (name.isEmpty() || name.contains(QLatin1Char(',')))
        return (QLatin1Char(',') + c.names).contains(QLatin1Char(',') + name + QLatin1Char(','), Qt::CaseInsensitive);
    for (const QString &piece : c.listedNames) {
        if (piece.size() == name.size() && piece.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// Adds a column under its own name unless the caller's items or an earlier step already brought
// it. The system columns and the links of references come through here, so one column reached by
// two ways is selected once.
void addColumnToSelection(Composition &c, const std::shared_ptr<clsDefColumn> &column)
{
    // Callers pass the result of their lookup without a test, so a null column ends here, and so
    // does a column of a table outside the chain.
    if (!column || !inChain(c, *column)) return;
    if (column->CustomField()) {
        // A custom field has no column of its own to select, so each of its segments is added
        // instead. The segments are looked up from the composed table, not from the column's own,
        // and go through the same tests one by one.
        const QStringList segments = column->CustomSegmNames().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &segment : segments) addColumnToSelection(c, c.table.ColField(segment.trimmed(), false));
        return;
    }
    const QString name = column->Name();
    if (itemEquals(c, name) || itemEquals(c, column->CompleteName(false))) return;
    if (listed(c, name)) return;
    const Kestrel_DatabaseType dbType = c.command.dbType;
    // Every addition ends with a comma; composeFieldList removes the last one.
    c.fields += column->CompleteAliasNameEx(c.aliasPrefix, false, dbType) + modGlobal::GetAliasKeyword(dbType)
        + kestrel::query::delimitedName(name, dbType) + QLatin1Char(',');
    noteListed(c, name);
}

// Decides whether "*" brings a column. The first test that applies settles it, so the order of the
// lines is part of the rule.
bool includedColumn(const Composition &c, const clsDefColumn &column)
{
    const QueryCommand &q = c.command;
    const auto segmentedRule = [&] {
        return q.completeInfo == oqoComplete && !q.excludeSegmentedFields
            && (column.CanUserView() || !q.excludeInvisibleFields);
    };
    // Path columns depend on this one switch, ahead of the completeness test: they are selected
    // even in a simple query unless external path fields are excluded.
    if (column.CustomQuerySelectionField() || column.CustomDataPathField()) return !q.excludeExternalPathFields;
    // Past this line a column with CustomField set belongs to a query that is not simple, and the
    // custom field tests below rely on that.
    if (column.CustomField() && q.completeInfo == oqoSimple) return false;
    if (column.CustomField() && clsDefColumnLibrary::CustomHasNonTextSegments(column)) return segmentedRule();
    if (column.CustomField() && column.CustomSegmNames().isEmpty()) return true;
    if (column.SystemFieldCustom()) return false;
    if (column.CustomCalculateField()) return true;
    if (column.CustomField()) return segmentedRule();
    // Plain system columns are left out here because composeFieldList and addReferences add them
    // by themselves, under the control of excludeSystemFields.
    return !column.SystemField();
}

/// The caller names the column among the explicit items.
bool namedByItems(const Composition &c, const clsDefColumn &column)
{
    if (c.lookup.isEmpty()) return false;
    const QString name = column.Name().toUpper();
    // The alias counts as a name too: the item "Price*2 AS Total" is stored as "PRICE*2 AS TOTAL"
    // followed by a CR, so the column Total is found. The CR keeps Total from matching an alias
    // such as Totals.
    if (c.named(name) || c.lookup.contains(QStringLiteral(" AS ") + name + kCR)) return true;
    if (c.named(column.CompleteName(false)) || c.named(column.CompleteObjectName())
        || c.named(column.CompleteAliasName({}, true)))
        return true;
    // A custom field can also be asked for by the text of its definition, raw or as prepared for
    // the query; both are compared with whole items.
    if (column.CustomField()
        && (c.named(column.Definition())
            || c.named(column.DefinitionForQuery(false, c.aliasPrefix, true, c.command.dbType))))
        return true;
    return false;
}

// Adds a column brought by "*" without looking for duplicates: the caller has already dropped the
// columns named by the items. The name is noted so that later calls of addColumnToSelection skip
// it.
void placeColumn(Composition &c, const std::shared_ptr<clsDefColumn> &column)
{
    const QueryCommand &q = c.command;
    const Kestrel_DatabaseType dbType = q.dbType;
    if (column->CustomField()) {
        // A field that takes part in the grouping is written without nested queries. The test is a
        // substring search, so a group by on CodeType also counts for a column Code.
        const bool disableNested = q.disableNestedQuery || q.groupBy.contains(column->Name(), Qt::CaseInsensitive);
        // The translation can add tables and conditions to joinFrom and joinWhere, so those texts
        // are complete only after the whole field list has been composed.
        const QString expression = clsTableLibrary::TranslateQueryExpression(
            c.table, column->DefinitionForQuery(false, {}, true, dbType), c.joinFrom, c.joinWhere, true,
            q.joinChildTableSupport, c.aliasPrefix, disableNested, dbType, q.userSchema, c.itemList(), oqeSelFields,
            {}, c.originalCriteria, q.nestingLevel);
        c.fields += QLatin1Char('(') + expression + QLatin1Char(')') + modGlobal::GetAliasKeyword(dbType)
            + kestrel::query::delimitedName(column->Name(), dbType) + QLatin1Char(',');
    } else {
        c.fields += column->CompleteAliasNameEx(c.aliasPrefix, false, dbType) + QLatin1Char(',');
    }
    noteListed(c, column->Name());
    if (q.includeCurrencyConversionFields) {
        // The converted field is a second entry after the column itself. Its text can contain
        // commas, which noteListed splits.
        const QString converted = column->GetFieldConversionForQueryEx(false, dbType);
        if (!converted.isEmpty()) {
            c.fields += converted + QLatin1Char(',');
            noteListed(c, converted);
        }
    }
}

/// A code, description or count field of a reference, through the
/// reference field builder, appended to the field list.
void addReferenceField(Composition &c, const std::shared_ptr<clsDefReference> &reference, const QString &column,
                       const QString &containerColumn)
{
    const QueryCommand &q = c.command;
    int16_t nested = 0;
    FieldRequest request;
    request.joinFrom = &c.joinFrom;
    request.joinWhere = &c.joinWhere;
    // `column` is the field read in the referenced table, while `containerColumn` is the name it
    // gets in the result.
    request.rename = containerColumn;
    request.fieldList = c.itemList();
    request.joinChildTableSupport = q.joinChildTableSupport;
    request.tablePrefix = c.aliasPrefix;
    request.disableNestedQuery = q.disableNestedQuery || q.groupBy.contains(column, Qt::CaseInsensitive);
    request.dbType = q.dbType;
    request.userSchema = q.userSchema;
    request.originalCriteria = c.originalCriteria;
    request.element = oqeSelFields;
    request.subQueryLevel = q.nestingLevel;
    request.nestedReferences = &nested;
    // With a field list given, the builder's returned result is not used here; the data path
    // branch of buildField does the reverse, passing no list and using the result.
    clsTableInternal::BuildReferenceQueryField(c.table, reference, column, request, &c.fields);
}

// Runs once for each table visited by composeFieldList. A multiple reference can give a count
// field; a single one gives description and code, or its link column when it has neither, and then
// the system column of the relation.
void addReferences(Composition &c, const clsTable &table)
{
    const QueryCommand &q = c.command;
    // When the caller's list has no leading "*", the descriptive fields are left out, and the loop
    // adds nothing but the relation columns.
    const bool informative = q.completeInfo != oqoSimple && c.allFields;
    const auto references = table.References();
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (reference->MultipleElements()) {
            if (reference->SystemReference() || !informative || c.excludeCountFields) continue;
            const QString count = reference->CountColumn()->Name();
            if (!itemEquals(c, count)) addReferenceField(c, reference, count, count);
            continue;
        }
        const auto link = reference->UniqueContainerRefOIDColumn();
        // Skips the whole reference, its relation column included.
        if (link && link->CustomField() && q.excludeExternalPathFields) continue;
        if (!reference->SystemReference() && informative) {
            const QString description = reference->DescriptionColumnName();
            const QString code = reference->CodeColumnName();
            if (!description.isEmpty()) {
                const QString name = reference->ContainerDescriptionColumnName();
                bool named = itemEquals(c, name);
                for (const QString &item : c.items) {
                    // An item that gives its result this same name, as in "X AS CustomerName",
                    // replaces the field of the reference; adding both would return two columns of
                    // one name.
                    if (item.contains(modGlobal::GetAliasKeyword(q.dbType) + name, Qt::CaseInsensitive)) named = true;
                }
                if (!named) addReferenceField(c, reference, description, name);
            }
            if (!code.isEmpty()) {
                const QString name = reference->ContainerCodeColumnName();
                bool named = itemEquals(c, name);
                for (const QString &item : c.items) {
                    if (item.contains(modGlobal::GetAliasKeyword(q.dbType) + name, Qt::CaseInsensitive)) named = true;
                }
                if (!named) addReferenceField(c, reference, code, name);
            }
            // With neither text to show, the link column stands for the reference. It may be the
            // same as the relation column below, which listed() then keeps from being added twice.
            if (description.isEmpty() && code.isEmpty()) addColumnToSelection(c, link);
        }
        if (!c.excludeSystemFields) {
            if (const auto relation = reference->UniqueContainerRefRelation()) addColumnToSelection(c, relation->Column());
        }
    }
}

} // namespace

// Compares the text with whole items, without regard to case. It reads what parseFieldList stored,
// so that must run first; without items the answer is false.
bool Composition::named(const QString &text) const
{
    if (lookup.isEmpty()) return false;
    // Asked for several names of every column: an ASCII name (nearly every
    // one) is upper-cased as it is compared, without a copy.
    if (plainAscii(text)) {
        for (const QString &item : lookupItems) {
            if (equalsUpperAscii(item, text)) return true;
        }
        return false;
    }
    const QString upper = text.toUpper();
    // A text of one line stands between two CRs of the lookup only as one of
    // its items; a text of several lines could stand across items.
    if (upper.contains(kCR)) return lookup.contains(kCR + upper + kCR);
    return lookupItems.contains(upper);
}

// Splits the caller's list and records whether all columns are wanted. An empty list or "*" means
// all columns and no items, "*,Code" all columns plus Code, and "Code" that item without the
// others.
void parseFieldList(Composition &c, const QString &fields)
{
    QString list = fields;
    c.allFields = true;
    if (list.isEmpty()) return;
    if (list == QLatin1String("*") || list.startsWith(QLatin1String("*,"))) {
        // Drops the star and its comma; for a lone "*" nothing is left and hasItems stays false.
        list = list.mid(2);
        while (list.startsWith(QLatin1Char(' '))) list.remove(0, 1);
    } else {
        c.allFields = false;
    }
    list.remove(QLatin1String("\r\n"));
    list.remove(kCR);
    if (list.isEmpty()) return;

    // Commas inside quotes or parentheses do not split.
    QStringList items;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar ch = list.at(i);
        if (ch == QLatin1Char('\'')) {
            const qsizetype closing = list.indexOf(QLatin1Char('\''), i + 1);
            // A quote left open ends the scan, and all the text from the last split becomes one
            // item. A doubled quote, as in 'it''s', reads as two strings side by side and needs no
            // case of its own.
            if (closing < 0) break;
            i = closing;
        } else if (ch == QLatin1Char('(')) {
            ++depth;
        } else if (ch == QLatin1Char(')')) {
            --depth;
        } else if (ch == QLatin1Char(',') && depth == 0) {
            items << list.mid(start, i - start);
            start = i + 1;
        }
    }
    // A list ending with a comma gives an empty last item: "A," becomes "A" and "". Joining the
    // items again restores the comma, which composeFieldList looks for.
    items << list.mid(start);
    for (QString &item : items) {
        if (item.startsWith(QLatin1Char('[')) && item.endsWith(QLatin1Char(']'))) {
            item = item.mid(1, item.size() - 2);
        } else if (item.endsWith(QLatin1Char(']')) && item.contains(QLatin1String(".["))) {
            // "Customer.[Code]" becomes "Customer.Code", the form in which columns are compared.
            item.replace(item.indexOf(QLatin1String(".[")), 2, QStringLiteral("."));
            item.chop(1);
        }
    }
    c.items = items;
    c.hasItems = true;
    c.lookup = kCR + items.join(kCR).toUpper() + kCR;
    // Taken from the upper-cased lookup without its outer CRs, so both forms hold the same items
    // in the same case, as named() requires.
    c.lookupItems = c.lookup.mid(1, c.lookup.size() - 2).split(kCR);
}

// The star brings exactly the stored columns of one table, so any option that adds, drops or
// renames fields rules it out. It reads hasItems, so the field list must be parsed before.
void decideShortcut(Composition &c)
{
    const QueryCommand &q = c.command;
    const auto columns = c.table.Columns();
    c.shortcut = (c.callerFields.isEmpty() || c.callerFields == QLatin1String("*"))
        && sqlDialect(q.dbType).selectAllShortcut && !c.hasItems && q.completeInfo == oqoSimple
        && !columns->DisableDBColumnsIntegrity() && c.table.Name() == c.table.ObjectName() && !c.excludeSystemFields
        && c.excludeCountFields && !q.includeCurrencyConversionFields && !columns->HaveCustomCols();
}

void composeFieldList(Composition &c)
{
    const QueryCommand &q = c.command;
    // The table must be owned by a shared_ptr, or shared_from_this throws.
    auto current = std::const_pointer_cast<clsTable>(c.table.shared_from_this());
    for (int counter = 1;; ++counter) {
        if (c.allFields) {
            for (const auto &column : clsDefColumnsLibrary::GetCollection(*current->Columns()).items()) {
                if (!includedColumn(c, *column) || namedByItems(c, *column)) continue;
                placeColumn(c, column);
            }
        }
        // Called even when the columns are not all wanted, because it also adds the system columns
        // of the relations.
        addReferences(c, *current);
        const auto parent = current->ParentTable();
        // The count includes the table itself: 0 and 1 both stop after it, 2 adds one parent, and
        // a negative value walks the whole chain. Leaving before the join keeps out a parent whose
        // fields are not selected.
        if ((q.includeParents >= 0 && counter >= q.includeParents) || !parent) break;
        clsTableInternal::AddParentJoins(*current, *parent, c.joinFrom, c.joinWhere, c.aliasPrefix,
                                         q.joinChildTableSupport, q.dbType, q.userSchema);
        // Must come before `current` moves on, since the link to the parent belongs to the child.
        if (!c.excludeSystemFields) addColumnToSelection(c, current->ParentOIDColumn());
        current = parent;
    }

    if (!c.excludeSystemFields) {
        const auto columns = c.table.Columns();
        addColumnToSelection(c, columns->OIDColumn());
        // The signature column exists only in databases above version 1.5.
        if (!columns->DisableSignatureColumn()) addColumnToSelection(c, columns->SignatureColumn());
    }

    if (c.fields.endsWith(QLatin1Char(','))) c.fields.chop(1);
    if (c.hasItems && !c.items.isEmpty()) {
        // All the items are translated as one expression and end up in front of the columns. The
        // trailing comma of the columns had to go first, so that the two parts join with a single
        // one.
        const QString translated = clsTableLibrary::TranslateQueryExpression(
            c.table, c.items.join(QLatin1Char(',')), c.joinFrom, c.joinWhere, false, q.joinChildTableSupport,
            c.aliasPrefix, q.disableNestedQuery, q.dbType, q.userSchema, c.itemList(), oqeSelFields, q.groupBy,
            c.originalCriteria, q.nestingLevel);
        // A caller's list that ends with "," (allowed) brings its own separator.
        if (c.fields.isEmpty()) c.fields = translated;
        else if (translated.endsWith(QLatin1Char(','))) c.fields = translated + c.fields;
        else c.fields = translated + QLatin1Char(',') + c.fields;
    }
}

// Adds the fields of the index that the selection lacks. It compares with c.fields and appends
// after a comma, so the list must be composed before this call.
void appendFirstUniqueIndexFields(Composition &c)
{
    const QueryCommand &q = c.command;
    if (c.excludeSystemFields || !q.includeFirstUniqueIndexRelateFields) return;
    const auto index = c.table.Indexes()->GetFirstUniqueIndex();
    if (!index) return;
    QStringList kept;
    // This text hides the function of the same name within the method. The outer commas let the
    // first and last fields match like the others: T.CODE is found in ",T.CODE,T.NAME,".
    const QString listed = QLatin1Char(',') + c.fields.toUpper() + QLatin1Char(',');
    for (const QString &name : index->GetFieldsExtendRelateEx({}, q.dbType).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        std::shared_ptr<clsDefColumn> column;
        if (c.table.ColExistEx(name, column)) {
            if (c.shortcut) {
                // "alias.*" already brings the table's own columns, so only those that live in
                // another table are kept.
                if (column->Columns()->Table()->ObjectName() == c.table.ObjectName()) continue;
            } else if (listed.contains(QLatin1Char(',') + column->CompleteAliasNameEx(c.aliasPrefix, false, q.dbType).toUpper()
                                       + QLatin1Char(','))) {
                continue;
            }
        }
        // A name that is no column of the table is kept as well and left to the translator as a
        // path.
        kept << name;
    }
    if (kept.isEmpty()) return;
    const QString translated = clsTableLibrary::TranslateQueryExpression(
        c.table, kept.join(QLatin1Char(',')), c.joinFrom, c.joinWhere, false, q.joinChildTableSupport, c.aliasPrefix,
        q.disableNestedQuery, q.dbType, q.userSchema, c.itemList(), oqeSelFields, q.groupBy, c.originalCriteria,
        q.nestingLevel);
    c.fields += QLatin1Char(',') + translated;
}

} // namespace kestrel::query
