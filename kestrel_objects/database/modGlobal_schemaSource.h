#pragma once

// The C++ source of the classes that would declare a database's tables, as
// the database holds them now: a function that registers the application's
// table classes with a clsDatabase, and one header per table with a class
// that implements itfDefTable and itfSetData. A database loaded from an
// archive can so be turned into declaration code for an application.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>

class clsDatabase;
class clsDefColumn;
class clsDefColumns;
class clsDefIndex;
class clsDefIndexes;
class clsDefReference;
class clsDefReferences;
class clsTable;
class clsTables;

namespace modGlobal {

/// Writes the declaration source of an object, with the source of the
/// objects it holds, to a destination: a text is the path of a file, opened
/// for appending (created when missing); a 16-bit integer is the number of
/// a file another level of the same walk has open (none: Bad file name or
/// number, 52); anything else writes nothing. Lines end in CR LF and are
/// written one by one; values reach the source as C++ literals that hold
/// them exactly.
///
/// A database writes its registration function (`DefineDatabase`), then
/// each of its application tables as a file of its own between
/// "// START CASS: <object name>.h" and "// END CLASS"; a table writes its
/// class alone. System tables, system columns (unless the table declared
/// them) and system references are left out.
///
/// A failure raises again with its number and its description behind
/// "[<class>], " for every level it passes, the outermost first; the lines
/// written before it stay in the file. The result is always Empty.
com::Variant GenerateSchemaSource(const clsDatabase &object, const com::Variant &destination);
com::Variant GenerateSchemaSource(const clsTables &object, const com::Variant &destination);
com::Variant GenerateSchemaSource(const clsTable &object, const com::Variant &destination);
com::Variant GenerateSchemaSource(const clsDefColumns &object, const com::Variant &destination);
com::Variant GenerateSchemaSource(const clsDefColumn &object, const com::Variant &destination);
com::Variant GenerateSchemaSource(const clsDefReferences &object, const com::Variant &destination);
com::Variant GenerateSchemaSource(const clsDefReference &object, const com::Variant &destination);
com::Variant GenerateSchemaSource(const clsDefIndexes &object, const com::Variant &destination);
com::Variant GenerateSchemaSource(const clsDefIndex &object, const com::Variant &destination);

/// The enumerator's name of a data type as source writes it ("krxdText" ...
/// "krxdUserDefined"); empty for a value outside the enumeration.
QString GetDataTypeMemberName(int32_t value);

} // namespace modGlobal
