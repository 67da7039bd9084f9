/*
 * Moves the program's options between the settings store and program().options by way of one
 * table. Each entry of kKeys ties a key name to a member of ConfigurationValues and to a default;
 * read() and write() look the entry up and let the member's type choose the conversion. Separate
 * lists of names decide which keys a load or a save touches, and in what order. Loading and saving
 * both handle the archive profile before the options, and two smaller functions store just the web
 * keys or the period modes.
 */
#include "quorvik/services/Configuration.h"

#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/reports/PDFSettings.h"
#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/RoundingRanges.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/WebSettings.h"

#include "database/clsKestrel.h"

#include <QStringList>

#include <variant>

namespace quorvik {

namespace {

const QString kConfiguration = QStringLiteral("Configuration");
const QString kSales = QStringLiteral("Vendite");

using C = ConfigurationValues;
using Member = std::variant<QString C::*, bool C::*, int16_t C::*, int32_t C::*, double C::*>;

/// One key of the store: where it lives, the value it fills and its default
/// as the store is handed it (a text, or the typed default's text form).
struct Key {
    const char *name;
    Member member;
    // A function and not a value, so that the folder defaults are worked out when a key is read
    // and not while the table is being built.
    QString (*defaultText)();
    // True moves the key to section "Vendite"; VisualizzaMessaggioScontrino is the one entry that
    // sets it.
    bool sales = false;
};

QString none() { return QString(); }
// For numbers and Booleans the default texts agree with the initial values in ConfigurationValues,
// as yes() does with `UseYearSelection = true`. Change both together, or a fresh object and a load
// from an empty store will differ.
QString no() { return QStringLiteral("False"); }
QString yes() { return QStringLiteral("True"); }
QString zero() { return QStringLiteral("0"); }
QString one() { return QStringLiteral("1"); }
QString five() { return QStringLiteral("5"); }
// A first start has folders ready for the documents and for the backup
// archive, in the program's data folder beside the working archive (never
// that folder itself, which a backup may not use).
QString docDir()
{
    // A path that RelativeBaseFilePath finds is used as it is; the folder "/Documenti" comes in
    // only when it returns nothing.
    const QString base = clsKestrel::RelativeBaseFilePath(kExecutableName);
    return base.isEmpty() ? GetAppDataFolder(true, false) + QStringLiteral("/Documenti") : base;
}
QString backupDir() { return GetAppDataFolder(true, false) + QStringLiteral("/Backup"); }
QString unit() { return QStringLiteral("QntPzz"); }
QString vat() { return QStringLiteral("IVADEF"); }
QString webUrl() { return kDefaultWebServiceURL; }

// A new option needs an entry here and its name in a read list and in a write list. An entry that
// no read list names, such as UsePeriodSelection, is left untouched by a load.
const Key kKeys[] = {
    {"DocDir", &C::DocDir, docDir},
    {"PasswordDB", &C::PasswordDB, none},
    {"AccessMode", &C::AccessMode, zero},
    {"UseTransaction", &C::UseTransaction, no},
    {"TicketCopiesNum", &C::TicketCopiesNum, one},
    {"ProgrLen_ClientiForn", &C::ProgrLen_ClientiForn, five},
    {"ProgrLen_Articoli", &C::ProgrLen_Articoli, five},
    {"Default_UnitaMisura", &C::Default_UnitaMisura, unit},
    {"Default_CodiceIVA", &C::Default_CodiceIVA, vat},
    {"Enable_WebFunctions", &C::Enable_WebFunctions, no},
    {"Use_SaveFunction", &C::Use_SaveFunction, yes},
    {"UseDateSelection", &C::UseDateSelection, no},
    {"UseMonthSelection", &C::UseMonthSelection, no},
    {"UseYearSelection", &C::UseYearSelection, yes},
    {"UsePeriodSelection", &C::UsePeriodSelection, no},
    {"CurrencyConversion", &C::CurrencyConversion, no},
    {"EnableGenericLabel", &C::EnableGenericLabel, no},
    {"ImportoMaxArticolo", &C::ImportoMaxArticolo, zero},
    {"Request_Causale", &C::Request_Causale, no},
    {"Notify_AssociazioneDocs", &C::Notify_AssociazioneDocs, yes},
    {"Notify_ListinoRicarico", &C::Notify_ListinoRicarico, no},
    {"VariaPrezzoVendita", &C::VariaPrezzoVendita, zero},
    {"FiscalPrinterEnabled", &C::FiscalPrinterEnabled, no},
    {"VisualizzaMessaggioScontrino", &C::VisualizzaMessaggioScontrino, no, true},
    {"EnablePDF", &C::EnablePDF, yes},
    {"Use_Zone", &C::Use_Zone, no},
    {"Use_Agenti", &C::Use_Agenti, no},
    {"Use_Ordini", &C::Use_Ordini, yes},
    {"Use_NoMagazzino", &C::Use_NoMagazzino, yes},
    {"Use_AdvancedMigrationExport", &C::Use_AdvancedMigrationExport, no},
    {"Use_Valuta", &C::Use_Valuta, no},
    {"AcquireNEXTSHOP", &C::AcquireNEXTSHOP, no},
    {"AcquireSolvane", &C::AcquireSolvane, no},
    {"AcquirePendrix", &C::AcquirePendrix, no},
    {"WebServiceURL", &C::WebServiceURL, webUrl},
    {"WebPublishFiles", &C::WebPublishFiles, yes},
    {"ValoreArrotondamento", &C::ValoreArrotondamento, zero},
    {"ArrotondaInEccesso", &C::ArrotondaInEccesso, yes},
    {"BackupDir", &C::BackupDir, backupDir},
    {"BackupFuncSaveEnabled", &C::BackupFuncSaveEnabled, yes},
    {"BackupFuncRestoreEnabled", &C::BackupFuncRestoreEnabled, no},
    {"BkpSaveNotify", &C::BkpSaveNotify, zero},
    {"BkpCopyRowAuto", &C::BkpCopyRowAuto, no},
};

// The orders in which the keys are read and written.
const char *const kReadFirst[] = {
    "DocDir", "PasswordDB", "AccessMode", "UseTransaction", "TicketCopiesNum", "ProgrLen_ClientiForn",
    "ProgrLen_Articoli", "Default_UnitaMisura", "Default_CodiceIVA", "Enable_WebFunctions", "Use_SaveFunction",
    "UseDateSelection", "UseMonthSelection", "UseYearSelection", "CurrencyConversion", "EnableGenericLabel",
    "ImportoMaxArticolo", "Request_Causale", "Notify_AssociazioneDocs", "Notify_ListinoRicarico",
    "VariaPrezzoVendita", "FiscalPrinterEnabled", "VisualizzaMessaggioScontrino", "EnablePDF", "Use_Zone",
    "Use_Agenti", "Use_Ordini", "Use_NoMagazzino", "Use_AdvancedMigrationExport", "Use_Valuta", "AcquireNEXTSHOP",
    "AcquireSolvane", "AcquirePendrix", "WebServiceURL", "WebPublishFiles", "ValoreArrotondamento",
    "ArrotondaInEccesso",
};
const char *const kReadAfterBands[] = {
    "BackupDir", "BackupFuncSaveEnabled", "BackupFuncRestoreEnabled", "BkpSaveNotify", "BkpCopyRowAuto",
};
// The month, year and period modes are left to SavePeriodSelection(), which ends every full save.
// WebServiceURL and WebPublishFiles are left to SaveWebSettings(), so a full save does not write
// them.
const char *const kWritten[] = {
    "DocDir", "PasswordDB", "AccessMode", "UseTransaction", "UseDateSelection", "CurrencyConversion",
    "TicketCopiesNum", "ProgrLen_ClientiForn", "ProgrLen_Articoli", "Default_UnitaMisura", "Default_CodiceIVA",
    "Enable_WebFunctions", "Use_SaveFunction", "EnableGenericLabel", "ImportoMaxArticolo", "Request_Causale",
    "Notify_AssociazioneDocs", "Notify_ListinoRicarico", "VariaPrezzoVendita", "FiscalPrinterEnabled",
    "VisualizzaMessaggioScontrino", "EnablePDF", "ValoreArrotondamento", "ArrotondaInEccesso", "Use_Zone",
    "Use_Agenti", "Use_Ordini", "Use_NoMagazzino", "Use_AdvancedMigrationExport", "Use_Valuta", "AcquireNEXTSHOP",
    "AcquireSolvane", "AcquirePendrix", "BackupDir", "BackupFuncSaveEnabled", "BackupFuncRestoreEnabled",
    "BkpSaveNotify", "BkpCopyRowAuto",
};
const char *const kPeriodModes[] = {"UseDateSelection", "UseMonthSelection", "UsePeriodSelection", "UseYearSelection"};

const Key &key(const char *name)
{
    for (const Key &k : kKeys) {
        if (qstrcmp(k.name, name) == 0) return k;
    }
    // Callers must pass a name that kKeys holds. There is no error path for another name: the
    // macro tells the compiler that this point is not reached, so a misspelt name in one of the
    // lists gives undefined behaviour.
    Q_UNREACHABLE();
}

SettingsSection sectionOf(const Key &k) { return SettingsSection(kProductName, k.sales ? kSales : kConfiguration); }

void read(const char *name, ConfigurationValues &values)
{
    const Key &k = key(name);
    const SettingsSection store = sectionOf(k);
    const QString keyName = QString::fromLatin1(k.name);
    const QString defaultText = k.defaultText();
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(values.*member)>;
            // The two integer widths need branches of their own because the range differs: a
            // stored 40000 exceeds the 32767 of an int16_t, so TicketCopiesNum falls back to 1,
            // while AccessMode, an int32_t, can take it. The last branch stands for double, and a
            // further type added to Member would end up there too.
            if constexpr (std::is_same_v<T, QString>) values.*member = store.text(keyName, defaultText);
            else if constexpr (std::is_same_v<T, bool>) values.*member = store.boolean(keyName, defaultText);
            else if constexpr (std::is_same_v<T, int16_t>) values.*member = store.integer(keyName, defaultText);
            else if constexpr (std::is_same_v<T, int32_t>) values.*member = store.longInteger(keyName, defaultText);
            else values.*member = store.decimal(keyName, defaultText);
        },
        k.member);
}

void write(const char *name, const ConfigurationValues &values)
{
    const Key &k = key(name);
    const SettingsSection store = sectionOf(k);
    const QString keyName = QString::fromLatin1(k.name);
    // The member is passed with its own type, which selects the form in which the store writes it.
    std::visit([&](auto member) { store.write(keyName, values.*member); }, k.member);
}

} // namespace

bool SettingToBoolean(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    // Only these exact words give false: " no " is trimmed and raised to "NO" and gives false,
    // while "00" or "off" gives true.
    return !(t == QLatin1String("FALSE") || t == QLatin1String("FALSO") || t == QLatin1String("NO") ||
             t == QLatin1String("0"));
}

void LoadConfiguration()
{
    ProgramState &state = program();
    QString imageFolder;  // read with the profile and not kept
    ArchiveProfile &profile = state.profile;
    ReadArchiveProfile(profile.ArchiveName, profile.ConnectionString, profile.RootDir, profile.ConfiguredArchiveNames,
                       kProductName, imageFolder);

    ConfigurationValues &values = state.options;
    for (const char *name : kReadFirst) read(name, values);
    // The price bands are loaded between the two lists, so the backup options are read after them.
    LoadRoundingRanges();
    for (const char *name : kReadAfterBands) read(name, values);
    LoadFiscalPrinterParam();
    LoadPDFSettings();
}

void SaveConfiguration()
{
    ProgramState &state = program();
    // The return comes before the first write, so in backup mode neither the profile nor an option
    // is stored.
    if (state.BackupMode) return;
    ArchiveProfile &profile = state.profile;
    // The options hold no image folder: the stored one stays as it is.
    const QString imageFolder = StoredProfileImageFolder(profile.ArchiveName, kProductName);
    SaveArchiveProfile(profile.ArchiveName, profile.ConnectionString, profile.RootDir, profile.ConfiguredArchiveNames,
                       kProductName, imageFolder);
    // A failure raised in this loop leaves the profile and the keys before it written, and the
    // period modes are then not reached.
    for (const char *name : kWritten) write(name, state.options);
    SavePeriodSelection();
}

void SaveWebSettings()
{
    // Takes the values from the options in memory, so the caller has to set them there first.
    for (const char *name : {"WebServiceURL", "WebPublishFiles"}) write(name, program().options);
}

void SavePeriodSelection()
{
    // All four modes are written each time, so that switching from year to month also stores False
    // for the year. Nothing here checks that just one of them is true.
    for (const char *name : kPeriodModes) write(name, program().options);
}

} // namespace quorvik
