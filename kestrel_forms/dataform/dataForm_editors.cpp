// The classic data form's editors at work: the events each kind raises
// (focus, keys, typing, double clicks, mouse moves for resizing, Validate),
// wired once per loaded element, and what the single-line, date-time,
// multi-line, long-text and masked editors do with them.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/dataform/dataForm_support.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"

#include "kestrel_forms/common/modForm.h"

#include "ui/controls/FileLists.h"
#include "ui/controls/Menus.h"
#include "ui/controls/PointerFocus.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil_ui.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace kforms {

using namespace dataform;

namespace {

// Bits of the shift argument that the key handlers receive. They can be combined, so they are
// tested with a mask and not by equality.
constexpr int16_t kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

// Turns Qt's button flags into the numbers that the scroll handlers take: left 1, right 2, middle
// 4. Buttons held together add up, so left and right give 3.
int buttonOf(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

} // namespace

// Climbs from the focused widget to the control that stands directly on the form, the clip or the
// scrolled frame. Focus inside the inner widget of a composite editor therefore yields the editor
// itself, whose tag names the field. The result is null when nothing on the form has the focus,
// and callers have to test for that.
QWidget *frmDataForm::Impl::activeControl() const
{
    QWidget *w = q->ActiveControl();
    while (w && w != q) {
        QWidget *parent = w->parentWidget();
        if (parent == q || parent == frmScroll || parent == frmClip) return w;
        w = parent;
    }
    return nullptr;
}

// ---- wiring ---------------------------------------------------------------------------------

void frmDataForm::Impl::wireDesign()
{
    m_pointerFocus = new ui::PointerFocusMark(this);
    // The signal covers the whole application. This handler reduces it to lost and got focus
    // events for the controls of this one form.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // For this one entry: a move the entry makes itself is no click.
        const QScopedValueRollback byPointer(m_pointerNavigating, m_pointerFocus->take());
        // When the focus goes to another window, m_focusedControl stays as it is. Coming back to
        // the same editor then counts as no change, and neither of its focus events runs again.
        if (!now || now->window() != q) return;
        // An unloaded form that the window system activates once more has no
        // row left to show: its editors' focus events have nothing to act on.
        if (!DataSource) return;
        QWidget *control = activeControl();
        // Moves between the inner widgets of one composite editor end here, since activeControl
        // gives the same control for both.
        if (control == m_focusedControl) return;
        QWidget *left = m_focusedControl;
        // Stored before the handlers run, because they may move the focus themselves. Such a
        // nested call must compare with the new control, not the old one.
        m_focusedControl = control;
        // The editor that is left finishes before the next one starts, and it does so even when no
        // control takes over.
        if (left && isFieldEditor(left)) editorLostFocus(left);
        if (!control) return;
        if (isFieldEditor(control)) {
            editorGotFocus(control);
        } else if (control == cmdOk || control == cmdCancel || control == cmdApply || control == chkAuto
                   || control == udDataSeek || control == cmdAssociation) {
            // These controls have no field of their own, so entering them just refreshes the
            // highlight and leaves the side buttons alone.
            HighlightActiveField();
        }
    });

    connect(cmdOk, &vy::ctlVyCommand::Click, this, [this] { cmdOK_Click(); });
    connect(cmdApply, &vy::ctlVyCommand::Click, this, [this] { cmdApply_Click(); });
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, [this] { cmdCancel_Click(); });
    connect(udDataSeek, &ui::UpDown::DownClick, this, [this] { udDataSeek_Click(true); });
    connect(udDataSeek, &ui::UpDown::UpClick, this, [this] { udDataSeek_Click(false); });
    connect(cmdTools, &ui::CommandButton::Click, this, [this] { cmdTools_Click(); });
    connect(cmdAssociation, &ui::CommandButton::Click, this, [this] {
        ui::PopupMenu(q, mnuAssociation, ui::vbPopupMenuLeftAlign,
                      QPointF(leftOf(cmdAssociation), topOf(cmdAssociation)));
    });
    connect(cmdFind, &ui::CommandButton::Click, this, [this] { cmdFind_Click(); });
    ui::setKeyDownHandler(cmdFind, [this](int16_t &code, int16_t shift) { cmdFind_KeyDown(code, shift); });
    connect(cmdFunc, &ui::CommandButton::Click, this, [this] { cmdFunc_Click(); });
    connect(cmdRefAdd, &ui::CommandButton::Click, this, [this] { cmdRefAdd_Click(); });
    connect(cmdRefDel, &ui::CommandButton::Click, this, [this] { cmdRefDel_Click(); });
    connect(cmdViewRef, &ui::CommandButton::Click, this, [this] { cmdViewRef_Click(); });
    connect(cmdViewImage, &ui::CommandButton::Click, this, [this] { cmdViewImage_Click(); });
    // The side buttons lie on or beside the editors. Watching them as well lets eventFilter see
    // pointer moves that pass over them.
    for (QWidget *b : std::initializer_list<QWidget *>{cmdFind, cmdFunc, cmdRefAdd, cmdRefDel, cmdViewRef, cmdViewImage})
        watchMouse(b);
    // Scrolling moves the whole frame up under the clip, and the editors keep their positions
    // within it. A value of 5 with a unit of 100 puts the frame at -500. Change and Scroll are
    // both connected, so the frame also follows while the thumb is dragged.
    connect(vsScroll, &ui::ScrollBar::Change, this, [this] { moveTo(frmScroll, 0, -vsScroll->Value() * m_scrollUnit); });
    connect(vsScroll, &ui::ScrollBar::Scroll, this, [this] { moveTo(frmScroll, 0, -vsScroll->Value() * m_scrollUnit); });
    frmScroll->installEventFilter(this);
    // Without tracking, Qt reports moves only while a button is held, and scrollMouseMove would
    // not hear of a pointer that is merely passing.
    frmScroll->setMouseTracking(true);

    connect(tmFunc, &ui::TimerControl::Timer, this, [this] { RunDeferredFunction(); });
    connect(tmListFieldHelp, &ui::TimerControl::Timer, this, [this] { tmListFieldHelp_Timer(); });
    connect(lstSelectionFieldHelp, &ui::ListBox::Click, this, [this] { lstSelectionFieldHelp_Click(); });
    connect(lstSelectionFieldHelp, &ui::ListBox::DblClick, this, [this] { lstSelectionFieldHelp_DblClick(); });
    connect(flbFileSelection, &ui::FileListBox::DblClick, this, [this] { flbFileSelection_Open(); });
    ui::setKeyDownHandler(flbFileSelection, [this](int16_t &code, int16_t) { flbFileSelection_KeyDown(code); });
    flbFileSelection->installEventFilter(this);

    // The lambda is generic because the arrays hold different widget types. Element 0 is left
    // unwired, so handlers exist for the elements above it alone.
    const auto wire = [this](auto *array, EditorKind kind) {
        array->setWiring([this, kind](auto *element, int index) {
            if (index > 0) wireEditor(element, kind);
        });
    };
    wire(atxtString, EditorKind::String);
    wire(acboSelection, EditorKind::Selection);
    wire(achkBoolean, EditorKind::Boolean);
    wire(atxtDateTime, EditorKind::DateTime);
    wire(atxtMultiLine, EditorKind::MultiLine);
    wire(atxtBlobText, EditorKind::BlobText);
    wire(amskCustom, EditorKind::Masked);
    wire(atxtReference, EditorKind::Reference);
    wire(aflxMultiRef, EditorKind::MultiRef);
    // The labels need no key or focus handlers. The event filter is enough for them, because
    // eventFilter itself deals with a press on a caption or parent head and a double click on a
    // table description.
    alblCtrl->setWiring([this](QLabel *label, int index) {
        if (index > 0) label->installEventFilter(this);
    });
    alblParentHead->setWiring([this](QLabel *label, int index) {
        if (index > 0) label->installEventFilter(this);
    });
    alblTableDescription->setWiring([this](QLabel *label, int index) {
        if (index > 0) label->installEventFilter(this);
    });
}

// Mouse events go to the innermost widget, so the inner widgets of a composite editor are watched
// too, at any depth. Children created after this call are not covered, so an editor has to be
// complete before it is wired.
void frmDataForm::Impl::watchMouse(QWidget *w)
{
    w->setMouseTracking(true);
    w->installEventFilter(this);
    for (QWidget *child : w->findChildren<QWidget *>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
}

void frmDataForm::Impl::wireEditor(QWidget *editor, EditorKind kind)
{
    watchMouse(editor);
    m_pointerFocus->watch(editor);
    // Code and character come by reference: a handler refuses a key by writing 0 into it.
    const auto keyDown = [this, editor](int16_t &code, int16_t shift) { editorKeyDown(editor, code, shift); };
    const auto keyPress = [this, editor](int16_t &ascii) { editorKeyPress(editor, ascii); };
    // One Validate handler serves several kinds. The check box branches off because its value
    // comes from its state and not from text.
    const auto validate = [this, editor](bool &cancel) {
        if (auto *check = qobject_cast<ui::CheckBox *>(editor)) achkBoolean_Validate(check, cancel);
        else ValidateEditorValue(editor, cancel);
    };
    switch (kind) {
    case EditorKind::String:
    case EditorKind::DateTime:
    case EditorKind::Reference: {
        auto *line = static_cast<QLineEdit *>(editor);
        // textChanged also fires when the program sets the text, not just when the user types.
        // editorChange has to reckon with both, and dateTimeChange with its own corrections.
        connect(line, &QLineEdit::textChanged, this, [this, editor] { editorChange(editor); });
        ui::setKeyDownHandler(editor, keyDown);
        ui::setKeyPressHandler(editor, keyPress);
        // A reference editor accepts no typed characters (see editorKeyPress), so it has no text
        // to validate.
        if (kind != EditorKind::Reference) ui::setValidateHandler(editor, validate);
        break;
    }
    // These two connect no change event, since editorChange has nothing to do for multi-line and
    // long text.
    case EditorKind::MultiLine:
    case EditorKind::BlobText:
        ui::setKeyDownHandler(editor, keyDown);
        ui::setKeyPressHandler(editor, keyPress);
        ui::setValidateHandler(editor, validate);
        break;
    case EditorKind::Masked: {
        auto *box = static_cast<ui::MaskEdBox *>(editor);
        connect(box, &ui::MaskEdBox::Change, this, [this, editor] { editorChange(editor); });
        connect(box, &ui::MaskEdBox::ValidationError, this,
                [this, box](const QString &text, int) { ShowMaskValidationError(box, text); });
        // The box signals with int and the handler works on int16_t, so the value is copied in and
        // back out. Without the copy back, a key cleared by the handler would still reach the box.
        connect(box, &ui::MaskEdBox::KeyDown, this, [this, box](int &code, int shift) {
            int16_t c = int16_t(code);
            MaskedEditorKeyDown(box, c, int16_t(shift));
            code = c;
        });
        connect(box, &ui::MaskEdBox::KeyPress, this, [this, box](int &ascii) {
            int16_t a = int16_t(ascii);
            MaskedEditorKeyPress(box, a);
            ascii = a;
        });
        ui::setValidateHandler(editor, validate);
        // The focus may sit in an inner widget of the box, so the same Validate handler is set
        // there too.
        for (QWidget *inner : editor->findChildren<QWidget *>()) ui::setValidateHandler(inner, validate);
        break;
    }
    // A selection needs no Validate handler: acboSelection_Click stores the value at once.
    case EditorKind::Selection: {
        auto *combo = static_cast<ui::ComboBox *>(editor);
        connect(combo, &ui::ComboBox::Click, this, [this, combo] { acboSelection_Click(combo); });
        ui::setKeyDownHandler(editor, [this, combo](int16_t &code, int16_t) { acboSelection_KeyDown(combo, code); });
        ui::setKeyPressHandler(editor, [this, combo](int16_t &ascii) { acboSelection_KeyPress(combo, ascii); });
        break;
    }
    case EditorKind::Boolean: ui::setValidateHandler(editor, validate); break;
    case EditorKind::MultiRef: {
        auto *grid = static_cast<ui::MSFlexGrid *>(editor);
        connect(grid, &ui::FlexGrid::KeyDown, this, [this, grid](int &code, int shift) { grid_KeyDown(grid, code, shift); });
        connect(grid, &ui::FlexGrid::DblClick, this, [this, grid] { grid_DblClick(grid); });
        // A right click on the grid does the same as pressing the function button.
        connect(grid, &ui::FlexGrid::MouseDown, this, [this](int button, int, double, double) {
            if (button == 2) cmdFunc_Click();
        });
        connect(grid, &ui::FlexGrid::MouseUp, this, [grid](int, int, double, double) { grid->update(); });
        break;
    }
    }
}

// ---- events of the editors ----------------------------------------------------------------

void frmDataForm::Impl::editorGotFocus(QWidget *editor)
{
    switch (kindOf(editor)) {
    case EditorKind::String:
    case EditorKind::DateTime: {
        // When ProcessFieldFocus answers false the entry stops here: nothing gets selected and no
        // button is placed for this editor.
        if (!ProcessFieldFocus()) return;
        PlaceFindButton();
        auto *line = static_cast<QLineEdit *>(editor);
        line->selectAll();
        PlaceFieldButtons(true, false);
        break;
    }
    case EditorKind::MultiLine:
        if (!ProcessFieldFocus()) return;
        PlaceFindButton();
        PlaceFieldButtons(true, false);
        break;
    // Long text gets no side buttons. Its functions are reached through F2 or a double click.
    case EditorKind::BlobText:
        if (!ProcessFieldFocus()) return;
        PlaceFindButton();
        break;
    case EditorKind::Masked: {
        if (!ProcessFieldFocus()) return;
        PlaceFindButton();
        auto *box = static_cast<ui::MaskEdBox *>(editor);
        // The whole text is selected, so the first key typed replaces the old value.
        box->setSelStart(0);
        box->setSelLength(int(box->Text().size()));
        PlaceFieldButtons(true, false);
        break;
    }
    case EditorKind::Selection:
    case EditorKind::Boolean:
        // Selections and check boxes can have a find button but no side buttons.
        if (ProcessFieldFocus()) PlaceFindButton();
        break;
    case EditorKind::Reference: atxtReference_GotFocus(static_cast<QLineEdit *>(editor)); break;
    case EditorKind::MultiRef: grid_GotFocus(static_cast<ui::MSFlexGrid *>(editor)); break;
    }
}

void frmDataForm::Impl::editorLostFocus(QWidget *editor)
{
    switch (kindOf(editor)) {
    case EditorKind::Reference: {
        auto *line = static_cast<QLineEdit *>(editor);
        // A reference longer than its editor goes back to showing its beginning, without a
        // leftover selection.
        if (line->hasSelectedText() || line->cursorPosition() != 0) line->setSelection(0, 0);
        line->setCursorPosition(0);
        break;
    }
    case EditorKind::MultiRef:
        try {
            // Leaving a grid stores its size. An error is shown here and goes no further, because
            // this runs inside the focus signal, where no caller would catch it.
            SaveControlSize(editor, m_strFocusSizeText);
        } catch (const com::ComError &e) {
            modForm::ShowError(e);
        }
        break;
    default: break;
    }
}

void frmDataForm::Impl::editorChange(QWidget *editor)
{
    // Without a field name in the tag there is no column to look up, so the change is ignored.
    if (ui::Tag(editor).isEmpty()) return;
    switch (kindOf(editor)) {
    case EditorKind::String:
    case EditorKind::Masked: RestartFieldHelpTimer(editor); break;
    case EditorKind::DateTime: dateTimeChange(static_cast<QLineEdit *>(editor)); break;
    default: break;
    }
}

void frmDataForm::Impl::editorKeyDown(QWidget *editor, int16_t &keyCode, int16_t shift)
{
    const QString field = GetControlFieldName(editor);
    // True when none of Shift, Ctrl and Alt is held.
    const bool plain = (shift & (kShiftMask | kCtrlMask | kAltMask)) == 0;
    switch (kindOf(editor)) {
    case EditorKind::String: {
        if (keyCode == ui::vbKeyF2) {
            ShowFieldFunctions(field);
            return;
        }
        QString text;
        // Typing into a locked field becomes a search when its find button is ready. The key is
        // turned into text and kept in m_strPendingKeys, and this must happen before the click so
        // that the search can start with it. Without a usable find button the key goes on as
        // usual.
        if (IsFieldLocked(field) && ::modOSWinUtil::KeyCodeToSendKeys(keyCode, text) && cmdFind->isVisible()
            && cmdFind->isEnabled()) {
            m_strPendingKeys = text;
            keyCode = 0;
            cmdFind_Click();
        }
        break;
    }
    case EditorKind::DateTime:
        // The plus and minus keys meant here are those of the numeric pad. Together with F2 and
        // Insert they take the way of a double click and open the time setting. With Shift, Ctrl
        // or Alt held they keep their normal effect.
        if (plain && (keyCode == ui::vbKeyF2 || keyCode == ui::vbKeyInsert || keyCode == ui::vbKeyAdd
                      || keyCode == ui::vbKeySubtract)) {
            keyCode = 0;
            editorDblClick(editor);
        }
        break;
    case EditorKind::MultiLine:
        if (keyCode == ui::vbKeyF2) {
            keyCode = 0;
            ShowFieldFunctions(field);
        } else if (keyCode == ui::vbKeyReturn && (shift & kShiftMask) == 0) {
            multiLineEnter(static_cast<ui::MultiLineTextBox *>(editor), keyCode);
        }
        break;
    case EditorKind::BlobText:
        if (keyCode == ui::vbKeyF2) {
            keyCode = 0;
            ShowFieldFunctions(field);
        } else if (keyCode == ui::vbKeyReturn && (shift & kShiftMask) == 0
                   && !static_cast<ui::MultiLineTextBox *>(editor)->Text().isEmpty()) {
            // Clearing the KeyDown is not enough, since Enter arrives again as character 13. The
            // flag tells editorKeyPress to drop that one too.
            keyCode = 0;
            m_swallowEnter = true;
        }
        break;
    case EditorKind::Reference: atxtReference_KeyDown(static_cast<QLineEdit *>(editor), keyCode, shift); break;
    default: break;
    }
}

void frmDataForm::Impl::editorKeyPress(QWidget *editor, int16_t &keyAscii)
{
    if (m_swallowEnter && keyAscii == 13) {
        m_swallowEnter = false;
        keyAscii = 0;
        return;
    }
    // Any other key clears the flag, so a mark that met no Enter cannot take away a later one.
    m_swallowEnter = false;
    switch (kindOf(editor)) {
    case EditorKind::String: {
        const QString field = GetControlFieldName(editor);
        // An upper-case column converts each character while it is typed. Just the first character
        // of the result is kept, because a key press can carry no more: a becomes A, and ß, whose
        // upper case is SS, becomes a single S.
        if (keyAscii > 0 && !IsFieldLocked(field) && DataSource->ColField(com::Variant(field))->dataType() == krxdUCaseText)
            keyAscii = int16_t(QString(QChar(keyAscii)).toUpper().at(0).unicode());
        break;
    }
    case EditorKind::DateTime:
        // The plus key belongs to the time setting in editorKeyDown, so its character must not end
        // up in the date.
        if (keyAscii == '+') keyAscii = 0;
        break;
    // The text of a reference is display only, so every typed character is dropped.
    case EditorKind::Reference: keyAscii = 0; break;
    default: break;
    }
}

// Called by eventFilter for real double clicks and by editorKeyDown for the date-time keys, so it
// must not rely on a mouse position. A string field goes through the function button's own click,
// while multi-line and long text open the functions by field name.
void frmDataForm::Impl::editorDblClick(QWidget *editor)
{
    switch (kindOf(editor)) {
    case EditorKind::String: {
        auto *line = static_cast<QLineEdit *>(editor);
        line->setCursorPosition(0);
        line->deselect();
        cmdFunc_Click();
        break;
    }
    case EditorKind::DateTime: {
        auto *line = static_cast<QLineEdit *>(editor);
        line->setCursorPosition(0);
        line->deselect();
        ShowFieldTimeSet(editor);
        break;
    }
    case EditorKind::MultiLine:
    case EditorKind::BlobText: ShowFieldFunctions(GetControlFieldName(editor)); break;
    case EditorKind::Reference: atxtReference_DblClick(static_cast<QLineEdit *>(editor)); break;
    default: break;
    }
}

void frmDataForm::Impl::multiLineEnter(ui::MultiLineTextBox *editor, int16_t &keyCode)
{
    const QString text = editor->Text();
    // Enter in an empty editor confirms the form instead of starting a text with a blank line.
    if (text.isEmpty()) {
        keyCode = 0;
        m_swallowEnter = true;
        SendConfirmShortcut();
    } else if (text.endsWith(QLatin1String("\r\n"))) {
        editor->setText(text.chopped(2));
        editor->setSelStart(int(editor->Text().size()));
        keyCode = 0;
        // Set before the confirmation is sent, so the character 13 that follows this key does not
        // put a line break back.
        m_swallowEnter = true;
        SendConfirmShortcut();
    }
}

void frmDataForm::Impl::dateTimeChange(QLineEdit *editor)
{
    const QString text = editor->text();
    // The rules below run just when the text has grown from the remembered one. Deleting the slash
    // of "12/" leaves "12", which does not begin with "12/", so it is merely remembered. Without
    // this test the slash would come back at once and could not be deleted.
    if (!text.startsWith(m_strPrevDateTimeText)) {
        m_strPrevDateTimeText = text;
        return;
    }
    // Separators are added only with the cursor at the end, so corrections in the middle of the
    // text stay as typed.
    const auto atEnd = [&] { return editor->cursorPosition() == editor->text().size(); };
    const auto put = [&](const QString &t) {
        editor->setText(t); // raises Change again: that pass finds no rule and only remembers the text
        editor->setCursorPosition(int(t.size()));
    };
    const Kestrel_DataType type = DataSource->ColField(com::Variant(GetControlFieldName(editor)))->dataType();
    QString time;
    bool haveTime = false;
    const qsizetype L = text.size();
    // A pure time column has no date part, so the whole text goes to the time rules.
    if (type == krxdTime) {
        time = text;
        haveTime = true;
    } else if ((L == 2 || L == 5) && atEnd()) {
        // The date separators come by themselves: "12" becomes "12/" and "12/05" becomes "12/05/".
        put(text + QLatin1Char('/'));
    } else if ((L == 4 || L == 7) && atEnd() && (text.endsWith(QLatin1Char('/')) || text.endsWith(QLatin1Char('-')))) {
        // A separator typed out of habit after the automatic one is taken off again: "12//" or
        // "12/-" goes back to "12/".
        put(text.chopped(1));
    } else if (L == 10 && atEnd() && !text.contains(QLatin1Char(' '))) {
        // A complete date such as "12/05/2024" has ten characters and gets a space, so the time
        // can be typed straight on.
        put(text + QLatin1Char(' '));
    } else if (L == 9 || L >= 11) {
        // The time is what follows the last space. Length 9 allows for a two-digit year: "12/05/24
        // " ends with the space and gives an empty time, which the test below skips.
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        if (space >= 0) {
            time = text.mid(space + 1);
            haveTime = true;
        }
    }
    if (haveTime && !time.isEmpty()) {
        const qsizetype T = time.size();
        const QString whole = editor->text();
        // The time part is measured by itself but the whole text is rewritten: "12/05/2024 10" has
        // the time "10" and becomes "12/05/2024 10.". A dot or colon typed after that makes the
        // time four characters long and is dropped.
        if ((T == 2 || T == 5) && atEnd()) put(whole + QLatin1Char('.'));
        else if ((T == 4 || T == 7) && atEnd() && (whole.endsWith(QLatin1Char('.')) || whole.endsWith(QLatin1Char(':'))))
            put(whole.chopped(1));
    }
    // Read from the editor and not from the local copy, so the next key is compared with the text
    // including the separator just added.
    m_strPrevDateTimeText = editor->text();
}

// ---- mouse events, for resizing and for the labels and heads ---------------------------------------

bool frmDataForm::Impl::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    // Returning false lets the event go on to the widget. The filter returns true only for the
    // left clicks that it handles completely.
    if (!w) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick)
        return false;
    const auto *me = static_cast<QMouseEvent *>(event);
    // The control of the form the event belongs to, and the position in the
    // field frame's twips.
    QWidget *control = w;
    while (control && control->parentWidget() != frmScroll && control != frmScroll) control = control->parentWidget();
    // Widgets outside the scrolled frame end here, since the positions below have a meaning only
    // inside it.
    if (!control) return false;
    // The position goes up to the window and down into the frame, so it comes out the same
    // whichever inner widget received the event.
    const QPoint inScroll = frmScroll->mapFrom(w->window(), w->mapTo(w->window(), me->position().toPoint()));
    const double x = ui::pixelsToTwipsX(inScroll.x()), y = ui::pixelsToTwipsY(inScroll.y());
    // On a release, Qt's buttons() no longer contains the button that was let go, so button() is
    // added to keep it known.
    const int button = buttonOf(me->buttons() | me->button());

    if (type == QEvent::MouseButtonDblClick) {
        // Most kinds react when the editor itself was hit. Multi-line and long text also accept a
        // hit on an inner widget, because there the text area is a child that receives the click.
        if (isFieldEditor(control) && control == w) editorDblClick(control);
        else if (isFieldEditor(control) && kindOf(control) == EditorKind::MultiLine) editorDblClick(control);
        else if (isFieldEditor(control) && kindOf(control) == EditorKind::BlobText) editorDblClick(control);
        else if (control->objectName() == QLatin1String("alblTableDescription")) relinkReadOnlyLevel(control);
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        if (control->objectName() == QLatin1String("alblCtrl") && me->button() == Qt::LeftButton) {
            // A click on a caption goes to its field. The event ends here, so the label does
            // nothing further with it.
            SetFocusControl(GetLabelFieldName(control));
            return true;
        }
        if (control->objectName() == QLatin1String("alblParentHead") && me->button() == Qt::LeftButton) {
            ShowParentFunctions(control);
            return true;
        }
        // A drag starts only on the bare frame, between the editors. A press on an editor stays
        // with the editor.
        if (control == frmScroll) scrollMouseDown(button, x, y);
        return false;
    }
    if (type == QEvent::MouseButtonRelease) {
        if (control == frmScroll || (isFieldEditor(control) && kindOf(control) == EditorKind::MultiLine)) scrollMouseUp();
        return false;
    }
    // Moves are passed on from any control in the frame, with button 0 when none is held, so
    // scrollMouseMove must tell passing over from dragging by that number.
    scrollMouseMove(button, x, y);
    return false;
}

} // namespace kforms
