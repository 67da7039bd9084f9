// The property grid under the structure tree: a column's, a reference's and
// a table's definition, row by row as the tree shows them, and the data
// types' descriptions.

#include "DBTreeArchive.h"

#include "vy_db_data_tree/db_tree/dbTree_p.h"

#include "ui/data/FlexGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Twips.h"

#include <QTest>

namespace dbtreetest {
namespace {

// Turns the property grid into a list of "label = value" lines, so that a whole definition can be
// compared at once. Each test picks a path and a mode, refreshes the grid through the option
// buttons and reads the rows back. The tree is set to internal names with its database before each
// test starts, so paths can be resolved straight away.
class DBTreeGrid : public DBTreeArchive {
protected:
    void SetUp() override
    {
        // The base comes first because it makes the tree and the database used by the next two
        // lines.
        DBTreeArchive::SetUp();
        tree->setInfoTypeSelection(vy::itInternalName);
        tree->setDatabase(db);
    }
    ui::MSFlexGrid *grid() const { return ui::control<ui::MSFlexGrid>(tree, "grdProperties"); }
    /// The grid's rows below the header, "label = value" each.
    QStringList rows() const
    {
        QStringList out;
        // Starts at 1 because row 0 is the header; a grid with nothing to show gives an empty
        // list.
        for (int r = 1; r < grid()->Rows(); ++r) out << grid()->TextMatrix(r, 0) + u" = "_s + grid()->TextMatrix(r, 1);
        return out;
    }
    /// The rows for the path in field mode, or in table mode.
    QStringList rowsOf(const char *path, bool tableMode = false)
    {
        // The path comes first, so the refresh that follows already finds the new selection.
        tree->setDataPath(QString::fromUtf8(path));
        auto *option = ui::control<ui::OptionButton>(tree, tableMode ? "optTableProperties" : "optFieldProperties");
        option->setValue(true);
        // Raised by hand so that the grid is filled again even if the option was already on, as it
        // is when two calls in a row use the same mode.
        emit option->Click();
        return rows();
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, DBTreeGrid, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

TEST_P(DBTreeGrid, AColumnShowsItsDefinitionAndOnlyTheRowsItHas)
{
    // The full list is compared, so a row too many, a missing one or a changed order fails as
    // well. Rows that do not apply are left out and not shown empty: Stato has no Size,
    // Autoincrement or System row. The rows that end in _1 belong to the first supported language.
    EXPECT_EQ(rowsOf("Vendite.Stato"), (QStringList{
                                           u"Name = Stato"_s,
                                           u"CompleteName = Vendite.Stato"_s,
                                           u"PresentationName = Stato"_s,
                                           u"Info = Stato della vendita"_s,
                                           u"Type = Numero intero"_s,
                                           u"CustomFormat = 0"_s,
                                           u"ConstSelections = 0|Aperta|1|Chiusa"_s,
                                           u"GroupName = Info"_s,
                                           // Readable by everybody, edited by administrators, added by nobody.
                                           u"UALevelForView = 0"_s,
                                           u"UALevelForEdit = 1"_s,
                                           u"UALevelForAdd = 255"_s,
                                           u"Required = True"_s,
                                           u"SupportedLanguages:  = 1"_s,
                                           u"Language = 1"_s,
                                           u"PresentationName_1 = Stato"_s,
                                           u"Info_1 = Stato della vendita"_s,
                                       }));
    // A size shows where the type has one; the English presentation where it is given.
    const QStringList country = rowsOf("Nazioni.Descrizione");
    EXPECT_TRUE(country.contains(u"Size = 60"_s));
    EXPECT_FALSE(country.contains(u"DBSize = 60"_s)) << "the database's size is the same";
    // The language rows close the list, so the last three are those of the only translation, which
    // here differs from the column's own name.
    EXPECT_EQ(country.mid(country.size() - 3),
              (QStringList{u"Language = 1"_s, u"PresentationName_1 = Country name"_s, u"Info_1 = In English"_s}));
    // The object identifier: counted by the database, a system column.
    tree->setHideSystemInfo(false);
    const QStringList oid = rowsOf("Vendite.OID");
    EXPECT_TRUE(oid.contains(u"Autoincrement = True"_s)) << oid.join(u'\n').toStdString();
    EXPECT_TRUE(oid.contains(u"System = True"_s));
}

TEST_P(DBTreeGrid, AReferenceShowsItsCrossTableOnlyWhenItHoldsSeveralElements)
{
    // The cross table's row stands right after the referenced table. Info is shown although it is
    // empty, so an empty text alone does not remove a row.
    EXPECT_EQ(rowsOf("Documenti.Allegati"), (QStringList{
                                                u"Name = Allegati"_s,
                                                u"CompleteName = Documenti.Allegati"_s,
                                                u"PresentationName = Allegati"_s,
                                                u"Info = "_s,
                                                u"ReferencedTableName = Fornitori"_s,
                                                u"CrossReferenceTableName = vy_xr_DocumentiAllegati"_s,
                                                u"CodeColumnName = OID"_s,
                                                u"MultipleReferences = True"_s,
                                                u"UALevelForView = -10"_s,
                                                u"UALevelForEdit = 0"_s,
                                                u"UALevelForAdd = 0"_s,
                                                u"SupportedLanguages:  = 1"_s,
                                                u"Language = 1"_s,
                                                u"PresentationName_1 = Allegati"_s,
                                                u"Info_1 = "_s,
                                            }));
    const QStringList single = rowsOf("Vendite.Cliente");
    EXPECT_TRUE(single.contains(u"MultipleReferences = False"_s));
    // Compares the start of each row, because the label must be absent whatever value would follow
    // it.
    for (const QString &row : single) {
        EXPECT_FALSE(row.startsWith(u"CrossReferenceTableName"_s)) << row.toStdString();
        EXPECT_FALSE(row.startsWith(u"MinRequired"_s)) << row.toStdString();
    }
}

TEST_P(DBTreeGrid, ATableShowsItsCountsParentsChildrenAndEachIndex)
{
    // Table mode takes the table that owns the selected field, here Clienti for its own column
    // Fido. The counts agree with the blocks below them: two indexes, one of them unique. An index
    // shows its unique, primary and system rows only where they are true, so Index_2 has neither a
    // UniqueIndex_2 nor a PrimaryIndex_2 row.
    EXPECT_EQ(rowsOf("Clienti.Fido", true), (QStringList{
                                                u"Name = Clienti"_s,
                                                u"NameForQuery = Clienti AS [Clienti]"_s,
                                                u"PresentationName = Clienti"_s,
                                                u"Description = Clienti"_s,
                                                u"Version = 1"_s,
                                                u"Columns = 6"_s,
                                                u"References = 2"_s,
                                                u"Relations = 2"_s,
                                                u"Indexes = 2"_s,
                                                u"UniqueIndexes = 1"_s,
                                                u"ParentTableNames = Soggetti"_s,
                                                u"MantainIndirectChangesNotification = True"_s,
                                                u"UALevelForView = -10"_s,
                                                u"UALevelForEdit = 0"_s,
                                                u"UALevelForAdd = 0"_s,
                                                u"UALevelForDelete = 0"_s,
                                                u"Index_1 = OID"_s,
                                                u"IndexName_1 = ix_Clienti"_s,
                                                u"UniqueIndex_1 = True"_s,
                                                u"PrimaryIndex_1 = True"_s,
                                                u"SystemIndex_1 = True"_s,
                                                u"Index_2 = OID_vyParent_Soggetti"_s,
                                                u"IndexName_2 = ix_Clienti_vyParent_Soggetti"_s,
                                                u"SystemIndex_2 = True"_s,
                                                u"SupportedLanguages:  = 1"_s,
                                                u"Language = 1"_s,
                                                u"PresentationName_1 = Clienti"_s,
                                                u"Description_1 = Clienti"_s,
                                            }));
    // The table listed is the one that owns the field: the parent's code.
    const QStringList parent = rowsOf("Clienti.Codice", true);
    EXPECT_EQ(parent.first(), u"Name = Soggetti"_s);
    EXPECT_TRUE(parent.contains(u"ChildTableNames = Clienti,Fornitori"_s));
    const auto from = parent.indexOf(u"Index_1 = Codice"_s);
    // indexOf gives -1 when the row is missing; stopping here keeps the slice below from starting
    // at a place that means nothing.
    ASSERT_GE(from, 0);
    EXPECT_EQ(parent.mid(from, 3), (QStringList{u"Index_1 = Codice"_s, u"IndexName_1 = ix_SoggettiCodice"_s,
                                                u"UniqueIndex_1 = True"_s}))
        << "a unique index that is neither primary nor a system one";
    // The description in the database's language, and the declared one.
    const QStringList sales = rowsOf("Vendite.Totale", true);
    // The two texts come from different captions of the same table, so both are checked to show
    // that neither stands in for the other.
    EXPECT_TRUE(sales.contains(u"PresentationName = Vendite e ricevute"_s));
    EXPECT_TRUE(sales.contains(u"Description = Vendite al banco"_s));
}

TEST_P(DBTreeGrid, NothingSelectedLeavesTheHeaderAloneAndRefreshesNeverPileUp)
{
    tree->setDataPath(u"Vendite"_s);
    // The path "Vendite" chooses a table but no node, and field mode has nothing to describe
    // without one.
    EXPECT_EQ(rowsOf("Vendite"), QStringList()) << "field mode without a column or reference";
    // An empty path leaves no table chosen, so table mode has no owner to show either.
    EXPECT_EQ(rowsOf("", true), QStringList()) << "table mode without a table";
    // The form has not been shown yet in this test, so the header cells are still empty although
    // the grid was refreshed several times.
    EXPECT_EQ(grid()->TextMatrix(0, 0), u""_s) << "the header is set when the control shows";

    // The count after one refresh is the measure. The second Click has to give the same number,
    // which holds only if the old rows are removed before the new ones are added.
    const int once = int(rowsOf("Vendite.Numero").size());
    emit ui::control<ui::OptionButton>(tree, "optFieldProperties")->Click();
    EXPECT_EQ(int(rows().size()), once);

    // Hidden, the grid still follows the selection.
    tree->setHidePropertiesInfo(true);
    form.show();
    // The position of a node is known only once the view is laid out, so the window has to be
    // exposed before nodeRect is used.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Vendite is still the chosen table after the path "Vendite.Numero", so its first level holds
    // this node.
    const ui::NodePtr totale = node(u"Vendite.Totale"_s);
    // The click goes to the viewport, because the node's rectangle is given in its coordinates and
    // not in those of the tree's frame.
    ui::testing::personClicks(treeView()->viewport(), treeView()->nodeRect(totale).center());
    EXPECT_FALSE(grid()->isVisible());
    // The option for fields is still on, so the first row names the column just clicked, even
    // though nobody can see the grid.
    EXPECT_EQ(rows().first(), u"Name = Totale"_s);
}

TEST_P(DBTreeGrid, TheHeaderSharesTheGridsWidthTwoToThree)
{
    // The header texts and column widths are set when the control shows, so nothing here can be
    // checked before this.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    EXPECT_EQ(grid()->TextMatrix(0, 0), u"PROPRIETA'"_s);
    EXPECT_EQ(grid()->TextMatrix(0, 1), u"VALORE"_s);
    // The grid is as wide as the control: 287 pixels, 4305 twips; 4255 / 5 x 2 and x 3.
    ASSERT_EQ(ui::pixelsToTwipsX(grid()->width()), 4305);
    // The columns share 50 twips less than the grid's width: 4305 - 50 = 4255, a fifth of it is
    // 851, so they get 2 x 851 = 1702 and 3 x 851 = 2553, which add up to 4255 again.
    EXPECT_EQ(grid()->ColWidth(0), 1702);
    EXPECT_EQ(grid()->ColWidth(1), 2553);
    EXPECT_EQ(grid()->ColAlignment(0), ui::flexAlignLeftCenter);
}

// Needs neither a tree nor a database, so it is a plain test that runs once and not per engine.
TEST(DBTreeDataTypes, EachTypeIsDescribedAndTheRestShowTheirNumber)
{
    struct Case {
        int32_t code;
        const char *text;
    };
    // The first fifteen types have a text of their own. The nine after them fall back to their
    // number in brackets, as do 99 and -1, so an unknown code still gives something readable and a
    // negative one keeps its sign.
    const Case cases[] = {
        {krxdText, "Testo (fino a 255 car.)"},
        {krxdTextFileEmbedded, "File o Documento"},
        {krxdImageFileEmbedded, "Immagine"},
        {krxdTextURL, "Indirizzo Web o collegamento rete (URL)"},
        {krxdUCaseText, "Testo solo lettere maiuscole"},
        {krxdLargeText, "Testo di grandi dimensioni (oltre 255 car.)"},
        {krxdBlob, "Contenuto binario di grandi dimensioni"},
        {krxdPassword, "Password"},
        {krxdInteger, "Numero intero"},
        {krxdBoolean, "Vero / Falso"},
        {krxdDouble, "Numero con virtola"},
        {krxdCurrency, "Importo"},
        {krxdDate, "Data"},
        {krxdTime, "Ora"},
        {krxdDateTime, "Data e Ora"},
        {krxdUnicodeText, "(1)"},
        {krxdTextFilePath, "(2)"},
        {krxdImageFilePath, "(3)"},
        {krxdBigInt, "(10)"},
        {krxdSmallInt, "(12)"},
        {krxdTinyInt, "(13)"},
        {krxdSingle, "(15)"},
        {krxdGUID, "(22)"},
        {krxdUserDefined, "(23)"},
        {99, "(99)"},
        {-1, "(-1)"},
    };
    // Checked when compiling, so a row cannot be added or dropped without changing the count here:
    // 15 described and 9 numbered types make 24, plus the two codes that are no type.
    static_assert(std::size(cases) == 24 + 2, "every data type, and two numbers that are none");
    for (const Case &c : cases) EXPECT_EQ(vy::GetDataTypeDescription(c.code), QString::fromUtf8(c.text)) << c.code;
}

} // namespace
} // namespace dbtreetest
