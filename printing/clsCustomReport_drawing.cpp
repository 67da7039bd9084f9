// The page object's drawing members: boxes, circles, lines, images, the
// module background, barcodes and outside objects.

#include "printing/clsCustomReport.h"

#include "printing/devices_p.h"
#include "printing/ObjectView.h"
#include "printing/modBarcodeGenerator.h"
#include "printing/report_p.h"

#include "os/modOSWinUtil.h"

#include <cmath>

namespace printing {

namespace {

// All three components are equal, so the byte order of red and blue does not matter.
constexpr int64_t kShadowGrey = 12632256; // RGB 192, 192, 192

// Tells whether a name may be looked up under a folder: "logo.png" and "sub\logo.png" may; a name
// with a leading slash or a drive letter, even "C:logo.png", may not.
bool isRelative(const QString &name)
{
    if (name.isEmpty()) return true;
    const QChar first = name.at(0);
    if (first == QLatin1Char('\\') || first == QLatin1Char('/')) return false;
    return !(name.size() > 1 && name.at(1) == QLatin1Char(':'));
}

// The old paths used "\" between folder and file; here both work.
QString joined(const QString &folder, const QString &name) { return folder + QLatin1Char('\\') + name; }

// Returns the spelling of the path that was found, or an empty string, which ImageOut takes as the
// signal to try the next place.
QString existing(const QString &path)
{
    if (modOSWinUtil::FileExists(path)) return path;
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return modOSWinUtil::FileExists(slashed) ? slashed : QString();
}

} // namespace

void clsCustomReport::BoxOut(float nY, float nX, float nDimY, float nDimX, bool bFill, bool bShadow)
{
    // Comes before the target and the position are read, so whatever it changes in them already
    // counts for this box.
    BeginModuleOutput();
    ReportSurface &s = surface();
    if (usesSheet()) com::raiseError(com::vbErrNoSuchMember);
    const double x = double(CurX()) + nX, y = double(CurY()) + nY;
    // A box under 2 mm on either side gets no shadow. The shadow is drawn first, so the box itself
    // lies on top.
    if (bShadow && std::fabs(nDimY) >= 2 && std::fabs(nDimX) >= 2) {
        const double g = s.pixelSize();
        // Two strips 0.8 mm thick, shifted by one pixel. For a box at x 10, y 10, 40 wide and 20
        // high, leaving the pixel aside, the lower strip spans x 10.8 to 50.8 and y 30 to 30.8;
        // the right one spans x 50 to 50.8 and y 10.8 to 30.8.
        s.box(x + 0.8 + g, y + nDimY + g, x + nDimX + 0.8 + g, y + nDimY + 0.8 + g, ReportSurface::Filled, kShadowGrey);
        s.box(x + nDimX + g, y + 0.8 + g, x + nDimX + 0.8 + g, y + nDimY + 0.8 + g, ReportSurface::Filled, kShadowGrey);
    }
    if (bFill) {
        s.box(x, y, x + nDimX, y + nDimY, ReportSurface::Filled);
        return;
    }
    // The four sides are drawn singly as boxes without thickness, as LineOut does for straight
    // lines.
    s.box(x, y, x + nDimX, y, ReportSurface::Outline);
    s.box(x, y + nDimY, x + nDimX, y + nDimY, ReportSurface::Outline);
    s.box(x, y, x, y + nDimY, ReportSurface::Outline);
    s.box(x + nDimX, y, x + nDimX, y + nDimY, ReportSurface::Outline);
}

void clsCustomReport::CircleOut(float nY, float nX, float nRadius, bool bFill)
{
    BeginModuleOutput();
    if (usesSheet()) com::raiseError(com::vbErrNoSuchMember);
    // Scripts give the vertical value first, the surface takes x first; the swap happens here.
    surface().circle(double(CurX()) + nX, double(CurY()) + nY, nRadius, bFill);
}

void clsCustomReport::LineOut(float nY, float nX, float nToY, float nToX)
{
    BeginModuleOutput();
    ReportSurface &s = surface();
    if (usesSheet()) com::raiseError(com::vbErrNoSuchMember);
    const double x1 = double(CurX()) + nX, y1 = double(CurY()) + nY;
    const double x2 = double(CurX()) + nToX, y2 = double(CurY()) + nToY;
    // Both ends are offsets from the current position, so equal offsets give exactly equal sums
    // and the comparison is reliable. LineOut(5, 0, 5, 100) is horizontal and goes to box; only
    // slanted lines go to line.
    if (x1 != x2 && y1 != y2) s.line(x1, y1, x2, y2);
    else s.box(x1, y1, x2, y2, ReportSurface::Outline);
}

void clsCustomReport::ImageOut(const QString &sFile, float nY, float nX, float nDimY, float nDimX, bool bStretch)
{
    BeginModuleOutput();
    ReportSurface &s = surface();
    if (usesSheet()) com::raiseError(com::vbErrNoSuchMember);
    QString file;
    const bool relative = isRelative(sFile);
    // The images folder wins over the name as given, and the program folder comes last. Absolute
    // names are tried only as given.
    if (!m_imagesBasePath.isEmpty() && relative) file = existing(joined(m_imagesBasePath, sFile));
    if (file.isEmpty()) file = existing(sFile);
    if (file.isEmpty() && relative) file = existing(modOSWinUtil::ResolveAppPath(sFile, detail::programFolder()));
    double naturalW = 0, naturalH = 0;
    // The sizes start at 0, so an image whose size stays unread ends in the same message as a file
    // not found.
    if (!file.isEmpty()) s.imageSize(file, naturalW, naturalH);
    if (file.isEmpty() || naturalW <= 0 || naturalH <= 0) {
        detail::showMessage(QStringLiteral("Impossibile accedere al file dell'immagine:\r") + sFile, 0);
        return;
    }
    const double x = double(CurX()) + nX, y = double(CurY()) + nY;
    double dimX = nDimX, dimY = nDimY;
    // With exactly one size given, the other follows from the proportions: a 100 by 50 image with
    // width 40 gets height 40 * 50 / 100 = 20.
    if (bStretch && ((dimX == 0) != (dimY == 0)) && (dimX > 0 || dimY > 0)) {
        if (dimY == 0) dimY = dimX * naturalH / naturalW;
        else dimX = dimY * naturalW / naturalH;
    }
    if (m_iisCompatibility) {
        // The picture renders itself, whole, on the device in pixels: the
        // box as it is when stretched, else the box reduced with the page,
        // and with a size missing its stored size taken as pixels.
        const double r = fontScale();
        if (dimX != 0 && dimY != 0) {
            if (bStretch) s.drawImage(file, x, y, dimX, dimY);
            else s.drawImage(file, x, y, dimX / r, dimY / r);
        } else {
            // Reached when a size is still 0; the other one, if given, is ignored. With r = 1 the
            // factor is about 56.7, so a natural width of 10 becomes about 567 pixels, which
            // pixelSize turns back into page units.
            const double himetric = r * 1440.0 / 25.4;
            s.drawImage(file, x, y, naturalW * himetric * s.pixelSize(), naturalH * himetric * s.pixelSize());
        }
        return;
    }
    // Without stretching, one missing size is enough to draw the image at its natural size.
    if (dimX == 0 || dimY == 0) s.drawImage(file, x, y, naturalW, naturalH);
    else if (bStretch) s.drawImage(file, x, y, dimX, dimY);
    else s.drawImage(file, x, y, naturalW, naturalH, dimX, dimY);
}

void clsCustomReport::LoadBackImage()
{
    // Tests m_target directly and returns quietly, so a missing target is no error here.
    if (!m_backImageLoaded || !m_target) return;
    // Placed from the module's origin, without the row position. A 297 mm module with a bottom
    // border of 10 gets an image 287 mm high.
    m_target->drawImage(m_backImagePath, double(m_left) + m_moduleX, double(m_top) + m_moduleY, m_reportWidth,
                        double(m_reportHeight) - m_bottomImageBorder);
}

void clsCustomReport::setDefaultImagesBasePath(const QString &path)
{
    // ImageOut adds the separator itself, so "C:\img\" is stored as "C:\img". An empty path turns
    // the lookup in this folder off.
    m_imagesBasePath = path.endsWith(QLatin1Char('\\')) ? path.left(path.size() - 1) : path;
}

float clsCustomReport::Barcode128bOut(float nY, float nX, float barHeight, float p_sngBaseBarDimX,
                                      const QString &sCode, bool p_bUseOldPositioning)
{
    BeginModuleOutput();
    if (usesSheet()) com::raiseError(com::vbErrNoSuchMember);
    // Old positioning doubles only the offsets, not the current position: nX = 10 lands 20 mm from
    // CurX.
    const float k = p_bUseOldPositioning ? 2.0f : 1.0f;
    return modBarcodeGenerator::DrawBarcode128B(surface(), sCode, CurY() + k * nY, CurX() + k * nX, barHeight,
                                                p_sngBaseBarDimX);
}

float clsCustomReport::BarcodeEANOut(float nY, float nX, float barHeight, float p_sngBaseBarDimX, const QString &sCode,
                                     bool p_bUseOldPositioning)
{
    BeginModuleOutput();
    if (usesSheet()) com::raiseError(com::vbErrNoSuchMember);
    const float k = p_bUseOldPositioning ? 2.0f : 1.0f;
    return modBarcodeGenerator::DrawBarcodeEAN(surface(), sCode, CurY() + k * nY, CurX() + k * nX, barHeight,
                                               p_sngBaseBarDimX);
}

void clsCustomReport::PrintObject(const QString &sClassProgrID, const QString &p_strFileNameSetting,
                                  const QString &p_strPrintMethod)
{
    itfObjectView *view = objectView();
    if (!view) {
        detail::showMessage(QStringLiteral("La finestra di visualizzazione degli oggetti non \u00e8 disponibile."), 16);
        return;
    }
    com::DispatchPtr object =
        view->SetObject(sClassProgrID, QStringLiteral("CustomObject"), p_strPrintMethod, Preview(), false);
    if (!object) return;
    // Must run before the report's width and height are read for SizeToPage, so that a size it
    // changes reaches the view.
    setWholePage();
    view->SizeToPage(m_reportWidth, m_reportHeight);

    // "FileName=C:\a.doc" sets the property FileName; "Load C:\a.doc" calls the method Load. Only
    // the first separator splits, so later spaces stay in the value. With no separator, or nothing
    // before it, the step is skipped and the object is still shown.
    qsizetype at = p_strFileNameSetting.indexOf(QLatin1Char('='));
    const bool assignment = at >= 0;
    if (!assignment) at = p_strFileNameSetting.indexOf(QLatin1Char(' '));
    if (at > 0) {
        try {
            com::Variant value(p_strFileNameSetting.mid(at + 1));
            com::invoke(object, p_strFileNameSetting.left(at), assignment ? com::DispKind::Let : com::DispKind::Method,
                        std::span<com::Variant>(&value, 1));
        } catch (const com::ComError &e) {
            // raiseMessage does not return, so the view has to be unloaded first; ShowModal is
            // never reached on this path.
            view->Unload();
            raiseMessage(QStringLiteral("Impostazione del file fallita mediante il medoto/propriet\u00e0:\r") +
                         p_strFileNameSetting + QStringLiteral("\r\rError: ") + e.description());
        }
    }
    view->ShowModal();
}

static std::shared_ptr<itfObjectView> &objectViewSlot()
{
    // Created on first use, so setting a view works even during static initialization. It starts
    // out null, which PrintObject answers with a message.
    static std::shared_ptr<itfObjectView> view;
    return view;
}

itfObjectView::~itfObjectView() = default;
// The pointer is borrowed: the slot shares ownership, so the view must not be replaced while a
// caller still uses it.
itfObjectView *objectView() { return objectViewSlot().get(); }
void setObjectView(std::shared_ptr<itfObjectView> view) { objectViewSlot() = std::move(view); }

} // namespace printing
