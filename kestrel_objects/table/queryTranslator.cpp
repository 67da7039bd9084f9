// The main scan of the query-expression translator: literals, parentheses,
// the keywords that switch its modes, IIF and DECODE, date literals and the
// function names of the DBMS. Words go to queryTranslator_words.cpp, the
// SELECTs and functions of the library to queryTranslator_sub.cpp.

#include "table/queryTranslatorState_p.h"

#include "definitions/modGlobal_segments.h"
#include "util/modGlobal_sql.h"

#include "com/Runtime.h"

namespace kestrel::query {

TranslatorHost::~TranslatorHost() = default;

namespace {

// Every other character, "." and "[" among them, belongs to a word.
constexpr char16_t kSeparators[] = u" *,<>=|+/*-%?^\u00A3$&;,:(){}'";

/// The date of an expression's "#" literal, with what it holds: a date
/// written month first ("12/25/2020 10:30") or any date or time the locale reads.
bool readDateLiteral(const QString &text, com::Date &value)
{
    using com::Variant;
    // The third character alone picks this shape: "12/25/2020" goes this way, "2020-12-25" and
    // "1/5/2020" fall through to the locale. A text of this shape that fails below is refused and
    // not offered to the locale: "25/12/2020" gives month 25 and returns false.
    if (text.size() >= 10 && (text.at(2) == QLatin1Char('/') || text.at(2) == QLatin1Char('-'))) {
        bool okMonth = false, okDay = false, okYear = false;
        const int month = text.mid(0, 2).toInt(&okMonth);
        const int day = text.mid(3, 2).toInt(&okDay);
        const int year = text.mid(6, 4).toInt(&okYear);
        if (!okMonth || !okDay || !okYear || month < 1 || month > 12 || day < 1 || day > 31) return false;
        try {
            double serial = vb::DateSerial(Variant(int32_t(year)), Variant(int32_t(month)), Variant(int32_t(day)))
                                .toDate()
                                .serial;
            const QString time = text.mid(10).trimmed();
            if (!time.isEmpty()) {
                if (!vb::IsDate(Variant(time))) return false;
                serial += vb::TimeValue(Variant(time)).toDate().serial;
            }
            value = com::Date{serial};
            return true;
        } catch (...) {
            return false;
        }
    }
    if (!vb::IsDate(Variant(text))) return false;
    value = vb::CDate(Variant(text)).toDate();
    return true;
}

} // namespace

bool isSeparator(QChar c)
{
    for (char16_t s : kSeparators) {
        // The array also holds the terminating zero of the string literal; the test on s keeps
        // U+0000 from counting as a separator.
        if (s && c.unicode() == s) return true;
    }
    return false;
}

bool occursIn(const QString &text, qsizetype pos, qsizetype count, QLatin1String list)
{
    // Asked at every word of every translated expression: no texts are made.
    const QStringView part = QStringView(text).mid(pos, count);
    return !part.isEmpty() && list.contains(part, Qt::CaseInsensitive);
}

bool isAt(const QString &text, qsizetype pos, QLatin1String token)
{
    return QStringView(text).mid(pos, token.size()).compare(token, Qt::CaseInsensitive) == 0;
}

QString translateQueryExpression(TranslatorHost &host, const TranslateRequest &request)
{
    return Translator(host, request).run();
}

// One object serves one text, since run() does not reset the state. The request is kept by
// reference and must outlive the run; its criteria and disableNestedQuery are also the values that
// closeLevel() goes back to.
Translator::Translator(TranslatorHost &host, const TranslateRequest &request)
    : m_host(host), m_request(request), m_dialect(sqlDialect(request.dbType)), m_text(request.expression),
      m_levels(10), m_criteria(request.criteria), m_disableNested(request.disableNestedQuery),
      m_nestingLevel(request.nestingLevel)
{
}

// Growing may move the records, so a reference got here must not be kept across a call for a
// deeper level.
Translator::Level &Translator::record(int level)
{
    // Grown ten at a time as the depth requires.
    while (qsizetype(m_levels.size()) <= level) m_levels.resize(m_levels.size() + 10);
    return m_levels[size_t(level)];
}

QString Translator::run()
{
    while (m_pos < m_text.size()) {
        const QChar c = m_text.at(m_pos);
        if (m_quoteLevel != -1) {
            // Nothing inside a literal is translated.
            if (c == QLatin1Char('\'')) {
                // A literal has a level of its own, taken at its opening quote and given back
                // here. A doubled quote needs no case: in 'it''s' the second quote closes the
                // literal and the third opens it again.
                if (m_quoteLevel == m_level) m_quoteLevel = -1;
                m_level = std::max(0, m_level - 1);
                m_notPos = -1;
            }
            ++m_pos;
        } else if (c == QLatin1Char(' ')) {
            ++m_pos;
        } else if (c == QLatin1Char('(')) {
            openLevel();
        } else if (c == QLatin1Char(')')) {
            closeLevel();
        } else if (m_selectList) {
            // The columns of a SELECT inside the text pass unchanged, one character at a time. The
            // state outlasts fromList() and ends at WHERE or at the parenthesis that closes the
            // SELECT; parentheses are still counted by the tests above.
            if (isAt(m_text, m_pos, QLatin1String("FROM "))) fromList();
            else if (isAt(m_text, m_pos, QLatin1String("WHERE "))) whereAfterSelectList();
            else ++m_pos;
        } else if (c == QLatin1Char(',') && record(m_level).kind != Level::None) {
            // Only a comma directly inside the construct's own parentheses comes here. In
            // IIF(F(a,b),c,d) the comma between a and b stands in a level of kind None and is
            // passed as a separator.
            comma();
        } else if (c == QLatin1Char('\'')) {
            ++m_level;
            m_quoteLevel = m_level;
            ++m_pos;
        } else if (c == QLatin1Char('#')) {
            dateLiteral();
        } else if (keyword()) {
            // The keyword moved the position.
        } else {
            int32_t position = int32_t(m_pos + 1);
            if (modGlobal::TranslateSQLFunctionAt(m_text, position, m_request.dbType)) {
                // A function name is followed by its "(", which opens a level.
                m_pos = position - 1;
                // Step back onto the "(" so that the next turn opens its level; otherwise its ")"
                // would close the level outside.
                if (m_pos > 0 && m_text.at(m_pos - 1) == QLatin1Char('(')) --m_pos;
            } else if (isSeparator(c)) {
                ++m_pos;
            } else {
                word();
            }
        }
    }
    // Written once the whole text is translated: an operand runs to words on
    // either side of its XOR.
    return writeExclusiveOr(m_text, m_dialect);
}

// Asked where a word begins, mostly with the following space in the token: "ORDERS" is not OR, and
// word() has taken FLAND whole before its last letters could be read as AND. False hands the
// position on to the function names and the words.
bool Translator::keyword()
{
    const auto at = [this](const char *token) { return isAt(m_text, m_pos, QLatin1String(token)); };
    const auto in = [this](qsizetype count, const char *list) {
        return occursIn(m_text, m_pos, count, QLatin1String(list));
    };
    if (at("SELECT ")) {
        if (m_level > 0) {
            // Only the first SELECT in parentheses opens a sub-query; while it is open, further
            // ones leave both values alone. closeLevel() undoes the two at the parenthesis of
            // m_openSubLevel.
            if (m_openSubLevel == -1) {
                m_openSubLevel = m_level;
                ++m_nestingLevel;
            }
            m_criteria = m_request.criteria;
        }
        m_selectList = true;
        m_pos += 7;
    } else if (at("FROM ")) {
        // The position stays put here, but the next turn finds m_selectList set and goes to
        // fromList(), so the scan cannot stall. The test on m_trimLevel keeps TRIM(BOTH 'x' FROM
        // name) from being read as a table list.
        if (m_level >= m_openSubLevel && m_trimLevel == -1 && m_openSubLevel == m_pendingSubLevel) {
            // Read again in the select-list state, as a FROM list.
            m_selectList = true;
        } else {
            m_pos += 5;
        }
    } else if (at("WHERE ")) {
        m_criteria = true;
        if (m_criteriaLevel == -1) m_criteriaLevel = m_level;
        m_pos += 6;
    } else if (in(9, "ORDER BY ,GROUP BY ") || at("HAVING ")) {
        const bool having = at("HAVING ");
        m_criteria = true;
        if (m_criteriaLevel == -1) m_criteriaLevel = m_level;
        if (m_groupingLevel == -1) m_groupingLevel = m_level;
        m_disableNested = true;
        m_pos += having ? 7 : 9;
    } else if (at("AS ")) {
        const QString keyword = modGlobal::GetAliasKeyword(m_request.dbType).trimmed();
        const QString replacement = keyword.isEmpty() ? QString() : keyword + QLatin1Char(' ');
        m_text.replace(m_pos, 3, replacement);
        m_pos += replacement.size();
        m_afterAs = true;
    } else if (in(5, "LIKE CASE WHEN THEN ELSE WITH ")) {
        m_pos += 5;
        m_notPos = -1;
    } else if (at("NOT ")) {
        // booleanColumn() compares this position with the start of a column to turn "NOT column"
        // into a comparison. AND, OR, IS and the other keywords that clear it end the reach of the
        // NOT.
        m_notPos = m_pos;
        m_pos += 4;
    } else if (in(4, "AND XOR NOR END ")) {
        m_pos += 4;
        m_notPos = -1;
    } else if (in(3, "OR ")) {
        m_pos += 3;
        m_notPos = -1;
    } else if (in(2, "<>>=<=:=")) {
        m_pos += 2;
    } else if (at("IS NULL")) {
        // Tested before "IS ", or NULL would be left over and go to word() as a name.
        m_pos += 7;
        m_notPos = -1;
    } else if (in(3, "IS IN ")) {
        m_pos += 3;
        m_notPos = -1;
    } else if (in(4, "SUM(MAX(MIN(AVG(")) {
        m_pos += 3;
    } else if (at("IIF(")) {
        iif();
    } else if (at("DECODE(")) {
        decode();
    } else if (at("TRIM(")) {
        m_trimLevel = m_level;
        m_pos += 4;
    } else if (at("DISTINCT ")) {
        m_pos += 9;
    } else if (at("DISTINCTROW ")) {
        m_pos += 12;
    } else if (at("_QueryValue(") || at("_QueryValueCur(")) {
        queryValue();
    } else if (at("_GroupCount()")) {
        groupCount();
    } else {
        return false;
    }
    return true;
}

void Translator::openLevel()
{
    ++m_level;
    // The record is written anew, since an earlier parenthesis of the same depth may have left its
    // own. The kind set by iif() or decode() belongs to this "(" alone and is cleared at once.
    record(m_level) = Level{m_pendingKind, m_pos, 0, {}};
    m_pendingKind = Level::None;
    ++m_pos;
}

void Translator::closeLevel()
{
    const int closing = m_level;
    if (m_trimLevel == closing) m_trimLevel = -1;
    if (m_criteriaLevel == closing) {
        m_criteria = m_request.criteria;
        m_criteriaLevel = -1;
    }
    if (m_groupingLevel == closing) {
        m_disableNested = m_request.disableNestedQuery;
        m_groupingLevel = -1;
    }
    if (m_openSubLevel == closing) {
        m_openSubLevel = -1;
        m_fromList.clear();
        --m_nestingLevel;
        m_selectList = false;
        m_pendingSubLevel = -1;
    }
    QString replacement = QStringLiteral(")");
    if (closing < m_openSubLevel) {
        m_selectList = false;
        m_pendingSubLevel = -1;
    } else {
        const Level &construct = record(closing);
        if (construct.kind == Level::Iif && m_dialect.iifAsCase) {
            replacement = QStringLiteral(" END ");
        } else if (construct.kind == Level::Decode) {
            switch (m_dialect.decode) {
            // DECODE(x,a,1,b,2,0) has five commas and was opened as IIF twice, so 5 / 2 = 2
            // closings are due; DECODE(x,a,1,0) has three commas and gets one.
            case SqlDialect::Decode::NestedIif:
                // One closing for each IIF the odd commas opened, and never
                // fewer than the construct's own.
                replacement = QString(std::max(1, construct.commas / 2), QLatin1Char(')'));
                break;
            case SqlDialect::Decode::Case: replacement = QStringLiteral(" END "); break;
            case SqlDialect::Decode::AsWritten: break;
            }
        }
    }
    m_text.replace(m_pos, 1, replacement);
    m_pos += replacement.size();
    m_level = std::max(0, closing - 1);
    if (m_pendingSubLevel != -1 && m_pendingSubLevel >= m_level) {
        ++m_nestingLevel;
        m_openSubLevel = m_pendingSubLevel;
    }
}

void Translator::iif()
{
    m_pendingKind = Level::Iif;
    if (m_dialect.iifAsCase) {
        // IIF(a=1,b,c) becomes CASE WHEN a=1 THEN b ELSE c END: the start is written here, the
        // middle by comma() and the end by closeLevel().
        m_text.replace(m_pos, 3, QStringLiteral("CASE WHEN"));
        m_pos += 9;
    } else {
        m_pos += 3;
    }
}

void Translator::decode()
{
    m_pendingKind = Level::Decode;
    QString replacement = QStringLiteral("DECODE");
    switch (m_dialect.decode) {
    case SqlDialect::Decode::Case: replacement = QStringLiteral("CASE"); break;
    case SqlDialect::Decode::NestedIif: replacement = QStringLiteral("IIF"); break;
    case SqlDialect::Decode::AsWritten: break;
    }
    m_text.replace(m_pos, 6, replacement);
    m_pos += replacement.size();
}

void Translator::comma()
{
    // The anchors stay valid while the arguments are translated, because those rewrites fall to
    // the right of them. A replacement at an anchor either keeps the length or moves m_pos by the
    // difference.
    Level &construct = record(m_level);
    const int n = ++construct.commas;
    QString replacement = QStringLiteral(",");
    if (construct.kind == Level::Iif) {
        if (m_dialect.iifAsCase) {
            if (n == 1) {
                if (construct.anchor >= 0) m_text[construct.anchor] = QLatin1Char(' ');
                replacement = QStringLiteral(" THEN ");
            } else if (n == 2) {
                replacement = QStringLiteral(" ELSE ");
            }
        }
    } else if (n % 2 == 1) {
        switch (m_dialect.decode) {
        case SqlDialect::Decode::NestedIif:
            if (n == 1) {
                // DECODE(x,a,... reads IIF(x=a,...: the comparison is kept
                // for the IIFs that the later pairs open.
                replacement = QStringLiteral("=");
                construct.compare = m_text.mid(construct.anchor + 1, m_pos - construct.anchor - 1) + replacement;
                construct.anchor = -1;
            } else if (construct.anchor < 0) {
                // The third comma may introduce the default or another pair, so it is only
                // remembered until a further odd comma shows that a pair followed.
                construct.anchor = m_pos;
            } else {
                // For DECODE(x,a,1,b,2,0) the fifth comma turns the third into ",IIF(x=", which
                // gives IIF(x=a,1,IIF(x=b,2,0)). m_pos moves by one less than the inserted length,
                // since the old comma is gone.
                const QString opening = QStringLiteral(",IIF(") + construct.compare;
                m_text.replace(construct.anchor, 1, opening);
                m_pos += opening.size() - 1;
                construct.anchor = m_pos;
            }
            break;
        case SqlDialect::Decode::Case:
            if (n == 1) {
                if (construct.anchor >= 0) m_text[construct.anchor] = QLatin1Char(' ');
                construct.anchor = -1;
                replacement = QStringLiteral(" WHEN ");
            } else {
                // The ELSE written at the previous odd comma was a WHEN.
                if (construct.anchor >= 0) m_text.replace(construct.anchor, 6, QStringLiteral(" WHEN "));
                // ELSE is written on trial: DECODE(x,a,1,b,2,0) reads CASE x WHEN a THEN 1 ELSE b
                // after the third comma, and the fifth makes it WHEN b THEN 2 ELSE 0. Both words
                // fill six characters with their blanks, so nothing shifts.
                construct.anchor = m_pos;
                replacement = QStringLiteral(" ELSE ");
            }
            break;
        case SqlDialect::Decode::AsWritten: break;
        }
    } else if (m_dialect.decode == SqlDialect::Decode::Case) {
        replacement = QStringLiteral(" THEN ");
    }
    m_text.replace(m_pos, 1, replacement);
    m_pos += replacement.size();
}

void Translator::dateLiteral()
{
    const qsizetype closing = m_text.indexOf(QLatin1Char('#'), m_pos + 1);
    if (closing < 0) {
        ++m_pos;
        return;
    }
    const QString inner = m_text.mid(m_pos + 1, closing - m_pos - 1);
    com::Date value;
    if (!readDateLiteral(inner, value)) {
        // An unreadable literal stays with its signs, and the scan goes on behind it so that its
        // inside is not taken for words.
        m_pos = closing + 1;
        return;
    }
    const bool hasTime = inner.contains(QLatin1Char(':')) || inner.contains(QLatin1Char('.'));
    const bool hasDate = inner.contains(QLatin1Char('/')) || inner.contains(QLatin1Char('-'));
    const QString literal = modGlobal::FormatDateForSQL(value, hasTime, hasDate, m_request.dbType);
    m_text.replace(m_pos, closing - m_pos + 1, literal);
    m_pos += literal.size();
}

} // namespace kestrel::query
