#include "quorvik/tables/articles/DettagliListinoArticoli.h"

#include "quorvik/documents/arith/modGlobal_prices.h"
#include "quorvik/documents/arith/modGlobal_rowAmounts.h"
#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/tables/articles/Listini.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.7};

const ColumnDesign kColumns[] = {
    {"PrezzoRiferimento", krxdCurrency, 0,
     {.Info = "Prezzo di riferimento per il calcolo del prezzo di vendita", .Edit = krulUserSystem}},
    {"TipoCalcolo", krxdInteger, 0,
     {.Info = "Metodo di calcolo del Prezzo di Vendita, se l'Articolo non prevede il Prezzo di Acquisto (o medio) "
              "applica questo ricarico al Prezzo di Vendita base.",
      .Choices = "0|RICARICO PREDEFINITO LISTINO|1|RICARICO LISTINO IN SETTORE|2|RICARICO FISSO|3|IMPORTO FISSO"}},
    {"PercentualeRicarico", krxdDouble, 0, {.Info = "Percentuale di ricarico"}},
    {"PrezzoVendita", krxdCurrency, 0, {.Info = "Prezzo di vendita dell'articolo per questo listino (IVA esclusa)"}},
    {"PrezzoFinale", krxdCurrency, 0,
     {.Info = "Prezzo di vendita finale unitario dell'articolo (IVA compresa)", .Edit = krulUserSystem}},
};

const ReferenceDesign kReferences[] = {
    {"Listino", "Listini",
     {.DescriptionColumns = "Descrizione,PercentualeRicaricoPredefinito", .Edit = krulUserSystem,
      .AddDelete = krulUserAdmin}},
    {"IVA", "CodiciIva", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione,Percentuale", .Edit = krulUserSystem}},
};

const IndexDesign kIndexes[] = {{"Listino", false}};

// Before 1.7 the customised rows hung on the articles through another link;
// they are dropped with it.
const UpgradeSql kDropOldRows[] = {
    {"DELETE FROM vy_xr_ArticoliListini"},
    {"DELETE FROM DettagliListinoArticoli"},
};

const QString kTipoCalcolo = QStringLiteral("TipoCalcolo");
const QString kPercentualeRicarico = QStringLiteral("PercentualeRicarico");
const QString kPrezzoRiferimento = QStringLiteral("PrezzoRiferimento");
const QString kPrezzoVendita = QStringLiteral("PrezzoVendita");

int16_t methodOf(const clsDataSource &ds) { return ds.ColValueNum(kTipoCalcolo).toInteger(); }

// A new method sets the markup it stands for and sends the operator to
// what is left to type: the markup of a fixed markup, the price of a fixed
// amount (whose markup is 0).
void applyMethod(clsDataSource &ds)
{
    modGlobal::SetRicaricoListinoPersonalizzato(ds);
    const int16_t method = methodOf(ds);
    if (method == plmImportoFisso) {
        ds.setColValue(kPercentualeRicarico, 0.0);
        ds.setRemarkableFieldName(kPrezzoVendita);
    } else if (method == plmRicaricoFisso) {
        ds.setRemarkableFieldName(kPercentualeRicarico);
    }
}

// The price follows the reference price and the markup, except for a fixed
// amount with no markup typed.
void priceFromMarkup(clsDataSource &ds)
{
    const double markup = ds.ColValueNum(kPercentualeRicarico).toDouble();
    if (methodOf(ds) == plmImportoFisso && markup == 0) return;
    const double reference = ds.ColValueNum(kPrezzoRiferimento).toDouble();
    ds.setColValue(kPrezzoVendita, modGlobal::ApplyPercentage(reference, markup, modGlobal::CurrencyRounding::of(ds)));
}

// PrezzoFinale: the price with the VAT of the row's code, to the currency.
void updateFinalPrice(clsDataSource &ds)
{
    const com::Currency price = ds.ColValueNum(kPrezzoVendita).toCurrency();
    const double rate = ds.ReferenceEmpty(QStringLiteral("IVA")) ? 0 : ds.ColValueNum(QStringLiteral("IVA.Percentuale")).toDouble();
    ds.setColValue(QStringLiteral("PrezzoFinale"), modGlobal::grossFromNet(price, rate, modGlobal::CurrencyRounding::of(ds)));
}

} // namespace

void DettagliListinoArticoli::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliListinoArticoli::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
    inx.setPresentationSequence(
        QStringLiteral("Listino,IVA,PrezzoRiferimento,TipoCalcolo,PercentualeRicarico,PrezzoVendita,PrezzoFinale"));
}

void DettagliListinoArticoli::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kTipoCalcolo) applyMethod(ds);
    else if (column == kPrezzoRiferimento || column == kPercentualeRicarico) priceFromMarkup(ds);
    else if (column == kPrezzoVendita) updateFinalPrice(ds);
}

void DettagliListinoArticoli::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference,
                                                bool &, bool &)
{
    if (reference == QStringLiteral("Listino")) modGlobal::SetRicaricoListinoPersonalizzato(ds);
}

void DettagliListinoArticoli::OnSelectReference(clsDataSource &, std::shared_ptr<clsDataSource> &referenced,
                                                QString &reference)
{
    if (reference == QStringLiteral("Listino") && referenced) leaveOutBasePriceList(*referenced);
}

void DettagliListinoArticoli::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (!created && oldVersion < 1.7) runUpgradeIgnoringErrors(*ds.Connection(), kDropOldRows);
}

} // namespace quorvik
