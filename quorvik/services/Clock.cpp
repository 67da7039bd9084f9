/*
 * Answers with the moment held by fixedMoment() while one is set, and otherwise with the system's
 * local time.
 */
#include "quorvik/services/Clock.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace quorvik::clock {

namespace {

std::optional<QDateTime> &fixedMoment()
{
    static std::optional<QDateTime> moment;
    return moment;
}

} // namespace

com::Date now() { return com::fromQDateTime(fixedMoment().value_or(QDateTime::currentDateTime())); }

// Dropping the fraction of the serial leaves midnight.
com::Date today() { return com::Date{std::floor(now().serial)}; }

void fix(const QDateTime &at) { fixedMoment() = at; }

void release() { fixedMoment().reset(); }

} // namespace quorvik::clock
