#pragma once

// A scanned or typed code recognised by its first character among the
// barcode layouts of CodiciBarre and cut into article code, quantity and
// amount.
//
//     QString code = text; double quantity = 1; com::Currency amount{};
//     if (!modGlobal::ParseBarcodeData(text, code, quantity, amount)) code = text;

#include <QString>

namespace com { struct Currency; }

namespace quorvik::modGlobal {

/// True when a layout has the barcode's first character as its prefix; the
/// code is then written, the quantity and the amount only when the layout
/// holds them as numbers (the caller presets them). The amount of a
/// conversion-currency layout is converted into the default currency.
bool ParseBarcodeData(const QString &barcode, QString &code, double &quantity, com::Currency &amount);

} // namespace quorvik::modGlobal
