#pragma once

// The check for a newer version of the program, from the splash window's
// periodic reminder and the software-update menu.

class QObject;

namespace quorvik {

/// Unless `silent`, asks first and reports "NESSUN AGGIORNAMENTO." when no
/// newer version is found. Failures go to the program's error box.
void CheckSoftwareUpdate(QObject *inetControl, bool silent);

} // namespace quorvik
