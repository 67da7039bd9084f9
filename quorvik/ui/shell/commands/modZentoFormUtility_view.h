#pragma once

// Small routines of the program's windows over a data source: the sort
// toggle of a column-header click, the search of a text in one column, the
// addition of an element to a menu array, the rows of a data source
// looked at in the desktop's HTML viewer, and the main window's related-data
// menus with the rows they show.
//
//     modZentoFormUtility::ToggleSortOrder(u"Data"_s, rows);   // Data, Data DESC, Data ASC...
//     if (modZentoFormUtility::FindColumnText(this, rows, field, false)) grid->Refresh();
//
// Errors: none reaches the caller (but from RefreshRelatedMenus); each
// routine shows what it meets.

#include <QString>

#include <memory>

class QWidget;
class clsDataSource;

namespace ui {
class MenuArray;
}

namespace modZentoFormUtility {

/// Orders `ds` by the column: a first click ascending, each further click
/// on a column named in the current order switches " DESC" and " ASC"; a
/// list of columns (with a blank or a comma) is taken as the order itself.
void ToggleSortOrder(const QString &columnName, std::shared_ptr<clsDataSource> &ds);
/// Asks a text (unless `findNext` repeats the last search on the same
/// column) and makes the first row whose column begins with it (or holds it,
/// when asked) the current one, after the current row for a next search.
/// False, after saying so, when no row matches or the user cancels.
bool FindColumnText(QWidget *parentForm, std::shared_ptr<clsDataSource> &ds, QString &columnName, bool findNext);
/// Appends a visible element to the menu array, enabled unless `tag` is empty.
void AddMenuArrayItem(ui::MenuArray &menu, const QString &caption, const QString &tag);
/// Writes the rows as an HTML table into TableData.htm of the program's
/// data folder (after letting the user choose the fields, on request) and
/// opens it in the desktop's viewer; says where the file is when no viewer
/// opens it.
void ShowDataInBrowser(std::shared_ptr<clsDataSource> &ds, QWidget *parentForm, const QString &fieldSequence);
/// The file ShowDataInBrowser writes.
QString BrowserDataFile();

// ---- the related-data menus of the main window (modZentoFormUtility_related.cpp)

/// The three menu arrays under "Dati &associati": the rows the current row
/// points to, the rows of other tables that point to it, its child rows.
enum class RelatedMenu { References, Containers, Children };
/// The window's array of that kind, made on first use on the window's
/// element 0 (mnuReferencedItem(0), mnuRefItem(0), mnuContItem(0)); null
/// when the window has no such element.
ui::MenuArray *RelatedMenuArray(QWidget *window, RelatedMenu which);
/// Puts the headings "< Associati >", "< Riferimenti >" and "< Contenitori >"
/// back and unloads the items; unless `resetOnly`, then lists the items of
/// the table of `ds` and of the tables it extends, own table first: its
/// references that are not the system's, the references of other tables
/// that point to it (not those of tables of temporary data), its child
/// tables that are not the system's. An item the user may not see is
/// listed disabled; its Tag is its number counted over the levels, which
/// the Show* routines below take. Once items are listed, only the headings
/// of lists that have items show. The library's errors reach the caller.
void RefreshRelatedMenus(QWidget *window, std::shared_ptr<clsDataSource> &ds, bool resetOnly);
/// The child rows of the current row for the item numbered `n` of
/// "< Contenitori >", in the library's row list (modal).
void ShowChildRows(std::shared_ptr<clsDataSource> &ds, int n);
/// The rows of the item `n` of "< Riferimenti >" that point to the current row.
void ShowContainerRows(std::shared_ptr<clsDataSource> &ds, int n);
/// The row the current row points to through the reference `n` of
/// "< Associati >", in the data form; the rows of a multiple reference in
/// the row list.
void ShowReferencedRows(std::shared_ptr<clsDataSource> &ds, int n);

} // namespace modZentoFormUtility
