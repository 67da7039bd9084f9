#include "database/itfNotifyEvent.h"

itfNotifyEvent::~itfNotifyEvent() = default;
void itfNotifyEvent::OnInternalMessage(const KestrelObject &, const QString &) {}
void itfNotifyEvent::OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &, bool &) {}
