#pragma once

// The preview window of the reports: the page object draws each page on the
// surface PageAdd hands out, and the window keeps the finished pages
// (1-16 in memory, later ones in "TmpPreview_" files of the temporary
// folder). One window serves the whole program.
//
//     auto preview = printing::frmCustomReportPreview::instance();
//     prn->SetParameter(com::Variant(com::DispatchPtr(preview)), ...);
//     ... the run draws ...
//     preview->ShowPreview(parent, false, {}, {});
//
// So far a plain modal page viewer: it pages through the pages and closes;
// choosing a printer from it is not there yet, so ShowPreview answers an
// empty printer name.

#include "printing/PainterSurface.h"

#include "com/Dispatchable.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace ui {
class CommonDialog;
}

namespace printing {

class frmCustomReportPreview final : public com::Dispatchable<frmCustomReportPreview> {
public:
    static const com::DispatchTable<frmCustomReportPreview> &dispatchTable();
    static std::shared_ptr<frmCustomReportPreview> instance();

    frmCustomReportPreview();
    ~frmCustomReportPreview() override;

    /// Commits the page in progress, then hands out the cleared surface for
    /// page PageCount + 1.
    com::DispatchPtr PageAdd();
    void CommitAddingPage();
    /// Drops the page in progress.
    void CancelAddingPage();
    void PageClear();
    int16_t PageCount() const { return int16_t(m_pageCount); }
    /// Shows the pages modally; the printer chosen to print them (empty: none).
    QString ShowPreview(QWidget *parent, bool fullScreen, const QString &commandId, const QString &commandCaption);

    /// The window's printer dialog.
    ui::CommonDialog &cdlg();
    /// Closes the window: its pages and their files are dropped.
    void Unload();

    /// Page n (from 1) as it was stored.
    QImage page(int n) const;
    /// The resolution of new page surfaces.
    static void setPageResolution(double dpi);
    /// Tests answer the modal window: called in its place with the window.
    using ShowHandler = std::function<QString(frmCustomReportPreview &)>;
    static void setShowHandler(ShowHandler handler);

private:
    std::shared_ptr<PictureSurface> m_surface;
    std::unique_ptr<ui::CommonDialog> m_cdlg;
    std::vector<QImage> m_memory;
    std::vector<QString> m_files;
    int m_pageCount = 0;
    int m_adding = 0;
};

} // namespace printing
