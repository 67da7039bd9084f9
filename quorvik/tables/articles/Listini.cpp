/*
 * Keeps the price lists and guards the base list, which is seeded when the table is created. The
 * base list is known by its description, so that text may not change, its row may not be deleted,
 * and leaveOutBasePriceList can filter it out of another table's choices. Deleting another list
 * asks for confirmation, then takes the sectors' and articles' rows of that list off their owners
 * and removes them. Upgrades carry the default markup over from its earlier column names.
 */
#include "quorvik/tables/articles/Listini.h"

#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"

#include <vector>

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.6};

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 64, {.Info = "Descrizione del Listino"}},
    {"PercentualeRicaricoPredefinito", krxdDouble, 0,
     {.Info = "Percentuale di ricarico predefinito da applicare al Prezzo di Acquisto, se l'Articolo non prevede il "
              "Prezzo di Acquisto (o medio) applica questo ricarico al Prezzo di Vendita base."}},
    {"Note", krxdText, 255},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

const UpgradeSql kFrom1_2[] = {{"UPDATE Listini SET PercentualeRicaricoPredefinito=PercentualeRicaricoAggiuntivo"}};
const UpgradeSql kBefore1_6[] = {{"UPDATE Listini SET PercentualeRicaricoPredefinito=PercentualeVariazioneRicarico"}};

const QString kDescrizione = QStringLiteral("Descrizione");

// No flag marks the base list; its description alone identifies it. kBasePriceList and the text
// written by seedBaseList must therefore stay equal, or the base list could be renamed and deleted
// like the others.
bool isBaseList(const clsDataSource &ds) { return textIs(ds, kDescrizione, kBasePriceList); }

void presetNewList(clsDataSource &ds)
{
    ds.setColValue(kDescrizione, QString());
    ds.setColValue(QStringLiteral("Note"), QString());
    ds.setColValue(QStringLiteral("PercentualeRicaricoPredefinito"), 0.0);
}

void keepBaseListName(clsDataSource &ds)
{
    // This relies on being called before the new text is stored: the test must see the old
    // description, as a renamed base list would no longer be recognised. Seeding gets through
    // because the new row does not bear the base name yet.
    if (isBaseList(ds)) ds.RaiseException(QStringLiteral("Non puoi modificare il listino di base."));
}

// The rows of the list that sectors or articles own (`owners` and their
// reference `ownerReference`): each is taken off its owner, then deleted
// when the owner's letting go left it.
void removeOwnedListRows(clsDataSource &list, const QString &rowsTable, const QString &owners,
                         const QString &ownerReference)
{
    const auto listRows = list.GetContainer(com::Variant(rowsTable), vybDefault, oqoSimple);
    std::vector<com::Variant> oids;
    // The OIDs are collected first, because the loop below deletes the very rows this one walks
    // through.
    for (bool more = listRows->RowFirst(); more; more = listRows->RowNext()) oids.push_back(listRows->RowOID());
    for (const com::Variant &oid : oids) {
        // Each row is read again by its OID, and one that has gone in the meantime is skipped.
        const auto row = list.GetDataSource(listRows->ObjectName(), oqoSimple, false, listRows->RowOIDQueryString(true, oid));
        if (!row->RowFirst()) continue;
        const auto owner = row->GetContainer(com::Variant(owners + QLatin1Char('.') + ownerReference));
        if (owner->RowFirst()) owner->SetReference(ownerReference, oid, true);
        // Letting go of a row can already have deleted it. The refresh shows whether it is still
        // there, so DeleteRow is called only for a row that remains, such as one for which no
        // owner was found.
        row->Refresh(false, true);
        if (row->RowFirst() && !row->RowInvalid()) row->DeleteRow(com::Variant::missing(), true, nullptr, false);
    }
}

void deleteListWithItsRows(clsDataSource &ds)
{
    // The base list is refused before the question is put, and both steps stand before the first
    // removal, so that no sector or article row is touched for a deletion that does not go ahead.
    if (isBaseList(ds)) refuseDeletion(ds);
    ds.RaiseConfirmation(oqmtDataDelete,
                         QStringLiteral("Sei sicuro di eliminare definitivamente il listino e tutte le relative "
                                        "personalizzazioni ?"),
                         true);
    removeOwnedListRows(ds, QStringLiteral("DettagliListinoSettori.Listino"), QStringLiteral("Settori"),
                        QStringLiteral("ListiniPredefiniti"));
    removeOwnedListRows(ds, QStringLiteral("DettagliListinoArticoli.Listino"), QStringLiteral("Articoli"),
                        QStringLiteral("ListiniPersonalizzati"));
}

void seedBaseList(clsDataSource &ds)
{
    addRow(ds, {{"Descrizione", "< BASE >"},
                {"PercentualeRicaricoPredefinito", 0},
                {"Note", "LISTINO PREDEFINITO, LA PERCENTUALE DI RICARICO VIENE IMPOSTATA AUTOMATICAMENTE NEI "
                         "NUOVI ARTICOLI"}});
}

} // namespace

void leaveOutBasePriceList(clsDataSource &lists)
{
    const QString notBase = lists.ColQueryString(kDescrizione, true, kBasePriceList, omcMatchNotEqual);
    const QString where = lists.SelWhere();
    // The parentheses keep an earlier condition whole: "A OR B" becomes "(A OR B) AND not base".
    // Without them AND would bind to B alone, and the base list would come back wherever A holds.
    lists.setSelWhere(where.isEmpty() ? notBase : QLatin1Char('(') + where + QStringLiteral(") AND ") + notBase);
}

void Listini::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Listini::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void Listini::OnNewRow(clsDataSource &ds) { presetNewList(ds); }

void Listini::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kDescrizione) keepBaseListName(ds);
}

void Listini::OnDeleteRow(clsDataSource &ds) { deleteListWithItsRows(ds); }

void Listini::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // The order of the branches matters: 1.2 is also below 1.6, so its exact test has to come
    // first. A table from 1.4 runs kBefore1_6, one already at 1.6 runs nothing, and a new one only
    // receives the base list.
    if (created) seedBaseList(ds);
    // The markup had another name in 1.2, and yet another before.
    else if (oldVersion == 1.2) runUpgrade(*ds.Connection(), kFrom1_2);
    else if (oldVersion < 1.6) runUpgrade(*ds.Connection(), kBefore1_6);
}

} // namespace quorvik
