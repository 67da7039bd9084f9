// The tools button's menu (the header in the data form, the totals
// recalculated, the e-invoice file shown or its folder opened, the supplier
// identified from a QR code) and the on-line service on the shown rows.

#include "quorvik/ui/documents/frmForniture.h"

#include "quorvik/ui/common/RunReported.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/einvoice/EnvoiceTools.h"

#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"

#include "com/ComError.h"

#include <QMenu>

namespace quorvik {

void frmForniture::bindToolsMenu()
{
    using documentform::FormHandler;
    mnuTools = documentform::BuildToolsMenu(this, {FormHandler(this, &frmForniture::mnuToolsEdit_Click),
                                                   FormHandler(this, &frmForniture::mnuToolsRecalcTotals_Click),
                                                   FormHandler(this, &frmForniture::mnuToolsEnvoiceXMLPreview_Click),
                                                   FormHandler(this, &frmForniture::mnuToolsEnvoiceXMLFolder_Click),
                                                   FormHandler(this, &frmForniture::mnuToolsEnvoiceSubjFromQRCode_Click)});
}

void frmForniture::cmdCompleteData_Click() { mnuTools->popup(cmdCompleteData->mapToGlobal(QPoint(0, 0))); }

void frmForniture::mnuToolsEdit_Click()
{
    if (!m_objForniture) return;
    kforms::clsKestrelForm::Implicit()->GetDataForm(m_objForniture, this)->EditRow(true, {}, false);
    Refresh_Form();
}

void frmForniture::mnuToolsRecalcTotals_Click()
{
    if (!m_objForniture) return;
    // The supply's own rules work the totals out again from its rows.
    modZentoFormUtility::RunReported([this] { m_objForniture->RebuildReferenceEvents(); });
    Refresh_Form();
}

void frmForniture::mnuToolsEnvoiceXMLPreview_Click()
{
    if (m_objForniture) ShowEnvoiceXMLPreview(m_objForniture, nullptr);
}

void frmForniture::mnuToolsEnvoiceXMLFolder_Click()
{
    if (m_objForniture) ShowEnvoiceXMLFolder(m_objForniture);
}

void frmForniture::mnuToolsEnvoiceSubjFromQRCode_Click()
{
    if (SetSubjectFromQRCode(m_objForniture, QStringLiteral("Fornitore"), this)) Refresh_Form();
}

} // namespace quorvik
