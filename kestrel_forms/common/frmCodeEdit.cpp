/*
 * Runs a modal script editor: Edit puts the caller's text into the editor control, shows the form,
 * and gets the answer back through m_confirmed and m_text, which the confirm and cancel handlers
 * set before they unload the form. Import and export work on the editor's text through one shared
 * file dialog and leave the window open, so an imported script still has to be confirmed to reach
 * the caller. The choice of placement made in Edit also decides in Form_Unload whether the closing
 * position is stored.
 */
#include "kestrel_forms/common/frmCodeEdit.h"

#include "forms_common/DialogPlacement.h"
#include "kestrel_forms/common/modForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/code_editor/ctlVyCodeEditor.h"

#include "ui/controls/CommonDialog.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QFile>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Codice",
    .Width = 6915,
    .Height = 5565,
    .Font = {"MS Sans Serif", 8.25},
    .KeyPreview = true,
    .MinButton = false,
};

// In twips, like the form's own sizes. It also sets the least height in Form_Resize: 3 * 555 =
// 1665.
constexpr double kPanelHeight = 555;

// The editor's 5010 is the form height less the panel, 5565 - 555. The buttons lie inside
// picBottom, so their positions count from the panel's corner.
const ui::ControlDesign kControls[] = {
    {"cedText", vy::kind::ctlVyCodeEditor, {0, 0, 6915, 5010}, {.TabIndex = 0}},
    {"picBottom", PictureBox, {0, 0, 6915, kPanelHeight}, {.TabStop = false, .Align = ui::vbAlignBottom, .BorderStyle = 0}},
    // The confirm and cancel looks join as one bar, the import and export ones too.
    {"cmdConfirm", ctlVyCommand, {60, 30, 0, 0},
     {.Caption = "&Conferma", .TabIndex = 1, .Container = "picBottom", .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {1620, 30, 0, 0},
     {.Caption = "&Annulla", .TabIndex = 2, .Cancel = true, .Container = "picBottom", .Look = vy::ictBigCancel}},
    {"cmdImport", ctlVyCommand, {3660, 30, 0, 0},
     {.Caption = "&Importa", .ToolTipText = "Attiva l'importazione delllo Script di stampa", .TabIndex = 3,
      .Container = "picBottom", .Look = vy::ictBigComboLeft}},
    {"cmdExport", ctlVyCommand, {5220, 30, 0, 0},
     {.Caption = "&Esporta", .ToolTipText = "Attiva l' esportazione delllo Script di stampa", .TabIndex = 4,
      .Container = "picBottom", .Look = vy::ictBigComboRight}},
};

// The file's lines, each followed by CR LF: a last line end adds no line.
QString readScriptLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) modOSWinUtil::RaiseFileError(file);
    QString text = vb::fromUtf8OrAnsi(file.readAll());
    // readAll reports no failure of its own and may return part of the file, so the error state is
    // asked for afterwards.
    if (file.error() != QFileDevice::NoError) modOSWinUtil::RaiseFileError(file);
    // CR LF has to be folded first: the other way round its CR would become a second line feed and
    // add an empty line. "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One line end is dropped, so "a\n\n" keeps its empty second line and comes out as
    // "a\r\n\r\n".
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    QString joined;
    // Splitting an empty text still gives one empty piece, so without this test an empty file
    // would come out as a lone CR LF.
    if (file.size() > 0) {
        for (const QString &line : text.split(QLatin1Char('\n'))) joined += line + QLatin1String("\r\n");
    }
    return joined;
}

} // namespace

frmCodeEdit::frmCodeEdit(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmCodeEdit"));
    // Creates the controls that the lookups below find by name, so it has to run first. A name
    // changed in kControls must change here too.
    ui::buildForm(this, kForm, kControls);

    cedText = ui::control<vy::ctlVyCodeEditor>(this, "cedText");
    picBottom = ui::control<ui::PictureBox>(this, "picBottom");
    cmdConfirm = ui::control<vy::ctlVyCommand>(this, "cmdConfirm");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    // Enter makes a new line of the script: the confirm look is no default button here.
    cmdConfirm->setDefault(false);
    cdlg = new ui::CommonDialog(this);
    cdlg->setObjectName(QStringLiteral("cdlg"));

    connect(cmdConfirm, &vy::ctlVyCommand::Click, this, &frmCodeEdit::cmdConfirm_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmCodeEdit::cmdCancel_Click);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdImport"), &vy::ctlVyCommand::Click, this,
            &frmCodeEdit::cmdImport_Click);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdExport"), &vy::ctlVyCommand::Click, this,
            &frmCodeEdit::cmdExport_Click);
}

frmCodeEdit::~frmCodeEdit() = default;

// --- the entry point -------------------------------------------------------------

bool frmCodeEdit::Edit(QString &text, const QString &title, int, QWidget *owner, int32_t top, int32_t left,
                       bool readOnly)
{
    Load();
    // A 1 in either coordinate is enough: with left 1 and top 500 the 500 is ignored.
    m_storedPlacement = left == 1 || top == 1;
    if (m_storedPlacement) {
        // Where it was last closed; the first time, centred on its owner.
        if (modForm::ExistFormPosition(this)) {
            setStartUpPosition(ui::vbStartUpManual);
            modForm::LoadFormPosition(this);
        }
    } else {
        setStartUpPosition(ui::vbStartUpManual);
        PlaceDialog(this, left, top);
    }
    if (!title.isEmpty()) setCaption(title);
    cedText->setText(text);
    // Cleared before the form is shown, so closing it by its title bar counts as a cancel.
    m_confirmed = false;
    cedText->setLocked(readOnly);
    modForm::ShowFormSafe(this, owner, false);
    // Reads the copy made by the confirm handler, not the editor, because the form is already
    // unloaded here.
    if (m_confirmed) text = m_text;
    return m_confirmed;
}

// --- the form ----------------------------------------------------------------------

void frmCodeEdit::Form_Load()
{
    modForm::ApplyFormFont(this, modForm::DialogFontName(), modForm::DialogFontSize(), true);
    m_confirmed = false;
}

// A dialog placed by explicit coordinates is not stored, as that would overwrite the position
// remembered for the other callers.
void frmCodeEdit::Form_Unload(bool &)
{
    if (m_storedPlacement) modForm::SaveFormPosition(this);
}

// Below its least size the form grows back to it; above, the editor fills
// what the bottom panel leaves.
void frmCodeEdit::Form_Resize()
{
    const double leastWidth = ui::pixelsToTwipsX(cmdCancel->x() + cmdConfirm->width() + 3 * cedText->x());
    // Returns without laying out the editor, since the new width is a resize of its own that leads
    // back here. Width is settled before height.
    if (leastWidth > Width()) return setWidth(leastWidth);
    if (3 * kPanelHeight > Height()) return setHeight(3 * kPanelHeight);
    // These are Qt's pixels, unlike the twips of Width() and Height() in the tests above.
    cedText->setGeometry(0, 0, width(), height() - picBottom->height());
}

// --- events ------------------------------------------------------------------------

void frmCodeEdit::cmdConfirm_Click()
{
    m_confirmed = true;
    m_text = cedText->Text();
    Unload();
}

void frmCodeEdit::cmdCancel_Click()
{
    m_confirmed = false;
    Unload();
}

bool frmCodeEdit::chooseFile(bool save)
{
    cdlg->setFilter(QStringLiteral("VB Script|*.vbs"));
    // Makes a cancel arrive as a ComError, which the catch below turns into false. Other errors of
    // the dialog end the same way, so the callers simply stop.
    cdlg->setCancelError(true);
    cdlg->setFlags(ui::cdlOFNHideReadOnly);
    // Set on each call, so the dialog proposes the default name again instead of the file chosen
    // last.
    cdlg->setFileName(modOSWinUtil::BuildFilePath(modForm::GetDefaultDataFolder(), QStringLiteral("ScriptCode.vbs")));
    try {
        if (save) cdlg->ShowSave();
        else cdlg->ShowOpen();
        return true;
    } catch (const com::ComError &) {
        return false;
    }
}

void frmCodeEdit::cmdImport_Click()
{
    if (!chooseFile(false)) return;
    try {
        // The file is read completely before setText is called, so a failed read leaves the
        // editor's text as it was.
        cedText->setText(readScriptLines(cdlg->FileName()));
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
}

void frmCodeEdit::cmdExport_Click()
{
    if (!chooseFile(true)) return;
    const QString path = cdlg->FileName();
    // The dialog's flags request no overwrite prompt, so the question is put here. No is the
    // default button: pressing Enter keeps the existing file.
    if (modOSWinUtil::FileExists(path)
        && ui::MsgBox(QStringLiteral("Il file esiste già...\r\rVuoi sostituirlo ?"),
                      ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
               == ui::vbNo)
        return;
    try {
        // Takes the text now in the editor, confirmed or not, and closes it with a line end: "a"
        // is passed on as "a\r\n".
        modOSWinUtil::WriteTextFile(path, com::Variant(cedText->Text() + QStringLiteral("\r\n")), false);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
}

} // namespace kforms
