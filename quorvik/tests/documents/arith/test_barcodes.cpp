/*
 * Checks how readBarcode cuts a scanned text into code, quantity and amount by the positions and
 * lengths of a BarcodeLayout. A table pairs each barcode with a layout and the expected parts, and
 * the loop passes the currency function that the layout calls for. A part that is absent or
 * unreadable comes back as an empty optional, while a code position too far past the end raises an
 * error, tested separately.
 */
#include "quorvik/documents/arith/modGlobal_barcodes.h"

#include "../../support/Money.h"

#include "com/UserLocale.h"
#include "testing/ErrorNumber.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quorvik::modGlobal;
using qvtest::money;
using quorviktest::errorNumberOf;

namespace {

Currency noConversion(Currency c) { return c; }
// Lire into euro.
Currency fromLire(Currency c) { return asCurrency(c.toDouble() / 1936.27); }

TEST(Barcodes, LayoutsCutCodeQuantityAndAmount)
{
    // Positions count from 1: in "21234560123412" the code is characters 2 to 7, "123456", and the
    // amount characters 8 to 12, "01234", divided by 100 to give 12.34.
    const BarcodeLayout scale{.PosizioneCodice = 2, .LunghezzaCodice = 6, .PosizioneImporto = 8,
                              .LunghezzaImporto = 5, .CoefficienteValuta = 100};
    BarcodeLayout toTheEnd = scale;
    // Length 0 takes the rest of the text, even over the amount's characters.
    toTheEnd.LunghezzaCodice = 0;
    BarcodeLayout noCoefficient = scale;
    // A zero coefficient leaves the amount undivided, so "01234" reads as 1234.
    noCoefficient.CoefficienteValuta = 0;
    const BarcodeLayout weighed{.PosizioneCodice = 0, .LunghezzaCodice = 4, .PosizioneQuantita = 5,
                                .LunghezzaQuantita = 5};
    const BarcodeLayout shortCode{.PosizioneCodice = 2, .LunghezzaCodice = 4, .PosizioneImporto = 6,
                                  .LunghezzaImporto = 4, .CoefficienteValuta = 100};
    BarcodeLayout inLire = shortCode;
    inLire.ConversioneValuta = true;
    // With no coefficient, 9999 goes whole to the conversion: 9999 / 1936.27 gives 5.1641 at four
    // decimals.
    inLire.CoefficienteValuta = 0;
    struct Case {
        const char *what;
        const char *barcode;
        const BarcodeLayout &layout;
        const char *code;
        // An empty optional differs from zero: "X1500" yields no quantity at all, whereas "1,500"
        // yields 1.
        std::optional<double> quantity;
        std::optional<double> amount;
    } const cases[] = {
        {"code and amount in cents", "21234560123412", scale, "123456", {}, 12.34},
        {"code to the end", "21234560123412", toTheEnd, "1234560123412", {}, 12.34},
        {"amount as read", "21234560123412", noCoefficient, "123456", {}, 1234},
        {"letters in the amount", "2123456A123412", scale, "123456", {}, {}},
        {"position 0 is the first", "12341.500", weighed, "1234", 1.5, {}},
        {"a comma ends the number", "12341,500", weighed, "1234", 1, {}},
        {"letters in the quantity", "1234X1500", weighed, "1234", {}, {}},
        {"shorter than the layout", "212", scale, "12", {}, {}},
        {"code and amount", "2XYZW1250", shortCode, "XYZW", {}, 12.5},
        {"converted currency", "2XYZW9999", inLire, "XYZW", {}, 5.1641},
        {"code position just past the end", "21234560123412", BarcodeLayout{.PosizioneCodice = 15, .LunghezzaCodice = 0}, "", {}, {}},
    };
    for (const Case &c : cases) {
        const bool lire = c.layout.ConversioneValuta;
        const BarcodeReading r = readBarcode(QString::fromUtf8(c.barcode), c.layout, lire ? fromLire : noConversion);

        EXPECT_EQ(r.code, QString::fromUtf8(c.code)) << c.what;
        EXPECT_EQ(r.quantity, c.quantity) << c.what;
        EXPECT_EQ(r.amount, c.amount ? std::optional<Currency>(money(*c.amount)) : std::nullopt) << c.what;
    }
}

// The text has 14 characters: position 15 still gives an empty code in the table above, position
// 16 is an invalid call.
TEST(Barcodes, ACodePositionTwoPastTheEndIsAnInvalidCut)
{
    const BarcodeLayout farAway{.PosizioneCodice = 16, .LunghezzaCodice = 0};

    EXPECT_EQ(errorNumberOf([&] { readBarcode(QStringLiteral("21234560123412"), farAway, noConversion); }),
              com::vbErrInvalidCall);
}

} // namespace
