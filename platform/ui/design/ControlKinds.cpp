/*
 * Defines the kinds of control a design table can name, each pairing a widget class with a
 * function that puts a row's common values on it where the class needs one. buildControls makes
 * the widget through its kind, sets font, place and colours, and then calls that function, so the
 * functions here can rely on those and override them. A negative number in a row leaves the
 * control's own setting alone, while 0 is a real value. Inside this namespace the constants hide
 * the classes of the same name, so the classes are written with ui:: in front.
 */
#include "ui/design/ControlKinds.h"

#include "ui/controls/FileLists.h"
#include "ui/controls/MonthView.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/TabStrip.h"
#include "ui/controls/Toolbar.h"
#include "ui/controls/TreeView.h"
#include "ui/data/DataCombo.h"
#include "ui/data/DataGrid.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Appearance.h"
#include "ui/runtime/Twips.h"

#include <QLabel>
#include <QLineEdit>

namespace ui::kind {

namespace {

// Needs the row's font already on the widget, since the font family is passed on with the text to
// choose symbols. A row without a caption gives an empty text.
QString caption(const ControlDesign &row, const QWidget *w)
{
    return symbolCaption(QString::fromUtf8(row.Props.Caption ? row.Props.Caption : ""), w->font().family());
}

// The cast is unchecked: an apply function may only be paired, in the table below, with a kind
// whose class is T or derives from it.
template <class T>
T *as(QWidget *w)
{
    return static_cast<T *>(w);
}

void applyLabel(QWidget *w, const ControlDesign &row)
{
    auto *l = as<QLabel>(w);
    // The old label: text from the top left, wrapped at words within its
    // width, the access key shown only when a control follows it.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    // The & marks stay in the text: linkLabels looks for them once all controls are made, and then
    // sets the buddy or strips them.
    l->setText(caption(row, w));
    if (row.Props.BorderStyle == 1) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void applyTextBox(QWidget *w, const ControlDesign &row)
{
    auto *t = as<QLineEdit>(w);
    if (row.Props.Caption) t->setText(QString::fromUtf8(row.Props.Caption));
    // Only an explicit 0 takes the frame away; a negative value keeps the one the widget was made
    // with.
    if (row.Props.BorderStyle == 0) t->setFrame(false);
}

void applyMultiLineTextBox(QWidget *w, const ControlDesign &row)
{
    auto *t = as<ui::MultiLineTextBox>(w);
    if (row.Props.Caption) t->setText(QString::fromUtf8(row.Props.Caption));
    if (row.Props.BorderStyle == 0) t->setFrameShape(QFrame::NoFrame);
}

void applyCommandButton(QWidget *w, const ControlDesign &row)
{
    auto *b = as<ui::CommandButton>(w);
    b->setCaption(QString::fromUtf8(row.Props.Caption ? row.Props.Caption : "")); // shows its own symbols
    if (row.Props.Style >= 0) b->setStyle(int16_t(row.Props.Style));
    // A BackColor of 0 passes the test and is set as black; -1 is skipped.
    if (row.Props.BackColor >= 0) b->setBackColor(OleColor(row.Props.BackColor));
}

void applyButtonText(QWidget *w, const ControlDesign &row) { as<QAbstractButton>(w)->setText(caption(row, w)); }

void applyFrame(QWidget *w, const ControlDesign &row)
{
    auto *f = as<ui::Frame>(w);
    f->setCaption(caption(row, w));
    if (row.Props.BorderStyle >= 0) f->setBorderStyle(int16_t(row.Props.BorderStyle));
}

void applyPictureBox(QWidget *w, const ControlDesign &row)
{
    auto *p = as<ui::PictureBox>(w);
    if (row.Props.BorderStyle >= 0) p->setBorderStyle(int16_t(row.Props.BorderStyle));
    if (row.Props.BackColor >= 0) p->setBackColor(OleColor(row.Props.BackColor));
    if (row.Props.ForeColor >= 0) p->setForeColor(OleColor(row.Props.ForeColor));
}

// buildControls parents the controls a picture box contains to this widget instead of to the box
// itself.
QWidget *pictureBoxClient(QWidget *w) { return as<ui::PictureBox>(w)->client(); }

void applyListBox(QWidget *w, const ControlDesign &row) { as<ui::ListBox>(w)->setSorted(row.Props.Sorted); }

void applyComboBox(QWidget *w, const ControlDesign &row)
{
    auto *c = as<ui::ComboBox>(w);
    // Style goes before the text, because the text is set only on a combo that is editable; on any
    // other the row's Caption is ignored.
    if (row.Props.Style >= 0) c->setStyle(int16_t(row.Props.Style));
    c->setSorted(row.Props.Sorted);
    if (row.Props.Caption && c->isEditable()) c->setText(QString::fromUtf8(row.Props.Caption));
}

void applyLine(QWidget *w, const ControlDesign &row)
{
    auto *l = as<ui::Line>(w);
    if (row.Props.BorderStyle >= 0) l->setBorderStyle(int16_t(row.Props.BorderStyle));
    if (row.Props.ForeColor >= 0) l->setBorderColor(OleColor(row.Props.ForeColor));
    // The four numbers are two end points, not a rectangle: 100, 200, 900, 200 is a level line
    // ending at x 900, not one 900 wide. This replaces the geometry that place() set from them.
    l->setPoints(row.Place.left, row.Place.top, row.Place.width, row.Place.height);
}

void applyShape(QWidget *w, const ControlDesign &row)
{
    auto *s = as<ui::Shape>(w);
    if (row.Props.Style >= 0) s->setShape(int16_t(row.Props.Style));
    if (row.Props.BorderStyle >= 0) s->setBorderStyle(int16_t(row.Props.BorderStyle));
    if (row.Props.BackColor >= 0) {
        // applyColors has turned the automatic fill on for this BackColor, which would paint the
        // widget's whole rectangle, corners outside a round shape included.
        s->setAutoFillBackground(false);
        s->setBackStyle(1);
        s->setBackColor(OleColor(row.Props.BackColor));
    }
    if (row.Props.ForeColor >= 0) s->setBorderColor(OleColor(row.Props.ForeColor));
}

void applyMaskEdBox(QWidget *w, const ControlDesign &row)
{
    if (row.Props.Caption) as<ui::MaskEdBox>(w)->setText(QString::fromUtf8(row.Props.Caption));
}

} // namespace

const ControlKind Label = kindOf<QLabel>("Label", applyLabel);
const ControlKind TextBox = kindOf<QLineEdit>("TextBox", applyTextBox);
const ControlKind MultiLineTextBox = kindOf<ui::MultiLineTextBox>("MultiLineTextBox", applyMultiLineTextBox);
const ControlKind CommandButton = kindOf<ui::CommandButton>("CommandButton", applyCommandButton);
const ControlKind CheckBox = kindOf<ui::CheckBox>("CheckBox", applyButtonText);
const ControlKind OptionButton = kindOf<ui::OptionButton>("OptionButton", applyButtonText);
// Without a client function, contained controls become children of the frame itself.
const ControlKind Frame = kindOf<ui::Frame>("Frame", applyFrame);
const ControlKind PictureBox = kindOf<ui::PictureBox>("PictureBox", applyPictureBox, pictureBoxClient);
const ControlKind ListBox = kindOf<ui::ListBox>("ListBox", applyListBox);
const ControlKind ComboBox = kindOf<ui::ComboBox>("ComboBox", applyComboBox);
const ControlKind Line = kindOf<ui::Line>("Line", applyLine);
const ControlKind Shape = kindOf<ui::Shape>("Shape", applyShape);
// Kinds without an apply function still get font, place, colours and the other values
// buildControls sets itself; Caption, Style, BorderStyle and Sorted have no effect on them.
const ControlKind VScrollBar = kindOf<ui::VScrollBar>("VScrollBar");
const ControlKind HScrollBar = kindOf<ui::HScrollBar>("HScrollBar");

const ControlKind Toolbar = kindOf<ui::Toolbar>("Toolbar");
const ControlKind StatusBar = kindOf<ui::StatusBar>("StatusBar");
const ControlKind TreeView = kindOf<ui::TreeView>("TreeView");
const ControlKind TabStrip = kindOf<ui::TabStrip>("TabStrip");
const ControlKind ProgressBar = kindOf<ui::ProgressBar>("ProgressBar");
const ControlKind MonthView = kindOf<ui::MonthView>("MonthView");
const ControlKind FileListBox = kindOf<ui::FileListBox>("FileListBox");
const ControlKind DirListBox = kindOf<ui::DirListBox>("DirListBox");
const ControlKind DriveListBox = kindOf<ui::DriveListBox>("DriveListBox");

const ControlKind MaskEdBox = kindOf<ui::MaskEdBox>("MaskEdBox", applyMaskEdBox);
const ControlKind UpDown = kindOf<ui::UpDown>("UpDown");
const ControlKind DataGrid = kindOf<ui::DataGrid>("DataGrid");
const ControlKind MSFlexGrid = kindOf<ui::MSFlexGrid>("MSFlexGrid");
const ControlKind MSHFlexGrid = kindOf<ui::MSHFlexGrid>("MSHFlexGrid");
const ControlKind DataCombo = kindOf<ui::DataCombo>("DataCombo");

} // namespace ui::kind
