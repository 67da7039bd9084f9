// The kept values' key texts written into one buffer read as the texts the
// rules composed with arg() and join() before: a kept value is found under
// the same key, whatever kind of value a part is.

#include "quorvik/documents/flows/keyText_p.h"

#include "com/Variant.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using quorvik::modGlobal::KeyText;

// Kept values are looked up by this text, so a part written in another form would miss a value
// already kept. The key is compared with both older ways of composing it.
TEST(KeyText, EveryKindOfPartReadsAsItsJoinedText)
{
    // Holds the lowest 16 and 32 bit numbers, whose sign cannot simply be turned round, an empty
    // text, and a text with the separator and a place marker inside.
    const com::Variant parts[] = {com::Variant(int16_t(-32768)), com::Variant(int32_t(0)),
                                  com::Variant(int32_t(std::numeric_limits<int32_t>::min())),
                                  com::Variant(int32_t(2147483647)), com::Variant(uint8_t(255)),
                                  com::Variant(12.5), com::Variant(com::Currency::fromScaled(123456)),
                                  com::Variant(true), com::Variant(QStringLiteral("Città|%1")),
                                  com::Variant(QString())};
    for (const com::Variant &part : parts) {
        const QString joined = QStringList{QStringLiteral("rate"), QString::number(quintptr(&part)),
                                           QStringLiteral("CodiciIva"), part.toString()}
                                   .join(QLatin1Char('|'));
        // The two texts go in through one arg() call, which replaces both markers at once; in
        // separate calls the %1 inside a part would be taken for a marker.
        const QString argued = QStringLiteral("rate|%1|%2|%3")
                                   .arg(quintptr(&part))
                                   .arg(QStringLiteral("CodiciIva"), part.toString());

        const QString key =
            (KeyText(QLatin1StringView("rate")) << quintptr(&part) << QStringLiteral("CodiciIva") << part).take();

        EXPECT_EQ(key, joined) << part.toString().toStdString();
        EXPECT_EQ(key, argued) << part.toString().toStdString();
    }
}

// An empty part still writes its separator, so the first key ends in "|0|" and differs from a key
// without that part. Parts are added to a key already composed, which must come out unchanged in
// front.
TEST(KeyText, NumbersAndEmptyPartsFollowAKeyMadeBefore)
{
    const QString road = QStringLiteral("price|1|2");
    const int64_t prices[] = {std::numeric_limits<int64_t>::min(), -1, 0, 999999999999};
    QStringList texts;
    for (int64_t p : prices) texts << QString::number(p);

    KeyText none(road, 8);
    none << 0 << QLatin1StringView();
    KeyText all(road, 8);
    all << 2;
    for (int64_t p : prices) all << p;

    EXPECT_EQ(none.take(), road + QStringLiteral("|0|"));
    EXPECT_EQ(all.take(), road + QStringLiteral("|2|") + texts.join(QLatin1Char('|')));
}
