// The card windows as a person uses them: the settings window (device,
// port, reading type, the filter script loaded, saved, reset and tried) and
// the card window reading and writing through a simulated MSR 106 or
// MSR 206 HL, or taking what a keyboard reader types.

#include "MagneticPeers.h"

#include "kestrel_forms/devices/magnetic/frmMagneticDev.h"
#include "kestrel_forms/devices/magnetic/frmMagneticOptions.h"
#include "kestrel_forms/devices/magnetic/itfMagneticCard.h"
#include "kestrel_forms/devices/magnetic/modMagneticDev.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "../DialogDriver.h"

#include "serial/MSComm.h"
#include "testing/ScopedEnvironment.h"

#include "com/Runtime.h"
#include "os/UserSettings.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Qt::StringLiterals;
using kformstest::press;
using kformstest::runUntil;

/// As a person would, acts once the window is active and its device is
/// not inside a wait of its own.
template <class Open>
auto runModal(ui::Form &dlg, const std::function<void()> &drive, Open open)
{
    QElapsedTimer clock;
    clock.start();
    std::function<void()> start = [&] {
        const kforms::itfMagneticCard *device = modMagneticDev::CurrentDevice();
        if ((!dlg.isActiveWindow() || (device && device->Working())) && clock.elapsed() < 5000) {
            QTimer::singleShot(20, &dlg, start);
            return;
        }
        if (!dlg.isActiveWindow()) ADD_FAILURE() << "the window did not become active";
        drive();
        if (dlg.isVisible()) {
            ADD_FAILURE() << "the window is still open";
            dlg.Unload();
        }
    };
    QTimer::singleShot(0, &dlg, start);
    return open();
}

class CardWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setPrompts(prompts);
        modMagneticDev::Param() = {};
        modMagneticDev::Param().VBFilterScript = modMagneticDev::DefaultFilterScript();
        modMagneticDev::SaveMagneticDevParam();
    }
    void TearDown() override
    {
        modMagneticDev::InitMagneticDevice(true);
        modMagneticDev::RegisteredDatabase().reset();
        ui::setPrompts(nullptr);
    }
    template <class W>
    static QString text(const W *control)
    {
        return control->text();
    }
    QString shownText(ui::Form &w, const char *name) { return ui::control<QLabel>(&w, name)->text(); }
    bool shown(ui::Form &w, const char *name) { return !ui::controlNamed(&w, name)->isHidden(); }
    void typeHere(ui::Form &w, const QString &keys) { kformstest::type(&w, keys); }

    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
};

// ---------------------------------------------------------------- the settings window

class CardOptions : public CardWindows {
protected:
    ui::ComboBox *combo(const char *name) { return ui::control<ui::ComboBox>(&dlg, name); }
    ui::MultiLineTextBox *script() { return ui::control<ui::MultiLineTextBox>(&dlg, "txtBarCodeFilter"); }
    void click(const char *name) { QMetaObject::invokeMethod(ui::controlNamed(&dlg, name), "Click"); }
    void run(const std::function<void()> &drive)
    {
        runModal(dlg, drive, [&] { dlg.Show(ui::vbModal); });
    }
    kforms::frmMagneticOptions dlg;
};

TEST_F(CardOptions, TheWindowIsLaidOutWellAndKeptAsAPicture)
{
    modMagneticDev::Param().Type = 1;
    modMagneticDev::Param().COMPortNumber = 2;
    QStringList faults;
    QString lists, picture, keyboardPicture;
    bool paramsOn = false;
    run([&] {
        faults = ui::testing::layoutFaults(&dlg);
        picture = ui::testing::saveWindowArtifact(&dlg, u"frmMagneticOptions.png"_s);
        lists = combo("cmbDevType")->Text() + u'|' + combo("cboCOMPort")->Text() + u'|' + combo("txtCOMParam")->Text();
        paramsOn = combo("txtCOMParam")->isEnabled();
        combo("cmbDevType")->setListIndex(3);
        faults << ui::testing::layoutFaults(&dlg);
        keyboardPicture = ui::testing::saveWindowArtifact(&dlg, u"frmMagneticOptions-keyboard.png"_s);
        press(&dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(faults, QStringList());
    EXPECT_EQ(lists, u"MSR 206HL Series (Alta coercività)|COM2|9600,n,8,1"_s);
    EXPECT_TRUE(paramsOn);
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_TRUE(QFile::exists(keyboardPicture));
    EXPECT_EQ(modMagneticDev::Param().Type, 1) << "Esc saves nothing";
}

TEST_F(CardOptions, TheDeviceTypeDecidesBetweenPortAndReadingTypeAndOkSavesThem)
{
    struct Case {
        const char *what;
        int type, port, reading;
        bool portShown, paramsEnabled;
        const char *label;
        int32_t savedType;
        int16_t savedPort, savedReading;
    };
    const Case cases[] = {
        {"keyboard", 3, 2, 1, false, false, "Tipo di Lettura:", 9999, 0, 1},
        {"MSR 106 without a port", 0, 0, 0, true, false, "Porta di comunicazione:", 0, 0, 0},
        {"MSR 106 on COM2", 0, 2, 0, true, true, "Porta di comunicazione:", 0, 2, 0},
        {"MSR 206 at low coercivity on COM8", 2, 8, 0, true, true, "Porta di comunicazione:", 2, 8, 0},
    };
    for (const Case &c : cases) {
        bool portShown = false, readingShown = false, enabled = false;
        QString label;
        run([&] {
            combo("cmbDevType")->setListIndex(c.type);
            combo("cboCOMPort")->setListIndex(c.port);
            combo("cboEmulationType")->setListIndex(c.reading);
            combo("txtCOMParam")->setText(u"9600,e,7,1"_s);
            portShown = shown(dlg, "cboCOMPort");
            readingShown = shown(dlg, "cboEmulationType");
            enabled = combo("txtCOMParam")->isEnabled();
            label = shownText(dlg, "lblDeviceCOM");
            click("cmdOK");
        });
        EXPECT_EQ(portShown, c.portShown) << c.what;
        EXPECT_EQ(readingShown, !c.portShown) << c.what;
        EXPECT_EQ(enabled, c.paramsEnabled) << c.what;
        EXPECT_EQ(label, QString::fromUtf8(c.label)) << c.what;
        EXPECT_TRUE(dlg.m_bConfirmed) << c.what;
        modMagneticDev::Param() = {};
        modMagneticDev::LoadMagneticDevParam();
        EXPECT_EQ(modMagneticDev::Param().Type, c.savedType) << c.what;
        EXPECT_EQ(modMagneticDev::Param().COMPortNumber, c.savedPort) << c.what;
        EXPECT_EQ(modMagneticDev::Param().KeyEmulation, c.savedReading) << c.what;
        EXPECT_EQ(modMagneticDev::Param().COMPortParam, u"9600,e,7,1"_s) << c.what;
    }
}

TEST_F(CardOptions, AScriptIsLoadedSavedInWindows1252AndPutBackToTheDefault)
{
    QTemporaryDir dir;
    const QString loaded = dir.filePath(u"filtro.vbs"_s), saved = dir.filePath(u"salvato.vbs"_s);
    {
        QFile f(loaded);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Function CodeFilter(s)\r\n  ' c\xe8 il codice\n  CodeFilter = s\r\nEnd Function");
    }
    QFile(saved).open(QIODevice::WriteOnly);
    prompts->answerFileDialog({true, {loaded}});
    prompts->answerFileDialog({true, {saved}});
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerFileDialog({true, {saved}});
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerFileDialog({false, {}});
    QString afterLoad, afterDefault;
    qint64 sizeAfterNo = -1;
    run([&] {
        click("cmdLoad");
        afterLoad = script()->Text();
        click("cmdSave");
        sizeAfterNo = QFile(saved).size();
        click("cmdSave");
        click("cmdLoad"); // cancelled
        click("cmdDefault");
        afterDefault = script()->Text();
        press(&dlg, Qt::Key_Escape);
    });
    const QString expected = u"Function CodeFilter(s)\r\n  ' cè il codice\r\n  CodeFilter = s\r\nEnd Function\r\n"_s;
    EXPECT_EQ(afterLoad, expected) << "every line ends with CR LF, the last too";
    EXPECT_EQ(sizeAfterNo, 0) << "No keeps the file";
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), vb::toAnsi(expected + u"\r\n"_s)) << "one more line break, in Windows-1252";
    EXPECT_EQ(afterDefault, modMagneticDev::DefaultFilterScript());
    ASSERT_GE(prompts->fileDialogs().size(), 1u);
    EXPECT_EQ(prompts->fileDialogs()[0].filter, u"VB Script|*.vbs"_s);
    EXPECT_TRUE(prompts->fileDialogs()[0].fileName.endsWith(u"/CodeCardFilter.vbs"_s));
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Il file esiste già...\r\rVuoi sostituirlo ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    EXPECT_EQ(prompts->unusedAnswers(), 0u);
}

TEST_F(CardOptions, ATestRunTriesTheScriptInTheBoxOrTheSavedOne)
{
    modMagneticDev::Param().VBFilterScript = u"Function CodeFilter(s)\r\n  CodeFilter = \"S\" & s\r\nEnd Function\r\n"_s;
    prompts->answerInputBox(u"ab"_s);
    prompts->answerInputBox(u"ab"_s);
    prompts->answerInputBox(u"ab"_s);
    prompts->answerInputBox(u""_s);
    run([&] {
        script()->setText(u"Function CodeFilter(s)\r\n  CodeFilter = UCase(s)\r\nEnd Function\r\n"_s);
        click("cmdTest");
        script()->setText(u"Function CodeFilter(s)\r\n  CodeFilter = (\r\nEnd Function\r\n"_s);
        click("cmdTest");
        script()->setText(QString());
        click("cmdTest");
        click("cmdTest"); // nothing typed
        press(&dlg, Qt::Key_Escape);
    });
    ASSERT_EQ(prompts->inputBoxes().size(), 4u);
    EXPECT_EQ(prompts->inputBoxes()[0].prompt, u"Imposta un codice di test:\r"_s);
    ASSERT_EQ(prompts->msgBoxes().size(), 3u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Il codice risultante è:\rAB"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation);
    EXPECT_TRUE(prompts->msgBoxes()[1].prompt.startsWith(u"Errore in esecuzione del filtro codice carta: "_s));
    EXPECT_EQ(prompts->msgBoxes()[2].prompt, u"Il codice risultante è:\rSab"_s) << "an empty box runs the saved script";
    EXPECT_EQ(modMagneticDev::Param().VBFilterScript.left(25), u"Function CodeFilter(s)\r\n "_s) << "nothing saved";
}

// ---------------------------------------------------------------- the card window

class CardDialog : public CardWindows {
protected:
    QLineEdit *entry() { return ui::control<QLineEdit>(&dlg, "txtKeyCode"); }
    QString read(const QString &prefix, bool crypt, int32_t readerType, const std::function<void()> &drive,
                 const QString &message = {})
    {
        return runModal(dlg, drive, [&] { return dlg.ReadCode(nullptr, prefix, crypt, readerType, message); });
    }
    bool write(const QString &code, const QString &prefix, const QString &points, bool crypt,
               const std::function<void()> &drive)
    {
        return runModal(dlg, drive, [&] { return dlg.WriteCode(nullptr, code, prefix, points, crypt, 1); });
    }
    bool closes() { return runUntil([&] { return !dlg.isVisible(); }); }
    kforms::frmMagneticDev dlg;
};

TEST_F(CardDialog, AKeyboardReaderTypesTheCodeWhereverTheFocusIs)
{
    struct Case {
        const char *what;
        const char *prefix;
        bool crypt;
        const char *typed;
        Qt::Key end;
        const char *code;
    };
    const Case cases[] = {
        {"Enter ends it", "", false, "ABC123", Qt::Key_Return, "ABC123"},
        {"the prefix goes, in any case", "P1", false, "p1777", Qt::Key_Return, "777"},
        {"start and end characters go", "", false, "%ABC123?", Qt::Key_Return, "ABC123"},
        {"a scrambled card is turned", "P1", true, ";77701P_", Qt::Key_Return, "0777"},
        {"a blank after two characters ends it", "", false, "AB", Qt::Key_Space, "AB"},
    };
    for (const Case &c : cases) {
        QString focus, action;
        bool barcode = false;
        const QString code = read(QString::fromLatin1(c.prefix), c.crypt, -2, [&] {
            focus = kformstest::focusedName();
            action = shownText(dlg, "lblAction");
            barcode = shown(dlg, "imgBarcode") && !shown(dlg, "imgMagnetic");
            ui::controlNamed(&dlg, "cmdCancel")->setFocus();
            typeHere(dlg, QString::fromLatin1(c.typed));
            press(&dlg, c.end);
        });
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.what;
        EXPECT_EQ(focus, u"txtKeyCode"_s) << c.what;
        EXPECT_TRUE(barcode) << c.what << ": the barcode reader of the settings";
        EXPECT_EQ(action, u"Leggere la carta con il dispositivo o digitare il codice."_s);
    }
    EXPECT_EQ(prompts->beeps(), 0);
}

TEST_F(CardDialog, ARejectedCodeAsksAgainInAnEmptiedBox)
{
    QString message, afterReject, focus;
    bool tryAgain = false;
    const QString code = read(u"P1"_s, false, 0, [&] {
        message = shownText(dlg, "lblMsg");
        typeHere(dlg, u"X1777"_s);
        press(&dlg, Qt::Key_Return);
        tryAgain = shown(dlg, "lblTryAgain");
        afterReject = entry()->text();
        focus = kformstest::focusedName();
        typeHere(dlg, u"a b"_s); // a blank as second character goes into the box
        afterReject += u'|' + entry()->text();
        entry()->clear();
        typeHere(dlg, u"P1777"_s);
        press(&dlg, Qt::Key_Return);
    });
    EXPECT_EQ(code, u"777"_s);
    EXPECT_EQ(message, u"Lettura del Codice dalla Carta...\nPrefisso: P1"_s) << "on two lines";
    EXPECT_TRUE(tryAgain);
    EXPECT_EQ(afterReject, u"|a b"_s);
    EXPECT_EQ(focus, u"txtKeyCode"_s);
    EXPECT_EQ(prompts->beeps(), 1);
}

TEST_F(CardDialog, EnterOnAnEmptyBoxClosesWithoutACodeAndTheMessageOfTheCallerShows)
{
    QString message;
    const QString code = read({}, false, -1, [&] {
        message = shownText(dlg, "lblMsg");
        press(&dlg, Qt::Key_Return);
    }, u"Passare la tessera del cliente"_s);
    EXPECT_EQ(code, u""_s);
    EXPECT_EQ(message, u"Passare la tessera del cliente"_s);
}

TEST_F(CardDialog, AKeyboardReaderCannotWrite)
{
    EXPECT_FALSE(dlg.WriteCode(nullptr, u"0042"_s, u"P1"_s, u"15"_s, false, 1));
    modMagneticDev::Param().Type = 0;
    modMagneticDev::Param().COMPortNumber = 0;
    EXPECT_FALSE(dlg.WriteCode(nullptr, u"0042"_s, u"P1"_s, u"15"_s, false, 1));
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    for (const auto &box : prompts->msgBoxes()) {
        EXPECT_EQ(box.prompt, u"Il dispositivo configurato non supporta la scrittura delle carte."_s);
        EXPECT_EQ(box.style, ui::vbInformation);
    }
    EXPECT_FALSE(dlg.isVisible());
}

class CardDialogOnLine : public CardDialog {
protected:
    void SetUp() override
    {
        CardDialog::SetUp();
        ASSERT_TRUE(link.ready());
        modMagneticDev::Param().COMPortNumber = 1;
    }
    quorviktest::SerialLink link{1};
};

TEST_F(CardDialogOnLine, ACardSwipedOnTheMsr106IsReadAndARejectedOneReadAgain)
{
    kformstest::Msr106Peer peer(link);
    ASSERT_TRUE(peer.open());
    modMagneticDev::Param().Type = 0;
    peer.waitForSwipe = true;
    QString action;
    bool tryAgain = false, entryShown = true;
    const QString code = read(u"P1"_s, false, -2, [&] {
        ASSERT_TRUE(runUntil([&] { return peer.readPending(); }));
        action = shownText(dlg, "lblAction");
        entryShown = shown(dlg, "txtKeyCode");
        peer.card = QByteArray("X10042 15");
        peer.swipe();
        ASSERT_TRUE(runUntil([&] { return shown(dlg, "lblTryAgain"); }));
        tryAgain = true;
        ASSERT_TRUE(runUntil([&] { return peer.readPending(); })) << "a new read";
        peer.card = QByteArray("P10042 15");
        peer.swipe();
        EXPECT_TRUE(closes());
    });
    EXPECT_EQ(code, u"0042"_s);
    EXPECT_TRUE(tryAgain);
    EXPECT_TRUE(entryShown) << "a barcode reader (KeyEmulation 0) types beside the device";
    const QList<QByteArray> expected = {QByteArray("\x1br"), QByteArray("\x1br")};
    EXPECT_EQ(peer.withoutResets(), expected);
    EXPECT_EQ(modMagneticDev::CurrentDevice(), nullptr) << "released when the window closes";
}

TEST_F(CardDialogOnLine, AWriteThatFailsIsTriedAgainUntilTheDeviceWritesTheCard)
{
    kformstest::Msr106Peer peer(link);
    ASSERT_TRUE(peer.open());
    modMagneticDev::Param().Type = 0;
    peer.writeStatus = '1';
    QString message;
    const bool written = write(u"0042"_s, u"P1"_s, u"15"_s, false, [&] {
        message = shownText(dlg, "lblMsg");
        ASSERT_TRUE(runUntil([&] { return shown(dlg, "lblTryAgain"); }));
        peer.writeStatus = '0';
        EXPECT_TRUE(closes());
    });
    EXPECT_TRUE(written);
    EXPECT_EQ(message, u"Scrittura del Codice nella Carta...\n\nCODICE: < 0042 >"_s);
    EXPECT_EQ(peer.card, QByteArray("P10042 15"));
    EXPECT_GE(prompts->beeps(), 1);
    const QByteArray frame("\x1bw\x1bs\x1b\x01P10042 15\x1b\x02" "1\x1b\x03" "1?\x1c");
    EXPECT_EQ(peer.withoutResets().mid(0, 3), (QList<QByteArray>{frame, QByteArray("\x1b\x1b\x85"), frame}));
}

TEST_F(CardDialogOnLine, TheMsr206WritesAScrambledCardAndCancelReturnsNothing)
{
    kformstest::Msr206Peer peer(link);
    ASSERT_TRUE(peer.open());
    modMagneticDev::Param().Type = 2;
    EXPECT_TRUE(write(u"0042"_s, u"P1"_s, u"15"_s, true, [&] { EXPECT_TRUE(closes()); }));
    EXPECT_EQ(peer.writtenText(), u"51 24001P"_s);
    EXPECT_EQ(peer.writtenAt, 'y');

    peer.waitForSwipe = true;
    const QString code = read(u"P1"_s, true, 0, [&] {
        ASSERT_TRUE(runUntil([&] { return peer.readPending(); }));
        press(&dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(code, u""_s);
    EXPECT_EQ(peer.commands.back(), QByteArray("\x1b" "a")) << "closing resets the device";
}

TEST_F(CardDialogOnLine, ADeviceThatRefusesItsSetUpIsReportedAndTheWindowCloses)
{
    kformstest::Msr206Peer peer(link);
    ASSERT_TRUE(peer.open());
    peer.coercivityStatus = '1';
    modMagneticDev::Param().Type = 1;
    const QString code = read({}, false, 0, [&] { EXPECT_TRUE(closes()); });
    EXPECT_EQ(code, u""_s);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"Inizializzazione gestore Carta fallito!\r\rErrore: Codice: 2\r\rImpostazione alta coercività non riuscita, codice 1"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbCritical);
}

TEST_F(CardDialogOnLine, TheWindowIsLaidOutWellAndKeptAsAPicture)
{
    kformstest::Msr106Peer peer(link);
    ASSERT_TRUE(peer.open());
    modMagneticDev::Param().Type = 0;
    peer.waitForSwipe = true;
    QStringList faults;
    QString picture;
    read(u"P1"_s, false, 0, [&] {
        ASSERT_TRUE(runUntil([&] { return peer.readPending(); }));
        faults = ui::testing::layoutFaults(&dlg);
        picture = ui::testing::saveWindowArtifact(&dlg, u"frmMagneticDev.png"_s);
        press(&dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(faults, QStringList());
    EXPECT_TRUE(QFile::exists(picture));
}

// ---------------------------------------------------------------- the entry object

TEST_F(CardWindows, TheEntryObjectReadsSettingsOnceAndOpensTheWindows)
{
    vb::SaveSetting(u"KestrelForm"_s, u"MagneticDevParam"_s, u"Type"_s, u"9999"_s);
    auto forms = kforms::clsKestrelForm::Implicit();
    QString code;
    QTimer::singleShot(0, [&] {
        QWidget *w = nullptr;
        runUntil([&] { return (w = QApplication::activeWindow()) != nullptr; });
        if (!w) return;
        kformstest::type(static_cast<ui::Form *>(w), u"C-77"_s);
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    });
    code = forms->CardDeviceRead({}, false, u"Passare la tessera"_s);
    EXPECT_EQ(code, u"C-77"_s);

    EXPECT_FALSE(forms->CardDeviceWrite(u"1"_s));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Il dispositivo configurato non supporta la scrittura delle carte."_s);

    QString caption;
    QTimer::singleShot(0, [&] {
        QWidget *w = nullptr;
        runUntil([&] { return (w = QApplication::activeWindow()) != nullptr; });
        if (!w) return;
        caption = w->windowTitle();
        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    });
    forms->CardDeviceEditSettings();
    EXPECT_EQ(caption, u"Impostazioni"_s);
}

} // namespace
