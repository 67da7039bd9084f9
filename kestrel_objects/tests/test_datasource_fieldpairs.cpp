// Rows filled from field/value pairs over a real archive: columns written
// only when their value changes, references set from OIDs, codes and data
// sources (linked, or copied when owned or on another connection),
// elements added to lists, names of the caller's own left alone, and pairs
// addressed to a container row ("Pratiche.Principale.Codice") that find the
// container row by its unique index, or make it, and link this row to it.

#include "datasource_references_fixture.h"
#include "TestSupport.h"

using com::Variant;
using kotest::failureOf;
using kotest::tblTimbri;

namespace {

class FieldPairs : public kotest::ReferencesArchive {
protected:
    /// The label of that code, current in a data source of its own.
    std::shared_ptr<clsDataSource> label(const QString &code)
    {
        auto ds = source(etichette, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ds->setDataCacheable(false);
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }
    Variant stored(const QString &column, const QString &code)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Pratiche WHERE Codice = '%2'").arg(column, code));
    }
};

/// Receipts, each owning its stamp.
class tblRicevute final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Ricevute")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Numero"), krxdText, 10);
        ref.Add(QStringLiteral("Timbro"), QStringLiteral("Timbri"), false, true, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
    }
};

/// The archive with stamps T1 and a receipt R1 without one.
class StampedReceipts : public FieldPairs {
protected:
    void addTables() override
    {
        FieldPairs::addTables();
        timbri = clsDatabaseInternal::AddTable(*db, std::make_shared<tblTimbri>());
        ricevute = clsDatabaseInternal::AddTable(*db, std::make_shared<tblRicevute>());
    }
    void SetUp() override
    {
        FieldPairs::SetUp();
        if (HasFatalFailure()) return;
        admin->execute(QStringLiteral("INSERT INTO Timbri (Codice, Descrizione) VALUES ('T1', 'Tondo')"));
        admin->execute(QStringLiteral("INSERT INTO Ricevute (Numero) VALUES ('R1')"));
    }
    std::shared_ptr<clsTable> timbri, ricevute;
};

} // namespace

TEST_P(FieldPairs, EachPairWritesOnlyWhatChanges)
{
    struct Case {
        const char *what;
        clsDataSource::FieldValues pairs;
        bool changed;
        QString column;  // the column of P2 to look at, empty for none
        QString after;
    };
    const QString principale = link(QStringLiteral("Principale"));
    const Case cases[] = {
        {"the same value", {{QStringLiteral("Codice"), Variant(QStringLiteral("P2"))}}, false, QStringLiteral("Codice"),
         QStringLiteral("P2")},
        {"an empty column", {{QStringLiteral("Gruppo"), Variant(QStringLiteral("G5"))}}, true, QStringLiteral("Gruppo"),
         QStringLiteral("G5")},
        {"an OID text is written without its prefix", {{QStringLiteral("Gruppo"), Variant(QStringLiteral("OID:77"))}},
         true, QStringLiteral("Gruppo"), QStringLiteral("77")},
        {"a name of the caller's own", {{QStringLiteral("Ignota"), Variant(int32_t(5))}}, false, {}, {}},
        {"Empty leaves the column alone", {{QStringLiteral("Gruppo"), Variant()}}, false, QStringLiteral("Gruppo"),
         QStringLiteral("77")},
        {"a single reference", {{QStringLiteral("Principale"), Variant(int32_t(3))}}, true, principale,
         QStringLiteral("3")},
        {"the element it holds already", {{QStringLiteral("Principale"), Variant(int32_t(3))}}, false, principale,
         QStringLiteral("3")},
        {"a code", {{QStringLiteral("Principale"), Variant(QStringLiteral("CODE:E2"))}}, true, principale,
         QStringLiteral("2")},
        {"an element of a list", {{QStringLiteral("Etichette"), Variant(int32_t(4))}}, true, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto p2 = file(QStringLiteral("P2"));
        EXPECT_EQ(p2->SetMatchFieldsRow(c.pairs), c.changed);
        if (p2->RowChanging()) p2->UpdateRow();
        if (!c.column.isEmpty()) {
            EXPECT_EQ(stored(c.column, QStringLiteral("P2")).toString(), c.after);
        }
    }
    EXPECT_EQ(linksOf(2), list({4}));
}

TEST_P(FieldPairs, NamesTheTableDoesNotKnowChangeNothingAndTheOthersApply)
{
    // Names the table does not know are the caller's own: they are passed
    // over, the pairs around them still apply and the row stays sound.
    auto p2 = file(QStringLiteral("P2"));
    EXPECT_TRUE(p2->SetMatchFieldsRow({{QStringLiteral("Ignota"), Variant(int32_t(5))},
                                       {QStringLiteral("Gruppo"), Variant(QStringLiteral("G5"))},
                                       {QStringLiteral("gruppo_"), Variant(QStringLiteral("X"))},
                                       {QStringLiteral("Principale"), Variant(int32_t(3))},
                                       {QStringLiteral("Sconosciuta.Principale.Codice"), Variant(QStringLiteral("P1"))}}));
    EXPECT_FALSE(p2->RowInvalid());
    if (p2->RowChanging()) p2->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("Gruppo"), QStringLiteral("P2")).toString(), QStringLiteral("G5"));
    EXPECT_EQ(stored(link(QStringLiteral("Principale")), QStringLiteral("P2")).toLong(), 3);
    EXPECT_EQ(stored(QStringLiteral("Gruppo"), QStringLiteral("P1")).toString(), QStringLiteral("G1"));
    EXPECT_EQ(rowsOf(QStringLiteral("Pratiche")), 2);

    // A new row given one is written with the others.
    auto ds = source(pratiche);
    ds->OpenData();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))}, {QStringLiteral("Ignota"), Variant(int32_t(5))}});
    EXPECT_FALSE(ds->RowInvalid());
    ds->UpdateRow();
    EXPECT_EQ(rowsOf(QStringLiteral("Pratiche")), 3);
    EXPECT_TRUE(stored(QStringLiteral("Gruppo"), QStringLiteral("P9")).isNullish());
}

TEST_P(FieldPairs, NullIsWrittenIntoAnEmptyColumnAndAParentsColumnIsLeftToTheParent)
{
    // A column that counts as empty is written whatever the value, Null included.
    auto p2 = file(QStringLiteral("P2"));
    EXPECT_TRUE(p2->SetMatchFieldsRow({{QStringLiteral("Gruppo"), Variant::null()}}));
    if (p2->RowChanging()) p2->UpdateRow();
    EXPECT_TRUE(stored(QStringLiteral("Gruppo"), QStringLiteral("P2")).isNullish());

    // An urgent file's pairs for the file it extends are the parent row's
    // business: the row itself neither writes them nor counts them.
    auto urgent = source(urgenti);
    urgent->setDataCacheable(false);
    ASSERT_TRUE(urgent->RowFirst());
    EXPECT_FALSE(urgent->SetMatchFieldsRow({{QStringLiteral("Codice"), Variant(QStringLiteral("PX"))}}));
    if (urgent->RowChanging()) urgent->UpdateRow();
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Pratiche ORDER BY Codice")),
              (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
}

TEST_P(FieldPairs, ContainerPairsFindOrMakeTheContainerRow)
{
    // An existing file by its code: the label becomes its main label.
    auto e5 = label(QStringLiteral("E5"));
    e5->SetMatchFieldsRow({{QStringLiteral("Pratiche.Principale.Codice"), Variant(QStringLiteral("P2"))}});
    EXPECT_EQ(stored(link(QStringLiteral("Principale")), QStringLiteral("P2")).toLong(), 5);

    // A file that is not there is made, with the label as its main label.
    e5->SetMatchFieldsRow({{QStringLiteral("Pratiche.Principale.Codice"), Variant(QStringLiteral("P7"))}});
    EXPECT_EQ(stored(link(QStringLiteral("Principale")), QStringLiteral("P7")).toLong(), 5);
    EXPECT_EQ(rowsOf(QStringLiteral("Pratiche")), 3);

    // A list: the label joins the file's labels.
    e5->SetMatchFieldsRow({{QStringLiteral("Pratiche.Etichette.Codice"), Variant(QStringLiteral("P1"))}});
    EXPECT_EQ(linksOf(1), list({1, 2, 5}));

    // The file that holds the label already takes the other values, in one
    // cycle with its code; a second container is a second cycle.
    auto e1 = label(QStringLiteral("E1"));
    e1->SetMatchFieldsRow({{QStringLiteral("Pratiche.Principale.Codice"), Variant(QStringLiteral("P1"))},
                           {QStringLiteral("Descrizione"), Variant(QStringLiteral("Scarlatta"))},
                           {QStringLiteral("Pratiche.Principale.Gruppo"), Variant(QStringLiteral("G9"))},
                           {QStringLiteral("Pratiche.Etichette.Codice"), Variant(QStringLiteral("P2"))}});
    if (e1->RowChanging()) e1->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("Gruppo"), QStringLiteral("P1")).toString(), QStringLiteral("G9"));
    EXPECT_EQ(stored(link(QStringLiteral("Principale")), QStringLiteral("P1")).toLong(), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("Pratiche")), 3) << "no file made for a file found";
    EXPECT_EQ(linksOf(2), list({1}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Etichette WHERE Codice = 'E1'")).toString(),
              QStringLiteral("Scarlatta"));
}

TEST_P(FieldPairs, AContainerRowThatCannotBeWrittenNamesItsKeyAndTheWritesFailure)
{
    // The database keeps groups unique where the table does not: a new file
    // in P1's group passes the table's checks and fails its write.
    admin->execute(QStringLiteral("CREATE UNIQUE INDEX GruppoUnico ON Pratiche (Gruppo)"));
    auto e5 = label(QStringLiteral("E5"));

    const auto [number, text] = failureOf([&] {
        e5->SetMatchFieldsRow({{QStringLiteral("Pratiche.Principale.Codice"), Variant(QStringLiteral("P9"))},
                               {QStringLiteral("Pratiche.Principale.Gruppo"), Variant(QStringLiteral("G1"))}});
    });

    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidArgument);
    const QString head = QStringLiteral("L'elemento della tabella Pratiche (Container) con chiave '");
    const QString tail = QStringLiteral("' non è stato identificato, il tentativo di inserimento non è riusito per "
                                        "mancanza di uno o più dati. L'errore in memorizzazione dati è il seguente: ");
    EXPECT_TRUE(text.contains(head) && text.indexOf(tail) > text.indexOf(head)) << text.toStdString();
    EXPECT_TRUE(text.mid(text.indexOf(head) + head.size()).contains(QStringLiteral("P9"))) << "the key searched";
    EXPECT_EQ(rowsOf(QStringLiteral("Pratiche")), 2) << "the new file is dropped";
}

TEST_P(FieldPairs, AReferenceTakesTheRowsOfADataSourceOnTheSameConnection)
{
    // Not owned and on one connection: the reference points at the rows
    // themselves, as SetReference with the data source does.
    const QString principale = link(QStringLiteral("Principale"));
    auto p2 = file(QStringLiteral("P2"));
    EXPECT_TRUE(p2->SetMatchFieldsRow({{QStringLiteral("Principale"), clsDataSource::PairValue(label(QStringLiteral("E4")))}}));
    auto two = source(etichette, QStringLiteral("Codice IN ('E3', 'E5')"), QStringLiteral("Codice"));
    two->RowFirst();
    EXPECT_TRUE(p2->SetMatchFieldsRow({{QStringLiteral("Etichette"), clsDataSource::PairValue(two)}}));
    if (p2->RowChanging()) p2->UpdateRow();
    EXPECT_EQ(stored(principale, QStringLiteral("P2")).toLong(), 4);
    EXPECT_EQ(linksOf(2), list({3, 5}));
    EXPECT_EQ(rowsOf(QStringLiteral("Etichette")), 5) << "no label copied";

    // A new file made with one, over the label its handler sets.
    events->mainOnNewRow = Variant(int32_t(1));
    auto ds = source(pratiche);
    ds->OpenData();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))},
                {QStringLiteral("Principale"), clsDataSource::PairValue(label(QStringLiteral("E2")))}});
    ds->UpdateRow();
    EXPECT_EQ(stored(principale, QStringLiteral("P9")).toLong(), 2);

    // A data source names no column: a column given one is left alone.
    auto p1 = file(QStringLiteral("P1"));
    EXPECT_FALSE(p1->SetMatchFieldsRow({{QStringLiteral("Gruppo"), clsDataSource::PairValue(label(QStringLiteral("E3")))}}));
    EXPECT_EQ(stored(QStringLiteral("Gruppo"), QStringLiteral("P1")).toString(), QStringLiteral("G1"));
}

TEST_P(FieldPairs, ADataSourceOfAnotherConnectionIsCopiedIntoThisArchive)
{
    // Label E9 is only in another archive (SQLite, whatever this one is).
    const auto other = std::make_shared<clsConnection>();
    other->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("altro.sqlite"))), {}, {}, {}, krxtSQLite);
    db->DB_CheckUpdate(*other);
    const auto elsewhere = etichette->GetDataSource(other, DataSourceQuery{});
    elsewhere->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("E9"))},
                       {QStringLiteral("Descrizione"), Variant(QStringLiteral("Viola"))}});
    elsewhere->RowFirst();

    auto ds = source(pratiche);
    ds->OpenData();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))},
                {QStringLiteral("Principale"), clsDataSource::PairValue(elsewhere)}});
    ds->UpdateRow();
    const Variant copied = scalar(QStringLiteral("SELECT OID FROM Etichette WHERE Codice = 'E9'"));
    ASSERT_FALSE(copied.isNullish()) << "the label was not copied";
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Etichette WHERE Codice = 'E9'")).toString(),
              QStringLiteral("Viola"));
    EXPECT_EQ(stored(link(QStringLiteral("Principale")), QStringLiteral("P9")).toLong(), copied.toLong());

    // An empty data source there copies nothing, yet counts as a change.
    DataSourceQuery nothing;
    nothing.where = QStringLiteral("Codice = 'E0'");
    const auto none = etichette->GetDataSource(other, nothing);
    auto p2 = file(QStringLiteral("P2"));
    EXPECT_TRUE(p2->SetMatchFieldsRow({{QStringLiteral("Principale"), clsDataSource::PairValue(none)}}));
    EXPECT_EQ(rowsOf(QStringLiteral("Etichette")), 6);
}

TEST_P(FieldPairs, AnOwnedReferenceTakesACopyOfTheRowsOfADataSource)
{
    // An owned element belongs to one row: the reference gets a copy, the
    // rows given stay where they are (A1 with P1) and the element P2 owned
    // before goes.
    const auto attachment = [&](const QString &name) {
        auto ds = source(allegati, QStringLiteral("Nome = '") + name + QLatin1Char('\''));
        ds->setDataCacheable(false);
        EXPECT_TRUE(ds->RowFirst()) << name.toStdString();
        return ds;
    };
    const QString allegato = link(QStringLiteral("Allegato"));
    auto p2 = file(QStringLiteral("P2"));
    EXPECT_TRUE(p2->SetMatchFieldsRow({{QStringLiteral("Allegato"), clsDataSource::PairValue(attachment(QStringLiteral("A2")))}}));
    if (p2->RowChanging()) p2->UpdateRow();
    EXPECT_EQ(rows(QStringLiteral("SELECT OID, Nome FROM Allegati ORDER BY OID")),
              QStringList({QStringLiteral("1|A1"), QStringLiteral("2|A2"), QStringLiteral("3|A3"), QStringLiteral("4|A2")}));
    EXPECT_EQ(stored(allegato, QStringLiteral("P2")).toLong(), 4);

    EXPECT_TRUE(p2->SetMatchFieldsRow({{QStringLiteral("Allegato"), clsDataSource::PairValue(attachment(QStringLiteral("A1")))}}));
    if (p2->RowChanging()) p2->UpdateRow();
    EXPECT_EQ(rows(QStringLiteral("SELECT OID, Nome FROM Allegati ORDER BY OID")),
              QStringList({QStringLiteral("1|A1"), QStringLiteral("2|A2"), QStringLiteral("3|A3"), QStringLiteral("5|A1")}));
    EXPECT_EQ(stored(allegato, QStringLiteral("P2")).toLong(), 5);
    EXPECT_EQ(stored(allegato, QStringLiteral("P1")).toLong(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldPairs, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

TEST_P(StampedReceipts, AnOwnedElementThatCannotTakeANewKeyIsNotCopiedWithinTheArchive)
{
    // An owned element is copied for the row; within one archive the copy of
    // a stamp would need a key of its own, which the database does not give:
    // the pair is passed over, nothing is copied or linked.
    auto receipt = source(ricevute, QStringLiteral("Numero = 'R1'"));
    ASSERT_TRUE(receipt->RowFirst());
    auto stamp = source(timbri, QStringLiteral("Codice = 'T1'"));
    ASSERT_TRUE(stamp->RowFirst());
    EXPECT_FALSE(receipt->SetMatchFieldsRow({{QStringLiteral("Timbro"), clsDataSource::PairValue(stamp)}}));
    EXPECT_FALSE(receipt->RowChanging());
    EXPECT_EQ(rows(QStringLiteral("SELECT Codice, Descrizione FROM Timbri")), QStringList{QStringLiteral("T1|Tondo")});
    EXPECT_TRUE(scalar(QStringLiteral("SELECT %1 FROM Ricevute WHERE Numero = 'R1'")
                           .arg(ricevute->ReferenceOIDColumnName(QStringLiteral("Timbro"))))
                    .isNullish());

    // The other pairs of the list are applied all the same.
    EXPECT_TRUE(receipt->SetMatchFieldsRow({{QStringLiteral("Timbro"), clsDataSource::PairValue(stamp)},
                                            {QStringLiteral("Numero"), Variant(QStringLiteral("R2"))}}));
    if (receipt->RowChanging()) receipt->UpdateRow();
    EXPECT_EQ(rows(QStringLiteral("SELECT Numero FROM Ricevute")), QStringList{QStringLiteral("R2")});
    EXPECT_EQ(rows(QStringLiteral("SELECT Codice FROM Timbri")), QStringList{QStringLiteral("T1")});
}

INSTANTIATE_TEST_SUITE_P(Engines, StampedReceipts, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
