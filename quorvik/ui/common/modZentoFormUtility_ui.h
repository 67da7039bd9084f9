#pragma once

// The program's shared routines for its windows: the common error box, key
// and date typing filters for text boxes, the commit and undo of bound
// controls, the panel of one button per row, combo boxes of codes, and the
// remembered place of a window with its font.
//
//     catch (const com::ComError &e) {
//         com::Err().set(e);
//         modZentoFormUtility::ShowError(u"Salvataggio non riuscito"_s, {});
//     }
//
//     connect(txtData, &QLineEdit::textChanged, this,
//             [this] { modZentoFormUtility::AutoFormatDateText(txtData, krxdDate); });
//
// Errors: FillCodeCombo raises Subscript out of range (9) for a list whose
// last code has no description; FillDataButtonPanel passes on the errors of
// its data source and of loading a picture (53 missing file, 481 not a
// picture); CommitBoundControls the error of a field that refuses a value.

#include "ui/runtime/ControlArray.h"

#include <QString>

#include <cstdint>
#include <memory>

class QComboBox;
class QLineEdit;
class QWidget;
class clsDataSource;

namespace com {
class ComError;
}

namespace ui {
class CommandButton;
class Form;
}

namespace modZentoFormUtility {

// ---- the common error box

/// The program's error box for the pending error (com::Err()): a short text
/// (the message, else the error's description; "Operazione annullata" for a
/// cancellation) with " ..." and "Visualizzare dettagli ?"; Yes shows the
/// error's code and full text in the exception viewer, clearing the pending
/// error. An empty title is the program's name. Never raises.
void ShowError(const QString &message, const QString &title);
/// ShowError for the failure being handled, whatever its kind (call it
/// inside a catch-all): it becomes the pending error first, running out of
/// memory as error 7 and any other failure as error 51 with its own text.
/// Never raises.
void ShowCaughtError(const QString &message, const QString &title);
/// Whether the failure says that the archive could not be reached. A
/// document's window keeps its document then, to be confirmed or given up
/// once the archive is back, rather than close on the failure.
bool ArchiveOutOfReach(const com::ComError &e);

// ---- keys and typing

/// For a text box's KeyPress: with `enabled`, lets through digits, "-", the
/// decimal keys as every number's box types them (ui::typeDecimalKey: "," or
/// "." become "," while the box has none) and the characters that are not
/// printable; every other character becomes 0. Backspace passes too.
void FilterNumericKey(QLineEdit *box, int16_t &keyAscii, bool enabled);
/// The send-keys text of a key-down code (modOSWinUtil::KeyCodeToSendKeys).
bool TranslateKeyCode(int keyCode, QString &text);
/// For a date or time box's change: while the user types at the end, puts
/// "/" after the day and the month, a blank after the year, "." after the
/// hours and the minutes, and drops a separator typed twice. `dataType` is
/// the library's 17 date, 18 time or 19 date and time. One previous text is
/// shared by every box.
void AutoFormatDateText(QLineEdit *box, int16_t dataType);

// ---- bound controls

/// Writes what the form's bound controls (text, masked edit, data combo and
/// check boxes with a DataField) hold into their fields: the active one
/// always, the others when changed; a data panel commits its editing
/// control. The answer of the last data panel; false without one.
bool CommitBoundControls(QWidget *form);
/// Drops what the form's changed bound controls (and the active one) hold
/// and shows their fields again. Data panels are left alone.
void UndoBoundControls(QWidget *form);

// ---- the panel of one button per row

/// Fills `container` with one button per row of `ds` from row `firstRow`
/// (from 0): columns of buttons of the given size (0: element 0's), from the
/// given first place (0: the margin), until the container is full. The
/// buttons are elements 1.. of `buttons`, whose element 0 is the template
/// and shows "[ VUOTO ]" on empty data. Places are in twips. `firstRow` steps
/// back a page when it is past the rows; `pageSize` becomes the most buttons
/// a page held so far. A picture column holding "*" or "?" takes the first
/// file that matches.
void FillDataButtonPanel(const std::shared_ptr<clsDataSource> &ds, const QString &captionColumn,
                         const QString &tagColumn, const QString &pictureColumn, const QString &tooltipColumn,
                         QWidget *container, ui::ControlArray<ui::CommandButton> &buttons, double buttonWidth,
                         double buttonHeight, double firstLeft, double firstTop, double horizontalMargin,
                         double verticalMargin, int32_t &firstRow, int16_t &pageSize);

// ---- combo boxes of codes

/// Clears the combo and adds one item per code and description pair of
/// `codeList` ("code|description|code|description..."): the description
/// alone, or the code, " | " and the description. A last code without its
/// description raises Subscript out of range (9).
void FillCodeCombo(QComboBox *combo, const QString &codeList, bool descriptionsOnly);
/// The code of the combo's text: the part before its first "|",
/// right-trimmed; empty when the text holds no "|".
QString GetComboCode(const QComboBox *combo);
/// Selects the last item whose code equals `code` exactly; -1 (and no item
/// selected) when none does. Items without "|" never match.
int16_t SelectComboCode(QComboBox *combo, const QString &code);

// ---- the place of a window and its font

/// Stores the form's state, and in the normal state its place (and size
/// unless skipped) in twips, in the settings store's section of the form's
/// name followed by "Settings". A place off the screen's top or left edge is
/// not stored. Never raises.
void SaveFormPosition(ui::Form *form, bool skipSize, bool skipState);
/// Restores what SaveFormPosition stored: a place never stored is the
/// default (0: centred on the screen), a size the form's own, a minimised
/// state the normal one. A stored value that is no number shows the error
/// box "Posizioni finestra non ripristinate..." and restores no further.
void LoadFormPosition(ui::Form *form, bool skipState, bool skipSize, double defaultLeft, double defaultTop);
/// Whether a place of the form is stored.
bool ExistFormPosition(const ui::Form *form);
/// Gives the form and its controls the font name (unless empty) and grows
/// their sizes by `sizeStep` points; fixed-width (Courier) and symbol
/// (Webdings) fonts keep their name. Errors of a control are skipped.
void ApplyFormFont(QWidget *form, const QString &fontName, double sizeStep);
/// ApplyFormFont with the program's form font: what every window of the
/// program does first when it loads.
void ApplyProgramFormFont(QWidget *form);

} // namespace modZentoFormUtility
