#pragma once

// The data panel's inner state, shared by the files of panel/: one file per
// road (model and field mapping, editor builders, composition, groups,
// layout, overrides, binding and value commit).

#include "vy_data_panel/ctlVyDataPanel.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QLabel;
class QLineEdit;
class clsDataSourceEvents;
class clsDefColumn;
class clsDefReference;

namespace ui {
class CheckBox;
class ComboBox;
class FileListBox;
class ListBox;
class Frame;
class VScrollBar;
class ScrollBar;
class MaskEdBox;
class MSFlexGrid;
class MenuItem;
class MultiLineTextBox;
class HScrollBar;
class MenuItem;
class InputHold;
class PointerFocusMark;
class PropertyBag;
class TabStrip;
class TimerControl;
template <class T>
class ControlArray;
} // namespace ui

namespace vy {

class ctlVyBidimData;
class ctlVyCommand;
class ctlVyDataGrid;
class ctlVyDataReference;

/// The runtime's type name of a control, as the panel's rules compare it
/// ("TextBox", "MaskEdBox", "CheckBox", "ComboBox", "Label", the library
/// controls by their class name).
QString panelTypeName(const QObject *control);

/// The panel library's settings file (editor sizes, multi-line fields,
/// content help, code prefixes): VyDataPanel.INI beside the forms
/// library's configuration file.
QString panelSettingsFile();

/// The text a field editor shows (a line, masked or several-line box).
QString editorText(const QWidget *editor);
/// The list of a choice column stands on the row's value of `field`, or
/// on no entry when the row holds none of its choices (an optional choice
/// left empty, a row no longer valid).
void showStoredChoice(QComboBox *combo, const clsDataSource &level, const QString &field);

/// True when ",name," occurs in ",list," without regard to case.
bool nameInList(const QString &name, const QString &list);
/// `list` with `name` appended after a comma (none when the list is empty).
void appendName(QString &list, const QString &name);

/// How many handlers of any panel have started: a busy state through which
/// none ran saw no event of the data source or of an editor.
inline uint64_t panelHandlerRuns = 0;

/// Counts the panel's handlers running on the stack.
class HandlerScope {
public:
    explicit HandlerScope(int &depth) : m_depth(depth)
    {
        ++m_depth;
        ++panelHandlerRuns;
    }
    ~HandlerScope() { --m_depth; }
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;

private:
    int &m_depth;
};

/// Holds the busy flag alone (no busy display) while a request's window
/// is open, and puts it back however the request ends.
class BusyFlag {
public:
    BusyFlag(bool &busy, bool on) : m_busy(busy), m_saved(busy) { m_busy = m_busy || on; }
    ~BusyFlag() { m_busy = m_saved; }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

private:
    bool &m_busy;
    bool m_saved;
};

class ctlVyDataPanel::Impl {
public:
    explicit Impl(ctlVyDataPanel *q);

    ctlVyDataPanel *q;

    // ---- fixed controls and editor arrays
    ui::Frame *frmClip = nullptr;
    ui::Frame *frmScroll = nullptr;
    ui::VScrollBar *vsScroll = nullptr;
    ui::TabStrip *tsFieldGroups = nullptr;
    ui::TimerControl *tmReformat = nullptr;
    bool reformatPending = false;
    ctlVyCommand *cmdFind = nullptr;
    ctlVyCommand *cmdApply = nullptr;
    ctlVyCommand *cmdCancel = nullptr;
    QLabel *lblFieldSign = nullptr;
    ui::ControlArray<QLineEdit> *atxtString = nullptr;
    ui::ControlArray<ui::MaskEdBox> *amskCustom = nullptr;
    ui::ControlArray<ui::CheckBox> *achkBoolean = nullptr;
    ui::ControlArray<ui::ComboBox> *acboSelection = nullptr;
    ui::ControlArray<QLineEdit> *atxtDateTime = nullptr;
    ui::ControlArray<ui::MultiLineTextBox> *atxtLargeText = nullptr;
    ui::ControlArray<ui::MultiLineTextBox> *atxtMultiLine = nullptr;
    ui::ControlArray<ctlVyDataReference> *atxtReference = nullptr;
    ui::ControlArray<ctlVyDataGrid> *adgMultiRef = nullptr;
    ui::ControlArray<ui::MSFlexGrid> *aflxMultiRef = nullptr;
    ui::ControlArray<ctlVyBidimData> *advCustomGrid = nullptr;
    ui::ControlArray<QLabel> *alblCtrl = nullptr;
    ui::ControlArray<QLabel> *alblTableDescription = nullptr;
    ui::ControlArray<QLabel> *alblParentHead = nullptr;
    ui::ControlArray<QLabel> *lblStatusHead = nullptr;

    /// The panel's controls in the order they were made: the design's
    /// first, then every loaded element. Positions in the field index
    /// point into it.
    std::vector<QPointer<QWidget>> controls;

    // ---- model (field index, composed list, traces)
    std::optional<QHash<QString, int>> fieldIndex;   ///< upper-cased key -> position in controls
    QString composedFields;
    QString pendingUniqueness;
    bool needFileBasePath = false;
    int16_t traceStep = 0;
    int16_t refTraceStep = 0;
    QString traceFieldName;

    // ---- state
    DataSourcePtr ds;
    std::shared_ptr<clsDataSourceEvents> dsEvents;
    std::shared_ptr<void> eventLinks;
    bool composing = false;
    bool busy = false;
    bool raisingEvent = false;
    bool loading = false;
    bool dataInvalid = false;
    bool rowLocked = false;
    bool addOperation = false;
    bool composeReadOnly = false;
    bool customComposition = false;
    bool defaultComposition = false;
    bool rebuildPending = false;
    bool recomposeOnMove = false;
    bool layoutRunning = false;
    QPointer<QWidget> focusWhenBusy;   ///< the editor that had the focus when the busy state began
    /// The row as the busy state found it: what the focused editor's entry follows.
    struct BusyRow {
        uint64_t handlerRuns = 0;
        const clsDataSource *source = nullptr;
        com::Variant oid;
        bool adding = false, changing = false, invalid = false, unknown = false;
        bool operator==(const BusyRow &o) const;
    } busyRow;
    BusyRow currentBusyRow() const;
    ui::InputHold *busyGate = nullptr; ///< keeps the user's input from the editors while busy
    int handlerDepth = 0;   ///< editor and data-source handlers on the stack
    QString currentGroup;
    QString extraGroups;
    QString multiLineList;
    QString lastActiveField;
    QString usedAccelerators;
    QStringList parentIdentifyDisable;
    struct { double width = -1, right = 0, height = 0; } lastLayout;
    /// The height that shows the group laid out last without a vertical
    /// scroll bar, tabs included (twips; 0 before the first layout).
    double neededHeight = 0;
    /// The bottoms of the rows of fields laid out last (twips, in the
    /// scroll frame), lowest first, and what the panel adds around them
    /// (tabs, horizontal bar).
    std::vector<double> rowBottoms;
    double rowChrome = 0;

    // ---- properties
    com::Variant initialFields = com::Variant(com::SafeArray::create1D(0, -1));
    QString initialFocusedField;
    QString contextName;
    bool invertParent = true;
    bool readOnly = false;
    bool aggregateFields = true;
    bool rightLabelAlign = false;
    bool essentialFormat = false;
    bool hideDataHeaders = false;
    bool panelBorder = true;
    bool enableFieldGroups = true;
    bool hideMainGroup = false;
    bool allFieldsInMainGroup = false;
    bool stayDataOpen = false;
    bool originalLabels = false;
    bool autoCompile = false;
    bool maintenanceData = false;
    bool bottomGroupSelection = false;
    bool autoBoundManger = true;
    bool enableApplyCancelKeys = true;
    bool disableExtendedFunctions = false;
    bool proposeRefSelection = false;
    bool managerResolved = false;
    QPointer<QWidget> panelManager;
    void FindDataPanelManager(bool autoBound);
    Kestrel_OptionBoolean showRequiredBackColor = vybFalse;
    int32_t colorMap = 1;   ///< the default colour map
    QString fontNames;
    QString titleDescription;
    Kestrel_OptionBoolean fullFieldsInMainGroup = vybDefault;
    Kestrel_OptionBoolean useReferenceHelpGrid = vybDefault;
    float fontSizeSpin = 0;
    QString excludeFieldNames, onlyFieldNames, excludeGroupNames, onlyGroupNames;
    QString layoutFieldNames;
    bool forceLayout = true;
    QString lockOverrides, viewOverrides;
    /// Counts the editors made and unloaded: a new one has its own lock
    /// state and colours to be given.
    int editorsGeneration = 0;
    /// lockAndColourKey when the editors' lock state and colours were last
    /// refreshed after a state change.
    QString shownLockAndColourKey;

    // ---- model (panelModel.cpp)
    QWidget *controlAt(int position) const;
    QString GetControlFieldName(const QWidget *control, bool strip) const;
    bool IsCustomControl(const QWidget *control) const;
    QString GetLabelFieldName(const QLabel *label) const;
    QString GetControlTableName(const QWidget *control) const;
    DataSourcePtr GetControlDataSource(const QWidget *control) const;
    DataSourcePtr GetFieldDataSource(const QString &key) const;
    int16_t GetParentLevel(const clsDataSource &source) const;
    bool IsDataControl(const QWidget *control, bool enabledAndVisible) const;
    QWidget *GetFieldEditor(const QString &key) const;
    QLabel *labelOf(const QWidget *editor) const;
    /// Loads a new element of the array at its next index and counts it
    /// among the panel's controls.
    template <class T>
    T *loadElement(ui::ControlArray<T> &array);
    void registerEditor(QWidget *editor, const QString &key, const clsDataSource &level, bool ownTableInMain);

    // ---- editor builders (panelEditors.cpp)
    bool AddFieldEditor(const std::shared_ptr<clsDefColumn> &column, DataSourcePtr &level);
    bool AddReferenceEditor(const std::shared_ptr<clsDefReference> &reference, DataSourcePtr &level, bool boundGrid);
    bool AddCustomGridEditor(DataSourcePtr &base, const QString &name, float width, float height);

    // ---- what hosts add, and the cross tables' events (panelAdditions.cpp)
    /// Relays a cross table's events to the host as the OnBiDim* events.
    void wireCustomGrid(ctlVyBidimData *grid);
    /// Builds the grid and hands it its data through `bind`; the message
    /// on failure names the grid.
    bool addGridValues(DataSourcePtr &base, const QString &name, float width, float height,
                       const std::function<void(ctlVyBidimData &)> &bind);

    // ---- composition (panelCompose.cpp)
    void Compose(DataSourcePtr &ds, bool add, bool readOnlyArg, bool invert, com::Variant &fields);
    void ComposePanelFields(const QString &customExclusions, Kestrel_OptionBoolean parentOrder, bool &hideHeaders,
                            const QString &customOnly);
    void addEditorFor(const QString &name);
    QString AssignCaptionAccelerator(const QString &caption, const QString &previous);

    // ---- groups, the function timer and the user-interface timer (panelGroups.cpp)
    ui::TimerControl *tmFunc = nullptr;
    ui::TimerControl *tmUIOperation = nullptr;
    ui::MenuItem *mnuPresentationFunc = nullptr;
    ui::MenuItem *mnuCancelControlsRedim = nullptr;
    ui::MenuItem *mnuAllFieldsInMainGroup = nullptr;
    QStringList markerColors;   ///< the colours the field marker blinks through
    int16_t markerStep = 0;
    void setupGroups();
    bool AddGroupTab(const QString &name, bool force);
    QString GetGroupFieldList(const QString &group) const;
    void ClearFieldGroupTabs();
    bool GroupTabsShown() const;
    void groupChosen();
    void requestGroupValidation();
    bool takeGroupValidation();
    void functionTimerTick();
    /// Composes the selected tab's group when it is not the one composed.
    void validateGroupSelection();
    void uiOperationTick();
    bool querying() const;

    // ---- shell (panelShell.cpp)
    ui::HScrollBar *hsScroll = nullptr;
    bool active = false;
    bool viewInitialised = false;
    void setupShell();
    /// A timer of the panel, disabled as designed.
    ui::TimerControl *newTimer(const char *name, int interval);
    void Show();
    void Hide();
    void Terminate();
    void InitPanelView();
    void SetPanelActive();
    void focusEntered();
    void focusLeft();
    /// The scroll bars hold twips; the scroll frame moves by minus their values.
    void scrollTo(double left, double top);

    // ---- layout (panelArrange.cpp)
    double tabBaseFontSize = 0;   ///< the tabs' design font size, before the size step
    void ArrangeControls(bool restoreFocus, bool force);
    QString focusTarget(bool restoreFocus, bool &clipNote) const;
    void applyGroupTabFont();
    /// `heightOnly`: the panel's height alone changed, no field moved; the
    /// host hears of it only when the height its fields need changed.
    void finishLayout(double right, double height, bool clipNote, const QString &target, bool restoreFocus,
                      bool heightOnly = false);
    /// The focus given back after a layout: to the target, else kept or moved to the next editor.
    void restoreLayoutFocus(const QString &target);
    double leftMargin() const;

    // ---- appearance (panelAppearance.cpp)
    std::array<int32_t, ctlVyDataPanel::kPanelColorCount> colors{};
    bool showRequiredActivated = false;
    QString curFontName;
    int32_t color(ctlVyDataPanel::PanelColor which) const;
    bool requiredColouring() const;
    void ApplyColors();
    void ApplyControlColors(QWidget *editor, QString field);
    void ApplyFontNames();
    void SetFieldMarkerColors(const QString &list);

    // ---- focus (panelFocus.cpp)
    bool hasFocus = false;   ///< the focus is inside the panel
    bool restoringFocus = false;   ///< the busy state's end gives the focus back
    bool userMovedOn = false;      ///< the focus went from one editor to another
    bool settingFocus = false;
    bool enteringFocus = false;
    QObject *pointerFilter = nullptr;
    ui::PointerFocusMark *pointerFocus = nullptr;   ///< marks a focus change that came from a mouse press
    bool pointerNavigating = false;   ///< the entry being handled came from a mouse press
    void hookPointer(QWidget *editor);
    void wheel(int delta);
    void focusMoved(QWidget *old, QWidget *now);
    /// The panel's answer to the application's focus change.
    void focusChanged(QWidget *old, QWidget *now);
    void EnterFocus(QWidget *now);
    void enterByTab(QWidget *now, bool before, const QString &field);
    bool userNavigating() const;
    /// An editor took the focus: pending edits written, the one-shot
    /// requests served, assisted entry moved on, the editor scrolled into
    /// view and marked. True when the focus stays on it.
    bool GotFocusControl(bool force, bool noAdvance);
    void scrollIntoView(const QWidget *editor);
    void ScrollSmoothlyTo(ui::ScrollBar *bar, int target);
    bool MoveToNextValidControl(bool notEmptyField, bool forceNext);
    void ValidateControlActivation(bool refreshFocus);
    QWidget *focusedEditor() const;
    /// The editor that is `w` or holds it (an editor's inner box), if any.
    QWidget *editorHolding(QWidget *w) const;

    // ---- side buttons and the marked field (panelMarking.cpp)
    ctlVyCommand *cmdFunc = nullptr, *cmdViewRef = nullptr, *cmdViewImage = nullptr, *cmdRefAdd = nullptr,
                 *cmdRefDel = nullptr;
    void setupFieldButtons();
    void HighlightActiveField(bool unmarkOnly);
    void RefreshFieldButtons(bool show);
    void HideFieldButtons();

    // ---- keys (panelKeys.cpp)
    bool findKeyPressed = false;
    void hookPanelKeys(QWidget *editor);
    bool ownKeyList(const QWidget *w) const;
    QWidget *visibleChild(const char *name) const;
    void UserControl_KeyDown(int16_t &code, int16_t shift);
    void UserControl_KeyUp(int16_t &code, int16_t shift);
    void pageMove(bool down, QWidget *current);
    void imageFieldJump(QWidget *current);
    /// Writes what is typed, lets the host take the request, then writes
    /// (or cancels) the changing row: at once when forced, else after
    /// asking. True when the request was dealt with.
    bool ConfirmChanges(bool force);
    bool CancelChanges(bool force);

    // ---- field functions (panelFunctions.cpp)
    enum FieldFunctionKind : int16_t {
        ffkNone = 0, ffkIndexCode = 1, ffkGeneral = 2, ffkNumeric = 3, ffkLargeText = 4,
        ffkReference = 5, ffkMultiReference = 6, ffkDateTime = 7, ffkContentHelp = 8,
    };
    int16_t functionKind = ffkNone;
    QString functionField;        ///< the field the functions act on (the F2 button's Tag)
    bool functionMenuUp = false;
    bool functionRunning = false;
    ui::MenuItem *mnuReferenceFunc = nullptr, *mnuCurrencyFunc = nullptr, *mnuIndexCodeFunc = nullptr,
                 *mnuGeneralFunc = nullptr, *mnuMinimalContentHelpFunc = nullptr;
    ui::MenuItem *mnuRebuildRefBar = nullptr, *mnuRebuildRef = nullptr;
    ui::MenuItem *mnuCalcUtility = nullptr, *mnuReadCalcUtility = nullptr, *mnuCalcPercFormula = nullptr,
                 *mnuCurrencyConvert = nullptr, *mnuCurrencySetFrom = nullptr, *mnuIndexUsePrefix = nullptr, *mnuFileSelect = nullptr;
    ui::MenuItem *mnuGenEnableFieldContentHelp = nullptr, *mnuMinEnableFieldContentHelp = nullptr;
    int16_t GetFieldFunctionKind(const QString &field) const;
    void buildFunctionMenus();
    void refreshCurrencyItems();
    void refreshContentHelpItems(const QString &field);
    void ShowFieldFunctionMenu(const QString &field);
    void queueFunction(const QString &name);
    void RunDeferredFunction();
    void readCalculator();
    void CalcUtility();
    void ReadCalcUtility();
    void CalcPercFormula();
    void CurrencyConvert();
    void CurrencySetFrom();

    // ---- overrides (panelOverrides.cpp)
    int32_t GetFieldLockOverride(const QString &name) const;
    int32_t GetFieldViewOverride(const QString &name) const;
    bool IsFieldViewable(const QString &name, bool ignoreOverride, const clsDefColumn *column,
                         const clsDefReference *reference) const;
    bool IsFieldLocked(const QString &field, bool ignoreOverride) const;

    // ---- binding and values (panelBinding.cpp)
    void ManageDataSource(DataSourcePtr &ds, bool forceOpen);
    void ReleaseAllData();
    void UnloadDataControls(bool commitLast);
    bool CommitControlValue(QWidget *editor, bool forceActive);
    bool CommitEditingControl(bool fromGotFocus);
    void RebindField(const QString &name);
    void RefreshControlsLockState();
    void RefreshControlLockState(QWidget *control);
    void RefreshAllStatusHeaders();
    void hookEvents();
    void showMessage(const QString &text, const QString &title = {}) const;
    /// The forms library's error box on `e`: `text` (the error's own
    /// description when empty), "Visualizzare dettagli ?" and the viewer.
    void showError(const com::ComError &e, const QString &text = {}) const;
    /// After a failed write or cancel: the focus to the field the data
    /// source names as remarkable, which becomes the last active one.
    void focusRemarkableField();
    /// The stored properties, every key in order (panelProperties.cpp).
    void writeStore(ui::PropertyBag &bag) const;
    // ---- typed entry (panelEntry.cpp)
    QString lastDateTimeText;
    void wireEditor(QWidget *editor);
    void comboClick(ui::ComboBox *combo);
    void checkValidate(QCheckBox *check, bool &cancel);
    void ValidateEditorChange(QWidget *editor, bool &cancel);
    void dateTimeTyped(QLineEdit *line);
    void maskedKeyPress(ui::MaskEdBox *mask, int &keyAscii);
    void SetBusy(bool on, bool disableSetFocus);

    // ---- data-source events (panelEvents.cpp)
    QString changedFields;
    QString processedFields;
    bool updating = false;
    bool rebuildOnNextMove = false;
    /// A move to the row being added was heard: its OnNewRow finds the editors bound already.
    bool movedToNewRow = false;
    void connectEvents();
    void onMove(clsDataSource &source);
    void onStateChange(clsDataSource &source);
    void stateChanged(clsDataSource &source);
    /// What the editors' lock state and colours follow besides their own
    /// values: the editors made, the overrides, the colour map and
    /// switches, and the state of every level's row.
    QString lockAndColourKey() const;
    /// Whether the field's colour follows its value (a required field or
    /// a reference with a minimum of elements).
    bool valueColoured(const QString &field) const;
    void onRefreshRecordset();
    void onUpdateField(clsDataSource &source, const QString &column);
    void AddChangedField(const QString &column);
    void ResetChangedFieldLists();
    void RefreshDataBinding(const DataSourcePtr &source);
    void BindDataControls(const DataSourcePtr &level);
    void ClearPanelView();
    void NotifyDataInvalid();
    /// Shows the apply and cancel buttons in the top right corner while the
    /// focused panel's row is changing.
    void RefreshApplyCancelButtons();
    void placeApplyCancelButtons();
    void keepGroupTabsClearOfButtons();

    // ---- the apply and cancel buttons (panelRows.cpp)
    void applyCancelClick(bool apply);

    // ---- changed fields and unique keys (panelChanged.cpp, panelUnique.cpp)
    com::Variant identifiedOID;   ///< the existing row the user accepted for a typed key
    bool processingChanges = false;
    QString pendingSendKeys;      ///< keys typed ahead for the next row list or form
    QString helpTarget;           ///< the indexed field the content help serves
    bool ProcessChangedFields(QString &custom, bool disableIgnoreParent, bool disableConfirmation);
    void TakeOverIdentifiedRow();
    bool CheckUniqueIndexData(const QString &field, bool findMode, bool forced, bool noConfirmation, bool &stop,
                              const com::Variant &value = com::Variant::missing());
    bool IsParentIdentifyDisabled(const QString &tableObjectName) const;
    void RefreshFindButton();
    void ShowFindButton();
    void cmdFindClick();
    /// Shows the stored value again in the editor, dropping what was typed.
    void DiscardControlChange(QWidget *editor);
    /// The left button, Shift with Tab, Page Up or Page Down held, or the
    /// entry being handled came from a mouse press.
    bool IsUserNavigating() const;
    /// The focused editor's field or row changed under it: the editor is
    /// looked at again as on entry, and a field the user no longer needs
    /// to fill hands the focus on to the next.
    void RecheckFocusedEditor();

    // ---- requests, parent and referenced rows (panelRequests.cpp)
    QString lastRefControlTag;
    /// The row list of `rows` through the panel manager, else the host;
    /// True when one of them managed it. `oid` proposes and answers.
    bool RequestDataRows(DataSourcePtr &rows, const QString &sendKeys, bool selectionEnabled,
                         const QString &descriptionColumn, const QString &codeColumn, bool readOnlyForManager,
                         bool readOnlyForHost, com::Variant &oid);
    /// A data form on `rows` through the panel manager, else the host.
    bool RequestDataForm(DataSourcePtr &rows, int32_t action, const QString &sendKeys, com::Variant &oid);
    void SetParentRowAtLevel(int16_t level, const com::Variant &oid, bool copy);
    void RequestParentRows(int16_t level);
    void addParentIdentifyDisable(const QString &tableObjectName);
    void ShowParentFunctions(QLabel *header);
    void OpenReferencedRow(QWidget *editor, bool showOnly);
    void DuplicateReferencedRow(QWidget *editor);
    void AddReferencedRow(QWidget *editor, const QString &text);
    void LinkReferencedRow(QWidget *editor, const DataSourcePtr &refDS, const com::Variant &oid);
    void ApplyRemarkableField();
    /// The row a reference editor stands for: the referenced row of a
    /// single reference, the selected element of a multiple one; none
    /// (nothing to open) otherwise.
    DataSourcePtr referencedRowOf(QWidget *editor, std::shared_ptr<clsDefReference> &reference);
    /// Runs a reference or parent command by its menu item's name on the
    /// panel's active control.
    void RunReferenceCommand(const QString &command);
    /// Queues the command on the function timer, whose dispatcher runs it.
    void QueueReferenceCommand(const QString &command);
    QString parentMenuLevel;
    /// The field editor the focus is in (its container for a composite one).
    QWidget *activeEditor() const;

    // ---- reference selection, removal, reload (panelReferences.cpp)
    void SelectReferencedRows(QWidget *editor);
    void RemoveReference(QWidget *editor);
    void RequestFieldManager(QWidget *editor);
    /// The date and time editor of a date/time field's editor.
    void OpenDateTimeEditor(QLineEdit *editor);
    /// A string editor's keys: Ctrl+F2 the file view, a key typed into a
    /// locked key field the find button, then the padded-text rule.
    void stringKeyDown(QLineEdit *line, int16_t &code, int16_t shift);
    void ShowAllElements(const QString &field);
    void ReloadReferenceEditor(QWidget *editor, DataSourcePtr refDS, bool removed, bool full);
    void RebuildReference();
    void ApplyReferenceHelpGrid();
    /// The rows of a multiple reference as its editor shows them.
    DataSourcePtr multipleReferenceRows(const QString &field, const DataSourcePtr &owner, bool allColumns);

    bool requestRowsAt(DataSourcePtr &rows, int32_t y, const std::shared_ptr<clsDefReference> &reference,
                       com::Variant &selected);

    // ---- multiple-reference grids and parent headers (panelMultiRef.cpp)
    QProgressBar *pbLoading = nullptr;
    QProgressBar *loadingBar();
    QString GetMultiRefSelFields(const clsDefReference &reference) const;
    void SetMultiRefGridColumn(const clsDefColumn &column, ui::MSFlexGrid *grid, int index);
    void ComposeMultiRefGridColumns(const clsDefReference &reference, ui::MSFlexGrid *grid);
    void WriteMultiRefGridRow(clsDataSource &rows, const clsDefReference &reference, ui::MSFlexGrid *grid, int row);
    void ReloadMultiRefGrid(ui::MSFlexGrid *grid, const std::shared_ptr<clsDefReference> &reference,
                            const DataSourcePtr &refDS, bool removed, bool full);
    void reloadMultiRefRow(ui::MSFlexGrid *grid, const clsDefReference &reference, const DataSourcePtr &refDS,
                           bool removed);
    void reportInconsistentElements(const clsDefReference &reference, int counted, const QString &countQuery,
                                    int read, const QString &readQuery);
    void ApplyMultiRefGridSort(ui::MSFlexGrid *grid);
    void multiRefMouseUp(ui::MSFlexGrid *grid, int button);
    void multiRefOpen(QWidget *grid);
    void referenceAddButton(const QString &field);
    void multiRefKeyDown(QWidget *grid, int &keyCode, int shift);
    void multiRefEntered(ui::MSFlexGrid *grid);
    void wireMultiRefGrid(ui::MSFlexGrid *grid);
    void wireBoundMultiRefGrid(ctlVyDataGrid *grid);
    int16_t GetHeaderLevel(const QLabel *label) const;
    void tableHeaderDoubleClicked(QLabel *label);
    void wireHeaderLabel(QLabel *label, bool parentHead);

    // ---- saved settings and the drag of an editor's corner (panelSettings.cpp)
    QString savedFieldList;
    QString focusSizeText;
    double dragX = 0, dragY = 0;
    QString settingsSection() const;
    QString GetControlSizeText(const QWidget *editor) const;
    void SaveControlSettings(QWidget *editor, const QString &previous);
    bool LoadControlSize(QWidget *editor);
    /// The stored choice of one or several lines for the field; False
    /// (the flag untouched) when none is stored.
    bool GetMultiLineSetting(const QString &key, bool &multiLine) const;
    void setupSettings();
    void watchEditorMouse(QWidget *editor);
    QWidget *resizableActive() const;
    void scrollMouseDown(int button, double x, double y);
    void scrollMouseMove(double x, double y);
    void scrollMouseUp();
    void rememberFocusSize(QWidget *editor);

    // ---- content help (panelHelp.cpp)
    ui::TimerControl *tmListFieldHelp = nullptr;
    ui::ListBox *lstSelectionFieldHelp = nullptr;
    int16_t helpListMode = 0;
    bool closingHelp = false;
    void setupContentHelp();
    void watchContentHelp(QWidget *editor);
    void contentHelpTick();
    void placeContentHelp(QWidget *editor);
    void CloseFieldContentHelp();
    void contentHelpClicked();
    void contentHelpDoubleClicked();

    // ---- file, document and link fields (panelFiles.cpp)
    ui::FileListBox *flbFileSelection = nullptr;
    ui::FileListBox *fileList();
    bool ShowFieldLinkList(QWidget *editor);
    void ViewStartFile(QWidget *editor, const QString &text);
    void openListedFile();
    void deleteListedFile();
    void fileListLeft();
    void ViewOrStart(QWidget *editor);
    void SelectFieldFile(QWidget *editor);
    void OpenFieldFolder(QWidget *editor);
    void CreateNewFieldFile(QString path, const QString &extension);
    /// The view button's work on a file field: the image manager for
    /// images, the desktop's program for the rest.
    void ViewFieldFile(const QString &field);
    void RequestImaging(QWidget *editor);
    /// The field functions of the file, code and content-help items and of
    /// the view buttons, by the item's name, on the editor; False for a
    /// name that is none of them.
    bool RunFieldCommand(const QString &name, QWidget *editor);

    // ---- progressive codes (panelCodes.cpp)
    bool IsIndexCodeField(const QString &field) const;
    com::Variant greatestCode(const QString &table, const QString &field, const QString &where);
    void IndexCodeNew(QWidget *editor);
    void IndexUsePrefix(const QString &field);
    void IndexCodeExtreme(QWidget *editor, bool greatest);

    // ---- single-reference lookup editors (panelLookup.cpp)
    void wireReferenceEditor(ctlVyDataReference *editor);
    void referenceEntered(ctlVyDataReference *editor);
    void openReference(ctlVyDataReference *editor);
    void referenceKeyDown(ctlVyDataReference *editor, int16_t &keyCode, int16_t shift);
    void referenceSearchNotFound(ctlVyDataReference *editor, const QString &text);
    void referenceUpdateComplete(clsDataSource &source, const std::shared_ptr<clsDataSource> &referenced,
                                 const QString &name, bool deleted, bool before);
    /// Runs a host event with RaisingEvent set around it.
    template <class F>
    void raise(F &&emitter)
    {
        raisingEvent = true;
        try {
            emitter();
        } catch (...) {
            raisingEvent = false;
            throw;
        }
        raisingEvent = false;
    }
};

} // namespace vy
