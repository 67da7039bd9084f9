#pragma once

// What the serial card reader-writers share: the port and its set-up, one
// command at a time, the wait for its answer, the collection of an answer
// from the receive event, the status and the failure signal, the error
// format and the card text's layout. A device family says how a card text
// travels (framed as text or as raw track bits) and how a track is read
// back.
//
// Timing, in elapsed time: 0.2 seconds of pause after every command (no
// event runs meanwhile), 0.2 seconds of silence ending an answer, 3 seconds
// at most for an answer waited for.

#include "kestrel_forms/devices/magnetic/itfMagneticCard.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace serial {
class MSComm;
}

namespace kforms {

class MagneticSerialDriver : public itfMagneticCard {
public:
    ~MagneticSerialDriver() override;

    void NewSession(std::shared_ptr<clsMagneticCardEvents> events) override;
    void EndSession() override;
    void CancelSession() override;
    void EraseCard(int16_t syncTimeout) override;
    void WriteData(const QString &id, const QString &data, bool crypt, int16_t syncTimeout) override;
    void ReadData(int16_t syncTimeout, bool crypt, QString &id, QString &data) override;
    void SetParameters(const std::vector<com::Variant> &parameters) override;
    bool SupportWrite() const override { return true; }
    bool Working() const override { return m_working > 0; }
    void Retire() override { m_retired = true; }

    /// The identifier, and the data part after a blank when there is one.
    static QString JoinIdData(const QString &id, const QString &data);
    /// The card text split at its first blank.
    static void SplitIdData(const QString &text, QString &id, QString &data);

protected:
    /// The operation whose answer is awaited.
    enum Operation : int16_t { opNone = 0, opRead = 1, opWrite = 2, opErase = 3, opBitsPerCharacter = 5 };

    MagneticSerialDriver();

    /// ESC and the command, or with an identifier the command's whole frame
    /// for that card text; then the pause.
    void SendCommand(const QByteArray &command, const QString &id = {}, const QString &data = {},
                     bool scramble = false);
    /// Waits (when `wait`) up to 3 seconds for the answer; the timeout is
    /// raised with the operation as code.
    void WaitResponse(Operation operation, bool wait, bool scramble);
    [[noreturn]] void RaiseDeviceError(int32_t code, const QString &message) const;
    void sendReset();
    bool portOpen() const;

    /// The bytes after ESC and the command that carry a card text.
    virtual QByteArray cardFrame(const QString &cardText) const = 0;
    virtual QByteArray readCommand() const = 0;
    virtual QByteArray writeCommand() const = 0;
    /// The identifier and data of a read answer's data block.
    virtual void parseTrack(const QByteArray &block, bool scramble, QString &id, QString &data) const = 0;
    /// An answer to an operation other than read, write and erase.
    virtual void takeOtherAnswer(Operation, const QByteArray &) {}

    QString m_status;
    bool m_success = false;

private:
    void onComm();
    void takeAnswer(const QByteArray &answer);

    std::unique_ptr<serial::MSComm> m_objComm;
    std::shared_ptr<clsMagneticCardEvents> m_events;
    Operation m_operation = opNone;
    QString m_id, m_data;
    bool m_asynchronous = false;
    bool m_receiveBusy = false;
    bool m_scramble = false;
    int m_working = 0;
    bool m_retired = false;
};

} // namespace kforms
