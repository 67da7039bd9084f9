/*
 * Checks the errors the program raises and the way it resolves file paths. The error cases go
 * through a table of source, code and message, and compare the number, source and description
 * carried by the exception caught. The path cases take the executable's folder as the base for
 * relative names.
 */
#include "quorvik/services/modOSWinUtil.h"

#include "com/ComError.h"
#include "testing/ErrorNumber.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Its virtual destructor makes it polymorphic, so its class can be found at run time; the
// descriptions expect the bare name, without a namespace.
class frmArchivi {
public:
    virtual ~frmArchivi() = default;
};

} // namespace

TEST(ProgramErrors, NumberSourceAndDescriptionOfTheProgramsErrors)
{
    const frmArchivi form;
    struct Case { kestrel::ErrorSource source; int32_t code; const char *message; int32_t number; const char *description; };
    // The number is 0x80040000 plus the code: 12 gives 0x8004000C, -5 gives 0x8003FFFB. Code 32755
    // leaves the "Err.:" part out of the description, and an empty message leaves out the line
    // break too.
    const Case cases[] = {
        {&form, 12, "Archivio non trovato", int32_t(0x8004000C), "[frmArchivi] , Err.: 12 \rArchivio non trovato"},
        {QStringLiteral("ConnectDatabase"), 32755, "Solo il testo", int32_t(0x80047FF3), "[ConnectDatabase] \rSolo il testo"},
        {QStringLiteral("ConnectDatabase"), -5, "", int32_t(0x8003FFFB), "[ConnectDatabase] , Err.: -5"},
        {static_cast<const frmArchivi *>(nullptr), 1, "x", int32_t(0x80040001), "[Nothing] , Err.: 1 \rx"},
    };
    for (const Case &c : cases) {
        try {
            quorvik::RaiseError(c.source, c.code, QString::fromUtf8(c.message));
            ADD_FAILURE() << "nothing raised";
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.source(), QStringLiteral("Quorvik"));
            EXPECT_EQ(e.description(), QString::fromUtf8(c.description));
        }
    }
    try {
        quorvik::RaiseErrorMsg(&form, QStringLiteral("Operazione non consentita"));
        ADD_FAILURE() << "nothing raised";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), int32_t(0x80047FF3));
        EXPECT_EQ(e.description(), QStringLiteral("[frmArchivi] \rOperazione non consentita"));
    }
    // 0x80040000 as a signed number is -2147221504; less 262145 it is -2147483649, one below the
    // 32-bit minimum, so overflow is raised instead.
    EXPECT_EQ(quorviktest::errorNumberOf([] { quorvik::RaiseError(QStringLiteral("x"), -262145, {}); }), com::vbErrOverflow);
}

TEST(ProgramPaths, RelativePathsAreReadFromTheProgramsFolder)
{
    const QString folder = quorvik::GetProgramFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath());

    EXPECT_EQ(quorvik::ResolveAppPath(QStringLiteral("logo.png")), folder + QStringLiteral("/logo.png"));
    // An empty name still gets the separator, so the result is the folder with a trailing slash.
    EXPECT_EQ(quorvik::ResolveAppPath(QString()), folder + QLatin1Char('/'));
    EXPECT_EQ(quorvik::ResolveAppPath(QStringLiteral("/srv/logo.png")), QStringLiteral("/srv/logo.png"));
}
