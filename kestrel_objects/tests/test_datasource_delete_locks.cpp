// Taking an element out of a multiple reference touches the row it points
// at: under row locks, a row another workstation holds keeps its link until
// it is free, and the link goes once it is.

#include "multiuser_fixture.h"

#include "datasource/clsDataSourceInternal_p.h"
#include "definitions/clsDefReference.h"
#include "util/modGlobal_errors.h"

using com::Variant;
using DSI = clsDataSourceInternal;

namespace {

class tblVetrine final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Vetrine"));
        identity.setDescription(QStringLiteral("Vetrine"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
        ref.Add(QStringLiteral("Articoli"), QStringLiteral("Articoli"), true, false);
    }
};

/// The shop with showcases whose articles are a multiple reference; mario
/// is logged in at CASSA1.
class LinkRemovalLocks : public kotest::SharedArchive {
protected:
    void SetUp() override
    {
        createStructure = false;
        SharedArchive::SetUp();
        if (HasFatalFailure()) return;
        vetrine = clsDatabaseInternal::AddTable(*db, std::make_shared<tblVetrine>());
        auto cn = workstation();
        db->DB_CheckUpdate(*cn);
        cn->Disconnect(true);
        articoli = table(QStringLiteral("Articoli"));
        mario = workstation();
        login(*mario, QStringLiteral("mario"), QStringLiteral("CASSA1"));
    }

    /// The showcase's articles as the database holds them.
    QStringList linked()
    {
        const auto cross = vetrine->References()->Item(QStringLiteral("Articoli"))->CrossReferenceTable();
        return column(QStringLiteral("SELECT %1 FROM %2")
                          .arg(cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false), cross->Name()));
    }

    bool removeArticle(clsDataSource &showcase, const Variant &oid)
    {
        DSI::ReferenceElementOptions options;
        options.remove = true;
        options.handleErrors = true;
        DSI::LevelPtr level;
        return DSI::CancelReferenceInternal(showcase, QStringLiteral("Articoli"), oid, nullptr, options, level);
    }

    std::shared_ptr<clsTable> articoli, vetrine;
    std::shared_ptr<clsConnection> mario;
};

} // namespace

TEST_P(LinkRemovalLocks, AnArticleHeldElsewhereKeepsItsLinkUntilItIsFree)
{
    const Variant article = articoli->GetDataSource(mario, QStringLiteral("1 = 0"))
                                ->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("A1"))},
                                          {QStringLiteral("Prezzo"), Variant(1.0)}});
    auto showcase = vetrine->GetDataSource(mario, QStringLiteral("1 = 0"));
    showcase->AddRow({{QStringLiteral("Nome"), Variant(QStringLiteral("Ingresso"))},
                      {QStringLiteral("Articoli"), article}});
    ASSERT_EQ(linked(), QStringList{article.toString()});

    auto luigi = peer(QStringLiteral("BANCO"), QStringLiteral("luigi"));
    ASSERT_EQ(luigi->send(QStringLiteral("login")), QStringLiteral("ok"));
    ASSERT_EQ(luigi->send(QStringLiteral("lock ") + article.toString()), QStringLiteral("ok"));

    // Asked whether to go on waiting, mario gives up: the link stays.
    answerer->answers = {true};
    try {
        removeArticle(*showcase, article);
        ADD_FAILURE() << "the link of a row held elsewhere was taken away";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), modGlobal::kCancelledErrorNumber) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("[luigi]"))) << e.description().toStdString();
    }
    EXPECT_EQ(linked(), QStringList{article.toString()});

    // Released, the link goes.
    ASSERT_EQ(luigi->send(QStringLiteral("unlock ") + article.toString()), QStringLiteral("ok"));
    EXPECT_TRUE(removeArticle(*showcase, article));
    EXPECT_TRUE(linked().isEmpty());
    luigi->send(QStringLiteral("exit"));
}

INSTANTIATE_TEST_SUITE_P(Engines, LinkRemovalLocks, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
