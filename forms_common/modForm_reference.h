#pragma once

// What the windows of every library show of a referenced row: the text of
// a reference (" code | description      ", or its description columns as
// " | name=value") and the characters a column needs on screen.
//
//     lblCliente->setText(modForm::GetReferenceText(*clienti, *reference, false, false));
//
// Errors: both raise the errors of the definitions and the data source.

#include <QString>

#include <cstdint>

class clsDataSource;
class clsDefColumn;
class clsDefReference;

namespace modForm {

/// Characters the column needs on screen; sets `multiLine` for columns
/// that need a multi-line editor and leaves it alone otherwise.
int32_t GetColumnDisplayLength(const clsDefColumn &column, bool &multiLine);

/// The display text of the current referenced row: " code | description"
/// and six blanks, or the listed description columns as " | name=value";
/// `omitCode` leaves the code out of a reference that has a description.
QString GetReferenceText(const clsDataSource &referenced, const clsDefReference &reference,
                         bool singleDescriptionOnly, bool omitCode);

} // namespace modForm
