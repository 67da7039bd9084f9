#pragma once

// The Omega SAX frame layer: STX, the payload, an XOR checksum in one or
// two upper-case hex digits, ETX; the register answers each frame with one
// acknowledgement character.
//
//     modOmegaSAX::MakeFrame(u"F"_s);   // 02 46 34 34 03

#include <QString>

namespace serial {
class MSComm;
}

namespace quorvik {

using serial::MSComm;

namespace modOmegaSAX {

QString MakeFrame(const QString &payload);
void ClearInput(MSComm &comm);
/// True when the answer opens with ACK.
bool ReadAnswer(MSComm &comm);
/// Drains the input, writes the payload's frame, judges the answer.
bool SendCommand(const QString &payload, MSComm &comm);

} // namespace modOmegaSAX
} // namespace quorvik
