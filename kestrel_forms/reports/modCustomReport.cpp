#include "kestrel_forms/reports/modCustomReport.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace modCustomReport {

bool FindReportProfiles(const std::shared_ptr<clsDataSource> &, const QString &, const QString &, bool,
                        com::Variant *, const std::shared_ptr<clsDatabase> &, const std::shared_ptr<clsConnection> &)
{
    kforms::raiseNotAvailable(QStringLiteral("modCustomReport"), QStringLiteral("FindReportProfiles"));
}

bool PrintCustomReport(QWidget *, std::shared_ptr<clsDataSource> &, QObject *, const QString &, QString &, int32_t,
                       bool, int16_t, const QString &, com::Variant *, const QString &, const QString &,
                       std::shared_ptr<itfProgress>, bool, QString &, bool)
{
    kforms::raiseNotAvailable(QStringLiteral("modCustomReport"), QStringLiteral("PrintCustomReport"));
}

} // namespace modCustomReport

namespace kforms {

namespace {
ReportProfilesTable::Maker &maker()
{
    static ReportProfilesTable::Maker m;
    return m;
}
} // namespace

void ReportProfilesTable::setMaker(Maker m) { maker() = std::move(m); }

std::shared_ptr<itfDefTable> ReportProfilesTable::Create(const QString &p_strTableName)
{
    return maker() ? maker()(p_strTableName) : nullptr;
}

void frmCustomReportSetting::EditSetting(QWidget *, std::shared_ptr<clsDatabase>, std::shared_ptr<clsConnection>,
                                         QString &, bool &, bool &, QString &)
{
    raiseNotAvailable(QStringLiteral("frmCustomReportSetting"), QStringLiteral("EditSetting"));
}

} // namespace kforms
