/*
 * Turns a target text into a URL and passes it to the Desktop in use. ShellOpen asks desktop() at
 * each call, which gives the object stored by setDesktop or else a static SystemDesktop. Both
 * implementations judge the target through desktopUrl, so they refuse the same malformed or
 * missing targets.
 */
#include "Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

namespace ui {

QUrl desktopUrl(const QString &target)
{
    const QString t = target.trimmed();
    if (t.isEmpty()) return {};
    // A scheme is two or more letters before ":"; a single letter would be
    // a drive, which names no file here.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(t).hasMatch()) return QUrl(t, QUrl::TolerantMode);
    const QFileInfo file(t);
    if (!file.exists()) return {};
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

Desktop::~Desktop() = default;

namespace {

std::shared_ptr<Desktop> &desktopSlot()
{
    static std::shared_ptr<Desktop> slot;
    return slot;
}

} // namespace

// Don't keep the reference across setDesktop: replacing the slot drops its share of the old
// object, which may destroy it.
Desktop &desktop()
{
    static SystemDesktop system;
    return desktopSlot() ? *desktopSlot() : system;
}

void setDesktop(std::shared_ptr<Desktop> d) { desktopSlot() = std::move(d); }

bool ShellOpen(const QString &target, const QString &verb) { return desktop().open(target, verb); }

bool SystemDesktop::open(const QString &target, const QString &)
{
    const QUrl url = desktopUrl(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool RecordingDesktop::open(const QString &target, const QString &verb)
{
    Call call{target, verb, desktopUrl(target), false};
    call.accepted = call.url.isValid() && !m_refuseAll;
    m_calls.push_back(call);
    return call.accepted;
}

} // namespace ui
