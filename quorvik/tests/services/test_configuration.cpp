#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/reports/PDFSettings.h"
#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/RoundingRanges.h"

#include "database/clsKestrel.h"

#include "os/UserSettings.h"
#include "testing/ScopedEnvironment.h"

#include "com/UserLocale.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using quorvik::program;

namespace {

const QString kApp = QStringLiteral("Quorvik");
const QString kConfiguration = QStringLiteral("Configuration");

class ConfigurationStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        program() = quorvik::ProgramState();
        // The library keeps the configuration file's path once asked: the
        // documents folder an earlier test stored there must not be read here.
        clsKestrel::setConfigINIFilePath(folders.configFolder() + QStringLiteral("/Kestrel.INI"));
    }
    void TearDown() override
    {
        program() = quorvik::ProgramState();
        clsKestrel::setConfigINIFilePath(QString());
    }
    static void store(const QString &key, const QString &value, const QString &section = kConfiguration)
    {
        vb::SaveSetting(kApp, section, key, value);
    }
    quorviktest::ScopedUserFolders folders;
};

} // namespace

TEST_F(ConfigurationStore, AnEmptyStoreGivesExactlyTheDefaults)
{
    // Values before the load that differ from every default, so that each
    // one read is seen.
    quorvik::ConfigurationValues &o = program().options;
    o.UseYearSelection = false;
    o.TicketCopiesNum = 9;
    o.Default_UnitaMisura = QStringLiteral("x");
    o.Use_Ordini = false;

    quorvik::LoadConfiguration();

    const quorvik::ConfigurationValues defaults;  // the declared defaults
    // The documents and the backup archive have folders of their own in the program's data folder.
    const QString dataFolder = quorvik::GetAppDataFolder(true, false);
    EXPECT_EQ(o.DocDir, dataFolder + QStringLiteral("/Documenti"));
    EXPECT_EQ(o.PasswordDB, QString());
    EXPECT_EQ(o.AccessMode, 0);
    EXPECT_FALSE(o.UseTransaction);
    EXPECT_EQ(o.TicketCopiesNum, 1);
    EXPECT_EQ(o.ProgrLen_ClientiForn, 5);
    EXPECT_EQ(o.ProgrLen_Articoli, 5);
    EXPECT_EQ(o.Default_UnitaMisura, QStringLiteral("QntPzz"));
    EXPECT_EQ(o.Default_CodiceIVA, QStringLiteral("IVADEF"));
    EXPECT_TRUE(o.Use_SaveFunction);
    EXPECT_FALSE(o.UseDateSelection || o.UseMonthSelection);
    EXPECT_TRUE(o.UseYearSelection);
    EXPECT_FALSE(o.CurrencyConversion || o.EnableGenericLabel || o.Request_Causale || o.Notify_ListinoRicarico);
    EXPECT_EQ(o.ImportoMaxArticolo, 0.0);
    EXPECT_TRUE(o.Notify_AssociazioneDocs);
    EXPECT_EQ(o.VariaPrezzoVendita, 0);
    EXPECT_FALSE(o.FiscalPrinterEnabled || o.VisualizzaMessaggioScontrino);
    EXPECT_TRUE(o.EnablePDF);
    EXPECT_FALSE(o.Use_Zone || o.Use_Agenti || o.Use_AdvancedMigrationExport || o.Use_Valuta);
    EXPECT_TRUE(o.Use_Ordini && o.Use_NoMagazzino);
    EXPECT_FALSE(o.AcquireNEXTSHOP || o.AcquireSolvane || o.AcquirePendrix || o.Enable_WebFunctions);
    EXPECT_EQ(o.WebServiceURL, QString()) << "each shop has its own address: none until it is set";
    EXPECT_TRUE(o.WebPublishFiles && o.ArrotondaInEccesso);
    EXPECT_EQ(o.ValoreArrotondamento, 0.0);
    EXPECT_EQ(o.BackupDir, dataFolder + QStringLiteral("/Backup"));
    EXPECT_TRUE(o.BackupFuncSaveEnabled);
    EXPECT_FALSE(o.BackupFuncRestoreEnabled || o.BkpCopyRowAuto);
    EXPECT_EQ(o.BkpSaveNotify, 0);

    // The archive profile and the neighbouring groups at their defaults too.
    EXPECT_EQ(program().profile.ArchiveName, QString());
    EXPECT_EQ(program().profile.RootDir, folders.dataFolder() + QStringLiteral("/Quorvik"));
    EXPECT_TRUE(QFileInfo(program().profile.RootDir).isDir());
    EXPECT_TRUE(quorvik::roundingRanges().empty());
    const quorvik::FiscalPrinterParam fiscal = quorvik::fiscalPrinterParam();
    EXPECT_EQ(fiscal.COMPortParam, QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(fiscal.CommandWait, 700);
    EXPECT_EQ(fiscal.DefaultDepartment, 4);
    EXPECT_TRUE(fiscal.SendDescription && fiscal.SendDisplay && fiscal.SendDiscount);
    EXPECT_EQ(quorvik::pdfSettings().Printer, QStringLiteral("PDFCreator"));
    EXPECT_EQ(quorvik::pdfSettings().DocumentFolder, program().profile.RootDir + QStringLiteral("/PDF_Docs"));
}

TEST_F(ConfigurationStore, StoredTextsReadByTheKeysType)
{
    com::ScopedUserLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    struct BoolCase { const char *stored; bool expected; };
    constexpr BoolCase booleans[] = {
        {"falso", false}, {" no ", false}, {"0", false}, {"FALSE", false}, {"", true}, {"yes", true}, {"-1", true},
        {"abc", true},
    };
    for (const BoolCase &c : booleans) {
        store(QStringLiteral("Use_Ordini"), QString::fromUtf8(c.stored));
        quorvik::LoadConfiguration();
        EXPECT_EQ(program().options.Use_Ordini, c.expected) << '"' << c.stored << '"';
    }

    struct WholeCase { const char *stored; int16_t expected; };
    constexpr WholeCase wholes[] = {
        {"2.5", 2}, {"3.5", 4}, {"abc", 0}, {" 7 copie", 7}, {"-1", -1}, {"2,9", 2}, {"40000", 1},
    };
    for (const WholeCase &c : wholes) {
        store(QStringLiteral("TicketCopiesNum"), QString::fromUtf8(c.stored));
        quorvik::LoadConfiguration();
        EXPECT_EQ(program().options.TicketCopiesNum, c.expected) << '"' << c.stored << '"';
    }

    struct DoubleCase { const char *stored; double expected; };
    constexpr DoubleCase doubles[] = {{"12,5", 12.5}, {"1.234,5", 1234.5}, {"abc", 0}, {"", 0}};
    for (const DoubleCase &c : doubles) {
        store(QStringLiteral("ImportoMaxArticolo"), QString::fromUtf8(c.stored));
        quorvik::LoadConfiguration();
        EXPECT_EQ(program().options.ImportoMaxArticolo, c.expected) << '"' << c.stored << '"';
    }

    store(QStringLiteral("VisualizzaMessaggioScontrino"), QStringLiteral("True"), QStringLiteral("Vendite"));
    store(QStringLiteral("Default_CodiceIVA"), QStringLiteral(" IVA22 "));
    quorvik::LoadConfiguration();
    EXPECT_TRUE(program().options.VisualizzaMessaggioScontrino);
    EXPECT_EQ(program().options.Default_CodiceIVA, QStringLiteral(" IVA22 ")) << "texts as stored";
}

TEST_F(ConfigurationStore, SavedValuesReadBackInTheUsersFormat)
{
    com::ScopedUserLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    quorvik::ConfigurationValues &o = program().options;
    o.ImportoMaxArticolo = 1234.56;
    o.TicketCopiesNum = 3;
    o.Use_Ordini = false;
    o.BackupDir = QStringLiteral("/srv/backup");
    o.BkpSaveNotify = 2;

    quorvik::SaveConfiguration();

    EXPECT_EQ(vb::GetSetting(kApp, kConfiguration, QStringLiteral("ImportoMaxArticolo")), QStringLiteral("1234,56"));
    EXPECT_EQ(vb::GetSetting(kApp, kConfiguration, QStringLiteral("Use_Ordini")), QStringLiteral("False"));
    EXPECT_EQ(vb::GetSetting(kApp, kConfiguration, QStringLiteral("TicketCopiesNum")), QStringLiteral("3"));
    program() = quorvik::ProgramState();
    quorvik::LoadConfiguration();
    EXPECT_EQ(o.ImportoMaxArticolo, 1234.56);
    EXPECT_EQ(o.TicketCopiesNum, 3);
    EXPECT_FALSE(o.Use_Ordini);
    EXPECT_EQ(o.BackupDir, QStringLiteral("/srv/backup"));
    EXPECT_EQ(o.BkpSaveNotify, 2);
}

TEST_F(ConfigurationStore, BackupModeWritesNothing)
{
    program().BackupMode = true;
    program().profile.ArchiveName = QStringLiteral("Negozio");
    program().options.UseTransaction = true;

    quorvik::SaveConfiguration();

    EXPECT_FALSE(QFile::exists(vb::SettingsFilePath(kApp)) &&
                 QFileInfo(vb::SettingsFilePath(kApp)).size() > 0);
    EXPECT_FALSE(vb::HasSetting(kApp, kConfiguration, QStringLiteral("ArchiveName")));
    EXPECT_FALSE(vb::HasSetting(kApp, kConfiguration, QStringLiteral("UseTransaction")));
}

TEST_F(ConfigurationStore, AChosenPeriodIsNotRestoredAfterARestart)
{
    quorvik::ConfigurationValues &o = program().options;
    o.UseYearSelection = false;
    o.UsePeriodSelection = true;
    quorvik::SaveConfiguration();
    EXPECT_EQ(vb::GetSetting(kApp, kConfiguration, QStringLiteral("UsePeriodSelection")), QStringLiteral("True"));

    program() = quorvik::ProgramState();
    quorvik::LoadConfiguration();

    EXPECT_FALSE(o.UseDateSelection || o.UseMonthSelection || o.UseYearSelection || o.UsePeriodSelection);
}

TEST_F(ConfigurationStore, SavingKeepsTheProfilesImageFolder)
{
    vb::SaveSetting(kApp, kConfiguration, QStringLiteral("ImgDocDir"), QStringLiteral("/srv/immagini"));
    quorvik::LoadConfiguration();

    quorvik::SaveConfiguration();

    EXPECT_EQ(quorvik::StoredProfileImageFolder(QString(), kApp), QStringLiteral("/srv/immagini"));
}

TEST_F(ConfigurationStore, PriceBandsOnlyWhereTheirStepIsSet)
{
    com::ScopedUserLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    store(QStringLiteral("ArrotondaDaPrezzo1"), QStringLiteral("0"));
    store(QStringLiteral("ArrotondaAPrezzo1"), QStringLiteral("10"));
    store(QStringLiteral("ArrotondaValore1"), QStringLiteral("0,05"));
    store(QStringLiteral("ArrotondaDaPrezzo2"), QStringLiteral("10"));
    store(QStringLiteral("ArrotondaValore2"), QString());
    store(QStringLiteral("ArrotondaDaPrezzo3"), QStringLiteral("10,01"));
    store(QStringLiteral("ArrotondaValore3"), QStringLiteral("0,5"));

    quorvik::LoadConfiguration();

    const auto &bands = quorvik::roundingRanges();
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].ToValue.toDouble(), 10.0);
    EXPECT_EQ(bands[0].RoundValue.toDouble(), 0.05);
    EXPECT_EQ(bands[1].FromValue.toDouble(), 10.01);
    EXPECT_EQ(bands[1].ToValue.toDouble(), 0.0);

    // They belong to the program's state: a new state, as the next session
    // of the same process starts with, rounds by no band.
    program() = quorvik::ProgramState();
    EXPECT_TRUE(quorvik::roundingRanges().empty());
}

TEST(SettingToBoolean, OnlyTheFourNoWordsAreFalse)
{
    for (const char *falseText : {"FALSE", "falso", " No ", "0", "  0  "})
        EXPECT_FALSE(quorvik::SettingToBoolean(QString::fromUtf8(falseText))) << falseText;
    for (const char *trueText : {"", "True", "si", "-1", "00", "off", "n"})
        EXPECT_TRUE(quorvik::SettingToBoolean(QString::fromUtf8(trueText))) << trueText;
}
