#pragma once

// Private to kestrel_objects/table: the working texts of one composed
// query, shared by the composer (clsTable_compose.cpp) and the field list
// (clsTable_fieldList.cpp).

#include "table/table_p.h"

#include <QStringList>

#include <memory>

class clsDefColumn;
class clsTable;

namespace kestrel::query {

struct Composition {
    Composition(const clsTable &t, const QueryCommand &c) : table(t), command(c) {}

    const clsTable &table;
    QueryCommand command;
    /// The field list as the caller gave it, DISTINCT keyword included.
    QString callerFields;
    QString aliasPrefix;
    QString joinFrom;
    QString joinWhere;
    RowLimit limit;
    com::Variant originalCriteria;
    bool excludeSystemFields = false;
    bool excludeCountFields = false;

    /// Every field of the table, or only the explicit items.
    bool allFields = true;
    bool shortcut = false;
    /// The caller's items; `hasItems` False when the caller gave none.
    QStringList items;
    bool hasItems = false;
    /// CR, the items upper-cased joined by CR, CR.
    QString lookup;
    /// The upper-cased items of the lookup, one by one.
    QStringList lookupItems;
    /// The select items, each followed by ",".
    QString fields;
    /// The names of the table columns listed, each followed by ",".
    QString names;
    /// The pieces of `names` between its commas, so that whether a name is
    /// listed is asked of them rather than searched for in the text.
    QStringList listedNames;

    QStringList *itemList() { return hasItems ? &items : nullptr; }
    /// An explicit item names the text (upper-cased, between CRs in the lookup).
    bool named(const QString &text) const;
};

/// Splits the caller's field list into items (steps of the field list).
void parseFieldList(Composition &c, const QString &fields);
/// Decides whether the whole list is the table alias and ".*".
void decideShortcut(Composition &c);
/// The columns, reference fields and system columns of the table chain,
/// then the explicit items in front.
void composeFieldList(Composition &c);
/// The fields of the first unique index, after the others.
void appendFirstUniqueIndexFields(Composition &c);
/// composeFieldList and appendFirstUniqueIndexFields, or what they gave an
/// earlier composition from the same inputs (fieldListReuse.cpp).
void composeKeptFieldList(Composition &c);
/// The selection's original criteria as a composition reads them: a kept
/// field list whose composition read them holds for the same criteria only.
QString originalCriteriaOf(const com::Variant &criteria, Kestrel_QueryElements element);

} // namespace kestrel::query
