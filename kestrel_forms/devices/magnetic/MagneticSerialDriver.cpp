#include "kestrel_forms/devices/magnetic/MagneticSerialDriver.h"
#include "kestrel_forms/devices/magnetic/modMagneticDev.h"

#include "serial/MSComm.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QElapsedTimer>
#include <QScopeGuard>

namespace kforms {

namespace {

using namespace Qt::StringLiterals;

constexpr char kEsc = '\x1b';
constexpr int kPauseAfterCommandMs = 200;
constexpr int kSilenceEndingAnswerMs = 200;
constexpr int kAnswerWaitMs = 3000;
// How often the waits look again; the event loop sleeps in between.
constexpr int kPollMs = 5;

const QString kTimeout = u"Timeout, il dispositivo non ha risposto"_s;

// Counts a wait of the driver's while it lasts.
struct WorkingScope {
    explicit WorkingScope(int &count) : m_count(count) { ++m_count; }
    ~WorkingScope() { --m_count; }
    WorkingScope(const WorkingScope &) = delete;
    WorkingScope &operator=(const WorkingScope &) = delete;
    int &m_count;
};

QByteArray bytesOf(const QString &text) { return vb::toAnsi(text); }

} // namespace

MagneticSerialDriver::MagneticSerialDriver() : m_objComm(std::make_unique<serial::MSComm>())
{
    serial::MSComm &comm = *m_objComm;
    if (comm.PortOpen()) comm.setPortOpen(false);
    comm.setDTREnable(true);
    comm.setRTSEnable(false);
    comm.setEOFEnable(false);
    comm.setHandshaking(serial::MSComm::comNone);
    comm.setNullDiscard(false);
    comm.setRThreshold(1);
    comm.setSThreshold(0);
    comm.OnComm = [this] { onComm(); };
}

MagneticSerialDriver::~MagneticSerialDriver()
{
    try {
        m_objComm->OnComm = nullptr;
        if (m_objComm->PortOpen()) m_objComm->setPortOpen(false);
    } catch (const com::ComError &) {
        // Releasing the port never fails its owner.
    }
}

QString MagneticSerialDriver::JoinIdData(const QString &id, const QString &data)
{
    return data.isEmpty() ? id : id + u' ' + data;
}

void MagneticSerialDriver::SplitIdData(const QString &text, QString &id, QString &data)
{
    const qsizetype blank = text.indexOf(u' ');
    id = blank < 0 ? text : text.left(blank);
    data = blank < 0 ? QString() : text.mid(blank + 1);
}

bool MagneticSerialDriver::portOpen() const { return m_objComm->PortOpen(); }

void MagneticSerialDriver::SetParameters(const std::vector<com::Variant> &parameters)
{
    if (m_objComm->PortOpen()) m_objComm->setPortOpen(false);
    m_objComm->setCommPort(parameters.at(0).toInteger());
    m_objComm->setSettings(parameters.at(1).toString());
}

void MagneticSerialDriver::sendReset() { SendCommand("a"); }

void MagneticSerialDriver::NewSession(std::shared_ptr<clsMagneticCardEvents> events)
{
    m_events = std::move(events);
    if (!m_objComm->PortOpen()) m_objComm->setPortOpen(true);
    modMagneticDev::FlushCommInput(*m_objComm);
    sendReset();
}

void MagneticSerialDriver::EndSession() { sendReset(); }

void MagneticSerialDriver::CancelSession()
{
    if (m_objComm->PortOpen()) sendReset();
}

void MagneticSerialDriver::EraseCard(int16_t syncTimeout)
{
    modMagneticDev::FlushCommInput(*m_objComm);
    SendCommand(QByteArray("c\0", 2));
    WaitResponse(opErase, true, false);
    if (syncTimeout != 0 && !m_success) RaiseDeviceError(1, u"Inizializzazione carta non riuscita, codice "_s + m_status);
}

void MagneticSerialDriver::ReadData(int16_t syncTimeout, bool crypt, QString &id, QString &data)
{
    modMagneticDev::FlushCommInput(*m_objComm);
    SendCommand(readCommand());
    WaitResponse(opRead, syncTimeout != 0, crypt);
    if (syncTimeout == 0) return;
    if (!m_success) RaiseDeviceError(1, u"Lettura non riuscita, codice "_s + m_status);
    id = m_id;
    data = m_data;
}

void MagneticSerialDriver::WriteData(const QString &id, const QString &data, bool crypt, int16_t syncTimeout)
{
    modMagneticDev::FlushCommInput(*m_objComm);
    SendCommand(writeCommand(), id, data, crypt);
    WaitResponse(opWrite, syncTimeout != 0, crypt);
    if (syncTimeout != 0 && !m_success) RaiseDeviceError(2, u"Scrittura non riuscita, codice "_s + m_status);
}

void MagneticSerialDriver::SendCommand(const QByteArray &command, const QString &id, const QString &data,
                                       bool scramble)
{
    QByteArray bytes(1, kEsc);
    bytes += command;
    if (!id.isEmpty()) {
        QString text = JoinIdData(id, data);
        if (scramble) std::reverse(text.begin(), text.end());
        bytes += cardFrame(text);
    }
    m_objComm->setOutput(vb::fromAnsi(bytes));
    // The device needs the pause before it takes anything else; its answer
    // waits in the port meanwhile.
    modOSWinUtil::SleepMilliseconds(kPauseAfterCommandMs);
}

void MagneticSerialDriver::WaitResponse(Operation operation, bool wait, bool scramble)
{
    m_operation = operation;
    m_success = false;
    m_status.clear();
    m_receiveBusy = false;
    m_scramble = scramble;
    m_asynchronous = !wait;
    if (!wait) return;
    const WorkingScope working(m_working);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kAnswerWaitMs) {
        if (!m_status.isEmpty()) return;
        // The window that used the device closed meanwhile.
        if (m_retired) RaiseDeviceError(operation, u"Operazione interrotta"_s);
        serial::waitProcessingEvents(kPollMs);
    }
    if (m_status.isEmpty()) RaiseDeviceError(operation, kTimeout);
}

void MagneticSerialDriver::onComm()
{
    if (m_receiveBusy || m_retired) return;
    const WorkingScope working(m_working);
    m_receiveBusy = true;
    const auto done = qScopeGuard([this] { m_receiveBusy = false; });
    QByteArray answer = bytesOf(m_objComm->Input());
    if (answer.isEmpty()) return;
    if (answer.front() != kEsc) {
        modMagneticDev::FlushCommInput(*m_objComm);
        return;
    }
    QElapsedTimer silence;
    silence.start();
    while (silence.elapsed() < kSilenceEndingAnswerMs) {
        serial::waitProcessingEvents(kPollMs);
        if (m_retired || !m_objComm->PortOpen()) return;
        const QByteArray more = bytesOf(m_objComm->Input());
        if (!more.isEmpty()) {
            answer += more;
            silence.restart();
        }
    }
    takeAnswer(answer);
}

void MagneticSerialDriver::takeAnswer(const QByteArray &answer)
{
    QByteArray block;
    if (answer.startsWith("\x1bs") && answer.size() > 6) block = answer.mid(2, answer.size() - 6);
    switch (m_operation) {
    case opRead:
        m_status = vb::fromAnsi(answer.right(1));
        m_id.clear();
        m_data.clear();
        parseTrack(block, m_scramble, m_id, m_data);
        break;
    case opWrite:
    case opErase: m_status = vb::fromAnsi(answer.mid(1, 1)); break;
    default: takeOtherAnswer(m_operation, answer); return;
    }
    m_success = m_status == u"0"_s;
    if (!m_success) SendCommand(QByteArray("\x1b\x85", 2));
    if (!m_events || !m_asynchronous) return;
    bool completed = m_success;
    QString status = m_status;
    if (m_operation == opRead) {
        QString id = m_id, data = m_data;
        m_events->RaiseReadComplete(completed, id, data, status);
    } else if (m_operation == opWrite) {
        m_events->RaiseWriteComplete(completed, status);
    } else {
        m_events->RaiseEraseComplete(completed, status);
    }
}

void MagneticSerialDriver::RaiseDeviceError(int32_t code, const QString &message) const
{
    QString description = u"Codice: "_s + QString::number(code);
    if (!message.isEmpty()) description += u"\r\r"_s + message;
    throw com::ComError(modOSWinUtil::kObjectErrorBase + code, ModelDescription(), description);
}

} // namespace kforms

namespace modMagneticDev {

void FlushCommInput(serial::MSComm &comm)
{
    while (comm.InBufferCount() > 0) {
        comm.setInputLen(0);
        comm.setInputMode(0);
        comm.Input();
    }
}

} // namespace modMagneticDev
