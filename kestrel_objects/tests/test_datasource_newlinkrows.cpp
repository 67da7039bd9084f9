// The link rows of a new row's multiple reference, written once the row is:
// under the key the server has just given the row no link row can be
// stored yet, so the write looks for none; the rows stored are those the
// links of a stored row get, a pair already stored under the key is found
// and not written twice, and an element gone meanwhile refuses the write
// as before. A row given its key by the program is stored and linked under
// that key.

#include "datasource_deletion_fixture.h"
#include "statement_log.h"

#include "connection/clsConnectionEvents.h"
#include "util/modGlobal_sql.h"

using com::Variant;

namespace {

class NewLinkRows : public kotest::DeletionArchive {
protected:
    void SetUp() override
    {
        kotest::StatementLog::install();
        DeletionArchive::SetUp();
    }
    /// A new file of that code with the labels given, held in memory until written.
    std::shared_ptr<clsDataSource> newFile(const QString &code, std::initializer_list<int> labels,
                                           const Variant &key = Variant())
    {
        auto ds = source(pratiche, QStringLiteral("1 = 0"));
        if (key.isEmpty())
            ds->NewRow({{QStringLiteral("Codice"), Variant(code)}});
        else
            ds->NewRow({{pratiche->OIDColumnName(), key}, {QStringLiteral("Codice"), Variant(code)}});
        for (const int label : labels) ds->SetReference(QStringLiteral("Etichette"), Variant(int32_t(label)));
        return ds;
    }
    /// The labels the archive links to the file of that key, as "file|label".
    QStringList linksOf(const Variant &file)
    {
        return rows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = %4 ORDER BY %2")
                        .arg(container, element, crossTable, file.toString()));
    }
    /// The whole link row of a file and a label, column by column.
    QStringList linkRow(const Variant &file, int label)
    {
        const QStringList found = rows(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3 AND %4 = %5")
                                           .arg(crossTable, container, file.toString(), element)
                                           .arg(label));
        return found.size() == 1 ? found.front().split(QLatin1Char('|')) : QStringList{};
    }
    QStringList columnsOfLinks()
    {
        QStringList names;
        auto rs = admin->query(QStringLiteral("SELECT * FROM ") + crossTable);
        for (const auto &c : rs->columns()) names << c.name;
        return names;
    }
};

} // namespace

TEST_P(NewLinkRows, ANewRowsLinksAreStoredAsAStoredRowsLinksWithoutLookingForAny)
{
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "without a transaction");
        const QString code = inTransaction ? QStringLiteral("P4") : QStringLiteral("P5");
        auto ds = newFile(code, {1, 3});
        const auto queries = std::make_shared<kotest::QueryTexts>();
        cn->Events()->addListener(queries);
        if (inTransaction) cn->BeginTrans(false);
        ds->UpdateRow();
        if (inTransaction) cn->CommitTrans();
        cn->Events()->removeListener(queries.get());
        const Variant oid = ds->RowOID();
        ASSERT_FALSE(modGlobal::IsBlankValue(oid));
        EXPECT_EQ(linksOf(oid), (QStringList{oid.toString() + QStringLiteral("|1"), oid.toString() + QStringLiteral("|3")}));
        for (const QString &q : queries->texts)
            EXPECT_FALSE(q.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && q.contains(crossTable))
                << q.toStdString();
        // The file's rows, as the data source reads them again.
        EXPECT_EQ(file(code)->GetCrossReference(Variant(QStringLiteral("Etichette")))->RowCount(true), 2);
    }

    // A stored file's link, written by itself, has every column the new
    // files' links have, with the same values but for the row's own.
    auto p2 = file(QStringLiteral("P2"));
    p2->SetReference(QStringLiteral("Etichette"), Variant(int32_t(3)));
    p2->UpdateRow();
    const QStringList stored = linkRow(Variant(int32_t(2)), 3);
    const QStringList added = linkRow(file(QStringLiteral("P4"))->RowOID(), 3);
    ASSERT_EQ(stored.size(), added.size());
    ASSERT_FALSE(stored.isEmpty());
    const QStringList names = columnsOfLinks();
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const QString &name = names[i];
        if (name.compare(pratiche->OIDColumnName(), Qt::CaseInsensitive) == 0
            || name.compare(container, Qt::CaseInsensitive) == 0)
            continue;
        if (name.compare(clsDefColumns::SignatureColumnName(), Qt::CaseInsensitive) == 0) {
            EXPECT_NE(added[i], QStringLiteral("<null>"));
            EXPECT_NE(stored[i], QStringLiteral("<null>"));
            continue;
        }
        EXPECT_EQ(added[i], stored[i]);
    }
}

TEST_P(NewLinkRows, APairStoredUnderTheNewRowsKeyIsFoundAndNotWrittenTwice)
{
    // A pair left behind under the key the server gives next, as an archive
    // written without its links' checks could hold it.
    auto probe = newFile(QStringLiteral("Q1"), {});
    probe->UpdateRow();
    const int32_t next = int32_t(probe->RowOID().toLong()) + 1;
    admin->execute(kind == krxtSQLite ? QStringLiteral("PRAGMA foreign_keys = OFF")
                                        : QStringLiteral("SET foreign_key_checks = 0"));
    admin->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, 1)").arg(crossTable, container, element).arg(next));

    auto ds = newFile(QStringLiteral("Q2"), {1, 2});
    const auto [number, description] = kotest::failureOf([&] { ds->UpdateRow(); });
    EXPECT_EQ(number, 0) << description.toStdString();
    ASSERT_EQ(ds->RowOID().toLong(), next) << "the row is not written under the key the pair names";
    const QString key = QString::number(next);
    EXPECT_EQ(linksOf(Variant(next)), (QStringList{key + QStringLiteral("|1"), key + QStringLiteral("|2")}));
}

TEST_P(NewLinkRows, TheLinksOfAKeyTheProgramGaveAreLookedForWhateverRecordTheRowIsWrittenFrom)
{
    // Only a key left to the server lets the write skip looking for pairs:
    // under a key the program gave one may be stored already, in the own
    // rows as in the record of a data source reading some columns only.
    admin->execute(kind == krxtSQLite ? QStringLiteral("PRAGMA foreign_keys = OFF")
                                        : QStringLiteral("SET foreign_key_checks = 0"));
    struct Case {
        const char *rule;
        QString fields;
        int32_t key; // 0: left to the server
    };
    const Case cases[] = {
        {"the own rows, a key given", QString(), 301},
        {"a record of some columns, a key given", QStringLiteral("Codice"), 302},
        {"the own rows, the key left to the server", QString(), 0},
        {"a record of some columns, the key left to the server", QStringLiteral("Codice"), 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        if (c.key != 0)
            admin->execute(
                QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, 1)").arg(crossTable, container, element).arg(c.key));
        auto ds = source(pratiche, QStringLiteral("1 = 0"));
        if (!c.fields.isEmpty()) ds->setSelFields(c.fields);
        const Variant code(QStringLiteral("K%1").arg(++n));
        if (c.key != 0)
            ds->NewRow({{pratiche->OIDColumnName(), Variant(c.key)}, {QStringLiteral("Codice"), code}});
        else
            ds->NewRow({{QStringLiteral("Codice"), code}});
        for (const int label : {1, 2}) ds->SetReference(QStringLiteral("Etichette"), Variant(int32_t(label)));
        const auto queries = std::make_shared<kotest::QueryTexts>();
        cn->Events()->addListener(queries);
        const auto [number, description] = kotest::failureOf([&] { ds->UpdateRow(); });
        cn->Events()->removeListener(queries.get());
        EXPECT_EQ(number, 0) << description.toStdString();
        const Variant oid = ds->RowOID();
        ASSERT_FALSE(modGlobal::IsBlankValue(oid));
        if (c.key != 0) EXPECT_EQ(oid.toLong(), c.key);
        const QString key = oid.toString();
        EXPECT_EQ(linksOf(oid), (QStringList{key + QStringLiteral("|1"), key + QStringLiteral("|2")}));
        const bool lookedFor = std::any_of(queries->texts.begin(), queries->texts.end(), [&](const QString &q) {
            return q.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && q.contains(crossTable);
        });
        EXPECT_EQ(lookedFor, c.key != 0);
    }
}

TEST_P(NewLinkRows, AnElementGoneBeforeTheRowIsWrittenRefusesTheWriteAndLeavesNoLink)
{
    auto ds = newFile(QStringLiteral("P6"), {1, 3});
    admin->execute(QStringLiteral("DELETE FROM Etichette WHERE Codice = 'E3'"));
    const int before = int(rows(QStringLiteral("SELECT * FROM ") + crossTable).size());

    const auto [number, description] = kotest::failureOf([&] { ds->UpdateRow(); });
    EXPECT_NE(number, 0);
    EXPECT_TRUE(description.contains(QStringLiteral("non trovato"))) << description.toStdString();
    EXPECT_EQ(int(rows(QStringLiteral("SELECT * FROM ") + crossTable).size()), before);
    EXPECT_TRUE(column(QStringLiteral("SELECT Codice FROM Pratiche WHERE Codice = 'P6'")).isEmpty());

    // The labels that are there are linked when the file is written again.
    auto again = newFile(QStringLiteral("P6"), {1, 2});
    again->UpdateRow();
    const QString key = again->RowOID().toString();
    EXPECT_EQ(linksOf(again->RowOID()), (QStringList{key + QStringLiteral("|1"), key + QStringLiteral("|2")}));
}

// A row written as new into the owned rows of a stored container row is
// linked under the number the server has just given it without its link
// being looked for; the container row goes in edit for the link, as for
// any link. A pair already under the new number is found, not written
// twice.
TEST_P(NewLinkRows, ARowNumberedIntoAStoredContainersRowsIsLinkedWithoutLookingForItsLink)
{
    const auto cross = scaffali->References()->Item(QStringLiteral("Allegati"))->CrossReferenceTable();
    const QString shelfLink = cross->ContainerTableReference()->UniqueContainerRefOIDColName(false);
    const QString rowLink = cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
    auto shelf = source(scaffali, QStringLiteral("1 = 0"));
    shelf->NewRow({{QStringLiteral("Testo"), Variant("S1")}});
    shelf->UpdateRow();
    const auto linked = [&] {
        return rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4 ORDER BY %1")
                        .arg(rowLink, cross->Name(), shelfLink, shelf->RowOID().toString()));
    };

    auto attachments = shelf->GetReference(QStringLiteral("Allegati"));
    const auto queries = std::make_shared<kotest::QueryTexts>();
    cn->Events()->addListener(queries);
    const Variant first = attachments->AddRow({{QStringLiteral("Nome"), Variant("N1")}});
    cn->Events()->removeListener(queries.get());
    const auto looksForLinks = [&](const QString &q) {
        return q.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && q.contains(QStringLiteral("FROM ") + cross->Name());
    };
    for (const QString &q : queries->texts) EXPECT_FALSE(looksForLinks(q)) << q.toStdString();
    EXPECT_EQ(linked(), QStringList{first.toString()});
    EXPECT_TRUE(shelf->RowChanging()) << "the link opens the shelf's edit, as any link of a stored shelf does";
    shelf->UpdateRow();

    const int32_t next = int32_t(first.toLong()) + 1;
    admin->execute(kind == krxtSQLite ? QStringLiteral("PRAGMA foreign_keys = OFF")
                                        : QStringLiteral("SET foreign_key_checks = 0"));
    admin->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                       .arg(cross->Name(), shelfLink, rowLink, shelf->RowOID().toString())
                       .arg(next));
    const auto [number, description] =
        kotest::failureOf([&] { attachments->AddRow({{QStringLiteral("Nome"), Variant("N2")}}); });
    EXPECT_EQ(number, 0) << description.toStdString();
    ASSERT_EQ(attachments->RowOID().toLong(), next) << "the row is not written under the number the pair names";
    EXPECT_EQ(linked(), (QStringList{first.toString(), QString::number(next)}));
}

// A row added to the owned rows of a container row that its data source
// read in this transaction is linked without asking whether the container
// row is there, where the transaction reads one snapshot and nothing but
// the library's own writes of other rows has changed the container's table
// since the read; a statement that wrote the table meanwhile has the row
// asked for again. Either way the link is stored. (The key probe is the
// data layer's own command, counted where sqlite3 traces it.)
TEST_P(NewLinkRows, ARowAddedIntoAContainerRowReadInTheTransactionIsLinkedWithoutAskingForTheContainer)
{
    const auto cross = scaffali->References()->Item(QStringLiteral("Allegati"))->CrossReferenceTable();
    const QString shelfLink = cross->ContainerTableReference()->UniqueContainerRefOIDColName(false);
    admin->execute(QStringLiteral("INSERT INTO Scaffali (Testo) VALUES ('S1'), ('S2')"));
    const bool snapshot = kind == krxtSQLite;
    const struct Case {
        const char *what;
        const char *between;
        bool asked;
    } cases[] = {
        {"nothing written since the read", nullptr, false},
        {"another row of the table written by a statement", "UPDATE Scaffali SET Testo = 'S9' WHERE Testo = 'S2'", true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cn->BeginTrans(false);
        auto shelf = source(scaffali, QStringLiteral("Testo = 'S1'"));
        ASSERT_TRUE(shelf->RowFirst());
        if (c.between) cn->ExecuteQueryDirect(QString::fromLatin1(c.between));
        auto attachments = shelf->GetReference(QStringLiteral("Allegati"));
        int probes = 0;
        {
            const kotest::StatementLog log(*cn, kind);
            attachments->AddRow({{QStringLiteral("Nome"), Variant(QStringLiteral("N%1").arg(++n))}});
            probes = log.count({QStringLiteral("SELECT OID FROM Scaffali WHERE")});
        }
        if (snapshot) EXPECT_EQ(probes, c.asked ? 1 : 0);
        shelf->UpdateRow();
        cn->CommitTrans();
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                             .arg(cross->Name(), shelfLink, shelf->RowOID().toString())),
                  QStringList{QString::number(n)});
    }
}

// New rows linked by key to the same row in one transaction ask for it once
// where the transaction reads one snapshot: while nothing but the library's
// own writes of other rows has changed its table, the row found is there. A
// statement that removed it meanwhile has it asked for again, and the link
// is refused as before.
TEST_P(NewLinkRows, RowsLinkedByKeyToTheSameRowAskForItOnceWhileNothingElseWritesItsTable)
{
    const QString probe = QStringLiteral("SELECT OID FROM Etichette WHERE");
    const auto labelOf = [&](const char *code) {
        return Variant(int32_t(scalar(QStringLiteral("SELECT OID FROM Etichette WHERE Codice = '%1'")
                                          .arg(QLatin1String(code)))
                                   .toLong()));
    };
    const Variant e1 = labelOf("E1"), e3 = labelOf("E3");
    const bool snapshot = kind == krxtSQLite;
    cn->BeginTrans(false);
    int probes = 0;
    {
        const kotest::StatementLog log(*cn, kind);
        for (const char *text : {"L1", "L2", "L3"}) {
            auto shelf = source(scaffali, QStringLiteral("1 = 0"));
            shelf->NewRow({{QStringLiteral("Testo"), Variant(QString::fromLatin1(text))}});
            shelf->SetReference(QStringLiteral("Etichetta"), e1);
            shelf->UpdateRow();
        }
        auto first = source(scaffali, QStringLiteral("1 = 0"));
        first->NewRow({{QStringLiteral("Testo"), Variant("L4")}});
        first->SetReference(QStringLiteral("Etichetta"), e3);
        first->CancelRow();
        probes = log.count({probe});
    }
    if (snapshot) EXPECT_EQ(probes, 2);
    cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM Etichette WHERE Codice = 'E3'"));
    auto second = source(scaffali, QStringLiteral("1 = 0"));
    second->NewRow({{QStringLiteral("Testo"), Variant("L5")}});
    const auto [number, description] = kotest::failureOf([&] { second->SetReference(QStringLiteral("Etichetta"), e3); });
    EXPECT_NE(number, 0) << "a link to a row removed since it was found";
    second->CancelRow();
    cn->CommitTrans();

    const QString link = scaffali->ReferenceOIDColumnName(QStringLiteral("Etichetta"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Testo, %1 FROM Scaffali WHERE Testo LIKE 'L%' ORDER BY Testo").arg(link)),
              (QStringList{QStringLiteral("L1|") + e1.toString(), QStringLiteral("L2|") + e1.toString(),
                           QStringLiteral("L3|") + e1.toString()}));
}

// Between two links to one row found stored, the library's own write of
// another row of its table (its writes there noted since before the first
// link) leaves it found; a write of that row itself, or
// a statement over the table, has it asked for again.
TEST_P(NewLinkRows, ALinkAfterAWriteOfItsTableAsksForTheRowAgainOnlyWhereTheWriteMayHaveTouchedIt)
{
    const QString probe = QStringLiteral("SELECT OID FROM Etichette WHERE");
    const Variant e1(int32_t(scalar(QStringLiteral("SELECT OID FROM Etichette WHERE Codice = 'E1'")).toLong()));
    const auto writeLabel = [&](const char *code) {
        auto label = source(etichette, QStringLiteral("Codice = '%1'").arg(QLatin1String(code)));
        ASSERT_TRUE(label->RowFirst());
        label->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("%1w").arg(QLatin1String(code))));
        label->UpdateRow();
    };
    const struct Case {
        const char *what;
        std::function<void()> between;
        int probes;
    } cases[] = {
        {"another label written through a data source", [&] { writeLabel("E2"); }, 1},
        {"the label linked written through a data source", [&] { writeLabel("E1"); }, 2},
        {"another label changed by a statement",
         [&] { cn->ExecuteQueryDirect(QStringLiteral("UPDATE Etichette SET Codice = 'E2s' WHERE Codice = 'E2'")); }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cn->BeginTrans(false);
        int probes = 0;
        {
            const kotest::StatementLog log(*cn, kind);
            const auto link = [&](const char *text) {
                auto shelf = source(scaffali, QStringLiteral("1 = 0"));
                shelf->NewRow({{QStringLiteral("Testo"), Variant(QString::fromLatin1(text))}});
                shelf->SetReference(QStringLiteral("Etichetta"), e1);
                shelf->UpdateRow();
            };
            // The connection keeps the keys it writes in a table from its
            // first write there on: a label written before the first link.
            writeLabel("E3");
            link("L1");
            c.between();
            link("L2");
            probes = log.count({probe});
        }
        if (kind == krxtSQLite) EXPECT_EQ(probes, c.probes);
        cn->RollbackTrans();
    }
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Scaffali WHERE Testo LIKE 'L%'")), QStringList{QStringLiteral("0")});
}

// A row the program gives its own key, added to the owned rows of a stored
// container row, is stored and linked under that key on every engine.
TEST_P(NewLinkRows, ARowGivenItsKeyByTheProgramIsLinkedIntoAStoredContainersRowsUnderThatKey)
{
    const auto cross = scaffali->References()->Item(QStringLiteral("Allegati"))->CrossReferenceTable();
    const QString shelfLink = cross->ContainerTableReference()->UniqueContainerRefOIDColName(false);
    const QString rowLink = cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
    auto shelf = source(scaffali, QStringLiteral("1 = 0"));
    shelf->NewRow({{QStringLiteral("Testo"), Variant("S1")}});
    shelf->UpdateRow();

    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "without a transaction");
        const int32_t key = inTransaction ? 105 : 104;
        auto attachments = shelf->GetReference(QStringLiteral("Allegati"));
        if (inTransaction) cn->BeginTrans(false);
        const auto [number, description] = kotest::failureOf([&] {
            attachments->AddRow({{allegati->OIDColumnName(), Variant(key)}, {QStringLiteral("Nome"), Variant("N1")}});
        });
        EXPECT_EQ(number, 0) << description.toStdString();
        shelf->UpdateRow();
        if (inTransaction) cn->CommitTrans();
        EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Allegati WHERE %1 = %2").arg(allegati->OIDColumnName()).arg(key)),
                  QStringList{QStringLiteral("N1")});
        EXPECT_EQ(column(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4 AND %1 = %5")
                             .arg(rowLink, cross->Name(), shelfLink, shelf->RowOID().toString())
                             .arg(key)),
                  QStringList{QString::number(key)});
    }
}

// A container row let go in the middle of its edit gives the edit up with
// the data source: an owned row it has just made goes with its link, one it
// removed stays removed, and nothing is left saved for the next operation
// to raise.
TEST_P(NewLinkRows, AContainerLetGoInItsEditLeavesNeitherItsNewOwnedRowsNorAnError)
{
    enum class Shelf { New, Stored, StoredAndChanged, StoredRemovingAll };
    const auto cross = scaffali->References()->Item(QStringLiteral("Allegati"))->CrossReferenceTable();
    int n = 0;
    for (const Shelf way : {Shelf::New, Shelf::Stored, Shelf::StoredAndChanged, Shelf::StoredRemovingAll}) {
        SCOPED_TRACE(int(way));
        auto shelf = source(scaffali, QStringLiteral("1 = 0"));
        shelf->NewRow({{QStringLiteral("Testo"), Variant(QStringLiteral("S%1").arg(++n))}});
        if (way != Shelf::New) shelf->UpdateRow();
        auto attachments = shelf->GetReference(QStringLiteral("Allegati"));
        attachments->AddRow({{QStringLiteral("Nome"), Variant("N1")}});
        if (way == Shelf::StoredAndChanged) shelf->setColValue(QStringLiteral("Testo"), Variant("changed"));
        if (way == Shelf::StoredRemovingAll) {
            shelf->UpdateRow();
            shelf->EditRow();
            shelf->RefDeleteAll(QStringLiteral("Allegati"));
        }
        ASSERT_TRUE(shelf->RowChanging());

        attachments.reset();
        shelf.reset();
        EXPECT_FALSE(modGlobal::HasSavedError()) << modGlobal::GetErrorInfo().Description.toStdString();
        modGlobal::ClearError();
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Allegati WHERE Nome = 'N1'")), QStringList{QStringLiteral("0")});
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM ") + cross->Name()), QStringList{QStringLiteral("0")});
    }
}

// The owned rows of a new container row are written in the transaction
// before the container: their links are written once it is, the rows known
// stored from their own additions while nothing but the library's own
// writes changed their table (an edit of one of them keeps them so). A
// row another statement removed in the same transaction is looked for
// again and its link refused as that of any element gone.
TEST_P(NewLinkRows, OwnedRowsWrittenInTheTransactionAreLinkedAndOneRemovedMeanwhileIsRefused)
{
    const auto cross = scaffali->References()->Item(QStringLiteral("Allegati"))->CrossReferenceTable();
    const QString shelfLink = cross->ContainerTableReference()->UniqueContainerRefOIDColName(false);
    const QString rowLink = cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
    enum class Meanwhile { Nothing, OneEdited, OneRemovedByStatement };
    int n = 0;
    for (const Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::OneEdited, Meanwhile::OneRemovedByStatement}) {
        SCOPED_TRACE(int(meanwhile));
        const QString text = QStringLiteral("T%1").arg(++n);
        cn->BeginTrans(false);
        auto shelf = source(scaffali, QStringLiteral("1 = 0"));
        shelf->NewRow({{QStringLiteral("Testo"), Variant(text)}});
        auto attachments = shelf->GetReference(QStringLiteral("Allegati"));
        const Variant first = attachments->AddRow({{QStringLiteral("Nome"), Variant(text + QStringLiteral("a"))}});
        const Variant second = attachments->AddRow({{QStringLiteral("Nome"), Variant(text + QStringLiteral("b"))}});
        if (meanwhile == Meanwhile::OneEdited) {
            attachments->setColValue(QStringLiteral("Nome"), Variant(text + QStringLiteral("c")));
            attachments->UpdateRow();
        } else if (meanwhile == Meanwhile::OneRemovedByStatement) {
            cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM Allegati WHERE %1 = %2")
                                       .arg(allegati->OIDColumnName(), second.toString()));
        }
        const auto [number, description] = kotest::failureOf([&] { shelf->UpdateRow(); });
        const auto linked = [&] {
            return rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4 ORDER BY %1")
                            .arg(rowLink, cross->Name(), shelfLink, shelf->RowOID().toString()));
        };
        if (meanwhile == Meanwhile::OneRemovedByStatement) {
            EXPECT_NE(number, 0);
            EXPECT_TRUE(description.contains(QStringLiteral("non trovato"))) << description.toStdString();
            cn->RollbackTrans();
            EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM ") + cross->Name() + QStringLiteral(" WHERE ") + rowLink
                             + QStringLiteral(" = ") + second.toString()),
                      QStringList{QStringLiteral("0")});
            continue;
        }
        EXPECT_EQ(number, 0) << description.toStdString();
        cn->CommitTrans();
        EXPECT_EQ(linked(), (QStringList{first.toString(), second.toString()}));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, NewLinkRows, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
