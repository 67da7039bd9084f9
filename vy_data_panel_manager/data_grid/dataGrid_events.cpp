// The data grid control's events: what the inner grid raises passed on to
// the host (heading clicks that sort, keys, mouse, selection), the tool
// tips of the grid and of the totals, the grid menu, the focus, the busy
// state with its stop button and progress bar, and the position and
// selection accessors.

#include "vy_data_panel_manager/data_grid/dataGrid_p.h"

#include "vy_data_panel_manager/data_grid/gridLayout.h"

#include "forms_common/clsGridSetting.h"
#include "forms_common/itfKestrelForms.h"
#include "forms_common/modForm_grid.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "util/modGlobal_errors.h"

#include "ui/controls/Menus.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/Tag.h"
#include "ui/data/DataGrid.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include <cmath>

namespace vy {

namespace {


// The grid's column under x (pixels of the grid), -1 when none.
int columnAt(ui::DataGrid *grid, double x)
{
    // The inner table is found among the grid's descendants, which also makes the grid a valid
    // origin for mapFrom.
    auto *table = grid->findChild<QTableView *>();
    if (!table) return -1;
    // The header expects a position relative to the viewport. If the viewport starts 30 pixels
    // inside the grid, x = 100 becomes 70. The header itself accounts for horizontal scrolling.
    const QPoint p = table->viewport()->mapFrom(grid, QPoint(int(x), 0));
    return table->horizontalHeader()->logicalIndexAt(p.x());
}

// Links a long operation to the control's busy state, stop button and progress bar. It keeps a
// plain pointer to the Impl that created it, so it must not be called once the control is gone.
class GridProgress final : public itfProgress {
public:
    explicit GridProgress(ctlVyDataGrid::Impl *d) : m_d(d) {}
    bool OnProgress(Kestrel_ActionEvents, int32_t p_nTotal, int32_t p_nCount, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        // Lets waiting events, such as a click, be handled before the stop flag is read. Other
        // handlers of the application can therefore run in the middle of the operation.
        QCoreApplication::processEvents();
        // Copied before the SetBusy call below, which clears stopRequested; otherwise a stop asked
        // for at that step would be lost.
        const bool stop = m_d->stopRequested;
        // Outlives the clearing of stopRequested, so that the export can still tell afterwards
        // that it was interrupted.
        if (stop) m_d->progressStopped = true;
        // A count beyond the total leaves the bar alone: with a total of 200, step 201 changes
        // nothing on screen but still reports whether to stop.
        if (p_nTotal > 0 && p_nCount <= p_nTotal) {
            // The bar is hidden when the busy state began without a total, as the spreadsheet
            // export does with 0. The first step that brings a total opens it.
            if (m_d->pbLoading->isHidden()) m_d->SetBusy(false, p_nTotal);
            m_d->pbLoading->setValue(p_nCount);
        }
        return !stop;
    }
    bool OnStopped() override { return m_d->stopRequested; }
    void OnStart(Kestrel_ActionEvents, int32_t p_nTotal) override
    {
        m_d->SetBusy(false, p_nTotal);
        m_d->stopRequested = false;
    }
    // Ending the busy state enables the grid again and hides both the stop button and the bar.
    void OnEnd(Kestrel_ActionEvents, int32_t) override { m_d->SetBusy(true, 0); }

private:
    ctlVyDataGrid::Impl *m_d;
};

} // namespace

void showPlainError(const com::ComError &e)
{
    ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly);
}

void showCommonError(const com::ComError &e, const QString &customMessage)
{
    // ShowFormsError receives only the custom message, so the error is placed in the shared error
    // object first.
    com::Err().set(e);
    modForm::ShowFormsError(customMessage);
}

void ctlVyDataGrid::Impl::connectGrid()
{
    auto *g = dgView;
    QObject::connect(g, &ui::DataGrid::HeadClick, q, [this](int col) { HeadClick(col); });
    QObject::connect(g, &ui::DataGrid::DblClick, q, [this] { emit q->DblClick(); });
    // The key code is a reference to the grid's own variable. The direct connection runs the
    // host's handler inside the grid's emit, so a changed code is seen by the grid when the signal
    // returns.
    QObject::connect(g, &ui::DataGrid::KeyDown, q, [this](int &code, int shift) { emit q->KeyDown(code, shift); },
                     Qt::DirectConnection);
    QObject::connect(g, &ui::DataGrid::KeyUp, q, [this](int &code, int shift) { emit q->KeyUp(code, shift); },
                     Qt::DirectConnection);
    QObject::connect(g, &ui::DataGrid::KeyPress, q, [this](int &ascii) { emit q->KeyPress(ascii); },
                     Qt::DirectConnection);
    QObject::connect(g, &ui::DataGrid::MouseDown, q, &ctlVyDataGrid::MouseDown);
    QObject::connect(g, &ui::DataGrid::MouseUp, q, &ctlVyDataGrid::MouseUp);
    QObject::connect(g, &ui::DataGrid::MouseMove, q,
                     [this](int b, int s, double x, double y) { GridMouseMove(b, s, x, y); });
    // The selection is extended before the host hears of it, so its handler reads the final range.
    // Errors are caught here because exceptions must not pass through Qt's signal delivery.
    QObject::connect(g, &ui::DataGrid::SelChange, q, [this](int &) {
        try {
            modForm::ExtendGridSelection(dgView);
            emit q->OnSelChange();
        } catch (const com::ComError &e) {
            showPlainError(e);
        }
    });
    QObject::connect(g, &ui::DataGrid::RowColChange, q, [this](const com::Variant &, int) {
        try {
            emit q->OnRowColChange();
        } catch (const com::ComError &e) {
            showPlainError(e);
        }
    });
    QObject::connect(g, &ui::DataGrid::ColResize, q, [this](int col, int &) {
        try {
            if (!gridSetting || col < 0 || col >= dgView->columns().Count()) return;
            const ui::Column &c = dgView->columns().Item(col);
            // Widths are kept by field name, rounded to whole units, so 1234.6 becomes 1235.
            // AddFieldColumn reads them at the next rebuild; nothing is saved here.
            gridSetting->setFieldGridWidth(c.DataField(), int32_t(std::nearbyint(c.Width())));
        } catch (const com::ComError &) {
            // A width that cannot be kept is only not kept.
        }
    });
    QObject::connect(dgTotals, &ui::FlexGrid::MouseMove, q, [this](int, int, double x, double) { TotalsMouseMove(x); });
    QObject::connect(cmdGridSetting, &QToolButton::clicked, q, [this] {
        // Opens the menu at the lower left corner of the button.
        ui::popupPresenter().popup(mnuGridSetting, cmdGridSetting->mapToGlobal(QPoint(0, cmdGridSetting->height())));
    });
}

// The menu object must exist before anything else here, since the item helper and buildExportMenu
// both add to it. The order of the calls is the order of the items on screen.
void ctlVyDataGrid::Impl::buildMenu()
{
    mnuGridSetting = new QMenu(QStringLiteral("&Impostazione Griglia"), q);
    mnuGridSetting->setObjectName(QStringLiteral("mnuGridSetting"));
    const auto item = [this](const char *name, const QString &caption, const QKeySequence &keys = {}) {
        QAction *a = mnuGridSetting->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        return a;
    };
    mnuGridFldAll = item("mnuGridFldAll", QStringLiteral("Visualizza &tutti i campi"), QKeySequence(QStringLiteral("Ctrl+T")));
    mnuShowExtendedGrid = item("mnuShowExtendedGrid", QStringLiteral("Visualizza griglia &estesa"));
    mnuGridSetting->addSeparator();
    mnuGridFldSequenceTmp = item("mnuGridFldSequenceTmp", QStringLiteral("Imposta &sequenza campi temporanea..."));
    mnuGridFldSequence = item("mnuGridFldSequence", QStringLiteral("Imposta &sequenza campi permanente..."),
                              QKeySequence(QStringLiteral("Ctrl+G")));
    mnuGridCancel = item("mnuGridCancel", QStringLiteral("Annulla sequenza campi e dimensioni"));
    mnuGridSetting->addSeparator();
    mnuViewTotals = item("mnuViewTotals", QStringLiteral("&Abilita visualizzazione totali"));
    mnuGridSetting->addSeparator();
    buildExportMenu();
    mnuGridSetting->addSeparator();
    mnuAnlyzeAndGraph = item("mnuAnlyzeAndGraph", QStringLiteral("Analsi Dati / Grafico..."));
    mnuQueryAnalyzer = item("mnuQueryAnalyzer", QStringLiteral("Analisi Query..."));
    mnuQueryAnalyzer->setEnabled(false);
    buildRelatedMenu();
    // Closed and empty data each get their own message; only data with rows leads to the queued
    // action.
    QObject::connect(mnuAnlyzeAndGraph, &QAction::triggered, q, [this] {
        if (!ds) return;
        try {
            if (ds->DataClosed()) ui::MsgBox(QStringLiteral("Devi visualizzare i dati da analizzare..."), ui::vbOKOnly);
            else if (ds->DataEmpty()) ui::MsgBox(QStringLiteral("Nessun dato da analizzare..."), ui::vbOKOnly);
            else queue(QStringLiteral("mnuAnlyzeAndGraph"));
        } catch (const com::ComError &e) {
            showPlainError(e);
        }
    });
    QObject::connect(mnuQueryAnalyzer, &QAction::triggered, q, [this] { queue(QStringLiteral("mnuQueryAnalyzer")); });
    // For a checkable action, triggered carries the new state; the handlers below that take
    // nowChecked depend on this.
    for (QAction *a : {mnuGridFldSequenceTmp, mnuGridFldSequence, mnuViewTotals, mnuShowExtendedGrid})
        a->setCheckable(true);
    QObject::connect(mnuShowExtendedGrid, &QAction::triggered, q, [this](bool nowChecked) {
        try {
            // The item was checked before the click when it is not now.
            q->setShowExtendedGrid(nowChecked);
        } catch (const com::ComError &e) {
            showPlainError(e);
        }
    });
    // These stay disabled until UpdateSequenceMenus finds a grid setting.
    for (QAction *a : {mnuGridFldSequenceTmp, mnuGridFldSequence, mnuGridCancel}) a->setEnabled(false);
    QObject::connect(mnuGridFldAll, &QAction::triggered, q, [this] { q->ShowFieldsAll(); });
    QObject::connect(mnuGridFldSequence, &QAction::triggered, q, [this] {
        // Qt has already toggled the mark when triggered arrives. Toggling it back means that a
        // cancelled dialog leaves it as it was.
        mnuGridFldSequence->setChecked(!mnuGridFldSequence->isChecked());   // the binding sets it
        SelectFieldSequence(false);
    });
    QObject::connect(mnuGridCancel, &QAction::triggered, q, [this] {
        try {
            q->ShowFieldsReset();
        } catch (const com::ComError &e) {
            showPlainError(e);
        }
    });
    QObject::connect(mnuGridFldSequenceTmp, &QAction::triggered, q, [this](bool nowChecked) {
        try {
            if (!nowChecked) {
                // SelectFieldSequence has already put the permanent sequence back into the
                // setting, so a rebuild is enough to show it again.
                Rebind();
            } else {
                // The mark stays only if a non-empty sequence was accepted.
                mnuGridFldSequenceTmp->setChecked(SelectFieldSequence(true));
            }
            // The update inside SelectFieldSequence ran while the item was still checked. This
            // second one enables the permanent and cancel items again if the mark has just been
            // removed.
            UpdateSequenceMenus();
        } catch (const com::ComError &e) {
            showPlainError(e);
        }
    });
    QObject::connect(mnuViewTotals, &QAction::triggered, q, [this](bool nowChecked) {
        try {
            // The item was checked before the click: totals go off.
            q->setDisableTotalsView(!nowChecked);
        } catch (const com::ComError &e) {
            showPlainError(e);
        }
    });
}

// The host gets the click first and can take it over by setting managed; otherwise the data
// source's order is changed and the host is told afterwards.
void ctlVyDataGrid::Impl::HeadClick(int col)
{
    if (!ds || col < 0 || col >= dgView->columns().Count()) return;
    try {
        const QString field = dgView->columns().Item(col).DataField();
        bool managed = false;
        // The host is given a local copy of the pointer, so reassigning it does not replace the
        // control's own data source.
        auto source = ds;
        emit q->OnHeadClick(source, field, managed);
        // An error that the host's handler left saved is raised here, before the sort, so the
        // order stays unchanged.
        if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
        if (managed) return;
        // The new order is worked out from the present one and the clicked field, and is set
        // before OnOrderChange so that a listener reads the new value.
        ds->setSortOrder(gridlayout::SortOrderAfterHeadClick(ds->SortOrder(), field));
        emit q->OnOrderChange();
    } catch (const com::ComError &e) {
        showPlainError(e);
    }
}

void ctlVyDataGrid::Impl::GridMouseMove(int button, int shift, double x, double y)
{
    // The host receives every move, even when no data is open and no tool tip can be made.
    emit q->MouseMove(button, shift, x, y);
    try {
        if (!ds || ds->DataClosed()) return;
        // The mouse position arrives in twips, while columnAt works in pixels.
        const int col = columnAt(dgView, ui::twipsToPixelsX(x));
        const QString field = col >= 0 && col < dgView->columns().Count() ? dgView->columns().Item(col).DataField()
                                                                          : QString();
        // For a field CITY presented as "City" with the info "Home town" the text is "City - Home
        // town [ CITY ] ". The bracket is dropped when both names are equal, the dash when there
        // is no info.
        QString text;
        if (!field.isEmpty()) {
            const auto column = ds->ColField(com::Variant(field));
            const QString name = column->PresentationName(false);
            text = name;
            if (!column->Info().isEmpty()) text += QStringLiteral(" - ") + column->Info();
            if (name != field) text += QStringLiteral(" [ ") + field + QStringLiteral(" ] ");
        }
        // Moves are frequent, so the tool tip is set only when its text differs.
        if (dgView->toolTip() != text) dgView->setToolTip(text);
    } catch (const com::ComError &) {
        // After a failed lookup the text of the previous column must not stay on show.
        if (!dgView->toolTip().isEmpty()) dgView->setToolTip({});
    }
}

// Finds the totals column under the mouse by adding up widths. Column 0 holds no field, so column
// i stands for entry i - 1 of the summable fields.
void ctlVyDataGrid::Impl::TotalsMouseMove(double x)
{
    if (!ds) return;
    try {
        const double px = ui::twipsToPixelsX(x);
        QString name;
        double left = 0;
        const QStringList fields = ds->GetCalculableSumFields().split(QLatin1Char(','));
        for (int i = 0; i < dgTotals->Cols(); ++i) {
            const double w = ui::twipsToPixelsX(dgTotals->ColWidth(i));
            // With widths of 50, 80 and 80 pixels, x = 140 lies in column 2, which spans 130 to
            // 210, and gives the second field. A position exactly on a border belongs to the
            // column on its right.
            if (i >= 1 && left <= px && px < left + w) {
                // If there are more columns than fields, value gives an empty name and the general
                // text is used.
                name = fields.value(i - 1);
                break;
            }
            left += w;
        }
        // The tag remembers the field last shown, so moves within one column end here.
        if (name == ui::Tag(dgTotals)) return;
        dgTotals->setToolTip(name.isEmpty() ? QStringLiteral("TOTALI") : ds->ColField(com::Variant(name))->Info());
        // Written only after the tool tip was set: if the lookup above throws, the tag is
        // unchanged and the next move tries again.
        ui::setTag(dgTotals, name);
        dgTotals->update();
    } catch (const com::ComError &) {
        // The tool tip stays as it was.
    }
}

void ctlVyDataGrid::Impl::EnterFocus()
{
    // Set before the tests, so it records the focus even in design mode or without a data source.
    focusHeld = true;
    if (!q->AmbientUserMode() || !ds) return;
    try {
        // While a row is being cancelled or deleted the lookup is put off. managerLookedUp stays
        // false, so the next focus tries again.
        if (!selectionOnly && (ds->RowCanceling() || ds->RowDeleting())) return;
        if (!managerLookedUp) {
            if (autoBoundManger) {
                // A search that finds nothing leaves the present manager in place, and the search
                // is not repeated afterwards.
                if (QWidget *found = FindDataPanelManager(q)) dataPanelManager = found;
            } else {
                dataPanelManager = nullptr;
            }
            managerLookedUp = true;
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(QStringLiteral("Show: ") + e.description(), ui::vbOKOnly);
    }
}

// True ends the busy state and false begins it. While busy, the grid and its settings button are
// disabled and the stop button lies over the grid's corner.
void ctlVyDataGrid::Impl::SetBusy(bool enabledFlag, int32_t maximum)
{
    cmdGridSetting->setEnabled(enabledFlag);
    dgView->setEnabled(enabledFlag);
    if (!enabledFlag) cmdStop->move(dgView->pos());
    cmdStop->setVisible(!enabledFlag);
    if (!enabledFlag) cmdStop->raise();
    // Cleared in both directions, so a caller that needs to know about a stop must read the flag
    // before calling this. progressStopped is not touched.
    stopRequested = false;
    // A maximum of 0 means the total is not known: the stop button appears without a bar, and
    // OnProgress can open the bar later.
    if (!enabledFlag && maximum > 0) {
        pbLoading->setMin(0);
        pbLoading->setMax(maximum);
        pbLoading->setGeometry(dgView->x() + cmdStop->width(), dgView->y(), dgView->width(), cmdStop->height());
        pbLoading->setValue(0);
        pbLoading->show();
        pbLoading->raise();
    } else {
        pbLoading->hide();
    }
}

std::shared_ptr<itfProgress> ctlVyDataGrid::Progress()
{
    // Created on first use and then shared, so successive operations report through the same
    // object.
    if (!d->progress) d->progress = std::make_shared<GridProgress>(d.get());
    return d->progress;
}

// ---- position and selection -------------------------------------------------------------

com::Variant ctlVyDataGrid::SelectedOID() const
{
    // A closed source or an invalid row gives an empty variant instead of an OID.
    if (!d->ds || d->ds->DataClosed() || d->ds->RowInvalid()) return {};
    return d->ds->RowOID(false);
}

bool ctlVyDataGrid::IsValidSelection() const
{
    // The same conditions as in SelectedOID: true exactly when that method would ask the data
    // source for the row's OID.
    if (!d->ds || d->ds->DataClosed()) return false;
    return !d->ds->RowInvalid();
}

com::Variant ctlVyDataGrid::Bookmark() const
{
    // Without a bound recordset there is no position to report, and the result is an empty
    // variant.
    if (!d->dgView->DataSource()) return {};
    return d->dgView->Bookmark();
}
void ctlVyDataGrid::setBookmark(const com::Variant &value) { d->dgView->setBookmark(value); }
ui::SelBookmarks &ctlVyDataGrid::SelBookmarks() const { return d->dgView->selBookmarks(); }
int ctlVyDataGrid::SelStartCol() const { return d->dgView->SelStartCol(); }
void ctlVyDataGrid::setSelStartCol(int value) { d->dgView->setSelStartCol(value); }
int ctlVyDataGrid::SelEndCol() const { return d->dgView->SelEndCol(); }
void ctlVyDataGrid::setSelEndCol(int value) { d->dgView->setSelEndCol(value); }

QString ctlVyDataGrid::CurSelFieldName() const
{
    const int col = d->dgView->Col();
    if (col < 0 || col >= d->dgView->columns().Count()) return {};
    return d->dgView->columns().Item(col).DataField();
}

QString ctlVyDataGrid::CurSelFieldValue() const
{
    const int col = d->dgView->Col();
    // No current column also gives an empty string, so the result alone does not distinguish that
    // from an empty cell.
    if (col < 0 || col >= d->dgView->columns().Count()) return {};
    return d->dgView->Text();
}

qintptr ctlVyDataGrid::hwndGridEditor() const { return d->dgView->hWndEditor(); }
double ctlVyDataGrid::RowHeight() const { return d->dgView->RowHeight(); }
int32_t ctlVyDataGrid::ColCount() const { return d->dgView->columns().Count(); }

QString ctlVyDataGrid::ColFieldName(int32_t p_nColIndex) const
{
    // The index counts from 1, so 1 reads item 0. Callers pass values from 1 to ColCount().
    return d->dgView->columns().Item(p_nColIndex - 1).DataField();
}

ui::Columns &ctlVyDataGrid::Columns() const { return d->dgView->columns(); }

void ctlVyDataGrid::SetFocusControl()
{
    // A hidden grid, or one disabled by SetBusy, cannot take the focus; the user hears a beep
    // instead.
    if (d->dgView->isVisible() && d->dgView->isEnabled()) d->dgView->setFocus();
    else ui::Beep();
}

} // namespace vy
