#include "quorvik/tables/articles/CodiciCorrelati.h"

#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "com/ComError.h"

#include <algorithm>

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

// Of the rows of one code (compared exactly: codes that differ in case
// stay apart) the last one read in code order stays and takes the articles
// of the others. The codes are read through the table as now declared,
// whose articles' reference the merge moves: a database loaded from the
// physical tables alone knows neither the codes' table beside the articles
// nor that reference. A code's rows are gathered wherever the database's
// own comparison, blind to case, puts them in the order.
void mergeRepeatedCodes(clsDataSource &ds)
{
    std::shared_ptr<clsDataSource> codes;
    ignoringErrors([&] {
        codes = ds.Table()->GetDataSource(ds.Connection(), oqoSimple, false, QString(),
                                          kCodice + QStringLiteral(", OID"));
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
        auto run = std::find_if(runs.begin(), runs.end(), [&](const Run &r) { return r.code == code; });
        if (run == runs.end()) run = runs.insert(runs.end(), Run{code, {}});
        run->oids.push_back(codes->RowOID());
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
