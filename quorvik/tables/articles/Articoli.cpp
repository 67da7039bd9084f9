// The structure of the articles table: its columns, references, indexes
// and presentation, as the articles and the components view declare them.

#include "quorvik/tables/articles/Articoli.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/TableDesign.h"

#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

// 7.4: which of the two selling prices was typed.
const IdentityDesign kIdentity = {.Version = 7.4, .Description = "Articoli"};

constexpr ColumnProps inGroup(const char *group, const char *info) { return {.Info = info, .Group = group}; }
constexpr ColumnProps optionalInGroup(const char *group, const char *info)
{
    return {.Required = false, .Info = info, .Group = group};
}
// Computed by the program: no operator edits it.
constexpr ColumnProps systemInGroup(const char *group, const char *info, bool required = true)
{
    return {.Required = required, .Info = info, .Group = group, .Edit = krulUserSystem};
}
constexpr const char kPrezzi[] = "Prezzi";
constexpr const char kCodici[] = "Codici";
constexpr const char kQuantita[] = "Quantità";
constexpr const char kTotali[] = "Totali";
constexpr const char kDate[] = "Date";
constexpr const char kAltro[] = "Immagini / Altro";
constexpr const char kStoria[] = "Storia Prezzi";

const ColumnDesign kColumnsToStock[] = {
    {"Descrizione", krxdText, 127, {.Info = "Descrizione dell'articolo"}},
    {"DescrizioneBreve", krxdText, 24, {.Info = "Descrizione breve per reports o registratori di cassa"}},
    {"Codice", krxdText, 32, inGroup(kCodici, "Codice interno dell'articolo")},
    {"CodiceAggiuntivo", krxdText, 32, inGroup(kCodici, "Codice aggiuntivo dell'articolo (esterno o del fornitore)")},
    {"CodiceRapido", krxdText, 8, inGroup(kCodici, "Codice rapido o mnemonico dell'articolo")},
    {"Dettagli", krxdText, 255, {.Info = "Dettagli o composizione dell'articolo"}},
    {"DettagliEstesi", krxdLargeText, 0,
     optionalInGroup(kAltro, "Dettagli estesi o composizione dell'articolo in formato anche HTML")},
    {"PrezzoAcquisto", krxdCurrency, 0,
     inGroup(kPrezzi, "Prezzo unitario (ultimo) di acquisto dell'articolo (IVA esclusa)")},
    {"PrezzoAcquistoMedio", krxdCurrency, 0,
     inGroup(kPrezzi, "Calcolato sulle variazioni del prezzo di acquisto, incide sul prezzo di vendita")},
    {"PrezzoAcquistoLordo", krxdCurrency, 0,
     {.Info = "Prezzo unitario lordo (ultimo) di acquisto dell'articolo (compreso IVA, tasse, ecc.)",
      .Group = kPrezzi,
      .Definition = "(PrezzoAcquisto*(1+(IVA.Percentuale)/100))+CostoOneriUnitario+ImportoTasseUnitario"}},
    {"PrezzoAcquistoMedioLordo", krxdCurrency, 0,
     {.Info = "Prezzo medio lordo (compreso IVA, tasse, ecc.)",
      .Group = kPrezzi,
      .Definition = "(PrezzoAcquistoMedio*(1+(IVA.Percentuale)/100))+CostoOneriUnitario+ImportoTasseUnitario"}},
    {"PercentualeRicarico", krxdDouble, 0,
     inGroup(kPrezzi, "Ricarico applicato al prezzo di acquisto (medio) per il calcolo del prezzo di vendita")},
    {"CostoOneriUnitario", krxdCurrency, 0,
     inGroup(kPrezzi, "Costo unitario degli oneri calcolato sulla giacenza delle forniture, incide sul prezzo di "
                      "vendita (IVA esclusa)")},
    {"ImportoTasseUnitario", krxdCurrency, 0,
     systemInGroup(kPrezzi, "Importo unitario totale delle Tasse/Contributi, incide sul prezzo di vendita (IVA "
                            "esclusa, vedi anche Tasse Articolo e Tasse Predefinite nel Settore)")},
    {"PrezzoVendita", krxdCurrency, 0,
     inGroup(kPrezzi, "Prezzo predefinito di vendita unitario dell'articolo (IVA esclusa), vedere anche listini e sconti")},
    {"PrezzoFinale", krxdCurrency, 0,
     inGroup(kPrezzi, "Prezzo predefinito di vendita finale unitario dell'articolo (IVA compresa), vedere anche "
                      "listini e sconti")},
    {"PrezzoVenditaListino", krxdCurrency, 0,
     optionalInGroup(kPrezzi, "Prezzo di listino (o consigliato) per la vendita dell'articolo (IVA esclusa), "
                              "vedere anche Prezzi Fornitori")},
    {"PrezzoFinaleListino", krxdCurrency, 0,
     systemInGroup(kPrezzi, "Prezzo finale di listino (o consigliato) per la vendita dell'articolo (IVA inclusa), "
                            "vedere anche Prezzi Fornitori", false)},
    {"IgnoraListiniPredefiniti", krxdBoolean, 0,
     inGroup("Listini", "Indica se considerare i Listini Predefiniti (Listini/Settori, vedi Strumenti) in mancanza "
                        "di quelli Personalizzati")},
    {"VariazionePrezzoVendita", krxdInteger, 0,
     {.Info = "Definisce la variazione del prezzo di vendita in relazione all'acquisto e il ricarico",
      .Group = kPrezzi,
      .Choices = "0|ACQUISTO MEDIO + RICARICO|1|PREZZO VENDITA FISSO"}},
    {"Quantità", krxdDouble, 0,
     {.Info = "Quantità dell'articolo in carico nel magazzino (giacenza)",
      .Group = kQuantita,
      .Edit = krulUserAdmin,
      .ItalianName = "Quantità Giacenza"}},
    {"ScortaMinima", krxdInteger, 0,
     inGroup(kQuantita, "Valore minimo per la segnalazione del sotto scorta (per eventuale riordino)")},
};

// Declared only while orders are managed.
const ColumnDesign kOrderColumns[] = {
    {"QuantitàInOrdineClienti", krxdDouble, 0, systemInGroup(kQuantita, "Quantità dell'articolo in ordine dai Clienti")},
    {"QuantitàInOrdineFornitori", krxdDouble, 0,
     systemInGroup(kQuantita, "Quantità dell'articolo in ordine ai Fornitori")},
    {"QuantitàFinale", krxdDouble, 0,
     systemInGroup(kQuantita, "Quantità finale dell'articolo considerando la giacenza e gli ordini")},
};

const ColumnDesign kColumnsAfterOrders[] = {
    {"QuantitàFornitore", krxdDouble, 0,
     optionalInGroup(kQuantita, "Eventuale quantità disponibile presso il/i fornitore/i aggiornata manualmente o "
                                "mediante procedure esterne/on-line")},
    {"QuantitàSedeFornitore", krxdDouble, 0,
     optionalInGroup(kQuantita, "Eventuale quantità disponibile presso la sede del/i fornitore/i aggiornata "
                                "manualmente o mediante procedure esterne/on-line")},
    {"QuantitàArriviFornitore", krxdDouble, 0,
     optionalInGroup(kQuantita, "Eventuale quantità in arrivo presso il/i fornitore/i aggiornata manualmente o "
                                "mediante procedure esterne/on-line")},
    {"QuantitàAltriFornitori", krxdDouble, 0,
     optionalInGroup(kQuantita, "Eventuale quantità disponibili presso altri fornitori diversi da quello abituale "
                                "aggiornata manualmente o mediante procedure esterne/on-line")},
    {"QuantitàTotaleScarichi", krxdDouble, 0,
     systemInGroup(kTotali, "Quantità totale scaricata (considera sia i D.D.T. che le Vendite)")},
    {"ImportoTotaleVendite", krxdCurrency, 0,
     systemInGroup(kTotali, "Importo totale delle vendite per l'articolo (non considera i D.D.T.)")},
    {"QuantitàTotaleCarichi", krxdDouble, 0,
     systemInGroup(kTotali, "Quantità totale caricata (considera sia i D.D.T. che le Forniture)")},
    {"ImportoTotaleForniture", krxdCurrency, 0,
     systemInGroup(kTotali, "Importo totale delle forniture per l'articolo (non considera i D.D.T.)")},
    {"ImportoTotaleOneri", krxdCurrency, 0, systemInGroup(kTotali, "Importo totale delle forniture per l'articolo")},
    {"DataInserimento", krxdDateTime, 0, systemInGroup(kDate, "Data di inserimento dell'articolo nell'archivio")},
    {"DataModifica", krxdDateTime, 0, systemInGroup(kDate, "Data ultima modifica dell'articolo")},
    {"DataModificaPrezzi", krxdDateTime, 0, systemInGroup(kDate, "Data di modifica dei prezzi", false)},
    {"DataUltimaFornitura", krxdDateTime, 0, systemInGroup(kDate, "Data ultimo carico dell'articolo", false)},
    {"DataUltimaVendita", krxdDateTime, 0, systemInGroup(kDate, "Data ultimo scarico dell'articolo", false)},
    {"DataUltimaVerifica", krxdDateTime, 0,
     optionalInGroup(kDate, "Data ultima verifica dell'articolo aggiornato manualmente oppure attraverso procedure "
                            "esterne (vedi anche Stato)")},
    {"File", krxdImageFileEmbedded, 0, inGroup(kAltro, "Files o immagini associate all'articolo")},
    {"FileAnteprima", krxdImageFileEmbedded, 0, inGroup(kAltro, "Immagini di anteprima associate all'articolo")},
    {"CollegamentoImmagine", krxdTextURL, 0,
     optionalInGroup(kAltro, "Eventuale link esterno con l'immagine dell'articolo")},
    {"CollegamentoProdotto", krxdTextURL, 0,
     optionalInGroup(kAltro, "Eventuale link esterno con le informazioni dell'articolo")},
    {"RiferimentoPredefinito", krxdText, 127,
     optionalInGroup(kAltro, "Eventuale riferimento aggiuntivo per collegamenti e/o abbinamenti, viene preimpostato "
                             "negli ordini (utlizzabili per la personalizzazione dei report)")},
    {"Note", krxdText, 255, inGroup(kAltro, "Note aggiuntive")},
    {"Tipologia", krxdInteger, 0,
     {.Info = "Tipologia dell'articolo per il calcolo della giacenza", .Choices = "0|ARTICOLO|1|SERVIZIO / PRESTAZIONE"}},
    {"AbilitaAnteprima", krxdBoolean, 0,
     {.Info = "Indica se l'articolo deve apparire nell'anteprima delle funzioni rapide / touch screen"}},
    {"Stato", krxdInteger, 0,
     {.Required = false,
      .Info = "Stato dell'articolo aggiornato manualmente oppure attraverso procedure esterne (vedi anche Data Ultima "
              "Verifica)",
      .Choices = "0|VALIDO|1|IN PRODUZIONE|2|FUORI PRODUZIONE|3|SOSPESO|4|ELIMINATO"}},
    {"PrezzoAcquistoPrecedente", krxdCurrency, 0,
     systemInGroup(kStoria, "Prezzo unitario precedente di acquisto dell'articolo (IVA esclusa)", false)},
    {"PrezzoVenditaPrecedente", krxdCurrency, 0,
     systemInGroup(kStoria, "Prezzo unitario precedente di vendita dell'articolo (IVA esclusa)", false)},
    {"DataPrezziPrecedenti", krxdDateTime, 0,
     systemInGroup(kStoria, "Data di modifica relativa i prezzi precedenti", false)},
    {"PrezzoAcquistoMinore", krxdCurrency, 0,
     systemInGroup(kStoria, "Prezzo unitario minore di acquisto dell'articolo (IVA esclusa)", false)},
    {"PrezzoVenditaMinore", krxdCurrency, 0,
     systemInGroup(kStoria, "Prezzo unitario minore di vendita dell'articolo (IVA esclusa)", false)},
    {"DataPrezziMinori", krxdDateTime, 0, systemInGroup(kStoria, "Data di modifica relativa i prezzi minori", false)},
    {"PrezzoAcquistoMaggiore", krxdCurrency, 0,
     systemInGroup(kStoria, "Prezzo unitario maggiore di acquisto dell'articolo (IVA esclusa)", false)},
    {"PrezzoVenditaMaggiore", krxdCurrency, 0,
     systemInGroup(kStoria, "Prezzo unitario maggiore di vendita dell'articolo (IVA esclusa)", false)},
    {"DataPrezziMaggiori", krxdDateTime, 0, systemInGroup(kStoria, nullptr, false)},
    {"PrezzoIvaCompresa", krxdBoolean, 0,
     systemInGroup(kPrezzi, "Indica che il prezzo di vendita è stato digitato IVA compresa (Prezzo Finale): i documenti "
                            "partono dal prezzo finale")},
};

const ReferenceDesign kReferencesBeforeComponents[] = {
    {"Settore", "Settori", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione,Reparto"}},
    {"IVA", "CodiciIva", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione,Percentuale"}},
    {"Deposito", "Depositi",
     {.CodeColumn = "Codice", .DescriptionColumns = "Deposito", .Info = "Deposito / Magazzino di appartenenza"}},
    {"UnitaMisura", "UnitaMisura", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione"}},
    {"TasseArticolo", "ImportiTasse",
     {.Multiple = true,
      .DescriptionColumns = "Tipo,Importo,Tipo.Abilitato",
      .Info = "Tasse / Contributi da considerare per il calcolo del prezzo di vendita, prioritarie rispetto a quelle "
              "eventualmente configurate nel settore (vedi anche Importo Tasse Unitario)",
      .Group = kPrezzi,
      .IndirectChanges = vybTrue}},
    {"ListiniPersonalizzati", "DettagliListinoArticoli",
     {.Multiple = true,
      .Owner = true,
      .DescriptionColumns = "Listino,PercentualeRicarico,PrezzoVendita,PrezzoFinale",
      .Info = "Listini personalizzati per l'articolo, hanno precedenza rispetto a quelli del settore",
      .Group = "Listini",
      .IndirectChanges = vybFalse}},
    {"DatiFornitori", "DettagliPrezziFornitori",
     {.Multiple = true,
      .Owner = true,
      .DescriptionColumns = "Fornitore,PrezzoAcquisto,PrezzoVendita,Quantità,QuantitàArrivi,QuantitàTotaleCarichi",
      .Group = kPrezzi,
      .IndirectChanges = vybFalse}},
    {"Produttore", "Produttori",
     {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione,Marca", .IndirectChanges = vybFalse, .MinRequired = 0}},
    {"CodiciCorrelati", "CodiciCorrelati",
     {.Multiple = true, .CodeColumn = "Codice", .DescriptionColumns = ",Note", .Group = kCodici}},
};

// What the components view leaves out: a component owns no bill of materials.
const ReferenceDesign kBillOfMaterials[] = {
    {"Componenti", "DistintaBaseArticoli",
     {.Multiple = true,
      .Owner = true,
      .CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,Quantita,Posizione,MovimentaTotali",
      .Info = "Eventuale lista degli elementi che compongono l'articolo (distinta base)",
      .Group = "Distinta Base"}},
    {"ComponentiLib", "DistintaBaseArticoliLib",
     {.Multiple = true,
      .Owner = true,
      .DescriptionColumns = "Descrizione,Quantita,Posizione,MovimentaTotali",
      .Info = "Eventuale lista degli elementi liberi che compongono l'articolo (distinta base)",
      .Group = "Distinta Base"}},
};

const ReferenceDesign kTranslations = {
    "Traduzioni", "TraduzioniArticoli",
    {.Multiple = true,
     .Owner = true,
     .CodeColumn = "Lingua",
     .DescriptionColumns = "Descrizione,DescrizioneBreve,Dettagli",
     .Info = "Eventuali traduzioni in lingua diversa da quella predefinita",
     .Group = "Traduzioni"}};

// The article code is unique within one store.
const IndexDesign kIndexes[] = {
    {"Codice,Deposito", true, "InxArticoli"},
    {"CodiceAggiuntivo", false},
    {"CodiceRapido", false},
    {"Descrizione", false},
    {"AbilitaAnteprima", false},
};

const char kPresentationToStock[] =
    "Descrizione,DescrizioneBreve,Tipologia,Dettagli,Codice,CodiceRapido,CodiceAggiuntivo,Deposito,Settore,IVA,"
    "PrezzoAcquisto,PrezzoAcquistoMedio,PercentualeRicarico,CostoOneriUnitario,ImportoTasseUnitario,"
    "VariazionePrezzoVendita,PrezzoVendita,PrezzoFinale,PrezzoVenditaListino,PrezzoFinaleListino,"
    "IgnoraListiniPredefiniti,ListiniPersonalizzati,DatiFornitori,TasseArticolo,Quantità,ScortaMinima,";
const char kPresentationOfOrders[] = "QuantitàInOrdineClienti,QuantitàInOrdineFornitori,QuantitàFinale,";
const char kPresentationAfterOrders[] =
    "QuantitàTotaleCarichi,ImportoTotaleForniture,QuantitàTotaleScarichi,ImportoTotaleVendite,ImportoTotaleOneri,"
    "UnitaMisura,CodiciCorrelati,File,FileAnteprima,Note";

} // namespace

void Articoli::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Articoli::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    DefineStructure(col, inx, ref, false);
}

void Articoli::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref, bool forComponents)
{
    const bool orders = program().options.Use_Ordini;
    declare(col, kColumnsToStock);
    if (orders) declare(col, kOrderColumns);
    declare(col, kColumnsAfterOrders);

    declare(ref, kReferencesBeforeComponents);
    if (!forComponents) declare(ref, kBillOfMaterials);
    declare(ref, kTranslations);

    declare(inx, kIndexes);
    QString presentation = QString::fromUtf8(kPresentationToStock);
    if (orders) presentation += QString::fromUtf8(kPresentationOfOrders);
    inx.setPresentationSequence(presentation + QString::fromUtf8(kPresentationAfterOrders));
}

} // namespace quorvik
