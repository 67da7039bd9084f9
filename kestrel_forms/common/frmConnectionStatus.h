#pragma once

// The connection status window ("Stato della Connessione"): what one
// connection of the object library is doing now (state, operation, table,
// the command or the rows being written, transaction, user and schema),
// refreshed every 5 seconds. The user may commit or begin the transaction,
// reconnect, and break the running query, each after a warning.
//
//     kforms::frmConnectionStatus window;
//     window.ShowStatus(this, cn);                 // returns when closed
//
// Errors: none reach the caller. A failed refresh or action is shown
// (modForm::ShowError) and the window stays open.

#include "ui/runtime/Form.h"

#include <memory>

class QLabel;
class QTimer;
class clsConnection;

namespace vy {
class ctlVyCommand;
}

namespace kforms {

class frmConnectionStatus final : public ui::Form {
    Q_OBJECT
public:
    explicit frmConnectionStatus(QWidget *owner = nullptr);
    ~frmConnectionStatus() override;

    /// Shows the window modally over `parentForm` (when given) for the
    /// connection; always False once it is closed.
    bool ShowStatus(QWidget *parentForm, const std::shared_ptr<clsConnection> &connection);
    /// Fills every value from the connection as it is now.
    void RefreshStatus();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    bool confirmed(const QString &sentence) const;
    void refreshShown();

    // Events.
    void cmdTansaction_Click();
    void cmdReconnect_Click();
    void cmdCancelOperation_Click();
    void cmdRefresh_Click();
    void cmdCancel_Click();
    void lblCommand_DblClick();
    void tmRefresh_Timer();

    // The controls of the design that the code uses.
    QLabel *lblUser, *lblSchema, *lblTransaction, *lblStatus, *lblOperation, *lblSource, *lblCommand;
    vy::ctlVyCommand *cmdTansaction, *cmdReconnect, *cmdCancelOperation, *cmdRefresh, *cmdCancel;
    QTimer *tmRefresh;

    std::shared_ptr<clsConnection> m_connection;
};

} // namespace kforms
