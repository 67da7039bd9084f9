// Where a row is edited when not in place: a selection of some fields edits
// its row in a one-row record of the whole row (an empty one for a new row),
// refused while the row is already in edit; two data sources on the same
// row share the record of the one editing it and both see its values.

#include "multiuser_fixture.h"

#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"

using com::Variant;
using DSI = clsDataSourceInternal;

namespace {

class DataSourceRecords : public kotest::ShopInUse {
protected:
    void SetUp() override
    {
        ShopInUse::SetUp();
        for (const char *code : {"A1", "A2"}) addArticle(QString::fromLatin1(code), QStringLiteral("vite"));
    }
    std::shared_ptr<clsDataSource> articles(const QString &fields = {})
    {
        DataSourceQuery query;
        query.fields = fields;
        query.where = QStringLiteral("Codice LIKE 'A%'");
        query.orderBy = QStringLiteral("Codice");
        auto ds = articoli->GetDataSource(mario, query);
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }
};

} // namespace

TEST_P(DataSourceRecords, ASelectionOfSomeFieldsEditsItsRowInARecordOfTheWholeRow)
{
    auto ds = articles(QStringLiteral("Codice"));
    EXPECT_FALSE(ds->Recordset()->Fields()->find(QStringLiteral("Prezzo"))) << "the selection leaves it out";
    ds->setColValue(QStringLiteral("Prezzo"), Variant(5.0));
    EXPECT_NE(ds->Record(), ds->Recordset()) << "the row is edited in a record of its own";
    EXPECT_TRUE(ds->Record()->Fields()->find(QStringLiteral("Descrizione")));
    ds->UpdateRow();
    EXPECT_EQ(price(QStringLiteral("A1")), 5.0);
    EXPECT_EQ(ds->ColValue(QStringLiteral("Prezzo")).toDouble(), 5.0);
    EXPECT_EQ(price(QStringLiteral("A2")), 1.0) << "only that row";

    // Moving on, the record goes and the next row gets one of its own.
    ASSERT_TRUE(ds->RowNext());
    EXPECT_EQ(ds->Record(), ds->Recordset());
    ds->setColValue(QStringLiteral("Prezzo"), Variant(6.0));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A2"));
    ds->CancelRow();
    EXPECT_EQ(price(QStringLiteral("A2")), 1.0) << "a cancelled edit writes nothing";

    // A new row starts in an empty record and is written whole.
    ds->NewRow();
    EXPECT_NE(ds->Record(), ds->Recordset());
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("A3")));
    ds->setColValue(QStringLiteral("Prezzo"), Variant(7.0));
    ds->UpdateRow();
    EXPECT_EQ(price(QStringLiteral("A3")), 7.0);

    // A selection that begins with every field edits in place.
    auto whole = articles(QStringLiteral("*, Codice"));
    whole->setColValue(QStringLiteral("Prezzo"), Variant(8.0));
    EXPECT_EQ(whole->Record(), whole->Recordset());
    whole->UpdateRow();
    EXPECT_EQ(price(QStringLiteral("A1")), 8.0);
}

TEST_P(DataSourceRecords, TheRecordIsNeitherTakenNorLeftWhileTheRowIsInEdit)
{
    auto partial = articles(QStringLiteral("Codice"));
    partial->setColValue(QStringLiteral("Prezzo"), Variant(5.0));
    const auto record = partial->Record();
    try {
        DSI::CloseTemporaryRecord(*partial, false);
        ADD_FAILURE() << "a record in edit was closed";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidOperation);
        EXPECT_TRUE(e.description().contains(
            QStringLiteral("Impossibile chiudere il record temporaneo durante un'operazione di aggiunta/modifica dati")))
            << e.description().toStdString();
    }
    EXPECT_EQ(partial->Record(), record) << "it stays open";
    partial->CancelRow();

    auto inPlace = articles();
    inPlace->setColValue(QStringLiteral("Prezzo"), Variant(5.0));
    try {
        DSI::OpenTemporaryRecord(*inPlace, false);
        ADD_FAILURE() << "a row in edit was read again into a record";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInvalidOperation);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Impossibile acquisire dati della riga durante la modifica")))
            << e.description().toStdString();
    }
    inPlace->CancelRow();

    // Rows under a filter get a record only when a filter is allowed to ask for one.
    auto filtered = articles();
    filtered->setFilter(QStringLiteral("Codice = 'A2'"));
    ASSERT_TRUE(filtered->RowFirst());
    EXPECT_FALSE(DSI::OpenTemporaryRecordIfNeeded(*filtered, false, false));
    EXPECT_EQ(filtered->Record(), filtered->Recordset());
    EXPECT_TRUE(DSI::OpenTemporaryRecordIfNeeded(*filtered, false, true)) << "asked again with the filter allowed";
    EXPECT_NE(filtered->Record(), filtered->Recordset());
    EXPECT_EQ(filtered->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A2"));
}

TEST_P(DataSourceRecords, OverFilteredRowsASelectionOfSomeFieldsGetsItsRecordOnTheMove)
{
    // Under a criteria filter the move itself opens the row's record, so the
    // row is read whole while the filter still shows it.
    auto ds = articles(QStringLiteral("Codice"));
    ds->setFilter(QStringLiteral("Codice LIKE 'A%'"));
    ASSERT_TRUE(ds->RowFirst());
    ASSERT_TRUE(ds->RowNext());
    EXPECT_NE(ds->Record(), ds->Recordset()) << "opened by the move, nothing read yet";
    EXPECT_EQ(ds->Record()->Fields()->Item(QStringLiteral("Codice"))->Value().toString(), QStringLiteral("A2"));
    ASSERT_TRUE(ds->RowFirst());
    EXPECT_NE(ds->Record(), ds->Recordset());
    EXPECT_EQ(ds->Record()->Fields()->Item(QStringLiteral("Codice"))->Value().toString(), QStringLiteral("A1"))
        << "the row moved to has its own record";

    // Without a filter the move leaves the row in place until a column needs it.
    auto plain = articles(QStringLiteral("Codice"));
    ASSERT_TRUE(plain->RowNext());
    EXPECT_EQ(plain->Record(), plain->Recordset());
    // And a whole selection under a filter needs none.
    auto whole = articles();
    whole->setFilter(QStringLiteral("Codice = 'A2'"));
    ASSERT_TRUE(whole->RowFirst());
    EXPECT_EQ(whole->Record(), whole->Recordset());
}

TEST_P(DataSourceRecords, EditRowPutsTheRowInEditEvenWhenItsSignatureStaysTheSame)
{
    // A copied row keeps the signature it brought: signing it again changes
    // no value, and the row must still enter its edit.
    auto ds = articles();
    const QString signatureColumn = articoli->SignatureColumnName(false);
    const Variant signature = ds->ColValue(signatureColumn);
    ASSERT_FALSE(signature.isNullish()) << "the row was written signed";
    DSI::SetRowCopying(*ds, true);
    ds->EditRow();
    EXPECT_TRUE(ds->RowEditing());
    EXPECT_TRUE(modGlobal::IsSameValue(ds->ColValue(signatureColumn), signature)) << "the brought signature is kept";
    ds->CancelRow();
    DSI::SetRowCopying(*ds, false);

    // Right after its own write (possibly within the same instant) the row
    // enters its edit again at once.
    for (int i = 0; i < 20; ++i) {
        ds->setColValue(QStringLiteral("Prezzo"), Variant(double(i)));
        ds->UpdateRow();
        ds->EditRow();
        ASSERT_TRUE(ds->RowEditing()) << i;
        ds->CancelRow();
    }
}

TEST_P(DataSourceRecords, ARowReadWithoutItsSystemColumnsIsEditedInARecordThatSignsIt)
{
    // The selection leaves the system columns out; the record the row is
    // edited in has them, so its write signs the row as every write does.
    const QString signatureColumn = articoli->SignatureColumnName(false);
    const auto ds = articoli->GetDataSource(mario, oqoSimple, false, QStringLiteral("Codice = 'A1'"), {}, {}, 0,
                                            articoli->OIDColumnName() + QStringLiteral(",Codice,Prezzo"), vybFalse,
                                            vybTrue);
    ASSERT_TRUE(ds->RowFirst());
    ASSERT_FALSE(ds->Recordset()->Fields()->find(signatureColumn));
    const QString signatureNow = QStringLiteral("SELECT ") + signatureColumn
        + QStringLiteral(" FROM Articoli WHERE Codice = 'A1'");
    const Variant before = scalar(signatureNow);

    ds->setColValue(QStringLiteral("Prezzo"), Variant(5.0));
    const bool recordSigned = ds->Record()->Fields()->find(signatureColumn) != nullptr;
    ds->UpdateRow();

    EXPECT_TRUE(recordSigned);
    EXPECT_EQ(price(QStringLiteral("A1")), 5.0);
    EXPECT_FALSE(modGlobal::IsSameValue(scalar(signatureNow), before)) << "the write signed the row";
}

TEST_P(DataSourceRecords, TwoDataSourcesOnTheRowShareTheRecordOfTheOneEditingIt)
{
    auto editor = articles();
    auto viewer = articles();
    editor->setColValue(QStringLiteral("Prezzo"), Variant(3.0));
    EXPECT_EQ(viewer->Record(), editor->Record()) << "the viewer took the editor's record";
    EXPECT_EQ(viewer->ColValue(QStringLiteral("Prezzo")).toDouble(), 3.0) << "and sees the pending value";
    EXPECT_TRUE(viewer->RowChanging());

    editor->UpdateRow();
    EXPECT_EQ(price(QStringLiteral("A1")), 3.0);
    EXPECT_FALSE(viewer->RowChanging());
    EXPECT_EQ(viewer->ColValue(QStringLiteral("Prezzo")).toDouble(), 3.0) << "the viewer's row is up to date";

    // Moving away ends the sharing: the viewer reads its own rows again.
    ASSERT_TRUE(viewer->RowNext());
    EXPECT_EQ(viewer->Record(), viewer->Recordset());
    EXPECT_EQ(viewer->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A2"));
    ASSERT_TRUE(viewer->RowFirst());
    EXPECT_EQ(viewer->ColValue(QStringLiteral("Prezzo")).toDouble(), 3.0);
}

TEST_P(DataSourceRecords, ARowWrittenIsUpdatedWhereItIsInViewAndAChangeOfTheRowsElsewhere)
{
    // Every other data source of the table hears of the row written: one
    // standing on it takes its row as updated, one on another row notes that
    // its rows changed, and neither shares a record any more.
    auto writer = articles();
    auto onRow = articles();
    auto onOther = articles();
    ASSERT_TRUE(onOther->RowNext());
    ASSERT_FALSE(onRow->DataChanged());
    ASSERT_FALSE(onOther->DataChanged());

    writer->setColValue(QStringLiteral("Prezzo"), Variant(4.0));
    EXPECT_EQ(onRow->Record(), writer->Record()) << "the row's change is shared where it is in view";
    EXPECT_NE(onOther->Record(), writer->Record());
    writer->UpdateRow();

    EXPECT_TRUE(onRow->RowUpdated());
    EXPECT_EQ(onRow->ColValue(QStringLiteral("Prezzo")).toDouble(), 4.0);
    EXPECT_FALSE(onOther->RowUpdated()) << "A2 was not written";
    EXPECT_TRUE(onOther->DataChanged()) << "but a row of its selection was";
    EXPECT_EQ(onOther->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A2"));
    EXPECT_EQ(onOther->Record(), onOther->Recordset());
}

TEST_P(DataSourceRecords, ARowReadWithoutItsKeySharesNoRecord)
{
    // The editor changes A2; a data source on A1 that does not read the key
    // cannot tell which row another edits, so it must take no record.
    auto editor = articles();
    ASSERT_TRUE(editor->RowNext());
    editor->setColValue(QStringLiteral("Prezzo"), Variant(3.0));
    const auto viewer = articoli->GetDataSource(mario, oqoSimple, false, QStringLiteral("Codice = 'A1'"), {}, {}, 0,
                                                QStringLiteral("Codice,Prezzo"), vybFalse, vybTrue);
    ASSERT_TRUE(viewer->RowFirst());
    ASSERT_FALSE(viewer->ColExistOID());

    const com::ComError e = raisedError([&] { DSI::TryShareCurrentRecord(*viewer); });

    EXPECT_EQ(e.number(), modGlobal::kErrorBase + krxrInsufficientData) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QStringLiteral("Object ID"))) << e.description().toStdString();
    EXPECT_NE(viewer->Record(), editor->Record());
    EXPECT_EQ(viewer->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A1"));
    editor->CancelRow();
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceRecords, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
