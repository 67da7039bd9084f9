#pragma once

// The Olivetti CRF 4600 protocol: STX, a command letter, length-prefixed
// fields, ETX; each command confirmed by the register and acknowledged by
// the program, after a pause of the settings' CommandWait. The register
// keeps one receipt sign: lines of the other sign close and reopen it.

#include <QString>

namespace serial {
class MSComm;
}

namespace quorvik {

using serial::MSComm;

namespace modCRF4600 {

/// True while the receipt open on the register was opened for negative lines.
bool &NegativeReceiptMode();
/// One field: the character of code 32 + its length, then its characters.
QString Field(const QString &text);
bool SendCommand(const QString &command, MSComm &comm);
bool BeginReceipt(MSComm &comm, bool negative);
bool CloseReceipt(MSComm &comm);
bool CancelReceipt(MSComm &comm);
/// Switches the receipt's sign when the line's differs, then sends it.
bool SendSaleLine(const QString &amount, double quantity, const QString &description, MSComm &comm);

} // namespace modCRF4600
} // namespace quorvik
