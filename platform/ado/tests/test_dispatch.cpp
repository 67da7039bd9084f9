// The objects reached by name, as users' scripts reach them.

#include "AdoTestSupport.h"

#include "ado/Recordset.h"
#include "com/Dispatch.h"
#include "com/TextValues.h"

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

// Arguments make this a parameterised read: get(rs, "Fields", {"Codice"}) goes straight to one
// field, while an empty list returns the collection itself.
Variant get(const Variant &obj, const char *name, std::vector<Variant> args = {})
{
    return com::getProperty(obj.toObject(), QString::fromLatin1(name), std::move(args));
}

Variant call(const Variant &obj, const char *name, std::vector<Variant> args = {})
{
    return com::callMethod(obj.toObject(), QString::fromLatin1(name), std::move(args));
}

} // namespace

TEST(LateBound, ScriptsBuildWalkAndWriteRecordsetsByName)
{
    registerFactories();
    const Variant rs = com::CreateObject(QStringLiteral("ADODB.Recordset"));
    const Variant flds = get(rs, "Fields");
    call(flds, "Append", {Variant("Codice"), Variant(int32_t(adVarWChar)), Variant(int32_t(10))});
    call(flds, "Append", {Variant("Qta"), Variant(int32_t(adInteger))});
    // Open is given no source, so the fields appended above become the columns; they have to be
    // there before it.
    call(rs, "Open");
    for (int i = 1; i <= 3; ++i) {
        call(rs, "AddNew");
        // The field was appended as "Codice" and is asked for as "codice": lookup by name ignores
        // case.
        com::letProperty(get(rs, "Fields", {Variant("codice")}).toObject(), QStringLiteral("Value"),
                         Variant(QStringLiteral("C%1").arg(i)));
        // rs("Qta") = i: the default members lead to the field's value.
        std::vector<Variant> index{Variant("Qta")};
        // An empty member name stands for the default member. The Get with an index yields the
        // field, and the put on that field sets its value.
        com::letProperty(com::invoke(rs.toObject(), QString(), com::DispKind::Get, index).toObject(), QString(),
                         Variant(int32_t(i)));
        call(rs, "Update");
    }

    call(rs, "MoveFirst");
    int total = 0;
    QStringList codes;
    while (!get(rs, "EOF").toBool()) {
        codes << com::defaultValue(get(rs, "Fields", {Variant("Codice")})).toString();
        // Numeric indexes start at 0, so 1 is Qta and the total is 1 + 2 + 3 = 6.
        total += get(get(rs, "Fields", {Variant(int32_t(1))}), "Value").toLong();
        call(rs, "MoveNext");
    }

    EXPECT_EQ(codes, QStringList({"C1", "C2", "C3"}));
    EXPECT_EQ(total, 6);
    EXPECT_EQ(get(rs, "RecordCount").toLong(), 3);
    EXPECT_EQ(rs.toObject()->typeName(), QStringLiteral("Recordset"));
    // An unknown item in a collection and an unknown member of an object raise different numbers,
    // which scripts can tell apart.
    EXPECT_EQ(errorOf([&] { get(rs, "Fields", {Variant("Nope")}); }).number(), AdoErrors::kItemNotFound);
    EXPECT_EQ(errorOf([&] { call(rs, "Frobnicate"); }).number(), com::vbErrNoSuchMember);
}

TEST(LateBound, ConnectionsRunStatementsAndGiveRowsAffectedByReference)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    registerFactories();
    const Variant cn = com::CreateObject(QStringLiteral("ADODB.Connection"));
    const Variant cat = com::CreateObject(QStringLiteral("ADOX.Catalog"));
    // Create makes the database file that the connection below opens, so it has to run first.
    call(cat, "Create", {Variant(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("s.sqlite")))});
    com::letProperty(cn.toObject(), QStringLiteral("ConnectionString"),
                     Variant(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("s.sqlite"))));
    call(cn, "Open");
    call(cn, "Execute", {Variant("CREATE TABLE t (x INT)")});
    call(cn, "Execute", {Variant("INSERT INTO t VALUES (1), (2), (3)")});

    // The empty second element receives the count. invoke is used directly because call() takes
    // its vector by value, and the number written back would be lost with the copy.
    std::vector<Variant> args{Variant("UPDATE t SET x = x + 1 WHERE x > 1"), Variant()};
    com::invoke(cn.toObject(), QStringLiteral("Execute"), com::DispKind::Method, args);
    const Variant rs = call(cn, "Execute", {Variant("SELECT sum(x) FROM t")});

    EXPECT_EQ(args[1].toLong(), 2);
    // The update turned 1, 2, 3 into 1, 3, 4, which sum to 8; the two rows above 1 are the count
    // checked before.
    EXPECT_EQ(com::defaultValue(get(rs, "Fields", {Variant(int32_t(0))})).toLong(), 8);
    EXPECT_EQ(get(get(cn, "Properties", {Variant("Transaction DDL")}), "Value").toLong(), 8);
}
