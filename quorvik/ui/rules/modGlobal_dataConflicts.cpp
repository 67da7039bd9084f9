#include "quorvik/ui/rules/modGlobal_dataConflicts.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include <QWidget>

namespace quorvik::modGlobal {

namespace {

const QString kAnd = QStringLiteral(" AND ");

/// The remembered pairing of the copied row, keyed by the working archive's
/// key when saving and by the backup's when restoring.
QString rememberedPairing(const clsDataSource &remembered, const DataConflictSettings &s, const QString &key)
{
    if (s.Saving)
        return remembered.ColRefQueryString(QStringLiteral("PuntoVendita"), true, s.LocalPuntoVendita) + kAnd
               + remembered.ColQueryString(QStringLiteral("Chiave"), true, com::Variant(key)) + kAnd
               + remembered.ColRefQueryString(QStringLiteral("PuntoVenditaRemoto"), true, s.RemotePuntoVendita);
    return remembered.ColRefQueryString(QStringLiteral("PuntoVenditaRemoto"), true, s.RemotePuntoVendita) + kAnd
           + remembered.ColQueryString(QStringLiteral("ChiaveRemoto"), true, com::Variant(key)) + kAnd
           + remembered.ColRefQueryString(QStringLiteral("PuntoVendita"), true, s.LocalPuntoVendita);
}

/// The destination's rows that clash with the copied row, standing on the
/// one with the source's description where the destination's rows belong
/// to a container that describes them.
std::shared_ptr<clsDataSource> clashingRows(clsDataSource &source, clsDataSource &destination)
{
    const auto candidates = destination.GetDataSource(
        destination.Table()->Name(), oqoComplete, false, destination.GetUniqueIndexesQueryCriteria(true, vybDefault));
    const auto container = destination.ContainerReference();
    if (container && !container->DescriptionColumnName().isEmpty() && source.ColExist(container->DescriptionColumnName())) {
        const QString same = source.ColQueryString(container->DescriptionColumnName(), false);
        if (!candidates->FindRow(same, false, false) && !candidates->DataEmpty()) candidates->RowFirst();
    }
    return candidates;
}

bool resolveAutomatically(clsDataSource &destination, clsDataSource &candidates)
{
    destination.CancelRowIfNeeded(false);
    const QString chosen = candidates.DataEmpty() ? QString()
                                                  : candidates.GetFirstUniqueIndexQueryCriteriaEx(true, false, true);
    if (chosen.isEmpty() || !destination.FindRow(chosen, true))
        destination.RaiseException(QStringLiteral("L'elemento identificato per la risoluzione del conflitto non è "
                                                  "stato trovato nella destinazione"));
    return true;
}

/// A pairing selected for the copied row is one whose row has gone: the new
/// choice takes its place, so that the next copy does not meet it first.
void remember(clsDataSource &remembered, const DataConflictSettings &s, clsDataSource &source,
              clsDataSource &destination)
{
    clsDataSource &working = s.Saving ? source : destination;
    clsDataSource &backup = s.Saving ? destination : source;
    const com::Variant remoteKey(backup.GetFirstUniqueIndexQueryCriteria(true));
    const com::Variant key(working.GetFirstUniqueIndexQueryCriteria(true));
    if (!remembered.DataEmpty()) {
        remembered.setColValue(QStringLiteral("ChiaveRemoto"), remoteKey);
        remembered.setColValue(QStringLiteral("Chiave"), key);
        remembered.UpdateRow();
        return;
    }
    remembered.AddRow({{QStringLiteral("PuntoVenditaRemoto"), s.RemotePuntoVendita},
                       {QStringLiteral("ChiaveRemoto"), remoteKey},
                       {QStringLiteral("PuntoVendita"), s.LocalPuntoVendita},
                       {QStringLiteral("Chiave"), key}});
}

} // namespace

DataConflictSettings &DataConflictState()
{
    static DataConflictSettings state;
    return state;
}

void SetDataConflictContext(bool saving, bool automatic)
{
    DataConflictSettings &state = DataConflictState();
    state.Saving = saving;
    state.Automatic = automatic;
    state.LocalPuntoVendita = com::Variant();
    state.RemotePuntoVendita = com::Variant();
}

bool ResolveDataConflict(QWidget *&parentForm, clsDataSource &source, clsDataSource &destination,
                         Kestrel_DataConflictType)
{
    const DataConflictSettings &s = DataConflictState();
    const auto remembered = modZentoFormUtility::GetTable(QStringLiteral("GestioneConflitti"))
                                ->GetDataSource(program().connection, oqoComplete, false, QStringLiteral("1=0"));
    const QString key = source.GetFirstUniqueIndexQueryCriteria(true);
    remembered->setSelWhere(rememberedPairing(*remembered, s, key));
    remembered->Refresh();
    if (!remembered->DataEmpty()) {
        const QString other = remembered->ColValueStr(s.Saving ? QStringLiteral("ChiaveRemoto") : QStringLiteral("Chiave"));
        // The paired row may have been deleted since: the destination keeps
        // its failed row, whose keys name the clashing rows, until the
        // pairing is known to stand.
        if (!destination.Table()->GetDataSource(destination.Connection(), other, {}, 1)->DataEmpty()) {
            destination.CancelRowIfNeeded(false);
            if (destination.FindRow(other, true)) return true;
        }
    }

    const auto candidates = clashingRows(source, destination);
    if (s.Automatic) return resolveAutomatically(destination, *candidates);

    auto origin = source.shared_from_this();
    auto target = destination.shared_from_this();
    auto clashing = candidates;
    bool forAll = false;
    const bool resolved = kforms::clsKestrelForm::Implicit()->ManageConflict(origin, clashing, target, forAll, parentForm);
    if (resolved && forAll) remember(*remembered, s, source, destination);
    return resolved;
}

} // namespace quorvik::modGlobal
