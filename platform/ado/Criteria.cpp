/*
 * Turns a filter text such as "Price > 5 AND Name LIKE 'S*'" into a tree that is evaluated against
 * one row at a time, and a sort text into a list of field numbers with directions. Lexer cuts
 * either text into tokens; for a filter, Parser then descends through OR, AND, NOT and single
 * conditions, converts each literal to the type of its field and leaves the tree in m_root. From
 * then on the tree is only read: matches() walks it for a row, while single(), looseTest() and
 * requiredKey() draw out parts for a caller to search by. Nodes hold positions in the field list
 * given to parse(), so the rows tested must have their fields in that same order. A text that
 * cannot be read is refused with a ComError raised by bad().
 */
#include "Criteria.h"
#include "keyIndex_p.h"

#include "com/ComError.h"

#include <QRegularExpression>
#include "com/Operators.h"
#include "com/TextValues.h"

#include <cmath>

namespace ado::detail {

using com::Variant;

namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");

// Being [[noreturn]], it lets functions such as fieldOf() end in a refusal without a return value
// after it.
[[noreturn]] void bad(const QString &what, const QString &text, const QString &reason)
{
    throw com::ComError(AdoErrors::kInvalidArgument, kSource,
                        QStringLiteral("The %1 \"%2\" is not valid: %3").arg(what, text, reason));
}

struct Token {
    enum Kind { End, LParen, RParen, Comma, Word, Name, String, Date, Number, Op } kind = End;
    // A word keeps its own spelling here, since it may turn out to be a field name; `upper` serves
    // the keyword tests and stays empty for the other kinds.
    QString text;   // words upper-cased in `upper`; names and strings unquoted
    QString upper;
    // Counted from 0 in the text; fail() adds 1 for the message.
    int pos = 0;
};

// Keeps a reference to the text, so the text must outlive the lexer, and quotes it whole in each
// refusal. `what` names the kind of text in the message ("criteria", "sort order").
class Lexer {
public:
    Lexer(const QString &text, const QString &what) : m_s(text), m_what(what) {}

    // The list closes with an End token, so a reader can look at the current token without testing
    // an index, even for a text of blanks.
    std::vector<Token> run()
    {
        std::vector<Token> out;
        const int n = int(m_s.size());
        int i = 0;
        while (i < n) {
            const QChar c = m_s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            if (c == QLatin1Char('(')) {
                t.kind = Token::LParen;
                ++i;
            } else if (c == QLatin1Char(')')) {
                t.kind = Token::RParen;
                ++i;
            } else if (c == QLatin1Char(',')) {
                t.kind = Token::Comma;
                ++i;
            } else if (c == QLatin1Char('[')) {
                // The first "]" closes the name, so a name cannot contain one. "[Unit Price]"
                // gives the name Unit Price, and brackets also let a field be called by a keyword.
                const int close = m_s.indexOf(QLatin1Char(']'), i + 1);
                if (close < 0) fail(i, QStringLiteral("a \"[\" is not closed"));
                t.kind = Token::Name;
                t.text = m_s.mid(i + 1, close - i - 1);
                i = close + 1;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                // A quote inside is written twice.
                QString text;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    // 'D''Angelo' gives D'Angelo: the pair adds one quote and the reading goes on.
                    // The other quote character is ordinary text, so "D'Angelo" in double quotes
                    // needs no doubling.
                    if (m_s[j] == c) {
                        if (j + 1 < n && m_s[j + 1] == c) {
                            text += c;
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    text += m_s[j++];
                }
                if (!closed) fail(i, QStringLiteral("a quoted text is not closed"));
                t.kind = Token::String;
                t.text = text;
                i = j;
            } else if (c == QLatin1Char('#')) {
                const int close = m_s.indexOf(QLatin1Char('#'), i + 1);
                if (close < 0) fail(i, QStringLiteral("a value between # is not closed"));
                // A date, or a text when the field is one: trimmed as a date only.
                t.kind = Token::Date;
                // Kept untrimmed, because the field's type is not known yet and for a text field
                // the blanks count.
                t.text = m_s.mid(i + 1, close - i - 1);
                i = close + 1;
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('!')) {
                int j = i + 1;
                // Takes a second character for "<=", ">=", "==", "!=" and "<>" only. "=>"
                // therefore becomes two operators, and the parser refuses the second where it
                // expects a value.
                if (j < n && (m_s[j] == QLatin1Char('=') || (c == QLatin1Char('<') && m_s[j] == QLatin1Char('>')))) ++j;
                t.kind = Token::Op;
                t.text = m_s.mid(i, j - i);
                if (t.text == QLatin1String("!")) fail(i, QStringLiteral("\"!\" is no operator"));
                if (t.text == QLatin1String("!=")) t.text = QStringLiteral("<>");
                i = j;
            } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.') || c == QLatin1Char('$'))
                                        && i + 1 < n && (m_s[i + 1].isDigit() || m_s[i + 1] == QLatin1Char('.')))) {
                // A sign belongs to the number only when a digit or a point follows it. Points are
                // gathered without being counted; whether the characters make a number is decided
                // later, in Parser::literal().
                int j = i;
                if (m_s[j] == QLatin1Char('$')) ++j;
                if (m_s[j] == QLatin1Char('-') || m_s[j] == QLatin1Char('+')) ++j;
                while (j < n && (m_s[j].isDigit() || m_s[j] == QLatin1Char('.'))) ++j;
                if (j < n && (m_s[j] == QLatin1Char('e') || m_s[j] == QLatin1Char('E'))) {
                    ++j;
                    if (j < n && (m_s[j] == QLatin1Char('-') || m_s[j] == QLatin1Char('+'))) ++j;
                    while (j < n && m_s[j].isDigit()) ++j;
                }
                t.kind = Token::Number;
                // "$12.50" becomes "12.50"; the currency sign carries no meaning past this point.
                t.text = m_s.mid(i, j - i).remove(QLatin1Char('$'));
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i;
                while (j < n && (m_s[j].isLetterOrNumber() || m_s[j] == QLatin1Char('_') || m_s[j].isMark())) ++j;
                t.kind = Token::Word;
                t.text = m_s.mid(i, j - i);
                t.upper = t.text.toUpper();
                i = j;
            } else {
                fail(i, QStringLiteral("unexpected \"%1\"").arg(c));
            }
            out.push_back(std::move(t));
        }
        Token end;
        // An error at the end of the text points one past its last character.
        end.pos = n;
        out.push_back(end);
        return out;
    }

    [[noreturn]] void fail(int pos, const QString &reason) const
    {
        bad(m_what, m_s, QStringLiteral("%1 at position %2").arg(reason).arg(pos + 1));
    }

private:
    const QString &m_s;
    QString m_what;
};

// Only a bare word can be a keyword: [Not] stays a field name and 'NULL' stays a text.
bool isKeyword(const Token &t, const char *w) { return t.kind == Token::Word && t.upper == QLatin1String(w); }

// Dates between # in the forms the local database wrote: yyyy/mm/dd or
// yyyy-mm-dd (the library's own), mm/dd/yyyy (the original's US form),
// each with an optional time; a time alone is a time of day.
bool parseHashDate(const QString &text, com::Date &out)
{
    // The library's own form is tried first; what follows handles the other spellings and leaves
    // `out` alone until the parts have passed their range checks.
    if (com::parseIsoDate(text, out)) return true;
    QString datePart = text, timePart;
    const int space = text.indexOf(QLatin1Char(' '));
    if (space >= 0) {
        datePart = text.left(space);
        timePart = text.mid(space + 1).trimmed();
    }
    // The zero day of OLE Automation dates, 30 December 1899. It stays in place when only a time
    // is given, so "14:30" becomes that time on day zero.
    int y = 1899, m = 12, d = 30;
    // "2:30 PM" was split at its blank into "2:30" and "PM". The colon shows that the first half
    // is no date, so the whole text is taken again as the time.
    if (datePart.contains(QLatin1Char(':'))) {
        timePart = text;
        datePart.clear();
    }
    if (!datePart.isEmpty()) {
        const QStringList p = datePart.split(QRegularExpression(QStringLiteral("[/\\-.]")));
        if (p.size() != 3) return false;
        bool ok1, ok2, ok3;
        const int a = p[0].toInt(&ok1), b = p[1].toInt(&ok2), c = p[2].toInt(&ok3);
        if (!ok1 || !ok2 || !ok3) return false;
        // Four characters in front mean the year comes first: "2024-03-05" is 5 March, and
        // "03/05/2024" is 5 March too, read month first.
        if (p[0].size() == 4) {
            y = a, m = b, d = c;
        } else {
            // Two-digit years turn at 30: 29 is 2029 and 30 is 1930.
            m = a, d = b, y = c < 100 ? (c < 30 ? 2000 + c : 1900 + c) : c;
        }
    }
    int h = 0, n = 0, s = 0;
    if (!timePart.isEmpty()) {
        QString t = timePart.toUpper();
        bool pm = false, am = false;
        if (t.endsWith(QLatin1String("PM"))) pm = true;
        if (t.endsWith(QLatin1String("AM"))) am = true;
        if (pm || am) t = t.left(t.size() - 2).trimmed();
        const QStringList p = t.split(QRegularExpression(QStringLiteral("[:.]")));
        // Hours and minutes are required, seconds may be left out: "14" alone is refused.
        if (p.size() < 2 || p.size() > 3) return false;
        bool ok;
        h = p[0].toInt(&ok);
        if (!ok) return false;
        n = p[1].toInt(&ok);
        if (!ok) return false;
        if (p.size() == 3) {
            s = p[2].toInt(&ok);
            if (!ok) return false;
        }
        // "3:00 PM" is 15 and "12:00 PM" stays 12, while "12:00 AM" becomes 0. An hour already
        // past 12 is left as it is.
        if (pm && h < 12) h += 12;
        if (am && h == 12) h = 0;
    }
    // Checked before makeDate() so that out-of-range parts are refused here; the day's fit to its
    // month is tested after it.
    if (m < 1 || m > 12 || d < 1 || d > 31 || h > 23 || n > 59 || s > 59 || y < 100 || y > 9999) return false;
    try {
        out = com::makeDate(y, m, d, h, n, s);
        if (com::splitDate(out).day != d) return false;  // 31 of a 30-day month
    } catch (const com::ComError &) {
        return false;
    }
    return true;
}

} // namespace

// ------------------------------------------------------------------ nodes

struct Criteria::Node {
    // The kind decides which of the other members count: And and Or use `terms`, Not uses
    // `operand`, and the three conditions use `field` with their own members.
    enum Kind { And, Or, Not, Compare, Like, IsNull } kind = Compare;
    // The terms of AND and OR, in order, however many: an exclusion list of
    // a hundred thousand terms is one node, not a chain as deep.
    std::vector<std::unique_ptr<Node>> terms;
    std::unique_ptr<Node> operand;  // NOT
    // An index into the field list given to parse(); it stays -1 in And, Or and Not nodes, so it
    // must not be used to read a row there.
    int field = -1;
    // "=", "<>", "<", ">", "<=", ">=": read once, not compared as a text for every row.
    enum Op { Eq, Ne, Lt, Gt, Le, Ge } op = Eq;
    Variant literal;     // converted to the field's type; Null for "= Null"
    QString pattern;     // LIKE pattern, composed and case-folded
    // Not the same as a Not node above the condition. For a Null name, "Name NOT LIKE 'A*'" is
    // false, because a Null field fails LIKE before `negate` is looked at; "NOT Name LIKE 'A*'" is
    // true.
    bool negate = false; // NOT LIKE, IS NOT NULL

    bool eval(const RowValues &values) const;
};

namespace {

// * and % stand for any run of characters; no other wildcard, as in the
// original's filters. Without recursion: after a mismatch the last star
// takes one character more. `same` tells whether a character of the
// pattern (case-folded already) meets one of the text: a code unit of an
// ASCII text, else a letter (see lettersOf).
bool isStar(QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('%'); }
bool isStar(QStringView letter) { return letter.size() == 1 && isStar(letter[0]); }

// Text and Pattern are anything indexable with a size: code units for ASCII, views of whole
// letters otherwise. The work is at worst the text's length times the pattern's, with no stack
// growth.
template <class Text, class Pattern, class Same>
bool globMatch(const Text &text, const Pattern &pat, Same same)
{
    const qsizetype textSize = qsizetype(std::size(text)), patSize = qsizetype(std::size(pat));
    // "smith" against "*it*": the star sets starAt to 1; "s" and "m" fail to meet "i", so the text
    // restarts at 1 and then 2; "i" and "t" match, the last star takes "h", and both ends are
    // reached.
    qsizetype ti = 0, pi = 0, starAt = -1, textAtStar = 0;
    while (ti < textSize) {
        if (pi < patSize && isStar(pat[pi])) {
            starAt = ++pi;
            textAtStar = ti;
        } else if (pi < patSize && same(pat[pi], text[ti])) {
            ++pi;
            ++ti;
        } else if (starAt >= 0) {
            // Going back to the last star is enough: whatever an earlier star could take in
            // addition, the last one can take as well.
            pi = starAt;
            ti = ++textAtStar;
        } else {
            return false;
        }
    }
    while (pi < patSize && isStar(pat[pi])) ++pi;
    // Stars left over match nothing, so "ab*" meets "ab"; any other rest of the pattern means the
    // text was too short.
    return pi == patSize;
}

// A text or pattern as LIKE meets it: composed and case-folded, so that a
// letter with a separate combining accent is the precomposed letter, as the
// comparisons and the sort of the filter take it.
QString likeForm(const QString &text) { return text.normalized(QString::NormalizationForm_C).toCaseFolded(); }

// The letters of a text in like form: each a character with the accents on
// it that have no precomposed form, one element of the match.
std::vector<QStringView> lettersOf(const QString &text)
{
    // The views point into `text`, which must outlive them. One entry per code unit is the most
    // there can be, so the list does not grow while it is filled.
    std::vector<QStringView> letters;
    letters.reserve(size_t(text.size()));
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        // A surrogate pair is stepped over as one character; an unpaired half counts as a
        // character of its own. The marks that follow then join the letter, so a plain "x" in a
        // pattern does not meet an "x" with an accent.
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        while (i < text.size() && text.at(i).isMark()) ++i;
        letters.push_back(QStringView(text).mid(start, i - start));
    }
    return letters;
}

// A text in which every character is ASCII, folded as it goes:
// toCaseFolded() changes only A to Z in such a text, and makes no copy here.
bool globMatchAscii(QStringView text, const QString &pat)
{
    // Only the text's side is folded here, since the pattern already went through likeForm() when
    // it was parsed. "S" in the text becomes "s" before it is compared.
    return globMatch(text, pat, [](QChar p, QChar c) {
        const char16_t u = c.unicode();
        return p.unicode() == (u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
    });
}

bool globMatchLetters(const QString &text, const QString &pat)
{
    // Held in a variable because the letters compared below are views into it.
    const QString folded = likeForm(text);
    return globMatch(lettersOf(folded), lettersOf(pat), [](QStringView p, QStringView c) { return p == c; });
}

// True for an empty text as well, which then takes the cheaper road.
bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// A text field is matched where it lies in the row; a field of another kind is matched by the text
// its value converts to.
bool likeMatch(const RowValues &values, int field, const QString &pattern)
{
    if (values.kind(size_t(field)) == Variant::Kind::String) {
        const QStringView text = values.text(size_t(field));
        if (isAscii(text)) return globMatchAscii(text, pattern);
        return globMatchLetters(text.toString(), pattern);
    }
    return globMatchLetters(values[size_t(field)].toString(), pattern);
}

} // namespace

// There is no "unknown" result: a comparison with a Null field is plainly false, and NOT turns
// that to true. With Price Null, "Price <= 5" fails but "NOT Price > 5" holds. The recursion goes
// no deeper than the parser's nesting limit allows.
bool Criteria::Node::eval(const RowValues &values) const
{
    switch (kind) {
    case And:
        for (const auto &t : terms)
            if (!t->eval(values)) return false;
        return true;
    case Or:
        for (const auto &t : terms)
            if (t->eval(values)) return true;
        return false;
    case Not: return !operand->eval(values);
    // With `negate` set for IS NOT NULL, the inequality turns the answer round.
    case IsNull: return values.isNullish(size_t(field)) != negate;
    case Like:
        if (values.isNullish(size_t(field))) return false;
        return likeMatch(values, field, pattern) != negate;
    case Compare: {
        const bool nullish = values.isNullish(size_t(field));
        // Comes before the test of the field, because a Null literal is the one case in which a
        // Null field may match. "< Null" and the other orderings hold for no row.
        if (literal.isNull()) {
            // "= Null" and "<> Null": the only comparisons with Null that hold.
            if (op == Eq) return nullish;
            if (op == Ne) return !nullish;
            return false;
        }
        if (nullish) return false;
        com::CmpResult c;
        if (literal.isString() && values.kind(size_t(field)) == Variant::Kind::String) {
            // What com::compare does with two texts, without copying this one.
            const int r = com::compareText(values.text(size_t(field)), literal.rawString(), com::CompareMethod::Text);
            c = r < 0 ? com::CmpResult::Less : (r > 0 ? com::CmpResult::Greater : com::CmpResult::Equal);
        } else {
            try {
                // A value that cannot be compared with the literal makes the row fail the
                // condition, for "<>" too, instead of stopping the whole filter.
                c = com::compare(values[size_t(field)], literal, com::CompareMethod::Text);
            } catch (const com::ComError &) {
                return false;
            }
        }
        if (c == com::CmpResult::Null) return false;
        // The switch depends on CmpResult being negative for Less, zero for Equal and positive for
        // Greater.
        const int r = int(c);
        switch (op) {
        case Eq: return r == 0;
        case Ne: return r != 0;
        case Lt: return r < 0;
        case Gt: return r > 0;
        case Le: return r <= 0;
        case Ge: return r >= 0;
        }
        return false;
    }
    }
    return false;
}

// ------------------------------------------------------------------ parser

namespace {

// A recursive descent with one method per level: orExpr, andExpr, unary, condition. NOT binds
// tighter than AND, and AND tighter than OR, so "NOT a = 1 AND b = 2" is "(NOT a = 1) AND b = 2".
class Parser {
public:
    Parser(const QString &text, const std::vector<FieldDef> &fields, const QString &what, bool documented)
        : m_text(text), m_fields(fields), m_lexer(text, what), m_what(what), m_documented(documented)
    {
        // The whole text is cut up before any of it is parsed, so an unclosed quote at the end is
        // reported ahead of a grammar error at the start. The list does not change afterwards,
        // which keeps references to its tokens valid.
        m_toks = m_lexer.run();
    }

    std::unique_ptr<Criteria::Node> parseAll()
    {
        auto n = orExpr();
        // Without this test, "a = 1 b = 2" would pass as its first condition alone.
        if (cur().kind != Token::End) m_lexer.fail(cur().pos, QStringLiteral("unexpected text"));
        return n;
    }

    // Case does not matter, and where two fields share a name the first is taken.
    int fieldOf(const Token &t)
    {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].name.compare(t.text, Qt::CaseInsensitive) == 0) return int(i);
        }
        m_lexer.fail(t.pos, QStringLiteral("there is no field \"%1\"").arg(t.text));
    }

    const Token &cur() const { return m_toks[m_i]; }
    // condition() may take the End token where a value is due. That ends in a refusal at once,
    // before cur() could read past the list.
    const Token &take() { return m_toks[m_i++]; }

private:
    using NodePtr = std::unique_ptr<Criteria::Node>;

    // Terms of one kind joined by `word`, gathered in one node.
    template <class Term>
    NodePtr joined(Criteria::Node::Kind kind, const char *word, Term term)
    {
        NodePtr first = (this->*term)();
        // A lone term goes back without a node around it. That is how "(a = 1)" still counts as a
        // single condition in isSingleCondition().
        if (!isKeyword(cur(), word)) return first;
        auto n = std::make_unique<Criteria::Node>();
        n->kind = kind;
        n->terms.push_back(std::move(first));
        while (isKeyword(cur(), word)) {
            take();
            n->terms.push_back((this->*term)());
        }
        return n;
    }

    NodePtr orExpr() { return joined(Criteria::Node::Or, "OR", &Parser::andExpr); }

    // Clauses joined by OR may be grouped, but such a group may not be
    // joined to another clause by AND: "(A OR B) AND C" is written
    // "(A AND C) OR (B AND C)".
    NodePtr andExpr()
    {
        // Kept so that a refused OR group is reported at its opening, though the AND that makes it
        // wrong comes later.
        const int start = cur().pos;
        NodePtr first = unary();
        if (!isKeyword(cur(), "AND")) return first;
        auto n = std::make_unique<Criteria::Node>();
        n->kind = Criteria::Node::And;
        refuseOrGroup(*first, start);
        n->terms.push_back(std::move(first));
        while (isKeyword(cur(), "AND")) {
            take();
            const int at = cur().pos;
            n->terms.push_back(unary());
            refuseOrGroup(*n->terms.back(), at);
        }
        return n;
    }

    void refuseOrGroup(const Criteria::Node &term, int pos) const
    {
        // Parentheses leave no node, so an extra pair around an OR group does not hide it. A group
        // under NOT is a Not node and is let through. Without the documented limits, such groups
        // are evaluated like other terms.
        if (m_documented && term.kind == Criteria::Node::Or)
            m_lexer.fail(pos, QStringLiteral("clauses grouped with OR cannot be joined to another clause with AND"));
    }

    // A LIKE pattern has its wildcards at the end ('Smit*') or at both ends
    // ('*mit*'), nowhere else: not alone at the start ('*mith'), not inside ('S*h').
    void checkPattern(const Token &t) const
    {
        // For "*mit*", `lead` and `trail` are 1 and the middle is "mit". "S*h" keeps its star in
        // the middle and is refused. A pattern of stars only counts them all as `lead`, has an
        // empty middle and is accepted.
        if (!m_documented) return;
        const QString &p = t.text;
        qsizetype lead = 0, trail = 0;
        while (lead < p.size() && isStar(p[lead])) ++lead;
        while (trail < p.size() - lead && isStar(p[p.size() - 1 - trail])) ++trail;
        const QStringView middle = QStringView(p).mid(lead, p.size() - lead - trail);
        for (QChar c : middle) {
            if (isStar(c)) m_lexer.fail(t.pos, QStringLiteral("a LIKE wildcard may stand only at the end or at both ends"));
        }
        if (lead > 0 && trail == 0 && !middle.isEmpty())
            m_lexer.fail(t.pos, QStringLiteral("a LIKE wildcard at the start needs one at the end too"));
    }

    NodePtr unary()
    {
        // NOT NOT NOT ... is read in a loop: only its parity counts.
        bool negated = false;
        // "NOT NOT a = 1" therefore gives the same tree as "a = 1", with no node added.
        while (isKeyword(cur(), "NOT")) {
            take();
            negated = !negated;
        }
        NodePtr n;
        if (cur().kind == Token::LParen) {
            // Each level of parentheses is a level of the parser and of the
            // evaluation: past a limit the text is refused, not the stack.
            if (++m_depth > kMaxNesting)
                m_lexer.fail(cur().pos, QStringLiteral("parentheses are nested more than %1 deep").arg(kMaxNesting));
            take();
            n = orExpr();
            if (cur().kind != Token::RParen) m_lexer.fail(cur().pos, QStringLiteral("a \")\" is missing"));
            take();
            // The depth counts parentheses open at this moment, not all in the text: groups side
            // by side do not add up. After a refusal it is not restored, as the exception ends the
            // parse.
            --m_depth;
        } else {
            n = condition();
        }
        if (!negated) return n;
        auto no = std::make_unique<Criteria::Node>();
        no->kind = Criteria::Node::Not;
        no->operand = std::move(n);
        return no;
    }

    // Reads a field followed by IS [NOT] NULL, [NOT] LIKE and a pattern, or an operator and a
    // value. The field stands on the left: "5 < Price" is refused.
    NodePtr condition()
    {
        const Token &name = cur();
        if (name.kind != Token::Name && name.kind != Token::Word)
            m_lexer.fail(name.pos, name.kind == Token::End ? QStringLiteral("a condition is missing")
                                                           : QStringLiteral("a field name is expected"));
        take();
        auto n = std::make_unique<Criteria::Node>();
        n->field = fieldOf(name);
        const int type = m_fields[size_t(n->field)].type;
        if (isKeyword(cur(), "IS")) {
            take();
            n->kind = Criteria::Node::IsNull;
            if (isKeyword(cur(), "NOT")) {
                take();
                n->negate = true;
            }
            if (!isKeyword(cur(), "NULL")) m_lexer.fail(cur().pos, QStringLiteral("NULL is expected after IS"));
            take();
            return n;
        }
        // Looks one token further, because NOT after a field name is taken only in front of LIKE;
        // elsewhere it falls through to the refusal for a missing operator.
        if (isKeyword(cur(), "NOT") && m_i + 1 < m_toks.size() && isKeyword(m_toks[m_i + 1], "LIKE")) {
            take();
            n->negate = true;
        }
        if (isKeyword(cur(), "LIKE")) {
            take();
            const Token &v = take();
            // #Smit*# is accepted like 'Smit*', since a text may be delimited by either.
            if (v.kind != Token::String && v.kind != Token::Date)
                m_lexer.fail(v.pos, QStringLiteral("LIKE takes a quoted pattern"));
            checkPattern(v);
            n->kind = Criteria::Node::Like;
            // Folded once here, so that a test of a row has only the row's text to fold.
            n->pattern = likeForm(v.text);
            return n;
        }
        if (cur().kind != Token::Op) m_lexer.fail(cur().pos, QStringLiteral("an operator is expected"));
        n->op = opOf(take());
        n->kind = Criteria::Node::Compare;
        n->literal = literal(take(), type);
        return n;
    }

    // "!=" does not appear in the table because the lexer already turned it into "<>".
    Criteria::Node::Op opOf(const Token &t)
    {
        using N = Criteria::Node;
        // "==" is the equality it looks like.
        static const std::pair<const char *, N::Op> ops[] = {{"=", N::Eq},  {"==", N::Eq}, {"<>", N::Ne}, {"<", N::Lt},
                                                             {">", N::Gt},  {"<=", N::Le}, {">=", N::Ge}};
        for (const auto &[text, op] : ops)
            if (t.text == QLatin1String(text)) return op;
        m_lexer.fail(t.pos, QStringLiteral("an operator is expected"));
    }

    // Works in two steps: the token gives a raw value by its own kind, then that value is
    // converted to the field's type. Converting here spares the work for each row: "Price >
    // '12.5'" on a numeric field holds the number 12.5 in its node.
    Variant literal(const Token &t, int type)
    {
        // Comes before any conversion, so a bare NULL is accepted for a field of any type.
        if (isKeyword(t, "NULL")) return Variant::null();
        Variant raw;
        switch (t.kind) {
        case Token::String: raw = t.text; break;
        case Token::Number: {
            double d;
            if (!com::parseNumberTextInvariant(t.text, d)) m_lexer.fail(t.pos, QStringLiteral("bad number"));
            raw = d;
            break;
        }
        case Token::Date: {
            // Texts may be delimited with # as well as with quotes.
            if (engine::isTextType(type) || type == adGUID) return t.text;
            com::Date d;
            if (!parseHashDate(t.text.trimmed(), d)) m_lexer.fail(t.pos, QStringLiteral("bad date #%1#").arg(t.text));
            raw = d;
            break;
        }
        case Token::Word:
            // The only bare words that are values, besides NULL: "Name = Smith" without quotes is
            // refused.
            if (t.upper == QLatin1String("TRUE") || t.upper == QLatin1String("YES")) raw = true;
            else if (t.upper == QLatin1String("FALSE") || t.upper == QLatin1String("NO")) raw = false;
            else m_lexer.fail(t.pos, QStringLiteral("a value is expected, not \"%1\"").arg(t.text));
            break;
        default: m_lexer.fail(t.pos, QStringLiteral("a value is expected"));
        }
        // The value takes the type of its field, as the original compared them.
        try {
            if (engine::isTextType(type) || type == adGUID) {
                // Uses the characters as written, not the parsed number: 007 compared with a text
                // field stays "007" and does not become "7".
                if (t.kind == Token::Number || t.kind == Token::String) return t.text;
                return raw.toString();
            }
            if (engine::isDateType(type)) {
                if (raw.isString()) {
                    com::Date d;
                    // The forms allowed between # are tried first, so a quoted "03/05/2024" is
                    // read month first, as it would be between #.
                    if (parseHashDate(raw.rawString(), d) || com::parseDateText(raw.rawString(), d)) return d;
                    m_lexer.fail(t.pos, QStringLiteral("\"%1\" is no date").arg(raw.rawString()));
                }
                return raw.toDate();
            }
            if (type == adBoolean) {
                if (raw.isString()) {
                    const QString s = raw.rawString().trimmed();
                    double d;
                    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
                    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
                    // Any number other than zero is true, so '2' serves as true here.
                    if (com::parseNumberTextInvariant(s, d)) return d != 0;
                    m_lexer.fail(t.pos, QStringLiteral("\"%1\" is no Boolean value").arg(s));
                }
                return raw.toBool();
            }
            // Such a field has no one type to convert to, so the literal keeps the kind its token
            // gave it.
            if (type == adVariant || engine::isBinaryType(type)) return raw;
            // Numbers.
            if (raw.isString()) {
                double d;
                // The invariant reading goes first, so it decides the value of a text that both
                // readings would accept.
                if (com::parseNumberTextInvariant(raw.rawString(), d) || com::parseNumberText(raw.rawString(), d))
                    return d;
                m_lexer.fail(t.pos, QStringLiteral("\"%1\" is no number").arg(raw.rawString()));
            }
            // True is -1, as in Visual Basic and OLE Automation: on a numeric field "= TRUE" finds
            // -1 and not 1.
            if (raw.kind() == Variant::Kind::Boolean) return raw.rawBool() ? -1.0 : 0.0;
            return raw.toDouble();
        } catch (const com::ComError &) {
            m_lexer.fail(t.pos, QStringLiteral("the value does not suit the field"));
        }
    }

    const QString &m_text;
    // Needed only during the parse, since the nodes keep positions and no names.
    const std::vector<FieldDef> &m_fields;
    Lexer m_lexer;
    QString m_what;
    std::vector<Token> m_toks;
    size_t m_i = 0;
    int m_depth = 0;
    bool m_documented;
    // The 200th open parenthesis is accepted, the 201st refused.
    static constexpr int kMaxNesting = 200;
};

} // namespace

// Defined here because deleting m_root needs the complete Node.
Criteria::~Criteria() = default;

// Gives a tree or throws; it does not return null. Blank text is refused, whereas parseSort()
// takes it as no order at all.
std::unique_ptr<Criteria> Criteria::parse(const QString &text, const std::vector<FieldDef> &fields, Limits limits)
{
    if (text.trimmed().isEmpty()) bad(QStringLiteral("criteria"), text, QStringLiteral("it is empty"));
    Parser p(text, fields, QStringLiteral("criteria"), limits == Limits::Documented);
    std::unique_ptr<Criteria> c(new Criteria);
    c->m_root = p.parseAll();
    return c;
}

bool Criteria::matches(const RowValues &values) const { return m_root->eval(values); }

// "a NOT LIKE 'x*'" is one condition, as the negation lies in the node; "NOT a = 1" is not, as its
// root is a Not node.
bool Criteria::isSingleCondition() const
{
    return m_root->kind == Node::Compare || m_root->kind == Node::Like || m_root->kind == Node::IsNull;
}

namespace {

Criteria::Single singleOf(const Criteria::Node &n);

} // namespace

std::optional<Criteria::Single> Criteria::single() const
{
    if (!isSingleCondition()) return std::nullopt;
    return singleOf(*m_root);
}

// Builds an SQL test that may let through more rows than the criteria but must not lose one that
// matches, provided the tests from `clause` keep to the same rule. The rows it finds still have to
// go through matches().
std::optional<Criteria::Test> Criteria::looseTest(const std::function<std::optional<Test>(const Single &)> &clause) const
{
    const std::function<std::optional<Test>(const Node &)> walk = [&](const Node &n) -> std::optional<Test> {
        // The part below might have a test looser than itself, and the negation of a looser test
        // is stricter than it should be and would lose rows.
        if (n.kind == Node::Not) return std::nullopt;
        if (n.kind != Node::And && n.kind != Node::Or) return clause(singleOf(n));
        Test joined;
        for (const auto &t : n.terms) {
            std::optional<Test> part = walk(*t);
            // A term without a test: an AND is narrowed by the others still,
            // an OR by nothing.
            if (!part) {
                // In "a = 1 AND b = 2" with no test for b, "(a...)" alone still holds for each
                // matching row. With OR, a row could match through b and be lost, so the whole OR
                // has no test.
                if (n.kind == Node::Or) return std::nullopt;
                continue;
            }
            if (!joined.sql.isEmpty()) joined.sql += n.kind == Node::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            // The parentheses keep an OR inside an AND together once the parts are one text.
            joined.sql += QLatin1Char('(') + part->sql + QLatin1Char(')');
            // Appended in the order of the parts, so the parameters stay in step with their places
            // in the SQL text.
            joined.params.insert(joined.params.end(), part->params.begin(), part->params.end());
        }
        // An AND in which no term had a test counts as a part without a test for the node above
        // it.
        if (joined.sql.isEmpty()) return std::nullopt;
        return joined;
    };
    return walk(*m_root);
}

namespace {

// For condition nodes only: And, Or or Not would come out as Compare, so both callers test the
// kind first.
Criteria::Single singleOf(const Criteria::Node &n)
{
    using Single = Criteria::Single;
    const auto kind = n.kind == Criteria::Node::Like ? Single::Like
                                                     : (n.kind == Criteria::Node::IsNull ? Single::IsNull : Single::Compare);
    // The cast carries the operator over by its number, so Single::Op and Node::Op must list their
    // operators in the same order.
    return Single{n.field, kind, Single::Op(int(n.op)), n.literal, n.pattern, n.negate};
}

std::optional<Criteria::RequiredKey> requiredKeyOf(const Criteria::Node &n)
{
    // Each term of an AND must hold, so the first that gives a key is enough. In "a > 3 AND b = 5
    // AND c = 7" the first term gives none and b's is used if literalKey() can make one. An OR
    // requires no single key and gives nothing.
    if (n.kind == Criteria::Node::And) {
        for (const auto &t : n.terms)
            if (auto k = requiredKeyOf(*t)) return k;
        return std::nullopt;
    }
    if (n.kind != Criteria::Node::Compare || n.op != Criteria::Node::Eq) return std::nullopt;
    QString key;
    if (!literalKey(n.literal, key)) return std::nullopt;
    return Criteria::RequiredKey{n.field, key};
}

} // namespace

// Rows without this key cannot match, but rows with it may still fail the other terms, so they
// need matches() as well.
std::optional<Criteria::RequiredKey> Criteria::requiredKey() const { return requiredKeyOf(*m_root); }

// "Name DESC, Age" gives Name descending, then Age ascending, in the order written. The first word
// of each part is taken as a name without a keyword test, so a field called Desc needs no
// brackets.
std::vector<SortKey> parseSort(const QString &text, const std::vector<FieldDef> &fields)
{
    std::vector<SortKey> keys;
    if (text.trimmed().isEmpty()) return keys;
    Lexer lexer(text, QStringLiteral("sort order"));
    const std::vector<Token> toks = lexer.run();
    size_t i = 0;
    while (true) {
        const Token &name = toks[i];
        // A comma at the end of the text is refused here, as the End token is no name. The index
        // moves only past tokens other than End, so it stays within the list.
        if (name.kind != Token::Name && name.kind != Token::Word)
            lexer.fail(name.pos, QStringLiteral("a field name is expected"));
        ++i;
        int field = -1;
        for (size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].name.compare(name.text, Qt::CaseInsensitive) == 0) field = int(f);
        }
        if (field < 0) lexer.fail(name.pos, QStringLiteral("there is no field \"%1\"").arg(name.text));
        bool desc = false;
        if (isKeyword(toks[i], "DESC")) {
            desc = true;
            ++i;
        } else if (isKeyword(toks[i], "ASC")) {
            ++i;
        }
        keys.push_back({field, desc});
        if (toks[i].kind == Token::End) break;
        if (toks[i].kind != Token::Comma) lexer.fail(toks[i].pos, QStringLiteral("a comma is expected"));
        ++i;
    }
    return keys;
}

// Two texts are compared in place, without making a Variant of either; other pairs go to the
// overload below. Both roads must give the same order, or one column would sort by two rules.
int compareForSort(const RowValues &a, const RowValues &b, int field)
{
    const auto f = size_t(field);
    if (a.kind(f) == Variant::Kind::String && b.kind(f) == Variant::Kind::String) {
        // What com::compare does with two texts, where they lie.
        return com::compareText(a.text(f), b.text(f), com::CompareMethod::Text);
    }
    return compareForSort(a[f], b[f]);
}

int compareForSort(const Variant &a, const Variant &b)
{
    const bool an = a.isNullish(), bn = b.isNullish();
    // Null comes before any value and two Nulls are equal. The result is for ascending order; the
    // direction in SortKey is not applied here.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    try {
        switch (com::compare(a, b, com::CompareMethod::Text)) {
        case com::CmpResult::Less: return -1;
        case com::CmpResult::Greater: return 1;
        default: return 0;
        }
    } catch (const com::ComError &) {
        // Values that cannot be compared count as equal, so a column of mixed kinds does not end
        // the sort with an exception.
        return 0;
    }
}

} // namespace ado::detail
