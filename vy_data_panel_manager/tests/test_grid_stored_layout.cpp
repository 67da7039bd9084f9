// The data grid control's layout kept in the forms library's configuration
// file, on each engine: the permanent field sequence found again by a new
// control (as after a restart), the temporary one gone at the next
// binding, and a context name holding "]", after which no section can be
// named: the layout holds while the control lives and the user is told.

#include "DataGridFixture.h"

#include "forms_common/clsGridSetting.h"

#include "com/ComError.h"

#include <QFile>

namespace {

using namespace Qt::StringLiterals;

class StoredLayout : public vytest::DataGridFixture {
protected:
    /// A control made again on the form, as a restarted program makes it.
    void restart()
    {
        delete grid;
        grid = new vy::ctlVyDataGrid(&form);
        grid->setGeometry(0, 0, 700, 400);
        grid->show();
    }
};

TEST_P(StoredLayout, ThePermanentSequenceSurvivesARestartAndTheTemporaryOneTheBindingOnly)
{
    fillArticles(2);
    showBound(openArticles());
    chooseFields({u"Prezzo"_s, u"Codice"_s});

    vytest::menuItem(grid, u"Imposta &sequenza campi permanente..."_s)->trigger();
    ASSERT_EQ(columns(), (QStringList{u"Prezzo"_s, u"Codice"_s}));
    restart();
    showBound(openArticles());

    EXPECT_EQ(columns(), (QStringList{u"Prezzo"_s, u"Codice"_s})) << "found again after the restart";
    EXPECT_TRUE(vytest::menuItem(grid, u"Imposta &sequenza campi permanente..."_s)->isChecked());

    chooseFields({u"Descrizione"_s});
    QAction *temporary = vytest::menuItem(grid, u"Imposta &sequenza campi temporanea..."_s);
    temporary->trigger();
    EXPECT_EQ(columns(), QStringList{u"Descrizione"_s});
    EXPECT_TRUE(temporary->isChecked());
    EXPECT_FALSE(vytest::menuItem(grid, u"Imposta &sequenza campi permanente..."_s)->isEnabled());

    auto again = openArticles();
    grid->ManageDataSource(again);
    EXPECT_EQ(columns(), (QStringList{u"Prezzo"_s, u"Codice"_s})) << "the temporary sequence is gone";
    EXPECT_FALSE(temporary->isChecked());
    restart();
    showBound(openArticles());
    EXPECT_EQ(columns(), (QStringList{u"Prezzo"_s, u"Codice"_s}));
}

TEST_P(StoredLayout, AContextNameHoldingABracketShowsTheRowsAndSaysTheLayoutCannotBeKept)
{
    fillArticles(2);
    grid->setContextName(u"Vend]ite_"_s);
    chooseFields({u"Prezzo"_s, u"Codice"_s});
    showBound(openArticles());

    vytest::menuItem(grid, u"Imposta &sequenza campi permanente..."_s)->trigger();

    EXPECT_EQ(columns(), (QStringList{u"Prezzo"_s, u"Codice"_s})) << "the choice holds while the grid lives";
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.contains(u"Articoli_Vend]ite_"_s))
        << prompts->msgBoxes()[0].prompt.toStdString();
    EXPECT_THROW(grid->SaveSettings(true), com::ComError) << "the host hears of it too";
    grid->setDisableTotalsView(true);
    EXPECT_FALSE(QFile(modForm::GetConfigINIFile()).exists()) << "no section of another name took the layout";

    auto again = openArticles();
    grid->ManageDataSource(again);
    EXPECT_EQ(columns().mid(0, 2), (QStringList{u"Codice"_s, u"Descrizione"_s}))
        << "bound again with the table's own fields, as nothing could be kept";
    EXPECT_EQ(prompts->msgBoxes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredLayout, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
