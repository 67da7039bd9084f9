#pragma once

// What the document forms' rows and sectors grids do alike: a column's
// width kept in the grid settings, the rows sorted by a heading, the grid
// settings menu and its three commands, and a sector's articles offered
// for a choice that adds the picked one as if its code had been typed.
//
//     mnuGridSetting = documentform::MakeGridSettingsMenu(this, mnuGridFldAll, mnuGridFldSequence, mnuGridCancel);
//     documentform::ResetGridSettings(this, dgDettagli, m_objDettagli, m_objGridSetting, mnuGridFldSequence);

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;
class clsDataSource;

namespace kforms {
class clsGridSetting;
}
namespace ui {
class DataGrid;
}

namespace quorvik::documentform {

/// "&Impostazione Griglia" with its three commands (Ctrl+T and Ctrl+G work
/// while the form is active, the menu closed).
QMenu *MakeGridSettingsMenu(QWidget *form, QAction *&all, QAction *&sequence, QAction *&reset);

/// The settings button `button` over the grid's corner above its record
/// selectors, where it covers no column heading; the corner's height
/// follows the grid's font, so the button is placed again after a layout.
void PlaceGridSettingsButton(QWidget *button, ui::DataGrid *grid);

/// The width of `column` kept for its field (in the settings' memory).
void RememberColumnWidth(const ui::DataGrid &grid, kforms::clsGridSetting *setting, int column);
/// The rows sorted by `column`'s field, the same column again reversing.
void SortByHeading(const ui::DataGrid &grid, const std::shared_ptr<clsDataSource> &rows, int column);

/// Every field of the rows shown, the stored sequence kept.
void ShowAllFields(QWidget *form, ui::DataGrid *grid, const std::shared_ptr<clsDataSource> &rows,
                   const std::shared_ptr<kforms::clsGridSetting> &setting);
/// The field sequence chosen in the field selection dialog.
void ChooseFieldSequence(QWidget *form, ui::DataGrid *grid, const std::shared_ptr<clsDataSource> &rows,
                         const std::shared_ptr<kforms::clsGridSetting> &setting, QAction *sequence);
/// Sequence and widths back to the defaults, once the user agrees.
void ResetGridSettings(QWidget *form, ui::DataGrid *grid, const std::shared_ptr<clsDataSource> &rows,
                       const std::shared_ptr<kforms::clsGridSetting> &setting, QAction *sequence);

/// The current sector's articles as a list; the picked one's code into
/// `code`, then `addByCode`.
void ChooseSectorArticle(QWidget *form, const std::shared_ptr<clsDataSource> &sectors, QLineEdit *code,
                         const std::function<void()> &addByCode);
/// Up or Page Up on the sectors' top visible row: the focus to `code`;
/// true when the key was used.
bool SectorsKeyDown(const ui::DataGrid &sectors, QLineEdit *code, int keyCode);
/// The sectors grid's tool tip: the current sector's text.
void ShowSectorTip(ui::DataGrid *grid, const std::shared_ptr<clsDataSource> &sectors);

} // namespace quorvik::documentform
