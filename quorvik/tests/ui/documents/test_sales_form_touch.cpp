// The sales form's touch panel on the shop's archive, on each engine:
// departments, their sectors, a sector's articles by keys; only rows marked
// for quick selection (or not marked) and with a description show; a
// department without sectors leads back; an article's key adds the row as
// its typed code does; the return key goes up a level; the size key
// enlarges the panel over the rows until a row is added.

#include "SalesFormFixture.h"

#include "quorvik/services/SettingsValues.h"

#include "datasource/clsDataSource.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"

#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class SalesFormTouch : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        if (HasFatalFailure()) return;
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
        const com::Variant food = add("Reparti", {{"Descrizione", "Alimentari"}});
        add("Reparti", {{"Descrizione", "Casa"}});
        const com::Variant hidden = add("Reparti", {{"Descrizione", "Nascosto"}});
        {
            auto ds = stored("Reparti", hidden);
            ds->setColValue(u"AbilitaAnteprima"_s, false);
            ds->UpdateRow();
        }
        const com::Variant bread = sector("Pane", "PANE", food);
        const com::Variant milk = sector("Latte", "LATTE", food);
        inSector(0, bread);
        inSector(1, milk);
        inSector(2, milk);
        auto a3 = article(2);
        a3->setColValue(u"DescrizioneBreve"_s, u"Yogurt"_s);
        ASSERT_EQ(qvtest::saveAsAForm(*a3).toStdString(), "");
        quorvik::SettingsSection(quorvik::kProductName, u"Vendite"_s).write(u"AbilitaFunzioniTouch"_s, u"TRUE"_s);
    }
    com::Variant sector(const char *description, const char *code, const com::Variant &department)
    {
        auto ds = complete(u"Settori"_s, u"1=0"_s);
        ds->NewRow();
        type(*ds, {{"Descrizione", QString::fromUtf8(description)}, {"Codice", QString::fromUtf8(code)}});
        ds->SetReference(u"Reparto"_s, u"OID:"_s + department.toString());
        EXPECT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "") << description;
        return ds->RowOID();
    }
    void inSector(int articleIndex, const com::Variant &sectorOID)
    {
        auto a = article(articleIndex);
        a->SetReference(u"Settore"_s, u"OID:"_s + sectorOID.toString());
        EXPECT_EQ(qvtest::saveAsAForm(*a).toStdString(), "");
    }
    ui::ControlArray<ui::CommandButton> &keys() { return ui::controlArray<ui::CommandButton>(&form(), "cmdTouchKeys"); }
    /// The captions of the keys shown, in their order.
    QStringList shownKeys()
    {
        QStringList out;
        for (int i : keys().indexes())
            if (i != 0 && keys()(i)->isVisibleTo(&form())) out << keys()(i)->Caption();
        return out;
    }
    void press(const QString &caption)
    {
        for (int i : keys().indexes())
            if (i != 0 && keys()(i)->Caption() == caption) {
                keys()(i)->click();
                ui::testing::settle();
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }
    void click(const char *name)
    {
        control<ui::CommandButton>(name)->click();
        ui::testing::settle();
    }
};

TEST_P(SalesFormTouch, DepartmentsSectorsAndArticlesByKeysAndAnArticleKeyAddsItsRow)
{
    ASSERT_TRUE(newSale());
    auto *panel = control<ui::PictureBox>("pnlTouch");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(control<QWidget>("dgSettori")->isVisible());
    EXPECT_EQ(shownKeys(), (QStringList{u"Alimentari"_s, u"Casa"_s})) << "not the hidden one, nor the empty one";
    EXPECT_FALSE(control<ui::CommandButton>("cmdTouchReturn")->isEnabled());

    press(u"Casa"_s);
    EXPECT_EQ(shownKeys(), (QStringList{u"Alimentari"_s, u"Casa"_s})) << "no sectors: back to the departments";

    press(u"Alimentari"_s);
    EXPECT_EQ(shownKeys(), (QStringList{u"Latte"_s, u"Pane"_s}));
    EXPECT_TRUE(control<ui::CommandButton>("cmdTouchReturn")->isEnabled());
    press(u"Latte"_s);
    EXPECT_EQ(shownKeys(), (QStringList{u"A2"_s, u"Yogurt"_s})) << "the short description when there is one";

    prompts->clear();
    press(u"Yogurt"_s);
    press(u"Yogurt"_s);
    auto rows = form().activeRows();
    ASSERT_EQ(rows->RowCount(false), 1) << "the same code again adds to its quantity";
    rows->RowFirst();
    EXPECT_EQ(rows->ColValueStr(u"Descrizione"_s), u"A3"_s);
    EXPECT_EQ(rows->ColValueStr(u"QuantitàScarico"_s), u"2"_s);
    EXPECT_EQ(text("lblTotale"), u"24,40"_s) << "2 x 10.00 + 22 %";
    EXPECT_EQ(prompts->beeps(), 2);

    // Enlarged over the rows; a row added gives them back their place.
    const ui::TwipsRect normal = ui::twipsGeometry(panel);
    click("cmdTouchLarge");
    EXPECT_GT(ui::twipsGeometry(panel).width, normal.width);
    EXPECT_EQ(control<ui::CommandButton>("cmdTouchLarge")->Caption(), u"2"_s);
    press(u"A2"_s);
    EXPECT_EQ(ui::twipsGeometry(panel).width, normal.width);
    EXPECT_EQ(control<ui::CommandButton>("cmdTouchLarge")->Caption(), u"1"_s);

    click("cmdTouchReturn");
    EXPECT_EQ(shownKeys(), (QStringList{u"Latte"_s, u"Pane"_s}));
    // The rows grids are drawn again once codes stop coming.
    QTest::qWait(150);
    ui::testing::settle();
    ui::testing::saveWindowArtifact(&form(), u"frmVendite-touch.png"_s);
}

// A single department shown opens on its sectors.
TEST_P(SalesFormTouch, ALevelWithOneChoiceIsPassedThrough)
{
    {
        auto ds = rows(u"Reparti"_s, u"Descrizione='Casa'"_s);
        ASSERT_TRUE(ds->RowFirst());
        ds->setColValue(u"AbilitaAnteprima"_s, false);
        ds->UpdateRow();
    }
    ASSERT_TRUE(newSale());
    EXPECT_EQ(shownKeys(), (QStringList{u"Latte"_s, u"Pane"_s})) << "the one department's sectors";
    press(u"Pane"_s);
    EXPECT_EQ(shownKeys(), QStringList{u"A1"_s});
}

// More articles than fit: pages of the page size the panel found, the
// previous-page key off on the first, the next-page key off on the last,
// every article over the pages in the order of their descriptions (the key
// that fills a page opens the next one, as the panel's filling does).
TEST_P(SalesFormTouch, MoreArticlesThanFitArePagedThroughInOrder)
{
    QStringList all{u"A2"_s, u"Yogurt"_s};  // A3's short description
    const com::Variant milk = rows(u"Settori"_s, u"Codice='LATTE'"_s)->RowOID();
    for (int i = 1; i <= 8; ++i) {
        const QString code = u"L%1"_s.arg(i);
        articles.push_back(storedArticle(code.toUtf8().constData()));
        inSector(int(articles.size()) - 1, milk);
        all << code;
    }
    ASSERT_TRUE(newSale());
    press(u"Alimentari"_s);
    press(u"Latte"_s);
    auto *prev = control<ui::CommandButton>("cmdTouchPrev");
    auto *next = control<ui::CommandButton>("cmdTouchNext");
    const int pageSize = int(shownKeys().size());
    ASSERT_GT(pageSize, 0);
    ASSERT_LT(pageSize, all.size()) << "the case needs more keys than a page holds";
    EXPECT_FALSE(prev->isEnabled());
    QStringList seen = shownKeys();
    for (int page = 1; next->isEnabled() && page < 20; ++page) {
        click("cmdTouchNext");
        EXPECT_TRUE(prev->isEnabled());
        QStringList keysShown = shownKeys();
        EXPECT_LE(keysShown.size(), pageSize + 1);
        if (!keysShown.isEmpty() && keysShown.first() == seen.last()) keysShown.removeFirst();
        seen << keysShown;
    }
    EXPECT_EQ(seen, all);
    click("cmdTouchPrev");
    EXPECT_TRUE(next->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormTouch, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
