#pragma once

// The classic data form's inner state and procedures, shared by the files of
// this folder (one file per topic). Nothing outside the library includes it.
//
// Controls made at run time follow the Tag convention every procedure relies
// on: a field editor's Tag is the index of its label in alblCtrl; a label's
// Tag is the field name, "|" and the table of the field's level; heads carry
// "Header:" and their level; a parent level's state label its bare level.
// `created` keeps them in the order they were made, which is the order of
// the fields on the form.

#include "kestrel_forms/dataform/frmDataForm.h"

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;
class clsDataSource;
class clsDataSourceEvents;
class clsDefColumn;
class clsDefReference;
class clsTable;

namespace ui {
class CheckBox;
class ComboBox;
class CommandButton;
class FileListBox;
class Frame;
class Line;
class ListBox;
class MaskEdBox;
class MenuArray;
class MenuItem;
class MSFlexGrid;
class MultiLineTextBox;
class PointerFocusMark;
class StatusBar;
class TimerControl;
class UpDown;
class VScrollBar;
template <class T>
class ControlArray;
} // namespace ui
namespace vy {
class ctlVyCommand;
}

namespace kforms {

class clsDataForm;

/// The nine editor kinds, one control array each.
enum class EditorKind : uint8_t { String, Selection, Boolean, DateTime, MultiLine, BlobText, Masked, Reference, MultiRef };

class frmDataForm::Impl final : public QObject {
public:
    explicit Impl(frmDataForm *form);
    ~Impl() override;

    frmDataForm *q;

    // ---- the design's controls ---------------------------------------------------
    ui::Frame *frmClip = nullptr;
    ui::Frame *frmScroll = nullptr;
    ui::VScrollBar *vsScroll = nullptr;
    vy::ctlVyCommand *cmdOk = nullptr, *cmdCancel = nullptr, *cmdApply = nullptr;
    ui::UpDown *udDataSeek = nullptr;
    ui::CommandButton *cmdAssociation = nullptr, *cmdTools = nullptr;
    ui::CheckBox *chkAuto = nullptr;
    ui::Line *lnButtons = nullptr;
    ui::StatusBar *sbMsg = nullptr;
    ui::CommandButton *cmdFind = nullptr, *cmdFunc = nullptr, *cmdRefAdd = nullptr, *cmdRefDel = nullptr,
                      *cmdViewRef = nullptr, *cmdViewImage = nullptr;
    QLabel *lblFieldSign = nullptr;
    ui::ListBox *lstSelectionFieldHelp = nullptr;
    ui::FileListBox *flbFileSelection = nullptr;
    ui::TimerControl *tmFunc = nullptr, *tmListFieldHelp = nullptr;

    // The control arrays; element 0 of each is its invisible template.
    ui::ControlArray<QLineEdit> *atxtString = nullptr, *atxtDateTime = nullptr, *atxtReference = nullptr;
    ui::ControlArray<ui::ComboBox> *acboSelection = nullptr;
    ui::ControlArray<ui::CheckBox> *achkBoolean = nullptr;
    ui::ControlArray<ui::MultiLineTextBox> *atxtMultiLine = nullptr, *atxtBlobText = nullptr;
    ui::ControlArray<ui::MaskEdBox> *amskCustom = nullptr;
    ui::ControlArray<ui::MSFlexGrid> *aflxMultiRef = nullptr;
    ui::ControlArray<QLabel> *alblCtrl = nullptr, *alblParentHead = nullptr, *alblTableDescription = nullptr,
                             *lblStatusHead = nullptr;

    // Menus (pop-ups hidden from the menu bar).
    ui::MenuItem *mnuTools = nullptr, *mnuAssociation = nullptr, *mnuReferenceFunc = nullptr,
                 *mnuParentFunc = nullptr, *mnuIndexCodeFunc = nullptr, *mnuCurrencyFunc = nullptr,
                 *mnuGeneralFunc = nullptr;
    ui::MenuItem *mnuExportText = nullptr, *mnuExportWeb = nullptr, *mnuExpClipText = nullptr,
                 *mnuExpClipHtml = nullptr, *mnuCopyDataFrom = nullptr, *mnuPrintForm = nullptr,
                 *mnuViewLockInfo = nullptr, *mnuAutoInsOnEntry = nullptr, *mnuAggregate = nullptr,
                 *mnuEssential = nullptr, *mnuCancelControlsRedim = nullptr, *mnuRelativeBaseFilePath = nullptr;
    ui::MenuItem *mnuEditRef = nullptr, *mnuSelRef = nullptr, *mnuAddRef = nullptr, *mnuDeleteRef = nullptr;
    ui::MenuItem *mnuParentSelect = nullptr, *mnuParentNew = nullptr;
    ui::MenuItem *mnuIndexCodeNew = nullptr, *mnuIndexCodeMax = nullptr, *mnuIndexCodeMin = nullptr;
    ui::MenuItem *mnuCalcUtility = nullptr, *mnuReadCalcUtility = nullptr, *mnuCalcPercFormula = nullptr,
                 *mnuCurrencyConvert = nullptr, *mnuCurrencySetFrom = nullptr;
    ui::MenuItem *mnuFileEditView = nullptr, *mnuFileSelect = nullptr, *mnuFileImaging = nullptr,
                 *mnuFileFolder = nullptr, *mnuFileNewTxt = nullptr, *mnuFileNewDoc = nullptr,
                 *mnuFileNewHtml = nullptr;
    std::unique_ptr<ui::MenuArray> mnuRefItem, mnuContItem;

    // ---- the form's state ----------------------------------------------------------
    std::shared_ptr<clsDataSource> DataSource;
    std::shared_ptr<clsDataSourceEvents> m_objDSEvents;
    std::shared_ptr<int> m_listenToken; ///< owns the handlers connected to m_objDSEvents
    std::map<QString, QPointer<QWidget>> m_colEditors;
    bool m_blnConfirmed = false;
    com::Variant m_vntResultOID;
    bool m_blnTransaction = false;
    bool m_blnReadOnly = false;
    bool m_blnLockedByOther = false;
    bool m_blnScrollData = false;
    bool m_blnHasFileFields = false;
    QString m_strInitialFocusedField;
    QStringList m_vntDisabledParentIdentify; ///< empty: not set
    bool m_blnDisabledParentIdentifySet = false;
    bool m_blnShowButtons = false;
    bool m_blnAddMode = false;
    bool m_blnAggregate = true;
    bool m_blnEssentialOnly = false;
    bool m_blnAutoInsertOnEntry = true;
    QString m_strMultiLineFields;
    QString m_strSizedFields;
    QString m_strFocusSizeText;
    QString m_strChangedFields;
    QString m_strPendingUniqueFields;
    QString m_strNoAutoSelectTag;
    QString m_strPendingKeys;
    bool m_blnCtrlAlone = false;
    bool m_blnSettingFocus = false;
    QPointer<QWidget> m_objHighlighted;
    QPointer<QWidget> m_objLastFieldControl;
    double m_sngDragX = 0, m_sngDragY = 0;
    int m_lngHelpListPending = 0;
    int m_intHelpListMode = 0; ///< 0 values of a column, 1 links of one field
    QString m_strPrevDateTimeText;
    bool m_blnAskingBaseFolder = false;
    bool m_blnFunctionTimerBusy = false;
    int m_intScrollPointer = 0; ///< the field frame's mouse pointer
    double m_scrollUnit = 1;    ///< twips per step of the field area's scroll bar
    QPointer<QWidget> m_focusedControl; ///< the control whose GotFocus ran last
    ui::PointerFocusMark *m_pointerFocus = nullptr; ///< marks a focus change that came from a mouse press
    bool m_pointerNavigating = false;               ///< the entry being handled came from a mouse press
    bool m_swallowEnter = false;        ///< an editor consumed Enter: its character goes nowhere
    bool m_swallowMaskedKey = false;    ///< a locked masked editor refused the key: its character too

    /// Heads, labels and editors made at run time, in creation order.
    std::vector<QPointer<QWidget>> created;

    // ---- Tags and lookups ---------------------------------------------------------
    static bool isFieldEditor(const QWidget *w);
    bool IsDataControl(const QWidget *w, bool enabledAndVisible) const;
    static bool IsHeaderControl(const QWidget *w);
    static int16_t GetHeaderParentLevel(const QWidget *w);
    QLabel *labelOf(const QWidget *editor) const;
    QString GetControlFieldName(const QWidget *editor) const;
    QString GetControlTableName(const QWidget *editor) const;
    static QString GetLabelFieldName(const QWidget *label);
    EditorKind kindOf(const QWidget *editor) const;
    QWidget *editorOf(const QString &field) const;
    /// The editors, in creation order.
    std::vector<QWidget *> editors() const;
    QWidget *activeControl() const;

    // ---- parent levels (related data) ---------------------------------------------
    std::shared_ptr<clsDataSource> parentStep(const std::shared_ptr<clsDataSource> &ds) const;
    std::shared_ptr<clsDataSource> GetControlDataSource(const QWidget *editor) const;
    std::shared_ptr<clsDataSource> GetFieldDataSource(const QString &field) const;
    int16_t GetParentLevel(const clsDataSource &ds) const;
    void SetParentLevel(int16_t level, const com::Variant &parentOID);
    void SelectParentRow(int16_t level);
    bool IsParentIdentifyDisabled(const QString &table) const;
    static bool listedIn(const QStringList &list, const QString &name);
    /// A dispatcher for a window opened from this form, with the keys the
    /// user typed into a field when `withKeys` (they are emptied).
    std::shared_ptr<clsDataForm> dataFormFor(const std::shared_ptr<clsDataSource> &ds, bool withKeys);
    void FocusRemarkableField();
    void ShowParentFunctions(QWidget *head);
    void relinkReadOnlyLevel(QWidget *label);
    void BuildAssociationMenus();
    void ViewChildTable(int16_t chainIndex);
    void ViewContainerRefTable(int16_t chainIndex);

    // ---- initialisation, settings and editors ------------------------------------
    void InitDataForm(const std::shared_ptr<clsDataSource> &ds, bool add, bool readOnly, bool showButtons,
                      bool invertParent, const com::Variant &pairs);
    void removeCreatedControls();
    QString settingsSection() const;
    QString GetControlSizeText(QWidget *editor) const;
    void SaveControlSize(QWidget *editor, const QString &previous);
    bool LoadControlSize(QWidget *editor);
    void GetMultiLineFlag(const QString &field, bool &multiLine) const;
    void ClearFormCtrlSettings();
    void readUserFlags();
    void writeUserFlag(const char *key, bool on) const;
    void CreateFieldEditor(const std::shared_ptr<clsDefColumn> &column, const std::shared_ptr<clsDataSource> &pds);
    void CreateReferenceEditor(const std::shared_ptr<clsDefReference> &reference,
                               const std::shared_ptr<clsDataSource> &pds);
    QLabel *addFieldLabel(QWidget *editor, const QString &field, const clsTable &table, const QString &caption);
    QWidget *loadEditor(EditorKind kind);
    void wireEditor(QWidget *editor, EditorKind kind);
    /// Mouse moves of the control and its parts reach eventFilter.
    void watchMouse(QWidget *w);
    double hashWidth(const QWidget *w) const;

    // ---- binding, refresh and access -------------------------------------------------
    void BindDataControls(const std::shared_ptr<clsDataSource> &ds);
    void RefreshDataControls();
    void RefreshDataControl(QWidget *editor, const std::shared_ptr<clsDataSource> &referenced, bool removing);
    void ShowSelectionValue(ui::ComboBox *combo, clsDataSource &ds, const QString &field);
    void ApplyFieldAccess();
    void setLockedLook(QWidget *editor, bool locked);

    // ---- layout -----------------------------------------------------------------------
    void ArrangeControls(bool showButtons, bool addMode, bool aggregate, bool essentialOnly);
    bool TestHideControl(const QString &field);
    bool IsUserNavigating(bool checkMouse) const;

    // ---- entry points and their failures --------------------------------------------
    QString tablePresentationName() const;
    /// Rolls the form's own transaction level back, when it began one.
    void rollbackOwnTransaction();

    // ---- values and validation ---------------------------------------------------------
    com::Variant GetFieldValue(const QString &field);
    bool InvalidEmptyField(const QString &field);
    bool ValidTabStopField(const QString &field);
    bool MoveToNextValidControl(bool onlyValid);
    void SetFocusControl(const QString &field);
    void ValidateEditorValue(QWidget *editor, bool &cancel);
    bool ConfirmDiscardChanges(const QString &text);

    // ---- confirm, apply, cancel and life ----------------------------------------------
    bool SaveRowData();
    bool CancelDataChanges();
    void cmdOK_Click();
    void cmdApply_Click();
    void cmdCancel_Click();
    void queryUnload(bool &cancel);
    void unload(bool &cancel);
    void activate();
    void stopListening();
    void listen();

    // ---- data-source events and row seek -----------------------------------------------
    void OnMove(clsDataSource &ds);
    void OnStateChange(clsDataSource &ds);
    void OnRefreshRecordset(clsDataSource &ds);
    void OnSetParent(clsDataSource &ds, const QString &parentTable);
    void OnUpdateField(clsDataSource &ds, const QString &column);
    void OnReferenceComplete(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                             const QString &reference, bool removing);
    void RebindDataSourceChain(const std::shared_ptr<clsDataSource> &ds, const QString &parentTable);
    void UpdateCommandState(clsDataSource &ds);
    void QueueChangedField(const QString &field, bool moveToEnd);
    void udDataSeek_Click(bool next);

    // ---- keys, focus and scrolling ------------------------------------------------------
    bool IsFieldLocked(const QString &field);
    bool ProcessFieldFocus();
    void HighlightActiveField();
    void RestoreFieldFocus();
    void formKeyDown(int16_t &keyCode, int16_t shift);
    void formKeyPress(int16_t &keyAscii);
    void formKeyUp(int16_t &keyCode, int16_t shift);
    void pageMove(bool down);
    void jumpToImageField();
    void cmdFind_Click();
    void cmdFind_KeyDown(int16_t &keyCode, int16_t shift);
    void scrollTo(double value);
    void SendConfirmShortcut();
    /// The keys that leave and re-enter the field so that it is validated.
    void revalidateActiveField();
    void queueFunction(const QString &name);

    // ---- editor events -------------------------------------------------------------------
    void editorGotFocus(QWidget *editor);
    void editorLostFocus(QWidget *editor);
    void editorChange(QWidget *editor);
    void editorKeyDown(QWidget *editor, int16_t &keyCode, int16_t shift);
    void editorKeyPress(QWidget *editor, int16_t &keyAscii);
    void editorDblClick(QWidget *editor);
    void dateTimeChange(QLineEdit *editor);
    void multiLineEnter(ui::MultiLineTextBox *editor, int16_t &keyCode);

    // ---- side buttons, headings and the masked editor ------------------------------------
    QLabel *GetStatusHeadLabel(int16_t level) const;
    void UpdateStateCaptions(int16_t level);
    void HideFieldButtons();
    void PlaceFieldButtons(bool show, bool outside);
    void PlaceFindButton();
    void MaskedEditorKeyDown(ui::MaskEdBox *box, int16_t &keyCode, int16_t shift);
    void MaskedEditorKeyPress(ui::MaskEdBox *box, int16_t &keyAscii);
    /// "Contenuto del campo <text> non validato per il tipo impostato <label>":
    /// a masked box's rejected input, and any editor's text its field refused.
    void ShowMaskValidationError(QWidget *editor, const QString &text);
    /// Tells the refusal of `text`, keeps the focus in the editor (cancel)
    /// and shows the stored value again.
    void refuseTypedValue(QWidget *editor, const QString &text, bool &cancel, const std::function<void()> &rebind);

    // ---- selection and boolean editors -----------------------------------------------------
    void acboSelection_Click(ui::ComboBox *combo);
    void acboSelection_KeyDown(ui::ComboBox *combo, int16_t &keyCode);
    void acboSelection_KeyPress(ui::ComboBox *combo, int16_t &keyAscii);
    void achkBoolean_Validate(ui::CheckBox *check, bool &cancel);

    // ---- uniqueness and resizing ---------------------------------------------------------------
    bool CheckUniqueData(const QString &field, bool select, bool noCopy);
    void scrollMouseDown(int button, double x, double y);
    void scrollMouseMove(int button, double x, double y);
    void scrollMouseUp();

    // ---- references and grids ---------------------------------------------------------------
    void atxtReference_KeyDown(QLineEdit *editor, int16_t &keyCode, int16_t shift);
    void atxtReference_DblClick(QLineEdit *editor);
    void atxtReference_GotFocus(QLineEdit *editor);
    bool referenceHasRow(QWidget *editor);
    void EditReferenceRow(QWidget *editor, bool readOnly);
    void ViewFormForReferenceAdd(QWidget *editor);
    void ViewTableForReferenceAdd(QWidget *editor);
    void DelReference(QWidget *grid);
    void SetReferenceValue(QWidget *editor, const com::Variant &oid);
    void showStoredReference(QWidget *editor, const com::Variant &current = {});
    void ShowFieldTimeSet(QWidget *editor);
    void SetupMultiRefGrid(const clsDefReference &reference, ui::MSFlexGrid *grid);
    void SetupMultiRefGridColumn(const clsDefColumn &column, ui::MSFlexGrid *grid, int16_t col);
    void AddMultiRefGridRow(clsDataSource &ds, const clsDefReference &reference, ui::MSFlexGrid *grid, int32_t row);
    void grid_GotFocus(ui::MSFlexGrid *grid);
    void grid_KeyDown(ui::MSFlexGrid *grid, int &keyCode, int shift);
    void grid_DblClick(ui::MSFlexGrid *grid);
    void cmdRefAdd_Click();
    void cmdRefDel_Click();
    void cmdViewRef_Click();

    // ---- content help --------------------------------------------------------------------------
    void HideFieldHelpList();
    void RestartFieldHelpTimer(QWidget *editor);
    void tmListFieldHelp_Timer();
    void lstSelectionFieldHelp_Click();
    void lstSelectionFieldHelp_DblClick();
    void pickFromHelpList();   ///< the double-clicked item, once the button is up
    bool ShowLinkList(QWidget *editor);
    void placeListUnder(QWidget *list, QWidget *editor, double widthDelta, double leftDelta);

    // ---- field functions -------------------------------------------------------------------------
    void ShowFieldFunctions(const QString &field);
    void cmdFunc_Click();
    bool CanUseIndexCode(const QString &field);
    void mnuIndexCode(int which);
    void mnuCalcUtility_Run();
    void mnuReadCalcUtility_Run();
    void mnuCalcPercFormula_Click();
    void mnuCurrencyConvert_Click();
    void mnuCurrencySetFrom_Click();

    // ---- file fields -----------------------------------------------------------------------------
    void mnuFileEditView_Click();
    void OpenFileOrLink(QWidget *editor, const QString &text);
    void mnuFileSelect_Click();
    void mnuFileFolder_Click();
    void newFieldFile(const QString &extension);
    void CreateFieldFile(const QString &path, const QString &extension);
    void cmdViewImage_Click();
    void flbFileSelection_Open();
    void flbFileSelection_KeyDown(int16_t &keyCode);
    void mnuRelativeBaseFilePath_Click();
    void runImageManager();

    // ---- tools menu and deferred functions ---------------------------------------------------------
    void cmdTools_Click();
    void ExportRowToFile(int16_t format);
    void exportRowToClipboard(int16_t format);
    void mnuCopyDataFrom_Click();
    void mnuPrintForm_Click();
    void mnuViewLockInfo_Click();
    void mnuAutoInsOnEntry_Click();
    void mnuAggregate_Click();
    void mnuEssential_Click();
    void mnuCancelControlsRedim_Click();
    void RunDeferredFunction();
    bool ProcessChangedFields(QString &list, bool keepValues);
    void moveToIdentifiedRowAndClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildDesign();
    void buildMenus();
    void wireDesign();
};

} // namespace kforms
