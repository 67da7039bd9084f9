/*
 * Asks in a modal dialog whether an operation takes all rows of a data source or some picked in a
 * grid, and answers 3 for all, 2 for picked rows and 0 for cancelled. ShowQuestion loads the form,
 * binds the grid, shows it and reads the answer once the form has closed. Picked rows are held by
 * the grid as bookmarks and become OIDs only on OK. The dialog works on the caller's own data
 * source: opening or searching a row moves its current position, while select-all and OK read
 * through clones.
 */
#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"
#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/SendKeys.h"

#include "com/ComError.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace quorvik {

namespace {

using namespace ui::kind;

const ui::FormDesign kForm = {
    .Caption = "Selezione Righe ...",
    .Width = 8820,
    .Height = 4920,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizable,
    .StartUpPosition = ui::vbStartUpScreen,
    .MinButton = false,
    .ShowInTaskbar = false,
};

// The table describes the state with optAll chosen: its caption bold, the count hidden and both
// selection buttons disabled. optChoice_Click switches these when the choice changes.
const ui::ControlDesign kControls[] = {
    {"optAll", OptionButton, {270, 180, 3945, 495},
     {.Caption = "&Tutti", .Font = {"Verdana", 9.75, true, true}, .ToolTipText = "Seleziona tutte le righe dell'ordine",
      .TabIndex = 0}},
    {"optSelect", OptionButton, {270, 750, 2055, 495},
     {.Caption = "Selezione &Righe", .Font = {"Verdana", 9.75, false, true},
      .ToolTipText = "Seleziona una o più righe dell'ordine", .TabIndex = 1}},
    {"lblSelCount", Label, {2370, 870, 615, 345},
     {.Caption = "(N)", .ToolTipText = "Numero di righe selezionate", .Visible = false}},
    {"cmdAll", CommandButton, {300, 1500, 1245, 315},
     {.Caption = "&Sel. Tutti", .ToolTipText = "Seleziona tutte le righe", .TabIndex = 2, .Enabled = false}},
    {"cmdNothing", CommandButton, {1560, 1500, 1245, 315},
     {.Caption = "&Nessuno", .ToolTipText = "Deseleziona tutte le righe", .TabIndex = 3, .Enabled = false}},
    {"dgArticoli", DataGrid, {270, 1800, 8325, 2955},
     {.ToolTipText = "Seleziona le righe (Premere Ctrl + Click sul bordo sinistro, Click destro per cercare)",
      .TabIndex = 4}},
    {"cmdOk", vy::kind::ctlVyCommand, {6450, 180, 2145, 525}, {.Caption = "&Ok", .TabIndex = 5}},
    {"cmdCancel", vy::kind::ctlVyCommand, {6450, 750, 2145, 525},
     {.Caption = "&Annulla", .ToolTipText = "Annulla l'operazione", .TabIndex = 6}},
};

// Clears itself when the dialog is destroyed, so instance() can tell whether a new one is needed.
QPointer<frmSelect_Righe> g_dialog;

/// A right-button drag over the grid asks for a search.
class RightDrag final : public QObject {
public:
    RightDrag(QObject *parent, std::function<void()> search) : QObject(parent), m_search(std::move(search)) {}
    // The move is only observed: the base class returns false, so the grid still receives it. The
    // held buttons are tested because Qt reports no single button for a move event.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(e)->buttons() & Qt::RightButton)) m_search();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_search;
};

} // namespace

frmSelect_Righe &frmSelect_Righe::instance()
{
    if (!g_dialog) g_dialog = new frmSelect_Righe;
    return *g_dialog;
}

frmSelect_Righe::frmSelect_Righe(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmSelect_Righe"));
    ui::buildForm(this, kForm, kControls);
    optAll = ui::control<ui::OptionButton>(this, "optAll");
    optSelect = ui::control<ui::OptionButton>(this, "optSelect");
    lblSelCount = ui::control<QLabel>(this, "lblSelCount");
    lblSelCount->setAlignment(Qt::AlignCenter);
    cmdAll = ui::control<ui::CommandButton>(this, "cmdAll");
    cmdNothing = ui::control<ui::CommandButton>(this, "cmdNothing");
    dgArticoli = ui::control<ui::DataGrid>(this, "dgArticoli");
    cmdOk = ui::control<vy::ctlVyCommand>(this, "cmdOk");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    // Chosen before the signals are connected, so optChoice_Click does not run here and the
    // design's initial state stands.
    optAll->setValue(true);

    connect(optAll, &ui::OptionButton::Click, this, &frmSelect_Righe::optChoice_Click);
    connect(optSelect, &ui::OptionButton::Click, this, &frmSelect_Righe::optChoice_Click);
    connect(cmdAll, &ui::CommandButton::Click, this, &frmSelect_Righe::cmdAll_Click);
    connect(cmdNothing, &ui::CommandButton::Click, this, &frmSelect_Righe::cmdNothing_Click);
    connect(cmdOk, &vy::ctlVyCommand::Click, this, &frmSelect_Righe::cmdOk_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmSelect_Righe::cmdCancel_Click);
    connect(dgArticoli, &ui::DataGrid::DblClick, this, &frmSelect_Righe::dgArticoli_DblClick);
    connect(dgArticoli, &ui::DataGrid::KeyDown, this, &frmSelect_Righe::dgArticoli_KeyDown);
    connect(dgArticoli, &ui::DataGrid::SelChange, this, [this](int &) { refreshCount(); });
    // Sorting goes by the column's data field, not by its heading. Without a data source, before
    // ShowQuestion sets it or after unloading, a click does nothing.
    connect(dgArticoli, &ui::DataGrid::HeadClick, this, [this](int column) {
        if (!m_objDettagli) return;
        modZentoFormUtility::ToggleSortOrder(dgArticoli->columns().Item(column).DataField(), m_objDettagli);
    });
    // The filter is a child of the grid and is destroyed with it, so nobody else has to delete it.
    dgArticoli->installEventFilter(new RightDrag(dgArticoli, [this] { Search_Riga(); }));
}

frmSelect_Righe::~frmSelect_Righe() = default;

// The data source must not be null. The OID list is filled only on the path that returns 2, so it
// has a meaning only with that result.
int32_t frmSelect_Righe::ShowQuestion(QWidget *&p_frmParent, std::shared_ptr<clsDataSource> &p_objDettagli,
                                      std::vector<com::Variant> &p_avntSelectedOIDs, bool &p_blnSelectDefault,
                                      QString &p_strTitle)
{
    frmSelect_Righe &dialog = instance();
    // Loading comes first because Form_Load resets the result to 0; closing the window without a
    // button then counts as cancelled.
    dialog.Load();
    p_objDettagli->RefreshIfNeeded();
    kforms::clsKestrelForm::Implicit()->GetDataForm(p_objDettagli, &dialog)->BindDataGrid(dialog.dgArticoli, {});
    dialog.m_objDettagli = p_objDettagli;
    dialog.setCaption(p_strTitle);
    // False leaves the choice as it stands; a newly made dialog starts on all rows.
    if (p_blnSelectDefault) dialog.optSelect->setValue(true);
    dialog.Show(ui::vbModal, p_frmParent);
    // Show returns when the modal dialog is closed. Form_Unload drops the data source but leaves
    // the result and the OIDs, which are therefore still there to be read.
    p_avntSelectedOIDs = dialog.m_avntSelectedOIDs;
    return dialog.m_lngResult;
}

void frmSelect_Righe::Form_Load()
{
    m_lngResult = 0;
    modZentoFormUtility::ApplyProgramFormFont(this);
    modZentoFormUtility::LoadFormPosition(this, false, false, 0, 0);
}

void frmSelect_Righe::Form_Unload(bool &)
{
    modZentoFormUtility::SaveFormPosition(this, false, false);
    // The grid lets go of the data before the dialog gives up its share of the data source. The
    // caller's own pointer keeps the source alive.
    dgArticoli->setDataSource(nullptr);
    m_objDettagli.reset();
}

// Serves both option buttons and derives everything from their values. Bookmarks already picked
// are not removed on going back to all rows; cmdOk_Click ignores them then.
void frmSelect_Righe::optChoice_Click()
{
    const bool selecting = optSelect->Value();
    dgArticoli->setEnabled(selecting);
    QFont all = optAll->font();
    all.setBold(optAll->Value());
    optAll->setFont(all);
    QFont some = optSelect->font();
    some.setBold(selecting);
    optSelect->setFont(some);
    lblSelCount->setVisible(selecting);
    dgArticoli->setBorderStyle(selecting ? ui::dbgFixedSingle : ui::dbgNoBorder);
    cmdAll->setEnabled(selecting);
    cmdNothing->setEnabled(selecting);
    if (selecting && dgArticoli->isEnabled()) {
        // ShowQuestion can make this choice before the dialog is on screen, when there is no
        // visible grid to take the focus.
        if (dgArticoli->isVisible()) dgArticoli->setFocus();
        refreshCount();
    }
}

void frmSelect_Righe::refreshCount()
{
    lblSelCount->setText(u'(' + QString::number(dgArticoli->selBookmarks().Count()) + u')');
}

void frmSelect_Righe::cmdAll_Click()
{
    try {
        // The walk runs on a clone, so the current row of the shared recordset stays where it is.
        // Bookmarks of an ADO clone are valid in its original too, which lets the grid take them.
        ado::RecordsetPtr rows = m_objDettagli->Recordset()->Clone();
        // Both BOF and EOF are true only for an empty recordset, on which MoveFirst would raise an
        // error.
        if (!rows->BOF() || !rows->EOF_()) {
            for (rows->MoveFirst(); !rows->EOF_(); rows->MoveNext()) dgArticoli->selBookmarks().Add(rows->Bookmark());
        }
    } catch (const com::ComError &) {
    }
    // Also reached after an error, so the count shows the rows that were selected until then.
    refreshCount();
}

void frmSelect_Righe::cmdNothing_Click()
{
    // The first entry is removed until none is left; an index counting upwards would skip entries
    // as the rest move down.
    try {
        while (dgArticoli->selBookmarks().Count() > 0) dgArticoli->selBookmarks().Remove(0);
        dgArticoli->Refresh();
    } catch (const com::ComError &) {
    }
    refreshCount();
}

void frmSelect_Righe::cmdOk_Click()
{
    if (optAll->Value()) {
        m_lngResult = 3;
    } else {
        const ui::SelBookmarks &selected = dgArticoli->selBookmarks();
        // With nothing picked the dialog stays open and the result is not changed, so the user can
        // pick a row or cancel.
        if (selected.Count() == 0) {
            ui::MsgBox(QStringLiteral("Devi slezionare almeno una riga"), ui::vbInformation);
            return;
        }
        m_lngResult = 2;
        const QString oid = m_objDettagli->Table()->OIDColumnName(false);
        ado::RecordsetPtr rows = m_objDettagli->Recordset()->Clone();
        // One Empty value is made for each bookmark and then filled at the same index: with three
        // rows picked, entries 0 to 2 follow the order of the grid's bookmarks.
        m_avntSelectedOIDs.assign(size_t(selected.Count()), com::Variant());
        for (int k = 0; k < selected.Count(); ++k) {
            rows->setBookmark(selected.Item(k));
            m_avntSelectedOIDs[size_t(k)] = rows->Fields()->Item(com::Variant(oid))->Value();
        }
    }
    Unload();
}

void frmSelect_Righe::cmdCancel_Click()
{
    m_lngResult = 0;
    Unload();
}

void frmSelect_Righe::dgArticoli_DblClick()
{
    if (dgArticoli->Bookmark().isNullish()) {
        ui::Beep();
        return;
    }
    try {
        // The data form shows the current row of the data source, so the shared recordset is moved
        // to the grid's row first. A row that is invalid after the move is left alone without a
        // message.
        m_objDettagli->Recordset()->setBookmark(dgArticoli->Bookmark());
        if (m_objDettagli->RowInvalid()) return;
        kforms::clsKestrelForm::Implicit()->GetDataForm(m_objDettagli, this)->ShowRow(true, true);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile visualizzare l'articolo"), {});
    }
}

void frmSelect_Righe::dgArticoli_KeyDown(int &keyCode, int)
{
    QString keys;
    // A key that gives no text for the search keeps its code and goes on to the grid, so moving
    // with the keyboard still works.
    if (!modZentoFormUtility::TranslateKeyCode(keyCode, keys)) return;
    keyCode = 0;
    // The keys reach the search box once it is open.
    QTimer::singleShot(0, this, [keys] { ui::SendKeys(keys); });
    // Called after the timer is set, because the keys must already be waiting when the search box
    // runs its event loop. The timer holds its own copy of them.
    Search_Riga();
}

void frmSelect_Righe::Search_Riga()
{
    if (!m_objDettagli) return;
    QString column = QStringLiteral("Descrizione");
    // A successful search leaves the recordset on the found row and the grid follows it; otherwise
    // the grid's row does not change.
    if (modZentoFormUtility::FindColumnText(this, m_objDettagli, column, false))
        dgArticoli->setBookmark(m_objDettagli->Recordset()->Bookmark());
}

void frmSelect_Righe::Form_Resize()
{
    // A minimized window has no useful inner size to lay the grid out in.
    if (WindowState() == ui::vbMinimized) return;
    const ui::TwipsRect grid = ui::twipsGeometry(dgArticoli);
    const ui::TwipsRect ok = ui::twipsGeometry(cmdOk);
    const bool maximized = WindowState() == ui::vbMaximized;
    // The limits below are inner sizes while setHeight and setWidth take outer ones, so the
    // thickness of the frame is added back.
    const double frameHeight = Height() - ScaleHeight();
    const double frameWidth = Width() - ScaleWidth();
    double height = grid.height, width = grid.width;
    // The grid's left margin is used below it as well, and 2000 is its least height. With left 270
    // and top 1800 the inner height must be 4070, which gives 4070 - 1800 - 270 = 2000. A lower
    // window is made taller unless maximized, and the grid keeps its height in this pass.
    if (grid.left + grid.top + 2000 > ScaleHeight()) {
        if (!maximized) setHeight(grid.left + grid.top + 2000 + frameHeight);
    } else {
        height = ScaleHeight() - grid.top - grid.left;
    }
    // The OK button must fit with the same margin at its right: 270 + 6450 + 2145 = 8865. At that
    // inner width the grid gets 8865 - 540 = 8325, its design width.
    if (grid.left + ok.left + ok.width > ScaleWidth()) {
        if (!maximized) setWidth(grid.left + ok.left + ok.width + frameWidth);
    } else {
        width = ScaleWidth() - 2 * grid.left;
    }
    ui::moveTwips(dgArticoli, grid.left, grid.top, width, height);
}

} // namespace quorvik
