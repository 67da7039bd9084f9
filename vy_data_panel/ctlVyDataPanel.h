#pragma once

// The data panel: the editors of a data source's columns and references,
// composed in groups (tabs) at run time, with the custom controls (such as
// bidimensional grids) that a host adds to a group.
//
// This is the first form of the control: it carries the members and events
// through which the forms library customises a panel, so that its callers
// are written once. Binding keeps the data source (a host may bind and
// release it as it will); composing, laying out and binding the editors come
// with the data panel itself: until then a bound panel shows no editors and
// the members that need them raise "not available yet" (error 113 of the
// data panel library). The members are
// virtual so that a test can put a panel of its own in the control's place.
//
//     vy::ctlVyDataPanel *panel = ...;
//     panel->AddGroupSelection(QStringLiteral("PREZZI"), true);
//     panel->AddField(QStringLiteral("Prezzo"));
//
// Errors: what the members raise reaches the caller; AddField, AddReference
// and the AddGridValues members show their failure and answer False.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class clsDataSource;

namespace kforms {
class clsGridSetting;
}

namespace vy {

class ctlVyDataPanel : public QWidget {
    Q_OBJECT
public:
    using DataSourcePtr = std::shared_ptr<clsDataSource>;
    using GridSettingPtr = std::shared_ptr<kforms::clsGridSetting>;

    explicit ctlVyDataPanel(QWidget *parent = nullptr);
    ~ctlVyDataPanel() override;

    // ---- composing the group being built
    /// Adds the editor of the column (or reference column) of that name;
    /// sizes that are not zero resize it. True when added.
    virtual bool AddField(const QString &p_strFieldName, float p_nXDim = 0, float p_nYDim = 0,
                          bool p_blnNewLine = false);
    /// Adds the reference's editor, or a grid of the referenced rows.
    virtual bool AddReference(const QString &p_strRefName, bool p_blnUseBoundGrid = false, float p_nXDim = 0,
                              float p_nYDim = 0, bool p_blnNewLine = false);
    /// Adds a bidimensional grid of values keyed "CUSTOM:" + the control
    /// name and loads it; the four objects come back as the grid left them.
    virtual bool AddGridValues(DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName,
                               const QString &p_strValueFieldNames, const QString &p_strXFldNames,
                               const QString &p_strYFldNames, const QString &p_strBaseFldName,
                               const com::Variant &p_vntBaseValue, DataSourcePtr &p_objX_DSItems,
                               DataSourcePtr &p_objY_DSItems, GridSettingPtr &p_objGridSetting, bool p_blnAutoSize,
                               bool p_blnReadOnly, bool p_blnShowTotals, float p_nXDim, float p_nYDim,
                               bool p_blnNewLine);
    virtual bool AddGridValuesEx(DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName,
                                 const QString &p_strValueFieldNames, const QString &p_strXFldNames,
                                 const QString &p_strYFldNames, const QString &p_strBaseFldName,
                                 const com::Variant &p_vntBaseValue, DataSourcePtr &p_objX_DSItems,
                                 DataSourcePtr &p_objY_DSItems, GridSettingPtr &p_objGridSetting, bool p_blnAutoSize,
                                 bool p_blnReadOnly, Kestrel_XYSelection p_ShowTotals,
                                 Kestrel_XYSelection p_HideEmptyElements, float p_nXDim, float p_nYDim,
                                 bool p_blnNewLine);
    virtual bool AddGridValuesEx1(DataSourcePtr &p_objBaseDS, const QString &p_strCtrlName,
                                  const QString &p_strValueFieldNames, const QString &p_strXFldNames,
                                  const QString &p_strYFldNames, const QString &p_strBaseFldName,
                                  const com::Variant &p_vntBaseValue, DataSourcePtr &p_objX_DSItems,
                                  DataSourcePtr &p_objY_DSItems, GridSettingPtr &p_objGridSetting, bool p_blnAutoSize,
                                  bool p_blnReadOnly, Kestrel_XYSelection p_ShowTotals,
                                  Kestrel_XYSelection p_HideEmptyElements, int16_t p_nAddCustomFixedColumns,
                                  bool p_blnDoubleColumnHeader, float p_nXDim, float p_nYDim, bool p_blnNewLine);
    /// Adds the table's remaining fields to the group.
    virtual void AddPanelFields(QString &p_strExcludeFields, Kestrel_OptionBoolean &p_blnInvertParent);
    virtual QString AddPanelFieldsEx(QString &p_sCustomExcludeFields, Kestrel_OptionBoolean &p_blnInvertParent,
                                     bool &p_blnHideHeaders, QString &p_strCustomOnlyFields);
    /// Composes the panel again for the current data source.
    virtual void ReBuildPanel();

    // ---- binding
    /// The data source bound to the panel; none when unbound.
    virtual DataSourcePtr DataSource() const;
    /// Binds with the composition forced (ManageDataSource forcing it open).
    virtual void setDataSource(const DataSourcePtr &value);
    /// Binds the panel to the data source (none releases everything). The
    /// panel keeps the data source; composing its editors comes with the
    /// panel itself, so until then the panel stays empty. The argument is
    /// not changed.
    virtual void ManageDataSource(DataSourcePtr &p_objDS, bool p_blnForceOpen = false);
    /// Releases the data source, unloads the editors and clears the groups.
    virtual void ReleaseAllData();
    /// Moves the focus to the field's editor; False when there is none.
    virtual bool SetFocusControl(const QString &p_strFieldName, bool p_blnForceFocus = false);

    // ---- the host and the groups
    /// The window that hosts the panel.
    virtual QWidget *GetParenForm() const;
    /// The first group's name: always "GENERALE".
    virtual QString MainGroupName() const;
    virtual void AddGroupSelection(const QString &p_strName, bool p_blnForce);
    /// Removes the group's tab and list entry (names without regard to
    /// case); nothing when it is not listed.
    virtual bool DelGroupSelection(const QString &p_strName);
    /// The key of the selected tab (index 0 or missing) or of the tab at
    /// the index; empty without groups.
    virtual QString GetGroupName(const com::Variant &p_vntIndex = com::Variant::missing()) const;
    /// Selects the tab of that key or index; an empty key selects "GENERALE".
    virtual void SetActiveGroup(const com::Variant &p_vntGroup);
    virtual bool GroupVisible(const QString &p_strGroupName) const;

    // ---- fields and controls
    /// The lock and visibility of a field's editor (an empty name: all).
    virtual Kestrel_OptionBoolean FieldLocked(const QString &p_strFieldName) const;
    virtual void setFieldLocked(const QString &p_strFieldName, Kestrel_OptionBoolean value);
    virtual Kestrel_OptionBoolean FieldVisible(const QString &p_strFieldName) const;
    virtual void setFieldVisible(const QString &p_strFieldName, Kestrel_OptionBoolean value);
    /// The editor of a field (or of a custom key); raises when there is none.
    virtual QWidget *GetFieldControl(const QString &p_strCtrlName) const;
    /// The custom control kept as "CUSTOM:" + the name; raises when none.
    virtual QWidget *GetCustomControl(const QString &p_strCtrlName) const;
    /// Binds the field's editor to its column again.
    virtual void RebindField(const QString &p_strFieldName);
    /// The colours of the selection in the panel's grids.
    virtual int32_t ForeColorSel() const;
    virtual void setForeColorSel(int32_t value);
    virtual int32_t BackColorSel() const;
    virtual void setBackColorSel(int32_t value);

    // ---- the panel's filters
    virtual QString ExcludeFieldNames() const;
    virtual QString OnlyFieldNames() const;
    virtual QString ExcludeGroupNames() const;
    virtual QString OnlyGroupNames() const;

signals:
    /// The focus went from the panel (or one of its editors) to another
    /// control of the same window.
    void LostFocus();
    /// A group is being composed: the panel then adds the remaining fields
    /// except the excluded ones, unless the flag is set.
    void OnBuildPanel(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strGroupName,
                      QString &p_strExcludeFields, bool &p_blnIgnoreDefault);
    /// An editor is being built: its colours and font styles.
    void OnBuildPanelField(const QString &p_strFieldName, bool p_bRequired, bool p_bLocked, bool p_bCustom,
                           int32_t &p_clForeGround, int32_t &p_clBackGround, bool &p_bFontBold, bool &p_bFontItalic,
                           bool &p_bFontStrikeThrough);
    /// Before a reference grid loads the referenced rows.
    void OnCompileReference(std::shared_ptr<clsDataSource> &p_objDS, std::shared_ptr<clsDataSource> &p_objDSReferenced,
                            const QString &p_strGroupName, QString &p_strReferenceName);
    /// A text typed into a reference editor matched no row; True keeps
    /// the panel's message from showing.
    void OnReferenceSearchNotFound(bool &p_blnManaged);

private:
    DataSourcePtr m_dataSource;
};

} // namespace vy
