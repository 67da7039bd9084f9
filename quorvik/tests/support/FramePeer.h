#pragma once

// A simulated register of ETX-closed frames on the peer end of a
// SerialLink: each frame is handed to the protocol's reader, which gives
// its payload (nothing for a bad frame); good payloads are recorded and
// answered at once with the next queued reply, or the default one.

#include "testing/SerialLink.h"

#include <QByteArray>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace qvtest {

using quorviktest::SerialLink;
using quorviktest::SerialPeer;

class FramePeer {
public:
    using Reader = std::function<std::optional<QByteArray>(const QByteArray &frame)>;
    FramePeer(const SerialLink &link, Reader reader, QByteArray defaultReply)
        : m_peer(link), m_reader(std::move(reader)), m_default(std::move(defaultReply))
    {
        m_peer.onBytes = [this](const QByteArray &bytes) { take(bytes); };
    }
    bool open() const { return m_peer.open(); }
    /// The next reply; an empty one is silence.
    void queue(const QByteArray &reply) { m_replies.push_back(reply); }
    using Replier = std::function<QByteArray(const QByteArray &payload)>;
    /// The reply to a payload when nothing is queued (the default reply
    /// without it); empty: silence.
    Replier replyTo;
    QStringList payloads;
    int badFrames = 0;
    SerialPeer &peer() { return m_peer; }

private:
    void take(const QByteArray &bytes)
    {
        m_pending += bytes;
        for (qsizetype end; (end = m_pending.indexOf('\x03')) >= 0;) {
            const QByteArray frame = m_pending.left(end + 1);
            m_pending.remove(0, end + 1);
            const std::optional<QByteArray> payload = m_reader(frame);
            if (!payload) {
                ++badFrames;
                continue;
            }
            payloads.append(QString::fromLatin1(*payload));
            const QByteArray reply = !m_replies.empty() ? m_replies.front() : replyTo ? replyTo(*payload) : m_default;
            if (!m_replies.empty()) m_replies.pop_front();
            if (!reply.isEmpty()) m_peer.send(reply);
        }
    }
    SerialPeer m_peer;
    Reader m_reader;
    QByteArray m_default;
    QByteArray m_pending;
    std::deque<QByteArray> m_replies;
};

} // namespace qvtest
