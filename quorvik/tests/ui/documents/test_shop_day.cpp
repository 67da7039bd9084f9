// A shopkeeper's whole day on one new archive, worked as a person works it
// with the main window open: in the morning a new article, customer and
// supplier typed into the row forms and the article sold; the supplier's
// goods loaded; the counter's receipt and invoice; an invoice printed to a
// PDF file and written as an e-invoice; a delivery note typed and invoiced
// from the menu; in the evening the whole archive saved, a late sale, and
// the archive restored; after hours an order begun and cancelled, and a new
// customer's delivery note invoiced from the menu and the invoice mailed to
// the exchange system. Each step starts from what the one before left:
// the amounts, stock and totals it checks are the day's running figures,
// worked out by hand.
//
// The archive at the start: A1, A2 and A3 at 10,00 (VAT excluded, 22 %)
// with 100 in stock, A1 bought at 5,00 and sold at a fixed price; the
// customers C1 and ALFA.

#include "ShopDayFixture.h"
#include "ShopDayInAHurry.h"

#include "../configuration/BackupWindow.h"
#include "../printing/PdfOutputFixture.h"
#include "../../support/AnsweredBoxes.h"
#include "../../support/FatturaPA.h"
#include "../../support/LabelLayouts.h"
#include "../../support/Money.h"
#include "../../support/SdiMessages.h"
#include "../../support/ShopActivity.h"
#include "../../support/ShopMailbox.h"

#include "quorvik/app/FormsTables.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/reports/PDFSettings.h"
#include "quorvik/reports/modPDFPrint.h"
#include "quorvik/ui/printing/PdfGenerator.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/documents/frmForniture.h"
#include "quorvik/ui/documents/frmOrdiniClienti.h"
#include "quorvik/ui/documents/frmParam_Fatturazione.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "kestrel_forms/dataform/dataForm_p.h"
#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/tests/DesktopOpens.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "database/clsKestrel.h"
#include "net/MimeMessage.h"

#include "ui/controls/Printing.h"
#include "ui/controls/Toolbar.h"
#include "ui/plain/Buttons.h"
#include "wrappertools/WrapperTools.h"
#include "xml/XmlDom.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <optional>
#include <tuple>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;

class ShopDay : public qvtest::ShopDayInAHurry {
protected:
    void SetUp() override
    {
        clsKestrel::setConfigINIFilePath(QString());
        ShopDayWindow::SetUp();
        if (HasFatalFailure()) return;
        // The shop prints shelf labels: their layouts' table comes with the
        // option, as the program's start lends it to the archive.
        quorvik::LendTableClassesToForms();
        options().EnableGenericLabel = true;
        open();
        // The program's own settings of a first start, on this archive.
        program().DatabaseType = GetParam().kind;
        program().profile.RootDir = folder.path();
        if (GetParam().kind != krxtSQLite) program().profile.ConnectionString = connectionString;
        const QString backups = folder.filePath(u"salvataggi"_s);
        QDir().mkpath(backups);
        program().options.BackupDir = backups;
        program().options.BackupFuncRestoreEnabled = true;
        // The documents folder, as the program's opening sets it.
        clsKestrel::RelativeBaseFilePathWrite(folder.filePath(u"documenti"_s), *database, cn.get());
        clsKestrel::setRelativeBaseFilePath(quorvik::kExecutableName, folder.filePath(u"documenti"_s));
        // The activity named: the e-invoice's seller, and a reopening asks for nothing.
        qvtest::setShopActivity(*database, *cn);
        bool forced = true;
        window->StartSession(forced);  // the menus follow the options
        // The window is the library's notification object, as the program
        // sets it: the archive's questions come in its boxes.
        database->setEventNotificationObject(view().makeNotificationReceiver());

        ASSERT_TRUE(paper.isValid());
        printers = std::make_shared<ui::PdfFilePrinters>(paper.path(), QStringList{u"Ufficio"_s});
        ui::setPrinterCatalog(printers);
        // The e-invoice rules' boxes reach the object library's handler.
        quorvik::modXMLSDIUtility::SetMessageBox({});
        wrappertools::registerFactories();

        quorvik::SettingsSection(quorvik::kProductName, u"TrasportiClienti"_s)
            .write(u"CausaleDefault"_s, row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID().toString());
        quorvik::SettingsSection(quorvik::kProductName, u"Forniture"_s)
            .write(u"CausaleDefault"_s, row(u"Causali"_s, u"Descrizione"_s, u"ACQUISTO"_s)->RowOID().toString());
        const com::Variant roma = row(u"Comuni"_s, u"Descrizione"_s, u"Roma"_s)->RowOID();
        add("Clienti", {{"Codice", "ALFA"}, {"RagioneSociale", "ALFA S.P.A."}, {"PartitaIva", "09876543217"},
                        {"CodiceFiscale", "09876543217"}, {"CodiceSDI", "ABC1234"}, {"Indirizzo", "Via Po 2"},
                        {"Città", roma}});
        add("Settori", {{"Codice", "ALI"}, {"Descrizione", "Alimentari"}});
        // A1's shelf price is fixed: a supply moves its average cost and
        // markup, not the price the counter sells it at.
        cn->ExecuteQueryDirect(u"UPDATE Articoli SET PrezzoAcquisto=5, VariazionePrezzoVendita=1 WHERE Codice='A1'"_s);
    }
    void TearDown() override
    {
        unloadOpen<quorvik::frmForniture, quorvik::frmTrasportiClienti>();
        quorvik::modGlobal::CloseBackupConnection();
        ShopDayWindow::TearDown();
        ui::setPrinterCatalog(nullptr);
    }

    /// The article's stock, by its code.
    QString stockOf(const char *code)
    {
        return row(u"Articoli"_s, u"Codice"_s, QString::fromUtf8(code))->ColValueStr(u"Quantità"_s);
    }
    /// What the sales list shows: the rows' taxable amounts, sorted, and its count.
    void expectListed(QStringList taxable, const QString &count)
    {
        const QString counted = statusCount();
        QStringList rows = shown("ImportoTotale");
        rows.sort();
        taxable.sort();
        EXPECT_EQ(rows, taxable);
        EXPECT_EQ(counted, count);
    }
    void expectTotals(const QStringList &expected)
    {
        const QStringList strip = totals();
        for (const QString &t : expected)
            EXPECT_TRUE(strip.contains(t)) << t.toStdString() << " in " << strip.join(u" | "_s).toStdString();
    }
    /// "Salva dati..." or "Ripristina dati..." of the whole archive, the
    /// questions answered Yes. Whether the window closed on its work.
    bool wholeArchive(const QString &command)
    {
        bool started = false;
        kftest::whenShown<quorvik::frmBackupRestore>([&](quorvik::frmBackupRestore &d) {
            ui::testing::saveWindowArtifact(&d, u"ShopDay-"_s + command + u".png"_s);
            started = qvtest::personRunsWholeArchive(d);
        });
        prompts->clear();
        for (int i = 0; i < 6; ++i) prompts->answerMsgBox(ui::vbYes);
        window->menuItem(command)->trigger();
        ui::testing::settle();
        quorvik::modGlobal::CloseBackupConnection();
        return started;
    }

    /// "Conferma" clicked in the note's window: "Confermi l'archiviazione ?"
    /// Sì, "Vuoi effettuarne un'altra ?" No. Whether the window closed.
    bool personConfirmsNote(quorvik::frmTrasportiClienti &note)
    {
        prompts->clear();
        for (ui::VbMsgBoxResult a : {ui::vbYes, ui::vbNo, ui::vbNo}) prompts->answerMsgBox(a);
        QWidget *confirm = ui::control<QWidget>(&note, "cmdConfirm");
        ui::testing::personClicks(confirm, confirm->rect().center());
        return QTest::qWaitFor([&note] { return !note.isVisible(); }, 5000);
    }

public:
    // The day's steps, in its order (public: the test walks them by pointer).
    void morning();
    void supply();
    void shelfLabels();
    void counter();
    void papers();
    void afternoon();
    void evening();
    void closing();
    void orderCancelled();
    void notesInvoicedAndSent();
    void deliveryReceiptRead();

protected:
    QTemporaryDir paper;
    std::shared_ptr<ui::PdfFilePrinters> printers;
    QString bianchi;  // the new customer's code
    std::optional<qvtest::ShopMailbox> mailbox;  // the shop's certified mail, once it sends
};

// The article A9 at 5,00 (VAT excluded), of the sector ALI, takes the
// default VAT of 22 %: its final price 5,00 + 1,10 = 6,10. The new
// customer's invoice of two A9: 2 x 5,00 = 10,00 + 2,20 = 12,20, the day's
// FATTURA 1, one payment of it; A9, never loaded, stands at 0 - 2 = -2.
void ShopDay::morning()
{
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    // La percentuale di ricarico [0] ... continuare ? OK: no cost is known yet.
    ASSERT_TRUE(addInRowForm(u"Articoli"_s,
                             {{"Codice", u"A9"_s}, {"Descrizione", u"Miele di acacia"_s}, {"Settore", u"ALI"_s},
                              {"PrezzoVendita", u"5,00"_s}},
                             {ui::vbOK}));
    ASSERT_TRUE(addInRowForm(u"Clienti"_s, {{"RagioneSociale", u"Bianchi Anna"_s}, {"PEC", u"bianchi@pec.it"_s}}));
    ASSERT_TRUE(addInRowForm(u"Fornitori"_s,
                             {{"RagioneSociale", u"Verdi Forniture"_s}, {"PartitaIva", u"01234567897"_s}}));

    const auto a9 = row(u"Articoli"_s, u"Codice"_s, u"A9"_s);
    ASSERT_TRUE(a9);
    EXPECT_EQ(a9->ColValueStr(u"Descrizione"_s), u"Miele di acacia"_s);
    EXPECT_EQ(a9->ColValueStr(u"PrezzoVendita"_s), u"5"_s);
    EXPECT_EQ(a9->ColValueStr(u"PrezzoFinale"_s), u"6,1"_s);
    EXPECT_EQ(a9->GetReference(u"Settore"_s)->ColValueStr(u"Codice"_s), u"ALI"_s);
    EXPECT_EQ(a9->GetReference(u"IVA"_s)->ColValueStr(u"Percentuale"_s), u"22"_s);
    const auto customer = subject(u"Clienti"_s, u"Bianchi Anna"_s);
    EXPECT_EQ(customer->ColValueStr(u"PEC"_s), u"bianchi@pec.it"_s);
    bianchi = customer->ColValueStr(u"Codice"_s);
    const auto supplier = subject(u"Fornitori"_s, u"Verdi Forniture"_s);
    EXPECT_EQ(supplier->ColValueStr(u"PartitaIva"_s), u"01234567897"_s);

    show(u"Vendite"_s);
    ui::testing::settle();
    const QString invoice = sell(QTime(9, 30), Qt::Key_I, Qt::ControlModifier, "FATTURA", {u"A9"_s, u"A9"_s},
                                 {ui::vbYes, ui::vbYes, ui::vbNo}, true, bianchi.toUtf8().constData());

    EXPECT_EQ(invoice, u"12,20"_s);
    EXPECT_EQ(payments(), QStringList{u"FATTURA 1 12,20"_s}) << asked().join(u'|').toStdString();
    EXPECT_EQ(stockOf("A9"), u"-2"_s);
}

// The morning's supplier brings A1 twice at its cost of 5,00: 10,00 + 22 %
// = 10,00 + 2,20 = 12,20, the supplier's document number typed when the
// form asks for it; A1's stock 100 + 2 = 102, its price still 10,00, the
// supply's payment 12,20.
void ShopDay::supply()
{
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(9, 45)));
    const QString verdi = subject(u"Fornitori"_s, u"Verdi Forniture"_s)->ColValueStr(u"Codice"_s);
    std::vector<ListSeen> seen;
    auto *opened = opensFromSection<quorvik::frmForniture>(
        u"Forniture"_s, {choosing(u"Codice"_s, verdi), choosing(u"Descrizione"_s, u"FATTURA"_s)}, seen,
        u"ShopDay-supply-suppliers.png"_s);
    ASSERT_TRUE(opened);
    quorvik::frmForniture &supply = *opened;
    EXPECT_EQ(seen.size(), 2u) << "the suppliers' list and the document types' list";
    for (const QString &code : {u"A1"_s, u"A1"_s}) {
        ui::testing::personTypes(code);
        ui::testing::personPresses(Qt::Key_Return);
    }
    EXPECT_EQ(ui::control<QLabel>(&supply, "lblTotale")->text(), u"12,20"_s);
    const com::Variant loaded = supply.header()->RowOID();
    QWidget *confirm = ui::control<QWidget>(&supply, "cmdConfirm");
    // Without the supplier's document number the form asks for it and puts the caret there.
    prompts->clear();
    prompts->answerMsgBox(ui::vbOK);
    ui::testing::personClicks(confirm, confirm->rect().center());
    ui::testing::settle();
    ui::testing::personTypes(u"F-77"_s);
    ui::testing::saveWindowArtifact(&supply, u"ShopDay-supply.png"_s);
    // Il pagamento è stato saldato ? Sì, in cash; Vuoi effettuarne un'altra ? No.
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);
    qvtest::whenDataFormShown([](kforms::frmDataForm &payment) {
        QWidget *ok = payment.impl().cmdOk;
        ui::testing::personClicks(ok, ok->rect().center());
    });
    ui::testing::personClicks(confirm, confirm->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&supply] { return !supply.isVisible(); }, 5000)) << asked().join(u'|').toStdString();

    auto stored = complete(u"Forniture"_s, u"OID="_s + loaded.toString());
    ASSERT_EQ(stored->RowCount(false), 1);
    EXPECT_TRUE(stored->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(stored->ColValueStr(u"Documento"_s), u"F-77"_s);
    EXPECT_EQ(stored->GetReference(u"Fornitore"_s)->ColValueStr(u"Codice"_s), verdi);
    EXPECT_EQ(amountOf(*stored, "ImportoTotale"), qvtest::money(10.00));
    EXPECT_EQ(amountOf(*stored, "ImportoTotaleIVA"), qvtest::money(2.20));
    EXPECT_EQ(amountOf(*stored->GetReference(u"Pagamento"_s), "Importo"), qvtest::money(12.20));
    EXPECT_EQ(stockOf("A1"), u"102"_s);
    EXPECT_EQ(row(u"Articoli"_s, u"Codice"_s, u"A1"_s)->ColValueStr(u"PrezzoVendita"_s), u"10"_s);
}

// The two A1 just loaded get their shelf labels from the articles' list:
// A1 clicked, Ctrl+Shift+F8, a PDF file chosen in the print window the
// shop's layout asks for, and 2 typed over the count proposed, A1's stock
// of 102. The file holds A1's label twice and nothing is said about the
// printer; then A1's row form opens on a double click as before. A label
// moves no money: the morning's payment and A1's 102 stay.
void ShopDay::shelfLabels()
{
    table(u"TabStampaEtichette"_s)->GetDataSource(cn, u"1=0"_s)->AddRow(qvtest::articleLabelLayout(u"Scaffale"_s, {}, true));
    show(u"Articoli"_s);
    ui::testing::settle();
    ui::DataGrid *grid = view().dgView->grid();
    auto *cells = grid->findChild<QTableView *>();
    const QStringList listed = qvtest::gridRows(*grid, {u"Codice"_s}, false).split(u'\n', Qt::SkipEmptyParts);
    const int at = int(listed.indexOf(u"A1|"_s));
    ASSERT_GE(at, 0) << listed.join(u' ').toStdString();
    // Where A1's row shows in the list, scrolled to as a person scrolls.
    const QModelIndex a1 = cells->model()->index(at, 0);
    cells->scrollTo(a1);
    const QPoint onA1 = (cells->visualRect(a1) & cells->viewport()->rect()).center();
    ui::testing::personClicks(cells->viewport(), onA1);
    ui::testing::settle();

    const QString file = paper.filePath(u"etichette A1.pdf"_s);
    prompts->clear();
    prompts->answerPrinterDialog({true, {}, 1, file});
    prompts->answerInputBox(u"2"_s);
    window->activateWindow();
    ASSERT_TRUE(ui::testing::waitUntilActive(window));
    ui::testing::personPresses(Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 10000)) << asked().join(u'|').toStdString();
    ui::testing::settle();

    ASSERT_EQ(prompts->inputBoxes().size(), 1u) << asked().join(u'|').toStdString();
    EXPECT_EQ(prompts->inputBoxes()[0].prompt, u"A1\r\rImposta il numero di etichette:"_s);
    EXPECT_EQ(prompts->inputBoxes()[0].defaultText, u"102"_s);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(qvtest::pdfText(file).count(u"ETICHETTA A1"_s), 2);

    prompts->clear();
    QString code;
    qvtest::whenExtendedFormShown([&code](kforms::frmDataFormEx &form) {
        code = form.impl().cdpControls->GetFieldValue(u"Codice"_s).toString();
        form.impl().cmdCancel_Click();
    });
    ui::testing::personDoubleClicks(cells->viewport(), onA1);
    QTest::qWaitFor([&code] { return !code.isEmpty(); }, 5000);
    ui::testing::settle();
    ASSERT_EQ(code, u"A1"_s) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked(), QStringList());
    EXPECT_EQ(payments(), QStringList{u"FATTURA 1 12,20"_s});
    EXPECT_EQ(stockOf("A1"), u"102"_s);
}

// A receipt of A1 and A2, 10,00 each: 20,00 + 22 % = 20,00 + 4,40 = 24,40;
// an invoice of A3 to ALFA: 10,00 + 2,20 = 12,20 (FATTURA 2). Stock: A1
// 102 - 1 = 101, A2 100 - 1 = 99, A3 100 - 1 = 99. The list shows the
// day's three sales (the morning's invoice of 10,00 taxable, the receipt's
// 20,00, ALFA's 10,00) and its strip adds them: 10,00 + 20,00 + 10,00 =
// 40,00 taxable, 2,20 + 4,40 + 2,20 = 8,80 VAT, 2 + 2 + 1 = 5 pieces.
void ShopDay::counter()
{
    show(u"Vendite"_s);
    ui::testing::settle();
    // ... senza stampare lo scontrino ? Confermi la vendita con scontrino ?
    const QString receipt = sell(QTime(10, 1), Qt::Key_F9, Qt::NoModifier, "SCONTRINO FISCALE", {u"A1"_s, u"A2"_s},
                                 {ui::vbYes, ui::vbYes});
    const QString invoice = sell(QTime(10, 2), Qt::Key_I, Qt::ControlModifier, "FATTURA", {u"A3"_s},
                                 {ui::vbYes, ui::vbYes, ui::vbNo}, true, "ALFA");
    const QStringList invoiceAsked = asked();
    ui::testing::settle();
    ui::testing::saveWindowArtifact(window, u"ShopDay-list.png"_s);

    EXPECT_EQ(receipt, u"24,40"_s);
    EXPECT_EQ(invoice, u"12,20"_s);
    // What the status bar says before anything else reads the rows.
    expectListed({u"10"_s, u"20"_s, u"10"_s}, u"3 Elementi"_s);
    expectTotals({u"Totale (€)=40,00"_s, u"IVA (€)=8,80"_s, u"Totale (Q)=5"_s});
    EXPECT_EQ(stockOf("A1"), u"101"_s);
    EXPECT_EQ(stockOf("A2"), u"99"_s);
    EXPECT_EQ(stockOf("A3"), u"99"_s);
    EXPECT_EQ(payments(), (QStringList{u"FATTURA 1 12,20"_s, u"FATTURA 2 12,20"_s, u"SCONTRINO FISCALE 1 24,40"_s}))
        << invoiceAsked.join(u'|').toStdString();
}

// ALFA's invoice of A1 twice and A2 once at 10,00: 30,00 + 22 % = 30,00 +
// 6,60 = 36,60, the day's FATTURA 3; A1 101 - 2 = 99, A2 99 - 1 = 98. The
// page shows the activity, the customer, the rows, the VAT of the one rate
// and the totals; the e-invoice file carries the same 30,00, 6,60 and
// 36,60 and both schemas take it.
void ShopDay::papers()
{
    show(u"Vendite"_s);
    ui::testing::settle();
    // The print ticked, with F4 when the form did not propose it.
    bool ticked = false;
    com::Variant sold;
    const QString total = sell(QTime(11, 0), Qt::Key_I, Qt::ControlModifier, "FATTURA", {u"A1"_s, u"A1"_s, u"A2"_s},
                               {ui::vbYes, ui::vbYes, ui::vbNo}, true, "ALFA", [&] {
                                   sold = form().header()->RowOID();
                                   auto *print = control<ui::CheckBox>("chkPrint_Ricevute");
                                   if (!print->isChecked()) ui::testing::personPresses(Qt::Key_F4);
                                   ticked = print->isChecked();
                                   // The profile names no printer: "Ufficio" chosen when it asks.
                                   prompts->answerPrinterDialog({true, u"Ufficio"_s, 1});
                               });
    EXPECT_TRUE(ticked);
    EXPECT_EQ(total, u"36,60"_s);
    ASSERT_FALSE(sold.isNullish());
    EXPECT_EQ(stored("Vendite", sold)->ColValueStr(u"Numero"_s), u"3"_s);
    EXPECT_EQ(stockOf("A1"), u"99"_s);
    EXPECT_EQ(stockOf("A2"), u"98"_s);

    ASSERT_EQ(printers->jobs().size(), 1) << asked().join(u'|').toStdString();
    const QString page = qvtest::pdfText(printers->jobs()[0]);
    QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-singlefile"_s, printers->jobs()[0],
                                      ui::testing::artifactDir() + u"/ShopDay-invoice-page"_s});
    for (const QString &shown :
         {u"BOTTEGA VERDI S.R.L."_s, u"ALFA S.P.A."_s, u"FATTURA N. 3 del 14/03/2026"_s,
          // A1: 2 x 10,00 = 20,00; A2: 1 x 10,00 = 10,00, both at 22 %.
          u"A1 A1 2 10,00 20,00 22"_s, u"A2 A2 1 10,00 10,00 22"_s, u"22 % 30,00 6,60"_s, u"Imponibile 30,00"_s,
          u"IVA 6,60"_s, u"TOTALE EURO 36,60"_s})
        EXPECT_TRUE(page.contains(shown)) << shown.toStdString() << " in " << page.toStdString();

    // The e-invoice of the list's current row, without a PDF copy.
    show(u"Vendite"_s);
    auto &rows = view().m_objCurDataSource;
    ASSERT_TRUE(rows->FindRowOID(sold));
    view().dgView->grid()->setBookmark(rows->Bookmark());
    prompts->clear();
    kftest::DesktopOpens desktop;  // the file's folder, shown when written
    qvtest::AnsweredBoxes writing;
    writing.answers = {int(modLibTools::vbNo)};
    window->menuItem(u"mnuSave_FatturaElettronica"_s)->trigger();
    ui::testing::settle();
    const QString file = stored("Vendite", sold)->ColValueFileName(u"FileXML"_s);
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString() << " " << asked().join(u'|').toStdString();
    xml::DomDocument written;
    ASSERT_TRUE(written.load(file));
    EXPECT_EQ(qvtest::schemaProblems(written).toStdString(), "");
    // The file's amounts carry two digits before the point at least.
    for (const QString &element : {u"<ImponibileImporto>30.00</ImponibileImporto>"_s, u"<Imposta>06.60</Imposta>"_s,
                                   u"<ImportoTotaleDocumento>36.60</ImportoTotaleDocumento>"_s, u"ALFA S.P.A."_s})
        EXPECT_TRUE(written.xml().contains(element)) << element.toStdString();
    EXPECT_EQ(asked(), QStringList{u"La fattura elettronica è stata generata.\r\rFILE XML:\r"_s + file});
    // The folder shown is the written invoice's, though the list, refreshed, stands on another row.
    EXPECT_EQ(desktop.opened, QStringList{QFileInfo(file).absolutePath()});
}

// C1's note of A1 twice and A2 once at 10,00: 30,00 + 22 % = 30,00 + 6,60 =
// 36,60; A1's stock 99 - 2 = 97, A2's 98 - 1 = 97. C1 has no invoice this
// month (its receipt is not one), so the menu's invoicing makes one, the
// day's fourth (its first number proposed and typed: 4), of the note's
// 30,00, 6,60 and 36,60 with one payment of 36,60; the note is fulfilled
// and the stock stays as the note left it.
void ShopDay::afternoon()
{
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(15, 0)));
    std::vector<ListSeen> seen;
    auto *opened = opensFromSection<quorvik::frmTrasportiClienti>(
        u"TrasportiClienti"_s,
        {choosing(u"Codice"_s, u"C1"_s), choosing(u"Descrizione"_s, u"Documento di Trasporto / Bolla"_s)}, seen,
        u"ShopDay-note-customers.png"_s);
    ASSERT_TRUE(opened);
    quorvik::frmTrasportiClienti &note = *opened;
    ASSERT_EQ(seen.size(), 2u) << "the customers' list and the note types' list";
    EXPECT_EQ(seen[0].caption, u"SELEZIONE CLIENTE PER NUOVO D.D.T."_s);
    for (const QString &code : {u"A1"_s, u"A1"_s, u"A2"_s}) {
        ui::testing::personTypes(code);
        ui::testing::personPresses(Qt::Key_Return);
    }
    EXPECT_EQ(ui::control<QLabel>(&note, "lblTotale")->text(), u"36,60"_s);
    ui::testing::saveWindowArtifact(&note, u"ShopDay-note.png"_s);
    const com::Variant delivered = note.header()->RowOID();
    ASSERT_TRUE(personConfirmsNote(note)) << asked().join(u'|').toStdString();
    EXPECT_EQ(stockOf("A1"), u"97"_s);
    EXPECT_EQ(stockOf("A2"), u"97"_s);

    kftest::whenShown<quorvik::frmParam_Fatturazione>([](quorvik::frmParam_Fatturazione &dialog) {
        if (!ui::testing::waitUntilActive(&dialog)) ADD_FAILURE() << "the invoicing's dialog is not active";
        personTypesInto(ui::control<ui::DataCombo>(&dialog, "cmbTipiRicevuta"), u"FATTURA"_s);
        personTypesInto(ui::control<ui::DataCombo>(&dialog, "cmbCausale"), u"VENDITA"_s);
        ui::testing::saveWindowArtifact(&dialog, u"ShopDay-invoicing.png"_s);
        QWidget *ok = ui::control<QWidget>(&dialog, "cmdOK");
        ui::testing::personClicks(ok, ok->rect().center());
        if (dialog.isVisible()) dialog.cmdCancel_Click();
    });
    auto invoices = invoiceTheNotes(u"4"_s);
    // The run asks and tells at its start and end, and nothing between.
    const QStringList told = asked();
    ASSERT_EQ(told.size(), 2) << told.join(u'|').toStdString();
    EXPECT_TRUE(told[1].startsWith(u"OPERAZIONE COMPLETATA.\r1 aggiunte."_s)) << told[1].toStdString();
    ASSERT_EQ(invoices->RowCount(true), 5) << "the morning's, the counter's two, the papers' and the note's: "
                                           << asked().join(u'|').toStdString();
    const auto fulfilled = stored("TrasportiClienti", delivered);
    EXPECT_TRUE(fulfilled->ColValueBool(u"Evaso"_s));
    const auto invoice = fulfilled->GetReference(u"VenditeAssociate"_s);
    ASSERT_FALSE(invoice->DataEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(invoice->ColValueStr(u"TipoDocumento.Descrizione"_s), u"FATTURA"_s);
    EXPECT_EQ(invoice->ColValueStr(u"Numero"_s), u"4"_s);
    EXPECT_EQ(invoice->GetReference(u"Cliente"_s)->ColValueStr(u"Codice"_s), u"C1"_s);
    EXPECT_EQ(amountOf(*invoice, "ImportoTotale"), qvtest::money(30.00));
    EXPECT_EQ(amountOf(*invoice, "ImportoTotaleIVA"), qvtest::money(6.60));
    EXPECT_TRUE(payments().contains(u"FATTURA 4 36,60"_s)) << payments().join(u" | "_s).toStdString();
    EXPECT_EQ(stockOf("A1"), u"97"_s) << "the note moved the goods, not the invoice";
    EXPECT_EQ(stockOf("A2"), u"97"_s);
}

// The whole archive saved; a late invoice of A3 to C1 after it, 10,00 +
// 2,20 = 12,20 (FATTURA 5), A3 99 - 1 = 98; the archive restored.
// Restored into an archive file, the archive is the one saved: the day's
// five payments without the late one, A3 back at 99. A server's archive is
// not emptied, as the question says: the saved rows come back beside the
// late invoice and its payment.
void ShopDay::evening()
{
    ASSERT_TRUE(wholeArchive(u"mnuBackup"_s)) << asked().join(u'|').toStdString();
    show(u"Vendite"_s);
    ui::testing::settle();
    EXPECT_EQ(sell(QTime(18, 0), Qt::Key_I, Qt::ControlModifier, "FATTURA", {u"A3"_s}, {ui::vbYes, ui::vbYes, ui::vbNo},
                   true),
              u"12,20"_s);
    ASSERT_EQ(stockOf("A3"), u"98"_s);

    ASSERT_TRUE(wholeArchive(u"mnuRestore"_s)) << asked().join(u'|').toStdString();
    const QStringList restoring = asked();
    // The restore opened the archive again: read through the program's connection.
    cn = program().connection;
    database = program().database;

    ASSERT_FALSE(restoring.isEmpty());
    QStringList paid{u"FATTURA 1 12,20"_s, u"FATTURA 2 12,20"_s, u"FATTURA 3 36,60"_s, u"FATTURA 4 36,60"_s,
                     u"SCONTRINO FISCALE 1 24,40"_s};
    if (GetParam().kind == krxtSQLite) {
        EXPECT_EQ(payments(), paid) << restoring.join(u'|').toStdString();
        EXPECT_EQ(stockOf("A3"), u"99"_s);
    } else {
        EXPECT_TRUE(restoring[0].contains(u"I dati salvati verranno aggiunti a quelli presenti nell'archivio di lavoro"_s))
            << restoring[0].toStdString();
        paid.insert(4, u"FATTURA 5 12,20"_s);
        EXPECT_EQ(payments(), paid);
    }
}

// The day's end, read from the archive as the evening left it, the open
// list showing it. Sales: the morning's 10,00 + 2,20, the receipt's 20,00
// + 4,40, ALFA's 10,00 + 2,20 and 30,00 + 6,60, the note's invoice 30,00 +
// 6,60: 100,00 taxable, 22,00 VAT, 2 + 2 + 1 + 3 + 3 = 11 pieces; on a
// server the late 10,00 + 2,20 and its piece beside them: 110,00, 24,20,
// 12. Stock of the restored file: A1 100 + 2 - 1 - 2 - 2 = 97, A2 100 - 1
// - 1 - 1 = 97, A3 100 - 1 = 99, A9 -2.  The cash book holds the account item of
// each payment.
void ShopDay::closing()
{
    const bool file = GetParam().kind == krxtSQLite;
    QStringList taxable{u"10"_s, u"20"_s, u"10"_s, u"30"_s, u"30"_s};
    if (!file) taxable << u"10"_s;
    expectListed(taxable, QString::number(taxable.size()) + u" Elementi"_s);
    if (file) expectTotals({u"Totale (€)=100,00"_s, u"IVA (€)=22,00"_s, u"Totale (Q)=11"_s});
    else expectTotals({u"Totale (€)=110,00"_s, u"IVA (€)=24,20"_s, u"Totale (Q)=12"_s});
    ui::testing::saveWindowArtifact(window, u"ShopDay-evening-list.png"_s);
    // The cash book's account items, one for each payment of the day:
    // what a customer owes counts negative, what the shop owes its
    // supplier positive. The note's invoice is dated the day it is made.
    QStringList items;
    com::Currency balance;
    auto book = complete(u"PrimaNota"_s, u"Ambito=1"_s);
    for (bool more = book->RowFirst(); more; more = book->RowNext()) {
        items << book->ColValueStr(u"Descrizione"_s) + u' ' + book->FormattedColValue(u"ImportoDareAvere"_s);
        balance = balance + amountOf(*book, "ImportoDareAvere");
    }
    items.sort();
    QStringList owed{u"FATTURA  (VENDITA) 1 DEL 14/03/2026 -12,20"_s, u"FATTURA  (VENDITA) 2 DEL 14/03/2026 -12,20"_s,
                     u"FATTURA  (VENDITA) 3 DEL 14/03/2026 -36,60"_s, u"FATTURA  (VENDITA) 4 DEL 14/03/2026 -36,60"_s,
                     u"FATTURA (ACQUISTO) F-77 DEL 14/03/2026 12,20"_s,
                     u"SCONTRINO FISCALE  (VENDITA) 1 DEL 14/03/2026 -24,40"_s};
    if (!file) owed.insert(4, u"FATTURA  (VENDITA) 5 DEL 14/03/2026 -12,20"_s);
    EXPECT_EQ(items, owed);
    // -12,20 - 12,20 - 36,60 - 36,60 - 24,40 + 12,20 = -109,80; on a server
    // the late -12,20 as well: -122,00.
    EXPECT_EQ(balance, qvtest::money(file ? -109.80 : -122.00));
    // On a server the late invoice stays, and the stock follows the
    // documents there: A3 99 - 1 = 98.
    EXPECT_EQ(stockOf("A1"), u"97"_s);
    EXPECT_EQ(stockOf("A2"), u"97"_s);
    EXPECT_EQ(stockOf("A3"), file ? u"99"_s : u"98"_s);
    EXPECT_EQ(stockOf("A9"), u"-2"_s);
}

// After hours, an order of C1 begun and given up: three A2 typed (on order
// 0 + 3 = 3, final 97 - 3 = 94), "Annulla", Sì, No. No order is kept and A2
// stands again at 97 in stock, 0 on order, 97 final.
void ShopDay::orderCancelled()
{
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(18, 30)));
    const auto a2 = [this](const char *column) {
        return row(u"Articoli"_s, u"Codice"_s, u"A2"_s)->ColValueStr(QString::fromUtf8(column));
    };
    std::vector<ListSeen> seen;
    auto *opened = opensFromSection<quorvik::frmOrdiniClienti>(
        u"OrdiniClienti"_s, {choosing(u"Codice"_s, u"C1"_s), choosing(u"Descrizione"_s, u"VENDITA"_s)}, seen,
        u"ShopDay-order-customers.png"_s);
    ASSERT_TRUE(opened) << asked().join(u'|').toStdString();
    quorvik::frmOrdiniClienti &order = *opened;
    for (int i = 0; i < 3; ++i) {
        ui::testing::personTypes(u"A2"_s);
        ui::testing::personPresses(Qt::Key_Return);
    }
    EXPECT_EQ(a2("QuantitàInOrdineClienti"), u"3"_s);
    EXPECT_EQ(a2("QuantitàFinale"), u"94"_s);
    ui::testing::saveWindowArtifact(&order, u"ShopDay-order.png"_s);

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento dell'operazione ?
    prompts->answerMsgBox(ui::vbNo);   // OPERAZIONE ANNULLATA. Vuoi effettuarne un'altra ?
    QWidget *cancel = ui::control<QWidget>(&order, "cmdCancel");
    ui::testing::personClicks(cancel, cancel->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&order] { return !order.isVisible(); }, 5000)) << asked().join(u'|').toStdString();
    order.Unload();

    EXPECT_EQ(asked(), (QStringList{u"Confermi l'annullamento dell'operazione ?"_s,
                                    u"OPERAZIONE ANNULLATA.\r\rVuoi effettuarne un'altra ?"_s}));
    EXPECT_EQ(complete(u"OrdiniClienti"_s, u"1=1"_s)->RowCount(true), 0);
    EXPECT_EQ(a2("Quantità"), u"97"_s);
    EXPECT_EQ(a2("QuantitàInOrdineClienti"), u"0"_s);
    EXPECT_EQ(a2("QuantitàFinale"), u"97"_s);
}

// A new customer, BETA, takes A3 twice with a delivery note: 2 x 10,00 =
// 20,00 + 22 % = 20,00 + 4,40 = 24,40, A3 99 - 2 = 97 (on a server 98 - 2
// = 96). The notes' invoicing, its date proposed as today (14/03/2026),
// makes BETA's invoice (C1's note is fulfilled already, ALFA has none):
// the archive's next FATTURA, 5 (on a server 6, the late invoice kept),
// with one payment of 24,40, and says nothing between its question and its
// end. The invoice is mailed from the sales list to the exchange system:
// its file carries the 20,00, the 4,40 and the 24,40, both schemas take
// it, and it stands sent.
void ShopDay::notesInvoicedAndSent()
{
    const bool file = GetParam().kind == krxtSQLite;
    const QString number = file ? u"5"_s : u"6"_s;
    add("Clienti", {{"Codice", "BETA"}, {"RagioneSociale", "BETA S.R.L."}, {"PartitaIva", "12345678903"},
                    {"CodiceFiscale", "12345678903"}, {"CodiceSDI", "XYZ7890"}, {"Indirizzo", "Via Tevere 5"},
                    {"Città", row(u"Comuni"_s, u"Descrizione"_s, u"Roma"_s)->RowOID()}});
    std::vector<ListSeen> seen;
    auto *opened = opensFromSection<quorvik::frmTrasportiClienti>(
        u"TrasportiClienti"_s,
        {choosing(u"Codice"_s, u"BETA"_s), choosing(u"Descrizione"_s, u"Documento di Trasporto / Bolla"_s)}, seen,
        {});
    ASSERT_TRUE(opened) << asked().join(u'|').toStdString();
    quorvik::frmTrasportiClienti &note = *opened;
    for (int i = 0; i < 2; ++i) {
        ui::testing::personTypes(u"A3"_s);
        ui::testing::personPresses(Qt::Key_Return);
    }
    EXPECT_EQ(ui::control<QLabel>(&note, "lblTotale")->text(), u"24,40"_s);
    const com::Variant delivered = note.header()->RowOID();
    ASSERT_TRUE(personConfirmsNote(note)) << asked().join(u'|').toStdString();
    EXPECT_EQ(stockOf("A3"), file ? u"97"_s : u"96"_s);

    QString proposed;
    kftest::whenShown<quorvik::frmParam_Fatturazione>([&proposed](quorvik::frmParam_Fatturazione &dialog) {
        if (!ui::testing::waitUntilActive(&dialog)) ADD_FAILURE() << "the invoicing's dialog is not active";
        proposed = ui::control<QLineEdit>(&dialog, "txtData")->text();
        personTypesInto(ui::control<ui::DataCombo>(&dialog, "cmbTipiRicevuta"), u"FATTURA"_s);
        personTypesInto(ui::control<ui::DataCombo>(&dialog, "cmbCausale"), u"VENDITA"_s);
        QWidget *ok = ui::control<QWidget>(&dialog, "cmdOK");
        ui::testing::personClicks(ok, ok->rect().center());
        if (dialog.isVisible()) dialog.cmdCancel_Click();
    });
    invoiceTheNotes(number);
    const QStringList told = asked();
    EXPECT_EQ(proposed, u"14/03/2026"_s);
    ASSERT_EQ(told.size(), 2) << told.join(u'|').toStdString();
    EXPECT_TRUE(told[1].startsWith(u"OPERAZIONE COMPLETATA.\r1 aggiunte."_s)) << told[1].toStdString();
    const auto fulfilled = stored("TrasportiClienti", delivered);
    EXPECT_TRUE(fulfilled->ColValueBool(u"Evaso"_s));
    const auto invoice = fulfilled->GetReference(u"VenditeAssociate"_s);
    ASSERT_FALSE(invoice->DataEmpty());
    const com::Variant invoiced = invoice->RowOID();
    EXPECT_EQ(invoice->ColValueStr(u"Numero"_s), number);
    EXPECT_EQ(invoice->FormattedColValue(u"Data"_s).left(10), u"14/03/2026"_s);
    EXPECT_EQ(amountOf(*invoice, "ImportoTotale"), qvtest::money(20.00));
    EXPECT_EQ(amountOf(*invoice, "ImportoTotaleIVA"), qvtest::money(4.40));
    EXPECT_TRUE(payments().contains(u"FATTURA "_s + number + u" 24,40"_s)) << payments().join(u" | "_s).toStdString();

    // Mailed from the sales list as a person mails it, the shop managing its
    // e-invoices automatically on the test's mail servers.
    try {
        mailbox.emplace(*database, *cn);
    } catch (const std::exception &e) {
        FAIL() << "no mail servers: " << e.what();
    }
    mailbox->setDetails("SYS_AutoEnvoice", u"True"_s);
    // The program's PDF generator makes the copy attached, as the program's start installs it.
    quorvik::pdfgen::Install(paper.filePath(u"spool"_s));
    quorvik::pdfgen::setJobWaitLimitForTests(50);
    quorvik::pdfSettings().DocumentFolder = paper.filePath(u"pdf"_s);
    const auto generatorGone = qScopeGuard([] {
        quorvik::modPDFPrint::ClosePDFGenerator();
        quorvik::pdfgen::Uninstall();
    });
    quorvik::modXMLSDIUtility::SetMessageBox(
        [](const QString &prompt, int buttons, const QString &title) { return int(ui::MsgBox(prompt, buttons, title)); });
    show(u"Vendite"_s);
    auto &rows = view().m_objCurDataSource;
    ASSERT_TRUE(rows->FindRowOID(invoiced));
    view().dgView->grid()->setBookmark(rows->Bookmark());
    prompts->clear();
    for (int i = 0; i < 3; ++i) prompts->answerMsgBox(ui::vbYes);
    kftest::DesktopOpens desktop;
    window->menuItem(u"mnuExportFatturaElettronicaPA"_s)->trigger();
    ui::testing::settle();
    quorvik::modXMLSDIUtility::SetMessageBox({});

    const QList<QByteArray> sent = mailbox->messages();
    ASSERT_EQ(sent.size(), 1) << asked().join(u'|').toStdString();
    const net::MimeMessage m = net::MimeMessage::parse(sent[0]);
    EXPECT_EQ(m.header(u"To"_s), qvtest::kSdiAddress);
    ASSERT_EQ(m.attachments().size(), 1u);
    const QString xml = QString::fromUtf8(m.attachments()[0].data);
    for (const QString &element : {u"<ImponibileImporto>20.00</ImponibileImporto>"_s, u"<Imposta>04.40</Imposta>"_s,
                                   u"<ImportoTotaleDocumento>24.40</ImportoTotaleDocumento>"_s, u"BETA S.R.L."_s})
        EXPECT_TRUE(xml.contains(element)) << element.toStdString();
    xml::DomDocument parsed;
    ASSERT_TRUE(parsed.loadXML(xml));
    EXPECT_EQ(qvtest::schemaProblems(parsed).toStdString(), "");
    EXPECT_EQ(stored("Vendite", invoiced)->ColValueStr(u"StatoInvio"_s), u"1"_s) << asked().join(u'|').toStdString();
}

// In the evening the exchange system's delivery receipt of BETA's invoice
// comes into the shop's certified mail, named after the file it received.
// The toolbar's alert of the e-invoices left reads "[1] attesa" (BETA's,
// sent) and "[4] inviare" (FATTURA 1 to 4, never sent; on a server FATTURA
// 5 as well: 5). Clicked, it reads the mail: BETA's invoice stands
// delivered (2) at the receipt's 19:05, the 4 (5) left are offered for
// sending (No), the summary says 1 delivered and 4 (5) to send, and the
// alert is left with those alone.
void ShopDay::deliveryReceiptRead()
{
    const QString left = GetParam().kind == krxtSQLite ? u"4"_s : u"5"_s;
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(19, 10)));
    auto waiting = complete(u"Vendite"_s, u"StatoInvio=1"_s);
    ASSERT_EQ(waiting->RowCount(false), 1) << "BETA's invoice, sent";
    const com::Variant invoice = waiting->RowOID();
    ASSERT_TRUE(mailbox);
    const QList<QByteArray> sent = mailbox->messages();
    ASSERT_EQ(sent.size(), 1);
    const std::vector<net::MimeAttachment> files = net::MimeMessage::parse(sent[0]).attachments();
    ASSERT_EQ(files.size(), 1u);
    const QString name = files[0].fileName;
    ASSERT_TRUE(name.endsWith(u".xml"_s)) << name.toStdString();
    const QByteArray receipt = qvtest::sdiMessage(
        "RicevutaConsegna", u"<IdentificativoSdI>4711</IdentificativoSdI><NomeFile>"_s + name
                                + u"</NomeFile><DataOraRicezione>2026-03-14T18:31:00.000+01:00</DataOraRicezione>"
                                  "<DataOraConsegna>2026-03-14T19:05:00.000+01:00</DataOraConsegna><Destinatario>"
                                  "<Codice>XYZ7890</Codice><Descrizione>BETA S.R.L.</Descrizione></Destinatario>"
                                  "<MessageId>901</MessageId>"_s);
    EXPECT_EQ(qvtest::sdiMessageProblems(receipt).toStdString(), "");
    mailbox->deliver(quorvik::testing::MailTestServer::certifiedMail(
        qvtest::kSdiAddress, u"POSTA CERTIFICATA: Ricevuta di consegna "_s + name, u"Sat, 14 Mar 2026 19:06:00 +0100"_s,
        {{name.chopped(4) + u"_RC_001.xml"_s, receipt}}));

    ui::Toolbar &bar = *window->frame().tbToolBar();
    const ui::ButtonPtr alert = bar.Buttons().Item(com::Variant(u"EnvoiceAlert"_s));
    QWidget *button = bar.buttonWidget(alert);
    ASSERT_TRUE(button && alert->Visible()) << "no alert after the send";
    EXPECT_EQ(alert->ToolTipText(), u"\r[1] attesa\r["_s + left + u"] inviare"_s);
    window->activateWindow();
    if (!ui::testing::waitUntilActive(window)) ADD_FAILURE() << "the main window is not active";
    // At the window's width the alert is past the toolbar's end, where its
    // "»" opens nothing: the window is made as wide as the screen, as a
    // person does to reach it, and given its size back afterwards.
    const QRect normal = window->geometry();
    const auto restored = qScopeGuard([this, normal] {
        window->showNormal();
        window->setGeometry(normal);
        ui::testing::settle();
    });
    if (!button->isVisible()) {
        window->showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([button] { return button->isVisible(); }, 5000)) << "the alert is out of reach";
    }
    prompts->clear();
    prompts->answerMsgBox(ui::vbOK);  // the e-invoices' start, told at their first reading
    prompts->answerMsgBox(ui::vbNo);  // Proseguire con l'invio automatico via PEC ?
    prompts->answerMsgBox(ui::vbOK);
    ui::testing::personClicks(button, button->rect().center());
    ui::testing::settle();
    ui::testing::saveWindowArtifact(window, u"ShopDay-receipt-read.png"_s);

    // The invoice's delivery note, which the state touches not, asks nothing.
    EXPECT_EQ(asked(), (QStringList{quorvik::modXMLSDIUtility::GetEnvoiceStartNotice(QDate(2019, 1, 1)),
                                    u"Sono presenti "_s + left
                                        + u" fatture da inviare...\r\rProseguire con l'invio automatico via PEC ?"_s,
                                    u"Riepilogo attività mediante PEC:\r\r- 1 CONSEGNATE CORRETTAMENTE\r- "_s + left
                                        + u" DA INVIARE"_s}));
    const auto delivered = stored("Vendite", invoice);
    EXPECT_EQ(delivered->ColValueStr(u"StatoInvio"_s), u"2"_s);
    EXPECT_EQ(delivered->ColValueStr(u"DettagliEsitoInvio"_s),
              u"Ricevuta di consegna: fattura consegnata al destinatario il 14/03/2026 19:05"_s);
    EXPECT_EQ(alert->ToolTipText(), u"\r["_s + left + u"] inviare"_s);
}

TEST_P(ShopDay, AShopkeepersDayOnANewArchiveEndsWithTheFiguresWorkedOutByHand)
{
    const std::pair<const char *, void (ShopDay::*)()> steps[] = {
        {"morning", &ShopDay::morning}, {"supply", &ShopDay::supply},
        {"shelf labels", &ShopDay::shelfLabels}, {"counter", &ShopDay::counter},
        {"papers", &ShopDay::papers},   {"afternoon", &ShopDay::afternoon}, {"evening", &ShopDay::evening},
        {"closing", &ShopDay::closing},
        {"an order cancelled", &ShopDay::orderCancelled},
        {"notes invoiced and sent", &ShopDay::notesInvoicedAndSent},
        {"the delivery receipt read", &ShopDay::deliveryReceiptRead},
        {"keys right after clicks", &ShopDay::keysRightAfterClicks},
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(std::string("the day's step: ") + name);
        (this->*step)();
        // A step that could not finish leaves the next nothing to start from.
        if (HasFatalFailure()) return;
    }
}

// At the counter, receipts one after another, then a credit note printed,
// on the morning's archive (A1, A2, A3 at 10,00 with 100 in stock). F9 and
// Enter on the list's fiscal receipt: A1, 10,00 + 22 % = 10,00 + 2,20 =
// 12,20; the next sale, begun at once, offers every type standing on
// SCONTRINO FISCALE, and Enter makes the second receipt: A2 twice, 20,00 +
// 4,40 = 24,40. ALFA then gives A3 back: an invoice under the causale
// NOTA DI CREDITO, chosen from the causali's list, printed as it is
// confirmed and titled as the note, the archive's first invoice number;
// the returned row counts -1: -10,00 + 22 % = -10,00 - 2,20 = -12,20, its
// payment -12,20, and A3 is loaded again. Stock: A1 100 - 1 = 99, A2 100 -
// 2 = 98, A3 100 + 1 = 101.
TEST_P(ShopDay, ReceiptsOneAfterAnotherAndACreditNotePrinted)
{
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    show(u"Vendite"_s);
    ui::testing::settle();
    defaults("C1", nullptr, "VENDITA");
    const auto typeOf = [this] { return form().header()->GetReference(u"TipoDocumento"_s)->ColValueStr(u"Descrizione"_s); };
    // The row a type list stands on.
    const auto standing = [](const QStringList &rows) { return rows.filter(u"> "_s); };
    const auto clickIn = [this](const char *button) {
        for (auto *b : form().findChildren<vy::ctlVyCommand *>(QString::fromUtf8(button)))
            if (b->isVisible()) ui::testing::personClicks(b, b->rect().center());
        ui::testing::settle();
    };
    const auto ringsUp = [this](const QStringList &codes) {
        for (const QString &code : codes) {
            ui::testing::personTypes(code);
            ui::testing::personPresses(Qt::Key_Return);
        }
        return text("lblTotale");
    };

    std::vector<ListSeen> seen;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    personAnswersLists(u"Descrizione"_s, {pressing({Qt::Key_Return})}, seen);
    ui::testing::personPresses(Qt::Key_F9);
    ASSERT_TRUE(QTest::qWaitFor([this] { return quorvik::frmVendite::existing() && form().header(); }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(standing(seen[0].rows), QStringList{u"> SCONTRINO FISCALE"_s});
    EXPECT_EQ(typeOf(), u"SCONTRINO FISCALE"_s);
    const com::Variant first = form().header()->RowOID();
    EXPECT_EQ(ringsUp({u"A1"_s}), u"12,20"_s);
    prompts->clear();
    // ... senza stampare lo scontrino ? Confermi la vendita con scontrino ? Sì, Sì: the next sale begins.
    for (ui::VbMsgBoxResult a : {ui::vbYes, ui::vbYes}) prompts->answerMsgBox(a);
    personAnswersLists(u"Descrizione"_s, {pressing({Qt::Key_Return})}, seen);
    clickIn("cmdConfirm");
    ASSERT_TRUE(QTest::qWaitFor([&seen] { return seen.size() == 2; }, 5000)) << asked().join(u'|').toStdString();
    EXPECT_EQ(standing(seen[1].rows), QStringList{u"> SCONTRINO FISCALE"_s});
    EXPECT_EQ(seen[1].rows.size(), 6) << "every type of a sale";
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().header() && form().header()->RowOID() != first; }, 5000));
    EXPECT_EQ(typeOf(), u"SCONTRINO FISCALE"_s);
    const com::Variant second = form().header()->RowOID();
    EXPECT_EQ(ringsUp({u"A2"_s, u"A2"_s}), u"24,40"_s);
    prompts->clear();
    for (ui::VbMsgBoxResult a : {ui::vbYes, ui::vbYes}) prompts->answerMsgBox(a);
    // The third sale's list, left with Esc: the window closes.
    personAnswersLists(u"Descrizione"_s, {pressing({Qt::Key_Escape})}, seen);
    clickIn("cmdConfirm");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form().isVisible(); }, 5000)) << asked().join(u'|').toStdString();
    for (const auto &[sold, number, taxable, vat] :
         {std::tuple{first, "1", 10.00, 2.20}, std::tuple{second, "2", 20.00, 4.40}}) {
        const auto stored = this->stored("Vendite", sold);
        EXPECT_EQ(stored->GetReference(u"TipoDocumento"_s)->ColValueStr(u"Descrizione"_s), u"SCONTRINO FISCALE"_s);
        EXPECT_EQ(stored->ColValueStr(u"Numero"_s), QString::fromUtf8(number));
        EXPECT_TRUE(stored->ColValueBool(u"Archiviato"_s));
        EXPECT_EQ(amountOf(*stored, "ImportoTotale"), qvtest::money(taxable));
        EXPECT_EQ(amountOf(*stored, "ImportoTotaleIVA"), qvtest::money(vat));
    }

    com::Variant note;
    // No causale proposed: the causali's list, where the note's is chosen.
    std::vector<ListSeen> causali, after;
    personAnswersLists(u"Descrizione"_s, {choosing(u"Descrizione"_s, u"NOTA DI CREDITO"_s)}, causali);
    const QString total = sell(QTime(11, 0), Qt::Key_I, Qt::ControlModifier, "FATTURA", {u"A3"_s},
                               {ui::vbYes, ui::vbYes, ui::vbNo}, true, "ALFA", [&] {
                                   note = form().header()->RowOID();
                                   auto *print = control<ui::CheckBox>("chkPrint_Ricevute");
                                   if (!print->isChecked()) ui::testing::personPresses(Qt::Key_F4);
                                   prompts->answerPrinterDialog({true, u"Ufficio"_s, 1});
                                   // The next sale's list, left with Esc.
                                   personAnswersLists(u"Descrizione"_s, {pressing({Qt::Key_Escape})}, after);
                               }, nullptr);
    const QStringList noteAsked = asked();
    EXPECT_EQ(total, u"-12,20"_s);
    ASSERT_EQ(causali.size(), 1u) << noteAsked.join(u'|').toStdString();
    EXPECT_EQ(causali[0].caption, u"SELEZIONE - CAUSALI "_s);
    ASSERT_FALSE(note.isNullish());
    const auto stored = this->stored("Vendite", note);
    EXPECT_EQ(stored->GetReference(u"Causale"_s)->ColValueStr(u"Descrizione"_s), u"NOTA DI CREDITO"_s);
    EXPECT_EQ(stored->ColValueStr(u"Numero"_s), u"1"_s);
    ASSERT_EQ(printers->jobs().size(), 1) << asked().join(u'|').toStdString();
    const QString page = qvtest::pdfText(printers->jobs()[0]);
    for (const QString &shown : {u"NOTA DI CREDITO N. 1 del 14/03/2026"_s, u"ALFA S.P.A."_s, u"Causale: NOTA DI CREDITO"_s,
                                 u"A3 A3 -1 10,00 -10,00 22"_s, u"22 % -10,00 -2,20"_s, u"TOTALE EURO -12,20"_s})
        EXPECT_TRUE(page.contains(shown)) << shown.toStdString() << " in " << page.toStdString();
    EXPECT_FALSE(page.contains(u"FATTURA N."_s)) << page.toStdString();
    EXPECT_EQ(stockOf("A1"), u"99"_s);
    EXPECT_EQ(stockOf("A2"), u"98"_s);
    EXPECT_EQ(stockOf("A3"), u"101"_s);
    EXPECT_EQ(payments(), (QStringList{u"FATTURA 1 -12,20"_s, u"SCONTRINO FISCALE 1 12,20"_s,
                                       u"SCONTRINO FISCALE 2 24,40"_s}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ShopDay, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
