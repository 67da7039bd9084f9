/*
 * Drives an MSComm control against a peer on the far side of a serial link. The fixture brings up
 * link and peer, the tests open their own control on port 1, and the bytes crossing in both
 * directions are compared with literals. Arrival is asynchronous, so reads come after waits that
 * loop until the expected count or a timeout. Failures are compared by error number.
 */
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "serial/MSComm.h"
#include "testing/SerialLink.h"

#include "testing/ScopedEnvironment.h"

#include "com/ComError.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using serial::MSComm;

namespace {

class SerialPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs on a
        // dead link.
        ASSERT_TRUE(link.ready());
        ASSERT_TRUE(peer.open());
    }
    // The port number goes in before opening because an open control refuses to change it with
    // 8005.
    void openComm(MSComm &comm, const QString &settings = QStringLiteral("9600,n,8,1"))
    {
        comm.setCommPort(1);
        comm.setSettings(settings);
        comm.setPortOpen(true);
    }
    /// Runs the event loop until the peer holds `count` bytes.
    void peerWaits(qsizetype count) { peer.waitForBytes(count); }
    // Returns 0 when nothing is raised, so a missing error shows up as a mismatch. Exceptions of
    // other types pass through.
    static int32_t errorOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const com::ComError &e) {
            return e.number();
        }
        return 0;
    }
    quorviktest::ScopedUserFolders folders;
    // Must stay above peer, which is built from it and destroyed before it.
    quorviktest::SerialLink link;
    quorviktest::SerialPeer peer{link};
};

} // namespace

TEST_F(SerialPort, TextCrossesAsOneWindows1252BytePerCharacter)
{
    MSComm comm;
    openComm(comm);

    comm.setOutput(QStringLiteral("€ caffè\x02"));
    peerWaits(9);
    // In Windows-1252 € is the byte 80 and è is E8; UTF-8 would send three and two bytes.
    EXPECT_EQ(peer.received, QByteArray("\x80 caff\xe8\x02"));

    peer.send(QByteArray("ok \xe0\x03"));
    ASSERT_TRUE(comm.waitForInput(2000));
    // One wait may return with part of the five bytes; a wait that times out ends the loop.
    while (comm.InBufferCount() < 5 && comm.waitForInput(2000)) {
    }
    EXPECT_EQ(comm.InBufferCount(), 5);
    EXPECT_EQ(comm.Input(), QStringLiteral("ok à\x03"));
    EXPECT_EQ(comm.InBufferCount(), 0);
    EXPECT_EQ(comm.Input(), QString());
}

TEST_F(SerialPort, InputLenTakesThatManyCharacters)
{
    MSComm comm;
    openComm(comm);
    peer.send("abcdef");
    while (comm.InBufferCount() < 6 && comm.waitForInput(2000)) {
    }

    comm.setInputLen(4);
    EXPECT_EQ(comm.Input(), QStringLiteral("abcd"));
    // Zero means no limit, so the two characters left by the read of four come out together.
    comm.setInputLen(0);
    EXPECT_EQ(comm.Input(), QStringLiteral("ef"));
}

TEST_F(SerialPort, ClearInputDrainsWhatWaitsAndReadsNothingFromAnEmptyBuffer)
{
    MSComm comm;
    openComm(comm);
    // With a limit of 2 a single read would leave 345 of 12345 behind. ClearInput must empty the
    // buffer regardless, and it leaves InputLen at 0.
    comm.setInputLen(2);
    quorvik::ClearInput(comm);
    EXPECT_EQ(comm.InBufferCount(), 0);

    peer.send("12345");
    while (comm.InBufferCount() < 5 && comm.waitForInput(2000)) {
    }
    quorvik::ClearInput(comm);

    EXPECT_EQ(comm.InBufferCount(), 0);
    EXPECT_EQ(comm.InputLen(), 0);
}

TEST_F(SerialPort, TheCommunicationEventFollowsRThreshold)
{
    MSComm comm;
    openComm(comm);
    int events = 0;
    comm.OnComm = [&events] { ++events; };

    peer.send("x");
    comm.waitForInput(2000);
    EXPECT_EQ(events, 0);
    comm.Input();

    comm.setRThreshold(1);
    peer.send("y");
    comm.waitForInput(2000);
    EXPECT_GE(events, 1);
}

TEST_F(SerialPort, WaitingForSilenceReturnsAtTheDeadlineWithoutInput)
{
    MSComm comm;
    openComm(comm);
    QElapsedTimer clock;
    clock.start();

    EXPECT_FALSE(comm.waitForInput(50));

    // The lower bound proves that the wait really lasted; the wide upper bound tolerates a slow
    // machine.
    EXPECT_GE(clock.elapsed(), 50);
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(SerialPort, BadSettingsPortsAndStatesRaiseTheControlsErrors)
{
    MSComm comm;
    EXPECT_EQ(errorOf([&] { comm.setSettings(QStringLiteral("abc")); }), 380);
    EXPECT_EQ(errorOf([&] { comm.setSettings(QStringLiteral("9600,x,8,1")); }), 380);
    // Rejected settings leave the previous ones in force.
    EXPECT_EQ(comm.Settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(errorOf([&] { comm.setCommPort(0); }), 8002);
    EXPECT_EQ(errorOf([&] { comm.setOutput(QStringLiteral("x")); }), 8018);
    EXPECT_EQ(errorOf([&] { comm.Input(); }), 8018);

    // COM9 has no key and no device here.
    EXPECT_EQ(serial::MSComm::portDevice(9), QStringLiteral("/dev/ttyS8"));
    // The saved key overrides the default device, and the bad path is noticed on opening, not in
    // setCommPort.
    vb::SaveSetting(QStringLiteral("Quorvik"), QStringLiteral("SerialPorts"), QStringLiteral("COM9"),
                    folders.path() + QStringLiteral("/no-such-device"));
    comm.setCommPort(9);
    EXPECT_EQ(errorOf([&] { comm.setPortOpen(true); }), 8002);
    EXPECT_FALSE(comm.PortOpen());

    openComm(comm);
    EXPECT_EQ(errorOf([&] { comm.setCommPort(2); }), 8005);
    EXPECT_EQ(errorOf([&] { comm.setPortOpen(true); }), 8005);
    // Port 1 is already held by comm, so a second control gets the same 8005.
    MSComm second;
    EXPECT_EQ(errorOf([&] { openComm(second); }), 8005);
    EXPECT_FALSE(second.PortOpen());

    comm.setSettings(QStringLiteral("19200,e,7,2"));
    EXPECT_EQ(comm.Settings(), QStringLiteral("19200,e,7,2"));
    comm.setPortOpen(false);
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(SerialPort, XoffFromTheRegisterHoldsOutputUntilXon)
{
    MSComm comm;
    comm.setHandshaking(MSComm::comXOnXoff);
    openComm(comm);

    peer.send("\x13");
    // The XOFF reaches the line discipline before the output below.
    comm.waitForInput(100);
    comm.setOutput(QStringLiteral("held"));
    EXPECT_FALSE(peer.waitForBytes(1, 300));

    // XON alone releases the text; it is not sent again.
    peer.send("\x11");
    peerWaits(4);
    EXPECT_EQ(peer.received, QByteArray("held"));
}
