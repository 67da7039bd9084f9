/*
 * Checks how library errors are worded, raised, saved and passed on. A code is first turned into a
 * text in the wanted language, then RaiseLibraryError wraps that text with the source and any
 * inner error into a ComError. Two separate stores take part besides the thrown error: the pending
 * one in com::Err() and the saved one in modGlobal, and saving a pending error fills the second
 * from the first. SavedErrorScope sets both aside while steps or event listeners run and gives
 * them back afterwards. Since this state outlives a single call, the tests that touch it share a
 * fixture that clears it before and after.
 */
#include "connection/clsConnectionEvents.h"
#include "database/clsKestrel.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

#include <QStringList>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using com::ComError;

namespace {

// The source that errors raised by the library carry, whatever object or operation stands in the
// brackets of the description.
constexpr char kSource[] = "KestrelObjects";

// An empty class whose name is what counts: it appears in brackets at the start of the expected
// descriptions, without its namespace, so renaming it breaks those texts.
class clsDataSource {
public:
    virtual ~clsDataSource() = default;
};
// Serves as the raising object in the tests of wrapped errors and also as the type of a null
// pointer, which must be reported as Nothing.
class clsTable {
public:
    virtual ~clsTable() = default;
};

/// Answers the library's questions as a user would, and records them.
class MessageBoxAnswers {
public:
    // Installs a handler that holds a pointer to this object and gives the same answer to every
    // question. The object must therefore stay where it is and live as long as questions can come.
    explicit MessageBoxAnswers(int answer)
    {
        modLibTools::SetMessageBoxHandler([this, answer](const QString &prompt, int buttons, const QString &title) {
            prompts.append(prompt);
            lastButtons = buttons;
            lastTitle = title;
            return answer;
        });
    }
    // Takes the handler away before the members go, since it would otherwise write into a
    // destroyed object during a later test.
    ~MessageBoxAnswers() { modLibTools::SetMessageBoxHandler({}); }

    QStringList prompts;
    int lastButtons = 0;
    QString lastTitle;
};

// The saved error and the last internal code survive the test that set them. Clearing them on both
// sides keeps a test independent of the one before, and leaves nothing behind for tests outside
// the fixture.
class LibraryErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        modGlobal::ClearError();
        // Reset separately because this code keeps the first value it receives: one left over
        // would hide the code of the test about to run.
        modGlobal::SetLastInternalError(krxrNone);
    }
    void TearDown() override
    {
        modGlobal::ClearError();
        modGlobal::SetLastInternalError(krxrNone);
    }
};

} // namespace

TEST(MessageTable, EveryCodeHasItsTextsInBothLanguages)
{
    struct Case { int32_t code; const char *italian; const char *english; };
    const Case cases[] = {
        {krxrNone, "Nessun errore", "No error"},
        {krxrInvalidArgument, "Argomento non valido", "Invalid argument"},
        {krxrInvalidProperty, "Proprieta' non valida", "Invalid property"},
        {krxrMissingTableMainProperties, "Specifiche della tabella non presenti", "Table definition already present"},
        {krxrInvalidTableVersion, "Versione della tabella non gestita, e' necessario aggiornare il software",
         "Table version not managed, software upgrade needed"},
        {krxrInternalCancelException, "Operazione annullata", "Operation canceled"},
        {krxrInvalidSelectionValue, "Valore del campo non corrispondente alle selezioni possibili",
         "Value of the field not correspondent to the possible selections"},
        {krxrWrongKestrelStruct, "Struttura del database Kestrel non valida", "Invalid Kestrel database structure"},
        {krxrCustomError, "Errore generico", "Generic error"},
        {krxeDefineDatabase, "Definizione del database", "Definition of the database"},
        {krxeCopyConflict, "Conflitto nei dati durante la copia", "Copy data conflict"},
    };
    // Each row is read three times. German stands for the languages without a text of their own in
    // these entries.
    for (const Case &c : cases) {
        EXPECT_EQ(modGlobal::GetErrorDescription(c.code, ollItalian), QString::fromUtf8(c.italian)) << c.code;
        EXPECT_EQ(modGlobal::GetErrorDescription(c.code, ollEnglish), QString::fromUtf8(c.english)) << c.code;
        // Spanish, French and German fall back to English.
        EXPECT_EQ(modGlobal::GetErrorDescription(c.code, ollGerman), QString::fromUtf8(c.english)) << c.code;
    }
}

TEST(MessageTable, EveryErrorAndActionCodeButOneHasAnEntry)
{
    // Five single codes and 28 of the 29 between 101 and 129 make 33, so the expected total of 59
    // leaves 26 action codes.
    std::vector<int32_t> codes = {0, 150, 151, 200, 500};
    for (int32_t c = 101; c <= 129; ++c) {
        if (c != krxrMissingReferenceProperty) codes.push_back(c);
    }
    for (int32_t c = krxeDefineDatabase; c <= krxeSearchData; ++c) codes.push_back(c);
    // Guards the lists themselves: if codes are added to or removed from the action range, this
    // stops the test before the loop gives a false impression of completeness.
    ASSERT_EQ(codes.size(), 59u);

    for (int32_t code : codes) EXPECT_FALSE(modGlobal::GetErrorDescription(code, ollItalian).isEmpty()) << code;
}

TEST(MessageTable, TextsBeforeTheApplicationObjectExists)
{
    // The started state belongs to a thread. Other tests may already have started the library on
    // this one, so only a new thread shows the initial state.
    std::thread fresh([] {
        EXPECT_FALSE(modGlobal::IsLibraryStarted());

        // Asking for a text is enough to start the library, and no preparation by the caller is
        // needed. The check that follows would fail if the text had come from elsewhere.
        EXPECT_EQ(modGlobal::GetErrorDescription(krxrRecordNotFound, ollEnglish), QStringLiteral("Record not found"));

        EXPECT_TRUE(modGlobal::IsLibraryStarted()) << "reached through a new application object";
    });
    // The thread has to end inside the test, so that its failures are counted here and it is not
    // destroyed while still running.
    fresh.join();
}

TEST(MessageTable, CodeWithoutEntryRaisesTheResourceError)
{
    // One gap inside the error range and two numbers outside the known ranges behave alike: the
    // lookup raises instead of returning an empty text.
    for (int32_t code : {int32_t(krxrMissingReferenceProperty), 99, 1027}) {
        const ComError e = raisedError([&] { modGlobal::GetErrorDescription(code, ollItalian); });
        EXPECT_EQ(e.number(), 326) << code;
        // The missing code is part of the message, which is the only clue to what the caller asked
        // for.
        EXPECT_TRUE(e.description().contains(QString::number(code))) << e.description().toStdString();
    }
}

TEST(MessageTable, ActionWithItalianTextOnlyGivesItInEveryLanguage)
{
    clsKestrel kestrel;

    // The entry has a single part, so there is no English text to fall back on and the Italian one
    // is given for every language.
    for (auto language : {ollItalian, ollEnglish, ollSpanish, ollGerman})
        EXPECT_EQ(kestrel.GetActionEventDescription(krxeSearchData, language), QStringLiteral("Ricerca dati"));
    EXPECT_EQ(kestrel.GetActionEventDescription(krxeDatabaseReady, ollEnglish), QStringLiteral("Database ready"));
    EXPECT_EQ(kestrel.GetErrorDescription(krxrInvalidArgument, ollFrench), QStringLiteral("Invalid argument"));
}

TEST(LanguageText, PartsAndFallbacks)
{
    struct Case { const char *text; Kestrel_LocaleLanguage language; const char *expected; };
    // The parts stand in the order Italian, English, Spanish, French, German. A part beyond the
    // end falls back to English, so French on "Sì|Yes|Sí" gives Yes, and if English is absent too
    // the first part is used. A part that is present but empty is returned empty: "|English only"
    // gives nothing in Italian.
    const Case cases[] = {
        {"Nessun errore|No error", ollItalian, "Nessun errore"},
        {"Nessun errore|No error", ollEnglish, "No error"},
        {"Nessun errore|No error", ollGerman, "No error"},
        {"Ricerca dati", ollEnglish, "Ricerca dati"},
        {"Ricerca dati", ollFrench, "Ricerca dati"},
        {"Sì|Yes|Sí|Oui|Ja", ollSpanish, "Sí"},
        {"Sì|Yes|Sí|Oui|Ja", ollGerman, "Ja"},
        {"Sì|Yes|Sí", ollFrench, "Yes"},
        {"|English only", ollItalian, ""},
        {"", ollEnglish, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modGlobal::GetLanguageText(QString::fromUtf8(c.text), c.language), QString::fromUtf8(c.expected))
            << c.text << " / " << c.language;
}

TEST_F(LibraryErrors, RaisedErrorHasNumberSourceAndItalianDescription)
{
    clsDataSource ds;

    const ComError e = raisedError([&] { modGlobal::RaiseLibraryError(&ds, krxrInvalidArgument, "Colonna [X] sconosciuta"); });

    // The library code is added to 0x80040000, the base for application errors in COM: 105 is
    // 0x69, which gives 0x80040069.
    EXPECT_EQ(e.hresult(), 0x80040069u);
    EXPECT_EQ(e.source(), QLatin1String(kSource));
    // The description is the source in brackets, the text of the code, then two carriage returns
    // and the detail. Other code recognises wrapped errors by such shapes, so separators matter as
    // much as words.
    EXPECT_EQ(e.description(), QStringLiteral("[clsDataSource] - Argomento non valido\r\rColonna [X] sconosciuta"));
    EXPECT_TRUE(e.helpFile().isEmpty());
    EXPECT_EQ(e.helpContext(), 0);
}

TEST_F(LibraryErrors, DescriptionShapes)
{
    clsTable table;
    // The raising call is kept as a function and run later inside raisedError, so each row can use
    // another overload and some can capture the table.
    struct Case {
        const char *what;
        std::function<void()> raise;
        uint32_t number;
        QString description;
    };
    // An inner error number decides how texts are joined. The same code adds only the outer
    // source, with a comma. Another library code puts the inner text after one carriage return,
    // and a foreign number puts it after two. The resulting number is normally the outer code, so
    // 0x80040E14 turns into 0x8004007F. Two inner numbers are kept instead: the cancellation
    // 0x8004007C and the message error 0x80047FF3.
    const Case cases[] = {
        {"code 500 with a detail is the detail alone",
         [] { modGlobal::RaiseLibraryError(nullptr, krxrCustomError, "Messaggio mio"); }, 0x800401F4u,
         QStringLiteral("Messaggio mio")},
        {"code 500 without detail",
         [] { modGlobal::RaiseLibraryError(nullptr, krxrCustomError); }, 0x800401F4u,
         QStringLiteral("[Nothing] - Errore generico")},
        {"a null object is Nothing",
         [] { modGlobal::RaiseLibraryError(static_cast<clsTable *>(nullptr), krxrMissingTable); }, 0x80040066u,
         QStringLiteral("[Nothing] - Tabella mancante")},
        {"a text source stands in the brackets unchanged",
         [] { modGlobal::RaiseLibraryError(QStringLiteral("CreateDBAutoincField(Articoli.OID)"), krxrUnsupportedDBMS, "d"); },
         0x80040065u, QStringLiteral("[CreateDBAutoincField(Articoli.OID)] - DBMS non supportato\r\rd")},
        {"wrapping the same code joins with a comma",
         [&] { modGlobal::RaiseLibraryError(&table, krxrUpdateDataError, "[clsDataSource] - Errore in aggiornamento dati",
                                            int32_t(0x80040077)); },
         0x80040077u, QStringLiteral("[clsTable], [clsDataSource] - Errore in aggiornamento dati")},
        {"wrapping another library error joins with one CR",
         [&] { modGlobal::RaiseLibraryError(&table, krxrUpdateDataError, "[clsDataSource] - Record non trovato",
                                            int32_t(0x80040070)); },
         0x80040077u, QStringLiteral("[clsTable] - Errore in aggiornamento dati\r[clsDataSource] - Record non trovato")},
        {"a foreign number does not pass through",
         [] { modGlobal::RaiseLibraryError("op", krxrReadDataError, "Sintassi errata", int32_t(0x80040E14)); },
         0x8004007Fu, QStringLiteral("[op] - Errore in lettura dati (query)\r\rSintassi errata")},
        {"the cancelled number passes through with the outer text",
         [] { modGlobal::RaiseLibraryError("op", krxrGetFieldValueError, "", int32_t(0x8004007C)); },
         0x8004007Cu, QStringLiteral("[op] - Errore in lettura valore campo")},
        {"the message error number passes through",
         [] { modGlobal::RaiseLibraryError("op", krxrSetDataError, "[x] \rmsg", int32_t(0x80047FF3)); },
         0x80047FF3u, QStringLiteral("[op] - Errore in impostazione dati\r[x] \rmsg")},
    };
    // All three parts are checked for each row, so a wrapped error cannot keep the source of its
    // inner error unnoticed.
    for (const Case &c : cases) {
        const ComError e = raisedError(c.raise);
        EXPECT_EQ(e.hresult(), c.number) << c.what;
        EXPECT_EQ(e.description(), c.description) << c.what;
        EXPECT_EQ(e.source(), QLatin1String(kSource)) << c.what;
    }
}

TEST_F(LibraryErrors, LastInternalErrorKeepsTheFirstCodeUntilReset)
{
    // The raised error is caught and dropped by the helper, yet its code stays recorded.
    raisedError([] { modGlobal::RaiseLibraryError(nullptr, krxrRecordNotFound); });
    raisedError([] { modGlobal::RaiseLibraryError(nullptr, krxrInvalidOperation); });
    // The second code does not overwrite the first: the earliest failure is nearest to the cause,
    // and later ones often just follow from it.
    EXPECT_EQ(modGlobal::GetLastInternalError(), krxrRecordNotFound);

    // An explicit reset to krxrNone is what lets the next code in.
    modGlobal::SetLastInternalError(krxrNone);
    raisedError([] { modGlobal::RaiseLibraryError(nullptr, krxrInvalidOperation); });

    EXPECT_EQ(modGlobal::GetLastInternalError(), krxrInvalidOperation);
}

TEST_F(LibraryErrors, AskToContinueYesGoesOnWithoutError)
{
    MessageBoxAnswers user(modLibTools::vbYes);

    // The 0 says there is no inner error and the true asks the user first. After a yes the call
    // simply returns, so the code that follows it in a caller does run.
    EXPECT_NO_THROW(modGlobal::RaiseLibraryError("op", krxrDataChangedAfterRead, "Riga cambiata", 0, true));

    ASSERT_EQ(user.prompts.size(), 1);
    // The question is the full description with two carriage returns and the request to continue
    // added.
    EXPECT_EQ(user.prompts[0], QStringLiteral(
        "[op] - I dati sono stati modificati dopo l'ultima lettura\r\rRiga cambiata\r\rContinuare ?"));
    // The second button is the default, so pressing Enter without reading means No and stops the
    // operation.
    EXPECT_EQ(user.lastButtons, modLibTools::vbYesNo | modLibTools::vbExclamation | modLibTools::vbDefaultButton2);
    // An error the user chose to pass over is not recorded, so it cannot hide a real one that
    // comes later.
    EXPECT_EQ(modGlobal::GetLastInternalError(), krxrNone);
}

TEST_F(LibraryErrors, AskToContinueNoRaisesAndQuestionIsNotRepeated)
{
    MessageBoxAnswers user(modLibTools::vbNo);

    // For the custom code the detail is the whole question, and the request to continue is not
    // added to it.
    const ComError e = raisedError([] { modGlobal::RaiseLibraryError(nullptr, krxrCustomError, "Eliminare la riga?", 0, true); });

    // One prompt in the list shows that the user was asked once. The raised error then carries the
    // same text, and its code is recorded because the operation did stop.
    EXPECT_EQ(user.prompts, QStringList{QStringLiteral("Eliminare la riga?")});
    EXPECT_EQ(e.description(), QStringLiteral("Eliminare la riga?"));
    EXPECT_EQ(modGlobal::GetLastInternalError(), krxrCustomError);
}

TEST_F(LibraryErrors, SaveAndRaiseSavedErrorWithEventTag)
{
    // The error is put in the pending store, saved from there and then cleared. What is raised
    // afterwards can therefore come only from the saved copy.
    com::Err().set(ComError(int32_t(0x80040E14), "Provider", "Sintassi errata"));
    modGlobal::SaveError();
    com::Err().clear();
    ASSERT_TRUE(modGlobal::HasSavedError());

    // The event name goes in braces before the description, while number and source stay those of
    // the provider.
    const ComError e = raisedError([] { modGlobal::RaiseSavedError(QStringLiteral("OnUpdateRow")); });

    EXPECT_EQ(e.hresult(), 0x80040E14u);
    EXPECT_EQ(e.source(), QStringLiteral("Provider"));
    EXPECT_EQ(e.description(), QStringLiteral("{OnUpdateRow} Sintassi errata"));
    // Raising hands the error over to the caller, so the saved copy is gone and the same failure
    // cannot be raised twice.
    EXPECT_FALSE(modGlobal::HasSavedError());
}

TEST_F(LibraryErrors, RaiseSavedErrorWithoutEventKeepsDescription)
{
    modGlobal::SaveError(ComError(5, "VBA", "Chiamata non valida"));

    const ComError e = raisedError([] { modGlobal::RaiseSavedError(); });

    // A plain number such as 5 is raised as it was saved; the base of the library codes is not
    // added.
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(e.description(), QStringLiteral("Chiamata non valida"));
    EXPECT_FALSE(modGlobal::HasSavedError());
}

TEST_F(LibraryErrors, ProviderCancellationNeverReplacesASavedError)
{
    const ComError cancelled(int32_t(0x80040E4E), "Provider", "Operazione annullata");

    // With nothing saved yet, even a cancellation is kept, since it is all that is known.
    modGlobal::SaveError(cancelled);
    EXPECT_EQ(modGlobal::GetErrorInfo().Number, int32_t(0x80040E4E));

    // A real error does take the place of a saved cancellation.
    modGlobal::SaveError(ComError(int32_t(0x80040069), kSource, "primo"));
    // A cancellation that follows is usually a consequence of the first failure, and would hide
    // its cause if it were saved over it.
    modGlobal::SaveError(cancelled);
    EXPECT_EQ(modGlobal::GetErrorInfo().Description, QStringLiteral("primo"));

    // The rule protects against cancellations only: between two real errors the later one wins.
    modGlobal::SaveError(ComError(int32_t(0x80040070), kSource, "secondo"));
    EXPECT_EQ(modGlobal::GetErrorInfo().Description, QStringLiteral("secondo"));
}

TEST_F(LibraryErrors, SaveWithNothingPendingKeepsTheSavedError)
{
    modGlobal::SaveError(ComError(7, "VBA", "Memoria esaurita"));
    // Saving an error leaves it pending as well, so the pending store must be emptied to reach the
    // case under test.
    com::Err().clear();

    // Without an argument the pending error is the one to save. There is none, and the call must
    // not take that for an empty error and wipe number 7.
    modGlobal::SaveError();

    EXPECT_EQ(modGlobal::GetErrorInfo().Number, 7);
}

TEST_F(LibraryErrors, ClearErrorEmptiesSavedAndPending)
{
    modGlobal::SaveError(ComError(7, "VBA", "Memoria esaurita"));
    clsKestrel kestrel;

    // The returned text is empty even though an error was saved; the call is tested for clearing
    // both stores.
    EXPECT_TRUE(kestrel.ClearError().isEmpty());

    EXPECT_FALSE(modGlobal::HasSavedError());
    EXPECT_FALSE(com::Err().isSet());
    const modGlobal::ErrorInfo info = modGlobal::GetErrorInfo();
    EXPECT_EQ(info.Number, 0);
    EXPECT_TRUE(info.Source.isEmpty() && info.Description.isEmpty() && info.HelpFile.isEmpty());
}

TEST_F(LibraryErrors, ErrorInfoRoundTrip)
{
    // Sets all five fields to distinct values, so that a field lost or swapped on the way shows
    // up.
    const modGlobal::ErrorInfo info{int32_t(0x80040070), "Src", "Desc", "help.chm", 42};
    modGlobal::SetErrorInfo(info);
    EXPECT_TRUE(modGlobal::HasSavedError());

    // Unlike RaiseSavedError, this raises from a copy and does not touch the store, so the caller
    // still has to clear it.
    const ComError e = raisedError([&] { modGlobal::RaiseErrorInfo(modGlobal::GetErrorInfo()); });

    EXPECT_EQ(e.hresult(), 0x80040070u);
    EXPECT_EQ(e.source(), QStringLiteral("Src"));
    EXPECT_EQ(e.description(), QStringLiteral("Desc"));
    EXPECT_EQ(e.helpFile(), QStringLiteral("help.chm"));
    EXPECT_EQ(e.helpContext(), 42);
    EXPECT_TRUE(modGlobal::HasSavedError()) << "raising an ErrorInfo leaves the saved error alone";

    // An empty ErrorInfo counts as no error, which makes this another way to clear the store.
    modGlobal::SetErrorInfo({});
    EXPECT_FALSE(modGlobal::HasSavedError());
}

TEST_F(LibraryErrors, LibraryCancellationNeverReplacesASavedError)
{
    modGlobal::SaveError(ComError(int32_t(0x80040069), kSource, "primo"));

    // The library has a cancellation number of its own, and it must obey the same rule as the
    // provider's.
    modGlobal::SaveError(ComError(modGlobal::kCancelledErrorNumber, kSource, "Operazione annullata"));

    EXPECT_EQ(modGlobal::GetErrorInfo().Description, QStringLiteral("primo"));
}

// ---------------------------------------------------------------- the scoped convention

TEST_F(LibraryErrors, ScopeRunsEveryStepAndRaisesTheFirstFailureWhole)
{
    // The native code and the SQL text are not among the fields of an ErrorInfo, so an error
    // passed through one would lose them. The scope has to keep the ComError itself.
    const ComError first =
        ComError(int32_t(0x80040E2F), "Provider", "vincolo violato").withNative(19).withSql("INSERT");
    QStringList ran;

    // Each step runs inside the scope, which catches what it throws, so the third step is reached
    // after two failures. Nothing comes out until raiseIfFailed is called, and a caller that
    // leaves it out would lose the failure.
    const ComError raised = raisedError([&] {
        kestrel::SavedErrorScope scope;
        scope.run([&] { ran << "primo"; throw first; });
        scope.run([&] { ran << "annullato"; throw ComError(modGlobal::kCancelledErrorNumber, kSource, "annullato"); });
        scope.run([&] { ran << "ultimo"; });
        scope.raiseIfFailed();
    });

    // The cancellation ran and failed in its turn, but it did not replace the first failure in
    // what was raised.
    EXPECT_EQ(ran, QStringList({"primo", "annullato", "ultimo"}));
    EXPECT_EQ(raised.number(), first.number());
    EXPECT_EQ(raised.description(), first.description());
    EXPECT_EQ(raised.nativeError(), 19);
    EXPECT_EQ(raised.sql(), QStringLiteral("INSERT"));
}

TEST_F(LibraryErrors, ScopeLeavesTheErrorSavedOutsideAsItWas)
{
    modGlobal::SaveError(ComError(7, "VBA", "Memoria esaurita"));

    {
        // Opening the scope sets the outer error 7 aside, so only failures that happen inside
        // count.
        kestrel::SavedErrorScope scope;
        EXPECT_FALSE(scope.failed()) << "a scope starts without a failure";
        // A step can fail without throwing, by saving an error, and the scope must notice that as
        // well.
        modGlobal::SaveError(ComError(5, "VBA", "Chiamata non valida"));  // as a listener reports one
        ASSERT_TRUE(scope.failed());
        EXPECT_EQ(scope.error()->number(), 5);
        // Clears only what was saved inside. The outer error is out of reach here and returns when
        // the block ends.
        modGlobal::ClearError();
    }

    ASSERT_TRUE(modGlobal::HasSavedError());
    EXPECT_EQ(modGlobal::GetErrorInfo().Number, 7);
}

TEST_F(LibraryErrors, ScopeGivesBackExactlyTheSavedAndPendingErrorsFoundWhenItOpened)
{
    // Whatever was outside (nothing, a saved error, a pending one, both),
    // the failures left inside never outlive the scope.
    struct Case {
        const char *name;
        bool saved;
        bool pending;
    };
    // The two stores are independent, so all four combinations are tried. The numbers differ by
    // role: 7 saved and 11 pending outside, 5 saved and 13 pending inside.
    for (const Case &c : {Case{"nothing outside", false, false}, Case{"saved outside", true, false},
                          Case{"pending outside", false, true}, Case{"both outside", true, true}}) {
        SCOPED_TRACE(c.name);
        // Each round starts from empty stores, or the previous combination would count as found
        // outside.
        modGlobal::ClearError();
        com::Err().clear();
        if (c.saved) {
            modGlobal::SaveError(ComError(7, "VBA", "Memoria esaurita"));
            com::Err().clear();  // saving leaves the error pending too
        }
        if (c.pending) com::Err().set(ComError(11, "VBA", "Divisione per zero"));
        {
            kestrel::SavedErrorScope scope;
            EXPECT_FALSE(scope.failed());
            EXPECT_FALSE(com::Err().isSet()) << "the scope starts with nothing pending";
            // Both stores are filled inside and left so on purpose, without raiseIfFailed, to see
            // that closing the scope discards them.
            modGlobal::SaveError(ComError(5, "VBA", "Chiamata non valida"));
            com::Err().set(ComError(13, "VBA", "Tipo non corrispondente"));
        }
        // Either the outer 11 is back or nothing is pending; 13 here would mean that an inner
        // error had escaped.
        EXPECT_EQ(com::Err().number, c.pending ? 11 : 0);
        EXPECT_EQ(com::Err().description, c.pending ? QStringLiteral("Divisione per zero") : QString());
        com::Err().clear();  // else reading the saved error would save the pending one
        EXPECT_EQ(modGlobal::HasSavedError(), c.saved);
        if (c.saved) {
            EXPECT_EQ(modGlobal::GetErrorInfo().Number, 7);
        }
    }
}

TEST_F(LibraryErrors, AnEventTellsEveryListenerAndRaisesTheFirstFailureAfterwards)
{
    // A listener that notes its turn in a list shared by all three and then succeeds, throws or
    // saves an error. The list is held by pointer, so it must outlive the listeners.
    struct Listener final : ConnectionEventsListener {
        QStringList *told;
        QString name;
        int failure;  // 0 none, 1 thrown, 2 saved
        Listener(QStringList *t, QString n, int f) : told(t), name(std::move(n)), failure(f) {}
        void OnConnected() override
        {
            *told << name;
            if (failure == 1) throw ComError(5, name, QStringLiteral("gettato"));
            if (failure == 2) modGlobal::SaveError(ComError(6, name, QStringLiteral("salvato")));
        }
    };
    QStringList told;
    clsConnectionEvents events;
    // The order is chosen so that the saving listener comes before the throwing one: b must win
    // although c fails in the more visible way. The vector also keeps the listeners alive during
    // the event.
    const std::vector<std::shared_ptr<Listener>> listeners{std::make_shared<Listener>(&told, "a", 0),
                                                           std::make_shared<Listener>(&told, "b", 2),
                                                           std::make_shared<Listener>(&told, "c", 1)};
    for (const auto &l : listeners) events.addListener(l);
    modGlobal::SaveError(ComError(7, "VBA", "Memoria esaurita"));  // the raiser's own, kept for later

    // All three listeners are told before anything is raised, so one failing listener cannot keep
    // the others from hearing of the connection.
    const ComError raised = raisedError([&] { events.Raise_OnConnected(); });

    EXPECT_EQ(told, QStringList({"a", "b", "c"}));
    // 6 is the error b saved. The 5 thrown by c came later, and the 7 belongs to the raiser and is
    // no failure of the event.
    EXPECT_EQ(raised.number(), 6);
    EXPECT_EQ(raised.source(), QStringLiteral("b"));
    EXPECT_EQ(modGlobal::GetErrorInfo().Number, 7) << "the raiser's saved error survives the event";
}

TEST(PlainMessage, EventTagsAreRemoved)
{
    struct Case { const char *in; const char *out; };
    // A tag is a brace followed by On, with exact case, up to the closing brace; the spaces after
    // it go too. In "Prima {OnMove}  dopo" the space before the tag stays and the two after it go,
    // which leaves one. Other names in braces and tags that never close are ordinary text.
    const Case cases[] = {
        {"{OnUpdateRow}   {OnMove} Errore grave", "Errore grave"},
        {"Prima {OnMove}  dopo", "Prima dopo"},
        {"{OnSetFilter}Testo", "Testo"},
        {"{Other} resta", "{Other} resta"},
        {"{onMove} resta", "{onMove} resta"},
        {"Testo {OnMove senza chiusura", "Testo {OnMove senza chiusura"},
        {"{OnA} uno {OnB senza", "uno {OnB senza"},
        {"", ""},
    };
    clsKestrel kestrel;
    for (const Case &c : cases)
        EXPECT_EQ(kestrel.ExtractPlainMessage(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// What a person reads of a failure stops before the library's technical
// lines: the signatures of a row changed elsewhere, the fields a lock
// compared, a recovery step and the driver's words it met.
TEST(PlainMessage, ThePersonsTextLeavesTheTechnicalLinesToTheDetails)
{
    struct Case {
        const char *in;
        const char *out;
    };
    // The text is cut where the technical part begins, along with the separators before it: the
    // comma ahead of Signature goes too. Who changed the row, where and when is kept, as that is
    // of use to the reader. Headings are recognised in Italian and in English. DETTAGLI: is cut in
    // the library's message about changed data but kept in the later case, so the heading alone
    // must not decide.
    const Case cases[] = {
        {"[Articoli] - I dati sono stati modificati dopo l'ultima lettura\r\rUltima modifica dell'utente [mario], "
         "Computer: CASSA2, Data/Ora: 02/01/2027 18:52, Signature: 2,786 <> 0,786\r\rTENTATIVO DI RIPRISTINO "
         "REFERENCE:\rOperation is not allowed in this context.",
         "[Articoli] - I dati sono stati modificati dopo l'ultima lettura\r\rUltima modifica dell'utente [mario], "
         "Computer: CASSA2, Data/Ora: 02/01/2027 18:52"},
        {"[Vendite] - Errore\r\rTENTATIVO DI ANNULLAMENTO RECORD AGGIUNTO:\rCancelBatch", "[Vendite] - Errore"},
        {"[Sales] - Error\r\rTRY TO RESTORE REFERENCE:\rx", "[Sales] - Error"},
        {"[Articoli] - I dati sono stati modificati dopo l'ultima lettura\r\rAnnullare e ripetere l'intera "
         "operazione...\r\rDETTAGLI:\rPrezzoAcquisto: 5 <> 7",
         "[Articoli] - I dati sono stati modificati dopo l'ultima lettura\r\rAnnullare e ripetere l'intera "
         "operazione..."},
        // The program's own details of a failure it words itself stay.
        {"Verificare che internet sia disponibile...\r\rDETTAGLI:\rServer non raggiungibile",
         "Verificare che internet sia disponibile...\r\rDETTAGLI:\rServer non raggiungibile"},
        {"Quantità non più da evadere", "Quantità non più da evadere"},
        {"", ""},
    };
    // Compares the whole text, carriage returns included, so a separator left at the end counts as
    // a failure.
    for (const Case &c : cases)
        EXPECT_EQ(modGlobal::PersonsText(QString::fromUtf8(c.in)).toStdString(), std::string(c.out)) << c.in;
}

TEST(MessageError, GenericMessageErrorShape)
{
    clsTable table;
    struct Case { std::function<void()> raise; uint32_t number; QString description; };
    // RaiseErrorMsg puts a space and a carriage return between source and message, and with an
    // empty message nothing trails the bracket. RaiseError also names the number: 20 is 0x14, so
    // the error is 0x80040014. Its source may be any Variant, where 12 is written as text and an
    // empty object reference as Nothing.
    const Case cases[] = {
        {[&] { modOSWinUtil::RaiseErrorMsg(&table, "Specifiche non trovate"); }, 0x80047FF3u,
         QStringLiteral("[clsTable] \rSpecifiche non trovate")},
        {[] { modOSWinUtil::RaiseErrorMsg("GetADODataTypeNameForSQL()", ""); }, 0x80047FF3u,
         QStringLiteral("[GetADODataTypeNameForSQL()]")},
        {[] { modOSWinUtil::RaiseError(com::Variant(int32_t(12)), 20, "x"); }, 0x80040014u,
         QStringLiteral("[12] , Err.: 20 \rx")},
        {[] { modOSWinUtil::RaiseError(com::Variant::nothing(), 1, ""); }, 0x80040001u,
         QStringLiteral("[Nothing] , Err.: 1")},
    };
    for (const Case &c : cases) {
        const ComError e = raisedError(c.raise);
        EXPECT_EQ(e.hresult(), c.number);
        EXPECT_EQ(e.source(), QLatin1String(kSource));
        EXPECT_EQ(e.description(), c.description);
    }
    // The base is -2147221504, and adding -262145 gives -2147483649, one below the smallest 32-bit
    // integer. The sum must be refused with an overflow error and not wrap round to some unrelated
    // number.
    EXPECT_EQ(raisedError([] { modOSWinUtil::RaiseError("x", -262145, ""); }).number(), com::vbErrOverflow);
}
