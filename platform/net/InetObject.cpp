#include "InetObject.h"

#include "InetControl.h"

#include "com/ComError.h"

namespace net {

const com::DispatchTable<InetObject> &InetObject::dispatchTable()
{
    using I = InetObject;
    static const auto t = com::DispatchTable<I>(QStringLiteral("Inet"))
                              .property(QStringLiteral("Protocol"), &I::protocol, &I::setProtocol)
                              .property(QStringLiteral("URL"), &I::url, &I::setUrl)
                              .property(QStringLiteral("RemoteHost"), &I::remoteHost, &I::setRemoteHost)
                              .property(QStringLiteral("UserName"), &I::userName, &I::setUserName)
                              .property(QStringLiteral("Password"), &I::password, &I::setPassword)
                              .property(QStringLiteral("RequestTimeout"), &I::requestTimeout, &I::setRequestTimeout)
                              .property(QStringLiteral("StillExecuting"), &I::stillExecuting)
                              .property(QStringLiteral("ResponseCode"), &I::responseCode)
                              .property(QStringLiteral("ResponseInfo"), &I::responseInfo)
                              .method(QStringLiteral("Execute"), &I::execute)
                              .method(QStringLiteral("GetHeader"), &I::getHeader)
                              .method(QStringLiteral("GetChunk"), &I::getChunk)
                              .method(QStringLiteral("Cancel"), &I::cancel);
    return t;
}

InetObject::InetObject(QObject *control) : m_control(control) {}
InetObject::~InetObject() = default;

InetControl &InetObject::inet() const
{
    QObject *given = m_control.data();
    InetControl *control = qobject_cast<InetControl *>(given);
    if (!control && given) control = given->findChild<InetControl *>(QString(), Qt::FindDirectChildrenOnly);
    if (!control) com::raiseError(com::vbErrObjectNotSet);
    return *control;
}

int32_t InetObject::protocol() const { return inet().Protocol(); }
void InetObject::setProtocol(int32_t protocol) { inet().setProtocol(protocol); }
QString InetObject::url() const { return inet().URL(); }
void InetObject::setUrl(const QString &url) { inet().setURL(url); }
QString InetObject::remoteHost() const { return inet().RemoteHost(); }
void InetObject::setRemoteHost(const QString &host) { inet().setRemoteHost(host); }
QString InetObject::userName() const { return inet().UserName(); }
void InetObject::setUserName(const QString &user) { inet().setUserName(user); }
QString InetObject::password() const { return inet().Password(); }
void InetObject::setPassword(const QString &password) { inet().setPassword(password); }
int32_t InetObject::requestTimeout() const { return inet().RequestTimeout(); }
void InetObject::setRequestTimeout(int32_t seconds) { inet().setRequestTimeout(seconds); }
bool InetObject::stillExecuting() const { return inet().StillExecuting(); }
int32_t InetObject::responseCode() const { return inet().ResponseCode(); }
QString InetObject::responseInfo() const { return inet().ResponseInfo(); }

void InetObject::execute(std::optional<QString> url, std::optional<QString> operation,
                         std::optional<QString> inputData, std::optional<QString> requestHeaders)
{
    inet().Execute(url.value_or(QString()), operation.value_or(QString()), inputData.value_or(QString()),
                   requestHeaders.value_or(QString()));
}

QString InetObject::getHeader(std::optional<QString> name) const { return inet().GetHeader(name.value_or(QString())); }
QString InetObject::getChunk(int32_t size) { return inet().GetChunk(size); }
void InetObject::cancel() { inet().Cancel(); }

} // namespace net
