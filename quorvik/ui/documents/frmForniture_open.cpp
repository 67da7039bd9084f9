// Loading the supply form, a new supply with its supplier, document type
// and causale chosen, a supply opened for editing, and the header bound to
// the panel and followed through its events.

#include "quorvik/ui/documents/frmForniture.h"

#include "quorvik/ui/documents/DocumentFormFrame.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/ScopedTransaction.h"
#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace quorvik {

namespace {

// Settings section in which this form's stored defaults are looked up.
const QString kSection = QStringLiteral("Forniture");

QString storedText(const QString &key) { return SettingsSection(kProductName, kSection).text(key); }

} // namespace

// ---- the entry points ----------------------------------------------------------

bool frmForniture::Add_Fornitura(std::shared_ptr<clsDataSource> &p_objForniture, QWidget *p_frmParent,
                                 int16_t p_nTipoOperazione)
{
    // One shared form serves every call, so state left from the previous supply has to be reset by
    // the methods that open the next one. If it cannot be loaded for use, the caller gets false
    // and nothing is created.
    frmForniture &form = instance();
    if (!form.loadForUse()) return false;
    return form.addFornitura(p_objForniture, p_frmParent, p_nTipoOperazione);
}

void frmForniture::Edit_Fornitura(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objFornitura,
                                  bool p_blnForAdding, bool p_blnWaitExit)
{
    // A missing data source or one without a valid current row is ignored silently, before the
    // form is even loaded.
    if (!p_objFornitura || p_objFornitura->RowInvalid()) return;
    frmForniture &form = instance();
    if (!form.loadForUse()) return;
    form.editFornitura(p_frmParent, p_objFornitura, p_blnForAdding, p_blnWaitExit);
}

// ---- a new supply ----------------------------------------------------------------

bool frmForniture::addFornitura(std::shared_ptr<clsDataSource> p_objForniture, QWidget *p_frmParent, int16_t kind)
{
    const std::shared_ptr<clsConnection> cn = program().connection;
    // Opened before the first row is made. Ways out before success go through creationAbandoned or
    // creationFailed; on success this method commits only the inner transaction further down, not
    // this one.
    cn->BeginTrans(false);
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        // The condition "1=0" matches no row, so the caller who passes nothing gets an empty
        // selection that serves just to hold the new supply.
        if (!p_objForniture)
            p_objForniture = modZentoFormUtility::GetTable(QStringLiteral("Forniture"))
                                 ->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"));
        m_objForniture = p_objForniture;
        if (p_frmParent) Show(ui::vbModeless, p_frmParent);
        m_objForniture->NewRow();

        // The supplier: always the list, the default its current row.
        auto suppliers = m_objForniture->GetReferenceSelection(QStringLiteral("Fornitore"), {}, vybDefault, {}, 0,
                                                               oqoComplete);
        // Refreshed before the default is looked for, as the search needs the rows of the list.
        suppliers->Refresh();
        const QString supplierDefault = storedText(QStringLiteral("FornitoreDefault"));
        // The stored default is text, read as a number independent of the local format. It only
        // moves the list to that supplier: the user still confirms or changes the choice. With no
        // stored default the list stays where the refresh left it.
        if (!supplierDefault.isEmpty()) suppliers->FindRowOID(com::Variant(modOSWinUtil::ValInvariant(supplierDefault)));
        const com::Variant supplier = chooseRow(suppliers, QStringLiteral("SELEZIONE FORNITORE PER NUOVA FORNITURA"));
        if (supplier.isNullish()) return creationAbandoned();

        com::Variant type, reason;
        // Fills both variables from the requested operation kind. A false result counts as giving
        // up, like choosing no supplier.
        if (!chooseTypeAndReason(QStringLiteral("TipoDocumento"), kind, type, reason)) return creationAbandoned();

        message.ShowMsg(QStringLiteral("Nuova fornitura..."), this);
        // Has to come before the search for an equal supply, which compares on the values of this
        // new row. The total starts at 0, as no rows exist yet.
        m_objForniture->SetValues({{QStringLiteral("Fornitore"), supplier},
                                   {QStringLiteral("TipoDocumento"), type},
                                   {QStringLiteral("ImportoTotale"), 0},
                                   {QStringLiteral("Causale"), reason}});

        // A supply left unconfirmed with the same key (the payment is no part of it).
        auto same = m_objForniture->GetSameIndexDataSource(QStringLiteral("Inx_Forniture"), 1, false);
        // Only a supply not yet archived is offered for deletion, and only a Yes removes it. On No
        // the older one stays and the new one is created next to it.
        if (same && !same->DataEmpty() && !same->ColValueBool(QStringLiteral("Archiviato"))
            && ui::MsgBox(QStringLiteral("Esiste una precedente operazione non completata che equivale a quella "
                                         "corrente, vuoi eliminarla ?"),
                          ui::vbExclamation | ui::vbYesNo)
                   == ui::vbYes)
            same->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);

        // The payment and the supply that names it are one write, also where
        // the connection keeps its transactions off: a stop between the two
        // would leave a payment, and its cash-book movement, of no supply.
        ScopedTransaction bothOrNeither(*cn, true);
        auto payments = modZentoFormUtility::GetTable(QStringLiteral("AcquistoFornitori"))
                            ->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"));
        // The payment is added first because the supply stores its identifier, which AddRow
        // returns. Its amount starts at 0, like the supply's total.
        const com::Variant payment = payments->AddRow({{QStringLiteral("Importo"), 0},
                                                       {QStringLiteral("TipoDocumento"), type},
                                                       {QStringLiteral("DataDocumento"), com::Variant(clock::today())},
                                                       {QStringLiteral("Fornitore"), supplier}});
        m_objForniture->SetValues({{QStringLiteral("Pagamento"), payment}});
        m_objForniture->UpdateRow(false);
        // Closes the pair before the form is touched, so the steps below work on a header already
        // written.
        bothOrNeither.commit();

        // Attached after the header has been written, so the form starts following a finished
        // supply and not one still being filled in.
        listenToHeader(m_objForniture);
        // A new, empty record of imported documents. The form is shared, so without this the
        // sources of the previous supply would be linked to this one as well.
        m_colDocumentiImportati = std::make_unique<SourceDocuments>();
        for (QLabel *l : {lblTotale, lblImponibile, lblIva, lblTotQnt}) l->setText(QStringLiteral("0"));
        Refresh_Form();
        message.Unload();
        documentform::FocusThenLetEventsRun([this] { Set_FocusArticolo(); });
        return true;
    } catch (const com::ComError &e) {
        // By the time this handler runs, unwinding has already destroyed the inner transaction
        // object, so a payment and supply pair left uncommitted is dealt with before the failure
        // is handled. Other exception types pass through to the caller.
        return creationFailed(e);
    }
}

// ---- a supply opened for editing ------------------------------------------------------

void frmForniture::editFornitura(QWidget *p_frmParent, const std::shared_ptr<clsDataSource> &p_objFornitura,
                                 bool p_blnForAdding, bool p_blnWaitExit)
{
    // Cleared before opening. A true value left from the last time the form was closed would end
    // the wait below at once.
    m_blnExited = false;
    m_blnWaitExit = p_blnWaitExit;
    // Takes the Esc key away from the button while the supply is being opened, and gives it back
    // afterwards, so a key pressed meanwhile cannot cancel a form not yet ready.
    cmdCancel->setCancel(false);
    const bool opened = openForEditing(p_frmParent, p_objFornitura, !p_blnForAdding);
    cmdCancel->setCancel(true);
    // A supply that did not open must not be waited for: no unloading would follow to end the
    // loop.
    if (!opened) return;
    // The caller waits, the program still answering, until the form unloads.
    while (p_blnWaitExit && !m_blnExited) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// ---- the header --------------------------------------------------------------------

void frmForniture::Refresh_Form()
{
    if (!m_objForniture) return;
    // Stores what is typed in the bound controls before the panel is bound again, since rebinding
    // would replace it with the stored values.
    modZentoFormUtility::CommitBoundControls(this);
    auto reason = m_objForniture->GetReference(QStringLiteral("Causale"));
    // Worked out again at each refresh, as the causale may have changed since the last one. It has
    // to be known before the entry quantity is set below.
    m_blnReso = modGlobal::MatchTipoOperazione(*reason, modGlobal::kSupplierSide);
    // If the free articles cannot be prepared the refresh stops here, and the panel keeps its
    // earlier binding.
    if (m_liberoNoMagazzino && !prepareFreeArticles()) return;
    showEntryMode();
    DataPanel->setDataSource(m_objForniture);
    // The quantity proposed for free entry follows the direction of the goods: 1 for a supply, -1
    // for a return.
    mskQuantitaLib->setText(m_blnReso ? QStringLiteral("-1") : QStringLiteral("1"));
    for (QLabel *warning : {lblSottoScorta, lblReso}) warning->setEnabled(false);
    cmdImport->hide();
    Refresh_Articoli();
    // Tested again because of the calls made since the first test: the totals need a supply to
    // refer to, and an empty pointer must not be dereferenced.
    if (m_objForniture) Refresh_Totali(*m_objForniture);
}

} // namespace quorvik
