#include "quorvik/services/modZentoFormUtility.h"

#include "com/TextValues.h"

#include <array>

namespace modZentoFormUtility {

namespace {

// What a character is worth at an odd position of a tax code, by its value
// (a digit counts as the letter of the same index).
constexpr std::array<int, 26> kOddValues = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                            20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isCapital(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

} // namespace

bool IsValidCodiceFiscale(const QString &text)
{
    // Letters and digits in their places; digits replaced by letters (the
    // codes that tell identical ones apart) do not pass.
    QString pattern;
    for (const QChar c : text) {
        if (isDigit(c)) pattern += QLatin1Char('1');
        else if (isCapital(c)) pattern += QLatin1Char('0');
    }
    if (pattern != QLatin1String("0000001101101110")) return false;
    const qsizetype length = text.size();
    if (length < 16) return false;

    int sum = 0;
    for (qsizetype i = 0; i < length - 1; ++i) {
        const QChar c = text.at(i);
        const int value = isDigit(c) ? c.unicode() - '0' : isCapital(c) ? c.unicode() - 'A' : c.unicode();
        if (i % 2 == 0) {  // the 1st, 3rd ... character
            if (value < 0 || value > 25) return false;
            sum += kOddValues[size_t(value)];
        } else {
            sum += value;
        }
    }
    return text.at(length - 1) == QChar(u'A' + sum % 26);
}

bool IsValidPartitaIVA(const QString &text)
{
    QString digits = text;
    double prefixNumber = 0;
    if (digits.size() == 13 && !com::parseNumberText(digits.left(2), prefixNumber)) digits.remove(0, 2);
    if (digits.size() != 11) return false;
    for (const QChar c : digits) {
        if (!isDigit(c)) return false;
    }
    auto digit = [&](int position) { return digits.at(position - 1).unicode() - '0'; };
    int x = 0;
    for (int p = 1; p <= 9; p += 2) x += digit(p);
    int y = 0;
    for (int p = 2; p <= 10; p += 2) {
        const int twice = 2 * digit(p);
        y += twice > 9 ? twice - 9 : twice;
    }
    int check = 10 - (x + y) % 10;
    if (check == 10) check = 0;
    return digit(11) == check;
}

} // namespace modZentoFormUtility
