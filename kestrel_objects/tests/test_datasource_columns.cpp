// Column services of a data source on each engine: the definition behind a
// name, a position, a path or an alias; which columns the data hold; the
// columns that can be totalled; the database's parameters.

#include "datasource_fixture.h"

#include "database/itfDefCurrency.h"
#include "definitions/clsDefColumn.h"
#include "util/modGlobal_errors.h"

using com::Variant;

namespace {

// Adds no state of its own. It only names the suite, so that the instantiation at the end runs
// these tests once for each value of kotest::kEngines.
class DataSourceColumns : public kotest::DataSourceArchive {};

using kotest::failureOf;

} // namespace

// Positions, names and paths are checked against one another and against the table declarations.
// The first column's name is asked, not written out, so the test does not depend on which column
// the query puts first.
TEST_P(DataSourceColumns, ColumnsAreFoundByPositionNameAndPath)
{
    auto ds = source(articoli, QStringLiteral("Prezzo = 7"));
    // Positions count from 1. That leaves 0 free for ColIndex to mean "no such column", as the
    // unknown name below shows, so a caller must test for 0 before using the result as a position.
    const QString first = ds->ColName(Variant(int32_t(1)));
    EXPECT_EQ(ds->ColIndex(first), 1);
    EXPECT_EQ(ds->ColIndex(first.toLower()), 1) << "names in any case";
    EXPECT_EQ(ds->ColIndex(QStringLiteral("Nessuna")), 0);
    EXPECT_EQ(ds->ColField(Variant(int32_t(1)))->Name(), first);
    EXPECT_EQ(ds->ColName(Variant(ds->ColIndexOID())), articoli->OIDColumnName());
    EXPECT_EQ(ds->ColCount(), ds->RecordsetFieldCount());

    // Two shared pointers are compared here, so the data source must hand out the very definition
    // object the table holds. An equal copy would fail.
    EXPECT_EQ(ds->ColField(Variant(QStringLiteral("Prezzo"))), articoli->Columns()->Item(QStringLiteral("Prezzo")));
    QString path;
    // The definition returned is that of the last segment, while path receives what leads to it:
    // "Categoria.Descrizione" gives the Descrizione column of categorie and leaves "Categoria" in
    // path.
    const auto description = ds->ColFieldEx(Variant(QStringLiteral("Categoria.Descrizione")), path);
    EXPECT_EQ(description, categorie->Columns()->Item(QStringLiteral("Descrizione")));
    EXPECT_EQ(path, QStringLiteral("Categoria"));
    // The first segment differs from the one above by its last letter only: Categoria is a
    // reference of articoli, Categorie is the name of a table. Both forms must keep working.
    EXPECT_EQ(ds->ColField(Variant(QStringLiteral("Categorie.Codice"))), categorie->Columns()->Item(QStringLiteral("Codice")))
        << "a table-dot-column text asks that table";

    // A reference and the column that stores its link are two different names. "Categoria" counts
    // as a reference but neither as a field nor as a link column; the name given by
    // ReferenceOIDColumnName is the one that counts as the link column.
    EXPECT_TRUE(ds->IsColTypeField(Variant(QStringLiteral("Prezzo"))));
    EXPECT_FALSE(ds->IsColTypeField(Variant(QStringLiteral("Categoria"))));
    EXPECT_TRUE(ds->IsColTypeReference(Variant(QStringLiteral("Categoria"))));
    EXPECT_TRUE(ds->ColReferenceExist(Variant(QStringLiteral("Categoria"))));
    EXPECT_TRUE(ds->IsColTypeReferenceOID(Variant(articoli->ReferenceOIDColumnName(QStringLiteral("Categoria")))));
    EXPECT_FALSE(ds->IsColTypeReferenceOID(Variant(QStringLiteral("Categoria"))));
    EXPECT_TRUE(ds->IsColumnName(QStringLiteral("Codice")));
    EXPECT_TRUE(ds->IsReferenceName(QStringLiteral("Categoria")));

    EXPECT_EQ(ds->ColDescription(Variant(QStringLiteral("Prezzo"))),
              articoli->Columns()->Item(QStringLiteral("Prezzo"))->PresentationName());
    // A description can be asked even for a name no table declares. The words are split at the
    // capital letters, and no error is raised, unlike ColField with an unknown name.
    EXPECT_EQ(ds->ColDescription(Variant(QStringLiteral("PrezzoNetto"))), QStringLiteral("Prezzo Netto"))
        << "no declaration: the caption of the name";

    // Codice is asked of a data source on the child table, and the answer must be the parent's own
    // definition object, not one made for the child.
    auto services = source(servizi, QStringLiteral("Ore = 1"));
    EXPECT_EQ(services->ColField(Variant(QStringLiteral("Codice"))), articoli->Columns()->Item(QStringLiteral("Codice")))
        << "a column of the parent table";
}

TEST_P(DataSourceColumns, FieldsNoDeclarationKnowsGetADefinitionOfTheirOwn)
{
    auto ds = source(articoli, QStringLiteral("Prezzo = 7"));
    // One plain column, two plain columns under an alias and three expressions. ImportoDoppio and
    // mediaQUANTITA both compute on Prezzo yet are expected to get different formats, and Altro
    // stays a whole number and gets none.
    ds->setSelFields(QStringLiteral("Codice, Prezzo AS PrezzoListino, Prezzo * 2 AS ImportoDoppio, "
                                    "Prezzo / 2 AS mediaQUANTITA, Quantita + 1 AS Altro, Descrizione AS Testo"));
    ds->OpenData();

    // The definition made for an alias mixes two sources: its name is that of the real column,
    // Prezzo, and its caption comes from the alias, "Prezzo Listino". ColNameBase follows the same
    // rule and leads back to Prezzo.
    const auto aliased = ds->ColField(Variant(QStringLiteral("PrezzoListino")));
    EXPECT_EQ(aliased->Name(), QStringLiteral("Prezzo")) << "the column behind the alias";
    EXPECT_EQ(aliased->PresentationName(), QStringLiteral("Prezzo Listino"));
    EXPECT_EQ(ds->ColField(Variant(QStringLiteral("PrezzoListino"))), aliased) << "kept once made";
    EXPECT_EQ(ds->ColNameBase(Variant(QStringLiteral("PrezzoListino"))), QStringLiteral("Prezzo"));

    const auto amount = ds->ColField(Variant(QStringLiteral("ImportoDoppio")));
    // The database may have no default currency. The pointer is then null and the expected format
    // is the plain name "Currency".
    const auto currency = db->CurrencyDefault();
    EXPECT_EQ(amount->CustomDataFormat(), currency ? currency->OnGetFormat() : QStringLiteral("Currency"))
        << "the default currency's format";
    // A computed field has no column behind it to write to, so its definition carries the system's
    // edit level.
    EXPECT_EQ(amount->UALevelForEdit(), krulUserSystem);
    EXPECT_TRUE(amount->Required());
    EXPECT_EQ(ds->ColField(Variant(QStringLiteral("mediaQUANTITA")))->CustomDataFormat(), QStringLiteral("#0.0###"));
    EXPECT_TRUE(ds->ColField(Variant(QStringLiteral("Altro")))->CustomDataFormat().isEmpty())
        << "a whole number gets no format";
    EXPECT_EQ(ds->ColNameBase(Variant(QStringLiteral("Altro"))), QStringLiteral("Altro"))
        << "a computed field is its own base";

    ds->setSelFields(QStringLiteral("Codice, Prezzo AS PrezzoListino"));
    ds->RefreshIfNeeded();
    // The alias and its expression are the same as before, so only the change of the field list
    // can drop the kept definition. The variable aliased still owns the old object, so its address
    // cannot be used again and the two pointers differ only if a new one was really made.
    EXPECT_NE(ds->ColField(Variant(QStringLiteral("PrezzoListino"))), aliased) << "new fields, new definitions";
}

TEST_P(DataSourceColumns, WhatCannotBeResolvedIsRefusedWithItsName)
{
    auto ds = source(articoli, QStringLiteral("Prezzo = 7"));
    // failureOf runs the call and gives back the number and the text of the error it raised. The
    // numbers compared here are kErrorBase plus a krxr code, and the text must name both table and
    // column so that the user can find the wrong name.
    const auto [number, text] = failureOf([&] { ds->ColField(Variant(QStringLiteral("Nessuna"))); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(text.contains(QStringLiteral("Articoli.Nessuna"))) << text.toStdString();

    // A second data source, never opened. The public calls of the first test resolve position 1,
    // but this internal call must refuse the same position on closed data, and must not open the
    // data to find an answer.
    auto closed = source(articoli, QStringLiteral("Prezzo = 7"));
    QString path;
    const auto [number2, text2] = failureOf(
        [&] { clsDataSourceInternal::GetColFieldInternal(*closed, Variant(int32_t(1)), path, true); });
    EXPECT_EQ(number2, modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(text2.contains(QStringLiteral("Invalid numeric field id (1)"))) << text2.toStdString();
    EXPECT_TRUE(closed->DataClosed()) << "nothing was read";

    // A position past the last column fails with the same code as an unknown name; it does not
    // come back as a null definition.
    const auto [number3, text3] = failureOf([&] { ds->ColField(Variant(int32_t(99))); });
    EXPECT_EQ(number3, modGlobal::kErrorBase + krxrInvalidArgument) << text3.toStdString();

    // Not a constant, because FindReferenceTable takes the name by reference and may rewrite it.
    QString name = QStringLiteral("Nessuna");
    const auto [number4, text4] = failureOf([&] { clsDataSourceInternal::FindReferenceTable(*ds, name, true); });
    EXPECT_EQ(number4, modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(text4.contains(QStringLiteral("Reference [Nessuna] non trovata nella tabella o nelle Parent")));
    QString link = articoli->ReferenceOIDColumnName(QStringLiteral("Categoria"));
    // The table returned is the one that declares the reference, articoli, not the one the
    // reference points to. On the way the link column's name in the variable is replaced by
    // "Categoria", so a caller must not go on using it as a column name.
    EXPECT_EQ(clsDataSourceInternal::FindReferenceTable(*ds, link, true), articoli);
    EXPECT_EQ(link, QStringLiteral("Categoria")) << "the link column stands for its reference";
}

TEST_P(DataSourceColumns, ExistenceCountsWhatTheDataHoldOrCanReach)
{
    auto ds = source(articoli);
    // Descrizione is left out on purpose: it is declared but not loaded, which is the one case
    // where the two kinds of question below must differ.
    ds->setSelFields(QStringLiteral("Codice, Prezzo"));
    ds->OpenData();
    const QString link = articoli->ReferenceOIDColumnName(QStringLiteral("Categoria"));
    struct Case {
        const char *name;
        bool exist, loadedOnly;
    };
    const Case cases[] = {
        {"Prezzo", true, true},
        {"Descrizione", true, false}, // declared: the full query would read it
        {"Nessuna", false, false},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(ds->ColExist(name), c.exist) << c.name;
        EXPECT_EQ(ds->ColExistRecord(name), c.exist) << c.name;
        // With these arguments the question is narrowed to the loaded fields, so Descrizione,
        // which the two calls above report as existing, is reported as missing.
        EXPECT_EQ(ds->ColExistRecordEx(name, true, false), c.loadedOnly) << c.name;
    }

    // Without system fields only what is loaded, or reached through what is, counts.
    auto bare = source(articoli);
    // With the system fields excluded, a declared column outside the list no longer counts:
    // Descrizione exists for ds above and does not for bare.
    bare->setExcludeAllSysField(true);
    bare->setSelFields(QStringLiteral("Codice, ") + link);
    bare->OpenData();
    EXPECT_TRUE(bare->ColExist(QStringLiteral("Categoria.Descrizione"))) << "through the loaded link column";
    EXPECT_TRUE(bare->ColExist(QStringLiteral("Categoria")));
    EXPECT_FALSE(bare->ColExist(QStringLiteral("Descrizione")));
    bare->setSelFields(QStringLiteral("Codice"));
    // The data are open with the old list, so they must follow the new one before the question is
    // asked again. Without the link column nothing leads to the category, and the same path stops
    // existing.
    bare->RefreshIfNeeded();
    EXPECT_FALSE(bare->ColExist(QStringLiteral("Categoria.Descrizione")));

    std::shared_ptr<clsDefColumn> column;
    QString segments;
    EXPECT_FALSE(bare->ColExistCustomSegments(QStringLiteral("Codice"), column, segments))
        << "a plain column has no segments";
    EXPECT_TRUE(bare->ColExistEx(QStringLiteral("Codice"), true, &column, &segments));
    EXPECT_EQ(column->Name(), QStringLiteral("Codice"));

    // Closed data: the selected fields tell whether the OID comes along.
    struct OIDCase {
        QString fields;
        bool exist;
    };
    const QString oid = articoli->OIDColumnName();
    // In the last case the item after the comma starts with a space, so it is not equal to the
    // OID's name and does not count. The star does not count either: it is not expanded into the
    // columns it would read.
    const OIDCase oidCases[] = {
        {QStringLiteral("*"), false},
        {QStringLiteral("Codice,Prezzo"), false},
        {oid, true},
        {QStringLiteral("Codice,") + oid + QStringLiteral(",Prezzo"), true},
        {QStringLiteral("Codice, ") + oid, false}, // items are compared as they stand
    };
    for (const OIDCase &c : oidCases) {
        auto closed = source(articoli);
        closed->setExcludeAllSysField(true);
        closed->setSelFields(c.fields);
        EXPECT_EQ(closed->ColExistOID(), c.exist) << c.fields.toStdString();
        // The answer must come from the text of the field list alone; asking must not open the
        // data.
        EXPECT_TRUE(closed->DataClosed());
    }
    auto plain = source(articoli);
    EXPECT_TRUE(plain->ColExistOID());
    EXPECT_TRUE(plain->DataClosed());
}

TEST_P(DataSourceColumns, CalculableFieldsAreChosenByTypeAndPresentation)
{
    // Membership is checked on the split list, not on the whole text, so the order of the fields
    // and further numeric columns do not matter.
    auto ds = source(articoli, QStringLiteral("Prezzo = 7"));
    const QStringList all = ds->GetCalculableFields({}, krxcSum, true).split(QLatin1Char(','));
    EXPECT_TRUE(all.contains(QStringLiteral("Prezzo")));
    EXPECT_TRUE(all.contains(QStringLiteral("Quantita")));
    EXPECT_FALSE(all.contains(QStringLiteral("Codice"))) << "texts are not totalled";
    // The filter matches a part of the name in any case: "quantit" finds Quantita.
    EXPECT_EQ(ds->GetCalculableFields(QStringLiteral("quantit"), krxcAvg), QStringLiteral("Quantita"));
    // A name after the bar is taken out of the result; with nothing before the bar, the other
    // fields stay.
    const QStringList others = ds->GetCalculableFields(QStringLiteral("|Prezzo"), krxcMax).split(QLatin1Char(','));
    EXPECT_FALSE(others.contains(QStringLiteral("Prezzo")));
    EXPECT_TRUE(others.contains(QStringLiteral("Quantita")));
    // Prezzo can be summed, as the full list above shows, but without a declaration it is not
    // among the fields proposed for totals.
    EXPECT_EQ(ds->GetCalculableSumFields(), QStringLiteral("Quantita"));

    articoli->Indexes()->setSummaryFieldNames(QStringLiteral("Prezzo"));
    EXPECT_EQ(ds->GetCalculableSumFields(), QStringLiteral("Prezzo")) << "the declaration wins";
    // A filter given by the caller is followed even against the declared summary fields: Prezzo is
    // declared at this point, and Quantita is still what comes back.
    EXPECT_EQ(ds->GetCalculableDataFileds(QStringLiteral("Quantit"), krxcSum, true), QStringLiteral("Quantita"));
    EXPECT_EQ(ds->GetCalculableFields(QStringLiteral("Quantit"), krxcAvg), QStringLiteral("Quantita"));
    // The setting belongs to the table's indexes and not to the data source, so it is emptied
    // again when the checks are done.
    articoli->Indexes()->setSummaryFieldNames({});
}

TEST_P(DataSourceColumns, TheColumnANameStandsForFollowsTheDeclarationsAndTheTable)
{
    // Asked again and again by data sources of two tables of one chain: the
    // table's own column, the parent's, none, and one declared afterwards.
    using DSI = clsDataSourceInternal;
    // Looks the column up at each call and keeps no pointer, since Sconto is declared only after
    // the loop.
    const auto articlesColumn = [&](const char *name) { return articoli->Columns()->Item(QLatin1String(name)); };
    // The second round uses new data sources on the same tables, so answers kept from the first
    // round must still be right for them.
    for (int round = 0; round < 2; ++round) {
        auto articles = source(articoli, QStringLiteral("Prezzo = 7"));
        auto services = source(servizi, QStringLiteral("Ore = 1"));
        EXPECT_EQ(DSI::FindColField(*articles, QStringLiteral("Prezzo")), articlesColumn("Prezzo"));
        EXPECT_EQ(DSI::FindColField(*articles, QStringLiteral("prezzo")), articlesColumn("Prezzo"));
        EXPECT_EQ(DSI::FindColField(*services, QStringLiteral("Ore")), servizi->Columns()->Item(QStringLiteral("Ore")));
        EXPECT_EQ(DSI::FindColField(*articles, QStringLiteral("Ore")), nullptr) << "a child's column";
        EXPECT_EQ(DSI::FindColField(*services, QStringLiteral("Prezzo")), articlesColumn("Prezzo")) << "the parent's";
        // This miss is asked in both rounds before the column exists, so that a remembered "not
        // found" would show up below.
        EXPECT_EQ(DSI::FindColField(*services, QStringLiteral("Sconto")), nullptr);
    }
    // The column is added to the parent but asked through the child. Whatever is kept for the
    // child's names must therefore give way when the declarations of a table further up the chain
    // change.
    articoli->Columns()->Add(QStringLiteral("Sconto"), krxdDouble);
    auto services = source(servizi, QStringLiteral("Ore = 1"));
    EXPECT_EQ(DSI::FindColField(*services, QStringLiteral("Sconto")), articlesColumn("Sconto"))
        << "a column declared after the name was asked";
}

TEST_P(DataSourceColumns, ParametersAndTheOIDCheck)
{
    auto ds = source(articoli, QStringLiteral("Prezzo = 7"));
    EXPECT_EQ(ds->GetSysParamNum(QStringLiteral("Prova"), 4.5), 4.5) << "missing: the default";
    EXPECT_EQ(ds->GetSysParam(QStringLiteral("Prova"), QStringLiteral("nessuno")), QStringLiteral("nessuno"));
    ds->SetSysParam(QStringLiteral("Prova"), QStringLiteral("12"), QStringLiteral("dettaglio"));
    EXPECT_EQ(ds->GetSysParam(QStringLiteral("Prova"), {}, true), QStringLiteral("12"));
    EXPECT_EQ(ds->GetSysParamDetails(QStringLiteral("Prova")), QStringLiteral("dettaglio"));
    EXPECT_EQ(ds->GetSysParamNum(QStringLiteral("Prova")), 12);
    // The default stands in for a missing parameter only. "dodici" is stored but cannot be read as
    // a number, so the result is 0 and not the 4.5 passed in.
    ds->SetSysParam(QStringLiteral("Prova"), QStringLiteral("dodici"));
    EXPECT_EQ(ds->GetSysParamNum(QStringLiteral("Prova"), 4.5), 0) << "a text that is no number";
    ds->DelSysParam(QStringLiteral("Prova"));
    EXPECT_EQ(ds->GetSysParam(QStringLiteral("Prova"), QStringLiteral("via"), true), QStringLiteral("via"));

    // There is no expectation here: the check passes by raising nothing, because a data source
    // with its usual fields has the OID in its selection.
    clsDataSourceInternal::CheckOIDInSelection(*ds);
    auto bare = source(articoli);
    // Both settings are needed to get data without an OID: the field list does not name it, and
    // the system fields that would bring it along are excluded.
    bare->setExcludeAllSysField(true);
    bare->setSelFields(QStringLiteral("Codice"));
    bare->OpenData();
    const auto [number, text] = failureOf([&] { clsDataSourceInternal::CheckOIDInSelection(*bare); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInsufficientData);
    EXPECT_TRUE(text.contains(QStringLiteral("L'operazione necessita almeno dell'Object ID (OID) nei campi di selezione")))
        << text.toStdString();
}

TEST_P(DataSourceColumns, ANameFindsItsOwnFieldAndColumnInEveryDataSourceOfAShapeMetBefore)
{
    // Data sources opened in turn, each reading its names: one text read for
    // two tables, field lists of one table naming the same columns in other
    // orders (one with an expression the first row types), each shape met
    // again after the others.
    const QString categories = QStringLiteral("SELECT OID, Codice, Descrizione FROM Categorie WHERE Codice = 'C2'");
    struct Case {
        const char *what;
        std::shared_ptr<clsTable> table;
        QString passThrough;  // empty: the fields below, of the article A003
        QString fields;
        const char *code;
        const char *description;
        int oid;
    };
    // A shape is a table together with its text or field list. The five shapes come twice each, so
    // over two rounds each is opened four times. Among the listed fields Codice is first in
    // "Codice,Descrizione" and third in "Descrizione,Quantita,Codice", so a position carried over
    // from one shape to the other would read the wrong text.
    const std::vector<Case> cases = {
        {"the categories' text for the categories", categorie, categories, {}, "C2", "Categoria 2", 2},
        {"the same text for the articles", articoli, categories, {}, "C2", "Categoria 2", 2},
        {"the articles' code first", articoli, {}, QStringLiteral("Codice,Descrizione"), "A003", "Articolo 298", 3},
        {"the articles' description first", articoli, {}, QStringLiteral("Descrizione,Quantita,Codice"), "A003",
         "Articolo 298", 3},
        {"a doubled price, typed by the first row, before the code", articoli, {},
         QStringLiteral("Prezzo*2 AS Doppio,Codice,Descrizione"), "A003", "Articolo 298", 3},
        {"the categories' text for the categories again", categorie, categories, {}, "C2", "Categoria 2", 2},
        {"the articles' code first again", articoli, {}, QStringLiteral("Codice,Descrizione"), "A003", "Articolo 298", 3},
        {"the same text for the articles again", articoli, categories, {}, "C2", "Categoria 2", 2},
        {"the articles' description first again", articoli, {}, QStringLiteral("Descrizione,Quantita,Codice"), "A003",
         "Articolo 298", 3},
        {"a doubled price before the code again", articoli, {}, QStringLiteral("Prezzo*2 AS Doppio,Codice,Descrizione"),
         "A003", "Articolo 298", 3},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (round ? ", second round" : ""));
            // A pass-through text brings its own condition, so the data source is given an empty
            // one; the other cases are narrowed to the article A003.
            auto ds = source(c.table, c.passThrough.isEmpty() ? QStringLiteral("Codice = 'A003'") : QString());
            if (!c.passThrough.isEmpty()) ds->setSelPassThroughQuery(c.passThrough);
            if (!c.fields.isEmpty()) ds->setSelFields(c.fields);
            ds->OpenData();
            // The values below are read without a RowFirst, so there must be exactly one row for
            // them to come from.
            ASSERT_EQ(ds->RowCount(true), 1);
            // Read twice: once found, once as found.
            for (int read = 0; read < 2; ++read) {
                for (const char *name : {"Codice", "Descrizione"}) {
                    std::shared_ptr<clsDefColumn> column;
                    EXPECT_TRUE(ds->ColExistEx(QString::fromLatin1(name), true, &column)) << name;
                    // For the categories' text read by articoli the values are the category's, but
                    // the definition must still be that of articoli. The text alone is therefore
                    // not enough to find a kept answer; the table counts too.
                    EXPECT_EQ(column, c.table->Columns()->Item(QString::fromLatin1(name))) << name << ": the table's own";
                }
                EXPECT_EQ(ds->ColValue(Variant(QStringLiteral("Codice"))).toString(), QLatin1String(c.code));
                EXPECT_EQ(ds->ColValue(Variant(QStringLiteral("Descrizione"))).toString(),
                          QLatin1String(c.description));
                // The field lists do not name the OID, yet it is there, because these data sources
                // do not exclude the system fields. The pass-through text has to name it itself.
                EXPECT_EQ(ds->RowOID(false).toLong(), c.oid);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceColumns, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
