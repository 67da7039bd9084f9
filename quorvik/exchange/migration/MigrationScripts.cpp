/*
 * Turns the stored script bodies of a migration step into functions of a VBScript engine, runs
 * them, and hands back a restart date, a verdict on the record and the destination values. The
 * restart date has an engine of its own; the filter and the field functions share the one
 * prepareFilter makes, so prepareFilter must come before prepareValues, addNamespace, filter and
 * values. Field functions are tied to mappings by position: the n-th row of the field list becomes
 * the n-th mapping and GetValue_n. Errors caught here are saved, logged and answered with false or
 * Stop.
 */
#include "quorvik/exchange/migration/MigrationScripts.h"

#include "quorvik/exchange/migration/RunHost.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "datasource/DataSourceDispatch.h"
#include "datasource/clsDataSource.h"

#include "com/ComError.h"
#include "com/Operators.h"
#include "com/Runtime.h"
#include "script/ScriptControl.h"

namespace quorvik::migration {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

/// The text a function is added with: its first line, the body exactly as
/// stored (an empty one leaves an empty line), and its end.
QString functionText(const QString &firstLine, const QString &body)
{
    return firstLine + kLineEnd + body + kLineEnd + QStringLiteral("End Function") + kLineEnd;
}

std::unique_ptr<script::ScriptControl> newEngine()
{
    auto engine = std::make_unique<script::ScriptControl>();
    engine->setLanguage(QStringLiteral("vbscript"));
    return engine;
}

} // namespace

bool AnsweredTrue(const com::Variant &answer)
{
    // True is -1 in VB, so a script that answers 1 has not answered True.
    return com::compare(answer, com::Variant(true)) == com::CmpResult::Equal;
}

QString LinePart(const script::ScriptControl *engine, int offset)
{
    // Number 0 means the failure did not come from a script, as when an origin column cannot be
    // read, and then no line is told. With offset 1 an engine line of 4 is shown as 3.
    if (!engine || engine->error().number == 0) return {};
    return QStringLiteral(", Linea VB: ") + QString::number(engine->error().line - offset);
}

QString QuotedPairText(const Pairs &pairs)
{
    QString text;
    for (const auto &[name, value] : pairs) {
        // Null is taken out before CStr, which raises on it.
        if (value.isNull()) text += name + QStringLiteral("=Null, ");
        else if (value.varType() == com::vbString) text += name + QStringLiteral("='") + value.toString() + QStringLiteral("', ");
        else text += name + QLatin1Char('=') + vb::CStr(value).toString() + QStringLiteral(", ");
    }
    return text;
}

QString PlainPairText(const Pairs &pairs)
{
    // A Null Nome and a Codice of 12 give "Nome=, Codice=12, ".
    QString text;
    for (const auto &[name, value] : pairs)
        text += name + QLatin1Char('=') + (value.isNull() ? QString() : vb::CStr(value).toString()) + QStringLiteral(", ");
    return text;
}

StepScripts::StepScripts(RunHost &host, QString destination) : m_host(host), m_destination(std::move(destination)) {}

// Defined here because the header only declares ScriptControl, and destroying the unique_ptr needs
// the complete type.
StepScripts::~StepScripts() = default;

void StepScripts::logFailure(const QString &text, int level) { m_host.log(text, level); }

bool StepScripts::restartDate(const QString &body, const com::Variant &runDate, com::Variant &stepDate)
{
    auto engine = newEngine();
    try {
        engine->addCode(functionText(QStringLiteral("Function RestartDate(dtRipartenza)"), body));
        // The script gets a copy, so assigning to dtRipartenza leaves the run's date as it was.
        // stepDate is written only once the call has succeeded.
        com::Variant args[] = {runDate};
        stepDate = engine->run(QStringLiteral("RestartDate"), args);
        return true;
    } catch (const com::ComError &e) {
        modZentoFormUtility::SaveError(e);
        // The body's first line is the function's second.
        logFailure(QStringLiteral("Errore Script di impostazione data ripartenza (ScriptDataRipartenzaVB): ")
                       + e.description() + LinePart(engine.get(), 1),
                   2);
        return false;
    }
}

bool StepScripts::prepareFilter(const QString &body)
{
    // Engine and mappings are renewed together, so no GetValue_n of an earlier preparation can
    // stand beside a list it does not belong to.
    m_engine = newEngine();
    m_mappings.clear();
    try {
        m_engine->addCode(functionText(QStringLiteral("Function ImportRow(bIgnore)"), body));
        return true;
    } catch (const com::ComError &e) {
        modZentoFormUtility::SaveError(e);
        // The filter's lines are told as the engine counts them: its body
        // starts on line 2.
        logFailure(QStringLiteral("Errore Script di filtro (ScriptFiltroVB): ") + e.description() + LinePart(m_engine.get()),
                   2);
        return false;
    }
}

bool StepScripts::prepareValues(clsDataSource &fields)
{
    // Appends without clearing, since prepareFilter has emptied the list. All mappings are
    // gathered before the first function is added.
    for (bool more = fields.RowFirst(); more; more = fields.RowNext())
        m_mappings.push_back({fields.ColValueStr(QStringLiteral("NomeDestinazione")),
                              fields.ColValueStr(QStringLiteral("NomeOrigine"))});
    if (m_mappings.empty()) {
        logFailure(QStringLiteral("Campi non configurati per la tabella ") + m_destination, 2);
        return false;
    }
    // Counts from 1 as the function names do: GetValue_1 belongs to m_mappings[0].
    int n = 0;
    for (bool more = fields.RowFirst(); more; more = fields.RowNext()) {
        ++n;
        try {
            m_engine->addCode(functionText(
                QStringLiteral("Function GetValue_%1(vntValue,vntRetValue)").arg(n),
                fields.ColValueStr(QStringLiteral("ScriptVB"))));
        } catch (const com::ComError &e) {
            modZentoFormUtility::SaveError(e);
            logFailure(QStringLiteral("Errore Script campo '") + m_destination + QLatin1Char('.')
                           + m_mappings[size_t(n - 1)].destination + QStringLiteral("' ") + e.description()
                           + LinePart(m_engine.get(), 1),
                       2);
            return false;
        }
    }
    return true;
}

void StepScripts::addNamespace(const ado::RecordsetPtr &origin, const std::shared_ptr<clsDataSource> &destination)
{
    // Needs the engine of prepareFilter. The scripts get the recordset itself, not a copy of a
    // row, so they read whichever record it stands on when they are called.
    m_engine->addObject(QStringLiteral("rstOrigin"), origin);
    m_engine->addObject(QStringLiteral("dsDest"), DataSourceDispatch::wrap(destination));
}

StepScripts::Verdict StepScripts::filter(com::Variant &ignore)
{
    // The script answers twice: its result says whether the run goes on, and bIgnore, passed by
    // reference and False at first, whether this record is left out.
    com::Variant args[] = {com::Variant(false)};
    com::Variant verdict;
    try {
        verdict = m_engine->run(QStringLiteral("ImportRow"), args);
    } catch (const com::ComError &e) {
        modZentoFormUtility::SaveError(e);
        logFailure(QStringLiteral("Errore Script di filtro (ScriptFiltroVB, Tabella ") + m_destination
                       + QStringLiteral("): ") + e.description() + LinePart(m_engine.get()),
                   2);
        return Verdict::Stop;
    }
    // Null and True both let the run go on. Anything else stops it, including the Empty of a body
    // that never assigns ImportRow.
    if (!verdict.isNull() && !AnsweredTrue(verdict)) {
        logFailure(QStringLiteral("Il codice Script di filtro (ScriptFiltroVB, Tabella ") + m_destination
                       + QStringLiteral(") ha interrotto l'importazione"),
                   1);
        return Verdict::Stop;
    }
    ignore = args[0];
    // Null is no request to ignore; a value of no Boolean reading fails the run.
    return !ignore.isNull() && vb::CBool(ignore).toBool() ? Verdict::Ignore : Verdict::Go;
}

bool StepScripts::values(const ado::Recordset &origin, Pairs &pairs)
{
    pairs.clear();
    pairs.reserve(m_mappings.size());
    int n = 0;
    for (const Mapping &m : m_mappings) {
        ++n;
        // Fresh for each field: a mapping without an origin column passes Empty as vntValue, and a
        // script that never sets vntRetValue yields Empty.
        com::Variant args[2];
        try {
            // Clears an error still held by the engine, so that a failure to read the origin
            // column is not logged with an unrelated script line.
            m_engine->clearError();
            if (!m.origin.isEmpty()) args[0] = origin.Fields()->Item(com::Variant(m.origin))->Value();
            m_engine->run(QStringLiteral("GetValue_%1").arg(n), args);
        } catch (const com::ComError &e) {
            modZentoFormUtility::SaveError(e);
            logFailure(QStringLiteral("Errore Script campo '") + m_destination + QLatin1Char('.') + m.destination
                           + QStringLiteral("', Campo Origine [") + m.origin + QStringLiteral("]: ") + e.description()
                           + LinePart(m_engine.get(), 1),
                       2);
            logFailure(m.destination + QStringLiteral(", valori origine: ") + QuotedPairText(pairs), 3);
            return false;
        }
        // The value is what the script left in vntRetValue; the function's own result is not used.
        pairs.emplace_back(m.destination, std::move(args[1]));
    }
    return true;
}

} // namespace quorvik::migration
