#pragma once

// The kinds of control of the forms runtime, for the Kind column of design
// tables (FormDesign.h). What a row's common values mean for each:
//
// | kind | Caption | Style | BorderStyle |
// |---|---|---|---|
// | Label | its text; an access key moves the focus to the next control in the tab order | | 1: sunken border |
// | TextBox | its text | | 0: no border |
// | MultiLineTextBox | its text | | 0: no border |
// | CommandButton | caption | 1: graphical (BackColor shows) | |
// | CheckBox, OptionButton | caption | | |
// | Frame | caption | | 0: no border, only a container |
// | PictureBox | | | 0: no border |
// | ListBox | | | |
// | ComboBox | its text | ComboBoxConstants | |
// | Line | | | line style; the four numbers are X1, Y1, X2, Y2 |
// | Shape | | ShapeConstants | line style |
// | VScrollBar, HScrollBar | | | |
// | the common and data controls | | | |
//
// Captions in the symbol font "Webdings" show as symbols (Appearance.h).

#include "ui/design/FormDesign.h"

namespace ui::kind {

extern const ControlKind Label;
extern const ControlKind TextBox;
extern const ControlKind MultiLineTextBox;
extern const ControlKind CommandButton;
extern const ControlKind CheckBox;
extern const ControlKind OptionButton;
extern const ControlKind Frame;
extern const ControlKind PictureBox;
extern const ControlKind ListBox;
extern const ControlKind ComboBox;
extern const ControlKind Line;
extern const ControlKind Shape;
extern const ControlKind VScrollBar;
extern const ControlKind HScrollBar;

extern const ControlKind Toolbar;
extern const ControlKind StatusBar;
extern const ControlKind TreeView;
extern const ControlKind TabStrip;
extern const ControlKind ProgressBar;
extern const ControlKind MonthView;
extern const ControlKind FileListBox;
extern const ControlKind DirListBox;
extern const ControlKind DriveListBox;

extern const ControlKind MaskEdBox;
extern const ControlKind UpDown;
extern const ControlKind DataGrid;
extern const ControlKind MSFlexGrid;
extern const ControlKind MSHFlexGrid;
extern const ControlKind DataCombo;

} // namespace ui::kind
