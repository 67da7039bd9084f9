// References on the classic data form, driven from the keyboard: a single
// reference chosen in the row browser, a multiple reference's grid gaining
// and losing elements, and what reaches the archive when confirmed.

#include "DataFormArchive.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "util/modGlobal_sql.h"

#include "com/ComError.h"

#include "ui/data/FlexGrid.h"

#include <QLineEdit>

namespace {

using namespace dftest;

/// Answers the next row list with the row whose `column` shows `value`.
void chooseRow(const char *column, const char *value, QString *caption = nullptr)
{
    // The handler is only registered here and runs later, once a key has opened the list, so
    // callers arm it before they type that key. The arguments are captured by value because this
    // function has returned by then; whatever caption points to must still exist when the list
    // appears.
    kftest::whenShown<kforms::frmDataGrid>([=](kforms::frmDataGrid &list) {
        QTest::qWaitForWindowActive(&list);
        // The window can be up before its rows are, so this polls until the data source exists and
        // is open, for at most 200 rounds.
        for (int i = 0; i < 200 && (!list.DataSource() || list.DataSource()->DataClosed()); ++i) ui::testing::settle();
        ui::testing::settle();
        if (caption) *caption = list.windowTitle();
        list.findChild<QWidget *>(QStringLiteral("dgView"))->setFocus();
        type(QStringLiteral("^{HOME}"));
        const com::Variant name(QString::fromUtf8(column));
        // The search walks down from the first row and stops on the row that matches, so the
        // wanted value has to lie within ten steps of the top for Enter to choose it.
        for (int i = 0; i < 10 && list.DataSource()->ColValue(name).toString() != QString::fromUtf8(value); ++i)
            type(QStringLiteral("{DOWN}"));
        type(QStringLiteral("{ENTER}"));
    });
}

/// A key of the numeric pad, pressed in the focused control.
void keypad(Qt::Key key)
{
    // The modifier is what tells the pad's plus from the one on the main keyboard. The key goes to
    // whatever holds the focus, so the field has to be entered first.
    QTest::keyClick(QApplication::focusWidget(), key, Qt::KeypadModifier);
    ui::testing::settle();
    // The short wait keeps the event loop running, so that work the key left on a timer can start
    // before the second settle.
    QTest::qWait(20);
    ui::testing::settle();
}

// What the form displays and what the archive holds are checked separately: the lambdas read the
// open form, while these two readers query the article again after it has closed.
class DataFormReferences : public DataFormArchive {
protected:
    QStringList storedTaxes() const
    {
        auto ds = rows("Articoli", QStringLiteral("Codice = 'A001'"));
        QStringList codes;
        auto refs = ds->GetReference(QStringLiteral("Aliquote"));
        for (bool more = refs->RowFirst(); more && !refs->EOF_(); more = refs->RowNext())
            codes << refs->ColValue(com::Variant(QStringLiteral("Codice"))).toString();
        // Sorted so that a comparison does not depend on the order in which the links come back.
        codes.sort();
        return codes;
    }
    QString storedCategory() const
    {
        auto ds = rows("Articoli", QStringLiteral("Codice = 'A001'"));
        // An article without a category gives an empty string, and the reference is then not
        // followed at all.
        if (ds->ReferenceEmpty(com::Variant(QStringLiteral("Categoria")))) return {};
        return ds->GetReference(QStringLiteral("Categoria"))->ColValue(com::Variant(QStringLiteral("Codice"))).toString();
    }
};

// Delete does not blank a single reference: it opens the list, and the row chosen there takes the
// old one's place. The article starts on VITI and must end on CHIO, both on the form and in the
// archive.
TEST_P(DataFormReferences, DeleteOnASingleReferenceOpensTheListAndTheChosenRowReplacesItAndMovesOn)
{
    QString caption, text, focused;
    const com::Variant oid = editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Categoria");
        chooseRow("Codice", "CHIO", &caption);
        type(QStringLiteral("{DEL}"));
        text = shown(form, "Categoria");
        // Read before Enter confirms the form, while there is still an active control to ask.
        focused = form.impl().GetControlFieldName(form.impl().activeControl());
        type(QStringLiteral("~"));
    });

    EXPECT_FALSE(caption.isEmpty()) << "the list of categories opened";
    EXPECT_TRUE(text.contains(QStringLiteral("CHIO"))) << text.toStdString();
    EXPECT_NE(focused, QStringLiteral("Categoria")) << "the focus moved on to the next field";
    EXPECT_TRUE(modGlobal::IsSameValue(oid, article));
    EXPECT_EQ(storedCategory(), QStringLiteral("CHIO"));
}

// Entering an empty reference is itself what opens the list, and closing the list brings the focus
// back into that same field. The return must not count as a new entry, hence one list and the
// focus still on Categoria.
TEST_P(DataFormReferences, AListCancelledOnEnteringAnEmptyReferenceIsNotOpenedAgain)
{
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbYes);
    int lists = 0;
    QString focused;
    whenFormShown([&](kforms::frmDataForm &form) {
        kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &list) {
            ++lists;
            QTest::qWaitForWindowActive(&list);
            ui::testing::settle();
            type(QStringLiteral("{ESC}"));
        });
        clickLabel(form, "Categoria");
        ui::testing::settle();
        focused = form.impl().GetControlFieldName(form.impl().activeControl());
        type(QStringLiteral("{ESC}"));
    });
    // The condition 1=0 selects no rows, so the form has only the new article to work on. The call
    // returns after the form is closed, and an empty identifier means that nothing was written.
    const com::Variant oid = forms()->GetDataForm(table("Articoli")->GetDataSource(cn, QStringLiteral("1=0")))->AddRow({});

    EXPECT_TRUE(oid.isEmpty());
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(focused, QStringLiteral("Categoria")) << "the focus came back to the field";
    EXPECT_EQ(rows("Articoli")->RowCount(true), 2);
}

// Adds 22 and then 10, removes one line and confirms. The grid goes from two lines to one, and
// since 22 is what remains stored, the line removed was the 10, added last.
TEST_P(DataFormReferences, TaxesAddedAndRemovedInTheGridReachTheArchiveOnConfirm)
{
    // Answers the question that Delete asks further down; it has to be queued before the key is
    // pressed.
    prompts->answerMsgBox(ui::vbYes);
    int linesAfterAdding = 0, linesAfterRemoving = 0;
    QString firstLine;
    const com::Variant oid = editArticle([&](kforms::frmDataForm &form) {
        auto *grid = qobject_cast<ui::MSFlexGrid *>(editor(form, "Aliquote"));
        ASSERT_NE(grid, nullptr);
        for (const char *code : {"22", "10"}) {
            clickLabel(form, "Aliquote");
            chooseRow("Codice", code);
            keypad(Qt::Key_Plus);
        }
        clickLabel(form, "Aliquote");
        // Rows counts the heading line too, so one is taken off: three grid rows are two taxes.
        linesAfterAdding = grid->Rows() - 1;
        // The two cells are joined with nothing between them, so the spaces in the expected text,
        // the trailing one included, belong to the cells.
        firstLine = grid->TextMatrix(1, 0) + grid->TextMatrix(1, 1);
        type(QStringLiteral("{DEL}"));
        linesAfterRemoving = grid->Rows() - 1;
        type(QStringLiteral("~"));
    });

    EXPECT_EQ(linesAfterAdding, 2);
    EXPECT_EQ(firstLine, QStringLiteral("22 Ordinaria "));
    EXPECT_EQ(linesAfterRemoving, 1);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().front().prompt, QStringLiteral("Confermi l'eliminazione dell'emento selezionato ?"));
    // The second button, No, is the default, so an Enter pressed by habit does not remove the
    // element.
    EXPECT_EQ(prompts->msgBoxes().front().style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_FALSE(oid.isEmpty());
    EXPECT_EQ(storedTaxes(), QStringList{"22"}) << "only the element removed is gone";
}

// No answer is queued, because with no element to remove the question must not come up in the
// first place.
TEST_P(DataFormReferences, DeleteOnAGridWithoutElementsAsksNothing)
{
    editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Aliquote");
        type(QStringLiteral("{DEL}"));
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedTaxes(), QStringList());
}

// The article already refers to VITI. Typing z opens the list with z in its search and no row
// left, and closing it without a choice must leave VITI on the form and in the archive.
TEST_P(DataFormReferences, LettersTypedOnAReferenceSearchTheListAndNoMatchChangesNothing)
{
    QString searched, text;
    bool listShown = false;
    // Starts at -1 so that the 0 expected below can only come from a list that was really counted.
    int listed = -1;
    editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Categoria");
        kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &list) {
            listShown = true;
            QTest::qWaitForWindowActive(&list);
            for (int i = 0; i < 200 && (!list.DataSource() || list.DataSource()->DataClosed()); ++i) ui::testing::settle();
            ui::testing::settle();
            // Gives the search time to receive the key and filter the rows before both are read.
            QTest::qWait(50);
            if (auto *search = list.findChild<QLineEdit *>()) searched = search->text();
            listed = list.DataSource()->RowCount(true);
            // Esc first clears the search's filter; with the search emptied it closes the list.
            type(QStringLiteral("{ESC}{BS}{ESC}"));
        });
        type(QStringLiteral("z"));
        text = shown(form, "Categoria");
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_TRUE(listShown) << "typing on a reference opens its list";
    EXPECT_EQ(searched, QStringLiteral("z")) << "the key typed went on into the list's search";
    EXPECT_EQ(listed, 0) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("VITI"))) << text.toStdString();
    EXPECT_EQ(storedCategory(), QStringLiteral("VITI"));
    EXPECT_EQ(rows("Categorie")->RowCount(true), 2) << "nothing was added";
}

TEST_P(DataFormReferences, EveryLetterTypedBeforeTheListOpensReachesItsSearch)
{
    QString searched;
    editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Categoria");
        kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &list) {
            QTest::qWaitForWindowActive(&list);
            for (int i = 0; i < 200 && (!list.DataSource() || list.DataSource()->DataClosed()); ++i) ui::testing::settle();
            ui::testing::settle();
            QTest::qWait(50);
            if (auto *search = list.findChild<QLineEdit *>()) searched = search->text();
            // Three letters were typed, so three backspaces are needed to empty the search before
            // the last Esc can close the list.
            type(QStringLiteral("{ESC}{BS}{BS}{BS}{ESC}"));
        });
        // Typed faster than the list opens: the keys wait in the event queue.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("vit"));
        // The handler fills searched once the list is up. Waiting for it, for two seconds at most,
        // keeps the Esc that follows from being pressed before the list has had its turn.
        QTest::qWaitFor([&] { return !searched.isEmpty(); }, 2000);
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_EQ(searched, QStringLiteral("vit"));
}

TEST_P(DataFormReferences, OnAReadOnlyFormF2OpensTheReferencedRowReadOnlyAndNothingIsAddedOrRemoved)
{
    QString caption, nestedCaption;
    bool nestedReadOnly = false;
    int gridLines = -1;
    whenFormShown([&](kforms::frmDataForm &form) {
        caption = form.windowTitle();
        // Armed before F2, which opens the category's form on top of this one; the handler's Esc
        // closes that form, and the keys after it go to the article's form again.
        whenNestedFormShown(form, [&](kforms::frmDataForm &category) {
            nestedCaption = category.windowTitle();
            nestedReadOnly = category.impl().m_blnReadOnly;
            type(QStringLiteral("{ESC}"));
        });
        clickLabel(form, "Categoria");
        type(QStringLiteral("{F2}"));
        clickLabel(form, "Aliquote");
        // No list handler is armed and no answer is queued: on a read-only form plus must open no
        // list and Delete must ask nothing. The article has no taxes, so the grid stays at 0
        // lines.
        keypad(Qt::Key_Plus);
        type(QStringLiteral("{DEL}"));
        gridLines = qobject_cast<ui::MSFlexGrid *>(editor(form, "Aliquote"))->Rows() - 1;
        type(QStringLiteral("{ESC}"));
    });
    forms()->GetDataForm(articles())->ShowRow(false);

    EXPECT_EQ(caption, QStringLiteral("[ VISUALIZZAZIONE ]"));
    EXPECT_EQ(nestedCaption, QStringLiteral("[ VISUALIZZAZIONE ]")) << "the category opened to be seen";
    EXPECT_TRUE(nestedReadOnly);
    EXPECT_EQ(gridLines, 0) << "nothing added to a read-only form";
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedCategory(), QStringLiteral("VITI"));
}

TEST_P(DataFormReferences, ARefusedRemovalIsShownAndKeepsTheElementAndTheFocusEndsOnTheFieldARuleNames)
{
    auto ds = rows("Articoli", QStringLiteral("Codice = 'A001'"));
    // The tax is linked and written before a form opens, so both cases start from one stored
    // element; the assertion below confirms that taxes[0] is the 22.
    ds->SetReference(QStringLiteral("Aliquote"), taxes[0], false, false, false, false, false);
    ds->UpdateRow();
    ASSERT_EQ(storedTaxes(), QStringList{"22"});
    const struct {
        const char *what;
        bool refused;
        const char *focused;
        int linesLeft;
    } cases[] = {
        {"removed: the field the rule names takes the focus", false, "Descrizione", 0},
        {"refused: the error is shown and the element stays", true, "Aliquote", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what the previous case left, so the messages examined at the end belong to this
        // case alone.
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);   // remove the element
        prompts->answerMsgBox(ui::vbNo);    // no exception viewer
        QString focused;
        int lines = -1;
        editArticle([&](kforms::frmDataForm &form) {
            auto links = std::make_shared<int>(0);
            // Plays the part of an application rule that runs before the link is changed. It names
            // Descrizione in both cases, but only an accepted removal sends the focus there: when
            // it throws, the line stays and the focus remains on Aliquote.
            form.impl().DataSource->Events()->OnBeforeUpdateReference.connect(
                links, [&](clsDataSource &row, std::shared_ptr<clsDataSource> &, QString &, bool &, bool &) {
                    row.setRemarkableFieldName(QStringLiteral("Descrizione"));
                    if (c.refused)
                        throw com::ComError(1001, QStringLiteral("Articoli"), QStringLiteral("aliquota in uso"));
                });
            clickLabel(form, "Aliquote");
            type(QStringLiteral("{DEL}"));
            focused = form.impl().GetControlFieldName(form.impl().activeControl());
            lines = qobject_cast<ui::MSFlexGrid *>(editor(form, "Aliquote"))->Rows() - 1;
            type(QStringLiteral("{ESC}"));
        });

        const QStringList shown = messages(*prompts);
        EXPECT_EQ(focused, QString::fromUtf8(c.focused)) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines, c.linesLeft);
        // The error's text must appear in exactly one message when the removal is refused, and in
        // none when it goes through.
        EXPECT_EQ(shown.filter(QStringLiteral("aliquota in uso")).size(), c.refused ? 1 : 0);
        // Holds in the accepted case too: the grid is down to 0 lines, but Esc discards the
        // change, which also gives the next case the same starting point.
        EXPECT_EQ(storedTaxes(), QStringList{"22"}) << "the form was left without confirming";
    }
}

// Runs each test above once for every entry of kEngines, with engineName supplying the suffix that
// tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Engines, DataFormReferences, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
