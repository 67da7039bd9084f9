#pragma once

// The image manager's state and the routines its files share: the window,
// its file list, paging, deletion and layout (frmImaging.cpp); the
// acquisition settings and their menu (frmImaging_settings.cpp); the adding
// of images (frmImaging_acquire.cpp); the view, the page viewer and the
// printing (frmImaging_view.cpp); the external editor (frmImaging_editor.cpp).

#include "kestrel_forms/devices/frmImaging.h"

#include "kestrel_forms/common/clsSubclassWnd.h"

#include "com/Dispatch.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

namespace ui {
class CheckBox;
class CommandButton;
class HScrollBar;
class Line;
class ListBox;
class MenuItem;
class OptionButton;
class PictureBox;
class UpDown;
class VScrollBar;
}
namespace vy {
class ctlVyCommand;
}

namespace kforms {

namespace imaging {
class ScanControl;
}

/// The text of a path's file name from its last "." on; empty without one
/// (a dot of a folder is none).
inline QString imagingExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return dot > separator ? path.mid(dot) : QString();
}

/// The picture control of the view: the picture at the control's size
/// (stretched) or at its own, inside a one-pixel border.
class ImageView final : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);
    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    bool stretch() const { return m_stretch; }
    /// Off: the control takes the picture's own size.
    void setStretch(bool on);
    /// The picture's own size with the border.
    QSize naturalSize() const;

signals:
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    QImage m_picture;
    bool m_stretch = false;
};

class frmImaging::Impl final : public clsSubclassWndEvents {
public:
    explicit Impl(frmImaging *window);
    ~Impl() override;

    // ---- frmImaging.cpp: the window, the list, paging, deletion, layout
    void findControls();
    void connectEvents();
    void trace(const QString &text) const;
    void RefreshFileList();
    void FillFileList();
    QString GetCurrentFileName() const;
    void SelectImageFile(const QString &path);
    QString GetNewImageFileName(const QString &source);
    void EnablePanels(bool enabled);
    bool IsWiaUsable() const;
    int32_t GetTwainFileType() const;
    void moveSelection(int step);
    void cmdSelect_Click();
    void hideFileList();
    void cmdDelete_Click();
    void cmdOpenFolder_Click();
    void layoutWindow();
    void placeFileList();
    bool busy() const;

    // ---- frmImaging_settings.cpp: the acquisition settings and their menu
    void buildMenus();
    void loadSettings();
    QString GetDefaultExtension() const;
    int32_t GetImageFormatFromFile(const QString &name) const;
    void MatchFileExtension();
    void SetScanImageFormat(int32_t &code);
    void SetScanImageType(std::optional<int32_t> code = std::nullopt);
    void UpdateDeviceMenus();
    void chkSetScanner_Click();
    void mcdSetScanner_Click();
    void mnuScanSelect_Click();
    void mnuScanPreferences_Click();
    void mnuVideoCapOptions_Click();
    void mnuUseDeviceTwain_Click();
    void mnuUseVideoCapture_Click();
    void mnuClearCache_Click();
    void EmbedImagingControls();
    void releaseImagingControls();
    void showDeviceError(const com::ComError &e);

    // ---- frmImaging_acquire.cpp: adding an image
    void cmdAdd_Click();
    void optFile_Click();
    void optScanner_Click();
    void addFromFile();
    void addFromDevice();
    void cleanTwainCache();

    // ---- frmImaging_view.cpp: the view and the printing
    void ShowCurrentFile();
    void NavigateBrowser(const QString &path);
    void ShowBrowser(bool wanted);
    void chkBrowser_Click();
    void chkStretch_Click();
    void LayoutImage();
    void SetScrollMax(bool horizontal, double range);
    void hsImage_Change();
    void vsImage_Change();
    void scrollByKey(int16_t keyCode);
    void cmdRefresh_Click();
    void chkPrintImage_Click();
    void clearPicture();
    void OnWindowsMessage(int32_t uMsg, int32_t wParam, int32_t lParam, int32_t &lngReturnValue,
                          bool &bEndWithValue) override;

    // ---- frmImaging_editor.cpp: the external editor
    void cmdOpenImage_Click();
    void mnuImgEditorCustom_Click();
    void mnuImgEditorDefault_Click();
    void setEditorChecks();
    void RefreshOnReturn();

    frmImaging *q;

    ui::PictureBox *pnlTop = nullptr, *pnlTop1 = nullptr, *pnlCenter = nullptr, *pnlBottom = nullptr;
    vy::ctlVyCommand *cmdAdd = nullptr, *mcdSetScanner = nullptr, *cmdDelete = nullptr, *cmdOk = nullptr,
                     *cmdRefresh = nullptr;
    ui::CommandButton *cmdInsert = nullptr, *cmdSelect = nullptr, *chkPrintImage = nullptr, *cmdOpenImage = nullptr,
                      *cmdOpenFolder = nullptr;
    ui::OptionButton *optScanner = nullptr, *optFile = nullptr;
    ui::OptionButton *optStretchAuto = nullptr, *optStretchArea = nullptr, *optStretch75 = nullptr,
                     *optStretch50 = nullptr;
    ui::CheckBox *chkSetScanner = nullptr, *chkStretch = nullptr, *chkBrowser = nullptr, *chkPrintFitPage = nullptr;
    QLineEdit *txtImagePath = nullptr;
    ui::UpDown *udSelect = nullptr;
    QLabel *lblCount = nullptr;
    ui::Line *lnTop = nullptr, *lnBottom = nullptr;
    ui::ListBox *fileSelect = nullptr;
    ImageView *imgView = nullptr;
    ui::HScrollBar *hsImage = nullptr;
    ui::VScrollBar *vsImage = nullptr;

    ui::MenuItem *mnuScanMenu = nullptr, *mnuScanSelect = nullptr, *mnuScanPreferences = nullptr,
                 *mnuVideoCapOptions = nullptr, *mnuClearCache = nullptr, *mnuScanFormat = nullptr,
                 *mnuScanType = nullptr, *mnuUseDeviceTwain = nullptr, *mnuUseVideoCapture = nullptr,
                 *mnuImgEditMenu = nullptr, *mnuImgEditorDefault = nullptr, *mnuImgEditorCustom = nullptr;
    /// By code: formats 1 to 5, qualities 1 to 6 (element 0 unused).
    std::array<ui::MenuItem *, 6> formatMenus{};
    std::array<ui::MenuItem *, 7> qualityMenus{};

    QString m_strFilePath, m_strInitialPath, m_strFolder, m_strFilePattern;
    bool m_blnComposition = false, m_blnReadOnly = false, m_blnChanged = false, m_blnModeless = false,
         m_blnClosed = true;
    bool m_blnForceTwain = false, m_blnForceVideoCapture = false, m_blnInDialog = false;
    /// Whether the scanner library loads, asked once as the window loads.
    bool m_blnWiaSupported = false;
    QString m_strCacheFolder;
    bool m_blnEditorOpened = false;
    QString m_strCustomEditor;
    double m_dblHScrollRatio = 1, m_dblVScrollRatio = 1;
    int32_t m_lngImageFormat = 0;
    int32_t m_vntScanImageType = 5;
    /// While the window loads its settings, the pre-scan box writes nothing.
    bool m_blnLoading = false;
    /// What the picture shows (the path box's text when it was read) and
    /// the page the viewer was sent to; empty: read again.
    QString m_pictureTag, m_browserTag;
    com::DispatchPtr m_browser;
    QWidget *m_browserView = nullptr;
    std::shared_ptr<clsSubclassWnd> m_obSubClassImg;
    std::unique_ptr<imaging::ScanControl> m_scanControl;
};

} // namespace kforms
