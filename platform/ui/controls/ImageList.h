#pragma once

// The image list: keyed pictures that tree views, toolbars, tab strips and
// status bars show by key or by index (from 1).
//
//     auto *iml = new ui::ImageList(form);
//     iml->ListImages().Add({}, "Archive", QPixmap(":/img/archive.png"));
//     tree->setImageList(iml);
//     tree->Nodes().Add(nullptr, ui::tvwLast, {}, "TABELLE", "Archive");

#include "KeyedItems.h"

#include "com/Variant.h"

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <memory>

namespace ui {

class ImageList;

class ListImage {
public:
    QString Key() const { return m_key; }
    /// Position in the list, from 1.
    int Index() const;
    QPixmap Picture() const { return m_picture; }
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    QIcon ExtractIcon() const { return QIcon(m_picture); }

private:
    friend class ListImages;
    friend class KeyedItems<ListImage>;
    ImageList *m_owner = nullptr;
    QString m_key;
    QPixmap m_picture;
    QString m_tag;
};
using ListImagePtr = std::shared_ptr<ListImage>;

class ListImages {
public:
    explicit ListImages(ImageList &owner) : m_owner(owner), m_items(QStringLiteral("ImageList")) {}
    int Count() const { return m_items.count(); }
    /// Adds a picture before the element at `index` (from 1), or at the end
    /// when `index` is missing. A key already present raises 35602, a numeric
    /// key 35603, an index past Count + 1 raises 35600. The first picture sets
    /// the list's image size; later ones are scaled to it.
    ListImagePtr Add(const com::Variant &index, const QString &key, const QPixmap &picture);
    /// By index from 1 (35600 when out of range) or by key (35601 when absent).
    ListImagePtr Item(const com::Variant &indexOrKey) const { return m_items.item(indexOrKey); }
    ListImagePtr operator()(const com::Variant &indexOrKey) const { return Item(indexOrKey); }
    /// The element, or null when the key or index names none.
    ListImagePtr find(const com::Variant &indexOrKey) const { return m_items.find(indexOrKey); }
    void Remove(const com::Variant &indexOrKey);
    void Clear();

private:
    friend class ListImage;
    ImageList &m_owner;
    KeyedItems<ListImage> m_items;
};

class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject *parent = nullptr);
    ~ImageList() override;

    ui::ListImages &ListImages() { return m_images; }
    const ui::ListImages &ListImages() const { return m_images; }
    /// Size of every picture in pixels; 0 until the first picture is added.
    int ImageWidth() const { return m_size.isValid() ? m_size.width() : 0; }
    int ImageHeight() const { return m_size.isValid() ? m_size.height() : 0; }
    /// Fixes the size before any picture is added; raises 380 afterwards.
    void setImageSize(const QSize &size);

    /// The icon of the picture named by `image` (key or index from 1) for a
    /// control called `source`: an empty icon for an Empty, Null, 0 or empty
    /// text, 35601 or 35600 when the list has no such picture.
    QIcon iconFor(const com::Variant &image, const QString &source) const;

private:
    friend class ui::ListImages;
    ui::ListImages m_images;
    QSize m_size;
};

/// Whether a control's Image value names a picture at all (not Empty, Null,
/// 0 or an empty text).
bool hasImage(const com::Variant &image);
/// The icon of `image` in `list` for a control called `source`: 35613 when a
/// picture is named and the control has no image list.
QIcon imageIcon(const ImageList *list, const com::Variant &image, const QString &source);

} // namespace ui
