// The road of a row through its edit over a real archive: new rows filled
// by the table class and by the caller's values, copies, the editing states
// a data source reports on the way, and the records of the rows it added and
// updated since its data were read.

#include "datasource_values_fixture.h"

#include "datasource/dataSource_p.h"
#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"

#include <algorithm>
#include <functional>
#include <set>

using com::Variant;
using kotest::CardArchive;

namespace {

// The tests start from three cards, S1 to S3. Sorting by Codice makes RowFirst stand on S1, and
// the count is taken by SQL, so a row still pending in a data source does not enter it.
class DataSourceEditing : public CardArchive {
protected:
    std::shared_ptr<clsDataSource> cards() { return source(schede, {}, QStringLiteral("Codice")); }
    int countCards() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Schede")).toLong(); }
};

} // namespace

TEST_P(DataSourceEditing, ANewRowTakesTheCallersValuesOverTheTableClassDefaultsAndIsWrittenWithItsOID)
{
    // The handler runs inside NewRow, before the caller's list is applied: Sigla goes from "def"
    // to the caller's value, while Pezzi keeps its 5.
    cardEvents->onNewRow = [](clsDataSource &ds) {
        ds.setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("def")));
        ds.setColValue(QStringLiteral("Pezzi"), Variant(int32_t(5)));
    };
    auto ds = cards();
    ASSERT_TRUE(ds->RowFirst());
    const Variant before = ds->RowOID();
    // Emptied after the move to the first row, so that the first entry found below comes from
    // NewRow.
    cardEvents->log.clear();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("N1"))},
                {QStringLiteral("Sigla"), Variant(QStringLiteral("xyz"))},
                {QStringLiteral("Pezzi"), Variant()},
                {QStringLiteral("Categoria"), Variant(int32_t(4))},
                {QStringLiteral("Estraneo"), Variant(int32_t(1))}});
    // Dropped before the first assertion that can leave the test, as the handler would act on any
    // later new row.
    cardEvents->onNewRow = nullptr;
    ASSERT_FALSE(cardEvents->log.isEmpty());
    EXPECT_EQ(cardEvents->log.first(), QStringLiteral("OnNewRow"));
    // The row that was current before is remembered by its OID while the new one is being added.
    EXPECT_EQ(clsDataSourceInternal::NewRowPreviousOID(*ds).toLong(), before.toLong());

    EXPECT_TRUE(ds->RowAdding());
    EXPECT_TRUE(ds->RowChanging());
    EXPECT_TRUE(ds->RowChangingDataStarted());
    EXPECT_FALSE(ds->RowEditing());
    EXPECT_FALSE(ds->RowCreating());
    EXPECT_EQ(ds->RowCreating(), ds->RowCreateing());
    EXPECT_FALSE(ds->RowAdded());
    // The caller gave "xyz": the column puts it in capitals when it is set, before anything is
    // written.
    EXPECT_EQ(ds->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("XYZ")) << "the list wins";
    EXPECT_EQ(ds->ColValue(QStringLiteral("Pezzi")).toLong(), 5) << "an Empty value leaves the default";

    const Variant oid = ds->UpdateRow();
    ASSERT_FALSE(oid.isNullish());
    EXPECT_FALSE(ds->RowAdding());
    EXPECT_TRUE(ds->RowAdded());
    EXPECT_TRUE(ds->RowChanged());
    EXPECT_TRUE(ds->RowAddedByOID(Variant(oid.toString()))) << "a numeric OID and its text are one row";
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sigla FROM Schede WHERE OID = ") + oid.toString()).toString(),
              QStringLiteral("XYZ"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Pezzi FROM Schede WHERE OID = ") + oid.toString()).toLong(), 5);
    // The reference was given as the bare key 4 and is stored in a column of its own, whose name
    // the table class supplies.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ") + schede->ReferenceOIDColumnName(QStringLiteral("Categoria"))
                     + QStringLiteral(" FROM Schede WHERE OID = ") + oid.toString())
                  .toLong(),
              4);
}

TEST_P(DataSourceEditing, InitialValuesFillWhatStaysEmptyButNotACopy)
{
    // These values belong to the table class and not to one data source, so each source opened on
    // it afterwards sees them until they are put back to Empty at the end.
    schede->SetInitialNumericFieldsValue(Variant(int32_t(0)));
    schede->SetInitialTextFieldsValue(Variant(QStringLiteral("-")));
    auto ds = cards();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("N2"))}});
    // Only required, custom or database-formatted columns take them.
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Importo")).isNull()) << "an optional column";
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Sigla")).isNull()) << "an optional column";
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("N2"));
    ds->CancelRow();
    // With no value from the caller the required code is still empty after the defaults, and so
    // takes the "-".
    ds->NewRow();
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("-")) << "the required code";
    ds->CancelRow();

    // A copy is filled by the values it copies, an empty one written like
    // any other (and so given the initial value a write of nothing takes);
    // what the copy leaves out gets no initial value afterwards.
    auto s3 = card(QStringLiteral("S3"));
    // The argument names what the copy leaves out. Importo then shows 0 and Sigla "-", the two
    // initial values, while Codice stays Null although a plain new row would have given it "-".
    s3->CopyNewRow(QStringLiteral("Codice"));
    EXPECT_EQ(s3->ColValue(QStringLiteral("Importo")).toDouble(), 0.0);
    EXPECT_EQ(s3->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("-"));
    EXPECT_TRUE(s3->ColValue(QStringLiteral("Codice")).isNull()) << "the required code left out of the copy";
    s3->CancelRow();
    schede->SetInitialNumericFieldsValue(Variant());
    schede->SetInitialTextFieldsValue(Variant());
}

// A new row begun and cancelled on rows already read leaves them as they
// were read, the current one found again: a caller that reads a proposal
// from a new row must not lose the selection it stands on.
TEST_P(DataSourceEditing, ANewRowCancelledKeepsTheRowsReadBefore)
{
    // Four rounds: all the cards or only S1 and S3, each either read through to the end beforehand
    // or merely asked whether there are any.
    for (const QString &where : {QString(), QStringLiteral("Codice<>'S2'")})
        for (const bool walked : {true, false}) {
            SCOPED_TRACE(where.toStdString() + (walked ? " walked" : " probed"));
            auto ds = source(schede, where, QStringLiteral("Codice"));
            const auto codes = [&ds] {
                QStringList out;
                for (bool more = !ds->DataEmpty() && ds->RowFirst(); more; more = ds->RowNext())
                    out << ds->ColValueStr(QStringLiteral("Codice"));
                return out;
            };
            // A second source that never begins a new row supplies the codes to expect.
            auto other = source(schede, where, QStringLiteral("Codice"));
            QStringList read;
            for (bool more = other->RowFirst(); more; more = other->RowNext()) read << other->ColValueStr(QStringLiteral("Codice"));
            // With fewer than two rows, a selection cut down to the current row would look the
            // same as one kept whole.
            ASSERT_GE(read.size(), 2);
            if (walked) {
                EXPECT_EQ(codes(), read);
                // The walk ran past the last row, so the source is brought back to a row that the
                // cancel can return to.
                ds->RowFirst();
            } else {
                // Only this question is put to the source, so the new row begins before the test
                // has moved through its rows.
                ASSERT_FALSE(ds->DataEmpty());
            }

            ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("N9"))}});
            ds->CancelRow();

            EXPECT_FALSE(ds->DataEmpty());
            EXPECT_EQ(ds->RowCount(true), int32_t(read.size()));
            EXPECT_EQ(codes(), read);
        }
}

// A single reference compared with a text compares the rows it may name by
// how they are shown (their description), in a query and among the rows
// read; a text no row shows names none (not the cards without a category);
// a key still compares the key.
TEST_P(DataSourceEditing, AReferenceComparedWithATextComparesWhatItShows)
{
    auto ds = source(schede, {}, QStringLiteral("Codice"));
    ASSERT_TRUE(ds->RowFirst());
    ASSERT_EQ(ds->ColValueStr(QStringLiteral("Categoria")), QStringLiteral("Categoria 2"));
    // S1 shows "Categoria 2", S2 "Categoria 3" and S3 has no category. The shared beginning
    // "Categoria" therefore finds S1 and S2, the unused "Categoria 9" must not fall back on S3,
    // and the number 2 is taken as a key and finds S1.
    const struct {
        Variant value;
        Kestrel_MatchCriteria criteria;
        QStringList cards;
    } cases[] = {
        {Variant(QStringLiteral("Categoria 3")), omcMatchEqual, {QStringLiteral("S2")}},
        {Variant(QStringLiteral("Categoria 9")), omcMatchEqual, {}},
        {Variant(QStringLiteral("Categoria")), omcStrMatchInitial, {QStringLiteral("S1"), QStringLiteral("S2")}},
        {Variant(int32_t(2)), omcMatchEqual, {QStringLiteral("S1")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // The second argument chooses the kind of criterion: true gives one for a query on the
        // archive, false one for FindRow among the rows already read. Both must pick the same
        // cards.
        const QString where = ds->ColQueryString(Variant(QStringLiteral("Categoria")), true, c.value, c.criteria);
        QStringList queried;
        auto selected = source(schede, where, QStringLiteral("Codice"));
        for (bool more = !selected->DataEmpty() && selected->RowFirst(); more; more = selected->RowNext())
            queried << selected->ColValueStr(QStringLiteral("Codice"));
        EXPECT_EQ(queried, c.cards) << where.toStdString();

        const QString local = ds->ColQueryString(Variant(QStringLiteral("Categoria")), false, c.value, c.criteria,
                                                 Variant::missing(), QStringLiteral("%"), true);
        QStringList found;
        // The first call starts the search and the later ones, given false and true, carry it on
        // beyond the row just found. The loop ends when no further row matches.
        for (bool more = ds->FindRow(local); more; more = ds->FindRow(local, false, true))
            found << ds->ColValueStr(QStringLiteral("Codice"));
        EXPECT_EQ(found, c.cards) << local.toStdString();
    }

    // A query names the referenced rows by the text itself: however many
    // rows a short beginning shows, the criterion stays what it was.
    const auto beginning = [&] {
        return ds->ColQueryString(Variant(QStringLiteral("Categoria")), true, Variant(QStringLiteral("Cat")),
                                  omcStrMatchInitial);
    };
    const QString before = beginning();
    // Three more descriptions begin with "Cat". A criterion that listed the keys of the matching
    // categories would grow with them, so equal text before and after shows that it does not.
    for (int i = 1; i <= 3; ++i)
        admin->execute(QStringLiteral("INSERT INTO Categorie (Codice, Descrizione) VALUES ('X%1', 'Categoria nuova %1')")
                           .arg(i));
    EXPECT_EQ(beginning(), before);
    QStringList queried;
    // No card refers to the new categories, so the criterion built before they existed still
    // selects S1 and S2.
    auto selected = source(schede, before, QStringLiteral("Codice"));
    for (bool more = !selected->DataEmpty() && selected->RowFirst(); more; more = selected->RowNext())
        queried << selected->ColValueStr(QStringLiteral("Codice"));
    EXPECT_EQ(queried, (QStringList{QStringLiteral("S1"), QStringLiteral("S2")})) << before.toStdString();
}

TEST_P(DataSourceEditing, ACopyTakesTheCurrentRowsValuesButTheExcludedOnes)
{
    auto ds = card(QStringLiteral("S1"));
    // The list is split at its commas and the spaces are kept: "Sigla" and "Codice" are left out,
    // but " Pezzi" with its leading space matches nothing, so the 7 of S1 is copied.
    ds->CopyNewRow(QStringLiteral("Sigla,Codice, Pezzi"));
    EXPECT_TRUE(ds->RowAdding());
    // The copying state covers only the call itself; afterwards the row is an ordinary new row.
    EXPECT_FALSE(ds->RowCopying());
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Sigla")).isNullish());
    EXPECT_TRUE(ds->ColValue(QStringLiteral("Codice")).isNullish());
    EXPECT_EQ(ds->ColValue(QStringLiteral("Pezzi")).toLong(), 7) << "\" Pezzi\" names no column";
    EXPECT_EQ(ds->ColValue(QStringLiteral("Importo")).toDouble(), 10.0);
    EXPECT_EQ(ds->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 2);
    // The copy left the code out, and a required code must be given before the row can be written.
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("C1")));
    const Variant oid = ds->UpdateRow();
    // The three starting cards and the copy.
    EXPECT_EQ(countCards(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Importo FROM Schede WHERE OID = ") + oid.toString()).toDouble(), 10.0);
}

TEST_P(DataSourceEditing, NewRowsOnDataThatCannotChangeAndFailingHandlersAreReported)
{
    // The last argument opens the source for reading only.
    auto readOnly = source(schede, {}, {}, true);
    cardEvents->log.clear();
    try {
        readOnly->NewRow();
        ADD_FAILURE() << "a read-only data source took a new row";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInhibitedOperation);
        EXPECT_TRUE(e.description().endsWith(QStringLiteral(" (dati di sola lettura)"))) << e.description().toStdString();
    }
    EXPECT_TRUE(cardEvents->log.isEmpty()) << "refused before any event";

    // An exception from the handler breaks NewRow off halfway. The creating state must end with
    // it, while the adding state remains, so that CancelRow still has a row to give up.
    cardEvents->onNewRow = [](clsDataSource &) {
        throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), QStringLiteral("nuova riga rifiutata"));
    };
    auto ds = cards();
    EXPECT_THROW(ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("N3"))}}), com::ComError);
    cardEvents->onNewRow = nullptr;
    EXPECT_TRUE(ds->RowAdding()) << "the row stays adding for the caller to cancel";
    EXPECT_FALSE(ds->RowCreating());
    ds->CancelRow();
    EXPECT_FALSE(ds->RowAdding());
    // Neither the refused row nor the broken-off one reached the archive.
    EXPECT_EQ(countCards(), 3);
}

TEST(DataSourceOIDList, AnOIDIsFoundAndRemovedByItsTextWhateverKindItWasNotedAs)
{
    // Whole numbers are kept as numbers, every other key as its text: the
    // two must meet on the text an OID of any kind shows.
    struct Case {
        Variant noted;
        QString found;   // the key that names it
        QString missed;  // a near key that must not
    };
    // A number answers to the text its Variant shows: 42.0 is found as 42, -0.0 as 0, and 1e15 by
    // its own toString and not by its sixteen digits. Keys noted as text must match exactly, so
    // 0077 is not 77 and the case of letters counts.
    const Case cases[] = {
        {Variant(int32_t(42)), QStringLiteral("42"), QStringLiteral("042")},
        {Variant(int16_t(-7)), QStringLiteral("-7"), QStringLiteral("+7")},
        {Variant(42.0), QStringLiteral("42"), QStringLiteral("42.0")},
        {Variant(-0.0), QStringLiteral("0"), QStringLiteral("-0")},
        {Variant(0.5), Variant(0.5).toString(), QStringLiteral("0")},
        {Variant(123456789012345.0), QStringLiteral("123456789012345"), QStringLiteral("123456789012344")},
        {Variant(1e15), Variant(1e15).toString(), QStringLiteral("1000000000000000")},
        {Variant(QStringLiteral("77")), QStringLiteral("77"), QStringLiteral("077")},
        {Variant(QStringLiteral("0077")), QStringLiteral("0077"), QStringLiteral("77")},
        {Variant(QStringLiteral("1234567890123456")), QStringLiteral("1234567890123456"), QStringLiteral("1234567890123457")},
        {Variant(QStringLiteral("{ab-12}")), QStringLiteral("{ab-12}"), QStringLiteral("{AB-12}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.found.toStdString());
        datasource::OIDList list;
        list.add(c.noted);
        EXPECT_TRUE(list.contains(c.found));
        EXPECT_FALSE(list.contains(c.missed));
        // Removing a key that is not there must do nothing; the count shows that the near key was
        // not taken for the noted one.
        list.remove(c.missed);
        EXPECT_EQ(list.Count(), 1) << "a near key removed nothing";
        list.remove(c.found);
        EXPECT_FALSE(list.contains(c.found));
        EXPECT_TRUE(list.isEmpty());
    }

    // One item per key, however the OID came: a number, its text, a Double.
    datasource::OIDList list;
    // Four adds leave two items: the number 5, the text "5" and 5.0 all show "5", while "05" is a
    // key of its own.
    list.add(Variant(int32_t(5)));
    list.add(Variant(QStringLiteral("5")));
    list.add(Variant(5.0));
    list.add(Variant(QStringLiteral("05")));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.items()[0].kind(), Variant::Kind::Long) << "the first noted is kept";
    // The text removes the item although it was noted as a number, and "05" stays.
    list.remove(QStringLiteral("5"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.items()[0].toString(), QStringLiteral("05"));
}

TEST(DataSourceOIDList, NumbersNotedInAnyOrderAreFoundOnceUntilRemoved)
{
    // Rows added in a batch note rising numbers; rows updated after moving
    // about note them in any order, and removals come between. The list must
    // answer as a plain set of keys whatever the order.
    struct Step {
        bool add;
        int number;
    };
    // These steps cover a number added twice, one added again after its removal, and the removal
    // of 4, which was never noted. Traced through, they leave 7, 8, 5, 9, 10, -2, 0 in that order:
    // 5 comes after 8 because adding it again puts it at the end.
    std::vector<Step> steps = {
        {true, 5},  {true, 10}, {true, 7},  {false, 10}, {true, 7},  {true, 10}, {true, 8},
        {false, 5}, {true, 5},  {true, 3},  {true, 3},   {false, 3}, {false, 4}, {true, 11},
        {false, 11}, {false, 10}, {true, 9}, {true, 10}, {true, -2}, {true, 0},
    };
    // Then a long walk of adds and removals over a small range, so that
    // every order meets every other.
    uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Numbers run from -20 to 179. The first seed computed is 3554416254: shifted by 8 and
        // taken modulo 200 it gives 38, so the number is 18.
        const int number = int((seed >> 8) % 200) - 20;
        // A step removes only when the shifted seed divides by 3, so adds outnumber removals and
        // the list stays well filled.
        steps.push_back({(seed >> 4) % 3 != 0, number});
    }
    datasource::OIDList list;
    // The set answers which keys should be there, the vector in what order. The vector changes
    // only when the set does, so adding a number again does not move it and removing an absent one
    // touches nothing.
    std::set<int> model;
    std::vector<int> order;  // the numbers in the order first noted
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        const QString key = QString::number(step.number);
        if (step.add) {
            list.add(Variant(int32_t(step.number)));
            if (model.insert(step.number).second) order.push_back(step.number);
        } else {
            list.remove(key);
            if (model.erase(step.number)) order.erase(std::find(order.begin(), order.end(), step.number));
        }
        // Fatal assertions stop at the first step where list and model part; each later step would
        // only repeat the failure.
        ASSERT_EQ(list.Count(), int(model.size())) << "step " << i;
        // Whatever was there before, the key is present after an add and absent after a removal,
        // so the step's own flag is the expected answer.
        ASSERT_EQ(list.contains(key), step.add) << "step " << i;
        // The full comparison is costly, so it is made after each of the twenty fixed steps and
        // then at every fiftieth. It asks for keys from -25 to 184, five beyond either end of the
        // walk's range, so that a key never noted is tried too.
        if (i % 50 == 0 || i < 20) {
            for (int n = -25; n < 185; ++n)
                ASSERT_EQ(list.contains(QString::number(n)), model.count(n) == 1) << "step " << i << ", key " << n;
            std::vector<int> items;
            for (const Variant &v : list.items()) items.push_back(int(v.toLong()));
            ASSERT_EQ(items, order) << "step " << i << ": the items keep the order they were noted in";
        }
    }
}

TEST_P(DataSourceEditing, TheRecordsOfRowsAddedAndUpdatedKeepOneItemPerOID)
{
    auto ds = card(QStringLiteral("S1"));
    const Variant oid = ds->RowOID();
    EXPECT_FALSE(ds->RowUpdated());
    // The same row is noted once by its OID as read and once by the text of it; the record must
    // hold a single item.
    ds->SetRowUpdated(true, oid);
    ds->SetRowUpdated(true, Variant(oid.toString()));
    EXPECT_EQ(clsDataSourceInternal::UpdatedRowOIDs(*ds)->Count(), 1);
    EXPECT_TRUE(ds->RowUpdated());
    EXPECT_TRUE(ds->RowChanged());

    // OID 999 was never added. Its removal raises nothing and leaves an empty record, which is not
    // the same as having none.
    ds->SetRowAdded(false, Variant(int32_t(999)));
    ASSERT_TRUE(clsDataSourceInternal::AddedRowOIDs(*ds)) << "a removal creates the record";
    EXPECT_TRUE(clsDataSourceInternal::AddedRowOIDs(*ds)->isEmpty());
    // Asking about a Null OID simply answers no, whereas recording one raises an error.
    EXPECT_FALSE(ds->RowAddedByOID(Variant::null()));
    try {
        ds->SetRowAdded(true, Variant::null());
        ADD_FAILURE() << "a Null OID was recorded";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), com::vbErrInvalidNull);
    }

    ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(3)));
    EXPECT_FALSE(ds->RowUpdated()) << "a row edited again is not reported as updated";
    ds->UpdateRow();
    EXPECT_TRUE(ds->RowUpdated());

    // The record itself is dropped here, not just emptied: the pointer is null afterwards.
    clsDataSourceInternal::ResetChangedRows(*ds);
    EXPECT_FALSE(ds->RowUpdated());
    EXPECT_FALSE(clsDataSourceInternal::UpdatedRowOIDs(*ds));
}

TEST_P(DataSourceEditing, AChildRowCountsAsEditedWhileItsParentRowIs)
{
    auto services = source(servizi);
    ASSERT_TRUE(services->RowFirst());
    auto parent = services->GetParent(true);
    ASSERT_TRUE(parent);
    EXPECT_FALSE(services->RowEditing());
    parent->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Servizio cambiato")));
    // The argument tells whether to ignore the parent: with false its edit counts for the child,
    // with true only the child's own state does, and the child was not touched.
    EXPECT_TRUE(services->RowEditing(false));
    EXPECT_FALSE(services->RowEditing(true));
    EXPECT_FALSE(services->RowChangingDataStarted(true));
    parent->CancelRow();
    EXPECT_FALSE(services->RowEditing(false));
}

// A stored child row is in change while its parent row is: a move of the
// child gives that change up, which the child hears as its own cancel.
TEST_P(DataSourceEditing, AMoveOfAChildRowWhoseParentRowIsInChangeCancelsIt)
{
    auto services = source(servizi);
    int cancels = 0;
    // The connection is tied to this object and is ended at the bottom by its address. The handler
    // refers to the local counter, so it must not stay connected once the test has returned.
    const auto owner = std::make_shared<int>(0);
    services->Events()->OnCancelRow.connect(owner, [&cancels](clsDataSource &) { ++cancels; });
    ASSERT_TRUE(services->RowFirst());
    // Standing on the second row leaves RowPrevious a row to go to later on.
    ASSERT_TRUE(services->RowNext());
    EXPECT_EQ(cancels, 0) << "a stored row without a change is left as it is";
    auto parent = services->GetParent(true);
    ASSERT_TRUE(parent);
    EXPECT_FALSE(services->RowChanging());
    // Kept to show that the move restores the parent's old value and does not write the new one.
    const Variant stored = parent->ColValue(QStringLiteral("Descrizione"));
    parent->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Servizio cambiato")));

    EXPECT_TRUE(services->RowChanging());
    EXPECT_FALSE(services->RowChanging(true));
    // The move succeeds and gives up the parent's change on the way: the child hears one cancel,
    // and the parent is no longer being edited.
    ASSERT_TRUE(services->RowPrevious());

    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(parent->RowEditing());
    EXPECT_EQ(parent->ColValue(QStringLiteral("Descrizione")), stored);
    services->Events()->OnCancelRow.disconnect(owner.get());
}

// Whether the edit has changed any value yet, as a column's change hears it
// first: not at the first change of an edit (written, cancelled or refused
// before), yes once another column changed in the same edit.
TEST_P(DataSourceEditing, AColumnsChangeHearsWhetherTheEditChangedAValueBeforeIt)
{
    auto ds = card(QStringLiteral("S1"));
    QStringList heard;
    const auto owner = std::make_shared<int>(0);
    // The event comes before the new value goes in, so RowDataChanged speaks only of columns
    // changed earlier in the same edit, never of the one being announced.
    ds->Events()->OnBeforeUpdateField.connect(owner, [&](clsDataSource &row, QString &column) {
        heard << column + (row.RowDataChanged() ? QStringLiteral(" after a change") : QStringLiteral(" first"));
    });
    // Sets a column and returns what was heard meanwhile. The entries are joined, so an event
    // raised twice for one change would show up as a longer text.
    const auto set = [&](const char *column, const Variant &value) {
        heard.clear();
        ds->setColValue(QString::fromLatin1(column), value);
        return heard.join(QLatin1Char(',')).toStdString();
    };
    EXPECT_FALSE(ds->RowDataChanged());
    ds->EditRow();
    EXPECT_FALSE(ds->RowDataChanged()) << "an edit begun changes nothing";
    EXPECT_EQ(set("Importo", 11.0), "Importo first");
    EXPECT_TRUE(ds->RowDataChanged());
    EXPECT_EQ(set("Pezzi", int32_t(8)), "Pezzi after a change");
    ds->UpdateRow();
    EXPECT_FALSE(ds->RowDataChanged()) << "written";
    // The write closed the previous edit, so this change opens a new one and counts as its first.
    EXPECT_EQ(set("Pezzi", int32_t(9)), "Pezzi first");
    ds->CancelRow();
    EXPECT_FALSE(ds->RowDataChanged()) << "cancelled";
    // The refusal comes as an exception out of the assignment. Nothing was changed, so the next
    // column set must again be heard as the first.
    cardEvents->refuse = QStringLiteral("Sigla");
    EXPECT_ANY_THROW(set("Sigla", Variant(QStringLiteral("ZZ"))));
    EXPECT_FALSE(ds->RowDataChanged()) << "refused";
    EXPECT_EQ(set("Importo", 12.0), "Importo first");
    ds->CancelRow();
    // Lifted before the second half, so that no further change of Sigla is refused.
    cardEvents->refuse.clear();
    ds->Events()->OnBeforeUpdateField.disconnect(owner.get());

    // A child row hears of its parent row's edit unless it ignores it.
    auto services = source(servizi);
    ASSERT_TRUE(services->RowFirst());
    auto parent = services->GetParent(true);
    ASSERT_TRUE(parent);
    EXPECT_FALSE(services->RowDataChanged());
    parent->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Servizio cambiato")));
    EXPECT_TRUE(services->RowDataChanged(false));
    EXPECT_FALSE(services->RowDataChanged(true));
    parent->CancelRow();
    EXPECT_FALSE(services->RowDataChanged(false));
}

TEST_P(DataSourceEditing, RowOperationsLeaveAnErrorTheCallerSavedAsItWas)
{
    // A caller that keeps a failure to raise later may read and edit rows in
    // between: none of that may wipe or replace what it kept.
    const std::vector<std::pair<const char *, std::function<void(clsDataSource &)>>> operations = {
        {"reading a value", [](clsDataSource &ds) { ds.ColValue(QStringLiteral("Codice")); }},
        {"moving", [](clsDataSource &ds) { ds.RowNext(); }},
        {"cancelling a new row",
         [](clsDataSource &ds) {
             ds.NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("N9"))}});
             ds.CancelRow();
         }},
        {"cancelling an edit",
         [](clsDataSource &ds) {
             ds.setColValue(QStringLiteral("Sigla"), Variant(QStringLiteral("tmp")));
             ds.CancelRow();
         }},
        {"writing an edit",
         [](clsDataSource &ds) {
             // S1 already holds 7 pieces, so this write leaves its stored values as they were for
             // the rounds that follow.
             ds.setColValue(QStringLiteral("Pezzi"), Variant(int32_t(7)));
             ds.UpdateRow();
         }},
    };
    for (const auto &[what, operation] : operations) {
        auto ds = cards();
        ASSERT_TRUE(ds->RowFirst());
        // Set after the source has been opened and placed on a row, so that only the operation
        // itself can disturb it.
        modGlobal::SetErrorInfo({int32_t(0x80040310), QStringLiteral("Chiamante"), QStringLiteral("errore precedente"), {}, 0});
        operation(*ds);
        EXPECT_TRUE(modGlobal::HasSavedError()) << what;
        EXPECT_EQ(modGlobal::GetErrorInfo().Description, QStringLiteral("errore precedente")) << what;
        // Cleared so that the error kept in this round does not remain for whatever runs next.
        modGlobal::ClearError();
        EXPECT_FALSE(ds->RowChanging()) << what;
    }
    EXPECT_EQ(countCards(), 3);
}

// Only the tests on the fixture are repeated for each engine; the plain TEST cases around them use
// no archive and run once.
INSTANTIATE_TEST_SUITE_P(Engines, DataSourceEditing, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

TEST(DataSourceEditState, InBatchModeTheCurrentRowsOwnStateIsReadNotTheBatchs)
{
    // Rows kept for a batch: the recordset's EditMode tells of the batch's
    // first change until it is sent, whichever row is current.
    struct Case {
        const char *rule;
        std::function<void(ado::Recordset &)> act;
        int rowEditMode;
    };
    // Setting the value begins the edit but does not post it: the change waits for Update, or for
    // a move, which posts it implicitly.
    const auto setName = [](ado::Recordset &rs, const char *name) {
        rs.Fields()->Item(QStringLiteral("Name"))->setValue(Variant(QString::fromLatin1(name)));
    };
    const std::vector<Case> cases = {
        {"a row whose edit waits for Update is being edited, even one setting the value it had",
         [&](ado::Recordset &rs) { setName(rs, "uno"); }, ado::adEditInProgress},
        {"a row whose change went into the batch is still being edited",
         [&](ado::Recordset &rs) {
             setName(rs, "uno");
             rs.Update();
         },
         ado::adEditInProgress},
        {"a new row that went into the batch is still being added",
         [&](ado::Recordset &rs) {
             rs.AddNew();
             setName(rs, "tre");
             rs.Update();
         },
         ado::adEditAdd},
        {"another row nobody touched is not being edited",
         [&](ado::Recordset &rs) {
             rs.AddNew();
             setName(rs, "tre");
             rs.Update();
             // Back on "uno", which nobody changed, while the added row still waits in the batch.
             // The recordset's own EditMode would speak of that addition.
             rs.MoveFirst();
         },
         ado::adEditNone},
        {"a row edited after an earlier change of the batch is being edited",
         [&](ado::Recordset &rs) {
             setName(rs, "uno");
             // The move posts the change of the first row into the batch, so the edit of "due"
             // begins with another change already waiting there.
             rs.MoveNext();
             setName(rs, "due bis");
         },
         ado::adEditInProgress},
        {"after UpdateBatch no row is being edited",
         [&](ado::Recordset &rs) {
             setName(rs, "uno");
             rs.Update();
             // Sending the batch settles its changes, so the row edited before is left in no
             // editing state.
             rs.UpdateBatch();
         },
         ado::adEditNone},
        {"at EOF there is no row to edit",
         [&](ado::Recordset &rs) {
             setName(rs, "uno");
             rs.MoveLast();
             // Moving on from the last row reaches EOF, where no row is current; the state must
             // then be read as none without failing, though the batch still holds a change.
             rs.MoveNext();
         },
         ado::adEditNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        auto rs = ado::Recordset::create();
        // The recordset has no connection: its column is appended before Open, since fields cannot
        // be added once it is open.
        rs->Fields()->Append(QStringLiteral("Name"), ado::adVarWChar, 20, ado::adFldMayBeNull);
        rs->Open(Variant::missing(), Variant::missing(), ado::adOpenStatic, ado::adLockBatchOptimistic);
        for (const char *name : {"uno", "due"}) {
            rs->AddNew();
            setName(*rs, name);
        }
        // Sends the two starting rows, so they no longer count as additions and each case begins
        // with an empty batch.
        rs->UpdateBatch();
        // AddNew left "due" as the current row; the cases expect to begin on "uno".
        rs->MoveFirst();
        c.act(*rs);
        EXPECT_EQ(datasource::editMode(*rs), c.rowEditMode);
    }
}
