// The exception viewer's own commands: how it shows a message's lines, the
// report file it saves (and when it asks first), the page it hands to the
// browser and the mail link to the support.

#include "kestrel_forms/common/frmShowException.h"

#include "DesktopOpens.h"
#include "FormsTestSupport.h"

#include "util/modOSWinUtil.h"

#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"

#include "ui/design/FormDesign.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

namespace {

using kforms::frmShowException;

// The commands are called directly as methods, mostly without showing the window, and judged by
// the recorded prompts, the files and the opened links. Each test gets a new viewer with the
// default report identity.
class ExceptionViewer : public kftest::UserScope {
protected:
    QString shown() const { return ui::control<QPlainTextEdit>(&viewer, "txtMsg")->toPlainText(); }
    // Only builds a path in the temporary folder; neither the file nor a missing subfolder is
    // created.
    QString file(const char *name) const { return QDir(folders.path()).filePath(QString::fromLatin1(name)); }

    frmShowException viewer;
};

TEST_F(ExceptionViewer, LinesBrokenByLoneCarriageReturnsAreShownApart)
{
    struct Case {
        const char *what;
        QString message;
        QString kept;   // the message as the report keeps it
        QString shown;  // what the text box shows
    };
    // SetException turns a carriage return without a line feed into CR LF and leaves an existing
    // CR LF alone. In the second row the first break stays as it is and the two lone returns
    // become two CR LF, which gives the empty line.
    const Case cases[] = {
        {"lone CRs become line ends", "uno\rdue\r\rtre", "uno\r\ndue\r\n\r\ntre", "uno\ndue\n\ntre"},
        {"CR LF with a CR CR pair: an empty line after the pair", "uno\r\ndue\r\rtre", "uno\r\ndue\r\n\r\ntre",
         "uno\ndue\n\ntre"},
        {"CR LF alone: unchanged", "uno\r\ndue", "uno\r\ndue", "uno\ndue"},
        {"one line", "uno", "uno", "uno"},
    };
    for (const Case &c : cases) {
        // One viewer serves all rows, so each call must fully replace the message before it.
        viewer.SetException(QStringLiteral("5 (5)"), c.message);
        EXPECT_EQ(viewer.MessageText(), c.kept) << c.what;
        EXPECT_EQ(shown(), c.shown) << c.what;
        EXPECT_EQ(viewer.CodeText(), "5 (5)") << c.what;
    }
}

TEST_F(ExceptionViewer, TheHeaderNamesTheProductItsVersionTheComputerAndTheUser)
{
    ::modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA1"));
    // The three numbers are joined with dots in the header: 2, 5 and 17 give "ver. 2.5.17".
    kforms::ReportIdentity program{QStringLiteral("Quorvik"), QStringLiteral("Quorvik"), 2, 5, 17,
                                   QStringLiteral("Quorvik_LastError.html")};
    frmShowException programs(nullptr, program);

    // Taken while the computer name is still overridden; the override is lifted before the check,
    // so it does not reach later tests.
    const QString header = programs.GetEnvironmentHeader();
    ::modOSWinUtil::OverrideLocalComputerName({});

    EXPECT_EQ(header, "APPLICATION: Quorvik (ver. 2.5.17)\r  COMPUTER NAME: CASSA1\r  WINDOWS USER: "
                          + ::modOSWinUtil::GetLocalUserName());
}

TEST_F(ExceptionViewer, SavingWritesTheReportAndAsksBeforeReplacingAFile)
{
    viewer.SetException(QStringLiteral("91 (5B)"), QStringLiteral("CODICE: 91 (5B)\rOggetto mancante"));
    const QString path = file("errore.txt");
    struct Round {
        const char *what;
        std::optional<ui::VbMsgBoxResult> replace;  // none: nothing is asked
        bool written;
    };
    // The order matters, because all rounds use one path: the first finds no file and creates it,
    // and the other two need it to exist.
    const Round rounds[] = {
        {"a new file", std::nullopt, true},
        {"an existing file kept", ui::vbNo, false},
        {"an existing file replaced", ui::vbYes, true},
    };
    for (const Round &r : rounds) {
        // Forgets the requests of the round before, so the counts and the first entries below
        // belong to this round.
        prompts->clear();
        prompts->answerFileDialog({true, {path}, 1});
        if (r.replace) prompts->answerMsgBox(*r.replace);
        // Replaces the report left by an earlier round with other text. Without this the kept file
        // would still hold the first round's report and look as if it had been written again.
        if (QFile::exists(path)) ::modOSWinUtil::WriteTextFile(path, com::Variant(QStringLiteral("vecchio")), false);

        viewer.cmdSave_Click();

        const auto &request = prompts->fileDialogs().at(0);
        EXPECT_EQ(request.kind, ui::FileDialogRequest::Kind::Save) << r.what;
        EXPECT_EQ(request.filter, "Testo|*.txt") << r.what;
        EXPECT_EQ(prompts->msgBoxes().size(), r.replace ? 1u : 0u) << r.what;
        if (r.replace) {
            EXPECT_EQ(prompts->msgBoxes()[0].prompt, "Il file esiste già...\r\rVuoi sostituirlo ?") << r.what;
            EXPECT_EQ(prompts->msgBoxes()[0].title, "< ATTENZIONE >") << r.what;
            EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) << r.what;
        }
        const QString text = ::modOSWinUtil::ReadFileText(path);
        // The comparison itself is compared with written: after the answer No the file still reads
        // "vecchio", so the texts differ and false is expected.
        EXPECT_EQ(text == viewer.GetEnvironmentHeader() + "\r\rERROR: 91 (5B)CODICE: 91 (5B)\r\nOggetto mancante\r\n",
                  r.written)
            << r.what << ": " << text.toStdString();
    }
}

TEST_F(ExceptionViewer, CancellingTheChooserWritesAndShowsNothing)
{
    viewer.SetException(QStringLiteral("91 (5B)"), QStringLiteral("Oggetto mancante"));

    // No answer is queued for the chooser, which counts as cancelling it.
    viewer.cmdSave_Click();

    EXPECT_EQ(prompts->fileDialogs().size(), 1u);
    EXPECT_EQ(prompts->fileDialogs()[0].fileName, viewer.DefaultReportFile());
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_FALSE(QFile::exists(viewer.DefaultReportFile()));
}

TEST_F(ExceptionViewer, AFileThatCannotBeWrittenIsReportedAndTheWindowStays)
{
    viewer.SetException(QStringLiteral("91 (5B)"), QStringLiteral("Oggetto mancante"));
    // The folder in this path does not exist, so the write fails after a name was properly chosen.
    prompts->answerFileDialog({true, {file("cartella-mancante/errore.txt")}, 1});
    // Shown first, because a window that was never visible could not prove that the failure left
    // it open.
    viewer.Show();

    viewer.cmdSave_Click();

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].title, "ERRORE");
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbOKOnly);
    EXPECT_TRUE(viewer.isVisible());
    viewer.cmdEsc_Click();
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(ExceptionViewer, TheFileNamesOfTheReportAndOfTheBrowserPage)
{
    // The browser page goes to the TEMP folder, so pointing TEMP at the test's own folder fixes
    // its path. The report goes to the data folder instead and does not depend on it.
    quorviktest::ScopedEnv temp("TEMP", folders.path().toLocal8Bit());

    EXPECT_EQ(viewer.DefaultReportFile(), ::modOSWinUtil::GetDefaultDataFolder() + "/KestrelFormsLastError.txt")
        << "no underscore in the report's name";
    EXPECT_EQ(viewer.BrowserPageFile(), folders.path() + "/KestrelForms_LastError.html");
}

TEST_F(ExceptionViewer, TheBrowserGetsThePageOfTheMessageAlone)
{
    quorviktest::ScopedEnv temp("TEMP", folders.path().toLocal8Bit());
    // Must exist before the click: it collects the address that would otherwise go to the desktop.
    kftest::DesktopOpens opened;
    viewer.SetException(QStringLiteral("91 (5B)"), QStringLiteral("Riga 1\rRiga 2"));

    viewer.cmdBrowser_Click();

    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0].toLocalFile(), viewer.BrowserPageFile());
    // The page holds the message lines with CR LF endings, without the header and the ERROR code
    // that the saved report carries.
    EXPECT_EQ(::modOSWinUtil::ReadFileText(viewer.BrowserPageFile()), "Riga 1\r\nRiga 2\r\n");
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(ExceptionViewer, TheSupportLinkCarriesTheWholeReportSafely)
{
    ::modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA1"));
    // SupportAddress reads this setting, so it is stored before the support command runs.
    vb::SaveSetting(QStringLiteral("KestrelForm"), QStringLiteral("Support"), QStringLiteral("EMail"),
                    QStringLiteral("assistenza@example.it"));
    kftest::DesktopOpens opened;
    viewer.SetException(QStringLiteral("5 (5)"), QStringLiteral("Codice & prezzo: 10% #1 è"));

    viewer.cmdSupport_Click();
    // Built again while the computer name is still overridden; after the reset its header could
    // differ from the one in the link already opened.
    const QString link = viewer.SupportLink(viewer.SupportAddress());
    ::modOSWinUtil::OverrideLocalComputerName({});

    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl(link));
    EXPECT_TRUE(link.startsWith("mailto:assistenza@example.it?subject=SUPPORT%20REQUEST&body=APPLICATION:%20KestrelForm"))
        << link.toStdString();
    // The escaped return is followed by the header's own two blanks, hence the two %20 before
    // COMPUTER.
    EXPECT_TRUE(link.contains("%20%0d%20%20COMPUTER%20NAME:%20CASSA1")) << "a CR is a blank and an escaped CR";
    EXPECT_TRUE(link.contains("%20%0d%0a%20%0d%0aERROR:%20")) << "CR LF: the three escapes in a row";
    // Left as they are, & would begin a new field, # would end the query and % would start an
    // escape. The accented letter becomes its two UTF-8 bytes, C3 and A8.
    EXPECT_TRUE(link.endsWith("Codice%20%26%20prezzo:%2010%25%20%231%20%C3%A8"))
        << "a character that would change the link is escaped: " << link.toStdString();
    // The two fields are subject and body; an unescaped & in the message would add a third.
    const QUrlQuery fields(opened.urls[0]);
    EXPECT_EQ(fields.queryItems().size(), 2) << "the report stays one field";
}

TEST_F(ExceptionViewer, ALongReportIsCutInsideTheBodyNeverInsideAnEscape)
{
    QString message;
    // Each pair becomes a%20 in the link, so 700 pairs take 2800 characters, well past the limit
    // of 2000.
    for (int i = 0; i < 700; ++i) message += QStringLiteral("a ");
    viewer.SetException(QStringLiteral("5 (5)"), message);

    // Each address is one character longer than the last, which shifts the cut by one place. The
    // text repeats every four characters and two of the four places lie inside an escape, so three
    // neighbouring places include at least one of those.
    for (const QString &address : {QStringLiteral("a@b.it"), QStringLiteral("ab@b.it"), QStringLiteral("abc@b.it")}) {
        const QString link = viewer.SupportLink(address);
        EXPECT_LE(link.size(), 2000);
        // An escape has three characters, so stepping back out of one gives up at most two: 2000 -
        // 2 = 1998.
        EXPECT_GE(link.size(), 1998);
        EXPECT_TRUE(QUrl(link, QUrl::StrictMode).isValid()) << link.right(6).toStdString();
    }
}

} // namespace
