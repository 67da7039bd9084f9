/*
 * Splits the columns shared by the supply row tables into three constant arrays, so that a table
 * can put columns of its own between the pieces and still keep the common order. The row rules
 * look these columns up by the same literal names, so a rename here has to be made there too.
 */
#pragma once

// The columns both supply row tables declare, in their order: the
// warehouse rows add their charges share after ImportoFinale.

#include "quorvik/tables/common/TableDesign.h"

namespace quorvik::tables {

inline const ColumnDesign kSupplyRowHead[] = {
    {"QuantitàCarico", krxdDouble, 0},
    {"PrezzoListino", krxdCurrency, 0, {.Info = "Prezzo di acquisto di listino dell'articolo (IVA esclusa)"}},
    {"PercentualeSconto", krxdDouble, 0, {.Info = "Sconto applicato", .Edit = krulUserAdmin, .Format = "0.0"}},
    {"PrezzoUnitario", krxdCurrency, 0,
     {.Info = "Prezzo di acquisto unitario dell'articolo eventualmente scontato (IVA esclusa)"}},
    {"ImportoListino", krxdCurrency, 0,
     {.Info = "Importo totale netto di Listino (necessario in caso di sconti o variazioni)"}},
};

// afterSupplyRowField works out ImportoFinale again whenever Importo or ImportoIVA changes, as
// their sum: 100.00 and 22.00 give 122.00.
inline const ColumnDesign kSupplyRowAmounts[] = {
    {"ImportoIVA", krxdCurrency, 0, {.Info = "Importo IVA relativo al totale della riga", .Edit = krulUserSystem}},
    {"ImportoFinale", krxdCurrency, 0, {.Info = "Importo finale della riga compreso IVA"}},
};

// A Posizione left null is written as 0 by beforeWritingSupplyRow. A true IVAEsente keeps a change
// of the IVA reference from working the VAT out again.
inline const ColumnDesign kSupplyRowTail[] = {
    {"Riferimento", krxdText, 127, {.Info = "Riferimento aggiuntivo (D.d.T., note etc..)"}},
    {"IVAEsente", krxdBoolean, 0, {.Info = "Inibisce il calcolo dell'IVA per i casi di esenzione", .Edit = krulUserAdmin}},
    {"Posizione", krxdInteger, 0,
     {.Info = "Posizione progressiva del dettaglio (ordine di presentazione / stampa)", .Edit = krulUserAdmin}},
    {"AliquotaIVA", krxdDouble, 0,
     {.Required = false,
      .Info = "Eventuale aliquota IVA (se differente da quella predefinita)",
      .Edit = krulUserAdmin,
      .Add = krulUserAdmin}},
    {"MovimentaTotali", krxdInteger, 0,
     {.Required = false,
      .Info = "Esclude questa riga dai calcoli del documento e da eventuali movimentaioni del magazzino (se <> 0 ha "
              "precedenza sulla Tipologia dell'Articolo)",
      .Choices = "0|PREDEFINITO|1|SI|2|NO"}},
};

} // namespace quorvik::tables
