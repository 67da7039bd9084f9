#include "util/lib/nameList.h"

#include <QStringList>

namespace kestrel {

namespace {

/// The items of a list without the blanks it ignores, blank items left
/// out, joined with a comma before, between and after them; empty when
/// none is left.
QString padded(const QString &list, ListBlanks blanks)
{
    // Most lists given are empty: every row copy is made with two of them.
    if (list.isEmpty()) return {};
    QString result;
    for (QString item : list.split(QLatin1Char(','))) {
        if (blanks == ListBlanks::Everywhere) item.remove(QLatin1Char(' '));
        item = item.trimmed();
        if (item.isEmpty()) continue;
        if (result.isEmpty()) result += QLatin1Char(',');
        result += item.toUpper();
        result += QLatin1Char(',');
    }
    return result;
}

} // namespace

NameList::NameList(const QString &list, ListBlanks blanks) : m_items(padded(list, blanks)), m_blanks(blanks) {}

bool NameList::names(const QString &name) const
{
    if (m_items.isEmpty()) return false;
    const QString sought = padded(name, m_blanks);
    return !sought.isEmpty() && m_items.contains(sought);
}

} // namespace kestrel
