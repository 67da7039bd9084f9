// The preview window's page store and its entry points; the window itself
// is in frmCustomReportPreview_window.cpp.

#include "printing/frmCustomReportPreview.h"
#include "printing/previewWindow_p.h"

#include "ui/controls/CommonDialog.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace printing {

namespace {

// Pages 1 to 16 sit in m_colPages with page n at element n - 1, and page 17 is the first to go to
// a file. CommitAddingPage and page() must go by the same limit, or a page is looked for where it
// was not stored.
constexpr int kPagesInMemory = 16;

// One value for the whole program, made at first use. The constructor reads it when it creates its
// surface, so a resolution set after instance() has run does not reach that window's pages.
double &pageDpi()
{
    static double dpi = 96;
    return dpi;
}

frmCustomReportPreview::ShowHandler &showHandler()
{
    static frmCustomReportPreview::ShowHandler h;
    return h;
}

frmCustomReportPreview::CustomCommandRunner &commandRunner()
{
    static frmCustomReportPreview::CustomCommandRunner r;
    return r;
}

QString dataFolder() { return modOSWinUtil::GetDefaultDataFolder(false); }

// The page files carry the program's process number, so two programs
// previewing in the same data folder keep their own pages.
QString filePrefix() { return QStringLiteral("TmpPreview_%1_").arg(QCoreApplication::applicationPid()); }

} // namespace

// The names late-bound callers use. PageCount is given no setter, and writing PageIndex goes
// through setPageIndex, which also refreshes the view.
const com::DispatchTable<frmCustomReportPreview> &frmCustomReportPreview::dispatchTable()
{
    using F = frmCustomReportPreview;
    static const auto t = com::DispatchTable<F>(QStringLiteral("frmCustomReportPreview"))
                              .method(QStringLiteral("PageAdd"), &F::PageAdd)
                              .method(QStringLiteral("CommitAddingPage"), &F::CommitAddingPage)
                              .method(QStringLiteral("CancelAddingPage"), &F::CancelAddingPage)
                              .method(QStringLiteral("PageClear"), &F::PageClear)
                              .method(QStringLiteral("RefreshView"), &F::RefreshView)
                              .property(QStringLiteral("PageCount"), &F::PageCount)
                              .property(QStringLiteral("PageIndex"), &F::PageIndex, &F::setPageIndex);
    return t;
}

// The static holds a reference until the program ends, so stored pages outlast the callers'
// pointers and go with PageClear or Unload.
std::shared_ptr<frmCustomReportPreview> frmCustomReportPreview::instance()
{
    static const auto window = std::make_shared<frmCustomReportPreview>();
    return window;
}

frmCustomReportPreview::frmCustomReportPreview() : m_surface(std::make_shared<PictureSurface>(pageDpi())) {}

frmCustomReportPreview::~frmCustomReportPreview() { DeleteTempPages(); }

// For process 4120, page 17 is kept in TmpPreview_4120_17.bmp.
QString frmCustomReportPreview::TempPageFileName(int n) const
{
    return QDir(dataFolder()).filePath(filePrefix() + QString::number(n) + QStringLiteral(".bmp"));
}

// Removes files alone: the page count stays as it was, so PageClear and Unload reset it
// themselves.
void frmCustomReportPreview::DeleteTempPages()
{
    const QDir folder(dataFolder());
    const QStringList files = folder.entryList({filePrefix() + QStringLiteral("*.*")}, QDir::Files);
    for (const QString &f : files) QFile::remove(folder.filePath(f));
}

// The same surface is handed out for each page, which is why the page before it is committed
// first. With 2 pages stored the new one gets number 3, while PageCount stays 2 until the commit.
com::DispatchPtr frmCustomReportPreview::PageAdd()
{
    CommitAddingPage();
    m_surface->clear();
    m_nAddingPage = int16_t(m_nPageCount + 1);
    return m_surface;
}

// Zero means no page is in progress, so a second call does nothing. The count rises after the page
// has been stored: when saving fails, the drawing and its number remain and a later commit tries
// again.
void frmCustomReportPreview::CommitAddingPage()
{
    if (m_nAddingPage == 0) return;
    const int n = m_nAddingPage;
    if (n == m_nPageCount + 1) {
        const QImage image = m_surface->image();
        if (n <= kPagesInMemory) {
            m_colPages.push_back(image);
        } else {
            // The result is not looked at here, since a folder that could not be made shows up as
            // a failed save just below.
            QDir().mkpath(dataFolder());
            const QString file = TempPageFileName(n);
            if (!image.save(file, "BMP"))
                com::raiseError(com::vbErrPermissionDenied, QStringLiteral("frmCustomReportPreview"),
                                QStringLiteral("Impossibile salvare la pagina %1 dell'anteprima nel file ").arg(n)
                                    + QDir::toNativeSeparators(file));
        }
        m_nPageCount = int16_t(n);
    }
    m_surface->clear();
    m_nAddingPage = 0;
}

// The count has not moved yet, so the next PageAdd gives out the same number again.
void frmCustomReportPreview::CancelAddingPage()
{
    m_surface->clear();
    m_nAddingPage = 0;
}

// The count is reset before the refresh, so a visible window finds no pages and clears its image.
// The page index is kept, and the window brings it into range once pages exist again.
void frmCustomReportPreview::PageClear()
{
    DeleteTempPages();
    m_colPages.clear();
    m_surface->clear();
    m_nAddingPage = 0;
    m_nPageCount = 0;
    if (m_window && m_window->isVisible()) RefreshView();
}

// Takes the number as given; PreviewWindow::refresh brings it between 1 and the page count.
void frmCustomReportPreview::setPageIndex(int16_t p_nIndex)
{
    m_nPageIndex = p_nIndex;
    RefreshView();
}

// The window's own refresh commits too, but shows a failure in a message, while without a window
// the error reaches the caller.
void frmCustomReportPreview::RefreshView()
{
    if (m_window) m_window->refresh();
    else CommitAddingPage();
}

// A file that cannot be read also gives a null image, which PreviewWindow::refresh turns into an
// error.
QImage frmCustomReportPreview::page(int n) const
{
    if (n < 1 || n > m_nPageCount) return {};
    if (n <= kPagesInMemory) return m_colPages[size_t(n - 1)];
    return QImage(TempPageFileName(n), "BMP");
}

QString frmCustomReportPreview::ShowPreview(QWidget *owner, bool p_bFullScreen, const QString &p_strCustomCommandID,
                                            const QString &p_strCustomCommandDescription, bool maximized)
{
    m_bFullScreen = p_bFullScreen;
    m_bMaximized = maximized;
    m_strCustomCommandID = p_strCustomCommandID;
    m_strCustomCommandDescription = p_strCustomCommandDescription;
    m_strPrinterName.clear();
    // The window's first refresh raises 0 to 1, so a preview opens on its first page.
    m_nPageIndex = 0;
    // No window refresh takes place on this path, so the last page is committed here.
    if (showHandler()) {
        CommitAddingPage();
        m_strPrinterName = showHandler()(*this);
    } else {
        PreviewWindow window(*this, owner);
        // The window is a local object, so the pointer has to be cleared on both ways out or later
        // calls would reach a destroyed window.
        m_window = &window;
        try {
            window.showModal();
        } catch (...) {
            m_window = nullptr;
            throw;
        }
        m_window = nullptr;
    }
    // The window unloads: its pages go.
    Unload();
    // Set by the window's print button when the whole report is wanted. Unload leaves it alone, so
    // it can still be returned here.
    return m_strPrinterName;
}

// Made at first use and kept, so later previews get the same dialog object.
ui::CommonDialog &frmCustomReportPreview::cdlg()
{
    if (!m_cdlg) m_cdlg = std::make_unique<ui::CommonDialog>();
    return *m_cdlg;
}

// Unlike PageClear it also resets the page index, and it refreshes no window.
void frmCustomReportPreview::Unload()
{
    DeleteTempPages();
    m_colPages.clear();
    m_surface->clear();
    m_nAddingPage = 0;
    m_nPageCount = 0;
    m_nPageIndex = 0;
}

void frmCustomReportPreview::setPageResolution(double dpi) { pageDpi() = dpi; }

void frmCustomReportPreview::setShowHandler(ShowHandler handler) { showHandler() = std::move(handler); }

void frmCustomReportPreview::setCustomCommandRunner(CustomCommandRunner runner) { commandRunner() = std::move(runner); }

const frmCustomReportPreview::CustomCommandRunner &frmCustomReportPreview::customCommandRunner()
{
    return commandRunner();
}

} // namespace printing
