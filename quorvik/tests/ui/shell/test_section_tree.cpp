// The section tree: its nodes by the feature options and the access level,
// the rebuild on a real archive (descriptions, selection by position) and
// what a click, a second click and a double click ask of the data view.

#include "../../support/SessionFixture.h"

#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/SectionTree.h"

#include "table/clsTable.h"

#include <QSet>

namespace {

using namespace Qt::StringLiterals;
using quorvik::SectionRow;
using quorvik::SectionTreeOptions;

// Top-level rows are those with a negative parent. Row order is kept, so comparing the result with
// a list checks the sequence of the groups as well as their presence.
QStringList groupsOf(const QVector<SectionRow> &rows)
{
    QStringList groups;
    for (const SectionRow &r : rows)
        if (r.parent < 0) groups << r.text;
    return groups;
}

// The result points into the vector passed in, so that vector must be a named variable that
// outlives the pointer and is not changed meanwhile. Null means that no row has the key.
const SectionRow *rowOf(const QVector<SectionRow> &rows, const QString &key)
{
    for (const SectionRow &r : rows)
        if (r.key == key) return &r;
    return nullptr;
}

/// The texts of a row's children, in order.
QStringList childrenOf(const QVector<SectionRow> &rows, int parent)
{
    QStringList texts;
    // Only direct children match: a node inside a subfolder has that subfolder's index as its
    // parent and is left out.
    for (const SectionRow &r : rows)
        if (r.parent == parent) texts << r.text;
    return texts;
}

// Texts such as "Articoli" can occur in several places, so the parent's index narrows the search;
// the default -1 stands for the top level. A missing row gives -2 rather than -1, so a failed
// lookup passed on as the parent of a second one finds nothing instead of searching the groups.
int indexOfText(const QVector<SectionRow> &rows, const QString &text, int parent = -1)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].text == text && rows[i].parent == parent) return i;
    return -2;
}

// Builds the rows from options alone, with no archive or window. Each case changes a fresh set of
// defaults, then the groups, the listed keys and the uniqueness of keys are checked.
TEST(SectionTree, TheNodesFollowTheOptionsAndTheAdministratorLevel)
{
    const QStringList allGroups = {u"RICEVUTE / FATTURE"_s, u"D.D.T. / BOLLE"_s, u"ORDINI / PREVENTIVI / PROFORMA"_s,
                                   u"ANAGRAFICHE"_s, u"ARTICOLI / MAGAZZINO"_s, u"PAGAMENTI CLIENTI"_s,
                                   u"PAGAMENTI FORNITORI"_s, u"CONTABILITA'"_s, u"STAMPE / LISTE"_s, u"TABELLE"_s,
                                   u"SERVIZIO"_s, u"AVANZATE"_s};
    // Keys in neither list are not checked, so a case names only those its option should add or
    // remove.
    struct Case {
        const char *what;
        std::function<void(SectionTreeOptions &)> set;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"defaults, no administrator", [](SectionTreeOptions &) {},
         {u"ArticoliLiberi"_s, u"Solo Ordini Clienti"_s, u"Articoli Necessità Riordino / Clienti"_s,
          u"Lista Ordini (Clienti)"_s},
         {u"Agenti"_s, u"Valute"_s, u"ZoneGeografiche"_s, u"TabStampaEtichette"_s, u"Operatori"_s, u"vy_LoggedUsers"_s,
          u"vy_Parameters"_s, u"MigrazioneTabelle"_s}},
        {"administrator", [](SectionTreeOptions &o) { o.administrator = true; },
         {u"Operatori"_s, u"vy_LoggedUsers"_s, u"vy_Parameters"_s}, {}},
        {"no orders", [](SectionTreeOptions &o) { o.Use_Ordini = false; }, {},
         {u"Solo Ordini Clienti"_s, u"OrdiniFornitori"_s, u"Articoli Necessità Riordino / Clienti"_s,
          u"Lista Ordini (Clienti)"_s, u"Lista Proforma (Clienti)"_s}},
        {"no free articles", [](SectionTreeOptions &o) { o.Use_NoMagazzino = false; }, {u"Situazione Magazzino"_s},
         {u"ArticoliLiberi"_s, u"DettagliVenditeLib"_s, u"Situazione Magazzino Liberi"_s,
          u"Inventario Articoli Liberi"_s}},
        {"every option", [](SectionTreeOptions &o) {
             // The administrator level is not among these, so this case also shows that the
             // optional nodes do not depend on it.
             o.Use_Agenti = o.Use_Valuta = o.Use_Zone = o.EnableGenericLabel = o.Use_AdvancedMigrationExport = true;
         },
         {u"Agenti"_s, u"Valute"_s, u"ZoneGeografiche"_s, u"TabStampaEtichette"_s, u"MigrazioneTabelle"_s,
          u"TabellaEventi"_s},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SectionTreeOptions o;
        // The keys of these two rows are the table names given here, which is why the cases look
        // for the same strings.
        o.loggedUsersTable = u"vy_LoggedUsers"_s;
        o.parametersTable = u"vy_Parameters"_s;
        c.set(o);
        const QVector<SectionRow> rows = quorvik::SectionTreeRows(o);
        // The expected groups come from the same options: with Use_Ordini and
        // Use_AdvancedMigrationExport both off, ten of the twelve remain, in unchanged order.
        QStringList groups = allGroups;
        if (!o.Use_Ordini) groups.removeAll(u"ORDINI / PREVENTIVI / PROFORMA"_s);
        if (!o.Use_AdvancedMigrationExport) groups.removeAll(u"AVANZATE"_s);
        EXPECT_EQ(groupsOf(rows), groups);
        for (const QString &key : c.present) EXPECT_TRUE(rowOf(rows, key)) << key.toStdString();
        for (const QString &key : c.absent) EXPECT_FALSE(rowOf(rows, key)) << key.toStdString();
        // A key twice would end the rebuild half way.
        QSet<QString> keys;
        for (const SectionRow &r : rows) {
            // Rows without a key may be many, so they take no part in the check for duplicates.
            if (r.key.isEmpty()) continue;
            EXPECT_FALSE(keys.contains(r.key)) << r.key.toStdString();
            keys.insert(r.key);
        }
    }
}

TEST(SectionTree, FoldersAndOrderInTheServiceListsAndArchivesGroups)
{
    SectionTreeOptions o;
    o.administrator = true;
    o.Use_Agenti = true;
    o.loggedUsersTable = u"vy_LoggedUsers"_s;
    o.parametersTable = u"vy_Parameters"_s;
    // The brackets show where a text comes from: "<Documenti>" went through this callback, while
    // "Parametri di Sistema" is a fixed text of the tree.
    o.description = [](const QString &table) { return u"<"_s + table + u">"_s; };
    const QVector<SectionRow> rows = quorvik::SectionTreeRows(o);

    const int service = indexOfText(rows, u"SERVIZIO"_s);
    EXPECT_EQ(childrenOf(rows, service),
              (QStringList{u"<Documenti>"_s, u"<Operatori>"_s, u"Parametri di Sistema"_s,
                           u"Configurazione Stampe/Reports"_s, u"<ImpostazioniPromemoria>"_s,
                           u"<TabellePersonali>"_s, u"<GestioneConflitti>"_s}));
    // "Connessioni" is missing from the list above because it hangs below Operatori, one level
    // further down.
    const SectionRow *connections = rowOf(rows, u"vy_LoggedUsers"_s);
    ASSERT_TRUE(connections);
    EXPECT_EQ(connections->text, u"Connessioni"_s);
    // A row's parent is an index into the same vector, so it must be looked up in the rows that
    // the row came from.
    EXPECT_EQ(rows[connections->parent].key, u"Operatori"_s);

    const int people = indexOfText(rows, u"ANAGRAFICHE"_s);
    EXPECT_EQ(childrenOf(rows, people).last(), u"Agenti"_s) << "right after Vettori";

    // With free articles each list folder holds "Magazzino" then "Liberi".
    const int lists = indexOfText(rows, u"STAMPE / LISTE"_s);
    const int articles = indexOfText(rows, u"Articoli"_s, lists);
    EXPECT_EQ(childrenOf(rows, articles), (QStringList{u"Magazzino"_s, u"Liberi"_s}));
    EXPECT_EQ(rows[rowOf(rows, u"Situazione Magazzino"_s)->parent].text, u"Magazzino"_s);
    // The other options stay as set above, so the difference between the two results comes from
    // the free articles alone: the "Magazzino" level disappears and its lists hang directly from
    // "Articoli".
    o.Use_NoMagazzino = false;
    const QVector<SectionRow> plain = quorvik::SectionTreeRows(o);
    const int plainArticles = indexOfText(plain, u"Articoli"_s, indexOfText(plain, u"STAMPE / LISTE"_s));
    EXPECT_EQ(plain[rowOf(plain, u"Situazione Magazzino"_s)->parent].text, u"Articoli"_s);
    EXPECT_EQ(indexOfText(plain, u"Magazzino"_s, plainArticles), -2);

    // The irregular keys are kept as they are.
    EXPECT_EQ(rowOf(rows, u"Fatture Inviate"_s)->text, u"DA INVIARE"_s);
    // Lookups compare the whole key, so tidying the spelling of one of these keys would make its
    // row unfindable here.
    EXPECT_TRUE(rowOf(rows, u"D.T.T Clienti Per Tipo"_s));
    EXPECT_TRUE(rowOf(rows, u"TipiSoggettiTrasorto"_s));
    EXPECT_TRUE(rows[indexOfText(rows, u"TABELLE"_s)].personalTables);
}

using SectionTreeOnArchive = quorviktest::Session;

// Walks from the first child along its siblings, without going deeper; a null node gives an empty
// list.
QStringList childTexts(const ui::NodePtr &node)
{
    QStringList texts;
    for (ui::NodePtr c = node ? node->Child() : nullptr; c; c = c->Next()) texts << c->Text();
    return texts;
}

// The steps build on each other: the selection, the access level and the count of refreshes carry
// over from one to the next.
TEST_F(SectionTreeOnArchive, TheAdministratorsTreeWithItsPersonalTablesAndTheClicksThatAskForData)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_NE(main, nullptr);
    quorvik::MainFrame &frame = main->frame();
    ui::TreeView &tree = *frame.tvTreeView();
    int refreshes = 0;
    // Set after the start, so the count leaves out whatever the start itself asked for.
    frame.onRefreshDetailView = [&refreshes](const QString &order, bool noRefresh) {
        EXPECT_TRUE(order.isEmpty());
        EXPECT_FALSE(noRefresh);
        ++refreshes;
    };

    // First build: the first group selected and expanded, the others closed.
    ASSERT_TRUE(tree.SelectedItem());
    EXPECT_EQ(tree.SelectedItem()->Text(), u"RICEVUTE / FATTURE"_s);
    EXPECT_TRUE(tree.Nodes().Item(1)->Expanded());
    EXPECT_FALSE(tree.Nodes().Item(u"Articoli"_s)->Parent()->Expanded());
    EXPECT_EQ(tree.Nodes().Item(u"Articoli"_s)->Text(),
              modZentoFormUtility::GetTable(u"Articoli"_s)->Description());
    const ui::NodePtr connections = tree.Nodes().Item(clsDatabase::GetSysTableName_LoggedUsers());
    EXPECT_EQ(connections->Text(), u"Connessioni"_s);
    EXPECT_EQ(connections->Parent()->Key(), u"Operatori"_s);
    EXPECT_EQ(tree.Nodes().Item(u"Vendite"_s)->Image().toString(), u"Document"_s);

    // This archive declares no personal tables yet: no folder, no error box.
    tree.Nodes().Item(u"Clienti"_s)->setSelected(true);
    // The position is remembered as a number because the rebuild replaces the nodes.
    const int clientsIndex = tree.SelectedItem()->Index();
    // Counted just before the rebuild, so boxes shown earlier do not matter.
    const size_t boxes = prompts->msgBoxes().size();
    main->SetTreeViewNodes();
    EXPECT_EQ(prompts->msgBoxes().size(), boxes);
    EXPECT_EQ(tree.Nodes().Item(u"TipiDocumento"_s)->Previous(), nullptr) << "TABELLE begins with TipiDocumento";
    // The selection is kept by position, not by key.
    EXPECT_EQ(tree.SelectedItem()->Index(), clientsIndex);
    EXPECT_EQ(tree.SelectedItem()->Key(), u"Clienti"_s);
    EXPECT_EQ(refreshes, 0) << "a rebuild asks for no data";
    // A change of level that removes nodes before it selects another node by
    // position; past the last node the selection stays as the tree has it.
    quorvik::program().database->setUALevel(Kestrel_UserAccessLevel(0));
    tree.Nodes().Item(clsDatabase::GetSysTableName_Parameters())->setSelected(true);
    const int parametersIndex = tree.SelectedItem()->Index();
    main->SetTreeViewNodes();
    EXPECT_EQ(tree.SelectedItem()->Index(), parametersIndex);
    EXPECT_NE(tree.SelectedItem()->Key(), clsDatabase::GetSysTableName_Parameters());
    // Brings back the administrator's tree for the steps that follow.
    quorvik::program().database->setUALevel(krulUserAdmin);
    main->SetTreeViewNodes();

    // A click asks once; the same node again asks nothing; a double click always.
    const ui::NodePtr articles = tree.Nodes().Item(u"Articoli"_s);
    frame.NodeClick(articles);
    EXPECT_EQ(tree.SelectedItem(), articles);
    EXPECT_EQ(refreshes, 1);
    frame.NodeClick(articles);
    EXPECT_EQ(refreshes, 1);
    // The signal names no node. Two double clicks on the unchanged selection add two refreshes to
    // the one from the click, making 3.
    emit tree.DblClick();
    emit tree.DblClick();
    EXPECT_EQ(refreshes, 3);
    // After a rebuild the nodes are new: the first click asks again.
    main->SetTreeViewNodes();
    // The rebuild has already selected this position again, yet the click still counts as the
    // first one, taking the total from 3 to 4.
    frame.NodeClick(tree.Nodes().Item(u"Articoli"_s));
    EXPECT_EQ(refreshes, 4);

    // Selection by key for the commands.
    EXPECT_FALSE(frame.SelectTreeNode(u"Articoli"_s)) << "already selected";
    // An unknown key gives the same false as a node already selected, so the result alone does not
    // tell the two apart.
    EXPECT_FALSE(frame.SelectTreeNode(u"Nessuna Sezione"_s));
    EXPECT_TRUE(frame.SelectTreeNode(u"CodiciIva"_s));
    EXPECT_EQ(frame.selectedKey(), u"CodiciIva"_s);
}

// Starts as administrator and then lowers the level, so the nodes must vanish from a tree that had
// them. The rebuild is needed after setUALevel before the tree is looked at.
TEST_F(SectionTreeOnArchive, AnOperatorOfLevelZeroSeesNoAdministratorNodes)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_NE(main, nullptr);
    quorvik::program().database->setUALevel(Kestrel_UserAccessLevel(0));
    main->SetTreeViewNodes();
    ui::TreeView &tree = *main->frame().tvTreeView();
    EXPECT_FALSE(tree.Nodes().find(u"Operatori"_s));
    EXPECT_FALSE(tree.Nodes().find(clsDatabase::GetSysTableName_LoggedUsers()));
    EXPECT_FALSE(tree.Nodes().find(clsDatabase::GetSysTableName_Parameters()));
    // Among the administrator's nodes this one stands at index 3, after Documenti, Operatori and
    // the parameters; without the last two it moves to index 1. With too few children value(1)
    // gives an empty string, so the comparison fails instead of reading past the end.
    EXPECT_EQ(childTexts(tree.Nodes().Item(u"Documenti"_s)->Parent()).value(1), u"Configurazione Stampe/Reports"_s);
}

} // namespace
