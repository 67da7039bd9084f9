/*
 * Draws a row of panels in a horizontal layout and reports clicks on them. A Panel holds the
 * settings, while a PanelWidget child of the bar draws them: setters store a value, then either
 * refresh() the child's content or have the bar relayout() the widths. One timer in the bar
 * updates the date and time panels and runs only while there are some. Panels are shared pointers
 * that callers may keep after removal, so taking a panel out clears its links to the bar and its
 * widget, and check() then raises an error.
 */
#include "StatusBar.h"

#include "Tag.h"
#include "ui/runtime/Twips.h"

#include "com/Runtime.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QFrame>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

namespace ui {

namespace {

const QString kSource = QStringLiteral("StatusBar");

// One panel: a sunken frame with the picture at the left and the text beside it.
class PanelWidget final : public QFrame {
public:
    explicit PanelWidget(QWidget *parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Clicks are the bar's: it tells which panel lies under the mouse.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setContent(const QString &text, const QPixmap &picture)
    {
        m_text = text;
        m_picture = picture;
        updateGeometry();
        update();
    }
    const QString &shownText() const { return m_text; }
    void setTextAlignment(Qt::Alignment a)
    {
        m_alignment = a;
        update();
    }

    // The room between the border and the text, as the old panels keep it
    // whatever the text: a long text is cut inside it, never at the border.
    static constexpr int kInset = 2;

    QRect textArea() const { return contentsRect().adjusted(kInset, 0, -kInset, 0); }

    // With a frame 1 pixel wide the margin is 2 * (1 + 2) = 6, so a text of 40 pixels beside a
    // picture of 16 asks for 6 + 40 + 16 + 4 = 66. The gap of 4 must match the one in paintEvent,
    // or a panel sized to its contents would cut its text.
    QSize sizeHint() const override
    {
        const int margin = 2 * (frameWidth() + kInset);
        int w = margin + fontMetrics().horizontalAdvance(m_text);
        if (!m_picture.isNull()) w += m_picture.width() + (m_text.isEmpty() ? 0 : 4);
        return {w, fontMetrics().height() + margin};
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QFrame::paintEvent(e);
        QPainter p(this);
        QRect r = textArea();
        // Clips the picture as well as the text to the area inside the inset.
        p.setClipRect(r);
        if (!m_picture.isNull()) {
            // Centred vertically: a picture 16 high in an area of 20 starts 2 pixels down.
            p.drawPixmap(r.left(), r.top() + (r.height() - m_picture.height()) / 2, m_picture);
            r.setLeft(r.left() + m_picture.width() + 4);
        }
        p.drawText(r, int(m_alignment | Qt::AlignVCenter), m_text);
    }

    void changeEvent(QEvent *e) override
    {
        QFrame::changeEvent(e);
        // A panel sized to its text measures it again in the new font.
        if (e->type() == QEvent::FontChange) updateGeometry();
    }

private:
    QString m_text;
    QPixmap m_picture;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

// The header knows the label only as a QWidget. The cast holds because Panels::Add, which creates
// the labels, makes each one a PanelWidget; a removed panel has a null label, so call check()
// first.
PanelWidget *widgetOf(QWidget *w) { return static_cast<PanelWidget *>(w); }

} // namespace

class StatusBar::Impl {
public:
    explicit Impl(StatusBar &q) : panels(q) {}

    ui::Panels panels;
    QHBoxLayout *layout = nullptr;
    QTimer *clock = nullptr;
    // Set by a double click so that the button release that ends it is not reported as another
    // click.
    bool afterDoubleClick = false;
};

// ---------------------------------------------------------------- Panel

void Panel::check() const
{
    if (!m_bar) raiseControlError(ctlErrControlDeleted, kSource);
}

QString Panel::Text() const
{
    check();
    return m_text;
}

void Panel::setText(const QString &text)
{
    check();
    m_text = text;
    refresh();
}

// Reads what was last drawn, so a time panel can lag behind the clock until the next tick.
QString Panel::shownText() const
{
    check();
    return widgetOf(m_label)->shownText();
}

QString Panel::Tag() const
{
    check();
    // The tag is kept on the label widget and goes away with it.
    return ui::Tag(m_label);
}

void Panel::setTag(const QString &tag)
{
    check();
    ui::setTag(m_label, tag);
}

QString Panel::ToolTipText() const
{
    check();
    return m_label->toolTip();
}

void Panel::setToolTipText(const QString &text)
{
    check();
    m_label->setToolTip(text);
}

bool Panel::Visible() const
{
    check();
    // isHidden() tells the panel's own setting; isVisible() would also be false while the window
    // is not shown.
    return !m_label->isHidden();
}

void Panel::setVisible(bool visible)
{
    check();
    m_label->setVisible(visible);
}

int Panel::Style() const
{
    check();
    return m_style;
}

void Panel::setStyle(int style)
{
    check();
    // The valid styles are 0, 5 and 6, so they are tested one by one and not as a range.
    if (style != sbrText && style != sbrTime && style != sbrDate)
        raiseControlError(uiErrInvalidPropertyValue, kSource);
    m_style = style;
    refresh();
    // The style change may have brought in the first clock panel or taken away the last one.
    m_bar->refreshClock();
}

int Panel::AutoSize() const
{
    check();
    return m_autoSize;
}

void Panel::setAutoSize(int autoSize)
{
    check();
    if (autoSize < sbrNoAutoSize || autoSize > sbrContents) raiseControlError(uiErrInvalidPropertyValue, kSource);
    m_autoSize = autoSize;
    m_bar->relayout();
}

int Panel::Alignment() const
{
    check();
    return m_alignment;
}

void Panel::setAlignment(int alignment)
{
    check();
    if (alignment < sbrLeft || alignment > sbrRight) raiseControlError(uiErrInvalidPropertyValue, kSource);
    m_alignment = alignment;
    widgetOf(m_label)->setTextAlignment(alignment == sbrCenter ? Qt::AlignHCenter
                                        : alignment == sbrRight ? Qt::AlignRight
                                                                : Qt::AlignLeft);
}

double Panel::Width() const
{
    check();
    // Only a panel without autosize has the stored width. Others report the width the layout gave
    // them, converted to twips, and setWidth has no visible effect on them until autosize is
    // turned off.
    return m_autoSize == sbrNoAutoSize ? m_width : pixelsToTwipsX(m_label->width());
}

void Panel::setWidth(double twips)
{
    check();
    if (twips < 0) raiseControlError(uiErrInvalidPropertyValue, kSource);
    m_width = twips;
    m_bar->relayout();
}

double Panel::MinWidth() const
{
    check();
    return m_minWidth;
}

void Panel::setMinWidth(double twips)
{
    check();
    if (twips < 0) raiseControlError(uiErrInvalidPropertyValue, kSource);
    m_minWidth = twips;
    m_bar->relayout();
}

QPixmap Panel::Picture() const
{
    check();
    return m_picture;
}

void Panel::setPicture(const QPixmap &picture)
{
    check();
    m_picture = picture;
    refresh();
}

int Panel::Index() const
{
    check();
    return m_bar->Panels().m_items.indexOf(this);
}

// m_text is left alone when the date or time is shown, so going back to sbrText brings the text
// back. A panel sized to its contents needs a relayout because its fixed width came from the
// previous content.
void Panel::refresh()
{
    QString shown = m_text;
    if (m_style == sbrTime) shown = vb::FormatDateTime(vb::Now(), vb::vbShortTime).toString();
    if (m_style == sbrDate) shown = vb::FormatDateTime(vb::Now(), vb::vbShortDate).toString();
    widgetOf(m_label)->setContent(shown, m_picture);
    if (m_autoSize == sbrContents) m_bar->relayout();
}

// ---------------------------------------------------------------- Panels

PanelPtr Panels::Add(const com::Variant &index, const QString &key, const QString &text, int style)
{
    if (style != sbrText && style != sbrTime && style != sbrDate)
        raiseControlError(uiErrInvalidPropertyValue, kSource);
    // Style, key and position are checked before the widget exists, so a rejected call leaves the
    // bar unchanged.
    m_items.checkNewKey(key);
    const size_t at = m_items.positionFor(index);
    auto panel = std::make_shared<Panel>();
    panel->m_bar = &m_bar;
    panel->m_key = key;
    panel->m_text = text;
    panel->m_style = style;
    panel->m_label = new PanelWidget(&m_bar);
    // The same position goes to the layout and to the list, which keeps the two in step. Panels go
    // before the stretch item made in the constructor, which relayout() expects to be last.
    m_bar.d->layout->insertWidget(int(at), panel->m_label);
    m_items.insert(at, panel);
    panel->refresh();
    // Must follow the insertion into the list, since relayout() and refreshClock() walk the list
    // to find the panels.
    m_bar.relayout();
    m_bar.refreshClock();
    return panel;
}

void Panels::Remove(const com::Variant &indexOrKey)
{
    // This shared pointer keeps the panel alive while it is unlinked. Deleting the label also
    // takes it out of the layout.
    PanelPtr p = Item(indexOrKey);
    delete p->m_label;
    p->m_label = nullptr;
    p->m_bar = nullptr;
    m_items.remove(p.get());
    m_bar.relayout();
    m_bar.refreshClock();
}

void Panels::Clear()
{
    // The list is emptied first, so refreshClock() below finds no panel and stops the timer.
    for (const PanelPtr &p : m_items.takeAll()) {
        delete p->m_label;
        p->m_label = nullptr;
        p->m_bar = nullptr;
    }
    m_bar.refreshClock();
}

// ---------------------------------------------------------------- StatusBar

StatusBar::StatusBar(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>(*this))
{
    d->layout = new QHBoxLayout(this);
    d->layout->setContentsMargins(1, 2, 1, 1);
    d->layout->setSpacing(2);
    // This trailing stretch stays the last layout item; relayout() turns it on and off.
    d->layout->addStretch(0);
    d->clock = new QTimer(this);
    d->clock->setInterval(1000);
    connect(d->clock, &QTimer::timeout, this, [this] {
        for (const PanelPtr &p : d->panels.m_items.items()) {
            // refresh() may call relayout(), which changes widths but not the list being walked.
            if (p->m_style != sbrText) p->refresh();
        }
    });
}

// Unlinks the panels while the timer and layout still exist, so a panel that a caller still holds
// raises an error instead of reaching a destroyed bar.
StatusBar::~StatusBar() { d->panels.Clear(); }

void StatusBar::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) relayout();
}

Panels &StatusBar::Panels() { return d->panels; }

QRect StatusBar::panelRect(const PanelPtr &panel) const
{
    // Comparing m_bar also rules out removed panels and those of another bar before m_label is
    // used.
    if (!panel || panel->m_bar != this || panel->m_label->isHidden()) return {};
    return panel->m_label->geometry();
}

// Applies each panel's sizing mode to its label. A spring panel must have its maximum width
// lifted, because an earlier setFixedWidth would still hold it. Several spring panels have equal
// stretch factors.
void StatusBar::relayout()
{
    bool anySpring = false;
    for (const PanelPtr &p : d->panels.m_items.items()) {
        QWidget *l = p->m_label;
        const int index = d->layout->indexOf(l);
        switch (p->m_autoSize) {
        case sbrSpring:
            anySpring = true;
            l->setMinimumWidth(twipsToPixelsX(p->m_minWidth));
            l->setMaximumWidth(QWIDGETSIZE_MAX);
            d->layout->setStretch(index, 1);
            break;
        case sbrContents:
            l->setFixedWidth(std::max(l->sizeHint().width(), twipsToPixelsX(p->m_minWidth)));
            d->layout->setStretch(index, 0);
            break;
        default:
            l->setFixedWidth(twipsToPixelsX(p->m_width));
            d->layout->setStretch(index, 0);
            break;
        }
    }
    // Without a spring panel the fixed panels keep to the left.
    d->layout->setStretch(d->layout->count() - 1, anySpring ? 0 : 1);
}

void StatusBar::refreshClock()
{
    bool needsClock = false;
    for (const PanelPtr &p : d->panels.m_items.items()) needsClock = needsClock || p->m_style != sbrText;
    // A running timer is not started again, since that would restart its interval and put off the
    // next tick.
    if (needsClock && !d->clock->isActive()) d->clock->start();
    if (!needsClock) d->clock->stop();
}

PanelPtr StatusBar::panelAt(QPoint pos) const
{
    for (const PanelPtr &p : d->panels.m_items.items()) {
        if (!p->m_label->isHidden() && p->m_label->geometry().contains(pos)) return p;
    }
    return nullptr;
}

void StatusBar::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    // A double click arrives as press, release, double click, release: the first release emits
    // PanelClick, the second only clears the flag. Releases of other buttons return before the
    // flag is touched.
    if (e->button() != Qt::LeftButton || std::exchange(d->afterDoubleClick, false)) return;
    if (PanelPtr p = panelAt(e->position().toPoint())) emit PanelClick(p);
}

void StatusBar::mouseDoubleClickEvent(QMouseEvent *e)
{
    QWidget::mouseDoubleClickEvent(e);
    if (e->button() != Qt::LeftButton) return;
    d->afterDoubleClick = true;
    if (PanelPtr p = panelAt(e->position().toPoint())) emit PanelDblClick(p);
}

} // namespace ui
