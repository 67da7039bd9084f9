#pragma once

// What the drivers of RCH's vendor controls share: the controls' status
// texts and the amount in minor units as they take it.
//
//     modRCH::GetStatusText(522);            // "Porta di comunicazione errata"
//     modRCH::AmountToMinorUnits(12.5, 2);   // "1250"

#include <QString>

#include <cstdint>

namespace quorvik::modRCH {

/// The control's status codes a driver awaits or reports.
enum : int32_t {
    kStatusTimeout = 521,
    kStatusAccepted = 1001,
    kStatusCompleted = 1010,
    kStatusProcessed = 1011,
};

/// The text of a status of the RCH control; empty for a code it does not list.
QString GetStatusText(int32_t status);
/// The amount rounded half up to `decimals`, times 10 to the `decimals`,
/// as whole digits.
QString AmountToMinorUnits(double amount, int16_t decimals);

} // namespace quorvik::modRCH
