#pragma once

// Helpers shared by the tests of the data controls: an SQLite archive of
// articles in a folder of its own, and printing of texts in failures.

#include "ui/testing/UiTestSupport.h" // PrintTo for texts

#include "ado/Connection.h"
#include "ado/Recordset.h"

#include <QString>
#include <QTemporaryDir>

#include <ostream>

namespace uitest {

/// Articoli(OID, Codice, Descrizione, Prezzo, Attivo, Quantita) with `rows`
/// rows: row i (from 1) has Codice "A" + i in three digits, Descrizione
/// "Articolo " + i, Prezzo i * 1.5, Attivo for even i, Quantita i * 10.
class ArticleDb {
public:
    explicit ArticleDb(int rows);
    /// A client-cursor recordset over the query, editable.
    ado::RecordsetPtr open(const QString &sql = QStringLiteral("SELECT * FROM Articoli ORDER BY OID"));
    ado::ConnectionPtr cn;

private:
    QTemporaryDir m_dir;
};

/// The value of a field in the recordset's current row, as text.
QString fieldText(const ado::RecordsetPtr &rs, const QString &field);

} // namespace uitest
