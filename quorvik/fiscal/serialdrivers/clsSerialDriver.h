#pragma once

// The shape every serial cash-register driver shares: its own serial port
// made and prepared at creation, the port number and settings applied and
// the port opened by SetParameters, the common opening of a receipt, the
// numbered driver error, the two-phase wait for an answer, and the port
// closed when the driver goes. A driver adds its protocol.
//
//     class clsDSProgress final : public clsSerialDriver { ... };
//     clsDSProgress::clsDSProgress() : clsSerialDriver(u"objMSCommDSProgress"_s, u"DSProgress"_s, MSComm::comNone) {}

#include "quorvik/fiscal/itfFiscalPrinter.h"

#include <QString>

#include <functional>
#include <memory>

namespace serial {
class MSComm;
}

namespace quorvik {

using serial::MSComm;

/// The two-phase wait for a register's answer on `comm`: its first
/// characters within the settings' Timout (read at each poll), then the
/// rest until `complete` says the answer is whole or `gapMs` pass without
/// a character. False when nothing came; `answer` holds what did.
bool CollectSerialAnswer(MSComm &comm, QString &answer, const std::function<bool(const QString &)> &complete,
                         qint64 gapMs);

/// Reads and discards what waits in the receive buffer; a failing read is
/// raised (the drivers' own draining, which traps nothing).
void DrainSerialInput(MSComm &comm);

class clsSerialDriver : public itfFiscalPrinter {
public:
    ~clsSerialDriver() override;

    void SetParameters(std::vector<com::Variant> &p_avntParameters) override;
    QString FiscalPrinterDescription() const override;
    /// No device function: false for every code.
    bool ExecuteFunction(int32_t &p_Func) override;
    void SendMessage(QString &p_strDescription) override;
    void SendDisplay(QString &p_strDescription) override;

    /// The driver's port.
    MSComm &comm() const { return *m_objComm; }
    QString controlName() const { return m_controlName; }

protected:
    clsSerialDriver(QString controlName, QString description, int16_t handshaking);

    /// Keeps the decimals, opens the port when closed and drains its input.
    void commonOpening(int16_t decimals);
    /// "Errore di comunicazione con il registratore di cassa (COMn-settings)".
    QString openingErrorMessage() const;
    /// Raises the driver error of `code` with the driver's description as source.
    [[noreturn]] void RaiseDriverError(int32_t code, const QString &message) const;
    /// Waits for an answer: its first characters within the settings'
    /// Timout, then the rest until it ends with `terminator` or `gapMs` pass
    /// without a character. False when nothing came; `answer` holds what did.
    bool collectAnswer(QString &answer, const QString &terminator, qint64 gapMs);

    int16_t m_currencyDecimals = 0;

private:
    std::unique_ptr<MSComm> m_objComm;
    QString m_controlName;
    QString m_description;
};

} // namespace quorvik
