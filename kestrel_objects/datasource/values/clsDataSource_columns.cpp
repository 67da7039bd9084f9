// Column lookup: the definition behind a column name, a recordset position,
// a data path, a table-dot-column text or a query alias, and the questions
// forms and grids ask about a name (kind, position, base name, description).

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfDefCurrency.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_captions.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/lib/hearing.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QHash>

#include <cmath>
#include <memory>
#include <vector>

using DSI = clsDataSourceInternal;
using datasource::Access;

namespace {

Kestrel_LocaleLanguage languageOf(const clsDataSource &ds) { return ds.Database()->LocaleLanguage(); }

/// The 0-based recordset field of a position item.
ado::FieldPtr fieldAt(clsDataSource &ds, const com::Variant &item)
{
    // Positions count from 1 and recordset fields from 0, so 3 reads Item(2). A fractional number
    // goes to the nearest whole one first: 2.6 also ends at Item(2). The range is not checked here
    // but left to Item.
    const int position = int(std::lround(item.toDouble()));
    return ds.Recordset()->Fields()->Item(position - 1);
}

/// The name an item stands for: a text as it is, a position as its field's name.
QString nameOf(clsDataSource &ds, const com::Variant &item)
{
    return item.isString() ? item.toString() : fieldAt(ds, item)->Name();
}

/// A property of a field that is present and neither Null, Empty nor empty text.
bool usableProperty(const ado::FieldPtr &field, const QString &name, com::Variant &value)
{
    // The property is searched for with find, so a field without it gives false instead of going
    // further. Value is filled as soon as the property exists, so callers should read it only
    // after a true result.
    const auto property = field->Properties()->find(name);
    if (!property) return false;
    value = property->Value();
    return !value.isNullish() && !(value.isString() && value.toString().isEmpty());
}

/// The cache of definitions no declaration provides, made on first need.
datasource::Selection &localCache(const clsDataSource &ds)
{
    // The cast lets const lookups fill the cache: a data source that is logically unchanged still
    // gains local definitions.
    auto &d = Access::d(const_cast<clsDataSource &>(ds));
    d.selection.makeLocalColumns(d.binding.table());
    return d.selection;
}

/// A free-standing definition of the local cache (no progressive number,
/// its custom definition kept as text).
std::shared_ptr<clsDefColumn> defineLocal(const clsDataSource &ds, const QString &name, Kestrel_DataType type,
                                          int32_t size, const QString &definition, const QString &format,
                                          Kestrel_UserAccessLevel edit, Kestrel_UserAccessLevel view,
                                          Kestrel_UserAccessLevel add, bool required, const QString &info,
                                          const QString &selections)
{
    // This call is for its effect only: it makes the local columns, which must exist before
    // fieldsColumns() is handed to Define below.
    localCache(ds);
    auto column = std::make_shared<clsDefColumn>();
    clsDefColumnLibrary::Define(*column, Access::d(ds).selection.fieldsColumns(), name, type, size, definition, format,
                                edit, view, add, required, info, selections, {}, true, false);
    return column;
}

/// Step 3: a field the query returned under another name than its column's.
std::shared_ptr<clsDefColumn> aliasedColumn(clsDataSource &ds, const QString &name, const QString &baseName,
                                            QString &returnPath)
{
    // The base column is looked up before the cache is asked, so returnPath goes through
    // ColFieldEx on a cache hit too. No base column means no alias, and lookUp goes on with its
    // next step.
    const auto base = ds.Table()->ColFieldEx(baseName, returnPath, false);
    if (!base) return nullptr;
    auto &cache = localCache(ds);
    // The key holds both names, so field Total over column Amount is kept as TOTAL|AMOUNT. If
    // another query gives the same alias to a different column, that pair gets a definition of its
    // own instead of this one.
    const QString key = (name + QLatin1Char('|') + baseName).toUpper();
    if (auto found = cache.localColumn(key)) return found;
    // The copy keeps the base column's name, type, size, format, access levels and selections.
    // Only the caption, added below, comes from the alias.
    auto column = defineLocal(ds, base->Name(), base->dataType(), base->DataSize(), base->GetFieldConversionForQuery(true),
                              base->DataFormat(true), base->UALevelForEdit(), base->UALevelForView(),
                              base->UALevelForAdd(), base->Required(), base->Info(), base->ConstSelections());
    const auto db = ds.Database();
    if (base->dataType() == krxdCurrency)
        clsDefColumnLibrary::SetCurrencyConverted(*column, db->CurrencyConversion());
    // The caption is built from the name the query gave the field, so users see the alias rather
    // than the caption of the column beneath it.
    column->AddLanguage(db->LocaleLanguage(), modGlobal::ConvertNameToCaption(name, false, db->LocaleLanguage()), {});
    cache.keepLocalColumn(Access::d(ds).binding.table(), key, column);
    return column;
}

/// The display format an undeclared floating field gets from its name.
QString formatFromName(const clsDataSource &ds, const QString &name)
{
    const auto has = [&name](const char *word) { return name.contains(QLatin1String(word), Qt::CaseInsensitive); };
    // The order of the tests decides when a name holds several words: TotalCost contains both
    // Total and Cost, and gets the currency format because this test comes first. In the same way
    // PercentTotal stops at the next test and gets four decimals at most.
    if (has("Importo") || has("Amount") || has("Cost")) {
        const auto currency = ds.Database()->CurrencyDefault();
        return currency ? currency->OnGetFormat() : QStringLiteral("Currency");
    }
    if (has("Quantit") || has("Giacenza") || has("Stock") || has("Total")) return QStringLiteral("#0.0###");
    if (has("Percent")) return QStringLiteral("#0.0##");
    return {};
}

/// Step 6: a definition made from the recordset field itself.
std::shared_ptr<clsDefColumn> fieldColumn(clsDataSource &ds, const QString &name, const ado::FieldPtr &field)
{
    auto column = defineLocal(ds, name, modGlobal::GetDataTypeFromADOType(field->Type()), field->DefinedSize(), {}, {},
                              krulUserSystem, krulUserMissingParam, krulUserMissingParam, true, {}, {});
    // Only text fields keep the size the recordset reports; for other types it is reset to 0.
    if (!column->StringFieldType()) clsDefColumnLibrary::SetDataSize(*column, 0);
    const Kestrel_DataType type = column->dataType();
    // A format is guessed from the name only when the definition has none and the type is single,
    // double or currency. An integer field named Total therefore stays without one.
    if (column->DataFormat(false).isEmpty() && column->NumericFieldType()
        && (type == krxdSingle || type == krxdDouble || type == krxdCurrency)) {
        const QString format = formatFromName(ds, name);
        if (!format.isEmpty()) column->setCustomDataFormat(format);
    }
    // Kept under the upper-case name alone, without a bar, which is the key lookUp asks for before
    // it turns to the recordset field. The next request for this name, in any casing, gets this
    // same definition.
    localCache(ds).keepLocalColumn(Access::d(ds).binding.table(), name.toUpper(), column);
    return column;
}

// Tries the sources from the most to the least authoritative: the table's own declarations, the
// base column of an aliased field, a table named before a dot, the local cache, and last the
// recordset field. The name is an output so that the caller can put it in an error message even
// when the lookup throws halfway.
std::shared_ptr<clsDefColumn> lookUp(clsDataSource &ds, const com::Variant &item, QString &returnPath,
                                     bool noRecordset, QString &name)
{
    auto &d = Access::d(ds);
    const bool text = item.isString();
    // Checked before nameOf, because turning a position into a name already reads the recordset.
    if (!text && noRecordset)
        modGlobal::RaiseLibraryError(&ds, krxrInvalidArgument,
                                     QStringLiteral("ColField: Invalid numeric field id (") + item.toString()
                                         + QStringLiteral(") for definition identification with Recordset access "
                                                          "parameter disabled"));
    name = nameOf(ds, item);
    if (auto column = d.binding.table()->ColFieldEx(name, returnPath, false)) return column;
    if (!noRecordset) {
        // ColNameBase gives an empty text when the field belongs to another table, and the name
        // itself when nothing was renamed. In both cases there is no alias to resolve here.
        const QString base = ds.ColNameBase(item);
        if (!base.isEmpty() && base != name)
            if (auto column = aliasedColumn(ds, name, base, returnPath)) return column;
    }
    if (text && name.contains(QLatin1Char('.'))) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        const QString tableName = name.left(dot);
        // From here on name is only the part after the first dot, even if the table is not found:
        // Orders.Code goes on as Code. The local cache is then searched and filled under that
        // short name, while the recordset is still asked for the full original text.
        name = modGlobal::RemoveNameDelimiters(name.mid(dot + 1));
        if (std::shared_ptr<clsTable> other; d.binding.table()->Tables()->ExistEx(tableName, &other) && other)
            if (auto column = other->ColFieldEx(name, returnPath, false)) return column;
    }
    if (auto column = d.selection.localColumn(name.toUpper())) return column;
    if (noRecordset)
        modGlobal::RaiseLibraryError(&ds, krxrInvalidArgument,
                                     QStringLiteral("ColField: Invalid string field (") + name
                                         + QStringLiteral(") for definition identification with Recordset access "
                                                          "parameter disabled"));
    const auto field = text ? ds.Recordset()->Fields()->Item(item.toString()) : fieldAt(ds, item);
    return fieldColumn(ds, name, field);
}

} // namespace

std::shared_ptr<clsDefColumn> DSI::GetColFieldInternal(DS &ds, const com::Variant &item, QString &returnPath,
                                                       bool noRecordset)
{
    // Declared outside the try so that the handler can still read how far lookUp got in working
    // out the name. It is empty if the failure came while the name itself was being read.
    QString name;
    try {
        return lookUp(ds, item, returnPath, noRecordset, name);
    } catch (const com::ComError &e) {
        // The error is raised again with table and column as its source, for example Orders.Code,
        // while the description and number of the first error are passed on.
        modGlobal::RaiseLibraryError(ds.d->binding.table()->ObjectName() + QLatin1Char('.') + name, krxrInvalidArgument,
                                     e.description(), e.number());
    }
    return nullptr;
}

std::shared_ptr<clsDefColumn> datasource::DataSourceValues::ColField(const com::Variant &item) const
{
    QString path;
    return DSI::GetColFieldInternal(const_cast<clsDataSource &>(self()), item, path, false);
}

std::shared_ptr<clsDefColumn> datasource::DataSourceValues::ColFieldEx(const com::Variant &item, QString &returnPath) const
{
    return DSI::GetColFieldInternal(const_cast<clsDataSource &>(self()), item, returnPath, false);
}

QString datasource::DataSourceValues::ColName(const com::Variant &item) const
{
    return nameOf(const_cast<clsDataSource &>(self()), item);
}

QString datasource::DataSourceValues::ColNameBase(const com::Variant &item) const
{
    auto &self = const_cast<clsDataSource &>(this->self());
    ado::FieldPtr field;
    if (item.isString()) {
        field = self.Recordset()->Fields()->find(item.toString());
        // A text that is not a field of the recordset is returned unchanged, which lookUp takes as
        // no alias.
        if (!field) return item.toString();
    } else {
        field = fieldAt(self, item);
    }
    // A field with neither updatable flag, such as a computed expression, has no column to be
    // traced to and keeps its own name.
    if (!(field->Attributes() & (ado::adFldUpdatable | ado::adFldUnknownUpdatable))) return field->Name();
    com::Variant base;
    if (!usableProperty(field, QStringLiteral("BASECOLUMNNAME"), base)) return field->Name();
    if (base.isNumericType()) return item.toString();
    if (com::Variant table; usableProperty(field, QStringLiteral("BASETABLENAME"), table)) {
        const QString other = table.toString();
        // The reported table may match either the name or the object name of the bound table, in
        // any casing. If it matches neither, as with a joined table, the result is empty, so that
        // a column of the same name in this table is not taken by mistake. Without a reported
        // table the base name is accepted as it is.
        if (other.compare(d->binding.table()->Name(), Qt::CaseInsensitive) != 0
            && other.compare(d->binding.table()->ObjectName(), Qt::CaseInsensitive) != 0)
            return {};
    }
    return base.toString();
}

// The result counts from 1, so it can be passed back as a position item; 0 means not found. With
// duplicate names the first field wins.
int16_t datasource::DataSourceValues::ColIndex(const QString &item) const
{
    const auto fields = const_cast<clsDataSource &>(self()).Recordset()->Fields();
    for (int i = 0; i < fields->Count(); ++i)
        if (fields->Item(i)->Name().compare(item, Qt::CaseInsensitive) == 0) return int16_t(i + 1);
    return 0;
}

// Gives 0 when the query does not return the table's OID column.
int16_t datasource::DataSourceValues::ColIndexOID() const { return ColIndex(d->binding.table()->OIDColumnName()); }

int16_t datasource::DataSourceValues::ColCount() const
{
    return int16_t(const_cast<clsDataSource &>(self()).Recordset()->Fields()->Count());
}

QString datasource::DataSourceValues::ColDescription(const com::Variant &item, bool shortForm) const
{
    const QString name = ColName(item);
    // The searches return the table of the chain that owns the name, and the presentation name is
    // read from that owner, since it need not be the bound table. Columns come before references;
    // a name known to neither gets a caption made from its own text.
    const auto table = d->binding.table();
    if (const auto owner = table->SearchColInTableChain(name, false))
        return owner->Columns()->Item(name)->PresentationName(shortForm);
    if (const auto owner = table->SearchRefInTableChain(name))
        return owner->References()->Item(name)->PresentationName(shortForm);
    return modGlobal::ConvertNameToCaption(name, shortForm, languageOf(self()));
}

bool datasource::DataSourceValues::IsColumnName(const QString &name) const { return d->binding.table()->IsColumnName(name); }
bool datasource::DataSourceValues::IsReferenceName(const QString &name) const { return d->binding.table()->IsReferenceName(name); }

bool datasource::DataSourceValues::IsColTypeField(const com::Variant &item) const
{
    return d->binding.table()->SearchColInTableChain(ColName(item), false) != nullptr;
}

bool datasource::DataSourceValues::IsColTypeReference(const com::Variant &item) const
{
    const QString name = ColName(item);
    // True for the name of a reference and also for a query field from which the table can derive
    // one.
    return d->binding.table()->SearchRefInTableChain(name) || !d->binding.table()->SearchRefNameFromQueryField(name).isEmpty();
}

bool datasource::DataSourceValues::ColReferenceExist(const com::Variant &item) const { return IsColTypeReference(item); }

bool datasource::DataSourceValues::IsColTypeReferenceOID(const com::Variant &item) const
{
    return !d->binding.table()->SearchRefNameFromOIDField(ColName(item)).isEmpty();
}

QString datasource::DataSourceValues::ColConstMatchValue(const com::Variant &item) const
{
    return ColField(item)->GetMatchedConstSelectionDescription(ColValue(item));
}

void datasource::DataSourceValues::setColConstMatchValue(const com::Variant &item, const QString &description)
{
    // The reverse of ColConstMatchValue: the description is turned back into its constant through
    // the same column definition, and that constant is what gets stored.
    setColValue(item, ColField(item)->GetMatchedConstSelectionValue(description));
}

std::shared_ptr<clsTable> DSI::FindReferenceTable(const DS &ds, QString &name, bool fail)
{
    const auto &table = ds.d->binding.table();
    if (auto owner = table->SearchRefInTableChain(name)) return owner;
    // Both candidates are worked out from the original text before name is overwritten, the OID
    // field being tried first. On a match name is changed to the reference's own name, so the
    // caller can use it to pick the reference from the returned table.
    for (const QString &reference : {table->SearchRefNameFromOIDField(name), table->SearchRefNameFromQueryField(name)}) {
        if (reference.isEmpty()) continue;
        name = reference;
        return table->SearchRefInTableChain(name);
    }
    if (fail)
        modGlobal::RaiseLibraryError(table->ObjectName(), krxrInvalidArgument,
                                     QStringLiteral("Reference [") + name
                                         + QStringLiteral("] non trovata nella tabella o nelle Parent"));
    return nullptr;
}

namespace {

/// The columns names found in one table, while the declarations stay as they
/// were (their generation): a name finds the same column in every data
/// source of the table, and each heard write asks for its column's.
struct FoundColumns {
    const clsTable *table = nullptr;
    // The address alone does not identify a table, since a new one may be created where an old one
    // was freed. An expired owner shows that the entry belongs to the old table.
    std::weak_ptr<const clsTable> owner;
    uint64_t generation = 0;
    QHash<QString, std::shared_ptr<clsDefColumn>> names;
};

FoundColumns &foundIn(const clsTable &table)
{
    // One list for the whole process, so data sources bound to the same table share what was
    // found.
    static std::vector<FoundColumns> kept;
    for (auto &found : kept) {
        if (found.table == &table && !found.owner.expired()) return found;
    }
    // A table gone leaves its place to the next one.
    for (auto &found : kept) {
        if (found.owner.expired()) {
            // The whole entry is replaced, so the names found for the former table go with it.
            // Reusing places keeps the list from growing with every table opened and closed.
            found = FoundColumns{&table, table.weak_from_this()};
            return found;
        }
    }
    return kept.emplace_back(FoundColumns{&table, table.weak_from_this()});
}

} // namespace

std::shared_ptr<clsDefColumn> DSI::FindColField(const DS &ds, const QString &name)
{
    const auto &table = ds.d->binding.table();
    const auto resolve = [&] { return table->ColField(datasource::columnOf(ds, name), false); };
    // A table not held by a shared pointer has nothing that would show when it is gone, so its
    // columns are looked up each time and not kept.
    if (table->weak_from_this().expired()) return resolve();
    auto &found = foundIn(*table);
    const uint64_t generation = kestrel::definitionsGeneration();
    // Everything is dropped when a definition changes, as any kept column could be out of date.
    // The size limit stops unbounded growth from many different names; the check comes before the
    // insert, so a table may hold up to 1025 names.
    if (found.generation != generation || found.names.size() > 1024) {
        found.names.clear();
        found.generation = generation;
    }
    auto known = found.names.constFind(name);
    // A null result is kept too, so an unknown name is not searched for again until the generation
    // changes. Names are compared with their casing here: Code and CODE take two entries.
    if (known == found.names.constEnd()) known = found.names.insert(name, resolve());
    return *known;
}


void DSI::ClearColumnsChanged(DS &ds)
{
    ds.d->columns.forgetChanges();
}
