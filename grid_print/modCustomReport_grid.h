#pragma once

// The cross-table printer: a flex grid whose row 0 holds the column titles,
// column 0 the row titles and cell (0, 0) a corner text, laid out on pages
// through the report page object - to a printer, into the preview window,
// or its first page into a picture. Column ranges that do not fit across a
// page go below one another; rows that do not fit continue in a block to
// the right, then on a new page, each block under its column titles.
//
//     vy::modCustomReport::PrintFlexGrid(*grid, u"Listini"_s,
//                                        com::Variant(com::DispatchPtr(printing::frmCustomReportPreview::instance())),
//                                        1, true, true, vy::GridPrintSettings{});
//
// Sizes are millimetres. Without a target the printer is asked for first
// (a cancel prints nothing); a failure shows the error box and returns.

#include "com/Variant.h"

#include <QString>

#include <cstdint>

namespace ui {
class FlexGrid;
}

namespace vy {

/// The eight print settings of a cross table, in the control's order, and
/// the page's left margin.
struct GridPrintSettings {
    float rowsHeight = 11;
    float colsWidth = 16;
    float rowsHeaderWidth = 30;
    float colsHeaderHeight = 15;
    float gridTopMargin = 15;
    float gridBorder = 0.25f;
    float textMargin = 1;
    float topMargin = 10;
    float leftMargin = 5;
};

namespace modCustomReport {

/// `target`: a printer's name, a picture surface (its first page only), the
/// preview window, or empty to ask for the printer.
void PrintFlexGrid(ui::FlexGrid &grid, const QString &title, const com::Variant &target, int16_t copies,
                   bool lastColIsTotal, bool lastRowIsTotal, const GridPrintSettings &settings);

} // namespace modCustomReport

} // namespace vy
