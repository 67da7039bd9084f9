// The image manager's view: the current file read as a picture or shown in
// the page viewer, the five sizes, the scroll bars with the keys and the
// wheel, the refresh, and the printing.

#include "kestrel_forms/devices/imaging/frmImaging_p.h"

#include "kestrel_forms/devices/imaging/ImagingLayout.h"
#include "kestrel_forms/devices/imaging/modImagingFormats.h"

#include "os/modOSWinUtil.h"
#include "ui/controls/CommonDialog.h"
#include "ui/controls/Printing.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/ObjectHost.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/UiErrors.h"

#include "com/ComError.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace kforms {

namespace {

// Shows the current file either in ImageView or in a hosted browser object; a non-null
// m_browserView tells which of the two is active. ShowCurrentFile reads or navigates only when
// m_pictureTag or m_browserTag differs from the file wanted, so clearing a tag is the way to force
// a reread. LayoutImage then sizes and places the picture, working in twips and converting to
// pixels at the end. When a picture cannot be read, the browser check box is switched on, and its
// handler swaps the views and shows the file again.
const QString kDocuments = QStringLiteral(".PDF.DOC.DOCX.XLS.XLSX.TXT.XML");
const QString kPictures = QStringLiteral(".JPG.JPEG.BMP.GIF.ICO.TIF.PNG.AWD");
// Applies to each navigation: NavigateBrowser makes two, so the window can wait up to 60 seconds.
constexpr int kNavigationLimitMs = 30000;

// Bytes to thousands, halves to even, as the path box shows a size.
QString sizeText(qint64 bytes) { return QString::number(ui::roundHalfEven(double(bytes) / 1000.0)); }

} // namespace

// ---------------------------------------------------------------- the picture control

ImageView::ImageView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

void ImageView::setPicture(const QImage &picture)
{
    m_picture = picture;
    // A stretched view keeps its size here, because LayoutImage decides it.
    if (!m_stretch) resize(naturalSize());
    update();
}

void ImageView::setStretch(bool on)
{
    m_stretch = on;
    if (!on) resize(naturalSize());
    update();
}

// The border adds one pixel on each side, so a picture of 100 x 50 needs 102 x 52; without a
// picture only the 2 x 2 border is left.
QSize ImageView::naturalSize() const { return m_picture.isNull() ? QSize(2, 2) : m_picture.size() + QSize(2, 2); }

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    if (!m_picture.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(inside, m_picture);
    }
    p.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // both are drawn in by one to stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ImageView::mousePressEvent(QMouseEvent *e)
{
    setCursor(Qt::SizeAllCursor);
    QWidget::mousePressEvent(e);
}

void ImageView::mouseReleaseEvent(QMouseEvent *e)
{
    unsetCursor();
    // A button released outside the control gives no click.
    if (rect().contains(e->position().toPoint())) emit Click();
}

void ImageView::mouseDoubleClickEvent(QMouseEvent *) { emit DblClick(); }

// ---------------------------------------------------------------- showing the file

void frmImaging::Impl::clearPicture()
{
    imgView->setPicture({});
    // The tag goes with the picture: if it stayed, ShowCurrentFile would take the emptied view for
    // a file already read.
    m_pictureTag.clear();
}

// Updates the path box and the counter, then shows the selected file in the active view, or
// empties that view when the list has no entries. Errors from reading or navigating all end in the
// catch below, which decides whether the browser should take over.
void frmImaging::Impl::ShowCurrentFile()
{
    ui::Screen::setMousePointer(ui::vbHourglass);
    const QString name = GetCurrentFileName();
    try {
        if (fileSelect->ListCount() > 0) {
            const QString path = m_strFolder + QLatin1Char('/') + name;
            txtImagePath->setText(name + QStringLiteral(" ( ") + sizeText(QFileInfo(path).size()) +
                                  QStringLiteral(" K )"));
            lblCount->setText(QString::number(fileSelect->ListIndex() + 1) + QLatin1Char('/') +
                              QString::number(fileSelect->ListCount()));
            if (!m_browserView) {
                // The tag is the text of the path box, name and size together: scan.jpg with 12345
                // bytes gives "scan.jpg ( 12 K )". While that text stays the same, the picture is
                // not read again.
                if (m_pictureTag != txtImagePath->text()) {
                    trace(QStringLiteral("ImageManager Loading Image: ") + path);
                    // Done before the read, so a file that fails leaves an empty view and not the
                    // previous picture under the new name.
                    clearPicture();
                    QImageReader reader(path);
                    // Applies the orientation stored in the file, as cameras record it, so the
                    // picture appears upright.
                    reader.setAutoTransform(true);
                    const QImage picture = reader.read();
                    // The reader reports a failure as a null image; throwing sends it down the
                    // same path as the other errors.
                    if (picture.isNull()) throw com::ComError(481, QStringLiteral("frmImaging"), reader.errorString());
                    imgView->setPicture(picture);
                    trace(QStringLiteral("ImageManager Loaded Image: ") + path);
                    m_pictureTag = txtImagePath->text();
                    // Has to come before LayoutImage, which places nothing while the view is
                    // hidden.
                    imgView->show();
                }
            } else {
                NavigateBrowser(path);
            }
        } else {
            txtImagePath->setText(::modOSWinUtil::ExtractFileName(m_strFilePath) + QStringLiteral(" (nessuno)"));
            lblCount->clear();
            clearPicture();
            if (m_browserView) {
                com::callMethod(m_browser, QStringLiteral("Navigate"), {com::Variant(QStringLiteral("about:blank"))});
                m_browserTag.clear();
            }
        }
        LayoutImage();
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (const com::ComError &e) {
        // The extension chooses the fallback. For scan.pdf it is .PDF, found in kDocuments, and
        // the browser takes over without a message; a listed picture type that could not be read
        // goes the same way. An unlisted or missing extension brings the message, and ext is
        // emptied so that the view does not change.
        QString ext = imagingExtension(name).toUpper();
        if (!ext.isEmpty() && kDocuments.contains(ext)) {
            // A document: the viewer shows it.
        } else if (ext.isEmpty() || !kPictures.contains(ext)) {
            ui::MsgBox(e.description() + QStringLiteral("\r\rN.B.: Se non si tratta di un formato immagine "
                                                        "riconosciuto provare con la visualizzazione mediante Browser"));
            ext.clear();
        }
        // The red text points the user to the box; chkBrowser_Click takes the normal colours back
        // from chkStretch.
        if (chkBrowser->Value() != ui::vbChecked) {
            QPalette red = chkBrowser->palette();
            red.setColor(QPalette::WindowText, Qt::red);
            chkBrowser->setPalette(red);
        }
        ui::Screen::setMousePointer(ui::vbDefault);
        if (!ext.isEmpty()) {
            try {
                // The box's handler creates the browser and calls ShowCurrentFile again, this time
                // along the navigation branch.
                chkBrowser->setValue(ui::vbChecked);
            } catch (const com::ComError &) {
            }
        }
    }
}

void frmImaging::Impl::NavigateBrowser(const QString &path)
{
    if (!m_browserView) return;
    // The wait below processes events, so without this the user could click in the window and
    // start other work halfway through a navigation.
    q->setEnabled(false);
    try {
        // Once the picture is dropped with its tag, going back to the picture view reads the file
        // again.
        if (!m_pictureTag.isEmpty()) clearPicture();
        if (m_browserTag != path) {
            auto go = [this](const QString &address) {
                com::callMethod(m_browser, QStringLiteral("Navigate"), {com::Variant(address)});
                const QDeadlineTimer limit(kNavigationLimitMs);
                // ReadyState 4 means that the page is complete. When the limit runs out, the wait
                // ends without an error and the page may still be loading.
                while (com::getProperty(m_browser, QStringLiteral("ReadyState")).toLong() < 4 && !limit.hasExpired())
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
            };
            go(QStringLiteral("about:blank"));
            go(path);
            m_browserTag = path;
        }
    } catch (...) {
        // Catches every type of exception, since a window left disabled could no longer be used;
        // the error then goes on to the caller.
        q->setEnabled(true);
        throw;
    }
    q->setEnabled(true);
}

// Reports no result: the caller learns the outcome from m_browserView, which stays null when the
// browser could not be created.
void frmImaging::Impl::ShowBrowser(bool wanted)
{
    if (wanted) {
        try {
            com::DispatchPtr browser = com::CreateObject(QStringLiteral("Shell.Explorer"));
            QWidget *view = ui::hostObjectWidget(browser, q);
            if (!view) com::raiseError(429, QStringLiteral("frmImaging"), QStringLiteral("Shell.Explorer"));
            view->setObjectName(QStringLiteral("DefaultBrowser"));
            // The members are set and the picture panel hidden only once both object and widget
            // exist, so a failed creation leaves the picture view in place.
            m_browser = browser;
            m_browserView = view;
            m_browserTag.clear();
            pnlCenter->hide();
            view->show();
            layoutWindow();
        } catch (const com::ComError &e) {
            ui::MsgBox(e.description(), ui::vbOKOnly);
        }
        return;
    }
    if (m_browserView) {
        // The widget is released while m_browser still holds the object; after the reset there
        // would be nothing to pass.
        ui::releaseObjectWidget(m_browser);
        m_browser.reset();
        m_browserView = nullptr;
        m_browserTag.clear();
    }
    pnlCenter->show();
    layoutWindow();
}

void frmImaging::Impl::chkBrowser_Click()
{
    const bool wanted = chkBrowser->Value() == ui::vbChecked;
    chkBrowser->setPalette(chkStretch->palette());
    if (wanted != (m_browserView != nullptr)) ShowBrowser(wanted);
    // Box and view disagree when the browser could not be created. The box is put back to what is
    // really there, and the run started by that change does the remaining work.
    if ((chkBrowser->Value() == ui::vbChecked) != (m_browserView != nullptr)) {
        chkBrowser->setValue(m_browserView ? ui::vbChecked : ui::vbUnchecked);
        return; // the handler ran again for the box's new value
    }
    chkStretch_Click();
    ShowCurrentFile();
}

void frmImaging::Impl::chkStretch_Click()
{
    ui::Screen::setMousePointer(ui::vbHourglass);
    LayoutImage();
    const bool browser = chkBrowser->Value() == ui::vbChecked;
    // Zoom sizes and fitting to the page apply to the picture view only, so the browser disables
    // them even when the stretch box is checked.
    const bool zoom = chkStretch->Value() == ui::vbChecked && !browser;
    chkStretch->setEnabled(!browser);
    for (QWidget *w : {static_cast<QWidget *>(optStretchAuto), static_cast<QWidget *>(optStretchArea),
                       static_cast<QWidget *>(optStretch75), static_cast<QWidget *>(optStretch50),
                       static_cast<QWidget *>(chkPrintFitPage)})
        w->setEnabled(zoom);
    ui::Screen::setMousePointer(ui::vbDefault);
}

// ---------------------------------------------------------------- the picture's place

void frmImaging::Impl::LayoutImage()
{
    if (m_browserView) return;
    if (imgView->isHidden()) {
        hsImage->hide();
        vsImage->hide();
        return;
    }
    // Hidden while size and position change, so that no intermediate state is painted. The show()
    // near the end must be reached, because the test above would skip each later layout of a view
    // left hidden.
    imgView->hide();
    // Each layout starts again at the top left. Any move these two changes cause is overridden by
    // the final move below.
    hsImage->setValue(0);
    vsImage->setValue(0);
    const bool zoom = chkStretch->Value() == ui::vbChecked;
    // Switching stretch off first gives the control the picture's own size; switching it on
    // afterwards does not resize, so a zoomed view starts from that size as well.
    imgView->setStretch(false);
    imgView->setStretch(zoom);
    QWidget *area = pnlCenter->client();
    const QSize natural = imgView->naturalSize();
    const imaging::ViewRoom room{ui::pixelsToTwipsX(area->width()), ui::pixelsToTwipsY(area->height()),
                                 q->Width() - q->ScaleWidth(), ui::pixelsToTwipsX(vsImage->width()),
                                 ui::pixelsToTwipsY(hsImage->height())};
    const imaging::ZoomMode mode = optStretchArea->Value() ? imaging::ZoomMode::Area
                                   : optStretch75->Value() ? imaging::ZoomMode::Percent75
                                   : optStretch50->Value() ? imaging::ZoomMode::Percent50
                                                           : imaging::ZoomMode::Auto;
    const imaging::PicturePlace at = imaging::placePicture(
        QSizeF(ui::pixelsToTwipsX(natural.width()), ui::pixelsToTwipsY(natural.height())), zoom, mode, room);
    if (zoom) {
        hsImage->hide();
        vsImage->hide();
        const QSize size(ui::twipsToPixelsX(at.size.width()), ui::twipsToPixelsY(at.size.height()));
        if (imgView->size() != size) imgView->resize(size);
    }
    if (at.horizontalBar) {
        SetScrollMax(true, at.horizontalRange);
        hsImage->show();
    } else {
        hsImage->hide();
    }
    if (at.verticalBar) {
        SetScrollMax(false, at.verticalRange);
        vsImage->show();
        vsImage_Change();
    } else {
        vsImage->hide();
    }
    imgView->move(ui::twipsToPixelsX(at.left), ui::twipsToPixelsY(at.top));
    imgView->show();
    // The picture can be larger than the area and would otherwise cover the bars.
    hsImage->raise();
    vsImage->raise();
}

// Splits a range in twips into a maximum for the bar and a ratio, by which the change handlers
// multiply the bar's value. With a ratio of 2, a bar at 100 stands for 200 twips, so a range
// longer than the bar's maximum can still be reached to its end.
void frmImaging::Impl::SetScrollMax(bool horizontal, double range)
{
    const imaging::ScrollRange limited = imaging::scrollMax(range);
    (horizontal ? static_cast<ui::ScrollBar *>(hsImage) : vsImage)->setMax(limited.max);
    (horizontal ? m_dblHScrollRatio : m_dblVScrollRatio) = limited.ratio;
}

void frmImaging::Impl::hsImage_Change()
{
    // Negative because scrolling to the right moves the picture to the left; the vertical position
    // is kept.
    imgView->move(-ui::twipsToPixelsX(hsImage->value() * m_dblHScrollRatio), imgView->y());
}

void frmImaging::Impl::vsImage_Change()
{
    imgView->move(imgView->x(), -ui::twipsToPixelsY(vsImage->value() * m_dblVScrollRatio));
}

void frmImaging::Impl::scrollByKey(int16_t keyCode)
{
    // The codes are those of the arrow keys: 37 left, 38 up, 39 right, 40 down. Any other code
    // would act as right, so the caller has to pass arrow keys only.
    const bool vertical = keyCode == 38 || keyCode == 40;
    ui::ScrollBar *bar = vertical ? static_cast<ui::ScrollBar *>(vsImage) : hsImage;
    if (!bar->isVisible()) return;
    const int step = (keyCode == 38 || keyCode == 37) ? -bar->LargeChange() : bar->LargeChange();
    // Keeps the step inside the bar: at 90 of 100 with a large change of 20, the value becomes 100
    // and not 110.
    bar->setValue(std::clamp(bar->value() + step, int(bar->Min()), int(bar->Max())));
}

void frmImaging::Impl::OnWindowsMessage(int32_t uMsg, int32_t wParam, int32_t, int32_t &, bool &)
{
    if (uMsg != 522) return;
    // This runs inside the window's message handling, so an error is dropped here and not thrown
    // through it.
    try {
        vsImage->setValue(modImagingFormats::WheelScrollValue(wParam, vsImage->value(), vsImage->LargeChange(),
                                                              vsImage->Min(), vsImage->Max()));
    } catch (const com::ComError &) {
    }
}

void frmImaging::Impl::cmdRefresh_Click()
{
    // Only the tag of the active view is cleared; it then no longer matches, and ShowCurrentFile
    // reads the file or navigates again.
    if (m_browserView) m_browserTag.clear();
    else m_pictureTag.clear();
    ShowCurrentFile();
}

// ---------------------------------------------------------------- printing

void frmImaging::Impl::chkPrintImage_Click()
{
    try {
        if (!m_browserView) {
            ui::CommonDialog cdlg;
            cdlg.setDialogTitle(QStringLiteral("Selezione Stampante"));
            cdlg.setCancelError(true);
            cdlg.setFlags(65);
            cdlg.setPrinterDefault(true);
            try {
                cdlg.ShowPrinter();
            } catch (const com::ComError &e) {
                // Any other failure of the dialog left no printer chosen:
                // it is said below, and nothing goes to paper.
                if (e.number() == ui::uiErrCancel) return;
                throw;
            }
            ui::Screen::setMousePointer(ui::vbHourglass);
            QPrinter printer(QPrinter::HighResolution);
            ui::configurePrintJob(printer, ui::Printer(), QStringLiteral("Immagine"));
            QPainter painter;
            if (!painter.begin(&printer)) com::raiseError(482, QStringLiteral("frmImaging"), QStringLiteral("Stampa non avviata"));
            // An inch has 1440 twips: at 600 dots per inch a twip is about 0.417 dots, so 2880
            // twips print 1200 dots wide.
            const double perTwip = printer.resolution() / 1440.0;
            const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
            const QSizeF shown(ui::pixelsToTwipsX(imgView->width()), ui::pixelsToTwipsY(imgView->height()));
            QSizeF size;
            // Fitting starts from the view as shown, with its zoom and border, and gets the page
            // in twips. Otherwise the picture's pixels are converted at the screen's scale, so it
            // prints at its own size whatever the zoom.
            if (chkPrintFitPage->Value() == ui::vbChecked)
                size = imaging::fittedPrintSize(shown, QSizeF(page.width() / perTwip, page.height() / perTwip));
            else
                size = QSizeF(ui::pixelsToTwipsX(imgView->picture().width()),
                              ui::pixelsToTwipsY(imgView->picture().height()));
            painter.drawImage(QRectF(0, 0, size.width() * perTwip, size.height() * perTwip), imgView->picture());
            painter.end();
        } else {
            ui::Screen::setMousePointer(ui::vbHourglass);
            // Command 6 of the browser is printing and 1 lets it ask the user first, so neither
            // the dialog above nor the fit box plays a part here.
            com::callMethod(m_browser, QStringLiteral("ExecWB"), {com::Variant(int32_t(6)), com::Variant(int32_t(1))});
        }
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

} // namespace kforms
