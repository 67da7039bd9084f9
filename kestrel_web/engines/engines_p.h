#pragma once

// The outside components the web library creates by name: the two
// compression engines and the converter between the data access objects'
// XML and the ADO.NET forms. Registered with the factory registry when the
// library loads; a test that unregisters one sees the library without it.

namespace kweb::engines {

inline constexpr char kZLibObjProgId[] = "Marrowick.ZLibObj";
inline constexpr char kADOtoNetProgId[] = "Marrowick.ADOtoNet";
inline constexpr char kJavaDate[] = "java:java.util.Date";
inline constexpr char kJavaCharArrayWriter[] = "java:java.io.CharArrayWriter";
inline constexpr char kJavaByteArrayOutputStream[] = "java:java.io.ByteArrayOutputStream";
inline constexpr char kJavaDeflater[] = "java:java.util.zip.Deflater";
inline constexpr char kJavaInflater[] = "java:java.util.zip.Inflater";

/// Registers "Marrowick.ZLibObj" and the "java:" classes (again, after a
/// test took them away).
void registerCompressionEngines();
/// Registers "Marrowick.ADOtoNet".
void registerADOtoNet();

} // namespace kweb::engines
