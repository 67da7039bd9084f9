#pragma once

// Base64 (RFC 4648, one line, "=" padding) for the files an e-invoice
// carries: the bytes of a file into the text of its Attachment element and
// back. Text and bytes match one character per byte.
//
//     const QString text = modBase64Encoder::EncodeBase64(modOSWinUtil::ReadFileBytes(pdf));
//     const QByteArray bytes = modBase64Encoder::DecodeBase64(text);   // throws on bad input
//
// DecodeBase64 raises com::ComError number -2147221504 (the first of the
// range for errors of the application) with "Length of Base64 encoded input
// string is not a multiple of 4." or "Illegal character in Base64 encoded
// data.".

#include <QByteArray>
#include <QString>

namespace quorvik::modBase64Encoder {

/// Every byte, as one line of Base64 digits.
QString EncodeBase64(const QByteArray &bytes);
/// The first `count` bytes (all of them when `count` exceeds the size).
QString EncodeBytes(const QByteArray &bytes, qsizetype count);
/// The bytes a text of Base64 digits stands for; any number of trailing
/// "=" is padding; an empty text (or only padding) gives no bytes.
QByteArray DecodeBase64(const QString &text);
/// One byte per character; a character above 255 becomes "?".
QByteArray TextToBytes(const QString &text);
/// One character per byte, of the byte's value.
QString BytesToText(const QByteArray &bytes);

} // namespace quorvik::modBase64Encoder
