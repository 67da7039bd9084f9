#pragma once

// Library-private: what the library's other folders may ask of a data source,
// its events object and its searches beyond their public members, and the
// helpers they share with the data source's own files (the pattern is
// described in connection/connection_p.h). The folder's own files reach the
// rest through its *Internal_p.h headers, which no other folder includes; a
// member moves here when another folder needs it.
//
//     clsDataSourceLibrary::SetMultipleOperation(destination, true);
//     datasource::EventSwitchesScope switches(*ds.Events());
//     switches.events(true);

#include "datasource/clsDataSource.h"

#include "util/modGlobal_errors.h"

#include "com/Variant.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class clsConnection;
class clsDataSourceEvents;
class clsEventLevelNotifyData;
class clsSearch;

/// The members of clsDataSource that the library's other folders call, as
/// static functions that take the data source first.
class clsDataSourceLibrary {
public:
    using DS = clsDataSource;
    using DSPtr = std::shared_ptr<clsDataSource>;
    using LevelPtr = std::shared_ptr<clsEventLevelNotifyData>;

    clsDataSourceLibrary() = delete;

    // ---- definition and selection --------------------------------------------------------
    /// Copies the groups of another data source's definition.
    static void CopyDefinitionFrom(DS &ds, DS &source, bool definition, bool integrity, bool eventSwitches,
                                   bool multiUser, bool embeddedFiles);
    static void StoreSelWhere(DS &ds, const QString &value);
    static void StoreSelWhereFixed(DS &ds, const QString &value);
    /// Only for adding rows, without marking the selection changed.
    static void SetOnlyForAddingRecords(DS &ds, bool value);

    // ---- the rows read and the current row -----------------------------------------------
    /// The recordset held now, without reading.
    static ado::RecordsetPtr GetRecordsetNoRefresh(const DS &ds);
    static int32_t AddDataCopied(DS &ds, int32_t count);
    /// The locked row's OID while one is locked, else the current row's
    /// (read once per row); Null without one.
    static com::Variant GetCurrentRowOID(const DS &ds);
    static bool ParseFindCriteria(DS &ds, const QString &criteria, bool setSelection, bool findNext);
    /// At rest on a stored row of its own rows, nothing under way and not
    /// fixed to that row (as a row written by UpdateRow leaves it): a new row
    /// goes after the rows held, with nothing to prepare first.
    static bool ReadyToAppend(const DS &ds);

    // ---- multi-row work and row copies ---------------------------------------------------
    static void SetMultipleOperation(DS &ds, bool value);
    /// A row copy runs on the data source: a row written keeps the signature it brought.
    static void SetRowCopying(DS &ds, bool value);
    static void setUseIndexForCustomConnection(DS &ds, const QString &value);

    // ---- embedded files ------------------------------------------------------------------
    /// Takes the file a new value names into the column's folder (copied,
    /// never moved, under a name no other file there has) and returns the
    /// value to store; the row's old file and the copies are listed for
    /// DeletePendingFiles. A path that climbs out of the database's file
    /// folder, a current value outside the column's folder, a NUL or a group
    /// of the whole folder raise 114 before any file is touched. A file of
    /// the folder that no stored row names (another workstation's copy not
    /// yet written) is copied, not taken. With `from`, an absolute path is a
    /// file of that data source's store (another connection's provider, for
    /// a row copy). With `keepName` a single file given for a row that names
    /// one already replaces that file's content when the row is written, and
    /// the value stays as it is.
    static com::Variant ManageEmbeddedFile(DS &ds, const std::shared_ptr<clsDefColumn> &column,
                                           const com::Variant &current, const com::Variant &newValue,
                                           DS *from = nullptr, bool keepName = false);
    /// A row copy's file column: the files that the stored `value` of
    /// `from`'s row names (one file or a group, in a subfolder of the
    /// column's folder too) copied from `from`'s store to the same place
    /// under this data source's column folder, and the value kept as it is.
    /// A value naming no file there (a group none of whose files was added
    /// yet) brings none. The checks of a stored value apply on both sides; a
    /// file of that name there with another content raises 114.
    /// With `rowEdited` false (the row, already the same, is not written)
    /// the copies are not listed for deletion on a cancel.
    static com::Variant CopyEmbeddedFiles(DS &ds, const std::shared_ptr<clsDefColumn> &column, DS &from,
                                          const com::Variant &value, bool rowEdited = true);

    // ---- the parent chain ----------------------------------------------------------------
    /// Links to a parent data source, following its events (null unlinks);
    /// unless skipped, the parent's current OID is written into the row. A
    /// parent that holds this data source itself is linked without being owned.
    static void SetParentDataSource(DS &ds, const DSPtr &parent, bool skipOIDCopy = false,
                                    bool parentOwnsThis = false);
    static DSPtr GetLinkedParent(const DS &ds) { return GetLinkedParent(ds, {}, false); }
    /// The linked parent (empty name) or the data source of that table up
    /// the chain; `verify` drops a link whose row is no longer the one
    /// pointed to below it (null is then returned).
    static DSPtr GetLinkedParent(const DS &ds, const QString &objectName, bool verify);
    /// The parent OID in the current record, read or written directly.
    static com::Variant GetParentOIDValue(const DS &ds);
    /// Moves the row under the parent of that OID or data source, notifying
    /// the change; a row it put in edit is written, or cancelled on failure.
    static void SetParentInternal(DS &ds, const com::Variant &oid, const DSPtr &source);

    // ---- references ----------------------------------------------------------------------
    /// A data source on the row a reference's key points at.
    static DSPtr GetReferenceByRefOID(DS &ds, const QString &referenceName, const com::Variant &oid);
    /// How the reference element engine treats one element.
    struct ReferenceElementOptions {
        bool remove = false;                       ///< take the element away instead of setting it
        bool skipBeforeUpdateNotify = false;
        bool disableOwner = false;                 ///< an owned element replaced or removed is kept
        bool forceDeleteRecord = false;            ///< the removed element's row goes even when not owned
        bool handleErrors = false;                 ///< restore and raise; else the failure is only saved
        bool sameValueIgnore = false;              ///< a single reference already on the element is left alone
        bool skipDeleteOwnedIfReferenced = false;
        bool deleteNotified = false;               ///< the owned row's OnDeleteRow was raised already
        bool elementCreated = false;               ///< the element's row was just written as a new one
        bool elementNumbered = false;              ///< ... under a key the server's counter gave it then
        /// The caller puts a single link's column back itself at once (a
        /// cancel): a removal leaves the column as it is, which a required
        /// link, taking no Null, could not be emptied to anyway.
        bool linkRestored = false;
    };
    /// Sets or removes one element of a reference of the current row: the
    /// link column of a single reference, a link row of a multiple one (held
    /// in the reference's shared cache while the row is new), the deletion
    /// of an owned row. `value` is an OID, "OID:" + OID, "REFOID:" + key
    /// (removing), or Null, Empty and blanks for none; `element`, when
    /// given, is a data source whose current row is the element. A row that
    /// was not in edit is written before returning. True when something
    /// changed. A failure restores the reference and raises 114 (124 for a
    /// cancel) naming table and reference, or, without `handleErrors`, is
    /// only saved.
    static bool CancelReferenceInternal(DS &ds, const QString &referenceName, const com::Variant &value,
                                        const DSPtr &element, const ReferenceElementOptions &options,
                                        LevelPtr &level);

    // ---- creation and binding --------------------------------------------------
    /// A new data source, not yet defined.
    static DSPtr New();
    /// Binds a new data source to its table and connection with its query
    /// options, and takes the connection's settings.
    static void Define(DS &ds, const std::shared_ptr<clsTable> &table, const std::shared_ptr<clsConnection> &connection,
                       Kestrel_QueryOptions completeInfo = oqoMissingParam, bool excludeAllSysField = false,
                       bool shapeHierarchy = false, const QString &shapeTableList = {},
                       bool excludeMultipleReferenceCountFields = true, bool includeCurrencyConversionFields = false,
                       const QString &includeContainerTableFields = {}, bool readOnly = false);
    /// Points the data source at the table of the same name in another
    /// database; returns that table, null (nothing changed) when it lacks it.
    static std::shared_ptr<clsTable> RebindTable(DS &ds, const std::shared_ptr<clsDatabase> &database);

    // ---- sharing open data ---------------------------------------------------------
    static std::shared_ptr<clsItemCount> RecordsetRefCounter(DS &ds);
    static std::shared_ptr<clsItemCount> ClonedDataCounter(DS &ds);
    static void setUseRecordsetRef(DS &ds, bool value);
    static void setUseClonedData(DS &ds, bool value);

    // ---- row and table locks (clsDataSource_locks.cpp) ----------------------------------
    /// Removes every row shown in one stroke of the recordset, without the
    /// deletion engine: the library's own bookkeeping rows (locks, logins).
    /// False on an empty data source.
    static bool DeleteRecordsetRows(DS &ds);

    // ---- column values ----------------------------------------------------------------------
    /// The existence engine (null `rs`: the current Record).
    static bool ColExistInternalEx(const DS &ds, const QString &name, bool onlyLoaded, bool testSegments,
                                   ado::FieldPtr &field, std::shared_ptr<clsDefColumn> &column,
                                   QString &foundSegments, const ado::RecordsetPtr &rs);

    // ---- linked data sources ---------------------------------------------------------------
    /// The connection starts (or stops) holding the data source: meanwhile the
    /// data source does not own its connection.
    static void SetHeldByConnection(DS &ds, bool held);
    /// Points the reference of the current row at the current row of `element`.
    static void SetReference(DS &ds, const QString &referenceName, const DS &element);
};

class clsDataSourceEventsLibrary {
public:
    clsDataSourceEventsLibrary() = delete;

    using Events = clsDataSourceEvents;
    using DSPtr = std::shared_ptr<clsDataSource>;
    using LevelPtr = std::shared_ptr<clsEventLevelNotifyData>;

    // ---- events and table-class calls ----------------------------------------
    static void NotifyOnSelect(Events &ev, clsDataSource &ds, bool skipTable);
};

class clsSearchLibrary {
public:
    clsSearchLibrary() = delete;

    /// A new search of the table; a DBMS kind of 0 is taken from the data
    /// source's connection, or the Jet dialect without one, when texts are made.
    static std::shared_ptr<clsSearch> Define(const std::shared_ptr<clsTable> &table, bool forADOLocal,
                                             const std::shared_ptr<clsDataSource> &dataSource,
                                             Kestrel_DatabaseType dbType);
};

namespace datasource {
/// Whether a row of `table` with the key `key` is stored, asked on the
/// connection `ds` uses; none when the table is not one it can ask (rows
/// another store keeps, a key of the program's own) or the key is blank.
std::optional<bool> keyStored(clsDataSource &ds, const std::shared_ptr<clsTable> &table, const com::Variant &key);
/// "SELECT `selected` FROM `table` WHERE `where`" limited to one row in the
/// dialect of `type`, the table named as `schema` names it: a statement
/// whose text is the same for every value its markers bind.
QString oneRowStatement(const clsTable &table, const QString &selected, const QString &where,
                        Kestrel_DatabaseType type, const QString &schema);
/// What a kept one-row statement of a table asks.
enum class TableStatement { ParentLinkProbe, KeyProbe, StoredSignature };
/// The statement of `kind` for `table`, the same text for every row of the
/// table, which the engines keep prepared: the one `compose` writes the
/// first time, kept for the last few tables a thread asked of (an
/// operation asks the same ones for every row). Empty when `compose` finds
/// the table not asked so.
const QString &keptTableStatement(const std::shared_ptr<clsTable> &table, TableStatement kind,
                                  Kestrel_DatabaseType type, const QString &schema,
                                  const std::function<QString()> &compose);
/// Whether the statement, its markers bound to `values` in order, gives a
/// row, run on the connection `cn` uses for `table` (inside its running
/// transaction). With `kept`, the command made is kept there and the next
/// call for the same statement on the same connection rebinds it instead of
/// preparing it again.
bool anyRow(clsConnection &cn, const clsTable &table, const QString &sql, const std::vector<com::Variant> &values,
            std::shared_ptr<ado::Command> *kept = nullptr);

/// Whether two row signatures as read are one stamp, or both missing. A
/// stamp is the millisecond of one workstation's write: two of them are
/// never taken for one because they agree to fewer decimals, as numbers
/// read back short of their last digits are.
bool sameStamp(const com::Variant &a, const com::Variant &b);

/// The database speaks Italian (or there is no database to ask).
bool italian(const clsDataSource &ds);
/// Tells the program's notification object, if any, what the data source does.
void tellProgram(clsDataSource &ds, Kestrel_ActionEvents action, const QString &detail);
/// The same with the table's description as the detail.
void tellProgram(clsDataSource &ds, Kestrel_ActionEvents action, const clsTable &table);
/// The failure an operation reports: the saved error when a notification
/// kept one (it is then cleared), else the error caught.
modGlobal::ErrorInfo takeFailure(const com::ComError &caught);

/// Sets event switches of a data source for as long as it lives, then puts
/// back those it set as they were when it first set them. Switching
/// DisableEvents switches DisableContainerEvents too: either set puts both
/// back.
class EventSwitchesScope final {
public:
    explicit EventSwitchesScope(clsDataSourceEvents &events);
    ~EventSwitchesScope() { restore(); }
    EventSwitchesScope(const EventSwitchesScope &) = delete;
    EventSwitchesScope &operator=(const EventSwitchesScope &) = delete;

    EventSwitchesScope &events(bool disabled);
    EventSwitchesScope &containerEvents(bool disabled);
    EventSwitchesScope &newRowEvent(bool disabled);
    EventSwitchesScope &validateRowEvent(bool disabled);
    /// Puts the switches back now; the scope's end then changes nothing.
    void restore();

private:
    /// Keeps DisableEvents and DisableContainerEvents before the first set.
    void keepEvents();

    clsDataSourceEvents &m_events;
    bool m_active = true;
    std::optional<std::pair<bool, bool>> m_eventsWere;
    std::optional<bool> m_newRowEventWere;
    std::optional<bool> m_validateRowEventWere;
};

/// One deletion's share of the file removals its rows leave: dropped when it
/// fails, carried out when the outermost deletion on the thread ends well.
class FileRemovalScope final {
public:
    FileRemovalScope();
    ~FileRemovalScope();
    FileRemovalScope(const FileRemovalScope &) = delete;
    FileRemovalScope &operator=(const FileRemovalScope &) = delete;
    void succeeded() { m_succeeded = true; }

private:
    size_t m_mark;
    bool m_succeeded = false;
};

/// While one operation on the thread runs, the row keys it binds
/// (ComposedQueryKey) are told apart wherever they stand once in a
/// selection: a like selection that differs only by the row's key reuses
/// the kept text with that key put in.
class ComposedQueryReuse final {
public:
    ComposedQueryReuse();
    ~ComposedQueryReuse();
    ComposedQueryReuse(const ComposedQueryReuse &) = delete;
    ComposedQueryReuse &operator=(const ComposedQueryReuse &) = delete;
};

/// While it lives, the row key whose child rows are being read: a selection
/// holding its literal once may be composed from a kept text.
class ComposedQueryKey final {
public:
    explicit ComposedQueryKey(const com::Variant &key);
    ~ComposedQueryKey();
    ComposedQueryKey(const ComposedQueryKey &) = delete;
    ComposedQueryKey &operator=(const ComposedQueryKey &) = delete;

private:
    QString m_previous;
};

// Element texts of references: "OID:" names a referenced row by its OID,
// "REFOID:" by its reference OID, either in any letter case and right at
// the start of the text (a blank before it is no prefix).
enum class ElementPrefix { None, OID, RefOID };

struct ElementText {
    ElementPrefix prefix = ElementPrefix::None;
    QString rest;  // what follows the prefix; the whole text without one
};

inline ElementText splitElementText(const QString &text)
{
    if (text.startsWith(QLatin1String("OID:"), Qt::CaseInsensitive)) return {ElementPrefix::OID, text.mid(4)};
    if (text.startsWith(QLatin1String("REFOID:"), Qt::CaseInsensitive)) return {ElementPrefix::RefOID, text.mid(7)};
    return {ElementPrefix::None, text};
}

/// A text without its "OID:" prefix; any other value unchanged.
inline com::Variant withoutOIDPrefix(const com::Variant &value)
{
    if (!value.isString()) return value;
    const ElementText element = splitElementText(value.rawString());
    return element.prefix == ElementPrefix::OID ? com::Variant(element.rest) : value;
}

} // namespace datasource
