// The two card drivers against simulated devices on a socat pty pair: the
// bytes on the wire, waiting and not waiting, the statuses, the errors, the
// answer that comes in pieces, the scrambled card and the raw track 1.

#include "MagneticPeers.h"

#include "kestrel_forms/devices/magnetic/clsMSR106.h"
#include "kestrel_forms/devices/magnetic/clsMSR206HL.h"

#include "serial/MSComm.h"
#include "testing/ScopedEnvironment.h"

#include "com/ComError.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace kformstest;
using kforms::clsMagneticCardEvents;
using kforms::clsMSR106;
using kforms::clsMSR206HL;

constexpr int32_t kBase = int32_t(0x80040000);

struct Raised {
    int32_t number = 0;
    QString source, description;
};
Raised raisedBy(const std::function<void()> &action)
{
    try {
        action();
    } catch (const com::ComError &e) {
        return {e.number(), e.source(), e.description()};
    }
    return {};
}

/// What the events object heard.
struct Heard {
    int reads = 0, writes = 0, erases = 0;
    bool completed = false;
    QString id, data, status;
    std::shared_ptr<clsMagneticCardEvents> events = std::make_shared<clsMagneticCardEvents>();
    Heard()
    {
        events->OnReadComplete = [this](bool &ok, QString &i, QString &d, QString &s) {
            ++reads;
            completed = ok;
            id = i;
            data = d;
            status = s;
        };
        events->OnWriteComplete = [this](bool &ok, QString &s) {
            ++writes;
            completed = ok;
            status = s;
        };
        events->OnEraseComplete = [this](bool &, QString &) { ++erases; };
    }
};

template <class Peer>
class CardDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.ready());
        ASSERT_TRUE(peer.open());
    }
    template <class Driver>
    void configure(Driver &driver, std::vector<com::Variant> more = {})
    {
        std::vector<com::Variant> parameters{com::Variant(int16_t(1)), com::Variant(QStringLiteral("9600,n,8,1"))};
        parameters.insert(parameters.end(), more.begin(), more.end());
        driver.SetParameters(parameters);
    }
    /// Lets what the driver sent last reach the peer.
    static void settle() { serial::waitProcessingEvents(250); }
    quorviktest::ScopedUserFolders folders;
    quorviktest::SerialLink link{1};
    Peer peer{link};
};

using Msr106 = CardDriver<Msr106Peer>;
using Msr206 = CardDriver<Msr206Peer>;

// ---------------------------------------------------------------- MSR 106

TEST_F(Msr106, AWaitedReadSplitsTheTrackAndAScrambledCardIsReadBackwards)
{
    struct Case {
        const char *card;
        bool crypt;
        const char *id, *data;
    };
    const Case cases[] = {
        {"ABC 12", false, "ABC", "12"},
        {"21 CBA", true, "ABC", "12"},
        {"P10042", false, "P10042", ""},
        {"AB 1 2", false, "AB", "1 2"},
    };
    clsMSR106 driver;
    configure(driver);
    driver.NewSession(nullptr);
    for (const Case &c : cases) {
        peer.card = QByteArray(c.card);
        QString id = QStringLiteral("left"), data = QStringLiteral("left");
        driver.ReadData(1, c.crypt, id, data);
        EXPECT_EQ(id, QString::fromLatin1(c.id)) << c.card;
        EXPECT_EQ(data, QString::fromLatin1(c.data)) << c.card;
    }
    EXPECT_EQ(peer.commands.front(), QByteArray("\x1b" "a")) << "the session starts with a reset";
    EXPECT_EQ(peer.withoutResets(), QList<QByteArray>(4, QByteArray("\x1br")));
}

TEST_F(Msr106, ATrackOfFewerThanThreeCharactersReadsAsNothing)
{
    clsMSR106 driver;
    configure(driver);
    driver.NewSession(nullptr);
    peer.card = QByteArray(); // the device's start and end characters alone
    QString id = QStringLiteral("x"), data = QStringLiteral("y");
    driver.ReadData(1, false, id, data);
    EXPECT_EQ(id, "");
    EXPECT_EQ(data, "");
}

TEST_F(Msr106, WritesAndErasesSendTheDevicesFrames)
{
    clsMSR106 driver;
    configure(driver);
    driver.NewSession(nullptr);

    driver.WriteData(QStringLiteral("ABC"), QString(), false, 1);
    driver.WriteData(QStringLiteral("P10042"), QStringLiteral("15"), true, 1);
    EXPECT_EQ(peer.card, QByteArray("51 24001P")) << "the whole text reversed";
    driver.WriteData(QString(), QStringLiteral("15"), false, 1);
    driver.EraseCard(1);

    const QList<QByteArray> expected = {
        QByteArray("\x1bw\x1bs\x1b\x01" "ABC\x1b\x02" "1\x1b\x03" "1?\x1c"),
        QByteArray("\x1bw\x1bs\x1b\x01" "51 24001P\x1b\x02" "1\x1b\x03" "1?\x1c"),
        QByteArray("\x1bw"),
        QByteArray("\x1b" "c\0", 3),
    };
    EXPECT_EQ(peer.withoutResets(), expected);
    EXPECT_FALSE(peer.card) << "erased";
}

TEST_F(Msr106, AFailureStatusIsRaisedWithTheModelAsSourceAfterTheFailureSignal)
{
    struct Case {
        const char *what;
        std::function<void(clsMSR106 &)> operation;
        int32_t code;
        const char *description;
    };
    const Case cases[] = {
        {"read", [](clsMSR106 &d) { QString i, t; d.ReadData(1, false, i, t); }, 1,
         "Codice: 1\r\rLettura non riuscita, codice 1"},
        {"write", [](clsMSR106 &d) { d.WriteData(QStringLiteral("A"), {}, false, 1); }, 2,
         "Codice: 2\r\rScrittura non riuscita, codice 1"},
        {"erase", [](clsMSR106 &d) { d.EraseCard(1); }, 1, "Codice: 1\r\rInizializzazione carta non riuscita, codice 1"},
    };
    peer.readStatus = peer.writeStatus = peer.eraseStatus = '1';
    peer.card = QByteArray("ABC");
    clsMSR106 driver;
    configure(driver);
    driver.NewSession(nullptr);
    for (const Case &c : cases) {
        settle();
        peer.commands.clear();
        const Raised e = raisedBy([&] { c.operation(driver); });
        settle();
        EXPECT_EQ(e.number, kBase + c.code) << c.what;
        EXPECT_EQ(e.source, QStringLiteral("MSR 106 Series (bassa coercività)")) << c.what;
        EXPECT_EQ(e.description, QString::fromLatin1(c.description)) << c.what;
        ASSERT_EQ(peer.commands.size(), 2) << c.what;
        EXPECT_EQ(peer.commands[1], QByteArray("\x1b\x1b\x85")) << c.what << ": three bytes";
    }
}

TEST_F(Msr106, OperationsThatDoNotWaitReportThroughTheEventsObject)
{
    Heard heard;
    clsMSR106 driver;
    configure(driver);
    driver.NewSession(heard.events);

    peer.waitForSwipe = true;
    peer.card = QByteArray("21 CBA");
    QString id = QStringLiteral("left"), data = QStringLiteral("left");
    driver.ReadData(0, true, id, data);
    EXPECT_EQ(id, "left") << "nothing is filled without waiting";
    ASSERT_TRUE(runUntil([&] { return peer.readPending(); }));
    peer.swipe();
    ASSERT_TRUE(runUntil([&] { return heard.reads > 0; }));
    EXPECT_TRUE(heard.completed);
    EXPECT_EQ(heard.id, "ABC");
    EXPECT_EQ(heard.data, "12");
    EXPECT_EQ(heard.status, "0");

    peer.waitForSwipe = false;
    peer.readStatus = '3';
    driver.ReadData(0, false, id, data);
    ASSERT_TRUE(runUntil([&] { return heard.reads > 1; }));
    EXPECT_FALSE(heard.completed) << "a failure is an event, never an error";
    EXPECT_EQ(heard.status, "3");

    peer.writeStatus = '0';
    driver.WriteData(QStringLiteral("P1"), QStringLiteral("9"), false, 0);
    ASSERT_TRUE(runUntil([&] { return heard.writes > 0; }));
    EXPECT_TRUE(heard.completed);
    EXPECT_EQ(peer.card, QByteArray("P1 9"));

    peer.eraseStatus = '2';
    EXPECT_EQ(raisedBy([&] { driver.EraseCard(0); }).number, 0) << "an erase waits, and tells only when asked to";
    EXPECT_EQ(heard.erases, 0);
    settle();
    EXPECT_EQ(peer.commands.back(), QByteArray("\x1b\x1b\x85"));
}

TEST_F(Msr106, WithoutAnEventsObjectAnOperationThatDoesNotWaitEndsSilently)
{
    clsMSR106 driver;
    configure(driver);
    driver.NewSession(nullptr);
    peer.card = QByteArray("ABC");
    QString id, data;
    driver.ReadData(0, false, id, data);
    ASSERT_TRUE(runUntil([&] { return peer.line().received.endsWith("\x1br"); }));
    serial::waitProcessingEvents(500);
    EXPECT_EQ(id, "");
    driver.ReadData(1, false, id, data);
    EXPECT_EQ(id, "ABC") << "the next operation finds the port clean";
}

TEST_F(Msr106, AnAnswerInPiecesLessThanTheSilenceApartIsTakenOnceWhole)
{
    Heard heard;
    clsMSR106 driver;
    configure(driver);
    driver.NewSession(heard.events);
    peer.card = QByteArray("ABC 12");
    peer.chunks = 4;
    peer.chunkGapMs = 80;

    QString id, data;
    driver.ReadData(1, false, id, data);
    EXPECT_EQ(id, "ABC");
    EXPECT_EQ(data, "12");

    driver.ReadData(0, false, id, data);
    ASSERT_TRUE(runUntil([&] { return heard.reads > 0; }));
    serial::waitProcessingEvents(600);
    EXPECT_EQ(heard.reads, 1) << "one answer, one outcome";
    EXPECT_EQ(heard.id, "ABC");
    EXPECT_FALSE(peer.line().received.contains("\x1b\x1b\x85")) << "no piece was taken for an answer of its own";
}

TEST_F(Msr106, GarbageIsDroppedAndSilenceTimesOut)
{
    Heard heard;
    clsMSR106 driver;
    configure(driver);
    driver.NewSession(heard.events);
    peer.card = QByteArray("ABC");
    peer.garbage = QByteArray("\x07zzz?\x1c\x1b" "0");
    QString id, data;
    driver.ReadData(0, false, id, data);
    serial::waitProcessingEvents(600);
    EXPECT_EQ(heard.reads, 0) << "an answer that does not start with ESC is no answer";

    peer.silent = true;
    QElapsedTimer clock;
    clock.start();
    const Raised e = raisedBy([&] { driver.ReadData(1, false, id, data); });
    EXPECT_GE(clock.elapsed(), 3000);
    EXPECT_EQ(e.number, kBase + 1);
    EXPECT_EQ(e.description, QStringLiteral("Codice: 1\r\rTimeout, il dispositivo non ha risposto"));
}

TEST_F(Msr106, APortThatDoesNotExistFailsTheSessionWithTheSerialControlsError)
{
    clsMSR106 driver;
    driver.SetParameters({com::Variant(int16_t(7)), com::Variant(QStringLiteral("9600,n,8,1"))});
    const Raised e = raisedBy([&] { driver.NewSession(nullptr); });
    EXPECT_EQ(e.number, serial::MSComm::comInvalidPort);
    EXPECT_EQ(e.source, QStringLiteral("MSComm"));
    EXPECT_EQ(raisedBy([&] { driver.SetParameters({com::Variant(int16_t(0)), com::Variant(QStringLiteral("9600,n,8,1"))}); })
                  .number,
              serial::MSComm::comInvalidPort);
}

// ---------------------------------------------------------------- MSR 206 HL

TEST(Track1, FramingTheCardText)
{
    EXPECT_EQ(clsMSR206HL::AsciiToHexForTrack1(QStringLiteral("1"), u'%', u'?'), QByteArray("\xC5\xE8\x67\x01"));
    EXPECT_EQ(clsMSR206HL::HexToAsciiFromTrack1(QByteArray("\xA3\x17\xE6\x80"), u'%', u'?'), QStringLiteral("1"));
    const QByteArray nine = clsMSR206HL::AsciiToHexForTrack1(QStringLiteral("12340 7"), u'%', u'?');
    EXPECT_EQ(nine, stripe::lowFirst(stripe::encode(QStringLiteral("%12340 7?"))));
    EXPECT_EQ(nine.size(), 9);
    EXPECT_EQ(clsMSR206HL::SubstInvalidCharsForTrack1(QStringLiteral("ab-1")), QStringLiteral("  -1"));
    EXPECT_EQ(clsMSR206HL::AsciiToHexForTrack1(QStringLiteral("@,-a"), u'%', u'?'),
              stripe::lowFirst(stripe::encode(QStringLiteral("%@,-_?"))))
        << "the three characters out of byte order, and lower case as \"_\"";
}

TEST(Track1, ReadingBackCompletesTheCodesOfSevenAndEightDigits)
{
    struct Case {
        const char *onCard; // as the stripe holds it
        bool check;         // a check character after it
        const char *read;
    };
    const Case cases[] = {
        {"%1234567?", true, "12345671"},
        {"%12345678?", true, "12345678"},
        {"%AB12?", true, "AB12"},
        {"%1234567890", false, "12345671"},
        {"%123ABCDEFG", false, "12300001"},
        {"123456", false, "123456"},
        {"%P10042 15?", true, "P10042 15"},
        {"%a?", true, "_"},
    };
    for (const Case &c : cases) {
        stripe::Bits bits = stripe::encode(QString::fromLatin1(c.onCard), c.check);
        // Without an end character the stripe ends in bits of no whole character.
        if (!c.check) bits.insert(bits.end(), {true, true, true});
        EXPECT_EQ(clsMSR206HL::HexToAsciiFromTrack1(stripe::highFirst(bits), u'%', u'?'), QString::fromLatin1(c.read))
            << c.onCard;
    }
}

TEST_F(Msr206, EverySessionSetsCoercivityAndEightBitsWaitingForEach)
{
    for (const bool low : {true, false}) {
        peer.commands.clear();
        clsMSR206HL driver;
        configure(driver, {com::Variant(low)});
        driver.NewSession(nullptr);
        const QList<QByteArray> expected = {QByteArray("\x1b" "a"), QByteArray(low ? "\x1by" : "\x1bx"),
                                            QByteArray("\x1bo\x08\x08\x08")};
        EXPECT_EQ(peer.commands, expected) << (low ? "low" : "high");
        EXPECT_EQ(driver.ModelDescription(), QStringLiteral("MSR 206 HL Series (alta coercività)"));
    }
}

TEST_F(Msr206, ARefusedSetUpIsRaisedOutOfTheSession)
{
    struct Case {
        bool low;
        char coercivity, bits;
        const char *description;
        bool failureSignal;
    };
    const Case cases[] = {
        {true, '1', '0', "Codice: 2\r\rImpostazione bassa coercività non riuscita, codice 1", true},
        {false, '4', '0', "Codice: 2\r\rImpostazione alta coercività non riuscita, codice 4", true},
        {false, '0', '2', "Codice: 2\r\rImpostazione 8 bit traccia 1 non riuscita, codice 2", false},
    };
    for (const Case &c : cases) {
        settle();
        peer.commands.clear();
        peer.coercivityStatus = c.coercivity;
        peer.bitsStatus = c.bits;
        clsMSR206HL driver;
        configure(driver, {com::Variant(c.low)});
        const Raised e = raisedBy([&] { driver.NewSession(nullptr); });
        settle();
        EXPECT_EQ(e.number, kBase + 2);
        EXPECT_EQ(e.description, QString::fromUtf8(c.description));
        EXPECT_EQ(peer.commands.contains(QByteArray("\x1b\x1b\x85")), c.failureSignal) << c.description;
    }
}

TEST_F(Msr206, ACardWrittenInRawModeReadsBackAtEitherCoercivity)
{
    struct Case {
        bool low;
        bool crypt;
        const char *id, *data;
        const char *onCard;
    };
    const Case cases[] = {
        {false, false, "P10042", "15", "P10042 15"},
        {true, false, "12340", "7", "12340 7"},
        {true, true, "P10042", "15", "51 24001P"},
    };
    for (const Case &c : cases) {
        clsMSR206HL driver;
        configure(driver, {com::Variant(c.low)});
        driver.NewSession(nullptr);
        driver.WriteData(QString::fromLatin1(c.id), QString::fromLatin1(c.data), c.crypt, 1);
        EXPECT_EQ(peer.writtenText(), QString::fromLatin1(c.onCard));
        EXPECT_EQ(peer.writtenAt, c.low ? 'y' : 'x');
        EXPECT_EQ(peer.writtenLength, int(stripe::lowFirst(stripe::encode(u'%' + QString::fromLatin1(c.onCard) + u'?')).size()));
        QString id, data;
        driver.ReadData(1, c.crypt, id, data);
        EXPECT_EQ(id, QString::fromLatin1(c.id)) << c.onCard;
        EXPECT_EQ(data, QString::fromLatin1(c.data)) << c.onCard;
    }
    settle();
    EXPECT_EQ(peer.commands.back(), QByteArray("\x1bm"));
}

TEST_F(Msr206, AnEmptyTrackAndATextTooLongForIt)
{
    clsMSR206HL driver;
    configure(driver, {com::Variant(false)});
    driver.NewSession(nullptr);
    peer.card.clear();
    QString id = QStringLiteral("x"), data = QStringLiteral("y");
    driver.ReadData(1, false, id, data);
    EXPECT_EQ(id, "") << "a length byte of 0";
    EXPECT_EQ(data, "");

    const qsizetype before = peer.commands.size();
    const Raised e = raisedBy([&] { driver.WriteData(QString(289, u'1'), QString(), false, 1); });
    EXPECT_EQ(e.number, kBase + 2);
    EXPECT_EQ(peer.commands.size(), before) << "nothing was sent";
    driver.WriteData(QString(288, u'1'), QString(), false, 1);
    EXPECT_EQ(peer.writtenLength, 255);
}

TEST_F(Msr206, ASilentDeviceFailsTheCoercivityStepWithItsCode)
{
    peer.silent = true;
    clsMSR206HL driver;
    configure(driver, {com::Variant(true)});
    const Raised e = raisedBy([&] { driver.NewSession(nullptr); });
    EXPECT_EQ(e.number, kBase + 2);
    EXPECT_EQ(e.description, QStringLiteral("Codice: 2\r\rTimeout, il dispositivo non ha risposto"));
}

} // namespace
