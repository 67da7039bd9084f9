// The extended data form's layout on every resize (the button bar, the
// unique-index panel above the main one, the side lines), the bold mark
// of the focused control with its tool tip in the status bar, the form's
// function keys, the one deferred command of the 1 ms timer, and the
// commands that forget stored sizes.

#include "kestrel_forms/dataform/dataFormEx_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/DataFormExGeometry.h"
#include "kestrel_forms/dataform/dataForm_support.h"
#include "forms_common/clsGridSetting.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Form.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLabel>

namespace kforms {


// ---- layout ----------------------------------------------------------------------------------

// The fields of the first unique index of the table and of each table up
// its parent chain.
QString frmDataFormEx::Impl::uniqueIndexFields() const
{
    // The list runs from the form's own table upwards: if its index has the field CODE and the
    // parent's has ID, the result is "CODE,ID". Names are joined as they come, without a search
    // for duplicates, and a chain with no unique index gives an empty list.
    QString list;
    for (auto table = m_objDS->Table(); table; table = table->ParentTable()) {
        if (const auto index = table->Indexes()->GetFirstUniqueIndex()) {
            const QString fields = index->GetFields(false);
            if (fields.isEmpty()) continue;
            if (!list.isEmpty()) list += QLatin1Char(',');
            list += fields;
        }
        if (!table->HaveParent()) break;
    }
    return list;
}

// Works in a fixed order: minimum size, button bar, unique-index panel, exclusions in the main
// panel, then the places of both panels and the side lines. Each step reads sizes or visibility
// that the one before has set, so the steps can't be swapped freely.
void frmDataFormEx::Impl::resize()
{
    try {
        if (q->WindowState() == ui::vbMinimized) return;
        const double width = q->ScaleWidth();
        const double height = q->ScaleHeight();
        if (width < m_sngMinWidth) {
            // The minimum is an inner width, so the border is added to get the outer one. Nothing
            // is placed in this pass; the controls are laid out by a pass that finds the window
            // wide enough.
            q->setWidth(m_sngBorderWidth + m_sngMinWidth);
            return;
        }
        const double statusHeight = dataform::heightOf(sbMsg);
        if (statusHeight + 2 * dataform::heightOf(pnlButtons) > height) {
            // Height() less ScaleHeight() is what frame and caption take. With a status bar of 405
            // and a button bar of 700, the inner height must be at least 405 + 2 * 700 = 1805, and
            // the frame's share comes on top.
            q->setHeight(statusHeight + 2 * dataform::heightOf(pnlButtons) + (q->Height() - q->ScaleHeight()));
            return;
        }
        // Goes before the panels because it sets the height of pnlButtons, which is read again
        // below as barHeight.
        ArrangeButtonBar(width);

        // Hidden first, so that its visibility further down tells the outcome of this pass and not
        // of an earlier one.
        cdpIndexedFields->setVisible(false);
        if (mnuSeparateEssential->Checked() && !m_blnNewRow && m_objDS) {
            const auto main = ui::twipsGeometry(cdpControls);
            auto index = ui::twipsGeometry(cdpIndexedFields);
            // The panel borrows the main panel's size while it is filled; its height is cut down
            // to its fields afterwards. The field filter is set before the data source, so the
            // source arrives with the filter already in place.
            ui::moveTwips(cdpIndexedFields, index.left, index.top, main.width, main.height);
            const QString fields = uniqueIndexFields();
            cdpIndexedFields->setOnlyFieldNames(fields);
            cdpIndexedFields->setDataSource(m_objDS);
            // With no field to show the panel stays hidden, and the else branch below takes its
            // data source away again.
            if (cdpIndexedFields->GetFieldCount()) {
                index = ui::twipsGeometry(cdpIndexedFields);
                ui::moveTwips(cdpIndexedFields, index.left, 60, index.width, cdpIndexedFields->ControlsAreaHeight());
                cdpIndexedFields->setVisible(true);
            }
        }
        double indexHeight = 0;
        if (cdpIndexedFields->isVisible()) {
            indexHeight = dataform::heightOf(cdpIndexedFields);
            // The fields shown above are left out of the main panel, so they don't appear twice.
            // The comparison keeps a plain resize from setting the same exclusion again.
            if (cdpControls->ExcludeFieldNames() != cdpIndexedFields->OnlyFieldNames())
                cdpControls->setExcludeFieldNames(cdpIndexedFields->OnlyFieldNames());
        } else {
            // Undoes the split: the index panel gives up its data source and the main panel gets
            // its fields back. Both steps are skipped when there is nothing to undo.
            if (cdpIndexedFields->DataSource()) {
                std::shared_ptr<clsDataSource> none;
                cdpIndexedFields->ManageDataSource(none);
            }
            if (!cdpControls->ExcludeFieldNames().isEmpty()) cdpControls->setExcludeFieldNames({});
        }

        // Gathered only now, since GroupAreaHeight() is to be asked after the exclusions are
        // settled. indexHeight is still 0 when the index panel is hidden.
        dataformex::PanelsInput in;
        in.clientWidth = width;
        in.clientHeight = height;
        in.barHeight = dataform::heightOf(pnlButtons);
        in.statusHeight = statusHeight;
        in.indexShown = cdpIndexedFields->isVisible();
        in.indexTop = ui::twipsGeometry(cdpIndexedFields).top;
        in.indexHeight = indexHeight;
        in.groupAreaHeight = cdpControls->GroupAreaHeight();
        const dataformex::Panels panels = dataformex::arrangePanels(in);
        ui::setTwipsGeometry(cdpControls, panels.controls);
        // Only the width comes from the arrangement; the index panel keeps the top and height
        // given to it above.
        if (in.indexShown) {
            const auto index = ui::twipsGeometry(cdpIndexedFields);
            ui::moveTwips(cdpIndexedFields, index.left, index.top, panels.indexWidth, index.height);
        }
        lnLeft->setPoints(panels.lineLeftX, panels.lineTop, panels.lineLeftX, panels.lineBottom);
        lnRight->setPoints(panels.lineRightX, panels.lineTop, panels.lineRightX, panels.lineBottom);
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("[Resize]"));
    }
}

// Copies the present places into a plain structure, lets arrangeButtonBar work out the new ones
// and writes them back. A button added to the bar needs its line in both the reading and the
// writing half.
void frmDataFormEx::Impl::ArrangeButtonBar(double width)
{
    dataformex::ButtonBar bar;
    bar.cmdOk = ui::twipsGeometry(cmdOk);
    bar.cmdCancel = ui::twipsGeometry(cmdCancel);
    bar.cmdApply = ui::twipsGeometry(cmdApply);
    bar.cmdSeekUp = ui::twipsGeometry(cmdSeekUp);
    bar.cmdSeekDown = ui::twipsGeometry(cmdSeekDown);
    bar.cmdAssociation = ui::twipsGeometry(cmdAssociation);
    bar.cmdTools = ui::twipsGeometry(cmdTools);
    bar.chkAuto = ui::twipsGeometry(chkAuto);
    bar.lblFunctions = ui::twipsGeometry(lblFunctions);
    bar.cboFunctions = ui::twipsGeometry(cboFunctions);
    bar.cmdExecuteFunction = ui::twipsGeometry(cmdExecuteFunction);
    dataformex::ButtonBarInput in;
    in.width = width;
    in.clientHeight = q->ScaleHeight();
    in.statusHeight = dataform::heightOf(sbMsg);
    in.minWidth = m_sngMinWidth;
    in.hasFunctions = cboFunctions->count() > 0;
    in.showButtons = m_blnShowButtons;
    in.newRow = m_blnNewRow;
    // A read-only panel that is showing maintenance data doesn't count as read-only here.
    in.readOnly = cdpControls->ReadOnly() && !cdpControls->MaintenanceData();
    bar = dataformex::arrangeButtonBar(bar, in);

    lnButtons->setPoints(bar.lineFrom, 1, bar.lineTo, 1);
    // Visibility is set just for the function controls and chkAuto; for the other buttons only the
    // place is written.
    lblFunctions->setVisible(bar.functionsVisible);
    cboFunctions->setVisible(bar.functionsVisible);
    cmdExecuteFunction->setVisible(bar.functionsVisible);
    chkAuto->setVisible(bar.autoVisible);
    ui::setTwipsGeometry(lblFunctions, bar.lblFunctions);
    ui::setTwipsGeometry(cboFunctions, bar.cboFunctions);
    ui::setTwipsGeometry(cmdExecuteFunction, bar.cmdExecuteFunction);
    ui::setTwipsGeometry(cmdOk, bar.cmdOk);
    ui::setTwipsGeometry(cmdCancel, bar.cmdCancel);
    ui::setTwipsGeometry(cmdApply, bar.cmdApply);
    ui::setTwipsGeometry(cmdSeekUp, bar.cmdSeekUp);
    ui::setTwipsGeometry(cmdSeekDown, bar.cmdSeekDown);
    ui::setTwipsGeometry(chkAuto, bar.chkAuto);
    ui::setTwipsGeometry(cmdTools, bar.cmdTools);
    ui::setTwipsGeometry(cmdAssociation, bar.cmdAssociation);
    ui::setTwipsGeometry(pnlButtons, bar.bar);
}

// ---- the focused control ----------------------------------------------------------------------

namespace {
bool exKeepsItsFont(const QWidget *w)
{
    // inherits() compares class names up the inheritance chain, so derived spin boxes match too.
    return qobject_cast<const vy::ctlVyCommand *>(w) || w->inherits("QAbstractSpinBox")
           || w->inherits("ui::UpDown");
}
void exSetBold(QWidget *w, bool bold)
{
    QFont font = w->font();
    font.setBold(bold);
    w->setFont(font);
}
} // namespace

void frmDataFormEx::Impl::HighlightActiveControl()
{
    try {
        if (m_objLastFocused) {
            if (!exKeepsItsFont(m_objLastFocused)) exSetBold(m_objLastFocused, false);
            // Forgotten before the early returns below, so that a control which has lost its bold
            // mark isn't handled again next time.
            m_objLastFocused = nullptr;
        }
        QWidget *active = q->ActiveControl();
        if (!active) return;
        auto &panels = sbMsg->Panels();
        panels.Item(com::Variant(int32_t(1)))->setText({});
        const auto tip = panels.Item(com::Variant(int32_t(2)));
        tip->setVisible(false);
        // Focus inside the data panel gets no bold mark from here. The second status panel keeps
        // its text and shows if it has some.
        if (active == cdpControls || cdpControls->isAncestorOf(active)) {
            tip->setVisible(!tip->Text().isEmpty());
            return;
        }
        m_objLastFocused = active;
        if (!exKeepsItsFont(active)) exSetBold(active, true);
        // A tool tip fills the first status panel and empties the second, which therefore stays
        // hidden. Without one, the first stays blank and the second keeps what it had.
        if (!active->toolTip().isEmpty()) {
            panels.Item(com::Variant(int32_t(1)))->setText(active->toolTip());
            tip->setText({});
        }
        tip->setVisible(!tip->Text().isEmpty());
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// ---- keys ---------------------------------------------------------------------------------------

namespace {
constexpr int16_t kExKeyF5 = 116, kExKeyF6 = 117, kExKeyF9 = 120, kExKeyF10 = 121;
} // namespace

// Setting keyCode to 0 marks the key as used up. It is done before the command runs, so it holds
// even when the command fails; while the form is busy the key passes through untouched.
void frmDataFormEx::Impl::keyDown(int16_t &keyCode, int16_t)
{
    if (m_blnBusy) return;
    try {
        switch (keyCode) {
        case ui::vbKeyF1:
            keyCode = 0;
            helpPage();
            return;
        case ui::vbKeyF3:
            keyCode = 0;
            if (cmdApply->isVisible()) cmdApply_Click();
            return;
        case ui::vbKeyF4:
            keyCode = 0;
            cdpControls->setAutoCompile(!cdpControls->AutoCompile());
            return;
        case kExKeyF5:
        case kExKeyF6: {
            // The direction has to be read before keyCode is cleared on the next line.
            const bool down = keyCode == kExKeyF5;
            keyCode = 0;
            // What the field holds is taken before the move.
            cdpControls->CommitEditingControl();
            // Queued by name, so the row changes after this handler has returned. If committing
            // the field throws, this line isn't reached and the form stays on its row.
            queueFunction(down ? QStringLiteral("cmdSeekDown_Click") : QStringLiteral("cmdSeekUp_Click"));
            return;
        }
        case kExKeyF9:
            keyCode = 0;
            if (cmdAssociation->isVisible()) cmdAssociation->click();
            return;
        case kExKeyF10:
            keyCode = 0;
            if (cmdTools->isVisible()) cmdTools->click();
            return;
        // F12 is swallowed without any action.
        case ui::vbKeyF12:
            keyCode = 0;
            return;
        default:
            return;
        }
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("[KeyDown]"));
    }
}

// ---- forgetting sizes ------------------------------------------------------------------------------

void frmDataFormEx::Impl::mnuCancelFormRedim_Click()
{
    try {
        // The stored sizes go first, then the default width is set and the form configured on top
        // of it. The setting object exists only once LoadTableOptions has run, hence the test.
        if (m_objGridSetting) m_objGridSetting->ResetSetting();
        SetDefaultWidth();
        ConfigureForm(m_blnShowButtons, m_blnNewRow);
        cdpControls->setFocus(Qt::OtherFocusReason);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataFormEx::Impl::mnuCancelControlsRedim_Click()
{
    try {
        cdpControls->ReBuildPanel();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

} // namespace kforms
