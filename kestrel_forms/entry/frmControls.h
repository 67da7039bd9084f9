#pragma once

// The hidden support window of the entry object ("Controls Support Form"):
// it hosts the Internet transfer control (net::InetControl) that the library
// lends to the web library. The window is never shown and has no code of its
// own.

#include "ui/runtime/Form.h"

namespace kforms {

class frmControls final : public ui::Form {
    Q_OBJECT
public:
    explicit frmControls(QWidget *owner = nullptr);
    /// The control named "Inet".
    QObject *Inet() const { return m_inet; }

private:
    QObject *m_inet;
};

} // namespace kforms
