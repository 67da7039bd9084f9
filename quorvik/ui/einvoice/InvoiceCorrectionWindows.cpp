#include "quorvik/ui/einvoice/InvoiceCorrectionWindows.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/einvoice/frmDataIdentity.h"

#include "quorvik/einvoice/modImportExport.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "com/ComError.h"
#include "datasource/clsDataSource.h"
#include "util/modGlobal_errors.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include "os/modOSWinUtil_ui.h"
#include "ui/runtime/Prompts.h"

namespace quorvik {

namespace {

class CorrectionWindows final : public itfInvoiceCorrection {
public:
    void EditActivityData(const std::vector<int32_t> &codes) override
    {
        frmDataIdentity::ValidateElettronicEnvoice(codes);
    }
    void EditRow(const std::shared_ptr<clsDataSource> &row) override
    {
        kforms::clsKestrelForm::Implicit()->GetDataForm(row)->EditRow(true, QString(), false);
    }
    void ShowError(const QString &message, const com::ComError &error) override
    {
        com::Err().set(error);
        modZentoFormUtility::ShowError(message, {});
    }
};

class SupplierImportWindows final : public itfSupplierImportWindows {
public:
    bool EditRow(const std::shared_ptr<clsDataSource> &row) override
    {
        return !kforms::clsKestrelForm::Implicit()->GetDataForm(row)->EditRow(true, QString(), false).isEmpty();
    }
    bool ChooseRow(const std::shared_ptr<clsDataSource> &rows, const QString &descriptionColumn,
                   const QString &codeColumn) override
    {
        const com::Variant oid =
            kforms::clsKestrelForm::Implicit()->GetDataForm(rows)->ShowRows(-1, -1, true, descriptionColumn, codeColumn);
        return !oid.isEmpty() && rows->FindRowOID(oid);
    }
    // The question with its check box to answer the following ones alike.
    int AskNewArticle(const QString &text, const QString &title, bool &repeatForAll) override
    {
        QMessageBox box(QMessageBox::Question, title, QString(text).replace(u'\r', u'\n'),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QApplication::activeWindow());
        box.setButtonText(QMessageBox::Yes, QStringLiteral("Sì"));
        box.setButtonText(QMessageBox::Cancel, QStringLiteral("Annulla"));
        auto *repeat = new QCheckBox(QStringLiteral("&Ripeti per tutti i successivi"));
        repeat->setChecked(repeatForAll);
        box.setCheckBox(repeat);
        const int answer = box.exec();
        repeatForAll = repeat->isChecked();
        if (answer == QMessageBox::Cancel) ::modGlobal::RaiseLibraryError(title, krxrInternalCancelException);
        return answer == QMessageBox::Yes ? 6 : 7;
    }
    void ShowError(const com::ComError &error) override
    {
        com::Err().set(error);
        modZentoFormUtility::ShowError(QString(), QString());
    }
};

} // namespace

void InstallElectronicInvoiceWindows()
{
    SetSupplierImportWindows(std::make_shared<SupplierImportWindows>());
    SetInvoiceCorrection(std::make_shared<CorrectionWindows>());
    modXMLSDIUtility::SetMessageBox(
        [](const QString &prompt, int buttons, const QString &title) { return int(ui::MsgBox(prompt, buttons, title)); });
    modXMLSDIUtility::SetAddressOpener([](const QString &address) { return modOSWinUtil::ShellExecuteFile(address); });
    modXMLSDIUtility::SendWindows windows;
    windows.showText = [](const QString &text, const QString &title) {
        QString shown = text;
        return kforms::clsKestrelForm::Implicit()->ShowTextEdit(shown, title, krxdLargeText, nullptr, -1, -1, true);
    };
    windows.inputBox = [](const QString &prompt, const QString &title, const QString &proposal) {
        return ui::InputBox(prompt, title, proposal);
    };
    windows.showError = [](const QString &message, const QString &title, const com::ComError &error) {
        com::Err().set(error);
        modZentoFormUtility::ShowError(message, title);
    };
    modXMLSDIUtility::SetSendWindows(std::move(windows));
    modXMLSDIUtility::SetMailProgram(modXMLSDIUtility::OpenMailProgram);
}

} // namespace quorvik
