#include "quorvik/tables/cashbook/TabellaEventi.h"

#include "quorvik/services/Clock.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"

#include "com/Runtime.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kEventsIdentity = {.Version = 2.0, .Description = "Pianificazione Operazioni"};

const ColumnDesign kEventColumns[] = {
    {"Descrizione", krxdText, 64, {.Info = "Descrizione dell'evento"}},
    {"IndiceSequenza", krxdInteger, 0, {.Info = "Definisce la sequenza di esecuzione all'interno del gruppo"}},
    {"OraInizioEsecuzione", krxdTime, 0, {.Info = "Ora di esecuzione", .Group = "Ricorrenza"}},
    {"OraLimiteEsecuzione", krxdTime, 0,
     {.Required = false, .Info = "Ora entro la quale può essere rimandato", .Group = "Ricorrenza"}},
    {"TipoIntervallo", krxdInteger, 0,
     {.Info = "Tipologia dell'intervallo", .Group = "Ricorrenza", .Choices = "0|Minuti|1|Ore|2|Giorni"}},
    {"Intervallo", krxdInteger, 0, {.Info = "Intervallo giorni di ricorrenza", .Group = "Ricorrenza"}},
    {"EscludiGiorniSettimana", krxdText, 16,
     {.Info = "Giorni della settimana (1=Lun,2=Mar,..7=Dom) da escludere separati da virgola (Es.: 1,3)",
      .Group = "Ricorrenza"}},
    {"DataProssimaEsecuzione", krxdDateTime, 0, {.Info = "Data/ora prossima esecuzione evento", .Group = "Ricorrenza"}},
    {"DataUltimaEsecuzione", krxdDateTime, 0,
     {.Required = false, .Info = "Data/ora ultima esecuzione evento", .Group = "Ricorrenza"}},
    {"TipoEvento", krxdInteger, 0,
     {.Info = "Tipologia dell'evento",
      .Choices = "0|Migrazione Dati e Aggiornamento Fornitori|1|Acquisizione Ordini Fornitori|2|Esportazione Ordini|"
                 "3|Solo Esecuzione Script|4|Solo Migrazione Dati|5|Solo Aggiornamento Fornitori|9|Sospensione Server"}},
    {"FiltroProfilo", krxdInteger, 0,
     {.Info = "Elabora solo il profilo selezionato per il tipo di evento [0], [2]e [4] (il profilo condiviso [0] viene "
              "elaborato comunque)",
      .Group = "Filtri",
      .Choices = "0|PROFILO PREDEFINTO|1|PROFILO 0 e 1|2|PROFILO 0 e 2|3|PROFILO 0 e 3|4|PROFILO 0 e 4|5|PROFILO 0 e 5|"
                 "-1|SOLO PROFILO 1|-2|SOLO PROFILO 2|-3|SOLO PROFILO 3|-4|SOLO PROFILO 4|-5|PROFILO 5|99|TUTTI"}},
    {"ScriptVB", krxdLargeText, 0,
     {.Info = "Codice Script (VB) per operazioni specifiche (viene eseguito prima dell'evento se previsto)",
      .Group = "Script"}},
    {"Note", krxdText, 255, {.Info = "Eventuali note aggiuntive", .Group = "Note"}},
};

const ReferenceDesign kEventReferences[] = {
    {"GruppoSequenza", "TabellaGruppiEventi", {.DescriptionColumns = "Descrizione,Attivo"}},
    {"FiltroTabella", "MigrazioneTabelle",
     {.DescriptionColumns = "NomeDestinazione,Profilo",
      .Info = "Eventuale filtro per elaborazione singola tabella",
      .Group = "Filtri",
      .MinRequired = 0}},
    {"FiltroFornitori", "Fornitori",
     {.Multiple = true,
      .Owner = true,
      .CodeColumn = "Codice",
      .DescriptionColumns = "RagioneSociale",
      .Info = "Eventuale filtro per elaborazione fornitore/i",
      .Group = "Filtri",
      .MinRequired = 0}},
};

const IndexDesign kEventIndexes[] = {
    {"Descrizione", true},
    {"DataProssimaEsecuzione,GruppoSequenza,IndiceSequenza,OraInizioEsecuzione", false, "InxEventi"},
};

const IdentityDesign kGroupsIdentity = {.Version = 1.0, .Edit = krulUserAdmin};

const ColumnDesign kGroupColumns[] = {
    {"Descrizione", krxdUCaseText, 64},
    {"Attivo", krxdBoolean, 0, {.Info = "Attiva l'esecuzione degli eventi legati al gruppo"}},
};

const IndexDesign kGroupIndexes[] = {{"Descrizione", true}};

const UpgradeSql kFrom12[] = {
    {"UPDATE TabellaEventi SET IndiceSequenza=LivelloPriorità"},
    {"ALTER TABLE TabellaEventi DROP CONSTRAINT InxEventi"},
};
const UpgradeSql kFrom13[] = {{"UPDATE TabellaEventi SET DataProssimaEsecuzione=DataProssimoEvento"}};

int32_t kind(const clsDataSource &ds) { return ds.ColValueNum(QStringLiteral("TipoEvento")).toLong(); }

bool kindIn(int32_t k, std::initializer_list<int32_t> kinds) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); }

void refuseAt(clsDataSource &ds, const QString &column, const QString &text)
{
    ds.setRemarkableFieldName(column);
    ds.RaiseException(text);
}

/// Monday 1 to Sunday 7; pieces that are no number are passed over.
void checkExcludedWeekdays(clsDataSource &ds)
{
    const QString days = ds.ColValueStr(QStringLiteral("EscludiGiorniSettimana"));
    if (days.isEmpty()) return;
    for (const QString &piece : days.split(u',')) {
        if (!vb::IsNumeric(com::Variant(piece))) continue;
        const double day = vb::Val(com::Variant(piece));
        if (day < 1 || day > 7)
            ds.RaiseException(QStringLiteral("L'impostazione dei giorni di esclusione non è valida, specificare ")
                              + ds.ColField(QStringLiteral("EscludiGiorniSettimana"))->Info());
    }
}

/// The filters and the profile the kind of event takes.
void checkFilters(clsDataSource &ds)
{
    const int32_t k = kind(ds);
    const auto table = ds.GetReference(QStringLiteral("FiltroTabella"));
    const auto suppliers = ds.GetReference(QStringLiteral("FiltroFornitori"));
    const bool tableSet = table && !table->DataEmpty();
    if (tableSet && !kindIn(k, {0, 4}))
        return refuseAt(ds, QStringLiteral("FiltroTabella"),
                        QStringLiteral("Selezione tabella non prevista per questo tipo di evento..."));
    if (tableSet) ds.setColValue(QStringLiteral("FiltroProfilo"), 0);
    if (suppliers && !suppliers->DataEmpty() && !kindIn(k, {0, 1, 2, 5}))
        return refuseAt(ds, QStringLiteral("FiltroFornitori"),
                        QStringLiteral("Selezione agente non prevista per questo tipo di evento..."));
    const int32_t profile = ds.ColValueNum(QStringLiteral("FiltroProfilo")).toLong();
    if (profile == 0 && (k == 2 || (kindIn(k, {0, 4}) && !tableSet)))
        return refuseAt(ds, QStringLiteral("FiltroProfilo"),
                        QStringLiteral("Selezione profilo obbligatoria per questo tipo di evento..."));
    if (profile != 0 && !kindIn(k, {0, 2, 4}))
        refuseAt(ds, QStringLiteral("FiltroProfilo"),
                 QStringLiteral("Selezione profilo non necessaria per questo tipo di evento..."));
}

bool isDefaultGroup(const clsDataSource &ds) { return ds.ColValueStr(QStringLiteral("Descrizione")).isEmpty(); }

} // namespace

void TabellaEventi::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kEventsIdentity); }

void TabellaEventi::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kEventColumns);
    col.Item(QStringLiteral("FiltroProfilo"))->AddLanguage(ollDefault, QStringLiteral("Filtro Mig./Esp."), QString());
    declare(ref, kEventReferences);
    declare(inx, kEventIndexes);
    inx.setPresentationSequence(QStringLiteral("TipoEvento,Descrizione,GruppoSequenza,IndiceSequenza"));
}

void TabellaEventi::OnNewRow(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("DataProssimaEsecuzione"), clock::now());
    ds.setColValue(QStringLiteral("Intervallo"), 1);
    ds.setColValue(QStringLiteral("IndiceSequenza"), 0);
    ds.setColValue(QStringLiteral("FiltroProfilo"), 0);
    ds.setColValue(QStringLiteral("Note"), QString());
    ds.setColValue(QStringLiteral("ScriptVB"), QStringLiteral("Function Start\r\n\r\nEnd Function\r\n"));
    ds.setColValue(QStringLiteral("EscludiGiorniSettimana"), QStringLiteral("7"));
    ds.SetReference(QStringLiteral("GruppoSequenza"), QString());
}

void TabellaEventi::OnUpdateRow(clsDataSource &ds)
{
    checkExcludedWeekdays(ds);
    if (ds.RowValidating()) checkFilters(ds);
}

void TabellaEventi::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) return;
    if (oldVersion < 1.3) runUpgrade(*ds.Connection(), kFrom12);
    if (oldVersion < 1.4) runUpgrade(*ds.Connection(), kFrom13);
}

void TabellaGruppiEventi::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kGroupsIdentity); }

void TabellaGruppiEventi::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kGroupColumns);
    declare(inx, kGroupIndexes);
}

void TabellaGruppiEventi::OnNewRow(clsDataSource &ds) { ds.setColValue(QStringLiteral("Attivo"), true); }

void TabellaGruppiEventi::OnBeforeUpdateField(clsDataSource &ds, QString &)
{
    if (isDefaultGroup(ds) && !ds.RowCanceling() && !ds.RowAdding())
        ds.RaiseException(QStringLiteral("Non è possibile modificare questo elemento"));
}

void TabellaGruppiEventi::OnDeleteRow(clsDataSource &ds)
{
    if (isDefaultGroup(ds)) ds.RaiseException(QStringLiteral("Non è possibile eliminare questo elemento"));
}

void TabellaGruppiEventi::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    if (created) addRow(ds, {{"Descrizione", com::Variant(QString())}});
}

} // namespace quorvik
