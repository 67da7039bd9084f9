/*
 * Declares the Vendite table and hands its events to the rules of a sales document. A change of
 * column or reference arrives twice, once before and once after, and the two handlers together
 * keep the totals right. One change often sets off another: the date moves the year, the year
 * draws a number, the number renames the file pattern. Saving draws or checks the number and
 * updates the payment, deleting refuses or unlinks first, and older tables are brought up to date
 * by version.
 */
#include "quorvik/tables/sales/Vendite.h"

#include "quorvik/documents/charges/modGlobal_charges.h"
#include "quorvik/documents/flows/modGlobal_taxes.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/DocumentsInEntry.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/cashbook/DocumentCodes.h"
#include "quorvik/tables/common/DocumentColumns.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/common/RowPositions.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/sales/SaleRules_p.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "com/TextValues.h"

#include <QDateTime>

namespace quorvik {

namespace {

using namespace tables;

// upgradeSales compares a table's stored version with fixed limits, the highest being 5.3, so a
// table already at 5.3 or above runs no step.
const IdentityDesign kIdentity = {.Version = 5.4, .Description = "Documenti Clienti"};

// For totals that the rules work out from rows and charges: editing is left to the system, as a
// figure typed in would be carried along by the next addition or subtraction.
constexpr ColumnProps total(const char *info) { return {.Info = info, .Group = "Totali", .Edit = krulUserSystem}; }
constexpr ColumnProps inGroup(const char *group, const char *info) { return {.Info = info, .Group = group}; }

// The names are the ones the handlers and SaleRules look for as text. The number after the type is
// the length of a text column and 0 for the others.
const ColumnDesign kColumns[] = {
    {"Data", krxdDate, 0},
    {"AnnoRiferimento", krxdInteger, 0,
     {.Info = "Anno di riferimento per la numerazione progressiva", .Edit = krulUserSystem}},
    {"Numero", krxdInteger, 0,
     {.Info = "Numero progressivo dell'operazione (annuale), nell'ambito dello stesso tipo di documento"}},
    {"ImportoTotale", krxdCurrency, 0, total("Importo totale dell'operazione (IVA esclusa)")},
    {"ImportoTotaleIVA", krxdCurrency, 0, total("Importo IVA relativo al totale")},
    {"QuantitàTotale", krxdDouble, 0, total("Quantità totale degli articoli")},
    {"ImportoRitenute", krxdCurrency, 0,
     inGroup("Pagamento", "Importo relativo ad eventuale Ritenute (acconto trattenuto dall'azienda per impresa "
                          "individuale)")},
    {"ImportoContributi", krxdCurrency, 0,
     inGroup("Pagamento", "Importo relativo ad eventuali Contributi (cassa previdenza/contributo integrativo)")},
    {"ImportoSpeseTrasporto", krxdCurrency, 0,
     inGroup("Oneri", "Importo relativo alle spese di trasporto (IVA esclusa)")},
    {"ImportoSpeseImballaggio", krxdCurrency, 0,
     inGroup("Oneri", "Importo relativo alle spese di imballaggio (IVA esclusa)")},
    {"ImportoSpeseBancarie", krxdCurrency, 0, inGroup("Oneri", "Importo relativo alle spese bancarie (IVA esclusa)")},
    {"ImportoSpeseAssicurative", krxdCurrency, 0,
     inGroup("Oneri", "Importo relativo alle spese assicurative (IVA esclusa)")},
    {"ImportoSpeseBolli", krxdCurrency, 0, inGroup("Oneri", "Importo relativo alle spese dei bolli (IVA esclusa)")},
    {"ImportoTotaleOneri", krxdCurrency, 0, inGroup("Oneri", "Importo totale relativo agli oneri (IVA esclusa)")},
    {"ImportoAcconto", krxdCurrency, 0, inGroup("Pagamento", "Importo di acconto per l'impegno di pagamento")},
    {"Documento", krxdText, 32,
     inGroup("Riferimenti", "Numero o riferimento al documento del Cliente (Nota di Credito, etc..)")},
    {"Riferimento", krxdText, 127, {.Group = "Riferimenti"}},
    {"File", krxdImageFileEmbedded, 0, inGroup("Info", "Files o immagini associate al documento")},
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
      .Choices = kTipoArrotondamentoChoices}},
    {"BollaDoganale", krxdBoolean, 0,
     {.Info = "Indica che la bolla doganale è stata ricevuta (quando previsto)",
      .Group = "Riferimenti",
      .Edit = krulUserAdmin}},
    {"Archiviato", krxdBoolean, 0,
     {.Info = "Indica che l'operazione è stata correttamente completata e archiviata",
      .Group = "Info",
      .Edit = krulUserAdmin}},
    {"CopiatoBackup", krxdBoolean, 0,
     {.Info = "Indica se l'operazione è stata copiata nell'archivio di salvataggio",
      .Group = "Info",
      .Edit = krulUserAdmin}},
    {"SpostatoBackup", krxdBoolean, 0,
     {.Info = "Indica se l'operazione è stata spostata nell'archivio di salvataggio",
      .Group = "Info",
      .Edit = krulUserAdmin}},
    {"Note", krxdLargeText, 0, inGroup("Note", "Note o Informazioni aggiuntive dei dettagli")},
    {"NoteDocumento", krxdLargeText, 0,
     {.Required = false, .Info = "Note da segnalare nel documento", .Group = "Note Doc."}},
    {"LinguaReport", krxdInteger, 0,
     {.Required = false,
      .Info = "Lingua da utilizzare per la reportistica verso il soggetto (prioritario rispetto all'eventuale "
              "impostazione nel Soggetto)",
      .Group = "Info",
      .Choices = "LANGUAGE"}},
};

// The customer's nation, read through the customer's town.
const ColumnDesign kNation = {
    "Nazione", krxdUserDefined, 0, {.Group = "Info", .Edit = krulUserNone, .Definition = "Cliente.Città.Nazione"}};

// MinRequired = 0 marks what a document may do without; Pagamento is one of these, which is why
// the rules test it before use. Owner marks the payment and the rows as parts of the document,
// while customer, type, reason and list are only pointed to.
const ReferenceDesign kReferences[] = {
    {"Cliente", "Clienti", {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale,Stato"}},
    {"TipoDocumento", "TipiDocumento",
     {.DescriptionColumns = "Descrizione,Contabilizza",
      .Info = "Tipo del Documento, identifica il progressivo annuale per i documenti dello stesso tipo"}},
    {"Causale", "Causali", {.DescriptionColumns = "Descrizione,CodiceSostitutivoSDI"}},
    {"Pagamento", "PagamentiCliente",
     {.Owner = true,
      .DescriptionColumns = "Importo,Saldato,TipoPagamento,NumeroRate,DataInserimento",
      .Group = "Pagamento",
      .MinRequired = 0}},
    {"Listino", "Listini",
     {.DescriptionColumns = "Descrizione",
      .Info = "Listino usato per l'impostazione dei prezzi di vendita",
      .Group = "Pagamento"}},
    {"IVAPredefinita", "CodiciIva",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,Percentuale",
      .Info = "Imposta l'IVA predefinita per tutto il documento (altrimenti usa quella impostata nei singoli "
              "articoli)",
      .Group = "IVA",
      .MinRequired = 0}},
    {"EsenzioneIVACliente", "EsenzioniIva",
     {.DescriptionColumns = "Causale,Esenzione,NaturaSDI",
      .Info = "Eventuale esenzione IVA relativa al cliente",
      .Group = "IVA",
      .MinRequired = 0}},
    {"EsenzioneIVAPropria", "EsenzioniIva",
     {.DescriptionColumns = "Causale,Esenzione,NaturaSDI",
      .Info = "Eventuale esenzione IVA relativa alla propria attività (regime fiscale)",
      .Group = "IVA",
      .MinRequired = 0}},
    {"Dettagli", "DettagliVendite",
     {.Multiple = true,
      .Owner = true,
      .CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,QuantitàScarico,Importo,ImportoIVA,Riferimento",
      .Group = "Dettagli"}},
};

// Kept out of kReferences because its visibility depends on a program option and is filled in by
// DefineStructure.
const ReferenceDesign kFreeRows = {"DettagliLiberi", "DettagliVenditeLib",
                                   {.Multiple = true,
                                    .Owner = true,
                                    .DescriptionColumns = "Descrizione,QuantitàScarico,Importo,ImportoIVA,Riferimento",
                                    .Group = "Dettagli"}};

// VenditeAssociate points back to this same table, so a credit note can be listed by the sale it
// belongs to; releaseTiedDocuments looks for such listings before a deletion.
const ReferenceDesign kLastReferences[] = {
    {"Operatore", "Operatori",
     {.DescriptionColumns = "Nome", .Info = "Operatore che ha eseguito l'operazione", .Group = "Info",
      .Edit = krulUserSystem}},
    {"VenditeAssociate", "Vendite",
     {.Multiple = true,
      .CodeColumn = "Numero",
      .DescriptionColumns = "TipoDocumento,ImportoTotale,Data",
      .Info = "N.Credito/Resi associati a questa operazione",
      .Group = "Riferimenti",
      .IndirectChanges = vybTrue}},
};

// These serve lookups by year and type or by a document reference; the numbering index is built
// apart in DefineStructure.
const IndexDesign kIndexes[] = {
    {"AnnoRiferimento,TipoDocumento", false, "Inx_AnnoVendite"},
    {"Documento,AnnoRiferimento", false, "Inx_DocVendite"},
    {"Riferimento,AnnoRiferimento", false, "Inx_RifVendite"},
};

// Columns and references stand here in one sequence, by name. A name changed in the designs above
// has to be changed here as well.
const char *const kPresentation =
    "Cliente,TipoDocumento,Documento,Data,AnnoRiferimento,Numero,Riferimento,Listino,IVAPredefinita,Causale,Dettagli,"
    "DettagliLiberi,ImportoTotale,ImportoTotaleIVA,QuantitàTotale,ImportoRitenute,ImportoContributi,"
    "ImportoSpeseTrasporto,ImportoSpeseImballaggio,ImportoSpeseBancarie,ImportoSpeseAssicurative,ImportoSpeseBolli,"
    "ImportoTotaleOneri,ImportoAcconto,IVAEsente,EsenzioneIVACliente,EsenzioneIVAPropria,TipoArrotondamento,Pagamento";

// ---- upgrades

const UpgradeSql kStepE[] = {{"UPDATE Vendite SET TipoArrotondamento=1 WHERE TipoArrotondamento Is NULL"}};
// 9 is the ignored state of SaleRules, so documents older than the column do not turn up as
// waiting to be sent.
const UpgradeSql kStepF[] = {{"UPDATE Vendite SET StatoInvio=9 WHERE StatoInvio Is NULL"}};

// The steps run from the oldest limit to the newest, each tested on its own: a table at 2.1 runs
// all but the first, one at 4.5 only kStepF. A new step belongs at the end, with a limit above the
// last.
void upgradeSales(clsDataSource &ds, double oldVersion)
{
    clsConnection &cn = *ds.Connection();
    const QString table = ds.Table()->Name();
    // Below version 2 only a table without rows can go on; one with data needs a new database.
    if (oldVersion < 2 && ds.RowCount(false) > 0) raiseNewDatabaseRequired(ds);
    // True as each engine stores a boolean (MariaDB's one-bit column takes no -1).
    if (oldVersion <= 2.3)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Archiviato=")
                              + clsKestrel::FormatValueForQuery(true, krxdBoolean, cn.ProviderType()));
    // Fills the charges total in one statement on the table itself, without loading each document
    // and running its field rules.
    if (oldVersion < 3.2)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table
                              + QStringLiteral(" SET ImportoTotaleOneri=ImportoSpeseTrasporto+ImportoSpeseImballaggio+"
                                               "ImportoSpeseAssicurative+ImportoSpeseBancarie"));
    if (oldVersion < 3.7) recountQuantitiesSince2005(ds, QStringLiteral("QuantitàScarico"));
    if (oldVersion < 4.3) runUpgrade(cn, kStepE);
    if (oldVersion < 5.3) runUpgrade(cn, kStepF);
}

} // namespace

void Vendite::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Vendite::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    // The group name applies to the columns added while it is set, so it is emptied again before
    // the nation and archive columns.
    col.SetGroupName(QStringLiteral("Invio SDI/PA"));
    modXMLSDIUtility::DefineSendStateColumns(col, true);
    col.SetGroupName(QString());
    declare(col, kNation);
    declare(col, kArchiveIdentity);

    declare(ref, kReferences);
    // A copy, since the design itself is constant. The option is read each time the structure is
    // defined: free rows are open to the user where no warehouse is kept, otherwise left to the
    // system.
    ReferenceDesign freeRows = kFreeRows;
    freeRows.Props.View = program().options.Use_NoMagazzino ? krulUserDefault : krulUserSystem;
    declare(ref, freeRows);
    declare(ref, kLastReferences);

    // Numbers run per type and year, so 45 may exist once for each pair. Archiviato is part of the
    // key too, which sets an archived document apart from an open one with the same number.
    inx.Add(QStringLiteral("Numero"), true, QStringLiteral("Inx_Vendite"))
        ->AddCol(QStringLiteral("TipoDocumento"))
        ->AddCol(QStringLiteral("AnnoRiferimento"))
        ->AddCol(QStringLiteral("Archiviato"));
    declare(inx, kIndexes);
    modXMLSDIUtility::DefineSendStateIndexes(inx, true);
    inx.setPresentationSequence(QString::fromUtf8(kPresentation));
    inx.setSelectionSequence(
        QStringLiteral("TipoDocumento,Data,Numero,Cliente,ImportoTotale,ImportoTotaleIVA,QuantitàTotale,Causale"));
}

void Vendite::OnNewRow(clsDataSource &ds)
{
    // The document is followed from its first moment, and again at each write in OnUpdateRow.
    FollowDocumentInEntry(ds);
    presetNewSale(ds);
}

void Vendite::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    // The column still holds its old value here, the only moment at which that value can be taken
    // out of the totals.
    removeFromTotalsBeforeField(ds, column);
    modXMLSDIUtility::ConfirmSentEnvoiceChange(ds, column);
}

void Vendite::OnUpdateField(clsDataSource &ds, QString &column)
{
    // The year is a column of its own, so changing it passes through this handler again and draws
    // the number on the next line. Without a type there is no series yet, and takeDocumentType
    // draws the number later.
    if (column == u"Data") yearFollowsDate(ds);
    if (column == u"AnnoRiferimento" && !ds.ReferenceEmpty(QStringLiteral("TipoDocumento"))) AssignNumero(ds);
    // A single charge reaches the totals through ImportoTotaleOneri. With transport going from 5
    // to 8 beside 10 of other charges, the charges total goes from 15 to 18, and that change takes
    // 15 out and puts 18 in.
    if (isChargeColumn(column)) chargesIntoTotal(ds);
    addToTotalsAfterField(ds, column);
    if (column == u"File" || column == u"Numero" || column == u"Data") AssignFileName(ds);
    // The lock's name is handed over so that a rounding set by a new document type can be told
    // from one chosen by the user.
    if (column == u"TipoArrotondamento") roundingToRows(ds, kChangeTipoDocumento);
}

void Vendite::OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                      QString &reference, bool &, bool &)
{
    // Both kinds of rows feed the same totals. A null row is passed on as it is and makes
    // removeRowFromTotals clear them.
    if (reference == u"Dettagli" || reference == u"DettagliLiberi") removeRowFromTotals(ds, referenced.get());
}

void Vendite::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                bool &, bool &)
{
    const bool rows = reference == u"Dettagli" || reference == u"DettagliLiberi";
    // False when the reference was emptied or the change concerns the rows as a whole; the rules
    // that read the referenced row are then skipped.
    const bool row = referenced && !referenced->RowInvalid();
    if (rows) {
        if (row) tables::rowWrittenInto(ds, *referenced);
        // An invalid row is passed as null, which chooses the sum over all rows of this reference;
        // a valid one adds its own amounts only.
        addRowToTotals(ds, row ? referenced.get() : nullptr, reference);
        if (row) warnPositiveQuantityOfReturn(ds, *referenced, QStringLiteral("QuantitàScarico"), modGlobal::kCustomerSide);
    }
    // The customer's defaults come first because they may bring an exemption, which
    // exemptionFromReferences then has to find in place. That call also runs when the customer is
    // removed, so an exemption is looked at again.
    if (reference == u"Cliente" && row) takeCustomersDefaults(ds, *referenced);
    if (reference == u"EsenzioneIVAPropria" || reference == u"EsenzioneIVACliente" || reference == u"Cliente")
        exemptionFromReferences(ds);
    // Either reference may be entered last; bankChargesOfCustomer does nothing until both are set.
    if (reference == u"Cliente" || reference == u"Causale") bankChargesOfCustomer(ds);
    if (reference == u"TipoDocumento" && row) takeDocumentType(ds, *referenced);
    if (reference == u"Listino" && row) applyPriceList(ds, *referenced);
    // Comes last, when the row is written in and the totals are settled.
    if (rows && row) modGlobal::NotifyArticleStatus(referenced.get());
}

void Vendite::OnUpdateRow(clsDataSource &ds)
{
    FollowDocumentInEntry(ds);
    if (ds.RowAdding()) {
        // The number is drawn again at the write, since another document of the same type may have
        // taken it during the entry. A document already archived when added keeps the number it
        // brings.
        if (!ds.ColValueBool(QStringLiteral("Archiviato"))) AssignNumero(ds);
    } else if (ds.ColValueChanging(QStringLiteral("Numero")) || ds.ColValueChanging(QStringLiteral("Data"))) {
        checkNumberingOnSave(ds);
        // Only at the write: a question refused there after the validation
        // pass would leave the payment dated apart from its document.
        if (!ds.RowValidating()) paymentFollowsDocument(ds);
    }
    // Run for new and changed documents alike, after the number is settled.
    modGlobal::CheckSpeseBolli(ds);
    modXMLSDIUtility::UpdateSendStateDates(ds);
}

void Vendite::OnDeleteRow(clsDataSource &ds)
{
    // A document never saved has no ties to release and leaves no gap in the numbering.
    if (ds.RowAdding()) return;
    // The refusal comes before the unlinking, so that a sent invoice keeps its ties to transports
    // and orders.
    refuseDeletingSentInvoice(ds);
    releaseTiedDocuments(ds);
    askAboutNumberingGap(ds);
}

void Vendite::OnSelect(clsDataSource &ds)
{
    // Numero and Cliente are named beside the asterisk for a complete read. A field list chosen by
    // the caller is left as it is.
    if (ds.CompleteInfo() == oqoComplete && ds.SelFields().isEmpty()) ds.setSelFields(QStringLiteral("*,Numero,Cliente"));
}

void Vendite::OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference)
{
    if (!referenced) return;
    // The types are filtered the same way for every document, while the reasons also depend on the
    // type already chosen in ds.
    if (reference == u"TipoDocumento") offerDocumentTypes(*referenced);
    else if (reference == u"Causale") offerReasons(ds, *referenced);
}

void Vendite::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A table just created has the present structure and no old rows, so there is nothing to bring
    // up to date.
    if (!created) upgradeSales(ds, oldVersion);
}

} // namespace quorvik
