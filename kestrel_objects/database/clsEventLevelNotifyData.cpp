#include "database/clsEventLevelNotifyData.h"

void clsEventLevelNotifyData::Reset()
{
    const int16_t processing = intProcessingLevel;
    *this = clsEventLevelNotifyData();
    intProcessingLevel = processing;
}
