// The batch document tools reached through the main window's own menus:
// the invoicing's questions in the program's boxes, the report, and the
// view moved to the delivery notes not fulfilled when a customer was passed
// over; the recalculation's question and report.

#include "dataview/DataViewFixture.h"

#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/tools/MainBatchTools.h"
#include "quorvik/ui/documents/frmParam_Fatturazione.h"

#include "kestrel_forms/tests/FormsTestSupport.h"
#include "ui/data/DataCombo.h"

#include <QLineEdit>

#include "../../support/PurchaseSequence.h"

#include "ui/testing/UiTestSupport.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"


namespace {

using namespace Qt::StringLiterals;

class BatchToolsMenus : public qvtest::DataViewWindow {
protected:
    com::Variant noteOf(const char *customer)
    {
        qvtest::PurchaseSequence entry(cn, table(u"TrasportiClienti"_s));
        entry.document().SetReference(u"Cliente"_s, QString::fromUtf8(customer));
        entry.document().SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
        entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
        entry.add(articles[0], "QuantitàTrasporto", 2, 10);
        return entry.confirm();
    }
    QStringList asked()
    {
        QStringList out;
        for (const auto &box : prompts->msgBoxes()) out << box.prompt;
        return out;
    }
};

// Two customers with a note each in March, the second already invoiced in
// the month: one invoice added, the other customer counted as passed over,
// and the view shows "Trasporti non Evasi".
TEST_P(BatchToolsMenus, InvoicingFromTheMenuReportsAndShowsTheNotesNotFulfilled)
{
    add("Clienti", {{"RagioneSociale", "Zanetti Carla"}, {"Codice", "C2"}});
    noteOf("C1");
    noteOf("C2");
    {
        qvtest::SaleSequence s(cn, table(u"Vendite"_s));
        s.header(u"C2"_s, u"FATTURA"_s);
        s.add({articles[1], 1});
        s.confirm();
    }
    window->batchTools().askInvoicingParameters = [this](quorvik::batch::InvoicingParameters &p) {
        EXPECT_EQ(p.date, com::fromQDateTime(QDateTime(QDate(2026, 3, 31), QTime()))) << "the month's last day proposed";
        p.documentType = row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID();
        p.causale = row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID();
        return true;
    };
    window->SetTreeViewNodes();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Verranno generate le fatture / vendite ...
    prompts->answerInputBox(u"2"_s);
    prompts->answerMsgBox(ui::vbOK);
    ASSERT_TRUE(window->frame().runCommand(u"mnuTool_FatturaTrasporti"_s));
    ui::testing::settle();
    ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked()[0], u"Verranno generate le fatture / vendite di tutti i clienti non ancora elaborati...\r\rConfermi ?"_s);
    EXPECT_TRUE(asked()[1].startsWith(u"OPERAZIONE COMPLETATA.\r1 aggiunte.\r\rN.B.:\r"_s)) << asked()[1].toStdString();
    EXPECT_EQ(window->frame().selectedKey(), u"Trasporti non Evasi"_s);
    EXPECT_EQ(complete(u"Vendite"_s, u"Numero=2"_s)->RowCount(true), 1);
}

// The same invoicing through its parameters' own dialog: the type and the
// causale chosen there by their texts, the note of March invoiced.
TEST_P(BatchToolsMenus, InvoicingTakesTheChoicesOfItsDialog)
{
    noteOf("C1");
    QString proposed;
    kftest::whenShown<quorvik::frmParam_Fatturazione>([&](quorvik::frmParam_Fatturazione &dialog) {
        ui::testing::settle();
        proposed = dialog.findChild<QLineEdit *>(u"txtData"_s)->text();
        dialog.findChild<ui::DataCombo *>(u"cmbTipiRicevuta"_s)->setText(u"FATTURA"_s);
        dialog.findChild<ui::DataCombo *>(u"cmbCausale"_s)->setText(u"VENDITA"_s);
        dialog.cmdOK_Click();
    });
    window->SetTreeViewNodes();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Verranno generate le fatture / vendite ...
    prompts->answerInputBox(u"2"_s);
    prompts->answerMsgBox(ui::vbOK);
    ASSERT_TRUE(window->frame().runCommand(u"mnuTool_FatturaTrasporti"_s));
    ui::testing::settle();

    EXPECT_EQ(proposed, u"31/03/2026"_s) << "the month's last day";
    ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_TRUE(asked()[1].startsWith(u"OPERAZIONE COMPLETATA.\r1 aggiunte."_s)) << asked()[1].toStdString();
    auto invoices = complete(u"Vendite"_s, u"1=1"_s);
    ASSERT_EQ(invoices->RowCount(true), 1);
    EXPECT_EQ(invoices->ColValueStr(u"TipoDocumento.Descrizione"_s), u"FATTURA"_s);
}

// "Ricalcolo delle Quantità Articoli..." refused changes nothing; accepted,
// the stock typed into A1 (100, from no document) becomes what the
// documents say: nothing moved, 0.
TEST_P(BatchToolsMenus, TheRecalculationFromTheMenuAsksFirst)
{
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    ASSERT_TRUE(window->frame().runCommand(u"mnuToolsErrataCorrige"_s));
    ui::testing::settle();
    EXPECT_EQ(asked().size(), 1);
    EXPECT_EQ(row(u"Articoli"_s, u"Codice"_s, u"A1"_s)->ColValueStr(u"Quantità"_s), u"100"_s);

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbOK);
    ASSERT_TRUE(window->frame().runCommand(u"mnuToolsErrataCorrige"_s));
    ui::testing::settle();
    ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked()[1], u"OPERAZIONE COMPLETATA."_s);
    EXPECT_EQ(row(u"Articoli"_s, u"Codice"_s, u"A1"_s)->ColValueStr(u"Quantità"_s), u"0"_s);
}

// "Copia Database..." to a destination that refuses the connection: the
// question, then the common error box; the destination is kept for the
// next copy and the program goes on working. (A copy that goes through is
// refused by the library on the embedded-file columns of the rows it
// copies whenever the archive has a files folder: see the closing note.)
TEST_P(BatchToolsMenus, ADatabaseCopyToADestinationThatRefusesSaysSo)
{
    const QString destination =
        u"Provider=MSDASQL;Driver={MariaDB Unicode};Server=127.0.0.1;Port=1;Database=nessuno;User=x;Password=y;vyDatabaseType="_s
        + QString::number(int(krxtODBC));
    window->batchTools().askCopyDestination = [&](const QString &) { return destination; };
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    ASSERT_TRUE(window->frame().runCommand(u"mnuCopyDatabase"_s));
    ui::testing::settle();
    ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_TRUE(asked()[0].startsWith(u"< ATTENZIONE >\rQuesta funzione effettua la copia completa del database"_s));
    EXPECT_TRUE(asked()[1].endsWith(u"\r\rVisualizzare dettagli ?"_s)) << "the common error box";
    EXPECT_EQ(quorvik::SettingsSection(quorvik::kExecutableName, u"DatabaseCopy"_s).text(u"Destination"_s), destination);
    EXPECT_EQ(row(u"Articoli"_s, u"Codice"_s, u"A1"_s)->ColValueStr(u"Descrizione"_s), u"A1"_s) << "still at work";
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchToolsMenus, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
