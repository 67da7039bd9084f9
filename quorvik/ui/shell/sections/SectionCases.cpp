#include "quorvik/ui/shell/sections/SectionCases.h"

namespace quorvik {

bool FillSectionQuery(const SectionNode &, SectionQuery &, SectionCaseHost &)
{
    // Every key is a plain table view until its case is registered here.
    return false;
}

} // namespace quorvik
