#include "quorvik/exchange/migration/MigrationRun.h"

#include "quorvik/exchange/migration/ConnectionSecrets.h"
#include "quorvik/exchange/migration/MigrationRecordWriter.h"
#include "quorvik/exchange/migration/MigrationScripts.h"
#include "quorvik/exchange/migration/RunHost.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "ado/AdoEnums.h"
#include "ado/Connection.h"
#include "com/CaughtError.h"
#include "com/ComError.h"
#include "com/Runtime.h"
#include "script/ScriptControl.h"

#include <cstdlib>

namespace quorvik::migration {

namespace {

using namespace Qt::StringLiterals;

const QString kOriginConnection = u"ConnessioneArchivioOrigine"_s;
const QString kLastMigration = u"UltimaDataMigrazione"_s;
const QString kNextVersion = u"VersioneProssimoAggiornamento"_s;

bool isEmptyValue(const com::Variant &v) { return v.isEmpty() || v.isMissing() || (v.varType() == com::vbString && v.toString().isEmpty()); }

class Run {
public:
    Run(RunHost &host, const MigrationRequest &request)
        : m_host(host), m_r(request), m_cn(*program().connection), m_db(*program().database)
    {
    }

    bool run();
    /// The general failure path: the end of the run's own steps is skipped.
    void fail(const com::ComError &e)
    {
        log(u"MIGRAZIONE NON COMPLETATA: "_s + e.description() + LinePart(m_scripts ? m_scripts->engine() : nullptr), 2);
        m_host.closeMessage();
    }

private:
    enum class Step { Next, Stop };

    bool diagnostic() const { return m_r.diagnostic1 || m_r.diagnostic2; }
    void log(const QString &text, int level) { m_host.log(text, level); }
    QString param(const QString &name, const QString &fallback = {}) { return m_db.DB_GetParam(m_cn, name, fallback, false); }
    void takeDefaults();
    Step runStep(clsDataSource &step, int i, int steps);
    QString originQuery(clsDataSource &step, const com::Variant &stepDate);
    void finish();

    RunHost &m_host;
    const MigrationRequest &m_r;
    clsConnection &m_cn;
    clsDatabase &m_db;
    com::Variant m_restartDate;
    com::Variant m_version;
    ado::ConnectionPtr m_origin;
    ado::RecordsetPtr m_records;
    std::shared_ptr<clsDataSource> m_destination;
    std::unique_ptr<StepScripts> m_scripts;
    bool m_interrupted = false;
};

void Run::takeDefaults()
{
    m_restartDate = m_r.restartDate;
    if (m_restartDate.isMissing()) {
        const QString last = m_r.updateParams ? param(kLastMigration) : QString();
        m_restartDate = vb::IsDate(com::Variant(last)) ? com::Variant(last) : com::Variant(QString());
    }
    m_version = m_r.version;
    if (m_version.isMissing())
        m_version = m_r.updateParams ? vb::CDbl(com::Variant(param(kNextVersion, u"0"_s))) : com::Variant(0.0);
}

// The restart identifier is replaced as written, letter case included; a
// text without a blank is a table's name.
QString Run::originQuery(clsDataSource &step, const com::Variant &stepDate)
{
    QString text = step.ColValueStr(u"QueryOrigine"_s);
    const QString identifier = step.ColValueStr(u"IDDataRipartenzaQuery"_s);
    if (step.ColValueNum(u"TipoAggiornamento"_s).toDouble() == 1 && !identifier.isEmpty()) {
        const com::Variant date = isEmptyValue(stepDate) ? com::Variant(com::Date{0}) : stepDate;
        text.replace(identifier, clsKestrel::FormatQueryParameter(date, krxdDate, true), Qt::CaseSensitive);
    }
    if (m_r.diagnostic1) log(u"ORIGINE: "_s + text, 3);
    return text.contains(u' ') ? text : u"SELECT * FROM "_s + text;
}

Run::Step Run::runStep(clsDataSource &step, int i, int steps)
{
    const QString name = step.ColValueStr(u"NomeDestinazione"_s);
    m_host.showMessage(u"MIGRAZIONE DATI "_s + (steps > 1 ? u"[%1 di %2] "_s.arg(i).arg(steps) : QString()) + name);
    if (diagnostic()) log(u"MIGRAZIONE DATI "_s + name, 3);

    m_scripts = std::make_unique<StepScripts>(m_host, name);
    com::Variant stepDate = m_restartDate;
    if (step.ColValueNum(u"TipoAggiornamento"_s).toDouble() == 1
        && !m_scripts->restartDate(step.ColValueStr(u"ScriptDataRipartenzaVB"_s), m_restartDate, stepDate))
        return Step::Stop;
    if (!m_scripts->prepareFilter(step.ColValueStr(u"ScriptFiltroVB"_s))) return Step::Stop;
    if (!m_scripts->prepareValues(*step.GetReference(u"Campi"_s))) return Step::Stop;

    const QString query = originQuery(step, stepDate);
    m_records = ado::Recordset::create();
    try {
        if (m_r.recordLimit > 0) m_records->setMaxRecords(m_r.recordLimit);
        m_records->Open(com::Variant(query), com::Variant(m_origin), ado::adOpenKeyset, ado::adLockReadOnly,
                        ado::adCmdUnspecified);
    } catch (const com::ComError &e) {
        log(u"Errore in accesso alla tabella o query di origine: "_s + e.description(), 2);
        return Step::Stop;
    }
    try {
        m_destination = modZentoFormUtility::GetTable(com::Variant(name))->GetDataSource(program().connection);
    } catch (const com::ComError &e) {
        log(u"Errore in accesso alla tabella destinazione: "_s + e.description(), 2);
        return Step::Stop;
    }
    m_destination->Events()->setDisableEvents(!step.ColValueBool(u"AbilitaControlloEventi"_s));
    m_scripts->addNamespace(m_records, m_destination);

    if (m_records->EOF_()) {
        if (diagnostic()) log(u"La tabella o query di origine risulta vuota."_s, 3);
        return Step::Next;
    }
    RecordWriter writer(m_host, {m_r.recordLimit, m_version, m_r.versionColumn, m_r.diagnostic1},
                        {name, step.ColValueBool(u"IgnoraIncompleti"_s), step.ColValueBool(u"IgnoraErrori"_s),
                         step.ColValueStr(u"VerificaRiferimentiEliminati"_s)},
                        m_destination);
    m_records->MoveLast();
    const int32_t count = m_records->RecordCount();
    m_host.startProgress(count, true);
    m_records->MoveFirst();

    int32_t k = 0;
    Step outcome = Step::Next;
    Pairs pairs;
    while (!m_records->EOF_() && (m_r.recordLimit == 0 || k < m_r.recordLimit)) {
        ++k;
        if (!m_host.progress()) {
            log(u"Interruzione utente. (Tabella "_s + name + u", Record: "_s + QString::number(k) + u")"_s, 1);
            outcome = Step::Stop;
            break;
        }
        com::Variant ignore;
        const StepScripts::Verdict verdict = m_scripts->filter(ignore);
        if (verdict == StepScripts::Verdict::Stop) {
            outcome = Step::Stop;
            break;
        }
        if (verdict == StepScripts::Verdict::Ignore) {
            if (m_r.diagnostic1 && m_r.diagnostic2)
                log(u"Il codice Script di filtro (ScriptFiltroVB, Tabella "_s + name + u") ha ignorato il record "_s
                        + QString::number(k) + u" (Ignore/Remove="_s + vb::CStr(ignore).toString() + u")"_s,
                    0);
            m_records->MoveNext();
            continue;
        }
        if (!m_scripts->values(*m_records, pairs) || writer.write(pairs, k) == RecordWriter::Outcome::Stop) {
            outcome = Step::Stop;
            break;
        }
        m_records->MoveNext();
    }
    if (diagnostic())
        log(u"RECORD ELABORATI "_s + (k < count ? u"%1/%2"_s.arg(k).arg(count) : QString::number(k)) + u", AGGIUNTI "_s
                + QString::number(writer.added()) + u", IGNORATI "_s + QString::number(writer.ignored()),
            3);
    return outcome;
}

void Run::finish()
{
    if (m_r.updateParams && m_r.recordLimit == 0) {
        m_db.DB_SetParam(m_cn, kLastMigration, clsKestrel::FormatParameter(com::Variant(clock::today()), krxdDate));
        m_db.DB_SetParam(m_cn, kNextVersion,
                         clsKestrel::FormatParameter(com::Variant(m_version.toDouble() + 0.01), krxdDouble));
    }
    m_records.reset();
    if (m_origin && m_origin->State() == ado::adStateOpen) m_origin->Close();
    if (m_destination && !m_destination->DataClosed()) {
        m_destination->ReleaseCache(false);
        m_destination->CloseData();
    }
    m_host.closeMessage();
    const QString test = m_r.recordLimit > 0 ? u"(TEST) "_s : QString();
    if (m_interrupted) log(test + u"MIGRAZIONE INTERROTTA."_s, 3);
    else log(test + u"MIGRAZIONE COMPLETATA."_s, 0);
    modZentoFormUtility::ClearSavedError();
}

bool Run::run()
{
    auto steps = modZentoFormUtility::GetTable(com::Variant(u"MigrazioneTabelle"_s))
                     ->GetDataSource(program().connection,
                                     WithProfileCriterion(m_r.destinationTable.isEmpty()
                                                              ? u"Not Disabilitato"_s
                                                              : u"NomeDestinazione="_s
                                                                    + clsKestrel::FormatValueForQuery(
                                                                        com::Variant(m_r.destinationTable), krxdText,
                                                                        m_cn.ProviderType()),
                                                          m_r.profileSelector),
                                     u"Profilo,IndiceSequenza"_s);
    if (steps->DataEmpty()) {
        log(u"Nessuna tabella risulta configurata per la migrazione selezionata "_s + u"(PROFILO = "_s
                + ProfileShown(m_r.profileSelector) + u")"_s,
            0);
        return false;
    }
    takeDefaults();
    log((m_r.recordLimit != 0 ? u"(TEST) "_s : QString()) + u"MIGRAZIONE DATI... "_s
            + (isEmptyValue(m_restartDate) ? QString() : u"(data ripartenza "_s + vb::CStr(m_restartDate).toString() + u")"_s),
        3);
    m_host.showMessage((m_r.recordLimit != 0 ? u"Test "_s : QString()) + u"Migrazione dati in corso..."_s);
    if (m_r.recordLimit > 0) log(u"Elaborazione dei primi "_s + QString::number(m_r.recordLimit) + u" records"_s, 3);

    const QString connection = param(kOriginConnection);
    if (connection.isEmpty()) {
        log(u"Non è stata configurata la connessione al database di origine."_s, 2);
        m_host.closeMessage();
        return false;
    }
    if (diagnostic()) log(u"Connessione al database di origine: "_s + ConnectionStringForDisplay(connection), 3);
    m_origin = ado::Connection::create();
    m_origin->setCursorLocation(ado::adUseClient);
    m_origin->Open(OpenableConnectionString(connection));
    m_origin->setCommandTimeout(60);

    const int32_t count = steps->RowCount();
    int i = 0;
    for (bool more = steps->RowFirst(); more; more = steps->RowNext()) {
        if (runStep(*steps, ++i, count) == Step::Stop) {
            m_interrupted = true;
            break;
        }
    }
    finish();
    return !m_interrupted;
}

} // namespace

QString WithProfileCriterion(const QString &criterion, int16_t profileSelector)
{
    QString profile;
    if (profileSelector == 0) profile = u"Profilo=0"_s;
    else if (profileSelector > 0 && profileSelector != 99) profile = u"(Profilo=0 Or Profilo=%1)"_s.arg(profileSelector);
    else if (profileSelector < 0) profile = u"Profilo=%1"_s.arg(-int(profileSelector));
    if (profile.isEmpty()) return criterion;
    return criterion.isEmpty() ? profile : criterion + u" AND "_s + profile;
}

QString ProfileShown(int16_t profileSelector)
{
    return profileSelector == 99 ? u"TUTTI"_s : QString::number(std::abs(profileSelector));
}

bool RunMigration(RunHost &host, const MigrationRequest &request)
{
    Run run(host, request);
    try {
        return run.run();
    } catch (...) {
        run.fail(com::caughtError(u"MigrazioneDati"_s));
        return false;
    }
}

} // namespace quorvik::migration
