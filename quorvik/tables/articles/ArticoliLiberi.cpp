/*
 * Declares a table as constant column, reference and index designs, and supplies the rules the
 * framework calls while a row is created, edited, validated and written. The declaration reads the
 * order option on each call, and the presets of a new row read the same option, so the two must
 * agree on which columns exist. Field changes go to the stock rules shared with the warehouse
 * articles, and row updates go either to a stock question or to the price history. After a
 * structure update, totals stored under former column names are copied into the present ones.
 */
#include "quorvik/tables/articles/ArticoliLiberi.h"

#include "quorvik/documents/flows/modGlobal_taxes.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/articles/StockRules.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 2.7, .Description = "Articoli Liberi / Servizi"};

// Builds the properties of a column whose Edit rule is krulUserSystem. Columns are required unless
// the caller passes false, as those of the price history do: presetNewFreeArticle gives them no
// value, so a new row starts without them.
constexpr ColumnProps bySystem(const char *info, const char *group = nullptr, bool required = true)
{
    return {.Required = required, .Info = info, .Group = group, .Edit = krulUserSystem};
}
// Group names are shared constants, so that the columns of one group can't drift apart through a
// spelling difference.
constexpr const char kTotali[] = "Totali";
constexpr const char kStoria[] = "Storia Prezzi";

// Choices alternates stored value and label: in Tipologia 0 is ARTICOLO OCCASIONALE and 1 is
// SERVIZIO / PRESTAZIONE. A new type needs both parts, and the numbers already stored in rows must
// keep their meaning.
const ColumnDesign kColumnsToStock[] = {
    {"Descrizione", krxdText, 255, {.Info = "Descrizione dell'articolo", .Edit = krulUserSystem, .Add = krulUserDefault}},
    {"PrezzoAcquisto", krxdCurrency, 0, {.Info = "Ultimo prezzo netto (unitario) di acquisto (IVA esclusa)"}},
    {"PrezzoVendita", krxdCurrency, 0, {.Info = "Ultimo prezzo di vendita (unitario, IVA esclusa)"}},
    {"Tipologia", krxdInteger, 0,
     {.Info = "Tipologia dell'articolo per il calcolo della giacenza",
      .Choices = "0|ARTICOLO OCCASIONALE|1|SERVIZIO / PRESTAZIONE|2|ONERE / NON IMPONIBILE|3|SENZA MOVIMENTAZIONE"}},
    {"Quantità", krxdDouble, 0,
     {.Info = "Quantità attuale della giacenza (da ignorare per servizi/prestazioni)", .ItalianName = "Quantità Giacenza"}},
};

// Declared only while orders are managed.
const ColumnDesign kOrderColumns[] = {
    {"QuantitàFinale", krxdDouble, 0, bySystem("Quantità finale considerando la giacenza e gli ordini")},
    {"QuantitàInOrdineClienti", krxdDouble, 0, bySystem("Quantità in ordine dai Clienti")},
    {"QuantitàInOrdineFornitori", krxdDouble, 0, bySystem("Quantità in ordine ai Fornitori")},
};

// Kept apart from kColumnsToStock so that the optional order columns can be declared between the
// two.
const ColumnDesign kColumnsAfterOrders[] = {
    {"QuantitàTotaleScarichi", krxdDouble, 0,
     bySystem("Quantità totale scaricata (considera sia i D.D.T. che le Vendite)", kTotali)},
    {"ImportoTotaleVendite", krxdCurrency, 0,
     bySystem("Importo totale delle vendite per l'articolo (non considera i D.D.T.)", kTotali)},
    {"QuantitàTotaleCarichi", krxdDouble, 0,
     bySystem("Quantità totale caricata (considera sia i D.D.T. che le Forniture)", kTotali)},
    {"ImportoTotaleForniture", krxdCurrency, 0,
     bySystem("Importo totale delle forniture per l'articolo (non considera i D.D.T.)", kTotali)},
    {"PrezzoAcquistoPrecedente", krxdCurrency, 0,
     bySystem("Prezzo unitario precedente di acquisto dell'articolo (IVA esclusa)", kStoria, false)},
    {"PrezzoVenditaPrecedente", krxdCurrency, 0,
     bySystem("Prezzo unitario precedente di vendita dell'articolo (IVA esclusa)", kStoria, false)},
    {"DataPrezziPrecedenti", krxdDateTime, 0, bySystem("Data di modifica relativa i prezzi precedenti", kStoria, false)},
    {"PrezzoAcquistoMinore", krxdCurrency, 0,
     bySystem("Prezzo unitario minore di acquisto dell'articolo (IVA esclusa)", kStoria, false)},
    {"PrezzoVenditaMinore", krxdCurrency, 0,
     bySystem("Prezzo unitario minore di vendita dell'articolo (IVA esclusa)", kStoria, false)},
    {"DataPrezziMinori", krxdDateTime, 0, bySystem("Data di modifica relativa i prezzi minori", kStoria, false)},
    {"PrezzoAcquistoMaggiore", krxdCurrency, 0,
     bySystem("Prezzo unitario maggiore di acquisto dell'articolo (IVA esclusa)", kStoria, false)},
    {"PrezzoVenditaMaggiore", krxdCurrency, 0,
     bySystem("Prezzo unitario maggiore di vendita dell'articolo (IVA esclusa)", kStoria, false)},
    {"DataPrezziMaggiori", krxdDateTime, 0, bySystem(nullptr, kStoria, false)},
    {"DataModificaPrezzi", krxdDateTime, 0, bySystem("Data di modifica dei prezzi", nullptr, false)},
    {"RiferimentoPredefinito", krxdText, 127,
     {.Required = false,
      .Info = "Eventuale riferimento aggiuntivo per collegamenti e/o abbinamenti, viene preimpostato negli ordini "
              "(utlizzabili per la personalizzazione dei report)"}},
};

// IVA and UnitaMisura are links to one row each and get their defaults in presetNewFreeArticle;
// Traduzioni is a multiple reference whose rows are told apart by Lingua.
const ReferenceDesign kReferences[] = {
    {"IVA", "CodiciIva", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione,Percentuale"}},
    {"UnitaMisura", "UnitaMisura", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione"}},
    {"Traduzioni", "TraduzioniArticoliLib",
     {.Multiple = true,
      .Owner = true,
      .CodeColumn = "Lingua",
      .DescriptionColumns = "Descrizione",
      .Info = "Eventuali traduzioni in lingua diversa da quella predefinita",
      .Group = "Traduzioni"}},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

// The totals kept their former names up to 2.0.
const UpgradeSql kTotalsBefore2[] = {
    {"UPDATE ArticoliLiberi SET QuantitàTotaleCarichi=QuantitàForniture, QuantitàTotaleScarichi=QuantitàVendite, "
     "QuantitàInOrdineClienti=QuantitàOrdiniClienti, QuantitàInOrdineFornitori=QuantitàOrdiniFornitori"},
};
// Copies the loads and unloads only; unlike the statement above, it leaves the order quantities as
// they are.
const UpgradeSql kTotalsOf2[] = {
    {"UPDATE ArticoliLiberi SET QuantitàTotaleCarichi=QuantitàTotaleForniture, "
     "QuantitàTotaleScarichi=QuantitàTotaleVendite"},
};

// Starts quantities, last prices and totals at 0 rather than empty. The previous, lowest and
// highest prices get no zero here, since a 0 would read as a real price.
void presetNewFreeArticle(clsDataSource &ds)
{
    const ConfigurationValues &options = program().options;
    for (const char *zero : {"PrezzoAcquisto", "PrezzoVendita", "Quantità", "QuantitàTotaleScarichi",
                             "QuantitàTotaleCarichi", "ImportoTotaleVendite", "ImportoTotaleForniture"})
        ds.setColValue(QString::fromUtf8(zero), 0);
    // Must test the same option as DefineStructure: without orders these three columns are not
    // declared, and there would be nothing to write to.
    if (options.Use_Ordini)
        for (const char *zero : {"QuantitàInOrdineClienti", "QuantitàInOrdineFornitori", "QuantitàFinale"})
            ds.setColValue(QString::fromUtf8(zero), 0);
    // Unit and VAT code come from the configured defaults as they stand when the row is created;
    // rows created earlier keep theirs.
    ds.SetReference(QStringLiteral("UnitaMisura"), options.Default_UnitaMisura);
    ds.SetReference(QStringLiteral("IVA"), options.Default_CodiceIVA);
    // 0 is the first of the Tipologia choices, ARTICOLO OCCASIONALE.
    ds.setColValue(QStringLiteral("Tipologia"), 0);
}

} // namespace

void ArticoliLiberi::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void ArticoliLiberi::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumnsToStock);
    // Switching the option changes the structure of the table itself, not just what is shown.
    if (program().options.Use_Ordini) declare(col, kOrderColumns);
    declare(col, kColumnsAfterOrders);
    declare(ref, kReferences);
    declare(inx, kIndexes);
}

void ArticoliLiberi::OnNewRow(clsDataSource &ds) { presetNewFreeArticle(ds); }

// Only a change to a column that movesFinalQuantity recognises leads to a recalculation; an edit
// of the description, for instance, does nothing here.
void ArticoliLiberi::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (articles::movesFinalQuantity(column)) articles::updateFinalQuantity(ds);
}

// Called both to validate a row and to write it, and RowValidating tells which. The history is
// recorded in the write alone, so validating a row doesn't touch it; the stock question belongs to
// the validation and isn't asked again at the write.
void ArticoliLiberi::OnUpdateRow(clsDataSource &ds)
{
    if (!ds.RowValidating()) modGlobal::TrackPriceHistory(ds);
    else articles::confirmStockOfService(ds);
}

void ArticoliLiberi::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A table just created has no former columns to copy from.
    if (created) return;
    // The two tests exclude each other, so an archive takes at most one copy: 1.5 takes the first,
    // 2.0 the second, 2.5 neither. Running both would let the second overwrite the totals brought
    // over by the first. Errors are ignored, so a failing statement doesn't stop the update.
    if (oldVersion < 2.0) runUpgradeIgnoringErrors(*ds.Connection(), kTotalsBefore2);
    if (oldVersion == 2.0) runUpgradeIgnoringErrors(*ds.Connection(), kTotalsOf2);
}

} // namespace quorvik
