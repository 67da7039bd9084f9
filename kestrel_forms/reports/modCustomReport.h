#pragma once

// Custom reports: the report profiles of a table, the script-driven report
// run with its preview, and the profile designer. Not available yet: the
// members say so (error 113 of the forms library). The profile table's
// definition is made by the program that holds its class.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class QWidget;
class clsConnection;
class clsDatabase;
class clsDataSource;
class itfDefTable;
class itfProgress;

namespace modCustomReport {

/// True when the profile table holds a profile for the source's table (and
/// its base tables) with that name and, when filtered, that group.
bool FindReportProfiles(const std::shared_ptr<clsDataSource> &p_objSource, const QString &p_strGroup,
                        const QString &p_strReportName, bool p_blnFilterGroup, com::Variant *p_arrRetNames,
                        const std::shared_ptr<clsDatabase> &p_objDatabase,
                        const std::shared_ptr<clsConnection> &p_objConnection);
/// Prints or previews the data source through the chosen profile; True
/// when printed. The report name and the printer may be written back.
bool PrintCustomReport(QWidget *p_objParentForm, std::shared_ptr<clsDataSource> &p_objDS, QObject *p_objReport,
                       const QString &p_strReferenceName, QString &p_strReportName, int32_t p_nMaxRow,
                       bool p_blnPreview, int16_t p_nCopyNum, const QString &p_strFieldName_Note,
                       com::Variant *p_colBookmarks, const QString &p_strContextName,
                       const QString &p_strPrintedFlagFieldName, std::shared_ptr<itfProgress> p_objProgress,
                       bool p_blnContextGiven, QString &p_strDefaultPrinter, bool p_blnForceFullScreen);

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

/// The report profile designer.
class frmCustomReportSetting final {
public:
    void EditSetting(QWidget *p_objParentForm, std::shared_ptr<clsDatabase> p_objDatabase,
                     std::shared_ptr<clsConnection> p_objConnection, QString &p_strOnlyTableList,
                     bool &p_blnIncludeReference, bool &p_blnRequiredNote, QString &p_strContextNameList);
};

} // namespace kforms
