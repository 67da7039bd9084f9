// Codes of a supply beyond the articles the shop has: an unknown code
// answered Yes becomes a new article through its form and the supply's row
// of it; Alt+W runs the on-line service, of which none is configured; a
// code typed once the archive was opened again.

#include "SupplyFormFixture.h"
#include "SharedArchive.h"

#include "../../support/AnsweredBoxes.h"

#include "database/clsKestrel.h"
#include "os/modOSWinUtil.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace Qt::StringLiterals;

class SupplyFormCodes : public qvtest::SupplyFormWindow {
protected:
    void SetUp() override
    {
        SupplyFormWindow::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(newSupply());
    }
};

// "N1" is no article: answered Yes, the article's form opens with the code
// given; saved bought at 4.00 and sold at 5.00 with 6 pieces typed as its stock, the 6 pieces are
// the supply's row instead (the article itself starts at none, the row
// loads them): 24.00 + 22 % = 29.28.
TEST_P(SupplyFormCodes, AnUnknownCodeAnsweredYesBecomesAnArticleAndItsRow)
{
    // The article's form shows its files: their folder is set.
    QDir().mkpath(QFileInfo(clsKestrel::ConfigINIFilePath()).path());
    clsKestrel::setRelativeBaseFilePath(quorvik::program().database->AppName().toString(), folders.path());
    prompts->clear();
    kftest::whenShown<quorvik::frmMsgBeep>([](quorvik::frmMsgBeep &box) {
        box.findChild<vy::ctlVyCommand *>(u"cmdYes"_s)->Click();
    });
    QString codeOffered;
    qvtest::whenDataFormShown([&](kforms::frmDataForm &form) {
        auto article = form.DataSource();
        codeOffered = article->ColValueStr(u"Codice"_s) + u'/' + article->ColValueStr(u"CodiceAggiuntivo"_s);
        article->setColValue(u"Descrizione"_s, u"Olio nuovo"_s);
        article->setColValue(u"PrezzoAcquisto"_s, 4.0);
        article->setColValue(u"PrezzoVendita"_s, 5.0);
        // The references an article needs, as the shop's first article has them.
        auto first = complete(u"Articoli"_s, u"OID="_s + articles[0].toString());
        for (const QString &reference : {u"Settore"_s, u"IVA"_s, u"UnitaMisura"_s, u"Deposito"_s})
            if (article->ColReferenceOID(reference).isNullish() && !first->ColReferenceOID(reference).isNullish())
                article->SetReference(reference, first->ColReferenceOID(reference));
        article->setColValue(u"Quantità"_s, 6.0);
        form.impl().cmdOK_Click();
    });

    // A scanner handing over the code and its line end in one go.
    supplyControl<QLineEdit>("txtCode_Articolo")->insert(u"N1\n"_s);
    ui::testing::settle();

    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_TRUE(answers->questions.isEmpty()) << answers->questions.join(u'|').toStdString();
    EXPECT_EQ(codeOffered, u"/N1"_s) << "the code typed is the additional code: Codice is numbered";
    EXPECT_EQ(count("Articoli"), 4);
    auto article = complete(u"Articoli"_s, u"CodiceAggiuntivo='N1'"_s);
    ASSERT_EQ(article->RowCount(false), 1);
    EXPECT_EQ(article->ColValueStr(u"Descrizione"_s), u"Olio nuovo"_s);
    EXPECT_EQ(article->ColValueStr(u"Quantità"_s), u"6"_s) << "the row's load is the stock";
    auto rows = supplyForm().activeRows();
    ASSERT_EQ(rows->RowCount(false), 1);
    rows->RowFirst();
    EXPECT_EQ(rows->ColValueStr(u"Descrizione"_s), u"Olio nuovo"_s);
    EXPECT_EQ(rows->ColValueStr(u"QuantitàCarico"_s), u"6"_s);
    EXPECT_EQ(supplyText("lblImponibile"), u"24,00"_s);
    EXPECT_EQ(supplyText("lblTotale"), u"29,28"_s);
    EXPECT_TRUE(supplyControl<QLineEdit>("txtCode_Articolo")->text().isEmpty());
}

// Alt+W runs the on-line service on the rows, which says that none is
// configured for them; the rows stay as they were.
TEST_P(SupplyFormCodes, AltWStartsTheOnLineServiceWhichSaysNoneIsConfigured)
{
    scanCode(u"A1"_s);
    qvtest::AnsweredBoxes boxes;
    QLineEdit *code = supplyControl<QLineEdit>("txtCode_Articolo");
    code->setFocus();
    QTest::keyClick(code, Qt::Key_W, Qt::AltModifier);
    ui::testing::settle();
    EXPECT_EQ(boxes.prompts, QStringList{u"Servizio non trovato/i\r\rConfigurare almeno un Servizio per i dati <"_s
                                         + supplyForm().activeRows()->Table()->Description() + u">..."_s});
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_EQ(supplyForm().activeRows()->RowCount(false), 1);
    EXPECT_TRUE(supplyForm().isVisible());
}

// The archive opened again between two supplies, as a restore opens it,
// the connection before closed: the window, which outlives its supplies,
// looks the next code up in the archive open now. A1 at its cost of 5,00:
// 5,00 + 22 % = 6,10.
TEST_P(SupplyFormCodes, ACodeTypedOnceTheArchiveIsOpenedAgainComesIn)
{
    scanCode(u"A1"_s);
    ASSERT_EQ(supplyForm().activeRows()->RowCount(false), 1);
    prompts->answerMsgBox(ui::vbYes);
    supplyForm().Unload();
    ui::testing::settle();
    const std::shared_ptr<clsConnection> before = cn;
    cn = qvtest::workstation(connectionString, GetParam().kind, database, u"CASSA1"_s, u"anna"_s);
    modOSWinUtil::OverrideLocalComputerName({});
    quorvik::program().connection = cn;
    before->Disconnect(true);
    prompts->clear();
    ASSERT_TRUE(newSupply());

    scanCode(u"A1"_s);

    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(supplyForm().activeRows()->RowCount(false), 1);
    EXPECT_EQ(supplyText("lblTotale"), u"6,10"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyFormCodes, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
