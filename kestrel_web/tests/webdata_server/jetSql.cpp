// The Jet SQL text the web connection hands its pages, rewritten for the
// archive the test server keeps (SQLite or MariaDB), token by token.

#include "jetSql.h"

#include <QRegularExpression>
#include <QStringList>

namespace webdata {

namespace {

// Name and Date hold their text without the brackets or "#" signs, because other delimiters are
// written later; Text keeps its quotes and is copied out as it came.
struct Token {
    enum Kind { Space, Text, Name, Date, Word, Number, Symbol } kind;
    QString text;
};

QList<Token> tokens(const QString &sql)
{
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace()) ++i;
            out.push_back({Token::Space, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                if (sql[i] == QLatin1Char('\'')) {
                    // A doubled quote is part of the text and does not end it: 'L''Aquila' is one
                    // token. Keywords and "&" inside a text are therefore never rewritten.
                    if (i + 1 < n && sql[i + 1] == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({Token::Text, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = sql.indexOf(QLatin1Char(']'), i);
            i = end < 0 ? n : end + 1;
            out.push_back({Token::Name, sql.mid(start + 1, i - start - 2)});
        } else if (c == QLatin1Char('#')) {
            const qsizetype end = sql.indexOf(QLatin1Char('#'), i + 1);
            i = end < 0 ? n : end + 1;
            out.push_back({Token::Date, sql.mid(start + 1, i - start - 2)});
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@')) {
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_') || sql[i] == QLatin1Char('@'))) ++i;
            out.push_back({Token::Word, sql.mid(start, i - start)});
        } else if (c.isDigit()) {
            while (i < n && (sql[i].isDigit() || sql[i] == QLatin1Char('.'))) ++i;
            out.push_back({Token::Number, sql.mid(start, i - start)});
        } else {
            ++i;
            out.push_back({Token::Symbol, QString(c)});
        }
    }
    return out;
}

// Jet's #y/m/d h:n:s# as the ISO text both archives read.
QString isoDate(const QString &jet)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,4})[/-](\\d{1,2})[/-](\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const auto m = re.match(jet.trimmed());
    if (!m.hasMatch()) return QLatin1Char('\'') + jet + QLatin1Char('\'');
    const auto two = [&](int i) { return m.captured(i).isEmpty() ? QStringLiteral("00") : m.captured(i).rightJustified(2, QLatin1Char('0')); };
    return QStringLiteral("'%1-%2-%3 %4:%5:%6'")
        .arg(m.captured(1).rightJustified(4, QLatin1Char('0')), two(2), two(3), two(4), two(5), two(6));
}

// Looks past spaces for "(", so that "Len (" still counts as a call; at the end of the statement
// the answer is no.
bool nextIsParenthesis(const QList<Token> &t, qsizetype i)
{
    for (qsizetype j = i + 1; j < t.size(); ++j) {
        if (t[j].kind == Token::Space) continue;
        return t[j].kind == Token::Symbol && t[j].text == QLatin1String("(");
    }
    return false;
}

} // namespace

// Works in two passes: the first takes TOP out of the token list, the second writes the remaining
// tokens in the archive's dialect.
QString jetToArchiveSql(const QString &jet, ArchiveKind kind)
{
    QList<Token> t = tokens(jet);
    QString limit;
    // Jet's row limit comes after SELECT (and DISTINCT); the archives' at the end.
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Only a bare word counts, so a column written [Top] is left alone.
        if (t[i].kind != Token::Word || t[i].text.compare(QLatin1String("TOP"), Qt::CaseInsensitive) != 0) continue;
        qsizetype j = i + 1;
        while (j < t.size() && t[j].kind == Token::Space) ++j;
        if (j < t.size() && t[j].kind == Token::Number) {
            limit = t[j].text;
            // TOP, the spaces after it and the number go together. "SELECT TOP 5 [Nome] FROM
            // [Articoli]" keeps the rest and gets " LIMIT 5" at its end.
            t.remove(i, j - i + 1);
        }
        // The search ends at the first TOP, whether or not a number followed it.
        break;
    }
    // MariaDB by default reads double quotes as text, so names need backticks there.
    const QString open = kind == ArchiveKind::MariaDb ? QStringLiteral("`") : QStringLiteral("\"");
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const Token &k = t[i];
        switch (k.kind) {
        case Token::Name: out += open + k.text + open; break;
        case Token::Date: out += isoDate(k.text); break;
        case Token::Word: {
            const QString upper = k.text.toUpper();
            // A function is renamed only when a parenthesis follows, so a column called Len or Mid
            // keeps its name.
            const bool call = nextIsParenthesis(t, i);
            if (!call && (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE"))) {
                out += upper == QLatin1String("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
            } else if (call && upper == QLatin1String("UCASE")) {
                out += QStringLiteral("UPPER");
            } else if (call && upper == QLatin1String("LCASE")) {
                out += QStringLiteral("LOWER");
            } else if (call && upper == QLatin1String("MID")) {
                // SUBSTR takes the same arguments as Mid, with positions counted from 1.
                out += QStringLiteral("SUBSTR");
            } else if (call && upper == QLatin1String("LEN")) {
                // MariaDB's LENGTH counts bytes, so an accented letter could count as two;
                // CHAR_LENGTH counts characters, as SQLite's LENGTH does for text.
                out += kind == ArchiveKind::MariaDb ? QStringLiteral("CHAR_LENGTH") : QStringLiteral("LENGTH");
            } else if (call && upper == QLatin1String("IIF")) {
                out += kind == ArchiveKind::MariaDb ? QStringLiteral("IF") : QStringLiteral("IIF");
            } else if (call && upper == QLatin1String("NZ")) {
                // IFNULL needs both arguments: NZ([Sconto], 0) becomes IFNULL of the column and 0.
                out += QStringLiteral("IFNULL");
            } else if (call && upper == QLatin1String("CDATE")) {
                // A date is already a date here: the parentheses stay.
            } else if (call && upper == QLatin1String("NOW")) {
                // The replacement brings its own parentheses, so the loop below moves on to the
                // original ")" and the outer loop then steps over it. SQLite's 'now' is UTC, hence
                // 'localtime'.
                out += kind == ArchiveKind::MariaDb ? QStringLiteral("NOW()") : QStringLiteral("DATETIME('now', 'localtime')");
                while (i < t.size() && t[i].text != QLatin1String(")")) ++i;  // its empty parentheses
            } else {
                out += k.text;
            }
            break;
        }
        case Token::Symbol:
            // On MariaDB this joins text only because Archive sets PIPES_AS_CONCAT on its session;
            // otherwise "||" would be a logical OR.
            out += k.text == QLatin1String("&") ? QStringLiteral("||") : k.text;
            break;
        // Spaces, quoted texts and numbers pass unchanged.
        default: out += k.text; break;
        }
    }
    // Added last because LIMIT must come after WHERE and ORDER BY.
    if (!limit.isEmpty()) out += QStringLiteral(" LIMIT ") + limit;
    return out;
}

} // namespace webdata
