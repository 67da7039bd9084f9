#include "ctlVyDataPanel.h"

#include "os/modOSWinUtil.h"

#include <QApplication>

namespace vy {

namespace {

[[noreturn]] void raiseNotAvailable(const QString &member)
{
    ::modOSWinUtil::RaiseNotAvailable(QStringLiteral("VyDataPanel"), QStringLiteral("ctlVyDataPanel"), member);
}

} // namespace

ctlVyDataPanel::ctlVyDataPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctlVyDataPanel"));
    // As a control of the window: the focus going to another window (a
    // message, a dialog) is no leaving of the panel.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto within = [this](const QWidget *w) { return w && (w == this || isAncestorOf(w)); };
        if (within(old) && now && !within(now) && now->window() == window()) emit LostFocus();
    });
}

ctlVyDataPanel::~ctlVyDataPanel() = default;

bool ctlVyDataPanel::AddField(const QString &, float, float, bool) { raiseNotAvailable(QStringLiteral("AddField")); }

bool ctlVyDataPanel::AddReference(const QString &, bool, float, float, bool)
{
    raiseNotAvailable(QStringLiteral("AddReference"));
}

bool ctlVyDataPanel::AddGridValues(DataSourcePtr &, const QString &, const QString &, const QString &, const QString &,
                                   const QString &, const com::Variant &, DataSourcePtr &, DataSourcePtr &,
                                   GridSettingPtr &, bool, bool, bool, float, float, bool)
{
    raiseNotAvailable(QStringLiteral("AddGridValues"));
}

bool ctlVyDataPanel::AddGridValuesEx(DataSourcePtr &, const QString &, const QString &, const QString &,
                                     const QString &, const QString &, const com::Variant &, DataSourcePtr &,
                                     DataSourcePtr &, GridSettingPtr &, bool, bool, Kestrel_XYSelection,
                                     Kestrel_XYSelection, float, float, bool)
{
    raiseNotAvailable(QStringLiteral("AddGridValuesEx"));
}

bool ctlVyDataPanel::AddGridValuesEx1(DataSourcePtr &, const QString &, const QString &, const QString &,
                                      const QString &, const QString &, const com::Variant &, DataSourcePtr &,
                                      DataSourcePtr &, GridSettingPtr &, bool, bool, Kestrel_XYSelection,
                                      Kestrel_XYSelection, int16_t, bool, float, float, bool)
{
    raiseNotAvailable(QStringLiteral("AddGridValuesEx1"));
}

void ctlVyDataPanel::AddPanelFields(QString &, Kestrel_OptionBoolean &)
{
    raiseNotAvailable(QStringLiteral("AddPanelFields"));
}

QString ctlVyDataPanel::AddPanelFieldsEx(QString &, Kestrel_OptionBoolean &, bool &, QString &)
{
    raiseNotAvailable(QStringLiteral("AddPanelFieldsEx"));
}

void ctlVyDataPanel::ReBuildPanel() { raiseNotAvailable(QStringLiteral("ReBuildPanel")); }

ctlVyDataPanel::DataSourcePtr ctlVyDataPanel::DataSource() const { return m_dataSource; }

void ctlVyDataPanel::setDataSource(const DataSourcePtr &value)
{
    DataSourcePtr ds = value;
    ManageDataSource(ds, true);
}

void ctlVyDataPanel::ManageDataSource(DataSourcePtr &p_objDS, bool)
{
    if (!p_objDS) {
        ReleaseAllData();
        return;
    }
    m_dataSource = p_objDS;
}

void ctlVyDataPanel::ReleaseAllData() { m_dataSource.reset(); }

bool ctlVyDataPanel::SetFocusControl(const QString &, bool) { return false; }

QWidget *ctlVyDataPanel::GetParenForm() const { return window(); }

QString ctlVyDataPanel::MainGroupName() const { return QStringLiteral("GENERALE"); }

void ctlVyDataPanel::AddGroupSelection(const QString &, bool)
{
    raiseNotAvailable(QStringLiteral("AddGroupSelection"));
}

bool ctlVyDataPanel::DelGroupSelection(const QString &) { raiseNotAvailable(QStringLiteral("DelGroupSelection")); }

QString ctlVyDataPanel::GetGroupName(const com::Variant &) const { raiseNotAvailable(QStringLiteral("GetGroupName")); }

void ctlVyDataPanel::SetActiveGroup(const com::Variant &) { raiseNotAvailable(QStringLiteral("SetActiveGroup")); }

bool ctlVyDataPanel::GroupVisible(const QString &) const { raiseNotAvailable(QStringLiteral("GroupVisible")); }

Kestrel_OptionBoolean ctlVyDataPanel::FieldLocked(const QString &) const
{
    raiseNotAvailable(QStringLiteral("FieldLocked"));
}

void ctlVyDataPanel::setFieldLocked(const QString &, Kestrel_OptionBoolean)
{
    raiseNotAvailable(QStringLiteral("FieldLocked"));
}

Kestrel_OptionBoolean ctlVyDataPanel::FieldVisible(const QString &) const
{
    raiseNotAvailable(QStringLiteral("FieldVisible"));
}

void ctlVyDataPanel::setFieldVisible(const QString &, Kestrel_OptionBoolean)
{
    raiseNotAvailable(QStringLiteral("FieldVisible"));
}

QWidget *ctlVyDataPanel::GetFieldControl(const QString &) const
{
    raiseNotAvailable(QStringLiteral("GetFieldControl"));
}

QWidget *ctlVyDataPanel::GetCustomControl(const QString &) const
{
    raiseNotAvailable(QStringLiteral("GetCustomControl"));
}

void ctlVyDataPanel::RebindField(const QString &) { raiseNotAvailable(QStringLiteral("RebindField")); }

int32_t ctlVyDataPanel::ForeColorSel() const { raiseNotAvailable(QStringLiteral("ForeColorSel")); }
void ctlVyDataPanel::setForeColorSel(int32_t) { raiseNotAvailable(QStringLiteral("ForeColorSel")); }
int32_t ctlVyDataPanel::BackColorSel() const { raiseNotAvailable(QStringLiteral("BackColorSel")); }
void ctlVyDataPanel::setBackColorSel(int32_t) { raiseNotAvailable(QStringLiteral("BackColorSel")); }

QString ctlVyDataPanel::ExcludeFieldNames() const { raiseNotAvailable(QStringLiteral("ExcludeFieldNames")); }
QString ctlVyDataPanel::OnlyFieldNames() const { raiseNotAvailable(QStringLiteral("OnlyFieldNames")); }
QString ctlVyDataPanel::ExcludeGroupNames() const { raiseNotAvailable(QStringLiteral("ExcludeGroupNames")); }
QString ctlVyDataPanel::OnlyGroupNames() const { raiseNotAvailable(QStringLiteral("OnlyGroupNames")); }

} // namespace vy
