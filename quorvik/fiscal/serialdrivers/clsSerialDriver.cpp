#include "quorvik/fiscal/serialdrivers/clsSerialDriver.h"

#include "quorvik/fiscal/FiscalDriverError.h"
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "serial/MSComm.h"

#include "com/ComError.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace quorvik {

clsSerialDriver::clsSerialDriver(QString controlName, QString description, int16_t handshaking)
    : m_objComm(std::make_unique<MSComm>()), m_controlName(std::move(controlName)), m_description(std::move(description))
{
    if (m_objComm->PortOpen()) m_objComm->setPortOpen(false);
    m_objComm->setDTREnable(true);
    m_objComm->setRTSEnable(false);
    m_objComm->setEOFEnable(false);
    m_objComm->setHandshaking(handshaking);
    m_objComm->setNullDiscard(false);
    m_objComm->setRThreshold(1);
    m_objComm->setSThreshold(0);
}

clsSerialDriver::~clsSerialDriver()
{
    try {
        if (m_objComm->PortOpen()) m_objComm->setPortOpen(false);
    } catch (...) {
        // A port that fails to close as the driver goes has nobody to
        // report to; the system closes it with the handle.
    }
}

void clsSerialDriver::SetParameters(std::vector<com::Variant> &p_avntParameters)
{
    if (p_avntParameters.size() < 2) com::raiseError(com::vbErrSubscript);
    if (m_objComm->PortOpen()) m_objComm->setPortOpen(false);
    m_objComm->setCommPort(p_avntParameters[0].toInteger());
    m_objComm->setSettings(p_avntParameters[1].toString());
    if (!m_objComm->PortOpen()) m_objComm->setPortOpen(true);
}

QString clsSerialDriver::FiscalPrinterDescription() const { return m_description; }
bool clsSerialDriver::ExecuteFunction(int32_t &) { return false; }
void clsSerialDriver::SendMessage(QString &) {}
void clsSerialDriver::SendDisplay(QString &) {}

void clsSerialDriver::commonOpening(int16_t decimals)
{
    m_currencyDecimals = decimals;
    if (!m_objComm->PortOpen()) m_objComm->setPortOpen(true);
    ClearInput(*m_objComm);
}

QString clsSerialDriver::openingErrorMessage() const
{
    return QStringLiteral("Errore di comunicazione con il registratore di cassa (COM") + QString::number(m_objComm->CommPort())
        + QLatin1Char('-') + m_objComm->Settings() + QLatin1Char(')');
}

void clsSerialDriver::RaiseDriverError(int32_t code, const QString &message) const
{
    quorvik::RaiseDriverError(m_description, code, message);
}

void DrainSerialInput(MSComm &comm)
{
    while (comm.InBufferCount() > 0) {
        comm.setInputLen(0);
        comm.setInputMode(0);
        comm.Input();
    }
}

bool CollectSerialAnswer(MSComm &comm, QString &answer, const std::function<bool(const QString &)> &complete,
                         qint64 gapMs)
{
    QElapsedTimer clock;
    clock.start();
    QString piece;
    while (piece.isEmpty()) {
        const qint64 timeout = fiscalPrinterParam().Timout;
        const qint64 elapsed = clock.elapsed();
        if (elapsed >= timeout) return false;
        QCoreApplication::processEvents();
        if (comm.InBufferCount() == 0) comm.waitForInput(int(timeout - elapsed));
        piece = comm.Input();
    }
    answer = piece;
    qint64 last = clock.elapsed();
    while (!complete(answer)) {
        const qint64 silent = clock.elapsed() - last;
        if (silent > gapMs) break;
        QCoreApplication::processEvents();
        if (comm.InBufferCount() == 0) comm.waitForInput(int(gapMs - silent + 1));
        piece = comm.Input();
        if (!piece.isEmpty()) {
            answer += piece;
            last = clock.elapsed();
        }
    }
    return true;
}

bool clsSerialDriver::collectAnswer(QString &answer, const QString &terminator, qint64 gapMs)
{
    return CollectSerialAnswer(*m_objComm, answer, [&terminator](const QString &a) { return a.endsWith(terminator); },
                               gapMs);
}

} // namespace quorvik
