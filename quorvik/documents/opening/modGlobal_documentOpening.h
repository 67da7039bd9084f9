#pragma once

// What the document forms ask when they open a document for editing, and
// the on-line service of their menu. The questions are message boxes of the
// program (modLibTools::MsgBox), which tests answer.

#include <QString>

class QObject;
class clsDataSource;

namespace quorvik::modGlobal {

/// The document may be edited here: refused while another workstation
/// holds its row locked; a document never confirmed (Archiviato False) is
/// taken over on the user's word, its totals rebuilt from its rows. False
/// tells the form to close.
bool CheckDocumentInUse(clsDataSource &document);

/// Runs an on-line service over the form's data; an error is shown and
/// gives False.
bool StartOnLineService(QObject *form, clsDataSource &ds, QString &serviceName);

} // namespace quorvik::modGlobal
