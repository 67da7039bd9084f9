#pragma once

// The program's answer to a row copy between its working archive and a
// backup that meets a row already there: a pairing remembered from an
// earlier copy whose row is still there, else the clashing row itself
// (automatic resolution) or the user's choice in the conflict window,
// remembered when the user asks for it to apply to every conflict of the
// kind.

#include "database/itfDataConflict.h"

#include "com/Variant.h"

class QWidget;
class clsDataSource;

namespace quorvik::modGlobal {

/// What the backup and restore procedure sets before each copy.
struct DataConflictSettings {
    /// True when copying from the working archive to the backup, False when
    /// restoring or removing.
    bool Saving = false;
    /// The user chose automatic conflict resolution for this copy.
    bool Automatic = false;
    /// The points of sale of the working archive and of the other one (OIDs
    /// of PuntiVendita, or Empty).
    com::Variant LocalPuntoVendita;
    com::Variant RemotePuntoVendita;
};
DataConflictSettings &DataConflictState();
/// Sets the direction and the choice for the next copies, without points
/// of sale.
void SetDataConflictContext(bool saving, bool automatic);

/// Resolves the clash of the destination's new row (which failed) with a
/// row of the destination, for the source's current row: True with the
/// destination standing on the row to use, False when not resolved. The
/// remembered pairings are those of the program's archive. The conflict type
/// is not read. Raises the library's errors, and "L'elemento identificato per
/// la risoluzione del conflitto non è stato trovato nella destinazione"
/// when the automatic choice finds no row.
bool ResolveDataConflict(QWidget *&parentForm, clsDataSource &source, clsDataSource &destination,
                         Kestrel_DataConflictType conflictType);

} // namespace quorvik::modGlobal
