// The entry object the control libraries make by its programmatic
// identifier: a forms library of its own over the library's data forms and
// its shared settings.

#include "BrowserArchive.h"

#include "kestrel_forms/entry/clsKestrelForm.h"

#include "forms_common/itfKestrelForms.h"

#include "com/Dispatch.h"

#include <QWidget>

namespace {

using namespace Qt::StringLiterals;

class FormsLibraryObject : public kftest::BrowserArchive {};

TEST_P(FormsLibraryObject, IsMadeByItsIdentifierOverTheLibrarysDataForms)
{
    fillArticles(3);
    auto ds = openArticles();
    QWidget host;

    const com::DispatchPtr made = com::CreateObject(u"kestrelform.clskestrelform"_s);
    const auto forms = std::dynamic_pointer_cast<kforms::itfKestrelForms>(made);
    ASSERT_TRUE(forms);
    const auto before = ds;
    const auto driver = forms->GetDataForm(ds, &host, u"{F2}"_s);
    forms->setDefaultFontName(u"Liberation Sans"_s);

    EXPECT_EQ(made->typeName(), u"clsKestrelForm"_s);
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->DataSource(), ds);
    EXPECT_EQ(ds, before) << "the data form works on the caller's data source";
    EXPECT_EQ(kforms::clsKestrelForm::Default()->DefaultFontName(), u"Liberation Sans"_s)
        << "the library's windows take the font";
    EXPECT_NE(com::CreateObject(u"KestrelForm.clsKestrelForm"_s), made) << "each making gives a new object";
    forms->setDefaultFontName({});
}

INSTANTIATE_TEST_SUITE_P(Engines, FormsLibraryObject, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
