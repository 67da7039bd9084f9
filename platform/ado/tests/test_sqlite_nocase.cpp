// The SQLite handle's own NOCASE: texts compared without regard to case,
// ASCII letters folded byte by byte, beyond ASCII as the program's texts
// compare.

#include "AdoTestSupport.h"
#include "SqliteFileTest.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace ado::engine;
using namespace adotest;
using com::Variant;

namespace {

/// NOCASE's rule, byte by byte: ASCII letters folded to lower case, the
/// first byte apart deciding, from the first byte beyond ASCII on QString's
/// comparison of the rests, then the shorter first.
int nocaseByBytes(const QByteArray &x, const QByteArray &y)
{
    const qsizetype n = std::min(x.size(), y.size());
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int(c); };
    for (qsizetype i = 0; i < n; ++i) {
        const auto cx = static_cast<unsigned char>(x[i]), cy = static_cast<unsigned char>(y[i]);
        if ((cx | cy) & 0x80) {
            const int c = QString::fromUtf8(x.mid(i)).compare(QString::fromUtf8(y.mid(i)), Qt::CaseInsensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        if (fold(cx) != fold(cy)) return fold(cx) < fold(cy) ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

class SqliteNoCase : public SqliteFileTest {
protected:
    Variant scalar(const QString &sql, std::span<const Variant> params)
    {
        return readRows(*cn->query(sql, params)).at(0).at(0);
    }
};

} // namespace

TEST_F(SqliteNoCase, TextComparesByTheFirstByteApartFoldedWhereverItStands)
{
    // Texts of the lengths around the 8 and 16 bytes compared at once, apart at
    // each place by the characters around the letters ('@' before 'A', '['
    // and '`' between the cases, '{' after 'z'), with and without a letter in
    // the other case before that place or an accented one after it.
    const QByteArray apart = "@AZ[`az{ 0";
    std::vector<std::pair<QByteArray, QByteArray>> pairs;
    for (const int length : {1, 7, 8, 9, 15, 16, 17, 24, 33}) {
        for (int at = 0; at < length; ++at) {
            for (const char cx : apart) {
                for (const char cy : apart) {
                    QByteArray x(length, 'm'), y(length, 'm');
                    x[at] = cx;
                    y[at] = cy;
                    pairs.emplace_back(x, y);
                    if (at > 0) {
                        QByteArray z = y;
                        z[at - 1] = 'M';
                        pairs.emplace_back(x, z);
                    }
                    if (at + 1 < length && (cx == 'A' || cx == 'z')) {
                        pairs.emplace_back(x + "\xc3\xa9", y + "\xc3\x89");
                        QByteArray e = y;
                        e.replace(at + 1, 1, "\xc3\xa0");
                        pairs.emplace_back(x, e);
                    }
                }
            }
            QByteArray x(length, 'm');
            pairs.emplace_back(x, x + "a");
            pairs.emplace_back(x + "B", x.toUpper() + "b");
        }
    }
    // Texts of up to forty characters, letters in either case, the bytes
    // around them and accented letters anywhere, the second a few changes
    // away from the first (a fixed sequence, the same on every run).
    const char *const pieces[] = {"a", "A", "m", "M", "z", "Z", "[", "`", "@", "{", " ", "\xc3\xa9", "\xc3\x89"};
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (int k = 0; k < 1500; ++k) {
        QByteArray x;
        const uint32_t length = next(41);
        const bool accented = next(4) == 0;
        for (uint32_t c = 0; c < length; ++c) x += pieces[next(accented ? 13 : 11)];
        QByteArray y = x;
        for (uint32_t change = next(3) + 1; change > 0 && !y.isEmpty(); --change)
            y.replace(qsizetype(next(uint32_t(y.size()))), 1, pieces[next(11)]);
        pairs.emplace_back(x, y);
    }
    pairs.emplace_back("", "");
    pairs.emplace_back("", "a");
    pairs.emplace_back("Articolo 12345 di prova", "ARTICOLO 1234 DI PROVA");
    pairs.emplace_back("Città di prova", "CITTÀ di PROVA");
    pairs.emplace_back("perché", "Perche");

    for (const auto &[x, y] : pairs) {
        const Variant params[] = {Variant(QString::fromUtf8(x)), Variant(QString::fromUtf8(y)),
                                  Variant(QString::fromUtf8(x)), Variant(QString::fromUtf8(y))};
        const int got = int(scalar(QStringLiteral("SELECT CASE WHEN ? = ? COLLATE NOCASE THEN 0 "
                                                  "WHEN ? < ? COLLATE NOCASE THEN -1 ELSE 1 END"),
                                   params)
                                .toLong());
        // The bytes the engine holds: a character cut by a change is made whole again.
        EXPECT_EQ(got, nocaseByBytes(QString::fromUtf8(x).toUtf8(), QString::fromUtf8(y).toUtf8()))
            << x.toStdString() << " | " << y.toStdString();
        if (HasFailure()) break;
    }
}
