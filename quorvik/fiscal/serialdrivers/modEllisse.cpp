#include "quorvik/fiscal/serialdrivers/modEllisse.h"

#include "serial/MSComm.h"
#include "quorvik/fiscal/serialdrivers/clsSerialDriver.h"

#include "com/Runtime.h"

namespace quorvik::modEllisse {

namespace {

constexpr QChar kFrameStart{2};
constexpr QChar kFrameEnd{3};
constexpr QChar kDataEnd{4};
constexpr QChar kAck{6};
constexpr QChar kNak{21};
constexpr qint64 kSilenceMs = 100;

} // namespace

QString MakeFrame(const QString &payload)
{
    unsigned sum = 2 + 4;
    for (const char byte : vb::toAnsi(payload)) sum += uint8_t(byte);
    return kFrameStart + payload + kDataEnd + QStringLiteral("%1").arg(sum % 256, 2, 16, QLatin1Char('0')).toUpper()
        + kFrameEnd;
}

QString GetFrameData(const QString &text)
{
    const qsizetype start = text.indexOf(kFrameStart);
    if (start < 0) return {};
    const qsizetype end = text.indexOf(kFrameEnd, start);
    if (end < 0) return {};
    const QString candidate = text.mid(start, end - start + 1);
    const qsizetype eot = candidate.indexOf(kDataEnd);
    if (eot < 0 || eot != candidate.size() - 4) return {};
    const QString payload = candidate.mid(1, eot - 1);
    return MakeFrame(payload) == candidate ? payload : QString();
}

void ClearInput(MSComm &comm) { DrainSerialInput(comm); }

bool ReadAnswer(MSComm &comm, QString &reply, bool acknowledge)
{
    reply.clear();
    QString answer;
    // ACK and NAK are judged by themselves: the silence after them changes nothing.
    const auto complete = [](const QString &a) { return a.endsWith(kFrameEnd) || a.front() == kAck || a.front() == kNak; };
    if (!CollectSerialAnswer(comm, answer, complete, kSilenceMs)) return false;
    const QChar first = answer.front();
    if (first == kAck) return true;
    if (first == kNak) return false;
    if (first != kFrameStart) {
        modEllisse::ClearInput(comm);
        return false;
    }
    if (!answer.endsWith(kFrameEnd)) return false;
    bool positive = false;
    for (;;) {
        const QString data = GetFrameData(answer);
        if (data.size() < 3) break;
        if (!reply.isEmpty()) reply += QStringLiteral("\r\n");
        reply += data;
        if (data.at(2) == QLatin1Char('0')) positive = true;
        const qsizetype end = answer.indexOf(kFrameEnd);
        if (end < 0) break;
        answer.remove(0, end + 1);
    }
    if (acknowledge) comm.setOutput(MakeFrame(reply.left(2) + QLatin1Char('0')));
    return positive;
}

bool SendCommand(const QString &payload, MSComm &comm, QString &reply)
{
    modEllisse::ClearInput(comm);
    comm.setOutput(MakeFrame(payload));
    return ReadAnswer(comm, reply, false);
}

bool SendSaleCommand(const QString &payload, MSComm &comm, QString &reply)
{
    if (!SendCommand(payload, comm, reply)) return false;
    if (payload.left(2) < QStringLiteral("70")) return false;
    if (!ReadAnswer(comm, reply, true)) return false;
    return SendCommand(QStringLiteral("000"), comm, reply);
}

} // namespace quorvik::modEllisse
