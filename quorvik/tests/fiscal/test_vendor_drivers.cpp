/*
 * Checks the fiscal printer drivers by the calls they make on their vendors' interfaces. Recording
 * controls stand in for the COM objects and write calls and property changes to one shared
 * journal, while the SID driver talks to an in-process DDE server. A test fills the global
 * parameters, lets CreateFiscalPrinter build the driver, runs a session and compares the journal
 * or the raised error. Controls have to be registered before the factory runs, and canned answers
 * set before the call they should affect.
 */
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/vendor/DdeClient.h"
#include "quorvik/fiscal/vendor/clsOlivettiELA.h"
#include "quorvik/fiscal/vendor/clsSID.h"
#include "quorvik/tests/support/RaisedError.h"
#include "quorvik/tests/support/RecordingControl.h"

#include "com/ComError.h"
#include "com/UserLocale.h"
#include "os/modOSWinUtil.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quorvik;
using qvtest::RecordingControl;
using qvtest::ScopedControl;

namespace {

// Vendor statuses are raised as this base plus the status, so expectations add it back. Errors
// from the COM or DDE layer itself can arrive without it.
constexpr int32_t kBase = modOSWinUtil::kObjectErrorBase;

// Gives the driver tests fresh parameters, an empty journal and an Italian locale, and winds the
// current driver down afterwards.
class VendorDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parameters are global, so values left by an earlier test would otherwise shape this
        // one. A Timout of 300 milliseconds keeps the cases that run into the deadline short.
        fiscalPrinterParam() = FiscalPrinterParam();
        fiscalPrinterParam().Timout = 300;
        fiscalPrinterParam().DescriptionLen = 20;
    }
    void TearDown() override
    {
        // Runs while the recording controls still exist, since fixture members are destroyed only
        // after TearDown.
        CreateFiscalPrinter(true);
        fiscalPrinterParam() = FiscalPrinterParam();
    }
    /// The driver of `type` as the factory makes and configures it.
    itfFiscalPrinter &driverOf(int32_t type, int16_t port, const QString &portParam)
    {
        // The factory takes no settings as arguments; it reads them from the global parameters, so
        // they must be in place before the call.
        fiscalPrinterParam().Type = type;
        fiscalPrinterParam().COMPortNumber = port;
        fiscalPrinterParam().COMPortParam = portParam;
        EXPECT_TRUE(CreateFiscalPrinter(false));
        return *CurrentFiscalPrinter();
    }
    // Shared by the controls of a test, which makes the order of calls between different controls
    // visible. As a base class member it is built before the derived fixtures' controls and
    // outlives them.
    QStringList journal;
    int16_t decimals = 2;
    // Italian writes decimals with a comma. Olivetti amounts are expected that way (6,25), while
    // SID numbers must keep the point.
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
};

// The RCH control: every command accepted, its completion told at once
// through the event loop.
class RchEcr : public VendorDriver {
protected:
    void SetUp() override
    {
        // The base must run first to reset the parameters. The answering lambda works with
        // completion and sendResults, which tests go on changing after this point.
        VendorDriver::SetUp();
        ecr = std::make_unique<ScopedControl>(QStringLiteral("RCHCom.RCHEcr"), QString(), journal,
                                              [this](RecordingControl &c) { qvtest::answerAsRchEcr(c, completion, &sendResults); });
    }
    /// The commands sent, in order (the texts of RCHSend's array).
    QStringList sent() const
    {
        QStringList out;
        // The prefix "RCHSend(100, [" is 14 characters long, so mid(14) starts at the command text
        // and section stops at the first bar: "RCHSend(100, [1040|], )" gives "1040".
        for (const QString &line : journal)
            if (line.startsWith(QLatin1String("RCHSend(100, ["))) out << line.mid(14).section(QLatin1Char('|'), 0, 0);
        return out;
    }
    std::unique_ptr<ScopedControl> ecr;
    // Results for the coming RCHSend calls. With none queued a command is accepted.
    std::deque<int32_t> sendResults;
    // Status reported after an accepted command. The G600 waits for 1010 alone, the G1200 also
    // goes on after 1011, and 0 leaves the wait to run out.
    int32_t completion = 1010;
};

} // namespace

TEST_F(RchEcr, TheG1200SendsDescribedRecordsAndKeyTextsEachAwaitingItsCompletion)
{
    // Types 2 and 9 must yield the same model and the same port setup. The speed goes over as 8
    // for 9600 and, in the G600 test, as 16 for 19200, which is the speed divided by 1200.
    for (const int32_t type : {2, 9}) {
        journal.clear();
        itfFiscalPrinter &printer = driverOf(type, 3, QStringLiteral("9600,e,7,1"));
        EXPECT_EQ(journal, (QStringList{"Mode = 1", "Modello = 2", "RCHClose()", "CommPort = 3", "BaudRate = 8",
                                        "Parity = 1", "DataBits = 2"}))
            << type;
        EXPECT_EQ(printer.FiscalPrinterDescription(), QStringLiteral("RCH G1200"));
    }
    itfFiscalPrinter &printer = *CurrentFiscalPrinter();
    // A limit of 30 does not widen the record: descriptions are still cut or padded to 20
    // characters.
    fiscalPrinterParam().DescriptionLen = 30;
    journal.clear();

    printer.NewSession(decimals);
    printer.SendData(1.25, 2, QStringLiteral("pane"), 3, 0, 0);
    printer.SendData(2.0, 1, QStringLiteral("acqua minerale naturale 1,5 l"), 103, 0, 0);
    printer.SendData(12.5, 1, QString(), 1, 0, 0);
    printer.SendData(-1.5, 2, QStringLiteral("  "), 4, 0, 0);
    printer.SendData(0, 1, QString(), 2, 0, 0);
    printer.EndSession(27.5, QStringLiteral("CONTANTI"));

    EXPECT_EQ(journal.first(), QStringLiteral("RCHOpen()"));
    EXPECT_EQ(journal.last(), QStringLiteral("RCHClose()"));
    // Described sales become one record: text, total in hundredths on eight digits, department on
    // at least two. 2 x 1.25 gives 00000250 and department 3 gives 03. Blank descriptions go as
    // key codes instead, 120d for digit d and 11nn for the department, so 12.50 in department 1 is
    // 1201 1202 1205 1200 1101. A negative amount sends 1032 as a command of its own first, and
    // zero is a single 0 digit.
    EXPECT_EQ(sent(), (QStringList{
                           "1040",
                           // "2x PANE" is 7 characters: 13 blanks make the 20.
                           "#2x PANE             00000250 03",
                           "#ACQUA MINERALE NATUR00000200 103",
                           "1201120212051200" "1101",
                           "1032", "1203120012001104",
                           "1200" "1102",
                           "1001",
                       }));
    // sent() strips the wrapping, so the whole call is checked here once, with the closing bar and
    // the empty last argument.
    EXPECT_EQ(journal.filter(QStringLiteral("RCHSend(100, [1040|], )")).size(), 1) << journal.join(u'\n').toStdString();
}

TEST_F(RchEcr, TheG600SendsEveryLineAsKeysAndTakesTheDeadlineAsCompletion)
{
    // NewSession must get through without an error even though its completion never comes; on the
    // G1200 a missing completion raises 521.
    completion = 1011;  // never awaited by the G600
    itfFiscalPrinter &printer = driverOf(1, 2, QStringLiteral("19200,n,8,1"));
    EXPECT_EQ(journal, (QStringList{"Mode = 1", "Modello = 1", "RCHClose()", "CommPort = 2", "BaudRate = 16"}));
    EXPECT_EQ(printer.FiscalPrinterDescription(), QStringLiteral("RCH G600"));
    journal.clear();

    QElapsedTimer clock;
    clock.start();
    printer.NewSession(decimals);
    const qint64 waited = clock.elapsed();
    printer.SendData(-2.5, 2, QStringLiteral("pane"), 1, 0, 0);
    // Changed before the clock restarts, so the second measurement covers just commands that
    // complete with 1010.
    completion = 1010;
    clock.restart();
    printer.SendData(3, 1, QStringLiteral("latte"), 2, 0, 0);
    printer.CancelSession();

    EXPECT_GE(waited, 300) << "1011 is no completion for the G600: its wait runs to Timout";
    EXPECT_LT(clock.elapsed(), 300) << "1010 ends the wait at once";
    // Key codes here are 1128 plus the digit and 1063 plus the department. The refund of 2 x 2.50
    // is 5.00, hence 1133 1128 1128 and then 1064, with 1023 in front within the same command.
    // Descriptions are dropped, and opening and cancelling both send 1028.
    EXPECT_EQ(sent(), (QStringList{"1028", "1023" "113311281128" "1064", "1131112811281065", "1028"}));
    EXPECT_EQ(journal.last(), QStringLiteral("RCHClose()"));
}

TEST_F(RchEcr, FailuresRaiseTheStatusWithItsTextAndLeaveThePortOpen)
{
    itfFiscalPrinter &printer = driverOf(2, 1, QStringLiteral("9600,n,8,1"));
    struct Case {
        const char *what;
        int32_t open, send, completion, status;
        const char *text;
    };
    // The cases fail at successive stages: opening the port, sending the command, waiting for
    // completion. A status without a known text still raises, with nothing after the bracketed
    // number.
    const Case cases[] = {
        {"port refused", 522, 1001, 1010, 522, "[522] Porta di comunicazione errata"},
        {"command refused", 1001, 1004, 1010, 1004, "[1004] Comando non valido"},
        {"no completion", 1001, 1001, 0, 521, "[521] Errore di Timeout durante l'esecuzione del comando"},
        {"a status no table lists", 1001, 1007, 1010, 1007, "[1007] "},
    };
    for (const Case &c : cases) {
        // made is the control the driver obtained, so it is used only after driverOf has built the
        // driver.
        ecr->made->answer(QStringLiteral("RCHOpen"), com::Variant(c.open));
        sendResults = {c.send};
        completion = c.completion;
        const com::ComError e = qvtest::raisedBy([&] { printer.NewSession(decimals); });
        EXPECT_EQ(e.number(), kBase + c.status) << c.what;
        EXPECT_EQ(e.source(), QStringLiteral("RCH G1200")) << c.what;
        EXPECT_EQ(e.description(), QString::fromUtf8(c.text)) << c.what;
    }

    // A refused end leaves the port open.
    ecr->made->answer(QStringLiteral("RCHOpen"), com::Variant(int32_t(1001)));
    // This session has to open without an error, so 1011 counts as a completion for the G1200.
    completion = 1011;
    sendResults = {};
    printer.NewSession(decimals);
    journal.clear();
    // Queued after NewSession so that the refusal meets the closing command and not the opening
    // one.
    sendResults = {1003};
    EXPECT_EQ(qvtest::raisedBy([&] { printer.EndSession(0, {}); }).description(),
              QStringLiteral("[1003] Registratore di cassa occupato"));
    EXPECT_FALSE(journal.contains(QStringLiteral("RCHClose()")));
}

TEST_F(RchEcr, ASpeedTheControlDoesNotTakeIsRefusedAtActivation)
{
    QStringList boxes;
    // Replaces the message box, which would otherwise wait for a user, and notes prompt and style.
    // It holds a reference to boxes and therefore has to be removed again before the test ends.
    fiscalPromptsHooks().msgBox = [&](const QString &prompt, int32_t style, const QString &) {
        boxes << prompt + QStringLiteral(" / ") + QString::number(style);
        return int32_t(1);
    };
    // Set by hand because driverOf expects the activation to succeed.
    fiscalPrinterParam().Type = 2;
    fiscalPrinterParam().COMPortParam = QStringLiteral("115200,n,8,1");

    // An unusable speed is told in a message box and answered with false; it raises nothing,
    // unlike a missing control.
    EXPECT_FALSE(CreateFiscalPrinter(false));

    fiscalPromptsHooks() = FiscalPrompts();
    EXPECT_EQ(boxes, QStringList{"Velocita' imposta non valida (1200,2400,4800,9600 o 19200) / 48"});
    EXPECT_EQ(CurrentFiscalPrinter(), nullptr);
    EXPECT_FALSE(journal.contains(QStringLiteral("RCHClose()"))) << "no parameters reach the control";
    EXPECT_FALSE(ecr->made->hosted()) << "the driver released its control";
}

TEST_F(VendorDriver, WithoutTheVendorsControlsTheirRegistersCannotBeActivated)
{
    // Type 5 is left out because SID is reached through DDE and needs no control.
    for (const int32_t type : {1, 2, 6, 9, 12}) {
        fiscalPrinterParam().Type = type;
        const com::ComError e = qvtest::raisedBy([] { CreateFiscalPrinter(false); });
        // 429 is the usual COM automation number for an object that cannot be created, and it
        // arrives without kBase.
        EXPECT_EQ(e.number(), 429) << type;
        EXPECT_EQ(CurrentFiscalPrinter(), nullptr) << type;
    }
}

namespace {

// Registers the control as a member, so it exists before SetUp and before the factory. Calls
// without a canned answer pass as successful.
class Nucleo : public VendorDriver {
protected:
    ScopedControl nucleo{QStringLiteral("RCHNucleo.RchEcrNucleo"), QString(), journal};
};

} // namespace

TEST_F(Nucleo, AReceiptOpensPrintsItemsAndRefundsTotalsAndCloses)
{
    itfFiscalPrinter &printer = driverOf(6, 12, QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(journal, QStringList{"RCHClose()"});
    EXPECT_EQ(printer.FiscalPrinterDescription(), QStringLiteral(" RCH Nucleo / RCH Onda"));
    journal.clear();

    printer.NewSession(decimals);
    // The quantities 2.5 and 3.5 are chosen as halves: they reach the control as 2 and 4, rounded
    // to the even neighbour.
    printer.SendData(1.5, 2.5, QStringLiteral("pane"), 3, 0, 0);
    printer.SendData(0.99, 3.5, QStringLiteral("gomma da masticare alla menta"), 1, 0, 0);
    // A negative price and a negative quantity both lead to PrintRecRefund. It takes the whole
    // amount, computed with the unrounded quantity: 2 x 1.5 gives 300 hundredths.
    printer.SendData(-2, 1.5, QStringLiteral("reso"), 2, 0, 0);
    printer.SendData(2.005, -1, QStringLiteral("   "), 2, 0, 0);
    printer.EndSession(5.22, QStringLiteral("CONTANTI"));

    // Items carry the unit price in hundredths plus the rounded quantity, whereas refunds carry a
    // total. The long description is cut at the DescriptionLen of 20, and a blank one goes as
    // empty text. PrintRecTotal gets zeros, so neither 5.22 nor CONTANTI reaches the control.
    EXPECT_EQ(journal, (QStringList{
                           "RCHOpen( 12)", "AsyncMode = false", "BeginFiscalReceipt(true)",
                           "PrintRecItem(PANE, 150, 2, 3, cur:1.5)",
                           "PrintRecItem(GOMMA DA MASTICARE A, 99, 4, 1, cur:0.99)",
                           "PrintRecRefund(RESO, 300)",
                           "PrintRecRefund(, 201)",
                           "PrintRecTotal(0, 0, )", "EndFiscalReceipt(false)", "RCHClose()",
                       }));
}

TEST_F(Nucleo, RefusalsRaiseTheResultCodeAndAClosingInTheWrongStateCountsAsDone)
{
    itfFiscalPrinter &printer = driverOf(6, 1, QStringLiteral("9600,n,8,1"));
    RecordingControl &c = *nucleo.made;
    // The result of RCHOpen is itself the error code. For the receipt calls further down, a
    // nonzero result merely signals failure and the code comes from ResultCode.
    c.answer(QStringLiteral("RCHOpen"), com::Variant(int32_t(3)));
    com::ComError e = qvtest::raisedBy([&] { printer.NewSession(decimals); });
    EXPECT_EQ(e.number(), kBase + 3);
    EXPECT_EQ(e.source(), QStringLiteral(" RCH Nucleo / RCH Onda"));
    EXPECT_EQ(e.description(), QStringLiteral("Errore N.3 (3)"));

    c.answer(QStringLiteral("RCHOpen"), com::Variant(int32_t(0)));
    c.answer(QStringLiteral("BeginFiscalReceipt"), com::Variant(int32_t(1)));
    c.answer(QStringLiteral("ResultCode"), com::Variant(int32_t(106)));
    // The text repeats the code in hexadecimal, 106 being 6A, and then names the step that failed.
    EXPECT_EQ(qvtest::raisedBy([&] { printer.NewSession(decimals); }).description(),
              QStringLiteral("Errore N.106 (6A)\r\rApertura dello scontrino"));

    c.answer(QStringLiteral("BeginFiscalReceipt"), com::Variant(int32_t(0)));
    c.answer(QStringLiteral("EndFiscalReceipt"), com::Variant(int32_t(1)));
    c.answer(QStringLiteral("ResultCode"), com::Variant(int32_t(114)));
    struct Case { int32_t extended; bool raised; };
    // Result 114 on closing is forgiven when the extended code is 207: the session ends normally
    // and the port is closed. With 208 the same result is raised and the port stays open.
    for (const Case k : {Case{207, false}, Case{208, true}}) {
        c.answer(QStringLiteral("ResultCodeExtended"), com::Variant(k.extended));
        printer.NewSession(decimals);
        journal.clear();
        // When nothing is raised, raisedBy hands back an error numbered 0, which lets one loop
        // check both outcomes.
        e = qvtest::raisedBy([&] { printer.EndSession(0, {}); });
        EXPECT_EQ(e.number() != 0, k.raised) << k.extended;
        EXPECT_EQ(journal.contains(QStringLiteral("RCHClose()")), !k.raised) << k.extended;
        if (k.raised) {
            EXPECT_EQ(e.number(), kBase + 114);
            EXPECT_EQ(e.description(), QStringLiteral("Errore N.114 (72)\r\rChiusura dello scontrino"));
        }
    }

    // A result of -1 counts as a failure just as 1 does.
    c.answer(QStringLiteral("PrintRecVoid"), com::Variant(int32_t(-1)));
    c.answer(QStringLiteral("ResultCode"), com::Variant(int32_t(111)));
    EXPECT_EQ(qvtest::raisedBy([&] { printer.CancelSession(); }).description(),
              QStringLiteral("Errore N.111 (6F)\r\rAnnullamento scontrino"));
    c.answer(QStringLiteral("PrintRecItem"), com::Variant(int32_t(-1)));
    EXPECT_EQ(qvtest::raisedBy([&] { printer.SendData(1, 1, {}, 1, 0, 0); }).description(),
              QStringLiteral("Errore N.111 (6F)\r\rInvio descrizione"));
}

namespace {

// Registers the two controls the driver works with in both tests. Display and drawer are added
// only by the first one; the second shows that a session opens and ends without them.
class OlivettiEla : public VendorDriver {
protected:
    std::unique_ptr<ScopedControl> control(const char *progId, const char *prefix)
    {
        return std::make_unique<ScopedControl>(QString::fromLatin1(progId), QString::fromLatin1(prefix), journal);
    }
    // The prefix tells the controls apart in the shared journal.
    std::unique_ptr<ScopedControl> fiscal = control("FISCntrl.FISControl", "fiscal.");
    std::unique_ptr<ScopedControl> box = control("BOXControl.BoxControl", "box.");
};

} // namespace

TEST_F(OlivettiEla, SalesDiscountsAndReturnsThenThePaymentAndTheDrawer)
{
    // Registered before the factory runs, so that the driver finds both devices.
    auto display = control("DSYControl.DSYControl", "display.");
    auto drawer = control("DRWCntrl.DRWControl", "drawer.");
    fiscalPrinterParam().Type = 12;
    fiscalPrinterParam().COMPortNumber = 2;
    fiscalPrinterParam().COMPortParam = QStringLiteral("9600,n,8,1");
    ASSERT_TRUE(CreateFiscalPrinter(false));
    itfFiscalPrinter &printer = *CurrentFiscalPrinter();
    EXPECT_EQ(journal, (QStringList{"box.CommPort = 2", "box.CommSettings = 9600,n,8,1", "box.HwHandshaking = true",
                                    "fiscal.StampaDifferita = false", "fiscal.Timeout = 3000"}));
    EXPECT_EQ(printer.FiscalPrinterDescription(), QStringLiteral("OLIVETTI (protocollo ELA)"));
    journal.clear();

    printer.NewSession(decimals);
    printer.SendData(9, 2, QStringLiteral("vino"), 1, 10, 10);
    printer.SendData(12.5, 0.5, QStringLiteral("pane"), 1, 0, 0);
    // No sConto follows this return although it carries a 10 percent discount.
    printer.SendData(-3, 1, QStringLiteral("reso"), 1, 10, 0);
    // The last argument, 4, lies below the price of 5, so there is no reduction to show: the sale
    // goes at 5 and sConto gets an amount of 0 with its 5% text.
    printer.SendData(5, 1, QString(), 1, 5, 4);
    QString text = QStringLiteral("TOTALE 27,25");
    printer.SendDisplay(text);
    printer.EndSession(27.25, QStringLiteral("CONTANTI"));

    // 2 x 10.00 = 20 less 2 x 9.00 = 18 is a discount of 2; 12.50 x 0.5 = 6.25.
    EXPECT_EQ(journal, (QStringList{
                           "box.CommOpen = true", "fiscal.DevOpen(<BOXControl.BoxControl>)",
                           "display.DevOpen(<BOXControl.BoxControl>)",
                           "fiscal.Fisc_Apertura()", "fiscal.Vendita(20, 2x VINO, )", "fiscal.sConto(2, 10%)",
                           "fiscal.Vendita(6,25, 0,5x PANE, )",
                           "fiscal.Vendita(-3, RESO, )",
                           "fiscal.Vendita(5, , )", "fiscal.sConto(0, 5%)",
                           "display.WriteText(TOTALE 27,25, 1)",
                           "fiscal.Pagamento(27,25, CONTANTI)", "fiscal.Fisc_Chiusura()", "display.DevClose()",
                           "drawer.DevOpen(<BOXControl.BoxControl>)", "drawer.OpenDrawer(1)", "drawer.DevClose()",
                           "fiscal.DevClose()",
                       }));

    // A second set of parameters closes the open port first.
    box->made->answer(QStringLiteral("CommOpen"), com::Variant(true));
    journal.clear();
    std::vector<com::Variant> parameters{com::Variant(int16_t(3)), com::Variant(QStringLiteral("4800,n,8,1"))};
    printer.SetParameters(parameters);
    EXPECT_EQ(journal.first(), QStringLiteral("box.CommOpen = false"));
}

TEST_F(OlivettiEla, RefusalsStopTheOperationWithTheResultText)
{
    itfFiscalPrinter &printer = driverOf(12, 1, QStringLiteral("9600,n,8,1"));
    RecordingControl &f = *fiscal->made;
    printer.NewSession(decimals);
    journal.clear();

    // Nothing sold, no total, no payment: no receipt, only the device closed.
    printer.EndSession(0, {});
    EXPECT_EQ(journal, QStringList{"fiscal.DevClose()"});

    struct Case { int32_t code; const char *text; };
    // Covers a code with a listed text, the connection failure -1, whose number lies one below the
    // base, and an unlisted code that falls back to ERRORE.
    for (const Case c : {Case{11, "(11) Receipt paper empty"}, Case{-1, "(-1) Timeout o connessione non valida, verificare i parametri e/o il cavo di collegamento."},
                         Case{42, "(42) ERRORE"}}) {
        printer.NewSession(decimals);
        f.answer(QStringLiteral("Vendita"), com::Variant(c.code));
        journal.clear();
        const com::ComError e = qvtest::raisedBy([&] { printer.SendData(9, 2, QStringLiteral("vino"), 1, 10, 10); });
        EXPECT_EQ(e.number(), kBase + c.code);
        EXPECT_EQ(e.source(), QStringLiteral("OLIVETTI (protocollo ELA)"));
        EXPECT_EQ(e.description(), QString::fromUtf8(c.text));
        // The price of 9 against 10 would call for a discount line, but the refused sale ends
        // SendData before it.
        EXPECT_FALSE(journal.join(u' ').contains(QLatin1String("sConto"))) << c.code;
    }

    // A refused payment skips the closing and the device; the cancel voids and closes the box.
    f.answer(QStringLiteral("Pagamento"), com::Variant(int32_t(6)));
    journal.clear();
    // The same EndSession(0, {}) that merely closed the device above now asks for payment, because
    // a sale has been attempted since NewSession, even though it was refused.
    EXPECT_EQ(qvtest::raisedBy([&] { printer.EndSession(0, {}); }).description(), QStringLiteral("(6) Cover Open"));
    EXPECT_EQ(journal, QStringList{"fiscal.Pagamento(, )"});
    journal.clear();
    printer.CancelSession();
    EXPECT_EQ(journal, (QStringList{"fiscal.Fisc_Annullamento()", "box.DevClose()"}));
}

namespace {

// SID's communication program: takes every execute string it is sent
// unless told to refuse.
class SidServer final : public itfDdeConversation {
public:
    bool execute(const QString &command) override
    {
        // Recorded before the answer, so a refused command can be found in the list too.
        commands << command;
        return !refuse;
    }
    QStringList commands;
    bool refuse = false;
};

// Lets a test decide whether SID's program is running: nothing answers until serve is called.
class Sid : public VendorDriver {
protected:
    void TearDown() override
    {
        // The registered lambda points to this fixture, so an empty one replaces it while the
        // fixture is still alive.
        registerDdeServer(QStringLiteral("Sidcomm95"), {});
        VendorDriver::TearDown();
    }
    void serve()
    {
        registerDdeServer(QStringLiteral("Sidcomm95"), [this](const QString &topic) -> std::shared_ptr<itfDdeConversation> {
            // A null conversation means that the topic is not served. For the right topic the
            // shared server is returned, so the test can read its commands afterwards.
            if (topic != QLatin1String("Sidcomm95")) return nullptr;
            return server;
        });
    }
    std::shared_ptr<SidServer> server = std::make_shared<SidServer>();
};

} // namespace

TEST_F(Sid, NumbersGoWithAPointWhateverTheLocale)
{
    struct Case { double in; const char *out; };
    // The zero before the point is kept for 0.5 but dropped for -0.5, which becomes "-.5". Whole
    // numbers carry no point.
    for (const Case c : {Case{0.5, "0.5"}, Case{12, "12"}, Case{2.25, "2.25"}, Case{-0.5, "-.5"}, Case{10, "10"},
                         Case{0.25, "0.25"}, Case{-3.75, "-3.75"}, Case{1234567.5, "1234567.5"}})
        EXPECT_EQ(FormatSidNumber(c.in), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(Sid, EachLineAndTheClosingGoAsExecuteStrings)
{
    serve();
    itfFiscalPrinter &printer = driverOf(5, 1, QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(printer.FiscalPrinterDescription(), QStringLiteral("SID Smart"));

    printer.NewSession(decimals);
    printer.SendData(1.5, 3, QStringLiteral("Pane integrale"), 2, 0, 0);
    printer.SendData(0.25, 0.5, QString(), 10, 0, 0);
    // Commas separate the fields of a command, so one inside a description becomes a blank: "vino,
    // rosso" goes as "VINO  ROSSO" with two blanks.
    printer.SendData(10, -0.5, QStringLiteral("vino, rosso"), 1, 0, 0);
    // Cancelling sends nothing to SID, as the expected list shows.
    printer.CancelSession();
    printer.EndSession(99.99, QStringLiteral("BANCOMAT"));

    // The fields are description, price, department and quantity. The closing is a bare [CASH],
    // without the total of 99.99 or the BANCOMAT payment.
    EXPECT_EQ(server->commands, (QStringList{"[Plu,PANE INTEGRALE,1.5,2,3]", "[Plu,,0.25,10,0.5]",
                                             "[Plu,VINO  ROSSO,10,1,-.5]", "[CASH]"}));
}

TEST_F(Sid, WithoutSidsProgramTheSessionTellsToStartItAndLaterLinesFail)
{
    itfFiscalPrinter &printer = driverOf(5, 1, QStringLiteral("9600,n,8,1"));

    com::ComError e = qvtest::raisedBy([&] { printer.NewSession(decimals); });
    EXPECT_EQ(e.number(), DdeLink::ddeNoResponse) << "the layer's own number, no base added";
    EXPECT_EQ(e.description(), QStringLiteral("Assicurarsi che l'applicazione SMARTComm (Sidcomm95) sia stata avviata\r("
                                              "Nessuna applicazione ha risposto alla richiesta di conversazione DDE)"));

    // Starting the program now does not help: the conversation is opened in NewSession, which
    // failed, so SendData finds no channel and sends nothing.
    serve();
    e = qvtest::raisedBy([&] { printer.SendData(1, 1, QStringLiteral("pane"), 1, 0, 0); });
    EXPECT_EQ(e.number(), kBase + DdeLink::ddeNoChannel);
    EXPECT_EQ(e.source(), QStringLiteral("SID Smart"));
    EXPECT_EQ(e.description(), QStringLiteral("Codice: 293\r\rErrore in invio PLU dati\r(Comando DDE senza una conversazione aperta)"));
    EXPECT_TRUE(server->commands.isEmpty());
}

TEST_F(Sid, ARefusedExecuteIsTheDriverError)
{
    serve();
    itfFiscalPrinter &printer = driverOf(5, 1, QStringLiteral("9600,n,8,1"));
    printer.NewSession(decimals);
    // Set after NewSession, which sends no command itself, so the first one to be refused is
    // [CASH].
    server->refuse = true;

    const com::ComError e = qvtest::raisedBy([&] { printer.EndSession(0, {}); });

    EXPECT_EQ(e.number(), kBase + DdeLink::ddeRefused);
    EXPECT_EQ(e.description(), QStringLiteral("Codice: 285\r\rErrore in chiusura dello scontrino\r(L'applicazione non esegue il comando DDE)"));
    EXPECT_EQ(server->commands, QStringList{"[CASH]"});
}
