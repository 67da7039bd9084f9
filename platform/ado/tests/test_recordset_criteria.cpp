// The documented limits of Filter and Find criteria as users' scripts meet
// them (through late binding): how clauses joined by OR may be grouped,
// where LIKE wildcards may stand, and the # delimiters that texts may take
// as well as quotes. What is refused here is refused with 3001, so that a
// script that runs here runs wherever the rule holds. The library's own
// calls may go further: it joins its fixed filter and filter as "(a) AND (b)".

#include "AdoTestSupport.h"

#include "ado/Recordset.h"
#include "com/Dispatch.h"

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

// The rows are kFiveRows; Day is 2024-01-01 onwards in their order.

struct Case {
    const char *rule;
    const char *criteria;
    QStringList found;   // the rows shown (Filter) or the row found (Find)
    bool refused = false;
};

Case refused(const char *rule, const char *criteria) { return {rule, criteria, {}, true}; }

// What a script does: Filter let and Find called by name.
void scriptFilter(const RecordsetPtr &rs, const char *criteria)
{
    com::letProperty(rs, QStringLiteral("Filter"), Variant(QString::fromUtf8(criteria)));
}

void scriptFind(const RecordsetPtr &rs, const char *criteria)
{
    com::callMethod(rs, QStringLiteral("Find"), {Variant(QString::fromUtf8(criteria))});
}

} // namespace

TEST(RecordsetCriteria, FilterFollowsTheDocumentedGroupingWildcardAndDelimiterRules)
{
    const std::vector<Case> cases = {
        // Grouping.
        refused("a group of clauses joined by OR may not be joined to another clause by AND",
                "(Id = 1 OR Id = 2) AND Price > 5"),
        refused("the same group joined by AND from the other side", "Price > 5 AND (Id = 1 OR Id = 2)"),
        refused("the same inside a further group", "((Id = 1 OR Id = 2) AND Price > 5) OR Id = 3"),
        {"the documented rewriting, groups of AND joined by OR, is allowed",
         "(Id = 1 AND Price > 5) OR (Id = 2 AND Price > 5)", {"Alfa", "beta"}},
        {"a group joined by OR to another clause by OR is allowed", "(Id = 1 OR Id = 2) OR Id = 3",
         {"Alfa", "beta", "Gamma"}},
        {"a group of clauses joined by AND may be joined by AND", "(Id > 1 AND Id < 5) AND Price > 15",
         {"beta", "Gamma"}},
        // LIKE wildcards.
        {"a wildcard at the end of the pattern", "Name LIKE 'Al*'", {"Alfa"}},
        {"% is a wildcard as * is", "Name LIKE 'g%'", {"Gamma"}},
        {"wildcards at both the beginning and the end", "Name LIKE '*ri*'", {"O'Brien"}},
        {"a wildcard alone matches every value that is not Null", "Name LIKE '*'",
         {"Alfa", "beta", "Gamma", "O'Brien"}},
        {"a pattern without wildcards matches the whole value", "Name LIKE 'alfa'", {"Alfa"}},
        refused("a wildcard only at the beginning is not allowed", "Name LIKE '*a'"),
        refused("a wildcard inside the pattern is not allowed", "Name LIKE 'G*a'"),
        refused("a wildcard inside is not allowed even with both ends", "Name LIKE '*l*a*'"),
        refused("NOT LIKE has the same wildcard rule", "Name NOT LIKE '%a'"),
        // Comparisons.
        {"== is equality as = is", "Id == 2", {"beta"}},
        {"!= is <>, joined with <", "Id != 2 AND Id < 4", {"Alfa", "Gamma"}},
        {"<= and >= take the bound", "Id <= 2 OR Id >= 5", {"Alfa", "beta", "O'Brien"}},
        {"< and > leave it out", "Price > 10.5 AND Price < 30.25", {"beta", "O'Brien"}},
        // Delimiters.
        {"a text may be delimited with #", "Name = #Alfa#", {"Alfa"}},
        {"a quote needs no doubling between #", "Name = #O'Brien#", {"O'Brien"}},
        {"a LIKE pattern may be delimited with #", "Name LIKE #b*#", {"beta"}},
        {"# around a date still delimits a date", "Day = #2024/01/02#", {"beta"}},
        refused("# around what is no date is refused for a date field", "Day = #Alfa#"),
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(kFiveRows);
        rs->setFilter(QStringLiteral("Price > 12"));
        if (c.refused) {
            EXPECT_EQ(errorOf([&] { scriptFilter(rs, c.criteria); }).number(), AdoErrors::kInvalidArgument);
            EXPECT_EQ(rs->Filter().toString(), QStringLiteral("Price > 12")) << "a refused filter changes nothing";
            continue;
        }
        scriptFilter(rs, c.criteria);
        EXPECT_EQ(names(*rs), c.found);
    }
}

TEST(RecordsetCriteria, FindFollowsTheSameWildcardAndDelimiterRules)
{
    const std::vector<Case> cases = {
        {"Find with a wildcard at the end", "Name LIKE 'G*'", {"Gamma"}},
        {"Find with wildcards at both ends", "Name LIKE '*ri*'", {"O'Brien"}},
        refused("Find with a leading wildcard alone is an error", "Name LIKE '*n'"),
        refused("Find with an embedded wildcard is an error", "Name LIKE 'O*n'"),
        {"Find takes a text delimited with #", "Name = #beta#", {"beta"}},
        {"Find takes a date delimited with #", "Day > #2024/01/04#", {"O'Brien"}},
        refused("Find takes one clause, not clauses joined by OR", "Id = 1 OR Id = 2"),
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        const RecordsetPtr rs = fabricated(kFiveRows);
        if (c.refused) {
            EXPECT_EQ(errorOf([&] { scriptFind(rs, c.criteria); }).number(), AdoErrors::kInvalidArgument);
            EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Id"))->Value().toLong(), 1) << "a refused Find does not move";
            continue;
        }
        scriptFind(rs, c.criteria);
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(QStringList(rs->Fields()->Item(QStringLiteral("Name"))->Value().toString()), c.found);
    }
}

TEST(RecordsetCriteria, TheLibrarysOwnCallsMayGroupOrClausesUnderAnd)
{
    // The data source's "(fixed) AND (filter)" with a filter of OR clauses,
    // and the same text refused to a script.
    const char *combined = "(Price < 25) AND (Name = Null OR Price = 0 OR Id = 2)";
    const RecordsetPtr rs = fabricated(kFiveRows);
    rs->setFilter(QString::fromUtf8(combined));
    EXPECT_EQ(names(*rs), QStringList({"beta", "<null>"}));
    EXPECT_EQ(errorOf([&] { scriptFilter(rs, combined); }).number(), AdoErrors::kInvalidArgument);
    EXPECT_EQ(rs->Filter().toString(), QString::fromUtf8(combined));
}
