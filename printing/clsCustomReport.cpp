#include "printing/clsCustomReport.h"

#include "printing/devices_p.h"
#include "printing/report_p.h"
#include "printing/ScriptVariables.h"

#include "os/modOSWinUtil.h"

#include <cmath>

namespace printing {

namespace {

const QString kExcel = QStringLiteral("[ Microsoft Excel ]");
const QString kCalc = QStringLiteral("[ Open Office Calc ]");
const QString kSheetPrefix = QStringLiteral("\\ ");

bool isPictureType(const QString &typeName)
{
    const QString upper = typeName.toUpper();
    return upper.contains(QLatin1String("PICTURE")) || upper.contains(QLatin1String("IMAGE"));
}

} // namespace

ReportSurface::~ReportSurface() = default;

void ReportSurface::writeCell(int, int, const com::Variant &) { raiseNoSuchMember(); }

void ReportSurface::raiseNoSuchMember() { com::raiseError(com::vbErrNoSuchMember); }

// ---------------------------------------------------------------- life

clsCustomReport::clsCustomReport() = default;

clsCustomReport::~clsCustomReport()
{
    try {
        EndReports();
    } catch (...) {
        // Releasing the object must not throw; the printer's own end-of-job
        // errors are ignored by EndReports already.
    }
}

void clsCustomReport::raiseMessage(const QString &text) const
{
    modOSWinUtil::RaiseComponentError(detail::kProductName, QStringLiteral("clsCustomReport"),
                                      modOSWinUtil::kMessageErrorCode, text);
}

ReportSurface &clsCustomReport::surface() const
{
    if (!m_target) com::raiseError(com::vbErrObjectNotSet);
    return *m_target;
}

void clsCustomReport::SetParameter(const com::Variant &device, float height, float width, float top, float left,
                                   int16_t columns, float rowsDim, float rowsTop, float rowsBottom,
                                   const QString &backImageFile, float bottomImageBorder, const QString &vbScript,
                                   bool horizontal, const QString &groupName, const QString &previewPrinter,
                                   const QString &defaultFontName)
{
    m_reportHeight = height;
    m_reportWidth = width;
    m_heightFromDevice = height == 0;
    m_widthFromDevice = width == 0;
    m_top = top;
    m_left = left;
    m_columns = columns;
    m_rowDim = rowsDim;
    m_rowsTop = rowsTop;
    m_backImageFile = backImageFile;
    m_bottomImageBorder = bottomImageBorder;
    m_vbScript = vbScript;
    m_horizontal = horizontal;
    m_groupName = groupName;
    m_previewPrinter = previewPrinter;
    m_defaultFontName = defaultFontName;
    m_rowDimCur = m_rowDim;
    m_rowDimText = 0;

    chooseTarget(device);

    m_backImageLoaded = false;
    m_backImagePath.clear();
    const QString image = detail::trimRight(m_backImageFile);
    if (!usesSheet() && !image.isEmpty()) {
        const QString path = modOSWinUtil::ResolveAppPath(image, detail::programFolder());
        double w = 0, h = 0;
        if (m_target) m_target->imageSize(path, w, h);
        if (m_target && (w <= 0 || h <= 0)) com::raiseError(com::vbErrFileNotFound, QStringLiteral("clsCustomReport"), path);
        m_backImagePath = path;
        m_backImageLoaded = m_target != nullptr;
    }

    setReportRowsBottom(rowsBottom);
    InitializeVars();
}

void clsCustomReport::chooseTarget(const com::Variant &device)
{
    m_target.reset();
    m_previewWindow.reset();
    m_application.reset();
    m_appKind.clear();
    m_handedWidth = m_handedHeight = 0;
    if (device.isObject()) {
        com::DispatchPtr object = device.toObject();
        if (object && isPictureType(object->typeName())) {
            m_target = std::dynamic_pointer_cast<ReportSurface>(object);
            if (!m_target) com::raiseError(com::vbErrTypeMismatch);
            m_handedWidth = m_target->physicalWidth();
            m_handedHeight = m_target->physicalHeight();
        } else {
            m_previewWindow = object;
        }
        return;
    }
    const QString name = device.toString();
    if (name.startsWith(kSheetPrefix)) {
        const QString kind = name.mid(kSheetPrefix.size());
        if (kind == kExcel || kind == kCalc) {
            m_target = detail::openSheet(kind, m_backImageFile);
            m_application = m_target;
            m_appKind = kind;
        }
        return;
    }
    m_target = detail::openPrinter(name);
}

void clsCustomReport::ChangePrinter(const QString &p_strDeviceName)
{
    if (m_target && m_target->kind() == ReportSurface::Kind::Printer) {
        try {
            m_target->endDoc();
        } catch (...) {
            // An ended job's errors are ignored, as at the end of a report.
        }
    }
    m_previewWindow.reset();
    m_target = detail::openPrinter(p_strDeviceName);
    InitializeVars();
}

void clsCustomReport::InitializeVars()
{
    m_totalModulePrinted = m_rowPrinting = m_moduleHasOutput = m_ignoreNextNewRow = m_ignoreNextDataRow = false;
    m_moduleX = m_moduleY = m_rowOffset = 0;
    m_columnIndex = m_moduleCount = 0;
    if (m_columns == 0) m_columns = 1;
    m_color = 0;

    if (!usesSheet()) {
        const bool printer = m_target && m_target->kind() == ReportSurface::Kind::Printer && !m_previewWindow;
        if (!printer) {
            if (m_target && m_target->kind() == ReportSurface::Kind::Picture) m_target->clear();
            if (m_previewWindow) {
                if (m_copyNumber <= 1 && detail::callWindow(m_previewWindow, "PageCount").toLong() == 0)
                    detail::callWindow(m_previewWindow, "PageClear");
                m_target = detail::surfaceOf(detail::callWindow(m_previewWindow, "PageAdd"));
                surface().clear();
            }
            SizeOutputSurface(false);
        } else {
            ReportSurface &p = surface();
            const int orientation = m_horizontal ? 2 : 1;
            if (p.orientation() != orientation) p.setOrientation(orientation);
            if (m_reportHeight == 0) m_reportHeight = float(p.physicalHeight() - 2.0 * m_top);
            if (m_reportWidth == 0) m_reportWidth = float((p.physicalWidth() - 2.0 * m_left) / m_columns);
            p.setScale(p.physicalWidth(), p.physicalHeight());
        }
        setColor(int32_t(m_color));
    }
    if (!m_vars) ResetVars();
}

void clsCustomReport::measuringPaper(double &width, double &height, bool &turned) const
{
    int orientation = 1;
    if (!detail::measuringPaper(m_previewPrinter, width, height, orientation)) raiseMessage(detail::noPrinterText());
    turned = orientation != (m_horizontal ? 2 : 1);
}

void clsCustomReport::setWholePage()
{
    double paperW = 0, paperH = 0;
    bool turned = false;
    measuringPaper(paperW, paperH, turned);
    m_reportWidth = float(turned ? paperH : paperW);
    m_reportHeight = float(turned ? paperW : paperH);
}

void clsCustomReport::SizeOutputSurface(bool wholePage)
{
    ReportSurface &s = surface();
    double sheetW = 0, sheetH = 0;
    if (wholePage) {
        setWholePage();
        sheetW = m_reportWidth;
        sheetH = m_reportHeight;
    } else {
        if (m_reportHeight == 0 || m_reportWidth == 0) {
            double paperW = 0, paperH = 0;
            bool turned = false;
            measuringPaper(paperW, paperH, turned);
            if (m_reportHeight == 0) m_reportHeight = float(turned ? paperW : paperH);
            if (m_reportWidth == 0) m_reportWidth = float((turned ? paperH : paperW) / m_columns);
        }
        sheetW = double(m_columns) * m_reportWidth + m_left;
        sheetH = double(m_reportHeight) + m_top;
    }
    if (s.kind() == ReportSurface::Kind::Picture && !m_previewWindow && sheetW > 0 && sheetH > 0) {
        // A surface handed in keeps one side and takes the sheet's proportions.
        // Measured on its size as handed in, so that a sheet turned later
        // fits the same box.
        const double boxW = m_handedWidth > 0 ? m_handedWidth : s.physicalWidth();
        const double boxH = m_handedHeight > 0 ? m_handedHeight : s.physicalHeight();
        if (sheetH > sheetW) s.setPhysicalSize(boxH * sheetW / sheetH, boxH);
        else s.setPhysicalSize(boxW, boxW * sheetH / sheetW);
    } else if (s.kind() != ReportSurface::Kind::Printer) {
        s.setPhysicalSize(sheetW, sheetH);
    }
    s.setScale(double(m_columns) * m_reportWidth + m_left, double(m_top) + m_reportHeight);
}

void clsCustomReport::setReportRowsBottom(float p_sngPos)
{
    if (p_sngPos != 0) {
        m_rowsBottom = p_sngPos;
        return;
    }
    double w = 0, h = 0;
    bool turned = false;
    measuringPaper(w, h, turned);
    m_rowsBottom = float((turned ? w : h) - m_top);
}

void clsCustomReport::setHorizontalOrientation(bool p_blnHoriz)
{
    // Sizes taken from the device are measured again on the turned page.
    if (p_blnHoriz != m_horizontal) {
        if (m_heightFromDevice) m_reportHeight = 0;
        if (m_widthFromDevice) m_reportWidth = 0;
    }
    m_horizontal = p_blnHoriz;
    InitializeVars();
}

void clsCustomReport::EndReports()
{
    if (!usesSheet()) {
        if (m_target && m_target->kind() == ReportSurface::Kind::Printer && !m_previewWindow) {
            try {
                m_target->endDoc();
            } catch (...) {
                // An error of the printer's end of document is ignored.
            }
        }
        m_previewWindow.reset();
    } else {
        // The workbook is written and handed to the desktop's program.
        ReportSurfacePtr sheet = m_target;
        m_application.reset();
        m_appKind.clear();
        m_target.reset();
        if (sheet) sheet->endDoc();
    }
    m_target.reset();
    m_moduleX = m_moduleY = 0;
    m_columnIndex = 0;
}

// ---------------------------------------------------------------- positions

float clsCustomReport::CurX() const { return m_left + m_moduleX; }

float clsCustomReport::CurY() const
{
    const float y = m_top + m_moduleY;
    if (!m_rowPrinting) return y;
    return detail::round2(y + m_rowsTop + m_rowOffset);
}

void clsCustomReport::setCurY(float p_nNewPos) { m_rowOffset += p_nNewPos - CurY(); }

float clsCustomReport::RowY(bool bAbsolute) const
{
    if (!m_rowPrinting || bAbsolute) return m_rowsTop + m_rowOffset;
    return 0;
}

bool clsCustomReport::LastRow() const
{
    const float p = m_rowsTop + m_rowOffset;
    if (m_ignoreNextNewRow) return p + m_rowDim >= m_rowsBottom;
    return p + 2.0f * m_rowDim >= m_rowsBottom;
}

float clsCustomReport::AvailableRowDim() const { return m_rowsBottom - (m_rowsTop + m_rowOffset); }
float clsCustomReport::AvailableRows() const { return AvailableRowDim() / m_rowDim; }
bool clsCustomReport::ValidateRowDim() const { return AvailableRowDim() >= m_rowDim; }

float clsCustomReport::AvailableRowDimNext() const
{
    const float advance = m_ignoreNextNewRow ? 0.0f : m_rowDimCur;
    return m_rowsBottom - (m_rowsTop + m_rowOffset + advance);
}
float clsCustomReport::AvailableRowsNext() const { return AvailableRowDimNext() / m_rowDim; }
bool clsCustomReport::ValidateRowDimNext() const { return AvailableRowDimNext() >= m_rowDim; }

// ---------------------------------------------------------------- modules and rows

void clsCustomReport::BeginModuleOutput()
{
    if (!m_moduleHasOutput && !usesSheet()) LoadBackImage();
    m_moduleHasOutput = true;
}

void clsCustomReport::CommitPreviewPage()
{
    detail::callWindow(m_previewWindow, "CommitAddingPage");
    m_target = detail::surfaceOf(detail::callWindow(m_previewWindow, "PageAdd"));
}

void clsCustomReport::NextReportModule()
{
    BeginModuleOutput();
    if (m_markOutputAreas && !usesSheet()) {
        ReportSurface &s = surface();
        const double x = double(m_left) + m_moduleX, y = double(m_top) + m_moduleY;
        s.box(x + 0.5, y + 1, x + m_reportWidth - 0.5, y + m_reportHeight - 0.5, ReportSurface::Outline, 255);
        s.box(x + 0.5, y + m_rowsTop + 0.5, x + m_reportWidth - 0.5, y + m_rowsBottom - 0.5, ReportSurface::Outline,
              65280);
    }
    ++m_columnIndex;
    if (m_columnIndex < m_columns) {
        m_moduleX += m_reportWidth;
    } else {
        m_columnIndex = 0;
        m_moduleX = 0;
        m_moduleY += m_reportHeight;
        if (!usesSheet() && double(m_moduleY) + m_reportHeight >= surface().scaleHeight()) {
            if (m_previewWindow) CommitPreviewPage();
            else if (surface().kind() == ReportSurface::Kind::Printer) surface().newPage();
            // A picture surface handed in is drawn over again.
            m_moduleY = 0;
        }
    }
    ++m_moduleCount;
    m_rowDimCur = m_rowDim;
    m_rowDimText = 0;
    m_moduleHasOutput = false;
    m_rowOffset = 0;
    m_ignoreNextNewRow = true;
}

void clsCustomReport::NewReportRow()
{
    if (!m_ignoreNextNewRow) {
        if (ValidateRowDim()) m_rowOffset += m_rowDimCur;
        else NextReport();
    }
    m_rowDimText = 0;
    m_rowDimCur = m_rowDim;
    detail::pumpEvents();
    m_ignoreNextNewRow = false;
}

void clsCustomReport::RestartRows()
{
    m_rowOffset = 0;
    m_rowDimCur = m_rowDim;
    m_rowDimText = 0;
}

void clsCustomReport::RowEnd()
{
    m_ignoreNextNewRow = false;
    while (!LastRow()) NewReportRow();
}

void clsCustomReport::setCopyNumber(int16_t p_nCopy)
{
    m_copyNumber = p_nCopy;
    m_moduleCount = 0;
}

// ---------------------------------------------------------------- fonts and colour

float clsCustomReport::fontScale() const
{
    const ReportSurface &s = surface();
    if (s.kind() == ReportSurface::Kind::Printer || s.physicalHeight() <= 0) return 1;
    return float(s.scaleHeight() / s.physicalHeight());
}

void clsCustomReport::SetFont(int16_t p_intSize, bool p_blnBold, bool p_blnItalic, const QString &p_strFontName,
                              bool p_blnUnderline)
{
    ReportSurface &s = surface();
    if (!p_strFontName.isEmpty()) {
        s.setFontName(p_strFontName);
        if (detail::trimRight(s.fontName()).toUpper() != detail::trimRight(p_strFontName).toUpper())
            s.setFontName(m_defaultFontName);
    }
    setFontSize(p_intSize);
    s.setFontBold(p_blnBold);
    s.setFontItalic(p_blnItalic);
    s.setFontUnderline(p_blnUnderline);
}

void clsCustomReport::setDefaultFontName(const QString &name) { m_defaultFontName = name; }
bool clsCustomReport::FontBold() const { return surface().fontBold(); }
void clsCustomReport::setFontBold(bool on) { surface().setFontBold(on); }
bool clsCustomReport::FontItalic() const { return surface().fontItalic(); }
void clsCustomReport::setFontItalic(bool on) { surface().setFontItalic(on); }
bool clsCustomReport::FontUnderline() const { return surface().fontUnderline(); }
void clsCustomReport::setFontUnderline(bool on) { surface().setFontUnderline(on); }
QString clsCustomReport::FontName() const { return surface().fontName(); }
void clsCustomReport::setFontName(const QString &name) { surface().setFontName(name); }

int16_t clsCustomReport::FontSize() const
{
    return int16_t(std::nearbyint(surface().fontSize() * fontScale()));
}

void clsCustomReport::setFontSize(int16_t points) { surface().setFontSize(double(points) / fontScale()); }

void clsCustomReport::setColor(int32_t p_lngColor)
{
    m_color = uint32_t(p_lngColor);
    surface().setColor(m_color);
}

// ---------------------------------------------------------------- the rest

bool clsCustomReport::Preview() const
{
    return usesSheet() || m_previewWindow || (m_target && m_target->kind() != ReportSurface::Kind::Printer);
}

com::DispatchPtr clsCustomReport::ExternalAppObject() const { return m_application; }

com::Variant clsCustomReport::Vars(const com::Variant &p_vntItem) const
{
    const com::Variant *v = m_vars ? m_vars->find(p_vntItem) : nullptr;
    return v ? *v : com::Variant();
}

void clsCustomReport::setVars(const com::Variant &p_vntItem, const com::Variant &vNewValue)
{
    if (!m_vars) ResetVars();
    m_vars->set(p_vntItem, vNewValue);
}

com::Variant clsCustomReport::Nums(const com::Variant &p_vntItem) const
{
    const com::Variant *v = m_vars ? m_vars->find(p_vntItem) : nullptr;
    return v ? *v : com::Variant(int16_t(0));
}

com::Variant clsCustomReport::Strs(const com::Variant &p_vntItem) const
{
    const com::Variant *v = m_vars ? m_vars->find(p_vntItem) : nullptr;
    return v ? *v : com::Variant(QString());
}

int16_t clsCustomReport::VarsCount() const { return int16_t(m_vars ? m_vars->count() : 0); }

void clsCustomReport::ResetVars() { m_vars = std::make_unique<ScriptVariables>(); }

} // namespace printing
