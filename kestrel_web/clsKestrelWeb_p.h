#pragma once

// The entry object's transfer state: one request or FTP command at a time,
// watched through the control's state notifications.

#include "kestrel_web/clsKestrelWeb.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>

#include <memory>

namespace kweb {

struct clsKestrelWeb::Transfer {
    /// The watched control; its notifications reach the entry object while
    /// it is set.
    QPointer<QObject> inetControl;
    QMetaObject::Connection attachment;
    bool busy = false;
    bool responseDone = false;
    bool responseError = false;
    QString response;
    std::unique_ptr<QFile> file;
    std::shared_ptr<itfProgress> progress;
    qint64 expectedSize = 0;
    qint64 receivedSize = 0;
    bool decompress = false;

    /// Watches `control` (null: none) in place of the control watched before.
    void watch(clsKestrelWeb &owner, QObject *control);
    /// A request or an FTP command of the entry object is about to run.
    void beginCommand();
};

/// The transfer state of an entry object, for the tests.
class KestrelWebAccess {
public:
    static const clsKestrelWeb::Transfer &transfer(const clsKestrelWeb &web) { return *web.m_transfer; }
};

} // namespace kweb
