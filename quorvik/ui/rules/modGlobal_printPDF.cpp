#include "quorvik/ui/rules/modGlobal_printPDF.h"

namespace quorvik::modGlobal {

bool PrintDocumentsToPDF(std::shared_ptr<clsDataSource> &, QObject *, bool, const QString &, bool, QString &pdfPath,
                         bool, const QString &)
{
    pdfPath.clear();
    return false;
}

} // namespace quorvik::modGlobal
