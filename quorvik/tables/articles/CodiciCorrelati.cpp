#include "quorvik/tables/articles/CodiciCorrelati.h"

#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "com/ComError.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.3, .Edit = krulUserAdmin};

const ColumnDesign kColumns[] = {
    {"Codice", krxdText, 32, {.Info = "Codice aggiuntivo", .Edit = krulUserAdmin}},
    {"Note", krxdText, 128},
};

const ReferenceDesign kReferences[] = {
    {"Fornitore", "Fornitori",
     {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale",
      .Info = "Eventuale Fornitore correlato, se non specificato indica tutti", .MinRequired = 0}},
};

// A code once per supplier, and once without one.
const IndexDesign kIndexes[] = {{"Codice,Fornitore", true, "InxCodCorrelati"}};

const QString kCodice = QStringLiteral("Codice");
const QString kArticlesReference = QStringLiteral("CodiciCorrelati");

// The articles that point at `duplicate` point at `kept` instead; then the
// duplicate goes.
void mergeInto(clsDataSource &codes, const com::Variant &kept)
{
    const auto articles = codes.GetContainer(com::Variant(QStringLiteral("Articoli")), vybDefault, oqoSimple, vylUnlink);
    const com::Variant duplicate = codes.RowOID();
    for (bool more = articles->RowFirst(); more; more = articles->RowNext()) {
        articles->SetReference(kArticlesReference, duplicate, true);
        articles->SetReference(kArticlesReference, kept);
    }
    codes.DeleteRow(com::Variant::missing(), true, nullptr, true);
}

// Of each run of rows with the same code (in code order, compared exactly)
// the last one stays and takes the articles of the others.
void mergeRepeatedCodes(clsDataSource &ds)
{
    std::shared_ptr<clsDataSource> codes;
    ignoringErrors([&] {
        const auto copy = clsKestrel::LoadDatabase(*ds.Connection(), ds.Database()->EventNotificationObject(),
                                                   QStringLiteral("Articoli"));
        codes = copy->Tables()->Item(com::Variant(QStringLiteral("CodiciCorrelati")))
                    ->GetDataSource(ds.Connection(), oqoSimple, false, QString(), QString(), kCodice);
        codes->RowFirst();
    });
    if (!codes) return;
    struct Run {
        QString code;
        std::vector<com::Variant> oids;
    };
    std::vector<Run> runs;
    for (bool more = !codes->DataEmpty() && !codes->RowInvalid(); more; more = codes->RowNext()) {
        const QString code = codes->ColValueStr(kCodice);
        if (runs.empty() || runs.back().code != code) runs.push_back({code, {}});
        runs.back().oids.push_back(codes->RowOID());
    }
    for (const Run &run : runs) {
        if (run.oids.size() < 2) continue;
        const com::Variant kept = run.oids.back();
        for (std::size_t i = 0; i + 1 < run.oids.size(); ++i) {
            codes->MoveToRowOID(run.oids[i]);
            mergeInto(*codes, kept);
        }
    }
}

void dropOldIndex(clsDataSource &ds)
{
    ignoringErrors([&] {
        ds.Connection()->ExecuteQueryDirect(QStringLiteral("DROP INDEX InxCodCorrelati ON ") + ds.Table()->Name());
    });
}

} // namespace

void CodiciCorrelati::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void CodiciCorrelati::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
    inx.setDefaultSearchFieldName(kCodice);
}

void CodiciCorrelati::OnNewRow(clsDataSource &ds) { ds.setColValue(QStringLiteral("Note"), QString()); }

void CodiciCorrelati::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) return;
    if (oldVersion < 1.2) mergeRepeatedCodes(ds);
    if (oldVersion < 1.3) dropOldIndex(ds);
}

} // namespace quorvik
