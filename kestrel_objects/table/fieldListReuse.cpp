// The field lists of composed queries kept for the next selection of the
// same table. A data source's selections of one table differ mostly in
// their WHERE and ORDER BY, while the field list (the columns, the
// reference fields written as sub-queries, the system columns) is the
// costly part of the text. A list is composed from the command's other
// options, the join texts as the WHERE left them (a join the WHERE made is
// one the list's fields use rather than add), and, only when one of its
// sub-queries read them, the selection's original criteria.

#include "table/tableCompose_p.h"

#include "database/clsDatabase.h"
#include "database/database_p.h"
#include "definitions/modGlobal_criteria.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/lib/hearing.h"
#include "util/lib/libraryState.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace kestrel::query {

namespace {

/// How many times a composition read its original criteria on this thread.
thread_local uint64_t t_criteriaReads = 0;

/// What a field list is composed from besides the declarations.
struct Inputs {
    const clsTable *table = nullptr;
    uint64_t definitions = 0;
    Kestrel_UserAccessLevel level = krulUserDefault;
    Kestrel_LocaleLanguage language = {};
    std::array<bool, 6> switches{};
    QString userSchema;
    /// The command without the clauses the list never reads (its GROUP BY it reads).
    QueryCommand command;
    QString aliasPrefix;
    QString joinFrom;
    QString joinWhere;

    bool operator==(const Inputs &) const = default;
};

struct KeptList {
    Inputs inputs;
    std::weak_ptr<const clsTable> alive;
    /// The list's sub-queries read the original criteria: it holds for these alone.
    bool readsCriteria = false;
    QString where;
    QString having;
    // What the list composed.
    QString fields;
    QString names;
    QString joinFrom;
    QString joinWhere;
};

thread_local KeptStore<KeptList, 64> t_store;

Inputs inputsOf(const Composition &c)
{
    Inputs in;
    in.table = &c.table;
    in.definitions = definitionsGeneration();
    if (const auto database = c.table.Database()) {
        in.level = database->UALevel();
        in.language = database->LocaleLanguage();
    }
    in.switches = libraryState().joinSwitches();
    in.userSchema = c.table.UserSchema();
    in.command = c.command;
    in.command.where.clear();
    in.command.orderBy.clear();
    in.command.having.clear();
    in.command.maxRows = 0;
    in.command.ignoreWhereAnalysis = false;
    in.command.disableDefaultOrderBy = false;
    in.aliasPrefix = c.aliasPrefix;
    in.joinFrom = c.joinFrom;
    in.joinWhere = c.joinWhere;
    return in;
}

/// Whether a list may be kept at all: nobody hears the composition (the
/// trace, the debug questions, the OnBuildSQLCommand handlers of the row
/// limits of its sub-queries), and it reads nothing but declarations.
bool keepable(const Composition &c)
{
    if (c.command.shapeHierarchy || c.command.includeCurrencyConversionFields) return false;
    return clsTableLibrary::CompositionsUnheard(c.table);
}

void composeWhole(Composition &c)
{
    composeFieldList(c);
    appendFirstUniqueIndexFields(c);
}

} // namespace

QString originalCriteriaOf(const com::Variant &criteria, Kestrel_QueryElements element)
{
    ++t_criteriaReads;
    return modGlobal::GetOriginalSelCriteria(criteria, element);
}

void composeKeptFieldList(Composition &c)
{
    if (!keepable(c)) return composeWhole(c);
    Inputs inputs = inputsOf(c);
    const QString where = c.command.where;
    const QString having = c.command.having;
    if (const KeptList *kept = t_store.find([&](const KeptList &k) {
            return !k.alive.expired() && k.inputs == inputs
                && (!k.readsCriteria || (k.where == where && k.having == having));
        })) {
        // A composition around this one depends on the criteria as this one did.
        if (kept->readsCriteria) ++t_criteriaReads;
        c.fields = kept->fields;
        c.names = kept->names;
        c.joinFrom = kept->joinFrom;
        c.joinWhere = kept->joinWhere;
        return;
    }

    const uint64_t readsBefore = t_criteriaReads;
    composeWhole(c);
    KeptList made;
    made.inputs = std::move(inputs);
    made.alive = c.table.shared_from_this();
    made.readsCriteria = t_criteriaReads != readsBefore;
    if (made.readsCriteria) {
        made.where = where;
        made.having = having;
    }
    made.fields = c.fields;
    made.names = c.names;
    made.joinFrom = c.joinFrom;
    made.joinWhere = c.joinWhere;
    t_store.keep(std::move(made));
}

} // namespace kestrel::query

bool clsTableLibrary::CompositionsUnheard(const clsTable &table)
{
    if (modLibTools::IsTraceEnabled() || modOSWinUtil::IsDebugMode()) return false;
    const auto database = table.Database();
    return !database || !clsDatabaseLibrary::HasBuildSQLListeners(*database);
}
