#pragma once

// The part the reference archives share: labels (Etichette), attachments
// (Allegati) and files (Pratiche) whose labels are a multiple reference
// through a cross-reference table, with the queries on what the database
// holds.

#include "datasource_fixture.h"

#include "database/clsItemCount.h"
#include "definitions/clsDefReference.h"

namespace kotest {
namespace filesarchive {

class tblAllegati final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Allegati"));
        identity.setDescription(QStringLiteral("Allegati"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
    }
};

} // namespace filesarchive

/// The archive with labels, attachments A1..A3 and files; the derived
/// fixture adds the tables and the rows of its own.
class FilesArchive : public DataSourceArchive {
protected:
    /// Attachments A1..A3.
    void addAttachments()
    {
        for (int i = 1; i <= 3; ++i)
            admin->execute(QStringLiteral("INSERT INTO Allegati (Nome) VALUES ('A%1')").arg(i));
    }
    /// The names of the labels' cross-reference table and of its two links.
    void readCrossTable()
    {
        const auto cross = labels()->CrossReferenceTable();
        crossTable = cross->Name();
        crossContainer = cross->ContainerTableReference()->UniqueContainerRefOIDColName(false);
        crossElement = cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
    }

    QString link(const QString &reference) const { return pratiche->ReferenceOIDColumnName(reference); }
    std::shared_ptr<clsDefReference> labels() const
    {
        return pratiche->References()->Item(QStringLiteral("Etichette"));
    }
    com::Variant storedLink(const QString &reference, const QString &code)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Pratiche WHERE Codice = '%2'").arg(link(reference), code));
    }
    int rowsOf(const QString &table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLong(); }
    /// The elements a data source holds for a reference, none without a cache.
    int held(clsDataSource &ds, const QString &reference)
    {
        const auto cache = clsDataSourceInternal::GetSharedCache(ds, reference, false);
        return cache ? cache->Count() : 0;
    }

    std::shared_ptr<clsTable> etichette, allegati, pratiche;
    QString crossTable, crossContainer, crossElement;
};

} // namespace kotest
