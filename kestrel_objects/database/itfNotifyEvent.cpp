#include "database/itfNotifyEvent.h"

itfNotifyEvent::~itfNotifyEvent() = default;
void itfNotifyEvent::OnEvent(Kestrel_ActionEvents, const KestrelObject &, const QString &) {}
void itfNotifyEvent::OnInternalMessage(const KestrelObject &, const QString &) {}
void itfNotifyEvent::OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &, bool &) {}
void itfNotifyEvent::OnReportRequest(const std::shared_ptr<clsDataSource> &, Kestrel_ReportRequest, const QString &,
                                     const QString &)
{
}
