// Sales printed into PDF files through their report profile on each engine:
// the file named after the document's title, a selection joined into one
// file named after the table, the mail handed to the desktop with the
// customer's first address (which the customer then keeps), and the bad
// folders and held files refused with the messages the user reads.

#include "PdfOutputFixture.h"
#include "../../support/SharedChecks.h"

#include "ui/testing/UiTestSupport.h"

#include "../../tables/sales/SalesFixture.h"

#include "quorvik/ui/rules/modGlobal_printPDF.h"
#include "quorvik/ui/shell/tools/BatchHostWindow.h"
#include "quorvik/ui/shell/tools/MainBatchTools.h"

#include "quorvik/services/AutomaticPrint.h"
#include "quorvik/services/Clock.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QRegularExpression>

namespace {

using namespace Qt::StringLiterals;
namespace pdf = quorvik::modPDFPrint;
namespace global = quorvik::modGlobal;

class DocumentsPdf : public qvtest::SalesShop, public qvtest::PdfBench {
protected:
    void SetUp() override
    {
        SalesShop::SetUp();
        setUpPdf();
        useType(1);
        qvtest::addSaleProfile(*table(u"TabProspettiStampa"_s), cn);
    }
    void TearDown() override
    {
        tearDownPdf();
        SalesShop::TearDown();
    }
    com::Variant invoice()
    {
        auto s = sale("C1", "FATTURA");
        s->add({articles[0], 1, 10});
        s->pay(u"CONTANTI"_s);
        return s->confirm();
    }
    std::shared_ptr<clsDataSource> sales(const QString &where = u"1=1"_s)
    {
        return table(u"Vendite"_s)->GetDataSource(cn, where, u"Numero"_s);
    }
};

TEST_P(DocumentsPdf, OneSaleIsWrittenUnderItsTitleInTheTablesFolder)
{
    const com::Variant oid = invoice();
    auto ds = sales();
    ASSERT_TRUE(ds->FindRowOID(oid));
    const QString title = global::GetDocumentTitle(ds, false);
    const QString number = ds->ColValueStr(u"Numero"_s);
    EXPECT_EQ(title, u"FATTURA N. "_s + number + u" DEL 14-03-2026 (Rossi Mario)"_s);

    QString path;
    EXPECT_TRUE(global::PrintDocumentsToPDF(ds, nullptr, false, u"Vendita"_s, true, path, false, {}));
    pdf::ClosePDFGenerator();
    // The name keeps no character a file name may not hold, the point included.
    EXPECT_EQ(path, out(u"Vendite/FATTURA N "_s + number + u" DEL 14-03-2026 (Rossi Mario).PDF"_s));
    EXPECT_EQ(qvtest::pdfText(path), u"VENDITA "_s + number);

    // Title only, blanks replaced: the electronic invoice's attachment.
    ASSERT_TRUE(ds->FindRowOID(oid));
    EXPECT_TRUE(global::PrintDocumentsToPDF(ds, nullptr, false, u"Vendita"_s, true, path, true, u"_"_s));
    pdf::ClosePDFGenerator();
    EXPECT_EQ(QFileInfo(path).fileName(), u"FATTURA_N_"_s + number + u"_DEL_14-03-2026.PDF"_s);
}

TEST_P(DocumentsPdf, ThreeSelectedSalesGiveOneFileNamedAfterTheTable)
{
    std::vector<com::Variant> marks;
    for (int i = 0; i < 3; ++i) invoice();
    auto ds = sales();
    for (bool more = ds->RowFirst(); more && !ds->EOF_(); more = ds->RowNext()) marks.push_back(ds->Bookmark());
    ASSERT_EQ(marks.size(), 3u);
    QStringList numbers;
    for (const com::Variant &m : marks) {
        ds->setBookmark(m);
        numbers << ds->ColValueStr(u"Numero"_s);
    }
    com::Variant selection = global::MakeBookmarkSelection(marks);
    prompts->answerMsgBox(ui::vbYes);
    QString path;
    EXPECT_TRUE(global::PrintDocumentsToPDF(ds, &selection, false, u"Vendita"_s, true, path, false, {}));
    pdf::ClosePDFGenerator();
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Confermi la stampa dei 3 documenti ?"_s);
    EXPECT_EQ(path, out(u"Vendite.PDF"_s));
    const QString text = qvtest::pdfText(path);
    for (const QString &n : numbers) EXPECT_TRUE(text.contains(u"VENDITA "_s + n)) << text.toStdString();

    // No to the question: nothing printed.
    QFile::remove(path);
    prompts->answerMsgBox(ui::vbNo);
    EXPECT_FALSE(global::PrintDocumentsToPDF(ds, &selection, false, u"Vendita"_s, true, path, false, {}));
    EXPECT_FALSE(QFile::exists(out(u"Vendite.PDF"_s)));
}

TEST_P(DocumentsPdf, TheMailGoesToTheCustomersFirstAddressWhichTheCustomerKeeps)
{
    auto customer = table(u"Clienti"_s)->GetDataSource(cn, u"Codice='C1'"_s);
    customer->EditRow();
    customer->setColValue(u"EMail"_s, com::Variant(u"rossi@example.it\r\nmario@example.it"_s));
    customer->UpdateRow();
    const com::Variant oid = invoice();
    auto ds = sales();
    ASSERT_TRUE(ds->FindRowOID(oid));
    const QString title = global::GetDocumentTitle(ds, false);
    QString path;
    EXPECT_TRUE(global::PrintDocumentsToPDF(ds, nullptr, true, u"Vendita"_s, true, path, false, {}));
    pdf::ClosePDFGenerator();
    EXPECT_TRUE(prompts->inputBoxes().empty()); // a valid address is not asked
    EXPECT_EQ(mailed(), (QStringList{u"--utf8"_s, u"--subject"_s, title, u"--attach"_s, path, u"rossi@example.it"_s}));
    auto kept = table(u"Clienti"_s)->GetDataSource(cn, u"Codice='C1'"_s);
    EXPECT_EQ(kept->ColValueStr(u"EMail"_s), u"rossi@example.it"_s);
    EXPECT_TRUE(kept->ColValueBool(u"InvioDocumenti"_s));
}

// The automatic mailing of the month to the customers who want their
// documents sent: C1's two invoices each become a PDF handed to the mail
// program with C1's address; C2's invoice is left to the printing kinds;
// at the end the folder of the sales PDFs is offered.
TEST_P(DocumentsPdf, AMonthsInvoicesAreMailedToTheCustomersWhoWantThemSent)
{
    auto customer = table(u"Clienti"_s)->GetDataSource(cn, u"Codice='C1'"_s);
    customer->EditRow();
    customer->setColValue(u"EMail"_s, com::Variant(u"rossi@example.it"_s));
    customer->setColValue(u"InvioDocumenti"_s, true);
    customer->UpdateRow();
    add("Clienti", {{"RagioneSociale", "Zanetti Carla"}, {"Codice", "C2"}});
    const com::Variant first = invoice(), second = invoice();
    {
        auto s = sale("C2", "FATTURA");
        s->add({articles[0], 1, 10});
        s->pay(u"CONTANTI"_s);
        s->confirm();
    }
    QStringList titles;
    for (const com::Variant &oid : {first, second}) {
        auto ds = sales();
        ASSERT_TRUE(ds->FindRowOID(oid));
        titles << global::GetDocumentTitle(ds, false);
    }
    quorvik::batch::DocumentOutput output = quorvik::PrintOutputRoutines();
    QStringList opened;
    output.openFolder = [&](const QString &folder) { opened << folder; };
    quorvik::BatchHostWindow host(nullptr);
    prompts->answerMsgBox(ui::vbYes);  // Ogni messaggio (e-mail) verrà inviato ...
    prompts->answerMsgBox(ui::vbOK);
    quorvik::batch::AutomaticPrintParameters p;
    p.date = com::Variant(quorvik::clock::today());
    p.kind = 0;
    const bool done = quorvik::batch::PrintAutomatically(p, host, output);
    const QStringList boxes = qvtest::promptTexts(*prompts);
    ASSERT_TRUE(done) << boxes.join(u'|').toStdString();

    const QStringList mail = mailed();
    ASSERT_EQ(mail.count(u"--attach"_s), 2) << mail.join(u'|').toStdString();
    EXPECT_EQ(mail.count(u"rossi@example.it"_s), 2);
    for (const QString &title : titles) EXPECT_TRUE(mail.contains(title)) << title.toStdString();
    for (int i = 0; i < mail.size(); ++i)
        if (mail[i] == u"--attach"_s) EXPECT_TRUE(QFile::exists(mail.value(i + 1))) << mail.value(i + 1).toStdString();
    EXPECT_EQ(opened, QStringList{pdf::DocumentFolder() + u"/Vendite"_s});
}

TEST_P(DocumentsPdf, AnAddressWithoutADotIsAskedAgainAndAnEmptyAnswerPrintsNothing)
{
    EXPECT_EQ(global::AskEMailAddress(u"P"_s, u"a@b.it"_s), u"a@b.it"_s);
    prompts->answerInputBox(u"rossi@example"_s);
    prompts->answerInputBox(u"rossi@example.it"_s);
    EXPECT_EQ(global::AskEMailAddress(u"P"_s, u"rossi@com"_s), u"rossi@example.it"_s);
    ASSERT_EQ(prompts->inputBoxes().size(), 2u);
    EXPECT_EQ(prompts->inputBoxes()[0].defaultText, u"rossi@com"_s);
    EXPECT_EQ(prompts->inputBoxes()[1].defaultText, u"rossi@example"_s);
    EXPECT_EQ(prompts->inputBoxes()[0].prompt, u"P\r\rSPECIFICARE UN INDIRIZZO E-MAIL VALIDO:"_s);

    invoice();
    auto ds = sales();
    QString path;
    EXPECT_FALSE(global::PrintDocumentsToPDF(ds, nullptr, true, u"Vendita"_s, true, path, false, {}));
    EXPECT_FALSE(QDir(out(u"Vendite"_s)).exists());
}

TEST_P(DocumentsPdf, AFolderThatCannotBeMadeOrAFileThatCannotGoAreRefused)
{
    invoice();
    auto ds = sales();
    // A file where the folder should be.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"x"_s)));
    pdf::DocumentFolder() = dir.filePath(u"x/file"_s);
    QFile f(pdf::DocumentFolder());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString path;
    EXPECT_FALSE(global::PrintDocumentsToPDF(ds, nullptr, false, u"Vendita"_s, true, path, false, {}));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"Impossibile accedere/creare l'indirizzario du destinazione ["_s + pdf::DocumentFolder() + u"/Vendite]"_s);

    // What holds the name cannot be deleted: a folder with a file in it.
    pdf::DocumentFolder() = out(u""_s);
    const QString held = out(u"Vendite/"_s) + global::GetDocumentTitle(ds, false).remove(u'.') + u".PDF"_s;
    ASSERT_TRUE(QDir().mkpath(held));
    QFile old(held + u"/vecchio.txt"_s);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    EXPECT_FALSE(global::PrintDocumentsToPDF(ds, nullptr, false, u"Vendita"_s, true, path, false, {}));
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_TRUE(prompts->msgBoxes()[1].prompt.startsWith(
        u"Impossibile elminare il file da sostituire per la stampa in formato PDF\r\rFile:\r"_s + held))
        << prompts->msgBoxes()[1].prompt.toStdString();
    EXPECT_TRUE(prompts->msgBoxes()[1].prompt.endsWith(
        u"(verificare e chiudere eventuale editor/browser con il file in uso e riprovare)"_s));
    // Nothing lost: what held the name is still there.
    EXPECT_TRUE(QFile::exists(old.fileName()));
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentsPdf, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
