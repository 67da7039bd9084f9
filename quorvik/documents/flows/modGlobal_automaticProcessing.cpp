/*
 * Holds the single program-wide flag that the AutomaticProcessing guard sets and clears.
 */
#include "quorvik/documents/flows/modGlobal_automaticProcessing.h"

namespace quorvik::modGlobal {

bool g_blnAutomaticProcessing = false;

} // namespace quorvik::modGlobal
