// The preview window: its design, the refresh of the shown page, zoom and
// scrolling, the layout on resize, keys and wheel, page navigation,
// printing and the custom command.

#include "printing/previewWindow_p.h"

#include "printing/frmCustomReportPreview.h"
#include "printing/previewGeometry.h"

#include "ui/controls/CommonDialog.h"
#include "ui/controls/Printing.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Layout.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QWheelEvent>

#include <cmath>

namespace printing {

namespace {

using namespace ui::kind;

// Sizes are in twips. The start position is manual because Form_Load places the window itself, and
// KeyPreview lets the form's key handlers see paging, scrolling and Escape keys while a control
// has the focus.
const ui::FormDesign kForm = {
    .Caption = "Anteprima",
    .Width = 8130,
    .Height = 6675,
    .Font = {"MS Sans Serif", 8.25},
    .StartUpPosition = ui::vbStartUpManual,
    .KeyPreview = true,
    .MinButton = false,
};

// Colours hold blue in the high byte and red in the low one, so 0x800000 is a blue and not a red.
constexpr int64_t kGrey = 0x808080;       // red 128, green 128, blue 128
constexpr int64_t kDarkBlue = 0x800000;   // blue 128
constexpr int64_t kWhite = 0xFFFFFF;
// The smallest inner width, in twips, that Form_Resize accepts. The rightmost control of the
// bottom panel ends at 7020 + 1050 = 8070, within it.
constexpr double kControlAreaRight = 8520;

// Rectangles are left, top, width and height in twips inside the named container; for a Line the
// four numbers are its two end points. The constructor finds the controls by these names, so a
// renamed entry must be renamed there too. The top panel starts hidden, and Form_Resize shows the
// one panel that suits the layout.
const ui::ControlDesign kControls[] = {
    {"pnlTop", PictureBox, {0, 0, 8130, 465}, {.Visible = false, .Align = ui::vbAlignTop, .BorderStyle = 0}},
    {"txtPageTop", MaskEdBox, {30, 30, 735, 405}, {.TabIndex = 0, .Container = "pnlTop"}},
    {"udPageSeekTop", UpDown, {810, 30, 330, 405}, {.Container = "pnlTop"}},
    {"cmdEsciTop", CommandButton, {2850, 30, 990, 405},
     {.Caption = "ESCI", .Font = {"MS Sans Serif", 9.75, true, true}, .ToolTipText = "Esci dall'anteprima",
      .Container = "pnlTop"}},
    {"cmdCustomCommand", CommandButton, {3840, 30, 4290, 405},
     {.Caption = "Custom Command", .Font = {"MS Sans Serif", 9.75, true}, .ToolTipText = "Esegui il comando",
      .Visible = false, .Container = "pnlTop"}},
    {"Line4", Line, {0, -60, 2790, -60}, {.Container = "pnlTop", .ForeColor = kWhite}},
    {"pnlBottom", PictureBox, {0, 5820, 8130, 855}, {.Align = ui::vbAlignBottom, .BorderStyle = 0}},
    {"txtPage", MaskEdBox, {60, 90, 735, 315}, {.TabIndex = 1, .Container = "pnlBottom"}},
    {"udPageSeek", UpDown, {840, 90, 330, 315}, {.Container = "pnlBottom"}},
    {"lblTotPage", Label, {90, 495, 735, 345}, {.ToolTipText = "Numero totale di pagine", .Container = "pnlBottom"}},
    {"cmdFirst", CommandButton, {840, 420, 345, 315},
     {.Caption = "7", .Font = {"Webdings", 11.25}, .ToolTipText = "Prima Pagina", .Container = "pnlBottom"}},
    {"cmdLast", CommandButton, {1200, 420, 345, 315},
     {.Caption = "8", .Font = {"Webdings", 11.25}, .ToolTipText = "Ultima Pagina", .Container = "pnlBottom"}},
    {"Line1", Line, {1605, 60, 1605, 790}, {.Container = "pnlBottom", .ForeColor = kWhite}},
    {"chkStretch", CheckBox, {1710, 120, 810, 255},
     {.Caption = "Zoom", .Font = {"Arial", 9, true},
      .ToolTipText = "Imposta l'adattamento dell'immagine per una migliore visualizzazione",
      .Container = "pnlBottom", .ForeColor = kDarkBlue}},
    {"optStretchAuto", OptionButton, {2640, 150, 1305, 195},
     {.Caption = "Automatico",
      .ToolTipText = "Adatta l'immagine per una migliore visualizzazione rispetto alle dimensioni dell'area visibile",
      .Container = "pnlBottom"}},
    {"optStretchArea", OptionButton, {2640, 510, 1335, 195},
     {.Caption = "Adatta area", .ToolTipText = "Adatta l'immagine alle dimensioni correnti dell'area visibile",
      .Container = "pnlBottom"}},
    {"optStretch200", OptionButton, {3945, 150, 915, 195},
     {.Caption = "200 %", .ToolTipText = "Ridimensiona l'immagine al 200% dell'originale", .Container = "pnlBottom"}},
    {"optStretch300", OptionButton, {3945, 510, 915, 195},
     {.Caption = "300 %", .ToolTipText = "Ridimensiona l'immagine al 300% dell'originale", .Container = "pnlBottom"}},
    {"lnDiv", Line, {4860, 60, 4860, 790}, {.Container = "pnlBottom", .ForeColor = kWhite}},
    {"chkPrintImage", CommandButton, {4965, 60, 1770, 375},
     {.Caption = "&Stampa", .ToolTipText = "Stampa tutto oppure solo la pagina corrente", .Container = "pnlBottom"}},
    {"chkPrintCurrent", CheckBox, {4965, 525, 1860, 195},
     {.Caption = "Solo pagina corrente", .ToolTipText = "Imposta per stampare solo la pagina corrente",
      .Container = "pnlBottom"}},
    {"Line2", Line, {6885, 45, 6885, 775}, {.Container = "pnlBottom", .ForeColor = kWhite}},
    {"cmdEsci", CommandButton, {7020, 30, 1050, 795},
     {.Caption = "Esci", .ToolTipText = "Esci dall'anteprima", .Container = "pnlBottom"}},
    {"lnBottom", Line, {0, 0, 8130, 0}, {.Container = "pnlBottom", .ForeColor = kWhite}},
    {"pnlCenter", PictureBox, {0, 0, 8130, 5820}, {.BorderStyle = 0, .BackColor = kGrey}},
    {"imgView", Label, {0, 0, 5145, 5145}, {.Container = "pnlCenter"}},
    {"vsImage", VScrollBar, {7875, 0, 255, 5565}, {.Container = "pnlCenter"}},
    {"hsImage", HScrollBar, {0, 5565, 7875, 255}, {.Container = "pnlCenter"}},
};

// A twip is 1/1440 inch, so at 96 dots per inch a pixel is 15 twips. The window calculates in
// twips and Qt places widgets in pixels; these two factors convert between them.
double tppX() { return ui::twipsPerPixel(ui::screenDpiX()); }
double tppY() { return ui::twipsPerPixel(ui::screenDpiY()); }

/// The number written at the start of a text after its blanks; 0 without one.
double valueOf(const QString &text)
{
    // A sign counts in the first place alone and reading stops at the first other character: 12
    // followed by blanks gives 12, 3.5 gives 3, and an empty box or a lone sign gives 0.
    const QString t = text.trimmed();
    qsizetype end = 0;
    while (end < t.size() && (t.at(end).isDigit() || (end == 0 && (t.at(0) == u'-' || t.at(0) == u'+')))) ++end;
    return t.left(end).toDouble();
}

// The page boxes hold three digits, more when the report has more pages.
QString pageMask(int pages) { return QString(std::max<qsizetype>(3, QString::number(pages).size()), u'#'); }

// The text is filled with blanks up to the mask's length, so 7 under a mask of three places is
// followed by two blanks. A number longer than the mask widens the mask first, since it would not
// fit otherwise.
void showNumber(ui::MaskEdBox *box, int number)
{
    const QString mask = box->Mask();
    const QString text = QString::number(number);
    if (text.size() > mask.size()) box->setMask(QString(text.size(), u'#'));
    box->setText(text.leftJustified(box->Mask().size(), u' '));
}

// Halves go to the even number, and the value is limited before the cast because a page index has
// 16 bits: 40000 becomes 32767 instead of wrapping to a negative number. Bringing it within the
// report's pages is left to refresh.
int16_t roundedPage(double value)
{
    return int16_t(std::clamp<int64_t>(ui::roundHalfEven(value), -32768, 32767));
}

} // namespace

// Builds the controls from the design, sets their starting values and then connects the handlers.
// That order matters: checking an option or setting a range before the connections cannot start a
// refresh or an arrangement on a half-built window. The store is held by reference and has to
// outlive the window.
PreviewWindow::PreviewWindow(frmCustomReportPreview &store, QWidget *owner) : ui::Form(owner), m_store(store)
{
    setObjectName(QStringLiteral("frmCustomReportPreview"));
    ui::buildForm(this, kForm, kControls);
    pnlTop = ui::control<ui::PictureBox>(this, "pnlTop");
    pnlCenter = ui::control<ui::PictureBox>(this, "pnlCenter");
    pnlBottom = ui::control<ui::PictureBox>(this, "pnlBottom");
    txtPageTop = ui::control<ui::MaskEdBox>(this, "txtPageTop");
    txtPage = ui::control<ui::MaskEdBox>(this, "txtPage");
    udPageSeekTop = ui::control<ui::UpDown>(this, "udPageSeekTop");
    udPageSeek = ui::control<ui::UpDown>(this, "udPageSeek");
    cmdEsciTop = ui::control<ui::CommandButton>(this, "cmdEsciTop");
    cmdCustomCommand = ui::control<ui::CommandButton>(this, "cmdCustomCommand");
    cmdFirst = ui::control<ui::CommandButton>(this, "cmdFirst");
    cmdLast = ui::control<ui::CommandButton>(this, "cmdLast");
    chkPrintImage = ui::control<ui::CommandButton>(this, "chkPrintImage");
    cmdEsci = ui::control<ui::CommandButton>(this, "cmdEsci");
    vsImage = ui::control<ui::VScrollBar>(this, "vsImage");
    hsImage = ui::control<ui::HScrollBar>(this, "hsImage");
    imgView = ui::control<QLabel>(this, "imgView");
    lblTotPage = ui::control<QLabel>(this, "lblTotPage");
    chkStretch = ui::control<ui::CheckBox>(this, "chkStretch");
    chkPrintCurrent = ui::control<ui::CheckBox>(this, "chkPrintCurrent");
    optStretchAuto = ui::control<ui::OptionButton>(this, "optStretchAuto");
    optStretchArea = ui::control<ui::OptionButton>(this, "optStretchArea");
    optStretch200 = ui::control<ui::OptionButton>(this, "optStretch200");
    optStretch300 = ui::control<ui::OptionButton>(this, "optStretch300");

    // The label must not stretch its picture, because ArrangeImage scales the page itself and
    // sizes the label to the result.
    imgView->setScaledContents(false);
    optStretchAuto->setChecked(true);
    for (ui::MaskEdBox *box : {txtPage, txtPageTop}) {
        box->setMask(QStringLiteral("###"));
        box->setPromptChar(QStringLiteral(" "));
    }
    // The range is wider than the report on purpose of refresh, which limits the index: a step
    // past the last page ends on the last page, and UpdatePageBoxes writes that number back into
    // the arrows.
    for (ui::UpDown *ud : {udPageSeek, udPageSeekTop}) {
        ud->setMin(0);
        ud->setMax(32767);
    }
    // The large change is also the step of the arrow keys and the wheel. The maximum depends on
    // the image and is set by ArrangeImage.
    for (ui::ScrollBar *bar : std::initializer_list<ui::ScrollBar *>{vsImage, hsImage}) {
        bar->setSmallChange(50);
        bar->setLargeChange(1000);
        bar->setMin(0);
    }

    // Closes the window and so ends showModal; the pages are dropped afterwards by the store's own
    // Unload in ShowPreview.
    connect(cmdEsci, &ui::CommandButton::Click, this, [this] { Unload(); });
    connect(cmdEsciTop, &ui::CommandButton::Click, this, [this] { Unload(); });
    connect(cmdFirst, &ui::CommandButton::Click, this, [this] {
        m_store.m_nPageIndex = 1;
        refresh();
    });
    connect(cmdLast, &ui::CommandButton::Click, this, [this] {
        m_store.m_nPageIndex = m_store.m_nPageCount;
        refresh();
    });
    connect(chkStretch, &ui::CheckBox::Click, this, &PreviewWindow::chkStretch_Click);
    // Another zoom leaves the page the same, so the image is arranged again without reading the
    // page from the store.
    for (ui::OptionButton *o : {optStretchAuto, optStretchArea, optStretch200, optStretch300})
        connect(o, &ui::OptionButton::Click, this, [this] { ArrangeImage(); });
    connect(chkPrintImage, &ui::CommandButton::Click, this, &PreviewWindow::chkPrintImage_Click);
    connect(cmdCustomCommand, &ui::CommandButton::Click, this, &PreviewWindow::cmdCustomCommand_Click);
    // The bar's value times the factor is the distance in twips, negative because the image moves
    // up as the bar goes down. With value 1000, factor 2 and 15 twips per pixel the image goes to
    // -2000 / 15, rounded to -133 pixels.
    connect(vsImage, &ui::ScrollBar::Change, this, [this] {
        imgView->move(imgView->x(), int(std::lround(-vsImage->Value() * m_dblVScrollFactor / tppY())));
    });
    connect(hsImage, &ui::ScrollBar::Change, this, [this] {
        imgView->move(int(std::lround(-hsImage->Value() * m_dblHScrollFactor / tppX())), imgView->y());
    });
    // Focus events may arrive at a widget inside the masked box, so the filter is put on its
    // children as well. The arrows write their value into the box and then apply it, taking the
    // same path as a typed number.
    const auto pageBox = [this](ui::MaskEdBox *box, ui::UpDown *ud) {
        box->installEventFilter(this);
        for (QWidget *inner : box->findChildren<QWidget *>()) inner->installEventFilter(this);
        connect(ud, &ui::UpDown::Change, this, [this, box, ud] {
            showNumber(box, ud->Value());
            applyPageBox(box);
        });
    };
    pageBox(txtPage, udPageSeek);
    pageBox(txtPageTop, udPageSeekTop);
    // Return applies the number at once, without waiting for the box to lose the focus; a code of
    // 0 marks the key as used up.
    ui::setKeyDownHandler(txtPage, [this](int16_t &code, int16_t) {
        if (code != ui::vbKeyReturn) return;
        applyPageBox(txtPage);
        code = 0;
    });
    // The top panel is watched for its resizing, the centre and the image for the wheel.
    pnlTop->installEventFilter(this);
    pnlCenter->installEventFilter(this);
    imgView->installEventFilter(this);
}

PreviewWindow::~PreviewWindow() = default;

// Shows the window and returns when it is closed, which ShowPreview relies on, as it destroys the
// window right after. The window state is set before Show, and Form_Load skips its own placement
// for both maximised layouts.
void PreviewWindow::showModal()
{
    if (m_store.m_bFullScreen) {
        setWindowFlag(Qt::FramelessWindowHint, true);
        setCaption(QString());
        setWindowState(ui::vbMaximized);
    } else if (m_store.m_bMaximized) {
        setWindowState(ui::vbMaximized);
    }
    Show(ui::vbModal, parentWidget());
}

void PreviewWindow::Form_Load()
{
    // No placement is kept for the window: 0.9 of the screen, centred.
    const double width = ui::Screen::Width() * 0.9, height = ui::Screen::Height() * 0.9;
    // A screen 28800 twips wide gives a window of 25920 with 1440 left free on either side.
    if (!m_store.m_bFullScreen && !m_store.m_bMaximized)
        Move((ui::Screen::Width() - width) / 2, (ui::Screen::Height() - height) / 2, width, height);
    // Called directly to load the page and to bring the zoom options in line with the check box
    // before the window appears.
    chkStretch_Click();
}

// Activation comes again whenever the window gets the focus back, for instance after a message
// box. The flag keeps the page from being read again each time.
void PreviewWindow::Form_Activate()
{
    if (m_activated) return;
    m_activated = true;
    refresh();
}

// The full-screen layout shows the top panel and the framed one the bottom panel, so the number to
// read is in the box of the panel on view.
ui::MaskEdBox *PreviewWindow::shownPageBox() const { return m_store.m_bFullScreen ? txtPageTop : txtPage; }

void PreviewWindow::showError(const QString &description)
{
    ui::MsgBox(description, ui::vbOKOnly, QCoreApplication::applicationName());
}

// The one way a page gets on the screen: it commits a page still being drawn, limits the index,
// reads the page, arranges it and updates the page boxes. Handlers that change the page set the
// store's index and then call this. A ComError is shown here and goes no further, so it does not
// pass through the Qt signals that led here.
void PreviewWindow::refresh()
{
    const ui::BusyCursor busy;
    try {
        m_store.CommitAddingPage();
        const bool full = m_store.m_bFullScreen;
        pnlTop->setEnabled(full);
        pnlBottom->setEnabled(!full);
        const int16_t count = m_store.m_nPageCount;
        // Without pages both panels are disabled, and their buttons with them. The index is left
        // alone.
        if (count == 0) {
            m_page = QImage();
            imgView->clear();
            pnlTop->setEnabled(false);
            pnlBottom->setEnabled(false);
        } else {
            // A reference into the store, so the limited number is written back: 0 becomes 1, and
            // 9 in a report of 5 pages becomes 5.
            int16_t &index = m_store.m_nPageIndex;
            if (index < 1) index = 1;
            if (index > count) index = count;
            // The old page is released before the next is read, so two full bitmaps are not held
            // here at once. If reading then fails, the old page does not stay on view under the
            // new number.
            m_page = QImage();
            imgView->clear();
            m_page = m_store.page(index);
            if (m_page.isNull())
                com::raiseError(com::vbErrFileNotFound, QStringLiteral("frmCustomReportPreview"),
                                QStringLiteral("Pagina %1 dell'anteprima non leggibile: ").arg(index)
                                    + m_store.TempPageFileName(index));
            pnlTop->setEnabled(true);
            pnlBottom->setEnabled(true);
            // With a single page there is nothing to seek.
            for (QWidget *w : std::initializer_list<QWidget *>{txtPage, udPageSeek, txtPageTop, udPageSeekTop})
                w->setEnabled(count >= 2);
            // A report of 1200 pages needs a mask of four places; up to 999 pages three are
            // enough.
            for (ui::MaskEdBox *box : {txtPage, txtPageTop})
                if (box->Mask() != pageMask(count)) {
                    box->setMask(pageMask(count));
                    box->setPromptChar(QStringLiteral(" "));
                }
            // With two pages the arrows already reach both ends in one step.
            cmdFirst->setVisible(count >= 3);
            cmdLast->setVisible(count >= 3);
        }
        // Also runs when there are no pages, as it then hides the scroll bars.
        ArrangeImage();
        UpdatePageBoxes();
    } catch (const com::ComError &e) {
        showError(e.description());
    }
}

// With the box unchecked the zoom options keep their choice but have no effect, and the page is
// shown at its own pixel size. The refresh reads the box itself, so the options need only be
// enabled or disabled afterwards.
void PreviewWindow::chkStretch_Click()
{
    const ui::BusyCursor busy;
    refresh();
    const bool on = chkStretch->Value() == ui::vbChecked;
    for (ui::OptionButton *o : {optStretchAuto, optStretchArea, optStretch300, optStretch200}) o->setEnabled(on);
}

// Works out the size wanted in twips, scales the page to it in pixels, then shows the scroll bars
// needed and positions the image. It runs after a change of page, zoom or window size, and each
// run starts again from the unscaled m_page, so repeated zooming loses no quality.
void PreviewWindow::ArrangeImage()
{
    if (m_page.isNull()) {
        vsImage->hide();
        hsImage->hide();
        return;
    }
    // The image is hidden while it changes, so the steps in between are not seen. Setting the bars
    // to 0 first may fire their Change handlers with the old factors, which does no harm because 0
    // times a factor is 0.
    imgView->hide();
    vsImage->setValue(0);
    hsImage->setValue(0);
    // The page at screen resolution, in twips.
    const double w = m_page.width() * tppX(), h = m_page.height() * tppY();
    const double cw = pnlCenter->width() * tppX(), ch = pnlCenter->height() * tppY();
    // The width of the window's frame, that is the outer width less the inner one, which the
    // geometry functions ask for.
    const double fw = Width() - ScaleWidth();
    double iw = w, ih = h;
    if (chkStretch->Value() == ui::vbChecked) {
        vsImage->hide();
        hsImage->hide();
        // If no option is set the result is None, so zoomedSize gets a defined value in each case.
        const preview::Zoom zoom = optStretchArea->Value()   ? preview::Zoom::Area
                                   : optStretchAuto->Value() ? preview::Zoom::Auto
                                   : optStretch200->Value()  ? preview::Zoom::Double
                                   : optStretch300->Value()  ? preview::Zoom::Triple
                                                             : preview::Zoom::None;
        const preview::Size s = preview::zoomedSize(zoom, w, h, cw, ch, fw);
        iw = s.width;
        ih = s.height;
    }
    // At least one pixel each way, since scaling to a size of zero would give a null picture.
    const int pw = std::max(1, int(std::lround(iw / tppX()))), ph = std::max(1, int(std::lround(ih / tppY())));
    // A page already at the right size is used as it is, which spares the slow smooth scaling.
    imgView->setPixmap(pw == m_page.width() && ph == m_page.height()
                           ? QPixmap::fromImage(m_page)
                           : QPixmap::fromImage(m_page.scaled(pw, ph, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    imgView->resize(pw, ph);
    // Works from the size in twips, not from the rounded pixels. A hidden widget keeps its size in
    // Qt, so the thickness of the bars is known here even while they are hidden.
    const preview::Arrangement a = preview::arrange(iw, ih, cw, ch, fw, vsImage->width() * tppX(),
                                                    hsImage->height() * tppY());
    // Maximum and factor are set together for a bar that is shown. A hidden bar may keep old ones,
    // and scrollTo leaves hidden bars alone.
    hsImage->setVisible(a.horizontalBar);
    if (a.horizontalBar) {
        hsImage->setMax(a.horizontal.maximum);
        m_dblHScrollFactor = a.horizontal.factor;
    }
    vsImage->setVisible(a.verticalBar);
    if (a.verticalBar) {
        vsImage->setMax(a.vertical.maximum);
        m_dblVScrollFactor = a.vertical.factor;
    }
    // Sets the final position after the bars have had their turn: a left of 1500 twips at 15 per
    // pixel is 100 pixels.
    imgView->move(int(std::lround(a.left / tppX())), int(std::lround(a.top / tppY())));
    imgView->show();
}

// The box is rewritten only if its number differs from the index, so a text that already names the
// page is left untouched.
void PreviewWindow::UpdatePageBoxes()
{
    lblTotPage->setText(QStringLiteral("di ") + QString::number(m_store.m_nPageCount));
    ui::MaskEdBox *box = shownPageBox();
    if (valueOf(box->Text()) != m_store.m_nPageIndex) showNumber(box, m_store.m_nPageIndex);
    ui::UpDown *ud = m_store.m_bFullScreen ? udPageSeekTop : udPageSeek;
    // Without the blocker setValue would send Change, whose handler calls applyPageBox and
    // refresh, and refresh would come back here.
    const QSignalBlocker quiet(ud);
    ud->setValue(m_store.m_nPageIndex);
}

// An empty box counts as 0, which refresh turns into page 1; 99 in a report of 12 pages leads to
// page 12, and the box is then rewritten to say so. The refresh runs even when the number is
// unchanged.
void PreviewWindow::applyPageBox(ui::MaskEdBox *box)
{
    const double value = valueOf(box->Text());
    if (value != m_store.m_nPageIndex) m_store.m_nPageIndex = roundedPage(value);
    refresh();
}

// Moves the image by way of the bar: setting its value fires Change, and that handler moves the
// label. A hidden bar means there is nothing to scroll that way, so the request is dropped. The
// target may lie outside the range, as callers just add or subtract a step.
void PreviewWindow::scrollTo(bool vertical, int target)
{
    // The two bars have different types, so one has to be cast to the shared base for the
    // conditional to compile.
    ui::ScrollBar *bar = vertical ? static_cast<ui::ScrollBar *>(vsImage) : hsImage;
    if (!bar->isVisible()) return;
    bar->setValue(preview::clampTarget(target, bar->Min(), bar->Max()));
}

// The arrow keys move by a large change, as the wheel does, and Page Up and Page Down turn the
// page.
void PreviewWindow::Form_KeyDown(int16_t &keyCode, int16_t)
{
    switch (keyCode) {
    case ui::vbKeyUp: scrollTo(true, vsImage->Value() - vsImage->LargeChange()); break;
    case ui::vbKeyDown: scrollTo(true, vsImage->Value() + vsImage->LargeChange()); break;
    case ui::vbKeyLeft: scrollTo(false, hsImage->Value() - hsImage->LargeChange()); break;
    case ui::vbKeyRight: scrollTo(false, hsImage->Value() + hsImage->LargeChange()); break;
    case ui::vbKeyPageUp:
        // Counts from the number in the box and not from the index, so one typed but not yet
        // applied is respected: after typing 5, Page Down leads to 6. Page Up on page 1 gives 0,
        // which refresh puts back to 1.
        m_store.m_nPageIndex = roundedPage(valueOf(shownPageBox()->Text()) - 1);
        refresh();
        break;
    case ui::vbKeyPageDown:
        m_store.m_nPageIndex = roundedPage(valueOf(shownPageBox()->Text()) + 1);
        refresh();
        break;
    default: break;
    }
}

// Leaving this way sets no printer name, so ShowPreview returns an empty one.
void PreviewWindow::Form_KeyPress(int16_t &keyAscii)
{
    if (keyAscii == ui::vbKeyEscape) Unload();
}

// Watches the page boxes with their inner widgets, the top panel, the centre and the image. The
// event is handed on to the base class in each case, so the widgets still get their own handling.
bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        // A positive angle means the wheel was turned away from the user, which scrolls towards
        // the top of the page.
        const int turn = static_cast<QWheelEvent *>(event)->angleDelta().y();
        scrollTo(true, turn >= 0 ? vsImage->Value() - vsImage->LargeChange() : vsImage->Value() + vsImage->LargeChange());
    } else if (event->type() == QEvent::FocusIn) {
        // The event may come from the box or from a widget inside it, so both are tested. The
        // whole text is selected, and typing a number then replaces the old one.
        for (ui::MaskEdBox *box : {txtPage, txtPageTop})
            if (watched == box || box->isAncestorOf(qobject_cast<QWidget *>(watched))) {
                box->setSelStart(0);
                box->setSelLength(int(box->Mask().size()));
            }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the box applies its number, just as Return does in txtPage.
        for (ui::MaskEdBox *box : {txtPage, txtPageTop})
            if (watched == box || box->isAncestorOf(qobject_cast<QWidget *>(watched))) applyPageBox(box);
    } else if (event->type() == QEvent::Resize && watched == pnlTop) {
        pnlTop_Resize();
    }
    return ui::Form::eventFilter(watched, event);
}

// Chooses the panel for the layout, sets up the custom command's button, gives the centre the
// space that is left and arranges the image in it. The window's size may be changed below, which
// can call this method again; m_resizing stops such a nested run.
void PreviewWindow::Form_Resize()
{
    if (WindowState() == ui::vbMinimized || m_resizing) return;
    m_resizing = true;
    try {
        const bool full = m_store.m_bFullScreen;
        pnlTop->setVisible(full);
        pnlBottom->setVisible(!full);
        const QString id = m_store.m_strCustomCommandID;
        // The button's Tag holds the command it was last set up for, so the caption is set when
        // the command changes and not at each resize. Without a description the command's ID
        // serves as the caption.
        if (!id.isEmpty() && id != cmdCustomCommand->property("Tag").toString()) {
            cmdCustomCommand->setProperty("Tag", id);
            cmdCustomCommand->setCaption(m_store.m_strCustomCommandDescription.isEmpty()
                                             ? id
                                             : m_store.m_strCustomCommandDescription);
            cmdCustomCommand->show();
        } else if (id.isEmpty() && cmdCustomCommand->isVisible()) {
            cmdCustomCommand->hide();
        }
        ui::TwipsRect center = ui::twipsGeometry(pnlCenter);
        const double bottom = pnlBottom->height() * tppY(), top = pnlTop->height() * tppY();
        bool place = true;
        // The inner height must hold the top of the centre plus twice the bottom panel: with a top
        // of 0 and a panel of 855 twips, 1710. A smaller window is enlarged, its frame added
        // because setHeight takes the outer height; a maximised one is left as it is.
        if (center.top + 2 * bottom > ScaleHeight()) {
            if (WindowState() != ui::vbMaximized) setHeight(2 * bottom + center.top + (Height() - ScaleHeight()));
            place = false;
        } else if (full) {
            center.top = top;
            center.height = ScaleHeight() - top;
        } else {
            center.top = 0;
            center.height = ScaleHeight() - bottom;
        }
        // The same for the width: with a frame of 240 twips the window is widened to 8760.
        if (ScaleWidth() < kControlAreaRight) {
            if (WindowState() != ui::vbMaximized) setWidth(Width() - ScaleWidth() + kControlAreaRight);
            place = false;
        } else {
            center.left = 0;
            center.width = ScaleWidth();
        }
        // The centre moves only if both directions had room; otherwise it keeps its old place.
        if (place) ui::setTwipsGeometry(pnlCenter, center);
        const int innerW = pnlCenter->width(), innerH = pnlCenter->height();
        // The vertical bar takes the full height and the horizontal one stops where it begins, so
        // they do not overlap in the corner.
        vsImage->setGeometry(innerW - vsImage->width(), 0, vsImage->width(), innerH);
        hsImage->setGeometry(0, innerH - hsImage->height(), innerW - vsImage->width(), hsImage->height());
        // This sets both bars to 0, so resizing the window also takes the view back to the start
        // of the page.
        ArrangeImage();
    } catch (const com::ComError &e) {
        showError(e.description());
    }
    // Placed after the catch, so an error that was shown does not leave later resizes ignored.
    m_resizing = false;
}

// The custom button goes to the right edge and the exit button fills what is left, with the page
// box's left offset repeated as a margin. At 15 twips per pixel and a panel 1280 wide that is 1280
// - 190 - 2 - 286 = 802 pixels, or 1088 without the custom button. If nothing is left, the old
// width stays.
void PreviewWindow::pnlTop_Resize()
{
    const int inner = pnlTop->width();
    cmdCustomCommand->move(inner - cmdCustomCommand->width(), cmdCustomCommand->y());
    const int width = inner - cmdEsciTop->x() - txtPageTop->x() - (cmdCustomCommand->isVisible() ? cmdCustomCommand->width() : 0);
    if (width > 0) cmdEsciTop->resize(width, cmdEsciTop->height());
}

// Asks for a printer, then either prints the page on view or closes the window and leaves the
// whole report to the caller.
void PreviewWindow::chkPrintImage_Click()
{
    ui::CommonDialog &cdlg = m_store.cdlg();
    try {
        // Makes a cancelled dialog raise an error, which is how the catch below learns of it.
        cdlg.setCancelError(true);
        cdlg.setDialogTitle(QStringLiteral("Selezione Stampante"));
        cdlg.setFlags(65);
        // The choice becomes the default printer, and the code below reads it back from there.
        cdlg.setPrinterDefault(true);
        cdlg.ShowPrinter();
    } catch (const com::ComError &) {
        return;   // cancelled: nothing happens
    }
    const ui::BusyCursor busy;
    try {
        // The whole report is not printed from the stored pictures: the printer's name goes into
        // the store, ShowPreview returns it, and the caller draws the report again on that
        // printer.
        if (chkPrintCurrent->Value() != ui::vbChecked) {
            QString driver, port;
            m_store.m_strPrinterName = modOSWinUtil::GetDefaultPrinterName(driver, port);
            Unload();
            return;
        }
        QPrinter printer(QPrinter::HighResolution);
        ui::configurePrintJob(printer, ui::Printer(), QStringLiteral("Anteprima"));
        // The printable area in inches, turned into twips below: 8 inches are 11520.
        const QRectF inner = printer.pageLayout().paintRect(QPageLayout::Inch);
        // The size comes from the image as shown, so the zoom in use has a part in the printed
        // size.
        const double iw = imgView->width() * tppX(), ih = imgView->height() * tppY();
        const preview::Size s = preview::printedSize(iw, ih, inner.width() * 1440, inner.height() * 1440);
        QPainter painter;
        if (!painter.begin(&printer))
            com::raiseError(482, QStringLiteral("Printer"), QStringLiteral("Errore della stampante"));
        // Printer dots per twip: at 600 dots per inch a width of 7200 twips becomes 3000 dots.
        const double dots = printer.resolution() / 1440.0;
        // Draws the picture already scaled for the screen, stretched to the target rectangle.
        painter.drawPixmap(QRectF(0, 0, s.width * dots, s.height * dots), imgView->pixmap(),
                           QRectF(imgView->pixmap().rect()));
        painter.end();
    } catch (const com::ComError &e) {
        showError(e.description());
    }
}

// An unset runner counts as a missing forms library and leads to the message. A runner that
// answers false has run the command and wants the window kept open, so an empty answer and false
// must not be treated alike.
void PreviewWindow::cmdCustomCommand_Click()
{
    const QString id = m_store.m_strCustomCommandID;
    const auto &runner = frmCustomReportPreview::customCommandRunner();
    const std::optional<bool> close = runner ? runner(id) : std::nullopt;
    if (!close) {
        ui::MsgBox(QStringLiteral("Nessun gestore di form definito per eseguire il comando [") + id
                       + QStringLiteral("]"),
                   ui::vbOKOnly);
        return;
    }
    if (*close) Unload();
}

} // namespace printing
