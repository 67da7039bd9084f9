#include "kestrel_forms/common/frmSelectDir.h"

#include "kestrel_forms/common/modForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/CommonDialog.h"
#include "ui/controls/FileLists.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/UiErrors.h"

#include "com/ComError.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Selezione indirizzario",
    .Width = 4830,
    .Height = 4875,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = ui::vbStartUpScreen,
    // A dialog without a close box: it ends through its two buttons.
    .ControlBox = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"optResource", OptionButton, {120, 120, 1695, 255},
     {.Caption = "Dischi", .ToolTipText = "Seleziona uno dei dischi disponibili", .TabIndex = 0, .Index = 0}},
    {"optResource", OptionButton, {1920, 120, 2790, 255},
     {.Caption = "Altra locazione / Rete", .ToolTipText = "Seleziona una qualsiasi risorsa disponibile",
      .TabIndex = 1, .Index = 1}},
    {"driveSelect", DriveListBox, {120, 480, 3120, 315}, {.TabIndex = 2}},
    {"cmdSelectRes", ctlVyCommand, {3360, 450, 0, 0},
     {.Caption = "&Seleziona Risorsa", .ToolTipText = "Attiva la selezione della risorsa", .TabIndex = 3,
      .Look = vy::ictSmallBaseLong}},
    {"dirSelect", DirListBox, {120, 930, 4590, 2760}, {.TabIndex = 4}},
    {"lblSelected", Label, {120, 3780, 4590, 420}, {.Font = {.Bold = true}, .ForeColor = 0x800000}},
    {"cmdOk", ctlVyCommand, {855, 4290, 0, 0},
     {.Caption = "&OK", .TabIndex = 5, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdEsci", ctlVyCommand, {2415, 4290, 0, 0},
     {.Caption = "&Annulla", .TabIndex = 6, .Cancel = true, .Look = vy::ictBigCancel}},
};

// The folder part of a name the file dialog gave: up to its last "\" (else
// its last "/"), without it; the root keeps its "/"; a name without either
// is taken as it is.
QString folderOf(const QString &name)
{
    qsizetype at = name.lastIndexOf(QLatin1Char('\\'));
    if (at < 0) at = name.lastIndexOf(QLatin1Char('/'));
    if (at < 0) return name;
    return at == 0 && name.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : name.left(at);
}

void setBold(QWidget *w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

} // namespace

frmSelectDir::frmSelectDir(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmSelectDir"));
    ui::buildForm(this, kForm, kControls);
    auto &options = ui::controlArray<ui::OptionButton>(this, "optResource");
    optDisks = options(0);
    optOther = options(1);
    driveSelect = ui::control<ui::DriveListBox>(this, "driveSelect");
    dirSelect = ui::control<ui::DirListBox>(this, "dirSelect");
    lblSelected = ui::control<QLabel>(this, "lblSelected");
    cmdSelectRes = ui::control<vy::ctlVyCommand>(this, "cmdSelectRes");
    cdlg = new ui::CommonDialog(this);
    cdlg->setObjectName(QStringLiteral("cdlg"));

    options.setWiring([this](ui::OptionButton *option, int index) {
        connect(option, &ui::OptionButton::Click, this, [this, index] { optResource_Click(index); });
    });
    connect(cmdSelectRes, &vy::ctlVyCommand::Click, this, &frmSelectDir::cmdSelectRes_Click);
    connect(driveSelect, &ui::DriveListBox::Change, this, &frmSelectDir::driveSelect_Change);
    connect(dirSelect, &ui::DirListBox::Change, this, &frmSelectDir::showCurrentFolder);
    connect(dirSelect, &ui::DirListBox::Click, this, &frmSelectDir::showCurrentFolder);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdOk"), &vy::ctlVyCommand::Click, this, &frmSelectDir::cmdOk_Click);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdEsci"), &vy::ctlVyCommand::Click, this,
            &frmSelectDir::cmdEsci_Click);
}

frmSelectDir::~frmSelectDir() = default;

// --- showing the chosen folder -------------------------------------------------------

void frmSelectDir::LoadSelectedDir()
{
    bool failed = false;
    if (!m_selectedDir.isEmpty()) {
        try {
            driveSelect->setDrive(m_selectedDir);
        } catch (const com::ComError &) {
            failed = true;
        }
        // A folder not made yet (the backup folder before the first
        // backup) opens where it would be: at the nearest folder of its
        // path that exists, on its disk.
        for (QString folder = QDir::fromNativeSeparators(m_selectedDir);;) {
            try {
                dirSelect->setPath(folder);
                break;
            } catch (const com::ComError &) {
                const QString parent = QFileInfo(folder).path();
                if (parent == folder || parent == QLatin1String(".") || failed) {
                    failed = true;
                    break;
                }
                folder = parent;
            }
        }
    }
    if (!m_selectedDir.isEmpty() && (failed || driveSelect->ListCount() == 0)) optOther->setValue(true);
    else optDisks->setValue(true);
    showCurrentFolder();
    ui::Screen::setMousePointer(ui::vbDefault);
}

QString frmSelectDir::GetCurrentDirPath() const
{
    QString path = dirSelect->List(dirSelect->ListIndex());
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))) path.chop(1);
    return path;
}

// The path as it is: on this system the case of a name is part of it.
void frmSelectDir::showCurrentFolder() { lblSelected->setText(GetCurrentDirPath()); }

// --- events ------------------------------------------------------------------------

void frmSelectDir::Form_Load()
{
    modForm::ApplyDialogFont(this);
    // The volumes mounted now, as a drive list made at the load would list them.
    driveSelect->Refresh();
    LoadSelectedDir();
}

void frmSelectDir::Form_Activate() { update(); }

// Closed by the desktop (the dialog has no close box of its own): a cancel.
void frmSelectDir::Form_QueryUnload(bool &, int16_t unloadMode)
{
    if (unloadMode != ui::vbFormCode) m_selectedDir.clear();
}

void frmSelectDir::optResource_Click(int)
{
    setBold(optDisks, optDisks->Value());
    setBold(optOther, optOther->Value());
    driveSelect->setEnabled(optDisks->Value());
    cmdSelectRes->setEnabled(optOther->Value());
    if (driveSelect->isEnabled()) {
        // The system's volume stands for the first hard disk of the old lists.
        if (driveSelect->ListCount() > 0 && driveSelect->ListIndex() < 0) {
            try {
                driveSelect->setDrive(QStringLiteral("/"));
            } catch (const com::ComError &) {
            }
        }
    } else if (cmdSelectRes->isEnabled() && isVisible()) {
        cmdSelectRes_Click();
    }
}

void frmSelectDir::cmdSelectRes_Click()
{
    const bool endsInSeparator = m_selectedDir.endsWith(QLatin1Char('/')) || m_selectedDir.endsWith(QLatin1Char('\\'));
    cdlg->setFileName(m_selectedDir + (endsInSeparator ? QString() : QStringLiteral("/")) + QStringLiteral("*.*"));
    cdlg->setFlags(ui::cdlOFNHideReadOnly | ui::cdlOFNNoValidate | ui::cdlOFNPathMustExist);
    cdlg->setCancelError(true);
    cdlg->setFilter(QStringLiteral("tutti i files|*.*"));
    try {
        cdlg->ShowOpen();
        m_selectedDir = folderOf(cdlg->FileName());
    } catch (const com::ComError &) {
        // Cancel, or a failure of the dialog: the folder stays as it was.
    }
    LoadSelectedDir();
    dirSelect->Refresh();
}

void frmSelectDir::driveSelect_Change()
{
    const QString remembered = dirSelect->Path();
    try {
        dirSelect->setPath(driveSelect->Drive());
        showCurrentFolder();
    } catch (const com::ComError &) {
        // A volume that cannot be read: back to where the lists were.
        try {
            const QSignalBlocker quiet(driveSelect);
            driveSelect->setDrive(remembered);
            dirSelect->setPath(remembered);
        } catch (const com::ComError &) {
        }
    }
}

void frmSelectDir::cmdOk_Click()
{
    m_selectedDir = GetCurrentDirPath();
    Unload();
}

void frmSelectDir::cmdEsci_Click()
{
    m_selectedDir.clear();
    Unload();
}

} // namespace kforms
