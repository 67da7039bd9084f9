// A new owned row that meets a duplicate key over a real archive: the
// container row gives up the element it owned, or the rows holding the new
// row's unique values are deleted once the user agrees; refused, the row
// stays pending with the conflicting key named and the database unchanged.

#include "datasource_fixture.h"

#include "definitions/clsDefReference.h"
#include "util/modGlobal_errors.h"

using com::Variant;
using kotest::DataSourceArchive;

namespace {

// Codice and Email are each unique on their own, so one new row can clash with two stored rows at
// once: R1/b@x meets R1/a@x by its code and R2/b@x by its mail.
class tblRecapiti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Recapiti"));
        identity.setDescription(QStringLiteral("Recapiti"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Email"), krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true);
        inx.Add(QStringLiteral("Email"), true);
    }
};

class tblClienti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Clienti"));
        identity.setDescription(QStringLiteral("Clienti"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 30);
        // The client's own contact: made for it, at most one.
        ref.Add(QStringLiteral("Recapito"), QStringLiteral("Recapiti"), false, true, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
    }
};

class DuplicateKeys : public DataSourceArchive {
protected:
    void addTables() override
    {
        recapiti = clsDatabaseInternal::AddTable(*db, std::make_shared<tblRecapiti>());
        clienti = clsDatabaseInternal::AddTable(*db, std::make_shared<tblClienti>());
    }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts would go on with no working archive.
        if (HasFatalFailure()) return;
        admin->execute(QStringLiteral("INSERT INTO Recapiti (Codice, Email) VALUES ('R1', 'a@x'), ('R2', 'b@x')"));
        admin->execute(QStringLiteral("INSERT INTO Clienti (Nome) VALUES ('Rossi')"));
        openClient();
    }

    // Replaces the member with a newly read data source standing on the first client, Rossi. It
    // returns nothing because ASSERT_TRUE needs a void function, so a caller that must stop on
    // failure has to check for it.
    void openClient()
    {
        client = source(clienti);
        ASSERT_TRUE(client->RowFirst());
    }

    /// A data source of contacts bound to the client as its owned element.
    std::shared_ptr<clsDataSource> contacts()
    {
        auto ds = source(recapiti);
        ds->SetContainerReference(clienti->References()->Item(QStringLiteral("Recapito")), client);
        return ds;
    }
    // Reads the contacts through a new data source, so the list shows what the archive holds and
    // not a row still pending in the test's own source. Sorted by Codice, the starting rows give
    // R1/a@x, R2/b@x.
    QStringList stored()
    {
        QStringList rows;
        auto all = source(recapiti, {}, QStringLiteral("Codice"));
        for (bool more = all->RowFirst(); more; more = all->RowNext())
            rows << all->ColValue(QStringLiteral("Codice")).toString() + QLatin1Char('/')
                        + all->ColValue(QStringLiteral("Email")).toString();
        return rows;
    }
    static clsDataSource::FieldValues contact(const char *code, const char *mail)
    {
        return {{QStringLiteral("Codice"), Variant(QString::fromLatin1(code))},
                {QStringLiteral("Email"), Variant(QString::fromLatin1(mail))}};
    }

    std::shared_ptr<clsTable> recapiti, clienti;
    std::shared_ptr<clsDataSource> client;
};

} // namespace

TEST_P(DuplicateKeys, AgreedDuplicatesAreDeletedAndTheRowWritten)
{
    auto ds = contacts();
    ds->NewRow(contact("R1", "b@x"));
    // The answer false lets the deletion go on; the refusal in the next test is the answer true.
    notifications->answers = {false};

    const Variant oid = ds->UpdateRow();

    // One question covers both stored rows, hence the N.2 in its text. The assertion is fatal
    // because first() must not be called on an empty list.
    ASSERT_EQ(notifications->questions.size(), 1);
    const QString &question = notifications->questions.first();
    EXPECT_TRUE(question.startsWith(QStringLiteral("Sono stati identificati N.2 elementi duplicati nella tabella [")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("\r\rCHIAVE CONFLITTO: ["))) << question.toStdString();
    EXPECT_FALSE(oid.isNullish());
    EXPECT_FALSE(ds->RowAdding());
    // Both old rows are gone, R2 as well, though the new row shares only its mail.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("R1/b@x")});
}

TEST_P(DuplicateKeys, RefusedOrUnboundTheRowStaysPendingWithTheKeyNamed)
{
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "owned element, refused" : "no container");
        notifications->questions.clear();
        auto ds = bound ? contacts() : source(recapiti);
        // Only the code is taken here, z@x being free, so a single key is in conflict.
        ds->NewRow(contact("R1", "z@x"));
        notifications->answers = {true};

        const auto [number, description] = kotest::failureOf([&] { ds->UpdateRow(); });

        EXPECT_EQ(number, modGlobal::kErrorBase + krxrUpdateDuplicateError) << description.toStdString();
        EXPECT_TRUE(description.contains(QStringLiteral("\rCHIAVE: ["))) << description.toStdString();
        // Without a container the update fails without asking and the prepared answer stays
        // unused, so the answers are emptied at the end of the round.
        EXPECT_EQ(notifications->questions.size(), bound ? 1 : 0);
        EXPECT_TRUE(ds->RowAdding());
        EXPECT_FALSE(ds->RowUpdating());
        EXPECT_EQ(stored(), (QStringList{QStringLiteral("R1/a@x"), QStringLiteral("R2/b@x")}));
        EXPECT_TRUE(ds->CancelRow());
        notifications->answers.clear();
    }
}

TEST_P(DuplicateKeys, TheContainerFirstGivesUpTheElementItOwned)
{
    // Written straight into the archive: the client now refers to OID 1, the contact R1. The
    // source opened by SetUp was read before this, so it has to be opened again.
    admin->execute(QStringLiteral("UPDATE Clienti SET %1 = 1").arg(clienti->ReferenceOIDColumnName(QStringLiteral("Recapito"))));
    ASSERT_NO_FATAL_FAILURE(openClient());
    // The client's edit dropped its contact R1, which the edit had recorded.
    client->setColValue(QStringLiteral("Recapito"), Variant::null());
    // The cache keys the dropped element by the text of its OID and holds the OID itself as the
    // value.
    clsDataSourceInternal::GetSharedCache(*client, QStringLiteral("Recapito"), true)
        ->Add(QStringLiteral("1"), std::make_shared<Variant>(int32_t(1)));
    auto ds = contacts();
    ds->NewRow(contact("R1", "c@x"));

    EXPECT_FALSE(ds->UpdateRow().isNullish());

    EXPECT_TRUE(notifications->questions.isEmpty()) << "no question when the container made room";
    // R1/a@x made room for R1/c@x, while R2 stays because the new row wanted neither of its keys.
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("R1/c@x"), QStringLiteral("R2/b@x")}));
    // UpdateRow is never called on the client here, so the stored reference was emptied in the
    // course of the contact's write.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ") + clienti->ReferenceOIDColumnName(QStringLiteral("Recapito"))
                       + QStringLiteral(" FROM Clienti"))
                    .isNull());
}

INSTANTIATE_TEST_SUITE_P(Engines, DuplicateKeys, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
