#pragma once

// What the desktop is asked to open while a test runs: files, mail and web
// addresses are taken here instead of reaching the desktop's programs. The
// desktop has a program for every type of file unless a test names a type it
// has none for.

#include "os/modOSWinUtil_ui.h"

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace kftest {

class DesktopOpens : public QObject {
    Q_OBJECT
public:
    DesktopOpens()
    {
        for (const char *scheme : kSchemes) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        modOSWinUtil::SetDesktopProgramLookup(
            [this](const QString &mimeType) { return !typesWithoutProgram.contains(mimeType); });
    }
    ~DesktopOpens() override
    {
        for (const char *scheme : kSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        modOSWinUtil::SetDesktopProgramLookup({});
    }

    /// MIME types no program of the desktop takes ("application/pdf" on a
    /// machine without a PDF viewer).
    QStringList typesWithoutProgram;
    /// Each address as asked for.
    QList<QUrl> urls;
    /// Each as a local file's path, or as its text when it is no file.
    QStringList opened;

public slots:
    void open(const QUrl &url)
    {
        urls << url;
        opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    }

private:
    static constexpr const char *kSchemes[] = {"file", "mailto", "http", "https", "ftp"};
};

} // namespace kftest
