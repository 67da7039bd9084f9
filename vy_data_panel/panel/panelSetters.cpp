// The panel's property assignments: each stores its value, tells the host
// form that it changed (under its store key), then composes again, lays
// out again or does its own work, once a data source is bound. A value
// equal to the old one does everything again.

#include "vy_data_panel/panel/panel_p.h"

#include "forms_common/modForm_config.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "ui/controls/Menus.h"
#include "ui/controls/TabStrip.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil_ini.h"

#include <QDir>
#include <QFileInfo>

namespace vy {

namespace {

QString settingsFile() { return QFileInfo(modForm::GetConfigINIFile()).dir().filePath(QStringLiteral("VyDataPanel.INI")); }

} // namespace

bool ctlVyDataPanel::AutoCompile() const { return d->autoCompile; }
void ctlVyDataPanel::setAutoCompile(bool value)
{
    d->autoCompile = value;
    PropertyChanged(QStringLiteral("AutoCompile"));
    d->raise([&] { emit OnChangeAutoCompile(value); });
}

bool ctlVyDataPanel::AddOperation() const { return d->ds && (d->ds->RowAdding() || d->addOperation); }

bool ctlVyDataPanel::RightLabelAlign() const { return d->rightLabelAlign; }
void ctlVyDataPanel::setRightLabelAlign(bool value)
{
    d->rightLabelAlign = value;
    PropertyChanged(QStringLiteral("RightLabelAlign"));
    if (d->ds) d->ArrangeControls(true, true);
}

bool ctlVyDataPanel::EssentialFormat() const { return d->essentialFormat; }
void ctlVyDataPanel::setEssentialFormat(bool value)
{
    d->essentialFormat = value;
    if (d->ds) d->ArrangeControls(true, true);
}

bool ctlVyDataPanel::OriginalLabels() const { return d->originalLabels; }
void ctlVyDataPanel::setOriginalLabels(bool value)
{
    d->originalLabels = value;
    PropertyChanged(QStringLiteral("OriginalLabels"));
    ReBuildPanel();
}

bool ctlVyDataPanel::StayDataOpen() const { return d->stayDataOpen; }
void ctlVyDataPanel::setStayDataOpen(bool value)
{
    d->stayDataOpen = value;
    PropertyChanged(QStringLiteral("StayDataOpen"));
}

bool ctlVyDataPanel::EnableApplyCancelKeys() const { return d->enableApplyCancelKeys; }
void ctlVyDataPanel::setEnableApplyCancelKeys(bool value)
{
    d->enableApplyCancelKeys = value;
    PropertyChanged(QStringLiteral("EnableApplyCancelKeys"));
}

bool ctlVyDataPanel::DisableExtendedFunctions() const { return d->disableExtendedFunctions; }
void ctlVyDataPanel::setDisableExtendedFunctions(bool value)
{
    d->disableExtendedFunctions = value;
    PropertyChanged(QStringLiteral("DisableExtendedFunctions"));
}

bool ctlVyDataPanel::ProposeRefSelection() const { return d->proposeRefSelection; }
void ctlVyDataPanel::setProposeRefSelection(bool value)
{
    d->proposeRefSelection = value;
    PropertyChanged(QStringLiteral("ProposeRefSelection"));
}

bool ctlVyDataPanel::HideMainGroup() const { return d->hideMainGroup; }
void ctlVyDataPanel::setHideMainGroup(bool value)
{
    d->hideMainGroup = value;
    PropertyChanged(QStringLiteral("HideMainGroup"));
    if (value && !d->enableFieldGroups) d->enableFieldGroups = true;
    ReBuildPanel();
}

bool ctlVyDataPanel::AllFieldsInMainGroup() const { return d->allFieldsInMainGroup; }
void ctlVyDataPanel::setAllFieldsInMainGroup(bool value)
{
    d->allFieldsInMainGroup = value;
    if (d->ds) {
        const QString section = d->contextName + d->ds->Table()->ObjectName();
        if (!::modOSWinUtil::WriteIniString(settingsFile(), section, QStringLiteral("_AllFieldsInMainGroup"),
                                            value ? QStringLiteral("1") : QStringLiteral("0")))
            ui::MsgBox(::modGlobal::ExtractPlainMessage(QStringLiteral("Impossibile scrivere il file ") + settingsFile()),
                       ui::vbOKOnly);
    }
    PropertyChanged(QStringLiteral("AllFieldsInMainGroup"));
    ReBuildPanel();
}

Kestrel_OptionBoolean ctlVyDataPanel::FullFieldsInMainGroup() const { return d->fullFieldsInMainGroup; }
void ctlVyDataPanel::setFullFieldsInMainGroup(Kestrel_OptionBoolean value)
{
    d->fullFieldsInMainGroup = value;
    PropertyChanged(QStringLiteral("FullFieldsInMainGroup"));
    ReBuildPanel();
}

bool ctlVyDataPanel::BottomGroupSelection() const { return d->bottomGroupSelection; }
void ctlVyDataPanel::setBottomGroupSelection(bool value)
{
    d->bottomGroupSelection = value;
    PropertyChanged(QStringLiteral("BottomGroupSelection"));
    ReBuildPanel();
}

float ctlVyDataPanel::FontSizeSpin() const { return d->fontSizeSpin; }
void ctlVyDataPanel::setFontSizeSpin(float value)
{
    d->fontSizeSpin = value;
    PropertyChanged(QStringLiteral("FontSizeSpin"));
    ReBuildPanel();
}

Kestrel_OptionBoolean ctlVyDataPanel::ShowRequiredBackColor() const { return d->showRequiredBackColor; }
void ctlVyDataPanel::setShowRequiredBackColor(Kestrel_OptionBoolean value)
{
    d->showRequiredBackColor = value;
    PropertyChanged(QStringLiteral("ShowRequiredBackColor"));
    if (d->ds) d->ApplyColors();
}

bool ctlVyDataPanel::ShowRequiredActivated() const { return d->showRequiredActivated; }
void ctlVyDataPanel::setShowRequiredActivated(bool value)
{
    d->showRequiredActivated = value;
    if (d->ds) d->ApplyColors();
}

bool ctlVyDataPanel::MaintenanceData() const { return d->maintenanceData; }
void ctlVyDataPanel::setMaintenanceData(bool value)
{
    d->maintenanceData = value;
    // The reference menu's rebuild entries show only in maintenance mode.
    for (const char *name : {"mnuRebuildRefBar", "mnuRebuildRef"})
        if (auto *item = findChild<ui::MenuItem *>(QLatin1String(name))) item->setVisible(value);
    if (!d->ds) return;
    d->RefreshControlsLockState();
    DataSourcePtr source = d->ds;
    d->raise([&] { emit OnDataStateChange(source); });
}

QString ctlVyDataPanel::LayoutFieldNames() const { return d->layoutFieldNames; }
void ctlVyDataPanel::setLayoutFieldNames(const QString &value)
{
    d->layoutFieldNames = value;
    PropertyChanged(QStringLiteral("LayoutFieldNames"));
    ReBuildPanel();
}

bool ctlVyDataPanel::ForceLayout() const { return d->forceLayout; }
void ctlVyDataPanel::setForceLayout(bool value)
{
    d->forceLayout = value;
    PropertyChanged(QStringLiteral("ForceLayout"));
    ReBuildPanel();
}

void ctlVyDataPanel::setExcludeFieldNames(const QString &value)
{
    d->excludeFieldNames = value;
    PropertyChanged(QStringLiteral("ExcludeFieldNames"));
    ReBuildPanel();
}

void ctlVyDataPanel::setOnlyFieldNames(const QString &value)
{
    d->onlyFieldNames = value;
    PropertyChanged(QStringLiteral("OnlyFieldNames"));
    ReBuildPanel();
}

void ctlVyDataPanel::setExcludeGroupNames(const QString &value)
{
    d->excludeGroupNames = value;
    PropertyChanged(QStringLiteral("ExcludeGroupNames"));
    ReBuildPanel();
}

void ctlVyDataPanel::setOnlyGroupNames(const QString &value)
{
    d->onlyGroupNames = value;
    PropertyChanged(QStringLiteral("OnlyGroupNames"));
    ReBuildPanel();
}

double ctlVyDataPanel::ControlsAreaWidth() const { return ui::twipsGeometry(d->frmScroll).width; }

double ctlVyDataPanel::ControlsAreaHeight() const
{
    return ui::twipsGeometry(d->frmScroll).height + (d->GroupTabsShown() ? ui::twipsGeometry(d->tsFieldGroups).height : 0);
}

} // namespace vy
