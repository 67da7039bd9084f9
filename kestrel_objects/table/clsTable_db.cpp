// The database side of a table: its declaration from its table class, its
// place in the database, its parent chain and its registry OID.

#include "table/clsTable.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/database_p.h"
#include "database/modGlobal_schemaSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/clsItemPresentation.h"
#include "definitions/itfDefTable.h"
#include "table/clsTableInternal_p.h"
#include "util/lib/hearing.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"

#include "com/ComError.h"

#include <QSet>

#include <vector>

namespace {

/// Which columns the table class's field handlers act on, resolved from
/// its HeardColumns while the declarations stay as they were: for the
/// table and each ancestor, a bit per column number (a column's
/// Progressive within its collection).
struct FieldHearing {
    // The definitionsGeneration() value the fields below were worked out under. While it stays the
    // same, resolve() returns at once and they are reused.
    uint64_t generation = 0;
    bool every = true;
    QSet<QString> names;
    struct Level {
        // Only compared as an address, to tell which collection a column belongs to; it is not
        // followed and owns nothing.
        const clsDefColumns *columns = nullptr;
        // Indexed by the column number itself, so slot 0 is spare: a ProgressiveCount() of 5 gives
        // six slots, 0 to 5.
        std::vector<bool> heard;
    };
    std::vector<Level> levels;

    void resolve(const clsTable &table, const itfSetData &setData)
    {
        const uint64_t now = kestrel::definitionsGeneration();
        if (generation == now) return;
        generation = now;
        levels.clear();
        names.clear();
        // No list and an empty list differ: without a list every column is heard, with an empty
        // one none is.
        const std::optional<QStringList> heard = setData.HeardColumns(table);
        every = !heard;
        if (every) return;
        for (const QString &name : *heard) names.insert(name);
        // Starts at the table itself and climbs through the linked parents, because a column of an
        // ancestor can also be asked about.
        for (auto t = table.shared_from_this(); t; t = t->ParentTable()) {
            const auto columns = t->Columns();
            Level level{columns.get(), std::vector<bool>(size_t(columns->ProgressiveCount()) + 1, false)};
            for (int i = 1; i <= columns->Count(); ++i) {
                const auto column = columns->Item(i);
                const int number = column->Progressive();
                if (number > 0 && size_t(number) < level.heard.size())
                    level.heard[size_t(number)] = names.contains(column->Name());
            }
            levels.push_back(std::move(level));
        }
    }

    // Finds the column's collection first, since a number has meaning only inside it: column 3 of
    // the parent is not column 3 of the heir. A column from a collection not in levels is settled
    // by its name, compared with regard to case. Call resolve() first, or the answer comes from
    // older declarations.
    bool hears(const clsDefColumn &column) const
    {
        const clsDefColumns *columns = clsDefColumnLibrary::Collection(column);
        const int number = column.Progressive();
        for (const Level &level : levels) {
            if (level.columns != columns) continue;
            // A number outside the bits is a column met after the last
            // resolution: its name decides.
            if (number > 0 && size_t(number) < level.heard.size()) return level.heard[size_t(number)];
            break;
        }
        return names.contains(column.Name());
    }
};

} // namespace

// What db() keeps for one table. The links to the collection and to the parent are weak, so a
// table keeps neither alive and their users must cope with null. The references and indexes are
// made with the object, so References() and Indexes() never give null.
struct clsTable::DbSide {
    std::weak_ptr<clsTables> tables;
    bool userTable = false;
    com::Variant registryOID;
    QString description;
    QString userSchema;
    double version = 0;
    std::shared_ptr<clsDefReferences> references = std::make_shared<clsDefReferences>();
    std::shared_ptr<clsDefIndexes> indexes = std::make_shared<clsDefIndexes>();
    std::shared_ptr<itfSetData> setData;
    FieldHearing hearing;
    std::weak_ptr<clsTable> parent;
    std::vector<std::weak_ptr<TableEventsListener>> listeners;
};

// Makes the state on first use. shared_from_this() needs a table already held by a shared_ptr, so
// the first call cannot come from the constructor. The references and indexes get their table
// after m_db is set, so a call back into db() from there finds the state ready.
clsTable::DbSide &clsTable::db() const
{
    if (!m_db) {
        m_db = std::make_shared<DbSide>();
        auto self = std::const_pointer_cast<clsTable>(shared_from_this());
        clsDefReferencesLibrary::SetTable(*m_db->references, self);
        clsDefIndexesLibrary::SetTable(*m_db->indexes, self);
    }
    return *m_db;
}

// Runs a table class's declaration in a fixed order: identity, names, parent, structure, default
// data, then number, system columns and inheritance check. Later steps read what earlier ones
// stored. With applyNow false the key indexes are left out, and ApplyCompleteDefinitions() can add
// them later.
void clsTableLibrary::DefineTable(clsTable &table, const std::shared_ptr<clsTables> &tables,
                                  const std::shared_ptr<itfDefTable> &definition, const QString &givenName,
                                  const std::shared_ptr<itfSetData> &setData, const QString &givenObjectName,
                                  bool applyNow)
{
    clsTable::DbSide &side = table.db();
    side.tables = tables;
    side.setData = setData;
    kestrel::noteDefinitionsChanged();

    // The identity starts from the database-wide fill values.
    clsDefTableIdentity identity;
    identity.setTextFillerChar(tables->DefaultTextFillerChar());
    identity.setInitialNumericFieldsValue(tables->DefaultNumericFieldsValue());
    identity.setInitialTextFieldsValue(tables->DefaultTextFieldsValue());
    // Called after the fill values are in place, so a value the class sets replaces the database's
    // and one it leaves alone is kept.
    definition->DefineIdentity(identity);
    const QString className = modGlobal::GetDefTableClassName(*definition);
    // The first non-empty one wins: the name given by the caller, the identity's, the class name.
    // With no given name and "Ordini" in the identity, the table is "Ordini".
    QString name = givenName.isEmpty() ? identity.TableName() : givenName;
    if (name.isEmpty()) name = className;
    if (!identity.UserSchema().isEmpty()) side.userSchema = identity.UserSchema();
    SetObjectName(table, givenObjectName.isEmpty()
                             ? (identity.ObjectName().isEmpty() ? name : identity.ObjectName())
                             : givenObjectName);
    // The object name keeps its accented letters; the physical name does not.
    table.SetName(modGlobal::ReplaceAccents(name));
    side.description = identity.TableDescription();
    side.version = identity.Version();
    clsTableInternal::SetIdentityValues(table, identity);

    // Readable only now, because SetIdentityValues() has just stored it. The parent must already
    // be in the collection, so parents are defined before their heirs.
    const QString parentName = table.ParentObjectName();
    if (!parentName.isEmpty()) {
        if (!tables->Exist(parentName)) {
            modGlobal::RaiseLibraryError(&table, krxrMissingTable,
                                         QStringLiteral("Definire la Tabella [") + parentName
                                             + QStringLiteral("] prima della Tabella [") + table.ObjectName()
                                             + QLatin1Char(']'));
        }
        // Linked before the structure is declared, so that lookups through the parent chain work
        // meanwhile. The child is entered with its parent later, in CompleteReferences().
        clsTableInternal::SetParentTable(table, tables->Item(com::Variant(parentName)));
    }
    ResetStructureDefaults(table);
    table.Columns()->setAutoApplyDefinitions(applyNow);
    side.references->setAutoCompleteDefinitions(applyNow);
    definition->DefineStructure(*table.Columns(), *side.indexes, *side.references);
    SetCurrentGroupName(table, {});
    // Handed over as a local variable and stored back, so whatever object the call leaves in it,
    // the same or another, is the notification object from here on.
    std::shared_ptr<itfSetData> notified = side.setData;
    definition->DefineDefaultData(notified);
    side.setData = notified;
    kestrel::noteDefinitionsChanged();
    AssignProgressiveID(table);
    AddSystemColumns(table);
    // Can take over the parent's physical name, which goes into the index names, so it runs before
    // AddOIDIndexes().
    ValidateInheritanceDefinition(table);
    if (applyNow) AddOIDIndexes(table);
}

// Gives null, without an error, for a table outside a collection or whose collection is gone.
// Tables() raises an error in the same case.
std::shared_ptr<clsDatabase> clsTable::Database() const
{
    const auto tables = db().tables.lock();
    return tables ? tables->Database() : nullptr;
}

std::shared_ptr<clsTables> clsTable::Tables() const
{
    const auto tables = db().tables.lock();
    if (!tables)
        modGlobal::RaiseLibraryError(this, krxrMissingTable,
                                     QStringLiteral("La Tabella [") + ObjectName()
                                         + QStringLiteral("] non fa parte di un database"));
    return tables;
}

void clsTableLibrary::SetTables(clsTable &table, const std::shared_ptr<clsTables> &tables)
{
    kestrel::setDeclared(table.db().tables, tables);
}
bool clsTable::UserTable() const { return db().userTable; }
void clsTableLibrary::SetUserTable(clsTable &table, bool on) { kestrel::setDeclared(table.db().userTable, on); }

QString clsTable::Description() const
{
    const auto database = Database();
    return DescriptionByLanguage(database ? database->LocaleLanguage() : ollDefault);
}

// Tries the presentation in the language asked for, then the stored description. Once a missing
// description has been filled in, a later caller in another language gets that same text, unless
// its own presentation has a description.
QString clsTable::DescriptionByLanguage(Kestrel_LocaleLanguage language) const
{
    if (const auto languages = clsTableInternal::Languages(*this)) {
        if (const auto presentation = languages->Find(kestrel::languageKey(language));
            presentation && !presentation->Description().isEmpty())
            return presentation->Description();
    }
    // The first language asked for fixes the text of a table declared
    // without a description.
    if (db().description.isEmpty()) db().description = PresentationNameByLanguage(language, false);
    return db().description;
}

void clsTableLibrary::SetDescription(clsTable &table, const QString &description)
{
    kestrel::setDeclared(table.db().description, description);
}
QString clsTableLibrary::StoredDescription(const clsTable &table) { return table.db().description; }
QString clsTable::UserSchema() const { return db().userSchema; }
void clsTableInternal::SetUserSchema(clsTable &table, const QString &schema)
{
    kestrel::setDeclared(table.db().userSchema, schema);
}
double clsTable::Version() const { return db().version; }
void clsTableLibrary::SetVersion(clsTable &table, double version) { kestrel::setDeclared(table.db().version, version); }
std::shared_ptr<clsDefReferences> clsTable::References() const { return db().references; }
std::shared_ptr<clsDefIndexes> clsTable::Indexes() const { return db().indexes; }
std::shared_ptr<itfSetData> clsTable::DataNotificationObject() const { return db().setData; }
int clsTableLibrary::ReferenceCount(const clsTable &table) { return table.db().references->Count(); }
bool clsTableLibrary::HasDataNotificationObject(const clsTable &table) { return table.db().setData != nullptr; }
std::shared_ptr<itfSetData> clsTableLibrary::DataNotificationObject(const clsTable &table) { return table.db().setData; }

// Without a notification object nothing is heard. Otherwise the resolved bits answer by collection
// and number, which spares a name lookup for the columns they cover.
bool clsTableLibrary::ClassHearsColumn(const clsTable &table, const clsDefColumn &column)
{
    auto &side = table.db();
    if (!side.setData) return false;
    side.hearing.resolve(table, *side.setData);
    return side.hearing.every || side.hearing.hears(column);
}

bool clsTableLibrary::ClassHearsColumnNamed(const clsTable &table, const QString &name)
{
    auto &side = table.db();
    if (!side.setData) return false;
    side.hearing.resolve(table, *side.setData);
    return side.hearing.every || side.hearing.names.contains(name);
}
void clsTable::setDataNotificationObject(const std::shared_ptr<itfSetData> &object)
{
    // Has to come before the object is replaced, and the note after it: the new generation makes
    // FieldHearing ask the new object for its columns.
    kestrel::beforeHearingChange();
    db().setData = object;
    kestrel::noteDefinitionsChanged();
}
void clsTable::setUserSchema(const QString &schema) { kestrel::setDeclared(db().userSchema, schema); }

QString clsTable::ReferenceOIDColumnName(const QString &referenceName, bool complete) const
{
    return ref(com::Variant(referenceName))->UniqueContainerRefOIDColName(complete);
}

// ------------------------------------------------------------------ parent chain

bool clsTable::HaveParent(const QString &objectName) const
{
    // The declaration says it, before the parent is linked as after: asked
    // at every new row, it needs no share of the parent either.
    if (objectName.isEmpty()) return !ParentObjectName().isEmpty();
    // From here the answer rests on linked parents, so a parent that is declared but not yet
    // linked is not found by name.
    auto parent = ParentTable();
    // Query texts name an ancestor by its object name or by its forced
    // alias, both exactly as they were composed.
    for (; parent; parent = parent->ParentTable()) {
        if (parent->ObjectName() == objectName || parent->AliasName({}, true) == objectName) return true;
    }
    return false;
}

// The argument is ignored: the result is the direct parent, or null when none is linked or it no
// longer exists.
std::shared_ptr<clsTable> clsTable::ParentTable(const QString &) const { return db().parent.lock(); }

const std::weak_ptr<clsTable> &clsTableLibrary::ParentLink(const clsTable &table) { return table.db().parent; }

// Counts ancestors, not the table itself: an heir of an heir of a root table gives 2, the root 0.
int16_t clsTable::GetParentTableCount() const
{
    int16_t count = 0;
    for (auto parent = ParentTable(); parent; parent = parent->ParentTable()) ++count;
    return count;
}

void clsTableInternal::SetParentTable(clsTable &table, const std::shared_ptr<clsTable> &parent)
{
    kestrel::setDeclared(table.db().parent, parent);
}

// ------------------------------------------------------------------ data

com::Variant clsTable::DB_OID(clsConnection &connection)
{
    return connection.GetTableOID(*this);
}

com::Variant clsTable::RegistryOID() const { return db().registryOID; }
void clsTableInternal::SetRegistryOID(clsTable &table, const com::Variant &oid)
{
    kestrel::setDeclared(table.db().registryOID, oid);
}

com::Variant clsTable::ObjectSerialize(const com::Variant &p_vntDestination, bool) const
{
    return modGlobal::GenerateSchemaSource(*this, p_vntDestination);
}

std::vector<std::weak_ptr<TableEventsListener>> &clsTableLibrary::Listeners(clsTable &table)
{
    return table.db().listeners;
}

// Counts entries, including those whose listener no longer exists, until they are taken out of the
// list.
std::size_t clsTable::EventListenerCount() const { return db().listeners.size(); }
