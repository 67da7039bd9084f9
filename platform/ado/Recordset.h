#pragma once

// Client-cursor recordsets: rows read at once into memory, moved over,
// filtered, sorted, cloned, edited and written back to the table they came
// from, with the events of the original component in its order.
//
//     auto cn = ado::Connection::create();
//     cn->Open("Provider=SQLite;Data Source=/path/archive.sqlite");
//     auto rs = ado::Recordset::create();
//     rs->Open("SELECT * FROM Articoli", cn, ado::adOpenStatic, ado::adLockOptimistic);
//     while (!rs->EOF_()) {
//         qDebug() << rs->Fields()->Item("Descrizione")->Value().toString();
//         rs->MoveNext();
//     }
//
// Events: derive from RecordsetEvents, keep the listener in a shared_ptr and
// pass it to addEventListener (held weakly). Handlers may call back into the
// recordset; setting the status argument to adStatusCancel in a Will event
// makes the operation fail with 0x80040E4E. adStatusUnwantedEvent declines
// an event with a reason for that reason only, one without (the field
// events) altogether. The field and record events of a recordset are raised
// in its clones too, each told of itself (and of its own current row's
// fields); moves and whole-recordset changes are not.

#include "AdoEnums.h"

#include "com/Dispatch.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ado {

class Command;
class Connection;
class Field;
class Fields;
class Properties;
class Recordset;
namespace detail {
class Access;
class AccessKey;
class RecordsetCore;
}

using CommandPtr = std::shared_ptr<Command>;
using ConnectionPtr = std::shared_ptr<Connection>;
using FieldPtr = std::shared_ptr<Field>;
using FieldsPtr = std::shared_ptr<Fields>;
using PropertiesPtr = std::shared_ptr<Properties>;
using RecordsetPtr = std::shared_ptr<Recordset>;

/// Listener of a recordset's events (the original's argument lists; the
/// status is passed by reference). Every member has an empty default.
class RecordsetEvents {
public:
    virtual ~RecordsetEvents();
    virtual void WillChangeField(int cFields, const std::vector<FieldPtr> &fields, EventStatusEnum &adStatus,
                                 Recordset &pRecordset);
    virtual void FieldChangeComplete(int cFields, const std::vector<FieldPtr> &fields, const com::ComError *pError,
                                     EventStatusEnum &adStatus, Recordset &pRecordset);
    virtual void WillChangeRecord(EventReasonEnum adReason, int cRecords, EventStatusEnum &adStatus,
                                  Recordset &pRecordset);
    virtual void RecordChangeComplete(EventReasonEnum adReason, int cRecords, const com::ComError *pError,
                                      EventStatusEnum &adStatus, Recordset &pRecordset);
    virtual void WillChangeRecordset(EventReasonEnum adReason, EventStatusEnum &adStatus, Recordset &pRecordset);
    virtual void RecordsetChangeComplete(EventReasonEnum adReason, const com::ComError *pError,
                                         EventStatusEnum &adStatus, Recordset &pRecordset);
    virtual void WillMove(EventReasonEnum adReason, EventStatusEnum &adStatus, Recordset &pRecordset);
    virtual void MoveComplete(EventReasonEnum adReason, const com::ComError *pError, EventStatusEnum &adStatus,
                              Recordset &pRecordset);
    virtual void EndOfRecordset(bool &fMoreData, EventStatusEnum &adStatus, Recordset &pRecordset);
    virtual void FetchComplete(const com::ComError *pError, EventStatusEnum &adStatus, Recordset &pRecordset);
    /// True for a listener whose every handler, before anything else, takes
    /// a share of an owner that keeps the listener alive for as long as the
    /// owner lives (and returns at once when it cannot): the recordset then
    /// calls it without a share of its own. Asked once, when it is added.
    virtual bool keepsItselfAlive() const;
};

/// A named value of an object: dynamic properties of recordsets and
/// connections ("Unique Table", "Transaction DDL"), field properties
/// ("BASECOLUMNNAME") and catalog properties ("Autoincrement").
class Property final : public com::IDispatchable {
public:
    ~Property() override;
    QString Name() const;
    com::Variant Value() const;
    /// Read-only properties raise 3251.
    void setValue(const com::Variant &v);
    int Type() const;
    int Attributes() const;

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

    class Impl;
    explicit Property(std::unique_ptr<Impl> d);

private:
    std::unique_ptr<Impl> d;
};
using PropertyPtr = std::shared_ptr<Property>;

class Properties final : public com::IDispatchable {
public:
    Properties();
    ~Properties() override;
    int Count() const;
    /// By ordinal from 0 or by name (case-insensitive); missing raises 3265.
    PropertyPtr Item(const com::Variant &index) const;
    /// The property, or null when there is none of that name.
    PropertyPtr find(const QString &name) const;
    void Refresh() {}

    /// Adds a property kept in the collection itself.
    PropertyPtr add(const QString &name, const com::Variant &value, bool readOnly = false);
    /// Adds a property whose value lives in its owner.
    PropertyPtr add(const QString &name, std::function<com::Variant()> getter,
                    std::function<void(const com::Variant &)> setter = {});

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;
    std::unique_ptr<com::IEnumVariant> newEnum() override;

private:
    std::vector<PropertyPtr> m_items;
};

/// One column of a recordset. Valid while its recordset stays open.
class Field final : public com::IDispatchable {
public:
    ~Field() override;
    QString Name() const;
    int Type() const;
    int DefinedSize() const;
    int ActualSize() const;
    int Attributes() const;
    int Precision() const;
    int NumericScale() const;
    /// The current row's value (the edit buffer while editing). Raises 3021
    /// at BOF or EOF and 0x80040E23 on a deleted row.
    com::Variant Value() const;
    /// Converts to the field's type; a value the field cannot hold (wrong
    /// type, text longer than DefinedSize, Null where not nullable) raises
    /// 0x80040E21 and leaves the field unchanged.
    void setValue(const com::Variant &v);
    void setValue(com::Variant &&v);
    /// The value as the database has it (before the pending changes).
    com::Variant OriginalValue() const;
    com::Variant UnderlyingValue() const;
    /// The last conversion's FieldStatusEnum, with adFieldPendingChange
    /// while the current row's edit buffer holds a value written to the field.
    int Status() const;
    /// BASECOLUMNNAME, BASETABLENAME, BASESCHEMANAME, KEYCOLUMN, ISAUTOINCREMENT.
    PropertiesPtr Properties() const;

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

    /// The field's ordinal in its recordset, from 0.
    int index() const { return m_index; }
    /// Still a field of its recordset's rows: a field object outlives a
    /// Close or a new Open of its recordset, which leave it detached.
    bool attached() const { return m_core != nullptr; }

    // Made by the recordset only: the key is the library's own.
    Field(const detail::AccessKey &, detail::RecordsetCore *core, int index);

private:
    friend class detail::Access;
    void detach();
    detail::RecordsetCore *m_core;
    int m_index;
    mutable PropertiesPtr m_props;
};

class Fields final : public com::IDispatchable {
public:
    ~Fields() override;
    int Count() const;
    /// By ordinal from 0; out of range raises 3265.
    const FieldPtr &Item(int index) const;
    /// By name, without regard to case; missing raises 3265.
    const FieldPtr &Item(const QString &name) const;
    FieldPtr Item(const com::Variant &index) const;
    /// The field, or null when there is none of that name.
    FieldPtr find(const QString &name) const;
    /// One number for the fields of every recordset opened on the same
    /// statement's columns (a name finds the field at the same position in
    /// each), another for any other fields; 0 while not open.
    uint64_t layout() const;
    /// Adds a column to a recordset that is not open yet (a fabricated one).
    void Append(const QString &name, int type, int definedSize = 0, int attrib = adFldUnspecified,
                const com::Variant &fieldValue = com::Variant::missing());
    void Delete(const com::Variant &index);
    void Refresh() {}

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;
    std::unique_ptr<com::IEnumVariant> newEnum() override;

    // Made by the recordset only: the key is the library's own.
    Fields(const detail::AccessKey &, detail::RecordsetCore *core);

private:
    friend class detail::Access;
    void rebuild();
    void detach();
    /// Position of the named field, or -1.
    int indexOf(const QString &name) const;

    detail::RecordsetCore *m_core;
    std::vector<FieldPtr> m_items;
};

class Recordset final : public com::IDispatchable {
public:
    Recordset();
    ~Recordset() override;
    static RecordsetPtr create();

    // ---- opening and closing
    /// Source: SQL text (a text beginning with "SHAPE" is refused), a bare
    /// table name, the path of a persisted file, a Stream, an XML document
    /// object (any object with an "xml" property), a Command, or Missing
    /// for a fabricated recordset after Fields.Append. The connection is a
    /// Connection or a connection string. adAsyncExecute in `options` opens
    /// on the connection's worker thread; State then reports executing, then
    /// fetching while the rows are read, then open (or closed on failure).
    void Open(const com::Variant &source = com::Variant::missing(),
              const com::Variant &activeConnection = com::Variant::missing(), int cursorType = adOpenUnspecified,
              int lockType = adLockUnspecified, int options = adCmdUnspecified);
    void Close();
    /// adStateClosed, adStateOpen, or while an asynchronous open runs
    /// adStateExecuting (the statement runs) or adStateFetching (its rows are read).
    int State() const;
    /// Stops an asynchronous open, executing or fetching; the recordset is then closed.
    void Cancel();
    void Requery(int options = adOptionUnspecified);
    /// Reads the rows again from the database (adAffectCurrent or adAffectAll).
    /// adResyncAllValues replaces the values and drops pending changes;
    /// adResyncUnderlyingValues refreshes only UnderlyingValue, keeping
    /// Value, OriginalValue and pending changes, and a later write finds the
    /// row by the underlying values. A row deleted elsewhere is marked a
    /// conflict (adFilterConflictingRecords) and 0x80040E23 is raised. The
    /// "Resync Command" property, with one ? per key column, reads the rows
    /// only when "Unique Table" names their table.
    void Resync(int affectRecords = adAffectAll, int resyncValues = adResyncAllValues);
    /// A second recordset over the same rows with its own position, filter, sort and events.
    RecordsetPtr Clone(int lockType = adLockUnspecified);
    /// Writes the rows (those a criteria filter shows; a filter group or an
    /// array of bookmarks leaves every row in) with their pending changes:
    /// adPersistXML in the rowset XML format, adPersistADTG in our own
    /// binary format. A file that exists is not replaced (0x80030050).
    /// Afterwards the recordset stands on its first row (a move, with its
    /// events, that completes an edit in progress). A control character
    /// that XML cannot carry (below 32, other than TAB, CR and LF) makes the
    /// XML save fail, unless `controls` says to leave it out.
    void Save(const com::Variant &destination = com::Variant::missing(), int persistFormat = adPersistADTG,
              XmlControlCharacters controls = XmlControlCharacters::Refuse);
    /// adResync: a client recordset that is read-only cannot be
    /// resynchronized (Resync raises 3251 there).
    bool Supports(int cursorOptions) const;

    // ---- settings
    int CursorLocation() const;
    void setCursorLocation(int v);
    int CursorType() const;
    void setCursorType(int v);
    int LockType() const;
    void setLockType(int v);
    int MaxRecords() const;
    void setMaxRecords(int v);
    /// The rows a query's opening reads at once (0: all, the default). With
    /// more rows the query stays open and the rest are read as moves reach
    /// them; RecordCount asks the database for the count. What needs every
    /// row (Filter, Sort, Find, MoveLast, AddNew, Save, operations on all
    /// rows) reads the rest first; closing the connection ends the reading
    /// with the rows read so far. Only where the engine
    /// keeps a statement open beside others (SQLite) and the rows have a
    /// key; elsewhere every row is read at the opening.
    int ReadOnDemand() const;
    void setReadOnDemand(int firstRows);
    /// Whether rows of the last query are still to be read.
    bool RowsPending() const;
    /// The visible rows read so far: RecordCount while none are pending,
    /// without asking the database for the rows still to read.
    int HeldRecordCount() const;
    QString Source() const;
    void setSource(const com::Variant &v);
    /// The active connection's write generation (Connection::WriteGeneration)
    /// taken just before the rows were last read by a query; 0 when no query
    /// of a connection gave them.
    uint64_t ReadGeneration() const;
    ConnectionPtr ActiveConnection() const;
    /// A Connection, a connection string, or Nothing to detach: edits are
    /// then kept in the rows and never sent.
    void setActiveConnection(const com::Variant &v);
    CommandPtr ActiveCommand() const;
    /// The dynamic properties "Unique Table", "Unique Schema", "Update
    /// Criteria" and "Resync Command" by themselves: an opening sets them on
    /// every recordset it makes, and the collection need not be made for it.
    void setUniqueTable(const QString &name);
    void setUniqueSchema(const QString &name);
    /// Outside the UpdateCriteriaEnum values raises 3001.
    void setUpdateCriteria(int criteria);
    QString ResyncCommand() const;
    void setResyncCommand(const QString &command);

    // ---- position
    bool BOF() const;
    /// EOF (the name is a macro of the C library).
    bool EOF_() const;
    /// Visible rows, deleted ones excluded.
    int RecordCount() const;
    int AbsolutePosition() const;
    void setAbsolutePosition(int v);
    /// Comparable and valid across clones.
    com::Variant Bookmark() const;
    void setBookmark(const com::Variant &v);
    /// A value that is no bookmark of these rows raises 3001.
    int CompareBookmarks(const com::Variant &a, const com::Variant &b) const;
    /// Raises 3021 at BOF or EOF. In batch mode the first change updated
    /// sets it (adEditInProgress or adEditAdd) until UpdateBatch or
    /// CancelBatch: later Updates and edits do not change it. The row's own
    /// pending change is in Status.
    int EditMode() const;
    /// The current row's own edit: adEditInProgress or adEditAdd while a
    /// change of it waits for Update, adEditNone otherwise, whatever the
    /// batch mode rule makes EditMode tell. Raises 3021 at BOF or EOF.
    int RowEditMode() const;
    /// RecordStatusEnum bits of the current row.
    int Status() const;
    /// Open and settled at a row that is neither being edited nor deleted,
    /// so that a field's Value is the row's stored value; never raises.
    bool AtStoredRow() const;
    /// AtStoredRow and neither BOF nor EOF: one call where a caller would ask
    /// all three (every question about a data source's row asks it).
    bool AtStoredRowInView() const;
    /// EditMode at a current row, adEditNone at BOF or EOF (raising as BOF
    /// does when closed): one call where a caller would ask all three.
    int CurrentEditMode() const;
    /// CurrentEditMode, where a batch's mode gives way to the change of this
    /// row, still waiting for Update (RowEditMode) or for the batch (Status:
    /// adEditAdd for a new row, adEditInProgress for a changed one,
    /// adEditNone for neither). Raises where those do.
    int ChangeEditMode() const;
    /// Open and settled at a row that is not deleted: a stored row, or one
    /// being edited or added, whose fields' Value is what the row holds now;
    /// never raises.
    bool AtRow() const;

    /// MoveFirst and MoveLast raise 3021 on an empty recordset, MoveNext at
    /// EOF, MovePrevious at BOF, Move at BOF or EOF unless it moves away
    /// from there (Move 0 there raises too).
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int numRecords, const com::Variant &start = com::Variant::missing());

    // ---- searching and ordering
    /// One condition in the filter syntax, from the current row or `start`.
    /// Through late binding (users' scripts), Find and Filter hold criteria
    /// to the documented limits: no group of OR clauses joined by AND, LIKE
    /// wildcards only at the end or at both ends; anything beyond raises
    /// 3001. The library's own calls here may go beyond them. Texts may be
    /// delimited with # as well as quotes.
    void Find(const QString &criteria, int skipRecords = 0, int searchDirection = adSearchForward,
              const com::Variant &start = com::Variant::missing());
    /// A criteria text, a FilterGroupEnum value, or an array of bookmarks.
    /// While WillChangeRecord handlers run it reads adFilterAffectedRecords
    /// and setting it raises 3219.
    com::Variant Filter() const;
    void setFilter(const com::Variant &v);
    /// "Field [ASC|DESC], ..."; empty for the natural order. Set before
    /// Open, it orders the rows the Open brings (a field they lack fails it).
    QString Sort() const;
    void setSort(const QString &v);

    // ---- editing
    const FieldsPtr &Fields() const;
    const PropertiesPtr &Properties() const;
    void AddNew(const com::Variant &fieldList = com::Variant::missing(),
                const com::Variant &values = com::Variant::missing());
    void Update(const com::Variant &fields = com::Variant::missing(),
                const com::Variant &values = com::Variant::missing());
    /// Drops the edit in progress; nothing without one.
    void CancelUpdate();
    /// adAffectAll under a criteria filter affects the rows it shows; under
    /// a filter group, an array of bookmarks or no filter, every row.
    void UpdateBatch(int affectRecords = adAffectAll);
    /// Outside batch mode only adAffectCurrent is allowed (3219 otherwise).
    void CancelBatch(int affectRecords = adAffectAll);
    /// adAffectCurrent or adAffectGroup; anything else raises 3001. The row
    /// deleted stays current (its values unreadable) until the next move,
    /// which goes past it: BOF and EOF stay False meanwhile, even when it was
    /// the last row left.
    void Delete(int affectRecords = adAffectCurrent);

    /// For a listener that does the work of its own events: AddNew where it
    /// alone hears of this recordset (as muteNextFieldEvents asks) and no
    /// edit is under way, telling it of the record's change to come
    /// (WillChangeRecord, and what follows a refusal) but not the WillMove
    /// of the row placed. Its RecordChangeComplete and MoveComplete are
    /// left to the caller (`left`) where the listener still hears alone
    /// after the change's handlers; else they are told to all, as AddNew
    /// tells them. False, with nothing done, elsewhere.
    bool AddNewTellingChangeOnly(const RecordsetEvents &listener, bool &left);
    /// For the same listener: Update where it alone hears of this
    /// recordset, leaving it the RecordChangeComplete of a write that went
    /// well, which the caller answers for; `completed` says whether it was
    /// left so (a failed write, none to make, or a listener brought by the
    /// write's handlers: told as ever). False, with nothing done, elsewhere.
    bool UpdateLeavingCompletion(const RecordsetEvents &listener, bool &completed);
    /// For the same listener: MoveNext where it alone hears of this
    /// recordset, no edit is under way and a row is current, telling nobody
    /// (the listener answers for its WillMove and MoveComplete). A failure to
    /// read the rows still pending is raised as MoveNext raises it. False,
    /// with nothing done, elsewhere.
    bool MoveNextUntold(const RecordsetEvents &listener);
    /// Whether `listener` alone hears of this recordset: no other listener,
    /// no clone that listens.
    bool HeardOnlyBy(const RecordsetEvents &listener) const;
    /// For the same listener: a new row stored at once and made current,
    /// telling nobody, where it alone hears of this recordset, no edit is
    /// under way and the rows are written through. `values` holds one value a
    /// field (Null where none is given), `given` marks those given: each is
    /// put as a first added value is put (converted to the field's type),
    /// the marked ones are inserted, and the identity the insert gave comes
    /// back in its field's slot. A value the field refuses, or a failed
    /// insert, raises as Update would, with nothing changed. False, with
    /// nothing done, elsewhere.
    bool AppendStoredUntold(const RecordsetEvents &listener, std::vector<com::Variant> &values,
                            const std::vector<uint8_t> &given);

    // ---- reading out
    QString GetString(int stringFormat = adClipString, int numRows = -1,
                      const QString &columnDelimiter = QStringLiteral("\t"),
                      const QString &rowDelimiter = QStringLiteral("\r"), const QString &nullExpr = QString());
    com::Variant GetRows(int rows = -1, const com::Variant &start = com::Variant::missing(),
                         const com::Variant &fields = com::Variant::missing());

    // ---- events
    void addEventListener(const std::shared_ptr<RecordsetEvents> &listener);
    void removeEventListener(const RecordsetEvents *listener);
    /// For a listener that does the work of its own field events: when it
    /// alone hears of this recordset's field changes (no other listener, no
    /// clone that listens) and the current row is already in edit, the next
    /// field write made here raises no field event (a write a handler makes
    /// meanwhile raises them as usual). Returns whether the next write is so.
    bool muteNextFieldEvents(const RecordsetEvents &listener);
    /// The same for a write to `field`, one of this recordset's, with what
    /// the field holds before it: where the row's edit buffer holds the value
    /// Field::Value gives, `held` takes it and `heldRead` is set; elsewhere,
    /// or when nothing is muted, both are left as they are.
    bool muteNextFieldEvents(const RecordsetEvents &listener, const Field &field, com::Variant &held, bool &heldRead);
    /// Ends the mute; returns whether a value was written under it.
    bool unmuteFieldEvents();
    /// For the same listener: whether it alone hears of this recordset's
    /// field changes (as muteNextFieldEvents asks), the current row is being
    /// added and `field`, one of this recordset's, still holds the Null the
    /// row was placed with, unwritten since.
    bool takesFirstAddedValue(const RecordsetEvents &listener, const Field &field) const;
    /// Where takesFirstAddedValue said so: the field's first value in the
    /// row being added, put as a muted Field::setValue puts it (converted to
    /// the field's type, or refused as it refuses) with no mute left after.
    void putFirstAddedValue(const Field &field, com::Variant &&value);

    // ---- late binding
    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

private:
    friend class detail::Access;
    std::unique_ptr<detail::RecordsetCore> d;
};

/// Registers ADODB.Recordset, ADODB.Connection, ADODB.Command, ADODB.Stream
/// and the catalog's ADOX.Catalog with com::CreateObject. Idempotent.
void registerFactories();

} // namespace ado
