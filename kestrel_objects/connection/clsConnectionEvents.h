#pragma once

// The events of one connection: its connecting and disconnecting and the life
// of its queries. Forms, the short-search control and the data sources listen
// to them; the connection raises them through the Raise_ members.
//
//     struct Waiting : ConnectionEventsListener {
//         void OnQuerying(bool &cancel) override { cancel = userPressedStop(); }
//     };
//     auto w = std::make_shared<Waiting>();
//     cn->Events()->addListener(w);          // held weakly
//
// A listener reports a failure by saving it (modGlobal::SaveError) or by
// letting a com::ComError escape; either way the Raise_ member raises the
// first such failure to the code that raised the event, after every listener
// has been told. An error the raiser had saved is left as it was.

#include <QString>

#include <memory>
#include <vector>

/// Receives a connection's events; every member has an empty default.
class ConnectionEventsListener {
public:
    /// The events a listener is told of: all unless it names fewer.
    enum Heard : unsigned {
        HearsDisconnect = 1u << 0,
        HearsConnected = 1u << 1,
        HearsQueryComplete = 1u << 2,
        HearsQueryStart = 1u << 3,
        HearsQuerying = 1u << 4,
        HearsQueryEnd = 1u << 5,
        HearsAll = (1u << 6) - 1,
    };
    explicit ConnectionEventsListener(unsigned heard = HearsAll) : m_heard(heard) {}
    virtual ~ConnectionEventsListener();
    unsigned heard() const { return m_heard; }
    virtual void OnDisconnect();
    virtual void OnConnected();
    /// After every successful opening, with the seconds it took.
    virtual void OnQueryComplete(const QString &p_strPrimaryTableName, const QString &p_strQuery,
                                 float p_sngElapsedTime);
    /// An asynchronous opening starts.
    virtual void OnQueryStart();
    /// While an asynchronous opening waits; setting the flag stops it.
    virtual void OnQuerying(bool &p_blnCancel);
    virtual void OnQueryEnd(bool p_blnCompleted);

private:
    unsigned m_heard;
};

class clsConnectionEvents {
public:
    clsConnectionEvents();
    ~clsConnectionEvents();
    clsConnectionEvents(const clsConnectionEvents &) = delete;
    clsConnectionEvents &operator=(const clsConnectionEvents &) = delete;

    /// Listeners are held weakly and told in the order they were added.
    void addListener(const std::shared_ptr<ConnectionEventsListener> &listener);
    void removeListener(const ConnectionEventsListener *listener);

    // Each tells every listener, then raises the first failure a listener
    // left behind.
    void Raise_OnDisconnect();
    void Raise_OnConnected();
    void Raise_OnQueryStart();
    void Raise_OnQuerying(bool &p_blnCancel);
    void Raise_OnQueryEnd(bool p_blnCompleted);
    void Raise_OnQueryComplete(const QString &p_strPrimaryTableName, const QString &p_strQuery,
                               float p_sngElapsedTime);

private:
    template <class Call>
    void raise(unsigned event, Call &&call);

    struct Heard {
        std::weak_ptr<ConnectionEventsListener> listener;
        unsigned events;
    };
    std::vector<Heard> m_listeners;
};
