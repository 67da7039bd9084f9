#pragma once

// What the customers, suppliers and producers share besides their subject
// part: a progressive code for a new row, a code no save may leave blank,
// the company name taken from the reference name, and lists that show code
// and name.

#include <QString>

class clsDataSource;

namespace quorvik::subjects {

/// The next progressive code of ProgrLen_ClientiForn digits; none at 0.
void giveProgressiveCode(clsDataSource &ds);
/// Refuses a Codice that is blank (trailing blanks removed) with the
/// message, marking Codice as the field to show.
void requireCode(clsDataSource &ds, const QString &message);
/// A blank RagioneSociale takes Descrizione as it stands, when that is not blank.
void companyNameFromDescription(clsDataSource &ds);
/// A complete query without a field list reads the fields given.
void listFields(clsDataSource &ds, const QString &fields);
/// The database is in its structure check: the rows seeded then are not checked.
bool checkingStructure(const clsDataSource &ds);

} // namespace quorvik::subjects
