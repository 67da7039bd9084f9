// The panel follows its data source: a move or a refresh shows the new row
// (or composes again), a changed value shows in its editor and joins the
// changed-field list, a state change relocks the editors and tells the
// host, a row that cannot be shown empties the panel.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/TabStrip.h"
#include "ui/controls/Timer.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <algorithm>

namespace vy {

void ctlVyDataPanel::Impl::connectEvents()
{
    auto token = std::make_shared<int>(0);
    eventLinks = token;
    if (!dsEvents) return;
    dsEvents->OnMove.connect(token, [this](clsDataSource &s) {
        const HandlerScope inHandler(handlerDepth);
        onMove(s);
    });
    dsEvents->OnExAfterCancelRow.connect(token, [this](clsDataSource &s, bool, bool, bool) {
        const HandlerScope inHandler(handlerDepth);
        if (!dataInvalid) onMove(s);
        showRequiredActivated = false;
    });
    // A row written or deleted starts the next one without the required
    // colour, which only a refused row switches on; repainting waits for
    // the next recolouring.
    dsEvents->OnExAfterUpdateRow.connect(token, [this](clsDataSource &, bool, bool, bool) { showRequiredActivated = false; });
    dsEvents->OnExAfterDeleteRow.connect(token, [this](clsDataSource &, com::Variant &, bool, bool) {
        showRequiredActivated = false;
    });
    dsEvents->OnStateChange.connect(token, [this](clsDataSource &s, bool &, QString &) {
        const HandlerScope inHandler(handlerDepth);
        onStateChange(s);
    });
    dsEvents->OnRefreshRecordset.connect(token, [this](clsDataSource &) {
        const HandlerScope inHandler(handlerDepth);
        onRefreshRecordset();
    });
    dsEvents->OnUpdateField.connect(token, [this](clsDataSource &s, QString &column) {
        const HandlerScope inHandler(handlerDepth);
        if (ds && ds->RowCanceling()) return;
        try {
            onUpdateField(s, column);
        } catch (const com::ComError &e) {
            showError(e, QStringLiteral("OnUpdateField"));
        }
    });
    dsEvents->OnSetParent.connect(token, [this](clsDataSource &s, QString &) {
        const HandlerScope inHandler(handlerDepth);
        if (!ds || ds->RowCanceling()) return;
        try {
            // Every level is bound again, the new parent's among them.
            RefreshDataBinding(ds);
            onUpdateField(s, s.Table()->ParentOIDColumnName({}, false));
        } catch (const com::ComError &e) {
            showError(e, QStringLiteral("OnSetParent"));
        }
    });
    dsEvents->OnNewRow.connect(token, [this](clsDataSource &) {
        const HandlerScope inHandler(handlerDepth);
        lastActiveField.clear();
        // A data source tells no move for the first new row after its rows
        // were read (no move is recorded while reading): the editors would
        // go on showing the row read, references included.
        if (!movedToNewRow && !dataInvalid && ds && tsFieldGroups->Tabs().Count() > 0) RefreshDataBinding(ds);
        movedToNewRow = false;
    });
    dsEvents->OnCancelRow.connect(token, [this](clsDataSource &) {
        const HandlerScope inHandler(handlerDepth);
        ResetChangedFieldLists();
    });
    dsEvents->OnUpdateRow.connect(token, [this](clsDataSource &) {
        const HandlerScope inHandler(handlerDepth);
        CommitEditingControl(false);
        ResetChangedFieldLists();
    });
    dsEvents->OnBeforeUpdateReferenceComplete.connect(
        token, [this](clsDataSource &s, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &deleted, bool &) {
            const HandlerScope inHandler(handlerDepth);
            referenceUpdateComplete(s, referenced, name, deleted, true);
        });
    dsEvents->OnUpdateReferenceComplete.connect(
        token, [this](clsDataSource &s, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &deleted, bool &) {
            const HandlerScope inHandler(handlerDepth);
            referenceUpdateComplete(s, referenced, name, deleted, false);
        });
    dsEvents->OnClose.connect(token, [this](clsDataSource &) {
        const HandlerScope inHandler(handlerDepth);
        dataInvalid = true;
        ClearPanelView();
    });
}

void ctlVyDataPanel::Impl::onMove(clsDataSource &source)
{
    if (source.RowDeleting() || source.RefreshInProgress() || !q->window()) return;
    try {
        CloseFieldContentHelp();
        ResetChangedFieldLists();
        showRequiredActivated = false;
        if (source.RowDeleted() || source.DataEmpty()) {
            RefreshAllStatusHeaders();
            if (busy) dataInvalid = true;
            else NotifyDataInvalid();
            return;
        }
        dataInvalid = false;
        movedToNewRow = source.RowAdding();
        rowLocked = source.RowAdding() ? false : source.LockedRowByOther();
        const bool rebuild = rebuildOnNextMove;
        rebuildOnNextMove = false;
        if (rebuild || tsFieldGroups->Tabs().Count() == 0) q->ReBuildPanel();
        else RefreshDataBinding(ds);
    } catch (const com::ComError &e) {
        showError(e, QStringLiteral("OnMove"));
        return;
    }
    try {
        const com::Variant before = ds->RowInvalid() ? com::Variant() : ds->RowOID(false);
        raise([&] { emit q->OnMoveRow(ds); });
        if (ds && (ds->RowInvalid() || !modGlobal::IsSameOID(before, ds->RowOID(false)))) RefreshDataBinding(ds);
        // The user goes on in the field he was in, on the row moved to.
        if (ds && !ds->RowCanceling() && !ds->EOF_() && !ds->BOF() && hasFocus) q->ActivateLastValidInputControl();
    } catch (const com::ComError &) {
        // The host's handler cannot stop the panel following its row.
    }
}

void ctlVyDataPanel::Impl::onStateChange(clsDataSource &source)
{
    if (!q->window() || !ds) return;
    try {
        stateChanged(source);
    } catch (const com::ComError &e) {
        showError(e, QStringLiteral("OnStateChange"));
    }
}

void ctlVyDataPanel::Impl::stateChanged(clsDataSource &source)
{
    if (dataInvalid) dataInvalid = source.RowInvalid();
    RefreshAllStatusHeaders();
    if (tsFieldGroups->Tabs().Count() > 0) {
        // A state change that leaves everything the editors' lock state and
        // colours follow as it was (a child row written under the same
        // header) repaints nothing.
        const QString key = lockAndColourKey();
        if (key != shownLockAndColourKey) {
            RefreshControlsLockState();
            if (showRequiredBackColor != vybFalse) ApplyColors();
            shownLockAndColourKey = key;
        }
    } else {
        com::Variant none;
        Compose(ds, ds->RowAdding(), composeReadOnly, invertParent, none);
    }
    DataSourcePtr changed = source.shared_from_this();
    raise([&] { emit q->OnDataStateChange(changed); });
}

QString ctlVyDataPanel::Impl::lockAndColourKey() const
{
    QString key = QString::number(editorsGeneration) + QLatin1Char('|') + lockOverrides + QLatin1Char('|')
                  + QString::number(colorMap) + QLatin1Char('|') + QString::number(int(showRequiredBackColor))
                  + (requiredColouring() ? u'R' : u'-') + (maintenanceData ? u'M' : u'-') + (rowLocked ? u'L' : u'-')
                  + (q->ReadOnly() ? u'O' : u'-') + (dataInvalid ? u'I' : u'-');
    DataSourcePtr level = ds;
    while (level) {
        key += QLatin1Char('|') + level->ObjectName() + (level->RowInvalid() ? u'I' : u'-') + (level->RowAdding() ? u'A' : u'-');
        if (!level->Table()->HaveParent()) break;
        level = level->GetParent(true);
    }
    return key;
}

void ctlVyDataPanel::Impl::onRefreshRecordset()
{
    if (!ds || ds->RowCanceling()) return;
    try {
        ResetChangedFieldLists();
        dataInvalid = false;
        if (tsFieldGroups->Tabs().Count() > 0) {
            RefreshDataBinding(ds);
        } else {
            com::Variant none;
            Compose(ds, ds->RowAdding(), composeReadOnly, invertParent, none);
        }
        RefreshControlsLockState();
    } catch (const com::ComError &e) {
        // The last step the layout passed tells which field failed.
        showError(e, QStringLiteral("OnRefreshRecordset (") + QString::number(traceStep) + QStringLiteral("): ")
                         + traceFieldName);
    }
}

void ctlVyDataPanel::Impl::onUpdateField(clsDataSource &source, const QString &column)
{
    AddChangedField(column);
    if (q->ExistFieldControl(column)) {
        if (ds->IsColTypeField(com::Variant(column))) RebindField(column);
        // A required field filled or emptied changes its colour; no other
        // value does.
        if (showRequiredBackColor != vybFalse && requiredColouring() && valueColoured(column))
            ApplyControlColors(GetFieldEditor(column), column);
    }
    // The changes are looked at once the event is over (keys identifying
    // another row, parents to associate); a row being copied is not the
    // user's typing.
    if (!source.RowCopying()) tmFunc->setEnabled(true);
}

bool ctlVyDataPanel::Impl::valueColoured(const QString &field) const
{
    const DataSourcePtr level = GetFieldDataSource(field.toUpper());
    const DataSourcePtr source = level ? level : ds;
    if (source->IsColTypeReference(com::Variant(field))) return source->ColReference(com::Variant(field))->MinRequired() != 0;
    return source->ColExist(field) && source->ColField(com::Variant(field))->Required();
}

void ctlVyDataPanel::Impl::AddChangedField(const QString &column)
{
    // Blank once its trailing blanks are gone: blank throughout.
    if (std::all_of(column.cbegin(), column.cend(), [](QChar c) { return c.isSpace(); }) || column == QLatin1String("OID"))
        return;
    const QString entry = column + QLatin1Char(',');
    QString list = QLatin1Char(',') + changedFields;
    if (list.contains(QLatin1Char(',') + entry)) list.remove(list.indexOf(QLatin1Char(',') + entry) + 1, entry.size());
    changedFields = list.mid(1) + entry;
    QString pending = QLatin1Char(',') + pendingUniqueness;
    if (pending.contains(QLatin1Char(',') + entry)) {
        pending.remove(pending.indexOf(QLatin1Char(',') + entry) + 1, entry.size());
        pendingUniqueness = pending.mid(1);
    }
    processedFields.clear();
}

void ctlVyDataPanel::Impl::ResetChangedFieldLists()
{
    if (ds && ds->RowChanging(false, false)) return;
    changedFields.clear();
    processedFields.clear();
    pendingUniqueness.clear();
}

void ctlVyDataPanel::Impl::BindDataControls(const DataSourcePtr &level)
{
    for (const auto &c : controls) {
        QWidget *w = c;
        if (!w || !IsDataControl(w, false) || IsCustomControl(w)) continue;
        if (GetControlDataSource(w) != level) continue;
        const QString field = GetControlFieldName(w, false);
        if (level->IsColTypeField(com::Variant(field))) {
            RebindField(field);
        } else if (auto *reference = qobject_cast<ctlVyDataReference *>(w)) {
            DataSourcePtr container = level;
            reference->ManageReference(container, com::Variant(field));
        } else if (level->IsColTypeReference(com::Variant(field))) {
            ReloadReferenceEditor(w, multipleReferenceRows(field, level, false), false, true);
        }
    }
}

void ctlVyDataPanel::Impl::RefreshDataBinding(const DataSourcePtr &source)
{
    if (!source) return;
    const bool wasBusy = busy;
    if (!wasBusy) SetBusy(true, false);
    try {
        BindDataControls(source);
        DataSourcePtr level = source;
        while (level->Table()->HaveParent()) {
            level = level->GetParent(true);
            if (!level) break;
            BindDataControls(level);
        }
        RefreshAllStatusHeaders();
        RefreshControlsLockState();
    } catch (const com::ComError &) {
        if (!wasBusy) SetBusy(false, false);
        throw;
    }
    if (!wasBusy) SetBusy(false, false);
}

void ctlVyDataPanel::Impl::ClearPanelView()
{
    try {
        UnloadDataControls(true);
    } catch (const com::ComError &) {
    }
    ClearFieldGroupTabs();
    cmdFind->hide();
}

void ctlVyDataPanel::Impl::NotifyDataInvalid()
{
    ClearPanelView();
    try {
        raise([&] { emit q->OnDataInvalid(ds); });
    } catch (const com::ComError &) {
    }
}

} // namespace vy

namespace vy {

void ctlVyDataPanel::Impl::RefreshApplyCancelButtons()
{
    placeApplyCancelButtons();
    keepGroupTabsClearOfButtons();
}

// The buttons go over the panel's top right corner, where a strip of tabs
// along the top runs too: while they show, the tabs and their scroll arrows
// end before them, every group within reach.
void ctlVyDataPanel::Impl::keepGroupTabsClearOfButtons()
{
    int corner = 0;
    if (!cmdApply->isHidden() && !cmdCancel->isHidden() && !tsFieldGroups->isHidden()) {
        const QRect strip(tsFieldGroups->mapTo(q, QPoint()), tsFieldGroups->size());
        const QRect buttons = QRect(cmdApply->mapTo(q, QPoint()), cmdApply->size())
                                  .united(QRect(cmdCancel->mapTo(q, QPoint()), cmdCancel->size()));
        if (strip.intersects(buttons)) corner = strip.right() - buttons.left() + 1;
    }
    tsFieldGroups->setFreeCorner(corner);
}

void ctlVyDataPanel::Impl::placeApplyCancelButtons()
{
    if (!enableApplyCancelKeys) {
        if (cmdApply->isVisible()) {
            cmdApply->hide();
            cmdCancel->hide();
        }
        return;
    }
    bool changing = false;
    try {
        changing = ds && hasFocus && ds->RowChanging(false, false);
    } catch (const com::ComError &) {
        // A row that cannot tell its state offers nothing to confirm.
    }
    if (!changing) {
        cmdApply->hide();
        cmdCancel->hide();
        return;
    }
    const ui::TwipsRect cancel = ui::twipsGeometry(cmdCancel);
    const ui::TwipsRect apply = ui::twipsGeometry(cmdApply);
    const double scaleWidth = ui::pixelsToTwipsX(q->width());
    const QRect cancelWas = cmdCancel->geometry(), applyWas = cmdApply->geometry();
    ui::setTwipsGeometry(cmdCancel, {scaleWidth - cancel.width, 0, cancel.width, cancel.height});
    ui::setTwipsGeometry(cmdApply, {scaleWidth - cancel.width - apply.width, 0, apply.width, apply.height});
    // Already shown on top where they stay (every busy state's end asks
    // again): raised again they would be painted again.
    const QObjectList &siblings = cmdCancel->parent()->children();
    const bool onTop = cmdApply->parent() == cmdCancel->parent() && siblings.size() >= 2
                       && siblings.last() == cmdCancel && siblings.at(siblings.size() - 2) == cmdApply;
    if (onTop && cmdApply->isVisible() && cmdCancel->isVisible() && cmdCancel->geometry() == cancelWas
        && cmdApply->geometry() == applyWas)
        return;
    for (QWidget *button : {static_cast<QWidget *>(cmdApply), static_cast<QWidget *>(cmdCancel)}) {
        button->raise();
        button->show();
    }
}

} // namespace vy
