#pragma once

// The archive of the reference tests: labels, attachments and files whose
// references are of every kind (a list with code and description, an owned
// attachment, a main label, the labels of the file's group that carry the
// group themselves, a free label the database does not guard), and urgent
// files that extend files.

#include "datasource_files_archive.h"

namespace kotest {
namespace refarchive {

using com::Variant;


class tblEtichette final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Etichette"));
        identity.setDescription(QStringLiteral("Etichette"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Descrizione"), krxdText, 40);
        col.Add(QStringLiteral("Gruppo"), krxdText, 10, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

/// Files: labels (a multiple reference with code and description), an
/// owned attachment, a main label, the labels of the file's group (the
/// labels carry the group themselves) and a free label the database does
/// not guard.
class tblPratiche final : public itfDefTable {
public:
    std::shared_ptr<itfSetData> setData;
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Pratiche"));
        identity.setDescription(QStringLiteral("Pratiche"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Gruppo"), krxdText, 10, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        col.Add(QStringLiteral("CodLibera"), krxdInteger, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        const QString code = QStringLiteral("Codice"), description = QStringLiteral("Descrizione");
        ref.Add(QStringLiteral("Etichette"), QStringLiteral("Etichette"), true, false, code, description);
        ref.Add(QStringLiteral("Allegato"), QStringLiteral("Allegati"), false, true, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        ref.Add(QStringLiteral("Principale"), QStringLiteral("Etichette"), false, false, code, description,
                krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        ref.Add(QStringLiteral("Raggruppate"), QStringLiteral("Etichette"), true, false, code, description)
            ->SetCustomDefinition(QStringLiteral("Gruppo"), QStringLiteral("Gruppo"), QStringLiteral("Etichette"));
        ref.Add(QStringLiteral("Libera"), QStringLiteral("Etichette"), false, false, code, description,
                krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0)
            ->SetCustomDefinition(QStringLiteral("CodLibera"), {}, {}, vybTrue);
        inx.Add(QStringLiteral("Codice"), true);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = setData; }
};

/// Urgent files extend files: the references are the parent row's.
class tblUrgenti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Urgenti"));
        identity.setDescription(QStringLiteral("Pratiche urgenti"));
        identity.setParentTableName(QStringLiteral("Pratiche"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Giorni"), krxdInteger);
    }
};

/// The table class of the files: sets the main label on every new file.
class PraticheEvents final : public itfSetData {
public:
    Variant mainOnNewRow;
    void OnNewRow(clsDataSource &ds) override
    {
        if (!mainOnNewRow.isEmpty()) ds.SetReference(QStringLiteral("Principale"), mainOnNewRow);
    }
};

/// Labels E1..E5 ("Rossa", "Verde", "Blu", "Gialla", "Nera"; E1 and E2 in
/// group G1, E3 in G2); files P1 (group G1, labels 1 and 2, attachment 1,
/// main label 1) and P2 (nothing); U1, an urgent file extending P2.
} // namespace refarchive

class ReferencesArchive : public FilesArchive {
protected:
    using Variant = com::Variant;
    using DSI = clsDataSourceInternal;

    void addTables() override
    {
        events = std::make_shared<refarchive::PraticheEvents>();
        auto cls = std::make_shared<refarchive::tblPratiche>();
        cls->setData = events;
        etichette = clsDatabaseInternal::AddTable(*db, std::make_shared<refarchive::tblEtichette>());
        allegati = clsDatabaseInternal::AddTable(*db, std::make_shared<filesarchive::tblAllegati>());
        pratiche = clsDatabaseInternal::AddTable(*db, cls);
        urgenti = clsDatabaseInternal::AddTable(*db, std::make_shared<refarchive::tblUrgenti>());
    }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        const char *names[] = {"Rossa", "Verde", "Blu", "Gialla", "Nera"};
        const char *groups[] = {"'G1'", "'G1'", "'G2'", "NULL", "NULL"};
        for (int i = 1; i <= 5; ++i)
            admin->execute(QStringLiteral("INSERT INTO Etichette (Codice, Descrizione, Gruppo) VALUES ('E%1', '%2', %3)")
                               .arg(i)
                               .arg(QLatin1String(names[i - 1]), QLatin1String(groups[i - 1])));
        addAttachments();
        admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice, Gruppo, %1, %2) VALUES ('P1', 'G1', 1, 1)")
                           .arg(link(QStringLiteral("Allegato")), link(QStringLiteral("Principale"))));
        admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice) VALUES ('P2')"));
        admin->execute(QStringLiteral("INSERT INTO Urgenti (%1, Giorni) VALUES (2, 5)").arg(urgenti->ParentOIDColumnName()));
        readCrossTable();
        setLinks(1, {1, 2});
    }

    /// The file of that code, current in a data source of its own.
    std::shared_ptr<clsDataSource> file(const QString &code)
    {
        auto ds = source(pratiche, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        // The rows the archive's statements change are read afresh, not
        // shared with a data source kept from before.
        ds->setDataCacheable(false);
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }
    /// The labels a file's link rows name, as the database holds them.
    QStringList linksOf(int file)
    {
        return column(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4 ORDER BY %1")
                          .arg(crossElement, crossTable, crossContainer)
                          .arg(file));
    }
    void setLinks(int file, std::initializer_list<int> elements)
    {
        admin->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(crossTable, crossContainer).arg(file));
        for (int e : elements)
            admin->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                               .arg(crossTable, crossContainer, crossElement)
                               .arg(file)
                               .arg(e));
    }

    static QStringList list(std::initializer_list<int> elements)
    {
        QStringList out;
        for (int e : elements) out << QString::number(e);
        return out;
    }
    static Variant array(std::vector<Variant> values) { return Variant(com::SafeArray::fromList(std::move(values))); }

    std::shared_ptr<refarchive::PraticheEvents> events;
    std::shared_ptr<clsTable> urgenti;
};

} // namespace kotest
