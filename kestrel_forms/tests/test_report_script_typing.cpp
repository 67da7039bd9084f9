// The report designer's script typed into through the display server while
// its menus open by themselves, as the label designer's is: the keys typed
// on after "prn." and "dsRow.", and the ")" typed after a chosen field.

#include "FormsTestSupport.h"
#include "ReportArchive.h"
#include "ScriptTyping.h"

#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/reports/frmCustomReportSetting.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Printing.h"
#include "ui/design/FormDesign.h"

#include <QPointer>

namespace {

using kforms::frmCustomReportSetting;

// These tests type into the designer's script box with real key presses and read back the script's
// second line. SetUp opens the designer on an empty set of profiles and waits until it is the
// active window, since keys go to whichever window is active. Each test then puts its line into a
// small function with scriptWith, types, and checks both the text and that no menu is left open.
class ReportScriptTyping : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        if (!ui::testing::personIsOnX()) GTEST_SKIP() << "a menu holds the keyboard only on a display server";
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<kftest::ReportDefinition>()));
        ui::setPrinterCatalog(std::make_shared<ui::PdfFilePrinters>(folder.path(), QStringList{"Ufficio"}));
        ui::setPopupPresenter(nullptr);
        auto profiles = table("TabProspettiStampa")->GetDataSource(cn, QStringLiteral("1=0"));
        kforms::clsKestrelForm::Implicit()->ReportEditSettings(profiles, nullptr, QStringLiteral("Articoli"), true, false,
                                                              {});
        designer = &frmCustomReportSetting::instance();
        ASSERT_TRUE(ui::testing::waitUntilActive(designer));
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there is no designer. Should unloading
        // already delete the window, the QPointer is null and the delete does nothing.
        if (designer) designer->Unload();
        delete designer;
        ui::setPrinterCatalog(nullptr);
        BrowserArchive::TearDown();
    }

    // The line stands between the function's head and its end, which makes it the second line, the
    // one secondLine reads back.
    ui::MultiLineTextBox *scriptWith(const QString &line)
    {
        auto *script = ui::control<ui::MultiLineTextBox>(designer, "txtVBScript");
        kftest::scriptFor(script, {QStringLiteral("Function PrintReportRow(dsRow, prn, nRow)"), line,
                                   QStringLiteral("End Function"), QString()});
        return script;
    }

    QPointer<frmCustomReportSetting> designer;
};

TEST_P(ReportScriptTyping, WhatIsTypedOnReachesTheScriptAndAFieldsParenthesisStandsOnce)
{
    struct Case {
        const char *typed;
        int msPerKey;   // 0: all the keys sent before the program reads one
    };
    // Two speeds: keys sent in one burst, and keys slow enough for the menu to open between them.
    for (const Case &c : {Case{"  prn.BoxOut 1, 2", 0}, Case{"  x = dsRow.RowCount", 80}}) {
        const QString typed = QString::fromLatin1(c.typed);
        auto *script = scriptWith(QString());
        EXPECT_FALSE(kftest::typesOn(script, typed, c.msPerKey, typed)) << c.typed << ": the menu closes";
        EXPECT_EQ(kftest::secondLine(script), typed) << c.msPerKey << " ms a key";
    }

    // The chosen field brings its own closing parenthesis, so the one typed after it must not make
    // a second.
    auto *script = scriptWith(QStringLiteral("  prn.TxtOut 0, 0, dsRow.ColValue"));
    EXPECT_TRUE(kftest::choosesThenTypes(QStringLiteral("("), QStringLiteral("* Descrizione"), QStringLiteral(")"), 0));
    // The keys arrive through the display server, so the text is waited for, up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return kftest::secondLine(script) == QLatin1String("  prn.TxtOut 0, 0, dsRow.ColValue(\"Descrizione\")"); },
        5000))
        << kftest::secondLine(script).toStdString();
    EXPECT_FALSE(kftest::closeMenus());
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportScriptTyping, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
