// The panel opens no window of its own: a row list or a data form is asked
// of the form's panel manager, and of the host (its request signals) when
// there is no manager or the manager left the request alone. On these
// requests the panel chooses, creates or copies the parent row of a level.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

namespace vy {

namespace {

bool isNullOrEmpty(const com::Variant &v) { return v.isMissing() || v.isNull() || v.isEmpty(); }

// The busy flag alone (no busy display) held while a request's window is open.
class BusyFlag {
public:
    explicit BusyFlag(bool &busy, bool on) : m_busy(busy), m_saved(busy)
    {
        if (on) m_busy = true;
    }
    ~BusyFlag() { m_busy = m_saved; }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

private:
    bool &m_busy;
    bool m_saved;
};

} // namespace

bool ctlVyDataPanel::Impl::RequestDataRows(DataSourcePtr &rows, const QString &sendKeys, bool selectionEnabled,
                                          const QString &descriptionColumn, const QString &codeColumn,
                                          bool readOnlyForManager, bool readOnlyForHost, com::Variant &oid)
{
    bool managed = false;
    if (auto *manager = qobject_cast<ctlVyDataPnlManager *>(panelManager.data()))
        manager->RequestDataRows(rows, sendKeys, -1, -1, selectionEnabled, descriptionColumn, codeColumn,
                                 readOnlyForManager, oid, managed);
    if (managed) return true;
    raise([&] {
        emit q->OnRequestDataRows(rows, sendKeys, -1, -1, selectionEnabled, descriptionColumn, codeColumn,
                                  readOnlyForHost, oid, managed);
    });
    if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
    return managed;
}

bool ctlVyDataPanel::Impl::RequestDataForm(DataSourcePtr &rows, int32_t action, const QString &sendKeys,
                                          com::Variant &oid)
{
    bool managed = false;
    if (auto *manager = qobject_cast<ctlVyDataPnlManager *>(panelManager.data())) {
        // A shown row and a copy being added give the manager the OID by value.
        com::Variant copy = oid;
        const bool byValue = action == kraRowShow || (action == kraRowAdd && oid.isNull());
        manager->RequestDataForm(rows, action, sendKeys, -1, -1, byValue ? copy : oid, managed);
    }
    if (managed) return true;
    raise([&] { emit q->OnRequestDataForm(rows, action, sendKeys, -1, -1, oid, managed); });
    if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
    return managed;
}

void ctlVyDataPanel::SetParentIdentifyDisable(QString &p_strNames)
{
    d->parentIdentifyDisable = p_strNames.isEmpty() ? QStringList() : p_strNames.split(QLatin1Char(','));
}

void ctlVyDataPanel::Impl::addParentIdentifyDisable(const QString &name)
{
    const QString joined = parentIdentifyDisable.join(QLatin1Char(','));
    if (joined.isEmpty()) {
        parentIdentifyDisable = QStringList{name};
        return;
    }
    if (!(QLatin1Char(',') + joined + QLatin1Char(','))
             .contains(QLatin1Char(',') + name + QLatin1Char(','), Qt::CaseInsensitive))
        parentIdentifyDisable = (joined + QLatin1Char(',') + name).split(QLatin1Char(','));
}

void ctlVyDataPanel::Impl::SetParentRowAtLevel(int16_t level, const com::Variant &oid, bool copy)
{
    const bool entered = !busy;
    if (entered) SetBusy(true, false);
    try {
        const DataSourcePtr child = ds->GetParentDataSource(int16_t(level - 1));
        if (!isNullOrEmpty(oid) || isNullOrEmpty(child->ParentRowOID({}))) {
            child->SetParent(oid, {});
        } else {
            // A new row takes the place of the current parent: it is never
            // to be identified as the existing row whose values it copies.
            const DataSourcePtr parent = ds->GetParentDataSource(level);
            const DataSourcePtr added = copy ? parent->CopyNewRow({}, {}, nullptr) : parent->NewRow();
            addParentIdentifyDisable(added->Table()->ObjectName());
            child->SetParent(added->ThisDS(), {});
        }
    } catch (const com::ComError &e) {
        if (entered) SetBusy(false, false);
        showMessage(e.description(), QStringLiteral("Errore in impostazione Parent"));
        return;
    }
    if (entered) SetBusy(false, false);
}

void ctlVyDataPanel::Impl::RequestParentRows(int16_t level)
{
    const DataSourcePtr child = ds->GetParentDataSource(int16_t(level - 1));
    DataSourcePtr rows = child->GetParentSelection(vybDefault, oqoComplete, {}, false, {}, {}, 0);
    com::Variant selected = child->ParentRowOID({});
    bool managed = false;
    {
        const BusyFlag flag(busy, true);
        managed = RequestDataRows(rows, pendingSendKeys, true, {}, {}, false, false, selected);
    }
    if (!selected.isEmpty() && managed) SetParentRowAtLevel(level, selected, false);
    pendingSendKeys.clear();
}

} // namespace vy
