#pragma once

// A simulated RCH Print!F register on the peer end of a SerialLink,
// written from the protocol's frame table: it takes each command frame,
// checks its checksum, records the command text and answers at once with
// the next queued reply (ACK when none is queued).

#include "testing/SerialLink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>

namespace qvtest {

using quorviktest::SerialLink;
using quorviktest::SerialPeer;

class PrintfPeer {
public:
    /// What the register answers to one command.
    struct Reply {
        QByteArray bytes;       ///< sent as they are; empty: silence
    };
    static Reply ack() { return {QByteArray(1, '\x06')}; }
    static Reply nak() { return {QByteArray(1, '\x15')}; }
    static Reply silence() { return {}; }
    static Reply raw(const QByteArray &bytes) { return {bytes}; }
    /// One answer frame with `data`, sequence digit `sequence`.
    static QByteArray frame(const QByteArray &data, char sequence = '1')
    {
        QByteArray body = "\x02" "01" + QByteArray::number(int(data.size())).rightJustified(3, '0') + "N" + data;
        body += sequence;
        return body + checksum(body) + "\x03";
    }
    static QByteArray checksum(const QByteArray &body)
    {
        uint8_t x = 0;
        for (char c : body) x ^= uint8_t(c);
        return QByteArray::number(x, 16).rightJustified(2, '0').toUpper();
    }

    explicit PrintfPeer(const SerialLink &link) : m_peer(link)
    {
        m_peer.onBytes = [this](const QByteArray &bytes) { take(bytes); };
    }
    bool open() const { return m_peer.open(); }
    void queue(const Reply &reply) { m_replies.push_back(reply); }

    /// The command texts of the frames received, in order.
    QStringList commands;
    /// Frames whose checksum did not match.
    int badFrames = 0;
    /// The bytes of every frame received.
    QList<QByteArray> frames;
    SerialPeer &peer() { return m_peer; }

private:
    void take(const QByteArray &bytes)
    {
        m_pending += bytes;
        for (;;) {
            const qsizetype start = m_pending.indexOf('\x02');
            const qsizetype end = m_pending.indexOf('\x03', start < 0 ? 0 : start);
            if (start < 0 || end < 0) return;
            const QByteArray frameBytes = m_pending.mid(start, end - start + 1);
            m_pending.remove(0, end + 1);
            frames.append(frameBytes);
            const QByteArray body = frameBytes.left(frameBytes.size() - 3);
            if (checksum(body) != frameBytes.mid(frameBytes.size() - 3, 2)) {
                ++badFrames;
                continue;
            }
            const int length = body.mid(3, 3).toInt();
            commands.append(QString::fromLatin1(body.mid(7, length)));
            const Reply reply = m_replies.empty() ? ack() : m_replies.front();
            if (!m_replies.empty()) m_replies.pop_front();
            if (!reply.bytes.isEmpty()) m_peer.send(reply.bytes);
        }
    }

    SerialPeer m_peer;
    QByteArray m_pending;
    std::deque<Reply> m_replies;
};

} // namespace qvtest
