// XOR for an engine that has none: each chain of XORs of a translated query
// is written with the dialect's operand and operator forms. The operands are
// found as XOR binds: below comparisons, LIKE, BETWEEN, NOT and AND, above OR,
// so an operand runs to the nearest OR, XOR, comma, clause keyword or
// enclosing parenthesis or CASE; texts and quoted names are passed over.

#include "table/queryTranslatorState_p.h"

#include <QStringList>

#include <algorithm>

namespace kestrel::query {

namespace {

/// Words that end an operand, unless "(" follows them (a function's name).
bool endsOperand(const QString &word)
{
    static const QStringList kWords = {
        QStringLiteral("OR"),     QStringLiteral("SELECT"), QStringLiteral("FROM"),   QStringLiteral("WHERE"),
        QStringLiteral("HAVING"), QStringLiteral("ON"),     QStringLiteral("WHEN"),   QStringLiteral("THEN"),
        QStringLiteral("ELSE"),   QStringLiteral("END"),    QStringLiteral("ORDER"),  QStringLiteral("GROUP"),
        QStringLiteral("BY"),     QStringLiteral("LIMIT"),  QStringLiteral("OFFSET"), QStringLiteral("UNION"),
        QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("JOIN"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),  QStringLiteral("CROSS"),  QStringLiteral("OUTER"),
        QStringLiteral("AS"),     QStringLiteral("ASC"),    QStringLiteral("DESC"),   QStringLiteral("DISTINCT"),
    };
    return kWords.contains(word, Qt::CaseInsensitive);
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

struct Edit {
    qsizetype position;
    qsizetype length;
    QString text;
};

/// One parenthesis or CASE ... END (or the whole text): where its current
/// operand chain began and the XOR words met in it.
struct Group {
    bool isCase;
    qsizetype chainStart;
    std::vector<std::pair<qsizetype, qsizetype>> xors;
};

class XorWriter {
public:
    XorWriter(const QString &text, const SqlDialect &dialect) : m_text(text)
    {
        const QString operand = QString::fromLatin1(dialect.xorOperand);
        const qsizetype place = operand.indexOf(QLatin1String("{0}"));
        m_before = operand.left(place);
        m_after = operand.mid(place + 3);
        m_operator = QString::fromLatin1(dialect.xorOperator);
    }

    QString run()
    {
        m_groups.push_back({false, 0, {}});
        qsizetype i = 0;
        while (i < m_text.size()) {
            const QChar c = m_text.at(i);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
                i = pastQuoted(i, c);
            } else if (c == QLatin1Char('[')) {
                const qsizetype close = m_text.indexOf(QLatin1Char(']'), i + 1);
                i = close < 0 ? m_text.size() : close + 1;
            } else if (c == QLatin1Char('(')) {
                m_groups.push_back({false, i + 1, {}});
                ++i;
            } else if (c == QLatin1Char(')')) {
                // A CASE left open inside the parenthesis ends with it.
                while (m_groups.size() > 1) {
                    const bool isCase = m_groups.back().isCase;
                    closeChain(m_groups.back(), i);
                    m_groups.pop_back();
                    if (!isCase) break;
                }
                ++i;
            } else if (c == QLatin1Char(',')) {
                nextChain(i, i + 1);
                ++i;
            } else if (isWordCharacter(c)) {
                qsizetype end = i;
                while (end < m_text.size() && isWordCharacter(m_text.at(end))) ++end;
                word(i, end);
                i = end;
            } else {
                ++i;
            }
        }
        while (!m_groups.empty()) {
            closeChain(m_groups.back(), m_text.size());
            m_groups.pop_back();
        }
        // Every edit lies inside one operand of the chains around it, so
        // applying them from the end keeps the earlier positions valid.
        std::stable_sort(m_edits.begin(), m_edits.end(),
                         [](const Edit &a, const Edit &b) { return a.position > b.position; });
        QString out = m_text;
        for (const Edit &e : m_edits) out.replace(e.position, e.length, e.text);
        return out;
    }

private:
    qsizetype pastQuoted(qsizetype open, QChar quote) const
    {
        qsizetype i = open + 1;
        while (i < m_text.size()) {
            if (m_text.at(i) == quote) {
                // A doubled quote stands for itself.
                if (i + 1 < m_text.size() && m_text.at(i + 1) == quote) {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        return i;
    }

    void word(qsizetype start, qsizetype end)
    {
        const QStringView w = QStringView(m_text).mid(start, end - start);
        if (w.compare(QLatin1String("XOR"), Qt::CaseInsensitive) == 0) {
            m_groups.back().xors.emplace_back(start, end);
            return;
        }
        qsizetype next = end;
        while (next < m_text.size() && m_text.at(next).isSpace()) ++next;
        if (next < m_text.size() && m_text.at(next) == QLatin1Char('(')) return;
        if (w.compare(QLatin1String("CASE"), Qt::CaseInsensitive) == 0) {
            m_groups.push_back({true, end, {}});
        } else if (w.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0 && m_groups.back().isCase) {
            closeChain(m_groups.back(), start);
            m_groups.pop_back();
        } else if (endsOperand(w.toString())) {
            nextChain(start, end);
        }
    }

    void nextChain(qsizetype boundary, qsizetype resume)
    {
        closeChain(m_groups.back(), boundary);
        m_groups.back().chainStart = resume;
    }

    /// The operand between two positions without its blanks; empty when it
    /// holds nothing else.
    std::pair<qsizetype, qsizetype> trimmed(qsizetype start, qsizetype end) const
    {
        while (start < end && m_text.at(start).isSpace()) ++start;
        while (end > start && m_text.at(end - 1).isSpace()) --end;
        return {start, end};
    }

    void closeChain(Group &group, qsizetype end)
    {
        if (group.xors.empty()) return;
        std::vector<std::pair<qsizetype, qsizetype>> operands;
        qsizetype from = group.chainStart;
        for (const auto &x : group.xors) {
            operands.push_back(trimmed(from, x.first));
            from = x.second;
        }
        operands.push_back(trimmed(from, end));
        group.xors.clear();
        // An operand missing: left as written, for the engine to refuse.
        for (const auto &o : operands) {
            if (o.first == o.second) return;
        }
        m_edits.push_back({operands.front().first, 0, QLatin1Char('(') + m_before});
        for (size_t k = 0; k + 1 < operands.size(); ++k) {
            const qsizetype gapStart = operands[k].second;
            m_edits.push_back({gapStart, operands[k + 1].first - gapStart, m_after + m_operator + m_before});
        }
        m_edits.push_back({operands.back().second, 0, m_after + QLatin1Char(')')});
    }

    const QString &m_text;
    QString m_before, m_after, m_operator;
    std::vector<Group> m_groups;
    std::vector<Edit> m_edits;
};

} // namespace

QString writeExclusiveOr(const QString &text, const SqlDialect &dialect)
{
    if (!dialect.xorOperand || !text.contains(QLatin1String("XOR"), Qt::CaseInsensitive)) return text;
    return XorWriter(text, dialect).run();
}

} // namespace kestrel::query
