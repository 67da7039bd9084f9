// A service's script is a user's script like any other: it runs under the
// users' time limit, so that one that never returns (a loop waiting for a
// page element that does not come) is stopped and told, and the program
// does not hang inside it; its message boxes are the program's.

#include "quorvik/services/modServiziInLinea.h"
#include "quorvik/services/web/clsServiceControl.h"

#include "../support/AnsweredBoxes.h"
#include "../support/ProgramTables.h"

#include "script/ScriptControl.h"

#include <QScopeGuard>

namespace {

using namespace Qt::StringLiterals;
using namespace quorvik;

// The script's third argument is the data of the run, as the runner gives it.
class OnLineServiceScript : public qvtest::ProgramTables {
protected:
    void SetUp() override
    {
        ProgramTables::SetUp();
        open();
        ds = rows(u"CodiciIva"_s);
    }
    bool call(script::ScriptControl &engine)
    {
        auto control = std::make_shared<web::clsServiceControl>();
        return modServiziInLinea::CallProcessPage(control, nullptr, ds, engine);
    }
    std::shared_ptr<clsDataSource> ds;
};

// Five seconds of the clock, midnight or not: far past the limit the test sets.
const QString kBusyFiveSeconds = u"t0 = Timer\r\nDo While Abs(Timer - t0) < 5\r\nLoop\r\n"_s;

TEST_P(OnLineServiceScript, AScriptThatDoesNotReturnIsStoppedAtTheUsersLimitAndTold)
{
    script::setUserScriptTimeout(150);
    const auto limit = qScopeGuard([] { script::setUserScriptTimeout(0); });
    const struct {
        const char *name;
        QString script;
        bool made;
        QString heading;
    } cases[] = {
        {"in a page's call",
         u"Function ProcessPage(objControl, objWebPage, objDS)\r\n"_s + kBusyFiveSeconds
             + u"  ProcessPage = True\r\nEnd Function"_s,
         true, u"Errore nel codice di elaborazione della pagina: \r\r"_s},
        {"in the script's own statements", kBusyFiveSeconds + u"Function ProcessPage(a, b, c)\r\nEnd Function"_s, false,
         u"Errore di inizializzazione del codice di elaborazione: \r\r"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::AnsweredBoxes boxes;
        const auto engine = modServiziInLinea::CreateServiceScript(c.script);
        ASSERT_EQ(engine != nullptr, c.made) << boxes.prompts.join(u'|').toStdString();
        if (engine) EXPECT_FALSE(call(*engine));
        ASSERT_EQ(boxes.prompts.size(), 1);
        EXPECT_TRUE(boxes.prompts.front().startsWith(c.heading)) << boxes.prompts.front().toStdString();
    }
}

TEST_P(OnLineServiceScript, ItsMessageBoxIsTheProgramsAndItsAnswerReachesTheScript)
{
    qvtest::AnsweredBoxes boxes;
    boxes.answers = {6};
    const auto engine = modServiziInLinea::CreateServiceScript(
        u"Function ProcessPage(objControl, objWebPage, objDS)\r\n"
        u"  ProcessPage = (MsgBox(\"Continuare ?\", vbYesNo, \"Servizio\") = vbYes)\r\nEnd Function"_s);
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(call(*engine));
    EXPECT_EQ(boxes.prompts, QStringList{u"Continuare ?"_s});
}

INSTANTIATE_TEST_SUITE_P(Engines, OnLineServiceScript, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
