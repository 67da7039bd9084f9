#include "quorvik/tables/supplies/DettagliAcquistoFornitori.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.4};

const ColumnDesign kColumns[] = {
    {"NumeroRata", krxdInteger, 0, {.Info = "Numero della rata nei casi di dilazionamento", .Edit = krulUserSystem}},
    {"Importo", krxdCurrency, 0, {.Edit = krulUserAdmin, .Add = krulUserDefault}},
    {"Modalità", krxdInteger, 0,
     {.Info = "Modalità di pagamento",
      .Edit = krulUserAdmin,
      .Choices = "1|Contanti|2|Assegno|3|Carta di Credito|4|POS/Bancomat|5|Bonifico|6|Ri.Ba.|7|Banca/Istituto "
                 "Credito|0|Altro"}},
    {"Tipo", krxdInteger, 0,
     {.Info = "Tipo dell'operazione relativa al pagamento",
      .Edit = krulUserAdmin,
      .Choices = "1|Saldo|2|Rata|3|Acconto/Contanti|4|Appendice/Variazione|5|Ritenute|0|Altro"}},
    {"DataScadenza", krxdDate, 0, {.Required = false, .Info = "Scadenza del pagamento", .Edit = krulUserAdmin}},
    {"Pagato", krxdBoolean, 0, {.Info = "Indica che il pagamento è stato effettuato", .Edit = krulUserAdmin}},
    {"Annullato", krxdBoolean, 0,
     {.Info = "Indica che il pagamento è stato annullato (necessaria nota di credito)", .Edit = krulUserAdmin}},
    {"DataOperazione", krxdDateTime, 0,
     {.Required = false, .Info = "Data di registrazione del pagamento", .Edit = krulUserAdmin}},
    {"Note", krxdText, 255},
    {"Contabilizza", krxdBoolean, 0,
     {.Info = "Indica che si tratta di un'operazione da contabilizzare", .Group = "PrimaNota", .Edit = krulUserAdmin}},
    {"DataInserimento", krxdDate, 0,
     {.Info = "Data di riferimento relativa alla richiesta di pagamento", .Edit = krulUserSystem}},
    {"Numero", krxdInteger, 0, {.Info = "Numero progressivo dell'operazione (annuale)", .View = krulUserSystem}},
};

const ReferenceDesign kMovement = {"Movimento", "PrimaNota",
                                   {.Owner = true,
                                    .DescriptionColumns = ",Tipo,ImportoDareAvere",
                                    .Info = "Movimento di Prima Nota relativo all'operazione",
                                    .Group = "PrimaNota",
                                    .Edit = krulUserSystem,
                                    .MinRequired = 0}};

// The name is the customer instalments' own: archives keep it so.
const IndexDesign kIndexes[] = {{"DataInserimento,Numero", true, "Inx_PagamentoCliente"}, {"NumeroRata", false}};

} // namespace

void DettagliAcquistoFornitori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliAcquistoFornitori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kMovement);
    declare(inx, kIndexes);
}

} // namespace quorvik
