// The type information of objects and libraries: descriptions, filters,
// identifiers, calls by name, and the errors of files without a library.

#include "kestrel_forms/common/clsLibraryInfo.h"

#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"
#include "com/Dispatchable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace com::tli;
using kforms::clsLibraryInfo;
using ui::testing::errorNumberOf;

class Cassa : public com::Dispatchable<Cassa> {
public:
    static const com::DispatchTable<Cassa> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Cassa>("Cassa")
                                  .method("Apri", &Cassa::apri)
                                  .property("Totale", &Cassa::totale, &Cassa::setTotale)
                                  .method("Chiudi", &Cassa::chiudi);
        return t;
    }
    int32_t apri(const QString &operatore, std::optional<int32_t> cassetto)
    {
        aperta = operatore + QString::number(cassetto.value_or(1));
        return 7;
    }
    double totale() const { return m_totale; }
    void setTotale(double v) { m_totale = v; }
    void chiudi() {}

    QString aperta;

private:
    double m_totale = 0;
};

com::Variant objectOf(const std::shared_ptr<Cassa> &c) { return com::Variant(com::DispatchPtr(c)); }

InterfaceInfoPtr itf(const QString &name, std::vector<MemberInfo> members, std::vector<InterfaceInfoPtr> implied = {})
{
    auto i = std::make_shared<InterfaceInfo>();
    i->Name = name;
    i->Guid = QStringLiteral("{%1}").arg(name.toUpper());
    i->Members = std::move(members);
    i->ImpliedInterfaces = std::move(implied);
    return i;
}

MemberInfo member(const QString &name, uint16_t result, std::vector<ParameterInfo> params = {})
{
    MemberInfo m;
    m.Name = name;
    m.ReturnType = result;
    m.Parameters = std::move(params);
    return m;
}

TEST(LibraryInfo, AnObjectsInterfaceIsDescribedWithItsTypesAndFilteredMembers)
{
    clsLibraryInfo info;
    const auto cassa = std::make_shared<Cassa>();

    const InterfaceInfoPtr i = info.GetObjectTypeInfo(objectOf(cassa));
    const QString all = info.GetInterfaceDescription(i, {});
    const QString some = info.GetInterfaceDescription(i, QStringLiteral("apri,CHIUDI"));

    EXPECT_EQ(all, "_Cassa  //" + i->Guid + "\r\n{\r\n"
                   "\tLONG Apri([in] BSTR , [opt][in] LONG )\r\n"
                   "\tDOUBLE Totale()\r\n"
                   "\tvoid Chiudi()\r\n"
                   "}\r\n");
    EXPECT_EQ(some, "_Cassa  //" + i->Guid + "\r\n{\r\n"
                    "\tLONG Apri([in] BSTR , [opt][in] LONG )\r\n"
                    "\tvoid Chiudi()\r\n"
                    "}\r\n");
    EXPECT_EQ(info.GetCLSIDFromObject(objectOf(cassa), QStringLiteral("ignorato")), i->Guid.mid(1, 36));
}

TEST(LibraryInfo, EveryTypeNumberHasItsText)
{
    struct TypeCase {
        uint16_t type;
        const char *text;
    };
    const TypeCase cases[] = {
        {1, "NULL "}, {2, "INT2b "}, {3, "LONG "}, {4, "REAL "}, {5, "DOUBLE "}, {7, "DATE "}, {8, "BSTR "},
        {9, "DISPATCH "}, {10, "ERROR "}, {11, "BOOL "}, {12, "VARIANT "}, {14, "DECIMAL "}, {16, "INT1b "},
        {17, "UBYTE "}, {18, "UINT2b "}, {19, "ULONG "}, {20, "INT8b "}, {21, "UINT8b "}, {22, "int "},
        {23, "UINT "}, {24, "void "}, {25, "HRESULT "}, {26, "PTR "}, {27, "SAFEARRAY "}, {28, "CARRAY "},
        {29, "USERDEFINED "}, {36, "RECORD "}, {64, "FILETIME "}, {65, "BLOB "}, {66, "STREAM "}, {67, "STORAGE "},
        {68, "STREAM "}, {69, "STORED_OBJ "}, {70, "OBJECT "}, {4096, "VECTOR "}, {8192, "ARRAY "},
        {16384, "BYREF "},
        // Everything else, a currency and an object without dispatch among them.
        {0, "UNKNOWN "}, {6, "UNKNOWN "}, {13, "UNKNOWN "}, {15, "UNKNOWN "}, {30, "UNKNOWN "}, {35, "UNKNOWN "},
        {8195, "UNKNOWN "}, {16392, "UNKNOWN "},
    };
    clsLibraryInfo info;
    for (const TypeCase &c : cases) {
        const QString text = info.GetInterfaceDescription(itf("I", {member("M", c.type)}), {});
        EXPECT_EQ(text.section(QStringLiteral("\r\n"), 2, 2), QStringLiteral("\t") + QLatin1String(c.text) + "M()")
            << c.type;
    }
}

TEST(LibraryInfo, ParametersShowTheirDirectionOptionAndDefault)
{
    struct ParamCase {
        int16_t flags;
        bool optional;
        const char *text;
    };
    const ParamCase cases[] = {
        {PARAMFLAG_FIN, false, "[in] LONG n"},
        {PARAMFLAG_FOUT, false, "[out] LONG n"},
        {PARAMFLAG_FIN | PARAMFLAG_FOUT, false, "[in/out] LONG n"},
        {PARAMFLAG_NONE, false, "[retval] LONG n"},        // no direction
        {PARAMFLAG_FRETVAL | PARAMFLAG_FOUT, false, "[retval] LONG n"},
        {PARAMFLAG_FIN | PARAMFLAG_FOPT, true, "[opt][in] LONG n"},
        {PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT, true, "[opt][in] LONG n =[5]"},
    };
    clsLibraryInfo info;
    for (const ParamCase &c : cases) {
        ParameterInfo p{QStringLiteral("n"), 3, c.flags, c.optional, com::Variant(int32_t(5))};
        const QString text = info.GetInterfaceDescription(itf("I", {member("M", 24, {p})}), {});
        EXPECT_EQ(text.section(QStringLiteral("\r\n"), 2, 2), QStringLiteral("\tvoid M(") + QLatin1String(c.text) + ")")
            << c.flags;
    }
}

TEST(LibraryInfo, ALibraryListsItsFilteredClassesWithTheirInterfacesAndWhatTheyInherit)
{
    const auto base = itf("IBase", {member("Nome", 8)});
    TypeLibInfo lib;
    lib.CoClasses = {{"A", "{AAAA}", {itf("_A", {member("Uno", 3)}, {base})}},
                     {"AB", "{ABAB}", {itf("_AB", {})}},
                     {"B", "{BBBB}", {itf("_B", {member("Due", 3)})}}};
    const auto library = std::make_shared<TypeLibInfo>(lib);
    clsLibraryInfo info;

    const QString text = info.GetLibraryDescription(library, QStringLiteral("a,b"), {}, {});
    const QString onlyA = info.GetLibraryDescription(library, QStringLiteral("A"), QStringLiteral("_A"), {});

    EXPECT_EQ(text, "A\r\n"
                    "\r\n_A  //{_A}\r\n{\r\n\tLONG Uno()\r\n}\r\n"
                    "\r\nIBase  //{IBASE}\r\n{\r\n\tBSTR Nome()\r\n}\r\n"
                    "B\r\n"
                    "\r\n_B  //{_B}\r\n{\r\n\tLONG Due()\r\n}\r\n")
        << "the filter A,B lets a and b through, not AB; an inherited interface follows its heir";
    EXPECT_EQ(onlyA, "A\r\n\r\n_A  //{_A}\r\n{\r\n\tLONG Uno()\r\n}\r\n") << "IBase is no interface of the filter";
}

TEST(LibraryInfo, ClassIdentifiersComeWithoutBracesAndTheLastOfTheNameWins)
{
    TypeLibInfo lib;
    lib.CoClasses = {{"Griglia", "{11111111-0000-0000-0000-000000000001}", {}},
                     {"GRIGLIA", "{11111111-0000-0000-0000-000000000002}", {}},
                     {"Pannello", "33333333-0000-0000-0000-000000000003", {}}};
    const auto library = std::make_shared<TypeLibInfo>(lib);
    clsLibraryInfo info;

    EXPECT_EQ(info.GetCLSID(library, QStringLiteral("griglia")), "11111111-0000-0000-0000-000000000002");
    EXPECT_EQ(info.GetCLSID(library, QStringLiteral("Pannello")), "33333333-0000-0000-0000-000000000003");
    EXPECT_EQ(info.GetCLSID(library, QStringLiteral("Manca")), "");
    EXPECT_EQ(info.GetCLSID(TypeLibInfoPtr(), QStringLiteral("Griglia")), "");
}

TEST(LibraryInfo, FilesHoldNoTypeLibraryHereAndTheErrorSaysSo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VyDataPanel.ocx"));
    QFile(file).open(QIODevice::WriteOnly);
    clsLibraryInfo info;

    for (const auto &call : {std::function<void()>([&] { info.DefineFromFile(file); }),
                             std::function<void()>([&] { info.GetCLSIDFromFile(file, QStringLiteral("ctlVyDataPanel")); })}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.hresult(), 0x80040003u);
            EXPECT_EQ(e.source(), "KestrelForm");
            EXPECT_TRUE(e.description().startsWith(
                "[clsLibraryInfo] , Err.: 3 \rImpossibile accedere alle informazioni della libreria [" + file +
                "] mediante il modulo TlbInf32.dll\r("))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().endsWith(")"));
        }
    }
}

TEST(LibraryInfo, AnObjectWithoutTypeInformationNamesItsType)
{
    clsLibraryInfo info;
    for (const auto &[value, type] : {std::pair{com::Variant(com::DispatchPtr()), "Nothing"},
                                      std::pair{com::Variant(int16_t(4)), "Integer"}}) {
        try {
            info.GetObjectTypeInfo(value);
            ADD_FAILURE() << type;
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.hresult(), 0x80040003u) << type;
            EXPECT_TRUE(e.description().contains(QStringLiteral("informazioni dell'oggetto [") + type + "] mediante"))
                << e.description().toStdString();
        }
    }
}

TEST(LibraryInfo, CallsByNameOrNumberWithTheirKinds)
{
    clsLibraryInfo info;
    const auto cassa = std::make_shared<Cassa>();
    const auto array = [](std::vector<com::Variant> v, int32_t lower = 0) {
        return com::Variant(com::SafeArray::fromList(std::move(v), lower));
    };

    const com::Variant opened = info.CallObjectMember(objectOf(cassa), com::Variant("Apri"), 1,
                                                      array({com::Variant("Anna"), com::Variant(int32_t(2))}));
    info.CallObjectMember(objectOf(cassa), com::Variant("Totale"), 4, array({com::Variant(12.5)}));
    const com::DispId totale = cassa->idOfName(QStringLiteral("Totale"));
    const com::Variant total = info.CallObjectMember(objectOf(cassa), com::Variant(totale), 2, array({}));

    EXPECT_EQ(opened, com::Variant(int32_t(7)));
    EXPECT_EQ(cassa->aperta, "Anna2");
    EXPECT_TRUE(total.isEmpty()) << "no arguments is a count the call does not take";
    EXPECT_EQ(cassa->totale(), 12.5);
}

TEST(LibraryInfo, ArgumentArraysOfOtherShapes)
{
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    clsLibraryInfo info;
    const auto cassa = std::make_shared<Cassa>();
    std::vector<com::Variant> seven(7, com::Variant("x"));

    const com::Variant result =
        info.CallObjectMember(objectOf(cassa), com::Variant("Apri"), 1, com::Variant(com::SafeArray::fromList(seven)));

    EXPECT_TRUE(result.isEmpty());
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, "Da implementare questo numero di argomenti");
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbOKOnly);
    const auto fromOne = com::Variant(com::SafeArray::fromList({com::Variant("Anna")}, 1));
    EXPECT_EQ(errorNumberOf([&] { info.CallObjectMember(objectOf(cassa), com::Variant("Apri"), 1, fromOne); }),
              com::vbErrSubscript);
    EXPECT_EQ(errorNumberOf([&] { info.CallObjectMember(objectOf(cassa), com::Variant("Apri"), 1, com::Variant()); }),
              com::vbErrTypeMismatch);
    EXPECT_EQ(errorNumberOf([&] {
                  info.CallObjectMember(objectOf(cassa), com::Variant("Apri"), 3,
                                        com::Variant(com::SafeArray::fromList({com::Variant("Anna")})));
              }),
              com::vbErrInvalidCall)
        << "a kind the component does not know";
    ui::setPrompts(nullptr);
}

TEST(LibraryInfo, FillingABoxNeedsALibraryTheBoxIsEmptiedFirst)
{
    clsLibraryInfo info;
    ui::ComboBox combo;
    combo.AddItem(QStringLiteral("vecchio"));

    EXPECT_EQ(errorNumberOf([&] { info.CompileBoxControl(&combo, {}, false); }), com::vbErrObjectNotSet);
    EXPECT_EQ(combo.ListCount(), 0);
}

} // namespace
