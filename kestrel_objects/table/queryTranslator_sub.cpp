// SELECT statements inside a query expression and the library's functions:
// the FROM list of a SELECT (its tables qualified with the user schema, its
// parenthesised items translated as queries of their own), the WHERE that
// ends a select list, and _QueryValue, _QueryValueCur and _GroupCount(),
// which become sub-queries over the same table.

#include "table/queryTranslatorState_p.h"
#include "table/tableCompose_p.h"

#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

namespace kestrel::query {

namespace {

/// Adds an element to a comma list unless the list already holds it.
void addElement(QString &list, const QString &element)
{
    // The commas put around both sides make only a whole element match: "Order" is not found in
    // "Orders,Items".
    const QString padded = QLatin1Char(',') + list + QLatin1Char(',');
    if (padded.contains(QLatin1Char(',') + element + QLatin1Char(','), Qt::CaseInsensitive)) return;
    if (!list.isEmpty()) list += QLatin1Char(',');
    list += element;
}

/// The clause words that end a FROM list.
bool listEndsAt(const QString &text, qsizetype pos)
{
    return isAt(text, pos, QLatin1String(" GROUP BY ")) || isAt(text, pos, QLatin1String(" ORDER BY "))
        || isAt(text, pos, QLatin1String(" HAVING ")) || isAt(text, pos, QLatin1String(" WHERE "));
}

} // namespace

// Runs a translator of its own with fresh levels and state; the host and the request's other
// settings, such as the schema and the grouping, are carried over. m_text is not touched: the
// caller places the result.
QString Translator::translateNested(const QString &text, bool criteria, Kestrel_QueryElements element,
                                    int nestingLevel, bool disableNestedQuery) const
{
    TranslateRequest nested = m_request;
    nested.expression = text;
    nested.criteria = criteria;
    nested.element = element;
    nested.nestingLevel = nestingLevel;
    nested.disableNestedQuery = disableNestedQuery;
    return Translator(m_host, nested).run();
}

// Gives the level of the open sub-query when the scan stands deeper than it, else -1: open level 1
// gives 1 at level 2 and -1 at level 1. closeLevel() reads the value kept from here.
int Translator::pendingFromOpen() const { return m_openSubLevel < m_level ? m_openSubLevel : -1; }

void Translator::fromList()
{
    const qsizetype regionStart = m_pos + 5;
    qsizetype regionEnd = m_text.size();
    if (m_level > 0) {
        // The list ends before the parenthesis that closes this level.
        int depth = 0;
        regionEnd = -1;
        for (qsizetype i = regionStart; i < m_text.size(); ++i) {
            const QChar c = m_text.at(i);
            if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')')) {
                if (depth == 0) {
                    regionEnd = i;
                    break;
                }
                --depth;
            }
        }
        if (regionEnd < 0) {
            ++m_pos;
            m_pendingSubLevel = pendingFromOpen();
            return;
        }
    }

    QString out;
    // m_text is not changed during the loop, so its indexes hold. The new list grows in out, and
    // copied marks how far the source has been taken over; the text in between is added with the
    // next item.
    qsizetype copied = regionStart;
    qsizetype itemStart = regionStart;
    qsizetype listEnd = regionEnd;
    bool afterSubQuery = false;
    int depth = 0;
    for (qsizetype i = regionStart; i < regionEnd; ++i) {
        const QChar c = m_text.at(i);
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (depth > 0) {
            if (c == QLatin1Char(')') && --depth == 0) {
                qsizetype open = itemStart;
                while (open < i && m_text.at(open) == QLatin1Char(' ')) ++open;
                // Only an item that begins with its parenthesis is translated by itself; where a
                // name stands before it, the text is copied as it is.
                if (m_text.at(open) == QLatin1Char('(') && i - open > 1) {
                    // A query of its own, one level deeper.
                    const QString inner = m_text.mid(open + 1, i - open - 1);
                    out += m_text.mid(copied, open + 1 - copied)
                        + translateNested(inner, false, oqeUndefined, m_nestingLevel + 1,
                                          m_request.disableNestedQuery)
                        + QLatin1Char(')');
                    copied = i + 1;
                    // What follows the parentheses is the alias of the query.
                    afterSubQuery = true;
                }
                itemStart = i + 1;
            }
            continue;
        }
        if (m_text.at(itemStart) == QLatin1Char(' ')) itemStart = i;
        const bool ends = listEndsAt(m_text, i);
        const bool last = i == regionEnd - 1;
        if (!last && c != QLatin1Char(',') && !ends) continue;

        // The last character of the region belongs to its item, while a comma or the blank before
        // a clause word does not: in "A,B" the item B ends at i + 1, the item A at i.
        const qsizetype itemEnd = (last && c != QLatin1Char(',') && !ends) ? i + 1 : i;
        const QString item = m_text.mid(itemStart, itemEnd - itemStart).trimmed();
        if (!item.isEmpty() && !afterSubQuery && !item.startsWith(QLatin1String("AS "), Qt::CaseInsensitive)) {
            QString written = item;
            // A plain table name takes the schema. Joins, names that already carry a ".", items
            // that begin with a separator and DUAL, the one-row table of Oracle that is not part
            // of the user's schema, stay as written.
            if (!item.contains(QLatin1String(" JOIN "), Qt::CaseInsensitive) && !m_request.userSchema.isEmpty()
                && !item.contains(QLatin1Char('.')) && !isSeparator(item.at(0))
                && item.compare(QLatin1String("DUAL"), Qt::CaseInsensitive) != 0)
                written = modGlobal::JoinQualifiedName(m_request.userSchema, item);
            out += m_text.mid(copied, itemStart - copied) + written;
            copied = itemEnd;
            addElement(m_fromList, written);
        }
        itemStart = i + 1;
        afterSubQuery = false;
        if (ends) {
            listEnd = i;
            break;
        }
    }
    out += m_text.mid(copied, listEnd - copied);
    m_text.replace(regionStart, listEnd - regionStart, out);
    // The whole list is added besides its items. In "(SELECT ...) T" the T is skipped above as an
    // alias, and it is from this copy that wordStaysAsWritten() knows it.
    QString whole = out;
    whole.replace(QLatin1String(" ,"), QLatin1String(","));
    whole = whole.trimmed();
    if (!whole.isEmpty()) m_fromList += QLatin1Char(',') + whole;
    // m_selectList stays set, so run() passes over what follows until a WHERE or the closing
    // parenthesis.
    m_pos = regionStart + out.size();
    m_pendingSubLevel = pendingFromOpen();
}

void Translator::whereAfterSelectList()
{
    m_pendingSubLevel = pendingFromOpen();
    m_criteria = true;
    if (m_criteriaLevel == -1) m_criteriaLevel = m_level;
    // Remembered here too, so that m_disableNested, if a grouped field in this condition sets it,
    // is put back when the level closes.
    if (m_groupingLevel == -1) m_groupingLevel = m_level;
    m_selectList = false;
    m_pos += 6;
}

void Translator::queryValue()
{
    bool current = isAt(m_text, m_pos, QLatin1String("_QueryValueCur("));
    // The plain form takes the query's own WHERE as its base condition below, so within that WHERE
    // only the form tied to the row in hand is accepted. A tie written out in the condition does
    // not help, as it is looked at later.
    if (!current && m_request.element == oqeSelWhere)
        modGlobal::RaiseLibraryError(m_host.objectName(), krxrInvalidOperation,
                                     QStringLiteral("Nel criterio WHERE è possibile usare solo la funzione _QueryValueCur()"));
    const qsizetype open = m_pos + (current ? 14 : 11);

    // The arguments: an expression and, after the last comma of the
    // argument level, a condition.
    qsizetype close = -1;
    qsizetype lastComma = -1;
    int depth = 0;
    // Commas and parentheses inside a literal do not count; a doubled quote ends this state and
    // starts it again.
    bool quoted = false;
    for (qsizetype i = open + 1; i < m_text.size(); ++i) {
        const QChar c = m_text.at(i);
        if (quoted) {
            if (c == QLatin1Char('\'')) quoted = false;
        } else if (c == QLatin1Char('\'')) {
            quoted = true;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (depth == 0) {
                close = i;
                break;
            }
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            lastComma = i;
        }
    }
    if (close < 0) {
        ++m_pos;
        return;
    }
    const QString expression =
        m_text.mid(open + 1, (lastComma >= 0 ? lastComma : close) - open - 1);
    QString condition = lastComma >= 0 ? m_text.mid(lastComma + 1, close - lastComma - 1).trimmed() : QString();

    // The tie to the row in hand: the sub-query's key equals the outer row's.
    const QString oid = m_host.oidColumnName();
    const QString tie = oid + QStringLiteral("=[@@]") + oid;
    // A condition that begins with the tie counts as the current form. The tie is cut off, with
    // the 5 characters of " AND ", because it comes back as base: with a key named ID, "ID=[@@]ID
    // AND Qty>0" ends up as "(ID=[@@]ID) AND (Qty>0)".
    if (condition.startsWith(tie + QStringLiteral(" AND "), Qt::CaseInsensitive)) {
        condition = condition.mid(tie.size() + 5).trimmed();
        current = true;
    } else if (condition.startsWith(tie, Qt::CaseInsensitive)) {
        condition = condition.mid(tie.size()).trimmed();
        current = true;
    }
    const QString base =
        current ? tie : kestrel::query::originalCriteriaOf(m_request.originalCriteria, oqeSelWhere);
    // The parentheses keep an OR in one part from reaching over the AND.
    QString where;
    if (condition.isEmpty()) where = base;
    else if (base.trimmed().isEmpty()) where = condition;
    else where = QLatin1Char('(') + base + QStringLiteral(") AND (") + condition + QLatin1Char(')');

    QString sub = m_host.composeSubQuery(expression, where, QStringLiteral("PREFIX:sq_"), m_nestingLevel + 1);

    // Names of the outer row, written in the outer query's terms.
    qsizetype from = 0;
    for (;;) {
        const qsizetype marker = sub.indexOf(QLatin1String("[@@]"), from, Qt::CaseInsensitive);
        if (marker < 0) break;
        qsizetype end = marker + 4;
        while (end < sub.size() && !isSeparator(sub.at(end))) ++end;
        QString name = sub.mid(marker + 4, end - marker - 4);
        if (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
        // The name belongs to the outer row, so it is translated at this text's own depth and not
        // one deeper. Criteria is true because a field used inside the sub-query must not be given
        // an alias.
        const QString outer =
            translateNested(name, true, m_request.element, m_nestingLevel, m_request.disableNestedQuery);
        sub.replace(marker, end - marker, outer);
        // Searching on behind the inserted text keeps the loop from meeting its own output.
        from = marker + outer.size();
    }
    const QString replacement = QLatin1Char('(') + sub + QLatin1Char(')');
    m_text.replace(m_pos, close - m_pos + 1, replacement);
    m_pos += replacement.size();
}

void Translator::groupCount()
{
    QString count = QStringLiteral("COUNT(*)");
    QString groupBy = kestrel::query::originalCriteriaOf(m_request.originalCriteria, oqeSelGroupBy);
    // With "A,B" grouped, the fields become "A&B", one expression whose distinct values are
    // counted; without grouping COUNT(*) stays and counts the rows.
    if (!groupBy.isEmpty()) {
        // The groups are the distinct combinations of the grouping fields.
        groupBy.replace(QLatin1Char(','), QLatin1Char('&'));
        count = QStringLiteral("COUNT(DISTINCT ") + m_host.customFieldExpression(groupBy) + QLatin1Char(')');
    }
    const QString sub = m_host.composeSubQuery(
        count, kestrel::query::originalCriteriaOf(m_request.originalCriteria, oqeSelWhere), {}, m_nestingLevel + 1);
    const QString replacement = QLatin1Char('(') + sub + QLatin1Char(')');
    // 13 is the length of "_GroupCount()", parentheses included, so no level is opened for them.
    m_text.replace(m_pos, 13, replacement);
    m_pos += replacement.size();
}

} // namespace kestrel::query
