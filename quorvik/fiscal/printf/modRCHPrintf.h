#pragma once

// RCH's Print!F protocol: command texts, their frames (STX, address,
// length, "N", data, sequence digit, checksum, ETX), the exchange with the
// register over the serial port and the register's error codes.
//
//     QString answer;
//     bool accepted = modRCHPrintf::SendCommand(modRCHPrintf::BuildCommand(u"T1"_s, 0, 0, {}), comm, answer, true);
//     // "=a" in the first frame: 02 "01" "002" "N" "=a" "1" "12" 03

#include <QString>

#include <cstdint>
#include <memory>

namespace serial {
class MSComm;
}

namespace quorvik {

using serial::MSComm;

namespace modRCHPrintf {

inline constexpr QChar STX{2};
inline constexpr QChar ETX{3};
inline constexpr QChar ACK{6};
inline constexpr QChar NAK{21};

/// The port of the most recently made Print!F driver (the options
/// dialog's raw commands go through it); kept after the driver goes.
std::shared_ptr<MSComm> &PrintfComm();
/// The frame sequence digit of the last frame (0 before the first).
int16_t frameSequence();

/// Advances the sequence (1 to 9, then 1) and frames `data`.
QString BuildRCHFrame(const QString &data, const QString &address, const QString &frameType);
/// The exclusive-or of the text's codes as two upper-case hex digits.
QString RCHChecksum(const QString &text);
/// The data field of the first frame of `text`; empty without a complete
/// frame or with a wrong checksum.
QString ParseRCHFrame(const QString &text);
/// "=" + code, then "/$" hundredths, "/*" quantity, "/(" description ")"
/// and "/-" for a negative amount or quantity, each only when given.
QString BuildCommand(const QString &code, double amount, double quantity, const QString &description);
/// BuildCommand of a sale line: code "R" and the department's number.
QString BuildSaleCommand(int16_t department, double amount, double quantity, const QString &description);
/// Frames and writes the command, then judges the answer: true when the
/// register accepted it; `answer` gets the data of the answer frames
/// joined by CR LF. With `wait` false the first answer character must come
/// within 0.1 s, else within the settings' Timout.
bool SendCommand(const QString &command, MSComm &comm, QString &answer, bool wait);
/// The judgement of one answer (SendCommand's second half).
bool ReadAnswer(MSComm &comm, QString &answer, bool wait);
/// Discards what waits in the receive buffer.
void ClearInput(MSComm &comm);
/// Whether the register answered the last command sent at all (accepting
/// or refusing it), as opposed to staying silent.
bool LastCommandAnswered();
/// "E" and the register's error code of an error answer, else empty.
QString GetErrorCode(const QString &answer);
/// The register's display text of an error code, and its explanation.
QString GetErrorText(const QString &code, QString &explanation);

} // namespace modRCHPrintf
} // namespace quorvik
