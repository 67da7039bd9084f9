// The compiler's entry point: a block or an expression read whole, then its
// names bound to locals, fields, class members or globals.

#include "Parser.h"

namespace script::detail {

// Reads definitions and statements until Eof. Names are bound only after the loop, once the whole
// top level has been read.
void Parser::parseBlock()
{
    Unit top;
    m_unit = &top;
    skipEos();
    if (isKw(Kw::Option)) {
        next();
        // Explicit has no keyword code, so it is matched by its text and remains usable as a name.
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
        // The one accepted Option statement was consumed before the loop, so another one here
        // comes too late or is a repeat.
        if (isKw(Kw::Option)) fail(errMustBeFirst);
        Stmt *s = parseStatement(true);
        // parseStatement may return null, in which case there is nothing to add to the module.
        if (s) m_m.top.push_back(s);
        expectEos();
    }
    resolve(top);
    m_m.topSlots = top.cells;
}

void Parser::parseExpressionOnly()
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

// Operator chains are built by loops, not recursion: bound the depth of
// the tree they make, since evaluation recurses over it.
void Parser::deepen(Expr *parent, const Expr *child)
{
    // Keeps the larger depth, so calling this for children of depth 3 and 1 leaves the parent at 4
    // or more.
    if (child->depth + 1 > parent->depth) parent->depth = child->depth + 1;
    if (parent->depth > kMaxExprDepth) failAt(com::vbErrOutOfStack, parent);
}

// Queues the name in the current unit for resolve to bind; `lower` is the key that makes lookups
// ignore case.
NameExpr *Parser::nameExpr(const Token &t)
{
    auto *n = make<NameExpr>(t);
    n->name = t.text;
    n->lower = t.text.toLower();
    m_unit->names.push_back(n);
    return n;
}

// The first match wins: own result, locals, class members, then globals.
void Parser::resolve(Unit &u)
{
    Proc *p = u.proc;
    for (NameExpr *n : u.names) {
        if (p) {
            // A function's own name means its result cell, but with parentheses it skips this
            // step, so a recursive call isn't taken for the result.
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
            // An unbound name in a procedure stays Global but also gets a cell, shared by its
            // later uses there.
            if (it == u.implicit.constEnd()) it = u.implicit.insert(n->lower, u.cells++);
            n->slot = *it;
        }
    }
    if (p) {
        // Taken after the loop, since implicit names may have added cells.
        p->slotCount = u.cells;
        p->localNames = u.locals;
        for (auto it = u.implicit.constBegin(); it != u.implicit.constEnd(); ++it)
            p->localNames.insert(it.key(), it.value());
        if (p->resultSlot >= 0) p->localNames.insert(p->lower, p->resultSlot);
    }
    u.names.clear();
}

// The Parser constructor tokenizes the entire source, so a lexical error surfaces before any
// parsing. A CompileError passes through to the caller, and link runs only on a fully parsed
// module.
std::shared_ptr<Module> compile(const QString &source, ParseMode mode)
{
    auto m = std::make_shared<Module>();
    Parser p(source, *m);
    if (mode == ParseMode::Expression) p.parseExpressionOnly();
    else p.parseBlock();
    link(*m);
    return m;
}

} // namespace script::detail
