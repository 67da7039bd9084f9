#pragma once

// Private to platform/ado: the criteria of Filter and Find and the keys of
// Sort, in the original component's syntax: "Field op value" clauses joined
// by AND and OR with parentheses; values as literals of the local database
// ('text' with '' for a quote, or #text#; #2024/01/31 14:05:09# dates,
// numbers with a point, True/False, Null); LIKE with * or % wildcards.
// Within the documented limits, a group of clauses joined by OR is not
// joined to another clause by AND, and LIKE wildcards stand at the end of
// the pattern or at both ends only.

#include "rowstore_p.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ado::detail {

class Criteria {
public:
    struct Node;
    ~Criteria();

    /// Whether a text is held to the documented limits (users' scripts) or
    /// may also group OR clauses under AND and place wildcards anywhere
    /// (the library, which joins its fixed filter and filter as "(a) AND (b)").
    enum class Limits { Documented, Extended };

    /// Parses a criteria text against the fields it names. A text that does
    /// not parse, names an unknown field or goes beyond `limits` raises 3001
    /// with the reason.
    static std::unique_ptr<Criteria> parse(const QString &text, const std::vector<FieldDef> &fields,
                                           Limits limits = Limits::Extended);
    bool matches(const RowValues &values) const;
    /// True for a single "field op value" clause (what Find accepts).
    bool isSingleCondition() const;
    /// A "field = whole number" or "field = 'text'" clause every matching
    /// row meets (the whole criteria or one of its AND terms), so that rows
    /// can be found by key (keyIndex_p.h).
    struct RequiredKey {
        int field;
        QString key;
    };
    std::optional<RequiredKey> requiredKey() const;
    /// The single clause (see isSingleCondition) in parts, for a database
    /// to be asked the same.
    struct Single {
        int field;
        enum Kind { Compare, Like, IsNull } kind;
        enum Op { Eq, Ne, Lt, Gt, Le, Ge } op;
        com::Variant literal;  // converted to the field's type; Null for "= Null"
        QString pattern;       // LIKE pattern, case-folded, * and % for any run
        bool negate;           // NOT LIKE, IS NOT NULL
    };
    std::optional<Single> single() const;
    /// A database's test of the criteria no stricter than matches(): each
    /// clause's by `clause` (none where no test is sure), joined by AND and
    /// OR; none where it would not narrow (a NOT, a clause without a test
    /// under OR).
    struct Test {
        QString sql;
        std::vector<com::Variant> params;
    };
    std::optional<Test> looseTest(const std::function<std::optional<Test>(const Single &)> &clause) const;

private:
    Criteria() = default;
    std::unique_ptr<Node> m_root;
};

struct SortKey {
    int field;
    bool descending;
};

/// Parses "Field [ASC|DESC], ..."; raises 3001 on a bad text or unknown field.
std::vector<SortKey> parseSort(const QString &text, const std::vector<FieldDef> &fields);
/// Order of two values in a sort: Null first, text without regard to case.
int compareForSort(const com::Variant &a, const com::Variant &b);
/// The same for a field of two rows, texts compared where they lie.
int compareForSort(const RowValues &a, const RowValues &b, int field);
/// Orders `rows` by `keys` as compareForSort orders each key's values;
/// rows that all keys find equal keep their order.
void sortRows(std::vector<RowPtr> &rows, const std::vector<SortKey> &keys);

} // namespace ado::detail
