#pragma once

// The face of a data panel that the program's form-function handler is
// given: it adds fields, references and bidimensional grids to the group
// being built, switches groups, locks or hides fields, reaches the editors
// and the custom grids, and asks for a rebuild. Every member forwards to the
// wrapped panel, or to the bidimensional grid the panel keeps under a
// control name; the wrapper keeps nothing but the panel.
//
//     auto panel = std::make_shared<kforms::clsCustomizePanel>();
//     panel->Define(dataPanel);
//     panel->AddGroup(u"PREZZI"_s);
//     panel->AddField(u"Prezzo"_s);
//
// Errors: what the panel or the grid raises reaches the caller, as does 91
// for a wrapper without panel and 438 for a custom control that is no
// bidimensional grid. ReBuildPanel, GetFieldControl and GetCustomControl
// never raise.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class QWidget;
class clsDataSource;

namespace vy {
class ctlVyBidimData;
class ctlVyDataPanel;
} // namespace vy

namespace kforms {

class clsGridSetting;

class clsCustomizePanel final : public QObject {
    Q_OBJECT
public:
    using DataSourcePtr = std::shared_ptr<clsDataSource>;
    using GridSettingPtr = std::shared_ptr<clsGridSetting>;

    clsCustomizePanel();
    ~clsCustomizePanel() override;

    /// Wraps the panel (null: none), until defined again.
    void Define(vy::ctlVyDataPanel *p_objPanel);

    // ---- composing the group being built
    bool AddField(const QString &p_strFieldName, float p_nXDim = 0, float p_nYDim = 0, bool p_blnNewLine = false);
    bool AddReference(const QString &p_strRefName, bool p_blnUseBoundGrid = false, float p_nXDim = 0, float p_nYDim = 0,
                      bool p_blnNewLine = false);
    /// A grid of the base table's values keyed by the X and Y items; the
    /// four objects come back as the panel left them.
    bool AddBiDimensionalGrid(DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName,
                              const QString &p_strValueFieldNames, const QString &p_strXFldNames,
                              const QString &p_strYFldNames, const QString &p_strBaseFldName = {},
                              const com::Variant &p_vntBaseValue = com::Variant::missing(),
                              DataSourcePtr *p_objX_DSItems = nullptr, DataSourcePtr *p_objY_DSItems = nullptr,
                              GridSettingPtr *p_objGridSetting = nullptr, bool p_blnAutoSize = false,
                              bool p_blnReadOnly = false, bool p_blnShowTotals = true, float p_nXDim = 0,
                              float p_nYDim = 0, bool p_blnNewLine = false);
    bool AddBiDimensionalGridEx(DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName,
                                const QString &p_strValueFieldNames, const QString &p_strXFldNames,
                                const QString &p_strYFldNames, const QString &p_strBaseFldName = {},
                                const com::Variant &p_vntBaseValue = com::Variant::missing(),
                                DataSourcePtr *p_objX_DSItems = nullptr, DataSourcePtr *p_objY_DSItems = nullptr,
                                GridSettingPtr *p_objGridSetting = nullptr, bool p_blnAutoSize = false,
                                bool p_blnReadOnly = false, Kestrel_XYSelection p_ShowTotals = oxyAll,
                                Kestrel_XYSelection p_HideEmptyElements = oxyNone, float p_nXDim = 0, float p_nYDim = 0,
                                bool p_blnNewLine = false);
    bool AddBiDimensionalGridEx1(DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName,
                                 const QString &p_strValueFieldNames, const QString &p_strXFldNames,
                                 const QString &p_strYFldNames, const QString &p_strBaseFldName = {},
                                 const com::Variant &p_vntBaseValue = com::Variant::missing(),
                                 DataSourcePtr *p_objX_DSItems = nullptr, DataSourcePtr *p_objY_DSItems = nullptr,
                                 GridSettingPtr *p_objGridSetting = nullptr, bool p_blnAutoSize = false,
                                 bool p_blnReadOnly = false, Kestrel_XYSelection p_ShowTotals = oxyAll,
                                 Kestrel_XYSelection p_HideEmptyElements = oxyNone,
                                 int16_t p_nAddCustomFixedColumns = 0, bool p_blnDoubleColumnHeader = false,
                                 float p_nXDim = 0, float p_nYDim = 0, bool p_blnNewLine = false);
    /// Raises OnRebuildPanelRequest; unless a listener cancels, the panel
    /// composes itself again. Errors of listeners and panel are dropped.
    void ReBuildPanel();
    /// Adds the table's remaining fields (the exclusions and the invert
    /// option come back as the panel left them).
    void AddPanelFields(QString *p_strExcludeFields = nullptr, Kestrel_OptionBoolean *p_blnInvertParent = nullptr);
    QString AddPanelFieldsEx(QString *p_sCustomExcludeFields = nullptr,
                             Kestrel_OptionBoolean *p_blnInvertParent = nullptr, bool *p_blnHideHeaders = nullptr,
                             QString *p_strCustomOnlyFields = nullptr);

    // ---- the host and the groups
    /// The window that hosts the panel.
    QWidget *ParentForm() const;
    QString MainGroupName() const;
    /// Adds the group to the panel's groups (always forced).
    void AddGroup(const QString &p_strName);
    void DelGroup(const QString &p_strName);
    /// The key of the selected group.
    QString CurrentGroup() const;
    void setCurrentGroup(const QString &p_strName);
    bool ExistGroup(const QString &p_strGroupName) const;

    // ---- the bidimensional grids, by control name
    /// The value of the grid's current cell; its column and row into the outputs.
    com::Variant GetCurBiDimensionalCell(const QString &p_strCtrlName, int32_t *p_nRetCurCol = nullptr,
                                         int32_t *p_nRetCurRow = nullptr) const;
    int32_t GetCurBiDimensionalCol(const QString &p_strCtrlName) const;
    int32_t GetCurBiDimensionalRow(const QString &p_strCtrlName) const;
    com::Variant GetBiDimensionalCellValue(const QString &p_strCtrlName, int32_t p_nCol, int32_t p_nRow) const;
    /// True when the current cell has a data item (the grid does not move to it).
    bool TestCurBiDimDataItem(const QString &p_strCtrlName) const;
    /// The current item's data source (the grid's); whether it is adding a row.
    DataSourcePtr GetCurBiDimDataItem(const QString &p_strCtrlName, bool *p_blnRetRowAdding = nullptr) const;
    void RefreshBiDimCustomFixedCell(const QString &p_strCtrlName, int16_t p_nOnlyRow = 0, int16_t p_nOnlyCustomCol = 0,
                                     const QString &p_strDefaultValue = {});
    void RefreshBiDimCell(const QString &p_strCtrlName, int16_t p_nRow, int16_t p_nCol);
    void SetBiDimCustomFixedCellHeader(const QString &p_strCtrlName, const QString &p_txtHeader,
                                       int16_t p_nCustomCol = 1, int32_t p_nFgColor = -1, int32_t p_nBgColor = -1,
                                       bool p_bFontBold = false, bool p_bFontItalic = false,
                                       bool p_bFontStrikeThrough = false, bool p_blnHeaderImagePath = false);
    com::Variant GetBiDimCustomFixedCell(const QString &p_strCtrlName, int16_t p_nRow, int16_t p_nCustomCol,
                                         bool &p_blnChecked, Kestrel_InteractionType &p_InteractionType,
                                         int32_t *p_nFgColor = nullptr, int32_t *p_nBgColor = nullptr,
                                         bool *p_bFontBold = nullptr, bool *p_bFontItalic = nullptr,
                                         bool *p_bFontStrikeThrough = nullptr) const;

    // ---- fields and controls
    Kestrel_OptionBoolean FieldLocked(const QString &p_strFieldName) const;
    void setFieldLocked(const QString &p_strFieldName, Kestrel_OptionBoolean value);
    Kestrel_OptionBoolean FieldVisible(const QString &p_strFieldName) const;
    void setFieldVisible(const QString &p_strFieldName, Kestrel_OptionBoolean value);
    int32_t ForeColorSel() const;
    void setForeColorSel(int32_t value);
    int32_t BackColorSel() const;
    void setBackColorSel(int32_t value);
    /// The field's editor, or null; its type's name into the output when
    /// found (left alone when not).
    QWidget *GetFieldControl(const QString &p_strCtrlName, QString *p_strRetTypeName = nullptr) const;
    /// The custom control of that name, or null; as GetFieldControl.
    QWidget *GetCustomControl(const QString &p_strCtrlName, QString *p_strRetTypeName = nullptr) const;
    void RefreshCustomControl(const QString &p_strCtrlName);
    /// Binds the field's editor to its column again.
    void RefreshFieldControl(const QString &p_strFieldName);

    // ---- the panel's filters
    QString ExcludeFieldNames() const;
    QString OnlyFieldNames() const;
    QString ExcludeGroupNames() const;
    QString OnlyGroupNames() const;

signals:
    /// Raised by ReBuildPanel; True cancels the panel's rebuild.
    void OnRebuildPanelRequest(bool &p_blnCancelDefault);

private:
    vy::ctlVyDataPanel &panel() const;
    vy::ctlVyBidimData &grid(const QString &ctrlName) const;

    QPointer<vy::ctlVyDataPanel> m_panel;
};

} // namespace kforms
