// The connection configuration dialog and its provider editor, driven from
// the keyboard as a person would, against real archives: a new SQLite file
// and the MariaDB test server.

#include "kestrel_forms/common/frmDataConnectionConfig.h"
#include "kestrel_forms/common/frmDataLink.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "connection/clsConnection.h"
#include "util/modGlobal_connstring.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/testing/UiTestSupport.h"

#include "testing/MariaDbTestServer.h"

#include <QFile>
#include <QScopeGuard>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using kforms::frmDataConnectionConfig;
using kforms::frmDataLink;

/// A connection string taken apart, as the library reads it.
struct Parsed {
    // The base is what remains of the string once the login and the library's own password and
    // type keys are taken out; the tests compare it with the dialog's connection box.
    QString base, user, password, schema, databasePassword;
    Kestrel_DatabaseType type = krxtUnknown;
    // Becomes 1 when the password was found in its stored form; the password above is then already
    // turned back into clear text.
    int16_t scrambled = 0;
};

// Lets the tests compare what a string means instead of how it is written. The file name is also
// returned by the library, but is dropped here.
Parsed parse(const QString &text)
{
    Parsed p;
    QString file;
    ::modGlobal::ParseConnectionString(text, p.base, p.user, p.password, p.schema, p.type, p.databasePassword,
                                       p.scrambled, file);
    return p;
}

// run() drives the fixture's own dialog. Tests that loop over cases build a fresh dialog for each
// one instead, so that nothing shown in one case is carried into the next.
class ConnectionConfig : public kftest::UserScope {
protected:
    void SetUp() override
    {
        UserScope::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    /// Opens the dialog on `start` and runs `drive` once it is active.
    QString run(const QString &start, Kestrel_DatabaseType defaultType, const std::function<void()> &drive)
    {
        // Registered first, because EditConnectionString returns only after the dialog has closed.
        // Capturing by reference is enough here: run() is still on the stack when the callback
        // runs.
        kftest::whenShown<frmDataConnectionConfig>([&](frmDataConnectionConfig &d) {
            if (!QTest::qWaitForWindowActive(&d)) ADD_FAILURE() << "the dialog did not become active";
            // Set before drive runs, since the drives reach the dialog through this pointer.
            shown = &d;
            drive();
        });
        // Gives the confirmed string, or an empty one when the dialog was cancelled.
        return dlg.EditConnectionString(nullptr, start, defaultType);
    }

    /// Runs `drive` inside the provider editor that the next step opens.
    void inEditor(const std::function<void(frmDataLink &)> &drive)
    {
        // The drive is captured by value: inEditor() returns at once and the editor opens at a
        // later key, when a reference to the parameter would dangle. What the drive itself
        // captures by reference must still be alive then.
        kftest::whenShown<frmDataLink>([drive](frmDataLink &link) {
            if (!QTest::qWaitForWindowActive(&link)) ADD_FAILURE() << "the editor did not become active";
            drive(link);
        });
    }

    static void press(QWidget &w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1)
    {
        // The qualified name matters: plain press would find this member and call itself without
        // end.
        kftest::press(w, key, mods, times);
    }
    // The widget is ignored and the text goes to whatever has the focus, so a caller first moves
    // the focus to the right box, usually with its Alt key.
    static void type(QWidget &, const QString &text) { kftest::typeText(text); }
    // Reads the fixture's dialog only; tests with a dialog of their own look up its controls
    // directly.
    QString box(const char *name) const { return ui::control<QLineEdit>(&dlg, name)->text(); }
    QString kind() const { return ui::control<ui::ComboBox>(&dlg, "cboDatabaseType")->Text(); }
    bool plainPassword() const
    {
        return ui::control<ui::CheckBox>(&dlg, "chkPlainPassword")->Value() == ui::vbChecked;
    }
    // The texts of the message boxes so far, in the order they were shown. It is a copy, so a list
    // taken halfway through a drive does not grow with later messages.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &call : prompts->msgBoxes()) texts << call.prompt;
        return texts;
    }

    QTemporaryDir dir;
    frmDataConnectionConfig dlg;
    // Null until run() has its dialog on screen, so it is for use inside a drive.
    QWidget *shown = nullptr;
};

TEST_F(ConnectionConfig, OpeningFillsTheBoxesFromTheStringAndConfirmingKeepsItsMeaning)
{
    // The stored form of the password, made by the library itself so that the cases below can
    // embed it in a string without fixing its text here.
    const QString secret = ::modGlobal::ScramblePassword(QStringLiteral("segreta"), false);
    struct OpenCase {
        QString given;
        // The default gives way to what the string tells: a .sqlite path opened with the Jet
        // default is still shown as SQLite, and a type number the dialog does not list is shown as
        // automatic even though the default is SQLite.
        Kestrel_DatabaseType defaultType;
        const char *kind;
        const char *connection;
        const char *user;
        const char *password;
        // Whether the box for a password kept in clear is ticked on opening. Only the case that
        // gives Password= in clear expects it.
        bool plain;
    };
    // A new string keeps a password in its stored form; one given in clear
    // stays so, as its user chose.
    const OpenCase cases[] = {
        {{}, krxtSQLite, "SQLite", "", "", "", false},
        {{}, krxtMSJet, "Microsoft Jet 4.0", "", "", "", false},
        {{}, krxtODBC, "MariaDB", "", "", "", false},
        {QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Server=db;User ID=cassa;vyEncryptedPwd=") + secret,
         krxtSQLite, "MariaDB", "Provider=MSDASQL;Driver={MariaDB Unicode};Server=db", "cassa", "segreta", false},
        {QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Server=db;User ID=cassa;Password=segreta"),
         krxtSQLite, "MariaDB", "Provider=MSDASQL;Driver={MariaDB Unicode};Server=db", "cassa", "segreta", true},
        // A database password alone is one stored key: the user's password
        // is not plain either.
        {QStringLiteral("Data Source=/dati/negozio.sqlite;vyEncryptedDatabasePwd=") + secret, krxtMSJet, "SQLite",
         "Data Source=/dati/negozio.sqlite", "", "", false},
        {QStringLiteral("Data Source=x;vyDatabaseType=77"), krxtSQLite, "Automatico / Indefinito", "Data Source=x", "",
         "", false},
    };
    for (const OpenCase &c : cases) {
        frmDataConnectionConfig one;
        QString kindShown, connection, user, password;
        bool plain = false;
        kftest::whenShown<frmDataConnectionConfig>([&](frmDataConnectionConfig &d) {
            QTest::qWaitForWindowActive(&d);
            kindShown = ui::control<ui::ComboBox>(&d, "cboDatabaseType")->Text();
            connection = ui::control<QLineEdit>(&d, "txtConnection")->text();
            user = ui::control<QLineEdit>(&d, "txtUser")->text();
            password = ui::control<QLineEdit>(&d, "txtPassword")->text();
            // Read before Return, since the dialog closes on that key and the expectations come
            // afterwards.
            plain = ui::control<ui::CheckBox>(&d, "chkPlainPassword")->Value() == ui::vbChecked;
            press(d, Qt::Key_Return); // "Conferma"
        });

        const QString result = one.EditConnectionString(nullptr, c.given, c.defaultType);

        EXPECT_EQ(kindShown, QString::fromUtf8(c.kind)) << c.given.toStdString();
        EXPECT_EQ(connection, QString::fromUtf8(c.connection)) << c.given.toStdString();
        EXPECT_EQ(user, QString::fromUtf8(c.user)) << c.given.toStdString();
        EXPECT_EQ(password, QString::fromUtf8(c.password)) << c.given.toStdString();
        EXPECT_EQ(plain, c.plain) << c.given.toStdString();
        // The result is parsed again and not compared as text, because confirming may add keys or
        // write the password in another form while the meaning stays the same.
        const Parsed again = parse(result);
        EXPECT_EQ(again.user, QString::fromUtf8(c.user)) << result.toStdString();
        EXPECT_EQ(again.password, QString::fromUtf8(c.password)) << result.toStdString();
        // The stored key is expected only when there is a password to keep and the plain box is
        // clear. The first character of the password serves as the test for empty: with "segreta"
        // and plain false the key must be there; with "segreta" in clear, or with "", it must not.
        EXPECT_EQ(result.contains(QLatin1String("vyEncryptedPwd=")), !c.plain && *c.password) << result.toStdString();
        // A recognised kind is written into the string; the automatic kind leaves the key out, so
        // the unknown number given in the last case does not survive the confirmation.
        EXPECT_EQ(result.contains(QLatin1String("vyDatabaseType=")), QString::fromUtf8(c.kind) != "Automatico / Indefinito")
            << result.toStdString();
    }
}

TEST_F(ConnectionConfig, APersonComposesCreatesAndTestsANewSqliteArchive)
{
    const QString file = dir.filePath(QStringLiteral("negozio.sqlite"));
    QString composed, offeredProvider;

    const QString result = run({}, krxtSQLite, [&] {
        // Only registers the steps; they run when Space on the compose button, further down, opens
        // the editor.
        inEditor([&](frmDataLink &link) {
            offeredProvider = ui::control<ui::ComboBox>(&link, "cboProvider")->Text();
            press(link, Qt::Key_F, Qt::AltModifier); // "&File:"
            type(link, file);
            press(link, Qt::Key_Return);           // "Conferma"
        });
        // The whole path is walked with Alt keys and Tab, so the tab order is under test too: a
        // control added between the connection box and the compose button would send Space to the
        // wrong place.
        press(*shown, Qt::Key_C, Qt::AltModifier);  // "Stringa di &Connessione:"
        press(*shown, Qt::Key_Tab);                 // "COMPONI"
        press(*shown, Qt::Key_Space);
        // Holds the editor's result only because the editor has been confirmed and closed by the
        // time the key press returns.
        composed = box("txtConnection");
        press(*shown, Qt::Key_S, Qt::AltModifier);  // "&Schema Utente:"
        // Two steps of Tab lead from the schema box to the create button. Creation comes before
        // the test of the connection, which needs an archive to open.
        press(*shown, Qt::Key_Tab, Qt::NoModifier, 2);
        press(*shown, Qt::Key_Space);               // "Crea"
        press(*shown, Qt::Key_T, Qt::AltModifier);  // "&Test"
        press(*shown, Qt::Key_Tab, Qt::NoModifier, 2);
        press(*shown, Qt::Key_Return);              // "Conferma"
    });

    EXPECT_EQ(offeredProvider, "SQLite - archivio locale");
    EXPECT_EQ(composed, QStringLiteral("Provider=SQLite;Data Source=") + file);
    // The order matters as well as the texts: created first, then connected, with no question or
    // error in between.
    EXPECT_EQ(messages(), QStringList({"CREAZIONE RIUSCITA.", "CONNESSIONE RIUSCITA."}));
    EXPECT_EQ(parse(result).type, krxtSQLite) << result.toStdString();
    // A connection made apart from the dialog, to show that the string returned is enough by
    // itself to open the new archive.
    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(result);
    EXPECT_TRUE(cn->Connected()) << "the chosen string opens the archive that was created";
}

TEST_F(ConnectionConfig, AMariaDbStringIsTestedAndARefusedLoginShowsTheErrorAndKeepsTheFields)
{
    quorvik::testing::ScopedMariaDbDatabase server;
    // The string names a MariaDB server while the default passed below is SQLite; the kind kept at
    // the end shows that the string decided.
    const QString start = server.adoConnectionString();
    QStringList afterSuccess;
    QString userKept, connectionKept, kindKept;

    const QString result = run(start, krxtSQLite, [&] {
        press(*shown, Qt::Key_T, Qt::AltModifier); // "&Test"
        // Copied now, because the second attempt adds its refusal to the same list.
        afterSuccess = messages();
        press(*shown, Qt::Key_P, Qt::AltModifier); // "&Password:"
        type(*shown, QStringLiteral("sbagliata"));
        press(*shown, Qt::Key_T, Qt::AltModifier);
        // The boxes are read after the refusal and before Escape: a failed login must leave the
        // user and the connection as they were, so that only the password needs typing again.
        userKept = box("txtUser");
        connectionKept = box("txtConnection");
        kindKept = kind();
        press(*shown, Qt::Key_Escape);
    });

    EXPECT_EQ(afterSuccess, QStringList({"CONNESSIONE RIUSCITA."}));
    // One box for the success and one for the refusal. The assertion also makes back() below
    // valid.
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    const auto &refusal = prompts->msgBoxes().back();
    EXPECT_TRUE(refusal.prompt.contains(QLatin1String("non riuscita"))) << "the reason, not a cancellation: "
                                                                          << refusal.prompt.toStdString();
    EXPECT_TRUE(refusal.prompt.contains(QLatin1String("Visualizzare dettagli ?"))) << refusal.prompt.toStdString();
    EXPECT_FALSE(refusal.prompt.contains(QLatin1String("sbagliata"))) << "no password is shown";
    // Compared with the parsed string and not with start itself, since the dialog shows the login
    // in boxes apart from the base.
    EXPECT_EQ(userKept, parse(start).user);
    EXPECT_EQ(connectionKept, parse(start).base);
    EXPECT_EQ(kindKept, "MariaDB");
    EXPECT_TRUE(result.isEmpty()) << "Esc cancels";
}

// A MariaDB server that does not hold the database the string names: the
// test says so in Italian and points at "Crea", which makes it; the test
// then connects.
TEST_F(ConnectionConfig, AMariaDbDatabaseThatDoesNotExistIsToldInItalianAndMadeByCrea)
{
    quorvik::testing::ScopedMariaDbDatabase server;
    // Derived from the scoped database's name and never created here, so the server starts without
    // it.
    const QString missing = server.name() + QStringLiteral("_negozio");
    // The scoped server looks after its own database, not this one. The guard also runs when an
    // assertion leaves the test early, and IF EXISTS covers a creation that never happened. Being
    // declared after the server, it runs while the server object is still alive.
    const auto dropMissing = qScopeGuard([&] {
        server.connect()->execute(QStringLiteral("DROP DATABASE IF EXISTS `") + missing + QLatin1Char('`'));
    });
    const QString start = quorvik::testing::mariaDbAdoConnectionString(missing);

    run(start, krxtSQLite, [&] {
        press(*shown, Qt::Key_T, Qt::AltModifier); // "&Test": the database is not there
        ui::controlNamed(shown, "cmdCreate")->setFocus();
        press(*shown, Qt::Key_Space);              // "Crea"
        press(*shown, Qt::Key_T, Qt::AltModifier); // "&Test" again
        press(*shown, Qt::Key_Escape);
    });

    const QStringList shownTexts = messages();
    // Three boxes are needed before the list is indexed: the refusal, the creation and the second
    // attempt.
    ASSERT_EQ(shownTexts.size(), 3) << shownTexts.join(QLatin1Char('\n')).toStdString();
    const QString refusal = shownTexts[0];
    EXPECT_TRUE(refusal.contains(QStringLiteral("Database=") + missing
                                 + QStringLiteral("] non riuscita, il database non esiste: crearlo con il "
                                                  "pulsante \"Crea\" della configurazione della connessione ...")))
        << refusal.toStdString();
    // The server's own English wording must not reach the user beside the Italian one.
    EXPECT_FALSE(refusal.contains(QLatin1String("Unknown database"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith(QLatin1String("Visualizzare dettagli ?"))) << "the whole reason fits the box";
    EXPECT_EQ(shownTexts.mid(1), QStringList({"CREAZIONE RIUSCITA.", "CONNESSIONE RIUSCITA."}));
}

TEST_F(ConnectionConfig, AStringOfAnUnknownProviderIsRefusedWithoutWritingAnything)
{
    const QString file = dir.filePath(QStringLiteral("fantasma.db"));
    const QString start = QStringLiteral("Provider=Fantasma;Data Source=") + file;
    QString editorNotice;
    // Starts as true and is expected false, so an editor that never opened fails the test.
    bool editorConfirms = true;
    QString after;

    const QString result = run(start, krxtSQLite, [&] {
        press(*shown, Qt::Key_T, Qt::AltModifier); // "&Test": refused
        ui::controlNamed(shown, "cmdCreate")->setFocus();
        press(*shown, Qt::Key_Space);              // "Crea": refused
        inEditor([&](frmDataLink &link) {
            // Read while the editor is open; the notice and the disabled confirm button together
            // tell the user why the provider cannot be chosen.
            editorNotice = ui::controlNamed(&link, "lblAvailability")->property("text").toString();
            editorConfirms = ui::controlNamed(&link, "cmdOK")->isEnabled();
            press(link, Qt::Key_Escape);
        });
        ui::controlNamed(shown, "cmdConnectionConfig")->setFocus();
        press(*shown, Qt::Key_Space);
        // Taken after the editor was left with Escape, to show that cancelling it wrote nothing
        // back into the box.
        after = box("txtConnection");
        press(*shown, Qt::Key_C, Qt::AltModifier);
        press(*shown, Qt::Key_Return); // from a text box Enter reaches "Conferma"
    });

    // One refusal from the test and one from the creation; opening the editor adds no message box.
    ASSERT_EQ(prompts->msgBoxes().size(), 2u) << messages().join(QLatin1Char('\n')).toStdString();
    for (const auto &call : prompts->msgBoxes()) {
        EXPECT_TRUE(call.prompt.contains(QLatin1String("Visualizzare dettagli ?"))) << call.prompt.toStdString();
        // The comparison minds upper and lower case: RIUSCITA in capitals belongs to the success
        // messages, while a refusal says "non riuscita" in small letters and passes.
        EXPECT_FALSE(call.prompt.contains(QLatin1String("RIUSCITA"))) << call.prompt.toStdString();
    }
    EXPECT_TRUE(prompts->msgBoxes().front().prompt.contains(QLatin1String("Fantasma"))) << prompts->msgBoxes().front().prompt.toStdString();
    EXPECT_FALSE(QFile::exists(file)) << "nothing is made for a provider this system does not have";
    EXPECT_EQ(editorNotice, "Provider non disponibile su questo sistema");
    EXPECT_FALSE(editorConfirms);
    EXPECT_EQ(after, start) << "a cancelled composition changes nothing";
    // The string has no login to take out, so its base is the whole of it and can be compared with
    // start directly.
    EXPECT_EQ(parse(result).base, start) << "the dialog stays usable and confirms what it shows";
}

TEST_F(ConnectionConfig, ChoosingAnotherKindClearsTheBoxesOfAnotherProvider)
{
    // The rule under test: the boxes are kept if their text names the provider of the new kind, or
    // if the new kind is the automatic one, and emptied otherwise. From MariaDB to SQLite the text
    // names MSDASQL, so it goes; from MariaDB to Microsoft ODBC the provider is the same, so it
    // stays.
    struct KindCase {
        const char *given;
        Qt::Key key;          // pressed in the kind list: the next kind up, or a kind's initial
        const char *chosen;
        const char *connection;
        // Shares the fate of the connection text: both are kept or both are emptied, so a login is
        // not left behind for a provider it was not meant for.
        const char *user;
    };
    const KindCase cases[] = {
        // Jet 4.0 to SQL Server: the text does not name SQLOLEDB.
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.mdb;User ID=u", Qt::Key_Up, "Microsoft SQL Server / MSDE", "",
         ""},
        // To the automatic kind: never cleared.
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.mdb;User ID=u", Qt::Key_A, "Automatico / Indefinito",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.mdb", "u"},
        // SQLite to ODBC: cleared; the box names SQLite only.
        {"Provider=SQLite;Data Source=/a.sqlite;User ID=u", Qt::Key_Up, "Microsoft ODBC", "", ""},
        // MariaDB to SQLite: the text names MSDASQL only.
        {"Provider=MSDASQL;Driver={MariaDB Unicode};Server=db;User ID=u", Qt::Key_S, "SQLite", "", ""},
        // MariaDB to the other ODBC kind: the same provider.
        {"Provider=MSDASQL;Driver={MariaDB Unicode};Server=db;User ID=u", Qt::Key_Down, "Microsoft ODBC",
         "Provider=MSDASQL;Driver={MariaDB Unicode};Server=db", "u"},
    };
    for (const KindCase &c : cases) {
        frmDataConnectionConfig one;
        QString chosen, connection, user;
        kftest::whenShown<frmDataConnectionConfig>([&](frmDataConnectionConfig &d) {
            QTest::qWaitForWindowActive(&d);
            // Puts the focus on the list of kinds, where the next key is an arrow or an initial
            // that makes the choice.
            press(d, Qt::Key_D, Qt::AltModifier); // "Compatibilità &Database:"
            press(d, c.key);
            chosen = ui::control<ui::ComboBox>(&d, "cboDatabaseType")->Text();
            connection = ui::control<QLineEdit>(&d, "txtConnection")->text();
            user = ui::control<QLineEdit>(&d, "txtUser")->text();
            // Cancelled, because only the boxes matter here; the returned string is not looked at.
            press(d, Qt::Key_Escape);
        });

        one.EditConnectionString(nullptr, QString::fromUtf8(c.given), krxtSQLite);

        EXPECT_EQ(chosen, QString::fromUtf8(c.chosen)) << c.given;
        EXPECT_EQ(connection, QString::fromUtf8(c.connection)) << c.given << " to " << c.chosen;
        EXPECT_EQ(user, QString::fromUtf8(c.user)) << c.given << " to " << c.chosen;
    }
}

TEST_F(ConnectionConfig, TheCustomAndMariaDbKindsProposeAStringWithItsHostSelected)
{
    struct ProposalCase {
        // Each kind is reached in its own way, so the case carries the keys as a function and the
        // loop stays the same for both.
        std::function<void(QWidget &)> choose;
        // The three stages of the connection box: the text put there by the choice, the part of it
        // that is selected, and the text after a new host is typed over that selection.
        const char *proposed, *selected, *typed;
    };
    const ProposalCase cases[] = {
        {[](QWidget &d) {
             // The last entry and then one up, so this relies on the custom kind being the last
             // but one in the list. For MariaDB two letters are typed, because M alone also begins
             // the Microsoft entries.
             press(d, Qt::Key_End);
             press(d, Qt::Key_Up); // "Personalizzato / Internet"
         },
         "http://0.0.0.0/VyLib", "0.0.0.0", "http://1.2.3.4/VyLib"},
        {[](QWidget &d) { type(d, QStringLiteral("Ma")); }, // "MariaDB"
         "Provider=MSDASQL;Driver={MariaDB Unicode};Server=127.0.0.1;Port=3306;Database=", "127.0.0.1",
         "Provider=MSDASQL;Driver={MariaDB Unicode};Server=1.2.3.4;Port=3306;Database="},
    };
    for (const ProposalCase &c : cases) {
        frmDataConnectionConfig one;
        QString proposed, selected, typed;
        kftest::whenShown<frmDataConnectionConfig>([&](frmDataConnectionConfig &d) {
            QTest::qWaitForWindowActive(&d);
            press(d, Qt::Key_D, Qt::AltModifier);
            c.choose(d);
            auto *box = ui::control<QLineEdit>(&d, "txtConnection");
            proposed = box->text();
            // Read before typing, which replaces the selection.
            selected = box->selectedText();
            // Nothing moves the focus between the choice and this line, so the result also shows
            // that the choice put the focus in the connection box with the host ready to be
            // overwritten.
            type(d, QStringLiteral("1.2.3.4"));
            typed = box->text();
            press(d, Qt::Key_Escape);
        });

        one.EditConnectionString(nullptr, {}, krxtSQLite);

        EXPECT_EQ(proposed, QString::fromUtf8(c.proposed));
        EXPECT_EQ(selected, QString::fromUtf8(c.selected));
        EXPECT_EQ(typed, QString::fromUtf8(c.typed));
    }
}

// A shopkeeper types the server's string whole, login included: the login
// goes to its boxes, the password masked, and the string confirmed keeps it
// in its stored form.
TEST_F(ConnectionConfig, ALoginTypedIntoTheProvidersStringGoesToItsBoxesAndIsKeptInItsStoredForm)
{
    QString user, password, connection;
    bool masked = false;

    const QString result = run({}, krxtODBC, [&] {
        press(*shown, Qt::Key_C, Qt::AltModifier); // "Stringa di &Connessione:"
        type(*shown, QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Server=db;User ID=cassa;Password=segreta"));
        // Moves the focus out of the connection box. The login is looked for in its own boxes only
        // after this, once the typed text is complete.
        press(*shown, Qt::Key_U, Qt::AltModifier); // "&Utente:"
        user = box("txtUser");
        password = box("txtPassword");
        // Moving the password to its box is not enough: it has to be masked there, since it was
        // typed in clear.
        masked = ui::control<QLineEdit>(shown, "txtPassword")->echoMode() == QLineEdit::Password;
        connection = box("txtConnection");
        press(*shown, Qt::Key_Return);
    });

    EXPECT_EQ(connection, "Provider=MSDASQL;Driver={MariaDB Unicode};Server=db");
    EXPECT_EQ(user, "cassa");
    EXPECT_EQ(password, "segreta");
    EXPECT_TRUE(masked);
    const Parsed confirmed = parse(result);
    EXPECT_EQ(confirmed.user, "cassa") << result.toStdString();
    EXPECT_EQ(confirmed.password, "segreta") << result.toStdString();
    // The parse gives the password back from its stored form, and the next check makes sure the
    // string itself does not show it.
    EXPECT_EQ(confirmed.scrambled, 1) << result.toStdString();
    EXPECT_FALSE(result.contains(QLatin1String("segreta"))) << result.toStdString();
    // MariaDB is an entry of its own in the list of kinds, but the string keeps the ODBC type that
    // it shares with the other ODBC entry.
    EXPECT_EQ(confirmed.type, krxtODBC);
}

TEST_F(ConnectionConfig, CancellingAfterComposingGivesNothing)
{
    const QString result = run(QStringLiteral("Provider=SQLite;Data Source=/a.sqlite"), krxtSQLite, [&] {
        inEditor([&](frmDataLink &link) {
            press(link, Qt::Key_F, Qt::AltModifier);
            // End puts the cursor after the existing path, so the text is appended to it and does
            // not replace a selection.
            press(link, Qt::Key_End);
            type(link, QStringLiteral("-copia"));
            press(link, Qt::Key_Return);
        });
        ui::controlNamed(shown, "cmdConnectionConfig")->setFocus();
        press(*shown, Qt::Key_Space);
        // Checked inside the drive, before Escape: the box really holds the new string, so the
        // empty result below comes from cancelling and not from an edit that never arrived.
        EXPECT_EQ(box("txtConnection"), "Provider=SQLite;Data Source=/a.sqlite-copia");
        press(*shown, Qt::Key_Escape);
    });

    EXPECT_TRUE(result.isEmpty());
}

TEST_F(ConnectionConfig, TheEditorKeepsTheEntriesItHasNoFieldFor)
{
    // The entries y, Option=3 and NO_SSPS have no box of their own, and two of them have no equals
    // sign, so an editor that expected only pairs of key and value would lose them.
    QString text = QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Server=db;Port=3307;Database=negozio;"
                                  "User ID=cassa;Password=x;y;Option=3;NO_SSPS");
    QString driver, server, port, database, other;
    // The editor is opened by itself here, without the dialog around it.
    frmDataLink link;
    kftest::whenShown<frmDataLink>([&](frmDataLink &l) {
        QTest::qWaitForWindowActive(&l);
        driver = ui::control<QLineEdit>(&l, "txtDriver")->text();
        server = ui::control<QLineEdit>(&l, "txtServer")->text();
        port = ui::control<QLineEdit>(&l, "txtPort")->text();
        database = ui::control<QLineEdit>(&l, "txtDatabase")->text();
        other = ui::control<QLineEdit>(&l, "txtOther")->text();
        press(l, Qt::Key_Return);
    });

    // True means confirmed. The string is edited in place, so after this call text holds what the
    // editor wrote.
    ASSERT_TRUE(link.PromptEdit(nullptr, text));

    EXPECT_EQ(driver, "MariaDB Unicode");
    EXPECT_EQ(server, "db");
    EXPECT_EQ(port, "3307");
    EXPECT_EQ(database, "negozio");
    // Gathered in one box in their original order, joined by semicolons, so that a user can still
    // see and change them.
    EXPECT_EQ(other, "y;Option=3;NO_SSPS");
    // Confirming without a change must give back the same string, the login included.
    EXPECT_EQ(text, "Provider=MSDASQL;Driver={MariaDB Unicode};Server=db;Port=3307;Database=negozio;User ID=cassa;"
                    "Password=x;y;Option=3;NO_SSPS");
}

TEST_F(ConnectionConfig, BothWindowsAreLaidOutWellAndKeptAsPictures)
{
    QStringList faults, editorShows, dialogShows;
    QString picture, editorPicture;

    run(QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Server=db;Database=negozio;User ID=cassa"),
        krxtSQLite, [&] {
            inEditor([&](frmDataLink &link) {
                // Both windows add to one list, so a single check at the end covers the two
                // layouts and prints every fault found.
                faults << ui::testing::layoutFaults(&link);
                editorPicture = ui::testing::saveWindowArtifact(&link, QStringLiteral("frmDataLink.png"));
                // The order of the names is the order of the values expected at the end.
                for (const char *name : {"txtDriver", "txtServer", "txtDatabase"})
                    editorShows << ui::control<QLineEdit>(&link, name)->text();
                press(link, Qt::Key_Escape);
            });
            // The dialog is measured and pictured before the editor opens over it; the steps
            // registered above wait for the compose button.
            faults << ui::testing::layoutFaults(shown);
            picture = ui::testing::saveWindowArtifact(shown, QStringLiteral("frmDataConnectionConfig.png"));
            dialogShows << ui::control<ui::ComboBox>(shown, "cboDatabaseType")->Text() << box("txtConnection")
                        << box("txtUser");
            ui::controlNamed(shown, "cmdConnectionConfig")->setFocus();
            press(*shown, Qt::Key_Space);
            // The editor was closed by its own Escape; this one closes the dialog and lets run()
            // return.
            press(*shown, Qt::Key_Escape);
        });

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_TRUE(QFile::exists(editorPicture));
    // The string's parts in their boxes: the provider's kind, the base
    // string without the user, who has a box of his own.
    EXPECT_EQ(editorShows, QStringList({"MariaDB Unicode", "db", "negozio"}));
    // A MariaDB driver's string is shown under the MariaDB entry.
    EXPECT_EQ(dialogShows, QStringList({"MariaDB", "Provider=MSDASQL;Driver={MariaDB Unicode};Server=db;Database=negozio",
                                        "cassa"}));
}

} // namespace
