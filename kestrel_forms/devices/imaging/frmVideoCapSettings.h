#pragma once

// "ACQUISIZIONE DA DISPOSITIVI VIDEO": the video device's preview, its
// settings (section "WiaAutomation": device, resolutions, brightness,
// contrast, whether cameras are used through video capture) and the still
// picture taken by "&Scatta" or, when asked, by itself as soon as the
// preview runs.
//
//     kforms::frmVideoCapSettings dlg;
//     if (std::optional<QImage> shot = dlg.CaptureImage(owner, false)) save(*shot);

#include "ui/runtime/Form.h"

#include <QImage>

#include <optional>

class QLineEdit;

namespace ui {
class CheckBox;
class ComboBox;
class PictureBox;
class TimerControl;
}

namespace kforms {

class frmVideoCapSettings final : public ui::Form {
    Q_OBJECT
public:
    explicit frmVideoCapSettings(QWidget *owner = nullptr);
    ~frmVideoCapSettings() override;

    /// The settings, modal over the parent.
    void ChangeOptions(QWidget *frmParent);
    /// The picture taken, or nothing when the window closed without one;
    /// p_blnWaitDlg false takes it without the user's click.
    std::optional<QImage> CaptureImage(QWidget *frmParent, bool p_blnWaitDlg);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    void loadSettings();
    void ApplyAcquisitionMode();
    void StartPreview(bool on);
    bool SaveSettings();
    void chkVideoAcquisitionSettings_Click();
    void cmdClose_Click();
    void cmdImageSettings_Click();
    void cmdDefault_Click();
    void tmAutoRefresh_Timer();

    ui::CheckBox *chkVideoAcquisitionSettings = nullptr;
    ui::ComboBox *lstDevices = nullptr;
    QLineEdit *txtHRes = nullptr, *txtVRes = nullptr, *txtBrightness = nullptr, *txtContrast = nullptr;
    ui::PictureBox *picCapture = nullptr;
    ui::TimerControl *tmAutoRefresh = nullptr;

    bool m_blnChanged = false;
    std::optional<QImage> m_picCaptured;
    bool m_blnAutoCapture = false;
    bool m_blnPreviewOn = false;
    bool m_blnLoading = false;
};

} // namespace kforms
