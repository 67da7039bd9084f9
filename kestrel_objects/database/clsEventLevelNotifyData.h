#pragma once

// The levels and counters that nested reference-change notifications of the
// data sources hand down to each other, so that every phase of one change
// runs once. Plain public fields, as the event engine reads and writes them.

#include <cstdint>

class clsEventLevelNotifyData final {
public:
    /// Phase bits: 1 first event, 2 table class, 4 complete event, 8 final step.
    int16_t intBaseLevel = 0;
    int16_t lngCount = 0;
    int16_t intUpdateLevel = 0;
    int32_t lngUpdateCount = 0;
    int16_t intBeforeUpdateLevel = 0;
    int32_t lngBeforeUpdateCount = 0;
    int16_t intBeforeUpdateLevelError = 0;
    int16_t intUpdateLevelError = 0;
    bool blnDeleting = false;
    /// The phase a running notification is in; Reset leaves it alone.
    int16_t intProcessingLevel = 0;

    /// Every field back to 0 (blnDeleting to False) but intProcessingLevel.
    void Reset();
};
