// libFuzzer entry: compiles and runs arbitrary text as a script. Runs are cut
// short by a small timeout, and the file system object is unavailable so that
// generated scripts cannot touch files.

#include "script/ScriptControl.h"

#include "com/ComError.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool once = [] {
        script::registerScriptingObjects();
        com::registerFactory(QStringLiteral("Scripting.FileSystemObject"), [] { return com::DispatchPtr(); });
        return true;
    }();
    (void)once;
    const QString code = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    script::ScriptControl sc;
    sc.setTimeout(20);
    sc.setMaxCallDepth(200);
    try {
        sc.addCode(code);
        sc.eval(code);
    } catch (const com::ComError &) {
        // Errors are the expected outcome of most inputs.
    }
    return 0;
}
