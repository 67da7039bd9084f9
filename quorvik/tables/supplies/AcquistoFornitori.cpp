#include "quorvik/tables/supplies/AcquistoFornitori.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 3.1, .Description = "Acquisto dai Fornitori"};

const ColumnDesign kColumns[] = {
    {"Documento", krxdText, 64, {.Info = "Numero o identificativo del documento"}},
    {"DataDocumento", krxdDate, 0, {.Info = "Data del documento"}},
    {"Importo", krxdCurrency, 0, {.Edit = krulUserAdmin, .Add = krulUserDefault}},
    {"ImportoAcconto", krxdCurrency, 0,
     {.Info = "Importo relativo all'acconto o importo in contanti", .ItalianName = "Acconto/Contanti"}},
    {"ImportoRitenute", krxdCurrency, 0, {.Info = "Importo relativo alle ritenute"}},
    {"DataDecorrenzaPagamento", krxdDate, 0, {.Required = false, .Info = "Data di inizio pagamento"}},
    {"NumeroRate", krxdSmallInt, 0, {.Info = "Numero di rate per i tipi di pagamento dilazionati"}},
    {"Saldato", krxdBoolean, 0, {.Info = "Indica che il pagamento è stato completamente saldato", .Edit = krulUserAdmin}},
    {"ImportoDaPagare", krxdCurrency, 0, {.Info = "Importo non ancora pagato", .Edit = krulUserSystem}},
    {"Note", krxdText, 255},
    {"DataInserimento", krxdDateTime, 0},
    {"Contabilizza", krxdBoolean, 0,
     {.Info = "Indica che si tratta di un'operazione da contabilizzare", .Group = "PrimaNota", .Edit = krulUserAdmin}},
    {"DataScadenza", krxdDate, 0,
     {.Required = false, .Info = "Eventuale data di scadenza pagamento imposta dal fornitore"}},
};

const ReferenceDesign kReferences[] = {
    {"Fornitore", "Fornitori", {.CodeColumn = "Codice", .DescriptionColumns = "RagioneSociale"}},
    {"TipoPagamento", "TipiPagamento", {.CodeColumn = "Codice", .DescriptionColumns = "Descrizione,Modalità"}},
    {"TipoDocumento", "TipiDocumento", {.DescriptionColumns = "Descrizione"}},
    {"BancaDiRiferimento", "Banche",
     {.CodeColumn = "NumeroConto", .DescriptionColumns = "Nome,Agenzia,ABI,CAB,CodiceSwift,CIN,CodiceIBAN"}},
    {"Dettagli", "DettagliAcquistoFornitori",
     {.Multiple = true,
      .Owner = true,
      .CodeColumn = "NumeroRata",
      .DescriptionColumns = ",Tipo,Importo,DataScadenza,DataOperazione,Pagato,Annullato,Modalità"}},
    {"Movimento", "PrimaNota",
     {.Owner = true,
      .DescriptionColumns = ",Tipo,ImportoDareAvere",
      .Info = "Movimento di Prima Nota relativo all'operazione",
      .Group = "PrimaNota",
      .Edit = krulUserSystem,
      .MinRequired = 0}},
};

const IndexDesign kIndexes[] = {
    {"DataInserimento", false},
    {"DataDocumento,Documento,DataInserimento,Importo,Fornitore", true, "InxAcqFornitori"},
};

} // namespace

void AcquistoFornitori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void AcquistoFornitori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
    inx.setPresentationSequence(
        QStringLiteral("Fornitore,TipoDocumento,Documento,DataDocumento,Importo,ImportoAcconto,ImportoRitenute,"
                       "TipoPagamento,NumeroRate,DataDecorrenzaPagamento,Dettagli,Saldato,ImportoDaPagare,"
                       "BancaDiRiferimento,Contabilizza,Movimento"));
}

} // namespace quorvik
