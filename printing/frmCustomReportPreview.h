#pragma once

// The preview window of the reports. While a report is drawn it stays
// hidden and keeps the pages: the page object draws each page on the
// surface PageAdd hands out (pages 1-16 are kept in memory, later ones in
// "TmpPreview_" bitmap files of the default data folder, read back when
// shown). ShowPreview then shows them modally: paging, zoom ("Automatico",
// "Adatta area", 200 %, 300 %), scrolling by keys and wheel, the current
// page printed on a printer of choice, or a printer chosen on which the
// caller prints the whole report again. One window serves the whole program.
//
//     auto preview = printing::frmCustomReportPreview::instance();
//     prn->SetParameter(com::Variant(com::DispatchPtr(preview)), ...);
//     ... the run draws ...
//     const QString printer = preview->ShowPreview(parent, false, {}, {});
//     if (!printer.isEmpty()) ... print again on it ...
//
// A page file that cannot be written reaches the caller of PageAdd or
// CommitAddingPage; errors while the window is shown are shown there.

#include "printing/PainterSurface.h"

#include "com/Dispatchable.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace ui {
class CommonDialog;
}

namespace printing {

class PreviewWindow;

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
    int16_t PageCount() const { return m_nPageCount; }
    int16_t PageIndex() const { return m_nPageIndex; }
    void setPageIndex(int16_t p_nIndex);
    /// Commits a page still drawn and shows the current page.
    void RefreshView();
    /// Shows the pages modally over `owner`; the printer chosen to print
    /// the whole report (empty: none). The full-screen layout may offer one
    /// custom command, run through the forms library. `maximized` opens
    /// the framed window maximised.
    QString ShowPreview(QWidget *owner, bool p_bFullScreen, const QString &p_strCustomCommandID,
                        const QString &p_strCustomCommandDescription, bool maximized = false);
    /// True while the window shown is maximised (framed or full screen).
    bool shownMaximized() const { return m_bFullScreen || m_bMaximized; }

    /// The window's printer dialog.
    ui::CommonDialog &cdlg();
    /// Closes the window: its pages and their files are dropped.
    void Unload();

    /// Page n (from 1) as it was stored; a null image for another number.
    QImage page(int n) const;
    /// The file page n (from 17) is kept in.
    QString TempPageFileName(int n) const;
    /// The resolution of new page surfaces (the screen's by default).
    static void setPageResolution(double dpi);
    /// Tests answer the modal window: called in its place with the window.
    using ShowHandler = std::function<QString(frmCustomReportPreview &)>;
    static void setShowHandler(ShowHandler handler);
    /// The forms library's custom commands: nullopt when the program holds
    /// no forms library, else whether the command wants the window closed.
    using CustomCommandRunner = std::function<std::optional<bool>(const QString &commandId)>;
    static void setCustomCommandRunner(CustomCommandRunner runner);
    static const CustomCommandRunner &customCommandRunner();

private:
    friend class PreviewWindow;
    void DeleteTempPages();

    std::shared_ptr<PictureSurface> m_surface;
    std::unique_ptr<ui::CommonDialog> m_cdlg;
    std::vector<QImage> m_colPages;
    int16_t m_nPageIndex = 0;
    int16_t m_nAddingPage = 0;
    QString m_strPrinterName;
    int16_t m_nPageCount = 0;
    bool m_bFullScreen = false;
    bool m_bMaximized = false;
    QString m_strCustomCommandID, m_strCustomCommandDescription;
    PreviewWindow *m_window = nullptr;
};

} // namespace printing
