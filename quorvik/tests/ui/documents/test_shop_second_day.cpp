// A shop's second day, the documents that follow one another: a customer's
// order written in its form becomes a delivery note of part of it, the note
// an invoice from the main window's invoicing of the notes; a supplier's
// order is loaded in part by the supplier's delivery note, the note taken
// over by a supply and the order's rest by another; a receipt printed on
// the register; at the month's end the invoice mailed to the exchange
// system. Amounts, stock, what each document fulfils, the register's lines
// and the mailed file read back and compared with the figures worked out
// by hand.

#include "SupplierDocumentsFixture.h"

#include "quorvik/ui/documents/frmOrdiniClienti.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/tools/MainBatchTools.h"

#include "../../support/FatturaPA.h"
#include "../../support/Money.h"
#include "../../support/PrintfRegister.h"
#include "../../support/ShopActivity.h"
#include "../../support/ShopMailbox.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/reports/PDFSettings.h"
#include "quorvik/ui/printing/PdfGenerator.h"

#include "kestrel_forms/tests/DesktopOpens.h"

#include "database/clsKestrel.h"
#include "net/MimeMessage.h"
#include "wrappertools/WrapperTools.h"

#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace {

using namespace Qt::StringLiterals;

class ShopSecondDay : public qvtest::SupplierDocumentsWindow {
protected:
    void SetUp() override
    {
        SupplierDocumentsWindow::SetUp();
        if (HasFatalFailure()) return;
        rememberSaleReason({"OrdiniClienti", "TrasportiClienti"});
    }
    void TearDown() override
    {
        quorvik::modXMLSDIUtility::SetMessageBox({});
        mailbox.reset();
        till.off();
        unloadOpen<quorvik::frmTrasportiClienti, quorvik::frmOrdiniClienti>();
        SupplierDocumentsWindow::TearDown();
    }
    /// "Confermi l'archiviazione ?" Sì, "Vuoi effettuarne un'altra ?" No;
    /// any other question No, so that no list waits for a choice.
    void confirmIn(QWidget &form)
    {
        prompts->answerMsgBox(ui::vbYes);
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbNo);
        pressIn(form, "cmdConfirm");
    }
    /// A click on the row dialog's OK once it is on screen; the dialog goes.
    static void personTakesTheRows(quorvik::frmSelect_Righe &dialog)
    {
        QWidget *ok = dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s);
        qvtest::waitUntilClickable(ok);
        ui::testing::personClicks(ok, ok->rect().center());
        if (!QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, 5000)) ADD_FAILURE() << "OK did not close the rows";
    }
    /// The next row dialog: all rows, whatever the dialog remembers of the
    /// last choice, and a click on OK.
    static void takeAllRows()
    {
        kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
            dialog.findChild<ui::OptionButton *>(u"optAll"_s)->setValue(true);
            personTakesTheRows(dialog);
        });
    }
    /// A supply of F1 from the document `source` through the import `item`,
    /// all its rows taken, confirmed with the supplier's `document`: the
    /// rows it took and its total as the form showed them.
    void supplyFrom(const com::Variant &source, const char *item, const QStringList &rows, const QString &total,
                    const QString &document)
    {
        ASSERT_TRUE(newSupply());
        answerLists({{u"OID"_s, source.toString()}}, shown);
        takeAllRows();
        ASSERT_NO_FATAL_FAILURE(personImports(supplyForm(), item));
        EXPECT_EQ(lines(supplyForm().activeRows(), "QuantitàCarico", false), rows);
        EXPECT_EQ(supplyText("lblTotale"), total);
        prompts->clear();
        EXPECT_TRUE(personConfirmsSupply(document)) << asked().join(u'|').toStdString();
    }
    /// An order's rows: ordered / delivered (a supplier's: loaded).
    QStringList orderRows(const com::Variant &order, const char *table = "OrdiniClienti",
                          const char *delivered = "QuantitàScaricata")
    {
        QStringList out;
        auto rows = stored(table, order)->GetReference(u"Dettagli"_s);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(u"Codice"_s) + u' ' + rows->ColValueStr(u"QuantitàOrdine"_s) + u'/'
                       + rows->ColValueStr(QString::fromUtf8(delivered));
        out.sort();
        return out;
    }
    QStringList supplierOrderRows(const com::Variant &order)
    {
        return orderRows(order, "OrdiniFornitori", "QuantitàCaricata");
    }
    /// The invoice sent from the sales list as a person sends it: its row
    /// chosen, "Invia Fattura Elettronica...", the questions answered Yes,
    /// the shop managing its e-invoices automatically on the test's mail
    /// servers. The activity's and the customer's data an e-invoice needs
    /// are given first, as the shop would have them.
    /// What the desktop was asked to open.
    QStringList mailFromTheList(const com::Variant &invoice)
    {
        qvtest::setShopActivity(*database, *cn);
        auto customer = row(u"Clienti"_s, u"Codice"_s, u"C1"_s);
        customer->SetValues({{u"PartitaIva"_s, com::Variant(u"09876543217"_s)},
                             {u"CodiceFiscale"_s, com::Variant(u"09876543217"_s)},
                             {u"CodiceSDI"_s, com::Variant(u"ABC1234"_s)},
                             {u"Indirizzo"_s, com::Variant(u"Via Po 2"_s)},
                             {u"Città"_s, row(u"Comuni"_s, u"Descrizione"_s, u"Roma"_s)->RowOID()}});
        customer->UpdateRow();
        try {
            mailbox.emplace(*database, *cn);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "no mail servers: " << e.what();
            return {};
        }
        mailbox->setDetails("SYS_AutoEnvoice", u"True"_s);
        // The documents' files, in the folder the program's opening names.
        if (!files.isValid()) {
            ADD_FAILURE() << "no folder for the files";
            return {};
        }
        cn->setForceRelativeBaseFilePath(files.path());
        QDir().mkpath(QFileInfo(clsKestrel::ConfigINIFilePath()).path());
        clsKestrel::setRelativeBaseFilePath(database->AppName().toString(), files.path());
        // The mail component and the PDF generator, as the program's start
        // registers them.
        wrappertools::registerFactories();
        quorvik::pdfgen::Install(files.filePath(u"spool"_s));
        quorvik::pdfgen::setJobWaitLimitForTests(50);
        quorvik::pdfSettings().DocumentFolder = files.filePath(u"pdf"_s);
        // The e-invoice questions in the program's own boxes, as the program sets them.
        quorvik::modXMLSDIUtility::SetMessageBox(
            [](const QString &prompt, int buttons, const QString &title) { return int(ui::MsgBox(prompt, buttons, title)); });

        show(u"Vendite"_s);
        auto &rows = view().m_objCurDataSource;
        if (!rows->FindRowOID(invoice)) {
            ADD_FAILURE() << "the invoice is not listed";
            return {};
        }
        view().dgView->grid()->setBookmark(rows->Bookmark());
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);
        kftest::DesktopOpens desktop;  // the PDF copy, shown once written
        window->menuItem(u"mnuExportFatturaElettronicaPA"_s)->trigger();
        ui::testing::settle();
        return desktop.opened;
    }
    QString onSuppliersOrders(int article) { return this->article(article)->ColValueStr(u"QuantitàInOrdineFornitori"_s); }

    qvtest::PrintfRegister till;
    std::optional<qvtest::ShopMailbox> mailbox;
    QTemporaryDir files;   // the documents' files, the PDF copies and the generator's queue
};

// C1 orders 2 A1 and 3 A2 at 10,00: 50,00 + 22 % = 50,00 + 11,00 = 61,00.
// The note takes the A1 row: 2 x 10,00 = 20,00 + 4,40 = 24,40; A1's stock
// 100 - 2 = 98, the order still open with its 3 A2 on order. Invoiced from
// the menu, the invoice is the note's 20,00 and 4,40; the stock stays 98 and
// the order keeps what the note delivered. F1 is ordered 4 A3 at 2,50 and
// 3 A1 at 5,00: 10,00 + 15,00 = 25,00 + 5,50 = 30,50; the supplier's note
// of the A3 row, 10,00 + 2,20 = 12,20, loads A3's stock 100 + 4 = 104 and
// leaves the order open with its 3 A1; the supply from the note moves no
// stock and the order keeps what the note loaded; the supply of the rest
// loads A1, 98 + 3 = 101, and fulfils the order. The invoice mailed at the
// month's end carries the note's 20,00, 4,40 and 24,40.
TEST_P(ShopSecondDay, OrdersBecomeNotesInvoicesAndSuppliesAReceiptPrintsAndAnInvoiceIsMailed)
{
    options().Use_NoMagazzino = false;
    std::shared_ptr<clsDataSource> none;

    // The customer's order, written in its form.
    answerLists({{u"Codice"_s, u"C1"_s}}, shown);
    ASSERT_TRUE(quorvik::frmOrdiniClienti::Add_Ordine(none, window, 0));
    ui::testing::settle();
    quorvik::frmOrdiniClienti &order = quorvik::frmOrdiniClienti::instance();
    for (const char *code : {"A1", "A1", "A2", "A2", "A2"}) scanInto(order, QString::fromUtf8(code));
    EXPECT_EQ(in<QLabel>(order, "lblImponibile")->text(), u"50,00"_s);
    EXPECT_EQ(in<QLabel>(order, "lblTotale")->text(), u"61,00"_s);
    const com::Variant ordered = order.header()->RowOID();
    const QString orderNumber = order.header()->ColValueStr(u"Numero"_s);
    prompts->clear();
    confirmIn(order);
    EXPECT_FALSE(order.isLoaded()) << asked().join(u'|').toStdString();
    EXPECT_EQ(orderRows(ordered), (QStringList{u"A1 2/0"_s, u"A2 3/0"_s}));
    EXPECT_EQ(article(1)->ColValueStr(u"QuantitàInOrdineClienti"_s), u"3"_s);

    // The delivery note of the order's A1 row.
    answerLists({{u"Codice"_s, u"C1"_s}}, shown);
    ASSERT_TRUE(quorvik::frmTrasportiClienti::Add_Trasporto(none, window, 2));
    ui::testing::settle();
    quorvik::frmTrasportiClienti &note = quorvik::frmTrasportiClienti::instance();
    answerLists({{u"Numero"_s, orderNumber}}, shown);
    kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
        auto *grid = dialog.findChild<ui::DataGrid *>(u"dgArticoli"_s);
        dialog.findChild<ui::OptionButton *>(u"optSelect"_s)->setValue(true);
        grid->selBookmarks().Add(grid->RowBookmark(0));
        dialog.findChild<vy::ctlVyCommand *>(u"cmdOk"_s)->Click();
    });
    note.findChild<QAction *>(u"mnuLoadFrom_Ordine"_s)->trigger();
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(5);
        ui::testing::settle();
    }
    EXPECT_EQ(lines(note.activeRows(), "QuantitàTrasporto", false), QStringList{u"A1 2"_s});
    EXPECT_EQ(in<QLabel>(note, "lblTotale")->text(), u"24,40"_s);
    const com::Variant delivered = note.header()->RowOID();
    prompts->clear();
    confirmIn(note);
    EXPECT_FALSE(note.isLoaded()) << asked().join(u'|').toStdString();
    EXPECT_EQ(stockOf(0), u"98"_s);
    EXPECT_EQ(orderRows(ordered), (QStringList{u"A1 2/2"_s, u"A2 3/0"_s}));
    EXPECT_FALSE(stored("OrdiniClienti", ordered)->ColValueBool(u"Evaso"_s));

    // The note invoiced from the main window's menu.
    window->batchTools().askInvoicingParameters = [this](quorvik::batch::InvoicingParameters &p) {
        p.documentType = row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID();
        p.causale = row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID();
        return true;
    };
    window->SetTreeViewNodes();
    auto invoices = invoiceTheNotes();
    ASSERT_EQ(invoices->RowCount(true), 1) << asked().join(u'|').toStdString();
    EXPECT_EQ(invoices->ColValueStr(u"TipoDocumento.Descrizione"_s), u"FATTURA"_s);
    EXPECT_EQ(amountOf(*invoices, "ImportoTotale"), qvtest::money(20.00));
    EXPECT_EQ(amountOf(*invoices, "ImportoTotaleIVA"), qvtest::money(4.40));
    const com::Variant invoiced = invoices->RowOID();
    EXPECT_TRUE(stored("TrasportiClienti", delivered)->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(stockOf(0), u"98"_s) << "the note moved the goods, not the invoice";
    EXPECT_EQ(orderRows(ordered), (QStringList{u"A1 2/2"_s, u"A2 3/0"_s}));
    EXPECT_EQ(article(1)->ColValueStr(u"QuantitàInOrdineClienti"_s), u"3"_s);

    // The supplier's order, its A3 delivered with the supplier's note, the
    // note taken over by a supply, the order's rest by another supply.
    ASSERT_TRUE(newOrder());
    for (const char *code : {"A3", "A3", "A3", "A3", "A1", "A1", "A1"}) scanInto(orderForm(), QString::fromUtf8(code));
    EXPECT_EQ(in<QLabel>(orderForm(), "lblImponibile")->text(), u"25,00"_s);
    EXPECT_EQ(in<QLabel>(orderForm(), "lblTotale")->text(), u"30,50"_s);
    const com::Variant supplierOrder = orderForm().header()->RowOID();
    prompts->clear();
    confirmIn(orderForm());
    EXPECT_FALSE(orderForm().isLoaded()) << asked().join(u'|').toStdString();
    EXPECT_EQ(supplierOrderRows(supplierOrder), (QStringList{u"A1 3/0"_s, u"A3 4/0"_s}));
    EXPECT_EQ(onSuppliersOrders(2), u"4"_s);

    ASSERT_TRUE(newNote(1));
    answerLists({{u"OID"_s, supplierOrder.toString()}}, shown);
    kftest::whenShown<quorvik::frmSelect_Righe>([](quorvik::frmSelect_Righe &dialog) {
        auto *grid = dialog.findChild<ui::DataGrid *>(u"dgArticoli"_s);
        dialog.findChild<ui::OptionButton *>(u"optSelect"_s)->setValue(true);
        grid->selBookmarks().Add(grid->RowBookmark(0));
        personTakesTheRows(dialog);
    });
    ASSERT_NO_FATAL_FAILURE(personImports(noteForm(), "mnuLoadFrom_Ordine"));
    EXPECT_EQ(lines(noteForm().activeRows(), "QuantitàTrasporto", false), QStringList{u"A3 4"_s});
    EXPECT_EQ(in<QLabel>(noteForm(), "lblTotale")->text(), u"12,20"_s);
    const com::Variant supplierNote = noteForm().header()->RowOID();
    prompts->clear();
    confirmIn(noteForm());
    EXPECT_FALSE(noteForm().isLoaded()) << asked().join(u'|').toStdString();
    EXPECT_EQ(stockOf(2), u"104"_s);
    EXPECT_EQ(supplierOrderRows(supplierOrder), (QStringList{u"A1 3/0"_s, u"A3 4/4"_s}));
    EXPECT_EQ(onSuppliersOrders(2), u"0"_s);
    EXPECT_FALSE(stored("OrdiniFornitori", supplierOrder)->ColValueBool(u"Evaso"_s));

    ASSERT_NO_FATAL_FAILURE(supplyFrom(supplierNote, "mnuLoadFrom_Trasporto", {u"A3 4"_s}, u"12,20"_s, u"F-40"_s));
    EXPECT_TRUE(stored("TrasportiFornitori", supplierNote)->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(stockOf(2), u"104"_s) << "the note loaded the goods, not the supply";
    EXPECT_EQ(supplierOrderRows(supplierOrder), (QStringList{u"A1 3/0"_s, u"A3 4/4"_s}))
        << "the order keeps what the note loaded";
    EXPECT_EQ(onSuppliersOrders(2), u"0"_s);
    EXPECT_FALSE(stored("OrdiniFornitori", supplierOrder)->ColValueBool(u"Evaso"_s));

    // The order's A1 still to come: 3 x 5,00 = 15,00 + 3,30 = 18,30.
    ASSERT_NO_FATAL_FAILURE(supplyFrom(supplierOrder, "mnuLoadFrom_Ordine", {u"A1 3"_s}, u"18,30"_s, u"F-41"_s));
    EXPECT_TRUE(stored("OrdiniFornitori", supplierOrder)->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(supplierOrderRows(supplierOrder), (QStringList{u"A1 3/3"_s, u"A3 4/4"_s}));
    EXPECT_EQ(stockOf(0), u"101"_s);

    // A receipt at the counter, printed on the register: A2 twice at 12,20
    // (10,00 + 22 %; A2 was bought by neither supply, which priced A1 and A3
    // anew). 2 x 12,20 = 24,40 is exact, so one line of 12,20 twice, then
    // the close, on the register's default department (a new archive's VAT
    // codes name none). A2's stock 100 - 2 = 98.
    ASSERT_TRUE(till.on());
    ASSERT_TRUE(till.printHere());
    show(u"Vendite"_s);
    ui::testing::settle();
    // Another customer, who has no order open for the sale to take over.
    add("Clienti", {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C2"}});
    EXPECT_EQ(sell(QTime(10, 30), Qt::Key_F9, Qt::NoModifier, "SCONTRINO FISCALE", {u"A2"_s, u"A2"_s}, {ui::vbYes}, false, "C2"),
              u"24,40"_s);
    EXPECT_EQ(asked(), QStringList{u"Confermi la vendita con scontrino ?"_s});
    EXPECT_EQ(till.peer.commands, (QStringList{u"=R4/$1220/*2/(A2)"_s, u"=T1"_s}));
    EXPECT_EQ(till.peer.badFrames, 0);
    auto sales = complete(u"Vendite"_s, u"1=1"_s);
    bool found = sales->RowFirst();
    while (found && sales->ColValueStr(u"TipoDocumento.Descrizione"_s) != u"SCONTRINO FISCALE"_s) found = sales->RowNext();
    ASSERT_TRUE(found) << "the receipt";
    EXPECT_EQ(amountOf(*sales->GetReference(u"Pagamento"_s), "Importo"), qvtest::money(24.40));
    EXPECT_EQ(sales->ColValueStr(u"Pagamento.DataStampa"_s), u"14/03/2026 10:30:00"_s) << "the receipt printed";
    EXPECT_EQ(stockOf(1), u"98"_s);

    // The month's end: the invoice, dated the day the notes were invoiced
    // (14 March: a document dated after its send is refused), is sent.
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 31), QTime(18, 0)));
    const QStringList opened = mailFromTheList(invoiced);
    EXPECT_EQ(asked(), QStringList{u"Procedere con l'invio automatico via PEC ?\r\rFATTURA 1 DEL 14/03/2026\rRossi Mario"_s});
    EXPECT_EQ(opened, QStringList{files.filePath(u"pdf/Vendite/FATTURA_N_1_DEL_14-03-2026_(Rossi_Mario).PDF"_s)})
        << "the PDF copy attached to the file, shown";
    ASSERT_TRUE(mailbox.has_value());
    const QList<QByteArray> sent = mailbox->messages();
    ASSERT_EQ(sent.size(), 1) << asked().join(u'|').toStdString();
    const net::MimeMessage m = net::MimeMessage::parse(sent[0]);
    EXPECT_EQ(m.header(u"To"_s), qvtest::kSdiAddress);
    EXPECT_EQ(m.header(u"Subject"_s), u"IT01234567897_00001"_s);
    ASSERT_EQ(m.attachments().size(), 1u);
    EXPECT_EQ(m.attachments()[0].fileName, u"IT01234567897_00001.xml"_s);
    const QString file = QString::fromUtf8(m.attachments()[0].data);
    for (const QString &element : {u"<ImponibileImporto>20.00</ImponibileImporto>"_s, u"<Imposta>04.40</Imposta>"_s,
                                   u"<ImportoTotaleDocumento>24.40</ImportoTotaleDocumento>"_s})
        EXPECT_TRUE(file.contains(element)) << element.toStdString();
    xml::DomDocument parsed;
    ASSERT_TRUE(parsed.loadXML(file));
    EXPECT_EQ(qvtest::schemaProblems(parsed).toStdString(), "");
    EXPECT_EQ(stored("Vendite", invoiced)->ColValueStr(u"StatoInvio"_s), u"1"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, ShopSecondDay, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
