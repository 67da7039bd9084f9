#pragma once

// Private to the data source's files: the state every road of clsDataSource
// shares, and the helpers more than one of its files use.

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "datasource/binding_p.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "datasource/values/columnValues_p.h"
#include "datasource/query/currentRow_p.h"
#include "datasource/query/editRecords_p.h"
#include "datasource/datasource_p.h"
#include "datasource/query/fieldNames_p.h"
#include "datasource/values/memos_p.h"
#include "datasource/events/options_p.h"
#include "datasource/query/ownRows_p.h"
#include "datasource/events/rememberedQuestion_p.h"
#include "datasource/rows/heldLocks_p.h"
#include "datasource/links/links_p.h"
#include "datasource/events/listeners_p.h"
#include "datasource/values/pendingFiles_p.h"
#include "datasource/query/queryOptions_p.h"
#include "datasource/query/recordsetShares_p.h"
#include "datasource/links/referenceElements_p.h"
#include "datasource/query/refreshState_p.h"
#include "datasource/rows/rowChanges_p.h"
#include "datasource/rows/rowEditor_p.h"
#include "datasource/query/selection_p.h"
#include "datasource/rows/writtenColumns_p.h"

#include "database/itfNotifyEvent.h"
#include "util/modGlobal_errors.h"

#include "util/SavedErrorScope.h"

#include "com/Variant.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class clsConnectionEvents;
class clsDefReference;

class datasource::DataSourceCore::Impl {
public:
    /// The table, the table it extends, the connection and its events, the
    /// read-only and defined switches.
    datasource::Binding binding;

    // ---- events
    /// The events object, the listeners and the parent's references heard.
    datasource::Listeners listeners;

    // ---- selection
    datasource::Selection selection;

    // ---- query options
    datasource::QueryOptions query;

    // ---- data
    /// The recordset and its fixed-record switch.
    datasource::OwnRows rows;
    datasource::CurrentRow currentRow;
    datasource::ColumnValues columns;
    mutable datasource::FieldNameCache fieldNames;
    /// The names values were written under, the signature column and the
    /// signature the last write replaced.
    datasource::WrittenColumns written;
    datasource::RefreshState refresh;

    // ---- rows changed since the rows were read
    datasource::RowChanges rowChanges;

    // ---- sharing
    datasource::RecordsetShares shares;

    // ---- links
    datasource::Links links;
    /// The reference element engine's answers and link changes.
    datasource::ReferenceElements references;

    // ---- editing
    /// The temporary record and the record shared with another data source.
    datasource::EditRecords records;
    /// The row's transaction, the new row, the update sections and the
    /// column being changed.
    datasource::RowEditor editor;
    datasource::PendingFiles pendingFiles;
    datasource::HeldLocks locks;

    // ---- options
    datasource::Options options;
    datasource::Memos memos;
    datasource::RememberedQuestion question;

    /// The recordset is set and open.
    bool open() const { return rows.open(); }

    // A program's work makes a data source at nearly every step, and this
    // state is a block large enough that the allocator searches its bins
    // and gathers its small free blocks again for each one: the blocks of
    // the states let go lately on the thread serve the next ones.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size) noexcept;
};

namespace datasource {

/// The state of a data source, for the helpers of its files.
struct Access {
    static clsDataSource::Impl &d(clsDataSource &ds) { return *ds.d; }
    static const clsDataSource::Impl &d(const clsDataSource &ds) { return *ds.d; }
    /// The state with a waiting new row left waiting (its own steps only).
    static clsDataSource::State &state(clsDataSource &ds) { return ds.d; }
    static const clsDataSource::State &state(const clsDataSource &ds) { return ds.d; }
};

/// A refusal or a cancel (124, 126, 500 or the utility module's message
/// error): an operation that meets one reports itself cancelled (124).
bool cancelLikeNumber(int32_t number);
/// A failed write that met a duplicate key (119 or the platform's
/// unspecified failure, "duplicat" in the description).
bool duplicateKeyFailure(const modGlobal::ErrorInfo &failure);
/// The criteria of the first unique index for the current row: the key a
/// duplicate names (empty when it cannot be built).
QString duplicateKeyCriteria(clsDataSource &ds);
/// The numbers the row took inside the program's transaction are let go:
/// its write or its cancel ended (the numbers written are read by the next
/// taker from the row itself).
void letGoNumbersOfRow(clsDataSource &ds);

/// The field of the own recordset a name finds (without regard to case) and
/// the column of the table it names, kept until the recordset changes or is
/// opened again (which leaves its fields detached); null while the
/// recordset is not open or has no such field, and for names that hold a
/// digit, an ampersand or a dot (positions, numbers and data paths).
const FieldNameCache::Entry *recordsetName(const clsDataSource &ds, const QString &name);
/// recordsetName of the table's OID column, whose entry is remembered: every
/// move and every write asks for the row's key.
const FieldNameCache::Entry *recordsetKey(const clsDataSource &ds);

/// The record of the current row without opening anything: a shared
/// record, the temporary record or the recordset.
const ado::RecordsetPtr &currentRecord(const clsDataSource &ds);
/// The own recordset where Record() (ownRecord) or Recordset()
/// (readyRecordset) would hand it back with nothing else to do, read in
/// place: a move asks for both, and a share of it taken and let go costs
/// two atomic operations. Null where the call has more to do (opening,
/// refreshing, unsharing, raising): the caller then makes it.
const ado::RecordsetPtr *ownRecord(const clsDataSource &ds);
const ado::RecordsetPtr *readyRecordset(const clsDataSource &ds);
/// The data source's own sink where `record` is its own rows' recordset and
/// no shared record stands in for them: the listener whose events a new
/// row's compact road may answer for. Null elsewhere.
RecordsetSink *ownRowsSink(const clsDataSource &ds, const ado::RecordsetPtr &record);
/// Whether the current row is a stored row that RowChanging(ignoreParent,
/// false) finds neither added nor edited, told without asking it: false
/// when only RowChanging can tell.
bool storedRowUnchanged(const clsDataSource &ds, bool ignoreParent);

/// Runs a step that moves or changes a recordset. The data source's
/// recordset handlers keep their failures instead of throwing them at the
/// recordset, which then refuses with a cancellation: the failure a handler
/// kept, or without one the step's own, reaches the caller.
template <class Step>
void eventFrame(Step &&step)
{
    kestrel::SavedErrorScope scope;
    scope.run(std::forward<Step>(step));
    scope.raiseIfFailed();
}

/// The recordset is there and open.
bool recordOpen(const ado::RecordsetPtr &rs);
/// The recordset is open at a row (neither at BOF nor at EOF).
bool atRow(const ado::RecordsetPtr &rs);
/// The OID a recordset's ADO status marks as deleted (locally or in the database).
bool recordDeleted(const ado::Recordset &rs);
/// The edit mode of the current row, adEditNone at BOF or EOF (where the
/// recordset itself has no current row to tell of and raises). In batch
/// mode, where the recordset's own mode tells of the whole batch until it is
/// sent, the row's own edit and pending status say what the row is doing.
int editMode(const ado::Recordset &rs);
/// The edit the data source has open on the current row, adEditNone at BOF
/// or EOF: a row whose write waits in the program's batch is written as far
/// as the data source goes, so neither added nor edited any more.
int rowEditMode(const ado::Recordset &rs);
/// Whether the current row is one being added in the data source's own rows:
/// no record of its own nor of another data source in use, the recordset at
/// a row in its add (a new row whose write waits in a batch included).
bool addingInOwnRows(const clsDataSource &ds);
/// Whether the record's current row holds a write (new or changed) that
/// waits in the program's batch: nothing of it is stored yet.
bool writeWaitsInBatch(const ado::Recordset &rs);
/// Keeps the current row of the own rows for the batch when its write left
/// it there unsent and without a key.
void keepRowForBatch(clsDataSource &ds);
/// Records as added the kept rows the program's batch has sent, and tells
/// the other data sources of the table.
void recordRowsSent(clsDataSource &ds);
/// The field a name stands for: a field of that name in the rows read, else
/// the column of the table chain, else a single reference's OID column.
QString columnOf(const clsDataSource &ds, const QString &name, const ado::RecordsetPtr &rows = nullptr);
/// The column definition of a name; a name without one raises 105.
std::shared_ptr<clsDefColumn> requireColumn(const clsDataSource &ds, const QString &name);
/// The link rows of one element of a multiple reference of the current row.
std::shared_ptr<clsDataSource> linkRowsOf(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference,
                                          const com::Variant &element);
/// Takes an element of a reference whose referenced rows carry the link
/// out of the current row's elements: the element row's link is emptied when
/// it holds the row's value. True when it did.
bool unlinkElementRow(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference,
                      const com::Variant &element);
/// The text without its trailing blanks.
QString rightTrimmed(const QString &text);
/// Raises the data source's error of a closed or never defined object.
[[noreturn]] void raiseClosedObject(const clsDataSource &ds);
/// "La modifica dei dati non è ammessa (dati di sola lettura)", or "(dati
/// clonati)" for a clone, in the database's language.
QString inhibitedChangeDetail(const clsDataSource &ds, bool readOnly);
/// The position of an element in a reference's cache of elements; 0 when absent.
int cachedElementAt(const clsSharedCache &cache, const com::Variant &element);
/// Reads the rows a new row was added without (the rows of a new container
/// row, see NewRow), standing on the same row, when the data is to be walked,
/// counted or searched and nothing is under way on the row.
void readRowsLeftUnread(clsDataSource &ds);
/// Marks, for its duration, a row write (UpdateRow), a cancel, a closing of
/// the data or an event of a data source's records (a move, a change of the
/// record): the containers, the parent rows and the listeners hear of them
/// inside, and rows left unread are never read in the middle of one,
/// wherever they belong.
class RowWorkScope {
public:
    RowWorkScope();
    ~RowWorkScope();
    RowWorkScope(const RowWorkScope &) = delete;
    RowWorkScope &operator=(const RowWorkScope &) = delete;
};

} // namespace datasource
