#pragma once

// The exception viewer ("Visualizzazione Errore"): the code line and the
// full message of an error that a form caught, with commands to keep the
// report in a text file, to see it in the browser and to mail it to the
// support. The error display (modForm::ShowError) fills and shows it.
//
//     auto *viewer = new kforms::frmShowException;
//     viewer->SetException(QStringLiteral("105 (69)"), message);
//     viewer->Show(ui::vbModal, ui::Screen::ActiveForm());
//
// The window is the same in every deliverable that carries it; what differs
// (product and module name, version, the browser page's name) is its
// ReportIdentity. The support address is the per-user setting "EMail" of
// the section "Support" of the deliverable's product.

#include "ui/runtime/Form.h"

#include <QString>

namespace ui {
class CommonDialog;
}
class QLabel;
class QPlainTextEdit;

namespace kforms {

/// Who writes the error report.
struct ReportIdentity {
    QString productName;
    QString moduleName;
    int major = 0;
    int minor = 0;
    int revision = 0;
    /// The name of the page the browser command writes in the temporary folder.
    QString browserPageName;

    /// The forms library's: KestrelForm, KestrelForms, the build's version
    /// and "KestrelForms_LastError.html".
    static ReportIdentity formsLibrary();
};

class frmShowException final : public ui::Form {
    Q_OBJECT
public:
    explicit frmShowException(QWidget *owner = nullptr, ReportIdentity identity = ReportIdentity::formsLibrary());
    ~frmShowException() override;

    /// Shows the code text and the message, its line ends made displayable:
    /// a message with CR LF stays as it is (but each CR CR becomes two CR LF),
    /// one without has each CR made a CR LF.
    void SetException(const QString &codeText, const QString &message);
    /// "APPLICATION: product (ver. 1.2.3)", CR, "  COMPUTER NAME: ...", CR,
    /// "  WINDOWS USER: ..." (the user running the program).
    QString GetEnvironmentHeader() const;

    QString CodeText() const;
    QString MessageText() const;
    /// The proposed name of the save command: the data folder and
    /// module name + "LastError.txt".
    QString DefaultReportFile() const;
    /// The page of the browser command.
    QString BrowserPageFile() const;
    /// The link the support command opens for the current report and
    /// address, at most 2000 characters.
    QString SupportLink(const QString &address) const;
    /// The support address of the deliverable (empty when not set).
    QString SupportAddress() const;

    // Commands.
    void cmdSave_Click();
    void cmdBrowser_Click();
    void cmdSupport_Click();
    void cmdEsc_Click();

private:
    QString report(const QString &lineBreak) const;

    ReportIdentity m_identity;
    QString m_message; // as the report keeps it, with CR LF line ends
    QLabel *lblCode;
    QPlainTextEdit *txtMsg;
    ui::CommonDialog *cdlg;
};

} // namespace kforms
