// Recursive-descent parser of VBScript with VBScript's operator precedence;
// names are bound to procedure cells once each procedure (or class) is read.

#include "Ast.h"
#include "ScriptErrors.h"
#include "Stack.h"

#include "com/Operators.h"

#include <unordered_map>

namespace script::detail {

namespace {

// Nesting of expressions and blocks; deeper source is refused rather than
// risking the process stack, and so is nesting that would leave a small
// thread stack nearly full.
constexpr int kMaxNesting = 200;
constexpr int kMaxExprDepth = 400;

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

    void parseBlock()
    {
        Unit top;
        m_unit = &top;
        skipEos();
        if (isKw(Kw::Option)) {
            next();
            if (!isWord("explicit")) fail(errSyntax);
            next();
            m_m.optionExplicit = true;
            expectEos();
        }
        for (;;) {
            skipEos();
            if (peek().kind == Tok::Eof) break;
            if (definitionAhead()) {
                parseDefinition(nullptr);
                continue;
            }
            if ((isKw(Kw::Public) || isKw(Kw::Private)) && !definitionAhead()) {
                const Token &t = next();
                if (isKw(Kw::Const)) {
                    m_m.top.push_back(parseConst(true));
                } else {
                    m_m.top.push_back(parseDim(t, true));
                }
                expectEos();
                continue;
            }
            if (isKw(Kw::Option)) fail(errMustBeFirst);
            Stmt *s = parseStatement(true);
            if (s) m_m.top.push_back(s);
            expectEos();
        }
        resolve(top);
        m_m.topSlots = top.cells;
    }

    void parseExpressionOnly()
    {
        Unit top;
        m_unit = &top;
        skipEos();
        m_m.expression = parseExpr();
        skipEos();
        if (peek().kind != Tok::Eof) fail(errExpectedEndOfStatement);
        resolve(top);
        m_m.topSlots = top.cells;
    }

private:
    // ---- tokens -------------------------------------------------------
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

    // Operator chains are built by loops, not recursion: bound the depth of
    // the tree they make, since evaluation recurses over it.
    void deepen(Expr *parent, const Expr *child)
    {
        if (child->depth + 1 > parent->depth) parent->depth = child->depth + 1;
        if (parent->depth > kMaxExprDepth) failAt(com::vbErrOutOfStack, parent);
    }

    template <class T> T *make(const Token &at) { return m_m.make<T>(at.line, at.col); }
    template <class T> T *make(const Node *at) { return m_m.make<T>(at->line, at->col); }

    NameExpr *nameExpr(const Token &t)
    {
        auto *n = make<NameExpr>(t);
        n->name = t.text;
        n->lower = t.text.toLower();
        m_unit->names.push_back(n);
        return n;
    }

    // ---- expressions --------------------------------------------------
    Expr *parseExpr() { return parseLevel(0); }

    Expr *binary(BinOp op, Expr *l, Expr *r, const Token &at)
    {
        auto *b = make<BinaryExpr>(at);
        b->op = op;
        b->left = l;
        b->right = r;
        deepen(b, l);
        deepen(b, r);
        return b;
    }

    // Binary operator levels from the loosest: Imp, Eqv, Xor, Or, And, (Not),
    // comparisons, &, + -, Mod, \, * /; then unary minus and ^.
    enum { kNotLevel = 5, kUnaryLevel = 12 };

    bool operatorAt(int level, BinOp &op) const
    {
        const Token &t = peek();
        auto kw = [&](Kw k, BinOp b) { if (t.kind == Tok::Word && t.kw == k) { op = b; return true; } return false; };
        auto sym = [&](Op o, BinOp b) { if (t.kind == Tok::Op && t.op == o) { op = b; return true; } return false; };
        switch (level) {
        case 0: return kw(Kw::Imp, BinOp::Imp);
        case 1: return kw(Kw::Eqv, BinOp::Eqv);
        case 2: return kw(Kw::Xor, BinOp::Xor);
        case 3: return kw(Kw::Or, BinOp::Or);
        case 4: return kw(Kw::And, BinOp::And);
        case 6:
            return sym(Op::Eq, BinOp::Eq) || sym(Op::Ne, BinOp::Ne) || sym(Op::Lt, BinOp::Lt) || sym(Op::Gt, BinOp::Gt)
                || sym(Op::Le, BinOp::Le) || sym(Op::Ge, BinOp::Ge) || kw(Kw::Is, BinOp::Is);
        case 7: return sym(Op::Amp, BinOp::Concat);
        case 8: return sym(Op::Plus, BinOp::Add) || sym(Op::Minus, BinOp::Sub);
        case 9: return kw(Kw::Mod, BinOp::Mod);
        case 10: return sym(Op::Backslash, BinOp::IntDiv);
        case 11: return sym(Op::Star, BinOp::Mul) || sym(Op::Slash, BinOp::Div);
        default: return false;
        }
    }

    Expr *parseLevel(int level)
    {
        if (level == kNotLevel) return parseNot();
        if (level == kUnaryLevel) return parseUnary();
        Expr *l = parseLevel(level + 1);
        BinOp op;
        while (operatorAt(level, op)) {
            const Token &t = next();
            l = binary(op, l, parseLevel(level + 1), t);
        }
        return l;
    }

    Expr *parseNot()
    {
        if (isKw(Kw::Not)) {
            Depth d(*this);
            const Token &t = next();
            auto *u = make<UnaryExpr>(t);
            u->op = UnOp::Not;
            u->operand = parseNot();
            deepen(u, u->operand);
            return u;
        }
        return parseLevel(kNotLevel + 1);
    }
    Expr *negate(Expr *e, const Token &t)
    {
        // A literal keeps being a literal: -5 compares like 5 does.
        if (e->kind == EK::Literal) {
            auto *lit = static_cast<LiteralExpr *>(e);
            if (lit->value.isNumericType()) {
                lit->value = com::opNeg(lit->value);
                lit->line = t.line;
                lit->col = t.col;
                return lit;
            }
        }
        auto *u = make<UnaryExpr>(t);
        u->op = UnOp::Neg;
        u->operand = e;
        deepen(u, e);
        return u;
    }
    Expr *parseUnary()
    {
        if (isOp(Op::Minus) || isOp(Op::Plus)) {
            Depth d(*this);
            const Token &t = next();
            Expr *e = parseUnary();
            return t.op == Op::Minus ? negate(e, t) : e;
        }
        return parsePow();
    }
    Expr *parsePowOperand()
    {
        if (isOp(Op::Minus) || isOp(Op::Plus)) {
            Depth d(*this);
            const Token &t = next();
            Expr *e = parsePowOperand();
            return t.op == Op::Minus ? negate(e, t) : e;
        }
        return parsePostfix(parsePrimary());
    }
    Expr *parsePow()
    {
        Expr *l = parsePostfix(parsePrimary());
        while (isOp(Op::Caret)) { const Token &t = next(); l = binary(BinOp::Pow, l, parsePowOperand(), t); }
        return l;
    }

    Expr *literal(const Token &t, com::Variant v, bool hard)
    {
        auto *lit = make<LiteralExpr>(t);
        lit->value = std::move(v);
        lit->hard = hard;
        return lit;
    }

    Expr *withMember(const Token &dot)
    {
        if (m_unit->withDepth == 0) throw CompileError{505, dot.line, dot.col};
        auto *m = make<MemberExpr>(dot);
        m->withDepth = m_unit->withDepth - 1;
        m->name = expectMemberName();
        m->lower = m->name.toLower();
        return m;
    }

    Expr *parsePrimary()
    {
        Depth d(*this);
        const Token &t = peek();
        switch (t.kind) {
        case Tok::Literal: next(); return literal(t, t.value, true);
        case Tok::Op:
            if (t.op == Op::LParen) {
                next();
                auto *p = make<ParenExpr>(t);
                p->inner = parseExpr();
                deepen(p, p->inner);
                expectOp(Op::RParen, errExpectedRParen);
                return p;
            }
            if (t.op == Op::Dot) { next(); return withMember(t); }
            fail(errExpectedExpression);
        case Tok::Word:
            switch (t.kw) {
            case Kw::None: next(); return nameExpr(t);
            case Kw::True: next(); return literal(t, true, false);
            case Kw::False: next(); return literal(t, false, false);
            case Kw::Empty: next(); return literal(t, com::Variant(), false);
            case Kw::Null: next(); return literal(t, com::Variant::null(), false);
            case Kw::Nothing: next(); return literal(t, com::Variant::nothing(), false);
            case Kw::Me:
                if (!m_unit->cls) fail(errInvalidMe);
                next();
                return make<MeExpr>(t);
            case Kw::New: {
                next();
                auto *n = make<NewExpr>(t);
                n->className = expectIdent();
                n->lower = n->className.toLower();
                return n;
            }
            default: fail(errExpectedExpression);
            }
        default: fail(errExpectedExpression);
        }
    }

    // Argument list after '(' has been read, up to and including ')'.
    std::vector<Expr *> parseParenArgs()
    {
        std::vector<Expr *> args;
        if (isOp(Op::RParen)) { next(); return args; }
        for (;;) {
            if (isOp(Op::Comma)) args.push_back(nullptr);
            else if (isOp(Op::RParen)) { args.push_back(nullptr); break; }
            else args.push_back(parseExpr());
            if (isOp(Op::Comma)) { next(); continue; }
            break;
        }
        expectOp(Op::RParen, errExpectedRParen);
        return args;
    }

    Expr *parsePostfix(Expr *e)
    {
        for (;;) {
            if (isOp(Op::Dot) && !peek().spaceBefore) {
                const Token &t = next();
                auto *m = make<MemberExpr>(t);
                m->object = e;
                m->name = expectMemberName();
                m->lower = m->name.toLower();
                deepen(m, e);
                e = m;
                continue;
            }
            if (isOp(Op::LParen)) {
                Depth d(*this);
                const size_t parenPos = m_pos;
                const Token &t = next();
                auto *c = make<CallExpr>(t);
                m_parenPos[c] = parenPos;
                c->line = e->line;
                c->col = e->col;
                c->target = e;
                if (e->kind == EK::Name) static_cast<NameExpr *>(e)->calledWithParens = true;
                c->args = parseParenArgs();
                deepen(c, e);
                for (Expr *a : c->args) if (a) deepen(c, a);
                e = c;
                continue;
            }
            return e;
        }
    }

    // ---- statements ---------------------------------------------------
    bool definitionAhead() const
    {
        int i = 0;
        if (isKw(Kw::Public) || isKw(Kw::Private)) {
            ++i;
            if (isWord("default", i)) ++i;
        }
        return isKw(Kw::Sub, i) || isKw(Kw::Function, i) || isKw(Kw::Class, i) || isWord("property", i);
    }

    bool endOf(Kw k) const { return isKw(Kw::End) && isKw(k, 1); }

    bool atTerminator() const
    {
        return isKw(Kw::End) || isKw(Kw::Else) || isKw(Kw::ElseIf) || isKw(Kw::Case) || isKw(Kw::Next)
            || isKw(Kw::Loop) || isKw(Kw::Wend);
    }

    // Statements up to a terminator (End, Else, ElseIf, Case, Next, Loop, Wend).
    Body parseBody(int32_t errAtEof)
    {
        Depth d(*this);
        Body body;
        for (;;) {
            skipEos();
            if (peek().kind == Tok::Eof) fail(errAtEof);
            if (atTerminator()) return body;
            if (definitionAhead() || isKw(Kw::Public) || isKw(Kw::Private)) fail(errSyntax);
            Stmt *s = parseStatement(false);
            if (s) body.push_back(s);
            expectEos();
        }
    }

    Stmt *parseStatement(bool topLevel)
    {
        const Token &t = peek();
        if (t.kind == Tok::Op && t.op == Op::Dot) return parseAssignOrCall();
        if (t.kind != Tok::Word) fail(errExpectedStatement);
        switch (t.kw) {
        case Kw::None: return parseAssignOrCall();
        case Kw::Me: return parseAssignOrCall();
        case Kw::Dim: next(); return parseDim(t, topLevel);
        case Kw::ReDim: return parseReDim();
        case Kw::Erase: {
            next();
            auto *s = make<EraseStmt>(t);
            for (;;) {
                if (!isIdent()) fail(errExpectedIdentifier);
                s->targets.push_back(nameExpr(next()));
                if (!isOp(Op::Comma)) break;
                next();
            }
            return s;
        }
        case Kw::Const: return parseConst(topLevel);
        case Kw::If: return parseIf();
        case Kw::Select: return parseSelect();
        case Kw::For: return parseFor();
        case Kw::Do: return parseDo();
        case Kw::While: return parseWhile();
        case Kw::With: return parseWith();
        case Kw::Exit: return parseExit();
        case Kw::On: return parseOnError();
        case Kw::Set: {
            next();
            auto *s = make<AssignStmt>(t);
            s->kind = SK::Set;
            s->target = parseLvalue();
            expectOp(Op::Eq, errExpectedEqual);
            s->value = parseExpr();
            return s;
        }
        case Kw::Call: {
            next();
            auto *s = make<CallStmt>(t);
            Expr *e = parseLvalue();
            if (e->kind != EK::Name && e->kind != EK::Member && e->kind != EK::Call) fail(errExpectedIdentifier);
            s->call = e;
            return s;
        }
        case Kw::Stop: next(); return nullptr;
        case Kw::Loop: fail(errLoopWithoutDo);
        case Kw::Next: fail(errUnexpectedNext);
        default: fail(errExpectedStatement);
        }
    }

    // A name chain: x, .x, Me.x, a.b(1).c, f(1)(2)
    Expr *parseLvalue()
    {
        const Token &t = peek();
        Expr *e;
        if (t.kind == Tok::Op && t.op == Op::Dot) { next(); e = withMember(t); }
        else if (isKw(Kw::Me)) {
            if (!m_unit->cls) fail(errInvalidMe);
            next();
            e = make<MeExpr>(t);
        } else if (isIdent()) { next(); e = nameExpr(t); }
        else fail(errExpectedIdentifier);
        return parsePostfix(e);
    }

    Stmt *parseAssignOrCall()
    {
        const Token &start = peek();
        const size_t startPos = m_pos;
        Expr *chain = parseLvalue();
        if (isOp(Op::Eq)) {
            next();
            auto *s = make<AssignStmt>(start);
            s->kind = SK::Assign;
            s->target = chain;
            s->value = parseExpr();
            return s;
        }
        auto *s = make<CallStmt>(start);
        if (atEos() || isKw(Kw::Else)) {
            if (chain->kind == EK::Call) {
                auto *c = static_cast<CallExpr *>(chain);
                // foo(x) as a statement passes (x) by value; foo(x, y) is refused.
                if (c->args.size() > 1) failAt(errParensOnSubCall, c);
                if (c->args.size() == 1 && c->args[0]) {
                    auto *p = make<ParenExpr>(c->args[0]);
                    p->inner = c->args[0];
                    c->args[0] = p;
                }
            }
            s->call = chain;
            return s;
        }
        // Arguments without parentheses: "foo a, b", "foo (a), b", "obj.m 1".
        Expr *target = chain;
        if (chain->kind == EK::Call) {
            // Read again from the last '(' as the start of the arguments.
            auto *c = static_cast<CallExpr *>(chain);
            target = c->target;
            if (target->kind == EK::Name) static_cast<NameExpr *>(target)->calledWithParens = false;
            m_pos = startPos;
            rewindTo(c);
        }
        auto *call = make<CallExpr>(start);
        call->target = target;
        for (;;) {
            if (isOp(Op::Comma)) call->args.push_back(nullptr);
            else call->args.push_back(parseExpr());
            if (isOp(Op::Comma)) {
                next();
                if (atEos()) call->args.push_back(nullptr);
                continue;
            }
            break;
        }
        s->call = call;
        return s;
    }

    // Moves the position back to the '(' that opened call `c`.
    void rewindTo(const CallExpr *c)
    {
        auto it = m_parenPos.find(c);
        if (it == m_parenPos.end()) fail(errSyntax);
        m_pos = it->second;
    }

    // "(3, 4)" after a declared name: the upper bounds, integer literals only.
    bool parseDimBounds(std::vector<int32_t> &bounds)
    {
        if (!isOp(Op::LParen)) return false;
        next();
        if (!isOp(Op::RParen)) {
            for (;;) {
                if (peek().kind != Tok::Literal || !peek().value.isNumericType()) fail(errExpectedInteger);
                bounds.push_back(next().value.toLong());
                if (isOp(Op::Comma)) { next(); continue; }
                break;
            }
        }
        expectOp(Op::RParen, errExpectedRParen);
        return true;
    }

    Stmt *parseDim(const Token &t, bool topLevel)
    {
        auto *s = make<DimStmt>(t);
        do {
            if (!isIdent()) fail(errExpectedIdentifier);
            const Token &nameTok = next();
            DimItem item;
            item.target = nameExpr(nameTok);
            item.isArray = parseDimBounds(item.bounds);
            declare(item.target->name, nameTok, topLevel, false, com::Variant(), false);
            s->items.push_back(std::move(item));
        } while (isOp(Op::Comma) && (next(), true));
        return s;
    }

    void declare(const QString &name, const Token &at, bool topLevel, bool isConst, const com::Variant &value,
                 bool hasValue)
    {
        const QString lower = name.toLower();
        if (m_unit->proc) {
            if (m_unit->locals.contains(lower)) throw CompileError{errNameRedefined, at.line, at.col};
            m_unit->locals.insert(lower, m_unit->cells++);
            return;
        }
        if (!topLevel) return;
        if (m_declared.contains(lower)) throw CompileError{errNameRedefined, at.line, at.col};
        m_declared.insert(lower, true);
        m_m.globals.push_back(GlobalDecl{name, isConst, hasValue, value});
    }

    Stmt *parseConst(bool topLevel)
    {
        const Token &t = next();
        auto *s = make<ConstStmt>(t);
        do {
            if (!isIdent()) fail(errExpectedIdentifier);
            const Token &nameTok = next();
            expectOp(Op::Eq, errExpectedEqual);
            Expr *value = parseExpr();
            const bool isLiteral = value->kind == EK::Literal;
            declare(nameTok.text, nameTok, topLevel, true,
                    isLiteral ? static_cast<LiteralExpr *>(value)->value : com::Variant(), isLiteral);
            s->items.emplace_back(nameExpr(nameTok), value);
        } while (isOp(Op::Comma) && (next(), true));
        return s;
    }

    Stmt *parseReDim()
    {
        const Token &t = next();
        auto *s = make<ReDimStmt>(t);
        if (isWord("preserve")) { next(); s->preserve = true; }
        do {
            if (!isIdent()) fail(errExpectedIdentifier);
            ReDimItem item;
            item.target = nameExpr(next());
            expectOp(Op::LParen, errExpectedLParen);
            for (;;) {
                item.bounds.push_back(parseExpr());
                if (isOp(Op::Comma)) { next(); continue; }
                break;
            }
            expectOp(Op::RParen, errExpectedRParen);
            s->items.push_back(std::move(item));
        } while (isOp(Op::Comma) && (next(), true));
        return s;
    }

    Stmt *parseIf()
    {
        const Token &t = next();
        auto *s = make<IfStmt>(t);
        Expr *cond = parseExpr();
        expectKw(Kw::Then, errExpectedThen);
        if (!atEos()) {
            // Single-line form: statements joined by ':' up to the line's end.
            Body then = parseLineStatements();
            s->branches.emplace_back(cond, std::move(then));
            if (isKw(Kw::Else)) {
                next();
                s->elseBody = parseLineStatements();
            }
            if (isKw(Kw::End) && isKw(Kw::If, 1)) { next(); next(); }
            if (!atNewline() && !isKw(Kw::Else)) fail(errExpectedEndOfStatement);
            return s;
        }
        Body body = parseBody(errExpectedEnd);
        s->branches.emplace_back(cond, std::move(body));
        for (;;) {
            if (isKw(Kw::ElseIf)) {
                next();
                Expr *c = parseExpr();
                expectKw(Kw::Then, errExpectedThen);
                if (!atEos()) {
                    s->branches.emplace_back(c, parseLineStatements());
                    continue;
                }
                s->branches.emplace_back(c, parseBody(errExpectedEnd));
                continue;
            }
            if (isKw(Kw::Else)) {
                next();
                s->elseBody = parseBody(errExpectedEnd);
                continue;
            }
            if (endOf(Kw::If)) { next(); next(); return s; }
            fail(isKw(Kw::End) ? errExpectedIf : errExpectedEnd);
        }
    }

    Body parseLineStatements()
    {
        Depth d(*this);
        Body body;
        for (;;) {
            if (atNewline() || isKw(Kw::Else)) return body;
            if (peek().kind == Tok::Eos) { next(); continue; }
            if (isKw(Kw::End) && isKw(Kw::If, 1)) return body;
            Stmt *st = parseStatement(false);
            if (st) body.push_back(st);
            if (!atEos() && !isKw(Kw::Else) && !(isKw(Kw::End) && isKw(Kw::If, 1))) fail(errExpectedEndOfStatement);
        }
    }

    Stmt *parseSelect()
    {
        const Token &t = next();
        expectKw(Kw::Case, errExpectedCase);
        auto *s = make<SelectStmt>(t);
        s->subject = parseExpr();
        expectEos();
        skipEos();
        for (;;) {
            if (endOf(Kw::Select)) { next(); next(); return s; }
            if (!isKw(Kw::Case)) fail(isKw(Kw::End) ? errExpectedSelect : errExpectedCase);
            next();
            if (isKw(Kw::Else)) {
                next();
                s->hasElse = true;
                s->elseBody = parseBody(errExpectedEnd);
                continue;
            }
            SelectStmt::Case c;
            for (;;) {
                c.values.push_back(parseExpr());
                if (isOp(Op::Comma)) { next(); continue; }
                break;
            }
            expectEos();
            c.body = parseBody(errExpectedEnd);
            s->cases.push_back(std::move(c));
        }
    }

    void skipNextCounter()
    {
        while (isIdent()) {
            next();
            if (!isOp(Op::Comma)) break;
            next();
        }
    }

    Stmt *parseFor()
    {
        const Token &t = next();
        if (isKw(Kw::Each)) {
            next();
            auto *s = make<ForEachStmt>(t);
            if (!isIdent()) fail(errExpectedIdentifier);
            s->element = nameExpr(next());
            expectKw(Kw::In, errExpectedIn);
            s->collection = parseExpr();
            s->body = parseForBody();
            return s;
        }
        auto *s = make<ForStmt>(t);
        if (!isIdent()) fail(errInvalidForVariable);
        s->counter = nameExpr(next());
        expectOp(Op::Eq, errExpectedEqual);
        s->from = parseExpr();
        expectKw(Kw::To, errExpectedTo);
        s->to = parseExpr();
        if (isWord("step")) { next(); s->step = parseExpr(); }
        s->body = parseForBody();
        return s;
    }

    // The statements of a For or For Each, then its Next and counters.
    Body parseForBody()
    {
        expectEos();
        ++m_unit->forDepth;
        Body body = parseBody(errExpectedNext);
        --m_unit->forDepth;
        expectKw(Kw::Next, errExpectedNext);
        skipNextCounter();
        return body;
    }

    Stmt *parseDo()
    {
        const Token &t = next();
        auto *s = make<DoStmt>(t);
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            s->until = next().kw == Kw::Until;
            s->cond = parseExpr();
        } else if (!atEos()) {
            fail(errExpectedWhileUntilEos);
        }
        expectEos();
        ++m_unit->doDepth;
        s->body = parseBody(errExpectedLoop);
        --m_unit->doDepth;
        expectKw(Kw::Loop, errExpectedLoop);
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            if (s->cond) fail(errExpectedEndOfStatement);
            s->until = next().kw == Kw::Until;
            s->cond = parseExpr();
            s->atTop = false;
        }
        return s;
    }

    Stmt *parseWhile()
    {
        const Token &t = next();
        auto *s = make<DoStmt>(t);
        s->cond = parseExpr();
        expectEos();
        s->body = parseBody(errExpectedWend);
        expectKw(Kw::Wend, errExpectedWend);
        return s;
    }

    Stmt *parseWith()
    {
        const Token &t = next();
        auto *s = make<WithStmt>(t);
        s->object = parseExpr();
        expectEos();
        ++m_unit->withDepth;
        s->body = parseBody(errExpectedEnd);
        --m_unit->withDepth;
        if (!endOf(Kw::With)) fail(errExpectedWith);
        next();
        next();
        return s;
    }

    Stmt *parseExit()
    {
        const Token &t = next();
        auto *s = make<ExitStmt>(t);
        const Proc *p = m_unit->proc;
        if (isKw(Kw::For)) {
            if (m_unit->forDepth == 0) fail(errInvalidExit);
            s->what = ExitKind::For;
        } else if (isKw(Kw::Do)) {
            if (m_unit->doDepth == 0) fail(errInvalidExit);
            s->what = ExitKind::Do;
        } else if (isKw(Kw::Sub)) {
            if (!p || p->kind != ProcKind::Sub) fail(errInvalidExit);
            s->what = ExitKind::Sub;
        } else if (isKw(Kw::Function)) {
            if (!p || p->kind != ProcKind::Function) fail(errInvalidExit);
            s->what = ExitKind::Function;
        } else if (isWord("property")) {
            if (!p || (p->kind != ProcKind::PropertyGet && p->kind != ProcKind::PropertyLet
                       && p->kind != ProcKind::PropertySet)) fail(errInvalidExit);
            s->what = ExitKind::Property;
        } else {
            // Exit Select, Exit If, Exit While or Exit alone: nothing to leave.
            fail(errInvalidExit);
        }
        next();
        return s;
    }

    Stmt *parseOnError()
    {
        const Token &t = next();
        if (!isWord("error")) fail(errSyntax);
        next();
        auto *s = make<OnErrorStmt>(t);
        if (isWord("resume")) {
            next();
            if (!isKw(Kw::Next)) fail(errSyntax);
            next();
            s->resumeNext = true;
        } else if (isWord("goto")) {
            next();
            if (peek().kind != Tok::Literal || !peek().value.isNumericType() || peek().value.toLong() != 0)
                fail(errSyntax);
            next();
        } else {
            fail(errSyntax);
        }
        return s;
    }

    // ---- procedures and classes ----------------------------------------
    void parseDefinition(ClassDef *cls)
    {
        bool isPublic = true, isDefault = false;
        if (isKw(Kw::Public) || isKw(Kw::Private)) {
            isPublic = next().kw == Kw::Public;
            if (isWord("default")) {
                if (!isPublic) fail(errDefaultNeedsPublic);
                next();
                isDefault = true;
            }
        }
        if (isKw(Kw::Class)) {
            if (cls) fail(errSyntax);
            parseClass();
            return;
        }
        auto proc = std::make_unique<Proc>();
        Proc *p = proc.get();
        p->isPublic = isPublic;
        p->isDefault = isDefault;
        p->module = &m_m;
        p->cls = cls;
        p->line = peek().line;
        Kw endKw = Kw::Sub;
        int32_t endErr = errExpectedSub;
        if (isKw(Kw::Sub)) { next(); p->kind = ProcKind::Sub; }
        else if (isKw(Kw::Function)) { next(); p->kind = ProcKind::Function; endKw = Kw::Function; endErr = errExpectedFunction; }
        else {
            next(); // Property
            if (!cls) fail(errMustBeInClass);
            endErr = errExpectedProperty;
            if (isWord("get")) p->kind = ProcKind::PropertyGet;
            else if (isWord("let")) p->kind = ProcKind::PropertyLet;
            else if (isKw(Kw::Set)) p->kind = ProcKind::PropertySet;
            else fail(errExpectedLetSetGet);
            next();
        }
        if (isDefault && p->kind != ProcKind::PropertyGet && p->kind != ProcKind::Function && p->kind != ProcKind::Sub)
            fail(errDefaultOnlyOnGet);
        const Token &nameTok = peek();
        p->name = expectIdent();
        p->lower = p->name.toLower();

        Unit unit;
        unit.proc = p;
        unit.cls = cls;
        Unit *outer = m_unit;
        m_unit = &unit;
        if (!isOp(Op::LParen) && !atEos()) fail(errExpectedLParen);
        if (isOp(Op::LParen)) {
            next();
            if (!isOp(Op::RParen)) {
                for (;;) {
                    Param prm;
                    if (isKw(Kw::ByVal)) { next(); prm.byVal = true; }
                    else if (isKw(Kw::ByRef)) { next(); }
                    const Token &pt = peek();
                    prm.name = expectIdent();
                    if (isOp(Op::LParen)) { next(); expectOp(Op::RParen, errExpectedRParen); }
                    const QString lower = prm.name.toLower();
                    if (unit.locals.contains(lower)) throw CompileError{errNameRedefined, pt.line, pt.col};
                    unit.locals.insert(lower, unit.cells++);
                    p->params.push_back(prm);
                    if (isOp(Op::Comma)) { next(); continue; }
                    break;
                }
            }
            expectOp(Op::RParen, errExpectedRParen);
        }
        if ((p->kind == ProcKind::PropertyLet || p->kind == ProcKind::PropertySet) && p->params.empty())
            throw CompileError{errPropertyNeedsArgument, nameTok.line, nameTok.col};
        if (p->kind == ProcKind::Function || p->kind == ProcKind::PropertyGet) p->resultSlot = unit.cells++;
        expectEos();
        p->body = parseBody(errExpectedEnd);
        if (!isKw(Kw::End)) fail(errExpectedEnd);
        next();
        if (p->kind == ProcKind::Sub || p->kind == ProcKind::Function) {
            if (!isKw(endKw)) fail(endErr);
        } else if (!isWord("property")) {
            fail(errExpectedProperty);
        }
        next();
        expectEos();
        m_unit = outer;

        if (cls) {
            if ((p->lower == QLatin1String("class_initialize") || p->lower == QLatin1String("class_terminate"))
                && !p->params.empty()) throw CompileError{errInitTerminateArgs, nameTok.line, nameTok.col};
            addClassMember(*cls, p, nameTok);
            m_pendingClassUnits.push_back(std::make_unique<Unit>(std::move(unit)));
        } else {
            if (m_declared.contains(p->lower)) throw CompileError{errNameRedefined, nameTok.line, nameTok.col};
            m_declared.insert(p->lower, true);
            resolve(unit);
        }
        m_m.procs.push_back(std::move(proc));
    }

    void addClassMember(ClassDef &cls, Proc *p, const Token &at)
    {
        auto it = cls.memberIndex.constFind(p->lower);
        int idx;
        if (it == cls.memberIndex.constEnd()) {
            idx = int(cls.members.size());
            cls.members.push_back(ClassMember{p->name, p->isPublic});
            cls.memberIndex.insert(p->lower, idx);
        } else {
            idx = *it;
        }
        ClassMember &m = cls.members[size_t(idx)];
        Proc **slot = nullptr;
        switch (p->kind) {
        case ProcKind::Sub: case ProcKind::Function: slot = &m.method; break;
        case ProcKind::PropertyGet: slot = &m.get; break;
        case ProcKind::PropertyLet: slot = &m.let; break;
        case ProcKind::PropertySet: slot = &m.set; break;
        }
        if (*slot || m.field >= 0 || (m.method && p->kind != ProcKind::Sub && p->kind != ProcKind::Function)
            || ((m.get || m.let || m.set) && (p->kind == ProcKind::Sub || p->kind == ProcKind::Function)))
            throw CompileError{errNameRedefined, at.line, at.col};
        *slot = p;
        if (p->isDefault) {
            if (cls.defaultMember >= 0 && cls.defaultMember != idx) throw CompileError{errMultipleDefault, at.line, at.col};
            cls.defaultMember = idx;
        }
        if (p->lower == QLatin1String("class_initialize")) cls.initialize = p;
        if (p->lower == QLatin1String("class_terminate")) cls.terminate = p;
    }

    void parseClass()
    {
        next();  // Class
        auto cls = std::make_unique<ClassDef>();
        ClassDef *c = cls.get();
        c->module = &m_m;
        const Token &nameTok = peek();
        c->name = expectIdent();
        c->lower = c->name.toLower();
        if (m_declared.contains(c->lower)) throw CompileError{errNameRedefined, nameTok.line, nameTok.col};
        m_declared.insert(c->lower, true);
        expectEos();
        Unit classUnit;
        classUnit.cls = c;
        Unit *outer = m_unit;
        m_unit = &classUnit;
        for (;;) {
            skipEos();
            if (peek().kind == Tok::Eof) fail(errExpectedEnd);
            if (endOf(Kw::Class)) { next(); next(); break; }
            if (definitionAhead()) { parseDefinition(c); continue; }
            if (isKw(Kw::Dim) || isKw(Kw::Public) || isKw(Kw::Private)) {
                const bool isPublic = !isKw(Kw::Private);
                next();
                do {
                    const Token &ft = peek();
                    FieldDef f;
                    f.name = expectIdent();
                    f.isArray = parseDimBounds(f.bounds);
                    const QString lower = f.name.toLower();
                    if (c->memberIndex.contains(lower)) throw CompileError{errNameRedefined, ft.line, ft.col};
                    ClassMember m{f.name, isPublic};
                    m.field = int(c->fields.size());
                    c->memberIndex.insert(lower, int(c->members.size()));
                    c->members.push_back(m);
                    c->fields.push_back(f);
                } while (isOp(Op::Comma) && (next(), true));
                expectEos();
                continue;
            }
            fail(errExpectedStatement);
        }
        m_unit = outer;
        for (auto &u : m_pendingClassUnits) resolve(*u);
        m_pendingClassUnits.clear();
        m_m.classes.push_back(std::move(cls));
    }

    // ---- name binding ----------------------------------------------------
    void resolve(Unit &u)
    {
        Proc *p = u.proc;
        for (NameExpr *n : u.names) {
            if (p) {
                if (p->resultSlot >= 0 && n->lower == p->lower && !n->calledWithParens) {
                    n->nk = NameKind::Local;
                    n->slot = p->resultSlot;
                    continue;
                }
                auto it = u.locals.constFind(n->lower);
                if (it != u.locals.constEnd()) {
                    n->nk = NameKind::Local;
                    n->slot = *it;
                    continue;
                }
            }
            if (u.cls) {
                auto it = u.cls->memberIndex.constFind(n->lower);
                if (it != u.cls->memberIndex.constEnd()) {
                    const ClassMember &m = u.cls->members[size_t(*it)];
                    if (m.field >= 0) { n->nk = NameKind::Field; n->index = m.field; }
                    else { n->nk = NameKind::ClassMember; n->index = *it; }
                    continue;
                }
            }
            n->nk = NameKind::Global;
            if (p) {
                auto it = u.implicit.constFind(n->lower);
                if (it == u.implicit.constEnd()) it = u.implicit.insert(n->lower, u.cells++);
                n->slot = *it;
            }
        }
        if (p) {
            p->slotCount = u.cells;
            p->localNames = u.locals;
            for (auto it = u.implicit.constBegin(); it != u.implicit.constEnd(); ++it)
                p->localNames.insert(it.key(), it.value());
            if (p->resultSlot >= 0) p->localNames.insert(p->lower, p->resultSlot);
        }
        u.names.clear();
    }

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    Module &m_m;
    Unit *m_unit = nullptr;
    int m_depth = 0;
    QHash<QString, bool> m_declared;
    std::vector<std::unique_ptr<Unit>> m_pendingClassUnits;
    std::unordered_map<const CallExpr *, size_t> m_parenPos;
};

} // namespace

std::shared_ptr<Module> compile(const QString &source, ParseMode mode)
{
    auto m = std::make_shared<Module>();
    Parser p(source, *m);
    if (mode == ParseMode::Expression) p.parseExpressionOnly();
    else p.parseBlock();
    return m;
}

} // namespace script::detail
