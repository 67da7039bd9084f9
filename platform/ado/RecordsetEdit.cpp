// Editing: the edit buffer, AddNew, Update, Delete, batch changes, and the
// statements that write a row back to its table.

#include "connection_p.h"
#include "pendingRead_p.h"
#include "recordset_p.h"

#include <QVarLengthArray>

#include <algorithm>
#include <atomic>

namespace ado::detail {

using com::ComError;
using com::Variant;

namespace {

// Values passed as one item or as an array of items.
std::vector<Variant> itemsOf(const Variant &v)
{
    if (v.isArray()) {
        const com::SafeArray &a = v.array();
        if (a.elementType() == com::vbByte) return {v};
        return a.values();
    }
    return {v};
}

// Names that mostly come alike from the engine: the exact spelling is
// cheaper to confirm than the folded one.
bool sameName(const QString &a, const QString &b)
{
    return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
}

int countMarkers(const QString &sql)
{
    int n = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            ++n;
        }
    }
    return n;
}

// The written fields that can tell a row apart: long values cannot be compared.
std::vector<int> comparableFields(const WriteTarget &t, const std::vector<FieldDef> &defs)
{
    std::vector<int> out;
    for (size_t i = 0; i < defs.size(); ++i) {
        if (!t.columnOf[i].isEmpty() && !engine::isLongType(defs[i].type)) out.push_back(int(i));
    }
    return out;
}

} // namespace

bool RecordsetCore::writesThrough() const
{
    return connection && connection->State() == adStateOpen && lockType != adLockBatchOptimistic
        && lockType != adLockReadOnly;
}

void RecordsetCore::commitEditIfAny()
{
    if (editMode != adEditNone) update(Variant::missing(), Variant::missing());
}

// ------------------------------------------------------------------ write target

const WriteTarget &RecordsetCore::writeTarget()
{
    if (target) return *target;
    ConnectionCore *cn = connectionCore();
    if (!cn) raise(AdoErrors::kInvalidConnection);
    // The fields of a statement are shared by its openings, which mostly
    // write alike; a target that asked the connection for a key is not.
    target = store->fields.keptTarget(uniqueTable, uniqueSchema);
    if (target) return *target;
    WriteTarget t;
    t.table = uniqueTable;
    t.schema = uniqueSchema;
    const auto &defs = store->fields;
    if (t.table.isEmpty()) {
        for (const FieldDef &f : defs) {
            if (f.baseTable.isEmpty()) continue;
            if (t.table.isEmpty()) {
                t.table = f.baseTable;
                t.schema = f.baseSchema;
            } else if (!sameName(t.table, f.baseTable)) {
                raise(AdoErrors::kGeneric,
                      QStringLiteral("Insufficient base table information for updating or refreshing: the rows come "
                                     "from several tables and no \"Unique Table\" was named"));
            }
        }
    }
    if (t.table.isEmpty())
        raise(AdoErrors::kGeneric, QStringLiteral("Insufficient base table information for updating or refreshing"));
    bool anyBase = false;
    for (const FieldDef &f : defs) anyBase |= !f.baseTable.isEmpty();
    t.columnOf.resize(defs.size());
    for (size_t i = 0; i < defs.size(); ++i) {
        const FieldDef &f = defs[i];
        if (!f.baseTable.isEmpty()) {
            if (sameName(f.baseTable, t.table) && (f.writable || f.autoIncrement))
                t.columnOf[i] = f.baseColumn.isEmpty() ? f.name : f.baseColumn;
        } else if (!anyBase) {
            // Rows made here or read from a file: fields are named as columns.
            t.columnOf[i] = f.name;
        }
    }
    for (size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].keyColumn && !t.columnOf[i].isEmpty()) t.keyFields.push_back(int(i));
    }
    const bool ofFieldsAlone = !t.keyFields.empty();
    if (t.keyFields.empty()) {
        const std::vector<QString> pk = cn->primaryKey(t.table, t.schema);
        std::vector<int> keys;
        for (const QString &col : pk) {
            int found = -1;
            for (size_t i = 0; i < defs.size(); ++i) {
                if (sameName(t.columnOf[i], col)) found = int(i);
            }
            if (found < 0) {
                keys.clear();
                break;
            }
            keys.push_back(found);
        }
        t.keyFields = keys;
    }
    if (t.keyFields.empty()) {
        t.keyFromAllColumns = true;
        t.keyFields = comparableFields(t, defs);
    }
    static std::atomic<uint64_t> targetsMade{0};
    t.stamp = ++targetsMade;
    target = std::make_shared<const WriteTarget>(std::move(t));
    if (ofFieldsAlone) store->fields.keepTarget(uniqueTable, uniqueSchema, target);
    return *target;
}

namespace {

QString qualifiedTable(engine::Connection &e, const WriteTarget &t)
{
    QString name = e.quoteIdentifier(t.table);
    if (!t.schema.isEmpty()) name = e.quoteIdentifier(t.schema) + QLatin1Char('.') + name;
    return name;
}

// The last few texts of a target are kept, the oldest making room.
template <class Text>
const Text &keepText(std::vector<Text> &kept, Text text)
{
    constexpr size_t kKept = 16;
    if (kept.size() >= kKept) kept.erase(kept.begin());
    kept.push_back(std::move(text));
    return kept.back();
}

// The WHERE text for the given fields, with IS NULL where `nulls` says the original is Null (no marker then).
template <class Fields, class Flags>
QString whereText(engine::Connection &e, const WriteTarget &t, const Fields &fields, const Flags &nulls)
{
    QString sql;
    for (size_t k = 0; k < size_t(fields.size()); ++k) {
        if (!sql.isEmpty()) sql += QStringLiteral(" AND ");
        sql += e.quoteIdentifier(t.columnOf[size_t(fields[k])]);
        sql += nulls[k] ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?");
    }
    return sql;
}

// An update's fields, flags and values: a row's columns fit on the stack, so a write makes no list of its own.
using WriteFields = QVarLengthArray<int, 64>;
using WriteFlags = QVarLengthArray<uint8_t, 64>;
using WriteValues = QVarLengthArray<Variant, 64>;

// Which of the fields are Null in the original, and the values of the others for the markers.
template <class Fields, class Values>
void nullsOf(const Fields &fields, const RowValues &original, Values &params, WriteFlags &nulls)
{
    nulls.reserve(qsizetype(fields.size()));
    for (int f : fields) {
        const bool null = original.isNullish(size_t(f));
        nulls.push_back(null);
        if (!null) params.push_back(original[size_t(f)]);
    }
}

// The WHERE text for the given fields, with IS NULL where the original is
// Null (no marker then), and the values that bind to its markers.
QString whereClause(engine::Connection &e, const WriteTarget &t, const std::vector<int> &fields,
                    const RowValues &original, std::vector<Variant> &params)
{
    WriteFlags nulls;
    nullsOf(fields, original, params, nulls);
    return whereText(e, t, fields, nulls);
}

// The UPDATE text of a shape, written once for the target's openings.
const QString &updateText(engine::Connection &e, const WriteTarget &t, const WriteFields &set, const WriteFields &where,
                          const WriteFlags &nulls)
{
    const QString quoting = e.quoteIdentifier(QString());
    for (const WriteTarget::UpdateText &u : t.updates) {
        if (std::ranges::equal(u.set, set) && std::ranges::equal(u.where, where) && std::ranges::equal(u.nulls, nulls)
            && u.quoting == quoting)
            return u.sql;
    }
    QString sets;
    for (int f : set) {
        if (!sets.isEmpty()) sets += QStringLiteral(", ");
        sets += e.quoteIdentifier(t.columnOf[size_t(f)]) + QStringLiteral(" = ?");
    }
    QString sql = QStringLiteral("UPDATE ") + qualifiedTable(e, t) + QStringLiteral(" SET ") + sets
        + QStringLiteral(" WHERE ") + whereText(e, t, where, nulls);
    return keepText(t.updates, {std::vector<int>(set.begin(), set.end()), std::vector<int>(where.begin(), where.end()),
                                std::vector<uint8_t>(nulls.begin(), nulls.end()), quoting, std::move(sql)})
        .sql;
}

// The INSERT text of the fields assigned, written once for the target's openings.
QString insertText(engine::Connection &e, const WriteTarget &t, const std::vector<uint8_t> &assigned)
{
    const QString quoting = e.quoteIdentifier(QString());
    for (const WriteTarget::InsertText &k : t.inserts) {
        if (k.assigned == assigned && k.quoting == quoting) return k.sql;
    }
    QString cols, marks;
    for (size_t i = 0; i < assigned.size(); ++i) {
        if (!assigned[i]) continue;
        if (!cols.isEmpty()) {
            cols += QStringLiteral(", ");
            marks += QStringLiteral(", ");
        }
        cols += e.quoteIdentifier(t.columnOf[i]);
        marks += QLatin1Char('?');
    }
    QString sql = QStringLiteral("INSERT INTO ") + qualifiedTable(e, t)
        + (cols.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                          : QStringLiteral(" (") + cols + QStringLiteral(") VALUES (") + marks + QLatin1Char(')'));
    return keepText(t.inserts, {assigned, quoting, std::move(sql)}).sql;
}

} // namespace

void RecordsetCore::sendInsert(std::vector<Variant> &values, const std::vector<uint8_t> &assigned)
{
    const WriteTarget &t = writeTarget();
    ConnectionCore *cn = connectionCore();
    const size_t n = values.size();
    // The statement of this shape, the last one first. A shape is kept for
    // the target that made it: the clones sharing the rows, or this
    // recordset after its "Unique Table" changed, may write elsewhere.
    RowStore::InsertShape *shape = nullptr;
    auto sameShape = [&](const RowStore::InsertShape &s) { return s.target == t.stamp && s.given == assigned; };
    if (store->lastInsertShape < store->insertShapes.size() && sameShape(store->insertShapes[store->lastInsertShape])) {
        shape = &store->insertShapes[store->lastInsertShape];
    } else {
        for (size_t k = 0; k < store->insertShapes.size() && !shape; ++k) {
            if (sameShape(store->insertShapes[k])) {
                shape = &store->insertShapes[k];
                store->lastInsertShape = k;
            }
        }
    }
    if (!shape) {
        RowStore::InsertShape s;
        s.target = t.stamp;
        s.given = assigned;
        s.assigned.resize(n);
        for (size_t i = 0; i < n; ++i) {
            s.assigned[i] = assigned[i] && !t.columnOf[i].isEmpty();
            if (store->fields[i].autoIncrement && !t.columnOf[i].isEmpty() && !assigned[i]) s.identity.push_back(int(i));
            if (s.assigned[i]) {
                if (s.count == 0) s.first = int(i);
                ++s.count;
            }
        }
        s.contiguous = s.count == 0 || std::all_of(s.assigned.begin() + s.first, s.assigned.begin() + s.first + s.count,
                                                   [](uint8_t a) { return a != 0; });
        s.sql = cn->run([&](engine::Connection &e) { return insertText(e, t, s.assigned); });
        store->insertShapes.push_back(std::move(s));
        store->lastInsertShape = store->insertShapes.size() - 1;
        shape = &store->insertShapes.back();
    }
    // Assigned columns next to each other bind straight from the row.
    std::span<const Variant> params;
    if (shape->count > 0 && shape->contiguous) {
        params = std::span<const Variant>(values.data() + shape->first, size_t(shape->count));
    } else {
        paramBuffer.clear();
        for (size_t i = 0; i < n; ++i) {
            if (shape->assigned[i]) paramBuffer.push_back(values[i]);
        }
        params = paramBuffer;
    }
    cn->run([&](engine::Connection &e) {
        e.execute(shape->sql, params);
        if (!shape->identity.empty()) {
            const Variant id = e.lastInsertId();
            for (int f : shape->identity) {
                try {
                    putValue(values[size_t(f)], convertToFieldType(store->fields[size_t(f)].type, id));
                } catch (const ComError &) {
                    values[size_t(f)] = id;
                }
            }
        }
    });
    paramBuffer.clear();
}

void RecordsetCore::sendUpdate(Row &row, const std::vector<Variant> &newValues, const std::vector<uint8_t> &changed)
{
    const WriteTarget &t = writeTarget();
    ConnectionCore *cn = connectionCore();
    WriteFields setFields;
    for (size_t i = 0; i < newValues.size(); ++i) {
        if (changed[i] && !t.columnOf[i].isEmpty()) setFields.push_back(int(i));
    }
    if (setFields.empty()) return;
    const bool allColumns = updateCriteria == adCriteriaAllCols;
    const std::vector<int> all = allColumns ? comparableFields(t, store->fields) : std::vector<int>();
    WriteFields whereFields(allColumns ? all.begin() : t.keyFields.begin(), allColumns ? all.end() : t.keyFields.end());
    if (updateCriteria == adCriteriaUpdCols) {
        for (int f : setFields) {
            if (std::find(whereFields.begin(), whereFields.end(), f) == whereFields.end()
                && !engine::isLongType(store->fields[size_t(f)].type))
                whereFields.push_back(f);
        }
    }
    const RowValues &original = row.underlyingValues();
    WriteValues params;
    for (int f : setFields) params.push_back(newValues[size_t(f)]);
    WriteFlags nulls;
    nullsOf(whereFields, original, params, nulls);
    const int64_t n = cn->run([&](engine::Connection &e) {
        // A copy: the statement's run may lead a handler to write through the
        // same target, which may drop the kept text.
        const QString sql = updateText(e, t, setFields, whereFields, nulls);
        return e.execute(sql, std::span<const Variant>(params.data(), size_t(params.size())));
    });
    if (n == 0) {
        throw ComError(AdoErrors::kRowGone, kSource,
                       QStringLiteral("Row cannot be located for updating. Some values may have been changed since it "
                                      "was last read."));
    }
}

void RecordsetCore::sendDelete(Row &row)
{
    const WriteTarget &t = writeTarget();
    ConnectionCore *cn = connectionCore();
    const std::vector<int> whereFields = updateCriteria == adCriteriaAllCols ? comparableFields(t, store->fields) : t.keyFields;
    const RowValues &original = row.underlyingValues();
    std::vector<Variant> params;
    const int64_t n = cn->run([&](engine::Connection &e) {
        const QString sql = QStringLiteral("DELETE FROM ") + qualifiedTable(e, t) + QStringLiteral(" WHERE ")
            + whereClause(e, t, whereFields, original, params);
        return e.execute(sql, params);
    });
    if (n == 0) {
        throw ComError(AdoErrors::kRowGone, kSource,
                       QStringLiteral("Row cannot be located for deleting. It may have been changed or deleted since "
                                      "it was last read."));
    }
    if (store->pending) notePendingWrite(*store->pending, nullptr, -1);
}

// ------------------------------------------------------------------ AddNew, Update

bool RecordsetCore::addNew(const Variant &fieldList, const Variant &values, const RecordsetEvents *alone)
{
    checkWritable();
    commitEditIfAny();
    if (!alone) askMove(adRsnMove);
    if (!willChangeRecord(adRsnAddNew, 1)) {
        const ComError told = cancelledInEvent();
        recordChangeComplete(adRsnAddNew, 1, &told);
        moveComplete(adRsnMove, &told);
        raiseCanceled();
    }
    addReturnRow = at == At::Row ? cur : nullptr;
    addReturnAt = at;
    // A new row comes after every row of the query.
    readAllRows();
    const size_t n = store->fields.size();
    RowPtr row = store->append(RowValues::nulls(n));
    row->flags = Row::PendingInsert;
    placeAppended(row);
    editMode = adEditAdd;
    editRow = row;
    // The buffer is the vector of the row added before: its slots are reused.
    editValues.resize(n);
    for (Variant &v : editValues) {
        if (!v.isNull()) putValue(v, Variant::null());
    }
    editChanged.assign(n, 0);
    // The change's handlers may have brought another listener: it hears
    // the rest of the add.
    const bool left = alone && hearsAlone(*alone);
    if (!left) {
        recordChangeComplete(adRsnAddNew, 1, nullptr);
        moveComplete(adRsnMove, nullptr);
    }
    if (!fieldList.isMissing()) update(fieldList, values);
    return left;
}

void RecordsetCore::update(const Variant &fieldList, const Variant &values, const RecordsetEvents *alone,
                           bool *untold)
{
    checkOpen();
    if (!fieldList.isMissing()) {
        const std::vector<Variant> names = itemsOf(fieldList);
        const std::vector<Variant> vals = itemsOf(values);
        if (names.size() != vals.size()) raise(AdoErrors::kInvalidArgument, QStringLiteral("fields and values differ in number"));
        for (size_t i = 0; i < names.size(); ++i) fields->Item(names[i])->setValue(vals[i]);
    }
    if (editMode == adEditNone) return;
    askChangeRecord(adRsnUpdate, 1);
    if (editMode == adEditNone || !editRow) return;  // a handler ended the edit
    RowPtr row = editRow;
    const bool adding = editMode == adEditAdd;
    bool anyChange = adding;
    for (uint8_t c : editChanged) anyChange |= c != 0;
    const bool send = writesThrough() && !(row->has(Row::PendingInsert) && !adding);
    try {
        if (send && adding) {
            // The statement reads the new values from the edit buffer and
            // writes the identity into it; the edit goes on should it fail.
            sendInsert(editValues, editChanged);
        } else if (send && anyChange) {
            sendUpdate(*row, editValues, editChanged);
        }
    } catch (const ComError &e) {
        recordChangeComplete(adRsnUpdate, 1, &e);
        throw;
    }
    if (send) {
        // A row added takes its values once: they join it in the store's
        // arena. Values written again go to a block of their own, so that
        // a row changed over and over does not fill the arena.
        row->values = adding ? RowValues(editValues, *store->arena) : RowValues(editValues);
        store->valuesChanged(*row);
        row->settle();
        row->flags &= uint16_t(~(Row::PendingInsert | Row::PendingUpdate | Row::Conflict));
        if (store->pending) notePendingWrite(*store->pending, row, adding ? +1 : 0);
    } else if (anyChange) {
        if (!row->has(Row::PendingInsert)) {
            row->keepOriginal();
            row->flags |= Row::PendingUpdate;
        }
        row->values = RowValues(editValues);
        store->valuesChanged(*row);
        // In batch mode EditMode keeps telling of the first change until
        // the batch is sent or canceled.
        if (lockType == adLockBatchOptimistic && batchEditMode == adEditNone)
            batchEditMode = adding ? adEditAdd : adEditInProgress;
    }
    editMode = adEditNone;
    editRow.reset();
    if (untold && alone && hearsAlone(*alone)) *untold = true;
    else recordChangeComplete(adRsnUpdate, 1, nullptr);
}

void RecordsetCore::cancelUpdate()
{
    checkOpen();
    if (editMode == adEditNone) return;
    const EventReasonEnum reason = editMode == adEditAdd ? adRsnUndoAddNew : adRsnUndoUpdate;
    askChangeRecord(reason, 1);
    if (editMode == adEditNone) return;
    const RowPtr row = editRow;
    const bool adding = editMode == adEditAdd;
    editMode = adEditNone;
    editRow.reset();
    editValues.clear();
    editChanged.clear();
    if (adding && row) {
        store->remove(row);
        if (addReturnAt == At::Row && addReturnRow && !addReturnRow->has(Row::Removed)) {
            placeAt(addReturnRow);
        } else {
            at = addReturnAt == At::Row ? At::Eof : addReturnAt;
            cur.reset();
        }
    }
    recordChangeComplete(reason, 1, nullptr);
}

// ------------------------------------------------------------------ Delete

std::vector<RowPtr> RecordsetCore::rowsInScope(int affect)
{
    std::vector<RowPtr> out;
    if (affect == adAffectCurrent) {
        if (at == At::Row && cur && !cur->has(Row::Removed)) out.push_back(cur);
    } else if (affect == adAffectGroup) {
        const size_t n = viewSize();
        for (size_t i = 0; i < n; ++i) out.push_back(rowAt(i));
    } else {
        out = rowsOfFilterScope(false);
    }
    return out;
}

std::vector<RowPtr> RecordsetCore::rowsOfFilterScope(bool unfilteredAsShown, bool *shown)
{
    const bool unfiltered = !filter.isString() && !filter.isArray() && filter.toLong() == adFilterNone;
    const bool asShown = filter.isString() || (unfilteredAsShown && unfiltered);
    if (shown) *shown = asShown;
    if (!asShown) {
        readAllRows();
        return store->rows;
    }
    std::vector<RowPtr> out;
    const size_t n = viewSize();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(rowAt(i));
    return out;
}

void RecordsetCore::clearAffected()
{
    for (const RowPtr &r : store->affected) r->flags &= uint16_t(~Row::Affected);
    store->affected.clear();
}

void RecordsetCore::deleteRows(int affect)
{
    checkWritable();
    if (affect != adAffectCurrent && affect != adAffectGroup)
        raise(AdoErrors::kInvalidArgument, QStringLiteral("Delete affects the current row or the filtered group"));
    if (affect == adAffectCurrent) {
        if (editMode == adEditAdd && cur == editRow) {
            cancelUpdate();
            return;
        }
        if (editMode != adEditNone) cancelUpdate();
        currentRow();
    }
    std::vector<RowPtr> rows;
    for (const RowPtr &r : rowsInScope(affect)) {
        if (!RowStore::hidden(*r)) rows.push_back(r);
    }
    if (rows.empty()) return;
    const int count = int(rows.size());
    askChangeRecord(adRsnDelete, count);
    clearAffected();
    std::optional<ComError> failure;
    for (const RowPtr &r : rows) {
        if (RowStore::hidden(*r) || r->has(Row::Removed)) continue;
        try {
            if (r->has(Row::PendingInsert)) {
                // Never sent: it just goes.
                r->flags &= uint16_t(~Row::PendingInsert);
            } else if (writesThrough()) {
                sendDelete(*r);
                r->flags &= uint16_t(~(Row::PendingUpdate | Row::Conflict));
            } else {
                r->keepOriginal();
                r->flags |= Row::PendingDelete;
            }
            store->setFlag(*r, Row::Deleted, true);
            store->markAffected(r);
        } catch (const ComError &e) {
            if (!failure) failure = e;
            if (affect == adAffectCurrent) break;
        }
    }
    recordChangeComplete(adRsnDelete, count, failure ? &*failure : nullptr);
    if (failure) throw *failure;
}

// ------------------------------------------------------------------ batch

void RecordsetCore::updateBatch(int affect)
{
    checkWritable();
    commitEditIfAny();
    // Without a connection the pending changes are accepted where they
    // are: rows made here become the rows the recordset starts from.
    const bool local = !connectionCore();
    std::vector<RowPtr> rows;
    for (const RowPtr &r : rowsInScope(affect)) {
        if (r->pending()) rows.push_back(r);
    }
    if (rows.empty()) {
        batchEditMode = adEditNone;
        return;
    }
    const int count = int(rows.size());
    askChangeRecord(adRsnUpdate, count);
    clearAffected();
    std::optional<ComError> failure;
    for (const RowPtr &r : rows) {
        try {
            if (local) {
                // accepted as they stand
            } else if (r->has(Row::PendingDelete)) {
                sendDelete(*r);
            } else if (r->has(Row::PendingInsert)) {
                std::vector<Variant> values = r->values.toVector();
                std::vector<uint8_t> assigned(values.size());
                for (size_t i = 0; i < values.size(); ++i) assigned[i] = !values[i].isNullish();
                sendInsert(values, assigned);
                r->values = RowValues(values);
                store->valuesChanged(*r);
            } else if (r->has(Row::PendingUpdate)) {
                const std::vector<Variant> values = r->values.toVector();
                const auto &orig = r->originalValues();
                std::vector<uint8_t> changed(values.size());
                for (size_t i = 0; i < values.size(); ++i) changed[i] = !(values[i] == orig[i]);
                sendUpdate(*r, values, changed);
            }
            r->settle();
            r->flags &= uint16_t(~(Row::PendingInsert | Row::PendingUpdate | Row::PendingDelete | Row::Conflict));
        } catch (const ComError &e) {
            r->flags |= Row::Conflict;
            if (!failure) failure = e;
        }
        store->markAffected(r);
    }
    // Rows the batch could not send stay pending, and EditMode tells so.
    if (!failure) batchEditMode = adEditNone;
    recordChangeComplete(adRsnUpdate, count, failure ? &*failure : nullptr);
    if (failure) throw *failure;
}

void RecordsetCore::cancelBatch(int affect)
{
    checkOpen();
    // Outside batch mode nothing waits for a batch: only the current row's
    // edit can be canceled.
    if (lockType != adLockBatchOptimistic && affect != adAffectCurrent)
        raise(AdoErrors::kIllegalOperation, QStringLiteral("CancelBatch outside batch mode takes adAffectCurrent"));
    if (editMode != adEditNone) cancelUpdate();
    batchEditMode = adEditNone;
    std::vector<RowPtr> rows;
    for (const RowPtr &r : rowsInScope(affect)) {
        if (r->pending()) rows.push_back(r);
    }
    if (rows.empty()) return;
    const int count = int(rows.size());
    // The reason tells what is undone when it is one kind of change.
    const auto all = [&](uint16_t flag) {
        return std::all_of(rows.begin(), rows.end(), [flag](const RowPtr &r) { return r->has(Row::Flag(flag)); });
    };
    const EventReasonEnum reason =
        all(Row::PendingDelete) ? adRsnUndoDelete : (all(Row::PendingInsert) ? adRsnUndoAddNew : adRsnUndoUpdate);
    askChangeRecord(reason, count);
    clearAffected();
    const int64_t curIndex = at == At::Row ? indexOf(cur) : -1;
    for (const RowPtr &r : rows) {
        if (r->has(Row::PendingInsert)) {
            store->remove(r);
            continue;
        }
        if (r->original) {
            r->values = std::move(*r->original);
            r->original.reset();
            store->valuesChanged(*r);
        }
        r->flags &= uint16_t(~(Row::PendingUpdate | Row::PendingDelete | Row::Conflict));
        store->setFlag(*r, Row::Deleted, false);
        store->markAffected(r);
    }
    if (at == At::Row && cur && cur->has(Row::Removed)) {
        // The current row was a new one that is gone: stand on what follows.
        RowPtr next = curIndex >= 0 ? firstVisible(std::min<int64_t>(curIndex, int64_t(heldSize())), 1) : nullptr;
        if (next) placeAt(next);
        else {
            at = At::Eof;
            cur.reset();
        }
    }
    recordChangeComplete(reason, count, nullptr);
}

// ------------------------------------------------------------------ Resync, Requery

void RecordsetCore::resync(int affect, int resyncValues)
{
    if (resyncValues != adResyncAllValues && resyncValues != adResyncUnderlyingValues)
        raise(AdoErrors::kInvalidArgument, QStringLiteral("%1 is no ResyncEnum value").arg(resyncValues));
    // Underlying values only: the values, the original values and the
    // pending changes stay, so that a conflict can be looked at and then
    // sent again (the row is found by what the database now holds) or canceled.
    const bool underlyingOnly = resyncValues == adResyncUnderlyingValues;
    checkOpen();
    if (!resyncAllowed())
        raise(AdoErrors::kFeatureNotAvailable, QStringLiteral("a read-only client recordset cannot be resynchronized"));
    if (editMode != adEditNone) raise(AdoErrors::kIllegalOperation, QStringLiteral("an edit is in progress"));
    ConnectionCore *cn = connectionCore();
    if (!cn) raise(AdoErrors::kInvalidConnection);
    if (affect == adAffectCurrent) currentRow();
    std::vector<RowPtr> rows;
    for (const RowPtr &r : rowsInScope(affect)) {
        if (!r->has(Row::PendingInsert) && !r->has(Row::Removed)) rows.push_back(r);
    }
    if (rows.empty()) return;
    const WriteTarget &t = writeTarget();
    // The command of "Resync Command" reads the rows of the table named in
    // "Unique Table"; without that table the rows are read the usual way.
    const QString command = uniqueTable.isEmpty() ? QString() : resyncCommand;
    const int markers = countMarkers(command);
    if (!command.isEmpty() && markers != int(t.keyFields.size()))
        raise(AdoErrors::kInvalidArgument,
              QStringLiteral("the resync command takes one parameter for each key column of \"%1\"").arg(t.table));
    const int count = int(rows.size());
    askChangeRecord(adRsnResynch, count);
    clearAffected();
    int gone = 0;
    std::optional<ComError> failure;
    for (const RowPtr &r : rows) {
        const RowValues &orig = r->underlyingValues();
        std::vector<Variant> params;
        try {
            cn->run([&](engine::Connection &e) {
                QString sql = command;
                if (sql.isEmpty()) {
                    sql = QStringLiteral("SELECT * FROM ") + qualifiedTable(e, t) + QStringLiteral(" WHERE ")
                        + whereClause(e, t, t.keyFields, orig, params);
                } else {
                    for (int f : t.keyFields) params.push_back(orig[size_t(f)]);
                }
                auto result = e.query(sql, params);
                if (!result->next()) {
                    // Deleted elsewhere: a conflict to show under adFilterConflictingRecords.
                    ++gone;
                    store->setFlag(*r, Row::DBDeleted, true);
                    r->flags |= Row::Conflict;
                    return;
                }
                RowValues read = underlyingOnly ? RowValues(orig) : RowValues();
                RowValues &into = underlyingOnly ? read : r->values;
                const auto &cols = result->columns();
                for (size_t i = 0; i < store->fields.size(); ++i) {
                    const FieldDef &f = store->fields[i];
                    for (size_t c = 0; c < cols.size(); ++c) {
                        const bool same = cols[c].name.compare(f.name, Qt::CaseInsensitive) == 0
                            || (!t.columnOf[i].isEmpty() && cols[c].baseColumn.compare(t.columnOf[i], Qt::CaseInsensitive) == 0
                                && cols[c].baseTable.compare(t.table, Qt::CaseInsensitive) == 0);
                        if (!same) continue;
                        const Variant v = result->value(int(c));
                        try {
                            into.set(i, v.isNullish() ? Variant::null() : convertToFieldType(f.type, v));
                        } catch (const ComError &) {
                            into.set(i, v);
                        }
                        break;
                    }
                }
                if (underlyingOnly) {
                    r->underlying = std::make_unique<RowValues>(std::move(read));
                    store->setFlag(*r, Row::DBDeleted, false);
                    return;
                }
                r->settle();
                r->flags &= uint16_t(~(Row::PendingUpdate | Row::PendingDelete | Row::Conflict));
                store->setFlag(*r, Row::Deleted, false);
                store->setFlag(*r, Row::DBDeleted, false);
            });
        } catch (const ComError &e) {
            if (!failure) failure = e;
        }
        // Also after a failure part way: the values read so far are in (a
        // read of the underlying values alone leaves them as they were).
        if (!underlyingOnly) store->valuesChanged(*r);
        store->markAffected(r);
    }
    if (!failure && gone > 0) {
        failure = ComError(AdoErrors::kRowDeleted, kSource,
                           QStringLiteral("Key value for this row was changed or deleted at the data store. The local row "
                                          "is now deleted."));
    }
    recordChangeComplete(adRsnResynch, count, failure ? &*failure : nullptr);
    if (failure) throw *failure;
}

} // namespace ado::detail
