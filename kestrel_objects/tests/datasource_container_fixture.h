#pragma once

// The archive with a three-level parent chain and a container that owns its
// element: each maintenance contract owns the service it covers.

#include "datasource_hierarchy_fixture.h"

namespace kotest {
namespace dsarchive {

class tblContratti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Contratti"));
        identity.setDescription(QStringLiteral("Contratti di assistenza"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        ref.Add(QStringLiteral("Servizio"), QStringLiteral("Servizi"), false, true, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybTrue);
    }
};

} // namespace dsarchive

/// The hierarchy archive and: contract 100 owns service 1, contract 200
/// owns service 2; one more document line (Quantita 9) refers to article 20,
/// the parent of service 2.
class ContainerArchive : public HierarchyArchive {
protected:
    void addTables() override
    {
        HierarchyArchive::addTables();
        contratti = clsDatabaseInternal::AddTable(*db, std::make_shared<dsarchive::tblContratti>());
    }

    void SetUp() override
    {
        HierarchyArchive::SetUp();
        if (HasFatalFailure()) return;
        const QString service = contratti->ReferenceOIDColumnName(QStringLiteral("Servizio"));
        for (const int s : {1, 2})
            admin->execute(QStringLiteral("INSERT INTO Contratti (Numero, %1) VALUES (%2, %3)").arg(service).arg(s * 100).arg(s));
        admin->execute(QStringLiteral("INSERT INTO Righe (Quantita, %1, %2) VALUES (9, 1, 20)")
                           .arg(righe->ReferenceOIDColumnName(QStringLiteral("Documento")),
                                righe->ReferenceOIDColumnName(QStringLiteral("Articolo"))));
    }

    std::shared_ptr<clsTable> contratti;
};

} // namespace kotest
