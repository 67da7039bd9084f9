#include "quorvik/exchange/migration/ExportRun.h"

#include "quorvik/exchange/migration/ConnectionSecrets.h"
#include "quorvik/exchange/migration/ExportFiles.h"
#include "quorvik/exchange/migration/KeyedItems.h"
#include "quorvik/exchange/migration/MigrationRun.h"
#include "quorvik/exchange/migration/MigrationScripts.h"
#include "quorvik/exchange/migration/RunHost.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/DataSourceDispatch.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ado/AdoEnums.h"
#include "ado/Connection.h"
#include "com/ComError.h"
#include "script/ScriptControl.h"


namespace quorvik::migration {

namespace {

using namespace Qt::StringLiterals;

class Export {
public:
    Export(RunHost &host, const ExportRequest &request)
        : m_host(host), m_r(request), m_cn(*program().connection), m_db(*program().database)
    {
    }

    bool run();
    void fail(const com::ComError &e)
    {
        log(u"ESPORTAZIONE NON COMPLETATA: "_s + e.description() + LinePart(m_engine.get()), 2);
        m_host.closeMessage();
    }

private:
    bool diagnostic() const { return m_r.diagnostic1 || m_r.diagnostic2; }
    void log(const QString &text, int level) { m_host.log(text, level); }
    /// One step; False when the run ends (the failure flag is set).
    bool exportStep(clsDataSource &step, int i, int steps);
    bool prepareScript(const QString &text, DestinationFiles &files);
    /// Calls an entry point; False, logged, when it fails or answers other than True.
    bool entryPoint(const QString &name);
    void finish();

    RunHost &m_host;
    const ExportRequest &m_r;
    clsConnection &m_cn;
    clsDatabase &m_db;
    ado::ConnectionPtr m_destination = ado::Connection::create();
    std::shared_ptr<clsDataSource> m_steps;
    std::shared_ptr<clsDataSource> m_rows;
    std::unique_ptr<script::ScriptControl> m_engine;
    QString m_table;
    bool m_failed = false;
};

bool Export::entryPoint(const QString &name)
{
    com::Variant result;
    try {
        result = m_engine->run(name);
    } catch (const com::ComError &e) {
        modZentoFormUtility::SaveError(e);
        log(u"Errore Script <"_s + name + u"> di esportazione (ScriptVB): "_s + e.description() + LinePart(m_engine.get()), 2);
        return false;
    }
    if (AnsweredTrue(result)) return true;
    log(u"Il codice Script <"_s + name + u"> di esportazione (ScriptVB, Tabella "_s + m_table
            + u") ha interrotto l'importazione"_s,
        1);
    return false;
}

bool Export::prepareScript(const QString &text, DestinationFiles &files)
{
    m_engine = std::make_unique<script::ScriptControl>();
    m_engine->setLanguage(u"vbscript"_s);
    try {
        m_engine->addCode(text);
    } catch (const com::ComError &e) {
        log(u"Errore Script di esportazione (ScriptVB): "_s + e.description() + LinePart(m_engine.get()), 2);
        return false;
    }
    const bool appends = files.lastAppends();
    m_rows->setMemoVars(com::Variant(u"AccodamentoDati"_s), com::Variant(appends));
    m_rows->setMemoVars(com::Variant(u"AppendData"_s), com::Variant(appends));
    m_rows->setMemoVars(com::Variant(u"Indirizzario"_s), com::Variant(false));
    m_rows->setMemoVars(com::Variant(u"Path"_s), com::Variant(false));
    m_engine->addObject(u"dsRow"_s, DataSourceDispatch::wrap(m_rows));
    m_engine->addObject(u"objOut"_s, files.streams()->first().toObject());
    m_engine->addObject(u"objOutFile"_s, files.streams());
    m_engine->addObject(u"objXML"_s, files.documents()->first().toObject());
    m_engine->addObject(u"objXMLFile"_s, files.documents());
    m_engine->addObject(u"cnADODest"_s, m_destination);
    m_engine->addObject(u"objFSO"_s, files.fileSystem());
    m_engine->addObject(u"objFileName"_s, files.names());
    m_engine->addObject(u"objFilePath"_s, files.paths());
    return true;
}

bool Export::exportStep(clsDataSource &step, int i, int steps)
{
    m_table = step.ColValueStr(u"NomeTabella"_s);
    m_host.showMessage(u"ESPORTAZIONE DATI "_s + (steps > 1 ? u"[%1 di %2] "_s.arg(i).arg(steps) : QString()) + m_table);
    if (diagnostic()) log(u"TABELLA "_s + m_table + u"..."_s, 3);
    const QString own = step.ColValueStr(u"FiltroDati"_s);
    const QString filter = !m_r.filter.isEmpty() && !own.isEmpty() ? u"("_s + m_r.filter + u") AND "_s + own
                           : m_r.filter.isEmpty()                  ? own
                                                                   : m_r.filter;
    bool empty = false;
    try {
        m_rows = modZentoFormUtility::GetTable(com::Variant(m_table))->GetDataSource(program().connection, oqoSimple, false, filter);
        empty = m_rows->DataEmpty();
    } catch (const com::ComError &e) {
        log(u"Errore in accesso alla tabella: "_s + e.description(), 2);
        return false;
    }
    if (empty) {
        if (m_r.diagnostic1 && !filter.isEmpty()) log(u"QUERY: "_s + filter, 3);
        if (diagnostic()) log(u"NESSUN RECORD IDENTIFICATO."_s, 0);
        return true;
    }
    const QString names = step.ColValueStr(u"FileDestinazione"_s);
    log(u"File/s destinazione "_s + names, 3);
    DestinationFiles files(m_host);
    if (!files.prepare(names, step.ColValueBool(u"AccodaDati"_s))) return false;
    const QString text = step.ColValueStr(u"ScriptVB"_s);
    // The files of a script that does not load or start stay as prepared.
    if (!prepareScript(text, files)) return false;
    if (text.contains(u"function ExportStart"_s, Qt::CaseInsensitive) && !entryPoint(u"ExportStart"_s)) return false;

    m_host.startProgress(m_rows->RowCount(), true);
    int32_t visited = 0, added = 0;
    for (bool more = m_rows->RowFirst(); more && !m_rows->EOF_() && (m_r.recordLimit == 0 || visited < m_r.recordLimit);
         more = m_rows->RowNext()) {
        ++visited;
        if (!m_host.progress()) {
            log(u"Interruzione utente. (Tabella "_s + m_table + u", Record: "_s + QString::number(visited) + u")"_s, 1);
            m_failed = true;
            break;
        }
        if (!entryPoint(u"ExportRow"_s)) {
            m_failed = true;
            break;
        }
        ++added;
    }
    if (text.contains(u"function ExportEnd"_s, Qt::CaseInsensitive) && !entryPoint(u"ExportEnd"_s)) return false;
    if (diagnostic())
        log(u"RECORD ELABORATI "_s + QString::number(visited) + u", AGGIUNTI "_s + QString::number(added), 3);
    files.finish(m_failed);
    return !m_failed;
}

void Export::finish()
{
    if (m_destination->State() == ado::adStateOpen) m_destination->Close();
    m_steps.reset();
    if (m_rows && !m_rows->DataClosed()) {
        m_rows->ReleaseCache(false);
        m_rows->CloseData(false);
    }
    m_host.closeMessage();
    if (m_failed) log(u"ESPORTAZIONE INTERROTTA."_s, 3);
    else log(u"ESPORTAZIONE COMPLETATA."_s, 0);
}

bool Export::run()
{
    const QString table = m_r.tableName.isEmpty()
                              ? QString()
                              : u"NomeTabella="_s
                                    + clsKestrel::FormatValueForQuery(com::Variant(m_r.tableName), krxdText, m_cn.ProviderType());
    m_steps = modZentoFormUtility::GetTable(com::Variant(u"EsportazioneTabelle"_s))
                  ->GetDataSource(program().connection, WithProfileCriterion(table, m_r.profileSelector),
                                  u"Profilo,IndiceSequenza"_s);
    if (m_steps->DataEmpty()) {
        log(u"Nessuna tabella risulta configurata per l'esportazione selezionata"_s + u"(PROFILO = "_s
                + ProfileShown(m_r.profileSelector) + u")"_s,
            0);
        return false;
    }
    log(u"ESPORTAZIONE DATI... "_s, 3);
    m_host.showMessage(u"Esportazione dati tabelle in corso..."_s);
    if (m_r.recordLimit > 0) log(u"Elaborazione di TEST sui primi "_s + QString::number(m_r.recordLimit) + u" records"_s, 3);
    const QString connection = m_db.DB_GetParam(m_cn, u"ConnessioneArchivioOrigine"_s, {}, false);
    if (!connection.isEmpty()) {
        if (m_r.diagnostic1)
            log(u"Connessione al database di destinazione: "_s + ConnectionStringForDisplay(connection), 3);
        m_destination->setCursorLocation(ado::adUseClient);
        m_destination->Open(OpenableConnectionString(connection));
    }
    const int32_t steps = m_steps->RowCount();
    int i = 0;
    for (bool more = m_steps->RowFirst(); more; more = m_steps->RowNext()) {
        if (!exportStep(*m_steps, ++i, steps)) {
            m_failed = true;
            break;
        }
    }
    finish();
    return !m_failed;
}

} // namespace

bool RunExport(RunHost &host, const ExportRequest &request)
{
    Export run(host, request);
    try {
        return run.run();
    } catch (const com::ComError &e) {
        run.fail(e);
        return false;
    }
}

} // namespace quorvik::migration
