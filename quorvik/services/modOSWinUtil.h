#pragma once

// The program's own share of the operating-system services: its errors
// carry the program's product name, and its relative paths are read from the
// folder the program is installed in. Everything else of the module is the
// platform's (os/modOSWinUtil.h).
//
//     quorvik::RaiseError(this, 12, u"Archivio non trovato"_s);  // 8004000C hex, "[frmMain] , Err.: 12 \r..."
//     quorvik::RaiseErrorMsg(u"ConnectDatabase"_s, u"..."_s);      // 80047FF3 hex, "[ConnectDatabase] \r..."
//     QPixmap logo(quorvik::ResolveAppPath(u"logo.png"_s));

#include "util/ObjectRef.h"

#include <QString>

#include <cstdint>

namespace quorvik {

/// Raises the program's component error: number 80040000 hex + `number` (a
/// number below -262144 raises Overflow instead), source "Quorvik", and the
/// description "[", the source's class name or text, "]", then " , Err.: "
/// and the number unless it is 32755, then " ", CR and the message when
/// there is one.
[[noreturn]] void RaiseError(const kestrel::ErrorSource &source, int32_t number, const QString &message);
/// RaiseError with the generic message code 32755: "[source] \r" + message.
[[noreturn]] void RaiseErrorMsg(const kestrel::ErrorSource &source, const QString &message);

/// The folder of the program's executable: the files it only reads (logo,
/// help pages, style sheets) are there.
QString GetProgramFolder();
/// A rooted path as it is; any other under the program's folder.
QString ResolveAppPath(const QString &path);

/// Seconds since local midnight, with fractions.
float GetTimer();

} // namespace quorvik
