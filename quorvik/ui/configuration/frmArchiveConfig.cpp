/*
 * Lets the user choose, create, edit and delete the named profiles that say where an archive
 * lives. SelectConnection sets up one shared dialog, loads it, shows it modally and copies the
 * result out if it was confirmed. The members hold the profile on show: ShowProfile reads it from
 * the store into them and the boxes, StoreProfile writes it back, and choosing another entry runs
 * the two in that order. m_busy keeps list changes made by ShowProfile from being taken for the
 * user's. New-profile mode has no flag of its own: it is cmdNew being disabled outside
 * selection-only mode.
 */
#include "quorvik/ui/configuration/frmArchiveConfig.h"

#include "forms_common/modForm_exportFiles.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/ui/common/MainDatabaseRelease.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/common/DoubleClicks.h"
#include "kestrel_forms/common/frmSelectDir.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "os/modOSWinUtil_ui.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/Picture.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kProfilesForm = {
    .Caption = "Impostazioni",
    .Width = 6735,
    .Height = 3660,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = ui::vbStartUpOwner,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// The combo box is sorted, so an added entry need not land at the end; code that selects one just
// added asks for NewIndex. The names are the constructor's lookup keys, and Container refers to
// another row's name.
const ui::ControlDesign kProfilesControls[] = {
    {"Frame1", Frame, {120, 60, 6375, 855}, {.Caption = "Archivi:"}},
    {"lblArchiveSelection", Label, {120, 345, 1335, 255}, {.Caption = "Nome / Profilo:", .Container = "Frame1"}},
    {"cboArchiveSelection", ComboBox, {1500, 300, 3855, 315},
     {.ToolTipText = "Nome identificativo dell'Archivio", .TabIndex = 0, .Container = "Frame1", .Style = 0,
      .Sorted = true}},
    {"cmdDeleteArchive", CommandButton, {5445, 285, 375, 345},
     {.ToolTipText = "Elimina la Configurazione dell'Archivio selezionato", .TabIndex = 1, .Container = "Frame1",
      .Style = ui::vbButtonGraphical}},
    {"cmdNew", CommandButton, {5880, 285, 375, 345},
     {.ToolTipText = "Configurazione Nuovo Archivio", .TabIndex = 2, .Container = "Frame1",
      .Style = ui::vbButtonGraphical}},
    {"frmGeneralParameter", Frame, {120, 975, 6375, 1650}, {.Caption = "Parametri Archivio:"}},
    {"chkConnectionString", CheckBox, {120, 345, 2130, 255},
     {.Caption = "Connessione archivio:",
      .ToolTipText = "Attiva parametri per connessioni complesse, altrimenti usa database Microsoft Jet (Access) su "
                     "indirizzario condiviso",
      .TabIndex = 3, .Container = "frmGeneralParameter"}},
    {"txtConnStr", TextBox, {2310, 300, 3405, 315},
     {.ToolTipText = "Stringa di connessione al Database", .TabIndex = 4, .Container = "frmGeneralParameter"}},
    {"cmdSelConnStr", ctlVyCommand, {5715, 300, 555, 315},
     {.Caption = "\u25BA", .TabIndex = 5, .Container = "frmGeneralParameter", .Look = vy::ictSmallComboRight}},
    {"lblWorkDir", Label, {120, 765, 2130, 255}, {.Caption = "Indirizzario condiviso:", .Container = "frmGeneralParameter"}},
    {"txtWorkDir", TextBox, {2310, 720, 3405, 315},
     {.ToolTipText = "Indirizzario di lavoro locale o in rete (condiviso)", .TabIndex = 6,
      .Container = "frmGeneralParameter"}},
    {"cmdSelWorkDir", ctlVyCommand, {5715, 720, 555, 315},
     {.Caption = "...", .TabIndex = 7, .Container = "frmGeneralParameter", .Look = vy::ictSmallComboRight}},
    {"lblImgDocDir", Label, {120, 1185, 2130, 255}, {.Caption = "Indirizzario img./doc.:", .Container = "frmGeneralParameter"}},
    {"txtImgDocDir", TextBox, {2310, 1140, 3405, 315},
     {.ToolTipText = "Indirizzario di base per le immagini e/o documenti", .TabIndex = 8,
      .Container = "frmGeneralParameter"}},
    {"cmdSelImgDocDir", ctlVyCommand, {5715, 1140, 555, 315},
     {.Caption = "...", .TabIndex = 9, .Container = "frmGeneralParameter", .Look = vy::ictSmallComboRight}},
    {"cmdConfirm", ctlVyCommand, {3240, 2760, 0, 0}, {.Caption = "&Conferma", .TabIndex = 10, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {4920, 2760, 0, 0},
     {.Caption = "&Annulla", .TabIndex = 11, .Cancel = true, .Look = vy::ictBigCancel}},
};

// Joins the profile names in m_configuredNames. An empty piece stands for the default profile:
// "||Shop" is the default one followed by "Shop".
const QString kNamesSeparator = u"||"_s;

// Leading blanks stay; a text of blanks alone becomes empty, which is how
// cboArchiveSelection_Change recognises a name not yet typed.
QString withoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

ui::PicturePtr styleIcon(QStyle::StandardPixmap which)
{
    return std::make_shared<ui::Picture>(QApplication::style()->standardIcon(which).pixmap(16, 16).toImage());
}

void setBoxBackground(QLineEdit *box, const QColor &colour)
{
    // Changes a copy of the box's own palette, so its other colours stay as they are.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

} // namespace

frmArchiveConfig::frmArchiveConfig(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmArchiveConfig"_s);
    ui::buildForm(this, kProfilesForm, kProfilesControls);
    Frame1 = ui::control<QWidget>(this, "Frame1");
    frmGeneralParameter = ui::control<QWidget>(this, "frmGeneralParameter");
    cboArchiveSelection = ui::control<ui::ComboBox>(this, "cboArchiveSelection");
    cmdDeleteArchive = ui::control<ui::CommandButton>(this, "cmdDeleteArchive");
    cmdNew = ui::control<ui::CommandButton>(this, "cmdNew");
    chkConnectionString = ui::control<ui::CheckBox>(this, "chkConnectionString");
    txtConnStr = ui::control<QLineEdit>(this, "txtConnStr");
    txtWorkDir = ui::control<QLineEdit>(this, "txtWorkDir");
    txtImgDocDir = ui::control<QLineEdit>(this, "txtImgDocDir");
    cmdSelConnStr = ui::control<vy::ctlVyCommand>(this, "cmdSelConnStr");
    cmdSelWorkDir = ui::control<vy::ctlVyCommand>(this, "cmdSelWorkDir");
    cmdSelImgDocDir = ui::control<vy::ctlVyCommand>(this, "cmdSelImgDocDir");
    cmdConfirm = ui::control<vy::ctlVyCommand>(this, "cmdConfirm");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    // Folders are chosen with their buttons, never typed.
    txtWorkDir->setReadOnly(true);
    txtImgDocDir->setReadOnly(true);
    // A name is typed as it is: completing it to a stored one would turn a
    // new profile into an existing one.
    cboArchiveSelection->setCompleter(nullptr);
    cmdDeleteArchive->setPicture(styleIcon(QStyle::SP_TrashIcon));
    cmdNew->setPicture(styleIcon(QStyle::SP_FileIcon));

    // Only what the user types starts a new profile: the list's own changes
    // of the text come through Click.
    connect(cboArchiveSelection->lineEdit(), &QLineEdit::textEdited, this,
            &frmArchiveConfig::cboArchiveSelection_Change);
    connect(cboArchiveSelection, &ui::ComboBox::Click, this, &frmArchiveConfig::cboArchiveSelection_Click);
    connect(chkConnectionString, &ui::CheckBox::Click, this, &frmArchiveConfig::chkConnectionString_Click);
    connect(cmdSelConnStr, &vy::ctlVyCommand::Click, this, &frmArchiveConfig::cmdSelConnStr_Click);
    connect(cmdSelWorkDir, &vy::ctlVyCommand::Click, this, [this] { chooseFolder(txtWorkDir); });
    connect(cmdSelImgDocDir, &vy::ctlVyCommand::Click, this, [this] { chooseFolder(txtImgDocDir); });
    connect(cmdNew, &ui::CommandButton::Click, this, &frmArchiveConfig::cmdNew_Click);
    connect(cmdDeleteArchive, &ui::CommandButton::Click, this, &frmArchiveConfig::cmdDeleteArchive_Click);
    connect(cmdConfirm, &vy::ctlVyCommand::Click, this, &frmArchiveConfig::cmdConfirm_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmArchiveConfig::cmdCancel_Click);
    kforms::onDoubleClick(txtWorkDir, [this] { modForm::OpenFolder(txtWorkDir->text()); });
    // Leaving one of these four boxes is what completes a new profile: eventFilter passes the loss
    // of focus to boxLostFocus.
    for (QWidget *box : {static_cast<QWidget *>(cboArchiveSelection), static_cast<QWidget *>(txtConnStr),
                         static_cast<QWidget *>(txtWorkDir), static_cast<QWidget *>(txtImgDocDir)})
        box->installEventFilter(this);
}

frmArchiveConfig::~frmArchiveConfig() = default;

frmArchiveConfig &frmArchiveConfig::Instance()
{
    // The dialog has no parent to delete it, so the end of the application schedules its deletion.
    // The QPointer turns null when the dialog goes, and a later call then builds a new one instead
    // of using a dead pointer.
    static QPointer<frmArchiveConfig> dialog;
    if (!dialog) {
        dialog = new frmArchiveConfig;
        if (QCoreApplication *app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return *dialog;
}

// The reference arguments are written after a confirmed showing and left untouched otherwise.
// `lockedProfile` names the profile that may not be edited or deleted; in selection-only mode it
// is left out of the list.
bool frmArchiveConfig::SelectConnection(QWidget *owner, QString &profileName, QString &connectionString,
                                        QString &rootDir, QString &configuredNames, bool selectionOnly,
                                        const QString &lockedProfile, const QString &softwareName,
                                        const std::shared_ptr<clsDatabase> &, QString &imageFolder)
{
    frmArchiveConfig &dialog = Instance();
    // An empty name keeps the profile of the previous showing, as the dialog object outlives each
    // of them.
    if (!profileName.isEmpty()) dialog.m_profileName = profileName;
    dialog.m_application = softwareName;
    dialog.m_selectionOnly = selectionOnly;
    dialog.m_lockedProfile = lockedProfile;
    // Loading comes after the members above, which Form_Load reads, and before the changes below,
    // which its resetControls would undo.
    dialog.Load();
    if (selectionOnly) {
        dialog.cmdNew->setEnabled(false);
        dialog.cmdDeleteArchive->setEnabled(false);
        dialog.cmdSelWorkDir->setVisible(false);
        dialog.cmdSelConnStr->setVisible(false);
        for (QWidget *control : {static_cast<QWidget *>(dialog.txtConnStr), static_cast<QWidget *>(dialog.txtWorkDir),
                                 static_cast<QWidget *>(dialog.txtImgDocDir),
                                 static_cast<QWidget *>(dialog.chkConnectionString)})
            control->setEnabled(false);
        dialog.setCaption(u"SELEZIONE"_s);
    }
    dialog.Show(ui::vbModal, owner);
    if (!dialog.m_confirmed) return false;
    profileName = dialog.m_profileName;
    connectionString = dialog.m_connectionString;
    rootDir = dialog.m_rootDir;
    imageFolder = dialog.m_imageDir;
    configuredNames = dialog.m_configuredNames;
    return true;
}

// The controls as designed: a showing in selection-only mode changed them.
void frmArchiveConfig::resetControls()
{
    setCaption(u"Impostazioni"_s);
    for (QWidget *control :
         {static_cast<QWidget *>(cmdNew), static_cast<QWidget *>(cmdDeleteArchive), frmGeneralParameter,
          static_cast<QWidget *>(cmdConfirm), static_cast<QWidget *>(txtConnStr), static_cast<QWidget *>(txtWorkDir),
          static_cast<QWidget *>(txtImgDocDir), static_cast<QWidget *>(chkConnectionString)})
        control->setEnabled(true);
    cmdSelWorkDir->setVisible(true);
    cmdSelConnStr->setVisible(true);
    // The list must be empty here, because ShowProfile fills it only when it finds no entries.
    cboArchiveSelection->Clear();
    cboArchiveSelection->setEditText(QString());
}

void frmArchiveConfig::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    // ShowProfile returns at once while m_busy is set, so a flag left over from before would load
    // nothing.
    m_busy = false;
    m_listFilled = false;
    resetControls();
    ShowProfile(m_profileName);
    // ShowProfile skips empty folders; this copies the members into the boxes as they are, so an
    // empty folder shows as empty.
    SetParamConfiguration();
    applyLock();
    m_busy = false;
    // Closing the dialog in any way but cmdConfirm_Click leaves this False, which SelectConnection
    // takes as a cancellation.
    m_confirmed = false;
}

void frmArchiveConfig::SetParamConfiguration()
{
    txtWorkDir->setText(m_rootDir);
    txtImgDocDir->setText(m_imageDir);
    txtConnStr->setText(m_connectionString);
}

bool frmArchiveConfig::configured(const QString &name) const
{
    // Separators around both sides make the match a whole entry: in "Shop2||Depot" the name
    // "Shop2" is found and "Shop" is not. Upper and lower case count as different. An empty name
    // matches where the default profile's empty piece stands, and also when no names are stored at
    // all.
    return (kNamesSeparator + m_configuredNames + kNamesSeparator).contains(kNamesSeparator + name + kNamesSeparator);
}

// Selection-only mode disables cmdNew too, so it has to be excluded here.
bool frmArchiveConfig::newProfilePending() const { return !cmdNew->isEnabled() && !m_selectionOnly; }

void frmArchiveConfig::ShowProfile(const QString &name)
{
    if (m_busy) return;
    // Selecting entries below raises the combo's Click. With the flag set, that handler neither
    // stores nor commits, and a nested ShowProfile returns at once.
    m_busy = true;
    m_profileName = name;
    ReadArchiveProfile(m_profileName, m_connectionString, m_rootDir, m_configuredNames, m_application, m_imageDir);
    // The list is filled once a showing: a list emptied by deletions stays
    // empty rather than taking back the names the store still holds.
    if (!m_listFilled && cboArchiveSelection->ListCount() == 0) {
        m_listFilled = true;
        // The entry preselected is the profile just read: with no name
        // given that is the one in use, which may well have a name.
        const QString shown = name.isEmpty() ? m_profileName : name;
        const QString shownEntry = shown.isEmpty() ? kDefaultProfileCaption : shown;
        // Splitting an empty string gives one empty piece, so a store without names still yields
        // the default entry.
        for (const QString &element : m_configuredNames.split(kNamesSeparator)) {
            if (m_selectionOnly && !m_lockedProfile.isEmpty() && element == m_lockedProfile) continue;
            const QString entry = element.isEmpty() ? kDefaultProfileCaption : element;
            cboArchiveSelection->AddItem(entry);
            if (entry == shownEntry) cboArchiveSelection->setListIndex(cboArchiveSelection->NewIndex());
        }
        // The wanted profile may be missing from the list, for instance the locked one in
        // selection-only mode. The first entry is then taken and read again, because the members
        // still hold the values of the profile that is not listed.
        if (cboArchiveSelection->ListCount() > 0 && cboArchiveSelection->ListIndex() < 0) {
            cboArchiveSelection->setListIndex(0);
            m_profileName = cboArchiveSelection->List(0);
            ReadArchiveProfile(m_profileName, m_connectionString, m_rootDir, m_configuredNames, m_application,
                               m_imageDir);
        } else if (cboArchiveSelection->ListCount() == 0 && !m_selectionOnly) {
            cboArchiveSelection->AddItem(kDefaultProfileCaption);
            cboArchiveSelection->setListIndex(cboArchiveSelection->NewIndex());
        }
    }
    // While the check box has the focus its tick is the user's own and is not set back from the
    // stored string.
    if (QApplication::focusWidget() != chkConnectionString)
        chkConnectionString->setValue(m_connectionString.isEmpty() ? ui::vbUnchecked : ui::vbChecked);
    if (cmdNew->isEnabled()) {
        if (!m_rootDir.isEmpty()) txtWorkDir->setText(m_rootDir);
        if (!m_imageDir.isEmpty()) txtImgDocDir->setText(m_imageDir);
    }
    txtConnStr->setText(m_connectionString);
    // Called directly to bring the connection box's state into line with the tick. m_busy is still
    // set, so the call neither opens the connection dialog nor moves the focus; clearing the flag
    // earlier would allow both.
    chkConnectionString_Click();
    m_busy = false;
}

void frmArchiveConfig::StoreProfile()
{
    // The placeholder of a profile being entered is not a name to store under; CommitProfileEdit
    // replaces it before calling here.
    if (m_busy || m_profileName.isEmpty() || m_profileName == kNewProfilePlaceholder) return;
    if (txtWorkDir->text().compare(m_rootDir, Qt::CaseInsensitive) != 0) {
        // The first folder given to a profile is taken without a question; a later change is asked
        // about. Answering No abandons the whole store, the image folder included. Folders
        // differing in letter case alone count as unchanged.
        if (!m_rootDir.isEmpty()
            && ui::MsgBox(u"L'indirizzario di lavoro e' cambiato.\r\rConfermi ?"_s, ui::vbYesNo | ui::vbQuestion,
                          u"Memorizzazione"_s)
                   == ui::vbNo)
            return;
        m_rootDir = txtWorkDir->text();
        ReleaseMainDatabase();
    }
    m_imageDir = txtImgDocDir->text();
    m_configuredNames = BuildConfiguredNames();
    SaveArchiveProfile(m_profileName, m_connectionString, m_rootDir, m_configuredNames, m_application, m_imageDir);
}

// The reverse of the split in ShowProfile: the default entry is written as an empty piece, so the
// default one and "Shop" give "||Shop". The default entry alone gives an empty string, as does an
// empty list.
QString frmArchiveConfig::BuildConfiguredNames() const
{
    QString names;
    for (int i = 0; i < cboArchiveSelection->ListCount(); ++i) {
        if (i > 0) names += kNamesSeparator;
        const QString entry = cboArchiveSelection->List(i);
        if (entry != kDefaultProfileCaption) names += entry;
    }
    return names;
}

void frmArchiveConfig::SetNewProfileMode(bool on)
{
    // Set before ShowProfile runs, which leaves the folder boxes alone when it finds cmdNew
    // disabled. The parameter frame comes back once a name is typed, in
    // cboArchiveSelection_Change.
    for (QWidget *control : {frmGeneralParameter, static_cast<QWidget *>(cmdNew), static_cast<QWidget *>(cmdConfirm)})
        control->setEnabled(!on);
    // Leaving the mode just enables the controls again; the caller then has to show or store a
    // profile, since m_profileName still holds the placeholder.
    if (!on) return;
    // The placeholder never exists, so its values are empty; the folder boxes
    // keep the previous profile's folders as a starting point.
    ShowProfile(kNewProfilePlaceholder);
    cboArchiveSelection->setListIndex(-1);
    cboArchiveSelection->setFocus();
}

// While browsing this simply shows the chosen entry. For a new profile it runs at each loss of
// focus and does nothing until there is a name and either a folder or a connection string, so a
// half-filled entry stays open.
void frmArchiveConfig::CommitProfileEdit()
{
    if (m_busy) return;
    if (!newProfilePending()) {
        ShowProfile(cboArchiveSelection->Text());
        return;
    }
    const QString name = cboArchiveSelection->Text();
    if (name.isEmpty() || (txtWorkDir->text().isEmpty() && txtConnStr->text().isEmpty())) return;
    if (configured(name)) {
        ui::MsgBox(u"Un archivio con stesso nome esiste già"_s, ui::vbOKOnly);
        // Browsing first, so that the boxes show the existing profile's
        // folders: the previous profile's, left there, would be stored into
        // it at the next choice.
        for (QWidget *control :
             {frmGeneralParameter, static_cast<QWidget *>(cmdNew), static_cast<QWidget *>(cmdConfirm)})
            control->setEnabled(true);
        ShowProfile(name);
        return;
    }
    // This search ignores letter case while configured() does not, so a name differing from a
    // listed one in case alone gets past the check above. Finding it here keeps a second entry
    // from being added.
    const int found = cboArchiveSelection->findText(name, Qt::MatchFixedString);
    if (found >= 0) cboArchiveSelection->setListIndex(found);
    // The mode ends and the real name replaces the placeholder before StoreProfile, which refuses
    // the placeholder. Ending it first also matters for the selection below: its Click would
    // otherwise commit the same profile once more.
    SetNewProfileMode(false);
    m_profileName = cboArchiveSelection->Text();
    StoreProfile();
    if (found < 0) {
        cboArchiveSelection->AddItem(name);
        // Selecting the entry raises Click, whose StoreProfile saves again. That second save is
        // the one whose list of names includes the new profile, as the first ran before it was
        // added.
        cboArchiveSelection->setListIndex(cboArchiveSelection->NewIndex());
    }
}

// The locked profile, once shown, can be neither deleted nor edited; any
// other profile shown while browsing can again.
void frmArchiveConfig::applyLock()
{
    if (!m_lockedProfile.isEmpty() && m_profileName == m_lockedProfile) {
        cmdDeleteArchive->setEnabled(false);
        frmGeneralParameter->setEnabled(false);
    } else if (!m_selectionOnly && cmdNew->isEnabled()) {
        // In new-profile mode the typed name decides whether the parameters are enabled, so the
        // lock leaves them alone then.
        cmdDeleteArchive->setEnabled(true);
        frmGeneralParameter->setEnabled(true);
    }
}

// --- events ------------------------------------------------------------------------

void frmArchiveConfig::cboArchiveSelection_Change()
{
    if (!isVisible()) return;
    if (m_selectionOnly) {
        // No typing: the text goes back to the entry chosen before it (the
        // list's own current item: typed text leaves ListIndex at -1).
        const int chosen = cboArchiveSelection->currentIndex();
        cboArchiveSelection->setEditText(chosen >= 0                           ? cboArchiveSelection->List(chosen)
                                         : cboArchiveSelection->ListCount() > 0 ? cboArchiveSelection->List(0)
                                                                                : QString());
        return;
    }
    if (!newProfilePending()) {
        // Entering new-profile mode deselects the list entry, so the text is kept and put back.
        // Typing "2" after "Shop" thus starts a new profile named "Shop2" with the cursor at its
        // end. Setting the text from code does not emit textEdited, so this handler is not called
        // again.
        const QString typed = cboArchiveSelection->Text();
        cmdNew_Click();
        cboArchiveSelection->setEditText(typed);
        cboArchiveSelection->lineEdit()->setCursorPosition(int(typed.size()));
    }
    frmGeneralParameter->setEnabled(!withoutTrailingBlanks(cboArchiveSelection->Text()).isEmpty());
}

void frmArchiveConfig::cboArchiveSelection_Click()
{
    if (m_selectionOnly) {
        ShowProfile(cboArchiveSelection->Text());
        // cmdNew is disabled in this mode, which makes ShowProfile leave the folder boxes as they
        // were; they are filled here.
        SetParamConfiguration();
    } else if (!m_busy) {
        // Has to run before CommitProfileEdit: m_profileName and the boxes still belong to the
        // profile being left, and showing the new one overwrites them. For a profile still being
        // entered it returns at once because of the placeholder.
        StoreProfile();
        CommitProfileEdit();
    }
    applyLock();
}

void frmArchiveConfig::chkConnectionString_Click()
{
    if (m_selectionOnly) return;
    if (chkConnectionString->Value() == ui::vbChecked) {
        // The working folder's box supplies the normal background, undoing the grey set when the
        // tick was removed.
        setBoxBackground(txtConnStr, txtWorkDir->palette().color(QPalette::Base));
        txtConnStr->setEnabled(true);
        cmdSelConnStr->setVisible(true);
        // The connection dialog opens for a tick by the user, not for one set while a profile is
        // being loaded or shown.
        if (isVisible() && !m_busy) {
            // A connection that cannot be stored now is stored on confirming.
            try {
                cmdSelConnStr_Click();
                m_connectionString = txtConnStr->text();
                StoreProfile();
            } catch (const com::ComError &) {
            }
        }
    } else {
        // Clears the box and not m_connectionString; on confirming, cmdConfirm_Click finds the two
        // different and takes over the empty text.
        txtConnStr->clear();
        setBoxBackground(txtConnStr, ui::colorFromOle(ui::vbGrayText));
        txtConnStr->setEnabled(false);
        cmdSelConnStr->setVisible(false);
        // Only the user's clearing moves the focus: taken while a profile is
        // shown, it would cancel the click that is showing it.
        if (isVisible() && !m_busy && txtWorkDir->isEnabled()) txtWorkDir->setFocus();
    }
}

void frmArchiveConfig::cmdSelConnStr_Click()
{
    // Without the box ticked the archive is the local file: a connection
    // string names the shop's shared archive, a MariaDB database.
    const QString chosen =
        kforms::clsKestrelForm::Implicit()->ShowConnectionConfig(txtConnStr->text(), krxtODBC, this);
    // An empty result leaves the present string in the box.
    if (!chosen.isEmpty()) txtConnStr->setText(chosen);
    boxLostFocus();
}

void frmArchiveConfig::chooseFolder(QLineEdit *box)
{
    try {
        kforms::frmSelectDir chooser;
        chooser.setSelectedDir(box->text());
        chooser.Show(ui::vbModal, this);
        if (!chooser.SelectedDir().isEmpty()) box->setText(chooser.SelectedDir());
        // A folder set by the button involves no loss of focus by its box, so the check for a
        // complete new profile is made here.
        boxLostFocus();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
    }
}

void frmArchiveConfig::boxLostFocus()
{
    // While browsing, edited boxes are not stored on leaving them; that happens when another entry
    // is chosen or the dialog is confirmed.
    if (newProfilePending()) CommitProfileEdit();
}

bool frmArchiveConfig::eventFilter(QObject *watched, QEvent *e)
{
    // The focus leaving for another window (a message, the list's pop-up)
    // is no move to another box.
    if (e->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) boxLostFocus();
    }
    // The event is observed and not consumed, so the box still handles its own loss of focus.
    return ui::Form::eventFilter(watched, e);
}

void frmArchiveConfig::cmdNew_Click() { SetNewProfileMode(true); }

void frmArchiveConfig::cmdDeleteArchive_Click()
{
    // During the entry of a new profile the delete button serves to cancel it. Selecting the first
    // entry then shows that profile through Click, and its StoreProfile saves nothing because the
    // name is still the placeholder.
    if (newProfilePending()) {
        if (ui::MsgBox(u"Annullare l'inserimento ?"_s, ui::vbYesNo | ui::vbQuestion) == ui::vbNo) return;
        SetNewProfileMode(false);
        if (cboArchiveSelection->ListCount() > 0) cboArchiveSelection->setListIndex(0);
        return;
    }
    const QString name = cboArchiveSelection->Text();
    // The default profile is listed under its caption but kept as an empty name, so it is not
    // matched here and stays in the list.
    if (configured(name)) {
        if (ui::MsgBox(u"Confermi l'eliminazione del profilo < "_s + withoutTrailingBlanks(name)
                           + u" > dalla configurazione Archivi ?"_s,
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
            == ui::vbNo)
            return;
        if (cboArchiveSelection->ListIndex() >= 0) cboArchiveSelection->RemoveItem(cboArchiveSelection->ListIndex());
        // Changes the member, not the store, which receives the shorter list with the next
        // SaveArchiveProfile.
        m_configuredNames = BuildConfiguredNames();
    }
    if (cboArchiveSelection->ListIndex() < 0) {
        // With the last entry gone there is no profile to show, so the dialog goes on to the entry
        // of a new one.
        if (cboArchiveSelection->ListCount() == 0) SetNewProfileMode(true);
        else cboArchiveSelection->setListIndex(0);
    }
    cboArchiveSelection->setFocus();
}

void frmArchiveConfig::cmdConfirm_Click()
{
    // Selection-only with every profile locked out: nothing to choose.
    if (m_selectionOnly && cboArchiveSelection->ListCount() == 0) return cmdCancel_Click();
    // Unlike StoreProfile, this asks even when no folder was set before. Answering No returns to
    // the open dialog with nothing saved.
    if (txtWorkDir->text().compare(m_rootDir, Qt::CaseInsensitive) != 0) {
        if (ui::MsgBox(u"L'indirizzario di lavoro e' cambiato.\r\rConfermi ?"_s, ui::vbYesNo | ui::vbQuestion)
            == ui::vbNo)
            return;
        m_rootDir = txtWorkDir->text();
    }
    if (txtConnStr->text().toUpper() != m_connectionString.toUpper()) m_connectionString = txtConnStr->text();
    m_imageDir = txtImgDocDir->text();
    // Selection-only mode hands the choice back to the caller and writes nothing to the store.
    if (!m_selectionOnly)
        SaveArchiveProfile(m_profileName, m_connectionString, m_rootDir, m_configuredNames, m_application,
                           m_imageDir);
    // Set before Unload, which ends the modal showing; SelectConnection then reads the flag and
    // the members.
    m_confirmed = true;
    Unload();
}

// Takes back nothing already stored: profiles saved while browsing or adding stay saved, and the
// caller just gets no new selection.
void frmArchiveConfig::cmdCancel_Click() { Unload(); }

} // namespace quorvik
