/*
 * Declares the supply document and keeps its figures in step with its rows and charges. A change
 * is handled in two halves: the handler that runs before it takes the old row or charge out of the
 * totals, and the one that runs after it puts the new one in, so the two must stay mirror images.
 * Changes to the number, year, supplier or document type also start the duplicate check, except
 * during an import. Saving spreads the charges and checks the numbering, and deleting removes the
 * supply from the transports and orders that list it.
 */
#include "quorvik/tables/supplies/Forniture.h"

#include "quorvik/documents/charges/modGlobal_charges.h"
#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/modGlobal_purchases.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/DocumentsInEntry.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/common/RowPositions.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/supplies/SupplyRules_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 5.0, .Description = "Documenti Fornitori"};

// ImportoTotale is the one total that keeps the default edit level; the VAT and quantity totals
// pass krulUserSystem instead.
constexpr ColumnProps total(const char *info, Kestrel_UserAccessLevel edit = krulUserMissingParam)
{
    return {.Info = info, .Group = "Totali", .Edit = edit};
}
constexpr ColumnProps inGroup(const char *group, const char *info) { return {.Info = info, .Group = group}; }
constexpr ColumnProps adminInfo(const char *info) { return {.Info = info, .Group = "Info", .Edit = krulUserAdmin}; }

const ColumnDesign kColumns[] = {
    {"Documento", krxdText, 32, {.Info = "Indica il documento relativo alla Fornitura (Fattura, Bolla, etc.)"}},
    {"Data", krxdDate, 0, {.Info = "Data relativa al documento"}},
    {"AnnoRiferimento", krxdInteger, 0,
     {.Info = "Anno di riferimento per eventuale numerazione progressiva (note di credito)", .Edit = krulUserSystem}},
    {"ImportoTotale", krxdCurrency, 0, total("Importo totale della Fornitura")},
    {"ImportoTotaleIVA", krxdCurrency, 0, total("Importo IVA relativo al totale", krulUserSystem)},
    {"QuantitàTotale", krxdDouble, 0, total("Quantità totale degli articoli", krulUserSystem)},
    {"ImportoRitenute", krxdCurrency, 0,
     inGroup("Pagamento", "Importo relativo ad eventuale Ritenute (acconto trattenuto dall'azienda per impresa "
                          "individuale)")},
    {"ImportoSpeseTrasporto", krxdCurrency, 0, inGroup("Oneri", "Importo relativo alle spese di trasporto (IVA esclusa)")},
    {"ImportoSpeseImballaggio", krxdCurrency, 0,
     inGroup("Oneri", "Importo relativo alle spese di imballaggio (IVA esclusa)")},
    {"ImportoSpeseBancarie", krxdCurrency, 0, inGroup("Oneri", "Importo relativo alle spese bancarie (IVA esclusa)")},
    {"ImportoSpeseAssicurative", krxdCurrency, 0,
     inGroup("Oneri", "Importo relativo alle spese assicurative (IVA esclusa)")},
    {"ImportoSpeseBolli", krxdCurrency, 0, inGroup("Oneri", "Importo relativo alle spese dei bolli (IVA esclusa)")},
    {"ImportoTotaleOneri", krxdCurrency, 0, inGroup("Oneri", "Importo totale relativo agli oneri (IVA esclusa)")},
    {"ImportoAcconto", krxdCurrency, 0, inGroup("Pagamento", "Importo di acconto per l'impegno di pagamento")},
    {"DistribuisciCostoOneri", krxdBoolean, 0,
     inGroup("Oneri", "Distribuisce proporzionalmente gli oneri nei prezzi di vendita per rientrare nei costi")},
    {"IVAEsente", krxdBoolean, 0, {.Group = "Pagamento", .Edit = krulUserAdmin}},
    {"Riferimento", krxdText, 127, {.Group = "Note"}},
    {"File", krxdImageFileEmbedded, 0, inGroup("Info", "Files o immagini associate al documento")},
    {"Note", krxdText, 255, {.Group = "Note"}},
    {"Archiviato", krxdBoolean, 0, adminInfo("Indica che l'operazione è stata correttamente completata e archiviata")},
    {"CopiatoBackup", krxdBoolean, 0, adminInfo("Indica se l'operazione è stata copiata nell'archivio di salvataggio")},
    {"SpostatoBackup", krxdBoolean, 0, adminInfo("Indica se l'operazione è stata spostata nell'archivio di salvataggio")},
    {"LinguaReport", krxdInteger, 0,
     {.Required = false,
      .Info = "Lingua da utilizzare per la reportistica verso il soggetto (prioritario rispetto all'eventuale "
              "impostazione nel Soggetto)",
      .Group = "Info",
      .Choices = "LANGUAGE"}},
};

// The supplier's nation, read through the supplier's town.
const ColumnDesign kNation = {
    "Nazione", krxdUserDefined, 0, {.Group = "Info", .Edit = krulUserNone, .Definition = "Fornitore.Città.Nazione"}};

// The payment and the article rows are marked as owned, while supplier, document type, reason and
// VAT code are plain links to records that exist on their own. The free rows and the operator are
// kept out of this list because the free rows need a value known only at run time and are declared
// between the two.
const ReferenceDesign kReferences[] = {
    {"Fornitore", "Fornitori", {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale"}},
    {"TipoDocumento", "TipiDocumento",
     {.DescriptionColumns = "Descrizione,Contabilizza",
      .Info = "Tipo del Documento, identifica il progressivo annuale per i documenti dello stesso tipo"}},
    {"Causale", "Causali", {.DescriptionColumns = "Descrizione"}},
    {"IVAPredefinita", "CodiciIva",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,Percentuale",
      .Info = "Imposta l'IVA predefinita per il fornitore (altrimenti usa quella configurata nei parametri generali)",
      .Group = "Pagamento",
      .MinRequired = 0}},
    {"Pagamento", "AcquistoFornitori",
     {.Owner = true, .DescriptionColumns = "Importo,Saldato,TipoPagamento,DataInserimento", .Group = "Pagamento", .MinRequired = 0}},
    {"Dettagli", "DettagliForniture",
     {.Multiple = true,
      .Owner = true,
      .CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,QuantitàCarico,Importo,ImportoIVA",
      .Group = "Dettagli"}},
};

// View is left out here and filled in by DefineStructure on a copy, since it depends on a program
// option.
const ReferenceDesign kFreeRows = {
    "DettagliLiberi", "DettagliFornitureLib",
    {.Multiple = true, .Owner = true, .DescriptionColumns = "Descrizione,QuantitàCarico,Importo,ImportoIVA", .Group = "Dettagli"}};

const ReferenceDesign kOperator = {
    "Operatore", "Operatori",
    {.DescriptionColumns = "Nome", .Info = "Operatore che ha eseguito l'operazione", .Group = "Info", .Edit = krulUserSystem}};

const IndexDesign kIndexes[] = {
    {"AnnoRiferimento,TipoDocumento", false, "Inx_AnnoForniture"},
    {"Documento,AnnoRiferimento", false, "Inx_DocForniture"},
    {"Riferimento,AnnoRiferimento", false, "Inx_RifForniture"},
};

// Names both lists of rows whatever Use_NoMagazzino says; the option changes only the View level
// of the free rows.
const char *const kPresentation =
    "Fornitore,TipoDocumento,Documento,Data,Causale,Dettagli,DettagliLiberi,ImportoTotale,ImportoTotaleIVA,"
    "ImportoSpeseTrasporto,ImportoSpeseImballaggio,ImportoSpeseBancarie,ImportoSpeseAssicurative,ImportoSpeseBolli,"
    "ImportoTotaleOneri,DistribuisciCostoOneri,ImportoAcconto,IVAEsente,Pagamento";

// Both row tables are totalled by this column, so one name serves the totals and the check on
// returns.
const QString kQuantita = QStringLiteral("QuantitàCarico");
const QString kImporting = QStringLiteral("Importing");

// Article rows and free rows feed the same totals, so the handlers treat the two references alike.
bool rowsReference(const QString &reference) { return reference == u"Dettagli" || reference == u"DettagliLiberi"; }

// False for a null source as well as for one not standing on a valid row. The handlers test this
// before they dereference the source.
bool isRow(const std::shared_ptr<clsDataSource> &row) { return row && !row->RowInvalid(); }

// The check is skipped while the Importing lock is held. The numbering check in OnUpdateRow does
// not look at this lock.
void duplicateUnlessImporting(clsDataSource &ds)
{
    if (!ds.LockFunctionStarted(kImporting)) checkDuplicateSupply(ds);
}

} // namespace

void Forniture::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Forniture::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    // The group name is set around the call so that the columns it adds fall under it, and is
    // cleared afterwards so that later columns do not.
    col.SetGroupName(QStringLiteral("Ricezione SDI/PA"));
    modXMLSDIUtility::DefineSendStateColumns(col, false);
    col.SetGroupName(QString());
    declare(col, kNation);

    declare(ref, kReferences);
    // A copy is changed because kFreeRows is constant and shared. With Use_NoMagazzino on, the
    // free rows get the default View level; otherwise they get krulUserSystem.
    ReferenceDesign freeRows = kFreeRows;
    freeRows.Props.View = program().options.Use_NoMagazzino ? krulUserDefault : krulUserSystem;
    declare(ref, freeRows);
    declare(ref, kOperator);

    // Built by hand because the supplier is a reference and needs AddRef in the middle of the key,
    // which the comma-separated column lists in kIndexes do not show.
    inx.Add(QStringLiteral("Data"), true, QStringLiteral("Inx_Forniture"))
        ->AddCol(QStringLiteral("TipoDocumento"))
        ->AddRef(QStringLiteral("Fornitore"))
        ->AddCol(QStringLiteral("Documento"));
    declare(inx, kIndexes);
    inx.setPresentationSequence(QString::fromUtf8(kPresentation));
}

void Forniture::OnNewRow(clsDataSource &ds)
{
    FollowDocumentInEntry(ds);
    presetNewSupply(ds);
}

void Forniture::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    // The column still holds the old amount here, so this is the half that withdraws it. When the
    // charges go from 30 to 50, this call passes 30 with true and OnUpdateField then passes 50
    // with false. Dropping either call would leave the totals wrong by one of the two amounts.
    if (column == u"ImportoTotaleOneri") modGlobal::ApplyChargeToTotals(ds, ds.ColValueNum(column).toCurrency(), true);
}

void Forniture::OnUpdateField(clsDataSource &ds, QString &column)
{
    // A new Data does not start the check from here; a write to AnnoRiferimento does.
    if (column == u"AnnoRiferimento" || column == u"Documento") duplicateUnlessImporting(ds);
    if (column == u"Data") yearFollowsDate(ds);
    if (isChargeColumn(column)) chargesIntoTotal(ds);
    if (column == u"ImportoTotaleOneri") modGlobal::ApplyChargeToTotals(ds, ds.ColValueNum(column).toCurrency(), false);
    // The file pattern is set again for each of these columns, and for a new TipoDocumento in
    // OnUpdateReference.
    if (column == u"File" || column == u"Data" || column == u"Documento") setSupplyFilePattern(ds);
}

void Forniture::OnBeforeUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                        QString &reference, bool &, bool &)
{
    if (!rowsReference(reference)) return;
    // Runs for a missing or invalid row too, and is handed the pointer as it is, which may be
    // null.
    rowOutOfTotals(ds, referenced.get(), kQuantita);
    // With no valid row there is no single amount to take back, so the withholding restarts from
    // zero and OnUpdateReference calls referenceWithholding for the list. A row excluded from the
    // totals is passed over here and again after the change, so it never counts on one side only.
    if (!isRow(referenced)) ds.setColValue(QStringLiteral("ImportoRitenute"), com::Currency{});
    else if (!modGlobal::IsExcludedFromTotals(*referenced)) rowWithholding(ds, *referenced, true);
}

void Forniture::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference,
                                  bool &, bool &)
{
    // Says only that the referenced source stands on a valid row; for Fornitore that row is the
    // supplier, not a row of the supply.
    const bool row = isRow(referenced);
    if (reference == u"Fornitore" || reference == u"TipoDocumento") duplicateUnlessImporting(ds);
    if (rowsReference(reference)) {
        if (row) tables::rowWrittenInto(ds, *referenced);
        // An invalid source is passed as null, so the function called has one case to tell apart
        // instead of two.
        rowIntoTotals(ds, row ? referenced.get() : nullptr, reference, kQuantita);
        // Past the rowsReference test the name can only be one of the two, so the second literal
        // surely means DettagliLiberi.
        if (!row) referenceWithholding(ds, reference == u"Dettagli" ? "Dettagli" : "DettagliLiberi");
        else if (!modGlobal::IsExcludedFromTotals(*referenced)) rowWithholding(ds, *referenced, false);
        if (row) warnPositiveQuantityOfReturn(ds, *referenced, kQuantita, modGlobal::kSupplierSide);
    }
    // When the supplier is cleared there is no row to read, and this step changes neither the
    // exemption nor the withholding.
    if (reference == u"Fornitore" && row) takeSuppliersExemptionAndWithholding(ds, *referenced);
    if (reference == u"TipoDocumento") setSupplyFilePattern(ds);
}

void Forniture::OnUpdateRow(clsDataSource &ds)
{
    FollowDocumentInEntry(ds);
    askForSupplierDocument(ds);
    // Charges are spread only when an archived supply is really changing and is not on its way
    // out. A supply not yet archived can still be edited without its rows being given a share at
    // each save.
    if (ds.RowChanging() && !ds.RowDeleting() && ds.ColValueBool(QStringLiteral("Archiviato")) && chargesToSpread(ds))
        modGlobal::CalcOneriParziali(ds);
    // Placed before the test below, which asks whether Documento is changing, so that the test
    // sees the column after the Null has been replaced.
    if (ds.ColValueIsNull(QStringLiteral("Documento"))) ds.setColValue(QStringLiteral("Documento"), QString());
    // Saving a change to other columns, such as a note, does not repeat the numbering check.
    if (ds.ColValueChanging(QStringLiteral("Documento")) || ds.ColValueChanging(QStringLiteral("Data")))
        checkSupplyNumberingOnSave(ds);
}

void Forniture::OnDeleteRow(clsDataSource &ds)
{
    // A supply still being added has not been stored, so there are no links to it to remove.
    if (ds.RowAdding()) return;
    // The notes are written once the supply leaves them; the orders keep the link's removal alone.
    std::vector<Listing> listings = {{"TrasportiFornitori.FornitureAssociate", " Trasporto/i", true}};
    // The orders are looked at only when the program uses them; the transports are handled in
    // either case.
    if (program().options.Use_Ordini) listings.push_back({"OrdiniFornitori.FornitureAssociate", " Ordine/i", false});
    unlinkFromListings(ds, listings);
}

void Forniture::OnSelect(clsDataSource &ds)
{
    // Applies only to a complete select for which the caller named no fields; a caller's own list
    // is kept as it is.
    if (ds.CompleteInfo() == oqoComplete && ds.SelFields().isEmpty()) ds.setSelFields(QStringLiteral("*,Documento,Fornitore"));
}

void Forniture::OnSelectReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference)
{
    if (!referenced) return;
    // The brackets matter because AND binds tighter than OR: without them a disabled type with
    // Ambito 0 would still be offered.
    if (reference == u"TipoDocumento") referenced->SelWhereAnd(QStringLiteral("Abilitato AND (Ambito=2 OR Ambito=0)"));
    // The reasons are narrowed by the supply's document type as well as by TipoCausale, whose
    // condition carries its own brackets for the same reason.
    if (reference == u"Causale")
        offerReasonsOfSide(ds, *referenced, QStringLiteral("TipoDocumento"), "(TipoCausale=0 OR TipoCausale=2)",
                           modGlobal::kSupplierSide);
}

void Forniture::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A table just created has no older rows to convert, so only an existing one is upgraded,
    // starting from the version it had.
    if (!created) upgradeSupplies(ds, oldVersion);
}

} // namespace quorvik
