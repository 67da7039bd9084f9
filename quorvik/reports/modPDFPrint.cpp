#include "quorvik/reports/modPDFPrint.h"

namespace quorvik::modPDFPrint {

void AnswerPDFSaveAsDialog() {}

void ClosePDFGenerator() {}

} // namespace quorvik::modPDFPrint
