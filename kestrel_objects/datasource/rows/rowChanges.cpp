/*
 * Keeps the OIDs of changed rows in lists that answer membership by key and keep the order of
 * noting, and tells whether a written row's read-back still holds. Adding and looking up must
 * reduce an OID to the same key, so number and text forms both pass through plainWhole. RowChanges
 * holds its two lists by shared pointer, and several data sources may work on one list. Each
 * list's change counter feeds the stamp that readBackStands compares.
 */
#include "datasource/rows/rowChanges_p.h"

#include "util/modGlobal_sql.h"

#include <algorithm>
#include <cmath>

// Nullish OIDs share the empty key, so a list holds at most one of them.
QString datasource::OIDList::keyOf(const com::Variant &oid) { return oid.isNullish() ? QString() : oid.toString(); }

namespace {

/// Whole numbers below this have no exponent in their text.
constexpr double kPlainWhole = 1e15;

/// The number a key is the plain text of ("0", "42", "-7"; not "+7", "007",
/// "-0" or a text of 16 digits or more, which stay texts).
bool plainWhole(const QString &key, qint64 &number)
{
    const qsizetype sign = key.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digits = key.size() - sign;
    // At most 15 digits keep n below 1e15, so it cannot overflow and the bound agrees with
    // kPlainWhole for doubles.
    if (digits < 1 || digits > 15) return false;
    if (key.at(sign) == QLatin1Char('0') && (digits > 1 || sign)) return false;
    qint64 n = 0;
    for (qsizetype i = sign; i < key.size(); ++i) {
        const char16_t c = key.at(i).unicode();
        if (c < u'0' || c > u'9') return false;
        n = n * 10 + (c - u'0');
    }
    number = sign ? -n : n;
    return true;
}

/// The number whose plain text an OID's text is, found without making the text.
bool plainWhole(const com::Variant &oid, qint64 &number)
{
    switch (oid.kind()) {
    case com::Variant::Kind::Integer:
    case com::Variant::Kind::Long:
    case com::Variant::Kind::Byte:
        number = oid.toLong();
        return true;
    case com::Variant::Kind::Double: {
        const double v = oid.rawDouble();
        // The negated comparison also turns NaN away, before the cast to qint64.
        if (!(std::abs(v) < kPlainWhole) || v != std::trunc(v)) return false;
        number = qint64(v);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool datasource::OIDList::hasNumber(qint64 number) const
{
    if (!m_rising.empty() && number <= m_rising.back() && std::binary_search(m_rising.begin(), m_rising.end(), number))
        return true;
    return m_numbers.contains(number);
}

bool datasource::OIDList::addNumber(qint64 number)
{
    // A number above the list's last is new to the list unless it came out
    // of order while a higher one was in it (and was removed since).
    if (m_rising.empty() || number > m_rising.back()) {
        // With 5 and 9 rising, 7 goes to m_numbers; once 9 is removed, 7 is above the last again
        // and would be listed twice without this test.
        if (!m_numbers.isEmpty() && m_numbers.contains(number)) return false;
        m_rising.push_back(number);
        return true;
    }
    if (std::binary_search(m_rising.begin(), m_rising.end(), number)) return false;
    const qsizetype before = m_numbers.size();
    m_numbers.insert(number);
    return m_numbers.size() != before;
}

bool datasource::OIDList::removeNumber(qint64 number)
{
    // addNumber keeps a number in one of the two containers only, so a hit here needs no look at
    // m_numbers.
    const auto it = std::lower_bound(m_rising.begin(), m_rising.end(), number);
    if (it != m_rising.end() && *it == number) {
        m_rising.erase(it);
        return true;
    }
    return m_numbers.remove(number);
}

bool datasource::OIDList::contains(const QString &key) const
{
    qint64 number;
    return plainWhole(key, number) ? hasNumber(number) : m_keys.contains(key);
}

void datasource::OIDList::add(const com::Variant &oid)
{
    // Counts even when the OID is already listed, so noting a row again still changes the stamp.
    ++m_changes;
    qint64 number;
    bool added;
    if (plainWhole(oid, number)) {
        added = addNumber(number);
    } else {
        const QString key = keyOf(oid);
        // A text OID "42" lands here and meets the integer 42 under one number.
        if (plainWhole(key, number)) {
            added = addNumber(number);
        } else {
            const qsizetype before = m_keys.size();
            m_keys.insert(key);
            added = m_keys.size() != before;
        }
    }
    if (added) m_items.push_back(oid);
}

void datasource::OIDList::remove(const QString &key)
{
    ++m_changes;
    qint64 number;
    // A key not held ends here, which spares the linear walk through m_items.
    if (!(plainWhole(key, number) ? removeNumber(number) : m_keys.remove(key))) return;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (keyOf(*it) == key) {
            m_items.erase(it);
            return;
        }
    }
}

void datasource::RowChanges::makeList(bool added)
{
    auto &list = added ? m_added : m_updated;
    if (!list) list = std::make_shared<OIDList>();
}

void datasource::RowChanges::mark(bool added, bool set, const com::Variant &oid)
{
    // Forgetting makes the list too, so the dereference below is valid.
    makeList(added);
    OIDList &list = added ? *m_added : *m_updated;
    if (set) list.add(oid);
    else list.remove(OIDList::keyOf(oid));
}

void datasource::RowChanges::forget(const QString &key)
{
    if (m_updated) m_updated->remove(key);
    if (m_added) m_added->remove(key);
}

void datasource::RowChanges::clear()
{
    m_awaitingBatch.clear();
    // Lets go of this object's share only; a data source sharing the list keeps its entries.
    m_added.reset();
    m_updated.reset();
    m_noted = {};
}

void datasource::RowChanges::take(const Shared &shared)
{
    // Later adds to these lists show on both sides, while the noted flags are copied and then go
    // separate ways.
    m_added = shared.added;
    m_updated = shared.updated;
    m_noted = shared.noted;
}

bool datasource::RowChanges::readBackStands(const com::Variant &oid, uint64_t *generation) const
{
    // A Missing OID asks about any row; the generation is left untouched when the answer is false.
    if (m_readBack.isNullish() || !(oid.isMissing() || modGlobal::IsSameOID(oid, m_readBack))
        || !(stamp() == m_readBackStamp))
        return false;
    if (generation) *generation = m_readBackGeneration;
    return true;
}
