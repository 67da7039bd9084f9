#include "connection/clsConnectionEvents.h"

#include "util/SavedErrorScope.h"

#include <algorithm>

ConnectionEventsListener::~ConnectionEventsListener() = default;
void ConnectionEventsListener::OnDisconnect() {}
void ConnectionEventsListener::OnConnected() {}
void ConnectionEventsListener::OnQueryComplete(const QString &, const QString &, float) {}
void ConnectionEventsListener::OnQueryStart() {}
void ConnectionEventsListener::OnQuerying(bool &) {}
void ConnectionEventsListener::OnQueryEnd(bool) {}

clsConnectionEvents::clsConnectionEvents() = default;
clsConnectionEvents::~clsConnectionEvents() = default;

void clsConnectionEvents::addListener(const std::shared_ptr<ConnectionEventsListener> &listener)
{
    if (listener) m_listeners.push_back({listener, listener->heard()});
}

void clsConnectionEvents::removeListener(const ConnectionEventsListener *listener)
{
    std::erase_if(m_listeners, [listener](const Heard &h) {
        const auto l = h.listener.lock();
        return !l || l.get() == listener;
    });
}

template <class Call>
void clsConnectionEvents::raise(unsigned event, Call &&call)
{
    // A handler may add or remove listeners, or start another query that
    // raises events of its own: walk a copy of those who hear the event
    // (every data source listens to its connection, for two events only).
    std::vector<std::shared_ptr<ConnectionEventsListener>> listeners;
    for (const Heard &h : m_listeners) {
        if (!(h.events & event)) continue;
        if (auto l = h.listener.lock()) listeners.push_back(std::move(l));
    }
    if (listeners.empty()) return;
    // Every listener is told whatever one of them does; the first failure
    // (thrown, or saved as the library's own listeners do) reaches the
    // raiser afterwards, and an error the raiser had saved survives.
    kestrel::SavedErrorScope scope;
    for (const auto &l : listeners) scope.run([&] { call(*l); });
    scope.raiseIfFailed();
}

void clsConnectionEvents::Raise_OnDisconnect()
{
    raise(ConnectionEventsListener::HearsDisconnect, [](ConnectionEventsListener &l) { l.OnDisconnect(); });
}

void clsConnectionEvents::Raise_OnConnected()
{
    raise(ConnectionEventsListener::HearsConnected, [](ConnectionEventsListener &l) { l.OnConnected(); });
}

void clsConnectionEvents::Raise_OnQueryStart()
{
    raise(ConnectionEventsListener::HearsQueryStart, [](ConnectionEventsListener &l) { l.OnQueryStart(); });
}

void clsConnectionEvents::Raise_OnQuerying(bool &p_blnCancel)
{
    raise(ConnectionEventsListener::HearsQuerying,
          [&p_blnCancel](ConnectionEventsListener &l) { l.OnQuerying(p_blnCancel); });
}

void clsConnectionEvents::Raise_OnQueryEnd(bool p_blnCompleted)
{
    raise(ConnectionEventsListener::HearsQueryEnd,
          [p_blnCompleted](ConnectionEventsListener &l) { l.OnQueryEnd(p_blnCompleted); });
}

void clsConnectionEvents::Raise_OnQueryComplete(const QString &p_strPrimaryTableName, const QString &p_strQuery,
                                                float p_sngElapsedTime)
{
    raise(ConnectionEventsListener::HearsQueryComplete, [&](ConnectionEventsListener &l) {
        l.OnQueryComplete(p_strPrimaryTableName, p_strQuery, p_sngElapsedTime);
    });
}
