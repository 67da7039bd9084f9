// The data grid control's frame on each engine: the grid menu in its order,
// the fonts that the inner controls take (menus, command buttons and the
// progress bar keep theirs), a first initialization that fails shown at the
// showing and tried once more at the painting, the reference text of a
// row; the related data of a read-only or empty grid, and the panel
// manager's lookup on a form without one.

#include "DataGridFixture.h"

#include "vy_data_panel_manager/ctlVyDataPnlManager.h"
#include "vy_data_panel_manager/support/controlSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "table/clsTable.h"

#include "ui/controls/ProgressBar.h"
#include "ui/runtime/PropertyBag.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontDatabase>

namespace {

using namespace Qt::StringLiterals;

// Looks at the control as a whole: its menu, its fonts, its first initialization and the text that
// names a row. The inner controls are found by object name, so renaming one makes findChild return
// null.
class GridFrame : public vytest::DataGridFixture {};

TEST_P(GridFrame, TheGridMenuListsItsItemsInOrder)
{
    auto *menu = grid->findChild<QMenu *>(u"mnuGridSetting"_s);
    ASSERT_TRUE(menu);

    QStringList items;
    // Separators become "-", so the comparison covers the grouping as well as the order. The &
    // marks of the shortcut letters are part of the texts.
    for (QAction *a : menu->actions()) items << (a->isSeparator() ? u"-"_s : a->text());

    EXPECT_EQ(items, (QStringList{u"Visualizza &tutti i campi"_s, u"Visualizza griglia &estesa"_s, u"-"_s,
                                  u"Imposta &sequenza campi temporanea..."_s,
                                  u"Imposta &sequenza campi permanente..."_s,
                                  u"Annulla sequenza campi e dimensioni"_s, u"-"_s,
                                  u"&Abilita visualizzazione totali"_s, u"-"_s, u"Esporta MS Excel..."_s,
                                  u"Esporta Open Office Calc..."_s, u"Esporta File / Database..."_s, u"-"_s,
                                  u"Stampa..."_s, u"-"_s, u"Analsi Dati / Grafico..."_s, u"Analisi Query..."_s,
                                  u"-"_s, u"&Dati correlati"_s}));
}

TEST_P(GridFrame, TheChosenFontReachesTheInnerControlsButNotMenusButtonsAndTheProgressBar)
{
    const QStringList families = QFontDatabase::families();
    // The family must be installed on the machine; without it the checks below would fail for a
    // reason that has nothing to do with the control.
    ASSERT_TRUE(families.contains(u"Liberation Mono"_s));
    auto *menu = grid->findChild<QMenu *>(u"mnuGridSetting"_s);
    auto *stop = grid->findChild<vy::ctlVyCommand *>(u"cmdStop"_s);
    auto *bar = grid->findChild<ui::ProgressBar *>(u"pbLoading"_s);
    // Read before the names are set, as these are the values that must come through unchanged.
    const QString menuFont = menu->font().family(), stopFont = stop->font().family(),
                  barFont = bar->font().family();
    // The first name is expected to match no installed family, so the second is taken. Case does
    // not matter in the match, and CurFontName returns the family's own spelling.
    grid->setFontNames(u"Nessuno,liberation mono"_s);

    showBound(openArticles());

    EXPECT_EQ(grid->CurFontName(), u"Liberation Mono"_s);
    EXPECT_EQ(grid->DataGrid()->font().family(), u"Liberation Mono"_s);
    EXPECT_EQ(grid->ExtendedGrid()->font().family(), u"Liberation Mono"_s);
    EXPECT_EQ(menu->font().family(), menuFont);
    EXPECT_EQ(stop->font().family(), stopFont);
    EXPECT_EQ(bar->font().family(), barFont);
}

TEST_P(GridFrame, AFailedFirstInitializationIsShownAtTheShowingAndTriedOnceMoreAtThePainting)
{
    auto closed = articles();
    grid->setKeepDataOpen(true);
    // Dropped after the source is made but before it is opened, so the failure falls in the
    // control's first initialization.
    cn->ExecuteQueryDirect(u"DROP TABLE Articoli"_s);   // the data cannot be opened

    showBound(closed);
    // Asks for a repaint, which settle() then lets happen. Exactly two messages means one try at
    // the showing and one at the painting; further paints must not add a third.
    grid->update();
    ui::testing::settle();

    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(u"Show: [First Initialization] "_s))
        << prompts->msgBoxes()[0].prompt.toStdString();
    EXPECT_TRUE(prompts->msgBoxes()[1].prompt.startsWith(u"Paint: [First Initialization] "_s))
        << prompts->msgBoxes()[1].prompt.toStdString();
}

TEST_P(GridFrame, TheReferenceTextOfARowJoinsItsCodeAndItsShownDescriptions)
{
    fillArticles(2);
    // Gives the second article the zero that the third case below needs.
    cn->ExecuteQueryDirect(u"UPDATE Articoli SET Quantita = 0 WHERE Codice = 'ART000002'"_s);
    auto ds = openArticles();
    // Parts are joined by " | " between one leading blank and six trailing ones. Descrizione
    // stands by its value alone, Quantita as "Quantita=1", and an empty Note is dropped. When no
    // part is left the result is an empty string, without the blanks.
    const struct {
        int row;
        const char *code, *descriptions, *text;
    } cases[] = {
        {1, "Codice", "Descrizione", " ART000001 | Articolo 1      "},
        {1, "Codice", "Descrizione,Quantita,Note", " ART000001 | Articolo 1 | Quantita=1      "},
        {2, "", "Descrizione,Quantita", " Articolo 2      "},   // a zero is left out
        {2, "Codice", "", " ART000002      "},
        {1, "", "Note", ""},
        {1, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.descriptions);
        // Each case starts again from the first row, so none depends on where the one before left
        // the source.
        ds->RowFirst();
        if (c.row == 2) ds->RowNext();

        EXPECT_EQ(vy::modForm::GetRowReferenceText(*ds, QString::fromLatin1(c.code),
                                                   QString::fromLatin1(c.descriptions)),
                  QString::fromLatin1(c.text));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, GridFrame, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace

namespace {

// Covers what the grid reaches outside itself: the forms of related tables and the panel manager
// on its host form.
class GridRelations : public vytest::DataGridFixture {
protected:
    QStringList relatedEntries() const
    {
        QStringList out;
        for (QAction *a : grid->findChild<QMenu *>(u"mnuAssociation"_s)->actions()) out << a->text();
        return out;
    }
    /// The focus entering the control, as the host's form gives it.
    void focusEnters()
    {
        // sendEvent delivers at once and does not take ownership, so an event on the stack is
        // enough and the result can be checked on the next line.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(grid, &in);
    }
};

TEST_P(GridRelations, AReadOnlyGridOpensForViewingAndAnEmptyOneOffersNoEntries)
{
    fillArticles(2);
    // The second article loses its reference here, for the step that tries to open its category.
    cn->ExecuteQueryDirect(u"UPDATE Articoli SET OID_Categoria = NULL WHERE Codice = 'ART000002'"_s);
    grid->setReadOnly(true);
    auto categories = table("Categorie")->GetDataSource(cn, u"1=1"_s);
    // Articles refer to categories, so with categories bound the article table is offered among
    // the related entries.
    showBound(categories);
    const QString articlesEntry = table("Articoli")->PresentationName(false);
    ASSERT_TRUE(relatedEntries().contains(articlesEntry));

    grid->ViewContainerRefTable(1);
    // ro=1 shows that the grid's read-only setting is handed on to the form it opens.
    EXPECT_EQ(vytest::lines(forms->calls), vytest::lines({u"GetDataForm Articoli parent=ctlVyDataGrid keys="_s,
                                                          u"ShowRows -1 -1 sel=0   ro=1 propose=missing"_s}));

    // An article without its category: nothing to open.
    forms->calls.clear();
    auto articles = openArticles();
    grid->ManageDataSource(articles);
    // Stands on the article with the NULL category. A single beep answers the request and no form
    // is asked for; the count of 1 also shows that the earlier steps did not beep.
    articles->RowLast();
    grid->ViewReferencedTable(1);
    EXPECT_EQ(prompts->beeps(), 1);
    EXPECT_TRUE(forms->calls.isEmpty());

    auto none = table("Categorie")->GetDataSource(cn, u"1=0"_s);
    grid->ManageDataSource(none);
    // The table still has its relations, but without a current row there is nothing to relate, so
    // only the three group headers remain.
    EXPECT_EQ(relatedEntries(), (QStringList{u"< Riferimenti >"_s, u"< Contenitori >"_s, u"< Associati >"_s}))
        << "the headers alone";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(GridRelations, OnAFormWithoutAPanelManagerTheLookupFindsNoneUntilThePropertiesAreReadAgain)
{
    grid->setAutoBoundManger(true);
    EXPECT_EQ(grid->DataPanelManger(), nullptr);
    showBound(openArticles());
    // The form is its parent and deletes it. It is created after the grid has been shown, so the
    // first lookup could not have found it.
    auto *manager = new vy::ctlVyDataPnlManager(&form);
    manager->setObjectName(u"VyDataPnlManager1"_s);

    focusEnters();
    // A lookup that finds nothing counts as done, so entering the control again does not repeat
    // it.
    EXPECT_EQ(grid->DataPanelManger(), nullptr) << "looked up once already";

    // Reading the properties makes the control ready to look once more. The form is then hidden
    // and shown and the focus given again before the manager is expected.
    grid->ReadProperties(ui::PropertyBag());
    form.hide();
    form.show();
    ui::testing::settle();
    focusEnters();
    EXPECT_EQ(grid->DataPanelManger(), manager);
}

INSTANTIATE_TEST_SUITE_P(Engines, GridRelations, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
