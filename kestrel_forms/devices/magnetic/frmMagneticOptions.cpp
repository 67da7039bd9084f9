#include "kestrel_forms/devices/magnetic/frmMagneticOptions.h"

#include "kestrel_forms/devices/magnetic/modMagneticDev.h"

#include "kestrel_forms/common/modForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"
#include "ui/controls/CommonDialog.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/UiErrors.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>

namespace kforms {

namespace {

using namespace Qt::StringLiterals;
using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Impostazioni",
    .Width = 7260,
    .Height = 6150,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"fraDevice", Frame, {120, 60, 6915, 1575}, {.Caption = "Parametri dispositivo carte magnetiche", .TabIndex = 0}},
    {"lblDevType", Label, {180, 345, 2100, 255}, {.Caption = "&Tipo di dispositivo:", .TabIndex = 1, .Container = "fraDevice"}},
    {"cmbDevType", ComboBox, {2340, 300, 4395, 315},
     {.TabIndex = 2, .Container = "fraDevice", .Style = ui::vbComboDropdownList}},
    {"lblDeviceCOM", Label, {180, 750, 2100, 255},
     {.Caption = "Porta di comunicazione:", .TabIndex = 3, .Container = "fraDevice"}},
    // The reading type of a keyboard reader takes the port list's place.
    {"cboCOMPort", ComboBox, {2340, 705, 2100, 315},
     {.TabIndex = 4, .Container = "fraDevice", .Style = ui::vbComboDropdownList}},
    {"cboEmulationType", ComboBox, {2340, 705, 2100, 315},
     {.TabIndex = 5, .Visible = false, .Container = "fraDevice", .Style = ui::vbComboDropdownList}},
    {"lblCOMParam", Label, {180, 1155, 2100, 255}, {.Caption = "&Parametri porta:", .TabIndex = 6, .Container = "fraDevice"}},
    {"txtCOMParam", ComboBox, {2340, 1110, 2100, 315},
     {.Caption = "9600,n,8,1",
      .ToolTipText = "Imposta i parametri della porta seriale (Velocità, Parità, Numero Bit, Bit di stop)",
      .TabIndex = 7, .Container = "fraDevice"}},
    {"lblScript", Label, {120, 1740, 6915, 255},
     {.Caption = "&Script di composizione del filtro per codici particolari:", .TabIndex = 8}},
    {"txtBarCodeFilter", MultiLineTextBox, {120, 2010, 6915, 3120}, {.Font = {"Courier New", 9}, .TabIndex = 9}},
    {"cmdDefault", CommandButton, {120, 5250, 1125, 375},
     {.Caption = "&Predefinto", .ToolTipText = "Imposta lo script predefinito", .TabIndex = 10}},
    {"cmdTest", CommandButton, {1305, 5250, 1125, 375}, {.Caption = "&Test", .TabIndex = 11}},
    {"cmdLoad", CommandButton, {2490, 5250, 1125, 375},
     {.Caption = "&Carica", .ToolTipText = "Carica lo script da file", .TabIndex = 12}},
    {"cmdSave", CommandButton, {3675, 5250, 1125, 375},
     {.Caption = "&Salva", .ToolTipText = "Salva lo script su file", .TabIndex = 13}},
    {"cmdOK", ctlVyCommand, {4950, 5190, 0, 0}, {.Caption = "&OK", .TabIndex = 14, .Look = vy::ictSmallBase}},
    {"cmdCancel", ctlVyCommand, {6030, 5190, 0, 0},
     {.Caption = "&Esci", .TabIndex = 15, .Cancel = true, .Look = vy::ictSmallBase}},
};

struct Item {
    const char *text;
    int32_t data;
};
const Item kDeviceTypes[] = {
    {"MSR 106 Series", 0},
    {"MSR 206HL Series (Alta coercività)", 1},
    {"MSR 206HL Series (Bassa coercività)", 2},
    {"Emulazione Tastiera", modMagneticDev::kKeyboardEmulation},
};
const Item kReadingTypes[] = {{"BARCODE", 0}, {"MAGNETIC", 1}};
constexpr int kPortCount = 8;

void fill(ui::ComboBox *box, std::span<const Item> items)
{
    for (const Item &item : items) {
        box->AddItem(QString::fromUtf8(item.text));
        box->setItemData(box->NewIndex(), item.data);
    }
}

void selectData(ui::ComboBox *box, int32_t data)
{
    int found = -1;
    for (int i = 0; i < box->ListCount() && found < 0; ++i)
        if (box->ItemData(i) == data) found = i;
    box->setListIndex(found);
}

// The item data chosen; `otherwise` with nothing chosen.
int32_t chosenData(const ui::ComboBox *box, int32_t otherwise)
{
    return box->ListIndex() < 0 ? otherwise : box->ItemData(box->ListIndex());
}

QString scriptFileName()
{
    return modForm::GetAppDataFolder(false, false) + u"/CodeCardFilter.vbs"_s;
}

} // namespace

frmMagneticOptions::frmMagneticOptions(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmMagneticOptions"_s);
    ui::buildForm(this, kForm, kControls);
    cmbDevType = ui::control<ui::ComboBox>(this, "cmbDevType");
    cboCOMPort = ui::control<ui::ComboBox>(this, "cboCOMPort");
    cboEmulationType = ui::control<ui::ComboBox>(this, "cboEmulationType");
    txtCOMParam = ui::control<ui::ComboBox>(this, "txtCOMParam");
    txtBarCodeFilter = ui::control<ui::MultiLineTextBox>(this, "txtBarCodeFilter");
    lblDeviceCOM = ui::control<QLabel>(this, "lblDeviceCOM");
    cdlg = new ui::CommonDialog(this);

    fill(cmbDevType, kDeviceTypes);
    fill(cboEmulationType, kReadingTypes);
    cboCOMPort->AddItem(u"[nessuno]"_s);
    for (int n = 1; n <= kPortCount; ++n) cboCOMPort->AddItem(u"COM"_s + QString::number(n));
    txtCOMParam->AddItem(u"9600,n,8,1"_s);
    txtCOMParam->AddItem(u"9600,e,7,1"_s);

    connect(cmbDevType, &ui::ComboBox::Click, this, &frmMagneticOptions::EnableControls);
    connect(cboCOMPort, &ui::ComboBox::Click, this, &frmMagneticOptions::EnableControls);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdOK"), &vy::ctlVyCommand::Click, this,
            &frmMagneticOptions::cmdOK_Click);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdCancel"), &vy::ctlVyCommand::Click, this,
            &frmMagneticOptions::cmdCancel_Click);
    connect(ui::control<ui::CommandButton>(this, "cmdDefault"), &ui::CommandButton::Click, this,
            &frmMagneticOptions::cmdDefault_Click);
    connect(ui::control<ui::CommandButton>(this, "cmdLoad"), &ui::CommandButton::Click, this,
            &frmMagneticOptions::cmdLoad_Click);
    connect(ui::control<ui::CommandButton>(this, "cmdSave"), &ui::CommandButton::Click, this,
            &frmMagneticOptions::cmdSave_Click);
    connect(ui::control<ui::CommandButton>(this, "cmdTest"), &ui::CommandButton::Click, this,
            &frmMagneticOptions::cmdTest_Click);
}

frmMagneticOptions::~frmMagneticOptions() = default;

void frmMagneticOptions::Form_Load()
{
    modForm::ApplyDialogFont(this);
    const modMagneticDev::MagneticDevParam &p = modMagneticDev::Param();
    m_bConfirmed = false;
    selectData(cmbDevType, p.Type);
    selectData(cboEmulationType, p.KeyEmulation);
    cboCOMPort->setListIndex(p.COMPortNumber >= 0 && p.COMPortNumber <= kPortCount ? p.COMPortNumber : -1);
    txtCOMParam->setText(p.COMPortParam);
    txtBarCodeFilter->setText(p.VBFilterScript);
    EnableControls();
}

void frmMagneticOptions::EnableControls()
{
    if (chosenData(cmbDevType, -1) == modMagneticDev::kKeyboardEmulation) {
        cboCOMPort->setListIndex(0);
        cboCOMPort->hide();
        cboEmulationType->move(cboCOMPort->pos());
        cboEmulationType->show();
        lblDeviceCOM->setText(u"Tipo di Lettura:"_s);
    } else {
        cboCOMPort->show();
        cboEmulationType->hide();
        lblDeviceCOM->setText(u"Porta di comunicazione:"_s);
    }
    txtCOMParam->setEnabled(cboCOMPort->ListIndex() > 0);
}

void frmMagneticOptions::cmdOK_Click()
{
    modMagneticDev::MagneticDevParam &p = modMagneticDev::Param();
    // A stored type or reading type outside the lists, left unchosen, stays.
    p.Type = chosenData(cmbDevType, p.Type);
    p.COMPortNumber = int16_t(std::max(cboCOMPort->ListIndex(), 0));
    p.COMPortParam = txtCOMParam->Text();
    p.VBFilterScript = txtBarCodeFilter->Text();
    p.KeyEmulation = int16_t(chosenData(cboEmulationType, p.KeyEmulation));
    try {
        modMagneticDev::SaveMagneticDevParam();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        return;
    }
    m_bConfirmed = true;
    Unload();
}

void frmMagneticOptions::cmdCancel_Click() { Unload(); }

void frmMagneticOptions::cmdDefault_Click() { txtBarCodeFilter->setText(modMagneticDev::DefaultFilterScript()); }

QString frmMagneticOptions::chooseScriptFile(bool save)
{
    cdlg->setFilter(u"VB Script|*.vbs"_s);
    cdlg->setFileName(scriptFileName());
    cdlg->setCancelError(true);
    try {
        if (save) cdlg->ShowSave();
        else cdlg->ShowOpen();
    } catch (const com::ComError &e) {
        if (e.number() == ui::uiErrCancel) return {};
        throw;
    }
    return cdlg->FileName();
}

void frmMagneticOptions::cmdLoad_Click()
{
    try {
        const QString path = chooseScriptFile(false);
        if (path.isEmpty()) return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw com::ComError::runtime(53);
        const QString content = vb::fromAnsi(file.readAll());
        if (file.error() != QFileDevice::NoError) throw com::ComError::runtime(57);
        // Line by line, as lines are read: every line ends with CR LF.
        QStringList lines = content.split(QRegularExpression(u"\r\n|\r|\n"_s));
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        QString script;
        for (const QString &line : lines) script += line + u"\r\n"_s;
        txtBarCodeFilter->setText(script);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
    }
}

void frmMagneticOptions::cmdSave_Click()
{
    try {
        const QString path = chooseScriptFile(true);
        if (path.isEmpty()) return;
        if (::modOSWinUtil::FileExists(path) &&
            ui::MsgBox(u"Il file esiste già...\r\rVuoi sostituirlo ?"_s,
                       ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) == ui::vbNo)
            return;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw com::ComError::runtime(75);
        const QByteArray bytes = vb::toAnsi(txtBarCodeFilter->Text() + u"\r\n"_s);
        if (file.write(bytes) != bytes.size() || !file.flush()) throw com::ComError::runtime(61);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
    }
}

void frmMagneticOptions::cmdTest_Click()
{
    const QString code = ui::InputBox(u"Imposta un codice di test:\r"_s);
    if (code.isEmpty()) return;
    const QString result = modMagneticDev::RunCodeFilter(code, txtBarCodeFilter->Text());
    if (!result.isEmpty()) ui::MsgBox(u"Il codice risultante è:\r"_s + result, ui::vbInformation);
}

} // namespace kforms
