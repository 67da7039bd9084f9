// The simulated devices' own track-1 stripe, held to the bytes the devices'
// protocol gives, before any driver is tried against it.

#include "MagneticPeers.h"

#include <gtest/gtest.h>

namespace {

using namespace kformstest;

TEST(CardPeerStripe, TheWrittenAndReadBytesOfTheProtocolsExamples)
{
    const stripe::Bits one = stripe::encode(QStringLiteral("%1?"));
    EXPECT_EQ(one.size(), 28u) << "three characters and the check character";
    EXPECT_EQ(stripe::lowFirst(one), QByteArray("\xC5\xE8\x67\x01")) << "as the driver sends it";
    EXPECT_EQ(stripe::highFirst(one), QByteArray("\xA3\x17\xE6\x80")) << "as the device reads it back";
    EXPECT_EQ(stripe::decode(stripe::fromLowFirst(QByteArray("\xC5\xE8\x67\x01"))).left(3), QStringLiteral("%1?"));
    EXPECT_EQ(stripe::decode(one).at(3), stripe::character(0x0B)) << "the check character";

    const QByteArray nine = stripe::lowFirst(stripe::encode(QStringLiteral("%12340 7?")));
    ASSERT_EQ(nine.size(), 9);
    EXPECT_EQ(nine[5], '\0') << "a zero byte inside the track";
}

TEST(CardPeerStripe, TheThreeCharactersOutOfByteOrderAndTheOnesOutsideTheAlphabet)
{
    EXPECT_EQ(stripe::code(u'@'), 12);
    EXPECT_EQ(stripe::code(u','), 13);
    EXPECT_EQ(stripe::code(u'-'), 32);
    EXPECT_EQ(stripe::code(u'A'), 33);
    EXPECT_EQ(stripe::code(u'_'), 63);
    EXPECT_EQ(stripe::code(u'a'), 63) << "lower case is not in the alphabet";
    for (int c = 0; c < 64; ++c) EXPECT_EQ(stripe::code(stripe::character(c)), c);
}

} // namespace
