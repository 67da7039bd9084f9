#pragma once

// The Olivetti CRF 4600 register (Type 0, the default model): framed
// commands of length-prefixed fields, a pause of CommandWait before each.

#include "quorvik/fiscal/serialdrivers/clsSerialDriver.h"

namespace quorvik {

class clsCRF4600 final : public clsSerialDriver {
public:
    clsCRF4600();

    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;
};

} // namespace quorvik
