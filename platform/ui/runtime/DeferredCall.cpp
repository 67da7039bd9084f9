#include "ui/runtime/DeferredCall.h"

#include <QCoreApplication>
#include <QEvent>

namespace ui {

namespace {

const QEvent::Type kAfterPaints = QEvent::Type(QEvent::registerEventType());

/// The receiver of one call, a child of the call's context so that the
/// context's end takes the posted call with it.
class AfterPaints final : public QObject {
public:
    AfterPaints(QObject *context, std::function<void()> call) : QObject(context), m_call(std::move(call)) {}

    bool event(QEvent *e) override
    {
        if (e->type() != kAfterPaints) return QObject::event(e);
        // Let go of the context first: the call may end it.
        setParent(nullptr);
        deleteLater();
        m_call();
        return true;
    }

private:
    std::function<void()> m_call;
};

} // namespace

void callAfterPaints(QObject *context, std::function<void()> call)
{
    QCoreApplication::postEvent(new AfterPaints(context, std::move(call)), new QEvent(kAfterPaints),
                                Qt::LowEventPriority);
}

DeferredCall::DeferredCall(Runner runner, QObject *parent, int intervalMs)
    : QObject(parent), m_runner(std::move(runner))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &DeferredCall::fire);
}

void DeferredCall::queue(const QString &name)
{
    m_pending = name;
    if (!m_running) m_timer.start();
}

void DeferredCall::cancel()
{
    m_pending.clear();
    m_timer.stop();
}

void DeferredCall::fire()
{
    if (m_running || m_pending.isEmpty()) return;
    // The name is taken before the run, so that the function may queue
    // another (or itself, one step at a time).
    const QString name = m_pending;
    m_pending.clear();
    m_running = true;
    struct Done {
        DeferredCall *self;
        ~Done()
        {
            self->m_running = false;
            if (!self->m_pending.isEmpty()) self->m_timer.start();
        }
    } done{this};
    m_runner(name);
}

} // namespace ui
