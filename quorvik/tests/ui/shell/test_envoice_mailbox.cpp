// The certified mailbox read by the main window on both engines, against
// the test's own IMAPS server: the exchange system's rejection notices and
// delivered copies setting the send state of the invoices they name, the
// supplier invoices counted and then imported into supply documents with
// the user's consent, and the failures of the mailbox.

#include "../../einvoice/MailShop.h"
#include "../../support/AnsweredBoxes.h"
#include "../../support/FatturaPA.h"
#include "../../support/SdiMessages.h"

#include "quorvik/ui/documents/frmForniture.h"
#include "quorvik/ui/shell/einvoice/EnvoiceMailbox.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "ui/runtime/Prompts.h"

#include <QFile>

namespace {

using namespace Qt::StringLiterals;
using qvtest::kNo;
using qvtest::kYes;
using qvtest::sdiMessage;
using quorvik::testing::MailTestServer;
namespace fm = quorvik::envoice;

// Noon at +0100 is 11:00 UTC, and the import question further down shows this date as "14/03/2026
// 11:00:00". A change to the hour or the offset here must be carried over to that expected text.
const QString kDate = QStringLiteral("Sat, 14 Mar 2026 12:00:00 +0100");

// A rejection notice.
QByteArray rejection(const QString &file, const char *code, const char *text)
{
    // The three-argument arg() fills %1, %2 and %3 in one pass, so a percent sign inside an
    // argument is not taken for a place marker. The identifier 111 is fixed; a later test swaps it
    // by replacing the whole IdentificativoSdI element, which would silently do nothing if this
    // literal changed.
    return sdiMessage("NotificaScarto",
                      QStringLiteral("<IdentificativoSdI>111</IdentificativoSdI><NomeFile>%1</NomeFile><DataOraRicezione>"
                                     "2026-03-14T10:30:00</DataOraRicezione><ListaErrori><Errore><Codice>%2</Codice>"
                                     "<Descrizione>%3</Descrizione></Errore></ListaErrori><MessageId>42</MessageId>")
                          .arg(file, QString::fromLatin1(code), QString::fromUtf8(text)));
}

// Fixture with three confirmed invoices that already count as sent. A test puts mails on the
// server with deliver(), runs the reading or the import, then compares the stored columns through
// state() and the boxes recorded in prompts.
class EnvoiceMailbox : public qvtest::MailShop {
protected:
    void SetUp() override
    {
        // The base goes first: the database, the connection and the articles used below are not
        // created by this class.
        MailShop::SetUp();
        prompts = std::make_shared<ui::RecordingPrompts>();
        // Message boxes are recorded instead of shown. The fixture keeps its own reference, so the
        // tests can read what the code under test reported.
        ui::setPrompts(prompts);
        quorvik::modXMLSDIUtility::SetMessageBox({});
        // The start date lies before 14 March 2026, the day used both for the mails and for
        // DataInvio.
        database->DB_SetParam(*cn, QStringLiteral("eEnvoiceStartDate"), QStringLiteral("01/01/2026"));
        for (int i = 0; i < 3; ++i) {
            auto s = sale("ALFA", "FATTURA");
            s->add({articles[0], 1, 10});
            s->pay(QStringLiteral("CONTANTI"));
            invoices.push_back(s->confirm());
            // Four zeros and one digit give the five characters of the progressive, so 00001 to
            // 00003 here. The padding holds only up to nine invoices.
            const QString p = QStringLiteral("0000") + QString::number(i + 1);
            // Puts the invoice in the state that follows a transmission: StatoInvio 1, with a
            // progressive and a file name that agree with each other. For i = 0 the file is
            // IT01234567897_00001.xml, the name the receipts must quote to reach this invoice.
            setStored(invoices.back(), QStringLiteral("StatoInvio=1, DataInvio='2026-03-14 00:00:00', ProgressivoInvio='")
                                           + p + QStringLiteral("', FileXML='IT01234567897_") + p + QStringLiteral(".xml'"));
        }
    }
    void TearDown() override
    {
        // The recorder is taken out of the global runtime before the base is torn down, so that it
        // does not stay installed for the next test.
        ui::setPrompts(nullptr);
        MailShop::TearDown();
    }
    void setStored(const com::Variant &oid, const QString &set)
    {
        // The set text is pasted into the statement as it stands, so callers must quote their own
        // literals. The update goes straight to the table, without the sale object that confirmed
        // the invoice.
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET ") + set + QStringLiteral(" WHERE OID=") + oid.toString());
    }
    /// "state|details|suggestion" as stored.
    QString state(const com::Variant &oid)
    {
        // The row is fetched through invoice() on each call, so the result reflects what the
        // reading has written. Empty columns still leave their bars: an invoice that is sent and
        // untouched gives "1||".
        auto ds = invoice(oid);
        return ds->ColValueStr(QStringLiteral("StatoInvio")) + u'|' + ds->ColValueStr(QStringLiteral("DettagliEsitoInvio")) + u'|'
               + ds->ColValueStr(QStringLiteral("SuggerimentoEsitoInvio"));
    }
    /// The invoice's own file as the exchange system hands a copy back,
    /// with its progressive and number as stored (or `number` instead).
    QByteArray ownCopy(const com::Variant &oid, const QString &number = {})
    {
        // Writing the invoice produces a document with a progressive of its own, which is not the
        // one the fixture stored. The replacements below bring the text back in line with the
        // table.
        const Written w = write(oid);
        EXPECT_TRUE(w.doc.has_value());
        QString text = w.doc->xml();
        auto ds = invoice(oid);
        // The surrounding tags are part of the search text, so the same digits elsewhere in the
        // document are left alone. For the second invoice the element ends up holding 00002.
        text.replace(QStringLiteral("<ProgressivoInvio>") + w.progressive + QStringLiteral("</ProgressivoInvio>"),
                     QStringLiteral("<ProgressivoInvio>") + ds->ColValueStr(QStringLiteral("ProgressivoInvio"))
                         + QStringLiteral("</ProgressivoInvio>"));
        // Swapping the number makes a copy whose file name and progressive fit a stored invoice
        // while its number does not.
        if (!number.isEmpty())
            text.replace(QStringLiteral("<Numero>") + ds->ColValueStr(QStringLiteral("Numero")) + QStringLiteral("</Numero>"),
                         QStringLiteral("<Numero>") + number + QStringLiteral("</Numero>"));
        return text.toUtf8();
    }
    /// A supplier's invoice addressed to the shop (the agency's example with
    /// the shop as the buyer).
    static QByteArray supplierInvoice()
    {
        QFile f(qvtest::fatturaPAFolder() + QStringLiteral("/examples/IT01234567890_FPR01.xml"));
        f.open(QIODevice::ReadOnly);
        QByteArray text = f.readAll();
        // The buyer's tax code gives way to the VAT number 01234567897, the one that also starts
        // the names of the shop's own files. With the example's original buyer the invoice would
        // not be addressed to the shop.
        text.replace("<CodiceFiscale>09876543210</CodiceFiscale>",
                     "<IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567897</IdCodice></IdFiscaleIVA>");
        return text;
    }
    void deliver(const QString &subject, const QList<MailTestServer::File> &files)
    {
        // The mails share one sender and one date; subject and attachments are what tell them
        // apart.
        mail->deliver(MailTestServer::certifiedMail(qvtest::kSdiAddress, subject, kDate, files));
    }

    std::shared_ptr<ui::RecordingPrompts> prompts;
    // Index and progressive go together: invoices[0] is 00001, invoices[1] is 00002 and
    // invoices[2] is 00003.
    std::vector<com::Variant> invoices;
};

// Five mails give two rejections, one delivery and one invoice to import. The fifth, the copy
// bearing number 999, must add to none of the counts.
TEST_P(EnvoiceMailbox, NoticesAndCopiesSetTheStateOfTheInvoicesTheyNameAndSupplierInvoicesAreCounted)
{
    const QByteArray notice = rejection(QStringLiteral("IT01234567897_00001.xml"), "00404", "Fattura duplicata");
    // Checks the test's own notice first, so that a failure further down cannot come from a
    // malformed message.
    EXPECT_EQ(qvtest::sdiMessageProblems(notice).toStdString(), "");
    deliver(QStringLiteral("Notifica di scarto"), {{QStringLiteral("IT01234567897_00001_NS_001.xml"), notice}});
    // The newer form of the notice, with its suggestion.
    deliver(QStringLiteral("Ricevuta di scarto"),
            {{QStringLiteral("IT01234567897_00003_RS_001.xml"),
              "<RicevutaScarto><NomeFile>IT01234567897_00003.xml</NomeFile><ListaErrori><Errore><Codice>00305</Codice>"
              "<Descrizione>IdFiscaleIVA del cessionario non valido</Descrizione><Suggerimento>Verificare la partita IVA"
              "</Suggerimento></Errore></ListaErrori></RicevutaScarto>"}});
    // The subject matters here: it comes back in the expected details of the second invoice, with
    // "POSTA CERTIFICATA: " in front.
    deliver(QStringLiteral("Consegna: IT01234567897_00002"), {{QStringLiteral("IT01234567897_00002.xml"), ownCopy(invoices[1])}});
    // The file name points at the third invoice but the number inside is 999. The copy must not
    // count as delivered, nor turn that invoice from 3 to 2.
    deliver(QStringLiteral("Consegna: altro numero"), {{QStringLiteral("IT01234567897_00003.xml"), ownCopy(invoices[2], QStringLiteral("999"))}});
    // A signed attachment, so the supplier's document has to be taken out of its signature
    // envelope before it can be recognised.
    deliver(QStringLiteral("Invio File"), {{QStringLiteral("IT01234567890_00001.xml.p7m"), mail->signedFile(supplierInvoice())}});
    // Starting at -1 shows up a counter the call never sets, since the expected values are zero or
    // more.
    int16_t rejected = -1, delivered = -1, toImport = -1;

    EXPECT_TRUE(fm::ReadEnvoiceSendResults(nullptr, nullptr, rejected, delivered, toImport));

    EXPECT_EQ(rejected, 2);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(toImport, 1);
    EXPECT_EQ(state(invoices[0]), u"3|00404: Fattura duplicata|");
    EXPECT_EQ(state(invoices[1]), u"2|POSTA CERTIFICATA: Consegna: IT01234567897_00002|");
    EXPECT_EQ(state(invoices[2]), u"3|00305: IdFiscaleIVA del cessionario non valido|Verificare la partita IVA");
    // No box is expected, and one that does appear fails the test with its own text.
    for (const auto &b : prompts->msgBoxes()) ADD_FAILURE() << b.prompt.toStdString();
}

// Each receipt the exchange system sends moves the invoice whose file it
// names: a delivery, a failed delivery (in both versions' names: the
// invoice is issued, the customer must be told where to find it), the
// buyer's acceptance and refusal, the terms lapsed and the certified
// transmission. A file for receivers (the metadata) changes nothing.
TEST_P(EnvoiceMailbox, EveryReceiptKindMovesTheInvoiceItNamesAsItsNameSays)
{
    // The %1 stays open while the cases are put together and is filled with the progressive in the
    // loop, once that is known.
    const QString sdi = QStringLiteral("<IdentificativoSdI>222</IdentificativoSdI><NomeFile>IT01234567897_%1.xml</NomeFile>");
    const QString received = QStringLiteral("<DataOraRicezione>2026-03-14T10:30:00</DataOraRicezione>");
    const QString recipient = QStringLiteral("<Destinatario><Codice>ABC1234</Codice><Descrizione>ALFA S.P.A.</Descrizione>"
                                             "</Destinatario>");
    const QString message = QStringLiteral("<MessageId>43</MessageId>");
    // Expected suggestion for the three cases in which the invoice is issued but could not be
    // handed over: both MC forms and AT.
    const QString reachTheBuyer = QStringLiteral("Comunicare al cliente che l'originale della fattura è a sua disposizione "
                                                 "nell'area riservata del sito dell'Agenzia delle Entrate");
    // One row describes one receipt and the result it must leave. The kind goes into the
    // attachment's name, the root into the document and the subject, and state is compared with
    // what state() returns.
    struct Case {
        const char *kind;  ///< the file's code and the root
        const char *root;
        QString content;   ///< with %1 for the invoice's progressive
        bool validated;    ///< a message of version 1.1 of the schema
        QString state;
    };
    // Six rows end in state 2, one (EC02) in state 3 and the metadata row stays at 1, which gives
    // the totals checked at the end. A new row must be reflected in those totals.
    const Case cases[] = {
        {"RC", "RicevutaConsegna",
         sdi + received + QStringLiteral("<DataOraConsegna>2026-03-14T10:35:00.000+01:00</DataOraConsegna>") + recipient
             + message,
         true, QStringLiteral("2|Ricevuta di consegna: fattura consegnata al destinatario il 14/03/2026 10:35|")},
        {"MC", "NotificaMancataConsegna", sdi + received + QStringLiteral("<Descrizione>Casella PEC piena</Descrizione>") + message,
         true,
         QStringLiteral("2|Impossibilità di recapito: fattura emessa ma non consegnata (Casella PEC piena)|") + reachTheBuyer},
        {"MC", "RicevutaImpossibilitaRecapito", sdi + received + message, false,
         QStringLiteral("2|Impossibilità di recapito: fattura emessa ma non consegnata|") + reachTheBuyer},
        {"NE", "NotificaEsito",
         sdi + QStringLiteral("<EsitoCommittente versione=\"1.0\"><IdentificativoSdI>222</IdentificativoSdI><Esito>EC02</Esito>"
                              "<Descrizione>Importi errati</Descrizione></EsitoCommittente>")
             + message,
         true, QStringLiteral("3|Esito del committente EC02: fattura rifiutata: Importi errati|")},
        {"NE", "NotificaEsito",
         sdi + QStringLiteral("<EsitoCommittente versione=\"1.0\"><IdentificativoSdI>222</IdentificativoSdI><Esito>EC01</Esito>"
                              "</EsitoCommittente>")
             + message,
         true, QStringLiteral("2|Esito del committente EC01: fattura accettata|")},
        {"DT", "NotificaDecorrenzaTermini", sdi + message, true,
         QStringLiteral("2|Decorrenza termini: nessun esito del committente nei termini previsti|")},
        {"AT", "AttestazioneTrasmissioneFattura",
         sdi + received + recipient + message + QStringLiteral("<HashFileOriginale>AAAA</HashFileOriginale>"), true,
         QStringLiteral("2|Attestazione di avvenuta trasmissione della fattura con impossibilità di recapito|")
             + reachTheBuyer},
        {"MT", "MetadatiInvioFile",
         sdi + QStringLiteral("<CodiceDestinatario>ABC1234</CodiceDestinatario><Formato>FPR12</Formato>"
                              "<TentativiInvio>1</TentativiInvio>")
             + message,
         false, QStringLiteral("1||")},
    };
    std::vector<com::Variant> sent;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        auto s = sale("ALFA", "FATTURA");
        s->add({articles[0], 1, 10});
        s->pay(QStringLiteral("CONTANTI"));
        sent.push_back(s->confirm());
        // The row index gives the progressive: row 0 is 00100 and row 7 is 00107. The range stays
        // clear of the fixture's 00001 to 00003, so a receipt that moved the wrong invoice would
        // show.
        const QString p = QStringLiteral("001") + QString::number(i).rightJustified(2, u'0');
        setStored(sent.back(), QStringLiteral("StatoInvio=1, DataInvio='2026-03-14 00:00:00', ProgressivoInvio='") + p
                                   + QStringLiteral("', FileXML='IT01234567897_") + p + QStringLiteral(".xml'"));
        // The content is completed with the same progressive that was just stored in FileXML,
        // which ties the receipt to its invoice.
        const QByteArray receipt = sdiMessage(cases[i].root, cases[i].content.arg(p));
        // Rows marked false skip the schema check: the newer root RicevutaImpossibilitaRecapito
        // and the metadata.
        if (cases[i].validated) EXPECT_EQ(qvtest::sdiMessageProblems(receipt).toStdString(), "") << cases[i].root;
        deliver(QStringLiteral("POSTA CERTIFICATA: ") + QString::fromLatin1(cases[i].root),
                {{QStringLiteral("IT01234567897_") + p + u'_' + QString::fromLatin1(cases[i].kind) + QStringLiteral("_001.xml"),
                  receipt}});
    }
    // A delivery of a file no invoice of the shop has.
    deliver(QStringLiteral("POSTA CERTIFICATA: RicevutaConsegna"),
            {{QStringLiteral("IT01234567897_99999_RC_001.xml"),
              sdiMessage("RicevutaConsegna", sdi.arg(QStringLiteral("99999")) + received
                                                 + QStringLiteral("<DataOraConsegna>2026-03-14T10:35:00</DataOraConsegna>")
                                                 + recipient + message)}});
    // The receipt for 99999 just delivered matches no invoice. It must neither raise the delivered
    // count from 6 to 7 nor cause an error.
    int16_t rejected = -1, delivered = -1, toImport = -1;

    EXPECT_TRUE(fm::ReadEnvoiceSendResults(nullptr, nullptr, rejected, delivered, toImport));

    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].root);
        EXPECT_EQ(state(sent[size_t(i)]), cases[i].state);
    }
    // The order is rejected, delivered, to import. Refusal by the buyer counts as a rejection;
    // acceptance, lapsed terms and failed delivery count as delivered.
    EXPECT_EQ(QList<int>({rejected, delivered, toImport}), QList<int>({1, 6, 0}));
    // The fixture's invoices are named by no receipt here and must still be merely sent.
    for (const com::Variant &other : invoices) EXPECT_EQ(state(other), u"1||");
    for (const auto &b : prompts->msgBoxes()) ADD_FAILURE() << b.prompt.toStdString();
}

// The mailbox read twice. A receipt cut short (the end of its document
// lost) is passed over and named once, in the first reading only; the
// receipts after it are read and keep the exchange system's identifier of
// their invoice: the delivery of 00001 (4711) and the rejection of 00002
// (4712), the rejection counted once though read twice. Receipts naming a
// part of a file's name, or a name where "_" and "%" would stand for any
// character, move nothing: 00003 stays sent.
TEST_P(EnvoiceMailbox, ABadReceiptIsPassedOverAndEachReceiptMovesTheOneInvoiceOfItsFileOnce)
{
    const QString received = QStringLiteral("<DataOraRicezione>2026-03-14T10:30:00</DataOraRicezione>");
    // Only the first literal goes through arg(), with both values filled in one pass. A file name
    // such as "IT01234567897_%3.xml" therefore keeps its "%3" as plain text.
    const auto delivery = [&](const QString &id, const QString &file) {
        return sdiMessage("RicevutaConsegna",
                          QStringLiteral("<IdentificativoSdI>%1</IdentificativoSdI><NomeFile>%2</NomeFile>").arg(id, file)
                              + received + QStringLiteral("<DataOraConsegna>2026-03-14T10:35:00</DataOraConsegna>"
                                                          "<Destinatario><Codice>ABC1234</Codice><Descrizione>ALFA"
                                                          "</Descrizione></Destinatario><MessageId>44</MessageId>"));
    };
    const QByteArray whole = delivery(QStringLiteral("4711"), QStringLiteral("IT01234567897_00001.xml"));
    // The full receipt is valid, so the cut made next is the only thing wrong with the bad one.
    EXPECT_EQ(qvtest::sdiMessageProblems(whole).toStdString(), "");
    // Delivered ahead of the others, so that the results of the later receipts prove the reading
    // goes on after it. Its attachment carries the otherwise unused 00009, the name the box must
    // quote.
    deliver(QStringLiteral("Consegna cut"), {{QStringLiteral("IT01234567897_00009_RC_001.xml"), whole.left(whole.size() / 2)}});
    deliver(QStringLiteral("Consegna 1"), {{QStringLiteral("IT01234567897_00001_RC_001.xml"), whole}});
    QByteArray rejected2 = rejection(QStringLiteral("IT01234567897_00002.xml"), "00404", "Fattura duplicata");
    // Gives this rejection an identifier of its own, so the check at the end can tell that 4712
    // was stored with the second invoice.
    rejected2.replace("<IdentificativoSdI>111</IdentificativoSdI>", "<IdentificativoSdI>4712</IdentificativoSdI>");
    deliver(QStringLiteral("Scarto 2"), {{QStringLiteral("IT01234567897_00002_NS_001.xml"), rejected2}});
    // The names are an ending, a pattern with "_", a pattern with "%" and a beginning. In an SQL
    // LIKE, "IT01234567897_0000_.xml" would match all three invoices. The attachment itself is
    // named after 00003, so this also shows that the NomeFile inside the receipt decides, not the
    // attachment's name.
    for (const char *named : {"00003.xml", "IT01234567897_0000_.xml", "IT01234567897_%3.xml", "IT01234567897_0000"})
        deliver(QStringLiteral("Consegna parte"),
                {{QStringLiteral("IT01234567897_00003_RC_001.xml"), delivery(QStringLiteral("4713"), QString::fromLatin1(named))}});

    // Fresh counters for each reading, so the second result cannot carry over numbers from the
    // first. The call must return true even though one receipt cannot be read.
    const auto read = [&] {
        int16_t rejected = -1, delivered = -1, toImport = -1;
        EXPECT_TRUE(fm::ReadEnvoiceSendResults(nullptr, nullptr, rejected, delivered, toImport));
        return QList<int>({rejected, delivered, toImport});
    };
    EXPECT_EQ(read(), QList<int>({1, 1, 0}));
    // The mails are still in the mailbox, but their effect is already stored, so nothing is
    // counted again.
    EXPECT_EQ(read(), QList<int>({0, 0, 0})) << "read again";

    // Stops the test here if the count is wrong, because the next check indexes the first box.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << "the bad receipt named once";
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.contains(u"IT01234567897_00009_RC_001.xml"))
        << prompts->msgBoxes()[0].prompt.toStdString();
    EXPECT_TRUE(state(invoices[0]).startsWith(u"2|Ricevuta di consegna")) << state(invoices[0]).toStdString();
    EXPECT_EQ(state(invoices[1]), u"3|00404: Fattura duplicata|");
    EXPECT_EQ(state(invoices[2]), u"1||");
    const auto sdiId = [&](int i) { return invoice(invoices[size_t(i)])->ColValueStr(QStringLiteral("IdentificativoSDI")); };
    // The third invoice has no identifier: 4713, carried by the four receipts with inexact names,
    // was stored nowhere.
    EXPECT_EQ(QStringList({sdiId(0), sdiId(1), sdiId(2)}), QStringList({u"4711"_s, u"4712"_s, QString()}));
}

// Three stages on one mailbox: no codes, then a wrong password, then no sender address. The first
// is a successful reading that finds nothing; the other two return false, each with one box.
TEST_P(EnvoiceMailbox, WithoutTheActivitysCodesNoInvoiceIsRecognisedAndAMissingLoginIsReported)
{
    // The copy is written while the activity still has its codes; they are cleared only
    // afterwards.
    deliver(QStringLiteral("Consegna"), {{QStringLiteral("IT01234567897_00002.xml"), ownCopy(invoices[1])}});
    deliver(QStringLiteral("Invio File"), {{QStringLiteral("IT01234567890_00001.xml"), supplierInvoice()}});
    setActivity("SYS_CodFisc", "");
    setActivity("SYS_PIVA", "");
    int16_t rejected = -1, delivered = -1, toImport = -1;

    EXPECT_TRUE(fm::ReadEnvoiceSendResults(nullptr, nullptr, rejected, delivered, toImport));
    // Both mails would count if the codes were there. Without them neither the shop's own invoice
    // nor the supplier's can be attributed.
    EXPECT_EQ(QList<int>({rejected, delivered, toImport}), QList<int>({0, 0, 0}));
    EXPECT_EQ(state(invoices[1]), u"1||");

    setDetails("SYS_PEC_Password", ::modGlobal::ScramblePassword(QStringLiteral("sbagliata"), false));
    EXPECT_FALSE(fm::ReadEnvoiceSendResults(nullptr, nullptr, rejected, delivered, toImport));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"FATTURAZIONE ELETTRONICA");
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.contains(u"Login denied")) << prompts->msgBoxes()[0].prompt.toStdString();

    // Without the exchange system's address the box names the field as the
    // activity's window labels it, and nothing of the configuration file.
    setDetails("SYS_PEC_PA_Result_From", QString());
    // The password is still the wrong one, yet the new box speaks of the missing address: that
    // setting is reported ahead of the login failure.
    EXPECT_FALSE(fm::ReadEnvoiceSendResults(nullptr, nullptr, rejected, delivered, toImport));
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    const QString told = prompts->msgBoxes()[1].prompt;
    EXPECT_TRUE(told.contains(u"\"Dati Attività e Fatturazione Elettronica...\", scheda \"Fatturazione Elettronica\", "
                              "campo \"Indirizzo Esiti (PA):\""_s))
        << told.toStdString();
    // The internal name of the setting must not reach the user.
    EXPECT_FALSE(told.contains(u"EnvoiceResultFrom"_s)) << told.toStdString();
    EXPECT_EQ(state(invoices[1]), u"1||");
}

// Follows one signed supplier invoice through the question, the supply's form and the stored
// record, then repeats the import, and finally runs it with the server stopped.
TEST_P(EnvoiceMailbox, ASupplierInvoiceIsImportedOnceWithTheUsersConsent)
{
    deliver(QStringLiteral("Invio File"), {{QStringLiteral("IT01234567890_00001.xml.p7m"), mail->signedFile(supplierInvoice())}});
    answers->answers = std::deque<bool>(8, true); // the example's VAT number fails its check digit
    qvtest::AnsweredBoxes boxes;
    // One yes is enough: the first import asks once and the second must ask nothing.
    boxes.answers = {kYes};
    // The condition 1=0 opens the supplies with no rows, so the record read from it at the end can
    // only be the imported one.
    auto supplies = complete(QStringLiteral("Forniture"), QStringLiteral("1=0"));
    // Goes in as the date to search from and comes back moved forward to the date of the mail, 14
    // March.
    QDate since(2026, 3, 1);
    int16_t imported = -1;

    // The supply opens in its form, which the import waits for; the user
    // confirms it (what "Conferma" leaves: the supply archived and written).
    bool formShown = false;
    // Must be set up before the import is called, since that call does not return until the form
    // is closed.
    kftest::whenShown<quorvik::frmForniture>([&](quorvik::frmForniture &form) {
        formShown = true;
        auto header = form.header();
        ASSERT_TRUE(header);
        // The supply is still a new record at this point, already filled from the invoice but not
        // yet written.
        EXPECT_TRUE(header->RowAdding());
        EXPECT_EQ(header->ColValueStr(QStringLiteral("ProgressivoInvio")), u"00001");
        // The order matters: the flag is set, the row is written, and only then is the form
        // closed, which lets the import carry on with a stored supply.
        header->setColValue(QStringLiteral("Archiviato"), true);
        header->UpdateRow();
        form.Unload();
    });

    EXPECT_TRUE(fm::ImportReceivedEnvoices(since, nullptr, imported, supplies, nullptr));

    EXPECT_TRUE(formShown);
    ASSERT_EQ(boxes.prompts.size(), 1);
    // The question gives the mail's date in the Italian form and the document's date as it stands
    // in the XML, with carriage returns between the lines.
    EXPECT_EQ(boxes.prompts[0], QStringLiteral("Trovato fattura da importare nel messaggio del 14/03/2026 11:00:00...\r"
                                               "DOC.N.: 123 DEL 2014-12-18\rDA: SOCIETA' ALPHA SRL\r\r"
                                               "Vuoi importarla ?\r\r([No] per ignorarla, [Annulla] per interrompere)"));
    EXPECT_EQ(imported, 1);
    EXPECT_EQ(since, QDate(2026, 3, 14));
    // The attachment was a .p7m, while the file left in the temporary folder is the plain XML,
    // without that ending.
    EXPECT_TRUE(QFile::exists(QDir(QDir::tempPath()).filePath(QStringLiteral("Quorvik_IT01234567890_00001.xml"))));
    EXPECT_EQ(supplies->ColValueStr(QStringLiteral("ProgressivoInvio")), u"00001");

    boxes.prompts.clear();
    // Back to 1 March, so the second import covers the same mail again. Its zero then means the
    // invoice was recognised as already imported, not that the date left it out.
    since = QDate(2026, 3, 1);
    EXPECT_TRUE(fm::ImportReceivedEnvoices(since, nullptr, imported, supplies, nullptr));
    EXPECT_TRUE(boxes.prompts.isEmpty()) << boxes.prompts.join(u'\n').toStdString();
    EXPECT_EQ(imported, 0);

    // With the server gone the import must return false and report it in a box, not pass for an
    // empty mailbox.
    mail->stopImap();
    EXPECT_FALSE(fm::ImportReceivedEnvoices(since, nullptr, imported, supplies, nullptr));
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes().back().title, u"FATTURAZIONE ELETTRONICA");
}

// The sender's path "../fatture/" must be dropped: only the last part of the name is used, after
// the prefix, in the temporary folder.
TEST_P(EnvoiceMailbox, AnAttachmentNamedWithAFolderOfTheSendersIsImportedUnderItsOwnName)
{
    deliver(QStringLiteral("Invio File"), {{QStringLiteral("../fatture/IT01234567890_00001.xml"), supplierInvoice()}});
    answers->answers = std::deque<bool>(8, true);
    qvtest::AnsweredBoxes boxes;
    boxes.answers = {kYes};
    auto supplies = complete(QStringLiteral("Forniture"), QStringLiteral("1=0"));
    QDate since(2026, 3, 1);
    int16_t imported = -1;
    // Confirms the supply as the user would, so that the import waiting on the form can finish and
    // count it.
    kftest::whenShown<quorvik::frmForniture>([&](quorvik::frmForniture &form) {
        form.header()->setColValue(QStringLiteral("Archiviato"), true);
        form.header()->UpdateRow();
        form.Unload();
    });
    const QString saved = QDir(QDir::tempPath()).filePath(QStringLiteral("Quorvik_IT01234567890_00001.xml"));
    // The previous test leaves a file of this same name behind; without the removal the check
    // below could pass on that old copy.
    QFile::remove(saved);

    EXPECT_TRUE(fm::ImportReceivedEnvoices(since, nullptr, imported, supplies, nullptr));

    EXPECT_EQ(imported, 1) << boxes.prompts.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(saved)) << "the file's own name, in the folder of the imports";
    EXPECT_EQ(supplies->ColValueStr(QStringLiteral("ProgressivoInvio")), u"00001");
}

// Runs every test of the fixture once for each engine in kEngines, with the engine's name in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, EnvoiceMailbox, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
