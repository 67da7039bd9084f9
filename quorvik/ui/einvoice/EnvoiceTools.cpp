#include "quorvik/ui/einvoice/EnvoiceTools.h"

#include "ui/runtime/Prompts.h"

namespace quorvik {

namespace {

void notAvailable(const QString &what)
{
    ui::MsgBox(what + QStringLiteral(" non è ancora disponibile."), ui::vbInformation);
}

} // namespace

void ShowEnvoiceXMLPreview(std::shared_ptr<clsDataSource> &, QWidget *)
{
    notAvailable(QStringLiteral("L'anteprima della fattura elettronica"));
}

void ShowEnvoiceXMLFolder(const std::shared_ptr<clsDataSource> &)
{
    notAvailable(QStringLiteral("L'apertura del file XML della fattura elettronica"));
}

EEnvoiceQRCodePtr AcquireQRCode(QWidget *&, QWidget *)
{
    notAvailable(QStringLiteral("La lettura del QR Code della fattura elettronica"));
    return {};
}

QString SerializeQRCodeJSonString(const EEnvoiceQRCodePtr &, bool)
{
    return {};
}

void FindOrFillSubjectFromQRCode(std::shared_ptr<clsDataSource> &, const EEnvoiceQRCodePtr &, QWidget *)
{
    notAvailable(QStringLiteral("L'importazione dell'anagrafica dal QR Code della fattura elettronica"));
}

} // namespace quorvik
