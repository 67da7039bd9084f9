// Expressions, by precedence level from Imp down to ^, with the depth of the
// tree they build bounded.

#include "Parser.h"

#include "com/Operators.h"

namespace script::detail {

// Builds the node for an operator at the position of its token. A chain such as 1 + 2 + 3 + 4
// grows by the loop in parseLevel, not by recursion, so deepen has to account for both operands
// here to catch a long one.
Expr *Parser::binary(BinOp op, Expr *l, Expr *r, const Token &at)
{
    auto *b = make<BinaryExpr>(at);
    b->op = op;
    b->left = l;
    b->right = r;
    deepen(b, l);
    deepen(b, r);
    return b;
}

bool Parser::operatorAt(int level, BinOp &op) const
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

// The right operand is read one level up, which makes operators of equal level group to the left:
// 10 - 4 - 3 is (10 - 4) - 3, or 3.
Expr *Parser::parseLevel(int level)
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

// Not takes in everything from the comparisons upward, so Not a = b means Not (a = b). A repeated
// Not recurses, and the Depth guard counts each one.
Expr *Parser::parseNot()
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

Expr *Parser::negate(Expr *e, const Token &t)
{
    // A literal keeps being a literal: -5 compares like 5 does.
    if (e->kind == EK::Literal) {
        // The node is changed in place and takes the sign's position. A literal of a non-numeric
        // type gets a UnaryExpr, and so does -(5), whose operand is a ParenExpr.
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

// A sign applies to a whole power: -2 ^ 2 is -(2 ^ 2), or -4. A plus sign leaves no node in the
// tree.
Expr *Parser::parseUnary()
{
    if (isOp(Op::Minus) || isOp(Op::Plus)) {
        Depth d(*this);
        const Token &t = next();
        Expr *e = parseUnary();
        return t.op == Op::Minus ? negate(e, t) : e;
    }
    return parsePow();
}

// Allows a sign right after '^', so 2 ^ -1 works. It reads no further '^' itself but leaves that
// to the loop in parsePow.
Expr *Parser::parsePowOperand()
{
    if (isOp(Op::Minus) || isOp(Op::Plus)) {
        Depth d(*this);
        const Token &t = next();
        Expr *e = parsePowOperand();
        return t.op == Op::Minus ? negate(e, t) : e;
    }
    return parsePostfix(parsePrimary());
}

Expr *Parser::parsePow()
{
    Expr *l = parsePostfix(parsePrimary());
    // Powers group to the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2, or 64.
    while (isOp(Op::Caret)) { const Token &t = next(); l = binary(BinOp::Pow, l, parsePowOperand(), t); }
    return l;
}

// hard tells a literal token of the source, for which it is true, from keyword values such as
// True, Empty and Nothing.
Expr *Parser::literal(const Token &t, com::Variant v, bool hard)
{
    auto *lit = make<LiteralExpr>(t);
    lit->value = std::move(v);
    lit->hard = hard;
    return lit;
}

// The caller has already consumed the dot. The stored withDepth counts the open With blocks of
// this unit from the outermost, starting at 0: inside two nested blocks it is 1, the inner one.
Expr *Parser::withMember(const Token &dot)
{
    if (m_unit->withDepth == 0) throw CompileError{505, dot.line, dot.col};
    auto *m = make<MemberExpr>(dot);
    m->withDepth = m_unit->withDepth - 1;
    m->name = expectMemberName();
    m->lower = m->name.toLower();
    return m;
}

Expr *Parser::parsePrimary()
{
    // Nested parentheses and arguments come back through here while outer calls are still active,
    // so this guard limits the recursion.
    Depth d(*this);
    const Token &t = peek();
    switch (t.kind) {
    case Tok::Literal: next(); return literal(t, t.value, true);
    case Tok::Op:
        if (t.op == Op::LParen) {
            next();
            // The parentheses stay in the tree as a node of their own, so (x) can be told from x,
            // which matters where x is an argument.
            auto *p = make<ParenExpr>(t);
            p->inner = parseExpr();
            deepen(p, p->inner);
            expectOp(Op::RParen, errExpectedRParen);
            return p;
        }
        if (t.op == Op::Dot) { next(); return withMember(t); }
        // This relies on fail not returning; otherwise control would run on into the Word case.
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
std::vector<Expr *> Parser::parseParenArgs()
{
    std::vector<Expr *> args;
    // Empty parentheses give no arguments at all, not one omitted argument.
    if (isOp(Op::RParen)) { next(); return args; }
    for (;;) {
        // An omitted argument is stored as null, so positions are kept: f(a,,b) gives a, null, b,
        // and f(a,) gives a, null. Users of args must allow for null.
        if (isOp(Op::Comma)) args.push_back(nullptr);
        else if (isOp(Op::RParen)) { args.push_back(nullptr); break; }
        else args.push_back(parseExpr());
        if (isOp(Op::Comma)) { next(); continue; }
        break;
    }
    expectOp(Op::RParen, errExpectedRParen);
    return args;
}

Expr *Parser::parsePostfix(Expr *e)
{
    for (;;) {
        // A dot after a space doesn't continue the chain. In "foo .x" inside a With block, .x is
        // then left over to be read as the argument of foo.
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
            // The index of the '(' itself is kept, before next moves past it, so that rewindTo can
            // return there if the parentheses turn out to belong to the first argument.
            const size_t parenPos = m_pos;
            const Token &t = next();
            auto *c = make<CallExpr>(t);
            m_parenPos[c] = parenPos;
            // The call takes the position of the start of its target instead of that of the
            // parenthesis.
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

} // namespace script::detail
