// VBScript.RegExp over QRegularExpression. VBScript patterns follow the
// ECMAScript syntax, translated to PCRE's below; replacement texts use
// $1..$99, $&, $`, $' and $$.

#include "ScriptObjects.h"

#include "ScriptErrors.h"

#include "com/Dispatchable.h"

#include <QRegularExpression>

namespace script::detail {

using com::Variant;

namespace {

// ECMAScript and PCRE read most patterns alike. They differ on line ends:
// ECMAScript's ".", "^" and "$" know CR, LF, U+2028 and U+2029 as line
// terminators and its "$" never matches before a final newline; and on
// "\uXXXX" and "[^]". Those are rewritten; the rest passes through.
QString translatePattern(const QString &p, bool multiLine)
{
    // Written as the inside of a character class without its brackets, so the same set can be
    // negated for ".", looked ahead to for "$" and looked behind at for "^".
    static const QString terminators = QStringLiteral("\\n\\r\\x{2028}\\x{2029}");
    QString out;
    out.reserve(p.size() + 16);
    bool inClass = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u'\\' && i + 1 < p.size()) {
            const QChar n = p[i + 1];
            if (n == u'u' && i + 5 < p.size()) {
                bool ok = false;
                const ushort code = p.mid(i + 2, 4).toUShort(&ok, 16);
                if (ok) {
                    out += QStringLiteral("\\x{%1}").arg(code, 4, 16, QLatin1Char('0'));
                    i += 5;
                    continue;
                }
            }
            // An escape is copied as a pair, so its second character never reaches the tests
            // below: "\." stays a literal dot, and "\]" doesn't end a class.
            out += c;
            out += n;
            ++i;
            continue;
        }
        // Inside a class ".", "$" and "^" are plain characters, so they are copied unchanged until
        // the closing "]".
        if (inClass) {
            if (c == u']') inClass = false;
            out += c;
            continue;
        }
        if (c == u'[') {
            // ECMAScript's "[^]" matches any character, while PCRE would take the "]" as a literal
            // and read on for the end of the class. It has to be tested before inClass is set.
            if (p.mid(i, 3) == QLatin1String("[^]")) {
                out += QStringLiteral("[\\s\\S]");
                i += 2;
                continue;
            }
            inClass = true;
            out += c;
            // A ']' right after '[' or '[^' is a literal in the class.
            if (i + 1 < p.size() && p[i + 1] == u'^') { out += u'^'; ++i; }
            if (i + 1 < p.size() && p[i + 1] == u']') { out += QStringLiteral("\\]"); ++i; }
            continue;
        }
        if (c == u'.') { out += QStringLiteral("[^") + terminators + QLatin1Char(']'); continue; }
        if (c == u'$') {
            // The lookahead consumes nothing, so the terminator stays out of the match: "a$" on
            // "a\nb" yields "a" with length 1. Without multiLine only the very end counts, which
            // "\z" means and PCRE's own "$" does not.
            out += multiLine ? QStringLiteral("(?=[") + terminators + QStringLiteral("]|\\z)") : QStringLiteral("\\z");
            continue;
        }
        // Without multiLine "^" falls through unchanged, since PCRE then matches it at the start
        // of the subject only.
        if (c == u'^' && multiLine) {
            out += QStringLiteral("(?:^|(?<=[") + terminators + QStringLiteral("]))");
            continue;
        }
        out += c;
    }
    return out;
}

// Matches and SubMatches: a read-only list with Item, Count and For Each.
class ItemList final : public com::Dispatchable<ItemList> {
public:
    ItemList(QString typeName, std::vector<Variant> v) : m_typeName(std::move(typeName)), m_values(std::move(v)) {}
    static const com::DispatchTable<ItemList> &dispatchTable()
    {
        static const auto t = com::DispatchTable<ItemList>("MatchCollection")
            .property("Item", &ItemList::item)
            .property("Count", &ItemList::count)
            .defaultMember("Item")
            .enumerator([](ItemList &s) { return std::make_unique<com::VectorEnum>(s.m_values); });
        return t;
    }
    QString typeName() const override { return m_typeName; }
    Variant item(int32_t i) const
    {
        // Indexes run from 0 to Count - 1; anything else, including every index of an empty list,
        // raises an error instead of returning an empty value.
        if (i < 0 || size_t(i) >= m_values.size()) com::raiseError(com::vbErrInvalidCall);
        return m_values[size_t(i)];
    }
    int32_t count() const { return int32_t(m_values.size()); }

private:
    QString m_typeName;
    std::vector<Variant> m_values;
};

// Holds its own text, position and sub-matches, so a result already given to a script stays as it
// was when the RegExp gets another pattern.
class Match final : public com::Dispatchable<Match> {
public:
    // The SubMatches list is built once here, and every read of the property returns that same
    // object.
    Match(QString value, int32_t first, std::vector<Variant> subs)
        : m_value(std::move(value)), m_first(first), m_subs(std::make_shared<ItemList>(QStringLiteral("SubMatches"), std::move(subs)))
    {
    }
    static const com::DispatchTable<Match> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Match>("Match")
            .property("Value", &Match::value)
            .property("FirstIndex", &Match::firstIndex)
            .property("Length", &Match::length)
            .property("SubMatches", &Match::subMatches)
            .defaultMember("Value");
        return t;
    }
    QString value() const { return m_value; }
    int32_t firstIndex() const { return m_first; }
    // Counted in UTF-16 units like FirstIndex, so FirstIndex + Length is the position just after
    // the match; a character outside the BMP counts as 2.
    int32_t length() const { return int32_t(m_value.size()); }
    com::DispatchPtr subMatches() const { return m_subs; }

private:
    QString m_value;
    int32_t m_first;
    com::DispatchPtr m_subs;
};

class RegExp final : public com::Dispatchable<RegExp> {
public:
    static const com::DispatchTable<RegExp> &dispatchTable()
    {
        static const auto t = com::DispatchTable<RegExp>("IRegExp2")
            .property("Pattern", &RegExp::pattern, &RegExp::setPattern)
            .property("IgnoreCase", &RegExp::ignoreCase, &RegExp::setIgnoreCase)
            .property("Global", &RegExp::global, &RegExp::setGlobal)
            .property("MultiLine", &RegExp::multiLine, &RegExp::setMultiLine)
            .method("Test", &RegExp::test)
            .method("Execute", &RegExp::execute)
            .method("Replace", &RegExp::replace);
        return t;
    }

    QString pattern() const { return m_pattern; }
    // Only marks the compiled expression as stale. A bad pattern is therefore reported by the next
    // Test, Execute or Replace, not by the assignment.
    void setPattern(const QString &p) { m_pattern = p; m_dirty = true; }
    bool ignoreCase() const { return m_ignoreCase; }
    void setIgnoreCase(bool b) { m_ignoreCase = b; m_dirty = true; }
    bool global() const { return m_global; }
    // Leaves m_dirty alone, because Global is read by the loops of execute() and replace() and is
    // no part of the compiled expression.
    void setGlobal(bool b) { m_global = b; }
    bool multiLine() const { return m_multiLine; }
    void setMultiLine(bool b) { m_multiLine = b; m_dirty = true; }

    // Each call searches from the start of the text and keeps no position, so repeating it gives
    // the same answer; Global has no effect.
    bool test(const QString &s) { return regex().match(s).hasMatch(); }

    com::DispatchPtr execute(const QString &s)
    {
        std::vector<Variant> out;
        auto it = regex().globalMatch(s);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            std::vector<Variant> subs;
            // A group that took no part still gets an entry, so SubMatches(n) always belongs to
            // group n + 1. With "(a)|(b)|(c)" on "b" the last captured index is 2: this loop adds
            // an empty Variant and "b".
            for (int g = 1; g <= m.lastCapturedIndex(); ++g) {
                subs.push_back(m.capturedStart(g) < 0 ? Variant() : Variant(m.captured(g)));
            }
            // Pads the groups after the last captured one; in the same example group 3 gets its
            // empty Variant here, for three entries in all.
            for (int g = m.lastCapturedIndex() + 1; g <= m_regex.captureCount(); ++g) subs.emplace_back();
            out.emplace_back(std::make_shared<Match>(m.captured(0), int32_t(m.capturedStart(0)), std::move(subs)));
            if (!m_global) break;
        }
        return std::make_shared<ItemList>(QStringLiteral("MatchCollection"), std::move(out));
    }

    QString replace(const QString &s, const Variant &with)
    {
        const QString rep = with.toString();
        QString out;
        qsizetype last = 0;
        auto it = regex().globalMatch(s);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // Copies the text between the previous match and this one. Replacing "\d" by "#" in
            // "a1b2" gives "a#b#" with Global; without it the loop stops after "a#" and the tail
            // "b2" is added below.
            out += s.mid(last, m.capturedStart(0) - last);
            out += expand(rep, m, s);
            last = m.capturedEnd(0);
            if (!m_global) break;
        }
        out += s.mid(last);
        return out;
    }

private:
    // Works on the original subject, not on the text replaced so far, so "$`" and "$'" give the
    // same result whatever earlier matches became.
    static QString expand(const QString &rep, const QRegularExpressionMatch &m, const QString &subject)
    {
        QString out;
        for (qsizetype i = 0; i < rep.size(); ++i) {
            const QChar c = rep[i];
            if (c != u'$' || i + 1 >= rep.size()) { out += c; continue; }
            const QChar n = rep[i + 1];
            if (n == u'$') { out += u'$'; ++i; continue; }
            if (n == u'&') { out += m.captured(0); ++i; continue; }
            if (n == u'`') { out += subject.left(m.capturedStart(0)); ++i; continue; }
            if (n == u'\'') { out += subject.mid(m.capturedEnd(0)); ++i; continue; }
            if (n.isDigit()) {
                int g = n.digitValue();
                qsizetype used = 1;
                if (i + 2 < rep.size() && rep[i + 2].isDigit()) {
                    const int two = g * 10 + rep[i + 2].digitValue();
                    if (two >= 1 && two <= m.lastCapturedIndex()) { g = two; used = 2; }
                }
                // "$0" and groups the pattern doesn't have stay as text: with one group, "$2"
                // comes out as "$2". A group that exists but took no part in the match expands to
                // nothing.
                if (g >= 1 && g <= m.regularExpression().captureCount()) {
                    out += m.captured(g);
                    i += used;
                    continue;
                }
            }
            // Adds only the "$"; the character after it is handled by the next turn of the loop.
            out += c;
        }
        return out;
    }

    // Compiles on first use and again only after a setter marked the expression stale, so repeated
    // calls share one compilation. Every use of m_regex has to come after a call of this.
    const QRegularExpression &regex()
    {
        if (m_dirty) {
            QRegularExpression::PatternOptions o = QRegularExpression::NoPatternOption;
            if (m_ignoreCase) o |= QRegularExpression::CaseInsensitiveOption;
            // MultiLine goes into the translated text and not into the options, since the
            // rewritten "^" and "$" already carry it.
            m_regex = QRegularExpression(translatePattern(m_pattern, m_multiLine), o);
            m_dirty = false;
        }
        // Tested on every call, not just after compiling, so an invalid pattern raises the error
        // each time until it is replaced.
        if (!m_regex.isValid()) raiseScript(errRegExpSyntax);
        return m_regex;
    }

    QString m_pattern;
    bool m_ignoreCase = false;
    bool m_global = false;
    bool m_multiLine = false;
    bool m_dirty = true;
    QRegularExpression m_regex;
};

} // namespace

com::DispatchPtr newRegExp() { return std::make_shared<RegExp>(); }

} // namespace script::detail
