#pragma once

// The connection configuration dialog ("Connessione Database -
// Configurazione"): the user edits a connection string of the object
// library: the DBMS kind, the provider's string, user and password (in
// clear or in their stored form), user schema and database password. He
// can compose the provider's string in the provider editor, try the
// connection and create the archive.
//
//     kforms::frmDataConnectionConfig dlg;
//     const QString chosen = dlg.EditConnectionString(this, remembered, krxtSQLite);
//     if (chosen.isEmpty()) return;         // cancelled
//
// Errors: none reach the caller. A failed try, creation or composition is
// shown (modForm::ShowError) and the dialog stays open with its fields.

#include "util/KestrelTypes.h"

#include "ui/runtime/Form.h"

#include <QString>

class QLabel;
class QLineEdit;

namespace ui {
class CheckBox;
class ComboBox;
}
namespace vy {
class ctlVyCommand;
}

namespace kforms {

class frmDataConnectionConfig final : public ui::Form {
    Q_OBJECT
public:
    explicit frmDataConnectionConfig(QWidget *owner = nullptr);
    ~frmDataConnectionConfig() override;

    /// Shows the dialog modally over `parent` on `connectionString`, with
    /// `defaultType` selected when the string names no kind. The composed
    /// string when the user confirmed, else an empty one.
    QString EditConnectionString(QWidget *parent, const QString &connectionString,
                                 Kestrel_DatabaseType defaultType);

    /// The string of the fields as they are now.
    QString ComposeFromFields() const;
    /// Selects the item of `type`; a type not listed leaves "Automatico /
    /// Indefinito" selected.
    void SelectDatabaseType(Kestrel_DatabaseType type);

protected:
    void Form_Load() override;

private:
    Kestrel_DatabaseType selectedType() const;
    /// Moves a user and a password typed into the provider's string into
    /// their own boxes.
    void takeLoginFromConnection();

    // Events.
    void cmdConfirm_Click();
    void cmdCancel_Click();
    void cmdTest_Click();
    void cmdCreate_Click();
    void cmdConnectionConfig_Click();
    void cboDatabaseType_Click();

    // The controls of the design that the code uses.
    ui::ComboBox *cboDatabaseType;
    QLineEdit *txtDatabasePassword, *txtConnection, *txtUser, *txtPassword, *txtUserSchema;
    ui::CheckBox *chkPlainPassword;
    vy::ctlVyCommand *cmdConfirm, *cmdCancel, *cmdTest, *cmdCreate, *cmdConnectionConfig;

    bool m_confirmed = false;
    QString m_connectionString;
};

} // namespace kforms
