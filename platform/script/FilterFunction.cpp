#include "FilterFunction.h"

#include "ScriptControl.h"

#include "com/ComError.h"

namespace script {

using namespace Qt::StringLiterals;

FilterFunction::FilterFunction(QString functionName) : m_function(std::move(functionName)) {}

FilterFunction::~FilterFunction() = default;

QString FilterFunction::run(const QString &value, const QString &script, const QString &storedScript, QString &failure)
{
    failure.clear();
    std::shared_ptr<ScriptControl> running;
    try {
        if (!script.isEmpty() || !m_engine) {
            const QString text = script.isEmpty() ? storedScript : script;
            if (text.isEmpty()) return value;
            running = newUserScriptEngine();
            running->addCode(text);
            m_engine = running;
        }
        running = m_engine;
        com::Variant args[] = {com::Variant(value)};
        const QString result = running->run(m_function, args).toString();
        if (!script.isEmpty()) m_engine.reset();
        return result;
    } catch (const com::ComError &e) {
        failure = e.description() + u"\r"_s;
        if (running && running->error().number != 0) failure += u"\rLinea VB: "_s + QString::number(running->error().line);
        if (!script.isEmpty()) m_engine.reset();
        return {};
    }
}

} // namespace script
