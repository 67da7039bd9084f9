// Data paths resolved on the tree, by the host and by a person's clicks:
// references, containers and children walked on, each level built once,
// the messages of a path element without a node and the errors of a path
// that names no table.

#include "DBTreeArchive.h"

#include "ui/plain/ListControls.h"

#include "com/ComError.h"

#include <QLineEdit>
#include <QTest>

namespace dbtreetest {
namespace {

class DBTreePaths : public DBTreeArchive {
protected:
    void SetUp() override
    {
        DBTreeArchive::SetUp();
        tree->setInfoTypeSelection(vy::itInternalName);
        tree->setHideSystemInfo(true);
        // The database comes after the two display settings, and the recorder is connected after
        // it. With the log cleared as well, a test sees nothing of what the set-up itself raised.
        tree->setDatabase(db);
        QObject::connect(tree, &ui::UserControl::propertyChanged, tree, [this](const QString &n) { changed << n; });
        events.log.clear();
    }
    // Puts the selection into four words: root table, table of the field, reference, column, with
    // "-" for a null one. A column of the root table itself reads "Vendite Vendite - Totale".
    QString selection() const
    {
        const auto name = [](const auto &o) { return o ? o->Name() : u"-"_s; };
        return u"%1 %2 %3 %4"_s.arg(tree->SelectedRootTable() ? tree->SelectedRootTable()->ObjectName() : u"-"_s,
                                     tree->SelectedFieldTable() ? tree->SelectedFieldTable()->ObjectName() : u"-"_s,
                                     name(tree->SelectedReference()), name(tree->SelectedColumn()));
    }
    // The key of the node selected in the tree view, or an empty string without one. It is checked
    // apart from selection(), because the control's selection and the view's node can differ after
    // a failed path.
    QString selectedKey() const
    {
        const ui::NodePtr n = treeView()->SelectedItem();
        return n ? n->Key() : QString();
    }
    QString pathBox() const { return ui::control<QLineEdit>(tree, "txtDataPath")->text(); }
    /// A person clicks the node's caption.
    void click(const QString &key)
    {
        // A failed ASSERT leaves only this helper. The test that called it runs on, and its next
        // expectations fail as well.
        const ui::NodePtr n = node(key);
        ASSERT_TRUE(n) << key.toStdString();
        // The node is scrolled into view first, since nodeRect is used as a position in the
        // viewport and a click outside it would miss the node.
        n->EnsureVisible();
        ui::testing::personClicks(treeView()->viewport(), treeView()->nodeRect(n).center());
    }

    QStringList changed;
};

INSTANTIATE_TEST_SUITE_P(Engines, DBTreePaths, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

TEST_P(DBTreePaths, APathThroughReferencesBuildsTheLevelsItPassesAndSelectsItsNode)
{
    tree->setDataPath(u"Vendite.Cliente.Città.Nazione"_s);

    // Choosing a table by path raises the same two events, in this order, as the log shows for a
    // table chosen in the list. No field event follows: the path's node is selected without
    // OnClick or OnSelectField.
    EXPECT_EQ(events.log, (QStringList{u"OnClickTable Vendite"_s, u"OnSelectTable Vendite"_s}));
    EXPECT_EQ(selection(), u"Vendite Comuni Nazione -"_s) << "the reference belongs to the towns";
    EXPECT_TRUE(tree->IsReferenceSelected());
    EXPECT_EQ(selectedKey(), u"Vendite.Cliente.Città.Nazione"_s);
    EXPECT_TRUE(node(u"Vendite.Cliente.Città.Nazione"_s)->Expanded());
    EXPECT_EQ(level(node(u"Vendite.Cliente.Città"_s)),
              (QStringList{u"Vendite.Cliente.Città.Descrizione | Descrizione"_s,
                           u"Vendite.Cliente.Città.CAP | CAP"_s,
                           u"Vendite.Cliente.Città.Nazione | Nazione"_s,
                           // The subjects' towns point here: the container of the towns.
                           u"Vendite.Cliente.Città.Soggetti.Città | Soggetti.Città <Container>"_s}));
    EXPECT_EQ(level(node(u"Vendite.Cliente.Città.Nazione"_s)),
              (QStringList{u"Vendite.Cliente.Città.Nazione.Codice | Codice"_s,
                           u"Vendite.Cliente.Città.Nazione.Descrizione | Descrizione"_s,
                           u"Vendite.Cliente.Città.Nazione.Sigla | Sigla"_s,
                           u"Vendite.Cliente.Città.Nazione.Comuni.Nazione | Comuni.Nazione <Container>"_s}));
    EXPECT_EQ(node(u"Vendite.Cliente.Agente"_s)->Children(), 0) << "only the levels on the way";
    EXPECT_EQ(pathBox(), u"Vendite.Cliente.Città.Nazione"_s);
    EXPECT_EQ(changed, QStringList{u"DataPath"_s} + QStringList{u"DataPath"_s})
        << "the table's own resolution, then the path's";

    // The node count is taken after the first pass, so any level built again by the second would
    // raise it.
    const int nodes = treeView()->Nodes().Count();
    events.log.clear();
    tree->setDataPath(u"Vendite.Cliente.Città.Nazione"_s);
    EXPECT_EQ(treeView()->Nodes().Count(), nodes) << "again: nothing built twice";
    EXPECT_EQ(events.log, QStringList()) << "the same table is not chosen again";
}

TEST_P(DBTreePaths, ContainersChildrenAndColumnsEndWhereThePathSays)
{
    // The cases run one after the other on the same tree, so each starts from the table, levels
    // and selection the one before left behind.
    struct Case {
        const char *path, *kept, *selection;
    };
    const Case cases[] = {
        // A column ends the path; what follows it is dropped.
        {"Vendite.Cliente.RagioneSociale.Pippo", "Vendite.Cliente.RagioneSociale", "Vendite Soggetti Cliente RagioneSociale"},
        // A container takes two elements: the table and its reference.
        {"Clienti.Vendite.Cliente.Numero", "Clienti.Vendite.Cliente.Numero", "Clienti Vendite Cliente Numero"},
        // A container of the parent, reached from the child.
        {"Clienti.Documenti.Soggetto.Allegati", "Clienti.Documenti.Soggetto.Allegati", "Clienti Documenti Allegati -"},
        {"Soggetti.Fornitori.Sconto", "Soggetti.Fornitori.Sconto", "Soggetti Fornitori - Sconto"},
        // The parent's member from the child, and the child's own.
        {"Fornitori.Codice", "Fornitori.Codice", "Fornitori Soggetti - Codice"},
    };
    // The second word of the selection is the table that owns the member, not the one the
    // reference points to. RagioneSociale, reached through Cliente, gives Soggetti, while Fido,
    // reached the same way in the click test, gives Clienti.
    for (const Case &c : cases) {
        tree->setDataPath(QString::fromUtf8(c.path));

        EXPECT_EQ(tree->DataPath(), QString::fromUtf8(c.kept)) << c.path;
        EXPECT_EQ(selection(), QString::fromUtf8(c.selection)) << c.path;
        EXPECT_EQ(selectedKey(), QString::fromUtf8(c.kept)) << c.path;
        EXPECT_EQ(pathBox(), QString::fromUtf8(c.kept)) << c.path;
    }
    // The dropped element of the first case, Pippo after a column, must not be reported either.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// After a failed element DataPath still returns the whole path asked for, while the selection
// holds only what was resolved. For Vendite.Cliente.Zzz the reference Cliente is selected, no
// column is, and the message names Clienti, the table in which Zzz was sought.
TEST_P(DBTreePaths, AnElementWithoutANodeIsToldAndTheSelectionStaysAsFarAsItGot)
{
    struct Case {
        const char *path, *message, *kept, *selection;
    };
    const Case cases[] = {
        {"Vendite.Xyz", "Campo <Xyz> non valido o non abilitato per la tabella <Vendite>", "Vendite.Xyz",
         "Vendite - - -"},
        {"Vendite.Cliente.Zzz", "Campo <Zzz> non valido o non abilitato per la tabella <Clienti>",
         "Vendite.Cliente.Zzz", "Vendite Vendite Cliente -"},
        // A container by its table alone has no node of one element.
        {"Clienti.Vendite", "Container <Vendite> non valido o non abilitato per la tabella <Clienti>", "Clienti.Vendite",
         "Clienti - - -"},
        // Two elements that make no container: the second is sought as a member.
        {"Clienti.Vendite.Pippo", "Campo <Pippo> non valido o non abilitato per la tabella <Clienti>",
         "Clienti.Vendite.Pippo", "Clienti - - -"},
    };
    for (const Case &c : cases) {
        // Each case starts from a full selection with a column, so a part left over from the
        // former path would show. The prompts are cleared after it, so that the one box counted
        // below belongs to the failing path.
        tree->setDataPath(u"Vendite.Cliente.Fido"_s);
        prompts->clear();

        tree->setDataPath(QString::fromUtf8(c.path));

        // Stops the test when there is no box, because the next lines read the first one.
        ASSERT_EQ(prompts->msgBoxes().size(), 1u) << c.path;
        EXPECT_EQ(prompts->msgBoxes()[0].prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbOKOnly | ui::vbExclamation);
        EXPECT_EQ(tree->DataPath(), QString::fromUtf8(c.kept)) << c.path;
        EXPECT_EQ(selection(), QString::fromUtf8(c.selection)) << c.path;
        // A child of a form that is not shown is never visible, so the check counts only while the
        // form is on screen.
        EXPECT_TRUE(treeView()->isVisible() || !form.isVisible());
    }
    // The levels passed stay built and open, and the node selected before stays selected.
    tree->setDataPath(u"Vendite.Numero"_s);
    // Vendite.Numero is selected first and needs no level below Cliente. The failing path then
    // opens Cliente on its way, but does not move the selected node.
    tree->setDataPath(u"Vendite.Cliente.Zzz"_s);
    ASSERT_TRUE(node(u"Vendite.Cliente"_s));
    EXPECT_TRUE(node(u"Vendite.Cliente"_s)->Expanded());
    EXPECT_GT(node(u"Vendite.Cliente"_s)->Children(), 0);
    EXPECT_EQ(selectedKey(), u"Vendite.Numero"_s);
}

TEST_P(DBTreePaths, APathNamingNoTableRaisesTheResolutionError)
{
    // The form is shown so that the check on the tree view's visibility after the error means
    // something.
    form.show();
    tree->setDataPath(u"Vendite.Totale"_s);
    // Cleared after the good path, so that a notification from the failed one would stand alone in
    // the list.
    changed.clear();
    try {
        tree->setDataPath(u"Magazzino.Codice"_s);
        // Reached only when nothing was thrown. Without it the test would pass with no error at
        // all.
        ADD_FAILURE() << "no error";
    } catch (const com::ComError &e) {
        // 0x80040000 is the COM base for an object's own errors. It does not fit a signed 32-bit
        // number, so the cast makes it negative, and 500 is added to that.
        EXPECT_EQ(e.number(), int32_t(0x80040000) + 500);
        EXPECT_EQ(e.source(), u"VyDBDataTree"_s);
        EXPECT_TRUE(e.description().startsWith(u"Errore in impostazione del percorso dati ("_s))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().endsWith(u")"_s));
    }
    EXPECT_TRUE(treeView()->isVisible());
    EXPECT_EQ(pathBox(), u""_s);
    EXPECT_EQ(changed, QStringList()) << "a failed path is not told";
    EXPECT_EQ(tree->TableName(), u"Vendite"_s) << "the list keeps its table";

    // A control without parent or database fails with the same error number, not with a crash on
    // the missing collection.
    vy::VyDBTree alone;
    EXPECT_EQ(ui::testing::errorNumberOf([&] { alone.setDataPath(u"Vendite"_s); }), int32_t(0x80040000) + 500)
        << "no database: no table either";
}

TEST_P(DBTreePaths, AnEmptyPathClearsTheSelectionAndLeavesTheTree)
{
    tree->setDataPath(u"Vendite.Cliente.Fido"_s);
    const int nodes = treeView()->Nodes().Count();
    changed.clear();

    // The empty path is accepted, unlike one naming an unknown table. It clears the four selected
    // parts and the path box, but keeps the built nodes and the chosen table, and sends no
    // DataPath notification.
    tree->setDataPath(QString());

    EXPECT_EQ(selection(), u"- - - -"_s);
    EXPECT_EQ(pathBox(), u""_s);
    EXPECT_EQ(treeView()->Nodes().Count(), nodes);
    EXPECT_EQ(tree->TableName(), u"Vendite"_s);
    EXPECT_EQ(changed, QStringList());
}

TEST_P(DBTreePaths, ATableTheListLeavesOutStillGivesItsFirstLevelToAnEmptyTree)
{
    // With only Clienti included the list cannot show Vendite, so TableName stays empty and no
    // table event is raised. The path is resolved all the same, and the tree gets the nodes of
    // Vendite.
    tree->setIncludeTables(u"Clienti"_s);
    tree->setDatabase(db);
    events.log.clear();

    tree->setDataPath(u"Vendite.Totale"_s);

    EXPECT_EQ(tree->TableName(), u""_s) << "the list has no entry for it";
    EXPECT_EQ(events.log, QStringList());
    EXPECT_EQ(selection(), u"Vendite Vendite - Totale"_s);
    EXPECT_EQ(selectedKey(), u"Vendite.Totale"_s);
}

TEST_P(DBTreePaths, APersonClicksNodesOpenThemAndClosesThemAgain)
{
    form.show();
    // The clicks are sent to positions in the viewport, so the window must be on screen and laid
    // out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    tree->setTableName(u"Vendite"_s);
    events.log.clear();

    click(u"Vendite.Cliente"_s);
    EXPECT_EQ(events.log, (QStringList{u"OnClick Vendite.Cliente"_s, u"OnSelectField Vendite Vendite Cliente -"_s}));
    EXPECT_TRUE(node(u"Vendite.Cliente"_s)->Expanded());
    // The number of children after the first opening is the measure for the third click, which
    // opens the node again and must reuse them.
    const int built = node(u"Vendite.Cliente"_s)->Children();
    EXPECT_GT(built, 0);

    events.log.clear();
    click(u"Vendite.Cliente"_s);
    EXPECT_FALSE(node(u"Vendite.Cliente"_s)->Expanded()) << "an open node only closes";
    // Closing a node is still a click on it: both events come again with the same arguments.
    EXPECT_EQ(events.log, (QStringList{u"OnClick Vendite.Cliente"_s, u"OnSelectField Vendite Vendite Cliente -"_s}));

    click(u"Vendite.Cliente"_s);
    EXPECT_TRUE(node(u"Vendite.Cliente"_s)->Expanded());
    EXPECT_EQ(node(u"Vendite.Cliente"_s)->Children(), built) << "nothing added twice";

    events.log.clear();
    click(u"Vendite.Cliente.Fido"_s);
    // The single click and the double click both leave events in the log. Only its first and last
    // entries and the presence of the field event are checked, not how many lie between.
    QTest::mouseDClick(treeView()->viewport(), Qt::LeftButton, {},
                       treeView()->nodeRect(node(u"Vendite.Cliente.Fido"_s)).center());
    EXPECT_EQ(events.log.first(), u"OnClick Vendite.Cliente.Fido"_s);
    EXPECT_EQ(events.log.last(), u"OnDblClick Vendite.Cliente.Fido"_s);
    EXPECT_TRUE(events.log.contains(u"OnSelectField Vendite Clienti Cliente Fido"_s)) << events.log.join(u'\n').toStdString();
}

TEST_P(DBTreePaths, AHandlerOfTheFieldEventReplacesTheSelection)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    tree->setTableName(u"Vendite"_s);
    const std::shared_ptr<clsDefColumn> numero = table("Vendite")->Columns()->Item(u"Numero"_s);
    // The signal passes its arguments by reference. The handler writes another column into the
    // last one, and the control must take its selection from there once the signal has returned,
    // so Numero wins over the clicked Totale.
    QObject::connect(tree, &vy::VyDBTree::OnSelectField, tree,
                     [&](auto &, auto &, auto &, std::shared_ptr<clsDefColumn> &column) { column = numero; });

    click(u"Vendite.Totale"_s);

    EXPECT_EQ(tree->SelectedColumn(), numero);
}

TEST_P(DBTreePaths, APathInAnotherTableChoosesThatTableFirst)
{
    tree->setDataPath(u"Clienti.Fido"_s);
    events.log.clear();
    // Records the node selected at the moment the table event is raised, which the final state
    // could not show.
    QStringList selectedWhenTold;
    QObject::connect(tree, &vy::VyDBTree::OnSelectTable, tree,
                     [&](auto &) { selectedWhenTold << selectedKey(); });

    tree->setDataPath(u"vendite.Totale"_s);

    EXPECT_EQ(events.log, (QStringList{u"OnClickTable Vendite"_s, u"OnSelectTable Vendite"_s}));
    // One entry, and an empty one: Clienti.Fido is no longer selected and Vendite.Totale is not
    // yet.
    EXPECT_EQ(selectedWhenTold, QStringList{QString()}) << "the node is selected after the table is told";
    EXPECT_EQ(tree->DataPath(), u"Vendite.Totale"_s) << "the table's name as the collection spells it";
    EXPECT_EQ(selectedKey(), u"Vendite.Totale"_s);
}

} // namespace
} // namespace dbtreetest
