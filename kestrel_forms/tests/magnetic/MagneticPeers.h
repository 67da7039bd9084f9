#pragma once

// Simulated card reader-writers on the device end of a SerialLink, written
// from the devices' protocols and not from the drivers: an MSR 106 that
// keeps a card's track-1 text, and an MSR 206 HL in raw mode that keeps the
// stripe's bits. Each records the commands it took, answers with the
// statuses a test sets, and can hold a read until a card is swiped, answer
// in chunks, stay silent or answer garbage.

#include "serial/MSComm.h"
#include "testing/SerialLink.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace kformstest {

/// Runs the event loop until `done` or the time is over; whether done.
inline bool runUntil(const std::function<bool()> &done, int milliseconds = 4000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) serial::waitProcessingEvents(10);
    return done();
}

/// The stripe of track 1 as the MSR 206 HL keeps it: 7-bit characters
/// (six code bits from the lowest, then odd parity), start, text, end and
/// a check character. Bits travel to the device from each byte's lowest bit
/// and come back from each byte's highest.
namespace stripe {

using Bits = std::vector<bool>;

// Code of a character: blank 0 .. "_" 63, with "@" 12, "," 13 and "-" 32.
inline int code(QChar c)
{
    if (c == u'@') return 12;
    if (c == u',') return 13;
    if (c == u'-') return 32;
    const int byRule = c.unicode() - 0x20;
    if (byRule < 0 || byRule > 63 || byRule == 12 || byRule == 13 || byRule == 32) return 63;
    return byRule;
}
inline QChar character(int code)
{
    static const QString table = [] {
        QString t;
        for (int i = 0; i < 64; ++i) t += QChar(char16_t(0x20 + i));
        t[12] = u'@';
        t[13] = u',';
        t[32] = u'-';
        return t;
    }();
    return table[code & 63];
}
inline void append(Bits &bits, int value)
{
    int ones = 0;
    for (int i = 0; i < 6; ++i) {
        bits.push_back(((value >> i) & 1) != 0);
        ones += (value >> i) & 1;
    }
    bits.push_back(ones % 2 == 0);
}
/// The characters as written, each by its code, then (unless left out)
/// the check character.
inline Bits encode(const QString &characters, bool withCheck = true)
{
    Bits bits;
    int check = 0;
    for (QChar c : characters) {
        append(bits, code(c));
        check ^= code(c);
    }
    if (withCheck) append(bits, check);
    return bits;
}
/// Bytes as the driver sends them: the first bit in each byte's bit 0.
inline QByteArray lowFirst(const Bits &bits)
{
    QByteArray out;
    for (size_t i = 0; i < bits.size(); i += 8) {
        int byte = 0;
        for (size_t j = 0; j < 8 && i + j < bits.size(); ++j) byte |= int(bits[i + j]) << j;
        out.append(char(byte));
    }
    return out;
}
inline Bits fromLowFirst(const QByteArray &bytes)
{
    Bits bits;
    for (char b : bytes)
        for (int j = 0; j < 8; ++j) bits.push_back(((uint8_t(b) >> j) & 1) != 0);
    return bits;
}
/// Bytes as the device reads them back: the first bit in each byte's bit 7.
inline QByteArray highFirst(const Bits &bits)
{
    QByteArray out;
    for (size_t i = 0; i < bits.size(); i += 8) {
        int byte = 0;
        for (size_t j = 0; j < 8 && i + j < bits.size(); ++j) byte |= int(bits[i + j]) << (7 - j);
        out.append(char(byte));
    }
    return out;
}
/// The characters of whole 7-bit groups.
inline QString decode(const Bits &bits)
{
    QString out;
    for (size_t i = 0; i + 7 <= bits.size(); i += 7) {
        int value = 0;
        for (int j = 0; j < 6; ++j) value |= int(bits[i + j]) << j;
        out += character(value);
    }
    return out;
}

} // namespace stripe

/// What both devices share: ESC commands parsed from the line, answers
/// sent at once or in chunks.
class CardPeerBase {
public:
    explicit CardPeerBase(const quorviktest::SerialLink &link) : m_peer(link)
    {
        m_peer.onBytes = [this](const QByteArray &bytes) {
            m_pending += bytes;
            parse();
        };
    }
    virtual ~CardPeerBase() = default;
    bool open() const { return m_peer.open(); }
    quorviktest::SerialPeer &line() { return m_peer; }

    /// Every command taken, whole, in order.
    QList<QByteArray> commands;
    /// Answers go out in this many pieces, `chunkGapMs` apart.
    int chunks = 1;
    int chunkGapMs = 60;
    /// No answer at all.
    bool silent = false;
    /// Instead of the next answer, these bytes.
    QByteArray garbage;
    /// Reads wait for swipe() instead of answering with the card at once.
    bool waitForSwipe = false;
    char readStatus = '0', writeStatus = '0', eraseStatus = '0';

    /// A pending read is answered now.
    void swipe()
    {
        if (!m_readPending) return;
        m_readPending = false;
        answer(readAnswer());
    }
    bool readPending() const { return m_readPending; }
    /// Commands taken other than resets.
    QList<QByteArray> withoutResets() const
    {
        QList<QByteArray> out;
        for (const QByteArray &c : commands)
            if (c != QByteArray("\x1b" "a")) out.append(c);
        return out;
    }

protected:
    virtual QByteArray readAnswer() const = 0;
    /// The length of the card frame after ESC, command, for a write; 0 while
    /// incomplete.
    virtual qsizetype writeLength(const QByteArray &pending) const = 0;
    virtual void take(const QByteArray &command) = 0;

    void answer(const QByteArray &bytes)
    {
        if (silent) return;
        const QByteArray out = garbage.isEmpty() ? bytes : std::exchange(garbage, QByteArray());
        const qsizetype piece = std::max<qsizetype>(1, (out.size() + chunks - 1) / chunks);
        for (qsizetype at = 0, n = 0; at < out.size(); at += piece, ++n) {
            const QByteArray part = out.mid(at, piece);
            if (n == 0) m_peer.send(part);
            else QTimer::singleShot(int(n) * chunkGapMs, &m_peer.port(), [this, part] { m_peer.send(part); });
        }
    }
    void readCommand()
    {
        if (waitForSwipe) m_readPending = true;
        else answer(readAnswer());
    }

private:
    void parse()
    {
        while (!m_pending.isEmpty()) {
            if (m_pending[0] != '\x1b') {
                m_pending.remove(0, 1);
                continue;
            }
            if (m_pending.size() < 2) return;
            const char c = m_pending[1];
            qsizetype length = 2;
            if (c == 'c' || c == '\x1b') length = 3;
            else if (c == 'o') length = 5;
            else if ((c == 'w' || c == 'n') && m_pending.size() > 2) {
                // A write without a card text is the command alone.
                if (m_pending.size() < 4) return;
                length = m_pending.mid(2, 2) == QByteArray("\x1bs") ? writeLength(m_pending) : 2;
            }
            if (length == 0 || m_pending.size() < length) return;
            const QByteArray command = m_pending.left(length);
            m_pending.remove(0, length);
            commands.append(command);
            take(command);
        }
    }

    quorviktest::SerialPeer m_peer;
    QByteArray m_pending;
    bool m_readPending = false;
};

/// The MSR 106: track 1 as text, "%" and "?" added around it on a read.
class Msr106Peer final : public CardPeerBase {
public:
    using CardPeerBase::CardPeerBase;
    /// The card's track-1 text; none: a read finds no card.
    std::optional<QByteArray> card;
    QByteArray track2 = "1", track3 = "1";

protected:
    QByteArray readAnswer() const override
    {
        QByteArray data = QByteArray("\x1b\x01");
        if (card) data += "%" + *card + "?";
        data += "\x1b\x02;" + track2 + "?\x1b\x03;" + track3 + "?";
        return QByteArray("\x1bs") + data + "?\x1c\x1b" + readStatus;
    }
    qsizetype writeLength(const QByteArray &pending) const override
    {
        const qsizetype end = pending.indexOf("?\x1c", 2);
        return end < 0 ? 0 : end + 2;
    }
    void take(const QByteArray &command) override
    {
        switch (command[1]) {
        case 'r': readCommand(); break;
        case 'w':
            if (command.size() > 2) {
                const qsizetype t1 = command.indexOf("\x1b\x01") + 2, t2 = command.indexOf("\x1b\x02");
                card = command.mid(t1, t2 - t1);
            }
            answer(QByteArray("\x1b") + writeStatus);
            break;
        case 'c':
            card.reset();
            answer(QByteArray("\x1b") + eraseStatus);
            break;
        default: break;
        }
    }
};

/// The MSR 206 HL in raw mode: the stripe's bits.
class Msr206Peer final : public CardPeerBase {
public:
    using CardPeerBase::CardPeerBase;
    stripe::Bits card;
    /// The coercivity set last: 'x' high, 'y' low; the one a card was written at.
    char coercivity = 0, writtenAt = 0;
    char coercivityStatus = '0', bitsStatus = '0';
    /// The track-1 length byte of the last raw write.
    int writtenLength = -1;

    /// The card holding `text` as the system writes it: "%", text, "?".
    void holdText(const QString &text) { card = stripe::encode(u'%' + text + u'?'); }
    /// The text written: between the start and the end character.
    QString writtenText() const
    {
        const QString all = stripe::decode(card);
        const qsizetype end = all.indexOf(u'?');
        return all.startsWith(u'%') && end > 0 ? all.mid(1, end - 1) : QStringLiteral("<%1>").arg(all);
    }

protected:
    QByteArray readAnswer() const override
    {
        const QByteArray bytes = stripe::highFirst(card);
        return QByteArray("\x1bs\x1b\x01") + char(bytes.size()) + bytes +
               QByteArray("\x1b\x02\x00\x1b\x03\x00?\x1c\x1b", 9) + readStatus;
    }
    qsizetype writeLength(const QByteArray &pending) const override
    {
        if (pending.size() < 7) return 0;
        return 7 + uint8_t(pending[6]) + 8;
    }
    void take(const QByteArray &command) override
    {
        switch (command[1]) {
        case 'x':
        case 'y':
            coercivity = command[1];
            answer(QByteArray("\x1b") + coercivityStatus);
            break;
        case 'o': answer(QByteArray("\x1b") + bitsStatus); break;
        case 'm': readCommand(); break;
        case 'n':
            if (command.size() > 2) {
                writtenLength = uint8_t(command[6]);
                card = stripe::fromLowFirst(command.mid(7, writtenLength));
                writtenAt = coercivity;
            }
            answer(QByteArray("\x1b") + writeStatus);
            break;
        case 'c':
            card.clear();
            answer(QByteArray("\x1b") + eraseStatus);
            break;
        default: break;
        }
    }
};

} // namespace kformstest
