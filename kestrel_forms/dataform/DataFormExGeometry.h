#pragma once

// The extended data form's geometry as plain arithmetic in twips, so that
// it is checked without windows: where the window goes and how large it is
// (placeForm), how the button bar arranges its commands (arrangeButtonBar)
// and how the panels share the window's inside (arrangePanels).

#include "ui/runtime/Layout.h"

#include <cstdint>

namespace kforms::dataformex {

/// What placing the window depends on; -1 in top, left and panelHeight
/// asks for the computed value.
struct PlaceInput {
    double top = -1, left = -1, panelHeight = -1;
    int groupCount = 0;            ///< the main panel's group tabs
    double panelHeightNow = 0;     ///< the main panel's height
    double panelWidthNow = 0;      ///< the main panel's width
    double areaWidth = 0;          ///< the panel's ControlsAreaWidth
    bool bound = false;            ///< the panel has a data source
    bool visible = false;          ///< the window shows already
    double width = 0, height = 0, scaleWidth = 0, scaleHeight = 0;
    double buttonsHeight = 0, statusHeight = 0;
    double minWidth = 0, borderWidth = 0;
    bool stored = false;           ///< a placement store exists
    int32_t posX = -1, posY = -1, dimX = -1, dimY = -1;
    double screenWidth = 0, screenHeight = 0;
};

/// The window's left, top, width and height, in whole twips.
ui::TwipsRect placeForm(const PlaceInput &in);

/// The panel height ConfigureForm hands to placeForm: six sevenths of the
/// screen less the status and button bars, at most what the panel needs.
double configuredPanelHeight(double screenHeight, double statusHeight, double buttonsHeight, double areaHeight);

/// The default width: five sixths of the screen (whole twips) plus the border.
double defaultWidth(double screenWidth, double borderWidth);

/// The button bar's controls, as they stand before the pass.
struct ButtonBar {
    ui::TwipsRect cmdOk, cmdCancel, cmdApply, cmdSeekUp, cmdSeekDown, cmdAssociation, cmdTools, chkAuto,
        lblFunctions, cboFunctions, cmdExecuteFunction;
    bool functionsVisible = false;   ///< label, list and Esegui shown
    bool autoVisible = false;
    ui::TwipsRect bar;               ///< pnlButtons
    double lineFrom = 0, lineTo = 0; ///< lnButtons' ends
};

struct ButtonBarInput {
    double width = 0;                ///< the window's inside
    double clientHeight = 0;
    double statusHeight = 0;
    double minWidth = 0;
    bool hasFunctions = false;       ///< the function list holds one at least
    bool showButtons = false;
    bool newRow = false;
    bool readOnly = false;           ///< read-only and not in maintenance
};

/// Arranges the bar for the width: one row of buttons, with the function
/// line after the arrows when there is room, above them otherwise.
ButtonBar arrangeButtonBar(ButtonBar bar, const ButtonBarInput &in);

/// The panels and side lines inside the window, below the unique-index
/// panel when it shows.
struct PanelsInput {
    double clientWidth = 0, clientHeight = 0;
    double barHeight = 0, statusHeight = 0;
    bool indexShown = false;
    double indexTop = 0, indexHeight = 0;
    double groupAreaHeight = 0;      ///< the main panel's tab strip
};
struct Panels {
    ui::TwipsRect controls;          ///< cdpControls
    double indexWidth = 0;           ///< cdpIndexedFields' width when shown
    double lineLeftX = 0, lineRightX = 0, lineTop = 0, lineBottom = 0;
};
Panels arrangePanels(const PanelsInput &in);

} // namespace kforms::dataformex
