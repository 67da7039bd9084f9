#include "ImageList.h"

#include "ControlErrors.h"

#include <algorithm>

namespace ui {

namespace {
const QString kSource = QStringLiteral("ImageList");
}

int ListImage::Index() const
{
    if (!m_owner) raiseControlError(ctlErrControlDeleted, kSource);
    const auto &items = m_owner->ListImages().m_items;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].get() == this) return int(i) + 1;
    }
    raiseControlError(ctlErrControlDeleted, kSource);
}

ListImagePtr ListImages::Add(const com::Variant &index, const QString &key, const QPixmap &picture)
{
    if (!key.isEmpty()) {
        if (!isValidCollectionKey(key)) raiseControlError(ctlErrInvalidKey, kSource);
        if (find(key)) raiseControlError(ctlErrKeyNotUnique, kSource);
    }
    size_t at = m_items.size();
    if (!index.isNullish()) {
        const int i = index.toLong();
        if (i < 1 || i > Count() + 1) raiseControlError(ctlErrIndexOutOfBounds, kSource);
        at = size_t(i - 1);
    }
    auto image = std::make_shared<ListImage>();
    image->m_owner = &m_owner;
    image->m_key = key;
    if (m_owner.m_size.isEmpty()) m_owner.m_size = picture.size();
    image->m_picture = picture.size() == m_owner.m_size
        ? picture
        : picture.scaled(m_owner.m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_items.insert(m_items.begin() + std::ptrdiff_t(at), image);
    return image;
}

ListImagePtr ListImages::find(const com::Variant &indexOrKey) const
{
    if (indexOrKey.isString()) {
        const QString &key = indexOrKey.rawString();
        auto it = std::find_if(m_items.begin(), m_items.end(), [&](const ListImagePtr &p) { return p->m_key == key; });
        return it == m_items.end() ? nullptr : *it;
    }
    if (indexOrKey.isNullish()) return nullptr;
    const int i = indexOrKey.toLong();
    return (i >= 1 && i <= Count()) ? m_items[size_t(i - 1)] : nullptr;
}

ListImagePtr ListImages::Item(const com::Variant &indexOrKey) const
{
    if (ListImagePtr p = find(indexOrKey)) return p;
    raiseControlError(indexOrKey.isString() ? ctlErrElementNotFound : ctlErrIndexOutOfBounds, kSource);
}

void ListImages::Remove(const com::Variant &indexOrKey)
{
    ListImagePtr p = Item(indexOrKey);
    p->m_owner = nullptr;
    m_items.erase(std::find(m_items.begin(), m_items.end(), p));
}

void ListImages::Clear()
{
    for (auto &p : m_items) p->m_owner = nullptr;
    m_items.clear();
}

ImageList::ImageList(QObject *parent) : QObject(parent), m_images(*this) {}

ImageList::~ImageList() { m_images.Clear(); }

void ImageList::setImageSize(const QSize &size)
{
    if (m_images.Count() > 0 || size.isEmpty()) raiseControlError(ctlErrInvalidPropertyValue, kSource);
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
    if (image.isString()) return !image.rawString().isEmpty();
    return image.isNumericType() && image.toDouble() != 0;
}

QIcon imageIcon(const ImageList *list, const com::Variant &image, const QString &source)
{
    if (!hasImage(image)) return {};
    if (!list) raiseControlError(ctlErrImageListNotSet, source);
    return list->iconFor(image, source);
}

} // namespace ui
