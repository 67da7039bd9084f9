#include "quorvik/exchange/migration/MigrationRecordWriter.h"

#include "quorvik/exchange/migration/RunHost.h"

#include "connection/clsConnection.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "os/modOSWinUtil.h"

namespace quorvik::migration {

namespace {

com::Variant pairArray(const Pairs &pairs)
{
    std::vector<com::Variant> flat;
    flat.reserve(pairs.size() * 2);
    for (const auto &[name, value] : pairs) {
        flat.emplace_back(name);
        flat.push_back(value);
    }
    return com::Variant(com::SafeArray::fromList(std::move(flat)));
}

/// The names split at every comma, neither trimmed nor dropped when empty;
/// none for a text of blanks only.
QStringList referenceList(const QString &text)
{
    if (text.trimmed().isEmpty()) return {};
    return text.split(QLatin1Char(','));
}

bool ownedOrMultiple(const clsDefReference &ref) { return ref.ReferencedOwner() || ref.MultipleReferences(); }

} // namespace

RecordWriter::RecordWriter(RunHost &host, RecordRunSettings run, RecordStepOptions step,
                           std::shared_ptr<clsDataSource> destination)
    : m_host(host), m_run(std::move(run)), m_step(std::move(step)), m_ds(std::move(destination)),
      m_references(referenceList(m_step.deletedReferences)), m_formerReferences(size_t(m_references.size()))
{
}

com::Variant RecordWriter::findRow(const Pairs &pairs)
{
    m_criteria = m_ds->Table()->GetUniqueIndexesQueryCriteriaEx1(true, nullptr, false, false, omcMatchEqual, false,
                                                                 false, m_ds->Connection()->ProviderType(),
                                                                 pairArray(pairs));
    m_ds->SetContainerReference(nullptr, nullptr);
    return m_ds->FindRow(m_criteria, true) ? m_ds->RowOID(false) : com::Variant();
}

void RecordWriter::prepareRow(const Pairs &pairs, const com::Variant &keyOID, bool &remembered)
{
    if (keyOID.isEmpty()) {
        m_ds->NewRow(pairs);
        return;
    }
    // What the single references point at before the new values, so that a
    // row they no longer point at can go.
    for (qsizetype i = 0; i < m_references.size(); ++i) {
        const auto ref = m_ds->ColReference(com::Variant(m_references[i]));
        if (ownedOrMultiple(*ref)) continue;
        m_formerReferences[size_t(i)] = m_ds->ColReferenceOID(com::Variant(m_references[i]), false);
        remembered = true;
    }
    m_ds->MoveToRowOID(keyOID);
    m_ds->SetValues(pairs);
    if (!m_references.isEmpty() && (m_ds->RowChanged(false, false) || m_ds->RowChanging(false, false))) {
        for (const QString &name : m_references) {
            if (m_ds->ColReference(com::Variant(name))->ReferencedOwner()) m_ds->RefDeleteAll(name, true);
        }
    }
    if (m_ds->RowChanged(false, false) && !m_ds->RowChanging(false, false)) m_ds->EditRow();
}

RecordWriter::Outcome RecordWriter::refuseRow(Kestrel_ErrorCode code, const QString &column, const QString &message,
                                              const Pairs &pairs, int32_t k)
{
    ++m_ignored;
    const QString text = message + (message.isEmpty() ? QString() : QStringLiteral(", "))
                         + clsKestrel::GetErrorDescription(code, ollItalian);
    const QString completeName = m_ds->IsColTypeReference(com::Variant(column))
                                     ? m_ds->ColReference(com::Variant(column))->CompleteName()
                                     : m_ds->ColField(com::Variant(column))->CompleteName(false);
    m_host.log(text + QStringLiteral(" in validazione di <") + completeName + QStringLiteral(">, valore destinazione (")
                   + m_ds->ColValueStr(com::Variant(column)) + QStringLiteral("), tabella destinazione ")
                   + m_step.destination + QStringLiteral(", Record: ") + QString::number(k),
               2);
    if (!m_step.ignoreIncomplete || m_run.diagnostic1)
        m_host.log(QStringLiteral("DETTAGLI ERRORE: ") + m_step.destination + QStringLiteral(", valori origine: ")
                       + QuotedPairText(pairs),
                   3);
    // With the option the row stays as it is, neither written nor cancelled:
    // the next record's key search selects the rows again.
    return m_step.ignoreIncomplete ? Outcome::Done : Outcome::Stop;
}

void RecordWriter::refreshContainers()
{
    const auto table = m_ds->Table();
    for (int16_t c = 1; c <= table->ContainerCount(); ++c) {
        const auto ref = table->ContainerReferenced(com::Variant(int32_t(c)), false);
        if (!ref || !ref->ReferencedOwner() || ref->SystemReference()) continue;
        const auto container = m_ds->GetContainer(com::Variant(int32_t(c)), vybDefault, oqoMissingParam, vylDefault, 0, false);
        if (!container || container->Table()->Columns()->DisableSignatureColumn()) continue;
        container->setConfirmAllHierarchyModify(true);
        container->setConfirmAllInformationMessage(true);
        container->setConfirmAllRequestMessage(true);
        container->Events()->setDisableEvents(false);
        container->Events()->setDisableContainerEvents(true);
        for (bool more = container->RowFirst(); more; more = container->RowNext()) {
            container->RefreshRowSignature(true);
            container->UpdateRow(false);
        }
    }
}

// A failure kept from the steps before lets the loop end after the first
// name that passes its reference test, as the steps run on past a failure.
void RecordWriter::deleteFormerReferences(bool stopAfterFirst, std::optional<com::ComError> &failure)
{
    try {
        for (qsizetype i = 0; i < m_references.size(); ++i) {
            const QString &name = m_references[i];
            const auto ref = m_ds->ColReference(com::Variant(name));
            const com::Variant &former = m_formerReferences[size_t(i)];
            if (ownedOrMultiple(*ref) || modOSWinUtil::IsMissingValue(former)) continue;
            if (!clsKestrel::IsSameOID(former, m_ds->ColReferenceOID(com::Variant(name), false))) {
                const auto referenced = m_ds->GetDataSource(ref->ReferencedObjectName(), oqoMissingParam);
                if (referenced->FindRow(referenced->RowOIDQueryString(true, former, omcMatchEqual), true))
                    referenced->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, true);
            }
            if (stopAfterFirst) break;
        }
    } catch (const com::ComError &e) {
        if (!failure) failure = e;
    }
}

void RecordWriter::writeRow(bool remembered, std::optional<com::ComError> &failure)
{
    if (!m_ds->RowChanging(false, false) && !m_ds->RowChanged(false, false)) return;
    try {
        if (!m_run.versionColumn.isEmpty() && m_ds->ColExist(m_run.versionColumn))
            m_ds->setColValue(com::Variant(m_run.versionColumn), m_run.version);
        m_ds->UpdateRow(true);
    } catch (const com::ComError &e) {
        failure = e;
    }
    // Without the rules the owning rows do not hear of the change: they are
    // signed again, so that other workstations see it.
    if (m_ds->Events()->DisableEvents()) {
        try {
            refreshContainers();
        } catch (const com::ComError &e) {
            if (!failure) failure = e;
        }
    }
    if (!m_references.isEmpty() && remembered) deleteFormerReferences(failure.has_value(), failure);
}

RecordWriter::Outcome RecordWriter::reportFailure(const com::ComError &e, const Pairs &pairs, int32_t k)
{
    m_host.log(QStringLiteral("Errore di aggiunta dati nella destinazione ") + m_step.destination
                   + QStringLiteral(", Record: ") + QString::number(k) + QStringLiteral(", Motivo: ") + e.description(),
               2);
    if (!m_step.ignoreErrors || m_run.diagnostic1) {
        const int level = m_step.ignoreErrors ? 3 : 2;
        m_host.log(QStringLiteral("Valori origine: ") + PlainPairText(pairs), level);
        m_host.log(QStringLiteral("Chiave destinazione: ") + m_criteria, level);
        m_host.log(QStringLiteral("Errore: ") + e.description(), level);
    }
    if (m_ds->RowChanging(false, false)) m_ds->CancelRow();
    return m_step.ignoreErrors ? Outcome::Done : Outcome::Stop;
}

RecordWriter::Outcome RecordWriter::write(const Pairs &pairs, int32_t k)
{
    const com::Variant keyOID = findRow(pairs);
    if (m_run.recordLimit > 0) {
        if (keyOID.isEmpty()) {
            m_host.log(QStringLiteral("AGGIUNTA RECORD ") + QString::number(k) + QStringLiteral(": ") + PlainPairText(pairs),
                       3);
            ++m_added;
        } else {
            m_host.log(QStringLiteral("MODIFICA RECORD ") + QString::number(k) + QStringLiteral(": ") + PlainPairText(pairs),
                       3);
        }
        return Outcome::Done;
    }
    bool remembered = false;
    std::optional<com::ComError> failure;
    try {
        prepareRow(pairs, keyOID, remembered);
        QString column, message;
        const Kestrel_ErrorCode code = m_ds->ValidateRowValues(column, &message, QString(), true);
        if (code != krxrNone) {
            if (refuseRow(code, column, message, pairs, k) == Outcome::Stop) return Outcome::Stop;
        } else {
            writeRow(remembered, failure);
        }
    } catch (const com::ComError &e) {
        failure = e;
    }
    if (failure && reportFailure(*failure, pairs, k) == Outcome::Stop) return Outcome::Stop;
    if (m_ds->RowAdded()) ++m_added;
    return Outcome::Done;
}

} // namespace quorvik::migration
