#pragma once

// The main window's view printed, previewed or exported as a list: through
// the fixed layout of its table and section when there is one, else
// through the users' report profiles of the table, else, when the user
// wants, as an HTML page in the desktop's browser.
//
//     modGlobal::DetailViewInfo() = view.ViewCaption;          // as the view builds
//     modGlobal::PrintDataView(ds, modGlobal::kPreview, u"Articoli"_s);
//
// Errors are shown ("Operazione fallita..."), never raised.

#include <QString>

#include <cstdint>
#include <memory>

class clsDataSource;

namespace printing {
struct ReportData;
}

namespace quorvik::modGlobal {

/// The print modes (the library's report requests).
inline constexpr int16_t kPrint = 0, kPreview = 1, kExport = 2;

/// The text that describes the view's current selection, as the view last
/// built it: the fixed layouts show it.
QString &DetailViewInfo();

/// `ds` may be replaced by the report runner.
void PrintDataView(std::shared_ptr<clsDataSource> &ds, int16_t mode, const QString &sectionKey);

/// The rows a fixed layout prints: a new reading of the data source's
/// query on a local file or SQL Server, its rows with the variable
/// numbers as currency on other servers.
printing::ReportData ReadReportRows(const std::shared_ptr<clsDataSource> &ds);

} // namespace quorvik::modGlobal
