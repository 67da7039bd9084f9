#pragma once

// What the migration's and the export's configuration windows share: the
// connection string of the other database with its "..." command, the
// grid of the configured steps of the chosen profile and the data panel of
// the current step with its commands, the test command, "&Chiudi", the
// status bar, and the question before a window with unsaved changes
// closes. Each window gives its design, the step table's names and its
// own work (the test, the parameters it stores, the structure beside).
//
// The connection string's password is shown as asterisks and kept aside
// while the window is open: the box can show the string, and the string
// the window stores and uses still holds the password.

#include "ui/runtime/Form.h"

#include <QString>

#include <memory>

class QLineEdit;
class clsDataSource;
namespace com {
class ComError;
}
namespace ui {
class ComboBox;
class DataGrid;
class StatusBar;
}
namespace vy {
class ctlVyCommand;
class ctlVyDataPanel;
class ctlVyDataPnlManager;
}

namespace quorvik {

class ExchangeConfigWindow : public ui::Form {
    Q_OBJECT
public:
    ~ExchangeConfigWindow() override;

    /// The data source of the configured steps (none before the window loads).
    const std::shared_ptr<clsDataSource> &ConfigurationRows() const { return m_ds; }

protected:
    /// The step table and the columns its grid shows after "*".
    struct StepTable {
        const char *table;
        const char *gridColumns;
    };
    ExchangeConfigWindow(QWidget *owner, StepTable steps);

    /// After the design is built: the shared controls found, their events wired.
    void setUpSharedControls();
    /// The step data source of the chosen profile, bound to the panel, the
    /// events and the grid.
    void LoadConfigurationList();
    void RefreshCommandStates(clsDataSource &ds);
    void SetStatusMsg(const QString &text);
    /// The chosen profile's number, -1 for "TUTTI".
    int chosenProfile() const;
    bool hasValidRow() const;
    /// Before a double click changes the current row: the row must be
    /// valid, and a row not being edited only after the user's Yes.
    bool mayChangeCurrentRow();

    /// A database parameter of the program's archive (read past the cache).
    QString param(const QString &name, const QString &fallback = {}) const;
    void setParam(const QString &name, const QString &value);
    /// The common error box for an error caught, without a text of its own.
    static void showCaught(const com::ComError &e);

    /// Shows a connection string (its password as asterisks) in the box.
    void showConnection(const QString &stored);
    /// The box's string with the password kept aside, in the form the
    /// database parameters store.
    QString connectionToStore() const;
    /// The box's string as a provider opens it.
    QString connectionToOpen() const;
    /// The data link dialog on the box's string; True when confirmed.
    bool editConnection();

    /// "&Chiudi"'s first half: a row being added or edited is saved; False
    /// (the window stays) when that fails.
    bool saveChangedRow();
    /// The last step of "&Chiudi": the parameters are written (an error
    /// keeps the window open).
    virtual void storeParameters() = 0;
    virtual void cmdTest_Click() = 0;

    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;

    QLineEdit *txtConnection = nullptr;
    vy::ctlVyCommand *cmdConnectionConfig = nullptr;
    ui::DataGrid *dgTables = nullptr;
    vy::ctlVyCommand *cmdAdd = nullptr;
    vy::ctlVyCommand *cmdConfirm = nullptr;
    ui::ComboBox *cboSelGroup = nullptr;
    vy::ctlVyCommand *cmdDelete = nullptr;
    vy::ctlVyCommand *cmdCancelRow = nullptr;
    vy::ctlVyDataPanel *dpConfig = nullptr;
    vy::ctlVyDataPnlManager *DataPnlManager = nullptr;
    vy::ctlVyCommand *cmdTest = nullptr;
    vy::ctlVyCommand *cmdOK = nullptr;
    ui::StatusBar *sbStatusBar = nullptr;

private:
    void cmdAdd_Click();
    void cmdConfirm_Click();
    void cmdDelete_Click();
    void cmdCancelRow_Click();
    void cmdOK_Click();
    void cboSelGroup_Click();
    void bindGrid(clsDataSource &ds);

    StepTable m_steps;
    std::shared_ptr<clsDataSource> m_ds;
    /// The owner of the handlers connected to the data source's events.
    std::shared_ptr<int> m_sink = std::make_shared<int>(0);
    /// The password of the string shown, kept out of the box.
    QString m_password;
};

} // namespace quorvik
