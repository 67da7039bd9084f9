// The definition seen through the table chain: positions counted over a
// child and its parent, name tests, the criterion of required fields, and
// the user's rights with their refusal message.

#include "query_schema.h"

#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTableInternal_p.h"
#include "table/table_p.h"

#include "com/Variant.h"

#include "TestSupport.h"

#include <QStringList>

#include <utility>

#include <gtest/gtest.h>

using namespace querytest;

namespace {

// GoogleTest builds a new fixture object for each test, so db is filled by its own queryDatabase()
// call each time. Tests may rename tables or link other parents without undoing it for the next
// one.
class TableChain : public ::testing::Test {
protected:
    // The name is read as UTF-8 because some tables have accented letters, such as "Città".
    std::shared_ptr<clsTable> table(const char *name) const
    {
        return db->Tables()->Item(com::Variant(QString::fromUtf8(name)));
    }
    std::shared_ptr<clsDatabase> db = queryDatabase();
};

// Keeps the internal messages in order of arrival, so a test can tell a refusal that was announced
// from one that was only returned. Query messages are ignored.
class Messages final : public itfNotifyEvent {
public:
    QStringList received;
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &, bool &) override {}
    void OnInternalMessage(const KestrelObject &, const QString &detail) override { received << detail; }
};

} // namespace

TEST_F(TableChain, PositionsCountThroughTheChain)
{
    const auto clienti = table("Clienti");
    // The number of the child's own columns is where the chain passes to the parent: positions 1
    // to own are Clienti's, and own + 1 is the first column of Soggetti.
    const int own = clienti->Columns()->Count();

    EXPECT_EQ(clienti->ColCount(), own + table("Soggetti")->Columns()->Count());
    EXPECT_EQ(clienti->col(com::Variant(1))->Name(), QStringLiteral("Fido"));
    EXPECT_EQ(clienti->col(com::Variant(own + 1))->Name(), QStringLiteral("RagioneSociale"));
    // A string of digits is taken as a position and not as a column name, so it finds the same
    // column as the number does.
    EXPECT_EQ(clienti->col(com::Variant(QString::number(own + 1)))->Name(), QStringLiteral("RagioneSociale"));
    // A column reached through the child still belongs to the parent's collection, so its Table()
    // is Soggetti and not the table that was asked.
    EXPECT_EQ(clienti->col(com::Variant(QStringLiteral("RagioneSociale")))->Columns()->Table(), table("Soggetti"));
    EXPECT_NE(raisedError([&] { clienti->col(com::Variant(clienti->ColCount() + 1)); }).number(), 0);
    EXPECT_EQ(clienti->RefCount(), 2);
    // Soggetti declares Citta, yet it answers at Clienti's position 2: references are counted
    // through the chain as columns are.
    EXPECT_EQ(clienti->ref(com::Variant(2))->Name(), QStringLiteral("Citta"));

    EXPECT_TRUE(clienti->IsColumnName(QStringLiteral("RagioneSociale")));
    // A flat array of name and value in turn. The same name that IsColumnName accepts for Clienti
    // is refused below by TestFieldsInTable, which looks at the table's own columns and does not
    // climb to the parent.
    const com::Variant pairs(com::SafeArray::fromList({com::Variant(QStringLiteral("RagioneSociale")), com::Variant(1)}));
    EXPECT_FALSE(clsTableInternal::TestFieldsInTable(*clienti, pairs, false));
    EXPECT_TRUE(clsTableInternal::TestFieldsInTable(*table("Soggetti"), pairs, false));
}

TEST_F(TableChain, RequiredFieldsCriterion)
{
    // Every required column, the key and the link columns among them, and
    // then every required single reference's link.
    EXPECT_EQ(table("Città")->GetValidElementsSearchCriteria(false, false),
              QStringLiteral("NOT Nome IS NULL AND NOT OID IS NULL AND NOT OID_Nazione IS NULL AND NOT OID_Nazione IS NULL"));
    // With the first argument true the part made from the columns drops out: Nome and OID
    // disappear, and OID_Nazione is left once, from its reference, instead of twice.
    EXPECT_EQ(table("Città")->GetValidElementsSearchCriteria(true, false), QStringLiteral("NOT OID_Nazione IS NULL"));
    // An optional reference adds nothing.
    EXPECT_EQ(table("Soggetti")->GetValidElementsSearchCriteria(true, false), QString());
}

TEST_F(TableChain, RightsAreDecidedByTheUsersLevel)
{
    const auto messages = std::make_shared<Messages>();
    db->setEventNotificationObject(messages);
    const auto articoli = table("Articoli");

    db->setUALevel(krulUserGuest);
    // A marker text: a permitted operation must leave the caller's message as it was, and only a
    // refusal may overwrite it.
    QString message = QStringLiteral("kept");
    EXPECT_TRUE(articoli->ValidateUALevelForView(true, &message));
    EXPECT_EQ(message, QStringLiteral("kept"));
    // Passing false keeps the refusal quiet: the text goes to the caller's string and the
    // notification object receives nothing. The call without arguments further down does notify,
    // with the same words in a different case.
    EXPECT_FALSE(articoli->ValidateUALevelForEdit(false, &message));
    EXPECT_EQ(message, QStringLiteral("OPERAZIONE NON PERMESSA"));
    EXPECT_TRUE(messages->received.isEmpty());
    EXPECT_FALSE(articoli->ValidateUALevelForAdd());
    EXPECT_EQ(messages->received, QStringList{QStringLiteral("Operazione non permessa")});

    db->setUALevel(krulUserDefault);
    EXPECT_TRUE(articoli->CanUserDelete());
    EXPECT_TRUE(articoli->ValidateUALevelForDelete(false));
}

TEST_F(TableChain, TheParentLinksNameFollowsTheDeclarationsItIsMadeOf)
{
    const auto clienti = table("Clienti");
    const auto soggetti = table("Soggetti");
    const QString parentName = soggetti->Name();
    const auto inheritance = clienti->InheritanceType();
    // The prefix is followed by one of two names: the parent's object name when the child extends
    // it, or the parent table's current Name() when it is only linked. Only the second form
    // changes when the parent is renamed.
    ASSERT_EQ(clienti->ParentReferenceName(), QStringLiteral("vyParent_") + (inheritance == oitExtendParent ? clienti->ParentObjectName() : parentName));

    // Asked once, then the parent renamed and the inheritance switched: each answer is made anew.
    soggetti->SetName(QStringLiteral("Anagrafiche"));
    // The type is set explicitly to each of the two values, so both forms are tested whatever type
    // the schema declares for Clienti.
    clienti->SetInheritanceType(oitLinkToParent);
    EXPECT_EQ(clienti->ParentReferenceName(), QStringLiteral("vyParent_Anagrafiche"));
    clienti->SetInheritanceType(oitExtendParent);
    EXPECT_EQ(clienti->ParentReferenceName(), QStringLiteral("vyParent_") + clienti->ParentObjectName());

    // With the type and the parent's name put back, the first answer must return, which shows that
    // nothing of the intermediate names was kept.
    clienti->SetInheritanceType(inheritance);
    soggetti->SetName(parentName);
    EXPECT_EQ(clienti->ParentReferenceName(), QStringLiteral("vyParent_") + (inheritance == oitExtendParent ? clienti->ParentObjectName() : parentName));
}

TEST_F(TableChain, AnAncestorsNameFollowsTheParentTheTableIsLinkedToWhileItLives)
{
    // What a row reads from its parent row is kept with the table: it must
    // follow a new parent link and the end of the parent table it names.
    const auto clienti = table("Clienti");
    const QString name = QStringLiteral("RagioneSociale");
    const auto road = clsTableLibrary::AncestorNameOf(*clienti, name);
    ASSERT_TRUE(road);
    // The columns are compared as objects, not by name: the second database below has a
    // RagioneSociale too, and only identity tells the two apart.
    EXPECT_EQ(road->column, table("Soggetti")->Columns()->Item(name));
    EXPECT_FALSE(clsTableLibrary::AncestorNameOf(*clienti, QStringLiteral("Fido"))) << "the table's own column";

    auto other = queryDatabase();
    auto otherSubjects = other->Tables()->Item(com::Variant(QStringLiteral("Soggetti")));
    // The first Soggetti is still alive in db, so the changed answer can come only from the new
    // link and not from the loss of the old parent.
    clsTableInternal::SetParentTable(*clienti, otherSubjects);
    const auto relinked = clsTableLibrary::AncestorNameOf(*clienti, name);
    ASSERT_TRUE(relinked);
    EXPECT_EQ(relinked->column, otherSubjects->Columns()->Item(name)) << "the parent linked now";

    // Both the database and the local pointer have to be released before the table can end. That
    // the weak pointer then expires also proves that neither Clienti nor the answers obtained
    // above own the parent: a strong pointer kept in any of them would fail the assertion.
    const std::weak_ptr<clsTable> gone = otherSubjects;
    other.reset();
    otherSubjects.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_FALSE(clsTableLibrary::AncestorNameOf(*clienti, name)) << "no parent table left";
}

TEST_F(TableChain, AReferenceFoundUpTheChainFollowsTheDeclarationsAndTheParentLinked)
{
    // The walk up the chain is kept per name with the table: the answer, and
    // the lack of one, must follow a reference declared later, another
    // parent linked and the end of the parent table that declared it.
    const auto clienti = table("Clienti");
    const auto soggetti = table("Soggetti");
    const QString citta = QStringLiteral("Citta");
    // Returns the declaring table together with the reference. found starts empty on each call, so
    // a result left by an earlier search cannot show up in a later one.
    const auto search = [&](const QString &name) {
        std::shared_ptr<clsDefReference> found;
        const auto declaring = clienti->SearchRefInTableChainEx(name, found);
        return std::make_pair(declaring, found);
    };
    EXPECT_EQ(search(citta), std::make_pair(soggetti, soggetti->References()->Item(citta)));
    EXPECT_EQ(search(citta), search(citta)) << "asked again";
    const QString later = QStringLiteral("Fornitore");
    // The failed search has to come before the declaration: it is what gives the table a negative
    // answer to keep, which the Add below must make void.
    EXPECT_EQ(search(later).first, nullptr);
    // Added to the Soggetti of this test's db only. The second database never receives it, which
    // is why the same name is not found once its Soggetti becomes the parent.
    const auto declared = soggetti->References()->Add(later, QStringLiteral("Articoli"));
    EXPECT_EQ(search(later), std::make_pair(soggetti, declared)) << "declared after it was sought";

    auto other = queryDatabase();
    auto otherSubjects = other->Tables()->Item(com::Variant(QStringLiteral("Soggetti")));
    clsTableInternal::SetParentTable(*clienti, otherSubjects);
    EXPECT_EQ(search(citta), std::make_pair(otherSubjects, otherSubjects->References()->Item(citta)))
        << "the parent linked now";
    EXPECT_EQ(search(later).first, nullptr) << "the parent linked now does not declare it";

    other.reset();
    otherSubjects.reset();
    // The original Soggetti still exists and still declares Citta, but Clienti is no longer linked
    // to it, so the search must not fall back on it.
    EXPECT_EQ(search(citta).first, nullptr) << "no parent table left";
    // Linking the first parent again must also clear the miss just recorded for Citta.
    clsTableInternal::SetParentTable(*clienti, soggetti);
    EXPECT_EQ(search(citta), std::make_pair(soggetti, soggetti->References()->Item(citta)));
}

TEST_F(TableChain, TheParentLinksNamesFollowAnotherParentTable)
{
    const auto clienti = table("Clienti");
    const auto soggetti = table("Soggetti");
    const QString link = clienti->ParentOIDColumnName();
    const QString reference = clienti->ParentReferenceName();
    ASSERT_FALSE(link.isEmpty());

    // Asked once, then another table made the parent: the names are its own.
    const auto other = table("Articoli");
    ASSERT_TRUE(other && other != soggetti);
    // Articoli belongs to the same database and has another name, so for a linked child the
    // reference name becomes vyParent_Articoli.
    clsTableInternal::SetParentTable(*clienti, other);
    EXPECT_EQ(clienti->ParentReferenceName(), QStringLiteral("vyParent_") + (clienti->InheritanceType() == oitExtendParent ? clienti->ParentObjectName() : other->Name()));
    EXPECT_NE(clienti->ParentReferenceName(), reference);

    clsTableInternal::SetParentTable(*clienti, soggetti);
    EXPECT_EQ(clienti->ParentReferenceName(), reference);
    // The link column's name is compared only after the return to Soggetti: it must be the one
    // read at the start, with nothing left over from Articoli.
    EXPECT_EQ(clienti->ParentOIDColumnName(), link);
}

TEST_F(TableChain, AParentIsKnownByItsDeclaredNameAndSettingTheInheritanceValidatesIt)
{
    // Declared and not yet linked: the name alone says there is a parent.
    const auto declared = clsTableLibrary::Create();
    EXPECT_FALSE(declared->HaveParent());
    declared->SetParentObjectName(QStringLiteral("Soggetti"));
    EXPECT_TRUE(declared->HaveParent());
    // HaveParent() being true does not mean that there is a table to use: until the link is made
    // ParentTable() is null, and callers have to test it separately.
    EXPECT_EQ(declared->ParentTable(), nullptr);

    const auto soggetti = table("Soggetti");
    struct Case {
        const char *what;
        bool parentKey;                        // the child's parent link is the parent's own key column
        Kestrel_InheritanceTypes set, type;    // the type set, the type it ends as
        bool sharesTable;                      // the child takes the parent's physical name
    };
    // The type asked for is not always the one obtained. In the second case oitLinkToParent is
    // set, but the parent link is the parent's own key column, so the type ends as
    // oitExtendParent; the child still keeps its own physical name, which it gives up only in the
    // first case.
    const Case cases[] = {
        {"made extending", false, oitExtendParent, oitExtendParent, true},
        {"linked through the parent's key", true, oitLinkToParent, oitExtendParent, false},
        {"linked", false, oitLinkToParent, oitLinkToParent, false},
    };
    for (const Case &c : cases) {
        // A new database for each case, because setting the type can change Clienti's name and
        // parent key column, and the next case would start from those.
        const auto fresh = queryDatabase();
        const auto clienti = fresh->Tables()->Item(com::Variant(QStringLiteral("Clienti")));
        const QString ownName = clienti->Name();
        ASSERT_EQ(clienti->InheritanceType(), oitLinkToParent);
        // This has to precede SetInheritanceType, which looks at the parent link's column while it
        // decides the type. Only the column's name is taken from the fixture's Soggetti, so its
        // belonging to another database does not matter.
        if (c.parentKey) clienti->Columns()->setCustomParentOIDColumnName(soggetti->OIDColumnName());

        clienti->SetInheritanceType(c.set);

        EXPECT_EQ(clienti->InheritanceType(), c.type) << c.what;
        EXPECT_EQ(clienti->Name(), c.sharesTable ? soggetti->Name() : ownName) << c.what;
        if (c.sharesTable) EXPECT_EQ(clienti->Columns()->CustomParentOIDColumnName(), soggetti->OIDColumnName()) << c.what;
    }
}

TEST_F(TableChain, ChildrenAreCountedAndFoundAmongThoseStillAlive)
{
    // Soggetti's children: Clienti, then a table of a second database that
    // goes away, then one of a third that stays.
    const auto soggetti = table("Soggetti");
    auto gone = queryDatabase();
    const auto kept = queryDatabase();
    // Nazioni is passed as a temporary and no pointer to it stays in the test, so releasing its
    // database is enough to end it. kept, on the other hand, must stay in scope to keep Articoli
    // alive.
    clsTableInternal::AddChild(*soggetti, gone->Tables()->Item(com::Variant(QStringLiteral("Nazioni"))));
    clsTableInternal::AddChild(*soggetti, kept->Tables()->Item(com::Variant(QStringLiteral("Articoli"))));
    ASSERT_EQ(soggetti->ChildCount(), 3);
    // Once Nazioni is gone the positions close up: Articoli moves from 3 to 2, and 3 becomes out
    // of range.
    gone.reset();

    EXPECT_EQ(soggetti->ChildCount(), 2);
    EXPECT_EQ(soggetti->Child(com::Variant(1)), table("Clienti"));
    EXPECT_EQ(soggetti->Child(com::Variant(QStringLiteral("2")))->ObjectName(), QStringLiteral("Articoli"));
    // Names are matched without regard to case: "articoli" finds Articoli.
    EXPECT_EQ(soggetti->Child(com::Variant(QStringLiteral("articoli")))->ObjectName(), QStringLiteral("Articoli"));
    struct Refused {
        com::Variant item;
        int error;
    };
    // The error depends on how the child was asked for: a position outside 1 to 2 is a subscript
    // error, while a name that no living child bears is an invalid call.
    const Refused refused[] = {{com::Variant(0), com::vbErrSubscript},
                               {com::Variant(3), com::vbErrSubscript},
                               {com::Variant(QStringLiteral("Nazioni")), com::vbErrInvalidCall}};
    for (const Refused &r : refused)
        EXPECT_EQ(raisedError([&] { soggetti->Child(r.item); }).number(), r.error) << r.item.toString().toStdString();
}
