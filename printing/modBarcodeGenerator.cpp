/*
 * Turns a text or an EAN number into a row of filled boxes laid left to right on a report surface.
 * For Code 128 the text first gets its check character, then each symbol value selects a string of
 * element widths to draw. For EAN the digits become a string of modules, and each module is drawn
 * as a box of its own. Light parts are painted white rather than skipped, and the running offset
 * that places the next box ends up as the returned width.
 */
#include "printing/modBarcodeGenerator.h"

#include "printing/ReportSurface.h"

#include "com/ComError.h"

#include <array>
#include <cstdint>

namespace modBarcodeGenerator {

namespace {

// The symbol values of code set B: 0-94 the printable characters from the
// blank to "~", then twelve letters that stand for the function and control
// values 95-106 (104 start B, 106 stop).
const QString &alphabet()
{
    // A character's position here is its symbol value and its index into kWidths ("A" is 33), so
    // the order must match that table. A text that holds one of the twelve letters encodes that
    // letter's value; it is not dropped.
    static const QString a = [] {
        QString s;
        for (char16_t c = 32; c <= 126; ++c) s += QChar(c);
        s += QString::fromUtf16(u"\u00EE\u00EC\u00C4\u00C5\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9");
        return s;
    }();
    return a;
}

// Bar, space, bar, space, bar, space widths of each symbol value.
constexpr std::array<const char *, 107> kWidths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};
constexpr int kStartB = 104;
// Its pattern has a seventh element, so the code ends on a bar. The other symbols end on a space,
// which lets the next one start with a bar.
constexpr int kStop = 106;

// Seven modules per digit, "1" dark. Sets A and B serve the left half and start light; set C
// serves the right half and starts dark.
constexpr std::array<const char *, 10> kSetA = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr std::array<const char *, 10> kSetB = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                                "0111001", "0000101", "0010001", "0001001", "0010111"};
constexpr std::array<const char *, 10> kSetC = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                                "1001110", "1010000", "1000100", "1001000", "1110100"};
// Indexed by the first of 13 digits: "0" takes set A and "1" set B for the six digits after it.
constexpr std::array<const char *, 10> kParity13 = {"000000", "001011", "001101", "001110", "010011",
                                                    "011001", "011100", "010101", "010110", "011010"};

constexpr uint32_t kBlack = 0;
constexpr uint32_t kWhite = 0xFFFFFF;

const QString kEanSource = QStringLiteral("BG_EANToBin");

void fill(printing::ReportSurface &target, double x, double y, double w, double h, uint32_t rgb)
{
    target.box(x, y, x + w, y + h, printing::ReportSurface::Filled, int64_t(rgb));
}

} // namespace

// The sum starts at the start symbol's value and adds each kept character's value times its
// position. "A" gives 104 + 1 * 33 = 137, and 137 % 103 = 34 is "B", so the result is "AB". An
// empty text still gets a check character: 104 % 103 = 1, "!".
QString AppendCode128BCheck(const QString &text)
{
    const QString &a = alphabet();
    int32_t sum = kStartB;
    QString kept;
    for (QChar c : text) {
        const qsizetype value = a.indexOf(c);
        if (value < 0) continue;
        kept += c;
        // The character is already appended, so the size is its position counted from 1; dropped
        // characters take up no position.
        sum += int32_t(kept.size()) * int32_t(value);
        // The old sum was a 16-bit integer, reduced only at the end.
        if (sum > 32767) com::raiseError(com::vbErrOverflow);
    }
    // The remainder is 0-102, so it is always an index within the alphabet.
    kept += a.at(sum % 103);
    return kept;
}

// Each call starts again with a bar, and the caller adds the returned width to its own offset to
// place the next pattern.
float DrawBarWidthPattern(printing::ReportSurface &target, const QString &widths, float y, float x, float barHeight,
                          float barUnit)
{
    float offset = 0;
    bool bar = true;
    for (QChar digit : widths) {
        const float w = float(digit.digitValue()) * barUnit;
        fill(target, double(x) + offset, y, w, barHeight, bar ? kBlack : kWhite);
        offset += w;
        bar = !bar;
    }
    return offset;
}

float DrawBarcode128B(printing::ReportSurface &target, const QString &code, float y, float x, float barHeight,
                      float barUnit)
{
    // Done before the start symbol is drawn, so an overflow leaves the surface untouched.
    const QString text = AppendCode128BCheck(code);
    float offset = DrawBarWidthPattern(target, QString::fromLatin1(kWidths[kStartB]), y, x, barHeight, barUnit);
    for (QChar c : text) {
        // Never -1: the text now holds only characters found in the alphabet.
        const auto value = size_t(alphabet().indexOf(c));
        offset += DrawBarWidthPattern(target, QString::fromLatin1(kWidths[value]), y, x + offset, barHeight, barUnit);
    }
    offset += DrawBarWidthPattern(target, QString::fromLatin1(kWidths[kStop]), y, x + offset, barHeight, barUnit);
    return offset;
}

QString BG_EANToBin(const QString &code)
{
    const QString digits = code.trimmed();
    if (digits.size() != 13 && digits.size() != 8)
        com::raiseError(com::vbErrInvalidCall, kEanSource, QStringLiteral("Codice EAN non valido, deve essere di 8 o 13 caratteri"));
    // Only ASCII digits may pass, because digitValue() also accepts other Unicode digits and its
    // result indexes the ten-entry tables below.
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            com::raiseError(com::vbErrInvalidCall, kEanSource,
                            QStringLiteral("Carattere [%1] non valido per un codice EAN").arg(c));
    }
    // Eight digits use set A for the whole left half.
    QString parity = QStringLiteral("0000");
    QString encoded = digits;
    if (digits.size() == 13) {
        // The first digit is not drawn; it shows only in the choice of sets. For 8001234567890 the
        // 8 gives "010110", so the left digits 0 0 1 2 3 4 use A B A B B A.
        parity = QString::fromLatin1(kParity13[size_t(digits.at(0).digitValue())]);
        encoded = digits.mid(1);
    }
    const qsizetype half = encoded.size() / 2;
    // Three light modules, then the dark-light-dark guard; the end mirrors this. With the five
    // middle modules, 13 digits make 6 + 42 + 5 + 42 + 6 = 101.
    QString out = QStringLiteral("000101");
    for (qsizetype i = 0; i < half; ++i) {
        const auto d = size_t(encoded.at(i).digitValue());
        out += QString::fromLatin1(parity.at(i) == QLatin1Char('1') ? kSetB[d] : kSetA[d]);
    }
    out += QStringLiteral("01010");
    for (qsizetype i = half; i < encoded.size(); ++i) out += QString::fromLatin1(kSetC[size_t(encoded.at(i).digitValue())]);
    out += QStringLiteral("101000");
    return out;
}

float DrawBarcodeEAN(printing::ReportSurface &target, const QString &code, float y, float x, float barHeight,
                     float barUnit)
{
    const QString modules = BG_EANToBin(code);
    float offset = 0;
    for (QChar m : modules) {
        fill(target, double(x) + offset, y, barUnit, barHeight, m == QLatin1Char('1') ? kBlack : kWhite);
        offset += barUnit;
    }
    return offset;
}

} // namespace modBarcodeGenerator
