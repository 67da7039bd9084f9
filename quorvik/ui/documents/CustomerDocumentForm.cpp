// The customer-side forms' shared controls and roads: the discount, the
// destination options, free rows at sale prices, the rows grids, the row
// buttons and the confirmation's printing and commit.

#include "quorvik/ui/common/EventHook.h"
#include "quorvik/ui/documents/CustomerDocumentForm.h"

#include "quorvik/ui/documents/ConfirmationWrites.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/documents/AddressOptions.h"
#include "quorvik/ui/documents/FreeArticlePanel.h"
#include "quorvik/ui/documents/SalesRowEntry.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/reports/modBarcodeReader.h"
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

#include "ado/Recordset.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace quorvik {

using namespace salesform;

namespace {

// Asked for at each use and not kept, since Refresh_Articoli replaces the row sources and a form
// held from before would belong to the old one.
std::shared_ptr<kforms::clsDataForm> dataForm(const std::shared_ptr<clsDataSource> &ds, QWidget *parent)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(ds, parent);
}

// The error goes into Err first because ShowError is called here with no text of its own.
void showError(const com::ComError &e)
{
    com::Err().set(e);
    modZentoFormUtility::ShowError({}, {});
}


} // namespace

// The control pointers stay null after this: the derived constructor has to build its design and
// call bindFrame() and bindCustomerControls() before anything here can run.
CustomerDocumentForm::CustomerDocumentForm(const DocumentFormTraits &traits, QWidget *owner)
    : DocumentFormBase(traits, owner)
{
}

// Besides the controls looked up here it uses picControls_Lib, spinQuantita, chkRequest_Quantita
// and txtCode_Articolo, which it does not look up itself; they must already be set, or the
// property and the connections would go through null pointers.
void CustomerDocumentForm::bindCustomerControls()
{
    optDest_Sede = ui::control<ui::OptionButton>(this, "optDest_Sede");
    optDest_Sped = ui::control<ui::OptionButton>(this, "optDest_Sped");
    optDest_Altro = ui::control<ui::OptionButton>(this, "optDest_Altro");
    imgStatus = ui::control<ui::PictureBox>(this, "imgStatus");
    lblStato = ui::control<QLabel>(this, "lblStato");
    lblPrinterMsg = ui::control<QLabel>(this, "lblPrinterMsg");
    txtSconto = ui::control<ui::MaskEdBox>(this, "txtSconto");
    cmdScontoFormula = ui::control<vy::ctlVyCommand>(this, "cmdScontoFormula");
    chkPrzLibFinale = ui::control<ui::CheckBox>(this, "chkPrzLibFinale");
    // The free-article panel lies over the code field and the sectors.
    picControls_Lib->setProperty("overlapsByDesign", true);

    connect(cmdScontoFormula, &vy::ctlVyCommand::Click, this, &CustomerDocumentForm::cmdScontoFormula_Click);
    connect(spinQuantita, &ui::UpDown::UpClick, this, [this] { stepQuantity(true); });
    connect(spinQuantita, &ui::UpDown::DownClick, this, [this] { stepQuantity(false); });
    connect(chkRequest_Quantita, &ui::CheckBox::Click, this, &CustomerDocumentForm::chkRequest_Quantita_Click);
    connect(chkPrzLibFinale, &ui::CheckBox::Click, this, &CustomerDocumentForm::chkPrzLibFinale_Click);
    connect(txtCode_Articolo, &QLineEdit::textChanged, this, &CustomerDocumentForm::txtCode_Articolo_Change);
    // Down arrow leaves the code box for the sectors grid. With free rows in use, or the grid
    // hidden or disabled, the key is left as it is for the box; otherwise it is zeroed so that it
    // is not handled a second time.
    ui::setKeyDownHandler(txtCode_Articolo, [this](int16_t &key, int16_t) {
        if (key != ui::vbKeyDown || m_liberoNoMagazzino || !dgSettori->isVisible() || !dgSettori->isEnabled())
            return;
        dgSettori->setFocus();
        key = 0;
    });
    ui::setKeyPressHandler(txtSconto, [this](int16_t &key) {
        // Enter moves on as Tab does.
        if (key != 13) return;
        key = 0;
        focusNextChild();
    });
    // The whole discount is selected on entry, so typing replaces it and does not add to it.
    connect(txtSconto, &ui::MaskEdBox::GotFocus, this, [this] {
        txtSconto->setSelStart(0);
        txtSconto->setSelLength(int(txtSconto->Text().size()));
    });
    connect(txtSconto, &ui::MaskEdBox::LostFocus, this, &CustomerDocumentForm::txtSconto_LostFocus);
    for (ui::OptionButton *option : {optDest_Sede, optDest_Sped, optDest_Altro})
        connect(option, &ui::OptionButton::Click, this, [this] {
            // Setting an option from code must not count as the user's choice:
            // selectMatchingDestination raises this flag around its setValue, otherwise merely
            // showing a document would write its destination.
            if (!m_settingDestination) Refresh_Destinazione();
        });
    // The text is read from the picture's Tag when the button is released, so the box shows
    // whatever the status is at that moment.
    new EventHook(imgStatus, [this](QEvent *e) {
        if (e->type() == QEvent::MouseButtonRelease) ui::MsgBox(imgStatus->property("Tag").toString(), ui::vbExclamation);
    });
}

void CustomerDocumentForm::copyChosenDestination(clsDataSource &header, documentform::TownCopy town)
{
    // Only two of the three options are passed: with optDest_Altro chosen both are false, and the
    // destination stays as typed.
    documentform::CopyAddress(header, documentform::kDestination, optDest_Sede->Value(), optDest_Sped->Value(), town);
    // The address is already in the header by now, so a focus that cannot be set is ignored and
    // the copy stands.
    try {
        DataPanel->setFocus();
    } catch (const com::ComError &) {
    }
}

void CustomerDocumentForm::selectMatchingDestination(clsDataSource &header)
{
    ui::OptionButton *chosen =
        documentform::MatchingAddress(header, documentform::kDestination, optDest_Sede, optDest_Sped, optDest_Altro);
    // An option the header already matches copies nothing again.
    m_settingDestination = true;
    chosen->setValue(true);
    m_settingDestination = false;
}

// ---- the code box, the ask-quantity box, the discount -------------------------------------

void CustomerDocumentForm::txtCode_Articolo_Change()
{
    const QString text = txtCode_Articolo->text();
    // While the printer message is showing, changes of the box are ignored, so no row is added to
    // a document being printed.
    if (text.isEmpty() || lblPrinterMsg->isVisible()) return;
    const QString code = modBarcodeReader::FilterScannedCode(text);
    // An empty result means the text gives no code to act on: the box keeps what was typed and
    // nothing is added.
    if (code.isEmpty()) return;
    {
        // setText would emit textChanged and enter this slot again. The blocker lives only in this
        // block, so the box signals normally again before cmdAutoAdd_Click runs.
        const QSignalBlocker quiet(txtCode_Articolo);
        txtCode_Articolo->setText(code);
    }
    cmdAutoAdd_Click();
}

void CustomerDocumentForm::chkRequest_Quantita_Click()
{
    // The focus goes back to article entry first, so the next code can be typed at once. The
    // choice is then saved under the section named by the form's traits, unlike the "Finale"
    // option, which has one section for all forms derived from this class.
    Set_FocusArticolo();
    SettingsSection(kProductName, traits().settingsSection)
        .write(QStringLiteral("ChiediQuantità"), isChecked(chkRequest_Quantita));
}

void CustomerDocumentForm::txtSconto_LostFocus()
{
    try {
        // Both row sources are passed, since the discount concerns the rows of the grid below as
        // well as those being entered. A false result ends here and leaves the focus where the
        // user moved it.
        if (!documentform::ApplyDiscountToRows(this, txtSconto, m_objDettagli, m_objDettagli1)) return;
        // The rows are null until the first Refresh_Articoli; without them there is no article
        // entry to return to.
        if (m_objDettagli) Set_FocusArticolo();
    } catch (const com::ComError &e) {
        showError(e);
    }
}

void CustomerDocumentForm::cmdScontoFormula_Click() { documentform::AskDiscountFormula(txtSconto); }

// ---- free rows at sale prices -----------------------------------------------------------

std::vector<std::pair<QString, com::Variant>>
CustomerDocumentForm::freeRowValues(const documentform::FreeArticleEntry &entry)
{
    // The quantity goes under the column named by the traits, the same one Refresh_Articoli
    // requests, so forms with different quantity columns share this code.
    return documentform::SalesFreeRowValues(entry, isChecked(chkPrzLibFinale), txtSconto->Text(),
                                            traits().quantityColumn);
}

QString CustomerDocumentForm::freeArticlePrice(clsDataSource &article)
{
    return documentform::SalesFreeArticlePrice(article, isChecked(chkPrzLibFinale));
}

void CustomerDocumentForm::loadFreePriceOption()
{
    // Where nothing has been saved yet the default "0" leaves the box unticked.
    setChecked(chkPrzLibFinale, SettingsSection(kProductName, kFreeArticlesSection)
                                    .boolean(QStringLiteral("UsaPrezzoVenditaFinale"), QStringLiteral("0")));
}

void CustomerDocumentForm::chkPrzLibFinale_Click()
{
    // Saved before the lookup below, so the choice is kept even when that lookup fails.
    SettingsSection(kProductName, kFreeArticlesSection)
        .write(QStringLiteral("UsaPrezzoVenditaFinale"), isChecked(chkPrzLibFinale));
    try {
        if (txtDescrizioneLib->text().isEmpty()) {
            txtDescrizioneLib->setFocus();
        } else {
            // The article is looked up again by its description because the price given by
            // freeArticlePrice depends on this option; the focus then goes to the price for
            // checking.
            Refresh_ArticoloLib(txtDescrizioneLib->text());
            mskPrezzoLib->setFocus();
        }
    } catch (const com::ComError &) {
    }
}

// ---- the rows grids ---------------------------------------------------------------------

void CustomerDocumentForm::Refresh_Articoli(const com::Variant &vntSelectOID)
{
    // Without a document the grids and both row sources keep what they had.
    if (!m_objDocumento) return;
    const QString fields = QStringLiteral("*,Importo,") + traits().quantityColumn + QStringLiteral(",Descrizione");
    const auto rowsOf = [&](const QString &reference) {
        auto rows = m_objDocumento->GetReference(reference, {}, com::Variant::missing(), vybDefault, fields,
                                                 oqoMissingParam, 0, false, true);
        modGlobal::AddReportTranslationField(*rows);
        return rows;
    };
    auto warehouse = rowsOf(QStringLiteral("Dettagli"));
    auto free = rowsOf(QStringLiteral("DettagliLiberi"));
    // m_objDettagli is the kind being entered, shown in the main grid, and m_objDettagli1 the
    // other. With m_liberoNoMagazzino true the free rows come first and the warehouse rows go
    // below; the discount, editing and selection code relies on this pairing.
    m_objDettagli = m_liberoNoMagazzino ? free : warehouse;
    m_objDettagli1 = m_liberoNoMagazzino ? warehouse : free;

    // Both grids are detached before the refreshes, so neither stays on the rows of the previous
    // sources.
    dgDettagli->setDataSource(nullptr);
    dgDettagli1->setDataSource(nullptr);
    // Must come before the refresh: this method binds only dgDettagli1 itself, and the main grid
    // is bound by the handler connected here when the refresh raises its event.
    listenToRows(m_objDettagli);
    m_objDettagli->Refresh(false, false, false);
    m_objDettagli1->Refresh(false, false, false);
    dataForm(m_objDettagli1, nullptr)->BindDataGridEx(dgDettagli1, m_objGridSetting, {QStringLiteral("Data")});

    // The label names the lower grid's kind: with free rows being entered, the other source's
    // table differs from the free one, so it reads as the warehouse.
    lblArticoli1->setText(m_objDettagli1->Table()->Name() != free->Table()->Name()
                              ? QStringLiteral("> M A G A Z Z I N O")
                              : QStringLiteral("> L I B E R I"));
    const bool otherShown = !m_objDettagli1->DataEmpty();
    // Equal values mean a change is due: rows present (true) and grid hidden (true) shows it, no
    // rows (false) and grid not hidden (false) hides it. The layout is then redone only on a
    // change. isHidden() tells the grid's own state, where isVisible() would also be false while
    // the form is not yet shown.
    if (otherShown == dgDettagli1->isHidden()) {
        dgDettagli1->setVisible(otherShown);
        lblArticoli1->setVisible(otherShown);
        lnGridDiv->setVisible(otherShown);
        Form_Resize();
    }

    if (vntSelectOID.isEmpty() || modOSWinUtil::IsMissingValue(vntSelectOID)) {
        // With no row asked for, the last one becomes current; an empty document has none, so only
        // the focus is set.
        if (m_objDettagli->RowCount(false) <= 0) {
            Set_FocusArticolo();
            return;
        }
        m_objDettagli->RowLast();
    } else {
        m_objDettagli->MoveToRowOID(vntSelectOID);
    }
    // The grid follows the source's current row through its bookmark, skipped when the source
    // stands on no row.
    if (!m_objDettagli->RowInvalid()) dgDettagli->setBookmark(m_objDettagli->Recordset()->Bookmark());
    Set_FocusArticolo();
}

void CustomerDocumentForm::bindRowsGrid()
{
    // The column list matches the one in listenToRows; change them together, or the grid would
    // differ according to which of the two bound it last.
    if (m_objDettagli)
        dataForm(m_objDettagli, this)->BindDataGridEx(dgDettagli, m_objGridSetting, {QStringLiteral("OID"), QStringLiteral("Data")});
}

void CustomerDocumentForm::listenToRows(const std::shared_ptr<clsDataSource> &ds)
{
    // Each call replaces the token and the events object, so the listener belongs to the latest
    // source; a null source leaves nothing listened to.
    m_rowsListener = std::make_shared<int>(0);
    m_objEvents_Dettagli = ds ? ds->Events() : nullptr;
    if (!m_objEvents_Dettagli) return;
    m_objEvents_Dettagli->OnRefreshRecordset.connect(m_rowsListener, [this](clsDataSource &s) {
        dataForm(s.ThisDS(), this)->BindDataGridEx(dgDettagli, m_objGridSetting, {QStringLiteral("OID"), QStringLiteral("Data")});
    });
}

bool CustomerDocumentForm::selectedRowOrBeep()
{
    // The beep is for a missing selection only; when selectGridRow fails, its false is passed on
    // silently.
    if (!m_objDettagli || !gridRowSelected()) {
        ui::Beep();
        return false;
    }
    return selectGridRow();
}

void CustomerDocumentForm::cmdEdit_Click()
{
    try {
        if (!selectedRowOrBeep()) return;
        const com::Variant oid = dataForm(m_objDettagli, this)->EditRow(true, {}, false);
        // A null OID means there is no edited row to go back to, so the rows are not read again;
        // otherwise the refresh ends on that row.
        if (!oid.isNullish()) Refresh_Articoli(oid);
    } catch (const com::ComError &e) {
        showError(e);
    }
}

// ---- the header -------------------------------------------------------------------------

void CustomerDocumentForm::headerMoved(clsDataSource &ds)
{
    // A row still being added, a document already let go and a deleted one have nothing to read,
    // so the form stays as it is.
    if (ds.RowAdding() || !m_objDocumento || m_objDocumento->RowDeleted()) return;
    try {
        kforms::frmMessage::Default().ShowMsg(QStringLiteral("Lettura dati..."), this);
        Refresh_Form();
        kforms::frmMessage::Default().Unload();
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        // The reading message is taken down before the error box, as on the successful road, so it
        // does not stay up behind it.
        kforms::frmMessage::Default().Unload();
        modZentoFormUtility::ShowError({}, {});
        // An archive out of reach keeps the document here, for when it is back.
        if (!modZentoFormUtility::ArchiveOutOfReach(e)) Unload();
    }
}

bool CustomerDocumentForm::isTotalColumn(const QString &column)
{
    // The names are matched exactly, including case and accents. A further column that enters the
    // totals has to be added here, or its changes would leave the totals shown out of date.
    static const QStringList totals = {
        QStringLiteral("ImportoTotaleIVA"),         QStringLiteral("ImportoTotale"),
        QStringLiteral("IVAEsente"),                QStringLiteral("QuantitàTotale"),
        QStringLiteral("ImportoSpeseTrasporto"),    QStringLiteral("ImportoSpeseImballaggio"),
        QStringLiteral("ImportoSpeseAssicurative"), QStringLiteral("ImportoSpeseBolli"),
        QStringLiteral("ImportoSpeseBancarie")};
    return totals.contains(column);
}

// ---- confirmation -----------------------------------------------------------------------

std::shared_ptr<clsDataSource> CustomerDocumentForm::printAndCommit()
{
    const ConfigurationValues &options = program().options;
    // Printing comes before the commit, so an error raised while printing leaves the transaction
    // open and the confirmation can still be undone or repeated.
    printDocument(lblPrinterMsg);

    program().connection->CommitTrans(false);
    // This reference keeps the header alive once releaseDocument() has let the form's own go; the
    // backup, the refresh and the caller all use it.
    std::shared_ptr<clsDataSource> kept = m_objDocumento;
    // The backup copy is made only after the commit, so it never holds a document whose
    // confirmation was rolled back by a failed commit.
    if (options.BkpCopyRowAuto && kept->RowChanged(false, false))
        modGlobal::CopyMoveRowToBackup(this, kept, true, true, nullptr, true, false);

    // The form lets the document go; the list it belongs to shows it confirmed.
    releaseDocument();
    dgDettagli1->setDataSource(nullptr);
    // Read again only after the form has let go of the document.
    kept->Refresh(true, false, false);
    return kept;
}

void CustomerDocumentForm::confirmationFailed(const com::ComError &e, const documentform::ConfirmationStart &start)
{
    // The document stays in the form, its transaction open: nothing is lost
    // and a second "Conferma" tries again.
    com::Err().set(e);
    ui::Screen::setMousePointer(ui::vbDefault);
    // The cause is told before the document is settled, so the user has read it even when the form
    // is then unloaded.
    modZentoFormUtility::ShowError(QStringLiteral("Errore in conferma dati: ") + CR + CR + e.description(), {});
    cmdConfirm->setEnabled(true);
    cmdCancel->setEnabled(true);
    lblPrinterMsg->hide();
    kforms::frmMessage::Default().Unload();
    // The buttons are usable again by now, so when this returns false the user can go straight on
    // to confirm or cancel.
    if (settleFailedConfirmation(start)) {
        // Nothing of it is left to confirm or cancel.
        releaseDocument();
        Unload();
    }
}

bool CustomerDocumentForm::anotherAfterConfirmation()
{
    ui::Beep();
    // Any answer other than Yes counts as no further document.
    return ui::MsgBox(QStringLiteral("OPERAZIONE CONFERMATA.") + CR + CR + QStringLiteral("Vuoi effettuarne un'altra ?"),
                      ui::vbInformation | ui::vbYesNo)
           == ui::vbYes;
}

} // namespace quorvik
