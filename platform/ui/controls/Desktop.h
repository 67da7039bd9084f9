#pragma once

// Opening a file, a folder or an address (web page, mail message) with the
// program that the desktop associates with it, in place of the shell's
// "open" and "edit" verbs. A refusal is reported, as the shell's result of
// 32 or below was: callers retry with another form of the address.
//
// A local path must exist; an address must carry its scheme ("http:",
// "mailto:", ...). So "www.example.it" is refused as a file, and the caller's
// retry with "http://" in front is accepted.
//
// Tests put a RecordingDesktop in place (setDesktop), so that nothing is
// launched on the real desktop.

#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

namespace ui {

/// What the desktop is asked to open for `target`: a URL with a scheme, or
/// an existing local file or folder; an invalid URL when neither.
QUrl desktopUrl(const QString &target);

class Desktop {
public:
    virtual ~Desktop();
    /// Opens `target` with `verb` ("open" or "edit": the desktop has one
    /// handler for both); true when the desktop accepted it.
    virtual bool open(const QString &target, const QString &verb) = 0;
};

/// The desktop in use: the real one unless setDesktop put another.
Desktop &desktop();
/// nullptr puts the real desktop back.
void setDesktop(std::shared_ptr<Desktop> d);

/// `desktop().open(target, verb)`.
bool ShellOpen(const QString &target, const QString &verb = QStringLiteral("open"));

/// The real desktop, through QDesktopServices.
class SystemDesktop final : public Desktop {
public:
    bool open(const QString &target, const QString &verb) override;
};

/// A test double: judges each target as the real desktop would (desktopUrl)
/// and records it instead of launching anything.
class RecordingDesktop final : public Desktop {
public:
    struct Call {
        QString target;
        QString verb;
        QUrl url;
        bool accepted = false;
    };
    bool open(const QString &target, const QString &verb) override;
    /// From now on every target is refused (as when no program handles it).
    void refuseAll(bool refuse = true) { m_refuseAll = refuse; }
    const std::vector<Call> &calls() const { return m_calls; }

private:
    bool m_refuseAll = false;
    std::vector<Call> m_calls;
};

} // namespace ui
