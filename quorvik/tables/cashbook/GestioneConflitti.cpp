/*
 * Defines a temporary table that records, for two points of sale, which local key answers to which
 * remote key when copied data conflict. It consists of declarations alone; the two unique indexes
 * keep the pairing one to one and let it be looked up from either side.
 */
#include "quorvik/tables/cashbook/GestioneConflitti.h"

#include "quorvik/tables/common/TableDesign.h"

#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.0,
                                  .Description = "Gestione/Risoluzione Conflitti Copia Dati",
                                  .Edit = krulUserAdmin,
                                  .TemporaryData = true};

const ColumnDesign kColumns[] = {
    {"Chiave", krxdText, 255, {.Info = "Chiave di selezione dell'elemento da usare per la risoluzione del conflitto"}},
    {"ChiaveRemoto", krxdText, 255, {.Info = "Chiave di selezione dell'elemento che causa il conflitto"}},
};

// Both links lead to PuntiVendita, so each needs its own name to tell the resolving point from the
// one causing the conflict.
const ReferenceDesign kReferences[] = {
    {"PuntoVendita", "PuntiVendita",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione",
      .Info = "Punto Vendita / Distribuzione nel quale viene risolto il conflitto",
      .MinRequired = 0}},
    {"PuntoVenditaRemoto", "PuntiVendita",
     {.CodeColumn = "Codice",
      .DescriptionColumns = "Descrizione",
      .Info = "Punto Vendita / Distribuzione che causa il conflitto",
      .MinRequired = 0}},
};

// For one pair of points of sale a remote key maps to one local key at most,
// and a local key to one remote key.
const IndexDesign kIndexes[] = {
    {"ChiaveRemoto,PuntoVenditaRemoto,PuntoVendita", true, "SoluzioneLocale"},
    {"Chiave,PuntoVendita,PuntoVenditaRemoto", true, "SoluzioneRemoto"},
};

} // namespace

void GestioneConflitti::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void GestioneConflitti::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    // The indexes name PuntoVendita and PuntoVenditaRemoto, which come from the references and not
    // from kColumns.
    declare(inx, kIndexes);
    // Lists the conflicts by resolving point and local key, which keeps those of one local element
    // together.
    inx.setPresentationSequence(QStringLiteral("PuntoVendita,Chiave,PuntoVenditaRemoto,ChiaveRemoto"));
}

} // namespace quorvik
