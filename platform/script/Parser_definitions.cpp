// Procedures, properties and classes: headers, parameters, members and
// their checks.

#include "Parser.h"

namespace script::detail {

// Reads one definition, from an optional Public or Private to its closing End line. A null cls
// means module level. The work is done on a fresh Unit that holds the parameter and local cells,
// and m_unit points to that Unit only while the header and body are read. Nested definitions can't
// occur, because parseBody refuses them.
void Parser::parseDefinition(ClassDef *cls)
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
    // A class is handed on whole to parseClass. Finding one while cls is set means a class within
    // a class, which is a syntax error.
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
        // The callers got here through definitionAhead, so a word that is neither Sub nor Function
        // is taken to be Property and skipped without a test.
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
        fail(errDefaultOnLetOrSet);
    const Token &nameTok = peek();
    p->name = expectIdent();
    p->lower = p->name.toLower();

    Unit unit;
    unit.proc = p;
    unit.cls = cls;
    Unit *outer = m_unit;
    m_unit = &unit;
    // The parameter list may be left out altogether: after the name comes either '(' or the end of
    // the statement.
    if (!isOp(Op::LParen) && !atEos()) fail(errExpectedLParen);
    if (isOp(Op::LParen)) {
        next();
        if (!isOp(Op::RParen)) {
            for (;;) {
                Param prm;
                // ByRef and no keyword give the same Param; only ByVal sets a flag.
                if (isKw(Kw::ByVal)) { next(); prm.byVal = true; }
                else if (isKw(Kw::ByRef)) { next(); }
                const Token &pt = peek();
                prm.name = expectIdent();
                // An empty pair of parentheses after a parameter name is accepted and leaves no
                // trace in the Param.
                if (isOp(Op::LParen)) { next(); expectOp(Op::RParen, errExpectedRParen); }
                const QString lower = prm.name.toLower();
                if (unit.locals.contains(lower)) throw CompileError{errNameRedefined, pt.line, pt.col};
                // Cells are handed out in order, so a parameter's cell number equals its position
                // in the list.
                unit.locals.insert(lower, unit.cells++);
                p->params.push_back(prm);
                if (isOp(Op::Comma)) { next(); continue; }
                break;
            }
        }
        expectOp(Op::RParen, errExpectedRParen);
    }
    // Let and Set need at least one parameter. The error is placed at the name, since the parser
    // has already gone past the list.
    if ((p->kind == ProcKind::PropertyLet || p->kind == ProcKind::PropertySet) && p->params.empty())
        throw CompileError{errPropertyNeedsArgument, nameTok.line, nameTok.col};
    // The result cell comes straight after the parameters and before the body's locals. For
    // Function f(a, b), a is 0, b is 1, the result is 2 and the first Dim gets 3.
    if (p->kind == ProcKind::Function || p->kind == ProcKind::PropertyGet) p->resultSlot = unit.cells++;
    expectEos();
    p->body = parseBody(errExpectedEnd);
    // parseBody stops at whichever terminator comes first, such as a stray Next or Loop, so the
    // word has to be checked here.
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
        // Class procedures wait for parseClass to resolve them, since a body may use members
        // declared further down. The Unit moves to the heap to outlive this call, after m_unit has
        // stopped pointing to it.
        m_pendingClassUnits.push_back(std::make_unique<Unit>(std::move(unit)));
    } else {
        if (m_declared.contains(p->lower)) throw CompileError{errNameRedefined, nameTok.line, nameTok.col};
        m_declared.insert(p->lower, true);
        resolve(unit);
    }
    // Only the owning pointer moves. The Proc stays at its address, so the pointers to it held by
    // the class member and the Unit remain good.
    m_m.procs.push_back(std::move(proc));
}

// Files a procedure under its lower-case name. Property Get, Let and Set of one name share a
// single ClassMember, each in its own slot, whereas a Sub or Function needs the name to itself.
void Parser::addClassMember(ClassDef &cls, Proc *p, const Token &at)
{
    auto it = cls.memberIndex.constFind(p->lower);
    int idx;
    if (it == cls.memberIndex.constEnd()) {
        idx = int(cls.members.size());
        // The first procedure of a name settles the member's spelling and visibility; each Proc
        // still carries its own isPublic.
        cls.members.push_back(ClassMember{p->name, p->isPublic});
        cls.memberIndex.insert(p->lower, idx);
    } else {
        idx = *it;
    }
    // The reference is taken only after the push_back above, which may move the vector's elements.
    ClassMember &m = cls.members[size_t(idx)];
    Proc **slot = nullptr;
    switch (p->kind) {
    case ProcKind::Sub: case ProcKind::Function: slot = &m.method; break;
    case ProcKind::PropertyGet: slot = &m.get; break;
    case ProcKind::PropertyLet: slot = &m.let; break;
    case ProcKind::PropertySet: slot = &m.set; break;
    }
    // Get X followed by Let X passes, as the slots differ. A second Get X, a Sub X beside them, or
    // a field named X is a redefinition.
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

void Parser::parseClass()
{
    next();  // Class
    auto cls = std::make_unique<ClassDef>();
    ClassDef *c = cls.get();
    c->module = &m_m;
    const Token &nameTok = peek();
    c->name = expectIdent();
    c->lower = c->name.toLower();
    // m_declared is shared with module-level procedures and variables, so a class can't take a
    // name that one of them already has, whatever the case of its letters.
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
        // This test must come before the field branch, because Public and Private can start
        // either. "Public Sub" is a definition, "Public x" a field.
        if (definitionAhead()) { parseDefinition(c); continue; }
        if (isKw(Kw::Dim) || isKw(Kw::Public) || isKw(Kw::Private)) {
            // Dim declares a public field; only Private hides it.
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
                // Both indexes are read before the push_backs, so they name the places about to be
                // filled. A field that follows one method and one field gets field index 1 and
                // member index 2.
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
    // By now memberIndex is complete, so a method can refer to a field or method that comes after
    // it. The list is emptied so that the next class doesn't resolve these units again.
    for (auto &u : m_pendingClassUnits) resolve(*u);
    m_pendingClassUnits.clear();
    m_m.classes.push_back(std::move(cls));
}

} // namespace script::detail
