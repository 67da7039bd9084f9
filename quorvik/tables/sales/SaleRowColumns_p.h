/*
 * Gives the free rows and the warehouse rows one set of column designs, so that the shared amount
 * rules find the same names in both tables. The quantity is kept apart as a function, since its
 * description differs by table, and the other columns form one array. A table declares the
 * quantity and then the array.
 */
#pragma once

// The columns both sales row tables declare, in their order.

#include "quorvik/tables/cashbook/DocumentCodes.h"
#include "quorvik/tables/common/SaleRowAmounts.h"
#include "quorvik/tables/common/TableDesign.h"

namespace quorvik::tables {

// The text pointer is stored in the design as it is, so it should be a literal or nullptr for no
// description.
inline ColumnDesign saleRowQuantity(const char *info) { return {"QuantitàScarico", krxdDouble, 0, {.Info = info}}; }

// The amounts hang together: a price of 10 and a quantity of 3 give Importo 30; at a rate of 22
// ImportoIVA is 6.60, ImportoFinale 36.60 and PrezzoUnitarioFinale 12.20. The columns at system
// level are filled by the rules, not typed. TipoArrotondamento may be null in the design, and
// presetValues puts 1 there for a new row.
inline const ColumnDesign kSaleRowColumns[] = {
    {"PrezzoUnitario", krxdCurrency, 0, {.Info = "Prezzo di vendita unitario dell'articolo (IVA esclusa)"}},
    {"TipoRegolaPrezzo", krxdInteger, 0,
     {.Required = false, .Choices = "1|SCONTO PREDEFINITO", .ItalianName = "Regola Prezzo"}},
    {"PercentualeSconto", krxdDouble, 0, {.Info = "Sconto applicato", .Edit = krulUserAdmin, .Format = "0.0"}},
    {"PrezzoUnitarioFinale", krxdCurrency, 0,
     {.Info = "Prezzo di vendita unitario finale dell'articolo (IVA compresa)"}},
    {"ImportoListino", krxdCurrency, 0,
     {.Info = "Importo totale di Listino (necessario in caso di sconti o variazioni)", .Edit = krulUserSystem}},
    {"Importo", krxdCurrency, 0,
     {.Info = "Importo totale della riga (Prezzo Unitario * Quantità)", .Edit = krulUserSystem}},
    {"ImportoIVA", krxdCurrency, 0, {.Info = "Importo IVA relativo al totale della riga", .Edit = krulUserSystem}},
    {"ImportoFinale", krxdCurrency, 0, {.Info = "Importo finale della riga compreso IVA", .Edit = krulUserAdmin}},
    {"TipoArrotondamento", krxdInteger, 0,
     {.Required = false,
      .Info = "Tipo di arrotondamento da applicare (vedi Parametri di Configurazione e/o decimali valuta per "
              "imponibile/imposta)",
      .Choices = kTipoArrotondamentoChoices}},
    {"Riferimento", krxdText, 127, {.Info = "Riferimento aggiuntivo (D.d.T., note etc..)"}},
    {"IVAEsente", krxdBoolean, 0, {.Info = "Inibisce il calcolo dell'IVA per i casi di esenzione", .Edit = krulUserAdmin}},
    {"Posizione", krxdInteger, 0,
     {.Info = "Posizione progressiva del dettaglio (ordine di presentazione / stampa)", .Edit = krulUserAdmin}},
    {"NoteCorrispettivi", krxdText, 255,
     {.Required = false,
      .Info = "Eventuali annotazioini per i corrispettivi (vedi stampe)",
      .Group = "Immagini / Altro"}},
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
    kPricedWithVat,
};

} // namespace quorvik::tables
