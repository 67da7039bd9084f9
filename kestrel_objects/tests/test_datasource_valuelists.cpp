// Rows from name/value lists over a real archive: lists applied to the
// current row, read back from it and copied to another row, rows added in a
// reference's data source, the parent table's part of an inherited row, and
// bad values refused with the column named and the database unchanged.

#include "datasource_values_fixture.h"

#include "util/modGlobal_errors.h"

using com::Variant;
using kotest::CardArchive;

namespace {

// A list in array form is flat: name, value, name, value. The items are taken by value and moved,
// so a test can write them in braces at the call.
Variant arrayOf(std::vector<Variant> items) { return Variant(com::SafeArray::fromList(std::move(items))); }

/// The names of a list, in order.
QStringList namesOf(const Variant &array)
{
    QStringList names;
    // FieldValuesFromArray gives pairs; just the names are kept, so the tests using this helper
    // say which columns a list holds and in what order, not what it sets them to.
    for (const auto &[name, value] : clsDataSource::FieldValuesFromArray(array)) names << name;
    return names;
}

/// The program's notification object, writing down the actions it hears.
class ActionLog final : public itfNotifyEvent {
public:
    // In the order heard. The object and the text that come with an action are dropped.
    std::vector<Kestrel_ActionEvents> actions;
    void OnEvent(Kestrel_ActionEvents action, const KestrelObject &, const QString &) override
    {
        actions.push_back(action);
    }
};

class ValueLists : public CardArchive {
protected:
    // Asks the database itself, so a row still being edited in a data source does not count until
    // it is written.
    int countCards() { return scalar(QStringLiteral("SELECT COUNT(*) FROM Schede")).toLong(); }
};

} // namespace

// FieldValuesFromArray refuses nothing here: input that is no list gives an empty one, and a last
// name without its value is dropped, so Sigla, x, Pezzi yields Sigla alone.
TEST_P(ValueLists, AnArrayOfVariantsIsReadInPairs)
{
    // Bounds 0 to 1 make two elements, enough for one pair. The list must come out empty because
    // the elements are texts and not Variants, not because the array is short.
    const Variant texts = Variant(com::SafeArray::create1D(0, 1, com::vbString));
    const struct {
        const char *what;
        Variant array;
        QStringList names;
    } cases[] = {
        {"pairs", arrayOf({Variant("Sigla"), Variant("x"), Variant("Pezzi"), Variant(int32_t(2))}),
         {QStringLiteral("Sigla"), QStringLiteral("Pezzi")}},
        {"an unpaired last element", arrayOf({Variant("Sigla"), Variant("x"), Variant("Pezzi")}), {QStringLiteral("Sigla")}},
        {"an empty array", arrayOf({}), {}},
        {"an array of texts", texts, {}},
        {"no array", Variant("Sigla"), {}},
    };
    for (const auto &c : cases) EXPECT_EQ(namesOf(c.array), c.names) << c.what;
}

TEST_P(ValueLists, AListSetsTheRowAsItsValuesSay)
{
    auto ds = card(QStringLiteral("S1"));
    // One call mixes the special values: Importo must stay 10, Pezzi must become Null, and
    // "oid:12" must lose its prefix and be stored as "12". The name between @ signs has to be
    // accepted along with the columns.
    ds->SetValues({{QStringLiteral("Importo"), Variant()},                       // Empty: left alone
                   {QStringLiteral("Pezzi"), Variant::null()},                   // Null: emptied
                   {QStringLiteral("Sigla"), Variant(QStringLiteral("oid:12"))}, // "OID:" in any case
                   {QStringLiteral("@Interruttore@"), Variant(QStringLiteral("SI"))}});
    EXPECT_TRUE(ds->RowEditing()) << "a stored row starts its edit";
    // The list changes just the row in edit. The stored values checked below are there after this
    // write.
    ds->UpdateRow();

    EXPECT_EQ(stored(QStringLiteral("Importo"), QStringLiteral("S1")).toDouble(), 10.0);
    EXPECT_TRUE(stored(QStringLiteral("Pezzi"), QStringLiteral("S1")).isNull());
    EXPECT_EQ(stored(QStringLiteral("Sigla"), QStringLiteral("S1")).toString(), QStringLiteral("12"));
}

// GetValueArray and SetValueArray are tested as a pair: what the first gives for S1 must be
// accepted by the second for S3 without any conversion between.
TEST_P(ValueLists, TheRowReadBackAsAListCopiesToAnotherRow)
{
    auto s1 = card(QStringLiteral("S1"));
    EXPECT_EQ(namesOf(s1->GetValueArray()),
              (QStringList{QStringLiteral("Codice"), QStringLiteral("Attivo"), QStringLiteral("Giorno"), QStringLiteral("Sigla"),
                           QStringLiteral("Importo"), QStringLiteral("Pezzi")}))
        << "system columns left out";
    // The second argument decides about system columns: false lets the key column in.
    EXPECT_TRUE(namesOf(s1->GetValueArray({}, false)).contains(QStringLiteral("OID")));
    // Names whole and in any case: "Pezz" is no column and excludes nothing.
    EXPECT_EQ(namesOf(s1->GetValueArray(QStringLiteral("codice,IMPORTO,Pezz"))),
              (QStringList{QStringLiteral("Attivo"), QStringLiteral("Giorno"), QStringLiteral("Sigla"), QStringLiteral("Pezzi")}));
    // Excluding all six columns gives an empty list, not an error.
    EXPECT_TRUE(namesOf(s1->GetValueArray(QStringLiteral("Codice,Attivo,Giorno,Sigla,Importo,Pezzi"))).isEmpty());

    // The code is left out so that S3 keeps its own. With it the copy would rename the row, and
    // the checks below could not find it as S3.
    const Variant values = s1->GetValueArray(QStringLiteral("Codice"));
    auto s3 = card(QStringLiteral("S3"));
    s3->SetValueArray(values);
    s3->UpdateRow();
    // Both sides come from the database, so the copy is checked as written and not as the data
    // source shows it.
    for (const char *column : {"Attivo", "Giorno", "Sigla", "Importo", "Pezzi"})
        EXPECT_TRUE(modGlobal::IsSameValue(stored(QString::fromLatin1(column), QStringLiteral("S3")),
                                           stored(QString::fromLatin1(column), QStringLiteral("S1"))))
            << column;
    EXPECT_EQ(stored(QStringLiteral("Codice"), QStringLiteral("S3")).toString(), QStringLiteral("S3"));

    // An array of texts is no list: nothing is set, no edit starts.
    auto s2 = card(QStringLiteral("S2"));
    Variant texts = Variant(com::SafeArray::create1D(0, 1, com::vbString));
    // Sigla and zz would be a good pair in an array of Variants. The element type is thus the one
    // reason for the list to be ignored, and S2 keeps its CD.
    texts.arrayForWrite().set(0, Variant("Sigla"));
    texts.arrayForWrite().set(1, Variant("zz"));
    s2->SetValueArray(texts);
    EXPECT_FALSE(s2->RowEditing());
    EXPECT_EQ(s2->ColValue(QStringLiteral("Sigla")).toString(), QStringLiteral("CD"));
}

TEST_P(ValueLists, AReferenceRowIsAddedInTheReferenceDataSource)
{
    auto ds = card(QStringLiteral("S1"));
    // Called on the card, but the row goes into the table the reference leads to. The data source
    // handed back stands on the new row, already written: RowAdding is false without an UpdateRow
    // here.
    auto category = ds->AddReferenceRow(QStringLiteral("Categoria"),
                                        {{QStringLiteral("Codice"), Variant(QStringLiteral("C9"))},
                                         {QStringLiteral("Descrizione"), Variant(QStringLiteral("Nuova"))}});
    ASSERT_TRUE(category);
    EXPECT_FALSE(category->RowAdding());
    EXPECT_EQ(category->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("C9"));
    // Looked up by the key the data source reports, which shows that the key belongs to the row
    // just added.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Categorie WHERE OID = ") + category->RowOID().toString())
                  .toString(),
              QStringLiteral("Nuova"));

    // AddRow writes at once and returns the new key; the query finds S4 with no UpdateRow between.
    const Variant oid = ds->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("S4"))}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID FROM Schede WHERE Codice = 'S4'")).toLong(), oid.toLong());
}

TEST_P(ValueLists, OnlyAListOutsideAnEditIsAnnounced)
{
    auto log = std::make_shared<ActionLog>();
    auto ds = card(QStringLiteral("S1"));
    // Attached once the card is open, so actions from the opening cannot be in the log.
    ds->setGlobalNotificationObject(log);

    ds->SetValues({{QStringLiteral("Sigla"), Variant(QStringLiteral("xy"))}});
    // The first list opened the edit, so this one falls inside it and must add nothing to the log.
    // Comparing whole vectors fails on a second entry as well as on a missing one.
    ds->SetValues({{QStringLiteral("Pezzi"), Variant(int32_t(9))}});

    EXPECT_EQ(log->actions, std::vector<Kestrel_ActionEvents>{krxeSetTableRow});
    ds->CancelRow();
}

TEST_P(ValueLists, TheParentTablesPartGoesToTheParentRow)
{
    auto service = source(servizi, QStringLiteral("Ore = 3"));
    ASSERT_TRUE(service->RowFirst());
    // Taken before the write: once Ore is 3.5 the condition Ore = 3 no longer finds the row, while
    // the parent's key still leads to both of its parts.
    const QString parent = service->ParentRowOID().toString();

    // One list for two tables: Descrizione is a column of Articoli, the parent, and Ore one of
    // Servizi. UpdateRow has to write both.
    service->SetValues({{QStringLiteral("Descrizione"), Variant(QStringLiteral("Revisione"))},
                        {QStringLiteral("Ore"), Variant(3.5)}});
    service->UpdateRow();

    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Articoli WHERE OID = ") + parent).toString(),
              QStringLiteral("Revisione"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Ore FROM Servizi WHERE ") + servizi->ParentOIDColumnName()
                     + QStringLiteral(" = ") + parent)
                  .toDouble(),
              3.5);
}

// TROPPOLUNGO has 11 characters for a field of 5. The date case shows that a value that cannot be
// converted is reported by the same number and with its column too.
TEST_P(ValueLists, BadValuesAreRefusedWithTheirColumnAndChangeNothing)
{
    const struct {
        const char *what;
        QString column;
        Variant value;
        QString text;
    } cases[] = {
        {"too long", QStringLiteral("Codice"), Variant(QStringLiteral("TROPPOLUNGO")),
         QStringLiteral("La dimensione del campo (5) non è sufficiente")},
        {"of the wrong type", QStringLiteral("Giorno"), Variant(QStringLiteral("non una data")), QString()},
    };
    for (const auto &c : cases) {
        const Variant before = stored(c.column, QStringLiteral("S1"));
        auto ds = card(QStringLiteral("S1"));
        // The good value for Sigla comes first, so the list fails after a part that could be
        // applied. The check that Sigla is still AB shows that this part did not reach the table.
        const auto [number, description] =
            kotest::failureOf([&] { ds->SetValues({{QStringLiteral("Sigla"), Variant(QStringLiteral("zz"))}, {c.column, c.value}}); });
        EXPECT_EQ(number, modGlobal::kErrorBase + krxrSetDataError) << c.what << ": " << description.toStdString();
        EXPECT_TRUE(description.contains(QStringLiteral("[Schede.") + c.column + QLatin1Char(']')))
            << c.what << ": " << description.toStdString();
        EXPECT_TRUE(description.contains(c.text)) << c.what << ": " << description.toStdString();
        // The edit is given up before the stored values are compared, so they also show that
        // cancelling wrote nothing.
        ds->CancelRow();
        EXPECT_EQ(stored(QStringLiteral("Sigla"), QStringLiteral("S1")).toString(), QStringLiteral("AB")) << c.what;
        EXPECT_TRUE(modGlobal::IsSameValue(stored(c.column, QStringLiteral("S1")), before)) << c.what;
    }
    EXPECT_EQ(countCards(), 3);
}

// Runs the whole suite once for each engine in kEngines; engineName makes the engine part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ValueLists, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
