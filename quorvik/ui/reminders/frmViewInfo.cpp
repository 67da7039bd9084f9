/*
 * Shows a long text in a resizable window where it can be searched, saved to a file or put into a
 * mail to support. The constructor builds the fixed controls from the design tables, adds the text
 * area by hand and wires the buttons. The text area is the single store of the text: searching,
 * saving and mailing read it at the moment of use, so edits made in the window count. Its cursor
 * is shared state too, since a search selects its match, the next search starts after it, and the
 * support mail prefers the selection to the whole text.
 */
#include "quorvik/ui/reminders/frmViewInfo.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"

#include <QFile>
#include <QLabel>
#include <QTextEdit>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

// KeyPreview lets the form see keys before the focused control, which Form_KeyDown needs while the
// text area holds the focus.
const ui::FormDesign kInfoForm = {
    .Caption = "Info",
    .Width = 10710,
    .Height = 6675,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizable,
    .KeyPreview = true,
    .MinButton = false,
};

// The names must match those the constructor looks up. Buttons are placed relative to pnlBottom,
// so they follow it when Form_Resize moves it.
const ui::ControlDesign kInfoControls[] = {
    {"lblInfoTopic", ui::kind::Label, {120, 60, 10470, 285}, {.Font = {"MS Sans Serif", 9.75, true}}},
    {"pnlBottom", ui::kind::PictureBox, {0, 6030, 10710, 645}, {.BorderStyle = 0}},
    {"cmdSave", vy::kind::ctlVyCommand, {120, 105, 1500, 435}, {.Caption = "&Salva", .ToolTipText = "Salva il messaggio di errore", .TabIndex = 1, .Container = "pnlBottom", .Look = 3}},
    {"cmdSupport", vy::kind::ctlVyCommand, {1740, 105, 1500, 435}, {.Caption = "Su&pporto", .ToolTipText = "Invia il messaggio al supporto tecnico via e-mail", .TabIndex = 2, .Container = "pnlBottom", .Look = 3}},
    {"cmdSearch", vy::kind::ctlVyCommand, {3360, 105, 1500, 435}, {.Caption = "CERCA [F3]", .ToolTipText = "Cerca nello script", .TabIndex = 3, .Container = "pnlBottom", .Look = 3}},
    {"cmdExit", vy::kind::ctlVyCommand, {9090, 105, 1500, 435}, {.Caption = "&Chiudi", .TabIndex = 4, .Container = "pnlBottom", .Look = 3}},
};

} // namespace

frmViewInfo::frmViewInfo(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmViewInfo"_s);
    // Must come before the lookups below, which find the built controls by name.
    ui::buildForm(this, kInfoForm, kInfoControls);
    lblInfoTopic = ui::control<QLabel>(this, "lblInfoTopic");
    lblInfoTopic->setStyleSheet(u"color: #000080;"_s);
    // The form is the parent and so deletes the text area. At 15 design units to the pixel the
    // form is 714 wide, and two margins of 8 leave the 698 set below.
    txtInfoList = new QTextEdit(this);
    txtInfoList->setObjectName(u"txtInfoList"_s);
    txtInfoList->setAcceptRichText(false);
    txtInfoList->setGeometry(8, 24, 698, 376);
    pnlBottom = ui::control<QWidget>(this, "pnlBottom");
    cmdSave = ui::control<vy::ctlVyCommand>(this, "cmdSave");
    cmdSupport = ui::control<vy::ctlVyCommand>(this, "cmdSupport");
    cmdSearch = ui::control<vy::ctlVyCommand>(this, "cmdSearch");
    cmdExit = ui::control<vy::ctlVyCommand>(this, "cmdExit");
    connect(cmdSave, &vy::ctlVyCommand::Click, this, &frmViewInfo::cmdSave_Click);
    connect(cmdSearch, &vy::ctlVyCommand::Click, this, &frmViewInfo::cmdSearch_Click);
    // The address is built at the click, so it reflects the selection of that moment.
    connect(cmdSupport, &vy::ctlVyCommand::Click, this, [this] { modOSWinUtil::ShellExecuteFile(SupportAddress()); });
    connect(cmdExit, &vy::ctlVyCommand::Click, this, [this] { Unload(); });
}

frmViewInfo::~frmViewInfo() = default;

QString frmViewInfo::Text() const { return txtInfoList->toPlainText(); }
// Plain text keeps any markup in a log visible as typed. Replacing the text also drops the old
// selection.
void frmViewInfo::setText(const QString &text) { txtInfoList->setPlainText(text); }
QString frmViewInfo::Topic() const { return lblInfoTopic->text(); }
void frmViewInfo::setTopic(const QString &topic) { lblInfoTopic->setText(topic); }

void frmViewInfo::FindText(const QString &text, bool fromSelection)
{
    QTextCursor cursor = txtInfoList->textCursor();
    // Starting at the end of the selection steps past the current match. In "Abc abc" with 0 to 3
    // selected, a search for "abc" starts at 3 and finds 4.
    const int start = fromSelection ? cursor.selectionEnd() : 0;
    const int at = Text().toUpper().indexOf(text.toUpper(), start);
    // An empty search moves the caret to the start without a message. A failed one reports and
    // leaves the selection alone, and the search does not wrap round.
    if (text.isEmpty() || at < 0) {
        if (!text.isEmpty()) ui::MsgBox(u"non trovato"_s, ui::vbOKOnly, u"INFO"_s);
        if (text.isEmpty()) {
            cursor.setPosition(0);
            txtInfoList->setTextCursor(cursor);
        }
    } else {
        cursor.setPosition(at);
        // Keeping the anchor at the match start turns the move into a selection, which the next
        // search continues from.
        cursor.setPosition(at + int(text.size()), QTextCursor::KeepAnchor);
        txtInfoList->setTextCursor(cursor);
    }
    txtInfoList->setFocus();
}

void frmViewInfo::cmdSearch_Click()
{
    // The previous text is offered as the default. An empty answer clears it, so the next F3 asks
    // again.
    m_lastSearch = ui::InputBox(u"TESTO DA CERCARE:"_s, u"INFO"_s, m_lastSearch);
    FindText(m_lastSearch, false);
}

void frmViewInfo::cmdSave_Click()
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Save;
    request.filter = u"Testo|*.txt"_s;
    request.fileName = modOSWinUtil::BuildFilePath(GetAppDataFolder(false, false), kExecutableName + u".txt"_s);
    const ui::FileDialogResult chosen = ui::prompts().fileDialog(request);
    if (!chosen.accepted || chosen.fileNames.isEmpty()) return;
    const QString path = chosen.fileNames.first();
    // The question comes before the file is opened, because opening truncates it. The default
    // button is No.
    if (QFile::exists(path)
        && ui::MsgBox(u"Il file esiste già...\r\rVuoi sostituirlo ?"_s, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
               == ui::vbNo)
        return;
    QFile file(path);
    // The write is tried after a successful open, so one message serves both failures with the
    // file's own error text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write((u"Error: "_s + Text() + u"\r\n"_s).toLocal8Bit()) < 0)
        ui::MsgBox(file.errorString(), ui::vbOKOnly);
}

QString frmViewInfo::SupportAddress() const
{
    const QTextCursor cursor = txtInfoList->textCursor();
    QString body = u"Error: "_s + (cursor.hasSelection() ? cursor.selectedText() : Text());
    body.replace(u" "_s, u"%20"_s).replace(u"\r"_s, u"%0d"_s).replace(u"\n"_s, u"%0a"_s);
    const QString address = SupportMailAddress();
    // The limit applies to the finished link after escaping, so address and subject count towards
    // the 2000 characters and the end of the body is cut first.
    return (u"mailto:"_s + address + u"?subject=Application%20Error&body="_s + body).left(2000);
}

void frmViewInfo::Form_KeyDown(int16_t &keyCode, int16_t shift)
{
    // Escape closes the window. Zeroing the key code marks the key as handled.
    if (keyCode == 27) {
        keyCode = 0;
        Unload();
    } else if (keyCode == 114) {
        keyCode = 0;
        // F3 repeats the last search from the selection. With Shift held, or with nothing searched
        // yet, it asks for a text instead.
        if (!m_lastSearch.isEmpty() && !(shift & 1)) FindText(m_lastSearch, true);
        else cmdSearch_Click();
    }
}

void frmViewInfo::Form_Resize()
{
    const int margin = txtInfoList->x();
    const int panel = pnlBottom->height();
    pnlBottom->setGeometry(0, height() - panel, width(), panel);
    // The floor of 10 keeps the size positive in a very small window.
    txtInfoList->resize(std::max(10, width() - 2 * margin), std::max(10, height() - panel - txtInfoList->y()));
    // The exit button moves when it clears the search button with a margin on both sides. With the
    // design sizes that means a panel wider than 324 + 16 + 100 = 440 pixels; at 714 it lands at
    // 606.
    if (pnlBottom->width() - (cmdSearch->x() + cmdSearch->width()) > 2 * cmdSave->x() + cmdExit->width())
        cmdExit->move(pnlBottom->width() - cmdExit->width() - cmdSave->x(), cmdExit->y());
}

} // namespace quorvik
