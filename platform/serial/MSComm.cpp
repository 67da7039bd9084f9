/*
 * Wraps one QSerialPort behind setters that check a value, keep it in Impl and, while the port is
 * open, push the line settings to the device through Impl::apply(). Values set while the port is
 * closed wait there until setPortOpen() opens the device and applies them. Refused values and
 * device failures leave through raise() as com::ComError. Received bytes arrive through the Qt
 * event loop, which waitForInput() runs; OnComm is called from the same loop, and Input() takes
 * what has arrived.
 */
#include "serial/MSComm.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/UserSettings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QSerialPort>
#include <QTimer>


namespace serial {

namespace {

const QString kSource = QStringLiteral("MSComm");
// Where the machine's port names live: the system's own settings.
const QString kPortNamesApp = QStringLiteral("Quorvik");

// A number passed to raise() needs a row here, because raise() uses the lookup result directly.
constexpr com::ErrorText kErrors[] = {
    {MSComm::comInvalidPropertyValue, "Valore di proprietà non valido", "Invalid property value"},
    {MSComm::comInvalidPort, "Numero di porta non valido", "Invalid port number"},
    {MSComm::comPortOpen, "Porta già aperta", "Port already open"},
    {MSComm::comPortNotOpen, "Operazione valida solo quando la porta è aperta",
     "Operation valid only when the port is open"},
    {MSComm::comReadError, "Errore di lettura della periferica di comunicazione", "Error reading comm device"},
};

// Being noreturn, it serves callers as a guard with no return after it. The detail goes in
// parentheses after the text: setSettings("9600,x,8,1") ends its message with " (9600,x,8,1)".
[[noreturn]] void raise(MSComm::Error number, const QString &detail = {})
{
    QString text = com::findErrorText(kErrors, number)->text();
    if (!detail.isEmpty()) text += QStringLiteral(" (") + detail + QLatin1Char(')');
    throw com::ComError(number, kSource, text);
}

// The defaults spell the same line as the initial text in Impl::settings, "9600,n,8,1".
struct PortSettings {
    qint32 speed = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// The control's text: speed, parity letter, data bits, stop bits.
bool parseSettings(const QString &text, PortSettings &out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Empty parts count: "9600,n,8" stops here with three parts, while "9600,n,8," has four and
    // fails at the stop bits.
    if (parts.size() != 4) return false;
    bool ok = false;
    const int speed = parts[0].trimmed().toInt(&ok);
    if (!ok || speed <= 0) return false;
    // Fields are stored as they are read, so a failure further on leaves `out` half filled:
    // "1200,e,9,1" returns false with speed and parity already changed. Callers that must keep
    // their old values pass a scratch object.
    out.speed = speed;
    const QString parity = parts[1].trimmed().toLower();
    if (parity == QLatin1String("n")) out.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("e")) out.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("o")) out.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("m")) out.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("s")) out.parity = QSerialPort::SpaceParity;
    else return false;
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8) return false;
    // The cast holds because the enumerators Data5 to Data8 have the values 5 to 8, the range just
    // checked.
    out.dataBits = QSerialPort::DataBits(bits);
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1")) out.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5")) out.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2")) out.stopBits = QSerialPort::TwoStop;
    else return false;
    return true;
}

} // namespace

class MSComm::Impl {
public:
    QSerialPort port;
    int16_t commPort = 1;
    QString settings = QStringLiteral("9600,n,8,1");
    // The parsed form of `settings`; the two change together, and apply() reads only this one.
    PortSettings parsed;
    bool dtr = false;
    bool rts = false;
    bool eof = false;
    bool nullDiscard = false;
    int16_t handshaking = comNone;
    int16_t rThreshold = 0;
    int16_t sThreshold = 0;
    int16_t inputLen = 0;
    int16_t inputMode = 0;

    void apply()
    {
        port.setBaudRate(parsed.speed);
        port.setParity(parsed.parity);
        port.setDataBits(parsed.dataBits);
        port.setStopBits(parsed.stopBits);
        // QSerialPort takes one flow control mode at a time, so comRTS and comRTSXOnXOff both
        // become HardwareControl.
        port.setFlowControl(handshaking == comXOnXoff ? QSerialPort::SoftwareControl
                                : handshaking == comNone ? QSerialPort::NoFlowControl
                                                         : QSerialPort::HardwareControl);
        // A pseudo-terminal has no modem lines: setting them fails there and
        // changes nothing a register could see.
        port.setDataTerminalReady(dtr);
        // Under hardware flow control the RTS line belongs to the driver, so the stored value is
        // sent only in the other two modes.
        if (handshaking == comNone || handshaking == comXOnXoff) port.setRequestToSend(rts);
        // Drops an error left by the calls above, so that the error Input() looks at later comes
        // from the traffic and not from the settings.
        port.clearError();
    }
    void requireOpen() const
    {
        if (!port.isOpen()) raise(comPortNotOpen);
    }
};

MSComm::MSComm() : d(std::make_unique<Impl>())
{
    parseSettings(d->settings, d->parsed);
    // The receiver is the port itself, so the connection ends with it. The threshold acts as a
    // switch: with RThreshold 5, a single arriving byte already calls OnComm.
    QObject::connect(&d->port, &QSerialPort::readyRead, &d->port, [this] {
        if (d->rThreshold > 0 && OnComm) OnComm();
    });
}

MSComm::~MSComm()
{
    if (d->port.isOpen()) d->port.close();
}

int16_t MSComm::CommPort() const { return d->commPort; }

void MSComm::setCommPort(int16_t port)
{
    // The number is read only on opening; a change in between would make CommPort() name another
    // device than the one held.
    if (d->port.isOpen()) raise(comPortOpen);
    if (port < 1) raise(comInvalidPort);
    d->commPort = port;
}

QString MSComm::Settings() const { return d->settings; }

void MSComm::setSettings(const QString &settings)
{
    // Parsing into a local keeps the old text and values when the new text is refused.
    PortSettings parsed;
    if (!parseSettings(settings, parsed)) raise(comInvalidPropertyValue, settings);
    d->settings = settings;
    d->parsed = parsed;
    if (d->port.isOpen()) d->apply();
}

bool MSComm::PortOpen() const { return d->port.isOpen(); }

void MSComm::setPortOpen(bool open)
{
    // Opening twice is an error, but closing a closed port does nothing.
    if (open == d->port.isOpen()) {
        if (open) raise(comPortOpen);
        return;
    }
    if (!open) {
        d->port.close();
        return;
    }
    // Looked up at each opening, so a changed port name takes effect the next time the port is
    // opened.
    const QString device = portDevice(d->commPort);
    d->port.setPortName(device);
    if (!d->port.open(QIODevice::ReadWrite)) {
        // The error is copied before clearError() resets it. PermissionError is how QSerialPort
        // reports a device it may not take, such as one locked by another process; other failures
        // count as an invalid port. With port 1 and no configured name the detail reads "COM1 =
        // /dev/ttyS0".
        const QSerialPort::SerialPortError error = d->port.error();
        d->port.clearError();
        raise(error == QSerialPort::PermissionError ? comPortOpen : comInvalidPort,
              QStringLiteral("COM") + QString::number(d->commPort) + QStringLiteral(" = ") + device);
    }
    // DTR and RTS can be set only on an open port, so this has to follow open().
    d->apply();
}

bool MSComm::DTREnable() const { return d->dtr; }
void MSComm::setDTREnable(bool on)
{
    d->dtr = on;
    if (d->port.isOpen()) d->apply();
}
bool MSComm::RTSEnable() const { return d->rts; }
void MSComm::setRTSEnable(bool on)
{
    d->rts = on;
    if (d->port.isOpen()) d->apply();
}
bool MSComm::EOFEnable() const { return d->eof; }
void MSComm::setEOFEnable(bool on) { d->eof = on; }
bool MSComm::NullDiscard() const { return d->nullDiscard; }
void MSComm::setNullDiscard(bool on) { d->nullDiscard = on; }
int16_t MSComm::Handshaking() const { return d->handshaking; }
void MSComm::setHandshaking(int16_t mode)
{
    // The range test relies on the handshake constants running from 0 to 3 without a gap.
    if (mode < comNone || mode > comRTSXOnXOff) raise(comInvalidPropertyValue);
    d->handshaking = mode;
    if (d->port.isOpen()) d->apply();
}
int16_t MSComm::RThreshold() const { return d->rThreshold; }
void MSComm::setRThreshold(int16_t count)
{
    if (count < 0) raise(comInvalidPropertyValue);
    d->rThreshold = count;
}
int16_t MSComm::SThreshold() const { return d->sThreshold; }
void MSComm::setSThreshold(int16_t count)
{
    if (count < 0) raise(comInvalidPropertyValue);
    d->sThreshold = count;
}

void MSComm::setOutput(const QString &text)
{
    d->requireOpen();
    d->port.write(vb::toAnsi(text));
    // Hand the bytes to the device now rather than at the next turn of the
    // event loop: the register's answer time starts with the write.
    d->port.flush();
}

int16_t MSComm::InBufferCount() const
{
    d->requireOpen();
    // Capped before the cast: 40000 waiting bytes give 32767, where a bare cast would give -25536.
    return int16_t(std::min<qint64>(d->port.bytesAvailable(), 32767));
}

int16_t MSComm::InputLen() const { return d->inputLen; }
void MSComm::setInputLen(int16_t count)
{
    if (count < 0) raise(comInvalidPropertyValue);
    d->inputLen = count;
}
int16_t MSComm::InputMode() const { return d->inputMode; }
void MSComm::setInputMode(int16_t mode)
{
    if (mode < 0 || mode > 1) raise(comInvalidPropertyValue);
    d->inputMode = mode;
}

QString MSComm::Input()
{
    d->requireOpen();
    // Neither call waits for more. With InputLen 4 and ten bytes waiting, successive calls take 4,
    // 4 and 2 bytes, then none.
    QByteArray bytes = d->inputLen > 0 ? d->port.read(d->inputLen) : d->port.readAll();
    const QSerialPort::SerialPortError error = d->port.error();
    // Bytes that arrived before a failure are still handed over; the error stays set and is raised
    // by a call that finds nothing to return.
    if (bytes.isEmpty() && (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)) {
        d->port.clearError();
        raise(comReadError);
    }
    // Zero bytes go after the read, so InBufferCount() still counts them and the text may be
    // shorter than InputLen, or empty although bytes were waiting.
    if (d->nullDiscard) bytes.replace('\0', QByteArray());
    return vb::fromAnsi(bytes);
}

bool MSComm::waitForInput(int milliseconds)
{
    d->requireOpen();
    // Waiting bytes answer at once, without running the event loop.
    if (d->port.bytesAvailable() > 0) return true;
    if (milliseconds > 0) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        // A coarse timer may fire early; a wait is never shorter than asked.
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        // The first arrival ends the wait, be it one byte; a caller that expects a longer answer
        // has to wait again for the rest.
        QObject::connect(&d->port, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
        deadline.start(milliseconds);
        loop.exec();
    } else {
        // With no time to wait, one pass over the pending events still lets bytes that have
        // already reached the device be noticed.
        QCoreApplication::processEvents();
    }
    // Handlers run during the wait and may change the port. OnComm was connected first and so runs
    // before the loop quits: if it reads everything, the result is false although bytes came; if
    // it closes the port, the first test covers that.
    return d->port.isOpen() && d->port.bytesAvailable() > 0;
}

QString MSComm::portDevice(int16_t number)
{
    const QString configured =
        vb::GetSetting(kPortNamesApp, QStringLiteral("SerialPorts"), QStringLiteral("COM") + QString::number(number));
    // A name made only of blanks counts as unset. Ports count from 1 and the device files from 0,
    // so port 3 falls back to /dev/ttyS2.
    if (!configured.trimmed().isEmpty()) return configured.trimmed();
    return QStringLiteral("/dev/ttyS") + QString::number(number - 1);
}

// Looks only for the file; opening it can still fail.
bool MSComm::portExists(int16_t number) { return QFile::exists(portDevice(number)); }

void waitProcessingEvents(int milliseconds)
{
    if (milliseconds <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    // Only the timer ends this loop. Other handlers of the thread run meanwhile, so callers must
    // expect their state to change across the call.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace serial
