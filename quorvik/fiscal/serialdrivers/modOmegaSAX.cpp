#include "quorvik/fiscal/serialdrivers/modOmegaSAX.h"

#include "serial/MSComm.h"
#include "quorvik/fiscal/serialdrivers/clsSerialDriver.h"

#include "com/Runtime.h"

namespace quorvik::modOmegaSAX {

namespace {

constexpr QChar kSTX{2};
constexpr QChar kETX{3};
constexpr QChar kACK{6};
constexpr QChar kNAK{21};
constexpr QChar kCR{13};
constexpr qint64 kAnswerGapMs = 100;

} // namespace

QString MakeFrame(const QString &payload)
{
    uint8_t sum = 2;
    for (const char byte : vb::toAnsi(payload)) sum ^= uint8_t(byte);
    return kSTX + payload + QString::number(sum, 16).toUpper() + kETX;
}

void ClearInput(MSComm &comm) { DrainSerialInput(comm); }

bool ReadAnswer(MSComm &comm)
{
    QString answer;
    // An answer that opens with ACK, NAK or CR is judged by that character
    // alone: the silence after it changes nothing.
    const auto complete = [](const QString &a) {
        return a.endsWith(kETX) || a.front() == kACK || a.front() == kNAK || a.front() == kCR;
    };
    if (!CollectSerialAnswer(comm, answer, complete, kAnswerGapMs)) return false;
    const QChar first = answer.front();
    if (first == kACK) return true;
    if (first != kNAK && first != kCR) modOmegaSAX::ClearInput(comm);
    return false;
}

bool SendCommand(const QString &payload, MSComm &comm)
{
    modOmegaSAX::ClearInput(comm);
    comm.setOutput(MakeFrame(payload));
    return ReadAnswer(comm);
}

} // namespace quorvik::modOmegaSAX
