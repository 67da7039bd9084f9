/*
 * Checks late-bound access to an object: calls by name or id, conversion of Variant arguments to
 * C++ parameter types, write-back, error numbers, and the type descriptions drawn from the same
 * registrations. Basket registers its member functions in a dispatch table. The tests reach them
 * through helpers such as callMethod and getProperty, or through invoke and InvokeHook, and then
 * compare the Variants that come back. The table is static and shared between baskets, while the
 * items belong to one basket, so every test builds its own.
 */
#include "ComTestSupport.h"
#include "com/Dispatchable.h"
#include "com/Operators.h"
#include "com/TypeInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace com;
using namespace comtest;

namespace {

// The signatures differ on purpose: an indexed property, an optional argument, by-reference
// Variants, a Variant that may be missing, a rest list and an object pointer. Changing a parameter
// type here also changes what the type tests below expect.
class Basket : public Dispatchable<Basket> {
public:
    static const DispatchTable<Basket> &dispatchTable()
    {
        // Built on the first call and shared afterwards, so entries hold member pointers and the
        // enumerator is handed the basket to walk instead of capturing one. Because "Item" is the
        // default member, calls through kDispIdDefault end in item() and setItem().
        static const auto t = DispatchTable<Basket>("Basket")
            .property("Total", &Basket::total, &Basket::setTotal)
            .property("Item", &Basket::item, &Basket::setItem)
            .method("Add", &Basket::add)
            .method("Split", &Basket::split)
            .method("Describe", &Basket::describe)
            .method("Sum", &Basket::sum)
            .objectProperty("Parent", &Basket::parent, &Basket::setParent)
            .defaultMember("Item")
            .enumerator([](Basket &b) { return std::make_unique<VectorEnum>(b.m_items); });
        return t;
    }

    Currency total() const { return m_total; }
    void setTotal(Currency c) { m_total = c; }
    Variant item(int32_t index) const
    {
        // Valid indexes run from 0 to size - 1. The sign is tested before the cast, so size_t
        // never receives a negative value. Index 5 of an empty basket raises vbErrSubscript.
        if (index < 0 || size_t(index) >= m_items.size()) raiseError(vbErrSubscript);
        return m_items[size_t(index)];
    }
    void setItem(int32_t index, const Variant &v)
    {
        // Assignment replaces an existing item and never grows the list, so an index equal to the
        // size raises an error too.
        if (index < 0 || size_t(index) >= m_items.size()) raiseError(vbErrSubscript);
        m_items[size_t(index)] = v;
    }
    int32_t add(const QString &name, std::optional<int32_t> quantity)
    {
        // An omitted quantity counts as 1, and zero or a negative one adds nothing. The result is
        // the size of the whole basket, not the number just added: one item followed by one more
        // returns 2.
        for (int32_t i = 0; i < quantity.value_or(1); ++i) m_items.emplace_back(name);
        return int32_t(m_items.size());
    }
    // Splits an amount into a whole part and cents, written back by reference.
    void split(double amount, Variant &whole, Variant &cents)
    {
        // The conversion cuts toward zero, so 12.34 gives 12.
        whole = int32_t(amount);
        // Rounding is needed because 12.34 - 12 is slightly below 0.34 in binary: times 100 it is
        // 33.99..., which a plain cast would turn into 33 instead of 34.
        cents = int32_t(std::lround((amount - int32_t(amount)) * 100));
    }
    QString describe(const Variant &prefix) const
    {
        // The parameter is a Variant, not a std::optional, so an omitted prefix arrives as a
        // missing mark and has to be tested before toString().
        return (prefix.isMissing() ? QStringLiteral("cesto") : prefix.toString()) + QStringLiteral(": ")
            + QString::number(m_items.size());
    }
    double sum(std::span<Variant> values)
    {
        double s = 0;
        // Elements are converted one by one, so mixed types add up: 1 + 2.5 + "3" gives 6.5. An
        // empty list gives 0.
        for (auto &v : values) s += v.toDouble();
        return s;
    }
    DispatchPtr parent() const { return m_parent; }
    void setParent(DispatchPtr p) { m_parent = std::move(p); }

private:
    Currency m_total;
    // One entry per unit, so adding "a" with quantity 3 takes three slots.
    std::vector<Variant> m_items;
    DispatchPtr m_parent;
};

} // namespace

TEST(Dispatch, MembersByNameIgnoreCase)
{
    auto b = std::make_shared<Basket>();

    // The name differs in case from the registered "Add", and the 16-bit 2 has to be widened to
    // the int32_t that add() takes.
    callMethod(b, QStringLiteral("ADD"), {Variant("pane"), Variant(int16_t(2))});
    letProperty(b, QStringLiteral("total"), Variant("12,5"));

    EXPECT_EQ(getProperty(b, QStringLiteral("Item"), {Variant(int32_t(1))}), Variant("pane"));
    // Currency counts ten-thousandths: the text "12,5" is read as 12.5 and stored as 125000.
    EXPECT_EQ(getProperty(b, QStringLiteral("Total")), Variant(Currency{125000}));
    EXPECT_EQ(b->typeName(), QStringLiteral("Basket"));
}

TEST(Dispatch, ByReferenceArgumentsAreWrittenBack)
{
    auto b = std::make_shared<Basket>();
    // The last two slots start Empty and receive the results.
    std::vector<Variant> args{Variant(12.34), Variant(), Variant()};

    // Calls invoke with a named vector, because the written-back values are read from that same
    // vector after the call.
    invoke(b, QStringLiteral("Split"), DispKind::Method, args);

    EXPECT_EQ(args[1], Variant(int32_t(12)));
    EXPECT_EQ(args[2], Variant(int32_t(34)));
}

TEST(Dispatch, OptionalAndRestArguments)
{
    auto b = std::make_shared<Basket>();

    EXPECT_EQ(callMethod(b, QStringLiteral("Add"), {Variant("latte")}), Variant(int32_t(1)));
    // An explicit missing argument is treated like an omitted one: the quantity falls back to 1
    // and the count goes from 1 to 2.
    EXPECT_EQ(callMethod(b, QStringLiteral("Add"), {Variant("uova"), Variant::missing()}), Variant(int32_t(2)));
    EXPECT_EQ(callMethod(b, QStringLiteral("Describe")), Variant("cesto: 2"));
    EXPECT_EQ(callMethod(b, QStringLiteral("Sum"), {Variant(int16_t(1)), Variant(2.5), Variant("3")}), Variant(6.5));
}

TEST(Dispatch, DefaultMemberServesValuesAndIndexes)
{
    auto b = std::make_shared<Basket>();
    callMethod(b, QStringLiteral("Add"), {Variant("sale")});

    std::vector<Variant> getArgs{Variant(int32_t(0))};
    Variant v = b->invoke(kDispIdDefault, DispKind::Get, getArgs);
    // For Let the new value comes last, after the index.
    std::vector<Variant> letArgs{Variant(int32_t(0)), Variant("pepe")};
    b->invoke(kDispIdDefault, DispKind::Let, letArgs);

    // Read before the Let but compared after it: v keeps the old text, so what Get returned does
    // not follow later changes to the item.
    EXPECT_EQ(v, Variant("sale"));
    EXPECT_EQ(getProperty(b, QString(), {Variant(int32_t(0))}), Variant("pepe"));
}

TEST(Dispatch, ObjectPropertiesAndForEach)
{
    auto b = std::make_shared<Basket>();
    auto parent = std::make_shared<Basket>();
    callMethod(b, QStringLiteral("Add"), {Variant("a"), Variant(int32_t(3))});

    // Parent was registered with objectProperty and is assigned with setProperty, whereas Total
    // goes through letProperty.
    setProperty(b, QStringLiteral("Parent"), Variant(parent));
    std::vector<Variant> seen;
    auto e = b->newEnum();
    // next() fills v and returns false at the end, so v is reused and each value is copied into
    // seen.
    for (Variant v; e->next(v);) seen.push_back(v);

    // Compares identity, not content: the property must hand back the very object that was stored.
    EXPECT_TRUE(opIs(getProperty(b, QStringLiteral("Parent")), Variant(parent)));
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Dispatch, ErrorsOfLateBoundCalls)
{
    auto b = std::make_shared<Basket>();
    // Add needs its first argument and takes at most two, which gives both argument-count cases.
    // Item(5) fails inside the member itself, and its error number must reach the caller
    // unchanged.
    const ErrorCase cases[] = {
        {"unknown member", [&] { callMethod(b, QStringLiteral("Nope")); }, vbErrNoSuchMember},
        {"too many arguments", [&] { callMethod(b, QStringLiteral("Add"), {Variant("a"), Variant(1), Variant(2)}); },
         vbErrWrongArgs},
        {"required argument omitted", [&] { callMethod(b, QStringLiteral("Add")); }, vbErrArgNotOptional},
        {"argument of the wrong type", [&] { letProperty(b, QStringLiteral("Total"), Variant("molto")); },
         vbErrTypeMismatch},
        {"call on Nothing", [&] { callMethod(nullptr, QStringLiteral("Add")); }, vbErrObjectNotSet},
        {"error raised by the member", [&] { getProperty(b, QStringLiteral("Item"), {Variant(int32_t(5))}); },
         vbErrSubscript},
        {"unknown programmatic identifier", [] { CreateObject(QStringLiteral("No.Such")); }, vbErrCantCreateObject},
    };
    for (const auto &c : cases) EXPECT_EQ(errorNumberOf(c.call), c.number) << c.what;
}

TEST(Dispatch, CreateObjectByProgrammaticIdentifier)
{
    registerFactory(QStringLiteral("Test.Basket"), [] { return std::make_shared<Basket>(); });

    // Registered as "Test.Basket" and asked for in lower case, so the lookup has to ignore case.
    DispatchPtr o = CreateObject(QStringLiteral("test.basket"));

    ASSERT_TRUE(o);
    EXPECT_EQ(o->typeName(), QStringLiteral("Basket"));
    EXPECT_NE(o, CreateObject(QStringLiteral("Test.Basket")));  // a new object each time
}

TEST(Dispatch, MembersListTheirKinds)
{
    auto members = Basket().members();

    auto total = std::find_if(members.begin(), members.end(), [](auto &m) { return m.name == "Total"; });
    auto sum = std::find_if(members.begin(), members.end(), [](auto &m) { return m.name == "Sum"; });
    ASSERT_NE(total, members.end());
    ASSERT_NE(sum, members.end());
    // kinds is a set of bits: Total has a getter and a setter, hence Get and Let together.
    EXPECT_EQ(total->kinds, uint8_t(DispKind::Get) | uint8_t(DispKind::Let));
    // A rest list has no upper limit on its arguments, and -1 stands for that.
    EXPECT_EQ(sum->maxArgs, -1);
}

TEST(Dispatch, MembersTellTheTypesOfTheirResultAndParameters)
{
    struct TypeCase {
        const char *member;
        uint16_t result;
        std::vector<ParamInfo> params;
    };
    // The last two flags of a parameter are optional and byRef; its first field is left empty and
    // is not compared. A Variant parameter counts as optional because it can carry the missing
    // mark, while a plain double cannot. The span of Sum appears as a single optional array of
    // Variant.
    const TypeCase cases[] = {
        {"Add", vbLong, {{{}, vbString, false, false}, {{}, vbLong, true, false}}},
        {"Split", kVarTypeVoid, {{{}, vbDouble, false, false}, {{}, vbVariant, true, true}, {{}, vbVariant, true, true}}},
        {"Describe", vbString, {{{}, vbVariant, true, false}}},
        {"Sum", vbDouble, {{{}, uint16_t(vbArray | vbVariant), true, false}}},
        {"Total", vbCurrency, {}},                              // a property: its read
        {"Item", vbVariant, {{{}, vbLong, false, false}}},      // the read's index
        {"Parent", vbObject, {}},
    };
    const auto members = Basket().members();

    for (const TypeCase &c : cases) {
        auto m = std::find_if(members.begin(), members.end(), [&](auto &m) { return m.name == c.member; });
        ASSERT_NE(m, members.end()) << c.member;
        EXPECT_EQ(m->returnType, c.result) << c.member;
        // Must stop the test on a mismatch, since the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(m->params.size(), c.params.size()) << c.member;
        for (size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(m->params[i].varType, c.params[i].varType) << c.member << " " << i;
            EXPECT_EQ(m->params[i].optional, c.params[i].optional) << c.member << " " << i;
            EXPECT_EQ(m->params[i].byRef, c.params[i].byRef) << c.member << " " << i;
        }
    }
}

TEST(TypeInformation, AnObjectsInterfaceListsItsMembersUnderAStableIdentifier)
{
    tli::TLIApplication tli;
    auto basket = std::make_shared<Basket>();

    const tli::InterfaceInfoPtr itf = tli.InterfaceInfoFromObject(Variant(DispatchPtr(basket)));
    // A second, separate basket: the identifier has to depend on the class and not on the
    // instance.
    const tli::InterfaceInfoPtr again = tli.InterfaceInfoFromObject(Variant(DispatchPtr(std::make_shared<Basket>())));

    EXPECT_EQ(itf->Name, "_Basket");
    EXPECT_EQ(itf->Guid, again->Guid) << "the same class, the same identifier";
    // The interface and the class of the same name must not share an identifier.
    EXPECT_NE(itf->Guid, tli::guidOfName(QStringLiteral("class"), QStringLiteral("Basket")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                    .match(itf->Guid).hasMatch()) << itf->Guid.toStdString();
    auto split = std::find_if(itf->Members.begin(), itf->Members.end(), [](auto &m) { return m.Name == "Split"; });
    ASSERT_NE(split, itf->Members.end());
    EXPECT_EQ(split->InvokeKinds, tli::INVOKE_FUNC);
    EXPECT_EQ(split->ReturnType, kVarTypeVoid);
    ASSERT_EQ(split->Parameters.size(), 3u);
    EXPECT_EQ(split->Parameters[0].Flags, tli::PARAMFLAG_FIN);
    // A by-reference Variant is passed in, written back and may be left out, so it carries three
    // flags; the plain double before it carries just the first.
    EXPECT_EQ(split->Parameters[1].Flags, tli::PARAMFLAG_FIN | tli::PARAMFLAG_FOUT | tli::PARAMFLAG_FOPT);
    // The id in the description is the one the object itself answers to, so it can be used to call
    // the member.
    EXPECT_EQ(split->MemberId, basket->idOfName(QStringLiteral("Split")));
}

TEST(TypeInformation, InvokeHookCallsByNameOrIdAndRefusesWhatIsNoCall)
{
    tli::TLIApplication tli;
    auto basket = std::make_shared<Basket>();
    const Variant obj{DispatchPtr(basket)};
    std::vector<Variant> pane{Variant("pane"), Variant(int32_t(2))};
    std::vector<Variant> index{Variant(int32_t(1))};
    std::vector<Variant> total{Variant(3.5)};

    tli.InvokeHook(obj, Variant("add"), tli::INVOKE_FUNC, pane);
    tli.InvokeHook(obj, Variant("Total"), tli::INVOKE_PROPERTYPUT, total);
    // Here the member is given by id instead of by name. Index 1 exists because the first call
    // added two items.
    const Variant item = tli.InvokeHook(obj, Variant(basket->idOfName(QStringLiteral("Item"))), tli::INVOKE_PROPERTYGET, index);

    EXPECT_EQ(item, Variant("pane"));
    EXPECT_EQ(getProperty(basket, QStringLiteral("Total")), Variant(Currency{35000}));
    // The member exists, but INVOKE_UNKNOWN names no kind of call, so the request is refused as
    // invalid.
    EXPECT_EQ(errorNumberOf([&] { tli.InvokeHook(obj, Variant("Add"), tli::INVOKE_UNKNOWN, pane); }), vbErrInvalidCall);
    // An empty object reference and a value that is no object are told apart: the first gives
    // "object not set", the number 5 below a type mismatch.
    EXPECT_EQ(errorNumberOf([&] { tli.InvokeHook(Variant(DispatchPtr()), Variant("Add"), 1, pane); }), vbErrObjectNotSet);
    EXPECT_EQ(errorNumberOf([&] { tli.InvokeHook(Variant(int32_t(5)), Variant("Add"), 1, pane); }), vbErrTypeMismatch);
    EXPECT_EQ(errorNumberOf([&] { tli.InvokeHook(obj, Variant("Nope"), 1, pane); }), vbErrNoSuchMember);
}

TEST(TypeInformation, FilesHoldNoTypeLibraryHereAndALibraryIsMadeOfObjects)
{
    tli::TLIApplication tli;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KestrelForms.dll"));
    // Creates an empty file, so that the first check meets a file that exists and the second one a
    // missing file; the two give different errors. The temporary QFile closes at the end of the
    // statement.
    QFile(file).open(QIODevice::WriteOnly);

    EXPECT_EQ(errorNumberOf([&] { tli.TypeLibInfoFromFile(file); }), 48);
    EXPECT_EQ(errorNumberOf([&] { tli.TypeLibInfoFromFile(dir.filePath(QStringLiteral("none.dll"))); }),
              vbErrFileNotFound);

    const auto lib = tli::TypeLibInfo::fromObjects(QStringLiteral("Spesa"), {std::make_shared<Basket>()});
    ASSERT_EQ(lib->CoClasses.size(), 1u);
    EXPECT_EQ(lib->CoClasses[0].Name, "Basket");
    EXPECT_EQ(lib->CoClasses[0].Interfaces.at(0)->Name, "_Basket");
    // With false the result names classes, and "bas" finds "Basket" whatever the case. With true,
    // as below, members are listed too, written as class, dot, member.
    EXPECT_EQ(lib->Entries(QStringLiteral("bas"), false), QStringList{"Basket"});
    EXPECT_TRUE(lib->Entries(QStringLiteral("x"), true).isEmpty());
    EXPECT_TRUE(lib->Entries({}, true).contains("Basket.Split"));
}
