#include "quorvik/tables/subjects/Operatori.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.3};

const ColumnDesign kColumns[] = {
    {"Nome", krxdText, 64, {.Edit = krulUserAdmin}},
    // The stored form the login writes and checks; never shown.
    {"Password", krxdText, 32, {.View = krulUserSystem}},
    {"LivelloAccesso", krxdInteger, 0, {.Edit = krulUserSystem, .Choices = "SIMPLE_ACCESS"}},
    {"BloccoGiacenza", krxdBoolean, 0, {.Info = "Inibisce la modifica manuale della giacenza", .Edit = krulUserAdmin}},
};

const IndexDesign kIndexes[] = {{"Nome", true}};

// A new operator has no password, the user level and the stock lock on.
void presetNewOperator(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("Password"), QString());
    ds.setColValue(QStringLiteral("LivelloAccesso"), int32_t(krulUserDefault));
    ds.setColValue(QStringLiteral("BloccoGiacenza"), true);
}

// Administrators, and the system and access-denied levels above them, stay.
void keepAdministrators(clsDataSource &ds)
{
    if (ds.ColValueNum(QStringLiteral("LivelloAccesso")).toLong() >= krulUserAdmin)
        ds.RaiseException(QStringLiteral("Non è possibile eliminare l'utente Amministratore."));
}

} // namespace

void Operatori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Operatori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void Operatori::OnNewRow(clsDataSource &ds) { presetNewOperator(ds); }

void Operatori::OnDeleteRow(clsDataSource &ds) { keepAdministrators(ds); }

void Operatori::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    if (!created) return;
    addRow(ds, {{"Nome", "Amministratore"}, {"LivelloAccesso", int32_t(krulUserAdmin)}});
    addRow(ds, {{"Nome", "Operatore"}});
}

} // namespace quorvik
