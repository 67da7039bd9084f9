#pragma once

// Custom reports: the report profiles of a table, the script-driven report
// run with its preview, and its script host (the profile designer is
// frmCustomReportSetting). The profile table's definition is made by the
// program that holds its class.
//
//     QString name, printer;
//     modCustomReport::PrintCustomReport(form, articles, nullptr, {}, name, 0, true, 0, {}, nullptr, {}, {},
//                                        nullptr, false, printer, false);
//
// The runner shows its own messages (and the script host the scripts'
// errors with their line) and answers False; it raises nothing.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace printing {
class clsCustomReport;
}
namespace script {
class ScriptControl;
}
class clsConnection;
class clsDatabase;
class clsDataSource;
class clsTable;
class itfDefTable;
class itfProgress;

namespace modCustomReport {

/// True when the profile table holds a profile for the source's table (and
/// its base tables) with that name and, when filtered, that group; the
/// names found go to `p_arrRetNames` as an array from 0. A data source is
/// queried through its own connection, a table or a table name (empty or a
/// null source: every profile) through the database and connection given.
/// A table name alone finds that table's profiles, not its parents'.
bool FindReportProfiles(const std::shared_ptr<clsDataSource> &p_objSource, const QString &p_strGroup,
                        const QString &p_strReportName, bool p_blnFilterGroup, com::Variant *p_arrRetNames,
                        const std::shared_ptr<clsDatabase> &p_objDatabase,
                        const std::shared_ptr<clsConnection> &p_objConnection);
bool FindReportProfiles(const std::shared_ptr<clsTable> &p_objSource, const QString &p_strGroup,
                        const QString &p_strReportName, bool p_blnFilterGroup, com::Variant *p_arrRetNames,
                        const std::shared_ptr<clsDatabase> &p_objDatabase,
                        const std::shared_ptr<clsConnection> &p_objConnection);
bool FindReportProfiles(const QString &p_strTableName, const QString &p_strGroup, const QString &p_strReportName,
                        bool p_blnFilterGroup, com::Variant *p_arrRetNames,
                        const std::shared_ptr<clsDatabase> &p_objDatabase,
                        const std::shared_ptr<clsConnection> &p_objConnection);
/// Prints or previews the data source through the chosen profile; True
/// when printed. The report name and the printer may be written back.
/// A page object given (`p_objReport`) is used as it was set up, without a
/// profile; `p_nMaxRow` -1 stops after the first module (the designer's
/// test), n > 0 after n rows. `p_colBookmarks`: an object with Count and
/// Item, a grid's selected bookmarks (type name SelBookmarks, from 0) or
/// row OIDs (from 1). `p_nPageCount` receives the modules of the last copy.
bool PrintCustomReport(QWidget *p_objParentForm, std::shared_ptr<clsDataSource> &p_objDS,
                       std::shared_ptr<printing::clsCustomReport> p_objReport, const QString &p_strReferenceName,
                       QString &p_strReportName, int32_t p_nMaxRow, bool p_blnPreview, int16_t p_nCopyNum,
                       const QString &p_strFieldName_Note, com::Variant *p_colBookmarks,
                       const QString &p_strContextName, const QString &p_strPrintedFlagFieldName,
                       std::shared_ptr<itfProgress> p_objProgress, bool p_blnFilterByContext,
                       QString &p_strDefaultPrinter, bool p_blnForceFullScreen, int32_t *p_nPageCount = nullptr);

// The script host: one engine per copy, and the hooks' wrappers. Each
// wrapper shows a failing hook's error with the script's line and answers
// False (for IgnoreReportRow: print the row). The data source and page
// object are given by reference: a script may replace them.

/// The default blocks added to a script that lacks them.
QString DefaultPrintNoteRowBlock();
QString DefaultRunReportMaskBlock();
/// The text an engine is given: the script and the blocks it lacks.
QString ReportScriptText(const QString &script, bool notesExpected);
/// A new engine holding the script (empty: the page object's); nullptr
/// after a failure, which was shown.
std::shared_ptr<script::ScriptControl> InitReportScript(const std::shared_ptr<printing::clsCustomReport> &prn,
                                                        const QString &scriptText, bool bNotesExpected);
bool RunPrintReportMask(std::shared_ptr<clsDataSource> &ds, std::shared_ptr<printing::clsCustomReport> &prn,
                        script::ScriptControl &engine, bool bTotal);
bool RunPrintDataInit(std::shared_ptr<clsDataSource> &ds, std::shared_ptr<printing::clsCustomReport> &prn,
                      script::ScriptControl &engine);
bool RunPrintReportRow(std::shared_ptr<clsDataSource> &ds, std::shared_ptr<printing::clsCustomReport> &prn,
                       script::ScriptControl &engine, int32_t &nRow);
bool RunIgnoreReportRow(std::shared_ptr<clsDataSource> &ds, std::shared_ptr<printing::clsCustomReport> &prn,
                        script::ScriptControl &engine);
bool RunPrintNoteRow(const QString &sNoteRow, std::shared_ptr<clsDataSource> &ds,
                     std::shared_ptr<printing::clsCustomReport> &prn, script::ScriptControl &engine, int32_t &nRow);

} // namespace modCustomReport

namespace kforms {

/// How a new report profile table definition is made. The class belongs to
/// the program, which this library does not include: the program hands its
/// maker over once, when it starts.
class ReportProfilesTable final {
public:
    /// Takes the physical table name to use, empty for the table's own.
    using Maker = std::function<std::shared_ptr<itfDefTable>(const QString &p_strTableName)>;
    /// Replaces the maker (an empty one: none again).
    static void setMaker(Maker maker);
    /// A new definition; none while no maker is set.
    static std::shared_ptr<itfDefTable> Create(const QString &p_strTableName);
};

} // namespace kforms
