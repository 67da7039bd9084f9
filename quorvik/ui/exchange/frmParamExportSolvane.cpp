/*
 * Runs a modal dialog that lets the user pick a folder, checks it and hands it back to the caller.
 * ShowSelections puts the caller's folder in m_workDir, Form_Load shows it or the saved one, and
 * the handlers work on the text box until cmdOK_Click accepts it. The result travels through
 * m_workDir and m_confirmed, which are read after the modal Show returns, so both must be set
 * before Unload. ChooseSolvaneFolder holds the folder picker apart from the dialog, for use
 * without it.
 */
#include "quorvik/ui/exchange/frmParamExportSolvane.h"

#include "quorvik/exchange/siblings/SolvaneArchive.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/common/frmSelectDir.h"
#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLineEdit>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kSolvaneExportForm = {
    .Caption = "Esportazione Ordine in Solvane",
    .Width = 6615,
    .Height = 1980,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = ui::vbStartUpScreen,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// The constructor finds the controls by these names, so a name changed here must be changed there
// too.
const ui::ControlDesign kSolvaneExportControls[] = {
    {"lblWorkDir", Label, {120, 240, 1620, 255}, {.Caption = "Indirizzario archivio:"}},
    {"txtWorkDir", TextBox, {1800, 195, 4095, 315}, {.TabIndex = 0}},
    {"cmdSelWorkDir", CommandButton, {5940, 195, 375, 315}, {.Caption = "...", .TabIndex = 1}},
    {"cmdOK", ctlVyCommand, {3300, 720, 0, 0}, {.Caption = "&Ok", .TabIndex = 2, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {4920, 720, 0, 0},
     {.Caption = "&Esci", .TabIndex = 3, .Cancel = true, .Look = vy::ictBigCancel}},
};

} // namespace

bool frmParamExportSolvane::ShowSelections(QWidget *parent, QString &workDir)
{
    frmParamExportSolvane dialog(parent);
    dialog.m_workDir = workDir;
    dialog.Show(ui::vbModal, parent);
    // Any way of closing other than an accepted OK leaves m_confirmed false and the caller's
    // workDir untouched.
    if (!dialog.m_confirmed) return false;
    workDir = dialog.m_workDir;
    return true;
}

frmParamExportSolvane::frmParamExportSolvane(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmParamExportSolvane"_s);
    ui::buildForm(this, kSolvaneExportForm, kSolvaneExportControls);
    txtWorkDir = ui::control<QLineEdit>(this, "txtWorkDir");
    // With typing shut out, the path can come only from the caller, the saved folder or the
    // picker.
    txtWorkDir->setReadOnly(true);
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    connect(ui::control<ui::CommandButton>(this, "cmdSelWorkDir"), &ui::CommandButton::Click, this,
            &frmParamExportSolvane::cmdSelWorkDir_Click);
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmParamExportSolvane::cmdOK_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmParamExportSolvane::cmdCancel_Click);
}

frmParamExportSolvane::~frmParamExportSolvane() = default;

void frmParamExportSolvane::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    m_confirmed = false;
    try {
        txtWorkDir->setText(m_workDir.isEmpty() ? siblings::SavedSolvaneDir() : m_workDir);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        // Queued because the form is still loading: Unload runs from the event loop once Form_Load
        // has returned.
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }
}

bool ChooseSolvaneFolder(QWidget *parent, QString &folder)
{
    try {
        kforms::frmSelectDir dialog;
        dialog.setSelectedDir(folder);
        dialog.Show(ui::vbModal, parent);
        // An empty choice means that the picker was left without a folder; `folder` is written
        // only past this test.
        if (dialog.SelectedDir().isEmpty()) return false;
        folder = dialog.SelectedDir();
        return true;
    } catch (const com::ComError &) {
        // A folder that cannot be listed leaves the choice as it was.
        return false;
    }
}

void frmParamExportSolvane::cmdSelWorkDir_Click()
{
    QString folder = txtWorkDir->text();
    if (ChooseSolvaneFolder(this, folder)) txtWorkDir->setText(folder);
}

void frmParamExportSolvane::cmdOK_Click()
{
    try {
        // A refused path stays in m_workDir, but harmlessly: ShowSelections does not read it while
        // m_confirmed is false.
        m_workDir = txtWorkDir->text();
        if (const QString refusal = siblings::SolvaneFolderRefusal(m_workDir); !refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::vbExclamation);
            txtWorkDir->setFocus();
            return;
        }
        // Saved before m_confirmed is set, so an error while saving leaves the dialog open and
        // unconfirmed.
        siblings::SaveSolvaneDir(m_workDir);
        m_confirmed = true;
        Unload();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

void frmParamExportSolvane::cmdCancel_Click()
{
    m_confirmed = false;
    Unload();
}

} // namespace quorvik
