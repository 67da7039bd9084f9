#pragma once

// The bidimensional data control: a cross table that lays the rows of a
// base data source out by two axes. Every base row names an X element (a
// column) and a Y element (a row) through two of its fields; the value of
// its value field is added into the cell where they cross, with a totals
// column, a totals row and their grand total when asked. The host may add
// fixed columns of its own, filled through OnCustomCellUpdate, and restyle
// every cell through OnCellUpdate.
//
//     auto *grid = new vy::ctlVyBidimData(form);
//     connect(grid, &vy::ctlVyBidimData::OnCellUpdate, form, ..., Qt::DirectConnection);
//     grid->SetDataEx(sectors, "Importo", "TassePredefinite", "OID", {}, com::Variant::missing(),
//                     taxTypes, sectorsAgain, noSetting, false, false, oxyOnlyRows, oxyNone);
//
// Axis texts: a field of the base rows ("Cliente", or "Cliente.RagioneSociale"
// for the items' caption field); for X the column names "[2]:A|B" (also
// "[COLUMNS]:" and "[COLNAMES]:"), each column showing its own value field,
// or an element list "[2]Reparto:Vendite|Acquisti/V|A" (descriptions, then
// codes); for Y the row names "[2]:R1|R2" or "[ROWNAMES]:R1|R2", which need
// the column names on X. A shown control builds the grid at once, a hidden
// one when it is first shown; Escape during a build asks whether to stop.
//
// Cells are addressed two ways: grid indexes (row 0 and the first columns
// are headers) and data indexes from 1 (data row k is grid row FixedRows +
// k - 1). GetGridValue(5, 2) is the text of data row 5, data column 2.
//
// Errors: a binding, a custom cell out of range and a wrong cell key raise
// the component error 80047FF3 hex from "VyDataPanelManager" with
// "[ctlVyBidimData]", a blank, a carriage return and the Italian message;
// what was done before stays done. Event handlers show their errors; so
// do printing and exporting.
//
// Events with arguments by reference are delivered by direct connection.
// The members are virtual so that a test can put a grid of its own in the
// control's place.

#include "ui/runtime/UserControl.h"

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDataSource;
class itfProgress;

namespace kforms {
class clsGridSetting;
class itfKestrelForms;
}
namespace ui {
class MSFlexGrid;
class StdFont;
}

namespace vy {

/// The totals and empty-element choices, as the object library's Kestrel_XYSelection.
enum BidimXYSelection : int32_t { bxyNone = 0, bxyAll = 1, bxyOnlyRows = 2, bxyOnlyCols = 3 };

class ctlVyBidimData : public ui::UserControl {
    Q_OBJECT
public:
    using DataSourcePtr = std::shared_ptr<clsDataSource>;
    using GridSettingPtr = std::shared_ptr<kforms::clsGridSetting>;

    explicit ctlVyBidimData(QWidget *parent = nullptr);
    ~ctlVyBidimData() override;

    // ---- binding: every entry ends in SetDataEx1
    virtual void ManageData(DataSourcePtr &p_objBaseDS, const QString &p_strValueFieldNames,
                            const QString &p_strXFldNames, const QString &p_strYFldNames,
                            const QString &p_strBaseFldName, const com::Variant &p_vntBaseValue,
                            DataSourcePtr &p_objX_DSItems, DataSourcePtr &p_objY_DSItems,
                            GridSettingPtr &p_objGridSetting, bool p_blnAutoSize, bool p_blnReadOnly,
                            Kestrel_XYSelection p_ShowTotals, Kestrel_XYSelection p_HideEmptyElements);
    virtual void ManageDataEx(DataSourcePtr &p_objBaseDS, const QString &p_strValueFieldNames,
                              const QString &p_strXFldNames, const QString &p_strYFldNames,
                              const QString &p_strBaseFldName, const com::Variant &p_vntBaseValue,
                              DataSourcePtr &p_objX_DSItems, DataSourcePtr &p_objY_DSItems,
                              GridSettingPtr &p_objGridSetting, bool p_blnAutoSize, bool p_blnReadOnly,
                              Kestrel_XYSelection p_ShowTotals, Kestrel_XYSelection p_HideEmptyElements,
                              int16_t p_nAddCustomFixedColumns, bool p_blnDoubleColumnsHeader);
    /// Totals on both axes or none; empty elements hidden when the control
    /// was read-only before this binding.
    virtual void SetData(DataSourcePtr &p_objBaseDS, const QString &p_strValueFieldNames,
                         const QString &p_strXFldNames, const QString &p_strYFldNames,
                         const QString &p_strBaseFldName, const com::Variant &p_vntBaseValue,
                         DataSourcePtr &p_objX_DSItems, DataSourcePtr &p_objY_DSItems,
                         GridSettingPtr &p_objGridSetting, bool p_blnAutoSize, bool p_blnReadOnly,
                         bool p_ShowTotals);
    virtual void SetDataEx(DataSourcePtr &p_objBaseDS, const QString &p_strValueFieldNames,
                           const QString &p_strXFldNames, const QString &p_strYFldNames,
                           const QString &p_strBaseFldName, const com::Variant &p_vntBaseValue,
                           DataSourcePtr &p_objX_DSItems, DataSourcePtr &p_objY_DSItems,
                           GridSettingPtr &p_objGridSetting, bool p_blnAutoSize, bool p_blnReadOnly,
                           Kestrel_XYSelection p_ShowTotals, Kestrel_XYSelection p_HideEmptyElements);
    /// The binding: checks and stores the definition, prepares the items'
    /// data sources and builds the grid (now when shown, else when shown).
    /// A missing base value is com::Variant::missing(); the double header
    /// has no effect.
    virtual void SetDataEx1(DataSourcePtr &p_objBaseDS, const QString &p_strValueFieldNames,
                            const QString &p_strXFldNames, const QString &p_strYFldNames,
                            const QString &p_strBaseFldName, const com::Variant &p_vntBaseValue,
                            DataSourcePtr &p_objX_DSItems, DataSourcePtr &p_objY_DSItems,
                            GridSettingPtr &p_objGridSetting, bool p_blnAutoSize, bool p_blnReadOnly,
                            Kestrel_XYSelection p_ShowTotals, Kestrel_XYSelection p_HideEmptyElements,
                            int16_t p_nAddCustomFixedColumns, bool p_blnDoubleColumnsHeader);
    /// Writes a cell (grid indexes) through OnCellUpdate or OnCustomCellUpdate.
    virtual void SetCellValue(int32_t nRow, int32_t nCol, com::Variant &p_vntValue);

    // ---- export and print
    virtual void ShowExportMenu();
    virtual void ExportGrid();
    virtual void PrintGrid(bool p_blnPreview, QString &p_strTitle);
    virtual void PrintSettings();

    // ---- the current cell's base rows, positioning, clearing
    virtual bool TestItemExistence();
    /// True when the current cell has a data item; with the seek flag the
    /// item data source moves to it.
    virtual bool TestItemExistenceInternal(bool p_blnSeek = true);
    /// The data source of the current item; it stays the control's.
    virtual DataSourcePtr GetItemData();
    /// Moves the grid cursor to the cell of the base data source's current row.
    virtual void MoveToCurrent();
    /// Moves the grid cursor to the cell of the two keys (OIDs, codes or
    /// names, by the axes' forms); a key not in the grid raises the grid's
    /// invalid position error. Always False.
    virtual bool MoveToItem(const com::Variant &p_vntY_OID, const com::Variant &p_vntX_OID);
    /// Forgets the binding and empties the grid; rebuilds when asked.
    virtual void ClearGrid(bool p_blnRefreshView);

    // ---- refreshing
    /// Asks the host for the custom fixed cells again: one row (from 1; a
    /// negative row is the current grid row) or every row (0), one custom
    /// column (from 1) or every one (0).
    virtual void RefreshCustomFixedCell(int16_t p_nOnlyRow = 0, int16_t p_nOnlyCustomCol = 0,
                                        const QString &p_strDefaultValue = {});
    /// Reads a cell again from its base rows: data row and column from 1,
    /// 0 every one, negative the current cell's. Errors are shown.
    virtual void RefreshCell(int16_t p_nRow, int16_t p_nCol);
    /// The criterion of the base value (for a query, or for a filter on the
    /// open rows) joined to the added criterion.
    virtual QString GetBaseSelection(bool p_blnForFilter, const QString &p_strAddCriteria);
    /// Builds the grid again.
    virtual void Refresh();

    bool Enabled() const;
    void setEnabled(bool value);

    // ---- axes and cells
    /// The key of the current cell's X (Y) element: from the selected base
    /// rows, else the base's current row, else the column's (row's) header.
    virtual com::Variant GetX_OID();
    virtual com::Variant GetY_OID();
    /// The text of a field of the current row of an item data source (a Y
    /// caption of custom segments built from its definition).
    virtual QString GetY_StrValue(clsDataSource &objItem, const QString &p_strName);
    /// The header texts of a grid row (the Y caption columns) or column (the
    /// header rows), joined; with the caption flag each right-trimmed and
    /// followed by a blank.
    virtual QString GetGridHeaderY(int32_t p_nRow, bool p_blnCaption = false);
    virtual QString GetGridHeaderX(int32_t p_nCol, bool p_blnCaption = false);
    /// The text of the cell of data row and column (from 1).
    virtual QString GetGridValue(int32_t p_nRow, int32_t p_nCol) const;
    virtual int16_t GetGridValueCols() const;
    virtual int16_t GetGridValueRows() const;
    /// Stores the column widths in the grid settings and saves them.
    virtual void AcquireGridSettings();

    // ---- fonts
    QString FontNames() const;
    void setFontNames(const QString &value);
    QString CurFontName() const;
    float FontSizeSpin() const;
    void setFontSizeSpin(float value);
    /// A new font object of the grid's font name; setting one sets FontNames to its name.
    std::shared_ptr<ui::StdFont> Font() const;
    void setFont(const std::shared_ptr<ui::StdFont> &value);
    using QWidget::setFont;

    // ---- print metrics (millimetres), kept for the grid printer
    float PrnRowsHeight() const;
    void setPrnRowsHeight(float value);
    float PrnColsWidth() const;
    void setPrnColsWidth(float value);
    float PrnRowsHeaderWidth() const;
    void setPrnRowsHeaderWidth(float value);
    float PrnColsHeaderHeight() const;
    void setPrnColsHeaderHeight(float value);
    float PrnGridTopMargin() const;
    void setPrnGridTopMargin(float value);
    float PrnGridBorder() const;
    void setPrnGridBorder(float value);
    float PrnTextMargin() const;
    void setPrnTextMargin(float value);
    float PrnTopMargin() const;
    void setPrnTopMargin(float value);

    // ---- custom fixed cells (row 0 the header, data rows from 1; columns from 1)
    int16_t CustomFixedCols() const;
    /// Stores the count and builds the grid again, bound or not.
    void setCustomFixedCols(int16_t value);
    virtual void SetCustomFixedCellHeader(const QString &p_txtHeader, int16_t p_nCustomCol = 1, int32_t p_nFgColor = -1,
                                          int32_t p_nBgColor = -1, bool p_bFontBold = false, bool p_bFontItalic = false,
                                          bool p_bFontStrikeThrough = false, bool p_blnHeaderImagePath = false);
    /// Writes a custom cell (colours -1: the grid's fixed colours) with its
    /// look; raises "Coordinate non valide ..." outside the grid.
    virtual void SetCustomFixedCell(const com::Variant &p_vntValue, int16_t p_nY, int16_t p_nX, int32_t p_nFgColor = -1,
                                    int32_t p_nBgColor = -1, bool p_bFontBold = false, bool p_bFontItalic = false,
                                    bool p_bFontStrikeThrough = false,
                                    Kestrel_InteractionType p_InteractionType = oitDefault,
                                    bool p_blnChecked = false);
    /// The value of a custom fixed cell; its check state, interaction,
    /// colours and font styles into the outputs.
    virtual com::Variant GetCustomFixedCell(int16_t p_nRow, int16_t p_nCustomCol, bool &p_blnChecked,
                                            Kestrel_InteractionType &p_InteractionType, int32_t &p_nFgColor,
                                            int32_t &p_nBgColor, bool &p_bFontBold, bool &p_bFontItalic,
                                            bool &p_bFontStrikeThrough);

    // ---- where the user is
    void SetCurrentToolTip(const QString &p_strText);
    int32_t CurGridCol() const;
    int32_t CurGridRow() const;
    com::Variant CurGridValue() const;
    int32_t CurMouseCol() const;
    int32_t CurMouseRow() const;
    com::Variant CurMouseValue() const;
    /// The current cell's data column and row (from 1; 0 or less: none).
    virtual int32_t CurrentX() const;
    virtual int32_t CurrentY() const;
    /// The value of the current cell.
    virtual com::Variant CurrentVaue() const;
    ui::MSFlexGrid *InternalGrid() const;
    DataSourcePtr DataSourceBase() const;
    DataSourcePtr DataSourceX() const;
    DataSourcePtr DataSourceY() const;
    DataSourcePtr DataSourceSelected();
    /// The key filed under the current (mouse) column's or row's header;
    /// Empty when it names no element.
    com::Variant GetCurX_OID() const;
    com::Variant GetCurY_OID() const;
    com::Variant GetMouseX_OID() const;
    com::Variant GetMouseY_OID() const;

    // ---- shape and options
    /// The grid's columns and rows, without the totals column and row.
    int16_t Cols() const;
    int16_t Rows() const;
    bool ShowTotals() const;
    void setShowTotals(bool value);
    bool ShowRowTotals() const;
    void setShowRowTotals(bool value);
    bool ShowColTotals() const;
    void setShowColTotals(bool value);
    bool HideEmptyRows() const;
    void setHideEmptyRows(bool value);
    bool HideEmptyCols() const;
    void setHideEmptyCols(bool value);

    /// Commits the value typed into a cell.
    virtual void CommitEditingData();

    bool AutoBoundManger() const;
    void setAutoBoundManger(bool value);
    /// The colours of the selection.
    virtual int32_t ForeColorSel() const;
    virtual void setForeColorSel(int32_t value);
    virtual int32_t BackColorSel() const;
    virtual void setBackColorSel(int32_t value);
    /// The library's shared forms-library object (see KestrelForms.h).
    std::shared_ptr<kforms::itfKestrelForms> KestrelForms() const;
    void setKestrelForms(std::shared_ptr<kforms::itfKestrelForms> value);

    /// The data panel manager found on the host form (nullptr: none).
    QWidget *DataPanelManger() const;
    /// The progress sink of long operations: the stop button and the
    /// progress bar over the grid.
    std::shared_ptr<itfProgress> Progress();

    void ReadProperties(const ui::PropertyBag &bag) override;
    void WriteProperties(ui::PropertyBag &bag) const override;

signals:
    void OnRebuildStart();
    void OnRebuildEnd();
    void OnChangeValue(com::Variant &p_vntValue, std::shared_ptr<clsDataSource> &p_objSelectedDS,
                       com::Variant &p_arrSelectedBaseOIDs, bool &p_blnCancelDefault);
    void OnDeleteValue(com::Variant &p_vntValue, std::shared_ptr<clsDataSource> &p_objSelectedDS,
                       com::Variant &p_arrSelectedBaseOIDs, bool &p_blnCancelDefault);
    void OnAfterChangeValue(int16_t nColIndex, int16_t nRowIndex, int16_t nGridColIndex, int16_t nGridRowIndex);
    /// Colours are OLE colours, -1 for the grid's own.
    void OnCellUpdate(com::Variant &vntValue, int32_t &clForeGround, int32_t &clBackGround, bool &bFontBold,
                      bool &bFontItalic, bool &bFontStrikeThrough, const QString &sXLabel, const QString &sYLabel,
                      int16_t nColIndex, int16_t nRowIndex);
    void OnCustomCellUpdate(com::Variant &vntValue, int32_t &clForeGround, int32_t &clBackGround, bool &bFontBold,
                            bool &bFontItalic, bool &bFontStrikeThrough, const QString &sXLabel,
                            const QString &sYLabel, int16_t nCustomRowIndex, int16_t nCustomColIndex,
                            Kestrel_InteractionType &CustomInteractionType, bool &bCustomChecked);
    void OnRowColChange(int16_t nColIndex, int16_t nRowIndex);
    void Click(bool &p_blnCancelDefault);
    void DblClick(bool &p_blnCancelDefault);

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

public:
    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace vy
