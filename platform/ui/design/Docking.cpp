// Controls docked to an edge of their container (the old Align): the
// container's resizes and the docked controls' own changes of size or
// visibility lay them out again, before the container's own Resize handler
// runs, so that the form sees them in their new place.

#include "ui/design/FormDesign.h"

#include "ui/runtime/UiErrors.h"

#include <QEvent>
#include <QPointer>

#include <algorithm>

#include <vector>

namespace ui {

namespace {

constexpr const char *kAlignProperty = "ui_Align";

class Docking final : public QObject {
public:
    explicit Docking(QWidget *container) : QObject(container), m_container(container)
    {
        setObjectName(QStringLiteral("ui_docking"));
        container->installEventFilter(this);
    }

    void dock(QWidget *control)
    {
        if (std::find(m_docked.begin(), m_docked.end(), control) == m_docked.end()) {
            m_docked.emplace_back(control);
            control->installEventFilter(this);
        }
        layOut();
    }

    void layOut()
    {
        if (m_laying) return;
        m_laying = true;
        int top = 0;
        int bottom = m_container->height();
        int left = 0;
        int right = m_container->width();
        const auto laid = [&](bool vertical) {
            for (const QPointer<QWidget> &w : m_docked) {
                if (!w || w->isHidden() || w->parentWidget() != m_container) continue;
                const int16_t align = Align(w);
                if (vertical && align == vbAlignTop) {
                    w->setGeometry(0, top, m_container->width(), w->height());
                    top += w->height();
                } else if (vertical && align == vbAlignBottom) {
                    bottom -= w->height();
                    w->setGeometry(0, bottom, m_container->width(), w->height());
                } else if (!vertical && align == vbAlignLeft) {
                    w->setGeometry(left, top, w->width(), std::max(bottom - top, 0));
                    left += w->width();
                } else if (!vertical && align == vbAlignRight) {
                    right -= w->width();
                    w->setGeometry(right, top, w->width(), std::max(bottom - top, 0));
                }
            }
        };
        // The top and bottom edges first: the side edges take the height
        // left between them.
        laid(true);
        laid(false);
        m_laying = false;
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent: layOut(); break;
        default: break;
        }
        return false;
    }

private:
    QWidget *m_container;
    std::vector<QPointer<QWidget>> m_docked;
    bool m_laying = false;
};

} // namespace

void setAlign(QWidget *control, int16_t align)
{
    if (align < vbAlignNone || align > vbAlignRight) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("Align"));
    control->setProperty(kAlignProperty, int(align));
    QWidget *container = control->parentWidget();
    if (!container || align == vbAlignNone) return;
    auto *docking = container->findChild<Docking *>(QStringLiteral("ui_docking"), Qt::FindDirectChildrenOnly);
    if (!docking) docking = new Docking(container);
    docking->dock(control);
}

int16_t Align(const QWidget *control)
{
    const QVariant v = control->property(kAlignProperty);
    return v.isValid() ? int16_t(v.toInt()) : int16_t(vbAlignNone);
}

} // namespace ui
