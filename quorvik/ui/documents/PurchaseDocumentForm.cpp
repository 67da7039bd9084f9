// The purchasing forms' common life: the rows entry's controls connected,
// the header data source followed through its events, a document opened for
// editing, printed at confirmation and let go after the commit, and the
// cancellation that deletes a never-confirmed document and commits (it
// never rolls back).

#include "quorvik/ui/documents/PurchaseDocumentForm.h"

#include "quorvik/ui/documents/ConfirmationWrites.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace quorvik {

using salesform::CR;

namespace {

/// The e-invoice code of the document types, and that of a plain invoice.
const QString kSdiCode = QStringLiteral("CodiceSDI");
const com::Variant kPlainInvoice(QStringLiteral("TD01"));

/// Joins the operation condition to a list's selection.
void applyFilter(clsDataSource &rows, const com::Variant &filter)
{
    // A null or empty condition leaves the list with its whole selection.
    if (filter.isNullish() || filter.toString().isEmpty()) return;
    const QString old = rows.SelWhere();
    // The old selection is bracketed because it may hold an OR, which would otherwise let rows
    // past the new condition.
    rows.setSelWhere(old.isEmpty() ? filter.toString() : u'(' + old + QStringLiteral(") AND ") + filter.toString());
}

} // namespace

PurchaseDocumentForm::PurchaseDocumentForm(const DocumentFormTraits &traits, const PurchaseFormTraits &rows,
                                           QWidget *owner)
    : DocumentFormBase(traits, owner), m_rows(rows)
{
}

PurchaseDocumentForm::~PurchaseDocumentForm() = default;

// Needs the controls already built, and is to be called once per form: Qt keeps repeated
// connections, so a second call would run each click handler twice.
void PurchaseDocumentForm::bindPurchase()
{
    const auto click = [this](vy::ctlVyCommand *button, void (PurchaseDocumentForm::*handler)()) {
        connect(button, &vy::ctlVyCommand::Click, this, handler);
    };
    click(cmdAutoAdd, &PurchaseDocumentForm::cmdAutoAdd_Click);
    click(cmdEdit_Quantita, &PurchaseDocumentForm::cmdEdit_Quantita_Click);
    click(cmdEdit, &PurchaseDocumentForm::cmdEdit_Click);
    click(cmdDeleteItem, &PurchaseDocumentForm::cmdDeleteItem_Click);
    connect(cmdLoadFrom, &vy::ctlVyCommand::Click, this, [this] { cmdLoadFrom_Click(); });
    connect(spinQuantita, &ui::UpDown::UpClick, this, &PurchaseDocumentForm::spinQuantita_UpClick);
    connect(spinQuantita, &ui::UpDown::DownClick, this, &PurchaseDocumentForm::spinQuantita_DownClick);
    connect(chkRequest_Quantita, &ui::CheckBox::Click, this, &PurchaseDocumentForm::chkRequest_Quantita_Click);
    // A form may lack either box, hence the null test.
    for (ui::CheckBox *box : {chkFind_Aggiuntivo, chkSoloArticoliFornitore})
        if (box) connect(box, &ui::CheckBox::Click, this, &PurchaseDocumentForm::Set_FocusArticolo);
    connect(txtCode_Articolo, &QLineEdit::textChanged, this, &PurchaseDocumentForm::txtCode_Articolo_Change);
    ui::setKeyPressHandler(txtCode_Articolo, [this](int16_t &key) {
        if (key != 13 && key != 10) return;
        // Kept before the key is set to 0, which swallows the keystroke; the character is then
        // added to the text by hand.
        const QChar end(key);
        key = 0;
        // Enter in the empty field confirms; after a code it ends the code,
        // as a scanner's line end does.
        if (txtCode_Articolo->text().isEmpty() && end == u'\r') cmdConfirm_Click();
        else txtCode_Articolo->setText(txtCode_Articolo->text() + end);
    });
    // Key 40 moves the focus to dgSettori only while that grid is shown and enabled and
    // m_liberoNoMagazzino is off. Otherwise it is left to the field.
    ui::setKeyDownHandler(txtCode_Articolo, [this](int16_t &key, int16_t) {
        if (key != 40 || m_liberoNoMagazzino || !dgSettori->isVisible() || !dgSettori->isEnabled()) return;
        dgSettori->setFocus();
        key = 0;
    });
}

// ---- the header's events ------------------------------------------------------------

void PurchaseDocumentForm::listenToHeader(const std::shared_ptr<clsDataSource> &ds)
{
    // The handlers below are tied to this token. Replacing it lets the previous data source's
    // handlers go, so a call with null is how the form stops listening.
    m_headerListener = std::make_shared<int>(0);
    m_objEvents_Documento = ds ? ds->Events() : nullptr;
    if (!m_objEvents_Documento) return;
    m_objEvents_Documento->OnMove.connect(m_headerListener, [this](clsDataSource &s) { headerMoved(s); });
    m_objEvents_Documento->OnUpdateField.connect(
        m_headerListener, [this](clsDataSource &s, QString &column) { headerFieldChanged(s, column); });
    m_objEvents_Documento->OnUpdateReference.connect(
        m_headerListener, [this](clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
            headerReferenceChanged(referenced, name);
        });
}

void PurchaseDocumentForm::listenToRows(const std::shared_ptr<clsDataSource> &ds)
{
    // A token of its own, so that the rows' data source can be changed without touching the
    // header's handlers.
    m_rowsListener = std::make_shared<int>(0);
    m_objEvents_Dettagli = ds ? ds->Events() : nullptr;
    if (!m_objEvents_Dettagli) return;
    // A refreshed recordset is a new one for the grid, which is therefore bound again each time.
    m_objEvents_Dettagli->OnRefreshRecordset.connect(m_rowsListener, [this](clsDataSource &s) { bindRows(s); });
}

void PurchaseDocumentForm::bindRows(clsDataSource &rows)
{
    kforms::clsKestrelForm::Implicit()
        ->GetDataForm(rows.ThisDS(), this)
        ->BindDataGridEx(dgDettagli, m_objGridSetting, {QStringLiteral("OID"), m_rows.hiddenDateField});
}

void PurchaseDocumentForm::headerMoved(clsDataSource &ds)
{
    // Moves are ignored while the header row is still being added, when no document is held, and
    // once the document is deleted: in these states there is nothing settled to show.
    if (ds.RowAdding() || !m_objDocumento || m_objDocumento->RowDeleted()) return;
    try {
        kforms::frmMessage::Default().ShowMsg(QStringLiteral("Lettura dati..."), this);
        Refresh_Form();
        // The waiting message goes before the focus is set; the error path below unloads it too,
        // so it does not stay over the form.
        kforms::frmMessage::Default().Unload();
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        kforms::frmMessage::Default().Unload();
        modZentoFormUtility::ShowError({}, {});
        // An archive out of reach keeps the document here, for when it is back.
        if (!modZentoFormUtility::ArchiveOutOfReach(e)) Unload();
    }
}

void PurchaseDocumentForm::headerReferenceChanged(std::shared_ptr<clsDataSource> &referenced, const QString &reference)
{
    // Other references do not bear on the sign of the quantity. A null row leaves the last state
    // as it was.
    if (reference != QStringLiteral("Causale") || !referenced) return;
    // The reason decides whether the document is a return. On a match m_blnReso becomes true and
    // the free-article panel proposes -1 instead of 1, so the new row takes goods away.
    m_blnReso = modGlobal::MatchTipoOperazione(*referenced, modGlobal::kSupplierSide);
    mskQuantitaLib->setText(m_blnReso ? QStringLiteral("-1") : QStringLiteral("1"));
}

void PurchaseDocumentForm::headerFieldChanged(clsDataSource &ds, const QString &column)
{
    if (!m_objDocumento) return;
    // Built on the first call and kept, since this handler runs at each field change. A new amount
    // shown among the totals needs its column here, or the form goes on showing the old figure
    // when it changes.
    static const QStringList totals = {
        QStringLiteral("ImportoTotaleIVA"),         QStringLiteral("ImportoTotale"),
        QStringLiteral("IVAEsente"),                QStringLiteral("QuantitàTotale"),
        QStringLiteral("ImportoSpeseTrasporto"),    QStringLiteral("ImportoSpeseImballaggio"),
        QStringLiteral("ImportoSpeseAssicurative"), QStringLiteral("ImportoSpeseBolli"),
        QStringLiteral("ImportoSpeseBancarie")};
    if (totals.contains(column)) Refresh_Totali(ds);
    else if (column == QStringLiteral("LinguaReport")) Refresh_Articoli();
}

// ---- opening for editing --------------------------------------------------------------

bool PurchaseDocumentForm::openForEditing(QWidget *parent, const std::shared_ptr<clsDataSource> &ds, bool checkInUse)
{
    // Refused before the transaction begins, so there is nothing to roll back on this path.
    if (checkInUse && !modGlobal::CheckDocumentInUse(*ds)) {
        Unload();
        return false;
    }
    const std::shared_ptr<clsConnection> cn = program().connection;
    cn->BeginTrans(false);
    try {
        m_objDocumento = ds;
        // Taken before anything on the form can change the document: this is the state that
        // cancelOpenDocument puts back when the editing of a confirmed document is given up.
        m_before = documentform::DocumentAsBefore::ofConfirmed(*m_objDocumento);
        listenToHeader(m_objDocumento);
        m_colDocumentiImportati = std::make_unique<SourceDocuments>();
        // The form can be opened again with the mark already in its caption, so it is added only
        // when missing.
        if (!Caption().endsWith(salesform::kEditMark)) setCaption(Caption() + salesform::kEditMark);
        Show(ui::vbModeless, parent);
        Refresh_Form();
        documentform::FocusThenLetEventsRun([this] { Set_FocusArticolo(); });
        return true;
    } catch (const com::ComError &e) {
        // The error is stored first, then shown; the rollback ends the transaction begun above
        // before the form closes.
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile modificare"), {});
        cn->RollbackTrans(false);
        Unload();
        return false;
    }
}

// The last step of making a document. Events run while the focus is set, and they may let the
// document go, so whether one is still held is tested after them and given as the result.
bool PurchaseDocumentForm::creationDone()
{
    kforms::frmMessage::Default().Unload();
    cmdCancel->setCancel(true);
    documentform::FocusThenLetEventsRun([this] { Set_FocusArticolo(); });
    return m_objDocumento != nullptr;
}

// Undoes what a failed creation wrote and decides whether the form can stay. The row's state is
// read after the rollback, which may have made it invalid. The result is false in each case, so
// that a caller can return it directly.
bool PurchaseDocumentForm::creationFailed(const com::ComError &e)
{
    com::Err().set(e);
    modZentoFormUtility::ShowError(QStringLiteral("Impossibile completare l'operazione"), {});
    program().connection->RollbackTrans(false);
    kforms::frmMessage::Default().Unload();
    cmdCancel->setCancel(true);
    if (!m_objDocumento) {
        Unload();
    } else if (m_objDocumento->RowAdding()) {
        m_objDocumento->CancelRow();
        Unload();
    } else if (m_objDocumento->RowInvalid()) {
        Unload();
    }
    return false;
}

// For a choice the user declined: the same rollback as a failure, but without a message, since
// nothing went wrong.
bool PurchaseDocumentForm::creationAbandoned()
{
    program().connection->RollbackTrans(false);
    Unload();
    return false;
}

// Gives the OID of the chosen row. A list closed without a choice gives a nullish value, which
// callers must test before using it as a reference.
com::Variant PurchaseDocumentForm::chooseRow(const std::shared_ptr<clsDataSource> &rows, const QString &title)
{
    auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(rows, this);
    if (!title.isEmpty()) form->setShowRowsTitle(title);
    return form->ShowRows(-1, -1, true, {}, {}, false, false, false);
}

// Fills `type` and `reason`, false when the user declines either. The type is set on the header
// before the reason is asked, so a false result can leave the header changed, and the caller has
// to undo it.
bool PurchaseDocumentForm::chooseTypeAndReason(const QString &typeReference, int16_t kind, com::Variant &type,
                                               com::Variant &reason)
{
    const SettingsSection stored(kProductName, traits().settingsSection);
    const com::Variant filter = modGlobal::GetTipoOperazioneFilter(kind, modGlobal::kSupplierSide);

    // The document type: the only candidate, else the list.
    auto types = m_objDocumento->GetReferenceSelection(typeReference);
    applyFilter(*types, filter);
    types->Refresh();
    const QString typeDefault = stored.text(QStringLiteral("TipoDocDefault"));
    // The stored default type is an OID kept as text, empty when there is none. It only places the
    // list on that row; unlike the default reason below, it is not taken without asking.
    const bool onDefault =
        !typeDefault.isEmpty() && types->FindRowOID(com::Variant(modOSWinUtil::ValInvariant(typeDefault)));
    // Without a type of its own yet a purchase is most often a plain
    // invoice: the list opens on it, not on the first name in order.
    if (!onDefault && types->ColExist(kSdiCode)) types->FindRowColValue(kSdiCode, kPlainInvoice);
    // With one candidate there is nothing to ask and it is taken; with none or several the list is
    // shown, standing on the row found above.
    if (types->RowCount(true) == 1) {
        types->RowFirst();
        type = types->RowOID();
    } else {
        type = chooseRow(types);
    }
    if (type.isNullish()) return false;
    // The causali offered depend on the document type.
    m_objDocumento->SetReference(typeReference, type);

    // The causale: the default or the only one, unless always asked.
    auto reasons = m_objDocumento->GetReferenceSelection(QStringLiteral("Causale"));
    applyFilter(*reasons, filter);
    reasons->Refresh();
    // Cleared because the tests below read an empty reason as "not found yet", and the caller's
    // variable may hold an old value.
    reason = com::Variant();
    const QString reasonDefault = stored.text(QStringLiteral("CausaleDefault"));
    if (!reasonDefault.isEmpty() && reasons->FindRowOID(com::Variant(modOSWinUtil::ValInvariant(reasonDefault))))
        reason = reasons->RowOID();
    const bool always = program().options.Request_Causale;
    if (reason.isEmpty() && reasons->RowCount(true) == 1 && !always) {
        reasons->RowFirst();
        reason = reasons->RowOID();
    }
    // With Request_Causale on, a default found above is not final: the list opens on its row and
    // the user's answer replaces it, so closing the list gives up the choice. With the option off,
    // a default or a single reason is taken silently, while three reasons and no default bring up
    // the list.
    if (reason.isEmpty() || always) reason = chooseRow(reasons);
    return !reason.isNullish();
}

// ---- confirmation ---------------------------------------------------------------------------

void PurchaseDocumentForm::linkSources(const SourceDocuments *sources, const QString &text, const QString &reference)
{
    // Without sources there is no message and no progress bar.
    if (!sources || sources->empty()) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    message.ShowMsg(text, this);
    message.StartProgress(int32_t(sources->size()), true);
    // The stop button does not stop the links: each source is linked.
    for (const auto &[key, source] : *sources) {
        message.Progress();
        source->setConfirmAllHierarchyModify(true);
        // The link is the document's OID, so the document's own row must exist before its sources
        // are linked. Each source is then written by itself.
        source->SetReference(reference, m_objDocumento->RowOID());
        source->UpdateRow(false);
    }
    // An error thrown in the loop skips this line; confirmationFailed unloads the same default
    // message.
    message.Unload();
}

// Offers, one at a time, the supplier's open documents that this one can fulfil, until none is
// left or the user answers No. For example, with A and B open, linking A leaves B for the second
// question; once B is linked too, the search finds nothing and the loop ends without asking.
void PurchaseDocumentForm::associateOpen(const OpenAssociation &a)
{
    // A copy, because from the second round on the text asks for another association.
    QString question = a.question;
    const auto openWhere = [this, &a](clsDataSource &open) {
        return documentform::OpenForAssociation(open, *m_objDocumento, QStringLiteral("Fornitore")) + a.extraWhere;
    };
    // What the document took its rows from it fulfils already.
    documentform::FulfilledDocuments linked;
    {
        // The scope lets this data source go once the list of fulfilled documents is built; each
        // round below reads a fresh one.
        auto open = m_objDocumento->GetDataSource(a.table, oqoMissingParam);
        linked = documentform::FulfilledAlready(a.sources, *open, openWhere(*open), a.through);
    }
    for (;;) {
        auto open = m_objDocumento->GetDataSource(a.table, oqoMissingParam);
        open->setConfirmAllHierarchyModify(true);
        // The clause leaves out the documents already linked. The search comes before the
        // question, so the user is not asked when there is nothing to choose.
        if (!open->FindRow(openWhere(*open) + linked.clause(), true, false)) return;
        if (ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo) != ui::vbYes) return;
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(open->ThisDS())->ShowRows(
            -1, -1, true, {}, a.codeColumn, false, false, true);
        // Closing the list does not end the loop: the user is told, then asked again. When
        // AssociateByHand returns false nothing is added, and the question also comes back.
        if (chosen.isNullish()) {
            ui::MsgBox(QStringLiteral("< INFORMAZIONI >") + CR + CR + a.noneText, ui::vbInformation);
        } else if (documentform::AssociateByHand(*program().connection, *open, a.reference, *m_objDocumento)) {
            // Added even if the document stays open after a partial fulfilment, so that it is not
            // offered a second time in this run.
            linked.add(chosen.toString());
            ui::MsgBox(QStringLiteral("Associazione effettuata.") + CR + CR
                           + (open->ColValueBool(QStringLiteral("Evaso")) ? a.fulfilledText
                                                                         : QStringLiteral("NOTA:") + CR + a.openText),
                       ui::vbInformation);
        }
        question = QStringLiteral("Vuoi effettuare un'altra associazione ?");
    }
}

std::shared_ptr<clsDataSource> PurchaseDocumentForm::commitAndRelease()
{
    // The commit comes first, so a failure in the backup copy or in the release below can no
    // longer undo the document.
    program().connection->CommitTrans(false);
    // The copy needs m_objDocumento and so must come before releaseDocument, which clears it. It
    // is made only when the option is on and the row reports a change.
    if (program().options.BkpCopyRowAuto && m_objDocumento->RowChanged(false, false))
        modGlobal::CopyMoveRowToBackup(this, m_objDocumento, true, true, nullptr, true, false);
    return releaseDocument();
}

// Brings the form back from a failed confirmation: pointer, buttons, busy label (which may be
// null) and message are restored, so that the user can try again or cancel. Only when
// settleFailedConfirmation returns true are the document and the form let go.
void PurchaseDocumentForm::confirmationFailed(const com::ComError &e, QLabel *busyLabel,
                                              const documentform::ConfirmationStart &start)
{
    com::Err().set(e);
    ui::Screen::setMousePointer(ui::vbDefault);
    modZentoFormUtility::ShowError(QStringLiteral("Errore in conferma dati: ") + CR + CR + e.description(), {});
    cmdConfirm->setEnabled(true);
    cmdCancel->setEnabled(true);
    if (busyLabel) busyLabel->hide();
    kforms::frmMessage::Default().Unload();
    if (settleFailedConfirmation(start)) {
        // Nothing of it is left to confirm or cancel.
        releaseDocument();
        Unload();
    }
}

void PurchaseDocumentForm::editWholeHeader()
{
    if (!m_objDocumento) return;
    try {
        kforms::clsKestrelForm::Implicit()->GetDataForm(m_objDocumento, this)->EditRow(true, {}, false);
        // The whole-row editor can change whatever the form shows of the header, so everything is
        // read again when it closes. An error is shown and the document stays open.
        Refresh_Form();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

// Detaches the document from the form and returns it read afresh, for use after the commit; null
// when none was held. The form itself stays open, ready for another document.
std::shared_ptr<clsDataSource> PurchaseDocumentForm::releaseDocument()
{
    // This copy keeps the data source alive when the member is reset below.
    std::shared_ptr<clsDataSource> kept = m_objDocumento;
    m_before = {};
    // An empty collection, not null, so that the next document can add its sources at once.
    m_colDocumentiImportati = std::make_unique<SourceDocuments>();
    m_objDocumento.reset();
    m_objDettagli.reset();
    // The handlers must go before the refresh below, whose events would otherwise reach a form
    // that holds no document.
    listenToHeader(nullptr);
    listenToRows(nullptr);
    dgDettagli->setDataSource(nullptr);
    dgDettagli1->setDataSource(nullptr);
    releaseHeaderPanel();
    if (kept) kept->Refresh(true, false, false);
    return kept;
}

void PurchaseDocumentForm::offerAnother(const std::function<bool()> &another,
                                        std::optional<HeaderShownMeanwhile> &shown)
{
    ui::Beep();
    const bool again =
        ui::MsgBox(QStringLiteral("OPERAZIONE CONFERMATA.") + CR + CR + QStringLiteral("Vuoi effettuarne un'altra ?"),
                   ui::vbInformation | ui::vbYesNo)
        == ui::vbYes;
    // Kept while the question is on screen, and dropped before `another` starts a new document
    // that shows its own header.
    shown.reset();
    // `another` is called only after a Yes. When it returns false, no new document was made and
    // the form closes as it does after a No.
    if (!again || !another()) Unload();
    else Set_FocusArticolo();
}

// ---- cancellation -------------------------------------------------------------------

void PurchaseDocumentForm::cancelCommand(const QString &question, const std::function<bool()> &cancel,
                                         const std::function<bool()> &another)
{
    try {
        // Esc first closes the description help.
        if (lstHelp_ArticoliLib->isVisible()) {
            lstHelp_ArticoliLib->hide();
            if (txtDescrizioneLib->isVisible()) txtDescrizioneLib->setFocus();
            return;
        }
        // The question is for a document that was never confirmed and has rows in either list, as
        // those would be lost. One with Archiviato set, or without rows, goes straight to Unload.
        const bool ask = m_objDocumento && !m_objDocumento->ColValueBool(QStringLiteral("Archiviato"))
                         && ((m_objDettagli && m_objDettagli->RowCount(false) > 0)
                             || (m_objDettagli1 && m_objDettagli1->RowCount(false) > 0));
        if (!ask) {
            Unload();
            return;
        }
        if (ui::MsgBox(question, ui::vbQuestion | ui::vbYesNo) != ui::vbYes) {
            Set_FocusArticolo();
            return;
        }
        if (!cancel()) return;
        // The second button is the default here, so Enter answers No and closes the form.
        if (ui::MsgBox(QStringLiteral("OPERAZIONE ANNULLATA.") + CR + CR + QStringLiteral("Vuoi effettuarne un'altra ?"),
                       ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
            != ui::vbYes) {
            Unload();
            return;
        }
        if (!another()) Unload();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        ui::Screen::setMousePointer(ui::vbDefault);
        modZentoFormUtility::ShowError(QStringLiteral("Errore in annullamento dati: ") + CR + CR + e.description(), {});
        // An archive out of reach keeps the document here, to be given up once it is back.
        if (!modZentoFormUtility::ArchiveOutOfReach(e)) Unload();
    }
}

// Gives up the open document and commits what that took. `undoConfirmedHeader` matters only for a
// document already confirmed. True means the form holds nothing any more; false means an error was
// shown, and cancelCommand then leaves the form open.
bool PurchaseDocumentForm::cancelOpenDocument(bool undoConfirmedHeader)
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    ui::Screen::setMousePointer(ui::vbHourglass);
    try {
        // Pending edits in the bound controls are dropped first, so that they are not written to
        // the row while it is being deleted or restored.
        modZentoFormUtility::UndoBoundControls(this);
        // Deleting or restoring the row raises events, and the handlers would refresh the form
        // from a document on its way out.
        listenToHeader(nullptr);
        listenToRows(nullptr);
        if (m_objDocumento && !m_objDocumento->RowInvalid()) {
            message.ShowMsg(QStringLiteral("Annullamento in corso..."), this);
            // Archiviato tells the two cases apart. A document never confirmed is deleted; a
            // confirmed one stays in the archive and gets back the state that openForEditing
            // saved.
            if (!m_objDocumento->ColValueBool(QStringLiteral("Archiviato"))) {
                m_objDocumento->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
            } else {
                if (undoConfirmedHeader) m_objDocumento->CancelRow();
                // Must run before m_before is cleared below, and after CancelRow, so that the
                // saved state is the last one applied.
                m_before.putBack(*m_objDocumento);
            }
            message.Unload();
        }
        m_before = {};
        m_colDocumentiImportati.reset();
        m_objDocumento.reset();
        m_objDettagli.reset();
        dgDettagli->setDataSource(nullptr);
        DataPanel->ReleaseAllData();
        const std::shared_ptr<clsConnection> cn = program().connection;
        // The deletion or the restored state is itself a write of this transaction, so it takes a
        // commit to make it last. With no transaction open there is nothing to end.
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

} // namespace quorvik
