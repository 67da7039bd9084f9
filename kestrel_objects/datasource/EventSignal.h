#pragma once

// One event of an events object. A handler is connected together with the
// object that owns it; the signal holds the owner weakly and calls the
// handler, in the order of connection, only while the owner lives.
//
//     auto form = std::make_shared<Form>();
//     ds->Events()->OnMove.connect(form, [f = form.get()](clsDataSource &ds) { f->showRow(ds); });
//     ds->Events()->OnMove.disconnect(form.get());
//
// A handler that fails (throws a com::ComError) does not stop the others: its
// failure is saved for the raiser (modGlobal::SaveError, the first one wins),
// which raises it again after the event as the library's events do.

#include "util/HearingChange.h"

#include "com/ComError.h"

#include <QVarLengthArray>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kestrel {

/// Keeps the first failure of an event handler in the thread's saved error.
void saveHandlerFailure(const com::ComError &e);

template <class... Args>
class EventSignal {
public:
    using Handler = std::function<void(Args...)>;

    /// `owner` decides how long the handler is called; it is held weakly.
    template <class Owner>
    void connect(const std::shared_ptr<Owner> &owner, Handler handler)
    {
        // What the library worked out about who hears is settled before the
        // handlers change and asked again after.
        const HearingChange change;
        // Owners that died since the last raise go first: an event that is
        // seldom raised would otherwise keep every handler ever connected.
        std::erase_if(m_slots, [](const Slot &s) { return s.owner.expired(); });
        // Room for a few at the first: most signals get one to a few
        // handlers, and each data source made connects a dozen.
        if (m_slots.capacity() == 0) m_slots.reserve(kCopiedInPlace / 2);
        m_slots.push_back(Slot{std::weak_ptr<const void>(std::shared_ptr<const void>(owner, owner.get())),
                               static_cast<const void *>(owner.get()),
                               std::make_shared<const Handler>(std::move(handler))});
    }
    /// A member function of the owner as the handler.
    template <class Owner>
    void connect(const std::shared_ptr<Owner> &owner, void (Owner::*member)(Args...))
    {
        Owner *raw = owner.get();
        connect(owner, Handler([raw, member](Args... args) { (raw->*member)(std::forward<Args>(args)...); }));
    }
    /// Drops every handler of that owner.
    void disconnect(const void *owner)
    {
        const HearingChange change;
        std::erase_if(m_slots, [owner](const Slot &s) { return s.key == owner; });
    }
    bool connected(const void *owner) const
    {
        for (const Slot &s : m_slots) {
            if (s.key == owner && !s.owner.expired()) return true;
        }
        return false;
    }
    /// No handler would be called: none connected, or only by owners that
    /// died since (their slots go at the next raise or connection).
    bool empty() const
    {
        for (const Slot &s : m_slots)
            if (!s.owner.expired()) return false;
        return true;
    }
    /// One handler is connected, and `owner` owns it.
    bool onlyConnected(const void *owner) const { return m_slots.size() == 1 && m_slots.front().key == owner; }
    /// Handlers of owners still alive.
    int count() const
    {
        int n = 0;
        for (const Slot &s : m_slots) n += s.owner.expired() ? 0 : 1;
        return n;
    }

    /// Calls the live handlers in order; handlers connected meanwhile are
    /// called from the next raise on.
    void raise(Args... args) const
    {
        // The handlers of owners gone are dropped first: a handler may end
        // the owner of this signal, which must not be touched after them.
        std::erase_if(m_slots, [](const Slot &s) { return s.owner.expired(); });
        if (m_slots.empty()) return;
        // Handlers may connect or disconnect: they are called from a copy of
        // the list, and a handler is kept alive while it runs. The usual
        // single handler is copied alone.
        const auto call = [&](const Slot &s) {
            const auto alive = s.owner.lock();
            if (!alive) return;
            try {
                (*s.handler)(args...);
            } catch (const com::ComError &e) {
                saveHandlerFailure(e);
            }
        };
        if (m_slots.size() == 1) {
            const Slot only = m_slots.front();
            call(only);
        } else {
            // The usual few are copied onto the stack: no allocation a raise.
            const QVarLengthArray<Slot, kCopiedInPlace> snapshot(m_slots.begin(), m_slots.end());
            for (const Slot &s : snapshot) call(s);
        }
    }

private:
    static constexpr size_t kCopiedInPlace = 8;
    struct Slot {
        std::weak_ptr<const void> owner;
        const void *key;
        std::shared_ptr<const Handler> handler;  // shared: copying the list copies no handler
    };
    mutable std::vector<Slot> m_slots;
};

} // namespace kestrel
