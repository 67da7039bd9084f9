// Loading the delivery note form, a new note with its customer, document
// type and causale chosen, a note opened for editing, cancellation, and
// the header bound to the panel and followed through its events.

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/documents/NewDocumentChoices.h"
#include "quorvik/ui/documents/salesForm_p.h"
#include "quorvik/ui/rules/modGlobal_priceListNotice.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/services/ArchiveProfiles.h"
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

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace quorvik {

using namespace salesform;

namespace {

// Settings section that storedText reads; addTrasporto looks up TipoDocDefault and CausaleDefault
// in it.
const QString kSection = QStringLiteral("TrasportiClienti");

// An empty result means that no default is stored, and addTrasporto tests for that before turning
// the text into a number.
QString storedText(const QString &key) { return SettingsSection(kProductName, kSection).text(key); }

} // namespace

// ---- the entry points ----------------------------------------------------------

bool frmTrasportiClienti::Add_Trasporto(std::shared_ptr<clsDataSource> &p_objTrasporti, QWidget *p_frmParent,
                                        int16_t p_nTipoOperazione)
{
    // The form is one shared instance. A failed loadForUse returns false before any transaction is
    // begun or any row added.
    frmTrasportiClienti &form = instance();
    if (!form.loadForUse()) return false;
    return form.addTrasporto(p_objTrasporti, p_frmParent, p_nTipoOperazione);
}

void frmTrasportiClienti::Edit_Trasporto(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objTrasporti,
                                         bool p_blnSkipInUseCheck)
{
    // Checked before the form is fetched, so a missing source or one without a valid row loads no
    // window.
    if (!p_objTrasporti || p_objTrasporti->RowInvalid()) return;
    frmTrasportiClienti &form = instance();
    if (!form.loadForUse()) return;
    form.editTrasporto(p_frmParent, p_objTrasporti, p_blnSkipInUseCheck);
}

// ---- loading and unloading ---------------------------------------------------------

void frmTrasportiClienti::documentFormLoaded()
{
    loadFreePriceOption();
    // Cleared at each load, because addTrasporto writes m_vntData into the Data column of a new
    // note and a value left from earlier use would end up there.
    m_vntData = com::Variant();
    mnuLoadFromWeb_Ordine->setEnabled(program().options.Enable_WebFunctions);
    // The timer and DocumentFormOpen are switched on here and off again in documentFormUnloaded; a
    // change to one side needs the same change on the other.
    tmSignals->setEnabled(true);
    program().DocumentFormOpen = true;
}

void frmTrasportiClienti::documentFormUnloaded()
{
    // Stopped with the form, so that the timer does not tick on a form that holds no document.
    tmSignals->setEnabled(false);
    program().DocumentFormOpen = false;
}

// ---- a new note ----------------------------------------------------------------

bool frmTrasportiClienti::addTrasporto(std::shared_ptr<clsDataSource> p_objTrasporti, QWidget *p_frmParent,
                                       int16_t kind)
{
    // Takes a new note from the choices to a written header inside one transaction: customer, then
    // document type, then causale, then SetValues and UpdateRow. Returns true when the note is
    // written and still held by the form; giving up a choice or an error returns false.
    const std::shared_ptr<clsConnection> cn = program().connection;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    // The way out when the user gives up one of the three choices: the transaction is rolled back,
    // the form unloaded, and false handed back so that a caller can write "return abandon()".
    const auto abandon = [&] {
        cn->RollbackTrans(false);
        Unload();
        return false;
    };
    try {
        // A new note has no earlier state, so the snapshot that Cancel_Trasporto may put back is
        // emptied first.
        m_before = {};
        // Begun before the row and the choice lists, so that abandon and the error handler have a
        // transaction to roll back.
        m_transaction.begin(*cn);
        // The button loses its Cancel role while the selection lists are open; it gets it back
        // once the note is written, or in the error handler.
        cmdCancel->setCancel(false);
        m_colDettagliOrdini.reset();
        m_colDettagliResi.reset();
        // Without a source from the caller, a complete one is opened on TrasportiClienti; with
        // one, as after a cancellation, the same source takes the new row.
        if (!p_objTrasporti)
            p_objTrasporti = modZentoFormUtility::GetTable(QStringLiteral("TrasportiClienti"))
                                 ->GetDataSource(cn, oqoComplete, false, {});
        m_objTrasporti = p_objTrasporti;
        // Connected before NewRow, so the handlers already hear the events of the row being added.
        // They test RowAdding to put off the refreshes that need a written header.
        listenToHeader(m_objTrasporti);
        if (p_frmParent) Show(ui::vbModeless, p_frmParent);
        m_objTrasporti->NewRow();

        // The customer is chosen first but kept in a local until SetValues; giving up here ends
        // the note before the other lists are built.
        auto customers = m_objTrasporti->GetReferenceSelection(QStringLiteral("Cliente"), {}, vybDefault, {}, 0,
                                                               oqoComplete);
        const com::Variant customer =
            documentform::chooseFrom(customers, this, QStringLiteral("SELEZIONE CLIENTE PER NUOVO D.D.T."));
        if (customer.isNullish()) return abandon();

        // One filter from the operation kind serves both lists below, so the document type and the
        // causale offered belong to the same kind.
        const com::Variant filter = modGlobal::GetTipoOperazioneFilter(kind, modGlobal::kCustomerSide);

        // The document type: the only candidate, else the list.
        auto types = m_objTrasporti->GetReferenceSelection(QStringLiteral("TipoTrasporto"));
        documentform::applyOperationFilter(*types, filter);
        types->Refresh();
        // The stored type only moves the list to its row. With three types the user still has to
        // choose, starting from the stored one; with a single type RowFirst takes that row
        // whatever was stored.
        const QString typeDefault = storedText(QStringLiteral("TipoDocDefault"));
        if (!typeDefault.isEmpty()) types->FindRowOID(com::Variant(modOSWinUtil::ValInvariant(typeDefault)));
        com::Variant type;
        if (types->RowCount(true) == 1) {
            types->RowFirst();
            type = types->RowOID();
        } else {
            type = documentform::chooseFrom(types, this);
        }
        if (type.isNullish()) return abandon();
        // Set on the row before the causale list is requested, while the customer waits for
        // SetValues, which also writes the type again.
        m_objTrasporti->SetReference(QStringLiteral("TipoTrasporto"), type);

        // The causale: the default or the only one, unless always asked.
        auto reasons = m_objTrasporti->GetReferenceSelection(QStringLiteral("Causale"));
        documentform::applyOperationFilter(*reasons, filter);
        reasons->Refresh();
        com::Variant reason;
        const QString reasonDefault = storedText(QStringLiteral("CausaleDefault"));
        // The default counts only if it is found in the filtered list: a causale stored for
        // another kind of operation leaves reason empty.
        if (!reasonDefault.isEmpty() && reasons->FindRowOID(com::Variant(modOSWinUtil::ValInvariant(reasonDefault))))
            reason = reasons->RowOID();
        // Request_Causale overrides both shortcuts. With a default found and the option on, reason
        // already has a value, yet the list still opens and its answer replaces that value.
        const bool always = program().options.Request_Causale;
        if (reason.isEmpty() && reasons->RowCount(true) == 1 && !always) {
            reasons->RowFirst();
            reason = reasons->RowOID();
        }
        if (reason.isEmpty() || always) {
            // A note is mostly of goods sold: where the list offers a plain
            // sale (goods out, none left on approval or for repair), it
            // opens there.
            documentform::startOnUsual(*reasons, QStringLiteral("Causali"), [](clsDataSource &r) {
                return r.ColValueNum(QStringLiteral("TipoOperazione")).toLong() == 2
                       && !r.ColValueBool(QStringLiteral("InConto"));
            });
            reason = documentform::chooseFrom(reasons, this);
            if (reason.isNullish()) return abandon();
        }

        message.ShowMsg(QStringLiteral("Nuovo trasporto..."), this);
        // The header fields go in together and UpdateRow writes them. m_transaction is told of the
        // header only after UpdateRow returns, so a failed write goes straight to the error
        // handler.
        m_objTrasporti->SetValues({{QStringLiteral("Cliente"), customer},
                                   {QStringLiteral("Data"), m_vntData},
                                   {QStringLiteral("TipoTrasporto"), type},
                                   {QStringLiteral("Causale"), reason}});
        m_objTrasporti->UpdateRow(false);
        m_transaction.headerWritten(*cn);

        // Needed explicitly: while the row was being added, the Cliente and address handlers
        // skipped their refreshes.
        Refresh_Form();
        message.Unload();
        cmdCancel->setCancel(true);
        documentform::FocusThenLetEventsRun([this] { Set_FocusArticolo(); });
        // Letting events run can reach a cancellation, and releaseDocument empties m_objTrasporti;
        // the result therefore says whether the form still holds the note.
        return m_objTrasporti != nullptr;
    } catch (const com::ComError &e) {
        // ShowError is not passed the exception, so it is placed in com::Err() first. The other
        // handlers do the same.
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile completare l'operazione"), {});
        cn->RollbackTrans(false);
        message.Unload();
        cmdCancel->setCancel(true);
        // How far the note got decides the clean-up: no source unloads, a row still being added is
        // cancelled first and then unloads, an invalid row unloads. A valid row that is no longer
        // being added leaves the form open.
        if (!m_objTrasporti) {
            Unload();
        } else if (m_objTrasporti->RowAdding()) {
            m_objTrasporti->CancelRow();
            Unload();
        } else if (m_objTrasporti->RowInvalid()) {
            Unload();
        }
        return false;
    }
}

// ---- a note opened for editing ------------------------------------------------------

void frmTrasportiClienti::editTrasporto(QWidget *p_frmParent, const std::shared_ptr<clsDataSource> &p_objTrasporti,
                                        bool p_blnSkipInUseCheck)
{
    // A failed in-use check ends the opening before a transaction is begun. p_blnSkipInUseCheck
    // leaves the check out altogether.
    if (!p_blnSkipInUseCheck && !modGlobal::CheckDocumentInUse(*p_objTrasporti)) {
        Unload();
        return;
    }
    const std::shared_ptr<clsConnection> cn = program().connection;
    try {
        // Left open while the user edits; Cancel_Trasporto later commits a transaction that it
        // finds started.
        cn->BeginTrans(false);
        m_colDettagliOrdini.reset();
        m_colDettagliResi.reset();
        m_objTrasporti = p_objTrasporti;
        // Taken before the handlers are connected and the panel is bound, so it holds the document
        // as it was before this form could change it. Cancel_Trasporto puts it back for an
        // archived note.
        m_before = documentform::DocumentAsBefore::ofConfirmed(*m_objTrasporti);
        listenToHeader(m_objTrasporti);
        // The form is reused, so the mark may already be in the caption; testing for it keeps a
        // second opening from adding it twice.
        if (!Caption().endsWith(kEditMark)) setCaption(Caption() + kEditMark);
        Show(ui::vbModeless, p_frmParent);
        Refresh_Form();
        documentform::FocusThenLetEventsRun([this] { Set_FocusArticolo(); });
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile modificare"), {});
        cn->RollbackTrans(false);
        Unload();
    }
}

// ---- cancellation -------------------------------------------------------------------

void frmTrasportiClienti::cmdCancel_Click()
{
    try {
        // While the help list is open, the first click only closes it and returns to the
        // description; cancelling the document takes another click.
        if (lstHelp_ArticoliLib->isVisible()) {
            lstHelp_ArticoliLib->hide();
            if (txtDescrizioneLib->isVisible()) txtDescrizioneLib->setFocus();
            return;
        }
        // The question is put only for a note not archived that has rows in one of the two sets.
        // An archived note with three rows, or a new one with none, closes without asking.
        const bool ask = m_objTrasporti && !m_objTrasporti->ColValueBool(QStringLiteral("Archiviato"))
                         && ((m_objDettagli && m_objDettagli->RowCount(false) > 0)
                             || (m_objDettagliAltri && m_objDettagliAltri->RowCount(false) > 0));
        if (!ask) {
            Unload();
            return;
        }
        if (ui::MsgBox(QStringLiteral("Confermi l'annullamento dell'operazione ?"), ui::vbQuestion | ui::vbYesNo)
            != ui::vbYes)
            return;
        // Cancel_Trasporto empties m_objTrasporti, so this second reference keeps the source alive
        // for the memo test below and for the next note.
        std::shared_ptr<clsDataSource> kept = m_objTrasporti;
        if (!Cancel_Trasporto()) return;
        // A note converted from a sale closes at once, without the offer to start another.
        if (kept->MemoStrs(QStringLiteral("ConvertitoDaVendita")).toString() == QStringLiteral("Convertito")) {
            Unload();
            return;
        }
        // The second button is the default here, so pressing Enter answers No and closes the form.
        if (ui::MsgBox(QStringLiteral("OPERAZIONE ANNULLATA.") + CR + CR + QStringLiteral("Vuoi effettuarne un'altra ?"),
                       ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
            != ui::vbYes) {
            Unload();
            return;
        }
        // Reuses the kept source with kind 0. No parent is passed because the form is already on
        // screen and addTrasporto then skips Show.
        if (!addTrasporto(kept, nullptr, 0)) Unload();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        ui::Screen::setMousePointer(ui::vbDefault);
        modZentoFormUtility::ShowError(QStringLiteral("Errore in annullamento dati: ") + CR + CR + e.description(), {});
        // An archive out of reach keeps the document here, to be given up once it is back.
        if (!modZentoFormUtility::ArchiveOutOfReach(e)) Unload();
    }
}

// Undoes the note and lets go of it: an archived one is restored, another one deleted with
// DeleteRow. Returns false after showing an error itself, so the caller just stops.
bool frmTrasportiClienti::Cancel_Trasporto()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    ui::Screen::setMousePointer(ui::vbHourglass);
    try {
        // Edits pending in the bound controls are dropped first, so they are not written into a
        // row about to be deleted or restored.
        modZentoFormUtility::UndoBoundControls(this);
        // Disconnected before the row changes, otherwise deleting or restoring it would set off
        // refreshes of a form being emptied.
        listenToHeader(nullptr);
        listenToRows(nullptr);
        if (m_objTrasporti && !m_objTrasporti->RowInvalid()) {
            message.ShowMsg(QStringLiteral("Annullamento in corso..."), this);
            // An archived note existed before this editing, so its row is cancelled and m_before
            // is put back rather than deleting it.
            if (m_objTrasporti->ColValueBool(QStringLiteral("Archiviato"))) {
                m_objTrasporti->CancelRow();
                m_before.putBack(*m_objTrasporti);
            } else {
                m_objTrasporti->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
            }
            message.Unload();
        }
        releaseDocument();
        const std::shared_ptr<clsConnection> cn = program().connection;
        // The commit is what makes the deletion or restoration lasting; a transaction that is no
        // longer started is left alone.
        if (cn && cn->TransStarted()) cn->CommitTrans(false);
        ui::Screen::setMousePointer(ui::vbDefault);
        return true;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        message.Unload();
        ui::Screen::setMousePointer(ui::vbDefault);
        return false;
    }
}

// Drops the form's references to the document and unbinds handlers, grid and panel, so nothing on
// screen still points at the released sources.
void frmTrasportiClienti::releaseDocument()
{
    m_before = {};
    m_colDettagliOrdini.reset();
    m_colDettagliResi.reset();
    m_objTrasporti.reset();
    m_objDettagli.reset();
    listenToHeader(nullptr);
    listenToRows(nullptr);
    dgDettagli->setDataSource(nullptr);
    releaseHeaderPanel();
}

// ---- the header --------------------------------------------------------------------

void frmTrasportiClienti::Refresh_Form()
{
    // Redraws the form from the header row: customer discount and status, address option, sign of
    // the rows, panel, rows and totals. Does nothing without a note.
    if (!m_objTrasporti) return;
    // Values typed but not yet passed to the source are committed before the panel is bound again,
    // or the binding would overwrite them.
    modZentoFormUtility::CommitBoundControls(this);
    auto customer = m_objTrasporti->GetReference(QStringLiteral("Cliente"));
    // The customer's discount fills the box whose text addArticle hands to each new row.
    txtSconto->setText(customer->ColValueStr(QStringLiteral("PercentualeSconto")));
    const QString status = customer->ColValueStr(QStringLiteral("Stato"));
    if (!status.isEmpty()) {
        const QString text = customer->ColConstMatchValue(QStringLiteral("Stato"));
        imgStatus->setVisible(true);
        imgStatus->setProperty("Tag", QStringLiteral("< STATO CLIENTE >") + CR + CR + text);
        imgStatus->setToolTip(QStringLiteral("STATO CLIENTE: ") + CR + text);
    } else {
        imgStatus->setVisible(false);
        imgStatus->setProperty("Tag", QString());
        imgStatus->setToolTip({});
    }
    Refresh_OpzioniDestinazione();
    // A causale that matches makes the note a return, and m_blnReso then gives the rows their
    // sign: one free article starts at -1 instead of 1.
    m_blnReso = modGlobal::MatchTipoOperazione(*m_objTrasporti->GetReference(QStringLiteral("Causale")),
                                               modGlobal::kCustomerSide);
    DataPanel->setDataSource(m_objTrasporti);

    // When the free articles cannot be prepared, the refresh stops here, before the rows and
    // totals.
    if (m_liberoNoMagazzino && !prepareFreeArticles()) return;
    showEntryMode();
    mskQuantitaLib->setText(m_blnReso ? QStringLiteral("-1") : QStringLiteral("1"));
    lblSottoScorta->setEnabled(false);
    lblReso->setEnabled(false);
    const bool fulfilled = m_objTrasporti->ColValueBool(QStringLiteral("Evaso"));
    lblStato->setText(fulfilled ? QStringLiteral("EVASO") : QString());
    QPalette p = lblStato->palette();
    p.setColor(QPalette::WindowText, Qt::darkGreen);
    lblStato->setPalette(p);

    Refresh_Articoli();
    // Tested again because the calls above can let go of the note.
    if (m_objTrasporti) Refresh_Totali(*m_objTrasporti);
}

void frmTrasportiClienti::Refresh_Destinazione()
{
    if (m_objTrasporti) copyChosenDestination(*m_objTrasporti, documentform::TownCopy::WhenBothSetAndDifferent);
}

void frmTrasportiClienti::Refresh_OpzioniDestinazione()
{
    // Dereferences m_objTrasporti without a test; both callers here make sure a note is held
    // first.
    selectMatchingDestination(*m_objTrasporti);
}

// Moves the header handlers to another source, or to none when ds is null. Nothing is disconnected
// by hand: the connections are tied to m_headerListener, and replacing that token lets go of the
// former ones.
void frmTrasportiClienti::listenToHeader(const std::shared_ptr<clsDataSource> &ds)
{
    m_headerListener = std::make_shared<int>(0);
    m_objEvents_Trasporti = ds ? ds->Events() : nullptr;
    if (!m_objEvents_Trasporti) return;
    m_objEvents_Trasporti->OnMove.connect(m_headerListener, [this](clsDataSource &s) { m_objEvents_Trasporti_OnMove(s); });
    m_objEvents_Trasporti->OnUpdateField.connect(
        m_headerListener, [this](clsDataSource &s, QString &column) { m_objEvents_Trasporti_OnUpdateField(s, column); });
    m_objEvents_Trasporti->OnUpdateReferenceComplete.connect(
        m_headerListener,
        [this](clsDataSource &s, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
            m_objEvents_Trasporti_OnUpdateReferenceComplete(s, referenced, name);
        });
}

void frmTrasportiClienti::m_objEvents_Trasporti_OnMove(clsDataSource &ds) { headerMoved(ds); }

void frmTrasportiClienti::m_objEvents_Trasporti_OnUpdateField(clsDataSource &ds, const QString &column)
{
    // An event may still arrive after the note was released, and the refreshes below need it.
    if (!m_objTrasporti) return;
    if (isTotalColumn(column)) Refresh_Totali(ds);
    else if (column == QStringLiteral("OID_CittàDestinazione") || column == QStringLiteral("IndirizzoDestinazione")) {
        // While a new header takes its customer, the table copies the
        // customer's address into it: the options follow once it is written.
        if (!ds.RowAdding()) Refresh_OpzioniDestinazione();
    }
    else if (column == QStringLiteral("LinguaReport")) Refresh_Articoli();
}

void frmTrasportiClienti::m_objEvents_Trasporti_OnUpdateReferenceComplete(clsDataSource &ds,
                                                                         std::shared_ptr<clsDataSource> &referenced,
                                                                         const QString &reference)
{
    if (!m_objTrasporti) return;
    if (reference == QStringLiteral("TipoTrasporto")) Refresh_Totali(ds);
    // The causale can change during editing, so the return flag and the default quantity are
    // worked out again; the row is fetched from the header when the event brings none.
    if (reference == QStringLiteral("Causale")) {
        auto reason = referenced ? referenced : ds.GetReference(QStringLiteral("Causale"));
        m_blnReso = modGlobal::MatchTipoOperazione(*reason, modGlobal::kCustomerSide);
        mskQuantitaLib->setText(m_blnReso ? QStringLiteral("-1") : QStringLiteral("1"));
    }
    // A customer chosen while the note is being added is refreshed once it is written.
    if ((reference == QStringLiteral("Listino") || reference == QStringLiteral("Cliente")) && !m_objTrasporti->RowAdding())
        Refresh_Form();
    // Unlike the refresh above, this has no RowAdding condition, so it also runs for a customer
    // set on a new note.
    if (reference == QStringLiteral("Cliente")) {
        QWidget *self = this;
        modGlobal::TestListinoCliente(m_objTrasporti, self);
    }
}

} // namespace quorvik
