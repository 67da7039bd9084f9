#pragma once

// The frame readers of the simulated serial registers, written from the
// protocols' frame tables, and ModelPeer: the simulated register of a
// serial model on a line, answering as the model does when all goes well
// and recording what it accepted.

#include "quorvik/tests/support/FramePeer.h"
#include "quorvik/tests/support/LinePeer.h"
#include "quorvik/tests/support/PrintfPeer.h"
#include "testing/SerialLink.h"

#include <QByteArray>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

namespace qvtest {

using quorviktest::SerialLink;
using quorviktest::SerialPeer;

// An Omega SAX frame: STX, payload, the XOR of STX and the payload in
// upper-case hex without a leading zero, ETX.
inline std::optional<QByteArray> saxPayload(const QByteArray &frame)
{
    const auto checksum = [](const QByteArray &payload) {
        uint8_t x = 2;
        for (char c : payload) x ^= uint8_t(c);
        return QByteArray::number(x, 16).toUpper();
    };
    const QByteArray body = frame.mid(1, frame.size() - 2);
    for (int digits : {2, 1})
        if (frame.startsWith('\x02') && body.size() > digits && checksum(body.left(body.size() - digits)) == body.right(digits))
            return body.left(body.size() - digits);
    return std::nullopt;
}

// An Omega ELLISSE frame: STX, payload, EOT, the sum of STX, payload and
// EOT modulo 256 in two upper-case hex digits, ETX.
inline QByteArray ellisseFrame(const QByteArray &payload)
{
    unsigned sum = 6;
    for (char c : payload) sum += uint8_t(c);
    return "\x02" + payload + "\x04" + QByteArray::number(sum % 256, 16).rightJustified(2, '0').toUpper() + "\x03";
}

inline std::optional<QByteArray> ellissePayload(const QByteArray &frame)
{
    const qsizetype eot = frame.indexOf('\x04');
    if (eot < 0) return std::nullopt;
    const QByteArray payload = frame.mid(1, eot - 1);
    if (ellisseFrame(payload) != frame) return std::nullopt;
    return payload;
}

/// The extended ELLISSE register's answers: a line, closing or cancelling
/// command is accepted, then its result frame "110" follows once the
/// register has worked it out; the program's acknowledgements (a code and
/// "0") get no answer; everything else is accepted.
inline FramePeer::Replier ellisseExtReplies(FramePeer &peer)
{
    return [&peer](const QByteArray &payload) -> QByteArray {
        if (payload.startsWith("7")) {
            QTimer::singleShot(20, [&peer] { peer.peer().send(ellisseFrame("110")); });
            return "\x06";
        }
        if (payload.size() == 3 && payload != "000" && payload.endsWith('0')) return {};
        return "\x06";
    };
}

// A CRF 4600 command: what lies between STX and ETX (the program's own
// ACKs before it are skipped).
inline std::optional<QByteArray> crfCommand(const QByteArray &frame)
{
    const qsizetype start = frame.indexOf('\x02');
    if (start < 0) return std::nullopt;
    return frame.mid(start + 1, frame.size() - start - 2);
}

/// The register of a serial model (Types 0, 3, 4, 7, 8, 10, 11, 13, 14).
class ModelPeer {
public:
    ModelPeer(int type, const SerialLink &link) : m_type(type)
    {
        switch (type) {
        case 0: m_frames = std::make_unique<FramePeer>(link, crfCommand, QByteArray("\x06")); break;
        case 3: m_frames = std::make_unique<FramePeer>(link, ellissePayload, QByteArray("\x06")); break;
        case 4:
            m_frames = std::make_unique<FramePeer>(link, ellissePayload, QByteArray("\x06"));
            m_frames->replyTo = ellisseExtReplies(*m_frames);
            break;
        case 7: m_frames = std::make_unique<FramePeer>(link, saxPayload, QByteArray("\x06")); break;
        case 8: m_lines = std::make_unique<LinePeer>(link, '\r', QByteArray("OK\x04\r")); break;
        case 11: m_lines = std::make_unique<LinePeer>(link, '\r', QByteArray("\x04\r")); break;
        case 13:
        case 14: m_printf = std::make_unique<PrintfPeer>(link); break;
        default: m_raw = std::make_unique<SerialPeer>(link); break;
        }
    }
    bool open() const
    {
        return m_frames ? m_frames->open() : m_lines ? m_lines->open() : m_printf ? m_printf->open() : m_raw->open();
    }
    /// What the register accepted so far: payloads, commands, or for a
    /// register that never answers (Sarema) the bytes once they end with
    /// `rawEnd`.
    QStringList accepted(const QByteArray &rawEnd = {})
    {
        if (m_frames) return m_frames->payloads;
        if (m_lines) return m_lines->commands;
        if (m_printf) return m_printf->commands;
        while (!m_raw->received.endsWith(rawEnd) && m_raw->waitForBytes(m_raw->received.size() + 1)) {
        }
        return {QString::fromLatin1(m_raw->received)};
    }
    void clear()
    {
        if (m_frames) m_frames->payloads.clear();
        if (m_lines) m_lines->commands.clear();
        if (m_printf) m_printf->commands.clear();
        if (m_raw) m_raw->received.clear();
    }

private:
    int m_type;
    std::unique_ptr<FramePeer> m_frames;
    std::unique_ptr<LinePeer> m_lines;
    std::unique_ptr<PrintfPeer> m_printf;
    std::unique_ptr<SerialPeer> m_raw;
};

} // namespace qvtest
