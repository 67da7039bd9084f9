#pragma once

// Private to platform/ado: the client cursor behind a Recordset.
//
// A recordset owns a view (which rows, in which order) and a position over
// a RowStore that it shares with its clones. Every operation that raises
// events re-reads the position afterwards: a handler may move, edit or
// close the recordset it is told about.

#include "Criteria.h"
#include "Recordset.h"
#include "access_p.h"
#include "rowstore_p.h"

#include "com/ComError.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <type_traits>

namespace ado::detail {

/// A call handed down for the length of one call: no copy of the callable
/// and no allocation, as an event raised for every value written needs.
template <class Signature>
class CallRef;
template <class R, class... Args>
class CallRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, CallRef>>>
    CallRef(F &&f) noexcept
        : m_callable(const_cast<void *>(static_cast<const void *>(std::addressof(f)))),
          m_call([](void *callable, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F> *>(callable))(std::forward<Args>(args)...);
          })
    {
    }
    R operator()(Args... args) const { return m_call(m_callable, std::forward<Args>(args)...); }

private:
    void *m_callable;
    R (*m_call)(void *, Args...);
};

class ConnectionCore;
struct AsyncOpen;
struct PendingStart;

/// The states of an asynchronous opening that has not finished.
constexpr int kBusyStates = adStateExecuting | adStateFetching;

/// Where write statements go: the table and the column of each field.
struct WriteTarget {
    QString table;
    QString schema;
    std::vector<QString> columnOf;   // per field; empty: not written
    std::vector<int> keyFields;      // fields that identify a row
    bool keyFromAllColumns = false;  // no key known: every column identifies
    /// Tells this target from the ones made before it (the statements kept
    /// for it name its table).
    uint64_t stamp = 0;
    /// The UPDATE texts written lately, by the fields they set, the fields
    /// they compare and which of those compare with Null, for the engine's
    /// way of quoting names (its quoted empty name tells it): the openings
    /// sharing the target write their rows alike.
    struct UpdateText {
        std::vector<int> set;
        std::vector<int> where;
        std::vector<uint8_t> nulls;
        QString quoting;
        QString sql;
    };
    mutable std::vector<UpdateText> updates;
    /// The INSERT texts the same way, by the fields they write.
    struct InsertText {
        std::vector<uint8_t> assigned;
        QString quoting;
        QString sql;
    };
    mutable std::vector<InsertText> inserts;
};

class RecordsetCore {
public:
    explicit RecordsetCore(Recordset &owner);
    ~RecordsetCore();

    Recordset &owner;
    static const QString kSource;

    // ---- state
    int state = adStateClosed;
    int cursorType = adOpenForwardOnly;
    int lockType = adLockReadOnly;
    int cursorLocation = adUseServer;
    int maxRecords = 0;
    /// Rows a query's opening reads at first, the rest as they are asked
    /// for (see pendingRead_p.h); 0 reads every row at once.
    int readOnDemand = 0;
    std::shared_ptr<RowStore> store;      // set through setStore()
    /// The store of the rows closeForReuse let go, emptied: the next
    /// opening fills it instead of making one.
    std::shared_ptr<RowStore> spareStore;
    std::vector<FieldDef> appended;       // Fields.Append before Open
    std::vector<com::Variant> appendedValues;
    std::vector<int32_t> fieldStatus;

    // ---- source
    ConnectionPtr connection;
    CommandPtr command;
    QString source;
    std::vector<com::Variant> sourceParams;
    QString uniqueTable;
    QString uniqueSchema;
    QString uniqueCatalog;
    QString resyncCommand;
    int updateCriteria = adCriteriaUpdCols;
    /// The connection's write generation taken just before the rows were
    /// read from it; 0 for rows that no query of a connection gave.
    uint64_t readGeneration = 0;
    /// Resolved on first write; shared with the other recordsets of the
    /// same fields where it was made of them alone.
    std::shared_ptr<const WriteTarget> target;

    // ---- view and position
    enum class At { Bof, Eof, Row };
    struct View {
        bool identity = true;             // the store's rows in store order
        std::vector<RowPtr> rows;
        bool filtered = false;            // membership fixed when the filter was set
        bool showsDeleted = false;        // group filters list pending deletions
        uint64_t version = 0;
        uint64_t maxId = 0;
        QHash<uint64_t, int> pos;         // id -> index, non-identity views
        uint64_t countVersion = ~0ull;    // cache of the visible count
        uint64_t countEpoch = ~0ull;
        int visibleCount = 0;
    } view;
    com::Variant filter = int32_t(adFilterNone);
    QString sort;                         // set while closed: applied at open
    std::vector<SortKey> sortKeys;
    At at = At::Bof;
    RowPtr cur;
    size_t hint = 0;

    // ---- edit buffer
    int editMode = adEditNone;            // the buffer's own state
    /// What EditMode tells in batch mode once a first change was updated:
    /// that change's mode, until UpdateBatch or CancelBatch.
    int batchEditMode = adEditNone;
    RowPtr editRow;
    std::vector<com::Variant> editValues;
    std::vector<uint8_t> editChanged;
    /// The list of the one field a value is written to, told to the field
    /// events: kept from value to value (emptied after each), and left to a
    /// list of its own by a write a handler makes meanwhile.
    std::vector<FieldPtr> changedField;
    bool changedFieldInUse = false;
    RowPtr addReturnRow;
    At addReturnAt = At::Bof;

    // ---- objects and listeners
    FieldsPtr fields;
    /// The Field objects of the last opening, which the items of `fields`
    /// point into: a block no one else holds a field of serves the next
    /// opening of as many fields.
    std::shared_ptr<std::vector<Field>> fieldBlock;
    const PropertiesPtr &properties();
    /// What the properties of those names set; a new target is resolved
    /// for the next write.
    void setUniqueTable(const QString &name);
    void setUniqueSchema(const QString &name);
    void setUpdateCriteria(int criteria);
    struct Listener {
        std::weak_ptr<RecordsetEvents> sink;
        uint32_t unwanted = 0;            // bit per event without a reason the sink declined
        /// Per event with a reason, a bit per reason the sink declined: it
        /// goes on hearing of the event for other reasons.
        std::array<uint32_t, 8> unwantedReasons{};
        RecordsetEvents *address = nullptr;  // the sink's, to know it without a share
        bool keepsItselfAlive = false;       // called without a share (see RecordsetEvents)
    };
    std::vector<Listener> listeners;
    std::shared_ptr<AsyncOpen> async;
    PropertiesPtr props;                  // see properties()

    /// Puts the recordset over other rows (or none), leaving the users of
    /// the rows it stood on.
    void setStore(std::shared_ptr<RowStore> rows);

    // ---- basic checks
    /// Takes over the rows of a finished asynchronous opening.
    void pollAsync() const
    {
        if (async) finishAsync();
    }
    void finishAsync() const;
    void checkOpen() const;
    void checkWritable() const;
    [[noreturn]] void raise(int32_t number, const QString &detail = QString()) const;
    [[noreturn]] void raiseCanceled() const;
    /// The error of an operation that a listener canceled.
    static com::ComError canceledError();
    /// The error a Complete event tells of after its Will event was
    /// canceled; the caller still receives canceledError().
    static com::ComError cancelledInEvent();

    // ---- view
    void syncView();
    /// Every row of the view: a query still being read on demand is read
    /// to its end first.
    size_t viewSize();
    /// The rows of the view read so far.
    size_t heldSize()
    {
        syncView();
        return view.identity ? store->rows.size() : view.rows.size();
    }
    /// Whether row `i` of the view is held, reading on to it if need be.
    bool holds(int64_t i);
    /// Reads pending rows until the store holds `upTo` of them.
    void readRows(size_t upTo);
    void readAllRows()
    {
        if (store && store->pending) readRows(SIZE_MAX);
    }
    const RowPtr &rowAt(size_t i);
    int64_t indexOf(const RowPtr &row);
    bool skipped(const Row &row) const;
    int visibleCount();
    /// The visible rows held: visibleCount while no rows are pending,
    /// without asking the database for the rest.
    int heldVisibleCount();
    /// Whether no row is visible; a visible row held answers without a
    /// count.
    bool noneVisible();
    void rebuildView();                   // after Filter or Sort changed
    void sortRows(std::vector<RowPtr> &rows) const;  // in the order of Sort
    void resetView();                     // after the rows were replaced

    // ---- position
    // Asked at every read of a value and every test of BOF or EOF: defined
    // here so that every caller has them inline.
    /// Open, settled, at a row neither removed nor hidden.
    bool atVisibleRow() const
    {
        return at == At::Row && state == adStateOpen && !async && store && cur
               && !(cur->flags & (Row::Removed | Row::Deleted | Row::DBDeleted));
    }
    /// The same in an unfiltered, unsorted view: a row of the store's own
    /// order that is neither removed nor hidden is counted among the visible
    /// ones, neither BOF nor EOF, without counting.
    bool atLiveRow() const { return view.identity && atVisibleRow(); }
    bool isBof() { return !atLiveRow() && isBofCounted(); }
    bool isEof() { return !atLiveRow() && isEofCounted(); }
    /// BOF and EOF away from a live row.
    bool isBofCounted();
    bool isEofCounted();
    /// At a row deleted since the cursor reached it (still current).
    bool standsOnDeletedRow() const;
    /// Whether no row is visible (BOF and EOF both true); raises when closed.
    bool visibleEmpty()
    {
        checkOpen();
        return noneVisible();
    }
    const Row &currentRow();              // raises at BOF/EOF or on a deleted row
    RowPtr firstVisible(int64_t from, int step);
    /// A row just appended to the store, shown and made current.
    void placeAppended(const RowPtr &row);
    void placeAt(const RowPtr &row);      // Bof/Eof when null, by `step` direction
    void moveTo(EventReasonEnum reason, CallRef<void()> place);
    void moveFirstQuiet();

    // ---- events
    enum EventId : uint32_t {
        EvWillChangeField = 1,
        EvFieldChangeComplete = 2,
        EvWillChangeRecord = 4,
        EvRecordChangeComplete = 8,
        EvWillChangeRecordset = 16,
        EvRecordsetChangeComplete = 32,
        EvWillMove = 64,
        EvMoveComplete = 128,
    };
    /// Whether anyone hears of a change of these rows: this recordset's
    /// listeners or those of a clone.
    bool hasListeners() const { return !listeners.empty() || sharedClonesListen(); }
    bool clonesListen() const;
    /// Whether another recordset sharing these rows listens.
    bool sharedClonesListen() const { return store && store->users.size() > 1 && clonesListen(); }
    /// Whether `listener` alone hears of these rows' changes: no other
    /// listener, no clone that listens.
    bool hearsAlone(const RecordsetEvents &listener) const
    {
        if (listeners.size() != 1) return false;
        const Listener &heard = listeners.front();
        return heard.address == &listener && !heard.sink.expired() && !sharedClonesListen();
    }
    /// Calls every live listener; returns false when one asked to cancel.
    /// `reason` is the event's reason, 0 for the field events that have none.
    bool fire(EventId id, int reason, CallRef<void(RecordsetEvents &, EventStatusEnum &)> call);
    /// A field or record event: raised here, then in every clone over the
    /// same rows, each told of itself. A cancel in any of them cancels.
    bool fireShared(EventId id, int reason, CallRef<void(RecordsetCore &, RecordsetEvents &, EventStatusEnum &)> call);
    int tellingWillChangeRecord = 0;      // Filter reads adFilterAffectedRecords meanwhile
    bool fieldEventsMuted = false;        // see Recordset::muteNextFieldEvents
    bool mutedWriteMade = false;
    bool willMove(EventReasonEnum reason);
    /// WillMove; when a listener cancels, MoveComplete with the cancel error
    /// and then the error itself.
    void askMove(EventReasonEnum reason);
    void moveComplete(EventReasonEnum reason, const com::ComError *error);
    bool willChangeRecord(EventReasonEnum reason, int count);
    /// WillChangeRecord; when a listener cancels, RecordChangeComplete with
    /// the cancel error and then the error itself.
    void askChangeRecord(EventReasonEnum reason, int count);
    void recordChangeComplete(EventReasonEnum reason, int count, const com::ComError *error);
    bool willChangeRecordset(EventReasonEnum reason);
    void recordsetChangeComplete(EventReasonEnum reason, const com::ComError *error);

    // ---- fields and values
    int fieldCount() const { return store ? int(store->fields.size()) : int(appended.size()); }
    const FieldDef &fieldDef(int i) const;
    com::Variant fieldValue(int i)
    {
        // A program reading a row: an open recordset on a row of its own, no
        // edit, nothing to check further. Every value a walk reads comes
        // here, and the test is all it pays before the value.
        if (editMode == adEditNone && atVisibleRow()) return cur->values[size_t(i)];
        return fieldValueElsewhere(i);
    }
    /// The row being edited is the one in view: the edit's buffer holds
    /// what its fields read.
    bool editRowInView() const { return editRow && at == At::Row && cur == editRow; }
    /// The row being edited, open and not opening again: its buffer holds
    /// what field `i` reads, with no check to make. Null otherwise.
    const com::Variant *bufferedFieldValue(int i) const
    {
        return editMode != adEditNone && editRowInView() && state == adStateOpen && !async && store
                   ? &editValues[size_t(i)]
                   : nullptr;
    }
    /// fieldValue away from a stored row in view: the edit's buffer, or the
    /// checks of the current row.
    [[gnu::noinline]] com::Variant fieldValueElsewhere(int i);
    /// The row whose original and underlying values a field tells of.
    const Row &valuesRow();
    com::Variant fieldOriginalValue(int i);
    com::Variant fieldUnderlyingValue(int i);
    /// The edit buffer of the current row holds a value written to the field.
    bool fieldPendingChange(int i) const
    {
        return editMode != adEditNone && editRow && cur == editRow && size_t(i) < editChanged.size()
            && editChanged[size_t(i)] != 0;
    }
    void setFieldValue(int i, com::Variant &&v);
    /// The first value of a field in the row being added, which its one
    /// listener takes for the field events (Recordset::takesFirstAddedValue
    /// said so): a value the field keeps as it is goes straight into the
    /// edit buffer, anything else as a muted setFieldValue puts it.
    void putFirstAddedValue(int i, com::Variant &&v);
    /// Recordset::AppendStoredUntold, once its listener was found alone.
    bool appendStored(std::vector<com::Variant> &values, const std::vector<uint8_t> &given);
    /// Whether a field may be written with no check that raises: the rows
    /// open and at a row that is not gone (or is the one being edited).
    bool writesPlainly() const
    {
        return !async && state == adStateOpen && store && lockType != adLockReadOnly && at == At::Row && cur
            && (!(cur->flags & (Row::Removed | Row::Deleted | Row::DBDeleted)) || cur == editRow);
    }
    /// Converts the value for the field in place; on refusal `status` is
    /// not adFieldOK and `reason` tells why.
    void coerce(const FieldDef &f, com::Variant &v, QString &reason, int32_t &status) const;

    // ---- editing
    void beginEdit();
    void commitEditIfAny();               // implicit Update before a move
    /// `alone`, when given: the row's move is not asked, and its completed
    /// change and move are left to the caller as long as `alone` still
    /// hears alone once the change was agreed (a handler may have brought
    /// a listener meanwhile); returns whether they were left (see
    /// Recordset::AddNewTellingChangeOnly).
    bool addNew(const com::Variant &fieldList, const com::Variant &values, const RecordsetEvents *alone = nullptr);
    /// `untold`, when given with `alone`: the completed change of the
    /// record is not told where `alone` still hears alone at the end, and
    /// the flag says whether it was left so (see
    /// Recordset::UpdateLeavingCompletion).
    void update(const com::Variant &fieldList, const com::Variant &values, const RecordsetEvents *alone = nullptr,
                bool *untold = nullptr);
    void cancelUpdate();
    void deleteRows(int affect);
    void updateBatch(int affect);
    void cancelBatch(int affect);
    void resync(int affect, int resyncValues);
    /// A client recordset is resynchronized only when it is not read-only.
    bool resyncAllowed() const { return !(cursorLocation == adUseClient && lockType == adLockReadOnly); }
    void requery();
    bool writesThrough() const;
    const WriteTarget &writeTarget();
    /// Sends one row; `changed` marks the assigned columns. Raises on failure.
    void sendInsert(std::vector<com::Variant> &values, const std::vector<uint8_t> &assigned);
    std::vector<com::Variant> paramBuffer;   // reused by the write statements
    void sendUpdate(Row &row, const std::vector<com::Variant> &newValues, const std::vector<uint8_t> &changed);
    void sendDelete(Row &row);
    std::vector<RowPtr> rowsInScope(int affect);
    /// The rows an operation on every row reaches: under a criteria filter
    /// the rows it shows, under a filter group or bookmarks every row of the
    /// store; with no filter, the rows shown when `unfilteredAsShown`, else
    /// the store's. `shown` tells whether the rows shown were given.
    std::vector<RowPtr> rowsOfFilterScope(bool unfilteredAsShown, bool *shown = nullptr);
    void clearAffected();

    // ---- opening
    void open(const com::Variant &source, const com::Variant &activeConnection, int cursorType, int lockType,
              int options);
    /// The rows of a command: its text, its parameters' values bound.
    /// `shapeRefused`: the text was found to be one a recordset may open.
    void openCommand(const CommandPtr &cmd, bool async, bool shapeRefused);
    /// What Open(command) does for the command's own execution: a static,
    /// read-only cursor over its rows.
    void openExecuted(const CommandPtr &cmd, int options);
    void openQuery(const QString &sql, std::vector<com::Variant> params, bool async);
    /// Kept from one reading to the next: a lookup by key reads one row
    /// each time.
    RowValues::Builder rowBuilder;
    std::vector<RowValues> rowsRead;
    /// Reads a query's rows, all or (reading on demand) the first ones:
    /// then the query is given back with the rest of its rows.
    std::unique_ptr<PendingStart> readQuery(ConnectionCore &cn, const QString &sql,
                                            const std::vector<com::Variant> &params, FieldList &defs,
                                            std::vector<RowValues> &rows, RowArena &arena);
    /// The store the next rows go to: the spare one, else a new one.
    std::shared_ptr<RowStore> storeToFill() { return spareStore ? std::move(spareStore) : std::make_shared<RowStore>(); }
    /// Gives back the spare store that storeToFill() gave for a reading
    /// that failed: it stays for the next opening, as it was.
    void keepUnfilled(std::shared_ptr<RowStore> s, bool wasSpare)
    {
        if (wasSpare && !spareStore && s.use_count() == 1 && s->makeNew()) spareStore = std::move(s);
    }
    /// Keeps the rest of a query for the rows just installed.
    void keepPending(std::unique_ptr<PendingStart> rest, ConnectionCore &cn, const std::vector<com::Variant> &params,
                     uint64_t generation);
    void openFabricated();
    void openPersisted(const QByteArray &data);
    /// Installs fields and rows read elsewhere (a query, a file).
    /// `rows` are taken: the list is left empty.
    /// `into` is the store to fill (its memory holds the rows' blocks),
    /// else storeToFill()'s.
    void install(FieldList defs, std::vector<RowValues> &&rows, std::shared_ptr<RowStore> into = nullptr);
    void close();
    /// Closes the recordset and brings it back to what a new one is, when
    /// nothing set on it (listeners, properties, a cursor location, a
    /// record limit, reading on demand, the Fields collection or clones
    /// held elsewhere, an edit) would be lost; false, leaving it as it was
    /// or closed, otherwise.
    bool closeForReuse() noexcept;
    /// Close for a connection that closes: an edit in progress is dropped,
    /// and the recordset ends closed even when a handler objects.
    void closeWithConnection();
    void cancel();
    RecordsetPtr clone(int lockType);
    void setConnection(ConnectionPtr cn);
    ConnectionCore *connectionCore() const;

    // ---- persistence
    QByteArray saveXml(XmlControlCharacters controls = XmlControlCharacters::Refuse);
    QByteArray saveBinary();
    void save(const com::Variant &destination, int format,
              XmlControlCharacters controls = XmlControlCharacters::Refuse);

    // ---- search
    /// Users' scripts reach these with Criteria::Limits::Documented.
    void setFilter(const com::Variant &v, Criteria::Limits limits = Criteria::Limits::Extended);
    void setSort(const QString &v);
    void find(const QString &criteria, int skip, int direction, const com::Variant &start,
              Criteria::Limits limits = Criteria::Limits::Extended);
    RowPtr rowOfBookmark(const com::Variant &bm);
    int absolutePosition();
};

/// Rows and fields read from a persisted recordset (XML or binary).
struct PersistedRows {
    std::vector<FieldDef> fields;
    struct Entry {
        std::vector<com::Variant> values;
        std::vector<com::Variant> original;  // pending update or delete
        uint16_t flags = 0;                  // Row::Pending* and Deleted
    };
    std::vector<Entry> rows;
    QString uniqueTable;
    QString uniqueSchema;
    int updateCriteria = -1;
};

/// What Save writes of one row: the values and the pending state.
struct RowImage {
    std::vector<com::Variant> values;
    std::vector<com::Variant> original;   // for updates and deletions
    uint16_t flags;
};

QByteArray writeXml(const std::vector<FieldDef> &fields, const std::vector<RowImage> &rows,
                    XmlControlCharacters controls = XmlControlCharacters::Refuse);
QByteArray writeBinary(const std::vector<FieldDef> &fields, const std::vector<RowImage> &rows,
                       const QString &uniqueTable, const QString &uniqueSchema, int updateCriteria);
/// Reads either format; refuses anything else with 0x80004005.
PersistedRows readPersisted(const QByteArray &data);
bool looksLikeBinary(const QByteArray &data);

/// Field attributes for a column an engine described.
int32_t attributesFor(const engine::ColumnInfo &c);

/// ADO type of a field to the Variant kind its values take.
com::Variant convertToFieldType(int type, const com::Variant &v);
/// Whether a value already has the kind a field of that type holds.
bool hasFieldType(int type, const com::Variant &v);

/// Puts a value into a slot of a row or the edit buffer; cheaper than the
/// move assignment of Variant, which goes through a temporary.
inline void putValue(com::Variant &slot, com::Variant &&v) noexcept
{
    slot.~Variant();
    new (&slot) com::Variant(std::move(v));
}

} // namespace ado::detail
