#include "quorvik/ui/exchange/SolvaneExport.h"

#include "quorvik/exchange/siblings/SolvaneCustomerExport.h"
#include "quorvik/ui/exchange/frmParamExportSolvane.h"
#include "quorvik/ui/shell/tools/BatchHostWindow.h"

#include "quorvik/services/ProgramState.h"

namespace quorvik {

void ExportCustomerToSolvane(QWidget *&owner, std::shared_ptr<clsDataSource> &customers)
{
    QString folder;
    if (!frmParamExportSolvane::ShowSelections(owner, folder)) return;
    BatchHostWindow host(owner);
    siblings::ExportCustomerToSolvane(host, *customers, folder, program().eventReceiver);
}

} // namespace quorvik
