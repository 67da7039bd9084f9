// The tools button's menu (the header in the data form, the totals
// recalculated, the e-invoice file shown or its folder opened, the supplier
// identified from a QR code) and the on-line service on the shown rows.

#include "quorvik/ui/documents/frmForniture.h"

#include "quorvik/ui/common/RunReported.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/einvoice/EnvoiceTools.h"

#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"

#include "com/ComError.h"

#include <QAction>
#include <QMenu>

namespace quorvik {

void frmForniture::bindToolsMenu()
{
    const auto item = [this](QMenu *menu, const char *name, const QString &caption, void (frmForniture::*handler)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    mnuTools = new QMenu(QStringLiteral("Tools"), this);
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    mnuToolsEdit = item(mnuTools, "mnuToolsEdit", QStringLiteral("Gestione &Dati..."), &frmForniture::mnuToolsEdit_Click);
    mnuToolsRecalcTotals = item(mnuTools, "mnuToolsRecalcTotals", QStringLiteral("Ricalcola &Totali"),
                                &frmForniture::mnuToolsRecalcTotals_Click);
    mnuTools->addSeparator();
    mnuToolsEEnvoice = mnuTools->addMenu(QStringLiteral("&Fatturazione Elettronica"));
    mnuToolsEEnvoice->setObjectName(QStringLiteral("mnuToolsEEnvoice"));
    mnuToolsEnvoiceXMLPreview = item(mnuToolsEEnvoice, "mnuToolsEnvoiceXMLPreview", QStringLiteral("Anteprima Fattura XML..."),
                                     &frmForniture::mnuToolsEnvoiceXMLPreview_Click);
    mnuToolsEEnvoice->addSeparator();
    mnuToolsEnvoiceXMLFolder = item(mnuToolsEEnvoice, "mnuToolsEnvoiceXMLFolder", QStringLiteral("Accedi Cartella File..."),
                                    &frmForniture::mnuToolsEnvoiceXMLFolder_Click);
    mnuToolsEEnvoice->addSeparator();
    mnuToolsEnvoiceSubjFromQRCode =
        item(mnuToolsEEnvoice, "mnuToolsEnvoiceSubjFromQRCode", QStringLiteral("Identifica Cliente da QR Code..."),
             &frmForniture::mnuToolsEnvoiceSubjFromQRCode_Click);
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
