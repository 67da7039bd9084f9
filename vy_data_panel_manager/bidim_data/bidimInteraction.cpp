// The user's side of the cross table: the function menu behind the settings
// button (value field, hidden empty elements, export and print), the
// deferred export menu, clicks and double clicks on the grid (the host first,
// then the base rows of the cell opened), the mouse over the headers and a
// click on a custom fixed cell.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"

#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "forms_common/itfKestrelForms.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QCoreApplication>
#include <QToolButton>

namespace vy {

namespace {

// The same name serves as the menu's own and as the timer's tag: ShowExportMenu sets it and
// tmFuncTick compares against it.
const QString kExportMenu = QStringLiteral("mnuExport");
const QString kSortTip = QStringLiteral("Click per ordinare la colonna");

// A menu entry's work, its error shown.
template <typename Work>
void shownErrors(Work &&work)
{
    try {
        work();
    } catch (const com::ComError &e) {
        showBidimError(e);
    }
}

} // namespace

// ---- the function menu ----------------------------------------------------------------

void ctlVyBidimData::Impl::BuildMenus()
{
    mnuFuncs = new ui::MenuItem(QStringLiteral("mnuFuncs"), QStringLiteral("mnuFuncs"), q);
    mnuHideEmptyElements = mnuFuncs->addItem(QStringLiteral("mnuHideEmptyElements"),
                                             QStringLiteral("Nascondi gli elementi vuoti"));
    mnuAnalizeValue = mnuFuncs->addItem(QStringLiteral("mnuAnalizeValue"), QStringLiteral("Campo in analisi"));
    // The entry added here becomes element 0 of the array and is never unloaded;
    // FillValueFieldMenu adds the further fields after it.
    mnuFields = new ui::MenuArray(
        mnuAnalizeValue->addItem(QStringLiteral("mnuFields"), QStringLiteral("Nome campo")), q);
    mnuFuncs->addItem(QStringLiteral("mnuBar1"), QStringLiteral("-"));
    mnuExport = mnuFuncs->addItem(kExportMenu, QStringLiteral("Esporta"));
    auto *html = mnuExport->addItem(QStringLiteral("mnuExportGrid_HTML"), QStringLiteral("Web Browser (HTML)..."));
    auto *excel = mnuExport->addItem(QStringLiteral("mnuExportGrid_EXCEL"), QStringLiteral("Microsoft Excel..."));
    auto *calc = mnuExport->addItem(QStringLiteral("mnuExportGrid_CALC"), QStringLiteral("Open Office Calc..."));
    mnuFuncs->addItem(QStringLiteral("mnuBar2"), QStringLiteral("-"));
    auto *print = mnuFuncs->addItem(QStringLiteral("mnuPrintGrid"), QStringLiteral("Stampa"));
    auto *preview = mnuFuncs->addItem(QStringLiteral("mnuPreviewGrid"), QStringLiteral("Anteprima..."));
    auto *settings = mnuFuncs->addItem(QStringLiteral("mnuPrintSettings"), QStringLiteral("Impostazioni Stampa..."));

    QObject::connect(mnuHideEmptyElements, &ui::MenuItem::Click, q, [this] { HideEmptyElementsClick(); });
    QObject::connect(mnuFields, &ui::MenuArray::Click, q, [this](int index) {
        // The field name is read from the entry's tag, where FillValueFieldMenu put it. Choosing
        // the field already shown does nothing, which spares a rebuild.
        const QString field = mnuFields->Item(index)->Tag();
        if (field == m_strValueFieldName) return;
        m_strValueFieldName = field;
        RebuildGrid();
    });
    // The three export entries need no shownErrors, as ExportHtml and ExportSheet catch and show
    // their own errors.
    QObject::connect(html, &ui::MenuItem::Click, q, [this] { ExportHtml(); });
    QObject::connect(excel, &ui::MenuItem::Click, q, [this] { ExportSheet(false); });
    QObject::connect(calc, &ui::MenuItem::Click, q, [this] { ExportSheet(true); });
    // The printing is the stand-ins' until it comes: their answer is shown
    // as any error of an entry.
    QObject::connect(print, &ui::MenuItem::Click, q, [this] {
        shownErrors([this] {
            QString title;
            q->PrintGrid(false, title);
        });
    });
    QObject::connect(preview, &ui::MenuItem::Click, q, [this] {
        shownErrors([this] {
            QString title;
            q->PrintGrid(true, title);
        });
    });
    QObject::connect(settings, &ui::MenuItem::Click, q, [this] { shownErrors([this] { q->PrintSettings(); }); });

    QObject::connect(cmdGridSetting, &QToolButton::clicked, q, [this] {
        // The export submenu is made visible each time before the function menu opens.
        mnuExport->setVisible(true);
        ui::PopupMenu(q, mnuFuncs);
    });
    QObject::connect(tmFunc, &ui::TimerControl::Timer, q, [this] { tmFuncTick(); });
}

// Unloads from the highest index down and keeps element 0, so that indexes from 1 up are free for
// FillValueFieldMenu to load again.
void ctlVyBidimData::Impl::ClearValueFieldMenu()
{
    while (mnuFields->Count() > 1) mnuFields->Unload(mnuFields->UBound());
}

void ctlVyBidimData::Impl::FillValueFieldMenu()
{
    // With the names along the X axis there is no single field to choose, so the whole submenu is
    // hidden and its entries are left as they are.
    if (m_blnXNamesMode) {
        mnuAnalizeValue->setVisible(false);
        return;
    }
    mnuAnalizeValue->setVisible(true);
    for (int i = 0; i < m_arrValueFieldNames.size(); ++i) {
        // The first field reuses the permanent element 0 and the others get new ones: three fields
        // use element 0 and load 1 and 2.
        ui::MenuItem *entry = i == 0 ? mnuFields->Item(0) : mnuFields->Load(i);
        entry->setCaption(m_arrValueFieldNames[i]);
        entry->setTag(m_arrValueFieldNames[i]);
        // The check mark is set from the current field each time, so the menu has to be filled
        // again for the mark to follow a change.
        entry->setChecked(m_arrValueFieldNames[i] == m_strValueFieldName);
    }
}

void ctlVyBidimData::Impl::HideEmptyElementsClick()
{
    try {
        const bool hide = !mnuHideEmptyElements->Checked();
        mnuHideEmptyElements->setChecked(hide);
        // One menu entry drives both flags, so empty rows and empty columns are hidden or shown
        // together.
        m_blnHideEmptyCols = hide;
        m_blnHideEmptyRows = hide;
        // Without a data source, or while the control is not visible, only the flags change and
        // they wait for the next rebuild.
        if (m_objBaseDS && extenderVisible()) RebuildGrid();
    } catch (const com::ComError &) {
    }
}

void ctlVyBidimData::ShowExportMenu()
{
    // The menu is not opened here: the request is left in the timer's tag, and the call returns to
    // the host before tmFuncTick shows anything. The tag is set before the timer starts, so a tick
    // finds it.
    d->tmFunc->setTag(kExportMenu);
    d->tmFunc->setEnabled(true);
}

void ctlVyBidimData::Impl::tmFuncTick()
{
    // processEvents and the open menu let further timer events in, so a second tick may arrive
    // while the first is still at work; it is turned away here.
    if (m_blnInFuncTimer) return;
    const FlagScope guard(m_blnInFuncTimer);
    const QString function = tmFunc->Tag();
    // The request is read, then timer and tag are cleared before the menu opens, so one request
    // opens one menu and a new one can be made meanwhile.
    tmFunc->setEnabled(false);
    tmFunc->setTag(QString());
    if (function != kExportMenu) return;
    try {
        q->setFocus();
        // Pending events are handled first, so that the focus change has taken effect before the
        // menu opens.
        QCoreApplication::processEvents();
        ui::PopupMenu(q, mnuExport);
    } catch (const com::ComError &e) {
        showBidimError(e);
    }
}

// ---- clicks -----------------------------------------------------------------------------

void ctlVyBidimData::Impl::GridClick()
{
    // A rebuild or a loading editor may move through the cells; clicks arriving meanwhile are
    // ignored.
    if (m_blnRebuilding || m_blnUpdatingEditor) return;
    if (!m_blnActive) EnterFocus();
    bool cancel = false;
    // The host answers through the reference: if it sets cancel, the control's own handling of the
    // click stops here.
    emit q->Click(cancel);
    if (cancel) return;
    // isHidden speaks of the editor itself, whereas a failed isVisible could also come from a
    // hidden parent. An enabled editor that was put away is brought back for the clicked cell.
    if (mebValue->isHidden() && mebValue->isEnabled()) SyncCurrentCell(false, false);
}

void ctlVyBidimData::Impl::GridDblClick()
{
    // F2 and Enter with a modifier key come through here as well, so the host sees them as a
    // double click.
    if (m_blnUpdatingEditor) return;
    bool cancel = false;
    emit q->DblClick(cancel);
    // With names on both axes nothing is opened; the host has been told by then, and its cancel
    // makes no difference.
    if (m_blnXNamesMode && m_blnYNamesMode) return;
    if (cancel) {
        FocusGrid();
        return;
    }
    try {
        // When several base rows stand behind the cell, the user picks one from a list. The cell
        // is refreshed only if a row was chosen.
        if (m_arrSelectedBaseOIDs.size() > 1) {
            bool selection = false;
            if (!ChooseBaseRow(selection).isEmpty()) RefreshCurrentCell();
            FocusGrid();
            return;
        }
        DataSourcePtr ds = IdentifyBaseElement();
        if (!ds) com::raiseError(com::vbErrObjectNotSet);
        auto *manager = qobject_cast<ctlVyDataPnlManager *>(m_objPnlManager.data());
        const auto forms = q->KestrelForms();
        // With the editor enabled, the panel manager is asked first and the forms serve as
        // fallback; with neither, nothing opens. A source with an OID column opens a single row,
        // one without it a list of rows.
        if (mebValue->isEnabled()) {
            com::Variant oid;
            bool managed = false;
            if (manager && ds->ColExistOID()) {
                manager->RequestDataForm(ds, kraRowEdit, {}, -1, -1, oid, managed);
            } else if (manager) {
                manager->RequestDataRows(ds, {}, -1, -1, false, {}, {}, false, oid, managed);
            } else if (forms) {
                const auto form = forms->GetDataForm(ds, GetHostForm(), {});
                if (!form->DataSource()->ColExistOID())
                    form->ShowRows(-1, -1, false, {}, {}, false, com::Variant::missing());
                else
                    form->ShowRow(false);
            }
        } else {
            // With the editor disabled the forms are required. Their absence is raised as an
            // error, which the catch below shows before rebuilding the grid.
            if (!forms) com::raiseError(com::vbErrObjectNotSet);
            const auto form = forms->GetDataForm(ds, GetHostForm(), {});
            if (!form->DataSource()->ColExistOID())
                form->ShowRows(-1, -1, false, {}, {}, true, com::Variant::missing());
            else if (!form->EditRow(false).isEmpty())
                RefreshCurrentCell();
        }
        FocusGrid();
    } catch (const com::ComError &e) {
        showBidimError(e);
        RebuildGrid();
    }
}

com::Variant ctlVyBidimData::Impl::ChooseBaseRow(bool &selection)
{
    const auto forms = q->KestrelForms();
    if (!forms) return {};
    clsDataSource &base = *m_objBaseDS;
    // Each selected OID gives one condition and they are joined with OR, so three rows give "a OR
    // b OR c" and the form lists just these. GridDblClick calls this with at least two OIDs; an
    // empty list would give an empty filter.
    QStringList filter;
    for (const com::Variant &oid : m_arrSelectedBaseOIDs)
        filter << base.RowOIDQueryStringEx(false, oid, omcMatchEqual, true);
    // The filter belongs to the shared base source, so it is saved here and put back on both ways
    // out, the exception included. Otherwise the whole table would stay limited to this cell's
    // rows.
    const QString savedFilter = base.Filter();
    base.setFilter(filter.join(QStringLiteral(" OR ")));
    com::Variant chosen;
    try {
        const auto form = forms->GetDataForm(m_objBaseDS, GetHostForm(), {});
        chosen = form->ShowRows(-1, -1, selection, {}, {}, !mebValue->isEnabled(), com::Variant::missing());
        // When the form names no row, the source's current row is taken. It has to be read before
        // the old filter returns, as it belongs to the narrowed rows.
        if (chosen.isEmpty()) chosen = m_objBaseDS->RowOID(false);
    } catch (const com::ComError &) {
        m_objBaseDS->setFilter(savedFilter);
        throw;
    }
    m_objBaseDS->setFilter(savedFilter);
    // The move comes after the filter is restored, so that the source stands on the chosen row
    // within its usual set of rows.
    if (!chosen.isEmpty()) m_objBaseDS->MoveToRowOID(chosen);
    return chosen;
}

// ---- the mouse ------------------------------------------------------------------------

void ctlVyBidimData::Impl::GridMouseMove()
{
    if (m_blnUpdatingEditor || m_blnRebuilding) return;
    ui::MSFlexGrid &g = *dgData;
    const int mouseCol = g.MouseCol(), mouseRow = g.MouseRow();
    // Custom fixed columns are the last of the fixed ones and do not count as header here. With 4
    // fixed columns, 2 of them custom, only columns 0 and 1 bring up the settings button.
    const bool overHeader = (mouseCol >= 0 && mouseCol < g.FixedCols() - m_nCustomFixedCols)
                            || (mouseRow >= 0 && mouseRow < g.FixedRows());
    cmdGridSetting->setVisible(overHeader);
    if (overHeader) {
        // The button sits in the lower right corner of the top left cell. If that cell is 100
        // pixels wide and the button 20, it starts 100 - 20 - 3 = 77 pixels from the grid's left
        // edge.
        cmdGridSetting->move(g.x() + ui::twipsToPixelsX(g.ColWidth(0)) - cmdGridSetting->width() - 3,
                             g.y() + ui::twipsToPixelsY(g.RowHeight(0)) - cmdGridSetting->height() - 2);
        cmdGridSetting->raise();
    }
    // A busy pointer of the grid's own stays as it is.
    const int16_t pointer = ui::MousePointer(&g);
    if (pointer != ui::vbDefault && pointer != ui::vbUpArrow) return;
    // For pointer and tip only the fixed rows count, not the fixed columns, since sorting starts
    // from a click at the top.
    const bool header = mouseRow >= 0 && mouseRow < g.FixedRows();
    const int16_t wanted = header ? ui::vbUpArrow : ui::vbDefault;
    // Pointer and tip are set only on a change, not at every mouse move.
    if (wanted == pointer) return;
    ui::setMousePointer(&g, wanted);
    g.setToolTip(header ? kSortTip : QString());
}

void ctlVyBidimData::Impl::GridMouseUp(int button)
{
    if (m_blnUpdatingEditor) return;
    ui::MSFlexGrid &g = *dgData;
    const int mouseCol = g.MouseCol(), mouseRow = g.MouseRow();
    // A click in a custom column is used up here even in its header, so these columns do not start
    // a sort.
    if (m_nCustomFixedCols > 0 && mouseCol >= g.FixedCols() - m_nCustomFixedCols && mouseCol < g.FixedCols()) {
        if (mouseRow >= g.FixedRows() && mouseRow < q->Rows()) {
            try {
                com::Variant text(g.TextMatrix(mouseRow, mouseCol));
                // The cell's own text is written back through SetCellValue, so a click takes the
                // same path as a value set for that cell.
                q->SetCellValue(mouseRow, mouseCol, text);
            } catch (const com::ComError &) {
            }
        }
        return;
    }
    // Bit 1 is the left button, and only the topmost row sorts, even when there are more fixed
    // rows.
    if ((button & 1) && mouseRow == 0) SortByHeader(mouseCol);
}

// A header click orders the data rows by its column: ascending, then
// descending on a second click; the totals row stays last and each row keeps
// its own total.
void ctlVyBidimData::Impl::SortByHeader(int mouseCol)
{
    ui::MSFlexGrid &g = *dgData;
    try {
        if (mebValue->isVisible()) mebValue->hide();
        const int col = g.Col(), row = g.Row();
        {
            // The flag covers the moves made for sorting and ends with this block, so the return
            // to the old cell below runs without it.
            const FlagScope inMouseUp(m_blnInMouseUp);
            // The totals row is cut off before sorting, or it would be ordered among the data
            // rows. RefreshTotals is called once the new order stands.
            if (HasTotalsRow() && g.FixedRows() < g.Rows()) g.setRows(g.Rows() - 1);
            g.setCol(mouseCol);
            // The FlexGrid sorts by the columns from Col to ColSel. A click on column 3 sorts by
            // it alone; a click on column 0 sorts by columns 0 and 1, so rows with the same first
            // header are ordered by the second.
            g.setColSel(mouseCol == 0 ? 1 : mouseCol);
            if (m_nSortCol == g.Col()) {
                g.setSort(ui::flexSortGenericDescending);
                // Forgetting the column makes a third click ascending again: the first click on
                // column 3 stores 3, the second sorts descending and stores -1.
                m_nSortCol = -1;
            } else {
                g.setSort(ui::flexSortGenericAscending);
                m_nSortCol = g.Col();
            }
            // The row totals moved with their rows, so the array is filled again from the last
            // grid column before RefreshTotals uses it. The array counts from 1: with one fixed
            // row, entry 1 comes from grid row 1 and entry 3 from grid row 3.
            if (HasTotalsCol())
                for (int i = 1; i <= m_adblRowTotals.upperBound(); ++i)
                    m_adblRowTotals.set(i, numericOf(g.TextMatrix(g.FixedRows() + i - 1, g.Cols() - 1)));
            RefreshTotals(false, true);
        }
        // The old position is restored only if it still exists. It may now hold another row's
        // value, which is why the current cell is synchronised afterwards.
        if (col < g.Cols()) g.setCol(col);
        if (row < g.Rows()) g.setRow(row);
        SyncCurrentCell(false, false);
    } catch (const com::ComError &) {
    }
}

} // namespace vy
