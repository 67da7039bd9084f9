#pragma once

// A window whose work comes later: it can be made, loaded and unloaded as
// its callers do, but showing it tells the user that it is not available
// yet and opens no window, so that an empty window never passes for the
// real one.
//
//     class frmAbout final : public quorvik::NotYetAvailableForm { ... };
//     frmAbout about;
//     about.Show(ui::vbModal, mainWindow);   // the message, no window

#include "ui/runtime/Form.h"

#include <QString>

namespace quorvik {

class NotYetAvailableForm : public ui::Form {
    Q_OBJECT
public:
    /// `message` is what showing the window says.
    NotYetAvailableForm(const QString &name, const QString &caption, const QString &message, QWidget *owner);
    ~NotYetAvailableForm() override;

    void setVisible(bool visible) override;

private:
    QString m_message;
};

} // namespace quorvik
