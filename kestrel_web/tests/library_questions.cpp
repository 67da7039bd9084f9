// The library's questions in the web library's tests go to the program's
// message box, whose test double records them and gives the answers a test
// queued.

#include "util/modLibTools.h"

#include "ui/runtime/Prompts.h"

#include <gtest/gtest.h>

namespace {

class LibraryQuestions final : public ::testing::Environment {
public:
    void SetUp() override
    {
        modLibTools::SetMessageBoxHandler(
            [](const QString &prompt, int buttons, const QString &title) { return int(ui::MsgBox(prompt, buttons, title)); });
    }
    void TearDown() override { modLibTools::SetMessageBoxHandler({}); }
};
[[maybe_unused]] ::testing::Environment *const kQuestions = ::testing::AddGlobalTestEnvironment(new LibraryQuestions);

} // namespace
