#pragma once

// The settings of the fiscal cash register (section "FiscalPrinterParam" of
// the settings store). Drivers read Timout, CommandWait and DescriptionLen
// at the moment of use.

#include <QString>

#include <cstdint>

namespace quorvik {

struct FiscalPrinterParam {
    int32_t Type = 0;
    int16_t COMPortNumber = 1;
    QString COMPortParam = QStringLiteral("9600,n,8,1");
    int32_t CommandWait = 700;
    int32_t Timout = 5000;
    int16_t DescriptionLen = 20;
    int32_t DefaultDepartment = 4;
    bool CurrencyConversion = false;
    bool SendDescription = true;
    bool SendDisplay = true;
    bool SendDiscount = true;
    bool DrawerButton = false;
    bool SendCopy2nd = false;
};

/// The settings read by the last LoadFiscalPrinterParam.
FiscalPrinterParam &fiscalPrinterParam();
/// Reads section "FiscalPrinterParam", each missing key at its default:
/// numbers by the text's leading number (0 for none), flags by
/// SettingToBoolean.
void LoadFiscalPrinterParam();
/// Writes the thirteen keys of the settings, in the record's order, as texts.
void SaveFiscalPrinterParam();

} // namespace quorvik
