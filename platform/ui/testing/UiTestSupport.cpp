#include "ui/testing/UiTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QWidget>

namespace ui::testing {

QString artifactDir()
{
    const QString dir = QStringLiteral(QUORVIK_BUILD_DIR "/ui-test-artifacts");
    QDir().mkpath(dir);
    return dir;
}

QString saveArtifact(const QImage &image, const QString &name)
{
    const QString path = artifactDir() + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

QImage renderWidget(QWidget *widget)
{
    QImage img(widget->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    widget->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace ui::testing
