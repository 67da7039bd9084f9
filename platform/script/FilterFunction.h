#pragma once

// A user's filter script: a VBScript function of one text that gives the
// text to use (an empty one cancels it). The engine of the stored script is
// kept loaded between calls; a script given for one call (a test run) is
// loaded for that call alone and leaves nothing kept.
//
//     script::FilterFunction filter(u"CodeFilter"_s);
//     QString failure;
//     const QString code = filter.run(read, {}, storedScript, failure);
//     if (!failure.isEmpty()) show(u"Errore in esecuzione del filtro: \r\r"_s + failure);

#include <QString>

#include <memory>

namespace script {

class ScriptControl;

class FilterFunction {
public:
    explicit FilterFunction(QString functionName);
    ~FilterFunction();

    /// `value` through the function of `script` when it is not empty, else
    /// of the kept engine, made from `storedScript` when none is kept;
    /// `value` itself when the script to load is empty. A failure gives an
    /// empty result and, in `failure`, the error's description and a line
    /// break, then "\rLinea VB: " and the script's line when the engine
    /// reported the error.
    QString run(const QString &value, const QString &script, const QString &storedScript, QString &failure);
    /// Whether an engine of the stored script is kept.
    bool loaded() const { return m_engine != nullptr; }
    /// Drops the kept engine: the next call loads the stored script again.
    void reset() { m_engine.reset(); }

private:
    QString m_function;
    std::shared_ptr<ScriptControl> m_engine;
};

} // namespace script
