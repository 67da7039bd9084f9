/*
 * Implements the recordset's public face over a core object that holds the rows, the position and
 * the edit state. Moves work out a target row inside a callback given to the core's moveTo, with
 * rows the core skips left out of the count. Field objects reach their values through a pointer to
 * the core that is cleared when they are detached, after which access raises an error. The field
 * list is rebuilt from the core's layout and reuses its memory where nobody else holds a field.
 * The last methods are shortcuts for a caller that is itself the sole listener; they return false
 * when their conditions do not hold.
 */
#include "Recordset.h"

#include "Command.h"
#include "access_p.h"
#include "connection_p.h"
#include "recordset_p.h"

#include "com/ComError.h"

#include <algorithm>
#include <utility>

namespace ado {

using com::ComError;
using com::Variant;
using detail::RecordsetCore;

// ------------------------------------------------------------------ events

RecordsetEvents::~RecordsetEvents() = default;
// The empty handlers let a listener override just the events it cares about.
void RecordsetEvents::WillChangeField(int, const std::vector<FieldPtr> &, EventStatusEnum &, Recordset &) {}
void RecordsetEvents::FieldChangeComplete(int, const std::vector<FieldPtr> &, const ComError *, EventStatusEnum &,
                                          Recordset &)
{
}
void RecordsetEvents::WillChangeRecord(EventReasonEnum, int, EventStatusEnum &, Recordset &) {}
void RecordsetEvents::RecordChangeComplete(EventReasonEnum, int, const ComError *, EventStatusEnum &, Recordset &) {}
void RecordsetEvents::WillChangeRecordset(EventReasonEnum, EventStatusEnum &, Recordset &) {}
void RecordsetEvents::RecordsetChangeComplete(EventReasonEnum, const ComError *, EventStatusEnum &, Recordset &) {}
void RecordsetEvents::WillMove(EventReasonEnum, EventStatusEnum &, Recordset &) {}
void RecordsetEvents::MoveComplete(EventReasonEnum, const ComError *, EventStatusEnum &, Recordset &) {}
void RecordsetEvents::EndOfRecordset(bool &, EventStatusEnum &, Recordset &) {}
void RecordsetEvents::FetchComplete(const ComError *, EventStatusEnum &, Recordset &) {}
// addEventListener asks this once and keeps the answer with the entry, so a later change of the
// answer has no effect.
bool RecordsetEvents::keepsItselfAlive() const { return false; }

// ------------------------------------------------------------------ Field

Field::Field(const detail::AccessKey &, RecordsetCore *core, int index) : m_core(core), m_index(index) {}
Field::~Field() = default;

// From here on the accessors raise the closed error through live(), so a field kept by a caller
// does not reach a core that has gone.
void Field::detach() { m_core = nullptr; }

namespace {
// Out of the accessors' way: their usual road then needs no frame of its own.
[[noreturn, gnu::noinline]] void raiseFieldClosed()
{
    detail::raiseAdo(AdoErrors::kObjectClosed, QStringLiteral("ADODB.Field"));
}

// The single gate for a detached field or field list: it turns the cleared pointer into an error
// before anything is read through it.
RecordsetCore &live(RecordsetCore *core)
{
    if (!core) raiseFieldClosed();
    return *core;
}
} // namespace

QString Field::Name() const { return live(m_core).fieldDef(m_index).name; }
int Field::Type() const { return live(m_core).fieldDef(m_index).type; }
// The definition holds 64 bits and the result 32, so a size of 3000000000 is reported as
// 2147483647 instead of wrapping to a negative number.
int Field::DefinedSize() const { return int(std::min<int64_t>(live(m_core).fieldDef(m_index).definedSize, INT32_MAX)); }
int Field::Attributes() const { return live(m_core).fieldDef(m_index).attributes; }
int Field::Precision() const { return live(m_core).fieldDef(m_index).precision; }
int Field::NumericScale() const { return live(m_core).fieldDef(m_index).scale; }

int Field::ActualSize() const
{
    // Strings are measured in UTF-16 units and byte arrays in bytes, and null counts as 0. Other
    // kinds of value have no length of their own and give the defined size. The value is read
    // once, since each read goes through the core.
    const Variant v = Value();
    if (v.isNullish()) return 0;
    if (v.isString()) return int(v.rawString().size());
    if (v.isArray() && v.rawArray()->elementType() == com::vbByte) return int(v.rawArray()->bytes().size());
    return DefinedSize();
}

Variant Field::Value() const { return live(m_core).fieldValue(m_index); }
void Field::setValue(const Variant &v) { live(m_core).setFieldValue(m_index, Variant(v)); }
void Field::setValue(Variant &&v) { live(m_core).setFieldValue(m_index, std::move(v)); }
Variant Field::OriginalValue() const { return live(m_core).fieldOriginalValue(m_index); }
Variant Field::UnderlyingValue() const { return live(m_core).fieldUnderlyingValue(m_index); }

int Field::Status() const
{
    const RecordsetCore &c = live(m_core);
    // The status list may be shorter than the field list; a field beyond its end counts as
    // adFieldOK. The pending flag is added on top and not stored.
    int status = size_t(m_index) < c.fieldStatus.size() ? c.fieldStatus[size_t(m_index)] : int(adFieldOK);
    if (c.fieldPendingChange(m_index)) status |= adFieldPendingChange;
    return status;
}

PropertiesPtr Field::Properties() const
{
    // Called for its check alone: a detached field raises here even when the collection was
    // already made.
    live(m_core);
    if (!m_props) {
        m_props = std::make_shared<ado::Properties>();
        // Looks the definition up again on each read, so the properties follow the field's current
        // layout and raise the closed error once it is detached.
        auto def = [this]() -> const detail::FieldDef & { return live(m_core).fieldDef(m_index); };
        m_props->add(QStringLiteral("BASECOLUMNNAME"), [def] {
            const auto &f = def();
            return f.baseColumn.isEmpty() ? Variant::null() : Variant(f.baseColumn);
        });
        m_props->add(QStringLiteral("BASETABLENAME"), [def] {
            const auto &f = def();
            return f.baseTable.isEmpty() ? Variant::null() : Variant(f.baseTable);
        });
        m_props->add(QStringLiteral("BASESCHEMANAME"), [def] {
            const auto &f = def();
            return f.baseSchema.isEmpty() ? Variant::null() : Variant(f.baseSchema);
        });
        m_props->add(QStringLiteral("BASECATALOGNAME"), [] { return Variant::null(); });
        m_props->add(QStringLiteral("KEYCOLUMN"), [def] { return Variant(def().keyColumn); });
        m_props->add(QStringLiteral("ISAUTOINCREMENT"), [def] { return Variant(def().autoIncrement); });
    }
    return m_props;
}

// ------------------------------------------------------------------ Fields

Fields::Fields(const detail::AccessKey &, RecordsetCore *core) : m_core(core) {}
Fields::~Fields() = default;

// Brings the items in line with the core's layout, either by taking the existing block of fields
// again or by detaching the old fields and making a new block. With no core or no fields the list
// simply ends up empty.
void Fields::rebuild()
{
    const size_t n = m_core ? size_t(m_core->fieldCount()) : 0;
    // The fields of one opening in one block, which each FieldPtr keeps
    // alive: a recordset opened again and again (a lookup by key) makes
    // them by the hundred thousand. The items are the whole block or none
    // of it; a block of as many fields that no one else holds a field of
    // serves again, and the items that are its own stay as they are.
    std::shared_ptr<std::vector<Field>> *block = n ? &m_core->fieldBlock : nullptr;
    // The items belong to the block when the first one points at its first element, because they
    // are filled from it as a whole.
    const bool ownItems = block && *block && !m_items.empty() && m_items.front().get() == (*block)->data();
    // The use count tells whether a caller still holds a field. With five fields in the list it
    // must be 6, one for the core and one per item; with an empty list it must be 1. One more
    // means a FieldPtr is out, and reusing the block would bring that old field back to life on
    // new data.
    if (block && *block && (*block)->size() == n && (ownItems || m_items.empty())
        && block->use_count() == long(m_items.size()) + 1) {
        for (Field &f : **block) {
            if (!f.attached()) detail::Access::reattach(f, m_core);
        }
        // The pointers already lead to the right fields in the right order, so there is nothing to
        // fill in.
        if (ownItems) return;
    } else {
        // Fields that callers still hold must be cut off before the list lets go of them, as they
        // will no longer be reached from here.
        for (auto &f : m_items) detail::Access::detach(*f);
        m_items.clear();
        if (!block) return;
        *block = std::make_shared<std::vector<Field>>();
        (*block)->reserve(n);
        // The field's index is its place in the block. Room was reserved above, and the block must
        // not grow once pointers into it are handed out below.
        for (size_t i = 0; i < n; ++i) (*block)->push_back(detail::Access::makeField(m_core, int(i)));
    }
    m_items.reserve(n);
    // Each pointer shares ownership of the whole block while pointing at one field, so holding a
    // single field keeps all its neighbours in memory.
    for (Field &f : **block) m_items.push_back(FieldPtr(*block, &f));
}

void Fields::detach()
{
    // The fields are detached before the list forgets the core, so the list and the fields a
    // caller kept out of it all raise the closed error.
    for (auto &f : m_items) detail::Access::detach(*f);
    m_core = nullptr;
}

int Fields::Count() const
{
    // Polled before the items are read, so the count reflects any change the poll makes to the
    // layout.
    live(m_core).pollAsync();
    return int(m_items.size());
}

const FieldPtr &Fields::Item(int index) const
{
    live(m_core).pollAsync();
    // The sign is tested first; cast to size_t, a negative ordinal would become a huge number.
    if (index < 0 || size_t(index) >= m_items.size())
        detail::raiseAdo(AdoErrors::kItemNotFound, QStringLiteral("ADODB.Fields"), QStringLiteral("ordinal %1").arg(index));
    return m_items[size_t(index)];
}

int Fields::indexOf(const QString &name) const
{
    RecordsetCore &c = live(m_core);
    c.pollAsync();
    // Before Open the fields are the appended ones, which the store does not index.
    if (!c.store) {
        const FieldPtr f = detail::findByName(m_items, name);
        return f ? f->index() : -1;
    }
    const int i = c.store->fieldIndex(name);
    // The store may know more fields than the list holds at this moment. Such an index is treated
    // as not found, so callers can use the result on m_items without another check.
    return i < int(m_items.size()) ? i : -1;
}

const FieldPtr &Fields::Item(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0) detail::raiseAdo(AdoErrors::kItemNotFound, QStringLiteral("ADODB.Fields"), QStringLiteral("\"%1\"").arg(name));
    return m_items[size_t(i)];
}

FieldPtr Fields::Item(const Variant &index) const
{
    // An object stands for its default value, so a property or field can be passed directly. A
    // string is then taken as a name even when it looks like a number: "2" looks for a field
    // called 2, while the number 2 is an ordinal.
    const Variant v = index.isObject() ? com::defaultValue(index) : index;
    if (v.isString()) return Item(v.rawString());
    if (v.isNullish()) detail::raiseAdo(AdoErrors::kItemNotFound, QStringLiteral("ADODB.Fields"));
    return Item(int(v.toLong()));
}

uint64_t Fields::layout() const
{
    RecordsetCore &c = live(m_core);
    c.pollAsync();
    // Zero stands for no store; otherwise the serial identifies the layout in use.
    return c.store ? c.store->fields.serial() : 0;
}

FieldPtr Fields::find(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : m_items[size_t(i)];
}

void Fields::Append(const QString &name, int type, int definedSize, int attrib, const Variant &fieldValue)
{
    RecordsetCore &c = live(m_core);
    c.pollAsync();
    // Fields can be added only while the recordset is closed. The poll above comes first, so the
    // state tested is the current one.
    if (c.state != adStateClosed) detail::raiseAdo(AdoErrors::kObjectOpen, QStringLiteral("ADODB.Fields"));
    if (detail::findByName(m_items, name))
        detail::raiseAdo(AdoErrors::kInvalidArgument, QStringLiteral("ADODB.Fields"),
                         QStringLiteral("a field \"%1\" exists already").arg(name));
    detail::FieldDef f;
    f.name = name;
    f.type = type;
    f.definedSize = definedSize;
    // A size of zero or less is settled by type: -1 for adVarWChar becomes 0, and the long text
    // types get their fixed size. Other types, such as adInteger, keep the number as given.
    if (definedSize <= 0) {
        switch (type) {
        case adVarWChar:
        case adVarChar:
        case adWChar:
        case adChar:
        case adBSTR: f.definedSize = 0; break;
        case adLongVarWChar:
        case adLongVarChar: f.definedSize = 536870910; break;
        default: break;
        }
    }
    f.attributes = attrib;
    f.writable = true;
    // Unspecified attributes have every bit set and would make each appended field a key column,
    // so the flag is read only from attributes that were really given.
    if (attrib != adFldUnspecified) f.keyColumn = attrib & adFldKeyColumn;
    if (type == adNumeric || type == adDecimal) {
        f.precision = 18;
    }
    // appended and appendedValues are parallel lists and must grow together. rebuild() comes last,
    // because it takes its count from the core's fields.
    c.appended.push_back(f);
    c.appendedValues.push_back(fieldValue);
    rebuild();
}

void Fields::Delete(const Variant &index)
{
    RecordsetCore &c = live(m_core);
    if (c.state != adStateClosed) detail::raiseAdo(AdoErrors::kObjectOpen, QStringLiteral("ADODB.Fields"));
    // Item raises for an unknown name or ordinal, so the index is valid for both erases below. The
    // same position leaves both lists, and the fields after it move down by one.
    const int i = Item(index)->index();
    c.appended.erase(c.appended.begin() + i);
    c.appendedValues.erase(c.appendedValues.begin() + i);
    rebuild();
}

// ------------------------------------------------------------------ Recordset

Recordset::Recordset() : d(std::make_unique<RecordsetCore>(*this)) {}

Recordset::~Recordset()
{
    // An exception must not leave a destructor, as that would end the program, so whatever cancel
    // throws is caught here.
    try {
        d->cancel();
    } catch (...) {
        // A destructor cannot report a failed cancel; the worker has stopped.
    }
}

RecordsetPtr Recordset::create() { return std::make_shared<Recordset>(); }

void Recordset::Open(const Variant &source, const Variant &activeConnection, int cursorType, int lockType, int options)
{
    d->open(source, activeConnection, cursorType, lockType, options);
}

void Recordset::Close() { d->close(); }

int Recordset::State() const
{
    d->pollAsync();
    return d->state;
}

void Recordset::Cancel() { d->cancel(); }

void Recordset::Requery(int) { d->requery(); }

void Recordset::Resync(int affectRecords, int resyncValues) { d->resync(affectRecords, resyncValues); }

RecordsetPtr Recordset::Clone(int lockType) { return d->clone(lockType); }

void Recordset::Save(const Variant &destination, int persistFormat, XmlControlCharacters controls)
{
    d->save(destination, persistFormat, controls);
}

bool Recordset::Supports(int options) const
{
    d->checkOpen();
    // Answers depend on the lock type for changes, and for adResync also on a connection, on no
    // edit being open and on the core's own permission.
    const bool updatable = d->lockType != adLockReadOnly;
    const bool connected = d->connectionCore() != nullptr;
    switch (options) {
    case adBookmark:
    case adMovePrevious:
    case adHoldRecords:
    case adApproxPosition:
    case adFind:
    case adNotify: return true;
    case adAddNew:
    case adDelete:
    case adUpdate: return updatable;
    case adUpdateBatch: return updatable;
    case adResync: return connected && d->editMode == adEditNone && d->resyncAllowed();
    default: return false;
    }
}

int Recordset::CursorLocation() const { return d->cursorLocation; }
void Recordset::setCursorLocation(int v)
{
    if (v != adUseClient && v != adUseServer && v != adUseNone) detail::raiseAdo(AdoErrors::kInvalidArgument, RecordsetCore::kSource);
    d->cursorLocation = v;
}
void Recordset::setUniqueTable(const QString &name) { d->setUniqueTable(name); }
void Recordset::setUniqueSchema(const QString &name) { d->setUniqueSchema(name); }
void Recordset::setUpdateCriteria(int criteria) { d->setUpdateCriteria(criteria); }
QString Recordset::ResyncCommand() const { return d->resyncCommand; }
void Recordset::setResyncCommand(const QString &command) { d->resyncCommand = command; }
int Recordset::CursorType() const { return d->cursorType; }
void Recordset::setCursorType(int v)
{
    if (d->state != adStateClosed) detail::raiseAdo(AdoErrors::kObjectOpen, RecordsetCore::kSource);
    d->cursorType = v;
}
int Recordset::LockType() const { return d->lockType; }
void Recordset::setLockType(int v)
{
    if (d->state != adStateClosed) detail::raiseAdo(AdoErrors::kObjectOpen, RecordsetCore::kSource);
    d->lockType = v;
}
int Recordset::MaxRecords() const { return d->maxRecords; }
void Recordset::setMaxRecords(int v) { d->maxRecords = v; }
int Recordset::ReadOnDemand() const { return d->readOnDemand; }
// Negative numbers are stored as 0.
void Recordset::setReadOnDemand(int firstRows) { d->readOnDemand = std::max(0, firstRows); }
bool Recordset::RowsPending() const { return d->store && d->store->pending; }
QString Recordset::Source() const { return d->source; }
uint64_t Recordset::ReadGeneration() const { return d->readGeneration; }

void Recordset::setSource(const Variant &v)
{
    if (d->state != adStateClosed) detail::raiseAdo(AdoErrors::kObjectOpen, RecordsetCore::kSource);
    // Command and source text exclude each other: setting one clears the other, so a later open
    // does not find two sources. Null empties the text.
    if (v.isObject()) {
        d->command = std::dynamic_pointer_cast<Command>(v.toObject());
        d->source.clear();
    } else {
        d->source = v.isNullish() ? QString() : v.toString();
        d->command.reset();
    }
}

ConnectionPtr Recordset::ActiveConnection() const { return d->connection; }
void Recordset::setActiveConnection(const Variant &v) { d->setConnection(detail::connectionFrom(v)); }
CommandPtr Recordset::ActiveCommand() const { return d->command; }

bool Recordset::AtStoredRow() const { return d->editMode == adEditNone && d->atVisibleRow(); }
bool Recordset::AtStoredRowInView() const
{
    // A live row is neither BOF nor EOF: the counts are asked only away from one.
    return AtStoredRow() && (d->atLiveRow() || (!d->isBofCounted() && !d->isEofCounted()));
}
bool Recordset::AtRow() const { return d->atVisibleRow(); }

bool Recordset::BOF() const { return d->isBof(); }
bool Recordset::EOF_() const { return d->isEof(); }

int Recordset::RecordCount() const
{
    d->checkOpen();
    return d->visibleCount();
}

int Recordset::HeldRecordCount() const
{
    d->checkOpen();
    return d->heldVisibleCount();
}

int Recordset::AbsolutePosition() const { return d->absolutePosition(); }

void Recordset::setAbsolutePosition(int v)
{
    d->checkOpen();
    // Positions count from 1 to the number of visible rows; on an empty recordset every value is
    // refused.
    if (v < 1 || v > d->visibleCount()) detail::raiseAdo(AdoErrors::kInvalidArgument, RecordsetCore::kSource);
    d->moveTo(adRsnMove, [&] {
        int seen = 0;
        // Counts visible rows until the wanted one is reached. With rows 0 to 4 and row 1 skipped,
        // position 3 is row 3: rows 0, 2 and 3 count as 1, 2 and 3. The loop ends when the core
        // holds no further row.
        for (size_t i = 0; d->holds(int64_t(i)); ++i) {
            const detail::RowPtr &r = d->rowAt(i);
            if (d->skipped(*r)) continue;
            if (++seen == v) {
                // Remembers the row's index; stepBase falls back on it if the row later goes away.
                d->hint = i;
                d->placeAt(r);
                return;
            }
        }
    });
}

Variant Recordset::Bookmark() const
{
    d->checkOpen();
    if (d->at != RecordsetCore::At::Row || !d->cur) detail::raiseAdo(AdoErrors::kNoCurrentRecord, RecordsetCore::kSource);
    // A bookmark is the row's id as a double, not its position, so sorting does not change it.
    // Move relies on the kind as well: it takes a double for a bookmark and other numbers for the
    // fixed constants.
    return double(d->cur->id);
}

void Recordset::setBookmark(const Variant &v)
{
    d->checkOpen();
    const detail::RowPtr row = d->rowOfBookmark(v);
    // Two things can fail: the value names no row, or the row exists but is not in the current
    // view. Both are refused before the move starts, so no event is raised for them.
    if (!row || d->indexOf(row) < 0)
        detail::raiseAdo(AdoErrors::kInvalidArgument, RecordsetCore::kSource, QStringLiteral("the bookmark is not valid"));
    d->moveTo(adRsnMove, [&] {
        d->indexOf(row);
        d->placeAt(row);
    });
}

int Recordset::CompareBookmarks(const Variant &a, const Variant &b) const
{
    d->checkOpen();
    const detail::RowPtr ra = d->rowOfBookmark(a), rb = d->rowOfBookmark(b);
    // A value that is no bookmark of these rows is a caller's mistake, not
    // two rows that cannot be compared.
    if (!ra || !rb)
        detail::raiseAdo(AdoErrors::kInvalidArgument, RecordsetCore::kSource, QStringLiteral("the bookmark is not valid"));
    const int64_t ia = d->indexOf(ra), ib = d->indexOf(rb);
    // Rows are compared by their order in the view. If either is not in it there is no common
    // order, and the ids decide instead.
    if (ia < 0 || ib < 0) return ra->id == rb->id ? adCompareEqual : (ra->id < rb->id ? adCompareLessThan : adCompareGreaterThan);
    return ia == ib ? adCompareEqual : (ia < ib ? adCompareLessThan : adCompareGreaterThan);
}

int Recordset::EditMode() const
{
    // Only a current row has an edit mode.
    if (d->isBof() || d->isEof()) detail::raiseAdo(AdoErrors::kNoCurrentRecord, RecordsetCore::kSource);
    // A current row that has since been hidden reports deletion, provided no edit is open on it.
    if (d->editMode == adEditNone && d->at == RecordsetCore::At::Row && d->cur && detail::RowStore::hidden(*d->cur))
        return adEditDelete;
    // In batch mode the first change updated sets it for the whole batch.
    if (d->batchEditMode != adEditNone) return d->batchEditMode;
    return d->editMode;
}

// Gives the same answer as EditMode but returns adEditNone at BOF and EOF instead of raising. The
// common case of a live row is settled first, without the position tests.
int Recordset::CurrentEditMode() const
{
    // A live row is neither BOF nor EOF nor hidden.
    if (d->atLiveRow()) return d->batchEditMode != adEditNone ? d->batchEditMode : d->editMode;
    if (d->isBof() || d->isEof()) return adEditNone;
    return EditMode();
}

int Recordset::ChangeEditMode() const
{
    const int mode = CurrentEditMode();
    // BOF and EOF give no edit mode above, so a row stands here.
    if (mode == adEditNone || mode == adEditDelete || d->lockType != adLockBatchOptimistic) return mode;
    // In batch mode EditMode may report the batch's state for a row that was never touched, so
    // this looks at the row itself: first an edit in progress, then the status the row carries
    // from earlier updates.
    if (d->editMode != adEditNone) return d->editMode;
    const int status = Status();
    if (status & adRecNew) return adEditAdd;
    if (status & adRecModified) return adEditInProgress;
    return adEditNone;
}

int Recordset::RowEditMode() const
{
    if (d->isBof() || d->isEof()) detail::raiseAdo(AdoErrors::kNoCurrentRecord, RecordsetCore::kSource);
    // Reports the open edit alone, without the batch mode and the hidden row that EditMode takes
    // into account.
    return d->editMode;
}

int Recordset::Status() const
{
    d->checkOpen();
    if (d->at != RecordsetCore::At::Row || !d->cur) detail::raiseAdo(AdoErrors::kNoCurrentRecord, RecordsetCore::kSource);
    // A row still being added is reported as new from the edit state, before its own status is
    // asked.
    if (d->editMode == adEditAdd && d->cur == d->editRow) return adRecNew;
    return d->cur->status();
}

void Recordset::MoveFirst()
{
    // An empty recordset has no first or last row to move to.
    if (d->visibleEmpty()) detail::raiseAdo(AdoErrors::kNoCurrentRecord, RecordsetCore::kSource);
    d->moveTo(adRsnMoveFirst, [&] { d->moveFirstQuiet(); });
}

void Recordset::MoveLast()
{
    // With no visible row there is nothing to move to, so this raises before any event is sent.
    if (d->visibleEmpty()) detail::raiseAdo(AdoErrors::kNoCurrentRecord, RecordsetCore::kSource);
    d->moveTo(adRsnMoveLast, [&] {
        // Searches backwards from the end of the view, so skipped rows at the end are passed over.
        const detail::RowPtr r = d->firstVisible(int64_t(d->viewSize()) - 1, -1);
        if (r) d->placeAt(r);
        else {
            // Away from a row, `at` and `cur` change together: code here tests both, and a row
            // left in `cur` would be kept without being current.
            d->at = RecordsetCore::At::Eof;
            d->cur.reset();
        }
    });
}

namespace {
// Index to step from: the current row, or where a row that went away stood.
int64_t stepBase(RecordsetCore &c, int step)
{
    // BOF counts as the place before row 0 and EOF as the place after the last one, so adding or
    // subtracting one lands on the first or last row without a special case.
    if (c.at == RecordsetCore::At::Bof) return -1;
    if (c.at == RecordsetCore::At::Eof) return int64_t(c.viewSize());
    const int64_t i = c.indexOf(c.cur);
    if (i >= 0) return i;
    // The current row is no longer in the view. If it stood at index 3, its successor is there
    // now: a forward step starts from 2 and reaches 3, a backward step starts from 3 and reaches
    // 2. The limit covers a view that has become shorter than the hint.
    const int64_t after = int64_t(std::min(c.hint, c.heldSize()));
    return step > 0 ? after - 1 : after;
}

// The row after the current one, or EOF.
void placeNext(RecordsetCore &c)
{
    // Stepping from the last visible row finds nothing and puts the position at EOF, which is no
    // error; a further MoveNext is.
    const detail::RowPtr r = c.firstVisible(stepBase(c, 1) + 1, 1);
    if (r) c.placeAt(r);
    else {
        c.at = RecordsetCore::At::Eof;
        c.cur.reset();
    }
}
} // namespace

void Recordset::MoveNext()
{
    if (d->isEof()) detail::raiseAdo(AdoErrors::kNoCurrentRecord, RecordsetCore::kSource);
    d->moveTo(adRsnMoveNext, [&] { placeNext(*d); });
}

bool Recordset::MoveNextUntold(const RecordsetEvents &listener)
{
    auto &c = *d;
    // False means nothing was moved, and the caller has to use MoveNext. The step skips moveTo and
    // its events, so it is allowed only with no open edit, a visible current row and no other
    // listener to miss them.
    if (c.editMode != adEditNone || !c.atVisibleRow() || !c.hearsAlone(listener)) return false;
    placeNext(c);
    return true;
}

bool Recordset::HeardOnlyBy(const RecordsetEvents &listener) const { return d->hearsAlone(listener); }

void Recordset::MovePrevious()
{
    // At BOF there is nothing before the position, while stepping back from the first visible row
    // is allowed and leads to BOF.
    if (d->isBof()) detail::raiseAdo(AdoErrors::kNoCurrentRecord, RecordsetCore::kSource);
    d->moveTo(adRsnMovePrevious, [&] {
        const detail::RowPtr r = d->firstVisible(stepBase(*d, -1) - 1, -1);
        if (r) d->placeAt(r);
        else {
            d->at = RecordsetCore::At::Bof;
            d->cur.reset();
        }
    });
}

void Recordset::Move(int numRecords, const Variant &start)
{
    d->checkOpen();
    detail::RowPtr from;
    if (!start.isNullish()) {
        // A double is a bookmark; any other value is compared with the constants for the first and
        // last row. A value that matches neither leaves `from` empty, and the move starts at the
        // current position.
        if (start.kind() == Variant::Kind::Double) from = d->rowOfBookmark(start);
        else if (start.toLong() == adBookmarkFirst) from = d->firstVisible(0, 1);
        else if (start.toLong() == adBookmarkLast) from = d->firstVisible(int64_t(d->viewSize()) - 1, -1);
        if (!from && start.kind() == Variant::Kind::Double)
            detail::raiseAdo(AdoErrors::kInvalidArgument, RecordsetCore::kSource, QStringLiteral("the bookmark is not valid"));
    }
    // Moving no rows from BOF or EOF has no row to stay on.
    if (!from && ((numRecords >= 0 && d->isEof()) || (numRecords <= 0 && d->isBof())))
        detail::raiseAdo(AdoErrors::kNoCurrentRecord, RecordsetCore::kSource);
    d->moveTo(adRsnMove, [&] {
        // Zero counts as a forward step here, which matters for stepBase when the current row has
        // gone.
        const int step = numRecords < 0 ? -1 : 1;
        int64_t i = from ? d->indexOf(from) : stepBase(*d, step);
        int left = std::abs(numRecords);
        // Rows still to be read are read as far as the move goes.
        if (left == 0 && d->holds(i)) {
            // A move by zero settles on the starting row itself, which is how a jump to a bookmark
            // without an offset works.
            d->placeAt(d->rowAt(size_t(i)));
            return;
        }
        bool past = false;
        // Skipped rows are passed without using up a step. From row 0 with row 2 skipped, a move
        // by 2 goes to row 1, passes row 2 and ends on row 3.
        while (left > 0) {
            i += step;
            // Tested before holds() and rowAt(), which would otherwise be asked for a row before
            // the first.
            if (i < 0) break;
            if (!d->holds(i)) {
                // Running out of rows ends the walk; the flag sends the position to EOF below,
                // however many steps were left.
                past = true;
                break;
            }
            if (!d->skipped(*d->rowAt(size_t(i)))) --left;
        }
        if (i < 0) {
            d->at = RecordsetCore::At::Bof;
            d->cur.reset();
        } else if (past || !d->holds(i)) {
            d->at = RecordsetCore::At::Eof;
            d->cur.reset();
        } else {
            d->hint = size_t(i);
            d->placeAt(d->rowAt(size_t(i)));
        }
    });
}

void Recordset::Find(const QString &criteria, int skipRecords, int searchDirection, const Variant &start)
{
    d->find(criteria, skipRecords, searchDirection, start);
}

Variant Recordset::Filter() const
{
    // While WillChangeRecord handlers run, the rows shown are those the change affects.
    if (d->tellingWillChangeRecord > 0) return int32_t(adFilterAffectedRecords);
    // Outside those handlers the value is the one set last.
    return d->filter;
}
void Recordset::setFilter(const Variant &v) { d->setFilter(v); }
QString Recordset::Sort() const { return d->sort; }
void Recordset::setSort(const QString &v) { d->setSort(v); }

const FieldsPtr &Recordset::Fields() const
{
    // Polled first, so the list handed out reflects what the poll brought in.
    d->pollAsync();
    return d->fields;
}

const PropertiesPtr &Recordset::Properties() const { return d->properties(); }

void Recordset::AddNew(const Variant &fieldList, const Variant &values) { d->addNew(fieldList, values); }
void Recordset::Update(const Variant &fields, const Variant &values) { d->update(fields, values); }
void Recordset::CancelUpdate() { d->cancelUpdate(); }
void Recordset::UpdateBatch(int affectRecords) { d->updateBatch(affectRecords); }
void Recordset::CancelBatch(int affectRecords) { d->cancelBatch(affectRecords); }
void Recordset::Delete(int affectRecords) { d->deleteRows(affectRecords); }

QString Recordset::GetString(int stringFormat, int numRows, const QString &columnDelimiter, const QString &rowDelimiter,
                             const QString &nullExpr)
{
    d->checkOpen();
    if (stringFormat != adClipString) detail::raiseAdo(AdoErrors::kInvalidArgument, RecordsetCore::kSource);
    if (d->isEof() || d->isBof()) detail::raiseAdo(AdoErrors::kNoCurrentRecord, RecordsetCore::kSource);
    // An open edit is committed before reading, as the loop takes the rows' stored values and not
    // the edit buffer.
    d->commitEditIfAny();
    QString out;
    int done = 0;
    const size_t nf = d->store->fields.size();
    // A negative numRows takes all rows to the end. The loop tests the position each time, since
    // MoveNext moves the real cursor and leaves it after the last row taken.
    while (d->at == RecordsetCore::At::Row && (numRows < 0 || done < numRows)) {
        const detail::Row &r = d->currentRow();
        for (size_t i = 0; i < nf; ++i) {
            if (i) out += columnDelimiter;
            const Variant &v = r.values[i];
            if (v.isNullish()) out += nullExpr;
            else if (v.isArray()) out += QString::fromLatin1(v.rawArray()->bytes().toHex());
            else out += v.toString();
        }
        // The row delimiter follows every row, the last included. With a comma, a semicolon and -
        // for null, the rows (1, null) and (2, b) give 1,-;2,b; as text.
        out += rowDelimiter;
        ++done;
        MoveNext();
    }
    return out;
}

Variant Recordset::GetRows(int rows, const Variant &start, const Variant &fieldList)
{
    d->checkOpen();
    // A start bookmark moves the cursor for good; it is not put back afterwards.
    if (!start.isNullish()) setBookmark(start);
    std::vector<int> cols;
    if (fieldList.isNullish()) {
        for (int i = 0; i < d->fieldCount(); ++i) cols.push_back(i);
    } else if (fieldList.isArray()) {
        // Columns come out in the order they were asked for, and one named twice appears twice. An
        // unknown name raises before any row is read.
        for (const Variant &f : fieldList.array().values()) cols.push_back(d->fields->Item(f)->index());
    } else {
        cols.push_back(d->fields->Item(fieldList)->index());
    }
    std::vector<std::vector<Variant>> taken;
    while (d->at == RecordsetCore::At::Row && (rows < 0 || int(taken.size()) < rows)) {
        const detail::Row &r = d->currentRow();
        std::vector<Variant> one;
        // Values are copied before MoveNext changes the current row.
        for (int c : cols) one.push_back(r.values[size_t(c)]);
        taken.push_back(std::move(one));
        MoveNext();
    }
    // Only a recordset without visible rows raises. At EOF of one that has rows, the result is an
    // array with no rows in it.
    if (taken.empty() && d->visibleCount() == 0) detail::raiseAdo(AdoErrors::kNoCurrentRecord, RecordsetCore::kSource);
    // The first dimension is the field and the second the row: with three columns and two rows,
    // element (2, 1) is the third column of the second row.
    auto arr = com::SafeArray::create(com::vbVariant, {{0, int32_t(cols.size())}, {0, int32_t(taken.size())}});
    for (size_t r = 0; r < taken.size(); ++r) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const int32_t idx[2] = {int32_t(c), int32_t(r)};
            arr->set(idx, taken[r][c]);
        }
    }
    return Variant(arr);
}

void Recordset::addEventListener(const std::shared_ptr<RecordsetEvents> &listener)
{
    // A null listener is ignored, and one added twice gets two entries. The entry refers to the
    // listener through a weak pointer, so it may outlive it.
    if (listener) d->listeners.push_back({listener, 0, {}, listener.get(), listener->keepsItselfAlive()});
}

bool Recordset::muteNextFieldEvents(const RecordsetEvents &listener)
{
    auto &c = *d;
    // Both flags are cleared before the test, so a refused call also ends an earlier muting and
    // leaves no old result for unmuteFieldEvents to report.
    c.fieldEventsMuted = false;
    c.mutedWriteMade = false;
    if (c.editMode == adEditNone || !c.hearsAlone(listener)) return false;
    c.fieldEventsMuted = true;
    return true;
}

bool Recordset::muteNextFieldEvents(const RecordsetEvents &listener, const Field &field, Variant &held,
                                    bool &heldRead)
{
    if (!muteNextFieldEvents(listener)) return false;
    auto &c = *d;
    // The buffered value is handed over only for a field of this very recordset that has a place
    // in the edit buffer. Otherwise held and heldRead stay as the caller set them, though the
    // events are muted and the result is still true.
    if (detail::Access::coreOf(field) == &c && size_t(field.index()) < c.editValues.size()) {
        if (const Variant *buffered = c.bufferedFieldValue(field.index())) {
            held = *buffered;
            heldRead = true;
        }
    }
    return true;
}

bool Recordset::unmuteFieldEvents()
{
    d->fieldEventsMuted = false;
    // Tells whether a write was made while muted and clears that in the same step, so a second
    // call returns false.
    return std::exchange(d->mutedWriteMade, false);
}

bool Recordset::takesFirstAddedValue(const RecordsetEvents &listener, const Field &field) const
{
    const auto &c = *d;
    // The shortcut is open only during AddNew, for a field of this recordset that has not been
    // changed yet and whose buffered value is still null.
    if (c.editMode != adEditAdd || !c.hearsAlone(listener) || detail::Access::coreOf(field) != &c) return false;
    const auto i = size_t(field.index());
    if (i >= c.editValues.size() || i >= c.editChanged.size() || c.editChanged[i]) return false;
    const Variant *buffered = c.bufferedFieldValue(int(i));
    return buffered && buffered->isNull();
}

void Recordset::putFirstAddedValue(const Field &field, Variant &&value)
{
    // None of the conditions of takesFirstAddedValue is tested again here, so that call has to
    // come first.
    d->putFirstAddedValue(field.index(), std::move(value));
}

bool Recordset::AddNewTellingChangeOnly(const RecordsetEvents &listener, bool &left)
{
    auto &c = *d;
    // Set before the test, so the caller finds a defined value even when the call is refused.
    left = false;
    if (c.editMode != adEditNone || !c.hearsAlone(listener)) return false;
    // The missing arguments stand for an AddNew without a field list or values. The listener is
    // passed on to the core, and what addNew returns is handed back through `left`, apart from
    // this method's own result.
    left = c.addNew(Variant::missing(), Variant::missing(), &listener);
    return true;
}

bool Recordset::AppendStoredUntold(const RecordsetEvents &listener, std::vector<Variant> &values,
                                   const std::vector<uint8_t> &given)
{
    auto &c = *d;
    // False can come from this test or from the core's appendStored. The values are passed on as a
    // changeable reference, so the caller should not count on finding them unaltered.
    if (c.editMode != adEditNone || !c.hearsAlone(listener)) return false;
    return c.appendStored(values, given);
}

bool Recordset::UpdateLeavingCompletion(const RecordsetEvents &listener, bool &completed)
{
    auto &c = *d;
    completed = false;
    // False means no update was tried and `completed` is false. After a true result `completed`
    // holds what the core's update reported.
    if (!c.hearsAlone(listener)) return false;
    c.update(Variant::missing(), Variant::missing(), &listener, &completed);
    return true;
}

void Recordset::removeEventListener(const RecordsetEvents *listener)
{
    // Takes out every entry of this listener and, in the same pass, those whose listener no longer
    // exists.
    std::erase_if(d->listeners, [&](const RecordsetCore::Listener &l) {
        const auto s = l.sink.lock();
        return !s || s.get() == listener;
    });
}

} // namespace ado
