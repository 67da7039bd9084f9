// A sale confirmed in the sales form with the cash register on: the receipt
// reaches the Print!F register inside the sale's transaction and the sale
// is committed with its payment stamped; a receipt the register refuses
// leaves the sale committed, unstamped, with the form's notice. On a
// MariaDB archive, a workstation with a network register confirms in the
// form while the program of another workstation prints the sale.

#include "SalesFormFixture.h"

#include "quorvik/tests/support/PrintfRegister.h"
#include "quorvik/tests/support/ProgramProcess.h"

#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ui/plain/Buttons.h"

#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"
#include "testing/ScopedEnvironment.h"

#include <QFileSystemWatcher>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;
using qvtest::PrintfPeer;

/// The sales form with the register enabled, the Print!F peer on its line.
class SalesFormRegister : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(till.on());
        if (m_departments) departments();
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    }
    void TearDown() override
    {
        till.off();
        SalesFormWindow::TearDown();
    }
    /// The shop's sector "" prints on register department 2 (ALIMENTARI);
    /// A2 is moved to the sector BEVANDE, whose department SENZA CASSA
    /// prints on 3 until a test changes it.
    void departments()
    {
        const com::Variant food = add("Reparti", {{"Descrizione", "ALIMENTARI"}, {"CodiceCassa", int16_t(2)}});
        const com::Variant other = add("Reparti", {{"Descrizione", "SENZA CASSA"}, {"CodiceCassa", int16_t(3)}});
        auto sector = row(u"Settori"_s, u"Descrizione"_s, QString());
        sector->SetReference(u"Reparto"_s, food);
        ASSERT_EQ(qvtest::saveAsAForm(*sector).toStdString(), "");
        auto bevande = stored("Settori", add("Settori", {{"Descrizione", "BEVANDE"}}));
        bevande->SetReference(u"Reparto"_s, other);
        ASSERT_EQ(qvtest::saveAsAForm(*bevande).toStdString(), "");
        m_drinks = other;
        auto a2 = article(1);
        a2->SetReference(u"Settore"_s, bevande->RowOID());
        ASSERT_EQ(qvtest::saveAsAForm(*a2).toStdString(), "");
    }
    void setDrinksCode(int16_t code)
    {
        auto d = stored("Reparti", m_drinks);
        d->setColValue(u"CodiceCassa"_s, code);
        ASSERT_EQ(qvtest::saveAsAForm(*d).toStdString(), "");
    }
    /// A1 three times and A2 twice, typed as a scanner types them; the sale's OID.
    com::Variant enterSale()
    {
        EXPECT_TRUE(newSale());
        for (const char *code : {"A1", "A2", "A1", "A2", "A1"}) scan(QString::fromUtf8(code));
        return form().header()->RowOID();
    }
    void confirm()
    {
        control<vy::ctlVyCommand>("cmdConfirm")->Click();
        ui::testing::settle();
    }
    QString printedAt(const com::Variant &sale)
    {
        return stored("Vendite", sale)->ColValueStr(u"Pagamento.DataStampa"_s);
    }

    qvtest::PrintfRegister till;
    quorviktest::SerialLink &link = till.link;
    PrintfPeer &peer = till.peer;
    com::Variant m_drinks;
    /// The shop's own register departments; without them the archive's are a new archive's.
    bool m_departments = true;
};

/// The register on this workstation.
class SalesFormReceipt : public SalesFormRegister {
protected:
    void SetUp() override
    {
        SalesFormRegister::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(till.printHere());
    }
};

/// The register on this workstation, over the departments and VAT codes of a
/// new archive, which name no register department.
class SalesFormNewArchiveReceipt : public SalesFormReceipt {
protected:
    SalesFormNewArchiveReceipt() { m_departments = false; }
};

/// The register on another workstation: CASSA.2, this one, has a network
/// register (Type 99); CASSA1, the program in a process of its own, has the
/// Print!F register active and takes the requests at its print timer. The form waits for its request to
/// be taken, and the fixture holds that wait until the receipt is closed.
class SalesFormNetworkReceipt : public SalesFormRegister {
protected:
    void SetUp() override
    {
        SalesFormRegister::SetUp();
        if (HasFatalFailure()) return;
        const QProcessEnvironment environment = qvtest::otherComputersUser(otherUser.path());
        {
            quorviktest::ScopedEnv config("XDG_CONFIG_HOME", environment.value(u"XDG_CONFIG_HOME"_s).toLocal8Bit());
            const auto store = [](const QString &section, const QString &key, const QString &value) {
                vb::SaveSetting(u"Quorvik"_s, section, key, value);
            };
            store(u"FiscalPrinterParam"_s, u"Type"_s, u"13"_s);
            store(u"FiscalPrinterParam"_s, u"COMPortNumber"_s, u"1"_s);
            // The peer answers while this process runs its events, which a
            // busy machine can hold back for a while.
            store(u"FiscalPrinterParam"_s, u"Timout"_s, u"20000"_s);
            store(u"Configuration"_s, u"FiscalPrinterEnabled"_s, u"True"_s);
            store(u"SerialPorts"_s, u"COM1"_s, link.programEnd());
        }
        other = std::make_unique<qvtest::ProgramProcess>(
            environment, QStringList{u"CASSA1"_s, u"Amministratore"_s, connectionString, shared.path()});
        const QStringList started = other->untilReady();
        ASSERT_FALSE(started.isEmpty());
        ASSERT_EQ(started.back(), u"ready Quorvik  (Amministratore su CASSA1)"_s) << started.join(u'\n').toStdString();

        quorvik::fiscalPrinterParam().Type = 99;
        quorvik::program().profile.RootDir = shared.path();
        modOSWinUtil::OverrideLocalComputerName(u"CASSA.2"_s);
        request = QDir(shared.path()).filePath(u"FP_REQUEST_CASSA2.tmp"_s);
        watcher.addPath(shared.path());
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, [this] {
            if (QFile::exists(request)) {
                QFile f(request);
                if (requested.isEmpty() && f.open(QIODevice::ReadOnly))
                    requested = QString::fromLatin1(f.readAll()).split(u"\r\n"_s);
                return;
            }
            if (requested.isEmpty() || taken) return;
            taken = true;
            closed = QTest::qWaitFor([&] { return peer.commands.contains(u"=T1"_s); }, 60000);
            heldWhileClosed = quorvik::program().connection->TransStarted();
        });
        // The form waits for its request without a limit: should the other
        // workstation never take it, the request goes after two minutes (and
        // nothing prints).
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [this] { QFile::remove(request); });
        giveUp.start(120000);
    }
    void TearDown() override
    {
        modOSWinUtil::OverrideLocalComputerName({});
        SalesFormRegister::TearDown();
    }
    /// The request the form wrote was taken, the receipt closed while the
    /// form still held the sale uncommitted, and its lines name this
    /// workstation and the sale.
    void expectTaken(const com::Variant &sale)
    {
        ASSERT_TRUE(taken) << "the request was taken";
        EXPECT_TRUE(closed);
        EXPECT_TRUE(heldWhileClosed) << "the sale was printed before the form committed it";
        ASSERT_EQ(requested.size(), 6) << requested.join(u'|').toStdString();
        EXPECT_EQ(requested.mid(1, 1) + requested.mid(3, 3),
                  (QStringList{u"CASSA.2"_s, u"Vendite"_s, sale.toString(), QString()}));
        EXPECT_FALSE(QFile::exists(request));
        EXPECT_EQ(peer.badFrames, 0);
    }
    /// The other workstation's status bar once it stamped the sale's payment,
    /// on its own clock, after the form's stamp; its cash movement kept.
    void expectStampedByTheOther(const com::Variant &sale)
    {
        other->send(u"status SCONTRINO STAMPATO"_s);
        const QString status = other->line();
        EXPECT_TRUE(status.startsWith(u"status SCONTRINO STAMPATO [DATA: "_s)) << status.toStdString();
        EXPECT_TRUE(status.contains(u"COMPUTER: CASSA.2 "_s)) << status.toStdString();
        auto kept = stored("Vendite", sale);
        EXPECT_TRUE(kept->ColValueBool(u"Archiviato"_s));
        const QString stamp = printedAt(sale);
        EXPECT_FALSE(stamp.isEmpty());
        EXPECT_NE(stamp, u"14/03/2026 10:00:00"_s) << "the other workstation's stamp, on its own clock, came last";
        EXPECT_EQ(kept->ColValueStr(u"Pagamento.Movimento.Descrizione"_s),
                  u"SCONTRINO FISCALE  (VENDITA) "_s + kept->ColValueStr(u"Numero"_s) + u" DEL 14/03/2026"_s)
            << "the stamp keeps the sale's cash movement";
    }
    void quitTheOther()
    {
        other->send(u"quit"_s);
        EXPECT_TRUE(other->ended());
    }

    QTemporaryDir shared, otherUser;
    std::unique_ptr<qvtest::ProgramProcess> other;
    QString request;
    QStringList requested;
    bool taken = false, closed = false, heldWhileClosed = false;
    QFileSystemWatcher watcher;
    QTimer giveUp;
};

// A1 3 x 12.20 = 36.60 (10.00 + 22 %): 12.20 times 3 is not 36.60 in double
// precision, so one line of 36.60 with "3x "; A2 2 x 12.20 = 24.40 exactly,
// so 12.20 twice; the larger amount first; then the close. The payment is
// 61.00, stamped inside the transaction the form commits afterwards.
TEST_P(SalesFormReceipt, AConfirmedSalePrintsItsReceiptOnTheRegisterBeforeItsCommit)
{
    const com::Variant sale = enterSale();
    bool openAtClose = false;
    const auto take = peer.peer().onBytes;
    peer.peer().onBytes = [&, take](const QByteArray &bytes) {
        take(bytes);
        if (!peer.commands.isEmpty() && peer.commands.last() == u"=T1"_s)
            openAtClose = quorvik::program().connection->TransStarted();
    };
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    confirm();

    EXPECT_EQ(peer.commands, (QStringList{u"=R2/$3660/*1/(3X A1)"_s, u"=R3/$1220/*2/(A2)"_s, u"=T1"_s}));
    EXPECT_EQ(peer.badFrames, 0);
    EXPECT_TRUE(openAtClose) << "the receipt is printed before the sale is committed";
    EXPECT_EQ(asked(), QStringList{u"Confermi la vendita con scontrino ?"_s});
    // With a default customer the next sale follows at once.
    ASSERT_TRUE(form().isLoaded());
    EXPECT_NE(form().header()->RowOID().toLong(), sale.toLong());
    form().Unload();
    EXPECT_FALSE(quorvik::program().connection->TransStarted());

    auto kept = stored("Vendite", sale);
    EXPECT_TRUE(kept->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(amountOf(*kept, "ImportoTotale"), qvtest::money(50.00));
    EXPECT_EQ(amountOf(*kept->GetReference(u"Pagamento"_s), "Importo"), qvtest::money(61.00));
    EXPECT_EQ(printedAt(sale), u"14/03/2026 10:00:00"_s);
    EXPECT_EQ(stockOf(0), u"97"_s);
    EXPECT_EQ(stockOf(1), u"98"_s);
    EXPECT_FALSE(quorvik::ReceiptInProgress());
}

// A new archive's sector belongs to the department with the empty name,
// whose register code is 0, as every VAT code's: the sale prints on the
// register's own default department, 4 unless the shop sets another. A1
// 3 x 12.20 = 36.60 as one line "3X A1", A2 2 x 12.20 = 24.40 as 12.20 twice.
TEST_P(SalesFormNewArchiveReceipt, ASaleOnANewArchivePrintsOnTheRegistersDefaultDepartment)
{
    EXPECT_EQ(quorvik::fiscalPrinterParam().DefaultDepartment, 4);
    auto sector = row(u"Settori"_s, u"Descrizione"_s, QString());
    EXPECT_EQ(sector->ColValueNum(u"Reparto.CodiceCassa"_s).toLong(), 0);
    const com::Variant sale = enterSale();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    confirm();

    EXPECT_EQ(peer.commands, (QStringList{u"=R4/$3660/*1/(3X A1)"_s, u"=R4/$1220/*2/(A2)"_s, u"=T1"_s}));
    EXPECT_EQ(asked(), QStringList{u"Confermi la vendita con scontrino ?"_s});
    if (form().isLoaded()) form().Unload();
    EXPECT_EQ(printedAt(sale), u"14/03/2026 10:00:00"_s);
}

// The register's refusals: an error answer to the first line ends the
// receipt with the driver's error; a register silent after the first line
// has the receipt it may hold open cancelled, or, silent to the cancel too,
// the cashier is told that it may still hold it and how to clear it; a
// department without a register code, on a register without a default
// department, cancels the receipt and asks whether to try again (Cancel).
// Each way the form says the sale is kept without its receipt, commits it
// unstamped and closes.
TEST_P(SalesFormReceipt, AReceiptTheRegisterRefusesLeavesTheSaleCommittedUnstampedWithTheFormsNotice)
{
    const QString kept = u"La vendita e' stata registrata senza l'emissione dello scontrino...\r\rN.B.: E' possibile "
                         "usare l'apposita funzione di ristampa scontrino nella maschera principale"_s;
    const QString lost = u"Si e' verificato un errore durante l'emissione dello scontrino:\r\rCodice: 3\r\rErrore di "
                         "comunicazione in invio dei dati"_s;
    enum Fault { PaperOut, SilentAfterTheLine, SilentForGood, NoRegisterCode };
    struct Case {
        const char *name;
        Fault fault;
        QStringList frames;
        QStringList middle;     // what the receipt asked between the confirmation and the form's notice
    };
    const Case cases[] = {
        {"the register answers an error", PaperOut, {u"=R2/$3660/*1/(3X A1)"_s},
         {lost + u"\r\rCodice cassa E60\rFINE CARTA Premere [CL]\rIndica che il rotolo di carta è terminato; "
                  "sostituire il rotolo di carta come spiegato nel cap. 2.1 del manuale operativo"_s}},
        {"the register falls silent after the line", SilentAfterTheLine, {u"=R2/$3660/*1/(3X A1)"_s, u"=a"_s}, {lost}},
        {"the register falls silent for good", SilentForGood, {u"=R2/$3660/*1/(3X A1)"_s, u"=a"_s},
         {lost + u"\r\rATTENZIONE: il registratore di cassa potrebbe avere ancora aperto questo scontrino; annullarlo "
                  "dal registratore (tasto di annullo dello scontrino) prima della vendita successiva."_s}},
        {"a department without a register code", NoRegisterCode, {u"=R2/$3660/*1/(3X A1)"_s, u"=a"_s},
         {u"Il Codice Cassa per il Reparto <SENZA CASSA> non e' valido\r\rImpostare il Codice Cassa del reparto "
          "(ARTICOLI / MAGAZZINO > Reparti) oppure il Reparto predefinito del registratore di cassa (CONFIGURA > "
          "Registratore di Cassa...)."_s,
          u"Lo scontrino non e' stato stampato correttamente...\r\rVuoi riprovare ?"_s}},
    };
    int sold = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peer.commands.clear();
        setDrinksCode(c.fault == NoRegisterCode ? 0 : 3);
        quorvik::fiscalPrinterParam().DefaultDepartment = 0;
        if (c.fault == PaperOut) peer.queue(PrintfPeer::raw(PrintfPeer::frame("E 60")));
        if (c.fault == SilentAfterTheLine || c.fault == SilentForGood) peer.queue(PrintfPeer::silence());
        if (c.fault == SilentForGood) peer.queue(PrintfPeer::silence());
        const com::Variant sale = enterSale();
        sold += 3;
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
        if (c.fault == NoRegisterCode) {
            prompts->answerMsgBox(ui::vbOK);      // the department's warning
            prompts->answerMsgBox(ui::vbCancel);  // Vuoi riprovare ?
        }
        confirm();

        EXPECT_EQ(peer.commands, c.frames);
        EXPECT_EQ(asked(), QStringList{u"Confermi la vendita con scontrino ?"_s} + c.middle + QStringList{kept});
        EXPECT_FALSE(form().isLoaded()) << "no next sale after a receipt not printed";
        EXPECT_FALSE(quorvik::program().connection->TransStarted());
        EXPECT_TRUE(stored("Vendite", sale)->ColValueBool(u"Archiviato"_s));
        EXPECT_EQ(printedAt(sale), QString());
        EXPECT_EQ(stockOf(0), QString::number(100 - sold));
        EXPECT_FALSE(quorvik::ReceiptInProgress());
    }
}

// CASSA.2 confirms a new sale in the form; CASSA1 prints it from the
// transaction the form still holds, and stamps the payment once the form has
// committed, after the form's own stamp. Asked whether to enter another
// sale, the cashier says Yes and chooses the customer: the next sale's
// number, taken meanwhile, holds none of the rows it was read over, so the
// other workstation's stamp does not wait for it.
TEST_P(SalesFormNetworkReceipt, TheOtherWorkstationPrintsTheSaleTheFormStillHolds)
{
    const com::Variant sale = enterSale();
    defaults(nullptr, "SCONTRINO FISCALE", "VENDITA");
    std::vector<ListShown> lists;
    answerLists({{u"Codice"_s, u"C1"_s}}, lists);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    prompts->answerMsgBox(ui::vbYes);  // Vuoi effettuarne un'altra ?
    confirm();

    expectTaken(sale);
    EXPECT_EQ(peer.commands, (QStringList{u"=R2/$3660/*1/(3X A1)"_s, u"=R3/$1220/*2/(A2)"_s, u"=T1"_s}));
    EXPECT_EQ(asked(), (QStringList{u"Confermi la vendita con scontrino ?"_s,
                                    u"OPERAZIONE CONFERMATA.\r\rVuoi effettuarne un'altra ?"_s}));
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_TRUE(form().isLoaded());
    EXPECT_NE(form().header()->RowOID().toLong(), sale.toLong()) << "the next sale is open";
    EXPECT_EQ(form().header()->ColValueStr(u"Cliente.Codice"_s), u"C1"_s);
    EXPECT_TRUE(quorvik::program().connection->TransStarted());

    expectStampedByTheOther(sale);
    EXPECT_EQ(amountOf(*stored("Vendite", sale)->GetReference(u"Pagamento"_s), "Importo"), qvtest::money(61.00));
    form().Unload();
    EXPECT_FALSE(quorvik::program().connection->TransStarted());
    quitTheOther();
}

// A stored sale (A1 once, paid 12.20, never stamped) opened with Modifica,
// A2 added twice and confirmed with a receipt: CASSA1 prints the sale as the
// form holds it, A2's 24.40 first, and stamps the payment, now 36.60, once
// the form has committed its edit and its own stamp.
TEST_P(SalesFormNetworkReceipt, AStoredSaleEditedInTheFormIsPrintedAndStampedAsEdited)
{
    auto s = receipt();
    s->add({articles[0], 1});
    s->pay(u"CONTANTI"_s);
    const com::Variant sale = s->confirm();
    ASSERT_EQ(printedAt(sale), QString());
    auto opened = complete(u"Vendite"_s, u"OID="_s + sale.toString());
    quorvik::frmVendite::Edit_Vendita(window, opened);
    ui::testing::settle();
    ASSERT_TRUE(form().header());
    scan(u"A2"_s);
    scan(u"A2"_s);
    control<ui::CheckBox>("chkFiscalRecord")->setValue(ui::vbChecked);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Vuoi aggiornare i dati del pagamento ?
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    confirm();

    expectTaken(sale);
    EXPECT_EQ(peer.commands, (QStringList{u"=R3/$1220/*2/(A2)"_s, u"=R2/$1220/*1/(A1)"_s, u"=T1"_s}));
    EXPECT_EQ(asked(), (QStringList{u"L'importo del pagamento è variato, da 12,20 a 36,60\r\rVuoi aggiornare i dati del pagamento ?"_s,
                                    u"Confermi la vendita con scontrino ?"_s}));
    EXPECT_FALSE(form().isLoaded()) << "a sale confirmed again is not followed by a new one";
    EXPECT_FALSE(quorvik::program().connection->TransStarted());

    expectStampedByTheOther(sale);
    EXPECT_EQ(amountOf(*stored("Vendite", sale)->GetReference(u"Pagamento"_s), "Importo"), qvtest::money(36.60));
    EXPECT_EQ(rowsOf(sale), (QStringList{u"A1x1"_s, u"A2x2"_s}));
    quitTheOther();
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormReceipt, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, SalesFormNewArchiveReceipt, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
INSTANTIATE_TEST_SUITE_P(Server, SalesFormNetworkReceipt, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);

} // namespace
