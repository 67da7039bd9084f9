#pragma once

#include "ui/runtime/Colors.h"

#include "com/Dispatchable.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QPainter;
class QRect;

namespace ui {

/// The kinds of picture the old runtime reports in `Type`.
enum PictureTypeConstants : int16_t {
    vbPicTypeNone = 0,
    vbPicTypeBitmap = 1,
    vbPicTypeMetafile = 2,
    vbPicTypeIcon = 3,
    vbPicTypeEMetafile = 4,
};

/// A picture object, shared by reference between a control and its host.
/// Width and Height are in HIMETRIC (hundredths of a millimetre) at the
/// screen's resolution, as the old runtime reports them.
class Picture final : public com::Dispatchable<Picture> {
public:
    Picture() = default;
    explicit Picture(QImage image, PictureTypeConstants type = vbPicTypeBitmap);

    static const com::DispatchTable<Picture> &dispatchTable();

    bool isEmpty() const { return m_image.isNull(); }
    const QImage &image() const { return m_image; }
    /// Size in pixels.
    QSize size() const { return m_image.size(); }

    int16_t Type() const { return isEmpty() ? int16_t(vbPicTypeNone) : int16_t(m_type); }
    int32_t Width() const;
    int32_t Height() const;
    /// Non-zero while the picture holds an image; identifies it within the process.
    int32_t Handle() const { return isEmpty() ? 0 : m_handle; }

    /// The image with every pixel of `maskColor` made fully transparent.
    QImage masked(OleColor maskColor) const;

private:
    QImage m_image;
    PictureTypeConstants m_type = vbPicTypeNone;
    int32_t m_handle = 0;
};

using PicturePtr = std::shared_ptr<Picture>;

/// The old runtime's LoadPicture: an empty path gives an empty picture; a
/// file that does not exist raises 53 (file not found); a file that is no
/// picture we can read raises 481 (invalid picture).
PicturePtr LoadPicture(const QString &path);

/// A picture from bytes (a stored property, a database field); bytes that are
/// no picture raise 481.
PicturePtr pictureFromData(const QByteArray &data);
/// The picture as PNG bytes (icons and bitmaps alike); empty for an empty picture.
QByteArray pictureToData(const Picture &picture);

/// `image` with every pixel of `maskColor` made fully transparent.
QImage maskedImage(const QImage &image, OleColor maskColor);

/// A library's named picture resources, found without regard to case; each
/// is made by its maker the first time it is asked for and kept.
class PictureResources {
public:
    using Maker = std::function<QImage()>;
    void add(const QString &name, Maker maker);
    bool contains(const QString &name) const;
    /// The picture; an unknown name raises 326 (resource not found).
    PicturePtr load(const QString &name) const;

private:
    struct Entry {
        Maker maker;
        mutable QImage image;
    };
    std::map<QString, Entry> m_entries; // keyed by the lower-cased name
};

} // namespace ui
