#pragma once

// Barcodes of scales and price-labelling machines: after a prefix
// character, the article code with a quantity or an amount, cut out by the
// positions (from 1) and lengths of their layout.
//
//     BarcodeLayout scale{.PosizioneCodice = 2, .LunghezzaCodice = 6,
//                         .PosizioneImporto = 8, .LunghezzaImporto = 5, .CoefficienteValuta = 100};
//     readBarcode(u"21234560123 4"_s, scale, noConversion);   // code 123456, amount 12.34

#include "quorvik/documents/arith/modGlobal_money.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace quorvik::modGlobal {

/// A row of CodiciBarre, as the reading uses it.
struct BarcodeLayout {
    /// 0 counts as 1.
    int32_t PosizioneCodice = 1;
    /// 0: to the end of the barcode.
    int32_t LunghezzaCodice = 13;
    /// 0 or less (either of the two): no quantity.
    int32_t PosizioneQuantita = 0;
    int32_t LunghezzaQuantita = 0;
    /// 0 or less (either of the two): no amount.
    int32_t PosizioneImporto = 0;
    int32_t LunghezzaImporto = 0;
    /// The amount is in the conversion currency.
    bool ConversioneValuta = false;
    /// The amount is divided by it; 0: not divided.
    double CoefficienteValuta = 0;
};

/// What a barcode holds; a part its layout has not, or that is no number,
/// is absent.
struct BarcodeReading {
    QString code;
    std::optional<double> quantity;
    std::optional<Currency> amount;
};

/// Cuts the barcode by the layout. A numeric piece reads with the period as
/// its decimal point, up to the first character that fits no number; an
/// amount of the conversion currency goes through `fromConversionCurrency`
/// before the coefficient divides it. A code length that comes out negative
/// (a code position more than one past the end) raises Invalid procedure
/// call (5).
BarcodeReading readBarcode(const QString &barcode, const BarcodeLayout &layout,
                           const std::function<Currency(Currency)> &fromConversionCurrency);

} // namespace quorvik::modGlobal
