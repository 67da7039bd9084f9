#pragma once

// The activity data window (" DATI IDENTIFICATIVI E FISCALI DELL'ATTIVITA'"):
// the activity that every document and every e-invoice carries, its
// certified-mail account, the automatic e-invoice management and the PDF
// copy, kept as the archive's SYS_ parameters (a caption in Value, the
// data in Details). Two tabs, "Anagrafica e Dati Attività" and
// "Fatturazione Elettronica".
//
//     quorvik::frmDataIdentity identity;
//     identity.Show(ui::vbModal, mainWindow);                 // normal mode
//     quorvik::frmDataIdentity::ValidateElettronicEnvoice(codes, mainWindow);  // correction mode
//
// In correction mode the boxes of the e-invoice check's codes (2 to 15)
// show the error colour while empty, and OK asks before storing what is
// still missing.

#include "ui/runtime/Form.h"

#include <QString>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {
class CheckBox;
class ComboBox;
class CommonDialog;
class Frame;
class MaskEdBox;
class TabStrip;
} // namespace ui

namespace vy {
class ctlVyCommand;
class ctlVyDataSelection;
} // namespace vy

namespace quorvik {

class frmDataIdentity final : public ui::Form {
    Q_OBJECT
public:
    explicit frmDataIdentity(QWidget *owner = nullptr);
    ~frmDataIdentity() override;

    /// The window in correction mode, modally, with the boxes of the codes
    /// coloured; returns when it closes.
    static void ValidateElettronicEnvoice(const std::vector<int32_t> &codes, QWidget *owner = nullptr);

    /// The setting (section "Configuration") of the exchange system's
    /// certified-mail sender proposed for SYS_PEC_PA_Result_From; empty by default.
    static constexpr const char *kResultSenderSetting = "EnvoiceResultFrom";
    /// The picture of the activity's QR code, in the program's folder.
    static QString QRCodeImagePath();

protected:
    void Form_Load() override;

private:
    // Events.
    void tabMain_Click();
    void cboCategory_Click();
    void chkAutomaticEnvoiceManager_Click();
    void chkAttachEnvoicePDF_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSelLogoImage_Click();
    void cmdConfEnvoicePDFReports_Click();
    void odsEsenzioneIVA_OnSearchNotFound(const QString &text);
    void cmdTestSMTP_Click();
    void cmdTestIMAP_Click();
    void cmtTestIMAPAttachs_Click();
    void cmdInfoSendEmailSDI_Click();
    void cmdGenerateQRCode_Click();

    void loadValues();
    void fillReportProfiles(const QString &selected);
    bool applyValidationHighlight();
    void applyIntervalRule();
    bool checkMailParameters(const QLineEdit *server, const QLineEdit *port, const QString &message);
    bool checkSmtpParameters();
    bool checkImapParameters();
    bool confirmIdentifier(QLineEdit *box, const QString &question, bool alsoTaxCode);
    void writeParameters();

    ui::TabStrip *tabMain;
    ui::Frame *fraAnagrafica, *fraFatturazione;
    QLineEdit *txtName, *txtAddress, *txtProvince, *txtCity, *txtCountry, *txtCAP, *txtTel, *txtInternet, *txtBank,
        *txtDetails, *txtLogoImage, *txtPIVA, *txtCodFisc;
    ui::MaskEdBox *txtTaxes, *txtContribution, *txtAutomaticEnvoiceMinutes;
    QLabel *lblTaxes, *lblContribution, *lblAutomaticEnvoiceMinutes;
    ui::ComboBox *cboCategory, *cboTaxRegime, *cboAttachEnvoicePDF;
    vy::ctlVyDataSelection *odsEsenzioneIVA;
    QLineEdit *txtSenderCountry, *txtSender, *txtPEC, *txtSDI, *txtDestEmailSDI, *txtPortalSDI, *txtPECSMTP,
        *txtPECSMTPPort, *txtPECIMAP, *txtPECIMAPPort, *txtPECUser, *txtPECPassword, *txtPECResultFrom;
    ui::CheckBox *chkAutomaticEnvoiceManager, *chkAttachEnvoicePDF;
    QLineEdit *txtBackOk, *txtBackError;
    vy::ctlVyCommand *cmdOK, *cmdCancel;
    ui::CommonDialog *cdlg;

    bool m_validation = false;
    std::vector<int32_t> m_codes;
    QString m_bankAtLoad;
    bool m_clearingAutomatic = false;
};

} // namespace quorvik
