// Field groups: one tab per group of the table that has something to show
// (the main group "GENERALE" first), the fields of a group, and the
// recomposition when the user picks another tab.

#include "vy_data_panel/panel/panel_p.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_captions.h"

#include "ui/controls/TabStrip.h"

#include "os/UserSettings.h"

#include "com/ComError.h"

namespace vy {

QString ctlVyDataPanel::Impl::GetGroupFieldList(const QString &group) const
{
    if (group == QLatin1String("GENERALE") || !ds) return {};
    const QString stored = vb::GetSetting(QStringLiteral("VyDataPanel"),
                                                      ds->Table()->ObjectName() + QLatin1Char('_') + group,
                                                      QStringLiteral("GroupFieldNames"));
    return stored.isEmpty() ? ds->Table()->GetGroupFieldNames(com::Variant(group), true) : stored;
}

bool ctlVyDataPanel::Impl::AddGroupTab(const QString &name, bool force)
{
    if (!excludeGroupNames.isEmpty() && nameInList(name, excludeGroupNames)) return false;
    if (!onlyGroupNames.isEmpty() && !nameInList(name, onlyGroupNames)) return false;
    if (!force && name != QLatin1String("GENERALE") && (!excludeFieldNames.isEmpty() || !onlyFieldNames.isEmpty())) {
        QString members = QLatin1Char(',') + GetGroupFieldList(name).toUpper() + QLatin1Char(',');
        if (!onlyFieldNames.isEmpty()) {
            bool any = false;
            for (const QString &n : onlyFieldNames.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (!members.contains(QLatin1Char(',') + n.toUpper() + QLatin1Char(','))) continue;
                std::shared_ptr<clsDefColumn> column;
                try {
                    column = ds->ColField(com::Variant(n));
                } catch (const com::ComError &) {
                }
                if (IsFieldViewable(n, false, column.get(), nullptr)) {
                    any = true;
                    break;
                }
            }
            if (!any) return false;
        }
        if (!excludeFieldNames.isEmpty()) {
            for (const QString &n : excludeFieldNames.split(QLatin1Char(','), Qt::SkipEmptyParts))
                members.replace(QLatin1Char(',') + n.toUpper() + QLatin1Char(','), QStringLiteral(","));
            if (members == QLatin1String(",")) return false;
        }
    }
    try {
        const auto language = ds ? ds->Database()->LocaleLanguage() : Kestrel_LocaleLanguage{};
        const auto tab = tsFieldGroups->Tabs().Add({}, name, modGlobal::ConvertNameToCaption(name, false, language));
        tab->setTag(name);
        return true;
    } catch (const com::ComError &) {
        return false;
    }
}

void ctlVyDataPanel::Impl::ClearFieldGroupTabs()
{
    tsFieldGroups->Tabs().Clear();
    tsFieldGroups->hide();
}

bool ctlVyDataPanel::Impl::GroupTabsShown() const { return enableFieldGroups && tsFieldGroups->Tabs().Count() > 1; }

void ctlVyDataPanel::Impl::groupChosen()
{
    if (composing || tsFieldGroups->Tabs().Count() == 0) return;
    const auto selected = tsFieldGroups->SelectedItem();
    if (!selected) return;
    currentGroup = selected->Key();
    initialFocusedField.clear();
    if (ds) {
        com::Variant none;
        Compose(ds, ds->RowAdding(), composeReadOnly, invertParent, none);
    }
    raisingEvent = true;
    emit q->OnChangeFieldsGroup(currentGroup);
    raisingEvent = false;
}

} // namespace vy
