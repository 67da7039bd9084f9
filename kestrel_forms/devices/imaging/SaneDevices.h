#pragma once

// The scanners of the machine, through SANE: the devices it lists, a device
// opened with its options read and set by name, and a scan into a picture.
// Every SaneSession initialises the library and closes it at its end, so that
// a device plugged in (or a configuration changed) since the last call is
// seen by the next one.
//
//     kforms::imaging::SaneSession sane;              // throws when SANE is missing
//     for (const auto &d : sane.devices()) list(d.name, d.model);
//     auto dev = sane.open(u"test:0"_s);
//     dev->setOption(u"resolution"_s, u"100"_s);
//     QImage page = dev->scan();

#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace kforms::imaging {

struct SaneDeviceInfo {
    QString name;       // what opens it ("test:0")
    QString vendor;
    QString model;
    QString type;       // "flatbed scanner", "still camera", "video camera", ...
};

/// One option of an open device, as the frontend shows it.
struct SaneOption {
    QString name;
    QString title;
    enum class Kind { Bool, Int, Fixed, String, Button, Group } kind = Kind::Int;
    bool active = true;
    bool settable = true;
    QStringList choices;        // a string list or a word list as texts
    std::optional<double> min, max, step;
};

class SaneDevice {
public:
    ~SaneDevice();
    SaneDevice(const SaneDevice &) = delete;
    SaneDevice &operator=(const SaneDevice &) = delete;

    const QString &name() const { return m_name; }
    bool hasOption(const QString &name) const;
    std::vector<SaneOption> options() const;
    /// The option's value as text (numbers in C locale); throws when the
    /// device has no such active option.
    QString option(const QString &name) const;
    /// Sets the option from text; throws when the device lacks it or
    /// refuses the value.
    void setOption(const QString &name, const QString &value);

    /// Scans one page. `cancel` set from another thread stops the scan
    /// (the result is then a null picture); `progress` receives 0..100.
    QImage scan(const std::atomic_bool *cancel = nullptr, std::atomic_int *progress = nullptr);

private:
    friend class SaneSession;
    SaneDevice(void *handle, QString name);
    int indexOf(const QString &name) const;
    void *m_handle;
    QString m_name;
};

class SaneSession {
public:
    /// Throws a component error when SANE cannot be initialised.
    SaneSession();
    ~SaneSession();
    SaneSession(const SaneSession &) = delete;
    SaneSession &operator=(const SaneSession &) = delete;

    std::vector<SaneDeviceInfo> devices() const;
    /// Throws when the device cannot be opened.
    std::unique_ptr<SaneDevice> open(const QString &name) const;

    /// True when the library can be initialised at all.
    static bool available();
};

} // namespace kforms::imaging
