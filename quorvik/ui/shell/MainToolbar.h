#pragma once

// The main window's toolbar and keys: the keyed buttons and what each runs,
// the keys the window handles before its controls, the help contents and the
// support request.

#include <QString>

#include <cstdint>

namespace ui {
class Toolbar;
}

namespace quorvik {

class MainFrame;

/// Adds the toolbar's buttons in their order (keys "New" ... "EnvoiceAlert";
/// "ActiveSchedule" and "EnvoiceAlert" hidden until their owners show them).
void FillMainToolbar(ui::Toolbar &toolbar);
/// A click on the button of `key`: runs its menu command or opens its menu
/// at the mouse; an unknown key does nothing.
void ToolbarButtonClick(MainFrame &frame, const QString &key);

/// What the window does with a key it previews.
enum class MainKeyAction { None, NewRow, DeleteRow, StartSearch, OpenRow };
/// The decision for a key: `shift` the shift state (1 Shift, 2 Ctrl, 4 Alt),
/// `typed` whether the key stands for a typed character, where the focus is
/// and whether the search bar is shown.
MainKeyAction MainKeyFor(int16_t keyCode, int16_t shift, bool typed, bool focusInPanel, bool focusInSearch,
                         bool searchVisible);

/// Opens the help file of `folder` (empty: the program's folder) with the
/// desktop, or says "Help non disponibile." under `title`.
void ShowHelpContents(const QString &title, const QString &folder = {});
/// The support request's mail text, joined without encoding.
QString SupportMailText(const QString &address, const QString &appTitle);
/// Starts the support request's message in the user's mail program.
void RequestSupport(const QString &appTitle);

} // namespace quorvik
