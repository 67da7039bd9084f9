#include "quorvik/exchange/MigrazioneTabelle.h"

#include "quorvik/exchange/ScriptTemplates.h"
#include "quorvik/tables/common/TableDesign.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include <QStringList>

namespace quorvik {

namespace {

using namespace tables;

const char *const kProfiles = "0|PROFILO CONDIVISO|1|PROFILO 1|2|PROFILO 2|3|PROFILO 3|4|PROFILO 4|5|PROFILO 5";

const IdentityDesign kStepsIdentity = {.Version = 2.2, .Description = "Migrazione Dati", .Edit = krulUserAdmin};

const ColumnDesign kStepColumns[] = {
    {"NomeDestinazione", krxdText, 64, {.Info = "Nome della tabella destinazione"}},
    {"QueryOrigine", krxdLargeText, 0,
     {.Info = "Nome della tabella di origine, criteri di ricerca (dopo WHERE) o intera query (SELECT)"}},
    {"NomeOriginePrimaria", krxdText, 64,
     {.Info = "Nome della tabella primaria di origine, necessaria per il formato Kestrel"}},
    {"IndiceSequenza", krxdInteger, 0, {.Info = "Definisce la sequenza di elaborazione", .Group = "Opzioni"}},
    {"TipoAggiornamento", krxdInteger, 0,
     {.Info = "Tipo di elaborazione per l'aggiornamento dei dati",
      .Group = "Ripartenza",
      .Choices = "0|AGGIORNAMENTO COMPLETO|1|DIFFERENZIALE CON DATA RIPARTENZA"}},
    {"IDDataRipartenzaQuery", krxdText, 64,
     {.Info = "Identificativo della data da sostituire nella query per la ripartenza (formato yyyy/mm/dd)",
      .Group = "Ripartenza"}},
    {"ScriptDataRipartenzaVB", krxdLargeText, 0,
     {.Info = "Codice Script (VB) per eventuali modifiche alla data ripartenza", .Group = "Ripartenza"}},
    {"ScriptFiltroVB", krxdLargeText, 0, {.Info = "Codice Script (VB) per eventuale filtro sui dati", .Group = "Filtro"}},
    {"IgnoraIncompleti", krxdBoolean, 0, {.Info = "Indica di ignorare elementi incompleti", .Group = "Opzioni"}},
    {"IgnoraErrori", krxdBoolean, 0, {.Info = "Indica di ignorare elementi che riportano errori", .Group = "Opzioni"}},
    {"Disabilitato", krxdBoolean, 0,
     {.Info = "Indica di non considerare l'importazione di questo elemento", .Group = "Opzioni"}},
    {"AbilitaControlloEventi", krxdBoolean, 0,
     {.Info = "Attiva l'esecuzione delle regole interne che controllano la modifica/aggiunta dei dati",
      .Group = "Opzioni"}},
    {"VerificaRiferimentiEliminati", krxdText, 127,
     {.Info = "Nome/i delle 'References' da verificare prima della modifica per acquisire cancellazioni (per i nomi "
              "vedi struttura tabella, separare con virgola ',' se più di uno)",
      .Group = "Opzioni"}},
    {"Profilo", krxdInteger, 0, {.Info = "Raggruppa questa configurazione nel profilo specificato", .Choices = kProfiles}},
    {"Note", krxdText, 255, {.Info = "Eventuali note aggiuntive", .Group = "Note"}},
};

const ReferenceDesign kStepReferences[] = {
    {"Campi", "MigrazioneCampi",
     {.Multiple = true, .Owner = true, .DescriptionColumns = "NomeDestinazione,NomeOrigine", .Group = "Campi"}},
};

const IndexDesign kStepIndexes[] = {
    // A destination table has at most one step per profile.
    {"NomeDestinazione,Profilo", true, "IdxMigrazione"},
    {"Profilo,IndiceSequenza", false, "IdxMigOrd"},
    {"NomeOriginePrimaria", false},
};

const IdentityDesign kFieldsIdentity = {.Version = 1.3, .Edit = krulUserAdmin};

const ColumnDesign kFieldColumns[] = {
    {"NomeDestinazione", krxdText, 64, {.Info = "Nome della tabella destinazione"}},
    {"NomeOrigine", krxdText, 64, {.Info = "Nome della tabella origine, può essere vuoto se impostato mediante script"}},
    {"ScriptVB", krxdLargeText, 0, {.Info = "Codice Script (VB) per eventuale elaborazione valore campo"}},
    {"Note", krxdText, 255, {.Info = "Eventuali note aggiuntive"}},
};

const IndexDesign kFieldIndexes[] = {{"NomeDestinazione", false}};

// Up to version 1.6 the restart identifier was kept in ValoreDataQuery; the
// structure pass calls the upgrade after it added the new column and before
// it drops the old one, so both are there.
const UpgradeSql kFrom16[] = {{"UPDATE MigrazioneTabelle SET IDDataRipartenzaQuery=ValoreDataQuery"}};

const QString kTipoAggiornamento = QStringLiteral("TipoAggiornamento");
const QString kIdentifier = QStringLiteral("IDDataRipartenzaQuery");

void refuseAt(clsDataSource &ds, const QString &column, const QString &text)
{
    ds.setRemarkableFieldName(column);
    ds.RaiseException(text);
}

bool differential(const clsDataSource &ds) { return ds.ColValueNum(kTipoAggiornamento).toDouble() == 1; }

/// A differential step needs its identifier; one the origin's text does not
/// hold is only told. True when the row is refused.
bool refuseMissingRestartIdentifier(clsDataSource &ds)
{
    const QString identifier = ds.ColValueStr(kIdentifier);
    if (identifier.trimmed().isEmpty()) {
        refuseAt(ds, kIdentifier,
                 QStringLiteral("Devi specificare l'identificativo da sostituire nella query con la Data Ripartenza"));
        return true;
    }
    if (!ds.ColValueStr(QStringLiteral("QueryOrigine")).contains(identifier, Qt::CaseSensitive)) {
        ds.setRemarkableFieldName(QStringLiteral("QueryOrigine"));
        ds.RaiseMessage(QStringLiteral("La ripartenza può funzionare correttamente solo se l'identificativo della Data "
                                       "viene opportunamente impostato nella Query di Origine..."));
    }
    return false;
}

bool refuseUnknownDestination(clsDataSource &ds)
{
    const QString name = ds.ColValueStr(QStringLiteral("NomeDestinazione"));
    if (ds.Table()->Database()->Tables()->Exist(name)) return false;
    refuseAt(ds, QStringLiteral("NomeDestinazione"),
             name.isEmpty() ? QStringLiteral("Devi specificare il nome della tabella destinazione")
                            : QStringLiteral("La tabella di destinazione non esiste"));
    return true;
}

/// The names are split at every comma as they stand: a blank after a
/// comma belongs to the next name, which then names no reference.
void refuseUnknownDeletedReferences(clsDataSource &ds)
{
    const QString list = ds.ColValueStr(QStringLiteral("VerificaRiferimentiEliminati"));
    if (list.isEmpty()) return;
    const auto destination =
        ds.Table()->Database()->Tables()->Item(com::Variant(ds.ColValueStr(QStringLiteral("NomeDestinazione"))));
    for (const QString &item : list.split(QLatin1Char(','))) {
        if (destination->IsReferenceName(item)) continue;
        QString names;
        for (int16_t i = 1; i <= destination->RefCount(); ++i)
            names += destination->ref(com::Variant(int32_t(i)))->Name() + QLatin1Char(',');
        return refuseAt(ds, QStringLiteral("VerificaRiferimentiEliminati"),
                        QLatin1Char('\'') + item
                            + QStringLiteral("' non è un nome valido, puoi specificare uno o più nomi di References "
                                             "validi (")
                            + names + QStringLiteral(" vedi specifiche tabella)"));
    }
}

} // namespace

void MigrazioneTabelle::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kStepsIdentity); }

void MigrazioneTabelle::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kStepColumns);
    declare(ref, kStepReferences);
    declare(inx, kStepIndexes);
}

void MigrazioneTabelle::OnNewRow(clsDataSource &ds)
{
    ds.setColValue(kIdentifier, QString());
    ds.setColValue(QStringLiteral("Note"), QString());
    ds.setColValue(QStringLiteral("ScriptFiltroVB"), exchange::FilterTemplate());
    ds.setColValue(QStringLiteral("ScriptDataRipartenzaVB"), exchange::RestartTemplate());
    ds.setColValue(QStringLiteral("IndiceSequenza"), 0);
    ds.setColValue(QStringLiteral("Disabilitato"), false);
    ds.setColValue(QStringLiteral("IgnoraIncompleti"), false);
    ds.setColValue(QStringLiteral("IgnoraErrori"), false);
    ds.setColValue(QStringLiteral("NomeOriginePrimaria"), QString());
    ds.setColValue(QStringLiteral("AbilitaControlloEventi"), false);
    ds.setColValue(QStringLiteral("VerificaRiferimentiEliminati"), QString());
    ds.setColValue(QStringLiteral("Profilo"), 0);
}

// The first refusal ends the checks (a cancel running lets every refusal
// pass silently, and the checks stop there too).
void MigrazioneTabelle::OnUpdateRow(clsDataSource &ds)
{
    if (differential(ds) && refuseMissingRestartIdentifier(ds)) return;
    if (refuseUnknownDestination(ds)) return;
    refuseUnknownDeletedReferences(ds);
}

// A stored step whose restart identifier or script changes becomes a
// differential one; on a new row the user chooses the kind alone.
void MigrazioneTabelle::OnUpdateField(clsDataSource &ds, QString &column)
{
    if (column != QStringLiteral("ScriptDataRipartenzaVB") && column != kIdentifier) return;
    if (ds.RowCanceling() || ds.RowAdding()) return;
    if (!differential(ds)) ds.setColValue(kTipoAggiornamento, 1);
}

void MigrazioneTabelle::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (!created && oldVersion < 1.7) runUpgrade(*ds.Connection(), kFrom16);
}

void MigrazioneCampi::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kFieldsIdentity); }

void MigrazioneCampi::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kFieldColumns);
    declare(inx, kFieldIndexes);
}

void MigrazioneCampi::OnNewRow(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("NomeOrigine"), QString());
    ds.setColValue(QStringLiteral("Note"), QString());
    ds.setColValue(QStringLiteral("ScriptVB"), exchange::ValueTemplate());
}

} // namespace quorvik
