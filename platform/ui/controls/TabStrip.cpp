#include "TabStrip.h"

#include "ImageList.h"
#include "controls_p.h"

#include <QLayout>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace ui {

namespace {
const QString kSource = QStringLiteral("TabStrip");
}

class TabStrip::Impl {
public:
    explicit Impl(TabStrip &q) : tabs(q) {}

    QTabBar *bar = nullptr;
    ui::Tabs tabs;
    QPointer<ui::ImageList> images;
};

void Tab::check() const
{
    if (!m_strip) raiseControlError(ctlErrControlDeleted, kSource);
}

QString Tab::Caption() const
{
    check();
    return m_strip->d->bar->tabText(position());
}

void Tab::setCaption(const QString &caption)
{
    check();
    m_strip->d->bar->setTabText(position(), caption);
}

QString Tab::ToolTipText() const
{
    check();
    return m_strip->d->bar->tabToolTip(position());
}

void Tab::setToolTipText(const QString &text)
{
    check();
    m_strip->d->bar->setTabToolTip(position(), text);
}

QString Tab::Tag() const
{
    check();
    return m_tag;
}

void Tab::setTag(const QString &tag)
{
    check();
    m_tag = tag;
}

com::Variant Tab::Image() const
{
    check();
    return m_image;
}

void Tab::setImage(const com::Variant &image)
{
    check();
    m_strip->d->bar->setTabIcon(position(), imageIcon(m_strip->ImageList(), image, kSource));
    m_image = hasImage(image) ? image : com::Variant();
}

int Tab::Index() const
{
    check();
    return m_strip->d->tabs.m_items.indexOf(this);
}

bool Tab::Selected() const
{
    check();
    return m_strip->d->bar->currentIndex() == position();
}

void Tab::setSelected(bool selected)
{
    check();
    if (selected) m_strip->d->bar->setCurrentIndex(position());
}

TabPtr Tabs::Add(const com::Variant &index, const QString &key, const QString &caption, const com::Variant &image)
{
    m_items.checkNewKey(key);
    const size_t at = m_items.positionFor(index);
    const QIcon icon = imageIcon(m_strip.ImageList(), image, kSource);
    auto tab = std::make_shared<Tab>();
    tab->m_strip = &m_strip;
    tab->m_key = key;
    tab->m_image = hasImage(image) ? image : com::Variant();
    m_items.insert(at, tab);
    m_strip.d->bar->insertTab(int(at), icon, caption);
    // A bar not shown yet does not tell its layout that it changed, and the
    // layout would keep its height from before it had tabs (none): a strip
    // filled before its window shows would show no tabs.
    m_strip.d->bar->updateGeometry();
    return tab;
}

void Tabs::Remove(const com::Variant &indexOrKey)
{
    TabPtr tab = Item(indexOrKey);
    const int at = tab->position();
    m_items.remove(tab.get());
    tab->m_strip = nullptr;
    m_strip.d->bar->removeTab(at);
}

void Tabs::Clear()
{
    for (const TabPtr &tab : m_items.takeAll()) tab->m_strip = nullptr;
    while (m_strip.d->bar->count() > 0) m_strip.d->bar->removeTab(0);
}

TabStrip::TabStrip(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>(*this))
{
    d->bar = new QTabBar(this);
    d->bar->setExpanding(false);
    d->bar->setDrawBase(true);
    // The bar's own scroll buttons for tabs wider than the strip lie over
    // each other while hidden and where Qt places them.
    for (QToolButton *button : d->bar->findChildren<QToolButton *>()) button->setProperty("overlapsByDesign", true);
    detail::fillWith(this, d->bar)->addStretch(1);
    // A tab clicked takes the focus, as a control of the window does: the
    // control that loses it runs its Validate first (an editor hands in what
    // was typed, or refuses and keeps the focus, and then the click selects
    // nothing). A bar left to Qt's own policy takes no focus from a click, and
    // a page changed under an editor that still held its text dropped it.
    // Tab reaches the bar as before; a window still opens on its first field.
    d->bar->setFocusPolicy(Qt::StrongFocus);
    connect(d->bar, &QTabBar::currentChanged, this, [this](int index) {
        // Removing the last tab leaves no selection to report.
        if (index >= 0 && index < d->tabs.Count()) emit Click();
    });
}

TabStrip::~TabStrip()
{
    for (const TabPtr &tab : d->tabs.m_items.items()) tab->m_strip = nullptr;
}

Tabs &TabStrip::Tabs() { return d->tabs; }

TabPtr TabStrip::SelectedItem() const
{
    const int i = d->bar->currentIndex();
    return i >= 0 ? d->tabs.find(i + 1) : nullptr;
}

void TabStrip::setSelectedItem(const TabPtr &tab)
{
    if (!tab || tab->m_strip != this) raiseControlError(ctlErrElementNotFound, kSource);
    tab->setSelected(true);
}

ImageList *TabStrip::ImageList() const { return d->images; }
void TabStrip::setImageList(ui::ImageList *list) { d->images = list; }

int TabStrip::freeCorner() const { return layout()->contentsMargins().right(); }

void TabStrip::setFreeCorner(int pixels)
{
    pixels = std::max(0, pixels);
    if (pixels != freeCorner()) layout()->setContentsMargins(0, 0, pixels, 0);
}

QRect TabStrip::tabRect(const TabPtr &tab) const
{
    if (!tab || tab->m_strip != this) return {};
    return d->bar->tabRect(tab->position()).translated(d->bar->pos());
}

} // namespace ui
