// Reference elements set and removed on the current row over a real archive:
// the link rows of a multiple reference written at once on a stored row and
// when a new row is written, put back by a cancel; single references written
// at once outside an edit and left to the caller inside one or inside an
// update section; owned rows; failed writes, missing rows and rows of the
// wrong table that leave the references and the database as they were.

#include "datasource_recorder.h"
#include "datasource_refelements_fixture.h"

#include "util/modGlobal_errors.h"

using com::Variant;
using DSI = clsDataSourceInternal;

namespace {

using ReferenceElements = kotest::ElementsArchive;

using kotest::failureOf;

/// `set` succeeds, or, with a refusal given, fails with the element
/// engine's error naming it.
template <class Set>
void expectSetOrRefused(Set &&set, const QString &refusal)
{
    // An empty refusal stands for success, so a table of cases can hold both outcomes in one
    // field. In that case `set` must also return true: a call that quietly changes nothing fails
    // the check.
    if (refusal.isEmpty()) {
        EXPECT_TRUE(set());
        return;
    }
    // The number is the same for every refused element, so the text has to be matched as well to
    // know that the right element was refused for the right reason.
    auto [number, description] = failureOf([&] { set(); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrSetDataError) << description.toStdString();
    EXPECT_TRUE(description.contains(refusal)) << description.toStdString();
}

} // namespace

// The element call returns whether it changed anything. A label set twice, or removed twice, gives
// false and no error, and the link rows are read back from the database after each change.
TEST_P(ReferenceElements, LabelsOfAStoredFileAreWrittenAtOnceOncePerElement)
{
    // P2 begins without labels, so each list read below holds just what this test has linked.
    auto p2 = file(QStringLiteral("P2"));
    const Variant oid = p2->RowOID();
    // Emptied before each step that is checked, so an entry found later belongs to that step.
    events->log.clear();
    EXPECT_TRUE(element(*p2, QStringLiteral("Etichette"), Variant(int32_t(3))));
    EXPECT_EQ(linksOf(oid), QStringList{QStringLiteral("3")});
    EXPECT_FALSE(p2->RowEditing()) << "a row that was not in edit is written before the engine returns";
    EXPECT_TRUE(events->log.contains(QStringLiteral("update Etichette 3"))) << events->log.join(QLatin1Char(',')).toStdString();

    EXPECT_FALSE(element(*p2, QStringLiteral("Etichette"), Variant(int32_t(3)))) << "the element is there already";
    // A key can be given as a number or as text with an oid: prefix, in small letters here and in
    // capitals elsewhere.
    EXPECT_TRUE(element(*p2, QStringLiteral("Etichette"), Variant(QStringLiteral("oid:4"))));
    EXPECT_EQ(linksOf(oid), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));

    events->log.clear();
    // The fourth argument turns the same call into a removal. Label 3 goes and 4 stays, which
    // shows that one link row is taken out and not the whole reference.
    EXPECT_TRUE(element(*p2, QStringLiteral("Etichette"), Variant(int32_t(3)), true));
    EXPECT_EQ(linksOf(oid), QStringList{QStringLiteral("4")});
    EXPECT_TRUE(events->log.contains(QStringLiteral("before Etichette delete")))
        << events->log.join(u',').toStdString();
    EXPECT_FALSE(element(*p2, QStringLiteral("Etichette"), Variant(int32_t(3)), true)) << "nothing left to remove";
    // Both files link into the same table, so a removal that did not also match the file's key
    // would show here on P1, whose OID is 1.
    EXPECT_EQ(linksOf(Variant(int32_t(1))), (QStringList{QStringLiteral("1"), QStringLiteral("2")}))
        << "another file's labels are untouched";
}

// A new row has no stored key for link rows to point at, so its labels are held beside it and
// written after it. The held list follows the same rules as stored labels: no duplicates, and
// removal by key.
TEST_P(ReferenceElements, LabelsOfANewFileWaitInMemoryUntilItIsWritten)
{
    auto ds = source(pratiche);
    ds->OpenData();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))}});
    events->log.clear();
    EXPECT_TRUE(element(*ds, QStringLiteral("Etichette"), Variant(int32_t(1))));
    EXPECT_TRUE(element(*ds, QStringLiteral("Etichette"), Variant(QStringLiteral("OID:3"))));
    // The duplicate is found in memory, as no link row exists yet. The trace is 1 in, 3 in, 1
    // refused, 2 in, 2 out, which leaves two labels held.
    EXPECT_FALSE(element(*ds, QStringLiteral("Etichette"), Variant(int32_t(1)))) << "held already";
    EXPECT_TRUE(element(*ds, QStringLiteral("Etichette"), Variant(int32_t(2))));
    EXPECT_TRUE(element(*ds, QStringLiteral("Etichette"), Variant(int32_t(2)), true)) << "taken out of memory";
    // Exactly one entry: the refused second setting of label 1 must not be told to the table
    // class. The word memory marks a change that has not reached the database.
    EXPECT_EQ(events->log.count(QStringLiteral("update Etichette 1 memory")), 1) << events->log.join(u',').toStdString();
    EXPECT_EQ(held(*ds, QStringLiteral("Etichette")), 2);
    EXPECT_TRUE(ds->RowAdding()) << "the new row is left to its caller";
    // The two link rows are the ones P1 has from the start.
    EXPECT_EQ(linkCount(), 2) << "nothing is written before the row";

    // UpdateRow returns the key of the row just stored, and the held labels are linked to that
    // key: 1 and 3, without 2, which was taken out again.
    const Variant oid = ds->UpdateRow();
    EXPECT_EQ(linksOf(oid), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    // The list has to be empty after the write, because the same data source goes on to the next
    // new row and would link these labels to it too.
    EXPECT_EQ(held(*ds, QStringLiteral("Etichette")), 0);

    // A label among a new row's values is held the same way.
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P8"))}, {QStringLiteral("Etichette"), Variant(int32_t(4))}});
    EXPECT_EQ(held(*ds, QStringLiteral("Etichette")), 1);
    EXPECT_EQ(linksOf(ds->UpdateRow()), QStringList{QStringLiteral("4")});
}

// Label changes on a stored row reach the database during the edit, so a cancel has to undo them
// there: rows added are removed and rows removed are put back. For a new row it has only the held
// list to drop.
TEST_P(ReferenceElements, ACancelPutsTheLinkRowsBackExactly)
{
    // A stored file in edit: labels written and removed during the edit come back.
    auto p1 = file(QStringLiteral("P1"));
    const Variant oid = p1->RowOID();
    // Writing a field first puts the row in edit. Without it each label change would be final at
    // once and the cancel would have nothing to undo.
    p1->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("P1b")));
    EXPECT_TRUE(element(*p1, QStringLiteral("Etichette"), Variant(int32_t(3))));
    EXPECT_TRUE(element(*p1, QStringLiteral("Etichette"), Variant(int32_t(1)), true));
    EXPECT_TRUE(p1->RowEditing()) << "inside the caller's edit the row is not written";
    // From 1 and 2, adding 3 and removing 1 gives 2 and 3, stored already although the row itself
    // is still in edit.
    EXPECT_EQ(linksOf(oid), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_TRUE(p1->CancelRow());
    // Both directions are undone: 3 is gone and 1 is back. The code returns to P1 as well, so row
    // and links agree again.
    EXPECT_EQ(linksOf(oid), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(p1->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("P1"));

    // Written, the edit's labels stay.
    p1->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("P1c")));
    element(*p1, QStringLiteral("Etichette"), Variant(int32_t(4)));
    p1->UpdateRow();
    // After an UpdateRow the edit's label is kept. The set is 1, 2 and 4, with nothing left from
    // the cancelled edit before it.
    EXPECT_EQ(linksOf(oid), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));

    // A new file's labels held in memory go with it.
    auto ds = source(pratiche);
    ds->OpenData();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P8"))}});
    element(*ds, QStringLiteral("Etichette"), Variant(int32_t(1)));
    element(*ds, QStringLiteral("Etichette"), Variant(int32_t(2)));
    // Two labels are held when the cancel comes. The row that follows is made on the same data
    // source, where a label left over would be written under P7.
    EXPECT_TRUE(ds->CancelRow());
    EXPECT_EQ(held(*ds, QStringLiteral("Etichette")), 0);
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P7"))}});
    EXPECT_TRUE(linksOf(ds->UpdateRow()).isEmpty()) << "no label of the cancelled row reaches the next one";
    // All three are P1's links; neither new file added one.
    EXPECT_EQ(linkCount(), 3);
}

// Three situations decide when the link reaches the database: a row at rest is written at once, a
// row in edit waits for UpdateRow, and a row at rest inside an update section is put in edit and
// left there.
TEST_P(ReferenceElements, ASingleReferenceIsWrittenAtOnceOutsideAnEditOnlyWithNoUpdateSectionOpen)
{
    auto p2 = file(QStringLiteral("P2"));
    events->log.clear();
    p2->setColValue(QStringLiteral("Categoria"), Variant(int32_t(3)));
    EXPECT_FALSE(p2->RowEditing());
    EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2")).toLong(), 3);
    // The whole list is compared, so this fixes both the order, before and then update, and that
    // nothing else is told for a single change.
    EXPECT_EQ(events->log, (QStringList{QStringLiteral("before Categoria"), QStringLiteral("update Categoria 3")}));

    // The link column itself is set as the reference is.
    events->log.clear();
    p2->setColValue(link(QStringLiteral("Categoria")), Variant(int32_t(4)));
    EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2")).toLong(), 4);
    EXPECT_TRUE(events->log.contains(QStringLiteral("update Categoria 4")));

    // Inside the caller's edit the row waits for its update.
    p2->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("P2b")));
    p2->setColValue(QStringLiteral("Categoria"), Variant(int32_t(5)));
    EXPECT_TRUE(p2->RowEditing());
    // The stored row is still found under P2 and still has 4, since neither the new code nor
    // category 5 has been written. After UpdateRow the same row must be looked up as P2b.
    EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2")).toLong(), 4);
    p2->UpdateRow();
    EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2b")).toLong(), 5);

    // An update section keeps the row in edit for its caller.
    p2->UpdateSectionStart();
    p2->setColValue(QStringLiteral("Categoria"), Variant(int32_t(1)));
    element(*p2, QStringLiteral("Etichette"), Variant(int32_t(2)));
    EXPECT_TRUE(p2->RowEditing());
    EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2b")).toLong(), 5);
    p2->UpdateSectionEnd();
    // Ending the section is followed by the caller's own UpdateRow. After that the category is 1,
    // and the label set inside the section is linked too.
    p2->UpdateRow();
    EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2b")).toLong(), 1);
    EXPECT_EQ(linksOf(p2->RowOID()), QStringList{QStringLiteral("2")});
}

// An owned element lives as long as its file names it. On a stored file the replaced element has
// to outlast the edit, because a cancel makes the file name it again; it is deleted with the
// write.
TEST_P(ReferenceElements, OwnedAttachmentsGoWhenTheirFileNoLongerNamesThem)
{
    // Setting the same owned element again does nothing and tells no one.
    auto p1 = file(QStringLiteral("P1"));
    events->log.clear();
    // P1 names attachment 1 from the start. False and an empty log mean the call stopped before
    // telling anyone, so the row was not put in edit either.
    EXPECT_FALSE(element(*p1, QStringLiteral("Allegato"), Variant(int32_t(1))));
    EXPECT_TRUE(events->log.isEmpty()) << events->log.join(u',').toStdString();
    EXPECT_FALSE(p1->RowEditing());

    // On a stored file the replaced attachment is held for the write.
    p1->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("P1b")));
    EXPECT_TRUE(element(*p1, QStringLiteral("Allegato"), Variant(int32_t(2))));
    // What is held is the attachment being replaced, number 1, and not the new one: it is the row
    // to delete if the edit is written.
    EXPECT_EQ(held(*p1, QStringLiteral("Allegato")), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("Allegati")), 3) << "not deleted before the write";
    EXPECT_TRUE(p1->CancelRow());
    // The cancel restores the link and forgets the pending deletion together. Were the second left
    // out, a later write could delete an attachment the file names.
    EXPECT_EQ(p1->ColReferenceOID(QStringLiteral("Allegato")).toLong(), 1);
    EXPECT_EQ(held(*p1, QStringLiteral("Allegato")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("Allegati")), 3) << "cancelled, the file names its attachment again";

    // Written, the file's former attachment goes.
    p1->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("P1c")));
    element(*p1, QStringLiteral("Allegato"), Variant(int32_t(2)));
    p1->UpdateRow();
    // Of A1, A2 and A3 only the former one is gone. The new attachment was a stored row already,
    // and becoming owned does not alter it.
    EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Allegati ORDER BY Nome")),
              (QStringList{QStringLiteral("A2"), QStringLiteral("A3")}));
    EXPECT_EQ(storedLink(QStringLiteral("Allegato"), QStringLiteral("P1c")).toLong(), 2);

    // On a new file a removed attachment goes at once: nothing stored names it.
    auto ds = source(pratiche);
    ds->OpenData();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))}, {QStringLiteral("Allegato"), Variant(int32_t(3))}});
    EXPECT_EQ(ds->ColReferenceOID(QStringLiteral("Allegato")).toLong(), 3);
    // A null value in place of a key removes a single reference, with no need for the removal
    // flag.
    EXPECT_TRUE(element(*ds, QStringLiteral("Allegato"), Variant::null()));
    EXPECT_TRUE(ds->ColReferenceOID(QStringLiteral("Allegato")).isNullish());
    // A3 is gone while the new file is still unwritten. This is the opposite of the stored file
    // above, where the deletion waits for UpdateRow.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Allegati WHERE Nome = 'A3'")).toLong(), 0);
    ds->CancelRow();
}

// Two failures with different ends. A refused category on a row at rest is taken back whole,
// whereas a new row with a duplicate code stays as it is, labels included, so that its caller can
// mend and write it.
TEST_P(ReferenceElements, AFailedWriteLeavesTheReferencesAsTheyWere)
{
    // The table class refuses the file: the category goes back, unwritten.
    auto p2 = file(QStringLiteral("P2"));
    // While this text is set the table class refuses to have the file written and gives it as the
    // reason. It is emptied straight after the call, or the writes further down would be refused
    // too.
    events->refusal = QStringLiteral("pratica rifiutata");
    auto [number, description] = failureOf([&] { p2->setColValue(QStringLiteral("Categoria"), Variant(int32_t(4))); });
    events->refusal.clear();
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrSetDataError) << description.toStdString();
    // The error reported is the reference's own: it names table and reference and carries the
    // class's reason inside.
    EXPECT_TRUE(description.contains(QStringLiteral("[Pratiche.Categoria]"))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("pratica rifiutata"))) << description.toStdString();
    // The write was started by the setting itself, so its failure must not leave the row in edit.
    // Both the value in memory and the stored one are back at 2.
    EXPECT_FALSE(p2->RowChanging());
    EXPECT_EQ(p2->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 2);
    EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2")).toLong(), 2);

    // A duplicate key: the held labels stay held and nothing is linked, until the row is mended.
    auto ds = source(pratiche);
    ds->OpenData();
    // P1 is taken by a stored file, so the insert fails on the key before any label can be linked.
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P1"))}});
    element(*ds, QStringLiteral("Etichette"), Variant(int32_t(2)));
    std::tie(number, description) = failureOf([&] { ds->UpdateRow(); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrUpdateDuplicateError) << description.toStdString();
    EXPECT_EQ(linkCount(), 2);
    // The label must outlive the failed write: with a new code the same row is written again, and
    // label 2 has to go with it without being set a second time.
    EXPECT_EQ(held(*ds, QStringLiteral("Etichette")), 1);
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("P5")));
    EXPECT_EQ(linksOf(ds->UpdateRow()), QStringList{QStringLiteral("2")});
}

// Every refusal is checked on the one P2 row, which must come out of each case exactly as it went
// in: not in edit, category 2, no labels.
TEST_P(ReferenceElements, BadElementsAreRefusedWithNothingHalfWritten)
{
    auto p2 = file(QStringLiteral("P2"));
    const Variant oid = p2->RowOID();
    struct Case {
        const char *what;
        QString reference;
        Variant value;
        std::shared_ptr<clsDataSource> row;
        QString detail;
    };
    auto category = source(categorie, QStringLiteral("Codice = 'C1'"));
    // The element handed over is the current row of this data source, so it must stand on one.
    // That row is valid in itself; what makes it wrong is its table.
    category->RowFirst();
    const Case cases[] = {
        {"a category that names no row", QStringLiteral("Categoria"), Variant(int32_t(999)), nullptr,
         QStringLiteral("Elemento [999] non trovato nella tabella [Categorie]")},
        {"a label that names no row", QStringLiteral("Etichette"), Variant(int32_t(999)), nullptr,
         QStringLiteral("Elemento [999] non trovato nella tabella [Etichette]")},
        {"a row of another table", QStringLiteral("Etichette"), Variant(), category,
         QStringLiteral("appartiene alla tabella [Categorie]")},
        {"a reference the table lacks", QStringLiteral("Nessuna"), Variant(int32_t(1)), nullptr,
         QStringLiteral("[Nessuna]")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto [number, description] = failureOf([&] { element(*p2, c.reference, c.value, false, c.row); });
        EXPECT_EQ(number, modGlobal::kErrorBase + krxrSetDataError) << description.toStdString();
        // The reference is named even when the table lacks it, so the caller sees the name it
        // asked for.
        EXPECT_TRUE(description.contains(QStringLiteral("[Pratiche.") + c.reference + QLatin1Char(']')))
            << description.toStdString();
        EXPECT_TRUE(description.contains(c.detail, Qt::CaseInsensitive)) << description.toStdString();
        EXPECT_FALSE(p2->RowChanging());
        // Checked within the loop, so a change left behind is reported under the case that made it
        // and not under a later one.
        EXPECT_EQ(p2->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 2);
        EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2")).toLong(), 2);
        EXPECT_TRUE(linksOf(oid).isEmpty());
    }

    // A label that goes before the new file is written: the file is not
    // stored, nor the label written before the missing one.
    auto ds = source(pratiche);
    ds->OpenData();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P6"))}});
    // The key is checked when the label is set, though nothing would be written before the row.
    // That is why 999 cannot reach the held list.
    EXPECT_EQ(failureOf([&] { element(*ds, QStringLiteral("Etichette"), Variant(int32_t(999))); }).first,
              modGlobal::kErrorBase + krxrSetDataError);
    EXPECT_EQ(held(*ds, QStringLiteral("Etichette")), 0) << "a refused label is not held";
    element(*ds, QStringLiteral("Etichette"), Variant(int32_t(1)));
    element(*ds, QStringLiteral("Etichette"), Variant(int32_t(3)));
    // Removed through the other session after it was held, so the check made when the label was
    // set no longer helps: the failure can come only when the links are written.
    admin->execute(QStringLiteral("DELETE FROM Etichette WHERE Codice = 'E3'"));
    const auto [number, description] = failureOf([&] { ds->UpdateRow(); });
    // The number differs from that of a duplicate code, which lets a caller tell a lost label from
    // a key it can mend.
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrUpdateDataError) << description.toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("Pratiche")), 2);
    // Labels 1 and 3 were held and 3 is missing. A link for label 1 or the file itself would show
    // as a third row in its table, so all of it has to be taken back together.
    EXPECT_EQ(linkCount(), 2);
    // Unlike after a duplicate code, the held labels are dropped here.
    EXPECT_EQ(held(*ds, QStringLiteral("Etichette")), 0) << "nor kept for another row";
}

// When the write fails on referential integrity, the user is asked whether to give up the change.
// One answer reports the failure, the other swallows it; in both the old attachment must be back
// and the row out of edit.
TEST_P(ReferenceElements, AConflictOnAnOwnedReferenceAsksWhetherToGiveItUp)
{
    auto p1 = file(QStringLiteral("P1"));
    // The wording matters: the text speaks of a referential integrity violation, and the question
    // below follows from it. It stays set over both attempts, so each one fails in the same way.
    events->refusal = QStringLiteral("violazione di integrità referenziale");
    // No: the attachment goes back and the failure is reported.
    notifications->questions.clear();
    // True is the answer that leads to the error, and false, further down, the one that gives the
    // change up quietly.
    notifications->answers = {true};
    auto [number, description] = failureOf([&] { p1->setColValue(QStringLiteral("Allegato"), Variant(int32_t(2))); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrSetDataError) << description.toStdString();
    // Stops the test when no question was asked, since the next check reads the first one.
    ASSERT_EQ(notifications->questions.size(), 1);
    EXPECT_TRUE(notifications->questions[0].contains(QStringLiteral("Vuoi annullare il riferimento [")))
        << notifications->questions[0].toStdString();
    EXPECT_EQ(p1->ColReferenceOID(QStringLiteral("Allegato")).toLong(), 1) << description.toStdString();
    EXPECT_FALSE(p1->RowChanging());

    // Yes: the change is given up without an error.
    notifications->questions.clear();
    notifications->answers = {false};
    std::tie(number, description) = failureOf([&] { p1->setColValue(QStringLiteral("Allegato"), Variant(int32_t(2))); });
    events->refusal.clear();
    // Zero stands for no error: to the caller the setting looks like a success, although the
    // reference still names attachment 1.
    EXPECT_EQ(number, 0) << description.toStdString();
    EXPECT_EQ(notifications->questions.size(), 1);
    EXPECT_EQ(storedLink(QStringLiteral("Allegato"), QStringLiteral("P1")).toLong(), 1);
    EXPECT_EQ(p1->ColReferenceOID(QStringLiteral("Allegato")).toLong(), 1);
    EXPECT_FALSE(p1->RowChanging());
    // The replaced attachment was due to be deleted with the write. As the write was given up,
    // neither the old nor the new one may go.
    EXPECT_EQ(rowsOf(QStringLiteral("Allegati")), 3) << "both attachments stay";
}

// The event before a removal runs foreign code, which may change the very list being worked on.
// After it the engine cannot rely on the label still being there, and finding it gone counts as
// done.
TEST_P(ReferenceElements, ANewFilesLabelTakenOutMeanwhileByAHandlerIsNoFailure)
{
    auto ds = source(pratiche);
    ds->OpenData();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))}});
    element(*ds, QStringLiteral("Etichette"), Variant(int32_t(1)));
    element(*ds, QStringLiteral("Etichette"), Variant(int32_t(2)));
    // A listener told of the removal takes the label out itself.
    auto watcher = std::make_shared<int>(0);
    bool taken = false;
    // The handler receives the row, the element, the reference's name and two flags, for a removal
    // and for a change held in memory. It acts only when both flags are set.
    ds->Events()->OnBeforeUpdateReference.connect(
        watcher, [&](clsDataSource &row, std::shared_ptr<clsDataSource> &, QString &name, bool &deleting,
                     bool &inMemory) {
            if (taken || name != QStringLiteral("Etichette") || !deleting || !inMemory) return;
            // Set before the nested call, which removes the same label and can raise this event
            // again. Set after it, the handler could call itself without end.
            taken = true;
            element(row, QStringLiteral("Etichette"), Variant(int32_t(2)), true);
        });
    // True although the handler took label 2 out first: the result says the label is out, whoever
    // removed it.
    EXPECT_TRUE(element(*ds, QStringLiteral("Etichette"), Variant(int32_t(2)), true));
    EXPECT_TRUE(taken);
    // Of the two labels held only 2 may go. A removal that went by a position remembered from
    // before the event could take label 1 as well.
    EXPECT_EQ(held(*ds, QStringLiteral("Etichette")), 1) << "label 1 is still held";
    EXPECT_EQ(linksOf(ds->UpdateRow()), QStringList{QStringLiteral("1")});
}

// One reference is set in four ways: by key, from a row picked in a selection, from a row just
// added there, and from the reference's own data source with its container events off. The first
// three must tell the same four events in the same order.
TEST_P(ReferenceElements, ListenersAreToldOfASingleReferenceSetHoweverItsRowIsGiven)
{
    auto p2 = file(QStringLiteral("P2"));
    QStringList log;
    kotest::RecordingListener listener;
    listener.log = &log;
    listener.listen(*p2->Events());
    // The reference events heard since the last look.
    const auto heard = [&log] {
        QStringList seen;
        for (const QString &event : log)
            if (event.contains(QStringLiteral("UpdateReference"))) seen << event;
        log.clear();
        return seen.join(u',').toStdString();
    };
    // The change is announced twice before it happens and twice after, each pair closed by its
    // Complete event.
    const std::string every = "OnBeforeUpdateReference Categoria,OnBeforeUpdateReferenceComplete Categoria,"
                              "OnUpdateReference Categoria,OnUpdateReferenceComplete Categoria";

    p2->SetReference(QStringLiteral("Categoria"), Variant(int32_t(3)));
    EXPECT_EQ(heard(), every) << "by its key";

    // Here the element is the current row of the data source passed in, so a row has to be current
    // first; without one the checks below would have nothing to set.
    auto picks = p2->GetReferenceSelection(QStringLiteral("Categoria"));
    ASSERT_TRUE(picks->RowFirst());
    log.clear();
    p2->SetReference(QStringLiteral("Categoria"), picks);
    EXPECT_EQ(heard(), every) << "from the rows it is picked among";
    EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2")).toLong(), picks->RowOID().toLong());

    // The new category is stored by UpdateRow before it is used, and the data source stays on it,
    // so the call below links that row.
    picks->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("C9"))},
                   {QStringLiteral("Descrizione"), Variant(QStringLiteral("Categoria 9"))}});
    picks->UpdateRow();
    log.clear();
    p2->SetReference(QStringLiteral("Categoria"), picks);
    EXPECT_EQ(heard(), every) << "a row just added among them";
    EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2")).toLong(), picks->RowOID().toLong());

    // The reference's own rows, their container events off, add a row: the
    // change is still told before it happens; the update is theirs to keep quiet.
    auto own = p2->GetReference(QStringLiteral("Categoria"));
    own->OpenData();
    // Switched off on the referenced rows, not on the file. The file's listeners therefore still
    // hear the two events before the change and miss the two after it.
    own->Events()->setDisableContainerEvents(true);
    own->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("C8"))},
                 {QStringLiteral("Descrizione"), Variant(QStringLiteral("Categoria 8"))}});
    own->UpdateRow();
    log.clear();
    p2->SetReference(QStringLiteral("Categoria"), own);
    EXPECT_EQ(heard(), "OnBeforeUpdateReference Categoria,OnBeforeUpdateReferenceComplete Categoria")
        << "a row just added among the reference's own rows";
    // Fewer events do not mean less work: the link is written as in the other three ways.
    EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2")).toLong(), own->RowOID().toLong());
}

// Opening the element's row serves whoever is told of the change. When the class declines and no
// listener is connected, it can be left out, but the check that the element exists cannot.
TEST_P(ReferenceElements, WhereNoOneTakesTheElementsRowTheLinkIsStillCheckedAndToldOfInOrder)
{
    // The table class says it does nothing with reference updates: the
    // element's row is not opened for it, yet a link to a row that is not
    // stored is refused as before and the class is told of each change.
    events->handlesReferences = false;
    auto p2 = file(QStringLiteral("P2"));
    const Variant oid = p2->RowOID();
    const auto watcher = std::make_shared<int>();
    QStringList heard;
    // Connected in the middle of the cases and not at the start, because the presence of a
    // listener alone makes the element's row be opened.
    const auto listen = [&] {
        p2->Events()->OnUpdateReference.connect(
            watcher, [&](clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
                // A row that is absent or invalid is written as an empty text, so an entry with a
                // key after the name proves that the handler was given an open row.
                heard << name + QLatin1Char(' ')
                             + (referenced && !referenced->RowInvalid() ? referenced->RowOID().toString() : QString());
            });
    };
    // One case holds what is set, whether a listener is connected, the refusal expected and the
    // exact entries of both logs. An empty log in a refused case means that not even the event
    // before the change was told.
    struct Case {
        const char *what;
        bool listener;
        QString reference;
        int32_t element;
        QString refusal; ///< empty: set
        QStringList classLog;
        QStringList listenerLog;
    };
    // The order counts, since all cases act on the same file. The listener stays connected once it
    // is there, so the cases without it come first, and the labels build up from none to 3 and
    // then to 3 and 4. An entry without a key, as in update Categoria, shows that the class was
    // told but given no open row.
    const Case cases[] = {
        {"a category", false, QStringLiteral("Categoria"), 1, {},
         {QStringLiteral("before Categoria"), QStringLiteral("update Categoria")}, {}},
        {"a category that names no row", false, QStringLiteral("Categoria"), 999,
         QStringLiteral("Elemento [999] non trovato nella tabella [Categorie]"), {}, {}},
        {"a label", false, QStringLiteral("Etichette"), 3, {}, {QStringLiteral("update Etichette")}, {}},
        {"a label that names no row", false, QStringLiteral("Etichette"), 999,
         QStringLiteral("Elemento [999] non trovato nella tabella [Etichette]"), {}, {}},
        // A listener takes the row it is handed: it is opened for it.
        {"a category heard by a listener", true, QStringLiteral("Categoria"), 3, {},
         {QStringLiteral("before Categoria"), QStringLiteral("update Categoria 3")}, {QStringLiteral("Categoria 3")}},
        {"a label heard by a listener", true, QStringLiteral("Etichette"), 4, {},
         {QStringLiteral("update Etichette 4")}, {QStringLiteral("Etichette 4")}},
        {"a label that names no row, heard by a listener", true, QStringLiteral("Etichette"), 999,
         QStringLiteral("Elemento [999] non trovato nella tabella [Etichette]"), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Connected once: a second connection would put each change in the log twice.
        if (c.listener && p2->Events()->OnUpdateReference.empty()) listen();
        events->log.clear();
        heard.clear();
        // Link and labels are read before the call, so that a refused case, or the reference not
        // concerned, can be compared with what was there and not with fixed values.
        const Variant category = storedLink(QStringLiteral("Categoria"), QStringLiteral("P2"));
        const QStringList labels = linksOf(oid);
        expectSetOrRefused([&] { return element(*p2, c.reference, Variant(c.element)); }, c.refusal);
        EXPECT_FALSE(p2->RowChanging());
        // From here to the end of the block this name hides the fixture's element function, which
        // is why the call comes before it.
        const QString element = QString::number(c.element);
        if (c.refusal.isEmpty() && c.reference == QStringLiteral("Categoria")) {
            EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2")).toString(), element);
        } else {
            EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2")), category);
        }
        if (c.refusal.isEmpty() && c.reference == QStringLiteral("Etichette")) {
            // The new label is expected at the end of the list, which holds because the cases add
            // 3 and then 4, in ascending order.
            EXPECT_EQ(linksOf(oid), labels + QStringList{element});
        } else {
            EXPECT_EQ(linksOf(oid), labels);
        }
        EXPECT_EQ(events->log, c.classLog);
        EXPECT_EQ(heard, c.listenerLog);
    }
}

// With the row's container events off nothing is told of its references'
// changes (a copy in bulk): the element's row is not opened for anyone, yet
// a link to a row that is not stored is refused as before, though the table
// class would handle reference updates and a listener waits for them.
TEST_P(ReferenceElements, WithContainerEventsOffTheLinkIsStillCheckedAndNobodyIsTold)
{
    auto p2 = file(QStringLiteral("P2"));
    const Variant oid = p2->RowOID();
    const auto watcher = std::make_shared<int>();
    QStringList heard;
    // Connected although it must hear nothing: without a listener an empty list would prove
    // nothing about the switch.
    p2->Events()->OnUpdateReference.connect(
        watcher, [&](clsDataSource &, std::shared_ptr<clsDataSource> &, QString &name, bool &, bool &) { heard << name; });
    // This switch is on the file's own events, so it silences the class and the listener together,
    // for all the cases that follow.
    p2->Events()->setDisableContainerEvents(true);
    struct Case {
        QString reference;
        int32_t element;
        QString refusal;  ///< empty: set
    };
    const Case cases[] = {
        {QStringLiteral("Categoria"), 3, {}},
        {QStringLiteral("Categoria"), 999, QStringLiteral("Elemento [999] non trovato nella tabella [Categorie]")},
        {QStringLiteral("Etichette"), 4, {}},
        {QStringLiteral("Etichette"), 999, QStringLiteral("Elemento [999] non trovato nella tabella [Etichette]")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.reference + QLatin1Char(' ') + QString::number(c.element)).toStdString());
        events->log.clear();
        const Variant category = storedLink(QStringLiteral("Categoria"), QStringLiteral("P2"));
        const QStringList labels = linksOf(oid);
        expectSetOrRefused([&] { return element(*p2, c.reference, Variant(c.element)); }, c.refusal);
        // At most one of the two is true, and neither in a refused case. Each check below then
        // expects either the new element or the state read before the call.
        const bool setCategory = c.refusal.isEmpty() && c.reference == QStringLiteral("Categoria");
        const bool setLabel = c.refusal.isEmpty() && c.reference == QStringLiteral("Etichette");
        EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P2")).toString(),
                  setCategory ? QString::number(c.element) : category.toString());
        EXPECT_EQ(linksOf(oid), setLabel ? labels + QStringList{QString::number(c.element)} : labels);
        // What is ruled out is an update entry, for the refused cases as well as for the ones that
        // succeed.
        EXPECT_FALSE(events->log.join(u',').contains(QStringLiteral("update"))) << events->log.join(u',').toStdString();
    }
    // Never emptied between the cases, so this one check covers all four.
    EXPECT_EQ(heard, QStringList());
}

// The tests carry the name of the alias for the archive fixture, and the same name is used here to
// run them once per engine.
INSTANTIATE_TEST_SUITE_P(Engines, ReferenceElements, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
