#include "kestrel_forms/common/frmDataConnectionConfig.h"

#include "kestrel_forms/common/DoubleClicks.h"
#include "kestrel_forms/common/frmDataLink.h"
#include "kestrel_forms/common/modForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "util/modGlobal_connstring.h"

#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLabel>
#include <QLineEdit>

#include <iterator>
#include <memory>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Connessione Database - Configurazione",
    .Width = 6960,
    .Height = 3375,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"lblDatabaseType", Label, {120, 165, 2580, 255}, {.Caption = "Compatibilità &Database:", .TabIndex = 0}},
    {"cboDatabaseType", ComboBox, {2760, 120, 3060, 315}, {.TabIndex = 1, .Style = ui::vbComboDropdownList}},
    {"lblDatabasePassword", Label, {120, 585, 2580, 255}, {.Caption = "Password di protezione Database:", .TabIndex = 2}},
    {"txtDatabasePassword", TextBox, {2760, 540, 2100, 285},
     {.ToolTipText = "Eventuale password di protezione per l'accesso a livello di database", .TabIndex = 3}},
    {"lblConnection", Label, {120, 1005, 2580, 255}, {.Caption = "Stringa di &Connessione:", .TabIndex = 4}},
    {"txtConnection", TextBox, {2760, 960, 3000, 285},
     {.ToolTipText = "Stringa di connessione per l'accesso al database Ordini di origine", .TabIndex = 5}},
    {"cmdConnectionConfig", ctlVyCommand, {5880, 915, 0, 0},
     {.Caption = "COMPONI", .ToolTipText = "Configurazione della connessione al database di origine", .TabIndex = 6,
      .Look = vy::ictSmallBase}},
    {"lblUser", Label, {120, 1470, 2580, 255}, {.Caption = "&Utente:", .TabIndex = 7}},
    {"txtUser", TextBox, {2760, 1425, 2100, 285},
     {.ToolTipText = "Nome o Identificativo utente per l'accesso al database", .TabIndex = 8}},
    {"lblPassword", Label, {120, 1875, 2580, 255}, {.Caption = "&Password:", .TabIndex = 9}},
    {"txtPassword", TextBox, {2760, 1830, 2100, 285},
     {.ToolTipText = "Password utente per l'accesso al database", .TabIndex = 10}},
    {"chkPlainPassword", CheckBox, {4980, 1845, 1860, 255},
     {.Caption = "Password in Chiaro",
      .ToolTipText = "Imposta la password in chiaro nella stringa di connessione", .TabIndex = 11}},
    {"lblUserSchema", Label, {120, 2280, 2580, 255}, {.Caption = "&Schema Utente:", .TabIndex = 12}},
    {"txtUserSchema", TextBox, {2760, 2235, 2100, 285},
     {.ToolTipText = "Eventuale schema utente per limitare l'accesso alle tabella abilitate", .TabIndex = 13}},
    {"cmdTest", ctlVyCommand, {120, 2760, 0, 0},
     {.Caption = "&Test", .ToolTipText = "Prova la connessione al database", .TabIndex = 14, .Look = vy::ictBigBase}},
    {"cmdCreate", ctlVyCommand, {1740, 2760, 0, 0},
     {.Caption = "Crea", .ToolTipText = "Crea il database", .TabIndex = 15, .Look = vy::ictBigBase}},
    {"cmdConfirm", ctlVyCommand, {3720, 2760, 0, 0},
     {.Caption = "Conferma", .TabIndex = 16, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {5280, 2760, 0, 0},
     {.Caption = "Annulla", .ToolTipText = "Uscita ([Esc])", .TabIndex = 17, .Cancel = true,
      .Look = vy::ictBigCancel}},
};

/// The DBMS kinds the dialog offers, in the list's order. SQLite is the
/// local archive of this system.
struct DatabaseTypeItem {
    const char *text;
    Kestrel_DatabaseType type;
};
const DatabaseTypeItem kDatabaseTypes[] = {
    {"Microsoft SQL Server / MSDE", krxtMSSQL},
    {"Microsoft Jet 4.0", krxtMSJet},
    {"Microsoft Jet 3.51", krxtMSJet351},
    {"ORACLE", krxtOracle},
    {"MariaDB", krxtODBC},
    {"Microsoft ODBC", krxtODBC},
    {"SQLite", krxtSQLite},
    {"Personalizzato / Internet", krxtCustom},
    {"Automatico / Indefinito", krxtUnknown},
};

// The string a MariaDB archive starts from, through the MariaDB ODBC
// driver; its server address is selected, so that typing replaces it.
const QString kMariaDbTemplate =
    QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Server=127.0.0.1;Port=3306;Database=");
constexpr int kMariaDbServerStart = 49;
constexpr int kMariaDbServerLength = 9;
const QString kMariaDbItem = QStringLiteral("MariaDB");

// The address a custom connection starts from; its host is a placeholder of
// seven characters that the dialog selects, so that typing replaces it.
const QString kCustomTemplate = QStringLiteral("http://0.0.0.0/VyLib");
constexpr int kPlaceholderStart = 7;
constexpr int kPlaceholderLength = 7;


} // namespace

frmDataConnectionConfig::frmDataConnectionConfig(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDataConnectionConfig"));
    ui::buildForm(this, kForm, kControls);

    // The controls the code speaks to.
    cboDatabaseType = ui::control<ui::ComboBox>(this, "cboDatabaseType");
    txtDatabasePassword = ui::control<QLineEdit>(this, "txtDatabasePassword");
    txtConnection = ui::control<QLineEdit>(this, "txtConnection");
    txtUser = ui::control<QLineEdit>(this, "txtUser");
    txtPassword = ui::control<QLineEdit>(this, "txtPassword");
    txtUserSchema = ui::control<QLineEdit>(this, "txtUserSchema");
    chkPlainPassword = ui::control<ui::CheckBox>(this, "chkPlainPassword");
    cmdConfirm = ui::control<vy::ctlVyCommand>(this, "cmdConfirm");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    cmdTest = ui::control<vy::ctlVyCommand>(this, "cmdTest");
    cmdCreate = ui::control<vy::ctlVyCommand>(this, "cmdCreate");
    cmdConnectionConfig = ui::control<vy::ctlVyCommand>(this, "cmdConnectionConfig");
    txtDatabasePassword->setEchoMode(QLineEdit::Password);
    txtPassword->setEchoMode(QLineEdit::Password);

    // Each event to its handler.
    connect(cmdConfirm, &vy::ctlVyCommand::Click, this, &frmDataConnectionConfig::cmdConfirm_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmDataConnectionConfig::cmdCancel_Click);
    connect(cmdTest, &vy::ctlVyCommand::Click, this, &frmDataConnectionConfig::cmdTest_Click);
    connect(cmdCreate, &vy::ctlVyCommand::Click, this, &frmDataConnectionConfig::cmdCreate_Click);
    connect(cmdConnectionConfig, &vy::ctlVyCommand::Click, this, &frmDataConnectionConfig::cmdConnectionConfig_Click);
    connect(cboDatabaseType, &ui::ComboBox::Click, this, &frmDataConnectionConfig::cboDatabaseType_Click);
    onDoubleClick(txtConnection, [this] { cmdConnectionConfig_Click(); });
    // A login typed into the provider's string goes to its own boxes.
    connect(txtConnection, &QLineEdit::editingFinished, this, &frmDataConnectionConfig::takeLoginFromConnection);
}

frmDataConnectionConfig::~frmDataConnectionConfig() = default;

// --- the entry point -------------------------------------------------------------

QString frmDataConnectionConfig::EditConnectionString(QWidget *parent, const QString &connectionString,
                                                      Kestrel_DatabaseType defaultType)
{
    Load();
    m_connectionString = connectionString;
    QString base, user, password, schema, databasePassword, file;
    Kestrel_DatabaseType type = krxtUnknown;
    int16_t scrambled = 0;
    ::modGlobal::ParseConnectionString(connectionString, base, user, password, schema, type, databasePassword,
                                       scrambled, file);
    SelectDatabaseType(type == krxtUnknown ? defaultType : type);
    txtConnection->setText(base);
    txtUser->setText(user);
    txtPassword->setText(password);
    txtUserSchema->setText(schema);
    txtDatabasePassword->setText(databasePassword);
    // The password is kept in its stored form unless the string given kept
    // it in clear: a new string never shows it.
    chkPlainPassword->setValue(scrambled == 0 && !password.isEmpty() ? ui::vbChecked : ui::vbUnchecked);
    modForm::ShowFormSafe(this, parent, false);
    return m_confirmed ? m_connectionString : QString();
}

void frmDataConnectionConfig::SelectDatabaseType(Kestrel_DatabaseType type)
{
    for (int i = 0; i < cboDatabaseType->ListCount(); ++i) {
        const auto itemType = Kestrel_DatabaseType(cboDatabaseType->ItemData(i));
        if (itemType == krxtUnknown) cboDatabaseType->setListIndex(i);
        if (itemType == type) {
            cboDatabaseType->setListIndex(i);
            return;
        }
    }
}

Kestrel_DatabaseType frmDataConnectionConfig::selectedType() const
{
    const int index = cboDatabaseType->ListIndex();
    return index < 0 ? krxtUnknown : Kestrel_DatabaseType(cboDatabaseType->ItemData(index));
}

void frmDataConnectionConfig::takeLoginFromConnection()
{
    QString base, user, password, schema, databasePassword, file;
    Kestrel_DatabaseType type = krxtUnknown;
    int16_t scrambled = 0;
    ::modGlobal::ParseConnectionString(txtConnection->text(), base, user, password, schema, type, databasePassword,
                                       scrambled, file);
    if (user.isEmpty() && password.isEmpty()) return;
    if (!user.isEmpty()) txtUser->setText(user);
    if (!password.isEmpty()) txtPassword->setText(password);
    // The provider's string without the login, which the composed string
    // carries in its own keys (the password in its stored form unless the
    // user asks for it in clear).
    txtConnection->setText(::modGlobal::ComposeConnectionString(txtConnection->text(), {}, {}, {}, false, krxtUnknown,
                                                                {}));
}

QString frmDataConnectionConfig::ComposeFromFields() const
{
    return ::modGlobal::ComposeConnectionString(txtConnection->text(), txtUser->text(), txtPassword->text(),
                                                txtUserSchema->text(), chkPlainPassword->Value() != ui::vbChecked,
                                                selectedType(), txtDatabasePassword->text());
}

// --- events ------------------------------------------------------------------------

void frmDataConnectionConfig::Form_Load()
{
    modForm::ApplyDialogFont(this);
    cboDatabaseType->Clear();
    for (const DatabaseTypeItem &item : kDatabaseTypes) {
        cboDatabaseType->AddItem(QString::fromUtf8(item.text));
        cboDatabaseType->setItemData(cboDatabaseType->NewIndex(), int32_t(item.type));
    }
    m_confirmed = false;
    m_connectionString.clear();
}

// A kind whose provider the connection text does not name clears the boxes:
// they belong to the archive of the kind chosen before.
void frmDataConnectionConfig::cboDatabaseType_Click()
{
    if (!isVisible()) return;
    if (!txtConnection->text().isEmpty()) {
        const QString provider = ::modGlobal::GetADOProviderName(selectedType());
        if (!provider.isEmpty() && !txtConnection->text().contains(provider, Qt::CaseInsensitive)) {
            for (QLineEdit *box : {txtDatabasePassword, txtUser, txtPassword, txtUserSchema, txtConnection})
                box->clear();
        }
    }
    if (txtConnection->text().isEmpty() && selectedType() == krxtCustom) {
        txtConnection->setText(kCustomTemplate);
        txtConnection->setFocus();
        txtConnection->setSelection(kPlaceholderStart, kPlaceholderLength);
    } else if (txtConnection->text().isEmpty() && cboDatabaseType->Text() == kMariaDbItem) {
        txtConnection->setText(kMariaDbTemplate);
        txtConnection->setFocus();
        txtConnection->setSelection(kMariaDbServerStart, kMariaDbServerLength);
    }
}

void frmDataConnectionConfig::cmdConnectionConfig_Click()
{
    try {
        // The editor opens on the provider's string the box shows (the
        // base of the given string until the user changes it), so that a
        // second composition goes on from the first; the login is the boxes'.
        QString text = ::modGlobal::ComposeConnectionString(txtConnection->text(), txtUser->text(), txtPassword->text(),
                                                            {}, false, krxtUnknown, {});
        if (cboDatabaseType->ListIndex() >= 0 && !text.contains(QLatin1String("PROVIDER"), Qt::CaseInsensitive)) {
            const QString provider = ::modGlobal::GetADOProviderName(selectedType());
            if (!provider.isEmpty()) text = QStringLiteral("Provider=") + provider + QStringLiteral("; Data Source=") + text;
        }
        frmDataLink editor;
        if (!editor.PromptEdit(this, text)) return;

        QString base, user, password, schema, databasePassword, file;
        Kestrel_DatabaseType type = krxtUnknown;
        int16_t scrambled = 0;
        ::modGlobal::ParseConnectionString(text, base, user, password, schema, type, databasePassword, scrambled,
                                           file);
        txtConnection->setText(base);
        if (!user.isEmpty()) txtUser->setText(user);
        if (!password.isEmpty()) txtPassword->setText(password);
        if (type != krxtUnknown) SelectDatabaseType(type);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataConnectionConfig::cmdTest_Click()
{
    try {
        takeLoginFromConnection();
        const QString text = ComposeFromFields();
        auto connection = std::make_shared<clsConnection>();
        connection->Connect(selectedType(), text, {}, {}, nullptr, 5, kratSingleUser, true, oloLockDefault, {},
                            vybDefault);
        ui::MsgBox(QStringLiteral("CONNESSIONE RIUSCITA."), ui::vbOKOnly);
        connection->Disconnnect(true);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataConnectionConfig::cmdCreate_Click()
{
    try {
        takeLoginFromConnection();
        const QString text = ComposeFromFields();
        auto connection = std::make_shared<clsConnection>();
        connection->CreateDatabase(selectedType(), text);
        ui::MsgBox(QStringLiteral("CREAZIONE RIUSCITA."), ui::vbOKOnly);
        connection->Disconnnect(true);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataConnectionConfig::cmdConfirm_Click()
{
    takeLoginFromConnection();
    m_connectionString = ComposeFromFields();
    m_confirmed = true;
    Unload();
}

void frmDataConnectionConfig::cmdCancel_Click()
{
    m_confirmed = false;
    Unload();
}

} // namespace kforms
