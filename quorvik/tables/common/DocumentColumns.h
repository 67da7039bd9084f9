#pragma once

// Column rows that the document headers declare alike, in their order:
// the five charges with their total and the down payment, and the closing
// flags with the report language; the reference to the delivery notes that
// evade an order; the identity a row keeps between the archive and its
// backups.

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

/// A row's identity between the working archive and its backups, given by
/// the first backup that saves the row and carried by every copy: each
/// archive gives its rows keys of its own, and a deleted document's number
/// (an instalment's day and number) comes back into use, so neither tells
/// a restore whether a saved row and a working one are the same.
inline constexpr const char *kArchiveIdentityName = "IdentificativoUnivoco";
inline const ColumnDesign kArchiveIdentity = {
    kArchiveIdentityName,
    krxdText,
    36,
    {.Required = false,
     .Info = "Identificativo dell'elemento tra l'archivio di lavoro e i suoi salvataggi",
     .Group = "Info",
     .Edit = krulUserSystem,
     .View = krulUserSystem}};

} // namespace quorvik::tables
