#pragma once

// Library-private: what the library's other folders may call on a table beyond
// its public members (the pattern is described in connection/connection_p.h).
// The folder's own files reach the rest through clsTableInternal_p.h, which no
// other folder includes.

#include "table/clsTable.h"
#include "definitions/itfDefTable.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class clsDefColumn;
class clsDefReference;
class clsTable;

// What the query builders of a table hand each other. A field conversion
// carries the join texts of the query being composed, its dialect and its
// switches through every step of a data path; a query command carries the
// options of one SELECT.

namespace kestrel::query {

/// The arguments of one field conversion (a data path made a field of the
/// query), shared by its steps. The join texts and the lists belong to the
/// query being composed.
struct FieldRequest {
    QString *joinFrom = nullptr;
    QString *joinWhere = nullptr;
    QString rename;
    /// The explicit items of the selection; null when there are none.
    QStringList *fieldList = nullptr;
    bool disableAsRename = false;
    bool joinChildTableSupport = false;
    QString tablePrefix;
    bool disableNestedQuery = false;
    Kestrel_DatabaseType dbType = krxtMSJet;
    QString userSchema;
    com::Variant originalCriteria = com::Variant::missing();
    bool adjustForCompare = false;
    int subQueryLevel = 0;
    Kestrel_QueryElements element = oqeUndefined;
    /// 0: no multiple reference met; -1: one lies ahead on the path; 1 or
    /// more: multiple references crossed. Shared by the steps of one field.
    int16_t *nestedReferences = nullptr;
    /// The step continues a path through a reference, a container or a
    /// table: naming nothing there is an error.
    bool withinPath = false;
    /// The whole path being converted, for the error that names it.
    QString fullPath;
};

/// A field of the query and what its path reached.
struct FieldResult {
    QString text;
    Kestrel_DataPathNodeType nodeType = dpntUnknown;
    DataPathObject object;
};

/// The options of one composed SELECT (or SHAPE) command.
struct QueryCommand {
    QString selFields;
    /// Tables of the parent chain that give columns, this one counted; 0
    /// and 1 this table only, negative all.
    int32_t includeParents = 0;
    Kestrel_QueryOptions completeInfo = oqoComplete;
    Kestrel_OptionBoolean excludeAllSysFields = vybDefault;
    Kestrel_OptionBoolean excludeMultipleReferenceCountFields = vybDefault;
    bool includeCurrencyConversionFields = false;
    bool shapeHierarchy = false;
    /// Reference or referenced-table names that get SHAPE chapters, or
    /// "PREFIX:" and a prefix for every table alias.
    QString shapeTableList;
    QString where;
    QString orderBy;
    QString groupBy;
    int32_t maxRows = 0;
    QString having;
    bool joinChildTableSupport = false;
    bool ignoreWhereAnalysis = false;
    bool disableDefaultOrderBy = false;
    bool includeFirstUniqueIndexRelateFields = false;
    Kestrel_DatabaseType dbType = krxtMSJet;
    QString userSchema;
    bool excludeExternalPathFields = false;
    bool disableNestedQuery = false;
    bool excludeInvisibleFields = true;
    bool excludeSegmentedFields = false;
    int nestingLevel = 0;

    bool operator==(const QueryCommand &) const = default;
};

/// The three texts of a row limit.
struct RowLimit {
    QString prefix;
    QString condition;
    QString suffix;
};

} // namespace kestrel::query

class clsDefTableIdentity;

class clsTableLibrary {
public:
    clsTableLibrary() = delete;

    /// The table's link to its parent table as the table holds it, for
    /// asking after the parent without taking a share of it.
    static const std::weak_ptr<clsTable> &ParentLink(const clsTable &table);
    /// A new, empty table with its column collection bound to it (applying
    /// definitions as columns are added); applications receive tables from
    /// their database.
    static std::shared_ptr<clsTable> Create();
    /// The definition pass of a table class: identity (a given physical or
    /// object name wins over the class's), structure, data events object,
    /// progressive number, key and signature columns; with `applyNow` custom
    /// definitions and references are completed as they are declared and the
    /// key indexes added. A parent the collection lacks raises krxrMissingTable.
    static void DefineTable(clsTable &table, const std::shared_ptr<clsTables> &tables,
                            const std::shared_ptr<itfDefTable> &definition, const QString &givenName,
                            const std::shared_ptr<itfSetData> &setData, const QString &givenObjectName,
                            bool applyNow);
    /// Levels not given (-100) become: view krulUserGuest, edit
    /// krulUserDefault, add the edit level, delete the add level when that is
    /// below the view level, else the edit level.
    static void CompleteUALevels(clsTable &table);
    /// Takes the database's next table number.
    static int16_t AssignProgressiveID(clsTable &table);
    /// Adds OID (unless a custom key or an own OID column is declared) and
    /// vy_Signature (unless disabled).
    static void AddSystemColumns(clsTable &table);
    /// The unique primary index on the key column and, for a child, the
    /// index on the parent link; an index of the same name is not added twice.
    static void AddOIDIndexes(clsTable &table);
    /// Links the table to its parent (its parent reference) and completes
    /// each of its references; a parent the collection lacks raises krxrMissingTable.
    static void CompleteReferences(clsTable &table);
    /// An index per single reference when the collection asks for them.
    static void AddReferenceIndexes(clsTable &table);
    static void CompleteReferencesAndIndexes(clsTable &table);
    /// An extending child shares its parent's physical table and key.
    static void ValidateInheritanceDefinition(clsTable &table);
    /// The group and the default levels of the fields declared next.
    static QString CurrentGroupName(const clsTable &table);
    static void SetCurrentGroupName(clsTable &table, const QString &name);
    /// Clears the current group and sets the three default levels to -100.
    static void ResetStructureDefaults(clsTable &table);
    /// The 1-based position of a field group, added when new (groups no
    /// field uses any more are dropped first, the later groups' fields
    /// following them); 0 for an empty name.
    static int16_t GetGroupIndex(clsTable &table, const QString &name);
    /// The reference name a query field stands for, its "table." prefix kept.
    static QString QueryFieldToReferenceName(const clsTable &table, const QString &field);
    /// Remembers a reference of another table that points to this one
    /// (system references are not kept), replacing one of the same name.
    static void AddContainerReference(clsTable &table, const std::shared_ptr<clsDefReference> &reference);
    static void SetObjectName(clsTable &table, const QString &name);
    static void SetSystemTable(clsTable &table, bool on);
    static void SetVirtualTable(clsTable &table, bool on);
    static void SetCrossReferenceTable(clsTable &table, bool on);
    static void SetDescription(clsTable &table, const QString &description);
    /// The description as declared or loaded, without the presentation name
    /// that Description falls back to.
    static QString StoredDescription(const clsTable &table);
    static void SetVersion(clsTable &table, double version);
    static void SetTables(clsTable &table, const std::shared_ptr<clsTables> &tables);
    static void SetUserTable(clsTable &table, bool on);
    /// Inserts or updates the table's registry row (-1 writes the declared
    /// version); returns the row's OID. `inserted`, when given, tells which.
    static com::Variant DB_UpdateMainProperties(clsTable &table, clsConnection &connection, double version = -1,
                                                bool *inserted = nullptr);
    /// The registry row keyed `key`, which DB_UpdateMainProperties wrote
    /// with the values it would write now, taken as if written again: the
    /// database's notes of the table's row are brought up to date; returns
    /// the key.
    static com::Variant DB_MainPropertiesKept(clsTable &table, clsConnection &connection, const com::Variant &key);
    /// The key of the table's own registry row on the connection (made when
    /// missing): its references' rows are filed under it. The connection's
    /// `GetTableOID` numbers a physical table once for all the objects over
    /// it (locks and changes are the physical table's); the registry keeps
    /// each object's references apart.
    static com::Variant OwnRegistryKey(clsTable &table, clsConnection &connection);
    /// OwnRegistryKey right after DB_UpdateMainProperties wrote the row
    /// keyed `written`: the same row, not read again.
    static com::Variant OwnRegistryKeyWritten(clsTable &table, clsConnection &connection, const com::Variant &written);
    /// Brings the table's rows of vy_Inheritances in step with its parent
    /// and children.
    /// `freshKey`, when given, is a registry key that no row of
    /// vy_Inheritances can hold yet: a table keyed by it has none to drop,
    /// and its rows go through the batch's recordset without a read.
    static void DB_UpdateInheritances(clsTable &table, clsConnection &connection,
                                      const com::Variant *freshKey = nullptr);
    /// Rebuilds the table from what the database holds and adds it to the
    /// collection (before anything else is loaded): in registry mode from
    /// its registry rows (a missing row raises
    /// krxrMissingTableMainProperties), in native mode from the physical
    /// table of that name and its foreign keys; columns and indexes from the
    /// catalog or the schema rowsets. Its parent and the tables its
    /// references lead to are loaded first when missing.
    static void DB_LoadStructure(clsTable &table, clsConnection &connection, const std::shared_ptr<clsTables> &tables,
                                 const QString &name, bool skipReferenceCheck, bool nativeStructure,
                                 const com::Variant &before = com::Variant::missing(),
                                 const com::Variant &after = com::Variant::missing());
    /// The listeners of the table's events (clsTable_events.cpp), held weakly.
    static std::vector<std::weak_ptr<TableEventsListener>> &Listeners(clsTable &table);
    /// How many references the table declares, and whether it has a class
    /// that hears its data: both asked at every value written, without a
    /// share of the collection or the class.
    static int ReferenceCount(const clsTable &table);
    static bool HasDataNotificationObject(const clsTable &table);
    /// The object told of the table's data events (none when null).
    static std::shared_ptr<itfSetData> DataNotificationObject(const clsTable &table);
    /// Whether the table class's field handlers may act on a change of the
    /// column, which the events name by its own name: false without a class
    /// or for a column its HeardColumns leaves out. A column of the table or
    /// an ancestor costs a test of its number; any other, a search of the
    /// names. What HeardColumns answered is resolved once per state of the
    /// declarations.
    static bool ClassHearsColumn(const clsTable &table, const clsDefColumn &column);
    /// The same for a change known by its name alone.
    static bool ClassHearsColumnNamed(const clsTable &table, const QString &name);
    /// Whether the table class's reference handlers may act on a change of
    /// the reference named so: false without a class or for a reference its
    /// HeardReferences leaves out.
    static bool ClassHearsReference(const clsTable &table, const QString &name);
    /// Tells every listener that the table's data changed (with no data
    /// source: on another workstation); a listener's saved failure is raised
    /// afterwards.
    static void RaiseOnDataChanged(clsTable &table, const std::shared_ptr<clsDataSource> &dataSource);
    // The other events of the table, each told to every listener; a failure
    // a listener leaves is raised afterwards. Values passed by value reach
    // the listeners as copies of their own.
    static void RaiseOnQueryShareDataSource(clsTable &table, const std::shared_ptr<clsDataSource> &newDS,
                                            std::shared_ptr<clsDataSource> &returnDS, bool cachedOnly,
                                            bool includeChangingData);
    static void RaiseOnQueryEditingDataSource(clsTable &table, const std::shared_ptr<clsDataSource> &ds,
                                              com::Variant &oid, std::shared_ptr<clsDataSource> &returnDS,
                                              const std::shared_ptr<clsDataSource> &exclude,
                                              bool ignoreParentTransitionState);
    static void RaiseOnRowAdded(clsTable &table, const std::shared_ptr<clsDataSource> &ds, com::Variant &oid);
    static void RaiseOnRowUpdated(clsTable &table, const std::shared_ptr<clsDataSource> &ds, com::Variant &oid);
    static void RaiseOnRowDeleted(clsTable &table, const std::shared_ptr<clsDataSource> &ds, com::Variant &oid);
    static void RaiseOnRowChangeNotify(clsTable &table, const std::shared_ptr<clsDataSource> &ds, com::Variant &oid,
                                       bool end);
    static void RaiseOnDeleteRowIgnoreContainer(clsTable &table, const std::shared_ptr<clsDataSource> &ds,
                                                com::Variant &oid, bool disable);
    static void RaiseOnNotifyEventChangeValue(clsTable &table, const std::shared_ptr<clsDataSource> &ds,
                                              Kestrel_ChangeEventType type, com::Variant &oid, QString &key,
                                              com::Variant &value);
    /// The counters of the data sources that use one recordset by clone and
    /// by reference (`release` True: the data source stops using it). At most
    /// one data source uses a recordset by reference: a second raises
    /// krxrInvalidOperation.
    static void UpdateCloneCounter(clsTable &table, clsDataSource &ds, bool release);
    static void UpdateShareCounter(clsTable &table, clsDataSource &ds, bool release);

    // ---- parent chain and containers (clsTable_chain.cpp) ------------------------

    /// A name of the pairs is a column or reference of this table (not its
    /// ancestors); with `onlyIndexed` one that belongs to a unique index.
    static bool TestFieldsInTable(const clsTable &table, const com::Variant &pairs, bool onlyIndexed);

    // ---- lookups and data paths (clsTable_lookups.cpp, clsTable_paths.cpp) --------

    /// Walks a path to its column: the path of the column in `objectPath`,
    /// its query alias in `alias`; `reached`, when given, receives the table
    /// the walk stood on when it ended.
    static QString ConvertDataPath(const clsTable &table, const QString &path, DataPathObject &object,
                                   Kestrel_DataPathNodeType &type, QString &objectPath, QString &alias,
                                   std::shared_ptr<clsTable> *reached = nullptr);

    /// A plain name the table's own columns and references lack, naming a
    /// column or reference of an ancestor: a row of the table reads it from
    /// its parent row, through `link`; `column` is the column ColField gives
    /// for it (through the reference's link column for a reference).
    struct AncestorName {
        QString link;
        std::shared_ptr<clsDefColumn> column;
        /// Whether `column` is the ancestor's own column of the name, which
        /// the row's write of the name hands to the parent row as it is: a
        /// column (not a reference) under a name read as itself, neither the
        /// table's key, its parent link nor a reference's link column.
        bool writtenInParent = false;
    };
    /// What a name stands for, worked out once while the columns and
    /// references of the table and of its ancestors stay as they are; empty
    /// when the name is not an ancestor's (clsTable_ancestorNames.cpp).
    static std::optional<AncestorName> AncestorNameOf(const clsTable &table, const QString &name);

    // ---- query fields (clsTable_fields.cpp, clsTable_refFields.cpp) ----------------

    /// A query expression in the SQL of a DBMS, its data paths made fields
    /// (joins added to the join texts).
    static QString TranslateQueryExpression(const clsTable &table, const QString &expression, QString &joinFrom,
                                            QString &joinWhere, bool criteria, bool joinChildTableSupport,
                                            const QString &tablePrefix, bool disableNestedQuery,
                                            Kestrel_DatabaseType dbType, const QString &userSchema,
                                            QStringList *fieldList, Kestrel_QueryElements element,
                                            const QString &groupBy, const com::Variant &originalCriteria,
                                            int nestingLevel);

    // ---- calculated values (clsTable_custom.cpp) -----------------------------------

    /// A segmented custom definition evaluated: with a use value the value
    /// is split over the segments (and, with `write`, written into their
    /// columns of the data source); without one the segments' columns are
    /// read from the data source. `segmentValues` receives the text of each
    /// column named in `segmentFields`. A segment naming no column raises
    /// krxrInvalidArgument.
    static QString EvaluateCustomFieldValue(const clsTable &table, const QString &definition,
                                            const com::Variant &useValue, bool spaceEmptyValue, bool write,
                                            const QStringList *segmentFields, QStringList *segmentValues,
                                            clsDataSource *dataSource);

    // ---- composed queries (clsTable_compose.cpp, clsTable_fieldList.cpp) ------------

    /// The SELECT, or SHAPE command, of the table.
    static QString ComposeQueryCommand(const clsTable &table, const kestrel::query::QueryCommand &command);
    static bool IsAggregateSelection(const QString &fieldList, const QString &groupBy);
    /// Nobody hears the table's compositions: neither the trace, nor the
    /// debug questions, nor the OnBuildSQLCommand handlers of its database;
    /// only then may a composition be kept for the next request alike.
    static bool CompositionsUnheard(const clsTable &table);
};

namespace kestrel::criteria {

// The value pairs that the criteria builders share (clsTable_criteria.cpp,
// the data source's clsTable_rowCriteria.cpp and clsTable_indexCriteria.cpp,
// its parent settings).

/// The pairs of names and values a builder works on: an array whose first
/// element is itself an array stands for that inner array; anything but a
/// one-dimensional array with elements is an empty array.
com::Variant normalizePairs(const com::Variant &pairs);
/// The value after the first even item equal to the name.
bool pairValue(const com::Variant &pairs, const QString &name, com::Variant &value);
bool hasPairs(const com::Variant &pairs);

} // namespace kestrel::criteria

// Compositions kept for the next request alike (field lists, the command
// that reads a row again by key): the small store of the last ones met.
// Whether one may be kept at all is the table's to say (CompositionsUnheard).

namespace kestrel {

/// The last `Capacity` entries met; a new one takes the place of the one
/// met longest ago.
template <class Entry, std::size_t Capacity> class KeptStore {
public:
    /// The first entry `match` accepts, now the one met last; null if none.
    template <class Match> Entry *find(Match &&match)
    {
        for (Slot &slot : m_slots) {
            if (!match(slot.entry)) continue;
            slot.used = ++m_clock;
            return &slot.entry;
        }
        return nullptr;
    }

    void keep(Entry entry)
    {
        Slot made{std::move(entry), ++m_clock};
        if (m_slots.size() < Capacity) {
            m_slots.push_back(std::move(made));
            return;
        }
        *std::min_element(m_slots.begin(), m_slots.end(),
                          [](const Slot &a, const Slot &b) { return a.used < b.used; }) = std::move(made);
    }

private:
    struct Slot {
        Entry entry;
        uint64_t used = 0;
    };
    std::vector<Slot> m_slots;
    uint64_t m_clock = 0;
};

} // namespace kestrel
