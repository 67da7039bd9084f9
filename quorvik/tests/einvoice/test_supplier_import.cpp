// A supplier's FatturaPA invoice read into a new supply document on both
// engines: the agency's examples, an invoice of version 1.2.2 with
// instalments and an attachment, the supplier found or created, the rows
// bound to articles by code or taken as free rows, the payment with its
// instalments, a second body as a document of its own, the same invoice
// refused once stored, and the files that do not load.

#include "SupplierImportFixture.h"

#include "../support/Till.h"

#include "wrappertools/WrapperTools.h"

#include <QFileInfo>
#include <QProcess>

namespace {

using namespace Qt::StringLiterals;

using qvtest::kNo;
using qvtest::kYes;
using namespace quorvik;
using namespace qvtest::supplierimport;

// Each example imported and cancelled in turn in one process: the supplier
// is made anew each time (a cancelled import leaves nothing behind). The
// first body of FPR03 holds rows of 5.00 and 20.00 at 22 %: 25.00 + 5.50 =
// 30.50, against the 27.00 + 5.95 = 32.95 of its own summary, which is
// asked about (Yes goes on).
TEST_P(SupplierImport, TheAgencysExamplesBecomeSupplyDocumentsOfANewSupplier)
{
    struct Case {
        const char *file;
        int body;
        const char *header; ///< number/date/progressive
        QStringList rows;
        const char *payment;  ///< amount/instalments
        const char *held;     ///< the supply's total with VAT
        const char *question; ///< the amounts of the totals question; none when the summary is what the supply holds
    };
    const Case cases[] = {
        {"IT01234567890_FPR01.xml", 0, "123/18/12/2014/00001",
         {"1/DESCRIZIONE DELLA FORNITURA/5.00/1.00/0.00/1.00/5.00/22.00"}, "6.10/1", "6.10", nullptr},
        {"IT01234567890_FPR02.xml", 0, "123/18/12/2014/00001", {}, "30.50/1", "30.50", nullptr},
        {"IT01234567890_FPR03.xml", 0, "123/18/12/2014/00001",
         {"1/LA DESCRIZIONE DELLA FORNITURA PUO' SUPERARE I CENTO CARATTERI CHE RAPPRESENTAVANO IL PRECEDENTE LIMITE "
          "DIMENSIONALE. TALE LIMITE NELLA NUOVA VERSIONE E' STATO PORTATO A MILLE CARATTERI/5.00/1.00/0.00/1.00/5.00/22.00",
          "2/FORNITURE VARIE PER UFFICIO/10.00/2.00/0.00/2.00/20.00/22.00"},
         "32.95/1", "30.50", "\rTotale del riepilogo IVA nel file: 32,95\rTotale della fornitura: 30,50"},
        {"IT01234567890_FPR03.xml", 1, "456/20/12/2014/00001", {}, "2440.00/1", "2440.00", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file + std::to_string(c.body));
        qvtest::AnsweredBoxes boxes;
        boxes.answers = {kYes};
        std::shared_ptr<clsDataSource> supply;
        answers->answers = {true, true, true, true}; // the examples' VAT number fails its check digit: kept all the same

        ASSERT_TRUE(import(supply, example(c.file), false, c.body)) << windows->asked.join(u'\n').toStdString();

        EXPECT_TRUE(supply->RowAdding());
        EXPECT_EQ(supply->ColValueStr(QStringLiteral("Documento")) + u'/' + supply->FormattedColValue(QStringLiteral("Data"))
                      + u'/' + supply->ColValueStr(QStringLiteral("ProgressivoInvio")),
                  QString::fromUtf8(c.header));
        auto supplier = supply->GetReference(QStringLiteral("Fornitore"));
        EXPECT_EQ(supplier->ColValueStr(QStringLiteral("Codice")), u"IT01234567890");
        EXPECT_EQ(supplier->ColValueStr(QStringLiteral("RagioneSociale")), u"SOCIETA' ALPHA SRL");
        if (!c.rows.isEmpty()) EXPECT_EQ(rowsOf(*supply), c.rows);
        auto payment = supply->GetReference(QStringLiteral("Pagamento"));
        EXPECT_EQ(fixed2(payment->ColValueNum(QStringLiteral("Importo"))) + u'/'
                      + payment->ColValueStr(QStringLiteral("NumeroRate")),
                  QString::fromUtf8(c.payment));
        EXPECT_EQ(fixed2(com::Variant(supply->ColValueNum(QStringLiteral("ImportoTotale")).toDouble()
                                      + supply->ColValueNum(QStringLiteral("ImportoTotaleIVA")).toDouble())),
                  QString::fromUtf8(c.held));
        expectTotalsQuestion(boxes, c.question);
        supply->CancelRow();
        EXPECT_EQ(count("Fornitori", "1=1"), 0);
    }
    EXPECT_EQ(count("Forniture", "1=1"), 0);
}

TEST_P(SupplierImport, AnInvoiceOfVersion122GivesRowsOfKnownNewAndFreeArticlesItsInstalmentsAndItsFile)
{
    const QString path = file("IT05555555555_A0001.xml", kInvoice122);
    xml::DomDocument check;
    ASSERT_TRUE(check.load(path));
    EXPECT_FALSE(qvtest::schemaProblems(check).contains(u"1.2.2:")) << qvtest::schemaProblems(check).toStdString();
    add("TipiDocumento", {{"Descrizione", "FATTURA DIFFERITA"}, {"CodiceSDI", "TD24"}});
    answers->answers = std::deque<bool>(8, true);
    windows->newArticleAnswers = {kYes};
    // The new article wants its sale price and a sector the code type did
    // not name: the user gives them in its form and confirms.
    const com::Variant sector = oidOf("Settori", "Descrizione", "");
    windows->forms.push_back([sector](clsDataSource &article) {
        article.SetReference(QStringLiteral("Settore"), sector);
        article.setColValue(QStringLiteral("PrezzoVendita"), 40.0);
        article.UpdateRow();
        return true;
    });
    qvtest::AnsweredBoxes boxes;
    std::shared_ptr<clsDataSource> supply;

    ASSERT_TRUE(import(supply, path)) << windows->asked.join(u'\n').toStdString();

    EXPECT_EQ(windows->asked, (QStringList{QStringLiteral("NUOVO ARTICOLO Caricare l'articolo a MAGAZZINO con codice [DX-9] per "
                                                          "gestirne la giacenza e/o rivendita ?"),
                                           QStringLiteral("form Articoli PrezzoVendita")}));
    ASSERT_EQ(boxes.prompts.size(), 1);
    EXPECT_TRUE(boxes.prompts[0].startsWith(u"Verificare/completare i dati dell'articolo prima di continuare....\rDX-9 VITI DX-9"
                                            u"\r\rDettagli:\r"))
        << boxes.prompts[0].toStdString();
    EXPECT_EQ(rowsOf(*supply), (QStringList{QStringLiteral("1/A1/10.00/8.00/10.00/7.20/72.00/22.00"),
                                            QStringLiteral("2/DX-9/4.00/25.00/0.00/25.00/100.00/22.00"),
                                            QStringLiteral("3/TRASPORTO/1.00/38.00/0.00/38.00/38.00/esente")}));
    auto rows = supply->GetReference(QStringLiteral("Dettagli"));
    ASSERT_TRUE(rows->RowFirst());
    EXPECT_EQ(rows->ColValueStr(QStringLiteral("Riferimento")), u"|ORDINE:123\r\n");
    // The row loads its 10 pieces once: 100 in stock before.
    EXPECT_EQ(numberOf(*article(0), "Quantità"), 110);
    EXPECT_EQ(supply->ColValueStr(QStringLiteral("Documento")), u"FD/77");
    EXPECT_EQ(supply->FormattedColValue(QStringLiteral("Data")), u"10/03/2026");
    EXPECT_EQ(supply->GetReference(QStringLiteral("TipoDocumento"))->ColValueStr(QStringLiteral("Descrizione")), u"FATTURA DIFFERITA");
    EXPECT_EQ(supply->ColValueStr(QStringLiteral("ProgressivoInvio")), u"A0001");
    EXPECT_EQ(supply->ColValueStr(QStringLiteral("Note")), u"|CAUSALE:FORNITURA MARZO|RIF.NORM.:Art. 1 c. 54-89 L. 190/2014");
    EXPECT_FALSE(supply->ColValueStr(QStringLiteral("FileXML")).isEmpty());

    auto supplier = supply->GetReference(QStringLiteral("Fornitore"));
    EXPECT_EQ(QStringList({supplier->ColValueStr(QStringLiteral("Codice")), supplier->ColValueStr(QStringLiteral("RagioneSociale")),
                           supplier->ColValueStr(QStringLiteral("Indirizzo")), supplier->ColValueStr(QStringLiteral("PartitaIva")),
                           supplier->ColValueStr(QStringLiteral("EMail")), supplier->ColValueStr(QStringLiteral("RegimeFiscaleSDI"))})
                  .join(u'|'),
              u"IT05555555555|FORNITURE DELTA SPA|VIA DEL LAVORO, 12|IT05555555555|amministrazione@delta.test|RF01");
    auto town = supplier->GetReference(QStringLiteral("Città"));
    EXPECT_EQ(town->ColValueStr(QStringLiteral("Descrizione")) + u'/' + town->ColValueStr(QStringLiteral("CAP")), u"MILANO/20100");

    auto article = complete(QStringLiteral("Articoli"), QStringLiteral("Codice='DX-9'"));
    ASSERT_TRUE(article->RowFirst());
    EXPECT_EQ(fixed2(article->ColValueNum(QStringLiteral("PrezzoAcquisto"))), u"25.00");
    EXPECT_TRUE(article->ColValueStr(QStringLiteral("Note")).endsWith(u"|COD.TIPO:FORN|UM:NR|IVA:22"));
    EXPECT_EQ(texts(QStringLiteral("ArticoliLiberi"), QStringLiteral("Tipologia"), QStringLiteral("OID"),
                    QStringLiteral("Descrizione='TRASPORTO'")),
              QStringList{QStringLiteral("1")});

    auto payment = supply->GetReference(QStringLiteral("Pagamento"));
    EXPECT_EQ(fixed2(payment->ColValueNum(QStringLiteral("Importo"))) + u'/' + payment->ColValueStr(QStringLiteral("NumeroRate")),
              u"247.84/2");
    QStringList instalments;
    auto due = payment->GetReference(QStringLiteral("Dettagli"));
    for (bool more = due->RowFirst(); more && !due->EOF_(); more = due->RowNext())
        instalments << fixed2(due->ColValueNum(QStringLiteral("Importo"))) + u' ' + due->FormattedColValue(QStringLiteral("DataScadenza"));
    EXPECT_EQ(instalments, (QStringList{QStringLiteral("124.00 30/04/2026"), QStringLiteral("123.84 31/05/2026")}));

    const QString attached = supply->ColValueFileName(QStringLiteral("File")).replace(QStringLiteral("*.*"), QStringLiteral(".pdf"));
    QFile pdf(attached);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << attached.toStdString();
    EXPECT_EQ(pdf.readAll(), "%PDF-1.4\n%%EOF\n");
}

// A supplier who is a person (a lawyer, a private host) is named as the
// program names its persons, surname before name, a title kept before
// them, and the supplier holds its name and surname; the file stays valid.
TEST_P(SupplierImport, ASupplierWhoIsAPersonIsNamedBySurnameAndName)
{
    struct Case {
        const char *registry;
        const char *name;
    };
    const Case cases[] = {
        {"<Nome>MARIO</Nome><Cognome>ROSSI</Cognome>", "ROSSI MARIO"},
        {"<Nome>Anna Maria</Nome><Cognome>De Luca</Cognome><Titolo>AVV.</Titolo>", "AVV. De Luca Anna Maria"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            validFile("persona.xml", fpr01({{"<Denominazione>SOCIETA' ALPHA SRL</Denominazione>", c.registry}}));
        qvtest::AnsweredBoxes boxes;
        boxes.answers = std::deque<int>(8, kYes);
        answers->answers = std::deque<bool>(8, true);
        std::shared_ptr<clsDataSource> supply;

        ASSERT_TRUE(import(supply, path)) << windows->asked.join(u'\n').toStdString();

        auto supplier = supply->GetReference(QStringLiteral("Fornitore"));
        const QString registry = QString::fromUtf8(c.registry);
        const auto between = [&](const char *tag) {
            const QString open = u'<' + QString::fromLatin1(tag) + u'>';
            const qsizetype at = registry.indexOf(open) + open.size();
            return registry.mid(at, registry.indexOf(u'<', at) - at);
        };
        EXPECT_EQ(supplier->ColValueStr(QStringLiteral("RagioneSociale")), QString::fromUtf8(c.name));
        EXPECT_EQ(supplier->ColValueStr(QStringLiteral("Nome")) + u'|' + supplier->ColValueStr(QStringLiteral("Cognome")),
                  between("Nome") + u'|' + between("Cognome"));
        supply->CancelRow();
    }
}

TEST_P(SupplierImport, TheSameInvoiceStoredIsRefusedSilentlyFromTheMailboxAndWithItsTextFromTheMenu)
{
    const QString path = file("IT01234567890_FPR01.xml", exampleText("IT01234567890_FPR01.xml"));
    answers->answers = std::deque<bool>(12, true);
    std::shared_ptr<clsDataSource> supply;
    ASSERT_TRUE(import(supply, path));
    supply->UpdateRow();
    supply.reset();

    EXPECT_FALSE(import(supply, path, true));
    EXPECT_TRUE(windows->asked.isEmpty());
    EXPECT_FALSE(supply->RowAdding());
    EXPECT_FALSE(import(supply, path, false));
    ASSERT_EQ(windows->asked.size(), 1);
    EXPECT_TRUE(windows->asked[0].contains(u"<ATTENZIONE>\rIl documento risulta già caricato...\r\rSOCIETA' ALPHA SRL\rN. 123 del "
                                           u"2014-12-18"))
        << windows->asked[0].toStdString();
    EXPECT_EQ(count("Forniture", "1=1"), 1);
}

TEST_P(SupplierImport, FilesThatDoNotLoadOrHoldABadDateLeaveNoSupplyBehind)
{
    QByteArray badDate = kInvoice122;
    badDate.replace("<Data>2026-03-10</Data>", "<Data>2026-13-45</Data>");
    const QString broken = file("rotto.xml", "<FatturaElettronica><FatturaElettronicaHeader>");
    const QString dated = file("data.xml", badDate);
    add("TipiDocumento", {{"Descrizione", "FATTURA DIFFERITA"}, {"CodiceSDI", "TD24"}});
    answers->answers = std::deque<bool>(8, true);
    qvtest::AnsweredBoxes boxes;
    std::shared_ptr<clsDataSource> supply;

    EXPECT_FALSE(import(supply, broken));
    EXPECT_FALSE(refusalOf(boxes, broken).isEmpty());
    EXPECT_EQ(supply, nullptr); // no row was started
    EXPECT_FALSE(import(supply, dated));
    ASSERT_EQ(windows->asked.size(), 1);
    EXPECT_TRUE(windows->asked[0].startsWith(u"error ")) << windows->asked[0].toStdString();
    EXPECT_FALSE(supply->RowAdding());
    EXPECT_EQ(count("Forniture", "1=1"), 0);
    EXPECT_EQ(count("DettagliForniture", "1=1"), 0);
}

// What is no FatturaPA invoice is refused with the path and the reason,
// before any row is started: a file with only its header (schema-invalid),
// a web page, a root that only contains the name, the right name outside
// the format's namespace, a truncated file and one whose bytes are not the
// UTF-8 it declares.
TEST_P(SupplierImport, FilesThatAreNoInvoiceAreRefusedWithTheirReason)
{
    QByteArray headerOnly = exampleText("IT01234567890_FPR01.xml");
    headerOnly.remove(headerOnly.indexOf("<FatturaElettronicaBody>"),
                      headerOnly.indexOf("</p:FatturaElettronica>") - headerOnly.indexOf("<FatturaElettronicaBody>"));
    const QByteArray wrongRoot = fpr01({{"p:FatturaElettronica", "p:NonFatturaElettronicaX"}});
    const QByteArray noNamespace = fpr01({{"p:FatturaElettronica", "FatturaElettronica"}, {"xmlns:p=", "xmlns:q="}});
    const QByteArray latin1 = fpr01({{"DESCRIZIONE DELLA FORNITURA", "CAFF\xc8 IN GRANI"}});
    struct Case {
        const char *name;
        QByteArray content;
        const char *reason;
    };
    const Case cases[] = {
        {"header.xml", headerOnly, "La fattura non contiene alcun documento (FatturaElettronicaBody mancante)"},
        {"page.xml", "<html><body><p>Fattura</p></body></html>", "Il file non è una fattura elettronica (elemento principale: html)"},
        {"root.xml", wrongRoot,
         "Il file non è una fattura elettronica (elemento principale: p:NonFatturaElettronicaX in "
         "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2)"},
        {"plain.xml", noNamespace, "Il file non è una fattura elettronica (elemento principale: FatturaElettronica)"},
        {"cut.xml", exampleText("IT01234567890_FPR01.xml").left(900), "(riga "},
        {"latin1.xml", latin1, "(riga "},
    };
    const QStringList before = archiveCounts();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name, c.content);
        qvtest::AnsweredBoxes boxes;
        std::shared_ptr<clsDataSource> supply;

        EXPECT_FALSE(import(supply, path));

        const QString reason = refusalOf(boxes, path);
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
        EXPECT_EQ(supply, nullptr);
    }
    EXPECT_EQ(archiveCounts(), before);
}

// FPR01 signed (a CMS envelope in DER, as the signing programs write a
// ".p7m") and chosen from disk is read as the document it carries, with two
// PDF attachments: each is kept in a file of its own (the second numbered
// in the supply's pattern). A file that is neither XML nor an envelope is
// refused saying so.
TEST_P(SupplierImport, ASignedFileIsReadAsItsDocumentAndEachAttachmentKeptApart)
{
    wrappertools::registerFactories(); // the mail component, as the program registers it
    const QByteArray attachments =
        "</DatiPagamento><Allegati><NomeAttachment>fattura.pdf</NomeAttachment><FormatoAttachment>PDF</FormatoAttachment>"
        "<Attachment>" + QByteArray("%PDF-1.4 primo").toBase64() + "</Attachment></Allegati>"
        "<Allegati><NomeAttachment>bolla.pdf</NomeAttachment><FormatoAttachment>PDF</FormatoAttachment>"
        "<Attachment>" + QByteArray("%PDF-1.4 secondo").toBase64() + "</Attachment></Allegati>";
    const QString plain = validFile("IT01234567890_FPR01.xml", fpr01({{"</DatiPagamento>", attachments}}));
    const QString folder = QFileInfo(plain).absolutePath();
    const auto openssl = [&](const QStringList &arguments) {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(u"openssl"_s, arguments);
        return p.waitForFinished(30000) && p.exitCode() == 0;
    };
    ASSERT_TRUE(openssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, u"firma.key"_s,
                         u"-out"_s, u"firma.pem"_s, u"-subj"_s, u"/CN=Fornitore"_s, u"-days"_s, u"1"_s}));
    ASSERT_TRUE(openssl({u"cms"_s, u"-sign"_s, u"-binary"_s, u"-nodetach"_s, u"-outform"_s, u"DER"_s, u"-in"_s, plain,
                         u"-signer"_s, u"firma.pem"_s, u"-inkey"_s, u"firma.key"_s, u"-out"_s,
                         u"IT01234567890_FPR01.xml.p7m"_s}));
    const QString signedFile = folder + u"/IT01234567890_FPR01.xml.p7m"_s;
    answers->answers = std::deque<bool>(8, true);
    qvtest::AnsweredBoxes boxes;
    boxes.answers = std::deque<int>(8, kYes);
    std::shared_ptr<clsDataSource> supply;

    ASSERT_TRUE(import(supply, signedFile)) << boxes.prompts.join(u'\n').toStdString();

    EXPECT_EQ(supply->ColValueStr(u"Documento"_s), u"123"_s);
    const QString pattern = supply->ColValueFileName(u"File"_s);
    for (const auto &[number, content] : {std::pair{"", "%PDF-1.4 primo"}, std::pair{"2", "%PDF-1.4 secondo"}}) {
        QFile pdf(QString(pattern).replace(u"*.*"_s, QString::fromLatin1(number) + u".PDF"_s));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << pdf.fileName().toStdString();
        EXPECT_EQ(pdf.readAll(), QByteArray(content));
    }
    supply->CancelRow();

    const QString neither = file("nulla.xml.p7m", QByteArray("\x01\x02 non firmato", 15));
    qvtest::AnsweredBoxes refused;
    std::shared_ptr<clsDataSource> none;
    EXPECT_FALSE(import(none, neither));
    EXPECT_TRUE(refusalOf(refused, neither).startsWith(u"Il file è firmato digitalmente (.p7m) oppure non è un documento XML: "_s));
}

// FPR01 without the due date of its instalment (still valid by both
// schemas): the instalment of 6.10 falls due on the document's date.
TEST_P(SupplierImport, AnInstalmentWithoutItsDueDateFallsDueOnTheDocumentsDate)
{
    const QString path =
        validFile("IT01234567890_FPR01.xml", fpr01({{"<DataScadenzaPagamento>2015-01-30</DataScadenzaPagamento>", ""}}));
    qvtest::AnsweredBoxes boxes;
    boxes.answers = std::deque<int>(8, kYes);
    answers->answers = std::deque<bool>(8, true);
    std::shared_ptr<clsDataSource> supply;

    ASSERT_TRUE(import(supply, path)) << windows->asked.join(u'\n').toStdString() << boxes.prompts.join(u'\n').toStdString();

    auto due = supply->GetReference(QStringLiteral("Pagamento"))->GetReference(QStringLiteral("Dettagli"));
    QStringList instalments;
    for (bool more = due->RowFirst(); more && !due->EOF_(); more = due->RowNext())
        instalments << fixed2(due->ColValueNum(QStringLiteral("Importo"))) + u' ' + due->FormattedColValue(QStringLiteral("DataScadenza"));
    EXPECT_EQ(instalments, QStringList{QStringLiteral("6.10 18/12/2014")});
    supply->CancelRow();
}

// A surcharge raises the price: 1.00 with MG 10 % is 1.10, five of them
// 5.50, VAT at 22 % 1.21, 6.71 in the supply against the 6.10 of the file's
// summary (5.00 + 1.10). A stated total of 5.00 (a withholding not read)
// differs too, and so do the payments of 6.10 from it. Each difference is
// a question: No gives the supply up; Yes offers it.
TEST_P(SupplierImport, ASurchargeRaisesThePriceAndTotalsThatDifferAreAQuestion)
{
    const QByteArray surcharged =
        fpr01({{"<PrezzoTotale>5.00</PrezzoTotale>",
                "<ScontoMaggiorazione><Tipo>MG</Tipo><Percentuale>10.00</Percentuale></ScontoMaggiorazione>"
                "<PrezzoTotale>5.50</PrezzoTotale>"}});
    const QByteArray stated =
        fpr01({{"<Numero>123</Numero>", "<Numero>123</Numero><ImportoTotaleDocumento>5.00</ImportoTotaleDocumento>"}});
    struct Case {
        const char *name;
        QByteArray content;
        const char *row;
        const char *lines; ///< the question's lines of amounts
    };
    const Case cases[] = {
        {"surcharge.xml", surcharged, "1/DESCRIZIONE DELLA FORNITURA/5.00/1.00/-10.00/1.10/5.50/22.00",
         "\rTotale del riepilogo IVA nel file: 6,10\rTotale della fornitura: 6,71"},
        {"stated.xml", stated, "1/DESCRIZIONE DELLA FORNITURA/5.00/1.00/0.00/1.00/5.00/22.00",
         "\rTotale documento nel file: 5,00\rTotale dei pagamenti nel file: 6,10\rTotale della fornitura: 6,10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name, c.content);
        for (int answer : {kNo, kYes}) {
            qvtest::AnsweredBoxes boxes;
            answers->answers = std::deque<bool>(8, true);
            boxes.answers = {answer};
            std::shared_ptr<clsDataSource> supply;

            EXPECT_EQ(import(supply, path), answer == kYes) << windows->asked.join(u'\n').toStdString();

            expectTotalsQuestion(boxes, c.lines);
            if (answer == kYes) {
                EXPECT_EQ(rowsOf(*supply), QStringList{QString::fromUtf8(c.row)});
                supply->CancelRow();
            } else {
                EXPECT_FALSE(supply->RowAdding());
            }
        }
    }
}


// The import is all or nothing, counted table by table: an offered supply
// cancelled, a run the user stops at the new-article question (after its
// new supplier, town and free article were written), and the agency's
// examples imported and cancelled in turn, after which the first imports
// again.
TEST_P(SupplierImport, ACancelledOrStoppedImportLeavesEveryTableAsItWas)
{
    const QString invoice = invoice122();
    qvtest::AnsweredBoxes boxes;
    boxes.answers = std::deque<int>(40, kYes);
    answers->answers = std::deque<bool>(40, true);
    const QStringList before = archiveCounts();

    std::shared_ptr<clsDataSource> supply;
    windows->newArticleAnswers = {kNo};
    ASSERT_TRUE(import(supply, invoice)) << windows->asked.join(u'\n').toStdString();
    EXPECT_NE(archiveCounts(), before) << "the run wrote its supplier, town, free article and payment";
    supply->CancelRow();
    EXPECT_EQ(archiveCounts(), before);

    supply.reset();
    windows->newArticleAnswers = {2}; // Cancel
    EXPECT_FALSE(import(supply, invoice));
    EXPECT_EQ(archiveCounts(), before);

    for (const char *name : {"IT01234567890_FPR01.xml", "IT01234567890_FPR01.xml", "IT01234567890_FPR02.xml"}) {
        SCOPED_TRACE(name);
        supply.reset();
        ASSERT_TRUE(import(supply, example(name))) << windows->asked.join(u'\n').toStdString();
        supply->CancelRow();
        EXPECT_EQ(archiveCounts(), before);
    }
    supply.reset();
    windows->asked.clear();
    EXPECT_TRUE(import(supply, example("IT01234567890_FPR01.xml"))) << windows->asked.join(u'\n').toStdString();
    supply->CancelRow();
    EXPECT_EQ(archiveCounts(), before);
}

// The same invoice stored under two numbers, on one supplies data source:
// two supplies, each with its own payment that names its document, and the
// supplier's purchases the sum of its payments (6.10 + 6.10 = 12.20).
TEST_P(SupplierImport, TwoStoredImportsKeepTheirOwnPaymentsAndTheSuppliersTotal)
{
    const QString first = file("first.xml", fpr01({{"<Numero>123</Numero>", "<Numero>SEQ-1</Numero>"}}));
    const QString second = file("second.xml", fpr01({{"<Numero>123</Numero>", "<Numero>SEQ-2</Numero>"}}));
    qvtest::AnsweredBoxes boxes;
    boxes.answers = std::deque<int>(8, kYes);
    answers->answers = std::deque<bool>(16, true);
    std::shared_ptr<clsDataSource> supply;
    for (const QString &path : {first, second}) {
        ASSERT_TRUE(import(supply, path)) << windows->asked.join(u'\n').toStdString();
        supply->UpdateRow();
    }

    QStringList supplies;
    auto stored = rows(QStringLiteral("Forniture"), QStringLiteral("1=1"), QStringLiteral("Documento"));
    for (bool more = stored->RowFirst(); more; more = stored->RowNext()) {
        auto payment = stored->GetReference(QStringLiteral("Pagamento"));
        supplies << stored->ColValueStr(QStringLiteral("Documento")) + u' '
                        + (payment->RowInvalid() ? QStringLiteral("-")
                                                 : payment->ColValueStr(QStringLiteral("Documento")) + u' '
                                                       + fixed2(payment->ColValueNum(QStringLiteral("Importo"))));
    }
    EXPECT_EQ(supplies, (QStringList{QStringLiteral("SEQ-1 SEQ-1 6.10"), QStringLiteral("SEQ-2 SEQ-2 6.10")}));
    EXPECT_EQ(count("AcquistoFornitori", "1=1"), 2);
    EXPECT_EQ(fixed2(com::Variant(texts(QStringLiteral("Fornitori"), QStringLiteral("TotaleAcquistato"), QStringLiteral("OID"),
                                        QStringLiteral("Codice='IT01234567890'"))
                                      .value(0)
                                      .replace(u',', u'.')
                                      .toDouble())),
              u"12.20");
}

// Two workstations import invoices of one supplier new to the archive at the
// same moment, each storing its supply at once; three rounds, a new supplier
// each (the first also new to its town and its row's free article): each
// supplier is stored once, with both supplies and both payments, its
// purchases 6.10 + 6.10 = 12.20.
TEST_P(SupplierImport, TwoWorkstationsImportingInvoicesOfOneNewSupplierAtOnceBothImport)
{
    qvtest::Till first(connectionString, QStringLiteral("CASSA1"), QStringLiteral("anna"), int(GetParam().kind));
    ASSERT_EQ(first.answer().toStdString(), "ready");
    qvtest::Till second(connectionString, QStringLiteral("CASSA2"), QStringLiteral("bruno"), int(GetParam().kind));
    ASSERT_EQ(second.answer().toStdString(), "ready");
    // VAT numbers whose check digit holds.
    const QByteArray codes[] = {"01234567897", "05555555555", "11111111115"};
    for (const QByteArray &code : codes) {
        SCOPED_TRACE(code.toStdString());
        const auto invoice = [&](const QByteArray &number) {
            return file((number + ".xml").constData(),
                        fpr01({{"<IdCodice>01234567890</IdCodice>", "<IdCodice>" + code + "</IdCodice>"},
                               {"<Numero>123</Numero>", "<Numero>" + number + "</Numero>"}}));
        };
        first.post(QStringLiteral("import ") + invoice(code + "-1"));
        second.post(QStringLiteral("import ") + invoice(code + "-2"));
        EXPECT_EQ(first.answer().toStdString(), "ok " + code.toStdString() + "-1");
        EXPECT_EQ(second.answer().toStdString(), "ok " + code.toStdString() + "-2");
    }

    for (const QByteArray &code : codes) {
        SCOPED_TRACE(code.toStdString());
        const QString supplier = QStringLiteral("Codice='IT") + QString::fromLatin1(code) + u'\'';
        ASSERT_EQ(count("Fornitori", supplier.toLatin1().constData()), 1);
        const QString of = QStringLiteral("OID_Fornitore IN (SELECT OID FROM Fornitori WHERE ") + supplier + u')';
        EXPECT_EQ(texts(QStringLiteral("Forniture"), QStringLiteral("Documento"), QStringLiteral("Documento"), of),
                  (QStringList{QString::fromLatin1(code + "-1"), QString::fromLatin1(code + "-2")}));
        EXPECT_EQ(texts(QStringLiteral("AcquistoFornitori"), QStringLiteral("Documento"), QStringLiteral("Documento"), of),
                  (QStringList{QString::fromLatin1(code + "-1"), QString::fromLatin1(code + "-2")}));
        EXPECT_EQ(fixed2(com::Variant(texts(QStringLiteral("Fornitori"), QStringLiteral("TotaleAcquistato"), QStringLiteral("OID"),
                                            supplier)
                                          .value(0)
                                          .replace(u',', u'.')
                                          .toDouble())),
                  u"12.20");
    }
    EXPECT_EQ(texts(QStringLiteral("Comuni"), QStringLiteral("CAP"), QStringLiteral("OID"), QStringLiteral("Descrizione='SASSARI'")),
              QStringList{QStringLiteral("07100")});
    EXPECT_EQ(count("ArticoliLiberi", "Descrizione='DESCRIZIONE DELLA FORNITURA'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierImport, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
