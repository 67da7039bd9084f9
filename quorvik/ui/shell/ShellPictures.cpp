#include "quorvik/ui/shell/ShellPictures.h"

#include "ui/controls/ImageList.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace quorvik {

using namespace Qt::StringLiterals;

QPixmap ShellPicture(const QString &key, int pixels)
{
    const QString path = u":/shell/icons/"_s + key + u".svg"_s;
    if (!QFile::exists(path)) return {};
    QSvgRenderer renderer(path);
    QPixmap picture(pixels, pixels);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

void FillTreeImages(ui::ImageList &list)
{
    for (const char *key : {"ReportElement", "Archive", "Report", "Order", "Contab", "Document", "Operation",
                            "Anagrafic", "Article", "User", "RedUser", "BluUser", "Go", "Payment", "Ddt", "Err",
                            "eEnvoice"})
        list.ListImages().Add({}, QString::fromLatin1(key), ShellPicture(QString::fromLatin1(key), 16));
}

void FillToolbarImages(ui::ImageList &list)
{
    for (const char *key : {"New", "Edit", "Delete", "Filter", "Find", "Print", "Images", "Graph", "Adjourn",
                            "Operation", "Sale", "Exit", "Exclamation", "Change"})
        list.ListImages().Add({}, QString::fromLatin1(key), ShellPicture(QString::fromLatin1(key), 24));
}

} // namespace quorvik
