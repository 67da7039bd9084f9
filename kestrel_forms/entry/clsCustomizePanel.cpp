#include "kestrel_forms/entry/clsCustomizePanel.h"

#include "forms_common/clsGridSetting.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "datasource/clsDataSource.h"

#include "com/ComError.h"

#include <QWidget>

namespace kforms {

namespace {

// An optional by-reference argument: the caller's variable, or a local one
// starting at the member's default when the caller left it out.
template <class T>
class Slot {
public:
    Slot(T *callers, T initial) : m_value(callers ? *callers : std::move(initial)), m_callers(callers) {}
    ~Slot()
    {
        if (m_callers) *m_callers = std::move(m_value);
    }
    Slot(const Slot &) = delete;
    Slot &operator=(const Slot &) = delete;
    T &operator*() { return m_value; }

private:
    T m_value;
    T *m_callers;
};

// The class name of a control as a caller would name its type: without the
// namespace.
QString typeNameOf(const QWidget &control)
{
    const QString name = QString::fromLatin1(control.metaObject()->className());
    const qsizetype cut = name.lastIndexOf(QLatin1String("::"));
    return cut < 0 ? name : name.mid(cut + 2);
}

// Asks the panel for a control; errors (no panel, no such control) leave none.
template <class Ask>
QWidget *findQuietly(Ask &&ask, QString *typeName)
{
    QWidget *control = nullptr;
    try {
        control = ask();
    } catch (const com::ComError &) {
        control = nullptr;
    } catch (const std::exception &) {
        control = nullptr;
    }
    if (control && typeName) *typeName = typeNameOf(*control);
    return control;
}

// Runs one of the panel's grid adders with the four objects it may replace:
// the caller's, or the wrapper's own where the caller left them out.
template <class Add>
bool withGridObjects(std::shared_ptr<clsDataSource> *xItems, std::shared_ptr<clsDataSource> *yItems,
                     std::shared_ptr<clsGridSetting> *gridSetting, Add &&add)
{
    Slot<std::shared_ptr<clsDataSource>> x(xItems, nullptr), y(yItems, nullptr);
    Slot<std::shared_ptr<clsGridSetting>> setting(gridSetting, nullptr);
    return add(*x, *y, *setting);
}

} // namespace

clsCustomizePanel::clsCustomizePanel() = default;
clsCustomizePanel::~clsCustomizePanel() = default;

void clsCustomizePanel::Define(vy::ctlVyDataPanel *p_objPanel) { m_panel = p_objPanel; }

vy::ctlVyDataPanel &clsCustomizePanel::panel() const
{
    if (!m_panel) com::raiseError(com::vbErrObjectNotSet);
    return *m_panel;
}

vy::ctlVyBidimData &clsCustomizePanel::grid(const QString &ctrlName) const
{
    QWidget *control = panel().GetCustomControl(ctrlName);
    if (!control) com::raiseError(com::vbErrObjectNotSet);
    auto *bidim = qobject_cast<vy::ctlVyBidimData *>(control);
    if (!bidim) com::raiseError(com::vbErrNoSuchMember);
    return *bidim;
}

// ---- composing

bool clsCustomizePanel::AddField(const QString &p_strFieldName, float p_nXDim, float p_nYDim, bool p_blnNewLine)
{
    return panel().AddField(p_strFieldName, p_nXDim, p_nYDim, p_blnNewLine);
}

bool clsCustomizePanel::AddReference(const QString &p_strRefName, bool p_blnUseBoundGrid, float p_nXDim, float p_nYDim,
                                     bool p_blnNewLine)
{
    return panel().AddReference(p_strRefName, p_blnUseBoundGrid, p_nXDim, p_nYDim, p_blnNewLine);
}

bool clsCustomizePanel::AddBiDimensionalGrid(DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName,
                                             const QString &p_strValueFieldNames, const QString &p_strXFldNames,
                                             const QString &p_strYFldNames, const QString &p_strBaseFldName,
                                             const com::Variant &p_vntBaseValue, DataSourcePtr *p_objX_DSItems,
                                             DataSourcePtr *p_objY_DSItems, GridSettingPtr *p_objGridSetting,
                                             bool p_blnAutoSize, bool p_blnReadOnly, bool p_blnShowTotals,
                                             float p_nXDim, float p_nYDim, bool p_blnNewLine)
{
    auto &target = panel();
    return withGridObjects(p_objX_DSItems, p_objY_DSItems, p_objGridSetting, [&](auto &x, auto &y, auto &setting) {
        return target.AddGridValues(p_objBaseDS, p_strCtrlName, p_strValueFieldNames, p_strXFldNames, p_strYFldNames,
                                    p_strBaseFldName, p_vntBaseValue, x, y, setting, p_blnAutoSize, p_blnReadOnly,
                                    p_blnShowTotals, p_nXDim, p_nYDim, p_blnNewLine);
    });
}

bool clsCustomizePanel::AddBiDimensionalGridEx(DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName,
                                               const QString &p_strValueFieldNames, const QString &p_strXFldNames,
                                               const QString &p_strYFldNames, const QString &p_strBaseFldName,
                                               const com::Variant &p_vntBaseValue, DataSourcePtr *p_objX_DSItems,
                                               DataSourcePtr *p_objY_DSItems, GridSettingPtr *p_objGridSetting,
                                               bool p_blnAutoSize, bool p_blnReadOnly, Kestrel_XYSelection p_ShowTotals,
                                               Kestrel_XYSelection p_HideEmptyElements, float p_nXDim, float p_nYDim,
                                               bool p_blnNewLine)
{
    auto &target = panel();
    return withGridObjects(p_objX_DSItems, p_objY_DSItems, p_objGridSetting, [&](auto &x, auto &y, auto &setting) {
        return target.AddGridValuesEx(p_objBaseDS, p_strCtrlName, p_strValueFieldNames, p_strXFldNames, p_strYFldNames,
                                      p_strBaseFldName, p_vntBaseValue, x, y, setting, p_blnAutoSize, p_blnReadOnly,
                                      p_ShowTotals, p_HideEmptyElements, p_nXDim, p_nYDim, p_blnNewLine);
    });
}

bool clsCustomizePanel::AddBiDimensionalGridEx1(
    DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName, const QString &p_strValueFieldNames,
    const QString &p_strXFldNames, const QString &p_strYFldNames, const QString &p_strBaseFldName,
    const com::Variant &p_vntBaseValue, DataSourcePtr *p_objX_DSItems, DataSourcePtr *p_objY_DSItems,
    GridSettingPtr *p_objGridSetting, bool p_blnAutoSize, bool p_blnReadOnly, Kestrel_XYSelection p_ShowTotals,
    Kestrel_XYSelection p_HideEmptyElements, int16_t p_nAddCustomFixedColumns, bool p_blnDoubleColumnHeader,
    float p_nXDim, float p_nYDim, bool p_blnNewLine)
{
    auto &target = panel();
    return withGridObjects(p_objX_DSItems, p_objY_DSItems, p_objGridSetting, [&](auto &x, auto &y, auto &setting) {
        return target.AddGridValuesEx1(p_objBaseDS, p_strCtrlName, p_strValueFieldNames, p_strXFldNames, p_strYFldNames,
                                       p_strBaseFldName, p_vntBaseValue, x, y, setting, p_blnAutoSize, p_blnReadOnly,
                                       p_ShowTotals, p_HideEmptyElements, p_nAddCustomFixedColumns,
                                       p_blnDoubleColumnHeader, p_nXDim, p_nYDim, p_blnNewLine);
    });
}

void clsCustomizePanel::ReBuildPanel()
{
    bool cancel = false;
    // A listener's failure does not keep the panel from its rebuild, and a
    // panel that cannot rebuild now leaves the form as it is.
    try {
        emit OnRebuildPanelRequest(cancel);
    } catch (const com::ComError &) {
    } catch (const std::exception &) {
    }
    if (cancel || !m_panel) return;
    try {
        m_panel->ReBuildPanel();
    } catch (const com::ComError &) {
    } catch (const std::exception &) {
    }
}

void clsCustomizePanel::AddPanelFields(QString *p_strExcludeFields, Kestrel_OptionBoolean *p_blnInvertParent)
{
    auto &target = panel();
    Slot<QString> exclude(p_strExcludeFields, {});
    Slot<Kestrel_OptionBoolean> invert(p_blnInvertParent, vybDefault);
    target.AddPanelFields(*exclude, *invert);
}

QString clsCustomizePanel::AddPanelFieldsEx(QString *p_sCustomExcludeFields, Kestrel_OptionBoolean *p_blnInvertParent,
                                            bool *p_blnHideHeaders, QString *p_strCustomOnlyFields)
{
    auto &target = panel();
    Slot<QString> exclude(p_sCustomExcludeFields, {}), only(p_strCustomOnlyFields, {});
    Slot<Kestrel_OptionBoolean> invert(p_blnInvertParent, vybDefault);
    Slot<bool> hideHeaders(p_blnHideHeaders, false);
    return target.AddPanelFieldsEx(*exclude, *invert, *hideHeaders, *only);
}

// ---- host and groups

QWidget *clsCustomizePanel::ParentForm() const { return panel().GetParenForm(); }

QString clsCustomizePanel::MainGroupName() const { return panel().MainGroupName(); }

void clsCustomizePanel::AddGroup(const QString &p_strName) { panel().AddGroupSelection(p_strName, true); }

void clsCustomizePanel::DelGroup(const QString &p_strName) { panel().DelGroupSelection(p_strName); }

QString clsCustomizePanel::CurrentGroup() const { return panel().GetGroupName(); }

void clsCustomizePanel::setCurrentGroup(const QString &p_strName) { panel().SetActiveGroup(com::Variant(p_strName)); }

bool clsCustomizePanel::ExistGroup(const QString &p_strGroupName) const { return panel().GroupVisible(p_strGroupName); }

// ---- bidimensional grids

com::Variant clsCustomizePanel::GetCurBiDimensionalCell(const QString &p_strCtrlName, int32_t *p_nRetCurCol,
                                                        int32_t *p_nRetCurRow) const
{
    auto &g = grid(p_strCtrlName);
    com::Variant value = g.CurrentVaue();
    if (p_nRetCurCol) *p_nRetCurCol = g.CurrentX();
    if (p_nRetCurRow) *p_nRetCurRow = g.CurrentY();
    return value;
}

int32_t clsCustomizePanel::GetCurBiDimensionalCol(const QString &p_strCtrlName) const
{
    return grid(p_strCtrlName).CurrentX();
}

int32_t clsCustomizePanel::GetCurBiDimensionalRow(const QString &p_strCtrlName) const
{
    return grid(p_strCtrlName).CurrentY();
}

com::Variant clsCustomizePanel::GetBiDimensionalCellValue(const QString &p_strCtrlName, int32_t p_nCol,
                                                          int32_t p_nRow) const
{
    return com::Variant(grid(p_strCtrlName).GetGridValue(p_nRow, p_nCol));
}

bool clsCustomizePanel::TestCurBiDimDataItem(const QString &p_strCtrlName) const
{
    return grid(p_strCtrlName).TestItemExistenceInternal(false);
}

clsCustomizePanel::DataSourcePtr clsCustomizePanel::GetCurBiDimDataItem(const QString &p_strCtrlName,
                                                                        bool *p_blnRetRowAdding) const
{
    DataSourcePtr item = grid(p_strCtrlName).GetItemData();
    if (p_blnRetRowAdding) {
        if (!item) com::raiseError(com::vbErrObjectNotSet);
        *p_blnRetRowAdding = item->RowAdding();
    }
    return item;
}

void clsCustomizePanel::RefreshBiDimCustomFixedCell(const QString &p_strCtrlName, int16_t p_nOnlyRow,
                                                    int16_t p_nOnlyCustomCol, const QString &p_strDefaultValue)
{
    grid(p_strCtrlName).RefreshCustomFixedCell(p_nOnlyRow, p_nOnlyCustomCol, p_strDefaultValue);
}

void clsCustomizePanel::RefreshBiDimCell(const QString &p_strCtrlName, int16_t p_nRow, int16_t p_nCol)
{
    grid(p_strCtrlName).RefreshCell(p_nRow, p_nCol);
}

void clsCustomizePanel::SetBiDimCustomFixedCellHeader(const QString &p_strCtrlName, const QString &p_txtHeader,
                                                      int16_t p_nCustomCol, int32_t p_nFgColor, int32_t p_nBgColor,
                                                      bool p_bFontBold, bool p_bFontItalic, bool p_bFontStrikeThrough,
                                                      bool p_blnHeaderImagePath)
{
    grid(p_strCtrlName)
        .SetCustomFixedCellHeader(p_txtHeader, p_nCustomCol, p_nFgColor, p_nBgColor, p_bFontBold, p_bFontItalic,
                                  p_bFontStrikeThrough, p_blnHeaderImagePath);
}

com::Variant clsCustomizePanel::GetBiDimCustomFixedCell(const QString &p_strCtrlName, int16_t p_nRow,
                                                        int16_t p_nCustomCol, bool &p_blnChecked,
                                                        Kestrel_InteractionType &p_InteractionType, int32_t *p_nFgColor,
                                                        int32_t *p_nBgColor, bool *p_bFontBold, bool *p_bFontItalic,
                                                        bool *p_bFontStrikeThrough) const
{
    auto &g = grid(p_strCtrlName);
    Slot<int32_t> fg(p_nFgColor, -1), bg(p_nBgColor, -1);
    Slot<bool> bold(p_bFontBold, false), italic(p_bFontItalic, false), strike(p_bFontStrikeThrough, false);
    return g.GetCustomFixedCell(p_nRow, p_nCustomCol, p_blnChecked, p_InteractionType, *fg, *bg, *bold, *italic,
                                *strike);
}

// ---- fields and controls

Kestrel_OptionBoolean clsCustomizePanel::FieldLocked(const QString &p_strFieldName) const
{
    return panel().FieldLocked(p_strFieldName);
}

void clsCustomizePanel::setFieldLocked(const QString &p_strFieldName, Kestrel_OptionBoolean value)
{
    panel().setFieldLocked(p_strFieldName, value);
}

Kestrel_OptionBoolean clsCustomizePanel::FieldVisible(const QString &p_strFieldName) const
{
    return panel().FieldVisible(p_strFieldName);
}

void clsCustomizePanel::setFieldVisible(const QString &p_strFieldName, Kestrel_OptionBoolean value)
{
    panel().setFieldVisible(p_strFieldName, value);
}

int32_t clsCustomizePanel::ForeColorSel() const { return panel().ForeColorSel(); }
void clsCustomizePanel::setForeColorSel(int32_t value) { panel().setForeColorSel(value); }
int32_t clsCustomizePanel::BackColorSel() const { return panel().BackColorSel(); }
void clsCustomizePanel::setBackColorSel(int32_t value) { panel().setBackColorSel(value); }

QWidget *clsCustomizePanel::GetFieldControl(const QString &p_strCtrlName, QString *p_strRetTypeName) const
{
    return findQuietly([&] { return panel().GetFieldControl(p_strCtrlName); }, p_strRetTypeName);
}

QWidget *clsCustomizePanel::GetCustomControl(const QString &p_strCtrlName, QString *p_strRetTypeName) const
{
    return findQuietly([&] { return panel().GetCustomControl(p_strCtrlName); }, p_strRetTypeName);
}

void clsCustomizePanel::RefreshCustomControl(const QString &p_strCtrlName)
{
    QWidget *control = panel().GetCustomControl(p_strCtrlName);
    if (!control) com::raiseError(com::vbErrObjectNotSet);
    if (auto *bidim = qobject_cast<vy::ctlVyBidimData *>(control))
        bidim->Refresh();
    else
        control->update();
}

void clsCustomizePanel::RefreshFieldControl(const QString &p_strFieldName) { panel().RebindField(p_strFieldName); }

// ---- filters

QString clsCustomizePanel::ExcludeFieldNames() const { return panel().ExcludeFieldNames(); }
QString clsCustomizePanel::OnlyFieldNames() const { return panel().OnlyFieldNames(); }
QString clsCustomizePanel::ExcludeGroupNames() const { return panel().ExcludeGroupNames(); }
QString clsCustomizePanel::OnlyGroupNames() const { return panel().OnlyGroupNames(); }

} // namespace kforms
