#pragma once

// The compression of the web library's requests: the engine switch of the
// thread, the compression of a text by the selected engine, and the two
// presence tests. The engine objects are the thread's, made on first use and
// kept; the reply reader shares the maker's object and the Java writer.

#include "com/Variant.h"

#include <QString>

namespace kweb::modZLibTools {

/// True: the maker's engine ("Marrowick.ZLibObj"); false: the Java machine's.
bool UseNetCOMWrapper();
void SetUseNetCOMWrapper(bool value);

/// The text's zlib stream as a text of one character per byte. An engine
/// error keeps its number; its description gains " (Java Monikers - ZLib
/// Compression)" or " (COM Wrapper.Net - ZLib Compression)".
QString CompressText(const QString &text);
/// True when "java:java.util.Date" can be made. Never raises.
bool TestJavaMonikers();
/// True when a new "Marrowick.ZLibObj" can be made and compresses "TEST".
/// Never raises; the object is not kept.
bool TestNetCOMWrapper();

/// The thread's maker's object, made when missing.
com::DispatchPtr ZLibObject();
/// The thread's Java character-array writer: made when missing, else reset.
com::DispatchPtr ResetJavaWriter();

} // namespace kweb::modZLibTools
