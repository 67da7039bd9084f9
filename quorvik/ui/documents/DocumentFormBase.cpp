/*
 * Carries what the document forms have in common: finding the controls, loading and closing,
 * layout, deferred commands, focus and the header panel. bindFrame has to run before the rest,
 * which works through the control pointers it sets. Form_Load then fills the form, and the first
 * activation starts a document if none is there. Slow or nested work is queued by name and run
 * from a timer tick. The traits and hooks such as newDocument, cancelDocument and
 * documentFormLoaded supply what differs from form to form.
 */
#include "quorvik/ui/documents/DocumentFormBase.h"

#include "quorvik/ui/documents/ConfirmationWrites.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/documents/DocumentGrids.h"
#include "quorvik/ui/documents/DocumentRowEntry.h"

#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/reports/modCustomReport.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QAction>
#include <QLineEdit>

namespace quorvik {

DocumentFormBase::DocumentFormBase(const DocumentFormTraits &traits, QWidget *owner)
    : ui::Form(owner), m_traits(traits)
{
    // Closing the window does not delete the object, so whoever holds the form can still use it
    // and load it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

DocumentFormBase::~DocumentFormBase() = default;

// Controls looked up with `findChild` may be missing from a form's design and are then null, so
// code that uses them has to test the pointer first.
void DocumentFormBase::bindFrame()
{
    const auto command = [this](const char *name) { return ui::control<vy::ctlVyCommand>(this, name); };
    const auto check = [this](const char *name) { return ui::control<ui::CheckBox>(this, name); };
    const auto label = [this](const char *name) { return ui::control<QLabel>(this, name); };
    const auto grid = [this](const char *name) { return ui::control<ui::DataGrid>(this, name); };
    const auto line = [this](const char *name) { return ui::control<ui::Line>(this, name); };
    DataPanel = ui::control<vy::ctlVyDataPanel>(this, "DataPanel");
    // The purchasing controls a sales-side form goes without.
    ctlVyDataPnlManager1 = findChild<vy::ctlVyDataPnlManager *>(QStringLiteral("ctlVyDataPnlManager1"));
    picSel_Destinazione = ui::control<ui::PictureBox>(this, "picSel_Destinazione");
    cmdLoadFrom = findChild<vy::ctlVyCommand *>(QStringLiteral("cmdLoadFrom"));
    chkSoloArticoliFornitore = findChild<ui::CheckBox *>(QStringLiteral("chkSoloArticoliFornitore"));
    chkFind_Aggiuntivo = findChild<ui::CheckBox *>(QStringLiteral("chkFind_Aggiuntivo"));
    chkRequest_Quantita = check("chkRequest_Quantita");
    cmdEdit_Quantita = command("cmdEdit_Quantita");
    spinQuantita = ui::control<ui::UpDown>(this, "spinQuantita");
    cmdEdit = command("cmdEdit");
    cmdDeleteItem = command("cmdDeleteItem");
    cboClassType = ui::control<ui::ComboBox>(this, "cboClassType");
    Label10 = label("Label10");
    txtCode_Articolo = ui::control<QLineEdit>(this, "txtCode_Articolo");
    cmdAutoAdd = command("cmdAutoAdd");
    dgDettagli = grid("dgDettagli");
    dgDettagli1 = grid("dgDettagli1");
    dgSettori = grid("dgSettori");
    lblArticoli1 = label("lblArticoli1");
    // The caption wraps within the width the layout gives it and stays at the top of its space.
    lblArticoli1->setWordWrap(true);
    lblArticoli1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The data grids hold a settings button of the same name: the form's is its own child.
    cmdGridSetting = findChild<vy::ctlVyCommand *>(QStringLiteral("cmdGridSetting"), Qt::FindDirectChildrenOnly);
    cmdGridSetting->raise();
    lnGrid = line("lnGrid");
    lnGridDiv = line("lnGridDiv");
    lnBottom = line("lnBottom");
    lnButtons = line("lnButtons");
    // The line beside the grids ends where the bottom panel starts, the
    // divider lies on the two rows grids' border; the class combo lies over
    // the caption above the code field, and the settings button fills the
    // rows grid's corner above its record selectors.
    for (QWidget *over : std::initializer_list<QWidget *>{lnGrid, lnGridDiv, cboClassType, cmdGridSetting})
        over->setProperty("overlapsByDesign", true);
    pnlBottom = ui::control<ui::PictureBox>(this, "pnlBottom");
    cmdConfirm = command("cmdConfirm");
    cmdCancel = command("cmdCancel");
    cmdCompleteData = command("cmdCompleteData");
    chkPrintDocument = check("chkPrintDocument");
    lblImponibile = label("lblImponibile");
    lblIva = label("lblIva");
    lblTotale = label("lblTotale");
    lblTotQnt = label("lblTotQnt");
    for (QLabel *amount : {lblImponibile, lblIva, lblTotale, lblTotQnt})
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    lblReso = findChild<QLabel *>(QStringLiteral("lblReso"));
    lblSottoScorta = findChild<QLabel *>(QStringLiteral("lblSottoScorta"));
    // Either label may be missing, hence the test inside the loop.
    for (QLabel *warning : {lblReso, lblSottoScorta})
        if (warning) documentform::GreyWhenUnlit(warning);

    // Starts disabled: queueFunction enables it for a request, and the tick disables it again
    // before running the request.
    tmFunc = new ui::TimerControl(this);
    tmFunc->setObjectName(QStringLiteral("tmFunc"));
    tmFunc->setInterval(1);
    tmFunc->setEnabled(false);

    // The order counts: index 0 is the warehouse entry, selected just below, and index 1 the free
    // rows.
    cboClassType->AddItem(QStringLiteral("MAGAZZINO"));
    cboClassType->AddItem(QStringLiteral("LIBERI   (no magazzino)"));
    cboClassType->setListIndex(0);
    cboClassType->setToolTip(QStringLiteral("Selezione articoli da Magazzino o Liberi (premi [F3])"));
    // Shown, the combo covers the caption above the code field.
    cboClassType->raise();

    connect(cmdConfirm, &vy::ctlVyCommand::Click, this, &DocumentFormBase::cmdConfirm_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &DocumentFormBase::cmdCancel_Click);
    connect(DataPanel, &vy::ctlVyDataPanel::LostFocus, this, &DocumentFormBase::DataPanel_LostFocus);
    // The header follows its fields' height, once the panel has laid them out.
    connect(DataPanel, &vy::ctlVyDataPanel::LaidOut, this, &DocumentFormBase::Form_Resize, Qt::QueuedConnection);
    connect(DataPanel, &vy::ctlVyDataPanel::OnChangeFieldsGroup, this,
            &DocumentFormBase::DataPanel_OnChangeFieldsGroup);
    connect(DataPanel, &vy::ctlVyDataPanel::OnBusyNotification, this,
            &DocumentFormBase::DataPanel_OnBusyNotification);
    // The signal passes a non-const reference and the handler takes a const one, so a lambda
    // stands between them.
    connect(DataPanel, &vy::ctlVyDataPanel::OnDataStateChange, this,
            [this](std::shared_ptr<clsDataSource> &ds) { DataPanel_OnDataStateChange(ds); });
    connect(tmFunc, &ui::TimerControl::Timer, this, &DocumentFormBase::tmFunc_Timer);
    bindFreeArticlePanel();
    bindGrids();
    // The confirm look would make its button the window's Enter, which
    // belongs to the article entry here.
    cmdConfirm->setDefault(false);
    cmdCancel->setCancel(true);
}

// Does nothing unless the print box is checked. Confirm and cancel are disabled while the print
// runs, so that the document cannot be closed under it, and enabled again whether or not it
// succeeded. A failed print gives a message and no result: the caller goes on the same way.
void DocumentFormBase::printDocument(QLabel *busyLabel)
{
    if (!m_objDocumento || chkPrintDocument->Value() != ui::vbChecked) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    const int32_t copies = program().options.TicketCopiesNum;
    cmdConfirm->setEnabled(false);
    cmdCancel->setEnabled(false);
    if (busyLabel) busyLabel->show();
    message.ShowMsg(QStringLiteral("Stampa del documento in corso...  (") + QString::number(copies)
                        + QStringLiteral(" copie)"),
                    this);
    QString profile;
    QString printer;
    std::shared_ptr<clsDataSource> printed = documentform::DocumentForPrint(*m_objDocumento);
    if (!modCustomReport::PrintCustomReport(this, printed, nullptr, QStringLiteral("*"), profile, 0, false, copies, {},
                                            nullptr, {}, {}, nullptr, false, printer, false))
        ui::MsgBox(QStringLiteral("Se vuoi ristampare questo documento puoi utilizzare le apposite funzioni "
                                  "nella maschera principale..."),
                   ui::vbInformation);
    message.Unload();
    cmdConfirm->setEnabled(true);
    cmdCancel->setEnabled(true);
    if (busyLabel) busyLabel->hide();
}

// Form_Load has no return value, so a refusal comes back through m_loadRefused, cleared before
// each load so that an earlier refusal does not count. A form already loaded gives true and is not
// loaded again.
bool DocumentFormBase::loadForUse()
{
    if (isLoaded()) return true;
    m_loadRefused = false;
    Load();
    if (m_loadRefused) {
        // A refused load stops halfway through Form_Load; the form is unloaded so that the next
        // call starts from the beginning.
        Unload();
        return false;
    }
    return isLoaded();
}

// ---- loading and unloading ----------------------------------------------------------

void DocumentFormBase::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    // Tells the next Form_Activate that it is the first since this load.
    m_blnFirstActivate = true;
    txtCode_Articolo->clear();
    for (QLabel *l : {lblTotale, lblImponibile, lblIva, lblTotQnt}) l->clear();
    // With no stored setting the default "0" leaves the box unchecked.
    chkRequest_Quantita->setValue(SettingsSection(kProductName, m_traits.settingsSection)
                                          .boolean(QStringLiteral("ChiediQuantità"), QStringLiteral("0"))
                                      ? ui::vbChecked
                                      : ui::vbUnchecked);
    txtDescrizioneLib->clear();
    mskPrezzoLib->setText({});
    mskQuantitaLib->setText(QStringLiteral("1"));
    // The class combo sits just above the code field.
    const ui::TwipsRect code = ui::twipsGeometry(txtCode_Articolo);
    // The combo's bottom edge meets the code field's top: with the field at 1200 and a combo 315
    // high, its top goes to 885.
    const ui::TwipsRect combo = ui::twipsGeometry(cboClassType);
    ui::moveTwips(cboClassType, combo.left, code.top - combo.height);
    cboClassType->setVisible(program().options.Use_NoMagazzino);

    // Checked before anything is read from the tables. On a refusal the data sources and
    // m_objGridSetting are not created by this load, and documentFormLoaded is not called.
    if (!requiredTablesPresent()) {
        m_loadRefused = true;
        return;
    }
    modZentoFormUtility::FillCodeCombo(cmbTipo,
                                       modZentoFormUtility::GetTable(QStringLiteral("ArticoliLiberi"))
                                           ->Columns()->Item(QStringLiteral("Tipologia"))->ConstSelections(),
                                       true);
    modZentoFormUtility::LoadFormPosition(this, false, false, -1, -1);

    // The computed column adds the department in brackets when there is one: sector "Vernici" in
    // department "Colori" shows as "Vernici  (Colori)", and a sector without a department shows
    // its description alone.
    m_objSettori = modZentoFormUtility::GetTable(QStringLiteral("Settori"))
                       ->GetDataSource(program().connection, oqoSimple, false, {},
                                       QStringLiteral("Descrizione,Reparti.Descrizione"), {}, 0,
                                       QStringLiteral("*,IIF(Reparti.Descrizione<>'',Descrizione & '  (' & "
                                                      "Reparti.Descrizione & ')',  Descrizione) AS Settore"));
    kforms::clsKestrelForm::Implicit()->GetDataForm(m_objSettori, this)->BindDataGrid(dgSettori, {QStringLiteral("OID")});

    const QString dataFolder = GetAppDataFolder(false, false);
    // The settings file lies in this folder, which may not exist yet; mkpath also succeeds when it
    // does.
    QDir().mkpath(dataFolder);
    m_objGridSetting = kforms::clsKestrelForm::Implicit()->GetGridSetting(
        dataFolder + QLatin1Char('/') + kExecutableName + QStringLiteral(".INI"), m_traits.gridSettingsSection);
    mnuGridFldSequence->setChecked(!m_objGridSetting->CustomSequence().isEmpty());
    // The program's font sets the headings' height.
    documentform::PlaceGridSettingsButton(cmdGridSetting, dgDettagli);
    // The derived form's own loading comes last, when the data sources and grid settings above are
    // ready for it.
    documentFormLoaded();
}

bool DocumentFormBase::requiredTablesPresent()
{
    // Stops at the first empty table, so the person gets one message at a time, in the order the
    // traits list them.
    for (const DocumentFormTraits::RequiredTable &required : m_traits.requiredTables) {
        auto rows = modZentoFormUtility::GetTable(required.table)
                        ->GetDataSource(program().connection, oqoComplete, false, {}, QStringLiteral("Descrizione"));
        if (rows->RowCount(false) > 0) continue;
        ui::MsgBox(required.message, required.icon);
        return false;
    }
    return true;
}

// Starts a document the first time the form comes up without one, and unloads the form when
// newDocument gives false.
void DocumentFormBase::Form_Activate()
{
    if (!m_objDocumento && m_blnFirstActivate) {
        // Cleared before newDocument, which may show windows of its own: coming back from them
        // activates the form again and must not start a second document.
        m_blnFirstActivate = false;
        if (!newDocument()) Unload();
    }
    // A form that already had its document on the first activation must not start a new one on a
    // later activation either.
    m_blnFirstActivate = false;
}

// Holds back only the window's own close box; an unload from code passes. A document with
// Archiviato set and no pending header change may close, and so may one without rows. A new
// document with two warehouse rows and no free ones is refused, with a message that points to the
// two buttons.
void DocumentFormBase::Form_QueryUnload(bool &cancel, int16_t unloadMode)
{
    if (unloadMode != ui::vbFormControlMenu) return;
    if (!m_objDocumento || !m_objDettagli || !m_objDettagli1) return;
    if (m_objDocumento->ColValueBool(QStringLiteral("Archiviato")) && !m_objDocumento->RowChanging()) return;
    if (m_objDettagli->RowCount(false) <= 0 && m_objDettagli1->RowCount(false) <= 0) return;
    ui::MsgBox(QStringLiteral("<OPERAZIONE NON COMPLETATA>\r"
                              "Usare gli appositi tasti (Conferma/Annulla) per completare l'operazione..."),
               ui::vbInformation);
    cancel = true;
}

// cancelDocument has the first word: when it gives false the form stays open, and nothing has been
// released yet. After that come the data sources and grids, the saved position and column
// settings, and the derived form's own part.
void DocumentFormBase::Form_Unload(bool &cancel)
{
    if (!cancelDocument()) {
        cancel = true;
        return;
    }
    m_objDettagli1.reset();
    m_objSettori.reset();
    dgDettagli1->setDataSource(nullptr);
    dgSettori->setDataSource(nullptr);
    modZentoFormUtility::SaveFormPosition(this, false, false);
    try {
        // Null when the load was refused before the settings were read.
        if (m_objGridSetting) m_objGridSetting->SaveSetting();
    } catch (const com::ComError &e) {
        // The form closes all the same; the columns keep their last widths.
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
    documentFormUnloaded();
    if (QWidget *main = parentWidget()) main->activateWindow();
}

// ---- layout and deferred commands ----------------------------------------------------

void DocumentFormBase::Form_Resize()
{
    // Laid out at once: the command timer carries the imports, which a
    // queued layout would replace.
    // Moving the grids resizes them, which must not lay the form out again.
    if (m_arranging) return;
    // Set around the whole layout: a resize raised by moving the grids comes back into Form_Resize
    // and returns at the test above.
    m_arranging = true;
    arrangeForm();
    dgSettori->Refresh();
    m_arranging = false;
}

void DocumentFormBase::arrangeForm()
{
    documentform::ArrangeGrids({this, dgDettagli, dgDettagli1, lblArticoli1, dgSettori, pnlBottom, cmdCancel, lnGrid,
                                 lnGridDiv, lnBottom, lnButtons, DataPanel, picControls_Lib});
    // Placed after ArrangeGrids because its position follows the rows grid's.
    documentform::PlaceGridSettingsButton(cmdGridSetting, dgDettagli);
}

// Holds one request, the name in the timer's tag. Queuing "A" and then "B" before the tick runs B
// alone.
void DocumentFormBase::queueFunction(const QString &name)
{
    tmFunc->setTag(name);
    tmFunc->setEnabled(true);
}

// Registers the procedure a queued name runs; the same name given again replaces the earlier one.
void DocumentFormBase::addFunction(const QString &name, std::function<void()> procedure)
{
    m_functions[name] = std::move(procedure);
}

// Runs the queued procedure from the event loop, once the handler that queued it has returned. A
// name nobody registered, or an empty one, does nothing.
void DocumentFormBase::tmFunc_Timer()
{
    // A request queued while another runs waits for a later tick.
    if (m_blnInTimer) return;
    m_blnInTimer = true;
    const QString name = tmFunc->Tag();
    // The timer is stopped and the tag emptied before the call, so that the procedure can queue a
    // further request without its being wiped afterwards.
    tmFunc->setEnabled(false);
    tmFunc->setTag({});
    try {
        if (const auto found = m_functions.find(name); found != m_functions.end()) found->second();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        ui::Screen::setMousePointer(ui::vbDefault);
    }
    // Reached after a ComError as well, since the handler above does not raise it again; left set,
    // it would block every later request.
    m_blnInTimer = false;
}

// ---- the header panel ------------------------------------------------------------------

bool DocumentFormBase::panelActive() const
{
    // The focus is usually in an editor inside the panel, which isAncestorOf finds; it gives false
    // for the panel itself, hence the separate comparison. With no active control the answer is
    // false.
    QWidget *active = ActiveControl();
    return active && (active == DataPanel || DataPanel->isAncestorOf(active));
}

void DocumentFormBase::DataPanel_LostFocus()
{
    // A refresh that fails must not keep the person from leaving the panel, so its error is
    // dropped.
    try {
        if (m_objDettagli) m_objDettagli->RefreshIfNeeded();
    } catch (const com::ComError &) {
    }
}

void DocumentFormBase::DataPanel_OnChangeFieldsGroup(const QString &group)
{
    // The destination picker goes with one group of fields: the comparison is true for the group
    // the traits name and false for the others.
    documentform::PlaceDestinationPicker(DataPanel, picSel_Destinazione, group == m_traits.destinationGroup,
                                         m_sngDataPanelWidth);
}

void DocumentFormBase::DataPanel_OnBusyNotification(bool busy)
{
    // Once the panel has finished its work, the focus goes on to the article entry, but only if it
    // is still in the panel and the header row has no change under way; otherwise the person would
    // be taken away from a field being edited.
    if (busy || !panelActive()) return;
    auto ds = DataPanel->DataSource();
    if (!ds || ds->RowChanging(false, false)) return;
    Set_FocusArticolo();
    // Lets the focus change take effect now, before the panel's work goes on.
    if (m_traits.followsPanelDataState) QApplication::processEvents();
}

void DocumentFormBase::DataPanel_OnDataStateChange(const std::shared_ptr<clsDataSource> &ds)
{
    // The same move to the article entry, made here when the row's state changes and only on forms
    // whose traits ask for it.
    if (m_traits.followsPanelDataState && panelActive() && ds && !ds->RowChangingDataStarted(false))
        Set_FocusArticolo();
}

void DocumentFormBase::mnuOnLIneService_Click()
{
    if (!m_objDettagli) return;
    QString service;
    modGlobal::StartOnLineService(this, *m_objDettagli, service);
}

// ---- rows by code ------------------------------------------------------------------------

documentform::ArticleRowOutcome DocumentFormBase::addArticleByCode(const documentform::ArticleRowEntry &entry)
{
    const documentform::ArticleRowOutcome added =
        documentform::AddArticleRow(this, *m_objDocumento, m_objDettagli, entry, txtCode_Articolo->text());
    // When no row was written, the outcome says whether the code is cleared and the focus set
    // back; a code that is kept can be corrected. After a written row the caller does the rest
    // from the returned outcome.
    if (!added.written) {
        if (added.clearCode) txtCode_Articolo->clear();
        if (added.refocus) Set_FocusArticolo();
    }
    return added;
}

// ---- totals and focus --------------------------------------------------------------------

void DocumentFormBase::Refresh_Totali(clsDataSource &header)
{
    documentform::ShowTotals(header, lblImponibile, lblIva, lblTotale, lblTotQnt);
}

void DocumentFormBase::Set_FocusArticolo()
{
    // Free rows begin at their description, warehouse rows at the code field.
    QWidget *target = m_liberoNoMagazzino ? static_cast<QWidget *>(txtDescrizioneLib) : txtCode_Articolo;
    // A hidden or disabled field is passed over and the focus stays where it is.
    if (target->isVisible() && target->isEnabled()) target->setFocus();
}

// Unbinds the panel from the header now, or, while a HeaderShownMeanwhile exists, only notes that
// it is due; the last of them to end then does it.
void DocumentFormBase::releaseHeaderPanel()
{
    if (m_headerShownHolds > 0) {
        m_headerReleaseDue = true;
        return;
    }
    m_headerReleaseDue = false;
    // The panel's editors write into the header they are bound to: a
    // document let go must not be written by a later commit of the bound
    // controls.
    DataPanel->ReleaseAllData();
}

// Returns true only when the document no longer exists, so that the caller can let it go. When it
// had to be read again, the form is refreshed to show the values now stored.
bool DocumentFormBase::settleFailedConfirmation(const documentform::ConfirmationStart &start)
{
    if (!m_objDocumento) return false;
    const auto settled = start.settle(*program().connection, *m_objDocumento);
    if (settled == documentform::ConfirmationStart::Settled::ReadAgain) {
        try {
            Refresh_Form();
        } catch (const com::ComError &) {
            // The form shows what it could read; a cancel removes the document.
        }
    }
    return settled == documentform::ConfirmationStart::Settled::Gone;
}

// Keeps the header on show for as long as the object lives. A count rather than a flag lets holds
// nest: with two open and a release asked for, the end of the inner one brings the count to 1 and
// does nothing, and the end of the outer one brings it to 0 and releases the panel.
DocumentFormBase::HeaderShownMeanwhile::HeaderShownMeanwhile(DocumentFormBase &form) : m_form(form)
{
    ++m_form.m_headerShownHolds;
}

DocumentFormBase::HeaderShownMeanwhile::~HeaderShownMeanwhile()
{
    // The count goes down first: releaseHeaderPanel tests it and would put the release off again
    // if this hold were still counted.
    if (--m_form.m_headerShownHolds > 0 || !m_form.m_headerReleaseDue) return;
    try {
        m_form.releaseHeaderPanel();
    } catch (...) {
        // A destructor lets nothing out; the next document binds the panel anew.
    }
}

} // namespace quorvik
