#include "kestrel_forms/dataform/DataFormExGeometry.h"

#include <algorithm>
#include <cmath>

namespace kforms::dataformex {

namespace {
double whole(double twips) { return std::floor(twips); }
double right(const ui::TwipsRect &r) { return r.left + r.width; }
} // namespace

ui::TwipsRect placeForm(const PlaceInput &in)
{
    double panel = in.panelHeight;
    if (panel == -1) panel = in.groupCount < 2 ? in.panelHeightNow : in.scaleHeight;
    double height = whole(panel + in.buttonsHeight + (in.height - in.scaleHeight) + in.statusHeight + 60);
    double width;
    if (!in.visible && in.panelWidthNow + 120 < in.minWidth) width = in.borderWidth + in.minWidth;
    else if (in.groupCount > 1 || !in.bound) width = in.scaleWidth;
    else width = in.areaWidth + in.borderWidth + (in.width - in.scaleWidth) + 120;
    width = whole(width);
    if (in.stored) {
        if (in.dimX != -1) width = in.dimX;
        if (in.dimY != -1) height = in.dimY;
    }
    width = std::min(width, in.screenWidth);
    height = std::min(height, in.screenHeight);
    double left = in.left;
    double top = in.top;
    if (in.stored && in.posX != -1) left = in.posX;
    if (in.stored && in.posY != -1) top = in.posY;
    if (left < 0 || left + width > in.screenWidth) left = std::max(0.0, whole((in.screenWidth - width) / 2));
    if (top < 0 || top + height > in.screenHeight) top = std::max(0.0, whole((in.screenHeight - height) / 2));
    return {left, top, width, height};
}

double configuredPanelHeight(double screenHeight, double statusHeight, double buttonsHeight, double areaHeight)
{
    const double available = std::floor(screenHeight / 7) * 6 - statusHeight - buttonsHeight;
    return std::min(available, areaHeight);
}

double defaultWidth(double screenWidth, double borderWidth) { return std::floor(screenWidth / 6) * 5 + borderWidth; }

ButtonBar arrangeButtonBar(ButtonBar b, const ButtonBarInput &in)
{
    double barHeight = std::round(b.cmdOk.height + 300);
    b.lineFrom = 60;
    b.lineTo = in.width - 60;
    if (in.hasFunctions && in.showButtons) {
        b.functionsVisible = true;
        if (right(b.cmdSeekUp) - b.cmdOk.left < in.width - in.minWidth - 200) {
            b.cmdOk.top = 150;
            b.lblFunctions.top = 150;
            b.lblFunctions.left = right(b.cmdSeekUp) + 200;
        } else {
            b.lblFunctions.top = 75;
            b.lblFunctions.left = b.cmdOk.left;
            b.cmdOk.top = b.cboFunctions.height + 225;
            barHeight = std::round(barHeight + b.cboFunctions.height + 75);
        }
    } else {
        b.functionsVisible = false;
        b.cmdOk.top = 150;
    }
    // The list's width comes from the arrows' place before this pass moves them.
    b.cboFunctions.top = b.lblFunctions.top;
    b.cboFunctions.left = right(b.lblFunctions);
    b.cboFunctions.width = right(b.cmdSeekUp) - b.lblFunctions.width - b.cmdExecuteFunction.width;
    b.cmdExecuteFunction.top = b.lblFunctions.top;
    b.cmdExecuteFunction.left = right(b.cboFunctions);

    b.cmdOk.left = 100;
    b.cmdCancel.top = b.cmdOk.top;
    b.cmdCancel.left = right(b.cmdOk) + 100;
    b.cmdApply.top = b.cmdOk.top;
    b.cmdApply.left = right(b.cmdCancel) + 200;

    b.cmdSeekUp.height = b.cmdApply.height / 2;
    b.cmdSeekDown.height = b.cmdApply.height - b.cmdSeekUp.height;
    b.cmdSeekUp.top = b.cmdApply.top;
    b.cmdSeekUp.left = right(b.cmdApply);
    b.cmdSeekDown.top = b.cmdSeekUp.top + b.cmdSeekUp.height;
    b.cmdSeekDown.left = b.cmdSeekUp.left;

    if (in.newRow) {
        b.chkAuto.top = b.cmdCancel.top + b.cmdCancel.height + 1;
        b.chkAuto.left = right(b.cmdCancel) - b.chkAuto.width;
        b.autoVisible = true;
    } else {
        b.autoVisible = false;
        b.cmdCancel.height = b.cmdOk.height;
    }

    b.cmdTools.top = b.cmdOk.top;
    b.cmdAssociation.top = b.cmdOk.top;
    b.cmdTools.left = in.width - b.cmdTools.width - 100;
    b.cmdAssociation.left = b.cmdTools.left - b.cmdAssociation.width - 100;

    if (in.readOnly) b.cmdCancel.left = b.cmdOk.left;

    b.bar = {0, in.clientHeight - in.statusHeight - barHeight, in.width, barHeight};
    return b;
}

Panels arrangePanels(const PanelsInput &in)
{
    Panels p;
    const double index = in.indexShown ? in.indexHeight : 0;
    p.controls = {60, index + 30, in.clientWidth - 120, in.clientHeight - in.barHeight - in.statusHeight - index - 60};
    p.lineLeftX = 30;
    if (in.indexShown) {
        p.indexWidth = p.controls.width;
        p.lineTop = in.indexTop;
    } else {
        p.lineTop = in.groupAreaHeight + p.controls.top;
    }
    p.lineBottom = p.controls.height + p.lineTop + index;
    p.lineRightX = in.clientWidth - 30;
    return p;
}

} // namespace kforms::dataformex
