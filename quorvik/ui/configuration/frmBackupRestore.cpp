#include "quorvik/ui/configuration/frmBackupRestore.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "vy_data_panel_manager/frmDateSetting.h"

#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"

#include "com/Runtime.h"

#include <QLabel>
#include <QLineEdit>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;

const QString kSection = u"BackupRestore"_s;

const ui::FormDesign kBackupRestoreForm = {
    .Caption = "Salva / Ripristina",
    .Width = 6600,
    .Height = 5520,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kBackupRestoreControls[] = {
    {"optAllData", OptionButton, {240, 120, 6000, 285},
     {.Caption = "&Tutto l'archivio", .Font = {nullptr, 0, true},
      .ToolTipText = "Effettua la copia di tutto l'archivio nell'indirizzario di appoggio  specificato dal pannello di "
                     "configurazione",
      .TabIndex = 0}},
    {"chkExclude_Movimenti", CheckBox, {600, 420, 2700, 255},
     {.Caption = "Escludi i movimenti", .ToolTipText = "Esclude la copia dei movimenti (Forniture, Vendite e Variazioni)",
      .TabIndex = 1, .Enabled = false}},
    {"chkExclude_Articoli", CheckBox, {3360, 420, 2900, 255},
     {.Caption = "Escludi gli articoli", .ToolTipText = "Esclude la copia degli articoli e dei gruppi", .TabIndex = 2,
      .Enabled = false}},
    {"chkOnly_Giacenza", CheckBox, {600, 720, 2700, 255},
     {.Caption = "Solo articoli con giacenza",
      .ToolTipText = "Effettua la copia dei soli articoli con quantità (in giacenza)", .TabIndex = 3, .Enabled = false}},
    {"chkReset_Articoli", CheckBox, {3360, 720, 3000, 255},
     {.Caption = "Azzera le quantità degli articoli",
      .ToolTipText = "Azzera le quantità (giacenza) degli articoli copiati", .TabIndex = 4, .Enabled = false}},
    {"optMovData", OptionButton, {240, 1140, 6000, 285},
     {.Caption = "Vendite, Forniture, DDT, Ordini, Mov..", .Font = {nullptr, 0, true}, .TabIndex = 5}},
    {"lblFromDate", Label, {600, 1530, 600, 255}, {.Caption = "Dal:"}},
    {"txtFromDate", TextBox, {1260, 1470, 1395, 315}, {.TabIndex = 6}},
    {"cmdSelFromDate", CommandButton, {2700, 1470, 375, 315},
     {.Caption = "...", .ToolTipText = "Seleziona la data di inizio", .TabIndex = 7}},
    {"lblToDate", Label, {3300, 1530, 720, 255}, {.Caption = "Fino al:"}},
    {"txtToDate", TextBox, {4080, 1470, 1395, 315}, {.TabIndex = 8}},
    {"cmdSelToDate", CommandButton, {5520, 1470, 375, 315},
     {.Caption = "...", .ToolTipText = "Seleziona la data di fine", .TabIndex = 9}},
    {"chkCopyRelate", CheckBox, {600, 1920, 5800, 255},
     {.Caption = "Aggiorna i dati correlati e modificati",
      .ToolTipText = "Aggiorna i dati (Articoli, Codifiche etc.) correlati alle Forniture / Vendite presenti",
      .TabIndex = 10}},
    {"chkRemoveData", CheckBox, {600, 2220, 5800, 255}, {.Caption = "Elimina i dati dopo la copia", .TabIndex = 11}},
    {"chkArticoli", CheckBox, {600, 2520, 5800, 255},
     {.Caption = "Copia tutti gli articoli", .ToolTipText = "Effettua la copia dell'intero magazzino articoli",
      .TabIndex = 12}},
    {"chkRemoveOnly", CheckBox, {600, 2820, 5800, 255},
     {.Caption = "Solo eliminazione (senza trasferimento) ", .Font = {nullptr, 0, false, true},
      .ToolTipText = "Elimina i movimenti relativi al periodo indicato senza trasferirli", .TabIndex = 13,
      .ForeColor = 0x000080}},
    {"chkConflictAutoResolution", CheckBox, {240, 3300, 6100, 255},
     {.Caption = "Risolvi i conflitti automaticamente", .Font = {nullptr, 0, true},
      .ToolTipText = "Attiva la risoluzione automatica dei conflitti tra Punti Vendita / Distribuzione se le codifiche "
                     "risultano duplicate e contrastanti",
      .TabIndex = 14}},
    {"lblExecPrg", Label, {240, 3780, 6000, 255},
     {.Caption = "ESEGUI PROGRAMMA AL TERMINE:",
      .ToolTipText = "Esegue il programma specificato al termine dell'operazione (per procedure esterne di "
                     "trasferimento dati, BAT, EXE, etc.)"}},
    {"txtExecProgram", TextBox, {240, 4080, 5640, 315},
     {.ToolTipText = "Esegue il programma specificato al termine dell'operazione (per procedure esterne di "
                     "trasferimento dati, BAT, EXE, etc.)",
      .TabIndex = 15}},
    {"cmdSelectProgram", CommandButton, {5940, 4080, 375, 315},
     {.Caption = "...", .ToolTipText = "Seleziona il programma da eseguire (BAT,EXE,, etc.)", .TabIndex = 16}},
    {"cmdExecute", CommandButton, {4560, 4800, 1755, 495}, {.Caption = "&Avvia", .TabIndex = 17, .Default = true}},
};

bool checked(const ui::CheckBox *box) { return box->Value() == 1; }

SettingsSection store() { return SettingsSection(kProductName, kSection); }

bool useSaveFunction() { return program().options.Use_SaveFunction; }

com::Variant today() { return com::Variant(clock::today()); }

/// The first day proposed from the backup reminder's frequency.
com::Variant proposedFrom(int32_t frequency)
{
    const com::Variant now = today();
    const auto add = [](const char16_t *interval, int32_t n, const com::Variant &day) {
        return vb::DateAdd(com::Variant(QString::fromUtf16(interval)), com::Variant(n), day);
    };
    switch (frequency) {
    case 1:
        return add(u"d", -1, now);
    case 2: {
        const com::Variant weekAgo = add(u"d", -7, now);
        return add(u"d", 2 - vb::Weekday(weekAgo).toLong(), weekAgo);
    }
    case 3: {
        const com::Variant lastMonth = add(u"m", -1, now);
        return vb::DateSerial(vb::Year(lastMonth), vb::Month(lastMonth), com::Variant(int32_t(1)));
    }
    default:
        return com::Variant();
    }
}

} // namespace

frmBackupRestore::frmBackupRestore(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmBackupRestore"_s);
    ui::buildForm(this, kBackupRestoreForm, kBackupRestoreControls);
    optAllData = ui::control<ui::OptionButton>(this, "optAllData");
    optMovData = ui::control<ui::OptionButton>(this, "optMovData");
    chkExclude_Movimenti = ui::control<ui::CheckBox>(this, "chkExclude_Movimenti");
    chkExclude_Articoli = ui::control<ui::CheckBox>(this, "chkExclude_Articoli");
    chkOnly_Giacenza = ui::control<ui::CheckBox>(this, "chkOnly_Giacenza");
    chkReset_Articoli = ui::control<ui::CheckBox>(this, "chkReset_Articoli");
    chkCopyRelate = ui::control<ui::CheckBox>(this, "chkCopyRelate");
    chkRemoveData = ui::control<ui::CheckBox>(this, "chkRemoveData");
    chkArticoli = ui::control<ui::CheckBox>(this, "chkArticoli");
    chkRemoveOnly = ui::control<ui::CheckBox>(this, "chkRemoveOnly");
    chkConflictAutoResolution = ui::control<ui::CheckBox>(this, "chkConflictAutoResolution");
    txtFromDate = ui::control<QLineEdit>(this, "txtFromDate");
    txtToDate = ui::control<QLineEdit>(this, "txtToDate");
    txtExecProgram = ui::control<QLineEdit>(this, "txtExecProgram");
    for (QLineEdit *day : {txtFromDate, txtToDate}) day->setReadOnly(true);
    cmdSelFromDate = ui::control<ui::CommandButton>(this, "cmdSelFromDate");
    cmdSelToDate = ui::control<ui::CommandButton>(this, "cmdSelToDate");
    cmdSelectProgram = ui::control<ui::CommandButton>(this, "cmdSelectProgram");
    cmdExecute = ui::control<ui::CommandButton>(this, "cmdExecute");
    lblExecPrg = ui::control<QLabel>(this, "lblExecPrg");
    connect(optAllData, &ui::OptionButton::Click, this, &frmBackupRestore::setTransferChoice);
    connect(optMovData, &ui::OptionButton::Click, this, &frmBackupRestore::setTransferChoice);
    connect(chkExclude_Articoli, &ui::CheckBox::Click, this, &frmBackupRestore::setTransferChoice);
    connect(chkRemoveOnly, &ui::CheckBox::Click, this, &frmBackupRestore::chkRemoveOnly_Click);
    connect(chkArticoli, &ui::CheckBox::Click, this, &frmBackupRestore::chkArticoli_Click);
    connect(cmdSelFromDate, &ui::CommandButton::Click, this, &frmBackupRestore::cmdSelFromDate_Click);
    connect(cmdSelToDate, &ui::CommandButton::Click, this, &frmBackupRestore::cmdSelToDate_Click);
    connect(cmdSelectProgram, &ui::CommandButton::Click, this, &frmBackupRestore::cmdSelectProgram_Click);
    connect(cmdExecute, &ui::CommandButton::Click, this, &frmBackupRestore::cmdExecute_Click);
}

frmBackupRestore::~frmBackupRestore() = default;

bool frmBackupRestore::QuerySelections(QWidget *parent, const QString &title, bool disableExecProgram)
{
    Load();
    setCaption(title);
    for (QWidget *w : std::initializer_list<QWidget *>{lblExecPrg, txtExecProgram, cmdSelectProgram})
        w->setEnabled(!disableExecProgram);
    Show(ui::vbModal, parent);
    return m_confirmed;
}

void frmBackupRestore::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    m_to = today();
    m_from = com::Variant();
    const QString last = store().text(u"LastToDate"_s);
    if (!last.isEmpty() && vb::IsDate(com::Variant(last)))
        m_from = vb::DateValue(com::Variant(last));
    else
        m_from = proposedFrom(program().options.BkpSaveNotify);
    if (!m_from.isEmpty() && m_to.toDate().serial < m_from.toDate().serial) m_to = m_from;
    showDays();
    m_confirmed = false;
    chkCopyRelate->setValue(store().boolean(u"CopyRelated"_s, u"True"_s) ? 1 : 0);
    // Deleting what was copied is chosen in this run or not at all: a
    // choice stored by an earlier run would delete at the first "Avvia".
    chkRemoveData->setValue(0);
    txtExecProgram->setText(store().text(u"ExecuteProgram"_s));
    optMovData->setValue(true);
    if (!useSaveFunction()) {
        optMovData->setChecked(false);
        optMovData->setEnabled(false);
        for (ui::CheckBox *box : {chkExclude_Movimenti, chkExclude_Articoli, chkRemoveOnly}) {
            box->setValue(0);
            box->setEnabled(false);
        }
        optAllData->setValue(true);
    }
    setTransferChoice();
}

void frmBackupRestore::showDays()
{
    const auto shortDate = [](const com::Variant &day) {
        return day.isEmpty() ? QString() : vb::Format(day, com::Variant(u"Short Date"_s)).toString();
    };
    txtFromDate->setText(shortDate(m_from));
    txtToDate->setText(shortDate(m_to));
}

void frmBackupRestore::setTransferChoice()
{
    const bool movements = optMovData->Value(), all = optAllData->Value();
    for (QWidget *w : std::initializer_list<QWidget *>{txtFromDate, txtToDate, cmdSelFromDate, cmdSelToDate,
                                                       chkRemoveData, chkArticoli, chkCopyRelate})
        w->setEnabled(movements);
    chkRemoveOnly->setEnabled(movements && useSaveFunction());
    if (useSaveFunction()) {
        chkExclude_Movimenti->setEnabled(all);
        chkExclude_Articoli->setEnabled(all);
        chkOnly_Giacenza->setEnabled(all && !checked(chkExclude_Articoli));
        chkReset_Articoli->setEnabled(all && !checked(chkExclude_Articoli));
    }
}

void frmBackupRestore::chkRemoveOnly_Click()
{
    const bool copies = !checked(chkRemoveOnly);
    for (ui::CheckBox *box : {chkCopyRelate, chkRemoveData, chkArticoli}) box->setEnabled(copies);
}

void frmBackupRestore::chkArticoli_Click()
{
    if (!checked(chkArticoli)) return;
    if (ui::MsgBox(u"Questa opzione attiva la copia dell'intero magazzino articoli...\r\rConfermi ?"_s,
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
        == ui::vbNo)
        chkArticoli->setValue(0);
}

void frmBackupRestore::cmdSelFromDate_Click()
{
    const com::Variant day = vy::frmDateSetting::SetDate(m_from.isEmpty() ? today() : m_from);
    if (day.isEmpty()) return;
    m_from = vb::DateValue(day);
    showDays();
}

void frmBackupRestore::cmdSelToDate_Click()
{
    const com::Variant day = vy::frmDateSetting::SetDate(m_to);
    if (day.isEmpty()) return;
    m_to = vb::DateValue(day);
    showDays();
}

void frmBackupRestore::cmdSelectProgram_Click()
{
    ui::FileDialogRequest request;
    request.fileName = txtExecProgram->text();
    request.filter = u"Programma|*.exe;*.bat;*.vbs;*.js;*.lnk|Tutti|*.*"_s;
    const ui::FileDialogResult chosen = ui::prompts().fileDialog(request);
    if (chosen.accepted && !chosen.fileNames.isEmpty()) txtExecProgram->setText(chosen.fileNames.first());
}

void frmBackupRestore::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode != 27) return;
    keyCode = 0;
    Unload();
}

void frmBackupRestore::cmdExecute_Click()
{
    if (!m_from.isEmpty() && m_from.toDate().serial > m_to.toDate().serial) {
        ui::MsgBox(u"Periodo impostato non corretto"_s, ui::vbExclamation);
        txtFromDate->setFocus();
        return;
    }
    m_confirmed = true;
    m_blnAllData = optAllData->Value();
    m_vntFromDateSel = m_from;
    m_vntToDateSel = m_to;
    m_blnDelData = checked(chkRemoveData);
    m_blnCopyRelated = checked(chkCopyRelate);
    m_blnCopy_Articoli = checked(chkArticoli);
    m_blnOnly_Giacenza = checked(chkOnly_Giacenza);
    m_blnReset_Articoli = checked(chkReset_Articoli);
    m_blnRemoveOnly = checked(chkRemoveOnly) && optMovData->Value();
    m_blnExclude_Movimenti = checked(chkExclude_Movimenti);
    m_blnExclude_Articoli = checked(chkExclude_Articoli);
    m_blnConflictAutoResolution = checked(chkConflictAutoResolution);
    m_strExecuteProgram = txtExecProgram->text();
    const SettingsSection settings = store();
    settings.write(u"CopyRelated"_s, m_blnCopyRelated);
    settings.write(u"DeleteData"_s, m_blnDelData);
    settings.write(u"ExecuteProgram"_s, m_strExecuteProgram);
    if (optMovData->Value() && !m_blnRemoveOnly) settings.write(u"LastToDate"_s, com::Variant(m_to).toString());
    Unload();
}

} // namespace quorvik
