/*
 * Builds an SQLite archive in the object's temporary folder and gives tests two ways to it: the
 * open connection `cn` and client-side recordsets made over that connection.
 */
#include "DataTestSupport.h"

#include "ado/engine/Engine.h"
#include "com/Variant.h"

namespace uitest {

ArticleDb::ArticleDb(int rows)
{
    // The engine creates the file and its table first, so that the connection string below finds a
    // finished archive.
    ado::engine::OpenParams p;
    p.database = m_dir.filePath(QStringLiteral("archivio.sqlite"));
    p.create = true;
    ado::engine::openSqlite(p)->execute(QStringLiteral("CREATE TABLE Articoli (OID INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "Codice VARCHAR(20) COLLATE NOCASE, Descrizione VARCHAR(50) COLLATE NOCASE, "
                               "Prezzo CURRENCY, Attivo BIT, Quantita INTEGER)"));
    cn = ado::Connection::create();
    cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + p.database);
    cn->BeginTrans();
    for (int i = 1; i <= rows; ++i) {
        // The arguments fill the places in order: row 2 becomes 'A002', 'Articolo 2', 3, 1, 20.
        cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Prezzo, Attivo, Quantita) "
                                   "VALUES ('A%1', 'Articolo %2', %3, %4, %5)")
                        .arg(i, 3, 10, QLatin1Char('0'))
                        .arg(i)
                        .arg(i * 1.5)
                        .arg(i % 2 == 0 ? 1 : 0)
                        .arg(i * 10));
    }
    cn->CommitTrans();
}

ado::RecordsetPtr ArticleDb::open(const QString &sql)
{
    auto rs = ado::Recordset::create();
    rs->setCursorLocation(ado::adUseClient);
    rs->Open(sql, com::Variant(cn), ado::adOpenStatic, ado::adLockOptimistic);
    return rs;
}

QString fieldText(const ado::RecordsetPtr &rs, const QString &field)
{
    const com::Variant v = rs->Fields()->Item(field)->Value();
    // A null field gives an empty string, so a caller cannot tell it from a field that holds an
    // empty text.
    return v.isNullish() ? QString() : v.toString();
}

} // namespace uitest
