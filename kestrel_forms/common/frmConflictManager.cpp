/*
 * Settles a clash between a copied row and rows already in the destination, by moving the
 * destination onto an existing row or by editing a destination row. ShowSelection stores the three
 * data sources, binds two of them to the grids and shows the window; cmdOK_Click closes it once
 * the chosen route has succeeded, and m_resolved carries the outcome back. m_editedRow ties the
 * handlers together: it holds the OID of the row written by an edit here, which the change button
 * reopens, associate may withdraw and the OK button requires on the edit route. AnswerConflict
 * collects the clashing rows itself and then goes through the same window.
 */
#include "kestrel_forms/common/frmConflictManager.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/data/DataGrid.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"

#include "com/ComError.h"

#include <QLabel>

namespace kforms {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Gestione conflitti",
    .Width = 9000,
    .Height = 6615,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const char *const kGridTip = "Doppio click per visualizzare i dettagli";

// cmdChangeData starts disabled to match the option chosen at the start, association, which the
// constructor sets. A different starting option would need this changed as well.
const ui::ControlDesign kControls[] = {
    {"lblTableDescription", Label, {120, 120, 8760, 375}, {.Font = {.Size = 12, .Bold = true}}},
    {"lblOrigin", Label, {120, 600, 8760, 255}, {.Caption = "ORIGINE DEL CONFLITTO", .Font = {.Bold = true}}},
    {"dgOrigin", DataGrid, {120, 855, 8760, 1215}, {.ToolTipText = kGridTip, .TabIndex = 0}},
    {"optSelect", OptionButton, {120, 2190, 8760, 285},
     {.Caption = "&Associa ai dati presenti nella destinazione", .TabIndex = 1}},
    {"lblSelections", Label, {120, 2550, 8760, 255},
     {.Caption = "DATI DEL CONFLITTO IDENTIFICATI", .Font = {.Bold = true}}},
    {"dgSelections", DataGrid, {120, 2805, 8760, 1815}, {.ToolTipText = kGridTip, .TabIndex = 2}},
    {"optChange", OptionButton, {120, 4830, 6000, 285},
     {.Caption = "&Modifica i dati di origine per risolvere il conflitto", .TabIndex = 3}},
    {"cmdChangeData", ctlVyCommand, {7320, 4740, 0, 0},
     {.Caption = "&MODIFICA DATI", .TabIndex = 4, .Enabled = false, .Look = vy::ictBigBase}},
    {"chkAllSameConflit", CheckBox, {120, 5400, 6000, 285},
     {.Caption = "Risolvi tutti i conflitti dello stesso tipo", .TabIndex = 5}},
    {"cmdOk", ctlVyCommand, {5760, 6000, 0, 0},
     {.Caption = "&Risolvi", .TabIndex = 6, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {7320, 6000, 0, 0},
     {.Caption = "Annulla", .ToolTipText = "Annulla l'operazione", .TabIndex = 7, .Cancel = true,
      .Look = vy::ictBigCancel}},
};

// The grids and data forms of the window come from the library's entry object.
std::shared_ptr<clsDataForm> dataForm(const std::shared_ptr<clsDataSource> &ds, QWidget *parent)
{
    return clsKestrelForm::Implicit()->GetDataForm(ds, parent);
}

} // namespace

frmConflictManager::frmConflictManager(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmConflictManager"));
    ui::buildForm(this, kForm, kControls);

    // The controls the code speaks to.
    lblTableDescription = ui::control<QLabel>(this, "lblTableDescription");
    dgOrigin = ui::control<ui::DataGrid>(this, "dgOrigin");
    dgSelections = ui::control<ui::DataGrid>(this, "dgSelections");
    optSelect = ui::control<ui::OptionButton>(this, "optSelect");
    optChange = ui::control<ui::OptionButton>(this, "optChange");
    chkAllSameConflit = ui::control<ui::CheckBox>(this, "chkAllSameConflit");
    cmdChangeData = ui::control<vy::ctlVyCommand>(this, "cmdChangeData");
    cmdOk = ui::control<vy::ctlVyCommand>(this, "cmdOk");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    // Set before the Click signals are connected, so optSelect_Click does not run for it. The
    // design already has the controls in the state that goes with this option.
    optSelect->setValue(true);

    // Each event to its handler.
    connect(optSelect, &ui::OptionButton::Click, this, &frmConflictManager::optSelect_Click);
    connect(optChange, &ui::OptionButton::Click, this, &frmConflictManager::optChange_Click);
    connect(dgOrigin, &ui::DataGrid::DblClick, this, &frmConflictManager::dgOrigin_DblClick);
    connect(dgSelections, &ui::DataGrid::DblClick, this, &frmConflictManager::dgSelections_DblClick);
    connect(cmdChangeData, &vy::ctlVyCommand::Click, this, &frmConflictManager::cmdChangeData_Click);
    connect(cmdOk, &vy::ctlVyCommand::Click, this, &frmConflictManager::cmdOK_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmConflictManager::cmdCancel_Click);
}

frmConflictManager::~frmConflictManager() = default;

// --- the entry points ------------------------------------------------------------

bool frmConflictManager::ShowSelection(const std::shared_ptr<clsDataSource> &originRows,
                                       const std::shared_ptr<clsDataSource> &conflictRows,
                                       const std::shared_ptr<clsDataSource> &destination, bool &useForAll,
                                       QWidget *parentForm)
{
    m_origin = originRows;
    m_conflicts = conflictRows;
    m_destination = destination;
    // Both fields are reset because a window may be shown more than once. An OID left from an
    // earlier run would make the change button look for that row instead of starting a new one.
    m_resolved = false;
    m_editedRow = com::Variant();
    lblTableDescription->setText(QStringLiteral("Conflitto in ") + destination->Table()->PresentationName(false));
    Load();
    const QStringList hidden{QStringLiteral("OID")};
    dataForm(m_origin, this)->BindDataGrid(dgOrigin, hidden);
    dataForm(m_conflicts, this)->BindDataGrid(dgSelections, hidden);
    // The check box holds the use-for-all choice while the window is open.
    if (useForAll) chkAllSameConflit->setValue(ui::vbChecked);
    modForm::ShowFormSafe(this, parentForm, false);
    // useForAll is written only past this test. Passed as true, it comes back false if the user
    // clears the box and resolves, but stays true if the user clears the box and cancels.
    if (!m_resolved) return false;
    useForAll = chkAllSameConflit->Value() == ui::vbChecked;
    return true;
}

bool frmConflictManager::AnswerConflict(clsDataSource &source, clsDataSource &destination, QWidget *parentForm)
{
    try {
        const QString tableName = destination.Table()->Name();
        // The criteria are taken from the destination's current row. The rows that match go into a
        // data source of their own, so searching among them does not move the destination off the
        // row in conflict.
        const QString criteria = destination.GetUniqueIndexesQueryCriteria(true, vybDefault);
        const auto conflicts = destination.GetDataSource(tableName, oqoMissingParam, false, criteria, {}, {}, 0, {},
                                                         vybDefault, vybDefault, {}, true);
        // Where the destination's rows belong to a container, the clashing
        // row proposed is the one with the source's description.
        const auto container = destination.ContainerReference();
        // There may be no container, it may name no description column, or the source may lack
        // that column. In these cases no row is proposed and the rows stay where the query left
        // them.
        if (container && !container->DescriptionColumnName().isEmpty()
            && source.ColExist(container->DescriptionColumnName())) {
            const QString same = source.ColQueryString(container->DescriptionColumnName(), false,
                                                       com::Variant::missing(), omcMatchEqual,
                                                       com::Variant::missing(), QStringLiteral("%"), false);
            // Without a row of that description the first one is proposed. An empty result has no
            // first row to go to, hence the DataEmpty test.
            if (!conflicts->FindRow(same, false, false) && !conflicts->DataEmpty()) conflicts->RowFirst();
        }
        frmConflictManager window;
        bool useForAll = false;
        // shared_from_this requires that both data sources are already held by a shared_ptr; one
        // living on the stack cannot be passed to this method.
        return window.ShowSelection(source.shared_from_this(), conflicts, destination.shared_from_this(), useForAll,
                                    parentForm);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        return false;
    }
}

// --- events ------------------------------------------------------------------------

void frmConflictManager::Form_Load() { modForm::ApplyDialogFont(this); }

// Sets both controls from the options' present values rather than from which one was clicked, so
// it can serve both clicks. Association gives grid on and button off, modification the reverse.
void frmConflictManager::optSelect_Click()
{
    dgSelections->setEnabled(optSelect->Value());
    cmdChangeData->setEnabled(optChange->Value());
}

void frmConflictManager::optChange_Click() { optSelect_Click(); }

void frmConflictManager::dgOrigin_DblClick()
{
    try {
        dataForm(m_origin, this)->ShowRow();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmConflictManager::dgSelections_DblClick()
{
    try {
        dataForm(m_conflicts, this)->EditRow();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// The first edit starts a new destination row from the origin's values
// (unless the destination has a change pending); later edits reopen the
// row the first one wrote.
void frmConflictManager::cmdChangeData_Click()
{
    try {
        auto &destination = *m_destination;
        if (m_editedRow.isEmpty()) {
            // On a valid row with a change pending, CopyNewRow is skipped and the data form opens
            // on that row, so values already entered are kept.
            if (destination.RowInvalid() || !destination.RowChanging(false, false))
                destination.CopyNewRow({}, QStringLiteral("All"), m_origin);
        } else {
            // The destination may have moved since the last edit, so it is brought back to the row
            // written then before the form opens.
            destination.MoveToRowOID(m_editedRow);
        }
        // The result decides what the next click does: while it is empty, the next click takes the
        // first-edit path again.
        m_editedRow = dataForm(m_destination, this)->EditRow();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// The destination on the chosen existing row. A row that an edit here added
// is withdrawn first: the user associated after all.
void frmConflictManager::associate()
{
    auto &destination = *m_destination;
    // A change still pending is simply cancelled. A row already written is deleted only if it is
    // the current row, is the one edited here and was added: the last condition keeps a row that
    // existed before, and was merely edited, from being deleted.
    if (destination.RowChanging(false, false)) {
        destination.CancelRow();
    } else if (!destination.RowInvalid() && ::modGlobal::IsSameValue(destination.RowOID(false), m_editedRow)
               && destination.RowAdded()) {
        destination.DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
        // The OID leads to no row any more. Emptied, it makes a later edit start from a fresh copy
        // of the origin.
        m_editedRow = com::Variant();
    }
    // The chosen row is the current row of m_conflicts; the grid itself is not asked. Its unique
    // key values are then looked up in the destination, which is a separate data source with its
    // own position.
    const QString criteria = m_conflicts->GetUniqueIndexesQueryCriteria(true, vybDefault);
    // The exception reaches cmdOK_Click, which shows it and keeps the window open, so the user can
    // choose another row or switch to editing.
    if (!destination.FindRow(criteria, true, false))
        destination.RaiseException(QStringLiteral("L'elemento selezionato non è stato trovato nella destinazione"));
}

void frmConflictManager::cmdOK_Click()
{
    try {
        if (optSelect->Value()) {
            associate();
        } else {
            // Confirming the edit route before anything was edited opens the data form and leaves
            // the window open. The user then presses the button a second time: m_editedRow is now
            // filled and the method goes on to close.
            if (m_destination->RowInvalid() || m_editedRow.isEmpty()) {
                cmdChangeData_Click();
                return;
            }
            // Writes a change that is still pending. If the row clashes again and the write fails,
            // the catch below keeps the window open for another try.
            if (m_destination->RowChanging(false, false)) m_editedRow = m_destination->UpdateRow(false);
        }
        // Reached only when the chosen route raised nothing. It has to be set before Unload,
        // because ShowSelection reads it as soon as the window has closed.
        m_resolved = true;
        Unload();
    } catch (const com::ComError &e) {
        // Needed because Unload may itself raise an error after the flag was set to true.
        m_resolved = false;
        modForm::ShowError(e);
    }
}

// Changes nothing but the flag: the destination stays on the row, and with the edits, that the
// other buttons left it with.
void frmConflictManager::cmdCancel_Click()
{
    m_resolved = false;
    Unload();
}

} // namespace kforms
