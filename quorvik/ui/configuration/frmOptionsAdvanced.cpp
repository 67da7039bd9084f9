/*
 * Lets the user edit the advanced switches held in program().options and carries their effects
 * through to the store and the database. SetParamConfiguration copies the settings into the
 * controls, and cmdOK_Click copies them back, so ticks have no effect until then. When a switch
 * that decides the database's structure changes, cmdOK_Click requests the complete check and
 * releases the main database before the connection settings are applied and stored. Import takes
 * the opposite path: file to store, store to memory, memory to the controls of this window and of
 * the options window beneath it.
 */
#include "quorvik/ui/configuration/frmOptionsAdvanced.h"

#include "quorvik/schema/ApplicationDatabase.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ConfigurationFile.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/common/MainDatabaseRelease.h"
#include "quorvik/ui/configuration/OptionsHost.h"
#include "quorvik/ui/configuration/frmOptions.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kAdvancedForm = {
    .Caption = "Impostazioni",
    .Width = 8415,
    .Height = 4680,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// The names are the keys the constructor looks controls up by, so a rename must be made in both
// places. Controls with a Container are placed from their frame's corner, not the form's:
// "chkLabels" at 120 lies inside "fraPrint", which starts at 4200. Rows in a frame are 270 apart.
// One more row in "fraEnable" would raise its height from 1995 to 2265 and its bottom edge from
// 4515 to 4785, past the form's 4680, so the form would have to grow too.
const ui::ControlDesign kAdvancedControls[] = {
    {"fraGeneral", Frame, {120, 60, 3975, 2370}, {.Caption = "Parametri generali:"}},
    {"lblAccess", Label, {120, 270, 1500, 255}, {.Caption = "Accesso ai dati:", .Container = "fraGeneral"}},
    {"optAccess", OptionButton, {360, 525, 3400, 255},
     {.Caption = "Normale (monoutente)",
      .ToolTipText = "Ottimizza la velocità di accesso (non indicato per multitente)", .TabIndex = 0,
      .Container = "fraGeneral", .Index = 0}},
    {"optAccess", OptionButton, {360, 795, 3400, 255},
     {.Caption = "Multiutente", .ToolTipText = "Ottimizza gli accessi multiutente", .TabIndex = 1,
      .Container = "fraGeneral", .Index = 1}},
    {"optAccess", OptionButton, {360, 1065, 3400, 255},
     {.Caption = "Sola lettura",
      .ToolTipText = "Accesso veloce in sola lettura, non permette la modifica dei dati", .TabIndex = 2,
      .Container = "fraGeneral", .Index = 2}},
    {"chkTransaction", CheckBox, {120, 1365, 3600, 255},
     {.Caption = "&Transazioni", .ToolTipText = "Attiva le transazioni (disabilitare in multiutenza)", .TabIndex = 3,
      .Container = "fraGeneral"}},
    {"linGeneral", Line, {120, 1695, 3855, 1695}, {.Container = "fraGeneral"}},
    {"chkBandsRound", CheckBox, {120, 1770, 3600, 255},
     {.Caption = "Arrotondamenti per Fascia", .TabIndex = 4, .Enabled = false, .Container = "fraGeneral"}},
    {"chkValuta", CheckBox, {120, 2040, 3600, 255},
     {.Caption = "Visualizza \"Valuta\" in Clienti", .TabIndex = 5, .Container = "fraGeneral"}},

    {"fraEnable", Frame, {120, 2520, 3975, 1995}, {.Caption = "Abilitazioni:"}},
    {"chkOrdini", CheckBox, {120, 270, 3700, 255},
     {.Caption = "Ordini / Preventivi / Proforma", .TabIndex = 6, .Container = "fraEnable"}},
    {"chkNoMagazzino", CheckBox, {120, 540, 3700, 255},
     {.Caption = "Operazioni No Magazzino",
      .ToolTipText = "Abilita la gestione degli Ordini e delle Vendite libere (no magazzino)", .TabIndex = 7,
      .Container = "fraEnable"}},
    {"chkZone", CheckBox, {120, 810, 3700, 255},
     {.Caption = "Abilita Gestione Zone Geografiche", .TabIndex = 8, .Container = "fraEnable"}},
    {"chkAgenti", CheckBox, {120, 1080, 3700, 255},
     {.Caption = "Abilita Gestione Agenti", .TabIndex = 9, .Container = "fraEnable"}},
    {"chkWeb", CheckBox, {120, 1350, 3700, 255},
     {.Caption = "Pubblicazione dati (Web)", .ToolTipText = "Abilita le funzionalità di pubblicazione dati su Web",
      .TabIndex = 10, .Container = "fraEnable"}},
    {"chkMigration", CheckBox, {120, 1620, 3700, 255},
     {.Caption = "Migrazione / Esportazione / Pianificazione",
      .ToolTipText = "Abilita le funzionalità avanzate (seleziona per dettagli)", .TabIndex = 11,
      .Container = "fraEnable"}},

    {"fraPrint", Frame, {4200, 60, 4095, 1455}, {.Caption = "Parametri di stampa:"}},
    {"chkSupplierPrints", CheckBox, {120, 270, 3800, 255},
     {.Caption = "Stampe per Fornitore", .TabIndex = 12, .Enabled = false, .Container = "fraPrint"}},
    {"chkCustomReports", CheckBox, {120, 540, 3800, 255},
     {.Caption = "Stampe Personalizzate", .TabIndex = 13, .Enabled = false, .Container = "fraPrint"}},
    {"chkLabels", CheckBox, {120, 810, 3800, 255},
     {.Caption = "Stampe per Etichette", .ToolTipText = "Abilita configurazione e stampa etichette", .TabIndex = 14,
      .Container = "fraPrint"}},
    {"chkPDF", CheckBox, {120, 1080, 3800, 255},
     {.Caption = "Stampe in formato PDF", .TabIndex = 15, .Container = "fraPrint"}},

    {"fraInterop", Frame, {4200, 1620, 4095, 1185}, {.Caption = "Interoperabilità e Migrazione Dati:"}},
    {"chkSolvane", CheckBox, {120, 270, 3800, 255},
     {.Caption = "Importa/Esporta 'Solvane'", .TabIndex = 16, .Container = "fraInterop"}},
    {"chkPendrix", CheckBox, {120, 540, 3800, 255},
     {.Caption = "Acquisizione da 'Pendrix'", .TabIndex = 17, .Container = "fraInterop"}},
    {"chkNextShop", CheckBox, {120, 810, 3800, 255},
     {.Caption = "Acquisizione da NEXT SHOP",
      .ToolTipText = "Acquisisce i dati (anagrafica e documenti) dal Software NEXT SHOP", .TabIndex = 18,
      .Container = "fraInterop"}},

    {"cmdExport", ctlVyCommand, {4200, 2940, 2000, 435}, {.Caption = "Esporta &configurazione", .TabIndex = 19}},
    {"cmdImport", ctlVyCommand, {6295, 2940, 2000, 435}, {.Caption = "&Importa configurazione", .TabIndex = 20}},
    {"cmdOK", ctlVyCommand, {4995, 3960, 1500, 495}, {.Caption = "&OK", .TabIndex = 21, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {6795, 3960, 1500, 495},
     {.Caption = "&Esci", .TabIndex = 22, .Cancel = true, .Look = vy::ictBigCancel}},
};

// The caption the user sees comes before the bar, the pattern that selects files after it.
const QString kFileFilter = u"Formato testo (txt)|*.txt"_s;

ui::CheckBoxConstants tick(bool on) { return on ? ui::vbChecked : ui::vbUnchecked; }

/// The text file chosen in the save or open dialog; empty when cancelled.
QString chooseTextFile(ui::FileDialogRequest::Kind kind, const QString &title, const QString &proposed)
{
    ui::FileDialogRequest request;
    request.kind = kind;
    request.title = title;
    request.fileName = proposed;
    request.defaultExt = u"txt"_s;
    request.filter = kFileFilter;
    // Only opening demands an existing file; a save may name a new one.
    request.fileMustExist = kind == ui::FileDialogRequest::Kind::Open;
    const ui::FileDialogResult chosen = ui::prompts().fileDialog(request);
    // An accepted dialog without any name counts as cancelled too, so callers need to test only
    // for an empty string.
    return chosen.accepted && !chosen.fileNames.isEmpty() ? chosen.fileNames.first() : QString();
}

} // namespace

// buildForm creates the controls from the two tables, so it has to run before the lookups by name
// that fill the pointers. Signals are connected last, when the members the handlers use are set.
frmOptionsAdvanced::frmOptionsAdvanced(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmOptionsAdvanced"_s);
    ui::buildForm(this, kAdvancedForm, kAdvancedControls);
    for (int i = 0; i < 3; ++i) {
        // The three buttons share one name and are told apart by their Index. That index is also
        // the value stored in AccessMode, so reordering the captions in the table would change the
        // meaning of stored settings.
        optAccess[i] = ui::controlArray<ui::OptionButton>(this, "optAccess")(i);
        connect(optAccess[i], &ui::OptionButton::Click, this, &frmOptionsAdvanced::optAccess_Click);
    }
    const auto box = [this](const char *name) { return ui::control<ui::CheckBox>(this, name); };
    chkTransaction = box("chkTransaction");
    chkValuta = box("chkValuta");
    chkOrdini = box("chkOrdini");
    chkNoMagazzino = box("chkNoMagazzino");
    chkZone = box("chkZone");
    chkAgenti = box("chkAgenti");
    chkWeb = box("chkWeb");
    chkMigration = box("chkMigration");
    chkLabels = box("chkLabels");
    chkPDF = box("chkPDF");
    chkSolvane = box("chkSolvane");
    chkPendrix = box("chkPendrix");
    chkNextShop = box("chkNextShop");
    cmdExport = ui::control<vy::ctlVyCommand>(this, "cmdExport");
    cmdImport = ui::control<vy::ctlVyCommand>(this, "cmdImport");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    connect(chkZone, &ui::CheckBox::Click, this, &frmOptionsAdvanced::chkZone_Click);
    connect(cmdExport, &vy::ctlVyCommand::Click, this, &frmOptionsAdvanced::WriteFileConfiguration);
    connect(cmdImport, &vy::ctlVyCommand::Click, this, &frmOptionsAdvanced::cmdImport_Click);
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmOptionsAdvanced::cmdOK_Click);
    // Leaving needs no undo for the ticks, since they reach the settings only in cmdOK_Click.
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, [this] { Unload(); });
}

frmOptionsAdvanced::~frmOptionsAdvanced() = default;

// The cast gives null when there is no parent or the parent is another kind of window. Callers
// test for that, so the dialog also works without an options window beneath it.
frmOptions *frmOptionsAdvanced::optionsWindow() const { return qobject_cast<frmOptions *>(parentWidget()); }

void frmOptionsAdvanced::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    // Shown modal, the dialog keeps the main window from taking input.
    SetParamConfiguration();
}

// Both "&OK" and "&Esci" end in Unload(), so the mark is cleared here once rather than in each
// handler.
void frmOptionsAdvanced::Form_Unload(bool &) { setOptionFormVisible(false); }

// Runs on loading and again after an import. It overwrites the controls, so ticks not yet
// confirmed are replaced by what the settings in memory hold.
void frmOptionsAdvanced::SetParamConfiguration()
{
    const ConfigurationValues &o = program().options;
    // A stored mode outside 0 to 2 would index past the array; it is skipped and no button is
    // chosen here.
    if (o.AccessMode >= 0 && o.AccessMode < 3) optAccess[o.AccessMode]->setValue(true);
    // Called directly because the transactions box must get its enabled state even when no button
    // was set above.
    optAccess_Click();
    chkTransaction->setValue(tick(o.UseTransaction));
    chkValuta->setValue(tick(o.Use_Valuta));
    chkOrdini->setValue(tick(o.Use_Ordini));
    chkNoMagazzino->setValue(tick(o.Use_NoMagazzino));
    chkZone->setValue(tick(o.Use_Zone));
    chkAgenti->setValue(tick(o.Use_Agenti));
    chkWeb->setValue(tick(o.Enable_WebFunctions));
    chkMigration->setValue(tick(o.Use_AdvancedMigrationExport));
    chkLabels->setValue(tick(o.EnableGenericLabel));
    chkPDF->setValue(tick(o.EnablePDF));
    chkSolvane->setValue(tick(o.AcquireSolvane));
    chkPendrix->setValue(tick(o.AcquirePendrix));
    chkNextShop->setValue(tick(o.AcquireNEXTSHOP));
}

void frmOptionsAdvanced::optAccess_Click()
{
    // Read-only access has no transactions; the tick stays for another mode.
    chkTransaction->setEnabled(!optAccess[2]->Value());
}

void frmOptionsAdvanced::chkZone_Click()
{
    // The warning compares the box with the setting still in memory. With Use_Zone on, clearing
    // the tick shows it; if the tick was only set in this window and never confirmed, clearing it
    // shows nothing. The message has no choice to offer: the user can still tick the box again or
    // leave with "&Esci".
    if (chkZone->Value() == ui::vbUnchecked && program().options.Use_Zone)
        ui::MsgBox(u"Attenzione: Una volta eliminata la tabella \"Zone Geografiche\" non sarà più possibile recuperare "_s
                   u"i dati eventualmente presenti."_s,
                   ui::vbOKOnly);
}

// Moves the controls into the settings, then lets the database and the store follow. The steps are
// ordered: the structural switches are compared while the old values are still in memory, the
// database is released if one differs, and only then are the connection settings applied and
// everything saved. The window closes only when no step raised an error.
void frmOptionsAdvanced::cmdOK_Click()
{
    try {
        ConfigurationValues &o = program().options;
        const auto checked = [](const ui::CheckBox *box) { return box->Value() == ui::vbChecked; };
        // The first seven shape the database: their tables are declared only when on.
        bool *const shaping[] = {&o.Use_AdvancedMigrationExport, &o.Use_Agenti, &o.Use_Zone, &o.Use_Valuta,
                                 &o.Use_Ordini, &o.Use_NoMagazzino, &o.EnableGenericLabel};
        // Paired with the array above by position: entry i here is the box for entry i there. A
        // new switch goes into both at the same place, otherwise a box would be written to
        // another's setting.
        const ui::CheckBox *const shapingBoxes[] = {chkMigration, chkAgenti, chkZone, chkValuta,
                                                    chkOrdini, chkNoMagazzino,
                                                    chkLabels};
        bool reshaped = false;
        for (size_t i = 0; i < std::size(shaping); ++i) {
            const bool on = checked(shapingBoxes[i]);
            // The comparison must come before the assignment below, which erases the old value.
            // With Use_Zone on and its box cleared, on is false and differs from true, so reshaped
            // becomes true and stays so for the rest of the loop.
            reshaped = reshaped || on != *shaping[i];
            *shaping[i] = on;
        }
        // These five are stored without a comparison, because a change in them does not ask for a
        // release or a structure check.
        o.EnablePDF = checked(chkPDF);
        o.AcquireNEXTSHOP = checked(chkNextShop);
        o.AcquireSolvane = checked(chkSolvane);
        o.AcquirePendrix = checked(chkPendrix);
        o.Enable_WebFunctions = checked(chkWeb);
        if (reshaped) {
            // The request is set before the release, so it is already in place when the database
            // is opened again.
            program().CompleteCheckRequested = true;
            ReleaseMainDatabase();
        }
        // If no button is chosen, AccessMode keeps the value it had.
        for (int i = 0; i < 3; ++i)
            if (optAccess[i]->Value()) o.AccessMode = i;
        // Read even when the box is disabled by read-only access, so the user's tick is stored and
        // is there again when another mode is chosen.
        o.UseTransaction = checked(chkTransaction);
        ApplyConnectionSettings();
        SaveConfiguration();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        // The window stays open with its ticks, so the user can try again or leave.
        return;
    }
    // What was confirmed here is already stored, so the options window can no longer be left as if
    // nothing had happened.
    if (frmOptions *options = optionsWindow()) options->DisableCancel();
    Unload();
}

// The export does not look at the controls: ticks not yet confirmed are missing from the file. The
// message says so before the file is chosen, and names both configuration windows because each
// confirms its own fields.
void frmOptionsAdvanced::WriteFileConfiguration()
{
    ui::MsgBox(u"Se vuoi esportare anche le eventuali modifiche attuali devi prima dare 'OK' per registrarle\r"_s
               u"(in entrambi i form di configurazione)"_s,
               ui::vbInformation);
    // The proposed name ends in an underscore, ready for the user to add a distinguishing part.
    const QString file =
        chooseTextFile(ui::FileDialogRequest::Kind::Save, u"Salva Configurazione"_s, u"Conf_"_s + kProductName + u"_"_s);
    if (file.isEmpty()) return;
    try {
        WriteConfigurationFile(file);
    } catch (const com::ComError &e) {
        ui::MsgBox(u"Errore durante la scrittura del file di configurazione\r"_s + e.description(), ui::vbOKOnly);
    }
}

// Brings the file into the store only; neither the settings in memory nor the controls change
// here. A failure is shown and not passed on, so cmdImport_Click goes on in the same way after
// success, error or cancel.
void frmOptionsAdvanced::ReadFileConfiguration()
{
    const QString file = chooseTextFile(ui::FileDialogRequest::Kind::Open, u"Carica Configurazione"_s, QString());
    if (file.isEmpty()) return;
    try {
        ReadConfigurationFile(file);
    } catch (const com::ComError &e) {
        ui::MsgBox(u"Errore durante la lettura del file di configurazione\r"_s + e.description(), ui::vbOKOnly);
    }
}

void frmOptionsAdvanced::cmdImport_Click()
{
    ReadFileConfiguration();
    // Whatever was read, even nothing: the settings in memory follow the
    // store, and the next opening defines and checks the database anew.
    try {
        // A failed load is reported but does not stop the steps below: the database is still
        // released and both windows are still refilled from whatever memory holds.
        LoadConfiguration();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
    program().CompleteCheckRequested = true;
    ReleaseMainDatabase();
    // The refill comes after the load, since both windows read memory and not the store. Edits in
    // the options window that were not confirmed are replaced as well.
    if (frmOptions *options = optionsWindow()) options->SetParamConfiguration();
    SetParamConfiguration();
}

} // namespace quorvik
