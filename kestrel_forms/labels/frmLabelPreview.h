#pragma once

// The label preview window ("Anteprima"): the preview draws one line of
// labels on its page in millimetres of the sheet, the page sizes the
// window, and the window shows it until Esc or its close box.
//
//     auto &preview = *new kforms::frmLabelPreview();
//     modLabelPrint::PreviewLabel(&preview, articles, profile, status, message);   // shown modally

#include "printing/PainterSurface.h"

#include "ui/runtime/Form.h"

#include <QImage>

#include <memory>

namespace kforms {

class frmLabelPreview final : public ui::Form {
    Q_OBJECT
public:
    explicit frmLabelPreview(QWidget *owner = nullptr);
    ~frmLabelPreview() override;

    /// The page the label page object draws on (a window: the page object
    /// sizes it from the screen).
    std::shared_ptr<printing::PictureSurface> page() const { return m_page; }
    /// The drawing as the window shows it.
    QImage image() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void Form_KeyPress(int16_t &keyAscii) override;

private:
    std::shared_ptr<printing::PictureSurface> m_page;
};

} // namespace kforms
