/*
 * Stores keyed pictures of one common size and finds the icon that a control's Image value names.
 * Each ListImage points back to its ImageList while it belongs to one; removal resets that
 * pointer, so an element still held elsewhere raises 35605 when asked for its Index.
 */
#include "ImageList.h"

#include "ControlErrors.h"

namespace ui {

namespace {
const QString kSource = QStringLiteral("ImageList");
}

int ListImage::Index() const
{
    const int i = m_owner ? m_owner->ListImages().m_items.indexOf(this) : 0;
    if (i == 0) raiseControlError(ctlErrControlDeleted, kSource);
    return i;
}

ListImagePtr ListImages::Add(const com::Variant &index, const QString &key, const QPixmap &picture)
{
    // Key and position are checked before anything is built, so an error leaves the list and its
    // size untouched.
    m_items.checkNewKey(key);
    const size_t at = m_items.positionFor(index);
    auto image = std::make_shared<ListImage>();
    image->m_owner = &m_owner;
    image->m_key = key;
    // After a first picture of 16x16, one of 32x16 is squeezed to 16x16. The size outlives Clear.
    if (m_owner.m_size.isEmpty()) m_owner.m_size = picture.size();
    image->m_picture = picture.size() == m_owner.m_size
        ? picture
        : picture.scaled(m_owner.m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_items.insert(at, image);
    return image;
}

void ListImages::Remove(const com::Variant &indexOrKey)
{
    ListImagePtr p = Item(indexOrKey);
    p->m_owner = nullptr;
    m_items.remove(p.get());
}

void ListImages::Clear()
{
    for (auto &p : m_items.takeAll()) p->m_owner = nullptr;
}

ImageList::ImageList(QObject *parent) : QObject(parent), m_images(*this) {}

// Elements may outlive the list through shared pointers, so their owner pointers are reset.
ImageList::~ImageList() { m_images.Clear(); }

void ImageList::setImageSize(const QSize &size)
{
    if (m_images.Count() > 0 || size.isEmpty()) raiseControlError(uiErrInvalidPropertyValue, kSource);
    m_size = size;
}

QIcon ImageList::iconFor(const com::Variant &image, const QString &source) const
{
    if (!hasImage(image)) return {};
    if (ListImagePtr p = m_images.find(image)) return p->ExtractIcon();
    raiseControlError(image.isString() ? ctlErrElementNotFound : ctlErrIndexOutOfBounds, source);
}

bool hasImage(const com::Variant &image)
{
    if (image.isNullish()) return false;
    // The text "0" therefore names a key, while the number 0 names no picture.
    if (image.isString()) return !image.rawString().isEmpty();
    return image.isNumericType() && image.toDouble() != 0;
}

QIcon imageIcon(const ImageList *list, const com::Variant &image, const QString &source)
{
    // Tested before the list, so a control without one may still carry an empty Image value.
    if (!hasImage(image)) return {};
    if (!list) raiseControlError(ctlErrImageListNotSet, source);
    return list->iconFor(image, source);
}

} // namespace ui
