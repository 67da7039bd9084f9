// Container rows that follow a change of the rows they refer to: the rows a
// hierarchy-integrity check collected hear the start of the change (and
// enter their edit), hear its end and are written when their notification
// asks for it; a container that is not editing its row first takes the
// newest copy of it, read again from the database when it went stale, before
// it hears that its element starts changing.

#include "datasource_fixture.h"

#include "database/itfNotifyEvent.h"
#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferencesInternal_p.h"

using com::Variant;
using DSI = clsDataSourceInternal;

namespace {

/// The program's notification object, keeping the library's actions.
class Actions final : public itfNotifyEvent {
public:
    QStringList seen;
    void OnEvent(Kestrel_ActionEvents action, const KestrelObject &, const QString &detail) override
    {
        seen << QString::number(int(action)) + QLatin1Char(' ') + detail;
    }
};

class ManagedContainers : public kotest::DataSourceArchive {
protected:
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        // Lines follow the changes of their article.
        clsDefReferenceInternal::SetMantainIndirectChangesNotification(*articleReference(), true);
        watcher = std::make_shared<int>(0);
    }
    void TearDown() override
    {
        // A set-up that failed (no server for this engine) left no table.
        if (!righe) return;
        clsDefReferenceInternal::SetMantainIndirectChangesNotification(*articleReference(), false);
    }
    std::shared_ptr<clsDefReference> articleReference() const
    {
        return righe->References()->Item(QStringLiteral("Articolo"));
    }

    /// The line of the document and position given (its article is number*10+position).
    std::shared_ptr<clsDataSource> line(int number, int position)
    {
        auto ds = source(righe, righe->ReferenceOIDColumnName(QStringLiteral("Articolo")) + QStringLiteral(" = ")
                                    + QString::number(number * 10 + position));
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }
    /// The integrity check's collection of `ds` gets `collected`.
    static void collect(clsDataSource &ds, const std::shared_ptr<clsDataSource> &collected)
    {
        DSI::SetManagedIntegrityObject(
            ds, collected->Table()->ObjectName() + QLatin1Char(':') + collected->RowOID().toString() + QLatin1Char(','),
            collected);
    }
    /// What the line hears: "before"/"update", the reference and the article's code; and its writes.
    void listen(const std::shared_ptr<clsDataSource> &ds, QStringList &heard)
    {
        auto &ev = *ds->Events();
        const auto note = [&heard](const char *what) {
            return [&heard, what](clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &,
                                  bool &) {
                heard << QString::fromLatin1(what) + QLatin1Char(' ') + name + QLatin1Char(' ')
                             + referenced->ColValue(QStringLiteral("Codice")).toString();
            };
        };
        ev.OnBeforeUpdateReference.connect(watcher, note("before"));
        ev.OnUpdateReference.connect(watcher, note("update"));
        ev.OnUpdateRow.connect(watcher, [&heard](clsDataSource &) { heard << QStringLiteral("written"); });
    }
    /// Article A011 with the line that refers to it collected by its
    /// integrity check, what the line hears going into `heard`.
    std::shared_ptr<clsDataSource> articleFollowedByLine(std::shared_ptr<clsDataSource> &collected, QStringList &heard)
    {
        auto article = onArticle(QStringLiteral("A011"));
        EXPECT_TRUE(article->RowFirst());
        collected = line(1, 1);
        collect(*article, collected);
        listen(collected, heard);
        return article;
    }
    std::shared_ptr<int> watcher;
};

using kotest::failureOf;

} // namespace

TEST_P(ManagedContainers, ACollectedLineHearsItsArticlesChangeAndIsWrittenWithIt)
{
    std::shared_ptr<clsDataSource> collected;
    QStringList heard;
    auto article = articleFollowedByLine(collected, heard);

    article->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Rinominato")));
    EXPECT_EQ(heard, QStringList{QStringLiteral("before Articolo A011")}) << heard.join(u',').toStdString();
    EXPECT_TRUE(collected->RowEditing()) << "the line enters its edit with the article's";

    heard.clear();
    article->UpdateRow();
    EXPECT_EQ(heard, (QStringList{QStringLiteral("update Articolo A011"), QStringLiteral("written")}))
        << heard.join(u',').toStdString();
    EXPECT_FALSE(collected->RowEditing()) << "and is written after it";

    // A cancelled change is heard at its end as well, and the line written back.
    article->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Annullato")));
    EXPECT_TRUE(collected->RowEditing());
    heard.clear();
    article->CancelRow();
    EXPECT_TRUE(heard.contains(QStringLiteral("update Articolo A011"))) << heard.join(u',').toStdString();
    EXPECT_FALSE(collected->RowEditing());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A011'")).toString(),
              QStringLiteral("Rinominato"));
}

TEST_P(ManagedContainers, ClosingTheDataOfAChangingArticleCancelsItsChangeAndTheLineFollowsTheCancel)
{
    std::shared_ptr<clsDataSource> collected;
    QStringList heard;
    auto article = articleFollowedByLine(collected, heard);
    article->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Chiuso")));
    ASSERT_TRUE(collected->RowEditing());
    heard.clear();

    article->CloseData();

    EXPECT_TRUE(heard.contains(QStringLiteral("update Articolo A011"))) << heard.join(u',').toStdString();
    EXPECT_FALSE(collected->RowEditing()) << "the line's edit ends with the article's";
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'A011'")).toString(),
              QStringLiteral("Articolo 290"));
    EXPECT_EQ(article->DataIntegrityObjectManagedCount(), 0) << "and is let go with the data";
}

TEST_P(ManagedContainers, OnlyContainersOfAFollowingReferenceWithARowHearAndTheProgramCountsThem)
{
    auto article = onArticle(QStringLiteral("A011"));
    ASSERT_TRUE(article->RowFirst());
    auto actions = std::make_shared<Actions>();
    article->setGlobalNotificationObject(actions);

    // One collected line: no count is told.
    auto first = line(1, 1);
    collect(*article, first);
    QStringList heard;
    listen(first, heard);
    bool deleting = false, inMemory = false;
    DSI::UpdateManagedContainers(*article, deleting, inMemory, true, nullptr);
    EXPECT_EQ(heard.size(), 1) << heard.join(u',').toStdString();
    EXPECT_TRUE(actions->seen.isEmpty()) << actions->seen.join(u',').toStdString();
    first->CancelRow();

    // Three collected rows (a document among them): the program hears the count.
    collect(*article, line(2, 1));
    auto document = source(documenti, QStringLiteral("Numero = 1"));
    ASSERT_TRUE(document->RowFirst());
    collect(*article, document);
    QStringList documentHeard;
    listen(document, documentHeard);
    deleting = true;
    DSI::UpdateManagedContainers(*article, deleting, inMemory, true, nullptr);
    EXPECT_EQ(actions->seen, QStringList{QStringLiteral("1016 3 Containers")});
    EXPECT_TRUE(documentHeard.isEmpty()) << "documents are no containers of articles";
    first->CancelRow();

    // A following reference switched off, or container events disabled: nobody hears.
    heard.clear();
    clsDefReferenceInternal::SetMantainIndirectChangesNotification(*articleReference(), false);
    DSI::UpdateManagedContainers(*article, deleting, inMemory, true, nullptr);
    EXPECT_TRUE(heard.isEmpty()) << heard.join(u',').toStdString();
    clsDefReferenceInternal::SetMantainIndirectChangesNotification(*articleReference(), true);
    article->Events()->setDisableContainerEvents(true);
    DSI::UpdateManagedContainers(*article, deleting, inMemory, true, nullptr);
    EXPECT_TRUE(heard.isEmpty()) << heard.join(u',').toStdString();
    article->Events()->setDisableContainerEvents(false);

    // A collected line without a row is left alone.
    auto none = source(righe, QStringLiteral("1 = 0"));
    none->OpenData();
    collect(*article, first);
    DSI::SetManagedIntegrityObject(*article, QStringLiteral("Righe:0,"), none);
    EXPECT_NO_THROW(DSI::UpdateManagedContainers(*article, deleting, inMemory, false, nullptr));
    EXPECT_FALSE(none->RowChanging());
}

TEST_P(ManagedContainers, AContainerWhoseRowWentStaleReadsItAgainWhenItsElementStartsChanging)
{
    // A multi-user connection that ignores other workstations but re-reads
    // rows it knows changed: the line's own write marks it so.
    auto multi = ScratchArchive::connect(kratMultiUser, vybFalse);
    multi->setMultiUserPessimisticAccess(true);
    multi->setMultiUserDataAutoResync(true);
    const auto on = [&](const std::shared_ptr<clsTable> &table, const QString &where) {
        auto ds = clsDataSourceInternal::New();
        clsDataSourceInternal::Define(*ds, table, multi, oqoSimple, false, false, {}, true, false, {}, false);
        ds->setIgnoreMultiUserAccess(true);
        ds->SetSelection(where);
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    };
    const QString articleLink = righe->ReferenceOIDColumnName(QStringLiteral("Articolo"));
    auto container = on(righe, articleLink + QStringLiteral(" = 11"));
    container->setColValue(QStringLiteral("Quantita"), Variant(int32_t(5)));
    container->UpdateRow();
    ASSERT_TRUE(container->NeedRefresh());
    admin->execute(QStringLiteral("UPDATE Righe SET Quantita = 8 WHERE ") + articleLink + QStringLiteral(" = 11"));
    EXPECT_EQ(container->ColValue(QStringLiteral("Quantita")).toLong(), 5) << "not read yet";

    // The line's article, bound to the line, starts a change.
    auto article = on(articoli, QStringLiteral("Codice = 'A011'"));
    article->SetContainerReference(articleReference(), container, false);
    article->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Altro")));
    EXPECT_EQ(container->ColValue(QStringLiteral("Quantita")).toLong(), 8)
        << "read again before it heard of the change";
    article->CancelRow();
}

TEST_P(ManagedContainers, RowsCollectedForARowWhoseParentPartAloneChangedAreWrittenBeforeItsEditEnds)
{
    // A service extends its article; only the article's part of it changes.
    auto service = source(servizi);
    ASSERT_TRUE(service->RowFirst());
    auto collected = line(1, 1);
    collected->setColValue(QStringLiteral("Quantita"), Variant(int32_t(7)));
    ASSERT_TRUE(collected->RowEditing());
    collect(*service, collected);
    QStringList heard;
    service->Events()->OnStateChange.connect(watcher, [&](clsDataSource &, bool &end, QString &origin) {
        if (end) heard << origin + (collected->RowEditing() ? QStringLiteral(" ended, line pending") : QStringLiteral(" ended, line written"));
    });
    service->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Servizio rinominato")));
    ASSERT_FALSE(service->RowEditing(true, false)) << "the service's own part is unchanged";

    service->UpdateRow();

    // The article's part is written first; the line follows the service, before its edit ends.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("Articoli ended, line pending"), QStringLiteral("Servizi ended, line written")}));
    EXPECT_FALSE(collected->RowEditing());
    EXPECT_EQ(scalar(QStringLiteral("SELECT Quantita FROM Righe WHERE OID = ") + collected->RowOID().toString()).toLong(), 7);
}

INSTANTIATE_TEST_SUITE_P(Engines, ManagedContainers, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
