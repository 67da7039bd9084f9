#include "quorvik/ui/configuration/frmArchiveSelect.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/ArchiveProfiles.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/design/ControlKinds.h"
#include "ui/design/FormDesign.h"

#include <QComboBox>
#include <QStringList>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "SELEZIONE",
    .Width = 5295,
    .Height = 1500,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"lblArchivio", Label, {120, 180, 1095, 255}, {.Caption = "ARCHIVIO", .Font = {"MS Sans Serif", 8.25, true}}},
    {"cmbArchivio", ComboBox, {1260, 135, 3795, 315}, {.TabIndex = 0, .Style = 2}},
    {"cmdConfirm", ctlVyCommand, {1860, 600, 0, 0},
     {.Caption = "&Conferma", .TabIndex = 1, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {3420, 600, 0, 0},
     {.Caption = "&Annulla", .TabIndex = 2, .Cancel = true, .Look = vy::ictBigCancel}},
};

} // namespace

frmArchiveSelect::frmArchiveSelect(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmArchiveSelect"));
    ui::buildForm(this, kForm, kControls);
    cmbArchivio = ui::control<QComboBox>(this, "cmbArchivio");
    cmdConfirm = ui::control<vy::ctlVyCommand>(this, "cmdConfirm");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    connect(cmdConfirm, &vy::ctlVyCommand::Click, this, &frmArchiveSelect::cmdConfirm_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmArchiveSelect::cmdCancel_Click);
}

frmArchiveSelect::~frmArchiveSelect() = default;

void frmArchiveSelect::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    m_blnConfirmed = false;
    // The stored list names the default profile as an empty element, and
    // an empty list is the default profile alone; a list without the empty
    // element has had its default profile deleted, so it is not offered.
    const QStringList names = m_strConfiguredNames.split(QStringLiteral("||"));
    for (const QString &name : names) {
        if (!m_strLockedProfile.isEmpty() && name == m_strLockedProfile) continue;
        const QString shown = name.isEmpty() ? kDefaultProfileCaption : name;
        if (cmbArchivio->findText(shown) < 0) cmbArchivio->addItem(shown);
    }
    const int current = cmbArchivio->findText(m_strArchiveName.isEmpty() ? kDefaultProfileCaption : m_strArchiveName);
    cmbArchivio->setCurrentIndex(current < 0 ? 0 : current);
}

void frmArchiveSelect::cmdConfirm_Click()
{
    // Every profile locked out: nothing to choose, so nothing is chosen.
    if (cmbArchivio->currentIndex() < 0) return cmdCancel_Click();
    const QString shown = cmbArchivio->currentText();
    m_strArchiveName = shown == kDefaultProfileCaption ? QString() : shown;
    m_blnConfirmed = true;
    Unload();
}

void frmArchiveSelect::cmdCancel_Click()
{
    m_blnConfirmed = false;
    Unload();
}

} // namespace quorvik
