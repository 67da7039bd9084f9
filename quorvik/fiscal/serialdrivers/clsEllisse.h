#pragma once

// The Omega ELLISSE register worked through its keys (Type 3): each step
// of a receipt is one three-digit key code in a checksummed frame.

#include "quorvik/fiscal/serialdrivers/clsSerialDriver.h"

namespace quorvik {

class clsEllisse final : public clsSerialDriver {
public:
    clsEllisse();

    void NewSession(int16_t &p_nCurrencyDecimals) override;
    void EndSession(double p_nTotalAmount, QString p_sDescription) override;
    void CancelSession() override;
    void SendData(double p_dblPrice, double p_dblCount, QString p_strDescription, int16_t p_intDepartment,
                  int16_t p_intDiscountPerc, double p_dblOriginalPrice) override;

private:
    void key(int code, int32_t errorCode, const QString &message);
};

} // namespace quorvik
