#pragma once

// Library-private: the deletion engine behind clsDataSource::DeleteRow, the
// referential checks it asks before a row goes, and the deferral of file
// removals until a deletion cascade has succeeded.

#include "com/Variant.h"

#include <functional>
#include <memory>

class QString;
class clsDataSource;
class clsDefReference;
class clsTable;
class itfProgress;

namespace datasource {

/// The options of one deletion (DeleteRow's arguments).
struct DeleteOptions {
    bool deleteChild = true;
    std::shared_ptr<itfProgress> progress;
    bool validateIntegrity = true;
    bool deleteContainer = false;
    bool disableEvents = false;
    bool skipIfReferenced = false;
    bool leaveParent = false;
};

/// Deletes the current row with what depends on it; `onDeleteRowRaised`
/// says the caller raised its OnDeleteRow already. True when it was deleted
/// (or was deleted already); False when a deletion runs here, when the
/// checks refuse quietly or a child row could not go.
bool deleteRowInternal(clsDataSource &ds, const DeleteOptions &options, bool onDeleteRowRaised);

/// Takes the current row out of the reference of the container it is bound
/// to (the reference engine deletes it when the container owns it).
bool removeRowFromContainer(clsDataSource &ds, bool forceDelete, bool onDeleteRowRaised);

/// Whether the current row may be deleted: rows of other tables that refer
/// to it (`checkReferencing`), its child rows (`requireNoChildren`: any
/// blocks; else each first child row is checked in turn), the elements it
/// owns (`checkOwned`). Blocked: False with `quiet`, else the refusal is
/// raised (124 for a referring row, 118 for a child row). `origin` is a row
/// that does not count among the child rows (the one being deleted). The
/// links of multiple references to the row are removed on the way.
bool validateDeleteIntegrity(clsDataSource &ds, bool checkReferencing, bool requireNoChildren, bool checkOwned,
                             bool quiet, const std::shared_ptr<clsDataSource> &origin, bool direct);

/// False when no row of the child table `child` carries the link to the
/// current row, so that a data source of its child rows would be empty;
/// True when some row does, or when the table is not one it can ask.
bool mayHaveChildRows(clsDataSource &ds, const std::shared_ptr<clsTable> &child);

/// True when the parent row of the current row has no other child row (in
/// any child table) and, with `validate`, may go itself: it is to be deleted
/// with the row. Only for tables that keep indirect change notices.
bool testParentRowOrphaned(clsDataSource &ds, bool validate, const std::shared_ptr<clsDataSource> &origin);

/// The rows of the container table of a reference to this table (the one
/// at `position` among the table's container references) whose reference
/// holds the current row, unbound, with the extra criterion; null for a
/// multiple reference whose elements carry the link themselves.
std::shared_ptr<clsDataSource> containerRowsOf(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference,
                                               int position, const QString &extra, int32_t maxRows, bool readOnly);

/// While a deletion cascade runs, a file removal waits for its end: it
/// happens once the outermost deletion succeeded and is dropped when it
/// fails. False (nothing kept) when no deletion runs.
bool deferFileRemoval(std::function<void()> removal);

} // namespace datasource
