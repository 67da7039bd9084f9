// The forms library's entry object: the first one is the library's default
// for the rest of the run, later ones start from its shared settings and
// write their changes through to it. The default is one per thread, so each
// scenario that needs a library with no entry object yet runs on a thread
// of its own.

#include "kestrel_forms/entry/clsDataForm.h"
#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/labels/modLabelPrint.h"

#include "FormsTestSupport.h"

#include "database/clsKestrel.h"

#include "os/modOSWinUtil_ini.h"

#include "ui/runtime/Form.h"
#include "ui/runtime/Screen.h"
#include "ui/testing/UiTestSupport.h"

#include "testing/ErrorNumber.h"

#include "com/ComError.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>
#include <thread>

namespace {

using kforms::clsKestrelForm;

/// Runs `scenario` where no entry object has been created yet.
void inFreshLibrary(const std::function<void()> &scenario)
{
    // The thread is joined before the function returns, so the scenario captured by reference
    // outlives its use, and no two scenarios overlap.
    std::thread([&] {
        // A failed ASSERT returns from this lambda only: the scenario is then skipped, because its
        // expectations about a first object would mean nothing.
        ASSERT_EQ(clsKestrelForm::Default(), nullptr);
        scenario();
    }).join();
}

TEST(EntryObject, TheFirstIsTheDefaultWithTheLibrarysStartValues)
{
    inFreshLibrary([] {
        // Switched off first, so that the true read further down can only come from creating an
        // entry object and not from an earlier test.
        modLabelPrint::setLabelProfilesEnabled(false);

        auto first = clsKestrelForm::New();
        auto second = clsKestrelForm::New();

        EXPECT_EQ(clsKestrelForm::Default(), first);
        EXPECT_TRUE(first->UseExendedForms()) << "every system here counts as a recent one";
        EXPECT_FALSE(first->SeparateEssentialFields());
        EXPECT_EQ(first->ApplicationFontName(), QString());
        EXPECT_EQ(first->ApplicationFontSize(), 0.0f);
        EXPECT_FALSE(first->DisableExtendedFunctions());
        EXPECT_TRUE(first->AllFieldsInMainGroup());
        EXPECT_NE(first->GetFunctions(), nullptr);
        EXPECT_TRUE(modLabelPrint::LabelProfilesEnabled()) << "label profiles work once an entry object exists";
        // Asked again after all the reads, with a second object alive, to show that creating one
        // does not move the default.
        EXPECT_EQ(clsKestrelForm::Default(), first) << "a later object leaves the default alone";
        EXPECT_EQ(second->ThisObj(), second);
    });
}

TEST(EntryObject, ALaterObjectCopiesTheSharedSettingsAndWritesItsChangesThrough)
{
    inFreshLibrary([] {
        auto first = clsKestrelForm::New();
        // These changes must come before the second object is made, since the settings are copied
        // at creation. Each one differs from the start value, so a copied value can be told from
        // an untouched one.
        first->setDisableExtendedFunctions(true);
        first->setApplicationFontName(QStringLiteral("Tahoma"));
        first->setHelpEditMode(true);

        auto second = clsKestrelForm::New();
        // What was copied is read into locals now, before the font changes below overwrite it.
        const bool copiedSwitch = second->DisableExtendedFunctions();
        const QString copiedFont = second->ApplicationFontName();
        const bool copiedHelpMode = second->HelpEditMode();
        // Both directions of a font change, traced: the second object sets Verdana and the first
        // one reads Verdana too; then the first sets Arial and the second still reads Verdana.
        second->setApplicationFontName(QStringLiteral("Verdana"));
        const QString firstAfterSecond = first->ApplicationFontName();
        first->setApplicationFontName(QStringLiteral("Arial"));

        EXPECT_TRUE(copiedSwitch);
        EXPECT_EQ(copiedFont, "Tahoma");
        EXPECT_FALSE(copiedHelpMode) << "the help mode is each object's own";
        EXPECT_EQ(firstAfterSecond, "Verdana");
        EXPECT_EQ(second->ApplicationFontName(), "Verdana") << "a change on the default reaches nobody else";
        EXPECT_EQ(second->GetFunctions(), first->GetFunctions()) << "one collection, shared";
    });
}

TEST(EntryObject, EverySharedSettingIsWrittenThroughAndTheOwnOnesAreNot)
{
    // One row for each setting: how to change it, how to tell that an object holds the changed
    // value, and whether the default is expected to receive it.
    struct Setting {
        const char *name;
        // Must move the setting away from its start value. UseExendedForms starts true, so its row
        // sets false; setting true would make the check pass with nothing written.
        std::function<void(clsKestrelForm &)> change;
        std::function<bool(const clsKestrelForm &)> changed;
        bool shared;
    };
    // The DefaultFontSize row writes under one name and reads under another: 10 set there comes
    // back as 10.0f from ApplicationFontSize. A new shared setting needs a row here to be covered.
    const Setting settings[] = {
        {"UseExendedForms", [](clsKestrelForm &e) { e.setUseExendedForms(false); },
         [](const clsKestrelForm &e) { return !e.UseExendedForms(); }, true},
        {"SeparateEssentialFields", [](clsKestrelForm &e) { e.setSeparateEssentialFields(true); },
         [](const clsKestrelForm &e) { return e.SeparateEssentialFields(); }, true},
        {"ApplicationFontName", [](clsKestrelForm &e) { e.setApplicationFontName(QStringLiteral("Tahoma")); },
         [](const clsKestrelForm &e) { return e.ApplicationFontName() == QLatin1String("Tahoma"); }, true},
        {"DefaultFontSize", [](clsKestrelForm &e) { e.setDefaultFontSize(10); },
         [](const clsKestrelForm &e) { return e.ApplicationFontSize() == 10.0f; }, true},
        {"DisableExtendedFunctions", [](clsKestrelForm &e) { e.setDisableExtendedFunctions(true); },
         [](const clsKestrelForm &e) { return e.DisableExtendedFunctions(); }, true},
        {"AllFieldsInMainGroup", [](clsKestrelForm &e) { e.setAllFieldsInMainGroup(false); },
         [](const clsKestrelForm &e) { return !e.AllFieldsInMainGroup(); }, true},
        {"HelpEditMode", [](clsKestrelForm &e) { e.setHelpEditMode(true); },
         [](const clsKestrelForm &e) { return e.HelpEditMode(); }, false},
        {"RelativeBaseFilePathLock", [](clsKestrelForm &e) { e.setRelativeBaseFilePathLock(true); },
         [](const clsKestrelForm &e) { return e.RelativeBaseFilePathLock(); }, false},
    };
    // Each row gets its own thread, so a value changed by one row cannot be the starting point of
    // the next.
    for (const Setting &s : settings) {
        inFreshLibrary([&] {
            auto first = clsKestrelForm::New();
            auto second = clsKestrelForm::New();

            // The change is made on the later object, because only that direction writes through
            // to the default.
            s.change(*second);

            EXPECT_TRUE(s.changed(*second)) << s.name;
            // Compared with the flag rather than with true, so that the rows marked false prove
            // the opposite: after HelpEditMode is set on the second object, the first must still
            // read false.
            EXPECT_EQ(s.changed(*first), s.shared) << s.name;
        });
    }
}

TEST(EntryObject, TheDefaultFontIsTheApplicationFontUnderAnotherName)
{
    inFreshLibrary([] {
        auto first = clsKestrelForm::New();
        // Written under one name and read under both, which shows that a single value lies behind
        // the two.
        first->setDefaultFontName(QStringLiteral("Tahoma"));

        EXPECT_EQ(first->ApplicationFontName(), "Tahoma");
        EXPECT_EQ(first->DefaultFontName(), "Tahoma");
    });
}

TEST(EntryObject, ConnectionStringsAreComposedAndSplitByTheObjectLibrary)
{
    const auto entry = clsKestrelForm::Implicit();

    const QString composed = entry->ConnectionStringBuild(QStringLiteral("Provider=SQLite;Data Source=a.sqlite"),
                                                          QStringLiteral("cassa1"), QStringLiteral("segreta"), {},
                                                          true, krxtSQLite);
    // The outputs start with values that give a wrong result away: the schema holds a word that
    // would vanish if the split cleared it, and the type is unknown, so krxtSQLite can only have
    // come out of the string.
    QString base, user, password, schema = QStringLiteral("kept"), databasePassword;
    Kestrel_DatabaseType type = krxtUnknown;
    entry->ConnectionStringSplit(composed, base, user, password, schema, type, databasePassword);

    EXPECT_FALSE(composed.contains(QLatin1String("segreta"))) << "the password is kept scrambled";
    EXPECT_EQ(base, "Provider=SQLite;Data Source=a.sqlite");
    EXPECT_EQ(user, "cassa1");
    // Together with the check that the composed string does not contain the clear text, this shows
    // that the scrambling can be undone by the split.
    EXPECT_EQ(password, "segreta");
    EXPECT_EQ(schema, "kept") << "an output whose key is absent keeps its value";
    EXPECT_EQ(type, krxtSQLite);
}

TEST(EntryObject, TheLibrarysFilesAreItsOwn)
{
    const auto entry = clsKestrelForm::Implicit();

    const QFileInfo module(entry->GetModuleFileName());

    EXPECT_TRUE(module.exists());
    // Only the start of the name is compared, so any suffix the platform puts on a shared library
    // is accepted.
    EXPECT_TRUE(module.fileName().startsWith(QLatin1String("libKestrelForms"))) << module.filePath().toStdString();
    // The expected path is the folder of the object library's own configuration file plus a fixed
    // name: a configuration file in /x gives /x/KestrelForms.INI.
    EXPECT_EQ(entry->GetFormINIFilePath(),
              QFileInfo(clsKestrel::ConfigINIFilePath()).absolutePath() + QStringLiteral("/KestrelForms.INI"));
}

// These tests do not go through inFreshLibrary, so the default may come from an earlier test, and
// a shared setting changed here lasts beyond the test unless it is put back.
class EntryObjectWindows : public kftest::UserScope {};

TEST_F(EntryObjectWindows, ADataFormTakesTheSwitchesOfNowAndOnlyAWindowAsParent)
{
    const auto entry = clsKestrelForm::New();
    // Both switches are set to the opposite of their start values, so a driver that shows them
    // must have taken them from the entry object.
    entry->setUseExendedForms(false);
    entry->setSeparateEssentialFields(true);
    ui::Form window;
    // The window owns the control and deletes it. The window is declared before the two drivers,
    // so it is destroyed after them.
    QLineEdit *control = new QLineEdit(&window);
    QString keys = QStringLiteral("{F2}");

    const auto withControl = entry->GetDataForm(nullptr, control, keys);
    // Changed between the two calls on purpose: the first driver must keep false while the second
    // takes true.
    entry->setUseExendedForms(true);
    const auto withWindow = entry->GetDataForm(nullptr, &window);

    // The active form is read at this moment, so the active window must not change between the
    // making of the driver and this check.
    EXPECT_EQ(withControl->ParentForm(), ui::Screen::ActiveForm()) << "a control is no parent: the active window is";
    EXPECT_EQ(withControl->SendKeysOnActivateForm(), "{F2}");
    EXPECT_EQ(keys, QString()) << "the caller's keys are handed over";
    EXPECT_FALSE(withControl->UseExendedForms()) << "later changes do not reach a driver made before";
    EXPECT_TRUE(withControl->SeparateEssentialFields());
    EXPECT_EQ(withWindow->ParentForm(), &window);
    EXPECT_TRUE(withWindow->UseExendedForms());
    // Puts the start values back. A later object writes through to the default, so without these
    // two lines the following tests on this thread would find the changed switches.
    entry->setSeparateEssentialFields(false);
    entry->setUseExendedForms(true);
}

TEST_F(EntryObjectWindows, GridSettingsDefaultToTheFormsFile)
{
    const auto entry = clsKestrelForm::Implicit();
    // An empty file name selects the forms file. The name chosen is not written back, which is why
    // the variable is checked again afterwards.
    QString none;

    const auto setting = entry->GetGridSetting(none, {}, QStringLiteral("Ricerca"));

    EXPECT_EQ(setting->INIFile(), entry->GetFormINIFilePath());
    EXPECT_EQ(setting->ContextName(), "Ricerca");
    EXPECT_EQ(none, QString());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("griglie.INI"));
    // The layout has to be on disk before the setting is requested, because it is read during that
    // call. The section is the table's name, and the 1 in the key is the field's index, the same 1
    // passed to FieldNameFromIndex below.
    ASSERT_TRUE(modOSWinUtil::WriteIniString(file, QStringLiteral("Articoli"), QStringLiteral("1_FieldName"),
                                             QStringLiteral("Codice")));
    const auto loaded = entry->GetGridSetting(file, QStringLiteral("Articoli"));
    EXPECT_EQ(loaded->FieldCount(), 1) << "a table's layout is read when the table is given";
    EXPECT_EQ(loaded->FieldNameFromIndex(1), "Codice");
}

TEST_F(EntryObjectWindows, TheSupportWindowIsHiddenAndMadeAgainAfterAnEntryObjectEnds)
{
    const auto entry = clsKestrelForm::Implicit();

    // A QPointer turns null when its object is deleted, so the end of the control can be observed
    // without touching freed memory.
    QPointer<QObject> inet = entry->GetInetControl();
    // Must be taken before the other object ends: afterwards the pointer is null and asking again
    // makes a new control.
    const bool sameAgain = entry->GetInetControl() == inet.data();
    // The object made here is dropped at once. Its end takes away the support window even though
    // another entry object obtained the control, so a pointer to the control must not be kept
    // across the end of an entry object.
    clsKestrelForm::New().reset(); // a later entry object that ends
    ui::testing::settle();

    EXPECT_TRUE(inet.isNull());
    EXPECT_TRUE(sameAgain);
    // Asking again after the window has gone builds a new one. The control's parent is that
    // window, which is how the test reaches it: it is loaded but not shown.
    QObject *again = entry->GetInetControl();
    auto *support = qobject_cast<ui::Form *>(again->parent());
    EXPECT_EQ(again->objectName(), "Inet");
    EXPECT_EQ(support->Caption(), "Controls Support Form");
    EXPECT_FALSE(support->isVisible());
    EXPECT_TRUE(support->isLoaded());
}

} // namespace
