// The control library's one forms-library object: made once by the maker
// registered under its programmatic identifier, left empty without a word
// when there is none, when making it fails or when it is no forms library.

#include "forms_common/itfKestrelForms.h"

#include "com/ComError.h"
#include "com/Dispatch.h"
#include "ui/runtime/Prompts.h"
#include "util/KestrelTypes.h"

#include <QStringList>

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
    void ShowException(const QString &message) override { shown << message; }
    void ShowReadOnlyText(const QString &, const QString &) override {}
    void ShowRecordsetExportEx(const std::shared_ptr<clsDataSource> &, QWidget *, const std::shared_ptr<itfProgress> &,
                               bool, bool, bool) override
    {
    }
    QString DefaultFontName() const override { return font; }
    void setDefaultFontName(const QString &value) override { font = value; }
    QString font;
    QStringList shown;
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

// The error display every control shows: the forms library's own when it
// can be made; without it the same box, and nothing at all for a question
// the user answered No.
TEST_F(FormsLibraryObject, TheErrorDisplayGoesThroughTheLibraryOrShowsItsBoxAndNothingForTheUsersNo)
{
    const auto library = std::make_shared<FakeFormsLibrary>();
    registerMaker([library] { return com::DispatchPtr(library); });
    com::Err().set(com::ComError(int32_t(0x80040069), QStringLiteral("Clienti"), QStringLiteral("Valore errato")));
    modForm::ShowFormsError(QStringLiteral("Errore in modifica dati"));
    EXPECT_EQ(library->shown, QStringList{QStringLiteral("Errore in modifica dati")});

    modForm::FormsLibraryObject().reset();
    registerMaker([]() -> com::DispatchPtr { com::raiseError(429); });
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    const int32_t cancelled = int32_t(0x80040000) + krxrInternalCancelException;
    const struct {
        const char *what;
        int32_t number;
        const char *description;
        QStringList boxes;
    } cases[] = {
        {"a question answered No", cancelled,
         "[Clienti] - Operazione annullata\r\rOperazione annullata in seguito alla seguente richiesta:\r\rConfermare senza ?",
         {}},
        {"a failure", int32_t(0x80040069), "[Clienti] - Argomento non valido",
         {QStringLiteral("[Clienti] - Argomento non valido ...\r\rVisualizzare dettagli ?"),
          QStringLiteral("CODICE: -2147221399 (80040069)\r[Clienti] - Argomento non valido")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);
        com::Err().set(com::ComError(c.number, QStringLiteral("Clienti"), QString::fromUtf8(c.description)));

        modForm::ShowFormsError();

        QStringList boxes;
        for (const auto &call : prompts->msgBoxes()) boxes << call.prompt;
        EXPECT_EQ(boxes, c.boxes);
    }
    ui::setPrompts(nullptr);
}

} // namespace
