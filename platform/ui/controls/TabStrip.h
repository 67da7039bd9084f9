#pragma once

// The tab strip: keyed tabs in a row; the program reads which one is
// selected and shows the matching page itself.
//
//     auto *ts = new ui::TabStrip(form);
//     ts->Tabs().Add({}, "Anagrafica", "Anagrafica e Dati Attività");
//     ts->Tabs().Add({}, "FE", "Fatturazione Elettronica");
//     connect(ts, &ui::TabStrip::Click, form, &Form::showPage);
//
// Click is raised whenever the selected tab changes, by the user or by the
// program; the first tab added is selected. A tab clicked takes the focus
// first, so the control that had it runs its Validate; a refusal keeps the
// focus there and the tab selected before.

#include "KeyedItems.h"

#include "com/Variant.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace ui {

class ImageList;
class TabStrip;

class Tab {
public:
    QString Key() const { return m_key; }
    QString Caption() const;
    void setCaption(const QString &caption);
    QString ToolTipText() const;
    void setToolTipText(const QString &text);
    QString Tag() const;
    void setTag(const QString &tag);
    com::Variant Image() const;
    void setImage(const com::Variant &image);
    /// Position from 1.
    int Index() const;
    bool Selected() const;
    /// True selects the tab; False is ignored, one tab always stays selected.
    void setSelected(bool selected);

private:
    friend class Tabs;
    friend class TabStrip;
    friend class KeyedItems<Tab>;
    void check() const;
    int position() const { return Index() - 1; }

    TabStrip *m_strip = nullptr;
    QString m_key;
    QString m_tag;
    com::Variant m_image;
};
using TabPtr = std::shared_ptr<Tab>;

class Tabs {
public:
    explicit Tabs(TabStrip &strip) : m_strip(strip), m_items(QStringLiteral("TabStrip")) {}
    Tabs(const Tabs &) = delete;
    Tabs &operator=(const Tabs &) = delete;

    int Count() const { return m_items.count(); }
    TabPtr Add(const com::Variant &index = {}, const QString &key = {}, const QString &caption = {},
               const com::Variant &image = {});
    TabPtr Item(const com::Variant &indexOrKey) const { return m_items.item(indexOrKey); }
    TabPtr find(const com::Variant &indexOrKey) const { return m_items.find(indexOrKey); }
    TabPtr operator()(const com::Variant &indexOrKey) const { return Item(indexOrKey); }
    void Remove(const com::Variant &indexOrKey);
    void Clear();

private:
    friend class Tab;
    friend class TabStrip;
    TabStrip &m_strip;
    KeyedItems<Tab> m_items;
};

class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent = nullptr);
    ~TabStrip() override;

    ui::Tabs &Tabs();
    /// The selected tab; null only while the strip has no tab.
    TabPtr SelectedItem() const;
    void setSelectedItem(const TabPtr &tab);
    ui::ImageList *ImageList() const;
    void setImageList(ui::ImageList *list);
    /// Where a tab lies, in the strip's coordinates.
    QRect tabRect(const TabPtr &tab) const;
    /// Pixels at the strip's right end left free of tabs, for controls the
    /// host lays over that corner: the tabs and their scroll arrows end
    /// before it. 0, the default, gives the tabs the whole width.
    int freeCorner() const;
    void setFreeCorner(int pixels);

signals:
    void Click();

private:
    friend class Tab;
    friend class ui::Tabs;
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui
