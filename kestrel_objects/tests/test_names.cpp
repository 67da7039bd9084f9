/*
 * Pins down how physical database names are built and how names are matched in collections and in
 * comma-separated lists. The building tests go from the small steps, stripping a prefix, folding
 * accents and dropping letters, to the relation, index, sequence and cross-reference names that
 * combine them under length limits. The matching tests then require that letter case never
 * separates two keys or list items while accents do. Expected results are written out as literals,
 * except in the folding test, which takes Qt's own case folding as its measure. The tests share no
 * state and can run in any order.
 */
#include "util/modGlobal_names.h"
#include "util/KeyedCollection.h"
#include "util/lib/nameList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(PhysicalNames, ReferenceOIDColumns)
{
    EXPECT_EQ(modGlobal::GetRefOIDColumnName(QStringLiteral("OID")), QStringLiteral("OID"));
    // Only the exact name OID is returned as it is; a name that merely begins with those letters
    // still gets the OID_ prefix. Nothing is stripped or folded on the way, as the last case
    // shows.
    EXPECT_EQ(modGlobal::GetRefOIDColumnName(QStringLiteral("OIDX")), QStringLiteral("OID_OIDX"));
    EXPECT_EQ(modGlobal::GetRefOIDColumnName(QStringLiteral("Customer")), QStringLiteral("OID_Customer"));
    EXPECT_EQ(modGlobal::GetRefOIDColumnName(QStringLiteral("vy_Città")), QStringLiteral("OID_vy_Città"));
}

TEST(PhysicalNames, StripOnePrefixCaseSensitively)
{
    struct Case { const char *name; bool fold; const char *stripped; };
    // One prefix goes, and the longer one is preferred: vy_xr_Città gives Città, not xr_Città,
    // while vy_vy_Table keeps its second vy_. OID counts as a prefix even with nothing behind it,
    // which leaves an empty name. The accents are folded only when the flag is true.
    const Case cases[] = {
        {"vy_vy_Table", false, "vy_Table"}, {"VY_Parameters", false, "VY_Parameters"},
        {"vyParent_Articoli", false, "Articoli"}, {"vy_xr_Città", false, "Città"}, {"vy_xr_Città", true, "Citta"},
        {"OID", true, ""}, {"OIDArticolo", true, "Articolo"}, {"oid_x", true, "oid_x"}, {"Più", true, "Piu"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modGlobal::StripNamePrefix(QString::fromUtf8(c.name), c.fold), QString::fromUtf8(c.stripped)) << c.name;
}

TEST(PhysicalNames, AccentFolding)
{
    // Thirteen characters in and thirteen out: one plain letter replaces each, and the euro sign
    // becomes an e. Letters outside this set, such as ô and ñ, pass through unchanged.
    EXPECT_EQ(modGlobal::ReplaceAccents(QStringLiteral("òàùèéì€ÒÀÙÈÉÌ")), QStringLiteral("oaueeieOAUEEI"));
    EXPECT_EQ(modGlobal::ReplaceAccents(QStringLiteral("Quantità ô ñ")), QStringLiteral("Quantita ô ñ"));
}

TEST(PhysicalNames, CompressKeepsOddPositions)
{
    // Positions count from 1, so the letters 1, 3, 5 and so on stay: 17 letters become 9.
    EXPECT_EQ(modGlobal::CompressName(QStringLiteral("CustomerOrderRows")), QStringLiteral("CsoeOdros"));
    // The prefix is stripped and the accents folded before letters are dropped: vy_xr_Città
    // becomes Citta, then Cta. A bare OID has nothing left to compress and gives an empty name.
    EXPECT_EQ(modGlobal::CompressName(QStringLiteral("vy_xr_Città")), QStringLiteral("Cta"));
    EXPECT_EQ(modGlobal::CompressName(QStringLiteral("OID")), QString());
}

TEST(PhysicalNames, RelationAndIndexNamesShortenInSteps)
{
    struct Case { const char *table; const char *part; const char *relation; const char *index; };
    // The limit is 30 characters, prefix included. CustomerOrderRows with DeliveryAddress would
    // take 3 + 17 + 15 = 35, so the table is compressed and 3 + 9 + 15 = 27 fits. In the third
    // case that still gives 3 + 11 + 19 = 33, so the second part is compressed too and the result
    // has 24. A part named OID adds nothing.
    const Case cases[] = {
        {"Articles", "Supplier", "rl_ArticlesSupplier", "ix_ArticlesSupplier"},
        {"CustomerOrderRows", "DeliveryAddress", "rl_CsoeOdrosDeliveryAddress", "ix_CsoeOdrosDeliveryAddress"},
        {"SupplierPriceListRows", "ArticleSupplierCode", "rl_SplePieitosAtceupiroe", "ix_SplePieitosAtceupiroe"},
        // 3 + 13 + 14 = 30 characters stay whole; one more goes to the next step.
        {"ABCDEFGHIJKLM", "NOPQRSTUVWXYZA", "rl_ABCDEFGHIJKLMNOPQRSTUVWXYZA", "ix_ABCDEFGHIJKLMNOPQRSTUVWXYZA"},
        {"ABCDEFGHIJKLMN", "NOPQRSTUVWXYZA", "rl_ACEGIKMNOPQRSTUVWXYZA", "ix_ACEGIKMNOPQRSTUVWXYZA"},
        {"Città", "OID", "rl_Citta", "ix_Citta"},
        {"vy_xr_Articles", "OIDSupplier", "rl_ArticlesSupplier", "ix_ArticlesSupplier"},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromUtf8(c.table);
        const QString part = QString::fromUtf8(c.part);
        // Both functions follow the same steps and differ only in the prefix, so one table of
        // cases serves them.
        EXPECT_EQ(modGlobal::GetRelationName(table, part), QString::fromUtf8(c.relation)) << c.table;
        EXPECT_EQ(modGlobal::GetIndexName(table, part), QString::fromUtf8(c.index)) << c.table;
    }
}

TEST(PhysicalNames, SequenceNames)
{
    // The column OID adds nothing to the name; another column is appended to the table name.
    EXPECT_EQ(modGlobal::GetSequenceName(QStringLiteral("Articles"), QStringLiteral("OID")), QStringLiteral("vy_Articles"));
    EXPECT_EQ(modGlobal::GetSequenceName(QStringLiteral("vy_Parameters"), QStringLiteral("Code")),
              QStringLiteral("vy_ParametersCode"));
    // OIDProgressive is appended whole: its leading OID is not taken off as a prefix here.
    EXPECT_EQ(modGlobal::GetSequenceName(QStringLiteral("vy_LockedCustomRowsOfAllTables"), QStringLiteral("OIDProgressive")),
              QStringLiteral("vy_LockedCustomRowsOfAllTablesOIDProgressive")) << "system tables are never compressed";
    // Only the table part is compressed, from 25 letters to 13. The column stays whole even though
    // 3 + 13 + 17 = 33 characters is more than relation names allow.
    EXPECT_EQ(modGlobal::GetSequenceName(QStringLiteral("CustomerDeliveryAddresses"), QStringLiteral("ProgressiveNumber")),
              QStringLiteral("vy_CsoeDlvrAdessProgressiveNumber"));
    // A vy_xr_ table does not count as a system table here, so it is compressed. Its 33 letters
    // are taken as one run, and since Payments begins at the even position 26, it contributes
    // amns.
    EXPECT_EQ(modGlobal::GetSequenceName(QStringLiteral("vy_xr_CustomerDeliveryAddressesPayments"), QStringLiteral("OID")),
              QStringLiteral("vy_CsoeDlvrAdessamns"));
}

TEST(PhysicalNames, CrossReferenceTables)
{
    // The last argument permits compression but does not force it: a short name stays whole.
    EXPECT_EQ(modGlobal::GetCrossRefTableName(QStringLiteral("Customers"), QStringLiteral("Categories"), true),
              QStringLiteral("vy_xr_CustomersCategories"));
    const QString compressed = modGlobal::GetCrossRefTableName(QStringLiteral("CustomerDeliveryAddresses"),
                                                               QStringLiteral("PaymentConditions"), true);
    EXPECT_EQ(compressed, QStringLiteral("vy_xr_CsoeDlvrAdessPaymentConditions"));
    // 6 characters of prefix, 13 of the compressed table and 17 of the reference.
    EXPECT_EQ(compressed.size(), 36) << "the reference part is never shortened";
    EXPECT_EQ(modGlobal::GetCrossRefTableName(QStringLiteral("CustomerDeliveryAddresses"),
                                              QStringLiteral("PaymentConditions"), false),
              QStringLiteral("vy_xr_CustomerDeliveryAddressesPaymentConditions"));
    // The vy_ of the table is replaced by vy_xr_, not kept behind it, and accents stay when
    // compression is off.
    EXPECT_EQ(modGlobal::GetCrossRefTableName(QStringLiteral("vy_Città"), QStringLiteral("Zòne"), false),
              QStringLiteral("vy_xr_CittaZòne"));
}

namespace {

// The virtual destructor makes the type polymorphic. Without a virtual member, a reference to the
// base could not reveal the derived class at run time.
class itfDefTable {
public:
    virtual ~itfDefTable() = default;
};
class Articoli final : public itfDefTable {};
class Attività final : public itfDefTable {};

} // namespace

TEST(PhysicalNames, DefinitionClassNameIsTheRunTimeClass)
{
    Articoli articoli;
    // Seen through the base on purpose: the answer must be the class of the object, not that of
    // the reference. It also comes without the unnamed namespace around the class.
    const itfDefTable &definition = articoli;

    EXPECT_EQ(modGlobal::GetDefTableClassName(definition), QStringLiteral("Articoli"));
    // A class named with an accented letter names its table with it.
    EXPECT_EQ(modGlobal::GetDefTableClassName(Attività()), QStringLiteral("Attività"));
}

TEST(KeyedNames, KeysMatchWhateverTheirLetterCase)
{
    // Latin, Greek and Cyrillic letters are folded on the fly, the others
    // through their folded copy: both roads must agree, also across them
    // (the Kelvin sign folds to a plain k, the micro sign to a Greek mu).
    struct Case { const char *stored; const char *asked; bool found; };
    // Case is ignored but accents and length are not: Quantità is not Quantita. Folding goes
    // letter by letter, so ß does not match SS while its capital ẞ does. The final ς of σοφίας
    // matches a capital Σ, and the empty key is a valid key.
    const Case cases[] = {
        {"Codice", "CODICE", true},       {"Codice", "codice", true},     {"Codice", "Codic", false},
        {"Codice", "Codice_", false},     {"Quantità", "QUANTITÀ", true}, {"Quantità", "Quantita", false},
        {"Kilo", "\u212Ailo", true},      {"ÉPOCA", "época", true},       {"OID_Città", "oid_cittÀ", true},
        {"A_B", "a-b", false},            {"", "", true},                 {"Quantità", "Quantitè", false},
        {"Città", "CittàÀ", false},       {"Città", "CITTÀ\u212A", false}, {"Città\u212A", "CITTÀk", true},
        {"µ", "Μ", true},                 {"ΣΟΦΊΑΣ", "σοφίας", true},    {"Счёт", "СЧЁТ", true},
        {"Straße", "STRASSE", false},     {"Straße", "STRAẞE", true},
    };
    for (const Case &c : cases) {
        kestrel::KeyedCollection<int> items;
        // A second item with another key, so that a lookup landing on the wrong item gives 1 and
        // fails the comparison with 2.
        items.Add(QStringLiteral("Altro"), std::make_shared<int>(1));
        items.Add(QString::fromUtf8(c.stored), std::make_shared<int>(2));
        const auto found = items.Find(QString::fromUtf8(c.asked));
        EXPECT_EQ(found != nullptr && *found == 2, c.found) << c.stored << " / " << c.asked;
        if (c.found) {
            // Add goes by the same equality as Find: a key that finds an item is a duplicate,
            // whatever its spelling, and is refused.
            EXPECT_THROW(items.Add(QString::fromUtf8(c.asked), std::make_shared<int>(3)), com::ComError) << c.asked;
        }
    }
}

TEST(KeyedNames, AKeyAskedBeforeLeadsWhereTheItemsAreNow)
{
    // Every key is asked for before each change and after it, in two
    // spellings: what was found or missed before must not be answered again
    // once the items moved.
    kestrel::KeyedCollection<int> items;
    // Asks for five keys in a fixed order and joins the values, with a dash for a miss. BETA and
    // beta are the two spellings of one key, so their answers must be equal each time.
    const auto asked = [&items] {
        QStringList found;
        for (const char *key : {"Alfa", "BETA", "beta", "Gamma", "Delta"}) {
            const auto item = items.Find(QString::fromLatin1(key));
            found << (item ? QString::number(*item) : QStringLiteral("-"));
        }
        return found.join(QLatin1Char(' '));
    };
    // Asked while the collection is empty, so that the misses too have a chance to be remembered
    // wrongly.
    EXPECT_EQ(asked(), QStringLiteral("- - - - -"));
    items.Add(QStringLiteral("Alfa"), std::make_shared<int>(1));
    items.Add(QStringLiteral("Beta"), std::make_shared<int>(2));
    items.Add(QStringLiteral("Gamma"), std::make_shared<int>(3));
    EXPECT_EQ(asked(), QStringLiteral("1 2 2 3 -"));
    // Removes by position, counted from 1, so Alfa goes. Beta and Gamma move up one place, and a
    // remembered position 3 for Gamma would now point past the end.
    items.Remove(1);
    EXPECT_EQ(asked(), QStringLiteral("- 2 2 3 -"));
    EXPECT_EQ(*items.Item(QStringLiteral("GAMMA")), 3);
    items.Remove(QStringLiteral("beta"));
    EXPECT_EQ(asked(), QStringLiteral("- - - 3 -"));
    EXPECT_FALSE(items.Exists(QStringLiteral("Beta")));
    // The same key comes back with another value, now behind Gamma: the answer must be 4, neither
    // the old 2 nor a remembered miss.
    items.Add(QStringLiteral("beta"), std::make_shared<int>(4));
    items.Add(QStringLiteral("Delta"), std::make_shared<int>(5));
    EXPECT_EQ(asked(), QStringLiteral("- 4 4 3 5"));
    EXPECT_TRUE(items.Exists(QStringLiteral("Beta")));
    items.Clear();
    EXPECT_EQ(asked(), QStringLiteral("- - - - -"));
    // Item raises for an unknown key, where Find returns an empty pointer.
    EXPECT_THROW(items.Item(QStringLiteral("Gamma")), com::ComError);
}

TEST(KeyedNames, EachLetterFoldedAsItComesAgreesWithTheFoldedCopy)
{
    // Every unit the keys fold as they come, and a few past them, alone and
    // in a text that a letter past them sends to the folded copy: two keys
    // are equal exactly when their folded copies are, with the same hash.
    const auto agree = [](const QString &x, const QString &y) {
        const kestrel::CaseFoldedKey a{x}, b{y};
        // Qt's folded copies decide what is right; the key class must agree, be it equal or not.
        const bool same = x.toCaseFolded() == y.toCaseFolded();
        EXPECT_EQ(a == b, same) << x.toStdString() << " / " << y.toStdString();
        EXPECT_EQ(b == a, same) << y.toStdString() << " / " << x.toStdString();
        if (same) { EXPECT_EQ(qHash(a), qHash(b)) << x.toStdString() << " / " << y.toStdString(); }
    };
    for (char32_t c = 0x41; c < 0x600; ++c) {
        if (QChar::isSurrogate(c)) continue;
        const QString letter{QChar(char16_t(c))};
        // An upper-case form can be longer than its letter: ß gives SS, which folds to ss and not
        // to ß. Then the keys must come out unequal.
        const QString upper = letter.toUpper(), lower = letter.toLower(), folded = letter.toCaseFolded();
        for (const QString &other : {upper, lower, folded}) {
            agree(letter, other);
            // Puts the letter behind plain ones whose case is swapped, so that it is not the first
            // unit compared.
            agree(QStringLiteral("Qt") + letter, QStringLiteral("qT") + other);
            // The Kelvin sign lies past the range and sends its key to the folded copy, while the
            // plain k on the other side does not. The two must still be equal whenever letter and
            // other are.
            agree(letter + QStringLiteral("\u212A"), other + QStringLiteral("k"));
            // The second key is one letter longer, so after a matching start the two must still
            // differ.
            agree(QStringLiteral("\u212A") + letter, QStringLiteral("K") + other + QStringLiteral("x"));
        }
        // Again a difference of one letter, this time at the front.
        agree(letter, QStringLiteral("a") + letter);
    }
}

TEST(NameLists, WholeItemsWhateverTheCaseAndTheBlanksAround)
{
    struct Case { const char *list; const char *name; bool named; };
    // An item must match from comma to comma. A name that holds commas itself matches only
    // consecutive items in the same order, so Clienti,Fornitori is found at the head of three
    // items but not in the reversed list.
    const Case cases[] = {
        {"Clienti,Fornitori", "Fornitori", true},
        {"Clienti, Fornitori ", "fornitori", true},       // blanks around an item, another case
        {" CLIENTI ,Fornitori", "Clienti", true},
        {"Clienti,Fornitori", " Clienti ", true},          // blanks around the name
        {"Clienti,Fornitori", "Client", false},            // never part of a name
        {"XClienti,Fornitori", "Clienti", false},
        {"Clienti,Fornitori", "Clienti,Fornitori", true},  // a list as one item: its items in a row
        {"Clienti, Fornitori,Agenti", "clienti,fornitori", true},
        {"Fornitori,Clienti", "Clienti,Fornitori", false},
        {"Clienti,,Fornitori", "", false},                 // a blank name is never named
        {"Clienti,,Fornitori", " ", false},
        {"", "Clienti", false},
        {"Città", "CITTÀ", true},
        {"Nome Cliente", "Nome Cliente", true},            // blanks inside a name belong to it
        {"Nome Cliente", "NomeCliente", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.name);
        // Without a third argument only the blanks at the ends of an item or a name are ignored.
        EXPECT_EQ(kestrel::listNames(QString::fromUtf8(c.list), QString::fromUtf8(c.name)), c.named);
    }
    // A list that ignores every blank finds a name with blanks inside.
    EXPECT_TRUE(kestrel::listNames(QStringLiteral("Codice, no me"), QStringLiteral("Nome"), kestrel::ListBlanks::Everywhere));
    // Blanks are dropped from the name as well as from the list: N ome becomes Nome.
    EXPECT_TRUE(kestrel::listNames(QStringLiteral("Codice,Nome"), QStringLiteral(" N ome"), kestrel::ListBlanks::Everywhere));
    // Ignoring blanks does not loosen the rest: an item still has to match whole.
    EXPECT_FALSE(kestrel::listNames(QStringLiteral("Codice,Nome"), QStringLiteral("Nom"), kestrel::ListBlanks::Everywhere));
    // Blank pieces between commas are no items, so a list made only of them is empty; one real
    // item among them is enough to change that.
    EXPECT_TRUE(kestrel::NameList(QStringLiteral(" , ,")).isEmpty());
    EXPECT_FALSE(kestrel::NameList(QStringLiteral(" ,A,")).isEmpty());
}
