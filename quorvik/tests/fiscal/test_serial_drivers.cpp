#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "serial/MSComm.h"
#include "quorvik/fiscal/serialdrivers/clsDSProgress.h"
#include "quorvik/fiscal/serialdrivers/clsEllisseExt.h"
#include "quorvik/fiscal/serialdrivers/modEllisse.h"
#include "quorvik/fiscal/serialdrivers/modOmegaSAX.h"
#include "quorvik/fiscal/serialdrivers/clsSWEDA.h"
#include "quorvik/fiscal/serialdrivers/clsSaremaXonXoff.h"
#include "quorvik/tests/support/FramePeer.h"
#include "quorvik/tests/support/LinePeer.h"
#include "quorvik/tests/support/RegisterPeers.h"

#include "quorvik/tests/support/RaisedError.h"
#include "testing/ScopedEnvironment.h"

#include "com/ComError.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quorvik;

namespace {

class SerialDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.ready());
        fiscalPrinterParam() = FiscalPrinterParam();
        fiscalPrinterParam().Timout = 400;
    }
    void TearDown() override
    {
        CreateFiscalPrinter(true);
        fiscalPrinterParam() = FiscalPrinterParam();
    }
    itfFiscalPrinter &driverOf(int32_t type)
    {
        fiscalPrinterParam().Type = type;
        EXPECT_TRUE(CreateFiscalPrinter(false));
        return *CurrentFiscalPrinter();
    }
    quorviktest::ScopedUserFolders folders;
    quorviktest::SerialLink link;
};

// A register of CR-closed command lines whose every answer is `Reply`
// unless the test queues another.
template <const char *Reply>
class LineRegister : public SerialDriver {
protected:
    void SetUp() override
    {
        SerialDriver::SetUp();
        ASSERT_TRUE(peer.open());
    }
    qvtest::LinePeer peer{link, '\r', QByteArray(Reply)};
};

// A register of framed commands acknowledged with ACK, each frame's
// payload read by `Payload`.
template <std::optional<QByteArray> (*Payload)(const QByteArray &)>
class FrameRegister : public SerialDriver {
protected:
    void SetUp() override
    {
        SerialDriver::SetUp();
        ASSERT_TRUE(peer.open());
    }
    qvtest::FramePeer peer{link, Payload, QByteArray("\x06")};
};

constexpr char kDSProgressAnswer[] = "OK\x04\r";
using DSProgress = LineRegister<kDSProgressAnswer>;
constexpr char kSWEDAAnswer[] = "\x04\r";
using SWEDA = LineRegister<kSWEDAAnswer>;

} // namespace

TEST_F(DSProgress, AReceiptOfLinesByDepartment)
{
    itfFiscalPrinter &printer = driverOf(8);
    EXPECT_EQ(printer.FiscalPrinterDescription(), QStringLiteral("DSProgress"));
    int16_t decimals = 2;

    printer.NewSession(decimals);
    printer.SendData(1.50, 2, QStringLiteral("Pane"), 2, 10, 1.67);
    printer.SendData(2.00, -1, QStringLiteral("reso"), 12, 0, 0);
    printer.SendData(-2.00, -1, {}, 0, 0, 0);
    printer.SendData(0.333, 3, QStringLiteral("caffè d'orzo macinato fine"), 9, 0, 0);
    printer.EndSession(12.5, QStringLiteral("ignorato"));
    int32_t f = 1;

    EXPECT_FALSE(printer.ExecuteFunction(f));
    EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("KXCL"), QStringLiteral("KR300R2PANE"),
                                          QStringLiteral("KR-200R0RESO"), QStringLiteral("KR-200R0"),
                                          // 0.333 x 3 = 0.999, 1.00 half up; 20 characters of description
                                          QStringLiteral("KR100R9CAFFE D ORZO MACINAT"), QStringLiteral("KRT1")}));
}

TEST_F(DSProgress, DescriptionsAreCutToTheSettingOrTo22)
{
    auto &printer = static_cast<clsDSProgress &>(driverOf(8));
    int16_t decimals = 2;
    printer.NewSession(decimals);
    const QString longText = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    struct Case { int16_t length; const char *line; };
    constexpr Case cases[] = {{30, "KR100R1ABCDEFGHIJKLMNOPQRSTUV"}, {10, "KR100R1ABCDEFGHIJ"}, {0, "KR100R1"}};
    for (const Case &c : cases) {
        fiscalPrinterParam().DescriptionLen = c.length;
        EXPECT_EQ(printer.saleLine(1, 1, longText, 1), QString::fromLatin1(c.line)) << c.length;
    }
}

TEST_F(DSProgress, AnswersAndTheirFailures)
{
    auto &printer = static_cast<clsDSProgress &>(driverOf(8));
    QString data = QStringLiteral("unchanged");
    EXPECT_TRUE(printer.DSP_SendCmd(QStringLiteral("KXCL"), printer.comm(), data));
    EXPECT_EQ(data, QStringLiteral("OK"));

    // EOT alone, then silence: the exchange fails after half of Timout.
    peer.queue(QByteArray("\x04"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(printer.DSP_SendCmd(QStringLiteral("KXCL"), printer.comm(), data));
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_LT(clock.elapsed(), 400);

    // A silent register: the driver error after Timout, the opening's text.
    peer.queue(QByteArray());
    int16_t decimals = 2;
    const com::ComError e = qvtest::raisedBy([&] { printer.NewSession(decimals); });
    EXPECT_EQ(e.number(), int32_t(0x80040001));
    EXPECT_EQ(e.source(), QStringLiteral("DSProgress"));
    EXPECT_EQ(e.description(),
              QStringLiteral("Codice: 1\r\rErrore di comunicazione con il registratore di cassa (COM1-9600,n,8,1)"));

    peer.queue(QByteArray());
    const com::ComError d = qvtest::raisedBy([&] { printer.SendData(1, 1, {}, 4, 0, 0); });
    EXPECT_EQ(d.description(), QStringLiteral("Codice: 3\r\rErrore di comunicazione in invio dei dati (reparto 4)"));
    peer.queue(QByteArray());
    EXPECT_EQ(qvtest::raisedBy([&] { printer.CancelSession(); }).description(),
              QStringLiteral("Codice: 4\r\rErrore di comunicazione in annullamento dello scontrino"));
}

namespace {

class Sarema : public SerialDriver {
protected:
    void SetUp() override
    {
        SerialDriver::SetUp();
        ASSERT_TRUE(peer.open());
    }
    quorviktest::SerialPeer peer{link};
};

} // namespace

TEST_F(Sarema, BareCommandsWithDiscountNotesAndNoAnswerRead)
{
    itfFiscalPrinter &printer = driverOf(10);
    EXPECT_EQ(printer.FiscalPrinterDescription(), QStringLiteral("Sarema ECR (Xon/Xoff)"));
    int16_t decimals = 2;

    printer.NewSession(decimals);
    printer.SendData(1.50, 2, QStringLiteral("Pane"), 3, 0, 0);
    printer.SendData(2.00, -1, {}, 1, 0, 0);
    printer.SendData(-2.00, 1, QStringLiteral("a\"b"), 1, 10, 1.67);
    printer.SendData(1, 1.5, QStringLiteral("Descrizione lunga oltre venti"), 2, 10, 0);
    QString message = QStringLiteral("Un messaggio più lungo di venti caratteri");
    printer.SendMessage(message);
    QString display = QStringLiteral("PROVA");
    printer.SendDisplay(display);
    printer.EndSession(0, {});

    const QByteArray expected = "K"
                                "\"Pane\"2*00000150H3R"
                                "9M\"\"1*00000200H1R"
                                "\"a b\"1*-00000200H1R" "\"   00000167 SC.10%\"@"
                                "\"Descrizione lunga ol\"1,5*00000100H2R" "\"   SCONTO 10%\"@"
                                "\"Un messaggio pi\xf9 lungo di venti caratteri\"@"
                                "\"PROVA\"1%"
                                "1T";
    EXPECT_TRUE(peer.waitForBytes(expected.size()));
    EXPECT_EQ(peer.received, expected);
}

TEST_F(Sarema, XoffHoldsTheReceiptUntilXon)
{
    auto &printer = static_cast<clsSaremaXonXoff &>(driverOf(10));
    int16_t decimals = 2;
    peer.send("\x13");
    // The XOFF reaches the line before the receipt is written.
    printer.comm().waitForInput(100);

    printer.NewSession(decimals);
    printer.SendData(1, 1, QStringLiteral("X"), 1, 0, 0);

    EXPECT_FALSE(peer.waitForBytes(1, 300)) << "the register said XOFF: nothing may reach it";
    peer.send("\x11");
    EXPECT_TRUE(peer.waitForBytes(17));
    EXPECT_EQ(peer.received, QByteArray("K\"X\"1*00000100H1R"));
}

TEST_F(Sarema, AClosedPortGivesTheDriverError)
{
    auto &printer = static_cast<clsSaremaXonXoff &>(driverOf(10));
    printer.comm().setPortOpen(false);

    const com::ComError e = qvtest::raisedBy([&] { printer.CancelSession(); });

    EXPECT_EQ(e.number(), int32_t(0x80040004));
    EXPECT_EQ(e.description(), QStringLiteral("Codice: 4\r\rErrore di comunicazione in annullamento dello scontrino"));
    EXPECT_FALSE(printer.SendCmd(QStringLiteral("K"), printer.comm()));
}

TEST_F(SWEDA, AReceiptOfLinesWithTheirQuantities)
{
    itfFiscalPrinter &printer = driverOf(11);
    EXPECT_EQ(printer.FiscalPrinterDescription(), QStringLiteral("SWEDA ECR (mwcr)"));
    int16_t decimals = 2;

    printer.NewSession(decimals);
    printer.SendData(1.50, 2, QStringLiteral("Pane"), 3, 0, 0);
    printer.SendData(-2.00, 1, QStringLiteral("Reso"), 1, 0, 0);
    printer.SendData(1.00, 1.5, QStringLiteral("Uva"), 2, 0, 0);
    printer.SendData(1.00, 3, QStringLiteral("Descrizione lunga 20"), 2, 0, 0);
    printer.EndSession(0, {});

    EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("KXCL"), QStringLiteral("KX00000300R3Pane2x "),
                                          QStringLiteral("KX-00000200R1Reso"), QStringLiteral("KX00000150R2Uva1,5x "),
                                          QStringLiteral("KX00000300R2Descrizione lunga 20"), QStringLiteral("KXT1")}));
}

TEST_F(SWEDA, AnswersAndTheirErrorTexts)
{
    struct Case { const char *answer; const char *text; };
    constexpr Case cases[] = {
        {"\x04\r", "Comando eseguito con successo"},
        {"E2\r", "Errore fine carta Scontrino o Giornale o Batteria scarica"},
        {"e52\r\r", "Errore Overrun"},
        {"\x04" "E9\r", "Errore Stampante"},
        {"E4\r", ""},
        {"xyz\r", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clsSWEDA::GetErrDescription(QString::fromLatin1(c.answer)), QString::fromUtf8(c.text)) << c.answer;

    auto &printer = static_cast<clsSWEDA &>(driverOf(11));
    int16_t decimals = 2;
    printer.NewSession(decimals);
    peer.queue("E2\r");
    EXPECT_EQ(qvtest::raisedBy([&] { printer.SendData(1, 1, {}, 3, 0, 0); }).description(),
              QStringLiteral("Codice: 3\r\rErrore in invio dei dati (reparto 3), Errore fine carta Scontrino o Giornale o "
                             "Batteria scarica"));
    peer.queue("\x04" "E9\r");
    EXPECT_NO_THROW(printer.SendData(1, 1, {}, 3, 0, 0));
    peer.queue("??\r");
    EXPECT_EQ(qvtest::raisedBy([&] { printer.EndSession(0, {}); }).description(),
              QStringLiteral("Codice: 2\r\rErrore in chiusura scontrino, Esito non riconosciuto [??\r] "));
    peer.queue(QByteArray());
    EXPECT_EQ(qvtest::raisedBy([&] { printer.CancelSession(); }).description(),
              QStringLiteral("Codice: 4\r\rErrore in annullamento scontrino, "));
}

namespace {

using OmegaSAX = FrameRegister<qvtest::saxPayload>;

} // namespace

TEST_F(OmegaSAX, FramesByteForByte)
{
    EXPECT_EQ(modOmegaSAX::MakeFrame(QStringLiteral("F")).toLatin1().toHex(' '), QByteArray("02 46 34 34 03"));
    // 02 xor 30 xor 30 = 02: a checksum below 10 hex is one digit.
    EXPECT_EQ(modOmegaSAX::MakeFrame(QStringLiteral("00")).toLatin1().toHex(' '), QByteArray("02 30 30 32 03"));
}

TEST_F(OmegaSAX, AReceiptOfNumberedCommands)
{
    itfFiscalPrinter &printer = driverOf(7);
    EXPECT_EQ(printer.FiscalPrinterDescription(), QStringLiteral("Omega SAX"));
    int16_t decimals = 2;
    fiscalPrinterParam().DescriptionLen = 30;

    printer.NewSession(decimals);
    printer.SendData(1.50, 2, QStringLiteral("Pane"), 3, 0, 0);
    printer.SendData(2.50, -2, QStringLiteral("reso di una cosa lunga"), 12, 0, 0);
    peer.queue("\x15");
    EXPECT_EQ(qvtest::raisedBy([&] { printer.SendData(1, 1, {}, 1, 0, 0); }).description(),
              QStringLiteral("Codice: 3\r\rErrore di comunicazione in invio dei dati (reparto 1)"));
    printer.EndSession(0, {});

    EXPECT_EQ(peer.payloads, (QStringList{QStringLiteral("F"), QStringLiteral("000N"),
                                          QStringLiteral("001R03PANE           00000300"),
                                          QStringLiteral("002r12RESO DI UNA COS00000500"),
                                          QStringLiteral("003R01               00000100"),
                                          // the failed line used up 003
                                          QStringLiteral("004T 0        0")}));
    EXPECT_EQ(peer.badFrames, 0);
}

TEST_F(OmegaSAX, NegativeAnswersAndSilence)
{
    itfFiscalPrinter &printer = driverOf(7);
    int16_t decimals = 2;
    peer.queue(QByteArray());
    const com::ComError f = qvtest::raisedBy([&] { printer.NewSession(decimals); });
    EXPECT_EQ(f.description(), QStringLiteral("Codice: 1\r\rErrore di comunicazione con il registratore di cassa "
                                              "(COM1-9600,n,8,1) - azzeramento free conunter"));
    peer.queue("\x06");
    peer.queue("\r");
    EXPECT_EQ(qvtest::raisedBy([&] { printer.NewSession(decimals); }).description(),
              QStringLiteral("Codice: 1\r\rErrore di comunicazione con il registratore di cassa (COM1-9600,n,8,1)"));
    peer.queue("?x");
    EXPECT_EQ(qvtest::raisedBy([&] { printer.CancelSession(); }).number(), int32_t(0x80040004));
}

namespace {

using Ellisse = FrameRegister<qvtest::ellissePayload>;

} // namespace

TEST_F(Ellisse, FramesByteForByteAndTheirReading)
{
    EXPECT_EQ(modEllisse::MakeFrame(QStringLiteral("064")).toLatin1().toHex(' '), QByteArray("02 30 36 34 04 41 30 03"));
    EXPECT_EQ(QString::fromLatin1(qvtest::ellisseFrame("064")), modEllisse::MakeFrame(QStringLiteral("064")));
    const QString good = QString::fromLatin1(qvtest::ellisseFrame("AB0"));
    QString lower = good;   // its checksum B9 written in lower case
    lower[lower.size() - 3] = lower[lower.size() - 3].toLower();
    struct Case { QString text; const char *payload; };
    const Case cases[] = {{good, "AB0"}, {QStringLiteral("xx") + good, "AB0"}, {lower, ""},
                          {QStringLiteral("\x02" "AB0\x04" "F\x03"), ""}, {good.left(good.size() - 1), ""}};
    for (const Case &c : cases) EXPECT_EQ(modEllisse::GetFrameData(c.text), QString::fromLatin1(c.payload));
}

TEST_F(Ellisse, AReceiptAsKeyPresses)
{
    itfFiscalPrinter &printer = driverOf(3);
    EXPECT_EQ(printer.FiscalPrinterDescription(), QStringLiteral("Omega ELLISSE"));
    int16_t decimals = 2;

    printer.NewSession(decimals);
    printer.SendData(12.34, 1, QStringLiteral("ignorata"), 1, 0, 0);
    printer.SendData(2.50, -2, {}, 4, 0, 0);
    printer.SendData(0, 1, {}, 2, 0, 0);
    printer.EndSession(0, {});

    EXPECT_EQ(peer.payloads.join(QLatin1Char(' ')),
              QStringLiteral("064 049 050 051 052 071 121 053 048 048 074 048 072 005"));
    EXPECT_EQ(peer.badFrames, 0);
}

TEST_F(Ellisse, AnswersByFramesAndTheirFailures)
{
    auto &printer = static_cast<clsSerialDriver &>(driverOf(3));
    QString reply;
    peer.queue(qvtest::ellisseFrame("AB1") + qvtest::ellisseFrame("CD0"));
    EXPECT_TRUE(modEllisse::SendCommand(QStringLiteral("064"), printer.comm(), reply));
    EXPECT_EQ(reply, QStringLiteral("AB1\r\nCD0"));
    peer.queue(qvtest::ellisseFrame("AB1"));
    EXPECT_FALSE(modEllisse::SendCommand(QStringLiteral("064"), printer.comm(), reply));
    peer.queue("\x15");
    EXPECT_FALSE(modEllisse::SendCommand(QStringLiteral("064"), printer.comm(), reply));
    peer.queue("zz" + qvtest::ellisseFrame("AB0"));
    EXPECT_FALSE(modEllisse::SendCommand(QStringLiteral("064"), printer.comm(), reply));

    int16_t decimals = 0;
    peer.queue(QByteArray());
    EXPECT_EQ(qvtest::raisedBy([&] { printer.NewSession(decimals); }).description(),
              QStringLiteral("Codice: 1\r\rErrore di comunicazione con il registratore di cassa (COM1-9600,n,8,1)"));
    peer.queue("\x15");
    EXPECT_EQ(qvtest::raisedBy([&] { printer.SendData(7.6, 1, {}, 1, 0, 0); }).description(),
              QStringLiteral("Codice: 3\r\rErrore di comunicazione in invio dei dati (tasto 8)"));
    EXPECT_EQ(peer.payloads.last(), QStringLiteral("056")) << "7.6 with no decimals is 8: its key refused, no department";
}

namespace {

class CRF4600 : public FrameRegister<qvtest::crfCommand> {
protected:
    void SetUp() override
    {
        FrameRegister::SetUp();
        // Short, so that the pause before each command costs the suite little.
        fiscalPrinterParam().CommandWait = 10;
        fiscalPromptsHooks().beep = [this] { ++beeps; };
    }
    void TearDown() override
    {
        fiscalPromptsHooks() = FiscalPrompts();
        FrameRegister::TearDown();
    }
    int beeps = 0;
};

const QString kClose = QStringLiteral("q\"50 ");

} // namespace

TEST_F(CRF4600, ASignChangeClosesAndReopensTheReceipt)
{
    itfFiscalPrinter &printer = driverOf(0);
    EXPECT_EQ(printer.FiscalPrinterDescription(), QStringLiteral("Olivetti CRF 4600"));
    int16_t decimals = 2;

    printer.NewSession(decimals);
    printer.SendData(5.00, 1, {}, 1, 0, 0);
    printer.SendData(-2.00, 1, QStringLiteral("Caffè"), 1, 0, 0);
    printer.SendData(-2.00, -1, QStringLiteral("   "), 1, 0, 0);
    printer.SendData(10.50, 2, QStringLiteral("Pane"), 1, 0, 0);
    printer.EndSession(0, {});

    const QString twenty = QStringLiteral("4");
    EXPECT_EQ(peer.payloads,
              (QStringList{QStringLiteral("t!1"), QStringLiteral("p!3"), QStringLiteral("q!0"),
                           QStringLiteral("q\"10!1!5!1"),
                           kClose, QStringLiteral("t!0"), QStringLiteral("t!1"), QStringLiteral("p!3"), QStringLiteral("q!1"),
                           QStringLiteral("q\"10!1!2!1      ") + twenty + QStringLiteral("CAFFE").leftJustified(20),
                           QStringLiteral("q\"10!1!2!1      ") + twenty + QString(20, QLatin1Char(' ')),
                           kClose, QStringLiteral("t!0"), QStringLiteral("t!1"), QStringLiteral("p!3"), QStringLiteral("q!0"),
                           QStringLiteral("q\"10!1$10.5!2      ") + twenty + QStringLiteral("PANE").leftJustified(20),
                           kClose, QStringLiteral("t!0")}));
}

TEST_F(CRF4600, RefusalsBeepAndStopTheOperation)
{
    itfFiscalPrinter &printer = driverOf(0);
    int16_t decimals = 2;
    printer.NewSession(decimals);

    peer.queue("\x15");
    EXPECT_EQ(qvtest::raisedBy([&] { printer.EndSession(0, {}); }).description(),
              QStringLiteral("Codice: 2\r\rErrore di comunicazione in chiusura dello scontrino"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(peer.payloads.last(), kClose) << "no t!0 after the refused closing";

    peer.queue("?");
    EXPECT_EQ(qvtest::raisedBy([&] { printer.CancelSession(); }).number(), int32_t(0x80040004));
    EXPECT_EQ(beeps, 1);
    // A line of the other sign whose closing fails is not sent.
    peer.queue("\x15");
    EXPECT_EQ(qvtest::raisedBy([&] { printer.SendData(-1, 1, {}, 1, 0, 0); }).description(),
              QStringLiteral("Codice: 3\r\rErrore di comunicazione in invio dei dati"));
    EXPECT_EQ(peer.payloads.last(), kClose);
}

namespace {

// The extended register, answering as ellisseExtReplies says.
class EllisseExt : public FrameRegister<qvtest::ellissePayload> {
protected:
    void SetUp() override
    {
        FrameRegister::SetUp();
        peer.replyTo = qvtest::ellisseExtReplies(peer);
        fiscalPromptsHooks().beep = [this] { ++beeps; };
    }
    void TearDown() override
    {
        fiscalPromptsHooks() = FiscalPrompts();
        FrameRegister::TearDown();
    }
    int beeps = 0;
};

} // namespace

TEST_F(EllisseExt, LinesDescriptionsAndTheClosing)
{
    auto &printer = static_cast<clsEllisseExt &>(driverOf(4));
    int16_t decimals = 2;

    printer.NewSession(decimals);
    printer.EndSession(0, {});
    printer.CancelSession();
    EXPECT_TRUE(peer.payloads.isEmpty()) << "a session with no lines sends nothing";

    printer.SendData(2.50, -2, {}, 3, 0, 0);
    printer.SendData(1.50, 2, QStringLiteral("  pane casereccio di grano duro 40 caratteri"), 1, 0, 0);
    printer.SendData(0.5, 1, QStringLiteral("!?"), 12, 0, 0);
    printer.EndSession(0, {});

    const QString zeros14(14, QLatin1Char('0'));
    const QString blanks16(16, QLatin1Char(' '));
    const QStringList expected = {
        QStringLiteral("70080000000250") + QStringLiteral("03") + zeros14 + QStringLiteral("000000002") + QStringLiteral("0") + blanks16 + QStringLiteral("00"),
        QStringLiteral("110"), QStringLiteral("000"),
        QStringLiteral("700p0000000150") + QStringLiteral("01") + zeros14 + QStringLiteral("000000002") + QStringLiteral("0") + blanks16 + QStringLiteral("00"),
        QStringLiteral("110"), QStringLiteral("000"),
        QStringLiteral("5100") + QStringLiteral("-PANE CASERECCIO DI").leftJustified(32) + QStringLiteral("0"),
        QStringLiteral("70000000000050") + QStringLiteral("12") + zeros14 + QStringLiteral("000000000") + QStringLiteral("0") + blanks16 + QStringLiteral("00"),
        QStringLiteral("110"), QStringLiteral("000"),
        QStringLiteral("7400000000000010000000000000000000000000"), QStringLiteral("110"), QStringLiteral("000"),
    };
    EXPECT_EQ(peer.payloads, expected);
    EXPECT_EQ(peer.badFrames, 0);
}

TEST_F(EllisseExt, MessagesOfTheRegisterAreAnsweredBetweenExchanges)
{
    auto &printer = static_cast<clsEllisseExt &>(driverOf(4));
    int16_t decimals = 2;
    printer.NewSession(decimals);

    // "88" needs nothing more than its acknowledgement; "12" is followed by "000".
    peer.peer().send(qvtest::ellisseFrame("880"));
    while (peer.payloads.size() < 1 && peer.peer().waitForBytes(peer.peer().received.size() + 1, 10000)) {
    }
    peer.peer().send(qvtest::ellisseFrame("120"));
    while (peer.payloads.size() < 3 && peer.peer().waitForBytes(peer.peer().received.size() + 1, 10000)) {
    }

    EXPECT_EQ(peer.payloads, (QStringList{QStringLiteral("880"), QStringLiteral("120"), QStringLiteral("000")}));
    EXPECT_EQ(beeps, 0);

    // A failing line clears the busy flag: the next message is handled.
    peer.queue("\x15");
    EXPECT_EQ(qvtest::raisedBy([&] { printer.SendData(1, 1, {}, 1, 0, 0); }).description(),
              QStringLiteral("Codice: 3\r\rErrore di comunicazione in invio dei dati"));
    peer.payloads.clear();
    peer.peer().send(qvtest::ellisseFrame("890"));
    while (peer.payloads.isEmpty() && peer.peer().waitForBytes(peer.peer().received.size() + 1, 10000)) {
    }
    EXPECT_EQ(peer.payloads, QStringList{QStringLiteral("890")});
}
