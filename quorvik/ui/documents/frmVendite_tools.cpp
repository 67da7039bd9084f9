// The tools button's menu of the sale (the header in the data form, its
// totals worked out again, the e-invoice previewed, generated first when
// asked, or its folder opened, the customer identified from a QR code) and
// the on-line service on the rows shown.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/RunReported.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/einvoice/EnvoiceTools.h"
#include "quorvik/ui/rules/modGlobal_eEnvoiceSend.h"

#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/services/Configuration.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QMenu>

namespace quorvik {

// Ties the tools menu to its handlers, which work on m_objVendite, the sale the form holds, and do
// nothing while there is none. Commands that change the sale redraw the form afterwards through
// Refresh_Form. The preview may first write the e-invoice, then shows whatever the sale has. The
// on-line service works on m_objDettagliVendite instead, so it depends on the rows and not on the
// header.
void frmVendite::buildToolsMenu()
{
    using documentform::FormHandler;
    // The handlers are passed without captions, so their position in the list is what pairs them
    // with the menu's entries. Keep the order when adding or moving one.
    mnuTools = documentform::BuildToolsMenu(this, {FormHandler(this, &frmVendite::mnuToolsEdit_Click),
                                                   FormHandler(this, &frmVendite::mnuToolsRecalcTotals_Click),
                                                   FormHandler(this, &frmVendite::mnuToolsEnvoiceXMLPreview_Click),
                                                   FormHandler(this, &frmVendite::mnuToolsEnvoiceXMLFolder_Click),
                                                   FormHandler(this, &frmVendite::mnuToolsEnvoiceSubjFromQRCode_Click)});
}

void frmVendite::mnuToolsEdit_Click()
{
    if (!m_objVendite) return;
    try {
        kforms::clsKestrelForm::Implicit()->GetDataForm(m_objVendite, this)->EditRow(true, QString(), false);
        Refresh_Form();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

void frmVendite::mnuToolsRecalcTotals_Click()
{
    if (!m_objVendite) return;
    // The sale's table classes work the totals out again from its rows.
    modZentoFormUtility::RunReported([this] { m_objVendite->RebuildReferenceEvents(); });
    // The form still shows the figures from before the rebuild until it is redrawn.
    Refresh_Form();
}

void frmVendite::mnuToolsEnvoiceXMLPreview_Click()
{
    if (!m_objVendite) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        bool generate = false;
        // A FileXML that is empty or just blanks means there is no file to show. With a name in it
        // no question is asked and the existing file is previewed.
        if (m_objVendite->ColValueStr(QStringLiteral("FileXML")).trimmed().isEmpty()) {
            const int32_t state = m_objVendite->ColValueNum(QStringLiteral("StatoInvio")).toLong();
            QString question;
            if (state == 0)
                question = QStringLiteral("La fattura elettronica non risulta generata...\r\rVuoi generarla adesso per "
                                          "la visualizzazione ?\r\r(in fase di invio verrà comunque rigenerata)");
            else if (state == 3)
                question = QStringLiteral("La fattura elettronica risulta inviata con errori...\r\rVuoi rigenerarla "
                                          "per la visualizzazione ?\r\r(in fase di invio verrà comunque rigenerata)");
            // States other than 0 and 3 leave the question empty, and the && then keeps the box
            // from appearing: StatoInvio 1 goes straight to the preview without generating.
            generate = !question.isEmpty()
                       && ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo, QStringLiteral("FATTURAZIONE ELETTRONICA"))
                              == ui::vbYes;
        }
        if (generate) {
            QString path;
            modGlobal::WriteElectronicEnvoiceXML(m_objVendite, &message, path);
            message.Unload();
        }
        // Reached after a No as well, so the sale passed here may still have a blank FileXML.
        ShowEnvoiceXMLPreview(m_objVendite, this);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        // An error while writing the XML jumps over the Unload above and would leave the message
        // window on screen.
        message.Unload();
    }
}

void frmVendite::mnuToolsEnvoiceXMLFolder_Click()
{
    if (m_objVendite) ShowEnvoiceXMLFolder(m_objVendite);
}

void frmVendite::mnuOnLIneService_Click()
{
    // The rows shown: the free ones in free-article mode.
    if (!m_objDettagliVendite) return;
    // Starts empty on each click, and what the call leaves in it is dropped, so no choice is
    // carried over to the next use.
    QString service;
    modGlobal::StartOnLineService(this, *m_objDettagliVendite, service);
}

} // namespace quorvik
