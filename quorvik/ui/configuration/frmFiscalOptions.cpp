/*
 * Edits the cash register settings held in the object that fiscalPrinterParam() returns. The
 * constructor builds the controls from static tables and fills the two lists; Form_Load then
 * copies the settings into the controls, and ApplySettings copies them back and saves them. A
 * change of model or port runs EnableRegControls, which decides from the two list selections what
 * can be edited. The check and the test share runOnNewDriver, which stores the settings first,
 * makes a driver and then runs the work passed to it. List positions carry meaning here: the index
 * in the port list is the COM number, while the model number is attached to its row as item data.
 */
#include "quorvik/ui/configuration/frmFiscalOptions.h"

#include "quorvik/fiscal/FiscalReceipt.h"

#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/fiscal/printf/modRCHPrintf.h"
#include "serial/MSComm.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include <QLineEdit>

#include <cmath>

namespace quorvik {

using namespace Qt::StringLiterals;

// One flag for the whole process, not one per dialog: once switched on it is still on when the
// dialog is closed and opened again.
bool frmFiscalOptions::m_debug = false;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Impostazione registratore di cassa",
    .Width = 7800,
    .Height = 5040,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// The names in the first column are the keys the constructor passes to ui::control, so a renamed
// control has to be renamed there too, and in the Container of whatever it holds. TabIndex runs
// from 0 to 18 in the order of the rows.
const ui::ControlDesign kControls[] = {
    {"Frame1", Frame, {120, 60, 7500, 3600}, {.Caption = "Parametri:"}},
    {"lblRegType", Label, {120, 300, 2040, 255}, {.Caption = "Tipo / Modello:", .Container = "Frame1"}},
    {"cmbRegType", ComboBox, {2220, 255, 4560, 315},
     {.TabIndex = 0, .Container = "Frame1", .Style = ui::vbComboDropdownList}},
    {"cmdInfo", ctlVyCommand, {6900, 240, 420, 345},
     {.Caption = "?", .ToolTipText = "Informazioni", .TabIndex = 1, .Container = "Frame1", .Look = vy::ictBigBase}},
    {"lblCOMPortReg", Label, {120, 720, 2040, 255}, {.Caption = "Porta di comunicazione:", .Container = "Frame1"}},
    {"cboCOMPortReg", ComboBox, {2220, 675, 3600, 315},
     {.TabIndex = 2, .Container = "Frame1", .Style = ui::vbComboDropdownList}},
    {"lblCOMParamReg", Label, {120, 1140, 2040, 255}, {.Caption = "Parametri porta:", .Container = "Frame1"}},
    {"txtCOMParamReg", ComboBox, {2220, 1095, 2400, 315},
     {.ToolTipText = "Imposta i parametri della porta seriale (Velocità, Parità, Numero Bit, Bit di stop)",
      .TabIndex = 3, .Container = "Frame1", .Style = ui::vbComboDropdown}},
    {"lblTmCmdReg", Label, {120, 1560, 2040, 255}, {.Caption = "Attesa tra i comandi (ms):", .Container = "Frame1"}},
    {"mebTmCmdReg", TextBox, {2220, 1515, 900, 315}, {.TabIndex = 4, .Container = "Frame1"}},
    {"lblTimeoutReg", Label, {3600, 1560, 2700, 255},
     {.Caption = "Timeout ricezione risposte (ms):", .Container = "Frame1"}},
    {"mebTimeoutReg", TextBox, {6360, 1515, 960, 315}, {.TabIndex = 5, .Container = "Frame1"}},
    {"lblDepartmentReg", Label, {120, 1980, 2040, 255}, {.Caption = "Reparto predefinito:", .Container = "Frame1"}},
    {"mebDepartmentReg", TextBox, {2220, 1935, 900, 315},
     {.ToolTipText = "Codice del reparto predefinito della cassa (0 per nessuno)", .TabIndex = 6, .Container = "Frame1"}},
    {"lblMaxDescrLen", Label, {3600, 1980, 2700, 255}, {.Caption = "Lunghezza descrizioni:", .Container = "Frame1"}},
    {"mebMaxDescrLen", TextBox, {6360, 1935, 960, 315},
     {.ToolTipText = "Lunghezza massima delle descrizioni nello scontrino (in caratteri)", .TabIndex = 7,
      .Container = "Frame1"}},
    {"chkCurConvReg", CheckBox, {120, 2430, 3600, 255},
     {.Caption = "Usa valuta di conversione",
      .ToolTipText = "Invia gli importi al registratore con valuta di conversione (se prevista)", .TabIndex = 8,
      .Container = "Frame1"}},
    {"chkSendDescrDisplay", CheckBox, {3840, 2430, 3600, 255},
     {.Caption = "Notifica operazioni sul display",
      .ToolTipText = "Invia la descrizione delle operazioni effettuate nel display (se supportato)", .TabIndex = 9,
      .Container = "Frame1"}},
    {"chkSendDescrReg", CheckBox, {120, 2790, 3600, 255},
     {.Caption = "Invia descrizioni al registratore di cassa",
      .ToolTipText = "Invia la descrizione degli articoli al registratore di cassa (se supportato)", .TabIndex = 10,
      .Container = "Frame1"}},
    {"chkEnableOpenDrawer", CheckBox, {3840, 2790, 3600, 255},
     {.Caption = "Abilita il tasto di apertura cassetto in vendita",
      .ToolTipText = "Attiva la visualizzazione del tasto rapido per l'apertura del cassetto nella maschera della "
                     "vendita",
      .TabIndex = 11, .Container = "Frame1"}},
    {"chkSendDiscReg", CheckBox, {120, 3150, 3600, 255},
     {.Caption = "Invia gli sconti al registratore di cassa",
      .ToolTipText = "Invia gli sconti delle operazioni effettuate al registratore di cassa (se supportato)",
      .TabIndex = 12, .Container = "Frame1"}},
    {"chkActivateSendNoFiscal", CheckBox, {3840, 3150, 3600, 255},
     {.Caption = "Attiva copia ultimo scontrino (non fiscale)",
      .ToolTipText = "Attiva la stampa della copia scontrino non fiscale (viene richiesta una conferma dopo lo "
                     "scontrino)",
      .TabIndex = 13, .Container = "Frame1"}},
    {"maskImpScontrini", TextBox, {120, 3855, 780, 315},
     {.ToolTipText = "Valore di arrotondamento per gli importi", .TabIndex = 14}},
    {"cmdTest", ctlVyCommand, {1020, 3780, 2220, 450},
     {.Caption = "&Test Scontrino",
      .ToolTipText = "Invia uno scontrino di prova al registratore di cassa con importo minimo (es. 0,01 €)",
      .TabIndex = 15, .Look = vy::ictBigBaseLong}},
    {"cmdVerify", ctlVyCommand, {3360, 3780, 2580, 450},
     {.Caption = "&Verifica Comunicazione",
      .ToolTipText = "Effettua la verifica della comunicazione con il dispositivo senza invare per la stampa dello "
                     "scontrino (potrebbe aprire il cassetto se previsto)",
      .TabIndex = 16, .Look = vy::ictBigBaseLong}},
    {"cmdOK", ctlVyCommand, {4680, 4380, 0, 0}, {.Caption = "&OK", .TabIndex = 17, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {6240, 4380, 0, 0},
     {.Caption = "&Esci", .TabIndex = 18, .Cancel = true, .Look = vy::ictBigCancel}},
};

// A row of the model list: the text shown and the number stored as Type in the settings.
struct Model {
    const char *caption;
    int32_t type;
};
// The order of the rows is only the order on screen, because Form_Load searches by number and not
// by position: "RCH G600" is type 1 but stands at index 2. The numbers themselves must stay as
// they are, since they are saved in the settings and compared literally in informationOf,
// EnableRegControls and Form_DblClick.
const Model kModels[] = {
    {"[NESSUNO]", -1},
    {"OLIVETTI CRF4600", 0},
    {"RCH G600", 1},
    {"RCH G1200", 2},
    {"OMEGA ELLISSE (stampante fiscale)", 3},
    {"OMEGA ELLISSE (on-line esteso)", 4},
    {"SID Smart", 5},
    {"RCH Nucleo / Onda", 6},
    {"OMEGA SAX", 7},
    {"Distribution System PROGRESS", 8},
    {"RCH G2000", 9},
    {"Sarema Xon/Xoff", 10},
    {"SWEDA (mwcr)", 11},
    {"OLIVETTI (ELA)", 12},
    {"RCH Print!F", 13},
    {"RCH Onda", 14},
    {"[STAMPA ATTRAVERSO ALTRO PC IN RETE]", 99},
};
// Highest COM number offered. The port list has one more entry than this, because "[nessuno]"
// takes index 0, and Form_Load uses the same limit to accept a stored port.
constexpr int kPorts = 32;

// Stops in the middle of a sentence: each text in informationOf continues it, which is why they
// begin with a lower-case verb and why the trailing space matters.
const char *const kIntro = "< INFORMAZIONI >\r\rSe viene attivata la funzione di emissione scontrini e il registratore "
                           "di cassa non produce la stampa assicurarsi che ";

// Joins the common introduction with the hint for one model. Types without a case of their own,
// such as 14, 99 and -1, take the default text, so the pointer is set on every path before it is
// converted.
QString informationOf(int32_t type)
{
    const char *text = nullptr;
    switch (type) {
    case 0: text = "sia abilitata l'apposita opzione di Emissione Scontrini <904> nel registratore di cassa"; break;
    case 3:
        text = "sia abilitata l'apposita opzione di Emissione Scontrini <83> nel registratore di cassa tramite la "
               "chiave SERVICE, in modalità Stampante Fiscale (ACK/NACK)";
        break;
    case 4:
        text = "sia abilitata l'apposita opzione di Emissione Scontrini <83> nel registratore di cassa tramite la "
               "chiave SERVICE, in modalità ON-Line Esteso";
        break;
    case 1:
    case 2:
    case 9: text = "sia stato installato il Driver RCH (RCHCom) "; break;
    case 6: text = "sia stato installato il Driver RCH (RCHNucleo contenuto anche nel pacchetto DemoNucleo) "; break;
    case 5:
        text = "sia stato installato il Driver SMARTComm, inoltre devono essere state attivate le opzioni di "
               "comunicazione:\rDa programmazione <P> (Shift + P) impostare 40[ST]016[TOT] e 40[ST]020[TOT]";
        break;
    case 7:
        text = "sia abilitata l'apposita opzione di Emissione Scontrini nel registratore di cassa tramite la chiave "
               "SERVICE";
        break;
    case 8:
        text = "sia abilitata l'apposita opzione di Emissione Scontrini nel registratore di cassa tramite le seguenti "
               "linee di opzioni:\r109[subtot]   00001111[subtot]\r114[subtot]   00000000[subtot]";
        break;
    case 10:
        text = "sia abilitata l'apposita opzione di connessione Xon/Xoff nel registratore di cassa tramite la chiave "
               "SERVICE";
        break;
    case 11: text = "sia abilitata l'apposita sequenza (791,792,793,794,797) nel registratore di cassa"; break;
    case 12:
        text = "sia selezionata l'apposita opzione di collegamento remoto nel registratore di cassa tramite i tasti di "
               "cambio Assetto";
        break;
    case 13:
        text = "sia selezionata l'apposita opzione di collegamento seriale nel registratore di cassa in modalità "
               "stampante fiscale";
        break;
    default:
        text = "sia abilitata l'apposita opzione di Emissione Scontrini nel registratore di cassa.\r\rConsultare il "
               "manuale d'uso oppure contattare il supporto tecnico.";
    }
    return QString::fromUtf8(kIntro) + QString::fromUtf8(text);
}

// Reads a numeric box, rounding halves away from zero, so 12.5 gives 13. The zero padding that
// Form_Load adds does no harm: "00250" comes back as 250.
int32_t numberOf(const QLineEdit *box) { return int32_t(std::llround(vb::Val(box->text()))); }

} // namespace

frmFiscalOptions::frmFiscalOptions(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmFiscalOptions"_s);
    // Has to come before the lookups below, which find by name the controls created here.
    ui::buildForm(this, kForm, kControls);
    cmbRegType = ui::control<ui::ComboBox>(this, "cmbRegType");
    cboCOMPortReg = ui::control<ui::ComboBox>(this, "cboCOMPortReg");
    txtCOMParamReg = ui::control<ui::ComboBox>(this, "txtCOMParamReg");
    mebTmCmdReg = ui::control<QLineEdit>(this, "mebTmCmdReg");
    mebTimeoutReg = ui::control<QLineEdit>(this, "mebTimeoutReg");
    mebDepartmentReg = ui::control<QLineEdit>(this, "mebDepartmentReg");
    mebMaxDescrLen = ui::control<QLineEdit>(this, "mebMaxDescrLen");
    maskImpScontrini = ui::control<QLineEdit>(this, "maskImpScontrini");
    chkCurConvReg = ui::control<ui::CheckBox>(this, "chkCurConvReg");
    chkSendDescrDisplay = ui::control<ui::CheckBox>(this, "chkSendDescrDisplay");
    chkSendDescrReg = ui::control<ui::CheckBox>(this, "chkSendDescrReg");
    chkEnableOpenDrawer = ui::control<ui::CheckBox>(this, "chkEnableOpenDrawer");
    chkSendDiscReg = ui::control<ui::CheckBox>(this, "chkSendDiscReg");
    chkActivateSendNoFiscal = ui::control<ui::CheckBox>(this, "chkActivateSendNoFiscal");
    cmdInfo = ui::control<vy::ctlVyCommand>(this, "cmdInfo");
    cmdTest = ui::control<vy::ctlVyCommand>(this, "cmdTest");
    cmdVerify = ui::control<vy::ctlVyCommand>(this, "cmdVerify");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");

    // NewIndex is the row just added, so the type number must be attached before the next AddItem
    // moves it on.
    for (const Model &m : kModels) {
        cmbRegType->AddItem(QString::fromUtf8(m.caption));
        cmbRegType->setItemData(cmbRegType->NewIndex(), m.type);
    }
    // Keeps index 0 for "no port", so that the entries added next have an index equal to their COM
    // number: COM3 is at index 3. Form_Load and ApplySettings convert between the two without any
    // table.
    cboCOMPortReg->AddItem(u"[nessuno]"_s);
    // Each port shows the device it opens when that device is there.
    for (int16_t n = 1; n <= kPorts; ++n) {
        QString caption = u"COM"_s + QString::number(n);
        if (MSComm::portExists(n)) caption += u" - "_s + MSComm::portDevice(n);
        cboCOMPortReg->AddItem(caption);
    }
    // Suggestions only: the combo is of the editable style, and ApplySettings stores whatever text
    // it contains.
    txtCOMParamReg->AddItem(u"9600,n,8,1"_s);
    txtCOMParamReg->AddItem(u"9600,e,7,1"_s);
    // The caption as designed, kept apart because Form_Load appends the currency name to it.
    // Appending to the current caption instead would add the name once more at every load.
    m_conversionCaption = chkCurConvReg->text();

    // The handlers are connected after the lists are filled, so adding the entries cannot call
    // them on a half-built dialog.
    connect(cmbRegType, &ui::ComboBox::Click, this, &frmFiscalOptions::cmbRegType_Click);
    connect(cboCOMPortReg, &ui::ComboBox::Click, this, &frmFiscalOptions::cboCOMPortReg_Click);
    connect(cmdInfo, &vy::ctlVyCommand::Click, this, &frmFiscalOptions::cmdInfo_Click);
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmFiscalOptions::cmdOK_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmFiscalOptions::cmdCancel_Click);
    connect(cmdTest, &vy::ctlVyCommand::Click, this, &frmFiscalOptions::cmdTest_Click);
    connect(cmdVerify, &vy::ctlVyCommand::Click, this, &frmFiscalOptions::cmdVerify_Click);
}

frmFiscalOptions::~frmFiscalOptions() = default;

// The "[NESSUNO]" row also yields -1, so the result alone does not tell it from an empty
// selection. Code that needs the difference looks at ListIndex as well, as cmdInfo_Click does.
int32_t frmFiscalOptions::selectedType() const
{
    const int index = cmbRegType->ListIndex();
    return index < 0 ? -1 : cmbRegType->ItemData(index);
}

// Fills the controls from the current settings. Both lists must have their selection before the
// closing call to EnableRegControls, which reads them.
void frmFiscalOptions::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    const FiscalPrinterParam &p = fiscalPrinterParam();
    // Stops at the first row with the stored type. A type that is not in the table leaves -1,
    // hence no selected row, and selectedType then answers -1 as for "[NESSUNO]".
    int chosen = -1;
    for (int i = 0; i < cmbRegType->ListCount() && chosen < 0; ++i)
        if (cmbRegType->ItemData(i) == p.Type) chosen = i;
    cmbRegType->setListIndex(chosen);
    // The port number is used directly as list index; 0 selects "[nessuno]". A number outside 0 to
    // kPorts leaves the list as it was.
    if (p.COMPortNumber >= 0 && p.COMPortNumber <= kPorts) cboCOMPortReg->setListIndex(p.COMPortNumber);
    txtCOMParamReg->setText(p.COMPortParam);
    // Padded with zeros to a fixed width, a wait of 250 being shown as 00250; numberOf undoes this
    // when the settings are stored.
    mebTmCmdReg->setText(vb::Format(p.CommandWait, u"00000"_s).toString());
    mebTimeoutReg->setText(vb::Format(p.Timout, u"00000"_s).toString());
    mebDepartmentReg->setText(vb::Format(p.DefaultDepartment, u"00000"_s).toString());
    mebMaxDescrLen->setText(vb::Format(p.DescriptionLen, u"000"_s).toString());
    // The amount of the test receipt starts from 0.01 at every load. It is not one of the
    // settings: ApplySettings ignores it and cmdTest_Click reads it.
    maskImpScontrini->setText(vb::Format(0.01, u"0.00"_s).toString());
    // Both the database and its conversion currency may be absent; either case hides the
    // conversion option further down.
    const auto &database = program().database;
    const auto conversion = database ? database->CurrencyConversion() : nullptr;
    if (conversion) chkCurConvReg->setText(m_conversionCaption + u" ("_s + conversion->OnGetName(false) + u")"_s);
    chkCurConvReg->setVisible(conversion != nullptr);
    const auto tick = [](ui::CheckBox *box, bool on) { box->setValue(on ? ui::vbChecked : ui::vbUnchecked); };
    // Set even when the box is hidden, because ApplySettings reads it regardless: the stored
    // choice then survives a save made without a conversion currency.
    tick(chkCurConvReg, p.CurrencyConversion);
    tick(chkSendDescrReg, p.SendDescription);
    tick(chkSendDescrDisplay, p.SendDisplay);
    tick(chkSendDiscReg, p.SendDiscount);
    tick(chkEnableOpenDrawer, p.DrawerButton);
    tick(chkActivateSendNoFiscal, p.SendCopy2nd);
    EnableRegControls();
}

// The cancel argument is left untouched, so this handler never holds the window open. onClosed is
// optional and is tested before the call.
void frmFiscalOptions::Form_Unload(bool &)
{
    if (onClosed) onClosed();
}

// Works out two flags, one for the serial parameters and one for the options of the model, then
// applies them. It only enables and disables, except for type 5, where it also changes the port.
// Type 6 leaves the port list enabled or disabled as the previous model had it, with the serial
// parameters off.
void frmFiscalOptions::EnableRegControls()
{
    // Index 0 is "[nessuno]" and -1 is no selection, so only a real COM port counts as set.
    const bool portSet = cboCOMPortReg->ListIndex() > 0;
    const int index = cmbRegType->ListIndex();
    const int32_t type = selectedType();
    bool portFields = false;
    bool modelFields = true;
    // With no model, or with printing through another PC (99), there is no local port to
    // configure, and the options of the model are switched off too.
    if (index < 0 || type == -1 || type == 99) {
        cboCOMPortReg->setEnabled(false);
        modelFields = false;
    } else if (type == 5) {
        // This model is tied to COM1: index 1 is selected and the list locked. The port chosen
        // before is not remembered, so COM1 stays selected when another model is picked
        // afterwards.
        cboCOMPortReg->setListIndex(1);
        cboCOMPortReg->setEnabled(false);
    } else if (type == 6) {
        // The port list stays as it is.
    } else {
        // For the other models the port comes first: the serial parameters open up only once a COM
        // port is selected.
        cboCOMPortReg->setEnabled(true);
        portFields = portSet;
    }
    txtCOMParamReg->setEnabled(portFields);
    mebTimeoutReg->setEnabled(portFields);
    // Must follow the line that enables txtCOMParamReg, whose fresh state it reads. The wait
    // between commands is editable only for type 0 with a port set; type 3 on COM3, for example,
    // gets the parameters and the timeout but not the wait.
    mebTmCmdReg->setEnabled(type == 0 && txtCOMParamReg->isEnabled());
    // Disabled controls keep their contents, and ApplySettings stores those as well, so passing
    // through "[NESSUNO]" does not lose them.
    for (QWidget *w : std::initializer_list<QWidget *>{mebDepartmentReg, chkCurConvReg, mebMaxDescrLen, chkSendDescrReg,
                                                       chkSendDescrDisplay, chkSendDiscReg, chkEnableOpenDrawer})
        w->setEnabled(modelFields);
    // The non-fiscal copy stays available whatever the model, even with none selected.
    chkActivateSendNoFiscal->setEnabled(true);
}

// The driver is released only while the dialog is on screen, so a row selected before it is shown
// does not touch the driver in use.
void frmFiscalOptions::cmbRegType_Click()
{
    // The driver of the old model lets its port go for the new settings.
    if (isVisible()) CreateFiscalPrinter(true);
    EnableRegControls();
}

void frmFiscalOptions::cboCOMPortReg_Click() { EnableRegControls(); }

void frmFiscalOptions::cmdInfo_Click()
{
    // Without a selected row there is nothing to explain. The "[NESSUNO]" row does pass and gets
    // the default text.
    if (cmbRegType->ListIndex() < 0) return;
    ui::MsgBox(informationOf(selectedType()), ui::vbInformation);
}

// Writes into the shared settings object itself, not a copy, so other readers of
// fiscalPrinterParam() see the new values even before they are saved. The result is true on every
// return.
bool frmFiscalOptions::ApplySettings()
{
    FiscalPrinterParam &p = fiscalPrinterParam();
    p.Type = selectedType();
    // An empty selection (-1) is stored as 0, the same as "[nessuno]"; otherwise the index is the
    // COM number.
    p.COMPortNumber = int16_t(std::max(0, cboCOMPortReg->ListIndex()));
    p.COMPortParam = txtCOMParamReg->Text();
    p.CommandWait = numberOf(mebTmCmdReg);
    p.Timout = numberOf(mebTimeoutReg);
    p.DefaultDepartment = numberOf(mebDepartmentReg);
    p.DescriptionLen = int16_t(numberOf(mebMaxDescrLen));
    p.CurrencyConversion = chkCurConvReg->Value() == ui::vbChecked;
    p.SendDescription = chkSendDescrReg->Value() == ui::vbChecked;
    p.SendDisplay = chkSendDescrDisplay->Value() == ui::vbChecked;
    p.SendDiscount = chkSendDiscReg->Value() == ui::vbChecked;
    p.DrawerButton = chkEnableOpenDrawer->Value() == ui::vbChecked;
    p.SendCopy2nd = chkActivateSendNoFiscal->Value() == ui::vbChecked;
    SaveFiscalPrinterParam();
    return true;
}

void frmFiscalOptions::cmdOK_Click()
{
    ApplySettings();
    Unload();
}

// Drops what was typed since the last save, but does not take back settings already stored by a
// check or a test in this same dialog.
void frmFiscalOptions::cmdCancel_Click() { Unload(); }

// Answering Cancel leaves before anything is stored. After that the order matters: the settings
// are applied first so that the driver is made with them, and the dialog is disabled only once a
// driver exists, so the early return needs no re-enabling.
void frmFiscalOptions::runOnNewDriver(const QString &question, const std::function<void()> &work)
{
    ui::Beep();
    if (ui::MsgBox(u"Le impostazioni correnti verranno salvate...\r\r"_s + question, ui::vbQuestion | ui::vbOKCancel)
        == ui::vbCancel)
        return;
    // Storing the settings and making the driver are inside the try as well, so a ComError from
    // either reaches the same error box as one from the work itself.
    try {
        ApplySettings();
        // On failure the work is skipped with no message from here, and the settings stay stored.
        if (!CreateFiscalPrinter(false)) return;
        // Keeps the buttons from starting a second run while this one is talking to the register,
        // also during the message boxes that the work opens.
        setEnabled(false);
        // Lives until the end of the try block, so it is already destroyed when the catch below
        // shows its error box.
        ui::BusyCursor busy;
        work();
    } catch (const com::ComError &e) {
        // The error path returns on its own, so it has to enable the dialog itself, and does so
        // before the box opens.
        setEnabled(true);
        com::Err().set(e);
        modZentoFormUtility::ShowError(u"Errore in stampa scontrino: \r\r"_s + e.description(), QString());
        return;
    }
    setEnabled(true);
}

void frmFiscalOptions::cmdVerify_Click()
{
    // The outcome is shown from inside the work, hence with the dialog still disabled. Unlike the
    // test, the check does not release the driver when it ends.
    runOnNewDriver(u"Continuare con la verifica della comunicazione ?"_s, [] {
        if (VerifyFiscalPrinter())
            ui::MsgBox(u"< VERIFICA RIUSCITA >\r\rIl registratore di cassa ha risposto correttamente."_s,
                       ui::vbInformation);
        else
            ui::MsgBox(u"< VERIFICA NON RIUSCITA >\r\rControllare che i parametri di comunicazione siano corretti e che "
                       u"gli eventuali componenti software del produttore siano installati correttamente, assicurarsi "
                       u"inoltre che il dispositivo sia correttamente collegato e accesso (vedere anche le informazioni "
                       u"riportate dal tasto [?])..."_s,
                       ui::vbExclamation);
    });
}

void frmFiscalOptions::cmdTest_Click()
{
    runOnNewDriver(u"Confermi l'invio dello scontrino di prova ?"_s, [this] {
        // Holding a shared pointer keeps the driver object alive to the end of this function,
        // including the release on the last line.
        const std::shared_ptr<itfFiscalPrinter> printer = CurrentFiscalPrinterRef();
        if (!printer) return;
        const auto &database = program().database;
        const auto currency = database ? database->CurrencyDefault() : nullptr;
        // Falls back to 0 decimals when there is no database or no default currency.
        int16_t decimals = currency ? currency->OnGetDecimal() : int16_t(0);
        // Opens the session that EndSession closes below; both the raw commands and the test line
        // are sent between the two.
        printer->NewSession(decimals);
        if (m_debug) {
            sendRawCommands();
        } else {
            const FiscalPrinterParam &p = fiscalPrinterParam();
            // The box and p.SendDiscount agree here, because runOnNewDriver has just applied the
            // settings.
            const bool discount = chkSendDiscReg->Value() == ui::vbChecked;
            // The test line goes where the sales go when nothing else names
            // a department: the register's default one, else the first.
            const int16_t department = DefaultRegisterDepartment(p) > 0 ? DefaultRegisterDepartment(p) : int16_t(1);
            // One piece at the amount typed in maskImpScontrini. The last argument scales with the
            // currency: with 2 decimals it is 2 / 100 = 0.02, with 0 decimals it is 2. When
            // discounts are off, both discount arguments are 0.
            printer->SendData(com::Variant(maskImpScontrini->text()).toDouble(), 1,
                              p.SendDescription ? u"ARTICOLO PROVA"_s : QString(), department,
                              discount ? int16_t(50) : int16_t(0), discount ? 2.0 / std::pow(10.0, decimals) : 0.0);
            QString message = kExecutableName;
            printer->SendMessage(message);
            if (p.SendDisplay) {
                QString display = u"ARTICOLO PROVA"_s;
                printer->SendDisplay(display);
            }
        }
        // Common to both branches: the session is closed first, and only then is the driver
        // released.
        printer->EndSession(0, QString());
        CreateFiscalPrinter(true);
    });
}

// Asks for commands until an empty entry and shows the answer to each. A negative answer does not
// end the loop, so another command can be tried at once.
void frmFiscalOptions::sendRawCommands()
{
    for (;;) {
        const QString typed =
            ui::InputBox(u"Inserisci altro comando da inviare alla stampante"_s, u"Test Stampante Fiscale RCH Print!F"_s);
        if (typed.isEmpty()) return;
        // Fetched again for every command and tested before it is dereferenced; without a port
        // object the error raised here ends the loop.
        const std::shared_ptr<MSComm> comm = modRCHPrintf::PrintfComm();
        if (!comm) com::raiseError(com::vbErrObjectNotSet);
        // Declared inside the loop, so the box never shows text left over from the previous
        // command.
        QString answer;
        if (modRCHPrintf::SendCommand(modRCHPrintf::BuildCommand(typed, 0, 0, QString()), *comm, answer, true))
            ui::MsgBox(answer, ui::vbOKOnly, u"ESITO POSITIVO"_s);
        else
            ui::MsgBox(answer, ui::vbExclamation, u"ESITO NEGATIVO"_s);
    }
}

// Works as a toggle, and does nothing unless the selected model is one of the two accepted types.
// The message names the new state, adding the hint about the test only when the mode goes on.
void frmFiscalOptions::Form_DblClick()
{
    const int32_t type = selectedType();
    if (cmbRegType->ListIndex() < 0 || (type != 13 && type != 14)) return;
    m_debug = !m_debug;
    ui::MsgBox(u"Debug per RCH Print!F "_s + (m_debug ? u"ATTIVATO"_s : u"DISATTIVATO"_s)
                   + (m_debug ? u"\r\rEseguire il test per inviare i comandi alla stampante fiscale"_s : QString()),
               ui::vbInformation);
}

// Qt calls this for double clicks on the bare window and for those a child widget leaves
// unaccepted. The base class handles the event first, then the toggle runs.
void frmFiscalOptions::mouseDoubleClickEvent(QMouseEvent *event)
{
    ui::Form::mouseDoubleClickEvent(event);
    Form_DblClick();
}

} // namespace quorvik
