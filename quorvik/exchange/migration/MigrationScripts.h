#pragma once

// The scripts of one migration step: each stored body wrapped into a
// function of fixed name (RestartDate, ImportRow, GetValue_1 ...), loaded
// into a VBScript engine of the step, and called with the origin record and
// the destination data source in the script's namespace ("rstOrigin",
// "dsDest"). Every failure of a script is written into the run log with its
// line inside the body, and stops the run.
//
//     StepScripts scripts(host, u"Clienti"_s);
//     if (!scripts.prepareFilter(step.ScriptFiltroVB) || !scripts.prepareValues(fields)) return stop;
//     scripts.addNamespace(origin, destination);
//     for (each record) if (scripts.filter() == Verdict::Go && scripts.values(origin, pairs)) write(pairs);

#include "ado/Recordset.h"
#include "com/Variant.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class clsDataSource;
namespace script {
class ScriptControl;
}

namespace quorvik::migration {

class RunHost;

/// The destination values of one record: a destination column and its value
/// for each field mapping, in the mappings' order.
using Pairs = std::vector<std::pair<QString, com::Variant>>;

/// A script's answer is True (-1 and True alike; Null is not).
bool AnsweredTrue(const com::Variant &answer);
/// ", Linea VB: " and the engine's line less `offset`, when there is an
/// engine and it reports an error of its own; else nothing.
QString LinePart(const script::ScriptControl *engine, int offset = 0);

/// Name=Null, Name='text', Name=12, ... (each piece ends with ", ").
QString QuotedPairText(const Pairs &pairs);
/// Name=text, ... (each piece ends with ", "; Null reads as nothing).
QString PlainPairText(const Pairs &pairs);

class StepScripts {
public:
    /// For the step whose destination table is `destination`.
    StepScripts(RunHost &host, QString destination);
    ~StepScripts();
    StepScripts(const StepScripts &) = delete;
    StepScripts &operator=(const StepScripts &) = delete;

    /// The step's restart date: what the body of RestartDate makes of the
    /// run's date (Empty when it assigns nothing). False, logged: stop.
    bool restartDate(const QString &body, const com::Variant &runDate, com::Variant &stepDate);
    /// Makes the step's engine with ImportRow. False, logged: stop.
    bool prepareFilter(const QString &body);
    /// Adds GetValue_n for each mapping of the step's field list (the data
    /// source of its reference Campi). False, logged: stop.
    bool prepareValues(clsDataSource &fields);
    /// The step's origin record and destination, by name; a failure raises.
    void addNamespace(const ado::RecordsetPtr &origin, const std::shared_ptr<clsDataSource> &destination);

    enum class Verdict { Go, Ignore, Stop };
    /// ImportRow on the current record; `ignore` receives its bIgnore.
    Verdict filter(com::Variant &ignore);
    /// The destination values of the current origin record. False, logged: stop.
    bool values(const ado::Recordset &origin, Pairs &pairs);

    /// The step's engine once made (the run's failure path reads its error).
    const script::ScriptControl *engine() const { return m_engine.get(); }

private:
    struct Mapping {
        QString destination;
        QString origin;
    };
    void logFailure(const QString &text, int level);

    RunHost &m_host;
    QString m_destination;
    std::unique_ptr<script::ScriptControl> m_engine;
    std::vector<Mapping> m_mappings;
};

} // namespace quorvik::migration
