#pragma once

// The rows of the references system table (vy_References) that belong to a
// container table, as the reference definitions read and delete them.

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsConnection;
namespace ado { class Recordset; }

namespace modGlobal {

/// Deletes the row of the named reference of the container table, when
/// there is one. Errors of the query and of the deletion reach the caller.
void DeleteReferencesTableRow(clsConnection &connection, const com::Variant &containerTableOID,
                              const QString &referenceName);
/// The rows of the container table's references, read on the system
/// connection; the caller reads and closes the recordset.
std::shared_ptr<ado::Recordset> GetReferencesTableRows(clsConnection &connection, const com::Variant &containerTableOID);

} // namespace modGlobal
