// The e-invoice step "eEnvoiceSendCurrent" on the real main window, on both
// engines: an invoice of the view sent with errors, which the user does not
// send again, opens through the view's own opening of a row, in the data
// form, and the user is asked whether to go on; the send command and the
// scheduler's timer as the main window wires them.

#include "dataview/DataViewFixture.h"
#include "../../support/SharedChecks.h"
#include "ViewWindow.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"

#include "quorvik/ui/shell/MainFrame.h"

#include "ui/data/DataGrid.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;

class EnvoiceView : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewWindow::SetUp();
        if (HasFatalFailure()) return;
        // The invoice's file column wants the folder of the files, which
        // the program asks for the first time.
        ASSERT_TRUE(files.isValid());
        cn->setForceRelativeBaseFilePath(files.path());
        QDir().mkpath(QFileInfo(clsKestrel::ConfigINIFilePath()).path());
        clsKestrel::setRelativeBaseFilePath(database->AppName().toString(), files.path());
        // The e-invoice questions in the program's own boxes, as the program sets them.
        quorvik::modXMLSDIUtility::SetMessageBox(
            [](const QString &prompt, int buttons, const QString &title) { return int(ui::MsgBox(prompt, buttons, title)); });
    }
    void TearDown() override
    {
        quorvik::modXMLSDIUtility::SetMessageBox({});
        DataViewWindow::TearDown();
    }
    QTemporaryDir files;
};

TEST_P(EnvoiceView, AnInvoiceNotSentAgainOpensInTheDataFormAndTheNextOneIsAsked)
{
    auto s = sale("C1", "FATTURA");
    s->add({articles[0], 1, 10});
    s->pay(u"CONTANTI"_s);
    const com::Variant oid = s->confirm();
    cn->ExecuteQueryDirect(u"UPDATE Vendite SET StatoInvio=3, ProgressivoInvio='00009', DettagliEsitoInvio='00404: duplicata' "
                           u"WHERE OID="_s + oid.toString());
    show(u"Vendite"_s);
    ASSERT_EQ(shown("OID"), QStringList{oid.toString()});
    view().m_objCurDataSource->RowFirst();
    QString opened;
    qvtest::whenDataFormShown([&](kforms::frmDataForm &form) {
        opened = form.impl().DataSource->ColValueStr(u"ProgressivoInvio"_s);
        form.impl().cmdCancel_Click();
    });
    prompts->answerMsgBox(ui::vbNo);  // not sent again
    prompts->answerMsgBox(ui::vbNo);  // not the next one

    view().QueueDeferredFunction(u"eEnvoiceSendCurrent"_s);
    for (int i = 0; i < 500 && prompts->msgBoxes().size() < 2; ++i) QTest::qWait(10);
    ui::testing::settle();

    EXPECT_EQ(opened, u"00009");
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(u"<INVIO CON ERRORI>")) << prompts->msgBoxes()[0].prompt.toStdString();
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, u"Procedere con la successiva ?");
}

// The commands and the scheduler as the main window wires them: the send
// command run from the view of the customers asks to choose an invoice
// first, in the section of the invoices left when the tree has it; without
// that section a customer is no invoice and nothing is said. The
// scheduler's timer runs every five seconds.
TEST_P(EnvoiceView, TheMainWindowRunsTheSendCommandAndTheSchedulerTimer)
{
    struct Case {
        const char *name;
        bool sections;
        QStringList boxes;
        const char *selected;
    };
    const Case cases[] = {
        {"no sections", false, {}, ""},
        {"the tree's sections", true, {u"Seleziona prima la fattura da inviare"_s}, "Fatture Rimanenti"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->clear();
        if (c.sections) window->SetTreeViewNodes();
        show(u"Clienti"_s);

        ASSERT_TRUE(window->frame().runCommand(u"mnuExportFatturaElettronicaPA"_s));

        EXPECT_EQ(qvtest::promptTexts(*prompts), c.boxes);
        EXPECT_EQ(window->frame().selectedKey(), QString::fromLatin1(c.selected));
    }
    auto *timer = window->findChild<QTimer *>(u"tmProcessControl"_s);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 5000);
}

// "Invia Fattura Elettronica..." with a receipt, or a document the accounts
// do not book, as the current row of the sales: it is no e-invoice, so it
// is refused at once, and nothing is written for it nor asked of its
// customer.
TEST_P(EnvoiceView, OnlyAnInvoiceIsOfferedForSending)
{
    struct Case {
        const char *type;
        double price;
        QString refusal;
    };
    const Case cases[] = {
        {"SCONTRINO FISCALE", 10, u"Il documento selezionato (scontrino) non risulta idoneo per la Fatturazione "
                              "Elettronica.\r\rSelezionarne una fattura valida e riprovare..."_s},
        {"RICEVUTA NON FISCALE", 11, u"Il documento selezionato (RICEVUTA NON FISCALE) non risulta idoneo per la "
                                 "Fatturazione Elettronica.\r\rSelezionarne una fattura valida e riprovare..."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        auto s = sale("C1", c.type);
        s->add({articles[0], 1, c.price});
        s->pay(u"CONTANTI"_s);
        const com::Variant oid = s->confirm();
        show(u"Vendite"_s);
        ASSERT_TRUE(view().m_objCurDataSource->FindRowOID(oid));
        prompts->clear();

        ASSERT_TRUE(window->frame().runCommand(u"mnuExportFatturaElettronicaPA"_s));

        EXPECT_EQ(qvtest::promptTexts(*prompts), QStringList{c.refusal});
        EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation);
        EXPECT_EQ(complete(u"Vendite"_s, u"OID="_s + oid.toString())->ColValueStr(u"FileXML"_s), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EnvoiceView, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
