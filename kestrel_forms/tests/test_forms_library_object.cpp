// The entry object the control libraries make by its programmatic
// identifier: a forms library of its own over the library's data forms and
// its shared settings.

#include "BrowserArchive.h"

#include "kestrel_forms/common/frmTextEdit.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "forms_common/itfKestrelForms.h"

#include "com/Dispatch.h"

#include "ui/plain/TextBoxes.h"

#include <QRegularExpression>
#include <QTest>
#include <QWidget>

namespace {

using namespace Qt::StringLiterals;

class FormsLibraryObject : public kftest::BrowserArchive {};

TEST_P(FormsLibraryObject, IsMadeByItsIdentifierOverTheLibrarysDataForms)
{
    fillArticles(3);
    auto ds = openArticles();
    QWidget host;

    // The identifier is in lower case here and in mixed case further down; both must find the
    // class.
    const com::DispatchPtr made = com::CreateObject(u"kestrelform.clskestrelform"_s);
    // The cast gives null if the object does not offer the forms interface, and the assertion then
    // ends the test before any use.
    const auto forms = std::dynamic_pointer_cast<kforms::itfKestrelForms>(made);
    ASSERT_TRUE(forms);
    // Keeps a second pointer to the data source, to show that GetDataForm did not put another one
    // into the caller's variable.
    const auto before = ds;
    const auto driver = forms->GetDataForm(ds, &host, u"{F2}"_s);
    forms->setDefaultFontName(u"Liberation Sans"_s);

    EXPECT_EQ(made->typeName(), u"clsKestrelForm"_s);
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->DataSource(), ds);
    EXPECT_EQ(ds, before) << "the data form works on the caller's data source";
    // The font was set on the created object but is read from the default one, which proves that
    // the setting is shared.
    EXPECT_EQ(kforms::clsKestrelForm::Default()->DefaultFontName(), u"Liberation Sans"_s)
        << "the library's windows take the font";
    EXPECT_NE(com::CreateObject(u"KestrelForm.clsKestrelForm"_s), made) << "each making gives a new object";
    // The shared font outlives this object, so it is cleared for the tests that follow.
    forms->setDefaultFontName({});
}

TEST_P(FormsLibraryObject, ShowsAReportInTheTextWindowToReadOnly)
{
    const auto forms = std::dynamic_pointer_cast<kforms::itfKestrelForms>(com::CreateObject(u"KestrelForm.clsKestrelForm"_s));
    ASSERT_TRUE(forms);
    QString title, shown;
    bool locked = false, windowOfItsOwn = false;
    // Registered before the call that opens the window. The values are copied out here because
    // Escape closes the window.
    kftest::whenShown<kforms::frmTextEdit>([&](kforms::frmTextEdit &window) {
        QTest::qWaitForWindowActive(&window);
        title = window.windowTitle();
        auto *box = window.findChild<ui::MultiLineTextBox *>();
        // Without a text box the text stays empty and locked stays false, so the checks fail
        // instead of crashing.
        shown = box ? box->Text() : QString();
        locked = box && box->Locked();
        windowOfItsOwn = !window.parentWidget();
        kftest::press(window, Qt::Key_Escape);
    });

    forms->ShowReadOnlyText(u"CONTEGGIO ELEMENTI: 5\r\nLETTURA ELEMENTI: 3"_s, u"<SEGNALAZIONE DI SUPPORTO>"_s);

    EXPECT_EQ(title, u"<SEGNALAZIONE DI SUPPORTO>"_s);
    // Splits on either line ending, since the box may hand back the text with its carriage returns
    // removed.
    EXPECT_EQ(shown.split(QRegularExpression(u"\r?\n"_s)), (QStringList{u"CONTEGGIO ELEMENTI: 5"_s, u"LETTURA ELEMENTI: 3"_s}));
    EXPECT_TRUE(locked) << "read, not changed";
    EXPECT_TRUE(windowOfItsOwn);
}

INSTANTIATE_TEST_SUITE_P(Engines, FormsLibraryObject, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
