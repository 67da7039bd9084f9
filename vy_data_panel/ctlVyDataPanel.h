#pragma once

// The data panel: the editors of a data source's columns and references,
// composed in groups (tabs) at run time, with the custom controls (such as
// bidimensional grids) that a host adds to a group.
//
// Binding a data source composes the panel: one editor per column and
// reference of the row and of its parent levels (the top-most parent first
// unless InvertParent), each with its caption label, laid out in lines
// inside a scrolled area, bound to the row and written back into the data
// source when the user leaves it. The members are virtual so that a test
// can put a panel of its own in the control's place.
//
//     vy::ctlVyDataPanel *panel = new vy::ctlVyDataPanel(form);
//     std::shared_ptr<clsDataSource> articoli = ...;
//     panel->ManageDataSource(articoli);          // composes and shows the row
//     panel->GetFieldControl(u"Descrizione"_s);   // its editor
//
// A host adds editors from its OnBuildPanel handler with AddField,
// AddReference and AddGridValues* (a cross table keyed "CUSTOM:" + its
// name); the cross tables' events reach it as the OnBiDim* events with the
// grid's name.
//
// Errors: ComposeDataControls raises what its builders raise, each with
// the field's name; GetFieldControl raises 5 for a field without editor;
// CommitEditingControl shows a refused value and keeps the stored one.

#include "util/KestrelTypes.h"

#include "ui/runtime/UserControl.h"

#include "com/Variant.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class clsDataSource;

namespace kforms {
class clsGridSetting;
class itfKestrelForms;
}

namespace vy {

class ctlVyDataPanel : public ui::UserControl {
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
    /// Composes the panel again for the current data source and gives the
    /// focus back to the last field; while the panel raises an event, is
    /// busy or its row is changing, the rebuild waits for a later tick.
    virtual void ReBuildPanel();
    /// Shows the panel again (composing what a hide unloaded) when it is
    /// active or visible.
    virtual void Refresh();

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
    /// The group in which the field is shown: the current one when it
    /// shows the field, else the last tab's group that declares it, else
    /// the main group; empty for an excluded field.
    virtual QString GetFieldGroupName(const QString &p_strFieldName) const;
    /// True when the panel holds at least one editor (not a count).
    virtual bool GetFieldCount() const;
    /// The number of tabs; 0 without groups.
    virtual int16_t GetGroupCount() const;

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

    // ---- composition
    /// Composes the panel for the data source: a new row when asked (and
    /// not read-only), the pairs of name and value of the fields array set
    /// on the row, then the editors of the current group and the layout.
    virtual void ComposeDataControls(DataSourcePtr &p_objDS, bool p_blnAdd, bool p_blnReadOnly,
                                     bool p_blnInvertParent, com::Variant &p_vntFields);
    /// The pairs of name and value given to the next composition.
    com::Variant InitialFields() const;
    void setInitialFields(const com::Variant &value);
    QString InitialFocusedFieldName() const;
    void setInitialFocusedFieldName(const QString &value);
    QString ContextName() const;
    void setContextName(const QString &value);
    bool InvertParent() const;
    void setInvertParent(bool value);
    bool ReadOnly() const;
    void setReadOnly(bool value);
    bool AggregateFields() const;
    void setAggregateFields(bool value);
    bool HideDataHeaders() const;
    void setHideDataHeaders(bool value);
    bool PanelBorder() const;
    void setPanelBorder(bool value);
    bool EnableFieldGroups() const;
    void setEnableFieldGroups(bool value);
    bool NeedFileBasePath() const;
    bool AutoCompile() const;
    void setAutoCompile(bool value);
    bool AddOperation() const;
    bool RightLabelAlign() const;
    void setRightLabelAlign(bool value);
    bool EssentialFormat() const;
    void setEssentialFormat(bool value);
    bool OriginalLabels() const;
    void setOriginalLabels(bool value);
    bool StayDataOpen() const;
    void setStayDataOpen(bool value);
    bool EnableApplyCancelKeys() const;
    void setEnableApplyCancelKeys(bool value);
    bool DisableExtendedFunctions() const;
    void setDisableExtendedFunctions(bool value);
    bool ProposeRefSelection() const;
    void setProposeRefSelection(bool value);
    bool HideMainGroup() const;
    void setHideMainGroup(bool value);
    bool AllFieldsInMainGroup() const;
    void setAllFieldsInMainGroup(bool value);
    Kestrel_OptionBoolean FullFieldsInMainGroup() const;
    void setFullFieldsInMainGroup(Kestrel_OptionBoolean value);
    bool BottomGroupSelection() const;
    void setBottomGroupSelection(bool value);
    float FontSizeSpin() const;
    void setFontSizeSpin(float value);
    Kestrel_OptionBoolean ShowRequiredBackColor() const;
    void setShowRequiredBackColor(Kestrel_OptionBoolean value);
    /// The required colour in force after a failed validation while
    /// ShowRequiredBackColor is at its default; setting it recolours a
    /// bound panel (not stored, no change notice).
    bool ShowRequiredActivated() const;
    void setShowRequiredActivated(bool value);
    bool MaintenanceData() const;
    void setMaintenanceData(bool value);
    QString LayoutFieldNames() const;
    void setLayoutFieldNames(const QString &value);
    bool ForceLayout() const;
    void setForceLayout(bool value);
    void setExcludeFieldNames(const QString &value);
    void setOnlyFieldNames(const QString &value);
    void setExcludeGroupNames(const QString &value);
    void setOnlyGroupNames(const QString &value);
    /// The editors' area: its width, and its height with the group tabs.
    double ControlsAreaWidth() const;
    double ControlsAreaHeight() const;

    /// The properties stored with the host form: read once when it loads
    /// (nothing is composed), written whole when it is saved.
    void ReadProperties(const ui::PropertyBag &bag) override;
    void WriteProperties(ui::PropertyBag &bag) const override;
    /// True when the name begins with "CUSTOM:" (a host's grid).
    bool IsCustomControlName(const QString &p_strName) const;
    /// True when the essential format leaves the (parent level's) field out.
    bool TestHideControl(const QString &sFldName) const;

    // ---- values and state
    /// Writes what the user typed into the data source; True when an edit
    /// still needs the user (a reference text just validated).
    Q_INVOKABLE bool CommitEditingControl();
    virtual bool CommitEditingControl(bool &p_blnFromGotFocusEvent);
    virtual bool ExistFieldControl(const QString &p_strName) const;
    /// The value the field's editor shows (the stored one while unchanged).
    virtual com::Variant GetFieldValue(const QString &sName) const;
    virtual void SetBusy(bool p_blnBusy, bool p_blnDisableSetFocus = false);
    bool BusyState() const;
    bool RaisingEvent() const;
    QString LastActiveFieldName() const;

    // ---- what a hosting form sets and asks
    /// The font of the editors; a bound panel is laid out again.
    QString FontNames() const;
    void setFontNames(const QString &value);
    /// The text of the title label in place of the table's description
    /// (empty: the description). Before it is set: the title's caption.
    QString TitleDescription() const;
    void setTitleDescription(const QString &value);
    /// The height of the group tabs while they show, else 0 (twips).
    double GroupAreaHeight() const;
    /// The colours of the panel's frames, labels and editors, by their role.
    enum class PanelColor : int {
        ForeColorText, ForeColorHeader, BackColorText, BackColorLargeText, BackColorNumeric, BackColorCurrency,
        BackColorRefSingle, BackColorRefMulti, BackColorSelection, ForeColorCaption, ForeColorCaptionMark,
        ForeColorFile, BackColorPanel, BackColorExtPanel, BackColorFileSel, BackColorDataSel, BackColorDateTime,
        BackColorFile, BackColorCaption, BackColorHeader, BackColorRequired,
    };
    static constexpr int kPanelColorCount = 21;
    /// 0 custom (the colours set one by one), 1 default, 2 base, 3 silver;
    /// setting it takes the map's colours and shows them at once.
    int32_t ColorMap() const;
    void setColorMap(int32_t value);
    /// Writes the map's colours into the colour roles without showing them;
    /// the custom map and unknown values change nothing.
    void ChangeColorMap(int32_t &cm);
    /// A colour (0x00BBGGRR, or 0x800000nn for a system colour). Setting one
    /// while a preset map is on turns the map custom, once with a message.
    int32_t Color(PanelColor which) const;
    void setColor(PanelColor which, int32_t value);
    /// The font chosen from FontNames by the last font application.
    QString CurFontName() const;
    /// Lets the editors go from the data source and drops its events;
    /// the data source stays the panel's.
    virtual void UnbindDataSource();
    /// Puts the focus back on the last active field's editor when it is
    /// visible, enabled and not focused already; True when it did.
    virtual bool ActivateLastValidInputControl();

    // ---- the forms library and the panel manager
    /// The forms-library object this library's controls share; a host's
    /// object replaces it for all of them, none makes a new one (empty when
    /// the forms library cannot be made).
    std::shared_ptr<kforms::itfKestrelForms> KestrelForms() const;
    void setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value);
    /// The form's panel manager, looked up beside the panel while
    /// AutoBoundManger is on; set by the host it replaces the lookup.
    QWidget *DataPanelManger() const;
    void setDataPanelManger(QWidget *value);
    bool AutoBoundManger() const;
    void setAutoBoundManger(bool value);

    // ---- row commands
    /// Writes what is typed, validates and writes the row; its OID comes
    /// back. False (with the reason shown, the focus on the field) when the
    /// row cannot be written.
    virtual bool Update(com::Variant &p_vntUpdatedOID);
    virtual void Cancel();
    /// A new row with the pairs of name and value given.
    virtual DataSourcePtr AddNew(const com::Variant &p_vntFields = com::Variant());
    virtual void Delete();
    virtual bool RowNext();
    virtual bool RowPrevious();
    /// True when the row may be written: what is typed is written, then
    /// the row's values are checked (a missing or wrong one is shown).
    virtual bool ValidateData();
    /// Missing, Null, Empty, blank text, or a number (or False) equal to 0.
    bool IsEmptyValue(const com::Variant &vntValue) const;
    /// Whether the automatic advance stops at the field (it still needs a
    /// value, or the row is being modified).
    virtual bool MissingFieldValue(const QString &p_strColName) const;
    /// Whether the field is a stop for the automatic advance: always while
    /// the row is invalid, the user navigates or AutoCompile is off.
    virtual bool ValidTabStopField(const QString &p_strColName) const;
    /// Whether the field's editor holds no value (a multiple reference
    /// with fewer elements than required).
    virtual bool InvalidEmptyField(const QString &p_strColName) const;

    // ---- changed fields, unique keys and parent rows
    /// Checks the changed fields that are in unique indexes against the
    /// stored rows, the panel's own fields first: a key of the panel's own
    /// table that exists already (and that the user accepts) moves the panel
    /// to that row, cancelling its own (OnDataDuplicateIdentified tells the
    /// host); a key of a parent level makes the existing row that level's
    /// parent. A list given is taken instead of the changed fields and
    /// shortened by each field taken. True when the panel took over an
    /// existing row (or, with a list given, also when a parent was set).
    virtual bool ProcessChangedFields(QString &p_sCustomChangedFields, bool p_blnDisableIgnoreParent = false,
                                      bool p_blnDisableConfirmation = false);
    bool ProcessChangedFields();
    /// The tables (object names, separated by commas) whose existing rows
    /// are never taken as a parent because a key typed matches them; ALL,
    /// YES, SI or TRUE among them stands for every table.
    virtual void SetParentIdentifyDisable(QString &p_strNames);
    /// A code field's prefix setting for new progressive codes ("BB:3",
    /// "C:2x"), shared by every panel on the table; empty when none.
    QString GetFieldProgressivePrefix(QString &p_sFieldName) const;
    /// Stores the setting; raises 1 of the library when it cannot be written.
    void SetFieldProgressivePrefix(QString &p_sFieldName, QString &p_sPrefix);
    /// Whether the values stored in a field's column are offered while the
    /// user types: the stored switch, else on for an indexed column.
    Kestrel_OptionBoolean GetFieldContentHelpEnabled(QString &p_sFieldName) const;
    /// Stores the switch (Default clears it); raises 1 of the library when
    /// the settings file cannot be written.
    void SetFieldContentHelpEnabled(QString &p_sFieldName, Kestrel_OptionBoolean &p_bEnable);
    /// Shows the base folder of the file fields and lets an entitled user
    /// change it; the folder as it then stands (empty: not set). Without
    /// the request and with a folder set, nothing is shown.
    QString ValidateRelativeBaseFilePath(bool p_blnRequestIfMissing, Kestrel_OptionBoolean &p_blnAlwaysEnableChange);
    /// Forgets the sizes, column widths, line choices and content-help
    /// switches saved for this panel's table and place, and composes the
    /// panel again with the default sizes; raises 1 of the library when the
    /// settings file cannot be written.
    virtual void ClearFormCtrlSettings();
    /// Shows again what the reference editors other than the lookup
    /// boxes show (grids of elements, texts, constant selections).
    virtual void ReloadReference();
    /// Whether the lookup boxes offer their help grid; given to each.
    Kestrel_OptionBoolean UseReferenceHelpGrid() const;
    void setUseReferenceHelpGrid(Kestrel_OptionBoolean value);

    /// The height (twips) that shows the group laid out last whole, without
    /// a vertical scroll bar: for a host that fits the panel to its fields.
    double ContentHeight() const;

signals:
    /// The panel laid its fields out (composed, resized, another group).
    void LaidOut();
    /// Before the panel confirms (or leaves) its row on a key: a host that
    /// does it sets the flag, and the panel does nothing of its own.
    void OnRequestDataConfirm(std::shared_ptr<clsDataSource> &p_objDS, bool &p_blnManaged);
    void OnRequestDataCancel(std::shared_ptr<clsDataSource> &p_objDS, bool &p_blnManaged);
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
    /// A text typed into a reference's lookup box matched no row: the host
    /// may change the text, or handle it and set the flag (then the panel
    /// offers no insert).
    void OnReferenceSearchNotFound(std::shared_ptr<clsDataSource> &p_objDS, QString &p_strReferenceName,
                                   QString &p_strRequestedText, bool &p_blnManaged);
    /// The panel became busy (True) or free again (False).
    void OnBusyNotification(bool p_blnBusy);
    /// The shown row can be shown no more (deleted, invalid): the panel is empty.
    void OnDataInvalid(std::shared_ptr<clsDataSource> &p_objDS);
    /// The data source moved to another row; the host may move it again.
    void OnMoveRow(std::shared_ptr<clsDataSource> &p_objDS);
    /// The row's state changed (added, edited, written, cancelled).
    void OnDataStateChange(std::shared_ptr<clsDataSource> &p_objDS);
    /// AutoCompile was set.
    void OnChangeAutoCompile(bool p_blnEnabled);
    /// Writing a field's value failed: the error's text and the field.
    void OnNotifyMessages(const QString &p_strMsg, const QString &p_strExtMsg);
    /// Another group of fields was composed.
    void OnChangeFieldsGroup(const QString &p_strGroupName);
    /// The panel moved to the existing row whose key the user typed in a
    /// new or changed row (the panel's own row cancelled).
    void OnDataDuplicateIdentified(std::shared_ptr<clsDataSource> &p_objDS, com::Variant &p_vntIdentifiedOID);
    /// A row list is wanted and no panel manager served it: the host shows
    /// the rows, sets the managed flag and gives back the row chosen.
    void OnRequestDataRows(std::shared_ptr<clsDataSource> &p_objDS, const QString &p_strSendKeysOnActivate,
                           int32_t p_nYPos, int32_t p_nXPos, bool p_bSelectionEnabled,
                           const QString &p_strDescriptionColumnName, const QString &p_strCodeColumnName,
                           bool p_blnReadOnly, com::Variant &p_vntSelectedRowOID, bool &p_blnManaged);
    /// A data form is wanted (action: add 0, edit 1, show 2) and no panel
    /// manager served it: the OID of the row confirmed comes back.
    void OnRequestDataForm(std::shared_ptr<clsDataSource> &p_objDS, int32_t p_Action,
                           const QString &p_strSendKeysOnActivate, int32_t p_nYPos, int32_t p_nXPos,
                           com::Variant &p_vntRowOID, bool &p_blnManaged);
    /// A field's own editor (image, long text, date) is wanted.
    void OnRequestDataFieldManager(std::shared_ptr<clsDataSource> &p_objDS, const com::Variant &p_vntItem,
                                   const com::Variant &p_vntValue, int32_t p_nYPos, int32_t p_nXPos,
                                   bool p_blnReadOnly, bool &p_blnManaged);

    // The cross tables added with AddGridValues*: the grid's name (as the
    // host gave it), copies of its data sources, the current items' OIDs,
    // and the grid's own arguments, its answers by reference.
    void OnBiDimClick(const QString &p_strCtrlName, std::shared_ptr<clsDataSource> &p_objBaseDS,
                      const com::Variant &p_vntSelY_OID, const com::Variant &p_vntSelX_OID,
                      std::shared_ptr<clsDataSource> &p_objY_DS, std::shared_ptr<clsDataSource> &p_objX_DS,
                      bool &p_blnCancelDefault);
    void OnBiDimDblClick(const QString &p_strCtrlName, std::shared_ptr<clsDataSource> &p_objBaseDS,
                         const com::Variant &p_vntSelY_OID, const com::Variant &p_vntSelX_OID,
                         std::shared_ptr<clsDataSource> &p_objY_DS, std::shared_ptr<clsDataSource> &p_objX_DS,
                         bool &p_blnCancelDefault);
    void OnBiDimChangeValue(const QString &p_strCtrlName, std::shared_ptr<clsDataSource> &p_objBaseDS,
                            com::Variant &p_vntValue, const com::Variant &p_vntSelY_OID,
                            const com::Variant &p_vntSelX_OID, std::shared_ptr<clsDataSource> &p_objSelectedDS,
                            com::Variant &p_arrSelectedBaseOIDs, std::shared_ptr<clsDataSource> &p_objY_DS,
                            std::shared_ptr<clsDataSource> &p_objX_DS, bool &p_blnCancelDefault);
    void OnBiDimDeleteValue(const QString &p_strCtrlName, std::shared_ptr<clsDataSource> &p_objBaseDS,
                            com::Variant &p_vntValue, const com::Variant &p_vntSelY_OID,
                            const com::Variant &p_vntSelX_OID, std::shared_ptr<clsDataSource> &p_objSelectedDS,
                            com::Variant &p_arrSelectedBaseOIDs, std::shared_ptr<clsDataSource> &p_objY_DS,
                            std::shared_ptr<clsDataSource> &p_objX_DS, bool &p_blnCancelDefault);
    void OnBiDimAfterChangeValue(const QString &p_strCtrlName, std::shared_ptr<clsDataSource> &p_objBaseDS,
                                 int16_t nColIndex, int16_t nRowIndex, int16_t nGridColIndex, int16_t nGridRowIndex);
    void OnBiDimCellUpdate(const QString &p_strCtrlName, std::shared_ptr<clsDataSource> &p_objBaseDS,
                           com::Variant &vntValue, int32_t &clForeGround, int32_t &clBackGround, bool &bFontBold,
                           bool &bFontItalic, bool &bFontStrikeThrough, const QString &sXLabel,
                           const QString &sYLabel, int16_t nColIndex, int16_t nRowIndex);
    void OnBiDimCustomCellUpdate(const QString &p_strCtrlName, std::shared_ptr<clsDataSource> &p_objBaseDS,
                                 com::Variant &vntValue, int32_t &clForeGround, int32_t &clBackGround,
                                 bool &bFontBold, bool &bFontItalic, bool &bFontStrikeThrough,
                                 const QString &sXLabel, const QString &sYLabel, int16_t nCustomRowIndex,
                                 int16_t nCustomColIndex, Kestrel_InteractionType &CustomInteractionType,
                                 bool &bCustomChecked);
    void OnBiDimRowColChange(const QString &p_strCtrlName, std::shared_ptr<clsDataSource> &p_objBaseDS,
                             int16_t nColIndex, int16_t nRowIndex);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

public:
    /// The panel's inner state, private to its own sources.
    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace vy
