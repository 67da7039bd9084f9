// A shopkeeper's papers of the day, worked as a person works them on a new
// archive with the sales list open behind: an invoice rung up with Ctrl+I,
// "Ricevuta / Fatt. [F4]" ticked, confirmed with a click and
// printed to a PDF file through the archive's own report profile; then the
// invoice's e-invoice written with "Esporta Fattura Elettronica..." and
// checked against both schemas.

#include "ShopDayFixture.h"

#include "../printing/PdfOutputFixture.h"
#include "../../support/AnsweredBoxes.h"
#include "../../support/FatturaPA.h"
#include "../../support/ShopActivity.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "kestrel_forms/tests/DesktopOpens.h"

#include "ui/controls/Printing.h"
#include "ui/plain/Buttons.h"
#include "wrappertools/WrapperTools.h"
#include "xml/XmlDom.h"

#include <QFileInfo>
#include <QProcess>

namespace {

using namespace Qt::StringLiterals;

class ShopPapers : public qvtest::ShopDayWindow {
protected:
    void SetUp() override
    {
        ShopDayWindow::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(paper.isValid());
        printers = std::make_shared<ui::PdfFilePrinters>(paper.path(), QStringList{u"Ufficio"_s});
        ui::setPrinterCatalog(printers);
        // The e-invoice rules' boxes reach the object library's handler.
        quorvik::modXMLSDIUtility::SetMessageBox({});
        wrappertools::registerFactories();
        qvtest::setShopActivity(*database, *cn);
        const com::Variant roma = row(u"Comuni"_s, u"Descrizione"_s, u"Roma"_s)->RowOID();
        add("Clienti", {{"Codice", "ALFA"}, {"RagioneSociale", "ALFA S.P.A."}, {"PartitaIva", "09876543217"},
                        {"CodiceFiscale", "09876543217"}, {"CodiceSDI", "ABC1234"}, {"Indirizzo", "Via Po 2"},
                        {"Città", roma}});
    }
    void TearDown() override
    {
        ShopDayWindow::TearDown();
        ui::setPrinterCatalog(nullptr);
    }

    QTemporaryDir paper;
    std::shared_ptr<ui::PdfFilePrinters> printers;
};

// ALFA's invoice of A1 twice and A2 once at 10,00: 30,00 + 22 % = 30,00 +
// 6,60 = 36,60. The page shows the activity, the customer, the rows, the
// VAT of the one rate and the totals; the e-invoice file carries the same
// 30,00, 6,60 and 36,60 and both schemas take it.
TEST_P(ShopPapers, AnInvoiceIsPrintedToPdfAtItsConfirmationAndItsEInvoiceWrittenFromTheList)
{
    show(u"Vendite"_s);
    ui::testing::settle();
    // The print ticked, with F4 when the form did not propose it.
    bool ticked = false;
    const QString total = sell(0, Qt::Key_I, Qt::ControlModifier, "FATTURA", {u"A1"_s, u"A1"_s, u"A2"_s},
                               {ui::vbYes, ui::vbYes, ui::vbNo}, true, "ALFA", [&] {
                                   auto *print = control<ui::CheckBox>("chkPrint_Ricevute");
                                   if (!print->isChecked()) ui::testing::personPresses(Qt::Key_F4);
                                   ticked = print->isChecked();
                                   // The profile names no printer: "Ufficio" chosen when it asks.
                                   prompts->answerPrinterDialog({true, u"Ufficio"_s, 1});
                               });
    EXPECT_TRUE(ticked);
    EXPECT_EQ(total, u"36,60"_s);
    auto invoices = complete(u"Vendite"_s, u"1=1"_s);
    ASSERT_EQ(invoices->RowCount(true), 1);
    const com::Variant sold = invoices->RowOID();

    ASSERT_EQ(printers->jobs().size(), 1) << asked().join(u'|').toStdString();
    const QString page = qvtest::pdfText(printers->jobs()[0]);
    QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-singlefile"_s, printers->jobs()[0],
                                      ui::testing::artifactDir() + u"/ShopDay-invoice-page"_s});
    const QString number = stored("Vendite", sold)->ColValueStr(u"Numero"_s);
    for (const QString &shown :
         {u"BOTTEGA VERDI S.R.L."_s, u"ALFA S.P.A."_s, u"FATTURA N. "_s + number + u" del 14/03/2026"_s,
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
}

INSTANTIATE_TEST_SUITE_P(Engines, ShopPapers, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
