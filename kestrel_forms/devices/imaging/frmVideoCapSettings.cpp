/*
 * Shows a modal window with a live video preview, edits the stored capture settings and hands one
 * still frame back to the caller. Form_Load fills the fields from the store, Form_Activate starts
 * the preview and then the timer, and cmdClose_Click, reached by a click or a timer tick, saves if
 * needed, takes the frame and unloads. The frame travels through m_picCaptured, which survives the
 * unload until CaptureImage collects it. m_blnPreviewOn tells whether a frame can be taken, and
 * m_blnLoading keeps a reload from restarting the preview.
 */
#include "kestrel_forms/devices/imaging/frmVideoCapSettings.h"

#include "kestrel_forms/devices/imaging/modVideoCapture.h"
#include "kestrel_forms/devices/imaging/modWIAScripting.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/Timer.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLineEdit>

#include <cmath>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kVideoForm = {
    .Caption = "ACQUISIZIONE DA DISPOSITIVI VIDEO",
    .Width = 7800,
    .Height = 4395,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// The constructor looks these controls up by name, so a name changed here must change there too.
const ui::ControlDesign kVideoControls[] = {
    {"chkVideoAcquisitionSettings", CheckBox, {120, 120, 7440, 255},
     {.Caption = "Acquisizione Immagini mediante Dispositivi Video", .TabIndex = 0}},
    {"lstDevices", ComboBox, {120, 480, 3480, 315}, {.TabIndex = 1, .Style = 2}},
    {"lblHRes", Label, {120, 960, 2040, 255}, {.Caption = "Risoluzione Orizzonatale:"}},
    {"txtHRes", TextBox, {2280, 900, 1320, 315}, {.TabIndex = 2, .Enabled = false}},
    {"Label1", Label, {120, 1380, 2040, 255}, {.Caption = "Risoluzione Verticale:"}},
    {"txtVRes", TextBox, {2280, 1320, 1320, 315}, {.TabIndex = 3, .Enabled = false}},
    {"Label2", Label, {120, 1800, 2040, 255}, {.Caption = "Luminosità:"}},
    {"txtBrightness", TextBox, {2280, 1740, 1320, 315}, {.TabIndex = 4, .Enabled = false}},
    {"Label3", Label, {120, 2220, 2040, 255}, {.Caption = "Contrasto:"}},
    {"txtContrast", TextBox, {2280, 2160, 1320, 315}, {.TabIndex = 5, .Enabled = false}},
    {"picCapture", PictureBox, {3780, 480, 3843, 3045}, {.TabStop = false, .BackColor = 0}},
    {"cmdImageSettings", ctlVyCommand, {120, 2760, 1680, 375},
     {.Caption = "FORMATO VIDEO", .TabIndex = 6, .Look = vy::ictSmallBaseLong}},
    {"cmdDefault", ctlVyCommand, {1920, 2760, 1680, 375},
     {.Caption = "Predefinite", .ToolTipText = "Ritorna alla impostazioni predefinite", .TabIndex = 7,
      .Look = vy::ictSmallBaseLong}},
    {"cmdClose", ctlVyCommand, {120, 3300, 0, 0},
     {.Caption = "&Scatta", .TabIndex = 8, .Default = true, .Look = vy::ictBigBase}},
};

// The keys in the order they are stored.
const char *const kKeys[] = {"Video_HorizontalResolution", "Video_VerticalResolution", "Video_Brightness",
                             "Video_Contrast",             "Video_DeviceIndex",        "VideoAcquisitionSettings"};

QString setting(const char *key, const char *def)
{
    return modWIAScripting::GetWiaSetting(QLatin1String(key), QLatin1String(def));
}

// Reads "640.6" as 641; empty text, words and "2147483648" give nothing. The range is tested
// before rounding because the cast to int32_t could not hold a larger value.
std::optional<int32_t> number(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return int32_t(std::lround(v));
}

} // namespace

frmVideoCapSettings::frmVideoCapSettings(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmVideoCapSettings"));
    // The controls must be built before the lookups below can find them. The timer is not in the
    // table and is created by hand.
    ui::buildForm(this, kVideoForm, kVideoControls);
    chkVideoAcquisitionSettings = ui::control<ui::CheckBox>(this, "chkVideoAcquisitionSettings");
    lstDevices = ui::control<ui::ComboBox>(this, "lstDevices");
    txtHRes = ui::control<QLineEdit>(this, "txtHRes");
    txtVRes = ui::control<QLineEdit>(this, "txtVRes");
    txtBrightness = ui::control<QLineEdit>(this, "txtBrightness");
    txtContrast = ui::control<QLineEdit>(this, "txtContrast");
    picCapture = ui::control<ui::PictureBox>(this, "picCapture");
    tmAutoRefresh = new ui::TimerControl(this);
    tmAutoRefresh->setObjectName(QStringLiteral("tmAutoRefresh"));
    // Stays off until Form_Activate has tried to start the preview.
    tmAutoRefresh->setEnabled(false);
    tmAutoRefresh->setInterval(1000);

    connect(chkVideoAcquisitionSettings, &ui::CheckBox::Click, this,
            &frmVideoCapSettings::chkVideoAcquisitionSettings_Click);
    // textChanged also fires when code sets the text, so filling the fields raises this flag as
    // well; Form_Activate lowers it again.
    for (QLineEdit *box : {txtHRes, txtVRes, txtBrightness, txtContrast})
        connect(box, &QLineEdit::textChanged, this, [this] { m_blnChanged = true; });
    connect(lstDevices, &ui::ComboBox::Click, this, [this] { m_blnChanged = true; });
    connect(ui::control<vy::ctlVyCommand>(this, "cmdClose"), &vy::ctlVyCommand::Click, this,
            &frmVideoCapSettings::cmdClose_Click);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdImageSettings"), &vy::ctlVyCommand::Click, this,
            &frmVideoCapSettings::cmdImageSettings_Click);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdDefault"), &vy::ctlVyCommand::Click, this,
            &frmVideoCapSettings::cmdDefault_Click);
    connect(tmAutoRefresh, &ui::TimerControl::Timer, this, &frmVideoCapSettings::tmAutoRefresh_Timer);
}

// Covers a window destroyed without passing through Form_Unload; after a normal close this is a
// second stop.
frmVideoCapSettings::~frmVideoCapSettings() { modVideoCapture::StopCapture(); }

// m_blnAutoCapture is false here, by its initial value or from the last unload, so the timer takes
// no picture by itself.
void frmVideoCapSettings::ChangeOptions(QWidget *frmParent) { Show(ui::vbModal, frmParent); }

std::optional<QImage> frmVideoCapSettings::CaptureImage(QWidget *frmParent, bool p_blnWaitDlg)
{
    m_blnAutoCapture = !p_blnWaitDlg;
    Load();
    chkVideoAcquisitionSettings->setEnabled(false);
    Show(ui::vbModal, frmParent);
    // Moving out of an optional leaves it engaged with an emptied image, hence the reset that
    // follows.
    std::optional<QImage> shot = std::move(m_picCaptured);
    m_picCaptured.reset();
    return shot;
}

void frmVideoCapSettings::Form_Load()
{
    m_blnPreviewOn = false;
    // The preview starts when the window shows, not at each value set here.
    m_blnLoading = true;
    loadSettings();
    m_blnLoading = false;
}

// The fields, the box and the device list from the store, as at load.
void frmVideoCapSettings::loadSettings()
{
    txtHRes->setText(setting("Video_HorizontalResolution", "640"));
    txtVRes->setText(setting("Video_VerticalResolution", "480"));
    txtBrightness->setText(setting("Video_Brightness", "0"));
    txtContrast->setText(setting("Video_Contrast", "0"));
    // A text comparison: "1" sorts after "0" and ticks the box, while "0" or an empty value leaves
    // it clear.
    const bool ticked = QString::compare(setting("VideoAcquisitionSettings", "1"), QStringLiteral("0")) > 0;
    chkVideoAcquisitionSettings->setValue(ticked ? ui::vbChecked : ui::vbUnchecked);
    // An earlier fill that found no device may have disabled the list, and cmdDefault_Click runs
    // this method again.
    lstDevices->setEnabled(true);
    modVideoCapture::FillDeviceList(lstDevices);
    if (lstDevices->ListCount() == 0) {
        lstDevices->AddItem(QStringLiteral("No Capture Device"));
        lstDevices->setListIndex(0);
        lstDevices->setEnabled(false);
    }
    bool ok = false;
    const int index = setting("Video_DeviceIndex", "0").trimmed().toInt(&ok);
    // The stored index may date from when more devices were connected: with two in the list, 2 is
    // ignored and the selection stays as it was.
    if (ok && index >= 0 && index < lstDevices->ListCount()) lstDevices->setListIndex(index);
}

void frmVideoCapSettings::Form_Activate()
{
    ApplyAcquisitionMode();
    // Cleared after loading, so that from here on the flag stands for edits made in the open
    // window.
    m_blnChanged = false;
    m_picCaptured.reset();
    tmAutoRefresh->setEnabled(true);
}

// The timer goes off before the capture stops, so no tick can ask for a frame from a stopped
// device. m_picCaptured is left alone because CaptureImage reads it after the window has closed.
void frmVideoCapSettings::Form_Unload(bool &)
{
    m_blnAutoCapture = false;
    tmAutoRefresh->setEnabled(false);
    m_blnPreviewOn = false;
    modVideoCapture::StopCapture();
}

void frmVideoCapSettings::ApplyAcquisitionMode()
{
    const bool on = chkVideoAcquisitionSettings->Value() == ui::vbChecked;
    txtHRes->setEnabled(on);
    txtVRes->setEnabled(on);
    StartPreview(on);
}

// Stops whatever runs before anything else, so each early return leaves no capture and
// m_blnPreviewOn false. Both resolutions must be readable numbers before the device is started.
void frmVideoCapSettings::StartPreview(bool on)
{
    modVideoCapture::StopCapture();
    m_blnPreviewOn = false;
    if (!on) return;
    const std::optional<int32_t> w = number(txtHRes->text()), h = number(txtVRes->text());
    if (!w || !h) return;
    int32_t imageWidth = 0, imageHeight = 0;
    m_blnPreviewOn = modVideoCapture::StartCapture(lstDevices->ListIndex(), picCapture->client(), *w, *h, imageWidth,
                                                   imageHeight);
}

bool frmVideoCapSettings::SaveSettings()
{
    // Only the resolutions are checked, and before any write, so a refused save stores nothing.
    // Brightness and contrast are stored as typed, and cmdClose_Click takes 0 for text it cannot
    // read.
    const bool hBad = !number(txtHRes->text()), vBad = !number(txtVRes->text());
    if (hBad || vBad) {
        ui::MsgBox(QStringLiteral("Devi specificare un valore numerico"));
        (vBad ? txtVRes : txtHRes)->setFocus();
        return false;
    }
    // Paired with kKeys by position: a key added or moved there needs the same change here.
    const QString values[] = {txtHRes->text(),
                              txtVRes->text(),
                              txtBrightness->text(),
                              txtContrast->text(),
                              QString::number(lstDevices->ListIndex()),
                              chkVideoAcquisitionSettings->Value() == ui::vbChecked ? QStringLiteral("1")
                                                                                    : QStringLiteral("0")};
    for (size_t i = 0; i < std::size(kKeys); ++i) modWIAScripting::SaveWiaSetting(QLatin1String(kKeys[i]), values[i]);
    m_blnChanged = false;
    return true;
}

void frmVideoCapSettings::chkVideoAcquisitionSettings_Click()
{
    // loadSettings sets the box from code; without this test that could restart the preview in the
    // middle of a load.
    if (m_blnLoading) return;
    ApplyAcquisitionMode();
    m_blnChanged = true;
}

void frmVideoCapSettings::cmdClose_Click()
{
    // With a running preview and no edits there is nothing to save. A refused save returns here
    // and keeps the window open for correction.
    if (m_blnChanged || !m_blnPreviewOn) {
        if (!SaveSettings()) return;
    }
    if (m_blnPreviewOn) {
        // The frame has to be taken before Unload, since Form_Unload stops the capture. With no
        // preview the window closes without a picture and CaptureImage returns nothing.
        m_picCaptured = modVideoCapture::CaptureFrame(number(txtBrightness->text()).value_or(0),
                                                      number(txtContrast->text()).value_or(0));
    }
    Unload();
}

void frmVideoCapSettings::cmdImageSettings_Click()
{
    // The box chooses the dialog: the video format one when ticked, otherwise the WIA preferences,
    // whose COM errors are shown instead of leaving the click handler.
    if (chkVideoAcquisitionSettings->Value() == ui::vbChecked) {
        modVideoCapture::ShowVideoFormatDialog();
        return;
    }
    try {
        modWIAScripting::EditPreferences();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbCritical);
    }
}

void frmVideoCapSettings::cmdDefault_Click()
{
    // The second button, No, is the default, so a stray Enter deletes nothing.
    if (ui::MsgBox(QStringLiteral("Tornare alle impostazioni predefinite ?"),
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes)
        return;
    // With the keys gone, loadSettings falls back on its own defaults, such as 640 by 480 and a
    // ticked box.
    for (const char *key : kKeys) modWIAScripting::DeleteWiaSetting(QLatin1String(key));
    // The preview keeps running as it was; only a changed box restarts it.
    const int16_t before = chkVideoAcquisitionSettings->Value();
    m_blnLoading = true;
    const bool previewOn = m_blnPreviewOn;
    loadSettings();
    m_blnPreviewOn = previewOn;
    m_blnLoading = false;
    if (chkVideoAcquisitionSettings->Value() != before) ApplyAcquisitionMode();
    // Makes the next cmdClose_Click write the restored values back to the store.
    m_blnChanged = true;
}

void frmVideoCapSettings::tmAutoRefresh_Timer()
{
    if (m_blnAutoCapture && m_blnPreviewOn) {
        // Cleared before the call so that a later tick cannot take a second picture, even if the
        // save is refused. While no preview runs the flag stays set and the next tick looks again.
        m_blnAutoCapture = false;
        cmdClose_Click();
    }
}

} // namespace kforms
