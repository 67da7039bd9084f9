#pragma once

// The compiler's recursive-descent parser of VBScript, with VBScript's
// operator precedence: blocks and name binding (Parser.cpp), expressions
// (Parser_expressions.cpp), statements (Parser_statements.cpp), procedures
// and classes (Parser_definitions.cpp). Names are bound to procedure cells
// once each procedure (or class) is read.

#include "Ast.h"
#include "ScriptErrors.h"
#include "Stack.h"

#include <QHash>

#include <unordered_map>

namespace script::detail {

// Nesting of expressions and blocks; deeper source is refused rather than
// risking the process stack, and so is nesting that would leave a small
// thread stack nearly full.
constexpr int kMaxNesting = 200;
constexpr int kMaxExprDepth = 400;

// The procedure, class or top level being read.
struct Unit {
    Proc *proc = nullptr;
    ClassDef *cls = nullptr;
    QHash<QString, int> locals;
    QHash<QString, int> implicit;
    int cells = 0;
    std::vector<NameExpr *> names;
    int withDepth = 0;
    int forDepth = 0;
    int doDepth = 0;
};

class Parser {
public:
    Parser(const QString &source, Module &m) : m_tokens(tokenize(source)), m_m(m) {}

    void parseBlock();
    void parseExpressionOnly();

private:
    // ---- tokens --------------------------------------------------------------
    const Token &peek(int ahead = 0) const
    {
        const size_t i = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
        return m_tokens[i];
    }
    const Token &next()
    {
        const Token &t = m_tokens[m_pos];
        if (m_pos + 1 < m_tokens.size()) ++m_pos;
        return t;
    }
    bool isKw(Kw k, int ahead = 0) const { return peek(ahead).kind == Tok::Word && peek(ahead).kw == k; }
    bool isOp(Op o, int ahead = 0) const { return peek(ahead).kind == Tok::Op && peek(ahead).op == o; }
    bool isWord(const char *lower, int ahead = 0) const
    {
        const Token &t = peek(ahead);
        return t.kind == Tok::Word && t.text.compare(QLatin1String(lower), Qt::CaseInsensitive) == 0;
    }
    bool isIdent(int ahead = 0) const { return peek(ahead).kind == Tok::Word && peek(ahead).kw == Kw::None; }
    bool atEos() const { return peek().kind == Tok::Eos || peek().kind == Tok::Eof; }
    bool atNewline() const
    {
        return peek().kind == Tok::Eof || (peek().kind == Tok::Eos && peek().text.isEmpty());
    }
    void skipEos()
    {
        while (peek().kind == Tok::Eos) next();
    }
    [[noreturn]] void fail(int32_t number) const { throw CompileError{number, peek().line, peek().col}; }
    [[noreturn]] void failAt(int32_t number, const Node *n) const { throw CompileError{number, n->line, n->col}; }
    void expectEos()
    {
        if (!atEos()) fail(errExpectedEndOfStatement);
    }
    void expectKw(Kw k, int32_t err)
    {
        if (!isKw(k)) fail(err);
        next();
    }
    void expectOp(Op o, int32_t err)
    {
        if (!isOp(o)) fail(err);
        next();
    }
    QString expectIdent()
    {
        if (!isIdent()) fail(errExpectedIdentifier);
        return next().text;
    }
    // Member names may be keywords: obj.Class, rs.Close, x.End.
    QString expectMemberName()
    {
        if (peek().kind != Tok::Word) fail(errExpectedIdentifier);
        return next().text;
    }

    struct Depth {
        explicit Depth(Parser &p) : p(p)
        {
            if (++p.m_depth > kMaxNesting || stackNearlyFull()) {
                --p.m_depth;
                p.fail(com::vbErrOutOfStack);
            }
        }
        ~Depth() { --p.m_depth; }
        Parser &p;
    };

    template <class T> T *make(const Token &at) { return m_m.make<T>(at.line, at.col); }
    template <class T> T *make(const Node *at) { return m_m.make<T>(at->line, at->col); }

    // ---- names ---------------------------------------------------------------
    // Operator chains are built by loops, not recursion: bound the depth of
    // the tree they make, since evaluation recurses over it.
    void deepen(Expr *parent, const Expr *child);
    NameExpr *nameExpr(const Token &t);
    void resolve(Unit &u);

    // ---- expressions ---------------------------------------------------------
    Expr *parseExpr() { return parseLevel(0); }
    // Binary operator levels from the loosest: Imp, Eqv, Xor, Or, And, (Not),
    // comparisons, &, + -, Mod, \, * /; then unary minus and ^.
    enum { kNotLevel = 5, kUnaryLevel = 12 };
    Expr *binary(BinOp op, Expr *l, Expr *r, const Token &at);
    bool operatorAt(int level, BinOp &op) const;
    Expr *parseLevel(int level);
    Expr *parseNot();
    Expr *negate(Expr *e, const Token &t);
    Expr *parseUnary();
    Expr *parsePowOperand();
    Expr *parsePow();
    Expr *literal(const Token &t, com::Variant v, bool hard);
    Expr *withMember(const Token &dot);
    Expr *parsePrimary();
    // Argument list after '(' has been read, up to and including ')'.
    std::vector<Expr *> parseParenArgs();
    Expr *parsePostfix(Expr *e);

    // ---- statements ----------------------------------------------------------
    bool endOf(Kw k) const { return isKw(Kw::End) && isKw(k, 1); }
    bool definitionAhead() const;
    bool atTerminator() const;
    // Statements up to a terminator (End, Else, ElseIf, Case, Next, Loop, Wend).
    Body parseBody(int32_t errAtEof);
    Stmt *parseStatement(bool topLevel);
    // A name chain: x, .x, Me.x, a.b(1).c, f(1)(2)
    Expr *parseLvalue();
    Stmt *parseAssignOrCall();
    // Moves the position back to the '(' that opened call `c`.
    void rewindTo(const CallExpr *c);
    // "(3, 4)" after a declared name: the upper bounds, integer literals only.
    bool parseDimBounds(std::vector<int32_t> &bounds);
    Stmt *parseDim(const Token &t, bool topLevel);
    void declare(const QString &name, const Token &at, bool topLevel, bool isConst, const com::Variant &value,
                 bool hasValue);
    Stmt *parseConst(bool topLevel);
    Stmt *parseReDim();
    Stmt *parseIf();
    Body parseLineStatements();
    Stmt *parseSelect();
    void skipNextCounter();
    Stmt *parseFor();
    // The statements of a For or For Each, then its Next and counters.
    Body parseForBody();
    Stmt *parseDo();
    Stmt *parseWhile();
    Stmt *parseWith();
    Stmt *parseExit();
    Stmt *parseOnError();

    // ---- procedures and classes ------------------------------------------------
    void parseDefinition(ClassDef *cls);
    void addClassMember(ClassDef &cls, Proc *p, const Token &at);
    void parseClass();

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    Module &m_m;
    Unit *m_unit = nullptr;
    int m_depth = 0;
    QHash<QString, bool> m_declared;
    std::vector<std::unique_ptr<Unit>> m_pendingClassUnits;
    std::unordered_map<const CallExpr *, size_t> m_parenPos;
};

} // namespace script::detail
