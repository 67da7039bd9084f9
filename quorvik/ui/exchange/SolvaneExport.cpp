#include "quorvik/ui/exchange/SolvaneExport.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

void ExportCustomerToSolvane(QWidget *&, std::shared_ptr<clsDataSource> &)
{
    ui::MsgBox(QStringLiteral("L'esportazione dei clienti verso Solvane non è ancora disponibile."),
               ui::vbInformation);
}

} // namespace quorvik
