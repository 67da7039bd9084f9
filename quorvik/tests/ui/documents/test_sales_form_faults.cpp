// The sales form when the world around it fails or moves, on MariaDB: the
// archive's server stopping while a sale is confirmed, an article deleted
// by another workstation under a row of the open sale; and a sale printed
// at its confirmation into a PDF file through its report profile.

#include "SalesFormFixture.h"
#include "SharedArchive.h"

#include "../printing/PdfOutputFixture.h"

#include "kestrel_forms/common/frmMessage.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "testing/MariaDbTestServer.h"
#include "ui/controls/Printing.h"
#include "ui/plain/Buttons.h"

#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

class SalesFormFaults : public qvtest::SalesFormWindow {
protected:
    void TearDown() override
    {
        // The server comes back before the form and the shop let go of it.
        if (privateServer) privateServer->start();
        SalesFormWindow::TearDown();
        quorvik::program() = quorvik::ProgramState();
        cn.reset();
        privateServer.reset();
        modOSWinUtil::OverrideLocalComputerName({});
    }
    void confirm()
    {
        control<vy::ctlVyCommand>("cmdConfirm")->Click();
        ui::testing::settle();
    }
    /// The program's archive made anew on a server of this test's own,
    /// with the customer C1 and the article A1 of the shop.
    void moveToPrivateServer()
    {
        privateServer = std::make_unique<quorvik::testing::PrivateMariaDbServer>();
        cn = std::make_shared<clsConnection>();
        cn->ConnectEx(privateServer->adoConnectionString(), {}, {}, {}, krxtODBC);
        database = clsKestrel::DefineDatabase(std::make_shared<quorvik::db>(), u"Quorvik"_s);
        database->setEventNotificationObject(answers);
        database->DB_CheckUpdate(*cn);
        quorvik::program().database = database;
        quorvik::program().connection = cn;
        quorvik::program().CurrentOperatorOID = row(u"Operatori"_s, u"Nome"_s, u"Amministratore"_s)->RowOID();
        add("Clienti", {{"RagioneSociale", "Rossi Mario"}, {"Codice", "C1"}});
        articles = {storedArticle("A1")};
    }
    /// The sales of the private server as a new connection reads them:
    /// number and archived flag.
    QStringList storedSales()
    {
        auto fresh = std::make_shared<clsConnection>();
        fresh->ConnectEx(privateServer->adoConnectionString(), {}, {}, {}, krxtODBC);
        auto ds = database->Tables()->Item(com::Variant(u"Vendite"_s))->GetDataSource(fresh, u"1=1"_s);
        QStringList out;
        for (bool more = ds->RowFirst(); more; more = ds->RowNext())
            out << ds->ColValueStr(u"Numero"_s) + u'/' + ds->ColValueStr(u"Archiviato"_s);
        fresh->Disconnect(true);
        return out;
    }

    std::unique_ptr<quorvik::testing::PrivateMariaDbServer> privateServer;
};

// The server stops between the rows typed and the confirmation: the archive
// told out of reach, the document still in the form, nothing archived; once
// the server is back the sale stands as it was, unconfirmed.
TEST_P(SalesFormFaults, AServerStoppedDuringTheConfirmationLeavesTheSaleUnconfirmedInTheForm)
{
    ASSERT_NO_FATAL_FAILURE(moveToPrivateServer());
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    scan(u"A1"_s);
    ASSERT_EQ(form().activeRows()->RowCount(false), 1);
    const QStringList before = storedSales();

    privateServer->stop();
    prompts->clear();
    // The first reading of the archive fails: the error box, whose details are not wanted.
    prompts->answerMsgBox(ui::vbNo);
    confirm();

    const QStringList said = asked();
    ASSERT_FALSE(said.isEmpty());
    // The archive out of reach is told in the shop's words, the driver's text left to the details.
    EXPECT_TRUE(said.last().startsWith(u"Impossibile raggiungere l'archivio"_s)) << said.join(u'|').toStdString();
    EXPECT_FALSE(said.last().contains(u"QUERY ERROR"_s)) << said.join(u'|').toStdString();
    EXPECT_TRUE(form().isVisible());
    ASSERT_TRUE(form().header()) << "the document stays in the form";
    EXPECT_TRUE(control<vy::ctlVyCommand>("cmdConfirm")->isEnabled());
    EXPECT_TRUE(control<vy::ctlVyCommand>("cmdCancel")->isEnabled());
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());

    privateServer->start();
    EXPECT_EQ(storedSales(), before) << "nothing archived";
    for (const QString &sale : before)
        EXPECT_TRUE(sale.endsWith(u"/Falso"_s) || sale.endsWith(u"/False"_s) || sale.endsWith(u"/0"_s))
            << sale.toStdString();
}

// Another workstation deletes the article of a row of the open sale: the
// deletion is refused while the sale holds it, and the sale is confirmed
// with its row.
TEST_P(SalesFormFaults, AnArticleUnderAnOpenRowIsNotDeletedElsewhere)
{
    cn = qvtest::workstation(connectionString, krxtODBC, database, u"CASSA1"_s, u"anna"_s);
    quorvik::program().connection = cn;
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    scan(u"A2"_s);
    ASSERT_EQ(form().activeRows()->RowCount(false), 1);

    auto other = qvtest::workstation(connectionString, krxtODBC, database, u"CASSA2"_s, u"mario"_s);
    auto article = database->Tables()->Item(com::Variant(u"Articoli"_s))->GetDataSource(other, u"Codice='A2'"_s);
    ASSERT_FALSE(article->DataEmpty());
    QString refusal;
    try {
        article->DeleteRow();
    } catch (const com::ComError &e) {
        refusal = e.description();
    }

    EXPECT_FALSE(refusal.isEmpty()) << "the article is gone under the sale";
    auto still = database->Tables()->Item(com::Variant(u"Articoli"_s))->GetDataSource(other, u"Codice='A2'"_s);
    EXPECT_FALSE(still->DataEmpty());
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    const com::Variant sale = form().header()->RowOID();
    confirm();
    EXPECT_EQ(rowsOf(sale), QStringList{u"A2x1"_s}) << asked().join(u'|').toStdString();
    other->Disconnect(true);
}

INSTANTIATE_TEST_SUITE_P(MariaDB, SalesFormFaults, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);

// ---- a sale printed at its confirmation ---------------------------------------------

// One module per sale: its number.
const QString kSaleScript = u"Function PrintReportMask(ds, prn, bTotal)\r\n"
                            "  prn.TxtOut 5, 0, \"VENDITA \" & ds.ColValue(\"Numero\")\r\n"
                            "  PrintReportMask = True\r\n"
                            "End Function\r\n"
                            "Function PrintReportRow(dsRow, prn, nRow)\r\n"
                            "  PrintReportRow = True\r\n"
                            "End Function\r\n"_s;

class SalesFormPrint : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        ASSERT_TRUE(paper.isValid());
        printers = std::make_shared<ui::PdfFilePrinters>(paper.path(), QStringList{u"Ufficio"_s});
        ui::setPrinterCatalog(printers);
        // The receipt's own profile only: the new archive's would be offered beside it.
        cn->ExecuteQueryDirect(u"DELETE FROM TabProspettiStampa"_s);
        table(u"TabProspettiStampa"_s)
            ->GetDataSource(cn, u"1=0"_s)
            ->AddRow({{u"NomeTabellaOrigine"_s, com::Variant(u"Vendite"_s)},
                      {u"NomeReference"_s, com::Variant(QString())},
                      {u"NomeProspetto"_s, com::Variant(u"Ricevuta"_s)},
                      {u"NomeGruppo"_s, com::Variant(QString())},
                      {u"NomeStampante"_s, com::Variant(u"Ufficio"_s)},
                      {u"RichiediSelezioneStampante"_s, com::Variant(false)},
                      {u"NumeroColonne"_s, com::Variant(int16_t(1))},
                      {u"AltezzaModulo"_s, com::Variant(277.0f)},
                      {u"LarghezzaModulo"_s, com::Variant(190.0f)},
                      {u"MargineSuperiore"_s, com::Variant(10.0f)},
                      {u"MargineSinistro"_s, com::Variant(10.0f)},
                      {u"MargineSuperioreRighe"_s, com::Variant(20.0f)},
                      {u"MargineInferioreRighe"_s, com::Variant(20.0f)},
                      {u"AltezzaRigheDettaglio"_s, com::Variant(5.0f)},
                      {u"ImmagineSfondo"_s, com::Variant(QString())},
                      {u"MargineInferioreSfondo"_s, com::Variant(0.0f)},
                      {u"OrientamentoOrizzontale"_s, com::Variant(false)},
                      {u"IstruzioniStampa"_s, com::Variant(kSaleScript)},
                      {u"NumeroCopie"_s, com::Variant(int16_t(1))}});
    }
    void TearDown() override
    {
        SalesFormWindow::TearDown();
        ui::setPrinterCatalog(nullptr);
    }

    QTemporaryDir paper;
    std::shared_ptr<ui::PdfFilePrinters> printers;
};

// "Stampa Ricevuta" ticked: the confirmed sale goes through its profile to
// the profile's printer, here a file: the page names the sale and its rows.
TEST_P(SalesFormPrint, AConfirmedSaleIsPrintedThroughItsProfile)
{
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    scan(u"A1"_s);
    scan(u"A1"_s);
    scan(u"A2"_s);
    auto *print = control<ui::CheckBox>("chkPrint_Ricevute");
    print->setValue(ui::vbChecked);
    const com::Variant sale = form().header()->RowOID();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbYes);
    control<vy::ctlVyCommand>("cmdConfirm")->Click();
    ui::testing::settle();

    ASSERT_EQ(printers->jobs().size(), 1) << asked().join(u'|').toStdString();
    const QString number = stored("Vendite", sale)->ColValueStr(u"Numero"_s);
    EXPECT_TRUE(stored("Vendite", sale)->ColValueBool(u"Archiviato"_s)) << "confirmed, not let go";
    EXPECT_EQ(rowsOf(sale), (QStringList{u"A1x2"_s, u"A2x1"_s}));
    const QString text = qvtest::pdfText(printers->jobs()[0]);
    EXPECT_TRUE(text.contains(u"VENDITA "_s + number)) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormPrint, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
