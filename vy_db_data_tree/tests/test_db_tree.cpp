// The structure tree as a host places it: the table list, the captions of
// each kind, a table chosen and its first level, the view-mode menu, the
// saved settings and the late-bound face.

#include "DBTreeArchive.h"

#include "vy_db_data_tree/VyDBTreeDesign.h"
#include "vy_db_data_tree/VyDBTreeObject.h"

#include "ui/controls/Menus.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/ObjectHost.h"
#include "ui/runtime/PropertyBag.h"

#include "com/Dispatch.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace dbtreetest {
namespace {

// Reads the table list of the control that the base fixture prepares, so that the tests compare
// plain string lists. The tests set the switches and lists first, then give the database or a
// path, and read back the combo box, the nodes and the event log. The helpers find the combo box
// by name at each call and keep no copy, so a result holds only until the next rebuild of the
// list.
class DBTree : public DBTreeArchive {
protected:
    ui::ComboBox *list() const { return ui::control<ui::ComboBox>(tree, "cboTable"); }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < list()->ListCount(); ++i) out << list()->List(i);
        return out;
    }
    /// The entries of business tables: those before the first system table.
    QStringList businessEntries() const
    {
        // The item data of an entry is the key of its table in the database, so this needs entries
        // that were filled from db. The walk stops at the first system table: a business table
        // listed after one would be missing here and counted as a system entry, so the result
        // checks the order of the list too.
        QStringList out;
        for (int i = 0; i < list()->ListCount(); ++i) {
            if (db->Tables()->Item(com::Variant(list()->ItemData(i)))->SystemTable()) break;
            out << list()->List(i);
        }
        return out;
    }
    // Everything from the first system table to the end of the list; an empty list gives 0 - 0 =
    // 0.
    int systemEntries() const { return list()->ListCount() - int(businessEntries().size()); }
    // The entry has to be spelled as the caption kind in force shows it: "Vendite" with internal
    // names, but "Vendite al banco" with descriptions.
    void choose(const QString &entry) { list()->setListIndex(list()->findText(entry)); }
};

// Runs each DBTree test once per database engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, DBTree, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

// These are internal names in the order of the list. The comparisons are by position, so tests
// that use them select vy::itInternalName first, and moving a name here changes what they expect.
const QStringList kBusiness = {u"Nazioni"_s, u"Comuni"_s,    u"Agenti"_s,  u"Soggetti"_s,
                               u"Clienti"_s, u"Fornitori"_s, u"Vendite"_s, u"Documenti"_s};

TEST_P(DBTree, WithoutADatabaseTheControlIsDisabledAndKeepsTheListItHad)
{
    // Folds the three enabled states into one list, so a failed comparison names the control that
    // differs: {"button", "-", "tree"} would mean that only the list is disabled.
    const auto enabled = [this] {
        return QStringList{ui::control<ui::CommandButton>(tree, "cmdViewMode")->isEnabled() ? u"button"_s : u"-"_s,
                           list()->isEnabled() ? u"list"_s : u"-"_s, treeView()->isEnabled() ? u"tree"_s : u"-"_s};
    };
    EXPECT_EQ(enabled(), (QStringList{u"-"_s, u"-"_s, u"-"_s}));
    EXPECT_EQ(list()->ListCount(), 0);

    tree->setInfoTypeSelection(vy::itInternalName);
    tree->setDatabase(db);
    EXPECT_EQ(enabled(), (QStringList{u"button"_s, u"list"_s, u"tree"_s}));
    // Taken while the database is still set, to compare with what the list holds once it is gone.
    const QStringList filled = entries();

    tree->setDatabase(nullptr);
    EXPECT_EQ(enabled(), (QStringList{u"-"_s, u"-"_s, u"-"_s}));
    EXPECT_EQ(entries(), filled) << "the entries stay as they were";
    EXPECT_EQ(ui::control<QLineEdit>(tree, "txtDataPath")->text(), u""_s);
    // One row is the header alone, so no property of the earlier database is left in the grid.
    EXPECT_EQ(ui::control<ui::MSFlexGrid>(tree, "grdProperties")->Rows(), 1);
}

TEST_P(DBTree, TheTableListFollowsTheIncludeAndExcludeListsAndTheSystemSwitch)
{
    // The business tables are compared name by name. For system tables only their presence is
    // expected, so their number may change without touching the cases.
    struct Case {
        const char *include, *exclude;
        bool hideSystem;
        QStringList business;
        bool systemTables;
    };
    const Case cases[] = {
        {"", "", false, kBusiness, true},
        // Agents are for administrators only; system tables go too.
        {"", "", true,
         {u"Nazioni"_s, u"Comuni"_s, u"Soggetti"_s, u"Clienti"_s, u"Fornitori"_s, u"Vendite"_s, u"Documenti"_s}, false},
        // Other letters' case still names the table; only the names listed.
        {"clienti,VENDITE", "", false, {u"Clienti"_s, u"Vendite"_s}, false},
        {"", "agenti,DOCUMENTI", false,
         {u"Nazioni"_s, u"Comuni"_s, u"Soggetti"_s, u"Clienti"_s, u"Fornitori"_s, u"Vendite"_s}, true},
        // A blank after the comma is part of the name.
        {"Clienti, Vendite", "", false, {u"Clienti"_s}, false},
        // With both lists, only the include list counts.
        {"Clienti", "Clienti", false, {u"Clienti"_s}, false},
        // An admitted agent shows although the user may not see it.
        {"Agenti", "", true, {u"Agenti"_s}, false},
    };
    tree->setInfoTypeSelection(vy::itInternalName);
    for (const Case &c : cases) {
        // One control serves all the cases, so each case sets both lists and the switch, and
        // nothing carries over from the case before. The lists come first because they count only
        // from the next rebuild, which the calls after them bring about.
        tree->setIncludeTables(QString::fromUtf8(c.include));
        tree->setExcludeTables(QString::fromUtf8(c.exclude));
        tree->setHideSystemInfo(c.hideSystem);
        tree->setDatabase(db);

        EXPECT_EQ(businessEntries(), c.business) << c.include << " / " << c.exclude << " / " << c.hideSystem;
        EXPECT_EQ(systemEntries() > 0, c.systemTables) << c.include << " / " << c.exclude << " / " << c.hideSystem;
    }
}

TEST_P(DBTree, TheListsCountFromTheNextRebuild)
{
    tree->setInfoTypeSelection(vy::itInternalName);
    tree->setDatabase(db);

    tree->setIncludeTables(u"Vendite"_s);
    // The include list already names Vendite alone, yet all eight business tables are still there:
    // storing a list does not refill the combo box.
    EXPECT_EQ(businessEntries(), kBusiness) << "nothing rebuilt yet";

    // This call is made for the rebuild it causes. The whole list is compared afterwards, since an
    // include list also drops the system tables it does not name.
    tree->setHideSystemInfo(false);
    EXPECT_EQ(entries(), QStringList{u"Vendite"_s});
}

TEST_P(DBTree, EachCaptionKindNamesTablesAndMembersItsWay)
{
    // Each row holds what one caption kind shows for the same five things: a table, a column, a
    // reference, a container and a child. The texts are UTF-8 because of names such as "Città".
    struct Case {
        int32_t kind;
        const char *table;       // the entry of Vendite
        const char *column;      // Soggetti.RagioneSociale
        const char *reference;   // Soggetti.Città
        const char *container;   // Documenti.Soggetto under Soggetti
        const char *child;       // Fornitori under Soggetti
    };
    const Case cases[] = {
        {vy::itDescription, "Vendite al banco", "Ragione sociale", "Comune", "Documenti DA Soggetto <Container>",
         "Fornitori di merce <Child>"},
        {vy::itPresentatioName, "Vendite e ricevute", "Ragione sociale", "Comune", "Documenti DA Soggetto <Container>",
         "Fornitori <Child>"},
        {vy::itInternalName, "Vendite", "RagioneSociale", "Città", "Documenti.Soggetto <Container>",
         "Fornitori <Child>"},
        // Any other kind: internal names, but containers as described.
        {7, "Vendite", "RagioneSociale", "Città", "Documenti DA Soggetto <Container>", "Fornitori <Child>"},
    };
    tree->setHideSystemInfo(true);
    tree->setDatabase(db);
    for (const Case &c : cases) {
        // The kind is set before the path, so that the nodes looked up below carry the new
        // captions.
        tree->setInfoTypeSelection(c.kind);
        tree->setDataPath(u"Soggetti"_s);

        EXPECT_TRUE(entries().contains(QString::fromUtf8(c.table))) << c.kind << ": " << entries().join(u'/').toStdString();
        // Nodes are found by key, and keys are built from internal names whatever the captions
        // say. That is why the same four keys serve every kind.
        EXPECT_EQ(node(u"Soggetti.RagioneSociale"_s)->Text(), QString::fromUtf8(c.column)) << c.kind;
        EXPECT_EQ(node(u"Soggetti.Città"_s)->Text(), QString::fromUtf8(c.reference)) << c.kind;
        // A container's key is the table, the table that refers to it and the referring field:
        // Soggetti, then Documenti, then its reference Soggetto.
        EXPECT_EQ(node(u"Soggetti.Documenti.Soggetto"_s)->Text(), QString::fromUtf8(c.container)) << c.kind;
        EXPECT_EQ(node(u"Soggetti.Fornitori"_s)->Text(), QString::fromUtf8(c.child)) << c.kind;
    }
}

TEST_P(DBTree, ChoosingATableRaisesItsEventsAndBuildsItsFirstLevelOnly)
{
    tree->setInfoTypeSelection(vy::itInternalName);
    tree->setHideSystemInfo(true);
    tree->setDatabase(db);
    EXPECT_EQ(tree->TableName(), u""_s);

    // The first choice goes through the combo box, as a user's would; the later ones go through
    // setTableName, and both have to raise the same two events in the same order.
    choose(u"Vendite"_s);

    EXPECT_EQ(events.log, (QStringList{u"OnClickTable Vendite"_s, u"OnSelectTable Vendite"_s}));
    // Each node is written as "key | caption". The key starts with the root table, while the
    // caption has the member's name alone.
    EXPECT_EQ(level(), (QStringList{u"Vendite.Data | Data"_s, u"Vendite.Numero | Numero"_s,
                                    u"Vendite.Totale | Totale"_s, u"Vendite.Stato | Stato"_s,
                                    u"Vendite.Cliente | Cliente"_s}));
    EXPECT_EQ(node(u"Vendite.Cliente"_s)->Children(), 0) << "a reference's level waits for its first path";
    EXPECT_EQ(tree->TableName(), u"Vendite"_s);
    EXPECT_EQ(tree->DataPath(), u"Vendite"_s);
    EXPECT_EQ(tree->SelectedRootTable(), table("Vendite"));
    EXPECT_FALSE(treeView()->SelectedItem()) << "a table alone selects no node";

    // Emptied so that the next check sees only what the two following calls raise.
    events.log.clear();
    // Names are compared without regard to case, so "VENDITE" is the table already chosen, while
    // "Magazzino" matches no entry. Neither call may raise an event or move the choice.
    tree->setTableName(u"VENDITE"_s);
    tree->setTableName(u"Magazzino"_s);
    EXPECT_EQ(events.log, QStringList()) << "the chosen table and an unknown one change nothing";
    EXPECT_EQ(tree->TableName(), u"Vendite"_s);

    tree->setTableName(u"clienti"_s);
    // The events carry the name as the list spells it, not the "clienti" that was passed in.
    EXPECT_EQ(events.log, (QStringList{u"OnClickTable Clienti"_s, u"OnSelectTable Clienti"_s}));
    EXPECT_EQ(tree->TableName(), u"Clienti"_s);
}

TEST_P(DBTree, ALevelListsOwnMembersThenAncestorsThenContainersAndChildrenThenSystemMembers)
{
    tree->setInfoTypeSelection(vy::itInternalName);
    tree->setDatabase(db);

    tree->setDataPath(u"Clienti"_s);

    const QStringList top = level();
    // Inherited members keep the key of the chosen table and show their owner only in the caption:
    // Codice of Soggetti has the key "Clienti.Codice" and the caption "(Soggetti).Codice". The
    // order is part of what is checked.
    const QStringList visible = {
        u"Clienti.Fido | Fido"_s,
        u"Clienti.Costo | Costo"_s,
        u"Clienti.Agente | Agente"_s,
        u"Clienti.Codice | (Soggetti).Codice"_s,
        u"Clienti.RagioneSociale | (Soggetti).RagioneSociale"_s,
        u"Clienti.Città | (Soggetti).Città"_s,
        u"Clienti.Vendite.Cliente | Vendite.Cliente <Container>"_s,
        u"Clienti.Documenti.Soggetto | (Soggetti).Documenti.Soggetto <Container>"_s,
        // A child of the parent is the table itself: its key is the path of
        // the table and its child.
        u"Clienti.Clienti | (Soggetti).Clienti <Child>"_s,
        u"Clienti.Fornitori | (Soggetti).Fornitori <Child>"_s,
    };
    // Stops the test unless something follows the ten visible entries, because the checks below
    // split the level at that point and need a system part to look at.
    ASSERT_GT(top.size(), visible.size());
    EXPECT_EQ(top.mid(0, visible.size()), visible);
    // Then the system members: the table's own first, then the parent's,
    // whose key and signature are the table's own and are not repeated.
    const QStringList system = top.mid(visible.size());
    for (const QString &n : system) EXPECT_FALSE(n.contains(u"<Container>"_s) || n.contains(u"<Child>"_s)) << n.toStdString();
    EXPECT_TRUE(system.contains(u"Clienti.OID | OID"_s)) << system.join(u'\n').toStdString();
    EXPECT_FALSE(system.contains(u"Clienti.OID | (Soggetti).OID"_s));
    // Finds where the parent's system members begin. From there to the end each caption has to
    // name Soggetti, which proves that no member of the table itself comes after an inherited one.
    const auto firstInherited =
        std::find_if(system.begin(), system.end(), [](const QString &n) { return n.contains(u"(Soggetti)."_s); });
    EXPECT_TRUE(std::all_of(firstInherited, system.end(),
                            [](const QString &n) { return n.contains(u"| (Soggetti)."_s); }))
        << system.join(u'\n').toStdString();

    // Hidden system information: no system member, nothing the user may not see.
    tree->setHideSystemInfo(true);
    tree->setDataPath(u"Clienti"_s);
    // Of the ten visible entries only Costo goes, being the one this user may not see, so nine
    // remain in the same order.
    QStringList hidden = visible;
    hidden.removeAll(u"Clienti.Costo | Costo"_s);
    EXPECT_EQ(level(), hidden);
}

TEST_P(DBTree, TheViewModeMenuChangesCaptionsAndSwitchesWithoutTellingTheHost)
{
    QStringList changed;
    // Connected before the database is set, so the log holds the changes of the whole test,
    // including those from the first filling and the first choice.
    QObject::connect(tree, &ui::UserControl::propertyChanged, tree, [&](const QString &name) { changed << name; });
    tree->setDatabase(db);
    // The list shows descriptions at this point, hence the long entry for the table Vendite.
    choose(u"Vendite al banco"_s);
    auto *button = ui::control<ui::CommandButton>(tree, "cmdViewMode");
    auto *grid = ui::control<ui::MSFlexGrid>(tree, "grdProperties");
    // A Qt widget counts as visible only when its parents are shown, so without this the grid
    // would be reported hidden in both halves of the check below.
    form.show();

    // The answer is laid down before the click, because the click opens the menu and acts on the
    // item chosen from it.
    popups->choose(u"mnuName"_s);
    button->click();
    // Has to hold before the items are read, since the next check takes the first recorded call by
    // index.
    ASSERT_EQ(popups->calls().size(), 1u);
    EXPECT_EQ(popups->calls()[0].items,
              (QStringList{u"Descrizioni"_s, u"Nomi di presentazione"_s, u"Nomi effettivi"_s,
                           u"Nascondi elementi di Sistema/Inibiti"_s, u"Nascondi Informazioni e Poprietà"_s}));
    EXPECT_EQ(tree->InfoTypeSelection(), vy::itInternalName);
    EXPECT_TRUE(entries().contains(u"Vendite"_s));
    EXPECT_EQ(tree->TableName(), u"Vendite"_s) << "the entry at the same position is chosen again";
    EXPECT_EQ(tree->DataPath(), u"Vendite"_s);

    popups->choose(u"mnuHidePropriertiesInfo"_s);
    button->click();
    EXPECT_TRUE(tree->HidePropertiesInfo());
    EXPECT_FALSE(grid->isVisible());
    // The same item works as a switch: the first choice hides the grid and sets the property, the
    // second brings both back.
    popups->choose(u"mnuHidePropriertiesInfo"_s);
    button->click();
    EXPECT_FALSE(tree->HidePropertiesInfo());
    EXPECT_TRUE(grid->isVisible()) << "twice restores the grid";

    popups->choose(u"mnuHideSystemInfo"_s);
    button->click();
    EXPECT_TRUE(tree->HideSystemInfo());
    EXPECT_EQ(systemEntries(), 0);

    // The menu changes the switches without telling the host; only the
    // paths that each rebuild resolved again are told.
    EXPECT_EQ(changed.filter(u"DataPath"_s), changed) << changed.join(u' ').toStdString();
    // An empty log would satisfy the comparison above, so at least one announcement is required.
    EXPECT_FALSE(changed.isEmpty());
}

TEST_P(DBTree, SettingsAreWrittenAsOneAndZeroAndReadBackFromTheirTexts)
{
    tree->setIncludeTables(u"Vendite"_s);
    tree->setInfoTypeSelection(vy::itInternalName);
    tree->setHideSystemInfo(true);
    ui::PropertyBag bag;
    tree->WriteProperties(bag);
    // The whole text is compared, so the order of the properties and their type marks count too: &
    // marks a Long and % an Integer, and internal names are stored as 2. The switches are written
    // as numbers, not as True and False.
    EXPECT_EQ(bag.toText(), u"DataPath = \"\"\nIncludeTables = \"Vendite\"\nExcludeTables = \"\"\n"
                            "InfoTypeSelection = 2&\nHideSystemInfo = 1%\nHidePropertiesInfo = 0%\n"_s);

    struct Case {
        const char *stored;
        bool hideSystem, hideProperties;
        int32_t kind;
    };
    // Switches are accepted as words, as quoted texts and as numbers; -1 reads as true, like any
    // True of Visual Basic. A property that is not stored gets its default: both switches off and
    // presentation names.
    const Case cases[] = {
        {"HideSystemInfo = True\nHidePropertiesInfo = False\n", true, false, vy::itPresentatioName},
        {"HideSystemInfo = \"Vero\"\nHidePropertiesInfo = \"no\"\n", true, false, vy::itPresentatioName},
        {"HideSystemInfo = 0%\nHidePropertiesInfo = -1%\nInfoTypeSelection = 0&\n", false, true, vy::itDescription},
        {"", false, false, vy::itPresentatioName},
    };
    for (const Case &c : cases) {
        // A new control for each case, so a default is really a default and not a value left by
        // the case before.
        vy::VyDBTree fresh;
        fresh.ReadProperties(ui::PropertyBag::fromText(QString::fromUtf8(c.stored)));
        EXPECT_EQ(fresh.HideSystemInfo(), c.hideSystem) << c.stored;
        EXPECT_EQ(fresh.HidePropertiesInfo(), c.hideProperties) << c.stored;
        EXPECT_EQ(fresh.InfoTypeSelection(), c.kind) << c.stored;
    }

    // A stored path is resolved when the database comes.
    vy::VyDBTree saved(&form);
    saved.ReadProperties(ui::PropertyBag::fromText(u"DataPath = \"Vendite.Cliente\"\nInfoTypeSelection = 2&\n"_s));
    EXPECT_EQ(ui::control<ui::ComboBox>(&saved, "cboTable")->ListCount(), 0) << "reading only stores";
    saved.setDatabase(db);
    // Setting the database works through the stored path: its first part picks the table in the
    // list and the rest selects the reference Cliente.
    EXPECT_EQ(saved.TableName(), u"Vendite"_s);
    EXPECT_TRUE(saved.IsReferenceSelected());
}

TEST_P(DBTree, TheFaceMadeByItsIdentifierDrivesATreeOfItsOwn)
{
    com::DispatchPtr face = com::CreateObject(QString::fromLatin1(vy::kDBTreeProgId));
    QWidget *shown = ui::hostObjectWidget(face, &form);
    vy::VyDBTree *made = vy::DBTreeOf(face);
    ASSERT_TRUE(made);
    // The widget that is hosted and the tree behind the face have to be one object, because the
    // test sets the database on the tree and does the rest through the face.
    EXPECT_EQ(shown, made);
    made->setDatabase(db);

    // 2 is the value of vy::itInternalName, passed as a plain number as a late-bound caller would.
    // It is set before the path so that the table name read below is the internal one.
    com::letProperty(face, u"InfoTypeSelection"_s, com::Variant(int32_t(2)));
    com::letProperty(face, u"DataPath"_s, com::Variant(u"Vendite.Totale"_s));

    EXPECT_EQ(com::getProperty(face, u"TableName"_s).toString(), u"Vendite"_s);
    EXPECT_TRUE(com::getProperty(face, u"IsColumnSelected"_s).toBool());
    // With neither an include nor an exclude list set, a table of the database counts as included.
    EXPECT_TRUE(com::callMethod(face, u"TableIncluded"_s, {com::Variant(u"Clienti"_s)}).toBool());
    // A column is selected at this moment, so the error comes from the kind of the value and not
    // from an empty selection.
    EXPECT_EQ(ui::testing::errorNumberOf([&] { com::getProperty(face, u"SelectedColumn"_s); }), com::vbErrTypeMismatch)
        << "a library object is no late-bound value";
}

TEST_P(DBTree, ADesignRowMakesTheTree)
{
    const ui::ControlDesign rows[] = {{"otrNavigator", vy::kind::VyDBTree, {30, 30, 4305, 8565}}};
    QWidget host;
    ui::buildControls(&host, rows);
    auto *placed = ui::control<vy::VyDBTree>(&host, "otrNavigator");
    // The design row is in twips, 15 to a pixel here: 30 / 15 = 2, 4305 / 15 = 287 and 8565 / 15 =
    // 571.
    EXPECT_EQ(placed->geometry(), QRect(2, 2, 287, 571));
}

} // namespace
} // namespace dbtreetest

namespace dbtreetest {
namespace {

// A type of its own, so that the picture test can be run on the first engine alone while the
// DBTree tests run on all of them.
class DBTreePicture : public DBTreeArchive {};
INSTANTIATE_TEST_SUITE_P(SQLite, DBTreePicture, ::testing::Values(kotest::kEngines[0]), kotest::engineName);

TEST_P(DBTreePicture, ThePathShownIsLaidOutWellAndKeptAsAPicture)
{
    tree->setInfoTypeSelection(vy::itInternalName);
    tree->setHideSystemInfo(true);
    tree->setDatabase(db);
    form.show();
    // The clicks below are aimed at positions on the screen, so the window has to be exposed
    // first; a failure here ends the test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The path follows references through three tables: Cliente leads to Clienti, Città, which it
    // inherits from Soggetti, leads to Comuni, and Nazione is a field of Comuni.
    tree->setDataPath(u"Vendite.Cliente.Città.Nazione"_s);
    auto *tableMode = ui::control<ui::OptionButton>(tree, "optTableProperties");
    ui::testing::personClicks(tableMode, QPoint(6, tableMode->height() / 2));
    // Row 1 is the first one under the header and holds the name. In table mode it names the table
    // that owns the last field of the path, which is Comuni and not the root Vendite.
    EXPECT_EQ(ui::control<ui::MSFlexGrid>(tree, "grdProperties")->TextMatrix(1, 1), u"Comuni"_s);
    auto *fieldMode = ui::control<ui::OptionButton>(tree, "optFieldProperties");
    ui::testing::personClicks(fieldMode, QPoint(6, fieldMode->height() / 2));
    // Lets the window finish its pending work before the grid is read and the picture is taken.
    ui::testing::settle();
    EXPECT_EQ(ui::control<ui::MSFlexGrid>(tree, "grdProperties")->TextMatrix(1, 1), u"Nazione"_s)
        << "the field option shows the reference again";

    EXPECT_EQ(ui::testing::layoutFaults(&form), QStringList());
    const QString picture = ui::testing::saveWindowArtifact(&form, u"db-tree.png"_s);
    EXPECT_TRUE(QFile::exists(picture));
}

} // namespace
} // namespace dbtreetest
