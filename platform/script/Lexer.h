#pragma once

// Tokens of VBScript source: words (keywords are words with a keyword code),
// literals, operators and the ends of statements (line breaks and ":").

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace script::detail {

enum class Tok : uint8_t { Eof, Eos, Word, Literal, Op };

enum class Kw : uint8_t {
    None,
    And, ByRef, ByVal, Call, Case, Class, Const, Dim, Do, Each, Else, ElseIf, Empty, End, Eqv, Erase, Exit,
    False, For, Function, If, Imp, In, Is, Loop, Me, Mod, New, Next, Not, Nothing, Null, On, Option, Or,
    Private, Public, ReDim, Select, Set, Stop, Sub, Then, To, True, Until, Wend, While, With, Xor,
};

enum class Op : uint8_t {
    None, LParen, RParen, Comma, Dot, Eq, Ne, Lt, Gt, Le, Ge, Plus, Minus, Star, Slash, Backslash, Caret, Amp,
};

struct Token {
    Tok kind = Tok::Eof;
    Kw kw = Kw::None;
    Op op = Op::None;
    bool spaceBefore = false;
    int line = 1;       // 1-based inside the text
    int col = 0;        // 0-based
    QString text;       // a word as written (without brackets)
    com::Variant value; // a literal
};

/// A compilation error at a position of the text.
struct CompileError {
    int32_t number;
    int line;
    int col;
};

/// The tokens of `source`, ending with Eof; throws CompileError.
std::vector<Token> tokenize(const QString &source);

/// A date literal's text (between the '#'), read the US way whatever the locale.
bool parseDateLiteral(const QString &text, com::Date &out);

} // namespace script::detail
