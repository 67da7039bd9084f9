#pragma once

// A simulated register that takes commands closed by one terminator
// character (CR for DS Progress and SWEDA) on the peer end of a
// SerialLink: each command is recorded and answered at once with the next
// queued reply, or the default one.

#include "testing/SerialLink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>

namespace qvtest {

using quorviktest::SerialLink;
using quorviktest::SerialPeer;

class LinePeer {
public:
    LinePeer(const SerialLink &link, char terminator, QByteArray defaultReply)
        : m_peer(link), m_terminator(terminator), m_default(std::move(defaultReply))
    {
        m_peer.onBytes = [this](const QByteArray &bytes) { take(bytes); };
    }
    bool open() const { return m_peer.open(); }
    /// The next reply; an empty one is silence.
    void queue(const QByteArray &reply) { m_replies.push_back(reply); }
    QStringList commands;
    SerialPeer &peer() { return m_peer; }

private:
    void take(const QByteArray &bytes)
    {
        m_pending += bytes;
        for (qsizetype end; (end = m_pending.indexOf(m_terminator)) >= 0;) {
            commands.append(QString::fromLatin1(m_pending.left(end)));
            m_pending.remove(0, end + 1);
            const QByteArray reply = m_replies.empty() ? m_default : m_replies.front();
            if (!m_replies.empty()) m_replies.pop_front();
            if (!reply.isEmpty()) m_peer.send(reply);
        }
    }

    SerialPeer m_peer;
    char m_terminator;
    QByteArray m_default;
    QByteArray m_pending;
    std::deque<QByteArray> m_replies;
};

} // namespace qvtest
