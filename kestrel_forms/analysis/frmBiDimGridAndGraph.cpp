#include "kestrel_forms/analysis/frmBiDimGridAndGraph.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace kforms {

void frmBiDimGridAndGraph::ShowGrid(QWidget *, std::shared_ptr<clsDataSource> &, bool)
{
    raiseNotAvailable(QStringLiteral("frmBiDimGridAndGraph"), QStringLiteral("ShowGrid"));
}

} // namespace kforms
