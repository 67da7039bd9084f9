/*
 * Hands the library the design of the table from constant rows, then guards one row and maintains
 * the stored data. The field and delete handlers share one test for the empty description, and the
 * handler that follows a structure change seeds a new table or brings an older one up to version
 * 1.2. Seeding leans on the unique index: a description already present is refused and passed
 * over.
 */
#include "quorvik/tables/subjects/CategorieSoggetti.h"

#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.2};

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 64, {.Info = "Descrizione della categoria"}},
    {"Categoria", krxdInteger, 0,
     {.Info = "Categoria del Soggetto", .Choices = "0|AZIENDA|1|IMPRESA INDIVIDUALE|2|PRIVATO|9|ALTRO"}},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

// Has to stay equal to the ALTRO entry of the Categoria choices above.
constexpr int kOther = 9;

bool isBlankCategory(const clsDataSource &ds) { return textIs(ds, QStringLiteral("Descrizione"), QString()); }

void keepBlankCategory(clsDataSource &ds)
{
    // A row being added may still have no description, so it is exempt; otherwise neither the
    // seeded blank category nor a new one could be filled in.
    if (isBlankCategory(ds) && !ds.RowAdding()) refuseChange(ds);
}

void keepBlankCategoryInArchive(clsDataSource &ds)
{
    if (isBlankCategory(ds)) refuseDeletion(ds);
}

// Each one only where no category of that description is there yet.
void seedCommonCategories(clsDataSource &ds)
{
    const std::pair<const char *, int> categories[] = {{"PRIVATO", 2},   {"IMPRESA INDIVIDUALE", 1},
                                                       {"AZIENDA", 0},   {"S.R.L.", 0},
                                                       {"S.P.A.", 0},    {"S.N.C.", 0}};
    // Every row has its own error guard, so a refused S.R.L. does not keep S.P.A. from being
    // added.
    for (const auto &[description, kind] : categories)
        ignoringErrors([&] { addRow(ds, {{"Descrizione", description}, {"Categoria", kind}}); });
}

void giveCategorylessTheKindOther(clsConnection &cn)
{
    cn.ExecuteQueryDirect(QStringLiteral("UPDATE CategorieSoggetti SET Categoria=") + QString::number(kOther)
                          + QStringLiteral(" WHERE Categoria Is Null"));
}

} // namespace

void CategorieSoggetti::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void CategorieSoggetti::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void CategorieSoggetti::OnBeforeUpdateField(clsDataSource &ds, QString &) { keepBlankCategory(ds); }

void CategorieSoggetti::OnDeleteRow(clsDataSource &ds) { keepBlankCategoryInArchive(ds); }

// From 1.0 the categories are seeded and missing kinds filled, with errors ignored; from 1.1 only
// the kinds are filled, and a failure there is not caught; from 1.2 nothing happens. A created
// table returns early, as it has no older rows to complete.
void CategorieSoggetti::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // Once the common categories were offered, nothing further stops the upgrade.
    const bool offered = created || oldVersion < 1.1;
    const auto step = [&](const std::function<void()> &run) {
        if (offered) ignoringErrors(run);
        else run();
    };
    if (offered) seedCommonCategories(ds);
    if (created) {
        step([&] { addRow(ds, {{"Descrizione", ""}, {"Categoria", kOther}}); });
        return;
    }
    if (oldVersion < 1.2) step([&] { giveCategorylessTheKindOther(*ds.Connection()); });
}

} // namespace quorvik
