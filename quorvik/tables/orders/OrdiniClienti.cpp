/*
 * Defines the customer order table, which also holds quotes and pro-forma documents, and reacts to
 * changes in its columns, rows and links. Before a column or reference changes, the old
 * contribution is taken out of totals, fulfilment and committed quantities; after the change the
 * matching handler puts the new one in, so the before and after handlers have to stay mirror
 * images. Most steps live in the shared order rules and the customer order rules, and the handlers
 * choose them by the name of the column or reference. The data source passed in carries the state
 * from one handler to the next.
 */
#include "quorvik/tables/orders/OrdiniClienti.h"

#include "quorvik/documents/flows/modGlobal_taxes.h"
#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"
#include "quorvik/services/DocumentsInEntry.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/DocumentColumns.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/orders/CustomerOrderRules_p.h"
#include "quorvik/tables/orders/OrderRules_p.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

// The upgrade steps at the end of the file are bounded by versions below this one.
const IdentityDesign kIdentity = {.Version = 3.9, .Description = "Ordini / Preventivi / Proforma"};

constexpr ColumnProps inGroup(const char *group, const char *info) { return {.Info = info, .Group = group}; }
// Totals are moved by the row and charge steps, so editing them is left to krulUserSystem; a value
// typed by hand would no longer match the rows.
constexpr ColumnProps total(const char *info) { return {.Info = info, .Group = "Totali", .Edit = krulUserSystem}; }

// Choices alternates stored value and caption: Tipologia 0 is Ordine, 1 Preventivo, 2 Proforma.
// The stored value matters beyond display, since it decides whether the rows count in the
// articles' quantity on order.
const ColumnDesign kHead[] = {
    {"Data", krxdDate, 0, {.Edit = krulUserSystem, .Add = krulUserDefault}},
    {"AnnoRiferimento", krxdInteger, 0,
     {.Info = "Anno di riferimento per la numerazione progressiva", .Edit = krulUserSystem}},
    {"Numero", krxdInteger, 0,
     {.Info = "Numero progressivo dell'operazione (annuale)", .Edit = krulUserSystem, .Add = krulUserDefault}},
    {"Tipologia", krxdInteger, 0,
     {.Info = "Identifica la tipologia dell'operazione", .Choices = "0|Ordine|1|Preventivo|2|Proforma"}},
    {"ImportoTotale", krxdCurrency, 0, total("Importo totale dell'operazione (IVA esclusa)")},
    {"ImportoTotaleIVA", krxdCurrency, 0, total("Importo IVA relativo al totale")},
    {"QuantitàTotale", krxdDouble, 0, total("Quantità totale degli articoli")},
};

// After the charges.
const ColumnDesign kMiddle[] = {
    {"Riferimento", krxdText, 127, {.Group = "Riferimenti"}},
    {"Destinazione", krxdText, 64,
     inGroup("Destinazione", "Ragione Sociale o Denominazione della destinazione se differente dalla Sede")},
    {"IndirizzoDestinazione", krxdText, 127, inGroup("Destinazione", "Indirizzo per la spedizione della merce")},
    {"File", krxdImageFileEmbedded, 0, inGroup("Info", "Files o immagini associate al documento")},
    {"DataConsegnaConcordata", krxdDate, 0,
     {.Required = false, .Info = "Data di consegna concordata con il cliente", .Group = "Info"}},
    {"DataCommessaGenerata", krxdDateTime, 0,
     {.Required = false,
      .Info = "Data di generazione / avvio della commessa di produzione eventualmente correlata all'ordine",
      .Group = "Info"}},
    {"DataEvasione", krxdDateTime, 0, {.Required = false, .Info = "Data / Ora di chiusura o evasione"}},
    {"DataFineValidità", krxdDate, 0,
     {.Required = false, .Info = "Data di fine validità o scadenza", .ItalianName = "Data Scadenza", .ItalianInfo = ""}},
    {"IVAEsente", krxdBoolean, 0,
     {.Info = "Disattiva il calcolo dell'IVA per i Clienti Esenti oppure se l'attività non è soggetta ad IVA (vedi "
              "parametri identificativi dell'attività)",
      .Group = "IVA",
      .Edit = krulUserAdmin}},
    {"TipoArrotondamento", krxdInteger, 0,
     {.Required = false,
      .Info = "Tipo di arrotondamento da applicare ai dettagli (vedi Parametri di Configurazione e/o decimali valuta "
              "per imponibile/imposta)",
      .Group = "Pagamento",
      .Choices = "0|NESSUNO|1|LORDO DA CONFIGURAZIONE|2|IMPONIBILE/IVA DA VALUTA|3|IMPONIB.DA CONFIG./ IVA DA "
                 "VALUTA|4|IMPONIBILE DA VALUTA|5|IMPONIBILE DA CONFIG.|6|LORDO DA VALUTA"}},
    {"Evaso", krxdBoolean, 0, {.Info = "Segnala che la richiesta è stata completamente evasa"}},
    {"Note", krxdLargeText, 0, {.Group = "Note"}},
};

// After the closing flags: the customer's nation, read through the customer's town.
const ColumnDesign kNation = {
    "Nazione", krxdUserDefined, 0, {.Group = "Info", .Edit = krulUserNone, .Definition = "Cliente.Città.Nazione"}};

// Shared by the customer's exemption and the business's own one, which both point to EsenzioniIva.
constexpr const char *kExemptionColumns = "Causale,Esenzione,NaturaSDI";
// Used for warehouse and free rows alike, so a column named here has to exist in both row tables.
constexpr const char *kRowColumns = "Descrizione,QuantitàOrdine,QuantitàScaricata,Importo,ImportoIVA,Riferimento";

// Dettagli is marked Owner because its rows belong to the order, while customer, bank and the like
// are records of their own that the order points to. The references with MinRequired 0 may stay
// empty.
const ReferenceDesign kReferences[] = {
    {"Cliente", "Clienti", {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale,Stato"}},
    {"Causale", "Causali", {.DescriptionColumns = "Descrizione", .Group = "Operazione"}},
    {"TipoPagamento", "TipiPagamento",
     {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione", .Info = "Tipo di pagamento per l'Ordine", .Group = "Pagamento"}},
    {"BancaDiAppoggio", "Banche",
     {.CodeColumn = "NumeroConto",
      .DescriptionColumns = "Nome,Agenzia,ABI,CAB,CodiceSwift,CIN,CodiceIBAN",
      .Info = "Banca di appoggio",
      .Group = "Pagamento"}},
    {"IVAPredefinita", "CodiciIva",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,Percentuale",
      .Info = "Imposta l'IVA predefinita per tutto il documento (altrimenti usa quella impostata nei singoli articoli)",
      .Group = "IVA",
      .MinRequired = 0}},
    {"EsenzioneIVACliente", "EsenzioniIva",
     {.DescriptionColumns = kExemptionColumns, .Info = "Eventuale esenzione IVA relativa al cliente", .Group = "IVA", .MinRequired = 0}},
    {"EsenzioneIVAPropria", "EsenzioniIva",
     {.DescriptionColumns = kExemptionColumns,
      .Info = "Eventuale esenzione IVA relativa alla propria attività (regime fiscale)",
      .Group = "IVA",
      .MinRequired = 0}},
    {"TipoPorto", "TipiPorto", {.DescriptionColumns = "Descrizione", .Info = "Definisce chi paga il trasporto", .Group = "Operazione"}},
    {"DocumentiRichiesti", "TipiAllegato", {.Multiple = true, .DescriptionColumns = "Descrizione", .Group = "Riferimenti"}},
    {"Dettagli", "DettagliOrdiniClienti",
     {.Multiple = true, .Owner = true, .CodeColumn = "Codice", .DescriptionColumns = kRowColumns, .Group = "Dettagli"}},
};

// Kept out of kReferences because its View depends on a program option and is filled in by
// DefineStructure. Unlike Dettagli it has no code column.
const ReferenceDesign kFreeRows = {
    "DettagliLiberi", "DettagliOrdiniClientiLib",
    {.Multiple = true, .Owner = true, .DescriptionColumns = kRowColumns, .Group = "Dettagli"}};

// A separate array so that these are declared after the free rows. The sales are linked, not
// owned: they are documents in their own right that evade the order.
const ReferenceDesign kLastReferences[] = {
    {"Listino", "Listini",
     {.DescriptionColumns = "Descrizione,PercentualeRicaricoPredefinito",
      .Info = "Listino usato per l'impostazione dei prezzi di vendita",
      .Group = "Operazione"}},
    {"CittàDestinazione", "Comuni",
     {.DescriptionColumns = "Descrizione,CAP,Provincia", .Info = "Città di destinazione della merce", .Group = "Destinazione"}},
    {"VenditeAssociate", "Vendite",
     {.Multiple = true,
      .CodeColumn = "Numero",
      .DescriptionColumns = "TipoDocumento,ImportoTotale,Data",
      .Info = "Fatture / Vendite associate a questa operazione",
      .Group = "Dett.Evasione",
      .IndirectChanges = vybTrue}},
    {"TrasportiAssociati", "TrasportiClienti", kLinkedDeliveryNotes},
};

const ReferenceDesign kOperator = {
    "Operatore", "Operatori",
    {.DescriptionColumns = "Nome", .Info = "Operatore che ha eseguito l'operazione", .Group = "Info", .Edit = krulUserSystem}};

const IndexDesign kIndexes[] = {
    {"AnnoRiferimento,Tipologia", false, "Inx_AnnoOrdCli"},
    {"Riferimento,AnnoRiferimento", false, "Inx_RifOrdCli"},
    {"Evaso,Tipologia,DataCommessaGenerata", false, "Inx_RifGenCms"},
};

// The names have to match the declared columns and references letter for letter, accents included;
// DefineStructure reads the text as UTF-8.
const char *const kPresentation =
    "Data,AnnoRiferimento,Numero,Cliente,Listino,Tipologia,DataFineValidità,Dettagli,DettagliLiberi,ImportoTotale,"
    "ImportoTotaleIVA,QuantitàTotale,ImportoSpeseTrasporto,ImportoSpeseImballaggio,ImportoSpeseBancarie,"
    "ImportoSpeseAssicurative,ImportoSpeseBolli,ImportoTotaleOneri,ImportoAcconto,Causale,TipoPagamento,"
    "BancaDiAppoggio,TipoPorto,Riferimento,Destinazione,IndirizzoDestinazione,CittàDestinazione,DocumentiRichiesti,"
    "VenditeAssociate,TrasportiAssociati,DataEvasione,Evaso";

// The quantity column the shared row steps add to or take from QuantitàTotale.
const QString kQuantita = QStringLiteral("QuantitàOrdine");
const QString kSales = QStringLiteral("VenditeAssociate");
const QString kNotes = QStringLiteral("TrasportiAssociati");

bool rowsReference(const QString &reference) { return reference == u"Dettagli" || reference == u"DettagliLiberi"; }

// A reference can arrive null or as a data source without a valid row; both mean that there is no
// row to read, as after a removal.
bool isRow(const std::shared_ptr<clsDataSource> &row) { return row && !row->RowInvalid(); }

// Ties each link to the pair of rules for warehouse and free rows, in the order of the OrderLink
// fields. It has to stay below kSales and kNotes, since constants of one source file are
// initialised in the order they are written and the names are copied from them here.
const OrderLinks kLinks = {{
    {kSales, modGlobal::Update_EvasioneOrdiniClienti_Vendite, modGlobal::Update_EvasioneOrdiniClienti_VenditeLib},
    {kNotes, modGlobal::Update_EvasioneOrdiniClienti_DDTClienti, modGlobal::Update_EvasioneOrdiniClienti_DDTClientiLib},
}};

} // namespace

void OrdiniClienti::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

// Declares the columns and references piece by piece, mixing the order's own arrays with those
// shared by other documents; the sequence of the calls is the sequence in the table.
void OrdiniClienti::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kHead);
    declare(col, kDocumentCharges);
    declare(col, kMiddle);
    declare(col, kDocumentClosingFlags);
    declare(col, kNation);
    declare(col, kArchiveIdentity);
    declare(ref, kReferences);
    // The constant is copied because only the copy may be changed. With Use_NoMagazzino on, the
    // free rows get the default view; with it off, they are left to krulUserSystem.
    ReferenceDesign freeRows = kFreeRows;
    freeRows.Props.View = program().options.Use_NoMagazzino ? krulUserDefault : krulUserSystem;
    declare(ref, freeRows);
    declare(ref, kLastReferences);
    declare(ref, kOperator);

    // Orders, quotes and pro-forma documents share one sequence per year.
    inx.Add(QStringLiteral("Numero"), true, QStringLiteral("Inx_OrdiniClienti"))
        ->AddCol(QStringLiteral("AnnoRiferimento"))
        ->AddCol(QStringLiteral("Archiviato"));
    declare(inx, kIndexes);
    inx.setPresentationSequence(QString::fromUtf8(kPresentation));
}

// The presets come last, so that zeroNewOrder cannot wipe out a value they set.
void OrdiniClienti::OnNewRow(clsDataSource &ds)
{
    FollowDocumentInEntry(ds);
    zeroNewOrder(ds);
    presetNewCustomerOrder(ds);
}

// An unarchived order is numbered again at its first write, so orders stored since it was opened
// are counted. Later writes leave the number alone; from then on it changes through
// AnnoRiferimento.
void OrdiniClienti::OnUpdateRow(clsDataSource &ds)
{
    FollowDocumentInEntry(ds);
    if (ds.RowAdding() && !ds.ColValueBool(QStringLiteral("Archiviato"))) numberOrder(ds);
}

// The columns still hold their old values here, which is what the steps that take something out
// rely on.
void OrdiniClienti::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    orderFieldOutOfTotals(ds, column);
    if (column == u"Evaso") noticeManualFulfilment(ds, kSales, kNotes);
    // Takes the rows' outstanding quantities back under the old kind. A row with 10 ordered and 6
    // evaded has 4 outstanding: going from order to quote, 4 leave the article's quantity on order
    // here and none return in OnUpdateField, as a quote commits nothing.
    if (column == u"Tipologia") repostOrderRows(ds, -1);
}

// Runs with the new value in place and completes what OnBeforeUpdateField began. A new date moves
// the year and a new year asks for a new number, so the steps form a chain from Data to
// AnnoRiferimento to Numero.
void OrdiniClienti::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (column == u"Evaso") fulfilmentDate(ds);
    if (column == u"Data") yearFollowsDate(ds);
    if (column == u"AnnoRiferimento") numberOrder(ds);
    orderFieldIntoTotals(ds, column);
    // Comes after the year and number steps, because the pattern is built from the number.
    if (column == u"File" || column == u"Numero" || column == u"Data") setOrderFilePattern(ds);
    if (column == u"Tipologia") repostOrderRows(ds, 1);
    if (column == u"TipoArrotondamento") roundingToOrderRows(ds);
}

// The row or linked document is still attached as it was, so its old amounts leave the totals, or
// its quantities leave the fulfilment, before anything changes. The flags passed along are not
// used.
void OrdiniClienti::OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                            QString &reference, bool &, bool &)
{
    if (rowsReference(reference)) rowOutOfTotals(ds, referenced.get(), kQuantita);
    else fulfilmentByOrderLink(ds, referenced, reference, kLinks, true);
}

// Handles a row or link that has joined, changed or gone. Steps that read the other record need a
// valid row, while those that only look at the order also run when the reference has been emptied.
void OrdiniClienti::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                      bool &, bool &)
{
    const bool row = isRow(referenced);
    if (rowsReference(reference)) {
        // A null pointer tells rowIntoTotals that there is no row to add.
        rowIntoTotals(ds, row ? referenced.get() : nullptr, reference, kQuantita);
        if (row) {
            orderFulfilmentAfterRow(ds, *referenced, OrderSide::Customer);
        } else {
            // With no row to compare, Evaso is worked out through the two kinds of linked
            // documents instead.
            modGlobal::Update_EvasoOrdiniClienti_Vendite(ds);
            modGlobal::Update_EvasoOrdiniClienti_DDTClienti(ds);
        }
    }
    // Comes before the exemption step below, which also runs for Cliente and so finds the
    // customer's defaults already in the order.
    if (reference == u"Cliente" && row) takeCustomersOrderDefaults(ds, *referenced);
    if (reference == u"EsenzioneIVAPropria" || reference == u"EsenzioneIVACliente" || reference == u"Cliente")
        exemptionFromReferences(ds);
    if (reference == u"TipoPagamento" && row) banksOfOrderPaymentType(ds, *referenced);
    fulfilmentByOrderLink(ds, referenced, reference, kLinks, false);
    if (reference == u"Listino") priceListToRows(ds);
    // The notice comes last, when totals and fulfilment already take the row into account.
    if (rowsReference(reference) && row) modGlobal::NotifyArticleStatus(referenced.get());
}

void OrdiniClienti::OnSelect(clsDataSource &ds)
{
    // Widens the selection only for complete information with no fields chosen; a list set by the
    // caller is kept.
    if (ds.CompleteInfo() == oqoComplete && ds.SelFields().isEmpty()) ds.setSelFields(QStringLiteral("*,Numero,Cliente"));
}

void OrdiniClienti::OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference)
{
    // The steps below dereference the list, so without one there is nothing to narrow.
    if (!referenced) return;
    if (isOrderLink(reference, kLinks)) offerDocumentsOfSubject(ds, *referenced, QStringLiteral("Cliente"));
    // 2 is the Ambito to leave out; the supplier order passes 1.
    if (reference == u"Causale") offerOrderReasons(*referenced, 2);
}

void OrdiniClienti::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A table just created has no rows from earlier versions to convert.
    if (created) return;
    // A table found at 2.7 is past the first two limits, so of these steps only the recount of
    // quantities runs, followed by the rounding step below, as 2.7 is under 3.3.
    upgradeOrders(ds, oldVersion, {.archiveUpTo = 1.7, .fourCharges = 2.6, .quantities = 2.9});
    // The column is not required, so older rows may hold null. They get 1, the rounding of the
    // gross amount by configuration; rows with a choice of their own keep it.
    if (oldVersion < 3.3)
        ds.Connection()->ExecuteQueryDirect(
            QStringLiteral("UPDATE OrdiniClienti SET TipoArrotondamento=1 WHERE TipoArrotondamento Is NULL"));
}

} // namespace quorvik
