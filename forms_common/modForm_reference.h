#pragma once

// What the windows of every library show of a referenced row: the text of
// a reference (" code | description      ", or its description columns as
// " | name=value").
//
//     lblCliente->setText(modForm::GetReferenceText(*clienti, *reference, false, false));
//
// Errors: it raises the errors of the definitions and the data source.

#include <QString>

#include <cstdint>

class clsDataSource;
class clsDefReference;

namespace modForm {

/// The display text of the current referenced row: " code | description"
/// and six blanks, or the listed description columns as " | name=value";
/// `omitCode` leaves the code out of a reference that has a description.
QString GetReferenceText(const clsDataSource &referenced, const clsDefReference &reference,
                         bool singleDescriptionOnly, bool omitCode);

} // namespace modForm
