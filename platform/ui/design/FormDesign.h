#pragma once

// Forms from design tables: one row per control, as the form's design lists
// them (name, kind, place and size in twips, then the properties that differ
// from the kind's defaults), and one call that makes the controls.
//
//     const ui::FormDesign kForm = {.Caption = "Selezione Campi", .Width = 6690, .Height = 4425,
//                                   .BorderStyle = ui::vbFixedDialog};
//     const ui::ControlDesign kControls[] = {
//         {"lblSelected", ui::kind::Label, {3480, 480, 2655, 255}, {.Caption = "Selezionati"}},
//         {"lstSelected", ui::kind::ListBox, {3480, 735, 2655, 2790}, {.Font = {.Bold = true}, .TabIndex = 1}},
//         {"cmdSelect", vy::kind::ctlVyCommand, {3480, 3780, 1560, 495},
//          {.Caption = "&Conferma", .ToolTipText = "Seleziona il record corrente, [Invio]", .TabIndex = 9,
//           .Default = true, .Look = vy::ictBigComboLeft}},
//     };
//
//     frmFieldSelection::frmFieldSelection(QWidget *owner) : ui::Form(owner)
//     {
//         ui::buildForm(this, kForm, kControls);
//         lstSelected = ui::control<ui::ListBox>(this, "lstSelected");
//     }
//
// The builder sets objectName, the place through the twips functions, the
// font (substituted, see Appearance.h), the caption with its access key
// (a label's goes to the control after it in the tab order), the tool tip,
// the tab order (rows without TabIndex follow in table order), Visible,
// Enabled, Default and Cancel, the container, the elements of control
// arrays (element 0 first; a hidden element 0 stays the array's template)
// and docking to an edge of the container, which follows its resizes.
//
// A fault of the table (a container named before it is made or not at all,
// a name used twice outside an array, an array whose first row is not
// element 0, Default or Cancel on a kind that takes neither key) raises 5
// with the control's name, before any control is made.

#include "ui/runtime/Colors.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Layout.h"

#include <QWidget>

#include <cstdint>
#include <span>
#include <type_traits>

namespace ui {

class Form;
class UserControl;
struct ControlDesign;

/// What a row makes: the control's class and the properties only it has.
/// The runtime's kinds are in ui::kind (ControlKinds.h); libraries of
/// controls define their own.
struct ControlKind {
    /// The kind's name in messages ("ListBox").
    const char *name;
    QWidget *(*make)(QWidget *parent);
    /// The row's values that this kind shows in its own way (the caption, a
    /// look, a style); null when the common ones are all.
    void (*apply)(QWidget *control, const ControlDesign &row);
    /// A control array of this kind with `templ` as element 0.
    ControlArrayBase *(*makeArray)(const QString &name, QWidget *templ, ControlArrayBase::Template shown);
    /// Where the controls that this one contains go; null: the control.
    QWidget *(*clientArea)(QWidget *container);
    /// Whether the kind can be the window's Default or Cancel control.
    bool takesEnterOrEsc;
};

/// `ControlKind` for the class T: made with its parent, arrays of T.
template <class T>
constexpr ControlKind kindOf(const char *name, void (*apply)(QWidget *, const ControlDesign &) = nullptr,
                             QWidget *(*clientArea)(QWidget *) = nullptr)
{
    return ControlKind{
        name,
        [](QWidget *parent) -> QWidget * { return new T(parent); },
        apply,
        [](const QString &arrayName, QWidget *templ, ControlArrayBase::Template shown) -> ControlArrayBase * {
            return new ControlArray<T>(arrayName, static_cast<T *>(templ), {}, shown);
        },
        clientArea,
        std::is_base_of_v<UserControl, T>,
    };
}

/// A font of the design: a name (empty keeps the container's), a size in
/// points (0 keeps it) and styles.
struct DesignFont {
    const char *Name = nullptr;
    double Size = 0;
    bool Bold = false;
    bool Italic = false;
};

/// Where a control docks (the old Align): it then spans its container's
/// width (top, bottom) or height (left, right) and follows its resizes.
enum AlignConstants : int16_t { vbAlignNone = 0, vbAlignTop = 1, vbAlignBottom = 2, vbAlignLeft = 3, vbAlignRight = 4 };

/// The properties of a row that differ from the kind's defaults. Texts are
/// UTF-8. Colours of -1 keep the kind's own.
struct ControlProps {
    /// The caption; for text and combo boxes the text.
    const char *Caption = nullptr;
    DesignFont Font = {};
    const char *ToolTipText = nullptr;
    /// Position in the tab order; -1 follows the rows that have one.
    int TabIndex = -1;
    bool Visible = true;
    bool Enabled = true;
    bool TabStop = true;
    /// Enter anywhere in the window reaches this control.
    bool Default = false;
    /// Esc anywhere in the window reaches this control.
    bool Cancel = false;
    /// The frame or picture box that holds the control (its row comes
    /// earlier); the place counts from its inside.
    const char *Container = nullptr;
    /// Element of the control array of this name; -1 outside arrays.
    int Index = -1;
    int16_t Align = vbAlignNone;
    /// The kind's style (a combo box's, a command button's); -1 the default.
    int Style = -1;
    /// The kind's border style; -1 the default.
    int BorderStyle = -1;
    int64_t BackColor = -1;
    int64_t ForeColor = -1;
    /// The old Sorted of list and combo boxes.
    bool Sorted = false;
    /// A command button's look (its CommandType); -1 keeps the kind's.
    int Look = -1;
    /// The Tag.
    const char *Tag = nullptr;
};

/// One row of a form's design. The four numbers are Left, Top, Width and
/// Height in twips (a line's are X1, Y1, X2, Y2); a width or height of 0
/// leaves the kind its natural size where it has one (a command button's
/// look sizes it to its picture).
struct ControlDesign {
    const char *Name;
    const ControlKind &Kind;
    TwipsRect Place;
    ControlProps Props = {};
};

/// Border styles of forms, with the old runtime's values.
enum FormBorderStyleConstants : int16_t {
    vbBSNoneForm = 0,
    vbFixedSingleForm = 1,
    vbSizable = 2,
    vbFixedDialog = 3,
    vbFixedToolWindow = 4,
    vbSizableToolWindow = 5,
};

/// The form's own row. Width and Height are the inside (client) size in twips.
struct FormDesign {
    const char *Caption = nullptr;
    double Width = 0;
    double Height = 0;
    DesignFont Font = {};
    int16_t BorderStyle = vbSizable;
    /// Where it first appears: centred on its owner by default.
    int16_t StartUpPosition = 1;
    bool KeyPreview = false;
    /// False: no close, minimise or maximise button; with no caption and a
    /// fixed border, no title bar either (the frame alone).
    bool ControlBox = true;
    bool MinButton = true;
    bool MaxButton = true;
    bool ShowInTaskbar = true;
    int64_t BackColor = -1;
};

/// Makes the controls of `table` inside `parent` (a form, or any widget).
void buildControls(QWidget *parent, std::span<const ControlDesign> table);
/// Applies `design` to the form and makes the controls of `table`.
void buildForm(Form *form, const FormDesign &design, std::span<const ControlDesign> table);

/// The control named `name` in `form`'s design; a missing name or another
/// class raises 5 (a fault of the program, not of the user).
QWidget *controlNamed(const QWidget *form, const char *name);

/// The control array named `name` of `form`'s design; raises 5 when there is
/// none or its elements are not of class T.
ControlArrayBase &controlArrayNamed(const QWidget *form, const char *name);
template <class T>
ControlArray<T> &controlArray(const QWidget *form, const char *name);

namespace detail {
[[noreturn]] void raiseWrongClass(const char *name);
}

template <class T>
T *control(const QWidget *form, const char *name)
{
    auto *typed = qobject_cast<T *>(controlNamed(form, name));
    if (!typed) detail::raiseWrongClass(name);
    return typed;
}

template <class T>
ControlArray<T> &controlArray(const QWidget *form, const char *name)
{
    auto *typed = dynamic_cast<ControlArray<T> *>(&controlArrayNamed(form, name));
    if (!typed) detail::raiseWrongClass(name);
    return *typed;
}

/// Docks `control` to an edge of its parent: it spans the parent's width or
/// height, keeps its own height or width, and follows the parent's resizes;
/// controls docked to the same edge stack in the order they were docked.
void setAlign(QWidget *control, int16_t align);
int16_t Align(const QWidget *control);

} // namespace ui
