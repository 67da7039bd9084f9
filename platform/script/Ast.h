#pragma once

// The compiled form of a block: expressions and statements with names bound
// to local slots where the compiler could, caches for the names and members
// that resolve at run time, and for each node the routine that runs it,
// chosen once for the node's shape (a local, a literal, an integer
// comparison, a call of a procedure, an append to a text ...).

#include "Lexer.h"
#include "ScriptObjects.h"

#include "com/Dispatch.h"

#include <QHash>
#include <QString>

#include <memory>
#include <typeinfo>
#include <vector>

namespace script::detail {

struct Module;
struct Proc;
struct ClassDef;
struct Global;
struct Expr;
struct Stmt;
struct Frame;
class Interp;

/// How a statement ends: normally, or leaving a loop or the procedure.
enum class Flow : uint8_t { Normal, ExitFor, ExitDo, ExitProc };

// The routines that run nodes. A value comes back by reference when it is a
// variable or a literal, else in `tmp`; a condition comes back as its truth.
using RefFn = const com::Variant &(*)(Interp &, const Expr *, Frame &, com::Variant &tmp);
using TestFn = bool (*)(Interp &, const Expr *, Frame &);
using ExecFn = Flow (*)(Interp &, const Stmt *, Frame &);

/// A number of the common kinds (Integer, Long, Double) held apart from any
/// Variant, so that arithmetic on locals and literals passes it in registers.
/// Kind Empty: the expression's value is not such a number (or the operator
/// would fail), and its general routine must decide.
struct Num {
    union {
        int64_t i;
        double d;
    };
    com::Variant::Kind kind;
};
/// An operand as a statement's routine for numbers reads it, taken out of
/// the tree when the block is linked: a local's slot, a literal's number
/// (both, for a local by a literal: i * 2).
struct NumOperand {
    int32_t slot = -1;
    Num number{{0}, com::Variant::Kind::Empty};
};
/// What such a routine reads: one load away, where the tree has three.
struct NumPlan {
    int32_t target = -1;   // the slot of the local assigned
    NumOperand left, right;
};
// An expression with no effects (locals, literals and arithmetic on them):
// its number, if it is one. Asking cannot fail and changes nothing, so the
// general routine may evaluate the expression afresh after a Num of Empty.
using NumFn = Num (*)(const Expr *, Frame &);

// The general routines, which handle every shape; link() puts faster ones
// in their place where the shape allows.
const com::Variant &anyRef(Interp &in, const Expr *x, Frame &f, com::Variant &tmp);
bool anyTest(Interp &in, const Expr *x, Frame &f);
Flow anyExec(Interp &in, const Stmt *s, Frame &f);

struct Node {
    virtual ~Node() = default;
    int line = 0;
    int col = 0;
};

enum class EK : uint8_t { Literal, Name, Member, Call, Unary, Binary, New, Me, Paren };

struct Expr : Node {
    explicit Expr(EK k) : kind(k) {}
    EK kind;
    int depth = 1;  // height of the tree below, bounded by the parser
    RefFn ref = anyRef;
    TestFn test = anyTest;
    NumFn num = nullptr;   // set only where the expression has no effects
};

struct LiteralExpr : Expr {
    LiteralExpr() : Expr(EK::Literal) {}
    com::Variant value;
    // A number or text written in the source: comparisons convert the other
    // side to its type, where two variables would compare by kind.
    bool hard = false;
    // The value as a number of the common kinds (Empty for any other
    // value), made once when the block is linked.
    Num number{{0}, com::Variant::Kind::Empty};
};

enum class NameKind : uint8_t { Unresolved, Local, Field, ClassMember, Global };

struct NameExpr : Expr {
    NameExpr() : Expr(EK::Name) {}
    QString name;
    QString lower;
    NameKind nk = NameKind::Unresolved;
    int slot = -1;          // Local: the slot; Global inside a procedure: the implicit local
    int index = -1;         // Field or ClassMember index
    bool calledWithParens = false;
    // Run-time binding of a global name, valid while the engine's name
    // version is unchanged.
    mutable uint64_t cacheVersion = 0;
    mutable Global *cacheGlobal = nullptr;
};

/// A late-bound member cache: the object seen last and the id it gave.
struct MemberCache {
    std::weak_ptr<com::IDispatchable> object;
    const com::IDispatchable *raw = nullptr;
    com::DispId id = com::kDispIdUnknown;
    const ClassDef *cls = nullptr;   // a VBScript class seen last, and its member
    int classMember = -1;
};

struct MemberExpr : Expr {
    MemberExpr() : Expr(EK::Member) {}
    Expr *object = nullptr;  // null: member of the innermost With
    int withDepth = -1;
    QString name;
    QString lower;
    mutable MemberCache cache;
};

struct CallExpr : Expr {
    CallExpr() : Expr(EK::Call) {}
    Expr *target = nullptr;
    std::vector<Expr *> args;   // null entries: omitted arguments
    mutable MemberCache cache;  // for obj.m(args) and obj(args)
    // The procedure these arguments were last found to suit the lean call
    // for, valid while the engine's name version is unchanged.
    mutable const Proc *leanProc = nullptr;
    mutable uint64_t leanVersion = 0;
    // obj.m(args) on a host object: the dynamic type of the object seen
    // last and its member's straight road (null: it has none).
    mutable const std::type_info *directClass = nullptr;
    mutable DirectMember direct = nullptr;
};

enum class UnOp : uint8_t { Neg, Not };
struct UnaryExpr : Expr {
    UnaryExpr() : Expr(EK::Unary) {}
    UnOp op = UnOp::Neg;
    Expr *operand = nullptr;
};

enum class BinOp : uint8_t { Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat, Eq, Ne, Lt, Gt, Le, Ge, Is, And, Or, Xor, Eqv, Imp };
struct BinaryExpr : Expr {
    BinaryExpr() : Expr(EK::Binary) {}
    BinOp op = BinOp::Add;
    Expr *left = nullptr;
    Expr *right = nullptr;
};

struct NewExpr : Expr {
    NewExpr() : Expr(EK::New) {}
    QString className;
    QString lower;
};

struct MeExpr : Expr {
    MeExpr() : Expr(EK::Me) {}
};

struct ParenExpr : Expr {
    ParenExpr() : Expr(EK::Paren) {}
    Expr *inner = nullptr;
};

enum class SK : uint8_t { Assign, Set, Call, Dim, ReDim, Erase, Const, If, Select, For, ForEach, Do, With, Exit, OnError };

struct Stmt : Node {
    explicit Stmt(SK k) : kind(k) {}
    SK kind;
    ExecFn exec = anyExec;
};
using Body = std::vector<Stmt *>;

struct AssignStmt : Stmt {
    AssignStmt() : Stmt(SK::Assign) {}  // Assign, or Set when kind says so
    Expr *target = nullptr;
    Expr *value = nullptr;
    ExecFn general = anyExec;   // where a routine for numbers hands the rest
    NumPlan plan;               // what a routine for numbers reads
};

struct CallStmt : Stmt {
    CallStmt() : Stmt(SK::Call) {}
    Expr *call = nullptr;   // a Name, Member or Call expression
};

struct DimItem {
    NameExpr *target = nullptr;
    std::vector<int32_t> bounds;   // upper bounds; empty: a scalar
    bool isArray = false;          // "Dim a()" declares a dynamic array
};
struct DimStmt : Stmt {
    DimStmt() : Stmt(SK::Dim) {}
    std::vector<DimItem> items;
};

struct ReDimItem {
    Expr *target = nullptr;
    std::vector<Expr *> bounds;
};
struct ReDimStmt : Stmt {
    ReDimStmt() : Stmt(SK::ReDim) {}
    bool preserve = false;
    std::vector<ReDimItem> items;
};

struct EraseStmt : Stmt {
    EraseStmt() : Stmt(SK::Erase) {}
    std::vector<Expr *> targets;
};

struct ConstStmt : Stmt {
    ConstStmt() : Stmt(SK::Const) {}
    std::vector<std::pair<NameExpr *, Expr *>> items;
};

struct IfStmt : Stmt {
    IfStmt() : Stmt(SK::If) {}
    std::vector<std::pair<Expr *, Body>> branches;
    Body elseBody;
    NumPlan plan;   // what a routine comparing numbers reads
};

struct SelectStmt : Stmt {
    SelectStmt() : Stmt(SK::Select) {}
    Expr *subject = nullptr;
    struct Case {
        std::vector<Expr *> values;
        Body body;
    };
    std::vector<Case> cases;
    bool hasElse = false;
    Body elseBody;
};

struct ForStmt : Stmt {
    ForStmt() : Stmt(SK::For) {}
    Expr *counter = nullptr;
    Expr *from = nullptr;
    Expr *to = nullptr;
    Expr *step = nullptr;
    Body body;
};

struct ForEachStmt : Stmt {
    ForEachStmt() : Stmt(SK::ForEach) {}
    Expr *element = nullptr;
    Expr *collection = nullptr;
    Body body;
};

struct DoStmt : Stmt {
    DoStmt() : Stmt(SK::Do) {}
    Expr *cond = nullptr;   // null: no condition
    bool atTop = true;
    bool until = false;
    Body body;
};

struct WithStmt : Stmt {
    WithStmt() : Stmt(SK::With) {}
    Expr *object = nullptr;
    Body body;
};

enum class ExitKind : uint8_t { Sub, Function, Property, For, Do };
struct ExitStmt : Stmt {
    ExitStmt() : Stmt(SK::Exit) {}
    ExitKind what = ExitKind::Sub;
};

struct OnErrorStmt : Stmt {
    OnErrorStmt() : Stmt(SK::OnError) {}
    bool resumeNext = false;
};

enum class ProcKind : uint8_t { Sub, Function, PropertyGet, PropertyLet, PropertySet };

struct Param {
    QString name;
    bool byVal = false;
};

struct Proc {
    QString name;
    QString lower;
    ProcKind kind = ProcKind::Sub;
    bool isPublic = true;
    bool isDefault = false;
    std::vector<Param> params;
    int resultSlot = -1;      // Function and Property Get
    int slotCount = 0;
    QHash<QString, int> localNames;   // for Execute inside the procedure
    Body body;
    Module *module = nullptr;
    ClassDef *cls = nullptr;
    int line = 0;
};

struct ClassMember {
    QString name;
    bool isPublic = true;
    int field = -1;
    Proc *get = nullptr;
    Proc *let = nullptr;
    Proc *set = nullptr;
    Proc *method = nullptr;   // Sub or Function
};

struct FieldDef {
    QString name;
    std::vector<int32_t> bounds;
    bool isArray = false;
};

struct ClassDef {
    QString name;
    QString lower;
    std::vector<FieldDef> fields;
    std::vector<ClassMember> members;
    QHash<QString, int> memberIndex;  // lower-case name -> members
    Proc *initialize = nullptr;
    Proc *terminate = nullptr;
    int defaultMember = -1;
    Module *module = nullptr;
};

/// A module-level declaration registered before the block's statements run.
struct GlobalDecl {
    QString name;
    bool isConst = false;
    bool hasValue = false;
    com::Variant value;
};

/// One compiled block.
struct Module {
    std::vector<std::unique_ptr<Node>> arena;
    std::vector<std::unique_ptr<Proc>> procs;
    std::vector<std::unique_ptr<ClassDef>> classes;
    std::vector<GlobalDecl> globals;
    Body top;
    Expr *expression = nullptr;   // ParseMode::Expression
    int topSlots = 0;
    bool optionExplicit = false;

    template <class T>
    T *make(int line, int col)
    {
        auto p = std::make_unique<T>();
        p->line = line;
        p->col = col;
        T *raw = p.get();
        arena.push_back(std::move(p));
        return raw;
    }
};

enum class ParseMode { Block, Expression };

/// Compiles `source`; throws CompileError.
std::shared_ptr<Module> compile(const QString &source, ParseMode mode = ParseMode::Block);

/// Chooses the routine of every node of `m` from its shape, once its names are bound.
void link(Module &m);

} // namespace script::detail
