/*
 * Shows a drawn label page in a small fixed window. The page is a picture surface that calls back
 * into the window when its physical size is set, so the window follows the page; painting then
 * copies the page's image to the top-left corner. The page is shared and may outlive the window,
 * so it holds it by a guarded pointer.
 */
#include "kestrel_forms/labels/frmLabelPreview.h"

#include "ui/design/FormDesign.h"

#include <QPainter>
#include <QPointer>

namespace kforms {

namespace {

const ui::FormDesign kForm = {
    .Caption = "Anteprima",
    .Width = 5025,
    .Height = 2490,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .StartUpPosition = 2,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
    .BackColor = 0xFFFFFF,
};

// Used for millimetres to pixels and back, so page and window must share it.
constexpr double kScreenDpi = 96;

// The window's page: a picture whose size is the window's, and which the
// page object scales as a window (its type name holds no PICTURE).
class WindowPage final : public printing::PictureSurface {
public:
    explicit WindowPage(frmLabelPreview *window) : PictureSurface(kScreenDpi), m_window(window) {}
    QString typeName() const override { return QStringLiteral("frmLabelPreview"); }
    Kind kind() const override { return Kind::PreviewPage; }
    void setPhysicalSize(double widthMm, double heightMm) override
    {
        // The picture is resized first, then the window to whole pixels, rounded down: 100 mm is
        // 377.95 pixels and gives 377.
        PictureSurface::setPhysicalSize(widthMm, heightMm);
        if (m_window) m_window->setFixedSize(int(widthMm / 25.4 * kScreenDpi), int(heightMm / 25.4 * kScreenDpi));
    }

private:
    // Becomes null when the window is destroyed, which setPhysicalSize tests for.
    QPointer<frmLabelPreview> m_window;
};

} // namespace

frmLabelPreview::frmLabelPreview(QWidget *owner) : ui::Form(owner), m_page(std::make_shared<WindowPage>(this))
{
    setObjectName(QStringLiteral("frmLabelPreview"));
    ui::buildForm(this, kForm, {});
    // Runs after buildForm, as the page's first size comes from the window's design size.
    m_page->setPhysicalSize(width() * 25.4 / kScreenDpi, height() * 25.4 / kScreenDpi);
}

frmLabelPreview::~frmLabelPreview() = default;

QImage frmLabelPreview::image() const { return m_page->image(); }

void frmLabelPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(QPoint(0, 0), m_page->image());
}

void frmLabelPreview::Form_KeyPress(int16_t &keyAscii)
{
    if (keyAscii == 27) Unload();
}

} // namespace kforms
