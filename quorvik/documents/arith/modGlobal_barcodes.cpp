/*
 * Cuts a barcode into its article code and, where the layout has them, a quantity and an amount.
 * The code is always read, while the two numbers pass through one helper that leaves them absent
 * when they cannot be read.
 */
#include "quorvik/documents/arith/modGlobal_barcodes.h"

#include "com/Runtime.h"

namespace quorvik::modGlobal {

namespace {

// The piece at a position and length, when the layout has one and it is a
// number in the user's locale.
std::optional<double> numericPiece(const QString &barcode, int32_t position, int32_t length)
{
    if (position <= 0 || length <= 0) return std::nullopt;
    const com::Variant piece = vb::Mid(com::Variant(barcode), com::Variant(position), com::Variant(length));
    if (!vb::IsNumeric(piece)) return std::nullopt;
    return vb::Val(piece);
}

} // namespace

BarcodeReading readBarcode(const QString &barcode, const BarcodeLayout &layout,
                           const std::function<Currency(Currency)> &fromConversionCurrency)
{
    BarcodeReading reading;
    const int32_t start = layout.PosizioneCodice == 0 ? 1 : layout.PosizioneCodice;
    // Positions count from 1, hence the added one: 13 characters from position 2 give 13 - 2 + 1 =
    // 12.
    const int32_t length = layout.LunghezzaCodice == 0 ? int32_t(barcode.size()) - start + 1 : layout.LunghezzaCodice;
    reading.code = vb::Mid(com::Variant(barcode), com::Variant(start), com::Variant(length)).toString();
    reading.quantity = numericPiece(barcode, layout.PosizioneQuantita, layout.LunghezzaQuantita);

    const std::optional<double> amount = numericPiece(barcode, layout.PosizioneImporto, layout.LunghezzaImporto);
    if (!amount) return reading;
    Currency value = asCurrency(*amount);
    // The function is called only for such a layout, so others may pass an empty one. It gets the
    // amount before the division.
    if (layout.ConversioneValuta) value = fromConversionCurrency(value);
    if (layout.CoefficienteValuta != 0) value = asCurrency(value.toDouble() / layout.CoefficienteValuta);
    reading.amount = value;
    return reading;
}

} // namespace quorvik::modGlobal
