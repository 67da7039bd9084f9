#pragma once

// A program start in a test's own user folders: the runtime folder of the
// instance lock, the computer named PC1, the end of the program recorded
// instead of ending the process, and the answers a first start on empty
// folders needs (the archive made where proposed, no activity data, the
// default rate kept, an operator chosen with an empty password).

#include "quorvik/app/Main.h"
#include "quorvik/app/frmMain.h"
#include "quorvik/reports/PDFSettings.h"
#include "quorvik/ui/printing/PdfGenerator.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/ProgramEnd.h"
#include "quorvik/ui/configuration/SoftwareUpdate.h"
#include "quorvik/ui/configuration/frmOptions.h"
#include "quorvik/ui/startup/frmPassword.h"
#include "quorvik/ui/startup/frmSelectOper.h"
#include "quorvik/ui/startup/frmSplash.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"

#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"
#include "testing/ScopedEnvironment.h"
#include "util/modLibTools.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "ui/testing/UiTestSupport.h"

#include <gtest/gtest.h>

namespace quorviktest {

class Session : public kftest::UserScope {
protected:
    class Quiet final : public itfNotifyEvent {
    public:
        void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &, bool &) override {}
    };

    void SetUp() override
    {
        kftest::UserScope::SetUp();
        QDir().mkpath(runtimeFolder);
        QFile::setPermissions(runtimeFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        clsKestrel::setConfigINIFilePath(QString());
        quorvik::program() = quorvik::ProgramState();
        quorvik::program().eventReceiver = std::make_shared<Quiet>();
        modOSWinUtil::OverrideLocalComputerName(QStringLiteral("PC1"));
        quorvik::setProgramEnd([this] { ++ends; });
        // As the program's start does: the update answers through the program's boxes.
        quorvik::InstallProgramUpdateHost();
        // The splash's update reminder stays silent unless a test asks for it.
        vb::SaveSetting(QStringLiteral("Quorvik"), quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey,
                        QStringLiteral("False"));
    }
    void TearDown() override
    {
        for (ui::Form *f : ui::Forms::all()) f->Unload();
        if (quorvik::program().connection) quorvik::program().connection->Disconnect(true);
        quorvik::program() = quorvik::ProgramState();
        quorvik::ReleaseInstanceLock();
        quorvik::setProgramEnd({});
        quorvik::SetDefaultAppUpdateHost(nullptr);
        // The documents' base folder, the PDF output's settings and the PDF
        // generator with its printer, which the start installs, are kept
        // for the whole process: the next test starts from none, not from
        // this test's folders and printer.
        clsKestrel::setRelativeBaseFilePath(QStringLiteral("Quorvik"), QString());
        quorvik::pdfSettings() = quorvik::PDFSettings();
        quorvik::pdfgen::Uninstall();
        modOSWinUtil::OverrideLocalComputerName(QString());
        ui::setPrompts(nullptr);
        // The start routes the library's boxes to the prompts of this test.
        modLibTools::SetMessageBoxHandler({});
    }

    QString settingOf(const char *key) const
    {
        return vb::GetSetting(QStringLiteral("Quorvik"), QStringLiteral("Settings"), QString::fromUtf8(key),
                              QStringLiteral("(none)"));
    }

    /// The first start on empty folders: the archive made where proposed,
    /// no activity data, the default rate kept.
    void answerANewArchive()
    {
        prompts->answerMsgBox(ui::vbOK);
        answerOptionsAsProposed(folders.path() + QStringLiteral("/Documenti"));
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbNo);
    }
    /// The options confirmed with the work folder proposed and, when none
    /// is set yet, `documents` as the documents folder.
    static void answerOptionsAsProposed(const QString &documents)
    {
        kftest::whenShown<quorvik::frmOptions>([documents](quorvik::frmOptions &options) {
            auto *folder = ui::control<QLineEdit>(&options, "txtDocDir");
            if (folder->text().isEmpty()) folder->setText(documents);
            ui::control<vy::ctlVyCommand>(&options, "cmdConfirm")->Click();
        });
    }
    /// The operator chosen (or the choice cancelled), then an empty password.
    void answerLogin(const QString &operatorName, bool confirm = true)
    {
        kftest::whenShown<quorvik::frmSelectOper>([operatorName, confirm](quorvik::frmSelectOper &choice) {
            auto *combo = ui::control<QComboBox>(&choice, "CmbOperatore");
            QStringList names;
            for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
            EXPECT_TRUE(names.contains(QStringLiteral("Amministratore"))) << names.join(u',').toStdString();
            EXPECT_TRUE(ui::testing::layoutFaults(&choice).isEmpty())
                << ui::testing::layoutFaults(&choice).join(u'|').toStdString();
            ui::testing::saveWindowArtifact(&choice, QStringLiteral("frmSelectOper.png"));
            if (confirm) combo->setCurrentIndex(int(names.indexOf(operatorName)));
            ui::control<vy::ctlVyCommand>(&choice, confirm ? "cmdConfirm" : "cmdCancel")->Click();
        });
        if (!confirm) return;
        kftest::whenShown<quorvik::frmPassword>([](quorvik::frmPassword &password) {
            ui::control<vy::ctlVyCommand>(&password, "cmdConfirm")->Click();
        });
    }
    /// The program started on empty folders, `operatorName` logged in.
    quorvik::frmMain *startOn(const QString &operatorName)
    {
        answerANewArchive();
        answerLogin(operatorName);
        return quorvik::Main();
    }
    /// The next start, once the one before has ended, on the same folders:
    /// the activity data and the rate still unset are asked again and left,
    /// `operatorName` logged in.
    quorvik::frmMain *restartOn(const QString &operatorName)
    {
        quorvik::ReleaseInstanceLock();
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbNo);
        answerLogin(operatorName);
        return quorvik::Main();
    }

    quorviktest::ScopedEnv runtime{"XDG_RUNTIME_DIR", (folders.path() + QStringLiteral("/run")).toLocal8Bit()};
    QString runtimeFolder = folders.path() + QStringLiteral("/run");
    int ends = 0;
};

} // namespace quorviktest
