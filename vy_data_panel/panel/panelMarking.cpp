// The focused field marked (its label in the mark colour, the marker sign
// left of it, its hints to the host) and the side buttons of its functions
// placed beside its editor: F2, the view of the referenced rows or of the
// file, and the add and remove buttons of a multiple reference.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"

#include "ui/controls/Tag.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLabel>

namespace vy {

namespace {
// Twips, like the other geometry here. With them a grid needs 2 * 345 + 315 + 315 = 1320 in height
// before the add and remove buttons are stacked beside it.
constexpr double kViewHeight = 345, kAddHeight = 315, kDelHeight = 315, kFuncWidth = 285, kImageWidth = 345;

// Changes position and height only; the width is the button's own, read before the move. The field
// goes into the Tag because the click handlers have no other way to know which editor the button
// stands beside.
void placeButton(QWidget *button, double left, double top, double height, const QString &field)
{
    const auto now = ui::twipsGeometry(button);
    ui::moveTwips(button, left, top, now.width, height);
    ui::setTag(button, field);
    // Without this mark the guard in RefreshFieldButtons would hide the button again as that
    // method returns.
    button->setProperty("vyPlaced", true);
    button->setVisible(true);
    // The file button can lie over the right end of the editor, so it has to be above it in the
    // stacking order.
    button->raise();
}
} // namespace

// One set of five buttons serves whichever editor they were last placed beside: the handlers read
// the field from the button's Tag at the time of the click, not at connection.
void ctlVyDataPanel::Impl::setupFieldButtons()
{
    cmdFunc = ui::control<ctlVyCommand>(q, "cmdFunc");
    cmdViewRef = ui::control<ctlVyCommand>(q, "cmdViewRef");
    cmdViewImage = ui::control<ctlVyCommand>(q, "cmdViewImage");
    cmdRefAdd = ui::control<ctlVyCommand>(q, "cmdRefAdd");
    cmdRefDel = ui::control<ctlVyCommand>(q, "cmdRefDel");
    for (ctlVyCommand *button : {cmdFunc, cmdViewRef, cmdViewImage, cmdRefAdd, cmdRefDel}) button->setColor(16777215);
    // GetFieldEditor throws for a field without an editor, so existence is asked first. An empty
    // Tag or an unknown field gives nullptr, and the click then does nothing.
    const auto editorOf = [this](QWidget *button) -> QWidget * {
        const QString field = ui::Tag(button);
        return !field.isEmpty() && q->ExistFieldControl(field) ? GetFieldEditor(field) : nullptr;
    };
    QObject::connect(cmdFunc, &ctlVyCommand::Click, q, [this] {
        if (ui::Tag(cmdFunc).isEmpty()) return;
        // Copied out of the Tag before the function is queued: the next refresh empties the Tag,
        // while functionField still holds the field.
        functionField = ui::Tag(cmdFunc);
        queueFunction(QStringLiteral("PopUpControlMenu"));
    });
    QObject::connect(cmdViewRef, &ctlVyCommand::Click, q, [this, editorOf] {
        if (QWidget *editor = editorOf(cmdViewRef)) OpenReferencedRow(editor, IsFieldLocked(ui::Tag(cmdViewRef), false));
    });
    QObject::connect(cmdRefAdd, &ctlVyCommand::Click, q, [this, editorOf] {
        if (QWidget *editor = editorOf(cmdRefAdd)) {
            // The queued command carries no field name, so the focus is put on the editor first.
            editor->setFocus(Qt::OtherFocusReason);
            QueueReferenceCommand(QStringLiteral("mnuAddRef"));
        }
    });
    QObject::connect(cmdRefDel, &ctlVyCommand::Click, q, [this, editorOf] {
        if (QWidget *editor = editorOf(cmdRefDel)) RemoveReference(editor);
    });
    QObject::connect(cmdViewImage, &ctlVyCommand::Click, q, [this] { ViewFieldFile(ui::Tag(cmdViewImage)); });
}

// Hides the buttons at once, whatever their placed mark says. Only the Tag of cmdFunc is emptied,
// which turns its click handler into a no-op; the other buttons keep theirs.
void ctlVyDataPanel::Impl::HideFieldButtons()
{
    for (ctlVyCommand *button : {cmdRefAdd, cmdRefDel, cmdFunc, cmdViewRef, cmdViewImage}) button->setVisible(false);
    ui::setTag(cmdFunc, QString());
}

// Takes the colour off the field marked last, then marks the one that has the focus now. With
// unmarkOnly, or with no focus inside the panel, it stops after the first half.
void ctlVyDataPanel::Impl::HighlightActiveField(bool unmarkOnly)
{
    // The sign beside the marked label is hidden unless it is placed again
    // below (a sign hidden and shown again in its place repaints).
    bool signPlaced = false;
    // The destructor runs on whichever return is taken. It holds the flag by reference, so it sees
    // the value at the exit and not the one at construction.
    const struct HideSign {
        QLabel *sign;
        const bool &placed;
        ~HideSign()
        {
            if (!placed) sign->setVisible(false);
        }
    } hideSign{lblFieldSign, signPlaced};
    // The panel's own active control: a control of another window is not marked.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != q && !q->isAncestorOf(focus)) focus = nullptr;
    if (unmarkOnly && focus && busy) return;
    // The remembered field may have lost its editor since, and GetFieldEditor would throw for it.
    if (!lastActiveField.isEmpty() && q->ExistFieldControl(lastActiveField)) {
        if (QLabel *label = labelOf(GetFieldEditor(lastActiveField))) {
            QPalette pal = label->palette();
            // Element 0 of the label array is the template, so its text colour is the unmarked
            // one.
            pal.setColor(QPalette::WindowText, (*alblCtrl)(0)->palette().color(QPalette::WindowText));
            label->setPalette(pal);
        }
    }
    if (unmarkOnly || !focus) return;
    // Empty texts clear the previous field's hints at the host; they stand if the newly focused
    // control has none.
    raise([&] { emit q->OnNotifyMessages(QString(), QString()); });
    QWidget *editor = focusedEditor();
    if (editor) {
        // Kept with any "CUSTOM:" prefix, since that is the key the editor was registered under
        // and the next call looks it up by it.
        lastActiveField = GetControlFieldName(editor, false);
        QLabel *label = labelOf(editor);
        if (!label) return;
        // A custom control's label keeps its colour, but still gets the sign.
        if (!IsCustomControl(editor)) {
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, ui::colorFromOle(ui::OleColor(uint32_t(color(PanelColor::ForeColorCaptionMark)))));
            label->setPalette(pal);
        }
        const auto at = ui::twipsGeometry(label);
        // The sign ends where the label begins: a label at 1200 and a sign 120 wide put the sign
        // at 1080.
        ui::moveTwips(lblFieldSign, at.left - ui::twipsGeometry(lblFieldSign).width, at.top);
        signPlaced = true;
        lblFieldSign->setVisible(true);
        lblFieldSign->raise();
        if (!label->toolTip().isEmpty() || !editor->toolTip().isEmpty())
            raise([&] { emit q->OnNotifyMessages(label->toolTip(), editor->toolTip()); });
        return;
    }
    // The focus may sit in a control's inner part (a tab strip's bar): the
    // control is the one marked, or kept as it is.
    QWidget *control = focus;
    // Climbs as long as the parent hands its focus to this widget through its focus proxy, and
    // goes no higher than the panel.
    while (control != q && control->parentWidget() && control->parentWidget()->focusProxy() == control)
        control = control->parentWidget();
    static const QString keeps = QStringLiteral(",UpDown,TabStrip,VScrollBar,HScrollBar,FlatScrollBar,CommonDialog,Menu,Timer,ImageList,ProgressBar,");
    // Commas around both the type name and the list make only whole names match.
    if (!keeps.contains(QLatin1Char(',') + panelTypeName(control) + QLatin1Char(','))) {
        QFont font = control->font();
        font.setBold(true);
        control->setFont(font);
    }
    if (!focus->toolTip().isEmpty()) raise([&] { emit q->OnNotifyMessages(focus->toolTip(), QString()); });
}

// Places the buttons for the focused editor by the kind of function its field has, the kind of
// editor and the room beside it.
void ctlVyDataPanel::Impl::RefreshFieldButtons(bool show)
{
    // The buttons placed again keep showing, the others are hidden at the
    // end: shown again where they were, they are not hidden first (a
    // button hidden and shown repaints).
    ui::setTag(cmdFunc, QString());
    const struct HideUnplaced {
        ctlVyDataPanel::Impl &panel;
        ~HideUnplaced()
        {
            for (ctlVyCommand *button : {panel.cmdRefAdd, panel.cmdRefDel, panel.cmdFunc, panel.cmdViewRef, panel.cmdViewImage})
                if (!button->property("vyPlaced").toBool()) button->setVisible(false);
            // The marks are cleared once used; otherwise a button placed by one refresh would
            // count as placed in the next and stay visible.
            for (ctlVyCommand *button : {panel.cmdRefAdd, panel.cmdRefDel, panel.cmdFunc, panel.cmdViewRef, panel.cmdViewImage})
                button->setProperty("vyPlaced", false);
        }
    } hideUnplaced{*this};
    // An early return leaves every button unplaced, so the guard hides all five.
    if (!show || !ds || ds->RowInvalid()) return;
    QWidget *editor = focusedEditor();
    if (!editor || ui::Tag(editor).isEmpty() || !editor->isVisible()) return;
    const auto e = ui::twipsGeometry(editor);
    const QString field = GetControlFieldName(editor, false);
    const double right = e.left + e.width;
    functionKind = GetFieldFunctionKind(field);
    const DataSourcePtr level = GetControlDataSource(editor);
    // The order of the tests matters: the level must exist before it is asked about the field, and
    // the column is fetched only for a field the level knows as one.
    const bool filePath = !IsCustomControl(editor) && level && level->IsColTypeField(com::Variant(field))
                          && level->ColField(com::Variant(field))->FilePathFieldType();
    if (functionKind == ffkNone) {
        if (filePath) placeButton(cmdViewImage, right - kImageWidth, e.top, e.height, field);
        return;
    }
    static const QString grids = QStringLiteral(",aflxMultiRef,adgMultiRef,advCustomGrid,");
    double funcLeft = right, funcTop = e.top, funcHeight;
    if (grids.contains(QLatin1Char(',') + editor->objectName() + QLatin1Char(','))) {
        // A locked field gets no add and remove buttons, nor does a grid lower than 1320. Only the
        // view button then stands above the function button.
        if (IsFieldLocked(field, false) || e.height < 2 * kViewHeight + kDelHeight + kAddHeight) {
            funcTop = e.top + kViewHeight;
            // The function button takes the rest, 690 at most: a height of 1200 leaves 855 and
            // gives 690, a height of 900 leaves 555 and gives 554.
            funcHeight = e.height - kViewHeight > 2 * kViewHeight ? 2 * kViewHeight : e.height - kViewHeight - 1;
            placeButton(cmdViewRef, funcLeft, e.top, ui::twipsGeometry(cmdViewRef).height, field);
        } else {
            const double stacked = kAddHeight + kDelHeight + kViewHeight;
            funcTop = e.top + stacked;
            // The same rule below three buttons, which take 975: a height of 1400 leaves 425 and
            // gives 424.
            funcHeight = e.height - stacked > 2 * kViewHeight ? 2 * kViewHeight : e.height - stacked - 1;
            // One twip separates the stacked buttons, so their tops lie 0, 316 and 632 below the
            // editor's top.
            placeButton(cmdRefAdd, funcLeft, e.top, kAddHeight, field);
            placeButton(cmdRefDel, funcLeft, e.top + kAddHeight + 1, kDelHeight, field);
            placeButton(cmdViewRef, funcLeft, e.top + kAddHeight + 1 + kDelHeight + 1, kViewHeight, field);
        }
    } else {
        // While cmdFind is visible, the function button moves 285 to the left, over the end of the
        // editor; otherwise it starts at the editor's right edge.
        funcLeft = cmdFind->isVisible() ? right - kFuncWidth : right;
        funcHeight = e.height > 2 * kViewHeight ? 2 * kViewHeight : e.height;
        if (filePath) placeButton(cmdViewImage, funcLeft - kImageWidth, funcTop, funcHeight, field);
    }
    cmdFunc->setToolTip(editor->toolTip());
    placeButton(cmdFunc, funcLeft, funcTop, funcHeight, field);
}

} // namespace vy
