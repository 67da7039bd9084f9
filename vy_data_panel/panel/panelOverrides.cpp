// The host's overrides of the panel's own lock and visibility rules: one
// list each, either "ALL,x" or entries ",field,x"; and the rules
// themselves where no entry decides.

#include "vy_data_panel/panel/panel_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "com/ComError.h"

namespace vy {

namespace {

int32_t lookup(const QString &list, const QString &name, QChar on, QChar off)
{
    const QString entry = QLatin1Char(',') + name + QLatin1Char(',');
    const qsizetype at = list.indexOf(entry);
    if (at >= 0) {
        const qsizetype letter = at + entry.size();
        if (letter < list.size()) {
            if (list.at(letter) == on) return -1;
            if (list.at(letter) == off) return 0;
        }
        return -2;
    }
    if (list == QStringLiteral("ALL,") + on) return -1;
    if (list == QStringLiteral("ALL,") + off) return 0;
    return -2;
}

// One field's entry edited as the override rules say; false when the
// field already had the requested state.
bool editEntry(QString &list, const QString &name, Kestrel_OptionBoolean value, QChar on, QChar off)
{
    const int32_t now = lookup(list, name, on, off);
    if ((now == -1 && value == vybTrue) || (now == 0 && value == vybFalse)) return false;
    if (now == -1 || now == 0) {
        const QChar letter = now == -1 ? on : off;
        if (list == QStringLiteral("ALL,") + letter) list.clear();
        else list.remove(QLatin1Char(',') + name + QLatin1Char(',') + letter);
    }
    if (value != vybDefault) list += QLatin1Char(',') + name + QLatin1Char(',') + (value == vybFalse ? off : on);
    return true;
}

QString allForm(Kestrel_OptionBoolean value, QChar on, QChar off, const QString &unchanged)
{
    if (value == vybTrue) return QStringLiteral("ALL,") + on;
    if (value == vybFalse) return QStringLiteral("ALL,") + off;
    if (value == vybDefault) return {};
    return unchanged;
}

} // namespace

int32_t ctlVyDataPanel::Impl::GetFieldLockOverride(const QString &name) const
{
    return lookup(lockOverrides, name, QLatin1Char('L'), QLatin1Char('U'));
}

int32_t ctlVyDataPanel::Impl::GetFieldViewOverride(const QString &name) const
{
    return lookup(viewOverrides, name, QLatin1Char('V'), QLatin1Char('H'));
}

bool ctlVyDataPanel::Impl::IsFieldViewable(const QString &name, bool ignoreOverride, const clsDefColumn *column,
                                           const clsDefReference *reference) const
{
    if (!ignoreOverride) {
        const int32_t o = GetFieldViewOverride(name);
        if (o != -2) return o == -1;
    }
    if (column) return column->CanUserView();
    if (reference) return reference->CanUserView();
    if (ds->IsColTypeReference(com::Variant(name))) return ds->ColReference(com::Variant(name))->CanUserView();
    return ds->ColField(com::Variant(name))->CanUserView();
}

bool ctlVyDataPanel::Impl::IsFieldLocked(const QString &field, bool ignoreOverride) const
{
    if (!ignoreOverride) {
        const int32_t o = GetFieldLockOverride(field);
        if (o != -2) return o == -1;
    }
    if (q->IsCustomControlName(field)) return false;
    const DataSourcePtr level = GetFieldDataSource(field);
    const bool reference = level->IsColTypeReference(com::Variant(field));
    if (maintenanceData) {
        if (level->RowInvalid() || dataInvalid) return true;
        if (reference) return false;
        const auto column = level->ColField(com::Variant(field));
        return column->QueryField() || column->CustomCalculateField();
    }
    const bool base = rowLocked || q->ReadOnly() || level->RowInvalid() || dataInvalid;
    const bool adding = level->RowAdding();
    if (reference) {
        const auto r = level->ColReference(com::Variant(field));
        return (adding ? !r->CanUserAdd() : !r->CanUserEdit()) || base;
    }
    const auto column = level->ColField(com::Variant(field));
    if (adding ? !column->CanUserAdd() : !column->CanUserEdit()) return true;
    return base;
}

Kestrel_OptionBoolean ctlVyDataPanel::FieldLocked(const QString &p_strFieldName) const
{
    return d->IsFieldLocked(p_strFieldName, false) ? vybTrue : vybFalse;
}

void ctlVyDataPanel::setFieldLocked(const QString &p_strFieldName, Kestrel_OptionBoolean value)
{
    if (p_strFieldName.isEmpty()) {
        d->lockOverrides = allForm(value, QLatin1Char('L'), QLatin1Char('U'), d->lockOverrides);
        return;
    }
    for (const QString &name : p_strFieldName.split(QLatin1Char(','))) {
        if (!editEntry(d->lockOverrides, name, value, QLatin1Char('L'), QLatin1Char('U'))) continue;
        if (d->fieldIndex && d->ds && ExistFieldControl(name)) d->RefreshControlLockState(d->GetFieldEditor(name));
    }
}

Kestrel_OptionBoolean ctlVyDataPanel::FieldVisible(const QString &p_strFieldName) const
{
    return d->IsFieldViewable(p_strFieldName, false, nullptr, nullptr) ? vybTrue : vybFalse;
}

void ctlVyDataPanel::setFieldVisible(const QString &p_strFieldName, Kestrel_OptionBoolean value)
{
    if (p_strFieldName.isEmpty()) {
        d->viewOverrides = allForm(value, QLatin1Char('V'), QLatin1Char('H'), d->viewOverrides);
        return;
    }
    if (!editEntry(d->viewOverrides, p_strFieldName, value, QLatin1Char('V'), QLatin1Char('H'))) return;
    if (d->fieldIndex && d->ds && !d->composing) ReBuildPanel();
}

} // namespace vy
