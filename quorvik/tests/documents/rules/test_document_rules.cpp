// Small document rules by tables of cases: residual quantities computed in
// memory and by the query expression on each engine, fixed-width texts,
// operation kinds and own numbering, the selection of types for an
// operation, the scope and the clash suffix of cash-book movements, and the
// cached activity parameters.

#include "quorvik/documents/cashbook/modGlobal_cashBook.h"
#include "quorvik/documents/charges/modGlobal_activity.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/common/TableRules.h"

#include "../../support/ProgramTables.h"

#include "definitions/clsDefColumns.h"

#include <cmath>
#include <string_view>
#include <optional>

using namespace quorvik;
using qvtest::ProgramTables;

namespace {

// One case for both forms of the rule: inMemory is what GetResidualQty must return and byQuery
// what the query expression must give. The two differ only for 3 and -8 with opposite signs
// allowed.
struct ResidualCase {
    double quantity;
    double taken;
    bool allowOpposite;
    double inMemory;
    double byQuery;
};
// Where the signs differ and the quantity is covered, the query expression
// gives the sum where the rule in memory gives 0.
constexpr ResidualCase kResidual[] = {
    {10, 4, false, 6, 6},    {10, 12, false, 0, 0},   {10, 10, false, 0, 0},  {-5, -2, false, -3, -3},
    {-5, -7, false, 0, 0},   {10, -4, false, 10, 10}, {10, -4, true, 6, 6},   {10, 0, false, 10, 10},
    {0, 0, true, 0, 0},      {-6, 4, true, -2, -2},   {-6, 4, false, -6, -6}, {3, -8, true, 0, -5},
    {0, 3, false, 0, 0},     {2.5, 1.25, false, 1.25, 1.25},
};

TEST(ResidualQuantities, InMemoryByTheSignsOfBothQuantities)
{
    // With equal signs the residual moves towards 0 and stops there: -5 less -2 leaves -3, and -5
    // less -7 leaves 0. With opposite signs the whole quantity remains, unless allowOpposite adds
    // the two, as in 10 and -4 giving 6.
    for (const ResidualCase &c : kResidual)
        EXPECT_DOUBLE_EQ(modGlobal::GetResidualQty(c.quantity, c.taken, c.allowOpposite), c.inMemory)
            << c.quantity << " " << c.taken << " " << c.allowOpposite;
}

TEST(ResidualQuantities, TheExpressionIsWrittenFromItsOperandsAlone)
{
    // Without opposite signs the XOR branch returns the quantity untouched, so 10 against -4 stays
    // 10. The text is compared in full, so any change to the expression, even in its spacing,
    // shows up here.
    EXPECT_EQ(modGlobal::BuildResidualQtyExpr(QStringLiteral("QuantitàOrdine"), QStringLiteral("QuantitàScaricata"),
                                              false),
              QStringLiteral("IIF(QuantitàOrdine<0 XOR QuantitàScaricata<0,QuantitàOrdine,IIF(QuantitàOrdine>=0,"
                             "IIF(QuantitàScaricata>=QuantitàOrdine,0,QuantitàOrdine-QuantitàScaricata),"
                             "IIF(QuantitàScaricata<=QuantitàOrdine,0,QuantitàOrdine-QuantitàScaricata)))"));
    // With A = 3 and B = -8 the signs differ, A is above 0 and B>=A is false, so the result is A+B
    // = -5. GetResidualQty gives 0 for the same pair.
    EXPECT_EQ(modGlobal::BuildResidualQtyExpr(QStringLiteral("A"), QStringLiteral("B"), true),
              QStringLiteral("IIF(A<0 XOR B<0,IIF(A>0,IIF(B>=A,0,A+B),IIF(B<=A,0,A+B)),IIF(A>=0,IIF(B>=A,0,A-B),"
                             "IIF(B<=A,0,A-B)))"));
}

TEST(FixedWidthTexts, CutOrPaddedToTheWidth)
{
    // The width counts characters and not UTF-8 bytes: the two accented letters take four bytes
    // and still fit a width of 2 without being cut. A width of 0 gives an empty text.
    const std::tuple<const char *, int16_t, const char *> cases[] = {
        {"12345", 6, "12345 "}, {"1234567", 6, "123456"}, {"abc", 0, ""}, {"", 3, "   "}, {"àè", 2, "àè"},
    };
    for (const auto &[text, width, padded] : cases)
        EXPECT_EQ(modGlobal::PadText(QString::fromUtf8(text), width), QString::fromUtf8(padded)) << text;
}

TEST(OperationKinds, ReturnsAndOwnNumberingBySide)
{
    struct Case {
        std::optional<int32_t> kind;
        int16_t side;
        bool isReturn;
        bool ownNumbered;
    };
    // On sides 1 and 3 a document is numbered by its own program exactly when it is not a return,
    // and on side 2 exactly when it is. On sides 0 and 5 it is own numbered in every case listed.
    // A missing kind gives the same results as kind 0.
    const Case cases[] = {
        {1, 1, true, false},  {3, 1, true, false},  {0, 1, false, true},  {2, 1, false, true},
        {1, 3, true, false},  {2, 2, true, true},   {3, 2, true, true},   {1, 2, false, false},
        {0, 2, false, false}, {1, 0, false, true},  {3, 0, true, true},   {2, 5, false, true},
        {std::nullopt, 1, false, true}, {std::nullopt, 2, false, false},
    };
    for (const Case &c : cases) {
        // The -1 only labels a missing kind in the failure message. The functions themselves
        // receive the empty optional.
        SCOPED_TRACE(::testing::Message() << "kind " << (c.kind ? *c.kind : -1) << " side " << c.side);
        EXPECT_EQ(modGlobal::MatchTipoOperazione(c.kind, c.side), c.isReturn);
        EXPECT_EQ(modGlobal::IsOwnNumberedDocument(c.kind, c.side), c.ownNumbered);
    }
}

TEST(OperationKinds, TheTypesARequestedOperationMayOffer)
{
    struct Case {
        int16_t operation;
        int16_t side;
        const char *filter; // null: Empty
    };
    // Each filter leaves out the kinds that do not fit. Operation 0 drops kind 3 on every side
    // listed. Operation 1 drops 2, and also 3 unless the side is 1 or 3. Operation 2 drops 1, and
    // also 3 unless the side is 2. Operation 3 drops 2 on side 1 and 1 on side 2, and on side 0 it
    // keeps kind 3 alone. Operations 5 and -1 have no filter.
    const Case cases[] = {
        {0, 1, "TipoOperazione<>3"},
        {0, 2, "TipoOperazione<>3"},
        {0, 0, "TipoOperazione<>3"},
        {1, 1, "TipoOperazione<>2"},
        {1, 3, "TipoOperazione<>2"},
        {1, 2, "(TipoOperazione<>2 AND TipoOperazione<>3)"},
        {1, 0, "(TipoOperazione<>2 AND TipoOperazione<>3)"},
        {2, 1, "(TipoOperazione<>1 AND TipoOperazione<>3)"},
        {2, 2, "TipoOperazione<>1"},
        {2, 7, "(TipoOperazione<>1 AND TipoOperazione<>3)"},
        {3, 1, "TipoOperazione<>2"},
        {3, 2, "TipoOperazione<>1"},
        {3, 0, "TipoOperazione=3"},
        {5, 1, nullptr},
        {-1, 2, nullptr},
    };
    for (const Case &c : cases) {
        const com::Variant filter = modGlobal::GetTipoOperazioneFilter(c.operation, c.side);
        // An unknown operation must return an Empty variant and not an empty text, so the two
        // outcomes are checked in different ways.
        if (!c.filter) EXPECT_TRUE(filter.isEmpty()) << c.operation << " " << c.side;
        else EXPECT_EQ(filter.toString(), QString::fromUtf8(c.filter)) << c.operation << " " << c.side;
    }
}

TEST(CashBookMovements, TheScopeOfTheOwnerAndTheSuffixOfAClash)
{
    // The owner's name is matched without regard to case, as the lower-case entry shows. An empty
    // owner counts as scope 2, and the names that match nothing give 0.
    const std::pair<const char *, int16_t> scopes[] = {
        {"", 2}, {"DettagliPagamentiCliente", 2}, {"dettagliacquistofornitori", 2}, {"PagamentiCliente", 1},
        {"AcquistoFornitori", 1}, {"Vendite", 0}, {"PrimaNota", 0},
    };
    for (const auto &[owner, scope] : scopes)
        EXPECT_EQ(modGlobal::GetAmbitoPrimaNota(QString::fromUtf8(owner)), scope) << owner;

    // Trailing blanks are dropped first, then a number after the last bar goes up by one, so 9
    // becomes 10 and not 91. Text after the bar that is not a number is kept and a new |1 is
    // added. A bar at the very start does not open a suffix, so |4 becomes |4|1.
    const std::pair<const char *, const char *> suffixes[] = {
        {"FATTURA 12 DEL 14/03/2026", "FATTURA 12 DEL 14/03/2026|1"},
        {"FATTURA 12 DEL 14/03/2026|2", "FATTURA 12 DEL 14/03/2026|3"},
        {"FATTURA 12|9  ", "FATTURA 12|10"},
        {"CASSA|A", "CASSA|A|1"},
        {"RICEVUTA   ", "RICEVUTA|1"},
        {"|4", "|4|1"},
    };
    for (const auto &[description, next] : suffixes)
        EXPECT_EQ(modGlobal::NextMovementDescription(QString::fromUtf8(description)), QString::fromUtf8(next))
            << description;
}

// Rows of two signed quantities, for the expression run by each engine.
class QuantityRows final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        tables::declare(identity, tables::IdentityDesign{.TableName = "RigheQuantita"});
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        // Caso holds the index of the case in kResidual, which leads from a result row back to the
        // values expected for it.
        const tables::ColumnDesign columns[] = {
            {"Caso", krxdInteger, 0},
            {"Quantità", krxdDouble, 0},
            {"QuantitàScaricata", krxdDouble, 0},
        };
        tables::declare(col, columns);
    }
};

// There is no SetUp here: each test calls open() itself, because one of them needs a table of its
// own while the others use the default tables.
class DocumentRulesOnArchive : public ProgramTables {
protected:
    // Values are stored as text even where a number is meant, which lets a test store something
    // that cannot be read as one, such as venti.
    void setParameter(const char *name, const QString &value)
    {
        database->DB_SetParam(*cn, QString::fromUtf8(name), value, com::Variant(value));
    }
    void TearDown() override
    {
        // The parameters are cached outside the fixture. Without this the values read from one
        // archive would still be answered in the next test, on another engine.
        modGlobal::ClearActivityParameters();
        ProgramTables::TearDown();
    }
};

TEST_P(DocumentRulesOnArchive, TheResidualExpressionGivesTheSameOnEveryEngine)
{
    auto definition = std::make_shared<qvtest::ListedTables>();
    definition->tables = {[] { return std::make_shared<QuantityRows>(); }};
    open(definition);
    auto ds = rows(QStringLiteral("RigheQuantita"));
    // All the cases go into one table and are saved once. allowOpposite is not stored, since it
    // shapes the expression and not the data.
    for (int i = 0; i < int(std::size(kResidual)); ++i)
        ds->AddRow({{QStringLiteral("Caso"), int32_t(i)},
                    {QStringLiteral("Quantità"), kResidual[i].quantity},
                    {QStringLiteral("QuantitàScaricata"), kResidual[i].taken}});

    // The flag is fixed when the expression is built, so two queries are needed to cover every
    // case.
    for (const bool allowOpposite : {false, true}) {
        const QString expression = modGlobal::BuildResidualQtyExpr(QStringLiteral("Quantità"),
                                                                   QStringLiteral("QuantitàScaricata"), allowOpposite);
        // The engine works out the residual itself, as the column Residuo. Caso is selected beside
        // it so that each row can be matched to its case.
        auto residual = table(QStringLiteral("RigheQuantita"))
                            ->GetDataSource(cn, oqoComplete, false, QString(), QStringLiteral("Caso"), QString(), 0,
                                            QStringLiteral("Caso,") + expression + QStringLiteral(" AS Residuo"));
        int seen = 0;
        for (bool more = residual->RowFirst(); more; more = residual->RowNext(), ++seen) {
            const ResidualCase &c = kResidual[residual->ColValueNum(QStringLiteral("Caso")).toLong()];
            // Cases meant for the other flag are skipped, but continue still runs the loop's step,
            // so seen counts them. Both passes must therefore reach all 14 rows.
            if (c.allowOpposite != allowOpposite) continue;
            EXPECT_DOUBLE_EQ(residual->ColValueNum(QStringLiteral("Residuo")).toDouble(), c.byQuery)
                << c.quantity << " " << c.taken << " " << allowOpposite;
        }
        EXPECT_EQ(seen, int(std::size(kResidual)));
    }
}

TEST_P(DocumentRulesOnArchive, ActivityParametersAreReadOnceUntilCleared)
{
    open();
    struct Case {
        const char *category;
        const char *taxes;
        const char *contribution;
        int16_t sysCategory;
        float sysTaxes;
        float sysContribution;
    };
    // Texts that are not numbers, and an empty one, are read as 0 instead of raising an error. The
    // last case shows that decimals survive and that they are written with a point.
    const Case cases[] = {
        {"1", "20", "4", 1, 20, 4},
        {"professionista", "venti", "", 0, 0, 0},
        {"0", "12.5", "2.5", 0, 12.5f, 2.5f},
    };
    for (const Case &c : cases) {
        setParameter("SYS_Category", QString::fromUtf8(c.category));
        setParameter("SYS_Taxes", QString::fromUtf8(c.taxes));
        setParameter("SYS_Contribution", QString::fromUtf8(c.contribution));
        // Needed in every round, or the getters would go on answering with the parameters of the
        // case before.
        modGlobal::ClearActivityParameters();

        EXPECT_EQ(modGlobal::GetSysCategory(), c.sysCategory) << c.category;
        EXPECT_FLOAT_EQ(modGlobal::GetSysTaxes(), c.sysTaxes) << c.taxes;
        EXPECT_FLOAT_EQ(modGlobal::GetSysContribution(), c.sysContribution) << c.contribution;
    }

    setParameter("SYS_Taxes", QStringLiteral("30"));
    // The archive already holds 30, but 12.5 from the last case is still returned. Code that
    // changes a parameter has to clear the cache before the new value is seen.
    EXPECT_FLOAT_EQ(modGlobal::GetSysTaxes(), 12.5f) << "kept until cleared";
    modGlobal::ClearActivityParameters();
    EXPECT_FLOAT_EQ(modGlobal::GetSysTaxes(), 30);
}

TEST_P(DocumentRulesOnArchive, MissingActivityParametersCountAsZero)
{
    open();
    // No parameter has been set in this archive. The cache must be empty at this point, which the
    // clearing in TearDown takes care of between the tests of this fixture.
    EXPECT_EQ(modGlobal::GetSysCategory(), 0);
    EXPECT_FLOAT_EQ(modGlobal::GetSysTaxes(), 0);
    EXPECT_FLOAT_EQ(modGlobal::GetSysContribution(), 0);
}

// A reason's kind comes from its row whether its data are still closed or
// already read; a reason without a row reverses nothing.
TEST_P(DocumentRulesOnArchive, AReasonsKindIsReadFromItsRowClosedOrRead)
{
    open();
    struct Case {
        const char *where;
        bool read;
        bool customerReturn;
        bool supplierOwnNumbered;
    };
    // RESO is both a return on the customer side and own numbered on the supplier side, while
    // VENDITA and ACQUISTO each meet just one of the two. The filter 1=0 selects no row, and then
    // both answers are false, whether or not a read was tried.
    const Case cases[] = {
        {"Descrizione='RESO'", false, true, true},     {"Descrizione='RESO'", true, true, true},
        {"Descrizione='VENDITA'", false, false, true}, {"Descrizione='ACQUISTO'", false, true, false},
        {"Descrizione='ACQUISTO'", true, true, false}, {"1=0", false, false, false},
        {"1=0", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.where << (c.read ? " read" : " closed"));
        // Builds a new data source on each call, so one function cannot open or move the rows that
        // the next one is about to be tested on.
        const auto reason = [&] {
            auto ds = table(QStringLiteral("Causali"))->GetDataSource(cn, oqoSimple, false, QString::fromUtf8(c.where));
            if (c.read) ds->RowFirst();
            return ds;
        };
        EXPECT_EQ(modGlobal::MatchTipoOperazione(*reason(), modGlobal::kCustomerSide), c.customerReturn);
        EXPECT_EQ(modGlobal::IsOwnNumberedDocument(*reason(), modGlobal::kSupplierSide), c.supplierOwnNumbered);
        // What the kind was read from is the reason's row, still there to be read.
        auto asked = reason();
        // The result is ignored here. The call is made only for what it does to the data source,
        // which must end up on the reason's row.
        modGlobal::MatchTipoOperazione(*asked, modGlobal::kCustomerSide);
        // The expected description is cut out of the filter itself: the part between the quotes of
        // Descrizione='RESO' is RESO. Where the filter selects nothing, the data source must stand
        // on no valid row.
        if (std::string_view(c.where) != "1=0")
            EXPECT_EQ(asked->ColValueStr(QStringLiteral("Descrizione")),
                      QString::fromUtf8(c.where).section(QLatin1Char('\''), 1, 1));
        else EXPECT_TRUE(asked->RowInvalid());
    }
}

// Only the tests on an archive are repeated for each engine. The plain ones above work in memory
// and run once.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentRulesOnArchive, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
