// A till killed while it had documents in entry (a receipt, an invoice, a
// supply, a delivery note, an order, each written as its form writes it and
// never confirmed), then the program started again on that workstation: it
// names each document in a question, completes one in its form, deletes
// others with what they moved, and leaves the rest for the next start;
// meanwhile no payment of those documents is settled.

#include "../../support/SessionFixture.h"
#include "../../support/Engines.h"
#include "../../support/ProgramProcess.h"
#include "../../support/RecordedBatchHost.h"
#include "../../support/Till.h"
#include "ViewWindow.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/InvoiceFromNotes.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/common/frmFromDateToDate.h"
#include "quorvik/ui/documents/frmVendite.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "ui/data/DataGrid.h"
#include "ui/data/FlexGrid.h"
#include "ui/controls/Timer.h"
#include "ui/controls/TreeView.h"

#include "vy_command/ctlVyCommand.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "connection/clsConnection.h"
#include "database/itfNotifyEvent.h"

#include "ado/Recordset.h"
#include "com/TextValues.h"
#include "testing/MariaDbTestServer.h"
#include "ui/design/FormDesign.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;

/// The question of a login that finds its user still connected answered
/// as the person restarting after the abnormal end answers it.
class Restarting final : public itfNotifyEvent {
public:
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType type, const QString &message, bool &cancel) override
    {
        asked << message;
        if (type == oqmtDataLocked) cancel = false;
    }
    QStringList asked;
};

class LeftDocuments : public quorviktest::Session, public ::testing::WithParamInterface<qvtest::EngineCase> {
protected:
    /// The program's first start on the engine's archive.
    quorvik::frmMain *firstStart()
    {
        if (GetParam().kind == krxtSQLite) return startOn(u"Amministratore"_s);
        server.emplace();
        QString profile, images;
        quorvik::SaveArchiveProfile(profile, server->adoConnectionString(), folders.path() + u"/negozio"_s, QString(),
                                    QString(), images);
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbNo);
        answerLogin(u"Amministratore"_s);
        return quorvik::Main();
    }
    /// A row added as the program adds one, its values in order.
    com::Variant add(const char *table, const clsDataSource::FieldValues &values)
    {
        return program().database->Tables()->Item(com::Variant(QString::fromUtf8(table)))
            ->GetDataSource(program().connection, oqoComplete, false, u"1=0"_s)
            ->AddRow(values);
    }
    /// The customer C1, the supplier F1 paid in cash as a rule, and the
    /// article MART500 at 10.00 and 22% of VAT (12.20 a piece), 100 in stock.
    void shop()
    {
        add("Clienti", {{u"RagioneSociale"_s, u"Rossi Mario"_s}, {u"Codice"_s, u"C1"_s}});
        add("Fornitori", {{u"RagioneSociale"_s, u"Ferramenta Srl"_s}, {u"Codice"_s, u"F1"_s},
                          {u"TipoPagamentoAbituale"_s, u"CONTANTI"_s}});
        add("Articoli", {{u"Codice"_s, u"MART500"_s}, {u"Descrizione"_s, u"Martello"_s},
                         {u"Settore"_s, u"OID:"_s + value(u"SELECT MIN(OID) FROM Settori"_s)},
                         {u"PrezzoVendita"_s, 10.0}, {u"Quantità"_s, 100.0}});
    }
    /// The program's first start on the engine's archive with the shop in
    /// it (`more` adds to it while the program runs), closed again: the
    /// archive's connection string, empty when the start failed.
    QString shopArchive(const std::function<void()> &more = {})
    {
        quorvik::frmMain *main = firstStart();
        EXPECT_NE(main, nullptr);
        if (!main) return {};
        shop();
        if (more) more();
        const QString archive = program().connection->ConnectionString();
        close(main);
        return archive;
    }
    /// A till of `computer` logged in as the administrator enters its five
    /// documents (sale_workstation's "leave") and is killed before it
    /// confirms any.
    void tillKilledInEntry(const QString &archive, const QString &computer, const QProcessEnvironment &folders = {})
    {
        qvtest::Till till(archive, computer, u"Amministratore"_s, int(GetParam().kind), false, folders);
        ASSERT_EQ(till.answer(), u"ready"_s);
        till.post(u"leave MART500 C1 F1"_s);
        const QString left = till.answer();
        ASSERT_TRUE(left.startsWith(u"left "_s)) << left.toStdString();
        till.kill();
    }
    /// The start on this workstation after its till was killed: the
    /// operator says it is a restart after an abnormal end (`restarting`
    /// hears the question); `answers` follow the activity data's and the
    /// rate's questions (declined).
    quorvik::frmMain *restartAfterTheKill(const std::shared_ptr<Restarting> &restarting,
                                          std::initializer_list<ui::VbMsgBoxResult> answers)
    {
        program().eventReceiver = restarting;
        quorvik::ReleaseInstanceLock();
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbNo);
        for (const ui::VbMsgBoxResult a : answers) prompts->answerMsgBox(a);
        answerLogin(u"Amministratore"_s);
        quorvik::frmMain *main = quorvik::Main();
        ui::testing::settle();
        return main;
    }
    /// The section's list shown, and its totals strip as "heading=value" of
    /// each column once its refresh ran (the strip fills after the rows).
    static QStringList totalsOf(quorvik::frmMain &main, const QString &section)
    {
        main.frame().NodeClick(main.frame().tvTreeView()->Nodes().Item(section));
        ui::testing::settle();
        ui::MSFlexGrid *strip = main.dataView().dgView->TotalsGrid();
        QDeadlineTimer limit(5000);
        while (strip->Cols() < 2 && !limit.hasExpired()) QTest::qWait(10);
        QStringList out;
        for (int c = 1; c < strip->Cols(); ++c) out << strip->TextMatrix(0, c) + u'=' + strip->TextMatrix(1, c);
        return out;
    }
    /// A new sale starts as a receipt of C1 under VENDITA, asking nothing.
    void salesAreReceiptsOfC1()
    {
        const auto oidOf = [&](const QString &table, const QString &column, const QString &v) {
            return value(u"SELECT OID FROM "_s + table + u" WHERE "_s + column + u"='"_s + v + u"'"_s);
        };
        const quorvik::SettingsSection sales(quorvik::kProductName, u"Vendite"_s);
        sales.write(u"ClienteDefault"_s, oidOf(u"Clienti"_s, u"Codice"_s, u"C1"_s));
        sales.write(u"TipoDocDefault"_s, oidOf(u"TipiDocumento"_s, u"Descrizione"_s, u"SCONTRINO FISCALE"_s));
        sales.write(u"CausaleDefault"_s, oidOf(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s));
    }
    /// The program closed from its menu, as a person ends the day.
    void close(quorvik::frmMain *main)
    {
        main->mnuClose_Click();
        ui::testing::settle();
    }
    /// A value read on the program's connection.
    QString value(const QString &query)
    {
        const auto rs = program().connection->ExecuteQueryDirect(query);
        if (rs->EOF_()) return u"none"_s;
        const com::Variant v = rs->Fields()->Item(0)->Value();
        return v.isNullish() ? u"null"_s : v.toString();
    }
    /// Each row of the query as its columns joined by "|", rows by ";".
    QString rows(const QString &query)
    {
        const auto rs = program().connection->ExecuteQueryDirect(query);
        QStringList out;
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs->Fields()->Count(); ++i) {
                const com::Variant v = rs->Fields()->Item(i)->Value();
                row << (v.isNullish() ? u"null"_s : v.toString());
            }
            out << row.join(u'|');
        }
        return out.join(u';');
    }
    QString stock() { return value(u"SELECT Quantità FROM Articoli WHERE Codice='MART500'"_s); }
    /// Each payment as amount and settled flag, by amount.
    QString payments(const char *table)
    {
        return rows(u"SELECT Importo, Saldato FROM "_s + QString::fromUtf8(table) + u" ORDER BY Importo"_s);
    }
    /// Each cash-book movement as its scope (1 a payment's own, 2 an
    /// instalment's) and amount.
    QString cashBook()
    {
        return rows(u"SELECT Ambito, ImportoMovimento FROM PrimaNota ORDER BY Ambito, ImportoMovimento"_s);
    }
    /// The questions of the documents left, as asked since `from`.
    QStringList leftQuestions(size_t from)
    {
        QStringList out;
        const auto &boxes = prompts->msgBoxes();
        for (size_t i = from; i < boxes.size(); ++i)
            if (boxes[i].title == u"DOCUMENTI NON CONFERMATI"_s) out << boxes[i].prompt;
        return out;
    }

    std::optional<quorvik::testing::ScopedMariaDbDatabase> server;
};

TEST_P(LeftDocuments, AKilledTillsDocumentsAreOfferedAtItsNextStartCompletedDeletedOrKept)
{
    const QString archive = shopArchive([this] { EXPECT_EQ(stock(), u"100"_s); });
    ASSERT_FALSE(archive.isEmpty());

    // The till of this computer and operator enters its five documents and
    // is killed before it confirms any.
    tillKilledInEntry(archive, u"PC1"_s);
    if (HasFatalFailure()) return;

    // The next start on that computer: the operator says it is a restart
    // after an abnormal end, and each document is asked about in the order
    // it was entered. The receipt is completed in its form: it is not
    // printed on the register (none is on), paid on the spot; the note and
    // the order left unconfirmed are no documents its confirmation offers
    // to fulfil.
    auto restarting = std::make_shared<Restarting>();
    const size_t before = prompts->msgBoxes().size();
    quorvik::frmMain *main = restartAfterTheKill(restarting, {ui::vbYes, ui::vbOK});   // the receipt completed, taken over
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(restarting->asked.size(), 1);
    EXPECT_TRUE(restarting->asked[0].startsWith(u"< UTENTE GIA' CONNESSO >"_s)) << restarting->asked[0].toStdString();
    // As the till left them: 100 - 2 (receipt) - 3 (invoice) + 4 (supply)
    // - 1 (note) = 98, the order moves none; every payment of 0,00 and none
    // settled.
    EXPECT_EQ(stock(), u"98"_s);
    EXPECT_EQ(payments("PagamentiCliente"), u"0|False;0|False"_s);
    EXPECT_EQ(payments("AcquistoFornitori"), u"0|False"_s);
    EXPECT_EQ(cashBook(), u"1|0;1|0;1|0"_s);

    auto &sale = quorvik::frmVendite::instance();
    ASSERT_TRUE(sale.isLoaded()) << "the receipt is in its form";
    EXPECT_EQ(leftQuestions(before).size(), 1) << "the next question waits for the form";
    for (const ui::VbMsgBoxResult a : {ui::vbYes,   // confirmed without the register's receipt
                                       ui::vbYes,   // paid on the spot
                                       ui::vbNo,    // no other sale
                                       ui::vbNo, ui::vbOK,      // the invoice deleted
                                       ui::vbCancel,            // the supply kept for later
                                       ui::vbNo, ui::vbOK,      // the delivery note deleted
                                       ui::vbCancel})           // the order kept for later
        prompts->answerMsgBox(a);
    ui::control<vy::ctlVyCommand>(&sale, "cmdConfirm")->Click();
    ui::testing::settle();
    EXPECT_FALSE(sale.isLoaded());
    EXPECT_EQ(prompts->unusedAnswers(), 0u);
    for (size_t i = before; i < prompts->msgBoxes().size(); ++i)
        EXPECT_FALSE(prompts->msgBoxes()[i].prompt.contains(u"non completamente evasi"_s))
            << prompts->msgBoxes()[i].prompt.toStdString();

    const QStringList asked = leftQuestions(before);
    ASSERT_EQ(asked.size(), 5) << asked.join(u"\n"_s).toStdString();
    const QString named[] = {
        u"Vendite - SCONTRINO FISCALE\rN. 1 del 02/01/2027\rCliente: Rossi Mario\rTotale: 24,40"_s,
        u"Vendite - FATTURA\rN. 1 del 02/01/2027\rCliente: Rossi Mario\rTotale: 36,60"_s,
        u"Forniture - FATTURA\rN. F-77 del 02/01/2027\rFornitore: Ferramenta Srl\rTotale: 39,04"_s,
        u"Trasporti Clienti - Documento di Trasporto / Bolla\rN. 1 del 02/01/2027\rCliente: Rossi Mario\rTotale: 12,20"_s,
        u"Ordini Clienti\rN. 1 del 02/01/2027\rCliente: Rossi Mario\rTotale: 61,00"_s,
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(asked[i].contains(named[i])) << asked[i].toStdString();
        EXPECT_TRUE(asked[i].endsWith(u"(documento "_s + QString::number(i + 1) + u" di 5)"_s)) << asked[i].toStdString();
    }

    // The receipt: 2 x 10.00 = 20.00 and 4.40 of VAT, 24.40 paid in cash,
    // in the cash book as its payment and as the instalment paid; the
    // invoice gone with its 3 pieces (98 + 3), its payment and its movement
    // of 0,00, the note with its piece (+ 1): 102.
    EXPECT_EQ(stock(), u"102"_s);
    EXPECT_EQ(payments("PagamentiCliente"), u"24,4|True"_s);
    EXPECT_EQ(payments("AcquistoFornitori"), u"0|False"_s);
    EXPECT_EQ(cashBook(), u"1|0;1|24,4;2|24,4"_s);
    EXPECT_EQ(rows(u"SELECT Archiviato FROM Vendite"_s), u"True"_s);
    EXPECT_EQ(rows(u"SELECT Archiviato FROM Forniture"_s), u"False"_s);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM TrasportiClienti"_s), u"0"_s);
    EXPECT_EQ(rows(u"SELECT Archiviato FROM OrdiniClienti"_s), u"False"_s);

    // Meanwhile the lists' totals say how many of their documents are not
    // confirmed: the supply (4 x 8,00 = 32,00 and 7,04 of VAT) in the
    // supplies list, the order (5 x 10,00 = 50,00 and 11,00) in the orders
    // list; the sales list holds the receipt confirmed alone (2 x 10,00 and
    // 4,40), and says nothing.
    const auto strip = [&](const QString &section) {
        const QStringList all = totalsOf(*main, section);
        return (all.mid(0, 3) + (all.isEmpty() || !all.last().startsWith(u"Non "_s) ? QStringList() : all.mid(all.size() - 1)))
            .join(u' ');
    };
    main->resize(1200, 600);
    EXPECT_EQ(strip(u"Lista Forniture (Carichi)"_s), u"Totale (€)=32,00 IVA (€)=7,04 Totale (Q)=4 Non confermati=1"_s);
    ui::testing::saveWindowArtifact(main, u"left-supplies.png"_s);
    EXPECT_EQ(strip(u"Lista Ordini (Clienti)"_s), u"Totale (€)=50,00 IVA (€)=11,00 Totale (Q)=5 Non confermati=1"_s);
    EXPECT_EQ(strip(u"Lista Fatture / Vendite"_s), u"Totale (€)=20,00 IVA (€)=4,40 Totale (Q)=2"_s);

    // A start after a normal end asks again of the two kept: the supply is
    // kept once more, the order deleted, the stock as it was.
    close(main);
    quorvik::ReleaseInstanceLock();
    const size_t again = prompts->msgBoxes().size();
    for (const ui::VbMsgBoxResult a : {ui::vbNo, ui::vbNo, ui::vbCancel, ui::vbNo, ui::vbOK}) prompts->answerMsgBox(a);
    answerLogin(u"Amministratore"_s);
    main = quorvik::Main();
    ASSERT_NE(main, nullptr);
    ui::testing::settle();
    EXPECT_EQ(restarting->asked.size(), 1) << "no abnormal end this time";
    const QStringList second = leftQuestions(again);
    ASSERT_EQ(second.size(), 2);
    EXPECT_TRUE(second[0].contains(named[2]) && second[0].endsWith(u"(documento 1 di 2)"_s)) << second[0].toStdString();
    EXPECT_TRUE(second[1].contains(named[4]) && second[1].endsWith(u"(documento 2 di 2)"_s)) << second[1].toStdString();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM OrdiniClienti"_s), u"0"_s);
    EXPECT_EQ(stock(), u"102"_s);
    close(main);
}

// The documents another workstation (its own computer and user folders)
// left in entry are its own to complete: this one's start does not offer
// them, and they stay as they are.
TEST_P(LeftDocuments, AnotherWorkstationsDocumentsAreNotOffered)
{
    const QString archive = shopArchive();
    ASSERT_FALSE(archive.isEmpty());
    {
        QTemporaryDir other;
        tillKilledInEntry(archive, u"PC2"_s, qvtest::otherComputersUser(other.path()));
        if (HasFatalFailure()) return;
    }

    const size_t before = prompts->msgBoxes().size();
    quorvik::frmMain *main = restartOn(u"Amministratore"_s);
    ASSERT_NE(main, nullptr);
    ui::testing::settle();
    EXPECT_EQ(leftQuestions(before), QStringList());
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM Vendite WHERE Archiviato = 0"_s), u"2"_s);
    EXPECT_EQ(stock(), u"98"_s);
    close(main);
}

// What a killed till left unconfirmed (among its five documents, C1's
// delivery note of 1 and order of 5, and an invoice of 3 to C1) is no
// document to take from, to invoice or to replace while it waits at its
// workstation's start: a new receipt of C1 finds no note nor order to
// import; the month's invoicing of C1's notes takes the note confirmed
// here alone, and the till's invoice is no invoice of the month to
// replace: it stays as the till left it.
TEST_P(LeftDocuments, AKilledTillsDocumentsAreNoSourceForTheDocumentsOfOthers)
{
    const auto oidOf = [&](const QString &table, const QString &column, const QString &v) {
        return com::Variant(int32_t(value(u"SELECT OID FROM "_s + table + u" WHERE "_s + column + u"='"_s + v + u"'"_s)
                                        .toInt()));
    };
    const QString archive = shopArchive([&] {
        salesAreReceiptsOfC1();
        program().options.Use_Ordini = true;
    });
    ASSERT_FALSE(archive.isEmpty());
    tillKilledInEntry(archive, u"PC1"_s);
    if (HasFatalFailure()) return;

    // The restart keeps each of the five for later.
    const size_t before = prompts->msgBoxes().size();
    quorvik::frmMain *main = restartAfterTheKill(std::make_shared<Restarting>(),
                                                 {ui::vbCancel, ui::vbCancel, ui::vbCancel, ui::vbCancel, ui::vbCancel});
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(leftQuestions(before).size(), 5);
    program().options.Use_Ordini = true;

    // A new receipt of C1: each import says there is nothing to take.
    std::shared_ptr<clsDataSource> none;
    ASSERT_TRUE(quorvik::frmVendite::Add_Vendita(none, main, 2));
    ui::testing::settle();
    auto &sale = quorvik::frmVendite::instance();
    ASSERT_TRUE(sale.isLoaded());
    struct Case {
        const char *item, *said;
    } const cases[] = {
        {"mnuLoadFrom_Ordine", "Non sono presenti Ordini / Preventivi da selezionare per questo cliente..."},
        {"mnuLoadFrom_Trasporto", "Non sono presenti documenti di Trasporto / Bolle da selezionare per questo cliente..."},
        {"mnuLoadFromAll_Trasporto", "Non sono presenti documenti di Trasporto / Bolle da selezionare per questo cliente..."},
    };
    auto *runner = sale.findChild<ui::TimerControl *>(u"tmFunc"_s);
    ASSERT_NE(runner, nullptr);
    // A list of documents offered is noted and closed unchosen.
    QStringList offered;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&offered] {
        if (QWidget *list = QApplication::activeModalWidget()) {
            offered << list->windowTitle();
            list->close();
        }
    });
    closer.start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const size_t from = prompts->msgBoxes().size();
        // The menu's imports run deferred, after what the form queued.
        for (int i = 0; i < 100 && runner->Enabled(); ++i) QTest::qWait(2);
        sale.findChild<QAction *>(QString::fromLatin1(c.item))->trigger();
        for (int i = 0; i < 100 && runner->Enabled(); ++i) QTest::qWait(2);
        ui::testing::settle();
        QStringList said;
        for (size_t i = from; i < prompts->msgBoxes().size(); ++i) said << prompts->msgBoxes()[i].prompt;
        EXPECT_EQ(said, QStringList{QString::fromUtf8(c.said)});
    }
    closer.stop();
    EXPECT_EQ(offered, QStringList());
    EXPECT_EQ(sale.header()->GetReference(u"Dettagli"_s)->RowCount(false), 0);
    ui::control<vy::ctlVyCommand>(&sale, "cmdCancel")->Click();
    ui::testing::settle();
    ASSERT_FALSE(sale.isLoaded());

    // A delivery note of 2 confirmed here, then the month's invoicing of
    // C1's notes as an invoice: the one note, 2 x 10,00 = 20,00 and 4,40 of
    // VAT, becomes invoice 5 (the number typed); the till's note stays open,
    // its invoice unconfirmed as it was.
    const com::Variant note = add("TrasportiClienti", {{u"Cliente"_s, u"C1"_s}, {u"TipoTrasporto"_s, u"D.d.T."_s},
                                                       {u"Causale"_s, u"VENDITA"_s}});
    program().database->Tables()->Item(com::Variant(u"TrasportiClienti"_s))
        ->GetDataSource(program().connection, oqoComplete, false, u"OID="_s + note.toString())
        ->AddReferenceRow(u"Dettagli"_s, {{u"OID_vyParent_Articoli"_s, oidOf(u"Articoli"_s, u"Codice"_s, u"MART500"_s)},
                                         {u"QuantitàTrasporto"_s, com::Variant(2.0)}});
    program().connection->ExecuteQueryDirect(u"UPDATE TrasportiBase SET Archiviato=1 WHERE OID="_s + note.toString());
    qvtest::RecordedBatchHost host;
    host.inputs = {u"5"_s};
    quorvik::batch::InvoicingParameters p;
    p.date = com::fromQDateTime(QDateTime(QDate::currentDate(), QTime()));
    p.documentType = oidOf(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s);
    p.causale = oidOf(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s);
    p.customer = oidOf(u"Clienti"_s, u"Codice"_s, u"C1"_s);
    const auto done = quorvik::batch::InvoiceFromDeliveryNotes(p, host);
    EXPECT_TRUE(done.completed) << host.errors.join(u'|').toStdString();
    EXPECT_EQ(host.asked, QStringList{u"IL PROGRESSIVO INIZIALE E':\r\r"_s}) << "no invoice of the month to replace";
    EXPECT_EQ(rows(u"SELECT Numero, Archiviato, ImportoTotale, ImportoTotaleIVA FROM Vendite WHERE OID_TipoDocumento="_s
                   + p.documentType.toString() + u" ORDER BY Numero"_s),
              u"1|False|30|6,6;5|True|20|4,4"_s);
    EXPECT_EQ(rows(u"SELECT Archiviato, Evaso FROM TrasportiBase ORDER BY OID"_s), u"False|False;True|True"_s);
    close(main);
}

// A sale or a supply in entry holds a payment of 0,00 and its movement of
// 0,00 from its header on: the lists of payments and of the cash book show
// them once the document is confirmed. A receipt begun here, and the five
// documents a till of another computer keeps in entry meanwhile (a
// receipt, an invoice and a supply with a payment each); a movement made by
// hand belongs to no document and is listed all along.
TEST_P(LeftDocuments, PaymentsAndMovementsOfDocumentsInEntryAreListedOnceConfirmed)
{
    quorvik::frmMain *main = firstStart();
    ASSERT_NE(main, nullptr);
    ui::testing::settle();   // the start over, as a person finds it
    shop();
    salesAreReceiptsOfC1();
    add("PrimaNota", {{u"Descrizione"_s, u"VERSAMENTO"_s}, {u"Tipo"_s, 1}, {u"ImportoMovimento"_s, 50.0},
                      {u"DataMovimento"_s, com::Variant(com::fromQDateTime(QDateTime(QDate::currentDate(), QTime())))}});

    QTemporaryDir elsewhere;
    qvtest::Till till(program().connection->ConnectionString(), u"PC2"_s, u"Amministratore"_s, int(GetParam().kind),
                      false, qvtest::otherComputersUser(elsewhere.path()));
    ASSERT_EQ(till.answer(), u"ready"_s);
    till.post(u"leave MART500 C1 F1"_s);
    ASSERT_TRUE(till.answer().startsWith(u"left "_s));

    std::shared_ptr<clsDataSource> none;
    ASSERT_TRUE(quorvik::frmVendite::Add_Vendita(none, main, 2));
    ui::testing::settle();
    auto &sale = quorvik::frmVendite::instance();
    ASSERT_TRUE(sale.isLoaded());
    QLineEdit *code = ui::control<QLineEdit>(&sale, "txtCode_Articolo");
    code->setFocus();
    QTest::keyClicks(code, u"MART500"_s);
    QTest::keyClick(code, Qt::Key_Return);
    ui::testing::settle();
    // The other till's receipt and invoice and this receipt, the other's
    // supply: a payment of 0,00 each, each with its movement of 0,00.
    ASSERT_EQ(payments("PagamentiCliente"), u"0|False;0|False;0|False"_s);
    ASSERT_EQ(payments("AcquistoFornitori"), u"0|False"_s);
    ASSERT_EQ(cashBook(), u"1|0;1|0;1|0;1|0;2|50"_s);

    // Each list's amounts as its grid shows them; the cash book's ranged
    // lists with their range dialog given up (the window's period then).
    const auto listed = [&](const char *section, const char *column) {
        const QString key = QString::fromUtf8(section);
        if (key.startsWith(u"Lista "_s))
            kftest::whenShown<quorvik::frmFromDateToDate>([](quorvik::frmFromDateToDate &dialog) {
                ui::testing::settle();
                QTest::keyClick(ui::control<QLineEdit>(&dialog, "txtFromDate"), Qt::Key_Escape);
            });
        main->frame().NodeClick(main->frame().tvTreeView()->Nodes().Item(key));
        ui::testing::settle();
        ui::DataGrid &grid = *main->dataView().dgView->grid();
        QStringList out;
        for (int row = 0; row < grid.ApproxCount(); ++row)
            out << grid.columns().Item(QString::fromUtf8(column)).CellText(grid.RowBookmark(row));
        out.sort();
        return out.join(u' ');
    };
    struct List {
        const char *section, *column, *inEntry, *confirmed;
    };
    // The receipt confirmed: 1 x 10,00 + 22 % = 12,20 paid in cash, its
    // payment settled, its movement and its instalment's of 12,20 each.
    const List lists[] = {
        {"PagamentiCliente", "Importo", "", "12,20"},
        {"Pagamenti Clienti Saldati", "Importo", "", "12,20"},
        {"Pagamenti Clienti da Saldare", "Importo", "", ""},
        {"DettagliPagamentiCliente", "Importo", "", "12,20"},
        {"AcquistoFornitori", "Importo", "", ""},
        {"Acquisti Fornitori da Saldare", "Importo", "", ""},
        {"PrimaNota", "ImportoMovimento", "50,00", "12,20 12,20 50,00"},
        {"Lista Prima Nota", "ImportoMovimento", "50,00", "12,20 12,20 50,00"},
        {"Lista Pagamenti Prima Nota", "ImportoMovimento", "50,00", "12,20 50,00"},
    };
    for (const List &l : lists) {
        SCOPED_TRACE(l.section);
        EXPECT_EQ(listed(l.section, l.column), QString::fromUtf8(l.inEntry));
    }

    prompts->answerMsgBox(ui::vbYes);   // confirmed without the register's receipt
    prompts->answerMsgBox(ui::vbYes);   // paid on the spot
    ui::control<vy::ctlVyCommand>(&sale, "cmdConfirm")->Click();
    ui::testing::settle();
    EXPECT_EQ(prompts->unusedAnswers(), 0u);
    // The form goes on with the next receipt, in entry with its own payment
    // and movement of 0,00, which no list shows either.
    ASSERT_TRUE(sale.isLoaded());
    EXPECT_EQ(payments("PagamentiCliente"), u"0|False;0|False;0|False;12,2|True"_s);
    EXPECT_EQ(cashBook(), u"1|0;1|0;1|0;1|0;1|12,2;2|12,2;2|50"_s);
    for (const List &l : lists) {
        SCOPED_TRACE(l.section);
        EXPECT_EQ(listed(l.section, l.column), QString::fromUtf8(l.confirmed));
    }
    // The bank receipts read the same instalments, merged by customer and
    // due date or one by one: none is by bank receipt here, and both read
    // without a refusal (only the merge question is asked).
    for (const ui::VbMsgBoxResult merged : {ui::vbYes, ui::vbNo}) {
        prompts->answerMsgBox(merged);
        EXPECT_EQ(listed("Lista Ri.Ba. (Data Scadenza)", "Importo"), QString());
        ASSERT_FALSE(prompts->msgBoxes().empty());
        EXPECT_EQ(prompts->msgBoxes().back().prompt, u"Vuoi accorpare eventuali scadenze multiple per lo stesso cliente ?"_s);
        EXPECT_EQ(main->dataView().m_objCurDataSource->Table()->Name(), u"DettagliPagamentiCliente"_s);
    }
    till.kill();
    close(main);
}

INSTANTIATE_TEST_SUITE_P(Engines, LeftDocuments, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
