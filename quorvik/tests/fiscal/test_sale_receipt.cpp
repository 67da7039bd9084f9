#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/FiscalPrompts.h"
#include "quorvik/fiscal/FiscalNetwork.h"
#include "quorvik/fiscal/FiscalReceipt.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/vendor/DdeClient.h"
#include "quorvik/tests/support/PrintfPeer.h"
#include "quorvik/tests/support/RecordingControl.h"
#include "quorvik/tests/support/RegisterPeers.h"
#include "quorvik/tests/support/Till.h"
#include "serial/MSComm.h"

#include "../tables/sales/SalesFixture.h"

#include "os/modOSWinUtil.h"
#include "testing/ScopedEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvik;
using qvtest::PrintfPeer;

namespace {

class SaleReceipt : public qvtest::SalesShop {
protected:
    void SetUp() override
    {
        SalesShop::SetUp();
        ASSERT_TRUE(link.ready());
        ASSERT_TRUE(peer.open());
        fiscalPrinterParam() = FiscalPrinterParam();
        fiscalPrinterParam().Type = 13;
        fiscalPrinterParam().Timout = 400;
        // No default department: a department without a register code is
        // refused unless a test gives the register one.
        fiscalPrinterParam().DefaultDepartment = 0;
        fiscalPromptsHooks().msgBox = [this](const QString &prompt, int32_t style, const QString &) {
            boxes.append(prompt);
            styles.append(style);
            if (boxAnswers.empty()) return int32_t(2);
            const int32_t a = boxAnswers.front();
            boxAnswers.pop_front();
            return a;
        };
        ASSERT_TRUE(CreateFiscalPrinter(false));
    }
    void TearDown() override
    {
        CreateFiscalPrinter(true);
        fiscalPromptsHooks() = FiscalPrompts();
        fiscalPrinterParam() = FiscalPrinterParam();
        ReceiptInProgress() = false;
        SalesShop::TearDown();
    }
    void departments(int16_t drinks);
    void setDrinksRegisterDepartment(int16_t code);
    std::unique_ptr<qvtest::SaleSequence> shopping();
    bool send(qvtest::SaleSequence &s, bool show = false);
    QString printedAt(const com::Variant &sale);
    /// The lines of shopping() as the receipt should give them, sent straight to the driver.
    static void sendTheLinesByHand(itfFiscalPrinter &printer)
    {
        int16_t decimals = 2;
        printer.NewSession(decimals);
        printer.SendData(36.60, 1, QStringLiteral("3x A1"), 2, 0, 0);
        printer.SendData(12.20, 2, QStringLiteral("A2"), 2, 0, 0);
        printer.SendData(6.10, 1, QStringLiteral("A3"), 2, 0, 0);
        printer.SendData(6.10, 1, QStringLiteral("Servizio"), 1, 0, 0);
        printer.EndSession(0, {});
    }

    ReceiptWindow window;
    QStringList statuses;
    QStringList boxes;
    QList<int32_t> styles;
    com::Variant m_drinks;
    std::shared_ptr<clsDataSource> m_payment;
    std::deque<int32_t> boxAnswers;
    // The link names its port in this test's own settings store: tests
    // that run at once must not open each other's registers.
    quorviktest::ScopedUserFolders folders;
    quorviktest::SerialLink link;
    PrintfPeer peer{link};
};

} // namespace

// The shop's sector "" goes to the department ALIMENTARI (register
// department 2); A2 is moved to the sector BEVANDE of the department
// SENZA CASSA, whose register department is 0 unless a test sets it; free
// rows go through the default VAT code, register department 1.
void SaleReceipt::departments(int16_t drinks)
{
    // First: a VAT code's register department passes to its departments.
    auto vat = row(QStringLiteral("CodiciIva"), QStringLiteral("Descrizione"), QStringLiteral("IVA PREDEFINITA"));
    vat->setColValue(QStringLiteral("CodiceCassaPredefinito"), int16_t(1));
    ASSERT_EQ(qvtest::saveAsAForm(*vat).toStdString(), "");
    const com::Variant food = add("Reparti", {{"Descrizione", "ALIMENTARI"}, {"CodiceCassa", int16_t(2)}});
    m_drinks = add("Reparti", {{"Descrizione", "SENZA CASSA"}, {"CodiceCassa", drinks}});
    auto sector = row(QStringLiteral("Settori"), QStringLiteral("Descrizione"), QString());
    sector->SetReference(QStringLiteral("Reparto"), food);
    ASSERT_EQ(qvtest::saveAsAForm(*sector).toStdString(), "");
    const com::Variant drinksSector = add("Settori", {{"Descrizione", "BEVANDE"}});
    auto bevande = stored("Settori", drinksSector);
    bevande->SetReference(QStringLiteral("Reparto"), m_drinks);
    ASSERT_EQ(qvtest::saveAsAForm(*bevande).toStdString(), "");
    auto a2 = article(1);
    a2->SetReference(QStringLiteral("Settore"), drinksSector);
    ASSERT_EQ(qvtest::saveAsAForm(*a2).toStdString(), "");
}

void SaleReceipt::setDrinksRegisterDepartment(int16_t code)
{
    auto d = stored("Reparti", m_drinks);
    d->setColValue(QStringLiteral("CodiceCassa"), code);
    ASSERT_EQ(qvtest::saveAsAForm(*d).toStdString(), "");
}

// Three article rows, one free row, paid in cash: A1 3 x 12.20 = 36.60,
// A2 2 x 12.20 = 24.40, A3 0.5 x 12.20 = 6.10 (10.00 + 22 % each), the
// free row 5.00 + 1.10 VAT = 6.10.
std::unique_ptr<qvtest::SaleSequence> SaleReceipt::shopping()
{
    auto s = receipt();
    s->add({articles[0], 3});
    s->add({articles[1], 2});
    s->add({articles[2], 0.5});
    s->add({com::Variant(), 1, 5.0, 0, "Servizio"});
    m_payment = s->pay(QStringLiteral("CONTANTI"));
    return s;
}

bool SaleReceipt::send(qvtest::SaleSequence &s, bool show)
{
    const std::shared_ptr<clsDataSource> doc(&s.document(), [](clsDataSource *) {});
    return SendSaleReceipt(doc, show, window);
}

QString SaleReceipt::printedAt(const com::Variant &sale)
{
    return stored("Vendite", sale)->ColValueStr(QStringLiteral("Pagamento.DataStampa"));
}

// The lines of the sale, by hand: A1's unit price 12.20 times 3 is
// 36.599999999999994 in double precision, not 36.60, so it goes as one
// line of 36.60 with "3x "; A2's 12.20 times 2 is 24.40 exactly; A3's half
// unit is one line of 6.10; the free row is 6.10 once on department 1.
// What a refusal for a department without a register code adds: where to give it one.
const QString kWhereToSet =
    QStringLiteral("\r\rImpostare il Codice Cassa del reparto (ARTICOLI / MAGAZZINO > Reparti) oppure il Reparto "
                   "predefinito del registratore di cassa (CONFIGURA > Registratore di Cassa...).");

const QStringList kLines = {QStringLiteral("=R2/$3660/*1/(3X A1)"), QStringLiteral("=R2/$1220/*2/(A2)"),
                            QStringLiteral("=R2/$610/*1/(A3)"), QStringLiteral("=R1/$610/*1/(SERVIZIO)"),
                            QStringLiteral("=T1")};

TEST_P(SaleReceipt, ASalePrintsItsLinesByDepartmentAndStampsThePayment)
{
    departments(2);
    auto s = shopping();
    int progressSteps = 0;
    QStringList shown;
    window.show = [&](const QString &t) { shown << t; };
    window.progress = [&] { return ++progressSteps > 0; };
    window.close = [&] { shown << QStringLiteral("<closed>"); };
    window.status = [&](const QString &t) { statuses << t; };

    EXPECT_TRUE(send(*s, true));
    const com::Variant oid = s->confirm();

    EXPECT_EQ(peer.commands, kLines);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(progressSteps, 4);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Emissione scontrino in corso..."), QStringLiteral("<closed>")}));
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Emissione scontrino in RCH Print!F...")});
    EXPECT_EQ(printedAt(oid), QStringLiteral("14/03/2026 10:00:00"));
    EXPECT_FALSE(ReceiptInProgress());
}

// The lines go largest amount first, whatever the order the rows were
// entered in: A3 (5.00), A2 (20.00), A1 (30.00) print as A1, A2, A3, and the
// free rows Servizio (5.00 + 1.10) and Trasporto (8.00 + 1.76 = 9.76) as
// Trasporto, Servizio. A stored sale read again (a reprint, a request of
// another workstation) selects its rows through their table, which orders
// them by their place: the receipt keeps its own order all the same.
TEST_P(SaleReceipt, TheLinesGoLargestAmountFirstWhateverTheOrderOfTheRows)
{
    departments(2);
    auto s = receipt();
    s->add({articles[2], 0.5});
    s->add({articles[1], 2});
    s->add({articles[0], 3});
    s->add({com::Variant(), 1, 5.0, 0, "Servizio"});
    s->add({com::Variant(), 1, 8.0, 0, "Trasporto"});
    m_payment = s->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = s->confirm();

    EXPECT_TRUE(SendSaleReceipt(stored("Vendite", oid), false, window));

    EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("=R2/$3660/*1/(3X A1)"), QStringLiteral("=R2/$1220/*2/(A2)"),
                                          QStringLiteral("=R2/$610/*1/(A3)"), QStringLiteral("=R1/$976/*1/(TRASPORTO)"),
                                          QStringLiteral("=R1/$610/*1/(SERVIZIO)"), QStringLiteral("=T1")}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

// The receipt's stamp is a write of the payment, which fills its cash
// movement again: a reason the sale took since (the sale written alone,
// its payment untouched) reaches the movement then.
TEST_P(SaleReceipt, TheStampFillsTheCashMovementWithTheSalesReasonOfNow)
{
    departments(2);
    auto s = shopping();
    const com::Variant oid = s->confirm();
    ASSERT_EQ(texts(QStringLiteral("PrimaNota"), QStringLiteral("Descrizione")),
              QStringList{QStringLiteral("SCONTRINO FISCALE  (VENDITA) 1 DEL 14/03/2026")});

    const com::Variant gift = add("Causali", {{"Descrizione", "OMAGGIO"}});
    auto sale = stored("Vendite", oid);
    sale->SetReference(QStringLiteral("Causale"), gift);
    sale->UpdateRow();

    EXPECT_TRUE(SendSaleReceipt(stored("Vendite", oid), false, window));
    EXPECT_EQ(printedAt(oid), QStringLiteral("14/03/2026 10:00:00"));
    EXPECT_EQ(texts(QStringLiteral("PrimaNota"), QStringLiteral("Descrizione")),
              QStringList{QStringLiteral("SCONTRINO FISCALE  (OMAGGIO) 1 DEL 14/03/2026")});
}

// Every serial model prints the sale as it prints the sale's four lines
// sent to it by hand (36.60 as "3x A1", 2 x 12.20, 6.10 and the free row's
// 6.10 on department 1), each in its own protocol, and the payment is
// stamped.
TEST_P(SaleReceipt, EverySerialRegisterPrintsTheSaleAsItsLines)
{
    departments(2);
    auto s = shopping();
    struct Model {
        int32_t type;
        const char *rawEnd;   // the closing of a register that never answers
    };
    const Model models[] = {{0, ""}, {3, ""}, {4, ""}, {7, ""}, {8, ""}, {10, "1T"}, {11, ""}, {14, ""}};
    for (const Model m : models) {
        SCOPED_TRACE(m.type);
        quorviktest::SerialLink line(2);
        ASSERT_TRUE(line.ready());
        qvtest::ModelPeer model(m.type, line);
        ASSERT_TRUE(model.open());
        fiscalPrinterParam().Type = m.type;
        fiscalPrinterParam().COMPortNumber = 2;
        fiscalPrinterParam().CommandWait = 10;
        ASSERT_TRUE(CreateFiscalPrinter(false));

        EXPECT_TRUE(send(*s));
        const QStringList printed = model.accepted(m.rawEnd);
        model.clear();
        sendTheLinesByHand(*CurrentFiscalPrinter());

        EXPECT_FALSE(printed.isEmpty());
        EXPECT_EQ(printed, model.accepted(m.rawEnd));
        CreateFiscalPrinter(true);
    }
    const com::Variant oid = s->confirm();

    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(printedAt(oid), QStringLiteral("14/03/2026 10:00:00"));
}

namespace {

// SID's communication program, taking every execute string.
class SidProgram final : public quorvik::itfDdeConversation {
public:
    explicit SidProgram(QStringList &journal) : m_journal(journal) {}
    bool execute(const QString &command) override
    {
        m_journal << command;
        return true;
    }

private:
    QStringList &m_journal;
};

} // namespace

// The registers behind vendors' controls (doubles registered under their
// identifiers) and SID's over DDE print the sale as they print its four
// lines sent by hand.
TEST_P(SaleReceipt, EveryVendorsRegisterPrintsTheSaleAsItsLines)
{
    departments(2);
    auto s = shopping();
    QStringList journal;
    const int32_t completion = 1010;
    qvtest::ScopedControl rch(QStringLiteral("RCHCom.RCHEcr"), QString(), journal,
                              [&](qvtest::RecordingControl &c) { qvtest::answerAsRchEcr(c, completion); });
    qvtest::ScopedControl nucleo(QStringLiteral("RCHNucleo.RchEcrNucleo"), QString(), journal);
    qvtest::ScopedControl box(QStringLiteral("BOXControl.BoxControl"), QStringLiteral("box."), journal);
    qvtest::ScopedControl fiscal(QStringLiteral("FISCntrl.FISControl"), QStringLiteral("fiscal."), journal);
    quorvik::registerDdeServer(QStringLiteral("Sidcomm95"), [&](const QString &) {
        return std::make_shared<SidProgram>(journal);
    });
    for (const int32_t type : {1, 2, 5, 6, 12}) {
        SCOPED_TRACE(type);
        fiscalPrinterParam().Type = type;
        ASSERT_TRUE(CreateFiscalPrinter(false));
        journal.clear();

        EXPECT_TRUE(send(*s));
        const QStringList printed = journal;
        journal.clear();
        sendTheLinesByHand(*CurrentFiscalPrinter());

        EXPECT_GE(printed.size(), 4);
        EXPECT_EQ(printed, journal);
        CreateFiscalPrinter(true);
    }
    quorvik::registerDdeServer(QStringLiteral("Sidcomm95"), {});
    const com::Variant oid = s->confirm();

    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(printedAt(oid), QStringLiteral("14/03/2026 10:00:00"));
}

// A department (SENZA CASSA) or a VAT code (the free row's) that names no
// register department prints on the register's default department (5);
// the others keep their own (2).
TEST_P(SaleReceipt, LinesWithoutARegisterDepartmentGoToTheRegistersDefaultOne)
{
    departments(0);
    // The VAT code as a new archive has it; its departments keep theirs.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE CodiciIva SET CodiceCassaPredefinito=0"));
    fiscalPrinterParam().DefaultDepartment = 5;
    auto s = shopping();

    EXPECT_TRUE(send(*s));

    EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("=R2/$3660/*1/(3X A1)"), QStringLiteral("=R5/$1220/*2/(A2)"),
                                          QStringLiteral("=R2/$610/*1/(A3)"), QStringLiteral("=R5/$610/*1/(SERVIZIO)"),
                                          QStringLiteral("=T1")}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    s->confirm();
}

TEST_P(SaleReceipt, ABadDepartmentCancelsAndARetryAfterTheFixPrints)
{
    departments(0);
    auto s = shopping();
    // The operator mends the department before answering OK.
    fiscalPromptsHooks().msgBox = [this](const QString &prompt, int32_t style, const QString &) {
        boxes.append(prompt);
        styles.append(style);
        if (!prompt.endsWith(QStringLiteral("Vuoi riprovare ?"))) return int32_t(1);
        setDrinksRegisterDepartment(3);
        return int32_t(1);
    };

    EXPECT_TRUE(send(*s));
    const com::Variant oid = s->confirm();

    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Il Codice Cassa per il Reparto <SENZA CASSA> non e' valido") + kWhereToSet,
                                  QStringLiteral("Lo scontrino non e' stato stampato correttamente...\r\rVuoi riprovare ?")}));
    EXPECT_EQ(styles, (QList<int32_t>{48, 49}));
    QStringList expected = {QStringLiteral("=R2/$3660/*1/(3X A1)"), QStringLiteral("=a")};
    expected << kLines;
    expected[3] = QStringLiteral("=R3/$1220/*2/(A2)");
    EXPECT_EQ(peer.commands, expected);
    EXPECT_EQ(printedAt(oid), QStringLiteral("14/03/2026 10:00:00"));
}

// A sale without a payment has no row to stamp: its printed receipt is
// reported printed, with no error after it.
TEST_P(SaleReceipt, ASaleWithoutAPaymentPrintsAndStampsNothing)
{
    departments(2);
    auto s = receipt();
    s->add({articles[1], 2});
    const com::Variant oid = s->confirm();

    EXPECT_TRUE(SendSaleReceipt(stored("Vendite", oid), false, window));

    EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("=R2/$1220/*2/(A2)"), QStringLiteral("=T1")}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(printedAt(oid), QString());
    EXPECT_FALSE(ReceiptInProgress());
}

TEST_P(SaleReceipt, CancellingTheRetryLeavesTheSaleStoredAndUnstamped)
{
    departments(0);
    auto s = shopping();
    boxAnswers = {1, 2};
    window.status = [&](const QString &t) { statuses << t; };

    EXPECT_FALSE(send(*s));
    const com::Variant oid = s->confirm();
    // The status bar does not go on saying that a receipt is being issued.
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Emissione scontrino in RCH Print!F..."), QString()}));

    EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("=R2/$3660/*1/(3X A1)"), QStringLiteral("=a")}));
    EXPECT_EQ(printedAt(oid), QString());
    EXPECT_FALSE(ReceiptInProgress());
}

// A register refusing a line ends the receipt there: the lines before it
// printed, nothing after it, neither the later rows' lines nor their own
// refusal (A2's department has no register code); the receipt left open
// with its lines is cancelled ("=a"), and nothing is stamped. A1's halves are whole-amount
// lines of 12.20 a unit: 6.5 x = 79.30 ... 1.5 x = 18.30; A3 0.5 x = 6.10 is
// the seventh, A2 0.25 x = 3.05 the eighth, the free row 6.10 after them.
TEST_P(SaleReceipt, ALineTheRegisterRefusesEndsTheReceiptBeforeAnyLaterRowShows)
{
    departments(0);
    auto s = receipt();
    for (const double q : {6.5, 5.5, 4.5, 3.5, 2.5, 1.5}) s->add({articles[0], q});
    s->add({articles[2], 0.5});
    s->add({articles[1], 0.25});
    s->add({com::Variant(), 1, 5.0, 0, "Servizio"});
    m_payment = s->pay(QStringLiteral("CONTANTI"));
    for (int i = 0; i < 6; ++i) peer.queue(PrintfPeer::ack());
    peer.queue(PrintfPeer::nak());
    window.status = [&](const QString &t) { statuses << t; };

    EXPECT_FALSE(send(*s));
    const com::Variant oid = s->confirm();
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Emissione scontrino in RCH Print!F..."), QString()}));

    EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("=R2/$7930/*1/(A1)"), QStringLiteral("=R2/$6710/*1/(A1)"),
                                          QStringLiteral("=R2/$5490/*1/(A1)"), QStringLiteral("=R2/$4270/*1/(A1)"),
                                          QStringLiteral("=R2/$3050/*1/(A1)"), QStringLiteral("=R2/$1830/*1/(A1)"),
                                          QStringLiteral("=R2/$610/*1/(A3)"), QStringLiteral("=a")}));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Si e' verificato un errore durante l'emissione dello scontrino:\r\r"
                                                "Codice: 3\r\rErrore di comunicazione in invio dei dati")});
    EXPECT_EQ(printedAt(oid), QString());
    EXPECT_FALSE(ReceiptInProgress());
}

// The progress window follows the lines: each row's step comes right
// before its line goes out, the free rows' bar starts once the article
// rows printed, and a stop pressed at the third row leaves the first two
// lines printed, then the cancel and the retry question.
TEST_P(SaleReceipt, TheProgressStepsComeBetweenTheLinesAndAStopCancelsThere)
{
    departments(2);
    auto s = shopping();
    QStringList seen;
    int stopAt = 0;
    window.startProgress = [&](int32_t rows) {
        seen << QStringLiteral("start %1 after %2").arg(rows).arg(peer.commands.size());
    };
    window.progress = [&] {
        seen << QStringLiteral("step after %1").arg(peer.commands.size());
        return seen.size() != stopAt;
    };

    EXPECT_TRUE(send(*s, true));
    EXPECT_EQ(peer.commands, kLines);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("start 3 after 0"), QStringLiteral("step after 0"),
                                 QStringLiteral("step after 1"), QStringLiteral("step after 2"),
                                 QStringLiteral("start 1 after 3"), QStringLiteral("step after 3")}));

    peer.commands.clear();
    seen.clear();
    stopAt = 4;
    boxAnswers = {2};
    EXPECT_FALSE(send(*s, true));
    EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("=R2/$3660/*1/(3X A1)"), QStringLiteral("=R2/$1220/*2/(A2)"),
                                          QStringLiteral("=a")}));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("start 3 after 0"), QStringLiteral("step after 0"),
                                 QStringLiteral("step after 1"), QStringLiteral("step after 2")}));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Lo scontrino non e' stato stampato correttamente...\r\rVuoi riprovare ?")});
}

TEST_P(SaleReceipt, RefusalsBeforeAnyDriverCall)
{
    departments(2);
    auto s = shopping();
    ReceiptInProgress() = true;
    EXPECT_FALSE(send(*s));
    ReceiptInProgress() = false;
    s->document().setColValue(QStringLiteral("ImportoTotale"), -1.0);
    EXPECT_FALSE(send(*s));

    EXPECT_EQ(boxes, (QStringList{
                         QStringLiteral("Uno scontrino precedente è ancora in corso di emissione, attendere il "
                                        "completament e riprovare..."),
                         QStringLiteral("N.B.: Lo scontrino non può essere emesso perchè il totale risulta negativo")}));
    EXPECT_EQ(styles, (QList<int32_t>{64, 64}));
    EXPECT_TRUE(peer.commands.isEmpty());
}

// A register silent after the first line may have printed it: the receipt
// it may hold open is cancelled ("=a") before the driver's error is shown;
// a register silent to the cancel too is said to perhaps hold it still,
// with the way to clear it. Either way nothing is stamped.
TEST_P(SaleReceipt, ASilentRegisterHasItsOpenReceiptCancelledOrTheUserToldSo)
{
    const QString error = QStringLiteral("Si e' verificato un errore durante l'emissione dello scontrino:\r\r"
                                         "Codice: 3\r\rErrore di comunicazione in invio dei dati");
    const QString mayBeOpen =
        QStringLiteral("\r\rATTENZIONE: il registratore di cassa potrebbe avere ancora aperto questo scontrino; "
                       "annullarlo dal registratore (tasto di annullo dello scontrino) prima della vendita successiva.");
    struct Case {
        const char *name;
        bool cancelAnswered;
        QString box;
    };
    const Case cases[] = {
        {"the cancel is answered", true, error},
        {"the register stays silent", false, error + mayBeOpen},
    };
    departments(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        styles.clear();
        peer.commands.clear();
        auto s = shopping();
        peer.queue(PrintfPeer::silence());
        if (!c.cancelAnswered) peer.queue(PrintfPeer::silence());

        EXPECT_FALSE(send(*s));
        const com::Variant oid = s->confirm();

        EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("=R2/$3660/*1/(3X A1)"), QStringLiteral("=a")}));
        EXPECT_EQ(boxes, QStringList{c.box});
        EXPECT_EQ(styles, QList<int32_t>{16});
        EXPECT_EQ(printedAt(oid), QString());
        EXPECT_FALSE(ReceiptInProgress());
    }
}

TEST_P(SaleReceipt, WithoutADriverNothingIsSentAndNothingAsked)
{
    departments(2);
    auto s = shopping();
    CreateFiscalPrinter(true);

    EXPECT_FALSE(send(*s));

    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(peer.commands.isEmpty());
}


namespace {

QString requestPath(const QString &name)
{
    return QDir(quorvik::program().profile.RootDir).filePath(QStringLiteral("FP_REQUEST_") + name + QStringLiteral(".tmp"));
}

} // namespace

TEST_P(SaleReceipt, AServingWorkstationPrintsARequestedSaleAndDeletesTheRequest)
{
    departments(2);
    auto s = shopping();
    const com::Variant oid = s->confirm();
    QTemporaryDir shared;
    quorvik::program().profile.RootDir = shared.path();
    QFile request(requestPath(QStringLiteral("CASSA2")));
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    request.write("14/03/2026 09:59:00\r\nCASSA.2\r\nMario\r\nVendite\r\n " + oid.toString().toLatin1() + " \r\n");
    request.close();
    window.status = [&](const QString &t) { statuses << t; };

    EXPECT_TRUE(ServeNetworkReceiptRequest(shared.path(), false, window));

    EXPECT_FALSE(request.exists());
    EXPECT_EQ(peer.commands, kLines);
    EXPECT_EQ(printedAt(oid), QStringLiteral("14/03/2026 10:00:00"));
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Stampa scontrino in rete..."),
                                     QStringLiteral("Emissione scontrino in RCH Print!F..."),
                                     QStringLiteral("SCONTRINO STAMPATO [DATA: 14/03/2026 09:59:00 COMPUTER: CASSA.2 "
                                                    "UTENTE: Mario ]")}));
    // Nothing more to serve.
    EXPECT_FALSE(ServeNetworkReceiptRequest(shared.path(), false, window));
}

TEST_P(SaleReceipt, RequestsThatCannotBeServedStayOrGo)
{
    QTemporaryDir shared;
    const auto write = [&](const char *name, const QByteArray &text) {
        QFile f(QDir(shared.path()).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    QStringList shownErrors;
    fiscalPromptsHooks().showError = [&](const com::ComError &, const QString &message) { shownErrors << message; };

    // A fifth line that is no number stays where it is, with no message.
    write("FP_REQUEST_A.tmp", "d\r\nA\r\nop\r\nVendite\r\nabc\r\n");
    EXPECT_FALSE(ServeNetworkReceiptRequest(shared.path(), false, window));
    EXPECT_TRUE(QFile::exists(QDir(shared.path()).filePath(QStringLiteral("FP_REQUEST_A.tmp"))));
    EXPECT_TRUE(shownErrors.isEmpty());
    QFile::remove(QDir(shared.path()).filePath(QStringLiteral("FP_REQUEST_A.tmp")));

    // Fewer than five lines: the read error, the file kept.
    write("FP_REQUEST_B.tmp", "d\r\nB\r\n");
    EXPECT_FALSE(ServeNetworkReceiptRequest(shared.path(), false, window));
    EXPECT_EQ(shownErrors, QStringList{QStringLiteral("Errore di accesso al file: ") +
                                       QDir(shared.path()).filePath(QStringLiteral("FP_REQUEST_B.tmp"))});
    QFile::remove(QDir(shared.path()).filePath(QStringLiteral("FP_REQUEST_B.tmp")));

    // A sale that is not there: the request goes, nothing prints.
    write("FP_REQUEST_C.tmp", "d\r\nC\r\nop\r\nVendite\r\n999999\r\n");
    EXPECT_FALSE(ServeNetworkReceiptRequest(shared.path(), false, window));
    EXPECT_FALSE(QFile::exists(QDir(shared.path()).filePath(QStringLiteral("FP_REQUEST_C.tmp"))));
    EXPECT_TRUE(peer.commands.isEmpty());

    // The requester withdraws its request just as this workstation starts on it.
    write("FP_REQUEST_D.tmp", "d\r\nD\r\nop\r\nVendite\r\n1\r\n");
    window.status = [&](const QString &t) {
        statuses << t;
        if (t == QLatin1String("Stampa scontrino in rete..."))
            QFile::remove(QDir(shared.path()).filePath(QStringLiteral("FP_REQUEST_D.tmp")));
    };
    EXPECT_FALSE(ServeNetworkReceiptRequest(shared.path(), false, window));
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Stampa scontrino in rete..."),
                                     QStringLiteral("Stampa scontrino in rete annullata...")}));
    EXPECT_TRUE(peer.commands.isEmpty());
}

TEST_P(SaleReceipt, ARequestingWorkstationWritesItsRequestAndWaitsOrWithdrawsIt)
{
    departments(2);
    auto s = shopping();
    const com::Variant oid = s->confirm();
    QTemporaryDir shared;
    quorvik::program().profile.RootDir = shared.path();
    quorvik::program().CurrentOperatorName = QStringLiteral("Mario");
    modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA.2"));
    fiscalPrinterParam().Type = 99;
    auto sale = stored("Vendite", oid);
    const QString path = requestPath(QStringLiteral("CASSA2"));
    QByteArray seen;
    // Another workstation takes the request while this one waits.
    int polls = 0;
    window.progress = [&] {
        if (++polls == 2) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            seen = f.readAll();
            f.close();
            QFile::remove(path);
        }
        return true;
    };

    EXPECT_TRUE(SendSaleReceipt(sale, false, window));

    EXPECT_EQ(seen, "14/03/2026 10:00:00\r\nCASSA.2\r\nMario\r\nVendite\r\n" + oid.toString().toLatin1() + "\r\n");
    EXPECT_EQ(printedAt(oid), QStringLiteral("14/03/2026 10:00:00"));
    EXPECT_TRUE(peer.commands.isEmpty());

    // The user stops waiting: the request is withdrawn, nothing stamped.
    window.progress = [] { return false; };
    auto again = stored("Vendite", oid);
    EXPECT_FALSE(SendSaleReceipt(again, false, window));
    EXPECT_FALSE(QFile::exists(path));
    modOSWinUtil::OverrideLocalComputerName(QString());
}

namespace {

class RequestFromAnotherProcess : public SaleReceipt {
protected:
    /// The request file of CASSA.2's till in `folder`, waited for (at most
    /// 30 s) after the till's command `command` was sent.
    QString requestOf(qvtest::Till &till, const QString &command, const QString &folder)
    {
        const QString request = QDir(folder).filePath(QStringLiteral("FP_REQUEST_CASSA2.tmp"));
        till.post(command);
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(request) && clock.elapsed() < 30000) serial::waitProcessingEvents(20);
        return request;
    }
};

} // namespace

// A till of its own with a network register (Type 99) asks for the receipt
// from inside its sale's transaction and waits; this workstation, with the
// Print!F register, takes the request, prints the sale that is not yet
// committed, and stamps its payment once the requester has committed.
TEST_P(RequestFromAnotherProcess, TheServingWorkstationPrintsTheSaleTheRequesterStillHolds)
{
    departments(2);
    QTemporaryDir shared;
    qvtest::Till till(connectionString, QStringLiteral("CASSA.2"), QStringLiteral("bruno"));
    ASSERT_EQ(till.answer().toStdString(), "ready");

    const QString request = requestOf(till, QStringLiteral("request A1 3 ") + shared.path(), shared.path());
    ASSERT_TRUE(QFile::exists(request));
    EXPECT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Numero"), QStringLiteral("Numero")), QStringList())
        << "the sale is not committed while its request waits";
    EXPECT_TRUE(ServeNetworkReceiptRequest(shared.path(), false, window));
    const QString answer = till.answer();

    EXPECT_FALSE(QFile::exists(request));
    EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("=R2/$3660/*1/(3X A1)"), QStringLiteral("=T1")}));
    ASSERT_TRUE(answer.startsWith(QStringLiteral("taken "))) << answer.toStdString();
    const auto sale = table(QStringLiteral("Vendite"))->GetDataSource(cn, QStringLiteral("Numero = ") + answer.mid(6));
    ASSERT_FALSE(sale->DataEmpty());
    EXPECT_EQ(printedAt(sale->RowOID()), QStringLiteral("14/03/2026 10:00:00"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

// The requester gives its sale up once the receipt is printed: the sale
// printed was never committed, so nothing is stamped, and the serving
// workstation stops waiting for a commit once the sale is gone from both
// its reads.
TEST_P(RequestFromAnotherProcess, ASaleTheRequesterGivesUpIsPrintedAndNothingIsStamped)
{
    departments(2);
    QTemporaryDir shared;
    qvtest::Till till(connectionString, QStringLiteral("CASSA.2"), QStringLiteral("bruno"));
    ASSERT_EQ(till.answer().toStdString(), "ready");
    const auto printing = peer.peer().onBytes;
    bool givenUp = false;
    peer.peer().onBytes = [&](const QByteArray &bytes) {
        printing(bytes);
        if (givenUp || !peer.commands.contains(QStringLiteral("=T1"))) return;
        givenUp = true;
        till.post(QStringLiteral("rollback"));
    };

    const QString held = QStringLiteral("request A1 3 ") + shared.path() + QStringLiteral(" held");
    ASSERT_TRUE(QFile::exists(requestOf(till, held, shared.path())));
    EXPECT_TRUE(ServeNetworkReceiptRequest(shared.path(), false, window));
    peer.peer().onBytes = printing;

    EXPECT_TRUE(givenUp);
    EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("=R2/$3660/*1/(3X A1)"), QStringLiteral("=T1")}));
    EXPECT_TRUE(till.answer().startsWith(QStringLiteral("taken ")));
    EXPECT_EQ(till.answer().toStdString(), "ok") << "the sale given up";
    EXPECT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Numero"), QStringLiteral("Numero")), QStringList());
    EXPECT_EQ(texts(QStringLiteral("PagamentiCliente"), QStringLiteral("DataStampa")), QStringList())
        << "no payment left, none stamped";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleReceipt, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
INSTANTIATE_TEST_SUITE_P(Server, RequestFromAnotherProcess, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);
