// Opening the program's archive as a start does it: with empty user
// folders, with an archive already made, on MariaDB through a profile, on
// archives of the old layout, and with the faults a shop meets (a folder
// that cannot be made, a file that is no archive, a server profile without
// its server, a stopped server, a structure check that fails). The
// questions are answered through the recording prompts and the windows
// are driven offscreen.

#include "../support/SharedChecks.h"

#include "quorvik/app/ConnectDatabase.h"
#include "quorvik/app/OpenApplicationDatabase.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/cashbook/TabProspettiStampa.h"
#include "quorvik/ui/configuration/frmOptions.h"
#include "quorvik/ui/einvoice/frmDataIdentity.h"

#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/reports/modCustomReport.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefCurrency.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/UserLocale.h"
#include "testing/MariaDbTestServer.h"
#include "testing/ScopedEnvironment.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

#include "ui/testing/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using quorvik::program;

/// The questions of the library and of the tables, each refused as proposed.
class Questions final : public itfNotifyEvent {
public:
    QStringList asked;
    // The answer passed by reference is left untouched, so the caller goes on with what it
    // proposed.
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &text, bool &) override
    {
        asked << text;
    }
};

// Part of the question asked when the archive file is missing. It is looked for inside the text,
// which begins with the path of the archive.
const QString kMissing = QStringLiteral("non è presente, verificare e confermare i dati configurazione");
const QString kActivity = QStringLiteral("E' necessario impostare i dati identificativi dell'attività, vuoi farlo adesso ?");

// The tests queue their answers before calling OpenApplicationDatabase, because that call does not
// return until its questions and windows are dealt with. Afterwards they read what was asked from
// the recording prompts and what was made from program(). The state behind program() outlives a
// test, hence the resets on both sides.
class OpeningTheArchive : public kftest::UserScope {
protected:
    void SetUp() override
    {
        // The base comes first, since it provides the user folders that LoadConfiguration reads
        // from.
        kftest::UserScope::SetUp();
        // The library's configuration file lies in this test's user folders.
        clsKestrel::setConfigINIFilePath(QString());
        // The whole state is replaced, so the settings and the event receiver have to be set after
        // this line. Set before it, they would be lost.
        program() = quorvik::ProgramState();
        quorvik::LoadConfiguration();
        program().eventReceiver = questions;
    }
    void TearDown() override
    {
        // The connection is closed while the state still holds it. After the reset below there
        // would be no way to reach it from here.
        if (program().connection) program().connection->Disconnect(true);
        program() = quorvik::ProgramState();
        ui::setPrompts(nullptr);
        // The documents' base folder is kept for the whole process: the next test starts from none.
        clsKestrel::setRelativeBaseFilePath(QStringLiteral("Quorvik"), QString());
        clsKestrel::setConfigINIFilePath(QString());
    }

    /// The program started again: the session released, the settings read again.
    void restart()
    {
        // As in TearDown, the session is closed before the state that holds it is replaced.
        if (program().connection) program().connection->Disconnect(true);
        // Changes a test made to the profile in memory go with the old state. A test that sets
        // ConnectionString has to set it again after a restart.
        program() = quorvik::ProgramState();
        quorvik::LoadConfiguration();
        program().eventReceiver = questions;
        // With the record emptied, askedTexts() afterwards tells what the new start asked and
        // index 0 is its first question. Answers for that start are queued after this call.
        prompts->clear();
    }

    /// The work folder typed in the options window, then "&Conferma" (or "&Annulla").
    static void answerOptions(const QString &folder, bool confirm = true)
    {
        // This arms the answer and returns at once. The function runs later, when the window shows
        // during the start, so folder and confirm are captured by value.
        kftest::whenShown<quorvik::frmOptions>([folder, confirm](quorvik::frmOptions &options) {
            EXPECT_TRUE(ui::testing::layoutFaults(&options).isEmpty());
            ui::testing::saveWindowArtifact(&options, QStringLiteral("frmOptions.png"));
            if (!folder.isEmpty()) ui::control<QLineEdit>(&options, "txtRootDir")->setText(folder);
            // A first start has no documents folder yet: one beside the archive.
            auto *documents = ui::control<QLineEdit>(&options, "txtDocDir");
            // The root folder is read back from its box, after a given folder has been typed
            // there. A root of /x/Quorvik gives /x/Quorvik/Documenti, and a documents folder
            // already proposed is kept.
            if (documents->text().isEmpty())
                documents->setText(ui::control<QLineEdit>(&options, "txtRootDir")->text() + QStringLiteral("/Documenti"));
            // The click comes last, once both folders are filled in, since it is what hands them
            // over or drops them.
            ui::control<vy::ctlVyCommand>(&options, confirm ? "cmdConfirm" : "cmdCancel")->Click();
        });
    }
    static void answerActivity(const QString &name)
    {
        // Like answerOptions, this must be armed before the start. The question whether to store
        // the data follows the click and needs its own queued answer.
        kftest::whenShown<quorvik::frmDataIdentity>([name](quorvik::frmDataIdentity &identity) {
            EXPECT_TRUE(ui::testing::layoutFaults(&identity).isEmpty());
            ui::testing::saveWindowArtifact(&identity, QStringLiteral("frmDataIdentity.png"));
            ui::control<QLineEdit>(&identity, "txtName")->setText(name);
            ui::control<vy::ctlVyCommand>(&identity, "cmdOK")->Click();
        });
    }

    /// A start that gives no data: the archive, when missing, made in the
    /// proposed folder; neither the activity data nor the rate set.
    void answerAStartGivingNoData()
    {
        // Whether the file exists is looked up now, not during the start, so this is called after
        // restart() and after changes to the profile. On a second pass with the archive in place
        // just the two refusals are queued.
        if (!QFile::exists(archiveFile())) {
            prompts->answerMsgBox(ui::vbOK);
            answerOptions({});
        }
        // The first No is for the activity data, the second for the default rate. Answers are used
        // in the order they were queued.
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbNo);
    }

    QStringList askedTexts() const { return qvtest::promptTexts(*prompts); }
    std::shared_ptr<clsDataSource> rows(const char *table) const
    {
        // The condition 1=1 holds for any row, so the source covers the whole table. It needs an
        // archive that opened, since both the definition and the connection come from program().
        return program().database->Tables()->Item(com::Variant(QString::fromUtf8(table)))->GetDataSource(program().connection, QStringLiteral("1=1"));
    }
    QStringList column(const char *table, const char *name) const
    {
        QStringList out;
        auto ds = rows(table);
        // RowFirst answers false on an empty table, which then gives an empty list.
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) out << ds->ColValueStr(QString::fromUtf8(name));
        // Sorted, so that the expected lists do not depend on the order the engine returns rows
        // in. They must be written in sorted order themselves.
        out.sort();
        return out;
    }
    double defaultRate() const
    {
        auto ds = rows("CodiciIva");
        // An EXPECT is used because the function returns a value, and a fatal assertion compiles
        // only in a function that returns nothing.
        EXPECT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("IVADEF"))));
        return ds->ColValueNum(QStringLiteral("Percentuale")).toDouble();
    }
    QString archiveFile() const
    {
        // Built from the profile at each call, so it follows a changed RootDir.
        return QDir(program().profile.RootDir).filePath(QStringLiteral("Quorvik.sqlite"));
    }

    std::shared_ptr<Questions> questions = std::make_shared<Questions>();
};

} // namespace

TEST_F(OpeningTheArchive, AFirstStartMakesTheArchiveAsksTheActivityAndTheDefaultRateASecondAsksNothing)
{
    const QString workFolder = program().profile.RootDir;
    ASSERT_TRUE(workFolder.endsWith(QStringLiteral("/Quorvik"))) << workFolder.toStdString();
    // Message boxes, windows and the input box are answered in the order the start reaches them.
    // The four message box answers match the four texts checked below; the windows and the input
    // box are not among those.
    prompts->answerMsgBox(ui::vbOK);    // the archive is missing
    answerOptions({});                  // the work folder as proposed
    prompts->answerMsgBox(ui::vbYes);   // the activity data
    answerActivity(QStringLiteral("Ferramenta Rossi"));
    prompts->answerMsgBox(ui::vbYes);   // "Memorizzare i dati ?"
    prompts->answerMsgBox(ui::vbYes);   // the default VAT rate
    // A rate other than the 22 of a new archive, so that the stored value shows the typed one was
    // taken.
    prompts->answerInputBox(QStringLiteral("22.5"));

    ASSERT_TRUE(quorvik::OpenApplicationDatabase());

    const QStringList asked = askedTexts();
    // Fatal, because the texts are read by position just below.
    ASSERT_EQ(asked.size(), 4) << asked.join(u'|').toStdString();
    // The path is part of the question, so this also checks that the archive is looked for in the
    // proposed work folder.
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Il database [") + archiveFile())) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(kMissing));
    EXPECT_EQ(asked[1], kActivity);
    EXPECT_EQ(prompts->msgBoxes()[1].title, QStringLiteral("INIZIALIZZAZIONE DATI"));
    EXPECT_EQ(asked[2], QStringLiteral("Memorizzare i dati ?"));
    EXPECT_EQ(asked[3], QStringLiteral("La percentuale IVA predefinita è 22% ...\r\rVuoi cambiarla adesso ?"));
    ASSERT_EQ(prompts->inputBoxes().size(), 1u);
    EXPECT_EQ(prompts->inputBoxes()[0].prompt, QStringLiteral("CODICE: IVADEF\r\rIMPOSTA PERCENTUALE IVA:\r"));
    // The input box proposes the rate of the new archive, before the typed 22.5 replaces it.
    EXPECT_EQ(prompts->inputBoxes()[0].defaultText, QStringLiteral("22"));
    EXPECT_TRUE(QFile::exists(archiveFile()));
    EXPECT_DOUBLE_EQ(defaultRate(), 22.5);
    EXPECT_EQ(column("Operatori", "Nome"), QStringList({QStringLiteral("Amministratore"), QStringLiteral("Operatore")}));
    EXPECT_EQ(column("TipiDocumento", "Descrizione").size(), 8);
    EXPECT_EQ(column("Nazioni", "Descrizione"), QStringList{QStringLiteral("Italia")});
    EXPECT_TRUE(column("Valute", "Descrizione").contains(QStringLiteral("Euro")));
    EXPECT_EQ(program().database->DB_GetParamDetails(*program().connection, QStringLiteral("SYS_Name"), com::Variant())
                  .toString(),
              QStringLiteral("Ferramenta Rossi"));
    EXPECT_EQ(program().CurrentOperatorOID.toLong(), 1);

    // No answers are queued for the second start. A question asked all the same would show up in
    // askedTexts().
    restart();
    ASSERT_TRUE(quorvik::OpenApplicationDatabase());

    EXPECT_TRUE(askedTexts().isEmpty()) << askedTexts().join(u'|').toStdString();
    EXPECT_TRUE(prompts->inputBoxes().empty());
    // The changed rate is still there, so the second start did not write the default of 22 over
    // it.
    EXPECT_DOUBLE_EQ(defaultRate(), 22.5);
    EXPECT_EQ(column("TipiDocumento", "Descrizione").size(), 8) << "no second seeding";
}

TEST_F(OpeningTheArchive, TheDefaultRateTakesACommaOrAPointAndRefusesWhatIsNoRate)
{
    struct Case {
        QStringList typed;  // the answers, in order; the last ends the asking
        QStringList refusals;
        double stored;
    };
    const QString range = QStringLiteral("Specificare una percentuale valida compresa tra 0 e 100, es.: 22");
    const QString notNumber = QStringLiteral("Specificare una percentuale valida, es.: 22");
    // In the third case 0 and 100 are refused with the range text, so both limits are excluded,
    // and so is -5. Then abc gets the text for what is not a number, and 10 is taken after four
    // refusals. The empty answer of the last case ends the asking with no refusal and leaves 22.
    const Case cases[] = {
        {{"22,5"}, {}, 22.5},
        {{"22.5"}, {}, 22.5},
        {{"0", "100", "-5", "abc", "10"}, {range, range, range, notNumber}, 10},
        {{""}, {}, 22},
    };
    // One start makes the archive for all the cases. After it CheckDefaultIVA is called directly.
    prompts->answerMsgBox(ui::vbOK);
    answerOptions({});
    prompts->answerMsgBox(ui::vbNo);   // no activity data now
    prompts->answerMsgBox(ui::vbNo);   // nor the rate
    ASSERT_TRUE(quorvik::OpenApplicationDatabase());

    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.join(u'|').toStdString());
        auto ds = rows("CodiciIva");
        ds->FindRowColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("IVADEF")));
        // Each case begins from 22, since the one before may have left 22.5 or 10. The last case
        // needs this: it expects the rate to be unchanged.
        ds->setColValue(QStringLiteral("Percentuale"), 22.0);
        ds->UpdateRow();
        // Drops what the start or the previous case recorded, so that the first text below is the
        // question of this case.
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);
        for (const QString &answer : c.typed) prompts->answerInputBox(answer);
        // Each refusal is a message box to be closed. They can be queued after the typed values,
        // although the two alternate when asked, because input boxes and message boxes take their
        // answers separately.
        for (int i = 0; i < c.refusals.size(); ++i) prompts->answerMsgBox(ui::vbOK);

        quorvik::CheckDefaultIVA();

        QStringList refusals = askedTexts();
        // The first text is the question whether to change the rate; what remains are the
        // refusals.
        refusals.removeFirst();
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_DOUBLE_EQ(defaultRate(), c.stored);
        // No answer left over means the asking went on up to the last typed value and stopped
        // there.
        EXPECT_EQ(prompts->unusedAnswers(), 0u);
    }
}

TEST_F(OpeningTheArchive, AMissingDefaultVATRowIsMadeWithTheFirstAcceptedRate)
{
    prompts->answerMsgBox(ui::vbOK);
    answerOptions({});
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    ASSERT_TRUE(quorvik::OpenApplicationDatabase());
    // The option now names a code that the new archive has no row for, so CheckDefaultIVA finds no
    // rate to show and has to make the row.
    program().options.Default_CodiceIVA = QStringLiteral("IVA22");
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerInputBox(QStringLiteral("22"));

    quorvik::CheckDefaultIVA();

    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("La percentuale IVA predefinita non risulta configurata ...\r\rVuoi cambiarla adesso ?")});
    // Without this flag the first button is the default one, which in a Yes and No question is
    // Yes.
    EXPECT_EQ(prompts->msgBoxes()[0].style & ui::vbDefaultButton2, 0) << "Yes proposed when no rate is set";
    auto ds = rows("CodiciIva");
    ASSERT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("IVA22"))));
    // The test typed a rate and nothing else, so this description comes from CheckDefaultIVA.
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("Descrizione")), QStringLiteral("IVA PREDEFINITA"));
    EXPECT_DOUBLE_EQ(ds->ColValueNum(QStringLiteral("Percentuale")).toDouble(), 22);
}

// The archive's default currency is the euro (the library takes the euro
// whatever the locale's currency), so amounts are also shown in lire.
TEST_F(OpeningTheArchive, UnderTheEuroTheConversionCurrencyIsTheLira)
{
    // The first locale makes the archive, the second opens the one already made. The currencies
    // must come out the same both ways.
    for (const QLocale &l : {QLocale(QLocale::Italian, QLocale::Italy), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(l.name().toStdString());
        com::ScopedUserLocale locale(l);
        // Restarted while the locale is in force, so that the settings are read under it. The
        // locale lasts until the end of the pass.
        restart();
        answerAStartGivingNoData();

        ASSERT_TRUE(quorvik::OpenApplicationDatabase());

        EXPECT_EQ(program().database->CurrencyDefault()->OnGetName(false), QStringLiteral("Euro"));
        // Fatal, since the next line uses the currency it checks for.
        ASSERT_TRUE(program().database->CurrencyConversion());
        EXPECT_EQ(program().database->CurrencyConversion()->OnGetName(false), QStringLiteral("Lira"));
    }
}

// Before the start the forms library has no report profile table to add.
TEST_F(OpeningTheArchive, TheStartLendsTheReportProfileTableToTheFormsLibrary)
{
    // An earlier test in the same process may have lent the class already, and the throw expected
    // below would then not happen.
    kforms::ReportProfilesTable::setMaker({});
    // The same entry object is used before and after the start, so the lent class reaches an
    // object that existed already.
    const auto forms = kforms::clsKestrelForm::Implicit();
    auto tables = std::make_shared<clsDefTables>();
    EXPECT_THROW(forms->ReportAddProfilesTable(tables), com::ComError);
    answerAStartGivingNoData();

    ASSERT_TRUE(quorvik::OpenApplicationDatabase());

    forms->ReportAddProfilesTable(tables);
    // The collection is the one passed to the refused call, so a count of 1 also shows that the
    // refusal added nothing.
    ASSERT_EQ(tables->Count(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<quorvik::TabProspettiStampa>(tables->Item(com::Variant(1))));
}

TEST_F(OpeningTheArchive, ArchivesOfTheOldLayoutHaveTheirSalesTablesRenamed)
{
    // A new archive is made first and then turned back into one of the old layout by hand.
    prompts->answerMsgBox(ui::vbOK);
    answerOptions({});
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    ASSERT_TRUE(quorvik::OpenApplicationDatabase());
    // This refers to the connection that restart() lets go, so it must not be used after that
    // call. The checks at the end go through program().connection.
    clsConnection &cn = *program().connection;
    // An archive of the old layout holds the old tables in place of the new ones.
    for (const char *now : {"VenditeAccompagnatorie", "Vendite", "DettagliVendite", "DettagliVenditeLib", "TrasportiClienti",
                            "DettagliDDTClienti", "DettagliDDTClientiLib"})
        if (cn.ExistTable(QString::fromUtf8(now))) cn.ExecuteQueryDirect(QStringLiteral("DROP TABLE ") + QString::fromUtf8(now));
    // The start knows the old tables by their names, so two columns are enough here.
    for (const char *old : {"Ricevute", "RicevuteAccompagnatorie", "RigheRicevute", "RigheRicevuteLib", "Trasporti",
                            "DettagliTrasporti", "DettagliTrasportiLib"})
        cn.ExecuteQueryDirect(QStringLiteral("CREATE TABLE %1 (OID INTEGER PRIMARY KEY, Nota TEXT)").arg(QString::fromUtf8(old)));
    // Emptied so that the list checked at the end holds one entry.
    cn.ExecuteQueryDirect(QStringLiteral("DELETE FROM TabProspettiStampa")); // the old archive's profile alone
    // The profile names Ricevute as the table it prints from. After the tables are renamed it has
    // to name Vendite, or it would point to a table that is gone.
    cn.ExecuteQueryDirect(QStringLiteral("INSERT INTO TabProspettiStampa (NomeTabellaOrigine, NomeReference, "
                                         "NomeProspetto, NomeGruppo, NomeStampante, RichiediSelezioneStampante, "
                                         "NumeroColonne, AltezzaModulo, LarghezzaModulo, MargineSuperiore, "
                                         "MargineSinistro, MargineSuperioreRighe, MargineInferioreRighe, "
                                         "AltezzaRigheDettaglio, ImmagineSfondo, MargineInferioreSfondo, "
                                         "OrientamentoOrizzontale, IstruzioniStampa, NumeroCopie) VALUES ('Ricevute', "
                                         "'', 'Scontrino', '', '', 0, 1, 0, 0, 0, 0, 0, 0, 0, '', 0, 0, '', 1)"));
    restart();
    // The notice comes before the two usual questions. Since the archive exists, neither the
    // question about a missing file nor the options window has to be answered.
    prompts->answerMsgBox(ui::vbOK);   // the tables were renamed
    prompts->answerMsgBox(ui::vbNo);   // the activity data are still missing
    prompts->answerMsgBox(ui::vbNo);

    ASSERT_TRUE(quorvik::OpenApplicationDatabase());

    for (const char *renamed : {"Vendite", "VenditeAccompagnatorie", "DettagliVendite", "DettagliVenditeLib",
                                "TrasportiClienti", "DettagliDDTClienti", "DettagliDDTClientiLib"})
        EXPECT_TRUE(program().connection->ExistTable(QString::fromUtf8(renamed))) << renamed;
    EXPECT_FALSE(program().connection->ExistTable(QStringLiteral("Ricevute")));
    // The row written as Ricevute has followed the rename.
    EXPECT_EQ(column("TabProspettiStampa", "NomeTabellaOrigine"), QStringList{QStringLiteral("Vendite")});
    ASSERT_FALSE(askedTexts().isEmpty());
    // The opening words are compared and whatever follows them is left free.
    EXPECT_TRUE(askedTexts()[0].startsWith(QStringLiteral("INFORMAZIONI: è stata modificata la struttura del database")));
}

TEST_F(OpeningTheArchive, OnMariaDBThroughAProfileTheArchiveIsDefinedInItsDatabase)
{
    quorvik::testing::ScopedMariaDbDatabase server;
    // Set after SetUp has loaded the settings, which would replace it. With a server there is no
    // local file to miss, so the first question is already the one about the activity.
    program().profile.ConnectionString = server.adoConnectionString();
    prompts->answerMsgBox(ui::vbYes);
    answerActivity(QStringLiteral("Cartoleria Bianchi"));
    prompts->answerMsgBox(ui::vbYes);  // "Memorizzare i dati ?"
    prompts->answerMsgBox(ui::vbNo);

    ASSERT_TRUE(quorvik::OpenApplicationDatabase());

    // The three are the activity data, their storing and the default rate.
    EXPECT_EQ(askedTexts().size(), 3) << askedTexts().join(u'|').toStdString();
    EXPECT_EQ(program().connection->ProviderType(), krxtODBC);
    EXPECT_EQ(column("Operatori", "Nome"), QStringList({QStringLiteral("Amministratore"), QStringLiteral("Operatore")}));
    EXPECT_DOUBLE_EQ(defaultRate(), 22);

    restart();
    // The restart read the profile from the settings again, and the string was put in memory
    // alone. Without this line the second start would go to the local archive.
    program().profile.ConnectionString = server.adoConnectionString();
    ASSERT_TRUE(quorvik::OpenApplicationDatabase());
    // The activity name stored by the first start is found again on the server, so nothing is
    // asked.
    EXPECT_TRUE(askedTexts().isEmpty()) << askedTexts().join(u'|').toStdString();
}

/// The error OpenApplicationDatabase raises; empty when it raises none
/// (its answer in `opened`).
QString failureOf(bool &opened)
{
    // Set first, so that it stays false when the call raises an error.
    opened = false;
    try {
        opened = quorvik::OpenApplicationDatabase();
    } catch (const com::ComError &e) {
        // An error without a description is given by its number. An empty result can then mean
        // just one thing, that no error was raised. Exceptions of other types pass through to the
        // test.
        return e.description().isEmpty() ? QStringLiteral("(error %1)").arg(e.number()) : e.description();
    }
    return {};
}

// A profile whose connection string is its own work folder, in any case,
// names the default local archive of that folder.
TEST_F(OpeningTheArchive, AConnectionStringThatIsTheWorkFolderIsTheLocalArchive)
{
    // Copied before the loop, since restart() replaces the profile it is read from.
    const QString workFolder = program().profile.RootDir;
    // The first pass makes the archive, the second gives the same folder in capitals and must come
    // to the same file.
    for (const QString &given : {workFolder, workFolder.toUpper()}) {
        SCOPED_TRACE(given.toStdString());
        restart();
        // After restart(), which would discard it, and before the start that reads it.
        program().profile.ConnectionString = given;
        answerAStartGivingNoData();

        ASSERT_TRUE(quorvik::OpenApplicationDatabase());

        EXPECT_TRUE(QFile::exists(archiveFile()));
        // The string was taken as a folder and not as the address of a server.
        EXPECT_EQ(program().DatabaseType, krxtSQLite);
        EXPECT_EQ(column("Nazioni", "Descrizione"), QStringList{QStringLiteral("Italia")});
    }
}

// A user without administrator rights once left the archive in the
// system's per-user copy: the start offers to quit before making another.
TEST_F(OpeningTheArchive, AnArchiveLeftInThePerUserCopyIsOfferedBeforeMakingANewOne)
{
    const QString local = QDir(folders.path()).filePath(QStringLiteral("local"));
    // The variable has this value until the test ends, when the scoped object puts the former one
    // back.
    quorviktest::ScopedEnv localAppData("LOCALAPPDATA", local.toLocal8Bit());
    // The full path of the archive is appended to the folder of the copies:
    // /x/Quorvik/Quorvik.sqlite is looked for in local/VirtualStore/x/Quorvik/Quorvik.sqlite.
    const QString copy = local + QStringLiteral("/VirtualStore") + archiveFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
    // An empty file will do, since its presence is what raises the question. It is closed when the
    // temporary object goes at the end of the line.
    QFile(copy).open(QIODevice::WriteOnly);

    struct Case {
        ui::VbMsgBoxResult quit;
        bool opened;
    };
    // Quitting comes first: staying makes the archive, and the check that quitting made none would
    // then fail.
    for (const Case &c : {Case{ui::vbYes, false}, Case{ui::vbNo, true}}) {
        SCOPED_TRACE(c.opened ? "stays" : "quits");
        restart();
        prompts->answerMsgBox(c.quit);
        bool optionsShown = false;
        // Declared after the flag that its function writes to, so it is destroyed before it. It
        // goes with the pass and cannot fire in the next one.
        QTimer guard;
        if (c.opened) {
            prompts->answerMsgBox(ui::vbOK);  // the archive is missing
            answerOptions({});
            prompts->answerMsgBox(ui::vbNo);
            prompts->answerMsgBox(ui::vbNo);
        } else {
            // Should the options window show, it is cancelled, not left hanging.
            QObject::connect(&guard, &QTimer::timeout, [&optionsShown] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *options = qobject_cast<quorvik::frmOptions *>(w); options && options->isVisible()) {
                        optionsShown = true;
                        ui::control<vy::ctlVyCommand>(options, "cmdCancel")->Click();
                    }
            });
            // The timer fires while a window waits inside the start, since an open dialog keeps
            // handling events. In the pass that stays it is not started, so it cannot cancel the
            // window that answerOptions confirms.
            guard.start(20);
        }
        bool opened = !c.opened;

        const QString failure = failureOf(opened);

        EXPECT_EQ(failure.toStdString(), "");
        EXPECT_EQ(opened, c.opened);
        // Should the window have been cancelled by the timer, the start might still end as
        // expected, so the flag is checked by itself.
        EXPECT_FALSE(optionsShown);
        const QStringList asked = askedTexts();
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked[0], QStringLiteral("< ATTENZIONE >\rRisulta già configurato un database come utente senza "
                                           "privilegi di Amministratore, si consiglia quindi di riavviare "
                                           "l'applicazione nella modalità usuale per accedere ai dati presente in:\r")
                                + copy
                                + QStringLiteral("\r\rN.B.: uscire se si tratta di riavvio dopo un aggiornamento "
                                                 "Software.\r\rUscire ?"));
        // Quitting leaves the work folder without an archive, staying makes one there.
        EXPECT_EQ(QFile::exists(archiveFile()), c.opened);
        if (!c.opened) {
            EXPECT_FALSE(program().database) << "nothing was defined";
        }
    }
}

TEST_F(OpeningTheArchive, AWorkFolderThatCannotBeMadeIsReportedAndNoArchiveIsMade)
{
    // Folders cannot be created under /proc, not even by the superuser, so this fails whatever
    // account runs the tests.
    program().profile.RootDir = QStringLiteral("/proc/quorvik/negozio");
    prompts->answerMsgBox(ui::vbOK);
    // The options are confirmed with the folder unchanged, so the start goes on to try to make it.
    answerOptions({});
    bool opened = false;

    const QString failure = failureOf(opened);

    EXPECT_FALSE(failure.isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/quorvik/negozio/Quorvik.sqlite")));
}

TEST_F(OpeningTheArchive, AFileThatIsNoArchiveIsReportedAndLeftAsItWas)
{
    // Nothing has been started yet, so the folder for the file has to be made here.
    ASSERT_TRUE(QDir().mkpath(program().profile.RootDir));
    QFile file(archiveFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("non è un archivio, ma un elenco della spesa\n");
    // Closed so that the text is on disk and the file free before the start looks at it.
    file.close();
    bool opened = false;

    // No answers are queued: the file exists, so the error is expected without a question first.
    const QString failure = failureOf(opened);

    EXPECT_FALSE(failure.isEmpty());
    EXPECT_FALSE(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The same bytes as written above show that the start did not turn the file into a new
    // archive.
    EXPECT_EQ(file.readAll(), QByteArray("non è un archivio, ma un elenco della spesa\n"));
}

TEST_F(OpeningTheArchive, AServerProfileWithoutItsServerAsksForTheSettings)
{
    // A SQL Server string that carries a login and no server. It is not empty, so it is not taken
    // for the local archive.
    program().profile.ConnectionString =
        kforms::clsKestrelForm::Implicit()->ConnectionStringBuild({}, QStringLiteral("sa"), {}, {}, false, krxtMSSQL);
    prompts->answerMsgBox(ui::vbOK);
    // The false presses cmdCancel, so the settings stay as they are and the start cannot go on.
    answerOptions({}, false);
    bool opened = true;

    const QString failure = failureOf(opened);

    // Cancelling is no failure: the start answers false without raising an error.
    EXPECT_EQ(failure.toStdString(), "");
    EXPECT_FALSE(opened) << "the options were not confirmed";
    EXPECT_EQ(askedTexts(), QStringList{QStringLiteral("I parametri di connessione non sono corretti")});
    EXPECT_FALSE(program().database) << "nothing was defined";
}

TEST_F(OpeningTheArchive, AStoppedServerIsReported)
{
    // A server of its own, because the test stops it. Stopping a shared one would break the other
    // tests that use it.
    quorvik::testing::PrivateMariaDbServer server;
    // Taken while the server is still running, so that the string is a good one and the stop alone
    // makes the connection fail.
    program().profile.ConnectionString = server.adoConnectionString();
    server.stop();
    bool opened = false;

    const QString failure = failureOf(opened);

    EXPECT_FALSE(failure.isEmpty());
    EXPECT_FALSE(opened);
}

TEST_F(OpeningTheArchive, AFailedStructureCheckIsOfferedAndNoRaisesItAgain)
{
    // An archive of another program: a nations table whose names are not unique.
    ASSERT_TRUE(QDir().mkpath(program().profile.RootDir));
    {
        // The block ends the life of this connection before the start opens the same file.
        clsConnection cn;
        cn.CreateDatabase(krxtSQLite, archiveFile());
        cn.Connect(krxtSQLite, archiveFile());
        cn.ExecuteQueryDirect(QStringLiteral("CREATE TABLE Nazioni (OID INTEGER PRIMARY KEY, Descrizione TEXT, Codice TEXT)"));
        // Two equal names, so a rule that keeps them unique cannot be put on this table.
        cn.ExecuteQueryDirect(QStringLiteral("INSERT INTO Nazioni (Descrizione) VALUES ('Italia'), ('Italia')"));
        cn.Disconnect(true);
    }
    struct Case {
        ui::VbMsgBoxResult answer;
        bool opened;
    };
    // No comes first. The duplicate names are still in the file afterwards, so Yes meets the same
    // failed check.
    for (const Case &c : {Case{ui::vbNo, false}, Case{ui::vbYes, true}}) {
        restart();
        prompts->answerMsgBox(c.answer);
        // These two are reached when the start goes on after Yes. After No they stay unused, and
        // the restart() of the next pass clears them.
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbNo);
        bool opened = false;

        const QString failure = failureOf(opened);

        ASSERT_FALSE(askedTexts().isEmpty());
        EXPECT_TRUE(askedTexts()[0].startsWith(QStringLiteral("Verifica/Aggiornamento del database non completato, "
                                                              "continuare comunque ?\r\rDettagli:\r")))
            << askedTexts()[0].toStdString();
        EXPECT_EQ(opened, c.opened);
        // No brings an error back and Yes does not, so an error is present exactly when the
        // archive did not open.
        EXPECT_EQ(failure.isEmpty(), c.opened) << failure.toStdString();
    }
}

namespace {

/// Every row a query gives, each as its values joined by "|" (NULL for a
/// missing one), the column names first. The library's signature of a row
/// (the moment it was written) is left out.
QStringList rowsOf(clsConnection &cn, const QString &query)
{
    QStringList out;
    const ado::RecordsetPtr rs = cn.ExecuteQueryDirectSys(query);
    const auto fields = rs->Fields();
    QStringList names;
    // The names are taken before any row is read, so the result has its first line even for an
    // empty table. Callers count on that when they use mid(1) or takeFirst().
    for (int i = 0; i < fields->Count(); ++i) names << fields->Item(i)->Name();
    out << names.join(u'|');
    for (; !rs->EOF_(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < fields->Count(); ++i) {
            const com::Variant value = fields->Item(i)->Value();
            // The column keeps its place in the line with a fixed text, so the columns after it
            // stay aligned with the names.
            if (names[i] == QLatin1String("vy_Signature")) values << QStringLiteral("<signature>");
            else values << (value.isNullish() ? QStringLiteral("NULL") : value.toString());
        }
        out << values.join(u'|');
    }
    rs->Close();
    return out;
}

// A quote inside the text is doubled, as SQL wants it: dell'anno becomes 'dell''anno'.
QString sqlText(const QString &text) { return QLatin1Char('\'') + QString(text).replace(u'\'', QStringLiteral("''")) + QLatin1Char('\''); }

/// What a new archive holds, as SQLite lists it: its schema in the order it
/// was made (root pages aside, which tell where on disk), each table's
/// columns, indexes with their columns and keys, then every table's rows by
/// row id. Values that the start takes from the clock or from the folder
/// are given by `masked`.
QStringList archiveContents(clsConnection &cn, const std::function<QString(const QString &)> &masked)
{
    QStringList out;
    // The rowid order is the order of creation, so a table made earlier or later than before shows
    // as a difference.
    const QStringList schema = rowsOf(
        cn, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
    out << schema;
    QStringList tables;
    // The line with the column names is skipped. The type and the name are the first two columns,
    // so a separator inside the SQL text, which comes last, does not disturb them.
    for (const QString &line : schema.mid(1)) {
        const QStringList parts = line.split(u'|');
        if (parts[0] == QLatin1String("table")) tables << parts[1];
    }
    for (const QString &table : std::as_const(tables)) {
        const QString name = sqlText(table);
        out << QStringLiteral("== ") + table;
        out << rowsOf(cn, QStringLiteral("SELECT * FROM pragma_table_info(%1)").arg(name));
        const QStringList indexes = rowsOf(cn, QStringLiteral("SELECT * FROM pragma_index_list(%1)").arg(name));
        out << indexes;
        // The second column of the index list is the index name. Its own columns are asked for one
        // index at a time.
        for (const QString &line : indexes.mid(1))
            out << rowsOf(cn, QStringLiteral("SELECT * FROM pragma_index_xinfo(%1)").arg(sqlText(line.split(u'|')[1])));
        out << rowsOf(cn, QStringLiteral("SELECT * FROM pragma_foreign_key_list(%1)").arg(name));
        // The tables SQLite keeps for itself are listed with their structure but not with their
        // rows.
        if (table.startsWith(QLatin1String("sqlite_"))) continue;
        // The row id is put in front of the columns and orders the rows, so the order in which the
        // start wrote them is compared as well.
        for (const QString &row : rowsOf(cn, QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table)))
            // A row of one line: a script's line ends are written as text.
            out << masked(row).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    }
    return out;
}

/// The contents against the file that holds what they were when this test
/// was written; what was made is kept beside the test program for a look.
void expectAsRecorded(const QStringList &made, const char *recorded, const QString &keptAs)
{
    QFile expectedFile(QString::fromUtf8(recorded));
    // A fatal assertion here leaves this function and not the test that called it, so the call is
    // the last step of both tests.
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly | QIODevice::Text)) << recorded;
    // Empty parts are dropped, and with them the one after the final line end, which would
    // otherwise count as a line.
    const QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QString madeFile = QDir(QCoreApplication::applicationDirPath()).filePath(keptAs);
    QFile out(madeFile);
    // Written before the comparison, so that the file is there when a line differs. If it cannot
    // be opened the comparison goes on without it.
    if (out.open(QIODevice::WriteOnly | QIODevice::Text)) out.write(made.join(u'\n').toUtf8() + '\n');
    // The part both lists have is compared first and stops at the first difference, since one
    // missing line would make those after it differ too. Counting for the message starts at 1.
    for (qsizetype i = 0; i < std::min(made.size(), expected.size()); ++i)
        ASSERT_EQ(made[i], expected[i]) << "line " << i + 1 << " of " << madeFile.toStdString();
    // Reached when the common part agrees: it finds lines missing or added at the end.
    EXPECT_EQ(made.size(), expected.size()) << madeFile.toStdString();
}

const QRegularExpression &clockText()
{
    // Two forms are matched: year first, which needs a time after it and may have a fraction of a
    // second, and day first with slashes, where the time may be absent. Static, so the pattern is
    // compiled once for the many rows it is used on.
    static const QRegularExpression clock(QStringLiteral(
        "\\d{4}-\\d\\d-\\d\\d[ T]\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?|\\d\\d/\\d\\d/\\d{4}( \\d\\d:\\d\\d:\\d\\d)?"));
    return clock;
}

} // namespace

// The archive a first start makes, whatever road makes it faster: every
// table, column, index (names and suffixes of shared names), key, default
// row and registry row, as the start made it when this test was written.
TEST_F(OpeningTheArchive, AFirstStartMakesTheArchiveItAlwaysMade)
{
    answerAStartGivingNoData();
    ASSERT_TRUE(quorvik::OpenApplicationDatabase());
    const QString folder = program().profile.RootDir;
    // The row is taken by value because replace changes it in place.
    const QStringList made = archiveContents(*program().connection, [&](QString row) {
        // The work folder lies in this test's own folders and differs from run to run, so both it
        // and the times give way to fixed words.
        return row.replace(folder, QStringLiteral("<folder>")).replace(clockText(), QStringLiteral("<time>"));
    });
    expectAsRecorded(made, QV_FIRST_START_ARCHIVE, QStringLiteral("first_start_archive.made.txt"));
}

// The same on the server: its tables, columns, indexes and keys as its
// catalogue lists them, and every table's rows by key.
TEST_F(OpeningTheArchive, AFirstStartOnMariaDBMakesTheArchiveItAlwaysMade)
{
    quorvik::testing::ScopedMariaDbDatabase server;
    program().profile.ConnectionString = server.adoConnectionString();
    // No file can be missing on a server, so the two refusals are the only answers needed, for the
    // activity data and the rate.
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    ASSERT_TRUE(quorvik::OpenApplicationDatabase());
    clsConnection &cn = *program().connection;
    // The catalogue covers the whole server. This name, as a quoted text, limits the queries to
    // the database made for the test.
    const QString schema = sqlText(server.name());
    QStringList made;
    // The order is asked for by name, because a server promises none otherwise and the lines are
    // compared one by one.
    made << rowsOf(cn, QStringLiteral("SELECT table_name, engine, table_collation FROM information_schema.tables "
                                      "WHERE table_schema = %1 ORDER BY table_name").arg(schema));
    made << rowsOf(cn, QStringLiteral("SELECT table_name, column_name, ordinal_position, column_default, is_nullable, "
                                      "column_type, collation_name, extra FROM information_schema.columns "
                                      "WHERE table_schema = %1 ORDER BY table_name, ordinal_position").arg(schema));
    made << rowsOf(cn, QStringLiteral("SELECT table_name, index_name, non_unique, seq_in_index, column_name "
                                      "FROM information_schema.statistics WHERE table_schema = %1 "
                                      "ORDER BY table_name, index_name, seq_in_index").arg(schema));
    // The join keeps the foreign keys alone: primary and unique keys are in key_column_usage too
    // but have no row in referential_constraints. Schema and name are both compared, as a name may
    // recur in another database.
    made << rowsOf(cn, QStringLiteral("SELECT k.table_name, k.constraint_name, k.column_name, k.referenced_table_name, "
                                      "k.referenced_column_name, r.update_rule, r.delete_rule "
                                      "FROM information_schema.key_column_usage k JOIN "
                                      "information_schema.referential_constraints r ON r.constraint_schema = "
                                      "k.constraint_schema AND r.constraint_name = k.constraint_name "
                                      "WHERE k.table_schema = %1 ORDER BY k.table_name, k.constraint_name, "
                                      "k.ordinal_position").arg(schema));
    // The line with the column name is dropped, leaving the names of the tables.
    QStringList tables = rowsOf(cn, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                                   "table_schema = %1 ORDER BY table_name").arg(schema)).mid(1);
    for (const QString &table : std::as_const(tables)) {
        made << QStringLiteral("== ") + table;
        // Sorted here: every row whole, whatever order the server gives ties in.
        QStringList rows = rowsOf(cn, QStringLiteral("SELECT * FROM `%1`").arg(table));
        // The column names are taken off before sorting, or they would end up somewhere among the
        // rows.
        made << rows.takeFirst();
        rows.sort();
        // Times are masked as in the local archive, and line ends inside a value are written out,
        // since the recorded file is split at them.
        for (const QString &row : std::as_const(rows))
            made << QString(row).replace(clockText(), QStringLiteral("<time>")).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    }
    // The server has a recorded file of its own, because its catalogue is listed in another form
    // than that of SQLite.
    expectAsRecorded(made, QV_FIRST_START_ARCHIVE_MARIADB, QStringLiteral("first_start_archive_mariadb.made.txt"));
}
