#pragma once

// The type information of a library file, read as the forms library's
// library-information class reads it, for the code editor's class list and
// the page editor's live controls.
//
//     QString id = vy::classIdFromFile(u"VyDBDataTree.ocx"_s, u"VyDBTree"_s);   // no braces
//
// Errors: 80040003 hex from "Quorvik", "[clsLibraryInfo] , Err.: 3" and the
// text that names the file, when its type information cannot be read.

#include "com/TypeInfo.h"

#include <QString>

namespace vy {

com::tli::TypeLibInfoPtr readLibraryInfo(const QString &file);
/// The identifier of the library's class of that name without braces (case
/// ignored, the last of several); empty when there is none.
QString classIdFromFile(const QString &file, const QString &className);

} // namespace vy
