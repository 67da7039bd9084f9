/*
 * Builds pictures from files, bytes or named resources, and gives their size, type and handle to
 * late-bound callers through a dispatch table. Files and bytes both go through one reader that
 * either returns a loaded picture or raises error 481. Resources are made on first use, and their
 * image is kept for later loads.
 */
#include "ui/runtime/Picture.h"

#include "ui/runtime/Twips.h"
#include "ui/runtime/UiErrors.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <atomic>

namespace ui {

namespace {

// Counting starts at 1, which leaves 0 to mean an empty picture; the atomic counter keeps handles
// distinct across threads.
int32_t nextHandle()
{
    static std::atomic<int32_t> counter{0};
    return ++counter;
}

// The caller passes the resolution of the side it measures: 96 pixels at 96 dpi are one inch, 2540
// HIMETRIC.
int32_t himetric(int pixels, double dpi)
{
    return int32_t(roundHalfEven(convertScale(pixels, vbPixels, vbHimetric, Axis::X, dpi)));
}

PictureTypeConstants typeOfFormat(const QByteArray &format)
{
    return format == "ico" || format == "cur" ? vbPicTypeIcon : vbPicTypeBitmap;
}

// Reads by content, not by the file's extension, as the old runtime did.
PicturePtr readPicture(QImageReader &reader, const QString &source)
{
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format(); // known only before reading
    QImage img = reader.read();
    if (img.isNull()) throw uiError(481, source);
    return std::make_shared<Picture>(std::move(img), typeOfFormat(format));
}

} // namespace

Picture::Picture(QImage image, PictureTypeConstants type)
    : m_image(std::move(image)), m_type(type), m_handle(nextHandle())
{
}

const com::DispatchTable<Picture> &Picture::dispatchTable()
{
    static const auto t = com::DispatchTable<Picture>(QStringLiteral("Picture"))
                              .property(QStringLiteral("Handle"), &Picture::Handle)
                              .property(QStringLiteral("Type"), &Picture::Type)
                              .property(QStringLiteral("Width"), &Picture::Width)
                              .property(QStringLiteral("Height"), &Picture::Height)
                              .defaultMember(QStringLiteral("Handle"));
    return t;
}

int32_t Picture::Width() const { return himetric(m_image.width(), screenDpiX()); }
int32_t Picture::Height() const { return himetric(m_image.height(), screenDpiY()); }

QImage Picture::masked(OleColor maskColor) const { return maskedImage(m_image, maskColor); }

QImage maskedImage(const QImage &image, OleColor maskColor)
{
    // This format stores each pixel as one QRgb with alpha, which the scan line cast below relies
    // on. The conversion also leaves the caller's image untouched.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is cut off on both sides of the comparison, so a pixel matches by its colour alone,
    // however transparent it is.
    const QRgb key = colorFromOle(maskColor).rgb() & 0x00FFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] & 0x00FFFFFF) == key) line[x] = 0;
        }
    }
    return out;
}

PicturePtr LoadPicture(const QString &path)
{
    if (path.isEmpty()) return std::make_shared<Picture>();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) throw uiError(com::vbErrFileNotFound, QStringLiteral("LoadPicture"));
    QImageReader reader(path);
    return readPicture(reader, QStringLiteral("LoadPicture"));
}

PicturePtr pictureFromData(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    // The reader only points to the buffer, so the buffer has to stay open until readPicture
    // returns.
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readPicture(reader, QStringLiteral("Picture"));
}

QByteArray pictureToData(const Picture &picture)
{
    if (picture.isEmpty()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.image().save(&buffer, "PNG");
    return bytes;
}

// Adding a name again, in any case, replaces its maker and drops the image kept for it.
void PictureResources::add(const QString &name, Maker maker) { m_entries[name.toLower()] = Entry{std::move(maker), {}}; }

bool PictureResources::contains(const QString &name) const { return m_entries.count(name.toLower()) != 0; }

PicturePtr PictureResources::load(const QString &name) const
{
    const auto it = m_entries.find(name.toLower());
    if (it == m_entries.end()) throw uiError(uiErrResourceNotFound, QStringLiteral("LoadResPicture"), name);
    // A maker that returns a null image is asked again at the next load, since null also marks an
    // image not made yet.
    if (it->second.image.isNull()) it->second.image = it->second.maker();
    // Each load gives a new Picture with its own handle, while the pixels are shared with the kept
    // image.
    return std::make_shared<Picture>(it->second.image, vbPicTypeBitmap);
}

} // namespace ui
