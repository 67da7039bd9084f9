#pragma once

// The Omega ELLISSE frame layer: STX, the payload, EOT, the sum of STX,
// payload and EOT modulo 256 in two upper-case hex digits, ETX, in both
// directions; the register answers with ACK, NAK or frames whose third
// payload character is their status ("0" positive).
//
//     modEllisse::MakeFrame(u"064"_s);   // 02 30 36 34 04 41 30 03

#include <QString>

namespace serial {
class MSComm;
}

namespace quorvik {

using serial::MSComm;

namespace modEllisse {

QString MakeFrame(const QString &payload);
/// The payload of the first valid frame of the text; empty without one.
QString GetFrameData(const QString &text);
void ClearInput(MSComm &comm);
/// True for a positive answer; `reply` gets the frames' payloads joined by
/// CR LF. With `acknowledge` the register's result frame is acknowledged.
bool ReadAnswer(MSComm &comm, QString &reply, bool acknowledge);
bool SendCommand(const QString &payload, MSComm &comm, QString &reply);
/// A whole-line command: sent, its result frame awaited and acknowledged,
/// then "000".
bool SendSaleCommand(const QString &payload, MSComm &comm, QString &reply);

} // namespace modEllisse
} // namespace quorvik
