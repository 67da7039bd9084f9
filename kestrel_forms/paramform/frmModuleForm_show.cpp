// The parameter form on screen: the layout of captions and editors, the
// scroll area, the show modal or modeless, the keys, the focus that
// scrolls into view, and the check of the required fields.

#include "kestrel_forms/paramform/frmModuleForm.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/devices/frmImaging.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/controls/CommonDialog.h"
#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/SendKeys.h"
#include "ui/runtime/Twips.h"

#include "com/Runtime.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace kforms {

namespace {

// Fixed distances in this layout are written in twips and turned into pixels here, with separate
// conversions for across and down; widget sizes and positions are already in pixels and are added
// as they are.
int px(double twips) { return ui::twipsToPixelsX(twips); }
int py(double twips) { return ui::twipsToPixelsY(twips); }

// Without a primary screen it falls back to 1024 x 768, so the layout and the centring still have
// a size to divide.
QSize screenSize()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1024, 768);
}

// For these field types the caption lines up with the top of its editor; for the others it is
// centred on the editor's height.
bool topLabelled(int type) { return type == 12 || type == 14 || type == 15 || type == 16 || type == 19; }

} // namespace

// ---------------------------------------------------------------- layout

void frmModuleForm::ArrangeFields(bool showKeys)
{
    const QSize screen = screenSize();
    // On a 1920 x 1080 screen aw is 1536 pixels less 800 twips, and ah is 900 pixels. The 800
    // twips are the margins added to w after the second pass, which brings the fields' area back
    // to at most four fifths of the screen.
    const int aw = int(std::lround(screen.width() / 5.0 * 4)) - px(800);
    int ah = int(std::lround(screen.height() / 6.0 * 5));
    const int gap = py(70);

    int t = gap, lc = 0, w = 0;
    int16_t n = 0;
    QWidget *previous = nullptr;
    for (Field &f : m_fields) {
        if (f.type == 0) {
            if (f.label->width() > w) w = std::min(f.label->width(), aw);
            // A caption-only row gets a second gap above it, which sets it apart from the fields
            // before.
            t += gap;
            f.label->move(f.label->x(), t);
            t += f.label->height();
        } else {
            if (f.kind == CheckList) static_cast<ui::ListBox *>(f.editor)->setCurrentRow(-1);
            // The caption column takes at most three fifths of the usable width, so that a long
            // caption leaves room for the editors.
            if (f.label->width() > lc) lc = std::min(f.label->width(), int(std::lround(aw * 3.0 / 5)));
            // This uses the widest caption met so far. A wider one further down moves the editor
            // column right, so an earlier row can end up beyond w; the second pass then narrows
            // its editor.
            const int r = lc + px(200) + f.editor->width();
            if (r > w) w = std::min(r, aw);
            // An editor 20 pixels high with a 14 pixel caption puts the caption 3 pixels lower
            // than the editor.
            const int labelTop = topLabelled(f.type) ? t : t + (f.editor->height() - f.label->height()) / 2;
            f.label->move(f.label->x(), labelTop);
            f.editor->move(f.editor->x(), t);
            t += f.editor->height();
            // The tab order follows the fields.
            if (previous) setTabOrder(previous, f.editor);
            previous = f.editor;
            ++n;
        }
        t += gap;
    }
    m_editorCount = n;

    for (Field &f : m_fields) {
        if (f.type == 0) {
            f.label->setGeometry(px(100), f.label->y(), w + px(200), f.label->height());
            f.label->show();
            continue;
        }
        if (f.kind == Grid) {
            // The grid spans the fields' width and covers its label, whose
            // caption it shows.
            auto *grid = static_cast<ui::DataGrid *>(f.editor);
            grid->show();
            // An error text from the binding does not stop the layout: the grid is still placed,
            // and the message comes after that, naming the field by its caption.
            const QString error = bindGrid(grid, f.index);
            grid->setGeometry(px(400), grid->y(), w - px(200), grid->height());
            f.label->move(lc + px(400) - f.label->width(), f.label->y());
            f.label->show();
            grid->setCaption(f.label->text());
            grid->raise();
            if (!error.isEmpty())
                ui::MsgBox(QStringLiteral("La tabella [") + f.label->text() +
                           QStringLiteral("] non \u00e8 stata confiruata correttamente...\r\r(") + error + QStringLiteral(")"));
            continue;
        }
        // Editors start at lc + 600 twips and may be w - lc - 200 wide, so their right edge stays
        // within w + 400. With the 800 added to w below, 400 twips remain free at the right.
        if (lc + px(200) + f.editor->width() > w) f.editor->resize(w - (lc + px(200)), f.editor->height());
        // Captions are aligned on their right edge, at lc + 400 twips, 200 before the editors.
        f.label->move(lc + px(400) - f.label->width(), f.label->y());
        f.editor->move(lc + px(600), f.editor->y());
        f.label->show();
        f.editor->show();
    }
    w += px(800);

    int band = 0;
    if (showKeys) {
        // With no editor in the form there is nothing to chain the OK button to.
        if (previous) {
            setTabOrder(previous, cmdOK);
        }
        setTabOrder(cmdOK, cmdCancel);
        cmdOK->show();
        cmdCancel->show();
        // The band holds 140 twips above the buttons and 140 below. It is taken off ah before the
        // height is compared, so fields and buttons together stay within five sixths of the screen
        // height.
        band = cmdOK->height() + py(280);
        ah -= band;
        // The width leaves as much room to the right of Cancel as OK has to its left.
        w = std::max(w, cmdOK->x() + cmdCancel->x() + cmdCancel->width());
    } else {
        cmdOK->hide();
        cmdCancel->hide();
    }

    // frmScroll holds all the rows at their full height t, and frmClip is the window on it. With t
    // = 900 and ah = 600 the bar runs from 0 to 300, and at 300 the last row touches the lower
    // edge.
    if (t > ah) {
        frmScroll->setGeometry(0, 0, w, t);
        frmClip->setGeometry(0, 0, w + vsScroll->width(), ah);
        vsScroll->setGeometry(w, 0, vsScroll->width(), ah);
        vsScroll->setRange(0, t - ah);
        vsScroll->setValue(0);
        vsScroll->show();
    } else {
        frmScroll->setGeometry(0, 0, w, t);
        frmClip->setGeometry(0, 0, w, t);
        vsScroll->hide();
    }
    if (showKeys) {
        // The buttons can be placed only now, as their height on the form depends on the final
        // height of frmClip.
        cmdOK->move(cmdOK->x(), frmClip->height() + py(140));
        cmdCancel->move(cmdCancel->x(), frmClip->height() + py(140));
    }
    setFixedSize(frmClip->width(), frmClip->height() + band);
}

// The content moves up by the bar's value, so an editor's y less that value is its place in the
// visible part.
void frmModuleForm::vsScroll_Change(int value) { frmScroll->move(0, -value); }

// The focused editor brought into view, a third of the visible height at a time.
void frmModuleForm::ProcessFieldFocus(QWidget *editor)
{
    const int visible = frmClip->height();
    // A hidden bar means there is nothing to scroll. The count ends the loop for a tall editor,
    // whose bottom can lie below the view at one step and its top above it at the next, sending
    // the value back and forth.
    for (int guard = 0; vsScroll->isVisible() && guard < 1000; ++guard) {
        const int value = vsScroll->value();
        int next = value;
        if (editor->y() + editor->height() - value > visible) next = value + int(std::lround(visible / 3.0));
        else if (editor->y() - value < 0) next = value - int(std::lround(visible / 3.0));
        else break;
        // A step past either end is cut to that end and finishes the search, as no further
        // scrolling is possible that way.
        if (next > vsScroll->maximum()) {
            vsScroll->setValue(vsScroll->maximum());
            break;
        }
        if (next < vsScroll->minimum()) {
            vsScroll->setValue(vsScroll->minimum());
            break;
        }
        vsScroll->setValue(next);
    }
    // The file button beside the attachment field in the focus.
    cmdFileSel->hide();
    const Field *f = fieldOfControl(editor);
    if (f && f->kind == Files) {
        cmdFileSel->move(editor->x() + editor->width(), editor->y());
        cmdFileSel->resize(cmdFileSel->width(), editor->height());
        cmdFileSel->show();
        cmdFileSel->raise();
        m_fileTarget = static_cast<ui::ComboBox *>(editor);
    }
}

// Only leaves the request in the timer's tag. The dialog is opened by tmFunc_Timer, after the
// click, key or mouse event that asked for it has been handled; Form_KeyDown and eventFilter call
// this too.
void frmModuleForm::cmdFileSel_Click()
{
    tmFunc->setTag(QStringLiteral("cmdFileSel_Click"));
    tmFunc->setEnabled(true);
}

void frmModuleForm::tmFunc_Timer()
{
    // A dialog runs its own event loop, in which the timer may tick again. Such a tick returns
    // before it touches the tag, so a second dialog cannot open over the first.
    if (m_timerBusy) return;
    m_timerBusy = true;
    // The tag is read before it is cleared, and the timer is stopped before the work starts, so
    // one request runs once.
    const QString operation = tmFunc->Tag();
    tmFunc->setEnabled(false);
    tmFunc->setTag(QString());
    try {
        if (operation == QLatin1String("cmdFileSel_Click")) SelectAttachment();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
    }
    m_timerBusy = false;
}

// A file from the file dialog; an image through the image manager, on the
// field's own file or on a temporary one.
void frmModuleForm::SelectAttachment()
{
    ui::ComboBox *target = m_fileTarget;
    const Field *f = target ? fieldOfControl(target) : nullptr;
    if (!f) return;
    if (f->type != 17) {
        ui::CommonDialog dialog;
        dialog.setDialogTitle(QStringLiteral("Selezione file"));
        // Cancelling the dialog then arrives as a ComError, and the catch leaves the field's text
        // as it was.
        dialog.setCancelError(true);
        try {
            dialog.ShowOpen();
        } catch (const com::ComError &) {
            return;
        }
        target->setEditText(modOSWinUtil::GetShortPath(dialog.FileName()));
        return;
    }
    QString path = modOSWinUtil::GetLongFileName(target->Text());
    // When no long name comes back, the text of the field itself is used as the path.
    if (path.isEmpty()) path = target->Text();
    if (path.isEmpty()) {
        // An empty field works on a temporary file named after its index, for example IMG_3.JPG
        // for index 3. A file left there from before is removed, so that the old picture is not
        // taken for this field's.
        path = modForm::GetDefaultDataFolder() + QStringLiteral("/TEMPIMGS/IMG_") + QString::number(f->index) +
               QStringLiteral(".JPG");
        if (modOSWinUtil::CreateFileFolders(path, true, false) && modOSWinUtil::FileExists(path)) QFile::remove(path);
    }
    QWidget *parent = this;
    if (!frmImaging().ImageManager(parent, path, false, false, 0)) return;
    QString shown = modOSWinUtil::GetShortPath(path);
    // If there is no short path, the full path is shown, but only when the file exists; otherwise
    // the field is emptied.
    if (shown.isEmpty()) shown = modOSWinUtil::FileExists(path) ? path : QString();
    target->setEditText(shown);
}

// ---------------------------------------------------------------- showing

bool frmModuleForm::ShowModuleForm(const QString &p_strModuleID, const QString &p_strTitle, bool p_blnShowKeys,
                                   QObject *&p_objParentForm, bool p_blnModeless, bool p_blnAutoPosition)
{
    cmdCancel->hide();
    cmdOK->hide();
    // No table of module field lists is kept: a module named here has no
    // fields of its own to add after the clearing.
    if (!p_strModuleID.isEmpty()) ClearFields();
    setCaption(p_strTitle);
    ReleaseTempDatabase();
    m_moduleId = p_strModuleID;
    ArrangeFields(p_blnShowKeys);
    // Centring has to follow ArrangeFields, which sets the form's size.
    if (p_blnAutoPosition) {
        const QSize screen = screenSize();
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    }
    auto *owner = qobject_cast<QWidget *>(p_objParentForm);
    // Set before the form is shown, so that a close right after the showing is not missed by the
    // loop below. That loop holds the caller while events still reach the other windows; OK,
    // Cancel and Form_Unload end it.
    m_waiting = p_blnModeless;
    if (p_blnModeless) {
        Show(ui::vbModeless, owner);
        while (m_waiting) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        Show(ui::vbModal, owner);
    }
    return m_confirmed;
}

// A failed check leaves the form open with the focus on the field at fault. Otherwise the form is
// hidden, not unloaded, so the editors and their contents are still there when ShowModuleForm
// returns.
void frmModuleForm::cmdOK_Click()
{
    if (!ValidateFormData()) return;
    m_confirmed = true;
    hide();
    m_waiting = false;
}

void frmModuleForm::cmdCancel_Click()
{
    m_confirmed = false;
    hide();
    m_waiting = false;
}

void frmModuleForm::Form_QueryUnload(bool &, int16_t)
{
    // The grids are unbound before the temporary database is released. Neither argument is
    // touched, so the unloading is not refused here.
    UnbindGridFields();
    ReleaseTempDatabase();
}

// Covers the ways out that do not pass through the buttons, such as Esc; without it the modeless
// loop in ShowModuleForm would go on waiting.
void frmModuleForm::Form_Unload(bool &) { m_waiting = false; }

// ---------------------------------------------------------------- keys and focus

void frmModuleForm::Form_KeyDown(int16_t &keyCode, int16_t shift)
{
    QWidget *focused = focusWidget();
    const Field *f = focused ? fieldOfControl(focused) : nullptr;
    // Enter in a grid or its selection list is theirs: it moves between cells.
    if (keyCode == ui::vbKeyReturn && gridFocusKey()) return;
    if (keyCode == ui::vbKeyReturn) {
        // Ctrl+Enter is a new line in a multi-line text; Enter moves on.
        if ((shift & ui::vbCtrlMask) && f && f->kind == MultiLine) {
            static_cast<ui::MultiLineTextBox *>(f->editor)->insertPlainText(QStringLiteral("\n"));
            keyCode = 0;
            return;
        }
        keyCode = 0;
        // Enter becomes a Tab, so it follows the tab order that ArrangeFields built.
        ui::SendKeys(QStringLiteral("{TAB}"));
        return;
    }
    if (!f) return;
    if (keyCode == 113 && f->kind == Files && cmdFileSel->isVisible()) {   // F2
        keyCode = 0;
        cmdFileSel_Click();
        return;
    }
    if (keyCode == ui::vbKeyEscape) {
        keyCode = 0;
        Unload();
    } else if ((keyCode == ui::vbKeyPageUp || keyCode == ui::vbKeyPageDown) && f->kind != Grid) {
        // Ten fields on; a grid pages through its own rows.
        pageFocus(keyCode == ui::vbKeyPageUp ? -10 : 10);
        keyCode = 0;
    }
}

void frmModuleForm::Form_KeyPress(int16_t &keyAscii)
{
    // The grid's selection list takes Enter and Esc as its choice.
    if ((keyAscii == 13 || keyAscii == 10) && gridFocusKey()) return;
    // An editable combo box gives the focus to the text box inside it, hence the test for a child
    // as well as for cboGrid itself.
    if (keyAscii == 27 && (focusWidget() == cboGrid || cboGrid->isAncestorOf(focusWidget()))) return;
    // Ctrl+Enter arrives here as 10 and plain Enter as 13.
    if (keyAscii == 13 || keyAscii == 10) {
        keyAscii = 0;   // Enter moved on (or made the new line) at its key-down
    } else if (keyAscii == 27) {
        keyAscii = 0;
        // Esc pressed outside a field, on a button for instance, is passed over by Form_KeyDown
        // and closes the form here.
        Unload();
    }
}

// Ten editors up or down, within the first and the last.
void frmModuleForm::pageFocus(int step)
{
    std::vector<QWidget *> editors;
    int current = -1;
    for (const Field &f : m_fields) {
        // Editors scrolled out of view still count as visible to Qt, so they can be reached; only
        // hidden ones are left out.
        if (!f.editor || !f.editor->isVisible()) continue;
        if (fieldOfControl(focusWidget()) == &f) current = int(editors.size());
        editors.push_back(f.editor);
    }
    // The focus is on none of the listed editors, so there is no place to count from. Past this
    // point the list has at least one entry, which the clamp needs.
    if (current < 0) return;
    // With 12 editors, going ten on from index 4 gives 14, which is cut to 11, the last.
    const int target = std::clamp(current + step, 0, int(editors.size()) - 1);
    if (target != current) editors[size_t(target)]->setFocus(Qt::TabFocusReason);
}

// Watches the events without consuming them: each path ends in the base class's answer. Focus
// entering a field prepares its editor and brings it into view through ProcessFieldFocus.
bool frmModuleForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cboGrid && event->type() == QEvent::FocusOut) {
        // Its own list opening, or another window, is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Once the list is hidden its loss of focus commits nothing.
        if (cboGrid->isVisible() && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            cboGridCommit();
        return ui::Form::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseButtonPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        const Field *f = w ? fieldOfControl(w) : nullptr;
        // A double click on an attachment, or a click on an empty image field, opens its choice.
        if (f && f->kind == Files && cmdFileSel->isVisible() &&
            (event->type() == QEvent::MouseButtonDblClick ||
             (f->type == 17 && static_cast<ui::ComboBox *>(f->editor)->Text().isEmpty())))
            cmdFileSel_Click();
    }
    if (event->type() == QEvent::FocusIn) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (const Field *f = w ? fieldOfControl(w) : nullptr) {
            if (f->kind == CheckList) {
                auto *list = static_cast<ui::ListBox *>(f->editor);
                // A check list gets a current row on entry, so the keyboard has a place to start;
                // the row is cleared again when the focus leaves.
                if (list->currentRow() < 0 && list->count() > 0) list->setCurrentRow(0);
            } else if (auto *m = qobject_cast<ui::MaskEdBox *>(f->editor)) {
                // The whole content is selected, so typing replaces it. The length is the longer
                // of format and mask, for example 10 for a mask of ten characters, or that of the
                // text when both are empty.
                const int length = std::max(m->Format().size(), m->Mask().size());
                m->setSelStart(0);
                m->setSelLength(length > 0 ? length : int(m->Text().size()));
            }
            ProcessFieldFocus(f->editor);
        }
    } else if (event->type() == QEvent::FocusOut) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (const Field *f = w ? fieldOfControl(w) : nullptr; f && f->kind == CheckList)
            static_cast<ui::ListBox *>(f->editor)->setCurrentRow(-1);
    }
    return ui::Form::eventFilter(watched, event);
}

// ---------------------------------------------------------------- validation

bool frmModuleForm::ValidateFormData()
{
    for (const Field &f : m_fields) {
        if (f.type == 0 || !f.label->text().endsWith(QStringLiteral(" *"))) continue;
        QString value;
        switch (f.kind) {
        case Combo: value = static_cast<ui::ComboBox *>(f.editor)->Text(); break;
        case Files: {
            const QFileInfo file(static_cast<ui::ComboBox *>(f.editor)->Text());
            // A path counts as a value only if it leads to an existing file that is not hidden;
            // any other text is treated as empty.
            if (file.isFile() && !file.isHidden()) value = file.fileName();
            break;
        }
        case CheckList: {
            auto *list = static_cast<ui::ListBox *>(f.editor);
            // One checked item is enough to make the value non-empty.
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->checkState() == Qt::Checked) value += list->item(i)->text() + QStringLiteral("; ");
            break;
        }
        case MultiLine: value = static_cast<ui::MultiLineTextBox *>(f.editor)->Text(); break;
        case Grid:
            if (!validateGrid(f)) return false;
            // validateGrid has already decided. Going on to the test below would report the grid
            // as missing, since value stays empty for it.
            continue;
        default: {
            // The text as its mask shows it: a box nothing was typed in has
            // only its literals, which do not count as a value.
            auto *m = static_cast<ui::MaskEdBox *>(f.editor);
            value = m->ClipText().trimmed();
            if (m->Mask().isEmpty()) value = m->Text();
            break;
        }
        }
        if (value.isEmpty()) {
            ui::MsgBox(QStringLiteral("Il campo [ ") + FieldNameFromCaption(f.label->text()) +
                       QStringLiteral(" ] \u00e8 obbligatorio..."));
            // The focus event this causes makes eventFilter scroll the field into view.
            f.editor->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

} // namespace kforms
