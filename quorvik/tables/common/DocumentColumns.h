#pragma once

// Column rows that the document headers declare alike, in their order:
// the five charges with their total and the down payment, and the closing
// flags with the report language; the reference to the delivery notes that
// evade an order.

#include "quorvik/tables/common/TableDesign.h"

namespace quorvik::tables {

inline constexpr ReferenceProps kLinkedDeliveryNotes = {.Multiple = true,
                                                        .CodeColumn = "Numero",
                                                        .DescriptionColumns = "TipoTrasporto,ImportoTotale,Data",
                                                        .Info = "Trasporti/Bolle associate a questa operazione",
                                                        .Group = "Dett.Evasione",
                                                        .IndirectChanges = vybTrue};

inline const ColumnDesign kDocumentCharges[] = {
    {"ImportoSpeseTrasporto", krxdCurrency, 0,
     {.Info = "Importo relativo alle spese di trasporto (IVA esclusa)", .Group = "Oneri"}},
    {"ImportoSpeseImballaggio", krxdCurrency, 0,
     {.Info = "Importo relativo alle spese di imballaggio (IVA esclusa)", .Group = "Oneri"}},
    {"ImportoSpeseBancarie", krxdCurrency, 0,
     {.Info = "Importo relativo alle spese bancarie (IVA esclusa)", .Group = "Oneri"}},
    {"ImportoSpeseAssicurative", krxdCurrency, 0,
     {.Info = "Importo relativo alle spese assicurative (IVA esclusa)", .Group = "Oneri"}},
    {"ImportoSpeseBolli", krxdCurrency, 0, {.Info = "Importo relativo alle spese dei bolli (IVA esclusa)", .Group = "Oneri"}},
    {"ImportoTotaleOneri", krxdCurrency, 0,
     {.Info = "Importo totale relativo agli oneri (IVA esclusa)", .Group = "Oneri"}},
    {"ImportoAcconto", krxdCurrency, 0, {.Info = "Importo di acconto per l'impegno di pagamento", .Group = "Pagamento"}},
};

inline const ColumnDesign kDocumentClosingFlags[] = {
    {"Archiviato", krxdBoolean, 0,
     {.Info = "Indica che l'operazione è stata correttamente completata e archiviata", .Group = "Info", .Edit = krulUserAdmin}},
    {"CopiatoBackup", krxdBoolean, 0,
     {.Info = "Indica se l'operazione è stata copiata nell'archivio di salvataggio", .Group = "Info", .Edit = krulUserAdmin}},
    {"SpostatoBackup", krxdBoolean, 0,
     {.Info = "Indica se l'operazione è stata spostata nell'archivio di salvataggio", .Group = "Info", .Edit = krulUserAdmin}},
    {"LinguaReport", krxdInteger, 0,
     {.Required = false,
      .Info = "Lingua da utilizzare per la reportistica verso il soggetto (prioritario rispetto all'eventuale "
              "impostazione nel Soggetto)",
      .Group = "Info",
      .Choices = "LANGUAGE"}},
};

} // namespace quorvik::tables
