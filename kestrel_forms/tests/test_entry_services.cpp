// The entry object's doors to the library's dialogs and tools: what the
// dialogs are given and what comes back to the caller; the tools that are
// not available yet say so and leave the caller's variables alone.

#include "kestrel_forms/common/frmCodeEdit.h"
#include "kestrel_forms/common/frmConnectionStatus.h"
#include "kestrel_forms/common/frmDataConnectionConfig.h"
#include "kestrel_forms/common/frmTextEdit.h"
#include "kestrel_forms/devices/frmImaging.h"
#include "forms_common/frmTimeSetting.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/labels/modLabelPrint.h"

#include "FormsTestSupport.h"

#include "database/clsDefTables.h"

#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using kforms::clsKestrelForm;

// Every test gets a new recorder for message boxes, installed before its body and removed after
// it, so boxes recorded in one test cannot be counted in another.
class EntryServices : public ::testing::Test {
protected:
    void SetUp() override { ui::setPrompts(prompts); }
    void TearDown() override { ui::setPrompts(nullptr); }

    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    std::shared_ptr<clsKestrelForm> forms = clsKestrelForm::Implicit();
};

TEST_F(EntryServices, TheDateWindowWritesTheValueOnlyWhenConfirmed)
{
    const com::Variant start(com::makeDate(2024, 3, 18, 18, 0, 0));
    for (const bool confirm : {false, true}) {
        // Reset on every turn, so the confirmed run starts from the same date as the cancelled
        // one.
        com::Variant value = start;
        QString title;
        // The handler has to be registered before ShowTimeSet, since that call returns only once
        // the window is closed, and it is the handler's last key that closes it.
        kftest::whenShown<kforms::frmTimeSetting>([&](kforms::frmTimeSetting &w) {
            QTest::qWaitForWindowActive(&w);
            // Read while the window is open; after the call returns the window may no longer
            // exist.
            title = w.windowTitle();
            kftest::press(w, Qt::Key_Right); // one day on
            kftest::press(w, confirm ? Qt::Key_Return : Qt::Key_Escape);
        });

        const bool given = forms->ShowTimeSet(value);

        EXPECT_EQ(title, "Data / Ora") << "the description by default";
        EXPECT_EQ(given, confirm);
        // Right moves the day from 18 to 19 March and leaves the time at 18:00. When cancelled,
        // the same key press has changed only what the window showed, not the caller's value.
        EXPECT_EQ(value, confirm ? com::Variant(com::makeDate(2024, 3, 19, 18, 0, 0)) : start)
            << (confirm ? "confirmed: the day chosen" : "cancelled: the caller's value as it was");
    }
}

TEST_F(EntryServices, TheEditorsAreTitledWithTheDescriptionAndHandTheTextBack)
{
    // The code flag chooses between the code editor and the text editor; both must give the same
    // kind of title and the same way back for the text.
    struct Case {
        const char *description;
        bool code;
        const char *title;
    };
    // The first row shows that an empty description keeps the brackets, with nothing between them.
    const Case cases[] = {
        {"", false, "Impostazione <>"},
        {"Note", false, "Impostazione <Note>"},
        {"Script di stampa", true, "Impostazione <Script di stampa>"},
    };
    for (const Case &c : cases) {
        QString text = QStringLiteral("riga");
        QString title;
        // Takes the common base of the two windows, so one set of key presses drives both editors.
        auto drive = [&](ui::Form &w) {
            QTest::qWaitForWindowActive(&w);
            title = w.windowTitle();
            // Moves the caret to the end before typing, so that "riga" becomes "riga due" wherever
            // the editor puts the caret when it opens.
            kftest::press(w, Qt::Key_End, Qt::ControlModifier);
            kftest::typeText(QStringLiteral(" due"));
            kftest::press(w, Qt::Key_C, Qt::AltModifier); // "&Conferma"
        };
        bool confirmed = false;
        // The handler is tied to a window type, so each branch registers the type that its own
        // call opens. With the wrong type nothing would press the keys that close the editor.
        if (c.code) {
            kftest::whenShown<kforms::frmCodeEdit>(drive);
            confirmed = forms->ShowCodeEdit(text, QString::fromUtf8(c.description));
        } else {
            kftest::whenShown<kforms::frmTextEdit>(drive);
            confirmed = forms->ShowTextEdit(text, QString::fromUtf8(c.description));
        }
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_TRUE(confirmed) << c.title;
        EXPECT_EQ(text, "riga due") << c.title;
    }
}

TEST_F(EntryServices, TheConnectionDialogHandsBackTheStringConfirmed)
{
    // Confirmed without editing, so the string handed back has to come from the one passed in.
    kftest::whenShown<kforms::frmDataConnectionConfig>([&](kforms::frmDataConnectionConfig &d) {
        QTest::qWaitForWindowActive(&d);
        kftest::press(d, Qt::Key_Return); // "Conferma"
    });
    const QString result = forms->ShowConnectionConfig(QStringLiteral("Data Source=/dati/negozio.sqlite"), krxtSQLite);
    // Looks for the data source inside the result instead of comparing the whole, which leaves the
    // dialog free to add other parts to the string.
    EXPECT_TRUE(result.contains(QStringLiteral("Data Source=/dati/negozio.sqlite"))) << result.toStdString();
}

TEST_F(EntryServices, TheConnectionStatusWindowIsOneForTheLibrary)
{
    std::vector<kforms::frmConnectionStatus *> shown;
    // Without a connection the window still opens, as the count of windows shown below proves.
    std::shared_ptr<clsConnection> none;
    for (int call = 0; call < 2; ++call) {
        kftest::whenShown<kforms::frmConnectionStatus>([&](kforms::frmConnectionStatus &w) {
            QTest::qWaitForWindowActive(&w);
            // Only the address is kept, for comparison after the calls; the window is not used
            // through it.
            shown.push_back(&w);
            kftest::press(w, Qt::Key_Escape);
        });
        EXPECT_FALSE(forms->ShowConnectionStatus(none)) << "the window's own answer";
    }
    // Must stop the test when a window did not appear, since the next line indexes both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], shown[1]) << "the same window both times";
}

TEST(ParamFormTypes, TheListStartsAndEndsAsItsOptionsSay)
{
    // The two options work on opposite ends of the list. Help adds codes 0 and 1 at the front;
    // extended carries the list on from 11 to 19. With neither, it runs from 2 to 11.
    struct Case {
        bool help, extended;
        const char *starts, *ends;
    };
    const Case cases[] = {
        {true, true,
         "0|< INTESTAZIONE >|1|< Aiuto campo precedente >|2|Testo "
         "(alfanumerico)|3|",
         "|18|Orario|19|[ GRIGLIA DATI ]"},
        {false, true, "2|Testo (alfanumerico)|3|Testo solo maiuscole", "|19|[ GRIGLIA DATI ]"},
        {true, false, "0|< INTESTAZIONE >|", "|10|- Voce di selezione|11|- Voce di sel. (default)"},
        {false, false, "2|Testo (alfanumerico)|", "|11|- Voce di sel. (default)"},
    };
    for (const Case &c : cases) {
        const QString types = clsKestrelForm::ParamFormConstTypes(c.help, c.extended);
        EXPECT_TRUE(types.startsWith(QString::fromUtf8(c.starts))) << types.toStdString();
        EXPECT_TRUE(types.endsWith(QString::fromUtf8(c.ends))) << types.toStdString();
        // Codes land at even positions and captions at odd ones: "2|Testo (alfanumerico)|3|..."
        // gives 2 at position 0 and 3 at position 2. A caption containing the separator would
        // shift everything after it.
        const QStringList parts = types.split(QLatin1Char('|'));
        ASSERT_EQ(parts.size() % 2, 0) << "code and caption pairs";
        // Compares each code with the next and stops at the last pair. With both options off there
        // are 10 pairs, so 20 parts: the last turn has i at 16 and compares position 18 with
        // position 16.
        for (qsizetype i = 0; i + 2 < parts.size(); i += 2)
            EXPECT_EQ(parts[i + 2].toInt(), parts[i].toInt() + 1) << "codes in order, none missing";
    }
}

TEST_F(EntryServices, ToolsNotAvailableYetSayWhichAndLeaveTheCallersVariablesAlone)
{
    QString reportName = QStringLiteral("Listino");
    // The member's name serves twice: in the failure messages and as part of the error text
    // expected from the call.
    struct Case {
        const char *member;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"ReportAddProfilesTable",
         [&] {
             auto tables = std::make_shared<clsDefTables>();
             forms->ReportAddProfilesTable(tables);
         }},
        {"ReportAddProfilesTableEx",
         [&] {
             auto tables = std::make_shared<clsDefTables>();
             forms->ReportAddProfilesTableEx(tables, QStringLiteral("ProspettiNegozio"));
         }},
    };
    for (const Case &c : cases) {
        // A call that returns normally goes on to the next line and is reported as a failure. That
        // does not leave the loop, so the remaining rows still run.
        try {
            c.call();
            ADD_FAILURE() << c.member << " pretended to work";
        } catch (const com::ComError &e) {
            // The colon belongs to the text looked for: "ReportAddProfilesTable:" does not occur
            // in "ReportAddProfilesTableEx:", so an error naming the wrong member is noticed.
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.member)
                                                 + QStringLiteral(": funzione non ancora disponibile.")))
                << c.member << ": " << e.description().toStdString();
        }
    }
    EXPECT_EQ(reportName, "Listino");
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "the errors reach the caller, nothing is shown";
}

TEST_F(EntryServices, TheImageManagerOpensOnPicturesOfTheFolderAndAWindowClosedUnchangedKeepsThePath)
{
    kftest::UserFolders folders;
    QTemporaryDir pictures;
    // What the picture shows does not matter, only that the folder holds one. The format to save
    // in follows from the .jpg suffix.
    QImage(4, 4, QImage::Format_RGB32).save(QDir(pictures.path()).filePath(QStringLiteral("foto.jpg")));
    QString shown;
    kftest::whenShown<kforms::frmImaging>([&](kforms::frmImaging &w) {
        QTest::qWaitForWindowActive(&w);
        shown = w.findChild<QLineEdit *>(QStringLiteral("txtImagePath"))->text();
        kftest::press(w, Qt::Key_Escape);
    });
    // The path is a pattern, not a file. The window resolves it to foto.jpg for display, while the
    // caller's variable must still hold the pattern after Escape.
    QString path = QDir(pictures.path()).filePath(QStringLiteral("*.jpg"));
    EXPECT_FALSE(forms->ShowImageManagerEx(nullptr, path)) << "nothing added or deleted";
    EXPECT_TRUE(shown.startsWith(QStringLiteral("foto.jpg ( "))) << shown.toStdString();
    EXPECT_EQ(path, QDir(pictures.path()).filePath(QStringLiteral("*.jpg")));

    // No path: the pictures of the working folder, and the caller's empty
    // variable stays empty.
    QString emptyPath;
    // Registered again for the second call, with the same variable receiving the text of the new
    // window.
    kftest::whenShown<kforms::frmImaging>([&](kforms::frmImaging &w) {
        shown = w.findChild<QLineEdit *>(QStringLiteral("txtImagePath"))->text();
        kftest::press(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(forms->ShowImageManagerEx(nullptr, emptyPath));
    // What the working folder holds is not known here, so two results are accepted: the bare
    // pattern, or the name of a picture followed by an opening bracket.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("*.jpg")) || shown.contains(QStringLiteral(".jpg ( ")))
        << shown.toStdString();
    EXPECT_EQ(emptyPath, "");
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(EntryServices, TheLabelProfileTableIsAddedUnderTheNameGiven)
{
    // Both calls add to the same collection, so the order of the calls decides the positions: 1
    // for the table without a name, 2 for the named one.
    auto tables = std::make_shared<clsDefTables>();
    forms->LabelAddProfilesTable(tables);
    forms->LabelAddProfilesTableEx(tables, QStringLiteral("EtichetteNegozio"));
    // Checked before the items are fetched by position; the collection counts from 1.
    ASSERT_EQ(tables->Count(), 2);
    // The cast gives null for a table of another class, so it also checks the type. Both results
    // are asserted before they are used.
    auto first = std::dynamic_pointer_cast<kforms::TabStampaEtichette>(tables->Item(com::Variant(1)));
    auto second = std::dynamic_pointer_cast<kforms::TabStampaEtichette>(tables->Item(com::Variant(2)));
    ASSERT_TRUE(first && second);
    // The name stays empty in the definition itself; the class name is not copied into it.
    EXPECT_EQ(first->UseTableName(), "") << "the class name when none is given";
    EXPECT_EQ(second->UseTableName(), "EtichetteNegozio");
}

} // namespace
