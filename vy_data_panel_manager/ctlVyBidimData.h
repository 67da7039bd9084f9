#pragma once

// The bidimensional data control: a cross table that edits the values of a
// base table keyed by two references (an X item per column, a Y item per
// row), with totals and custom fixed columns that the host fills.
//
// This is the first form of the control: it carries the members through
// which a data panel's customisation object reaches a grid, so that their
// callers are written once. The cross table itself comes with the control;
// until then these members raise "not available yet" (error 113 of the
// control library). The members are virtual so that a test can put a grid
// of its own in the control's place.
//
// Cells are addressed by row, then column: GetGridValue(5, 2) is the cell
// of row 5, column 2.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class clsDataSource;

namespace vy {

class ctlVyBidimData : public QWidget {
    Q_OBJECT
public:
    explicit ctlVyBidimData(QWidget *parent = nullptr);
    ~ctlVyBidimData() override;

    /// The value of the current cell.
    virtual com::Variant CurrentVaue() const;
    /// The current column and row.
    virtual int32_t CurrentX() const;
    virtual int32_t CurrentY() const;
    /// The text of the cell at the row and column.
    virtual QString GetGridValue(int32_t p_nRow, int32_t p_nCol) const;
    /// True when the current cell has a data item; with the seek flag the
    /// item data source moves to it.
    virtual bool TestItemExistenceInternal(bool p_blnSeek = true);
    /// The data source of the current item; it stays the control's.
    virtual std::shared_ptr<clsDataSource> GetItemData();
    /// Redraws the custom fixed cells (of one row or custom column when given).
    virtual void RefreshCustomFixedCell(int16_t p_nOnlyRow = 0, int16_t p_nOnlyCustomCol = 0,
                                        const QString &p_strDefaultValue = {});
    /// Redraws one cell.
    virtual void RefreshCell(int16_t p_nRow, int16_t p_nCol);
    virtual void SetCustomFixedCellHeader(const QString &p_txtHeader, int16_t p_nCustomCol = 1, int32_t p_nFgColor = -1,
                                          int32_t p_nBgColor = -1, bool p_bFontBold = false, bool p_bFontItalic = false,
                                          bool p_bFontStrikeThrough = false, bool p_blnHeaderImagePath = false);
    /// The value of a custom fixed cell; its check state, interaction,
    /// colours and font styles into the outputs.
    virtual com::Variant GetCustomFixedCell(int16_t p_nRow, int16_t p_nCustomCol, bool &p_blnChecked,
                                            Kestrel_InteractionType &p_InteractionType, int32_t &p_nFgColor,
                                            int32_t &p_nBgColor, bool &p_bFontBold, bool &p_bFontItalic,
                                            bool &p_bFontStrikeThrough);
    /// Redraws the grid.
    virtual void Refresh();
    /// The colours of the selection.
    virtual int32_t ForeColorSel() const;
    virtual void setForeColorSel(int32_t value);
    virtual int32_t BackColorSel() const;
    virtual void setBackColorSel(int32_t value);
};

} // namespace vy
