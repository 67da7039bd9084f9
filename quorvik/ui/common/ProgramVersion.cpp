/*
 * Returns the three version numbers that the build supplies as macros.
 */
#include "quorvik/ui/common/ProgramVersion.h"

namespace quorvik {

ProgramVersion RunningVersion() { return {QUORVIK_VERSION_MAJOR, QUORVIK_VERSION_MINOR, QUORVIK_VERSION_PATCH}; }

} // namespace quorvik
