// The card device settings in the per-user store, the configured driver,
// and the code filter with the prefix check.

#include "kestrel_forms/devices/magnetic/itfMagneticCard.h"
#include "kestrel_forms/devices/magnetic/modMagneticDev.h"

#include "testing/ScopedEnvironment.h"

#include "com/ComError.h"
#include "os/UserSettings.h"
#include "ui/runtime/Prompts.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class CardSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setPrompts(prompts);
        modMagneticDev::Param() = {};
        modMagneticDev::SaveMagneticDevParam(); // also drops a filter another test left loaded
        vb::DeleteSetting(u"KestrelForm"_s, u"MagneticDevParam"_s);
    }
    void TearDown() override
    {
        modMagneticDev::InitMagneticDevice(true);
        ui::setPrompts(nullptr);
    }
    static void store(const QString &key, const QString &value)
    {
        vb::SaveSetting(u"KestrelForm"_s, u"MagneticDevParam"_s, key, value);
    }
    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
};

const QString kUpper = u"Function CodeFilter(s)\r\n  CodeFilter = UCase(s)\r\nEnd Function\r\n"_s;

TEST_F(CardSettings, WithNothingStoredTheKeyboardReaderOnComOneAndTheDefaultFilter)
{
    modMagneticDev::LoadMagneticDevParam();
    const modMagneticDev::MagneticDevParam &p = modMagneticDev::Param();
    EXPECT_EQ(p.Type, 9999);
    EXPECT_EQ(p.COMPortNumber, 1);
    EXPECT_EQ(p.COMPortParam, u"9600,n,8,1"_s);
    EXPECT_EQ(p.KeyEmulation, 0);
    EXPECT_EQ(p.VBFilterScript, modMagneticDev::DefaultFilterScript());
    EXPECT_TRUE(p.VBFilterScript.startsWith(u"Function CodeFilter( sOriginalCode )\r\n"_s));
    EXPECT_TRUE(p.VBFilterScript.contains(u"  ' Impostare CodeFilter = \"\" per annullare il codice.\r\n"_s));
    for (const QString &code : {u"ABC123"_s, u"\x01" "A"_s, u"%12?"_s})
        EXPECT_EQ(modMagneticDev::RunCodeFilter(code, {}), code) << "the default filter changes nothing";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(CardSettings, SavedSettingsLoadBackAndStoredTextsReadAsNumbers)
{
    modMagneticDev::Param() = {2, 3, u"9600,e,7,1"_s, kUpper, 1};
    modMagneticDev::SaveMagneticDevParam();
    modMagneticDev::Param() = {};
    modMagneticDev::LoadMagneticDevParam();
    EXPECT_EQ(modMagneticDev::Param().Type, 2);
    EXPECT_EQ(modMagneticDev::Param().COMPortNumber, 3);
    EXPECT_EQ(modMagneticDev::Param().COMPortParam, u"9600,e,7,1"_s);
    EXPECT_EQ(modMagneticDev::Param().VBFilterScript, kUpper);
    EXPECT_EQ(modMagneticDev::Param().KeyEmulation, 1);

    store(u"Type"_s, u"lettore"_s);
    store(u"COMPortNumber"_s, u"2.6"_s);
    modMagneticDev::LoadMagneticDevParam();
    EXPECT_EQ(modMagneticDev::Param().Type, 0) << "not a number: the MSR 106";
    EXPECT_EQ(modMagneticDev::Param().COMPortNumber, 3) << "to the nearest";

    store(u"KeyEmulation"_s, u"tastiera"_s);
    try {
        modMagneticDev::LoadMagneticDevParam();
        ADD_FAILURE() << "a reading type that is no number loaded";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), 13);
    }
}

TEST_F(CardSettings, ACodeLosesItsStartAndEndCharactersAndItsPrefix)
{
    struct Case {
        const char *code, *prefix;
        bool unscramble;
        const char *accepted;
    };
    const Case cases[] = {
        {"%ABC123?", "abc", false, "123"},
        {"%ABC123?", "ABC", true, ""}, // 321CBA does not begin with ABC
        {"ABC123", "ABC", true, "123"},  // nothing framed: not reversed
        {";P1777_", "P1", false, "777"},
        {"%7771P?", "p1", true, "777"},
        {"X1777", "P1", false, ""},
        {"P1777", "", false, "P1777"},
        {"?", "", false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modMagneticDev::CheckCardCode(QString::fromLatin1(c.code), QString::fromLatin1(c.prefix), c.unscramble),
                  QString::fromLatin1(c.accepted))
            << c.code << " " << c.prefix;
}

TEST_F(CardSettings, TheStoredFilterStaysLoadedUntilSavedAndATestRunLeavesNothing)
{
    modMagneticDev::Param().VBFilterScript = kUpper;
    EXPECT_EQ(modMagneticDev::CheckCardCode(u"p1ab"_s, u"P1"_s, false), u"AB"_s);
    modMagneticDev::Param().VBFilterScript =
        u"Function CodeFilter(s)\r\n  If Left(s, 1) = \"X\" Then CodeFilter = \"\" Else CodeFilter = s\r\nEnd Function\r\n"_s;
    EXPECT_EQ(modMagneticDev::RunCodeFilter(u"xy"_s, {}), u"XY"_s) << "the loaded filter until the settings are saved";
    EXPECT_EQ(modMagneticDev::RunCodeFilter(u"xy"_s, u"Function CodeFilter(s)\r\nCodeFilter = s & \"!\"\r\nEnd Function"_s),
              u"xy!"_s);
    EXPECT_EQ(modMagneticDev::RunCodeFilter(u"Xy"_s, {}), u""_s) << "after a test run the stored filter is loaded again";
    modMagneticDev::SaveMagneticDevParam();
    EXPECT_EQ(modMagneticDev::CheckCardCode(u"X1"_s, {}, false), u""_s) << "a filter's refusal comes first";
    EXPECT_EQ(modMagneticDev::RunCodeFilter(u"ab"_s, {}), u"ab"_s);
}

TEST_F(CardSettings, AFilterThatFailsIsShownWithItsLineAndRejectsTheCode)
{
    struct Case {
        const char *what;
        QString script;
        const char *line;
    };
    const Case cases[] = {
        {"syntax", u"Function CodeFilter(s)\r\n  CodeFilter = (\r\nEnd Function\r\n"_s, "Linea VB: 2"},
        {"run time", u"Function CodeFilter(s)\r\n\r\n  CodeFilter = 1 / 0\r\nEnd Function\r\n"_s, "Linea VB: 3"},
        {"no function", u"Function Other(s)\r\nEnd Function\r\n"_s, nullptr},
    };
    for (const Case &c : cases) {
        prompts->clear();
        EXPECT_EQ(modMagneticDev::RunCodeFilter(u"A1"_s, c.script), u""_s) << c.what;
        ASSERT_EQ(prompts->msgBoxes().size(), 1u) << c.what;
        const auto &box = prompts->msgBoxes()[0];
        EXPECT_TRUE(box.prompt.startsWith(u"Errore in esecuzione del filtro codice carta: \r\r"_s)) << c.what;
        EXPECT_EQ(box.style & ui::vbCritical, ui::vbCritical);
        if (c.line) EXPECT_TRUE(box.prompt.endsWith(QString::fromLatin1(c.line))) << box.prompt.toStdString();
    }
}

TEST_F(CardSettings, TheConfiguredDriverIsMadeAndReleasedAndOnlyAPortCanWrite)
{
    struct Case {
        int32_t type;
        bool known;
        const char *model;
    };
    const Case cases[] = {
        {0, true, "MSR 106 Series (bassa coercività)"},
        {1, true, "MSR 206 HL Series (alta coercività)"},
        {2, true, "MSR 206 HL Series (alta coercività)"},
        {9999, true, nullptr},
        {5, false, nullptr},
    };
    for (const Case &c : cases) {
        modMagneticDev::Param().Type = c.type;
        EXPECT_EQ(modMagneticDev::InitMagneticDevice(false), c.known) << c.type;
        kforms::itfMagneticCard *device = modMagneticDev::CurrentDevice();
        EXPECT_EQ(device ? device->ModelDescription() : QString(), QString::fromUtf8(c.model ? c.model : ""));
        EXPECT_TRUE(modMagneticDev::InitMagneticDevice(true));
        EXPECT_EQ(modMagneticDev::CurrentDevice(), nullptr);
    }

    modMagneticDev::Param().Type = 0;
    modMagneticDev::Param().COMPortNumber = 1;
    EXPECT_TRUE(modMagneticDev::DeviceSupportWrite());
    EXPECT_EQ(modMagneticDev::CurrentDevice(), nullptr) << "made only to ask, released again";
    modMagneticDev::Param().COMPortNumber = 0;
    EXPECT_FALSE(modMagneticDev::DeviceSupportWrite());
    modMagneticDev::Param().COMPortNumber = 1;
    modMagneticDev::Param().Type = 9999;
    EXPECT_FALSE(modMagneticDev::DeviceSupportWrite());
}

} // namespace
