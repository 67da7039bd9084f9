// Row validation over a real archive: suppliers that extend subjects (a
// parent chain), with a required column, one restricted to constant
// selections, one the user may not edit, a single reference and a multiple
// reference that needs two elements. The checks read the row as it stands
// in the data source; the OnUpdateRow pass lets the table class fill it.

#include "datasource_fixture.h"

#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "util/modGlobal_errors.h"

#include "com/ComError.h"

using com::Variant;
using kotest::DataSourceArchive;

namespace {

// Checks ValidateRowValues and the clearing of owned elements on a small schema in which Fornitori
// extends Soggetti, refers to Categorie once singly and once multiply, and owns an office in Sedi
// that Visite may also name. The base SetUp must come first, as the tables registered in addTables
// have to exist before the one complete supplier is inserted by plain SQL. Tests take that row
// with supplier() or start a pending one with newSupplier(), then call validate(). The
// SupplierRules object is shared by fixture and table class, so flags set in a test steer what the
// library's calls do.
class tblSoggetti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Soggetti"));
        identity.setDescription(QStringLiteral("Soggetti"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 30);
        // The closing false makes the phone optional: SetUp stores NULL in it and that supplier
        // still validates.
        col.Add(QStringLiteral("Telefono"), krxdText, 20, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
    }
};

/// The suppliers' table class: writes down each OnUpdateRow with the
/// validating flag, fills a missing VAT number when asked, refuses when asked.
class SupplierRules final : public itfSetData {
public:
    QStringList log;
    bool fillVat = false;
    bool refuse = false;
    void OnUpdateRow(clsDataSource &ds) override
    {
        // The same handler is called by the validating pass and by the write itself; RowValidating
        // is what tells them apart in the log.
        log << (ds.RowValidating() ? QStringLiteral("OnUpdateRow validating") : QStringLiteral("OnUpdateRow"));
        // Thrown after the line is logged, so a refused call leaves its trace as well.
        if (refuse) throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), QStringLiteral("fornitore rifiutato"));
        // Only a missing number is filled in; one given by the caller stays. The row is changed
        // from inside the pass, before its values are checked.
        if (fillVat && ds.ColValueIsNull(QStringLiteral("Piva")))
            ds.setColValue(QStringLiteral("Piva"), Variant(QStringLiteral("01234567890")));
    }
};

class tblSedi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Sedi"));
        identity.setDescription(QStringLiteral("Sedi"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Indirizzo"), krxdText, 40);
    }
};

/// Visits to an office: they name it, and it is not theirs.
class tblVisite final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Visite"));
        identity.setDescription(QStringLiteral("Visite"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) override
    {
        ref.Add(QStringLiteral("Sede"), QStringLiteral("Sedi"));
    }
};

class tblFornitori final : public itfDefTable {
public:
    // Handed to the library by DefineDefaultData, so it has to be set before the table is
    // registered, as addTables does.
    std::shared_ptr<itfSetData> rules;
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Fornitori"));
        identity.setDescription(QStringLiteral("Fornitori"));
        // Puts Soggetti one level above: a supplier row points at a subject row, and Nome and
        // Telefono are read and set through the supplier.
        identity.setParentTableName(QStringLiteral("Soggetti"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        // Required, as no closing false is given; the tests leave it out to provoke a Null
        // failure.
        col.Add(QStringLiteral("Piva"), krxdText, 11);
        // Only a system user may set the credit line.
        col.Add(QStringLiteral("Fido"), krxdDouble, 0, {}, {}, krulUserSystem, krulUserMissingParam, krulUserSystem);
        // The list pairs each value with its text, so A and S are accepted and Z is not. The false
        // before it makes the column optional: Null passes, a wrong value does not.
        col.Add(QStringLiteral("Stato"), krxdText, 1, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false, {}, QStringLiteral("A|Attivo|S|Sospeso"));
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"));
        // A multiple reference, kept in a cross reference table and not in a column of Fornitori.
        // The closing 2 is the least number of elements a valid row needs.
        ref.Add(QStringLiteral("Marche"), QStringLiteral("Categorie"), true, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 2);
        // The supplier's own office: made for it and deleted with it.
        ref.Add(QStringLiteral("Sede"), QStringLiteral("Sedi"), false, true, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
    }
    // Makes the shared rules object the table class of the suppliers.
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = rules; }
};

class RowValidation : public DataSourceArchive {
protected:
    // Tables are added before those that name them: Soggetti and Sedi ahead of Fornitori, Sedi
    // ahead of Visite.
    void addTables() override
    {
        rules = std::make_shared<SupplierRules>();
        auto suppliers = std::make_shared<tblFornitori>();
        // The table class and the fixture hold the same object, so a test can still change its
        // flags once the tables are registered.
        suppliers->rules = rules;
        soggetti = clsDatabaseInternal::AddTable(*db, std::make_shared<tblSoggetti>());
        sedi = clsDatabaseInternal::AddTable(*db, std::make_shared<tblSedi>());
        fornitori = clsDatabaseInternal::AddTable(*db, suppliers);
        visite = clsDatabaseInternal::AddTable(*db, std::make_shared<tblVisite>());
    }

    void SetUp() override
    {
        DataSourceArchive::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this line the
        // inserts would run on an archive that is not there.
        if (HasFatalFailure()) return;
        // One complete supplier: subject 1, category 1, brands 2 and 3.
        admin->execute(QStringLiteral("INSERT INTO Soggetti (Nome, Telefono) VALUES ('Rossi srl', NULL)"));
        // The leading 1 is the OID of the subject inserted just above, the first row of its table.
        // Written by plain SQL, the row can have a credit line although the user of the data
        // source may not set one.
        admin->execute(QStringLiteral("INSERT INTO Fornitori (%1, Piva, Fido, Stato, %2) VALUES (1, '0001', 500, 'A', 1)")
                           .arg(fornitori->ParentOIDColumnName(),
                                fornitori->ReferenceOIDColumnName(QStringLiteral("Categoria"))));
        for (const int brand : {2, 3}) addBrand(1, brand);
    }

    void addBrand(int supplier, int category)
    {
        const auto brands = fornitori->References()->Item(QStringLiteral("Marche"));
        // The first arg call fills %1 to %3 with the table and its two link columns, the next two
        // fill %4 and %5. The supplier goes to the containing side and the category to the
        // referenced side; swapped, the row would link other elements.
        admin->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                           .arg(brands->CrossReferenceTableName(),
                                brands->CrossContainerReference()->UniqueContainerRefOIDColName(false),
                                brands->CrossReferencedReference()->UniqueContainerRefOIDColName(false))
                           .arg(supplier)
                           .arg(category));
    }

    std::shared_ptr<clsDataSource> supplier()
    {
        auto ds = source(fornitori);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }

    /// A new supplier with every value but those left out; its two brands
    /// are recorded as the reference code records them during an edit.
    std::shared_ptr<clsDataSource> newSupplier(const QStringList &leftOut = {},
                                               const clsDataSource::FieldValues &more = {})
    {
        const clsDataSource::FieldValues all = {
            {QStringLiteral("Nome"), Variant(QStringLiteral("Verdi snc"))},
            {QStringLiteral("Piva"), Variant(QStringLiteral("0009"))},
            {QStringLiteral("Fido"), Variant(100.0)},
            {QStringLiteral("Stato"), Variant(QStringLiteral("S"))},
            {QStringLiteral("Categoria"), Variant(int32_t(3))},
        };
        // A value is replaced by naming its column in leftOut and giving the new one in more:
        // leaving out Stato and adding Stato with Z yields one entry for it, not two.
        clsDataSource::FieldValues values;
        for (const auto &pair : all)
            if (!leftOut.contains(pair.first)) values.push_back(pair);
        values.insert(values.end(), more.begin(), more.end());
        auto ds = source(fornitori);
        ds->NewRow(values);
        // Recorded after NewRow, because the elements belong to the edit that call opens. Without
        // them a new supplier would have no brand and fail on its minimum of two.
        const auto cache = clsDataSourceInternal::GetSharedCache(*ds, QStringLiteral("Marche"), true);
        // The key is the OID as text and the value the OID as a number. The Exists test keeps a
        // key already recorded from being added twice.
        for (const int brand : {2, 3})
            if (!cache->Exists(QString::number(brand)))
                cache->Add(QString::number(brand), std::make_shared<Variant>(int32_t(brand)));
        return ds;
    }

    struct Outcome {
        Kestrel_ErrorCode code;
        QString column;
        QString message;
    };
    // Gathers the three results of one call, so that a test can compare them together.
    static Outcome validate(clsDataSource &ds, const QString &sequence = {}, bool onUpdate = false)
    {
        // The message starts as stale, so a case that expects an empty text also proves that the
        // call clears it and does not merely leave it alone.
        Outcome out{krxrNone, {}, QStringLiteral("stale")};
        out.code = ds.ValidateRowValues(out.column, &out.message, sequence, onUpdate);
        return out;
    }

    /// The offices' addresses, in order.
    QStringList offices()
    {
        QStringList left;
        // A fresh data source for each call, so the list shows what the table holds now and not
        // what an earlier reading found.
        auto rows = source(sedi, {}, QStringLiteral("Indirizzo"));
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            left << rows->ColValue(QStringLiteral("Indirizzo")).toString();
        return left;
    }

    std::shared_ptr<SupplierRules> rules;
    std::shared_ptr<clsTable> soggetti, fornitori, sedi, visite;
};

} // namespace

TEST_P(RowValidation, EachKindOfFailureNamesItsItemAndMessage)
{
    struct Case {
        const char *what;
        QStringList leftOut;
        clsDataSource::FieldValues more;
        Kestrel_ErrorCode code;
        const char *column;
        const char *message;
    };
    // Each case starts from the complete row and spoils it. Where Piva and Nome are both missing,
    // only Nome is reported: the check stops at the first failure, and the parent level is gone
    // through before the supplier's own columns.
    const Case cases[] = {
        {"a complete row", {}, {}, krxrNone, "", ""},
        {"a non-required column left Null", {QStringLiteral("Stato")}, {}, krxrNone, "", ""},
        {"a required column missing", {QStringLiteral("Piva")}, {}, krxrValidateNullValue, "Piva", ""},
        {"a value outside the selections", {QStringLiteral("Stato")}, {{QStringLiteral("Stato"), Variant(QStringLiteral("Z"))}},
         krxrInvalidSelectionValue, "Stato", "Specificare un valore per [Stato] selezionandolo tra quelli disponibili."},
        {"the parent table's part is checked first", {QStringLiteral("Piva"), QStringLiteral("Nome")}, {},
         krxrValidateNullValue, "Nome", ""},
        // The code's own text says it all: no message repeats it.
        {"an empty single reference", {QStringLiteral("Categoria")}, {}, krxrValidateNullValue, "Categoria", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new pending row for each case, so that no failure is carried over to the next.
        auto ds = newSupplier(c.leftOut, c.more);

        const Outcome out = validate(*ds);

        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.column, QString::fromUtf8(c.column));
        EXPECT_EQ(out.message, QString::fromUtf8(c.message));
        EXPECT_TRUE(ds->RowAdding()) << "validation writes nothing";
        // Ends the pending row before its data source is let go, so nothing of one case reaches
        // the archive the next one uses.
        EXPECT_TRUE(ds->CancelRow());
    }
    // Every case started a supplier together with its subject; only the pair inserted by SetUp may
    // be left.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Fornitori")).toLong(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Soggetti")).toLong(), 1);

    // A stored row read back whole is valid.
    EXPECT_EQ(validate(*supplier()).code, krxrNone);
}

TEST_P(RowValidation, AMultipleReferenceNeedsItsMinimumOfElements)
{
    // The stored supplier has brands 2 and 3. With the link to 3 gone one is left, below the
    // minimum of two.
    admin->execute(QStringLiteral("DELETE FROM ") + fornitori->References()->Item(QStringLiteral("Marche"))->CrossReferenceTableName()
                   + QStringLiteral(" WHERE ") + fornitori->References()->Item(QStringLiteral("Marche"))->CrossReferencedReference()->UniqueContainerRefOIDColName(false)
                   + QStringLiteral(" = 3"));
    auto ds = supplier();

    Outcome out = validate(*ds);
    EXPECT_EQ(out.code, krxrInsufficientData);
    EXPECT_EQ(out.column, QStringLiteral("Marche"));
    EXPECT_EQ(out.message, QStringLiteral("Devi impostare almeno 2 Marche"));

    // The language is changed with the data source already open, and the next message follows it.
    // The name of the reference is the same in both languages.
    db->setLocaleLanguage(ollEnglish);
    out = validate(*ds);
    EXPECT_EQ(out.message, QStringLiteral("You must set at least 2 Marche"));

    // An element the edit recorded counts with the stored ones; a stored one
    // recorded again counts once.
    const auto cache = clsDataSourceInternal::GetSharedCache(*ds, QStringLiteral("Marche"), true);
    // Brand 2 is both stored and recorded: the two sets together hold only 2, so the count is
    // still one.
    cache->Add(QStringLiteral("2"), std::make_shared<Variant>(int32_t(2)));
    EXPECT_EQ(validate(*ds).code, krxrInsufficientData);
    // Stored 2 with recorded 2 and 4 makes two different brands, which meets the minimum.
    cache->Add(QStringLiteral("4"), std::make_shared<Variant>(int32_t(4)));
    EXPECT_EQ(validate(*ds).code, krxrNone);
}

TEST_P(RowValidation, TheCustomSequenceComesFirstAtEachLevel)
{
    // The row has two faults, a missing Piva and a wrong Stato. As only the first one met is
    // reported, the column named reveals the order of the checks.
    auto ds = newSupplier({QStringLiteral("Piva"), QStringLiteral("Stato")},
                          {{QStringLiteral("Stato"), Variant(QStringLiteral("Z"))}});

    // With no sequence the order is that of DefineStructure, where Piva is added before Stato.
    EXPECT_EQ(validate(*ds).column, QStringLiteral("Piva")) << "the table's order";
    EXPECT_EQ(validate(*ds, QStringLiteral("Stato,Piva")).column, QStringLiteral("Stato"));
    // An entry of another level or of no level is passed over; entries are
    // taken as written, so " Stato" names nothing and Stato keeps its place.
    EXPECT_EQ(validate(*ds, QStringLiteral("Telefono,Nessuno, Stato")).column, QStringLiteral("Piva"));
    ds->CancelRow();

    // The parent level still comes first, whatever the sequence.
    ds = newSupplier({QStringLiteral("Nome"), QStringLiteral("Stato")},
                     {{QStringLiteral("Stato"), Variant(QStringLiteral("Z"))}});
    // Nome belongs to Soggetti. The sequence moves Stato forward only among the supplier's own
    // columns, so the fault of the parent level is still met first.
    EXPECT_EQ(validate(*ds, QStringLiteral("Stato")).column, QStringLiteral("Nome"));
    ds->CancelRow();
}

TEST_P(RowValidation, AFailureTheUserCannotMendIsReportedOnlyWhenNothingElseFails)
{
    auto ds = newSupplier({QStringLiteral("Fido")});
    // The whole test rests on this right being missing; were the user allowed to add Fido, both
    // cases below would prove nothing.
    ASSERT_FALSE(ds->ColField(QStringLiteral("Fido"))->CanUserAdd());

    // Fido is the only fault, so it is reported even though the user cannot mend it.
    Outcome out = validate(*ds);
    EXPECT_EQ(out.code, krxrValidateNullValue);
    EXPECT_EQ(out.column, QStringLiteral("Fido"));
    ds->CancelRow();

    // Fido comes before Stato in the table's order, so by order alone it would be named. It is
    // passed over because the user can do something about Stato and nothing about Fido.
    ds = newSupplier({QStringLiteral("Fido"), QStringLiteral("Stato")}, {{QStringLiteral("Stato"), Variant(QStringLiteral("Z"))}});
    out = validate(*ds);
    EXPECT_EQ(out.code, krxrInvalidSelectionValue) << "the failure the user can mend wins";
    EXPECT_EQ(out.column, QStringLiteral("Stato"));
    ds->CancelRow();
}

TEST_P(RowValidation, TheUpdatePassLetsTheTableClassFillTheRow)
{
    rules->fillVat = true;

    // A row neither added nor edited hears nothing; the checks still run.
    EXPECT_EQ(validate(*supplier(), {}, true).code, krxrNone);
    // The handler would have logged its line had it been called, so an empty log proves that the
    // pass left out a row with no edit.
    EXPECT_TRUE(rules->log.isEmpty());

    // Without the pass this row fails on Piva with krxrValidateNullValue; here the handler fills
    // it before the values are checked.
    auto ds = newSupplier({QStringLiteral("Piva")});
    const Outcome out = validate(*ds, {}, true);
    EXPECT_EQ(out.code, krxrNone);
    EXPECT_EQ(rules->log, QStringList{QStringLiteral("OnUpdateRow validating")});
    EXPECT_FALSE(ds->RowValidating());
    EXPECT_EQ(ds->ColValue(QStringLiteral("Piva")).toString(), QStringLiteral("01234567890"));
    // The value filled in stays in the pending row, and nothing has been written yet.
    EXPECT_TRUE(ds->RowAdding());

    // A refusal reaches the caller as raised, and the flag is down.
    rules->refuse = true;
    // A fresh name, still empty afterwards: the refusal leaves the call before any check could
    // name a column.
    QString column;
    try {
        // Null is accepted for the message when the caller does not want the text.
        ds->ValidateRowValues(column, nullptr, {}, true);
        // Reached only when nothing was thrown, which would otherwise let the test pass without
        // any refusal.
        ADD_FAILURE() << "the refusal is raised";
    } catch (const com::ComError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("fornitore rifiutato"))) << e.description().toStdString();
    }
    // The flag must come down on the way out of an exception too, or the later write would be
    // logged as a validating pass.
    EXPECT_FALSE(ds->RowValidating());
    EXPECT_TRUE(column.isEmpty());
    // Lowered before the write, since UpdateRow calls the same handler and would be refused as
    // well.
    rules->refuse = false;

    // Validated, the row is written with its parent row.
    rules->log.clear();
    EXPECT_FALSE(ds->UpdateRow().isNullish());
    // One call, without the word validating: the write tells the table class again, and the
    // handler finds Piva already filled.
    EXPECT_EQ(rules->log, QStringList{QStringLiteral("OnUpdateRow")});
    // The subject is stored along with the supplier, though the test asked only for the supplier
    // to be written.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Soggetti WHERE Nome = 'Verdi snc'")).toLong(), 1);
}

TEST_P(RowValidation, ErrorTextsFollowTheDatabaseLanguage)
{
    auto ds = supplier();
    EXPECT_EQ(ds->GetErrorDescription(krxrValidateNullValue), QStringLiteral("Valore del campo non impostato"));
    db->setLocaleLanguage(ollEnglish);
    // The text is looked up in the language set at the time of the call, so the data source opened
    // before the change needs no reopening.
    EXPECT_EQ(ds->GetErrorDescription(krxrInsufficientData), QStringLiteral("Insufficient data"));
    EXPECT_THROW(ds->GetErrorDescription(krxrMissingReferenceProperty), com::ComError) << "a code without a text";
}

TEST_P(RowValidation, TheSelectionNarrowsToTheRowsReferringToAnElement)
{
    // The new subject gets OID 2, the number its supplier refers to below. That supplier has
    // category 2 and the first one has category 1, so each category selects exactly one row.
    admin->execute(QStringLiteral("INSERT INTO Soggetti (Nome) VALUES ('Bianchi spa')"));
    admin->execute(QStringLiteral("INSERT INTO Fornitori (%1, Piva, Fido, %2) VALUES (2, '0002', 0, 2)")
                       .arg(fornitori->ParentOIDColumnName(),
                            fornitori->ReferenceOIDColumnName(QStringLiteral("Categoria"))));
    addBrand(2, 4);

    auto byCategory = source(fornitori);
    EXPECT_EQ(byCategory->AddQueryReferenceSelection(QStringLiteral("Categoria"), Variant(int32_t(2))), QString());
    EXPECT_TRUE(byCategory->SelParamChanged());
    ASSERT_EQ(byCategory->RowCount(true), 1);
    ASSERT_TRUE(byCategory->RowFirst());
    EXPECT_EQ(byCategory->ColValue(QStringLiteral("Piva")).toString(), QStringLiteral("0002"));

    // Joined to what was selected before.
    auto narrowed = source(fornitori, QStringLiteral("Piva = '0002'"));
    narrowed->AddQueryReferenceSelection(QStringLiteral("Categoria"), Variant(int32_t(1)));
    EXPECT_EQ(narrowed->RowCount(true), 0);
}

TEST_P(RowValidation, OwnedElementsTheRowNoLongerNamesGoWhenTheEditEnds)
{
    // The offices get OIDs 1 to 4 in the order they are inserted, so office n is the one at Via n
    // in the lists below.
    for (int i = 1; i <= 4; ++i)
        admin->execute(QStringLiteral("INSERT INTO Sedi (Indirizzo) VALUES ('Via %1')").arg(i));
    // The reference code records each office it makes during an edit.
    const auto record = [](clsDataSource &ds, int office) {
        clsDataSourceInternal::GetSharedCache(ds, QStringLiteral("Sede"), true)
            ->Add(QString::number(office), std::make_shared<Variant>(int32_t(office)));
    };

    // Inside an edit (a column changed first): a reference set outside one is written at once.
    auto ds = supplier();
    ds->setColValue(QStringLiteral("Piva"), Variant(QStringLiteral("0002")));
    // Recorded are offices 1 and 2 and the written row names 2, so 1 goes. Offices 3 and 4 stay
    // though no row names them: only what the edit recorded is weighed.
    ds->setColValue(QStringLiteral("Sede"), Variant(int32_t(2)));
    record(*ds, 1);
    record(*ds, 2);
    ds->UpdateRow();
    EXPECT_EQ(offices(), (QStringList{QStringLiteral("Via 2"), QStringLiteral("Via 3"), QStringLiteral("Via 4")}))
        << "the office the written row names stays, the one it dropped goes";
    // The record is emptied when the edit ends, so the next edit does not weigh these offices
    // again.
    EXPECT_EQ(clsDataSourceInternal::GetSharedCache(*ds, QStringLiteral("Sede"), false)->Count(), 0);

    ds->setColValue(QStringLiteral("Piva"), Variant(QStringLiteral("0003")));
    ds->setColValue(QStringLiteral("Sede"), Variant(int32_t(3)));
    record(*ds, 3);
    // The cancel puts the row back on office 2, so office 3, recorded in this edit, is left over
    // and deleted.
    EXPECT_TRUE(ds->CancelRow());
    EXPECT_EQ(offices(), (QStringList{QStringLiteral("Via 2"), QStringLiteral("Via 4")}))
        << "a cancelled edit takes away the office it made";
    // The row names the office of the last write again, and that office was not touched.
    EXPECT_EQ(ds->ColReferenceOID(QStringLiteral("Sede")).toLong(), 2);
}

TEST_P(RowValidation, AnOwnedElementLeftOverIsDeletedWithoutTheLibrarysChecksOfWhatNamesIt)
{
    for (int i = 1; i <= 2; ++i)
        admin->execute(QStringLiteral("INSERT INTO Sedi (Indirizzo) VALUES ('Via %1')").arg(i));
    // A visit names the first office: the library's deletion checks would
    // refuse to delete it, and only a key the database keeps may.
    admin->execute(QStringLiteral("INSERT INTO Visite (%1) VALUES (1)").arg(visite->ReferenceOIDColumnName(QStringLiteral("Sede"))));
    auto ds = supplier();
    ds->setColValue(QStringLiteral("Piva"), Variant(QStringLiteral("0002")));
    ds->setColValue(QStringLiteral("Sede"), Variant(int32_t(2)));
    // Both offices are recorded while the row now names 2, so office 1, the one the visit points
    // at, is the one left over.
    for (const int office : {1, 2})
        clsDataSourceInternal::GetSharedCache(*ds, QStringLiteral("Sede"), true)
            ->Add(QString::number(office), std::make_shared<Variant>(int32_t(office)));

    // The engines part here: SQLite enforces the key and refuses the deletion, and the error
    // reaches the caller of UpdateRow.
    if (kind == krxtSQLite) {
        // The archive keeps the visit's key to the office.
        const com::ComError e = raisedError([&] { ds->UpdateRow(); });
        EXPECT_TRUE(e.description().contains(QStringLiteral("FOREIGN KEY"))) << e.description().toStdString();
        // Neither office may be missing after the refused deletion.
        EXPECT_EQ(offices(), (QStringList{QStringLiteral("Via 1"), QStringLiteral("Via 2")}));
        // The checks below expect the office to be gone, so they hold only for the other engines.
        return;
    }
    // On the other engines the deletion goes through although the visit still names office 1,
    // which shows that the library did not run its own checks.
    ds->UpdateRow();
    EXPECT_EQ(offices(), QStringList{QStringLiteral("Via 2")}) << "the office made for the row and left over is gone";
    EXPECT_EQ(ds->ColReferenceOID(QStringLiteral("Sede")).toLong(), 2);
}

// Runs the suite once for each entry of kEngines; the fixture's kind tells a test which engine it
// is on where the outcome differs.
INSTANTIATE_TEST_SUITE_P(Engines, RowValidation, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
