// The lookup box of a single reference runs its own typed search and help;
// the panel writes the row chosen, lets the host answer a text that found
// nothing before offering to insert it, turns keys on a locked box into
// the reference commands, and proposes an entry on a new row.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "connection/clsConnection.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "os/modOSWinUtil_ui.h"

#include "ui/controls/Tag.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QApplication>

namespace vy {

namespace {

QString rightTrimmed(QString s)
{
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

} // namespace

void ctlVyDataPanel::Impl::wireReferenceEditor(ctlVyDataReference *box)
{
    QObject::connect(box, &ctlVyDataReference::DblClick, q, [this, box] { openReference(box); });
    QObject::connect(box, &ctlVyDataReference::KeyDown, q,
                     [this, box](int16_t &key, int16_t shift) { referenceKeyDown(box, key, shift); });
    QObject::connect(box, &ctlVyDataReference::OnSetReference, q, [this, box](com::Variant &oid, bool &managed) {
        const bool entered = !busy;
        if (entered) SetBusy(true, false);
        managed = true;
        try {
            box->DataSource()->SetReference(box->ReferenceName(), com::Variant(QStringLiteral("OID:") + oid.toString()),
                                            false, false, false, false, false);
        } catch (const com::ComError &e) {
            // The box is not told: the error waits as the library's saved
            // error for whoever asks next.
            modGlobal::SaveError(e);
        }
        if (entered) SetBusy(false, false);
    });
    QObject::connect(box, &ctlVyDataReference::OnSearchNotFound, q,
                     [this, box](const QString &text) { referenceSearchNotFound(box, text); });
    QObject::connect(box, &ctlVyDataReference::OnSearchMoreRequest, q, [this, box](const QString &text) {
        const QString saved = pendingSendKeys;
        pendingSendKeys = text;
        openReference(box);
        pendingSendKeys = saved;
    });
    QObject::connect(box, &ctlVyDataReference::OnInsertRequest, q, [this, box](bool &managed) {
        try {
            if (!ds || ds->RowInvalid()) return;
            const auto reference = box->DataSource()->ColReference(com::Variant(box->ReferenceName()));
            if (!q->ReadOnly() && reference->ReferencedTable()->CanUserAdd()) {
                AddReferencedRow(box, {});
                managed = true;
            }
        } catch (const com::ComError &e) {
            ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly);
        }
    });
    QObject::connect(box, &ctlVyDataReference::GotFocusAfterHelp, q, [this, box] {
        const QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == q || q->isAncestorOf(focus))) referenceEntered(box);
    });
}

void ctlVyDataPanel::Impl::openReference(ctlVyDataReference *box)
{
    try {
        const QString field = GetControlFieldName(box, false);
        if (!IsFieldLocked(field, false)) {
            const DataSourcePtr owner = GetControlDataSource(box);
            const auto reference = owner->ColReference(com::Variant(field));
            if (!reference->ReferencedOwner()) SelectReferencedRows(box);
            else if (owner->ReferenceEmpty(com::Variant(field))) AddReferencedRow(box, {});
            else OpenReferencedRow(box, false);
        }
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

void ctlVyDataPanel::Impl::referenceKeyDown(ctlVyDataReference *box, int16_t &keyCode, int16_t shift)
{
    try {
        const QString field = GetControlFieldName(box, false);
        if (keyCode == ui::vbKeyF2) {
            q->SetFocusControl(field, false);
            openReference(box);
            keyCode = 0;
            return;
        }
        if (IsFieldLocked(field, false) || !box->Locked()) return;
        const DataSourcePtr owner = GetControlDataSource(box);
        const auto reference = owner->ColReference(com::Variant(field));
        const bool owned = reference->ReferencedOwner();
        const bool empty = owner->ReferenceEmpty(com::Variant(field));
        const auto choose = [&] {
            q->SetFocusControl(field, false);
            QueueReferenceCommand(!owned ? QStringLiteral("mnuSelRef")
                                         : (empty ? QStringLiteral("mnuAddRef") : QStringLiteral("mnuEditRef")));
            keyCode = 0;
        };
        if (shift == 0) {
            switch (keyCode) {
            case ui::vbKeyInsert:
                q->SetFocusControl(field, false);
                QueueReferenceCommand(QStringLiteral("mnuAddRef"));
                keyCode = 0;
                return;
            case ui::vbKeyDelete:
            case ui::vbKeyBack:
                if (reference->MinRequired() == 0) {
                    RemoveReference(box);
                    return;
                }
                if (keyCode == ui::vbKeyDelete) {
                    choose();
                    return;
                }
                break;
            case ui::vbKeyAdd:
            case ui::vbKeyLeft:
            case ui::vbKeyRight: choose(); return;
            case ui::vbKeyDivide:
            case ui::vbKeyMultiply:
                QueueReferenceCommand(QStringLiteral("mnuEditRef"));
                keyCode = 0;
                return;
            default: break;
            }
        }
        if (keyCode == ui::vbKeyEscape) return;
        QString text;
        if (!::modOSWinUtil::KeyCodeToSendKeys(keyCode, text)) return;
        if (!owned) {
            pendingSendKeys = text;
            QueueReferenceCommand(QStringLiteral("mnuSelRef"));
        } else if (empty) {
            pendingSendKeys = text;
            QueueReferenceCommand(QStringLiteral("mnuAddRef"));
        } else {
            QueueReferenceCommand(QStringLiteral("mnuEditRef"));
        }
        keyCode = 0;
    } catch (const com::ComError &e) {
        ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly);
    }
}

void ctlVyDataPanel::Impl::referenceEntered(ctlVyDataReference *box)
{
    try {
        if (activeEditor() != box || !ds) return;
        if (ds->Connection() && ds->Connection()->Querying()) return;
        if (changedFields != processedFields && q->ProcessChangedFields()) return;
        RefreshFindButton();
        if (IsUserNavigating()) {
            lastRefControlTag = ui::Tag(box);
            return;
        }
        if (ui::Tag(box) == lastRefControlTag || !rightTrimmed(box->Text()).isEmpty() || !ds->RowAdding()) return;
        const auto reference = GetControlDataSource(box)->ColReference(com::Variant(box->ReferenceName()));
        if (reference->ReferencedOwner()) AddReferencedRow(box, {});
        else if (proposeRefSelection) box->HelpActivation(rhaActivate);
    } catch (const com::ComError &e) {
        showMessage(e.description(), QStringLiteral("Reference_GotFocus"));
    }
}

void ctlVyDataPanel::Impl::referenceSearchNotFound(ctlVyDataReference *box, const QString &searched)
{
    try {
        if (!ds || ds->RowInvalid()) return;
        DataSourcePtr owner = box->DataSource();
        QString name = GetControlFieldName(box, false);
        QString text = searched;
        bool managed = false;
        raise([&] { emit q->OnReferenceSearchNotFound(owner, name, text, managed); });
        if (managed) return;
        const auto reference = owner->ColReference(com::Variant(box->ReferenceName()));
        const QString caption = reference->PresentationName(false);
        if (text.isEmpty() || !reference->ReferencedTable()->CanUserAdd() || q->ReadOnly()) {
            ui::MsgBox(QStringLiteral(" '") + text + QStringLiteral("' non trovato"), ui::vbInformation | ui::vbOKOnly,
                       caption);
            return;
        }
        if (ui::MsgBox(QStringLiteral(" '") + text + QStringLiteral("' non trovato...\r\rVuoi inserirlo?"),
                       ui::vbInformation | ui::vbYesNo | ui::vbDefaultButton2, caption)
            == ui::vbYes) {
            AddReferencedRow(box, text);
            referenceEntered(box);
        }
    } catch (const com::ComError &e) {
        raisingEvent = false;
        ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly);
    }
}

void ctlVyDataPanel::Impl::referenceUpdateComplete(clsDataSource &source, const std::shared_ptr<clsDataSource> &referenced,
                                                   const QString &name, bool deleted, bool before)
{
    try {
        if (before) {
            if (!referenced) return;
            const bool customOID = !source.Table()->Columns()->CustomOIDColumnName().isEmpty()
                                   || !referenced->Table()->Columns()->CustomOIDColumnName().isEmpty();
            if (!customOID && !deleted) return;
        }
        if (!q->ExistFieldControl(name)) return;
        const auto reference = source.ColReference(com::Variant(name));
        if (!IsFieldViewable(name, false, nullptr, reference.get()) || reference->SystemReference()) return;
        QWidget *editor = GetFieldEditor(name);
        if (!qobject_cast<ctlVyDataReference *>(editor))
            ReloadReferenceEditor(editor, referenced, before && deleted, false);
    } catch (const com::ComError &e) {
        modGlobal::SaveError(e);
        showMessage(e.description(),
                    before ? QStringLiteral("OnBeforeUpdateReferenceComplete") : QStringLiteral("OnUpdateReferenceComplete"));
    }
}

} // namespace vy
