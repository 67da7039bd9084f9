#pragma once

// The preview window shown by frmCustomReportPreview::ShowPreview: the
// normal layout with its tool panel along the bottom, or the full-screen
// layout with a slim panel along the top. Private to the print library.

#include "ui/runtime/Form.h"

#include <QImage>

namespace ui {
class CheckBox;
class CommandButton;
class HScrollBar;
class MaskEdBox;
class OptionButton;
class PictureBox;
class UpDown;
class VScrollBar;
}
class QLabel;

namespace printing {

class frmCustomReportPreview;

class PreviewWindow final : public ui::Form {
    Q_OBJECT
public:
    PreviewWindow(frmCustomReportPreview &store, QWidget *owner);
    ~PreviewWindow() override;

    /// Shows the window modally; returns once it is closed.
    void showModal();
    /// Algorithm B: commits a page still drawn and shows the current page.
    void refresh();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_KeyPress(int16_t &keyAscii) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ArrangeImage();
    void UpdatePageBoxes();
    void chkStretch_Click();
    void chkPrintImage_Click();
    void cmdCustomCommand_Click();
    void pnlTop_Resize();
    /// Leaving a page box: its number becomes the page, then a refresh.
    void applyPageBox(ui::MaskEdBox *box);
    /// Moves a scroll bar to a target while it is shown, within its ends.
    void scrollTo(bool vertical, int target);
    ui::MaskEdBox *shownPageBox() const;
    void showError(const QString &description);

    frmCustomReportPreview &m_store;
    bool m_resizing = false;
    bool m_activated = false;
    double m_dblHScrollFactor = 1, m_dblVScrollFactor = 1;
    QImage m_page;

    ui::PictureBox *pnlTop = nullptr, *pnlCenter = nullptr, *pnlBottom = nullptr;
    ui::MaskEdBox *txtPageTop = nullptr, *txtPage = nullptr;
    ui::UpDown *udPageSeekTop = nullptr, *udPageSeek = nullptr;
    ui::CommandButton *cmdEsciTop = nullptr, *cmdCustomCommand = nullptr, *cmdFirst = nullptr, *cmdLast = nullptr,
                      *chkPrintImage = nullptr, *cmdEsci = nullptr;
    ui::VScrollBar *vsImage = nullptr;
    ui::HScrollBar *hsImage = nullptr;
    QLabel *imgView = nullptr, *lblTotPage = nullptr;
    ui::CheckBox *chkStretch = nullptr, *chkPrintCurrent = nullptr;
    ui::OptionButton *optStretchAuto = nullptr, *optStretchArea = nullptr, *optStretch200 = nullptr,
                     *optStretch300 = nullptr;
};

} // namespace printing
