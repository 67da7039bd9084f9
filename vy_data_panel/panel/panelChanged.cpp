// The changed fields are checked against the unique keys after the data
// source's events, never inside them: the fields of the panel's own table
// first, then those of its parents from the nearest up. A key the user
// accepts as the existing row's moves the panel to that row.

#include "vy_data_panel/panel/panel_p.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

namespace vy {

namespace {

// Sets the guard while a pass runs and enters the busy state for it
// unless the panel already was busy; both are put back however it ends.
class PassScope {
public:
    explicit PassScope(ctlVyDataPanel::Impl &panel) : m_panel(panel), m_enteredBusy(!panel.busy)
    {
        m_panel.processingChanges = true;
        if (m_enteredBusy) m_panel.SetBusy(true, false);
    }
    ~PassScope()
    {
        m_panel.processingChanges = false;
        if (m_enteredBusy) {
            try {
                m_panel.SetBusy(false, false);
            } catch (const com::ComError &) {
                // Leaving the busy state only re-enables and refocuses.
            }
        }
    }
    PassScope(const PassScope &) = delete;
    PassScope &operator=(const PassScope &) = delete;

private:
    ctlVyDataPanel::Impl &m_panel;
    bool m_enteredBusy;
};

} // namespace

bool ctlVyDataPanel::ProcessChangedFields()
{
    QString none;
    return ProcessChangedFields(none, false, false);
}

bool ctlVyDataPanel::ProcessChangedFields(QString &p_sCustomChangedFields, bool p_blnDisableIgnoreParent,
                                          bool p_blnDisableConfirmation)
{
    return d->ProcessChangedFields(p_sCustomChangedFields, p_blnDisableIgnoreParent, p_blnDisableConfirmation);
}

bool ctlVyDataPanel::Impl::ProcessChangedFields(QString &custom, bool disableIgnoreParent, bool disableConfirmation)
{
    const bool given = !custom.isEmpty();
    // The hourglass is up while a check asks its question: a timer's pass
    // must not start a second one meanwhile.
    const bool changesWaiting = !changedFields.isEmpty() && ui::MousePointer(q) != ui::vbHourglass;
    if (!changesWaiting && !given) return false;
    if (!ds || ds->RowInvalid() || processingChanges) return false;

    bool result = false;
    QString field;
    const PassScope pass(*this);
    try {
        processedFields = changedFields;
        QString &work = given ? custom : changedFields;
        const auto ownTable = ds->Table();
        const auto tableOf = [&](const QString &name) {
            const auto table = ownTable->SearchColInTableChain(name, false);
            if (!table)
                throw com::ComError(krxrInvalidArgument, QStringLiteral("ctlVyDataPanel"),
                                    QStringLiteral("Campo <") + name + QStringLiteral("> non trovato nella tabella ")
                                        + ownTable->Name());
            return table;
        };
        // The last entry is what follows the final comma: normally nothing.
        QStringList items = work.split(QLatin1Char(','));
        for (qsizetype i = 0; i + 1 < items.size(); ++i) {
            field = items[i];
            if (field.trimmed().isEmpty()) continue;
            QString key = tableOf(items[i])->ObjectName();
            for (qsizetype j = i + 1; j + 1 < items.size(); ++j) {
                if (items[j].trimmed().isEmpty()) continue;
                if (tableOf(items[j])->HaveParent(key)) {
                    std::swap(items[i], items[j]);
                    key = tableOf(items[i])->ObjectName();
                }
            }
        }
        work = items.join(QLatin1Char(','));

        while (!work.isEmpty()) {
            const qsizetype comma = work.indexOf(QLatin1Char(','));
            field = comma < 0 ? work : work.left(comma);
            work = comma < 0 ? QString() : work.mid(comma + 1);
            if (field.trimmed().isEmpty()) continue;
            if (!ds->IsColTypeField(com::Variant(field)) || !ds->ColField(com::Variant(field))->IndexedField(true))
                continue;
            bool stop = false;
            if (ownTable->Columns()->Exist(field, false)) {
                if (CheckUniqueIndexData(field, false, disableIgnoreParent, disableConfirmation, stop)) {
                    TakeOverIdentifiedRow();
                    result = true;
                    break;
                }
                if (stop) break;
                continue;
            }
            const DataSourcePtr level = GetFieldDataSource(field);
            if (!level || !level->RowChanging(false, false)) continue;
            if (q->MissingFieldValue(field)) continue;
            if (CheckUniqueIndexData(field, false, disableIgnoreParent, disableConfirmation, stop)) {
                if (given) result = true;
            } else if (stop) {
                break;
            }
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()) + QStringLiteral("\r\r") + e.source(), ui::vbOKOnly,
                   QStringLiteral("ProcessChangedFields: ") + field);
    }
    return result;
}

void ctlVyDataPanel::Impl::TakeOverIdentifiedRow()
{
    // Nothing of the cancelled row may reach the editors while the panel
    // looks for the existing one.
    eventLinks.reset();
    ds->CancelRow();
    if (!ds->FindRowOID(identifiedOID, false) && !ds->FindRowOID(identifiedOID, true)) {
        if (!ds->Filter().isEmpty()) {
            ds->setFilter({});
            ds->Refresh(false, true, false);
        }
        const DataSourcePtr container = ds->ContainerDataSource();
        if (ds->RowCount(false) == 0 && container && !ds->ContainerForSelection()) {
            const auto reference = ds->ContainerReference();
            const bool link = !reference->ReferencedOwner()
                              || ui::MsgBox(QStringLiteral("Confermi l'impostazione dell'elemento identificato ?"),
                                            ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
                                     == ui::vbYes;
            if (link) {
                container->SetReference(reference->Name(), identifiedOID, false, false, false, false, false);
                ds->Refresh(false, true, false);
            }
        }
    }
    RefreshDataBinding(ds);
    dsEvents = ds->Events();
    connectEvents();
    com::Variant oid = identifiedOID;
    raise([&] { emit q->OnDataDuplicateIdentified(ds, oid); });
}

} // namespace vy
