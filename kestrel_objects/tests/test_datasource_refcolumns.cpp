// Reference columns of the current row over a real archive (the reference an
// item names, the OID it points at, what the row stores, which data source
// holds a column), values read by query, and the status word each column
// carries while the row is written.

#include "datasource_refelements_fixture.h"

#include "definitions/clsDefColumn.h"

#include "ado/Recordset.h"

using com::Variant;
using DSI = clsDataSourceInternal;

namespace {

// The errors checked below carry this base plus a small code, so they are compared as kErr + 105.
constexpr int32_t kErr = modGlobal::kErrorBase;

// The archive fixture with one helper added for tables that have a parent. Each test opens its own
// data sources, so an edit in one cannot show through another.
class ReferenceColumns : public kotest::ElementsArchive {
protected:
    /// An article's service, current in a data source of its own.
    std::shared_ptr<clsDataSource> service(int articleOID)
    {
        // The selection is by the parent's key, so the argument names the article: service(30)
        // stands on a service whose parent row is article 30. RowFirst must succeed, since every
        // column question that follows is asked of the current row.
        auto ds = source(servizi, servizi->ParentOIDColumnName() + QStringLiteral(" = ") + QString::number(articleOID));
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }
};

using kotest::failureOf;

} // namespace

// Three spellings must lead to one reference: its own name, the name of its link column and that
// column's field position. A name the table does not declare is looked for in its parent.
TEST_P(ReferenceColumns, AReferenceIsFoundByItsNameItsLinkColumnOrItsFieldPositionUpTheParentChain)
{
    auto p1 = file(QStringLiteral("P1"));
    const QString linkColumn = link(QStringLiteral("Categoria"));
    // The position is passed on as a number below, so it has to be a real one; with zero or less
    // the third spelling would prove nothing and the test stops here.
    const int16_t position = p1->ColIndex(linkColumn);
    ASSERT_GT(position, 0);

    for (const Variant &item : {Variant(QStringLiteral("Categoria")), Variant(linkColumn), Variant(int32_t(position))})
        EXPECT_EQ(p1->ColReference(item)->Name(), QStringLiteral("Categoria")) << item.toString().toStdString();
    EXPECT_EQ(p1->ColReference(QStringLiteral("Etichette"))->Name(), QStringLiteral("Etichette"));
    // Servizi does not declare Categoria, its parent Articoli does. The container name of the
    // definition found shows where the climb ended.
    EXPECT_EQ(service(10)->ColReference(QStringLiteral("Categoria"))->ContainerObjectName(),
              articoli->ObjectName())
        << "declared by the parent table";

    // Starts null, so the first hit has to fill it. The miss that follows is asked with the same
    // variable, which makes an overwritten or emptied argument visible. Codice is a plain column,
    // hence no reference.
    std::shared_ptr<clsDefReference> found;
    EXPECT_TRUE(p1->ColReferenceExistEx(QStringLiteral("Allegato"), found));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name(), QStringLiteral("Allegato"));
    EXPECT_FALSE(p1->ColReferenceExistEx(QStringLiteral("Codice"), found));
    EXPECT_EQ(found->Name(), QStringLiteral("Allegato")) << "a miss leaves the argument alone";

    // The throwing lookup differs from ColReferenceExistEx, which answers false: here a miss is an
    // error, and its text names the table the search began from.
    const auto [number, text] = failureOf([&] { p1->ColReference(QStringLiteral("Nulla")); });
    EXPECT_EQ(number, kErr + 105);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[") + pratiche->ObjectName() + QLatin1Char(']'))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Reference [Nulla] non trovata nella tabella o nelle Parent")))
        << text.toStdString();
    EXPECT_EQ(failureOf([&] { p1->ColReferenceChanged(QStringLiteral("Nulla")); }).first, kErr + 105);
}

TEST_P(ReferenceColumns, ASingleReferenceGivesTheStoredOIDAMultipleOneOnlyTheElementItIsAskedFor)
{
    // P1 stores category 1 and attachment 1 and has labels 1 and 2; P2 has no attachment and no
    // labels. The pair gives a filled and an empty case for each question.
    auto p1 = file(QStringLiteral("P1"));
    auto p2 = file(QStringLiteral("P2"));

    EXPECT_EQ(p1->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 1);
    // P1 stores 1, yet 77 comes back: for a single reference the key given wins over the stored
    // link, with no check that it names an element.
    EXPECT_EQ(p1->ColReferenceOID(QStringLiteral("Categoria"), false, Variant(int32_t(77))).toLong(), 77)
        << "the key given is taken as it is";
    EXPECT_EQ(p1->ColReferenceOID(QStringLiteral("Categoria"), true).toString(), QStringLiteral("1"));
    EXPECT_EQ(p1->ColReferenceContainerOID(QStringLiteral("Allegato")).toLong(), 1);
    EXPECT_FALSE(p1->ColReferenceOIDIsNull(QStringLiteral("Allegato")));
    EXPECT_TRUE(p2->ColReferenceOIDIsNull(QStringLiteral("Allegato")));
    EXPECT_TRUE(p2->ColReferenceOID(QStringLiteral("Allegato")).isNull());
    // With the flag set, a missing link is the word NULL as text, in either letter case, where the
    // plain call gives a null value.
    EXPECT_EQ(p2->ColReferenceContainerOID(QStringLiteral("Allegato"), true).toString().toUpper(), QStringLiteral("NULL"));

    // The elements of a multiple reference are rows of their own: one is
    // named by its key, among the elements of the current row only.
    EXPECT_EQ(p1->ColReferenceOID(QStringLiteral("Etichette"), false, Variant(int32_t(2))).toLong(), 2);
    EXPECT_TRUE(p1->ColReferenceOID(QStringLiteral("Etichette"), false, Variant(int32_t(3))).isNull())
        << "label 3 exists but is not P1's";
    EXPECT_TRUE(p2->ColReferenceOID(QStringLiteral("Etichette"), false, Variant(int32_t(1))).isNull());

    // The three calls fail with the same number, so the message is what tells a missing key from a
    // link that cannot be one single OID.
    struct Refusal {
        const char *what;
        std::function<void()> call;
        const char *detail;
    };
    const Refusal refusals[] = {
        {"an element of a multiple reference without its key",
         [&] { p1->ColReferenceOID(QStringLiteral("Etichette")); },
         "L'elemento della Reference [Etichette] MULTIPLA non può essere identificato senza il parametro <RefOID>"},
        {"the stored link of a multiple reference", [&] { p1->ColReferenceContainerOID(QStringLiteral("Etichette")); },
         "La Reference [Etichette] MULTIPLA non può riportare un unico OID"},
        {"the emptiness of a multiple reference's link", [&] { p1->ColReferenceOIDIsNull(QStringLiteral("Etichette")); },
         "La Reference [Etichette] MULTIPLA non può riportare un unico OID"},
    };
    for (const auto &c : refusals) {
        const auto [number, text] = failureOf(c.call);
        EXPECT_EQ(number, kErr + 105) << c.what;
        // The expected texts hold accented letters, so they are decoded as UTF-8 before the
        // comparison.
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.detail))) << c.what << ": " << text.toStdString();
    }
}

TEST_P(ReferenceColumns, AColumnOfAParentTableLivesInTheParentRowsDataSource)
{
    auto p1 = file(QStringLiteral("P1"));
    EXPECT_EQ(p1->ColDataSource(QStringLiteral("Codice")).get(), p1.get());

    auto s = service(30);
    EXPECT_EQ(s->ColDataSource(QStringLiteral("Ore")).get(), s.get());
    // Prezzo is declared by Articoli, so its holder is a second data source, already on the parent
    // row: service(30) leads to article 30, code A030. Ore, a column of the service itself, stays
    // with the service's own data source.
    const auto holder = s->ColDataSource(QStringLiteral("Prezzo"));
    ASSERT_NE(holder.get(), s.get());
    EXPECT_EQ(holder->ObjectName(), articoli->ObjectName());
    EXPECT_EQ(holder->RowOID().toLong(), 30);
    EXPECT_EQ(holder->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A030"));
}

TEST_P(ReferenceColumns, AQueriedValueIsTheStoredOneOfTheCurrentRowOrTheFirstOfAClosedSelection)
{
    // Three sources of the answer are told apart: a row in edit, a selection not yet opened, and
    // rows narrowed by a local filter.
    auto p1 = file(QStringLiteral("P1"));
    p1->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("P9")));
    EXPECT_EQ(p1->QueryColValue(QStringLiteral("Codice")).toString(), QStringLiteral("P1"))
        << "the database's value, not the one being edited";
    p1->CancelRow();

    auto none = source(pratiche, QStringLiteral("Codice = 'X'"));
    EXPECT_TRUE(none->QueryColValue(QStringLiteral("Codice")).isNull());
    EXPECT_TRUE(none->DataClosed()) << "a query, not the data";

    // The sort order has to reach the query: among the articles under 4 the dearest, A003, comes
    // first. A query that dropped the order could name another one.
    auto ordered = source(articoli, QStringLiteral("Prezzo < 4"), QStringLiteral("Prezzo DESC"));
    EXPECT_EQ(ordered->QueryColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A003"));

    // A local filter makes a view no query reproduces: the row held answers.
    auto filtered = source(articoli, QStringLiteral("Prezzo < 4"), QStringLiteral("Prezzo"));
    // Set after the selection is made, so the filter is no part of it. An answer taken from the
    // selection alone could be any article under 4, not necessarily A002.
    filtered->setFilter(QStringLiteral("Codice = 'A002'"));
    EXPECT_EQ(filtered->QueryColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A002"));
}

// Bits 1 and 2 mark a write under way, bit 4 a column that was changed. Clearing a write bit that
// was set adds 4: from 3, taking away 3 leaves 0 and the result is 4. Clearing a bit that was not
// set adds nothing.
TEST_P(ReferenceColumns, StatusBitsAreSetAndClearedWordByWordAndEndingAWriteMarksTheColumnChanged)
{
    auto p1 = file(QStringLiteral("P1"));
    const QString column = QStringLiteral("Codice");
    struct Case {
        int16_t word;
        int32_t bits;
        bool clear;
        int16_t after;
    };
    const Case cases[] = {
        {0, 1, true, 0},  // nothing under way: nothing ends
        {1, 1, true, 4},  // the library's write ends
        {5, 4, true, 1},  // clearing the changed bit alone adds nothing
        {3, 3, true, 4},  // the recordset's write ends
        {4, 3, false, 7},
    };
    for (const auto &c : cases) {
        // The word is forced before each step, so no case depends on the one before. The last case
        // leaves 7 on Codice, which the lookups by number below read back.
        DSI::AssignColStatus(*p1, column, c.word);
        EXPECT_EQ(DSI::SetColStatus(*p1, column, c.bits, c.clear), c.after) << c.word << (c.clear ? " - " : " + ") << c.bits;
        EXPECT_EQ(p1->ColStatus(column), c.after);
    }

    // A number is the column number, not a field position; a number or a
    // name without a word yields 0 and changes nothing.
    const int16_t last = pratiche->Columns()->ProgressiveCount();
    const int16_t codice = pratiche->Columns()->Item(column)->Progressive();
    EXPECT_EQ(p1->ColStatus(Variant(int32_t(codice))), 7);
    EXPECT_EQ(p1->ColStatus(QString::number(codice)), 7) << "a numeric text is a number too";
    EXPECT_EQ(DSI::SetColStatus(*p1, Variant(int32_t(last)), 2, false), 2) << "the last column has its word";
    for (const Variant &item : {Variant(int32_t(0)), Variant(int32_t(last + 1)), Variant(QStringLiteral("Nulla"))}) {
        EXPECT_EQ(DSI::SetColStatus(*p1, item, 1, false), 0) << item.toString().toStdString();
        EXPECT_EQ(p1->ColStatus(item), 0) << item.toString().toStdString();
    }
}

TEST_P(ReferenceColumns, AWrittenColumnStaysChangedWhileItsValueMayGoBackToTheOneRead)
{
    auto p1 = file(QStringLiteral("P1"));
    QStringList seenWhileWriting;
    auto listener = std::make_shared<int>(0);
    // The handler asks for the status from inside the event, the one moment when the write is
    // under way and the value is not yet replaced. A plain shared integer is enough as the
    // listener object.
    p1->Events()->OnBeforeUpdateField.connect(listener, [&](clsDataSource &ds, QString &name) {
        seenWhileWriting << QStringLiteral("%1 %2").arg(name).arg(int(ds.ColValueChanging(name)));
    });

    p1->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("P9")));
    // Looked for among the entries rather than compared with the whole list, since writing one
    // column can raise the event for others too.
    EXPECT_TRUE(seenWhileWriting.contains(QStringLiteral("Codice 1"))) << seenWhileWriting.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(p1->ColValueChanging(QStringLiteral("Codice"))) << "differs from the value read";
    EXPECT_TRUE(p1->ColValueChanged(QStringLiteral("Codice")));
    EXPECT_FALSE(p1->ColValueChanged(QStringLiteral("Allegato")));

    // The two questions part here. Changing compares with the value read, so P9 put back to P1
    // makes it false; Changed reads the status left by the writes and stays true until the edit
    // ends.
    p1->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("P1")));
    EXPECT_FALSE(p1->ColValueChanging(QStringLiteral("Codice"))) << "the value read is back";
    EXPECT_TRUE(p1->ColValueChanged(QStringLiteral("Codice")));

    // The link column is written directly, from 1 to 3, and the questions are put to the
    // reference: it answers for its column.
    p1->setColValue(link(QStringLiteral("Categoria")), Variant(int32_t(3)));
    EXPECT_TRUE(p1->ColReferenceChanging(QStringLiteral("Categoria")));
    EXPECT_TRUE(p1->ColReferenceChanged(QStringLiteral("Categoria")));
    EXPECT_FALSE(p1->ColReferenceChanged(QStringLiteral("Allegato")));
    EXPECT_FALSE(p1->ColReferenceChanging(QStringLiteral("Etichette"))) << "a multiple reference has no link column";
    EXPECT_FALSE(p1->ColReferenceChanged(QStringLiteral("Etichette")));

    p1->CancelRow();
}

TEST_P(ReferenceColumns, AParentRowInEditCountsAsChangingInTheChainAndItsWrittenFieldsArePending)
{
    auto s = service(40);
    const auto parent = s->GetParent(true);
    // The parent handed out must be the very object the child is linked to. Otherwise the edits
    // below would be made on a row the child's chain never looks at.
    ASSERT_EQ(DSI::GetLinkedParent(*s).get(), parent.get());
    EXPECT_FALSE(DSI::ParentRecordChangingInChain(*s, {}, true));

    parent->setColValue(QStringLiteral("Prezzo"), Variant(99.0));
    EXPECT_TRUE(DSI::ParentRecordChangingInChain(*s, {}, false));
    EXPECT_TRUE(DSI::ParentRecordChangingInChain(*s, {}, true)) << "its code may still identify another row";

    // The data layer tells which of the parent's fields the edit wrote.
    const auto pending = [&](const char *name) {
        // The status is a set of flags, so the pending bit is masked out and other bits do not
        // matter.
        return (parent->Record()->Fields()->Item(QString::fromLatin1(name))->Status() & ado::adFieldPendingChange) != 0;
    };
    EXPECT_TRUE(pending("Prezzo"));
    // Pending is kept field by field: the parent row is in edit because of Prezzo, while Codice
    // counts only once it is written itself.
    EXPECT_FALSE(pending("Codice"));
    parent->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("Z040")));
    EXPECT_TRUE(pending("Codice"));
    EXPECT_TRUE(DSI::ParentRecordChangingInChain(*s, {}, false));
    parent->CancelRow();
    EXPECT_FALSE(pending("Codice")) << "nothing is pending after the cancel";
}

// Runs each test above once per engine, with the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ReferenceColumns, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
