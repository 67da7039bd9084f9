// The image manager's acquisition settings: the window's load step, the
// acquisition menu and what each of its items sets, the device mode (direct
// or compatible), the image format and quality, the device's choice and
// preferences, and the clearing of temporary images with its folder.

#include "kestrel_forms/devices/imaging/frmImaging_p.h"

#include "kestrel_forms/devices/imaging/ScanControl.h"
#include "kestrel_forms/devices/imaging/frmVideoCapSettings.h"
#include "kestrel_forms/devices/imaging/modImagingFormats.h"
#include "kestrel_forms/devices/imaging/modWIAScripting.h"
#include "kestrel_forms/common/frmSelectDir.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/common/modOSWinUtil.h"

#include "vy_command/ctlVyCommand.h"

#include "os/UserSettings.h"
#include "ui/controls/Menus.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

namespace kforms {

namespace {

// Keeps the acquisition choices in step between three places: the members, the menu's check marks
// and the stored user settings. buildMenus has to run before loadSettings, which checks and
// enables the items made there. Nearly all choices depend on IsWiaUsable, which separates the
// direct mode from the compatible one; when the mode may have changed, UpdateDeviceMenus enables
// the fitting items and settles quality and format again. A settled format ends in
// MatchFileExtension, which can change the file path and rebuild the list. The compatible mode
// works through m_scanControl, made on first use.
const QString kImagingApp = QStringLiteral("KestrelForms");
const QString kImagingSection = QStringLiteral("frmImaging");

QString imagingSetting(const char *key, const QString &def) { return vb::GetSetting(kImagingApp, kImagingSection, QLatin1String(key), def); }
void storeImaging(const char *key, const QString &value) { vb::SaveSetting(kImagingApp, kImagingSection, QLatin1String(key), value); }
QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
// The two cache settings are stored in this form but default to True or False, so TextToBoolean
// has to take both spellings.
QString flagText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// The menus' order: the formats JPG, TIFF, BMP, PNG, fax; the qualities from
// true colour down to black and white.
const struct {
    const char *name, *caption;
    // Both the stored setting and the index into formatMenus, so it must stay within 1 to 5; the
    // order of the rows only sets the order in the menu.
    int code;
} kFormatItems[] = {{"mnuScanFormatJPG", "JPG", 1},  {"mnuScanFormatTIFF", "TIFF", 3}, {"mnuScanFormatBMP", "BMP", 2},
                    {"mnuScanFormatPNG", "PNG", 4}, {"mnuScanFormatFAX", "Microsoft FAX", 5}};
const struct {
    const char *name, *caption;
    // Stored as it is and used as the index into qualityMenus, so it must stay within 1 to 6.
    int code;
} kQualityItems[] = {{"mnuScanTrueColor", "Colori reali (24 Bit RGB)", 5},
                     {"mnuScanColor8", "256 Colori (8 Bit)", 4},
                     {"mnuScanColor4", "16 Colori (4 Bit)", 6},
                     {"mnuScanGray8", "256 Tonalità di grigio (8 Bit)", 3},
                     {"mnuScanGray4", "16 Tonalità di grigio (4 Bit)", 2},
                     {"mnuScanBlack", "Bianco e Nero", 1}};

} // namespace

void frmImaging::Impl::buildMenus()
{
    mnuScanMenu = new ui::MenuItem(QStringLiteral("mnuScanMenu"), QStringLiteral("Acquisizione"), q);
    auto item = [this](ui::MenuItem *menu, const char *name, const char *caption, auto handler) {
        ui::MenuItem *made = menu->addItem(QLatin1String(name), QString::fromUtf8(caption));
        // A null handler leaves the item unconnected: separators and submenu heads need none, and
        // the format and quality items connect a lambda of their own that carries their code.
        if constexpr (!std::is_same_v<decltype(handler), std::nullptr_t>)
            QObject::connect(made, &ui::MenuItem::Click, q, [this, handler] { (this->*handler)(); });
        return made;
    };
    mnuScanSelect = item(mnuScanMenu, "mnuScanSelect", "Selezione Dispositivo...", &Impl::mnuScanSelect_Click);
    mnuScanPreferences =
        item(mnuScanMenu, "mnuScanPreferences", "Preferenze di Acquisizione...", &Impl::mnuScanPreferences_Click);
    mnuVideoCapOptions =
        item(mnuScanMenu, "mnuVideoCapOptions", "Opzioni di Cattura Video...", &Impl::mnuVideoCapOptions_Click);
    mnuClearCache = item(mnuScanMenu, "mnuClearCache", "Pulisci Immagini Temporanee", &Impl::mnuClearCache_Click);
    mnuClearCache->setChecked(true);
    item(mnuScanMenu, "mnuSep1", "-", nullptr);
    mnuScanFormat = item(mnuScanMenu, "mnuScanFormat", "Formato Immagine", nullptr);
    for (const auto &f : kFormatItems) {
        ui::MenuItem *made = item(mnuScanFormat, f.name, f.caption, nullptr);
        const int code = f.code;
        QObject::connect(made, &ui::MenuItem::Click, q, [this, code] {
            // SetScanImageFormat takes its code by reference and may replace it, so each click
            // hands over a fresh copy and the item keeps its own code.
            int32_t chosen = code;
            SetScanImageFormat(chosen);
        });
        // Filed by code and not by row: TIFF is the second entry of the menu but goes to element
        // 3.
        formatMenus[size_t(code)] = made;
    }
    mnuScanType = item(mnuScanMenu, "mnuScanType", "Qualità Immagine", nullptr);
    for (const auto &t : kQualityItems) {
        ui::MenuItem *made = item(mnuScanType, t.name, t.caption, nullptr);
        const int code = t.code;
        QObject::connect(made, &ui::MenuItem::Click, q, [this, code] {
            // Quality can be chosen in the compatible mode only; UpdateDeviceMenus disables the
            // submenu in the direct mode as well.
            if (!IsWiaUsable()) SetScanImageType(code);
        });
        qualityMenus[size_t(code)] = made;
    }
    item(mnuScanMenu, "mnuSep2", "-", nullptr);
    mnuUseDeviceTwain = item(mnuScanMenu, "mnuUseDeviceTwain", "Usa Modalità di Acquisizione Compatibile (twain)",
                             &Impl::mnuUseDeviceTwain_Click);
    mnuUseVideoCapture = item(mnuScanMenu, "mnuUseVideoCapture", "Usa Sempre la Modalità di Cattura Video",
                              &Impl::mnuUseVideoCapture_Click);
    item(mnuScanMenu, "mnuSep3", "-", nullptr);
    mnuImgEditMenu = item(mnuScanMenu, "mnuImgEditMenu", "Configura Editor Immagini", nullptr);
    mnuImgEditorDefault =
        item(mnuImgEditMenu, "mnuImgEditorDefault", "Usa Predfinito", &Impl::mnuImgEditorDefault_Click);
    mnuImgEditorCustom =
        item(mnuImgEditMenu, "mnuImgEditorCustom", "Programma Personalizzato...", &Impl::mnuImgEditorCustom_Click);
}

// ---------------------------------------------------------------- loading

void frmImaging::Impl::loadSettings()
{
    // chkSetScanner_Click looks at this flag, so a click raised by setValue further down does not
    // write back the setting just read.
    m_blnLoading = true;
    modForm::ApplyDialogFont(q);
    modForm::LoadFormPosition(q);
    m_blnClosed = false;
    m_strCustomEditor = imagingSetting("CustomEditor", {});
    // The check marks are derived from m_strCustomEditor, so the command has to be read first.
    setEditorChecks();
    m_blnEditorOpened = false;

    // On by default exactly where the scanners cannot be reached directly.
    m_blnWiaSupported = modImagingFormats::IsWiaSupported();
    // Given a known value before IsWiaUsable is asked for the default of the next line: usable
    // gives False, not usable gives True. A stored setting takes precedence over that default.
    m_blnForceTwain = false;
    m_blnForceTwain = ::modOSWinUtil::TextToBoolean(imagingSetting("ForceTwain", boolText(!IsWiaUsable())));
    mnuUseDeviceTwain->setChecked(m_blnForceTwain);
    mnuUseDeviceTwain->setEnabled(m_blnWiaSupported || modWIAScripting::WiaDevicesAvailable());
    m_blnForceVideoCapture = ::modOSWinUtil::TextToBoolean(imagingSetting("ForceVideoCapture", boolText(false)));
    mnuUseVideoCapture->setChecked(m_blnForceVideoCapture);
    UpdateDeviceMenus();
    // A comparison of texts, not of numbers: "1" sorts after "0" and checks the box, while "0" and
    // an empty text leave it unchecked.
    chkSetScanner->setValue(imagingSetting("ScanPreSetting", QStringLiteral("0")) > QLatin1String("0") ? ui::vbChecked
                                                                                              : ui::vbUnchecked);
    // In debug mode the window is not subclassed here, so m_obSubClassImg stays as it was and this
    // step brings no wheel messages.
    if (!modOSWinUtil::IsDebugMode()) {
        m_obSubClassImg = std::make_shared<clsSubclassWnd>();
        // The window and modForm share ownership, so the object lives until both have let go of
        // it.
        modForm::CurrentSubclassWnd() = m_obSubClassImg;
        m_obSubClassImg->setEventListener(this);
        // 522 is the mouse wheel message, the only one OnWindowsMessage acts on; the two places
        // must name the same number.
        m_obSubClassImg->Define(q, &modForm::SubclassWindowProc, {com::Variant(int32_t(522))});
    }
    m_blnLoading = false;
}

// ---------------------------------------------------------------- format and quality

QString frmImaging::Impl::GetDefaultExtension() const
{
    return modImagingFormats::GetFormatExtension(m_lngImageFormat, IsWiaUsable());
}

int32_t frmImaging::Impl::GetImageFormatFromFile(const QString &name) const
{
    return modImagingFormats::GetFormatFromFileName(name, m_lngImageFormat);
}

void frmImaging::Impl::MatchFileExtension()
{
    // No value means that the path already fits or cannot be aligned to the format, and the list
    // is left alone. With a value, the path has to be replaced before RefreshFileList runs, so
    // that the list is built for the new name.
    const std::optional<QString> aligned =
        modImagingFormats::AlignFileExtension(m_strFilePath, m_lngImageFormat, IsWiaUsable());
    if (!aligned) return;
    m_strFilePath = *aligned;
    RefreshFileList();
}

// Settles the format and gives it back through the parameter. Passing 0 asks for the format in use
// or, when there is none yet, the stored one, with 1 (JPG) as the default. The result is checked
// in the menu, stored and made current, even when the caller only wanted a refresh.
void frmImaging::Impl::SetScanImageFormat(int32_t &code)
{
    for (size_t i = 1; i < formatMenus.size(); ++i) formatMenus[i]->setChecked(false);
    const bool wia = IsWiaUsable();
    // One menu item shows two settings, one for each mode: clearing is on by default in the direct
    // mode and off in the compatible one. That is why the mark is read again whenever the format
    // is settled.
    mnuClearCache->setChecked(wia ? ::modOSWinUtil::TextToBoolean(imagingSetting("ClearWiaCache", boolText(true)))
                                  : ::modOSWinUtil::TextToBoolean(imagingSetting("ClearTWAINCache", boolText(false))));
    m_strCacheFolder = imagingSetting("ClearCacheFolder", {});
    if (code == 0)
        code = m_lngImageFormat != 0 ? m_lngImageFormat
                                     : int32_t(::modOSWinUtil::ValInvariant(imagingSetting("ScanImageFormat", QStringLiteral("1"))));
    // Fax (5) exists only in the compatible mode and PNG (4) only in the direct one. With PNG
    // current and the direct mode no longer usable, UpdateDeviceMenus passes 0, the code becomes 4
    // and then 1, and JPG is stored; going back to the direct mode does not bring PNG back.
    if (wia && code == 5) code = 3;
    if (!wia && code == 4) code = 1;
    if (code == 0) code = 1;
    // The test keeps a stored code outside 1 to 5 from indexing beyond formatMenus.
    if (code >= 1 && code <= 5) formatMenus[size_t(code)]->setChecked(true);
    storeImaging("ScanImageFormat", QString::number(code));
    m_lngImageFormat = code;
    // Comes last because it aligns the path to m_lngImageFormat, which must already hold the new
    // code.
    MatchFileExtension();
}

void frmImaging::Impl::SetScanImageType(std::optional<int32_t> code)
{
    for (size_t i = 1; i < qualityMenus.size(); ++i) qualityMenus[i]->setChecked(false);
    const bool wia = IsWiaUsable();
    // Without a code the stored quality is taken, or 5 (true colour) when none is stored.
    if (!code) code = int32_t(::modOSWinUtil::ValInvariant(imagingSetting("ScanImageType", QStringLiteral("5"))));
    if (!wia && *code >= 1 && *code <= 6) qualityMenus[size_t(*code)]->setChecked(true);
    storeImaging("ScanImageType", QString::number(*code));
    m_vntScanImageType = *code;
}

// Brings the menu in line with the mode after a change of m_blnForceTwain or
// m_blnForceVideoCapture. Quality is settled only in the compatible mode; the format is settled in
// both, since the current one may not exist in the new mode.
void frmImaging::Impl::UpdateDeviceMenus()
{
    const bool wia = IsWiaUsable();
    mnuScanType->setEnabled(!wia);
    formatMenus[5]->setEnabled(!wia);
    formatMenus[4]->setEnabled(wia);
    mnuVideoCapOptions->setEnabled(true);
    if (!wia) SetScanImageType();
    // 0 asks SetScanImageFormat to keep the current format where the mode allows it.
    int32_t code = 0;
    SetScanImageFormat(code);
}

// ---------------------------------------------------------------- the acquisition bar

void frmImaging::Impl::chkSetScanner_Click()
{
    // Changes of the box during loading, or while the window is not visible, are not taken as the
    // user's choice and store nothing.
    if (m_blnLoading || !q->isVisible()) return;
    storeImaging("ScanPreSetting", flagText(chkSetScanner->Value() == ui::vbChecked));
}

void frmImaging::Impl::mcdSetScanner_Click() { ui::PopupMenu(q, mnuScanMenu); }

void frmImaging::Impl::showDeviceError(const com::ComError &e)
{
    // The hint names what the mode in use at the moment of the failure depends on.
    const QString note = IsWiaUsable() ? QStringLiteral("N.B.: Assicurarsi che sia installato il Service Pack 1 di "
                                                        "Windows XP e il supporto WIA Automation (Scripting V2.0)...")
                                       : QStringLiteral("N.B.: Assicurarsi che sia installato correttamente il "
                                                        "software Imaging per Windows...");
    ui::MsgBox(e.description() + QStringLiteral("\r\r") + note, ui::vbCritical);
}

void frmImaging::Impl::mnuScanSelect_Click()
{
    try {
        if (IsWiaUsable()) {
            modWIAScripting::SelectDevice(true);
        } else {
            // m_scanControl may still be null, so this call has to come before it is used.
            EmbedImagingControls();
            m_scanControl->ShowSelectScanner();
        }
    } catch (const com::ComError &e) {
        showDeviceError(e);
    }
}

void frmImaging::Impl::mnuScanPreferences_Click()
{
    try {
        if (IsWiaUsable()) {
            if (modWIAScripting::DefaultDeviceIsCamera()) {
                m_blnInDialog = true;
                frmVideoCapSettings settings;
                settings.ChangeOptions(q);
                m_blnInDialog = false;
            } else {
                modWIAScripting::EditPreferences();
            }
        } else {
            EmbedImagingControls();
            m_scanControl->ShowScanPreferences();
        }
    } catch (const com::ComError &e) {
        // The camera dialog may have thrown with the flag still set; for the other branches this
        // changes nothing.
        m_blnInDialog = false;
        showDeviceError(e);
    }
}

void frmImaging::Impl::mnuVideoCapOptions_Click()
{
    m_blnInDialog = true;
    try {
        frmVideoCapSettings settings;
        settings.ChangeOptions(q);
    } catch (const com::ComError &) {
    }
    // Placed after the catch, so the flag is cleared whether or not the dialog failed; the error
    // itself is dropped.
    m_blnInDialog = false;
}

void frmImaging::Impl::mnuUseDeviceTwain_Click()
{
    m_blnForceTwain = !m_blnForceTwain;
    mnuUseDeviceTwain->setChecked(m_blnForceTwain);
    storeImaging("ForceTwain", boolText(m_blnForceTwain));
    UpdateDeviceMenus();
    // The mode has been switched and stored by now; without the scanner library only the
    // explanatory message is left out.
    if (!m_blnWiaSupported) return;
    if (m_blnForceTwain)
        ui::MsgBox(QStringLiteral("< INFORMAZIONI >\r\rPer un corretto funzionamento dell'acquisizione mediante i "
                                  "driver del dispositivo (twain) devono essere stati installati i componenti Imaging "
                                  "per Windows (kodak) distribuiti nella versione di Windows 2000.\r\rPer ulteriori "
                                  "informazioni contattare il supporto tecnico."),
                   ui::vbInformation);
    else
        ui::MsgBox(QStringLiteral("< INFORMAZIONI >\r\rPer un corretto funzionamento dell'acquisizione devono essere "
                                  "installati nel sistema il Service Pack 1 di Windows XP e il supporto WIA Automation "
                                  "(Scripting V2.0 o succ.)\r\rPer ulteriori informazioni contattare il supporto "
                                  "tecnico."),
                   ui::vbInformation);
}

void frmImaging::Impl::mnuUseVideoCapture_Click()
{
    m_blnForceVideoCapture = !m_blnForceVideoCapture;
    mnuUseVideoCapture->setChecked(m_blnForceVideoCapture);
    storeImaging("ForceVideoCapture", boolText(m_blnForceVideoCapture));
    UpdateDeviceMenus();
}

// In the direct mode the item simply toggles. In the compatible mode an unchecked item is switched
// on and a folder is asked for. A checked one raises a question: Yes switches clearing off, No
// keeps it on and goes on to the choice of a folder, Cancel leaves everything as it was.
void frmImaging::Impl::mnuClearCache_Click()
{
    if (IsWiaUsable()) {
        mnuClearCache->setChecked(!mnuClearCache->Checked());
        storeImaging("ClearWiaCache", flagText(mnuClearCache->Checked()));
        return;
    }
    if (mnuClearCache->Checked()) {
        const ui::VbMsgBoxResult answer = ui::MsgBox(
            QStringLiteral("Disabilitare la pulizia delle immagini temporanee ?\r\r[") + m_strCacheFolder +
                QStringLiteral("]\r\r(Premere [No] per cambiare indirizzario)"),
            ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton2);
        if (answer == ui::vbCancel) return;
        if (answer == ui::vbYes) mnuClearCache->setChecked(false);
    } else {
        mnuClearCache->setChecked(true);
    }
    if (mnuClearCache->Checked()) {
        m_blnInDialog = true;
        try {
            frmSelectDir folders;
            folders.setSelectedDir(m_strCacheFolder);
            folders.Show(ui::vbModal, q);
            // An empty choice keeps the former folder, and clearing stays switched on all the
            // same.
            if (!folders.SelectedDir().isEmpty()) {
                m_strCacheFolder = folders.SelectedDir();
                storeImaging("ClearCacheFolder", m_strCacheFolder);
            }
        } catch (const com::ComError &) {
        }
        m_blnInDialog = false;
    }
    // Written once for all answers but Cancel, which has already returned.
    storeImaging("ClearTWAINCache", flagText(mnuClearCache->Checked()));
}

// ---------------------------------------------------------------- the compatible devices

void frmImaging::Impl::EmbedImagingControls()
{
    // Later calls keep the existing control until releaseImagingControls drops it; the next call
    // then makes a new one.
    if (!m_scanControl) m_scanControl = std::make_unique<imaging::ScanControl>();
}

void frmImaging::Impl::releaseImagingControls() { m_scanControl.reset(); }

} // namespace kforms
