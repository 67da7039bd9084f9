#include "quorvik/ui/einvoice/frmDataIdentity.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/documents/charges/modGlobal_activity.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/reports/frmCustomReportSetting.h"
#include "kestrel_forms/reports/modCustomReport.h"
#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyDataSelection.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "table/clsTable.h"
#include "util/modGlobal_connstring.h"

#include "ui/controls/CommonDialog.h"
#include "ui/controls/TabStrip.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <span>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;
// The selection combo has no design kind of its own library yet.
constexpr ui::ControlKind ctlVyDataSelection = ui::kindOf<vy::ctlVyDataSelection>("ctlVyDataSelection");

const ui::FormDesign kForm = {
    .Caption = " DATI IDENTIFICATIVI E FISCALI DELL'ATTIVITA'",
    .Width = 8820,
    .Height = 7860,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

constexpr const char *kTab0 = "fraAnagrafica";
constexpr const char *kTab1 = "fraFatturazione";
constexpr int64_t kErrorBack = 0xC0C0FF;         // RGB 255, 192, 192
constexpr int64_t kWindowBack = 0x80000005;      // the system's window background

const ui::ControlDesign kControls[] = {
    {"tabMain", TabStrip, {120, 120, 8460, 6360}, {.TabIndex = 0}},
    // The pages lie on the tab strip, below its tabs.
    {kTab0, Frame, {120, 420, 8220, 5820}, {.Container = "tabMain", .BorderStyle = 0}},
    {kTab1, Frame, {120, 420, 8220, 5820}, {.Container = "tabMain", .BorderStyle = 0}},
    // Anagrafica e Dati Attività.
    {"lblName", Label, {0, 165, 2100, 255}, {.Caption = "Nome / Ragione Sociale:", .Container = kTab0}},
    {"txtName", TextBox, {2160, 120, 5940, 315}, {.TabIndex = 1, .Container = kTab0}},
    {"lblAddress", Label, {0, 585, 2100, 255}, {.Caption = "Indirizzo:", .Container = kTab0}},
    {"txtAddress", TextBox, {2160, 540, 5940, 315}, {.TabIndex = 2, .Container = kTab0}},
    {"lblCAP", Label, {0, 1005, 2100, 255}, {.Caption = "CAP:", .Container = kTab0}},
    {"txtCAP", TextBox, {2160, 960, 780, 315}, {.TabIndex = 3, .Container = kTab0}},
    {"lblCity", Label, {3060, 1005, 600, 255}, {.Caption = "Città:", .Container = kTab0}},
    {"txtCity", TextBox, {3660, 960, 2220, 315}, {.TabIndex = 4, .Container = kTab0}},
    {"lblProvince", Label, {5940, 1005, 540, 255}, {.Caption = "Prov.:", .Container = kTab0}},
    {"txtProvince", TextBox, {6480, 960, 480, 315}, {.TabIndex = 5, .Container = kTab0}},
    {"lblCountry", Label, {7020, 1005, 600, 255}, {.Caption = "Paese:", .Container = kTab0}},
    {"txtCountry", TextBox, {7620, 960, 480, 315}, {.TabIndex = 6, .Container = kTab0}},
    {"lblPIVA", Label, {0, 1425, 2100, 255}, {.Caption = "Partita IVA:", .Container = kTab0}},
    {"txtPIVA", TextBox, {2160, 1380, 2220, 315}, {.TabIndex = 7, .Container = kTab0}},
    {"lblCodFisc", Label, {4500, 1425, 1320, 255}, {.Caption = "Codice Fiscale:", .Container = kTab0}},
    {"txtCodFisc", TextBox, {5880, 1380, 2220, 315}, {.TabIndex = 8, .Container = kTab0}},
    {"lblTel", Label, {0, 1845, 2100, 255}, {.Caption = "Tel. - Fax.:", .Container = kTab0}},
    {"txtTel", TextBox, {2160, 1800, 5940, 315}, {.TabIndex = 9, .Container = kTab0}},
    {"lblInternet", Label, {0, 2265, 2100, 255}, {.Caption = "EMail - Web:", .Container = kTab0}},
    {"txtInternet", TextBox, {2160, 2220, 5940, 315}, {.TabIndex = 10, .Container = kTab0}},
    {"lblBank", Label, {0, 2685, 2100, 255}, {.Caption = "Coordinate Bancarie:", .Container = kTab0}},
    {"txtBank", TextBox, {2160, 2640, 5940, 315}, {.TabIndex = 11, .Container = kTab0}},
    {"lblDetails", Label, {0, 3105, 2100, 255}, {.Caption = "Dettagli:", .Container = kTab0}},
    {"txtDetails", TextBox, {2160, 3060, 5940, 315}, {.TabIndex = 12, .Container = kTab0}},
    {"lblLogoImage", Label, {0, 3525, 2100, 255}, {.Caption = "Logo / Timbro:", .Container = kTab0}},
    {"txtLogoImage", TextBox, {2160, 3480, 5460, 315}, {.TabIndex = 13, .Container = kTab0}},
    {"cmdSelLogoImage", CommandButton, {7680, 3480, 420, 315},
     {.Caption = "...", .ToolTipText = "Seleziona l'immagine del Logo o Timbro (max 150 dpi)", .TabIndex = 14,
      .Container = kTab0}},
    {"lblCategory", Label, {0, 4005, 2100, 255}, {.Caption = "Categoria Attività:", .Container = kTab0}},
    {"cboCategory", ComboBox, {2160, 3960, 2700, 315}, {.TabIndex = 15, .Container = kTab0, .Style = 2}},
    {"lblTaxes", Label, {0, 4425, 2100, 255}, {.Caption = "Ritenuta di Acconto (%):", .Container = kTab0}},
    {"txtTaxes", MaskEdBox, {2160, 4380, 900, 315}, {.TabIndex = 16, .Container = kTab0}},
    {"lblContribution", Label, {3300, 4425, 2400, 255}, {.Caption = "Contributo Integrativo (%):", .Container = kTab0}},
    {"txtContribution", MaskEdBox, {5760, 4380, 900, 315}, {.TabIndex = 17, .Container = kTab0}},
    {"lblEsenzioneIVA", Label, {0, 4845, 2100, 255}, {.Caption = "Esenzione IVA:", .Container = kTab0}},
    {"odsEsenzioneIVA", ctlVyDataSelection, {2160, 4800, 5940, 315}, {.TabIndex = 18, .Container = kTab0}},
    {"cmdGenerateQRCode", CommandButton, {2160, 5280, 5940, 375},
     {.Caption = "Genera QR Code con le informazioni fiscali per la Fatturazione Elettronica", .TabIndex = 19,
      .Container = kTab0}},
    // Fatturazione Elettronica.
    {"lblSenderCountry", Label, {0, 165, 2100, 255}, {.Caption = "Paese:", .Container = kTab1}},
    {"txtSenderCountry", TextBox, {2160, 120, 480, 315}, {.TabIndex = 20, .Container = kTab1}},
    {"lblSender", Label, {2880, 165, 1380, 255}, {.Caption = "ID Trasmittente:", .Container = kTab1}},
    {"txtSender", TextBox, {4320, 120, 3780, 315}, {.TabIndex = 21, .Container = kTab1}},
    {"lblTaxRegime", Label, {0, 585, 2100, 255}, {.Caption = "Regime Fiscale SDI:", .Container = kTab1}},
    {"cboTaxRegime", ComboBox, {2160, 540, 5940, 315}, {.TabIndex = 22, .Container = kTab1, .Style = 2}},
    {"lblSDI", Label, {0, 1005, 2100, 255}, {.Caption = "Codice SDI:", .Container = kTab1}},
    {"txtSDI", TextBox, {2160, 960, 1200, 315}, {.TabIndex = 23, .Container = kTab1}},
    {"lblPEC", Label, {3480, 1005, 1260, 255}, {.Caption = "Indirizzo PEC:", .Container = kTab1}},
    {"txtPEC", TextBox, {4800, 960, 3300, 315}, {.TabIndex = 24, .Container = kTab1}},
    {"lblDestEmailSDI", Label, {0, 1425, 2100, 255}, {.Caption = "Email Dest.:", .Container = kTab1}},
    {"txtDestEmailSDI", TextBox, {2160, 1380, 5460, 315}, {.TabIndex = 25, .Container = kTab1}},
    {"cmdInfoSendEmailSDI", CommandButton, {7680, 1380, 420, 315}, {.Caption = "i", .TabIndex = 26, .Container = kTab1}},
    {"lblPortalSDI", Label, {0, 1845, 2100, 255}, {.Caption = "URL Portale SDI:", .Container = kTab1}},
    {"txtPortalSDI", TextBox, {2160, 1800, 5940, 315}, {.TabIndex = 27, .Container = kTab1}},
    {"lblPECSMTP", Label, {0, 2325, 2100, 255}, {.Caption = "SMTP Server (PEC):", .Container = kTab1}},
    {"txtPECSMTP", TextBox, {2160, 2280, 3300, 315},
     {.ToolTipText = "Server di invio della PEC. Con la porta 465 la connessione è protetta (TLS) dall'inizio, con le "
                     "altre passa a TLS (STARTTLS); per la protezione dall'inizio su un'altra porta scrivere smtps:// "
                     "davanti al nome del server",
      .TabIndex = 28, .Container = kTab1}},
    {"lblPECSMTPPort", Label, {5580, 2325, 1620, 255}, {.Caption = "SMTP Service Port:", .Container = kTab1}},
    {"txtPECSMTPPort", TextBox, {7260, 2280, 840, 315},
     {.ToolTipText = "Porta del server di invio: 465 connessione protetta dall'inizio, altre porte STARTTLS (o smtps:// "
                     "davanti al nome del server)",
      .TabIndex = 29, .Container = kTab1}},
    {"lblPECIMAP", Label, {0, 2745, 2100, 255}, {.Caption = "IMAP Server (PEC):", .Container = kTab1}},
    {"txtPECIMAP", TextBox, {2160, 2700, 3300, 315},
     {.ToolTipText = "Server di ricezione della PEC. Con la porta 993 la connessione è protetta (TLS) dall'inizio, con "
                     "le altre passa a TLS (STARTTLS); per la protezione dall'inizio su un'altra porta scrivere "
                     "imaps:// davanti al nome del server",
      .TabIndex = 30, .Container = kTab1}},
    {"lblPECIMAPPort", Label, {5580, 2745, 1620, 255}, {.Caption = "IMAP Service Port:", .Container = kTab1}},
    {"txtPECIMAPPort", TextBox, {7260, 2700, 840, 315},
     {.ToolTipText = "Porta del server di ricezione: 993 connessione protetta dall'inizio, altre porte STARTTLS (o "
                     "imaps:// davanti al nome del server)",
      .TabIndex = 31, .Container = kTab1}},
    {"lblPECUser", Label, {0, 3165, 2100, 255}, {.Caption = "Utente Server (PEC):", .Container = kTab1}},
    {"txtPECUser", TextBox, {2160, 3120, 3300, 315}, {.TabIndex = 32, .Container = kTab1}},
    {"lblPECPassword", Label, {0, 3585, 2100, 255}, {.Caption = "Password Server (PEC):", .Container = kTab1}},
    {"txtPECPassword", TextBox, {2160, 3540, 3300, 315}, {.TabIndex = 33, .Container = kTab1}},
    {"lblPECResultFrom", Label, {0, 4005, 2100, 255}, {.Caption = "Indirizzo Esiti (PA):", .Container = kTab1}},
    {"txtPECResultFrom", TextBox, {2160, 3960, 5940, 315}, {.TabIndex = 34, .Container = kTab1}},
    {"cmdTestSMTP", CommandButton, {0, 4440, 2640, 375}, {.Caption = "Test Invio Email via SMTP", .TabIndex = 35, .Container = kTab1}},
    {"cmdTestIMAP", CommandButton, {2760, 4440, 2640, 375},
     {.Caption = "Test Accesso Email via IMAP", .TabIndex = 36, .Container = kTab1}},
    {"cmtTestIMAPAttachs", CommandButton, {5520, 4440, 2580, 375},
     {.Caption = "Test Allegati Email via IMAP",
      .ToolTipText = "Effettua un test di identificazione allegati (fatture elettroniche e scarti) a partire da una data",
      .TabIndex = 37,
      .Container = kTab1}},
    {"chkAutomaticEnvoiceManager", CheckBox, {0, 4980, 5460, 315},
     {.Caption = "Invio automatico delle fatture e verifica degli esiti via PEC", .TabIndex = 38, .Container = kTab1}},
    {"lblAutomaticEnvoiceMinutes", Label, {5580, 5025, 1620, 255}, {.Caption = "Intervallo (min):", .Container = kTab1}},
    {"txtAutomaticEnvoiceMinutes", MaskEdBox, {7260, 4980, 840, 315}, {.TabIndex = 39, .Container = kTab1}},
    {"chkAttachEnvoicePDF", CheckBox, {0, 5400, 2040, 315}, {.Caption = "Allega Fattura PDF:", .TabIndex = 40, .Container = kTab1}},
    {"cboAttachEnvoicePDF", ComboBox, {2160, 5400, 5460, 315}, {.TabIndex = 41, .Container = kTab1, .Style = 2}},
    {"cmdConfEnvoicePDFReports", CommandButton, {7680, 5400, 420, 315},
     {.Caption = "...", .ToolTipText = "Configurazione dei prospetti di stampa delle Vendite / Fatture", .TabIndex = 42,
      .Container = kTab1}},
    // The colours of correction mode, and the buttons.
    {"txtBackOk", TextBox, {120, 6600, 300, 315}, {.Visible = false, .BackColor = kWindowBack}},
    {"txtBackError", TextBox, {480, 6600, 300, 315}, {.Visible = false, .BackColor = kErrorBack}},
    {"cmdOK", ctlVyCommand, {5280, 6600, 0, 0},
     {.Caption = "&OK", .TabIndex = 43, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {7020, 6600, 0, 0},
     {.Caption = "&Annulla", .TabIndex = 44, .Cancel = true, .Look = vy::ictBigCancel}},
};

/// One key of the window: its control's text, the caption stored in Value,
/// its default, and how the text is stored.
enum class Store { AsTyped, Upper, Lower };
struct TextKey {
    const char *key;
    const char *control;
    const char *caption;
    const char *defaultValue;
    Store store;
    int maxLength;  ///< 0: none
};

// Places proposed on a new archive: the default town and its codes.
constexpr const char *kDefaultTown = "ROMA";

const TextKey kTextKeys[] = {
    {"SYS_Name", "txtName", "NOME", "", Store::AsTyped, 64},
    {"SYS_Address", "txtAddress", "INDIRIZZO", "", Store::AsTyped, 127},
    {"SYS_Province", "txtProvince", "PROVINCIA", "RM", Store::Upper, 4},
    {"SYS_City", "txtCity", "CITTA'", kDefaultTown, Store::Upper, 64},
    {"SYS_Country", "txtCountry", "PAESE", "IT", Store::Upper, 2},
    {"SYS_CAP", "txtCAP", "CAP", "00100", Store::AsTyped, 5},
    {"SYS_Tel", "txtTel", "TEL/FAX", "", Store::AsTyped, 64},
    {"SYS_Internet", "txtInternet", "E-MAIL/WEB", "e-mail: info@dominio.it  web: www.dominio.it", Store::AsTyped, 0},
    {"SYS_Bank", "txtBank", "BANCA", "ABI:  CAB:", Store::AsTyped, 0},
    {"SYS_Details", "txtDetails", "DETTAGLI",
     "P.I. 00000000000  C.S. xx.xxxx € I.V.  REA 000000  M.EXP.00000  REG.IMPRESE ROMA 000/2000", Store::AsTyped, 0},
    {"SYS_LogoImage", "txtLogoImage", "LOGO/TIMBRO", "", Store::AsTyped, 0},
};
const TextKey kInvoiceKeys[] = {
    {"SYS_SenderCountry", "txtSenderCountry", "Paese Trasmittente", "IT", Store::Upper, 2},
    {"SYS_Sender", "txtSender", "ID Trasmittente", "", Store::Upper, 127},
    {"SYS_PEC", "txtPEC", "PEC", "", Store::Lower, 64},
    {"SYS_SDI", "txtSDI", "SDI", "0000000", Store::Upper, 7},
    {"SYS_DestEmailSDI", "txtDestEmailSDI", "Email Dest. SDI", "", Store::Lower, 64},
    {"SYS_PortalSDI", "txtPortalSDI", "URL Portale SDI", "", Store::Lower, 0},
};
const TextKey kIdentityKeys[] = {
    {"SYS_PIVA", "txtPIVA", "Partita IVA", "", Store::AsTyped, 16},
    {"SYS_CodFisc", "txtCodFisc", "Codice Fiscale", "", Store::Upper, 20},
};
const TextKey kMailKeys[] = {
    {"SYS_PEC_SMTP", "txtPECSMTP", "SMTP Server (PEC)", "", Store::AsTyped, 64},
    {"SYS_PEC_SMTP_Port", "txtPECSMTPPort", "SMTP Service Port", "465", Store::AsTyped, 5},
    {"SYS_PEC_IMAP", "txtPECIMAP", "IMAP Server (PEC)", "", Store::AsTyped, 64},
    {"SYS_PEC_IMAP_Port", "txtPECIMAPPort", "IMAP Service Port", "993", Store::AsTyped, 5},
    {"SYS_PEC_User", "txtPECUser", "Utente Server (PEC)", "", Store::AsTyped, 64},
};

const std::span<const TextKey> kAllTextKeys[] = {kTextKeys, kInvoiceKeys, kIdentityKeys, kMailKeys};

struct Category {
    const char *name;
    int32_t data;
};
constexpr Category kCategories[] = {{"AZIENDA", 0}, {"IMPRESA INDIVIDUALE", 1}, {"PRIVATO", 2}, {"ALTRO", 9}};

/// The boxes of the e-invoice check's codes.
struct CodeBox {
    int32_t code;
    const char *control;
};
constexpr CodeBox kCodeBoxes[] = {
    {2, "txtSenderCountry"}, {3, "txtSender"}, {4, "txtSDI"},      {5, "txtPEC"},       {6, "txtName"},
    {7, "cboTaxRegime"},     {8, "txtPIVA"},   {9, "txtCodFisc"},  {10, "txtAddress"},  {11, "txtAddress"},
    {12, "txtCAP"},          {13, "txtCity"},  {14, "txtProvince"}, {15, "txtCountry"},
};

const QString kInvoicingTitle = QStringLiteral("FATTURAZIONE ELETTRONICA");

QString rtrim(QString text)
{
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

QString stored(const QString &text, Store store)
{
    return store == Store::Upper ? text.toUpper() : store == Store::Lower ? text.toLower() : text;
}

clsDatabase &database() { return *program().database; }
clsConnection &connection() { return *program().connection; }

QString details(const char *key, const QString &defaultValue)
{
    const com::Variant value =
        database().DB_GetParamDetails(connection(), QString::fromLatin1(key), com::Variant(defaultValue));
    return value.isNullish() ? defaultValue : value.toString();
}

void store(const char *key, const char *caption, const QString &value)
{
    database().DB_SetParam(connection(), QString::fromLatin1(key), QString::fromUtf8(caption), com::Variant(value));
}

bool isNumber(const QString &text) { return modOSWinUtil::IsNumericValue(com::Variant(text)); }

} // namespace

frmDataIdentity::frmDataIdentity(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDataIdentity"));
    ui::buildForm(this, kForm, kControls);
    tabMain = ui::control<ui::TabStrip>(this, "tabMain");
    fraAnagrafica = ui::control<ui::Frame>(this, kTab0);
    fraFatturazione = ui::control<ui::Frame>(this, kTab1);
    const auto box = [this](const char *name) { return ui::control<QLineEdit>(this, name); };
    txtName = box("txtName");
    txtAddress = box("txtAddress");
    txtProvince = box("txtProvince");
    txtCity = box("txtCity");
    txtCountry = box("txtCountry");
    txtCAP = box("txtCAP");
    txtTel = box("txtTel");
    txtInternet = box("txtInternet");
    txtBank = box("txtBank");
    txtDetails = box("txtDetails");
    txtLogoImage = box("txtLogoImage");
    txtPIVA = box("txtPIVA");
    txtCodFisc = box("txtCodFisc");
    txtSenderCountry = box("txtSenderCountry");
    txtSender = box("txtSender");
    txtPEC = box("txtPEC");
    txtSDI = box("txtSDI");
    txtDestEmailSDI = box("txtDestEmailSDI");
    txtPortalSDI = box("txtPortalSDI");
    txtPECSMTP = box("txtPECSMTP");
    txtPECSMTPPort = box("txtPECSMTPPort");
    txtPECIMAP = box("txtPECIMAP");
    txtPECIMAPPort = box("txtPECIMAPPort");
    txtPECUser = box("txtPECUser");
    txtPECPassword = box("txtPECPassword");
    txtPECResultFrom = box("txtPECResultFrom");
    txtBackOk = box("txtBackOk");
    txtBackError = box("txtBackError");
    txtTaxes = ui::control<ui::MaskEdBox>(this, "txtTaxes");
    txtContribution = ui::control<ui::MaskEdBox>(this, "txtContribution");
    txtAutomaticEnvoiceMinutes = ui::control<ui::MaskEdBox>(this, "txtAutomaticEnvoiceMinutes");
    lblTaxes = ui::control<QLabel>(this, "lblTaxes");
    lblContribution = ui::control<QLabel>(this, "lblContribution");
    lblAutomaticEnvoiceMinutes = ui::control<QLabel>(this, "lblAutomaticEnvoiceMinutes");
    cboCategory = ui::control<ui::ComboBox>(this, "cboCategory");
    cboTaxRegime = ui::control<ui::ComboBox>(this, "cboTaxRegime");
    cboAttachEnvoicePDF = ui::control<ui::ComboBox>(this, "cboAttachEnvoicePDF");
    odsEsenzioneIVA = ui::control<vy::ctlVyDataSelection>(this, "odsEsenzioneIVA");
    chkAutomaticEnvoiceManager = ui::control<ui::CheckBox>(this, "chkAutomaticEnvoiceManager");
    chkAttachEnvoicePDF = ui::control<ui::CheckBox>(this, "chkAttachEnvoicePDF");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    cdlg = new ui::CommonDialog(this);
    cdlg->setObjectName(QStringLiteral("cdlg"));

    tabMain->Tabs().Add({}, QString::fromLatin1(kTab0), QStringLiteral("Anagrafica e Dati Attività"));
    tabMain->Tabs().Add({}, QString::fromLatin1(kTab1), QStringLiteral("Fatturazione Elettronica"));
    fraFatturazione->setVisible(false);
    for (const std::span<const TextKey> keys : kAllTextKeys)
        for (const TextKey &k : keys)
            if (k.maxLength > 0) box(k.control)->setMaxLength(k.maxLength);
    txtPECPassword->setMaxLength(64);
    txtPECResultFrom->setMaxLength(64);
    txtPECPassword->setEchoMode(QLineEdit::Password);
    for (const Category &c : kCategories) {
        cboCategory->AddItem(QString::fromLatin1(c.name));
        cboCategory->setItemData(cboCategory->NewIndex(), c.data);
    }

    connect(tabMain, &ui::TabStrip::Click, this, &frmDataIdentity::tabMain_Click);
    connect(cboCategory, &ui::ComboBox::Click, this, &frmDataIdentity::cboCategory_Click);
    connect(chkAutomaticEnvoiceManager, &ui::CheckBox::Click, this, &frmDataIdentity::chkAutomaticEnvoiceManager_Click);
    connect(chkAttachEnvoicePDF, &ui::CheckBox::Click, this, &frmDataIdentity::chkAttachEnvoicePDF_Click);
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmDataIdentity::cmdOK_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmDataIdentity::cmdCancel_Click);
    connect(ui::control<ui::CommandButton>(this, "cmdSelLogoImage"), &ui::CommandButton::Click, this,
            &frmDataIdentity::cmdSelLogoImage_Click);
    connect(ui::control<ui::CommandButton>(this, "cmdConfEnvoicePDFReports"), &ui::CommandButton::Click, this,
            &frmDataIdentity::cmdConfEnvoicePDFReports_Click);
    const std::pair<const char *, void (frmDataIdentity::*)()> mailButtons[] = {
        {"cmdTestSMTP", &frmDataIdentity::cmdTestSMTP_Click},
        {"cmdTestIMAP", &frmDataIdentity::cmdTestIMAP_Click},
        {"cmtTestIMAPAttachs", &frmDataIdentity::cmtTestIMAPAttachs_Click},
        {"cmdGenerateQRCode", &frmDataIdentity::cmdGenerateQRCode_Click},
        {"cmdInfoSendEmailSDI", &frmDataIdentity::cmdInfoSendEmailSDI_Click},
    };
    for (const auto &[name, handler] : mailButtons)
        connect(ui::control<ui::CommandButton>(this, name), &ui::CommandButton::Click, this, handler);
    connect(odsEsenzioneIVA, &vy::ctlVyDataSelection::OnSearchNotFound, this,
            &frmDataIdentity::odsEsenzioneIVA_OnSearchNotFound);
    // The percentages are selected whole when they get the focus.
    for (ui::MaskEdBox *percent : {txtTaxes, txtContribution})
        connect(percent, &ui::MaskEdBox::GotFocus, this, [percent] {
            percent->setSelStart(0);
            percent->setSelLength(int(percent->Text().size()));
        });
}

frmDataIdentity::~frmDataIdentity() = default;

void frmDataIdentity::ValidateElettronicEnvoice(const std::vector<int32_t> &codes, QWidget *owner)
{
    frmDataIdentity identity(owner);
    identity.m_validation = true;
    identity.m_codes = codes;
    identity.Show(ui::vbModal, owner);
}

void frmDataIdentity::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    // Without an open archive there is nothing to show.
    if (!program().database || !program().connection) return;
    try {
        loadValues();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
        return;
    }
    // Ignoring errors from here on: the stored category, then the highlight
    // and the interval.
    const int32_t category = int32_t(details("SYS_Category", QStringLiteral("0")).toDouble());
    cboCategory->setListIndex(-1);
    for (int i = 0; i < cboCategory->ListCount(); ++i)
        if (cboCategory->ItemData(i) == category) cboCategory->setListIndex(i);
    cboCategory_Click();
    applyValidationHighlight();
    applyIntervalRule();
}

void frmDataIdentity::loadValues()
{
    tabMain->setSelectedItem(tabMain->Tabs().Item(1));
    txtName->setText(details("SYS_Name", QString()));
    if (txtName->text().isEmpty()) {
        const SettingsSection settings(kProductName, QStringLiteral("Configuration"));
        QString name = settings.text(QStringLiteral("CompanyName"));
        if (name.isEmpty()) name = settings.text(QStringLiteral("RestaurantName"));
        txtName->setText(name);
    }
    modZentoFormUtility::FillCodeCombo(cboTaxRegime, modXMLSDIUtility::SDI_REGIME_FISCALE, false);
    for (const std::span<const TextKey> keys : kAllTextKeys)
        for (const TextKey &k : keys)
            if (std::string_view(k.key) != "SYS_Name")
                ui::control<QLineEdit>(this, k.control)->setText(details(k.key, QString::fromUtf8(k.defaultValue)));
    txtTaxes->setText(details("SYS_Taxes", QStringLiteral("22")));
    txtContribution->setText(details("SYS_Contribution", QStringLiteral("0")));
    txtPECPassword->setText(::modGlobal::ScramblePassword(details("SYS_PEC_Password", QString()), true));
    const QString resultSender =
        SettingsSection(kProductName, QStringLiteral("Configuration")).text(QString::fromLatin1(kResultSenderSetting));
    txtPECResultFrom->setText(details("SYS_PEC_PA_Result_From", resultSender));
    const QString regime = details("SYS_TaxRegime", QString());
    cboTaxRegime->setListIndex(-1);
    if (!regime.isEmpty()) modZentoFormUtility::SelectComboCode(cboTaxRegime, regime);
    txtAutomaticEnvoiceMinutes->setText(details("SYS_AutoEnvoiceMinutes", QStringLiteral("10")));
    m_bankAtLoad = txtBank->text();
    fillReportProfiles(details("SYS_EnvoiceReport", QString()));
    // Ticking the box from the stored value runs its rule, as a click does.
    chkAutomaticEnvoiceManager->setValue(SettingToBoolean(details("SYS_AutoEnvoice", QStringLiteral("FALSE")))
                                             ? ui::vbChecked
                                             : ui::vbUnchecked);
    auto exemptions = database().Tables()->Item(com::Variant(QStringLiteral("EsenzioniIva")))
                          ->GetDataSource(program().connection, QStringLiteral("1=1"), QStringLiteral("Causale"));
    odsEsenzioneIVA->ManageSelection(exemptions, QString(), QStringLiteral("Causale"));
    odsEsenzioneIVA->setSelectedDescription(com::Variant(details("SYS_IVAFree", QString())));
}

void frmDataIdentity::fillReportProfiles(const QString &selected)
{
    cboAttachEnvoicePDF->Clear();
    chkAttachEnvoicePDF->setValue(ui::vbUnchecked);
    try {
        auto sales = database().Tables()->Item(com::Variant(QStringLiteral("Vendite")))
                         ->GetDataSource(program().connection, QStringLiteral("1=0"));
        com::Variant names;
        if (modCustomReport::FindReportProfiles(sales, QString(), QString(), false, &names, program().database,
                                                program().connection)) {
            const std::vector<com::Variant> list = names.isArray() && names.rawArray() ? names.rawArray()->values()
                                                                                       : std::vector<com::Variant>();
            for (const com::Variant &name : list) {
                cboAttachEnvoicePDF->AddItem(name.toString());
                if (name.toString().compare(selected, Qt::CaseInsensitive) == 0) {
                    cboAttachEnvoicePDF->setListIndex(cboAttachEnvoicePDF->NewIndex());
                    chkAttachEnvoicePDF->setValue(ui::vbChecked);
                }
            }
        }
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
    cboAttachEnvoicePDF->setEnabled(chkAttachEnvoicePDF->Value() == ui::vbChecked);
}

void frmDataIdentity::tabMain_Click()
{
    const bool first = tabMain->SelectedItem() && tabMain->SelectedItem()->Index() == 1;
    fraAnagrafica->setVisible(first);
    fraFatturazione->setVisible(!first);
}

void frmDataIdentity::cboCategory_Click()
{
    const bool enabled = cboCategory->ListIndex() >= 0 && cboCategory->ItemData(cboCategory->ListIndex()) != 0;
    for (QWidget *w : std::initializer_list<QWidget *>{txtTaxes, lblTaxes, txtContribution, lblContribution})
        w->setEnabled(enabled);
}

bool frmDataIdentity::applyValidationHighlight()
{
    if (!m_validation) return true;
    const QColor filled = txtBackOk->palette().color(QPalette::Base);
    const QColor missing = txtBackError->palette().color(QPalette::Base);
    bool all = true;
    for (int32_t code : m_codes) {
        for (const CodeBox &b : kCodeBoxes) {
            if (b.code != code) continue;
            QWidget *box = ui::controlNamed(this, b.control);
            const QString text = b.code == 7 ? cboTaxRegime->currentText() : static_cast<QLineEdit *>(box)->text();
            const bool empty = rtrim(text).isEmpty();
            all = all && !empty;
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, empty ? missing : filled);
            box->setPalette(palette);
        }
    }
    return all;
}

void frmDataIdentity::applyIntervalRule()
{
    const bool on = chkAutomaticEnvoiceManager->Value() == ui::vbChecked;
    txtAutomaticEnvoiceMinutes->setEnabled(on);
    lblAutomaticEnvoiceMinutes->setEnabled(on);
    const QString minutes = txtAutomaticEnvoiceMinutes->Text().trimmed();
    if (on && (!isNumber(minutes) || minutes.toDouble() < 1)) txtAutomaticEnvoiceMinutes->setText(QStringLiteral("10"));
}

bool frmDataIdentity::checkMailParameters(const QLineEdit *server, const QLineEdit *port, const QString &message)
{
    if (!server->text().contains(u'.') || !txtPEC->text().contains(u'@') || txtPECPassword->text().isEmpty()
        || txtPECUser->text().isEmpty() || !isNumber(port->text())) {
        ui::MsgBox(message, ui::vbOKOnly);
        return false;
    }
    return true;
}

bool frmDataIdentity::checkSmtpParameters()
{
    return checkMailParameters(txtPECSMTP, txtPECSMTPPort,
                               QStringLiteral("I parametri di invio della posta tramite SMTP non sono validi oppure "
                                              "sono incompleti"));
}

bool frmDataIdentity::checkImapParameters()
{
    return checkMailParameters(txtPECIMAP, txtPECIMAPPort,
                               QStringLiteral("I parametri di accesso all'Account della posta tramite IMAP non sono "
                                              "validi oppure sono incompleti"));
}

void frmDataIdentity::chkAutomaticEnvoiceManager_Click()
{
    if (m_clearingAutomatic) return;
    const bool ticked = chkAutomaticEnvoiceManager->Value() == ui::vbChecked;
    if (ticked && QApplication::focusWidget() == chkAutomaticEnvoiceManager)
        ui::MsgBox(QStringLiteral("Assicurarsi di aver inserito correttamente tutti i parametri necessari per l'invio "
                                  "delle Fatture Elettroniche tramite SMTP e per la verifica/gestione di quelle "
                                  "ricevute tramite IMAP"),
                   ui::vbInformation, QStringLiteral("GESTIONE AUTOMATICA FATTURAZIONE ELETTRONICA"));
    if (!checkSmtpParameters() && !checkImapParameters()) {
        m_clearingAutomatic = true;
        chkAutomaticEnvoiceManager->setValue(ui::vbUnchecked);
        m_clearingAutomatic = false;
    }
    applyIntervalRule();
}

void frmDataIdentity::chkAttachEnvoicePDF_Click()
{
    cboAttachEnvoicePDF->setEnabled(chkAttachEnvoicePDF->Value() == ui::vbChecked);
}

bool frmDataIdentity::confirmIdentifier(QLineEdit *box, const QString &question, bool alsoTaxCode)
{
    const QString text = box->text();
    if (text.isEmpty()) return true;
    const bool valid = modZentoFormUtility::IsValidPartitaIVA(text)
                       || (alsoTaxCode && modZentoFormUtility::IsValidCodiceFiscale(text));
    if (valid) return true;
    if (ui::MsgBox(question, ui::vbYesNo | ui::vbDefaultButton2 | ui::vbCritical) == ui::vbYes) return true;
    box->setFocus();
    return false;
}

void frmDataIdentity::cmdOK_Click()
{
    if (cboCategory->ListIndex() < 0) {
        ui::MsgBox(QStringLiteral("Devi selezionare la categoria."), ui::vbOKOnly);
        cboCategory->setFocus();
        return;
    }
    for (ui::MaskEdBox *percent : {txtTaxes, txtContribution})
        if (percent->Text().trimmed().isEmpty()) percent->setText(QStringLiteral("0"));
    if (!confirmIdentifier(txtPIVA, QStringLiteral("La Partita IVA non è conforme, confermare comunque ?"), false)) return;
    if (!confirmIdentifier(txtCodFisc, QStringLiteral("Il Codice Fiscale non è conforme, confermare comunque ?"), true))
        return;
    if (!confirmIdentifier(txtSender,
                           QStringLiteral("Il Codice Fiscale del trasmittente non è conforme, confermare comunque ?"), true))
        return;
    if (m_validation) {
        if (applyValidationHighlight()) {
            const QString sdi = txtSDI->text().trimmed();
            if ((sdi.isEmpty() || sdi == u"0000000") && rtrim(txtPEC->text()).isEmpty()
                && ui::MsgBox(QStringLiteral("Per inviare le fatture all'Agenzia delle Entrate è necessario specificare "
                                             "l'indirizzo di posta PEC oppure il Codice Destinatario (SDI).\r\rConfermare "
                                             "comunque ?"),
                              ui::vbYesNo | ui::vbDefaultButton2, kInvoicingTitle)
                       != ui::vbYes) {
                txtPEC->setFocus();
                return;
            }
        } else if (ui::MsgBox(QStringLiteral("<ATTENZIONE>\rUno o più campi necessari per la Fatturazione Elettronica non "
                                             "sono valorizzati\r\rConfermare comunque ?"),
                              ui::vbYesNo | ui::vbDefaultButton2 | ui::vbExclamation)
                   != ui::vbYes) {
            return;
        }
    } else if (ui::MsgBox(QStringLiteral("Memorizzare i dati ?"), ui::vbYesNo | ui::vbQuestion) != ui::vbYes) {
        return;
    }
    if (txtBank->text() != m_bankAtLoad)
        ui::MsgBox(QStringLiteral("<INFORMAZIONI>\r\rIn caso di modifica delle coordinate bancarie è necessario "
                                  "configurare/aggiornare la Banca Propria nella tabella Banche..."),
                   ui::vbInformation);
    try {
        writeParameters();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        return;
    }
    modGlobal::ClearActivityParameters();
    Unload();
}

void frmDataIdentity::writeParameters()
{
    const auto text = [this](const TextKey &k) { return stored(ui::control<QLineEdit>(this, k.control)->text(), k.store); };
    for (const TextKey &k : kTextKeys) store(k.key, k.caption, text(k));
    store("SYS_Taxes", "RITENUTA ACCONTO", txtTaxes->Text().trimmed().isEmpty() ? QStringLiteral("0") : txtTaxes->Text());
    store("SYS_Contribution", "CONTRIBUTO INTGRATIVO (PREVIDENZA)",
          txtContribution->Text().trimmed().isEmpty() ? QStringLiteral("0") : txtContribution->Text());
    store("SYS_Category", "CATEGORIA/ATTIVITA'", QString::number(cboCategory->ItemData(cboCategory->ListIndex())));
    store("SYS_IVAFree", "ESENZIONE IVA", odsEsenzioneIVA->SelectedDescription().toString());
    for (const TextKey &k : kInvoiceKeys) store(k.key, k.caption, text(k));
    store("SYS_TaxRegime", "Regime Fiscale SDI",
          cboTaxRegime->ListIndex() < 0 ? QString() : modZentoFormUtility::GetComboCode(cboTaxRegime));
    for (const TextKey &k : kIdentityKeys) store(k.key, k.caption, text(k));
    for (const TextKey &k : kMailKeys) store(k.key, k.caption, text(k));
    store("SYS_PEC_Password", "Password Server (PEC)", ::modGlobal::ScramblePassword(txtPECPassword->text(), false));
    store("SYS_PEC_PA_Result_From", "PA PEC Result From (PEC)", txtPECResultFrom->text());
    const QString minutes = txtAutomaticEnvoiceMinutes->Text().trimmed();
    if (!isNumber(minutes) || minutes.toDouble() < 1) chkAutomaticEnvoiceManager->setValue(ui::vbUnchecked);
    store("SYS_AutoEnvoice", "Gestione Automatica Fatt.Elettronica",
          chkAutomaticEnvoiceManager->Value() == ui::vbChecked ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    store("SYS_AutoEnvoiceMinutes", "Intervallo Fatt.Elettronica Automatica", txtAutomaticEnvoiceMinutes->Text());
    store("SYS_EnvoiceReport", "Prospetto di stampa per il PDF di cortesia da allegare nella Fattura Elettronica",
          chkAttachEnvoicePDF->Value() == ui::vbChecked ? cboAttachEnvoicePDF->Text() : QString());
}

void frmDataIdentity::cmdCancel_Click() { Unload(); }

void frmDataIdentity::cmdSelLogoImage_Click()
{
    try {
        cdlg->setFileName(txtLogoImage->text());
        cdlg->setFilter(QStringLiteral("Immagine|*.*"));
        cdlg->setCancelError(true);
        cdlg->ShowOpen();
        txtLogoImage->setText(cdlg->FileName());
    } catch (const com::ComError &e) {
        if (e.number() == 32755) return;  // cancelled
        ui::MsgBox(e.description(), ui::vbCritical, kExecutableName);
    }
}

void frmDataIdentity::cmdConfEnvoicePDFReports_Click()
{
    const QString shown = cboAttachEnvoicePDF->Text();
    try {
        QString tables = QStringLiteral("Vendite"), contexts;
        bool references = true, note = true;
        kforms::frmCustomReportSetting::instance().EditSetting(this, program().database, program().connection, tables, references,
                                                     note, contexts);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
    fillReportProfiles(shown);
}

void frmDataIdentity::odsEsenzioneIVA_OnSearchNotFound(const QString &text)
{
    // The combo reports an emptied box as not found too: there is nothing to insert then.
    if (text.trimmed().isEmpty()) return;
    if (ui::MsgBox(QStringLiteral("Esenzione non trovata, vuoi inserirla ?"), ui::vbYesNo | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    try {
        auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(odsEsenzioneIVA->DataSource(), this);
        form->AddRow({com::Variant(QStringLiteral("Causale")), com::Variant(text), com::Variant(QStringLiteral("Esenzione")),
                      com::Variant(true)});
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

} // namespace quorvik
