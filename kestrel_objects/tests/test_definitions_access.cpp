// What query composition, forms and grids ask of a column: its expression
// in SQL per DBMS, the length of a segmented definition, its place in
// indexes, the user's rights, its captions, its constant selections and
// the formatting of its values.

#include "definitions_support.h"

#include "database/itfDefCurrency.h"

#include "com/Runtime.h"

using com::Variant;
using kotest::libraryError;
using kotest::tableClass;
using kotest::tableOf;

namespace {

// The default currency of the tests. Its symbol ends up in captions and amounts, and its name is
// what a caption can contain in place of the symbol. The answers ignore their arguments, so
// results depend only on the column.
class Euro final : public itfDefCurrency {
public:
    QString OnGetSymbol(bool) override { return QStringLiteral("€"); }
    QString OnGetName(bool) override { return QStringLiteral("Euro"); }
    QString OnGetDescription() override { return QStringLiteral("Euro"); }
    QString OnGetFormat() override { return QStringLiteral("#,##0.00"); }
    double OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &) override { return 1.0; }
    int16_t OnGetDecimal() override { return 2; }
};

/// Articles with a column of each kind the cases below need.
std::shared_ptr<clsTable> articles(clsDatabase &db, const kotest::InlineTable::Identity &identity = {})
{
    // The table is called Articoli, but its object name is tblArticoli, and the tests meet both:
    // references, parents and some qualified expressions use the object name.
    return clsDatabaseInternal::AddTable(db, tableClass(
        "Articoli",
        [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) {
            // The length 10 is part of later results: an expression that contains Codice counts 10
            // characters for it.
            col.Add(QStringLiteral("Codice"), krxdText, 10);
            col.Add(QStringLiteral("Ora"), krxdTime);
            col.Add(QStringLiteral("Prezzo"), krxdCurrency);
            col.Add(QStringLiteral("Quantita"), krxdInteger);
            col.Add(QStringLiteral("Note"), krxdLargeText);
            // The fourth argument makes this a calculated column. It has no stored value of its
            // own, and its expression stands in for it in a select list.
            col.Add(QStringLiteral("Totale"), krxdDouble, 0, QStringLiteral("Prezzo * Quantita"));
            // The three krulUserMissingParam leave the access levels to be resolved by the
            // library. The false after them makes the column optional, and the last argument is
            // its constant selection, here a predefined name.
            col.Add(QStringLiteral("Giorno"), krxdInteger, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, false, {}, QStringLiteral("Day"));
            // Values and descriptions alternate: A is Attivo, S is Sospeso, and X ends the list
            // without a description. The true before it makes the column required, so an empty
            // value is refused.
            col.Add(QStringLiteral("Stato"), krxdText, 1, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, true, {}, QStringLiteral("A|Attivo|S|Sospeso|X"));
            col.Add(QStringLiteral("Reparto"), krxdInteger, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, false, {}, QStringLiteral("1|Uno|2|Due"));
            col.Add(QStringLiteral("Scadenza"), krxdDate);
            col.Add(QStringLiteral("ImportoTotale"), krxdCurrency);
            inx.Add(QStringLiteral("Codice"), true, QStringLiteral("Codice"));
            // This index is not unique, unlike the one on Codice. The pair lets a test separate
            // "in some index" from "in a unique index".
            inx.Add(QStringLiteral("Quantita"), false, QStringLiteral("PerQuantita"));
        },
        identity));
}

} // namespace

TEST(ColumnQueries, TheColumnInASelectListAndInAComparisonPerDbms)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    const auto table = articles(*db);
    const auto code = table->Columns()->Item(QStringLiteral("Codice"));
    const auto time = table->Columns()->Item(QStringLiteral("Ora"));
    const auto total = table->Columns()->Item(QStringLiteral("Totale"));
    struct Case {
        Kestrel_DatabaseType kind;
        const char *plain;
        const char *timeCompared;
    };
    // SQL Server, Jet and SQLite put names in brackets; ODBC and Oracle take them bare. For a
    // comparison each DBMS rebuilds the time so that a stored date can't affect the result: SQLite
    // fixes the day at 1899-12-30, SQL Server uses the current one.
    const Case cases[] = {
        {krxtMSSQL, "[Codice]",
         "CAST(CONVERT(nvarchar(10),GETDATE(),12) + ' ' + CONVERT(nvarchar(8),[Ora],8) AS datetime)"},
        {krxtMSJet, "[Codice]", "CDate(Format([Ora],'Hh.Nn.Ss'))"},
        {krxtODBC, "Codice", "TIME(Ora)"},
        {krxtOracle, "Codice", "TO_DATE(TO_CHAR(Ora,'HH24.MI.SS'),'HH24.MI.SS')"},
        {krxtSQLite, "[Codice]", "strftime('1899-12-30 %H:%M:%S',[Ora])"},
    };
    for (const Case &c : cases) {
        // The first argument tells a comparison from a select list. Codice is asked for the select
        // list and Ora for the comparison, where the conversion by DBMS appears.
        EXPECT_EQ(code->DefinitionForQuery(false, {}, false, c.kind), QString::fromUtf8(c.plain)) << c.kind;
        EXPECT_EQ(time->DefinitionForQuery(true, {}, false, c.kind), QString::fromUtf8(c.timeCompared)) << c.kind;
        // The last argument asks for the form used by a local filter, which isn't sent to a DBMS:
        // the bare name, the same for the five kinds.
        EXPECT_EQ(code->DefinitionForQueryEx(false, {}, false, c.kind, true), QStringLiteral("Codice")) << c.kind;
    }
    EXPECT_EQ(time->DefinitionForQueryEx(true, {}, false, krxtMSJet, true), QStringLiteral("Ora"))
        << "a local filter compares the time as it is";
    // A prefix that ends with a point is put before the object name, and the column stays without
    // brackets. A prefix without a point is taken as the start of an alias: "T", then the table's
    // progressive number, then ".[Codice]".
    EXPECT_EQ(code->DefinitionForQuery(false, QStringLiteral("X."), true, krxtMSJet), QStringLiteral("X.tblArticoli.Codice"));
    EXPECT_EQ(code->DefinitionForQuery(false, QStringLiteral("T"), true, krxtMSJet),
              QStringLiteral("T") + table->ProgressiveTableID() + QStringLiteral(".[Codice]"));
    // In a select list the expression itself is written, in parentheses so that it stays one
    // operand inside a larger expression.
    EXPECT_EQ(total->DefinitionForQuery(false, {}, false, krxtSQLite), QStringLiteral("(Prezzo * Quantita)"));
    EXPECT_EQ(total->DefinitionForQuery(true, {}, true, krxtSQLite), QStringLiteral("Articoli.[Totale]"))
        << "a custom column is compared through its name";
}

TEST(ColumnQueries, LengthsIndexesAndReadOnly)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    const auto table = articles(*db);
    const auto columns = table->Columns();
    // The length is the sum of the segments: 2 for 'AB' without its quotes, 3 for the digits of
    // 123 and 10 for Codice, which makes 15.
    const auto literal = columns->Add(QStringLiteral("Sigla"), krxdText, 0, QStringLiteral("'AB' & 123 & Codice"));
    const auto open = columns->Add(QStringLiteral("Testo"), krxdLargeText, 0, QStringLiteral("Codice & Note"));
    const auto plain = columns->Item(QStringLiteral("Codice"));

    // The text is preset to show that a successful call doesn't write to it. A caller must
    // therefore not take an old message for a new failure.
    QString response = QStringLiteral("untouched");
    EXPECT_EQ(literal->ValidateCustomDataSize(true, response), 15);
    EXPECT_EQ(response, QStringLiteral("untouched"));
    EXPECT_EQ(open->ValidateCustomDataSize(false, response), 10) << "a last segment without a length adds nothing";
    EXPECT_EQ(response, QStringLiteral("untouched"));
    // With true, a segment without a fixed length is an error and the result is 0, not the partial
    // 10 that the tolerant call returned. The message tells which segment is to blame.
    EXPECT_EQ(open->ValidateCustomDataSize(true, response), 0);
    EXPECT_EQ(response, QStringLiteral("L'elemento [Note] nelle specifiche personalizzate [Codice & Note] non prevede "
                                       "una lunghezza fissa (obbligatoria)."));
    // A column without an expression also gives 0, with a message of its own, so 0 alone doesn't
    // say which of the two failures occurred.
    EXPECT_EQ(plain->ValidateCustomDataSize(true, response), 0);
    EXPECT_EQ(response, QStringLiteral("Il campo non è di tipo personalizzato (Custom)."));

    const auto quantity = columns->Item(QStringLiteral("Quantita"));
    // With false any index counts; with true, just a unique one. Quantita is in PerQuantita alone,
    // Codice in a unique index.
    EXPECT_TRUE(quantity->IndexedField(false));
    EXPECT_FALSE(quantity->IndexedField(true)) << "only in an index that is not unique";
    EXPECT_TRUE(plain->IndexedField(true));

    const auto total = columns->Item(QStringLiteral("Totale"));
    // The setter raises no error on a calculated column but has no effect, so code that changes
    // the property should read it back.
    total->setReadOnly(false);
    EXPECT_TRUE(total->ReadOnly()) << "a calculated column stays read-only";
}

TEST(ColumnAccess, LevelsAreResolvedAtDeclarationAndComparedWithTheUsersLevel)
{
    struct Case {
        Kestrel_UserAccessLevel tableEdit, tableAdd, columnEdit;
        Kestrel_UserAccessLevel wantView, wantEdit, wantAdd;
    };
    const Kestrel_UserAccessLevel missing = krulUserMissingParam;
    // In row one nothing is declared: a guest may see, and writing takes the default level. In row
    // two the column's edit level 3 wins over the table's, while adding keeps the table's 5. In
    // row three adding gets 3 as well, in place of the table's administrator level.
    const Case cases[] = {
        {missing, missing, missing, krulUserGuest, krulUserDefault, krulUserDefault},
        {krulUserAdmin, Kestrel_UserAccessLevel(5), Kestrel_UserAccessLevel(3), krulUserGuest,
         Kestrel_UserAccessLevel(3), Kestrel_UserAccessLevel(5)},
        {krulUserAdmin, krulUserAdmin, Kestrel_UserAccessLevel(3), krulUserGuest, Kestrel_UserAccessLevel(3),
         Kestrel_UserAccessLevel(3)},
    };
    for (const Case &c : cases) {
        // Each row needs its own database, because the table Conti is declared anew with other
        // levels.
        const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
        const auto table = clsDatabaseInternal::AddTable(*db, tableClass(
            "Conti",
            [&c](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
                col.Add(QStringLiteral("Saldo"), krxdCurrency, 0, {}, {}, c.columnEdit);
            },
            [&c](clsDefTableIdentity &identity) {
                identity.setUALevelForEdit(c.tableEdit);
                identity.setUALevelForAdd(c.tableAdd);
            }));
        const auto balance = table->Columns()->Item(QStringLiteral("Saldo"));

        EXPECT_EQ(balance->UALevelForView(), c.wantView);
        EXPECT_EQ(balance->UALevelForEdit(), c.wantEdit);
        EXPECT_EQ(balance->UALevelForAdd(), c.wantAdd);
    }

    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    const auto column = articles(*db)->Columns()->Item(QStringLiteral("Codice"));
    // The user's level is changed after the column was declared, and the answers follow. The
    // rights are thus worked out when asked, from the database's present level.
    db->setUALevel(krulUserDefault);
    EXPECT_TRUE(column->CanUserView() && column->CanUserEdit() && column->CanUserAdd());
    db->setUALevel(krulUserGuest);
    EXPECT_TRUE(column->CanUserView());
    EXPECT_FALSE(column->CanUserEdit() || column->CanUserAdd()) << "a guest may only see";
    // The highest-sounding level is set before the column becomes read-only, so the refusal below
    // comes from the column and not from a lack of rights. Viewing isn't affected.
    db->setUALevel(krulUserSystem);
    column->setReadOnly(true);
    EXPECT_FALSE(column->CanUserEdit() || column->CanUserAdd()) << "nobody writes a read-only column";
    EXPECT_TRUE(column->CanUserView());
}

TEST(ColumnPresentation, CaptionsFromNamesPresentationsNeighboursAndCurrency)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    db->setCurrencyDefault(std::make_shared<Euro>());
    const auto table = articles(*db);
    const auto columns = table->Columns();
    // The two columns share their first two words. That common part is what a caption shortens
    // when the other column is named as its neighbour.
    const auto net = columns->Add(QStringLiteral("PrezzoAcquistoNetto"), krxdDouble);
    columns->Add(QStringLiteral("PrezzoAcquistoLordo"), krxdDouble);
    // Only the English caption is declared for this column. Asked for Italian, it has to fall back
    // on its name, split before each capital.
    net->AddLanguage(ollEnglish, QStringLiteral("Net purchase price"), QStringLiteral("Before taxes"));
    const auto price = columns->Item(QStringLiteral("Prezzo"));
    // The caption ends with the name of the default currency on purpose: asking for the currency
    // must replace that word, giving "Prezzo (€)" and not "Prezzo Euro (€)".
    price->AddLanguage(ollItalian, QStringLiteral("Prezzo Euro"));

    EXPECT_EQ(columns->Item(QStringLiteral("OID"))->PresentationName(), QStringLiteral("OID"));
    // The reserved prefix vy_ is dropped from the caption and a mark at the end shows a system
    // column instead.
    EXPECT_EQ(columns->Item(QStringLiteral("vy_Signature"))->PresentationName(), QStringLiteral("Signature <Sys>"));
    EXPECT_EQ(net->PresentationNameByLanguage(ollItalian), QStringLiteral("Prezzo Acquisto Netto"));
    EXPECT_EQ(net->PresentationNameByLanguage(ollEnglish), QStringLiteral("Net purchase price"));
    EXPECT_EQ(net->InfoByLanguage(ollEnglish), QStringLiteral("Before taxes"));
    // Words shared with the neighbour shrink to their initials and the rest stays whole: Prezzo
    // Acquisto becomes "P.A." and Netto remains, as it is what tells the two columns apart.
    EXPECT_EQ(net->PresentationName(false, QStringLiteral("PrezzoAcquistoLordo")), QStringLiteral("P.A. Netto"));
    EXPECT_EQ(net->PresentationName(false, QStringLiteral("Prezzo Acquisto Lordo")), QStringLiteral("P.A. Netto"))
        << "a neighbour written with a blank is a caption";
    // Codice has no word in common with this column, so the first neighbour shortens nothing; the
    // second one does. The two neighbours may be given in different forms, one as a name and one
    // as a caption.
    EXPECT_EQ(net->PresentationName(false, QStringLiteral("Codice"), QStringLiteral("Prezzo Acquisto Lordo")),
              QStringLiteral("P.A. Netto"));
    // When the currency is shown, the leading Importo is dropped, since the symbol already says
    // that the column holds an amount.
    EXPECT_EQ(columns->Item(QStringLiteral("ImportoTotale"))->PresentationName(true), QStringLiteral("Totale (€)"));
    EXPECT_EQ(price->PresentationName(true), QStringLiteral("Prezzo (€)")) << "the currency's name gives its symbol";

    // The link and parent columns of a table name what they link.
    const auto linked = clsDatabaseInternal::AddTable(*db, tableClass(
        "Ricambi", [](clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) {
            // The reference and the parent both point to tblArticoli, so the table gets two link
            // columns to the same target. Their names differ: one is built from the reference's
            // name, the other from the parent's table name.
            ref.Add(QStringLiteral("Articolo"), QStringLiteral("tblArticoli"));
        },
        [](clsDefTableIdentity &identity) { identity.setParentObjectName(QStringLiteral("tblArticoli")); }));
    EXPECT_EQ(linked->Columns()->Item(QStringLiteral("OID_Articolo"))->PresentationName(),
              QStringLiteral("Articolo <OID>"));
    EXPECT_EQ(linked->Columns()->Item(QStringLiteral("OID_vyParent_Articoli"))->PresentationName(),
              QStringLiteral("Articoli <OID>"));
}

TEST(ConstantSelections, ListsRangesAndPredefinedNames)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    const auto columns = articles(*db)->Columns();
    const auto day = columns->Item(QStringLiteral("Giorno"));
    const auto state = columns->Item(QStringLiteral("Stato"));
    const auto department = columns->Item(QStringLiteral("Reparto"));

    // The counter gives the columns the names G1, G2 and G3, since a table doesn't accept the same
    // column name twice.
    int n = 0;
    for (const char *name : {"DAY", "day", "Day"}) {
        const auto column = columns->Add(QStringLiteral("G%1").arg(++n), krxdInteger, 0, {}, {},
                                         krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, true, {},
                                         QString::fromUtf8(name));
        // A dash between two values marks a range, so "1|-|31" means any value from 1 to 31, not a
        // list of three entries.
        EXPECT_EQ(column->GetRealConstSelections(), QStringLiteral("1|-|31")) << name;
        EXPECT_TRUE(column->RangeConstSelections()) << name;
    }
    QString message;
    struct RangeCase {
        int value;
        bool valid;
    };
    // The values stand on both sides of each limit: 1 and 31 belong to the range, 0 and 32 do not.
    for (const RangeCase c : {RangeCase{0, false}, RangeCase{1, true}, RangeCase{31, true}, RangeCase{32, false}}) {
        message.clear();
        EXPECT_EQ(day->ValidateConstSelectionValue(Variant(int16_t(c.value)), message), c.valid) << c.value;
        if (!c.valid) {
            // A limit is written as its value in brackets, a blank and its description. A range
            // has no descriptions, which explains the blank before each outer closing bracket.
            EXPECT_EQ(message, QStringLiteral("Specificare un valore per [Giorno] compreso tra [[1] ] e [[31] ]"));
        }
    }
    EXPECT_TRUE(day->ValidateConstSelectionValue(Variant(), message)) << "an empty value of an optional column";

    EXPECT_TRUE(state->ValidateConstSelectionValue(Variant("s  "), message)) << "letter case and trailing blanks";
    EXPECT_TRUE(state->ValidateConstSelectionValue(Variant("X"), message)) << "a last value without description";
    EXPECT_FALSE(state->ValidateConstSelectionValue(Variant("Z"), message));
    EXPECT_EQ(message, QStringLiteral("Specificare un valore per [Stato] selezionandolo tra quelli disponibili."));
    // The language is switched on the database after the columns exist, so the message is composed
    // in the language in force at the call. It is set back because later checks expect Italian
    // texts.
    db->setLocaleLanguage(ollEnglish);
    EXPECT_FALSE(state->ValidateConstSelectionValue(Variant(), message)) << "a required column needs a value";
    EXPECT_EQ(message, QStringLiteral("Specify a value for [Stato] selecting it between those available."));
    db->setLocaleLanguage(ollItalian);

    QStringList values, descriptions;
    EXPECT_TRUE(state->GetConstSelectionList(values, descriptions));
    // X is missing here although validation accepts it: the list takes complete pairs of value and
    // description, and a trailing value without one is left out.
    EXPECT_EQ(values, QStringList({QStringLiteral("A"), QStringLiteral("S")}));
    EXPECT_EQ(descriptions, QStringList({QStringLiteral("Attivo"), QStringLiteral("Sospeso")}));
    EXPECT_FALSE(day->GetConstSelectionList(values, descriptions)) << "a range is no list";
    // A selection made of a lone value has no complete pair at all. That is reported as an invalid
    // property of the column, unlike the trailing X above, which is just passed over.
    const auto broken = columns->Add(QStringLiteral("Rotto"), krxdText, 1, {}, {}, krulUserMissingParam,
                                     krulUserMissingParam, krulUserMissingParam, true, {}, QStringLiteral("A"));
    const com::ComError incomplete = raisedError([&] { broken->GetConstSelectionList(values, descriptions); });
    EXPECT_EQ(incomplete.number(), libraryError(krxrInvalidProperty));
    EXPECT_TRUE(incomplete.description().contains(QStringLiteral("non è completa")));

    // Indexes start at 0, so S, the second entry, has index 1. This lookup ignores the trailing
    // blank, but the description lookup on the next line doesn't and returns an empty text for the
    // same value.
    EXPECT_EQ(state->GetConstIndexByValue(Variant("S ")), 1) << "found again without the trailing blank";
    EXPECT_EQ(state->GetMatchedConstSelectionDescription(Variant("S ")), QString());
    EXPECT_EQ(state->GetMatchedConstSelectionDescription(Variant("s")), QStringLiteral("Sospeso"));
    // The start of a description is enough to find its value, in any letter case: "sosp" leads to
    // Sospeso and so to S.
    EXPECT_EQ(state->GetMatchedConstSelectionValue(QStringLiteral("sosp")).toString(), QStringLiteral("S"));
    EXPECT_EQ(state->GetConstValueByIndex(1), QStringLiteral("S"));
    // An index past the end raises the subscript error; it doesn't return an empty text, as an
    // unmatched description does.
    EXPECT_EQ(raisedError([&] { state->GetConstValueByIndex(5); }).number(), com::vbErrSubscript);
    EXPECT_FALSE(department->AlignRightDefault()) << "a value list reads from the left";
    EXPECT_TRUE(day->AlignRightDefault()) << "a range of numbers does not";
}

TEST(ValueFormatting, DisplaySqlAndFixedWidth)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Prove"));
    db->setCurrencyDefault(std::make_shared<Euro>());
    // The filler is set on the table, not on a column, so the fixed-width checks at the end also
    // show that a column added later takes it over.
    const auto columns = articles(*db, [](clsDefTableIdentity &identity) {
                             identity.setTextFillerChar(QStringLiteral("*"));
                         })->Columns();

    EXPECT_EQ(columns->Item(QStringLiteral("Scadenza"))->FormatValue(Variant(com::Date{0})), QString())
        << "the zero date is no date";
    // Only the presence of a text is checked, which leaves the test independent of the date format
    // in use.
    EXPECT_FALSE(columns->Item(QStringLiteral("Scadenza"))->FormatValue(Variant(com::Date{45000})).isEmpty());
    EXPECT_EQ(columns->Item(QStringLiteral("Reparto"))->FormatValue(Variant(int16_t(2))), QStringLiteral("[2] Due"));
    // A range has no description to show, so what remains is the value in brackets and the blank
    // that would separate the two.
    EXPECT_EQ(columns->Item(QStringLiteral("Giorno"))->FormatValue(Variant(int16_t(5))), QStringLiteral("[5] "));
    EXPECT_EQ(columns->Item(QStringLiteral("Reparto"))->FormatValue(Variant(int16_t(2)), false, false, true),
              QStringLiteral("2"));
    const auto price = columns->Item(QStringLiteral("Prezzo"));
    EXPECT_TRUE(price->FormatValue(Variant(12.5), false, false, false, true).endsWith(QStringLiteral(" €")));
    // The flag for the currency symbol is set here too, but the text is meant for SQL: it has
    // neither symbol nor display format, just the number with a decimal point.
    EXPECT_EQ(price->FormatValueEx(Variant(12.5), false, true, false, true, krxtSQLite), QStringLiteral("12.5"));
    // The text is enclosed in single quotes and the quote inside it is doubled; otherwise it would
    // end the literal after the O.
    EXPECT_EQ(columns->Item(QStringLiteral("Codice"))->FormatValueEx(Variant("O'Brien"), false, true, false, false,
                                                                     krxtODBC),
              QStringLiteral("'O''Brien'"));

    const auto five = columns->Add(QStringLiteral("Cinque"), krxdText, 5);
    // The result has exactly the column's length of 5: "abc" gets two fillers, the seven letters
    // of the next value are cut to five, and an empty value becomes five fillers, not an empty
    // text.
    EXPECT_EQ(five->FormatValueFilled(Variant("abc")).toString(), QStringLiteral("abc**"));
    EXPECT_EQ(five->FormatValueFilled(Variant("abcdefg")).toString(), QStringLiteral("abcde"));
    EXPECT_EQ(five->FormatValueFilled(Variant()).toString(), QStringLiteral("*****"));
}
