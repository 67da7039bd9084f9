#include "kestrel_forms/analysis/frmDataAnalyzer.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace kforms {

QString frmDataAnalyzer::ShowAnalyzer(QWidget *, std::shared_ptr<clsDatabase> &, std::shared_ptr<clsConnection> &,
                                      QString &, QString &, QString &, QString &, QString &, QString &, int32_t &)
{
    raiseNotAvailable(QStringLiteral("frmDataAnalyzer"), QStringLiteral("ShowAnalyzer"));
}

} // namespace kforms
