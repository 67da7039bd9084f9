/*
 * Serves three archive parameters from one copy shared by the whole process. Each getter goes
 * through loaded(), which reads all three when the flag is down; clearing lowers the flag and
 * leaves the old values in place until the next read replaces them.
 */
#include "quorvik/documents/charges/modGlobal_activity.h"

#include "quorvik/services/ProgramState.h"

#include "database/clsDatabase.h"

#include <cmath>

namespace quorvik::modGlobal {

namespace {

struct ActivityParameters {
    bool loaded = false;
    int16_t category = 0;
    float taxes = 0;
    float contribution = 0;
};

ActivityParameters &cache()
{
    static ActivityParameters parameters;
    return parameters;
}

QString parameterText(const char *name)
{
    ProgramState &state = program();
    // Without an open archive the text is empty, so the values count as 0 and stay so until
    // cleared or loaded again.
    if (!state.database || !state.connection) return {};
    const com::Variant value = state.database->DB_GetParamDetails(*state.connection, QString::fromUtf8(name));
    return value.isNullish() ? QString() : value.toString().trimmed();
}

const ActivityParameters &loaded()
{
    if (!cache().loaded) LoadActivityParameters();
    return cache();
}

} // namespace

void LoadActivityParameters()
{
    ActivityParameters read;
    bool numeric = false;
    const double category = parameterText("SYS_Category").toDouble(&numeric);
    // The category is read as a decimal and rounded, so "1.0" gives 1.
    read.category = numeric ? int16_t(std::lround(category)) : 0;
    read.taxes = parameterText("SYS_Taxes").toFloat(&numeric);
    if (!numeric) read.taxes = 0;
    read.contribution = parameterText("SYS_Contribution").toFloat(&numeric);
    if (!numeric) read.contribution = 0;
    read.loaded = true;
    // The copy is replaced in one step at the end, so an exception during the reads leaves the
    // earlier values standing.
    cache() = read;
}

void ClearActivityParameters() { cache().loaded = false; }

int16_t GetSysCategory() { return loaded().category; }

float GetSysTaxes() { return loaded().taxes; }

float GetSysContribution() { return loaded().contribution; }

} // namespace quorvik::modGlobal
