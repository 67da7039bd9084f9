#pragma once

// The Internet transfer control as scripts reach it by name: its
// properties (Protocol, URL, RemoteHost, UserName, Password,
// RequestTimeout, StillExecuting, ResponseCode, ResponseInfo) and methods
// (Execute, GetHeader, GetChunk, Cancel). It stands for a control that its
// window owns and may close first: a member of a control gone raises 91.
//
//     engine.addObject(u"objInet"_s, std::make_shared<net::InetObject>(viewer.Inet));
//     // objInet.RequestTimeout = 30

#include "com/Dispatchable.h"

#include <QPointer>

namespace net {

class InetControl;

class InetObject final : public com::Dispatchable<InetObject> {
public:
    static const com::DispatchTable<InetObject> &dispatchTable();

    /// `control`: the control, or an object holding one as its child.
    explicit InetObject(QObject *control);
    ~InetObject() override;

    /// What was given; null once it is gone.
    QObject *control() const { return m_control.data(); }

private:
    InetControl &inet() const;

    int32_t protocol() const;
    void setProtocol(int32_t protocol);
    QString url() const;
    void setUrl(const QString &url);
    QString remoteHost() const;
    void setRemoteHost(const QString &host);
    QString userName() const;
    void setUserName(const QString &user);
    QString password() const;
    void setPassword(const QString &password);
    int32_t requestTimeout() const;
    void setRequestTimeout(int32_t seconds);
    bool stillExecuting() const;
    int32_t responseCode() const;
    QString responseInfo() const;
    void execute(std::optional<QString> url, std::optional<QString> operation, std::optional<QString> inputData,
                 std::optional<QString> requestHeaders);
    QString getHeader(std::optional<QString> name) const;
    QString getChunk(int32_t size);
    void cancel();

    QPointer<QObject> m_control;
};

} // namespace net
