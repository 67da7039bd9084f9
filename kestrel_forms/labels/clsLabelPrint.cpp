/*
 * Keeps a cursor over a sheet of equal labels and moves it label by label, row by row and page by
 * page on a printer or a preview surface. SetParameter comes first: it picks the device, fills in
 * missing label sizes from the paper and has InitOutputDevice reset the cursor and fix the page
 * size. Until there is a device, whatever goes through surface() raises error 482. NextLabel then
 * advances the shared position, and EndLabels rewinds it and may end the print job. Script
 * variables live beside this state and survive a new SetParameter, while PrintObject shows an
 * outside object in its own window, sized from the same page settings.
 */
#include "kestrel_forms/labels/clsLabelPrint.h"

#include "kestrel_forms/common/modForm.h"

#include "printing/ObjectView.h"
#include "printing/PainterSurface.h"
#include "printing/ScriptVariables.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/controls/Printing.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QScreen>

#include <cmath>
#include <limits>

namespace kforms {

namespace {

// An inch is 1440 twips or 25.4 mm, so a millimetre is about 56.69 twips.
constexpr double kTwipsPerMm = 1440.0 / 25.4;
// Red sits in the low byte of a colour value.
constexpr int32_t kRed = 255;

// Decides by type name, ignoring case, whether a surface is cleared before a run and keeps its own
// size as the limit in SetupTargetScale; other previews are sized from the screen.
bool isPictureType(const QString &typeName)
{
    const QString upper = typeName.toUpper();
    return upper.contains(QLatin1String("PICTURE")) || upper.contains(QLatin1String("IMAGE"));
}

// A millimetre length as the printer takes it: whole twips.
double throughTwips(double mm) { return std::nearbyint(mm * kTwipsPerMm) / kTwipsPerMm; }

// Tested before the increment, so a counter at 32767 raises the overflow error and keeps its value
// instead of wrapping to a negative one.
void grow(int16_t &counter)
{
    if (counter == std::numeric_limits<int16_t>::max()) com::raiseError(com::vbErrOverflow);
    ++counter;
}

// The screen in millimetres at the preview surfaces' 96 dots per inch.
QSizeF screenMm()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen 1024 x 768 pixels stand in, which gives about 270.9 x 203.2 mm.
    const QSize px = screen ? screen->size() : QSize(1024, 768);
    return QSizeF(px.width() * 25.4 / 96.0, px.height() * 25.4 / 96.0);
}

} // namespace

// Defined here because the header only declares ScriptVariables, and the unique_ptr holding it
// needs the complete type to destroy it.
clsLabelPrint::clsLabelPrint() = default;

clsLabelPrint::~clsLabelPrint()
{
    // ForceEndDocument swallows only ComError, so this outer catch is needed for other exceptions;
    // one leaving a destructor would terminate the program.
    try {
        EndLabels();
    } catch (...) {
        // Releasing the object must not throw; ending the job ignores its errors already.
    }
}

void clsLabelPrint::raiseMessage(const QString &text) const
{
    modOSWinUtil::RaiseComponentError(QString::fromLatin1(modForm::kProductName), QStringLiteral("clsLabelPrint"),
                                      modOSWinUtil::kMessageErrorCode, text);
}

printing::ReportSurface &clsLabelPrint::surface() const
{
    // The old printer object without printers failed on its first use.
    if (!m_objDevice) com::raiseError(482, QStringLiteral("Printer"), QStringLiteral("Errore della stampante"));
    return *m_objDevice;
}

// False also when there is no device, so Preview() then answers true; callers that go on to draw
// still meet the check in surface().
bool clsLabelPrint::onPrinter() const
{
    return m_objDevice && m_objDevice->kind() == printing::ReportSurface::Kind::Printer;
}

bool clsLabelPrint::Preview() const { return !onPrinter(); }

// The printer of a name becomes the current printer; the page object keeps
// drawing on the job it has when that is the same printer, so that runs
// which do not end the document fill one document.
void clsLabelPrint::chooseDevice(const com::Variant &device)
{
    if (device.isObject()) {
        auto surface = std::dynamic_pointer_cast<printing::ReportSurface>(device.toObject());
        if (!surface) com::raiseError(com::vbErrTypeMismatch);
        // Assigned only after the cast has succeeded, so an object of another type raises the
        // mismatch and leaves the former device in place.
        m_objDevice = std::move(surface);
        return;
    }
    const QString name = device.toString();
    // With the device emptied, SetParameter fails later: with the "Nessuna stampante" message if a
    // label size is zero, otherwise with error 482 from InitOutputDevice.
    if (ui::Printers().empty()) {
        m_objDevice.reset();
        return;
    }
    const ui::PrinterInfo printer = modOSWinUtil::GetPrinterByName(name, true);
    auto *current = dynamic_cast<printing::PrinterSurface *>(m_objDevice.get());
    // Compares the name GetPrinterByName found, not the one passed in, so two names that lead to
    // the same printer keep the same job.
    if (current && current->deviceName() == printer.DeviceName) return;
    m_objDevice = std::make_shared<printing::PrinterSurface>(printer.DeviceName);
}

void clsLabelPrint::SetParameter(const com::Variant &p_vntDevice, float p_sngLabelHeight, float p_sngLabelWidth,
                                 float p_sngLabelTop, float p_sngLabelLeft, int16_t p_intModuleColumns,
                                 bool p_blnAutoEndDocument, bool p_blnHorizontalOrientation,
                                 float p_sngForceModuleHeight, const QString &)
{
    chooseDevice(p_vntDevice);
    m_sngLabelWidth = p_sngLabelWidth;
    m_sngLabelHeight = p_sngLabelHeight;
    m_intModuleColumns = p_intModuleColumns;
    m_sngLabelTop = p_sngLabelTop;
    m_sngForceModuleHeight = p_sngForceModuleHeight;
    m_sngLabelLeft = p_sngLabelLeft;
    m_blnAutoEndDocument = p_blnAutoEndDocument;
    m_blnHorizontalOrientation = p_blnHorizontalOrientation;
    m_sngCurPosTextY = 0;

    // A zero size means the paper's size, so a printer is needed here even when the device passed
    // in is a picture or preview surface.
    if (m_sngLabelHeight == 0 || m_sngLabelWidth == 0) {
        if (ui::Printers().empty())
            raiseMessage(QStringLiteral("Nessuna stampante configurata.\r\r"
                                        "Impossibile stabilire le dimensioni predefinite del foglio..."));
        // A device that is no name selects the default printer.
        const QString name = p_vntDevice.isObject() ? QString() : p_vntDevice.toString();
        const ui::PrinterInfo current = modOSWinUtil::GetPrinterByName(name, true);
        if (!m_objDevice) m_objDevice = std::make_shared<printing::PrinterSurface>(current.DeviceName);
        // The paper as the printer has it before the orientation is applied.
        const printing::PrinterSurface paper(current.DeviceName);
        // Each side is filled on its own: height 0 with width 70 on A4 portrait paper gives a
        // label of 297 x 70 mm.
        if (m_sngLabelHeight == 0) m_sngLabelHeight = float(paper.physicalHeight());
        if (m_sngLabelWidth == 0) m_sngLabelWidth = float(paper.physicalWidth());
    }
    // Must come last, since it computes the page and the preview scale from the fields set above.
    InitOutputDevice();
}

void clsLabelPrint::InitOutputDevice()
{
    // The ignore flag is not among the values reset here, so one set before SetParameter still
    // holds for the next NextLabel.
    m_sngLabelPosX = m_sngLabelPosY = 0;
    m_intPageLabelCount = 0;
    if (m_intModuleColumns == 0) m_intModuleColumns = 1;
    m_intColumn = 0;
    m_lngColor = 0;
    m_intCopyCount = 1;

    printing::ReportSurface &s = surface();
    if (isPictureType(s.typeName())) s.clear();
    if (!onPrinter()) {
        SetupTargetScale(s, false);
    } else {
        // The cast relies on a surface of kind Printer being a PrinterSurface.
        auto &printer = static_cast<printing::PrinterSurface &>(s);
        const int orientation = m_blnHorizontalOrientation ? 2 : 1;
        if (printer.orientation() != orientation) printer.setOrientation(orientation);
        if (m_sngForceModuleHeight > 0) {
            // For 3 columns of 70 mm and a module height of 37 mm, the paper becomes about 210.009
            // x 37.006 mm, that is 11906 x 2098 twips.
            const double height = throughTwips(m_sngForceModuleHeight);
            const double width = throughTwips(double(m_intModuleColumns) * m_sngLabelWidth);
            // The paper is given as the page shows it, so in landscape its sides are turned.
            if (orientation == 2) printer.setCustomPaper(height, width);
            else printer.setCustomPaper(width, height);
        } else if (printer.customPaper()) {
            // The size the old printers fell back to from a size of their own.
            printer.setStandardPaper(QPageSize::Executive);
        }
        // Read after orientation and paper are set, because both change the size that NextLabel
        // compares against.
        m_sngPageHeight = float(printer.physicalHeight());
        m_sngPageWidth = float(printer.physicalWidth());
        if (m_sngLabelHeight == 0) m_sngLabelHeight = m_sngPageHeight;
        if (m_sngLabelWidth == 0) m_sngLabelWidth = m_sngPageWidth;
        printer.setScale(printer.physicalWidth(), printer.physicalHeight());
    }
    setColor(m_lngColor);
    // Variables are created only if there are none, so values a script stored outlive a change of
    // device or label size.
    if (!m_colVars) ResetVars();
}

// Fits the sheet to the target by its longer side and derives the other from the proportions. Top
// 10, height 37, left 10 and 3 columns of 70 give a sheet of 220 x 47 mm; on a 1024 x 768 screen
// the preview is about 257.4 mm wide and 55 mm high.
void clsLabelPrint::SetupTargetScale(printing::ReportSurface &target, bool wholePage)
{
    double h = 0, w = 0;
    if (!wholePage) {
        h = double(m_sngLabelTop) + m_sngLabelHeight;
        w = double(m_intModuleColumns) * m_sngLabelWidth + m_sngLabelLeft;
    }
    if (isPictureType(target.typeName())) {
        if (h > w) target.setPhysicalSize(target.physicalHeight() / (h / w), target.physicalHeight());
        else if (w > 0) target.setPhysicalSize(target.physicalWidth(), target.physicalWidth() / (w / h));
    } else {
        const QSizeF screen = screenMm();
        if (h > w) target.setPhysicalSize(0.95 * screen.height() / (h / w), 0.95 * screen.height());
        else if (w > 0) target.setPhysicalSize(0.95 * screen.width(), 0.95 * screen.width() / (w / h));
    }
    // The extra millimetre keeps the right and bottom outlines of the last label inside the scale;
    // the page size stored below does not include it.
    target.setScale(w + 1, h + 1);
    if (!wholePage) {
        m_sngPageHeight = float(h);
        m_sngPageWidth = float(w);
    }
}

// The ratio of a preview's sheet scale to its physical size (1 on the printer).
double clsLabelPrint::previewRatio() const
{
    const printing::ReportSurface &s = surface();
    // The height test also prevents a division by zero on a surface that has no size yet.
    if (onPrinter() || s.physicalHeight() <= 0) return 1;
    return s.scaleHeight() / s.physicalHeight();
}

void clsLabelPrint::NextLabel()
{
    // The flag works once: the position stays where it is, so the next label is drawn in the place
    // of the ignored one.
    if (m_blnIgnoreLabel) {
        m_blnIgnoreLabel = false;
        return;
    }
    // The outline is drawn before the position moves, so it frames the label just finished.
    // Without a device, surface() raises the error here.
    if (!onPrinter()) {
        const double x = originX(), y = originY();
        surface().box(x, y, x + m_sngLabelWidth, y + m_sngLabelHeight, printing::ReportSurface::Outline, kRed);
    }
    grow(m_intColumn);
    grow(m_intPageLabelCount);
    if (m_intColumn < m_intModuleColumns) {
        m_sngLabelPosX += m_sngLabelWidth;
    } else {
        m_intColumn = 0;
        m_sngLabelPosX = 0;
        m_sngLabelPosY += m_sngLabelHeight;
        // With a 297 mm page and 37 mm labels, the eighth row ends at 296 and fits; a ninth would
        // end at 333, so the page turns. A preview has no further page and starts again at the top
        // of the same surface.
        if (m_sngLabelPosY + m_sngLabelHeight > m_sngPageHeight) {
            if (onPrinter()) m_objDevice->newPage();
            m_sngLabelPosY = 0;
            m_intPageLabelCount = 0;
        }
    }
    m_sngCurPosTextY = 0;
}

void clsLabelPrint::ForceEndDocument()
{
    // Does nothing on a preview or without a device, so EndLabels can call it without checking.
    if (!onPrinter()) return;
    try {
        m_objDevice->endDoc();
    } catch (const com::ComError &) {
        // The job's own end errors are ignored.
    }
}

// Also run by the destructor, so with automatic end an explicit call is followed by a second
// endDoc on the same device. The page label count is left as it was.
void clsLabelPrint::EndLabels()
{
    if (m_blnAutoEndDocument) ForceEndDocument();
    m_sngLabelPosY = 0;
    m_sngLabelPosX = 0;
    m_intColumn = 0;
}

// InitOutputDevice sets the count to 1, so the first call after SetParameter returns 2.
int16_t clsLabelPrint::NextCopy()
{
    grow(m_intCopyCount);
    return m_intCopyCount;
}

// The colour is remembered before the device is reached, so Color() reports the new value even if
// surface() raises.
void clsLabelPrint::setColor(int32_t p_lngColor)
{
    m_lngColor = p_lngColor;
    surface().setColor(uint32_t(p_lngColor));
}

void clsLabelPrint::SetFont(int16_t p_intSize, bool p_blnBold, bool p_blnItalic, const QString &p_strFontName,
                            bool p_blnUnderline)
{
    printing::ReportSurface &s = surface();
    // An empty name keeps the current typeface, whereas size, bold, italic and underline are
    // replaced on each call.
    if (!p_strFontName.isEmpty()) s.setFontName(p_strFontName);
    // Font size follows the physical surface while positions follow its scale, so text must grow
    // with the preview. In the example of 48 scale units on 55 mm the ratio is about 0.873, and 10
    // points become about 11.5.
    s.setFontSize(double(p_intSize) / previewRatio());
    s.setFontBold(p_blnBold);
    s.setFontItalic(p_blnItalic);
    s.setFontUnderline(p_blnUnderline);
}

// ---------------------------------------------------------------- variables

com::Variant clsLabelPrint::Vars(const com::Variant &p_vntItem) const
{
    const com::Variant *v = m_colVars ? m_colVars->find(p_vntItem) : nullptr;
    return v ? *v : com::Variant();
}

void clsLabelPrint::setVars(const com::Variant &p_vntItem, const com::Variant &vNewValue)
{
    if (!m_colVars) ResetVars();
    m_colVars->set(p_vntItem, vNewValue);
}

// Differs from Vars and Strs only in what a missing item gives: 0 here, an empty string in Strs,
// an empty Variant in Vars. A stored value comes back unconverted, so a text read through Nums is
// still a text.
com::Variant clsLabelPrint::Nums(const com::Variant &p_vntItem) const
{
    const com::Variant *v = m_colVars ? m_colVars->find(p_vntItem) : nullptr;
    return v ? *v : com::Variant(int16_t(0));
}

com::Variant clsLabelPrint::Strs(const com::Variant &p_vntItem) const
{
    const com::Variant *v = m_colVars ? m_colVars->find(p_vntItem) : nullptr;
    return v ? *v : com::Variant(QString());
}

int16_t clsLabelPrint::VarsCount() const { return int16_t(m_colVars ? m_colVars->count() : 0); }

// Replaces the whole store, so pointers obtained from the old one's find are no longer valid.
void clsLabelPrint::ResetVars() { m_colVars = std::make_unique<printing::ScriptVariables>(); }

// ---------------------------------------------------------------- outside objects

void clsLabelPrint::PrintObject(const QString &p_strClassProgrID, const QString &p_strFileNameSetting,
                                const QString &p_strPrintMethod)
{
    const bool preview = Preview();
    printing::itfObjectView *view = printing::objectView();
    com::DispatchPtr object;
    if (view) object = view->SetObject(p_strClassProgrID, QStringLiteral("CustomObject"), p_strPrintMethod, preview, false);

    // The window takes the page's proportions, turned when the printer is.
    double h = 0, w = 0;
    // Page size by preference: the forced module, the printer in use, the current printer when
    // previewing, then A4.
    if (m_sngForceModuleHeight > 0) {
        h = m_sngForceModuleHeight;
        w = double(m_intModuleColumns) * m_sngLabelWidth;
    } else if (onPrinter()) {
        h = m_objDevice->physicalHeight();
        w = m_objDevice->physicalWidth();
    } else if (!ui::Printers().empty()) {
        const printing::PrinterSurface printer(ui::Printer().DeviceName);
        h = printer.physicalHeight();
        w = printer.physicalWidth();
    } else {
        h = 297;   // no printer: an A4 sheet
        w = 210;
    }
    const int wanted = m_blnHorizontalOrientation ? 2 : 1;
    const int current = onPrinter() ? m_objDevice->orientation() : 1;
    // A printer that is already turned reports turned sides, so they are swapped only when its
    // orientation differs from the wanted one. With no printer and landscape wanted, 297 x 210
    // becomes 210 high and 297 wide.
    if (current != wanted) std::swap(h, w);
    if (view) view->SizeToPage(w, h);

    qsizetype at = p_strFileNameSetting.indexOf(QLatin1Char('='));
    const bool assignment = at >= 0;
    // An equals sign takes precedence over a space, even a space before it. "navigate pagina.htm"
    // calls the method navigate with "pagina.htm", while "Name=a b" sets the property Name to "a
    // b". With neither character nothing is invoked.
    if (!assignment) at = p_strFileNameSetting.indexOf(QLatin1Char(' '));
    if (at >= 0) {
        try {
            com::Variant value(p_strFileNameSetting.mid(at + 1));
            com::invoke(object, p_strFileNameSetting.left(at), assignment ? com::DispKind::Let : com::DispKind::Method,
                        std::span<com::Variant>(&value, 1));
        } catch (const com::ComError &e) {
            // The window is unloaded first because raiseMessage does not return, and ShowModal
            // below is then never reached.
            if (view) view->Unload();
            raiseMessage(QStringLiteral("Impostazione del file fallita mediante il medoto/propriet\u00e0:\r") +
                         p_strFileNameSetting + QStringLiteral("\r\rError: ") + e.description());
        }
    }
    if (view) view->ShowModal();
}

} // namespace kforms
