/*
 * Declares the rows of prices and quantities per supplier and keeps their average purchase price
 * in step as fields change. A new row starts with zeroed figures; the first purchase price then
 * serves as the average, and the quotient of the totals replaces it once both are positive.
 * Writing a changed row also passes it to the price history and renews its modification date.
 * After a structure upgrade, the total quantity is filled from the column that held it under the
 * earlier version.
 */
#include "quorvik/tables/articles/DettagliPrezziFornitori.h"

#include "quorvik/documents/arith/modGlobal_money.h"
#include "quorvik/documents/flows/modGlobal_taxes.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "com/Runtime.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.4, .Description = "Prezzi / Quantità Fornitori"};

// Shorthand for columns whose Edit right is krulUserSystem. They are required unless the caller
// says otherwise; the price history columns pass false and their group.
constexpr ColumnProps bySystem(const char *info, bool required = true, const char *group = nullptr)
{
    return {.Required = required, .Info = info, .Group = group, .Edit = krulUserSystem};
}
constexpr const char kStoria[] = "Storia Prezzi";

// The required columns built with bySystem are the ones presetNewSupplierRow fills (the average,
// the total quantity, the two total amounts and DataModifica), so they hold a value from the
// start. A further required column of this kind needs a starting value there too.
const ColumnDesign kColumns[] = {
    {"CodiceArticolo", krxdText, 32, {.Definition = "Articoli.Codice"}},
    {"PrezzoAcquisto", krxdCurrency, 0, {.Info = "Prezzo unitario (ultimo) di acquisto dell'articolo (IVA esclusa)"}},
    {"PrezzoAcquistoMedio", krxdCurrency, 0, bySystem("Prezzo medio calcolato sui totali del fornitore per l'articolo")},
    {"PrezzoVendita", krxdCurrency, 0,
     {.Required = false, .Info = "Prezzo unitario di vendita dell'articolo consigliato o di listino (IVA esclusa)"}},
    {"DataModificaPrezzi", krxdDateTime, 0, bySystem("Data di modifica dei prezzi", false)},
    {"QuantitàTotaleCarichi", krxdDouble, 0,
     bySystem("Quantità totale dei carichi (considera sia i D.D.T che le Forniture)")},
    {"Quantità", krxdDouble, 0,
     {.Required = false,
      .Info = "Eventuale quantità disponibile presso il/i fornitore/i aggiornata manualmente o mediante procedure "
              "esterne/on-line"}},
    {"QuantitàSede", krxdDouble, 0,
     {.Required = false,
      .Info = "Eventuale quantità disponibile presso la sede del/i fornitore/i aggiornata manualmente o mediante "
              "procedure esterne/on-line"}},
    {"QuantitàArrivi", krxdDouble, 0,
     {.Required = false,
      .Info = "Eventuale quantità in arrivo presso il/i fornitore/i aggiornata manualmente o mediante procedure "
              "esterne/on-line"}},
    {"ImportoTotale", krxdCurrency, 0, bySystem("Importo totale delle forniture (non considera i D.D.T.)")},
    {"ImportoTotaleOneri", krxdCurrency, 0,
     bySystem("Costo totale relativo alle spese di trasporto, bancarie, etc. (IVA esclusa)")},
    {"PrezzoAcquistoPrecedente", krxdCurrency, 0,
     bySystem("Prezzo unitario precedente di acquisto dell'articolo (IVA esclusa)", false, kStoria)},
    {"PrezzoVenditaPrecedente", krxdCurrency, 0,
     bySystem("Prezzo unitario precedente di vendita dell'articolo (IVA esclusa)", false, kStoria)},
    {"DataPrezziPrecedenti", krxdDateTime, 0, bySystem("Data di modifica relativa i prezzi precedenti", false, kStoria)},
    {"PrezzoAcquistoMinore", krxdCurrency, 0,
     bySystem("Prezzo unitario minore di acquisto dell'articolo (IVA esclusa)", false, kStoria)},
    {"PrezzoVenditaMinore", krxdCurrency, 0,
     bySystem("Prezzo unitario minore di vendita dell'articolo (IVA esclusa)", false, kStoria)},
    {"DataPrezziMinori", krxdDateTime, 0, bySystem("Data di modifica relativa i prezzi minori", false, kStoria)},
    {"PrezzoAcquistoMaggiore", krxdCurrency, 0,
     bySystem("Prezzo unitario maggiore di acquisto dell'articolo (IVA esclusa)", false, kStoria)},
    {"PrezzoVenditaMaggiore", krxdCurrency, 0,
     bySystem("Prezzo unitario maggiore di vendita dell'articolo (IVA esclusa)", false, kStoria)},
    {"DataPrezziMaggiori", krxdDateTime, 0, bySystem(nullptr, false, kStoria)},
    {"DataModifica", krxdDateTime, 0, bySystem("Data ultima modifica dei prezzi")},
};

const ReferenceDesign kReferences[] = {
    {"Fornitore", "Fornitori",
     {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale", .Edit = krulUserSystem, .AddDelete = krulUserDefault}},
};

const IndexDesign kIndexes[] = {{"Fornitore", false}};

// This statement and the next fill the same column from differently named sources, so the one to
// run depends on the version the table comes from.
const UpgradeSql kBefore1_1[] = {{"UPDATE DettagliPrezziFornitori SET QuantitàTotaleCarichi=QuantitàCaricoTotale"}};
const UpgradeSql kFrom1_1[] = {{"UPDATE DettagliPrezziFornitori SET QuantitàTotaleCarichi=QuantitàTotaleForniture"}};

const QString kPrezzoAcquisto = QStringLiteral("PrezzoAcquisto");
const QString kPrezzoAcquistoMedio = QStringLiteral("PrezzoAcquistoMedio");
const QString kImportoTotale = QStringLiteral("ImportoTotale");
// The constant's name drops the accent, the text keeps it: it has to match the name declared in
// kColumns, or the comparison in OnUpdateField would never hold.
const QString kQuantitaTotale = QStringLiteral("QuantitàTotaleCarichi");

void presetNewSupplierRow(clsDataSource &ds)
{
    // These names are narrow literals, hence fromUtf8: read as Latin-1, the à of
    // QuantitàTotaleCarichi would become two characters and the column would not be found.
    for (const char *zero : {"PrezzoAcquisto", "PrezzoAcquistoMedio", "QuantitàTotaleCarichi", "ImportoTotale",
                             "ImportoTotaleOneri"})
        ds.setColValue(QString::fromUtf8(zero), 0);
    ds.setColValue(QStringLiteral("DataModifica"), vb::Date());
}

// The first purchase price is the average until totals exist.
void averageFromFirstPrice(clsDataSource &ds)
{
    // Only an average still at 0 takes the price. A first price of 12.50 makes the average 12.50,
    // and a later price of 13.00 leaves it there; after that it is averageFromTotals that moves
    // it. The null test keeps an emptied price from being copied over the 0.
    if (!ds.ColValueIsNull(kPrezzoAcquisto) && ds.ColValueNum(kPrezzoAcquistoMedio).toDouble() == 0)
        ds.setColValue(kPrezzoAcquistoMedio, ds.ColValue(kPrezzoAcquisto));
}

// Once both totals are above 0 the average is their quotient, rounded with
// step 0.001.
void averageFromTotals(clsDataSource &ds)
{
    const double quantity = ds.ColValueNum(kQuantitaTotale).toDouble();
    const double total = ds.ColValueNum(kImportoTotale).toDouble();
    // A quantity of 0 cannot be divided by, and a total of 0 would wipe out the average taken from
    // the first price. In both cases the average stays as it is, for instance when goods have been
    // loaded but no amount is recorded yet.
    if (quantity <= 0 || total <= 0) return;
    // The quotient becomes a Currency before it is rounded: 100.00 for 7 pieces gives 14.2857,
    // stored as 14.286.
    const com::Currency average = modGlobal::asCurrency(total / quantity);
    ds.setColValue(kPrezzoAcquistoMedio, modGlobal::CurrencyRounding::of(ds).toStep0001(average));
}

void bookkeepWrite(clsDataSource &ds)
{
    // A write that changes nothing, or a pass that only validates the row, stops here. Otherwise
    // checking a row would already add to its price history and move its modification date.
    if (!ds.RowChanging(false, false) || ds.RowValidating()) return;
    modGlobal::TrackPriceHistory(ds);
    ds.setColValue(QStringLiteral("DataModifica"), vb::Date());
}

} // namespace

void DettagliPrezziFornitori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliPrezziFornitori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
}

void DettagliPrezziFornitori::OnNewRow(clsDataSource &ds) { presetNewSupplierRow(ds); }

void DettagliPrezziFornitori::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kPrezzoAcquisto) averageFromFirstPrice(ds);
    // Either total triggers the same calculation from both, so the order in which they arrive does
    // not matter: with the amount set first and the quantity still 0, the average waits for the
    // quantity. ImportoTotaleOneri takes no part in it.
    if (column == kImportoTotale || column == kQuantitaTotale) averageFromTotals(ds);
}

void DettagliPrezziFornitori::OnUpdateRow(clsDataSource &ds) { bookkeepWrite(ds); }

void DettagliPrezziFornitori::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A table just created has no earlier columns to copy from, and the statements would name
    // columns it does not have.
    if (created) return;
    // The source column differs by version: 1.0 runs kBefore1_1, 1.1 runs kFrom1_1. A table at 1.2
    // or later runs neither, so totals already kept under the present name are not overwritten.
    if (oldVersion < 1.1) runUpgrade(*ds.Connection(), kBefore1_1);
    else if (oldVersion == 1.1) runUpgrade(*ds.Connection(), kFrom1_1);
}

} // namespace quorvik
