// The platform's state is one object in the process: what the test program
// or one library puts there, another library finds.
#include "FormsTestSupport.h"

#include "kestrel_forms/common/modGlobal_connect.h"
#include "vy_short_search/VyShortSearch.h"

#include "com/Dispatch.h"
#include "com/Variant.h"
#include "script/ScriptControl.h"
#include "ui/runtime/Prompts.h"

#include <gtest/gtest.h>

namespace {

using PlatformState = kftest::UserScope;

TEST_F(PlatformState, PromptsTheTestInstalledAnswerTheSearchBarsQuestion)
{
    vy::VyShortSearch bar;
    prompts->answerMsgBox(ui::vbNo);
    bool noMessage = false;

    const bool refreshed = bar.RefreshWithoutMaxRecords(noMessage);

    EXPECT_FALSE(refreshed);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].title, "ATTENZIONE");
    EXPECT_EQ(prompts->unusedAnswers(), 0u);
}

TEST_F(PlatformState, AnObjectTheFormsLibraryRegisteredIsCreatedByAScript)
{
    // The forms library registers the XML document on its first use.
    ASSERT_TRUE(kforms::modGlobal::NewDOMDocument());
    script::ScriptControl engine;
    engine.setLanguage(QStringLiteral("vbscript"));

    engine.executeStatement(QStringLiteral(
        "Set doc = CreateObject(\"MSXML.DOMDocument\")\n"
        "loaded = doc.loadXML(\"<Articoli><Codice>A1</Codice></Articoli>\")"));

    EXPECT_TRUE(com::hasFactory(QStringLiteral("MSXML.DOMDocument")));
    EXPECT_EQ(engine.eval(QStringLiteral("loaded")).toBool(), true);
    EXPECT_EQ(engine.eval(QStringLiteral("doc.xml")).toString().contains(QStringLiteral("<Codice>A1</Codice>")), true);
}

} // namespace
