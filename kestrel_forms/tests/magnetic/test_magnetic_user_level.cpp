// A card write asked of the forms library's entry object, with an archive
// registered with the library: the archive's user (the level the login left
// in it) below the writing level is refused before any device is asked; at
// or above it the write goes on to the device. On each engine.

#include "../BrowserArchive.h"

#include "kestrel_forms/devices/magnetic/modMagneticDev.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "ui/runtime/Prompts.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class CardWriteUserLevel : public kftest::FormsArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<kftest::BrowserDefinition>()));
        // A keyboard reader: one that cannot write, so that a write let
        // through ends at the device with a message of its own.
        modMagneticDev::Param() = {};
        modMagneticDev::SaveMagneticDevParam();
        modMagneticDev::RegisteredDatabase() = db;
    }
    void TearDown() override
    {
        modMagneticDev::RegisteredDatabase().reset();
        modMagneticDev::InitMagneticDevice(true);
        FormsArchive::TearDown();
    }
};

TEST_P(CardWriteUserLevel, AUserBelowTheWritingLevelIsRefusedBeforeTheDevice)
{
    const QString refused = u"Utente non abilitato."_s;
    const QString device = u"Il dispositivo configurato non supporta la scrittura delle carte."_s;
    const struct {
        const char *who;
        std::optional<Kestrel_UserAccessLevel> level;   // none: as the archive was opened
        QString shown;
    } cases[] = {
        {"the archive as opened", std::nullopt, refused},
        {"a guest", krulUserDownLevel5, refused},
        {"an administrator", krulUserAdmin, device},
        {"the system", krulUserSystem, device},
    };
    auto forms = kforms::clsKestrelForm::Implicit();
    for (const auto &c : cases) {
        if (c.level) db->setUALevel(*c.level);
        prompts->clear();
        EXPECT_FALSE(forms->CardDeviceWrite(u"0042"_s, u"P1"_s, u"15"_s, false)) << c.who;
        ASSERT_EQ(prompts->msgBoxes().size(), 1u) << c.who;
        EXPECT_EQ(prompts->msgBoxes()[0].prompt, c.shown) << c.who;
        EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation) << c.who;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CardWriteUserLevel, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
