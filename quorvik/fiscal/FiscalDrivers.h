#pragma once

// The model table of the cash register: which driver each Type makes and
// which parameters the factory hands it. The one place that knows every
// driver class.

#include "quorvik/fiscal/itfFiscalPrinter.h"

#include <cstdint>
#include <memory>

namespace quorvik {

enum class FiscalParameters {
    None,          ///< no driver for the Type
    PortAndText,   ///< port number, port settings text
    PortOnly,      ///< port number
    RCHCodes,      ///< port number, speed code, data-bits code
};

/// What Type hands its driver; None for 99, -1 and every Type without a row.
FiscalParameters fiscalParametersOf(int32_t type);
/// A new driver of Type (one with parameters); raises what the driver's
/// creation raises.
std::shared_ptr<itfFiscalPrinter> makeFiscalDriver(int32_t type);

} // namespace quorvik
