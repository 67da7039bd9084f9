// The questions of the commission program's import that it cannot answer
// by itself, on the program's real archive, both engines: which customer
// and which article of Quorvik Solvane's names stand for, the similarity
// of the two texts, the article made or its price brought up to date, and
// the update choice kept for the next time.

#include "../../tables/articles/ShopFixture.h"
#include "../../support/SharedChecks.h"
#include "../../support/Till.h"

#include "quorvik/ui/documents/frmResolve_Corrispondenza.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"

#include "ado/Recordset.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"
#include "testing/ScopedEnvironment.h"

#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {

using namespace Qt::StringLiterals;
using quorvik::frmResolve_CorrispondenzaArticoli;
using quorvik::frmResolve_CorrispondenzaClienti;

TEST(SolvaneTexts, AWordLongEnoughFoundInQuorviksTextMakesThemSimilar)
{
    struct Case {
        const char *quorvik, *solvane;
        int minWord;
        bool similar;
    } const cases[] = {
        {"ROSSI MARIO SRL", "Rossi Mario S.r.l.", 5, true},   // ROSSI has five letters
        {"Verdi SpA", "Bianchi", 5, false},
        {"ROSSI MARIO  ", "rossi mario", 5, true},            // the same text
        {"Bar Sport", "Bar Sport Due", 5, true},              // SPORT
        {"Bar Roma", "Bar Sport", 5, false},                  // BAR is too short for a customer
        {"Vite M6 zincata", "VITE TCEI", 3, true},            // ... but not for an article
        {"Dado M6", "Vite M6", 3, false},                     // M6 is too short even so
    };
    for (const Case &c : cases)
        EXPECT_EQ(quorvik::SolvaneTextsSimilar(QString::fromUtf8(c.quorvik), QString::fromUtf8(c.solvane), c.minWord),
                  c.similar)
            << c.quorvik << " / " << c.solvane;
}

class SolvaneMatching : public qvtest::Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        ui::setPrompts(prompts);
        open();
        rossi = add("Clienti", {{"Codice", "C7"}, {"RagioneSociale", "ROSSI MARIO SRL"}});
        sector = add("Settori", {{"Descrizione", "Minuteria"}});
        vite = add("Articoli", {{"Codice", "VT01"}, {"Descrizione", "Vite TCEI M6"}, {"PrezzoVendita", 10.00},
                                {"Settore", com::Variant(u"OID:"_s + sector.toString())}});
    }
    void TearDown() override
    {
        ui::setPrompts(nullptr);
        Shop::TearDown();
    }

    /// Runs `act` inside the next dialog of class D that shows.
    template <class D>
    static void inside(std::function<void(D &)> act)
    {
        kftest::whenShown<D>([act](D &dialog) {
            ui::testing::settle();
            try {
                act(dialog);
            } catch (const com::ComError &e) {
                ADD_FAILURE() << e.description().toStdString();
            }
            if (dialog.isVisible()) dialog.cmdCancel_Click();
        });
    }
    /// Answers the next row list: the row whose `column` reads `value` is
    /// chosen (none when empty); what it listed is kept.
    void answerList(const QString &column, const QString &value)
    {
        kftest::whenShown<kforms::frmDataGrid>([this, column, value](kforms::frmDataGrid &list) {
            ui::testing::settle();
            ++listsShown;
            auto ds = list.DataSource();
            com::Variant mark;
            for (bool more = ds->RowFirst(); more; more = ds->RowNext())
                if (!value.isEmpty() && ds->ColValueStr(column) == value) mark = ds->Recordset()->Bookmark();
            if (mark.isEmpty()) {
                list.Unload();
                return;
            }
            list.findChild<ui::DataGrid *>(u"dgView"_s)->setBookmark(mark);
            list.findChild<vy::ctlVyCommand *>(u"cmdSelect"_s)->Click();
        });
    }
    static QString setting(const char *key)
    {
        return quorvik::SettingsSection(quorvik::kProductName, u"Configuration"_s).text(QString::fromUtf8(key));
    }
    QStringList said() const { return qvtest::promptTexts(*prompts); }
    template <class T>
    static T *control(QWidget &d, const char *name)
    {
        return ui::control<T>(&d, name);
    }

    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    QWidget owner;
    com::Variant rossi, vite, sector;
    int listsShown = 0;
};

// No customer known: the note, then the customers' list; closed without a
// choice, the dialog closes unconfirmed and the caller's values stay.
TEST_P(SolvaneMatching, AnUnknownCustomerIsLookedForAndALeftListLeavesItUnset)
{
    answerList(u"RagioneSociale"_s, QString());
    QString name = u"Rossi Mario S.r.l."_s;
    com::Variant customer;
    bool update = false;

    EXPECT_FALSE(frmResolve_CorrispondenzaClienti::ShowSelections(&owner, name, customer, update));

    EXPECT_EQ(listsShown, 1);
    ASSERT_EQ(said().size(), 1);
    EXPECT_EQ(said()[0], u"Il Cliente 'Rossi Mario S.r.l.' non è stato identificato in Quorvik quindi è necessario "
                         u"selezionarlo oppure aggiungerlo...\r\rN.B.: Per verificare se lo stesso Cliente esiste già "
                         u"in Quorvik eliminare parte del nome nella ricerca."_s);
    EXPECT_TRUE(customer.isEmpty());
    EXPECT_FALSE(update);
    EXPECT_EQ(setting("ChangeSolvane_Cliente"), QString()) << "nothing stored";
}

// A customer chosen from the list whose name shares a long word with
// Solvane's is taken without a question; the update box starts ticked
// while nothing is stored and its state is kept.
TEST_P(SolvaneMatching, AChosenCustomerOfASimilarNameIsTakenAndTheUpdateChoiceKept)
{
    inside<frmResolve_CorrispondenzaClienti>([&](frmResolve_CorrispondenzaClienti &d) {
        EXPECT_EQ(control<ui::CheckBox>(d, "chkChangeSolvane_Cliente")->Value(), ui::vbChecked);
        answerList(u"RagioneSociale"_s, u"ROSSI MARIO SRL"_s);
        control<ui::CommandButton>(d, "cmdSel_Cliente")->Click();
        EXPECT_EQ(control<QLineEdit>(d, "txtQuorvik")->text(), u"ROSSI MARIO SRL"_s);
        if (GetParam().kind == krxtSQLite) ui::testing::saveWindowArtifact(&d, u"frmResolve_CorrispondenzaClienti.png"_s);
        control<ui::CheckBox>(d, "chkChangeSolvane_Cliente")->setValue(ui::vbUnchecked);
        d.cmdOK_Click();
    });
    QString name = u"Rossi Mario S.r.l."_s;
    com::Variant customer = rossi;  // known: no note, no list at the start
    bool update = true;

    ASSERT_TRUE(frmResolve_CorrispondenzaClienti::ShowSelections(&owner, name, customer, update));

    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
    EXPECT_EQ(customer.toString(), rossi.toString());
    EXPECT_FALSE(update);
    EXPECT_EQ(setting("ChangeSolvane_Cliente"), u"0"_s);
    EXPECT_EQ(name, u"Rossi Mario S.r.l."_s);
}

// Names that share no long word are asked about; No keeps the dialog open.
TEST_P(SolvaneMatching, ADifferentCustomerIsAskedAbout)
{
    const QString question = u"<ATTENZIONE>\r\rLa Ragione Sociale selezionata per Quorvik è completamente differente "
                             u"da quella presente in Solvane...\r\rConfermi ?"_s;
    bool openAfterNo = false;
    inside<frmResolve_CorrispondenzaClienti>([&](frmResolve_CorrispondenzaClienti &d) {
        prompts->answerMsgBox(ui::vbNo);
        d.cmdOK_Click();
        openAfterNo = d.isVisible();
        prompts->answerMsgBox(ui::vbYes);
        d.cmdOK_Click();
    });
    QString name = u"Bianchi"_s;
    com::Variant customer = rossi;
    bool update = false;

    ASSERT_TRUE(frmResolve_CorrispondenzaClienti::ShowSelections(&owner, name, customer, update));

    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(said(), (QStringList{question, question}));
    EXPECT_TRUE(update) << "the box starts ticked";
    EXPECT_EQ(setting("ChangeSolvane_Cliente"), u"1"_s);
}

// No article known: Solvane's description and price stand in the boxes,
// "NUOVO" shows; a price of 0 is refused, one typed with a point is read
// with the decimal comma; confirmed, the article is made with the
// caller's sector and, with ProgrLen_Articoli 0, a progressive code of
// five characters (or the caller's code when it gives one).
TEST_P(SolvaneMatching, ANewArticleIsMadeAtThePriceConfirmed)
{
    struct Case {
        const char *code;
        int16_t progressiveLength;
    } const cases[] = {{"", 0}, {"AT4411", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        prompts->clear();
        quorvik::program().options.ProgrLen_Articoli = c.progressiveLength;
        QString shownDescription, shownPrice;
        bool newShown = false;
        inside<frmResolve_CorrispondenzaArticoli>([&](frmResolve_CorrispondenzaArticoli &d) {
            shownDescription = control<QLineEdit>(d, "txtQuorvik")->text();
            shownPrice = control<QLineEdit>(d, "txtSolvanePrice")->text();
            newShown = control<QLabel>(d, "lblNew")->isVisible();
            auto *price = control<ui::MaskEdBox>(d, "mskPrezzo");
            if (GetParam().kind == krxtSQLite && !*c.code)
                ui::testing::saveWindowArtifact(&d, u"frmResolve_CorrispondenzaArticoli.png"_s);
            price->setText(u"0"_s);
            d.cmdOK_Click();
            price->setText(u"12.5"_s);
            d.cmdOK_Click();
        });
        QString description = u"Staffa zincata 40x40"_s, code = QString::fromUtf8(c.code);
        com::Currency solvanePrice = com::Currency::fromDouble(11.00);
        com::Variant article, chosenSector = sector;
        bool update = false;

        ASSERT_TRUE(frmResolve_CorrispondenzaArticoli::ShowSelections(&owner, description, solvanePrice, article, code,
                                                                      chosenSector, update));

        EXPECT_EQ(shownDescription, u"Staffa zincata 40x40"_s);
        EXPECT_EQ(shownPrice, u"11,00"_s);
        EXPECT_TRUE(newShown);
        EXPECT_EQ(said(), QStringList{u"Devi impostare il prezzo dell'Articolo corrispondente in Quorvik."_s});
        ASSERT_FALSE(article.isEmpty());
        auto made = stored("Articoli", article);
        EXPECT_EQ(made->ColValueStr(u"Descrizione"_s), u"Staffa zincata 40x40"_s);
        EXPECT_EQ(made->ColValueNum(u"PrezzoVendita"_s).toCurrency(), com::Currency::fromDouble(12.50));
        EXPECT_EQ(made->ColValueStr(u"Settore.Descrizione"_s), u"Minuteria"_s);
        const QString madeCode = made->ColValueStr(u"Codice"_s);
        if (*c.code) EXPECT_EQ(madeCode, u"AT4411"_s);
        else EXPECT_TRUE(madeCode.size() == 5 && madeCode.toInt() > 0) << madeCode.toStdString();
        EXPECT_EQ(code, QString::fromUtf8(c.code)) << "the caller's code comes back unchanged";
        EXPECT_EQ(setting("ChangeSolvane_Articolo"), u"1"_s);
    }
}

// The automatic code of a new article is taken as the article is written.
// While another workstation holds the next code, 00001, for an article of
// its own, this one's confirmation waits for it (a second here) and is
// refused with the numbers' message, nothing made; once the other has
// written its article, confirmed again, the article is made with 00002.
TEST_P(SolvaneMatching, AnAutomaticCodeAnotherWorkstationHoldsIsNotGivenTooToTheNewArticle)
{
    if (GetParam().kind == krxtSQLite)
        GTEST_SKIP() << "on the local file the other workstation's held write refuses this one's write either way";
    quorvik::program().options.ProgrLen_Articoli = 0;
    qvtest::Till other(connectionString, u"CASSA2"_s, u"bruno"_s, int(GetParam().kind));
    ASSERT_EQ(other.answer().toStdString(), "ready");
    other.post(u"code 5"_s);
    ASSERT_EQ(other.answer().toStdString(), "ok 00001");
    cn->setCommandTimeout(1);
    QStringList refusal;
    QString written;
    inside<frmResolve_CorrispondenzaArticoli>([&](frmResolve_CorrispondenzaArticoli &d) {
        control<ui::MaskEdBox>(d, "mskPrezzo")->setText(u"12,50"_s);
        d.cmdOK_Click();
        refusal = said();
        other.post(u"write"_s);
        written = other.answer();
        d.cmdOK_Click();
    });
    QString description = u"Staffa zincata 40x40"_s, code;
    com::Currency solvanePrice = com::Currency::fromDouble(11.00);
    com::Variant article, chosenSector = sector;
    bool update = false;

    ASSERT_TRUE(frmResolve_CorrispondenzaArticoli::ShowSelections(&owner, description, solvanePrice, article, code,
                                                                  chosenSector, update));

    ASSERT_EQ(refusal.size(), 1) << refusal.join(u'|').toStdString();
    EXPECT_TRUE(refusal[0].contains(u"Un'altra postazione sta assegnando i progressivi di [Articoli.Codice]: riprovare"_s))
        << refusal[0].toStdString();
    EXPECT_EQ(written.toStdString(), "ok");
    ASSERT_FALSE(article.isEmpty());
    EXPECT_EQ(stored("Articoli", article)->ColValueStr(u"Codice"_s), u"00002"_s);
    EXPECT_EQ(texts(u"Articoli"_s, u"Codice"_s, u"Codice"_s, u"Codice IN ('00001', '00002')"_s),
              (QStringList{u"00001"_s, u"00002"_s}))
        << "each code once";
}

// A known article shows its own description and price, without "NUOVO";
// confirmed at another price its selling price follows; at the same price
// the row is not written again.
TEST_P(SolvaneMatching, AKnownArticleTakesTheConfirmedPriceOnlyWhenItDiffers)
{
    const auto signature = [this] { return stored("Articoli", vite)->ColValueStr(u"vy_Signature"_s); };
    const QString before = signature();
    // Prices whose final price (22 % VAT) needs no rounding: 12.20 and 15.25.
    for (const char *typed : {"10,00", "12,50"}) {
        SCOPED_TRACE(typed);
        QString shownDescription;
        bool newShown = true;
        inside<frmResolve_CorrispondenzaArticoli>([&](frmResolve_CorrispondenzaArticoli &d) {
            shownDescription = control<QLineEdit>(d, "txtQuorvik")->text();
            newShown = control<QLabel>(d, "lblNew")->isVisible();
            control<ui::MaskEdBox>(d, "mskPrezzo")->setText(QString::fromUtf8(typed));
            d.cmdOK_Click();
        });
        QString description = u"VITE TCEI 6X20"_s, code;
        com::Currency price = com::Currency::fromDouble(0.70);
        com::Variant article = vite, none;
        bool update = false;

        ASSERT_TRUE(frmResolve_CorrispondenzaArticoli::ShowSelections(&owner, description, price, article, code, none,
                                                                      update));

        EXPECT_EQ(shownDescription, u"Vite TCEI M6"_s);
        EXPECT_FALSE(newShown);
        EXPECT_TRUE(said().isEmpty()) << "VITE is a word of three letters or more";
        EXPECT_EQ(article.toString(), vite.toString());
        EXPECT_EQ(price, com::Currency::fromDouble(0.70)) << "Solvane's price comes back unchanged";
        if (QString::fromUtf8(typed) == u"10,00"_s) EXPECT_EQ(signature(), before) << "the same price: not written";
    }
    EXPECT_EQ(stored("Articoli", vite)->ColValueNum(u"PrezzoVendita"_s).toCurrency(), com::Currency::fromDouble(12.50));
}

INSTANTIATE_TEST_SUITE_P(Engines, SolvaneMatching, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
