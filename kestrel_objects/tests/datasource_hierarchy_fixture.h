#pragma once

// The data sources' archive with a three-level parent chain: articles,
// their services, and the interventions of each service; articles also have
// spare parts, a second child table.

#include "datasource_fixture.h"

namespace kotest {
namespace dsarchive {

class tblInterventi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Interventi"));
        identity.setDescription(QStringLiteral("Interventi"));
        identity.setParentTableName(QStringLiteral("Servizi"));
        identity.setMantainIndirectChangesNotification(true);
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Minuti"), krxdInteger);
        col.Add(QStringLiteral("Nota"), krxdText, 40);
    }
};

class tblRicambi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Ricambi"));
        identity.setDescription(QStringLiteral("Ricambi"));
        identity.setParentTableName(QStringLiteral("Articoli"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Pezzo"), krxdText, 20);
    }
};

} // namespace dsarchive

/// Services 1..20 belong to articles 10, 20 ... 200 (Ore 1..20); services 1,
/// 2 and 3 have two interventions each (Minuti service*10+1 and +2);
/// article 5 has two spare parts, article 20 one.
class HierarchyArchive : public DataSourceArchive {
protected:
    void addTables() override
    {
        interventi = clsDatabaseInternal::AddTable(*db, std::make_shared<dsarchive::tblInterventi>());
        ricambi = clsDatabaseInternal::AddTable(*db, std::make_shared<dsarchive::tblRicambi>());
    }

    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        const QString service = interventi->ParentOIDColumnName();
        for (int s = 1; s <= 3; ++s)
            for (int k = 1; k <= 2; ++k)
                admin->execute(QStringLiteral("INSERT INTO Interventi (%1, Minuti, Nota) VALUES (%2, %3, 'N%3')")
                                   .arg(service)
                                   .arg(s)
                                   .arg(s * 10 + k));
        const QString article = ricambi->ParentOIDColumnName();
        for (const auto &[oid, part] : {std::pair{5, "R1"}, std::pair{5, "R2"}, std::pair{20, "R3"}})
            admin->execute(QStringLiteral("INSERT INTO Ricambi (%1, Pezzo) VALUES (%2, '%3')")
                               .arg(article)
                               .arg(oid)
                               .arg(QLatin1String(part)));
    }

    /// The data source of a table on the row of that OID, open.
    std::shared_ptr<clsDataSource> onRow(const std::shared_ptr<clsTable> &table, int oid)
    {
        auto ds = source(table, table->OIDColumnName() + QStringLiteral(" = ") + QString::number(oid));
        ds->OpenData();
        return ds;
    }

    /// The values of a column over the rows, in order.
    static QStringList values(const std::shared_ptr<clsDataSource> &ds, const QString &column)
    {
        QStringList out;
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) out << ds->ColValue(column).toString();
        return out;
    }

    std::shared_ptr<clsTable> interventi, ricambi;
};

} // namespace kotest
