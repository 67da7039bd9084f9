#pragma once

// What the main window's view commands share inside this folder.

#include "quorvik/ui/shell/commands/ViewCommandsHost.h"

#include "kestrel_forms/common/frmMessage.h"

#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QPointer>
#include <QWidget>

namespace quorvik::viewcommands {

/// The hourglass over the window until the scope ends (or restore()).
class BusyPointer {
public:
    explicit BusyPointer(QWidget *window) : m_window(window)
    {
        if (m_window) ui::setMousePointer(m_window, ui::vbHourglass);
    }
    ~BusyPointer() { restore(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
    void restore()
    {
        if (m_window) ui::setMousePointer(m_window, ui::vbDefault);
        m_window = nullptr;
    }

private:
    QPointer<QWidget> m_window;
};

/// The shared message window, shown by show() and unloaded when the scope
/// ends, on the error path too.
class MessageWindowScope {
public:
    MessageWindowScope() = default;
    ~MessageWindowScope() { close(); }
    MessageWindowScope(const MessageWindowScope &) = delete;
    MessageWindowScope &operator=(const MessageWindowScope &) = delete;
    kforms::frmMessage &show(const QString &text, QWidget *parent)
    {
        kforms::frmMessage &window = kforms::frmMessage::Default();
        window.ShowMsg(text, parent, -1, -1);
        m_shown = true;
        return window;
    }
    void close()
    {
        if (!m_shown) return;
        m_shown = false;
        try {
            kforms::frmMessage::Default().Unload();
        } catch (const com::ComError &) {
            // Closing the message must not hide the error the command shows.
        }
    }

private:
    bool m_shown = false;
};

inline bool isSameBookmark(const com::Variant &a, const com::Variant &b)
{
    if (a.isNullish() || b.isNullish()) return a.isNullish() && b.isNullish();
    return a.toDouble() == b.toDouble();
}

/// The pending error in the common error box, with the error's own text.
void showPendingError(const com::ComError &e);
/// A view to act on: a data source shown in a visible grid bound to it.
bool viewReady(ViewCommandsHost &host);
/// With the automatic backup copy on, outside the backup archive: a new
/// document (`added`), or a changed one that has a copy there, is copied
/// into the backup archive.
void copyToBackupWhenKept(ViewCommandsHost &host, std::shared_ptr<clsDataSource> &ds, bool added);

} // namespace quorvik::viewcommands
