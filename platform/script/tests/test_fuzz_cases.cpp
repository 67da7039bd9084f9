// Inputs the fuzzer once found troublesome: each must end in a result or a
// script error, never a crash or a hang.

#include "ScriptTestSupport.h"

#include <QDir>
#include <QFile>

using namespace scripttest;

namespace {

TEST(FuzzCases, EveryKeptInputEndsInAResultOrAnError)
{
    const QDir dir(QStringLiteral(SCRIPT_FUZZ_CASES_DIR));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());

    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString code = QString::fromUtf8(f.readAll());
        ScriptControl sc;
        sc.setTimeout(200);
        try {
            sc.addCode(code);
            sc.eval(code);
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), sc.error().number) << name.toStdString();
        }
    }
}

} // namespace
