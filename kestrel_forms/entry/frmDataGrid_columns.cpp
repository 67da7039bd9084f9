// The row browser: the element count, totals, the grid's columns and the
// layout toolbar, and the data source's events.

#include "kestrel_forms/entry/frmDataGrid.h"

#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/dataGrid_p.h"

#include "vy_short_search/VyShortSearch.h"

#include "kestrel_forms/common/ArchiveFollow.h"
#include "kestrel_forms/common/modForm.h"

#include "datasource/clsDataSource.h"
#include "util/modGlobal_errors.h"
#include "definitions/clsDefColumn.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"
#include "com/ComError.h"
#include "com/Runtime.h"

#include <QLabel>

#include <cmath>

namespace kforms {

using datagrid::dataForm;
using datagrid::showException;

// ---- the element count ----------------------------------------------------------------

void frmDataGrid::RefreshElementCount()
{
    // The label goes back to dark grey on every call, before any early return, so the red of an
    // earlier search that hit its limit cannot outlast that search.
    QPalette palette = lblNumElements->palette();
    palette.setColor(QPalette::WindowText, QColor(64, 64, 64));
    lblNumElements->setPalette(palette);
    // A missing or closed source hides the counter and ends here, so the row and column calls
    // below run only on an open one.
    if (!m_objDS || m_objDS->DataClosed()) {
        fmNumElements->setVisible(false);
        return;
    }
    const int32_t count = m_objDS->RowCount(false);
    if (count != 0) {
        // A search cut off by its limit shows the limit, not the count of rows: with MaxElements()
        // at 500 the label reads "oltre 500". The red text and the tooltip go with the click
        // handled in lblNumElements_Click().
        if (ctlShortSearch->FoundTooMuchRecords()) {
            lblNumElements->setText(QStringLiteral("oltre ") + QString::number(ctlShortSearch->MaxElements()));
            lblNumElements->setToolTip(QStringLiteral(
                "Sono presenti ulteriori dati (Click per visualizzarli), è possibile restringere i criteri di ricerca "
                "oppure cambiare il limite di max elementi..."));
            palette.setColor(QPalette::WindowText, QColor(192, 0, 0));
            // setPalette() stores a copy, so the changed palette has to be set on the label a
            // second time.
            lblNumElements->setPalette(palette);
        } else {
            lblNumElements->setText(QString::number(count));
            lblNumElements->setToolTip(QStringLiteral("Numero di elementi trovati con i criteri correnti..."));
        }
        fmNumElements->setVisible(true);
    } else {
        fmNumElements->setVisible(false);
    }
    // The total and average menus are filled together, so testing one of them is enough. Once
    // columns have been added, later refreshes leave here and the entries are not doubled.
    if (mnuTotalItems->Count() > 1) return;
    // Column positions run from 1 to ColCount() inclusive, and ColField() takes either such a
    // position or, as in aggregate(), a column name.
    for (int16_t i = 1; i <= m_objDS->ColCount(); ++i) {
        const auto column = m_objDS->ColField(com::Variant(int32_t(i)));
        const auto type = column->dataType();
        // Sums and averages are offered only for integer, double and currency columns that are not
        // system fields.
        if ((type != krxdInteger && type != krxdDouble && type != krxdCurrency) || column->SystemField()) continue;
        for (ui::MenuArray *list : {mnuTotalItems.get(), mnuAverageItems.get()}) {
            auto *item = list->Load(list->UBound() + 1);
            item->setCaption(column->PresentationName(false));
            // The caption is the presentation name for the user; the tag keeps the column's own
            // name, the kind of key by which aggregate() looks a column up.
            item->setTag(column->Name(false));
            item->setEnabled(true);
            item->setVisible(true);
        }
    }
}

void frmDataGrid::lblNumElements_Click()
{
    try {
        // Clicking the counter does something only while the limit has cut the result; an ordinary
        // count ignores the click.
        if (ctlShortSearch->FoundTooMuchRecords()) {
            bool noMessage = false;
            ctlShortSearch->RefreshWithoutMaxRecords(noMessage);
        }
    } catch (const com::ComError &e) {
        showException(e);
    }
}

void frmDataGrid::startLimitBlinking()
{
    // A blink already under way is left to finish its own countdown, kept in the timer's Tag.
    if (!tmToMuchSignal->Enabled()) tmToMuchSignal->setEnabled(true);
}

void frmDataGrid::tmToMuchSignal_Timer()
{
    const QString counter = tmToMuchSignal->Tag();
    QFont f = lblNumElements->font();
    // An empty Tag marks the first tick of a run. For about one second each tick just toggles bold
    // with the Tag at "3". After that m_blinkStart is not moved, so successive ticks take the Tag
    // 3, 2, 1, 0, still toggling, and the next tick stops the timer.
    if (counter.isEmpty()) {
        tmToMuchSignal->setTag(QStringLiteral("3"));
        m_blinkStart = ::modOSWinUtil::SecondsSinceMidnight();
    } else if (::modOSWinUtil::SecondsSinceMidnight() - m_blinkStart >= 1) {
        if (counter.toInt() == 0) {
            // Bold is switched off outright because the number of toggles may be odd. Clearing the
            // Tag below lets the next startLimitBlinking() begin from a first tick again.
            f.setBold(false);
            lblNumElements->setFont(f);
            tmToMuchSignal->setEnabled(false);
            tmToMuchSignal->setTag({});
            return;
        }
        tmToMuchSignal->setTag(QString::number(counter.toInt() - 1));
    }
    f.setBold(!f.bold());
    lblNumElements->setFont(f);
}

void frmDataGrid::mnuTotalCount_Click()
{
    if (!m_objDS) return;
    try {
        ui::MsgBox(QString::number(m_objDS->RowCount(true)) + QStringLiteral(" Elementi."));
    } catch (const com::ComError &e) {
        showException(e);
    }
}

void frmDataGrid::aggregate(const QString &columnName, bool average)
{
    if (!m_objDS) return;
    try {
        const auto column = m_objDS->ColField(com::Variant(columnName));
        const com::Variant value = m_objDS->CalculateColValue(columnName, average ? krxcAvg : krxcSum, false, false);
        // The result is formatted with the column's own data format, so a total looks like the
        // values in its column.
        const QString shown = vb::Format(value, com::Variant(column->DataFormat(false))).toString();
        ui::MsgBox((average ? QStringLiteral("Media < ") : QStringLiteral("Totale < ")) + column->PresentationName(false)
                   + QStringLiteral(" >: \r\r") + shown);
    } catch (const com::ComError &e) {
        showException(e);
    }
}

// ---- the grid's columns ---------------------------------------------------------------

void frmDataGrid::mnuGridFldAll_Click()
{
    if (!m_objDS || !m_objGridSetting) return;
    try {
        const QString sequence = m_objGridSetting->CustomSequence();
        // The custom sequence is emptied only while the grid is bound again, then put back.
        // SaveSetting() is not called, so this view leaves the stored layout alone.
        m_objGridSetting->setCustomSequence({});
        // The grid shows what the data source holds now: bound again.
        dgView->setDataSource(nullptr);
        bindGrid();
        m_objGridSetting->setCustomSequence(sequence);
    } catch (const com::ComError &e) {
        showException(e);
    }
}

void frmDataGrid::mnuGridFldSequence_Click()
{
    if (!dgView->isVisible() || !m_objDS) return;
    try {
        auto form = dataForm(m_objDS, this);
        // The dialog edits this local string, so a cancelled choice leaves the settings object
        // unchanged.
        QString sequence = m_objGridSetting->CustomSequence();
        const com::Variant answer =
            form->ShowFieldsSelection(sequence, QStringLiteral("Sequenza di Visualizzazione Campi"));
        // A null answer counts as a cancel and is tested before the conversion to a boolean.
        if (answer.isNullish() || !answer.toBool()) return;
        m_objGridSetting->setCustomSequence(sequence);
        m_objGridSetting->SaveSetting();
        mnuGridFldSequence->setChecked(!m_objGridSetting->CustomSequence().isEmpty());
        dgView->setDataSource(nullptr);
        bindGrid();
    } catch (const com::ComError &e) {
        showException(e);
    }
}

void frmDataGrid::mnuGridCancel_Click()
{
    if (!dgView->isVisible() || !m_objDS) return;
    if (ui::MsgBox(QStringLiteral("Vuoi ripristinare le impostazioni predefinite per la griglia corrente?"),
                   ui::vbYesNo | ui::vbQuestion)
        != ui::vbYes)
        return;
    try {
        m_objGridSetting->ResetSetting();
        // The reset settings are saved at once, before the grid is bound again. The window itself
        // is not moved here, hence the message about the next entry.
        m_objGridSetting->SaveSetting();
        dgView->setDataSource(nullptr);
        bindGrid();
        mnuGridFldSequence->setChecked(false);
        ui::MsgBox(QStringLiteral("Le dimensione originali verranno ripristinate alla prossima entrata."),
                   ui::vbInformation);
        // Ends layout mode when the reset came from the toolbar's "Default" button; with the
        // toolbar already hidden the call changes nothing.
        ShowSearchBar(true);
    } catch (const com::ComError &e) {
        showException(e);
    }
}

void frmDataGrid::mnuDimPosSetting_Click()
{
    // This only switches to layout mode; the window's place is stored when the toolbar's
    // "Dimension" button is pressed.
    ShowSearchBar(false);
    ui::MsgBox(QStringLiteral("INFORMAZIONI\r\rModificare la dimensione delle colonne cliccando sui relativi bordi per "
                              "trascinare il segnale fino alla larghezza desiderata.\rPosizionare e dimensionare la "
                              "finestra trascinando il titolo oppure l'angolo in basso a destra.\r\rPer salvare o "
                              "annullare le impostazioni agire sulla barra degli strumenti apparsa in alto a sinistra."),
               ui::vbInformation);
}

void frmDataGrid::ShowSearchBar(bool p_blnShow)
{
    const ui::TwipsRect menu = ui::twipsGeometry(cmdMenu);
    // Both bars start at the right edge of the menu button, for example 600 + 450 = 1050, or at
    // the left edge of the settings button when the menu button is hidden.
    const double anchor = !cmdMenu->isHidden() ? menu.left + menu.width : ui::twipsGeometry(cmdGridSetting).left;
    // isHidden() reports the control's own state even while the window is not on screen, which
    // isVisible() would not. A bar already in the requested state is left alone.
    if (!p_blnShow && tbCustomGrid->isHidden()) {
        ui::TwipsRect bar = ui::twipsGeometry(tbCustomGrid);
        bar.left = anchor;
        ui::setTwipsGeometry(tbCustomGrid, bar);
        tbCustomGrid->setVisible(true);
        ctlShortSearch->setVisible(false);
    } else if (p_blnShow && !tbCustomGrid->isHidden()) {
        ui::TwipsRect bar = ui::twipsGeometry(ctlShortSearch);
        bar.left = anchor;
        ui::setTwipsGeometry(ctlShortSearch, bar);
        tbCustomGrid->setVisible(false);
        ctlShortSearch->setVisible(true);
    }
}

void frmDataGrid::tbCustomGrid_ButtonClick(const QString &key)
{
    try {
        if (key == QLatin1String("Exit")) {
            ShowSearchBar(true);
        } else if (key == QLatin1String("Dimension")) {
            // StoreWindowPlacement() changes only the settings object, so SaveSetting() must
            // follow it. "Exit" above does neither.
            StoreWindowPlacement();
            m_objGridSetting->SaveSetting();
            ShowSearchBar(true);
        } else if (key == QLatin1String("Default")) {
            mnuGridCancel_Click();
        }
    } catch (const com::ComError &e) {
        showException(e);
    }
}

void frmDataGrid::StoreWindowPlacement()
{
    if (!m_objGridSetting) return;
    const auto store = [](double window, int32_t stored, void (clsGridSetting::*set)(int32_t), clsGridSetting &gs) {
        // Positions are rounded before the comparison, so 1200.4 against a stored 1200 counts as
        // unchanged and the setter is not called.
        const int32_t value = int32_t(std::lround(window));
        if (value != stored) (gs.*set)(value);
    };
    store(Left(), m_objGridSetting->PosX(), &clsGridSetting::setPosX, *m_objGridSetting);
    store(Top(), m_objGridSetting->PosY(), &clsGridSetting::setPosY, *m_objGridSetting);
    store(Width(), m_objGridSetting->DimX(), &clsGridSetting::setDimX, *m_objGridSetting);
    store(Height(), m_objGridSetting->DimY(), &clsGridSetting::setDimY, *m_objGridSetting);
}

// ---- the data source's events ---------------------------------------------------------

void frmDataGrid::ClearGrid()
{
    // The grid is unbound before its columns are removed. One column stays, with a placeholder
    // caption.
    dgView->setDataSource(nullptr);
    while (dgView->columns().Count() > 1) dgView->columns().Remove(0);
    if (dgView->columns().Count() == 1) dgView->columns().Item(0).setCaption(QStringLiteral(" ... "));
}

void frmDataGrid::dsEvents_OnClose()
{
    if (dgView->isVisible()) ClearGrid();
}

void frmDataGrid::dsEvents_OnRefreshRecordset(std::shared_ptr<clsDataSource> &ds)
{
    // The source can still raise events after the window was unloaded; those must not touch the
    // grid.
    if (m_blnUnloaded) return;
    try {
        auto form = dataForm(ds, this);
        form->BindDataGridEx(dgView, m_objGridSetting);
        // The parameter is a reference, so the caller gets back the source the form holds after
        // binding, and the steps below work on that one.
        ds = form->DataSource();
        m_follow->Take(*ds);
        RefreshElementCount();
        // A hidden command panel is revealed when the result is empty or was cut by the limit.
        if (pnlBottom->isHidden() && (ds->DataEmpty() || ctlShortSearch->FoundTooMuchRecords())) ShowCommandPanel();
    } catch (const com::ComError &e) {
        // The error ends here and does not travel back into the data source that raised the event.
        modGlobal::SaveError(e);
        modForm::ShowError(e);
    }
}

} // namespace kforms
