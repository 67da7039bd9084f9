#include "util/modOSWinUtil.h"

#include "util/lib/libraryState.h"

#include "com/ComError.h"
#include "script/ScriptControl.h"

#include <new>

namespace modOSWinUtil {

namespace {
// Definitions come from the archive, so they are evaluated as expressions
// only: no objects, no statements, no files, and a bounded time.
constexpr int kEvalTimeoutMs = 2000;
} // namespace

double EvalExpression(const QString &expression, QString &errorText)
{
    auto &engine = kestrel::libraryState().scriptEngine;
    if (!engine) {
        try {
            auto created = std::make_shared<script::ScriptControl>();
            created->setLanguage(QStringLiteral("vbscript"));
            created->setRestricted(true);
            created->setAllowUI(false);
            created->setTimeout(kEvalTimeoutMs);
            engine = std::move(created);
        } catch (const com::ComError &e) {
            // Not kept, so that the next call tries again.
            errorText = e.description();
            return 0;
        } catch (const std::bad_alloc &) {
            errorText = com::errorText(com::vbErrOutOfMemory);
            return 0;
        }
    }
    try {
        return engine->eval(expression).toDouble();
    } catch (const com::ComError &e) {
        errorText = e.description();
        return 0;
    }
}

} // namespace modOSWinUtil
