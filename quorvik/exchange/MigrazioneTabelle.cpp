#include "quorvik/exchange/MigrazioneTabelle.h"

#include "quorvik/tables/common/TableDesign.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.7};

const ColumnDesign kColumns[] = {
    {"NomeDestinazione", krxdText, 64, {.Info = "Nome della tabella destinazione"}},
    {"Profilo", krxdInteger, 0,
     {.Choices = "0|PROFILO CONDIVISO|1|PROFILO 1|2|PROFILO 2|3|PROFILO 3|4|PROFILO 4|5|PROFILO 5"}},
};

} // namespace

void MigrazioneTabelle::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void MigrazioneTabelle::DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) { declare(col, kColumns); }

} // namespace quorvik
