// The references of an article in the data panel, on each engine: the
// taxes' grid (columns, rows added from the row list and removed, sorted
// by a header click, searched by a right click), the category's lookup box
// (a missing code offered for insertion after the host left it alone),
// the family chosen or made new from its section's heading, a category
// duplicated, and where the requests go without a panel manager.

#include "ArticlePanelFixture.h"

#include "vy_data_panel_manager/ctlVyDataReference.h"
#include "vy_data_panel_manager/tests/RecordingFormsLibrary.h"

#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "util/modGlobal_sql.h"

#include "os/modOSWinUtil_ini.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>

namespace {

using namespace Qt::StringLiterals;

/// A host's answer to the panel's row lists and data forms, recorded.
struct HostAnswers {
    // One entry per signal, in the order raised. A "form" entry leaves codeColumn and proposed
    // empty, because only the row list handler fills them.
    struct Request {
        QString kind;   ///< "rows" or "form"
        QString table;
        // Stays -1 for a row list, which has no action; a data form request carries the panel's
        // own value, 0 for a new row.
        int32_t action = -1;
        QString codeColumn;
        QString sendKeys;
        com::Variant proposed;   ///< the OID the panel passed in
    };
    std::vector<Request> requests;
    // Must be set before the key or click that raises the request. Left unset, the handler does
    // not touch the OID the panel passed in.
    std::function<com::Variant(clsDataSource &)> pick;   ///< the row chosen or written; Empty: none
    // Goes back to the panel with the OID; a test sets it to false to play a host that does not
    // handle the request.
    bool managed = true;
};

// Answers both request signals for each test: a test sets host.pick, acts on the panel, then reads
// host.requests to see what was asked and the grid or ds to see what came of it.
class PanelReferences : public vytest::ArticlePanelFixture {
protected:
    void SetUp() override
    {
        // The base must have finished before the connections below use its panel; a fatal failure
        // there ends this set-up too.
        ASSERT_NO_FATAL_FAILURE(ArticlePanelFixture::SetUp());
        QObject::connect(panel, &vy::ctlVyDataPanel::OnRequestDataRows, panel,
                         [this](std::shared_ptr<clsDataSource> &rows, const QString &keys, int32_t, int32_t, bool,
                                const QString &, const QString &code, bool, com::Variant &oid, bool &managed) {
                             // Recorded before pick runs, because pick's result overwrites oid and
                             // the panel's proposal would be lost.
                             host.requests.push_back({u"rows"_s, rows->Table()->Name(), -1, code, keys, oid});
                             // oid and managed are reference arguments, so the answer is back with
                             // the panel as soon as the signal returns.
                             if (host.pick) oid = host.pick(*rows);
                             managed = host.managed;
                         });
        QObject::connect(panel, &vy::ctlVyDataPanel::OnRequestDataForm, panel,
                         [this](std::shared_ptr<clsDataSource> &rows, int32_t action, const QString &keys, int32_t,
                                int32_t, com::Variant &oid, bool &managed) {
                             host.requests.push_back({u"form"_s, rows->Table()->Name(), action, {}, keys});
                             if (host.pick) oid = host.pick(*rows);
                             managed = host.managed;
                         });
    }
    // Gives null if the field is shown by another kind of control, which the first grid test below
    // asserts against.
    ui::MSFlexGrid *taxGrid() const { return qobject_cast<ui::MSFlexGrid *>(panel->GetFieldControl(u"Aliquote"_s)); }
    vy::ctlVyDataReference *categoryBox() const
    {
        return qobject_cast<vy::ctlVyDataReference *>(panel->GetFieldControl(u"Categoria"_s));
    }
    QStringList column(int col) const
    {
        QStringList out;
        // Row 0 holds the headings, so a grid without elements gives an empty list. The cells are
        // trimmed because grid texts carry padding, like the leading space in " Codice".
        for (int r = 1; r < taxGrid()->Rows(); ++r) out << taxGrid()->TextMatrix(r, col).trimmed();
        return out;
    }
    void focusTaxes()
    {
        // The grid must hold the focus before keys are sent to it; settling lets the panel react
        // to the change first.
        taxGrid()->setFocus();
        ui::testing::settle();
    }
    /// Waits for the command a key or menu queued.
    static void runQueued()
    {
        // The command runs from the event loop after the key handler has returned, so the loop has
        // to turn before the grid is read. Settling then finishes what the command set off.
        QTest::qWait(10);
        ui::testing::settle();
    }
    long storedTaxes(const com::Variant &articleOid) const
    {
        // The article is read again through a new data source, so the count shows what was written
        // and not what the panel still holds unsaved.
        auto rows = rows_("Articoli", articleOid);
        return rows->GetReference(u"Aliquote"_s)->RowCount(false);
    }
    std::shared_ptr<clsDataSource> rows_(const char *name, const com::Variant &oid) const
    {
        return table(name)->GetDataSource(cn, u"OID = "_s + oid.toString());
    }

    /// Types into the category's lookup box and leaves it.
    void typeCategory(const QString &text)
    {
        vy::ctlVyDataReference *box = categoryBox();
        box->setFocus();
        ui::testing::settle();
        box->txtRefContent()->setText(text);
        // Turned off once the text is in, so that the search which follows comes from leaving the
        // box and not from this timer.
        box->tmFieldHelp()->setEnabled(false);
        // Moving the focus to another field is what makes the box look up its text.
        panel->GetFieldControl(u"Codice"_s)->setFocus();
        ui::testing::settle();
    }

    HostAnswers host;
};

TEST_P(PanelReferences, TheTaxesGridHasCodeDescriptionAndAHiddenOidColumn)
{
    ui::MSFlexGrid *grid = taxGrid();
    ASSERT_TRUE(grid);

    EXPECT_EQ(grid->Cols(), 3);
    EXPECT_EQ(grid->TextMatrix(0, 0), u" Codice"_s);
    EXPECT_EQ(grid->TextMatrix(0, 1), u" Descrizione"_s);
    // A width of 0 keeps the OID in each row, where code can read it, without showing it.
    EXPECT_EQ(grid->ColWidth(2), 0) << "the OID column is hidden";
    EXPECT_GT(grid->ColWidth(1), grid->ColWidth(0)) << "40 characters against 10";
    // Rows() counts the heading row, so 1 means no elements.
    EXPECT_EQ(grid->Rows(), 1) << "the article has no tax yet";
}

TEST_P(PanelReferences, ATaxChosenFromTheRowListJoinsTheGridAndDeleteTakesItAway)
{
    // The host answers with this tax whatever rows it is offered; it is the one with code 10.
    host.pick = [this](clsDataSource &) { return taxes[1]; };
    focusTaxes();

    QTest::keyClick(taxGrid(), Qt::Key_Plus);
    runQueued();

    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].kind, u"rows"_s);
    EXPECT_EQ(host.requests[0].table, u"Aliquote"_s);
    EXPECT_EQ(host.requests[0].codeColumn, u"Codice"_s);
    EXPECT_EQ(column(0), QStringList{u"10"_s});
    EXPECT_EQ(column(1), QStringList{u"Ridotta"_s});

    // The pick is replaced between the two keys, since one function answers each request.
    host.pick = [this](clsDataSource &) { return taxes[2]; };
    QTest::keyClick(taxGrid(), Qt::Key_Plus);
    runQueued();
    EXPECT_EQ(column(0), (QStringList{u"10"_s, u"4"_s}));

    // Row 1 is the first element, code 10; Delete acts on the grid's current row.
    taxGrid()->setRow(1);
    QTest::keyClick(taxGrid(), Qt::Key_Delete);
    runQueued();

    EXPECT_EQ(column(0), QStringList{u"4"_s});
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "a tax is no owned row: nothing is asked";
    com::Variant oid;
    // The links reach the database only with this update: two added and one removed leave 2 - 1 =
    // 1 stored.
    ASSERT_TRUE(panel->Update(oid));
    EXPECT_EQ(storedTaxes(article), 1);
}

TEST_P(PanelReferences, AHeaderClickSortsAndARightClickSearches)
{
    // The links are made on the data source itself, with no request to the host; the grid follows
    // once events have settled.
    for (int i = 0; i < 3; ++i) ds->SetReference(u"Aliquote"_s, taxes[i]);
    ui::testing::settle();
    ASSERT_EQ(column(0), (QStringList{u"22"_s, u"10"_s, u"4"_s}));
    ui::MSFlexGrid *grid = taxGrid();
    // Column widths are in twips, 15 to a pixel, while the mouse works in pixels. A first column
    // of 1500 twips would end at 100, giving x = 110, inside the second column; y = 5 falls in the
    // heading row.
    const QPoint descriptionHeader(int(grid->ColWidth(0) / 15) + 10, 5);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, descriptionHeader);
    EXPECT_EQ(column(1), (QStringList{u"Minima"_s, u"Ordinaria"_s, u"Ridotta"_s}));
    // A second click on the same heading turns the order round, and the searches below rely on
    // this descending order.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, descriptionHeader);
    EXPECT_EQ(column(1), (QStringList{u"Ridotta"_s, u"Ordinaria"_s, u"Minima"_s}));

    // The answer must be waiting before the click, because the input box is opened and answered
    // while the click is handled.
    prompts->answerInputBox(u"ORDIN"_s);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, descriptionHeader);
    ASSERT_EQ(prompts->inputBoxes().size(), 1u);
    EXPECT_EQ(prompts->inputBoxes()[0].prompt, u"Ricerca in [ Descrizione ]"_s);
    // The rows now read Ridotta, Ordinaria, Minima, so the match is row 2. The capitals in "ORDIN"
    // show that case does not count.
    EXPECT_EQ(grid->Row(), 2);

    // The same search goes on below row 2, where only Minima is left, so it finds nothing and the
    // current row returns to 0.
    prompts->answerInputBox(u"ORDIN"_s);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, descriptionHeader);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Non trovato..."_s);
    EXPECT_EQ(grid->Row(), 0) << "the next search starts from the top";
}

TEST_P(PanelReferences, AMissingCategoryIsOfferedForInsertionWhenTheHostLeavesIt)
{
    int hostAsked = 0;
    // The handler leaves its last argument alone, so the panel takes the text as not handled and
    // goes on to its own question.
    QObject::connect(panel, &vy::ctlVyDataPanel::OnReferenceSearchNotFound, panel,
                     [&](std::shared_ptr<clsDataSource> &, QString &name, QString &text, bool &) {
                         ++hostAsked;
                         EXPECT_EQ(name, u"Categoria"_s);
                         EXPECT_EQ(text, u"Bulloni"_s);
                     });
    host.pick = [](clsDataSource &rows) {
        // The new row reaches the host with the typed text already in its description; the host
        // adds the code, writes the row and returns its OID for the link.
        EXPECT_EQ(rows.ColValue(com::Variant(u"Descrizione"_s)).toString(), u"Bulloni"_s);
        rows.setColValue(com::Variant(u"Codice"_s), com::Variant(u"BULL"_s));
        return rows.UpdateRow(false);
    };
    // Queued before the typing, since the question comes up while the box is losing the focus.
    prompts->answerMsgBox(ui::vbYes);

    typeCategory(u"Bulloni"_s);

    EXPECT_EQ(hostAsked, 1);
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u" 'Bulloni' non trovato...\r\rVuoi inserirlo?"_s);
    // The second button, No, is the default, so pressing Enter inserts nothing.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation | ui::vbYesNo | ui::vbDefaultButton2);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].kind, u"form"_s);
    EXPECT_EQ(host.requests[0].action, 0) << "a new category";
    auto stored = rows("Categorie", u"Codice = 'BULL'"_s);
    ASSERT_FALSE(stored->DataEmpty());
    // The stored row is found by its code and compared by OID, which proves the article is linked
    // to the very row the host wrote.
    EXPECT_TRUE(modGlobal::IsSameOID(ds->ColReferenceOID(com::Variant(u"Categoria"_s)), stored->RowOID(false)));
}

TEST_P(PanelReferences, AHostThatHandlesTheMissingTextSilencesThePanel)
{
    // Setting the flag to true ends the matter for the panel. No answer and no pick are prepared,
    // as neither a question nor a form may follow.
    QObject::connect(panel, &vy::ctlVyDataPanel::OnReferenceSearchNotFound, panel,
                     [&](std::shared_ptr<clsDataSource> &, QString &, QString &, bool &managed) { managed = true; });

    typeCategory(u"Bulloni"_s);

    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_TRUE(host.requests.empty());
}

TEST_P(PanelReferences, TheFamilyIsChosenFromItsHeadingOrMadeNew)
{
    QLabel *heading = nullptr;
    // More than one label can carry this name, so the visible one is taken; a hidden one could not
    // be clicked by a user.
    for (auto *l : panel->findChildren<QLabel *>(u"alblParentHead"_s))
        if (l->isVisible()) heading = l;
    ASSERT_TRUE(heading);
    const com::Variant colours = rows("Famiglie", u"Famiglia = 'COLO'"_s)->RowOID(false);
    host.pick = [&](clsDataSource &) { return colours; };
    // The click brings up a notice and then a menu, so both answers are set before it.
    prompts->answerMsgBox(ui::vbYes);
    popups->choose(u"mnuParentSelect"_s);

    QTest::mouseClick(heading, Qt::LeftButton);
    runQueued();

    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(u"INFORMAZIONE\rQuesta funzione permette di modificare i dati di "_s));
    ASSERT_EQ(popups->calls().size(), 1u);
    EXPECT_EQ(popups->calls()[0].items, (QStringList{u"&Seleziona..."_s, u"&Nuovo"_s, u"Copia Nuovo"_s}));
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].table, u"Famiglie"_s);
    // The chosen family becomes the parent of the article's row; it is compared by OID, not by its
    // text.
    EXPECT_TRUE(modGlobal::IsSameOID(ds->ParentRowOID({}), colours));

    // The second pass starts from the family just chosen, so the copied description below must be
    // "Colori" and not that of the article's first family.
    prompts->answerMsgBox(ui::vbYes);
    popups->choose(u"mnuParentCopyNew"_s);
    QTest::mouseClick(heading, Qt::LeftButton);
    runQueued();

    auto parent = ds->GetParent(true);
    EXPECT_TRUE(parent->RowAdding()) << "a new family in place of the current one";
    EXPECT_EQ(parent->ColValue(com::Variant(u"DescrizioneFamiglia"_s)).toString(), u"Colori"_s);
    EXPECT_EQ(host.requests.size(), 1u) << "no list for a new family";
}

TEST_P(PanelReferences, WithoutAManagerAnUnmanagedAnswerLinksNothing)
{
    // A valid tax is still returned, so only the false flag can explain why nothing is linked.
    host.pick = [this](clsDataSource &) { return taxes[0]; };
    host.managed = false;
    focusTaxes();

    QTest::keyClick(taxGrid(), Qt::Key_Plus);
    runQueued();

    // The request must have been made, or the unchanged grid would prove nothing.
    EXPECT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(taxGrid()->Rows(), 1) << "the host left the request alone: the OID is not taken";
}

// Runs the suite once per engine. GoogleTest matches tests to instantiations when the program
// starts, so the PanelReferences tests defined further down are covered as well.
INSTANTIATE_TEST_SUITE_P(Engines, PanelReferences, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace

namespace {

using PanelReferencesPicture = PanelReferences;

// The alias gives these tests a suite name of their own, so they can be instantiated for one
// engine without touching the other tests of the same fixture.
TEST_P(PanelReferencesPicture, TheTaxesGridIsKeptAsAPicture)
{
    for (int i = 0; i < 3; ++i) ds->SetReference(u"Aliquote"_s, taxes[i]);
    ui::testing::settle();
    focusTaxes();

    const QString picture = ui::testing::saveWindowArtifact(&form, u"ctlVyDataPanel-aliquote.png"_s);

    EXPECT_TRUE(QFileInfo::exists(picture));
    // Checks that the grid in the picture was filled, which the existence of the file does not
    // show.
    EXPECT_EQ(column(1), (QStringList{u"Ordinaria"_s, u"Ridotta"_s, u"Minima"_s}));
}

// One engine only, so a single run writes the picture; each further engine would write to the same
// file name.
INSTANTIATE_TEST_SUITE_P(SQLite, PanelReferencesPicture, ::testing::Values(kftest::kEngines[0]), kftest::engineName);

} // namespace

namespace {

TEST_P(PanelReferences, ATaxDeletedByAnotherWorkstationLeavesTheGridAndItsElementsUsable)
{
    for (int i = 0; i < 3; ++i) ds->SetReference(u"Aliquote"_s, taxes[i]);
    com::Variant oid;
    // The three links must be stored before the delete, or the raw statement would leave no link
    // behind.
    ASSERT_TRUE(panel->Update(oid));
    ui::testing::settle();
    ASSERT_EQ(column(0), (QStringList{u"22"_s, u"10"_s, u"4"_s}));
    // Another program removes the tax row itself, leaving the article's link to it.
    if (sqlite()) cn->ExecuteQueryDirect(u"PRAGMA foreign_keys = OFF"_s);
    cn->ExecuteQueryDirect(u"DELETE FROM Aliquote WHERE Codice = '10'"_s);

    // The panel does not learn of the outside delete by itself and has to be told to read again.
    // The link to code 10 then gives no row, leaving two elements.
    panel->ReloadReference();
    ui::testing::settle();

    EXPECT_EQ(column(0), (QStringList{u"22"_s, u"4"_s}));
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "the elements counted and read agree: nothing to report";
    focusTaxes();
    // Row 2 is now code 4, the element after the gap, so Delete must remove that link and not the
    // one to the missing tax.
    taxGrid()->setRow(2);
    QTest::keyClick(taxGrid(), Qt::Key_Delete);
    runQueued();
    EXPECT_EQ(column(0), QStringList{u"22"_s});
    ASSERT_TRUE(panel->Update(oid));
    // Only code 22 counts here: the link to 4 was removed and the one to 10 leads to no row.
    EXPECT_EQ(storedTaxes(article), 1);
}

/// Runs `act` once, when the panel lays its loading bar over a grid: after
/// the grid's elements were counted and before they are read.
class BetweenCountAndRead final : public QObject {
public:
    // The filter does not own the bar. Qt drops an event filter when its object is destroyed, so
    // this one may live on a test's stack.
    BetweenCountAndRead(QWidget *bar, std::function<void()> act) : m_act(std::move(act)) { bar->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The action is taken out of the member before it runs, so a further Show event, even one
        // raised by the action itself, cannot run it twice.
        if (e->type() == QEvent::Show && m_act) std::exchange(m_act, nullptr)();
        // False lets the event go on to the bar, which shows as usual.
        return false;
    }

private:
    // Null once it has run; eventFilter tests it before each call.
    std::function<void()> m_act;
};

TEST_P(PanelReferences, ElementsCountedButNotReadAreReportedAndMarkedAsIncomplete)
{
    for (int i = 0; i < 3; ++i) ds->SetReference(u"Aliquote"_s, taxes[i]);
    com::Variant oid;
    ASSERT_TRUE(panel->Update(oid));
    ui::testing::settle();
    // The host shows the elements with all their columns, read afresh:
    // they are counted by a query of their own before they are read.
    QObject::connect(panel, &vy::ctlVyDataPanel::OnCompileReference, panel,
                     [](std::shared_ptr<clsDataSource> &owner, std::shared_ptr<clsDataSource> &rows, const QString &,
                        const QString &name) {
                         // Replacing the rows through the reference argument gives the panel
                         // another source to load from; the name test leaves other references as
                         // they are.
                         if (name == u"Aliquote"_s) rows = owner->GetReference(name, {}, com::Variant::missing(), vybFalse);
                     });
    // The bar the panel lays over the grid, made by a first loading.
    panel->ReloadReference();
    QWidget *bar = nullptr;
    // Other references may have a loading bar of the same name; the one wanted shares its parent
    // with the taxes' grid.
    for (auto *w : panel->findChildren<QWidget *>(u"pbLoading"_s))
        if (w->parentWidget() == taxGrid()->parentWidget()) bar = w;
    ASSERT_TRUE(bar);
    // The handler above must not cause a report on its own, so that the one expected later can be
    // put down to the delete.
    ASSERT_TRUE(prompts->msgBoxes().empty());
    // Another program removes a tax between the count and the read.
    BetweenCountAndRead race(bar, [this] {
        if (sqlite()) cn->ExecuteQueryDirect(u"PRAGMA foreign_keys = OFF"_s);
        cn->ExecuteQueryDirect(u"DELETE FROM Aliquote WHERE Codice = '10'"_s);
    });
    // Yes to the offer of details is what makes the panel open the text window recorded below.
    prompts->answerMsgBox(ui::vbYes);
    // The details go to the forms library's text window.
    auto forms = std::make_shared<vytest::RecordingFormsLibrary>();
    panel->setKestrelForms(forms);
    // Puts null back even when an assertion leaves the test early. The library object is shared
    // between panels, so the recorder would otherwise stay set after this test.
    const auto noForms = qScopeGuard([this] { panel->setKestrelForms(nullptr); });

    // The race happens inside this call: 3 elements are counted, the bar shows, code 10 is
    // deleted, and 2 elements are read.
    panel->ReloadReference();
    ui::testing::settle();

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"<SEGNALAZIONE DI SUPPORTO>\rUno o più elementi [Aliquote] potrebbero non essere visualizzati nella "
              "lista perchè incompleti oppure non univoci.\r\rVedere dettagli ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbInformation | ui::vbDefaultButton2);
    ASSERT_EQ(forms->calls.size(), 1) << vytest::lines(forms->calls);
    // The recorder logs the method, the title and a line break before the text, so what follows
    // this heading is the text alone.
    const QString heading = u"ShowReadOnlyText <SEGNALAZIONE DI SUPPORTO>\n"_s;
    ASSERT_TRUE(forms->calls[0].startsWith(heading)) << vytest::lines(forms->calls);
    const QString details = forms->calls[0].mid(heading.size());
    // Only the start of each query is compared, so the rest of the SQL may differ from engine to
    // engine.
    EXPECT_TRUE(details.startsWith(u"L'ESITO DELLE SEGUENTI OPERAZIONI NON RIPORTA UN NUMERO EQUIVALENTE DI "
                                   "ELEMENTI.\r\n\r\nCONTEGGIO ELEMENTI: 3\r\n[SELECT COUNT("_s))
        << details.toStdString();
    EXPECT_TRUE(details.contains(u"]\r\n\r\nLETTURA ELEMENTI: 2\r\n[SELECT "_s)) << details.toStdString();
    EXPECT_TRUE(details.endsWith(u"verificare anche la struttura della tabella [Aliquote] e le relative Reference "
                                 "configurate come singole e obbligatorie.\r\nSegnalare il problema al supporto "
                                 "tecnico se necessario..."_s))
        << details.toStdString();
    // The rows read again with their own columns only, and the one counted
    // beyond them marked.
    EXPECT_EQ(column(0), (QStringList{u"22"_s, u"4"_s, u"#INCOMPLETO O DUPLICATO#"_s}));
    EXPECT_FALSE(bar->isVisible());

    // Read again, the count and the read agree: nothing is reported, and
    // the grid is usable.
    prompts->clear();
    panel->ReloadReference();
    ui::testing::settle();
    EXPECT_TRUE(prompts->msgBoxes().empty());
    // Count and read are both 2 now, so the marker row goes away.
    EXPECT_EQ(column(0), (QStringList{u"22"_s, u"4"_s}));
    focusTaxes();
    taxGrid()->setRow(1);
    QTest::keyClick(taxGrid(), Qt::Key_Delete);
    runQueued();
    EXPECT_EQ(column(0), QStringList{u"4"_s});
}

} // namespace

namespace {

TEST_P(PanelReferences, F2OnTheCategoryOffersTheListWithTheCurrentOneProposed)
{
    const com::Variant nails = rows("Categorie", u"Codice = 'CHIO'"_s)->RowOID(false);
    host.pick = [&](clsDataSource &) { return nails; };
    vy::ctlVyDataReference *box = categoryBox();
    box->SetFocusReference();
    ui::testing::settle();

    QTest::keyClick(box->txtRefContent(), Qt::Key_F2);
    ui::testing::settle();

    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].table, u"Categorie"_s);
    EXPECT_EQ(host.requests[0].codeColumn, u"Codice"_s);
    // The handler kept this value before the pick replaced it, so it is the article's category as
    // it stood when F2 was pressed.
    EXPECT_TRUE(modGlobal::IsSameOID(host.requests[0].proposed, category)) << "the current category is proposed";
    EXPECT_TRUE(modGlobal::IsSameOID(ds->ColReferenceOID(com::Variant(u"Categoria"_s)), nails));
}

TEST_P(PanelReferences, ANewRowRightAfterTheOpeningShowsNoneOfTheFirstRowsReferences)
{
    // Nothing was moved since the panel opened on the first article: the
    // new row must still empty the category box, which reloads on moves.
    ASSERT_FALSE(categoryBox()->txtRefContent()->text().isEmpty()) << "the first article has its category";
    ASSERT_TRUE(panel->AddNew());
    ui::testing::settle();
    EXPECT_EQ(categoryBox()->txtRefContent()->text(), QString());
    // The text and the link are checked apart: a blank box could still leave the old category
    // linked to the new row.
    EXPECT_TRUE(ds->ColReferenceOID(com::Variant(u"Categoria"_s)).isNullish());
}

} // namespace

namespace {

TEST_P(PanelReferences, TheTaxesGridsColumnWidthsAreKeptWhenTheUserLeavesIt)
{
    focusTaxes();
    // 2505 twips is exactly 167 pixels at 15 to the pixel, so the width can come back unchanged
    // from a conversion to pixels.
    taxGrid()->setColWidth(1, 2505);
    // Twice, as PanelFixture::typeAndLeave does: the first move may leave no focus.
    for (int i = 0; i < 2; ++i) {
        panel->GetFieldControl(u"Codice"_s)->setFocus();
        ui::testing::settle();
    }

    const QString ini = QFileInfo(modForm::GetConfigINIFile()).dir().filePath(u"VyDataPanel.INI"_s);
    const QStringList saved = ::modOSWinUtil::ReadIniString(ini, u"Articoli_Articoli"_s, u"Aliquote"_s).split(u","_s);
    // Stops the test before index 3 is read, because reading past the end of a QStringList is not
    // allowed.
    ASSERT_GE(saved.size(), 4);
    EXPECT_EQ(saved[3], u"2505"_s) << saved.join(u","_s).toStdString();
    ui::Form other;
    other.setObjectName(u"frmArticoli"_s);
    // A new panel on another form has no width set on its own grid, so 2505 must come from what
    // the first panel saved.
    auto *again = new vy::ctlVyDataPanel(&other);
    again->setGeometry(0, 0, 880, 680);
    auto rows = articles();
    again->ManageDataSource(rows);
    other.show();
    ui::testing::settle();
    EXPECT_EQ(qobject_cast<ui::MSFlexGrid *>(again->GetFieldControl(u"Aliquote"_s))->ColWidth(1), 2505);
}

} // namespace

namespace {

/// A sale of two rows on the panel: 2 x 1.25 = 2.50 and 3 x 0.40 = 1.20,
/// a total of 3.70; the rows are the sale's own.
class PanelSale : public vytest::PanelOnRows {
protected:
    void SetUp() override
    {
        // Only the rows are prepared at this point; the panel is shown at the end, once the sale
        // exists, so it opens on complete data.
        ASSERT_NO_FATAL_FAILURE(DataFormRows::SetUp());
        // The condition matches no row, which gives an empty source to add a new one to.
        auto sale = rows("Vendite", u"1=0"_s);
        sale->NewRow({{u"Numero"_s, com::Variant(int32_t(1))}});
        for (auto [text, quantity, price] : {std::tuple{"Vite", 2.0, 1.25}, std::tuple{"Dado", 3.0, 0.40}}) {
            auto line = rows("DettagliVendite", u"1=0"_s);
            line->NewRow({{u"Descrizione"_s, com::Variant(QString::fromLatin1(text))}});
            line->setColValue(com::Variant(u"Quantita"_s), com::Variant(quantity));
            // The line's amount is not set here, though a test below reads it: it is worked out
            // from quantity and price.
            line->setColValue(com::Variant(u"Prezzo"_s), com::Variant(price));
            line->SetReference(u"Articolo"_s, article);
            // The line is written first, because the sale's link needs the OID that UpdateRow
            // returns.
            sale->SetReference(u"Dettagli"_s, line->UpdateRow());
        }
        // Written last, with both links in place.
        saleOid = sale->UpdateRow();
        showPanel(u"frmVendite"_s, rows("Vendite"));
    }
    QWidget *lines() const { return panel->GetFieldControl(u"Dettagli"_s); }
    ui::MSFlexGrid *grid() const { return qobject_cast<ui::MSFlexGrid *>(lines()); }
    void focusLines()
    {
        lines()->setFocus();
        ui::testing::settle();
    }
    double total() const { return ds->ColValue(com::Variant(u"Totale"_s)).toDouble(); }

    com::Variant saleOid;
};

TEST_P(PanelSale, AnOwnedRowIsRemovedOnlyAfterTheQuestion)
{
    ASSERT_TRUE(grid()) << "the sale's rows are a grid of elements";
    ASSERT_EQ(grid()->Rows(), 3);
    EXPECT_DOUBLE_EQ(total(), 3.70);
    focusLines();
    grid()->setRow(1);
    // The text is noted, not assumed, since the test does not fix which of the two lines stands
    // first.
    const QString first = grid()->TextMatrix(1, 0).trimmed();

    // The first round answers No, to show that neither the row nor the total changes before the
    // second round removes the line.
    prompts->answerMsgBox(ui::vbNo);
    QTest::keyClick(grid(), Qt::Key_Delete);
    QTest::qWait(10);
    ui::testing::settle();

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Confermi l'eliminazione dell'elemento selezionato ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(grid()->Rows(), 3) << "No keeps the row";
    EXPECT_DOUBLE_EQ(total(), 3.70);

    prompts->answerMsgBox(ui::vbYes);
    // The current row is set again, so the second Delete does not depend on where the first one
    // left it.
    grid()->setRow(1);
    QTest::keyClick(grid(), Qt::Key_Delete);
    QTest::qWait(10);
    ui::testing::settle();

    ASSERT_EQ(grid()->Rows(), 2);
    EXPECT_NE(grid()->TextMatrix(1, 0).trimmed(), first);
    com::Variant oid;
    ASSERT_TRUE(panel->Update(oid));
    auto left = rows("DettagliVendite");
    // Unlike a tax, which only loses its link, the line itself is gone from its table; one of two
    // remains.
    ASSERT_EQ(left->RowCount(true), 1) << "the sale's own row is deleted with its link";
    // The row kept: 3 x 0.40 = 1.20 when the screw went, 2 x 1.25 = 2.50 when the nut did.
    EXPECT_NE(left->ColValue(com::Variant(u"Descrizione"_s)).toString(), first);
    // The amount expected follows from the line removed: if it was "Vite", the line left is "Dado"
    // with 3 x 0.40 = 1.20.
    EXPECT_DOUBLE_EQ(left->ColValue(com::Variant(u"Importo"_s)).toDouble(), first == u"Vite"_s ? 1.20 : 2.50);
}

TEST_P(PanelSale, RebuildingTheRowsIsOfferedInMaintenanceOnlyAndRecomputesTheTotal)
{
    // A wrong total is written past the panel and read back by the refresh below; without it, 3.70
    // at the end would not prove that anything was recomputed.
    cn->ExecuteQueryDirect(u"UPDATE Vendite SET Totale = 9.99"_s);
    ds->Refresh(false, true, false);
    ui::testing::settle();
    ASSERT_DOUBLE_EQ(total(), 9.99);
    focusLines();

    // This F2 comes before maintenance is switched on and has no choice prepared; it only records
    // which items the menu offers.
    QTest::keyClick(lines(), Qt::Key_F2);
    ui::testing::settle();
    panel->setMaintenanceData(true);
    ui::testing::settle();
    // The grid is given the focus again after the switch, so that the second F2 reaches the sale's
    // rows.
    focusLines();
    prompts->answerMsgBox(ui::vbYes);
    popups->choose(u"mnuRebuildRef"_s);
    QTest::keyClick(lines(), Qt::Key_F2);
    ui::testing::settle();

    ASSERT_EQ(popups->calls().size(), 2u);
    EXPECT_EQ(popups->calls()[0].menu, u"mnuReferenceFunc"_s);
    EXPECT_FALSE(popups->calls()[0].items.contains(u"Rielabora tutti gli Elementi..."_s));
    EXPECT_EQ(popups->calls()[1].items.last(), u"Rielabora tutti gli Elementi..."_s);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"Questa funzione rielabora tutti i dati relativi agli elementi della lista, l'operazione verrà "
              "completata solo se abilitata nella gestione dati.  Continuare ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    EXPECT_DOUBLE_EQ(total(), 3.70) << "2.50 + 1.20, from the rows again";
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelSale, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace

namespace {

/// A sale's row of the article A001 (which has a tax) on the panel.
class PanelSaleLine : public vytest::PanelOnRows {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataFormRows::SetUp());
        auto a001 = rows("Articoli", u"Codice = 'A001'"_s);
        // The tax gives the article a list, so there is something for the copy to leave out.
        a001->SetReference(u"Aliquote"_s, taxes[0]);
        a001->UpdateRow();
        auto line = rows("DettagliVendite", u"1=0"_s);
        line->NewRow({{u"Descrizione"_s, com::Variant(u"Vite"_s)}});
        // The sale's row points to the article that the test duplicates through the lookup box.
        line->SetReference(u"Articolo"_s, article);
        line->UpdateRow();
        showPanel(u"frmDettagliVendite"_s, rows("DettagliVendite"));
    }
};

TEST_P(PanelSaleLine, ADuplicatedArticleCopiesItsValuesWithoutItsListsAndComesBackAsANewOne)
{
    QStringList asked;
    com::Variant made;
    QObject::connect(panel, &vy::ctlVyDataPanel::OnRequestDataForm, panel,
                     [&](std::shared_ptr<clsDataSource> &copy, int32_t action, const QString &, int32_t, int32_t,
                         com::Variant &oid, bool &managed) {
                         asked << copy->Table()->Name() + u":"_s + QString::number(action)
                                      + (copy->RowAdding() ? u" new"_s : QString()) + u" "_s
                                      + copy->ColValue(com::Variant(u"Descrizione"_s)).toString();
                         // The host changes only the code, so every other value found in the
                         // stored copy must have come from the duplication.
                         copy->setColValue(com::Variant(u"Codice"_s), com::Variant(u"A003"_s));
                         // The OID goes back to the panel through oid and is kept in made for the
                         // comparisons at the end.
                         made = oid = copy->UpdateRow(false);
                         managed = true;
                     });
    auto *box = qobject_cast<vy::ctlVyDataReference *>(panel->GetFieldControl(u"Articolo"_s));
    ASSERT_TRUE(box);
    box->SetFocusReference();
    ui::testing::settle();
    // The menu's choice is set before the button is pressed, as the menu is answered while it
    // opens.
    popups->choose(u"mnuDuplicateRef"_s);
    auto *functions = panel->findChild<QWidget *>(u"cmdFunc"_s);
    ASSERT_TRUE(functions && functions->isVisible()) << "the function button stands beside the lookup box";

    // The button is known here only as a QWidget, so its Click is called by name through Qt's
    // meta-object system.
    QMetaObject::invokeMethod(functions, "Click");
    for (int i = 0; i < 3; ++i) {   // the menu, then the command it queued
        QTest::qWait(10);
        ui::testing::settle();
    }

    ASSERT_EQ(popups->calls().size(), 1u);
    EXPECT_TRUE(popups->calls()[0].items.contains(u"&Duplica..."_s));
    // No answer was prepared for this question, and the copy goes on with the exclusions as
    // listed.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Vuoi modificare l'esclusione dei campi dalla copia ?\r\rESCLUSI: Aliquote"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(asked, QStringList{u"Articoli:0 new Vite da legno 4x40"_s});
    auto copy = rows("Articoli", u"Codice = 'A003'"_s);
    ASSERT_FALSE(copy->DataEmpty());
    EXPECT_DOUBLE_EQ(copy->ColValue(com::Variant(u"Prezzo"_s)).toDouble(), 0.12);
    EXPECT_TRUE(modGlobal::IsSameOID(copy->ColReferenceOID(com::Variant(u"Categoria"_s)), category));
    // The original has one tax from the set-up, so 0 here shows the exclusion at work and not an
    // empty source.
    EXPECT_EQ(copy->GetReference(u"Aliquote"_s)->RowCount(false), 0) << "the excluded list is not copied";
    EXPECT_TRUE(modGlobal::IsSameOID(ds->ColReferenceOID(com::Variant(u"Articolo"_s)), made))
        << "the copy written takes the original's place in the row";
    com::Variant oid;
    ASSERT_TRUE(panel->Update(oid));
    // The row is read again from the database, since before the update the new link was held only
    // by the panel's data source.
    EXPECT_TRUE(modGlobal::IsSameOID(rows("DettagliVendite")->ColReferenceOID(com::Variant(u"Articolo"_s)), made));
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelSaleLine, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
