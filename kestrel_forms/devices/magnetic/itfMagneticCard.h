#pragma once

// The card reader-writers on a serial port, behind one interface: a session
// is opened with an events object, then a card is read, written or erased,
// waiting for the device's answer or not. The outcome of an operation that
// does not wait arrives later, from the serial port's receive event, as an
// event of that object.
//
//     auto device = std::make_unique<kforms::clsMSR106>();
//     device->SetParameters({1, u"9600,n,8,1"_s});
//     device->NewSession(events);
//     QString id, data;
//     device->ReadData(1, false, id, data);    // waits up to 3 seconds
//
// A card holds one text on track 1: an identifier, optionally a blank and a
// data part (the points), the whole text reversed when it is scrambled.
// Errors carry the component error base plus a code, the device's model as
// source and "Codice: <code>" with the message as description.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kforms {

/// The outcomes of operations that do not wait, raised unchanged.
class clsMagneticCardEvents {
public:
    std::function<void(bool &completed, QString &id, QString &data, QString &optionalCode)> OnReadComplete;
    std::function<void(bool &completed, QString &optionalCode)> OnWriteComplete;
    std::function<void(bool &completed, QString &optionalCode)> OnEraseComplete;

    void RaiseReadComplete(bool &completed, QString &id, QString &data, QString &optionalCode)
    {
        if (OnReadComplete) OnReadComplete(completed, id, data, optionalCode);
    }
    void RaiseWriteComplete(bool &completed, QString &optionalCode)
    {
        if (OnWriteComplete) OnWriteComplete(completed, optionalCode);
    }
    void RaiseEraseComplete(bool &completed, QString &optionalCode)
    {
        if (OnEraseComplete) OnEraseComplete(completed, optionalCode);
    }
};

/// A card reader-writer. A sync timeout of 0 starts the operation and
/// returns; any other value waits for the answer (3 seconds at most).
class itfMagneticCard {
public:
    virtual ~itfMagneticCard() = default;

    /// Keeps the events object, opens the port when closed, drops pending
    /// input and resets the device.
    virtual void NewSession(std::shared_ptr<clsMagneticCardEvents> events) = 0;
    virtual void EndSession() = 0;
    /// Resets the device when the port is open.
    virtual void CancelSession() = 0;
    /// Always waits for the answer; a failure is raised only when asked to wait.
    virtual void EraseCard(int16_t syncTimeout) = 0;
    virtual void WriteData(const QString &id, const QString &data, bool crypt, int16_t syncTimeout) = 0;
    /// Fills `id` and `data` only when it waits.
    virtual void ReadData(int16_t syncTimeout, bool crypt, QString &id, QString &data) = 0;
    virtual QString ModelDescription() const = 0;
    /// Port number, port settings text, and for some devices more.
    virtual void SetParameters(const std::vector<com::Variant> &parameters) = 0;
    virtual bool SupportWrite() const = 0;

    /// True while an operation waits for the device or an answer is being
    /// collected: events run meanwhile, and one of them may close the
    /// device's window. Such a device is retired rather than released:
    /// its waits end at once and it goes when it is no longer working.
    virtual bool Working() const { return false; }
    virtual void Retire() {}
};

} // namespace kforms
