/*
 * Turns script source into a flat list of tokens and reads the text of date literals. tokenize
 * runs one Lexer over the source: run looks at the character at m_pos, makes a token there and
 * passes it to the matching reader, which fills it in and moves m_pos past the text. The readers
 * share m_pos and the line counters, so a token has to be made before m_pos moves. Bad source ends
 * the scan with a thrown CompileError; parseDateLiteral instead returns false, which date turns
 * into such an error.
 */
#include "Lexer.h"

#include "ScriptErrors.h"

#include "com/TextValues.h"

#include <QDate>
#include <QHash>
#include <QStringList>

#include <cmath>

namespace script::detail {

namespace {

// Keys are lower case, so a word has to be lowered before the lookup. "rem" is absent because run
// treats it as the start of a comment, not as a keyword.
const QHash<QString, Kw> &keywords()
{
    static const QHash<QString, Kw> k = {
        {"and", Kw::And}, {"byref", Kw::ByRef}, {"byval", Kw::ByVal}, {"call", Kw::Call}, {"case", Kw::Case},
        {"class", Kw::Class}, {"const", Kw::Const}, {"dim", Kw::Dim}, {"do", Kw::Do}, {"each", Kw::Each},
        {"else", Kw::Else}, {"elseif", Kw::ElseIf}, {"empty", Kw::Empty}, {"end", Kw::End}, {"eqv", Kw::Eqv},
        {"erase", Kw::Erase}, {"exit", Kw::Exit}, {"false", Kw::False}, {"for", Kw::For},
        {"function", Kw::Function}, {"if", Kw::If}, {"imp", Kw::Imp}, {"in", Kw::In}, {"is", Kw::Is},
        {"loop", Kw::Loop}, {"me", Kw::Me}, {"mod", Kw::Mod}, {"new", Kw::New}, {"next", Kw::Next},
        {"not", Kw::Not}, {"nothing", Kw::Nothing}, {"null", Kw::Null}, {"on", Kw::On}, {"option", Kw::Option},
        {"or", Kw::Or}, {"private", Kw::Private}, {"public", Kw::Public}, {"redim", Kw::ReDim},
        {"select", Kw::Select}, {"set", Kw::Set}, {"stop", Kw::Stop}, {"sub", Kw::Sub}, {"then", Kw::Then},
        {"to", Kw::To}, {"true", Kw::True}, {"until", Kw::Until}, {"wend", Kw::Wend}, {"while", Kw::While},
        {"with", Kw::With}, {"xor", Kw::Xor},
    };
    return k;
}

// Counted in QChars and without brackets: a name of 255 passes, one of 256 is refused.
constexpr int kMaxIdentifier = 255;

// An underscore may continue a name but not start one, which leaves a leading "_" free to mean
// line continuation.
bool isIdentStart(QChar c) { return c.isLetter(); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isNewline(QChar c) { return c == u'\r' || c == u'\n'; }

class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    // Each pass consumes blanks, a comment or one token. `space` remembers whether blanks or a
    // joined line came before the next token, which becomes its spaceBefore.
    std::vector<Token> run()
    {
        std::vector<Token> out;
        out.reserve(size_t(m_s.size() / 3 + 4));
        bool space = false;
        while (m_pos < m_s.size()) {
            const QChar c = m_s[m_pos];
            if (isBlank(c)) { ++m_pos; space = true; continue; }
            if (c == u'_' && continuation()) { space = true; continue; }
            if (isNewline(c)) {
                // Made before m_pos and m_line change, so the Eos carries the position of the line
                // it ends. Its text stays empty, which is how Parser::atNewline tells a line break
                // from a ":".
                Token t = make(Tok::Eos, space);
                // CR LF counts as one line break; without this step it would give two Eos tokens
                // and advance the line number twice.
                if (c == u'\r' && m_pos + 1 < m_s.size() && m_s[m_pos + 1] == u'\n') ++m_pos;
                ++m_pos;
                newLine();
                out.push_back(std::move(t));
                space = false;
                continue;
            }
            if (c == u'\'') { skipComment(); continue; }
            Token t = make(Tok::Op, space);
            space = false;
            if (c == u':') { t.kind = Tok::Eos; t.text = QStringLiteral(":"); ++m_pos; out.push_back(std::move(t)); continue; }
            if (isIdentStart(c)) {
                const qsizetype start = m_pos;
                while (m_pos < m_s.size() && isIdentChar(m_s[m_pos])) ++m_pos;
                if (m_pos - start > kMaxIdentifier) fail(errIdentifierTooLong, t);
                t.kind = Tok::Word;
                t.text = m_s.mid(start, m_pos - start);
                const QString lower = t.text.toLower();
                // The word is dropped along with the rest of its line. Since the whole word is
                // compared, "remark" is still an ordinary name.
                if (lower == QLatin1String("rem")) { skipComment(); continue; }
                t.kw = keywords().value(lower, Kw::None);
                out.push_back(std::move(t));
                continue;
            }
            // A bracketed name may hold characters that a plain one can't. Its kw stays None, so
            // [end] is an identifier and not the keyword End.
            if (c == u'[') {
                const qsizetype end = m_s.indexOf(u']', m_pos + 1);
                if (end < 0 || m_s.mid(m_pos, end - m_pos).contains(u'\n')) fail(errInvalidCharacter, t);
                t.kind = Tok::Word;
                t.text = m_s.mid(m_pos + 1, end - m_pos - 1);
                if (t.text.size() > kMaxIdentifier) fail(errIdentifierTooLong, t);
                m_pos = end + 1;
                out.push_back(std::move(t));
                continue;
            }
            // A "." before a digit starts a number unless it directly follows an operand: "x = .5"
            // gives the literal 0.5, while "a.5" gives a, Dot and 5. The test reads t.spaceBefore
            // because `space` has already been cleared.
            if (c.isDigit() || (c == u'.' && m_pos + 1 < m_s.size() && m_s[m_pos + 1].isDigit()
                                && !(afterOperand(out) && !t.spaceBefore))) {
                number(t);
                out.push_back(std::move(t));
                continue;
            }
            if (c == u'"') { string(t); out.push_back(std::move(t)); continue; }
            if (c == u'#') { date(t); out.push_back(std::move(t)); continue; }
            // "&" directly followed by h, o or a digit starts a hex or octal literal, so "a & h1"
            // needs its second space to be read as the operator.
            if (c == u'&' && m_pos + 1 < m_s.size()) {
                const QChar n = m_s[m_pos + 1].toLower();
                if (n == u'h' || n == u'o' || n.isDigit()) { radix(t); out.push_back(std::move(t)); continue; }
            }
            t.op = oper(t);
            out.push_back(std::move(t));
        }
        // A closing Eos is added even when the text has no final line break, so the last statement
        // ends like the others and Eof comes right after an Eos.
        Token eos = make(Tok::Eos, space);
        out.push_back(eos);
        Token eof = make(Tok::Eof, false);
        out.push_back(eof);
        return out;
    }

private:
    // The column is measured from m_lineStart to the current m_pos, so this has to be called while
    // m_pos is still on the token's first character.
    Token make(Tok kind, bool space) const
    {
        Token t;
        t.kind = kind;
        t.spaceBefore = space;
        t.line = m_line;
        t.col = int(m_pos - m_lineStart);
        return t;
    }

    // Reports the start of the token, not the place where reading stopped: an unterminated string
    // is reported at its opening quote.
    [[noreturn]] void fail(int32_t number, const Token &at) const { throw CompileError{number, at.line, at.col}; }

    // Call this after m_pos has passed the line break, since the current m_pos becomes column 0 of
    // the new line.
    void newLine()
    {
        ++m_line;
        m_lineStart = m_pos;
    }

    // True after a plain or bracketed name or a ")", the places where a "." with no space before
    // it reads as member access. Keywords and literals don't count.
    static bool afterOperand(const std::vector<Token> &out)
    {
        if (out.empty()) return false;
        const Token &p = out.back();
        return (p.kind == Tok::Word && p.kw == Kw::None) || (p.kind == Tok::Op && p.op == Op::RParen);
    }

    // " _" at the end of a line joins the next line to this one.
    bool continuation()
    {
        qsizetype p = m_pos + 1;
        while (p < m_s.size() && isBlank(m_s[p])) ++p;
        if (p < m_s.size() && !isNewline(m_s[p])) return false;
        if (p < m_s.size()) {
            if (m_s[p] == u'\r' && p + 1 < m_s.size() && m_s[p + 1] == u'\n') ++p;
            ++p;
        }
        m_pos = p;
        newLine();
        return true;
    }

    // Stops in front of the line break, so run still emits the Eos that ends the statement before
    // the comment.
    void skipComment()
    {
        while (m_pos < m_s.size() && !isNewline(m_s[m_pos])) ++m_pos;
    }

    void number(Token &t)
    {
        const qsizetype start = m_pos;
        bool isFloat = false;
        while (m_pos < m_s.size() && m_s[m_pos].isDigit()) ++m_pos;
        if (m_pos < m_s.size() && m_s[m_pos] == u'.') {
            isFloat = true;
            ++m_pos;
            while (m_pos < m_s.size() && m_s[m_pos].isDigit()) ++m_pos;
        }
        if (m_pos < m_s.size() && (m_s[m_pos] == u'e' || m_s[m_pos] == u'E')) {
            qsizetype p = m_pos + 1;
            if (p < m_s.size() && (m_s[p] == u'+' || m_s[p] == u'-')) ++p;
            // An exponent needs at least one digit after its optional sign: "1e+5" is read, "1e"
            // and "1e+" are refused.
            if (p < m_s.size() && m_s[p].isDigit()) {
                isFloat = true;
                while (p < m_s.size() && m_s[p].isDigit()) ++p;
                m_pos = p;
            } else {
                fail(errInvalidNumber, t);
            }
        }
        // A letter touching the number is an error, so "12abc" doesn't become 12 followed by a
        // name.
        if (m_pos < m_s.size() && isIdentStart(m_s[m_pos])) fail(errExpectedEndOfStatement, t);
        bool ok = false;
        const double d = m_s.mid(start, m_pos - start).toDouble(&ok);
        if (!ok || !std::isfinite(d)) fail(errInvalidNumber, t);
        t.kind = Tok::Literal;
        // Whole numbers take the smallest type that holds them: 32767 is int16, 32768 is int32 and
        // 2147483648 is a double. A fraction or exponent forces a double, so 1e2 is not an
        // integer.
        if (!isFloat && d <= 32767) t.value = int16_t(d);
        else if (!isFloat && d <= 2147483647.0) t.value = int32_t(d);
        else t.value = d;
    }

    void radix(Token &t)
    {
        ++m_pos; // '&'
        // Octal is the default, so "&17" and "&o17" both give 15.
        int base = 8;
        const QChar n = m_s[m_pos].toLower();
        if (n == u'h') { base = 16; ++m_pos; }
        else if (n == u'o') { ++m_pos; }
        const qsizetype start = m_pos;
        uint64_t v = 0;
        while (m_pos < m_s.size()) {
            const int digit = QChar(m_s[m_pos]).isDigit() ? m_s[m_pos].unicode() - '0'
                : (base == 16 && m_s[m_pos].toLower() >= u'a' && m_s[m_pos].toLower() <= u'f')
                    ? m_s[m_pos].toLower().unicode() - 'a' + 10 : -1;
            if (digit < 0 || digit >= base) break;
            v = v * uint64_t(base) + uint64_t(digit);
            // Checked after every digit, so v stays within 32 bits before the next multiplication
            // and the 64-bit sum can't wrap.
            if (v > 0xFFFFFFFFull) fail(errInvalidNumber, t);
            ++m_pos;
        }
        if (m_pos == start) fail(errSyntax, t);
        bool forceLong = false;
        if (m_pos < m_s.size() && m_s[m_pos] == u'&') { forceLong = true; ++m_pos; }
        t.kind = Tok::Literal;
        // The bits are kept and the top one becomes the sign: &HFFFF is -1 as int16, while &HFFFF&
        // is 65535 as int32. &HFFFFFFFF is -1 in 32 bits.
        if (!forceLong && v <= 0xFFFF) t.value = int16_t(uint16_t(v));
        else t.value = int32_t(uint32_t(v));
    }

    void string(Token &t)
    {
        ++m_pos;
        QString s;
        for (;;) {
            if (m_pos >= m_s.size() || isNewline(m_s[m_pos])) fail(errUnterminatedString, t);
            const QChar c = m_s[m_pos++];
            if (c == u'"') {
                // Two quotes in a row stand for one inside the string, so "a""b" yields a"b; a
                // single quote ends it.
                if (m_pos < m_s.size() && m_s[m_pos] == u'"') { s += u'"'; ++m_pos; continue; }
                break;
            }
            s += c;
        }
        t.kind = Tok::Literal;
        t.value = std::move(s);
    }

    void date(Token &t)
    {
        const qsizetype end = m_s.indexOf(u'#', m_pos + 1);
        if (end < 0) fail(errInvalidCharacter, t);
        const QString body = m_s.mid(m_pos + 1, end - m_pos - 1);
        // Both ends of the literal must lie on one line; otherwise a stray "#" could pair with one
        // far below and swallow the code between them.
        if (body.contains(u'\n') || body.contains(u'\r')) fail(errInvalidCharacter, t);
        com::Date d;
        if (!parseDateLiteral(body, d)) fail(errSyntax, t);
        m_pos = end + 1;
        t.kind = Tok::Literal;
        t.value = d;
    }

    Op oper(Token &t)
    {
        const QChar c = m_s[m_pos++];
        // Consumes the next character only on a match, so "<>" becomes one Ne while "< >" gives Lt
        // and then Gt.
        auto next = [&](QChar n) {
            if (m_pos < m_s.size() && m_s[m_pos] == n) { ++m_pos; return true; }
            return false;
        };
        switch (c.unicode()) {
        case '(': return Op::LParen;
        case ')': return Op::RParen;
        case ',': return Op::Comma;
        case '.': return Op::Dot;
        case '=': return Op::Eq;
        case '<':
            if (next(u'>')) return Op::Ne;
            if (next(u'=')) return Op::Le;
            return Op::Lt;
        case '>':
            if (next(u'=')) return Op::Ge;
            return Op::Gt;
        case '+': return Op::Plus;
        case '-': return Op::Minus;
        case '*': return Op::Star;
        case '/': return Op::Slash;
        case '\\': return Op::Backslash;
        case '^': return Op::Caret;
        case '&': return Op::Amp;
        default: break;
        }
        --m_pos;
        fail(errInvalidCharacter, t);
    }

    // A reference, not a copy: the source must outlive the Lexer. tokenize keeps to this by using
    // a temporary Lexer within a single expression.
    const QString &m_s;
    qsizetype m_pos = 0;
    qsizetype m_lineStart = 0;
    int m_line = 1;
};

// Matches on the first three letters in any case, so "Sep", "sept" and "September" all give 9.
// Returns 0 when no month fits.
int monthOfName(const QString &w)
{
    static const char *names[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString l = w.toLower();
    if (l.size() < 3) return 0;
    for (int i = 0; i < 12; ++i) {
        if (l.startsWith(QLatin1String(names[i]))) return i + 1;
    }
    return 0;
}

} // namespace

std::vector<Token> tokenize(const QString &source) { return Lexer(source).run(); }

// Returns false on text it can't read and writes `out` only on success. The time, if present, has
// to come last.
bool parseDateLiteral(const QString &text, com::Date &out)
{
    // Split into numbers, words and separators; a ':' marks the time part.
    QString s = text.trimmed();
    if (s.isEmpty()) return false;
    const qsizetype colon = s.indexOf(u':');
    QString datePart = s, timePart;
    if (colon >= 0) {
        // Steps back over the hour's digits to find where the time starts: "1/2/2024 3:04 PM"
        // splits into "1/2/2024" and "3:04 PM".
        qsizetype p = colon;
        while (p > 0 && s[p - 1].isDigit()) --p;
        datePart = s.left(p).trimmed();
        timePart = s.mid(p).trimmed();
    } else {
        // With no colon, a trailing am or pm still marks a time: "1/2/2024 3 PM" splits before the
        // 3.
        const QString l = s.toLower();
        if (l.endsWith(QLatin1String("am")) || l.endsWith(QLatin1String("pm"))) {
            qsizetype p = s.size() - 2;
            while (p > 0 && (s[p - 1] == u' ')) --p;
            qsizetype q = p;
            while (q > 0 && s[q - 1].isDigit()) --q;
            datePart = s.left(q).trimmed();
            timePart = s.mid(q).trimmed();
        }
    }
    int year = 1899, month = 12, day = 30;
    if (!datePart.isEmpty()) {
        // Anything that is not a letter or digit separates parts, so "1/2/2024", "1-2-2024" and
        // "Jan 2, 2024" each give three.
        QStringList parts;
        QString cur;
        for (QChar c : datePart) {
            if (c.isLetterOrNumber()) cur += c;
            else if (!cur.isEmpty()) { parts << cur; cur.clear(); }
        }
        if (!cur.isEmpty()) parts << cur;
        if (parts.size() < 2 || parts.size() > 3) return false;
        int nums[3] = {0, 0, 0};
        int monthName = 0, monthAt = -1;
        for (int i = 0; i < parts.size(); ++i) {
            bool ok = false;
            nums[i] = parts[i].toInt(&ok);
            if (!ok) {
                monthName = monthOfName(parts[i]);
                // A part that isn't a number has to be a month name, and a second name is refused.
                if (!monthName || monthAt >= 0) return false;
                monthAt = i;
            }
        }
        if (monthAt >= 0) {
            // The numbers left beside the month name, in written order. One above 31 can't be a
            // day, so "2024 Jan 15" is read year first and "15 Jan 2024" day first.
            int others[2] = {0, 0}, k = 0;
            for (int i = 0; i < parts.size(); ++i) if (i != monthAt) others[k++] = nums[i];
            month = monthName;
            if (parts.size() == 2) {
                // "January 2024" is the first of the month, "15 January" a day of this year.
                if (others[0] > 31) { year = others[0]; day = 1; }
                else { day = others[0]; year = QDate::currentDate().year(); }
            }
            else if (others[0] > 31) { year = others[0]; day = others[1]; }
            else { day = others[0]; year = others[1]; }
        } else if (parts.size() == 3) {
            // Month first unless the first part looks like a year: "1/15/2024" and "2024/1/15" are
            // the same day.
            if (parts[0].size() >= 3 || nums[0] > 31) { year = nums[0]; month = nums[1]; day = nums[2]; }
            else { month = nums[0]; day = nums[1]; year = nums[2]; }
        } else {
            // Month and day of the current year.
            month = nums[0];
            day = nums[1];
            year = QDate::currentDate().year();
        }
        // Short years in three-part dates map to 1930 to 2029: 29 becomes 2029 and 30 becomes
        // 1930. This has to precede the day check, because the length of February depends on the
        // full year.
        if (year < 30 && parts.size() == 3) year += 2000;
        else if (year < 100 && parts.size() == 3) year += 1900;
        if (month < 1 || month > 12 || day < 1 || day > com::daysInMonth(year, month)) return false;
        if (year < 100 || year > 9999) return false;
    }
    int hour = 0, minute = 0, second = 0;
    if (!timePart.isEmpty()) {
        QString t = timePart.toLower();
        bool pm = false, am = false;
        if (t.endsWith(QLatin1String("pm"))) { pm = true; t.chop(2); }
        else if (t.endsWith(QLatin1String("am"))) { am = true; t.chop(2); }
        const QStringList f = t.trimmed().split(u':');
        if (f.isEmpty() || f.size() > 3) return false;
        bool ok = true;
        // Fields not written stay 0, so "3 PM" is 15:00:00.
        hour = f[0].trimmed().toInt(&ok);
        if (!ok) return false;
        if (f.size() > 1) { minute = f[1].trimmed().toInt(&ok); if (!ok) return false; }
        if (f.size() > 2) { second = f[2].trimmed().toInt(&ok); if (!ok) return false; }
        if (am || pm) {
            if (hour < 1 || hour > 12) return false;
            // On the 12-hour clock 12 PM stays 12, 12 AM becomes 0 and 3 PM becomes 15.
            if (pm && hour < 12) hour += 12;
            if (am && hour == 12) hour = 0;
        }
        if (hour > 23 || minute > 59 || second > 59) return false;
    }
    if (datePart.isEmpty()) {
        // A time alone is stored as a fraction of a day: 6:00 PM is 64800 / 86400 = 0.75.
        out = com::Date{(hour * 3600 + minute * 60 + second) / 86400.0};
        return true;
    }
    out = com::makeDate(year, month, day, hour, minute, second);
    return true;
}

} // namespace script::detail
