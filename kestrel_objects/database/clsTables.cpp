/*
 * Keeps the tables of one database in order, finds them by position, object name, table name,
 * alias or data path, and builds new ones from program definitions, from run-time names or from an
 * existing archive. The tables sit in an ordered vector and in a hash keyed by object name, and
 * AddTable and remove change the two together. Program definitions and user tables both end in
 * AddTable, whereas loading hands the collection and the wanted place to the table's own load
 * routine. A user table takes two calls, CreateUserTable and then AddUserTable, and is filled in
 * between. A lookup that finds nothing raises from Item but answers false from Exist.
 */
#include "database/clsTablesInternal_p.h"

#include "connection/clsConnection.h"
#include "connection/modGlobal_catalog.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "database/clsDatabaseInternal_p.h"
#include "database/database_p.h"
#include "database/itfNotifyEvent.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"
#include "table/table_p.h"
#include "util/modGlobal_captions.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "util/CaseFoldedKey.h"
#include "util/lib/hearing.h"

#include <QHash>

#include <cstdio>

// The vector and the hash must hold the same tables: indexOf goes from a name through the hash to
// a position in the vector, and ItemEx trusts a hash hit without looking at the vector.
class clsTables::Impl {
public:
    // Held weakly, so the collection does not keep its database alive. Database() gives null once
    // it is gone, and callers here test for that.
    std::weak_ptr<clsDatabase> database;
    // The order callers see. Positions are 1-based outside and 0-based in here.
    std::vector<std::shared_ptr<clsTable>> tables;
    // Object names, compared without regard to case, to their tables.
    QHash<kestrel::CaseFoldedKey, std::shared_ptr<clsTable>> byName;
    QString textFillerChar;
    com::Variant textFieldsValue;
    com::Variant numericFieldsValue;
    bool missingStructTableInfo = false;
    bool improveReferencesIndexing = false;
};

namespace {

kestrel::CaseFoldedKey keyOf(const QString &objectName) { return {objectName}; }

/// The table's forced alias ("TBL_" and its number) ends the text. Asked
/// of every table on each lookup, so the alias is not built as a string.
bool aliasEnds(const clsTable &table, QStringView text)
{
    // Exactly large enough for the longest alias: "TBL_-2147483648" is 15 characters plus the
    // terminating zero.
    char alias[16];
    const int length = std::snprintf(alias, sizeof alias, "TBL_%d", int(table.ProgressiveID()));
    // The prefix takes part in the comparison, so number 12 matches "TBL_12" and "X.tbl_12" but
    // not "TBL_112".
    return text.endsWith(QLatin1StringView(alias, length), Qt::CaseInsensitive);
}

/// Some table's forced alias might end the text: it ends in "TBL_", an
/// optional minus and digits. Any other text can only be an object name.
bool mayEndInAlias(QStringView text)
{
    // Walks back from the end. For "TBL_-7" it passes the 7, then the minus, and finds "TBL_" in
    // the four characters before them.
    qsizetype i = text.size();
    while (i > 0 && text[i - 1] >= u'0' && text[i - 1] <= u'9') --i;
    // No digit at the end, as in "ORDERS" or a bare "TBL_", rules out an alias.
    if (i == text.size()) return false;
    if (i > 0 && text[i - 1] == u'-') --i;
    // The length test has to come first, as sliced must not be given a negative start.
    return i >= 4 && text.sliced(i - 4, 4).compare(QLatin1StringView("TBL_"), Qt::CaseInsensitive) == 0;
}

} // namespace

clsTables::clsTables() : d(std::make_unique<Impl>()) {}
clsTables::~clsTables() = default;

int16_t clsTables::Count() const { return int16_t(d->tables.size()); }
const std::vector<std::shared_ptr<clsTable>> &clsTablesLibrary::GetCollection(const clsTables &tables)
{
    // This is the live vector, not a copy: adding or removing a table while walking it invalidates
    // the caller's iterators.
    return tables.d->tables;
}

std::shared_ptr<clsDatabase> clsTables::Database() const { return d->database.lock(); }
void clsTablesInternal::SetDatabase(clsTables &tables, const std::shared_ptr<clsDatabase> &database)
{
    kestrel::setDeclared(tables.d->database, database);
}

QString clsTables::DefaultTextFillerChar() const { return d->textFillerChar; }

void clsTables::setDefaultTextFillerChar(const QString &value)
{
    kestrel::noteDefinitionsChanged();
    // Checked before it is stored, so a character that makes the check raise leaves the former
    // default in place.
    kestrel::checkTextFillerChar(this, value);
    d->textFillerChar = value;
}

com::Variant clsTables::DefaultTextFieldsValue() const { return d->textFieldsValue; }
void clsTables::setDefaultTextFieldsValue(const com::Variant &value)
{
    kestrel::setDeclared(d->textFieldsValue, kestrel::storedInitialValue(value));
}
com::Variant clsTables::DefaultNumericFieldsValue() const { return d->numericFieldsValue; }

void clsTables::setDefaultNumericFieldsValue(const com::Variant &value)
{
    kestrel::setDeclared(d->numericFieldsValue, kestrel::storedInitialValue(value));
}

bool clsTables::MissingStructTableInfo() const { return d->missingStructTableInfo; }
void clsTables::setMissingStructTableInfo(bool value) { kestrel::setDeclared(d->missingStructTableInfo, value); }
bool clsTables::ImproveReferencesIndexing() const { return d->improveReferencesIndexing; }
void clsTables::setImproveReferencesIndexing(bool value) { kestrel::setDeclared(d->improveReferencesIndexing, value); }

// ------------------------------------------------------------------ lookups

int clsTables::indexOf(const com::Variant &item) const
{
    // A number is a 1-based position: with three tables 1 gives 0, 3 gives 2, and 0 or 4 gives -1.
    // A text holding digits is not a position but an object name.
    if (item.isNumericType()) {
        const long position = item.toLong();
        return position >= 1 && size_t(position) <= d->tables.size() ? int(position - 1) : -1;
    }
    const auto found = d->byName.constFind(keyOf(item.toString()));
    if (found == d->byName.constEnd()) return -1;
    // The hash knows the table but not its place, so the place is found by comparing pointers.
    // Storing it in the hash would mean renumbering after each insertion or removal.
    for (size_t i = 0; i < d->tables.size(); ++i) {
        if (d->tables[i] == *found) return int(i);
    }
    return -1;
}

std::shared_ptr<clsTable> clsTables::Item(const com::Variant &p_vntItem) const { return ItemEx(p_vntItem); }

// Tries one route according to the key: a text with a dot is a data path, a number is a position,
// any other text is a name. The return path is written only when a data path leads to a table;
// otherwise the caller's string stays as it was.
std::shared_ptr<clsTable> clsTables::ItemEx(const com::Variant &p_vntItem, QString *p_strReturnPath) const
{
    const bool text = !p_vntItem.isNumericType();
    const QString name = text ? p_vntItem.toString() : QString();
    std::shared_ptr<clsTable> found;
    if (text && name.contains(QLatin1Char('.'))) {
        // A data path, walked from the collection's first table: its first
        // step names a table of the database (or a member of the first
        // table); the path ends in the table its last step stood on, and
        // the return path names the references, containers and tables passed.
        if (!d->tables.empty()) {
            DataPathObject object;
            Kestrel_DataPathNodeType type = dpntUnknown;
            QString path;
            QString alias;
            std::shared_ptr<clsTable> reached;
            clsTableLibrary::ConvertDataPath(*d->tables.front(), name, object, type, path, alias, &reached);
            // An unknown node type means that the path could not be followed to its end, so
            // whatever table was reached on the way is not taken.
            if (type != dpntUnknown) found = reached;
            if (found && p_strReturnPath) *p_strReturnPath = path;
        }
    } else if (!text) {
        if (const int i = indexOf(p_vntItem); i >= 0) found = d->tables[size_t(i)];
    } else if (const auto hit = d->byName.constFind(keyOf(name)); hit != d->byName.constEnd()) {
        // Every table of the index is in the collection: no need for its position.
        found = *hit;
    } else {
        // Reached only when no object name matches, so an object name wins over an equal table
        // name of another table. Among table names and aliases the first table in collection order
        // wins.
        for (const auto &table : d->tables) {
            if (table->Name().compare(name, Qt::CaseInsensitive) == 0 || aliasEnds(*table, name)) {
                found = table;
                break;
            }
        }
    }
    // All routes meet here, so a bad position, an unknown name and a broken path raise the same
    // error, and the method never returns null.
    if (!found)
        modOSWinUtil::RaiseErrorMsg(this, QStringLiteral("Specifiche della tabella [") + p_vntItem.toString()
                                              + QStringLiteral("] non trovate"));
    return found;
}

bool clsTables::Exist(const QString &p_strObjectName) const { return ExistEx(p_strObjectName); }

// Narrower than ItemEx: it matches object names and forced aliases, but not table names, positions
// or data paths. Item can therefore find a table for a text to which this answers false. The out
// parameter is touched only on success.
bool clsTables::ExistEx(const QString &p_strObjectName, std::shared_ptr<clsTable> *p_objRetObject) const
{
    // Object names are unique in the collection and fixed before a table
    // joins it, so without an alias to match the index answers alone.
    if (!mayEndInAlias(p_strObjectName)) {
        const auto found = d->byName.constFind(keyOf(p_strObjectName));
        if (found == d->byName.constEnd()) return false;
        if (p_objRetObject) *p_objRetObject = *found;
        return true;
    }
    // A text such as "TBL_5" may be one table's alias or another's object name, so each table is
    // asked for both and the first in order wins.
    for (const auto &table : d->tables) {
        if (table->ObjectName().compare(p_strObjectName, Qt::CaseInsensitive) == 0 || aliasEnds(*table, p_strObjectName)) {
            if (p_objRetObject) *p_objRetObject = table;
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ adding

void clsTables::remove(const QString &objectName)
{
    kestrel::noteDefinitionsChanged();
    const auto found = d->byName.constFind(keyOf(objectName));
    if (found == d->byName.constEnd()) return;
    // A copy of the pointer, as erasing the hash entry invalidates `found` while the vector still
    // has to be searched for the table.
    const auto table = *found;
    d->byName.erase(found);
    std::erase(d->tables, table);
}

// Inserts the table at the wanted place, or at the end if none is given, and replaces a table of
// the same object name. When both places are given, `before` decides.
void clsTablesLibrary::AddTable(clsTables &tables, const std::shared_ptr<clsTable> &table, const com::Variant &before,
                                const com::Variant &after, bool completeNow)
{
    kestrel::noteDefinitionsChanged();
    auto &d = tables.d;
    // Done before the place is worked out, so a numeric place counts the collection without the
    // replaced table, and a place that names that table raises. It is not put back if a later step
    // fails.
    tables.remove(table->ObjectName());
    try {
        if (const auto notify = clsDatabaseLibrary::ProgramOf(tables.Database()))
            notify->OnEvent(krxeAddSchemaTable, tables.shared_from_this(), table->Description());
        clsTableLibrary::CompleteUALevels(*table);
        auto position = d->tables.end();
        if (!before.isMissing() && !before.isNullish()) {
            const int i = tables.indexOf(before);
            if (i < 0) com::raiseError(com::vbErrInvalidCall);
            // With A, B, C and `before` 2, indexOf gives 1 and the result is A, new, B, C.
            position = d->tables.begin() + i;
        } else if (!after.isMissing() && !after.isNullish()) {
            const int i = tables.indexOf(after);
            if (i < 0) com::raiseError(com::vbErrInvalidCall);
            // One further than for `before`: with `after` 2 the result is A, B, new, C.
            position = d->tables.begin() + i + 1;
        }
        d->tables.insert(position, table);
        // Both containers are filled before the references are completed, so the table can already
        // be found by name during that step.
        d->byName.insert(keyOf(table->ObjectName()), table);
        if (completeNow) clsTableLibrary::CompleteReferencesAndIndexes(*table);
    } catch (const com::ComError &e) {
        // Number and source are kept so that handlers can still tell errors apart; only the
        // description gains the table in front, as in "[ORDERS], ...".
        throw com::ComError(e.number(), e.source(),
                            QLatin1Char('[') + table->ObjectName() + QStringLiteral("], ") + e.description());
    }
}

// Returns the table already holding the object name, if there is one: the definition is then not
// applied, and the wanted place is ignored.
std::shared_ptr<clsTable> clsTablesInternal::AddTableDefinition(clsTables &tables,
                                                                const std::shared_ptr<itfDefTable> &definition,
                                                                const com::Variant &before, const com::Variant &after,
                                                                bool autoComplete, bool completeNow)
{
    kestrel::noteDefinitionsChanged();
    clsDefTableIdentity identity;
    definition->DefineIdentity(identity);
    // The definition's class name stands in for an empty table name. The object name falls back to
    // the table name, so a definition giving only "Orders" uses it for both.
    QString tableName = identity.TableName();
    if (tableName.isEmpty()) tableName = modGlobal::GetDefTableClassName(*definition);
    if (tableName.isEmpty() || tableName.compare(QLatin1String("OBJECT"), Qt::CaseInsensitive) == 0) {
        modOSWinUtil::RaiseErrorMsg(&tables, QStringLiteral("Impossibile identificare il nome di uno o più tabelle (")
                                              + tableName
                                              + QStringLiteral("), specificare la proprietà [itfDefTable].TableName "
                                                               "e/o [itfDefTable].TableObjectName per ogni tabella "
                                                               "definita."));
    }
    QString objectName = identity.ObjectName();
    if (objectName.isEmpty()) objectName = identity.TableName();
    if (objectName.isEmpty()) objectName = tableName;

    // Sent before the check for an existing table, so a receiver also hears of definitions that
    // add nothing.
    if (const auto notify = clsDatabaseLibrary::ProgramOf(tables.Database()))
        notify->OnEvent(krxeBuildTableSchema, tables.shared_from_this(), objectName);
    if (const int i = tables.indexOf(com::Variant(objectName)); i >= 0) return tables.d->tables[size_t(i)];

    auto table = clsTableLibrary::Create();
    clsTableLibrary::DefineTable(*table, tables.shared_from_this(), definition, {}, nullptr, {}, autoComplete);
    // The table joins the collection only after its definition has gone through; if DefineTable
    // raises, the collection does not hold it.
    AddTable(tables, table, before, after, completeNow);
    return table;
}

QString clsTablesLibrary::DB_GetTableNameFromOID(const clsTables &, clsConnection &connection, const com::Variant &oid)
{
    const QString registry = clsDatabase::GetSysTableName_Tables();
    const ado::RecordsetPtr rs = connection.GetRecordsetSys(QStringLiteral("SELECT * FROM ")
                                                                + connection.GetCompleteName(registry)
                                                                + QStringLiteral(" WHERE OID=") + oid.toString(),
                                                            nullptr, {}, nullptr, vybFalse);
    // An OID without a row is an error, not an empty name. The recordset is closed first because
    // the raise leaves the method.
    if (rs->EOF_()) {
        modGlobal::CloseRecordset(rs);
        modGlobal::RaiseLibraryError(QStringLiteral("DB_GetTableNameFromOID"), krxrMissingTableMainProperties,
                                     QStringLiteral("OID [") + oid.toString() + QLatin1Char(']'));
    }
    // The name is copied out before the recordset closes, and blanks at its end are not counted as
    // part of it.
    QString name = rs->Fields()->Item(QStringLiteral("Name"))->Value().toString();
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    modGlobal::CloseRecordset(rs);
    return name;
}

// ------------------------------------------------------------------ user tables

namespace {

/// A name of a table built at run time comes from what a user typed, and
/// every statement that creates or alters the table carries it: letters,
/// digits and "_" only, a letter or "_" first, so that no name can close
/// its quotes or bring a word of SQL with it.
bool isPlainName(const QString &name)
{
    // Letters are not limited to ASCII: "Città_1" passes, while "1Città", "Ordini 2024" and an
    // empty name do not.
    if (name.isEmpty() || name.at(0).isDigit()) return false;
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) return false;
    return true;
}

void requirePlainNames(clsTables &tables, const clsTable &table)
{
    // Names are gathered in the order object, table, columns, references, indexes, and the first
    // one that fails is the one reported.
    QStringList names = {table.ObjectName(), table.Name()};
    const auto columns = table.Columns();
    for (int i = 1; i <= columns->Count(); ++i) names << columns->Item(i)->Name();
    const auto references = table.References();
    for (int i = 1; i <= references->Count(); ++i) names << references->Item(i)->Name();
    const auto indexes = table.Indexes();
    for (int i = 1; i <= indexes->Count(); ++i) names << indexes->Item(i)->OriginalName();
    for (const QString &name : names) {
        if (isPlainName(name)) continue;
        modGlobal::RaiseLibraryError(&tables, krxrInvalidArgument,
                                     QStringLiteral("Il nome [") + name + QStringLiteral("] della tabella [")
                                         + table.ObjectName()
                                         + QStringLiteral("] non è valido: sono ammessi solo lettere, cifre e _ e "
                                                          "non può iniziare con una cifra"));
    }
}

} // namespace

// Gives back a table that knows the collection but is not yet in it. The caller adds its columns,
// references and indexes, then passes it to AddUserTable, which is where the names are checked.
std::shared_ptr<clsTable> clsTables::CreateUserTable(const QString &p_strObjectName, const QString &p_strTableName,
                                                     const QString &p_strDescription, double p_dblVersion,
                                                     const QString &p_strParentObjectName)
{
    const auto database = Database();
    auto table = clsTableLibrary::Create();
    clsTableLibrary::SetTables(*table, shared_from_this());
    // AddUserTable refuses a table without this mark.
    clsTableLibrary::SetUserTable(*table, true);
    clsTableLibrary::SetObjectName(*table, p_strObjectName);
    // An empty description is replaced by a caption made from the object name, in the database's
    // language, or in Italian if the collection has no database.
    clsTableLibrary::SetDescription(
        *table, p_strDescription.isEmpty()
                    ? modGlobal::ConvertNameToCaption(p_strObjectName, false,
                                                      database ? database->LocaleLanguage() : ollItalian)
                    : p_strDescription);
    table->SetName(p_strTableName.isEmpty() ? p_strObjectName : p_strTableName);
    clsTableLibrary::SetVersion(*table, p_dblVersion);
    table->SetParentObjectName(p_strParentObjectName);
    clsTableLibrary::ResetStructureDefaults(*table);
    return table;
}

void clsTables::AddUserTable(const std::shared_ptr<clsTable> &p_objTable, const com::Variant &p_vntBeforTable,
                             const com::Variant &p_vntAfterTable)
{
    kestrel::noteDefinitionsChanged();
    if (!p_objTable->UserTable()) {
        modGlobal::RaiseLibraryError(this, krxrInvalidArgument,
                                     QStringLiteral("La tabella [") + p_objTable->ObjectName()
                                         + QStringLiteral("] non è di tipo utente"));
    }
    // Comes before the system columns and OID indexes are added, so it judges just the names the
    // table arrived with, and a refused table has not been altered by this method.
    requirePlainNames(*this, *p_objTable);
    clsTableLibrary::AssignProgressiveID(*p_objTable);
    clsTableLibrary::AddSystemColumns(*p_objTable);
    clsTableLibrary::ValidateInheritanceDefinition(*p_objTable);
    clsTableLibrary::AddOIDIndexes(*p_objTable);
    // A user table may take the place of another user table of the same object name, but not of a
    // table of any other kind.
    if (const int i = indexOf(com::Variant(p_objTable->ObjectName())); i >= 0) {
        if (!d->tables[size_t(i)]->UserTable()) {
            modGlobal::RaiseLibraryError(this, krxrInvalidOperation,
                                         QStringLiteral("La tabella [") + p_objTable->ObjectName()
                                             + QStringLiteral("] esiste già e non può essere sostituita da una "
                                                              "tabella utente"));
        }
        remove(p_objTable->ObjectName());
    }
    // The last argument has the references and indexes completed at once, as the table arrives
    // with its structure finished.
    clsTablesLibrary::AddTable(*this, p_objTable, p_vntBeforTable, p_vntAfterTable, true);
}

// ------------------------------------------------------------------ loading

void clsTablesLibrary::LoadTableFromDB(clsTables &tables, clsConnection &connection, const QString &entry,
                                       bool nativeStructure, const com::Variant &before, const com::Variant &after)
{
    // The name is the part before the first colon: "ORDERS:x" is looked up as "ORDERS". The load
    // routine still receives the whole entry.
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    // A table already in the collection is kept as it is, so repeating an entry does no harm.
    if (tables.Exist(colon < 0 ? entry : entry.left(colon))) return;
    const auto table = clsTableLibrary::Create();
    clsTableLibrary::DB_LoadStructure(*table, connection, tables.shared_from_this(), entry, false, nativeStructure,
                                      before, after);
    const auto database = tables.Database();
    if (database && database->Version() < 3) {
        // Archives before version 3 named their cross-reference tables in full.
        const auto references = table->References();
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (!reference->MultipleElements()) continue;
            const auto cross = reference->CrossReferenceTable();
            // The name changes only if the archive has no table under the present one, so a
            // cross-reference table that does exist keeps its name.
            bool synonym = false;
            if (cross && !modGlobal::ExistSchemaTable(connection, cross->Name(), synonym))
                cross->SetName(modGlobal::GetCrossRefTableName(table->Name(), reference->Name(), false));
        }
    }
    clsTableLibrary::AssignProgressiveID(*table);
}
