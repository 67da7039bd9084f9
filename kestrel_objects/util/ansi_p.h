#pragma once

// The system's ANSI code page (Windows-1252), in which the library writes its
// text files and computes stored password forms.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace kestrel {

/// The ANSI code (0-255) of a character, or -1 when the code page has none.
int ansiCode(QChar c);
/// The character of an ANSI code.
QChar ansiChar(int code);
/// The text in the code page; characters it cannot hold become "?".
QByteArray toAnsi(const QString &text);

} // namespace kestrel
