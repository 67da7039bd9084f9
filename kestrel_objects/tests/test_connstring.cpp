/*
 * Checks how a connection string is taken apart into provider string, user, passwords, schema and
 * database kind, and how it is put together again from them. The split() helper runs
 * ParseConnectionString with preset values, which shows what a parse overwrites and what it leaves
 * alone. Further tests cover the stored form of passwords, first by itself and then inside
 * composed strings, where separators, braces and blanks matter. The remaining ones check the
 * lookups around it: entries, provider names, the file a string points to, and a text replacement
 * helper.
 */
#include "database/clsKestrel.h"
#include "util/modGlobal_connstring.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Gathers the output parameters of ParseConnectionString so that a test can check them by name.
struct Split {
    QString base, user, password, schema, databasePassword, file;
    Kestrel_DatabaseType kind = krxtUnknown;
    int16_t scrambled = 0;
};

// User and password are in-out values: the caller's text survives when the string has no such
// entry. Kind and count start from wrong values on purpose, so a parse that forgot to set them
// would be noticed.
Split split(const QString &text, const QString &userBefore = {}, const QString &passwordBefore = {})
{
    Split s;
    s.user = userBefore;
    s.password = passwordBefore;
    s.kind = krxtCustom;  // must be reset by the split
    s.scrambled = 99;
    modGlobal::ParseConnectionString(text, s.base, s.user, s.password, s.schema, s.kind, s.databasePassword,
                                     s.scrambled, s.file);
    return s;
}

} // namespace

TEST(ConnectionString, SplitsLibraryKeysFromTheProviderString)
{
    // User ID and vyUserSchema are taken out, while the other entries stay in the base in their
    // order and spelling.
    const Split s = split(QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\a.mdb;User ID=admin;vyUserSchema=dbo"));

    EXPECT_EQ(s.base, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\a.mdb"));
    EXPECT_EQ(s.user, QStringLiteral("admin"));
    EXPECT_EQ(s.schema, QStringLiteral("dbo"));
    EXPECT_EQ(s.kind, krxtMSJet);
    EXPECT_EQ(s.file, QStringLiteral("C:\\a.mdb"));
    EXPECT_EQ(s.scrambled, 0);
}

TEST(ConnectionString, KindFromProviderTypeKeyOrFileExtension)
{
    struct Case { const char *text; Kestrel_DatabaseType kind; };
    // The cases also fix the precedence. A numeric vyDatabaseType beats the provider (4 gives
    // krxtODBC despite SQLOLEDB) and the extension (1000 gives krxtCustom despite .sqlite); one
    // that is no number is ignored and the provider decides. A blank between Provider and the
    // equals sign keeps the provider from being recognised.
    const Case cases[] = {
        {"Provider=SQLite;Data Source=/home/u/negozio.sqlite", krxtSQLite},
        {"Data Source=/home/u/negozio.SQLite;Mode=12", krxtSQLite},
        {"/home/u/negozio.sqlite", krxtSQLite},
        {"Data Source=D:\\dati\\NEGOZIO.MDB;Mode=12", krxtMSJet},
        {"File=c:\\x\\shop.mdf;Integrated Security=SSPI", krxtMSSQL},
        {"Provider=SQLOLEDB;Data Source=srv;Initial Catalog=shop", krxtMSSQL},
        {"Provider=MSDASQL;DSN=Shop", krxtODBC},
        {"Provider=Microsoft.Jet.OLEDB.3.51;Data Source=a.mdb", krxtMSJet351},
        {"Provider=MSDAORA;Data Source=orcl", krxtOracle},
        {"Provider = SQLOLEDB;Data Source=srv", krxtUnknown},
        {"Provider=SQLOLEDB;Data Source=a.mdb;vyDatabaseType=4", krxtODBC},
        {"Provider=SQLOLEDB;vyDatabaseType=abc", krxtMSSQL},
        {"Data Source=a.sqlite;vyDatabaseType=1000", krxtCustom},
        {"Data Source=server;Initial Catalog=x", krxtUnknown},
        {"", krxtUnknown},
    };
    for (const Case &c : cases) EXPECT_EQ(split(QString::fromUtf8(c.text)).kind, c.kind) << c.text;
}

TEST(ConnectionString, KeysAreMatchedByTheirBeginningIgnoringCase)
{
    // The bare User ID sets nothing, then USER IDENTITY=mario sets the user. The value " segreta "
    // loses its outer blanks, and both preset texts are replaced.
    const Split s = split(QStringLiteral(" Password=x;PASSWORD= segreta ;User ID;USER IDENTITY=mario;;Mode=1"),
                          QStringLiteral("prima"), QStringLiteral("prima"));

    EXPECT_EQ(s.base, QStringLiteral(" Password=x;Mode=1")) << "a leading blank hides the key; empty entries go";
    EXPECT_EQ(s.password, QStringLiteral("segreta"));
    EXPECT_EQ(s.user, QStringLiteral("mario")) << "an entry that begins with the key's letters counts as the key";
}

TEST(ConnectionString, KeyWithoutValueIsRemovedAndSetsNothing)
{
    // The user is preset so that clearing it by mistake would show; a bare key must leave it as it
    // was.
    const Split s = split(QStringLiteral("Provider=SQLite;User ID;vyUserSchema"), QStringLiteral("prima"));

    EXPECT_EQ(s.base, QStringLiteral("Provider=SQLite"));
    EXPECT_EQ(s.user, QStringLiteral("prima"));
    EXPECT_TRUE(s.schema.isEmpty());
}

TEST(ConnectionString, ScrambledPasswordsAreReadBackAndCounted)
{
    // Password=chiaro is read first and then replaced by the scrambled entry. The last, bare entry
    // raises the count from 2 to 3 without emptying the password.
    const Split s = split(QStringLiteral("Provider=SQLite;Password=chiaro;vyEncryptedPwd=011;vyEncryptedDatabasePwd=011;vyEncryptedPwd"));

    EXPECT_EQ(s.password, QStringLiteral("abc")) << "the later entry wins";
    EXPECT_EQ(s.databasePassword, QStringLiteral("abc"));
    EXPECT_EQ(s.scrambled, 3) << "an entry without value counts too";
    EXPECT_EQ(s.base, QStringLiteral("Provider=SQLite"));
}

TEST(ConnectionString, ComposeReplacesEveryLibraryKey)
{
    // Holds old library keys in mixed case, a foreign key between them and a doubled separator.
    // Composing with nothing to add must leave just Provider and Data Source.
    const QString base = QStringLiteral(
        "Provider=SQLite;User ID=old;vyEncryptedPwd=zzz;Data Source=/a.sqlite;vyDatabaseType=3;;PASSWORD=p");

    EXPECT_EQ(modGlobal::ComposeConnectionString(base, QString(), QString(), QString(), false, krxtUnknown, QString()),
              QStringLiteral("Provider=SQLite;Data Source=/a.sqlite"));
    // The flag true selects the scrambled key for the user password, whereas the last call below,
    // with false, writes Password in clear. The kind is written as its number, here 8 for
    // krxtSQLite, and krxtUnknown writes no entry.
    EXPECT_EQ(modGlobal::ComposeConnectionString(base, QStringLiteral("admin"), QStringLiteral("abc"),
                                                 QStringLiteral("dbo"), true, krxtSQLite, QStringLiteral("abc")),
              QStringLiteral("Provider=SQLite;Data Source=/a.sqlite;User ID=admin;vyEncryptedPwd=011;"
                             "vyUserSchema=dbo;vyDatabaseType=8;vyEncryptedDatabasePwd=011"));
    EXPECT_EQ(modGlobal::ComposeConnectionString(QString(), QStringLiteral("u"), QStringLiteral("pw"), QString(),
                                                 false, krxtUnknown, QString()),
              QStringLiteral("User ID=u;Password=pw")) << "no leading separator";
}

TEST(ConnectionString, ComposeThenSplitRoundTrip)
{
    // Both passwords are composed in their scrambled form, hence the count of 2 after the split.
    // The file comes out as Shop because the DSN stands in for a path.
    const QString composed = modGlobal::ComposeConnectionString(
        QStringLiteral("Provider=MSDASQL;DSN=Shop"), QStringLiteral("mario"), QStringLiteral("Pa55 word"),
        QStringLiteral("negozio"), true, krxtODBC, QStringLiteral("segreto"));

    const Split s = split(composed);

    EXPECT_EQ(s.base, QStringLiteral("Provider=MSDASQL;DSN=Shop"));
    EXPECT_EQ(s.user, QStringLiteral("mario"));
    EXPECT_EQ(s.password, QStringLiteral("Pa55 word"));
    EXPECT_EQ(s.schema, QStringLiteral("negozio"));
    EXPECT_EQ(s.kind, krxtODBC);
    EXPECT_EQ(s.databasePassword, QStringLiteral("segreto"));
    EXPECT_EQ(s.file, QStringLiteral("Shop"));
    EXPECT_EQ(s.scrambled, 2);
    EXPECT_FALSE(composed.contains(QStringLiteral("Pa55"))) << "no password in clear";
}

TEST(PasswordScrambling, StoredFormAndRoundTrip)
{
    EXPECT_EQ(modGlobal::ScramblePassword(QStringLiteral("abc"), false), QStringLiteral("011"));
    // The two characters "1" read back as different letters, b and c, so a stored character has no
    // meaning apart from its position.
    EXPECT_EQ(modGlobal::ScramblePassword(QStringLiteral("011"), true), QStringLiteral("abc"));
    EXPECT_EQ(modGlobal::ScramblePassword(QString(), false), QString());
    // Text made of blanks alone counts as no password, in both directions.
    EXPECT_EQ(modGlobal::ScramblePassword(QStringLiteral("   "), false), QString());
    EXPECT_EQ(modGlobal::ScramblePassword(QStringLiteral("   "), true), QString());

    // The samples mix odd and even lengths, blanks at the ends, and characters outside ASCII,
    // because position and length take part in the rotation.
    const QString samples[] = {
        QStringLiteral("abc"), QStringLiteral("abcd"), QStringLiteral(" a b "), QStringLiteral("Perché€"),
        QStringLiteral("zZ09!~"), QStringLiteral("x"), QStringLiteral("ÿ\u0081"),
    };
    for (const QString &plain : samples) {
        const QString stored = modGlobal::ScramblePassword(plain, false);
        // The stored form has the length of the password, so it carries no marker or prefix by
        // which it could be recognised.
        EXPECT_EQ(stored.size(), plain.size());
        EXPECT_NE(stored, plain);
        EXPECT_EQ(modGlobal::ScramblePassword(stored, true), plain) << plain.toStdString();
    }
}

TEST(PasswordScrambling, StoredFormIsNotEscapedInConnectionStrings)
{
    // "v" (118) rotates to ";" (59): the stored form is cut at it when split again.
    ASSERT_EQ(modGlobal::ScramblePassword(QStringLiteral("vv"), false), QStringLiteral(";;"));

    // The stored text is pasted in by hand, which leaves vyEncryptedPwd= followed by empty
    // entries. Strings built by ComposeConnectionString do read back with such passwords, as the
    // random test below shows.
    const Split s = split(QStringLiteral("Provider=SQLite;vyEncryptedPwd=") + modGlobal::ScramblePassword(QStringLiteral("vv"), false));

    EXPECT_TRUE(s.password.isEmpty());
}

TEST(PasswordScrambling, TrailingBlanksOfStoredUserPasswordAreKept)
{
    // "@" (64) rotates to " " (32) at an even position of an even-length text.
    const QString stored = modGlobal::ScramblePassword(QStringLiteral("x@"), false);
    ASSERT_TRUE(stored.endsWith(QLatin1Char(' ')));

    // The same stored text goes through both keys without braces, so the difference in the results
    // comes from how each value is trimmed.
    const Split user = split(QStringLiteral("vyEncryptedPwd=") + stored);
    const Split database = split(QStringLiteral("vyEncryptedDatabasePwd=") + stored);

    EXPECT_EQ(user.password, QStringLiteral("x@"));
    EXPECT_NE(database.databasePassword, QStringLiteral("x@")) << "the database password loses trailing blanks";
}

TEST(PasswordScrambling, EveryStoredPasswordReadsBackWhateverItsStoredFormHolds)
{
    // Passwords of 6 to 12 characters of the ANSI code page: their stored
    // forms hold ";", blanks at the ends and braces often enough.
    std::mt19937 random(20240131);
    // The seed is fixed, but the standard leaves the algorithm of this distribution to the
    // library, so the passwords drawn may differ between platforms.
    std::uniform_int_distribution<int> length(6, 12), code(32, 255);
    int withSeparator = 0;
    for (int n = 0; n < 3000; ++n) {
        QString plain;
        for (int i = length(random); i > 0; --i) {
            const int c = code(random);
            // A skipped code is not drawn again, so the password comes out shorter than the length
            // drawn.
            if (c >= 127 && c < 160) continue;  // not all of these exist in the code page
            plain += QChar(c);
        }
        if (modGlobal::ScramblePassword(plain, false).contains(QLatin1Char(';'))) ++withSeparator;

        // One password travels through both keys of the same string, which tests the two ways of
        // reading at once.
        const QString composed = modGlobal::ComposeConnectionString(QStringLiteral("Provider=SQLite;Data Source=/a"),
                                                                    QStringLiteral("u"), plain, QString(), true,
                                                                    krxtSQLite, plain);
        const Split s = split(composed);

        // ASSERT ends the test at the first failure; with 3000 rounds, EXPECT could flood the
        // output.
        ASSERT_EQ(s.password, plain) << composed.toStdString();
        ASSERT_EQ(s.databasePassword, plain) << composed.toStdString();
        ASSERT_EQ(s.base, QStringLiteral("Provider=SQLite;Data Source=/a"));
    }
    // Keeps the loop from passing on a sample that hardly contains separators.
    EXPECT_GT(withSeparator, 100) << "the sample reaches the cases that matter";
}

TEST(ConnectionString, ABracedValueIsOneValueAndNoKeyHidesInIt)
{
    // PWD is no library key, so it stays in the base with its braces, and the vyUserSchema inside
    // it is not read. In the Password value the doubled brace stands for one, which gives "b;}c".
    // Braces also preserve the leading blank of " x", which a plain value would lose.
    const Split s = split(QStringLiteral("Provider=MSDASQL;PWD={a;vyUserSchema=altro};Password= {b;}}c} ;User ID={ x}"));

    EXPECT_EQ(s.base, QStringLiteral("Provider=MSDASQL;PWD={a;vyUserSchema=altro}"));
    EXPECT_TRUE(s.schema.isEmpty());
    EXPECT_EQ(s.password, QStringLiteral("b;}c"));
    EXPECT_EQ(s.user, QStringLiteral(" x"));
    // With no closing brace the semicolon separates again, so the value ends after "{a".
    EXPECT_EQ(split(QStringLiteral("Password={a;b")).password, QStringLiteral("{a")) << "an unclosed brace quotes nothing";
}

TEST(ConnectionString, EntriesAreReadAsTheSplitReadsThem)
{
    struct Case {
        const char *text;
        const char *entries; // key=value|..., a bare entry as [text]
    };
    // Blanks around a key are removed here, so " Server " reads as Server, whereas the split above
    // leaves " Password=x" in the base. An entry without a key, such as "=nokey", is dropped;
    // "Other=" has an empty value but is not bare.
    const Case cases[] = {
        {"Provider=SQLite;Data Source=/a/b.sqlite", "Provider=SQLite|Data Source=/a/b.sqlite"},
        {" Server = db ; ;Port=3306;", "Server=db|Port=3306"},
        {"Driver={MariaDB Unicode};PWD={a;b}}c}", "Driver=MariaDB Unicode|PWD=a;b}c"},
        {"User ID={ x };Other=", "User ID= x |Other="},
        {"Password={a;b", "Password={a|[b]"},
        {"abc;=nokey;DSN=negozio", "[abc]|DSN=negozio"},
        {"", ""},
    };
    for (const Case &c : cases) {
        QStringList read;
        // A bare entry carries its text in key, so the brackets are what tells "b" from "b=" in
        // the comparison.
        for (const modGlobal::ConnectionStringEntry &e : modGlobal::ConnectionStringEntries(QString::fromUtf8(c.text)))
            read << (e.bare ? QLatin1Char('[') + e.key + QLatin1Char(']') : e.key + QLatin1Char('=') + e.value);
        EXPECT_EQ(read.join(QLatin1Char('|')), QString::fromUtf8(c.entries)) << c.text;
    }
}

TEST(ConnectionString, ProviderNames)
{
    struct Case { Kestrel_DatabaseType kind; const char *name; };
    const Case cases[] = {
        {krxtUnknown, ""}, {krxtMSSQL, "SQLOLEDB"}, {krxtMSJet351, "Microsoft.Jet.OLEDB.3.51"},
        {krxtMSJet, "Microsoft.Jet.OLEDB.4.0"}, {krxtODBC, "MSDASQL"}, {krxtOracle, "MSDAORA"},
        {krxtMSADS_LDAP, "ADSDSOObject"}, {krxtMSIndex, "MSIDXS"}, {krxtSQLite, "SQLite"}, {krxtCustom, ""},
    };
    // Counts the table at compile time: adding or removing a case means adjusting this number as
    // well.
    static_assert(std::size(cases) == 10);  // every kind
    clsKestrel kestrel;
    for (const Case &c : cases) EXPECT_EQ(kestrel.GetADOProviderName(c.kind), QLatin1String(c.name)) << c.kind;
}

TEST(ConnectionString, FileOfAConnectionString)
{
    struct Case { const char *text; const char *file; };
    // DSN=Shop on its own is returned whole, but next to a Provider entry it gives Shop. A keyed
    // value keeps its leading blank, while a bare path loses its outer ones. Bare entries count as
    // a file when they are a share, a drive path or an absolute path; Server does not.
    const Case cases[] = {
        {"", ""},
        {"  DSN=Shop  ", "DSN=Shop"},
        {"Provider=MSDASQL;DSN=Shop", "Shop"},
        {"Provider=SQLite;data source= /home/u/x.sqlite", " /home/u/x.sqlite"},
        {"Provider=X;FILE=f.mdb;Data Source=other", "f.mdb"},
        {"Provider=SQLOLEDB;Database=shop;Server=s", "shop"},
        {"Provider=X;\\\\server\\share\\a.mdb", "\\\\server\\share\\a.mdb"},
        {"Provider=X; C:\\dati\\a.mdb ", "C:\\dati\\a.mdb"},
        {"Provider=SQLite;/var/lib/quorvik/a.sqlite", "/var/lib/quorvik/a.sqlite"},
        {"Provider=SQLOLEDB;Server=s", ""},
    };
    clsKestrel kestrel;
    for (const Case &c : cases)
        EXPECT_EQ(kestrel.ExtractFileFromConnectionString(QString::fromUtf8(c.text)), QString::fromUtf8(c.file)) << c.text;
}

TEST(ConnectionString, SplitThroughTheApplicationObjectKeepsAbsentValues)
{
    clsKestrel kestrel;
    // Each variable starts with a value of its own, so that an output which the string does not
    // mention can be seen to survive. The kind is the exception and is determined anew.
    QString base, user = QStringLiteral("u0"), password = QStringLiteral("p0"), schema = QStringLiteral("s0"),
        databasePassword = QStringLiteral("d0");
    Kestrel_DatabaseType kind = krxtOracle;

    kestrel.ConnectionStringSplit(QStringLiteral("Provider=SQLite;Data Source=a.sqlite;User ID=mario"), base, user,
                                  password, schema, kind, databasePassword);

    EXPECT_EQ(base, QStringLiteral("Provider=SQLite;Data Source=a.sqlite"));
    EXPECT_EQ(user, QStringLiteral("mario"));
    EXPECT_EQ(password, QStringLiteral("p0"));
    EXPECT_EQ(schema, QStringLiteral("s0"));
    EXPECT_EQ(databasePassword, QStringLiteral("d0"));
    EXPECT_EQ(kind, krxtSQLite);
}

TEST(ConnectionString, ReplaceTextAt)
{
    QString text = QStringLiteral("SELECT SUBSTR(a,1,2)");

    // Positions count from 1: SUBSTR begins at 8 and its 6 characters give way to MID. The result
    // is the length of the new text, 3 here and 1 in the next call.
    EXPECT_EQ(modGlobal::ReplaceTextAt(text, 8, 6, QStringLiteral("MID")), 3);
    EXPECT_EQ(text, QStringLiteral("SELECT MID(a,1,2)"));

    // Replacing no characters amounts to an insertion in front of the position.
    EXPECT_EQ(modGlobal::ReplaceTextAt(text, 1, 0, QStringLiteral(">")), 1);
    EXPECT_EQ(text, QStringLiteral(">SELECT MID(a,1,2)"));
}
