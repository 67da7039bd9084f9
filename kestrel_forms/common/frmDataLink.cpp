#include "kestrel_forms/common/frmDataLink.h"

#include "kestrel_forms/common/modForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "util/modGlobal_connstring.h"

#include "ui/controls/CommonDialog.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"

#include <QLabel>
#include <QLineEdit>

#include <iterator>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Composizione Connessione",
    .Width = 6000,
    .Height = 4215,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"lblProvider", Label, {120, 165, 1200, 255}, {.Caption = "&Provider:", .TabIndex = 0}},
    {"cboProvider", ComboBox, {1380, 120, 4500, 315}, {.TabIndex = 1, .Style = ui::vbComboDropdownList}},
    {"lblAvailability", Label, {1380, 480, 4500, 255}, {.Font = {.Bold = true}, .ForeColor = 0x0000C0}},
    // The file of a local archive and the server of an ODBC driver share
    // one place: the provider shows one of them.
    {"fraFile", Frame, {120, 840, 5760, 1455}, {.Caption = "Archivio locale", .TabIndex = 2}},
    {"lblFile", Label, {120, 345, 1020, 255}, {.Caption = "&File:", .TabIndex = 3, .Container = "fraFile"}},
    {"txtFile", TextBox, {1260, 300, 3780, 285}, {.TabIndex = 4, .Container = "fraFile"}},
    {"cmdBrowse", ctlVyCommand, {5100, 270, 0, 0},
     {.Caption = "...", .ToolTipText = "Sceglie il file dell'archivio", .TabIndex = 5, .Container = "fraFile",
      .Look = vy::ictSmallBaseShort}},
    {"lblFileHint", Label, {120, 720, 5520, 495},
     {.Caption = "Un archivio che non esiste ancora si crea con il comando \"Crea\" della configurazione.",
      .Container = "fraFile"}},
    {"fraServer", Frame, {120, 840, 5760, 1455}, {.Caption = "Server ODBC", .TabIndex = 6, .Visible = false}},
    {"lblDriver", Label, {120, 345, 1020, 255}, {.Caption = "D&river:", .TabIndex = 7, .Container = "fraServer"}},
    {"txtDriver", TextBox, {1260, 300, 4380, 285}, {.TabIndex = 8, .Container = "fraServer"}},
    {"lblServer", Label, {120, 705, 1020, 255}, {.Caption = "&Server:", .TabIndex = 9, .Container = "fraServer"}},
    {"txtServer", TextBox, {1260, 660, 2700, 285}, {.TabIndex = 10, .Container = "fraServer"}},
    {"lblPort", Label, {4080, 705, 600, 255}, {.Caption = "P&orta:", .TabIndex = 11, .Container = "fraServer"}},
    {"txtPort", TextBox, {4740, 660, 900, 285}, {.TabIndex = 12, .Container = "fraServer"}},
    {"lblDatabase", Label, {120, 1065, 1020, 255}, {.Caption = "&Database:", .TabIndex = 13, .Container = "fraServer"}},
    {"txtDatabase", TextBox, {1260, 1020, 4380, 285}, {.TabIndex = 14, .Container = "fraServer"}},
    {"lblUser", Label, {120, 2505, 1200, 255}, {.Caption = "&Utente:", .TabIndex = 15}},
    {"txtUser", TextBox, {1380, 2460, 2400, 285}, {.TabIndex = 16}},
    {"lblPassword", Label, {120, 2865, 1200, 255}, {.Caption = "Pass&word:", .TabIndex = 17}},
    {"txtPassword", TextBox, {1380, 2820, 2400, 285}, {.TabIndex = 18}},
    {"lblOther", Label, {120, 3225, 1200, 255}, {.Caption = "&Altre proprietà:", .TabIndex = 19}},
    {"txtOther", TextBox, {1380, 3180, 4500, 285},
     {.ToolTipText = "Voci della stringa senza un campo proprio, separate da \";\"", .TabIndex = 20}},
    {"cmdOK", ctlVyCommand, {2760, 3600, 0, 0}, {.TabIndex = 21, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {4320, 3600, 0, 0},
     {.ToolTipText = "Uscita ([Esc])", .TabIndex = 22, .Cancel = true, .Look = vy::ictBigCancel}},
};

/// The providers the editor lists: the live ones first.
struct Provider {
    const char *caption;
    const char *name;
    enum Fields { File, Server, None } fields;
};
const Provider kProviders[] = {
    {"SQLite - archivio locale", "SQLite", Provider::File},
    {"ODBC - MariaDB / MySQL", "MSDASQL", Provider::Server},
    {"Microsoft SQL Server", "SQLOLEDB", Provider::None},
    {"Microsoft Jet 4.0", "Microsoft.Jet.OLEDB.4.0", Provider::None},
    {"Microsoft Jet 3.51", "Microsoft.Jet.OLEDB.3.51", Provider::None},
    {"ORACLE", "MSDAORA", Provider::None},
};
constexpr int kProviderCount = int(std::size(kProviders));
// The item data of a provider the string names and the list does not have.
constexpr int kUnknownProvider = -1;

const QString kNotAvailable = QStringLiteral("Provider non disponibile su questo sistema");

using Entry = ::modGlobal::ConnectionStringEntry;

bool isKey(const Entry &e, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (e.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

QString entryText(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + ::modGlobal::QuoteConnectionStringValue(value);
}

} // namespace

frmDataLink::frmDataLink(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDataLink"));
    ui::buildForm(this, kForm, kControls);

    // The controls the code speaks to.
    cboProvider = ui::control<ui::ComboBox>(this, "cboProvider");
    lblAvailability = ui::control<QLabel>(this, "lblAvailability");
    fraFile = ui::control<ui::Frame>(this, "fraFile");
    fraServer = ui::control<ui::Frame>(this, "fraServer");
    txtFile = ui::control<QLineEdit>(this, "txtFile");
    txtDriver = ui::control<QLineEdit>(this, "txtDriver");
    txtServer = ui::control<QLineEdit>(this, "txtServer");
    txtPort = ui::control<QLineEdit>(this, "txtPort");
    txtDatabase = ui::control<QLineEdit>(this, "txtDatabase");
    txtUser = ui::control<QLineEdit>(this, "txtUser");
    txtPassword = ui::control<QLineEdit>(this, "txtPassword");
    txtOther = ui::control<QLineEdit>(this, "txtOther");
    cmdBrowse = ui::control<vy::ctlVyCommand>(this, "cmdBrowse");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    txtPassword->setEchoMode(QLineEdit::Password);

    // Each event to its handler.
    connect(cboProvider, &ui::ComboBox::Click, this, &frmDataLink::cboProvider_Click);
    connect(cmdBrowse, &vy::ctlVyCommand::Click, this, &frmDataLink::cmdBrowse_Click);
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmDataLink::cmdOK_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmDataLink::cmdCancel_Click);
}

frmDataLink::~frmDataLink() = default;

// --- the entry point -------------------------------------------------------------

bool frmDataLink::PromptEdit(QWidget *parent, QString &connectionString)
{
    Load();
    modForm::ApplyDialogFont(this);
    m_confirmed = false;
    fill(connectionString);
    modForm::ShowFormSafe(this, parent, false);
    if (!m_confirmed) return false;
    connectionString = m_result;
    return true;
}

void frmDataLink::fill(const QString &connectionString)
{
    cboProvider->Clear();
    for (int i = 0; i < kProviderCount; ++i) {
        const Provider &p = kProviders[i];
        cboProvider->AddItem(p.fields == Provider::None
                                 ? QString::fromUtf8(p.caption) + QStringLiteral(" (non disponibile)")
                                 : QString::fromUtf8(p.caption));
        cboProvider->setItemData(cboProvider->NewIndex(), i);
    }
    for (QLineEdit *box : {txtFile, txtDriver, txtServer, txtPort, txtDatabase, txtUser, txtPassword, txtOther})
        box->clear();

    QString provider;
    QStringList other;
    for (const Entry &e : ::modGlobal::ConnectionStringEntries(connectionString)) {
        if (isKey(e, {"Provider"})) provider = e.value;
        else if (isKey(e, {"User ID", "UID", "User"})) txtUser->setText(e.value);
        else if (isKey(e, {"Password", "PWD"})) txtPassword->setText(e.value);
        else if (isKey(e, {"Data Source"}) && !e.value.isEmpty()) txtFile->setText(e.value);
        else if (isKey(e, {"Driver"})) txtDriver->setText(e.value);
        else if (isKey(e, {"Server"})) txtServer->setText(e.value);
        else if (isKey(e, {"Port"})) txtPort->setText(e.value);
        else if (isKey(e, {"Database"})) txtDatabase->setText(e.value);
        else if (!isKey(e, {"Data Source"})) other << (e.bare ? e.key : entryText(e.key, e.value));
    }
    txtOther->setText(other.join(QLatin1Char(';')));

    int chosen = 0;
    if (!provider.isEmpty()) {
        chosen = -1;
        for (int i = 0; i < kProviderCount; ++i) {
            if (provider.compare(QLatin1String(kProviders[i].name), Qt::CaseInsensitive) == 0) chosen = i;
        }
        if (chosen < 0) {
            cboProvider->AddItem(provider + QStringLiteral(" (non disponibile)"));
            cboProvider->setItemData(cboProvider->NewIndex(), kUnknownProvider);
            chosen = cboProvider->NewIndex();
        }
    }
    // An ODBC string keeps its data source as a DSN entry.
    if (chosen == 1 && !txtFile->text().isEmpty()) {
        txtOther->setText(entryText(QStringLiteral("DSN"), txtFile->text())
                          + (txtOther->text().isEmpty() ? QString() : QLatin1Char(';') + txtOther->text()));
        txtFile->clear();
    }
    cboProvider->setListIndex(chosen);
    showProviderFields();
}

// What the chosen provider offers: its fields, or the notice that it is not
// available here (and then the string cannot be confirmed).
void frmDataLink::showProviderFields()
{
    const int index = cboProvider->ListIndex();
    const int number = index < 0 ? kUnknownProvider : cboProvider->ItemData(index);
    const auto fields = number == kUnknownProvider ? Provider::None : kProviders[number].fields;
    fraFile->setVisible(fields == Provider::File);
    fraServer->setVisible(fields == Provider::Server);
    lblAvailability->setText(fields == Provider::None ? kNotAvailable : QString());
    cmdOK->setEnabled(fields != Provider::None);
}

QString frmDataLink::ComposeFromFields() const
{
    const int index = cboProvider->ListIndex();
    const int number = index < 0 ? kUnknownProvider : cboProvider->ItemData(index);
    const QString provider = number == kUnknownProvider ? cboProvider->Text().section(QStringLiteral(" ("), 0, 0)
                                                        : QString::fromLatin1(kProviders[number].name);
    QStringList entries{entryText(QStringLiteral("Provider"), provider)};
    const auto add = [&](const char *key, const QLineEdit *box) {
        const QString value = box->text().trimmed();
        if (!value.isEmpty()) entries << entryText(QString::fromLatin1(key), value);
    };
    if (fraFile->isVisibleTo(this)) {
        add("Data Source", txtFile);
    } else if (fraServer->isVisibleTo(this)) {
        // A driver's name goes in braces, as ODBC drivers are named.
        const QString driver = txtDriver->text().trimmed();
        if (!driver.isEmpty())
            entries << QStringLiteral("Driver={") + QString(driver).replace(QLatin1Char('}'), QStringLiteral("}}"))
                           + QLatin1Char('}');
        add("Server", txtServer);
        add("Port", txtPort);
        add("Database", txtDatabase);
    }
    add("User ID", txtUser);
    if (!txtPassword->text().isEmpty()) entries << entryText(QStringLiteral("Password"), txtPassword->text());
    const QString other = txtOther->text().trimmed();
    if (!other.isEmpty()) entries << other;
    return entries.join(QLatin1Char(';'));
}

// --- events ------------------------------------------------------------------------

void frmDataLink::cboProvider_Click() { showProviderFields(); }

void frmDataLink::cmdBrowse_Click()
{
    ui::CommonDialog dialog;
    dialog.setDialogTitle(QStringLiteral("Archivio SQLite"));
    dialog.setFileName(txtFile->text());
    dialog.setFilter(QStringLiteral("Archivio SQLite (sqlite)|*.sqlite|Tutti i file (*.*)|*.*"));
    dialog.setDefaultExt(QStringLiteral(".sqlite"));
    dialog.ShowSave();
    if (!dialog.FileName().isEmpty()) txtFile->setText(dialog.FileName());
    txtFile->setFocus();
}

void frmDataLink::cmdOK_Click()
{
    m_result = ComposeFromFields();
    m_confirmed = true;
    Unload();
}

void frmDataLink::cmdCancel_Click()
{
    m_confirmed = false;
    Unload();
}

} // namespace kforms
