#include "quorvik/ui/configuration/frmOptions.h"

#include "forms_common/modForm_exportFiles.h"

#include "quorvik/schema/ApplicationDatabase.h"
#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/common/MainDatabaseRelease.h"
#include "quorvik/ui/configuration/OptionsHost.h"
#include "quorvik/ui/configuration/frmArchiveConfig.h"
#include "quorvik/ui/configuration/frmOptionsAdvanced.h"
#include "quorvik/ui/configuration/frmOptionsRound.h"

#include "kestrel_forms/common/frmSelectDir.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsKestrel.h"
#include "util/modGlobal_connstring.h"

#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"
#include "os/modOSWinUtil_ui.h"

#include <QEvent>
#include <QLineEdit>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Impostazioni",
    .Width = 9600,
    .Height = 7200,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const char kLengthTip[] = "Impostare lunghezza = 0 per la codifica manuale";

const ui::ControlDesign kControls[] = {
    {"fraGeneral", Frame, {120, 60, 9360, 1800}, {.Caption = "Parametri Generali:"}},
    {"lblArchiveName", Label, {120, 300, 2520, 255}, {.Caption = "Profilo Archivio:", .Container = "fraGeneral"}},
    {"txtArchiveName", TextBox, {2700, 255, 6000, 315}, {.TabIndex = 0, .Container = "fraGeneral"}},
    {"cmdArchive", CommandButton, {8760, 255, 435, 315}, {.Caption = "...", .TabIndex = 1, .Container = "fraGeneral"}},
    {"lblRootDir", Label, {120, 660, 2520, 255}, {.Caption = "Indirizzario condiviso:", .Container = "fraGeneral"}},
    {"txtRootDir", TextBox, {2700, 615, 6000, 315}, {.TabIndex = 2, .Container = "fraGeneral"}},
    {"cmdRootDir", CommandButton, {8760, 615, 435, 315}, {.Caption = "...", .TabIndex = 3, .Container = "fraGeneral"}},
    {"lblDocDir", Label, {120, 1020, 2520, 255}, {.Caption = "Indirizzario documenti:", .Container = "fraGeneral"}},
    {"txtDocDir", TextBox, {2700, 975, 6000, 315}, {.TabIndex = 4, .Container = "fraGeneral"}},
    {"cmdDocDir", CommandButton, {8760, 975, 435, 315}, {.Caption = "...", .TabIndex = 5, .Container = "fraGeneral"}},
    {"lblPasswordDB", Label, {120, 1380, 2520, 255},
     {.Caption = "Password di protezione archivio:", .Container = "fraGeneral"}},
    {"txtPasswordDB", TextBox, {2700, 1335, 2400, 315},
     {.ToolTipText = "Eventuale password se l'archivio è protetto (vedi impostazione da menù strumenti)",
      .TabIndex = 6, .Container = "fraGeneral"}},

    {"fraOptions", Frame, {120, 1920, 9360, 3000}, {.Caption = "Opzioni:"}},
    {"lblProgrLenClienti", Label, {120, 300, 3300, 255},
     {.Caption = "Lunghezza progressivo Clienti / Forntiori:", .Container = "fraOptions"}},
    {"txtProgrLenClienti", TextBox, {3480, 255, 495, 315},
     {.ToolTipText = kLengthTip, .TabIndex = 7, .Container = "fraOptions"}},
    {"lblProgrLenArticoli", Label, {120, 660, 3300, 255},
     {.Caption = "Lunghezza progressivo Codice Articolo:", .Container = "fraOptions"}},
    {"txtProgrLenArticoli", TextBox, {3480, 615, 495, 315},
     {.ToolTipText = kLengthTip, .TabIndex = 8, .Container = "fraOptions"}},
    {"lblTicketCopies", Label, {120, 1020, 3300, 255},
     {.Caption = "Numero di copie per ricevuta:", .Container = "fraOptions"}},
    {"txtTicketCopies", TextBox, {3480, 975, 495, 315}, {.TabIndex = 9, .Container = "fraOptions"}},
    {"lblCodiceIVA", Label, {4800, 300, 2220, 255}, {.Caption = "Codice IVA predefinito:", .Container = "fraOptions"}},
    {"txtCodiceIVA", TextBox, {7080, 255, 2115, 315},
     {.ToolTipText = "Codice IVA predefinito usato per velocizzare i nuovi inserimenti (vedi tabella IVA)",
      .TabIndex = 10, .Container = "fraOptions"}},
    {"lblUnitaMisura", Label, {4800, 660, 2220, 255},
     {.Caption = "Unità di Misura Predefinita:", .Container = "fraOptions"}},
    {"txtUnitaMisura", TextBox, {7080, 615, 2115, 315},
     {.ToolTipText = "Impostare il codice relativo all'Unità di Misura da impostare in modo predefinto dove richiesto "
                     "(Ordini, Ricevute, etc..), fare riferimento al campo Codice della tabella Unita Misura",
      .TabIndex = 11, .Container = "fraOptions"}},
    {"chkRequestCausale", CheckBox, {120, 1395, 9000, 255},
     {.Caption = "Proponi l'ultima Causale utilizzata",
      .ToolTipText = "Indica di richiedere sempre la Causale nelle varie operazioni, altrimenti mantiene l'ultima "
                     "impostata",
      .TabIndex = 12, .Container = "fraOptions"}},
    {"chkNotifyAssociazione", CheckBox, {120, 1665, 9000, 255},
     {.Caption = "Verifica se necessario associare i documenti di trasporto / ordini in conferma operazioni",
      .ToolTipText = "Effettua la verifica dei documenti da associare o evadere nella conferma dei Movimenti /  D.D.T. "
                     "/ Ordini",
      .TabIndex = 13, .Container = "fraOptions"}},
    {"chkNotifyListino", CheckBox, {120, 1935, 9000, 255},
     {.Caption = "Verifica impostazioni Listino Clienti e percentuale di ricarico predefinita in Vendita",
      .TabIndex = 14, .Container = "fraOptions"}},
    {"chkMessaggioScontrino", CheckBox, {120, 2205, 9000, 255},
     {.Caption = "Notifica messaggio durante l'emissione dello Scontrino in Rete da altro terminale",
      .ToolTipText = "Visualizza un messaggio bloccante durante l'emissione degli scontrini da altro terminale in rete "
                     "(vedi configurazione Registratore di Cassa negli altri terminali con '[STAMPA ATTRAVERSO ALTRO "
                     "PC IN RETE]')",
      .TabIndex = 15, .Container = "fraOptions"}},
    {"lblVariaPrezzo", Label, {120, 2580, 3300, 255},
     {.Caption = "Ricalcolo predefinito del Prezzo di Vendita:", .Container = "fraOptions"}},
    {"cboVariaPrezzo", ComboBox, {3480, 2535, 3300, 315},
     {.TabIndex = 16, .Container = "fraOptions", .Style = ui::vbComboDropdownList}},

    {"fraBackup", Frame, {120, 4980, 4620, 1500}, {.Caption = "Parametri salvataggio / ripristino (backup):"}},
    {"lblBackupDir", Label, {120, 300, 1620, 255}, {.Caption = "Indirizzario appoggio:", .Container = "fraBackup"}},
    {"txtBackupDir", TextBox, {1800, 255, 2235, 315}, {.TabIndex = 17, .Container = "fraBackup"}},
    {"cmdBackupDir", CommandButton, {4080, 255, 435, 315}, {.Caption = "...", .TabIndex = 18, .Container = "fraBackup"}},
    {"lblBackupMenu", Label, {120, 690, 1620, 255}, {.Caption = "Abilitazione Menù:", .Container = "fraBackup"}},
    {"chkBackupSave", CheckBox, {1800, 660, 1155, 315},
     {.Caption = "Salva dati", .ToolTipText = "Abilita la funzione di salvataggio dati su archivio di appoggio",
      .TabIndex = 19, .Container = "fraBackup"}},
    {"chkBackupRestore", CheckBox, {3000, 660, 1515, 315},
     {.Caption = "Ripristina dati", .ToolTipText = "Abilita la funzione di ripristino dati da archivio di appoggio",
      .TabIndex = 20, .Container = "fraBackup"}},
    {"lblBkpSaveNotify", Label, {120, 1080, 1620, 255}, {.Caption = "Notifica salvataggi:", .Container = "fraBackup"}},
    {"cboBkpSaveNotify", ComboBox, {1800, 1035, 2235, 315},
     {.ToolTipText = "Seleziona l'intervallo di tempo per la notifica periodica del salvataggio", .TabIndex = 21,
      .Container = "fraBackup", .Style = ui::vbComboDropdownList}},

    {"fraControl", Frame, {4860, 4980, 4620, 1500}, {.Caption = "Parametri di controllo:"}},
    {"lblArrotondamento", Label, {120, 300, 1980, 255},
     {.Caption = "Arrotondamento importi: ", .Container = "fraControl"}},
    {"txtArrotondamento", MaskEdBox, {2160, 255, 855, 315},
     {.ToolTipText = "Valore di arrotondamento per gli importi di scarico (Clienti)", .TabIndex = 22,
      .Container = "fraControl"}},
    {"cmdBands", ctlVyCommand, {3120, 240, 1380, 345},
     {.Caption = "<  Fasce di Prezzo",
      .ToolTipText = "Attiva l'impostazione degli arrotondamenti per fascia di prezzo", .TabIndex = 23,
      .Container = "fraControl"}},
    {"chkArrotondaEccesso", CheckBox, {120, 675, 4300, 255},
     {.Caption = "Arrotonda in &Eccesso",
      .ToolTipText = "Se abilitato, gli importi verranno arrotondati sempre per eccesso", .TabIndex = 24,
      .Container = "fraControl"}},
    {"lblImportoMax", Label, {120, 1080, 1980, 255}, {.Caption = "Importo Massimo Art.: ", .Container = "fraControl"}},
    {"txtImportoMax", TextBox, {2160, 1035, 1335, 315},
     {.ToolTipText = "Limite massimo per l'importo di vendita di un singolo articolo", .TabIndex = 25,
      .Container = "fraControl"}},

    {"cmdRepair", ctlVyCommand, {120, 6600, 1860, 435},
     {.Caption = "&Recupera Database", .ToolTipText = "Ripara il database", .TabIndex = 26}},
    {"cmdAdvanced", ctlVyCommand, {2100, 6600, 1860, 435},
     {.Caption = "Opzioni &Avanzate", .ToolTipText = "Impostazioni avanzate. Solo personale Harlune", .TabIndex = 27}},
    {"cmdConfirm", ctlVyCommand, {6180, 6570, 1500, 495},
     {.Caption = "&OK", .TabIndex = 28, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {7980, 6570, 1500, 495},
     {.Caption = "&Esci", .TabIndex = 29, .Cancel = true, .Look = vy::ictBigCancel}},
};

// The price recalculation's codes and descriptions, in pairs.
const QString kPriceRecalculation = u"0|ACQUISTO MEDIO + RICARICO|1|PREZZO VENDITA FISSO"_s;
const char16_t *const kReminders[] = {u"[ mai ]", u"Giornaliero", u"Settimanale", u"Mensile"};

ui::CheckBoxConstants tick(bool on) { return on ? ui::vbChecked : ui::vbUnchecked; }
bool checked(const ui::CheckBox *box) { return box->Value() == ui::vbChecked; }

/// The text as the 16-bit whole number it shows; any other text raises the
/// runtime's conversion error, whose description the window shows.
int16_t wholeNumber(const QString &text) { return vb::CInt(com::Variant(text)).toInteger(); }
/// The text as the number it shows, read as every number's field reads a
/// typed text ("1.234,5" is 1234,5); any other text raises the runtime's
/// conversion error.
double number(const QString &text)
{
    double value = 0;
    if (!com::readNumberText(text.trimmed(), value)) com::raiseError(com::vbErrTypeMismatch);
    return value;
}

/// The rounding step's text without the prompts of the places left empty.
QString typedStep(const ui::MaskEdBox &box)
{
    QString text = box.Text();
    if (!box.Mask().isEmpty()) text.remove(box.PromptChar());
    return text.trimmed();
}

bool sameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

frmOptions::frmOptions(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmOptions"_s);
    ui::buildForm(this, kForm, kControls);
    const auto text = [this](const char *name) { return ui::control<QLineEdit>(this, name); };
    const auto box = [this](const char *name) { return ui::control<ui::CheckBox>(this, name); };
    const auto button = [this](const char *name) { return ui::control<ui::CommandButton>(this, name); };
    const auto command = [this](const char *name) { return ui::control<vy::ctlVyCommand>(this, name); };
    txtArchiveName = text("txtArchiveName");
    txtRootDir = text("txtRootDir");
    txtDocDir = text("txtDocDir");
    txtPasswordDB = text("txtPasswordDB");
    txtProgrLenClienti = text("txtProgrLenClienti");
    txtProgrLenArticoli = text("txtProgrLenArticoli");
    txtCodiceIVA = text("txtCodiceIVA");
    txtTicketCopies = text("txtTicketCopies");
    txtUnitaMisura = text("txtUnitaMisura");
    txtBackupDir = text("txtBackupDir");
    txtImportoMax = text("txtImportoMax");
    // The decimal keys as every number's box types them.
    ui::setKeyPressHandler(txtImportoMax, [this](int16_t &key) {
        modZentoFormUtility::FilterNumericKey(txtImportoMax, key, true);
    });
    txtArrotondamento = ui::control<ui::MaskEdBox>(this, "txtArrotondamento");
    chkRequestCausale = box("chkRequestCausale");
    chkNotifyAssociazione = box("chkNotifyAssociazione");
    chkNotifyListino = box("chkNotifyListino");
    chkMessaggioScontrino = box("chkMessaggioScontrino");
    chkBackupSave = box("chkBackupSave");
    chkBackupRestore = box("chkBackupRestore");
    chkArrotondaEccesso = box("chkArrotondaEccesso");
    cboVariaPrezzo = ui::control<ui::ComboBox>(this, "cboVariaPrezzo");
    cboBkpSaveNotify = ui::control<ui::ComboBox>(this, "cboBkpSaveNotify");
    cmdArchive = button("cmdArchive");
    cmdRootDir = button("cmdRootDir");
    cmdDocDir = button("cmdDocDir");
    cmdBackupDir = button("cmdBackupDir");
    cmdBands = command("cmdBands");
    cmdRepair = command("cmdRepair");
    cmdAdvanced = command("cmdAdvanced");
    cmdConfirm = command("cmdConfirm");
    cmdCancel = command("cmdCancel");

    // The folders and the profile change only through their buttons.
    for (QLineEdit *folder : {txtArchiveName, txtRootDir, txtDocDir, txtBackupDir}) folder->setReadOnly(true);
    txtArchiveName->setAlignment(Qt::AlignCenter);
    QFont bold = txtArchiveName->font();
    bold.setBold(true);
    txtArchiveName->setFont(bold);
    txtRootDir->installEventFilter(this);
    txtPasswordDB->setEchoMode(QLineEdit::Password);
    txtPasswordDB->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
    for (QLineEdit *length : {txtProgrLenClienti, txtProgrLenArticoli}) length->setMaxLength(1);
    txtTicketCopies->setMaxLength(3);
    for (QLineEdit *code : {txtCodiceIVA, txtUnitaMisura}) code->setMaxLength(16);
    // One digit and four decimals, with the separator the user's numbers
    // have, so that the step's text converts as the number it shows.
    txtArrotondamento->setMask(u"#"_s + QString(com::userLocale().decimalSep) + u"####"_s);
    for (const char16_t *reminder : kReminders) cboBkpSaveNotify->AddItem(QString::fromUtf16(reminder));

    connect(cmdArchive, &ui::CommandButton::Click, this, &frmOptions::cmdArchive_Click);
    connect(cmdRootDir, &ui::CommandButton::Click, this, [this] { chooseFolder(txtRootDir); });
    connect(cmdDocDir, &ui::CommandButton::Click, this, [this] { chooseFolder(txtDocDir); });
    connect(cmdBackupDir, &ui::CommandButton::Click, this, [this] { chooseFolder(txtBackupDir); });
    connect(cmdBands, &vy::ctlVyCommand::Click, this, &frmOptions::cmdBands_Click);
    connect(cmdAdvanced, &vy::ctlVyCommand::Click, this, &frmOptions::cmdAdvanced_Click);
    connect(cmdRepair, &vy::ctlVyCommand::Click, this, &frmOptions::cmdRepair_Click);
    connect(cmdConfirm, &vy::ctlVyCommand::Click, this, &frmOptions::cmdConfirm_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmOptions::cmdCancel_Click);
}

frmOptions::~frmOptions() = default;

void frmOptions::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    m_bConfirmed = false;
    SetParamConfiguration();
    setOptionFormVisible(true);
}

void frmOptions::Form_Unload(bool &) { setOptionFormVisible(false); }

void frmOptions::DisableCancel() { cmdCancel->setEnabled(false); }

void frmOptions::SetParamConfiguration()
{
    const ProgramState &state = program();
    const ConfigurationValues &o = state.options;
    txtRootDir->setText(state.profile.RootDir);
    txtArchiveName->setText(state.profile.ArchiveName.isEmpty() ? kDefaultProfileCaption : state.profile.ArchiveName);
    txtDocDir->setText(o.DocDir);
    txtPasswordDB->setText(::modGlobal::ScramblePassword(o.PasswordDB, true));
    txtTicketCopies->setText(QString::number(o.TicketCopiesNum));
    txtProgrLenClienti->setText(QString::number(o.ProgrLen_ClientiForn));
    txtProgrLenArticoli->setText(QString::number(o.ProgrLen_Articoli));
    txtUnitaMisura->setText(o.Default_UnitaMisura);
    txtCodiceIVA->setText(o.Default_CodiceIVA);
    chkRequestCausale->setValue(tick(!o.Request_Causale));
    chkNotifyAssociazione->setValue(tick(o.Notify_AssociazioneDocs));
    chkNotifyListino->setValue(tick(o.Notify_ListinoRicarico));
    chkMessaggioScontrino->setValue(tick(o.VisualizzaMessaggioScontrino));
    txtImportoMax->setText(com::Variant(o.ImportoMaxArticolo).toString());
    try {
        txtArrotondamento->setText(
            vb::Format(com::Variant(o.ValoreArrotondamento), com::Variant(u"0.0000"_s)).toString());
    } catch (const com::ComError &) {
        // A step of ten or more (an imported value) has no place in the
        // field: it shows none, and OK asks for one.
        txtArrotondamento->setText(QString());
    }
    chkArrotondaEccesso->setValue(tick(o.ArrotondaInEccesso));
    txtBackupDir->setText(o.BackupDir);
    chkBackupSave->setValue(tick(o.BackupFuncSaveEnabled));
    chkBackupRestore->setValue(tick(o.Use_SaveFunction && o.BackupFuncRestoreEnabled));
    chkBackupRestore->setEnabled(o.Use_SaveFunction);
    // A position the list has not (an imported value) shows no reminder chosen.
    cboBkpSaveNotify->setListIndex(o.BkpSaveNotify >= 0 && o.BkpSaveNotify < cboBkpSaveNotify->ListCount()
                                       ? int(o.BkpSaveNotify)
                                       : -1);
    const QStringList pairs = kPriceRecalculation.split(u'|');
    cboVariaPrezzo->Clear();
    int chosen = -1;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const int32_t code = pairs.at(i).toInt();
        cboVariaPrezzo->AddItem(pairs.at(i + 1));
        cboVariaPrezzo->setItemData(cboVariaPrezzo->NewIndex(), code);
        if (code == o.VariaPrezzoVendita) chosen = cboVariaPrezzo->NewIndex();
    }
    cboVariaPrezzo->setListIndex(chosen);
}

bool frmOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtRootDir && event->type() == QEvent::MouseButtonDblClick) {
        if (!txtRootDir->text().isEmpty()) modForm::OpenFolder(txtRootDir->text());
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void frmOptions::chooseFolder(QLineEdit *field)
{
    try {
        kforms::frmSelectDir dialog;
        dialog.setSelectedDir(field->text());
        dialog.Show(ui::vbModal, this);
        if (!dialog.SelectedDir().isEmpty()) field->setText(dialog.SelectedDir());
    } catch (const com::ComError &) {
        // A folder that cannot be listed leaves the field as it was.
    }
}

void frmOptions::cmdArchive_Click()
{
    ArchiveProfile &p = program().profile;
    QString images;
    if (!frmArchiveConfig::SelectConnection(this, p.ArchiveName, p.ConnectionString, p.RootDir,
                                            p.ConfiguredArchiveNames, false, QString(), QString(), program().database,
                                            images))
        return;
    txtArchiveName->setText(p.ArchiveName.isEmpty() ? kDefaultProfileCaption : p.ArchiveName);
    if (!p.RootDir.isEmpty()) {
        txtRootDir->setText(p.RootDir);
        if (txtDocDir->text().isEmpty()
            && ui::MsgBox(u"Vuoi usare lo stesso indirizzario anche per l'archiviazione delle immagini/documenti ?"_s,
                          ui::vbYesNo | ui::vbQuestion)
                   == ui::vbYes)
            txtDocDir->setText(p.RootDir);
    }
    if (!images.isEmpty()) txtDocDir->setText(images);
    ReleaseMainDatabase();
    DisableCancel();
}

void frmOptions::cmdBands_Click()
{
    frmOptionsRound bands(this);
    bands.Show(ui::vbModal, this);
}

void frmOptions::cmdAdvanced_Click()
{
    // What is typed here and not yet confirmed stays: the advanced options
    // change none of these fields, and an import there refills them itself.
    frmOptionsAdvanced advanced(this);
    advanced.Show(ui::vbModal, this);
}

void frmOptions::cmdRepair_Click() { RepairProgramDatabase(this); }

void frmOptions::cmdConfirm_Click()
{
    if (txtRootDir->text().isEmpty()) {
        ui::MsgBox(u"Devi specificare un unidirizzario di lavoro valido"_s, ui::vbOKOnly);
        chooseFolder(txtRootDir);
        return;
    }
    if (txtDocDir->text().isEmpty()) {
        ui::MsgBox(u"Devi specificare un undirizzario valido per i documenti / immagini"_s, ui::vbOKOnly);
        chooseFolder(txtDocDir);
        return;
    }
    ProgramState &state = program();
    QString profileName = txtArchiveName->text();
    if (profileName == kDefaultProfileCaption) profileName.clear();
    if (!sameText(profileName, state.profile.ArchiveName)) {
        if (ui::MsgBox(u"Il profilo di accesso al database e' cambiato.\r\rConfermi ?"_s, ui::vbYesNo | ui::vbQuestion)
            != ui::vbYes)
            return;
        state.profile.ArchiveName = profileName;
        ReleaseMainDatabase();
    }
    if (!sameText(txtRootDir->text(), state.profile.RootDir)) {
        if (ui::MsgBox(u"L'indirizzario di lavoro e' cambiato.\r\rConfermi ?"_s, ui::vbYesNo | ui::vbQuestion)
            != ui::vbYes)
            return;
        state.profile.RootDir = txtRootDir->text();
        ReleaseMainDatabase();
    }
    try {
        takeFields();
        ApplyConnectionSettings();
        SaveConfiguration();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        return;
    }
    m_bConfirmed = true;
    Unload();
}

void frmOptions::takeFields()
{
    ConfigurationValues &o = program().options;
    o.DocDir = txtDocDir->text();
    if (clsKestrel::RelativeBaseFilePath(kExecutableName) != o.DocDir) {
        clsKestrel::setRelativeBaseFilePath(kExecutableName, o.DocDir);
        ReleaseMainDatabase();
    }
    o.BackupDir = txtBackupDir->text();
    o.BackupFuncSaveEnabled = checked(chkBackupSave);
    o.BackupFuncRestoreEnabled = checked(chkBackupRestore);
    // A reminder no position of the list shows stays as it was.
    if (cboBkpSaveNotify->ListIndex() >= 0) o.BkpSaveNotify = cboBkpSaveNotify->ListIndex();
    o.PasswordDB = ::modGlobal::ScramblePassword(txtPasswordDB->text(), false);
    o.TicketCopiesNum = wholeNumber(txtTicketCopies->text());
    o.ProgrLen_ClientiForn = wholeNumber(txtProgrLenClienti->text());
    o.ProgrLen_Articoli = wholeNumber(txtProgrLenArticoli->text());
    o.Default_UnitaMisura = txtUnitaMisura->text();
    o.Default_CodiceIVA = txtCodiceIVA->text();
    o.Request_Causale = !checked(chkRequestCausale);
    o.Notify_AssociazioneDocs = checked(chkNotifyAssociazione);
    o.Notify_ListinoRicarico = checked(chkNotifyListino);
    o.VisualizzaMessaggioScontrino = checked(chkMessaggioScontrino);
    // No choice in the list raises the list's error: the window shows it.
    o.VariaPrezzoVendita = int16_t(cboVariaPrezzo->ItemData(cboVariaPrezzo->ListIndex()));
    o.ImportoMaxArticolo = number(txtImportoMax->text());
    o.ValoreArrotondamento = number(typedStep(*txtArrotondamento));
    o.ArrotondaInEccesso = checked(chkArrotondaEccesso);
}

void frmOptions::cmdCancel_Click()
{
    m_bConfirmed = false;
    Unload();
}

} // namespace quorvik
