// The sales form's tools menu and on-line service on an invoice typed in the
// form, both engines: the totals worked out again from the rows, the
// e-invoice previewed (generated first when asked: the file valid against
// both FatturaPA entry points, its page opened), the questions of a sale
// never generated or sent with errors, and the on-line service on the rows.

#include "SalesFormFixture.h"

#include "../../support/AnsweredBoxes.h"
#include "../../support/FatturaPA.h"
#include "../../support/ShopActivity.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/tests/DesktopOpens.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"

#include "wrappertools/WrapperTools.h"
#include "xml/XmlDom.h"

#include <QAction>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class SalesFormTools : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        // The e-invoice rules' boxes reach the object library's handler, as
        // before the program's start routes them to its own boxes: a start
        // earlier in the process leaves its routing in place.
        quorvik::modXMLSDIUtility::SetMessageBox({});
        wrappertools::registerFactories();
        qvtest::setShopActivity(*database, *cn);
        const com::Variant roma = row(u"Comuni"_s, u"Descrizione"_s, u"Roma"_s)->RowOID();
        add("Clienti", {{"Codice", "ALFA"}, {"RagioneSociale", "ALFA S.P.A."}, {"PartitaIva", "09876543217"},
                        {"CodiceFiscale", "09876543217"}, {"CodiceSDI", "ABC1234"}, {"Indirizzo", "Via Po 2"},
                        {"Città", roma}});
        defaults("ALFA", "FATTURA", "VENDITA");
    }
    void parameter(const char *name, const QString &details)
    {
        database->DB_SetParam(*cn, QString::fromLatin1(name), QString::fromLatin1(name), com::Variant(details));
    }
    void trigger(const char *item)
    {
        QAction *action = form().findChild<QAction *>(QString::fromUtf8(item));
        ASSERT_TRUE(action) << item;
        action->trigger();
        ui::testing::settle();
    }

};

// A1 twice at 10.00: 20.00, VAT 4.40, 24.40, whatever the header held.
TEST_P(SalesFormTools, RecalculatingTheTotalsTakesThemFromTheRowsAgain)
{
    ASSERT_TRUE(newSale(0));
    scan(u"A1"_s);
    scan(u"A1"_s);
    form().header()->setColValue(u"ImportoTotale"_s, 99.0);

    trigger("mnuToolsRecalcTotals");

    EXPECT_EQ(text("lblImponibile"), u"20,00"_s);
    EXPECT_EQ(text("lblIva"), u"4,40"_s);
    EXPECT_EQ(text("lblTotale"), u"24,40"_s);
    EXPECT_EQ(form().header()->ColValueNum(u"ImportoTotale"_s).toCurrency(), com::Currency::fromDouble(20.00));
}

// "Gestione &Dati..." opens the sale's own header in the data form; the
// form still holds its document after.
TEST_P(SalesFormTools, TheHeaderOpensInTheDataForm)
{
    ASSERT_TRUE(newSale(0));
    scan(u"A1"_s);
    kforms::clsKestrelForm::Implicit()->setUseExendedForms(true);
    com::Variant shown;
    kftest::whenShown<kforms::frmDataFormEx>([&](kforms::frmDataFormEx &data) {
        ui::testing::settle();
        if (data.DataSource()) shown = data.DataSource()->RowOID();
        data.Unload();
    });

    trigger("mnuToolsEdit");

    EXPECT_EQ(shown.toString(), form().header()->RowOID().toString());
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(form().activeRows()->RowCount(false), 1);
}

// Never generated: the question; No still previews, which finds no file;
// Yes writes the invoice's file, valid against both schemas, and shows its
// page; with the file written the next preview asks nothing.
TEST_P(SalesFormTools, ThePreviewOfAnInvoiceNeverGeneratedOffersToWriteItFirst)
{
    parameter("SYS_AutoEnvoice", u"True"_s);  // no question of the PDF copy
    parameter("SYS_DefaultEnvoiceXLS", QStringLiteral(QV_ENVOICE_STYLE));
    kftest::DesktopOpens desktop;
    ASSERT_TRUE(newSale(0));
    scan(u"A1"_s);
    scan(u"A1"_s);
    const QString question = u"La fattura elettronica non risulta generata...\r\rVuoi generarla adesso per la "
                             u"visualizzazione ?\r\r(in fase di invio verrà comunque rigenerata)"_s;

    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    trigger("mnuToolsEnvoiceXMLPreview");
    ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked()[0], question);
    EXPECT_TRUE(asked()[1].startsWith(u"File XML non trovato oppure non generato\r\r"_s));
    EXPECT_TRUE(form().header()->ColValueStr(u"FileXML"_s).isEmpty());
    EXPECT_TRUE(desktop.opened.isEmpty());

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    {
        // No report profile makes the PDF copy: the rules ask to go on without.
        cn->ExecuteQueryDirect(u"DELETE FROM TabProspettiStampa"_s);
        qvtest::AnsweredBoxes boxes;
        boxes.answers = {int(modLibTools::vbYes)};
        trigger("mnuToolsEnvoiceXMLPreview");
        ASSERT_EQ(boxes.prompts.size(), 1);
        EXPECT_TRUE(boxes.prompts[0].startsWith(u"Il documento PDF da allegare non è stato generato"_s));
    }
    // The PDF copy's print fails here without a report profile and says so; the file is written all the same.
    ASSERT_FALSE(asked().isEmpty());
    EXPECT_EQ(asked()[0], question);
    const QString file = form().header()->ColValueStr(u"FileXML"_s);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened[0].endsWith(u"_ElectronicEnvoice.html"_s)) << desktop.opened[0].toStdString();
    xml::DomDocument written;
    const QString path = form().header()->ColValueFileName(u"FileXML"_s);
    ASSERT_TRUE(written.load(path)) << path.toStdString();
    EXPECT_EQ(qvtest::schemaProblems(written).toStdString(), "");
    EXPECT_TRUE(written.xml().contains(u"ALFA S.P.A."_s));

    prompts->clear();
    trigger("mnuToolsEnvoiceXMLPreview");
    EXPECT_TRUE(asked().isEmpty()) << "a written file is shown as it is";
    EXPECT_EQ(desktop.opened.size(), 2);
}

// Sent with errors and no file: the offer to write it again; another
// state without a file asks nothing and only finds no file.
TEST_P(SalesFormTools, AnInvoiceSentWithErrorsIsOfferedAgainAndOtherStatesAreNot)
{
    ASSERT_TRUE(newSale(0));
    scan(u"A1"_s);
    struct Case {
        int state;
        const char *question;
    } const cases[] = {
        {3, "La fattura elettronica risulta inviata con errori...\r\rVuoi rigenerarla per la visualizzazione ?\r\r(in "
            "fase di invio verrà comunque rigenerata)"},
        {1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        form().header()->setColValue(u"StatoInvio"_s, c.state);
        prompts->clear();
        prompts->answerMsgBox(ui::vbNo);
        trigger("mnuToolsEnvoiceXMLPreview");
        const QStringList said = asked();
        ASSERT_EQ(said.size(), c.question ? 2 : 1) << said.join(u'|').toStdString();
        if (c.question) EXPECT_EQ(said[0], QString::fromUtf8(c.question));
        EXPECT_TRUE(said.last().startsWith(u"File XML non trovato oppure non generato\r\r"_s));
    }
}

// The on-line service runs on the rows shown, from the menu and from
// Alt+W: here it reports that none is configured for them.
TEST_P(SalesFormTools, TheOnLineServiceIsReachedFromItsMenuAndAltW)
{
    ASSERT_TRUE(newSale(0));
    scan(u"A1"_s);
    qvtest::AnsweredBoxes boxes;
    trigger("mnuOnLIneService");
    ASSERT_EQ(boxes.prompts.size(), 1);
    EXPECT_EQ(boxes.prompts[0], u"Servizio non trovato/i\r\rConfigurare almeno un Servizio per i dati <"_s
                                    + form().activeRows()->Table()->Description() + u">..."_s);

    QTest::keyClick(control<QLineEdit>("txtCode_Articolo"), Qt::Key_W, Qt::AltModifier);
    ui::testing::settle();
    EXPECT_EQ(boxes.prompts.size(), 2) << boxes.prompts.join(u'|').toStdString();
    EXPECT_EQ(form().activeRows()->RowCount(false), 1) << "the sale as it was";
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormTools, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
