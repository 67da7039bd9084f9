/*
 * Drives the driver behind register types 13 and 14 over a simulated serial link and compares the
 * exact command texts the peer collects with the expected ones. Parameters, prompt hooks and the
 * current driver are program-wide, so they are set before the factory runs and put back after each
 * test. A test provokes a failure by queueing the register's reply on the peer before the call
 * that is to receive it. The list of commands grows through a whole test unless it is cleared.
 */
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/printf/clsRCHPrintf.h"
#include "quorvik/fiscal/printf/modRCHPrintf.h"
#include "serial/MSComm.h"
#include "quorvik/tests/support/PrintfPeer.h"

#include "quorvik/tests/support/RaisedError.h"
#include "testing/ScopedEnvironment.h"

#include "com/ComError.h"
#include "com/UserLocale.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace quorvik;
using qvtest::PrintfPeer;

namespace {

class PrintfDriver : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.ready());
        ASSERT_TRUE(peer.open());
        fiscalPrinterParam() = FiscalPrinterParam();
        // Type and time-out go in after the reset, which would wipe them, and before the factory
        // makes the driver.
        fiscalPrinterParam().Type = GetParam();
        fiscalPrinterParam().Timout = 400;
        // The description stands alone when no message comes with it; otherwise the two are joined
        // by " | ". The lambda holds the fixture's pointer, so TearDown must replace the hooks
        // before the fixture goes.
        fiscalPromptsHooks().showError = [this](const com::ComError &e, const QString &message) {
            errors.append(message.isEmpty() ? e.description() : message + QStringLiteral(" | ") + e.description());
        };
        ASSERT_TRUE(CreateFiscalPrinter(false));
        printer = CurrentFiscalPrinter();
        ASSERT_NE(printer, nullptr);
    }
    void TearDown() override
    {
        // True releases the driver. This happens while the link and the peer still exist, as
        // members are destroyed only after TearDown.
        CreateFiscalPrinter(true);
        fiscalPromptsHooks() = FiscalPrompts();
        fiscalPrinterParam() = FiscalPrinterParam();
    }
    void session(int16_t decimals = 2) { printer->NewSession(decimals); }
    bool onda() const { return GetParam() == 14; }

    // Gives the decimal comma that the non-fiscal lines expect, as in "1,50".
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
    quorviktest::ScopedUserFolders folders;
    quorviktest::SerialLink link;
    // Built from the link, so it must stay declared after it.
    PrintfPeer peer{link};
    itfFiscalPrinter *printer = nullptr;
    QStringList errors;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Models, PrintfDriver, ::testing::Values(13, 14),
                         [](const auto &info) { return info.param == 13 ? "Printf" : "Onda"; });

TEST_P(PrintfDriver, AReceiptSendsItsLinesAndCloses)
{
    EXPECT_EQ(printer->FiscalPrinterDescription(), QStringLiteral("RCH Print!F"));

    session();
    // 1.50 goes out as 150 hundredths, and the department 1 becomes part of the code R1. The last
    // two arguments leave no trace in the command.
    printer->SendData(1.50, 2, QStringLiteral("Articolo prova"), 1, 10, 1.67);
    // A negative quantity sends "=r" first, then the line with the quantity made positive. The
    // cleaned description is cut to 20 characters, which end exactly after GRANDE: 5 + 2 + 5 + 2 +
    // 6.
    printer->SendData(2.00, -1, QStringLiteral("caffè (tazza)/grande del giorno"), 3, 0, 0);
    QString message = QStringLiteral("Totale a/b");
    // The caller's string is rewritten in place: "Totale" becomes "TOT." padded to the same six
    // characters and "/" becomes "-", while small letters stay, unlike in a sale line.
    printer->SendMessage(message);
    printer->EndSession(0, {});

    EXPECT_EQ(message, QStringLiteral("TOT.   a-b"));
    EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("=R1/$150/*2/(ARTICOLO PROVA)"), QStringLiteral("=r"),
                                          QStringLiteral("=R3/$200/*1/(CAFFE  TAZZA  GRANDE)"),
                                          QStringLiteral("=\"/(TOT.   a-b)"), QStringLiteral("=T1")}));
    EXPECT_EQ(peer.badFrames, 0);
}

TEST_P(PrintfDriver, AnEmptyReceiptSendsNothingAndAMessageOnlyReceiptIsNotClosed)
{
    session();
    printer->EndSession(0, {});
    printer->CancelSession();
    EXPECT_TRUE(peer.commands.isEmpty());

    session();
    QString display = QStringLiteral("ARTICOLO PROVA");
    // A text on the display does not count as a receipt line, so the end of the session sends no
    // "=T1".
    printer->SendDisplay(display);
    printer->EndSession(0, {});
    EXPECT_EQ(peer.commands, QStringList{QStringLiteral("=D/(ARTICOLO PROVA)")});

    session();
    printer->SendData(1, 1, {}, 2, 0, 0);
    printer->CancelSession();
    // The first command is still the display text of the session before.
    EXPECT_EQ(peer.commands.mid(1), (QStringList{QStringLiteral("=R2/$100/*1"), QStringLiteral("=a")}));
}

TEST_P(PrintfDriver, ARefusedLineRaisesTheDriverErrorWithTheRegistersTexts)
{
    session();
    peer.queue(PrintfPeer::raw(PrintfPeer::frame("E 60")));

    const com::ComError e = qvtest::raisedBy([&] { printer->SendData(1, 1, QStringLiteral("PANE"), 1, 0, 0); });

    // The cast gives the literal the sign of number(); its last digit is the code shown in the
    // description.
    EXPECT_EQ(e.number(), int32_t(0x80040003));
    EXPECT_EQ(e.source(), QStringLiteral("RCH Print!F"));
    EXPECT_EQ(e.description(),
              QStringLiteral("Codice: 3\r\rErrore di comunicazione in invio dei dati\r\rCodice cassa E60\r"
                             "FINE CARTA Premere [CL]\rIndica che il rotolo di carta è terminato; sostituire il "
                             "rotolo di carta come spiegato nel cap. 2.1 del manuale operativo"));

    // A refused return command keeps the sale line from being sent.
    peer.queue(PrintfPeer::nak());
    // A negative amount also calls for "=r" first. The bare refusal carries no register code, so
    // the description ends with the driver's own text.
    const com::ComError r = qvtest::raisedBy([&] { printer->SendData(-1, 1, {}, 1, 0, 0); });
    EXPECT_EQ(r.description(), QStringLiteral("Codice: 3\r\rErrore di comunicazione in invio comando di reso"));
    EXPECT_EQ(peer.commands.last(), QStringLiteral("=r"));

    // The refusals left the receipt empty; a line makes it one to close.
    printer->SendData(1, 1, {}, 1, 0, 0);
    // Silence gives code 2, where a refusal gave code 3.
    peer.queue(PrintfPeer::silence());
    const com::ComError t = qvtest::raisedBy([&] { printer->EndSession(0, {}); });
    EXPECT_EQ(t.number(), int32_t(0x80040002));
    EXPECT_EQ(t.description(), QStringLiteral("Codice: 2\r\rErrore di comunicazione in chiusura dello scontrino"));
}

TEST_P(PrintfDriver, DeviceFunctions)
{
    struct Case { int32_t function; bool printf; bool onda; QStringList commands; };
    const Case cases[] = {
        {1, true, true, {QStringLiteral("=C86")}},
        {2, true, true, {QStringLiteral("=C3"), QStringLiteral("=C10"), QStringLiteral("=C1")}},
        {3, true, false, {QStringLiteral("=T5")}},
        {5, false, false, {}},
    };
    for (const Case &c : cases) {
        peer.commands.clear();
        int32_t f = c.function;
        EXPECT_EQ(printer->ExecuteFunction(f), onda() ? c.onda : c.printf) << c.function;
        // A function the model lacks must return false and also send nothing.
        EXPECT_EQ(peer.commands, (onda() ? c.onda : c.printf) ? c.commands : QStringList()) << c.function;
    }

    // A refused C3 ends the closure quietly; a refused C86 shows its error.
    peer.commands.clear();
    peer.queue(PrintfPeer::nak());
    int32_t closure = 2;
    EXPECT_FALSE(printer->ExecuteFunction(closure));
    // The refusal of the first of the three commands keeps "=C10" and "=C1" from going out.
    EXPECT_EQ(peer.commands, QStringList{QStringLiteral("=C3")});
    EXPECT_TRUE(errors.isEmpty());
    peer.queue(PrintfPeer::nak());
    int32_t drawer = 1;
    EXPECT_FALSE(printer->ExecuteFunction(drawer));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Codice: 3\r\rErrore di comunicazione in apertura cassetto")});
}

TEST_P(PrintfDriver, NonFiscalModePrintsFreeLinesUntilTheReceiptCloses)
{
    int32_t f = 0;
    if (onda()) {
        // Not one of the Onda's functions: nothing is sent, the mode stays fiscal.
        EXPECT_FALSE(printer->ExecuteFunction(f));
        session();
        printer->SendData(1, 1, {}, 1, 0, 0);
        EXPECT_EQ(peer.commands, QStringList{QStringLiteral("=R1/$100/*1")});
        return;
    }
    ASSERT_TRUE(printer->ExecuteFunction(f));
    // The expected list starts from the first session, without anything the change of mode sent.
    peer.commands.clear();

    session();
    // A free line holds the amount right-aligned in 8 places, then 4 for the quantity, " x02"
    // here, then the description.
    printer->SendData(1.5, 2, QStringLiteral("pane"), 1, 0, 0);
    // A quantity of 1 leaves its 4 places blank, and the minus stays in the amount instead of
    // sending "=r".
    printer->SendData(-2, 1, QStringLiteral("reso"), 1, 0, 0);
    printer->CancelSession();
    session();
    // The amount takes 10 places and is not cut, so the line grows; the description still stops at
    // 20 characters.
    printer->SendData(1234567.5, 1, QStringLiteral("una descrizione molto lunga davvero"), 1, 0, 0);
    // Ending the session closes the free receipt with "=o" and returns to fiscal mode, so the next
    // one uses "=R1" and "=T1".
    printer->EndSession(0, {});
    session();
    printer->SendData(1, 1, {}, 1, 0, 0);
    printer->EndSession(0, {});

    // A new driver's receipt is not empty: the first session opens a
    // non-fiscal receipt at once.
    EXPECT_EQ(peer.commands, (QStringList{
                                 QStringLiteral("=o"),
                                 QStringLiteral("=\"/(    1,50 x02PANE)"),
                                 QStringLiteral("=\"/(   -2,00    RESO)"),
                                 QStringLiteral("=o"),
                                 QStringLiteral("=o"),  // the cancel kept the mode: a non-fiscal receipt again
                                 QStringLiteral("=\"/(1234567,50    UNA DESCRIZIONE MOLT)"),
                                 QStringLiteral("=o"),
                                 QStringLiteral("=R1/$100/*1"),
                                 QStringLiteral("=T1"),
                             }));
}

// The check reaches the register with a text on its display, which prints
// nothing; a register that does not answer fails it.
TEST_P(PrintfDriver, TheCommunicationCheckShowsATextOnTheDisplayThatTheRegisterMustAnswer)
{
    const QString shown = QStringLiteral("=D/(VERIFICA COMUNICAZIONE)");
    EXPECT_TRUE(VerifyFiscalPrinter());
    EXPECT_EQ(CurrentFiscalPrinter(), printer);  // made before: kept
    EXPECT_EQ(peer.commands, QStringList{shown});

    // With no driver current, the check has to make one and release it itself.
    CreateFiscalPrinter(true);
    EXPECT_TRUE(VerifyFiscalPrinter());
    EXPECT_EQ(CurrentFiscalPrinter(), nullptr);  // made for the check: released
    EXPECT_EQ(peer.commands, (QStringList{shown, shown}));

    if (GetParam() == 14) return;  // the Onda driver does not wait for answers
    peer.queue(PrintfPeer::silence());
    EXPECT_FALSE(VerifyFiscalPrinter());
}

TEST(PrintfDriverPort, AMissingPortReachesTheFactorysCallerWithTheDriverCurrent)
{
    quorviktest::ScopedUserFolders folders;
    // Maps COM9 to a path inside the test's own folder where nothing exists, so opening the port
    // must fail.
    vb::SaveSetting(QStringLiteral("Quorvik"), QStringLiteral("SerialPorts"), QStringLiteral("COM9"),
                    folders.path() + QStringLiteral("/none"));
    fiscalPrinterParam() = FiscalPrinterParam();
    fiscalPrinterParam().Type = 13;
    fiscalPrinterParam().COMPortNumber = 9;
    int32_t number = 0;
    try {
        CreateFiscalPrinter(false);
    } catch (const com::ComError &e) {
        number = e.number();
    }
    EXPECT_EQ(number, 8002);
    // The factory raised its error, yet the driver it made stays current.
    EXPECT_NE(CurrentFiscalPrinter(), nullptr);

    fiscalPrinterParam().COMPortNumber = 1;
    fiscalPrinterParam().COMPortParam = QStringLiteral("abc");
    try {
        CreateFiscalPrinter(false);
    } catch (const com::ComError &e) {
        number = e.number();
    }
    // The variable still held 8002, so 380 proves that the second call raised an error of its own,
    // for the port settings "abc".
    EXPECT_EQ(number, 380);
    // No fixture cleans up here: the driver left current would otherwise pass to later tests.
    CreateFiscalPrinter(true);
    fiscalPrinterParam() = FiscalPrinterParam();
}
