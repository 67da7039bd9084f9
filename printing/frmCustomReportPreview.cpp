#include "printing/frmCustomReportPreview.h"

#include "ui/controls/CommonDialog.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

namespace printing {

namespace {

constexpr int kPagesInMemory = 16;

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

// The plain viewer: one page at a time, with previous and next.
QString showPages(frmCustomReportPreview &window, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Anteprima di stampa"));
    auto *picture = new QLabel;
    auto *area = new QScrollArea;
    area->setWidget(picture);
    area->setWidgetResizable(false);
    auto *previous = new QPushButton(QStringLiteral("< &Precedente"));
    auto *next = new QPushButton(QStringLiteral("&Successiva >"));
    auto *close = new QPushButton(QStringLiteral("&Chiudi"));
    auto *number = new QLabel;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(previous);
    buttons->addWidget(number);
    buttons->addWidget(next);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(area);
    layout->addLayout(buttons);
    int current = 1;
    auto show = [&] {
        const QImage image = window.page(current);
        picture->setPixmap(QPixmap::fromImage(image));
        picture->adjustSize();
        number->setText(QStringLiteral("Pagina %1 di %2").arg(current).arg(window.PageCount()));
        previous->setEnabled(current > 1);
        next->setEnabled(current < window.PageCount());
    };
    QObject::connect(previous, &QPushButton::clicked, &dialog, [&] { --current; show(); });
    QObject::connect(next, &QPushButton::clicked, &dialog, [&] { ++current; show(); });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    show();
    dialog.resize(900, 700);
    dialog.exec();
    return QString();
}

} // namespace

const com::DispatchTable<frmCustomReportPreview> &frmCustomReportPreview::dispatchTable()
{
    using F = frmCustomReportPreview;
    static const auto t = com::DispatchTable<F>(QStringLiteral("frmCustomReportPreview"))
                              .method(QStringLiteral("PageAdd"), &F::PageAdd)
                              .method(QStringLiteral("CommitAddingPage"), &F::CommitAddingPage)
                              .method(QStringLiteral("CancelAddingPage"), &F::CancelAddingPage)
                              .method(QStringLiteral("PageClear"), &F::PageClear)
                              .property(QStringLiteral("PageCount"), &F::PageCount);
    return t;
}

std::shared_ptr<frmCustomReportPreview> frmCustomReportPreview::instance()
{
    static const auto window = std::make_shared<frmCustomReportPreview>();
    return window;
}

frmCustomReportPreview::frmCustomReportPreview() : m_surface(std::make_shared<PictureSurface>(pageDpi())) {}

frmCustomReportPreview::~frmCustomReportPreview()
{
    for (const QString &f : m_files) QFile::remove(f);
}

com::DispatchPtr frmCustomReportPreview::PageAdd()
{
    CommitAddingPage();
    m_surface->clear();
    m_adding = m_pageCount + 1;
    return m_surface;
}

void frmCustomReportPreview::CommitAddingPage()
{
    if (m_adding != 0 && m_adding == m_pageCount + 1) {
        const QImage image = m_surface->image();
        if (m_pageCount < kPagesInMemory) {
            m_memory.push_back(image);
        } else {
            const QString file = QDir::temp().filePath(
                QStringLiteral("TmpPreview_%1.png").arg(QUuid::createUuid().toString(QUuid::Id128)));
            image.save(file, "PNG");
            m_files.push_back(file);
        }
        ++m_pageCount;
    }
    m_adding = 0;
    m_surface->clear();
}

void frmCustomReportPreview::CancelAddingPage()
{
    m_adding = 0;
    m_surface->clear();
}

void frmCustomReportPreview::PageClear()
{
    for (const QString &f : m_files) QFile::remove(f);
    m_files.clear();
    m_memory.clear();
    m_pageCount = 0;
    m_adding = 0;
    m_surface->clear();
}

QImage frmCustomReportPreview::page(int n) const
{
    if (n < 1 || n > m_pageCount) return {};
    if (n <= kPagesInMemory) return m_memory[size_t(n - 1)];
    return QImage(m_files[size_t(n - 1 - kPagesInMemory)]);
}

QString frmCustomReportPreview::ShowPreview(QWidget *parent, bool, const QString &, const QString &)
{
    CommitAddingPage();
    const QString printer = showHandler() ? showHandler()(*this) : showPages(*this, parent);
    // The pages were shown: the next report starts on an empty window.
    PageClear();
    return printer;
}

ui::CommonDialog &frmCustomReportPreview::cdlg()
{
    if (!m_cdlg) m_cdlg = std::make_unique<ui::CommonDialog>();
    return *m_cdlg;
}

void frmCustomReportPreview::Unload() { PageClear(); }

void frmCustomReportPreview::setPageResolution(double dpi) { pageDpi() = dpi; }

void frmCustomReportPreview::setShowHandler(ShowHandler handler) { showHandler() = std::move(handler); }

} // namespace printing
