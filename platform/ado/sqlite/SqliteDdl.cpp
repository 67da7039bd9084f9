/*
 * Translates between column types as SQLite declares them and ADO type codes, and takes CREATE
 * TABLE statements apart and writes them again. A statement is cut into tokens that remember their
 * place in the source; parseCreateTable() splits the parenthesised body at its top-level commas
 * and hands the pieces to the column and constraint parsers, which fill a TableDef. What the model
 * has no field for is carried along as source text, so that writeCreateTable() can put it back
 * after a caller has changed the definition. Parsing reports failure with an empty optional rather
 * than a partial definition. The one state kept between calls is a per-thread cache of declared
 * types already read.
 */
#include "SqliteDdl.h"

#include "ado/engine/Engine.h"

#include <QHash>

namespace ado::sqlite {

using namespace ado::engine;

// ------------------------------------------------------------------ types

namespace {

// One row of the type table. The whole name has to match, after upper-casing and with single
// spaces between words, so the order of the rows decides nothing.
struct TypeName {
    const char *name;
    int adoType;
    int64_t size;     // 0: from the declaration, or the default below
    bool fixed;
    bool isLong;
};

// Names the local database of the original used, then the usual SQL names.
// Text without a size is 255 characters, as there.
constexpr TypeName kTypeNames[] = {
    {"VARCHAR", adVarWChar, 0, false, false},
    {"NVARCHAR", adVarWChar, 0, false, false},
    {"VARCHAR2", adVarWChar, 0, false, false},
    {"NVARCHAR2", adVarWChar, 0, false, false},
    {"CHARACTER VARYING", adVarWChar, 0, false, false},
    {"STRING", adVarWChar, 0, false, false},
    {"CHAR", adWChar, 0, true, false},
    {"NCHAR", adWChar, 0, true, false},
    {"CHARACTER", adWChar, 0, true, false},
    {"TEXT", adLongVarWChar, 0, false, true},
    {"NTEXT", adLongVarWChar, 0, false, true},
    {"MEMO", adLongVarWChar, 0, false, true},
    {"LONGTEXT", adLongVarWChar, 0, false, true},
    {"MEDIUMTEXT", adLongVarWChar, 0, false, true},
    {"LONGCHAR", adLongVarWChar, 0, false, true},
    {"CLOB", adLongVarWChar, 0, false, true},
    {"INTEGER", adInteger, 4, true, false},
    {"INT", adInteger, 4, true, false},
    {"LONG", adInteger, 4, true, false},
    {"INT4", adInteger, 4, true, false},
    {"MEDIUMINT", adInteger, 4, true, false},
    {"COUNTER", adInteger, 4, true, false},
    {"AUTOINCREMENT", adInteger, 4, true, false},
    {"SMALLINT", adSmallInt, 2, true, false},
    {"SHORT", adSmallInt, 2, true, false},
    {"INT2", adSmallInt, 2, true, false},
    {"TINYINT", adTinyInt, 1, true, false},
    {"BYTE", adUnsignedTinyInt, 1, true, false},
    {"BIGINT", adBigInt, 8, true, false},
    {"INT8", adBigInt, 8, true, false},
    {"BIT", adBoolean, 2, true, false},
    {"BOOLEAN", adBoolean, 2, true, false},
    {"BOOL", adBoolean, 2, true, false},
    {"YESNO", adBoolean, 2, true, false},
    {"LOGICAL", adBoolean, 2, true, false},
    {"REAL", adSingle, 4, true, false},
    {"SINGLE", adSingle, 4, true, false},
    {"FLOAT4", adSingle, 4, true, false},
    {"FLOAT", adDouble, 8, true, false},
    {"DOUBLE", adDouble, 8, true, false},
    {"DOUBLE PRECISION", adDouble, 8, true, false},
    {"FLOAT8", adDouble, 8, true, false},
    {"NUMBER", adDouble, 8, true, false},
    {"CURRENCY", adCurrency, 8, true, false},
    {"MONEY", adCurrency, 8, true, false},
    {"SMALLMONEY", adCurrency, 8, true, false},
    {"DECIMAL", adNumeric, 19, true, false},
    {"NUMERIC", adNumeric, 19, true, false},
    {"DEC", adNumeric, 19, true, false},
    {"DATETIME", adDate, 8, true, false},
    {"TIMESTAMP", adDate, 8, true, false},
    {"DATE", adDBDate, 6, true, false},
    {"TIME", adDBTime, 6, true, false},
    {"GUID", adGUID, 16, true, false},
    {"UNIQUEIDENTIFIER", adGUID, 16, true, false},
    {"UUID", adGUID, 16, true, false},
    {"BLOB", adLongVarBinary, 0, false, true},
    {"IMAGE", adLongVarBinary, 0, false, true},
    {"LONGBINARY", adLongVarBinary, 0, false, true},
    {"OLEOBJECT", adLongVarBinary, 0, false, true},
    {"LONGBLOB", adLongVarBinary, 0, false, true},
    {"VARBINARY", adVarBinary, 0, false, false},
    {"BINARY", adBinary, 0, true, false},
};

// Declared ahead of its body, which stands in the reopened anonymous namespace below the function
// that calls it.
DeclaredType readDeclaredType(const QString &declared);

} // namespace

// The key is the text exactly as declared, so "int" and "INT" are two entries with equal results.
// Being per thread, the cache needs no lock, and the result is handed out as a copy that a later
// clear cannot touch.
DeclaredType mapDeclaredType(const QString &declared)
{
    // A table's columns are read at each one it makes and each change, and
    // a database declares few types: each text is read once a thread.
    thread_local QHash<QString, DeclaredType> read;
    if (const auto found = read.constFind(declared); found != read.constEnd()) return *found;
    // Bounds the cache where declarations vary without end, such as many different sizes: the
    // 513th distinct text empties it and starts again. Only speed is lost, since a dropped entry
    // is simply read again.
    if (read.size() >= 512) read.clear();
    const DeclaredType out = readDeclaredType(declared);
    read.insert(declared, out);
    return out;
}

namespace {

// Splits a declaration into a base name and the whole numbers in its parentheses, then looks the
// name up in the table and falls back on parts of the name. "decimal(10, 2)" gives the base
// DECIMAL and the arguments 10 and 2, so precision 10 and scale 2. Whatever follows the first
// opening parenthesis plays no part in the base name.
DeclaredType readDeclaredType(const QString &declared)
{
    DeclaredType out;
    QString text = declared.trimmed().toUpper();
    // SQLite lets a column be declared without a type, and such a column can hold values of any
    // kind: hence a variant.
    if (text.isEmpty()) {
        out.adoType = adVariant;
        return out;
    }
    QString base = text;
    QList<int> args;
    const int paren = text.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        base = text.left(paren).trimmed();
        const int close = text.indexOf(QLatin1Char(')'), paren);
        // Without a closing parenthesis, the length of -1 takes the rest of the text instead of
        // failing.
        const QString inside = text.mid(paren + 1, close < 0 ? -1 : close - paren - 1);
        for (const QString &a : inside.split(QLatin1Char(','))) {
            bool ok = false;
            const int n = a.trimmed().toInt(&ok);
            // An argument that is not a whole number is left out, so the later ones move up: args
            // holds the numbers found, not the positions they stood in.
            if (ok) args.push_back(n);
        }
    }
    // Inner runs of white space become one space, so that "DOUBLE   PRECISION" still matches its
    // two-word row.
    base = base.simplified();
    for (const TypeName &t : kTypeNames) {
        if (base != QLatin1String(t.name)) continue;
        out.adoType = t.adoType;
        out.fixedLength = t.fixed;
        out.isLong = t.isLong;
        // Holds for the types of a fixed size; the switch below replaces it for text, binary and
        // long types, whose rows carry 0. A number in parentheses after an integer type changes
        // nothing: INT(11) remains 4 bytes.
        out.definedSize = t.size;
        switch (t.adoType) {
        case adVarWChar:
        case adWChar:
            out.definedSize = args.isEmpty() ? (t.adoType == adWChar ? 1 : 255) : args[0];
            if (t.adoType == adVarWChar && args.isEmpty() && base == QLatin1String("STRING")) out.definedSize = 255;
            break;
        case adVarBinary:
        case adBinary:
            out.definedSize = args.isEmpty() ? 510 : args[0];
            break;
        case adLongVarWChar: out.definedSize = kLongTextSize; break;
        case adLongVarBinary: out.definedSize = kLongBinarySize; break;
        case adNumeric:
            // Precision is brought into 1 to 38 first, because it is the upper limit of the scale:
            // DECIMAL(50,60) becomes precision 38 and scale 38, while DECIMAL alone is 18 and 0.
            out.precision = uint8_t(args.isEmpty() ? 18 : std::clamp(args[0], 1, 38));
            out.scale = uint8_t(args.size() < 2 ? 0 : std::clamp(args[1], 0, int(out.precision)));
            break;
        default: break;
        }
        return out;
    }
    // SQLite's own affinity rules for names nobody above uses.
    if (base.contains(QLatin1String("INT"))) {
        // The order of these tests matters, as a name may contain several of the parts: CHARINT is
        // an integer because INT is looked for first, as SQLite does. UNSIGNED BIG INT ends here
        // too, with the size of 4.
        out.adoType = adInteger;
        out.definedSize = 4;
        out.fixedLength = true;
    } else if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("CLOB"))
               || base.contains(QLatin1String("TEXT"))) {
        out.adoType = adVarWChar;
        out.definedSize = args.isEmpty() ? 255 : args[0];
    } else if (base.contains(QLatin1String("BLOB"))) {
        out.adoType = adLongVarBinary;
        out.definedSize = kLongBinarySize;
        out.isLong = true;
    } else if (base.contains(QLatin1String("REAL")) || base.contains(QLatin1String("FLOA"))
               || base.contains(QLatin1String("DOUB"))) {
        out.adoType = adDouble;
        out.definedSize = 8;
        out.fixedLength = true;
    } else {
        // A name with none of the parts above is taken as a number, in line with the numeric
        // affinity SQLite gives it.
        out.adoType = adDouble;
        out.definedSize = 8;
        out.fixedLength = true;
    }
    return out;
}

} // namespace

// The way back from an ADO type to a declaration. The names returned are all rows of kTypeNames,
// so mapDeclaredType() recognises them by name, but the type may come back as a related one:
// adDBTimeStamp is written as DATETIME and read as adDate. A null string means that the type has
// no declaration here, which a caller has to check before using it in a statement.
QString declaredTypeFor(int adoType, int64_t definedSize, uint8_t precision, uint8_t scale)
{
    // A size of zero or less counts as not given. The fallbacks equal the defaults
    // readDeclaredType() uses, so VARCHAR(255) and a bare VARCHAR describe the same column.
    const auto sized = [&](const char *name, int64_t fallback) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(definedSize > 0 ? definedSize : fallback);
    };
    switch (adoType) {
    case adBSTR:
    case adVarChar:
    case adVarWChar:
        // The limit is 65025 characters: that size still gives VARCHAR(65025), and one character
        // more becomes TEXT, which loses the size.
        if (definedSize > 255 * 255) return QStringLiteral("TEXT");
        return sized("VARCHAR", 255);
    case adChar:
    case adWChar: return sized("CHAR", 1);
    case adLongVarChar:
    case adLongVarWChar: return QStringLiteral("TEXT");
    // Unsigned types take a wider signed one where there is one, so that their upper half still
    // fits: an unsigned 16-bit value goes to INTEGER and an unsigned 32-bit one to BIGINT. The
    // unsigned 64-bit type has nothing wider and shares BIGINT.
    case adInteger:
    case adUnsignedSmallInt:
    case adError: return QStringLiteral("INTEGER");
    case adSmallInt: return QStringLiteral("SMALLINT");
    case adTinyInt: return QStringLiteral("TINYINT");
    case adUnsignedTinyInt: return QStringLiteral("BYTE");
    case adBigInt:
    case adUnsignedInt:
    case adUnsignedBigInt: return QStringLiteral("BIGINT");
    case adBoolean: return QStringLiteral("BIT");
    case adSingle: return QStringLiteral("REAL");
    case adDouble: return QStringLiteral("FLOAT");
    case adCurrency: return QStringLiteral("CURRENCY");
    case adDecimal:
    case adNumeric:
    case adVarNumeric:
        // Precision 0 stands for not given and becomes 18, the default used when reading a bare
        // DECIMAL. The scale is written as it comes.
        return QStringLiteral("DECIMAL(%1,%2)").arg(precision ? precision : 18).arg(scale);
    case adDate:
    case adDBTimeStamp: return QStringLiteral("DATETIME");
    case adDBDate: return QStringLiteral("DATE");
    case adDBTime: return QStringLiteral("TIME");
    case adGUID: return QStringLiteral("GUID");
    case adBinary: return sized("BINARY", 510);
    case adVarBinary: return sized("VARBINARY", 510);
    case adLongVarBinary:
    case adUserDefined: return QStringLiteral("BLOB");
    default: return QString();
    }
}

// Encloses a name in double quotes and doubles the quotes inside it, which is how SQL tells them
// from the closing one.
QString quoteName(const QString &name)
{
    // Every written column goes through here, each time a row is written:
    // one allocation, the name copied in runs between its own quotes. The
    // quoted empty name tells the way of quoting at every write: no text.
    if (name.isEmpty()) return QStringLiteral("\"\"");
    QString q;
    // Room for the name and its two outer quotes; only a name that itself contains quotes can need
    // more.
    q.reserve(name.size() + 2);
    q += QLatin1Char('"');
    qsizetype from = 0;
    for (qsizetype at; (at = name.indexOf(QLatin1Char('"'), from)) >= 0; from = at + 1) {
        // The run copied includes the quote found, and the next line adds its double. For a"b the
        // first run is a" and becomes a"", then the tail b follows outside the loop.
        q += QStringView(name).mid(from, at + 1 - from);
        q += QLatin1Char('"');
    }
    q += QStringView(name).mid(from);
    q += QLatin1Char('"');
    return q;
}

// ------------------------------------------------------------------ parser

namespace {

// A piece of the statement with its place in it. The positions matter as much as the text: slice()
// and identText() go back to the source through them, since text is already changed for words and
// quoted names.
struct Token {
    enum Kind { Word, Quoted, String, Number, Punct } kind;
    int start;
    int end;       // one past the last character
    QString text;  // words upper-cased; quoted names unquoted; punctuation as is
};

// Cuts a statement into tokens, dropping white space and comments. Only a quote left open sets ok
// to false; a block comment left open runs to the end of the text, as in SQLite. Other characters
// become one-character punctuation, so operators such as >= arrive as two tokens, which does no
// harm because expressions are copied from the source and not rebuilt from tokens.
std::vector<Token> tokenize(const QString &s, bool &ok)
{
    std::vector<Token> out;
    ok = true;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int close = s.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        const int start = i;
        // SQLite accepts names in double quotes, backticks or square brackets. The kind keeps
        // these apart from bare words, so a column named "check" in quotes is not mistaken for the
        // keyword.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char('\'')) {
            const QChar closeCh = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == closeCh) {
                    // A doubled closing quote stands for one such character in the text: 'it''s'
                    // is read as it's. Square brackets have no such escape, so the first ] ends
                    // the name.
                    if (closeCh != QLatin1Char(']') && i + 1 < n && s[i + 1] == closeCh) {
                        text += closeCh;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                text += s[i++];
            }
            if (!closed) ok = false;
            out.push_back({c == QLatin1Char('\'') ? Token::String : Token::Quoted, start, i, text});
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('$'))) ++i;
            out.push_back({Token::Word, start, i, s.mid(start, i - start).toUpper()});
            continue;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('.'))) ++i;
            out.push_back({Token::Number, start, i, s.mid(start, i - start)});
            continue;
        }
        ++i;
        out.push_back({Token::Punct, start, i, QString(c)});
    }
    return out;
}

// Punctuation tokens hold exactly one character, so text[0] exists; the kind is tested first
// because a quoted token may have empty text.
bool isPunct(const Token &t, char c) { return t.kind == Token::Punct && t.text[0] == QLatin1Char(c); }
// The word asked for must be given in upper case, as that is how the tokens are stored.
bool isWord(const Token &t, const char *w) { return t.kind == Token::Word && t.text == QLatin1String(w); }

// A name token keeps its case: words are stored upper-cased, so take the text
// from the statement.
QString identText(const QString &sql, const Token &t)
{
    if (t.kind == Token::Word) return sql.mid(t.start, t.end - t.start);
    return t.text;
}

// Index of the token closing the parenthesis that opens at `open`, or -1.
int matchParen(const std::vector<Token> &toks, int open, int last)
{
    // Parentheses inside strings, quoted names and comments never count, as the tokenizer has
    // already taken them in: in DEFAULT ')' the character belongs to a string token. The index
    // last is included in the search.
    int depth = 0;
    for (int i = open; i <= last; ++i) {
        if (isPunct(toks[size_t(i)], '(')) ++depth;
        else if (isPunct(toks[size_t(i)], ')')) {
            if (--depth == 0) return i;
        }
    }
    return -1;
}

// The source text from one token to another, both included, with its own case, quotes and spacing.
// It stops at the end of the last token, so a "--" comment behind it stays out; carried into a
// statement written on one line, that comment would swallow what follows.
QString slice(const QString &sql, const std::vector<Token> &toks, int first, int last)
{
    if (first > last) return QString();
    return sql.mid(toks[size_t(first)].start, toks[size_t(last)].end - toks[size_t(first)].start);
}

// The names of a parenthesised column list "(a, b DESC, c COLLATE x)".
QStringList columnList(const QString &sql, const std::vector<Token> &toks, int open, int close)
{
    QStringList out;
    // Set at the start and after a comma outside inner parentheses. The first token then is the
    // name, and the words after it, such as DESC or COLLATE x, are passed over until the next
    // comma.
    bool expectName = true;
    int depth = 0;
    for (int i = open + 1; i < close; ++i) {
        const Token &t = toks[size_t(i)];
        if (isPunct(t, '(')) ++depth;
        else if (isPunct(t, ')')) --depth;
        else if (depth == 0 && isPunct(t, ',')) expectName = true;
        else if (expectName && depth == 0) {
            out << identText(sql, t);
            expectName = false;
        }
    }
    return out;
}

// Tells where a column's type ends and where one clause gives way to the next. Only bare words
// count, never quoted ones. GENERATED and AS are both listed, since a generated column may be
// written with AS alone.
bool startsColumnClause(const std::vector<Token> &toks, int i, int last)
{
    const Token &t = toks[size_t(i)];
    if (t.kind != Token::Word) return false;
    static const char *const kStarts[] = {"CONSTRAINT", "PRIMARY", "NULL", "UNIQUE", "CHECK", "DEFAULT",
                                          "COLLATE", "REFERENCES", "GENERATED", "AS"};
    for (const char *k : kStarts) {
        if (t.text == QLatin1String(k)) return true;
    }
    // NOT NULL starts a clause; NOT DEFERRABLE belongs to REFERENCES.
    return t.text == QLatin1String("NOT") && i < last && isWord(toks[size_t(i + 1)], "NULL");
}

// Reads one column between two token indexes, both included: the name, then the type, then the
// clauses in whatever order they stand. It returns false when a parenthesis has no partner in the
// piece.
bool parseColumn(const QString &sql, const std::vector<Token> &toks, int first, int last, ColumnDef &col)
{
    col.name = identText(sql, toks[size_t(first)]);
    int i = first + 1;
    // The type runs to the first clause keyword outside parentheses.
    int typeFirst = i, typeLast = i - 1;
    // Parentheses are jumped over as a whole, so "price DECIMAL(10, 2) NOT NULL" yields the type
    // "DECIMAL(10, 2)". For a column without a type, typeLast stays before typeFirst and the slice
    // is empty.
    while (i <= last && !startsColumnClause(toks, i, last)) {
        if (isPunct(toks[size_t(i)], '(')) {
            const int close = matchParen(toks, i, last);
            if (close < 0) return false;
            i = close;
        }
        typeLast = i;
        ++i;
    }
    col.type = slice(sql, toks, typeFirst, typeLast);
    QString pendingName;
    while (i <= last) {
        const int clauseStart = i;
        ++i;
        // The NULL of NOT NULL is stepped over here because NULL by itself starts a clause: left
        // to the loop it would be read next and set notNull back to false.
        if (isWord(toks[size_t(clauseStart)], "NOT") && i <= last && isWord(toks[size_t(i)], "NULL")) ++i;
        // Runs to the next clause keyword outside parentheses. Jumping over them keeps CHECK (a IS
        // NOT NULL) in one piece, although it contains words that would start a clause.
        while (i <= last && !startsColumnClause(toks, i, last)) {
            if (isPunct(toks[size_t(i)], '(')) {
                const int close = matchParen(toks, i, last);
                if (close < 0) return false;
                i = close;
            }
            ++i;
        }
        const int clauseEnd = i - 1;
        const Token &k = toks[size_t(clauseStart)];
        if (isWord(k, "CONSTRAINT")) {
            if (clauseEnd > clauseStart) pendingName = identText(sql, toks[size_t(clauseStart + 1)]);
            // The first name found goes to the column itself, and writeColumnDef() writes it
            // straight after the type. The continue below skips the clearing at the end of the
            // loop, so that the name is still pending when the clause it introduces is read.
            if (col.constraintName.isEmpty()) col.constraintName = pendingName;
            continue;
        }
        if (isWord(k, "PRIMARY")) {
            col.primaryKey = true;
            for (int j = clauseStart; j <= clauseEnd; ++j) {
                if (isWord(toks[size_t(j)], "AUTOINCREMENT")) col.autoIncrement = true;
                if (isWord(toks[size_t(j)], "DESC")) col.descending = true;
            }
        } else if (isWord(k, "NOT")) {
            col.notNull = true;
        } else if (isWord(k, "NULL")) {
            col.notNull = false;
        } else if (isWord(k, "DEFAULT")) {
            col.defaultExpr = slice(sql, toks, clauseStart + 1, clauseEnd);
        } else if (isWord(k, "COLLATE")) {
            if (clauseEnd > clauseStart) col.collation = identText(sql, toks[size_t(clauseStart + 1)]);
        } else {
            // Clauses without a field of their own, such as REFERENCES, CHECK or UNIQUE, are kept
            // as written and in order. The order counts: GENERATED ALWAYS AS (a + b) is stored as
            // two texts, "GENERATED ALWAYS" and "AS (a + b)", which make sense only side by side.
            QString text = slice(sql, toks, clauseStart, clauseEnd);
            // A second or later constraint name has no field to go to, so it is put back in front
            // of its clause. A name already held in constraintName is not repeated here, or it
            // would be written twice.
            if (!pendingName.isEmpty() && pendingName != col.constraintName)
                text = QStringLiteral("CONSTRAINT ") + quoteName(pendingName) + QLatin1Char(' ') + text;
            col.otherClauses << text;
        }
        // A name applies to the one clause behind it and must not pass to the next.
        pendingName.clear();
    }
    return true;
}

// Reads one table-level constraint, with or without a name in front. False means a form not
// understood, and parseCreateTable() then gives up the whole statement rather than lose a rule of
// the table.
bool parseConstraint(const QString &sql, const std::vector<Token> &toks, int first, int last, TableConstraint &c)
{
    int i = first;
    if (isWord(toks[size_t(i)], "CONSTRAINT")) {
        if (i + 1 > last) return false;
        c.name = identText(sql, toks[size_t(i + 1)]);
        i += 2;
    }
    if (i > last) return false;
    const Token &k = toks[size_t(i)];
    // Reads the column list whose opening parenthesis must be at the given token, and returns the
    // index of the closing one, or -1 when there is no complete list there.
    auto listAt = [&](int open, QStringList &cols) -> int {
        if (open > last || !isPunct(toks[size_t(open)], '(')) return -1;
        const int close = matchParen(toks, open, last);
        if (close < 0) return -1;
        cols = columnList(sql, toks, open, close);
        return close;
    };
    if (isWord(k, "PRIMARY") || isWord(k, "UNIQUE")) {
        c.kind = isWord(k, "PRIMARY") ? TableConstraint::PrimaryKey : TableConstraint::Unique;
        // PRIMARY KEY is two words before its list and UNIQUE is one.
        const int open = c.kind == TableConstraint::PrimaryKey ? i + 2 : i + 1;
        const int close = listAt(open, c.columns);
        if (close < 0) return false;
        c.tail = slice(sql, toks, close + 1, last);
        return true;
    }
    if (isWord(k, "FOREIGN")) {
        c.kind = TableConstraint::ForeignKey;
        int close = listAt(i + 2, c.columns);
        if (close < 0 || close + 2 > last || !isWord(toks[size_t(close + 1)], "REFERENCES")) return false;
        c.refTable = identText(sql, toks[size_t(close + 2)]);
        // The referenced columns may be left out, which in SQL means the primary key of the other
        // table; refColumns then stays empty and writeCreateTable() writes no list. The rest, such
        // as ON DELETE CASCADE, goes to the tail.
        int next = close + 3;
        if (next <= last && isPunct(toks[size_t(next)], '(')) {
            next = listAt(next, c.refColumns);
            if (next < 0) return false;
            ++next;
        }
        c.tail = slice(sql, toks, next, last);
        return true;
    }
    if (isWord(k, "CHECK")) {
        c.kind = TableConstraint::Check;
        // The tail holds the expression with its parentheses, so the writer only has to put CHECK
        // before it.
        c.tail = slice(sql, toks, i + 1, last);
        return true;
    }
    return false;
}

} // namespace

// Compares without regard to case, as SQLite does with column names; -1 when there is no such
// column.
int TableDef::columnIndex(const QString &n) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
}

// The key may be declared on a column or as a constraint of the table. The column form is looked
// at first and names a single column; without a key the list is empty.
QStringList TableDef::primaryKey() const
{
    for (const auto &c : columns) {
        if (c.primaryKey) return {c.name};
    }
    for (const auto &c : constraints) {
        if (c.kind == TableConstraint::PrimaryKey) return c.columns;
    }
    return {};
}

// Searches in the same order as primaryKey(), so that both speak of the same declaration. An empty
// result can mean a key without a name as well as a table without a key.
QString TableDef::primaryKeyName() const
{
    for (const auto &c : columns) {
        if (c.primaryKey) return c.constraintName;
    }
    for (const auto &c : constraints) {
        if (c.kind == TableConstraint::PrimaryKey) return c.name;
    }
    return {};
}

// Reads the statement into a TableDef. TEMP, IF NOT EXISTS and a schema before the table name are
// stepped over and not recorded. CREATE TABLE ... AS SELECT and virtual tables give no result,
// having no column list where one is expected.
std::optional<TableDef> parseCreateTable(const QString &sql)
{
    bool ok = false;
    const std::vector<Token> toks = tokenize(sql, ok);
    // Four tokens at least, which lets the checks below index the first ones without testing the
    // size each time.
    if (!ok || toks.size() < 4) return std::nullopt;
    int i = 0;
    if (!isWord(toks[0], "CREATE")) return std::nullopt;
    ++i;
    if (isWord(toks[size_t(i)], "TEMP") || isWord(toks[size_t(i)], "TEMPORARY")) ++i;
    if (!isWord(toks[size_t(i)], "TABLE")) return std::nullopt;
    ++i;
    if (i + 2 < int(toks.size()) && isWord(toks[size_t(i)], "IF")) i += 3;
    if (i >= int(toks.size())) return std::nullopt;
    TableDef def;
    def.name = identText(sql, toks[size_t(i)]);
    ++i;
    // With "main.orders" the name read first was the schema; the part after the dot replaces it.
    if (i + 1 < int(toks.size()) && isPunct(toks[size_t(i)], '.')) {
        def.name = identText(sql, toks[size_t(i + 1)]);
        i += 2;
    }
    const int last = int(toks.size()) - 1;
    if (i > last || !isPunct(toks[size_t(i)], '(')) return std::nullopt;
    const int close = matchParen(toks, i, last);
    if (close < 0) return std::nullopt;
    // What follows the column list, such as WITHOUT ROWID or STRICT, is kept as text: a table
    // written again without it would be a different kind of table.
    def.options = slice(sql, toks, close + 1, last);
    int pieceStart = i + 1;
    int depth = 0;
    // The loop includes the closing parenthesis, which ends the last piece as a comma ends the
    // others. In (a INTEGER, b DECIMAL(10,2)) only the first comma splits, since the second is at
    // depth 1.
    for (int j = i + 1; j <= close; ++j) {
        const Token &t = toks[size_t(j)];
        if (isPunct(t, '(')) ++depth;
        else if (isPunct(t, ')') && j < close) --depth;
        const bool end = j == close || (depth == 0 && isPunct(t, ','));
        if (!end) continue;
        const int pieceEnd = j - 1;
        if (pieceEnd >= pieceStart) {
            const Token &first = toks[size_t(pieceStart)];
            // Only a bare keyword makes a piece a constraint; a quoted name spelled the same way
            // begins a column.
            const bool constraint = isWord(first, "CONSTRAINT") || isWord(first, "PRIMARY")
                || isWord(first, "UNIQUE") || isWord(first, "CHECK") || isWord(first, "FOREIGN");
            if (constraint) {
                TableConstraint c;
                if (!parseConstraint(sql, toks, pieceStart, pieceEnd, c)) return std::nullopt;
                def.constraints.push_back(std::move(c));
            } else {
                ColumnDef col;
                if (!parseColumn(sql, toks, pieceStart, pieceEnd, col)) return std::nullopt;
                def.columns.push_back(std::move(col));
            }
        }
        pieceStart = j + 1;
    }
    if (def.columns.empty()) return std::nullopt;
    return def;
}

// Writes a column in one fixed order, whatever order its clauses were read in. The constraint name
// comes right before PRIMARY KEY, so that it names the key when there is one. Type, default and
// the other clauses are source text and go out unquoted.
QString writeColumnDef(const ColumnDef &col)
{
    QString s = quoteName(col.name);
    if (!col.type.isEmpty()) s += QLatin1Char(' ') + col.type;
    if (!col.constraintName.isEmpty()) s += QStringLiteral(" CONSTRAINT ") + quoteName(col.constraintName);
    if (col.primaryKey) {
        s += QStringLiteral(" PRIMARY KEY");
        if (col.descending) s += QStringLiteral(" DESC");
        if (col.autoIncrement) s += QStringLiteral(" AUTOINCREMENT");
    }
    if (col.notNull) s += QStringLiteral(" NOT NULL");
    if (col.defaultExpr) s += QStringLiteral(" DEFAULT ") + *col.defaultExpr;
    if (!col.collation.isEmpty()) s += QStringLiteral(" COLLATE ") + col.collation;
    for (const QString &c : col.otherClauses) s += QLatin1Char(' ') + c;
    return s;
}

namespace {
QString quotedList(const QStringList &names)
{
    QStringList q;
    for (const QString &n : names) q << quoteName(n);
    return q.join(QLatin1String(", "));
}
} // namespace

// Writes the definition under the name given, not under def.name, so the same definition can serve
// for a table of another name. Columns go before constraints, as SQLite's grammar demands.
QString writeCreateTable(const TableDef &def, const QString &tableName)
{
    QStringList parts;
    for (const auto &c : def.columns) parts << writeColumnDef(c);
    for (const auto &c : def.constraints) {
        QString s;
        if (!c.name.isEmpty()) s = QStringLiteral("CONSTRAINT ") + quoteName(c.name) + QLatin1Char(' ');
        switch (c.kind) {
        case TableConstraint::PrimaryKey: s += QStringLiteral("PRIMARY KEY (") + quotedList(c.columns) + QLatin1Char(')'); break;
        case TableConstraint::Unique: s += QStringLiteral("UNIQUE (") + quotedList(c.columns) + QLatin1Char(')'); break;
        case TableConstraint::ForeignKey:
            s += QStringLiteral("FOREIGN KEY (") + quotedList(c.columns) + QStringLiteral(") REFERENCES ")
                + quoteName(c.refTable);
            if (!c.refColumns.isEmpty()) s += QStringLiteral(" (") + quotedList(c.refColumns) + QLatin1Char(')');
            break;
        case TableConstraint::Check: s += QStringLiteral("CHECK"); break;
        }
        if (!c.tail.isEmpty()) s += QLatin1Char(' ') + c.tail;
        parts << s;
    }
    QString sql = QStringLiteral("CREATE TABLE ") + quoteName(tableName) + QStringLiteral(" (") + parts.join(QLatin1String(", "))
        + QLatin1Char(')');
    // The options stand outside the parentheses, where parseCreateTable() took them from.
    if (!def.options.isEmpty()) sql += QLatin1Char(' ') + def.options;
    return sql;
}

} // namespace ado::sqlite
