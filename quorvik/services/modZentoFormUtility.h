#pragma once

// The program's shared routines that need no window: the saved error, the
// next progressive code of a row, the compound percentage, the wording of
// menu captions, the Italian tax code and VAT number checks, and the reading
// of e-invoice notifications. The routines that show or read windows are in
// quorvik/ui/common/modZentoFormUtility_ui.h.

#include "ado/Recordset.h"

#include <QString>

#include <memory>

class clsDataSource;
class clsTable;
namespace com { class ComError; class Variant; }
namespace xml { class DomNode; }

namespace modZentoFormUtility {

// ---- the saved error: failure paths save the error they caught, clean up,
// ---- and raise it again

/// Empties the saved error.
void ClearSavedError();
/// Copies the thread's pending error (com::Err()) into the saved error.
void SaveError();
/// Makes `e` the pending error and saves it.
void SaveError(const com::ComError &e);
/// Raises the saved error and empties it; with none saved, raises Invalid
/// procedure call (5).
[[noreturn]] void RaiseSavedError();
bool HasSavedError();

// ---- tables, rows and values

/// The table of that name in the program's open database (what
/// clsTables::Item answers for a name it does not know). Without an open
/// database, Object variable not set (91).
std::shared_ptr<clsTable> GetTable(const com::Variant &tableName);

/// Gives the current row of `ds` the next progressive number of `column`
/// among the other rows (`filter`, when given, narrows them). True when the
/// value changed. A stored row whose value changes is told to the data
/// source's message channel unless `silent`; a failure is told there too
/// ("Controllare le impostazioni...", except for the column "Documento").
bool SetNextProgressive(const std::shared_ptr<clsDataSource> &ds, const QString &column, int16_t textLength,
                        const QString &filter, bool silent);
/// One compound percentage of a chain like "10+5-2" (12.79); "." and ","
/// are both decimal signs. A term that is no number raises Type mismatch (13).
double EvalPercFormula(const QString &formula);
/// The recordset with its variable-length numeric fields retyped as
/// currency (through its XML form); the same recordset when it has none.
ado::RecordsetPtr ConvertVarNumericToCurrency(const ado::RecordsetPtr &recordset);
/// " con stesso ", " con stessa ", " con stessi " or " con stesse ": the
/// phrase that agrees with the noun (its last letter decides).
QString GetConStessoText(const QString &noun, bool plural);

/// The file name and the first error of an e-invoice notification: False
/// (outputs untouched) without a file name; else True when an error code is
/// there. The three error texts are emptied first.
bool GetNotificationError(const xml::DomNode &notification, QString &fileName, QString &errorCode,
                          QString &errorDescription, QString &suggestion);
/// The same of a node the mail component gave.
bool GetNotificationError(const com::Variant &notification, QString &fileName, QString &errorCode,
                          QString &errorDescription, QString &suggestion);

// ---- keys

/// True for backspace (8) and the characters 32 to 126.
bool IsPrintableKeyAscii(int16_t keyAscii);

// ---- identifiers

/// True when the text, as it stands (no trimming, no case change), is a
/// well-formed tax code of a natural person: 6 letters, 2 digits, a letter,
/// 2 digits, a letter, 3 digits and its check letter. Never raises.
bool IsValidCodiceFiscale(const QString &text);
/// True when the text is 11 digits with the right check digit, optionally
/// after a two-character prefix that is no number ("IT"). Never raises.
bool IsValidPartitaIVA(const QString &text);

} // namespace modZentoFormUtility
