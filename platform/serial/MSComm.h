#pragma once

// The serial communications control the device drivers talk through (the
// cash registers, the card readers), over Qt SerialPort, with the members
// and error numbers the drivers rely on. Port N is the device named by key
// "COM" + N of the per-user section "SerialPorts" of application "Quorvik"
// when it is set, else /dev/ttyS + (N-1): the machine's ports are named
// once for every deliverable, as the system names its COM ports.
// Text goes out and comes in one byte per character in Windows-1252.
//
//     MSComm comm;
//     comm.setCommPort(1);
//     comm.setSettings(u"9600,n,8,1"_s);   // raises 380 for a bad text
//     comm.setPortOpen(true);             // 8002 no such port, 8005 held
//     comm.setOutput(u"=T1"_s);
//     comm.waitForInput(100);             // the event loop runs meanwhile
//     QString answer = comm.Input();
//
// Errors raised: 380 invalid settings or values, 8002 invalid port number,
// 8005 port already open (by this control or another program), 8018 the
// operation needs an open port, 8020 error reading the device.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace serial {

class MSComm final {
public:
    enum Error : int32_t {
        comInvalidPropertyValue = 380,
        comInvalidPort = 8002,
        comPortOpen = 8005,
        comPortNotOpen = 8018,
        comReadError = 8020,
    };
    enum HandshakeConstants : int16_t { comNone = 0, comXOnXoff = 1, comRTS = 2, comRTSXOnXOff = 3 };

    MSComm();
    ~MSComm();
    MSComm(const MSComm &) = delete;
    MSComm &operator=(const MSComm &) = delete;

    int16_t CommPort() const;
    /// Raises 8005 while the port is open, 8002 for a number below 1.
    void setCommPort(int16_t port);
    QString Settings() const;
    /// "speed,parity,data bits,stop bits"; applied at once when open.
    void setSettings(const QString &settings);
    bool PortOpen() const;
    void setPortOpen(bool open);

    bool DTREnable() const;
    void setDTREnable(bool on);
    bool RTSEnable() const;
    void setRTSEnable(bool on);
    bool EOFEnable() const;
    void setEOFEnable(bool on);
    bool NullDiscard() const;
    void setNullDiscard(bool on);
    int16_t Handshaking() const;
    void setHandshaking(int16_t mode);
    int16_t RThreshold() const;
    void setRThreshold(int16_t count);
    int16_t SThreshold() const;
    void setSThreshold(int16_t count);

    /// Sends the text at once (8018 when closed).
    void setOutput(const QString &text);
    /// Characters waiting in the receive buffer (8018 when closed).
    int16_t InBufferCount() const;
    int16_t InputLen() const;
    void setInputLen(int16_t count);
    int16_t InputMode() const;
    void setInputMode(int16_t mode);
    /// Takes the waiting characters (InputLen of them, or all for 0); an
    /// empty text when none wait.
    QString Input();

    /// The communication event: called when characters arrive and
    /// RThreshold is above 0.
    std::function<void()> OnComm;

    /// Runs the event loop until characters wait or `milliseconds` pass;
    /// true when characters wait. Never spins: it sleeps in the event loop.
    bool waitForInput(int milliseconds);

    /// The device file of port `number`.
    static QString portDevice(int16_t number);
    /// True when the device file of port `number` exists.
    static bool portExists(int16_t number);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

/// Runs the event loop for `milliseconds` without spinning.
void waitProcessingEvents(int milliseconds);

} // namespace serial
