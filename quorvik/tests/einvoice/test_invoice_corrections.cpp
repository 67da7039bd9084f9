// The dialogue of the writer with the user on both engines: what the check
// finds is shown with the invoice's number, date and customer; No gives
// nothing and draws no progressive; Yes opens the place of the first
// finding (the activity data with every code, the customer or the invoice
// on the field to correct) and the check runs again until it passes. An
// invoice written again keeps its progressive; a PDF copy travels inside
// the document byte for byte; a copy that cannot be read, or a customer
// deleted meanwhile by another workstation, write nothing to the invoice.

#include "EInvoiceFixture.h"

#include "../support/AnsweredBoxes.h"

#include "quorvik/einvoice/modBase64Encoder.h"

#include "ado/Recordset.h"
#include "testing/MariaDbTestServer.h"

#include <QFile>

namespace {

using qvtest::kNo;
using qvtest::kYes;


// Runs on the archive of the engine given by the parameter. The inherited write() runs the writer,
// and corrections->asked logs in one list the places opened for correction and the errors shown,
// so its size tells how many of either took place.
class InvoiceCorrections : public qvtest::EInvoiceShop {
protected:
    // Sells one article to the customer, paid in cash, and returns the OID of the confirmed
    // invoice, which the tests use to read it, alter it and write it.
    com::Variant invoiceFor(const char *customer)
    {
        auto s = sale(customer, "FATTURA");
        s->add({articles[0], 1, 10});
        s->pay(QStringLiteral("CONTANTI"));
        return s->confirm();
    }
    // Saves through the data source, as a form would. The tests use it to blank an address and so
    // provoke code 19.
    void setCustomer(const char *code, const char *column, const com::Variant &value)
    {
        auto ds = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QString::fromUtf8(code));
        ds->setColValue(QString::fromUtf8(column), value);
        ds->UpdateRow();
    }
    // Reads the invoice from the archive again instead of trusting what the writer returned; an
    // invoice with no progressive gives an empty text.
    QString storedProgressive(const com::Variant &oid)
    {
        return invoice(oid)->ColValueStr(QStringLiteral("ProgressivoInvio"));
    }
};

} // namespace

TEST_P(InvoiceCorrections, NoGivesNothingAndLeavesTheProgressiveAsItWas)
{
    // Two gaps in different places, the activity's name (code 6) and the customer's address (19),
    // so that the box must list both, in check order.
    setActivity("SYS_Name", "");
    setCustomer("PRIV", "Indirizzo", QString());
    const com::Variant oid = invoiceFor("PRIV");
    const QString number = invoice(oid)->ColValueStr(QStringLiteral("Numero"));
    qvtest::AnsweredBoxes boxes;
    boxes.answers = {kNo};

    const Written w = write(oid);

    EXPECT_FALSE(w.doc.has_value());
    EXPECT_EQ(w.fileName, QString());
    // Stops the test here if no box was shown, since the next line reads the first one.
    ASSERT_EQ(boxes.prompts.size(), 1);
    EXPECT_EQ(boxes.prompts[0],
              QStringLiteral("<TRASMISSIONE AGENZIA ENTRATE / PA>\rInvio del documento N. ") + number
                  + QStringLiteral(" del 14/03/2026 intestato a:\rBianchi Luca\r\rCORREZIONI NECESSARIE:\r - Ragione "
                                   "sociale non specificata, valorizzare l'intestazione nei dati identificativi "
                                   "dell'attività\r - Indirizzo non specificato nell'anagrafica del soggetto\r\rVUOI "
                                   "CORREGGERE ?\r\r(oppure [No] per riprovare successivamente)"));
    // With No, no place is opened and no error is shown: the refusal is a normal end. Neither the
    // archive's counter nor the invoice has changed, so a later attempt starts from the same
    // state.
    EXPECT_TRUE(corrections->asked.isEmpty());
    EXPECT_EQ(parameter("SYS_SDI_ProgressivoInvio"), QString());
    EXPECT_EQ(storedProgressive(oid), QString());
}

// Five checks and four corrections. The first finds 13, 19 and 25 and opens the activity with all
// three; the second finds 19 and 25 and opens the customer; the third finds 25 and opens the
// invoice, where nothing is changed; the fourth finds 25 again; the fifth passes and the document
// is built.
TEST_P(InvoiceCorrections, EachCorrectionOpensThePlaceOfTheFirstFindingUntilTheCheckPasses)
{
    setActivity("SYS_City", "");
    setCustomer("ALFA", "Indirizzo", QString());
    const com::Variant oid = invoiceFor("ALFA");
    // A type whose code TD99 is not in the accepted list. It is put on the invoice by a direct
    // UPDATE once the sale has been confirmed as a normal FATTURA.
    const com::Variant foreignType = add("TipiDocumento", {{"Descrizione", "FATTURA ESTERA"}, {"CodiceSDI", "TD99"}});
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET OID_TipoDocumento=") + foreignType.toString()
                           + QStringLiteral(" WHERE OID=") + oid.toString());
    // One step for each place opened, in order. They run inside write(), so the locals they
    // capture by reference are still alive.
    corrections->steps = {
        [&](const std::shared_ptr<clsDataSource> &) { setActivity("SYS_City", "ROMA"); },
        [](const std::shared_ptr<clsDataSource> &customer) {
            customer->setColValue(QStringLiteral("Indirizzo"), QStringLiteral("Via Po 2"));
            customer->UpdateRow();
        },
        // Nothing changed: the same finding again.
        [](const std::shared_ptr<clsDataSource> &) {},
        [&](const std::shared_ptr<clsDataSource> &) {
            // Corrects the type's row and not the invoice, so the next check passes only if the
            // writer reads the type's code again at each round.
            cn->ExecuteQueryDirect(QStringLiteral("UPDATE TipiDocumento SET CodiceSDI='TD01' WHERE OID=")
                                   + foreignType.toString());
        },
    };
    qvtest::AnsweredBoxes boxes;
    boxes.answers = {kYes, kYes, kYes, kYes};

    const Written w = write(oid);

    ASSERT_TRUE(w.doc.has_value());
    EXPECT_EQ(qvtest::schemaProblems(*w.doc).toStdString(), "");
    // Only the activity receives the full list of codes; the customer and the invoice receive the
    // single field of the first finding.
    EXPECT_EQ(corrections->asked,
              (QStringList{QStringLiteral("activity 13,19,25"), QStringLiteral("Clienti Indirizzo"),
                           QStringLiteral("Vendite TipoDocumento"), QStringLiteral("Vendite TipoDocumento")}));
    ASSERT_EQ(boxes.prompts.size(), 4);
    // The document type follows the heading directly, which shows that the two findings already
    // corrected have left the list. The unchanged round then repeats the same box word for word.
    EXPECT_TRUE(boxes.prompts[2].contains(QStringLiteral("CORREZIONI NECESSARIE:\r - Tipo documento non specificato")));
    EXPECT_EQ(boxes.prompts[2], boxes.prompts[3]);
    // The first Sede is the shop's and the second the customer's; both must hold the corrected
    // values, not those read when the writer started.
    EXPECT_EQ(first(*w.doc, "Sede"), QStringLiteral("Via Appia 10/00179/ROMA/RM/IT"));
    EXPECT_EQ(leaves(w.doc->getElementsByTagName(QStringLiteral("Sede"))[1]), QStringLiteral("Via Po 2/00118/Roma/RM/IT"));
    // Four rounds of correction draw a single number, the first one of the counter.
    EXPECT_EQ(w.progressive, QStringLiteral("00001"));
}

TEST_P(InvoiceCorrections, AnInvoiceWrittenAgainKeepsItsProgressiveAndItsFileName)
{
    const com::Variant oid = invoiceFor("ALFA");
    // The counter and the invoice get different values on purpose, so the result shows which of
    // them the writer used.
    database->DB_SetParam(*cn, QStringLiteral("SYS_SDI_ProgressivoInvio"), QStringLiteral("00041"));
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET ProgressivoInvio='0000C' WHERE OID=") + oid.toString());

    const Written w = write(oid);

    ASSERT_TRUE(w.doc.has_value());
    EXPECT_EQ(w.progressive, QStringLiteral("0000C"));
    EXPECT_EQ(w.fileName, QStringLiteral("IT01234567897_0000C"));
    // Still 00041: writing the invoice again draws nothing from the counter.
    EXPECT_EQ(parameter("SYS_SDI_ProgressivoInvio"), QStringLiteral("00041"));
}

TEST_P(InvoiceCorrections, APdfCopyTravelsInsideTheDocumentByteForByte)
{
    const com::Variant oid = invoiceFor("ALFA");
    QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << /Type /Catalog >> endobj\n");
    // All 256 byte values, zero included: handling the content as text would cut it at the zero or
    // spoil the bytes above 127. The whole is 51 + 256 + 7 = 314 bytes, two more than a multiple
    // of three, so the Base64 text must also end with the right padding.
    for (int b = 0; b < 256; ++b) pdf.append(char(b));
    pdf.append("\n%%EOF\n");
    const QString path = folder.filePath(QStringLiteral("Fattura 1.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closed before the writer opens it, so that the buffered bytes are on disk.
    file.close();

    const Written w = write(oid, path);

    ASSERT_TRUE(w.doc.has_value());
    EXPECT_EQ(qvtest::schemaProblems(*w.doc).toStdString(), "");
    const xml::DomNode attached = w.doc->getElementsByTagName(QStringLiteral("Allegati")).value(0);
    // The attachment carries the file's name without its folder, space and extension included.
    EXPECT_EQ(attached.firstChildElement(QStringLiteral("NomeAttachment")).text(), QStringLiteral("Fattura 1.pdf"));
    EXPECT_EQ(attached.firstChildElement(QStringLiteral("FormatoAttachment")).text(), QStringLiteral("PDF"));
    EXPECT_EQ(quorvik::modBase64Encoder::DecodeBase64(attached.firstChildElement(QStringLiteral("Attachment")).text()), pdf);
}

TEST_P(InvoiceCorrections, ACopyThatCannotBeReadStopsTheWriterAndWritesNothingToTheInvoice)
{
    const com::Variant oid = invoiceFor("ALFA");

    // The path is in the test's folder but no such file is created. The invoice's data are right,
    // so the failure comes from reading the copy.
    const Written w = write(oid, folder.filePath(QStringLiteral("mancante.pdf")));

    EXPECT_FALSE(w.doc.has_value());
    EXPECT_EQ(w.fileName, QString());
    // A single entry, the error: no place was opened for correction.
    ASSERT_EQ(corrections->asked.size(), 1);
    EXPECT_TRUE(corrections->asked[0].startsWith(QStringLiteral("error Generazione Fattura Elettronica non riuscita: ")))
        << corrections->asked[0].toStdString();
    // The progressive is drawn only for a file that is whole: none is spent.
    EXPECT_EQ(w.progressive, QString());
    EXPECT_EQ(parameter("SYS_SDI_ProgressivoInvio"), QString());
    EXPECT_EQ(storedProgressive(oid), QString());
}

TEST_P(InvoiceCorrections, ACustomerDeletedByAnotherWorkstationDuringTheCorrectionWritesNothing)
{
    setCustomer("BETA", "Indirizzo", QString());
    const com::Variant oid = invoiceFor("BETA");
    // A second connection to the same archive plays the other workstation.
    auto other = std::make_shared<clsConnection>();
    other->ConnectEx(connectionString, {}, {}, {}, GetParam().kind);
    // Read now, because the row can no longer be looked up once the step has deleted it.
    const QString customer = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("BETA"))->RowOID().toString();
    corrections->steps = {[&](const std::shared_ptr<clsDataSource> &ds) {
        // The other workstation's deletion passes over the archive's
        // integrity (the invoice still names the customer).
        other->ExecuteQueryDirect(GetParam().kind == krxtSQLite ? QStringLiteral("PRAGMA foreign_keys=OFF")
                                                                : QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
        other->ExecuteQueryDirect(QStringLiteral("DELETE FROM Clienti WHERE OID=") + customer);
        ds->setColValue(QStringLiteral("Indirizzo"), QStringLiteral("Via Tevere 3"));
        // The data form's save; whatever it answers, the form closes.
        qvtest::refusalOf([&] { ds->UpdateRow(); });
        // Drops the edit if the save left it pending, as closing the form would.
        ds->CancelRowIfNeeded();
    }};
    qvtest::AnsweredBoxes boxes;
    // The No is a spare: if the writer asked again the test would still end, and the count of one
    // box below would show it.
    boxes.answers = {kYes, kNo};

    const Written w = write(oid);

    EXPECT_FALSE(w.doc.has_value());
    // The row gone under the form stops the dialogue with the error's details.
    ASSERT_EQ(corrections->asked.size(), 2);
    EXPECT_TRUE(corrections->asked[1].startsWith(QStringLiteral("error Generazione Fattura Elettronica non riuscita: ")))
        << corrections->asked[1].toStdString();
    EXPECT_EQ(boxes.prompts.size(), 1);
    EXPECT_EQ(parameter("SYS_SDI_ProgressivoInvio"), QString());
    EXPECT_EQ(storedProgressive(oid), QString());
    other->Disconnect(true);
}

// Runs each TEST_P above once per engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, InvoiceCorrections, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// The archive's MariaDB server stopped while the user corrects the data:
// the document is not built, the error box says why, and once the server is
// back the invoice holds no progressive and none was drawn.
TEST(InvoiceOnAStoppedServer, TheWriterStopsWithTheErrorAndWritesNothing)
{
    // A server of its own, since the test stops it; the fixture's archive is not involved.
    std::unique_ptr<quorvik::testing::PrivateMariaDbServer> server;
    try {
        server = std::make_unique<quorvik::testing::PrivateMariaDbServer>();
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    quorvik::program() = quorvik::ProgramState();
    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(server->adoConnectionString(), {}, {}, {}, krxtODBC);
    auto database = clsKestrel::DefineDatabase(std::make_shared<quorvik::db>(), QStringLiteral("Quorvik"));
    database->setEventNotificationObject(std::make_shared<qvtest::AnsweringProgram>());
    // Brings the new archive up to date before anything reads it: the operator looked up below is
    // expected to be there already.
    database->DB_CheckUpdate(*cn);
    quorvik::program().database = database;
    quorvik::program().connection = cn;
    quorvik::program().CurrentOperatorOID =
        cn->ExecuteQueryDirect(QStringLiteral("SELECT OID FROM Operatori WHERE Nome = 'Amministratore'"))->Fields()->Item(0)->Value();
    database->DB_SetParam(*cn, QStringLiteral("SYS_Name"), QStringLiteral("NOME"), com::Variant(QStringLiteral("BOTTEGA")));
    const auto tableOf = [&](const char *name) { return database->Tables()->Item(com::Variant(QString::fromLatin1(name))); };
    // The condition 1=0 selects no rows: the data source serves only to add one. The customer has
    // neither destination code nor PEC, which makes finding 1 the first.
    tableOf("Clienti")->GetDataSource(cn, QStringLiteral("1=0"))->AddRow(
        {{QStringLiteral("Codice"), QStringLiteral("ALFA")}, {QStringLiteral("RagioneSociale"), QStringLiteral("ALFA S.P.A.")}});
    com::Variant oid;
    {
        qvtest::SaleSequence sale(cn, tableOf("Vendite"));
        sale.header(QStringLiteral("ALFA"), QStringLiteral("FATTURA"));
        sale.add({{}, 1, 10, 0, "Servizio"});
        sale.pay(QStringLiteral("CONTANTI"));
        oid = sale.confirm();
    }
    auto corrections = std::make_shared<qvtest::ScriptedCorrections>();
    // The server goes down after the user's Yes and before the check runs again, so the failure
    // falls in the middle of the dialogue.
    corrections->steps = {[&](const std::shared_ptr<clsDataSource> &) { server->stop(); }};
    quorvik::SetInvoiceCorrection(corrections);
    qvtest::AnsweredBoxes boxes;
    boxes.answers = {qvtest::kYes};
    // The invoice is loaded and placed on its row while the server still answers.
    auto invoice = tableOf("Vendite")->GetDataSource(cn, oqoComplete, false, QStringLiteral("OID=") + oid.toString());
    invoice->RowFirst();
    QString progressive, fileName;

    const auto doc = quorvik::modImportExport::ExportElectronicInvoiceXML(invoice, QString(), progressive, fileName);

    EXPECT_FALSE(doc.has_value());
    ASSERT_EQ(corrections->asked.size(), 2) << corrections->asked.join(u'\n').toStdString();
    EXPECT_EQ(corrections->asked[0], QStringLiteral("Clienti PEC")) << "no destination code, no PEC";
    EXPECT_TRUE(corrections->asked[1].startsWith(QStringLiteral("error Generazione Fattura Elettronica non riuscita: ")))
        << corrections->asked[1].toStdString();
    EXPECT_EQ(progressive, QString());
    EXPECT_EQ(fileName, QString());
    server->start();
    // The connection lost its server, so it is opened again before the archive is read.
    cn->Reconnect();
    // The default "-" comes back only if the parameter was never stored, which an empty text could
    // not tell from a stored empty value.
    EXPECT_EQ(database->DB_GetParam(*cn, QStringLiteral("SYS_SDI_ProgressivoInvio"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_TRUE(cn->ExecuteQueryDirect(QStringLiteral("SELECT ProgressivoInvio FROM Vendite"))->Fields()->Item(0)->Value().isNullish());
    // The correction hook and the program's state are global, so they are put back for the tests
    // that follow.
    quorvik::SetInvoiceCorrection(nullptr);
    cn->Disconnect(true);
    quorvik::program() = quorvik::ProgramState();
}
