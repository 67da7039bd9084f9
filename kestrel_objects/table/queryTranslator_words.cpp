// The words of a query expression: which of them name something of the
// table, the field each stands for, and the rewriting of Boolean columns
// used as conditions and, where the empty text is NULL, of comparisons
// with the empty text.

#include "table/queryTranslatorState_p.h"

#include "util/modGlobal_sql.h"

#include "com/Runtime.h"

namespace kestrel::query {

namespace {

/// The text without enclosing square brackets.
QString withoutBrackets(const QString &text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        return text.mid(1, text.size() - 2);
    return text;
}

/// The last "." outside square brackets in [start, end), or -1.
qsizetype lastDotOutsideBrackets(const QString &text, qsizetype start, qsizetype end)
{
    // In "[a.b].c" only the dot before c counts. A stray "]" leaves the depth at 0.
    int depth = 0;
    qsizetype dot = -1;
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('[')) ++depth;
        else if (c == QLatin1Char(']')) depth = std::max(0, depth - 1);
        else if (c == QLatin1Char('.') && depth == 0) dot = i;
    }
    return dot;
}

} // namespace

// Inside brackets the separators belong to the word: in "[Order Date]+1" it ends after the "]". A
// bracket left open takes in the rest of the text.
qsizetype Translator::wordEnd(qsizetype from) const
{
    int depth = 0;
    qsizetype i = from;
    for (; i < m_text.size(); ++i) {
        const QChar c = m_text.at(i);
        if (c == QLatin1Char('[')) ++depth;
        else if (c == QLatin1Char(']')) depth = std::max(0, depth - 1);
        else if (depth == 0 && isSeparator(c)) break;
    }
    return i;
}

void Translator::word()
{
    const qsizetype start = m_pos;
    qsizetype end = wordEnd(start);
    const qsizetype bareEnd = end;

    // An alias after the field belongs to the word, outside conditions.
    if (!m_criteria) {
        // "Price AS P" is one word from here on, so the host sees the field and its alias
        // together.
        if (isAt(m_text, end, QLatin1String(" AS "))) {
            end = wordEnd(end + 4);
        } else if (end + 1 < m_text.size() && m_text.at(end) == QLatin1Char(' ') && !isSeparator(m_text.at(end + 1))
                   && !occursIn(m_text, end, 4, QLatin1String(" IS ")) && !occursIn(m_text, end, 4, QLatin1String(" OR "))
                   && !occursIn(m_text, end, 5, QLatin1String(" NOT , END , AND , XOR , NOR , END "))
                   && !occursIn(m_text, end, 6, QLatin1String(" CASE , WHEN , THEN , ELSE , FROM "))) {
            // In "Price P" the name after a single blank is an alias too, unless it is one of the
            // operator or clause words tested above.
            end = wordEnd(end + 1);
        }
    }

    const QString text = m_text.mid(start, end - start);
    if (wordStaysAsWritten(text, start, end)) {
        m_afterAs = false;
        m_pos = end;
        return;
    }
    // The flag is read by the test above and cleared on both ways out, so an AS protects one word
    // only.
    m_afterAs = false;

    // Called before the host is asked, since it may switch m_disableNested on for this very word.
    const bool disableNested = disableNestedFor(text, end);
    const QString trimmed = text.trimmed();
    const bool adjustForCompare = m_request.element == oqeSelWhere || m_request.element == oqeSelOrderBy
        || m_request.element == oqeSelGroupBy || m_request.element == oqeSelHaving;
    // A field of a select list that carries no alias of its own is named
    // only when it is the whole item: inside an expression a name of its
    // own would break the expression.
    bool disableAsRename = m_level > 0 || m_criteria;
    if (!disableAsRename && end == bareEnd) {
        // In "A, B+1" the A has nothing before it and a comma behind it, and may be named; the B
        // is followed by "+" and may not.
        const QStringView before = QStringView(m_text).left(start).trimmed();
        const QStringView after = QStringView(m_text).mid(end).trimmed();
        disableAsRename = !(before.isEmpty() || before.endsWith(QLatin1Char(',')))
            || !(after.isEmpty() || after.startsWith(QLatin1Char(',')));
    }
    const WordField field = m_host.buildField(trimmed, disableAsRename, disableNested, adjustForCompare,
                                              m_nestingLevel > 0 ? m_nestingLevel : m_openSubLevel);
    if (field.text.isEmpty()) {
        m_pos = end;
        return;
    }
    // An expansion that the text already holds around the word is not expanded twice.
    if (field.text.contains(QLatin1Char('('))) {
        // If the field reads UPPER(Name) and the text around the word already does, the word sits
        // 6 characters in; the comparison starts that far to its left, and a match leaves the text
        // alone.
        const qsizetype inside = field.text.indexOf(trimmed, 0, Qt::CaseInsensitive);
        if (inside >= 0 && start - inside >= 0
            && QStringView(m_text).mid(start - inside, field.text.size()).compare(field.text, Qt::CaseInsensitive) == 0) {
            m_pos = end;
            return;
        }
    }

    qsizetype from = start;
    qsizetype to = end;
    if (from > 0 && to < m_text.size() && m_text.at(from - 1) == QLatin1Char('[') && m_text.at(to) == QLatin1Char(']')) {
        --from;
        ++to;
    }
    m_text.replace(from, to - from, field.text);
    const qsizetype resultEnd = from + field.text.size();
    // The scan goes on past the result, so that the names the host wrote are not translated again.
    m_pos = resultEnd;

    const bool conditionElement = m_request.element != oqeSelFields && m_request.element != oqeSelOrderBy
        && m_request.element != oqeSelGroupBy;
    // Both rewrites below need a plain column in a condition or in parentheses. Select lists,
    // ORDER BY and GROUP BY are left out, where a comparison would change the value read.
    if (!m_dialect.booleanNeedsCompare || !(m_level > 0 || m_criteria) || !conditionElement
        || field.nodeType != dpntColumn)
        return;
    if (field.booleanColumn) booleanColumn(from, resultEnd);
    else if (m_dialect.emptyTextIsNull && field.textColumn) oracleEmptyText(from, resultEnd);
}

bool Translator::wordStaysAsWritten(const QString &word, qsizetype start, qsizetype end) const
{
    const qsizetype dot = lastDotOutsideBrackets(m_text, start, end);
    const QString last = m_text.mid(dot < 0 ? start : dot + 1, end - (dot < 0 ? start : dot + 1)).trimmed();
    const QString bare = withoutBrackets(last);
    // "1.5" is split at its dot like a qualified name, and its last part, "5", is still numeric,
    // so the number stays whole.
    if (vb::IsNumeric(com::Variant(bare))) return true;
    // These name the outer row; queryValue() puts them into the outer query's terms once the
    // sub-query is composed.
    if (word.startsWith(QLatin1String("[@@]"))) return true;
    if (!last.startsWith(QLatin1Char('[')) && last.startsWith(QLatin1Char('@'))) return true;
    if (m_afterAs) return true;

    // Inside a query of the text, words of the tables it reads stay as written.
    if (m_fromList.isEmpty()) return false;
    if (dot >= 0) {
        const QString prefix = m_text.mid(start, dot - start).trimmed();
        const QString list = m_fromList;
        const auto has = [](const QString &in, const QString &what) { return in.contains(what, Qt::CaseInsensitive); };
        // A comma or a blank on both sides makes only whole names match: with the list ",S.Orders
        // O" the prefix O is found between blanks. The bracketed forms below let the prefix Orders
        // find "[Orders]".
        if (has(QLatin1Char(',') + list + QLatin1Char(','), QLatin1Char(',') + prefix + QLatin1Char(','))) return true;
        if (has(QLatin1Char(' ') + list + QLatin1Char(' '), QLatin1Char(' ') + prefix + QLatin1Char(' '))) return true;
        if (!prefix.startsWith(QLatin1Char('['))) {
            if (has(list + QLatin1Char(','), QLatin1Char('[') + prefix + QStringLiteral("],"))) return true;
            if (has(list + QLatin1Char(' '), QLatin1Char('[') + prefix + QStringLiteral("] "))) return true;
        }
        return false;
    }
    // An unqualified word is left to the SELECT only at depth 0 with no sub-query open; deeper
    // down the host is asked about it.
    return !(m_nestingLevel != 0 || m_openSubLevel != -1);
}

bool Translator::disableNestedFor(const QString &word, qsizetype end)
{
    if (!m_request.groupBy.isEmpty() && !m_disableNested) {
        const qsizetype as = word.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
        const QString field = as >= 0 ? word.left(as) : word;
        // A grouped field is read by a join for the rest of the text.
        if (m_request.groupBy.contains(field.trimmed(), Qt::CaseInsensitive)) m_disableNested = true;
    }
    if (m_request.element == oqeSelWhere && !m_disableNested) {
        // The windows leave room for one blank before the operator: 2 characters for "=", 3 for
        // IN, 5 for LIKE. The answer holds for this word alone and leaves m_disableNested as it
        // is.
        const auto next = [this, end](qsizetype count) { return m_text.mid(end, count).trimmed(); };
        if (next(2).startsWith(QLatin1Char('=')) || next(3).startsWith(QLatin1String("IN"), Qt::CaseInsensitive)
            || next(5).startsWith(QLatin1String("LIKE"), Qt::CaseInsensitive))
            return true;
    }
    return m_disableNested;
}

void Translator::booleanColumn(qsizetype start, qsizetype end)
{
    // The six characters after the column decide: nothing, a ")" or a connective means that the
    // column is itself the condition.
    const QString next = m_text.mid(end, 6).trimmed().toUpper();
    const bool alone = next.isEmpty() || next.startsWith(QLatin1Char(')')) || next.startsWith(QLatin1String("OR "))
        || occursIn(next, 0, 4, QLatin1String("AND ,XOR ,NOT ,"));
    if (!alone) {
        // An operator follows: the comparisons with TRUE and FALSE are
        // written against 0, once for the whole text.
        if (!m_booleanRewriteDone) {
            m_booleanRewriteDone = true;
            rewriteBooleanComparisons(end);
        }
        return;
    }
    if (m_notPos < 0) {
        // "Active AND x" becomes "Active<>0 AND x". m_pos stays before the insertion; the scan
        // then passes "<>" as an operator and 0 as a number.
        m_text.insert(end, QLatin1String("<>0"));
        return;
    }
    // 4 is the length of "NOT ", so only a NOT directly before the column is folded in. The text
    // gets shorter by 2, so m_pos is reckoned from m_notPos.
    if (m_notPos == start - 4) {
        // "NOT column" becomes "column=0".
        const QString column = m_text.mid(start, end - start);
        m_text.replace(m_notPos, end - m_notPos, column + QStringLiteral("=0"));
        m_pos = m_notPos + column.size() + 2;
    }
    m_notPos = -1;
}

void Translator::rewriteBooleanComparisons(qsizetype from)
{
    static const std::pair<const char *, const char *> kForms[] = {
        {"=TRUE", "<>0"},   {"<>TRUE", "=0"},   {"= TRUE", "<>0"},   {"<> TRUE", "=0"},
        {"=FALSE", "=0"},   {"<>FALSE", "<>0"}, {"= FALSE", "=0"},   {"<> FALSE", "<>0"},
    };
    // One hit is rewritten per round and the search starts over. It ends because a hit removes a
    // TRUE or FALSE and none is added. TRUE turns into "<>0", which holds for whatever non-zero
    // value is stored.
    for (;;) {
        bool replaced = false;
        for (const auto &[form, replacement] : kForms) {
            const qsizetype at = m_text.indexOf(QLatin1String(form), from, Qt::CaseInsensitive);
            if (at < 0) continue;
            m_text.replace(at, qsizetype(qstrlen(form)), QLatin1String(replacement));
            replaced = true;
            break;
        }
        if (!replaced) return;
    }
}

void Translator::oracleEmptyText(qsizetype start, qsizetype end)
{
    // The longest form below, " <> ''", has six characters.
    if (!m_text.mid(end, 6).contains(QLatin1String("''"))) return;
    static const std::pair<const char *, bool> kForms[] = {
        {"=''", false},   {"<>''", true},   {">''", true},   {" =''", false},   {" <>''", true},   {" >''", true},
        {"= ''", false},  {"<> ''", true},  {"> ''", true},  {" = ''", false},  {" <> ''", true},  {" > ''", true},
    };
    for (const auto &[form, negated] : kForms) {
        const QLatin1String text(form);
        if (!isAt(m_text, end, text)) continue;
        const QString column = m_text.mid(start, end - start);
        // To Oracle '' is NULL, and a comparison with NULL is never true, so Name='' becomes Name
        // IS NULL, while Name<>'' and Name>'' become NOT Name IS NULL.
        const QString test = (negated ? QStringLiteral("NOT ") : QString()) + column + QStringLiteral(" IS NULL");
        m_text.replace(start, end - start + text.size(), test);
        m_pos = start + test.size();
        return;
    }
}

} // namespace kestrel::query
