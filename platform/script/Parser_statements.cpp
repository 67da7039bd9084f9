// Statements: assignments and calls with or without parentheses,
// declarations, the blocks and loops, Exit and On Error.

#include "Parser.h"

namespace script::detail {

// Looks ahead without consuming anything, with i as the offset past the modifiers. "Public Default
// Function" gives true; "Public x" gives false, which leaves it to parseClass as a field or to
// parseBody as an error.
bool Parser::definitionAhead() const
{
    int i = 0;
    if (isKw(Kw::Public) || isKw(Kw::Private)) {
        ++i;
        if (isWord("default", i)) ++i;
    }
    return isKw(Kw::Sub, i) || isKw(Kw::Function, i) || isKw(Kw::Class, i) || isWord("property", i);
}

// These words end any block. The method that opened the block checks whether the word found is the
// right one for it.
bool Parser::atTerminator() const
{
    return isKw(Kw::End) || isKw(Kw::Else) || isKw(Kw::ElseIf) || isKw(Kw::Case) || isKw(Kw::Next)
        || isKw(Kw::Loop) || isKw(Kw::Wend);
}

// Statements up to a terminator (End, Else, ElseIf, Case, Next, Loop, Wend).
Body Parser::parseBody(int32_t errAtEof)
{
    // Blocks nest by recursion through parseStatement, so each open block counts towards the depth
    // limit.
    Depth d(*this);
    Body body;
    for (;;) {
        // Also passes over the end of the opening line, so callers may come here straight after
        // Then or Else.
        skipEos();
        if (peek().kind == Tok::Eof) fail(errAtEof);
        if (atTerminator()) return body;
        // Procedures and classes can't appear inside a body, and neither can Public or Private
        // declarations.
        if (definitionAhead() || isKw(Kw::Public) || isKw(Kw::Private)) fail(errSyntax);
        Stmt *s = parseStatement(false);
        // A null statement is one that leaves nothing to run, as Stop does.
        if (s) body.push_back(s);
        expectEos();
    }
}

// topLevel matters only to Dim and Const, which pass it to declare. The result may be null, so
// callers test it before storing it.
Stmt *Parser::parseStatement(bool topLevel)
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
        // The target is read as a name chain and not as an expression; otherwise the '=' would be
        // taken for a comparison.
        s->target = parseLvalue();
        expectOp(Op::Eq, errExpectedEqual);
        s->value = parseExpr();
        return s;
    }
    case Kw::Call: {
        next();
        auto *s = make<CallStmt>(t);
        Expr *e = parseLvalue();
        // Rules out a bare Me, which parseLvalue accepts but which can't be called.
        if (e->kind != EK::Name && e->kind != EK::Member && e->kind != EK::Call) fail(errExpectedIdentifier);
        s->call = e;
        return s;
    }
    case Kw::Stop: next(); return nullptr;
    // parseBody stops at Loop and Next before it gets here, so these errors arise from callers
    // without that test, such as parseLineStatements.
    case Kw::Loop: fail(errLoopWithoutDo);
    case Kw::Next: fail(errUnexpectedNext);
    default: fail(errExpectedStatement);
    }
}

// A name chain: x, .x, Me.x, a.b(1).c, f(1)(2)
Expr *Parser::parseLvalue()
{
    // Goes through none of the operator levels, so it stops before '=' and leaves that to the
    // caller.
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

// Reads a name chain first and decides by what follows: '=' makes an assignment, the end of the
// statement a call without further arguments, and anything else the start of an argument list
// without parentheses.
Stmt *Parser::parseAssignOrCall()
{
    const Token &start = peek();
    const size_t startPos = m_pos;
    Expr *chain = parseLvalue();
    if (isOp(Op::Eq)) {
        next();
        auto *s = make<AssignStmt>(start);
        s->kind = SK::Assign;
        s->target = chain;
        // Only the first '=' assigns. In a = b = c, the value given to a is the comparison of b
        // with c.
        s->value = parseExpr();
        return s;
    }
    auto *s = make<CallStmt>(start);
    // Else ends the call too, for the single-line form "If a Then foo Else bar".
    if (atEos() || isKw(Kw::Else)) {
        if (chain->kind == EK::Call) {
            auto *c = static_cast<CallExpr *>(chain);
            // foo(x) as a statement passes (x) by value; foo(x, y) is refused.
            if (c->args.size() > 1) failAt(errParensOnSubCall, c);
            // Wrapping the argument in a ParenExpr gives foo(x) the same tree as foo (x), read as
            // a parenthesised expression. An omitted argument is null and is left alone.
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
    // In "foo (a), b" parsePostfix has taken (a) for the argument list, but the comma shows that
    // it only begins the first argument. The call is dropped, foo becomes the target, and reading
    // starts again at the '(', which gives the two arguments (a) and b.
    if (chain->kind == EK::Call) {
        // Read again from the last '(' as the start of the arguments.
        auto *c = static_cast<CallExpr *>(chain);
        target = c->target;
        // parsePostfix set this flag when it saw the '('. It must be cleared, as the parentheses
        // now belong to an argument.
        if (target->kind == EK::Name) static_cast<NameExpr *>(target)->calledWithParens = false;
        // rewindTo sets the position itself; if it finds no entry for the call, the parser stands
        // at the start of the statement when it fails.
        m_pos = startPos;
        rewindTo(c);
    }
    auto *call = make<CallExpr>(start);
    call->target = target;
    for (;;) {
        // A comma where an argument should start means an omitted one: "foo a, , b" gives a, null,
        // b.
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
void Parser::rewindTo(const CallExpr *c)
{
    // parsePostfix records an entry for each call it builds, so a call from elsewhere has none and
    // ends in a syntax error.
    auto it = m_parenPos.find(c);
    if (it == m_parenPos.end()) fail(errSyntax);
    m_pos = it->second;
}

// "(3, 4)" after a declared name: the upper bounds, integer literals only.
bool Parser::parseDimBounds(std::vector<int32_t> &bounds)
{
    // The result tells an array from a plain variable, and bounds gives its shape: "a" returns
    // false, "a()" returns true with no bounds, and "a(3, 4)" returns true with 3 and 4. Class
    // fields are read by this method too.
    if (!isOp(Op::LParen)) return false;
    next();
    if (!isOp(Op::RParen)) {
        for (;;) {
            // Tests the token itself, not an expression, so a sign or a constant's name is
            // refused.
            if (peek().kind != Tok::Literal || !peek().value.isNumericType()) fail(errExpectedInteger);
            bounds.push_back(next().value.toLong());
            if (isOp(Op::Comma)) { next(); continue; }
            break;
        }
    }
    expectOp(Op::RParen, errExpectedRParen);
    return true;
}

Stmt *Parser::parseDim(const Token &t, bool topLevel)
{
    auto *s = make<DimStmt>(t);
    do {
        if (!isIdent()) fail(errExpectedIdentifier);
        const Token &nameTok = next();
        DimItem item;
        item.target = nameExpr(nameTok);
        item.isArray = parseDimBounds(item.bounds);
        declare(item.target->name, nameTok, topLevel, false, com::Variant(), false);
        // The comma is consumed only if there is one; "(next(), true)" makes the loop go on
        // whatever next returns.
        s->items.push_back(std::move(item));
    } while (isOp(Op::Comma) && (next(), true));
    return s;
}

// Records a name according to where it stands. In a procedure it gets the next local cell, at the
// top level of the module it becomes a global, and in a block of module code nothing is recorded.
void Parser::declare(const QString &name, const Token &at, bool topLevel, bool isConst, const com::Variant &value,
                     bool hasValue)
{
    const QString lower = name.toLower();
    if (m_unit->proc) {
        if (m_unit->locals.contains(lower)) throw CompileError{errNameRedefined, at.line, at.col};
        // Parameters already occupy the first cells and the same map, so in Sub s(a, b) a Dim c
        // gets cell 2, and a Dim a is a redefinition.
        m_unit->locals.insert(lower, m_unit->cells++);
        return;
    }
    // Code inside a module-level If or loop gets here with topLevel false. The name then stands
    // only in its statement node.
    if (!topLevel) return;
    // Procedures and classes use the same set, so Dim x and Sub X in one module collide.
    if (m_declared.contains(lower)) throw CompileError{errNameRedefined, at.line, at.col};
    m_declared.insert(lower, true);
    m_m.globals.push_back(GlobalDecl{name, isConst, hasValue, value});
}

Stmt *Parser::parseConst(bool topLevel)
{
    const Token &t = next();
    auto *s = make<ConstStmt>(t);
    do {
        if (!isIdent()) fail(errExpectedIdentifier);
        const Token &nameTok = next();
        expectOp(Op::Eq, errExpectedEqual);
        Expr *value = parseExpr();
        // A plain literal can be given to the declaration at once. Const a = -5 counts as one,
        // since negate folds the sign, but Const a = 1 + 2 doesn't; its value is found only in the
        // statement's expression.
        const bool isLiteral = value->kind == EK::Literal;
        declare(nameTok.text, nameTok, topLevel, true,
                isLiteral ? static_cast<LiteralExpr *>(value)->value : com::Variant(), isLiteral);
        s->items.emplace_back(nameExpr(nameTok), value);
    } while (isOp(Op::Comma) && (next(), true));
    return s;
}

// Unlike Dim, this requires the parentheses, accepts any expression as a bound, and declares
// nothing.
Stmt *Parser::parseReDim()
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

Stmt *Parser::parseIf()
{
    const Token &t = next();
    auto *s = make<IfStmt>(t);
    Expr *cond = parseExpr();
    expectKw(Kw::Then, errExpectedThen);
    // What follows Then decides the form: anything but the end of the statement makes it a
    // single-line If.
    if (!atEos()) {
        // Single-line form: statements joined by ':' up to the line's end.
        Body then = parseLineStatements();
        s->branches.emplace_back(cond, std::move(then));
        if (isKw(Kw::Else)) {
            next();
            s->elseBody = parseLineStatements();
        }
        // A closing End If is optional in the single-line form.
        if (isKw(Kw::End) && isKw(Kw::If, 1)) { next(); next(); }
        // An Else may be left over here when this If is nested in another on the same line. In "If
        // a Then If b Then c Else d Else e" the inner If takes the first Else and leaves the
        // second to the outer one.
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
        // An End that closes something else is reported as a missing If, any other terminator as a
        // missing End.
        fail(isKw(Kw::End) ? errExpectedIf : errExpectedEnd);
    }
}

Body Parser::parseLineStatements()
{
    Depth d(*this);
    Body body;
    for (;;) {
        // The end of the line is tested before the separators, so the next test skips only a ':'
        // within the line. Else and End If are left for parseIf to consume.
        if (atNewline() || isKw(Kw::Else)) return body;
        if (peek().kind == Tok::Eos) { next(); continue; }
        if (isKw(Kw::End) && isKw(Kw::If, 1)) return body;
        Stmt *st = parseStatement(false);
        if (st) body.push_back(st);
        if (!atEos() && !isKw(Kw::Else) && !(isKw(Kw::End) && isKw(Kw::If, 1))) fail(errExpectedEndOfStatement);
    }
}

Stmt *Parser::parseSelect()
{
    const Token &t = next();
    expectKw(Kw::Case, errExpectedCase);
    auto *s = make<SelectStmt>(t);
    s->subject = parseExpr();
    expectEos();
    // Passes over blank lines before the first Case. Later cases don't need this, as parseBody
    // stops right at the next terminator.
    skipEos();
    for (;;) {
        // Tested before Case, so a Select with no cases at all is accepted.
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
            // One Case can list several values that share a body: Case 1, 2, 5 stores three
            // expressions.
            c.values.push_back(parseExpr());
            if (isOp(Op::Comma)) { next(); continue; }
            break;
        }
        expectEos();
        c.body = parseBody(errExpectedEnd);
        s->cases.push_back(std::move(c));
    }
}

// Reads past the names after Next, as in "Next i" or "Next i, j". They are optional and leave
// nothing in the tree.
void Parser::skipNextCounter()
{
    while (isIdent()) {
        next();
        if (!isOp(Op::Comma)) break;
        next();
    }
}

Stmt *Parser::parseFor()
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
    // step is an ordinary word and no operator, so the expression after To ends before it. Without
    // it, s->step is left as it was made.
    if (isWord("step")) { next(); s->step = parseExpr(); }
    s->body = parseForBody();
    return s;
}

// The statements of a For or For Each, then its Next and counters.
Body Parser::parseForBody()
{
    expectEos();
    // The count is raised for the body only and belongs to the unit, so parseExit accepts Exit For
    // just where a For of the same procedure, or of the module code, is open.
    ++m_unit->forDepth;
    Body body = parseBody(errExpectedNext);
    --m_unit->forDepth;
    expectKw(Kw::Next, errExpectedNext);
    skipNextCounter();
    return body;
}

// The condition may stand after Do or after Loop, but not at both ends, and may be missing
// altogether, which leaves cond unset.
Stmt *Parser::parseDo()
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
        // A condition already read after Do makes a second one after Loop an error.
        if (s->cond) fail(errExpectedEndOfStatement);
        s->until = next().kw == Kw::Until;
        s->cond = parseExpr();
        // Marks the condition as tested after the body; one read after Do leaves atTop untouched.
        s->atTop = false;
    }
    return s;
}

// Uses the same node as Do with its condition at the top. doDepth isn't raised, so a While block
// alone doesn't permit Exit Do.
Stmt *Parser::parseWhile()
{
    const Token &t = next();
    auto *s = make<DoStmt>(t);
    s->cond = parseExpr();
    expectEos();
    s->body = parseBody(errExpectedWend);
    expectKw(Kw::Wend, errExpectedWend);
    return s;
}

Stmt *Parser::parseWith()
{
    const Token &t = next();
    auto *s = make<WithStmt>(t);
    // The object is read before withDepth goes up, so in a nested "With .x" the dot refers to the
    // enclosing block.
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

Stmt *Parser::parseExit()
{
    const Token &t = next();
    auto *s = make<ExitStmt>(t);
    // Null in module-level code, where Exit Sub, Exit Function and Exit Property are all refused.
    const Proc *p = m_unit->proc;
    if (isKw(Kw::For)) {
        if (m_unit->forDepth == 0) fail(errInvalidExit);
        s->what = ExitKind::For;
    } else if (isKw(Kw::Do)) {
        if (m_unit->doDepth == 0) fail(errInvalidExit);
        s->what = ExitKind::Do;
    } else if (isKw(Kw::Sub)) {
        // The word must match the kind of procedure: Exit Sub inside a Function is an error.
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
    // Consumes the word after Exit, which the branches above only looked at.
    next();
    return s;
}

// Accepts two forms, On Error Resume Next and On Error GoTo 0. Only the first sets resumeNext.
Stmt *Parser::parseOnError()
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
        // The target must be a numeric literal equal to zero; labels and other numbers are syntax
        // errors. The type is tested before toLong is called on the value.
        if (peek().kind != Tok::Literal || !peek().value.isNumericType() || peek().value.toLong() != 0)
            fail(errSyntax);
        next();
    } else {
        fail(errSyntax);
    }
    return s;
}

} // namespace script::detail
