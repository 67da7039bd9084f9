#include "quorvik/ui/fiscal/clsScriptPrinter.h"

#include "printing/PainterSurface.h"
#include "printing/ReportSurface.h"

#include "com/ComError.h"
#include "ui/controls/Printing.h"
#include "ui/runtime/Screen.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPrinterInfo>

namespace quorvik {

namespace {

constexpr uint32_t kRed = 255;
constexpr uint32_t kGreen = 65280;
constexpr int32_t kErrInvalidPicture = 481;
constexpr double kMmPerTwip = 25.4 / 1440.0;

/// The current printer as a surface; none when no printer is installed.
std::shared_ptr<printing::ReportSurface> currentPrinter()
{
    const ui::PrinterInfo printer = ui::Printer();
    if (printer.isNull()) return nullptr;
    return std::make_shared<printing::PrinterSurface>(printer.DeviceName);
}

/// The current printer's paper in millimetres, found without starting a
/// job; false when no printer is installed.
bool currentPaper(double &widthMm, double &heightMm)
{
    const ui::PrinterInfo printer = ui::Printer();
    if (printer.isNull()) return false;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.DeviceName);
    // A printer the system does not know (a PDF file printer) has A4 paper.
    const QSizeF mm = (info.isNull() ? QPageSize(QPageSize::A4) : info.defaultPageSize()).size(QPageSize::Millimeter);
    widthMm = mm.width();
    heightMm = mm.height();
    return true;
}

} // namespace

clsScriptPrinter::clsScriptPrinter() = default;

clsScriptPrinter::~clsScriptPrinter()
{
    try {
        EndTickets();
    } catch (const com::ComError &) {
        // A job that cannot end has nothing more to lose.
    }
}

printing::ReportSurface &clsScriptPrinter::surface() const
{
    if (!m_device) com::raiseError(com::vbErrObjectNotSet);
    return *m_device;
}

bool clsScriptPrinter::onPrinter() const { return m_device && m_device->kind() == printing::ReportSurface::Kind::Printer; }

void clsScriptPrinter::SetPrinter(const com::Variant &p_vntDevice, float p_sngTicketHeight, float p_sngTicketWidth,
                                  float p_sngTicketTop, float p_sngTicketLeft, int16_t p_intModuleColumns,
                                  float p_sngTicketRowsDim, float p_sngTicketRowsTop, float p_sngTicketRowsBottom,
                                  const QString &p_strBackImageFile, float p_sngBottomImageBorder)
{
    if (p_vntDevice.isObject()) {
        m_device = std::dynamic_pointer_cast<printing::ReportSurface>(p_vntDevice.toObject());
        if (!m_device) com::raiseError(com::vbErrTypeMismatch);
    } else {
        const QString name = p_vntDevice.toString();
        for (const ui::PrinterInfo &p : ui::Printers()) {
            if (p.DeviceName == name) {
                ui::setPrinter(p);
                break;
            }
        }
        m_device = currentPrinter();
    }
    m_ticketHeight = p_sngTicketHeight;
    m_ticketWidth = p_sngTicketWidth;
    m_ticketTop = p_sngTicketTop;
    m_ticketLeft = p_sngTicketLeft;
    m_moduleColumns = p_intModuleColumns;
    m_rowsDim = p_sngTicketRowsDim;
    m_rowsTop = p_sngTicketRowsTop;
    m_rowsBottom = p_sngTicketRowsBottom;
    m_backImageFile = p_strBackImageFile;
    m_bottomImageBorder = p_sngBottomImageBorder;
    m_backImage = QImage();
    if (!m_backImageFile.isEmpty()) {
        if (!QFileInfo::exists(m_backImageFile)) com::raiseError(com::vbErrFileNotFound);
        if (!m_backImage.load(m_backImageFile)) com::raiseError(kErrInvalidPicture);
    }
    InitializeVars();
}

void clsScriptPrinter::InitializeVars()
{
    m_ticketX = m_ticketY = m_rowOffset = 0;
    m_column = 0;
    m_ticketCount = 0;
    m_rowPrinting = m_picturePainted = false;
    if (m_moduleColumns == 0) m_moduleColumns = 1;
    printing::ReportSurface &s = surface();

    // The printer's page, or for a preview the current printer's.
    double pageW = 0, pageH = 0;
    bool paper = true;
    if (onPrinter()) {
        pageW = s.physicalWidth();
        pageH = s.physicalHeight();
    } else {
        paper = currentPaper(pageW, pageH);
    }
    if (paper) {
        if (m_ticketHeight == 0) m_ticketHeight = float(pageH - m_ticketTop);
        if (m_ticketWidth == 0) m_ticketWidth = float((pageW - m_ticketLeft) / m_moduleColumns);
    }
    if (onPrinter()) {
        s.setScale(s.physicalWidth(), s.physicalHeight());
        return;
    }
    const double sheetH = double(m_ticketHeight) + m_ticketTop;
    const double sheetW = double(m_moduleColumns) * m_ticketWidth + m_ticketLeft;
    if (sheetH <= 0 || sheetW <= 0) return;
    if (sheetH > sheetW) {
        const double height = 0.9 * ui::Screen::Height() * kMmPerTwip;
        s.setPhysicalSize(height * sheetW / sheetH, height);
    } else {
        const double width = 0.85 * ui::Screen::Width() * kMmPerTwip;
        s.setPhysicalSize(width, width * sheetH / sheetW);
    }
    s.setScale(sheetW, sheetH);
}

float clsScriptPrinter::CurX() const { return m_ticketLeft + m_ticketX; }

float clsScriptPrinter::CurY() const
{
    float y = m_ticketTop + m_ticketY;
    if (m_rowPrinting) y += m_rowsTop + m_rowOffset;
    return y;
}

bool clsScriptPrinter::LastRow() const
{
    if (m_rowOffset == 0) return false;
    return m_rowsTop + m_rowOffset + 2 * m_rowsDim >= m_rowsBottom;
}

void clsScriptPrinter::setRowPrinting(bool on)
{
    if (on != m_rowPrinting) m_rowOffset = 0;
    m_rowPrinting = on;
}

void clsScriptPrinter::LoadBackImage()
{
    if (m_backImage.isNull()) return;
    surface().drawImage(m_backImageFile, m_ticketLeft + m_ticketX, m_ticketTop + m_ticketY, m_ticketWidth,
                        m_ticketHeight - m_bottomImageBorder);
}

void clsScriptPrinter::paintBackImageOnce()
{
    if (m_picturePainted) return;
    LoadBackImage();
    m_picturePainted = true;
}

void clsScriptPrinter::TxtOut(float p_sngPosY, float p_sngPosX, const QString &p_strText)
{
    paintBackImageOnce();
    surface().printText(CurX() + p_sngPosX, CurY() + p_sngPosY, p_strText);
}

void clsScriptPrinter::BoxOut(float p_sngPosY, float p_sngPosX, float p_sngDimY, float p_sngDimX)
{
    paintBackImageOnce();
    const double x = CurX() + p_sngPosX;
    const double y = CurY() + p_sngPosY;
    surface().box(x, y, x + p_sngDimX, y + p_sngDimY, printing::ReportSurface::Outline);
}

void clsScriptPrinter::NextTicket()
{
    paintBackImageOnce();
    printing::ReportSurface &s = surface();
    const double left = double(m_ticketLeft) + m_ticketX;
    const double top = double(m_ticketTop) + m_ticketY;
    if (!onPrinter()) {
        s.box(left + 1, top + 1, left + m_ticketWidth - 1, top + m_ticketHeight - 1, printing::ReportSurface::Outline, kRed);
        s.box(left + 1, top + m_rowsTop + 1, left + m_ticketWidth - 1, top + m_rowsBottom - 1,
              printing::ReportSurface::Outline, kGreen);
    }
    ++m_column;
    if (m_column < m_moduleColumns) {
        m_ticketX += m_ticketWidth;
    } else {
        m_column = 0;
        m_ticketX = 0;
        m_ticketY += m_ticketHeight;
        if (m_ticketY + m_ticketHeight >= s.scaleHeight() && onPrinter()) {
            s.newPage();
            m_ticketY = 0;
        }
    }
    ++m_ticketCount;
    m_picturePainted = false;
}

void clsScriptPrinter::NextTicketRow()
{
    if (LastRow()) NextTicket();
    else m_rowOffset += m_rowsDim;
}

void clsScriptPrinter::SetFont(int16_t p_intSize, bool p_blnBold, bool p_blnItalic, const QString &p_strFontName)
{
    printing::ReportSurface &s = surface();
    if (!p_strFontName.isEmpty()) s.setFontName(p_strFontName);
    if (onPrinter() || s.scaleHeight() == 0) s.setFontSize(p_intSize);
    else s.setFontSize(p_intSize * (s.physicalHeight() / s.scaleHeight()));
    s.setFontBold(p_blnBold);
    s.setFontItalic(p_blnItalic);
}

void clsScriptPrinter::EndTickets()
{
    if (onPrinter()) m_device->endDoc();
    m_ticketX = m_ticketY = 0;
    m_column = 0;
}

} // namespace quorvik
