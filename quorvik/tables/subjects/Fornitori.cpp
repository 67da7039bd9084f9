/*
 * Keeps the suppliers as an extension of the subjects: constant rows give the structure, and the
 * handlers preset a new row, tie two of its flags together, check it on saving and convert older
 * tables. The flags are coupled in one direction, so a change of FornitoreAbituale sets
 * ConsideraListino but not the reverse. The rules for codes and lists are the shared ones of the
 * subjects, and the last upgrade step reads a table that the subjects' own upgrade must have
 * filled before.
 */
#include "quorvik/tables/subjects/Fornitori.h"

#include "quorvik/documents/flows/modGlobal_banks.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/subjects/SubjectCodes.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 4.9, .ParentTable = "Soggetti"};

const ColumnDesign kColumns[] = {
    {"Codice", krxdText, 16, {.Info = "Codice del Fornitore"}},
    {"Descrizione", krxdText, 64,
     {.Required = false,
      .Info = "Descrizione o Nome di Riferimento del fornitore (solo se differente dalla Ragione Sociale)"}},
    {"TempoConsegna", krxdInteger, 0, {.Info = "Tempo di consegna espresso in giorni"}},
    {"PercentualeRitenute", krxdDouble, 0,
     {.Info = "Eventuale percentuale per il calcolo delle ritenute di acconto relative a prestazioni effettuate dal "
              "fornitore (es. per categorie IMPRESA INDIVIDUALE)"}},
    {"FornitoreAbituale", krxdBoolean, 0,
     {.Info = "Indica se il fornitore è da considerare abituale o preferito per l'aggiornamento delle quantità (in "
              "magazzino ed in arrivo) relative ai fornitori (vedi Dati Fornitori in Articoli)"}},
    {"ConsideraListino", krxdBoolean, 0,
     {.Info = "Indica se i prezzi di vendita del fornitore sono da considerare per l'identificazione del prezzo di "
              "listino (vedi Dati Fornitori in Articoli)"}},
};

const ReferenceDesign kReferences[] = {
    {"TipoPagamentoAbituale", "TipiPagamento",
     {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione,ModalitaSDI", .Info = "Tipo di pagamento abituale",
      .Group = "Pagamento"}},
    {"BancaDiAppoggio", "Banche",
     {.CodeColumn = "NumeroConto",
      .DescriptionColumns = "Nome,Agenzia,ABI,CAB,CodiceSwift,CIN,CodiceIBAN",
      .Info = "Banca di appoggio per i pagamenti (se prevista)",
      .Group = "Pagamento"}},
    {"IVAPredefinita", "CodiciIva",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione,Percentuale",
      .Info = "Imposta l'IVA predefinita per il fornitore (altrimenti usa quella configurata nei parametri generali)",
      .Group = "Pagamento",
      .MinRequired = 0}},
    {"Documenti", "Documenti", {.Multiple = true, .Owner = true, .DescriptionColumns = "Data,File,Note", .Group = "Documenti"}},
};

// Two suppliers may share a Descrizione but not a Codice.
const IndexDesign kIndexes[] = {{"Codice", true}, {"Descrizione", false}};

const UpgradeSql kTownBefore2_5[] = {{"UPDATE Fornitori SET OID_Città=OID_Comune"}};
const UpgradeSql kPaymentBefore2_3[] = {{"UPDATE Fornitori SET OID_TipoPagamentoAbituale=OID_Tipo_Pagamento_Abituale"}};
// The payment data the subjects' upgrade kept aside come back to the supplier.
const UpgradeSql kPaymentDataBefore4_2[] = {
    {"UPDATE Fornitori,TmpPagam SET Fornitori.OID_TipoPagamentoAbituale=TmpPagam.OID_TipoPagamentoAbituale, "
     "Fornitori.OID_BancaDiAppoggio=TmpPagam.OID_BancaDiAppoggio WHERE TmpPagam.OID=Fornitori.OID_vyParent_Soggetti",
     "UPDATE Fornitori SET OID_TipoPagamentoAbituale=(SELECT TmpPagam.OID_TipoPagamentoAbituale FROM TmpPagam WHERE "
     "TmpPagam.OID=Fornitori.OID_vyParent_Soggetti), OID_BancaDiAppoggio=(SELECT TmpPagam.OID_BancaDiAppoggio FROM "
     "TmpPagam WHERE TmpPagam.OID=Fornitori.OID_vyParent_Soggetti) WHERE OID_vyParent_Soggetti IN (SELECT OID FROM "
     "TmpPagam)"},
};

void presetNewSupplier(clsDataSource &ds)
{
    subjects::giveProgressiveCode(ds);
    modGlobal::SetFirstBankReference(ds, QStringLiteral("BancaDiAppoggio"));
    ds.SetReference(QStringLiteral("TipoPagamentoAbituale"), QString());
    ds.setColValue(QStringLiteral("TempoConsegna"), 0);
    ds.setColValue(QStringLiteral("PercentualeRitenute"), 0.0);
    ds.setColValue(QStringLiteral("FornitoreAbituale"), false);
    // Set after FornitoreAbituale on purpose of order: OnUpdateField turns this flag on when that
    // one changes, so with the two lines swapped a new supplier could start with its prices
    // counted.
    ds.setColValue(QStringLiteral("ConsideraListino"), false);
}

// The steps are tested one by one. From 2.2 both column copies run, from 2.4 only the town's; from
// 4.1 just the payment data come back, and from 4.2 on nothing runs.
void upgradeSuppliers(clsDataSource &ds, double oldVersion)
{
    clsConnection &cn = *ds.Connection();
    // A failure of the town copy is passed over, whereas the payment copy after it runs without
    // that tolerance.
    if (oldVersion <= 2.4) runUpgradeIgnoringErrors(cn, kTownBefore2_5);
    if (oldVersion <= 2.2) runUpgrade(cn, kPaymentBefore2_3);
    // From a version before 3.0 only an empty table gets past this line.
    if (oldVersion < 3.0 && !ds.DataEmpty()) raiseNewDatabaseRequired(ds);
    // Rows are paired by the OID of the parent subject. In the form with subqueries the closing IN
    // is needed: without it a supplier absent from TmpPagam would have both references set to
    // null.
    if (oldVersion < 4.2) runUpgrade(cn, kPaymentDataBefore4_2);
}

} // namespace

void Fornitori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Fornitori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
    inx.setPresentationSequence(QStringLiteral("Codice"));
}

void Fornitori::OnNewRow(clsDataSource &ds) { presetNewSupplier(ds); }

// Whoever marks a supplier habitual or not also decides on its list
// prices: they count until cleared.
void Fornitori::OnUpdateField(clsDataSource &ds, QString &column)
{
    // The new value of the flag is not looked at, so clearing it sets ConsideraListino as well.
    // Since the handler reacts to this one column, its own write does not set it off again.
    if (column == QStringLiteral("FornitoreAbituale")) ds.setColValue(QStringLiteral("ConsideraListino"), true);
}

void Fornitori::OnUpdateRow(clsDataSource &ds)
{
    // While the structure is being checked, neither is a code demanded nor the company name
    // touched.
    if (subjects::checkingStructure(ds)) return;
    if (ds.RowValidating())
        subjects::requireCode(ds, QStringLiteral("Impostare un Codice valido per l'identificazione univoca del "
                                                 "Fornitore, per generare automaticamente un progressivo per ogni "
                                                 "Fornitore configurarne la lunghezza nei parametri generali..."));
    // Stands outside the validation test, so it also runs on updates that do not validate the row;
    // on validating ones the code check comes first.
    subjects::companyNameFromDescription(ds);
}

void Fornitori::OnSelect(clsDataSource &ds) { subjects::listFields(ds, QStringLiteral("*,Codice,RagioneSociale")); }

void Fornitori::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A newly created table stays empty: unlike the customers, the suppliers have no generic row
    // to seed.
    if (!created) upgradeSuppliers(ds, oldVersion);
}

} // namespace quorvik
