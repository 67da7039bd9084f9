#pragma once

// Small routines of the program's windows over a data source: the sort
// toggle of a column-header click, the search of a text in one column, the
// addition of an element to a menu array, and the rows of a data source
// looked at in the desktop's HTML viewer.
//
//     modZentoFormUtility::ToggleSortOrder(u"Data"_s, rows);   // Data, Data DESC, Data ASC...
//     if (modZentoFormUtility::FindColumnText(this, rows, field, false)) grid->Refresh();
//
// Errors: none reaches the caller; each routine shows what it meets.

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

} // namespace modZentoFormUtility
