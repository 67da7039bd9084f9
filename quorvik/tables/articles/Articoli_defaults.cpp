// What a new article starts with, the question before its code changes,
// its automatic code, the questions of a save and the bookkeeping of the
// write, and the migrations of older archives.

#include "quorvik/tables/articles/Articoli.h"

#include "quorvik/documents/arith/modGlobal_prices.h"
#include "quorvik/documents/flows/modGlobal_codes.h"
#include "quorvik/documents/flows/modGlobal_taxes.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/articles/StockRules.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "com/Runtime.h"

namespace quorvik {

namespace {

using namespace tables;

const QString kCodice = QStringLiteral("Codice");
const QString kPrezzoVendita = QStringLiteral("PrezzoVendita");
const QString kPercentualeRicarico = QStringLiteral("PercentualeRicarico");
const char *const kTotals[] = {"QuantitàTotaleScarichi", "QuantitàTotaleCarichi", "ImportoTotaleVendite",
                               "ImportoTotaleForniture", "ImportoTotaleOneri"};

bool checkingStructure(const clsDataSource &ds) { return ds.Database()->State() == krxsCheckUpdating; }

void setAll(clsDataSource &ds, std::initializer_list<const char *> columns, const com::Variant &value)
{
    for (const char *column : columns) ds.setColValue(QString::fromUtf8(column), value);
}

// The markup new articles start with is the base list's.
void startFromBaseMarkup(clsDataSource &ds)
{
    const auto base = modGlobal::GetListinoBase(ds);
    if (base->RowFirst() && !base->RowInvalid())
        ds.setColValue(kPercentualeRicarico, base->ColValueNum(QStringLiteral("PercentualeRicaricoPredefinito")));
}

void presetNewArticle(clsDataSource &ds)
{
    const ConfigurationValues &options = program().options;
    const bool checking = checkingStructure(ds);
    const com::Variant zero(0);
    ds.setColValue(QStringLiteral("DescrizioneBreve"), QString());
    setAll(ds, {"Quantità", "QuantitàTotaleScarichi", "QuantitàTotaleCarichi", "ImportoTotaleVendite",
                "ImportoTotaleForniture", "ImportoTotaleOneri"},
           zero);
    ds.setColValue(QStringLiteral("VariazionePrezzoVendita"), options.VariaPrezzoVendita);
    if (options.Use_Ordini) setAll(ds, {"QuantitàInOrdineClienti", "QuantitàInOrdineFornitori", "QuantitàFinale"}, zero);
    ds.setColValue(QStringLiteral("ScortaMinima"), 1);
    setAll(ds, {"CodiceAggiuntivo", "CodiceRapido"}, QString());
    setAll(ds, {"CostoOneriUnitario", "ImportoTasseUnitario", "PrezzoAcquisto", "PrezzoAcquistoMedio"}, zero);
    const com::Variant now = vb::Now();
    setAll(ds, {"DataInserimento", "DataModifica"}, now);
    if (!checking) startFromBaseMarkup(ds);
    setAll(ds, {"Dettagli", "Note", "File", "FileAnteprima"}, QString());
    ds.setColValue(QStringLiteral("AbilitaAnteprima"), true);
    ds.setColValue(QStringLiteral("Tipologia"), 0);
    ds.SetReference(QStringLiteral("Deposito"), QString());
    if (!checking) ds.SetReference(QStringLiteral("UnitaMisura"), options.Default_UnitaMisura);
    ds.setColValue(QStringLiteral("IgnoraListiniPredefiniti"), false);
    ds.setColValue(QStringLiteral("PrezzoIvaCompresa"), false);
    ds.setColValue(QStringLiteral("Stato"), 0);
    if (!checking && !ds.RowCopying())
        ds.setColValue(QStringLiteral("CodiceRapido"), modGlobal::GetNextCodiceRapido(ds));
}

void confirmCodeChange(clsDataSource &ds)
{
    if (ds.RowAdding() || ds.RowCanceling()) return;
    ds.RaiseConfirmation(oqmtGeneric,
                         QStringLiteral("La variazione del Codice interno potrebbe causare problemi "
                                        "nell'identificazione di eventuali movimentazioni già effettuate per questo "
                                        "Articolo, continuare ?"),
                         true);
}

void giveAutomaticCode(clsDataSource &ds)
{
    const int16_t length = program().options.ProgrLen_Articoli;
    if (length > 0 && ds.ColValueStr(kCodice).isEmpty()) modGlobal::AssignNextCode(ds, kCodice, length);
}

// The write: totals never stay empty, prices keep their history, the row
// its modification date.
void bookkeepWrite(clsDataSource &ds)
{
    for (const char *total : kTotals) {
        const QString column = QString::fromUtf8(total);
        if (ds.ColValueIsNull(column)) ds.setColValue(column, 0);
    }
    modGlobal::TrackPriceHistory(ds);
    ds.setColValue(QStringLiteral("DataModifica"), vb::Now());
}

// A fixed selling price that leaves the list price behind: the list may
// follow it. The answer never stops the save.
void offerListPriceOfFixedPrice(clsDataSource &ds)
{
    if (!ds.ColValueChanging(kPrezzoVendita) || ds.ColValueNum(QStringLiteral("VariazionePrezzoVendita")).toInteger() != spmPrezzoVenditaFisso)
        return;
    const QString list = QStringLiteral("PrezzoVenditaListino");
    if (ds.ColValueNum(list).toDouble() == ds.ColValueNum(kPrezzoVendita).toDouble()) return;
    if (ds.RaiseConfirmation(oqmtDataUpdate,
                             QStringLiteral("< PREZZO LISTINO DIFFERENTE >\r\rAggiornare il prezzo di listino con il "
                                            "prezzo di vendita ?\r\r([No] per mantenere il listino differente"),
                             true, true))
        ds.setColValue(list, ds.ColValueNum(kPrezzoVendita));
}

void confirmLowMarkup(clsDataSource &ds)
{
    if (ds.LockFunctionStarted(QStringLiteral("Importing")) || ds.ColValueNum(kPercentualeRicarico).toDouble() > 1)
        return;
    ds.setRemarkableFieldName(kPercentualeRicarico);
    const auto formatted = [&](const QString &column) { return ds.FormattedColValue(column); };
    ds.RaiseConfirmation(oqmtDataUpdate, QStringLiteral("La percentuale di ricarico [") + formatted(kPercentualeRicarico)
                                             + QStringLiteral("] dell'articolo [") + formatted(QStringLiteral("Descrizione"))
                                             + QStringLiteral("] non risulta coerente, continuare ?"),
                         true);
}

// No price of an article is below zero: a negative price typed or imported
// would be sold and valued as such without a word. The prices a person
// types come before those derived from them, so the field named is the one
// typed.
void refuseNegativePrices(clsDataSource &ds)
{
    for (const char *name : {"PrezzoVenditaListino", "PrezzoAcquisto", "PrezzoVendita", "PrezzoFinale"}) {
        const QString column = QString::fromLatin1(name);
        if (ds.ColValueNum(column).toDouble() >= 0) continue;
        ds.setRemarkableFieldName(column);
        ds.RaiseException(QStringLiteral("Valore non ammesso per il campo <")
                          + ds.ColField(com::Variant(column))->PresentationName(false)
                          + QStringLiteral(">: un prezzo non può essere negativo"));
    }
}

// ---- migrations of older archives; every step's failure is passed over

const UpgradeSql kFinalPricesBefore4_8[] = {
    {"UPDATE Articoli,CodiciIVA SET PrezzoFinale=PrezzoVendita*(1+(CodiciIVA.Percentuale/100)) WHERE "
     "Articoli.OID_IVA=CodiciIVA.OID",
     "UPDATE Articoli SET PrezzoFinale=PrezzoVendita*(1+((SELECT CodiciIva.Percentuale FROM CodiciIva WHERE "
     "CodiciIva.OID=Articoli.OID_IVA)/100)) WHERE OID_IVA IN (SELECT OID FROM CodiciIva)"},
};
const UpgradeSql kTotalsBefore5[] = {
    {"UPDATE Articoli SET QuantitàTotaleCarichi=QuantitàForniture, QuantitàTotaleScarichi=QuantitàVendite, "
     "QuantitàInOrdineClienti=QuantitàOrdiniClienti, QuantitàInOrdineFornitori=QuantitàOrdiniFornitori"},
};
const UpgradeSql kDefaultsBefore5_1[] = {
    {"UPDATE Articoli SET CostoOneriUnitario=0"},
    {"UPDATE Articoli SET VariazionePrezzoVendita=0 where VariazionePrezzoVendita is null"},
    {"UPDATE Articoli SET FileAnteprima='' where FileAnteprima is null"},
};
const UpgradeSql kOrdersBefore5_1[] = {
    {"UPDATE Articoli SET QuantitàInOrdineClienti=0,QuantitàInOrdineFornitori=0,QuantitàFinale=0 where "
     "QuantitàInOrdineClienti is null"},
};
const UpgradeSql kTotalsFrom5To5_3[] = {
    {"UPDATE Articoli SET QuantitàTotaleCarichi=QuantitàTotaleForniture, QuantitàTotaleScarichi=QuantitàTotaleVendite"},
};

// An archive before 7.4 did not say which of the two prices was typed: a
// selling price finer than the currency that its final price gives back was
// worked from that final price, and its documents were billed at it, as
// they go on being.
void markPricesTypedWithVat(clsDataSource &ds)
{
    const modGlobal::CurrencyRounding rounding = modGlobal::CurrencyRounding::of(ds);
    markRowsOfQuery(*ds.Connection(), QStringLiteral("Articoli"), QStringLiteral("PrezzoIvaCompresa"),
                    QStringLiteral("SELECT Articoli.OID, Articoli.PrezzoVendita, Articoli.PrezzoFinale, "
                                   "CodiciIva.Percentuale FROM Articoli INNER JOIN CodiciIva ON CodiciIva.OID = "
                                   "Articoli.OID_IVA WHERE Articoli.PrezzoFinale <> 0 AND Articoli.PrezzoVendita <> 0"),
                    [&](const UpgradeField &field) {
                        const com::Currency price = field(1).toCurrency();
                        const com::Currency net =
                            modGlobal::netFromGross(field(2).toCurrency(), field(3).toDouble(), rounding);
                        return net == price && rounding.toCurrency(price) != price;
                    });
}

void migrateArticles(clsDataSource &ds, double oldVersion)
{
    clsConnection &cn = *ds.Connection();
    if (oldVersion < 4.8) runUpgradeIgnoringErrors(cn, kFinalPricesBefore4_8);
    if (oldVersion < 5) runUpgradeIgnoringErrors(cn, kTotalsBefore5);
    if (oldVersion < 5.1) {
        runUpgradeIgnoringErrors(cn, kDefaultsBefore5_1);
        if (program().options.Use_Ordini) runUpgradeIgnoringErrors(cn, kOrdersBefore5_1);
    }
    if (oldVersion >= 5 && oldVersion < 5.3) runUpgradeIgnoringErrors(cn, kTotalsFrom5To5_3);
    if (oldVersion < 7.4) markPricesTypedWithVat(ds);
}

} // namespace

void Articoli::OnNewRow(clsDataSource &ds) { presetNewArticle(ds); }

void Articoli::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kCodice) confirmCodeChange(ds);
}

void Articoli::OnUpdateRow(clsDataSource &ds)
{
    giveAutomaticCode(ds);
    if (!ds.RowValidating()) {
        bookkeepWrite(ds);
        return;
    }
    refuseNegativePrices(ds);
    offerListPriceOfFixedPrice(ds);
    articles::confirmStockOfService(ds);
    confirmLowMarkup(ds);
}

void Articoli::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // The components view runs these rules under its own version, which is
    // no version of the articles: its check would run every migration again.
    if (ds.Table()->ObjectName().compare(QStringLiteral("Articoli"), Qt::CaseInsensitive) != 0) return;
    if (!created) migrateArticles(ds, oldVersion);
}

} // namespace quorvik
