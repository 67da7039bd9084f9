#pragma once

// The small routines the forms of the forms library call: the error display
// that ends their event handlers, the font they give themselves when they
// load, the show that falls back when a way of showing is refused, the
// placement kept in the per-user settings store, one more element of a menu
// array, the window procedure of a subclassed window, and where the
// library's own files live.
//
//     void frmTimeSetting::Form_Load()
//     {
//         modForm::ApplyDialogFont(this);
//         modForm::LoadFormPosition(this);
//     }
//     void frmTimeSetting::cmdOK_Click()
//     {
//         try { confirm(); }
//         catch (const com::ComError &e) { modForm::ShowError(e); }
//     }
//
// Placement: application "KestrelForm", section the form's name followed by
// "Settings", keys "State", "Left", "Top", "Width", "Height" (twips, written
// in the user's number format).
//
// Errors: ShowError and ApplyFormFont never raise. ShowFormSafe raises what
// no fallback covers; the placement routines raise the settings store's
// errors (70) and Type mismatch (13) for a stored value that is no number.

#include "forms_common/modForm_config.h"
#include "forms_common/modForm_errors.h"
#include "forms_common/modForm_folders.h"
#include "forms_common/modForm_fonts.h"
#include "forms_common/modForm_showing.h"

#include <QString>

#include <cstdint>
#include <memory>

class QObject;
class QWidget;
class clsDataSource;
class itfProgress;

namespace com {
class ComError;
class IDispatchable;
}
namespace ui {
class Form;
class MenuArray;
class MenuItem;
}
namespace kforms {
class clsSubclassWnd;
}

namespace modForm {

// ---------------------------------------------------------------- errors

/// Shows the pending error (com::Err()) in a Yes/No box, the custom message
/// (when not empty) standing for its description; Yes opens the exception
/// viewer over the active form. A cancelled operation (library code 124, or
/// 32755 over the object-error base without a free message) shows the
/// library's text for it.
void ShowError(const QString &customMessage = {});
/// The same for a caught error, which becomes the pending one.
void ShowError(const com::ComError &e, const QString &customMessage = {});

// The fonts (ApplyFormFont, ApplyDialogFont) and ShowFormSafe come from
// the modules every deliverable carries, included above.

// ---------------------------------------------------------------- placement

/// Stores the window state (unless `skipState`) and, for a normal window
/// lying wholly right of and below the screen's origin, Left and Top and
/// (unless `positionOnly`) Width and Height.
void SaveFormPosition(const ui::Form *form, bool positionOnly = false, bool skipState = false);
/// Restores what SaveFormPosition stored; a missing value keeps the form's
/// (a default left or top of 0 stands for the form's own).
void LoadFormPosition(ui::Form *form, bool skipState = false, bool positionOnly = false, float defaultLeft = 0,
                      float defaultTop = 0);
/// True when a placement was stored for the form.
bool ExistFormPosition(const ui::Form *form);
/// The settings section of a form's placement.
QString PositionSection(const QWidget *form);

// ---------------------------------------------------------------- menus

/// Loads the next element of the menu array (index = its element count)
/// with the caption and tag; it is enabled exactly when the tag is not empty.
ui::MenuItem *AddMenuArrayItem(ui::MenuArray &menu, const QString &caption, const QString &tag);

// ---------------------------------------------------------------- subclassing

/// The subclassed window served by SubclassWindowProc (one at a time): the
/// window stores its object here before Define and clears it on unload.
std::shared_ptr<kforms::clsSubclassWnd> &CurrentSubclassWnd();
/// The window procedure handed to clsSubclassWnd::Define: ProcessWM of
/// CurrentSubclassWnd. A failure (an event handler's error, or no object)
/// answers 0 for the message; no error leaves it.
int32_t SubclassWindowProc(QObject *hWnd, int32_t uMsg, int32_t wParam, int32_t lParam);

// ---------------------------------------------------------------- data import

/// Reads rows into the destination's table from `source`. A persisted
/// recordset file (.xml, .adtg, .adt, .dtg, any case) is read row by row,
/// each added at once (what was added before a failure stays); the answer
/// is then False. Any other source is an archive's connection string: its
/// table of the destination's name is copied into the destination, after
/// the user's filters and confirmation, in a transaction of the
/// destination's connection unless one is under way; True once the copy
/// ran. The Internet control and the web library serve archives reached
/// over the web. A failure is raised again, its description "Caricamento
/// dati da [source] non riuscito (...)", the source's passwords left out.
bool LoadDataFromSource(const QString &source, const std::shared_ptr<clsDataSource> &destination, QObject *inet,
                        const std::shared_ptr<com::IDispatchable> &webLibrary,
                        const std::shared_ptr<itfProgress> &progress);

// ---------------------------------------------------------------- the library's files

/// The user's data folder.
QString GetDefaultDataFolder();
/// The data folder, or its subfolder named after the module (created when
/// missing); the folder of the library's file when that cannot be made.
QString GetAppDataFolder(bool withModuleSubfolder, bool force);
/// The extra description of a parameter form's file field: always empty.
QString GetFileInfoText(int32_t fieldIndex);

} // namespace modForm
