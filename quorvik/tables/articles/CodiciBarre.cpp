#include "quorvik/tables/articles/CodiciBarre.h"

#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.2, .Description = "Codici a Barre"};

const ColumnDesign kColumns[] = {
    {"PrefissoCodice", krxdText, 1},
    {"PosizioneCodice", krxdInteger},
    {"LunghezzaCodice", krxdInteger},
    {"PosizioneQuantita", krxdInteger},
    {"LunghezzaQuantita", krxdInteger},
    {"PosizioneImporto", krxdInteger},
    {"LunghezzaImporto", krxdInteger},
    {"ConversioneValuta", krxdBoolean},
    {"CoefficienteValuta", krxdDouble},
};

const IndexDesign kIndexes[] = {{"PrefissoCodice", true}};

// The columns each version added start at "none" in the layouts kept.
const UpgradeSql kTo1_1[] = {{"UPDATE CodiciBarre SET ConversioneValuta=0"}};
const UpgradeSql kTo1_2[] = {{"UPDATE CodiciBarre SET CoefficienteValuta=0"}};

void presetNewLayout(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("PosizioneCodice"), 1);
    ds.setColValue(QStringLiteral("LunghezzaCodice"), 13);
    for (const char *none : {"PosizioneQuantita", "LunghezzaQuantita", "PosizioneImporto", "LunghezzaImporto"})
        ds.setColValue(QString::fromUtf8(none), 0);
    ds.setColValue(QStringLiteral("ConversioneValuta"), false);
    ds.setColValue(QStringLiteral("CoefficienteValuta"), 0.0);
}

} // namespace

void CodiciBarre::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void CodiciBarre::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void CodiciBarre::OnNewRow(clsDataSource &ds) { presetNewLayout(ds); }

// The statements run on a new table too (on no rows); a failure stops the upgrade.
void CodiciBarre::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool)
{
    if (oldVersion < 1.1) runUpgrade(*ds.Connection(), kTo1_1);
    if (oldVersion < 1.2) runUpgrade(*ds.Connection(), kTo1_2);
}

} // namespace quorvik
