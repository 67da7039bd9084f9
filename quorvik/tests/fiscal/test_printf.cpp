#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/printf/clsRCHPrintf.h"
#include "quorvik/fiscal/printf/modRCHPrintf.h"
#include "serial/MSComm.h"
#include "quorvik/tests/support/PrintfPeer.h"

#include "testing/ScopedEnvironment.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/UserLocale.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quorvik;
using qvtest::PrintfPeer;

namespace {

// Builds frames until the next one carries the digit 1.
void restartSequence()
{
    while (modRCHPrintf::frameSequence() != 9) modRCHPrintf::BuildRCHFrame({}, QStringLiteral("01"), QStringLiteral("N"));
}

QByteArray ansi(const QString &s) { return s.toLatin1(); }

} // namespace

TEST(PrintfFrames, TheWorkedExampleByteForByte)
{
    restartSequence();

    const QString frame = modRCHPrintf::BuildRCHFrame(QStringLiteral("=a"), QStringLiteral("01"), QStringLiteral("N"));

    EXPECT_EQ(ansi(frame).toHex(' '), QByteArray("02 30 31 30 30 32 4e 3d 61 31 31 32 03"));
    EXPECT_EQ(modRCHPrintf::ParseRCHFrame(frame), QStringLiteral("=a"));
    EXPECT_EQ(ansi(frame), PrintfPeer::frame("=a", '1'));
}

TEST(PrintfFrames, ATextBeyondAsciiIsSummedAsItsWindows1252Bytes)
{
    // "È" is 0xC8 and "€" 0x80 in Windows-1252; a data of 120 characters
    // takes the length's three digits whole.
    const QString data = QStringLiteral("=\"/(CAFFÈ 1,50 €") + QString(103, QLatin1Char('.')) + QLatin1Char(')');
    ASSERT_EQ(data.size(), 120);
    restartSequence();

    const QString frame = modRCHPrintf::BuildRCHFrame(data, QStringLiteral("01"), QStringLiteral("N"));

    EXPECT_EQ(vb::toAnsi(frame), PrintfPeer::frame(vb::toAnsi(data), '1'));
    EXPECT_EQ(modRCHPrintf::ParseRCHFrame(frame), data);
    EXPECT_EQ(modRCHPrintf::RCHChecksum(QStringLiteral("\x02" "01002N=a1")), QStringLiteral("12"));
}

TEST(PrintfFrames, TheSequenceRunsOneToNineAndAgain)
{
    restartSequence();
    QString digits;
    for (int i = 0; i < 10; ++i)
        digits += modRCHPrintf::BuildRCHFrame(QStringLiteral("=T1"), QStringLiteral("01"), QStringLiteral("N")).at(10);
    EXPECT_EQ(digits, QStringLiteral("1234567891"));
}

TEST(PrintfFrames, ReadingRejectsIncompleteAndWrongFrames)
{
    const QString good = QString::fromLatin1(PrintfPeer::frame("OK00", '3'));
    QString wrong = good;
    wrong[wrong.size() - 2] = QLatin1Char(wrong[wrong.size() - 2] == QLatin1Char('0') ? '1' : '0');
    struct Case { QString text; const char *data; };
    const Case cases[] = {
        {good, "OK00"},
        {QStringLiteral("xx") + good + QStringLiteral("yy"), "OK00"},
        {wrong, ""},
        {good.left(good.size() - 1), ""},
        {good.mid(1), ""},
        {QStringLiteral("\x02" "1\x03"), ""},
        {QString(), ""},
    };
    for (const Case &c : cases) EXPECT_EQ(modRCHPrintf::ParseRCHFrame(c.text), QString::fromLatin1(c.data)) << c.text.toStdString();
}

TEST(PrintfFrames, CommandTexts)
{
    struct Case { const char *code; double amount; double quantity; const char *description; const char *text; };
    constexpr Case cases[] = {
        {"R1", 1.50, 2, "ARTICOLO PROVA", "=R1/$150/*2/(ARTICOLO PROVA)"},
        {"T1", 0, 0, "", "=T1"},
        {"D", 0, 0, "ARTICOLO PROVA", "=D/(ARTICOLO PROVA)"},
        {"R3", 1, 1, "", "=R3/$100/*1"},
        {"R3", -1.50, 1, "", "=R3/$150/*1/-"},
        {"R1", 2, -0.125, "", "=R1/$200/*0.125/-"},
        {"R1", 0.025, 1.5, "", "=R1/$2/*1.5"},    // 2.5 hundredths to even
        {"R1", 0.035, 1.0005, "", "=R1/$4/*1"},   // 3.5 to even; 1.0005 to 1.000
        {"R2", 0, 3, "A/B (X)", "=R2/*3/(A-B {X})"},
        {"R1", 1, 0.05, "", "=R1/$100/*0.05"},        // the thousandths' leading zero kept
        {"R1", 1, 1000.001, "", "=R1/$100/*1000.001"},
        {"R1", 1, 12.34, "", "=R1/$100/*12.34"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modRCHPrintf::BuildCommand(QString::fromLatin1(c.code), c.amount, c.quantity, QString::fromLatin1(c.description)),
                  QString::fromLatin1(c.text));
}

// A sale line's command is the command of code "R" and the department's
// number as written in full, whatever its sign or size.
TEST(PrintfFrames, SaleLineCommands)
{
    struct Case { int16_t department; double amount; double quantity; const char *description; const char *text; };
    constexpr Case cases[] = {
        {2, 12.20, 2, "A2", "=R2/$1220/*2/(A2)"},
        {0, 1, 1, "", "=R0/$100/*1"},
        {-5, 1, 1, "", "=R-5/$100/*1"},
        {32767, 0, 0, "", "=R32767"},
        {-32768, -2, 1, "(X)", "=R-32768/$200/*1/({X})/-"},
        // Numbers beyond the quick forms, longer than the room foreseen.
        {1, 1e16, 1e40, "", "=R1/$1000000000000000000/*10000000000000000303786028427003666890752"},
    };
    for (const Case &c : cases) {
        const QString description = QString::fromLatin1(c.description);
        EXPECT_EQ(modRCHPrintf::BuildSaleCommand(c.department, c.amount, c.quantity, description),
                  QString::fromLatin1(c.text));
        EXPECT_EQ(modRCHPrintf::BuildSaleCommand(c.department, c.amount, c.quantity, description),
                  modRCHPrintf::BuildCommand(QLatin1Char('R') + QString::number(c.department), c.amount, c.quantity,
                                             description));
    }
}

// A line's description: cleaned, cut to the length, in capitals, without
// the blanks the cut or the cleaning leaves at its end.
TEST(PrintfFrames, LineDescriptions)
{
    struct Case { const char *text; int length; const char *line; };
    constexpr Case cases[] = {
        {"caffè (tazza)", 20, "CAFFE  TAZZA"}, {"Articolo prova", 5, "ARTIC"}, {"ab  cd", 4, "AB"},
        {"più", -1, ""},                      {"", 10, ""},               {"Ù é", 10, "  E"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReceiptLineDescription(QString::fromUtf8(c.text), c.length), QString::fromLatin1(c.line)) << c.text;
}

TEST(PrintfFrames, RegisterErrorCodesAndTexts)
{
    struct Case { const char *answer; const char *code; };
    constexpr Case cases[] = {{"E 60", "E60"}, {"E 7  ", "E07"}, {"E 90 xx", "E90 x"}, {"E AB", "EAB"},
                              {"O", ""}, {"", ""}, {"E", "E"}};
    for (const Case &c : cases)
        EXPECT_EQ(modRCHPrintf::GetErrorCode(QString::fromLatin1(c.answer)), QString::fromLatin1(c.code)) << c.answer;

    QString explanation;
    EXPECT_EQ(modRCHPrintf::GetErrorText(QStringLiteral("E60"), explanation), QStringLiteral("FINE CARTA Premere [CL]"));
    EXPECT_EQ(explanation, QStringLiteral("Indica che il rotolo di carta è terminato; sostituire il rotolo di carta come "
                                          "spiegato nel cap. 2.1 del manuale operativo"));
    EXPECT_EQ(modRCHPrintf::GetErrorText(QStringLiteral("E97"), explanation),
              QStringLiteral("M.F. ASSENTE – Chiamare assistenza"));
    EXPECT_EQ(modRCHPrintf::GetErrorText(QStringLiteral("EAB"), explanation), QString());
    EXPECT_EQ(explanation, QString());
    EXPECT_EQ(modRCHPrintf::GetErrorText(QStringLiteral("e60"), explanation), QString());
}

namespace {

class PrintfExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.ready());
        ASSERT_TRUE(peer.open());
        fiscalPrinterParam() = FiscalPrinterParam();
        // Short, so that a silent register costs the suite little; the
        // cases of silence still wait at least three times the 0.1 s rule.
        fiscalPrinterParam().Timout = 400;
        comm.setCommPort(1);
        comm.setPortOpen(true);
    }
    void TearDown() override { fiscalPrinterParam() = FiscalPrinterParam(); }
    bool exchange(bool wait = true)
    {
        return modRCHPrintf::SendCommand(QStringLiteral("=T1"), comm, answer, wait);
    }
    quorviktest::ScopedUserFolders folders;
    quorviktest::SerialLink link;
    PrintfPeer peer{link};
    MSComm comm;
    QString answer;
    QElapsedTimer clock;
};

} // namespace

TEST_F(PrintfExchange, AnswersJudgedByTheirFirstCharacterAndFrames)
{
    struct Case { QByteArray reply; bool accepted; const char *answer; };
    const Case cases[] = {
        {"\x06", true, ""},
        {"\x15", false, ""},
        {PrintfPeer::frame("OK00"), true, "OK00"},
        {PrintfPeer::frame("E 60"), false, "E 60"},
        {PrintfPeer::frame("E 21") + PrintfPeer::frame("OK01", '2'), true, "E 21\r\nOK01"},
        {PrintfPeer::frame("OK"), false, ""},       // fewer than three characters
        {"\x02" "01004NOK00" "1" "00" "\x03", false, ""}, // wrong checksum
        {PrintfPeer::frame("OK00") + "\x02" "01004NOK01" "2" "00" "\x03", true, "OK00"},
        {"Z" + PrintfPeer::frame("OK00"), false, ""},      // a stray first character
    };
    for (const Case &c : cases) {
        peer.queue(PrintfPeer::raw(c.reply));
        EXPECT_EQ(exchange(), c.accepted) << c.reply.toHex(' ').constData();
        EXPECT_EQ(answer, QString::fromLatin1(c.answer)) << c.reply.toHex(' ').constData();
    }
    // The stray answer was drained: the next exchange sees only its own.
    peer.queue(PrintfPeer::ack());
    EXPECT_TRUE(exchange());
    EXPECT_EQ(peer.badFrames, 0);
    EXPECT_EQ(peer.commands.size(), qsizetype(std::size(cases)) + 1);
}

TEST_F(PrintfExchange, AnAnswerInPiecesIsCollectedWholeAndAPauseBeforeTheEndFails)
{
    const QByteArray whole = PrintfPeer::frame("OK00");
    peer.queue(PrintfPeer::raw(whole.left(4)));
    QTimer::singleShot(40, [&] { peer.peer().send(whole.mid(4, 4)); });
    QTimer::singleShot(80, [&] { peer.peer().send(whole.mid(8)); });
    EXPECT_TRUE(exchange());
    EXPECT_EQ(answer, QStringLiteral("OK00"));

    // The register stops in the middle: the exchange ends after the 0.1 s
    // gap, long before the time-out.
    fiscalPrinterParam().Timout = 5000;
    peer.queue(PrintfPeer::raw(whole.left(6)));
    clock.start();
    EXPECT_FALSE(exchange());
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_LT(clock.elapsed(), 1500);
}

TEST_F(PrintfExchange, ASilentRegisterFailsAfterTimoutOrAfterTheTenthWithoutWaiting)
{
    peer.queue(PrintfPeer::silence());
    clock.start();
    EXPECT_FALSE(exchange(true));
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_EQ(answer, QString());

    // Without the wait flag an answer later than 0.1 s counts as none.
    peer.queue(PrintfPeer::silence());
    clock.start();
    EXPECT_FALSE(exchange(false));
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_LT(clock.elapsed(), 400);
}

// A register that keeps sending without ever closing its answer is given
// up at the time-out, as a silent one is: bytes every 30 ms never leave the
// 0.1 s gap that ends a paused answer.
TEST_F(PrintfExchange, AChatteringRegisterIsGivenUpAtTheTimeout)
{
    peer.queue(PrintfPeer::raw("\x02" "01"));
    QTimer chatter;
    QObject::connect(&chatter, &QTimer::timeout, [&] { peer.peer().send("0"); });
    chatter.start(30);
    clock.start();
    EXPECT_FALSE(exchange());
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_EQ(answer, QString());
}

TEST_F(PrintfExchange, TimoutIsReadAtEachExchange)
{
    peer.queue(PrintfPeer::silence());
    fiscalPrinterParam().Timout = 300;
    clock.start();
    EXPECT_FALSE(exchange());
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 2000);
}
