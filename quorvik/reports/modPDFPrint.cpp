#include "quorvik/reports/modPDFPrint.h"

namespace quorvik::modPDFPrint {

void AnswerPDFSaveAsDialog() {}

} // namespace quorvik::modPDFPrint
