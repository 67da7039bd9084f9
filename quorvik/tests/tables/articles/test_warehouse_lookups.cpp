// The warehouse's lookup tables on a new archive and on older layouts:
// units, barcode layouts, stores, tax kinds and amounts, departments,
// sectors, price lists with their sector and article rows, price-band
// rules, correlated codes.

#include "../../support/Money.h"
#include "../../support/OldVersions.h"
#include "../../support/ProgramTables.h"

#include "quorvik/tables/articles/CodiciBarre.h"
#include "quorvik/tables/articles/Depositi.h"

#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefTableIdentity.h"

#include "com/UserLocale.h"

using qvtest::money;
using qvtest::ProgramTables;
using qvtest::refusalOf;

namespace {

// The two general refusals. The base price list answers an attempt to rename it with a sentence of
// its own, so for that row only the deletion text applies.
const QString kCannotChange = QStringLiteral("Non è possibile modificare questo elemento");
const QString kCannotDelete = QStringLiteral("Non è possibile eliminare questo elemento");

/// The stores as the layout before the codes were given: a code that may
/// be missing.
class DepositiWithoutCodes final : public itfDefTable {
public:
    // The table name is the one the program's own definition uses, so a later open() with that
    // definition meets this table and has to bring it forward.
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Depositi"));
        identity.setVersion(1.1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdUCaseText, 8, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        col.Add(QStringLiteral("Deposito"), krxdText, 32);
        col.Add(QStringLiteral("Descrizione"), krxdText, 128);
        // Only the store name is indexed. Several stores can therefore lack a code at the same
        // time, which the upgrade test needs when it sets three of its four codes to NULL.
        inx.Add(QStringLiteral("Deposito"), true);
    }
};

class WarehouseLookups : public ProgramTables {
protected:
    // The filter 1=0 matches no row, so the source starts empty and serves only for the insertion.
    // The returned value identifies the new row: tests turn it into text and put it behind "OID="
    // or "OID:". A refusal leaves through this call, which lets refusalOf() be wrapped around it.
    com::Variant add(const char *table, std::initializer_list<std::pair<const char *, com::Variant>> values)
    {
        clsDataSource::FieldValues fields;
        for (const auto &[name, value] : values) fields.emplace_back(QString::fromUtf8(name), value);
        return rows(QString::fromUtf8(table), QStringLiteral("1=0"))->AddRow(fields);
    }
    // Opens the rows with oqoComplete and stands on the first one, so the caller can delete it or
    // add reference rows to it at once. The result of RowFirst() is not passed on, so the filter
    // has to match at least one row.
    std::shared_ptr<clsDataSource> complete(const char *table, const QString &where = QStringLiteral("1=1"))
    {
        auto ds = this->table(QString::fromUtf8(table))->GetDataSource(cn, oqoComplete, false, where);
        ds->RowFirst();
        return ds;
    }
};

} // namespace

TEST_P(WarehouseLookups, ANewArchiveHoldsTheSeededRows)
{
    open();

    // The lists are compared in order as well as in content, so a unit seeded at another position
    // fails here too.
    EXPECT_EQ(texts(QStringLiteral("UnitaMisura"), QStringLiteral("Codice")),
              QStringList({"QntPzz", "QntCnf", "QntPnc", "GrBst", "GrSct", "GrPzz", "KgSct", "KgPzz", "TmpOre", "Corpo"}));
    // A boolean column comes back from texts() as "True" or "False". Four of the ten seeded units
    // allow decimals.
    EXPECT_EQ(texts(QStringLiteral("UnitaMisura"), QStringLiteral("Decimali")).count(QStringLiteral("True")), 4);
    EXPECT_EQ(row(QStringLiteral("UnitaMisura"), QStringLiteral("Codice"), QStringLiteral("QntPzz"))
                  ->ColValueStr(QStringLiteral("Descrizione")),
              QStringLiteral("Quantita' pezzi"));
    EXPECT_EQ(texts(QStringLiteral("TipiTassa"), QStringLiteral("Descrizione")), QStringList({"COBAT", "RAEE"}));
    EXPECT_EQ(texts(QStringLiteral("TipiTassa"), QStringLiteral("Abilitato")), QStringList({"True", "True"}));
    EXPECT_EQ(texts(QStringLiteral("Listini"), QStringLiteral("Descrizione")), QStringList{QStringLiteral("< BASE >")});
    EXPECT_EQ(texts(QStringLiteral("Listini"), QStringLiteral("Note"))[0],
              QStringLiteral("LISTINO PREDEFINITO, LA PERCENTUALE DI RICARICO VIENE IMPOSTATA AUTOMATICAMENTE NEI "
                             "NUOVI ARTICOLI"));
    // A list holding one empty string is not an empty list: one department is expected, and its
    // description is empty.
    EXPECT_EQ(texts(QStringLiteral("Reparti"), QStringLiteral("Descrizione")), QStringList{QString()});
    // The dotted name follows the reference and reads the column of the row it points to, here the
    // code of the default VAT entry.
    EXPECT_EQ(texts(QStringLiteral("Reparti"), QStringLiteral("IVAPredefinita.Codice")), QStringList{QStringLiteral("IVADEF")});
    EXPECT_EQ(texts(QStringLiteral("Settori"), QStringLiteral("Reparto.Descrizione")), QStringList{QString()});
    EXPECT_EQ(texts(QStringLiteral("Settori"), QStringLiteral("IVAPredefinita.Codice")), QStringList{QStringLiteral("IVADEF")});
    EXPECT_EQ(texts(QStringLiteral("Depositi"), QStringLiteral("Deposito")), QStringList{QStringLiteral("Magazzino")});
    // The seeded store has an empty code. The tests on store codes depend on this, since numbering
    // starts at 01 although this row exists.
    EXPECT_EQ(texts(QStringLiteral("Depositi"), QStringLiteral("Codice")), QStringList{QString()});
    EXPECT_EQ(texts(QStringLiteral("Depositi"), QStringLiteral("Descrizione")), QStringList{QStringLiteral("Materiale da vendere")});
}

TEST_P(WarehouseLookups, ProtectedRowsRefuseChangeAndDeletion)
{
    open();
    add("Listini", {{"Descrizione", "Ingrosso"}});
    add("Reparti", {{"Descrizione", "Alimentari"}});

    // Each entry gives the table, the column and value that find the row, the column to change
    // with its new text, and the expected refusal. A null column asks for a deletion, and an empty
    // refusal means the attempt must succeed. The order matters: "Bevande" exists only because the
    // entry before it renamed "Alimentari", and "Dettaglio" likewise comes from "Ingrosso".
    const qvtest::Attempt cases[] = {
        {"Listini", "Descrizione", "< BASE >", "Descrizione", "Base", QStringLiteral("Non puoi modificare il listino di base.")},
        {"Listini", "Descrizione", "< BASE >", "PercentualeRicaricoPredefinito", "30", {}},
        {"Listini", "Descrizione", "< BASE >", nullptr, nullptr, kCannotDelete},
        {"Listini", "Descrizione", "Ingrosso", "Descrizione", "Dettaglio", {}},
        {"Reparti", "Descrizione", "", "Descrizione", "Tutto", kCannotChange},
        {"Reparti", "Descrizione", "", nullptr, nullptr, kCannotDelete},
        {"Reparti", "Descrizione", "Alimentari", "Descrizione", "Bevande", {}},
        {"Reparti", "Descrizione", "Bevande", nullptr, nullptr, {}},
    };
    for (const auto &c : cases) expectAttempt(c);
    EXPECT_FALSE(refusalOf([&] { add("Listini", {{"Descrizione", "< BASE >"}}); }).isEmpty())
        << "a second base list breaks the unique description";
}

TEST_P(WarehouseLookups, DeletingAPriceListRemovesItsSectorAndArticleRows)
{
    open();
    // Two lists and two sectors give four markup rows below. Keeping a second list shows that the
    // deletion takes only the rows of the deleted one.
    const com::Variant wholesale = add("Listini", {{"Descrizione", "Ingrosso"}, {"PercentualeRicaricoPredefinito", 20.0}});
    const com::Variant retail = add("Listini", {{"Descrizione", "Dettaglio"}});
    // "OID:" in a reference value picks the target by its row identifier instead of its visible
    // text. It is not the "OID=" used further down, which is a filter condition.
    const QString byOID = QStringLiteral("OID:");
    for (const char *name : {"Bevande", "Dolci"}) {
        // A source of its own for each sector keeps the newly added sector as the current row, and
        // the reference rows are attached to that row.
        auto sector = rows(QStringLiteral("Settori"), QStringLiteral("1=0"));
        sector->AddRow({{QStringLiteral("Descrizione"), com::Variant(name)}});
        for (const com::Variant &list : {wholesale, retail})
            sector->AddReferenceRow(QStringLiteral("ListiniPredefiniti"),
                                    {{QStringLiteral("Listino"), byOID + list.toString()},
                                     {QStringLiteral("PercentualeRicarico"), 5.0}});
    }
    // The reply has to be in place before DeleteRow(), which asks its question while it runs.
    answers->answers = {true};

    auto list = complete("Listini", QStringLiteral("OID=") + wholesale.toString());
    list->DeleteRow();

    EXPECT_EQ(texts(QStringLiteral("Listini"), QStringLiteral("Descrizione")), QStringList({"< BASE >", "Dettaglio"}));
    // Of the four markup rows two remain, one for each sector, and both belong to the list that
    // was kept.
    EXPECT_EQ(texts(QStringLiteral("DettagliListinoSettori"), QStringLiteral("Listino.Descrizione")),
              QStringList({"Dettaglio", "Dettaglio"}));
    // Three sectors: the seeded one with its empty description, "Bevande" and "Dolci".
    EXPECT_EQ(texts(QStringLiteral("Settori"), QStringLiteral("Descrizione")).size(), 3) << "the sectors stay";
    EXPECT_EQ(answers->questions.last(),
              QStringLiteral("Sei sicuro di eliminare definitivamente il listino e tutte le relative personalizzazioni ?"));
}

TEST_P(WarehouseLookups, RefusingToDeleteAPriceListTouchesNothing)
{
    open();
    const com::Variant wholesale = add("Listini", {{"Descrizione", "Ingrosso"}});
    auto sector = rows(QStringLiteral("Settori"), QStringLiteral("1=0"));
    sector->AddRow({{QStringLiteral("Descrizione"), com::Variant("Bevande")}});
    sector->AddReferenceRow(QStringLiteral("ListiniPredefiniti"),
                            {{QStringLiteral("Listino"), QStringLiteral("OID:") + wholesale.toString()}});
    // Answering no must stop the deletion before either the list or its dependent rows are
    // touched.
    answers->answers = {false};

    // A declined question reaches the caller as a refusal, just as a broken rule does, and does
    // not end in a silent return.
    EXPECT_FALSE(refusalOf([&] { complete("Listini", QStringLiteral("OID=") + wholesale.toString())->DeleteRow(); }).isEmpty());

    // The base list and "Ingrosso" are both still there.
    EXPECT_EQ(texts(QStringLiteral("Listini"), QStringLiteral("Descrizione")).size(), 2);
    EXPECT_EQ(texts(QStringLiteral("DettagliListinoSettori"), QStringLiteral("Listino.Descrizione")),
              QStringList{QStringLiteral("Ingrosso")});
}

TEST_P(WarehouseLookups, ASectorMarkupStartsFromItsListsDefault)
{
    open();
    const com::Variant wholesale = add("Listini", {{"Descrizione", "Ingrosso"}, {"PercentualeRicaricoPredefinito", 20.0}});
    auto sector = rows(QStringLiteral("Settori"), QStringLiteral("1=0"));
    sector->AddRow({{QStringLiteral("Descrizione"), com::Variant("Bevande")}});

    // The two rounds cover both outcomes: 0 counts as not filled in and becomes the list's 20,
    // while a typed 5 survives.
    for (const double typed : {0.0, 5.0}) {
        auto markup = sector->NewReferenceRow(QStringLiteral("ListiniPredefiniti"));
        // The percentage has to be set before the list, because choosing the list is what fills in
        // the default. In the other order the typed value would simply overwrite the 20 and the
        // test would prove nothing.
        markup->setColValue(QStringLiteral("PercentualeRicarico"), typed);
        markup->SetReference(QStringLiteral("Listino"), QStringLiteral("OID:") + wholesale.toString());
        EXPECT_EQ(markup->ColValueNum(QStringLiteral("PercentualeRicarico")).toDouble(), typed == 0 ? 20 : 5);
        markup->UpdateRow();
    }
}

TEST_P(WarehouseLookups, TheBaseListIsNeverOfferedToAPriceListRow)
{
    open();
    add("Listini", {{"Descrizione", "Ingrosso"}});
    // With the default filter this stands on the seeded sector, the only one in a new archive.
    auto sector = complete("Settori");
    auto markup = sector->NewReferenceRow(QStringLiteral("ListiniPredefiniti"));

    auto offered = markup->GetReferenceSelection(QStringLiteral("Listino"));

    QStringList names;
    // RowFirst() and RowNext() both tell whether a row was reached, so the loop also copes with an
    // empty selection, leaving the list empty.
    for (bool more = offered->RowFirst(); more; more = offered->RowNext()) names << offered->ColValueStr(QStringLiteral("Descrizione"));
    // The archive holds two lists at this point, and only the one added above may be offered.
    EXPECT_EQ(names, QStringList{QStringLiteral("Ingrosso")});
}

TEST_P(WarehouseLookups, DepartmentsAndSectorsTakeTheirDefaults)
{
    open();
    // The VAT entry gets its register number first, since the department takes it over at the
    // moment the reference is set. The 2 differs from the 0 a new department starts with, so the
    // change can be seen.
    auto vat = row(QStringLiteral("CodiciIva"), QStringLiteral("Codice"), QStringLiteral("IVA10"));
    vat->setColValue(QStringLiteral("CodiceCassaPredefinito"), 2);
    vat->UpdateRow();

    auto department = rows(QStringLiteral("Reparti"), QStringLiteral("1=0"));
    department->NewRow();
    EXPECT_EQ(department->ColValueNum(QStringLiteral("CodiceCassa")).toInteger(), 0);
    EXPECT_TRUE(department->ColValueBool(QStringLiteral("AbilitaAnteprima")));
    EXPECT_EQ(department->ColValueStr(QStringLiteral("IVAPredefinita.Codice")), QStringLiteral("IVADEF"));
    // The reference is set by the visible code here. That one call must also bring the register
    // number along.
    department->SetReference(QStringLiteral("IVAPredefinita"), QStringLiteral("IVA10"));
    EXPECT_EQ(department->ColValueNum(QStringLiteral("CodiceCassa")).toInteger(), 2) << "the VAT code's register number";
    department->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Libri"));
    // The department must be stored before the sector can refer to it by its description.
    department->UpdateRow();

    auto sector = rows(QStringLiteral("Settori"), QStringLiteral("1=0"));
    sector->NewRow();
    EXPECT_EQ(sector->ColValueStr(QStringLiteral("Reparto.Descrizione")), QString());
    EXPECT_EQ(sector->ColValueStr(QStringLiteral("Codice")), QString());
    EXPECT_TRUE(sector->ColValueBool(QStringLiteral("AbilitaAnteprima")));
    EXPECT_EQ(sector->ColValueStr(QStringLiteral("IVAPredefinita.Codice")), QStringLiteral("IVADEF"));
    // Choosing a department replaces the sector's VAT default: it starts as IVADEF and becomes
    // IVA10, which was given to "Libri" above.
    sector->SetReference(QStringLiteral("Reparto"), QStringLiteral("Libri"));
    EXPECT_EQ(sector->ColValueStr(QStringLiteral("IVAPredefinita.Codice")), QStringLiteral("IVA10")) << "the department's";
    sector->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Romanzi"));
    sector->setColValue(QStringLiteral("Codice"), QStringLiteral("rom"));
    sector->UpdateRow();
    // The code typed as "rom" is stored in capitals. Index 1 is the new sector, as the seeded one
    // comes first.
    EXPECT_EQ(texts(QStringLiteral("Settori"), QStringLiteral("Codice"))[1], QStringLiteral("ROM"));
}

TEST_P(WarehouseLookups, StoresGetTwoDigitCodesWhateverOtherCodesExist)
{
    open();
    // A code that is not a number must neither stop the numbering nor shift it: the next two
    // stores still get 01 and 02.
    add("Depositi", {{"Codice", "ABC"}, {"Deposito", "Esterno"}});

    add("Depositi", {{"Deposito", "Secondo"}});
    add("Depositi", {{"Deposito", "Terzo"}});

    EXPECT_EQ(texts(QStringLiteral("Depositi"), QStringLiteral("Codice")), QStringList({"", "ABC", "01", "02"}));
    // Each attempt breaks one rule only. "Doppio" is a new name with a used code, so the code is
    // refused; the next attempt gives no code and repeats a name, so the name is refused.
    EXPECT_FALSE(refusalOf([&] { add("Depositi", {{"Codice", "01"}, {"Deposito", "Doppio"}}); }).isEmpty());
    EXPECT_FALSE(refusalOf([&] { add("Depositi", {{"Deposito", "Secondo"}}); }).isEmpty());
}

TEST_P(WarehouseLookups, StoresOfAnOldLayoutGetTheirCodesExceptTheSalesWarehouse)
{
    // The first open() creates the archive with the older stores table in place of the program's
    // own.
    open(std::make_shared<qvtest::ProgramDefinitionReplacing>(QStringLiteral("Depositi"),
                                                              [] { return std::make_shared<DepositiWithoutCodes>(); }));
    for (const char *store : {"Negozio", "Magazzino", "Retro", "Estero"})
        add("Depositi", {{"Deposito", store}, {"Descrizione", ""}});
    // The two statements produce both forms of a missing code, an empty text for "Retro" and NULL
    // for the other three. The upgrade has to treat them alike.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Depositi SET Codice='' WHERE Deposito='Retro'"));
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Depositi SET Codice=NULL WHERE Deposito<>'Retro'"));

    // Opening the same archive again, now with the program's own definitions, is what runs the
    // upgrade.
    open();

    // In order of insertion: "Negozio" gets 01, "Magazzino" stays empty, "Retro" gets 02 and
    // "Estero" 03. The skipped store uses up no number, and a store added afterwards continues
    // with 04.
    EXPECT_EQ(texts(QStringLiteral("Depositi"), QStringLiteral("Codice")), QStringList({"01", "", "02", "03"}));
    add("Depositi", {{"Deposito", "Nuovo"}});
    EXPECT_EQ(texts(QStringLiteral("Depositi"), QStringLiteral("Codice")).last(), QStringLiteral("04"));
}

TEST_P(WarehouseLookups, ANewBarcodeLayoutReadsAThirteenCharacterCode)
{
    open();
    auto layouts = rows(QStringLiteral("CodiciBarre"), QStringLiteral("1=0"));

    layouts->NewRow();

    // The defaults take characters 1 to 13 as the article code and leave quantity and amount out,
    // with position and length both 0.
    for (const auto &[column, value] : std::initializer_list<std::pair<const char *, double>>{
             {"PosizioneCodice", 1}, {"LunghezzaCodice", 13}, {"PosizioneQuantita", 0}, {"LunghezzaQuantita", 0},
             {"PosizioneImporto", 0}, {"LunghezzaImporto", 0}, {"CoefficienteValuta", 0}})
        EXPECT_EQ(layouts->ColValueNum(QString::fromUtf8(column)).toDouble(), value) << column;
    EXPECT_FALSE(layouts->ColValueBool(QStringLiteral("ConversioneValuta")));
    layouts->setColValue(QStringLiteral("PrefissoCodice"), QStringLiteral("2"));
    layouts->UpdateRow();
    // The first attempt fails because prefix "2" is already stored, the second because "21" is too
    // long. An unused prefix is chosen there so that only the length can be the reason.
    EXPECT_FALSE(refusalOf([&] { add("CodiciBarre", {{"PrefissoCodice", "2"}}); }).isEmpty());
    EXPECT_FALSE(refusalOf([&] { add("CodiciBarre", {{"PrefissoCodice", "21"}}); }).isEmpty()) << "one character";
}

TEST_P(WarehouseLookups, BarcodeLayoutsOfOldVersionsStartWithoutConversion)
{
    // What the upgrade resets depends on the starting version: from 1.0 both conversion columns,
    // from 1.1 only the coefficient, from 1.2 neither.
    struct Case {
        double version;
        bool conversionCleared, coefficientCleared;
    } const cases[] = {{1.0, true, true}, {1.1, false, true}, {1.2, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        // Each version needs an archive of its own. Otherwise the table brought up to date in the
        // previous round would still be there.
        startEmptyArchive();
        open(std::make_shared<qvtest::ProgramDefinitionReplacing>(QStringLiteral("CodiciBarre"), [v = c.version] {
            return std::make_shared<qvtest::TableAtVersion<quorvik::CodiciBarre>>(v);
        }));
        // Conversion on and a coefficient of 100 are both different from the reset values, so a
        // cleared column can be told from an untouched one.
        add("CodiciBarre", {{"PrefissoCodice", "2"}, {"PosizioneCodice", 1}, {"LunghezzaCodice", 13},
                            {"PosizioneQuantita", 0}, {"LunghezzaQuantita", 0}, {"PosizioneImporto", 0},
                            {"LunghezzaImporto", 0}, {"ConversioneValuta", true}, {"CoefficienteValuta", 100.0}});

        open();

        auto layout = rows(QStringLiteral("CodiciBarre"));
        // ASSERT ends the test here if the row was lost, before the column checks read from a
        // source without a current row.
        ASSERT_TRUE(layout->RowFirst());
        EXPECT_EQ(layout->ColValueBool(QStringLiteral("ConversioneValuta")), !c.conversionCleared);
        EXPECT_EQ(layout->ColValueNum(QStringLiteral("CoefficienteValuta")).toDouble(), c.coefficientCleared ? 0 : 100);
    }
}

TEST_P(WarehouseLookups, ATaxAmountOfAKindExistsOnce)
{
    open();
    add("ImportiTasse", {{"Tipo", "RAEE"}, {"Importo", money(0.50)}});

    // Kind and amount form the key together: the same pair is refused, while the same 0.50 under
    // "COBAT" is accepted.
    EXPECT_FALSE(refusalOf([&] { add("ImportiTasse", {{"Tipo", "RAEE"}, {"Importo", money(0.50)}}); }).isEmpty());
    EXPECT_TRUE(refusalOf([&] { add("ImportiTasse", {{"Tipo", "COBAT"}, {"Importo", money(0.50)}}); }).isEmpty());
    // "Abilitato" is left out on purpose to show that a new kind starts enabled.
    add("TipiTassa", {{"Descrizione", "SIAE"}, {"Tipo", 0}});
    EXPECT_EQ(row(QStringLiteral("TipiTassa"), QStringLiteral("Descrizione"), QStringLiteral("SIAE"))
                  ->ColValueStr(QStringLiteral("Abilitato")),
              QStringLiteral("True"));
}

TEST_P(WarehouseLookups, APriceBandRuleDescribesItself)
{
    // The decimal comma expected in "12,5%" depends on this locale, which lasts until the end of
    // the test.
    com::ScopedUserLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    open();
    auto rules = rows(QStringLiteral("RegoleFascePrezzo"), QStringLiteral("1=0"));
    rules->NewRow();
    EXPECT_EQ(rules->ColValueNum(QStringLiteral("Tipo")).toInteger(), 1);

    rules->setColValue(QStringLiteral("Percentuale"), 10.0);
    EXPECT_EQ(rules->ColValueStr(QStringLiteral("Descrizione")), QStringLiteral("10%  SCONTO"));
    rules->setColValue(QStringLiteral("DaImporto"), money(100));
    rules->setColValue(QStringLiteral("AImporto"), money(500));
    // The expected amount is formatted by the rule row itself, so the test does not fix the
    // currency format. The check for "100" further down makes sure this text is not empty.
    const QString from = rules->FormattedColValue(QStringLiteral("DaImporto"), false, false, com::Variant::missing(), false, true);
    EXPECT_EQ(rules->ColValueStr(QStringLiteral("Descrizione")),
              QStringLiteral("10%  SCONTO DA ") + from + QStringLiteral(" FINA A ")
                  + rules->FormattedColValue(QStringLiteral("AImporto"), false, false, com::Variant::missing(), false, true));
    EXPECT_TRUE(from.contains(QStringLiteral("100")));
    // Without an upper limit the "FINA A" part disappears and the lower limit stays. The
    // description is rebuilt on each change, not only when the row is saved.
    rules->setColValue(QStringLiteral("AImporto"), com::Variant::null());
    EXPECT_EQ(rules->ColValueStr(QStringLiteral("Descrizione")), QStringLiteral("10%  SCONTO DA ") + from);
    // Only the beginning is compared, because the lower limit is still set and its text follows.
    rules->setColValue(QStringLiteral("Percentuale"), 12.5);
    EXPECT_TRUE(rules->ColValueStr(QStringLiteral("Descrizione")).startsWith(QStringLiteral("12,5%  SCONTO")));
}

// Runs each test above once for every engine in kEngines, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, WarehouseLookups, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
