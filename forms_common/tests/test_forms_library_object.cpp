// The control library's one forms-library object: made once by the maker
// registered under its programmatic identifier, left empty without a word
// when there is none, when making it fails or when it is no forms library.

#include "forms_common/itfKestrelForms.h"

#include "com/Dispatch.h"

#include <gtest/gtest.h>

namespace {

class FakeFormsLibrary final : public com::IDispatchable, public kforms::itfKestrelForms {
public:
    QString typeName() const override { return QStringLiteral("clsKestrelForm"); }
    com::DispId idOfName(const QString &) const override { return com::kDispIdUnknown; }
    com::Variant invoke(com::DispId, com::DispKind, std::span<com::Variant>) override { return {}; }
    std::shared_ptr<kforms::itfDataFormDriver> GetDataForm(std::shared_ptr<clsDataSource> &, QWidget *,
                                                           const QString &) override
    {
        return nullptr;
    }
    void EditBiDimDataGrid(std::shared_ptr<clsDataSource> &, QObject *) override {}
    QString ShowAnalyzerEx(QObject *, std::shared_ptr<clsDatabase> &, std::shared_ptr<clsConnection> &,
                           const QString &, const QString &, const QString &, const QString &, const QString &,
                           const QString &, int32_t) override
    {
        return {};
    }
    void ShowException(const QString &) override {}
    void ShowReadOnlyText(const QString &, const QString &) override {}
    void ShowRecordsetExportEx(const std::shared_ptr<clsDataSource> &, QWidget *, const std::shared_ptr<itfProgress> &,
                               bool, bool, bool) override
    {
    }
    QString DefaultFontName() const override { return font; }
    void setDefaultFontName(const QString &value) override { font = value; }
    QString font;
};

// Some other object under the same identifier.
class NotAFormsLibrary final : public com::IDispatchable {
public:
    QString typeName() const override { return QStringLiteral("Other"); }
    com::DispId idOfName(const QString &) const override { return com::kDispIdUnknown; }
    com::Variant invoke(com::DispId, com::DispKind, std::span<com::Variant>) override { return {}; }
};

class FormsLibraryObject : public ::testing::Test {
protected:
    void SetUp() override { modForm::FormsLibraryObject().reset(); }
    void TearDown() override
    {
        modForm::FormsLibraryObject().reset();
        registerMaker([]() -> com::DispatchPtr { com::raiseError(429); });
    }
    static void registerMaker(com::ObjectFactory maker)
    {
        com::registerFactory(QString::fromLatin1(kforms::kFormsLibraryProgId), std::move(maker));
    }
};

TEST_F(FormsLibraryObject, IsMadeOnceByTheRegisteredMaker)
{
    int made = 0;
    registerMaker([&made] {
        ++made;
        return com::DispatchPtr(std::make_shared<FakeFormsLibrary>());
    });

    modForm::CreateFormsLibraryObject();
    const auto first = modForm::FormsLibraryObject();
    modForm::CreateFormsLibraryObject();

    ASSERT_TRUE(first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(modForm::FormsLibraryObject(), first);

    // Emptied (a host setting it to nothing), it is made anew.
    modForm::FormsLibraryObject().reset();
    modForm::CreateFormsLibraryObject();
    EXPECT_EQ(made, 2);
    EXPECT_NE(modForm::FormsLibraryObject(), first);
}

TEST_F(FormsLibraryObject, StaysEmptyWithoutAWordWhenItCannotBeMade)
{
    const struct {
        const char *what;
        com::ObjectFactory maker;
    } cases[] = {
        {"no maker", []() -> com::DispatchPtr { com::raiseError(429); }},
        {"the maker fails", []() -> com::DispatchPtr { throw std::runtime_error("no library"); }},
        {"nothing made", [] { return com::DispatchPtr(); }},
        {"another object", [] { return com::DispatchPtr(std::make_shared<NotAFormsLibrary>()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        registerMaker(c.maker);

        EXPECT_NO_THROW(modForm::CreateFormsLibraryObject());

        EXPECT_FALSE(modForm::FormsLibraryObject());
    }
}

} // namespace
