#pragma once

// The program's options in the per-user settings store (application
// "Quorvik", section "Configuration", one key of "Vendite"): each key one
// value of ConfigurationValues, of the key's name and type.
//
// Reading a key: a text as stored; a Boolean through SettingToBoolean; a
// whole number as the leading number of the text ("." as decimal point,
// halves to even); a Double in the user's number format. A key that is
// missing gives its default; so does a whole number too large for its
// width, or a Double that is no number, so that a hand-edited store never
// stops the program from starting. Writing: "True"/"False", decimal digits,
// Doubles in the user's number format.

#include <QString>

#include <cstdint>

namespace quorvik {

struct ConfigurationValues {
    QString DocDir;
    QString PasswordDB;
    int32_t AccessMode = 0;
    bool UseTransaction = false;
    int16_t TicketCopiesNum = 1;
    int16_t ProgrLen_ClientiForn = 5;
    int16_t ProgrLen_Articoli = 5;
    QString Default_UnitaMisura = QStringLiteral("QntPzz");
    QString Default_CodiceIVA = QStringLiteral("IVADEF");
    bool Enable_WebFunctions = false;
    bool Use_SaveFunction = true;
    bool UseDateSelection = false;
    bool UseMonthSelection = false;
    bool UseYearSelection = true;
    /// Written with the other period modes, never read back.
    bool UsePeriodSelection = false;
    bool CurrencyConversion = false;
    bool EnableGenericLabel = false;
    double ImportoMaxArticolo = 0;
    bool Request_Causale = false;
    bool Notify_AssociazioneDocs = true;
    bool Notify_ListinoRicarico = false;
    int16_t VariaPrezzoVendita = 0;
    bool FiscalPrinterEnabled = false;
    /// Section "Vendite".
    bool VisualizzaMessaggioScontrino = false;
    bool EnablePDF = true;
    bool Use_Zone = false;
    bool Use_Agenti = false;
    bool Use_Ordini = true;
    bool Use_NoMagazzino = true;
    bool Use_AdvancedMigrationExport = false;
    bool Use_Valuta = false;
    bool AcquireNEXTSHOP = false;
    bool AcquireSolvane = false;
    bool AcquirePendrix = false;
    QString WebServiceURL;
    bool WebPublishFiles = true;
    double ValoreArrotondamento = 0;
    bool ArrotondaInEccesso = true;
    QString BackupDir;
    bool BackupFuncSaveEnabled = true;
    bool BackupFuncRestoreEnabled = false;
    int32_t BkpSaveNotify = 0;
    bool BkpCopyRowAuto = false;

    friend bool operator==(const ConfigurationValues &, const ConfigurationValues &) = default;
};

/// The address of the web publishing service when none is configured: none,
/// as each shop has its own server (the web commands then send nothing).
inline const QString kDefaultWebServiceURL;
/// How such an address reads: the settings window shows it as an example.
inline const QString kExampleWebServiceURL = QStringLiteral("http://www.negozio.it/PublishServices");

/// False for "FALSE", "FALSO", "NO" and "0" (trimmed, any case); True for
/// anything else, the empty text included.
bool SettingToBoolean(const QString &text);

/// Fills the program's options (program().options), the archive profile and
/// the neighbouring groups (price bands, cash register, PDF output) from the
/// settings store.
void LoadConfiguration();
/// Writes the options and the archive profile back; nothing in backup mode.
/// The store's failures are raised.
void SaveConfiguration();
/// Writes the four period modes.
void SavePeriodSelection();

} // namespace quorvik
