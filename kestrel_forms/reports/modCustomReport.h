#pragma once

// Custom reports: the report profiles of a table, the script-driven report
// run with its preview, and the profile designer. Not available yet: the
// members say so (error 113 of the forms library).

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class QObject;
class QWidget;
class clsConnection;
class clsDatabase;
class clsDataSource;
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

/// The report profile designer.
class frmCustomReportSetting final {
public:
    void EditSetting(QWidget *p_objParentForm, std::shared_ptr<clsDatabase> p_objDatabase,
                     std::shared_ptr<clsConnection> p_objConnection, QString &p_strOnlyTableList,
                     bool &p_blnIncludeReference, bool &p_blnRequiredNote, QString &p_strContextNameList);
};

} // namespace kforms
