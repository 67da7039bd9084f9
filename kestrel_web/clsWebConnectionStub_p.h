#pragma once

// The ASP stub's state and its request engine, shared by the files of the
// stub: the session, the engine and its state handler, the data members,
// and the embedded files and messages.

#include "kestrel_web/clsWebConnectionStub.h"

#include "util/ObjectRef.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

namespace net { class InetControl; }

namespace kweb {

/// A parameter text of the form-post protocol: "Name=value" pairs joined by
/// "&#", each value as it is; a value that would break the framing ("&#" or
/// "|#|" inside it) is refused with library error 105 from `source`.
class FormParams {
public:
    explicit FormParams(const kestrel::ErrorSource &source) : m_source(source) {}
    FormParams &add(const QString &name, const QString &value);
    FormParams &flag(const QString &name, bool value)
    {
        return add(name, value ? QStringLiteral("True") : QStringLiteral("False"));
    }
    const QString &text() const { return m_text; }

private:
    kestrel::ErrorSource m_source;
    QString m_text;
};

/// The text shown for an address: without the password of its user information.
QString shownAddress(const QString &url);

class clsWebConnectionStub::Impl {
public:
    explicit Impl(clsWebConnectionStub &owner) : q(owner) {}

    clsWebConnectionStub &q;
    QString m_strAppName;
    std::shared_ptr<clsDatabase> m_objDatabase;
    QString m_strDataEngineURL;
    QString m_strPagesExtension = QStringLiteral(".ASP");
    std::shared_ptr<itfProgress> m_objDefaultProgress;
    std::shared_ptr<itfProgress> m_objProgress;
    qint64 m_lngExpectedSize = 0;
    qint64 m_lngReceivedSize = 0;
    bool m_blnResponseDone = false;
    QString m_strResponse;
    /// The open destination file of the running request (the file number).
    std::unique_ptr<QFile> m_file;
    bool m_blnResponseError = false;
    bool m_blnCancelled = false;
    bool m_blnBusy = false;
    bool m_blnRawTransfer = false;
    QString m_strCustomPageTables;
    bool m_blnEnableCompression = false;
    bool m_blnDisableUserRetry = false;
    QString m_strInfoPending;
    QString m_strInfoPath;
    QString m_strUserID;
    QString m_strPassword;
    bool m_blnSessionInUse = false;
    /// The control of every request: the caller's, or the library's own,
    /// which the stub then keeps a share of.
    QPointer<QObject> m_objInetControl;
    std::shared_ptr<net::InetControl> m_ownControl;
    /// Ends the state notifications' connection with the stub.
    QObject m_listener;

    std::shared_ptr<itfProgress> progress() const { return m_objProgress ? m_objProgress : m_objDefaultProgress; }
    net::InetControl &control() const;
    /// Takes the control (the caller's or, for null, the library's) and
    /// follows its state notifications.
    void takeControl(QObject *inetControl);
    /// Base address, page and extension (the stored one when empty).
    QString pageURL(const QString &page, const QString &extension = {}) const;

    /// Posts the body to the page and waits for the reply: the reply text,
    /// or with a destination file the text that tells what went wrong (empty
    /// when the file arrived). `timeoutSeconds` 0: no limit of its own.
    QString PostRequest(const QString &url, const QString &body, bool raw, const QString &destinationFile,
                        int timeoutSeconds);
    void OpenSession(const QString &extension, bool login);
    void CloseSession(const QString &extension);
    void OnTransferStateChanged(int state);

    /// A raw request of the file and message pages: parameters, "|#|", data.
    QString postRaw(const QString &page, const FormParams &params, const QString &data,
                    const QString &destinationFile = {});
};

/// The stub's state, for the library's own files.
class AspStubAccess {
public:
    static clsWebConnectionStub::Impl *impl(clsWebConnectionStub &stub) { return stub.d.get(); }
};

} // namespace kweb
