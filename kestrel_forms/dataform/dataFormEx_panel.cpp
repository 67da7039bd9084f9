// What the extended data form answers for its panel: the status bar's
// messages, the nested data forms, row lists and field editors the panel
// asks for, the application's form functions (the panel's building events
// and three events of the data source forwarded to them), and the list of
// functions offered at the bottom of the form with "Esegui".

#include "kestrel_forms/dataform/dataFormEx_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsCustomizePanel.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsDefFormFunctions.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/itfFormFunctions.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/controls/StatusBar.h"
#include "ui/controls/Timer.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Picture.h"
#include "ui/runtime/Screen.h"

#include "os/UserSettings.h"

#include "com/ComError.h"

#include <QIcon>
#include <QPixmap>

namespace kforms {

namespace {

// The settings name shared by FillFunctionList, which reads "LastFunction" for the row's table,
// and cmdExecuteFunction_Click, which writes it; both must keep using the same name or the
// remembered choice is lost.
const QString kExFunctionsApp = QStringLiteral("KestrelForm");

// The application's handler, read anew at each event.
std::shared_ptr<itfFormFunctions> formFunctions()
{
    // Default() may give null, and so may FormFunctionsInterface(); callers test the result and,
    // without a handler, leave the event's arguments as the panel or data source passed them.
    const auto entry = clsKestrelForm::Default();
    return entry ? entry->FormFunctionsInterface() : nullptr;
}

// A forwarding that fails shows why; the panel goes on with what it has.
template <class F>
bool exShown(F &&call, const QString &context = {})
{
    // Only com::ComError is caught; any other exception goes on to the caller. The result tells
    // callers whether the call ran to its end, so that those with something to cancel can do so.
    try {
        call();
        return true;
    } catch (const com::ComError &e) {
        modForm::ShowError(e, context);
        return false;
    }
}

} // namespace

// Called once the controls exist, since the panel, the button and the list are used as signal
// senders here. Each connection has this object as its context, so Qt drops it when the object is
// destroyed; calling this twice would make each event be handled twice.
void frmDataFormEx::Impl::wirePanelEvents()
{
    // The first panel of the status bar always takes the message; the second is shown only while
    // there is an extra text, so an empty one hides it.
    connect(cdpControls, &vy::ctlVyDataPanel::OnNotifyMessages, this, [this](const QString &msg, const QString &ext) {
        auto &panels = sbMsg->Panels();
        panels.Item(com::Variant(int32_t(1)))->setText(msg);
        const auto second = panels.Item(com::Variant(int32_t(2)));
        second->setText(ext);
        second->setVisible(!ext.isEmpty());
    });
    connect(cdpControls, &vy::ctlVyDataPanel::OnBuildPanel, this,
            [this](std::shared_ptr<clsDataSource> &ds, const QString &group, QString &exclude, bool &ignoreDefault) {
                const auto handler = formFunctions();
                if (!handler) return;
                // The handler writes straight into exclude and ignoreDefault. When it fails,
                // ignoreDefault ends up true whatever the handler had set before the error.
                if (!exShown([&] { handler->OnBuildDataPanel(ds, m_objCustPanel, group, exclude, ignoreDefault); }))
                    ignoreDefault = true;
            });
    connect(cdpControls, &vy::ctlVyDataPanel::OnBuildPanelField, this,
            [this](const QString &field, bool required, bool locked, bool custom, int32_t &fore, int32_t &back,
                   bool &bold, bool &italic, bool &strike) {
                // Colours and font flags are the panel's own variables, passed on by reference:
                // whatever the handler changed before an error stays changed, as nothing is
                // restored here.
                if (const auto handler = formFunctions())
                    exShown([&] {
                        handler->OnBuildDataPanelField(m_objCustPanel, field, required, locked, custom, fore, back,
                                                       bold, italic, strike);
                    });
            });
    connect(cdpControls, &vy::ctlVyDataPanel::OnCompileReference, this,
            [this](std::shared_ptr<clsDataSource> &ds, std::shared_ptr<clsDataSource> &referenced, const QString &group,
                   QString &name) {
                if (const auto handler = formFunctions())
                    exShown([&] { handler->OnCompileReference(ds, referenced, m_objCustPanel, group, name); });
            });
    connect(cdpControls, &vy::ctlVyDataPanel::OnReferenceSearchNotFound, this,
            [this](std::shared_ptr<clsDataSource> &, QString &name, QString &text, bool &managed) {
                // The data source that comes with the signal is ignored and the form's own m_objDS
                // is passed instead, unlike OnCompileReference above, which forwards the one it
                // received.
                if (const auto handler = formFunctions())
                    exShown([&] { handler->OnReferenceSearchNotFound(m_objDS, m_objCustPanel, name, text, managed); });
            });
    connect(cdpControls, &vy::ctlVyDataPanel::OnRequestDataForm, this,
            [this](std::shared_ptr<clsDataSource> &ds, int32_t action, const QString &keys, int32_t, int32_t,
                   com::Variant &oid, bool &managed) { requestDataForm(ds, action, keys, oid, managed); });
    connect(cdpControls, &vy::ctlVyDataPanel::OnRequestDataRows, this,
            [this](std::shared_ptr<clsDataSource> &ds, const QString &keys, int32_t y, int32_t x, bool selection,
                   const QString &description, const QString &code, bool readOnly, com::Variant &oid, bool &managed) {
                exShown([&] {
                    // GetDataForm is given a copy because keys is const here; anything it might
                    // write into the copy is not carried back to the panel.
                    QString send = keys;
                    const auto df = clsKestrelForm::Implicit()->GetDataForm(ds, q, send);
                    // The panel's data source is replaced by the nested form's before the rows are
                    // shown, so an error in ShowRows leaves ds already replaced while oid and
                    // managed keep their values.
                    ds = df->DataSource();
                    oid = df->ShowRows(y, x, selection, description, code, false, false, readOnly, oid);
                    managed = true;
                });
            });
    connect(cdpControls, &vy::ctlVyDataPanel::OnRequestDataFieldManager, this,
            [this](std::shared_ptr<clsDataSource> &ds, const com::Variant &item, const com::Variant &value, int32_t y,
                   int32_t x, bool readOnly, bool &managed) { requestFieldManager(ds, item, value, y, x, readOnly, managed); });
    wireBiDimEvents();
    connect(cmdExecuteFunction, &vy::ctlVyCommand::Click, this, [this] { cmdExecuteFunction_Click(); });
    // Qt reports index -1 when the list is cleared, which empties the tooltip instead of leaving
    // the text of a function no longer listed.
    connect(cboFunctions, &QComboBox::currentIndexChanged, this,
            [this](int index) { cboFunctions->setToolTip(index >= 0 ? cboFunctions->itemText(index) : QString()); });
}

// The application hears the cross tables with the form's row and panel;
// the values and OIDs it is shown are copies, and a failure cancels the
// grid's own click, double click, change or deletion.
void frmDataFormEx::Impl::wireBiDimEvents()
{
    using DS = std::shared_ptr<clsDataSource>;
    // Builds the slot for both click events from a pointer to the handler's method, so the two
    // differ only in the method called. The returned slot keeps its own copy of the pointer, as
    // this local is gone by the time an event arrives.
    const auto clicked = [this](auto member) {
        return [this, member](const QString &name, DS &base, const com::Variant &y, const com::Variant &x, DS &yDS,
                              DS &xDS, bool &cancel) {
            const auto handler = formFunctions();
            if (!handler) return;
            if (!exShown([&] { ((*handler).*member)(m_objDS, m_objCustPanel, name, base, y, x, yDS, xDS, cancel); }))
                cancel = true;
        };
    };
    connect(cdpControls, &vy::ctlVyDataPanel::OnBiDimClick, this, clicked(&itfFormFunctions::OnBiDimClick));
    connect(cdpControls, &vy::ctlVyDataPanel::OnBiDimDblClick, this, clicked(&itfFormFunctions::OnBiDimDblClick));
    const auto changed = [this](auto member) {
        return [this, member](const QString &name, DS &base, com::Variant &value, const com::Variant &y,
                              const com::Variant &x, DS &selected, com::Variant &oids, DS &yDS, DS &xDS,
                              bool &cancel) {
            const auto handler = formFunctions();
            if (!handler) return;
            // The handler works on these locals, so a value or OID it assigns is dropped; base,
            // selected, yDS, xDS and cancel are the panel's own variables and do carry its changes
            // back.
            com::Variant shownValue = value, shownOIDs = oids;
            if (!exShown([&] {
                    ((*handler).*member)(m_objDS, m_objCustPanel, name, base, shownValue, y, x, selected, shownOIDs,
                                         yDS, xDS, cancel);
                }))
                cancel = true;
        };
    };
    connect(cdpControls, &vy::ctlVyDataPanel::OnBiDimChangeValue, this,
            changed(&itfFormFunctions::OnBiDimChangeValue));
    connect(cdpControls, &vy::ctlVyDataPanel::OnBiDimDeleteValue, this,
            changed(&itfFormFunctions::OnBiDimDeleteValue));
    // This event comes with no cancel argument, so a failing handler is only shown and the change
    // stands.
    connect(cdpControls, &vy::ctlVyDataPanel::OnBiDimAfterChangeValue, this,
            [this](const QString &name, DS &base, int16_t col, int16_t row, int16_t gridCol, int16_t gridRow) {
                if (const auto handler = formFunctions())
                    exShown([&] {
                        handler->OnBiDimAfterChangeValue(m_objDS, m_objCustPanel, name, base, col, row, gridCol,
                                                         gridRow);
                    });
            });
    connect(cdpControls, &vy::ctlVyDataPanel::OnBiDimCellUpdate, this,
            [this](const QString &name, DS &base, com::Variant &value, int32_t &fore, int32_t &back, bool &bold,
                   bool &italic, bool &strike, const QString &xLabel, const QString &yLabel, int16_t col,
                   int16_t row) {
                const auto handler = formFunctions();
                if (!handler) return;
                // Only the displayed value is a copy: colours and font flags set by the handler
                // reach the cell, while a new value assigned to it does not.
                com::Variant shown = value;
                exShown([&] {
                    handler->OnBiDimCellUpdate(m_objDS, m_objCustPanel, name, base, shown, fore, back, bold, italic,
                                               strike, xLabel, yLabel, col, row);
                });
            });
    connect(cdpControls, &vy::ctlVyDataPanel::OnBiDimCustomCellUpdate, this,
            [this](const QString &name, DS &base, com::Variant &value, int32_t &fore, int32_t &back, bool &bold,
                   bool &italic, bool &strike, const QString &xLabel, const QString &yLabel, int16_t customRow,
                   int16_t customCol, Kestrel_InteractionType &interaction, bool &checked) {
                const auto handler = formFunctions();
                if (!handler) return;
                // Beside the colours and font flags, interaction and checked also go back to the
                // panel; the value alone is held back through this copy.
                com::Variant shown = value;
                exShown([&] {
                    handler->OnBiDimCustomCellUpdate(m_objDS, m_objCustPanel, name, base, shown, fore, back, bold,
                                                     italic, strike, xLabel, yLabel, customRow, customCol,
                                                     interaction, checked);
                });
            });
    connect(cdpControls, &vy::ctlVyDataPanel::OnBiDimRowColChange, this,
            [this](const QString &name, DS &base, int16_t col, int16_t row) {
                if (const auto handler = formFunctions())
                    exShown([&] { handler->OnBiDimRowColChange(m_objDS, m_objCustPanel, name, base, col, row); });
            });
}

// Opens a nested data form for the panel: action 0 adds a row, 1 edits and 2 shows. The OID the
// form returns goes back through oid, and managed becomes true only if nothing failed on the way.
void frmDataFormEx::Impl::requestDataForm(std::shared_ptr<clsDataSource> &ds, int32_t action, const QString &keys,
                                          com::Variant &oid, bool &managed)
{
    exShown([&] {
        QString send = keys;
        const auto df = clsKestrelForm::Implicit()->GetDataForm(ds, q, send);
        ds = df->DataSource();
        // Counted on the nested form's data source, after ds was replaced. With 3 rows scroll is
        // true and EditRow or ShowRow receives it; with 1 row, or no data source, it is false.
        // Adding a row takes no such flag.
        const bool scroll = ds && ds->RowCount(false) > 1;
        if (action == 0) oid = df->AddRow();
        else if (action == 1) oid = df->EditRow(true, {}, scroll);
        else if (action == 2) oid = df->ShowRow(true, scroll);
        managed = true;
        // Brings this form back to the front once the nested call has returned; after an error
        // this step is skipped.
        q->activateWindow();
    });
}

// Picks the editor by the column's data type. The value is handed over only to the file, image and
// URL editor, as text; the large text and date editors get the position on screen instead.
void frmDataFormEx::Impl::requestFieldManager(std::shared_ptr<clsDataSource> &ds, const com::Variant &item,
                                              const com::Variant &value, int32_t y, int32_t x, bool readOnly,
                                              bool &managed)
{
    exShown([&] {
        // Resolved against the panel's data source before open() replaces ds; from then on the
        // column is passed by name, so that the new form can find it in its own data source.
        const auto column = ds->ColField(item);
        // Kept as a lambda so that the data form is created, and ds replaced, only for a type that
        // has an editor here; for other types ds is left untouched.
        const auto open = [&] {
            const auto df = clsKestrelForm::Implicit()->GetDataForm(ds, q);
            ds = df->DataSource();
            return df;
        };
        switch (column->dataType()) {
        case krxdTextFilePath:
        case krxdImageFilePath:
        case krxdTextFileEmbedded:
        case krxdImageFileEmbedded:
        case krxdTextURL: open()->ShowFieldImaging(column->Name(false), readOnly, value.toString()); break;
        case krxdLargeText:
        case krxdBlob: open()->ShowTextEdit(com::Variant(column->Name(false)), y, x, readOnly); break;
        case krxdDate:
        case krxdTime:
        case krxdDateTime: open()->ShowTimeSet(com::Variant(column->Name(false)), y, x, readOnly); break;
        // Leaves the lambda before managed is set, so the panel sees that the request was not
        // taken up, and no error is shown.
        default: return;
        }
        managed = true;
    });
}

// The data source's field, reference and row events, forwarded to the
// application with the form's data source; their errors are shown and do
// not stop what raised them.
void frmDataFormEx::Impl::listenForFunctions()
{
    // Both the events object and the listening token must be set before this is called; when
    // either is null nothing is connected and the application hears none of these three events.
    if (!m_objDSEvents || !m_dsListenToken) return;
    m_objDSEvents->OnUpdateField.connect(m_dsListenToken, [this](clsDataSource &, QString &column) {
        if (const auto handler = formFunctions())
            exShown([&] { handler->OnUpdateField(m_objDS, m_objCustPanel, column); }, QStringLiteral("[OnUpdateField]"));
    });
    // The last flag of the event is left unnamed: the handler does not see it and it stays as it
    // came.
    m_objDSEvents->OnUpdateReferenceComplete.connect(
        m_dsListenToken, [this](clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &deleted, bool &) {
            if (const auto handler = formFunctions())
                exShown([&] { handler->OnUpdateReference(m_objDS, m_objCustPanel, name, referenced, deleted); },
                        QStringLiteral("[OnUpdateReferenceComplete]"));
        });
    // The row event is forwarded only while the form's data source reports that it is validating
    // the row; at other moments, or with no row in the form, it is ignored.
    m_objDSEvents->OnUpdateRow.connect(m_dsListenToken, [this](clsDataSource &) {
        if (!m_objDS || !m_objDS->RowValidating()) return;
        if (const auto handler = formFunctions())
            exShown([&] { handler->OnUpdateValidating(m_objDS, m_objCustPanel); },
                    QStringLiteral("[OnUpdateRow.Validating]"));
    });
}

// ---- the functions offered ------------------------------------------------------------------------

void frmDataFormEx::Impl::FillFunctionList()
{
    // Needs m_objDS to be set, as it is used without a test. The table's name selects both the
    // functions to offer and the remembered choice.
    const QString table = m_objDS->Table()->ObjectName();
    const QString last = vb::GetSetting(kExFunctionsApp, table, QStringLiteral("LastFunction"));
    const auto entry = clsKestrelForm::Implicit();
    const QString names = entry->GetFunctionNames(table);
    // Cleared before the test for no names, so that a table without functions does not keep the
    // previous entries.
    cboFunctions->clear();
    if (names.isEmpty()) return;
    int selected = -1;
    // Empty parts are skipped but names are not trimmed: "A,,B" gives A and B, while "A, B" looks
    // up " B" with its leading space.
    for (const QString &name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto function = entry->GetFunction(com::Variant(name));
        // With maintenance data on, every function is offered. Otherwise the form's mode picks the
        // permission, and read-only is tested before new row: a new row in a show-only form asks
        // CanUserView, not CanUserAdd.
        bool allowed = cdpControls->MaintenanceData();
        if (!allowed) {
            if (cdpControls->ReadOnly() || m_blnShowOnly) allowed = function->CanUserView();
            else if (m_blnNewRow) allowed = function->CanUserAdd();
            else allowed = function->CanUserEdit();
        }
        if (!allowed) continue;
        // The user sees the description, while the name is stored as the item's data, from which
        // cmdExecuteFunction_Click reads it back.
        if (const auto icon = function->Icon()) cboFunctions->addItem(QIcon(QPixmap::fromImage(icon->image())), function->Description(), function->name());
        else cboFunctions->addItem(function->Description(), function->name());
        // Position in the list, not among the names, since refused functions are not added. With
        // A, B and C, B refused and "c" remembered, C is the second item and selected becomes 1.
        if (function->name().compare(last, Qt::CaseInsensitive) == 0) selected = cboFunctions->count() - 1;
    }
    // Falls back to the first function when the remembered one is missing or no longer allowed; an
    // empty list stays without a selection, which cmdExecuteFunction_Click takes as nothing to
    // run.
    if (cboFunctions->count() > 0) cboFunctions->setCurrentIndex(selected >= 0 ? selected : 0);
}

void frmDataFormEx::Impl::cmdExecuteFunction_Click()
{
    const int index = cboFunctions->currentIndex();
    if (index < 0 || !m_objDS) return;
    // Taken before the function runs, so the name saved at the end is the one chosen even if the
    // list is refilled meanwhile.
    const QString name = cboFunctions->itemData(index).toString();
    exShown([&] {
        QString all = QStringLiteral("ALL");
        cdpControls->SetParentIdentifyDisable(all);
        ui::Screen::setMousePointer(ui::vbDefault);
        clsKestrelForm::Implicit()->ExecuteFunction(com::Variant(name), m_objDS, m_objCustPanel);
        tmFunc->setEnabled(false);
        pnlButtons->update();
        // Comes last, so a function that fails with a ComError is not remembered and the earlier
        // choice stays; the timer and the button bar are then left as they were too.
        vb::SaveSetting(kExFunctionsApp, m_objDS->Table()->ObjectName(), QStringLiteral("LastFunction"), name);
    });
}

} // namespace kforms
