// "Shell.Explorer": the page viewer label and report scripts print pages
// with (prn.PrintObject "Shell.Explorer", "navigate pagina.htm",
// "ExecWB 6, 1") and the image manager shows documents with. A local HTML
// or text file shown in a text browser, any other document handed to the
// desktop's program for it; ExecWB 6 prints the page, through the print
// dialog when asked to prompt.

#include "com/ComError.h"
#include "com/Dispatchable.h"
#include "ui/controls/Desktop.h"
#include "ui/controls/Printing.h"
#include "ui/runtime/ObjectHost.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <optional>

namespace kforms {

namespace {

constexpr int32_t kPrintCommand = 6;       // OLECMDID_PRINT
constexpr int32_t kPromptUser = 1;         // OLECMDEXECOPT_PROMPTUSER

class HtmlViewer final : public com::Dispatchable<HtmlViewer>, public ui::HostedObject {
public:
    static const com::DispatchTable<HtmlViewer> &dispatchTable()
    {
        static const auto t = com::DispatchTable<HtmlViewer>(QStringLiteral("WebBrowser"))
                                  .method(QStringLiteral("Navigate"), &HtmlViewer::Navigate)
                                  .method(QStringLiteral("Navigate2"), &HtmlViewer::Navigate)
                                  .method(QStringLiteral("ExecWB"), &HtmlViewer::ExecWB)
                                  .property(QStringLiteral("LocationURL"), &HtmlViewer::LocationURL)
                                  .property(QStringLiteral("Busy"), &HtmlViewer::Busy)
                                  .property(QStringLiteral("ReadyState"), &HtmlViewer::ReadyState);
        return t;
    }

    HtmlViewer() : m_view(new QTextBrowser()) { m_view->setOpenLinks(false); }
    ~HtmlViewer() override { delete m_view.data(); }

    QWidget *hostedWidget() override { return m_view.data(); }

    void Navigate(QString url, std::optional<com::Variant>, std::optional<com::Variant>, std::optional<com::Variant>,
                  std::optional<com::Variant>)
    {
        if (url.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0) {
            m_view->clear();
            m_location = url;
            return;
        }
        const QUrl asUrl(url);
        QString path = asUrl.isLocalFile() ? asUrl.toLocalFile() : url;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            com::raiseError(com::vbErrFileNotFound, QStringLiteral("WebBrowser"),
                            QStringLiteral("Impossibile aprire la pagina ") + url);
        const QFileInfo info(path);
        const QUrl local = QUrl::fromLocalFile(info.absoluteFilePath());
        const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
        m_view->document()->setBaseUrl(local);
        if (type.inherits(QStringLiteral("text/html"))) {
            m_view->setHtml(QString::fromUtf8(file.readAll()));
        } else if (type.inherits(QStringLiteral("text/plain"))) {
            m_view->setPlainText(QString::fromUtf8(file.readAll()));
        } else {
            // What a text view cannot show (a PDF, an office file) goes to
            // the desktop's program for it, as a browser hands it on.
            const bool opened = ui::ShellOpen(info.absoluteFilePath());
            m_view->setHtml(QStringLiteral("<p align=\"center\"><br><b>%1</b></p><p align=\"center\">%2</p>")
                                .arg(info.fileName().toHtmlEscaped(),
                                     opened ? QStringLiteral("Il documento è aperto con il programma predefinito del "
                                                             "sistema.")
                                            : QStringLiteral("Nessun programma del sistema apre questo documento.")));
        }
        m_location = local.toString();
    }

    void ExecWB(int32_t command, int32_t option, std::optional<com::Variant>, std::optional<com::Variant>)
    {
        if (command != kPrintCommand) com::raiseError(5);
        ui::PrintPage(*m_view->document(), QStringLiteral("Pagina"), option == kPromptUser);
    }

    QString LocationURL() const { return m_location; }
    bool Busy() const { return false; }
    int32_t ReadyState() const { return 4; }   // complete

private:
    QPointer<QTextBrowser> m_view;
    QString m_location;
};

const bool registeredViewer = [] {
    com::registerFactory(QStringLiteral("Shell.Explorer"), [] { return std::make_shared<HtmlViewer>(); });
    return true;
}();

} // namespace

} // namespace kforms
