// References of the current row read and set through the public road, over
// a real archive: the link rows of a multiple reference, the tests for an
// element and for emptiness (with the remembered answers of a link the
// database does not guard), elements found by code or description, and
// SetReference with each kind of data and text command, leaving the link
// rows and link columns each case asks for, and nothing changed on bad input.

#include "datasource_recorder.h"
#include "datasource_references_fixture.h"

#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "datasource/links/dataSourceRefs_p.h"

#include <functional>

using com::Variant;
using DSI = clsDataSourceInternal;
using kotest::failureOf;

namespace {

// Adds nothing to the archive it inherits. The separate type gives these tests a suite name of
// their own, and the instantiation further down uses that name to run them once for each entry of
// kotest::kEngines.
class SettingReferences : public kotest::ReferencesArchive {};

} // namespace

// ------------------------------------------------------------------ element texts

TEST(ElementTexts, OIDAndReferenceOIDPrefixes)
{
    using datasource::ElementPrefix;
    // For a recognised prefix, rest is whatever follows the colon, untrimmed and possibly empty.
    // For ElementPrefix::None it is the whole text, so a caller can go on with rest whichever
    // prefix came back.
    struct Case {
        const char *text;
        ElementPrefix prefix;
        const char *rest;
    };
    // The near misses matter as much as the hits. "REMOVEOID:12" has "OID:" inside it but not at
    // its start, so it must come back whole with no prefix; cutting it there would turn a command
    // to remove into a plain element.
    const Case cases[] = {
        {"OID:12", ElementPrefix::OID, "12"},
        {"oid:12", ElementPrefix::OID, "12"},
        {"Oid:3,4", ElementPrefix::OID, "3,4"},
        {"OID: 12", ElementPrefix::OID, " 12"},  // what follows is kept as it is
        {"OID:", ElementPrefix::OID, ""},
        {"REFOID:12", ElementPrefix::RefOID, "12"},
        {"RefOID:A-7", ElementPrefix::RefOID, "A-7"},
        {"refoid:", ElementPrefix::RefOID, ""},
        {" OID:12", ElementPrefix::None, " OID:12"},  // a blank before is no prefix
        {"12", ElementPrefix::None, "12"},
        {"OID12", ElementPrefix::None, "OID12"},
        {"OIDX:12", ElementPrefix::None, "OIDX:12"},
        {"REMOVEOID:12", ElementPrefix::None, "REMOVEOID:12"},
        {"REF:12", ElementPrefix::None, "REF:12"},
        {"", ElementPrefix::None, ""},
    };
    for (const auto &c : cases) {
        // The expectations below show two values but not the table entry they belong to. The trace
        // adds the entry's text to a failure, which is why the loops over tables in these tests
        // open one.
        SCOPED_TRACE(c.text);
        const auto element = datasource::splitElementText(QString::fromLatin1(c.text));
        EXPECT_EQ(element.prefix, c.prefix);
        EXPECT_EQ(element.rest, QString::fromLatin1(c.rest));
    }
    // Only a text loses its "OID:"; a reference OID and other values stay.
    EXPECT_EQ(datasource::withoutOIDPrefix(Variant(QStringLiteral("oid:7"))).toString(), QStringLiteral("7"));
    // The answer keeps its "RefOID:" because the 7 is then the key the link keeps, which need not
    // be the element's OID. Dropping the prefix would make the two kinds of key look alike.
    EXPECT_EQ(datasource::withoutOIDPrefix(Variant(QStringLiteral("RefOID:7"))).toString(), QStringLiteral("RefOID:7"));
    // The kind is compared, not the text: a number must come back as a Long, since a detour
    // through text would still read "7" and go unnoticed.
    EXPECT_EQ(datasource::withoutOIDPrefix(Variant(int32_t(7))).kind(), com::Variant::Kind::Long);
    EXPECT_TRUE(datasource::withoutOIDPrefix(Variant::null()).isNull());
}

// ------------------------------------------------------------------ cross references and tests

TEST_P(SettingReferences, CrossReferenceRowsOfTheCurrentRowAndOfOneElement)
{
    // P1 starts with two labels, elements 1 and 2, and P2 with none. The expected counts here, and
    // the checks in later tests that linksOf(1) is still 1 and 2, rest on that.
    auto p1 = file(QStringLiteral("P1"));
    auto links = p1->GetCrossReference(Variant(QStringLiteral("Etichette")));
    EXPECT_EQ(links->RowCount(true), 2);
    EXPECT_TRUE(links->ReadOnly());
    // The optional second argument narrows the link rows to one element. The row is checked
    // through its element column, because a count of 1 alone would also be met by the wrong one of
    // P1's two rows.
    auto one = p1->GetCrossReference(Variant(QStringLiteral("Etichette")), Variant(int32_t(2)));
    ASSERT_EQ(one->RowCount(true), 1);
    EXPECT_EQ(one->ColValue(Variant(crossElement)).toLong(), 2);
    // An element that is not linked, or a file without links, gives a data source with no rows and
    // not a failure. Failure is kept for a reference that has no link table, as tested below.
    EXPECT_TRUE(p1->GetCrossReference(Variant(QStringLiteral("Etichette")), Variant(int32_t(3)))->DataEmpty());
    EXPECT_TRUE(file(QStringLiteral("P2"))->GetCrossReference(Variant(QStringLiteral("Etichette")))->DataEmpty());

    // The labels of a group, which carry the link themselves: test_datasource_virtualrefs.cpp.

    // A single reference has no link rows.
    const auto [number, description] = failureOf([&] { p1->GetCrossReference(Variant(QStringLiteral("Principale"))); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrRefWithoutCrossReferenceTable) << description.toStdString();
}

TEST_P(SettingReferences, AnElementIsAmongTheReferencesElements)
{
    auto p1 = file(QStringLiteral("P1"));
    // The element is a Variant so that the table can mix numbers, text, an empty text and Null.
    // Neither of the last two names an element, so both must answer false without raising an
    // error.
    struct Case {
        const char *reference;
        Variant element;
        bool selected;
    };
    // For "Raggruppate" the comparison runs one way: the element's key must begin with the file's
    // group G1. So "G1X" and "G12" belong, while "G", though G1 begins with it, does not.
    const Case cases[] = {
        {"Etichette", Variant(int32_t(2)), true},
        {"Etichette", Variant(QStringLiteral("1")), true},
        {"Etichette", Variant(int32_t(3)), false},
        {"Etichette", Variant(QString()), false},
        {"Etichette", Variant::null(), false},
        {"Principale", Variant(int32_t(1)), true},
        {"Principale", Variant(int32_t(2)), false},
        // The group's labels carry keys that begin with the file's group.
        {"Raggruppate", Variant(QStringLiteral("G1")), true},
        {"Raggruppate", Variant(QStringLiteral("G1X")), true},
        {"Raggruppate", Variant(QStringLiteral("G12")), true},
        {"Raggruppate", Variant(QStringLiteral("G")), false},
        {"Raggruppate", Variant(QStringLiteral("G2")), false},
    };
    for (const auto &c : cases) {
        // Null is spelled out so that its case can be told from the one with an empty text, which
        // leaves nothing after the reference's name.
        SCOPED_TRACE(std::string(c.reference) + " " + (c.element.isNull() ? "Null" : c.element.toString().toStdString()));
        EXPECT_EQ(p1->TestReferenceSelected(Variant(QString::fromLatin1(c.reference)), c.element), c.selected);
    }
}

TEST_P(SettingReferences, EmptinessOfEachKindOfReference)
{
    auto p1 = file(QStringLiteral("P1"));
    auto p2 = file(QStringLiteral("P2"));
    // P1 has something under each of the four names and P2 nothing, so one loop covers both
    // answers for a list, a single link, an owned attachment and the grouped labels.
    for (const char *name : {"Etichette", "Principale", "Allegato", "Raggruppate"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(p1->ReferenceEmpty(Variant(QString::fromLatin1(name))));
        EXPECT_TRUE(p2->ReferenceEmpty(Variant(QString::fromLatin1(name))));
    }
    // A position among the table's own references names one too.
    EXPECT_FALSE(p1->ReferenceEmpty(Variant(int32_t(1))));
    EXPECT_TRUE(p2->ReferenceEmpty(Variant(int32_t(1))));

    // A parent table's reference of a child row is its parent row's.
    auto u1 = source(urgenti);
    ASSERT_TRUE(u1->RowFirst());
    EXPECT_TRUE(u1->ReferenceEmpty(Variant(QStringLiteral("Principale"))));
    file(QStringLiteral("P2"))->SetReference(QStringLiteral("Principale"), Variant(int32_t(4)));
    ASSERT_EQ(storedLink(QStringLiteral("Principale"), QStringLiteral("P2")).toLong(), 4);
    // Opened anew because the link was written through a different data source after u1 had read
    // its row. The steps below keep the same u1, since there the change goes through u1 itself.
    u1 = source(urgenti);
    ASSERT_TRUE(u1->RowFirst());
    EXPECT_FALSE(u1->ReferenceEmpty(Variant(QStringLiteral("Principale"))));
    // Emptied and set again through the child row: each answer is the parent row's as it stands.
    u1->SetReferenceByRowOID(QStringLiteral("Principale"), Variant::null());
    EXPECT_TRUE(u1->ReferenceEmpty(Variant(QStringLiteral("Principale"))));
    u1->SetReference(QStringLiteral("Principale"), Variant(int32_t(3)));
    EXPECT_FALSE(u1->ReferenceEmpty(Variant(QStringLiteral("Principale"))));
    EXPECT_EQ(storedLink(QStringLiteral("Principale"), QStringLiteral("P2")).toLong(), 3);

    // A new row's labels are those held in memory.
    auto ds = source(pratiche);
    ds->OpenData();
    // The row is in edit and has no stored link rows yet, so both tests have to look at the
    // elements in memory. Asking the database would still answer empty after label 3 is set.
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))}});
    EXPECT_TRUE(ds->ReferenceEmpty(Variant(QStringLiteral("Etichette"))));
    ds->SetReference(QStringLiteral("Etichette"), Variant(int32_t(3)));
    EXPECT_FALSE(ds->ReferenceEmpty(Variant(QStringLiteral("Etichette"))));
    EXPECT_TRUE(ds->TestReferenceSelected(Variant(QStringLiteral("Etichette")), Variant(int32_t(3))));
    // The row was needed only for the questions above. Cancelling drops it along with the label it
    // holds, so P9 is not written.
    ds->CancelRow();

    const auto [number, description] = failureOf([&] { p1->ReferenceEmpty(Variant(QStringLiteral("Nessuna"))); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidArgument);
    // The message names both the table and its parents, because a name is looked for in both
    // places before the call gives up.
    EXPECT_TRUE(description.contains(
        QStringLiteral("Reference [Nessuna] non trovata nella tabella [Pratiche] o nelle tabelle Parent")))
        << description.toStdString();
}

TEST_P(SettingReferences, AnUnguardedLinkIsLookedUpOncePerQuery)
{
    // The free label points to a row the database does not check.
    admin->execute(QStringLiteral("UPDATE Pratiche SET CodLibera = 3 WHERE Codice = 'P1'"));
    // No label has the key 99, yet the update must succeed, as the database does not guard this
    // column. A filled column therefore proves nothing here, and the label itself has to be looked
    // for.
    admin->execute(QStringLiteral("UPDATE Pratiche SET CodLibera = 99 WHERE Codice = 'P2'"));
    auto counter = std::make_shared<kotest::QueryCounter>();
    cn->Events()->addListener(counter);
    auto p1 = file(QStringLiteral("P1"));
    auto p2 = file(QStringLiteral("P2"));
    const Variant libera(QStringLiteral("Libera"));

    // Opening the two files may already have run queries. Counting restarts here so that looked
    // covers the emptiness tests alone.
    counter->count = 0;
    EXPECT_FALSE(p1->ReferenceEmpty(libera));
    EXPECT_TRUE(p2->ReferenceEmpty(libera)) << "a link to a row that is not there points to nothing";
    const int looked = counter->count;
    // Key 3 and key 99 each need a lookup, so at least two queries run. The exact number is left
    // open, and what counts is that the second round of the same questions adds none to it.
    EXPECT_GE(looked, 2);
    EXPECT_FALSE(p1->ReferenceEmpty(libera));
    EXPECT_TRUE(p2->ReferenceEmpty(libera));
    EXPECT_EQ(counter->count, looked) << "answered from what was remembered";

    // A known answer that disagrees replaces the remembered one.
    const auto reference = pratiche->References()->Item(QStringLiteral("Libera"));
    // The last argument is the answer already known for key 99, here "not empty". The next test
    // returns it although no such label exists, which shows that the remembered answer was
    // replaced and that the database was not asked again.
    EXPECT_FALSE(DSI::ValidateReferenceEmptyCache(*p2, reference, Variant(int32_t(99)), 0));
    EXPECT_FALSE(p2->ReferenceEmpty(libera));

    // Running the query again forgets the answers.
    admin->execute(QStringLiteral("DELETE FROM Etichette WHERE Codice = 'E3'"));
    EXPECT_FALSE(p1->ReferenceEmpty(libera)) << "still remembered";
    p1->Refresh(false, true);
    // The refreshed data source is placed on its first row again before the question, because the
    // answer is about the current row.
    ASSERT_TRUE(p1->RowFirst());
    EXPECT_TRUE(p1->ReferenceEmpty(libera));
    // The listener is taken off by its address, so this has to happen while the shared pointer
    // still holds it.
    cn->Events()->removeListener(counter.get());
}

TEST_P(SettingReferences, ElementsFoundByCodeOrDescriptionInABoundDataSource)
{
    auto p2 = file(QStringLiteral("P2"));
    const auto main = pratiche->References()->Item(QStringLiteral("Principale"));
    auto rows = source(etichette, {}, QStringLiteral("Codice"));
    // Binding the rows to a reference and its container is what tells the searches which columns
    // are the code and the description. The data source named loose below skips this step, and
    // each of its searches fails.
    rows->SetContainerReference(main, p2, true);
    rows->OpenData();
    struct Case {
        const char *what;
        // A pointer to the search method lets one table drive all three searches, which share a
        // signature: the value to find, and whether the criteria should stay as the selection.
        bool (clsDataSource::*find)(const Variant &, bool);
        QString value;
        QString found;  // the code of the row found; empty for none
    };
    const Case cases[] = {
        {"a code", &clsDataSource::RefFindRow, QStringLiteral("E3"), QStringLiteral("E3")},
        {"a description", &clsDataSource::RefFindRow, QStringLiteral("Gialla"), QStringLiteral("E4")},
        {"only the code", &clsDataSource::RefFindRowCode, QStringLiteral("E2"), QStringLiteral("E2")},
        {"a description is no code", &clsDataSource::RefFindRowCode, QStringLiteral("Verde"), {}},
        {"only the description", &clsDataSource::RefFindRowDescription, QStringLiteral("Nera"), QStringLiteral("E5")},
        {"the beginning of a code finds nothing", &clsDataSource::RefFindRow, QStringLiteral("E"), {}},
    };
    for (bool setSelection : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (setSelection ? " (selection)" : ""));
            // Clears what the case before may have left. Without it the check on SelWhere below
            // could see old criteria and report a selection this search did not make.
            rows->setSelWhere({});
            const bool found = ((*rows).*c.find)(Variant(c.value), setSelection);
            EXPECT_EQ(found, !c.found.isEmpty());
            if (found) {
                EXPECT_EQ(rows->ColValue(Variant(QStringLiteral("Codice"))).toString(), c.found);
            }
            // Checked outside the test on found: with setSelection the criteria become the
            // selection even when no row matches, as for "E". Without it the selection stays empty
            // even after a match.
            EXPECT_EQ(rows->SelWhere().isEmpty(), !setSelection) << "the criteria become the selection only when asked";
        }
    }

    // Without a bound reference there is nothing to search by.
    auto loose = source(etichette);
    loose->OpenData();
    // All three searches must refuse in the same way. E1 is an existing code, so the failure can
    // come only from the absent reference and not from a value that finds nothing.
    for (auto find : {&clsDataSource::RefFindRow, &clsDataSource::RefFindRowCode, &clsDataSource::RefFindRowDescription}) {
        const auto [number, description] = failureOf([&] { ((*loose).*find)(Variant(QStringLiteral("E1")), false); });
        EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidOperation);
        EXPECT_TRUE(description.contains(QStringLiteral("averla prima impostata nel DataSource della tabella [Etichette]")))
            << description.toStdString();
    }
}

// ------------------------------------------------------------------ setting references

TEST_P(SettingReferences, EachElementTextLeavesItsLinkRows)
{
    struct Case {
        const char *what;
        // An initializer_list does not own its elements. They live as long as the table because it
        // is brace-initialised in place, so a Case should not be filled from a list elsewhere and
        // carried out of that scope.
        std::initializer_list<int> before;
        Variant data;
        bool remove;
        QStringList after;
    };
    // Expected lists are in rising order of element, whatever the order of adding: the array 4, 3
    // comes out as 3, 4. Data adds to the links already there unless remove is set or the text is
    // itself a removing command. Unknown codes such as X9 are passed over.
    const Case cases[] = {
        {"an OID", {}, Variant(int32_t(3)), false, list({3})},
        {"an array, in order", {}, array({Variant(int32_t(4)), Variant(int32_t(3))}), false, list({3, 4})},
        {"an OID list", {1}, Variant(QStringLiteral("OID:3,4")), false, list({1, 3, 4})},
        {"a prefix in any case", {}, Variant(QStringLiteral("oid:4")), false, list({4})},
        {"blank items of a list name nothing", {}, Variant(QStringLiteral("OID:3,,4, ")), false, list({3, 4})},
        {"an element already there", {3}, Variant(QStringLiteral("OID:3")), false, list({3})},
        {"a code list", {}, Variant(QStringLiteral("CODE:E3,E5")), false, list({3, 5})},
        {"a code", {}, Variant(QStringLiteral("E2")), false, list({2})},
        {"a description", {}, Variant(QStringLiteral("Verde")), false, list({2})},
        {"a number as text is a code, not an OID", {}, Variant(QStringLiteral("3")), false, list({})},
        {"codes that name nothing search the whole text", {1}, Variant(QStringLiteral("CODE:X1,X2")), false, list({1})},
        {"REMOVEOID", {1, 2, 3}, Variant(QStringLiteral("REMOVEOID:1,3")), false, list({2})},
        {"REMOVECODE", {1, 2}, Variant(QStringLiteral("removecode:E1,X9")), false, list({2})},
        {"REMOVEALLANDADDOID", {1, 2}, Variant(QStringLiteral("REMOVEALLANDADDOID:2,4")), false, list({2, 4})},
        {"REMOVEALLANDADDCODE", {1, 2}, Variant(QStringLiteral("REMOVEALLANDADDCODE:E2,E3")), false, list({2, 3})},
        {"an OID list removed", {1, 2, 3}, Variant(QStringLiteral("OID:1,3")), true, list({2})},
        {"Null removes all", {1, 2}, Variant::null(), true, list({})},
        {"a description removed", {1, 2}, Variant(QStringLiteral("Rossa")), true, list({2})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The links of P2, whose key is 2, are put in place before the file is opened, so each
        // case starts from its own before list and not from what the last one left.
        setLinks(2, c.before);
        auto p2 = file(QStringLiteral("P2"));
        p2->SetReference(QStringLiteral("Etichette"), c.data, c.remove);
        EXPECT_EQ(linksOf(2), c.after);
        EXPECT_FALSE(p2->RowChanging()) << "a row not in edit is written at once";
        // P1 shares labels 1 and 2 with several cases. A removal that matched on the element and
        // forgot the file would take P1's link rows too, and only this line would show it.
        EXPECT_EQ(linksOf(1), list({1, 2})) << "another file's links stay";
    }
}

TEST_P(SettingReferences, ReplacingByCodesLeavesTheLinksOfTheListedElementsAlone)
{
    // The current elements' codes are read together; an element whose code
    // is listed, in any case, keeps its very link row, the others go.
    setLinks(2, {1, 2, 3, 4});
    // Reads the link row's own OID. The call to arg with three texts fills %1 to %3 together, and
    // the next call fills the lowest marker left, %4, with the element.
    const auto linkRow = [&](int element) {
        return scalar(QStringLiteral("SELECT OID FROM %1 WHERE %2 = 2 AND %3 = %4")
                          .arg(crossTable, crossContainer, crossElement)
                          .arg(element))
            .toString();
    };
    const QString second = linkRow(2), fourth = linkRow(4);
    auto p2 = file(QStringLiteral("P2"));
    // From 1, 2, 3, 4 the command keeps 4 (listed as "e4") and 2, drops 1 and 3, and adds 5.
    p2->SetReference(QStringLiteral("Etichette"), Variant(QStringLiteral("REMOVEALLANDADDCODE:e4,E2,E5")));
    EXPECT_EQ(linksOf(2), list({2, 4, 5}));
    // linksOf shows elements only and would look the same if the rows had been deleted and
    // inserted again. An unchanged OID proves that the link row was left in place.
    EXPECT_EQ(linkRow(2), second);
    EXPECT_EQ(linkRow(4), fourth);
    EXPECT_FALSE(p2->RowChanging());
}

TEST_P(SettingReferences, ReplacingByCodesReadsTheCodesOfMoreThanAThousandElements)
{
    // The current elements' codes are read a share at a time, the keys'
    // criteria split so that no engine finds the query too deep.
    constexpr int kMany = 1100;
    QStringList labels, links;
    // Numbering goes on from the archive's five labels, E1 to E5, so that code and key keep step:
    // the test expects E1104 to have the key 1104.
    for (int i = 6; i < 6 + kMany; ++i) labels << QStringLiteral("('E%1', 'Molte')").arg(i);
    admin->execute(QStringLiteral("INSERT INTO Etichette (Codice, Descrizione) VALUES ") + labels.join(QLatin1Char(',')));
    for (int e = 1; e < 6 + kMany; ++e) links << QStringLiteral("(2, %1)").arg(e);
    admin->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ").arg(crossTable, crossContainer, crossElement)
                   + links.join(QLatin1Char(',')));
    auto p2 = file(QStringLiteral("P2"));
    // One of the two codes lies near the beginning and the other past the thousandth element. If
    // just the first share of codes were read, 1104 would not be recognised among the current
    // elements.
    p2->SetReference(QStringLiteral("Etichette"), Variant(QStringLiteral("REMOVEALLANDADDCODE:E3,E1104")));
    EXPECT_EQ(linksOf(2), list({3, 1104}));
    EXPECT_FALSE(p2->RowChanging());
}

TEST_P(SettingReferences, EachElementTextLeavesItsSingleLink)
{
    struct Case {
        const char *what;
        int before;  // 0: empty
        Variant data;
        bool remove;
        // As in before, 0 stands for an empty link. It is checked as a null column and not as a
        // stored number, so a 0 written into the column would fail the test.
        int after;
    };
    // A single link holds one element, so new data replaces it where a list would grow: the array
    // 3, 4 sets 3 and then 4, and 4 remains. A text that finds nothing, like "Viola", must not be
    // taken for a request to clear, so 1 stays.
    const Case cases[] = {
        {"an OID", 0, Variant(int32_t(3)), false, 3},
        {"the last of an array wins", 1, array({Variant(int32_t(3)), Variant(int32_t(4))}), false, 4},
        {"an OID text", 1, Variant(QStringLiteral("OID:5")), false, 5},
        {"a code", 1, Variant(QStringLiteral("CODE:E2")), false, 2},
        {"a description", 1, Variant(QStringLiteral("Blu")), false, 3},
        {"nothing found changes nothing", 1, Variant(QStringLiteral("Viola")), false, 1},
        {"Null clears", 2, Variant::null(), false, 0},
        {"Null removes the element", 2, Variant::null(), true, 0},
        {"Null removing from an empty link", 0, Variant::null(), true, 0},
        {"the element removed", 2, Variant(QStringLiteral("OID:2")), true, 0},
        {"REMOVEALLANDADDOID", 2, Variant(QStringLiteral("REMOVEALLANDADDOID:4")), false, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        admin->execute(QStringLiteral("UPDATE Pratiche SET %1 = %2 WHERE Codice = 'P2'")
                           .arg(link(QStringLiteral("Principale")),
                                c.before ? QString::number(c.before) : QStringLiteral("NULL")));
        auto p2 = file(QStringLiteral("P2"));
        p2->SetReference(QStringLiteral("Principale"), c.data, c.remove);
        const Variant stored = storedLink(QStringLiteral("Principale"), QStringLiteral("P2"));
        if (c.after) EXPECT_EQ(stored.toLong(), c.after);
        else EXPECT_TRUE(stored.isNullish()) << stored.toString().toStdString();
        EXPECT_FALSE(p2->RowChanging());
    }
}

TEST_P(SettingReferences, BadElementTextsChangeNothing)
{
    // One known link to start from lets the checks catch both kinds of damage: an element added
    // before the failure, and an old one removed by a replacing command that then fails.
    setLinks(2, {1});
    auto p2 = file(QStringLiteral("P2"));
    struct Case {
        const char *what;
        const char *reference;
        QString text;
        // The bare code, without modGlobal::kErrorBase, which is added where the number is
        // compared.
        int32_t code;
        QString detail;
    };
    // In the lists the good key 3 stands before the bad one, so linking elements as they are read
    // would leave 3 behind. The whole list has to be checked first. This is stricter than for
    // codes, where an unknown one is passed over.
    const Case cases[] = {
        {"a list naming a row that is not there", "Etichette", QStringLiteral("OID:3,99"), krxrSetDataError,
         QStringLiteral("Elemento [99] non trovato nella tabella [Etichette]")},
        {"a list with an item that is no key", "Etichette", QStringLiteral("OID:3,abc"), krxrSetDataError,
         QStringLiteral("Elemento [abc] non trovato nella tabella [Etichette]")},
        {"a replacing list naming a row that is not there", "Etichette", QStringLiteral("REMOVEALLANDADDOID:3,99"),
         krxrSetDataError, QStringLiteral("Elemento [99] non trovato")},
        {"a single element that is not there", "Principale", QStringLiteral("OID:99"), krxrSetDataError,
         QStringLiteral("Elemento [99] non trovato nella tabella [Etichette]")},
        {"a reference the table lacks", "Nessuna", QStringLiteral("OID:1"), krxrInvalidArgument,
         QStringLiteral("Reference [Nessuna] non trovata nella tabella [Pratiche] o nelle tabelle Parent")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto [number, description] =
            failureOf([&] { p2->SetReference(QString::fromLatin1(c.reference), Variant(c.text)); });
        EXPECT_EQ(number, modGlobal::kErrorBase + c.code) << description.toStdString();
        EXPECT_TRUE(description.contains(c.detail)) << description.toStdString();
        EXPECT_EQ(linksOf(2), list({1}));
        EXPECT_TRUE(storedLink(QStringLiteral("Principale"), QStringLiteral("P2")).isNullish());
        // One p2 serves the whole table, so a failed call must also leave the row out of edit.
        // Otherwise the next case would start on a half-changed row.
        EXPECT_FALSE(p2->RowChanging());
    }
}

TEST_P(SettingReferences, AHandlersRestrictionHoldsUnderSearchesByCodeAndDescription)
{
    // The program offers only the labels of group G1 (E1 "Rossa", E2
    // "Verde") to choose from: the others are out of reach of any search by
    // code or description, whether the handler narrows the selection's WHERE
    // or its fixed part. A text that finds nothing changes nothing.
    struct Case {
        const char *what;
        const char *reference;
        std::initializer_list<int> before;
        const char *text;
        QStringList after;  // the list's links, or the single link ("" for none)
    };
    // Expected results follow from the restriction to E1 and E2. With "REMOVEALLANDADDCODE:E1,E3"
    // the old link 2 goes because it is not listed, E1 is added, and E3 is not found, which leaves
    // 1.
    const Case cases[] = {
        {"a code out of reach", "Etichette", {}, "CODE:E3", list({})},
        {"codes in and out of reach", "Etichette", {}, "CODE:E3,E1", list({1})},
        {"a plain code out of reach", "Etichette", {}, "E4", list({})},
        {"a description out of reach", "Etichette", {}, "Blu", list({})},
        {"a description in reach", "Etichette", {}, "Verde", list({2})},
        {"replacing by codes adds only those in reach", "Etichette", {2}, "REMOVEALLANDADDCODE:E1,E3", list({1})},
        {"a single link stays on a code out of reach", "Principale", {}, "CODE:E5", list({1})},
        {"a single link from a code in reach", "Principale", {}, "CODE:E2", list({2})},
    };
    for (const bool fixed : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (fixed ? " (fixed part)" : " (WHERE)"));
            setLinks(2, c.before);
            // The single link starts at 1 in each case, so a search that finds nothing shows as 1
            // and the successful one as 2.
            admin->execute(QStringLiteral("UPDATE Pratiche SET %1 = 1 WHERE Codice = 'P2'").arg(link(QStringLiteral("Principale"))));
            auto p2 = file(QStringLiteral("P2"));
            // The connection is made with an owner, and the handler captures asked and fixed by
            // reference. Owner, counter and data source are therefore made afresh for each case,
            // and no handler carries over to the next.
            const auto owner = std::make_shared<int>(0);
            int asked = 0;
            p2->Events()->OnSelectReference.connect(
                owner, [&](clsDataSource &, std::shared_ptr<clsDataSource> &rows, QString &) {
                    ++asked;
                    // The two branches put the same condition in different places. The one in the
                    // plain WHERE is the easier to lose, since a search that simply set its own
                    // criteria there would overwrite it and bring E3 to E5 back within reach.
                    if (fixed) rows->SelWhereFixedAnd(QStringLiteral("Gruppo = 'G1'"));
                    else rows->setSelWhere(QStringLiteral("Gruppo = 'G1'"));
                });
            p2->SetReference(QString::fromLatin1(c.reference), Variant(QString::fromLatin1(c.text)));
            // Once, also where "CODE:" finds nothing and goes on to the search
            // by code or description.
            EXPECT_EQ(asked, 1) << "the handler is asked once for the rows to choose among";
            if (QLatin1String(c.reference) == QLatin1String("Etichette")) {
                EXPECT_EQ(linksOf(2), c.after);
            } else {
                // The list for a single link has at most one entry, so joining it gives the plain
                // key, such as "2", or an empty text for no link.
                EXPECT_EQ(storedLink(QStringLiteral("Principale"), QStringLiteral("P2")).toString(), c.after.join(QString()));
            }
            EXPECT_FALSE(p2->RowChanging());
        }
    }
}

TEST_P(SettingReferences, RowsOfADataSourceAsElements)
{
    // Single: the current row, not the first.
    auto p2 = file(QStringLiteral("P2"));
    // Sorted by code so that the position is known: the first row and two steps on is E3, key 3.
    // Taking the first row by mistake would store 1.
    auto rows = source(etichette, {}, QStringLiteral("Codice"));
    ASSERT_TRUE(rows->RowFirst());
    rows->RowNext();
    rows->RowNext();
    p2->SetReference(QStringLiteral("Principale"), rows);
    EXPECT_EQ(storedLink(QStringLiteral("Principale"), QStringLiteral("P2")).toLong(), 3);

    // Multiple: every row, the data source back on its first row.
    auto some = source(etichette, QStringLiteral("Codice IN ('E2', 'E4', 'E5')"), QStringLiteral("Codice"));
    some->OpenData();
    p2->SetReference(QStringLiteral("Etichette"), some);
    EXPECT_EQ(linksOf(2), list({2, 4, 5}));
    // Reading every row moves the data source along. Its caller must find it on the first row
    // afterwards, here E2, and not past the end.
    EXPECT_EQ(some->ColValue(Variant(QStringLiteral("Codice"))).toString(), QStringLiteral("E2"));

    // No rows: nothing changes.
    auto none = source(etichette, QStringLiteral("Codice = 'X'"));
    // Removing with a data source that has no rows removes nothing. This differs from removing
    // with Null, which clears the whole list, so an empty selection cannot wipe the links by
    // accident.
    p2->SetReference(QStringLiteral("Etichette"), none, true);
    EXPECT_EQ(linksOf(2), list({2, 4, 5}));

    // A recordset names the row it stands on; picked bookmarks each theirs.
    auto picked = source(etichette, {}, QStringLiteral("Codice"));
    ASSERT_TRUE(picked->RowFirst());
    const auto rs = picked->Recordset();
    std::vector<Variant> bookmarks;
    // Bookmarks are taken on the first and third rows, E1 and E3, passing over E2. As E2 is linked
    // and stays so, the removal is seen to follow the bookmarks and not the rows between them.
    bookmarks.push_back(rs->Bookmark());
    rs->MoveNext();
    rs->MoveNext();
    bookmarks.push_back(rs->Bookmark());
    p2->SetReferenceFromSelection(QStringLiteral("Etichette"), rs, bookmarks, true);
    EXPECT_EQ(linksOf(2), list({2, 4, 5})) << "E1 and E3 were not there";
    // The recordset still stands on the third row after the call with bookmarks, so this adds E3.
    // The selection call must therefore leave it where it was.
    p2->SetReference(QStringLiteral("Etichette"), Variant(rs));
    EXPECT_EQ(linksOf(2), list({2, 3, 4, 5}));
}

TEST_P(SettingReferences, ShortFormsAndOwnedElements)
{
    auto p1 = file(QStringLiteral("P1"));
    p1->RefAdd(QStringLiteral("Etichette"), Variant(QStringLiteral("OID:5")));
    EXPECT_EQ(linksOf(1), list({1, 2, 5}));
    // A bare number is taken as an OID, so label 2 goes and 1 and 5 stay.
    p1->RefDelete(QStringLiteral("Etichette"), Variant(int32_t(2)));
    EXPECT_EQ(linksOf(1), list({1, 5}));
    p1->RefDelete(QStringLiteral("Etichette"), Variant::null());
    EXPECT_TRUE(linksOf(1).isEmpty()) << "Null removes them all";
    EXPECT_EQ(rowsOf(QStringLiteral("Etichette")), 5) << "labels are not owned";

    // The owned attachment goes with its link.
    p1->RefDeleteAll(QStringLiteral("Allegato"));
    EXPECT_TRUE(storedLink(QStringLiteral("Allegato"), QStringLiteral("P1")).isNullish());
    EXPECT_EQ(rowsOf(QStringLiteral("Allegati")), 2);
    EXPECT_FALSE(p1->RowChanging());
    // Nothing to remove: nothing happens.
    p1->RefDeleteAll(QStringLiteral("Allegato"));
    EXPECT_EQ(rowsOf(QStringLiteral("Allegati")), 2);

    // By OID and by reference OID; a blank value clears.
    auto p2 = file(QStringLiteral("P2"));
    p2->SetReferenceByRowOID(QStringLiteral("Principale"), Variant(int32_t(4)));
    EXPECT_EQ(storedLink(QStringLiteral("Principale"), QStringLiteral("P2")).toLong(), 4);
    // This link keeps the element's OID, so the two calls take the same kind of value here. They
    // part where a link keeps another column, as in the tests of ReferencesByCode below.
    p2->SetReferenceByRefOID(QStringLiteral("Principale"), Variant(int32_t(5)));
    EXPECT_EQ(storedLink(QStringLiteral("Principale"), QStringLiteral("P2")).toLong(), 5);
    p2->SetReferenceByRowOID(QStringLiteral("Principale"), Variant::null());
    EXPECT_TRUE(storedLink(QStringLiteral("Principale"), QStringLiteral("P2")).isNullish());
}

TEST_P(SettingReferences, ANewRowHoldsItsElementsUntilWritten)
{
    auto ds = source(pratiche);
    ds->OpenData();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))}});
    ds->SetReference(QStringLiteral("Etichette"), Variant(QStringLiteral("OID:2,3,4")));
    EXPECT_EQ(held(*ds, QStringLiteral("Etichette")), 3);
    // The text already says to remove, and so does RefDelete. The two must not cancel out: 3
    // leaves and two elements remain in memory.
    ds->RefDelete(QStringLiteral("Etichette"), Variant(QStringLiteral("REMOVEOID:3")));
    EXPECT_EQ(held(*ds, QStringLiteral("Etichette")), 2);
    EXPECT_FALSE(ds->TestReferenceSelected(Variant(QStringLiteral("Etichette")), Variant(int32_t(3))));
    ds->RefDeleteAll(QStringLiteral("Etichette"));
    EXPECT_EQ(held(*ds, QStringLiteral("Etichette")), 0);
    ds->SetReference(QStringLiteral("Etichette"), Variant(QStringLiteral("CODE:E5")));
    // UpdateRow returns the key of the row just written, which is needed to find its link rows.
    // Only 5 may be there, since 2, 3 and 4 were dropped while the row was still in memory.
    const Variant oid = ds->UpdateRow();
    EXPECT_EQ(linksOf(oid.toLong()), list({5}));
}

TEST_P(SettingReferences, AValueGivenToNewRowWinsOverTheHandlers)
{
    // The handler offers label 2 for a new row. The first NewRow also passes 4 explicitly, and 4
    // must win; the second passes nothing for the link, so 2 appears.
    events->mainOnNewRow = Variant(int32_t(2));
    auto ds = source(pratiche);
    ds->OpenData();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P8"))}, {QStringLiteral("Principale"), Variant(int32_t(4))}});
    EXPECT_EQ(ds->ColReferenceOID(QStringLiteral("Principale")).toLong(), 4);
    ds->CancelRow();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P8"))}});
    EXPECT_EQ(ds->ColReferenceOID(QStringLiteral("Principale")).toLong(), 2) << "nothing given: the handler's";
    // The handler's value is emptied before the explicit call, so the 5 read next comes from
    // SetReference alone. The links are read from the row in edit, which is cancelled and not
    // written.
    events->mainOnNewRow = Variant();
    ds->SetReference(QStringLiteral("Principale"), Variant(int32_t(5)));
    EXPECT_EQ(ds->ColReferenceOID(QStringLiteral("Principale")).toLong(), 5) << "after NewRow the call sets";
    ds->CancelRow();
}

TEST_P(SettingReferences, AParentTablesReferenceIsSetOnTheParentRow)
{
    auto u1 = source(urgenti);
    ASSERT_TRUE(u1->RowFirst());
    // The child row has P2 as its parent, so both kinds of link land there: the single one in P2's
    // column and the labels in link rows under key 2.
    u1->SetReference(QStringLiteral("Principale"), Variant(int32_t(3)));
    EXPECT_EQ(storedLink(QStringLiteral("Principale"), QStringLiteral("P2")).toLong(), 3);
    u1->SetReference(QStringLiteral("Etichette"), Variant(QStringLiteral("OID:1,4")));
    EXPECT_EQ(linksOf(2), list({1, 4}));
}

TEST_P(SettingReferences, ANewRowDroppedWithElementsInMemoryLetsThemGo)
{
    // Dropping it cancels the row, telling the program of each element that
    // goes; a data source that is ending tells nothing instead of failing.
    {
        // The data source lives only inside this block. Leaving it with the row still in edit and
        // two labels in memory is the situation under test; there is deliberately no CancelRow.
        auto ds = source(pratiche);
        ds->OpenData();
        ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))}});
        ds->SetReference(QStringLiteral("Etichette"), Variant(QStringLiteral("OID:3,4")));
        ASSERT_EQ(held(*ds, QStringLiteral("Etichette")), 2);
    }
    // Neither the row nor a failure may come out of the ending data source. The links of P1 are
    // checked too, as a cancel reaching too far would take stored link rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Pratiche WHERE Codice = 'P9'")).toLong(), 0);
    EXPECT_EQ(linksOf(1), list({1, 2}));
}

// Runs the suite's tests once for each engine, with engineName making the part of the test's name
// that tells them apart. Without an instantiation the parameterised tests have nothing to run on.
INSTANTIATE_TEST_SUITE_P(Engines, SettingReferences, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

namespace {

/// Envelopes, each marked with a label kept by the label's code.
class tblBuste final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Buste")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Numero"), krxdText, 10);
        // A text column, because it holds a label's code such as 'E1' and not its OID.
        col.Add(QStringLiteral("CodEtichetta"), krxdText, 10, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        // SetCustomDefinition pairs this table's CodEtichetta with the label's Codice. The
        // reference then keeps codes, and a reference OID and a row OID become different values:
        // E3 against 3.
        ref.Add(QStringLiteral("Etichetta"), QStringLiteral("Etichette"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"), krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {},
                vybDefault, 0)
            ->SetCustomDefinition(QStringLiteral("CodEtichetta"), QStringLiteral("Codice"));
    }
};

/// The references archive with the envelope B1, marked E1.
class ReferencesByCode : public kotest::ReferencesArchive {
protected:
    void addTables() override
    {
        // The archive's own tables come first, since the reference in tblBuste names Etichette,
        // which is among them.
        ReferencesArchive::addTables();
        buste = clsDatabaseInternal::AddTable(*db, std::make_shared<tblBuste>());
    }
    void SetUp() override
    {
        ReferencesArchive::SetUp();
        // A fatal assertion in the base SetUp ends just that function and control returns here.
        // Without this check the insert would run on an archive that was not set up.
        if (HasFatalFailure()) return;
        admin->execute(QStringLiteral("INSERT INTO Buste (Numero, CodEtichetta) VALUES ('B1', 'E1')"));
    }
    std::shared_ptr<clsTable> buste;
};

} // namespace

TEST_P(ReferencesByCode, AReferenceOIDTextNamesTheElementByTheKeyTheLinkKeeps)
{
    struct Case {
        const char *what;
        // A callable and not a text, because the cases differ in the method called and in the
        // remove argument, not just in their data.
        std::function<void(clsDataSource &)> set;
        const char *after;  // nullptr: empty
    };
    // "REFOID:E9" names no label and leaves E1 in place without an error, whereas "OID:99" in the
    // tests above is refused. A call that threw here would fail the test.
    const Case cases[] = {
        {"REFOID:", [](clsDataSource &b) { b.SetReference(QStringLiteral("Etichetta"), Variant(QStringLiteral("REFOID:E3"))); }, "E3"},
        {"in any case", [](clsDataSource &b) { b.SetReference(QStringLiteral("Etichetta"), Variant(QStringLiteral("refoid:E2"))); }, "E2"},
        {"the short form", [](clsDataSource &b) { b.SetReferenceByRefOID(QStringLiteral("Etichetta"), Variant(QStringLiteral("E4"))); }, "E4"},
        {"a key no label has", [](clsDataSource &b) { b.SetReference(QStringLiteral("Etichetta"), Variant(QStringLiteral("REFOID:E9"))); }, "E1"},
        {"removed", [](clsDataSource &b) { b.SetReference(QStringLiteral("Etichetta"), Variant(QStringLiteral("REFOID:E1")), true); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // No WHERE is needed, here or in the query below, as B1 is the only envelope. The reset
        // matters because the cases store different codes and the last two expect to start from
        // E1.
        admin->execute(QStringLiteral("UPDATE Buste SET CodEtichetta = 'E1'"));
        auto b1 = source(buste);
        b1->setDataCacheable(false);
        ASSERT_TRUE(b1->RowFirst());
        c.set(*b1);
        EXPECT_FALSE(b1->RowChanging()) << "written at once";
        const Variant stored = scalar(QStringLiteral("SELECT CodEtichetta FROM Buste"));
        if (c.after) EXPECT_EQ(stored.toString(), QString::fromLatin1(c.after));
        else EXPECT_TRUE(stored.isNullish()) << stored.toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferencesByCode, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

// ------------------------------------------------------------------ events of a change

TEST_P(SettingReferences, WithoutTheTableClassCallASetIsAnnouncedWithoutItsCompletionEvents)
{
    // The completion of a change comes after the table class's call: with
    // that call switched off (as for a table that has no table class) a
    // replaced or added element is announced without its completion events,
    // while a removal is completed by the repeat of its before-events. Forms
    // that show references cannot wait for the completion events.
    const QString before = QStringLiteral("OnBeforeUpdateReference"), update = QStringLiteral("OnUpdateReference");
    // A suffix: added to either name above, it gives the name of that event's completion, such as
    // OnUpdateReferenceComplete.
    const QString complete = QStringLiteral("Complete");
    struct Case {
        const char *name;
        const char *reference;
        Variant element;
        bool remove;
        QStringList told, notTold;  // the reference events heard with and without the table class's call
    };
    // The order counts, as one data source goes through the whole table: label 5 is added by the
    // second case and removed by the third, which brings P1 back to labels 1 and 2.
    const Case cases[] = {
        {"a single reference replaced", "Principale", Variant(int32_t(3)), false,
         {before, before + complete, update, update + complete}, {before, update}},
        {"an element added", "Etichette", Variant(int32_t(5)), false, {update, update + complete}, {update}},
        {"an element removed", "Etichette", Variant(int32_t(5)), true, {before, before + complete},
         {before, before + complete}},
    };
    for (const bool told : {true, false}) {
        auto p1 = file(QStringLiteral("P1"));
        QStringList log;
        kotest::RecordingListener listener;
        listener.log = &log;
        listener.listen(*p1->Events());
        // The switch disables, so it takes the opposite of told. It belongs to the events of this
        // p1, which is why each round opens its own.
        clsDataSourceEventsInternal::setDisableDataTableEvents(*p1->Events(), !told);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (told ? ", table class told" : ", table class not told"));
            const QString name = QString::fromLatin1(c.reference);
            log.clear();
            p1->SetReference(name, c.element, c.remove);
            QStringList heard;
            // A log entry begins with the event's name and, for a reference event, ends with a
            // blank and the reference's name. The filter drops row events and other references,
            // and section keeps the first word: "OnUpdateReference Etichette" gives
            // "OnUpdateReference".
            for (const QString &event : log)
                if (event.contains(QStringLiteral("Reference")) && event.endsWith(QLatin1Char(' ') + name))
                    heard << event.section(QLatin1Char(' '), 0, 0);
            // Lists are compared whole, so the order of the events is checked along with their
            // names.
            EXPECT_EQ(heard, told ? c.told : c.notTold);
            EXPECT_FALSE(p1->RowChanging()) << "the row is written either way";
        }
        EXPECT_EQ(storedLink(QStringLiteral("Principale"), QStringLiteral("P1")).toLong(), 3);
        EXPECT_EQ(linksOf(1), list({1, 2}));
        // Puts the main label back to 1 so that in the second round, too, setting 3 replaces a
        // different element. The labels need no reset, having been restored by the last case.
        admin->execute(QStringLiteral("UPDATE Pratiche SET %1 = 1 WHERE Codice = 'P1'").arg(link(QStringLiteral("Principale"))));
    }
}
