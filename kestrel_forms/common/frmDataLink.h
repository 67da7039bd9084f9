#pragma once

// The provider editor ("Composizione Connessione"): the user composes the
// provider's part of a connection string field by field. The providers of
// this system are live: an SQLite archive file, or an ODBC driver with its
// server, port and database (MariaDB). The other providers are listed and
// marked as not available here; their strings cannot be confirmed.
//
//     QString text = QStringLiteral("Provider=SQLite; Data Source=");
//     kforms::frmDataLink link;
//     if (link.PromptEdit(this, text)) use(text);  // "Provider=SQLite;Data Source=/home/u/negozio.sqlite"
//
// Entries the editor has no field for keep their place under "Altre
// proprietà", so nothing of a string is lost. Errors: none.

#include "ui/runtime/Form.h"

#include <QString>

class QLabel;
class QLineEdit;

namespace ui {
class ComboBox;
class Frame;
}
namespace vy {
class ctlVyCommand;
}

namespace kforms {

class frmDataLink final : public ui::Form {
    Q_OBJECT
public:
    explicit frmDataLink(QWidget *owner = nullptr);
    ~frmDataLink() override;

    /// Shows the editor modally over `parent` on `connectionString`; True
    /// when the user confirmed, the string then holding the new one.
    bool PromptEdit(QWidget *parent, QString &connectionString);

    /// The string of the fields as they are now.
    QString ComposeFromFields() const;

private:
    void fill(const QString &connectionString);
    void showProviderFields();

    // Events.
    void cboProvider_Click();
    void cmdBrowse_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The controls of the design that the code uses.
    ui::ComboBox *cboProvider;
    QLabel *lblAvailability;
    ui::Frame *fraFile, *fraServer;
    QLineEdit *txtFile, *txtDriver, *txtServer, *txtPort, *txtDatabase, *txtUser, *txtPassword, *txtOther;
    vy::ctlVyCommand *cmdBrowse, *cmdOK, *cmdCancel;

    bool m_confirmed = false;
    QString m_result;
};

} // namespace kforms
