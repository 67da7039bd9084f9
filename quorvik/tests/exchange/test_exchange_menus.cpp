// The migration and the export from the main window's menus: the two
// configuration windows, one instance each over the main window, and the
// full runs of every profile, which carry the origin's rows in and write
// the export's file.

#include "../ui/printing/EventsFixture.h"
#include "../ui/shell/dataview/DataViewFixture.h"

#include "ExchangeFixture.h"

#include "../support/SharedChecks.h"

#include "quorvik/ui/exchange/DataExchangeConfig.h"
#include "quorvik/ui/shell/MainFrame.h"

#include "database/clsDatabase.h"
#include "database/clsKestrel.h"

#include "com/Runtime.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>

namespace {

using namespace Qt::StringLiterals;

// Drives the migration and the export by the main window's command names, on each engine. run()
// issues a command and lets the interface settle, and the tests then look at the forms, the
// archive's rows, the log and the written file. The two configuration forms are single instances
// that outlive a test, so TearDown has to unload them.
class ExchangeMenus : public qvtest::WithEvents<qvtest::DataViewWindow> {
protected:
    void TearDown() override
    {
        // Unloaded before the base teardown, while the main window they are parented to is still
        // up. A form the test left closed is skipped.
        for (ui::Form *w : {static_cast<ui::Form *>(&quorvik::frmDataMigrationConfig::Instance()),
                            static_cast<ui::Form *>(&quorvik::frmDataExportConfig::Instance())})
            if (w->isLoaded()) w->Unload();
        WithEvents::TearDown();
    }
    bool run(const char *command)
    {
        const bool ran = window->frame().runCommand(QString::fromLatin1(command));
        ui::testing::settle();
        return ran;
    }
};

TEST_P(ExchangeMenus, TheConfigurationCommandsShowTheirOneWindowOverTheMainWindow)
{
    ASSERT_TRUE(run("mnuAdvDataMigrationSet"));
    auto &migration = quorvik::frmDataMigrationConfig::Instance();
    EXPECT_TRUE(migration.isVisible());
    EXPECT_EQ(migration.windowTitle(), u"Configurazione Migrazione Dati"_s);
    EXPECT_EQ(migration.parentWidget(), window);
    // Asking again must bring back the same object, so the addresses are compared and not the
    // titles.
    ASSERT_TRUE(run("mnuAdvDataMigrationSet"));
    EXPECT_EQ(&quorvik::frmDataMigrationConfig::Instance(), &migration);

    ASSERT_TRUE(run("mnuAdvDataExportSet"));
    auto &exporting = quorvik::frmDataExportConfig::Instance();
    EXPECT_TRUE(exporting.isVisible());
    EXPECT_EQ(exporting.windowTitle(), u"Configurazione Script di Esportazione Dati"_s);
    EXPECT_TRUE(qvtest::promptTexts(*prompts).isEmpty()) << qvtest::promptTexts(*prompts).join(u'|').toStdString();
}

TEST_P(ExchangeMenus, TheFullMigrationAndExportRunEveryProfile)
{
    qvtest::OriginDatabase origin;
    origin.execute(u"CREATE TABLE zone (nome VARCHAR(64), cap VARCHAR(8), prov VARCHAR(4))"_s);
    origin.execute(u"INSERT INTO zone VALUES ('Como', '22100', 'CO')"_s);
    // The menu command takes no argument, so the origin's connection string has to be in the
    // archive's parameters before the run.
    database->DB_SetParam(*cn, u"ConnessioneArchivioOrigine"_s, origin.connectionString());
    // The criterion 1=0 matches no row: the data source opens empty and serves just to add one.
    auto steps = table(u"MigrazioneTabelle"_s)->GetDataSource(cn, u"1=0"_s);
    steps->NewRow({{u"NomeDestinazione"_s, u"Comuni"_s}, {u"QueryOrigine"_s, u"zone"_s}, {u"TipoAggiornamento"_s, 0},
                   {u"Profilo"_s, 4}});
    const com::Variant step = steps->UpdateRow();
    // The mappings are rows under the step's Campi reference, so the step must be written and read
    // back first.
    auto fields = stored("MigrazioneTabelle", step)->GetReference(u"Campi"_s);
    fields->AddRow({{u"NomeDestinazione"_s, u"Descrizione"_s}, {u"NomeOrigine"_s, u"nome"_s}});
    fields->AddRow({{u"NomeDestinazione"_s, u"CAP"_s}, {u"NomeOrigine"_s, u"cap"_s}});
    fields->AddRow({{u"NomeDestinazione"_s, u"Provincia"_s}, {u"NomeOrigine"_s, u"prov"_s}});
    // Nazione has no origin column; its value comes from the script alone.
    fields->AddRow({{u"NomeDestinazione"_s, u"Nazione"_s}, {u"ScriptVB"_s, u"vntRetValue = \"IT\""_s}});
    QTemporaryDir out;
    // The filter picks the row the migration brings in, so the export depends on the run before
    // it. The steps sit in profiles 4 and 5, which a run limited to profile 0 would miss.
    add("EsportazioneTabelle",
        {{"NomeTabella", "Comuni"}, {"FileDestinazione", out.filePath(u"comuni.txt"_s)}, {"Profilo", 5},
         {"FiltroDati", "Provincia = 'CO'"}, {"AccodaDati", false},
         {"ScriptVB", "Function ExportRow()\r\n  objOut.WriteLine dsRow.ColValue(\"Descrizione\")\r\n  ExportRow = True\r\nEnd Function"}});

    // The Yes is prepared beforehand because the question comes up inside run().
    prompts->answerMsgBox(ui::vbYes);
    ASSERT_TRUE(run("mnuAdvDataMigration"));
    EXPECT_EQ(texts(u"Comuni"_s, u"Descrizione"_s, u"Descrizione"_s, u"Provincia = 'CO'"_s), QStringList{u"Como"_s});
    EXPECT_EQ(database->DB_GetParam(*cn, u"UltimaDataMigrazione"_s, {}, false),
              vb::CStr(com::Variant(quorvik::clock::today())).toString());

    prompts->answerMsgBox(ui::vbYes);
    ASSERT_TRUE(run("mnuAdvDataExport"));
    QFile file(out.filePath(u"comuni.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << logLines().join(u'\n').toStdString();
    // WriteLine ends the row's name with CR LF, hence one line for the one row.
    EXPECT_EQ(QString::fromLatin1(file.readAll()), u"Como\r\n"_s);
    EXPECT_EQ(logLines().back(), u"INFO - ESPORTAZIONE COMPLETATA."_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, ExchangeMenus, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
