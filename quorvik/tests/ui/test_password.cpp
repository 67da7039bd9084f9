// The password window: the program's password file decides whether it
// shows, a wrong password keeps it open, a change rewrites the file; for a
// caller's password the file is never touched. Driven offscreen.

#include "../support/SharedChecks.h"

#include "quorvik/ui/common/ProgramEnd.h"
#include "quorvik/ui/startup/frmPassword.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "util/modGlobal_connstring.h"

#include "com/Runtime.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include "testing/FileSizeLimit.h"
#include "ui/testing/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using quorvik::frmPassword;

// The window separates its paragraphs with bare carriage returns, and the tests compare whole
// strings, so a changed word or line break in the message fails them.
const QString kWrong =
    QStringLiteral("La password non è corretta.\r\rFare attenzione all'utilizzo delle maiuscole/minuscole");
const QString kChanged = QStringLiteral("La password e' stata modificata.");

// The tests seed the password file with writeFile, run the window through validate, and work its
// controls with type and click. What the program said is read back from the inherited prompts.
class PasswordWindow : public kftest::UserScope {
protected:
    // The program-end callbacks capture a test's local variables by reference, so they have to be
    // cleared before those references could be used after the test.
    void TearDown() override
    {
        quorvik::setProgramEnd({});
        ui::setPrompts(nullptr);
    }

    // WriteOnly truncates, so empty bytes leave an existing file of length zero, which is a
    // different case from no file. The ASSERT macros need a void function, and a failure returns
    // from this helper but does not stop the calling test. The file is closed on return, so the
    // window finds the bytes on disk.
    static void writeFile(const QByteArray &bytes)
    {
        const QString path = frmPassword::PasswordFilePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Expected contents come from the same ScramblePassword the program offers, so the tests
    // compare stored bytes without spelling out the scrambled form.
    static QByteArray scrambledBytes(const QString &plain) { return vb::toAnsi(modGlobal::ScramblePassword(plain, false)); }
    static QByteArray fileBytes()
    {
        QFile file(frmPassword::PasswordFilePath());
        // The marker text keeps a file that cannot be opened apart from an empty one: a removed
        // password is expected to leave an empty file, and a missing file would fail that check.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }

    /// Types into a box of the window.
    static void type(frmPassword &w, const char *box, const QString &text)
    {
        // Selecting everything first makes the keys replace the old text. Without it, typing
        // Segreta after sbagliata would give sbagliataSegreta. An empty text sends no keys, so the
        // box then keeps what it holds.
        auto *edit = ui::control<QLineEdit>(&w, box);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Calls the button's Click directly instead of sending a mouse event. The tests read the
    // window's state on the next line.
    static void click(frmPassword &w, const char *button) { ui::control<vy::ctlVyCommand>(&w, button)->Click(); }

    /// ValidatePassword with `drive` run on the window once it shows; True
    /// in `shown` when it showed.
    bool validate(frmPassword &w, bool change, QString *password, const std::function<void(frmPassword &)> &drive,
                  bool *shown = nullptr)
    {
        // Stays false when ValidatePassword answers without a window, which is how a caller tells
        // a silent grant from a confirmed one.
        bool seen = false;
        // The hook must be set before ValidatePassword, because drive has to act on the window
        // while that call is still waiting for an answer.
        if (drive)
            kftest::whenShown<frmPassword>([&](frmPassword &window) {
                seen = true;
                // Keyboard focus depends on the window being active, so drive starts after this
                // wait.
                QTest::qWaitForWindowActive(&window);
                drive(window);
            });
        // A null password means the program's file is consulted; a non-null one is the caller's
        // own password, and the new one comes back through the same pointer.
        const bool granted = w.ValidatePassword(nullptr, change, password);
        if (shown) *shown = seen;
        return granted;
    }
};

} // namespace

TEST_F(PasswordWindow, NoFileOrAnEmptyOneGrantsAccessWithoutAWindow)
{
    // The order matters: the first pass needs the file to be absent, and the second creates it
    // with no bytes.
    for (bool withEmptyFile : {false, true}) {
        if (withEmptyFile) writeFile({});
        frmPassword w;
        bool change = false;

        // No drive is set, since no window is expected here to answer.
        EXPECT_TRUE(w.ValidatePassword(nullptr, change)) << withEmptyFile;

        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(prompts->msgBoxes().empty());
    }
}

TEST_F(PasswordWindow, AWrongPasswordKeepsTheWindowOpenTheRightOneOpensCancelRefuses)
{
    writeFile(scrambledBytes(QStringLiteral("Segreta")));
    frmPassword w;
    QString focusAfterWrong;
    bool shown = false;

    // Both attempts happen within one call: the wrong password must not end it, and the right one
    // makes it return true.
    const bool granted = validate(
        w, false, nullptr,
        [&](frmPassword &window) {
            type(window, "txtPassword", QStringLiteral("sbagliata"));
            click(window, "cmdConfirm");
            EXPECT_TRUE(window.isVisible()) << "a wrong password keeps the window open";
            // Read before the next type, which sets the focus itself and would hide where the
            // window had put it. With no focused widget the name is empty and the later comparison
            // fails.
            focusAfterWrong = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            type(window, "txtPassword", QStringLiteral("Segreta"));
            click(window, "cmdConfirm");
        },
        &shown);

    EXPECT_TRUE(shown);
    EXPECT_TRUE(granted);
    EXPECT_EQ(focusAfterWrong, QStringLiteral("txtPassword"));
    // The size is asserted first because the next line indexes the list. Exactly one message also
    // shows that the right password added none.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, kWrong);
    EXPECT_EQ(prompts->beeps(), 1);
    EXPECT_FALSE(w.Changed());

    // The file still holds the same password, so a second window asks again, and this time it is
    // cancelled.
    frmPassword again;
    EXPECT_FALSE(validate(again, false, nullptr, [&](frmPassword &window) { click(window, "cmdCancel"); }));
}

TEST_F(PasswordWindow, AChangeRewritesTheFileReadOnlyAndAnEmptyOneRemovesTheProtection)
{
    writeFile(scrambledBytes(QStringLiteral("Segreta")));
    // For the mismatch row the stored field is not read, since the file is then compared with its
    // bytes from before the attempt.
    struct Step {
        const char *current;
        const char *next;
        const char *confirmation;
        QStringList said;
        QByteArray stored;
    };
    // The rows build on each other and must stay in this order. The mismatch leaves Segreta in
    // force, the second row replaces it with Nuova1, and the third needs Nuova1 as its current
    // password to clear it.
    const Step steps[] = {
        {"Segreta", "Nuova1", "Nuova2", {QStringLiteral("La password di conferma non corrisponde...")}, {}},
        {"Segreta", "Nuova1", "Nuova1", {kChanged}, scrambledBytes(QStringLiteral("Nuova1"))},
        {"Nuova1", "", "",
         {kChanged + QStringLiteral("\r\rNOTA: Senza password sono disattivate tutte le restrizioni di accesso.")},
         QByteArray("")},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.next);
        // The recorder is shared by the three steps, so old messages would otherwise count in the
        // next comparison.
        prompts->clear();
        const QByteArray before = fileBytes();
        frmPassword w;
        bool openAfterMismatch = false;

        const bool granted = validate(w, false, nullptr, [&](frmPassword &window) {
            type(window, "txtPassword", QString::fromUtf8(s.current));
            // Ticked before typing, because the plain layout hides the two boxes for the new
            // password.
            ui::control<ui::CheckBox>(&window, "chkNew")->setValue(ui::vbChecked);
            type(window, "txtNewPwd", QString::fromUtf8(s.next));
            type(window, "txtConfirmNewPwd", QString::fromUtf8(s.confirmation));
            click(window, "cmdConfirm");
            openAfterMismatch = window.isVisible();
            // After a mismatch the window is still waiting, and ValidatePassword would not return
            // without this Cancel. That is also why granted is false for that row.
            if (openAfterMismatch) click(window, "cmdCancel");
        });

        const QStringList said = qvtest::promptTexts(*prompts);
        EXPECT_EQ(said, s.said);
        const bool mismatch = QString::fromUtf8(s.next) != QString::fromUtf8(s.confirmation);
        EXPECT_EQ(openAfterMismatch, mismatch);
        EXPECT_EQ(granted, !mismatch);
        // Nuova1 against Nuova2 keeps the earlier bytes, Nuova1 twice stores its scrambled form,
        // and two empty boxes store zero bytes.
        EXPECT_EQ(fileBytes(), mismatch ? before : s.stored);
        if (!mismatch) {
            EXPECT_TRUE(w.Changed());
            EXPECT_EQ(w.Password(), QString::fromUtf8(s.next)) << "the new password in clear";
            // The third step therefore has to replace a file that the second one left read-only.
            EXPECT_FALSE(QFileInfo(frmPassword::PasswordFilePath()).permissions() & QFileDevice::WriteOwner)
                << "read-only again";
        }
    }
    frmPassword unprotected;
    bool change = false;
    EXPECT_TRUE(unprotected.ValidatePassword(nullptr, change)) << "no password: no window";
    EXPECT_FALSE(unprotected.isVisible());
}

TEST_F(PasswordWindow, ACallersPasswordIsCheckedAndChangedWithoutTouchingTheFile)
{
    // The file holds a password different from the caller's, so using or rewriting the wrong one
    // would show in the results.
    writeFile(scrambledBytes(QStringLiteral("DelProgramma")));
    QString operatorPassword = QStringLiteral("cassa");
    frmPassword w;
    bool shown = false;

    EXPECT_TRUE(validate(
        w, true, &operatorPassword,
        [&](frmPassword &window) {
            EXPECT_FALSE(ui::control<QLineEdit>(&window, "txtPassword")->isEnabled()) << "change mode shows it masked";
            EXPECT_FALSE(ui::control<ui::CheckBox>(&window, "chkNew")->isEnabled());
            // No current password is typed: in change mode that box is disabled and the caller's
            // own value stands in it.
            type(window, "txtNewPwd", QStringLiteral("cassa2"));
            type(window, "txtConfirmNewPwd", QStringLiteral("cassa2"));
            click(window, "cmdConfirm");
        },
        &shown));

    EXPECT_TRUE(shown);
    EXPECT_TRUE(w.Changed());
    EXPECT_EQ(w.Password(), QStringLiteral("cassa2"));
    // The new password is written back into the caller's variable in clear, and storing it is left
    // to the caller.
    EXPECT_EQ(operatorPassword, QStringLiteral("cassa2"));
    EXPECT_EQ(fileBytes(), scrambledBytes(QStringLiteral("DelProgramma")));

    // An empty string passed by pointer is not the same as an empty file: the file case grants
    // access without a window, while here Confirm is pressed in one.
    QString empty;
    frmPassword guest;
    EXPECT_TRUE(validate(guest, false, &empty, [&](frmPassword &window) { click(window, "cmdConfirm"); }))
        << "an empty caller's password is still asked, and an empty box grants access";
}

TEST_F(PasswordWindow, ThePlainLayoutHidesTheNewPasswordRowsTheChangeLayoutShowsThem)
{
    writeFile(scrambledBytes(QStringLiteral("Segreta")));
    frmPassword w;
    double plainHeight = 0, changeHeight = 0;
    double newTop = 0, confirmBottom = 0, buttonsBottom = 0;
    QStringList faults;

    validate(w, false, nullptr, [&](frmPassword &window) {
        plainHeight = window.ScaleHeight();
        // Taken before the box is ticked. The hidden row keeps a position, which marks where the
        // plain window should end.
        newTop = ui::pixelsToTwipsY(ui::control<QLineEdit>(&window, "txtNewPwd")->y());
        ui::control<ui::CheckBox>(&window, "chkNew")->setValue(ui::vbChecked);
        changeHeight = window.ScaleHeight();
        // QRect's bottom is top plus height minus one, so a box at 100 with height 20 reports 119.
        // Adding one gives the true edge, 120.
        confirmBottom = ui::pixelsToTwipsY(ui::control<QLineEdit>(&window, "txtConfirmNewPwd")->geometry().bottom() + 1);
        buttonsBottom = ui::pixelsToTwipsY(ui::control<vy::ctlVyCommand>(&window, "cmdConfirm")->geometry().bottom() + 1);
        faults = ui::testing::layoutFaults(&window);
        ui::testing::saveWindowArtifact(&window, QStringLiteral("frmPassword-change.png"));
        ui::control<ui::CheckBox>(&window, "chkNew")->setValue(ui::vbUnchecked);
        EXPECT_DOUBLE_EQ(window.ScaleHeight(), changeHeight) << "clearing the box does not shrink the window";
        click(window, "cmdCancel");
    });

    // The tolerance of 15 twips is one pixel at 96 dpi, enough for the rounding between pixels and
    // twips.
    EXPECT_NEAR(plainHeight, newTop, 15);
    // The gap below the buttons is kept below the last box. With newTop 1800 and buttonsBottom
    // 1680 the gap is 120, so a confirmBottom of 2700 calls for a height of 2820.
    EXPECT_NEAR(changeHeight, confirmBottom + (newTop - buttonsBottom), 15);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(PasswordWindow, AFileThatCannotBeReplacedIsToldAndEndsTheProgram)
{
    writeFile(scrambledBytes(QStringLiteral("Segreta")));
    const QString path = frmPassword::PasswordFilePath();
    bool ended = false;
    // The callback records the request to end, so the test process goes on and can check it.
    quorvik::setProgramEnd([&] { ended = true; });
    frmPassword w;

    validate(w, false, nullptr, [&](frmPassword &window) {
        type(window, "txtPassword", QStringLiteral("Segreta"));
        ui::control<ui::CheckBox>(&window, "chkNew")->setValue(ui::vbChecked);
        type(window, "txtNewPwd", QStringLiteral("x"));
        type(window, "txtConfirmNewPwd", QStringLiteral("x"));
        // Meanwhile something else took the file's place, which cannot be removed.
        QFile::remove(path);
        // This makes a folder at the file's own path with another folder inside, and a folder that
        // is not empty can be removed neither as a file nor by a plain rmdir.
        QDir().mkpath(path + QStringLiteral("/occupato"));
        click(window, "cmdConfirm");
        if (window.isVisible()) click(window, "cmdCancel");
    });

    EXPECT_TRUE(ended);
    ASSERT_FALSE(prompts->msgBoxes().empty());
    // The fixed start and end are compared separately, which leaves the text between them, the
    // cause of the error, open.
    EXPECT_TRUE(prompts->msgBoxes().back().prompt.startsWith(QStringLiteral("Errore in validazione / modifica Password \r")));
    EXPECT_TRUE(prompts->msgBoxes().back().prompt.endsWith(QStringLiteral("\r\rControllare la rete e i diritti di accesso...")));
}

TEST_F(PasswordWindow, AChangeWhoseWriteFailsKeepsTheOldPassword)
{
    const QByteArray old = scrambledBytes(QStringLiteral("Segreta"));
    writeFile(old);
    const QString path = frmPassword::PasswordFilePath();
    // Clears the write bits as a completed change would, so the check at the end can tell whether
    // a failed change restores them or leaves them.
    QFile::setPermissions(path, QFile::permissions(path) & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                                                              | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    bool ended = false;
    quorvik::setProgramEnd([&] { ended = true; });
    frmPassword w;

    validate(w, false, nullptr, [&](frmPassword &window) {
        type(window, "txtPassword", QStringLiteral("Segreta"));
        ui::control<ui::CheckBox>(&window, "chkNew")->setValue(ui::vbChecked);
        type(window, "txtNewPwd", QStringLiteral("Nuova1"));
        type(window, "txtConfirmNewPwd", QStringLiteral("Nuova1"));
        {
            // A disk that takes no more bytes: every write of the change fails.
            const quorviktest::FileSizeLimit full(0);
            // The click has to happen inside this block, while the limit is in force. Cancel and
            // the later checks run after it has ended.
            click(window, "cmdConfirm");
        }
        if (window.isVisible()) click(window, "cmdCancel");
    });

    EXPECT_TRUE(ended) << "the failure is told and ends the program";
    EXPECT_EQ(fileBytes(), old) << "the old password still protects the archive";
    EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::WriteOwner) << "and stays read-only";
    // The pattern needs a dot after the full file name, so the password file itself does not
    // match, while a temporary copy named after it with a suffix does. Hidden files are listed
    // too.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList({QFileInfo(path).fileName() + QStringLiteral(".*")},
                                                    QDir::Files | QDir::Hidden),
              QStringList())
        << "no half-written copy is left beside it";
}
