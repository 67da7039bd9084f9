// One scheduled event run: the work of its kind, its script, the log's
// start and end lines and its next run; and the data-update versions the
// scheduled migration keeps.

#include "quorvik/ui/shell/scheduler/MainScheduler.h"

#include "quorvik/ui/exchange/modMigrateExport.h"
#include "quorvik/ui/reminders/frmStandbyApp.h"
#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/shell/einvoice/EnvoiceCommands.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modScheduler.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/services/modOSWinUtil.h"

#include "kestrel_forms/common/frmMessage.h"

#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "script/ScriptControl.h"
#include "ui/runtime/Prompts.h"

#include <cmath>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

QString versionParam(const char *name, const QString &fallback)
{
    const ProgramState &p = program();
    return p.database->DB_GetParam(*p.connection, QString::fromLatin1(name), fallback, false);
}

void setVersionParam(const char *name, double value)
{
    const ProgramState &p = program();
    p.database->DB_SetParam(*p.connection, QString::fromLatin1(name),
                            vb::CStr(com::Variant(std::round(value * 100) / 100)).toString());
}

double versionNumber(const char *name, const QString &fallback)
{
    const QString text = versionParam(name, fallback);
    return vb::IsNumeric(com::Variant(text)) ? vb::CDbl(com::Variant(text)).toDouble() : 0;
}

/// The event's script: "Start" of a fresh engine, no object of the program,
/// under the time limit of users' scripts (an unattended program would wait
/// for good on one that never ends).
bool runScript(const QString &code)
{
    script::ScriptControl engine;
    try {
        engine.setLanguage(u"vbscript"_s);
        engine.setAllowUI(true);
        engine.setTimeout(script::userScriptTimeout());
        engine.addCode(code);
        engine.run(u"Start"_s);
        return true;
    } catch (const com::ComError &e) {
        QString text = u"ERRORE SCRIPT DI EVENTO (ScriptVB): "_s + e.description();
        if (engine.error().number != 0) text += u", Linea VB: "_s + QString::number(engine.error().line);
        modMigrateExport::LogMessage(text, 2);
        return false;
    }
}

} // namespace

bool MainScheduler::ExecuteEvent(std::shared_ptr<clsDataSource> &event)
{
    if (envoice::EventRunning()) {
        ui::Beep();
        modMigrateExport::LogMessage(u"Impossibile eseguire più eventi contemporaneamente!"_s, 3);
        return false;
    }
    envoice::EventRunning() = true;
    RefreshStatusLight();
    bool result = false;
    try {
        std::shared_ptr<clsDataSource> ev = event;
        const QString name = ev->ColValueStr(u"Descrizione"_s);
        NotifyStatusMessage(u"INIZIO EVENTO '"_s + name + u"'"_s, 0);
        ev->EditRow();
        ev->setColValue(u"DataUltimaEsecuzione"_s, clock::now());
        ev->UpdateRow();
        int16_t profile = int16_t(ev->ColValueNum(u"FiltroProfilo"_s).toLong());
        QString tableName;
        const auto filter = ev->GetReference(u"FiltroTabella"_s);
        if (filter && !filter->DataEmpty()) {
            tableName = filter->ColValueStr(u"NomeDestinazione"_s);
            profile = int16_t(filter->ColValueNum(u"Profilo"_s).toLong());
        }
        const QString kind = ev->ColValueStr(u"TipoEvento"_s);
        bool interrupted = false;
        if (kind == u"2"_s) {
            interrupted = !RunScheduledExport(profile);
        } else if (kind == u"4"_s) {
            interrupted = !RunScheduledMigration(tableName, profile);
        } else if (kind == u"9"_s) {
            QDateTime resume(com::toQDateTime(clock::today()).date(), QTime(0, 0));
            if (!ev->ColValueIsNull(u"OraLimiteEsecuzione"_s))
                resume.setTime(com::toQDateTime(ev->ColValue(u"OraLimiteEsecuzione"_s).toDate()).time());
            if (resume <= com::toQDateTime(clock::now())) resume = resume.addDays(1);
            const com::Variant key = ev->RowOID();
            EnterStandby(resume);
            const ProgramState &p = program();
            if (!p.database && !p.connection) {
                if (!openDatabase || !openDatabase())
                    RaiseErrorMsg(u"frmMain"_s, u"Database non inizializzato dopo la riattivazione da sospensione..."_s);
                const auto table = modZentoFormUtility::GetTable(com::Variant(u"TabellaEventi"_s));
                ev = table->GetDataSource(program().connection, u"1=0"_s);
                ev->setSelWhere(ev->RowOIDQueryString(true, key));
                ev->Refresh();
                event = ev;
                m_due = nullptr;
                m_view.RefreshDetailView(QString(), false);
            }
        }
        const QString script = ev->ColValueStr(u"ScriptVB"_s);
        if (!interrupted && !script.isEmpty()) {
            modMigrateExport::LogMessage(u"ESECUZIONE SCRIPT EVENTO..."_s, 3);
            interrupted = !runScript(script);
        }
        if (interrupted) {
            NotifyStatusMessage(u"INTERRUZIONE EVENTO '"_s + name + u"'"_s, 0);
        } else {
            NotifyStatusMessage(u"FINE EVENTO '"_s + name + u"'"_s, 0);
            result = true;
        }
        if (com::toQDateTime(ev->ColValue(u"DataProssimaEsecuzione"_s).toDate()) <= com::toQDateTime(clock::now())) {
            com::Variant from = com::Variant::missing();
            modScheduler::NextEventRun(*ev, from);
        }
    } catch (const com::ComError &e) {
        modMigrateExport::LogMessage(u"EVENTO NON COMPLETATO: "_s + e.description(), 2);
        try {
            kforms::frmMessage::Default().Unload();
        } catch (const com::ComError &) {
        }
        result = false;
    }
    envoice::EventRunning() = false;
    RefreshStatusLight();
    return result;
}

bool MainScheduler::RunScheduledMigration(const QString &tableName, int16_t profile)
{
    SchedulerFlags &f = schedulerFlags();
    if (f.g_blnDataMigrating) return false;
    f.g_blnDataMigrating = true;
    RefreshStatusLight();
    bool ok = false;
    try {
        const com::Variant last(versionParam("UltimaDataMigrazione", QString()));
        const double restart = vb::IsDate(last) ? vb::CDate(last).toDate().serial : 0;
        const double version = ActivateNextMigrateVersion();
        if (modMigrateExport::RunMigration(m_window, restart, version, QString(), 0, tableName, profile, false, false,
                                           false)) {
            SetMigrateVersionCompleted(version);
            const ProgramState &p = program();
            p.database->DB_SetParam(*p.connection, u"UltimaDataMigrazione"_s,
                                    clsKestrel::FormatParameter(clock::today(), krxdDate));
            ok = true;
        }
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
        ok = false;
    }
    f.g_blnDataMigrating = false;
    RefreshStatusLight();
    return ok;
}

bool MainScheduler::RunScheduledExport(int16_t profile)
{
    SchedulerFlags &f = schedulerFlags();
    if (f.g_blnDataExporting) return false;
    f.g_blnDataExporting = true;
    RefreshStatusLight();
    bool ok = false;
    try {
        ok = modMigrateExport::RunExport(m_window, 0, QString(), QString(), profile, false, false);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
        ok = false;
    }
    f.g_blnDataExporting = false;
    RefreshStatusLight();
    return ok;
}

void MainScheduler::EnterStandby(const QDateTime &resume)
{
    try {
        if (releaseDatabase) releaseDatabase();
    } catch (const com::ComError &) {
    }
    frmStandbyApp::StartStandby(m_window, resume);
}

double MainScheduler::ActivateNextMigrateVersion()
{
    double v = versionNumber("VersioneProssimoAggiornamento", u"0.01"_s);
    try {
        bool corrected = false;
        const double running = versionNumber("VersioneAggiornamento", u"0"_s);
        if (running > v + 1e-9) {
            v = running + 0.01;
            corrected = true;
        }
        const double done = versionNumber("VersioneUltimoAggiornamento", u"0"_s);
        if (done >= v - 1e-9) {
            v = done + 0.01;
            corrected = true;
        }
        v = std::round(v * 100) / 100;
        if (corrected) {
            setVersionParam("VersioneProssimoAggiornamento", v);
            ui::MsgBox(u"< INFORMAZIONI >\r\rLa successiva Versione di Aggiornamento Dati è stata allineata alla <"_s
                           + vb::CStr(com::Variant(v)).toString() + u"> a causa di alcune incongruenze nei parametri..."_s,
                       ui::vbInformation);
        }
        setVersionParam("VersioneAggiornamento", v);
    } catch (const com::ComError &) {
        // The parameter table failing leaves the version as read.
    }
    return v;
}

void MainScheduler::SetMigrateVersionCompleted(double version)
{
    setVersionParam("VersioneUltimoAggiornamento", version);
    if (versionNumber("VersioneProssimoAggiornamento", u"0"_s) < version + 0.01 - 1e-9)
        setVersionParam("VersioneProssimoAggiornamento", version + 0.01);
}

} // namespace quorvik
