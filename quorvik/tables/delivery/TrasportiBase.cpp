/*
 * Declares the header columns and references of delivery notes and keeps dependent fields in step
 * as a note is filled in. A new row gets its starting values first; after that the handlers react
 * to the column or reference that changes. The charge total reaches the document totals in two
 * halves, one before and one after the field changes, so the two handlers belong together. Dates
 * pass down a chain from delivery to shipping to fulfilment, and number and type together shape
 * the pattern for the attached files. Existing tables are brought up to date by SQL statements
 * chosen by their old version.
 */
#include "quorvik/tables/delivery/TrasportiBase.h"

#include "quorvik/documents/charges/modGlobal_charges.h"
#include "quorvik/documents/flows/modGlobal_banks.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/DocumentsInEntry.h"
#include "quorvik/tables/common/DocumentColumns.h"
#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "com/TextValues.h"
#include "os/modOSWinUtil.h"

#include <QDateTime>

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 4.7, .Description = "D.D.T. / Bolle"};

constexpr ColumnProps total(const char *info) { return {.Info = info, .Group = "Totali", .Edit = krulUserSystem}; }
constexpr ColumnProps inGroup(const char *group, const char *info) { return {.Info = info, .Group = group}; }
constexpr ColumnProps adminInfo(const char *info) { return {.Info = info, .Group = "Info", .Edit = krulUserAdmin}; }

const ColumnDesign kColumns[] = {
    {"Data", krxdDate, 0},
    {"AnnoRiferimento", krxdInteger, 0,
     {.Info = "Anno di riferimento per la numerazione progressiva", .Edit = krulUserSystem}},
    {"Numero", krxdInteger, 0,
     {.Info = "Numero progressivo (interno) dell'operazione, nell'ambito dello stesso tipo di trasporto",
      .ItalianName = "Numero Interno"}},
    {"ImportoTotale", krxdCurrency, 0, total("Importo totale dell'operazione (IVA esclusa)")},
    {"ImportoTotaleIVA", krxdCurrency, 0, total("Importo IVA relativo al totale")},
    {"QuantitàTotale", krxdDouble, 0, total("Quantità totale degli articoli")},
    {"ImportoSpeseTrasporto", krxdCurrency, 0, inGroup("Oneri", "Importo relativo alle spese di trasporto (IVA esclusa)")},
    {"ImportoSpeseImballaggio", krxdCurrency, 0,
     inGroup("Oneri", "Importo relativo alle spese di imballaggio (IVA esclusa)")},
    {"ImportoSpeseBancarie", krxdCurrency, 0, inGroup("Oneri", "Importo relativo alle spese bancarie (IVA esclusa)")},
    {"ImportoSpeseAssicurative", krxdCurrency, 0,
     inGroup("Oneri", "Importo relativo alle spese assicurative (IVA esclusa)")},
    {"ImportoSpeseBolli", krxdCurrency, 0, inGroup("Oneri", "Importo relativo alle spese dei bolli (IVA esclusa)")},
    {"ImportoTotaleOneri", krxdCurrency, 0, inGroup("Oneri", "Importo totale relativo agli oneri (IVA esclusa)")},
    {"ImportoAcconto", krxdCurrency, 0, inGroup("Pagamento", "Importo di acconto per l'impegno di pagamento")},
    {"DataEvasione", krxdDateTime, 0, {.Required = false, .Info = "Data / Ora di chiusura o evasione"}},
    {"DataSpedizione", krxdDateTime, 0, {.Required = false, .Info = "Data / Ora della spedizione", .Group = "Spedizione"}},
    {"DataConsegna", krxdDateTime, 0,
     {.Required = false, .Info = "Data / Ora di consegna effettiva o del vettore", .Group = "Spedizione"}},
    {"IVAEsente", krxdBoolean, 0,
     {.Info = "Disattiva il calcolo dell'IVA per i Clienti/Fornitori Esenti oppure se l'attività non è soggetta ad IVA "
              "(vedi parametri identificativi dell'attività)",
      .Group = "Pagamento",
      .Edit = krulUserAdmin}},
    {"NumeroColli", krxdInteger, 0, inGroup("Beni", "Numero dei colli complessivi")},
    {"PesoComplessivo", krxdDouble, 0, inGroup("Beni", "Peso complessivo (espresso in Kg)")},
    {"Riferimento", krxdText, 127, {.Group = "Info"}},
    {"File", krxdImageFileEmbedded, 0, inGroup("Info", "Files o immagini associate al documento")},
    {"Evaso", krxdBoolean, 0,
     {.Info = "Segnala che il documento è stato completamente evaso (vedi anche eventuali documenti associati)"}},
    {"Spedito", krxdBoolean, 0, inGroup("Spedizione", "Segnala se la spedizione è stata effettuata")},
    {"Note", krxdLargeText, 0, {.Group = "Note"}},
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

// The second name in each entry is that of the table in the archive, so AMezzo must say
// TipiSoggettiTrasorto, the spelling that table declares.
const ReferenceDesign kReferences[] = {
    {"TipoTrasporto", "TipiTrasporto",
     {.CodeColumn = "Abbreviazione",
      .DescriptionColumns = "Descrizione",
      .Info = "Tipo del Documento, identifica il progressivo annuale per i documenti dello stesso tipo"}},
    {"Causale", "Causali", {.DescriptionColumns = "Descrizione"}},
    {"AMezzo", "TipiSoggettiTrasorto", {.DescriptionColumns = "Descrizione", .Group = "Spedizione"}},
    {"Vettore", "Vettori",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "RagioneSociale",
      .Info = "Vettore o primo vettore se ne sono previsti più di uno",
      .Group = "Spedizione"}},
    {"SecondoVettore", "Vettori",
     {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale", .Info = "Secondo vettore se previsto", .Group = "Spedizione"}},
    {"TipoPorto", "TipiPorto",
     {.DescriptionColumns = "Descrizione", .Info = "Identifica chi paga il trasporto", .Group = "Spedizione"}},
    {"AspettoBeni", "TipiAspettoBeni",
     {.DescriptionColumns = "Descrizione", .Info = "Aspetto esteriore dei beni", .Group = "Beni"}},
    {"TipoPagamento", "TipiPagamento",
     {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione", .Info = "Tipo di pagamento previsto", .Group = "Pagamento"}},
    {"BancaDiAppoggio", "Banche",
     {.CodeColumn = "NumeroConto",
      .DescriptionColumns = "Nome,Agenzia,ABI,CAB,CodiceSwift,CIN,CodiceIBAN",
      .Info = "Banca di appoggio",
      .Group = "Pagamento"}},
    {"IVAPredefinita", "CodiciIva",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,Percentuale",
      .Info = "Imposta l'IVA predefinita per tutto il documento (altrimenti usa quella impostata nei singoli "
              "articoli)",
      .Group = "Pagamento",
      .MinRequired = 0}},
    {"Operatore", "Operatori",
     {.DescriptionColumns = "Nome", .Info = "Operatore che ha eseguito l'operazione", .Group = "Info", .Edit = krulUserSystem}},
};

const IndexDesign kIndexes[] = {
    {"AnnoRiferimento,TipoTrasporto", false, "Inx_AnnoTrasporti"},
    {"Riferimento,AnnoRiferimento", false, "Inx_RifTrasporti"},
    {"DataConsegna,Vettore", false},
};

const char *const kPresentation =
    "Data,AnnoRiferimento,Numero,TipoTrasporto,ImportoTotale,ImportoTotaleIVA,QuantitàTotale,ImportoSpeseTrasporto,"
    "ImportoSpeseImballaggio,ImportoSpeseBancarie,ImportoSpeseAssicurative,ImportoSpeseBolli,ImportoTotaleOneri,"
    "ImportoAcconto,Causale,AMezzo,Vettore,SecondoVettore,TipoPorto,NumeroColli,AspettoBeni,PesoComplessivo,"
    "Riferimento,DataEvasione,Evaso,DataSpedizione,Spedito";

const QString kNumero = QStringLiteral("Numero");
const QString kTipoTrasporto = QStringLiteral("TipoTrasporto");
const QString kDataSpedizione = QStringLiteral("DataSpedizione");
const QString kDataEvasione = QStringLiteral("DataEvasione");

// The pattern of the note's files: today, the transport type's
// abbreviation (its code, not the description the reference shows) and
// the number (the party is not part of it).
void updateFilePattern(clsDataSource &ds)
{
    // A name needs both number and type, so the call made when the first of them arrives does
    // nothing and the second one builds it. A row being cancelled is left alone.
    if (ds.ColValueStr(kNumero).isEmpty() || ds.ReferenceEmpty(kTipoTrasporto) || ds.RowCanceling()) return;
    const QString type = ds.GetReference(kTipoTrasporto)->ColValueStr(QStringLiteral("Abbreviazione"));
    const QString name = com::toQDateTime(clock::now()).toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + type
                         + QLatin1Char('_') + ds.ColValueStr(kNumero);
    // Invalid characters are removed before the wildcard is added, since asterisks are not valid
    // in file names and could be lost. Number 12 of a type abbreviated D.d.T. gives today's eight
    // digits followed by _D.d.T._12_*.* when nothing has to be removed.
    const QString pattern = modOSWinUtil::RemoveInvalidFileChars(name) + QStringLiteral("_*.*");
    // OnUpdateField calls this function for File too, so writing only a changed pattern keeps the
    // write from setting off another one.
    if (!clsKestrel::IsSameValue(ds.ColValue(QStringLiteral("File")), pattern))
        writeFilePattern(ds, QStringLiteral("File"), pattern);
}

// A date that fills an empty later date: delivery gives shipping, shipping gives fulfilment.
void fillWhenEmpty(clsDataSource &ds, const QString &from, const QString &to)
{
    // Copies only into an empty field, so a date entered by hand stays. Clearing the earlier field
    // changes nothing, since an empty source is not copied.
    if (!ds.ColValueIsNull(from) && ds.ColValueIsNull(to)) ds.setColValue(to, ds.ColValue(from));
}

} // namespace

void TrasportiBase::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TrasportiBase::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(col, kArchiveIdentity);
    declare(ref, kReferences);
    // A number counts only within its type, year and archive state, so the key takes all four
    // columns: number 1 of two types, or of two years, gives two different entries.
    inx.Add(kNumero, true, QStringLiteral("Inx_Trasporti"))
        ->AddCol(kTipoTrasporto)
        ->AddCol(QStringLiteral("AnnoRiferimento"))
        ->AddCol(QStringLiteral("Archiviato"));
    declare(inx, kIndexes);
    inx.setPresentationSequence(QString::fromUtf8(kPresentation));
}

void TrasportiBase::OnNewRow(clsDataSource &ds)
{
    FollowDocumentInEntry(ds);
    // Presets are written as typed values, Currency for amounts and double for quantity and
    // weight, so later sums start from a value and not from a null.
    for (const char *c : {"ImportoTotale", "ImportoTotaleIVA"}) ds.setColValue(QString::fromUtf8(c), com::Currency{});
    ds.setColValue(QStringLiteral("QuantitàTotale"), 0.0);
    for (const char *c : {"Riferimento", "File", "Note"}) ds.setColValue(QString::fromUtf8(c), QString());
    ds.setColValue(QStringLiteral("NumeroColli"), int32_t(0));
    ds.setColValue(QStringLiteral("PesoComplessivo"), 0.0);
    // AnnoRiferimento has no preset of its own here: yearFollowsDate, called from OnUpdateField,
    // derives it from this date.
    ds.setColValue(QStringLiteral("Data"), clock::now());
    for (const char *c : {"Spedito", "Evaso"}) ds.setColValue(QString::fromUtf8(c), false);
    for (const char *c : {"ImportoSpeseTrasporto", "ImportoSpeseImballaggio", "ImportoSpeseBancarie",
                          "ImportoSpeseAssicurative", "ImportoSpeseBolli", "ImportoTotaleOneri", "ImportoAcconto"})
        ds.setColValue(QString::fromUtf8(c), com::Currency{});
    for (const char *c : {"Archiviato", "IVAEsente", "CopiatoBackup", "SpostatoBackup"})
        ds.setColValue(QString::fromUtf8(c), false);
    for (const char *r : {"AMezzo", "Vettore", "SecondoVettore", "TipoPorto", "TipoPagamento"})
        ds.SetReference(QString::fromUtf8(r), QString());
    // The bank is left to SetFirstBankReference, whereas the references around it start empty. On
    // a supplier's note, takeSuppliersDefaults later replaces it with the supplier's bank, or with
    // null.
    modGlobal::SetFirstBankReference(ds, QStringLiteral("BancaDiAppoggio"));
    ds.SetReference(QStringLiteral("AspettoBeni"), QString());
    operatorOfNewDocument(ds);
}

void TrasportiBase::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    // The old and new charge totals are applied as a pair. When the charges go from 10 to 15, the
    // 10 still held by the field is passed here with true, and OnUpdateField then passes 15 with
    // false. Changing only one of the two calls would put the totals out of balance.
    if (column == u"ImportoTotaleOneri")
        modGlobal::ApplyChargeToTotals(ds, ds.ColValueNum(column).toCurrency(), true);
    else if (column == u"IVAEsente")
        modGlobal::ApplyChargesToTotals(ds, true);
}

void TrasportiBase::OnUpdateField(clsDataSource &ds, QString &column)
{
    // The tests are separate because one column may need several of them: Data sets the year and
    // then refreshes the file pattern.
    if (column == u"Data") yearFollowsDate(ds);
    // Ticking Spedito stamps the current time, replacing any shipping date already there;
    // unticking empties it. DataEvasione is not cleared along with it, because fillWhenEmpty
    // ignores an empty source.
    if (column == u"Spedito")
        ds.setColValue(kDataSpedizione, ds.ColValueBool(column) ? com::Variant(clock::now()) : com::Variant::null());
    if (isChargeColumn(column)) chargesIntoTotal(ds);
    if (column == u"ImportoTotaleOneri")
        modGlobal::ApplyChargeToTotals(ds, ds.ColValueNum(column).toCurrency(), false);
    if (column == u"File" || column == kNumero || column == u"Data") updateFilePattern(ds);
    if (column == u"DataConsegna") fillWhenEmpty(ds, column, kDataSpedizione);
    if (column == kDataSpedizione) fillWhenEmpty(ds, column, kDataEvasione);
}

void TrasportiBase::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference, bool &,
                                      bool &)
{
    // The type's abbreviation is part of the file name, so a new type needs a new pattern, just as
    // a new number does.
    if (reference == kTipoTrasporto) updateFilePattern(ds);
}

void TrasportiBase::OnSelectReference(clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &reference)
{
    // Narrows the selection to enabled rows, adding the condition to those already set. Both
    // referenced tables must therefore have a column named Abilitato. Other references, and a call
    // without a data source, pass through unchanged.
    if (referenced && (reference == u"Causale" || reference == kTipoTrasporto))
        referenced->SelWhereAnd(QStringLiteral("Abilitato"));
}

void TrasportiBase::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) return;
    clsConnection &cn = *ds.Connection();
    // The name comes from the data source, so the statements that use it work on whichever table
    // is being upgraded.
    const QString table = ds.Table()->Name();
    if (oldVersion < 3.0) {
        // Each statement has its own wrapper, so a failure of the first, such as a missing
        // OID_ComuneDestinazione column, does not keep the second from running. This one names
        // TrasportiClienti outright, whichever table is being upgraded.
        ignoringErrors([&] { cn.ExecuteQueryDirect(QStringLiteral("UPDATE TrasportiClienti SET OID_CittàDestinazione=OID_ComuneDestinazione")); });
        ignoringErrors([&] {
            // How a boolean is written in SQL differs between engines, so the literal for true is
            // formatted for the connection's provider.
            cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Archiviato=")
                                  + clsKestrel::FormatValueForQuery(true, krxdBoolean, cn.ProviderType()));
        });
    }
    // Stands outside ignoringErrors, so a failure here is not swallowed. A table at 3.5 runs just
    // this step, one at 2.9 runs both, and one at 3.8 or later neither. Charges of 10, 5, 0 and 2
    // in the four columns give a total of 17.
    if (oldVersion < 3.8)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table
                              + QStringLiteral(" SET ImportoTotaleOneri=ImportoSpeseTrasporto+ImportoSpeseImballaggio+"
                                               "ImportoSpeseAssicurative+ImportoSpeseBancarie"));
}

} // namespace quorvik
