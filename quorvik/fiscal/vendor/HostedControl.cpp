#include "quorvik/fiscal/vendor/HostedControl.h"

namespace quorvik {

com::Variant ControlEventInfo::parameter(const QString &name) const
{
    for (const auto &[key, value] : EventParameters)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

itfControlEvents::~itfControlEvents() = default;

HostedControl::HostedControl(const QString &progId, const QString &controlName)
    : m_object(com::CreateObject(progId)), m_name(controlName)
{
    if (auto *events = dynamic_cast<itfControlEvents *>(m_object.get())) {
        events->setEventHandler([this](const ControlEventInfo &e) {
            if (ObjectEvent) ObjectEvent(e);
        });
    }
}

HostedControl::~HostedControl()
{
    if (auto *events = dynamic_cast<itfControlEvents *>(m_object.get())) events->setEventHandler({});
}

com::Variant HostedControl::call(const QString &method, std::vector<com::Variant> args) const
{
    return com::callMethod(m_object, method, std::move(args));
}

com::Variant HostedControl::get(const QString &property) const { return com::getProperty(m_object, property); }

void HostedControl::let(const QString &property, const com::Variant &value) const
{
    com::letProperty(m_object, property, value);
}

} // namespace quorvik
