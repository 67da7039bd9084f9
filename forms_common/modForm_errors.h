#pragma once

// The texts of the forms library's error display, which every deliverable
// that shows errors the library's way carries: the question of its Yes/No
// box and the code and message of the details (pure, no widget).

#include <QString>

#include <cstdint>

namespace modForm {

/// The texts of the error display for an error number and description.
struct ErrorTexts {
    QString boxText;     ///< the question of the Yes/No box
    QString codeText;    ///< the viewer's code line: "105 (69)"
    QString detailText;  ///< the viewer's message: "CODICE: ..." and the plain description
    bool quiet = false;  ///< the user's own cancellation: no box at all
};
/// What the error display shows for `number` and `description`: a
/// cancelled operation (library code 124, or 32755 over the object-error
/// base without a free message) the library's text for it; otherwise the
/// custom message (when not empty) standing for the description, cut to 255
/// characters, then " ..." and the question whether to see the details.
ErrorTexts DescribeError(int32_t number, const QString &description, const QString &customMessage);

} // namespace modForm
