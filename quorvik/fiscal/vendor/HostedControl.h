#pragma once

// A vendor's control that a driver creates by its programmatic identifier
// and drives by late-bound calls, with the events it raises. The vendors'
// controls are Windows components: no such control exists here, so the
// program registers none and creating one raises the factory's error 429;
// tests register doubles under the identifiers.
//
//     HostedControl ecr(u"RCHCom.RCHEcr"_s, u"objRCHEcr"_s);
//     ecr.ObjectEvent = [](const ControlEventInfo &e) { ... e.parameter(u"mStatus"_s) ... };
//     ecr.let(u"Mode"_s, int32_t(1));
//     const int32_t status = ecr.call(u"RCHOpen"_s).toLong();

#include "com/Dispatch.h"
#include "com/Variant.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace quorvik {

/// One event of a control: its name and its named parameters.
struct ControlEventInfo {
    QString Name;
    std::vector<std::pair<QString, com::Variant>> EventParameters;

    /// The parameter of that name (case-insensitive); Empty without it.
    com::Variant parameter(const QString &name) const;
};

/// What a control implements to raise its events to its host.
class itfControlEvents {
public:
    virtual ~itfControlEvents();
    /// The host's handler; an empty one detaches the host.
    virtual void setEventHandler(std::function<void(const ControlEventInfo &)> handler) = 0;
};

class HostedControl {
public:
    /// Creates the control; the factory's error (429 for an identifier
    /// nobody registered) reaches the caller.
    HostedControl(const QString &progId, const QString &controlName);
    /// Detaches from the control's events and releases it.
    ~HostedControl();
    HostedControl(const HostedControl &) = delete;
    HostedControl &operator=(const HostedControl &) = delete;

    const com::DispatchPtr &object() const { return m_object; }
    const QString &name() const { return m_name; }

    /// Called on the program's thread for every event the control raises.
    std::function<void(const ControlEventInfo &)> ObjectEvent;

    com::Variant call(const QString &method, std::vector<com::Variant> args = {}) const;
    com::Variant get(const QString &property) const;
    void let(const QString &property, const com::Variant &value) const;

private:
    com::DispatchPtr m_object;
    QString m_name;
};

} // namespace quorvik
