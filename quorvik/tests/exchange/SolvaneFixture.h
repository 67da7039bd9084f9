/*
 * Declares a small set of tables as data and keeps a live archive built from them.
 * SolvaneDefinition fills one SolvaneTable for each table, and SolvaneFolder creates the file,
 * connects to it and applies the definition before a test can touch it. Reading and writing then
 * go through rows(), on which add() and jobOrder() are built. Items and customers have to be added
 * before a job order, which needs their OIDs. The connection stays open until the SolvaneFolder is
 * destroyed.
 */
#pragma once

// Solvane's archive as the commission program keeps it: an SQLite archive
// of the library's format, "Solvane.sqlite" in Solvane's folder, declared by
// table classes of this folder with exactly the tables and columns the
// exchange reads and writes (customers; parts and machines; job orders with
// their equipment and machine lines) and its definitions stored in it, so
// that the program loads them as it loads the sibling's own archive.

#include "SiblingFixture.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"

#include "com/TextValues.h"

#include <QDir>

#include <functional>

namespace qvtest {

/// One table of Solvane's: its columns (none required) and references.
class SolvaneTable final : public itfDefTable {
public:
    using Columns = std::vector<std::pair<const char *, Kestrel_DataType>>;
    struct Reference {
        const char *name, *table;
        bool multiple = false;
    };
    SolvaneTable(const char *name, Columns columns, std::vector<Reference> references = {})
        : m_name(name), m_columns(std::move(columns)), m_references(std::move(references))
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QString::fromUtf8(m_name)); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        // Text columns get 100 characters and the others 0, so Codice has size 100 and
        // PrezzoListino 0. The closing false is what leaves a column not required.
        for (const auto &[name, type] : m_columns)
            col.Add(QString::fromUtf8(name), type, type == krxdText ? int16_t(100) : int16_t(0), {}, {},
                    krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        // `multiple` settles both flags and the two column names. Cliente, a single link, gives
        // false, false, Codice and Descrizione; Attrezzature, a list, gives true, true, an empty
        // text and Quantità. A new target table therefore needs Codice and Descrizione, or
        // Quantità when it holds lines.
        for (const Reference &r : m_references)
            ref.Add(QString::fromUtf8(r.name), QString::fromUtf8(r.table), r.multiple, r.multiple,
                    r.multiple ? QString() : QStringLiteral("Codice"),
                    r.multiple ? QStringLiteral("Quantità") : QStringLiteral("Descrizione"));
    }

private:
    // Only the pointer is kept, here and in the column and reference lists, so the names must be
    // string literals or live at least as long as the table.
    const char *m_name;
    Columns m_columns;
    std::vector<Reference> m_references;
};

class SolvaneDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &list) override
    {
        // Parts and machines share these columns; each table takes its own copy of the list.
        const SolvaneTable::Columns item = {{"Descrizione", krxdText}, {"Codice", krxdText}, {"PrezzoListino", krxdCurrency}};
        list.Add(std::make_shared<SolvaneTable>(
            "Clienti", SolvaneTable::Columns{{"Descrizione", krxdText}, {"Codice", krxdText}, {"Note", krxdText},
                                             {"Indirizzo", krxdText}, {"Citta", krxdText}, {"Provincia", krxdText},
                                             {"CAP", krxdText}, {"Nazione", krxdText}, {"PartitaIva", krxdText},
                                             {"Telefono", krxdText}, {"Fax", krxdText}, {"EMail", krxdText},
                                             {"SitoInternet", krxdText}}));
        list.Add(std::make_shared<SolvaneTable>("Particolari", item));
        list.Add(std::make_shared<SolvaneTable>("Macchinari", item));
        list.Add(std::make_shared<SolvaneTable>("AttrezzatureCommessa", SolvaneTable::Columns{{"Quantità", krxdDouble}},
                                                std::vector<SolvaneTable::Reference>{{"Particolare", "Particolari"}}));
        list.Add(std::make_shared<SolvaneTable>("MacchineCommessa", SolvaneTable::Columns{{"Quantità", krxdDouble}},
                                                std::vector<SolvaneTable::Reference>{{"Macchinario", "Macchinari"}}));
        // The lists hang on the job order: its line tables have no column leading back to it, only
        // Quantità and the link to their item.
        list.Add(std::make_shared<SolvaneTable>(
            "CommesseCliente",
            SolvaneTable::Columns{{"CommessaChiusa", krxdBoolean}, {"DataChiusura", krxdDate},
                                  {"Progressivo", krxdInteger}, {"DataInserimento", krxdDate}},
            std::vector<SolvaneTable::Reference>{{"Cliente", "Clienti"},
                                                 {"Attrezzature", "AttrezzatureCommessa", true},
                                                 {"Macchine", "MacchineCommessa", true}}));
    }
};

/// Solvane's folder with its archive.
class SolvaneFolder {
public:
    explicit SolvaneFolder(const QString &folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(QStringLiteral("Solvane.sqlite"));
        m_cn = std::make_shared<clsConnection>();
        // Connect comes second because it opens the file made here, and DB_CheckUpdate last
        // because it needs both the connection and the definition.
        m_cn->CreateDatabase(krxtSQLite, file);
        m_cn->Connect(krxtSQLite, file, {}, {}, nullptr, 5, kratMultiUser, true);
        m_database = clsKestrel::DefineDatabase(std::make_shared<SolvaneDefinition>(), QStringLiteral("Solvane"));
        m_database->DB_CheckUpdate(*m_cn);
    }
    // Runs before the members go, so the connection is closed while `m_database` still exists.
    // Pass a SolvaneFolder by reference: a copy would share the connection, and the first one
    // destroyed would close it for both.
    ~SolvaneFolder()
    {
        if (m_cn) m_cn->Disconnect(true);
    }
    const QString &path() const { return m_folder; }
    // Without a condition it gives the whole table in OID order, so rows come back in a fixed
    // sequence. Passing 1=0 gives an empty source, used for adding.
    std::shared_ptr<clsDataSource> rows(const QString &table, const QString &where = QStringLiteral("1=1")) const
    {
        return m_database->Tables()->Item(com::Variant(table))->GetDataSource(m_cn, where, QStringLiteral("OID"));
    }
    com::Variant add(const QString &table, const clsDataSource::FieldValues &values) const
    {
        return rows(table, QStringLiteral("1=0"))->AddRow(values);
    }
    /// A job order of the customer with its equipment and machine lines
    /// (quantity and item OID each).
    com::Variant jobOrder(const com::Variant &customer, int progressive, bool closed, const QDate &entered,
                          const QDate &closedOn, const std::vector<std::pair<double, com::Variant>> &equipment,
                          const std::vector<std::pair<double, com::Variant>> &machines = {}) const
    {
        auto job = rows(QStringLiteral("CommesseCliente"), QStringLiteral("1=0"));
        // The two dates are stored at midnight, since a null QTime counts as 00:00 beside a valid
        // date. DataChiusura is passed on whatever `closed` says.
        const com::Variant oid = job->AddRow({{QStringLiteral("Cliente"), customer},
                                              {QStringLiteral("Progressivo"), progressive},
                                              {QStringLiteral("CommessaChiusa"), closed},
                                              {QStringLiteral("DataInserimento"), com::Variant(com::fromQDateTime(QDateTime(entered, QTime())))},
                                              {QStringLiteral("DataChiusura"), com::Variant(com::fromQDateTime(QDateTime(closedOn, QTime())))}});
        // The job order is read again by its OID, since the source above was opened on no rows.
        // RowFirst makes it the current row, to which the lines below are attached.
        auto stored = rows(QStringLiteral("CommesseCliente"), QStringLiteral("OID=") + oid.toString());
        stored->RowFirst();
        // Each pair becomes one line: 2.0 with a part's OID gives Quantità 2 and that part as
        // Particolare. An empty list adds nothing.
        for (const auto &[quantity, item] : equipment)
            stored->AddReferenceRow(QStringLiteral("Attrezzature"),
                                    {{QStringLiteral("Quantità"), quantity}, {QStringLiteral("Particolare"), item}});
        for (const auto &[quantity, item] : machines)
            stored->AddReferenceRow(QStringLiteral("Macchine"),
                                    {{QStringLiteral("Quantità"), quantity}, {QStringLiteral("Macchinario"), item}});
        // The job order keeps the links to its lines.
        if (stored->RowChanging()) stored->UpdateRow();
        // The OID of the job order itself; its lines are reached through Attrezzature and
        // Macchine.
        return oid;
    }
    /// The archive's bytes, to tell that a run left it as it was.
    QByteArray bytes() const { return fileBytes(QDir(m_folder).filePath(QStringLiteral("Solvane.sqlite"))); }

private:
    QString m_folder;
    std::shared_ptr<clsConnection> m_cn;
    std::shared_ptr<clsDatabase> m_database;
};

} // namespace qvtest
