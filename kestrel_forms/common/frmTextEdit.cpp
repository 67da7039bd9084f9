#include "kestrel_forms/common/frmTextEdit.h"

#include "forms_common/DialogPlacement.h"
#include "kestrel_forms/common/modForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/KeyboardState.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include <QLabel>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Testo",
    .Width = 9435,
    .Height = 6600,
    .Font = {"MS Sans Serif", 8.25},
    .StartUpPosition = ui::vbStartUpManual,
    .KeyPreview = true,
    .MinButton = false,
};

constexpr double kPanelHeight = 675;

const ui::ControlDesign kControls[] = {
    {"txtContent", MultiLineTextBox, {60, 60, 9315, 5865}, {.Font = {"Courier New", 9.75}, .TabIndex = 0}},
    {"picBottom", PictureBox, {0, 0, 9435, kPanelHeight}, {.TabStop = false, .Align = ui::vbAlignBottom, .BorderStyle = 0}},
    // The confirm and cancel looks join as one bar.
    {"cmdConfirm", ctlVyCommand, {60, 90, 0, 0},
     {.Caption = "&Conferma", .TabIndex = 1, .Container = "picBottom", .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {1620, 90, 0, 0},
     {.Caption = "&Annulla", .TabIndex = 2, .Cancel = true, .Container = "picBottom", .Look = vy::ictBigCancel}},
    {"lblLine", Label, {3360, 210, 1800, 255}, {.Container = "picBottom"}},
    {"cmdSearch", ctlVyCommand, {7815, 90, 0, 0},
     {.Caption = "C&erca [F3]", .ToolTipText = "Cerca nello script", .TabIndex = 3, .Container = "picBottom",
      .Look = vy::ictBigBase}},
};

} // namespace

frmTextEdit::frmTextEdit(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmTextEdit"));
    ui::buildForm(this, kForm, kControls);

    txtContent = ui::control<ui::MultiLineTextBox>(this, "txtContent");
    picBottom = ui::control<ui::PictureBox>(this, "picBottom");
    lblLine = ui::control<QLabel>(this, "lblLine");
    cmdSearch = ui::control<vy::ctlVyCommand>(this, "cmdSearch");
    // Enter makes a new line of the text: the confirm look is no default button here.
    ui::control<vy::ctlVyCommand>(this, "cmdConfirm")->setDefault(false);

    connect(ui::control<vy::ctlVyCommand>(this, "cmdConfirm"), &vy::ctlVyCommand::Click, this,
            &frmTextEdit::cmdConfirm_Click);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdCancel"), &vy::ctlVyCommand::Click, this,
            &frmTextEdit::cmdCancel_Click);
    connect(cmdSearch, &vy::ctlVyCommand::Click, this, &frmTextEdit::cmdSearch_Click);
    // Every change, click and key that moves the caret shows its line.
    connect(txtContent, &QPlainTextEdit::cursorPositionChanged, this, &frmTextEdit::showLine);
    connect(txtContent, &ui::MultiLineTextBox::Change, this, &frmTextEdit::showLine);
}

frmTextEdit::~frmTextEdit() = default;

// --- the entry point -------------------------------------------------------------

bool frmTextEdit::Edit(QString &text, const QString &title, int, QWidget *owner, int32_t top, int32_t left,
                       bool readOnly)
{
    Load();
    PlaceDialog(this, left, top);
    if (!title.isEmpty()) setCaption(title);
    txtContent->setText(text);
    m_confirmed = false;
    txtContent->setLocked(readOnly);
    modForm::ShowFormSafe(this, owner, false);
    if (m_confirmed) text = m_text;
    return m_confirmed;
}

// --- the form ----------------------------------------------------------------------

void frmTextEdit::Form_Load()
{
    modForm::ApplyFormFont(this, modForm::DialogFontName(), modForm::DialogFontSize(), true);
    m_confirmed = false;
    m_lastSearch.clear();
    lblLine->clear();
}

// Below its least size the form grows back to it; above, the box fills
// what the bottom panel leaves and the search button keeps to the right.
void frmTextEdit::Form_Resize()
{
    const double margin = txtContent->x() * ui::screenTwipsPerPixelX();
    const double leastWidth = ui::pixelsToTwipsX(lblLine->x() + lblLine->width() + cmdSearch->width()) + 2 * margin;
    if (leastWidth > Width()) return setWidth(leastWidth);
    if (3 * kPanelHeight > Height()) return setHeight(3 * kPanelHeight);
    const int left = txtContent->x();
    txtContent->setGeometry(left, txtContent->y(), width() - 2 * left,
                            height() - picBottom->height() - txtContent->y());
    cmdSearch->move(picBottom->width() - cmdSearch->width() - left, cmdSearch->y());
}

void frmTextEdit::Form_KeyDown(int16_t &keyCode, int16_t shift)
{
    if (keyCode != ui::vbKeyF3) return;
    keyCode = 0;
    if (!m_lastSearch.isEmpty() && !(shift & ui::vbShiftMask)) find(true);
    else cmdSearch_Click();
}

void frmTextEdit::showLine()
{
    const int line = txtContent->LineFromChar(txtContent->SelStart());
    lblLine->setText(line < 0 ? QString() : QStringLiteral("%1 / %2").arg(line + 1).arg(txtContent->LineCount()));
}

// --- finding -----------------------------------------------------------------------

void frmTextEdit::find(bool next)
{
    const QString text = txtContent->toPlainText();
    const int from = next ? txtContent->SelStart() + txtContent->SelLength() : 0;
    const qsizetype at = text.indexOf(m_lastSearch, from, Qt::CaseInsensitive);
    if (at >= 0) {
        txtContent->setSelStart(int(at));
        txtContent->setSelLength(int(m_lastSearch.size()));
    } else {
        ui::MsgBox(QLatin1Char('\'') + m_lastSearch + QStringLiteral("' non trovato"), ui::vbOKOnly, Caption());
    }
    txtContent->setFocus();
}

// --- events ------------------------------------------------------------------------

void frmTextEdit::cmdConfirm_Click()
{
    m_confirmed = true;
    m_text = txtContent->Text();
    Unload();
}

void frmTextEdit::cmdCancel_Click()
{
    m_confirmed = false;
    Unload();
}

void frmTextEdit::cmdSearch_Click()
{
    m_lastSearch = ui::InputBox(QStringLiteral("TESTO DA CERCARE:"), Caption(), m_lastSearch);
    if (!m_lastSearch.isEmpty()) find(false);
}

} // namespace kforms
