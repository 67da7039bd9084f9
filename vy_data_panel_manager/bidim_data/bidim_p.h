#pragma once

// The state of the cross-table control and its routines, shared by the
// files of this folder: the binding (bidimBinding.cpp), the cell writing
// (bidimCells.cpp), the build (bidimRebuild.cpp, bidimAxes.cpp), the totals
// (bidimTotals.cpp), the custom fixed cells (bidimCustomCells.cpp), the
// queries and positioning (bidimQueries.cpp, bidimPosition.cpp) and the
// frame with the properties (ctlVyBidimData.cpp, bidimProperties.cpp).

#include "vy_data_panel_manager/ctlVyBidimData.h"
#include "vy_data_panel_manager/bidim_data/bidimModel.h"
#include "grid_print/modCustomReport_grid.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class clsDataSource;
class clsDataSourceEvents;
class QFrame;
class QLabel;
class QToolButton;

namespace com {
class ComError;
}
namespace ui {
class ImageList;
class MenuArray;
class MenuItem;
class MaskEdBox;
class MSFlexGrid;
class ProgressBar;
class TimerControl;
class UpDown;
}
namespace vy {
class ctlVyCommand;
}

namespace vy {

// The design values of the stored properties (ReadProperties' defaults).
inline constexpr int32_t kBidimForeColorSel = 255, kBidimBackColorSel = 12648447;
inline constexpr GridPrintSettings kBidimPrint{};
/// Every cross table prints with this left margin.
inline constexpr float kBidimLeftMargin = 5;

class ctlVyBidimData::Impl {
public:
    explicit Impl(ctlVyBidimData *q) : q(q) {}

    ctlVyBidimData *q;

    // ---- inner controls
    ui::MSFlexGrid *dgData = nullptr;
    ui::MaskEdBox *mebValue = nullptr;
    ui::UpDown *udValue = nullptr;
    QToolButton *cmdGridSetting = nullptr;
    ctlVyCommand *cmdStop = nullptr;
    ui::ProgressBar *pbLoading = nullptr;
    QFrame *frmWaiting = nullptr;
    QLabel *imgHourglass = nullptr;
    ui::TimerControl *tmFunc = nullptr;
    ui::TimerControl *tmHourglass = nullptr;
    ui::MenuItem *mnuFuncs = nullptr;              ///< the function menu, shown only as a pop-up
    ui::MenuItem *mnuHideEmptyElements = nullptr;
    ui::MenuItem *mnuAnalizeValue = nullptr;
    ui::MenuArray *mnuFields = nullptr;
    ui::MenuItem *mnuExport = nullptr;

    // ---- base data and value fields
    DataSourcePtr m_objBaseDS;
    std::shared_ptr<int> m_baseEventLinks;   ///< the lifetime of the handlers on the base's events
    QString m_strBaseFldName;
    com::Variant m_vntBaseValue = com::Variant::missing();
    bool m_blnBaseFldIsRef = false;
    QStringList m_arrValueFieldNames;
    QString m_strValueFieldName;
    DataSourcePtr m_objSelectedDS;
    std::vector<com::Variant> m_arrSelectedBaseOIDs;

    // ---- the axes
    QString m_strXFldName, m_strYFldName;
    QString m_strXDescrFldName, m_strYDescrFldName;
    QString m_strXKeyFldName, m_strYKeyFldName;
    QString m_strXKeyPrefix, m_strYKeyPrefix;
    bool m_blnXFldIsRef = false, m_blnYFldIsRef = false;
    DataSourcePtr m_objXDS, m_objYDS;
    QString m_strXTableName, m_strYTableName;
    bool m_blnXNamesMode = false, m_blnXListMode = false, m_blnYNamesMode = false;
    QStringList m_arrXNames, m_arrXCodes, m_arrYNames;
    QStringList m_vntYSegmNames;          ///< empty: no Y segments
    bool m_blnYCustomSegments = false;
    bidim::KeyList m_colX_OIDs, m_colY_OIDs;

    // ---- grid, current cell and totals
    int32_t m_nCurCol = 0, m_nCurRow = 0;
    bidim::Totals m_adblRowTotals, m_adblColTotals;
    std::vector<double> m_shownRowTotals, m_shownColTotals;   ///< the totals the grid shows (RefreshTotals)
    int16_t m_nCustomFixedCols = 0;
    int16_t m_nSortCol = -1;
    GridSettingPtr m_objGridSetting;
    QString m_strGridSettingContext;

    // ---- options and appearance
    bool m_blnReadOnly = false;
    bool m_blnAutoSize = false;
    bool m_blnShowRowTotals = false, m_blnShowColTotals = false;
    bool m_blnHideEmptyRows = false, m_blnHideEmptyCols = false;
    // A control made in code starts with its stored properties' defaults.
    int32_t m_lngForeColorSel = kBidimForeColorSel, m_lngBackColorSel = kBidimBackColorSel;
    QString m_strFontNames, m_strCurFontName;
    float m_sngFontSizeSpin = 0, m_sngBaseFontSize = 0;
    float m_sngPrnRowsHeight = kBidimPrint.rowsHeight, m_sngPrnColsWidth = kBidimPrint.colsWidth,
          m_sngPrnRowsHeaderWidth = kBidimPrint.rowsHeaderWidth, m_sngPrnColsHeaderHeight = kBidimPrint.colsHeaderHeight,
          m_sngPrnGridTopMargin = kBidimPrint.gridTopMargin, m_sngPrnGridBorder = kBidimPrint.gridBorder,
          m_sngPrnTextMargin = kBidimPrint.textMargin, m_sngPrnTopMargin = kBidimPrint.topMargin;
    bool m_blnAutoBoundManager = true;
    QPointer<QWidget> m_objPnlManager;
    bool m_blnPnlManagerSearched = false;

    // ---- state
    bool m_blnRebuildPending = false;
    bool m_blnRebuilding = false;
    bool m_blnLayoutReady = false;
    bool m_blnActive = false;
    bool m_blnEditorAllowed = false;
    bool m_blnMovingCursor = false, m_blnUpdatingEditor = false, m_blnApplyingValue = false;
    bool m_blnStopRequested = false;
    bool m_blnInMouseUp = false, m_blnInFuncTimer = false, m_blnInRowColChange = false;
    bool m_blnValueIsNumeric = false, m_blnValueIsDate = false, m_blnValueIsTime = false;
    int m_nHourglassFrame = 0;
    QStringList m_vntAddedCellKeys;       ///< "Y-X" of each cell whose update runs
    std::shared_ptr<itfProgress> progress;
    QMetaObject::Connection focusLink;

    // The first grid row (column) of each header caption, so that a build
    // finds a caption without reading every header; checked against the
    // grid before use and rebuilt when it does not match.
    QHash<QString, int> rowOfCaption, colOfCaption;
    int rowIndexRows = -1, colIndexCols = -1;

    // ---- shape (bidimQueries.cpp)
    bidim::GridShape shape() const;
    bool HasTotalsRow() const { return shape().hasTotalsRow(); }
    bool HasTotalsCol() const { return shape().hasTotalsCol(); }
    /// The eight print metrics and the left margin, for the grid printer.
    GridPrintSettings printSettings() const;
    int rowsProperty() const { return shape().rowsProperty(); }
    int colsProperty() const { return shape().colsProperty(); }
    int captionCols() const;

    // ---- binding (bidimBinding.cpp)
    void bind(DataSourcePtr &baseDS, const QString &valueFieldNames, const QString &xFldNames,
              const QString &yFldNames, const QString &baseFldName, const com::Variant &baseValue,
              DataSourcePtr &xItems, DataSourcePtr &yItems, GridSettingPtr &gridSetting, bool autoSize,
              bool readOnly, Kestrel_XYSelection showTotals, Kestrel_XYSelection hideEmpty,
              int16_t customFixedCols);
    void prepareItems(bool xAxis, DataSourcePtr &given);
    void prepareYSegments(bool yFieldForm);
    void subscribeBase();
    void FollowBaseFieldChange(clsDataSource &ds, const QString &columnName, bool before);
    void FollowBaseRowDelete();
    void FollowBaseRefresh();

    // ---- cell writing (bidimCells.cpp)
    int FindGridRow(const QString &caption);
    int FindGridCol(const QString &caption);
    void forgetCaptionIndex();
    void WriteRowHeader(int row, const QString &caption);
    void WriteCell(int32_t row, int32_t col, com::Variant &value, bool defaultFormat);
    void UpdateCellValue(const QString &yCaption, const QString &xCaption, com::Variant &value, bool add,
                         bool keepEmpty);
    void UpdateCellByKeys(const com::Variant &yKey, const com::Variant &xKey, com::Variant &value, bool add);
    void UpdateCurrentCellValue(com::Variant &value, bool add);
    void RefreshCurrentCell();
    com::Variant ReadCurrentCellValue();
    /// Deletes the current cell's base row after the host and the user agree.
    void DeleteCurrentValue();

    // ---- the current cell's base rows (bidimItems.cpp)
    QString axisFieldCondition(const QString &field, bool isRef, const QString &keyField, const DataSourcePtr &items,
                               const com::Variant &key, bool completeName, bool forFilter) const;
    QString axisCondition(bool xAxis, const com::Variant &key, bool f) const;
    QString singleAxisCondition(bool xAxis, const com::Variant &key, bool f) const;
    com::Variant GetBaseFieldValue() const;
    /// The selected (else the base's current) row carries the two keys.
    bool selectedIsCell(const com::Variant &y, const com::Variant &x);
    /// Forgets the keys selectedIsCell read of a row.
    void forgetRowKeys();
    /// The row just written for the current cell keeps the cell's keys.
    void rememberCellRowKeys();
    struct RowKeys {
        const clsDataSource *ds = nullptr;
        com::Variant row, y, x;
    } m_rowKeys;
    /// No base field, or the base's current row holds the base value.
    bool baseValueMatches() const;
    bool SeekBaseElement(const com::Variant &y, const com::Variant &x, bool seek);
    bool FindBaseRows(const com::Variant &y, const com::Variant &x, bool f, std::vector<com::Variant> &oids,
                      bool seek);
    bool SelectItemData(const com::Variant &oid, const DataSourcePtr &ds);
    bool ApplyBaseValue(clsDataSource &ds);
    DataSourcePtr IdentifyBaseElement();
    void SelectCellValueField(int32_t row, int32_t col);

    // ---- build (bidimRebuild.cpp, bidimAxes.cpp)
    void ResetGridLayout();
    void RebuildGrid();
    void layoutHeader();
    int runXPass();
    int runYPass();
    void fillPlainRows(clsDataSource &fill);
    void fillMultiRef(clsDataSource &fill, bool xAxis);
    bool stopAsked(const QString &question) const;
    void hideEmptyRows();
    void hideEmptyCols();
    void endBuild();
    void fitColumnWidth(int col);

    // ---- totals and progress (bidimTotals.cpp)
    void RefreshTotals(bool valuesOnly, bool keepTotalsColumn);
    void ShowLoadingProgress(int32_t max);
    void removeTotals();

    // ---- custom fixed cells (bidimCustomCells.cpp)
    void checkCustomCoordinates(int16_t y, int16_t x) const;
    void ApplyCellInteraction(Kestrel_InteractionType type, bool checked);
    void ReadCellInteraction(Kestrel_InteractionType &type, bool &checked) const;

    // ---- queries (bidimQueries.cpp)
    QString GetMultiRefAxis() const;
    QString GetXItemCaption(clsDataSource &item);
    QString GetYItemCaption(clsDataSource &item);
    QString GetItemFieldCaption(clsDataSource &item, const QString &name);
    com::Variant keyOfColumn(int col) const;
    com::Variant keyOfRow(int row) const;
    void SetCurrentCell(int col, int row);
    void SyncCurrentCell(bool force, bool showSelection);
    void ApplySelectionColors(bool active);

    // ---- the in-cell editor (bidimEditor.cpp) and the value change (bidimChange.cpp)
    void PlaceCellEditor();
    void LoadCellEditor(const com::Variant &value);
    void EditorGotFocus();
    void EditorKeyDown(int &keyCode, int shift);
    void EditorKeyPress(int &keyAscii);
    /// The editor's lost focus: its text into the cell's base rows, errors shown.
    void EditorCommit();
    void EditorChange();
    void GridKeyPress(int &keyAscii);
    /// Escape, "+", "-" and Enter for the grid and the editor.
    void ControlKeyPress(int &keyAscii);
    QString currentCellText() const;
    void ApplyCellChange(const com::Variant &committed);
    void ChangeSeveralRows(bool numeric, double difference, const com::Variant &newValue);
    void DistributeChange(bool numeric, double difference, const com::Variant &newValue);
    void ChangeOneRow(DataSourcePtr element, bool numeric, double difference, const com::Variant &newValue);
    bool WriteSharedElement(clsDataSource &element);

    // ---- exports (bidimExport.cpp)
    void ExportRows(const std::function<void(int)> &writeRow);
    void ExportHtml();
    void ExportSheet(bool calc);

    // ---- the user's side (bidimInteraction.cpp)
    void BuildMenus();
    void ClearValueFieldMenu();
    void FillValueFieldMenu();
    void HideEmptyElementsClick();
    void tmFuncTick();
    void GridClick();
    void GridDblClick();
    /// The row list of the cell's base rows; the OID picked, else the base's current one.
    com::Variant ChooseBaseRow(bool &selection);
    void GridMouseMove();
    void GridMouseUp(int button);
    void SortByHeader(int col);

    // ---- frame and properties (ctlVyBidimData.cpp, bidimProperties.cpp)
    void PrepareLayout();
    void ApplyFonts();
    void DefineGridSetting();
    QWidget *GetHostForm() const;
    bool extenderVisible() const;
    void RefreshEditorState();
    void EnterFocus();
    void LostFocus();
    void FocusGrid();
    void ResizeHandling();
    void FindDataPnlManager(bool autoBound);
    void tmHourglassTick();
    void SetBusyUI(bool enabled, int32_t max);
    void setTotalsSwitch(bool rowTotals, bool value);
};

/// Sets a guard flag for a scope and gives it its value back, however the scope ends.
class FlagScope {
public:
    FlagScope(bool &flag, bool value = true) : m_flag(flag), m_saved(flag) { flag = value; }
    ~FlagScope() { m_flag = m_saved; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
    bool m_saved;
};

/// The control's class name as its errors and warnings name it.
inline const QString kBidimClassName = QStringLiteral("ctlVyBidimData");

/// Raises the control's message error (80047FF3 hex, "[ctlVyBidimData]").
[[noreturn]] void raiseBidimError(const QString &message);
/// The answer of a member whose work comes later.
/// The forms library's error display (with a text of the caller's in place
/// of the error's when given), a plain box without it.
void showBidimError(const com::ComError &e, const QString &customMessage = {});

/// The text of a value as a cell shows it: empty for no value.
QString cellText(const com::Variant &value);
/// A text that reads as a number in the user's locale, as that number; 0 otherwise.
double numericOf(const QString &text);

} // namespace vy
